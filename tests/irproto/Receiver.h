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
// envelopes zkir reads off the bits the writer produced (every mark's whole carrier periods less
// the last period's dark part) and the dark between them.
#pragma once

#include <cstdint>
#include <vector>

#include "NodeSignal.h"
#include "SpiBitstream.h"

namespace zk::irproto::testing {

inline std::vector<double> receive(const std::vector<int32_t>& pattern, int32_t carrierHz) {
    namespace hal = aidl::vendor::zelka::hardware::ir;
    int64_t totalUs = 0;
    for (int32_t d : pattern) totalUs += d > 0 ? d : 0;
    const uint32_t bytes = static_cast<uint32_t>(zkir::bitsOfUs(totalUs) / 8 + 2);
    std::vector<uint8_t> buffer(bytes, 0);
    int32_t rets[2] = {0, 0};
    hal::spiEncodePattern(buffer.data(), bytes - 1, true, carrierHz, pattern.data(),
                          static_cast<uint32_t>(pattern.size()), rets);
    return zkir::readNode(buffer.data(), buffer.size(), carrierHz).durations();
}

}  // namespace zk::irproto::testing
