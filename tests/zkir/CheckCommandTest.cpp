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

// zkir check over a database of remotes the test writes: files of every format zkir tells by
// content, codes of every protocol zkir encodes, raw captures of a protocol nobody knows, and a
// signal for every other verdict (a declared code that differs, entries that cannot be read, a
// carrier the HAL refuses, a code the HAL breaks, a pattern too long to render). Each signal
// must get its verdict, in the input's order, with one worker or eight; the summary and the
// exit status must say so. The command runs as its users run it, through the build's launcher.

#include <IrEncode.h>
#include <IrProtocol.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;

// ---- The database ------------------------------------------------------------------------------

std::vector<int32_t> encoded(irproto::Protocol protocol, uint64_t scancode) {
    const irproto::Result<std::vector<int32_t>> pattern = irproto::encode(protocol, scancode);
    EXPECT_TRUE(pattern) << pattern.error;
    return pattern ? *pattern : std::vector<int32_t>();
}

// The pattern as a receiver captured it: every duration moved by up to +/-jitter us.
std::vector<int32_t> captured(std::vector<int32_t> pattern, int jitter, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int32_t& d : pattern) d += static_cast<int32_t>(rng() % (2 * jitter + 1)) - jitter;
    return pattern;
}

// A capture of a protocol no decoder knows: a 3500/1750 leader, 420 us pulses, spaces of 420
// or 1260 us, and a stop pulse.
std::vector<int32_t> unknownProtocol(int bits, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int32_t> pattern = {3500, 1750};
    for (int i = 0; i < bits; ++i) {
        pattern.push_back(420);
        pattern.push_back(rng() % 2 == 0 ? 420 : 1260);
    }
    pattern.push_back(420);
    return captured(pattern, 40, seed + 1);
}

std::string mode2Text(const std::vector<int32_t>& pattern, const std::string& head = "") {
    std::string text = head;
    for (size_t i = 0; i < pattern.size(); ++i) {
        text += (i % 2 == 0 ? "pulse " : "space ") + std::to_string(pattern[i]) + "\n";
    }
    return text;
}

std::string rawText(const std::vector<int32_t>& pattern, const char* separator) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i != 0) text += separator;
        text += (i % 2 == 0 ? "+" : "-") + std::to_string(pattern[i]);
    }
    return text;
}

std::string flipperData(const std::vector<int32_t>& pattern) {
    std::string text;
    for (int32_t d : pattern) text += (text.empty() ? "" : " ") + std::to_string(d);
    return text;
}

std::string parsed(const char* name, const char* protocol, const char* address,
                   const char* command) {
    return std::string("#\nname: ") + name + "\ntype: parsed\nprotocol: " + protocol +
           "\naddress: " + address + "\ncommand: " + command + "\n";
}

std::string raw(const char* name, int frequency, const std::vector<int32_t>& pattern) {
    return std::string("#\nname: ") + name + "\ntype: raw\nfrequency: " +
           std::to_string(frequency) + "\nduty_cycle: 0.330000\ndata: " + flipperData(pattern) +
           "\n";
}

std::string keymapEntry(const char* protocol, const char* variant,
                        const std::vector<std::pair<const char*, const char*>>& keys) {
    std::string text = std::string("[[protocols]]\nprotocol = \"") + protocol + "\"\n";
    if (*variant != '\0') text += std::string("variant = \"") + variant + "\"\n";
    text += "[protocols.scancodes]\n";
    for (const auto& [scancode, key] : keys) text += std::string(scancode) + " = \"" + key + "\"\n";
    return text;
}

// What every signal of the database must get: the file (under the database), the signal's
// place in it, the verdict and the keys a receiver reads before the HAL ("before -> after" when
// the HAL broke them; "" where the verdict names no keys).
struct Expected {
    const char* file;
    size_t position;
    const char* verdict;
    const char* keys;
};

