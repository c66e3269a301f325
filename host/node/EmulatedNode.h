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

// The emulated transmitter node: the host's stand-in for the kernel driver behind /dev/zelka_ir,
// for tests, tools, fuzzers and benchmarks.
//
// Linking it into an executable interposes open, write, close, usleep, memset_s and (outside
// sanitizer builds) malloc for the whole process, so the shipped HAL library runs unmodified
// against it. Calls on other paths and descriptors pass through to the real functions. Every
// open of "/dev/zelka_ir", every sleep, every write and close of its descriptors, and every log
// record (from the liblog stand-in) is recorded in order, and each can be made to fail.
#pragma once

#include <hostlog/LogLine.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk::node {

constexpr const char* kNodePath = "/dev/zelka_ir";

enum class EventKind { Open, Sleep, Write, Close, Log };

struct Event {
    EventKind kind = EventKind::Log;
    // Open: path and flags as passed, result (descriptor or -1) and errno.
    std::string path;
    int flags = 0;
    int err = 0;
    // Open, Write, Close: the node descriptor.
    int fd = -1;
    // Open, Write, Close: what the call returned.
    long result = 0;
    // Sleep: microseconds asked for.
    unsigned usec = 0;
    // Write: bytes handed to write(); their FNV-1a hash and number of nonzero bytes (unless
    // setWriteDigests(false)), the bytes themselves up to kKeptBytesLimit.
    size_t length = 0;
    uint64_t hash = 0;
    size_t nonZero = 0;
    bool bytesKept = false;
    std::vector<uint8_t> bytes;
    // Log: priority, tag and the formatted text.
    int prio = 0;
    std::string tag;
    std::string text;
};

using hostlog::LogLine;

constexpr size_t kKeptBytesLimit = 1 << 20;

uint64_t fnv1a(const uint8_t* data, size_t length, uint64_t seed = 0xcbf29ce484222325ull);

class EmulatedNode {
  public:
    // The process-wide node; created on first use, never destroyed (records made during static
    // destruction at exit still arrive). Creating it installs the log sink.
    static EmulatedNode& get();

    // Faults. Each stays in force until changed or resetFaults().
    void setOpenError(int err);                // opens of the node fail with err (0: succeed)
    void failOpens(int count, int err);        // the next count opens fail with err
    void setWriteError(int err);               // writes fail with err (0: succeed)
    void setShortWrite(size_t maxBytes);       // writes take at most maxBytes
    void setZeroFillFailure(int result);       // memset_s returns result, buffer left as garbage
    void setAllocationLimit(size_t minBytes);  // allocations of minBytes or more fail (default
                                               // build only; see allocationFaultsAvailable)
    void resetFaults();
    static bool allocationFaultsAvailable();

    // Records.
    void clearEvents();
    // The records so far, handed over (not copied) and cleared.
    std::vector<Event> takeEvents();
    std::vector<Event> events() const;
    std::vector<Event> events(EventKind kind) const;
    std::vector<LogLine> logs() const;
    std::vector<Event> writes() const { return events(EventKind::Write); }
    // Node descriptors currently open.
    int openDescriptors() const;
    // Also serialize every event to fd as it happens (-1 stops), for a parent process to read.
    void setTraceFd(int fd);
    // Count-only mode, for measuring the HAL rather than the emulator: writes to the node do no
    // per-byte work (no hash, no copy) and are only counted, and no event is recorded. Faults
    // stay in force.
    void setCountOnly(bool on);
    struct WriteCounts {
        uint64_t calls = 0;
        uint64_t bytes = 0;
    };
    WriteCounts writeCounts() const;  // writes since count-only mode was turned on
    // Whether a write's hash and count of nonzero bytes are computed (default: on). Off, both
    // are 0 and the bytes are kept as ever: for a program that reads the bytes themselves, many
    // writes in a row.
    void setWriteDigests(bool on);
    // Turns the stderr echo of log records on or off (default: on when ZK_LOG_ECHO=1).
    static void setLogEcho(bool on);

    // Called by the interposed functions.
    bool isNodeFd(int fd) const;
    int onOpen(const char* path, int flags);
    long onWrite(int fd, const void* data, size_t length);
    int onClose(int fd);
    void onSleep(unsigned usec);
    bool zeroFillFault(int* result) const;
    size_t allocationLimit() const;
    void onLog(int prio, const char* tag, const char* text);

  private:
    EmulatedNode();
    void record(Event event);
};

// The allocation limit, readable from malloc without constructing the node.
size_t currentAllocationLimit();

// Trace serialization, one event per line.
std::string serializeEvent(const Event& event);
bool parseEvents(const std::string& trace, std::vector<Event>* out);

// Log lines among events, in order.
std::vector<LogLine> logsOf(const std::vector<Event>& events);
std::vector<Event> eventsOf(const std::vector<Event>& events, EventKind kind);

}  // namespace zk::node
