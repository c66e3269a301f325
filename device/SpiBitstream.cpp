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

#include "SpiBitstream.h"

#include <string.h>

#include <algorithm>

namespace aidl::vendor::zelka::hardware::ir {

namespace {

// Positions below are in bits from the buffer's start; `end` is the buffer's end,
// 8 * (lastIndex + 1), which can be 2^32.

constexpr int32_t kMaxEncodableCarrierHz = 1000000;

// Marks whose repeat unit (below) is longer than this are laid run by run; their periods are at
// least 128 bytes long, so runs that fill whole bytes at once are about as fast.
constexpr uint32_t kMaxUnitBytes = 1024;

// A mark's repeat units are copied forward in blocks that double up to at least this size, so the
// source of the copy stays in the first-level cache.
constexpr uint64_t kCopyBlockBytes = 8192;

uint64_t endBit(uint32_t lastIndex) {
    return (uint64_t{lastIndex} + 1) * 8;
}

// The upper `bits` bits of a byte (bits 0 to 8).
uint32_t upperBits(uint64_t bits) {
    return (0xFF00u >> bits) & 0xFFu;
}

// Appends n bits of one value at `begin`, stopping at `end`, and returns the new position. Every
// byte is left as the byte-at-a-time loop leaves it: the byte the run starts inside keeps its
// bits (a one run adds its own), and each byte it enters at offset 0 is stored whole, its bits on
// top and zeros below. A run at the end writes nothing.
uint64_t appendRun(uint8_t* buffer, uint64_t end, uint64_t begin, uint64_t n, bool ones) {
    const uint64_t stop = std::min(begin + n, end);
    uint64_t whole = begin / 8;  // first byte stored whole
    const uint64_t used = begin % 8;
    if (used != 0) {
        if (ones) {
            const uint64_t bits = std::min<uint64_t>(stop - whole * 8, 8);
            buffer[whole] |= static_cast<uint8_t>((0xFFu >> used) & upperBits(bits));
        }
        ++whole;
    }
    const uint64_t wholeEnd = stop / 8;
    if (wholeEnd > whole) memset(buffer + whole, ones ? 0xFF : 0, wholeEnd - whole);
    if (stop % 8 != 0 && wholeEnd >= whole) {
        buffer[wholeEnd] = static_cast<uint8_t>(ones ? upperBits(stop % 8) : 0);
    }
    return stop;
}

// A zero run. With storeZeros false it only moves the position, which gives the same bytes where
// they are zero already.
inline uint64_t appendZeros(uint8_t* buffer, uint64_t end, uint64_t begin, uint64_t n,
                            bool storeZeros) {
    if (storeZeros) return appendRun(buffer, end, begin, n, false);
    return std::min(begin + n, end);
}

// A carrier period, `high` ones then `low` zeros (both at least 1). Laid back to back from a byte
// boundary, periods give bytes that repeat every lcm(high + low, 8) bits: `unitBytes` bytes.
struct MarkPattern {
    uint32_t high;
    uint32_t low;
    uint32_t unitBytes;                // 0 when longer than kMaxUnitBytes: lay run by run
    uint8_t bytes[kMaxUnitBytes + 1];  // one unit and the first byte of the next

