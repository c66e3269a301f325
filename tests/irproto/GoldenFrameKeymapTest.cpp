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

// What the encoder sends for rca and for the decoders a keymap loads, pinned to durations worked
// out by hand from their timings and a keymap's parameters: for each, one frame, its first
// repeat and the dark after it, every value written out. Where the timing leaves a choice open
// (rca's trailer and dark, the keymap decoders' frame period and dark), the row says which one
// irproto's README records.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

using Settings = std::vector<std::pair<const char*, int64_t>>;

struct Golden {
    const char* code;
    Protocol protocol;
    Settings params;  // a keymap's; none for rca
    uint64_t scancode;
    std::optional<unsigned> toggle;
    std::vector<int32_t> frame;   // up to its last mark
    int32_t gap;                  // the dark from there to the first repeat
    std::vector<int32_t> repeat;  // the first repeat, up to its last mark; empty: the frame again
    int32_t trailing;             // the dark after the last mark
};

std::shared_ptr<const DecoderParams> paramsOf(const Golden& g) {
    if (!takesParameters(g.protocol)) return nullptr;
    DecoderParams k(g.protocol);
    for (const auto& [name, value] : g.params) EXPECT_TRUE(k.set(name, value)) << name;
    return std::make_shared<const DecoderParams>(k);
}

