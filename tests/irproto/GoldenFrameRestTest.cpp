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

// What the encoder sends for the rest of rc-core's protocols (xmp, rc-mm, imon, mcir2, xbox-dvd),
// pinned to durations worked out by hand from each protocol's timing: one frame, its first
// repeat and the dark after it, every value written out. Frame periods are rc-core's repeat
// periods for them (xmp 125 ms, rc-mm and imon 114 ms, mcir2 100 ms, xbox-dvd 64 ms), and the
// dark after the last frame the choices irproto's README records.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

struct Golden {
    const char* code;
    Protocol protocol;
    uint64_t scancode;
    std::optional<unsigned> toggle;
    std::vector<int32_t> frame;   // up to its last mark
    int32_t gap;                  // the dark from there to the first repeat
    std::vector<int32_t> repeat;  // the first repeat, up to its last mark; empty: the frame again
    int32_t repeatGap;            // the dark from the first repeat to a second; 0: none
    int32_t trailing;             // the dark after the last mark
};

// clang-format off
const Golden kGolden[] = {
        // xmp:0x1234abcd: address 0x12, sub-address 0x34, OBC 0xAB 0xCD. Nibbles as sent:
        // n0 n2 = 3 4 (sub-address), n3 = 15, n4 n5 = 4 4 (OEM 0x44), n6 n7 = 1 2 (address),
        // n1 = 15 since 3 + 4 + 15 + 4 + 4 + 1 + 2 = 33 = 1 (mod 16); n8 n11 = 3 4, n10 = 0 (a first
        // frame), n12-n15 = A B C D, n9 = 11 since 3 + 0 + 4 + 10 + 11 + 12 + 13 = 53 = 5 (mod 16).
        // Each nibble a 210 pulse and a 760 + 136 n space; a 210 pulse and 13800 of dark between
        // the halves, a 210 pulse closing the second. 18 * 210 + 16 * 760 + 136 * (48 + 64) +
        // 13800 = 44972, so the repeat starts after 125000 - 44972 = 80028. It has n10 = 8 and so
        // n9 = 3 (53 + 8 = 61 = 13), its nibbles summing to 112 again; 80000 after the last.
        {"xmp:0x1234abcd",
         Protocol::Xmp, 0x1234ABCD, {},
         {
             210, 1168, 210, 2800, 210, 1304, 210, 2800,  // n0-n3: 3 15 4 15
             210, 1304, 210, 1304, 210, 896, 210, 1032,  // n4-n7: 4 4 1 2
             210, 13800,  // stop pulse, gap
             210, 1168, 210, 2256, 210, 760, 210, 1304,  // n8-n11: 3 11 0 4
             210, 2120, 210, 2256, 210, 2392, 210, 2528,  // n12-n15: 10 11 12 13
             210,  // stop pulse
         },
         80028,
         {
             210, 1168, 210, 2800, 210, 1304, 210, 2800,
             210, 1304, 210, 1304, 210, 896, 210, 1032,
             210, 13800,
             210, 1168, 210, 1168, 210, 1848, 210, 1304,  // n8-n11: 3 3 8 4
             210, 2120, 210, 2256, 210, 2392, 210, 2528,
             210,
         },
         0, 80000},
        // rc-mm-12:0x123, 0001 0010 0011: symbols 0 1 0 2 0 3, each a 166 pulse and a 278 / 444 /
        // 611 / 778 space, after a 417 + 278 leader; a 166 stop pulse. 695 + 7 * 166 + 2667 = 4524:
        // the frame again after 114000 - 4524 = 109476, then 1556 (rc-core's encoder's).
        {"rc-mm-12:0x123",
         Protocol::RcMm12, 0x123, {},
         {
             417, 278,  // leader
             166, 278, 166, 444, 166, 278, 166, 611, 166, 278, 166, 778,  // 0 1 0 2 0 3
             166,  // stop pulse
         },
         109476,
         {},
         0, 1556},
        // rc-mm-24:0xabcdef, 10 10 10 11 11 00 11 01 11 10 11 11: symbols 2 2 2 3 3 0 3 1 3 2 3 3.
        // 695 + 13 * 166 + 4 * 611 + 6 * 778 + 278 + 444 = 10687, the frame again after 103313.
        {"rc-mm-24:0xabcdef",
         Protocol::RcMm24, 0xABCDEF, {},
         {
             417, 278,  // leader
             166, 611, 166, 611, 166, 611, 166, 778, 166, 778, 166, 278,  // A B C: 2 2 2 3 3 0
             166, 778, 166, 444, 166, 778, 166, 611, 166, 778, 166, 778,  // D E F: 3 1 3 2 3 3
             166,  // stop pulse
         },
         103313,
         {},
         0, 1556},
        // rc-mm-32:0x12345678, toggle 1: bits 19-18 are 0 1, so the toggle goes in bit 15: the
        // frame carries 0x1234D678, symbols 0 1 0 2 0 3 1 0 3 1 1 2 1 3 2 0. 695 + 17 * 166 +
        // 5 * 278 + 5 * 444 + 3 * 611 + 3 * 778 = 11294, the frame again (same toggle) after 102706.
        {"rc-mm-32:0x12345678, toggle 1",
         Protocol::RcMm32, 0x12345678, 1u,
         {
             417, 278,  // leader
             166, 278, 166, 444, 166, 278, 166, 611,  // 1 2: 0 1 0 2
             166, 278, 166, 778, 166, 444, 166, 278,  // 3 4: 0 3 1 0
             166, 778, 166, 444, 166, 444, 166, 611,  // D 6: 3 1 1 2
             166, 444, 166, 778, 166, 611, 166, 278,  // 7 8: 1 3 2 0
             166,  // stop pulse
         },
         102706,
         {},
         0, 1556},
        // imon:0x2a8195b7 (imon_pad's KEY_REWIND), bits 30-0 0101010 10000001 10010101 10110111.
        // A lit header unit of 416, then per bit a check unit (lit when the bit is one of 30, 25,
        // 24, 22-16, 14-9 and it and the bit before it are 0) and a value unit (lit for 0):
        // H | PP SS SP SS SP SS SP SS SP PP PP PP PP PP SS SS SP PP SS SP SS SP SS SS SP SS SS SP
        // SS SS SS, runs of 3 3 1 3 1 3 1 3 11 5 3 3 1 3 1 5 1 5 1 units, then 6 dark ones. 63 units
        // are 26208; the frame again after 6 * 416 + 114000 - 26208 = 90288, then 2496 + 24960.
        {"imon:0x2a8195b7",
         Protocol::Imon, 0x2A8195B7, {},
         {
             1248, 1248, 416, 1248, 416, 1248, 416, 1248,  // H, bits 30-22
             4576, 2080, 1248, 1248, 416, 1248, 416,  // bits 22-9
             2080, 416, 2080, 416,  // bits 8-3
         },
         90288,
         {},
         0, 27456},
        // imon:0x00000000: every bit 0, so every check unit of bits 30, 25, 24, 22-16 and 14-9 is
        // lit, the others dark: H | PP SP SP SP SP PP PP SP PP PP PP PP PP PP PP SP PP PP PP PP PP
        // PP SP SP SP SP SP SP SP SP SP, runs of 3 1 1 1 1 1 1 1 5 1 15 1 13 units, then 9 pairs.
        // It ends lit: the frame again after 114000 - 26208 = 87792, then 24960.
        {"imon:0x00000000",
         Protocol::Imon, 0x00000000, {},
         {
             1248, 416, 416, 416, 416, 416, 416, 416,  // H, bits 30-26
             2080, 416, 6240, 416, 5408,  // bits 26-9
             416, 416, 416, 416, 416, 416, 416, 416, 416,  // bits 8-0
             416, 416, 416, 416, 416, 416, 416, 416, 416,
         },
         87792,
         {},
         0, 24960},
        // mcir2-kbd:0x000402 (A with left shift): the 37 bits 00100, then 0x00000402; a 2664 leader,
        // Manchester halves of 333, 1 = pulse then space, equal neighbours merged:
        // P8 | SP SP PS SP SP | SP x 21 | PS | SP x 8 | PS | SP. 2664 + 37 * 666 = 27306: the frame
        // again after 100000 - 27306 = 72694, then 10 units, 3330.
        {"mcir2-kbd:0x000402",
         Protocol::Mcir2Kbd, 0x000402, {},
         {
             2664, 333, 333, 333, 666, 666, 333, 333, 333,  // leader, header 00100
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,  // body bits 31-22: 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,  // bits 21-12: 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,
             333, 666, 666, 333,  // bit 11 0, bit 10 1, bit 9 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333, 333, 333,  // bits 8-3: 0
             333, 666, 666, 333,  // bit 2 0, bit 1 1, bit 0 0
         },
         72694,
         {},
         0, 3330},
        // mcir2-mse:0x000020 (the left button): the 34 bits 00001, then 0x00000020:
        // P8 | SP SP SP SP PS | SP x 23 | PS | SP x 5. 2664 + 34 * 666 = 25308: the frame again
        // after 100000 - 25308 = 74692, then 3330.
        {"mcir2-mse:0x000020",
         Protocol::Mcir2Mse, 0x000020, {},
         {
             2664, 333, 333, 333, 333, 333, 333, 333, 666, 666, 333,  // leader, 00001, bit 28 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,  // bits 27-18: 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,  // bits 17-8: 0
             333, 333, 333, 333, 333, 333, 333, 333, 333, 333,
             333, 333,  // bit 7: 0
             333, 666, 666, 333,  // bit 6 0, bit 5 1, bit 4 0
             333, 333, 333, 333, 333, 333, 333, 333,  // bits 3-0: 0
         },
         74692,
         {},
         0, 3330},
        // xbox-dvd:0xa0b: the word ~0xA0B << 12 | 0xA0B = 0x5F4A0B, most significant bit first,
        // 0101 1111 0100 1010 0000 1011; a 4000 + 3900 leader, then per bit a 550 pulse and a 900
        // ("0") or 1900 ("1") space, a 550 stop pulse. Twelve ones: 7900 + 25 * 550 + 12 * 1900 +
        // 12 * 900 = 55250 for every code, the frame again after 64000 - 55250 = 8750, then 8750.
        {"xbox-dvd:0xa0b",
         Protocol::XboxDvd, 0xA0B, {},
         {
             4000, 3900,  // leader
             550, 900, 550, 1900, 550, 900, 550, 1900,  // 5: 0 1 0 1
             550, 1900, 550, 1900, 550, 1900, 550, 1900,  // F: 1 1 1 1
             550, 900, 550, 1900, 550, 900, 550, 900,  // 4: 0 1 0 0
             550, 1900, 550, 900, 550, 1900, 550, 900,  // A: 1 0 1 0
             550, 900, 550, 900, 550, 900, 550, 900,  // 0: 0 0 0 0
             550, 1900, 550, 900, 550, 1900, 550, 1900,  // B: 1 0 1 1
             550,  // stop pulse
         },
         8750,
         {},
         0, 8750},
};
// clang-format on

