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

// Private to the device layer: the 2 MHz bitstream writer and the pattern encoder built on it.
//
// A bitstream is a byte buffer whose bits go out most significant first, 0.5 us each; a one bit
// lights the emitter. The writer appends runs of equal bits at a cursor and never touches a byte
// past lastIndex.
#pragma once

#include <cstdint>

namespace aidl::vendor::zelka::hardware::ir {

// Write position: the byte being filled and how many of its bits (0 to 7) are already used.
struct SpiCursor {
    uint32_t byteIndex;
    uint32_t bitOffset;
};

// Append n (>= 1) one bits / zero bits at the cursor. The caller guarantees
// cursor->byteIndex <= lastIndex; the run stops early once the cursor passes lastIndex.
// A run that starts a fresh byte stores that byte whole, so every byte a run reaches is defined
// even over a buffer that was never cleared. Whole bytes of a run are filled at once.
void spiFillOnes(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n);
void spiFillZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n);

// Truncates toward zero into 32 unsigned bits with defined results everywhere:
// negative or NaN gives 0, 2^32 or more gives 4294967295.
uint32_t toUint32Saturated(double value);

// Bits per carrier period at carrierHz: 2 * (1,000,000 / carrierHz), truncated.
uint32_t spiBitsPerPeriod(int32_t carrierHz);

// Encodes count pattern elements (even positions marks, odd positions spaces, in us) at carrierHz
// into buffer[0..lastIndex]. Every mark is cut to whole carrier periods and its leftover time goes
// to the next space; spaces are sent as whole dark periods plus the leftover in 0.5 us steps. The
// cursor is copied into rets ({byteIndex, bitOffset}) after every segment that emitted periods or
// leftover bits. The bytes are those of spiFillOnes / spiFillZeros called period by period.
// bufferZeroed tells that every byte of the buffer is zero: zero runs then only move the cursor.
// Otherwise they store their zeros, as over a buffer whose zero fill failed.
// carrierHz must be within 1 to 1,000,000 Hz (at least two bits per period); outside it nothing
// is encoded.
void spiEncodePattern(uint8_t* buffer, uint32_t lastIndex, bool bufferZeroed, int32_t carrierHz,
                      const int32_t* pattern, uint32_t count, int32_t rets[2]);

}  // namespace aidl::vendor::zelka::hardware::ir
