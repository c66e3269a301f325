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

// Reading Flipper `.ir` files as people keep them: what is read, what is read past with a
// warning, which signals are refused and which files are not remotes at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlipperFormat.h"

namespace zk::zkir::flipper {
namespace {

using Strings = std::vector<std::string>;

const char kHeader[] = "Filetype: IR signals file\nVersion: 1\n";

// Reads a file the test expects to be accepted. A refused signal still passes here, since the
// refusal is kept with the signal and readIrFile succeeds; a test of a file rejected outright
// calls readIrFile itself. The default name is the prefix the expected "remote.ir line ..."
// messages carry.
IrFile read(const std::string& text, const char* name = "remote.ir") {
    IrFile file;
    InputError err;
    // EXPECT, not ASSERT: a function that returns a value cannot use ASSERT, so the caller gets
    // the file even after a failure. That is why callers check signals.size() before they index.
    // The message is built just when the check fails.
    EXPECT_TRUE(readIrFile(text, name, &file, &err)) << err.message();
    return file;
}

// The first signal's refusal, "" when it is sent.
std::string refusal(const IrFile& file) {
    // A text of its own, because "" means accepted: a file read with no signals at all would
    // otherwise pass as one whose signal is sent.
    if (file.signals.empty()) return "(no signal)";
    // Looks at signals[0] alone. A test with more signals has to check the later ones itself, as
    // ContinuedValuesAndLineEnds does for B.
    return file.signals[0].refused ? file.signals[0].refused->message() : "";
}

// A library as the community keeps them: a byte-order mark, CRLF line ends, comments, one
// button name for several signals, a raw signal continued on the next line, an unknown field, a
// blank name, a field that is not 4 bytes, a value RC5 cannot carry, keys out of order, a
// non-ASCII name and no final line end.
TEST(FlipperFormatTest, LibraryAsPeopleKeepIt) {
    const std::string text =
            "\xEF\xBB\xBF"
            "Filetype: IR library file\r\n"     // 1
            "Version: 1\r\n"                    // 2
            "# Last checked 2025-04-20\r\n"     // 3
            "#\r\n"                             // 4
            "name: Power\r\n"                   // 5
            "type: parsed\r\n"                  // 6
            "protocol: NECext\r\n"              // 7
            "address: 00 EF 00 00\r\n"          // 8
            "command: 06 F9 00 00\r\n"          // 9
            "#\r\n"                             // 10
            "name: Power\r\n"                   // 11
            "type: parsed\r\n"                  // 12
            "protocol: RC5\r\n"                 // 13
            "address: 01 00 00 00\r\n"          // 14
            "command: 4C 00 00 00\r\n"          // 15
            "#\r\n"                             // 16
            "name: Power\r\n"                   // 17
            "type: raw\r\n"                     // 18
            "frequency: 38000\r\n"              // 19
            "duty_cycle: 0.330000\r\n"          // 20
            "data: 9024 4512 579 552\r\n"       // 21
            "  579 1683 579\r\n"                // 22
            "#\r\n"                             // 23
            "name: Vol up\r\n"                  // 24
            "type: parsed\r\n"                  // 25
            "protocol: Samsung32\r\n"           // 26
            "address: 07 00 00 00\r\n"          // 27
            "comment: from the old remote\r\n"  // 28
            "command: 07 00 00 00\r\n"          // 29
            "#\r\n"                             // 30
            "name: \r\n"                        // 31
            "type: parsed\r\n"                  // 32
            "protocol: NECext\r\n"              // 33
            "address: 00 00 00\r\n"             // 34
            "command: 02 FD 00 00\r\n"          // 35
            "#\r\n"                             // 36
            "name: Mute \xC3\xA9\r\n"           // 37
            "protocol: SIRC\r\n"                // 38
            "command: 14 00 00 00\r\n"          // 39
            "address: 01 00 00 00\r\n"          // 40
            "type: parsed";                     // 41
    // A name other than the default, so the messages show that the name passed in is the one they
    // report.
    const IrFile file = read(text, "tv.ir");
    // The comparison is exact, so neither the byte-order mark before the key nor the carriage
    // return after the value may end up in the text.
    EXPECT_EQ(file.fileType, "IR library file");
    // The whole list in file order, so any further warning fails too: the repeated name, the keys
    // out of order and the missing final line end give none. The refusals of signals 2 and 5 are
    // not listed here, they stay with their signals. The parentheses keep the macro from splitting
    // its arguments at the comma between the braces.
    EXPECT_EQ(file.warnings, (Strings{"tv.ir line 28: unknown field 'comment' ignored",
                                      "tv.ir line 31: signal 5 has a blank name"}));

    // One row per signal, refused ones included. Protocol, address and command are compared just
    // for parsed signals that are accepted, so in the raw row and the two refused rows they are
    // fillers.
    const struct {
        const char* name;
        size_t line;
        SignalType type;
        Protocol protocol;
        // Fields are written lowest byte first: "00 EF 00 00" is 0x00 | 0xEF << 8 = 0xEF00, and
        // "06 F9 00 00" is 0x06 | 0xF9 << 8 = 0xF906.
        uint32_t address, command;
        // The complete message, "" for a signal that is accepted.
        const char* refused;
    } expected[] = {
            {"Power", 5, SignalType::Parsed, Protocol::NecExt, 0xEF00, 0xF906, ""},
            {"Power", 11, SignalType::Parsed, Protocol::Rc5, 0x01, 0x4C,
             "tv.ir line 15: command '4C 00 00 00': expected at most 0x3F for RC5 (6 bits), "
             "found 0x4C; RC5X takes commands up to 0x7F"},
            {"Power", 17, SignalType::Raw, Protocol::Nec, 0, 0, ""},
            {"Vol up", 24, SignalType::Parsed, Protocol::Samsung32, 0x07, 0x07, ""},
            {"", 31, SignalType::Parsed, Protocol::NecExt, 0, 0,
             "tv.ir line 34: address '00 00 00': expected 4 hex bytes, lowest first, such as "
             "'1D 00 00 00'"},
            {"Mute \xC3\xA9", 37, SignalType::Parsed, Protocol::Sirc, 0x01, 0x14, ""},
    };
    // Has to stop the test on a mismatch: the loop runs to the number of signals read and indexes
    // expected with it, so a seventh signal would read past the table.
    ASSERT_EQ(file.signals.size(), std::size(expected));
    for (size_t i = 0; i < file.signals.size(); ++i) {
        const IrSignal& s = file.signals[i];
        const auto& e = expected[i];
        SCOPED_TRACE("signal " + std::to_string(i + 1));
        // Positions start at 1 and count refused signals as well: "Vol up" is 4 although the
        // second signal is refused. The warning about "signal 5" uses the same count.
        EXPECT_EQ(s.position, i + 1);
        // Names are kept as written, inner space and UTF-8 bytes included. The three signals
        // called Power stay three entries, and a blank name is the empty string.
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(s.line, e.line);
        EXPECT_EQ(s.type, e.type);
        EXPECT_EQ(s.refused ? s.refused->message() : "", e.refused);
        // A refused signal's values are left unchecked, since the test expects nothing of what the
        // reader leaves in them.
        if (e.type == SignalType::Parsed && !s.refused) {
            EXPECT_EQ(s.parsed.protocol, e.protocol);
            EXPECT_EQ(s.parsed.address, e.address);
            EXPECT_EQ(s.parsed.command, e.command);
        }
    }
    const RawTimings& raw = file.signals[2].raw;
    EXPECT_EQ(raw.frequencyHz, 38000);
    // The duty cycle is kept as the file's text, trailing zeros and all; a number printed back as
    // 0.33 would not match.
    EXPECT_EQ(raw.dutyCycle, "0.330000");
    EXPECT_EQ(raw.data, (std::vector<int32_t>{9024, 4512, 579, 552, 579, 1683, 579}));
}

// Every way a signal can be refused, each in a file of its own with the signal's name on line 3.
TEST(FlipperFormatTest, RefusedSignals) {
    const struct {
        const char* body;  // from line 4
        const char* message;
    } cases[] = {
            // Values wider than the protocol's fields, as a Flipper refuses them.
            {"type: parsed\nprotocol: RC5\naddress: 01 00 00 00\ncommand: 80 00 00 00\n",
             "remote.ir line 7: command '80 00 00 00': expected at most 0x3F for RC5 (6 bits), "
             "found 0x80"},
            {"type: parsed\nprotocol: RC5\naddress: 20 00 00 00\ncommand: 01 00 00 00\n",
             "remote.ir line 6: address '20 00 00 00': expected at most 0x1F for RC5 (5 bits), "
             "found 0x20"},
            {"type: parsed\nprotocol: RC5X\naddress: 01 00 00 00\ncommand: 80 00 00 00\n",
             "remote.ir line 7: command '80 00 00 00': expected at most 0x7F for RC5X (7 bits), "
             "found 0x80"},
            {"type: parsed\nprotocol: RC6\naddress: FB 0E 00 00\ncommand: 0C 00 00 00\n",
             "remote.ir line 6: address 'FB 0E 00 00': expected at most 0xFF for RC6 (8 bits), "
             "found 0xEFB"},
            {"type: parsed\nprotocol: RC6\naddress: 00 00 00 00\ncommand: F3 3F 00 00\n",
             "remote.ir line 7: command 'F3 3F 00 00': expected at most 0xFF for RC6 (8 bits), "
             "found 0x3FF3"},
            {"type: parsed\nprotocol: NECext\naddress: 00 00 00 00\ncommand: 00 00 01 00\n",
             "remote.ir line 7: command '00 00 01 00': expected at most 0xFFFF for NECext (16 "
             "bits), found 0x10000"},
            // Fields that are not 4 two-digit hex bytes.
            {"type: parsed\nprotocol: NEC\naddress: 125 00 00 00\ncommand: 01 00 00 00\n",
             "remote.ir line 6: address '125 00 00 00': expected 4 hex bytes, lowest first, such "
             "as '1D 00 00 00'"},
            {"type: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 1D 00 00 00 00\n",
             "remote.ir line 7: command '1D 00 00 00 00': expected 4 hex bytes, lowest first, "
             "such as '1D 00 00 00'"},
            {"type: parsed\nprotocol: NEC\naddress: 0x04\ncommand: 1D 00 00 00\n",
             "remote.ir line 6: address '0x04': expected 4 hex bytes, lowest first, such as '1D "
             "00 00 00'"},
            {"type: parsed\nprotocol: NEC\naddress:\ncommand: 1D 00 00 00\n",
             "remote.ir line 6: address: expected 4 hex bytes, lowest first, such as '1D 00 00 "
             "00'"},
            // Protocols by their exact names.
            {"type: parsed\nprotocol: necext\naddress: 04 00 00 00\ncommand: 1D 00 00 00\n",
             "remote.ir line 5: protocol 'necext': expected 'NECext' (names are case-sensitive)"},
            {"type: parsed\nprotocol: Sony\naddress: 04 00 00 00\ncommand: 1D 00 00 00\n",
             "remote.ir line 5: protocol 'Sony': expected one of NEC, NECext, NEC42, NEC42ext, "
             "Samsung32, RC5, RC5X, RC6, SIRC, SIRC15, SIRC20, Kaseikyo, RCA, Pioneer"},
            // Missing and repeated keys, lines that are not keys.
            {"protocol: NEC\naddress: 04 00 00 00\ncommand: 1D 00 00 00\n",
             "remote.ir line 3: signal 1 'Power': expected a 'type' line, 'parsed' or 'raw'"},
            {"type: parsed\nprotocol: NEC\naddress: 04 00 00 00\n",
             "remote.ir line 3: parsed signal 1 'Power': expected a 'command' line"},
            {"type: parsed\ntype: raw\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 1D 00 00 00\n",
             "remote.ir line 5: a second 'type' in signal 1 'Power': expected one per signal (the "
             "first is line 4)"},
            {"type: parsed\nprotocol: NEC\n04 00 00 00\naddress: 04 00 00 00\ncommand: 1D 00 00 "
             "00\n",
             "remote.ir line 6 '04 00 00 00': expected 'key: value'"},
            {"type: parsed_array\ncount: 1\n",
             "remote.ir line 4: type 'parsed_array': expected 'parsed' or 'raw'"},
            // Raw signals.
            {"type: raw\nduty_cycle: 0.33\ndata: 9000 4500 560\n",
             "remote.ir line 3: raw signal 1 'Power': expected a 'frequency' line"},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0.33\n",
             "remote.ir line 3: raw signal 1 'Power': expected a 'data' line"},
            {"type: raw\nfrequency: 38k\nduty_cycle: 0.33\ndata: 9000 4500 560\n",
             "remote.ir line 5: frequency '38k': expected a carrier in Hz from 1 to 2147483647"},
            {"type: raw\nfrequency: 0\nduty_cycle: 0.33\ndata: 9000 4500 560\n",
             "remote.ir line 5: frequency '0': expected a carrier in Hz from 1 to 2147483647"},
            {"type: raw\nfrequency: 2147483648\nduty_cycle: 0.33\ndata: 9000 4500 560\n",
             "remote.ir line 5: frequency '2147483648': expected a carrier in Hz from 1 to "
             "2147483647"},
            {"type: raw\nfrequency: 38000\nduty_cycle: 33%\ndata: 9000 4500 560\n",
             "remote.ir line 6: duty_cycle '33%': expected a fraction such as 0.330000"},
            {"type: raw\nfrequency: 38000\nduty_cycle: .\ndata: 9000 4500 560\n",
             "remote.ir line 6: duty_cycle '.': expected a fraction such as 0.330000"},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata: 9000 -4500 560\n",
             "remote.ir line 7: data timing 2 '-4500': expected a whole number of us from 0 to "
             "2147483647"},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata: 9000 4500\n560 2147483648\n",
             "remote.ir line 8: data timing 4 '2147483648': expected a whole number of us from 0 "
             "to 2147483647"},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata:\n",
             "remote.ir line 7: data: expected at least one timing in us, starting with a mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The header is made a std::string first, as two character arrays cannot be added with +.
        const IrFile file = read(std::string(kHeader) + "name: Power\n" + c.body);
        // A refused signal stays in the list, and the file as a whole is still read: read() has
        // already checked that readIrFile succeeded.
        ASSERT_EQ(file.signals.size(), 1u);
        EXPECT_EQ(refusal(file), c.message);
    }
}