const Expected kExpected[] = {
        // Captures: mode2 and +N -N timings, one a file.
        {"captures/carrier-0.mode2", 1, "refused by the HAL", ""},
        {"captures/long.mode2", 1, "too long to render", ""},
        {"captures/nec.mode2", 1, "kept", "nec:0x0408"},
        {"captures/rc5.txt", 1, "kept", "rc5:0x050c (toggle 0)"},
        {"captures/unknown-1.mode2", 1, "not decodable", ""},
        {"captures/unknown-2.mode2", 1, "not decodable", ""},
        {"captures/unknown-3.txt", 1, "not decodable", ""},
        // Flipper files: a parsed signal of every protocol a Flipper names, as a Flipper sends
        // it; RCA, which no decoder reads; a field that cannot be read; NEC at 2000 Hz, where a
        // 560 us mark is barely one 500 us period.
        {"flipper/bedroom.ir", 1, "kept", "nec:0x0408"},
        {"flipper/bedroom.ir", 2, "kept", "rc6_0:0x000c (toggle 0)"},
        {"flipper/living-room.ir", 1, "kept", "nec:0x0408"},
        {"flipper/living-room.ir", 2, "kept", "nec32:0xfa040008"},
        {"flipper/living-room.ir", 3, "kept", "sanyo:0x001c15"},
        {"flipper/living-room.ir", 4, "kept", "sanyo:0x011c15"},
        {"flipper/living-room.ir", 5, "kept", "necx:0x070702"},
        {"flipper/living-room.ir", 6, "kept", "rc5:0x050c (toggle 0)"},
        {"flipper/living-room.ir", 7, "kept", "rc5:0x054c (toggle 0)"},
        {"flipper/living-room.ir", 8, "kept", "rc6_0:0x000c (toggle 0)"},
        {"flipper/living-room.ir", 9, "kept", "sony12:0x010015 (2 repeats)"},
        {"flipper/living-room.ir", 10, "kept", "rc5_sz:0x2fff (toggle 1, 2 repeats)"},
        {"flipper/living-room.ir", 11, "kept", "sony20:0x1a8115 (2 repeats)"},
        {"flipper/living-room.ir", 12, "kept", "kaseikyo:0x325451400 (no rc-core decoder)"},
        {"flipper/living-room.ir", 13, "kept", "nec:0xaa1b (1 repeat)"},
        {"flipper/living-room.ir", 14, "not decodable", ""},
        {"flipper/living-room.ir", 15, "unreadable", ""},
        {"flipper/living-room.ir", 16, "broken by the HAL", "nec:0x0408 -> nothing"},
        // Keymaps: a key of every protocol zkir encodes; a scancode whose frame a receiver
        // reads as another variant; a protocol that names no IR protocol; raw timings.
        {"keymaps/every.toml", 1, "kept", "nec:0x0408"},
        {"keymaps/every.toml", 2, "kept", "necx:0x070702"},
        {"keymaps/every.toml", 3, "kept", "nec32:0x8012abcd"},
        {"keymaps/every.toml", 4, "declared code differs", "nec:0x0408"},
        {"keymaps/every.toml", 5, "kept", "rc5:0x1e0c (toggle 0)"},
        {"keymaps/every.toml", 6, "kept", "rc5x_20:0x1f7f3f (toggle 0)"},
        {"keymaps/every.toml", 7, "kept", "rc5_sz:0x28c0 (toggle 0)"},
        {"keymaps/every.toml", 8, "kept", "rc6_0:0x800c (toggle 0)"},
        {"keymaps/every.toml", 9, "kept", "rc6_6a_20:0xa1234"},
        {"keymaps/every.toml", 10, "kept", "rc6_6a_24:0x8a1234"},
        {"keymaps/every.toml", 11, "kept", "rc6_6a_32:0x12345678"},
        {"keymaps/every.toml", 12, "kept", "rc6_mce:0x800f0416 (toggle 0)"},
        {"keymaps/every.toml", 13, "kept", "sony12:0x010015"},
        {"keymaps/every.toml", 14, "kept", "rc5_sz:0x2fff (toggle 1)"},
        {"keymaps/every.toml", 15, "kept", "sony20:0x1a8115"},
        {"keymaps/every.toml", 16, "kept", "jvc:0xa1b2"},
        {"keymaps/every.toml", 17, "kept", "sanyo:0x1c0015"},
        {"keymaps/every.toml", 18, "kept", "sharp:0x1001"},
        {"keymaps/every.toml", 19, "kept", "necx:0x070702"},
        {"keymaps/every.toml", 20, "kept", "kaseikyo:0x325451400 (no rc-core decoder)"},
        {"keymaps/every.toml", 21, "unreadable", ""},
        {"keymaps/every.toml", 22, "kept", "nec:0x0408"},
        {"keymaps/living-room.toml", 1, "kept", "jvc:0x0304"},
        {"keymaps/living-room.toml", 2, "kept", "rc5_sz:0x2fff (toggle 1)"},
        // Pronto: a learned code and every protocol-coded form; a file whose code is malformed.
        {"pronto/broken.pronto", 0, "unreadable", ""},
        {"pronto/nec.pronto", 1, "kept", "nec:0x0408"},
        {"pronto/power.pronto", 1, "kept", "nec:0x0408"},
        {"pronto/rc5.pronto", 1, "kept", "rc5:0x050c (toggle 0)"},
        {"pronto/rc5x.pronto", 1, "kept", "rc5x_20:0x05020c (toggle 0)"},
        {"pronto/rc6.pronto", 1, "kept", "rc6_0:0x000c (toggle 0)"},
};

class CheckCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        db_ = new ScratchDir();
        write(db_);
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }

    static void write(ScratchDir* db) {
        const std::vector<int32_t> nec = encoded(irproto::Protocol::Nec, 0x0408);
        db->file("README.txt", "Remotes of the house, as the tools of each keep them.\n");

        db->subdir("captures");
        db->file("captures/carrier-0.mode2", mode2Text(nec, "carrier 0\n"));
        db->file("captures/long.mode2", "pulse 3000000\nspace 1500000\npulse 560\n");
        db->file("captures/nec.mode2", mode2Text(captured(nec, 60, 1)));
        db->link("captures/link.mode2", "nec.mode2");
        db->file("captures/rc5.txt",
                 rawText(captured(encoded(irproto::Protocol::Rc5, 0x050c), 60, 2), " ") + "\n");
        db->file("captures/unknown-1.mode2", mode2Text(unknownProtocol(24, 3)));
        db->file("captures/unknown-2.mode2",
                 "# a learned key, no protocol known\n" + mode2Text(unknownProtocol(32, 4)));
        db->file("captures/unknown-3.txt", rawText(unknownProtocol(16, 5), "\n") + "\n");

        db->subdir("flipper");
        db->file("flipper/living-room.ir",
                 "Filetype: IR signals file\nVersion: 1\n" +
                         parsed("Power", "NEC", "04 00 00 00", "08 00 00 00") +
                         parsed("Input", "NECext", "04 FA 00 00", "08 00 00 00") +
                         parsed("Ch+", "NEC42", "1C 00 00 00", "15 00 00 00") +
                         parsed("Ch-", "NEC42ext", "1C 01 00 00", "15 EA 00 00") +
                         parsed("Vol+", "Samsung32", "07 00 00 00", "02 00 00 00") +
                         parsed("Vol-", "RC5", "05 00 00 00", "0C 00 00 00") +
                         parsed("Mute", "RC5X", "05 00 00 00", "4C 00 00 00") +
                         parsed("Menu", "RC6", "00 00 00 00", "0C 00 00 00") +
                         parsed("Sony", "SIRC", "01 00 00 00", "15 00 00 00") +
                         parsed("Sony 15", "SIRC15", "97 00 00 00", "15 00 00 00") +
                         parsed("Sony 20", "SIRC20", "3A 10 00 00", "15 00 00 00") +
                         parsed("Panasonic", "Kaseikyo", "41 54 32 00", "05 00 00 00") +
                         parsed("Pioneer", "Pioneer", "AA 00 00 00", "1B 00 00 00") +
                         parsed("RCA", "RCA", "0F 00 00 00", "54 00 00 00") +
                         parsed("Unreadable", "NEC", "zz", "08 00 00 00") +
                         raw("Slow carrier", 2000, nec));
        db->file("flipper/bedroom.ir", "Filetype: IR signals file\nVersion: 1\n" +
                                               raw("Power", 38000, captured(nec, 60, 6)) +
                                               parsed("Menu", "RC6", "00 00 00 00",
                                                      "0C 00 00 00"));

        db->subdir("keymaps");
        db->file("keymaps/every.toml",
                 "# One key of every protocol zkir encodes\n" +
                         keymapEntry("nec", "",
                                     {{"0x0408", "KEY_POWER"},
                                      {"0x070702", "KEY_VOLUMEUP"},
                                      {"0x8012abcd", "KEY_MUTE"},
                                      {"0x04fb08", "KEY_SLEEP"}}) +
                         keymapEntry("rc-5", "rc5", {{"0x1e0c", "KEY_1"}}) +
                         keymapEntry("rc-5", "rc-5x-20", {{"0x1f7f3f", "KEY_2"}}) +
                         keymapEntry("rc-5-sz", "", {{"0x28c0", "KEY_3"}}) +
                         keymapEntry("rc-6", "rc-6-0", {{"0x800c", "KEY_4"}}) +
                         keymapEntry("rc-6", "rc6_6a_20", {{"0x0a1234", "KEY_5"}}) +
                         keymapEntry("rc-6", "rc6_6a_24", {{"0x8a1234", "KEY_6"}}) +
                         keymapEntry("rc-6", "rc6_6a_32", {{"0x12345678", "KEY_7"}}) +
                         keymapEntry("rc6_mce", "", {{"0x800f0416", "KEY_8"}}) +
                         keymapEntry("sony", "sony-12", {{"0x010015", "KEY_9"}}) +
                         keymapEntry("sony", "sony-15", {{"0x970015", "KEY_0"}}) +
                         keymapEntry("sony", "sony-20", {{"0x1a8115", "KEY_A"}}) +
                         keymapEntry("jvc", "", {{"0xa1b2", "KEY_B"}}) +
                         keymapEntry("sanyo", "", {{"0x1c0015", "KEY_C"}}) +
                         keymapEntry("sharp", "", {{"0x1001", "KEY_D"}}) +
                         keymapEntry("samsung32", "", {{"0x070702", "KEY_E"}}) +
                         keymapEntry("kaseikyo", "", {{"0x325451400", "KEY_F"}}) +
                         keymapEntry("unknown", "", {{"0x01", "KEY_G"}}) +
                         "[[protocols]]\nprotocol = \"raw\"\n[[protocols.raw]]\n"
                         "keycode = \"KEY_RECORD\"\nraw = \"" +
                         rawText(std::vector<int32_t>(nec.begin(), nec.end() - 1), " ") + "\"\n");
        db->file("keymaps/living-room.toml",
                 "[[protocols]]\nname = 'jvc remote'\nprotocol = 'jvc'\n[protocols.scancodes]\n"
                 "0x0304 = 'KEY_POWER'\n" +
                         keymapEntry("sony", "sony-15", {{"0x970015", "KEY_TV"}}));

        db->subdir("pronto");
        db->file("pronto/broken.pronto", "0000 006D 0000 00ZZ 0155 00AA\n");
        db->file("pronto/nec.pronto", "900A 006D 0000 0001 04FB 08F7\n");
        db->file("pronto/power.pronto", readFile(kNecPowerFile));
        db->file("pronto/rc5.pronto", "5000 0073 0000 0001 0005 000C\n");
        db->file("pronto/rc5x.pronto", "5001 0073 0000 0002 0005 0002 000C 0000\n");
        db->file("pronto/rc6.pronto", "6000 0073 0000 0001 0000 000C\n");
    }

    static std::string db() { return db_->dir(); }

  private:
    static ScratchDir* db_;
};

