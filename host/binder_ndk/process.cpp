/*
 * Copyright (C) 2026 The Zelka consumer IR HAL authors
 *
 * Licensed under the Apache License, Version 2.0 (the "License");
 * you may not use this file except in compliance with the License.
 * You may obtain a copy of the License at
 *
 *      http://www.apache.org/licenses/LICENSE-2.0
 *
 * Unless required by applicable law or agreed to in writing, software
 * distributed under the License is distributed on an "AS IS" BASIS,
 * WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 * See the License for the specific language governing permissions and
 * limitations under the License.
 */

// Service registration and the thread pool for the host binder stand-in. Registrations are held
// for the life of the process; the "thread pool" is the joining thread waiting for its input to
// close.

#include <android/binder_manager.h>
#include <android/binder_process.h>
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, AIBinder*> services;  // each holds one strong reference
};

// Never destroyed: registered services stay reachable until the process ends.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::atomic<bool> gJoined{false};
std::atomic<uint32_t> gMaxThreads{0};

}  // namespace

extern "C" {

binder_exception_t AServiceManager_addService(AIBinder* binder, const char* instance) {
    if (binder == nullptr || instance == nullptr || instance[0] == '\0') {
        return EX_ILLEGAL_ARGUMENT;
    }
    AIBinder_incStrong(binder);
    AIBinder* previous = nullptr;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        AIBinder*& slot = r.services[instance];
        previous = slot;
        slot = binder;
    }
    if (previous != nullptr) AIBinder_decStrong(previous);
    printf("servicemanager: registered %s\n", instance);
    fflush(stdout);
    return EX_NONE;
}

bool ABinderProcess_setThreadPoolMaxThreadCount(uint32_t numThreads) {
    if (gJoined.load()) return false;
    gMaxThreads.store(numThreads);
    return true;
}

void ABinderProcess_joinThreadPool(void) {
    gJoined.store(true);
    fprintf(stderr,
            "binder: joined the thread pool (at most %u more threads); no driver on the "
            "host, serving until standard input closes\n",
            gMaxThreads.load());
    fflush(stderr);
    char buf[256];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        break;
    }
}

}  // extern "C"
