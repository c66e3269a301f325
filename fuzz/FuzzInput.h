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

// Binary layouts of the fuzz targets' inputs, shared by the targets (decode) and by the seed
// corpus generator (encode). All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk::fuzz {

// Transmit input (missing bytes read as zero, so every input is one):
//   byte 0      bits 0-2: what the platform does (Platform below; 5 to 7 as kNormal);
//               bit 3: elements taken as they are; else each is folded to its remainder
//               modulo kFold (sign kept), so that mutated values mostly stay durations of a real
//               remote's size instead of sums that are refused or too long to fuzz
//   byte 1      a parameter of the platform's behaviour
//   bytes 2-5   carrierHz, int32
//   bytes 6...  the pattern, one int32 per element (a trailing partial element is ignored)
enum Platform : uint8_t {
    kNormal = 0,
    kWriteFails = 1,    // parameter even: EIO, odd: EAGAIN
    kShortWrite = 2,    // the write takes at most `parameter` bytes
    kClosedNode = 3,    // the node was closed; `parameter` % 4 opens fail, with the errno
                        // ENOENT, EACCES, EBUSY picked by `parameter` / 4 % 3 (3 means refused)
    kZeroFillFails = 4  // the fill reports `parameter` + 1 and leaves garbage
};

constexpr int32_t kFold = 65536;

struct TransmitInput {
    uint8_t platform = kNormal;
    bool raw = false;
    uint8_t parameter = 0;
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
};

constexpr size_t kTransmitHeader = 6;

inline uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void appendLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline TransmitInput decodeTransmit(const uint8_t* data, size_t size) {
    uint8_t header[kTransmitHeader] = {};
    for (size_t i = 0; i < size && i < kTransmitHeader; ++i) header[i] = data[i];
    TransmitInput in;
    in.platform = header[0] & 7;
    in.raw = (header[0] & 8) != 0;
    in.parameter = header[1];
    in.carrierHz = static_cast<int32_t>(readLe32(header + 2));
    for (size_t at = kTransmitHeader; at + 4 <= size; at += 4) {
        const int32_t element = static_cast<int32_t>(readLe32(data + at));
        in.pattern.push_back(in.raw ? element : element % kFold);
    }
    return in;
}

// Sets raw when an element would not survive folding.
inline std::vector<uint8_t> encodeTransmit(const TransmitInput& in) {
    bool raw = in.raw;
    for (int32_t element : in.pattern) raw = raw || element % kFold != element;
    std::vector<uint8_t> out = {static_cast<uint8_t>(in.platform | (raw ? 8 : 0)), in.parameter};
    appendLe(&out, static_cast<uint32_t>(in.carrierHz), 4);
    for (int32_t element : in.pattern) appendLe(&out, static_cast<uint32_t>(element), 4);
    return out;
}

// Writer input (missing header bytes read as zero):
//   bytes 0-1   buffer size - 1, uint16, taken modulo kMaxWriterBuffer
//   byte 2      what the buffer holds before the first run: 0 zeros, else a byte sequence
//               generated from this seed
//   then runs of 7 bytes each:
//     byte 0    bit 0: ones (else zeros); bit 1: first move the cursor to
//               {byteIndex % size, bits 2-4 of this byte}
//     bytes 1-4 n, uint32 (0 is taken as 1: a run has at least one bit)
//     bytes 5-6 byteIndex, uint16
//   Runs stop at the first one that would start past the buffer without moving the cursor. An
//   input without a whole run has one run of a single one bit.
constexpr size_t kMaxWriterBuffer = 4096;
constexpr size_t kWriterHeader = 3;
constexpr size_t kWriterRun = 7;

struct WriterRun {
    bool ones = false;
    bool move = false;
    uint32_t bitOffset = 0;  // 0 to 7
    uint32_t n = 1;
    uint32_t byteIndex = 0;
};

struct WriterInput {
    size_t size = 1;
    uint8_t contentSeed = 0;
    std::vector<WriterRun> runs;
};

inline WriterInput decodeWriter(const uint8_t* data, size_t size) {
    uint8_t header[kWriterHeader] = {};
    for (size_t i = 0; i < size && i < kWriterHeader; ++i) header[i] = data[i];
    WriterInput in;
    in.size = (header[0] | static_cast<size_t>(header[1]) << 8) % kMaxWriterBuffer + 1;
    in.contentSeed = header[2];
    for (size_t at = kWriterHeader; at + kWriterRun <= size; at += kWriterRun) {
        WriterRun run;
        run.ones = (data[at] & 1) != 0;
        run.move = (data[at] & 2) != 0;
        run.bitOffset = (data[at] >> 2) & 7;
        run.n = readLe32(data + at + 1);
        if (run.n == 0) run.n = 1;
        run.byteIndex = static_cast<uint32_t>(data[at + 5] | data[at + 6] << 8) % in.size;
        in.runs.push_back(run);
    }
    if (in.runs.empty()) {
        in.runs.push_back(WriterRun());
        in.runs.back().ones = true;
    }
    return in;
}

inline std::vector<uint8_t> encodeWriter(const WriterInput& in) {
    std::vector<uint8_t> out;
    appendLe(&out, static_cast<uint32_t>(in.size - 1), 2);
    out.push_back(in.contentSeed);
    for (const WriterRun& run : in.runs) {
        out.push_back(static_cast<uint8_t>((run.ones ? 1 : 0) | (run.move ? 2 : 0) |
                                           (run.bitOffset & 7) << 2));
        appendLe(&out, run.n, 4);
        appendLe(&out, run.byteIndex, 2);
    }
    return out;
}

// The buffer's contents before the first run.
inline std::vector<uint8_t> writerContents(const WriterInput& in) {
    std::vector<uint8_t> bytes(in.size, 0);
    uint32_t x = in.contentSeed;
    for (size_t i = 0; in.contentSeed != 0 && i < bytes.size(); ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

}  // namespace zk::fuzz