ScratchDir* CheckCommandTest::db_ = nullptr;

// A line cut at its separators (two blanks).
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = line.find("  ", start)) != std::string::npos; start = at + 2) {
        out.push_back(line.substr(start, at - start));
    }
    out.push_back(line.substr(start));
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
        out.push_back(text.substr(start, at - start));
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// The text from its "summary:" line on.
std::string summaryPart(const std::string& out) {
    const size_t at = out.find("\nsummary: ");
    return at == std::string::npos ? std::string() : out.substr(at + 1);
}

TEST_F(CheckCommandTest, EverySignalOfADatabaseGetsItsVerdictInOrderWithOneWorkerOrEight) {
    const Outcome one = zkir({"check", "--jobs", "1", db()});
    const Outcome eight = zkir({"check", "--jobs", "8", db()});
    // Refused and broken signals fail the check; nothing on standard error in a pipe.
    EXPECT_EQ(one.exitCode, 1) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(eight.exitCode, 1) << eight.err;
    EXPECT_EQ(eight.err, "");
    EXPECT_EQ(one.out, eight.out);

    const std::string prefix = db() + "/";
    std::vector<std::string> fileLines;
    std::vector<std::vector<std::string>> signalLines;
    for (const std::string& line : lines(one.out)) {
        if (line.rfind("summary: ", 0) == 0) break;
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        std::vector<std::string> f = fields(line.substr(prefix.size()));
        ASSERT_GE(f.size(), 2u) << line;
        const bool signal = f[1] == "-" || f[1].find_first_not_of("0123456789") == std::string::npos;
        if (signal) {
            signalLines.push_back(f);
        } else {
            fileLines.push_back(line.substr(prefix.size()));
        }
    }

    ASSERT_EQ(signalLines.size(), std::size(kExpected)) << one.out;
    for (size_t i = 0; i < signalLines.size(); ++i) {
        const Expected& e = kExpected[i];
        const std::vector<std::string>& f = signalLines[i];
        SCOPED_TRACE(std::string(e.file) + " signal " + std::to_string(e.position));
        ASSERT_GE(f.size(), 4u);
        EXPECT_EQ(f[0], e.file);
        EXPECT_EQ(f[1], e.position == 0 ? "-" : std::to_string(e.position));
        EXPECT_EQ(f[3], e.verdict);
        if (*e.keys != '\0') {
            ASSERT_GE(f.size(), 5u);
            EXPECT_EQ(f[4], e.keys);
        }
    }

    // What the verdicts say besides their name.
    auto lineOf = [&](const char* file, size_t position) {
        for (const std::string& line : lines(one.out)) {
            const std::string start = prefix + file + "  " + std::to_string(position) + "  ";
            if (line.rfind(start, 0) == 0) return line;
        }
        return std::string();
    };
    struct Said {
        const char* file;
        size_t position;
        const char* text;
    };
    const Said said[] = {
            {"captures/carrier-0.mode2", 1,
             "refused by the HAL  carrier 0 Hz, 68 elements, 73753 us: Status(-7, "
             "EX_UNSUPPORTED_OPERATION): ''; the HAL logged 'ConsumerIr Stub: consumerir_transmit "
             "frequence error'"},
            {"captures/long.mode2", 1,
             "too long to render  the pattern lasts 4500560 us: expected at most 4000000 us"},
            {"captures/unknown-1.mode2", 1, "not decodable  nothing read (the "},
            {"captures/unknown-1.mode2", 1, "; carrier 38000 -> 38461.5 Hz"},
            {"flipper/living-room.ir", 15,
             "'Unreadable'  unreadable  " },
            {"flipper/living-room.ir", 15, "line 91: address 'zz': expected 4 hex bytes"},
            {"flipper/living-room.ir", 16,
             "'Slow carrier'  broken by the HAL  nec:0x0408 -> nothing  margin "},
            {"flipper/living-room.ir", 16,
             " -> none  the nec decoder alone broke at #2 (bit 0 pulse): "},
            {"flipper/living-room.ir", 16,
             "warning: 2000 Hz requested is more than 5 % from every carrier the HAL lists"},
            {"keymaps/every.toml", 4, "'KEY_SLEEP'  declared code differs  nec:0x0408  margin "},
            {"keymaps/living-room.toml", 1, "'KEY_POWER' in 'jvc remote'  kept  jvc:0x0304  "},
            {"keymaps/every.toml", 4,
             "declares nec:0x04fb08: necx:0x04fb08; a keymap for necx reads nec:0x0408  "
             "warning: KEY_SLEEP: nec:0x04fb08 is sent as nec:0x0408: its address bytes 04 fb "
             "are complements"},
            {"keymaps/every.toml", 21, "protocol 'unknown' names no IR protocol"},
    };
    for (const Said& s : said) {
        const std::string line = lineOf(s.file, s.position);
        EXPECT_NE(line.find(s.text), std::string::npos) << s.text << "\nin: " << line;
    }
    const std::string brokenPronto = db() + "/pronto/broken.pronto  -  -  unreadable  ";
    EXPECT_NE(one.out.find(brokenPronto), std::string::npos) << one.out;

    // Files that are not checked are named in their place; so are a reader's warnings.
    EXPECT_EQ(fileLines,
              (std::vector<std::string>{
                      "README.txt  not recognised: in no format zkir reads",
                      "captures/link.mode2  not followed: a symbolic link",
                      "flipper/living-room.ir  warning  " + prefix +
                              "flipper/living-room.ir line 96: a Flipper sends carriers from "
                              "10000 to 1000000 Hz and would move 2000 Hz to the nearer one",
              }));

    // The summary: every verdict counted, by file and by protocol; where the default carrier
    // went; what was not checked; why the exit status is 1.
    const std::string summary = summaryPart(one.out);
    std::map<std::string, size_t> counted;
    for (const Expected& e : kExpected) ++counted[e.verdict];
    std::string totals = "summary: " + std::to_string(std::size(kExpected)) +
                         " signals in 17 files (2 more not checked)\n";
    for (const char* verdict : {"refused by the HAL", "unreadable", "too long to render",
                                "not decodable", "broken by the HAL", "declared code differs",
                                "kept"}) {
        char line[64];
        snprintf(line, sizeof line, "  %-21s %6zu\n", verdict, counted[verdict]);
        totals += line;
    }
    EXPECT_EQ(summary.substr(0, summary.find("by file:")), totals);
    for (const char* part : {
                 "  refused  unreadable  too-long  not-decodable  broken  declared-differs  kept  "
                 "format   file\n",
                 "        0           1         0              1       1                 0    13  "
                 "flipper  " ,
                 "        0           1         0              0       0                 0     0  "
                 "pronto   " ,
                 "        0           1         0              0       0                 1    20  "
                 "keymap   ",
                 "by protocol (the first key read before the HAL):\n",
                 "\nweakest margins after the HAL (kept signals):\n",
                 "\n  durations with no carrier sent at 38000 Hz: keymap 1 signal, mode2 4, raw 2\n",
                 "not checked:\n  " ,
                 "README.txt  not recognised: in no format zkir reads\n  ",
                 "captures/link.mode2  not followed: a symbolic link\n",
                 "exit status 1: 1 signal refused by the HAL, 1 broken by the HAL\n",
         }) {
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\nin:\n" << summary;
    }
}

}  // namespace
}  // namespace zk::zkir
