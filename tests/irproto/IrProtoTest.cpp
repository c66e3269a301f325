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

// The IR protocol library through its interface: codes, encoder, decoder with its margins and
// the Pronto protocol-coded forms. Round trips go through the HAL's own 2 MHz bitstream writer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Decoded.h"
#include "IrDecode.h"
#include "IrEncode.h"
#include "IrPronto.h"
#include "IrProtocol.h"
#include "ProntoFormat.h"
#include "Receiver.h"

namespace zk::irproto {
namespace {

using testing::asDoubles;
using testing::encoded;
using testing::findMatch;
using testing::join;
using testing::KeySummary;
using testing::receive;
using testing::sent;
using testing::summary;
using testing::with;

// rc-core reports every protocol but these: samsung32, kaseikyo and rca, which it lacks, and the
// four decoders ir-keytable loads for a keymap; xmp, whose decoder refuses every frame; xbox-dvd,
// which it has no raw decoder for.
bool rcCoreHas(Protocol p) {
    switch (p) {
        case Protocol::Samsung32:
        case Protocol::Kaseikyo:
        case Protocol::Rca:
        case Protocol::PulseDistance:
        case Protocol::PulseLength:
        case Protocol::Manchester:
        case Protocol::Samsung36:
        case Protocol::Xmp:
        case Protocol::XboxDvd:
            return false;
        default:
            return true;
    }
}

// A pulse-distance frame written out by hand: leader, then per byte (least significant bit
// first) pulse + short or long space, then the stop pulse.
std::vector<double> handFrame(double leaderPulse, double leaderSpace, double pulse, double zero,
                              double one, const std::vector<uint8_t>& bytes) {
    std::vector<double> d = {leaderPulse, leaderSpace};
    for (uint8_t byte : bytes) {
        for (int i = 0; i < 8; ++i) {
            d.push_back(pulse);
            d.push_back((byte >> i & 1) ? one : zero);
        }
    }
    d.push_back(pulse);
    return d;
}

// ---- Codes -----------------------------------------------------------------------------------

TEST(CodeTest, ParsesRcCoreKeys) {
    struct Case {
        const char* text;
        Protocol protocol;
        uint64_t scancode;
    };
    const Case cases[] = {
            {"nec:0x0408", Protocol::Nec, 0x0408},
            {"  necx : 0x070702  ", Protocol::Necx, 0x070702},
            {"NEC32:0XFFFFFFFF", Protocol::Nec32, 0xFFFFFFFF},
            {"rc5:1036", Protocol::Rc5, 1036},
            {"rc5x_20:0x1f7f3f", Protocol::Rc5x20, 0x1F7F3F},
            {"rc6_mce:0x800f8c0d", Protocol::Rc6Mce, 0x800F8C0D},  // bit 15: the toggle
            {"sony20:0", Protocol::Sony20, 0},
            {"kaseikyo:0x2002FF176", Protocol::Kaseikyo, 0x2002FF176},
            {"samsung32:0x070702", Protocol::Samsung32, 0x070702},
            {"sharp:\t0x1fff", Protocol::Sharp, 0x1FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Code> r = parseCode(c.text);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r->protocol, c.protocol);
        EXPECT_EQ(r->scancode, c.scancode);
    }
    EXPECT_EQ(formatCode(Protocol::Nec, 0x408), "nec:0x0408");
    EXPECT_EQ(formatCode(Protocol::Kaseikyo, 0x2002FF176), "kaseikyo:0x2002ff176");
    // As many digits as the mask has, nine for kaseikyo, leading zeros included.
    EXPECT_EQ(formatCode(Protocol::Kaseikyo, 0x1), "kaseikyo:0x000000001");
    EXPECT_EQ(formatCode(Protocol::Rc5, 0x5), "rc5:0x0005");
    EXPECT_EQ(formatCode(Protocol::Rc6Mce, 0x800F0C0D), "rc6_mce:0x800f0c0d");
}

TEST(CodeTest, RefusesNamingTheOffendingText) {
    struct Case {
        const char* text;
        const char* named;  // the message quotes this
    };
    const Case cases[] = {
            {"foo:0x12", "unknown protocol 'foo'"},
            {"nec 0x12", "'nec 0x12'"},
            {":0x12", "unknown protocol ''"},
            {"nec:", "malformed scancode ''"},
            {"nec:0x", "malformed scancode '0x'"},
            {"nec:0x12g", "malformed scancode '0x12g'"},
            {"nec:-1", "malformed scancode '-1'"},
            {"nec:12 34", "malformed scancode '12 34'"},
            {"nec:0x10000000000000000", "below 2^64"},
            {"nec:0x10000", "scancode '0x10000' has bits outside nec's mask 0xffff: 0x10000"},
            {"rc5:0x0080", "outside rc5's mask 0x1f7f: 0x80"},
            {"rc5_sz:0x1000", "outside rc5_sz's mask 0x2fff: 0x1000"},
            {"sony12:0x200000", "outside sony12's mask 0x1f007f"},
            {"rc6_mce:0x100000000", "outside rc6_mce's mask 0xffffffff: 0x100000000"},
            {"sanyo:0x200000", "outside sanyo's mask 0x1fffff"},
            {"sharp:0x2000", "outside sharp's mask 0x1fff"},
            {"kaseikyo:0x1000000000", "outside kaseikyo's mask 0xfffffffff"},
            {"xmp:0x100000000", "outside xmp's mask 0xffffffff"},
            {"rc-mm-12:0x1000", "outside rc-mm-12's mask 0xfff: 0x1000"},
            {"rc-mm-24:0x1000000", "outside rc-mm-24's mask 0xffffff"},
            {"imon:0x80000000", "outside imon's mask 0x7fffffff: 0x80000000"},
            {"mcir2-kbd:0x1000000", "outside mcir2-kbd's mask 0xffffff"},
            {"mcir2-mse:0x200000", "outside mcir2-mse's mask 0x1fffff"},
            {"xbox-dvd:0x1000", "outside xbox-dvd's mask 0xfff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Code> r = parseCode(c.text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

// The kernel's own spellings of each protocol (its log and filter names, ir-keytable's and
// ir-ctl's), and the same names with case and separators changed, as ir-ctl takes them.
TEST(CodeTest, TakesNamesAsTheKernelsToolsSpellThem) {
    struct Case {
        const char* name;
        Protocol protocol;
    };
    const Case cases[] = {
            {"rc-5", Protocol::Rc5},
            {"RC5", Protocol::Rc5},
            {"rc_5", Protocol::Rc5},
            {"rc-5x-20", Protocol::Rc5x20},
            {"rc5x20", Protocol::Rc5x20},
            {"rc-5-sz", Protocol::Rc5Sz},
            {"RC5SZ", Protocol::Rc5Sz},
            {"rc5_sz", Protocol::Rc5Sz},
            {"sony-12", Protocol::Sony12},
            {"Sony_15", Protocol::Sony15},
            {"sony-20", Protocol::Sony20},
            {"nec-x", Protocol::Necx},
            {"NEC-32", Protocol::Nec32},
            {"rc-6-0", Protocol::Rc6_0},
            {"rc-6-6a-20", Protocol::Rc6_6a20},
            {"rc-6-6a-24", Protocol::Rc6_6a24},
            {"rc-6-6a-32", Protocol::Rc6_6a32},
            {"rc-6-mce", Protocol::Rc6Mce},
            {"RC6MCE", Protocol::Rc6Mce},
            {"-jvc_", Protocol::Jvc},
            {"Samsung-32", Protocol::Samsung32},
            {"rc_mm_12", Protocol::RcMm12},  // as ir-ctl's manual spells it
            {"RCMM24", Protocol::RcMm24},
            {"rc-mm-32", Protocol::RcMm32},
            {"MCIR2-KBD", Protocol::Mcir2Kbd},
            {"mcir2_mse", Protocol::Mcir2Mse},
            {"xbox_dvd", Protocol::XboxDvd},  // as its keymap spells it
            {"iMON", Protocol::Imon},
            {"XMP", Protocol::Xmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolInfo* p = findProtocol(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->protocol, c.protocol);
    }
    // Names that are no protocol of ours even with separators ignored; output keeps ours.
    for (const char* name :
         {"", "-", "rc", "rc-6", "rc5x", "sony", "necxx", "nec 32", "mce_kbd", "rc-mm", "xbox"}) {
        EXPECT_EQ(findProtocol(name), nullptr) << "'" << name << "'";
    }
    const Result<Code> r = parseCode("rc-5-sz:0x28c0");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(formatCode(r->protocol, r->scancode), "rc5_sz:0x28c0");
}

// rc-core's protocols (enum rc_proto, in its order, by the kernel's own names): every one that is
// an IR protocol has a row; unknown, other and cec are none.
TEST(CodeTest, EveryIrProtocolOfRcCoreHasARow) {
    const char* const ir[] = {
            "rc-5",       "rc-5x-20",   "rc-5-sz",   "jvc",      "sony-12",
            "sony-15",    "sony-20",    "nec",       "nec-x",    "nec-32",
            "sanyo",      "mcir2-kbd",  "mcir2-mse", "rc-6-0",   "rc-6-6a-20",
            "rc-6-6a-24", "rc-6-6a-32", "rc-6-mce",  "sharp",    "xmp",
            "imon",       "rc-mm-12",   "rc-mm-24",  "rc-mm-32", "xbox-dvd",
    };
    for (const char* name : ir) {
        const ProtocolInfo* p = findProtocol(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->scancodeLayout, nullptr) << name << ": in rc-core's own layout";
    }
    for (const char* name : {"unknown", "other", "cec"}) {
        EXPECT_EQ(findProtocol(name), nullptr) << name;
    }
}

TEST(CodeTest, DescriptionsFollowRcCore) {
    struct Case {
        const char* name;
        int32_t carrierHz;
        uint64_t mask;
        bool toggle;
    };
    const Case cases[] = {
            {"nec", 38000, 0xFFFF, false},
            {"necx", 38000, 0xFFFFFF, false},
            {"nec32", 38000, 0xFFFFFFFF, false},
            {"rc5", 36000, 0x1F7F, true},
            {"rc5x_20", 36000, 0x1F7F3F, true},
            {"rc5_sz", 36000, 0x2FFF, true},
            {"rc6_0", 36000, 0xFFFF, true},
            {"rc6_6a_20", 36000, 0xFFFFF, false},
            {"rc6_6a_24", 36000, 0xFFFFFF, false},
            {"rc6_6a_32", 36000, 0xFFFFFFFF, false},
            {"rc6_mce", 36000, 0xFFFF7FFF, true},
            {"sony12", 40000, 0x1F007F, false},
            {"sony15", 40000, 0xFF007F, false},
            {"sony20", 40000, 0x1FFF7F, false},
            {"jvc", 38000, 0xFFFF, false},
            {"sanyo", 38000, 0x1FFFFF, false},
            {"sharp", 38000, 0x1FFF, false},
            {"samsung32", 38000, 0xFFFFFF, false},
            {"kaseikyo", 37000, 0xFFFFFFFFF, false},
            {"xmp", 38000, 0xFFFFFFFF, false},
            {"rc-mm-12", 36000, 0xFFF, false},
            {"rc-mm-24", 36000, 0xFFFFFF, false},
            {"rc-mm-32", 36000, 0xFFFFFFFF, true},
            {"imon", 38000, 0x7FFFFFFF, false},
            {"mcir2-kbd", 36000, 0xFFFFFF, false},
            {"mcir2-mse", 36000, 0x1FFFFF, false},
            {"xbox-dvd", 38000, 0xFFF, false},
            {"rca", 56000, 0xFFF, false},
            // A keymap's decoders with their defaults.
            {"pulse_distance", 38000, 0xF, false},
            {"pulse_length", 38000, 0xF, false},
            {"manchester", 38000, 0x3FFF, false},
            {"samsung36", 38000, 0xFFFFFFFFF, false},
    };
    ASSERT_EQ(static_cast<size_t>(protocolsEnd() - protocolsBegin()), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolInfo* p = findProtocol(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(&info(p->protocol), p);
        EXPECT_EQ(p->carrierHz, c.carrierHz);
        EXPECT_EQ(p->scancodeMask, c.mask);
        EXPECT_EQ(p->hasToggle, c.toggle);
        EXPECT_EQ(p->rcCore, rcCoreHas(p->protocol));
    }
}

// ---- Encoder refusals ------------------------------------------------------------------------

TEST(EncodeTest, Refusals) {
    struct Case {
        Protocol protocol;
        uint64_t scancode;
        std::optional<unsigned> toggle;
        unsigned repeats;
        const char* named;
    };
    const Case cases[] = {
            {Protocol::Nec, 0x10000, {}, 0, "outside nec's mask"},
            {Protocol::Nec, 0x0408, 0u, 0, "nec has no toggle"},
            {Protocol::Sony12, 0x10012, 1u, 0, "sony12 has no toggle"},
            {Protocol::Rc5, 0x050C, 2u, 0, "toggle 2: expected 0 or 1"},
            {Protocol::Rc6Mce, 0x800F8C0D, 1u, 0, "sets the toggle bit 0x8000 itself"},
            {Protocol::Rc6Mce, 0x800F8C0D, 0u, 0, "sets the toggle bit 0x8000 itself"},
            {Protocol::Nec, 0x0408, {}, 1001, "1001 repeats: at most 1000"},
            {Protocol::Xmp, 0x1234ABCD, 0u, 0, "xmp has no toggle"},
            {Protocol::Imon, 0x01008000, 1u, 0, "imon has no toggle"},
            {Protocol::RcMm32, 0x1234F678, 0u, 0, "sets the toggle bit 0x8000 itself"},
            // With scancode bits 19-18 both set, rc-mm-32 has no toggle: bit 15 is the scancode's.
            {Protocol::RcMm32, 0x000C0000, 1u, 0, "rc-mm-32:0x000c0000 has no toggle"},
            {Protocol::RcMm32, 0x000C8000, 1u, 0, "rc-mm-32:0x000c8000 has no toggle"},
            // Frames rc-core would read as another protocol.
            {Protocol::Necx, 0x04FB08, {}, 0, "rc-core reads it as nec:0x0408"},
            {Protocol::Nec32, 0xFB04F708, {}, 0, "rc-core reads it as nec:0x0408"},
            {Protocol::Nec32, 0x0504F708, {}, 0, "rc-core reads it as necx:0x040508"},
            {Protocol::Rc6_6a32, 0x800F0C0D, {}, 0, "rc-core reads it as rc6_mce:0x800f0c0d"},
            {Protocol::Rc6Mce, 0x12340C0D, {}, 0, "rc-core reads it as rc6_6a_32:0x12340c0d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(info(c.protocol).name) + " " + c.named);
        const auto r = encode(c.protocol, c.scancode, c.toggle, c.repeats);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

TEST(EncodeTest, AThousandRepeatsAreSent) {
    // The nec frame (67 elements), then per repeat code the dark before it and its three, then
    // the trailing space.
    const auto r = encode(Protocol::Nec, 0x0408, {}, 1000);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r->size(), 67 + 1000 * 4 + 1u);
    EXPECT_EQ(r->back(), 5630);
}

// ---- Round trips -----------------------------------------------------------------------------

struct RoundTrip {
    Protocol protocol;
    uint64_t scancode;
    std::optional<unsigned> toggle;
};

// Zero, all ones under the mask, and the edges of each field.
const RoundTrip kRoundTrips[] = {
        {Protocol::Nec, 0x0000, {}},
        {Protocol::Nec, 0xFFFF, {}},
        {Protocol::Nec, 0xFF00, {}},
        {Protocol::Nec, 0x0408, {}},
        {Protocol::Necx, 0x000000, {}},
        {Protocol::Necx, 0xFFFFFF, {}},
        {Protocol::Necx, 0x070702, {}},
        {Protocol::Necx, 0x0100FF, {}},
        {Protocol::Nec32, 0x00000000, {}},
        {Protocol::Nec32, 0xFFFFFFFF, {}},
        {Protocol::Nec32, 0x12345678, {}},
        {Protocol::Nec32, 0x80000001, {}},
        {Protocol::Rc5, 0x0000, 0u},
        {Protocol::Rc5, 0x1F7F, 1u},
        {Protocol::Rc5, 0x0040, 1u},  // command bit 6: S2 = 0
        {Protocol::Rc5, 0x1F3F, {}},
        {Protocol::Rc5, 0x050C, 0u},
        {Protocol::Rc5x20, 0x000000, 0u},
        {Protocol::Rc5x20, 0x1F7F3F, 1u},
        {Protocol::Rc5x20, 0x004000, {}},  // command bit 6
        {Protocol::Rc5x20, 0x1F003F, 0u},
        {Protocol::Rc5x20, 0x050C03, 1u},
        {Protocol::Rc5Sz, 0x0000, 0u},
        {Protocol::Rc5Sz, 0x2FFF, 1u},
        {Protocol::Rc5Sz, 0x2000, 0u},
        {Protocol::Rc5Sz, 0x0FC0, 1u},
        {Protocol::Rc6_0, 0x0000, 0u},
        {Protocol::Rc6_0, 0xFFFF, 1u},
        {Protocol::Rc6_0, 0x050C, {}},
        {Protocol::Rc6_0, 0x8001, 1u},
        {Protocol::Rc6_6a20, 0x00000, {}},
        {Protocol::Rc6_6a20, 0xFFFFF, {}},
        {Protocol::Rc6_6a20, 0x80001, {}},
        {Protocol::Rc6_6a24, 0x000000, {}},
        {Protocol::Rc6_6a24, 0xFFFFFF, {}},
        {Protocol::Rc6_6a24, 0x800001, {}},
        {Protocol::Rc6_6a32, 0x00000000, {}},
        {Protocol::Rc6_6a32, 0xFFFFFFFF, {}},
        {Protocol::Rc6_6a32, 0x800E8001, {}},
        {Protocol::Rc6Mce, 0x800F0000, 0u},
        {Protocol::Rc6Mce, 0x800F7FFF, 1u},
        {Protocol::Rc6Mce, 0x80347FFF, {}},
        {Protocol::Rc6Mce, 0x80460C0D, 1u},
        {Protocol::Rc6Mce, 0x800F8C0D, {}},  // toggle 1 given in bit 15
        {Protocol::Sony12, 0x000000, {}},
        {Protocol::Sony12, 0x1F007F, {}},
        {Protocol::Sony12, 0x010012, {}},
        {Protocol::Sony12, 0x100040, {}},
        {Protocol::Sony15, 0x000000, {}},
        {Protocol::Sony15, 0xFF007F, {}},
        {Protocol::Sony15, 0x970015, {}},
        {Protocol::Sony20, 0x000000, {}},
        {Protocol::Sony20, 0x1FFF7F, {}},
        {Protocol::Sony20, 0x015A3C, {}},
        {Protocol::Sony20, 0x108001, {}},
        {Protocol::Jvc, 0x0000, {}},
        {Protocol::Jvc, 0xFFFF, {}},
        {Protocol::Jvc, 0x0102, {}},
        {Protocol::Jvc, 0xFF00, {}},
        {Protocol::Sanyo, 0x000000, {}},
        {Protocol::Sanyo, 0x1FFFFF, {}},
        {Protocol::Sanyo, 0x1000FF, {}},
        {Protocol::Sanyo, 0x00AB12, {}},
        {Protocol::Sharp, 0x0000, {}},
        {Protocol::Sharp, 0x1FFF, {}},
        {Protocol::Sharp, 0x10FF, {}},
        {Protocol::Sharp, 0x0A5C, {}},
        {Protocol::Samsung32, 0x000000, {}},
        {Protocol::Samsung32, 0xFFFFFF, {}},
        {Protocol::Samsung32, 0x070702, {}},
        {Protocol::Samsung32, 0x0E0702, {}},  // address bytes differ: 07 then 0E
        {Protocol::Samsung32, 0x0E0700, {}},
        {Protocol::Kaseikyo, 0x000000000, {}},
        {Protocol::Kaseikyo, 0xFFFFFFFFF, {}},
        {Protocol::Kaseikyo, 0x2002FF176, {}},
        {Protocol::Kaseikyo, 0x200200001, {}},
        {Protocol::Kaseikyo, 0x000FFF000, {}},
        {Protocol::Xmp, 0x00000000, {}},
        {Protocol::Xmp, 0xFFFFFFFF, {}},
        {Protocol::Xmp, 0x1234ABCD, {}},
        {Protocol::Xmp, 0xFF00FF00, {}},  // address and OBC 1 all ones, the others zero
        {Protocol::RcMm12, 0x000, {}},
        {Protocol::RcMm12, 0xFFF, {}},
        {Protocol::RcMm12, 0x123, {}},
        {Protocol::RcMm24, 0x000000, {}},
        {Protocol::RcMm24, 0xFFFFFF, {}},
        {Protocol::RcMm24, 0xABCDEF, {}},
        {Protocol::RcMm32, 0x00000000, 0u},
        {Protocol::RcMm32, 0x00000000, 1u},
        {Protocol::RcMm32, 0x12345678, 1u},
        {Protocol::RcMm32, 0x1234F678, {}},  // toggle 1 given in bit 15
        {Protocol::RcMm32, 0xFFFFFFFF, {}},  // bits 19-18 set: bit 15 is the scancode's
        {Protocol::RcMm32, 0x000C8000, {}},
        {Protocol::Imon, 0x00000000, {}},
        {Protocol::Imon, 0x7FFFFFFF, {}},
        {Protocol::Imon, 0x2A8195B7, {}},
        {Protocol::Imon, 0x01008000, {}},
        {Protocol::Imon, 0x689100B7, {}},  // a stick frame, read as it is: the stick is a mouse
        {Protocol::Mcir2Kbd, 0x000000, {}},
        {Protocol::Mcir2Kbd, 0xFFFFFF, {}},
        {Protocol::Mcir2Kbd, 0x000402, {}},  // A with left shift
        {Protocol::Mcir2Mse, 0x000000, {}},
        {Protocol::Mcir2Mse, 0x1FFFFF, {}},
        {Protocol::Mcir2Mse, 0x0040A0, {}},  // X 1, Y 1, left button
        {Protocol::XboxDvd, 0x000, {}},
        {Protocol::XboxDvd, 0xFFF, {}},
        {Protocol::XboxDvd, 0xA0B, {}},
        {Protocol::Rca, 0x000, {}},
        {Protocol::Rca, 0xFFF, {}},
        {Protocol::Rca, 0xF34, {}},
        {Protocol::Rca, 0x5A5, {}},
        {Protocol::Samsung36, 0x000000000, {}},
        {Protocol::Samsung36, 0xFFFFFFFFF, {}},
        {Protocol::Samsung36, 0x400E00FF, {}},
};

const unsigned kRepeatCounts[] = {0, 1, 3};
// 0: the pattern as encoded; otherwise rendered by the writer at that carrier; -1: the protocol's
// own carrier.
const std::vector<int32_t> kCarriers = testing::carriersToTry();

void expectRoundTrip(const RoundTrip& c, unsigned repeats, int32_t carrier) {
    const ProtocolInfo& p = info(c.protocol);
    const std::vector<int32_t> pattern = encoded(c.protocol, c.scancode, c.toggle, repeats);
    ASSERT_FALSE(pattern.empty());
    const int32_t hz = carrier < 0 ? p.carrierHz : carrier;
    const std::vector<double> received = hz == 0 ? asDoubles(pattern) : receive(pattern, hz);

    // Decodes as sent: a receiver with only this protocol's keymap group on reads one key, this
    // code, with every repeat.
    const AsSent alone = decodeAsSent(received, {c.protocol, c.scancode}, c.toggle.value_or(0));
    ASSERT_TRUE(alone.asSent) << (alone.decoding.failure ? alone.decoding.failure->reason : "");
    const Match& m = alone.decoding.keys[0].matches[0];
    // rc6_mce's toggle is scancode bit 15, taken out of the scancode it reports; so is rc-mm-32's
    // unless its bits 19-18 are both set.
    uint64_t scancode = c.scancode;
    unsigned toggle = c.toggle.value_or(0);
    const bool mode11 = (c.scancode & 0xC0000) == 0xC0000;
    const bool bit15 = c.protocol == Protocol::Rc6Mce || (c.protocol == Protocol::RcMm32 && !mode11);
    if (bit15 && !c.toggle) {
        toggle = (c.scancode & 0x8000) ? 1 : 0;
        scancode &= ~uint64_t{0x8000};
    }
    EXPECT_EQ(formatCode(m.protocol, m.scancode), formatCode(c.protocol, scancode));
    EXPECT_EQ(m.toggle, toggle);
    EXPECT_EQ(m.repeats, repeats);
    EXPECT_EQ(m.part, Part::Whole);
    EXPECT_EQ(m.kernel, rcCoreHas(c.protocol));
    const Check* weakest = m.weakest();
    ASSERT_NE(weakest, nullptr);
    EXPECT_GT(weakest->slack(), 0);

    // With every decoder on, the same key is read, with the same margin; another decoder may
    // read the frames too and come first.
    const Decoding d = decode(received);
    ASSERT_EQ(d.keys.size(), 1u) << (d.failure ? d.failure->reason : "");
    const Key& key = d.keys[0];
    const Match* all = findMatch(key, c.protocol);
    ASSERT_NE(all, nullptr) << formatCode(key.matches[0].protocol, key.matches[0].scancode);
    EXPECT_TRUE(readsAs(*all, {c.protocol, c.scancode}, c.toggle.value_or(0)));
    EXPECT_EQ(all->repeats, repeats);
    EXPECT_EQ(all->weakest()->slack(), weakest->slack());
    const Match& first = key.matches[0];
    if (c.protocol == Protocol::Samsung32) {
        // rc-core's NEC decoder reads the same frames.
        ASSERT_EQ(key.matches.size(), 2u);
        EXPECT_TRUE(first.protocol == Protocol::Necx || first.protocol == Protocol::Nec32);
        EXPECT_TRUE(first.kernel);
        EXPECT_EQ(first.repeats, repeats);
    } else if (c.protocol == Protocol::Sony15) {
        // So does the rc5 decoder, every element a half-bit: fifteen ones, and it sees the
        // final space before the sony decoder does.
        EXPECT_EQ(formatCode(first.protocol, first.scancode), "rc5_sz:0x2fff");
        EXPECT_EQ(first.toggle, 1u);
        EXPECT_EQ(first.repeats, repeats);
    } else if (c.protocol == Protocol::RcMm12 || c.protocol == Protocol::RcMm24) {
        // So does the imon decoder, which never sees a pulse of half its unit or less: the leader
        // is its header, every space dark units, 31 ones. Its frame ends in the same dark as the
        // rc-mm one, and rc-core runs it first.
        EXPECT_EQ(formatCode(first.protocol, first.scancode), "imon:0x7fffffff");
        EXPECT_TRUE(first.kernel);
        EXPECT_EQ(first.repeats, repeats);
        EXPECT_EQ(key.matches.size(), 2u);
    } else if (c.protocol == Protocol::Rca && first.protocol == Protocol::XboxDvd) {
        // ir-keytable's xbox-dvd decoder takes an RCA frame wherever its windows hold it: 24 bits,
        // the first 12 the complement of the last 12; it runs before the library's own decoders.
        EXPECT_EQ(key.matches.size(), 2u);
    } else {
        EXPECT_EQ(all, &first) << formatCode(first.protocol, first.scancode);
    }
}

TEST(RoundTripTest, EveryProtocolAtEveryCarrier) {
    for (const RoundTrip& c : kRoundTrips) {
        for (unsigned repeats : kRepeatCounts) {
            for (int32_t carrier : kCarriers) {
                SCOPED_TRACE(formatCode(c.protocol, c.scancode) + " toggle " +
                             (c.toggle ? std::to_string(*c.toggle) : "unset") + ", " +
                             std::to_string(repeats) + " repeats, carrier " +
                             std::to_string(carrier));
                expectRoundTrip(c, repeats, carrier);
            }
        }
    }
}

// Every protocol rc-core decodes has a row in the round-trip table.
TEST(RoundTripTest, EveryProtocolIsCovered) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        // Decoders that only run with a keymap's parameters have round trips of their own
        // (KeymapDecoderTest).
        if (!ProtocolSet::all().has(p->protocol)) continue;
        size_t n = 0;
        for (const RoundTrip& c : kRoundTrips) n += c.protocol == p->protocol;
        EXPECT_GE(n, 1u) << p->name << " has no round trip";
    }
}

// ---- Known codes, worked out by hand ---------------------------------------------------------

struct Known {
    const char* what;
    std::vector<double> durations;
    std::vector<std::string> codes;  // every match of the one key, in order
    unsigned toggle;
};

TEST(KnownCodeTest, HandWorkedFrames) {
    const Known cases[] = {
            // NEC address 0x04, command 0x08: bytes 04, ~04 = FB, 08, ~08 = F7, each LSB first,
            // with the usual 9000/4500 leader and 560/560/1690 bits. Both check bytes hold, so
            // rc-core says nec with scancode 0x04 << 8 | 0x08 = 0x0408.
            {"nec 04 FB 08 F7",
             handFrame(9000, 4500, 560, 560, 1690, {0x04, 0xFB, 0x08, 0xF7}),
             {"nec:0x0408"},
             0},
            // Address byte 05 is not ~04: necx, 0x04 << 16 | 0x05 << 8 | 0x08 = 0x040508.
            {"necx 04 05 08 F7",
             handFrame(9000, 4500, 560, 560, 1690, {0x04, 0x05, 0x08, 0xF7}),
             {"necx:0x040508"},
             0},
            // F6 is not ~08: nec32, byte1 << 24 | byte0 << 16 | byte3 << 8 | byte2 = 0xFB04F608.
            {"nec32 04 FB 08 F6",
             handFrame(9000, 4500, 560, 560, 1690, {0x04, 0xFB, 0x08, 0xF6}),
             {"nec32:0xfb04f608"},
             0},
            // 77 is ~08 but for its top bit: nec32 0xFB047708.
            {"nec32 04 FB 08 77",
             handFrame(9000, 4500, 560, 560, 1690, {0x04, 0xFB, 0x08, 0x77}),
             {"nec32:0xfb047708"},
             0},
            // 7B is ~04 but for its top bit: necx 0x047B08.
            {"necx 04 7B 08 F7",
             handFrame(9000, 4500, 560, 560, 1690, {0x04, 0x7B, 0x08, 0xF7}),
             {"necx:0x047b08"},
             0},
            // Samsung TV power, bytes 07 07 02 FD with a 4500/4500 leader: rc-core's NEC decoder
            // takes the 4.5 ms leader and says necx 0x07 << 16 | 0x07 << 8 | 0x02 = 0x070702;
            // samsung32 is address 0x0707 << 8 | command 0x02 = 0x070702.
            {"samsung 07 07 02 FD",
             handFrame(4500, 4500, 560, 560, 1690, {0x07, 0x07, 0x02, 0xFD}),
             {"necx:0x070702", "samsung32:0x070702"},
             0},
            // Address bytes 07 then 0E: necx puts the first byte high (0x070E02), samsung32 low
            // (address 0x0E07, so 0x0E0702).
            {"samsung 07 0E 02 FD",
             handFrame(4500, 4500, 560, 560, 1690, {0x07, 0x0E, 0x02, 0xFD}),
             {"necx:0x070e02", "samsung32:0x0e0702"},
             0},
            // Kaseikyo: vendor 0x2002 (02, 20), parity 2^0^0^2 = 0 in b2's low nibble, address
            // 0xFF1 (its low nibble 1 in b2's high nibble: 10, then FF), command 76, check
            // 10^FF^76 = 99. Scancode 0x2002 << 20 | 0xFF1 << 8 | 0x76 = 0x2002FF176.
            {"kaseikyo 02 20 10 FF 76 99",
             handFrame(3456, 1728, 432, 432, 1296, {0x02, 0x20, 0x10, 0xFF, 0x76, 0x99}),
             {"kaseikyo:0x2002ff176"},
             0},
            // RCA, address 0xF, command 0x34: A[3:0] 1111, C LSB first 00101100, ~A 0000, ~C =
            // 0xCB LSB first 11010011; as bytes sent LSB first 4F 03 CB. A 4000/4000 leader, 500
            // pulses, 1000 ("0") and 2000 ("1") spaces, a 500 stop pulse. No rc-core decoder
            // takes its 4 ms leader; rca is 0xF << 8 | 0x34 = 0xF34. ir-keytable's xbox-dvd
            // decoder reads it first (4000 +/- 200 and 3900 +/- 200 leader, 550 +/- 200 pulses,
            // 900 / 1900 +/- 200 spaces): 24 bits, the first 12 (1111 0010 1100) the complement
            // of the last 12, 0000 1101 0011 = 0x0D3.
            {"rca address 0xF command 0x34",
             handFrame(4000, 4000, 500, 1000, 2000, {0x4F, 0x03, 0xCB}),
             {"xbox-dvd:0x0d3", "rca:0xf34"},
             0},
            // RC5, system 0, command 16, toggle 1. Bits S1 1, S2 1 (command < 64), T 1, system
            // 00000, command 010000; halves (1 = space, pulse; S1's space is never seen):
            // P SP SP PS PS PS PS PS PS SP PS PS PS PS, runs of 889 us:
            // P S P(2) S P S P S P S P S P S P S(2) P(2) S P S P S P [S].
            // Scancode 0 << 8 | 16 = 0x0010.
            {"rc5 system 0 command 16 toggle 1",
             {889, 889, 889, 889,  1778, 889, 889, 889, 889, 889, 889, 889,
              889, 889, 889, 1778, 1778, 889, 889, 889, 889, 889, 889},
             {"rc5:0x0010"},
             1},
            // Sony12, device 1, command 0x12: command bits LSB first 0 1 0 0 1 0 0, device
            // 1 0 0 0 0; each bit a 600 space then a 600 ("0") or 1200 ("1") pulse.
            // Scancode 1 << 16 | 0x12 = 0x010012.
            {"sony12 device 1 command 0x12",
             {2400, 600, 600, 600,  1200, 600, 600, 600, 600, 600, 1200, 600, 600,
              600,  600, 600, 1200, 600,  600, 600, 600, 600, 600, 600,  600},
             {"sony12:0x010012"},
             0},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations);
        ASSERT_EQ(d.keys.size(), 1u) << (d.failure ? d.failure->reason : "");
        std::vector<std::string> codes;
        for (const Match& m : d.keys[0].matches)
            codes.push_back(formatCode(m.protocol, m.scancode));
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(d.keys[0].matches[0].toggle, c.toggle);
        EXPECT_EQ(d.keys[0].matches[0].kernel, rcCoreHas(d.keys[0].matches[0].protocol));
    }
}

TEST(KnownCodeTest, NecMarginOfAHandWorkedFrame) {
    // 560 us against the kernel's 563 +/- 281: slack 281 - 3 = 278 us, the smallest of the frame
    // (1690 is 1 us off 1689, the leader 8 us off 9008 +/- 1126).
    const Decoding d = decode(handFrame(9000, 4500, 560, 560, 1690, {0x04, 0xFB, 0x08, 0xF7}));
    ASSERT_EQ(d.keys.size(), 1u);
    const Check* w = d.keys[0].matches[0].weakest();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->slack(), 278);
    EXPECT_NEAR(w->percent(), 100.0 * 278 / 281, 1e-9);
    EXPECT_EQ(w->window.nominal, 563);
    EXPECT_EQ(w->window.halfWidth(), 281);
    // 32 bits of pulse + space, the leader's two, the stop pulse and the trailer.
    EXPECT_EQ(d.keys[0].matches[0].checks.size(), 2 + 64 + 1 + 1u);
    EXPECT_EQ(d.keys[0].matches[0].checks.back().role, "trailer");
    EXPECT_EQ(d.keys[0].matches[0].checks.back().index, 67u);  // the dark after the last pulse
}

// ---- Windows and margins ---------------------------------------------------------------------

// nec 0x0408: bytes 04 FB 08 F7. Element 3 is bit 0's space (a "0"), element 7 bit 2's (a "1").
constexpr size_t kNecBit0Space = 3;
constexpr size_t kNecBit2Space = 7;

TEST(WindowTest, NecOneSpaceFortyPercentLongIsRejectedNamingIt) {
    std::vector<double> d = asDoubles(encoded(Protocol::Nec, 0x0408));
    ASSERT_EQ(d[kNecBit2Space], 1689);
    d[kNecBit2Space] = 2365;  // 40 % long, past 1970
    const Decoding r = decode(d);
    EXPECT_TRUE(r.keys.empty());
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->decoder, "nec");
    EXPECT_EQ(r.failure->checksPassed, 7u);  // leader pulse and space, bits 0 and 1, bit 2 pulse
    EXPECT_EQ(r.failure->check.index, kNecBit2Space);
    EXPECT_EQ(r.failure->check.role, "bit 2 space");
    EXPECT_EQ(r.failure->check.measured, 2365);
    EXPECT_EQ(r.failure->check.window.nominal, 1689);
    EXPECT_EQ(r.failure->check.window.upper(), 1970);
    EXPECT_EQ(r.failure->check.slack(), 281 - (2365 - 1689));
    EXPECT_NE(
            r.failure->reason.find("bit 2 space (#7) 2365 us, window 1689 +/- 281 (1408 .. 1970)"),
            std::string::npos)
            << r.failure->reason;
}

TEST(WindowTest, NecZeroSpaceMarginShrinksAsItsErrorGrows) {
    struct Case {
        double space;
        double slack;  // 281 - |space - 563|
    };
    const Case cases[] = {
            {563, 281},      // dead on: every element at 100 %
            {619.5, 224.5},  // 10 % long
            {675.5, 168.5},  // 20 %
            {732, 112},      // 30 %
            {788, 56},       // 40 % long: still a "0"
            {843.5, 0.5},    // just inside 844
            {844, 0},        // on the edge: rejected
            {338, 56},       // 40 % short
            {282.5, 0.5},    // just above 282
    };
    double previous = 282;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        std::vector<double> d = asDoubles(encoded(Protocol::Nec, 0x0408));
        d[kNecBit0Space] = c.space;
        const Decoding r = decode(d);
        if (c.slack <= 0) {
            EXPECT_TRUE(r.keys.empty());
            ASSERT_TRUE(r.failure);
            EXPECT_EQ(r.failure->check.index, kNecBit0Space);
            EXPECT_EQ(r.failure->check.role, "bit 0 space");
            EXPECT_EQ(r.failure->check.slack(), c.slack);
            continue;
        }
        ASSERT_EQ(r.keys.size(), 1u);
        const Match& m = r.keys[0].matches[0];
        EXPECT_EQ(formatCode(m.protocol, m.scancode), "nec:0x0408");
        const Check* w = m.weakest();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->slack(), c.slack);
        EXPECT_NEAR(w->percent(), 100 * c.slack / 281, 1e-9);
        if (c.slack < 281) {
            EXPECT_EQ(w->index, kNecBit0Space);
            EXPECT_EQ(w->role, "bit 0 space");
        }
        if (c.space >= 563) {
            EXPECT_LT(w->slack(), previous);
            previous = w->slack();
        }
    }
}

TEST(WindowTest, AtLeastChecksCountFromTheLowerBoundCappedAtTheHalfWidth) {
    // Two nec frames; the dark between them is the first one's trailer: at least 5630 (> 5349).
    struct Case {
        double gap;
        double slack;
    };
    const Case cases[] = {{5350, 1}, {5400, 51}, {5630, 281}, {40000, 281}, {5349, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        std::vector<double> d = asDoubles(encoded(Protocol::Nec, 0x0408));
        d.back() = c.gap;
        const std::vector<double> frame = d;
        d.insert(d.end(), frame.begin(), frame.end());
        const Decoding r = decode(d);
        if (c.slack <= 0) {
            // The first frame is lost; the second still reads.
            ASSERT_EQ(r.keys.size(), 1u);
            EXPECT_EQ(r.keys[0].matches[0].first, frame.size());
            continue;
        }
        ASSERT_EQ(r.keys.size(), 1u);
        const Match& m = r.keys[0].matches[0];
        EXPECT_EQ(m.repeats, 1u);
        EXPECT_EQ(m.checks[67].role, "trailer");
        EXPECT_EQ(m.checks[67].index, frame.size() - 1);
        EXPECT_EQ(m.checks[67].slack(), c.slack);
        EXPECT_EQ(m.checks.back().slack(), 281);  // the final dark never ends
    }
}

// A window's bounds as printed and as judged, written out: both excluded, an included upper bound,
// "at least" with either lower bound, and what is not a number.
TEST(WindowTest, BoundsAsPrintedAndJudged) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        Window window;
        const char* text;
        double upper;
        std::vector<double> accepted, refused;
    };
    const Case cases[] = {
            {{563, 281, 281, false, false},
             "563 +/- 281 (282 .. 844)",
             844,
             {282.5, 563, 843.5},
             {282, 844, nan, -inf, inf}},
            {{1000, 640, 360, false, true},
             "1000 -640/+360 (360 .. 1360]",
             1360,
             {360.5, 1360},
             {360, 1360.5, nan}},
            {{5630, 281, inf, false, false},
             "at least 5630 (> 5349)",
             inf,
             {5349.5, 5630, 1e12, inf},
             {5349, nan, -inf}},
            {{5630, 281, inf, true, false},
             "at least 5630 (>= 5349)",
             inf,
             {5349, inf},
             {5348.5, nan}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(c.window), c.text);
        EXPECT_EQ(c.window.upper(), c.upper);
        for (double d : c.accepted) {
            EXPECT_TRUE(c.window.accepts(d)) << d;
            EXPECT_GE(c.window.slack(d), 0) << d;
        }
        for (double d : c.refused) {
            EXPECT_FALSE(c.window.accepts(d)) << d;
            EXPECT_LE(c.window.slack(d), 0) << d;
        }
        EXPECT_EQ(c.window.slack(nan), -inf);
    }
    // A Manchester half standing alone: above its floor, up to the nominal plus the floor's bound.
    EXPECT_EQ(describe(untilSplit(889, 445, {889, 444, inf, false, false})),
              "889 -444/+445 (445 .. 1334]");
}

// ---- Sequences -------------------------------------------------------------------------------

TEST(SequenceTest, KeysInSignalOrder) {
    // A sharp frame without its second half: the first half, its stop pulse, then dark.
    std::vector<double> sharp = sent(Protocol::Sharp, 0x0A5C);
    const std::vector<double> firstHalf(sharp.begin(), sharp.begin() + 31);
    const std::vector<double> secondHalf(sharp.begin() + 32, sharp.end());
    // Samsung's short repeat: leader, one bit, stop pulse.
    const std::vector<double> samsungRepeat = {4500, 4500, 560, 560, 560, 60000};
    // NEC's repeat code.
    const std::vector<double> necRepeat = {9008, 2252, 563, 96000};
    // Repeats that are none: nec's short repeat needs the 4.5 ms leader; sanyo's long space is a
    // repeat only as bit 0's.
    const std::vector<double> shortRepeatAfter9ms = {9008, 4504, 563, 563, 563, 40000};
    const std::vector<double> sanyoLongSpaceAtBit1 = {9008, 4504, 563, 563, 563, 84450, 563};
    // jvc:0x0102 and its headerless repeat (#36 on; #37 bit 0's space, a "1"), the repeat with
    // bit 0 a "0", and with a stray 3000 us pulse before it, after the frame's trailer.
    const std::vector<double> jvc = sent(Protocol::Jvc, 0x0102, {}, 1);
    ASSERT_EQ(jvc[37], 1575);
    const std::vector<double> jvcFrame(jvc.begin(), jvc.begin() + 35);
    const std::vector<double> jvcRepeat(jvc.begin() + 36, jvc.end());
    // sharp:0x0a5c with the expansion bit 0 in its first half (#27) and 1 in its second (#59).
    ASSERT_EQ(sharp[27], 1680);
    ASSERT_EQ(sharp[59], 680);
    struct Case {
        const char* what;
        std::vector<double> durations;
        std::vector<KeySummary> keys;
    };
    const Case cases[] = {
            {"two nec keys",
             join({sent(Protocol::Nec, 0x0408), sent(Protocol::Nec, 0x0409)}),
             {{"nec:0x0408", 0, 0, Part::Whole}, {"nec:0x0409", 0, 0, Part::Whole}}},
            {"rc5 held, then pressed again (toggle flips)",
             join({sent(Protocol::Rc5, 0x050C, 0u, 2), sent(Protocol::Rc5, 0x050C, 1u, 1)}),
             {{"rc5:0x050c", 0, 2, Part::Whole}, {"rc5:0x050c", 1, 1, Part::Whole}}},
            {"rc6_mce pressed twice",
             join({sent(Protocol::Rc6Mce, 0x800F0C0D, 0u), sent(Protocol::Rc6Mce, 0x800F0C0D, 1u)}),
             {{"rc6_mce:0x800f0c0d", 0, 0, Part::Whole}, {"rc6_mce:0x800f0c0d", 1, 0, Part::Whole}}},
            {"nec repeat codes with no frame before them",
             join({necRepeat, necRepeat}),
             {{"nec:0x0000", 0, 1, Part::RepeatOnly}}},
            {"nec frame, then two repeat codes",
             join({sent(Protocol::Nec, 0x0408), necRepeat, necRepeat}),
             {{"nec:0x0408", 0, 2, Part::Whole}}},
            {"samsung frame, then its short repeat",
             join({sent(Protocol::Samsung32, 0x070702), samsungRepeat}),
             {{"necx:0x070702", 0, 1, Part::Whole}}},
            {"jvc frame, a new press of the same key, its headerless repeat",
             join({sent(Protocol::Jvc, 0x0102), sent(Protocol::Jvc, 0x0102, {}, 1)}),
             {{"jvc:0x0102", 0, 0, Part::Whole}, {"jvc:0x0102", 0, 1, Part::Whole}}},
            {"sharp first half alone", firstHalf, {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly}}},
            {"sharp second half alone", secondHalf, {{"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}}},
            {"sharp first half, then a whole frame",
             join({firstHalf, {60000}, sharp}),
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly}, {"sharp:0x0a5c", 0, 0, Part::Whole}}},
            {"nec frame, then a short repeat after a 9 ms leader",
             join({sent(Protocol::Nec, 0x0408), shortRepeatAfter9ms}),
             {{"nec:0x0408", 0, 0, Part::Whole}}},
            // (Its last pulse and the dark after it are an imon frame: a header unit, 31 ones.)
            {"sanyo frame, then a long space at bit 1",
             join({sent(Protocol::Sanyo, 0x00AB12), sanyoLongSpaceAtBit1}),
             {{"sanyo:0x00ab12", 0, 0, Part::Whole}, {"imon:0x7fffffff", 0, 0, Part::Whole}}},
            {"jvc frame, then a headerless repeat of other bits",
             with(jvc, 37, 525),
             {{"jvc:0x0102", 0, 0, Part::Whole}}},
            {"jvc frame, a stray pulse, then its headerless repeat",
             join({jvcFrame, {18375, 3000, 5600}, jvcRepeat}),
             {{"jvc:0x0102", 0, 0, Part::Whole}}},
            {"sharp, a first half with expansion and check 0",
             with(with(sharp, 27, 680), 59, 1680),
             {{"sharp:0x0a5c", 0, 0, Part::Whole}}},
            {"sony12 then sony20",
             join({sent(Protocol::Sony12, 0x010012), sent(Protocol::Sony20, 0x015A3C)}),
             {{"sony12:0x010012", 0, 0, Part::Whole}, {"sony20:0x015a3c", 0, 0, Part::Whole}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations);
        EXPECT_EQ(summary(d), c.keys) << (d.failure ? d.failure->reason : "");
    }
}

TEST(SequenceTest, LoneSharpHalvesNameTheirHalf) {
    // sharp:0x0a5c: its first half is #0-#30 (15 bits and the stop pulse), #31 the gap, the second
    // half #32-#62. sharp:0x0a5d has another second half.
    const std::vector<double> sharp = sent(Protocol::Sharp, 0x0A5C);
    const std::vector<double> other = sent(Protocol::Sharp, 0x0A5D);
    const std::vector<double> firstHalf(sharp.begin(), sharp.begin() + 31);
    const std::vector<double> secondHalf(sharp.begin() + 32, sharp.end());
    const std::vector<double> otherSecondHalf(other.begin() + 32, other.end());
    ASSERT_EQ(sharp[61], 1680);
    struct Case {
        const char* what;
        std::vector<double> durations;
        std::vector<KeySummary> keys;
        std::vector<const char*> halves;  // what every check of each key is labelled
    };
    const Case cases[] = {
            {"a second half alone",
             secondHalf,
             {{"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}},
             {"half 2 "}},
            {"a first half alone",
             join({firstHalf, {60000}}),
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly}},
             {"half 1 "}},
            {"a first half, the gap, another first half",
             join({firstHalf, {40000}, firstHalf, {60000}}),
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly}},
             {"half 1 ", "half 1 "}},
            // Its partner with the check bit 0 (#61) is no partner: a first half of its own.
            {"a first half, the gap, its second half with the check bit 0",
             with(sharp, 61, 680),
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0aa3", 0, 0, Part::FirstHalfOnly}},
             {"half 1 ", "half 1 "}},
            {"a first half, the gap, another code's second half",
             join({firstHalf, {40000}, otherSecondHalf}),
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0a5d", 0, 0, Part::SecondHalfOnly}},
             {"half 1 ", "half 2 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, ProtocolSet::keymap(Protocol::Sharp));
        ASSERT_EQ(summary(d), c.keys);
        for (size_t k = 0; k < d.keys.size(); ++k) {
            const Match& m = d.keys[k].matches[0];
            EXPECT_FALSE(m.kernel);
            ASSERT_FALSE(m.checks.empty());
            for (const Check& check : m.checks) {
                EXPECT_EQ(check.role.rfind(c.halves[k], 0), 0u) << describe(check);
            }
        }
    }
}

TEST(SequenceTest, SamsungShortRepeatCountsForBothReadings) {
    const Decoding d =
            decode(join({sent(Protocol::Samsung32, 0x070702), {4500, 4500, 560, 560, 560}}));
    ASSERT_EQ(d.keys.size(), 1u);
    ASSERT_EQ(d.keys[0].matches.size(), 2u);
    EXPECT_EQ(d.keys[0].matches[1].protocol, Protocol::Samsung32);
    EXPECT_EQ(d.keys[0].matches[0].repeats, 1u);
    EXPECT_EQ(d.keys[0].matches[1].repeats, 1u);
    EXPECT_EQ(d.keys[0].matches[1].checks[d.keys[0].matches[1].checks.size() - 2].role,
              "stop pulse");
}

TEST(SequenceTest, TheFinalDarkIsUnbounded) {
    // Without its trailing space, with it, or with a short one: the dark runs on for good.
    std::vector<double> full = sent(Protocol::Rc6_0, 0x050C, 1u);
    std::vector<double> bare(full.begin(), full.end() - 1);
    std::vector<double> shortTail = bare;
    shortTail.push_back(300);
    for (const auto* d : {&full, &bare, &shortTail}) {
        const Decoding r = decode(*d);
        ASSERT_EQ(r.keys.size(), 1u);
        EXPECT_EQ(formatCode(r.keys[0].matches[0].protocol, r.keys[0].matches[0].scancode),
                  "rc6_0:0x050c");
        EXPECT_EQ(r.keys[0].matches[0].toggle, 1u);
        EXPECT_TRUE(std::isinf(r.keys[0].matches[0].checks.back().measured));
    }
}

TEST(SequenceTest, ContentFailures) {
    struct Case {
        const char* what;
        std::vector<double> durations;
        const char* decoder;
        const char* reason;
    };
    std::vector<double> jvc = sent(Protocol::Jvc, 0xFFFF, {}, 1);
    // All ones: the headerless repeat is 34 ms long, so a 46 ms grid would leave 11.9 ms of dark
    // before it; the encoder keeps the trailer's 18375 instead. Cut it to 18000 (not > 18113):
    // the frame's own trailer fails.
    ASSERT_GE(jvc[35], 18375);
    jvc[35] = 18000;
    std::vector<double> sony13 = sent(Protocol::Sony12, 0x1F007F);
    sony13.pop_back();
    sony13.insert(sony13.end(), {600, 600});  // a 13th bit
    // sanyo:0x00ab12 with bit 0 of the command's complement (#71) a "0": 0xEC is not ~0x12.
    const std::vector<double> sanyo = sent(Protocol::Sanyo, 0x00AB12);
    ASSERT_EQ(sanyo[71], 1689);
    // rc5x_20:0x050c03 without its gap: the pulses around it (#10, #12) become one.
    const std::vector<double> rc5x = sent(Protocol::Rc5x20, 0x050C03);
    ASSERT_EQ(rc5x[11], 3556);
    std::vector<double> rc5xNoGap(rc5x.begin(), rc5x.begin() + 10);
    rc5xNoGap.push_back(1778);
    rc5xNoGap.insert(rc5xNoGap.end(), rc5x.begin() + 13, rc5x.end());
    // rc6_0:0x050c, toggle 1: body bit 10 ends with the pulse #26; #34 is bit 15's second half.
    const std::vector<double> rc6 = sent(Protocol::Rc6_0, 0x050C, 1u);
    ASSERT_EQ(rc6[34], 444);
    const std::vector<double> rc6Cut(rc6.begin(), rc6.begin() + 27);
    // nec:0x0408 with bit 20's space (#43) too long, after a stray 3000 us pulse and space.
    const std::vector<double> nec = sent(Protocol::Nec, 0x0408);
    const Case cases[] = {
            {"kaseikyo check byte 98 instead of 99",
             handFrame(3456, 1728, 432, 432, 1296, {0x02, 0x20, 0x10, 0xFF, 0x76, 0x98}),
             "kaseikyo", "no protocol of this decoder takes it"},
            {"kaseikyo vendor parity 1 instead of 0",
             handFrame(3456, 1728, 432, 432, 1296, {0x02, 0x20, 0x11, 0xFF, 0x76, 0x98}),
             "kaseikyo", "no protocol of this decoder takes it"},
            // rca F 34: fields F, 34, then ~F = 0 and ~34 = CB; bytes as sent 4F 03 CB. With the
            // address's complement 1 instead of 0 (byte 03 becomes 13), or the command's CA
            // instead of CB, the frame is no rca frame.
            {"rca address complement 1 instead of 0",
             handFrame(4000, 4000, 500, 1000, 2000, {0x4F, 0x13, 0xCB}), "rca",
             "no protocol of this decoder takes it"},
            {"rca command complement CA instead of CB",
             handFrame(4000, 4000, 500, 1000, 2000, {0x4F, 0x03, 0xCA}), "rca",
             "no protocol of this decoder takes it"},
            {"sony with 13 bits", sony13, "sony", "13 bits"},
            {"jvc repeat too close", jvc, "jvc", "trailer (#35) 18000 us, window at least 18375"},
            // Leader, start bit 1 (P S), mode 011 (S P, P S, P S), trailer bit 0 (S S P P), then
            // a zero bit (S P): Sony reads as far as the 1332 space.
            {"rc6 mode 3",
             {2664, 888, 444, 888, 888, 444, 444, 1332, 888, 444, 444},
             "rc6",
             "mode 3"},
            {"sanyo command check", with(sanyo, 71, 563), "sanyo",
             "42 bits, payload 0x3b04bea80ab: no protocol of this decoder takes it"},
            {"rc5 20 bits without the rc5x gap", rc5xNoGap, "rc5", "20 bits, payload 0xc5303"},
            // Data bit 0's pulse 6000 us too long: a pulse is no trailer.
            {"rc5x trailer on a pulse", with(rc5x, 32, 6889), "rc5",
             "bit 20 first half (#32) 6000 us, window 889 +/- 444 (445 .. 1333)"},
            // Mode 0 ends only after its 16 body bits.
            {"rc6 mode 0 with 11 body bits", rc6Cut, "rc6", "bit 11 first half (#27)"},
            // Leader (3000: no sony leader), start bit 1, mode 110 (P S, P S, S P), trailer bit 1
            // (P P S S), a zero bit.
            {"rc6 mode 6 with trailer bit 1",
             {3000, 888, 444, 444, 444, 444, 444, 888, 1332, 1332, 444},
             "rc6",
             "mode 6 with trailer bit 1"},
            // Bit 15's second half 444 us too long: a pulse where the end space was due.
            {"rc6 mode 0, a pulse after 16 body bits", with(rc6, 34, 888), "rc6",
             "a pulse where the frame's end was due: trailer (#34) 444 us"},
            // The furthest failure is named, not the first.
            {"a stray pulse, then a broken nec frame", join({{3000, 3000}, with(nec, 43, 2365)}),
             "nec", "bit 20 space (#45) 2365 us"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations);
        EXPECT_TRUE(d.keys.empty()) << summary(d).front();
        ASSERT_TRUE(d.failure);
        EXPECT_EQ(d.failure->decoder, c.decoder);
        EXPECT_NE(d.failure->reason.find(c.reason), std::string::npos) << d.failure->reason;
    }
}

// rc-core reports whole frames of its own protocols, not a repeat with nothing before it nor a
// lone Sharp half.
TEST(SequenceTest, OnlyWholeRcCoreFramesAreTheKernels) {
    const std::vector<double> sharp = sent(Protocol::Sharp, 0x0A5C);
    struct Case {
        const char* what;
        std::vector<double> durations;
        std::vector<bool> kernel;  // of every match of the one key, in order
    };
    const Case cases[] = {
            {"nec frame", sent(Protocol::Nec, 0x0408), {true}},
            {"nec repeat code alone", {9008, 2252, 563}, {false}},
            {"sharp first half alone",
             std::vector<double>(sharp.begin(), sharp.begin() + 31),
             {false}},
            {"sharp second half alone",
             std::vector<double>(sharp.begin() + 32, sharp.end()),
             {false}},
            {"samsung32 frame, necx to rc-core", sent(Protocol::Samsung32, 0x070702), {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations);
        ASSERT_EQ(d.keys.size(), 1u);
        std::vector<bool> kernel;
        for (const Match& m : d.keys[0].matches) kernel.push_back(m.kernel);
        EXPECT_EQ(kernel, c.kernel);
    }
}

// The failure reported is worded from the decoder's state when that frame broke, whatever the
// decoder read after it: here it starts a shorter frame on the same signal, which changes the
// bit count and payload it holds.
TEST(SequenceTest, FailureIsWordedAsTheFrameBroke) {
    struct Case {
        const char* what;
        std::vector<double> durations;
        const char* reason;  // the whole text
    };
    std::vector<double> sony13 = sent(Protocol::Sony12, 0x1F007F);
    sony13.pop_back();
    sony13.insert(sony13.end(), {600, 600, 7000});                   // a 13th bit, then the trailer
    sony13.insert(sony13.end(), {2400, 600, 1200, 600, 5000, 600});  // leader, bit 0, no bit 1
    const Case cases[] = {
            {"sony with 13 bits", sony13,
             "13 bits, payload 0xfff: no protocol of this decoder takes it (bits: sony12 12, "
             "sony15 15, sony20 20): trailer (#27) 7000 us, window at least 6600 (> 6300): slack "
             "300 us (100.0 %)"},
            {"rc5 with the gap after 8 bits",
             {1793, 1791, 872, 903, 1753, 1797, 1807, 903, 901, 20000, 889, 889, 889, 4000},
             "8 bits, payload 0xb4: no protocol of this decoder takes it (bits: rc5 14, rc5x_20 "
             "20, rc5_sz 15), with the rc5x gap: trailer (#9) 15555 us, window at least 5334 (> "
             "4890): slack 444 us (100.0 %)"},
            {"rc6 mode 6A with 2 body bits",
             {2709, 874, 439, 449, 439, 453, 436, 875, 436, 881, 1306, 446, 452, 3000, 2664, 888,
              444, 2000},
             "2 body bits in mode 6A: no rc6 protocol takes them: trailer (#13) 2556 us, window at "
             "least 2664 (> 2442): slack 114 us (51.4 %)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations);
        EXPECT_TRUE(d.keys.empty());
        ASSERT_TRUE(d.failure);
        EXPECT_EQ(d.failure->frameStart, 0u);
        EXPECT_EQ(d.failure->reason, c.reason);
    }
}

TEST(SequenceTest, Rc6CustomerCodeDecidesMce) {
    struct Case {
        uint64_t body;
        const char* code;
        unsigned toggle;
    };
    const Case cases[] = {
            {0x800F8C0D, "rc6_mce:0x800f0c0d", 1},   {0x80340C0D, "rc6_mce:0x80340c0d", 0},
            {0x8046FFFF, "rc6_mce:0x80467fff", 1},   {0x8010FFFF, "rc6_6a_32:0x8010ffff", 0},
            {0x000F8C0D, "rc6_6a_32:0x000f8c0d", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The body is what goes out; rc6_6a_32 and rc6_mce send it alike.
        const Protocol sentAs = std::string(c.code).rfind("rc6_mce", 0) == 0 ? Protocol::Rc6Mce
                                                                             : Protocol::Rc6_6a32;
        const Decoding d = decode(sent(sentAs, c.body));
        ASSERT_EQ(d.keys.size(), 1u);
        const Match& m = d.keys[0].matches[0];
        EXPECT_EQ(formatCode(m.protocol, m.scancode), c.code);
        EXPECT_EQ(m.toggle, c.toggle);
    }
}

TEST(SequenceTest, AnyInputIsSafe) {
    std::vector<std::vector<double>> inputs = {
            {},
            {0},
            {-5, 3, -1},
            {std::nan(""), std::nan(""), 9000},
            {1e12, 1e12},
            {std::numeric_limits<double>::infinity()},
            std::vector<double>(1000, 1.0),
    };
    uint64_t x = 1;
    std::vector<double> noise;
    for (int i = 0; i < 20000; ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        noise.push_back(0.5 * static_cast<double>((x >> 33) % 40000));
    }
    inputs.push_back(noise);
    for (const auto& in : inputs) {
        const Decoding d = decode(in);
        for (const Key& k : d.keys) {
            ASSERT_FALSE(k.matches.empty());
            for (const Match& m : k.matches) EXPECT_LE(m.first, m.last);
        }
        if (d.failure) {
            EXPECT_LE(d.failure->check.index, in.size());
        }
    }
    EXPECT_FALSE(decode({}).failure);
    EXPECT_TRUE(decode({}).keys.empty());
}

// ---- Enabled protocols -----------------------------------------------------------------------

TEST(EnabledTest, KeymapGroupsAreRcCoresProtocolWords) {
    struct Case {
        Protocol named;
        std::vector<Protocol> enabled;
    };
    const Case cases[] = {
            {Protocol::Necx, {Protocol::Nec, Protocol::Necx, Protocol::Nec32}},
            {Protocol::Rc5, {Protocol::Rc5, Protocol::Rc5x20}},
            {Protocol::Rc5x20, {Protocol::Rc5, Protocol::Rc5x20}},
            {Protocol::Rc5Sz, {Protocol::Rc5Sz}},
            {Protocol::Rc6Mce,
             {Protocol::Rc6_0, Protocol::Rc6_6a20, Protocol::Rc6_6a24, Protocol::Rc6_6a32,
              Protocol::Rc6Mce}},
            {Protocol::Sony15, {Protocol::Sony12, Protocol::Sony15, Protocol::Sony20}},
            {Protocol::Jvc, {Protocol::Jvc}},
            {Protocol::Sanyo, {Protocol::Sanyo}},
            {Protocol::Sharp, {Protocol::Sharp}},
            {Protocol::Samsung32, {Protocol::Samsung32}},
            {Protocol::Kaseikyo, {Protocol::Kaseikyo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(info(c.named).name);
        ProtocolSet expected;
        for (Protocol p : c.enabled) expected = expected.with(p);
        EXPECT_EQ(ProtocolSet::keymap(c.named), expected);
    }
}

TEST(EnabledTest, OnlyEnabledDecodersReport) {
    const std::vector<double> sony15 = sent(Protocol::Sony15, 0x970037);
    const std::vector<double> samsung = sent(Protocol::Samsung32, 0x070702);
    const std::vector<double> rc5 = sent(Protocol::Rc5, 0x050C);
    struct Case {
        const char* what;
        std::vector<double> durations;
        ProtocolSet enabled;
        std::vector<KeySummary> keys;
        const char* failure = nullptr;  // with no keys: part of the failure's reason
    };
    const Case cases[] = {
            {"sony15, every decoder",
             sony15,
             ProtocolSet::all(),
             {{"rc5_sz:0x2fff", 1, 0, Part::Whole}}},
            {"sony15, sony's group",
             sony15,
             ProtocolSet::keymap(Protocol::Sony15),
             {{"sony15:0x970037", 0, 0, Part::Whole}}},
            {"sony15, rc5_sz alone",
             sony15,
             ProtocolSet::only(Protocol::Rc5Sz),
             {{"rc5_sz:0x2fff", 1, 0, Part::Whole}}},
            {"sony15, sony12 alone",
             sony15,
             ProtocolSet::only(Protocol::Sony12),
             {},
             "15 bits, payload 0x4bb7: no protocol of this decoder takes it (bits: sony12 12; "
             "sony15, sony20 not enabled)"},
            {"samsung32, every decoder",
             samsung,
             ProtocolSet::all(),
             {{"necx:0x070702", 0, 0, Part::Whole}}},
            {"samsung32 alone",
             samsung,
             ProtocolSet::only(Protocol::Samsung32),
             {{"samsung32:0x070702", 0, 0, Part::Whole}}},
            {"rc5, rc5_sz alone",
             rc5,
             ProtocolSet::keymap(Protocol::Rc5Sz),
             {},
             "14 bits, payload 0x314c: no protocol of this decoder takes it (bits: rc5_sz 15; "
             "rc5, rc5x_20 not enabled)"},
            {"nec repeat codes alone, necx enabled",
             {9008, 2252, 563, 96000},
             ProtocolSet::only(Protocol::Necx),
             {{"necx:0x000000", 0, 0, Part::RepeatOnly}}},
            {"nothing enabled", rc5, ProtocolSet(), {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, c.enabled);
        EXPECT_EQ(summary(d), c.keys);
        if (c.keys.empty()) {
            ASSERT_EQ(d.failure.has_value(), c.failure != nullptr);
            if (c.failure) {
                EXPECT_NE(d.failure->reason.find(c.failure), std::string::npos) << d.failure->reason;
            }
        }
    }
}

TEST(EnabledTest, DecodesAsSentAsAKeymapsReceiverReadsIt) {
    struct Case {
        const char* what;
        std::vector<double> durations;
        Code code;
        unsigned toggle;
        bool asSent;
    };
    const std::vector<double> mce = sent(Protocol::Rc6Mce, 0x800F0C0D, 1u);
    const Case cases[] = {
            {"sony15", sent(Protocol::Sony15, 0x970037), {Protocol::Sony15, 0x970037}, 0, true},
            {"sony15 read as sony12",
             sent(Protocol::Sony15, 0x970037),
             {Protocol::Sony12, 0x170037},
             0,
             false},
            {"samsung32",
             sent(Protocol::Samsung32, 0x070702),
             {Protocol::Samsung32, 0x070702},
             0,
             true},
            {"samsung32 to an nec keymap",
             sent(Protocol::Samsung32, 0x070702),
             {Protocol::Necx, 0x070702},
             0,
             true},
            {"rc5 with its toggle",
             sent(Protocol::Rc5, 0x050C, 1u, 2),
             {Protocol::Rc5, 0x050C},
             1,
             true},
            {"rc5, another toggle",
             sent(Protocol::Rc5, 0x050C, 1u),
             {Protocol::Rc5, 0x050C},
             0,
             false},
            {"rc5, another scancode", sent(Protocol::Rc5, 0x050C), {Protocol::Rc5, 0x050D}, 0, false},
            {"rc6_mce, toggle given apart", mce, {Protocol::Rc6Mce, 0x800F0C0D}, 1, true},
            {"rc6_mce, toggle in bit 15", mce, {Protocol::Rc6Mce, 0x800F8C0D}, 0, true},
            {"rc6_mce, bit 15 clear", mce, {Protocol::Rc6Mce, 0x800F0C0D}, 0, false},
            {"jvc has no toggle to compare",
             sent(Protocol::Jvc, 0x1234),
             {Protocol::Jvc, 0x1234},
             1,
             true},
            {"two presses",
             join({sent(Protocol::Rc5, 0x050C, 0u), sent(Protocol::Rc5, 0x050C, 1u)}),
             {Protocol::Rc5, 0x050C},
             0,
             false},
            {"a repeat code alone", {9008, 2252, 563, 96000}, {Protocol::Nec, 0}, 0, false},
            {"nothing", {}, {Protocol::Nec, 0x0408}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AsSent r = decodeAsSent(c.durations, c.code, c.toggle);
        EXPECT_EQ(r.asSent, c.asSent)
                << (r.decoding.keys.empty() ? "no key" : summary(r.decoding).front().code);
        EXPECT_EQ(r.enabled, ProtocolSet::keymap(c.code.protocol));
    }
}

// ---- Elements on an edge, read as rc-core reads them --------------------------------------

// rc6_0:0x8001, toggle 1, as a remote sent it: leader, start bit 1 and mode 000 (#2-#8), the
// trailer bit 1 (its first half in the 1306 pulse after mode bit 2's second half, its second half
// the 450 space #9, standing alone as body bit 15 begins with a pulse), body 1000 0000 0000 0001.
const std::vector<double> kRc6Toggle1 = {2626, 926, 426, 906, 426, 462, 426, 462, 1306, 450,
                                         426,  906, 426, 462, 426, 462, 426, 462, 426,  462,
                                         426,  462, 426, 462, 426, 462, 426, 462, 426,  462,
                                         426,  462, 426, 462, 426, 462, 426, 462, 866,  100000};
constexpr size_t kRc6TrailerSecondHalf = 9;
// Body bits count from 0 in the order sent: bit 1 (a 0) ends with a pulse standing alone, as bit
// 2 begins with a space.
constexpr size_t kRc6Bit1SecondHalf = 12;

// rc5:0x1e3f by hand: S1 (its pulse half), S2 1, T 0, system 11110, command 111111 (bit 6 is
// NOT S2), 889 us a half, equal neighbours merged; #11 is system bit 0's second half and command
// bit 5's first, both dark.
const std::vector<double> kRc5_1e3f = {889, 889, 1778, 1778, 889, 889, 889, 889,
                                       889, 889, 1778, 1778, 889, 889, 889, 889,
                                       889, 889, 889,  889,  889, 889, 889, 8890};
constexpr size_t kRc5MergedSpace = 11;

TEST(KernelEdgeTest, ElementsOnAnEdgeReadAsRcCoreReadsThem) {
    const std::vector<double> sony12 = sent(Protocol::Sony12, 0x010015);
    // sony12: #0 leader pulse, #1 leader space, then bit i's pulse #2+2i and space #3+2i.
    ASSERT_EQ(sony12[3], 600);
    // rc6_6a_20:0x12345: leader, start 1 and mode 110 (#2-#8), the trailer bit 0 (space #9 then
    // pulse #10, alone as the body's top bit, a 0, begins with a space).
    const std::vector<double> rc6a = sent(Protocol::Rc6_6a20, 0x12345);
    ASSERT_EQ(rc6a[9], 888);
    ASSERT_EQ(rc6a[10], 888);
    ASSERT_EQ(rc6a[11], 444);
    const std::vector<double> sharp = sent(Protocol::Sharp, 0x0A5C);
    ASSERT_EQ(sharp[1], 680);
    struct Case {
        const char* what;
        std::vector<double> durations;
        Protocol keymap;               // the receiver has this protocol's group enabled
        std::vector<KeySummary> keys;  // what it reads
    };
    const KeySummary rc6 = {"rc6_0:0x8001", 1, 0, Part::Whole};
    const KeySummary rc5 = {"rc5:0x1e3f", 0, 0, Part::Whole};
    const KeySummary rc5Shifted = {"rc5:0x1e00", 0, 0, Part::Whole};
    const Case cases[] = {
            // RC6: a trailer-bit half standing alone has no window but the floor (> 222) and
            // the split (up to 888 + 222, included).
            {"rc6 trailer half 450", kRc6Toggle1, Protocol::Rc6_0, {rc6}},
            {"rc6 trailer half 223",
             with(kRc6Toggle1, kRc6TrailerSecondHalf, 223),
             Protocol::Rc6_0,
             {rc6}},
            {"rc6 trailer half 1110",
             with(kRc6Toggle1, kRc6TrailerSecondHalf, 1110),
             Protocol::Rc6_0,
             {rc6}},
            {"rc6 trailer half 222: the floor",
             with(kRc6Toggle1, kRc6TrailerSecondHalf, 222),
             Protocol::Rc6_0,
             {}},
            {"rc6 trailer half 1110.5: split, a first half of 222.5 left",
             with(kRc6Toggle1, kRc6TrailerSecondHalf, 1110.5),
             Protocol::Rc6_0,
             {}},
            {"rc6_6a trailer half 450",
             with(rc6a, 10, 450),
             Protocol::Rc6_6a20,
             {{"rc6_6a_20:0x12345", 0, 0, Part::Whole}}},
            {"rc6 body half 666", with(kRc6Toggle1, kRc6Bit1SecondHalf, 666), Protocol::Rc6_0, {rc6}},
            // Sony: a unit is taken off a bit space, and a rest above 300 ends the frame.
            {"sony bit space 900",
             with(sony12, 3, 900),
             Protocol::Sony12,
             {{"sony12:0x010015", 0, 0, Part::Whole}}},
            {"sony bit space 900.5", with(sony12, 3, 900.5), Protocol::Sony12, {}},
            {"sony leader space 899.5",
             with(sony12, 1, 899.5),
             Protocol::Sony12,
             {{"sony12:0x010015", 0, 0, Part::Whole}}},
            {"sony leader space 900", with(sony12, 1, 900), Protocol::Sony12, {}},
            // RC5: a second half of up to 889 + 445 stands alone; the next half is then lost
            // and every bit after it read a half late: the command comes out 0.
            {"rc5 as sent", kRc5_1e3f, Protocol::Rc5, {rc5}},
            {"rc5 half 1333", with(kRc5_1e3f, kRc5MergedSpace, 1333), Protocol::Rc5, {rc5Shifted}},
            {"rc5 half 1334", with(kRc5_1e3f, kRc5MergedSpace, 1334), Protocol::Rc5, {rc5Shifted}},
            {"rc5 half 1334.5: split", with(kRc5_1e3f, kRc5MergedSpace, 1334.5), Protocol::Rc5, {rc5}},
            {"rc5 S1 pulse 1334", with(kRc5_1e3f, 0, 1334), Protocol::Rc5, {rc5}},
            // Sharp: address bit 0 (#1 its space) of a first half; "1" is tried first.
            {"sharp 0 period 1360",
             with(sharp, 1, 1040),
             Protocol::Sharp,
             {{"sharp:0x0a5c", 0, 0, Part::Whole}}},
            {"sharp 0 period 1360.5: a 1",
             with(sharp, 1, 1040.5),
             Protocol::Sharp,
             {{"sharp:0x0b5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}}},
            {"sharp 0 period 360.5",
             with(sharp, 1, 40.5),
             Protocol::Sharp,
             {{"sharp:0x0a5c", 0, 0, Part::Whole}}},
            {"sharp 0 period 360: the first half is lost",
             with(sharp, 1, 40),
             Protocol::Sharp,
             {{"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, ProtocolSet::keymap(c.keymap));
        EXPECT_EQ(summary(d), c.keys) << (d.failure ? d.failure->reason : "");
    }
}

// The must-show reproducers, through the whole report: the same with every decoder on.
TEST(KernelEdgeTest, EveryDecoderOnReadsTheSameFirst) {
    const Decoding rc6 = decode(kRc6Toggle1);
    EXPECT_EQ(summary(rc6), (std::vector<KeySummary>{{"rc6_0:0x8001", 1, 0, Part::Whole}}));
    const Decoding rc5 = decode(with(kRc5_1e3f, kRc5MergedSpace, 1333));
    ASSERT_EQ(rc5.keys.size(), 1u);
    EXPECT_EQ(summary(rc5).front(), (KeySummary{"rc5:0x1e00", 0, 0, Part::Whole}));
    const Decoding sony = decode(with(sent(Protocol::Sony12, 0x010015), 3, 900));
    ASSERT_EQ(sony.keys.size(), 1u);
    const Match* m = findMatch(sony.keys[0], Protocol::Sony12);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(readsAs(*m, {Protocol::Sony12, 0x010015}));
}

TEST(KernelEdgeTest, IncludedBoundsShowInTheCheck) {
    // rc5x_20:0x010000: system bit 0 ends with a pulse and command bit 5 begins with one, so the
    // gap stands alone.
    const std::vector<double> rc5x = sent(Protocol::Rc5x20, 0x010000);
    size_t gap = 0;
    while (gap < rc5x.size() && rc5x[gap] != 3556) ++gap;
    ASSERT_LT(gap, rc5x.size());
    // sharp:0x0a5c: address bit 0 is a 0, #1 its space.
    const std::vector<double> sharp = sent(Protocol::Sharp, 0x0A5C);
    ASSERT_EQ(sharp[1], 680);
    struct Case {
        const char* what;
        std::vector<double> durations;
        Protocol keymap;
        size_t index;
        const char* role;
        const char* window;
        double slack;
    };
    const Case cases[] = {
            {"sony bit space 900", with(sent(Protocol::Sony12, 0x010015), 3, 900), Protocol::Sony12,
             3, "bit 0 space", "600 +/- 300 (300 .. 900]", 0},
            {"sony leader space", sent(Protocol::Sony12, 0x010015), Protocol::Sony12, 1,
             "leader space", "600 +/- 300 (300 .. 900)", 300},
            {"rc5 half 1333", with(kRc5_1e3f, kRc5MergedSpace, 1333), Protocol::Rc5,
             kRc5MergedSpace, "bit 7 second half", "889 -444/+445 (445 .. 1334]", 1},
            {"rc5 S1 pulse", kRc5_1e3f, Protocol::Rc5, 0, "bit 0 second half",
             "889 -444/+445 (445 .. 1334]", 444},
            {"rc6 trailer half 450", kRc6Toggle1, Protocol::Rc6_0, kRc6TrailerSecondHalf,
             "trailer bit second half", "888 -666/+222 (222 .. 1110]", 228},
            {"rc6 trailer half 1000", with(kRc6Toggle1, kRc6TrailerSecondHalf, 1000),
             Protocol::Rc6_0, kRc6TrailerSecondHalf, "trailer bit second half",
             "888 -666/+222 (222 .. 1110]", 110},
            {"rc6 body half", kRc6Toggle1, Protocol::Rc6_0, kRc6Bit1SecondHalf, "bit 1 second half",
             "444 +/- 222 (222 .. 666]", 204},
            {"rc5x gap 4001", with(rc5x, gap, 4001), Protocol::Rc5x20, gap, "gap",
             "3556 -444/+445 (3112 .. 4001]", 0},
            // Sharp tests a "1" period (1360 .. 2640) before a "0" (360 .. 1640): a 0 reaches
            // as far as 1360, included.
            {"sharp 0 period 1000", sharp, Protocol::Sharp, 1, "half 1 bit 0 period",
             "1000 -640/+360 (360 .. 1360]", 360},
            {"sharp 0 period 1300", with(sharp, 1, 980), Protocol::Sharp, 1, "half 1 bit 0 period",
             "1000 -640/+360 (360 .. 1360]", 60},
            {"sharp 0 period 1360", with(sharp, 1, 1040), Protocol::Sharp, 1, "half 1 bit 0 period",
             "1000 -640/+360 (360 .. 1360]", 0},
            {"sharp 1360.5 is a 1", with(sharp, 1, 1040.5), Protocol::Sharp, 1,
             "half 1 bit 0 period", "2000 +/- 640 (1360 .. 2640)", 0.5},
            {"sharp 0 period 360.5", with(sharp, 1, 40.5), Protocol::Sharp, 1,
             "half 1 bit 0 period", "1000 -640/+360 (360 .. 1360]", 0.5},
            // A period is the pulse and its space: 400 + 680 is 280 short of 1360.
            {"sharp 0 period of a long pulse", with(sharp, 0, 400), Protocol::Sharp, 1,
             "half 1 bit 0 period", "1000 -640/+360 (360 .. 1360]", 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, ProtocolSet::keymap(c.keymap));
        ASSERT_FALSE(d.keys.empty()) << (d.failure ? d.failure->reason : "");
        const Check* found = nullptr;
        for (const Check& check : d.keys[0].matches[0].checks) {
            if (check.index == c.index && found == nullptr) found = &check;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->role, c.role);
        EXPECT_EQ(describe(found->window), c.window);
        EXPECT_EQ(found->slack(), c.slack);
        EXPECT_TRUE(found->window.accepts(found->measured));
    }
}

TEST(KernelEdgeTest, ExcludedBoundsRefuse) {
    // Just outside an excluded bound: the element is named.
    struct Case {
        const char* what;
        std::vector<double> durations;
        Protocol keymap;
        size_t index;
        const char* role;
    };
    const Case cases[] = {
            {"sony leader space 900", with(sent(Protocol::Sony12, 0x010015), 1, 900),
             Protocol::Sony12, 1, "leader space"},
            {"rc6 trailer half 222", with(kRc6Toggle1, kRc6TrailerSecondHalf, 222), Protocol::Rc6_0,
             kRc6TrailerSecondHalf, "space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, ProtocolSet::keymap(c.keymap));
        ASSERT_TRUE(d.keys.empty());
        ASSERT_TRUE(d.failure);
        EXPECT_EQ(d.failure->check.index, c.index);
        EXPECT_EQ(d.failure->check.role, c.role);
        EXPECT_LE(d.failure->check.slack(), 0);
    }
}

// ---- Pronto ----------------------------------------------------------------------------------

std::vector<uint16_t> words(const char* text) {
    std::vector<uint16_t> out;
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        out.push_back(static_cast<uint16_t>(std::strtoul(p, &end, 16)));
        p = end;
        while (*p == ' ') ++p;
    }
    return out;
}

// The usual worked examples: each short form, and the long form it expands to (T = 0).
TEST(ProntoTest, WorkedExamplesMatchTheirLongForms) {
    struct Case {
        const char* shortForm;
        const char* code;
        bool toggleSettable;
        const char* longForm;
    };
    const Case cases[] = {
            // RC5 system 5, command 12: 5 << 8 | 12 = 0x050C.
            {"5000 0073 0000 0001 0005 000C", "rc5:0x050c", true,
             "0000 0073 0000 000A 0020 0020 0040 0020 0020 0020 0020 0040 0040 0040 0040 0020 "
             "0020 0040 0020 0020 0040 0020 0020 0CC4"},
            // RC5x system 5, command 12, data 3: 5 << 16 | 12 << 8 | 3 = 0x050C03.
            {"5001 0073 0000 0002 0005 000C 0003 0000", "rc5x_20:0x050c03", true,
             "0000 0073 0000 0011 0020 0020 0040 0020 0020 0020 0020 0040 0040 0040 0020 0080 "
             "0020 0020 0020 0040 0020 0020 0040 0020 0020 0020 0020 0020 0020 0020 0020 0020 "
             "0020 0040 0020 0020 0020 0AA3"},
            // RC6 mode 0, address 5, command 12: 0x050C.
            {"6000 0073 0000 0001 0005 000C", "rc6_0:0x050c", true,
             "0000 0073 0000 0013 0060 0020 0010 0020 0010 0010 0010 0010 0010 0020 0020 0010 "
             "0010 0010 0010 0010 0010 0010 0010 0010 0020 0020 0020 0020 0010 0010 0010 0010 "
             "0010 0010 0020 0010 0010 0020 0010 0010 0010 0BC4"},
            // NEC device 5, command 12: bytes 05 FA 0C F3, nec 0x050C.
            {"900A 006D 0000 0001 05FA 0CF3", "nec:0x050c", false,
             "0000 006D 0022 0002 0157 00AC 0015 0040 0015 0015 0015 0040 0015 0015 0015 0015 "
             "0015 0015 0015 0015 0015 0015 0015 0015 0015 0040 0015 0015 0015 0040 0015 0040 "
             "0015 0040 0015 0040 0015 0040 0015 0015 0015 0015 0015 0040 0015 0040 0015 0015 "
             "0015 0015 0015 0015 0015 0015 0015 0040 0015 0040 0015 0015 0015 0015 0015 0040 "
             "0015 0040 0015 0040 0015 0040 0015 05E8 0157 0056 0015 0E49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortForm);
        const std::vector<uint16_t> code = words(c.shortForm);
        const Result<ProntoShort> r = parseProntoShort(code);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(formatCode(r->protocol, r->scancode), c.code);
        EXPECT_EQ(r->toggleSettable, c.toggleSettable);
        EXPECT_EQ(r->carrierWord, code[1]);
        const Result<ProntoShort> data = prontoShort(code[0], code.data() + 4, code.size() - 4);
        ASSERT_TRUE(data) << data.error;
        EXPECT_EQ(data->scancode, r->scancode);

        // The long form, as zkir reads it, decodes to the same key, toggle 0, as sent and as
        // the HAL renders it at the code's carrier.
        zkir::ProntoCode learned;
        zkir::InputError err;
        ASSERT_TRUE(zkir::parsePronto(c.longForm, &learned, &err)) << err.message();
        const std::vector<int32_t> pattern = zkir::prontoPattern(learned, -1);
        for (const std::vector<double>& seen :
             {asDoubles(pattern), receive(pattern, learned.carrierHz)}) {
            const Decoding d = decode(seen);
            ASSERT_FALSE(d.keys.empty()) << (d.failure ? d.failure->reason : "");
            const Match& m = d.keys[0].matches[0];
            EXPECT_EQ(formatCode(m.protocol, m.scancode), c.code);
            EXPECT_EQ(m.toggle, 0u);
        }
    }
}

// Each field's largest value is accepted; 5001's fourth data word is not part of the code.
TEST(ProntoTest, FieldMaximaAndTheUnusedWord) {
    struct Case {
        const char* shortForm;
        const char* code;
    };
    const Case cases[] = {
            {"5000 0073 0000 0001 001F 007F", "rc5:0x1f7f"},
            {"5001 0073 0000 0002 001F 007F 003F 0000", "rc5x_20:0x1f7f3f"},
            {"5001 0073 0000 0002 0005 000C 0003 FFFF", "rc5x_20:0x050c03"},
            {"6000 0073 0000 0001 00FF 00FF", "rc6_0:0xffff"},
            {"900A 006D 0000 0001 FF00 FF00", "nec:0xffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortForm);
        const Result<ProntoShort> r = parseProntoShort(words(c.shortForm));
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(formatCode(r->protocol, r->scancode), c.code);
    }
}

TEST(ProntoTest, NecExtendedDevice) {
    // 05 12: the second byte is not ~05, so it is a subdevice: necx 0x05 << 16 | 0x12 << 8 | 0x0C.
    const Result<ProntoShort> r = parseProntoShort(words("900A 006C 0000 0001 0512 0CF3"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(formatCode(r->protocol, r->scancode), "necx:0x05120c");
    EXPECT_EQ(r->carrierWord, 0x6C);
}

TEST(ProntoTest, CarrierWordZeroNamesNoCarrier) {
    // As published short codes often write it: RC5 system 27, command 114.
    const Result<ProntoShort> r = parseProntoShort(words("5000 0000 0000 0001 001B 0072"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(formatCode(r->protocol, r->scancode), "rc5:0x1b72");
    EXPECT_EQ(r->carrierWord, 0);
}

TEST(ProntoTest, MalformedCodesNameTheWord) {
    struct Case {
        const char* code;
        const char* named;
    };
    const Case cases[] = {
            {"5000 0073 0000 0001 0020 000C", "word 5 (0020): system must be 0..31"},
            {"5000 0073 0000 0001 0005 0080", "word 6 (0080): command must be 0..127"},
            {"5001 0073 0000 0002 0005 000C 0040 0000", "word 7 (0040): data must be 0..63"},
            {"6000 0073 0000 0001 0100 000C", "word 5 (0100): address must be 0..255"},
            {"6000 0073 0000 0001 0005 0100", "word 6 (0100): command must be 0..255"},
            {"900A 006D 0000 0001 05FA 0CF2", "word 6 (0CF2): the low byte must be the complement"},
            {"5002 0073 0000 0001 0005 000C", "word 1 (5002): not a protocol-coded Pronto form"},
            {"0000 0073 0000 0001 0020 0040", "word 1 (0000): not a protocol-coded Pronto form"},
            {"5000 0073 0001 0001 0005 000C", "word 3 (0001): protocol-coded forms have no once"},
            {"5000 0073 0000 0002 0005 000C", "word 4 (0002): Pronto 5000 has 0001 data pairs"},
            {"5000 0073 0000 0001 0005", "Pronto 5000 takes 6 words, found 5"},
            {"5000 0073 0000", "starts with 4 header words, found 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Result<ProntoShort> r = parseProntoShort(words(c.code));
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
    const uint16_t data[] = {5, 12, 3};
    EXPECT_NE(prontoShort(0x5000, data, 3).error.find("takes 2 data words, found 3"),
              std::string::npos);
}

}  // namespace
}  // namespace zk::irproto
