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

#include <algorithm>
#include <utility>

namespace zk::zkir {

namespace {

uint32_t toBits(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Lengths seen, with how often: the most common one (the shortest of those as common) and the
// range. A carrier gives few lengths, each many times: they are kept in order, and the one seen
// last is looked at first.
class Tally {
  public:
    void add(uint64_t value) {
        const uint32_t bits = toBits(value);
        if (last_ < counts_.size() && counts_[last_].first == bits) {
            ++counts_[last_].second;
            return;
        }
        const auto it = std::lower_bound(
                counts_.begin(), counts_.end(), bits,
                [](const std::pair<uint32_t, uint64_t>& c, uint32_t b) { return c.first < b; });
        last_ = static_cast<size_t>(it - counts_.begin());
        if (it != counts_.end() && it->first == bits) {
            ++it->second;
        } else {
            counts_.insert(it, {bits, 1});
        }
    }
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
    uint32_t min() const { return counts_.front().first; }
    uint32_t max() const { return counts_.back().first; }

  private:
    std::vector<std::pair<uint32_t, uint64_t>> counts_;  // by length
    size_t last_ = 0;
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

// The lit runs of each requested mark, and the carrier as those runs show it.
struct MarkAssignment {
    std::vector<MarkRuns> marks;  // one per requested mark
    Tally periods;                // from one run's start to the next, within a mark
    Tally lit;                    // run lengths, but for a run the end of the bitstream cut
    bool anyLit = false;
};

// Each lit run goes to the mark whose requested span holds its first bit; runs in no mark's span
// are stray. Runs come in time order, so one pass over the marks does.
MarkAssignment assignRuns(const NodeSignal& node, const std::vector<int64_t>& startUs,
                          RenderReport* report) {
    MarkAssignment a;
    a.marks.resize(startUs.size() / 2);
    size_t m = 0;
    for (const BitSpan& run : node.runs) {
        a.anyLit = true;
        if (!node.atEnd(run)) a.lit.add(static_cast<uint64_t>(run.second - run.first));
        const int64_t t = run.first;
        while (m < a.marks.size() && bitsOfUs(startUs[2 * m + 1]) <= t) ++m;
        if (m < a.marks.size() && bitsOfUs(startUs[2 * m]) <= t) {
            MarkRuns& mark = a.marks[m];
            if (mark.runs == 0) {
                mark.firstBit = t;
            } else {
                a.periods.add(static_cast<uint64_t>(t - mark.lastBit));
            }
            mark.lastBit = t;
            mark.litEnd = run.second;
            ++mark.runs;
        } else if (report->strayRuns++ == 0) {
            report->firstStrayBit = t;
        }
    }
    return a;
}

CarrierMeasure measureCarrier(const MarkAssignment& a, uint32_t nominalBits) {
    CarrierMeasure carrier;
    carrier.measured = !a.periods.empty();
    carrier.anyLit = a.anyLit;
    carrier.periodBits = carrier.measured ? a.periods.mostCommon() : nominalBits;
    carrier.minPeriodBits = carrier.measured ? a.periods.min() : carrier.periodBits;
    carrier.maxPeriodBits = carrier.measured ? a.periods.max() : carrier.periodBits;
    // A lit run cut by the end of the bitstream is only counted when it is the only one.
    carrier.litBits = a.lit.empty() ? (a.anyLit ? carrier.periodBits / 2 : 0) : a.lit.mostCommon();
    carrier.minLitBits = a.lit.empty() ? carrier.litBits : a.lit.min();
    carrier.maxLitBits = a.lit.empty() ? carrier.litBits : a.lit.max();
    return carrier;
}

// The report's rows, made element by element: rendered marks, and between them one dark row
// for the spaces and vanished marks of each dark stretch, then those vanished marks.
class RowBuilder {
  public:
    RowBuilder(const std::vector<int32_t>& pattern, const std::vector<int64_t>& startUs,
               int64_t streamBits, RenderReport* report)
        : pattern_(pattern), startUs_(startUs), streamBits_(streamBits), report_(report) {}

    void space(size_t j) {
        dark_.add(j);
        dark_.hasSpace = true;
        dark_.requestedUs += pattern_[j];
    }

    void vanished(size_t j) {
        Row row = requested(j);
        row.kind = RowKind::Vanished;
        const int64_t at = bitsOfUs(startUs_[j]);
        row.renderedStartBits = row.renderedEndBits =
                at < 0 ? 0 : (at > streamBits_ ? streamBits_ : at);
        if (at >= streamBits_) {
            row.vanishReason = VanishReason::AfterEnd;
        } else if (bitsOfUs(pattern_[j]) < report_->carrier.periodBits) {
            row.vanishReason = VanishReason::ShorterThanPeriod;
        } else {
            row.vanishReason = VanishReason::NoLitBits;
        }
        ++report_->marksVanished;
        dark_.add(j);
        dark_.requestedUs += pattern_[j];
        dark_.vanished.push_back(row);
    }

    void rendered(size_t j, const MarkRuns& runs) {
        closeDark(runs.firstBit, false);
        Row row = requested(j);
        row.kind = RowKind::Mark;
        row.periods = runs.runs;
        row.renderedStartBits = runs.firstBit;
        // A mark lasts its whole periods, the dark part of the last one included.
        const int64_t end = runs.lastBit + report_->carrier.periodBits;
        row.renderedEndBits = end > streamBits_ ? streamBits_ : end;
        row.envelopeStartBits = runs.firstBit;
        row.envelopeEndBits = runs.litEnd;
        row.cut = bitsOfUs(startUs_[j + 1]) > streamBits_;
        ++report_->marksRendered;
        report_->rows.push_back(row);
        prevEnd_ = row.renderedEndBits;
        prevLitEnd_ = runs.litEnd;
        afterMark_ = true;
    }

    void finish() { closeDark(streamBits_, true); }

  private:
    Row requested(size_t j) const {
        Row row;
        row.first = row.last = j;
        row.requestedUs = pattern_[j];
        row.requestedStartUs = startUs_[j];
        return row;
    }

    // Ends the dark stretch at endBit: one row for its spaces, then its vanished marks.
    void closeDark(int64_t endBit, bool atEnd) {
        if (dark_.hasSpace) {
            Row row;
            row.kind = RowKind::Dark;
            row.first = dark_.first;
            row.last = dark_.last;
            row.requestedUs = dark_.requestedUs;
            row.requestedStartUs = startUs_[dark_.first];
            row.renderedStartBits = prevEnd_;
            row.renderedEndBits = endBit;
            row.envelopeStartBits = prevLitEnd_;
            row.envelopeEndBits = endBit;
            row.toEnd = atEnd;
            row.merged = !atEnd && afterMark_ && endBit == prevEnd_ && dark_.vanished.empty();
            report_->merges += row.merged ? 1 : 0;
            report_->rows.push_back(row);
        } else if (atEnd) {
            report_->tailUs = usOfBits(static_cast<double>(endBit - prevEnd_));
        }
        report_->rows.insert(report_->rows.end(), dark_.vanished.begin(), dark_.vanished.end());
        dark_ = DarkStretch();
    }

    const std::vector<int32_t>& pattern_;
    const std::vector<int64_t>& startUs_;
    const int64_t streamBits_;
    RenderReport* report_;
    int64_t prevEnd_ = 0;     // end of the last rendered mark, in bits
    int64_t prevLitEnd_ = 0;  // end of its last lit run
    bool afterMark_ = false;
    DarkStretch dark_;
};

// The row with the largest |difference|; -1 when no row has one.
int64_t largestRow(const std::vector<Row>& rows) {
    double largest = -1.0;
    int64_t at = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].hasDiff()) continue;
        const double diff = rows[i].diffUs();
        const double magnitude = diff < 0 ? -diff : diff;
        if (magnitude > largest) {
            largest = magnitude;
            at = static_cast<int64_t>(i);
        }
    }
    return at;
}

}  // namespace