    // The 8 bits that start `shift` bits (0 to 7) into byte j (below unitBytes) of the unit.
    uint8_t at(uint64_t j, uint32_t shift) const {
        if (shift == 0) return bytes[j];
        return static_cast<uint8_t>((bytes[j] << shift) | (bytes[j + 1] >> (8 - shift)));
    }
};

void initMarkPattern(MarkPattern* mark, uint32_t high, uint32_t low) {
    const uint32_t bits = high + low;
    const uint32_t unitBytes = bits / std::min(bits & (0u - bits), 8u);  // bits / gcd(bits, 8)
    mark->high = high;
    mark->low = low;
    mark->unitBytes = unitBytes <= kMaxUnitBytes ? unitBytes : 0;
    if (mark->unitBytes == 0) return;
    memset(mark->bytes, 0, unitBytes + 1);
    const uint64_t end = uint64_t{unitBytes + 1} * 8;
    for (uint64_t pos = 0; pos < end;) {
        pos = appendRun(mark->bytes, end, pos, high, true);
        pos = appendZeros(mark->bytes, end, pos, low, false);
    }
}

// out[0, filled) holds whole repeat units; repeats them up to out[total).
void repeatForward(uint8_t* out, uint64_t filled, uint64_t total) {
    uint64_t block = filled;
    while (filled < total) {
        const uint64_t n = std::min(block, total - filled);
        memcpy(out + filled, out, n);
        filled += n;
        if (block < kCopyBlockBytes) block = filled;
    }
}

// Appends `periods` carrier periods at `begin`, stopping at `end`, with the bytes that appending
// their runs one by one gives, and returns the new position.
uint64_t appendMark(uint8_t* buffer, uint64_t end, uint64_t begin, uint32_t periods,
                    const MarkPattern& mark, bool storeZeros) {
    if (mark.unitBytes == 0) {
        uint64_t pos = begin;
        for (uint32_t i = 0; i < periods && pos < end; ++i) {
            pos = appendRun(buffer, end, pos, mark.high, true);
            pos = appendZeros(buffer, end, pos, mark.low, storeZeros);
        }
        return pos;
    }

    const uint64_t stop = std::min(begin + uint64_t{periods} * (mark.high + mark.low), end);

    // The byte the mark starts inside keeps its bits and gains the mark's first ones.
    const uint32_t used = static_cast<uint32_t>(begin % 8);
    const uint64_t first = (begin + 7) / 8;  // first byte stored whole
    if (used != 0) {
        const uint64_t bits = std::min<uint64_t>(stop - (first - 1) * 8, 8);
        buffer[first - 1] |= static_cast<uint8_t>((mark.bytes[0] >> used) & upperBits(bits));
    }
    if (stop <= first * 8) return stop;

    // Byte `first` starts `shift` bits into the mark: lay one unit from there, then copy it.
    const uint32_t shift = (8 - used) % 8;
    const uint64_t whole = stop / 8 - first;
    uint8_t* const out = buffer + first;
    const uint64_t unit = std::min<uint64_t>(whole, mark.unitBytes);
    for (uint64_t j = 0; j < unit; ++j) out[j] = mark.at(j, shift);
    repeatForward(out, unit, whole);
    if (stop % 8 != 0) {
        const uint64_t last = whole < mark.unitBytes ? whole : whole % mark.unitBytes;
        out[whole] = static_cast<uint8_t>(mark.at(last, shift) & upperBits(stop % 8));
    }
    return stop;
}

void fillRun(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n, bool ones) {
    const uint64_t begin = uint64_t{cursor->byteIndex} * 8 + cursor->bitOffset;
    const uint64_t pos = appendRun(buffer, endBit(lastIndex), begin, n, ones);
    cursor->byteIndex = static_cast<uint32_t>(pos / 8);
    cursor->bitOffset = static_cast<uint32_t>(pos % 8);
}

// Stores the cursor at pos: {byteIndex, bitOffset}.
void storeCursor(uint64_t pos, int32_t rets[2]) {
    rets[0] = static_cast<int32_t>(pos / 8);
    rets[1] = static_cast<int32_t>(pos % 8);
}

}  // namespace

void spiFillOnes(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    fillRun(buffer, lastIndex, cursor, n, true);
}

void spiFillZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    fillRun(buffer, lastIndex, cursor, n, false);
}

uint32_t toUint32Saturated(double value) {
    if (!(value >= 0.0)) return 0;  // negative or NaN
    if (value >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(value);  // in range: truncates toward zero
}

uint32_t spiBitsPerPeriod(int32_t carrierHz) {
    return toUint32Saturated(2 * (1000000.0 / carrierHz));
}

void spiEncodePattern(uint8_t* buffer, uint32_t lastIndex, bool bufferZeroed, int32_t carrierHz,
                      const int32_t* pattern, uint32_t count, int32_t rets[2]) {
    if (carrierHz < 1 || carrierHz > kMaxEncodableCarrierHz) return;

    // At least two bits per period here, so high and low are both at least 1.
    const uint32_t bitsPerPeriod = spiBitsPerPeriod(carrierHz);
    const uint32_t high = bitsPerPeriod / 2;
    const uint32_t low = bitsPerPeriod - high;
    const double periodUs = bitsPerPeriod * 0.5;
    const bool storeZeros = !bufferZeroed;
    MarkPattern markPattern;
    initMarkPattern(&markPattern, high, low);

    // The cursor as a bit position; past lastIndex (pos >= end) nothing more is written.
    const uint64_t end = endBit(lastIndex);
    uint64_t pos = 0;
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
            if (pos < end) {
                pos = mark ? appendMark(buffer, end, pos, k, markPattern, storeZeros)
                           : appendZeros(buffer, end, pos, uint64_t{k} * bitsPerPeriod, storeZeros);
            }
            storeCursor(pos, rets);
        }

        carry = carry + (d - periodUs * k);

        if (!mark) {
            const uint32_t r = toUint32Saturated(2 * carry);
            if (r >= 1) {
                if (pos < end) pos = appendZeros(buffer, end, pos, r, storeZeros);
                storeCursor(pos, rets);
                carry = carry + r * (-0.5);
            }
        }
    }
}

}  // namespace aidl::vendor::zelka::hardware::ir
