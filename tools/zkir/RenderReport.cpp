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

#include "RenderReport.h"

#include <map>

namespace zk::zkir {

namespace {

uint32_t toBits(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Lengths seen, with how often: the most common one and the range.
class Tally {
  public:
    void add(uint64_t bits) { ++counts_[toBits(bits)]; }
    bool empty() const { return counts_.empty(); }
    uint32_t mostCommon() const {
        uint32_t best = 0;
        uint64_t bestCount = 0;
        for (const auto& [bits, count] : counts_) {
            if (count > bestCount) {
                best = bits;
                bestCount = count;
            }
        }
        return best;
    }
    uint32_t min() const { return counts_.begin()->first; }
    uint32_t max() const { return counts_.rbegin()->first; }

  private:
    std::map<uint32_t, uint64_t> counts_;
};

struct MarkRuns {
    int64_t firstBit = -1;
    int64_t lastBit = -1;  // start of the last run
    int64_t litEnd = -1;   // end of the last run
    uint32_t runs = 0;
};

// Elements between two rendered marks (or the ends of the bitstream): spaces and vanished marks.
struct DarkStretch {
    bool open = false;
    bool hasSpace = false;
    size_t first = 0;
    size_t last = 0;
    int64_t requestedUs = 0;  // spaces and vanished marks
    std::vector<Row> vanished;

    void add(size_t index) {
        if (!open) first = index;
        open = true;
        last = index;
    }
};

}  // namespace

RenderReport decodeRender(int32_t carrierHz, const std::vector<int32_t>& pattern,
                          const NodeSignal& node) {
    RenderReport report;
    report.requestedCarrierHz = carrierHz;
    report.elements = pattern.size();
    report.bytes = node.bytes;
    report.streamBits = node.streamBits;
    const int64_t streamBits = static_cast<int64_t>(report.streamBits);

    // Requested time axis in us; element j spans [startUs[j], startUs[j + 1]).
    const size_t count = pattern.size();
    std::vector<int64_t> startUs(count + 1, 0);
    for (size_t j = 0; j < count; ++j) startUs[j + 1] = startUs[j] + pattern[j];
    report.requestedTotalUs = startUs[count];

    // Each lit run goes to the mark whose requested span holds its first bit. Runs come in time
    // order, so one pass over the marks does.
    std::vector<MarkRuns> marks((count + 1) / 2);
    Tally periods;
    Tally lit;
    size_t m = 0;
    bool anyLit = false;
    for (const BitSpan& run : node.runs) {
        anyLit = true;
        if (!node.atEnd(run)) lit.add(static_cast<uint64_t>(run.second - run.first));
        const int64_t t = run.first;
        while (m < marks.size() && bitsOfUs(startUs[2 * m + 1]) <= t) ++m;
        if (m < marks.size() && bitsOfUs(startUs[2 * m]) <= t) {
            MarkRuns& mark = marks[m];
            if (mark.runs == 0) {
                mark.firstBit = t;
            } else {
                periods.add(static_cast<uint64_t>(t - mark.lastBit));
            }
            mark.lastBit = t;
            mark.litEnd = run.second;
            ++mark.runs;
        } else if (report.strayRuns++ == 0) {
            report.firstStrayBit = t;
        }
    }

    CarrierMeasure& carrier = report.carrier;
    const uint32_t nominalBits = node.nominalPeriodBits;
    carrier.measured = !periods.empty();
    carrier.anyLit = anyLit;
    carrier.periodBits = carrier.measured ? periods.mostCommon() : nominalBits;
    carrier.minPeriodBits = carrier.measured ? periods.min() : carrier.periodBits;
    carrier.maxPeriodBits = carrier.measured ? periods.max() : carrier.periodBits;
    // A lit run cut by the end of the bitstream is only counted when it is the only one.
    carrier.litBits = lit.empty() ? (anyLit ? carrier.periodBits / 2 : 0) : lit.mostCommon();
    carrier.minLitBits = lit.empty() ? carrier.litBits : lit.min();
    carrier.maxLitBits = lit.empty() ? carrier.litBits : lit.max();
    const int64_t periodBits = carrier.periodBits;

    int64_t prevEnd = 0;     // end of the last rendered mark, in bits
    int64_t prevLitEnd = 0;  // end of its last lit run
    bool afterMark = false;
    DarkStretch dark;
    // Ends the dark stretch at endBit: one row for its spaces, then its vanished marks.
    auto closeDark = [&](int64_t endBit, bool atEnd) {
        if (dark.hasSpace) {
            Row row;
            row.kind = RowKind::Dark;
            row.first = dark.first;
            row.last = dark.last;
            row.requestedUs = dark.requestedUs;
            row.requestedStartUs = startUs[dark.first];
            row.renderedStartBits = prevEnd;
            row.renderedEndBits = endBit;
            row.envelopeStartBits = prevLitEnd;
            row.envelopeEndBits = endBit;
            row.toEnd = atEnd;
            row.merged = !atEnd && afterMark && endBit == prevEnd && dark.vanished.empty();
            report.merges += row.merged ? 1 : 0;
            report.rows.push_back(row);
        } else if (atEnd) {
            report.tailUs = usOfBits(static_cast<double>(endBit - prevEnd));
        }
        report.rows.insert(report.rows.end(), dark.vanished.begin(), dark.vanished.end());
        dark = DarkStretch();
    };

    for (size_t j = 0; j < count; ++j) {
        if (j % 2 != 0) {
            dark.add(j);
            dark.hasSpace = true;
            dark.requestedUs += pattern[j];
            continue;
        }
        const MarkRuns& runs = marks[j / 2];
        Row row;
        row.first = row.last = j;
        row.requestedUs = pattern[j];
        row.requestedStartUs = startUs[j];
        if (runs.runs == 0) {
            row.kind = RowKind::Vanished;
            const int64_t at = bitsOfUs(startUs[j]);
            row.renderedStartBits = row.renderedEndBits =
                    at < 0 ? 0 : (at > streamBits ? streamBits : at);
            if (at >= streamBits) {
                row.vanishReason = VanishReason::AfterEnd;
            } else if (bitsOfUs(pattern[j]) < periodBits) {
                row.vanishReason = VanishReason::ShorterThanPeriod;
            } else {
                row.vanishReason = VanishReason::NoLitBits;
            }
            ++report.marksVanished;
            dark.add(j);
            dark.requestedUs += pattern[j];
            dark.vanished.push_back(row);
            continue;
        }
        closeDark(runs.firstBit, false);
        row.kind = RowKind::Mark;
        row.periods = runs.runs;
        row.renderedStartBits = runs.firstBit;
        // A mark lasts its whole periods, the dark part of the last one included.
        const int64_t end = runs.lastBit + periodBits;
        row.renderedEndBits = end > streamBits ? streamBits : end;
        row.envelopeStartBits = runs.firstBit;
        row.envelopeEndBits = runs.litEnd;
        row.cut = bitsOfUs(startUs[j + 1]) > streamBits;
        ++report.marksRendered;
        report.rows.push_back(row);
        prevEnd = row.renderedEndBits;
        prevLitEnd = runs.litEnd;
        afterMark = true;
    }
    closeDark(streamBits, true);

    double largest = -1.0;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        if (!report.rows[i].hasDiff()) continue;
        const double diff = report.rows[i].diffUs();
        const double magnitude = diff < 0 ? -diff : diff;
        if (magnitude > largest) {
            largest = magnitude;
            report.largestRow = static_cast<int64_t>(i);
        }
    }
    return report;
}

}  // namespace zk::zkir
