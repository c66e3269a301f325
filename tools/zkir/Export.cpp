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

#include "Export.h"

#include <stdio.h>

#include <cmath>
#include <vector>

#include "ZkirInput.h"

namespace zk::zkir {

namespace {

// Lit, dark, lit, dark, ...: every envelope and the dark after it, the last up to the end of the
// bitstream; a single dark element when nothing was lit.
std::vector<double> pairsUs(const ReceiverView& view) {
    std::vector<double> out = view.durations;
    const Envelopes& e = view.envelopes;
    const double endUs = static_cast<double>(e.streamBits) * 0.5;
    if (out.empty()) return {0.0, endUs};
    out.push_back(endUs - e.startBits(out.size()) * 0.5);
    return out;
}

// Nearest whole number of a non-negative value, at most limit.
long wholeAtMost(double value, long limit) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(limit)) return limit;
    return std::lround(value);
}

}  // namespace

std::string mode2Text(const ReceiverView& view, uint32_t periodBits) {
    std::string out;
    if (periodBits != 0) out += "carrier " + std::to_string(2000000u / periodBits) + "\n";
    const std::vector<double> pairs = pairsUs(view);
    for (size_t i = 0; i < pairs.size(); ++i) {
        out += (i % 2 == 0 ? "pulse " : "space ") +
               std::to_string(wholeAtMost(pairs[i], INT32_MAX)) + "\n";
    }
    return out;
}

std::string prontoText(const ReceiverView& view, uint32_t periodBits) {
    // The word whose carrier, 1,000,000 / (word * unit), is nearest the rendered one.
    const double renderedHz = periodBits == 0 ? 0.0 : 2000000.0 / periodBits;
    long word = renderedHz > 0 ? wholeAtMost(1000000.0 / (renderedHz * kProntoUnitUs), 0xFFFF) : 0;
    if (word < 1) word = 1;
    const double cycleUs = word * kProntoUnitUs;
    const std::vector<double> pairs = pairsUs(view);
    std::vector<long> words = {0x0000, word, static_cast<long>(pairs.size() / 2), 0};
    for (double us : pairs) words.push_back(wholeAtMost(us / cycleUs, 0xFFFF));
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        char w[8];
        snprintf(w, sizeof(w), "%04lX", words[i]);
        out += w;
        // The header on a line of its own, then 16 words a line.
        const bool lineEnd = i == 3 || (i > 3 && (i - 3) % 16 == 0);
        out += (i + 1 == words.size() || lineEnd) ? "\n" : " ";
    }
    return out;
}

}  // namespace zk::zkir
