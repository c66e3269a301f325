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

// Codes that rc-core's own decoders do not read, sent as `zkir send` sends them through the
// shipped library to the emulated node and read back from the node's bytes: rca at its 56 kHz,
// at every carrier the HAL lists and, from a Flipper file, at the Flipper's 38 kHz; and the keys
// of keymaps written here for every decoder ir-keytable loads with a keymap's parameters, each
// read by that decoder with those parameters, the report naming them. One process each: the
// cross build runs them under an emulator.

#include <IrDecode.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "HalFacts.h"
#include "ReceiverView.h"
#include "RenderReport.h"
#include "ReportFormat.h"
#include "ScratchDir.h"
#include "SendRequestOf.h"
#include "TestSupport.h"
#include "Transmitter.h"

namespace zk::zkir {
namespace {

class LoadedDecodersSendTest : public test::DeviceTest {
  protected:
    // What `zkir send ARGS` sends, as its command line reads it.
    void parse(const std::vector<std::string>& args, SendRequest* req) {
        std::string error;
        ASSERT_EQ(testing::parseSend(args, req, &error), ParseOutcome::Run) << error;
    }

    // The request as `zkir send` sends it; the receiver's view of the node's bytes and the
    // report's text.
    void sendAndReceive(const SendRequest& req) {
        Transmission t = transmissionOf(req);
        std::vector<uint8_t> received;
        std::string error;
        ASSERT_TRUE(transmitter_.send(&t, req.code, req.toggle, &received, &render_, &view_, &error))
                << error;
        ASSERT_TRUE(t.status.ok) << t.status.description;
        ASSERT_EQ(transmitter_.lastWrites(), 1u);
        text_ = formatText(t);
        json_ = formatJson(t);
    }

    // What the receiver that enables the named key's decoder alone read first.
    const irproto::Match& aloneFirst() {
        static const irproto::Match none;
        if (view_.alone.decoding.keys.empty()) return none;
        return view_.alone.decoding.keys[0].matches[0];
    }

