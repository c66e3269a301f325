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

// What a Flipper puts on the air for each parsed protocol, and the rc-core key it stands for:
// signals from real remotes' files worked by hand, the frames and gaps of a send, and random
// codes sent through the HAL's 2 MHz bitstream writer and read back by the receiver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Decoded.h"
#include "FlipperFormat.h"
#include "FlipperProtocols.h"
#include "IrDecode.h"
#include "IrProtocol.h"
#include "RandomFlipperCode.h"
#include "Receiver.h"

namespace zk::zkir::flipper {
namespace {

using irproto::testing::asDoubles;
using irproto::testing::findMatch;

// One parsed signal read through the file reader, as a file would hold it.
ParsedCode readSignal(const std::string& protocol, const std::string& address,
                      const std::string& command) {
    const std::string text =
            "Filetype: IR signals file\nVersion: 1\n#\nname: Key\ntype: parsed\n"
            "protocol: " +
            protocol + "\naddress: " + address + "\ncommand: " + command + "\n";
    IrFile file;
    InputError err;
    EXPECT_TRUE(readIrFile(text, "key.ir", &file, &err)) << err.message();
    if (file.signals.size() != 1) {
        ADD_FAILURE() << "expected one signal";
        return {};
    }
    const IrSignal& s = file.signals[0];
    EXPECT_FALSE(s.refused) << s.refused->message();
    return s.parsed;
}

std::vector<int32_t> sent(const ParsedCode& code, unsigned repeats = 0, unsigned toggle = 0) {
    const auto r = transmit(code, repeats, toggle);
    EXPECT_TRUE(r) << r.error;
    return r ? *r : std::vector<int32_t>{};
}

// The bits of a send's first frame in the order sent, read off its durations by the timings
// each coding uses; '?' where an element fits none.
std::string bitsOf(Protocol protocol, const std::vector<int32_t>& d) {
    std::string bits;
    switch (protocol) {
        case Protocol::Rc5:
        case Protocol::Rc5x:
        case Protocol::Rc6: {
            // Half-bit levels; RC5's first half (S1's dark one) was part of the dark before.
            const bool rc5 = protocol != Protocol::Rc6;
            const int32_t half = rc5 ? 888 : 444;
            std::vector<bool> levels;
            if (rc5) levels.push_back(false);
            for (size_t i = rc5 ? 0 : 2; i < d.size() && d[i] < 4 * half; ++i) {
                for (int32_t n = 0; n < (d[i] + half / 2) / half; ++n) levels.push_back(i % 2 == 0);
            }
            if (levels.size() % 2 == 1) levels.push_back(false);  // the last dark half, not sent
            // RC6's T bit (the fifth) has halves twice as long.
            for (size_t i = 0, bit = 0; i + 1 < levels.size(); ++bit) {
                const size_t width = !rc5 && bit == 4 ? 2 : 1;
                if (i + 2 * width > levels.size()) break;
                const bool first = levels[i], second = levels[i + width];
                bits += first == second ? '?' : (rc5 ? second : first) ? '1' : '0';
                i += 2 * width;
            }
            return bits;
        }
        case Protocol::Sirc:
        case Protocol::Sirc15:
        case Protocol::Sirc20:
            for (size_t i = 2; i < d.size() && d[i - 1] == 600; i += 2) {
                bits += d[i] == 1200 ? '1' : d[i] == 600 ? '0' : '?';
            }
            return bits;
        default: {
            // Pulse distance: after the leader, a mark and a short or long space per bit, the
            // short one as long as the mark (RCA: twice as long); the dark after the frame ends it.
            const int32_t zero = protocol == Protocol::Rca ? 2 * d[2] : d[2];
            size_t i = 3;
            for (; i < d.size() && d[i] < 5000; i += 2) {
                bits += d[i] == zero ? '0' : d[i] > zero ? '1' : '?';
            }
            // Pioneer's 33rd bit (0) has no stop mark after it: its space runs into the dark.
            if (protocol == Protocol::Pioneer && i < d.size()) bits += '0';
            return bits;
        }
    }
}

std::string withoutBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// One button of a real remote's file per protocol, worked by hand. The bits are those sent, in
// the order sent; the key is the one the mapping gives and a receiver reads, with the repeats
// the press's frames make.
struct WorkedExample {
    const char* protocol;
    const char* address;
    const char* command;
    const char* bits;
    const char* key;  // what a receiver reads
    unsigned repeats;
};

TEST(FlipperProtocolsTest, WorkedExamples) {
    const WorkedExample cases[] = {
            // Hisense EN-33926A "Tv": A = 0x04, C = 0x1D; bytes 04 FB 1D E2, each LSB first;
            // 04 ^ FB = FF and 1D ^ E2 = FF: nec 0x04 << 8 | 0x1D.
            {"NEC", "04 00 00 00", "1D 00 00 00", "00100000 11011111 10111000 01000111",
             "nec:0x041D", 0},
            // Oremi sunset lamp "Blue": A = 0xEF00, C = 0xF906; bytes 00 EF 06 F9. 06 ^ F9 = FF,
            // 00 ^ EF = EF: necx 0x00 << 16 | 0xEF << 8 | 0x06.
            {"NECext", "00 EF 00 00", "06 F9 00 00", "00000000 11110111 01100000 10011111",
             "necx:0x00EF06", 0},
            // JVC receiver "CC_CONVERTER": bytes EF 00 BA 00; BA ^ 00 = BA: nec32
            // 0x00 << 24 | 0xEF << 16 | 0x00 << 8 | 0xBA.
            {"NECext", "EF 00 00 00", "BA 00 00 00", "11110111 00000000 01011101 00000000",
             "nec32:0x00EF00BA", 0},
            // DYON "Level": bytes FE 01 F7 08; both complements hold: nec 0xFE << 8 | 0xF7.
            {"NECext", "FE 01 00 00", "F7 08 00 00", "01111111 10000000 11101111 00010000",
             "nec:0xFEF7", 0},
            // Adcom GTP-500II "CD_stop": A = 0x51 (13 bits), ~A = 0x1FAE, C = 0x17, ~C = 0xE8:
            // the sanyo layout, sanyo 0x51 << 8 | 0x17.
            {"NEC42", "51 00 00 00", "17 00 00 00", "1000101000000 0111010111111 11101000 00010111",
             "sanyo:0x005117", 0},
            // NEC42ext holds address, ~address, command, ~command as given: A = 0x051 |
            // 0x1FAE << 13 = 0x3F5C051, C = 0x17 | 0xE8 << 8 = 0xE817: sanyo as above.
            {"NEC42ext", "51 C0 F5 03", "17 E8 00 00",
             "1000101000000 0111010111111 11101000 00010111", "sanyo:0x005117", 0},
            // Samsung UN60JU6500 "MTS": bytes 07 07 00 FF; 07 ^ 07 = 00: necx 0x07 << 16 |
            // 0x07 << 8 | 0x00.
            {"Samsung32", "07 00 00 00", "00 00 00 00", "11100000 11100000 00000000 11111111",
             "necx:0x070700", 0},
            // Gogen TVH24P266T "Red": S1 1, S2 1, T 0, A 00001, C 110111: rc5 0x01 << 8 | 0x37.
            {"RC5", "01 00 00 00", "37 00 00 00", "1 1 0 00001 110111", "rc5:0x0137", 0},
            // TechniSat TechniStar S2 "OK": S2 = 0, so rc5's 7-bit command is 0x40 | 0x17.
            {"RC5X", "08 00 00 00", "17 00 00 00", "1 0 0 01000 010111", "rc5:0x0857", 0},
            // Philips 32PFL7403S "Format": start 1, mode 000, T 0, A 00000000, C 11110101.
            {"RC6", "00 00 00 00", "F5 00 00 00", "1 000 0 00000000 11110101", "rc6_0:0x00F5", 0},
            // Sony RMT-TB400U "Ok": C 0x65 LSB first 1010011, A 0x01 10000; sony12 0x01 << 16 |
            // 0x65; three frames a press, two of them repeats.
            {"SIRC", "01 00 00 00", "65 00 00 00", "1010011 10000", "sony12:0x010065", 2},
            // Sony HT-XT3 "Dimmer": C 0x10 0000100, A 0xB0 00001101: sony15 0xB0 << 16 | 0x10.
            {"SIRC15", "B0 00 00 00", "10 00 00 00", "0000100 00001101", "sony15:0xB00010", 2},
            // Sony RDH-GTK33IP "Light": A = 0x0410, device 0x0410 & 0x1F = 0x10, extended
            // 0x0410 >> 5 = 0x20; C = 0x60: sony20 0x10 << 16 | 0x20 << 8 | 0x60.
            {"SIRC20", "10 04 00 00", "60 00 00 00", "0000011 0000100000100", "sony20:0x102060", 2},
            // Panasonic LSSQ0342 "Tracking +": A = 0x00200290: id 0, vendor 0x2002, genres 9, 0;
            // C = 0x340. b2 = parity (2 ^ 0 ^ 0 ^ 2 = 0) | 9 << 4 = 90, b3 = 0 | 0x0 << 4 = 00,
            // b4 = 0 << 6 | 0x340 >> 4 = 34, b5 = 90 ^ 00 ^ 34 = A4; bytes 02 20 90 00 34 A4.
            // addr12 = 9 | 0 << 4 | 0 << 8 = 0x009, cmd8 = 0x34: kaseikyo 0x2002 << 20 |
            // 0x009 << 8 | 0x34.
            {"Kaseikyo", "90 02 20 00", "40 03 00 00",
             "01000000 00000100 00001001 00000000 00101100 00100101", "kaseikyo:0x200200934", 0},
            // Essentiel B TV "Ch_prev": A[3:0] 1111, C 0x34 LSB first 00101100, ~A 0000, ~C 0xCB
            // 11010011; rca 0xF << 8 | 0x34. No rc-core decoder takes its 4 ms leader.
            {"RCA", "0F 00 00 00", "34 00 00 00", "1111 00101100 0000 11010011", "rca:0xF34", 0},
            // Pioneer BDP-43FD "Up": bytes A1 5E 84 7B and a 0 bit; nec 0xA1 << 8 | 0x84 to the
            // receiver, two frames a press.
            {"Pioneer", "A1 00 00 00", "84 00 00 00", "10000101 01111010 00100001 11011110 0",
             "nec:0xA184", 1},
    };
    for (const WorkedExample& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.address + " / " + c.command);
        const ParsedCode code = readSignal(c.protocol, c.address, c.command);
        const std::vector<int32_t> d = sent(code);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(bitsOf(code.protocol, d), withoutBlanks(c.bits));

        const RcCoreCode mapped = rcCoreCode(code);
        const irproto::Decoding decoded = irproto::decode(asDoubles(d));
        const auto expected = irproto::parseCode(c.key);
        ASSERT_TRUE(expected) << expected.error;
        ASSERT_TRUE(mapped.code);
        EXPECT_EQ(irproto::formatCode(mapped.code->protocol, mapped.code->scancode),
                  irproto::formatCode(expected->protocol, expected->scancode));
        ASSERT_FALSE(decoded.keys.empty());
        const irproto::Match* m = findMatch(decoded.keys[0], expected->protocol);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->scancode, expected->scancode);
        EXPECT_EQ(m->repeats, c.repeats);
        EXPECT_EQ(m->toggle, 0u);
    }
}

