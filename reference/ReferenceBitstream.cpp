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

#include "ReferenceBitstream.h"

namespace zk::reference {

namespace {

constexpr int32_t kMaxEncodableCarrierHz = 1000000;

inline void fillRun(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n, bool ones) {
    uint32_t remaining = n;
    for (;;) {
        const uint32_t offset = cursor->bitOffset;
        uint32_t byte = (offset == 0) ? 0u : buffer[cursor->byteIndex];
        const uint32_t room = 8 - offset;
        const uint32_t take = remaining < room ? remaining : room;
        if (ones) {
            // Bits 7 - offset down to 8 - offset - take.
            byte |= (0xFFu >> offset) & (0xFFu << (room - take));
        }
        buffer[cursor->byteIndex] = static_cast<uint8_t>(byte);
        cursor->bitOffset = (offset + take) & 7u;
        if (cursor->bitOffset == 0) ++cursor->byteIndex;
        remaining -= take;
        if (remaining == 0 || cursor->byteIndex > lastIndex) return;
    }
}

inline void storeCursor(const SpiCursor& cursor, int32_t rets[2]) {
    rets[0] = static_cast<int32_t>(cursor.byteIndex);
    rets[1] = static_cast<int32_t>(cursor.bitOffset);
}

uint32_t toUint32Saturated(double value) {
    if (!(value >= 0.0)) return 0;  // negative or NaN
    if (value >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(value);  // in range: truncates toward zero
}

uint32_t spiBitsPerPeriod(int32_t carrierHz) {
    return toUint32Saturated(2 * (1000000.0 / carrierHz));
}

}  // namespace

void fillOnes(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    fillRun(buffer, lastIndex, cursor, n, true);
}

void fillZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    fillRun(buffer, lastIndex, cursor, n, false);
}

void encodePattern(uint8_t* buffer, uint32_t lastIndex, int32_t carrierHz, const int32_t* pattern,
                   uint32_t count, int32_t rets[2]) {
    if (carrierHz < 1 || carrierHz > kMaxEncodableCarrierHz) return;

    const uint32_t bitsPerPeriod = spiBitsPerPeriod(carrierHz);
    const uint32_t high = bitsPerPeriod / 2;
    const uint32_t low = bitsPerPeriod - high;
    const double periodUs = bitsPerPeriod * 0.5;

    SpiCursor cursor = {0, 0};
    double carry = 0.0;  // time in us owed to the next space
    for (uint32_t j = 0; j < count; ++j) {
        const bool mark = (j % 2) == 0;
        const double p = pattern[j];
        double d;
        if (mark) {
            d = p;
        } else {
            d = carry + p;
            carry = 0.0;
        }

        const uint32_t k = toUint32Saturated(d / periodUs);
        if (k >= 1) {
            // Once the cursor has passed lastIndex no run can write, so the remaining periods
            // are not stepped through.
            if (mark) {
                for (uint32_t i = 0; i < k && cursor.byteIndex <= lastIndex; ++i) {
                    if (bitsPerPeriod >= 2) fillOnes(buffer, lastIndex, &cursor, high);
                    if (low >= 1 && cursor.byteIndex <= lastIndex) {
                        fillZeros(buffer, lastIndex, &cursor, low);
                    }
                }
            } else if (bitsPerPeriod >= 1) {
                for (uint32_t i = 0; i < k && cursor.byteIndex <= lastIndex; ++i) {
                    fillZeros(buffer, lastIndex, &cursor, bitsPerPeriod);
                }
            }
            storeCursor(cursor, rets);
        }

        carry = carry + (d - periodUs * k);

        if (!mark) {
            const uint32_t r = toUint32Saturated(2 * carry);
            if (r >= 1) {
                if (cursor.byteIndex <= lastIndex) fillZeros(buffer, lastIndex, &cursor, r);
                storeCursor(cursor, rets);
                carry = carry + r * (-0.5);
            }
        }
    }
}

}  // namespace zk::reference
