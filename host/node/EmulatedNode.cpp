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

#include "EmulatedNode.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <hostlog/capture.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

namespace zk::node {

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);
using OpenFn = int (*)(const char*, int, ...);
using CloseFn = int (*)(int);

// Looks up the next definition of a libc function after the interposed one. The emulator's own I/O
// must go through this: the interposed write and close call isNodeFd, which takes the state lock,
// and that lock is already held where writeAll and the real close run, so a plain call would
// deadlock.
template <typename Fn>
Fn realFunction(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Everything the node remembers, shared by all threads. Each field is read and written only with
// lock held; the lock is not recursive, so a method holding it must not call another that takes
// it.
struct State {
    mutable std::mutex lock;
    std::vector<Event> events;
    std::set<int> nodeFds;
    int openError = 0;
    int failOpensLeft = 0;
    int failOpensErr = 0;
    int writeError = 0;
    // SIZE_MAX means no cap, since onWrite returns the smaller of this and the length.
    size_t shortWrite = SIZE_MAX;
    int traceFd = -1;
    bool countOnly = false;
    bool digests = true;
    EmulatedNode::WriteCounts counts;
};

// These two stay outside State so that memset_s and malloc can read them without the lock.
// Recording an event allocates with the lock held, so a malloc that took the lock would deadlock.
std::atomic<int> gZeroFillFailure{0};
std::atomic<size_t> gAllocationLimit{SIZE_MAX};

State& state() {
    static State* s = new State;  // never destroyed: outlives static destructors
    return *s;
}

// ctx is the node pointer that the constructor registered with the sink.
void logSink(void* ctx, int prio, const char* tag, const char* text) {
    static_cast<EmulatedNode*>(ctx)->onLog(prio, tag, text);
}

// Writes the whole string, going on after partial writes and interrupted calls. Any other error,
// or a write of 0 bytes, gives up on the rest without reporting it.
void writeAll(int fd, const std::string& data) {
    static const WriteFn realWrite = realFunction<WriteFn>("write");
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = realWrite(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Makes a string one field of a trace line, where spaces part the fields and a line feed ends the
// event. An empty string becomes \e, because parseEvents could not read an empty field; a real
// backslash is doubled, so no text can be mistaken for that mark. For example, "a b" becomes a\sb.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == ' ') {
            out += "\\s";
        } else {
            out += c;
        }
    }
    return out.empty() ? "\\e" : out;
}