TEST(FlipperProtocolsTest, Samsung32IsAlsoSamsung32) {
    const RcCoreCode mapped = rcCoreCode({Protocol::Samsung32, 0x07, 0x02});
    ASSERT_TRUE(mapped.code && mapped.also);
    EXPECT_EQ(irproto::formatCode(mapped.code->protocol, mapped.code->scancode), "necx:0x070702");
    EXPECT_EQ(irproto::formatCode(mapped.also->protocol, mapped.also->scancode),
              "samsung32:0x070702");
    // Without the command's check byte no rc-core decoder reads NEC42ext.
    EXPECT_FALSE(rcCoreCode({Protocol::Nec42Ext, 0x51, 0x0017}).code);
}

// A send split into bursts at the darks of 8 ms and more (no protocol has one inside a frame).
struct Bursts {
    std::vector<int64_t> lengths;  // each burst, first mark to last mark
    std::vector<int32_t> darks;    // between bursts
    int32_t trailing = 0;          // a space after the last mark
};

Bursts burstsOf(const std::vector<int32_t>& d) {
    Bursts b;
    int64_t length = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        const bool space = i % 2 == 1;
        if (space && i + 1 == d.size()) {
            b.trailing = d[i];
        } else if (space && d[i] >= 8000) {
            b.lengths.push_back(length);
            b.darks.push_back(d[i]);
            length = 0;
        } else {
            length += d[i];
        }
    }
    b.lengths.push_back(length);
    return b;
}

