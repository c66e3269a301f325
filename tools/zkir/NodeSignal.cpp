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

#include <string.h>

#include <algorithm>

namespace zk::zkir {

namespace {

// Eight bytes as one word, the first bit sent its most significant; past the end, zero bits.
inline uint64_t wordAt(const uint8_t* bytes, size_t count) {
    uint64_t word = 0;
    for (size_t i = 0; i < count; ++i) word |= uint64_t{bytes[i]} << (56 - 8 * i);
    return word;
}

inline uint64_t fullWordAt(const uint8_t* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
#else
    return wordAt(bytes, 8);
#endif
}

// Calls onRun(startBit, endBit) for every run of one bits, the most significant bit of each byte
// first. The bytes are read 64 bits at a time: a bit that differs from the one before it starts
// or ends a run, and a word with no such bit (all dark, or all lit) is passed over at once.
template <typename OnRun>
void forEachLitRun(const uint8_t* bytes, size_t length, OnRun onRun) {
    bool lit = false;
    int64_t runStart = 0;
    uint64_t before = 0;  // the bit before the word: dark before the first
    // changes: the bits of the word at bit `base` that differ from the bit before them.
    const auto take = [&](uint64_t changes, int64_t base) {
        while (changes != 0) {
            const int at = __builtin_clzll(changes);
            if (lit) {
                onRun(runStart, base + at);
            } else {
                runStart = base + at;
            }
            lit = !lit;
            changes &= ~(uint64_t{1} << (63 - at));
        }
    };
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint64_t word = fullWordAt(bytes + i);
        const uint64_t changes = word ^ ((word >> 1) | (before << 63));
        before = word & 1;
        if (changes != 0) take(changes, static_cast<int64_t>(i) * 8);
    }
    if (i < length) {
        const size_t count = length - i;
        const uint64_t word = wordAt(bytes + i, count);
        // The bits past the end are not the signal's.
        const uint64_t changes =
                (word ^ ((word >> 1) | (before << 63))) & ~(~uint64_t{0} >> (8 * count));
        take(changes, static_cast<int64_t>(i) * 8);
    }
    if (lit) onRun(runStart, static_cast<int64_t>(length) * 8);
}

// The most common distance from the start of one run to the start of the next, the shortest of
// those as common; 0 for fewer than two runs. Short distances (carrier periods from 500 Hz up)
// are counted in a table, the others sorted.
uint32_t mostCommonDistance(const std::vector<BitSpan>& runs) {
    constexpr int64_t kCounted = 4096;
    thread_local std::vector<uint32_t> counts(kCounted, 0);
    std::vector<int64_t> touched;
    std::vector<int64_t> longer;
    size_t best = 0;
    int64_t bestBits = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
        const int64_t d = runs[i].first - runs[i - 1].first;
        if (d >= kCounted) {
            longer.push_back(d);
            continue;
        }
        uint32_t& n = counts[static_cast<size_t>(d)];
        if (n == 0) touched.push_back(d);
        ++n;
        if (n > best || (n == best && d < bestBits)) {
            best = n;
            bestBits = d;
        }
    }
    for (int64_t d : touched) counts[static_cast<size_t>(d)] = 0;
    // Every longer distance is above every counted one: it wins only by being more common.
    std::sort(longer.begin(), longer.end());
    for (size_t i = 0; i < longer.size();) {
        size_t j = i;
        while (j < longer.size() && longer[j] == longer[i]) ++j;
        if (j - i > best) {
            best = j - i;
            bestBits = longer[i];
        }
        i = j;
    }
    return best == 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(bestBits, UINT32_MAX));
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
    // Room for as many runs as the last bytes read held: one after another, signals alike.
    thread_local size_t lastRuns = 0;
    std::vector<BitSpan>& runs = s.runs;
    runs.reserve(lastRuns);
    forEachLitRun(bytes, length,
                  [&runs](int64_t start, int64_t end) { runs.emplace_back(start, end); });
    lastRuns = runs.size();

    s.measuredPeriodBits = mostCommonDistance(s.runs);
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
