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

// Private to zk_irproto: frame layout facts the encoder and the decoder of a coding share.
#pragma once

#include <cstdint>

namespace zk::irproto::coding {

// RC6: start bit, three mode bits, then the double-width trailer bit (index 4), then the body.
constexpr int kRc6HeaderBits = 5;
constexpr int kRc6TrailerBit = 4;

// Sharp: a half is 15 bits; the second is the first with these bits (command, expansion, check)
// inverted; the check bit (14) is 0 in a first half, 1 in a second.
constexpr int kSharpHalfBits = 15;
constexpr uint64_t kSharpSecondHalfFlip = 0x7FE0;
constexpr int kSharpCheckBit = 14;

// XMP: 16 nibbles in two halves of 8, the first nibble sent most significant in the payload.
// Nibbles 1 and 9 make their half's nibbles sum to 0 (mod 16); nibble 3 is always 15; nibble 10
// is 0 on a key's first frame, anything else on its repeats (the encoder sends 8).
constexpr int kXmpNibbles = 16;
constexpr int kXmpHalfNibbles = 8;
constexpr int kXmpFixedNibble = 3;
constexpr unsigned kXmpFixedValue = 15;
constexpr int kXmpRepeatNibble = 10;
constexpr unsigned kXmpRepeatValue = 8;

constexpr unsigned xmpNibble(uint64_t payload, int k) {
    return static_cast<unsigned>(payload >> (60 - 4 * k) & 0xF);
}
constexpr uint64_t xmpWithNibble(uint64_t payload, int k, unsigned value) {
    const int shift = 60 - 4 * k;
    return (payload & ~(uint64_t{0xF} << shift)) | uint64_t{value & 0xF} << shift;
}
// The sum of one half's nibbles, mod 16: 0 in a sound frame.
constexpr unsigned xmpHalfSum(uint64_t payload, int half) {
    unsigned sum = 0;
    for (int k = half * kXmpHalfNibbles; k < (half + 1) * kXmpHalfNibbles; ++k) {
        sum += xmpNibble(payload, k);
    }
    return sum & 0xF;
}
// The payload with both check nibbles (1 and 9) set so that each half sums to 0.
constexpr uint64_t xmpWithChecks(uint64_t payload) {
    for (int half = 0; half < 2; ++half) {
        const int check = half * kXmpHalfNibbles + 1;
        payload = xmpWithNibble(payload, check, 0);
        payload = xmpWithNibble(payload, check, (16 - xmpHalfSum(payload, half)) & 0xF);
    }
    return payload;
}

// RC-MM: 2-bit symbols, the first most significant. rc-mm-32 carries a toggle in bit 15 unless
// bits 19-18 are both set.
constexpr int kRcMmSymbolBits = 2;
constexpr uint64_t kRcMmFixedMode = 0xC0000;
constexpr uint64_t kRcMmToggleBit = 0x8000;

// iMON: scancode bits 30-0, each a check unit and a value unit. A bit in this set has a check
// unit that is lit exactly when it and the bit before it (sent before it) are both 0; every other
// check unit is dark.
constexpr int kImonBits = 31;
constexpr uint64_t kImonCheckedBits =
        1u << 30 | 1u << 25 | 1u << 24 | 1u << 22 | 1u << 21 | 1u << 20 | 1u << 19 | 1u << 18 |
        1u << 17 | 1u << 16 | 1u << 14 | 1u << 13 | 1u << 12 | 1u << 11 | 1u << 10 | 1u << 9;

// MCIR-2: 5 header bits, of which the low four name the frame: keyboard (32 body bits) or mouse
// (29).
constexpr int kMcir2HeaderBits = 5;
constexpr uint64_t kMcir2HeaderMask = 0xF;
constexpr uint64_t kMcir2KeyboardHeader = 0x4;
constexpr uint64_t kMcir2MouseHeader = 0x1;
constexpr int kMcir2KeyboardBits = 32;
constexpr int kMcir2MouseBits = 29;

// xbox-dvd: 24 bits, the first 12 the complement of the last 12 (the code).
constexpr int kXboxDvdBits = 24;
constexpr uint64_t kXboxDvdCode = 0xFFF;

// samsung36: its decoder's fixed timings. A leader, 16 bits, a pulse and a separating space in
// place of a 17th bit, 20 bits, a trailer pulse; bits go out highest first.
constexpr int kSamsung36Leader = 4500;  // pulse and space
constexpr int kSamsung36Pulse = 500;    // every bit's, the separator's and the trailer
constexpr int kSamsung36ZeroSpace = 500;
constexpr int kSamsung36OneSpace = 1600;
constexpr int kSamsung36Separator = 4450;
constexpr int kSamsung36FirstBits = 16;
constexpr int kSamsung36Bits = 36;

}  // namespace zk::irproto::coding
