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

// Captures as LIRC's mode2 and v4l-utils' ir-ctl print them: the reader's forms, warnings and
// refusals, the texts ir-ctl itself reads (run here: ir-ctl -s parses a file before it opens its
// device) and the real mode2 captures among zkir's samples, sent and decoded.

#include <IrEncode.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Decoded.h"
#include "Mode2Format.h"
#include "ScratchDir.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;
using Pattern = std::vector<int32_t>;

// LG TV power (nec 0x0408, one repeat code) as LIRC's mode2 printed it, with the lines mode2
// writes beside the capture, and as mode2 -m printed the same.
const char kMode2Sample[] = ZKIR_SAMPLES_DIR "/nec-power.mode2";
// ZKIR_SAMPLES_DIR has to expand to a string literal, because the path is made by joining adjacent
// literals at compile time.
const char kColumnsSample[] = ZKIR_SAMPLES_DIR "/nec-power-columns.mode2";

// Puts the parts end to end and does not merge or check them. An element's place decides what it
// is (even index a pulse, odd a space), so a part that another follows needs an even length to
// keep the next one starting on a pulse: {100, gap} does.
Pattern joinedPatterns(const std::vector<Pattern>& parts) {
    Pattern all;
    for (const Pattern& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One accepted text with what its parse must give. A row with a code expects an empty pattern: a
// text that is just one scancode is kept as the code and not expanded into durations.
struct FormCase {
    const char* what;
    std::string text;
    int32_t carrierHz;  // 0: none
    Pattern pattern;
    const char* code;  // the one scancode line it is, or nullptr
    // The full texts in the order they are given; an empty list asserts that the parse warns of
    // nothing.
    std::vector<std::string> warnings;
};

// Each row is parsed under the name "cap.txt", which is why the warnings start with it. Pulses or
// spaces in a row become one element, as 305 + 244 = 549 in the first row and 6 + 1 = 7 in the one
// with unknown keywords. A timeout differs: the space that follows replaces it, so 125000 then
// 300000 gives 300000, not the sum.
TEST(CaptureTest, FormsAndWarnings) {
    // Taken from the encoder, so that the row mixing a scancode with pulses expects the very frame
    // the encoder makes. The 200 after it is a pulse there only because the frame has an even
    // length, its closing space included.
    const Pattern rc5 = irproto::testing::encoded(irproto::Protocol::Rc5, 0x1e01);
    // A lone scancode leaves the carrier unset (0 here), while one among pulses brings its
    // protocol's, 36000 for rc5. The octal 017001 is 4096 + 7 * 512 + 1 = 7681, which is 0x1e01.
    // The last row sums to 2147483647, the largest total below 2^31, and has no final newline.
    const FormCase cases[] = {
            {"mode2, with the lines it prints beside a capture",
             "Using driver default on device /dev/lirc0\nTrying device: /dev/lirc0\n"
             "Using device: /dev/lirc0\nspace 16777215\npulse 9028\nspace 4514\npulse 305\n"
             "pulse 244\nspace 40016\npulse 549\nspace 99979\n",
             0,
             {9028, 4514, 549, 40016, 549},
             nullptr,
             {"cap.txt line 4: a space before the first pulse, ignored",
              "cap.txt line 8: two pulses in a row, added",
              "cap.txt line 11: a space after the last pulse, ignored"}},
            {"mode2 -m, run as root: the first value is due a space, each later line starts "
             "with a pulse, a value out of turn says what it is",
             "Warning: Running as root.\n    99979\n\n     9028     4514      549     1708\n"
             "      305      244-pulse    40016-space\n\n     9028     2257      549    99979\n",
             0,
             {9028, 4514, 549, 1708, 549, 40016, 9028, 2257, 549},
             nullptr,
             {"cap.txt line 2 column 5: a space before the first pulse, ignored",
              "cap.txt line 5 column 16: two pulses in a row, added",
              "cap.txt line 7 column 32: a space after the last pulse, ignored"}},
            {"a timeout is a space, replaced by the space that ends it",
             "pulse 5\ntimeout 6\npulse 7\ntimeout 125000\nspace 300000\npulse 8\n"
             "timeout 125000\n",
             0,
             {5, 6, 7, 300000, 8},
             nullptr,
             {"cap.txt line 7: a timeout after the last pulse, ignored"}},
            {"ir-ctl -r, its carrier and timeout in a comment",
             "+9028 -4514 +549 -1708 +549 -125000\n # carrier 38000Hz, timeout 125000\n",
             0,
             {9028, 4514, 549, 1708, 549},
             nullptr,
             {"cap.txt line 1 column 29: a space after the last pulse, ignored"}},
            {"ir-ctl -r --mode2",
             "carrier 38000\npulse 9028\nspace 4514\npulse 549\ntimeout 125000\n",
             38000,
             {9028, 4514, 549},
             nullptr,
             {"cap.txt line 5: a timeout after the last pulse, ignored"}},
            {"timings without signs, commas, comments after a blank",
             "# rc-5 0x1e01\n889 889 1778,1778 +889 -889 // the rest\n+889,\n",
             0,
             {889, 889, 1778, 1778, 889, 889, 889},
             nullptr,
             {}},
            {"one scancode line is the code",
             "# hauppauge 1\nscancode rc5:0x1e01 # KEY_1\n",
             0,
             {},
             "rc5:0x1e01",
             {}},
            {"a scancode in octal, as ir-ctl reads a leading 0",
             "scancode rc5:017001\n",
             0,
             {},
             "rc5:0x1e01",
             {}},
            {"the file's first carrier holds",
             "carrier 36000\nscancode nec:0x0408\n",
             36000,
             {},
             "nec:0x0408",
             {"cap.txt line 2: scancode nec:0x0408: nec's carrier (38000 Hz) ignored: line 1 gave "
              "36000 Hz, and a text has one carrier"}},
            {"scancodes among pulses: the gap after a pulse, the frame as --scancode sends it",
             "pulse 100\nscancode rc5:0x1e01\npulse 200\n",
             36000,
             joinedPatterns({{100, kScancodeGapUs}, rc5, {200}}),
             nullptr,
             {}},
            {"unknown keywords and a second carrier are warned of",
             "carrier 38000\npulse 5\nfoo 8\ncarrier 36000\nspace 6\nspace 1\npulse 7\n",
             38000,
             {5, 7, 7},
             nullptr,
             {"cap.txt line 3: unknown keyword 'foo', line ignored",
              "cap.txt line 4: a second carrier (36000 Hz) ignored: line 1 gave 38000 Hz, and a "
              "text has one carrier",
              "cap.txt line 6: two spaces in a row, added"}},
            {"comments, blank lines, carriage returns and a carrier after the pulses",
             "# recorded with mode2\r\n\r\n  pulse 10\r\nspace\t20\r\ncarrier 38000\r\npulse 5\r\n",
             38000,
             {10, 20, 5},
             nullptr,
             {}},
            {"the extremes", "pulse 0\nspace 0\npulse 2147483647", 0, {0, 0, 2147483647}, nullptr, {}},
    };
    for (const FormCase& c : cases) {
        // The checks below are shared by the whole table, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.what);
        Mode2Signal signal;
        InputError err;
        // A refused text ends the test here, since the checks that follow would compare a signal
        // the parser did not complete.
        ASSERT_TRUE(parseMode2(c.text, "cap.txt", &signal, &err)) << err.message();
        // A missing carrier is mapped to 0 to match the table, so carrierHz is read only when
        // hasCarrier says it was given.
        EXPECT_EQ(signal.hasCarrier ? signal.carrierHz : 0, c.carrierHz);
        EXPECT_EQ(signal.pattern, c.pattern);
        // The code is compared as printed text, which makes the octal row expect the hex form. No
        // code and a nullptr in the table both become the empty string.
        EXPECT_EQ(signal.code ? irproto::formatCode(signal.code->protocol, signal.code->scancode)
                              : std::string(),
                  c.code == nullptr ? "" : c.code);
        EXPECT_EQ(signal.warnings, c.warnings);
    }
}

// Pins where an error points as well as its words. Columns count characters from 1: in "+889 +889"
// the second value starts at column 6. When no pulse was found at all, the message names the file
// without a line. The durations' sum is limited too: 2147483647 is accepted, but 1 more makes 2^31
// and is refused at the line that adds it.
TEST(CaptureTest, MalformedTextNamesFileLineAndToken) {
    const struct {
        const char* text;
        // The start of the expected message, not necessarily the whole; the necx row stops after
        // the quoted line and leaves the reason open.
        const char* message;
    } cases[] = {
            {"pulse 500\nspace abc\n",
             "cap.txt line 2 'abc': expected a whole number from 0 to 2147483647"},
            {"pulse 500 600",
             "cap.txt line 1 'pulse 500 600': expected 'pulse' and one number, nothing more"},
            {"\n\npulse", "cap.txt line 3 'pulse': expected 'pulse' and one number, nothing more"},
            {"pulse -5", "cap.txt line 1 '-5': expected a whole number from 0 to 2147483647"},
            {"pulse +5", "cap.txt line 1 '+5': expected a whole number from 0 to 2147483647"},
            {"pulse 5#x", "cap.txt line 1 '5#x': expected a whole number from 0 to 2147483647"},
            {"pulse 2147483648",
             "cap.txt line 1 '2147483648': expected a whole number from 0 to 2147483647"},
            {"pulse 2147483647\npulse 1",
             "cap.txt line 2 '1': expected durations whose sum with the ones before stays below "
             "2^31 us"},
            {"space 100\ntimeout 5\n", "cap.txt: expected at least one pulse"},
            {"", "cap.txt: expected at least one pulse"},
            {"Using device: /dev/lirc0\n# nothing\n", "cap.txt: expected at least one pulse"},
            {"pulse 1\x01",
             "cap.txt line 1 '1\\x01': expected a whole number from 0 to 2147483647"},
            {"scancode foo:1", "cap.txt line 1 'scancode foo:1': unknown protocol 'foo'"},
            {"scancode rc5",
             "cap.txt line 1 'scancode rc5': expected PROTOCOL:SCANCODE, got 'rc5'"},
            {"scancode rc5:019",
             "cap.txt line 1 'scancode rc5:019': malformed scancode '019': expected a hex number "
             "with 0x, an octal one with 0 or a decimal number"},
            {"pulse 1\nscancode necx:0x04fb08", "cap.txt line 2 'scancode necx:0x04fb08': "},
            {"+889 +889 -1778",
             "cap.txt line 1 column 6 '+889': expected a space (N or -N): pulses and spaces "
             "alternate; a pulse was found"},
            {"-889 +889",
             "cap.txt line 1 column 1 '-889': expected a pulse (N or +N): pulses and spaces "
             "alternate, starting with a pulse; a space was found"},
            {"+889 -889\ncarrier 38000\n+5",
             "cap.txt line 2 column 1 'carrier': expected a duration in us: N, +N (a pulse) or -N "
             "(a space); a text of timings has no keywords"},
            {"+5 -6 +7#x",
             "cap.txt line 1 column 7 '+7#x': expected a duration in us: N, +N (a pulse) or -N "
             "(a space); a text of timings has no keywords"},
            {"  +5 -2147483648",
             "cap.txt line 1 column 6 '-2147483648': expected a duration in us from 0 to "
             "2147483647"},
            {"     9028     4514\n      549-foo\n",
             "cap.txt line 2 column 7 '549-foo': expected a value of mode2 -m columns: N, N-pulse "
             "or N-space"},
            {"Using driver default on device /dev/lirc0\n_____----___--__\n",
             "cap.txt line 2 '_____----___--__': expected pulse and space durations: mode2's -s "
             "scope text carries no time unit (capture with mode2 alone, or with mode2 -m)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Mode2Signal signal;
        InputError err;
        EXPECT_FALSE(parseMode2(c.text, "cap.txt", &signal, &err));
        // rfind with position 0 can match only at the start, so this is a "starts with" test, and
        // 0u means it holds.
        EXPECT_EQ(err.message().rfind(c.message, 0), 0u) << err.message();
    }
}

// Walks up to the limit on elements and then over it. Durations of 1 us keep the sum far below
// 2^31, so that the element count is the limit that is met.
TEST(CaptureTest, ElementLimit) {
    std::string text = "pulse 1\n";
    // One pulse plus kMaxElements / 2 - 1 pairs: with the 100000 of the message below, 1 + 2 *
    // 49999 = 99999 elements. A pattern ends with a pulse and so has an odd length, which makes
    // this the longest one that fits.
    for (size_t i = 1; i < kMaxElements / 2; ++i) text += "space 1\npulse 1\n";
    Mode2Signal signal;
    InputError err;
    ASSERT_TRUE(parseMode2(text, "cap.txt", &signal, &err)) << err.message();
    EXPECT_EQ(signal.pattern.size(), kMaxElements - 1);
    // The added space is element 100000 and still allowed; the pulse after it is element 100001.
    // With one element a line, that is also the line number in the error.
    text += "space 1\npulse 1\n";
    EXPECT_FALSE(parseMode2(text, "cap.txt", &signal, &err));
    EXPECT_EQ(err.message(), "cap.txt line 100001: expected at most 100000 pulses and spaces");
}

// ir-ctl reads a file to its end before it opens the device: with one that does not exist, it
// exits 66 ("cannot open") when the file parsed and 65 ("FILE:LINE: error: ...") when not.
zk::test::ProgramRun irCtlSend(const std::string& file) {
    // ASSERT macros return without a value and cannot be used in a function that returns one, so a
    // missing ir-ctl is recorded as a failure and the run still goes on. A program that cannot be
    // started yields 127, which is neither of the two codes the callers expect.
    EXPECT_NE(std::string(IR_CTL_PATH), "") << "ir-ctl not found: scripts/setup.sh installs "
                                               "v4l-utils";
    // Under a UTF-8 locale ir-ctl 1.22.1 refuses its own man page's example.
    return zk::test::runProgram("/usr/bin/env",
                                {"LC_ALL=C", IR_CTL_PATH, "-s", file, "-d", "/nonexistent/lirc"},
                                "", zk::test::Launch::Direct);
}

// As ir-ctl -r prints a signal: "+N -N ... +N -TIMEOUT", or with --mode2 one line each.
std::string irCtlReceived(const Pattern& pattern, bool mode2) {
    // The pattern must end with a pulse, because the timeout is appended as the space after it.
    // {9028, 4514, 549} becomes "+9028 -4514 +549 -125000", or with mode2 the lines pulse 9028,
    // space 4514, pulse 549, timeout 125000.
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const std::string us = std::to_string(pattern[i]);
        // The sign or keyword comes from the index alone: even is a pulse, odd a space.
        text += mode2 ? (i % 2 == 0 ? "pulse " : "space ") + us + "\n"
                      : (i % 2 == 0 ? "+" : "-") + us + " ";
    }
    // parseMode2 drops a space or timeout after the last pulse with a warning, so this ending does
    // not change the pattern that is read back.
    return text + (mode2 ? "timeout 125000\n" : "-125000\n");
}

// Takes each text through three readers: ir-ctl, to show that it is a valid file; parseMode2, for
// the signal itself; and the zkir command, whose receiver must find the expected key. The signal
// is then printed back in ir-ctl's two receive forms and goes through the same three again.
TEST(CaptureTest, WhatIrCtlReadsZkirSends) {
    // The man page's RC-5 0x1e01 (hauppauge '1'), as timings and as mode2 lines.
    const std::string timings =
            "+889 -889 +1778 -1778 +889 -889 +889 -889 +889 -889 +1778 -889 +889 -889 +889 -889 "
            "+889 -889 +889 -889 +889 -1778 +889\n";
    // Durations that stray from the ideal ones in timings, such as 940 or 840 for 889 and 1750 for
    // 1778. They must still decode to the same code, so this row also relies on the receiver's
    // tolerance.
    const std::string mode2 =
            "carrier 36000\npulse 940\nspace 860\npulse 1790\nspace 1750\npulse 880\nspace 880\n"
            "pulse 900\nspace 890\npulse 870\nspace 900\npulse 1750\nspace 900\npulse 890\n"
            "space 910\npulse 840\nspace 920\npulse 870\nspace 920\npulse 840\nspace 920\n"
            "pulse 870\nspace 1810\npulse 840\n";
    // In the row with what ir-ctl warns of, the pulses 1000 and 778 add up to the 1778 that RC-5
    // needs there. If they were not added, the key would not be found.
    const struct {
        const char* what;
        std::string text;
        const char* key;  // in the receiver's view
    } cases[] = {
            {"timings", timings, "rc5:0x1e01, toggle 0, no repeats"},
            {"mode2 lines", mode2, "rc5:0x1e01, toggle 0, no repeats"},
            {"a scancode", "scancode rc5:0x1e01\n", "rc5:0x1e01, toggle 0, no repeats"},
            {"timings as people write them",
             "# hauppauge 1\n889,889,1778,1778, 889 889 889 889 // system\n"
             "889 889 1778 889 889 889 889 889 889 889 889 889 889 1778 889\n",
             "rc5:0x1e01, toggle 0, no repeats"},
            {"mode2 lines with what ir-ctl warns of",
             "space 50000\npulse 889\nspace 889\npulse 1000\npulse 778 # two pulses\nspace 1778\n"
             "overflow 1\npulse 889\nspace 889\npulse 889\nspace 889\npulse 889\nspace 889\n"
             "pulse 1778\nspace 889\npulse 889\nspace 889\npulse 889\nspace 889\npulse 889\n"
             "space 889\npulse 889\nspace 889\npulse 889\nspace 1778\npulse 889\ntimeout 125000\n",
             "rc5:0x1e01, toggle 0, no repeats"},
            {"a mode2 capture, the lines mode2 prints beside it included", readFile(kMode2Sample),
             "nec:0x0408, 1 repeat"},
    };
    // Shared by the rows, which overwrite the same two file names. ScratchDir then lists those
    // names repeatedly; its destructor removes a file once and ignores the failed attempts for the
    // repeats.
    ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sent = scratch.file("sent.ir", c.text);
        const zk::test::ProgramRun irCtl = irCtlSend(sent);
        // 66 is the success sought here: the text was parsed and only the opening of the device
        // failed.
        ASSERT_EQ(irCtl.exitCode, 66) << irCtl.err;
        // Makes sure that the file which could not be opened is the device and not the input.
        EXPECT_NE(irCtl.err.find("/nonexistent/lirc: cannot open"), std::string::npos) << irCtl.err;

        Mode2Signal signal;
        InputError err;
        // The signal is needed further down to build the received forms, so a refusal stops the
        // test.
        ASSERT_TRUE(parseMode2(c.text, "sent.ir", &signal, &err)) << err.message();
        // The same file goes through both options, whichever form it is in: timings must be
        // accepted under --mode2 and mode2 lines under --raw.
        for (const char* option : {"--mode2", "--raw"}) {
            const Outcome run = zkir({"send", option, sent});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(receiverPart(run.out).find(c.key), std::string::npos) << run.out;
        }

        // The same signal as ir-ctl -r prints it, in both of its forms, reads back the same.
        const Pattern received = signal.code ? irproto::testing::encoded(signal.code->protocol,
                                                                         signal.code->scancode)
                                             : signal.pattern;
        // A text that is one scancode has an empty signal.pattern, so its frame was encoded from
        // the code above; the pattern here is therefore not empty, as pop_back requires.
        Pattern ended = received;
        // An even length means that the last element is a space. It goes, because irCtlReceived
        // adds the timeout in that place, and two spaces in a row would be added together and
        // change the pattern.
        if (ended.size() % 2 == 0) ended.pop_back();
        for (bool asMode2 : {false, true}) {
            SCOPED_TRACE(asMode2 ? "ir-ctl -r --mode2" : "ir-ctl -r");
            const std::string text = irCtlReceived(ended, asMode2);
            Mode2Signal back;
            ASSERT_TRUE(parseMode2(text, "received.ir", &back, &err)) << err.message();
            // Equal to what was printed: the closing 125000 is dropped in both forms and the
            // durations survive unchanged.
            EXPECT_EQ(back.pattern, ended);
            const std::string file = scratch.file("received.ir", text);
            const zk::test::ProgramRun again = irCtlSend(file);
            // Not an ASSERT, so zkir is still tried on this text when ir-ctl refuses it.
            EXPECT_EQ(again.exitCode, 66) << again.err;
            const Outcome run = zkir({"send", "--mode2", file});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(receiverPart(run.out).find(c.key), std::string::npos) << run.out;
        }
    }
}

TEST(CaptureTest, WhatIrCtlRefusesZkirRefuses) {
    const struct {
        const char* text;
        const char* line;  // as both name it
    } cases[] = {
            {"+889 +889 -1778\n", "1"}, {"-889 +889 -1778 +20\n", "1"},
            {"+889 abc\n", "1"},        {"+889 -889\ncarrier 38000\n+5\n", "2"},
            {"+5 -6 +7#x\n", "1"},      {"pulse 5\nscancode foo:1\n", "2"},
            {"scancode rc5\n", "1"},
    };
    ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string sent = scratch.file("bad.ir", c.text);
        const zk::test::ProgramRun irCtl = irCtlSend(sent);
        // 65 shows that ir-ctl refused the text itself; 66 would mean that it had parsed it and
        // got as far as the device.
        EXPECT_EQ(irCtl.exitCode, 65) << irCtl.err;
        // "FILE:LINE: error: ..." for timings, "error: FILE:LINE: ..." for a scancode.
        const std::string place = sent + ":" + c.line + ":";
        EXPECT_TRUE(irCtl.err.find(place + " error") != std::string::npos ||
                    irCtl.err.find("error: " + place) != std::string::npos)
                << irCtl.err;
        for (const char* option : {"--mode2", "--raw"}) {
            const Outcome run = zkir({"send", option, sent});
            // zkir reports a malformed input with exit code 2, under either option.
            EXPECT_EQ(run.exitCode, 2) << run.out;
            // Only the start is compared, up to the line number; the column or token that may
            // follow is pinned by MalformedTextNamesFileLineAndToken.
            EXPECT_EQ(run.err.rfind("zkir send: " + sent + " line " + c.line, 0), 0u) << run.err;
        }
    }
}

