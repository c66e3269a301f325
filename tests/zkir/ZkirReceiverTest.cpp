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

// What zkir says a receiver decodes, from the bytes the emulated node received: every protocol
// encoded, sent through the shipped library and decoded back, at every carrier the HAL lists and
// at the protocol's own; real codes worked out by hand; codes pushed to and past the edges of the
// decoders' windows; the carrier warnings.

#include <IrEncode.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <string>
#include <vector>

#include "HalFacts.h"
#include "Mode2Format.h"
#include "PatternFormat.h"
#include "ProntoFormat.h"
#include "ScratchDir.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;

std::string csv(const std::vector<int32_t>& pattern) {
    std::string s;
    for (int32_t d : pattern) s += (s.empty() ? "" : ",") + std::to_string(d);
    return s;
}

std::string repeatsText(unsigned repeats) {
    if (repeats == 0) return "no repeats";
    return std::to_string(repeats) + (repeats == 1 ? " repeat" : " repeats");
}

// "rc5:0x050c, toggle 1, 2 repeats": how the receiver's view names a key.
std::string keyText(const irproto::Code& code, unsigned toggle, unsigned repeats) {
    const irproto::ProtocolInfo& p = irproto::info(code.protocol);
    std::string text = irproto::formatCode(code.protocol, code.scancode);
    if (p.hasToggle) text += ", toggle " + std::to_string(toggle);
    return text + ", " + repeatsText(repeats);
}

irproto::Code codeOf(const char* text) {
    const irproto::Result<irproto::Code> code = irproto::parseCode(text);
    EXPECT_TRUE(code) << text << ": " << code.error;
    return code ? *code : irproto::Code{irproto::Protocol::Nec, 0};
}

// The "margin" line of the first key: slack in us and percent, and where.
struct Margin {
    double us = -1;
    double percent = -1;
    std::string at;
};

Margin marginOf(const std::string& out) {
    Margin m;
    const size_t line = out.find("\n    margin        ");
    if (line == std::string::npos) return m;
    const size_t start = line + 19;
    const std::string text = out.substr(start, out.find('\n', start) - start);
    char at[128] = {};
    if (sscanf(text.c_str(), "%lf us = %lf %% at %127[^:]", &m.us, &m.percent, at) == 3) m.at = at;
    return m;
}