    RenderReport render_;
    ReceiverView view_;
    std::string text_;
    std::string json_;
    Transmitter transmitter_;
    ScratchDir scratch_;
};

// rca:0xf34 is address 0xF, command 0x34: the Flipper's worked example (a Boulanger TV's
// "Ch_prev", fields 0F and 34).
TEST_F(LoadedDecodersSendTest, RcaAtItsCarriersAndAtEveryListedOne) {
    std::vector<int32_t> carriers = {0, 38000};  // 0: rca's own, 56 kHz
    carriers.insert(carriers.end(), hal::kCarriersHz.begin(), hal::kCarriersHz.end());
    for (int32_t hz : carriers) {
        for (unsigned repeats : {0u, 2u}) {
            std::vector<std::string> args = {"--scancode", "rca:0xf34", "--repeat",
                                             std::to_string(repeats)};
            if (hz != 0) args.insert(args.end(), {"--carrier", std::to_string(hz)});
            SCOPED_TRACE("carrier " + std::to_string(hz) + ", " + std::to_string(repeats) +
                         " repeats");
            SendRequest req;
            parse(args, &req);
            EXPECT_EQ(req.carrierHz, hz == 0 ? 56000 : hz);
            sendAndReceive(req);
            ASSERT_TRUE(view_.alone.asSent) << text_;
            EXPECT_EQ(aloneFirst().repeats, repeats);
            // With every decoder on, ir-keytable's xbox-dvd decoder reads it first: an RCA frame's
            // first 12 bits are the complement of its last 12, on timings within xbox-dvd's
            // windows. rca follows it.
            ASSERT_EQ(view_.decoding.keys.size(), 1u);
            const auto& matches = view_.decoding.keys[0].matches;
            ASSERT_EQ(matches.size(), 2u);
            EXPECT_EQ(irproto::formatCode(irproto::codeOf(matches[0])), "xbox-dvd:0x0d3");
            EXPECT_TRUE(irproto::readsAs(matches[1], *req.code));
            EXPECT_NE(text_.find("receiver reads xbox-dvd:0x0d3 ("), std::string::npos) << text_;
            EXPECT_NE(text_.find("; the rca decoder alone reads rca:0xf34 (" +
                                 (repeats == 0 ? std::string() : "2 repeats, ") +
                                 "no rc-core decoder) as sent; "),
                      std::string::npos)
                    << text_;
        }
    }
    // As a Flipper sends it: its own timings at 38 kHz, the frame again after 8 ms of dark.
    const std::string path =
            scratch_.file("tv.ir",
                          "Filetype: IR signals file\nVersion: 1\n#\nname: Ch_prev\ntype: parsed\n"
                          "protocol: RCA\naddress: 0F 00 00 00\ncommand: 34 00 00 00\n");
    for (unsigned repeats : {0u, 1u}) {
        SCOPED_TRACE("Flipper, " + std::to_string(repeats) + " repeats");
        SendRequest req;
        parse({"--flipper", path, "--key", "Ch_prev", "--repeat", std::to_string(repeats)}, &req);
        EXPECT_EQ(req.carrierHz, 38000);
        ASSERT_TRUE(req.code);
        EXPECT_EQ(irproto::formatCode(*req.code), "rca:0xf34");
        sendAndReceive(req);
        ASSERT_TRUE(view_.alone.asSent) << text_;
        EXPECT_EQ(aloneFirst().repeats, repeats);
    }
}

// A keymap with an entry for each decoder ir-keytable loads, their parameters the keymap's:
// pulse_length and pulse_distance laid out as Sony's and NEC's frames (the first bit sent
// lowest), manchester as RC5's (its toggle in bit 11, S1 cleared) and with a header and halves
// of its own, samsung36 with its defaults; two entries at carriers of their own.
const char kKeymap[] = R"(# Written for the test: every decoder ir-keytable loads for a keymap.
[[protocols]]
name = 'Sony-like'
protocol = 'pulse_length'
header_pulse = 2400
header_space = 600
bit_space = 600
bit_0_pulse = 600
bit_1_pulse = 1200
bits = 12
reverse = 1
carrier = 40000
[protocols.scancodes]
0x095 = 'KEY_POWER'
0xfff = 'KEY_A'
[[protocols]]
protocol = 'pulse_length'
repeat_pulse = 2125
repeat_space = 900
trailer_pulse = 500
bits = 8
[protocols.scancodes]
0xa5 = 'KEY_B'
[[protocols]]
name = 'RC5-like'
protocol = 'manchester'
toggle_bit = 11
scancode_mask = 0x2000
carrier = 36000
[protocols.scancodes]
0x114c = 'KEY_PLAY'
0x1010 = 'KEY_STOP'
[[protocols]]
protocol = 'manchester'
margin = 100
header_pulse = 2000
header_space = 1000
zero_pulse = 500
zero_space = 700
one_pulse = 600
one_space = 400
bits = 20
[protocols.scancodes]
0x9a5c3 = 'KEY_C'
0x80001 = 'KEY_D'
[[protocols]]
protocol = 'samsung36'
[protocols.scancodes]
0x400e00ff = 'KEY_E'
0x400e40bf = 'KEY_F'
[[protocols]]
name = 'NEC-like'
protocol = 'pulse_distance'
header_pulse = 9000
header_space = 4500
repeat_pulse = 9000
repeat_space = 2250
bit_pulse = 560
bit_0_space = 560
bit_1_space = 1690
trailer_pulse = 560
bits = 32
reverse = 1
[protocols.scancodes]
0xf708fb04 = 'KEY_G'
)";

TEST_F(LoadedDecodersSendTest, KeymapsOfEveryLoadedDecoderKeyByKey) {
    const std::string path = scratch_.file("loaded.toml", kKeymap);
    const struct {
        const char* key;
        const char* code;
        int32_t carrierHz;
        std::optional<unsigned> toggle;
        // The keymap line: the decoder and the parameters the entry gives.
        const char* keymap;
        // What a receiver with every decoder on reads first, where rc-core reads it.
        const char* rcCore;
    } cases[] = {
            {"KEY_POWER",
             "pulse_length:0x095",
             40000,
             {},
             "pulse_length on alone, the decoder ir-keytable loads for it, with the keymap's "
             "header_pulse 2400, header_space 600, bit_space 600, bit_0_pulse 600, bit_1_pulse "
             "1200, bits 12, reverse 1 (its defaults otherwise)",
             "sony12:0x010015"},
            {"KEY_A",
             "pulse_length:0xfff",
             40000,
             {},
             "with the keymap's header_pulse 2400",
             "sony12:0x1f007f"},
            {"KEY_B",
             "pulse_length:0xa5",
             38000,
             {},
             "with the keymap's repeat_pulse 2125, repeat_space 900, trailer_pulse 500, bits 8 "
             "(its defaults otherwise)",
             nullptr},
            {"KEY_PLAY", "manchester:0x114c", 36000, 1u,
             "with the keymap's toggle_bit 11, scancode_mask 0x2000 (its defaults otherwise)",
             "rc5:0x050c"},
            {"KEY_STOP", "manchester:0x1010", 36000, 0u, "with the keymap's toggle_bit 11",
             "rc5:0x0010"},
            {"KEY_C",
             "manchester:0x9a5c3",
             38000,
             {},
             "with the keymap's margin 100, header_pulse 2000, header_space 1000, zero_pulse 500, "
             "zero_space 700, one_pulse 600, one_space 400, bits 20 (its defaults otherwise)",
             nullptr},
            {"KEY_D", "manchester:0x80001", 38000, {}, "with the keymap's margin 100", nullptr},
            {"KEY_E",
             "samsung36:0x0400e00ff",
             38000,
             {},
             "samsung36 on alone, the decoder ir-keytable loads for it, with its defaults",
             nullptr},
            {"KEY_F", "samsung36:0x0400e40bf", 38000, {}, "with its defaults", nullptr},
            {"KEY_G",
             "pulse_distance:0xf708fb04",
             38000,
             {},
             "with the keymap's header_pulse 9000, header_space 4500, repeat_pulse 9000, "
             "repeat_space 2250",
             "nec:0x0408"},
    };
    for (const auto& c : cases) {
        for (unsigned repeats : {0u, 2u}) {
            SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(repeats) + " repeats");
            std::vector<std::string> args = {"--keymap", path,       "--key",
                                             c.key,      "--repeat", std::to_string(repeats)};
            if (c.toggle) args.insert(args.end(), {"--toggle", std::to_string(*c.toggle)});
            SendRequest req;
            parse(args, &req);
            ASSERT_TRUE(req.code && req.code->params);
            EXPECT_EQ(irproto::formatCode(*req.code), c.code);
            EXPECT_EQ(req.carrierHz, c.carrierHz);
            sendAndReceive(req);
            ASSERT_TRUE(view_.alone.asSent) << text_;
            EXPECT_EQ(aloneFirst().repeats, repeats);
            EXPECT_EQ(aloneFirst().toggle, c.toggle.value_or(0));
            EXPECT_EQ(aloneFirst().params, req.code->params);
            EXPECT_NE(text_.find(c.keymap), std::string::npos) << text_;
            EXPECT_NE(text_.find("\n    reads         " + std::string(c.code)), std::string::npos)
                    << text_;
            ASSERT_EQ(view_.decoding.keys.size(), 1u) << text_;
            const irproto::Match& first = view_.decoding.keys[0].matches[0];
            if (c.rcCore != nullptr) {
                EXPECT_EQ(irproto::formatCode(first.protocol, first.scancode), c.rcCore);
                EXPECT_TRUE(first.kernel);
                EXPECT_NE(text_.find("; the keymap's " +
                                     std::string(irproto::info(req.code->protocol).name) +
                                     " decoder reads " + c.code),
                          std::string::npos)
                        << text_;
            } else {
                EXPECT_TRUE(irproto::readsAs(first, *req.code, c.toggle.value_or(0)));
                EXPECT_NE(text_.find("receiver reads " + std::string(c.code)), std::string::npos)
                        << text_;
            }
        }
    }
    // The JSON report gives every parameter of the keymap's decoder, its defaults included.
    SendRequest req;
    parse({"--keymap", path, "--key", "KEY_E", "--json"}, &req);
    sendAndReceive(req);
    EXPECT_NE(json_.find("\"parameters\": {\"margin\": 300, \"rc_protocol\": 69}"), std::string::npos)
            << json_;
}

}  // namespace
}  // namespace zk::zkir
