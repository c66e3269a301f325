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

// What a receiver sees of a pattern sent through the HAL's 2 MHz bitstream writer: the lit
// envelope of every mark (its whole carrier periods less the last period's dark part) and the
// dark between marks, read back off the bits the writer produced.
#pragma once

#include <cstdint>
#include <vector>

#include "SpiBitstream.h"

namespace zk::irproto::testing {

inline std::vector<double> receive(const std::vector<int32_t>& pattern, int32_t carrierHz) {
    namespace hal = aidl::vendor::zelka::hardware::ir;
    uint64_t totalUs = 0;
    for (int32_t d : pattern) totalUs += static_cast<uint64_t>(d > 0 ? d : 0);
    const uint32_t bytes = static_cast<uint32_t>(totalUs * 2 / 8 + 2);
    std::vector<uint8_t> buffer(bytes, 0);
    int32_t rets[2] = {0, 0};
    hal::spiEncodePattern(buffer.data(), bytes - 1, true, carrierHz, pattern.data(),
                          static_cast<uint32_t>(pattern.size()), rets);

    // Lit runs closer than a carrier period belong to one mark.
    const uint64_t period = hal::spiBitsPerPeriod(carrierHz);
    std::vector<double> out;
    bool inMark = false;
    uint64_t markStart = 0, lastLit = 0;
    for (uint64_t byte = 0; byte < bytes; ++byte) {
        if (buffer[byte] == 0) continue;
        for (int b = 0; b < 8; ++b) {
            if (!(buffer[byte] >> (7 - b) & 1)) continue;
            const uint64_t bit = byte * 8 + b;
            if (inMark && bit - lastLit <= period) {
                lastLit = bit;
                continue;
            }
            if (inMark) {
                out.push_back((lastLit + 1 - markStart) * 0.5);
                out.push_back((bit - lastLit - 1) * 0.5);
            }
            inMark = true;
            markStart = lastLit = bit;
        }
    }
    if (inMark) out.push_back((lastLit + 1 - markStart) * 0.5);
    return out;
}

}  // namespace zk::irproto::testing