// clang-format off
const Golden kGolden[] = {
        // rca:0xf34: address F, command 34, then ~F = 0 and ~34 = CB, each least significant bit
        // first: 1111 00101100 0000 11010011. u = 500: leader 8u + 8u = 4000 + 4000, bit pulse
        // 500, space 2u = 1000 ("0") or 4u = 2000 ("1"), stop pulse 500. Twelve ones, twelve
        // zeros: 8000 + 25 * 500 + 12 * 2000 + 12 * 1000 = 56500, so the frame again after
        // 64500 - 56500 = 8000 (16u, the 8 ms a Flipper leaves), and 16u = 8000 trail it.
        {"rca:0xf34",
         Protocol::Rca, {}, 0xF34, {},
         {
             4000, 4000,  // leader
             500, 2000, 500, 2000, 500, 2000, 500, 2000,  // F: 1 1 1 1
             500, 1000, 500, 1000, 500, 2000, 500, 1000,  // 34: 0 0 1 0
             500, 2000, 500, 2000, 500, 1000, 500, 1000,  //     1 1 0 0
             500, 1000, 500, 1000, 500, 1000, 500, 1000,  // ~F = 0: 0 0 0 0
             500, 2000, 500, 2000, 500, 1000, 500, 2000,  // ~34 = CB: 1 1 0 1
             500, 1000, 500, 1000, 500, 2000, 500, 2000,  //           0 0 1 1
             500,  // stop pulse
         },
         8000,
         {},
         8000},
        // pulse_distance, the Samsung AK59-00125A keymap's KEY_POWER2 0xe0e040bf: 32 bits, the
        // first sent bit 31 (no reverse): E0 E0 40 BF = 1110 0000 1110 0000 0100 0000 1011 1111.
        // 4500 + 4500 leader, a 600 pulse and 1600 ("1") or 500 ("0") a bit, 600 trailer:
        // 9000 + 33 * 600 + 14 * 1600 + 18 * 500 = 60200. The frame again 108 ms after it began,
        // 108000 - 60200 = 47800; 10 ms of dark end the pattern.
        {"pulse_distance:0xe0e040bf",
         Protocol::PulseDistance,
         {{"header_pulse", 4500}, {"header_space", 4500}, {"bit_pulse", 600},
          {"bit_0_space", 500}, {"bit_1_space", 1600}, {"bits", 32}, {"margin", 300},
          {"trailer_pulse", 600}},
         0xE0E040BF, {},
         {
             4500, 4500,  // leader
             600, 1600, 600, 1600, 600, 1600, 600, 500,  // E: 1 1 1 0
             600, 500, 600, 500, 600, 500, 600, 500,  // 0: 0 0 0 0
             600, 1600, 600, 1600, 600, 1600, 600, 500,  // E: 1 1 1 0
             600, 500, 600, 500, 600, 500, 600, 500,  // 0: 0 0 0 0
             600, 500, 600, 1600, 600, 500, 600, 500,  // 4: 0 1 0 0
             600, 500, 600, 500, 600, 500, 600, 500,  // 0: 0 0 0 0
             600, 1600, 600, 500, 600, 1600, 600, 1600,  // B: 1 0 1 1
             600, 1600, 600, 1600, 600, 1600, 600, 1600,  // F: 1 1 1 1
             600,  // trailer pulse
         },
         47800,
         {},
         10000},
        // pulse_distance, the Dish Network keymap's KEY_POWER 0x0800: 16 bits highest first,
        // 0000 1000 0000 0000, after a 525 + 6045 header; a 440 pulse and 1645 ("1", the shorter)
        // or 2780 ("0") a bit, a 450 trailer: 6570 + 16 * 440 + 1645 + 15 * 2780 + 450 = 57405,
        // the frame again after 108000 - 57405 = 50595.
        {"pulse_distance:0x0800",
         Protocol::PulseDistance,
         {{"trailer_pulse", 450}, {"header_optional", 1}, {"header_pulse", 525},
          {"header_space", 6045}, {"bits", 16}, {"bit_pulse", 440}, {"bit_1_space", 1645},
          {"bit_0_space", 2780}},
         0x0800, {},
         {
             525, 6045,  // header
             440, 2780, 440, 2780, 440, 2780, 440, 2780,  // 0: 0 0 0 0
             440, 1645, 440, 2780, 440, 2780, 440, 2780,  // 8: 1 0 0 0
             440, 2780, 440, 2780, 440, 2780, 440, 2780,  // 0: 0 0 0 0
             440, 2780, 440, 2780, 440, 2780, 440, 2780,  // 0: 0 0 0 0
             450,  // trailer pulse
         },
         50595,
         {},
         10000},
        // pulse_distance with reverse = 1 and a repeat code, NEC's frame: the first bit sent is
        // bit 0 of 0xf708fb04, so the bytes go out 04 FB 08 F7, each least significant bit first.
        // 9000 + 4500 header, 560 pulses, 560 / 1690 spaces, 560 trailer: sixteen ones, 13500 +
        // 33 * 560 + 16 * 560 + 16 * 1690 = 67980; the repeat code (repeat_pulse 9000,
        // repeat_space 2250, the trailer pulse) 108000 - 67980 = 40020 later.
        {"pulse_distance:0xf708fb04",
         Protocol::PulseDistance,
         {{"header_pulse", 9000}, {"header_space", 4500}, {"repeat_pulse", 9000},
          {"repeat_space", 2250}, {"bit_pulse", 560}, {"bit_0_space", 560},
          {"bit_1_space", 1690}, {"trailer_pulse", 560}, {"bits", 32}, {"reverse", 1}},
         0xF708FB04, {},
         {
             9000, 4500,  // header
             560, 560, 560, 560, 560, 1690, 560, 560,  // 04: 0 0 1 0
             560, 560, 560, 560, 560, 560, 560, 560,  //     0 0 0 0
             560, 1690, 560, 1690, 560, 560, 560, 1690,  // FB: 1 1 0 1
             560, 1690, 560, 1690, 560, 1690, 560, 1690,  //     1 1 1 1
             560, 560, 560, 560, 560, 560, 560, 1690,  // 08: 0 0 0 1
             560, 560, 560, 560, 560, 560, 560, 560,  //     0 0 0 0
             560, 1690, 560, 1690, 560, 1690, 560, 560,  // F7: 1 1 1 0
             560, 1690, 560, 1690, 560, 1690, 560, 1690,  //     1 1 1 1
             560,  // trailer pulse
         },
         40020,
         {9000, 2250, 560},
         10000},
        // pulse_distance with its defaults, 0xa: 4 bits highest first, 1010, after a 2125 + 1875
        // header; 625 pulses, 1625 / 375 spaces, 625 trailer: 4000 + 5 * 625 + 2 * 1625 +
        // 2 * 375 = 11125, the frame again after 108000 - 11125 = 96875.
        {"pulse_distance:0xa",
         Protocol::PulseDistance, {}, 0xA, {},
         {2125, 1875, 625, 1625, 625, 375, 625, 1625, 625, 375, 625},
         96875,
         {},
         10000},
        // pulse_length as Sony's 12 bits, the first sent lowest (reverse = 1): 0x095 is command
        // 0x15, device 1, 1010100 10000. 2400 + 600 header, a 1200 ("1") or 600 ("0") pulse a
        // bit, 600 between them, none after the last: 3000 + 4 * 1200 + 8 * 600 + 11 * 600 =
        // 19200, again after 108000 - 19200 = 88800.
        {"pulse_length:0x095",
         Protocol::PulseLength,
         {{"header_pulse", 2400}, {"header_space", 600}, {"bit_space", 600},
          {"bit_0_pulse", 600}, {"bit_1_pulse", 1200}, {"bits", 12}, {"reverse", 1}},
         0x095, {},
         {
             2400, 600,  // header
             1200, 600, 600, 600, 1200, 600, 600, 600,  // 1 0 1 0
             1200, 600, 600, 600, 600, 600, 1200, 600,  // 1 0 0 1
             600, 600, 600, 600, 600, 600, 600,  // 0 0 0 0
         },
         88800,
         {},
         10000},
        // pulse_length with its default bit timings and a repeat code: 0xa5, 8 bits highest first,
        // 1010 0101, 1625 ("1") or 375 ("0") pulses, 625 between, after 2125 + 1875: 4000 +
        // 4 * 1625 + 4 * 375 + 7 * 625 = 16375; the repeat code (2125 pulse, 900 space, the 500
        // trailer pulse) 108000 - 16375 = 91625 later.
        {"pulse_length:0xa5",
         Protocol::PulseLength,
         {{"repeat_pulse", 2125}, {"repeat_space", 900}, {"trailer_pulse", 500}, {"bits", 8}},
         0xA5, {},
         {
             2125, 1875,  // header
             1625, 625, 375, 625, 1625, 625, 375, 625,  // 1 0 1 0
             375, 625, 1625, 625, 375, 625, 1625,  // 0 1 0 1
         },
         91625,
         {2125, 900, 500},
         10000},
        // manchester with its defaults (14 bits, 888 us halves) as RC5's frame, toggle_bit 11,
        // scancode_mask 0x2000: 0x1010 with toggle 1 and S1 is 11 1000 0001 0000 (0x3810), system
        // 0, command 16. A 1 is a space then a pulse, a 0 a pulse then a space, the first bit's
        // space not sent; equal neighbours merged:
        // P S P S PP S P S P S P S P S P SS PP S P S P S P [S], the last 0's space in the dark.
        // 28 halves less S1's space, 27 * 888 = 23976 with that space: again 108000 - 23976 =
        // 84024 after it, 888 + 84024 = 84912 after the last pulse; 888 + 10000 = 10888 end the
        // pattern.
        {"manchester:0x1010, toggle 1",
         Protocol::Manchester, {{"toggle_bit", 11}, {"scancode_mask", 0x2000}}, 0x1010, 1u,
         {
             888, 888, 888, 888, 1776, 888, 888, 888, 888, 888, 888, 888,
             888, 888, 888, 1776, 1776, 888, 888, 888, 888, 888, 888,
         },
         84912,
         {},
         10888},
        // manchester with a 2000 + 1000 header and halves of its own, 8 bits: 0xb2 = 1011 0010.
        // After the header's space the first 1 sends only its 600 pulse, which runs on into the
        // 0's 500 pulse (1100); the 0's 700 space into the next 1's 400 space (1100); that 1's
        // 600 pulse, the next 1's 400 space and 600 pulse, run on into the 0's 500 (1100); its
        // 700 space; the next 0's 500 pulse and 700 space, run on into the 1's 400 (1100); its
        // 600 pulse into the last 0's 500 (1100), whose 700 space runs into the dark. 10700 to
        // the last pulse, 11400 with that space: again after 700 + 108000 - 11400 = 97300; 700 +
        // 10000 = 10700 end the pattern.
        {"manchester:0xb2",
         Protocol::Manchester,
         {{"margin", 100}, {"header_pulse", 2000}, {"header_space", 1000}, {"zero_pulse", 500},
          {"zero_space", 700}, {"one_pulse", 600}, {"one_space", 400}, {"bits", 8}},
         0xB2, {},
         {2000, 1000, 1100, 1100, 600, 400, 1100, 700, 500, 1100, 1100},
         97300,
         {},
         10700},
        // manchester with a header pulse and no header space, 4 bits: 0xa = 1010. The first 1's
        // 888 space follows the 3000 pulse; then P P, S S, P P merged (1776 each) and the last
        // 0's space in the dark: 3000 + 888 + 3 * 1776 + 888 = 10104, again after 888 + 108000 -
        // 10104 = 98784; 888 + 10000 = 10888 end it.
        {"manchester:0xa",
         Protocol::Manchester, {{"header_pulse", 3000}, {"bits", 4}}, 0xA, {},
         {3000, 888, 1776, 1776, 1776},
         98784,
         {},
         10888},
        // samsung36, the Samsung AK59-00125A keymap's KEY_POWER 0x400e00ff: 36 bits highest
        // first, 0000 0100 0000 0000, then a 500 pulse and a 4450 space in place of a bit, then
        // 1110 0000 0000 1111 1111. 4500 + 4500 leader, 500 pulses, 1600 ("1") or 500 ("0")
        // spaces, 500 trailer: 9000 + 16 * 500 + 1600 + 15 * 500 + 500 + 4450 + 20 * 500 +
        // 11 * 1600 + 9 * 500 + 500 = 63650, again after 108000 - 63650 = 44350.
        {"samsung36:0x0400e00ff",
         Protocol::Samsung36, {}, 0x400E00FF, {},
         {
             4500, 4500,  // leader
             500, 500, 500, 500, 500, 500, 500, 500,  // 0: 0 0 0 0
             500, 500, 500, 1600, 500, 500, 500, 500,  // 4: 0 1 0 0
             500, 500, 500, 500, 500, 500, 500, 500,  // 0: 0 0 0 0
             500, 500, 500, 500, 500, 500, 500, 500,  // 0: 0 0 0 0
             500, 4450,  // separator
             500, 1600, 500, 1600, 500, 1600, 500, 500,  // E: 1 1 1 0
             500, 500, 500, 500, 500, 500, 500, 500,  // 0: 0 0 0 0
             500, 500, 500, 500, 500, 500, 500, 500,  // 0: 0 0 0 0
             500, 1600, 500, 1600, 500, 1600, 500, 1600,  // F: 1 1 1 1
             500, 1600, 500, 1600, 500, 1600, 500, 1600,  // F: 1 1 1 1
             500,  // trailer pulse
         },
         44350,
         {},
         10000},
};
// clang-format on

