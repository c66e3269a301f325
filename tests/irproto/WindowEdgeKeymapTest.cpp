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

// The acceptance windows of rca and of the decoders a keymap loads, at their bounds: an encoded
// frame with one element moved to just inside a bound, then to just outside it, fed to the
// decoder with the keymap's parameters. Just inside is read as sent; just outside is refused,
// naming that element and the window it missed, or read as the receiver still reads it (a
// pulse_distance frame with header_optional, read from its first bit). The windows are written
// from the timings and parameters; every bound here is excluded (|d - nominal| < margin).
// Durations move in half microseconds, the node's bit time.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

using Settings = std::vector<std::pair<const char*, int64_t>>;

std::shared_ptr<const DecoderParams> paramsOf(Protocol protocol, const Settings& settings) {
    if (!takesParameters(protocol)) return nullptr;
    DecoderParams k(protocol);
    for (const auto& [name, value] : settings) EXPECT_TRUE(k.set(name, value)) << name;
    return std::make_shared<const DecoderParams>(k);
}

// A key as the rows write it: its first match.
struct KeySummary {
    std::string code;
    unsigned toggle;
    Part part;
};

bool operator==(const KeySummary& a, const KeySummary& b) {
    return a.code == b.code && a.toggle == b.toggle && a.part == b.part;
}

std::ostream& operator<<(std::ostream& os, const KeySummary& k) {
    return os << k.code << " toggle " << k.toggle << " part " << static_cast<int>(k.part);
}

std::vector<KeySummary> summary(const Decoding& d) {
    std::vector<KeySummary> out;
    for (const Key& k : d.keys) {
        const Match& m = k.matches[0];
        out.push_back({formatCode(codeOf(m)), m.toggle, m.part});
    }
    return out;
}

// A frame as sent, the decoder a receiver loads for it and what it reads.
struct Sent {
    std::vector<double> durations;
    Protocol keymap;
    std::shared_ptr<const DecoderParams> params;
    std::vector<KeySummary> keys;
};

Sent sent(Protocol protocol, const Settings& settings, uint64_t scancode,
          std::optional<unsigned> toggle = {}) {
    Sent s;
    s.keymap = protocol;
    s.params = paramsOf(protocol, settings);
    const auto r = encode({protocol, scancode, s.params}, toggle);
    EXPECT_TRUE(r) << r.error;
    if (r) s.durations.assign(r->begin(), r->end());
    s.keys = {{formatCode({protocol, scancode, s.params}), toggle.value_or(0), Part::Whole}};
    return s;
}

// s with its last dark made `dark` and a stray pulse after it, so that a trailer is measured.
Sent tailed(Sent s, double dark, double pulse) {
    s.durations.back() = dark;
    s.durations.push_back(pulse);
    return s;
}

std::vector<double> with(std::vector<double> d, size_t index, double value) {
    d.at(index) = value;
    return d;
}

enum class Side { Lower, Upper };

constexpr size_t kHere = std::numeric_limits<size_t>::max();

struct Edge {
    const char* window;  // the element, its window, the bound
    const Sent* frame;
    size_t index;    // the element moved
    double nominal;  // what it is as sent
    double bound;    // of the window, in the element's own terms (excluded)
    Side side;
    // Just outside, refused: the element whose check failed (kHere: the one moved), its role and
    // the window it is shown against. role nullptr: read as `keys` instead.
    const char* role;
    const char* shown;
    std::vector<KeySummary> keys = {};
    size_t at = kHere;
};

double inside(const Edge& e) {
    return e.side == Side::Lower ? e.bound + 0.5 : e.bound - 0.5;
}

std::string name(const Edge& e, double value) {
    char text[48];
    std::snprintf(text, sizeof text, " at %.1f", value);
    return std::string(e.window) + (e.side == Side::Lower ? ", lower bound" : ", upper bound") +
           text;
}

Decoding decodeAs(const Sent& s, size_t index, double value) {
    return decode(with(s.durations, index, value), ProtocolSet::keymap(s.keymap), {s.params});
}

