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

#include "SamplePatterns.h"

namespace zk::reference {

namespace {

constexpr int32_t kTwoSecondsUs = 2000000;

// NEC: 9 ms leader mark, 4.5 ms space, 32 bits least significant first (560 us mark, then a
// 560 us space for 0 or 1690 us for 1), a stop mark, and a gap to the 108 ms frame period.
// Frames repeat until 2 s; the last gap is stretched to end exactly there.
std::vector<int32_t> necFramesForTwoSeconds() {
    constexpr int32_t kFrameUs = 108000;
    constexpr uint32_t kCode = 0xED12FF00;  // address 0x00, command 0x12, each with its inverse
    std::vector<int32_t> frame = {9000, 4500};
    for (int bit = 0; bit < 32; ++bit) {
        frame.push_back(560);
        frame.push_back(((kCode >> bit) & 1) != 0 ? 1690 : 560);
    }
    frame.push_back(560);
    int32_t frameUs = 0;
    for (int32_t element : frame) frameUs += element;
    frame.push_back(kFrameUs - frameUs);

    std::vector<int32_t> pattern;
    int32_t totalUs = 0;
    while (totalUs + kFrameUs <= kTwoSecondsUs) {
        pattern.insert(pattern.end(), frame.begin(), frame.end());
        totalUs += kFrameUs;
    }
    pattern.back() += kTwoSecondsUs - totalUs;
    return pattern;
}

// RC5: 14 bi-phase bits of two 889 us halves (1: dark then lit, 0: lit then dark): two start
// bits, toggle 0, address 0, command 12. The leading dark half is idle time, so the pattern
// starts at the first lit half and ends at the last one.
std::vector<int32_t> rc5Frame() {
    constexpr int32_t kHalfUs = 889;
    constexpr uint32_t kBits = 0b11'0'00000'001100;
    std::vector<bool> lit;
    for (int bit = 13; bit >= 0; --bit) {
        const bool one = ((kBits >> bit) & 1) != 0;
        lit.push_back(!one);
        lit.push_back(one);
    }
    std::vector<int32_t> pattern;
    bool level = false;
    for (bool half : lit) {
        if (pattern.empty() && !half) continue;
        if (pattern.empty() || half != level) {
            pattern.push_back(0);
            level = half;
        }
        pattern.back() += kHalfUs;
    }
    if (!level) pattern.pop_back();
    return pattern;
}

}  // namespace

std::vector<SamplePattern> benchmarkPatterns() {
    return {
            {"Mark2s38kHz", 38000, {kTwoSecondsUs}},
            {"Nec38kHz2s", 38000, necFramesForTwoSeconds()},
            {"Rc5Frame36kHz", 36000, rc5Frame()},
            {"Mark2s1Hz", 1, {kTwoSecondsUs}},
            {"Elements1us38kHz", 38000, std::vector<int32_t>(100000, 1)},
            {"Elements1us1MHz", 1000000, std::vector<int32_t>(100000, 1)},
    };
}

uint32_t bufferBytes(const std::vector<int32_t>& pattern) {
    uint32_t total = 0;
    for (int32_t element : pattern) total += static_cast<uint32_t>(element);
    return 2 * total / 8 + 1;
}

}  // namespace zk::reference