// The two samples hold one capture in two layouts, so the key and the rendered part must be the
// same for both. The warnings are checked for the first sample only, as they carry its path and
// line numbers.
TEST(CaptureTest, Mode2SamplesSendAndWarn) {
    std::string reference;
    std::string text;  // kMode2Sample's report, the first
    for (const char* sample : {kMode2Sample, kColumnsSample}) {
        SCOPED_TRACE(sample);
        const Outcome run = zkir({"send", "--mode2", sample});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Keeps the report of the first sample in the list, so kMode2Sample has to stay first: the
        // warnings searched for below carry its name.
        if (text.empty()) text = run.out;
        // #0-#70 are 71 durations: 2 for the header, 64 for the 32 bits and a closing pulse make
        // 67, then the gap, then 3 for the repeat code. The newlines around the text make it match
        // a whole line.
        EXPECT_NE(receiverPart(run.out).find("\n  key             nec:0x0408, 1 repeat, #0-#70\n"),
                  std::string::npos)
                << run.out;
        const std::string render = renderPart(run.out);
        // The first sample sets the reference, so the comparison gains its meaning with the
        // second.
        if (reference.empty()) reference = render;
        EXPECT_EQ(render, reference);
    }
    // The warnings, in the report and in its JSON.
    const std::string name = kMode2Sample;
    const std::vector<std::string> warnings = {
            name + " line 4: a space before the first pulse, ignored",
            name + " line 72: two pulses in a row, added",
            name + " line 77: a space after the last pulse, ignored"};
    // A separate run, because --json changes the form of the output.
    const Outcome json = zkir({"send", "--mode2", kMode2Sample, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::string listed;
    for (const std::string& w : warnings) {
        EXPECT_NE(text.find("\nwarning: " + w + "\n"), std::string::npos) << text;
        // Builds the inside of the JSON array, with ", " before each item but the first. Nothing
        // is escaped here, so the sample path must hold no quote or backslash.
        listed += (listed.empty() ? "" : ", ") + ("\"" + w + "\"");
    }
    // With the brackets on both ends, this pins the order of the warnings and that there are no
    // others. Only the first 1500 characters are shown on failure, to keep the log readable.
    EXPECT_NE(json.out.find("\n  \"warnings\": [" + listed + "],\n"), std::string::npos)
            << json.out.substr(0, 1500);
}

}  // namespace
}  // namespace zk::zkir
