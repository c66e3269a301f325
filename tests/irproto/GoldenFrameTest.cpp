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

// What the encoder sends, pinned to durations worked out by hand from each protocol's timing:
// for every protocol one frame, its first repeat and the dark after it, every value written out
// (for the decoders a keymap loads, with a keymap's parameters). Where the timing leaves a choice
// open (frame periods, samsung32's, kaseikyo's and rca's trailing space, the keymap decoders'
// period and dark), the row says which one irproto's README records.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "Decoded.h"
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
    int32_t repeatGap;            // JVC: the dark from the first repeat to a second; 0: none
    int32_t trailing;             // the dark after the last mark
    // A keymap decoder's parameters, by the keymap's names; the rest are its defaults.
    testing::Settings params = {};
};

// The code a row sends: its keymap's parameters with it, for a decoder that takes them.
Code codeOf(const Golden& g) {
    if (!takesParameters(g.protocol)) return {g.protocol, g.scancode};
    return {g.protocol, g.scancode, testing::paramsOf(g.protocol, g.params)};
}

// clang-format off
const Golden kGolden[] = {
        // nec:0x0408: bytes 04, ~04 = FB, 08, ~08 = F7, each least significant bit first. u = 563:
        // leader 16u + 8u = 9008 + 4504, bit pulse 563, space 563 ("0") or 3u = 1689 ("1"), stop
        // pulse 563. Sixteen ones: 13512 + 33 * 563 + 16 * 563 + 16 * 1689 = 68123 us, so the
        // repeat code (16u pulse, 4u = 2252 space, 563 pulse) starts on the 108 ms grid after
        // 108000 - 68123 = 39877 of dark; 10u = 5630 trail it.
        {"nec:0x0408",
         Protocol::Nec, 0x0408, {},
         {
             9008, 4504,  // leader
             563, 563, 563, 563, 563, 1689, 563, 563,  // 04: 0 0 1 0
             563, 563, 563, 563, 563, 563, 563, 563,  //     0 0 0 0
             563, 1689, 563, 1689, 563, 563, 563, 1689,  // FB: 1 1 0 1
             563, 1689, 563, 1689, 563, 1689, 563, 1689,  //     1 1 1 1
             563, 563, 563, 563, 563, 563, 563, 1689,  // 08: 0 0 0 1
             563, 563, 563, 563, 563, 563, 563, 563,  //     0 0 0 0
             563, 1689, 563, 1689, 563, 1689, 563, 563,  // F7: 1 1 1 0
             563, 1689, 563, 1689, 563, 1689, 563, 1689,  //     1 1 1 1
             563,  // stop pulse
         },
         39877,
         {9008, 2252, 563},
         0, 5630},
        // necx:0x070702: bytes 07 07 02, ~02 = FD, with nec's 9 ms leader. Fourteen ones:
        // 13512 + 33 * 563 + 18 * 563 + 14 * 1689 = 65871, dark 108000 - 65871 = 42129.
        {"necx:0x070702",
         Protocol::Necx, 0x070702, {},
         {
             9008, 4504,  // leader
             563, 1689, 563, 1689, 563, 1689, 563, 563,  // 07: 1 1 1 0
             563, 563, 563, 563, 563, 563, 563, 563,  //     0 0 0 0
             563, 1689, 563, 1689, 563, 1689, 563, 563,  // 07: 1 1 1 0
             563, 563, 563, 563, 563, 563, 563, 563,  //     0 0 0 0
             563, 563, 563, 1689, 563, 563, 563, 563,  // 02: 0 1 0 0
             563, 563, 563, 563, 563, 563, 563, 563,  //     0 0 0 0
             563, 1689, 563, 563, 563, 1689, 563, 1689,  // FD: 1 0 1 1
             563, 1689, 563, 1689, 563, 1689, 563, 1689,  //     1 1 1 1
             563,  // stop pulse
         },
         42129,
         {9008, 2252, 563},
         0, 5630},
        // nec32:0x12345678: bytes sc[23:16] = 34, sc[31:24] = 12, sc[7:0] = 78, sc[15:8] = 56.
        // Thirteen ones: 13512 + 33 * 563 + 19 * 563 + 13 * 1689 = 64745, dark 108000 - 64745 =
        // 43255.
        {"nec32:0x12345678",
         Protocol::Nec32, 0x12345678, {},
         {
             9008, 4504,  // leader
             563, 563, 563, 563, 563, 1689, 563, 563,  // 34: 0 0 1 0
             563, 1689, 563, 1689, 563, 563, 563, 563,  //     1 1 0 0
             563, 563, 563, 1689, 563, 563, 563, 563,  // 12: 0 1 0 0
             563, 1689, 563, 563, 563, 563, 563, 563,  //     1 0 0 0
             563, 563, 563, 563, 563, 563, 563, 1689,  // 78: 0 0 0 1
             563, 1689, 563, 1689, 563, 1689, 563, 563,  //     1 1 1 0
             563, 563, 563, 1689, 563, 1689, 563, 563,  // 56: 0 1 1 0
             563, 1689, 563, 563, 563, 1689, 563, 563,  //     1 0 1 0
             563,  // stop pulse
         },
         43255,
         {9008, 2252, 563},
         0, 5630},
        // samsung32:0x070702: address 0x0707 (low byte first), command 02, ~02 = FD. Leader
        // 4500 + 4500, bit pulse 560, space 560 or 1690, stop 560. Fourteen ones:
        // 9000 + 33 * 560 + 18 * 560 + 14 * 1690 = 61220; the whole frame again after
        // 108000 - 61220 = 46780, then 10 * 560 = 5600.
        {"samsung32:0x070702",
         Protocol::Samsung32, 0x070702, {},
         {
             4500, 4500,  // leader
             560, 1690, 560, 1690, 560, 1690, 560, 560,  // 07: 1 1 1 0
             560, 560, 560, 560, 560, 560, 560, 560,  //     0 0 0 0
             560, 1690, 560, 1690, 560, 1690, 560, 560,  // 07: 1 1 1 0
             560, 560, 560, 560, 560, 560, 560, 560,  //     0 0 0 0
             560, 560, 560, 1690, 560, 560, 560, 560,  // 02: 0 1 0 0
             560, 560, 560, 560, 560, 560, 560, 560,  //     0 0 0 0
             560, 1690, 560, 560, 560, 1690, 560, 1690,  // FD: 1 0 1 1
             560, 1690, 560, 1690, 560, 1690, 560, 1690,  //     1 1 1 1
             560,  // stop pulse
         },
         46780,
         {},
         0, 5600},
        // jvc:0x0102, two repeats (the second is 46 ms after the first, not 59): bytes 01 then 02.
        // u = 525: leader 16u + 8u = 8400 + 4200, bit pulse 525, space 525 or 3u = 1575, stop 525.
        // The frame, 12600 + 17 * 525 + 14 * 525 + 2 * 1575 = 32025, is followed after
        // 59000 - 32025 = 26975 by its headerless repeat, 19425 long, and that after 46000 - 19425
        // = 26575 by the next; 35u = 18375 trail the last.
        {"jvc:0x0102",
         Protocol::Jvc, 0x0102, {},
         {
             8400, 4200,  // leader
             525, 1575, 525, 525, 525, 525, 525, 525,  // 01: 1 0 0 0
             525, 525, 525, 525, 525, 525, 525, 525,  //     0 0 0 0
             525, 525, 525, 1575, 525, 525, 525, 525,  // 02: 0 1 0 0
             525, 525, 525, 525, 525, 525, 525, 525,  //     0 0 0 0
             525,  // stop pulse
         },
         26975,
         {
             525, 1575, 525, 525, 525, 525, 525, 525,  // 01: 1 0 0 0
             525, 525, 525, 525, 525, 525, 525, 525,  //     0 0 0 0
             525, 525, 525, 1575, 525, 525, 525, 525,  // 02: 0 1 0 0
             525, 525, 525, 525, 525, 525, 525, 525,  //     0 0 0 0
             525,  // stop pulse
         },
         26575, 18375},
        // sanyo:0x00ab12: address 0x00AB and its 13-bit complement 0x1F54, command 0x12 and ~0x12 =
        // 0xED, each least significant bit first, with nec's unit: 21 ones in 42 bits,
        // 13512 + 43 * 563 + 21 * 563 + 21 * 1689 = 85013. The repeat frame (leader pulse, 8u =
        // 4504 space, 563 pulse) starts after 108000 - 85013 = 22987 and is followed by 150u =
        // 84450.
        {"sanyo:0x00ab12",
         Protocol::Sanyo, 0x00AB12, {},
         {
             9008, 4504,  // leader
             563, 1689, 563, 1689, 563, 563, 563, 1689,  // 00AB: 1 1 0 1
             563, 563, 563, 1689, 563, 563, 563, 1689,  //       0 1 0 1
             563, 563, 563, 563, 563, 563, 563, 563,  //       0 0 0 0
             563, 563,  //       0
             563, 563, 563, 563, 563, 1689, 563, 563,  // 1F54: 0 0 1 0
             563, 1689, 563, 563, 563, 1689, 563, 563,  //       1 0 1 0
             563, 1689, 563, 1689, 563, 1689, 563, 1689,  //       1 1 1 1
             563, 1689,  //       1
             563, 563, 563, 1689, 563, 563, 563, 563,  // 12: 0 1 0 0
             563, 1689, 563, 563, 563, 563, 563, 563,  //     1 0 0 0
             563, 1689, 563, 563, 563, 1689, 563, 1689,  // ED: 1 0 1 1
             563, 563, 563, 1689, 563, 1689, 563, 1689,  //     0 1 1 1
             563,  // stop pulse
         },
         22987,
         {9008, 4504, 563},
         0, 84450},
        // kaseikyo:0x2002ff176: vendor 0x2002 (02, 20), b2 = address bits 3-0 << 4 | vendor parity
        // (2 ^ 0 ^ 0 ^ 2 = 0) = 10, b3 = address bits 11-4 = FF, command 76, check 10 ^ FF ^ 76 =
        // 99. u = 432: leader 8u + 4u = 3456 + 1728, bit pulse 432, space 432 or 3u = 1296. Twenty
        // ones: 5184 + 49 * 432 + 28 * 432 + 20 * 1296 = 64368; the frame again after
        // 130000 - 64368 = 65632 (the 130 ms period chosen), then 173u = 74736.
        {"kaseikyo:0x2002ff176",
         Protocol::Kaseikyo, 0x2002FF176, {},
         {
             3456, 1728,  // leader
             432, 432, 432, 1296, 432, 432, 432, 432,  // 02: 0 1 0 0
             432, 432, 432, 432, 432, 432, 432, 432,  //     0 0 0 0
             432, 432, 432, 432, 432, 432, 432, 432,  // 20: 0 0 0 0
             432, 432, 432, 1296, 432, 432, 432, 432,  //     0 1 0 0
             432, 432, 432, 432, 432, 432, 432, 432,  // 10: 0 0 0 0
             432, 1296, 432, 432, 432, 432, 432, 432,  //     1 0 0 0
             432, 1296, 432, 1296, 432, 1296, 432, 1296,  // FF: 1 1 1 1
             432, 1296, 432, 1296, 432, 1296, 432, 1296,  //     1 1 1 1
             432, 432, 432, 1296, 432, 1296, 432, 432,  // 76: 0 1 1 0
             432, 1296, 432, 1296, 432, 1296, 432, 432,  //     1 1 1 0
             432, 1296, 432, 432, 432, 432, 432, 1296,  // 99: 1 0 0 1
             432, 1296, 432, 432, 432, 432, 432, 1296,  //     1 0 0 1
             432,  // stop pulse
         },
         65632,
         {},
         0, 74736},
        // sharp:0x0a5c: each half is address 0x0A, command, expansion, check, least significant bit
        // first, a bit being a 320 pulse and the rest of its 1000 ("0") or 2000 ("1") period, 680
        // or 1680; the first half has command 0x5C and (1, 0), the second ~0x5C = 0xA3 and (0, 1);
        // a stop pulse closes each, 40000 of dark between them. Seven ones a half:
        // 16 * 320 + 8 * 680 + 7 * 1680 = 22320, the frame 2 * 22320 + 40000 = 84640; the frame
        // again after the 134 ms period chosen, 134000 - 84640 = 49360, then 40000.
        {"sharp:0x0a5c",
         Protocol::Sharp, 0x0A5C, {},
         {
             320, 680, 320, 1680, 320, 680, 320, 1680,  // half 1 address 0 1 0 1
             320, 680,  //                0
             320, 680, 320, 680, 320, 1680, 320, 1680,  // half 1 command 0 0 1 1
             320, 1680, 320, 680, 320, 1680, 320, 680,  //                1 0 1 0
             320, 1680, 320, 680,  // half 1 expansion, check 1 0
             320, 40000,  // stop pulse, gap
             320, 680, 320, 1680, 320, 680, 320, 1680,  // half 2 address 0 1 0 1
             320, 680,  //                0
             320, 1680, 320, 1680, 320, 680, 320, 680,  // half 2 command 1 1 0 0
             320, 680, 320, 1680, 320, 680, 320, 1680,  //                0 1 0 1
             320, 680, 320, 1680,  // half 2 expansion, check 0 1
             320,  // stop pulse
         },
         49360,
         {},
         0, 40000},
        // sony12:0x010012: command 0x12 (7 bits), device 1 (5 bits), least significant bit first; a
        // 2400 leader, then per bit a 600 space and a 600 ("0") or 1200 ("1") pulse. Three ones:
        // 2400 + 12 * 600 + 9 * 600 + 3 * 1200 = 18600; the frame again after 45000 - 18600 =
        // 26400, then 11 * 600 = 6600.
        {"sony12:0x010012",
         Protocol::Sony12, 0x010012, {},
         {
             2400,  // leader pulse
             600, 600, 600, 1200, 600, 600, 600, 600,  // command 0x12: 0 1 0 0
             600, 1200, 600, 600, 600, 600,  //               1 0 0
             600, 1200, 600, 600, 600, 600, 600, 600,  // device 0x01: 1 0 0 0
             600, 600,  //              0
         },
         26400,
         {},
         0, 6600},
        // sony15:0x970015: command 0x15, device 0x97 (8 bits). Eight ones:
        // 2400 + 15 * 600 + 7 * 600 + 8 * 1200 = 25200, dark 45000 - 25200 = 19800.
        {"sony15:0x970015",
         Protocol::Sony15, 0x970015, {},
         {
             2400,  // leader pulse
             600, 1200, 600, 600, 600, 1200, 600, 600,  // command 0x15: 1 0 1 0
             600, 1200, 600, 600, 600, 600,  //               1 0 0
             600, 1200, 600, 1200, 600, 1200, 600, 600,  // device 0x97: 1 1 1 0
             600, 1200, 600, 600, 600, 600, 600, 1200,  //              1 0 0 1
         },
         19800,
         {},
         0, 6600},
        // sony20:0x015a3c: command 0x3C, device 1, extended 0x5A. Nine ones:
        // 2400 + 20 * 600 + 11 * 600 + 9 * 1200 = 31800, dark 45000 - 31800 = 13200.
        {"sony20:0x015a3c",
         Protocol::Sony20, 0x015A3C, {},
         {
             2400,  // leader pulse
             600, 600, 600, 600, 600, 1200, 600, 1200,  // command 0x3C: 0 0 1 1
             600, 1200, 600, 1200, 600, 600,  //               1 1 0
             600, 1200, 600, 600, 600, 600, 600, 600,  // device 0x01: 1 0 0 0
             600, 600,  //              0
             600, 600, 600, 1200, 600, 600, 600, 1200,  // extended 0x5A: 0 1 0 1
             600, 1200, 600, 600, 600, 1200, 600, 600,  //                1 0 1 0
         },
         13200,
         {},
         0, 6600},
        // rc5:0x050c, toggle 1: S1 1, S2 1 (command below 64), T 1, system 00101, command 001100,
        // most significant bit first, each bit two 889 halves, 1 = space then pulse, 0 = pulse then
        // space, S1's space never sent, equal neighbours merged:
        // P | SP | SP | PS PS SP PS SP | PS PS SP SP PS PS
        // 27 halves, 24003 us ending dark; the repeat starts a 64-cell period (128 * 889 = 113792)
        // after the first, so the dark is 889 + 113792 - 24003 = 90678; after the last half,
        // 10 * 889 = 8890: 889 + 8890 = 9779.
        {"rc5:0x050c, toggle 1",
         Protocol::Rc5, 0x050C, 1u,
         {
             889, 889, 889, 889, 1778, 889, 889, 1778, 1778, 1778, 1778, 889,
             889, 1778, 889, 889, 1778, 889, 889,
         },
         90678,
         {},
         0, 9779},
        // rc5x_20:0x050c03: S1 1, S2 1, T 0, system 00101, then a 4u = 3556 space, command 001100,
        // data 000011:
        // P | SP | PS | PS PS SP PS SP | gap | PS PS SP SP PS PS | PS PS PS PS SP SP
        // 39 halves and the gap, 43 * 889 = 38227 ending lit: dark 113792 - 38227 = 75565, then
        // 8890.
        {"rc5x_20:0x050c03",
         Protocol::Rc5x20, 0x050C03, {},
         {
             889, 889, 1778, 889, 889, 889, 889, 1778, 1778, 1778, 889, 3556,
             889, 889, 889, 1778, 889, 889, 1778, 889, 889, 889, 889, 889,
             889, 889, 889, 889, 889, 1778, 889, 889, 889,
         },
         75565,
         {},
         0, 8890},
        // rc5_sz:0x0a5c, toggle 1: S1, then the scancode's 14 bits with T in bit 12, 01 1010 0101
        // 1100:
        // P | PS SP SP PS SP PS PS SP PS SP SP SP PS PS
        // 29 halves, 25781 ending dark: 889 + 113792 - 25781 = 88900, then 889 + 8890 = 9779.
        {"rc5_sz:0x0a5c, toggle 1",
         Protocol::Rc5Sz, 0x0A5C, 1u,
         {
             1778, 1778, 889, 889, 1778, 1778, 1778, 889, 889, 1778, 1778, 1778,
             889, 889, 889, 889, 1778, 889, 889,
         },
         88900,
         {},
         0, 9779},
        // rc6_0:0x050c, toggle 1: u = 444, leader 6u + 2u = 2664 + 888, start bit 1, mode 000, the
        // trailer bit (the toggle) with 2u = 888 halves, body 0000 0101 0000 1100; 1 = pulse then
        // space, 0 = space then pulse, equal neighbours merged:
        // P6 S2 | PS | SP SP SP | P2 S2 | SP SP SP SP SP PS SP PS SP SP SP SP PS PS SP SP
        // 3552 + 4 * 888 + 1776 + 16 * 888 = 23088 ending lit: dark 107000 - 23088 = 83912 (107 ms
        // period), then 6u = 2664.
        {"rc6_0:0x050c, toggle 1",
         Protocol::Rc6_0, 0x050C, 1u,
         {
             2664, 888, 444, 888, 444, 444, 444, 444, 1332, 1332, 444, 444,
             444, 444, 444, 444, 444, 444, 888, 888, 888, 888, 444, 444,
             444, 444, 444, 444, 888, 444, 444, 888, 444, 444, 444,
         },
         83912,
         {},
         0, 2664},
        // rc6_6a_20:0x12345: mode 110, trailer bit 0, body 0001 0010 0011 0100 0101:
        // P6 S2 | PS | PS PS SP | S2 P2 | body
        // 3552 + 3552 + 1776 + 20 * 888 = 26640 ending dark: 444 + 107000 - 26640 = 80804, then
        // 444 + 2664 = 3108.
        {"rc6_6a_20:0x12345",
         Protocol::Rc6_6a20, 0x12345, {},
         {
             2664, 888, 444, 444, 444, 444, 444, 888, 444, 888, 888, 444,
             444, 444, 444, 444, 888, 888, 444, 444, 888, 888, 444, 444,
             444, 444, 888, 444, 444, 888, 888, 888, 444, 444, 444, 444,
             888, 888, 888,
         },
         80804,
         {},
         0, 3108},
        // rc6_6a_24:0xabcdef: body 1010 1011 1100 1101 1110 1111, 30192 ending dark:
        // 444 + 107000 - 30192 = 77252, then 3108.
        {"rc6_6a_24:0xabcdef",
         Protocol::Rc6_6a24, 0xABCDEF, {},
         {
             2664, 888, 444, 444, 444, 444, 444, 888, 444, 888, 1332, 888,
             888, 888, 888, 888, 888, 444, 444, 444, 444, 444, 444, 888,
             444, 444, 888, 444, 444, 888, 888, 444, 444, 444, 444, 444,
             444, 888, 888, 444, 444, 444, 444, 444, 444,
         },
         77252,
         {},
         0, 3108},
        // rc6_6a_32:0x12340c0d (customer 0x1234, not an MCE one): 37296 ending dark:
        // 444 + 107000 - 37296 = 70148, then 3108.
        {"rc6_6a_32:0x12340c0d",
         Protocol::Rc6_6a32, 0x12340C0D, {},
         {
             2664, 888, 444, 444, 444, 444, 444, 888, 444, 888, 888, 444,
             444, 444, 444, 444, 888, 888, 444, 444, 888, 888, 444, 444,
             444, 444, 888, 444, 444, 888, 888, 888, 444, 444, 444, 444,
             444, 444, 444, 444, 444, 444, 888, 444, 444, 888, 444, 444,
             444, 444, 444, 444, 444, 444, 444, 444, 888, 444, 444, 888,
             888,
         },
         70148,
         {},
         0, 3108},
        // rc6_mce:0x800f0c0d, toggle 1: the body sent is 0x800F8C0D (the toggle in bit 15); as long
        // as rc6_6a_32's: 70148, then 3108.
        {"rc6_mce:0x800f0c0d, toggle 1",
         Protocol::Rc6Mce, 0x800F0C0D, 1u,
         {
             2664, 888, 444, 444, 444, 444, 444, 888, 444, 888, 1332, 888,
             444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444,
             444, 444, 444, 444, 444, 444, 444, 444, 888, 444, 444, 444,
             444, 444, 444, 444, 444, 888, 444, 444, 444, 444, 888, 444,
             444, 888, 444, 444, 444, 444, 444, 444, 444, 444, 444, 444,
             888, 444, 444, 888, 888,
         },
         70148,
         {},
         0, 3108},
        // ---- The rest of rc-core's protocols. Their frame periods are rc-core's repeat periods
        // for them (xmp 125 ms, rc-mm and imon 114 ms, mcir2 100 ms, xbox-dvd 64 ms), the dark
        // after the last frame the choices irproto's README records.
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
        // rca:0xf34: address F, command 34, then ~F = 0 and ~34 = CB, each least significant bit
        // first: 1111 00101100 0000 11010011. u = 500: leader 8u + 8u = 4000 + 4000, bit pulse
        // 500, space 2u = 1000 ("0") or 4u = 2000 ("1"), stop pulse 500. Twelve ones, twelve
        // zeros: 8000 + 25 * 500 + 12 * 2000 + 12 * 1000 = 56500, so the frame again after
        // 64500 - 56500 = 8000 (16u, the 8 ms a Flipper leaves), and 16u = 8000 trail it.
        {"rca:0xf34",
         Protocol::Rca, 0xF34, {},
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
         0, 8000},
        // pulse_distance, the Samsung AK59-00125A keymap's KEY_POWER2 0xe0e040bf: 32 bits, the
        // first sent bit 31 (no reverse): E0 E0 40 BF = 1110 0000 1110 0000 0100 0000 1011 1111.
        // 4500 + 4500 leader, a 600 pulse and 1600 ("1") or 500 ("0") a bit, 600 trailer:
        // 9000 + 33 * 600 + 14 * 1600 + 18 * 500 = 60200. The frame again 108 ms after it began,
        // 108000 - 60200 = 47800; 10 ms of dark end the pattern.
        {"pulse_distance:0xe0e040bf",
         Protocol::PulseDistance, 0xE0E040BF, {},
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
         0, 10000,
         {{"header_pulse", 4500}, {"header_space", 4500}, {"bit_pulse", 600},
          {"bit_0_space", 500}, {"bit_1_space", 1600}, {"bits", 32}, {"margin", 300},
          {"trailer_pulse", 600}}},
        // pulse_distance, the Dish Network keymap's KEY_POWER 0x0800: 16 bits highest first,
        // 0000 1000 0000 0000, after a 525 + 6045 header; a 440 pulse and 1645 ("1", the shorter)
        // or 2780 ("0") a bit, a 450 trailer: 6570 + 16 * 440 + 1645 + 15 * 2780 + 450 = 57405,
        // the frame again after 108000 - 57405 = 50595.
        {"pulse_distance:0x0800",
         Protocol::PulseDistance, 0x0800, {},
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
         0, 10000,
         {{"trailer_pulse", 450}, {"header_optional", 1}, {"header_pulse", 525},
          {"header_space", 6045}, {"bits", 16}, {"bit_pulse", 440}, {"bit_1_space", 1645},
          {"bit_0_space", 2780}}},
        // pulse_distance with reverse = 1 and a repeat code, NEC's frame: the first bit sent is
        // bit 0 of 0xf708fb04, so the bytes go out 04 FB 08 F7, each least significant bit first.
        // 9000 + 4500 header, 560 pulses, 560 / 1690 spaces, 560 trailer: sixteen ones, 13500 +
        // 33 * 560 + 16 * 560 + 16 * 1690 = 67980; the repeat code (repeat_pulse 9000,
        // repeat_space 2250, the trailer pulse) 108000 - 67980 = 40020 later.
        {"pulse_distance:0xf708fb04",
         Protocol::PulseDistance, 0xF708FB04, {},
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
         0, 10000,
         {{"header_pulse", 9000}, {"header_space", 4500}, {"repeat_pulse", 9000},
          {"repeat_space", 2250}, {"bit_pulse", 560}, {"bit_0_space", 560},
          {"bit_1_space", 1690}, {"trailer_pulse", 560}, {"bits", 32}, {"reverse", 1}}},
        // pulse_distance with its defaults, 0xa: 4 bits highest first, 1010, after a 2125 + 1875
        // header; 625 pulses, 1625 / 375 spaces, 625 trailer: 4000 + 5 * 625 + 2 * 1625 +
        // 2 * 375 = 11125, the frame again after 108000 - 11125 = 96875.
        {"pulse_distance:0xa",
         Protocol::PulseDistance, 0xA, {},
         {2125, 1875, 625, 1625, 625, 375, 625, 1625, 625, 375, 625},
         96875,
         {},
         0, 10000},
        // pulse_length as Sony's 12 bits, the first sent lowest (reverse = 1): 0x095 is command
        // 0x15, device 1, 1010100 10000. 2400 + 600 header, a 1200 ("1") or 600 ("0") pulse a
        // bit, 600 between them, none after the last: 3000 + 4 * 1200 + 8 * 600 + 11 * 600 =
        // 19200, again after 108000 - 19200 = 88800.
        {"pulse_length:0x095",
         Protocol::PulseLength, 0x095, {},
         {
             2400, 600,  // header
             1200, 600, 600, 600, 1200, 600, 600, 600,  // 1 0 1 0
             1200, 600, 600, 600, 600, 600, 1200, 600,  // 1 0 0 1
             600, 600, 600, 600, 600, 600, 600,  // 0 0 0 0
         },
         88800,
         {},
         0, 10000,
         {{"header_pulse", 2400}, {"header_space", 600}, {"bit_space", 600},
          {"bit_0_pulse", 600}, {"bit_1_pulse", 1200}, {"bits", 12}, {"reverse", 1}}},
        // pulse_length with its default bit timings and a repeat code: 0xa5, 8 bits highest first,
        // 1010 0101, 1625 ("1") or 375 ("0") pulses, 625 between, after 2125 + 1875: 4000 +
        // 4 * 1625 + 4 * 375 + 7 * 625 = 16375; the repeat code (2125 pulse, 900 space, the 500
        // trailer pulse) 108000 - 16375 = 91625 later.
        {"pulse_length:0xa5",
         Protocol::PulseLength, 0xA5, {},
         {
             2125, 1875,  // header
             1625, 625, 375, 625, 1625, 625, 375, 625,  // 1 0 1 0
             375, 625, 1625, 625, 375, 625, 1625,  // 0 1 0 1
         },
         91625,
         {2125, 900, 500},
         0, 10000,
         {{"repeat_pulse", 2125}, {"repeat_space", 900}, {"trailer_pulse", 500}, {"bits", 8}}},
        // manchester with its defaults (14 bits, 888 us halves) as RC5's frame, toggle_bit 11,
        // scancode_mask 0x2000: 0x1010 with toggle 1 and S1 is 11 1000 0001 0000 (0x3810), system
        // 0, command 16. A 1 is a space then a pulse, a 0 a pulse then a space, the first bit's
        // space not sent; equal neighbours merged:
        // P S P S PP S P S P S P S P S P SS PP S P S P S P [S], the last 0's space in the dark.
        // 28 halves less S1's space, 27 * 888 = 23976 with that space: again 108000 - 23976 =
        // 84024 after it, 888 + 84024 = 84912 after the last pulse; 888 + 10000 = 10888 end the
        // pattern.
        {"manchester:0x1010, toggle 1",
         Protocol::Manchester, 0x1010, 1u,
         {
             888, 888, 888, 888, 1776, 888, 888, 888, 888, 888, 888, 888,
             888, 888, 888, 1776, 1776, 888, 888, 888, 888, 888, 888,
         },
         84912,
         {},
         0, 10888, {{"toggle_bit", 11}, {"scancode_mask", 0x2000}}},
        // manchester with a 2000 + 1000 header and halves of its own, 8 bits: 0xb2 = 1011 0010.
        // After the header's space the first 1 sends only its 600 pulse, which runs on into the
        // 0's 500 pulse (1100); the 0's 700 space into the next 1's 400 space (1100); that 1's
        // 600 pulse, the next 1's 400 space and 600 pulse, run on into the 0's 500 (1100); its
        // 700 space; the next 0's 500 pulse and 700 space, run on into the 1's 400 (1100); its
        // 600 pulse into the last 0's 500 (1100), whose 700 space runs into the dark. 10700 to
        // the last pulse, 11400 with that space: again after 700 + 108000 - 11400 = 97300; 700 +
        // 10000 = 10700 end the pattern.
        {"manchester:0xb2",
         Protocol::Manchester, 0xB2, {},
         {2000, 1000, 1100, 1100, 600, 400, 1100, 700, 500, 1100, 1100},
         97300,
         {},
         0, 10700,
         {{"margin", 100}, {"header_pulse", 2000}, {"header_space", 1000}, {"zero_pulse", 500},
          {"zero_space", 700}, {"one_pulse", 600}, {"one_space", 400}, {"bits", 8}}},
        // manchester with a header pulse and no header space, 4 bits: 0xa = 1010. The first 1's
        // 888 space follows the 3000 pulse; then P P, S S, P P merged (1776 each) and the last
        // 0's space in the dark: 3000 + 888 + 3 * 1776 + 888 = 10104, again after 888 + 108000 -
        // 10104 = 98784; 888 + 10000 = 10888 end it.
        {"manchester:0xa",
         Protocol::Manchester, 0xA, {},
         {3000, 888, 1776, 1776, 1776},
         98784,
         {},
         0, 10888, {{"header_pulse", 3000}, {"bits", 4}}},
        // samsung36, the Samsung AK59-00125A keymap's KEY_POWER 0x400e00ff: 36 bits highest
        // first, 0000 0100 0000 0000, then a 500 pulse and a 4450 space in place of a bit, then
        // 1110 0000 0000 1111 1111. 4500 + 4500 leader, 500 pulses, 1600 ("1") or 500 ("0")
        // spaces, 500 trailer: 9000 + 16 * 500 + 1600 + 15 * 500 + 500 + 4450 + 20 * 500 +
        // 11 * 1600 + 9 * 500 + 500 = 63650, again after 108000 - 63650 = 44350.
        {"samsung36:0x0400e00ff",
         Protocol::Samsung36, 0x400E00FF, {},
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
         0, 10000},
};
// clang-format on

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

TEST(GoldenFrameTest, EveryProtocolHasOne) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        bool found = false;
        for (const Golden& g : kGolden) found = found || g.protocol == p->protocol;
        EXPECT_TRUE(found) << p->name;
    }
}

TEST(GoldenFrameTest, TheEncoderSendsExactlyThese) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const auto sent = encode(codeOf(g), g.toggle, repeatsOf(g));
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

// The same durations, as a receiver that enables the protocol's keymap group (a keymap's decoder
// with the row's parameters) reads them.
TEST(GoldenFrameTest, AReceiverReadsThemAsSent) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const std::vector<int32_t> press = pressOf(g);
        const std::vector<double> durations(press.begin(), press.end());
        const AsSent r = decodeAsSent(durations, codeOf(g), g.toggle.value_or(0));
        ASSERT_TRUE(r.asSent) << (r.decoding.failure ? r.decoding.failure->reason : "");
        EXPECT_EQ(r.decoding.keys[0].matches[0].repeats, repeatsOf(g));
    }
}

}  // namespace
}  // namespace zk::irproto
