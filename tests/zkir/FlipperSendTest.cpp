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

// `zkir send --flipper`: a file of random codes of every protocol a receiver reads, each signal
// chosen by its name and by its position, sent through the shipped library to the emulated node
// and read back from the node's bytes by a receiver that enables the signal's rc-core protocol
// alone; and a library file as people keep them, through the command itself.

#include <IrDecode.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FlipperProtocols.h"
#include "RandomFlipperCode.h"
#include "ReceiverView.h"
#include "RenderReport.h"
#include "ScratchDir.h"
#include "SendRequestOf.h"
#include "TestSupport.h"
#include "Transmitter.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using flipper::ParsedCode;
using flipper::Protocol;
using flipper::ProtocolInfo;

// "EE 87 00 00": a field as a Flipper writes it, lowest byte first.
std::string fieldText(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%02X %02X %02X %02X", value & 0xFF, value >> 8 & 0xFF,
             value >> 16 & 0xFF, value >> 24);
    return text;
}

struct Written {
    std::string name;
    ParsedCode code;
};

// Random codes of every protocol, under names drawn from a few, so that most are shared; "power"
// differs from "Power" in case only.
std::vector<Written> randomSignals() {
    const char* const names[] = {"Power", "power", "Vol up", "Mute", "Ch+", "Input 2", "OK"};
    std::mt19937 rng(2222);
    std::vector<Written> out;
    for (const ProtocolInfo* p = flipper::protocolsBegin(); p != flipper::protocolsEnd(); ++p) {
        for (int i = 0; i < 6; ++i) {
            const ParsedCode code = flipper::testing::randomCode(&rng, *p, i);
            out.push_back({names[rng() % (sizeof names / sizeof names[0])], code});
        }
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

std::string fileOf(const std::vector<Written>& signals) {
    std::string text = "Filetype: IR signals file\nVersion: 1\n";
    for (const Written& w : signals) {
        text += "#\nname: " + w.name +
                "\ntype: parsed\nprotocol: " + flipper::info(w.code.protocol).name +
                "\naddress: " + fieldText(w.code.address) +
                "\ncommand: " + fieldText(w.code.command) + "\n";
    }
    return text;
}

class FlipperSendTest : public test::DeviceTest {
  protected:
    // The request as `zkir send` sends it; the receiver's view of the node's bytes.
    ReceiverView sendAndReceive(const SendRequest& req) {
        Transmission t = transmissionOf(req);
        std::vector<uint8_t> received;
        RenderReport report;
        ReceiverView view;
        std::string error;
        if (!transmitter_.send(&t, req.code, req.toggle, &received, &report, &view, &error)) {
            ADD_FAILURE() << error;
            return ReceiverView();
        }
        EXPECT_TRUE(t.status.ok) << t.status.description;
        EXPECT_EQ(transmitter_.lastWrites(), 1u);
        return view;
    }

    Transmitter transmitter_;
    ScratchDir scratch_;
};

TEST_F(FlipperSendTest, RandomCodesChosenByNameAndByPositionDecodeAsSent) {
    const std::vector<Written> written = randomSignals();
    const std::string path = scratch_.file("random.ir", fileOf(written));
    std::mt19937 rng(22);
    std::map<std::string, size_t> seen;  // signals of each name so far
    for (size_t i = 0; i < written.size(); ++i) {
        const Written& w = written[i];
        const ProtocolInfo& p = flipper::info(w.code.protocol);
        const flipper::RcCoreCode mapped = flipper::rcCoreCode(w.code);
        ASSERT_TRUE(mapped.code) << p.name;
        const size_t nth = ++seen[w.name];
        const std::string position = std::to_string(i + 1);
        // By name: the first of it without --index (or with --index 1), a later one with it.
        std::vector<std::string> byName = {"--flipper", path, "--key", w.name};
        if (nth > 1 || rng() % 2 == 0)
            byName.insert(byName.end(), {"--index", std::to_string(nth)});
        for (std::vector<std::string> args : {byName, {"--flipper", path, "--index", position}}) {
            const unsigned repeats = static_cast<unsigned>(rng() % 3);
            if (repeats != 0) args.insert(args.end(), {"--repeat", std::to_string(repeats)});
            std::string trace = p.name;
            for (const std::string& a : args) trace += " " + a;
            SCOPED_TRACE(trace);

            SendRequest req;
            std::string error;
            ASSERT_EQ(testing::parseSend(args, &req, &error), ParseOutcome::Run) << error;
            EXPECT_NE(req.source.find(", signal " + position + " of "), std::string::npos)
                    << req.source;
            EXPECT_EQ(req.carrierHz, p.carrierHz);
            ASSERT_TRUE(req.declared);
            EXPECT_EQ(req.declared->fields, std::string(p.name) + ", address " +
                                                    fieldText(w.code.address) + ", command " +
                                                    fieldText(w.code.command));

            const ReceiverView view = sendAndReceive(req);
            ASSERT_TRUE(view.named);
            EXPECT_EQ(view.named->protocol, mapped.code->protocol);
            EXPECT_EQ(view.named->scancode, mapped.code->scancode);
            ASSERT_TRUE(view.alone.asSent)
                    << irproto::formatCode(mapped.code->protocol, mapped.code->scancode)
                    << " not read as sent";
            // A press has max(frames per press, 1 + repeats) frames; NEC42's repeat codes are
            // NEC's, which the sanyo decoder does not take.
            const irproto::Match& m = view.alone.decoding.keys[0].matches[0];
            const unsigned frames = std::max(p.framesPerPress, repeats + 1);
            EXPECT_EQ(m.repeats, m.protocol == irproto::Protocol::Sanyo ? 0 : frames - 1);
        }
    }
}

// A universal remote's library as the community keeps them: CRLF line ends, several signals
// under one button name, a raw signal and an RC5 command too wide for its field.
const char kLibrary[] =
        "Filetype: IR library file\r\n"
        "Version: 1\r\n"
        "# \r\n"
        "name: Power\r\n"
        "type: parsed\r\n"
        "protocol: NECext\r\n"
        "address: 00 EF 00 00\r\n"
        "command: 06 F9 00 00\r\n"
        "# \r\n"
        "name: Power\r\n"
        "type: parsed\r\n"
        "protocol: RC5\r\n"
        "address: 01 00 00 00\r\n"
        "command: 4C 00 00 00\r\n"
        "# \r\n"
        "name: Vol_up\r\n"
        "type: raw\r\n"
        "frequency: 38000\r\n"
        "duty_cycle: 0.330000\r\n"
        "data: 9024 4512 579 552 579 1683 579 40000\r\n"
        "# \r\n"
        "name: Power\r\n"
        "type: parsed\r\n"
        "protocol: SIRC\r\n"
        "address: 01 00 00 00\r\n"
        "command: 15 00 00 00\r\n";

TEST(FlipperCommandTest, LibraryWithSharedNamesCrlfRawAndRefusedValue) {
    ScratchDir scratch;
    const std::string lib = scratch.file("tv.ir", kLibrary);
    const std::string refused =
            lib +
            " line 14: command '4C 00 00 00': expected at most 0x3F for RC5 (6 bits), found "
            "0x4C; RC5X takes commands up to 0x7F (signal 2 'Power' is not sent)";
    const std::string list =
            "  1  'Power'  NECext, address 00 EF 00 00, command 06 F9 00 00\n"
            "  2  'Power'  (cannot be sent)\n"
            "  3  'Vol_up'  8 durations at 38000 Hz\n"
            "  4  'Power'  SIRC, address 01 00 00 00, command 15 00 00 00\n";
    const struct {
        std::vector<std::string> args;
        int exit;
        std::vector<std::string> shown;  // in standard output, or in the error when it fails
    } cases[] = {
            // Neither --key nor --index: the signals, numbered.
            {{},
             2,
             {"zkir send: " + lib + " holds 4 signals: choose one with --key NAME or --index N:\n" +
              list}},
            // The first of the name: a necx code, the command's check byte kept.
            {{"--key", "Power"},
             0,
             {"(Flipper file from " + lib +
                      ", signal 1 of 4 'Power' (1 of 3 of that name), parsed, as a Flipper sends "
                      "it: once sequence 34 pairs, repeat sequence 2 pairs x 0)\n",
              "\ndeclared: NECext, address 00 EF 00 00, command 06 F9 00 00: necx:0x00ef06\n",
              "\nwarning: " + refused + "\n", "\n  key             necx:0x00ef06, no repeats,",
              "\n    reads         necx:0x00ef06, no repeats, #0-#67: as sent\n"}},
            // The second of the name is the refused one; the third a Sony code, three frames.
            {{"--key", "Power", "--index", "2"}, 2, {"zkir send: " + refused + "\n"}},
            {{"--key", "Power", "--index", "3", "--json"},
             0,
             {", signal 4 of 4 'Power' (3 of 3 of that name), parsed, as a Flipper sends it: once "
              "sequence 13 pairs, repeat sequence 13 pairs x 2\",\n",
              "\n  \"declared\": {\"fields\": \"SIRC, address 01 00 00 00, command 15 00 00 00\", "
              "\"code\": \"sony12:0x010015\", \"note\": \"\"},\n",
              "\n  \"warnings\": [\"" + refused + "\"],\n",
              "\"asSent\": {\"code\": \"sony12:0x010015\", \"toggle\": null, \"enabled\": "
              "[\"sony12\", \"sony15\", \"sony20\"], \"asSent\": true,"}},
            {{"--key", "Power", "--index", "4"},
             2,
             {"zkir send: --index 4: " + lib + " has 3 signals named 'Power', expected at most 3\n"}},
            // The raw signal at its frequency, its duty cycle shown; sent once.
            {{"--index", "3"},
             0,
             {"transmit: 38000 Hz, 8 elements, 57508 us (Flipper file from " + lib +
              ", signal 3 of 4 'Vol_up', raw, frequency 38000 Hz, duty_cycle 0.330000 (shown, not "
              "used: the HAL's duty cycle is its own))\n"}},
            {{"--index", "3", "--repeat", "1"},
             2,
             {"zkir send: --repeat goes with a parsed signal; signal 3 'Vol_up' is raw, sent once "
              "as a Flipper sends it\n"}},
            {{"--key", "power"},
             2,
             {"zkir send: --key 'power': " + lib +
              " has no signal of that name (names are compared exactly, letter case and blanks "
              "included); its signals:\n" +
              list}},
            {{"--index", "5"}, 2, {"zkir send: --index 5: " + lib + " holds 4 signals:\n" + list}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send", "--flipper", lib};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::joined(args));
        const testing::Outcome run = testing::zkir(args);
        EXPECT_EQ(run.exitCode, c.exit) << run.err;
        const std::string& shown = c.exit == 0 ? run.out : run.err;
        for (const std::string& s : c.shown) {
            EXPECT_NE(shown.find(s), std::string::npos) << s << "\nin\n" << shown;
        }
    }
}

}  // namespace
}  // namespace zk::zkir