const Protocol kCovered[] = {Protocol::Xmp,      Protocol::RcMm12, Protocol::RcMm24,
                             Protocol::RcMm32,   Protocol::Imon,   Protocol::Mcir2Kbd,
                             Protocol::Mcir2Mse, Protocol::XboxDvd};

// The key press a row stands for: the frame, its repeats, the trailing dark.
std::vector<int32_t> pressOf(const Golden& g) {
    const std::vector<int32_t>& repeat = g.repeat.empty() ? g.frame : g.repeat;
    std::vector<int32_t> d = g.frame;
    d.push_back(g.gap);
    d.insert(d.end(), repeat.begin(), repeat.end());
    if (g.repeatGap != 0) {
        d.push_back(g.repeatGap);
        d.insert(d.end(), repeat.begin(), repeat.end());
    }
    d.push_back(g.trailing);
    return d;
}

unsigned repeatsOf(const Golden& g) {
    return g.repeatGap != 0 ? 2 : 1;
}

TEST(GoldenFrameRestTest, EveryProtocolHasOne) {
    for (Protocol p : kCovered) {
        bool found = false;
        for (const Golden& g : kGolden) found = found || g.protocol == p;
        EXPECT_TRUE(found) << info(p).name;
    }
}

TEST(GoldenFrameRestTest, TheEncoderSendsExactlyThese) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const auto sent = encode(g.protocol, g.scancode, g.toggle, repeatsOf(g));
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

// The same durations, as a receiver that enables the protocol's keymap group reads them.
TEST(GoldenFrameRestTest, AReceiverReadsThemAsSent) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const std::vector<int32_t> press = pressOf(g);
        const std::vector<double> durations(press.begin(), press.end());
        const AsSent r = decodeAsSent(durations, {g.protocol, g.scancode}, g.toggle.value_or(0));
        ASSERT_TRUE(r.asSent) << (r.decoding.failure ? r.decoding.failure->reason : "");
        EXPECT_EQ(r.decoding.keys[0].matches[0].repeats, repeatsOf(g));
    }
}

}  // namespace
}  // namespace zk::irproto