// The limit between a warning and a refusal: a value in the right form but out of a Flipper's
// range is read, one that is malformed is refused. Duty cycles 1.5 and 0 pass here while '33%' and
// '.' do not above; a 9000 Hz carrier passes while 0 does not.
TEST(FlipperFormatTest, ReadPastWithAWarning) {
    const struct {
        const char* body;  // from line 4
        Strings warnings;
    } cases[] = {
            {"type: raw\nfrequency: 38000\ndata: 9000 4500 560\n",
             {"remote.ir line 3: raw signal 1 'K' has no 'duty_cycle' (a Flipper does not load "
              "it)"}},
            {"type: raw\nfrequency: 38000\nduty_cycle: 1.5\ndata: 9000 4500 560\n",
             {"remote.ir line 6: duty cycle 1.5 is outside 0 to 1 (a Flipper uses 0.33 instead)"}},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0\ndata: 9000 4500 560\n",
             {"remote.ir line 6: duty cycle 0 is outside 0 to 1 (a Flipper uses 0.33 instead)"}},
            {"type: raw\nfrequency: 9000\nduty_cycle: 0.25\ndata: 9000 4500 560\n",
             {"remote.ir line 5: a Flipper sends carriers from 10000 to 1000000 Hz and would "
              "move 9000 Hz to the nearer one"}},
            {"type: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 1D 00 00 00\n"
             "frequency: 38000\n",
             {"remote.ir line 8: a parsed signal's raw field ignored"}},
            {"type: raw\nfrequency: 38000\nduty_cycle: 0.33\ndata: 9000 4500 560\nprotocol: NEC\n",
             {"remote.ir line 8: a raw signal's parsed field ignored"}},
            {"type: parsed\nprotocol: NEC\nrepeat: true\naddress: 04 00 00 00\ncommand: 1D 00 00 "
             "00\nFiletype: IR signals file\n",
             {"remote.ir line 6: unknown field 'repeat' ignored",
              "remote.ir line 9: unknown field 'Filetype' ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const IrFile file = read(std::string(kHeader) + "name: K\n" + c.body);
        // Also fails when no signal was read, as refusal() then gives "(no signal)".
        EXPECT_EQ(refusal(file), "");
        EXPECT_EQ(file.warnings, c.warnings);
    }

    // More timings than a Flipper loads.
    std::string data = "data:";
    for (int i = 0; i < 1025; ++i) data += " 560";
    const IrFile file =
            read(std::string(kHeader) + "name: K\ntype: raw\nfrequency: 38000\nduty_cycle: 0.33\n" +
                 data + "\n");
    EXPECT_EQ(refusal(file), "");
    // The excess is kept: nothing is cut to 1024, in line with "sent all the same" in the warning.
    EXPECT_EQ(file.signals[0].raw.data.size(), 1025u);
    EXPECT_EQ(file.warnings,
              Strings{"remote.ir line 7: 1025 timings, more than the 1024 a Flipper loads; sent "
                      "all the same"});
}

// Values continued on the lines that follow their key, as the Flipper's own test files write
// them, and line ends of every kind.
TEST(FlipperFormatTest, ContinuedValuesAndLineEnds) {
    // The same two signals three times, with LF, CR and CRLF line ends, so one set of checks
    // serves all. The first leaves the 'data:' and 'address:' lines empty and puts a blank line
    // among the timings; an empty 'data:' is refused just when no timings follow, as in
    // RefusedSignals. The second has no final line end, and the third breaks the command after its
    // first byte.
    const char* const texts[] = {
            "Filetype: IR signals file\nVersion: 1\nname: A\ntype: raw\nfrequency: 36000\n"
            "duty_cycle: 0.33\ndata:\n  889 889\n\n  1778\nname: B\ntype: parsed\nprotocol: RC6\n"
            "address:\n 05 00\n 00 00\ncommand: 21 00 00 00\n",
            "Filetype: IR signals file\rVersion: 1\rname: A\rtype: raw\rfrequency: 36000\r"
            "duty_cycle: 0.33\rdata: 889\r889 1778\rname: B\rtype: parsed\rprotocol: RC6\r"
            "address: 05 00 00 00\rcommand: 21 00 00 00",
            "Filetype: IR signals file\r\nVersion: 1\r\n\r\nname: A\r\ntype: raw\r\nfrequency: "
            "36000\r\nduty_cycle: 0.33\r\ndata: 889 889 1778\r\n\r\nname: B\r\ntype: parsed\r\n"
            "protocol: RC6\r\naddress: 05 00 00 00\r\ncommand: 21\r\n00 00 00\r\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const IrFile file = read(text);
        // Continued lines and blank lines are ordinary input and give no warning.
        EXPECT_EQ(file.warnings, Strings{});
        // Stops the test before signals[1] is read below.
        ASSERT_EQ(file.signals.size(), 2u);
        EXPECT_EQ(refusal(file), "");
        EXPECT_EQ(file.signals[0].raw.data, (std::vector<int32_t>{889, 889, 1778}));
        const IrSignal& b = file.signals[1];
        // refusal() covers the first signal, so B is checked here. The message is read just when
        // this fails, which is when refused is set.
        EXPECT_FALSE(b.refused) << b.refused->message();
        EXPECT_EQ(b.name, "B");
        EXPECT_EQ(b.parsed.protocol, Protocol::Rc6);
        // Put together from " 05 00" and " 00 00" in the first text: four bytes, lowest first,
        // give 0x05.
        EXPECT_EQ(b.parsed.address, 0x05u);
        EXPECT_EQ(b.parsed.command, 0x21u);
    }
}

// Headers real files have: missing lines, lines out of order, another version. The signals are
// read all the same.
TEST(FlipperFormatTest, HeaderDeviations) {
    const char kSignal[] =
            "name: K\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n"
            "command: 1D 00 00 00\n";
    const struct {
        const char* header;
        // "" when the line is missing: the file is read as an IR signals file, but that type is
        // not filled in here.
        const char* fileType;
        Strings warnings;
    } cases[] = {
            {"Filetype: IR signals file\n",
             "IR signals file",
             {"remote.ir line 1: no 'Version' line"}},
            {"Version: 1\n",
             "",
             {"remote.ir line 1: no 'Filetype' line; read as an IR signals file"}},
            {"",
             "",
             {"remote.ir line 1: no 'Filetype' line; read as an IR signals file",
              "remote.ir line 1: no 'Version' line"}},
            {"Version: 1\nFiletype: IR signals file\n",
             "IR signals file",
             {"remote.ir line 2: 'Filetype' is not the first line of the header"}},
            {"Filetype: IR signals file\nVersion: 2\n",
             "IR signals file",
             {"remote.ir line 2: version '2': expected 1; read as version 1"}},
            {"Filetype: IR signals file\nVersion: 1\nCreated: 2024\n",
             "IR signals file",
             {"remote.ir line 3: unknown header field 'Created' ignored"}},
            {"\n# remote\nFiletype: IR library file\nVersion: 1\n#\n", "IR library file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // kHeader is left out here, so line numbers count from the start of each case's own
        // header.
        const IrFile file = read(std::string(c.header) + kSignal);
        EXPECT_EQ(file.fileType, c.fileType);
        EXPECT_EQ(file.warnings, c.warnings);
        ASSERT_EQ(file.signals.size(), 1u);
        EXPECT_EQ(refusal(file), "");
    }
    // A remote with no signals yet.
    EXPECT_TRUE(read(kHeader).signals.empty());
}

// Errors that reject the whole file, where the tests above refuse one signal or warn. The first
// key decides much of it: a file starting with 'name' or 'Version' is read in HeaderDeviations,
// one starting with 'title' is not a remote.
TEST(FlipperFormatTest, FilesThatAreNotRemotes) {
    const char kWithNul[] = "Filetype: IR signals file\nVersion: 1\nname: A\0B\n";
    const struct {
        // A std::string, not a pointer as in the other tables, to carry the NUL along with its
        // length.
        std::string text;
        const char* message;
    } cases[] = {
            {"Filetype: IR tests file\nVersion: 1\n#\nname: decoder_input1\ntype: raw\n"
             "data: 1000000 9000 4500\n",
             "remote.ir line 1: file type 'IR tests file': expected 'IR signals file' or 'IR "
             "library file'; an 'IR tests file' (.irtest) holds a Flipper's test vectors, not "
             "signals to send"},
            {"Filetype: Flipper SubGhz Key File\nVersion: 1\n",
             "remote.ir line 1: file type 'Flipper SubGhz Key File': expected 'IR signals file' "
             "or 'IR library file'"},
            {"", "remote.ir: expected a Flipper IR file, starting 'Filetype: IR signals file'"},
            {"\xEF\xBB\xBF\r\n\r\n",
             "remote.ir: expected a Flipper IR file, starting 'Filetype: IR signals file'"},
            {"Bitmap\nname: x\n", "remote.ir line 1 'Bitmap': expected 'key: value'"},
            {"title: My remote\n",
             "remote.ir line 1 'title: My remote': expected 'Filetype: IR signals file' or "
             "'Filetype: IR library file'"},
            {std::string(kWithNul, sizeof kWithNul - 1),
             "remote.ir line 3: expected text, found a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // New for each case, so no message or signal from the one before can satisfy the checks.
        IrFile file;
        InputError err;
        // Called directly, because read() expects success. The error comes back in err, without a
        // line number when there is no content to point to, as for the empty text and the one of a
        // byte-order mark and blank lines.
        EXPECT_FALSE(readIrFile(c.text, "remote.ir", &file, &err));
        EXPECT_EQ(err.message(), c.message);
    }
}

}  // namespace
}  // namespace zk::zkir::flipper
