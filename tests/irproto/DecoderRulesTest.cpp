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

// What the xmp, rc-mm, imon, mce_kbd and xbox-dvd decoders do beyond their windows: the checks on
// a whole frame, repeats, the variants a receiver has on, and the state rc-core's imon decoder
// keeps from one frame to the next.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Decoded.h"
#include "IrDecode.h"
#include "IrProtocol.h"

namespace zk::irproto {
namespace {

using testing::join;
using testing::KeySummary;
using testing::sent;
using testing::summary;
using testing::with;

// The frames of a press from `from` on, up to (not including) `to`.
std::vector<double> slice(const std::vector<double>& d, size_t from, size_t to) {
    return std::vector<double>(d.begin() + from, d.begin() + to);
}

TEST(DecoderRulesTest, FramesAsRcCoresDecodersTakeThem) {
    struct Case {
        const char* what;
        std::vector<double> durations;
        ProtocolSet enabled;
        std::vector<KeySummary> keys;
        const char* failure = nullptr;  // with no keys: part of the reason
    };
    const Part whole = Part::Whole;
    const ProtocolSet xmp = ProtocolSet::keymap(Protocol::Xmp);
    const ProtocolSet imon = ProtocolSet::keymap(Protocol::Imon);
    const ProtocolSet rcmm = ProtocolSet::keymap(Protocol::RcMm12);
    const ProtocolSet mcir2 = ProtocolSet::keymap(Protocol::Mcir2Kbd);

    // xmp:0x1234abcd with a repeat: #0-#34 the frame, nibble k's space #2k + 1 (first half) or
    // #2k + 3 (second); #36-#70 the repeat, its nibble 10 an 8.
    const std::vector<double> xmpPress = sent(Protocol::Xmp, 0x1234ABCD, {}, 1);
    const std::vector<double> xmpFrame = slice(xmpPress, 0, 35);
    const std::vector<double> xmpRepeat = slice(xmpPress, 36, xmpPress.size());
    // Nibble 8 a 4 (1304) and nibble 9 a 10 (2120): the half still sums to 0, but the
    // sub-address differs from the first half's.
    const std::vector<double> xmpSubAddress = with(with(xmpFrame, 19, 1304), 21, 2120);
    // Nibble 3 a 14 (2664), nibble 1 a 0 (760) to keep the sum.
    const std::vector<double> xmpNibble3 = with(with(xmpFrame, 7, 2664), 3, 760);
    // The OEM code 0x54 (nibble 4 a 5, 1440; nibble 1 a 14, 2664): rc-core only warns.
    const std::vector<double> xmpOem = with(with(xmpFrame, 9, 1440), 3, 2664);

    // rc-mm-24:0xabcdef and rc-mm-32:0x12345678 with each toggle.
    const std::vector<double> rcmm24 = sent(Protocol::RcMm24, 0xABCDEF);
    const std::vector<double> rcmm32 = join(
            {sent(Protocol::RcMm32, 0x12345678, 0u, 1), sent(Protocol::RcMm32, 0x12345678, 1u)});

    // imon: the frame that switches the stick to arrow keys, then a stick frame that moves 8
    // right (scancode bit 19) and 9 down (bits 11 and 14): the larger move, down, is the key.
    const std::vector<double> stick = sent(Protocol::Imon, 0x680848B7);
    const std::vector<double> keys = sent(Protocol::Imon, 0x299115B7);
    // Four units lit: the header, then bit 30's check and value, then bit 29's check, which is
    // always dark. The decoder then waits for more than 10 ms of dark.
    const std::vector<double> broken = {1664};
    const std::vector<double> pad = sent(Protocol::Imon, 0x2A8195B7);
    // Its #9, 5 dark units (2080), with a 200 us glitch in it: 3 units, unseen, 2 units.
    std::vector<double> glitch = slice(pad, 0, 9);
    glitch.insert(glitch.end(), {1248, 200, 632});
    glitch.insert(glitch.end(), pad.begin() + 10, pad.end());

    // mcir2-mse:0x000001 ends with a 1 (pulse, then dark): with 400 of dark after its last
    // pulse, 67 are left after the second half, too little to end the frame, and a pulse follows.
    std::vector<double> mouseCut = sent(Protocol::Mcir2Mse, 0x000001);
    mouseCut.back() = 400;
    mouseCut.push_back(333);

    // xbox-dvd:0xa0b with code bit 0 (#49) a "0": the halves are no longer complements.
    const std::vector<double> xbox = sent(Protocol::XboxDvd, 0xA0B);

    const Case cases[] = {
            {"xmp frame and repeat", xmpPress, xmp, {{"xmp:0x1234abcd", 0, 1, whole}}},
            {"xmp repeat alone", xmpRepeat, xmp, {{"xmp:0x00000000", 0, 0, Part::RepeatOnly}}},
            {"xmp sub-address",
             xmpSubAddress,
             xmp,
             {},
             "sub-address 0x34 in half 1, 0x44 in half 2"},
            {"xmp nibble 3", xmpNibble3, xmp, {}, "nibble 3 is 14, not 15"},
            {"xmp check nibble",
             with(xmpFrame, 21, 2392),
             xmp,
             {},
             "half 2's nibbles sum to 1 (mod 16), not 0"},
            {"xmp OEM code", xmpOem, xmp, {{"xmp:0x1234abcd", 0, 0, whole}}},
            // The second half again after a gap replaces the first reading of it (rc-core's rule
            // for a frame's last press).
            {"xmp second half twice",
             join({slice(xmpFrame, 0, 34), {210, 13800}, slice(xmpRepeat, 18, 34), {210, 20000, 210}}),
             xmp,
             {{"xmp:0x00000000", 0, 0, Part::RepeatOnly}}},
            {"rc-mm-24 ended by any dark from 861",
             join({slice(rcmm24, 0, 27), {861, 166}}),
             rcmm,
             {{"rc-mm-24:0xabcdef", 0, 0, whole}}},
            {"rc-mm-24 with rc-mm-24 off",
             rcmm24,
             ProtocolSet::only(Protocol::RcMm32),
             {},
             "24 bits, payload 0xabcdef: no protocol of this decoder takes it (bits: rc-mm-32 32; "
             "rc-mm-12, rc-mm-24 not enabled)"},
            // A new toggle is a new press.
            {"rc-mm-32 toggles",
             rcmm32,
             rcmm,
             {{"rc-mm-32:0x12345678", 0, 1, whole}, {"rc-mm-32:0x12345678", 1, 0, whole}}},
            {"imon stick as a mouse", stick, imon, {{"imon:0x680848b7", 0, 0, whole}}},
            {"imon stick as keys",
             join({keys, stick, keys, stick}),
             imon,
             {{"imon:0x299115b7", 0, 0, whole},
              {"imon:0x289515b7", 0, 0, whole},
              {"imon:0x299115b7", 0, 0, whole},
              {"imon:0x680848b7", 0, 0, whole}}},
            {"imon after an error, 10 ms of dark",
             join({broken, {10000}, pad}),
             imon,
             {},
             "the check unit of scancode bit 29 is lit"},
            {"imon after an error, more than 10 ms",
             join({broken, {10000.5}, pad}),
             imon,
             {{"imon:0x2a8195b7", 0, 0, whole}}},
            {"imon glitch unseen", glitch, imon, {{"imon:0x2a8195b7", 0, 0, whole}}},
            {"mcir2-kbd with mcir2-kbd off",
             sent(Protocol::Mcir2Kbd, 0x000402),
             ProtocolSet::only(Protocol::Mcir2Mse),
             {},
             "mcir2-kbd not enabled"},
            {"mcir2 keyboard and mouse",
             join({sent(Protocol::Mcir2Kbd, 0x000402), sent(Protocol::Mcir2Mse, 0x000001)}),
             mcir2,
             {{"mcir2-kbd:0x000402", 0, 0, whole}, {"mcir2-mse:0x000001", 0, 0, whole}}},
            {"mcir2 end too short", mouseCut, mcir2, {}, "a pulse where the frame's end was due"},
            {"xbox-dvd complement",
             with(xbox, 49, 900),
             ProtocolSet::keymap(Protocol::XboxDvd),
             {},
             "24 bits, payload 0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoding d = decode(c.durations, c.enabled);
        EXPECT_EQ(summary(d), c.keys) << (d.failure ? d.failure->reason : "");
        if (c.failure != nullptr) {
            ASSERT_TRUE(d.failure);
            EXPECT_NE(d.failure->reason.find(c.failure), std::string::npos) << d.failure->reason;
        }
    }
}

}  // namespace
}  // namespace zk::irproto