struct SendCase {
    ParsedCode code;
    unsigned repeats;
    std::vector<int64_t> lengths;
    std::vector<int32_t> darks;
    int32_t trailing;
};

TEST(FlipperProtocolsTest, FramesAndGapsOfASend) {
    const SendCase cases[] = {
            // 04 FB 1D E2: 16 ones, 16 zeros. 9000 + 4500 + 32 x 560 + 16 x 1690 + 16 x 560 +
            // 560 = 67980; the repeat codes (9000 + 2250 + 560 = 11810) start 110000 after the
            // frame and after each other: 110000 - 67980 = 42020, 110000 - 11810 = 98190.
            {{Protocol::Nec, 0x04, 0x1D}, 2, {67980, 11810, 11810}, {42020, 98190}, 0},
            // 0x51, 0x1FAE, 0x17, 0xE8 in 13 + 13 + 8 + 8 bits: 3 + 10 + 4 + 4 = 21 ones, 21
            // zeros. 13500 + 42 x 560 + 21 x 1690 + 21 x 560 + 560 = 84830; 110000 - 84830.
            {{Protocol::Nec42, 0x51, 0x17}, 1, {84830, 11810}, {25170}, 0},
            // 07 07 00 FF: 14 ones, 18 zeros. 9000 + 32 x 550 + 14 x 1650 + 18 x 550 + 550 =
            // 60150; the short repeat 4500 + 4500 + 550 + 1650 + 550 = 11750, after 46000 dark,
            // the next after 97000.
            {{Protocol::Samsung32, 0x07, 0x00}, 2, {60150, 11750, 11750}, {46000, 97000}, 0},
            // 14 bits of two 888 halves, less S1's dark first half: 27 x 888 = 23976 (the last bit
            // is 1, it ends lit). The next frame after 27000 dark and S1's dark half: 27888.
            {{Protocol::Rc5, 0x01, 0x37}, 1, {23976, 23976}, {27888}, 0},
            // Leader 2666 + 889; 20 bits of two 444 halves and the T bit of two 888 halves:
            // 17760 + 1776; the last bit is 1 (lit, then dark), its dark half not sent: 3555 +
            // 19536 - 444 = 22647. The next frame after 27000 dark.
            {{Protocol::Rc6, 0x00, 0xF5}, 1, {22647, 22647}, {27000}, 0},
            // 1010011 10000: 5 ones, 7 zeros. 2400 + 12 x 600 + 5 x 1200 + 7 x 600 = 19800; three
            // frames a press, 45000 start to start: 45000 - 19800 = 25200 dark.
            {{Protocol::Sirc, 0x01, 0x65}, 0, {19800, 19800, 19800}, {25200, 25200}, 0},
            // --repeat beyond the minimum: five frames.
            {{Protocol::Sirc, 0x01, 0x65},
             4,
             {19800, 19800, 19800, 19800, 19800},
             {25200, 25200, 25200, 25200},
             0},
            // 0000011 0000100000100: 4 ones, 16 zeros. 2400 + 20 x 600 + 4 x 1200 + 16 x 600 =
            // 28800; 45000 - 28800 = 16200.
            {{Protocol::Sirc20, 0x410, 0x60}, 0, {28800, 28800, 28800}, {16200, 16200}, 0},
            // 02 20 90 00 34 A4: 1 + 1 + 2 + 0 + 3 + 3 = 10 ones, 38 zeros. 3456 + 1728 + 48 x 432
            // + 10 x 1296 + 38 x 432 + 432 = 55728; the frame again after 130000 dark.
            {{Protocol::Kaseikyo, 0x00200290, 0x340}, 1, {55728, 55728}, {130000}, 0},
            // 1111 00101100 0000 11010011: 12 ones, 12 zeros. 4000 + 4000 + 24 x 500 + 12 x 2000
            // + 12 x 1000 + 500 = 56500; again after 8000 dark.
            {{Protocol::Rca, 0x0F, 0x34}, 1, {56500, 56500}, {8000}, 0},
            // A1 5E 84 7B: 16 ones and 16 zeros, then the 33rd bit (0). 8500 + 4225 + 33 x 500 +
            // 16 x 1500 + 16 x 500 = 61225 to its mark; its 500 space and 26000 dark follow each
            // frame (two a press), the last one ending the send.
            {{Protocol::Pioneer, 0xA1, 0x84}, 0, {61225, 61225}, {26500}, 500},
            {{Protocol::Pioneer, 0xA1, 0x84}, 2, {61225, 61225, 61225}, {26500, 26500}, 500},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(std::string(info(c.code.protocol).name) + " repeats " +
                     std::to_string(c.repeats));
        const std::vector<int32_t> d = sent(c.code, c.repeats);
        ASSERT_FALSE(d.empty());
        const Bursts b = burstsOf(d);
        EXPECT_EQ(b.lengths, c.lengths);
        EXPECT_EQ(b.darks, c.darks);
        EXPECT_EQ(b.trailing, c.trailing);
        EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](int32_t v) { return v > 0; }));
    }
}

