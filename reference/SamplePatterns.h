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

// The transmissions the encoder benchmark measures, shared with the tests that check the shipped
// writer against the reference on exactly these inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk::reference {

struct SamplePattern {
    std::string name;
    int32_t carrierHz;
    std::vector<int32_t> pattern;
};

// One 2 s mark at 38 kHz; an NEC frame at 38 kHz repeated to 2 s; one RC5 frame at 36 kHz; a 2 s
// mark on a 1 Hz carrier; 100,000 elements of 1 us at 38 kHz (no mark long enough for a period)
// and at 1 MHz (every mark one period).
std::vector<SamplePattern> benchmarkPatterns();

// Buffer size in bytes that transmit allocates for pattern.
uint32_t bufferBytes(const std::vector<int32_t>& pattern);

}  // namespace zk::reference
