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

// Shared by the irproto tests: frames as the encoder sends them, edited, and keys as read.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