TEST(ZkirReceiverTest, EveryProtocolComesBackAtEveryCarrier) {
    const struct {
        const char* code;
        int toggle;  // -1: not given
        unsigned repeats;
        // false: rc-core reads the frame as another protocol first (samsung32 is necx or nec32
        // to it; a sony15 frame is rc5_sz to its rc5 decoder, which sees the frame's end first),
        // so the code is among the other matches listed.
        bool reportedFirst;
    } cases[] = {
            {"nec:0x0408", -1, 2, true},           // NEC repeat codes
            {"necx:0x123456", -1, 1, true},        // address bytes not complementary
            {"nec32:0x12345678", -1, 0, true},     // command check byte fails too
            {"rc5:0x050c", 1, 1, true},            // system 5, command 12
            {"rc5:0x1f7f", 0, 0, true},            // every bit of the mask, command bit 6: S2 = 0
            {"rc6_0:0x050c", 1, 1, true},          // toggle in the trailer bit
            {"rc6_mce:0x800f0416", 1, 0, true},    // toggle in bit 15
            {"sony12:0x010015", -1, 2, true},      // device 1, command 21: TV power
            {"sony15:0x970037", -1, 0, false},     // device 0x97
            {"sony20:0x1a5515", -1, 1, true},      // device 0x1a, extended 0x55
            {"jvc:0x1234", -1, 2, true},           // headerless repeats
            {"jvc:0xffff", -1, 1, true},           // all ones: the repeat gap at its minimum
            {"samsung32:0x070702", -1, 1, false},  // TV power, bytes 07 07 02 FD
    };
    std::vector<int32_t> carriers(hal::kCarriersHz.begin(), hal::kCarriersHz.end());
    carriers.push_back(0);  // the protocol's own
    for (const auto& c : cases) {
        const irproto::Code code = codeOf(c.code);
        const unsigned toggle = c.toggle < 0 ? 0u : static_cast<unsigned>(c.toggle);
        const std::string key = keyText(code, toggle, c.repeats);
        for (int32_t hz : carriers) {
            std::vector<std::string> args = {"send", "--scancode", c.code};
            if (hz != 0) args.insert(args.end(), {"--carrier", std::to_string(hz)});
            if (c.toggle >= 0) args.insert(args.end(), {"--toggle", std::to_string(c.toggle)});
            if (c.repeats != 0) args.insert(args.end(), {"--repeat", std::to_string(c.repeats)});
            SCOPED_TRACE(joined(args));
            const Outcome run = zkir(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string receiver = receiverPart(run.out);
            const std::string shown =
                    c.reportedFirst ? "\n  key             " + key + ","
                                    : "\n    also          " + key +
                                              (irproto::info(code.protocol).rcCore ? ";"
                                                                                   : " (no rc-core "
                                                                                     "decoder);");
            EXPECT_NE(receiver.find(shown), std::string::npos) << shown << "\nin\n" << receiver;
            // A receiver with only the protocol's keymap group on reads it as sent.
            const char* after = irproto::info(code.protocol).rcCore ? ", " : " (no rc-core";
            EXPECT_NE(receiver.find("\n    reads         " + key + after), std::string::npos)
                    << receiver;
            EXPECT_NE(receiver.find(": as sent\n"), std::string::npos) << receiver;
            EXPECT_EQ(receiver.find("warning"), std::string::npos) << receiver;
            const Margin margin = marginOf(receiver);
            EXPECT_GT(margin.us, 0.0) << receiver;
        }
    }
}

TEST(ZkirReceiverTest, KnownCodesDecodeAsWorkedOutByHand) {
    const struct {
        std::vector<std::string> args;
        const char* key;
    } cases[] = {
            // The README's LG power key: bytes 04 FB 08 F7 (each sent least significant bit
            // first: 00100000 11011111 00010000 11101111), address 0x04, command 0x08, its
            // complements checked: nec 0x04 << 8 | 0x08.
            {{"--pronto", kNecPowerFile}, "nec:0x0408, no repeats, #0-#67"},
            // RC5, TV (system 0) standby (command 12): bits S1 S2 T s4..s0 c5..c0 =
            // 1 1 0 00000 001100. A 1 is space then pulse, a 0 pulse then space, 889 us a half;
            // without S1's leading space half, equal neighbours merged: H L HH L, then H L eight
            // times down to c2's pulse (13 halves), c3 and c2 = 1 1 give LL H L HH, c1 c0 = 0 0
            // give L H L. Scancode system << 8 | command = 0x000c, toggle 0.
            {{"--carrier", "36000", "--pattern",
              "889,889,1778,889,889,889,889,889,889,889,889,889,889,889,889,889,889,1778,889,889,"
              "1778,889,889,89000"},
             "rc5:0x000c, toggle 0, no repeats, #0-#23"},
            // Sony 12 bits, TV (device 1) power (command 21 = 0010101): leader 2400/600, then
            // command bits 0..6 = 1 0 1 0 1 0 0 and device bits 0..4 = 1 0 0 0 0, a 1 a 1200 us
            // pulse, a 0 a 600 us one, each after a 600 us space. Scancode device << 16 |
            // command = 0x010015.
            {{"--carrier", "40000", "--raw",
              "+2400 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +1200 -600 +600 -600 +600 "
              "-600 +1200 -600 +600 -600 +600 -600 +600 -600 +600 -20000"},
             "sony12:0x010015, no repeats, #0-#25"},
            // RC6 mode 0, toggle 1, address 0x80, command 0x01, as a remote sent it: the trailer
            // bit's second half, a 450 us space standing alone, has no window but the floor.
            {{"--carrier", "36000", "--raw",
              "+2626 -926 +426 -906 +426 -462 +426 -462 +1306 -450 +426 -906 +426 -462 +426 -462 "
              "+426 -462 +426 -462 +426 -462 +426 -462 +426 -462 +426 -462 +426 -462 +426 -462 "
              "+426 -462 +426 -462 +426 -462 +866 -100000"},
             "rc6_0:0x8001, toggle 1, no repeats, #0-#39"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(receiverPart(run.out).find(std::string("\n  key             ") + c.key + "\n"),
                  std::string::npos)
                << run.out;
    }
}

TEST(ZkirReceiverTest, NamedKeysSayWhetherAKeymapsReceiverDecodesThemAsSent) {
    const struct {
        std::vector<std::string> args;
        const char* key;  // the first key, every decoder on
        const char* keymap;
        const char* reads;
    } cases[] = {
            // rc-core's rc5 decoder sees the end of a sony15 frame first: every element is one
            // half-bit to it, fifteen ones.
            {{"--scancode", "sony15:0x970037"},
             "rc5_sz:0x2fff, toggle 1, no repeats, #2-#31",
             "sony12, sony15, sony20 on, as a keymap for sony15 enables them",
             "sony15:0x970037, no repeats, #0-#31: as sent"},
            {{"--scancode", "samsung32:0x070702", "--repeat", "1"},
             "necx:0x070702, 1 repeat, #0-#135",
             "samsung32 on alone (the library's own decoder: rc-core has none)",
             "samsung32:0x070702, 1 repeat (no rc-core decoder), #0-#135: as sent"},
            {{"--scancode", "rc6_mce:0x800f8c0d"},
             "rc6_mce:0x800f0c0d, toggle 1, no repeats, #0-#65",
             "rc6_0, rc6_6a_20, rc6_6a_24, rc6_6a_32, rc6_mce on, as a keymap for rc6_mce enables "
             "them",
             "rc6_mce:0x800f0c0d, toggle 1, no repeats, #0-#65: as sent"},
            {{"--pronto", "5000 0073 0000 0001 0005 000C", "--toggle", "1"},
             "rc5:0x050c, toggle 1, no repeats, #0-#19",
             "rc5, rc5x_20 on, as a keymap for rc5 enables them",
             "rc5:0x050c, toggle 1, no repeats, #0-#19: as sent"},
            // At 6 kHz a Sharp pulse is a whole carrier period, 167 us, plus what follows it.
            {{"--scancode", "sharp:0x0a5c", "--carrier", "6000"},
             "none: no protocol matched",
             "sharp on, as a keymap for sharp enables it",
             "nothing: not as sent (sharp:0x0a5c)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string receiver = receiverPart(run.out);
        EXPECT_NE(receiver.find(std::string("\n  key             ") + c.key + "\n"), std::string::npos)
                << receiver;
        EXPECT_NE(receiver.find(std::string("\n  keymap          ") + c.keymap +
                                "\n    reads         " + c.reads + "\n"),
                  std::string::npos)
                << receiver;
    }
    // Timings name no key.
    const Outcome raw = zkir({"send", "--carrier", "38000", "--raw", "+9000 -4500 +560 -560"});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    EXPECT_EQ(raw.out.find("\n  keymap  "), std::string::npos) << raw.out;
    const Outcome json = zkir({"send", "--scancode", "sony15:0x970037", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"asSent\": {\"code\": \"sony15:0x970037\", \"toggle\": null, "
                            "\"enabled\": [\"sony12\", \"sony15\", \"sony20\"], \"asSent\": true,"),
              std::string::npos)
            << json.out;
    const Outcome rawJson =
            zkir({"send", "--carrier", "38000", "--raw", "+9000 -4500 +560 -560", "--json"});
    EXPECT_NE(rawJson.out.find("\"asSent\": null"), std::string::npos) << rawJson.out;
}

TEST(ZkirReceiverTest, ProntoRc5xAndRc6FormsWorkedOutByHand) {
    const struct {
        std::vector<std::string> args;
        const char* transmit;
        const char* key;
    } cases[] = {
            // 5001: system 0x14 (20), command 0x46 (70), data 0x21 (33), an unused word. Sent as
            // rc5x_20 bits 1, S2 = NOT command bit 6 = 0, T, 10100, the 4-unit gap, 000110,
            // 100001: scancode system << 16 | command << 8 | data = 0x144621. At word 0073:
            // 1,000,000 / (115 x 0.241246) = 36,045 Hz.
            {{"--pronto", "5001 0073 0000 0002 0014 0046 0021 0000", "--toggle", "1"},
             "transmit: 36045 Hz,",
             "rc5x_20:0x144621, toggle 1, no repeats,"},
            // 6000: address 0x80, command 0x3F: rc6 mode 0 bits 1, 000, TR = toggle, 10000000,
            // 00111111; scancode address << 8 | command = 0x803f.
            {{"--pronto", "6000 0073 0000 0001 0080 003F", "--toggle", "1", "--repeat", "1"},
             "transmit: 36045 Hz,",
             "rc6_0:0x803f, toggle 1, 1 repeat,"},
            // The same at another word, 006D: 38,029 Hz, toggle left at 0.
            {{"--pronto", "6000 006D 0000 0001 0080 003F"},
             "transmit: 38029 Hz,",
             "rc6_0:0x803f, toggle 0, no repeats,"},
            // 5000: system 5, command 12 = rc5 0x050c; 900A: bytes 05 FA 0C F3 = nec 0x050c.
            {{"--pronto", "5000 0073 0000 0001 0005 000C"},
             "transmit: 36045 Hz,",
             "rc5:0x050c, toggle 0, no repeats,"},
            {{"--pronto", "900A 006D 0000 0001 05FA 0CF3", "--repeat", "1"},
             "transmit: 38029 Hz,",
             "nec:0x050c, 1 repeat,"},
            // Frequency word 0000, as published short codes often have it, names no carrier: the
            // protocol's own. RC5 system 27 (0x1B), command 114 (0x72); RC6 mode 0 address 0x30,
            // command 0xD1; RC5x system 5, command 12, data 3; NEC device 4, command 8.
            {{"--pronto", "5000 0000 0000 0001 001B 0072"},
             "transmit: 36000 Hz, 20 elements, 32893 us (Pronto code, type 5000, frequency word "
             "0000 (none given): rc5:0x1b72, no repeats, at rc5's carrier)",
             "rc5:0x1b72, toggle 0, no repeats,"},
            {{"--pronto", "6000 0000 0000 0001 0030 00D1"},
             "transmit: 36000 Hz,",
             "rc6_0:0x30d1, toggle 0, no repeats,"},
            {{"--pronto", "5001 0000 0000 0002 0005 000C 0003 0000"},
             "transmit: 36000 Hz,",
             "rc5x_20:0x050c03, toggle 0, no repeats,"},
            {{"--pronto", "900A 0000 0000 0001 04FB 08F7"},
             "transmit: 38000 Hz,",
             "nec:0x0408, no repeats,"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.transmit, 0), 0u) << run.out.substr(0, 200);
        EXPECT_NE(receiverPart(run.out).find(std::string("\n  key             ") + c.key),
                  std::string::npos)
                << receiverPart(run.out);
    }
}

TEST(ZkirReceiverTest, SharpHalfAloneIsReportedAsSuch) {
    const irproto::Result<std::vector<int32_t>> frame =
            irproto::encode(irproto::Protocol::Sharp, 0x15c3);
    ASSERT_TRUE(frame) << frame.error;
    // Each half: 15 bits of pulse and space, the stop pulse, 40 ms of dark.
    ASSERT_EQ(frame->size(), 64u);
    const std::vector<int32_t> first(frame->begin(), frame->begin() + 32);
    const std::vector<int32_t> second(frame->begin() + 32, frame->end());
    const struct {
        std::vector<int32_t> pattern;
        const char* key;
    } cases[] = {
            {*frame, "sharp:0x15c3, no repeats, #0-#63\n"},
            {first, "sharp:0x15c3, no repeats, first half only, #0-#31\n"},
            {second, "sharp:0x15c3, no repeats, second half only, #0-#31\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Outcome run = zkir({"send", "-c", "38000", "-p", csv(c.pattern)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(receiverPart(run.out).find(std::string("\n  key             ") + c.key),
                  std::string::npos)
                << receiverPart(run.out);
    }
}

TEST(ZkirReceiverTest, KaseikyoChecksItsCheckByteAndVendorParity) {
    const irproto::Result<std::vector<int32_t>> frame =
            irproto::encode(irproto::Protocol::Kaseikyo, 0x2002FF176);
    ASSERT_TRUE(frame) << frame.error;
    // Bytes 02 20 10 FF 76 99, bit k's space at element 3 + 2k: 432 us a 0, 1296 a 1.
    auto flipped = [&](std::vector<int> bits) {
        std::vector<int32_t> p = *frame;
        for (int k : bits) p[3 + 2 * k] = p[3 + 2 * k] == 432 ? 1296 : 432;
        return p;
    };
    const struct {
        const char* what;
        std::vector<int32_t> pattern;
        bool kaseikyo;
    } cases[] = {
            {"as sent", *frame, true},
            {"the check byte's bit 0 (bit 40)", flipped({40}), false},
            // b2's bit 0 is the parity nibble's; with the check byte's bit 0 too the check holds
            // and only the parity fails.
            {"the vendor parity's bit 0 with the check byte's", flipped({16, 40}), false},
            {"a command bit with the check byte's", flipped({32, 40}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = zkir({"send", "-c", "37000", "-p", csv(c.pattern)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string receiver = receiverPart(run.out);
        EXPECT_EQ(receiver.find("kaseikyo:") != std::string::npos, c.kaseikyo) << receiver;
    }
}

// The key line of the receiver's view up to its span: protocol, scancode, toggle, repeats.
std::string keyLine(const std::string& out) {
    const std::string receiver = receiverPart(out);
    const size_t at = receiver.find("\n  key             ");
    if (at == std::string::npos) return std::string();
    const size_t end = receiver.find(", #", at);
    return receiver.substr(at + 19, end - at - 19);
}

TEST(ZkirReceiverTest, SavedMode2AndProntoSentBackGiveTheSameView) {
    ScratchDir scratch;
    const std::vector<std::string> cases[] = {
            {"--pronto", kNecPowerFile},
            {"--scancode", "rc5:0x050c", "--toggle", "1", "--repeat", "1"},
            {"--scancode", "sony12:0x010015", "--repeat", "2"},
            {"--scancode", "rc6_mce:0x800f0416", "--toggle", "1", "--carrier", "56000"},
            {"--scancode", "jvc:0x1234", "--repeat", "2", "--carrier", "30000"},
            {"--scancode", "sharp:0x15c3"},
            {"--scancode", "kaseikyo:0x2002ff176", "--carrier", "40000"},
            {"--scancode", "rc6_6a_24:0x123456", "--carrier", "33000"},
    };
    for (const std::vector<std::string>& sent : cases) {
        const std::string mode2Path = scratch.path("saved.mode2");
        const std::string prontoPath = scratch.path("saved.pronto");
        std::vector<std::string> args = {"send", "--save-mode2", mode2Path, "--save-pronto",
                                         prontoPath};
        args.insert(args.end(), sent.begin(), sent.end());
        SCOPED_TRACE(joined(args));
        const Outcome first = zkir(args);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::string key = keyLine(first.out);
        ASSERT_NE(key, "") << first.out;
        const Margin margin = marginOf(receiverPart(first.out));

        // What the project's own parsers make of the files.
        const std::string mode2 = readFile(mode2Path);
        Mode2Signal signal;
        InputError err;
        ASSERT_TRUE(parseMode2(mode2, "saved.mode2", &signal, &err)) << err.message() << "\n"
                                                                     << mode2;
        ASSERT_TRUE(signal.hasCarrier);
        ProntoCode code;
        ASSERT_TRUE(parsePronto(readFile(prontoPath), &code, &err)) << err.message();
        EXPECT_TRUE(code.repeat.empty());
        // The pulses are the lit envelopes, which are shorter than the marks sent; the dark
        // after the last one, up to the end of the bitstream, is not read back from mode2 text.
        EXPECT_EQ(signal.pattern.size() + 1, code.once.size());
        // Sent again, every mark is cut to whole periods once more (a period shorter at most,
        // the space after it that much longer); on top of that come the file's own roundings:
        // whole us in mode2, whole cycles of the frequency word in Pronto.
        const double periodUs = 1000000.0 / signal.carrierHz;
        const double cycleUs = code.frequencyWord * kProntoUnitUs;
        const struct {
            std::vector<std::string> args;
            double rounding;
        } backs[] = {{{"send", "--mode2", mode2Path}, 1.0},
                     {{"send", "--pronto", prontoPath}, cycleUs / 2}};
        for (const auto& back : backs) {
            SCOPED_TRACE(back.args[1]);
            const Outcome again = zkir(back.args);
            ASSERT_EQ(again.exitCode, 0) << again.err;
            EXPECT_EQ(keyLine(again.out), key) << receiverPart(again.out);
            const Margin m = marginOf(receiverPart(again.out));
            EXPECT_LE(std::fabs(m.us - margin.us), periodUs + back.rounding)
                    << receiverPart(first.out) << receiverPart(again.out);
        }
    }
}

TEST(ZkirReceiverTest, WindowsDecideAndTheMarginShrinksWithTheError) {
    const irproto::Result<std::vector<int32_t>> frame =
            irproto::encode(irproto::Protocol::Nec, 0x0408);
    ASSERT_TRUE(frame) << frame.error;
    // Element 7 is bit 2's space, a 1 (0x04); element 3 bit 0's, a 0.
    ASSERT_EQ((*frame)[7], 1689);
    ASSERT_EQ((*frame)[3], 563);

    // A "1" space 40 % long, 2365 us, is past the window's 1970 (the receiver sees 30 us more:
    // the mark before it lost 17 us to whole periods and 13 us of dark half period).
    std::vector<int32_t> broken = *frame;
    broken[7] = 2365;
    const Outcome run = zkir({"send", "-c", "38000", "-p", csv(broken)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string receiver = receiverPart(run.out);
    EXPECT_NE(receiver.find("  key             none: no protocol matched\n"
                            "    furthest      the nec decoder, frame from #0, 7 checks passed\n"
                            "    broke at      #7 (bit 2 space): 2395.0 us, window 1689 +/- 281 "
                            "(1408 .. 1970)\n"),
              std::string::npos)
            << receiver;

    // A "0" space stays inside up to 40 % long; the margin is its slack, and shrinks.
    double last = 282;
    for (int percent : {0, 10, 20, 30, 40}) {
        std::vector<int32_t> pattern = *frame;
        pattern[3] = 563 * (100 + percent) / 100;
        SCOPED_TRACE(pattern[3]);
        const Outcome longer = zkir({"send", "-c", "38000", "-p", csv(pattern)});
        ASSERT_EQ(longer.exitCode, 0) << longer.err;
        const std::string view = receiverPart(longer.out);
        EXPECT_NE(view.find("\n  key             nec:0x0408, no repeats,"), std::string::npos)
                << view;
        const Margin m = marginOf(view);
        EXPECT_LT(m.us, last);
        EXPECT_GT(m.us, 0.0);
        if (percent >= 20) {
            EXPECT_EQ(m.at, "#3 (bit 0 space)");
            // slack = 281 - (seen - 563), seen = requested + 30
            EXPECT_EQ(m.us, 281.0 - (pattern[3] + 30 - 563));
            EXPECT_NEAR(m.percent, 100.0 * m.us / 281.0, 0.05);
        }
        last = m.us;
    }
}

TEST(ZkirReceiverTest, ReceiverSeesTheLitEnvelope) {
    // A 9000 us leader at 38 kHz: 346 periods of 26 us, 8983 us of them lit; the decoder
    // judges 8983.
    const Outcome run = zkir({"send", "--scancode", "nec:0x0408", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"receiver\": {\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"lit\": true, \"startUs\": 0.0, \"us\": 8983.0, \"segments\": "
                           "\"#0\"}"),
              std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("{\"protocol\": \"nec\", \"scancode\": \"0x0408\", \"code\": "
                           "\"nec:0x0408\", \"toggle\": null, \"repeats\": 0, \"part\": \"whole\", "
                           "\"rcCore\": true, \"kernel\": true,"),
              std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("{\"element\": 0, \"segment\": \"#0\", \"role\": \"leader pulse\", "
                           "\"measuredUs\": 8983.0, \"nominalUs\": 9008.0, \"lowerUs\": 7882.0, "
                           "\"lowerIncluded\": false, \"upperUs\": 10134.0, \"upperIncluded\": "
                           "false, \"atLeast\": false, \"slackUs\": 1101.0, \"percent\": 97.8}"),
              std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("\"failure\": null"), std::string::npos);
}

TEST(ZkirReceiverTest, CarrierWarnings) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> warnings;
    } cases[] = {
            // 2,000,000 / 455,000 = 4.4 bits a period: 4, that is 500 kHz.
            {{"-c", "455000", "--scancode", "sony12:0x010015"},
             {"the carrier renders as 500000.0 Hz, +9.9 % from the 455000 Hz requested (more "
              "than 3 %)",
              "455000 Hz requested is more than 5 % from every carrier the HAL lists; the "
              "nearest, 56000 Hz, is +712.5 % from it"}},
            // 33 bits a period: 60606.1 Hz, 1.0 % high, but 7.1 % from 56 kHz.
            {{"-c", "60000", "--scancode", "nec:0x0408"},
             {"60000 Hz requested is more than 5 % from every carrier the HAL lists; the "
              "nearest, 56000 Hz, is +7.1 % from it"}},
            {{"-c", "39000", "--scancode", "nec:0x0408"}, {}},
            {{"-c", "20000", "-p", "500"},
             {"20000 Hz requested is more than 5 % from every carrier the HAL lists; the "
              "nearest, 30000 Hz, is -33.3 % from it"}},
            // The listed ones render within 2.1 %.
            {{"-c", "56000", "-p", "500"}, {}},
            {{"-c", "33000", "-p", "500"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string expected;
        for (const std::string& w : c.warnings) expected += "  warning         " + w + "\n";
        const std::string receiver = receiverPart(run.out);
        if (expected.empty()) {
            EXPECT_EQ(receiver.find("warning"), std::string::npos) << receiver;
        } else {
            EXPECT_NE(receiver.find(expected), std::string::npos) << receiver;
        }
    }
}

}  // namespace
}  // namespace zk::zkir