TEST(KeymapWindowEdgeTest, JustInsideReadsAsSentJustOutsideDoesNot) {
    // rca:0xf34, fields F 34 0 CB: #0 leader pulse, #1 leader space, bit i's pulse #2 + 2i and
    // space #3 + 2i (bit 0, address bit 0, a "1"; bit 4, command bit 0, a "0"), #50 the stop
    // pulse; with a stray pulse after, #51 its trailer.
    const Sent rca = sent(Protocol::Rca, {}, 0xF34);
    const Sent rcaTail = tailed(rca, 8000, 500);
    // The Samsung AK59-00125A keymap's pulse_distance, margin 300, KEY_POWER2 0xe0e040bf: bit
    // 0 a "1" (#3), bit 3 a "0" (#9), #66 the trailer pulse.
    const Settings samsungAk59 = {{"header_pulse", 4500}, {"header_space", 4500},
                                  {"bit_pulse", 600},     {"bit_0_space", 500},
                                  {"bit_1_space", 1600},  {"bits", 32},
                                  {"margin", 300},        {"trailer_pulse", 600}};
    const Sent samsung = sent(Protocol::PulseDistance, samsungAk59, 0xE0E040BF);
    // The Dish Network keymap's, margin 200, header_optional, KEY_POWER 0x0800: its header
    // #0 and #1; a frame that loses it is read from its first bit.
    const Settings dishNetwork = {{"trailer_pulse", 450}, {"header_optional", 1},
                                  {"header_pulse", 525},  {"header_space", 6045},
                                  {"bits", 16},           {"bit_pulse", 440},
                                  {"bit_1_space", 1645},  {"bit_0_space", 2780}};
    const Sent dish = sent(Protocol::PulseDistance, dishNetwork, 0x0800);
    // A repeat code alone, as a NEC-like keymap gives it.
    const Settings necLike = {{"header_pulse", 9000}, {"header_space", 4500},
                              {"repeat_pulse", 9000}, {"repeat_space", 2250},
                              {"bit_pulse", 560},     {"bit_0_space", 560},
                              {"bit_1_space", 1690},  {"trailer_pulse", 560},
                              {"bits", 32},           {"reverse", 1}};
    const Sent necRepeat = {{9000, 2250, 560},
                            Protocol::PulseDistance,
                            paramsOf(Protocol::PulseDistance, necLike),
                            {{"pulse_distance:0x00000000", 0, Part::RepeatOnly}}};
    // pulse_length as Sony's 12 bits, margin 200, 0x095: #2 bit 0's pulse (a "1"), #3 its
    // space, #4 bit 1's pulse (a "0").
    const Settings sonyLike = {{"header_pulse", 2400}, {"header_space", 600}, {"bit_space", 600},
                               {"bit_0_pulse", 600},   {"bit_1_pulse", 1200}, {"bits", 12},
                               {"reverse", 1}};
    const Sent sony = sent(Protocol::PulseLength, sonyLike, 0x095);
    // manchester as RC5, margin 200, 888 halves, 0x1010 toggle 1 (bits 11 1000 0001 0000):
    // #16 bit 9's second half and bit 10's first, one pulse; #17 bit 10's second half alone;
    // #22 the last bit's first half. Nearer the frame's start, a decoder that starts over on a
    // later pulse reads further than the frame that broke.
    const Sent rc5 =
            sent(Protocol::Manchester, {{"toggle_bit", 11}, {"scancode_mask", 0x2000}}, 0x1010, 1u);
    // manchester with a header, margin 100: #0 its pulse, #1 its space.
    const Sent header = sent(Protocol::Manchester,
                             {{"margin", 100},
                              {"header_pulse", 2000},
                              {"header_space", 1000},
                              {"zero_pulse", 500},
                              {"zero_space", 700},
                              {"one_pulse", 600},
                              {"one_space", 400},
                              {"bits", 8}},
                             0xB2);
    // samsung36, margin 300, 0x400e00ff: bit 0 a "0" (#3), bit 5 a "1" (#13), #34 and #35 the
    // separator, #76 the trailer pulse.
    const Sent samsung36 = sent(Protocol::Samsung36, {}, 0x400E00FF);
    const Side lower = Side::Lower, upper = Side::Upper;

    const Edge edges[] = {
            // ---- rca: u = 500, every window u/2 = 250 wide, the trailer at least 10u
            {"rca leader pulse 8u +/- u/2", &rca, 0, 4000, 3750, lower, "leader pulse",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader pulse 8u +/- u/2", &rca, 0, 4000, 4250, upper, "leader pulse",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader space 8u +/- u/2", &rca, 1, 4000, 3750, lower, "leader space",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader space 8u +/- u/2", &rca, 1, 4000, 4250, upper, "leader space",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca bit pulse u +/- u/2", &rca, 2, 500, 250, lower, "bit 0 pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca bit pulse u +/- u/2", &rca, 2, 500, 750, upper, "bit 0 pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca \"1\" space 4u +/- u/2", &rca, 3, 2000, 1750, lower, "bit 0 space",
             "2000 +/- 250 (1750 .. 2250)"},
            {"rca \"1\" space 4u +/- u/2", &rca, 3, 2000, 2250, upper, "bit 0 space",
             "2000 +/- 250 (1750 .. 2250)"},
            {"rca \"0\" space 2u +/- u/2", &rca, 11, 1000, 750, lower, "bit 4 space",
             "1000 +/- 250 (750 .. 1250)"},
            {"rca \"0\" space 2u +/- u/2", &rca, 11, 1000, 1250, upper, "bit 4 space",
             "1000 +/- 250 (750 .. 1250)"},
            {"rca stop pulse u +/- u/2", &rca, 50, 500, 750, upper, "stop pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca trailer at least 10u - u/2", &rcaTail, 51, 8000, 4750, lower, "trailer",
             "at least 5000 (> 4750)"},
            // ---- pulse_distance, the Samsung keymap's margin 300
            {"pulse_distance header_pulse 4500 +/- 300", &samsung, 0, 4500, 4200, lower,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_pulse 4500 +/- 300", &samsung, 0, 4500, 4800, upper,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_space 4500 +/- 300", &samsung, 1, 4500, 4200, lower,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_space 4500 +/- 300", &samsung, 1, 4500, 4800, upper,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance bit_pulse 600 +/- 300", &samsung, 2, 600, 300, lower, "bit 0 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"pulse_distance bit_pulse 600 +/- 300", &samsung, 2, 600, 900, upper, "bit 0 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"pulse_distance bit_1_space 1600 +/- 300", &samsung, 3, 1600, 1300, lower,
             "bit 0 space", "1600 +/- 300 (1300 .. 1900)"},
            {"pulse_distance bit_1_space 1600 +/- 300", &samsung, 3, 1600, 1900, upper,
             "bit 0 space", "1600 +/- 300 (1300 .. 1900)"},
            {"pulse_distance bit_0_space 500 +/- 300", &samsung, 9, 500, 200, lower, "bit 3 space",
             "500 +/- 300 (200 .. 800)"},
            {"pulse_distance bit_0_space 500 +/- 300", &samsung, 9, 500, 800, upper, "bit 3 space",
             "500 +/- 300 (200 .. 800)"},
            {"pulse_distance trailer_pulse 600 +/- 300", &samsung, 66, 600, 300, lower,
             "trailer pulse", "600 +/- 300 (300 .. 900)"},
            {"pulse_distance trailer_pulse 600 +/- 300", &samsung, 66, 600, 900, upper,
             "trailer pulse", "600 +/- 300 (300 .. 900)"},
            // Dish: outside its header, the frame is read from its first bit (header_optional).
            {"pulse_distance header_pulse 525 +/- 200, header_optional", &dish, 0, 525, 325, lower,
             nullptr, nullptr, dish.keys},
            {"pulse_distance header_pulse 525 +/- 200, header_optional", &dish, 0, 525, 725, upper,
             nullptr, nullptr, dish.keys},
            {"pulse_distance header_space 6045 +/- 200, header_optional", &dish, 1, 6045, 5845,
             lower, nullptr, nullptr, dish.keys},
            {"pulse_distance header_space 6045 +/- 200, header_optional", &dish, 1, 6045, 6245,
             upper, nullptr, nullptr, dish.keys},
            // The repeat pulse fits the header too: the space tells them apart.
            {"pulse_distance repeat_space 2250 +/- 200", &necRepeat, 1, 2250, 2050, lower,
             "leader space", "2250 +/- 200 (2050 .. 2450)"},
            {"pulse_distance repeat_space 2250 +/- 200", &necRepeat, 1, 2250, 2450, upper,
             "leader space", "2250 +/- 200 (2050 .. 2450)"},
            {"pulse_distance trailer_pulse after a repeat code", &necRepeat, 2, 560, 760, upper,
             "trailer pulse", "560 +/- 200 (360 .. 760)"},
            // ---- pulse_length, Sony's timings, margin 200
            {"pulse_length header_pulse 2400 +/- 200", &sony, 0, 2400, 2200, lower, "leader pulse",
             "2400 +/- 200 (2200 .. 2600)"},
            {"pulse_length header_space 600 +/- 200", &sony, 1, 600, 800, upper, "leader space",
             "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_1_pulse 1200 +/- 200", &sony, 2, 1200, 1000, lower, "bit 0 pulse",
             "1200 +/- 200 (1000 .. 1400)"},
            {"pulse_length bit_1_pulse 1200 +/- 200", &sony, 2, 1200, 1400, upper, "bit 0 pulse",
             "1200 +/- 200 (1000 .. 1400)"},
            {"pulse_length bit_space 600 +/- 200", &sony, 3, 600, 400, lower, "bit 0 space",
             "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_space 600 +/- 200", &sony, 3, 600, 800, upper, "bit 0 space",
             "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_0_pulse 600 +/- 200", &sony, 4, 600, 400, lower, "bit 1 pulse",
             "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_0_pulse 600 +/- 200", &sony, 4, 600, 800, upper, "bit 1 pulse",
             "600 +/- 200 (400 .. 800)"},
            // ---- manchester, RC5's halves, margin 200: one half 888 +/- 200; two in one
            // element, 888 is taken off and the rest read as the next half
            {"manchester two halves, 1776 - 200", &rc5, 16, 1776, 1576, lower, "bit 10 first half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester two halves, 1776 + 200", &rc5, 16, 1776, 1976, upper, "bit 10 first half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester second half 888 +/- 200", &rc5, 17, 888, 688, lower, "bit 10 second half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester second half 888 +/- 200", &rc5, 17, 888, 1088, upper, "bit 10 second half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester first half 888 +/- 200", &rc5, 22, 888, 688, lower, "bit 13 first half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester first half 888 +/- 200", &rc5, 22, 888, 1088, upper, "bit 13 first half",
             "888 +/- 200 (688 .. 1088)"},
            {"manchester header_pulse 2000 +/- 100", &header, 0, 2000, 1900, lower, "leader pulse",
             "2000 +/- 100 (1900 .. 2100)"},
            {"manchester header_space 1000 +/- 100", &header, 1, 1000, 1100, upper, "leader space",
             "1000 +/- 100 (900 .. 1100)"},
            // ---- samsung36, margin 300
            {"samsung36 leader pulse 4500 +/- 300", &samsung36, 0, 4500, 4200, lower,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"samsung36 leader space 4500 +/- 300", &samsung36, 1, 4500, 4800, upper,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"samsung36 bit pulse 500 +/- 300", &samsung36, 2, 500, 800, upper, "bit 0 pulse",
             "500 +/- 300 (200 .. 800)"},
            {"samsung36 \"0\" space 500 +/- 300", &samsung36, 3, 500, 200, lower, "bit 0 space",
             "500 +/- 300 (200 .. 800)"},
            {"samsung36 \"1\" space 1600 +/- 300", &samsung36, 13, 1600, 1900, upper, "bit 5 space",
             "1600 +/- 300 (1300 .. 1900)"},
            {"samsung36 separator pulse 500 +/- 300", &samsung36, 34, 500, 200, lower,
             "separator pulse", "500 +/- 300 (200 .. 800)"},
            {"samsung36 separator space 4450 +/- 300", &samsung36, 35, 4450, 4150, lower,
             "separator space", "4450 +/- 300 (4150 .. 4750)"},
            {"samsung36 separator space 4450 +/- 300", &samsung36, 35, 4450, 4750, upper,
             "separator space", "4450 +/- 300 (4150 .. 4750)"},
            {"samsung36 trailer pulse 500 +/- 300", &samsung36, 76, 500, 800, upper,
             "trailer pulse", "500 +/- 300 (200 .. 800)"},
    };
    for (const Edge& e : edges) {
        if (e.index >= e.frame->durations.size() || e.frame->durations[e.index] != e.nominal) {
            ADD_FAILURE() << e.window << ": #" << e.index << " is not " << e.nominal << " as sent";
            continue;
        }
        {
            const double v = inside(e);
            SCOPED_TRACE(name(e, v));
            const Decoding d = decodeAs(*e.frame, e.index, v);
            EXPECT_EQ(summary(d), e.frame->keys) << (d.failure ? d.failure->reason : "");
        }
        SCOPED_TRACE(name(e, e.bound));
        const Decoding d = decodeAs(*e.frame, e.index, e.bound);
        if (e.role == nullptr) {
            EXPECT_EQ(summary(d), e.keys) << (d.failure ? d.failure->reason : "");
            continue;
        }
        EXPECT_EQ(summary(d), std::vector<KeySummary>{});
        ASSERT_TRUE(d.failure);
        EXPECT_EQ(d.failure->check.index, e.at == kHere ? e.index : e.at) << d.failure->reason;
        EXPECT_EQ(d.failure->check.role, e.role) << d.failure->reason;
        EXPECT_EQ(describe(d.failure->check.window), e.shown) << d.failure->reason;
        EXPECT_LE(d.failure->check.slack(), 0) << d.failure->reason;
    }
}

}  // namespace
}  // namespace zk::irproto