// The key press a row stands for: the frame, one repeat, the trailing dark.
std::vector<int32_t> pressOf(const Golden& g) {
    const std::vector<int32_t>& repeat = g.repeat.empty() ? g.frame : g.repeat;
    std::vector<int32_t> d = g.frame;
    d.push_back(g.gap);
    d.insert(d.end(), repeat.begin(), repeat.end());
    d.push_back(g.trailing);
    return d;
}

TEST(KeymapGoldenFrameTest, EveryOneHasOne) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        if (!takesParameters(p->protocol) && p->protocol != Protocol::Rca) continue;
        bool found = false;
        for (const Golden& g : kGolden) found = found || g.protocol == p->protocol;
        EXPECT_TRUE(found) << p->name;
    }
}

TEST(KeymapGoldenFrameTest, TheEncoderSendsExactlyThese) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const Code code{g.protocol, g.scancode, paramsOf(g)};
        EXPECT_EQ(formatCode(code) + (g.toggle ? ", toggle " + std::to_string(*g.toggle) : ""),
                  g.code);
        const auto sent = encode(code, g.toggle, 1);
        ASSERT_TRUE(sent) << sent.error;
        const std::vector<int32_t> expected = pressOf(g);
        size_t i = 0;
        while (i < sent->size() && i < expected.size() && (*sent)[i] == expected[i]) ++i;
        EXPECT_EQ(i, expected.size())
                << "first difference at #" << i << ": sent "
                << (i < sent->size() ? std::to_string((*sent)[i]) : "nothing") << ", expected "
                << (i < expected.size() ? std::to_string(expected[i]) : "nothing");
        EXPECT_EQ(sent->size(), expected.size());
    }
}

// The same durations, as a receiver that enables the protocol (a keymap's decoder with its
// parameters) reads them.
TEST(KeymapGoldenFrameTest, AReceiverReadsThemAsSent) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const std::vector<int32_t> press = pressOf(g);
        const std::vector<double> durations(press.begin(), press.end());
        const AsSent r = decodeAsSent(durations, {g.protocol, g.scancode, paramsOf(g)},
                                      g.toggle.value_or(0));
        ASSERT_TRUE(r.asSent) << (r.decoding.failure ? r.decoding.failure->reason : "");
        EXPECT_EQ(r.decoding.keys[0].matches[0].repeats, 1u);
    }
}

}  // namespace
}  // namespace zk::irproto
