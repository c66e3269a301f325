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

// Shared by the irproto tests: frames as the encoder sends them, edited, and keys as read; the
// carriers they are sent at; keymaps' parameters.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "HalFacts.h"
#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"

namespace zk::irproto::testing {

inline std::vector<double> asDoubles(const std::vector<int32_t>& pattern) {
    return std::vector<double>(pattern.begin(), pattern.end());
}

inline std::vector<int32_t> encoded(Protocol p, uint64_t scancode,
                                    std::optional<unsigned> toggle = {}, unsigned repeats = 0) {
    const auto r = encode(p, scancode, toggle, repeats);
    EXPECT_TRUE(r) << r.error;
    return r ? *r : std::vector<int32_t>{};
}

inline std::vector<double> sent(Protocol p, uint64_t scancode, std::optional<unsigned> toggle = {},
                                unsigned repeats = 0) {
    return asDoubles(encoded(p, scancode, toggle, repeats));
}

inline std::vector<double> join(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> d;
    for (const auto& p : parts) d.insert(d.end(), p.begin(), p.end());
    return d;
}

// d with element `index` made `value`.
inline std::vector<double> with(std::vector<double> d, size_t index, double value) {
    d.at(index) = value;
    return d;
}

// The carriers a pattern is tried at: 0, as encoded; each carrier the HAL lists, rendered by the
// HAL's bitstream writer; -1, the carrier the test gives the code (for most, its protocol's own).
inline std::vector<int32_t> carriersToTry() {
    std::vector<int32_t> carriers = {0};
    carriers.insert(carriers.end(), zk::hal::kCarriersHz.begin(), zk::hal::kCarriersHz.end());
    carriers.push_back(-1);
    return carriers;
}

// A keymap decoder's parameters by the keymap's names; the rest are its defaults.
using Settings = std::vector<std::pair<const char*, int64_t>>;

inline std::shared_ptr<const DecoderParams> paramsOf(Protocol protocol, const Settings& settings) {
    DecoderParams k(protocol);
    for (const auto& [name, value] : settings) EXPECT_TRUE(k.set(name, value)) << name;
    return std::make_shared<const DecoderParams>(k);
}

// Keymaps' parameters, as the Debian keymaps and the tests' own give them. The Samsung
// AK59-00125A keymap's pulse_distance, margin 300:
inline const Settings kSamsungAk59 = {
        {"header_pulse", 4500}, {"header_space", 4500}, {"bit_pulse", 600}, {"bit_0_space", 500},
        {"bit_1_space", 1600},  {"bits", 32},           {"margin", 300},    {"trailer_pulse", 600}};
// The Dish Network keymap's, its header optional:
inline const Settings kDish = {{"trailer_pulse", 450}, {"header_optional", 1},
                               {"header_pulse", 525},  {"header_space", 6045},
                               {"bits", 16},           {"bit_pulse", 440},
                               {"bit_1_space", 1645},  {"bit_0_space", 2780}};
// NEC's frame and repeat code as pulse_distance sees them: 32 bits, the first sent lowest.
inline const Settings kNecLike = {{"header_pulse", 9000}, {"header_space", 4500},
                                  {"repeat_pulse", 9000}, {"repeat_space", 2250},
                                  {"bit_pulse", 560},     {"bit_0_space", 560},
                                  {"bit_1_space", 1690},  {"trailer_pulse", 560},
                                  {"bits", 32},           {"reverse", 1}};
// Sony's 12-bit frame as pulse_length sees it: the bit in the pulse, the first sent lowest.
inline const Settings kSonyLike = {
        {"header_pulse", 2400}, {"header_space", 600}, {"bit_space", 600}, {"bit_0_pulse", 600},
        {"bit_1_pulse", 1200},  {"bits", 12},          {"reverse", 1}};

// The key's match of protocol p; nullptr when it has none.
inline const Match* findMatch(const Key& key, Protocol p) {
    for (const Match& m : key.matches) {
        if (m.protocol == p) return &m;
    }
    return nullptr;
}

// A key as the tables write it: its first match.
struct KeySummary {
    std::string code;
    unsigned toggle;
    unsigned repeats;
    Part part;
};

inline bool operator==(const KeySummary& a, const KeySummary& b) {
    return a.code == b.code && a.toggle == b.toggle && a.repeats == b.repeats && a.part == b.part;
}

inline std::ostream& operator<<(std::ostream& os, const KeySummary& k) {
    return os << k.code << " toggle " << k.toggle << " repeats " << k.repeats << " part "
              << static_cast<int>(k.part);
}

inline std::vector<KeySummary> summary(const Decoding& d) {
    std::vector<KeySummary> out;
    for (const Key& k : d.keys) {
        const Match& m = k.matches[0];
        out.push_back({formatCode(codeOf(m)), m.toggle, m.repeats, m.part});
    }
    return out;
}

}  // namespace zk::irproto::testing
