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

// Host stand-in for liblog. Formats each record in the C locale, hands it to the sink a test or
// tool installed, and echoes it to standard error in logcat's threadtime layout.

#include <android/log.h>
#include <hostlog/LogLine.h>
#include <hostlog/capture.h>
#include <locale.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

// The platform formats into a buffer of this size and truncates longer messages.
constexpr size_t kLogBufSize = 1024;

struct Sink {
    hostlog_sink_fn fn;
    void* ctx;
};

// Never destroyed, so that records written from static destructors at exit still arrive.
std::mutex& sinkLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
Sink gSink = {nullptr, nullptr};
std::atomic<bool> gEcho{true};

locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// One line per line of the message, each with its own threadtime prefix, as logcat shows it.
void echo(int prio, const char* tag, const char* text) {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tm;
    localtime_r(&tv.tv_sec, &tm);
    char stamp[32];
    strftime(stamp, sizeof(stamp), "%m-%d %H:%M:%S", &tm);
    const long pid = static_cast<long>(getpid());
    const long tid = static_cast<long>(syscall(SYS_gettid));

    for (std::string_view line : zk::hostlog::displayLines(text)) {
        fprintf(stderr, "%s.%03ld %5ld %5ld %c %-8s: %.*s\n", stamp,
                static_cast<long>(tv.tv_usec / 1000), pid, tid, zk::hostlog::priorityLetter(prio),
                tag != nullptr ? tag : "", static_cast<int>(line.size()), line.data());
    }
}

}  // namespace

extern "C" {

void hostlog_set_sink(hostlog_sink_fn sink, void* ctx) {
    std::lock_guard<std::mutex> guard(sinkLock());
    gSink = Sink{sink, ctx};
}

void hostlog_set_echo(int on) {
    gEcho.store(on != 0);
}

int __android_log_write(int prio, const char* tag, const char* text) {
    if (text == nullptr) text = "";
    {
        std::lock_guard<std::mutex> guard(sinkLock());
        if (gSink.fn != nullptr) gSink.fn(gSink.ctx, prio, tag != nullptr ? tag : "", text);
    }
    if (gEcho.load()) echo(prio, tag, text);
    return 1;
}

int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    char buf[kLogBufSize];
    locale_t previous = uselocale(cLocale());
    vsnprintf(buf, sizeof(buf), fmt, ap);
    uselocale(previous);
    return __android_log_write(prio, tag, buf);
}

int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int result = __android_log_vprint(prio, tag, fmt, ap);
    va_end(ap);
    return result;
}

}  // extern "C"
