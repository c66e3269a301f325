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

// A second, deliberately plain account of one transmission, for checking the shipped library
// against: sizing, the refusals, the node accesses, every log line, the bitstream and the gRets
// cursor. It works one bit at a time and shares no code with the library; it is slow on purpose
// and meant for patterns of a few seconds at most.
#pragma once

#include <hostlog/LogLine.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk::model {

using hostlog::LogLine;

// What the platform does during the transmission.
struct Platform {
    bool nodeOpen = true;          // the device holds an open descriptor on entry
    int failingOpens = 0;          // this many opens fail (with openErrno) before one succeeds
    int openErrno = 0;             //
    bool allocationFails = false;  // the bitstream buffer cannot be allocated
    int zeroFillResult = 0;        // nonzero: the fill reports this and leaves fillGarbage bytes
    uint8_t fillGarbage = 0;       //
    int writeErrno = 0;            // nonzero: the write fails
    size_t writeTakes = SIZE_MAX;  // the write takes at most this many bytes
};

struct Outcome {
    int32_t result = 0;
    std::vector<LogLine> lines;
    int opens = 0;   // attempts to open the node
    int sleeps = 0;  // 100 us sleeps before them
    bool wrote = false;
    std::vector<uint8_t> written;  // the bytes handed to the one write
    long writeResult = 0;
    int32_t rets[2] = {0, 0};  // gRets afterwards
};

// Write position in a bitstream: the byte being filled and how many of its bits are used.
struct Cursor {
    uint32_t byteIndex = 0;
    uint32_t bitOffset = 0;
};

// n bits of one value at the cursor, one at a time, within buffer (never past its end).
void putRun(std::vector<uint8_t>* buffer, Cursor* cursor, bool one, uint64_t n);

// Truncation toward zero into 32 unsigned bits: below zero or NaN gives 0, 2^32 and above
// gives 4294967295.
uint32_t truncateToU32(double value);

// The whole of ZkConsumerIr::transmit(carrierHz, pattern, count) with gRets holding retsBefore.
Outcome transmit(int32_t carrierHz, const int32_t* pattern, int32_t count, const Platform& platform,
                 const int32_t retsBefore[2]);

}  // namespace zk::model