RenderReport decodeRender(int32_t carrierHz, const std::vector<int32_t>& pattern,
                          const NodeSignal& node) {
    RenderReport report;
    report.requestedCarrierHz = carrierHz;
    report.elements = pattern.size();
    report.bytes = node.bytes;
    report.streamBits = node.streamBits;

    // Requested time axis in us; element j spans [startUs[j], startUs[j + 1]).
    const size_t count = pattern.size();
    std::vector<int64_t> startUs(count + 1, 0);
    for (size_t j = 0; j < count; ++j) startUs[j + 1] = startUs[j] + pattern[j];
    report.requestedTotalUs = startUs[count];

    const MarkAssignment assigned = assignRuns(node, startUs, &report);
    report.carrier = measureCarrier(assigned, node.nominalPeriodBits);

    RowBuilder rows(pattern, startUs, static_cast<int64_t>(report.streamBits), &report);
    for (size_t j = 0; j < count; ++j) {
        if (j % 2 != 0) {
            rows.space(j);
        } else if (assigned.marks[j / 2].runs == 0) {
            rows.vanished(j);
        } else {
            rows.rendered(j, assigned.marks[j / 2]);
        }
    }
    rows.finish();
    report.largestRow = largestRow(report.rows);
    return report;
}

}  // namespace zk::zkir
