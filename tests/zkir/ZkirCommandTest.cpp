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

// The zkir command run as a process, as its users run it (through the build's launcher, for
// builds whose programs run under an emulator).

#include <ConsumerIr.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Formats.h"
#include "HalFacts.h"
#include "Mode2Format.h"
#include "PatternFormat.h"
#include "ProntoFormat.h"
#include "ReportFormat.h"
#include "ScratchDir.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;

// The code itself, for --pronto CODE.
const std::string kNecPower = readFile(kNecPowerFile);

// Every case gets a folder of its own for the files it writes and reads.
class ZkirCommandTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) { return scratch_.path(name); }
    std::string file(const std::string& name, const std::string& content) {
        return scratch_.file(name, content);
    }

  private:
    ScratchDir scratch_;
};

TEST_F(ZkirCommandTest, FreqsListsTheCarriersOnePerLine) {
    const Outcome run = zkir({"freqs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string listed;
    for (int32_t hz : hal::kCarriersHz) listed += std::to_string(hz) + "\n";
    EXPECT_EQ(run.out, listed);
    EXPECT_EQ(run.err, "");
}

TEST_F(ZkirCommandTest, HelpInTheUsualStyle) {
    const struct {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
            {{"--help"}, "Usage: zkir COMMAND [OPTION]...\n"},
            {{"-h"}, "Usage: zkir COMMAND [OPTION]...\n"},
            {{"send", "--help"}, "Usage: zkir send --carrier HZ --pattern LIST [OPTION]...\n"},
            {{"send", "--pronto", "x", "-h"}, "Usage: zkir send --carrier HZ --pattern LIST"},
            {{"freqs", "--help"}, "Usage: zkir freqs\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(ZkirCommandTest, NecPowerKeyAsProntoHex) {
    const Outcome run = zkir({"send", "--pronto", kNecPowerFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string expected[] = {
            std::string("transmit: 38029 Hz, 68 elements, 112359 us (Pronto code from ") +
                    kNecPowerFile +
                    ", frequency word 006D: once sequence 34 pairs, repeat sequence 2 pairs x 0)\n"
                    "status: OK\n"
                    "HAL log:\n",
            formatLog({hal::sizing(112359, 38029)[0]}, "  "),
            formatLog({hal::writeValue(28090)}, "  "),
            "  bytes written   28090 (224720 bits of 0.5 us = 112360.0 us)\n"
            "  carrier         38461.5 Hz (period 52 bits = 26.0 us); 38029 Hz requested\n"
            "  duty cycle      50.0 % (26 of 52 bits lit)\n"
            "  segments        68 requested: 34 marks rendered, 0 vanished, 0 merged\n",
            "     #0  mark            9019       8996.0      -23.0       8983.0  346 periods\n"
            "     #1  space           4523       4546.0      +23.0       4559.0\n"
            "     #2  mark             552        546.0       -6.0        533.0  21 periods\n",
            "    #67  space          43993      44000.0       +7.0      44013.0  to the end of the "
            "bitstream\n"
            "  largest difference: -23.0 us at #0 (mark)\n",
    };
    for (const std::string& part : expected) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin\n" << run.out;
    }

    // The code itself as the argument, the repeat frame sent twice.
    const Outcome repeated = zkir({"send", "--pronto", kNecPower, "--repeat", "2", "--json"});
    EXPECT_EQ(repeated.exitCode, 0) << repeated.err;
    EXPECT_NE(repeated.out.find("\"code\": \"nec:0x0408\", \"toggle\": null, \"repeats\": 2,"),
              std::string::npos)
            << repeated.out;
    EXPECT_NE(repeated.out.find("\"source\": \"Pronto code, frequency word 006D: once sequence "
                                "34 pairs, repeat sequence 2 pairs x 2\",\n  \"carrierHz\": "
                                "38029,\n  \"elements\": 76,"),
              std::string::npos)
            << repeated.out;
}

TEST_F(ZkirCommandTest, ReadmeShowsTheFirstCommandsRealOutput) {
    const std::string source = ZKIR_SAMPLES_DIR "/../../..";
    const std::string readme = readFile(source + "/README.md");
    const std::string command = "tools/zkir/samples/nec-power.pronto";
    const std::string prompt = "    $ build/default/tools/zkir/zkir send --pronto " + command + "\n";
    const size_t at = readme.find(prompt);
    ASSERT_NE(at, std::string::npos) << "the README shows the first command's output";
    std::string shown;
    for (size_t line = at + prompt.size(); line < readme.size();) {
        const size_t end = readme.find('\n', line);
        const std::string text = readme.substr(line, end - line);
        if (text.empty()) break;
        shown += text.substr(text.rfind("    ", 0) == 0 ? 4 : 0) + "\n";
        line = end + 1;
    }
    // The same command, run from the top of the tree as the README runs it.
    std::vector<std::string> words = {"-c", "cd \"$0\" && exec \"$@\"", source};
    for (const std::string& w : zk::test::launcherWords()) words.push_back(w);
    words.insert(words.end(), {ZKIR_PATH, "send", "--pronto", command});
    const Outcome run = zk::test::runProgram("/bin/sh", words, "", zk::test::Launch::Direct);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(shown, run.out);
    EXPECT_NE(shown.find("\nreceiver (decoded"), std::string::npos) << "it ends with the receiver";
}

// The backquoted words of the paragraph that starts with `lead`, those for which keep() holds.
std::vector<std::string> quotedIn(const std::string& text, const std::string& lead,
                                  bool (*keep)(const std::string&)) {
    std::vector<std::string> words;
    const size_t at = text.find("\n" + lead);
    if (at == std::string::npos) return words;
    const size_t end = text.find("\n\n", at + 1);
    const std::string paragraph = text.substr(at, end - at);
    for (size_t open = paragraph.find('`'); open != std::string::npos;) {
        const size_t close = paragraph.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string word = paragraph.substr(open + 1, close - open - 1);
        if (keep(word)) words.push_back(word);
        open = paragraph.find('`', close + 1);
    }
    return words;
}

bool isOption(const std::string& w) {
    return w.rfind("--", 0) == 0;
}

bool isName(const std::string& w) {
    if (w.empty() || w[0] < 'a' || w[0] > 'z') return false;
    for (char c : w) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

TEST_F(ZkirCommandTest, ReadmesListEveryProtocolAndFormatOfTheTables) {
    const std::string source = ZKIR_SAMPLES_DIR "/../../..";
    std::vector<std::string> protocols;
    for (const irproto::ProtocolInfo* p = irproto::protocolsBegin(); p != irproto::protocolsEnd();
         ++p) {
        protocols.push_back(p->name);
    }
    std::vector<std::string> formats;
    for (const ReaderRow* row : readers()) formats.push_back(std::string("--") + row->option);
    for (const WriterRow* row : writers()) formats.push_back(std::string("--") + row->option);

    const std::string readme = readFile(source + "/README.md");
    EXPECT_EQ(quotedIn(readme, "Formats: ", isOption), formats);
    EXPECT_EQ(quotedIn(readme, "Protocols, ", isName), protocols);
    EXPECT_EQ(quotedIn(readFile(source + "/tools/irproto/README.md"), "Protocols: ", isName),
              protocols);
}

TEST_F(ZkirCommandTest, EveryInputFormatRendersTheSameSignal) {
    const std::string pronto = "0000 006D 0002 0000 0157 00AC 0015 0689";
    // A capture gives no dark after its last pulse: the same frame, ended there.
    const std::string mode2 =
            "space 16777215\ncarrier 38029\npulse 9019\nspace 4523\npulse 552\nspace 43993\n"
            "timeout 130000\n";
    const std::string mode2File = file("frame.mode2", mode2);
    const std::string irCtlFile = file("frame.ir", "+9019 -4523 +552 -43993\n");
    const std::string prontoFile = file("frame.pronto", pronto + "\n");
    const struct {
        std::string transmit;
        std::vector<std::vector<std::string>> forms;
    } groups[] = {
            {"transmit: 38029 Hz, 4 elements, 58087 us (",
             {
                     {"send", "--carrier", "38029", "--pattern", "9019,4523,552,43993"},
                     {"send", "-c", "38029", "-p", "9019, 4523, 552, 43993"},
                     {"send", "--pronto", pronto},
                     {"send", "--pronto", prontoFile},
                     {"send", "-c", "38029", "--raw", "+9019 -4523 +552 -43993"},
                     {"send", "--carrier", " 38029 ", "--raw", "+9019,-4523, +552 ,-43993"},
             }},
            {"transmit: 38029 Hz, 3 elements, 14094 us (",
             {
                     {"send", "--carrier", "38029", "--pattern", "9019,4523,552"},
                     {"send", "--mode2", mode2File},
                     {"send", "--mode2", "-"},
                     {"send", "--mode2", "-", "--carrier", "38029"},
                     {"send", "--raw", mode2File},
                     {"send", "--raw", irCtlFile, "--carrier", "38029"},
             }},
    };
    for (const auto& group : groups) {
        std::string reference;
        for (const std::vector<std::string>& args : group.forms) {
            SCOPED_TRACE(joined(args));
            bool fromStdin = false;
            for (const std::string& a : args) fromStdin = fromStdin || a == "-";
            const Outcome run = zkir(args, fromStdin ? mode2 : "");
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out.rfind(group.transmit, 0), 0u) << run.out;
            const std::string render = renderPart(run.out);
            EXPECT_NE(render, "");
            if (reference.empty()) reference = render;
            EXPECT_EQ(render, reference);
        }
    }
    const Outcome defaulted = zkir({"send", "--mode2", "-"}, "pulse 560\nspace 560\npulse 560\n");
    EXPECT_EQ(defaulted.exitCode, 0) << defaulted.err;
    EXPECT_NE(defaulted.out.find("transmit: 38000 Hz, 3 elements, 1680 us (mode2 from standard "
                                 "input, no carrier line: 38000 Hz)"),
              std::string::npos)
            << defaulted.out;
}

TEST_F(ZkirCommandTest, RefusedTransmissionExitsOneWithStatusAndLog) {
    const struct {
        std::vector<std::string> args;
        hostlog::LogLine logLine;
    } cases[] = {
            {{"-c", "0", "-p", "560,560"}, hal::frequencyError()},
            {{"-c", "-38000", "-p", "560"}, hal::frequencyError()},
            {{"-c", "1000001", "-p", "560"}, hal::frequencyError()},
            // Frequency word 0001: 4,145,146 Hz.
            {{"--pronto", "0000 0001 0001 0000 0010 0010"}, hal::frequencyError()},
            {{"-c", "38000", "-p", "2147483647,1"}, hal::patternLengthError()},
            {{"-c", "38000", "-p", "2000000000,2000000000,2000000000"}, hal::patternLengthError()},
            {{"-c", "38000", "-p", "-8"}, hal::patternLengthError()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.out.find("status: Status(-7, EX_UNSUPPORTED_OPERATION): ''\nHAL log:\n"),
                  std::string::npos)
                << run.out;
        EXPECT_NE(run.out.find(formatLog({c.logLine}, "  ")), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("render"), std::string::npos);

        args.push_back("--json");
        const Outcome json = zkir(args);
        EXPECT_EQ(json.exitCode, 1);
        EXPECT_NE(json.out.find("\"status\": {\"ok\": false, \"exceptionCode\": -7,"),
                  std::string::npos)
                << json.out;
        EXPECT_NE(json.out.find("\"render\": null"), std::string::npos);
    }
}

TEST_F(ZkirCommandTest, BadInputExitsTwoNamingWhatAndWhere) {
    const std::string missing = path("missing.mode2");
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
            {{}, "", "zkir: expected a command: freqs or send\n"},
            {{"blink"}, "", "zkir: unknown command 'blink': expected freqs or send\n"},
            {{"--bogus"}, "", "zkir: unrecognized option '--bogus'\n"},
            {{"freqs", "x"}, "", "zkir freqs: unexpected argument 'x'\n"},
            {{"send"},
             "",
             "zkir send: expected a pattern: --pattern or --raw (with --carrier), --pronto, "
             "--mode2, --flipper or --scancode\n"},
            {{"send", "--bogus"}, "", "zkir send: unrecognized option '--bogus'\n"},
            {{"send", "-p"}, "", "zkir send: option requires an argument -- 'p'\n"},
            {{"send", "-p", "1"}, "", "zkir send: --pattern needs --carrier HZ\n"},
            {{"send", "-c", "38000", "-p", "1", "-p", "2"},
             "",
             "zkir send: --pattern given twice\n"},
            {{"send", "-c", "38000", "-p", "1", "extra"},
             "",
             "zkir send: unexpected argument 'extra'\n"},
            {{"send", "-c", "38k", "-p", "1"},
             "",
             "zkir send: --carrier '38k': expected a carrier in Hz, a whole number\n"},
            {{"send", "-c", "38000", "-p", "560,45x0"},
             "",
             "zkir send: --pattern element 2 (column 5) '45x0': expected a duration in us, an "
             "integer from -2147483648 to 2147483647\n"},
            {{"send", "-c", "38000", "-p", "4000001"},
             "",
             "zkir send: the pattern lasts 4000001 us: expected at most 4000000 us, as much as "
             "the emulated node keeps of a write\n"},
            {{"send", "-c", "38000", "-p", "1", "--pronto", kNecPower},
             "",
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper "
             "and --scancode\n"},
            {{"send", "--raw", "+1", "--mode2", "-"},
             "",
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper "
             "and --scancode\n"},
            {{"send", "--scancode", "nec:1", "--mode2", "-"},
             "",
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper "
             "and --scancode\n"},
            {{"send", "--raw", "+1"}, "", "zkir send: --raw needs --carrier HZ\n"},
            {{"send", "--pronto", kNecPower, "-c", "38000"},
             "",
             "zkir send: --carrier cannot go with --pronto: the code gives its own carrier\n"},
            {{"send", "-c", "38000", "-p", "1", "-r", "2"},
             "",
             "zkir send: --repeat goes with --pronto, --flipper or --scancode\n"},
            {{"send", "--scancode", "nec:1", "--index", "0"},
             "",
             "zkir send: --index '0': expected a signal's position, counted from 1\n"},
            {{"send", "--scancode", "nec:1", "--index", "2"},
             "",
             "zkir send: --index 2: --scancode holds 1 signal:\n  1  ''  nec:0x0001\n"},
            {{"send", "-c", "38000", "-p", "1", "--toggle", "1"},
             "",
             "zkir send: --toggle goes with --scancode or a protocol-coded --pronto\n"},
            {{"send", "--scancode", "rc5:1", "--toggle", "2"},
             "",
             "zkir send: --toggle '2': expected 0 or 1\n"},
            {{"send", "--scancode", "rc5:1", "--toggle", "1", "--toggle", "1"},
             "",
             "zkir send: --toggle given twice\n"},
            // Keys as keymaps give them; the library's refusals, with the token named.
            {{"send", "--scancode", "nec:0x10000"},
             "",
             "zkir send: --scancode 'nec:0x10000': scancode '0x10000' has bits outside nec's "
             "mask 0xffff"},
            {{"send", "--scancode", "rc5:0x0080"},
             "",
             "zkir send: --scancode 'rc5:0x0080': scancode '0x0080' has bits outside rc5's mask "
             "0x1f7f"},
            {{"send", "--scancode", "sony12:0x0080"},
             "",
             "zkir send: --scancode 'sony12:0x0080': scancode '0x0080' has bits outside "
             "sony12's mask 0x1f007f"},
            {{"send", "--scancode", "foo:1"},
             "",
             "zkir send: --scancode 'foo:1': unknown protocol 'foo'\n"},
            {{"send", "--scancode", "nec"},
             "",
             "zkir send: --scancode 'nec': expected PROTOCOL:SCANCODE, got 'nec'\n"},
            {{"send", "--scancode", "nec:0x0408", "--toggle", "1"},
             "",
             "zkir send: cannot send --scancode 'nec:0x0408' with --toggle 1: nec has no toggle\n"},
            {{"send", "--scancode", "rc6_mce:0x800f8416", "--toggle", "1"},
             "",
             "zkir send: cannot send --scancode 'rc6_mce:0x800f8416' with --toggle 1: "
             "rc6_mce:0x800f8416 sets the toggle bit 0x8000 itself"},
            {{"send", "--scancode", "nec:0x0408", "--repeat", "1001"},
             "",
             "zkir send: cannot send --scancode 'nec:0x0408' with --repeat 1001: 1001 repeats: at "
             "most 1000\n"},
            {{"send", "--scancode", "necx:0x04fb08"},
             "",
             "zkir send: cannot send --scancode 'necx:0x04fb08': necx:0x04fb08 is not a necx "
             "frame: rc-core reads it as nec:0x0408\n"},
            {{"send", "--pronto", "900A 006D 0000 0001 05FA 0CF3", "--toggle", "1"},
             "",
             "zkir send: --toggle goes with a Pronto code whose protocol has a toggle (5000, 5001, "
             "6000), not with 900A\n"},
            {{"send", "--pronto", "0000 006D 0001 0000 0010 0010", "--toggle", "0"},
             "",
             "zkir send: --toggle goes with --scancode or a protocol-coded Pronto code (5000, "
             "5001, 6000), not with a learned one (0000)\n"},
            {{"send", "--pronto", "5000 0073 0000 0001 0020 000C"},
             "",
             "zkir send: Pronto word 5 (0020): system must be 0..31\n"},
            {{"send", "--pronto", "900A 006D 0000 0001 05FA 0CF4"},
             "",
             "zkir send: Pronto word 6 (0CF4): the low byte must be the complement of the command "
             "(high byte)\n"},
            {{"send", "--pronto", kNecPower, "-r", "-1"},
             "",
             "zkir send: --repeat '-1': expected a count from 0 to 100000\n"},
            {{"send", "--pronto", kNecPower, "-r", "30000"},
             "",
             "zkir send: --repeat '30000': expected a count that keeps the pattern within 100000 "
             "elements (it makes 120068)\n"},
            {{"send", "--pronto", "0100 006D 0001 0000 0010 0010"},
             "",
             "zkir send: Pronto word 1 (column 1) '0100': expected type 0000 (learned code), "
             "5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0) or 900A (NEC)\n"},
            {{"send", "--pronto", "0000 006D 0002 0000 0010 0010"},
             "",
             "zkir send: Pronto words 3-4 '0002 0000': expected 2 + 0 burst pairs, that is 4 "
             "words after the header, found 2\n"},
            {{"send", "--pronto", missing},
             "",
             "zkir send: cannot read '" + missing +
                     "': No such file or directory; --pronto "
                     "takes a code (words of 4 hex digits) or a file holding one\n"},
            {{"send", "--mode2", missing},
             "",
             "zkir send: cannot read '" + missing + "': No such file or directory\n"},
            {{"send", "--mode2", "-"},
             "pulse 500\nspace abc\n",
             "zkir send: standard input line 2 'abc': expected a whole number from 0 to "
             "2147483647\n"},
            {{"send", "--raw", missing},
             "",
             "zkir send: cannot read '" + missing +
                     "': No such file or directory; --raw takes timings (+N -N ...) or a file "
                     "holding them\n"},
            {{"send", "--raw", file("pulses.ir", "+500 +500\n")},
             "",
             "zkir send: " + path("pulses.ir") +
                     " line 1 column 6 '+500': expected a space (N or -N): pulses and spaces "
                     "alternate; a pulse was found\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args, c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "nothing is sent on bad input";
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

// Mistakes the command once made, each as it showed.
TEST_F(ZkirCommandTest, TripUps) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> out;  // parts of standard output, in order
        std::string err;               // the start of standard error
    } cases[] = {
            {"an output that cannot be written is no bad input",
             {"-c", "38000", "-p", "560,560", "--bitstream", "/dev/full"},
             3,
             {"status: OK\n", "largest difference: +18.0 us at #1 (space)\n"},
             "zkir send: cannot write '/dev/full': No space left on device\n"},
            {"the same for the SVG",
             {"-c", "38000", "-p", "560,560", "--svg", "/dev/full"},
             3,
             {"status: OK\n"},
             "zkir send: cannot write '/dev/full': No space left on device\n"},
            {"a code with a bad word names the word, not a file",
             {"--pronto", "0000 006D 0000 0001 0157 0056 extra"},
             2,
             {},
             "zkir send: Pronto word 7 (column 31) 'extra': expected a word of 4 hex digits\n"},
            {"nothing lit: no duty cycle",
             {"-c", "38000", "-p", "-5,10"},
             0,
             {"  carrier         none: nothing was lit; 38000 Hz requested\n"
              "  duty cycle      none: nothing was lit\n"},
             ""},
            {"nothing lit from a Pronto mark of 0 cycles",
             {"--pronto", "0000 006D 0001 0000 0000 0010"},
             0,
             {"  duty cycle      none: nothing was lit\n"},
             ""},
            {"a vanished mark's time belongs to the dark stretch it fell into",
             {"-c", "38000", "-p", "560,560,10,0,546"},
             0,
             {"    #1-#3  spaces           570        584.0      +14.0        597.0  one dark "
              "stretch: mark #2 vanished\n"
              "       #2  mark              10                                       vanished: "
              "shorter than one period (26.0 us)\n",
              "  largest difference: -14.0 us at #0 (mark)\n"},
             ""},
            {"raw timings' signs are refused in the HAL's own form, naming the token",
             {"-c", "38000", "-p", "+9000,-4500,+560"},
             2,
             {},
             "zkir send: --pattern element 1 (column 1) '+9000': expected a duration in us "
             "without '+'"},
            {"raw timings must alternate",
             {"-c", "38000", "--raw", "+9000 +4500"},
             2,
             {},
             "zkir send: --raw element 2 (column 7) '+4500': expected -N, a space: signs "
             "alternate, starting with +\n"},
            {"blanks around every number",
             {"--carrier", " 38000", "--pattern", " 560, 560 "},
             0,
             {"transmit: 38000 Hz, 2 elements, 1120 us (--pattern)\n"},
             ""},
            {"blanks around --repeat",
             {"--pronto", kNecPowerFile, "--repeat", " 2 "},
             0,
             {"repeat sequence 2 pairs x 2)\n"},
             ""},
            {"one element, one mark",
             {"-c", "38000", "-p", "560"},
             0,
             {"transmit: 38000 Hz, 1 element, 560 us (--pattern)\n",
              "  segments        1 requested: 1 mark rendered, 0 vanished, 0 merged\n"},
             ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(std::string(c.what) + ": " + joined(args));
        const Outcome run = zkir(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        size_t at = 0;
        for (const std::string& part : c.out) {
            const size_t found = run.out.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\nin\n" << run.out;
            if (found != std::string::npos) at = found + part.size();
        }
        if (c.exitCode == 2) {
            EXPECT_EQ(run.out, "") << "nothing is sent on bad input";
        }
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

// zkir with its standard output on a file of its own (through the launcher, as every run).
Outcome zkirWithOutputOn(const std::string& outPath, const std::vector<std::string>& args) {
    std::vector<std::string> words = {"-c", "exec \"$@\" > \"$0\"", outPath};
    for (const std::string& w : zk::test::launcherWords()) words.push_back(w);
    words.push_back(ZKIR_PATH);
    words.insert(words.end(), args.begin(), args.end());
    return zk::test::runProgram("/bin/sh", words, "", zk::test::Launch::Direct);
}

TEST_F(ZkirCommandTest, OutputsThatCannotBeWrittenExitThree) {
    // A file that cannot be created is found before anything is sent.
    const Outcome early = zkir({"send", "-c", "38000", "-p", "1", "--svg", "/nonexistent/z.svg"});
    EXPECT_EQ(early.exitCode, 3);
    EXPECT_EQ(early.out, "");
    EXPECT_EQ(early.err,
              "zkir send: cannot write '/nonexistent/z.svg': No such file or directory\n");

    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
            {{"send", "-c", "38000", "-p", "560,560"},
             "zkir send: cannot write standard output: No space left on device\n"},
            // The HAL refused, and the report of it could not be written either: 3 wins.
            {{"send", "-c", "0", "-p", "560,560"},
             "zkir send: cannot write standard output: No space left on device\n"},
            {{"freqs"}, "zkir freqs: cannot write standard output: No space left on device\n"},
            {{"send", "--help"},
             "zkir send: cannot write standard output: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkirWithOutputOn("/dev/full", c.args);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_EQ(run.err, c.err);
    }
    // The same runs with a writable output succeed (or are refused) as usual.
    const Outcome fine = zkirWithOutputOn(path("out.txt"), {"send", "-c", "38000", "-p", "560"});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
    EXPECT_EQ(readFile(path("out.txt")).rfind("transmit: 38000 Hz, 1 element, 560 us", 0), 0u);
}

TEST_F(ZkirCommandTest, NothingCrashesOrHangsOnHostileInput) {
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 131) & 0xff);
    std::string manyLines;
    for (size_t i = 0; i <= kMaxElements / 2; ++i) manyLines += "pulse 1\nspace 1\n";
    const std::string huge(kMaxInputBytes + 1, 'A');
    const struct {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
    } cases[] = {
            {{"send", "--mode2", "-"}, binary, 2},
            {{"send", "--pronto", file("binary.pronto", binary)}, "", 2},
            {{"send", "--mode2", "-"}, huge, 2},
            {{"send", "--pronto", file("huge.pronto", huge)}, "", 2},
            {{"send", "--mode2", "-"}, manyLines, 2},
            {{"send", "--mode2", "-"}, std::string(100000, '\n'), 2},
            {{"send", "-c", "38000", "-p", std::string(100000, ',')}, "", 2},
            {{"send", "-c", "99999999999999999999", "-p", "1"}, "", 2},
            {{"send", "--scancode", binary.substr(0, 5000)}, "", 2},
            {{"send", "--scancode", "nec:0x" + std::string(5000, 'f')}, "", 2},
            {{"send", "--scancode", ":"}, "", 2},
            {{"send", "--scancode", "rc5:99999999999999999999999"}, "", 2},
            {{"send", "--pronto", "5000 0073 0000 0001 FFFF FFFF"}, "", 2},
            {{"send", "--pronto", "0000 0000 0001 0000 05FA 0CF3"}, "", 2},
            // The most repeats the library sends, past what the node keeps.
            {{"send", "--scancode", "nec:0x0408", "--repeat", "1000"}, "", 2},
            {{"send", "-c", "38000", "-p", "-2147483648,-2147483648,2147483647"}, "", 1},
            // The longest patterns zkir renders: 4 s at the lowest and the highest carrier.
            {{"send", "-c", "1", "-p", "4000000"}, "", 0},
            {{"send", "-c", "1000000", "-p", "3999999,1"}, "", 0},
            // The most elements: 100000 of them, every mark shorter than a period.
            {{"send", "--mode2", "-", "--json"}, manyLines.substr(16), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.substr(0, 300);
    }
}

TEST_F(ZkirCommandTest, SavedBitstreamIsWhatTheNodeReceived) {
    ProntoCode code;
    InputError err;
    ASSERT_TRUE(parsePronto(kNecPower, &code, &err));
    const struct {
        std::vector<std::string> args;
        int32_t carrierHz;
        std::vector<int32_t> pattern;
    } cases[] = {
            {{"--pronto", kNecPower}, code.carrierHz, prontoPattern(code, -1)},
            {{"-c", "36000", "-p", "560,560,10,0,560"}, 36000, {560, 560, 10, 0, 560}},
            {{"-c", "38000", "-p", ""}, 38000, {}},
    };
    // The same transmissions in this process, through the same service object and node.
    auto& node = node::EmulatedNode::get();
    const auto ir = ndk::SharedRefBase::make<aidl::android::hardware::ir::ConsumerIr>();
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send", "--bitstream", path("out.bin")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;

        node.clearEvents();
        ASSERT_TRUE(ir->transmit(c.carrierHz, c.pattern).isOk());
        const auto writes = node.writes();
        ASSERT_EQ(writes.size(), 1u);
        const std::string saved = readFile(args[2]);
        EXPECT_EQ(saved, std::string(writes[0].bytes.begin(), writes[0].bytes.end()));
        // The HAL sized its buffer as the saved file is long ("spisNum=<bytes>").
        const int32_t bytes = static_cast<int32_t>(saved.size());
        const hostlog::LogLine spisNum = hal::sizing(0, 0, 0, bytes)[3];
        EXPECT_NE(run.out.find(formatLog({spisNum}, "  ")), std::string::npos) << run.out;
    }
}

TEST_F(ZkirCommandTest, SvgIsWellFormed) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string shows;
    } cases[] = {
            {{"--pronto", kNecPower}, 0, "largest difference -23.0 us at #0"},
            {{"-c", "38000", "-p", "546,0,546,300,10,300,560"}, 0, ">merged</text>"},
            {{"-c", "38000", "-p", "546,0,546,300,10,300,560"}, 0, ">vanished</text>"},
            {{"-c", "0", "-p", "9000,4500,560"}, 1, "Status(-7, EX_UNSUPPORTED_OPERATION)"},
            {{"--pronto", file("a&b<c>.pronto", "0000 006D 0001 0000 0157 00AC")},
             0,
             "Pronto code from /tmp/"},
            {{"--pronto", file("a&b<c>.pronto", "0000 006D 0001 0000 0157 00AC")},
             0,
             "/a&amp;b&lt;c&gt;.pronto, frequency word 006D"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send", "--svg", path("out.svg")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string svg = readFile(args[2]);
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
        EXPECT_NE(svg.find(c.shows), std::string::npos) << svg.substr(0, 2000);
        ASSERT_STRNE(XMLLINT_PATH, "") << "xmllint is missing: scripts/setup.sh installs "
                                          "libxml2-utils";
        const Outcome lint = zk::test::runProgram(XMLLINT_PATH, {"--noout", args[2]}, "",
                                                  zk::test::Launch::Direct);
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
        EXPECT_EQ(lint.err, "");
    }
}

TEST_F(ZkirCommandTest, SvgShowsTheReceiversView) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shows;
    } cases[] = {
            // A frame and a repeat code: 125 ms.
            {{"--scancode", "nec:0x0408", "--repeat", "1"},
             {">receiver</text>", ">decoded</text>", ">leader</text>", ">31</text>",
              ">nec:0x0408, 1 repeat</text>",
              ">smallest margin (red): 251.0 us = 89.3 % at #2 (bit 0 pulse): 533.0 us, window "
              "563 +/- 281 (282 .. 844)</text>"}},
            // A 100 ms Sony frame with two repeats, and an RC6 one.
            {{"--scancode", "sony20:0x1a5515", "--repeat", "2"}, {">sony20:0x1a5515, 2 repeats<"}},
            {{"--scancode", "rc6_mce:0x800f0416", "--toggle", "1"},
             {">S</text>", ">m0</text>", ">TR</text>",
              ">rc6_mce:0x800f0416, toggle 1, no repeats<"}},
            {{"-c", "38000", "-p", "9000,4500,560,2365,560"},
             {">nothing decoded; the nec decoder got furthest and broke (red) at "}},
            {{"-c", "38000", "-p", "-5,10"}, {">nothing decoded</text>"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send", "--svg", path("out.svg")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string svg = readFile(args[2]);
        for (const std::string& part : c.shows) {
            EXPECT_NE(svg.find(part), std::string::npos) << part;
        }
        const Outcome lint = zk::test::runProgram(XMLLINT_PATH, {"--noout", args[2]}, "",
                                                  zk::test::Launch::Direct);
        EXPECT_EQ(lint.exitCode, 0) << lint.err;

        // Readable: no two field labels closer than their own width.
        const std::string label = "font-size=\"11\" text-anchor=\"middle\">";
        double lastRight = -1;
        for (size_t at = svg.find("<text x=\""); at != std::string::npos;
             at = svg.find("<text x=\"", at + 1)) {
            const size_t tag = svg.find('>', at);
            if (svg.compare(tag - label.size() + 1, label.size(), label) != 0) continue;
            const double x = atof(svg.c_str() + at + 9);
            const size_t end = svg.find('<', tag);
            const double halfWidth = 3.5 * static_cast<double>(end - tag - 1);
            EXPECT_GE(x - halfWidth, lastRight - 0.01) << svg.substr(at, end - at);
            lastRight = x + halfWidth;
        }
    }
}

}  // namespace
}  // namespace zk::zkir
