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

// The bytes the transmitter node received, read once: the runs of lit bits, the carrier period
// a receiver measures from them (without knowing what was asked for) and the lit envelopes its
// demodulator puts out. Everything zkir says about the node's bytes starts from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zk::zkir {

// The node's bit time, 0.5 us, as bits per us. Every conversion between the node's bits and us
// or Hz goes through the functions below.
constexpr int64_t kBitsPerUs = 2;

constexpr double usOfBits(double bits) {
    return bits / kBitsPerUs;
}
constexpr int64_t bitsOfUs(int64_t us) {
    return us * kBitsPerUs;
}
// The carrier whose period lasts periodBits, in Hz; 0 for no period.
constexpr double renderedHz(uint32_t periodBits) {
    return periodBits == 0 ? 0.0 : 1000000.0 * kBitsPerUs / periodBits;
}
// The same in whole Hz, rounded down: a carrier the HAL renders with periodBits again.
constexpr uint32_t wholeHzOf(uint32_t periodBits) {
    return periodBits == 0 ? 0 : static_cast<uint32_t>(1000000 * kBitsPerUs) / periodBits;
}
// The whole bits of one period of carrierHz, rounded down, as the HAL renders it; 0 for none.
constexpr uint32_t periodBitsOf(int32_t carrierHz) {
    return carrierHz > 0
                   ? static_cast<uint32_t>(1000000 * kBitsPerUs) / static_cast<uint32_t>(carrierHz)
                   : 0;
}

using BitSpan = std::pair<int64_t, int64_t>;  // [first bit, end bit)

struct NodeSignal {
    size_t bytes = 0;
    uint64_t streamBits = 0;
    std::vector<BitSpan> runs;  // every run of lit bits, in order
    // The most common distance from the start of one lit run to the start of the next; 0 when
    // there are fewer than two runs.
    uint32_t measuredPeriodBits = 0;
    // The period of the requested carrier, for when nothing could be measured.
    uint32_t nominalPeriodBits = 0;
    // The lit envelopes: lit runs belong to one when the dark between them is shorter than the
    // measured period; from the first lit bit of the first to the end of the last.
    std::vector<BitSpan> bursts;

    bool periodMeasured() const { return measuredPeriodBits != 0; }
    uint32_t periodBits() const {
        return periodMeasured() ? measuredPeriodBits : nominalPeriodBits;
    }
    double streamUs() const { return usOfBits(static_cast<double>(streamBits)); }
    // Whether a run reaches the end of the bitstream, which may have cut it short.
    bool atEnd(const BitSpan& run) const { return run.second == static_cast<int64_t>(streamBits); }

    // What a decoder gets: lit, dark, lit, ... in us, ending with the last envelope; the dark
    // after it never ends, as the emitter stays dark once the bitstream is over.
    std::vector<double> durations() const;
    // What a writer gets: the same, then the dark after the last envelope up to the end of the
    // bitstream; with nothing lit, an empty mark and the whole bitstream dark.
    std::vector<double> durationsToEnd() const;
    double darkToEndUs() const;
    // Where element i of durations() starts, in bits (i == size(): the end of the last envelope).
    int64_t startBits(size_t element) const;
};

// requestedCarrierHz gives the nominal period.
NodeSignal readNode(const uint8_t* bytes, size_t length, int32_t requestedCarrierHz);

}  // namespace zk::zkir
