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

#include "IrModel.h"

#include <cstring>

#include "HalFacts.h"

namespace zk::model {

namespace {

bool full(const std::vector<uint8_t>& buffer, const Cursor& cursor) {
    return cursor.byteIndex >= buffer.size();
}

void store(const Cursor& cursor, int32_t rets[2]) {
    rets[0] = static_cast<int32_t>(cursor.byteIndex);
    rets[1] = static_cast<int32_t>(cursor.bitOffset);
}

// The pattern's bits, one element after the other.
void encode(std::vector<uint8_t>* buffer, int32_t carrierHz, const int32_t* pattern, int32_t count,
            int32_t rets[2]) {
    const uint32_t bitsPerPeriod = truncateToU32(2.0 * (1000000.0 / carrierHz));
    const uint32_t ones = bitsPerPeriod / 2;
    const uint32_t zeros = bitsPerPeriod - ones;
    const double periodUs = bitsPerPeriod * 0.5;
    Cursor cursor;
    double carry = 0.0;
    for (int32_t j = 0; j < count; ++j) {
        const bool mark = j % 2 == 0;
        const double p = pattern[j];
        double d = p;
        if (!mark) {
            d = carry + p;
            carry = 0.0;
        }
        const uint32_t k = truncateToU32(d / periodUs);
        if (k >= 1) {
            // Once the buffer is full the remaining periods would add nothing.
            for (uint32_t i = 0; i < k && !full(*buffer, cursor); ++i) {
                if (mark) {
                    putRun(buffer, &cursor, true, ones);
                    putRun(buffer, &cursor, false, zeros);
                } else {
                    putRun(buffer, &cursor, false, bitsPerPeriod);
                }
            }
            store(cursor, rets);
        }
        carry = carry + (d - periodUs * k);
        if (!mark) {
            const uint32_t r = truncateToU32(2 * carry);
            if (r >= 1) {
                putRun(buffer, &cursor, false, r);
                store(cursor, rets);
                carry = carry + r * (-0.5);
            }
        }
    }
}

}  // namespace

void putRun(std::vector<uint8_t>* buffer, Cursor* cursor, bool one, uint64_t n) {
    for (uint64_t i = 0; i < n && !full(*buffer, *cursor); ++i) {
        uint8_t& byte = (*buffer)[cursor->byteIndex];
        // A byte is begun from nothing, whatever the buffer held there.
        if (cursor->bitOffset == 0) byte = 0;
        if (one) byte |= static_cast<uint8_t>(0x80 >> cursor->bitOffset);
        cursor->bitOffset += 1;
        if (cursor->bitOffset == 8) {
            cursor->bitOffset = 0;
            cursor->byteIndex += 1;
        }
    }
}

uint32_t truncateToU32(double value) {
    if (!(value >= 0.0)) return 0;  // NaN too
    if (value >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

Outcome transmit(int32_t carrierHz, const int32_t* pattern, int32_t count, const Platform& platform,
                 const int32_t retsBefore[2]) {
    Outcome out;
    out.rets[0] = retsBefore[0];
    out.rets[1] = retsBefore[1];
    auto fail = [&out](const LogLine& line) {
        out.lines.push_back(line);
        out.result = -1;
        return out;
    };

    if (carrierHz < 1 || carrierHz > 1000000) return fail(hal::frequencyError());
    int64_t sum = 0;
    for (int32_t j = 0; j < count; ++j) sum += pattern[j];
    if (count < 0 || sum < 0 || sum >= (int64_t{1} << 31)) {
        return fail(hal::patternLengthError());
    }

    if (!platform.nodeOpen) {
        bool opened = false;
        while (!opened && out.opens < 3) {
            out.sleeps += 1;
            out.opens += 1;
            opened = out.opens > platform.failingOpens;
        }
        if (!opened) {
            out.lines.push_back(hal::retryFailed(strerror(platform.openErrno)));
            return fail(hal::fdOpenFail());
        }
        out.lines.push_back(hal::retryOpened());
    }

    const uint32_t bits = static_cast<uint32_t>(sum) * 2;
    const uint32_t bytes = bits / 8 + 1;
    for (const LogLine& line : hal::sizing(static_cast<int32_t>(sum), carrierHz)) {
        out.lines.push_back(line);
    }
    if (platform.allocationFails) return fail(hal::mallocError());

    std::vector<uint8_t> buffer(bytes, 0);
    if (platform.zeroFillResult != 0) {
        buffer.assign(bytes, platform.fillGarbage);
        out.lines.push_back(hal::zeroFillError(platform.zeroFillResult));
    }
    encode(&buffer, carrierHz, pattern, count, out.rets);

    out.wrote = true;
    out.written = buffer;
    out.writeResult = platform.writeErrno != 0 ? -1
                      : buffer.size() < platform.writeTakes
                              ? static_cast<long>(buffer.size())
                              : static_cast<long>(platform.writeTakes);
    out.lines.push_back(hal::writeValue(static_cast<int32_t>(out.writeResult)));
    if (out.writeResult < 0) return fail(hal::writeError());
    out.result = 0;
    return out;
}

}  // namespace zk::model