// A send in parts (each transmission with the dark after it) is the send, with the dark after
// its last transmission.
TEST(FlipperProtocolsTest, PartsMakeTheSend) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        const ParsedCode code{p->protocol, 0x05, 0x2A};
        const auto parts = sendParts(code);
        ASSERT_TRUE(parts) << parts.error;
        EXPECT_EQ(parts->minRepeats, p->framesPerPress - 1);
        for (unsigned repeats : {0u, 1u, 4u}) {
            SCOPED_TRACE(std::string(p->name) + " repeats " + std::to_string(repeats));
            std::vector<int32_t> joined = parts->once;
            for (unsigned i = 0; i < std::max(repeats, parts->minRepeats); ++i) {
                joined.insert(joined.end(), parts->repeat.begin(), parts->repeat.end());
            }
            const std::vector<int32_t> d = sent(code, repeats);
            ASSERT_FALSE(d.empty());
            // The send ends with a mark, or (Pioneer) with a space the last dark lengthens.
            std::vector<int32_t> expected = d;
            if (d.size() % 2 == 1) expected.push_back(joined.back());
            if (d.size() % 2 == 0) expected.back() = joined.back();
            EXPECT_EQ(joined, expected);
            EXPECT_GE(joined.back() - (d.size() % 2 == 0 ? d.back() : 0), 8000);
        }
    }
}

