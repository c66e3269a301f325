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

// The acceptance windows of the xmp, rc-mm, imon, mce_kbd and xbox-dvd decoders at their bounds:
// an encoded frame with one element moved to just inside a bound, then to just outside it, fed to
// a receiver that enables the protocol's keymap group. Just inside is read as sent; just outside
// is refused, naming that element and the window it missed, or naming where the frame broke
// further on when the element is read as a neighbouring value (an imon element one unit longer,
// an xmp space that is a gap), or read as the receiver reads it there. The windows are written
// from the protocols' timings; each row says whether its bound is included. Durations move in
// half microseconds, the node's bit time.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Decoded.h"
#include "IrDecode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

using testing::KeySummary;
using testing::sent;
using testing::summary;
using testing::with;

// A frame as sent, the protocols a receiver enables for it and what it reads.
struct Sent {
    std::vector<double> durations;
    Protocol keymap;
    std::vector<KeySummary> keys;
};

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

TEST(WindowEdgeRestTest, JustInsideReadsAsSentJustOutsideDoesNot) {
    const Part whole = Part::Whole;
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
    const Side lower = Side::Lower, upper = Side::Upper;
    const Bound ex = Bound::Excluded, in = Bound::Included;

    const Edge edges[] = {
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
                                      ProtocolSet::keymap(e.frame->keymap));
            EXPECT_EQ(summary(d), e.frame->keys) << (d.failure ? d.failure->reason : "");
        }
        const double v = outside(e);
        SCOPED_TRACE(name(e, v));
        const Decoding d =
                decode(with(e.frame->durations, e.index, v), ProtocolSet::keymap(e.frame->keymap));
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
