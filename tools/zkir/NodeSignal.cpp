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

#include "NodeSignal.h"

#include <algorithm>
#include <map>

namespace zk::zkir {

namespace {

// Calls onRun(startBit, endBit) for every run of one bits, the most significant bit of each byte
// first.
template <typename OnRun>
void forEachLitRun(const uint8_t* bytes, size_t length, OnRun onRun) {
    bool lit = false;
    int64_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        if ((byte == 0x00 && !lit) || (byte == 0xFF && lit)) continue;
        const int64_t base = static_cast<int64_t>(i) * 8;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const bool one = ((byte >> (7 - bit)) & 1u) != 0;
            if (one && !lit) {
                lit = true;
                runStart = base + bit;
            } else if (!one && lit) {
                lit = false;
                onRun(runStart, base + bit);
            }
        }
    }
    if (lit) onRun(runStart, static_cast<int64_t>(length) * 8);
}

}  // namespace

std::vector<double> NodeSignal::durations() const {
    std::vector<double> out;
    out.reserve(bursts.empty() ? 0 : 2 * bursts.size() - 1);
    for (size_t k = 0; k < bursts.size(); ++k) {
        if (k != 0)
            out.push_back(usOfBits(static_cast<double>(bursts[k].first - bursts[k - 1].second)));
        out.push_back(usOfBits(static_cast<double>(bursts[k].second - bursts[k].first)));
    }
    return out;
}

double NodeSignal::darkToEndUs() const {
    const int64_t end = static_cast<int64_t>(streamBits);
    return usOfBits(static_cast<double>(end - (bursts.empty() ? 0 : bursts.back().second)));
}

std::vector<double> NodeSignal::durationsToEnd() const {
    if (bursts.empty()) return {0.0, darkToEndUs()};
    std::vector<double> out = durations();
    out.push_back(darkToEndUs());
    return out;
}

int64_t NodeSignal::startBits(size_t element) const {
    if (bursts.empty()) return 0;
    const size_t k = element / 2;
    if (k >= bursts.size()) return bursts.back().second;
    return element % 2 == 0 ? bursts[k].first : bursts[k].second;
}

NodeSignal readNode(const uint8_t* bytes, size_t length, int32_t requestedCarrierHz) {
    NodeSignal s;
    s.bytes = length;
    s.streamBits = static_cast<uint64_t>(length) * 8;
    s.nominalPeriodBits = periodBitsOf(requestedCarrierHz);
    forEachLitRun(bytes, length,
                  [&](int64_t start, int64_t end) { s.runs.emplace_back(start, end); });

    std::map<int64_t, uint64_t> distances;
    for (size_t i = 1; i < s.runs.size(); ++i) ++distances[s.runs[i].first - s.runs[i - 1].first];
    uint64_t best = 0;
    for (const auto& [bits, count] : distances) {
        if (count > best) {
            best = count;
            s.measuredPeriodBits = static_cast<uint32_t>(std::min<int64_t>(bits, UINT32_MAX));
        }
    }
    const int64_t period = s.measuredPeriodBits;
    for (const BitSpan& run : s.runs) {
        if (!s.bursts.empty() && period != 0 && run.first - s.bursts.back().second < period) {
            s.bursts.back().second = run.second;
        } else {
            s.bursts.push_back(run);
        }
    }
    return s;
}

}  // namespace zk::zkir
