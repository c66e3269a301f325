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

// The runs of one bits in a bitstream as the node received it: 0.5 us a bit, the most
// significant bit of each byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zk::zkir {

// Calls onRun(startBit, lengthBits, atEnd) for every run of one bits, in order; atEnd tells that
// the run reaches the end of the bitstream, which may have cut it short.
template <typename OnRun>
void forEachLitRun(const uint8_t* bytes, size_t length, OnRun onRun) {
    bool lit = false;
    uint64_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        if ((byte == 0x00 && !lit) || (byte == 0xFF && lit)) continue;
        const uint64_t base = static_cast<uint64_t>(i) * 8;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const bool one = ((byte >> (7 - bit)) & 1u) != 0;
            if (one && !lit) {
                lit = true;
                runStart = base + bit;
            } else if (!one && lit) {
                lit = false;
                onRun(runStart, base + bit - runStart, false);
            }
        }
    }
    if (lit) onRun(runStart, static_cast<uint64_t>(length) * 8 - runStart, true);
}

}  // namespace zk::zkir
