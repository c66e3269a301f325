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

// The decoders ir-keytable loads for a keymap, with the keymap's parameters: their parameters
// and defaults, round trips through the HAL's bitstream writer at every listed carrier, what
// rc-core's own decoders make of the same frames where the parameters describe a protocol of
// theirs, the decoders' rules (headers, repeat codes, bit order, Manchester halves, toggle and
// mask) and why ir-ctl 1.22.1's frames for manchester and pulse_length keys are not these.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Decoded.h"
#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"
#include "Receiver.h"

namespace zk::irproto {
namespace {

using testing::asDoubles;
using testing::kDish;
using testing::kNecLike;
using testing::kSamsungAk59;
using testing::kSonyLike;
using testing::paramsOf;
using testing::Settings;

std::vector<double> sent(const Code& code, std::optional<unsigned> toggle = {},
                         unsigned repeats = 0) {
    const auto r = encode(code, toggle, repeats);
    EXPECT_TRUE(r) << r.error;
    return r ? asDoubles(*r) : std::vector<double>{};
}

std::string reason(const Decoding& d) {
    return d.failure ? d.failure->reason : std::string("no failure");
}

// More keymaps' parameters, the tests' own.
const Settings kLengthRepeats = {
        {"repeat_pulse", 2125}, {"repeat_space", 900}, {"trailer_pulse", 500}, {"bits", 8}};
// RC5 as manchester sees it, with its defaults (14 bits of 888 us halves): T in bit 11, S1
// cleared.
const Settings kRc5Like = {{"toggle_bit", 11}, {"scancode_mask", 0x2000}};
const Settings kManchesterHeader = {
        {"margin", 100},     {"header_pulse", 2000}, {"header_space", 1000}, {"zero_pulse", 500},
        {"zero_space", 700}, {"one_pulse", 600},     {"one_space", 400},     {"bits", 20}};
const Settings kManchesterHeaderPulse = {{"header_pulse", 3000}, {"bits", 8}};

TEST(KeymapParamsTest, DefaultsAreTheDecodersOwn) {
    struct Case {
        Protocol protocol;
        Settings defaults;  // every parameter, as rc_keymap(5) lists them
    };
    const Case cases[] = {
            {Protocol::PulseDistance,
             {{"margin", 200},
              {"header_pulse", 2125},
              {"header_space", 1875},
              {"repeat_pulse", 0},
              {"repeat_space", 0},
              {"bit_pulse", 625},
              {"bit_0_space", 375},
              {"bit_1_space", 1625},
              {"trailer_pulse", 625},
              {"bits", 4},
              {"reverse", 0},
              {"header_optional", 0},
              {"rc_protocol", 64}}},
            {Protocol::PulseLength,
             {{"margin", 200},
              {"header_pulse", 2125},
              {"header_space", 1875},
              {"repeat_pulse", 0},
              {"repeat_space", 0},
              {"bit_space", 625},
              {"bit_0_pulse", 375},
              {"bit_1_pulse", 1625},
              {"trailer_pulse", 0},
              {"bits", 4},
              {"reverse", 0},
              {"header_optional", 0},
              {"rc_protocol", 67}}},
            {Protocol::Manchester,
             {{"margin", 200},
              {"header_pulse", 0},
              {"header_space", 0},
              {"zero_pulse", 888},
              {"zero_space", 888},
              {"one_pulse", 888},
              {"one_space", 888},
              {"bits", 14},
              {"toggle_bit", 100},
              {"scancode_mask", 0},
              {"rc_protocol", 66}}},
            {Protocol::Samsung36, {{"margin", 300}, {"rc_protocol", 69}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(info(c.protocol).name);
        EXPECT_TRUE(takesParameters(c.protocol));
        const std::vector<ParamInfo>& all = parametersOf(c.protocol);
        ASSERT_EQ(all.size(), c.defaults.size());
        const DecoderParams k(c.protocol);
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_STREQ(all[i].name, c.defaults[i].first);
            EXPECT_EQ(k[all[i].param], c.defaults[i].second) << all[i].name;
        }
        EXPECT_EQ(k.givenText(), "");
        EXPECT_EQ(k.fault(), "");
        // The decoder takes no parameter of another's.
        DecoderParams other(c.protocol);
        EXPECT_FALSE(
                other.set(c.protocol == Protocol::PulseDistance ? "bit_space" : "bit_1_space", 1));
        EXPECT_FALSE(other.set("carrier", 38000));
    }
    EXPECT_FALSE(takesParameters(Protocol::Nec));
    EXPECT_FALSE(takesParameters(Protocol::Rca));
    // Only samsung36 runs without a keymap: the others' defaults are no remote's.
    EXPECT_TRUE(ProtocolSet::all().has(Protocol::Samsung36));
    EXPECT_FALSE(ProtocolSet::all().has(Protocol::PulseDistance));
    EXPECT_FALSE(ProtocolSet::all().has(Protocol::PulseLength));
    EXPECT_FALSE(ProtocolSet::all().has(Protocol::Manchester));
}

TEST(KeymapParamsTest, MaskToggleAndGivenParameters) {
    const auto rc5 = paramsOf(Protocol::Manchester, kRc5Like);
    // 14 bits less the toggle (bit 11) and S1 (bit 13).
    EXPECT_EQ(rc5->scancodeMask(), 0x17FFu);
    EXPECT_TRUE(rc5->hasToggle());
    EXPECT_EQ(rc5->givenText(), "toggle_bit 11, scancode_mask 0x2000");
    EXPECT_EQ(formatCode({Protocol::Manchester, 0x1010, rc5}), "manchester:0x1010");
    EXPECT_FALSE(DecoderParams(Protocol::Manchester).hasToggle());  // toggle_bit 100 of 14
    EXPECT_EQ(paramsOf(Protocol::PulseDistance, {{"bits", 64}})->scancodeMask(), ~uint64_t{0});
    EXPECT_EQ(DecoderParams(Protocol::Samsung36).scancodeMask(), 0xFFFFFFFFFu);
    // Codes compare their decoders' parameters: none given is the defaults.
    const auto defaults = std::make_shared<const DecoderParams>(Protocol::PulseDistance);
    EXPECT_TRUE(sameParams(nullptr, defaults));
    EXPECT_FALSE(sameParams(defaults, paramsOf(Protocol::PulseDistance, {{"margin", 201}})));
}

// A round trip table: a keymap's parameters and a code.
struct KeymapTrip {
    const char* what;
    Protocol protocol;
    Settings settings;
    uint64_t scancode;
    std::optional<unsigned> toggle;
};

const KeymapTrip kTrips[] = {
        {"Samsung AK59-00125A power", Protocol::PulseDistance, kSamsungAk59, 0xE0E040BF, {}},
        {"Samsung AK59-00125A, all zeros", Protocol::PulseDistance, kSamsungAk59, 0x0, {}},
        {"Samsung AK59-00125A, all ones", Protocol::PulseDistance, kSamsungAk59, 0xFFFFFFFF, {}},
        {"Dish power", Protocol::PulseDistance, kDish, 0x0800, {}},
        {"Dish TV", Protocol::PulseDistance, kDish, 0xA801, {}},
        {"Dish, all ones", Protocol::PulseDistance, kDish, 0xFFFF, {}},
        {"NEC-like, repeat codes", Protocol::PulseDistance, kNecLike, 0xF708FB04, {}},
        {"pulse_distance defaults", Protocol::PulseDistance, {}, 0xA, {}},
        {"pulse_distance defaults, zeros", Protocol::PulseDistance, {}, 0x0, {}},
        {"pulse_distance defaults, ones", Protocol::PulseDistance, {}, 0xF, {}},
        {"Sony-like", Protocol::PulseLength, kSonyLike, 0x095, {}},
        {"Sony-like, all ones", Protocol::PulseLength, kSonyLike, 0xFFF, {}},
        {"Sony-like, all zeros", Protocol::PulseLength, kSonyLike, 0x000, {}},
        {"pulse_length repeat codes", Protocol::PulseLength, kLengthRepeats, 0xA5, {}},
        {"pulse_length repeat codes, ones", Protocol::PulseLength, kLengthRepeats, 0xFF, {}},
        {"pulse_length defaults", Protocol::PulseLength, {}, 0x5, {}},
        {"manchester defaults", Protocol::Manchester, {}, 0x394C, {}},
        {"manchester defaults, ones", Protocol::Manchester, {}, 0x3FFF, {}},
        {"manchester defaults, a 1 then zeros", Protocol::Manchester, {}, 0x2000, {}},
        {"RC5-like, toggle 1", Protocol::Manchester, kRc5Like, 0x114C, 1u},
        {"RC5-like, toggle 0", Protocol::Manchester, kRc5Like, 0x0000, 0u},
        {"manchester header, unequal halves", Protocol::Manchester, kManchesterHeader, 0x9A5C3, {}},
        {"manchester header, ones", Protocol::Manchester, kManchesterHeader, 0xFFFFF, {}},
        {"manchester header, a 1 then zeros", Protocol::Manchester, kManchesterHeader, 0x80000, {}},
        {"manchester header pulse alone", Protocol::Manchester, kManchesterHeaderPulse, 0xC3, {}},
        {"manchester header pulse alone, ones",
         Protocol::Manchester,
         kManchesterHeaderPulse,
         0xFF,
         {}},
        {"samsung36 power", Protocol::Samsung36, {}, 0x400E00FF, {}},
        {"samsung36 margin 200, all ones", Protocol::Samsung36, {{"margin", 200}}, 0xFFFFFFFFF, {}},
        {"samsung36, all zeros", Protocol::Samsung36, {}, 0x0, {}},
};

// Sent at each listed carrier through the HAL's bitstream writer (0: as encoded; -1: the row's
// 38 kHz), with repeats: the keymap's decoder alone reads one key, the code, with every repeat
// and room to spare; with every decoder on and the keymap's loaded, it is among the matches.
TEST(KeymapRoundTripTest, EveryDecoderAtEveryCarrier) {
    const std::vector<int32_t> carriers = testing::carriersToTry();
    for (const KeymapTrip& t : kTrips) {
        const Code code{t.protocol, t.scancode, paramsOf(t.protocol, t.settings)};
        for (unsigned repeats : {0u, 1u, 3u}) {
            const auto pattern = encode(code, t.toggle, repeats);
            ASSERT_TRUE(pattern) << t.what << ": " << pattern.error;
            for (int32_t carrier : carriers) {
                const int32_t hz = carrier < 0 ? info(t.protocol).carrierHz : carrier;
                SCOPED_TRACE(std::string(t.what) + ", " + std::to_string(repeats) +
                             " repeats, carrier " + std::to_string(hz));
                const std::vector<double> received =
                        hz == 0 ? asDoubles(*pattern) : testing::receive(*pattern, hz);
                const AsSent alone = decodeAsSent(received, code, t.toggle.value_or(0));
                ASSERT_TRUE(alone.asSent) << reason(alone.decoding);
                const Match& m = alone.decoding.keys[0].matches[0];
                EXPECT_EQ(m.repeats, repeats);
                EXPECT_EQ(m.toggle, t.toggle.value_or(0));
                EXPECT_FALSE(m.kernel);
                ASSERT_NE(m.weakest(), nullptr);
                EXPECT_GT(m.weakest()->slack(), 0) << describe(*m.weakest());

                const Decoding all = decode(received, ProtocolSet::all(), {code.params});
                ASSERT_EQ(all.keys.size(), 1u) << reason(all);
                bool found = false;
                for (const Match& other : all.keys[0].matches) {
                    found = found || (readsAs(other, code, t.toggle.value_or(0)) &&
                                      other.repeats == repeats);
                }
                EXPECT_TRUE(found);
            }
        }
    }
}

// Every decoder that runs with a keymap's parameters has a row in the table above.
TEST(KeymapRoundTripTest, EveryKeymapDecoderIsCovered) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        if (!takesParameters(p->protocol)) continue;
        size_t n = 0;
        for (const KeymapTrip& t : kTrips) n += t.protocol == p->protocol;
        EXPECT_GE(n, 1u) << p->name << " has no round trip";
    }
}

// Where a keymap's parameters describe a protocol rc-core decodes, rc-core reads its frames as
// that protocol's code: the bit order, the Manchester convention and the repeat code agree.
TEST(KeymapRoundTripTest, RcCoreReadsTheProtocolsTheParametersDescribe) {
    const struct {
        const char* what;
        Code code;
        std::optional<unsigned> toggle;
        unsigned repeats;
        const char* rcCore;  // what rc-core reports first
        unsigned rcCoreToggle;
    } cases[] = {
            // nec 04 FB 08 F7 sent lowest bit first: the 32 bits, first sent lowest, are
            // 0xF708FB04; the repeat codes are NEC's.
            {"NEC-like",
             {Protocol::PulseDistance, 0xF708FB04, paramsOf(Protocol::PulseDistance, kNecLike)},
             {},
             2,
             "nec:0x0408",
             0},
            // Sony command 0x15, device 1, lowest bit first: 0x15 | 1 << 7 = 0x095.
            {"Sony-like",
             {Protocol::PulseLength, 0x095, paramsOf(Protocol::PulseLength, kSonyLike)},
             {},
             2,
             "sony12:0x010015",
             0},
            // RC5 S1 1, S2 1, T 1, system 00101, command 001100: 0x394C; less T (bit 11) and S1
            // (bit 13), 0x114C. rc5 is system 5 << 8 | command 12.
            {"RC5-like",
             {Protocol::Manchester, 0x114C, paramsOf(Protocol::Manchester, kRc5Like)},
             1,
             1,
             "rc5:0x050c",
             1},
            // Samsung's power key: bytes read lowest bit first 07 07 02 FD, necx 0x070702.
            {"Samsung AK59-00125A",
             {Protocol::PulseDistance, 0xE0E040BF, paramsOf(Protocol::PulseDistance, kSamsungAk59)},
             {},
             0,
             "necx:0x070702",
             0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> d = sent(c.code, c.toggle, c.repeats);
        const Decoding all = decode(d, ProtocolSet::all(), {c.code.params});
        ASSERT_EQ(all.keys.size(), 1u) << reason(all);
        const Match& first = all.keys[0].matches[0];
        EXPECT_EQ(formatCode(first.protocol, first.scancode), c.rcCore);
        EXPECT_TRUE(first.kernel);
        EXPECT_EQ(first.toggle, c.rcCoreToggle);
        EXPECT_EQ(first.repeats, c.repeats);
        // The keymap's decoder reads it too, after rc-core's, with the keymap's parameters.
        const Match* keymap = nullptr;
        for (const Match& m : all.keys[0].matches) {
            if (m.protocol == c.code.protocol) keymap = &m;
        }
        ASSERT_NE(keymap, nullptr);
        EXPECT_TRUE(readsAs(*keymap, c.code, c.toggle.value_or(0)));
        EXPECT_EQ(keymap->params, c.code.params);
        EXPECT_EQ(keymap->repeats, c.repeats);
    }
}

// Decoded frames written out by hand from the decoders' rules, not by the encoder.
TEST(KeymapDecodeTest, HandWorkedFrames) {
    const auto dish = paramsOf(Protocol::PulseDistance, kDish);
    const auto rc5 = paramsOf(Protocol::Manchester, kRc5Like);
    const auto sony = paramsOf(Protocol::PulseLength, kSonyLike);
    const auto header = paramsOf(Protocol::Manchester, kManchesterHeader);
    const struct {
        const char* what;
        std::shared_ptr<const DecoderParams> params;
        std::vector<double> durations;
        const char* code;
        unsigned toggle;
    } cases[] = {
            // Dish 0x0800 with header_optional: its frames may come without the header, the 16
            // bits highest first (0000 1000 0000 0000), a 440 pulse each, 2780 a 0 and 1645 a 1
            // (the 1 shorter), and the 450 trailer pulse.
            {"Dish without its header",
             dish,
             {440,  2780, 440,  2780, 440,  2780, 440,  2780, 440,  1645, 440,
              2780, 440,  2780, 440,  2780, 440,  2780, 440,  2780, 440,  2780,
              440,  2780, 440,  2780, 440,  2780, 440,  2780, 440,  2780, 450},
             "pulse_distance:0x0800",
             0},
            // RC5 system 0, command 16, toggle 1, at 888 us halves: S1 S2 T 1 1 1, system 00000,
            // command 010000, 0x3810; P S P S PP S P S P S P S P S P SS PP S P S P S P, the last
            // 0's space the dark after. Less T and S1: 0x1010.
            {"RC5-like, a final 0 ended by the dark",
             rc5,
             {888, 888, 888, 888,  1776, 888, 888, 888, 888, 888, 888, 888,
              888, 888, 888, 1776, 1776, 888, 888, 888, 888, 888, 888},
             "manchester:0x1010",
             1},
            // Sony command 0x15, device 1, lowest bit first 1010100 10000: pulses 1200 (1) or
            // 600 (0), 600 between them, reported on the last pulse; 0x15 | 1 << 7 = 0x095.
            {"Sony-like, no space after the last pulse",
             sony,
             {2400, 600, 1200, 600,  600, 600, 1200, 600, 600, 600, 1200, 600, 600,
              600,  600, 600,  1200, 600, 600, 600,  600, 600, 600, 600,  600},
             "pulse_length:0x095",
             0},
            // 20 bits, highest first: 1000 0000 0000 0000 0001 after a 2000 + 1000 header. The
            // first 1's space follows the header's, its 600 pulse runs on into the next 0's 500
            // (1100); eighteen more 0s, each 500 pulse + 700 space; the last 0's 700 space runs
            // into the 1's 400 (1100), then its 600 pulse: 0x80001.
            {"manchester header, halves merged",
             header,
             {2000, 1000, 1100, 700, 500, 700, 500, 700, 500, 700, 500, 700,  500,
              700,  500,  700,  500, 700, 500, 700, 500, 700, 500, 700, 500,  700,
              500,  700,  500,  700, 500, 700, 500, 700, 500, 700, 500, 1100, 600},
             "manchester:0x80001",
             0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, ProtocolSet(), {c.params});
        ASSERT_EQ(d.keys.size(), 1u) << reason(d);
        const Match& m = d.keys[0].matches[0];
        EXPECT_EQ(formatCode(codeOf(m)), c.code);
        EXPECT_EQ(m.toggle, c.toggle);
        EXPECT_EQ(m.part, Part::Whole);
        EXPECT_EQ(m.params, c.params);
    }
}

TEST(KeymapDecodeTest, RepeatCodesAndLoneRepeats) {
    const Code nec{Protocol::PulseDistance, 0xF708FB04, paramsOf(Protocol::PulseDistance, kNecLike)};
    // A repeat code alone: the repeat pulse, the repeat space, the trailer pulse.
    const Decoding lone = decode({9000, 2250, 560}, ProtocolSet(), {nec.params});
    ASSERT_EQ(lone.keys.size(), 1u) << reason(lone);
    EXPECT_EQ(lone.keys[0].matches[0].part, Part::RepeatOnly);
    // Without repeat_pulse the keymap has no repeat code: the frame goes again, and each is read
    // as the same key held.
    const Code samsung{Protocol::PulseDistance, 0xE0E040BF,
                       paramsOf(Protocol::PulseDistance, kSamsungAk59)};
    const std::vector<double> twice = sent(samsung, {}, 1);
    const Decoding d = decode(twice, ProtocolSet(), {samsung.params});
    ASSERT_EQ(d.keys.size(), 1u);
    EXPECT_EQ(d.keys[0].matches[0].repeats, 1u);
    EXPECT_EQ(decode({9000, 2250, 560}, ProtocolSet(), {samsung.params}).keys.size(), 0u);
}

// Two keymap entries of one decoder, with their own parameters: each reads its frames, and a key
// of one is no key of the other.
TEST(KeymapDecodeTest, LoadedDecodersKeepTheirParameters) {
    const Code dish{Protocol::PulseDistance, 0x0800, paramsOf(Protocol::PulseDistance, kDish)};
    const Code samsung{Protocol::PulseDistance, 0xE0E040BF,
                       paramsOf(Protocol::PulseDistance, kSamsungAk59)};
    std::vector<double> both = sent(dish);
    const std::vector<double> second = sent(samsung);
    both.insert(both.end(), second.begin(), second.end());
    const Decoding d = decode(both, ProtocolSet(), {dish.params, samsung.params});
    ASSERT_EQ(d.keys.size(), 2u) << reason(d);
    EXPECT_TRUE(readsAs(d.keys[0].matches[0], dish));
    EXPECT_TRUE(readsAs(d.keys[1].matches[0], samsung));
    EXPECT_FALSE(readsAs(d.keys[0].matches[0], {Protocol::PulseDistance, 0x0800, samsung.params}));
    // With the other keymap's decoder, not as sent.
    EXPECT_FALSE(decodeAsSent(sent(dish), {Protocol::PulseDistance, 0x0800, samsung.params}).asSent);
}

// A loaded decoder whose parameters cannot describe a frame reads nothing, beside one that can.
TEST(KeymapDecodeTest, FaultyLoadedDecodersReadNothing) {
    const Code code{Protocol::PulseDistance, 0x5, nullptr};
    const auto good = std::make_shared<const DecoderParams>(Protocol::PulseDistance);
    for (const int64_t bits : {int64_t{-2}, int64_t{0}, int64_t{1} << 40}) {
        DecoderParams k(Protocol::PulseDistance);
        k.set(Param::Bits, bits);
        ASSERT_FALSE(k.fault().empty()) << bits;
        const auto faulty = std::make_shared<const DecoderParams>(k);
        Decoding alone;
        ASSERT_NO_THROW(alone = decode(sent(code), ProtocolSet(), {faulty})) << bits;
        EXPECT_TRUE(alone.keys.empty()) << bits;
        EXPECT_FALSE(alone.failure) << bits;
        const Decoding beside = decode(sent(code), ProtocolSet(), {faulty, good});
        ASSERT_EQ(beside.keys.size(), 1u) << bits << ": " << reason(beside);
        EXPECT_TRUE(readsAs(beside.keys[0].matches[0], code)) << bits;
    }
}

// Broken frames name the keymap decoder, the element and its window.
TEST(KeymapDecodeTest, FailuresNameTheElementAndWindow) {
    const auto samsung = paramsOf(Protocol::PulseDistance, kSamsungAk59);
    std::vector<double> d = sent({Protocol::PulseDistance, 0xE0E040BF, samsung});
    d[5] = 1250;  // bit 1's space: neither 1600 nor 500 +/- 300, nearer the 1's window
    const Decoding broken = decode(d, ProtocolSet(), {samsung});
    ASSERT_TRUE(broken.keys.empty());
    ASSERT_TRUE(broken.failure);
    EXPECT_EQ(broken.failure->decoder, "pulse_distance");
    EXPECT_EQ(broken.failure->check.index, 5u);
    EXPECT_EQ(broken.failure->check.role, "bit 1 space");
    EXPECT_EQ(describe(broken.failure->check.window), "1600 +/- 300 (1300 .. 1900)");
    // A manchester frame starts with a 1: after a header pulse alone, its 888 space, not 1500.
    const auto header = paramsOf(Protocol::Manchester, kManchesterHeaderPulse);
    const Decoding wrong = decode({3000, 1500, 888}, ProtocolSet(), {header});
    ASSERT_TRUE(wrong.failure);
    EXPECT_EQ(wrong.failure->decoder, "manchester");
    EXPECT_EQ(wrong.failure->check.role, "bit 0 first half");
    EXPECT_EQ(describe(wrong.failure->check.window), "888 +/- 200 (688 .. 1088)");
    // Without a repeat code (repeat_pulse 0) a short leader fails against the header's window,
    // not against a repeat window around 0.
    const AsSent shortLeader = decodeAsSent({100, 5000}, {Protocol::PulseDistance, 0x5, nullptr});
    ASSERT_TRUE(shortLeader.decoding.failure);
    EXPECT_EQ(shortLeader.decoding.failure->check.role, "leader pulse");
    EXPECT_EQ(describe(shortLeader.decoding.failure->check.window), "2125 +/- 200 (1925 .. 2325)");
}

// ir-ctl 1.22.1 sends a manchester key's 1 as a pulse then a space, and a pulse_length key with
// pulse_distance's parameter names (bit_1_space 1625 and bit_0_space 375 as the pulses,
// bit_pulse 625 as the space, defaults unless the keymap happens to give them): the keymap's
// own decoders do not read those frames as the key. zkir sends what they read.
TEST(KeymapDecodeTest, IrCtlOneTwentyTwoFramesAreNotReadAsSent) {
    // Manchester defaults, 0x394C = 11 1001 0100 1100, a 1 as pulse then space, 888 halves,
    // equal neighbours merged; ir-ctl's first bit starts with its pulse.
    const Code manchester{Protocol::Manchester, 0x394C, nullptr};
    std::vector<double> irCtl;
    const auto add = [&irCtl](bool lit, double us) {
        if (!irCtl.empty() && (irCtl.size() % 2 == 1) == lit) {
            irCtl.back() += us;
        } else {
            irCtl.push_back(us);
        }
    };
    for (int i = 13; i >= 0; --i) {
        const bool one = (0x394C >> i & 1) != 0;
        add(one, 888);
        add(!one, 888);
    }
    EXPECT_FALSE(decodeAsSent(irCtl, manchester).asSent);
    EXPECT_TRUE(decodeAsSent(sent(manchester), manchester).asSent);

    // The Sony-like pulse_length key 0x095, lowest bit first 1010 1001 0000.
    const Code sony{Protocol::PulseLength, 0x095, paramsOf(Protocol::PulseLength, kSonyLike)};
    std::vector<double> lengths = {2400, 600};
    for (int i = 0; i < 12; ++i) {
        lengths.push_back((0x095 >> i & 1) ? 1625 : 375);
        lengths.push_back(625);
    }
    EXPECT_FALSE(decodeAsSent(lengths, sony).asSent);
    EXPECT_TRUE(decodeAsSent(sent(sony), sony).asSent);
}

TEST(KeymapEncodeTest, Refusals) {
    const struct {
        Code code;
        std::optional<unsigned> toggle;
        unsigned repeats;
        const char* error;
    } cases[] = {
            {{Protocol::PulseDistance, 0x10, nullptr},
             {},
             0,
             "pulse_distance:0x10: bits outside the pulse_distance decoder's mask 0xf (its "
             "defaults): 0x10"},
            {{Protocol::PulseDistance, 0x1, nullptr}, 1u, 0, "pulse_distance has no toggle"},
            {{Protocol::Manchester, 0x2000, nullptr},
             1u,
             0,
             "manchester has no toggle (toggle_bit 100 is not below bits 14)"},
            {{Protocol::Manchester, 0x114C, paramsOf(Protocol::Manchester, kRc5Like)},
             2u,
             0,
             "toggle 2: expected 0 or 1"},
            {{Protocol::Manchester, 0x0001, nullptr},
             {},
             0,
             "manchester:0x0001: the manchester decoder reads a frame only from a first bit of 1, "
             "and scancode bit 13 is 0 (nor does scancode_mask clear it)"},
            {{Protocol::Samsung36, 0x1, nullptr}, {}, kMaxRepeats + 1, "1001 repeats: at most 1000"},
            {{Protocol::PulseLength, 0x1, paramsOf(Protocol::PulseLength, {{"bits", 0}})},
             {},
             0,
             "pulse_length cannot send with bits 0: expected 1 to 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto r = encode(c.code, c.toggle, c.repeats);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(c.repeats == 0 && !c.toggle && readBack(c.code));
    }
}

}  // namespace
}  // namespace zk::irproto