TEST(FlipperProtocolsTest, ToggleInEveryFrameOfASend) {
    for (Protocol p : {Protocol::Rc5, Protocol::Rc5x, Protocol::Rc6}) {
        SCOPED_TRACE(info(p).name);
        const ParsedCode code{p, 0x05, 0x21};
        const irproto::Decoding decoded = irproto::decode(asDoubles(sent(code, 2, 1)));
        ASSERT_EQ(decoded.keys.size(), 1u);
        const RcCoreCode mapped = rcCoreCode(code, 1);
        const irproto::Match* m = findMatch(decoded.keys[0], mapped.code->protocol);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->scancode, mapped.code->scancode);
        EXPECT_EQ(m->toggle, 1u);
        EXPECT_EQ(m->repeats, 2u);
    }
}

TEST(FlipperProtocolsTest, RefusedSends) {
    const struct {
        ParsedCode code;
        unsigned repeats;
        unsigned toggle;
        const char* message;
    } cases[] = {
            {{Protocol::Rc5, 0x01, 0x40},
             0,
             0,
             "RC5 command 0x40 is wider than 6 bits (at most 0x3F)"},
            {{Protocol::Rc5, 0x20, 0x01},
             0,
             0,
             "RC5 address 0x20 is wider than 5 bits (at most 0x1F)"},
            {{Protocol::Rc6, 0x100, 0x01},
             0,
             0,
             "RC6 address 0x100 is wider than 8 bits (at most 0xFF)"},
            {{Protocol::Kaseikyo, 0x4000000, 0},
             0,
             0,
             "Kaseikyo address 0x4000000 is wider than 26 bits (at most 0x3FFFFFF)"},
            {{Protocol::NecExt, 0, 0x10000},
             0,
             0,
             "NECext command 0x10000 is wider than 16 bits (at most 0xFFFF)"},
            {{Protocol::Nec, 0x01, 0x02}, 1001, 0, "1001 repeats: at most 1000"},
            {{Protocol::Rc6, 0x01, 0x02}, 0, 2, "toggle 2: expected 0 or 1"},
    };
    for (const auto& c : cases) {
        const auto r = transmit(c.code, c.repeats, c.toggle);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.message);
    }
    // The widest fields and the most repeats are sent.
    EXPECT_TRUE(transmit({Protocol::Rc5x, 0x1F, 0x7F}, kMaxRepeats));
    EXPECT_TRUE(transmit({Protocol::Nec42Ext, 0x3FFFFFF, 0xFFFF}, kMaxRepeats));
}

