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

// Every acceptance window of every decoder, at its bounds: an encoded frame with one element
// moved to just inside a bound, then to just outside it, fed to the decoder directly. Just inside
// is read as sent; just outside is refused, naming that element and the window it missed, or read
// as the neighbouring symbol a Linux receiver reads there (an overlapping Sharp period, an RC5 or
// RC6 half long enough to be two), or named where the frame broke further on (an imon element a
// unit longer, an xmp space read as the gap), or as the receiver still reads it (a pulse_distance
// frame with header_optional, read from its first bit). The windows are written from the
// protocols' timings and, for the decoders a keymap loads, a keymap's parameters (every element
// within `margin`); each row says whether its bound is included. Durations move in half
// microseconds, the node's bit time.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Decoded.h"
#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

using testing::join;
using testing::kDish;
using testing::KeySummary;
using testing::kNecLike;
using testing::kSamsungAk59;
using testing::kSonyLike;
using testing::paramsOf;
using testing::sent;
using testing::Settings;
using testing::summary;
using testing::with;

// A frame as sent, the protocols a receiver enables for it and what it reads; for a decoder a
// keymap loads, the keymap's parameters.
struct Sent {
    std::vector<double> durations;
    Protocol keymap;
    std::vector<KeySummary> keys;
    std::shared_ptr<const DecoderParams> params = nullptr;
};

// A keymap decoder's frame with these parameters, and the key it reads.
Sent keymapSent(Protocol protocol, const Settings& settings, uint64_t scancode,
                std::optional<unsigned> toggle = {}) {
    Sent s;
    s.keymap = protocol;
    s.params = paramsOf(protocol, settings);
    const Code code{protocol, scancode, s.params};
    const auto r = encode(code, toggle);
    EXPECT_TRUE(r) << r.error;
    if (r) s.durations.assign(r->begin(), r->end());
    s.keys = {{formatCode(code), toggle.value_or(0), 0, Part::Whole}};
    return s;
}

enum class Side { Lower, Upper };
enum class Bound { Excluded, Included };

constexpr size_t kHere = std::numeric_limits<size_t>::max();

struct Edge {
    const char* window;  // the element, its window, the bound
    const Sent* frame;
    size_t index;    // the element moved
    double nominal;  // what it is as sent
    double bound;    // of the window, in the element's own terms
    Side side;
    Bound kind;
    // Just outside, refused: the element whose check failed (kHere: the one moved), its role and
    // the window it is shown against. role nullptr: read as `keys` instead.
    const char* role;
    const char* shown;
    std::vector<KeySummary> keys = {};
    size_t at = kHere;
    // Refused for what the frame holds (every element fits): part of the reason.
    const char* why = nullptr;
};

double inside(const Edge& e) {
    if (e.kind == Bound::Included) return e.bound;
    return e.side == Side::Lower ? e.bound + 0.5 : e.bound - 0.5;
}

double outside(const Edge& e) {
    if (e.kind == Bound::Excluded) return e.bound;
    return e.side == Side::Lower ? e.bound - 0.5 : e.bound + 0.5;
}

std::string name(const Edge& e, double value) {
    char text[48];
    std::snprintf(text, sizeof text, " at %.1f", value);
    return std::string(e.window) + (e.side == Side::Lower ? ", lower bound " : ", upper bound ") +
           (e.kind == Bound::Included ? "included" : "excluded") + text;
}

Sent tailed(Sent s, double dark, double pulse) {
    s.durations.back() = dark;
    s.durations.push_back(pulse);
    return s;
}