// Reverses escape. A character after a backslash other than n or s stands for itself, which turns
// a doubled backslash back into one; a lone backslash at the end is kept.
std::string unescape(const std::string& s) {
    if (s == "\\e") return "";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 's' ? ' ' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Passing the hash of one part as the seed for the next gives the same value as hashing both parts
// in one call. A length of 0 returns the seed unchanged.
uint64_t fnv1a(const uint8_t* data, size_t length, uint64_t seed) {
    uint64_t h = seed;
    for (size_t i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

EmulatedNode& EmulatedNode::get() {
    static EmulatedNode* node = new EmulatedNode;
    return *node;
}

EmulatedNode::EmulatedNode() {
    const char* echo = getenv("ZK_LOG_ECHO");
    // The log library echoes by default, so this call is needed even when the variable is unset:
    // anything but exactly "1" turns the echo off.
    setLogEcho(echo != nullptr && strcmp(echo, "1") == 0);
    hostlog_set_sink(logSink, this);
}

void EmulatedNode::setLogEcho(bool on) {
    hostlog_set_echo(on ? 1 : 0);
}

void EmulatedNode::setOpenError(int err) {
    std::lock_guard<std::mutex> g(state().lock);
    state().openError = err;
}

// Takes precedence over setOpenError while the count lasts. After failOpens(2, EBUSY) two opens
// fail with EBUSY and the third follows openError again; an err of 0 lets the counted opens
// succeed.
void EmulatedNode::failOpens(int count, int err) {
    std::lock_guard<std::mutex> g(state().lock);
    state().failOpensLeft = count;
    state().failOpensErr = err;
}

void EmulatedNode::setWriteError(int err) {
    std::lock_guard<std::mutex> g(state().lock);
    state().writeError = err;
}

void EmulatedNode::setShortWrite(size_t maxBytes) {
    std::lock_guard<std::mutex> g(state().lock);
    state().shortWrite = maxBytes;
}

void EmulatedNode::setZeroFillFailure(int result) {
    gZeroFillFailure.store(result);
}

void EmulatedNode::setAllocationLimit(size_t minBytes) {
    gAllocationLimit.store(minBytes);
}

// Clears only the faults: recorded events, the trace descriptor, count-only mode and the digest
// setting stay. failOpensErr can keep its old value because it is read only while failOpensLeft is
// above 0.
void EmulatedNode::resetFaults() {
    {
        std::lock_guard<std::mutex> g(state().lock);
        State& s = state();
        s.openError = 0;
        s.failOpensLeft = 0;
        s.writeError = 0;
        s.shortWrite = SIZE_MAX;
    }
    gZeroFillFailure.store(0);
    gAllocationLimit.store(SIZE_MAX);
}

bool EmulatedNode::allocationFaultsAvailable() {
#if defined(ZK_NODE_NO_MALLOC)
    return false;
#else
    return true;
#endif
}

void EmulatedNode::clearEvents() {
    std::lock_guard<std::mutex> g(state().lock);
    state().events.clear();
}

std::vector<Event> EmulatedNode::takeEvents() {
    std::lock_guard<std::mutex> g(state().lock);
    std::vector<Event> taken;
    taken.swap(state().events);
    return taken;
}

std::vector<Event> EmulatedNode::events() const {
    std::lock_guard<std::mutex> g(state().lock);
    return state().events;
}

// Filters a snapshot, so the lock is held only while events() copies. Taking it here as well would
// deadlock.
std::vector<Event> EmulatedNode::events(EventKind kind) const {
    return eventsOf(events(), kind);
}

std::vector<LogLine> EmulatedNode::logs() const {
    return logsOf(events());
}

int EmulatedNode::openDescriptors() const {
    std::lock_guard<std::mutex> g(state().lock);
    return static_cast<int>(state().nodeFds.size());
}

void EmulatedNode::setTraceFd(int fd) {
    std::lock_guard<std::mutex> g(state().lock);
    state().traceFd = fd;
}

// The counts restart at zero on every call, also when turning the mode off, so read writeCounts()
// first.
void EmulatedNode::setCountOnly(bool on) {
    std::lock_guard<std::mutex> g(state().lock);
    state().countOnly = on;
    state().counts = WriteCounts();
}

void EmulatedNode::setWriteDigests(bool on) {
    std::lock_guard<std::mutex> g(state().lock);
    state().digests = on;
}

EmulatedNode::WriteCounts EmulatedNode::writeCounts() const {
    std::lock_guard<std::mutex> g(state().lock);
    return state().counts;
}

bool EmulatedNode::isNodeFd(int fd) const {
    std::lock_guard<std::mutex> g(state().lock);
    return state().nodeFds.count(fd) != 0;
}

void EmulatedNode::record(Event event) {
    // Called with the lock held.
    State& s = state();
    if (s.countOnly) return;
    // Serialized before the move below empties the event. Writing under the lock keeps the trace
    // in the same order as the list.
    if (s.traceFd >= 0) writeAll(s.traceFd, serializeEvent(event));
    s.events.push_back(std::move(event));
}

int EmulatedNode::onOpen(const char* path, int flags) {
    static const OpenFn realOpen = realFunction<OpenFn>("open");
    std::lock_guard<std::mutex> g(state().lock);
    State& s = state();
    Event e;
    e.kind = EventKind::Open;
    e.path = path;
    e.flags = flags;
    int err = s.openError;
    if (s.failOpensLeft > 0) {
        --s.failOpensLeft;
        err = s.failOpensErr;
    }
    int fd = -1;
    if (err == 0) {
        // A real descriptor, so that descriptor counts and close behave as on a device.
        fd = realOpen("/dev/null", O_RDWR | O_CLOEXEC);
        if (fd < 0) err = errno;
    }
    if (fd >= 0) s.nodeFds.insert(fd);
    e.fd = fd;
    e.result = fd;
    e.err = err;
    record(std::move(e));
    // Set last, because writing the trace in record can change errno.
    if (fd < 0) errno = err;
    return fd;
}

// Simulates the write: no bytes reach the descriptor, and only the result is worked out. A write
// error wins over a short write. With a cap of 1000, a write of 4096 returns 1000 while the event
// still holds the full length and data.
long EmulatedNode::onWrite(int fd, const void* data, size_t length) {
    std::lock_guard<std::mutex> g(state().lock);
    State& s = state();
    if (s.countOnly) {
        s.counts.calls += 1;
        // Counts the bytes asked for, even when the write then fails or is cut short.
        s.counts.bytes += length;
        if (s.writeError != 0) {
            errno = s.writeError;
            return -1;
        }
        return static_cast<long>(std::min(length, s.shortWrite));
    }
    Event e;
    e.kind = EventKind::Write;
    e.fd = fd;
    e.length = length;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (s.digests) {
        e.hash = fnv1a(bytes, length);
        e.nonZero = static_cast<size_t>(
                length - static_cast<size_t>(std::count(bytes, bytes + length, uint8_t{0})));
    }
    // A longer write leaves bytes empty; bytesKept tells that apart from a write of length 0,
    // which counts as kept.
    if (length <= kKeptBytesLimit) {
        e.bytesKept = true;
        e.bytes.assign(bytes, bytes + length);
    }
    long result;
    int err = 0;
    if (s.writeError != 0) {
        result = -1;
        err = s.writeError;
    } else {
        result = static_cast<long>(std::min(length, s.shortWrite));
    }
    e.result = result;
    e.err = err;
    record(std::move(e));
    if (result < 0) errno = err;
    return result;
}

int EmulatedNode::onClose(int fd) {
    static const CloseFn realClose = realFunction<CloseFn>("close");
    std::lock_guard<std::mutex> g(state().lock);
    State& s = state();
    // Forgotten before the real close, with the lock held across both: once closed, the number may
    // be reused for an unrelated file, whose writes must not be taken for the node's.
    s.nodeFds.erase(fd);
    Event e;
    e.kind = EventKind::Close;
    e.fd = fd;
    e.result = realClose(fd);
    record(std::move(e));
    return static_cast<int>(e.result);
}

void EmulatedNode::onSleep(unsigned usec) {
    std::lock_guard<std::mutex> g(state().lock);
    Event e;
    e.kind = EventKind::Sleep;
    e.usec = usec;
    record(std::move(e));
}

// A stored 0 means no fault, and the caller then goes on to the real memset_s.
bool EmulatedNode::zeroFillFault(int* result) const {
    *result = gZeroFillFailure.load();
    return *result != 0;
}

size_t EmulatedNode::allocationLimit() const {
    return currentAllocationLimit();
}

size_t currentAllocationLimit() {
    return gAllocationLimit.load(std::memory_order_relaxed);
}

// Runs inside the log call, so nothing may log while holding the state lock. Tag and text must not
// be null; the log library passes empty strings instead.
void EmulatedNode::onLog(int prio, const char* tag, const char* text) {
    std::lock_guard<std::mutex> g(state().lock);
    Event e;
    e.kind = EventKind::Log;
    e.prio = prio;
    e.tag = tag;
    e.text = text;
    record(std::move(e));
}

// The field order must match parseEvents. A failed open with flags 2 and error 13 gives "O 2 -1 13
// /dev/zelka_ir".
std::string serializeEvent(const Event& e) {
    std::ostringstream out;
    switch (e.kind) {
        case EventKind::Open:
            out << "O " << e.flags << ' ' << e.fd << ' ' << e.err << ' ' << escape(e.path);
            break;
        case EventKind::Sleep:
            out << "S " << e.usec;
            break;
        case EventKind::Write: {
            out << "W " << e.fd << ' ' << e.length << ' ' << e.result << ' ' << e.err << ' '
                << e.hash << ' ' << e.nonZero << ' ' << (e.bytesKept ? 1 : 0) << ' ';
            static const char kHex[] = "0123456789abcdef";
            for (uint8_t b : e.bytes) out << kHex[b >> 4] << kHex[b & 15];
            // Keeps the last field present when there are no bytes, since parseEvents needs one to
            // read.
            if (e.bytes.empty()) out << '-';
            break;
        }
        case EventKind::Close:
            out << "C " << e.fd << ' ' << e.result;
            break;
        case EventKind::Log:
            out << "L " << e.prio << ' ' << escape(e.tag) << ' ' << escape(e.text);
            break;
    }
    out << '\n';
    return out.str();
}

// Appends to out without clearing it. The first malformed line, a blank one included, returns
// false, with the events before it already added; an empty trace returns true.
bool parseEvents(const std::string& trace, std::vector<Event>* out) {
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        char kind;
        Event e;
        if (!(in >> kind)) return false;
        switch (kind) {
            case 'O': {
                std::string path;
                e.kind = EventKind::Open;
                if (!(in >> e.flags >> e.fd >> e.err >> path)) return false;
                e.path = unescape(path);
                // The trace does not repeat an open's result, which equals its descriptor.
                e.result = e.fd;
                break;
            }
            case 'S':
                e.kind = EventKind::Sleep;
                if (!(in >> e.usec)) return false;
                break;
            case 'W': {
                int kept;
                std::string hex;
                e.kind = EventKind::Write;
                if (!(in >> e.fd >> e.length >> e.result >> e.err >> e.hash >> e.nonZero >> kept >>
                      hex)) {
                    return false;
                }
                e.bytesKept = kept != 0;
                if (hex != "-") {
                    // Two digits make one byte, so "a5ff" gives 0xa5 and 0xff.
                    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
                        e.bytes.push_back(
                                static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
                    }
                }
                break;
            }
            case 'C':
                e.kind = EventKind::Close;
                if (!(in >> e.fd >> e.result)) return false;
                break;
            case 'L': {
                std::string tag, text;
                e.kind = EventKind::Log;
                if (!(in >> e.prio >> tag >> text)) return false;
                e.tag = unescape(tag);
                e.text = unescape(text);
                break;
            }
            default:
                return false;
        }
        out->push_back(std::move(e));
    }
    return true;
}

std::vector<LogLine> logsOf(const std::vector<Event>& events) {
    std::vector<LogLine> lines;
    for (const Event& e : events) {
        if (e.kind == EventKind::Log) lines.push_back({e.prio, e.tag, e.text});
    }
    return lines;
}

std::vector<Event> eventsOf(const std::vector<Event>& events, EventKind kind) {
    std::vector<Event> out;
    for (const Event& e : events) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

}  // namespace zk::node
