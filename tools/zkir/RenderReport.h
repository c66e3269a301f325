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

// Sets the node's bitstream beside the pattern that was asked for: the carrier inside the marks,
// and each requested segment as it was rendered. Nothing here knows how the HAL encodes: the
// carrier is measured from the lit runs and every time is read off the bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "NodeSignal.h"

namespace zk::zkir {

// The carrier as the lit runs show it: a period from the start of one lit run to the start of
// the next within a mark, and the length of the lit runs.
struct CarrierMeasure {
    // false when no mark lasted two periods: periodBits is then the requested carrier's.
    bool measured = false;
    // false when not one bit was lit: litBits is then 0, and there is no duty cycle.
    bool anyLit = false;
    uint32_t periodBits = 0;  // the most common period
    uint32_t litBits = 0;     // the most common lit run
    uint32_t minPeriodBits = 0, maxPeriodBits = 0;
    uint32_t minLitBits = 0, maxLitBits = 0;
    bool regular() const { return minPeriodBits == maxPeriodBits && minLitBits == maxLitBits; }
    double dutyCycle() const { return periodBits == 0 ? 0.0 : double(litBits) / periodBits; }
};

enum class RowKind {
    Mark,      // a requested mark that lit the emitter
    Vanished,  // a requested mark with no lit run in its time span
    Dark,      // the dark time between two rendered marks: one space, or several joined by
               // vanished marks between them
};

enum class VanishReason {
    None,
    ShorterThanPeriod,  // requested less than one carrier period
    AfterEnd,           // starts at or after the end of the bitstream
    NoLitBits,          // long enough, yet nothing lit in its span
};

struct Row {
    RowKind kind = RowKind::Mark;
    // Requested elements this row stands for: one mark, or the first and last element of a dark
    // stretch (its spaces and the vanished marks between them).
    size_t first = 0;
    size_t last = 0;
    // A mark's duration; for a dark row, the time from the end of the mark before it to the start
    // of the next one: its spaces and the vanished marks between them.
    int64_t requestedUs = 0;
    int64_t requestedStartUs = 0;  // where the first element starts on the requested time axis
    int64_t renderedStartBits = 0;
    int64_t renderedEndBits = 0;
    // What a receiver sees: marks lit from their first lit bit to the end of their last lit run
    // (without the dark part of the last period); dark rows dark from the end of the lit part of
    // the mark before to the next mark.
    int64_t envelopeStartBits = 0;
    int64_t envelopeEndBits = 0;
    uint32_t periods = 0;  // marks: lit runs
    VanishReason vanishReason = VanishReason::None;
    bool merged = false;  // dark row of zero length between two marks: one burst on the air
    bool toEnd = false;   // dark row running to the end of the bitstream
    bool cut = false;     // mark whose requested span runs past the end of the bitstream

    double renderedUs() const {
        return usOfBits(static_cast<double>(renderedEndBits - renderedStartBits));
    }
    double envelopeUs() const {
        return usOfBits(static_cast<double>(envelopeEndBits - envelopeStartBits));
    }
    // A vanished mark has no length of its own: its time is in the dark row around it.
    bool hasDiff() const { return kind != RowKind::Vanished; }
    double diffUs() const {
        return hasDiff() ? renderedUs() - static_cast<double>(requestedUs) : 0.0;
    }
    bool joined() const { return kind == RowKind::Dark && last > first; }
};

struct RenderReport {
    int32_t requestedCarrierHz = 0;
    size_t elements = 0;
    int64_t requestedTotalUs = 0;
    size_t bytes = 0;
    uint64_t streamBits = 0;
    CarrierMeasure carrier;
    std::vector<Row> rows;  // in the order of their first element
    size_t marksRendered = 0;
    size_t marksVanished = 0;
    size_t merges = 0;
    uint64_t strayRuns = 0;  // lit runs in no requested mark's span
    int64_t firstStrayBit = -1;
    double tailUs = 0.0;      // dark after the last row when no space runs to the end
    int64_t largestRow = -1;  // row with the largest |difference|, -1 when there is none (vanished
                              // marks have none of their own)

    double streamUs() const { return usOfBits(static_cast<double>(streamBits)); }
};

// carrierHz and pattern are what was asked for; node what the node received. Each lit run goes
// to the requested mark whose span holds its first bit.
RenderReport decodeRender(int32_t carrierHz, const std::vector<int32_t>& pattern,
                          const NodeSignal& node);

}  // namespace zk::zkir
