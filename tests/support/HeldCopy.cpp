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

#include "HeldCopy.h"

#include <dlfcn.h>
#include <safemem.h>

#include <chrono>

namespace zk::test {

namespace {

// The one stopped copy at a time: armed for one thread, held until released.
struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

Hold& hold() {
    static Hold* h = new Hold;  // never destroyed: copies may run during exit
    return *h;
}

thread_local bool tStopAtNextCopy = false;

void stopHere() {
    Hold& h = hold();
    std::unique_lock<std::mutex> guard(h.lock);
    h.held = true;
    h.changed.notify_all();
    h.changed.wait(guard, [&] { return h.released; });
}

}  // namespace

HeldCopy::HeldCopy(std::function<void()> call) {
    {
        Hold& h = hold();
        std::lock_guard<std::mutex> guard(h.lock);
        h.held = false;
        h.released = false;
    }
    thread_ = std::thread([call = std::move(call)] {
        tStopAtNextCopy = true;
        call();
        tStopAtNextCopy = false;
    });
}

HeldCopy::~HeldCopy() {
    release();
}

bool HeldCopy::waitHeld(int timeoutMs) {
    Hold& h = hold();
    std::unique_lock<std::mutex> guard(h.lock);
    return h.changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return h.held; });
}

void HeldCopy::release() {
    {
        Hold& h = hold();
        std::lock_guard<std::mutex> guard(h.lock);
        h.released = true;
        h.changed.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

Contender::Contender(std::function<void()> call) {
    thread_ = std::thread([this, call = std::move(call)] {
        call();
        std::lock_guard<std::mutex> guard(lock_);
        done_ = true;
        changed_.notify_all();
    });
}

Contender::~Contender() {
    join();
}

bool Contender::doneWithin(int timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return done_; });
}

void Contender::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zk::test

// Interposed for the whole test program: the HAL's copies come here first.
extern "C" errno_t memcpy_s(void* dest, rsize_t destsz, const void* src, rsize_t count) {
    if (zk::test::tStopAtNextCopy) {
        zk::test::tStopAtNextCopy = false;
        zk::test::stopHere();
    }
    using CopyFn = errno_t (*)(void*, rsize_t, const void*, rsize_t);
    static const CopyFn real = reinterpret_cast<CopyFn>(dlsym(RTLD_NEXT, "memcpy_s"));
    return real(dest, destsz, src, count);
}