// Random codes of every protocol a receiver reads, each sent as a Flipper sends it through the
// HAL's bitstream writer at the protocol's carrier, and read back as the key the mapping gives.
TEST(FlipperProtocolsTest, RandomCodesThroughTheBitstreamWriter) {
    std::mt19937 rng(22);
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        for (int i = 0; i < 24; ++i) {
            const ParsedCode code = testing::randomCode(&rng, *p, i);
            const unsigned repeats = static_cast<unsigned>(rng() % 3);
            SCOPED_TRACE(std::string(p->name) + " " + std::to_string(code.address) + " " +
                         std::to_string(code.command) + " repeats " + std::to_string(repeats));

            const std::vector<int32_t> d = sent(code, repeats);
            const irproto::Decoding decoded =
                    irproto::decode(irproto::testing::receive(d, p->carrierHz));
            const RcCoreCode mapped = rcCoreCode(code);
            ASSERT_TRUE(mapped.code);
            ASSERT_FALSE(decoded.keys.empty());
            const irproto::Match* m = findMatch(decoded.keys[0], mapped.code->protocol);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->scancode, mapped.code->scancode);
            // NEC42's repeats are NEC repeat codes, which the sanyo decoder does not take.
            const bool sanyo = mapped.code->protocol == irproto::Protocol::Sanyo;
            const unsigned frames = std::max(p->framesPerPress, repeats + 1);
            EXPECT_EQ(m->repeats, sanyo ? 0 : frames - 1);
        }
    }
}

}  // namespace
}  // namespace zk::zkir::flipper