TEST(WindowEdgeTest, JustInsideReadsAsSentJustOutsideDoesNot) {
    const Part whole = Part::Whole;
    // nec:0x0408, bytes 04 FB 08 F7: #0 leader pulse, #1 leader space, bit i's pulse #2 + 2i and
    // space #3 + 2i (bit 0 a "0", bit 2 a "1"), #66 the stop pulse, #67 the trailer.
    const Sent nec = {sent(Protocol::Nec, 0x0408), Protocol::Nec, {{"nec:0x0408", 0, 0, whole}}};
    // The same with a stray pulse after it, so that its trailer is measured.
    const Sent necTail = tailed(nec, 5630, 563);
    const Sent necRepeat = {
            {9008, 2252, 563}, Protocol::Nec, {{"nec:0x0000", 0, 0, Part::RepeatOnly}}};
    // A necx-style short repeat: 4.5 ms leader, one bit, stop pulse, trailer.
    const Sent necxRepeat = {{4504, 4504, 563, 563, 563, 5630, 563},
                             Protocol::Nec,
                             {{"nec:0x0000", 0, 0, Part::RepeatOnly}}};
    // samsung32:0x070702, bytes 07 07 02 FD: bit 0 a "1" (#3), bit 3 a "0" (#9).
    const Sent samsung = {sent(Protocol::Samsung32, 0x070702),
                          Protocol::Samsung32,
                          {{"samsung32:0x070702", 0, 0, whole}}};
    const Sent samsungTail = tailed(samsung, 5600, 560);
    // jvc:0x0102, bytes 01 02: bit 0 a "1" (#3), bit 1 a "0" (#5), #35 the trailer.
    const Sent jvc = {sent(Protocol::Jvc, 0x0102), Protocol::Jvc, {{"jvc:0x0102", 0, 0, whole}}};
    const Sent jvcTail = tailed(jvc, 18375, 525);
    // sanyo:0x00ab12: address bit 0 a "1" (#3), bit 2 a "0" (#7), #87 the trailer.
    const Sent sanyo = {
            sent(Protocol::Sanyo, 0x00AB12), Protocol::Sanyo, {{"sanyo:0x00ab12", 0, 0, whole}}};
    const Sent sanyoTail = tailed(sanyo, 5630, 563);
    // Sanyo's repeat frame: leader, a pulse, a first bit space of 150 units.
    const Sent sanyoRepeat = {{9008, 4504, 563, 84450, 563},
                              Protocol::Sanyo,
                              {{"sanyo:0x000000", 0, 0, Part::RepeatOnly}}};
    // kaseikyo:0x2002ff176, bytes 02 20 10 FF 76 99: bit 0 a "0" (#3), bit 1 a "1" (#5).
    const Sent kaseikyo = {sent(Protocol::Kaseikyo, 0x2002FF176),
                           Protocol::Kaseikyo,
                           {{"kaseikyo:0x2002ff176", 0, 0, whole}}};
    const Sent kaseikyoTail = tailed(kaseikyo, 74736, 432);
    // rc5:0x050c, toggle 1: P | SP | SP | PS PS SP PS SP | PS PS SP SP PS PS (roles count bits
    // from S1). Near its end, where the frame it breaks got further than the rest read afresh:
    // #15 command bit 2's first half, #16 its second half and bit 1's first, merged, #17 bit 1's
    // second half standing alone.
    const Sent rc5 = {sent(Protocol::Rc5, 0x050C, 1u), Protocol::Rc5, {{"rc5:0x050c", 1, 0, whole}}};
    // rc5x_20:0x050c03: #11 the gap standing alone (a pulse before it and after it), #33 the
    // trailer after data bit 0, a 1.
    const Sent rc5x = {
            sent(Protocol::Rc5x20, 0x050C03), Protocol::Rc5x20, {{"rc5x_20:0x050c03", 0, 0, whole}}};
    const Sent rc5xTail = tailed(rc5x, 8890, 889);
    // rc6_0:0x050c, toggle 1: #2 the start bit's first half; #10 body bit 0's second half
    // standing alone; #11 body bit 1's first half; #35 the space that ends mode 0.
    const Sent rc6 = {
            sent(Protocol::Rc6_0, 0x050C, 1u), Protocol::Rc6_0, {{"rc6_0:0x050c", 1, 0, whole}}};
    const Sent rc6Tail = tailed(rc6, 2664, 444);
    // rc6_6a_20:0x12344: mode 110, the trailer bit 0 (its halves #9 and #10 standing alone), a
    // body ending in a 0, so #41 is the end space alone.
    const Sent rc6a = {sent(Protocol::Rc6_6a20, 0x12344),
                       Protocol::Rc6_6a20,
                       {{"rc6_6a_20:0x12344", 0, 0, whole}}};
    const Sent rc6aTail = tailed(rc6a, 2664, 444);
    // sony12:0x010012: #2 bit 0's pulse (a "0"), #3 its space, #4 bit 1's pulse (a "1"), #25 the
    // space that ends the frame.
    const Sent sony = {
            sent(Protocol::Sony12, 0x010012), Protocol::Sony12, {{"sony12:0x010012", 0, 0, whole}}};
    const Sent sonyTail = tailed(sony, 6600, 600);
    // sharp:0x0a5c: its first half's bit 11 (command bit 6) a "1", #23 its space (period 320 +
    // 1680), bit 12 a "0", #24 its pulse, #25 its space (320 + 680); #31 the gap between the
    // halves. Its first half alone (#0-#30), and with its trailer (#31) and a stray pulse after.
    const Sent sharp = {
            sent(Protocol::Sharp, 0x0A5C), Protocol::Sharp, {{"sharp:0x0a5c", 0, 0, whole}}};
    const Sent sharpHalf = {
            std::vector<double>(sharp.durations.begin(), sharp.durations.begin() + 31),
            Protocol::Sharp,
            {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly}}};
    const Sent sharpHalfTail = {join({sharpHalf.durations, {5000, 320}}), Protocol::Sharp,
                                sharpHalf.keys};
    // xmp:0x1234abcd: #0 nibble 0's pulse, #1 its space; nibble k's pulse #2k and space #2k + 1
    // in the first half (nibble 1 a 15, #3), #16 the first half's stop pulse, #17 the gap, nibble
    // k's pulse #2k + 2 and space #2k + 3 in the second (nibble 10 a 0, #23), #35 the trailer.
    const Sent xmp = {
            sent(Protocol::Xmp, 0x1234ABCD), Protocol::Xmp, {{"xmp:0x1234abcd", 0, 0, whole}}};
    // The same with a stray pulse after it, so that its trailer is measured; the pulse starts a
    // frame of its own that breaks.
    const Sent xmpTail = tailed(xmp, 80000, 210);
    // rc-mm-12:0x123, symbols 0 1 0 2 0 3: #0 and #1 the leader, symbol k's pulse #2k + 2 and
    // space #2k + 3, #14 the stop pulse, #15 the dark that ends the frame.
    const Sent rcmm = {
            sent(Protocol::RcMm12, 0x123), Protocol::RcMm12, {{"rc-mm-12:0x123", 0, 0, whole}}};
    const Sent rcmmTail = tailed(rcmm, 1556, 166);
    // Any space no symbol takes ends a 12-bit frame, a short one too.
    const Sent rcmmShortEnd = tailed(rcmm, 100, 166);
    // rc-mm-32:0x12345678, toggle 1: reported at its stop pulse, #34.
    const Sent rcmm32 = {sent(Protocol::RcMm32, 0x12345678, 1u),
                         Protocol::RcMm32,
                         {{"rc-mm-32:0x12345678", 1, 0, whole}}};
    // imon:0x2a8195b7: #0 the header and bit 0 (scancode bit 30), 3 units lit; #2 a unit lit (bit
    // 2's value); #8 11 units lit (bits 8-13); #19 the dark after it, 6 units of the frame.
    const Sent imon = {
            sent(Protocol::Imon, 0x2A8195B7), Protocol::Imon, {{"imon:0x2a8195b7", 0, 0, whole}}};
    // A stray unit after it: a frame of its own, all ones, once dark follows.
    Sent imonTail = tailed(imon, 27456, 416);
    imonTail.keys.push_back({"imon:0x7fffffff", 0, 0, whole});
    // mcir2-kbd:0x000402: #0 the leader, #1 header bit 0's first half (dark), #2 its second half,
    // #4 header bit 1's second half and bit 2's first half in one pulse, #69 the dark after it.
    const Sent mcir2 = {sent(Protocol::Mcir2Kbd, 0x000402),
                        Protocol::Mcir2Kbd,
                        {{"mcir2-kbd:0x000402", 0, 0, whole}}};
    const Sent mcir2Tail = tailed(mcir2, 3330, 333);
    // xbox-dvd:0xa0b, the word 0101 1111 ...: bit 0 a "0" (#3), bit 1 a "1" (#5), #50 the stop
    // pulse, at which the frame is reported.
    const Sent xbox = {
            sent(Protocol::XboxDvd, 0xA0B), Protocol::XboxDvd, {{"xbox-dvd:0xa0b", 0, 0, whole}}};
    // rca:0xf34, fields F 34 0 CB: #0 leader pulse, #1 leader space, bit i's pulse #2 + 2i and
    // space #3 + 2i (bit 0, address bit 0, a "1"; bit 4, command bit 0, a "0"), #50 the stop
    // pulse; with a stray pulse after, #51 its trailer.
    const Sent rca = {sent(Protocol::Rca, 0xF34), Protocol::Rca, {{"rca:0xf34", 0, 0, whole}}};
    const Sent rcaTail = tailed(rca, 8000, 500);
    // The Samsung AK59-00125A keymap's pulse_distance, margin 300, KEY_POWER2 0xe0e040bf: bit
    // 0 a "1" (#3), bit 3 a "0" (#9), #66 the trailer pulse.
    const Sent ak59 = keymapSent(Protocol::PulseDistance, kSamsungAk59, 0xE0E040BF);
    // The Dish Network keymap's, margin 200, header_optional, KEY_POWER 0x0800: its header
    // #0 and #1; a frame that loses it is read from its first bit.
    const Sent dish = keymapSent(Protocol::PulseDistance, kDish, 0x0800);
    // A repeat code alone, as a NEC-like keymap gives it.
    const Sent necLikeRepeat = {{9000, 2250, 560},
                                Protocol::PulseDistance,
                                {{"pulse_distance:0x00000000", 0, 0, Part::RepeatOnly}},
                                paramsOf(Protocol::PulseDistance, kNecLike)};
    // pulse_length as Sony's 12 bits, margin 200, 0x095: #2 bit 0's pulse (a "1"), #3 its
    // space, #4 bit 1's pulse (a "0").
    const Sent sonyLength = keymapSent(Protocol::PulseLength, kSonyLike, 0x095);
    // manchester as RC5, margin 200, 888 halves, 0x1010 toggle 1 (bits 11 1000 0001 0000):
    // #16 bit 9's second half and bit 10's first, one pulse; #17 bit 10's second half alone;
    // #22 the last bit's first half. Nearer the frame's start, a decoder that starts over on a
    // later pulse reads further than the frame that broke.
    const Sent rc5Like = keymapSent(Protocol::Manchester,
                                    {{"toggle_bit", 11}, {"scancode_mask", 0x2000}}, 0x1010, 1u);
    // manchester with a header, margin 100: #0 its pulse, #1 its space.
    const Sent manchesterHeader = keymapSent(Protocol::Manchester,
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
    const Sent samsung36 = keymapSent(Protocol::Samsung36, {}, 0x400E00FF);
    const Side lower = Side::Lower, upper = Side::Upper;
    const Bound ex = Bound::Excluded, in = Bound::Included;

    const Edge edges[] = {
            // ---- nec: u = 563, rc-core's margins halved with integer division (281)
            {"nec leader pulse 16u +/- 2u", &nec, 0, 9008, 7882, lower, ex, "leader pulse",
             "9008 +/- 1126 (7882 .. 10134)"},
            {"nec leader pulse 16u +/- 2u", &nec, 0, 9008, 10134, upper, ex, "leader pulse",
             "9008 +/- 1126 (7882 .. 10134)"},
            {"nec 4.5 ms leader pulse 8u +/- u/2", &nec, 0, 9008, 4223, lower, ex, "leader pulse",
             "4504 +/- 281 (4223 .. 4785)"},
            {"nec 4.5 ms leader pulse 8u +/- u/2", &nec, 0, 9008, 4785, upper, ex, "leader pulse",
             "4504 +/- 281 (4223 .. 4785)"},
            {"nec leader space 8u +/- u", &nec, 1, 4504, 3941, lower, ex, "leader space",
             "4504 +/- 563 (3941 .. 5067)"},
            {"nec leader space 8u +/- u", &nec, 1, 4504, 5067, upper, ex, "leader space",
             "4504 +/- 563 (3941 .. 5067)"},
            {"nec repeat space 4u +/- u/2", &necRepeat, 1, 2252, 1971, lower, ex, "leader space",
             "2252 +/- 281 (1971 .. 2533)"},
            {"nec repeat space 4u +/- u/2", &necRepeat, 1, 2252, 2533, upper, ex, "leader space",
             "2252 +/- 281 (1971 .. 2533)"},
            {"nec bit pulse u +/- u/2", &nec, 2, 563, 282, lower, ex, "bit 0 pulse",
             "563 +/- 281 (282 .. 844)"},
            {"nec bit pulse u +/- u/2", &nec, 2, 563, 844, upper, ex, "bit 0 pulse",
             "563 +/- 281 (282 .. 844)"},
            {"nec \"0\" space u +/- u/2", &nec, 3, 563, 282, lower, ex, "bit 0 space",
             "563 +/- 281 (282 .. 844)"},
            {"nec \"0\" space u +/- u/2", &nec, 3, 563, 844, upper, ex, "bit 0 space",
             "563 +/- 281 (282 .. 844)"},
            {"nec \"1\" space 3u +/- u/2", &nec, 7, 1689, 1408, lower, ex, "bit 2 space",
             "1689 +/- 281 (1408 .. 1970)"},
            {"nec \"1\" space 3u +/- u/2", &nec, 7, 1689, 1970, upper, ex, "bit 2 space",
             "1689 +/- 281 (1408 .. 1970)"},
            {"nec stop pulse u +/- u/2", &nec, 66, 563, 844, upper, ex, "stop pulse",
             "563 +/- 281 (282 .. 844)"},
            {"nec trailer at least 10u - u/2", &necTail, 67, 5630, 5349, lower, ex, "trailer",
             "at least 5630 (> 5349)"},
            // The short repeat's trailer is due after its one bit; short of it, the space is a bit's.
            {"necx short repeat trailer at least 10u - u/2", &necxRepeat, 5, 5630, 5349, lower, ex,
             "bit 1 space", "1689 +/- 281 (1408 .. 1970)"},
            // ---- samsung32: u = 560, the windows irproto's README records
            {"samsung32 leader pulse 4500 +/- u/2", &samsung, 0, 4500, 4220, lower, ex,
             "leader pulse", "4500 +/- 280 (4220 .. 4780)"},
            {"samsung32 leader pulse 4500 +/- u/2", &samsung, 0, 4500, 4780, upper, ex,
             "leader pulse", "4500 +/- 280 (4220 .. 4780)"},
            {"samsung32 leader space 4500 +/- u", &samsung, 1, 4500, 3940, lower, ex,
             "leader space", "4500 +/- 560 (3940 .. 5060)"},
            {"samsung32 leader space 4500 +/- u", &samsung, 1, 4500, 5060, upper, ex,
             "leader space", "4500 +/- 560 (3940 .. 5060)"},
            {"samsung32 bit pulse u +/- u/2", &samsung, 2, 560, 280, lower, ex, "bit 0 pulse",
             "560 +/- 280 (280 .. 840)"},
            {"samsung32 bit pulse u +/- u/2", &samsung, 2, 560, 840, upper, ex, "bit 0 pulse",
             "560 +/- 280 (280 .. 840)"},
            {"samsung32 \"0\" space u +/- u/2", &samsung, 9, 560, 280, lower, ex, "bit 3 space",
             "560 +/- 280 (280 .. 840)"},
            {"samsung32 \"0\" space u +/- u/2", &samsung, 9, 560, 840, upper, ex, "bit 3 space",
             "560 +/- 280 (280 .. 840)"},
            {"samsung32 \"1\" space 1690 +/- u/2", &samsung, 3, 1690, 1410, lower, ex,
             "bit 0 space", "1690 +/- 280 (1410 .. 1970)"},
            {"samsung32 \"1\" space 1690 +/- u/2", &samsung, 3, 1690, 1970, upper, ex,
             "bit 0 space", "1690 +/- 280 (1410 .. 1970)"},
            {"samsung32 trailer at least 10u - u/2", &samsungTail, 67, 5600, 5320, lower, ex,
             "trailer", "at least 5600 (> 5320)"},
            // ---- jvc: u = 525, margins 262; every event at or below 263 throws it back (floor)
            {"jvc floor, the bit pulse's lower bound", &jvc, 2, 525, 263, lower, ex, "pulse",
             "at least 525 (> 263)"},
            {"jvc bit pulse u +/- u/2", &jvc, 2, 525, 787, upper, ex, "bit 0 pulse",
             "525 +/- 262 (263 .. 787)"},
            {"jvc leader pulse 16u +/- u/2", &jvc, 0, 8400, 8138, lower, ex, "leader pulse",
             "8400 +/- 262 (8138 .. 8662)"},
            {"jvc leader pulse 16u +/- u/2", &jvc, 0, 8400, 8662, upper, ex, "leader pulse",
             "8400 +/- 262 (8138 .. 8662)"},
            {"jvc leader space 8u +/- u/2", &jvc, 1, 4200, 3938, lower, ex, "leader space",
             "4200 +/- 262 (3938 .. 4462)"},
            {"jvc leader space 8u +/- u/2", &jvc, 1, 4200, 4462, upper, ex, "leader space",
             "4200 +/- 262 (3938 .. 4462)"},
            {"jvc floor, the \"0\" space's lower bound", &jvc, 5, 525, 263, lower, ex, "space",
             "at least 525 (> 263)"},
            {"jvc \"0\" space u +/- u/2", &jvc, 5, 525, 787, upper, ex, "bit 1 space",
             "525 +/- 262 (263 .. 787)"},
            {"jvc \"1\" space 3u +/- u/2", &jvc, 3, 1575, 1313, lower, ex, "bit 0 space",
             "1575 +/- 262 (1313 .. 1837)"},
            {"jvc \"1\" space 3u +/- u/2", &jvc, 3, 1575, 1837, upper, ex, "bit 0 space",
             "1575 +/- 262 (1313 .. 1837)"},
            {"jvc trailer at least 35u - u/2", &jvcTail, 35, 18375, 18113, lower, ex, "trailer",
             "at least 18375 (> 18113)"},
            // ---- sanyo: nec's unit, every window u/2 wide
            {"sanyo leader pulse 16u +/- u/2", &sanyo, 0, 9008, 8727, lower, ex, "leader pulse",
             "9008 +/- 281 (8727 .. 9289)"},
            {"sanyo leader pulse 16u +/- u/2", &sanyo, 0, 9008, 9289, upper, ex, "leader pulse",
             "9008 +/- 281 (8727 .. 9289)"},
            {"sanyo leader space 8u +/- u/2", &sanyo, 1, 4504, 4223, lower, ex, "leader space",
             "4504 +/- 281 (4223 .. 4785)"},
            {"sanyo leader space 8u +/- u/2", &sanyo, 1, 4504, 4785, upper, ex, "leader space",
             "4504 +/- 281 (4223 .. 4785)"},
            {"sanyo bit pulse u +/- u/2", &sanyo, 2, 563, 282, lower, ex, "bit 0 pulse",
             "563 +/- 281 (282 .. 844)"},
            {"sanyo bit pulse u +/- u/2", &sanyo, 2, 563, 844, upper, ex, "bit 0 pulse",
             "563 +/- 281 (282 .. 844)"},
            {"sanyo \"0\" space u +/- u/2", &sanyo, 7, 563, 282, lower, ex, "bit 2 space",
             "563 +/- 281 (282 .. 844)"},
            {"sanyo \"0\" space u +/- u/2", &sanyo, 7, 563, 844, upper, ex, "bit 2 space",
             "563 +/- 281 (282 .. 844)"},
            {"sanyo \"1\" space 3u +/- u/2", &sanyo, 3, 1689, 1408, lower, ex, "bit 0 space",
             "1689 +/- 281 (1408 .. 1970)"},
            {"sanyo \"1\" space 3u +/- u/2", &sanyo, 3, 1689, 1970, upper, ex, "bit 0 space",
             "1689 +/- 281 (1408 .. 1970)"},
            {"sanyo trailer at least 10u - u/2", &sanyoTail, 87, 5630, 5349, lower, ex, "trailer",
             "at least 5630 (> 5349)"},
            // Short of a repeat, the long space is a bit 0 space, too long for a "1".
            {"sanyo repeat, a first bit space of at least 150u - u/2", &sanyoRepeat, 3, 84450,
             84169, lower, ex, "bit 0 space", "1689 +/- 281 (1408 .. 1970)"},
            // ---- kaseikyo: u = 432, every window u/2 = 216 wide (irproto's README)
            {"kaseikyo leader pulse 8u +/- u/2", &kaseikyo, 0, 3456, 3240, lower, ex,
             "leader pulse", "3456 +/- 216 (3240 .. 3672)"},
            {"kaseikyo leader pulse 8u +/- u/2", &kaseikyo, 0, 3456, 3672, upper, ex,
             "leader pulse", "3456 +/- 216 (3240 .. 3672)"},
            {"kaseikyo leader space 4u +/- u/2", &kaseikyo, 1, 1728, 1512, lower, ex,
             "leader space", "1728 +/- 216 (1512 .. 1944)"},
            {"kaseikyo leader space 4u +/- u/2", &kaseikyo, 1, 1728, 1944, upper, ex,
             "leader space", "1728 +/- 216 (1512 .. 1944)"},
            {"kaseikyo bit pulse u +/- u/2", &kaseikyo, 2, 432, 216, lower, ex, "bit 0 pulse",
             "432 +/- 216 (216 .. 648)"},
            {"kaseikyo bit pulse u +/- u/2", &kaseikyo, 2, 432, 648, upper, ex, "bit 0 pulse",
             "432 +/- 216 (216 .. 648)"},
            {"kaseikyo \"0\" space u +/- u/2", &kaseikyo, 3, 432, 216, lower, ex, "bit 0 space",
             "432 +/- 216 (216 .. 648)"},
            {"kaseikyo \"0\" space u +/- u/2", &kaseikyo, 3, 432, 648, upper, ex, "bit 0 space",
             "432 +/- 216 (216 .. 648)"},
            {"kaseikyo \"1\" space 3u +/- u/2", &kaseikyo, 5, 1296, 1080, lower, ex, "bit 1 space",
             "1296 +/- 216 (1080 .. 1512)"},
            {"kaseikyo \"1\" space 3u +/- u/2", &kaseikyo, 5, 1296, 1512, upper, ex, "bit 1 space",
             "1296 +/- 216 (1080 .. 1512)"},
            {"kaseikyo trailer at least 10u - u/2", &kaseikyoTail, 99, 74736, 4104, lower, ex,
             "trailer", "at least 4320 (> 4104)"},
            // ---- rc5: u = 889, margins 444; every event at or below 445 throws it back (floor)
            {"rc5 floor, a first half's lower bound", &rc5, 15, 889, 445, lower, ex, "space",
             "at least 889 (> 445)"},
            {"rc5 first half u +/- u/2", &rc5, 15, 889, 1333, upper, ex, "bit 11 first half",
             "889 +/- 444 (445 .. 1333)"},
            // A second half standing alone reaches u + 445, included (u is taken off and a rest
            // above the floor is the next first half); longer, the next first half is read from
            // it: a space, command bit 0 a 1.
            {"rc5 second half standing alone",
             &rc5,
             17,
             889,
             1334,
             upper,
             in,
             nullptr,
             nullptr,
             {{"rc5:0x050d", 1, 0, whole}}},
            // Two halves in one event: u, then a first half above the floor and below 1333. At
            // 1334 it is one half standing alone and the frame is a bit short.
            {"rc5 second half and first half merged",
             &rc5,
             16,
             1778,
             1334,
             lower,
             ex,
             "trailer",
             "at least 5334 (> 4890)",
             {},
             19,
             "13 bits"},
            {"rc5 second half and first half merged", &rc5, 16, 1778, 2222, upper, ex,
             "bit 12 first half", "889 +/- 444 (445 .. 1333)"},
            // Short of the gap, the space is a half too long; the furthest failure is then the
            // rest read as a frame of its own.
            {"rc5x gap at least 4u - u/2, standing alone",
             &rc5x,
             11,
             3556,
             3112,
             lower,
             ex,
             "trailer",
             "at least 5334 (> 4890)",
             {},
             33,
             "10 bits"},
            // Longer than 4u + 445, its rest is the first half of the next bit.
            {"rc5x gap standing alone, up to 4u + 445",
             &rc5x,
             11,
             3556,
             4001,
             upper,
             in,
             "bit 10 first half",
             "889 +/- 444 (445 .. 1333)",
             {},
             15},
            {"rc5 trailer at least 6u - u/2", &rc5xTail, 33, 8890, 4890, lower, ex,
             "bit 20 first half", "at least 5334 (> 4890)"},
            // ---- rc6: u = 444, margins 222; every event at or below 222 throws it back (floor)
            {"rc6 floor, a first half's lower bound", &rc6, 2, 444, 222, lower, ex, "pulse",
             "at least 444 (> 222)"},
            {"rc6 leader pulse 6u +/- u", &rc6, 0, 2664, 2220, lower, ex, "leader pulse",
             "2664 +/- 444 (2220 .. 3108)"},
            {"rc6 leader pulse 6u +/- u", &rc6, 0, 2664, 3108, upper, ex, "leader pulse",
             "2664 +/- 444 (2220 .. 3108)"},
            {"rc6 leader space 2u +/- u/2", &rc6, 1, 888, 666, lower, ex, "leader space",
             "888 +/- 222 (666 .. 1110)"},
            {"rc6 leader space 2u +/- u/2", &rc6, 1, 888, 1110, upper, ex, "leader space",
             "888 +/- 222 (666 .. 1110)"},
            {"rc6 first half u +/- u/2", &rc6, 2, 444, 666, upper, ex, "start bit first half",
             "444 +/- 222 (222 .. 666)"},
            {"rc6 body first half u +/- u/2", &rc6, 11, 444, 666, upper, ex, "bit 1 first half",
             "444 +/- 222 (222 .. 666)"},
            // Longer, a first half is read from its rest and the frame breaks a few halves on.
            {"rc6 second half standing alone, up to u + 222",
             &rc6,
             10,
             444,
             666,
             upper,
             in,
             "bit 5 first half",
             "444 +/- 222 (222 .. 666)",
             {},
             18},
            {"rc6 trailer bit first half 2u +/- u/2", &rc6a, 9, 888, 666, lower, ex,
             "trailer bit first half", "888 +/- 222 (666 .. 1110)"},
            {"rc6 trailer bit first half 2u +/- u/2", &rc6a, 9, 888, 1110, upper, ex,
             "trailer bit first half", "888 +/- 222 (666 .. 1110)"},
            {"rc6 floor, the trailer bit's second half", &rc6a, 10, 888, 222, lower, ex, "pulse",
             "at least 444 (> 222)"},
            {"rc6 trailer bit second half standing alone, up to 2u + 222",
             &rc6a,
             10,
             888,
             1110,
             upper,
             in,
             "bit 3 first half",
             "444 +/- 222 (222 .. 666)",
             {},
             16},
            {"rc6 mode 6A end space at least 6u - u/2", &rc6aTail, 41, 2664, 2442, lower, ex,
             "bit 20 first half", "at least 2664 (> 2442)"},
            // Mode 0 ends at the first space after its 16 body bits, any above the floor.
            {"rc6 mode 0 end space, above the floor", &rc6Tail, 35, 2664, 222, lower, ex, "space",
             "at least 444 (> 222)"},
            // ---- sony: u = 600, margins 300; every event at or below 300 throws it back (floor)
            {"sony floor, the \"0\" pulse's lower bound", &sony, 2, 600, 300, lower, ex, "pulse",
             "at least 600 (> 300)"},
            {"sony leader pulse 4u +/- u/2", &sony, 0, 2400, 2100, lower, ex, "leader pulse",
             "2400 +/- 300 (2100 .. 2700)"},
            {"sony leader pulse 4u +/- u/2", &sony, 0, 2400, 2700, upper, ex, "leader pulse",
             "2400 +/- 300 (2100 .. 2700)"},
            {"sony leader space u +/- u/2", &sony, 1, 600, 900, upper, ex, "leader space",
             "600 +/- 300 (300 .. 900)"},
            {"sony \"0\" pulse u +/- u/2", &sony, 2, 600, 900, upper, ex, "bit 0 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"sony \"1\" pulse 2u +/- u/2", &sony, 4, 1200, 900, lower, ex, "bit 1 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"sony \"1\" pulse 2u +/- u/2", &sony, 4, 1200, 1500, upper, ex, "bit 1 pulse",
             "1200 +/- 300 (900 .. 1500)"},
            // A unit is taken off a bit space; a rest above the floor must end the frame.
            {"sony bit space, up to u + 300", &sony, 3, 600, 900, upper, in, "bit 0 space",
             "600 +/- 300 (300 .. 900]"},
            {"sony trailer at least 11u - u/2", &sonyTail, 25, 6600, 6300, lower, ex,
             "bit 11 space", "at least 6600 (> 6300)"},
            // ---- sharp: a 320 pulse, periods (pulse + space) of 1000 and 2000 +/- 640, the "1"
            // tried first: a "0" reaches as far as 1360, included. Periods move through the space.
            {"sharp pulse 320 +/- 160", &sharpHalf, 24, 320, 160, lower, ex, "half 1 bit 12 pulse",
             "320 +/- 160 (160 .. 480)"},
            {"sharp pulse 320 +/- 160", &sharpHalf, 24, 320, 480, upper, ex, "half 1 bit 12 pulse",
             "320 +/- 160 (160 .. 480)"},
            {"sharp \"0\" period 1000 - 640 (space 40)", &sharpHalf, 25, 680, 40, lower, ex,
             "half 1 bit 12 period", "1000 -640/+360 (360 .. 1360]"},
            {"sharp \"0\" period up to 1360 (space 1040), then a \"1\"",
             &sharpHalf,
             25,
             680,
             1040,
             upper,
             in,
             nullptr,
             nullptr,
             {{"sharp:0x0adc", 0, 0, Part::FirstHalfOnly}}},
            {"sharp \"1\" period 2000 - 640 (space 1040), below it a \"0\"",
             &sharpHalf,
             23,
             1680,
             1040,
             lower,
             ex,
             nullptr,
             nullptr,
             {{"sharp:0x0a1c", 0, 0, Part::FirstHalfOnly}}},
            {"sharp \"1\" period 2000 + 640 (space 2320)", &sharpHalf, 23, 1680, 2320, upper, ex,
             "half 1 bit 11 period", "2000 +/- 640 (1360 .. 2640)"},
            // Outside the gap, the first half ends there and the second is read alone.
            {"sharp gap 40000 +/- 10000",
             &sharp,
             31,
             40000,
             30000,
             lower,
             ex,
             nullptr,
             nullptr,
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}}},
            {"sharp gap 40000 +/- 10000",
             &sharp,
             31,
             40000,
             50000,
             upper,
             ex,
             nullptr,
             nullptr,
             {{"sharp:0x0a5c", 0, 0, Part::FirstHalfOnly},
              {"sharp:0x0a5c", 0, 0, Part::SecondHalfOnly}}},
            {"sharp trailer at least 5000 - 160", &sharpHalfTail, 31, 5000, 4840, lower, ex,
             "half 1 trailer", "at least 5000 (> 4840)"},
            // ---- xmp: u = 136, every pulse and nibble u/2 wide; rc-core tries the trailer (above
            // 19240), then the gap (above 13040), then a nibble
            {"xmp pulse 210 +/- u/2", &xmp, 24, 210, 142, lower, ex, "nibble 11 pulse",
             "210 +/- 68 (142 .. 278)"},
            {"xmp pulse 210 +/- u/2", &xmp, 24, 210, 278, upper, ex, "nibble 11 pulse",
             "210 +/- 68 (142 .. 278)"},
            {"xmp nibble 0, 760 +/- u/2", &xmp, 23, 760, 692, lower, ex, "nibble 10 space",
             "760 +/- 68 (692 .. 828)"},
            // On the bound nibbles 0 and 1 share, neither; beyond it a 1, which breaks the check.
            {"xmp nibble 0, 760 +/- u/2", &xmp, 23, 760, 828, upper, ex, "nibble 10 space",
             "760 +/- 68 (692 .. 828)"},
            // Past nibble 15 a space is no nibble; the furthest frame is then the second half read
            // as one, which ends after 8 nibbles.
            {"xmp nibble 15, 760 + 15u +/- u/2",
             &xmp,
             3,
             2800,
             2868,
             upper,
             ex,
             "trailer",
             "at least 20000 (> 19240)",
             {},
             35,
             "the trailer after 8 nibbles, not 16"},
            {"xmp half-frame gap, above 13040",
             &xmp,
             17,
             13800,
             13040,
             lower,
             ex,
             "trailer",
             "at least 20000 (> 19240)",
             {},
             35,
             "the trailer after 8 nibbles, not 16"},
            // Up to where the trailer begins, included; beyond, the trailer after 8 nibbles.
            {"xmp half-frame gap, up to 19240",
             &xmp,
             17,
             13800,
             19240,
             upper,
             in,
             "trailer",
             "at least 20000 (> 19240)",
             {},
             35,
             "the trailer after 8 nibbles, not 16"},
            // Short of the trailer, a gap: the second half is read again (as rc-core does), and the
            // dark after the stray pulse ends a frame of 8 nibbles.
            {"xmp trailer at least 20000 - 760",
             &xmpTail,
             35,
             80000,
             19240,
             lower,
             ex,
             "trailer",
             "at least 20000 (> 19240)",
             {},
             37,
             "the trailer after 8 nibbles, not 16"},
            // ---- rc-mm: u = 166; the leader a unit either side, pulses and symbols half a unit;
            // the exact values 361, 527-528 and 694-695 take no symbol
            {"rc-mm leader pulse 417 +/- u", &rcmm, 0, 417, 251, lower, ex, "leader pulse",
             "417 +/- 166 (251 .. 583)"},
            {"rc-mm leader pulse 417 +/- u", &rcmm, 0, 417, 583, upper, ex, "leader pulse",
             "417 +/- 166 (251 .. 583)"},
            {"rc-mm leader space 278 +/- u", &rcmm, 1, 278, 112, lower, ex, "leader space",
             "278 +/- 166 (112 .. 444)"},
            {"rc-mm leader space 278 +/- u", &rcmm, 1, 278, 444, upper, ex, "leader space",
             "278 +/- 166 (112 .. 444)"},
            {"rc-mm pulse u +/- u/2", &rcmm, 4, 166, 83, lower, ex, "symbol 1 pulse",
             "166 +/- 83 (83 .. 249)"},
            {"rc-mm pulse u +/- u/2", &rcmm, 4, 166, 249, upper, ex, "symbol 1 pulse",
             "166 +/- 83 (83 .. 249)"},
            // Below every symbol a space ends the frame, here after no symbol at all.
            {"rc-mm symbol 0, 278 +/- u/2",
             &rcmm,
             3,
             278,
             195,
             lower,
             ex,
             "symbol 0 space",
             "97.5 +/- 97.5 (0 .. 195]",
             {},
             kHere,
             "0 bits"},
            {"rc-mm symbol 0, 278 +/- u/2", &rcmm, 3, 278, 361, upper, ex, "symbol 0 space",
             "278 +/- 83 (195 .. 361)"},
            {"rc-mm symbol 1, 444 +/- u/2", &rcmm, 5, 444, 527, upper, ex, "symbol 1 space",
             "444 +/- 83 (361 .. 527)"},
            {"rc-mm symbol 2, 611 +/- u/2", &rcmm, 9, 611, 528, lower, ex, "symbol 3 space",
             "611 +/- 83 (528 .. 694)"},
            {"rc-mm symbol 2, 611 +/- u/2", &rcmm, 9, 611, 694, upper, ex, "symbol 3 space",
             "611 +/- 83 (528 .. 694)"},
            {"rc-mm symbol 3, 778 +/- u/2", &rcmm, 13, 778, 695, lower, ex, "symbol 5 space",
             "778 +/- 83 (695 .. 861)"},
            // From 861 a space ends the frame: here after 10 bits, which no variant takes.
            {"rc-mm symbol 3, 778 +/- u/2",
             &rcmm,
             13,
             778,
             861,
             upper,
             ex,
             "symbol 5 space",
             "at least 1556 (>= 861)",
             {},
             kHere,
             "10 bits"},
            // The stop pulse is read as a symbol's until the dark after it ends the frame.
            {"rc-mm stop pulse u +/- u/2", &rcmm, 14, 166, 83, lower, ex, "symbol 6 pulse",
             "166 +/- 83 (83 .. 249)"},
            {"rc-mm stop pulse u +/- u/2", &rcmm, 14, 166, 249, upper, ex, "symbol 6 pulse",
             "166 +/- 83 (83 .. 249)"},
            // Shorter, a symbol 3: the stray pulse is the next symbol's, the dark ends 14 bits.
            {"rc-mm end of a 12-bit frame, from 861",
             &rcmmTail,
             15,
             1556,
             861,
             lower,
             in,
             "symbol 7 space",
             "at least 1556 (>= 861)",
             {},
             17,
             "14 bits"},
            {"rc-mm end of a 12-bit frame, up to 195",
             &rcmmShortEnd,
             15,
             100,
             195,
             upper,
             in,
             "symbol 7 space",
             "at least 1556 (>= 861)",
             {},
             17,
             "14 bits"},
            {"rc-mm-32 stop pulse u +/- u/2", &rcmm32, 34, 166, 83, lower, ex, "stop pulse",
             "166 +/- 83 (83 .. 249)"},
            {"rc-mm-32 stop pulse u +/- u/2", &rcmm32, 34, 166, 249, upper, ex, "stop pulse",
             "166 +/- 83 (83 .. 249)"},
            // ---- imon: u = 416; an element holds k units from k u - u/2 (excluded) to k u + u/2
            // (included); at or below u/2 it is not seen. A unit more or less moves the rest of
            // the frame's units, and a check unit then breaks it further on.
            {"imon one unit, above u/2",
             &imon,
             2,
             416,
             208,
             lower,
             ex,
             "bit 4 check",
             "416 +/- 208 (208 .. 624]",
             {},
             4,
             "is lit; it is always dark"},
            {"imon one unit, up to u + u/2",
             &imon,
             2,
             416,
             624,
             upper,
             in,
             "bit 3 check",
             "832 +/- 208 (624 .. 1040]",
             {},
             kHere,
             "is lit; it is always dark"},
            {"imon header and bit 0, 3 units",
             &imon,
             0,
             1248,
             1040,
             lower,
             ex,
             "bit 0 value",
             "1248 +/- 208 (1040 .. 1456]",
             {},
             1,
             "but bits 31 and 30 are 0 and 1"},
            {"imon header and bit 0, 3 units",
             &imon,
             0,
             1248,
             1456,
             upper,
             in,
             "bit 1 check",
             "1664 +/- 208 (1456 .. 1872]",
             {},
             kHere,
             "is lit; it is always dark"},
            {"imon 11 units",
             &imon,
             8,
             4576,
             4368,
             lower,
             ex,
             "bit 13 value",
             "2080 +/- 208 (1872 .. 2288]",
             {},
             9,
             "but bits 18 and 17 are 0 and 1"},
            {"imon 11 units",
             &imon,
             8,
             4576,
             4784,
             upper,
             in,
             "bit 14 value",
             "2080 +/- 208 (1872 .. 2288]",
             {},
             9,
             "but bits 17 and 16 are 0 and 1"},
            // After the frame's 6 dark units, more than u/2 of dark ends it.
            {"imon trailer, above 6u + u/2",
             &imonTail,
             19,
             27456,
             2704,
             lower,
             ex,
             "trailer",
             "416 +/- 208 (208 .. 624]",
             {},
             20,
             "a lit unit where the frame's end was due"},
            // ---- mce_kbd: u = 333; every element at or below u/2 (167) resets it
            {"mcir2 leader pulse 8u +/- u", &mcir2, 0, 2664, 2331, lower, ex, "leader pulse",
             "2664 +/- 333 (2331 .. 2997)"},
            {"mcir2 leader pulse 8u +/- u", &mcir2, 0, 2664, 2997, upper, ex, "leader pulse",
             "2664 +/- 333 (2331 .. 2997)"},
            {"mcir2 floor, a first half's lower bound", &mcir2, 1, 333, 167, lower, ex, "space",
             "at least 333 (> 167)"},
            // A first half is the whole of what is left of its element, up to 2.5 units.
            {"mcir2 first half, up to 2.5u", &mcir2, 1, 333, 833, upper, in,
             "header bit 0 first half", "333 -166/+500 (167 .. 833]"},
            // A second half standing alone reaches u + 167, included; longer, its rest is the
            // next bit's first half, and the header reads 0x0c.
            {"mcir2 second half standing alone, up to u + u/2",
             &mcir2,
             2,
             333,
             500,
             upper,
             in,
             "header bit 4 second half",
             "333 -166/+500 (167 .. 833]",
             {},
             8,
             "header 0xc"},
            // A second half and a first half in one element: u, then more than u/2. At 500 the
            // half stands alone, the next bit's first half is missing, and the header reads 0x0.
            {"mcir2 second half and first half merged",
             &mcir2,
             4,
             666,
             500,
             lower,
             ex,
             "header bit 4 second half",
             "333 -166/+500 (167 .. 833]",
             {},
             10,
             "header 0x0"},
            {"mcir2 second half and first half merged", &mcir2, 4, 666, 1166, upper, in,
             "header bit 2 first half", "333 -166/+500 (167 .. 833]"},
            {"mcir2 trailer, above u/2", &mcir2Tail, 69, 3330, 167, lower, ex, "space",
             "at least 333 (> 167)"},
            // ---- xbox-dvd: one margin of 200 for every element, "1" tried first
            {"xbox-dvd leader pulse 4000 +/- 200", &xbox, 0, 4000, 3800, lower, ex, "leader pulse",
             "4000 +/- 200 (3800 .. 4200)"},
            {"xbox-dvd leader pulse 4000 +/- 200", &xbox, 0, 4000, 4200, upper, ex, "leader pulse",
             "4000 +/- 200 (3800 .. 4200)"},
            {"xbox-dvd leader space 3900 +/- 200", &xbox, 1, 3900, 3700, lower, ex, "leader space",
             "3900 +/- 200 (3700 .. 4100)"},
            {"xbox-dvd leader space 3900 +/- 200", &xbox, 1, 3900, 4100, upper, ex, "leader space",
             "3900 +/- 200 (3700 .. 4100)"},
            {"xbox-dvd bit pulse 550 +/- 200", &xbox, 2, 550, 350, lower, ex, "bit 0 pulse",
             "550 +/- 200 (350 .. 750)"},
            {"xbox-dvd bit pulse 550 +/- 200", &xbox, 2, 550, 750, upper, ex, "bit 0 pulse",
             "550 +/- 200 (350 .. 750)"},
            {"xbox-dvd \"0\" space 900 +/- 200", &xbox, 3, 900, 700, lower, ex, "bit 0 space",
             "900 +/- 200 (700 .. 1100)"},
            {"xbox-dvd \"0\" space 900 +/- 200", &xbox, 3, 900, 1100, upper, ex, "bit 0 space",
             "900 +/- 200 (700 .. 1100)"},
            {"xbox-dvd \"1\" space 1900 +/- 200", &xbox, 5, 1900, 1700, lower, ex, "bit 1 space",
             "1900 +/- 200 (1700 .. 2100)"},
            {"xbox-dvd \"1\" space 1900 +/- 200", &xbox, 5, 1900, 2100, upper, ex, "bit 1 space",
             "1900 +/- 200 (1700 .. 2100)"},
            {"xbox-dvd stop pulse 550 +/- 200", &xbox, 50, 550, 350, lower, ex, "stop pulse",
             "550 +/- 200 (350 .. 750)"},
            {"xbox-dvd stop pulse 550 +/- 200", &xbox, 50, 550, 750, upper, ex, "stop pulse",
             "550 +/- 200 (350 .. 750)"},
            // ---- rca: u = 500, every window u/2 = 250 wide, the trailer at least 10u
            {"rca leader pulse 8u +/- u/2", &rca, 0, 4000, 3750, lower, ex, "leader pulse",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader pulse 8u +/- u/2", &rca, 0, 4000, 4250, upper, ex, "leader pulse",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader space 8u +/- u/2", &rca, 1, 4000, 3750, lower, ex, "leader space",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca leader space 8u +/- u/2", &rca, 1, 4000, 4250, upper, ex, "leader space",
             "4000 +/- 250 (3750 .. 4250)"},
            {"rca bit pulse u +/- u/2", &rca, 2, 500, 250, lower, ex, "bit 0 pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca bit pulse u +/- u/2", &rca, 2, 500, 750, upper, ex, "bit 0 pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca \"1\" space 4u +/- u/2", &rca, 3, 2000, 1750, lower, ex, "bit 0 space",
             "2000 +/- 250 (1750 .. 2250)"},
            {"rca \"1\" space 4u +/- u/2", &rca, 3, 2000, 2250, upper, ex, "bit 0 space",
             "2000 +/- 250 (1750 .. 2250)"},
            {"rca \"0\" space 2u +/- u/2", &rca, 11, 1000, 750, lower, ex, "bit 4 space",
             "1000 +/- 250 (750 .. 1250)"},
            {"rca \"0\" space 2u +/- u/2", &rca, 11, 1000, 1250, upper, ex, "bit 4 space",
             "1000 +/- 250 (750 .. 1250)"},
            {"rca stop pulse u +/- u/2", &rca, 50, 500, 750, upper, ex, "stop pulse",
             "500 +/- 250 (250 .. 750)"},
            {"rca trailer at least 10u - u/2", &rcaTail, 51, 8000, 4750, lower, ex, "trailer",
             "at least 5000 (> 4750)"},
            // ---- pulse_distance, the Samsung keymap's margin 300
            {"pulse_distance header_pulse 4500 +/- 300", &ak59, 0, 4500, 4200, lower, ex,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_pulse 4500 +/- 300", &ak59, 0, 4500, 4800, upper, ex,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_space 4500 +/- 300", &ak59, 1, 4500, 4200, lower, ex,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance header_space 4500 +/- 300", &ak59, 1, 4500, 4800, upper, ex,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"pulse_distance bit_pulse 600 +/- 300", &ak59, 2, 600, 300, lower, ex, "bit 0 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"pulse_distance bit_pulse 600 +/- 300", &ak59, 2, 600, 900, upper, ex, "bit 0 pulse",
             "600 +/- 300 (300 .. 900)"},
            {"pulse_distance bit_1_space 1600 +/- 300", &ak59, 3, 1600, 1300, lower, ex,
             "bit 0 space", "1600 +/- 300 (1300 .. 1900)"},
            {"pulse_distance bit_1_space 1600 +/- 300", &ak59, 3, 1600, 1900, upper, ex,
             "bit 0 space", "1600 +/- 300 (1300 .. 1900)"},
            {"pulse_distance bit_0_space 500 +/- 300", &ak59, 9, 500, 200, lower, ex, "bit 3 space",
             "500 +/- 300 (200 .. 800)"},
            {"pulse_distance bit_0_space 500 +/- 300", &ak59, 9, 500, 800, upper, ex, "bit 3 space",
             "500 +/- 300 (200 .. 800)"},
            {"pulse_distance trailer_pulse 600 +/- 300", &ak59, 66, 600, 300, lower, ex,
             "trailer pulse", "600 +/- 300 (300 .. 900)"},
            {"pulse_distance trailer_pulse 600 +/- 300", &ak59, 66, 600, 900, upper, ex,
             "trailer pulse", "600 +/- 300 (300 .. 900)"},
            // Dish: outside its header, the frame is read from its first bit (header_optional).
            {"pulse_distance header_pulse 525 +/- 200, header_optional", &dish, 0, 525, 325, lower,
             ex, nullptr, nullptr, dish.keys},
            {"pulse_distance header_pulse 525 +/- 200, header_optional", &dish, 0, 525, 725, upper,
             ex, nullptr, nullptr, dish.keys},
            {"pulse_distance header_space 6045 +/- 200, header_optional", &dish, 1, 6045, 5845,
             lower, ex, nullptr, nullptr, dish.keys},
            {"pulse_distance header_space 6045 +/- 200, header_optional", &dish, 1, 6045, 6245,
             upper, ex, nullptr, nullptr, dish.keys},
            // The repeat pulse fits the header too: the space tells them apart.
            {"pulse_distance repeat_space 2250 +/- 200", &necLikeRepeat, 1, 2250, 2050, lower, ex,
             "leader space", "2250 +/- 200 (2050 .. 2450)"},
            {"pulse_distance repeat_space 2250 +/- 200", &necLikeRepeat, 1, 2250, 2450, upper, ex,
             "leader space", "2250 +/- 200 (2050 .. 2450)"},
            {"pulse_distance trailer_pulse after a repeat code", &necLikeRepeat, 2, 560, 760, upper,
             ex, "trailer pulse", "560 +/- 200 (360 .. 760)"},
            // ---- pulse_length, Sony's timings, margin 200
            {"pulse_length header_pulse 2400 +/- 200", &sonyLength, 0, 2400, 2200, lower, ex,
             "leader pulse", "2400 +/- 200 (2200 .. 2600)"},
            {"pulse_length header_space 600 +/- 200", &sonyLength, 1, 600, 800, upper, ex,
             "leader space", "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_1_pulse 1200 +/- 200", &sonyLength, 2, 1200, 1000, lower, ex,
             "bit 0 pulse", "1200 +/- 200 (1000 .. 1400)"},
            {"pulse_length bit_1_pulse 1200 +/- 200", &sonyLength, 2, 1200, 1400, upper, ex,
             "bit 0 pulse", "1200 +/- 200 (1000 .. 1400)"},
            {"pulse_length bit_space 600 +/- 200", &sonyLength, 3, 600, 400, lower, ex,
             "bit 0 space", "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_space 600 +/- 200", &sonyLength, 3, 600, 800, upper, ex,
             "bit 0 space", "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_0_pulse 600 +/- 200", &sonyLength, 4, 600, 400, lower, ex,
             "bit 1 pulse", "600 +/- 200 (400 .. 800)"},
            {"pulse_length bit_0_pulse 600 +/- 200", &sonyLength, 4, 600, 800, upper, ex,
             "bit 1 pulse", "600 +/- 200 (400 .. 800)"},
            // ---- manchester, RC5's halves, margin 200: one half 888 +/- 200; two in one
            // element, 888 is taken off and the rest read as the next half
            {"manchester two halves, 1776 - 200", &rc5Like, 16, 1776, 1576, lower, ex,
             "bit 10 first half", "888 +/- 200 (688 .. 1088)"},
            {"manchester two halves, 1776 + 200", &rc5Like, 16, 1776, 1976, upper, ex,
             "bit 10 first half", "888 +/- 200 (688 .. 1088)"},
            {"manchester second half 888 +/- 200", &rc5Like, 17, 888, 688, lower, ex,
             "bit 10 second half", "888 +/- 200 (688 .. 1088)"},
            {"manchester second half 888 +/- 200", &rc5Like, 17, 888, 1088, upper, ex,
             "bit 10 second half", "888 +/- 200 (688 .. 1088)"},
            {"manchester first half 888 +/- 200", &rc5Like, 22, 888, 688, lower, ex,
             "bit 13 first half", "888 +/- 200 (688 .. 1088)"},
            {"manchester first half 888 +/- 200", &rc5Like, 22, 888, 1088, upper, ex,
             "bit 13 first half", "888 +/- 200 (688 .. 1088)"},
            {"manchester header_pulse 2000 +/- 100", &manchesterHeader, 0, 2000, 1900, lower, ex,
             "leader pulse", "2000 +/- 100 (1900 .. 2100)"},
            {"manchester header_space 1000 +/- 100", &manchesterHeader, 1, 1000, 1100, upper, ex,
             "leader space", "1000 +/- 100 (900 .. 1100)"},
            // ---- samsung36, margin 300
            {"samsung36 leader pulse 4500 +/- 300", &samsung36, 0, 4500, 4200, lower, ex,
             "leader pulse", "4500 +/- 300 (4200 .. 4800)"},
            {"samsung36 leader space 4500 +/- 300", &samsung36, 1, 4500, 4800, upper, ex,
             "leader space", "4500 +/- 300 (4200 .. 4800)"},
            {"samsung36 bit pulse 500 +/- 300", &samsung36, 2, 500, 800, upper, ex, "bit 0 pulse",
             "500 +/- 300 (200 .. 800)"},
            {"samsung36 \"0\" space 500 +/- 300", &samsung36, 3, 500, 200, lower, ex, "bit 0 space",
             "500 +/- 300 (200 .. 800)"},
            {"samsung36 \"1\" space 1600 +/- 300", &samsung36, 13, 1600, 1900, upper, ex,
             "bit 5 space", "1600 +/- 300 (1300 .. 1900)"},
            {"samsung36 separator pulse 500 +/- 300", &samsung36, 34, 500, 200, lower, ex,
             "separator pulse", "500 +/- 300 (200 .. 800)"},
            {"samsung36 separator space 4450 +/- 300", &samsung36, 35, 4450, 4150, lower, ex,
             "separator space", "4450 +/- 300 (4150 .. 4750)"},
            {"samsung36 separator space 4450 +/- 300", &samsung36, 35, 4450, 4750, upper, ex,
             "separator space", "4450 +/- 300 (4150 .. 4750)"},
            {"samsung36 trailer pulse 500 +/- 300", &samsung36, 76, 500, 800, upper, ex,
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
            const Decoding d = decode(with(e.frame->durations, e.index, v),
                                      ProtocolSet::keymap(e.frame->keymap), {e.frame->params});
            EXPECT_EQ(summary(d), e.frame->keys) << (d.failure ? d.failure->reason : "");
        }
        const double v = outside(e);
        SCOPED_TRACE(name(e, v));
        const Decoding d = decode(with(e.frame->durations, e.index, v),
                                  ProtocolSet::keymap(e.frame->keymap), {e.frame->params});
        if (e.role == nullptr) {
            EXPECT_EQ(summary(d), e.keys) << (d.failure ? d.failure->reason : "");
            continue;
        }
        EXPECT_EQ(summary(d), std::vector<KeySummary>{});
        ASSERT_TRUE(d.failure);
        EXPECT_EQ(d.failure->check.index, e.at == kHere ? e.index : e.at) << d.failure->reason;
        EXPECT_EQ(d.failure->check.role, e.role) << d.failure->reason;
        EXPECT_EQ(describe(d.failure->check.window), e.shown) << d.failure->reason;
        if (e.why == nullptr) {
            EXPECT_LE(d.failure->check.slack(), 0) << d.failure->reason;
        } else {
            EXPECT_NE(d.failure->reason.find(e.why), std::string::npos) << d.failure->reason;
        }
    }
}

}  // namespace
}  // namespace zk::irproto
