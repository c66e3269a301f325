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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CheckFiles.h"
#include "CheckReport.h"
#include "ChildProcess.h"
#include "Formats.h"
#include "ScratchDir.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;

// ---- The database ------------------------------------------------------------------------------

std::vector<int32_t> encoded(irproto::Protocol protocol, uint64_t scancode) {
    // A failed encode is recorded with EXPECT, not ASSERT, since ASSERT cannot be used in a
    // function that returns a value. The empty pattern then goes on into the file being written,
    // so one bad scancode shows up as this failure and later as a wrong verdict.
    const irproto::Result<std::vector<int32_t>> pattern = irproto::encode(protocol, scancode);
    EXPECT_TRUE(pattern) << pattern.error;
    return pattern ? *pattern : std::vector<int32_t>();
}

// The pattern up to its last mark, as a receiver captures it.
std::vector<int32_t> marked(std::vector<int32_t> pattern) {
    // Durations alternate from a pulse at index 0, so an even count ends in a space: 68 durations
    // become 67, while 67 stay as they are. The test for empty is needed because 0 is even too,
    // and pop_back on an empty vector is undefined.
    if (pattern.size() % 2 == 0 && !pattern.empty()) pattern.pop_back();
    return pattern;
}

// The pattern as a receiver captured it: up to its last mark, every duration moved by up to
// +/-jitter us.
std::vector<int32_t> captured(std::vector<int32_t> pattern, int jitter, uint32_t seed) {
    // The trailing space goes first, so the jitter falls on the durations a receiver would have
    // measured and on no others.
    pattern = marked(pattern);
    // The standard fixes the sequence mt19937 gives for a seed, so a capture is the same in each
    // run and on each platform. The library's distributions carry no such promise, which is why
    // the range is taken with % below.
    std::mt19937 rng(seed);
    // With jitter 60, rng() % 121 gives 0 to 120, and taking 60 off gives -60 to +60. The cast to
    // a signed type comes before the subtraction; done unsigned, a draw of 10 would wrap to a huge
    // number instead of giving -50. Durations must be longer than the jitter to stay positive.
    for (int32_t& d : pattern) d += static_cast<int32_t>(rng() % (2 * jitter + 1)) - jitter;
    return pattern;
}

// mode2 -m's columns: values right-aligned in 8 characters after a blank, the first line's
// first a space (the time before the press), every later line starting with a pulse.
std::string columnsText(const std::vector<int32_t>& pattern) {
    // One blank and 100000 right-aligned in 8 characters: three blanks, then the number at column
    // 4. The test expects the reader's warning about the leading space at just that column.
    std::string text = "   100000";
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The line break comes before each group of six, so at i = 0 it ends the line of the
        // leading space. Six is even, so each group starts at an even index, which is a pulse.
        if (i % 6 == 0) text += "\n";
        // Holds the blank, the longest int32_t (11 characters with its sign) and the terminator:
        // 13 of the 16 bytes.
        char value[16];
        snprintf(value, sizeof value, " %8d", pattern[i]);
        text += value;
    }
    return text + "\n";
}

// A capture of a protocol no decoder knows: a 3500/1750 leader, 420 us pulses, spaces of 420
// or 1260 us, and a stop pulse.
std::vector<int32_t> unknownProtocol(int bits, uint32_t seed) {
    // The bits come from the seed, so each capture is a different key of the same made-up
    // protocol. A capture has 2 + 2 * bits + 1 durations: 51 for 24 bits.
    std::mt19937 rng(seed);
    std::vector<int32_t> pattern = {3500, 1750};
    for (int i = 0; i < bits; ++i) {
        // Pulse before space keeps the alternation that the text writers below rely on; they tell
        // a pulse from a space by its index alone.
        pattern.push_back(420);
        pattern.push_back(rng() % 2 == 0 ? 420 : 1260);
    }
    // Closes the last space with a pulse. The count is then odd, so captured() drops nothing from
    // the end.
    pattern.push_back(420);
    // A second seed keeps the jitter from replaying the draws that chose the bits.
    return captured(pattern, 40, seed + 1);
}

// The head goes before the timings as it stands, so it must bring its own line break. It carries a
// "carrier 0" line for one file and a remark for another.
std::string mode2Text(const std::vector<int32_t>& pattern, const std::string& head = "") {
    std::string text = head;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Even indexes are pulses. A pattern that began with a space would be written with each
        // kind swapped.
        text += (i % 2 == 0 ? "pulse " : "space ") + std::to_string(pattern[i]) + "\n";
    }
    return text;
}

// The separator goes between durations and not after the last, so callers add the final line break
// where they need one. The pattern 900, 450, 560 with a blank gives "+900 -450 +560"; with "\n" it
// gives one duration a line. The sign tells the kind, so both layouts say the same.
std::string rawText(const std::vector<int32_t>& pattern, const char* separator) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (i != 0) text += separator;
        text += (i % 2 == 0 ? "+" : "-") + std::to_string(pattern[i]);
    }
    return text;
}

// Plain numbers without signs, where the place alone tells a pulse from a space. The raw_codes of
// the LIRC file use the same layout, so they are written with it too.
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
    return std::string("#\nname: ") + name + "\ntype: raw\nfrequency: " + std::to_string(frequency) +
           "\nduty_cycle: 0.330000\ndata: " + flipperData(pattern) + "\n";
}

std::string keymapEntry(const char* protocol, const char* variant,
                        const std::vector<std::pair<const char*, const char*>>& keys) {
    // The pairs are written in the order given, and that order decides the position of each key in
    // kExpected. Scancodes stay text, so leading zeros such as those of 0x0a1234 reach the file
    // unchanged.
    std::string text = std::string("[[protocols]]\nprotocol = \"") + protocol + "\"\n";
    // An empty variant leaves the line out altogether; it is not written as an empty string.
    if (*variant != '\0') text += std::string("variant = \"") + variant + "\"\n";
    text += "[protocols.scancodes]\n";
    for (const auto& [scancode, key] : keys) text += std::string(scancode) + " = \"" + key + "\"\n";
    return text;
}

// What every signal of the database must get: the file (under the database), the signal's
// place in it, the verdict and the keys a receiver reads before the HAL ("before -> after" when
// the HAL broke them; "" where the verdict names no keys).
struct Expected {
    // Relative to the database, as its directory has a new path in each run. The tests strip or
    // add that prefix.
    const char* file;
    // Counts from 1 within the file. 0 marks a file that gave no signal to count; the text output
    // shows it as "-" and JSON as null.
    size_t position;
    // The exact words of the text output. The JSON test maps them to its short ids, so a verdict
    // new to this table needs an entry there too.
    const char* verdict;
    // An empty string makes the test skip the keys field; it does not assert that the field is
    // empty.
    const char* keys;
};

// Rows stand in the order of the walk: directories and files by name, then signals by position.
// They are matched by index, so a signal added in write() needs its row in the same place. Much of
// the summary is counted from this table, but the number of files, the rows by format and the
// carrier counts are written out in the tests and must be changed by hand.
const Expected kExpected[] = {
        // Captures: mode2 and +N -N timings, one a file.
        {"captures/carrier-0.mode2", 1, "refused by the HAL", ""},
        {"captures/columns.mode2", 1, "kept", "sony12:0x010015"},
        {"captures/long.mode2", 1, "too long to render", ""},
        {"captures/mce.irctl", 1, "kept", "rc6_mce:0x800f0416 (toggle 0)"},
        {"captures/nec.mode2", 1, "kept", "nec:0x0408"},
        {"captures/rc5.txt", 1, "kept", "rc5:0x050c (toggle 0)"},
        {"captures/unknown-1.mode2", 1, "not decodable", ""},
        {"captures/unknown-2.mode2", 1, "not decodable", ""},
        {"captures/unknown-3.txt", 1, "not decodable", ""},
        // Flipper files: a parsed signal of every protocol a Flipper names, as a Flipper sends
        // it (RCA, which xbox-dvd's decoder reads first); a field that cannot be read; NEC at
        // 2000 Hz, where a 560 us mark is barely one 500 us period.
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
        {"flipper/living-room.ir", 14, "kept", "xbox-dvd:0x0d5 (no rc-core decoder)"},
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
        {"keymaps/every.toml", 21, "kept", "xmp:0x1234abcd (rc-core's decoder reads none)"},
        // With every decoder on, imon reads rc-mm-12 and rc-mm-24 frames first.
        {"keymaps/every.toml", 22, "kept", "imon:0x7fffffff"},
        {"keymaps/every.toml", 23, "kept", "imon:0x7fffffff"},
        {"keymaps/every.toml", 24, "kept", "rc-mm-32:0x12345678 (toggle 0)"},
        {"keymaps/every.toml", 25, "kept", "imon:0x2a8195b7"},
        {"keymaps/every.toml", 26, "kept", "mcir2-kbd:0x000400"},
        {"keymaps/every.toml", 27, "kept", "mcir2-mse:0x1fffff"},
        {"keymaps/every.toml", 28, "kept", "xbox-dvd:0xa0b (no rc-core decoder)"},
        {"keymaps/every.toml", 29, "unreadable", ""},
        {"keymaps/every.toml", 30, "kept", "nec:0x0408"},
        {"keymaps/living-room.toml", 1, "kept", "jvc:0x0304"},
        {"keymaps/living-room.toml", 2, "kept", "rc5_sz:0x2fff (toggle 1)"},
        // The decoders ir-keytable loads, with the keymap's parameters: rc-core's own decoders
        // read the frames first where they can.
        {"keymaps/loaded.toml", 1, "kept", "sony12:0x010015"},
        {"keymaps/loaded.toml", 2, "kept", "rc5:0x050c (toggle 0)"},
        {"keymaps/loaded.toml", 3, "kept", "samsung36:0x0400e00ff (a keymap's decoder)"},
        {"keymaps/loaded.toml", 4, "kept", "nec:0x0408"},
        // LIRC: a remote of codes, and one of raw codes.
        {"lirc/living-room.lircd.conf", 1, "kept", "nec:0x0408"},
        {"lirc/living-room.lircd.conf", 2, "kept", "nec:0x0402"},
        {"lirc/living-room.lircd.conf", 3, "kept", "rc5:0x050c (toggle 0)"},
        // Pronto: a learned code and every protocol-coded form; a file whose code is malformed.
        {"pronto/broken.pronto", 0, "unreadable", ""},
        {"pronto/nec.pronto", 1, "kept", "nec:0x0408"},
        {"pronto/power.pronto", 1, "kept", "nec:0x0408"},
        {"pronto/rc5.pronto", 1, "kept", "rc5:0x050c (toggle 0)"},
        {"pronto/rc5x.pronto", 1, "kept", "rc5x_20:0x05020c (toggle 0)"},
        {"pronto/rc6.pronto", 1, "kept", "rc6_0:0x000c (toggle 0)"},
};

// The tests share one database, written once and not changed by them. A test that needs other
// files makes a ScratchDir of its own, because another file here would change the counts the
// others expect.
class CheckCommandTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, so db_ is set in each test body and null
    // outside the suite.
    static void SetUpTestSuite() {
        db_ = new ScratchDir();
        write(db_);
    }
    static void TearDownTestSuite() {
        delete db_;
        // Cleared so that a repeated run of the suite in the same process starts from null and not
        // from a deleted object.
        db_ = nullptr;
    }

    static void write(ScratchDir* db) {
        // The exact pattern, without jitter. It is used as it is where the outcome must not hang
        // on chance timing: the refused carrier, the slow carrier and the raw keymap entry.
        const std::vector<int32_t> nec = encoded(irproto::Protocol::Nec, 0x0408);
        db->file("README.txt", "Remotes of the house, as the tools of each keep them.\n");

        db->subdir("captures");
        // The timings are good NEC; the carrier line is what gets the signal refused. That lets
        // the test with --carrier 36000 show the same file kept.
        db->file("captures/carrier-0.mode2", mode2Text(marked(nec), "carrier 0\n"));
        db->file("captures/columns.mode2",
                 columnsText(captured(encoded(irproto::Protocol::Sony12, 0x010015), 40, 7)));
        // 3000000 + 1500000 + 560 = 4500560 us, beyond the 4000000 us that the expected message
        // names as the most allowed.
        db->file("captures/long.mode2", "pulse 3000000\nspace 1500000\npulse 560\n");
        // Holds a scancode instead of timings. It is still told as mode2, and it is not among the
        // signals counted as durations with no carrier.
        db->file("captures/mce.irctl", "# ir-ctl -s reads it\nscancode rc6_mce:0x800f0416\n");
        db->file("captures/nec.mode2", mode2Text(captured(nec, 60, 1)));
        // Met during the walk, so it is named as not followed and nec.mode2 is counted once.
        db->link("captures/link.mode2", "nec.mode2");
        db->file("captures/rc5.txt",
                 rawText(captured(encoded(irproto::Protocol::Rc5, 0x050c), 60, 2), " ") + "\n");
        // The three unknown captures differ in length as well as in seed: 24, 32 and 16 bits give
        // 51, 67 and 35 durations.
        db->file("captures/unknown-1.mode2", mode2Text(unknownProtocol(24, 3)));
        db->file("captures/unknown-2.mode2",
                 "# a learned key, no protocol known\n" + mode2Text(unknownProtocol(32, 4)));
        db->file("captures/unknown-3.txt", rawText(unknownProtocol(16, 5), "\n") + "\n");

        db->subdir("flipper");
        // The order of these entries gives positions 1 to 16. The bytes of a field come lowest
        // first: the address 3A 10 of "Sony 20" is 0x103a, whose low five bits are 0x1a and whose
        // remaining bits are 0x81. With command 0x15 that makes the expected sony20:0x1a8115.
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
                         raw("Slow carrier", 2000, marked(nec)));
        // Written after living-room.ir but checked before it, since the walk goes by name and not
        // by the order of creation.
        db->file("flipper/bedroom.ir", "Filetype: IR signals file\nVersion: 1\n" +
                                               raw("Power", 38000, captured(nec, 60, 6)) +
                                               parsed("Menu", "RC6", "00 00 00 00", "0C 00 00 00"));

        db->subdir("keymaps");
        // Positions count keys, not [[protocols]] entries: the four nec keys are signals 1 to 4,
        // so the first rc-5 key is signal 5. The fourth, 0x04fb08, has address bytes that are
        // complements (0x04 ^ 0xfb = 0xff), so it goes out as plain nec:0x0408 and differs from
        // what it declares. The unknown protocol is signal 29 and the raw entry 30.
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
                         keymapEntry("xmp", "", {{"0x1234abcd", "KEY_H"}}) +
                         keymapEntry("rc-mm", "rc-mm-12", {{"0x123", "KEY_I"}}) +
                         keymapEntry("rc-mm", "rc-mm-24", {{"0x123456", "KEY_J"}}) +
                         keymapEntry("rc-mm", "rc-mm-32", {{"0x12345678", "KEY_K"}}) +
                         keymapEntry("imon", "", {{"0x2a8195b7", "KEY_L"}}) +
                         keymapEntry("mce_kbd", "mcir2-kbd", {{"0x000400", "KEY_M"}}) +
                         keymapEntry("mce_kbd", "mcir2-mse", {{"0x1fffff", "KEY_N"}}) +
                         keymapEntry("xbox_dvd", "", {{"0xa0b", "KEY_O"}}) +
                         keymapEntry("unknown", "", {{"0x01", "KEY_G"}}) +
                         "[[protocols]]\nprotocol = \"raw\"\n[[protocols.raw]]\n"
                         "keycode = \"KEY_RECORD\"\nraw = \"" +
                         rawText(marked(nec), " ") + "\"\n");
        // The decoders ir-keytable loads for a keymap, with the keymap's parameters.
        db->file("keymaps/loaded.toml",
                 "[[protocols]]\nname = 'Sony-like'\nprotocol = 'pulse_length'\n"
                 "header_pulse = 2400\nheader_space = 600\nbit_space = 600\nbit_0_pulse = 600\n"
                 "bit_1_pulse = 1200\nbits = 12\nreverse = 1\ncarrier = 40000\n"
                 "[protocols.scancodes]\n0x095 = 'KEY_POWER'\n"
                 "[[protocols]]\nname = 'RC5-like'\nprotocol = 'manchester'\ntoggle_bit = 11\n"
                 "scancode_mask = 0x2000\ncarrier = 36000\n[protocols.scancodes]\n"
                 "0x114c = 'KEY_PLAY'\n"
                 "[[protocols]]\nprotocol = 'samsung36'\n[protocols.scancodes]\n"
                 "0x400e00ff = 'KEY_STOP'\n"
                 "[[protocols]]\nname = 'NEC-like'\nprotocol = 'pulse_distance'\n"
                 "header_pulse = 9000\nheader_space = 4500\nrepeat_pulse = 9000\n"
                 "repeat_space = 2250\nbit_pulse = 560\nbit_0_space = 560\nbit_1_space = 1690\n"
                 "trailer_pulse = 560\nbits = 32\nreverse = 1\n[protocols.scancodes]\n"
                 "0xf708fb04 = 'KEY_PAUSE'\n");
        // The first entry has a name and single-quoted strings, the second neither. The name is
        // what the test looks for in "'KEY_POWER' in 'jvc remote'".
        db->file("keymaps/living-room.toml",
                 "[[protocols]]\nname = 'jvc remote'\nprotocol = 'jvc'\n[protocols.scancodes]\n"
                 "0x0304 = 'KEY_POWER'\n" +
                         keymapEntry("sony", "sony-15", {{"0x970015", "KEY_TV"}}));

        db->subdir("lirc");
        // These codes are written highest bit first, while NEC sends each byte lowest bit first,
        // so each byte reads reversed: 0x20 is address 0x04, 0x10 is command 0x08 and 0x40 is
        // command 0x02. That gives nec:0x0408 and nec:0x0402. The first remote names no frequency
        // and the second does, so two LIRC signals count as sent at the default carrier.
        db->file("lirc/living-room.lircd.conf",
                 "# An LG television, and a learned key\n"
                 "begin remote\n  name lg-tv\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n"
                 "  eps 30\n  aeps 100\n  header 9000 4500\n  one 560 1690\n  zero 560 560\n"
                 "  ptrail 560\n  repeat 9000 2250\n  pre_data_bits 16\n  pre_data 0x20DF\n"
                 "  gap 108000\n  begin codes\n    KEY_POWER 0x10EF\n    KEY_VOLUMEUP 0x40BF\n"
                 "  end codes\nend remote\n\n"
                 "begin remote\n  name learned\n  flags RAW_CODES\n  frequency 36000\n"
                 "  gap 40000\n  begin raw_codes\n    name KEY_OK\n      " +
                         flipperData(captured(encoded(irproto::Protocol::Rc5, 0x050c), 40, 8)) +
                         "\n  end raw_codes\nend remote\n");

        db->subdir("pronto");
        // "00ZZ" is not a hex word. The file fails as a whole, which gives its row position 0 and
        // not 1.
        db->file("pronto/broken.pronto", "0000 006D 0000 00ZZ 0155 00AA\n");
        // The last two words hold each byte with its complement: 04 FB and 08 F7, so address 0x04
        // and command 0x08.
        db->file("pronto/nec.pronto", "900A 006D 0000 0001 04FB 08F7\n");
        // Copied from an existing file, unlike the other codes here, which are spelled out.
        db->file("pronto/power.pronto", readFile(kNecPowerFile));
        db->file("pronto/rc5.pronto", "5000 0073 0000 0001 0005 000C\n");
        db->file("pronto/rc5x.pronto", "5001 0073 0000 0002 0005 0002 000C 0000\n");
        db->file("pronto/rc6.pronto", "6000 0073 0000 0001 0000 000C\n");
    }

    // Valid only while the suite runs, between SetUpTestSuite and TearDownTestSuite, as it follows
    // db_ without a check.
    static std::string db() { return db_->dir(); }

  private:
    static ScratchDir* db_;
};

// The database itself cannot be made here, before main: encoded() reports through EXPECT, which
// belongs inside a running test program.
ScratchDir* CheckCommandTest::db_ = nullptr;

// A line cut at its separators (two blanks).
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    // Only a pair of blanks cuts, so "too long to render" stays one field. The search resumes
    // after the pair: "a  b c" gives "a" and "b c", while three blanks leave the third at the head
    // of the next field.
    for (size_t at; (at = line.find("  ", start)) != std::string::npos; start = at + 2) {
        out.push_back(line.substr(start, at - start));
    }
    // What follows the last separator is added even when empty, so the result has at least one
    // field and f[0] exists for an empty line as well.
    out.push_back(line.substr(start));
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // An empty line in the middle is kept as an empty string, so the lines joined again give the
    // same text.
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
        out.push_back(text.substr(start, at - start));
    }
    // Keeps a last line that has no line break. A text that ends in one gives no extra empty line:
    // "a\nb\n" is two lines. An empty text gives an empty vector, so look before calling back().
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// The text from its "summary:" line on.
std::string summaryPart(const std::string& out) {
    // The line break in the search keeps "summary: " from matching inside a line, and at + 1 drops
    // it from the result. A text that starts with the summary gives an empty string, so the output
    // of --quiet is compared directly and not passed through here.
    const size_t at = out.find("\nsummary: ");
    return at == std::string::npos ? std::string() : out.substr(at + 1);
}

// The runs over the whole database, each made once for the tests that look at it.
const Outcome& checked(const std::vector<std::string>& options, const std::string& db) {
    // The key is the options alone, without the database path, so calls must pass the same
    // database. References handed out stay valid while later runs are added, because std::map does
    // not move its elements; a vector would not keep that promise.
    static std::map<std::vector<std::string>, Outcome> runs;
    // The words are compared in order: the same options in another order count as a different run
    // and start the command again.
    const auto it = runs.find(options);
    if (it != runs.end()) return it->second;
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(db);
    return runs[options] = zkir(args);
}

// The outputs with one and eight workers must be equal byte for byte, so the rest of the test
// takes apart just the first. It sorts the lines into signals and files, holds the signals against
// kExpected and then looks at the summary.
TEST_F(CheckCommandTest, EverySignalOfADatabaseGetsItsVerdictInOrderWithOneWorkerOrEight) {
    const Outcome& one = checked({"--jobs", "1"}, db());
    const Outcome& eight = checked({"--jobs", "8"}, db());
    // Refused and broken signals fail the check; nothing on standard error in a pipe.
    EXPECT_EQ(one.exitCode, 1) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(eight.exitCode, 1) << eight.err;
    EXPECT_EQ(eight.err, "");
    EXPECT_EQ(one.out, eight.out);

    // The slash is part of the prefix, so the stripped path is what kExpected and the file lines
    // spell.
    const std::string prefix = db() + "/";
    std::vector<std::string> fileLines;
    std::vector<std::vector<std::string>> signalLines;
    for (const std::string& line : lines(one.out)) {
        // Lines of the summary do not start with a path and would fail the check below.
        if (line.rfind("summary: ", 0) == 0) break;
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        std::vector<std::string> f = fields(line.substr(prefix.size()));
        ASSERT_GE(f.size(), 2u) << line;
        // The second field tells the two kinds of line apart: a signal has its position there,
        // digits or "-", and a file has words such as "warning" or "not recognised: ...".
        const bool signal = f[1] == "-" || f[1].find_first_not_of("0123456789") == std::string::npos;
        if (signal) {
            signalLines.push_back(f);
        } else {
            // Kept uncut, since the message is compared as a whole and not by its fields.
            fileLines.push_back(line.substr(prefix.size()));
        }
    }

    // Stops the test on a different count, because the loop below uses one index for both lists
    // and would run past the end of kExpected.
    ASSERT_EQ(signalLines.size(), std::size(kExpected)) << one.out;
    for (size_t i = 0; i < signalLines.size(); ++i) {
        const Expected& e = kExpected[i];
        const std::vector<std::string>& f = signalLines[i];
        SCOPED_TRACE(std::string(e.file) + " signal " + std::to_string(e.position));
        // The fields are file, position, name, verdict and, where there are any, keys. The name at
        // f[2] is not compared here; some of the texts further down include it.
        ASSERT_GE(f.size(), 4u);
        EXPECT_EQ(f[0], e.file);
        EXPECT_EQ(f[1], e.position == 0 ? "-" : std::to_string(e.position));
        EXPECT_EQ(f[3], e.verdict);
        if (*e.keys != '\0') {
            // Keys form a fifth field that some verdicts lack, so the size is checked again before
            // it is read.
            ASSERT_GE(f.size(), 5u);
            EXPECT_EQ(f[4], e.keys);
        }
    }

    // What the verdicts say besides their name.
    auto lineOf = [&](const char* file, size_t position) {
        for (const std::string& line : lines(one.out)) {
            // The two blanks after the position are part of the match. Without them, position 1 of
            // living-room.ir would also match positions 10 to 16.
            const std::string start = prefix + file + "  " + std::to_string(position) + "  ";
            if (line.rfind(start, 0) == 0) return line;
        }
        // An empty line makes the search for the expected text fail, and the message then shows
        // nothing after "in:".
        return std::string();
    };
    // A piece of text that must stand somewhere in the line of that signal. One signal may have
    // several rows, which leaves out the numbers in between, such as margins, that the test does
    // not fix.
    struct Said {
        const char* file;
        size_t position;
        const char* text;
    };
    const Said said[] = {
            {"captures/carrier-0.mode2", 1,
             "refused by the HAL  carrier 0 Hz, 67 elements, 68123 us: Status(-7, "
             "EX_UNSUPPORTED_OPERATION): ''; the HAL logged 'ConsumerIr Stub: consumerir_transmit "
             "frequence error'"},
            {"captures/long.mode2", 1,
             "too long to render  the pattern lasts 4500560 us: expected at most 4000000 us"},
            {"captures/unknown-1.mode2", 1, "not decodable  nothing read (the "},
            {"captures/unknown-1.mode2", 1, "; carrier 38000 -> 38461.5 Hz"},
            {"flipper/living-room.ir", 15, "'Unreadable'  unreadable  "},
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
            {"keymaps/every.toml", 29, "protocol 'unknown' names no IR protocol"},
    };
    for (const Said& s : said) {
        const std::string line = lineOf(s.file, s.position);
        EXPECT_NE(line.find(s.text), std::string::npos) << s.text << "\nin: " << line;
    }
    // Looked up by itself because lineOf() writes the position as a number, and this file has "-"
    // for both position and name.
    const std::string brokenPronto = db() + "/pronto/broken.pronto  -  -  unreadable  ";
    EXPECT_NE(one.out.find(brokenPronto), std::string::npos) << one.out;

    // Files that are not checked are named in their place; so are a reader's warnings.
    EXPECT_EQ(fileLines,
              (std::vector<std::string>{
                      "README.txt  not recognised: in no format zkir reads",
                      "captures/columns.mode2  warning  " + prefix +
                              "captures/columns.mode2 line 1 column 4: a space before the first "
                              "pulse, ignored",
                      "captures/link.mode2  not followed: a symbolic link",
                      "flipper/living-room.ir  warning  " + prefix +
                              "flipper/living-room.ir line 96: a Flipper sends carriers from "
                              "10000 to 1000000 Hz and would move 2000 Hz to the nearer one",
              }));

    // The summary: every verdict counted, by file and by protocol; where the default carrier
    // went; what was not checked; why the exit status is 1.
    const std::string summary = summaryPart(one.out);
    // The counts come from kExpected, so a row added there changes the expected totals too. A
    // verdict missing from the table would count as 0, since operator[] inserts it.
    std::map<std::string, size_t> counted;
    for (const Expected& e : kExpected) ++counted[e.verdict];
    std::string totals = "summary: " + std::to_string(std::size(kExpected)) +
                         " signals in 21 files (2 more not checked)\n";
    for (const char* verdict :
         {"refused by the HAL", "unreadable", "too long to render", "not decodable",
          "broken by the HAL", "declared code differs", "kept"}) {
        char line[64];
        // The widest verdict, "declared code differs", has 21 characters, so the counts line up in
        // one column.
        snprintf(line, sizeof line, "  %-21s %6zu\n", verdict, counted[verdict]);
        totals += line;
    }
    // Compared up to "by file:", so an extra line or a different order of verdicts between the
    // heading and that part fails the test.
    EXPECT_EQ(summary.substr(0, summary.find("by file:")), totals);
    // The rows by format can be counted from the table: living-room.ir has 16 signals, 1
    // unreadable, 1 broken and 14 kept; every.toml has 30, 1 unreadable, 1 declared differently
    // and 28 kept. Of the seven mode2 captures, one gives its carrier and one is a scancode, which
    // leaves 5 sent at the default carrier.
    for (const char* part : {
                 "  refused  unreadable  too-long  not-decodable  broken  declared-differs  kept  "
                 "format   file\n",
                 "        0           1         0              0       1                 0    14  "
                 "flipper  ",
                 "        0           1         0              0       0                 0     0  "
                 "pronto   ",
                 "        0           1         0              0       0                 1    28  "
                 "keymap   ",
                 "by protocol (the first key read before the HAL):\n",
                 "\nweakest margins after the HAL (signals it did not break):\n",
                 "\n  durations with no carrier sent at 38000 Hz: keymap 1 signal, lirc 2, mode2 "
                 "5, raw "
                 "2\n",
                 "not checked:\n  ",
                 "README.txt  not recognised: in no format zkir reads\n  ",
                 "captures/link.mode2  not followed: a symbolic link\n",
                 "exit status 1: 1 signal refused by the HAL, 1 broken by the HAL\n",
         }) {
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\nin:\n" << summary;
    }
}

// "key": "value" in a JSON line, the value as written (a string without its quotes).
std::string jsonField(const std::string& line, const std::string& key) {
    // The closing quote and colon are part of the match, so "verdict" does not find "verdictText".
    // The first match in the line wins, nested objects included, so this suits keys that come
    // before any nested one of the same name.
    const std::string start = "\"" + key + "\": ";
    const size_t at = line.find(start);
    // Differs from any value the tests expect, so a missing key fails the comparison and shows up
    // in its message.
    if (at == std::string::npos) return "<none>";
    const size_t from = at + start.size();
    // Ends at the next quote. A value with an escaped quote would be cut short there.
    if (line[from] == '"') return line.substr(from + 1, line.find('"', from + 1) - from - 1);
    // Takes a number or null up to the next comma or brace: "position": 12, gives 12. An object
    // would be cut at its first comma.
    return line.substr(from, line.find_first_of(",}", from) - from);
}

// Walks the JSON lines beside kExpected, as the text test does, with one counter for signals and
// one for files, since lines of both types are mixed. The last line is held back for the summary.
TEST_F(CheckCommandTest, JsonGivesAnObjectALineAndTheSummaryLast) {
    const Outcome& json = checked({"--jobs", "8", "--json"}, db());
    EXPECT_EQ(json.exitCode, 1) << json.err;
    EXPECT_EQ(json.err, "");
    // Maps the words of the text output to the short ids of JSON. Both are checked for each
    // signal, so the two outputs cannot drift apart unseen.
    const std::map<std::string, std::string> ids = {{"refused by the HAL", "refused"},
                                                    {"unreadable", "unreadable"},
                                                    {"too long to render", "too-long"},
                                                    {"not decodable", "not-decodable"},
                                                    {"broken by the HAL", "broken"},
                                                    {"declared code differs", "declared-differs"},
                                                    {"kept", "kept"}};
    const std::vector<std::string> all = lines(json.out);
    ASSERT_FALSE(all.empty());
    size_t files = 0;
    size_t signal = 0;
    // i + 1 < size leaves out the last line. Written as size - 1 it would wrap for an empty list.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const std::string& line = all[i];
        ASSERT_EQ(line.front(), '{') << line;
        ASSERT_EQ(line.back(), '}') << line;
        const std::string type = jsonField(line, "type");
        if (type == "file") {
            ++files;
            continue;
        }
        ASSERT_EQ(type, "signal") << line;
        // Checked before the index is used, so more signals than expected stop the test instead of
        // reading past the table.
        ASSERT_LT(signal, std::size(kExpected));
        const Expected& e = kExpected[signal++];
        SCOPED_TRACE(line);
        EXPECT_EQ(jsonField(line, "file"), db() + "/" + e.file);
        EXPECT_EQ(jsonField(line, "position"),
                  e.position == 0 ? "null" : std::to_string(e.position));
        EXPECT_EQ(jsonField(line, "verdict"), ids.at(e.verdict));
        EXPECT_EQ(jsonField(line, "verdictText"), e.verdict);
    }
    // The loop catches signals beyond the table; this catches output that ends too soon.
    EXPECT_EQ(signal, std::size(kExpected));
    EXPECT_EQ(files, 23u);  // the 21 checked and the 2 that are not
    const std::string& summary = all.back();
    EXPECT_EQ(jsonField(summary, "type"), "summary");
    EXPECT_EQ(jsonField(summary, "signals"), std::to_string(std::size(kExpected)));
    EXPECT_EQ(jsonField(summary, "exitStatus"), "1");
    std::map<std::string, size_t> counted;
    for (const Expected& e : kExpected) ++counted[ids.at(e.verdict)];
    std::string verdicts;
    // The order of the ids is part of the expectation, since the whole object is compared as one
    // string. It starts "refused": 1, "unreadable": 3, the three being one Flipper field, one
    // keymap protocol and one Pronto file.
    for (const char* id : {"refused", "unreadable", "too-long", "not-decodable", "broken",
                           "declared-differs", "kept"}) {
        verdicts += std::string(verdicts.empty() ? "" : ", ") + "\"" + id +
                    "\": " + std::to_string(counted[id]);
    }
    EXPECT_NE(summary.find("\"verdicts\": {" + verdicts + "}"), std::string::npos) << summary;
    // The signal that broke: the keys before and after, the rendered carrier, the warning.
    const auto it = std::find_if(all.begin(), all.end(), [](const std::string& l) {
        // Found by its name and not by an index, so signals added before it in the database do not
        // matter here.
        return l.find("\"name\": \"Slow carrier\"") != std::string::npos;
    });
    // The iterator is dereferenced on the next line, so a missing signal has to stop the test
    // first.
    ASSERT_NE(it, all.end());
    const std::string broken = *it;
    for (const char* part : {
                 "\"before\": {\"keys\": [{\"code\": \"nec:0x0408\", \"protocol\": \"nec\", "
                 "\"scancode\": \"0x0408\", \"toggle\": null, \"repeats\": 0, \"part\": \"whole\"",
                 "\"after\": {\"keys\": [], \"margin\": null, \"furthest\": \"the ",
                 "\"carrierHz\": 2000, \"defaultCarrier\": false",
                 "\"warnings\": [\"2000 Hz requested is more than 5 % from every carrier",
         }) {
        EXPECT_NE(broken.find(part), std::string::npos) << part << "\nin: " << broken;
    }

    // A key a keymap's decoder reads: its code and scancode with the digits of the keymap's
    // 16 bits, as its text gives them.
    ScratchDir dir;
    // The scancode is written 0xab, but the keymap has bits = 16, so four hex digits are expected:
    // 0x00ab. The file lives outside the shared database, and the run bypasses checked(), whose
    // cache looks at the options alone.
    dir.file("odd.toml",
             "[[protocols]]\nname = 'Odd'\nprotocol = 'pulse_distance'\nheader_pulse = 3000\n"
             "header_space = 3000\nbit_pulse = 500\nbit_0_space = 500\nbit_1_space = 1500\n"
             "trailer_pulse = 500\nbits = 16\n[protocols.scancodes]\n0xab = 'KEY_POWER'\n");
    const Outcome loaded = zkir({"check", "--json", dir.dir() + "/odd.toml"});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("\"before\": {\"keys\": [{\"code\": \"pulse_distance:0x00ab\", "
                              "\"protocol\": \"pulse_distance\", \"scancode\": \"0x00ab\", "
                              "\"toggle\": null, \"repeats\": 0, \"part\": \"whole\", "
                              "\"text\": \"pulse_distance:0x00ab (a keymap's decoder)\"}]"),
              std::string::npos)
            << loaded.out;
}

TEST_F(CheckCommandTest, QuietGivesTheSummaryAlone) {
    const Outcome& quiet = checked({"--jobs", "3", "--quiet"}, db());
    EXPECT_EQ(quiet.exitCode, 1) << quiet.err;
    // Three workers against one: the summary must not depend on how the work was shared out. The
    // run with one worker is taken from the cache if an earlier test made it.
    EXPECT_EQ(quiet.out, summaryPart(checked({"--jobs", "1"}, db()).out));
    const Outcome& quietJson = checked({"--quiet", "--json"}, db());
    // lines() strips the line break, so it is put back before comparing.
    EXPECT_EQ(quietJson.out, lines(checked({"--jobs", "8", "--json"}, db()).out).back() + "\n");
}

// --carrier and --repeat where zkir send takes them; the summary names where they did not.
TEST_F(CheckCommandTest, CarrierAndRepeatApplyWhereSendTakesThem) {
    // The paths hold 17 signals. The status is 0 although one is unreadable, one too long and
    // three not decodable: the signals refused or broken by the HAL are what make it 1.
    const Outcome run = zkir({"check", "--carrier", "36000", "--repeat", "1", db() + "/captures",
                              db() + "/pronto", db() + "/flipper/bedroom.ir"});
    // --carrier replaces a mode2 text's carrier line, so carrier 0 is no longer refused.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The carriers add up to 15, the 17 signals without the too long and the unreadable one. 36000
    // Hz covers 8 captures and the 2 signals of bedroom.ir. The Pronto codes keep their own
    // carrier: word 0073 is 115 units of 0.241246 us, or 36045 Hz, and 006D is 109, or 38029 Hz.
    for (const char* part : {
                 "/captures/carrier-0.mode2  1  -  kept  nec:0x0408  ",
                 "/captures/nec.mode2  1  -  kept  nec:0x0408  ",
                 "/pronto/nec.pronto  1  -  kept  nec:0x0408 (1 repeat)  ",
                 "/pronto/power.pronto  1  -  kept  nec:0x0408 (1 repeat)  ",
                 "/pronto/rc5.pronto  1  -  kept  rc5:0x050c (toggle 0, 1 repeat)  ",
                 "/flipper/bedroom.ir  2  'Menu'  kept  rc6_0:0x000c (toggle 0, 1 repeat)  ",
                 "\ncarriers: 36000 Hz 10 signals, 36045 Hz 3, 38029 Hz 2\n",
                 "\n  --carrier 36000 did not apply (the format gives its own): pronto 5 signals\n",
                 "\n  --repeat 1 did not apply (signals sent once): flipper 1 signal, mode2 7, raw "
                 "2\n",
         }) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin:\n" << run.out;
    }
    // With --carrier given, no signal is left to fall back on the default, so the line about it
    // must be gone.
    EXPECT_EQ(run.out.find("durations with no carrier"), std::string::npos) << run.out;

    // --format reads every file as one format, whatever its content.
    const Outcome forced = zkir({"check", "--format", "mode2", db() + "/pronto/rc5.pronto"});
    // The failure is a verdict on the signal and not on the command line, so the status stays 0.
    // The first five words are digits and pass as durations; the sixth, 000C, starts at column 5 *
    // 5 + 1 = 26 and has a letter.
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.out.find("/pronto/rc5.pronto line 1 column 26 '000C': expected a duration "
                              "in us: N, +N (a pulse) or -N (a space); a text of timings has no "
                              "keywords\n"),
              std::string::npos)
            << forced.out;
}

TEST_F(CheckCommandTest, BadCommandLinesAndOutputsThatCannotBeWritten) {
    // The expected text is the start of the message, which leaves room for the list of formats
    // after "expected one of ". The case with "--json -j" also shows that -j is short for --json
    // and not for --jobs.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
            {{"check"}, "zkir check: expected a PATH: a file or a directory\n"},
            {{"check", "--jobs", "0", db()},
             "zkir check: --jobs '0': expected a number of processes from 1 to 256\n"},
            {{"check", "--format", "morse", db()}, "zkir check: --format 'morse': expected one of "},
            {{"check", "--carrier", "x", db()},
             "zkir check: --carrier 'x': expected a carrier in Hz, a whole number\n"},
            {{"check", "--json", "-j", db()}, "zkir check: --json given twice\n"},
            {{"check", db(), "/nonexistent/remotes"},
             "zkir check: cannot read '/nonexistent/remotes': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args);
        EXPECT_EQ(run.exitCode, 2);
        // Empty even for the case that names the good database before the missing path: no line
        // may come out before the whole command line is accepted.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Try 'zkir check --help'.\n"), std::string::npos) << run.err;
    }

    // A full output: status 3, as send, whatever the verdicts, and the failure told once, also
    // when the lines fill the output's buffer many times before the summary.
    ScratchDir many;
    // The codes run from nec:0x0000 to nec:0x012b, one a file, which gives enough lines to fill
    // the output's buffer again and again.
    for (int i = 0; i < 300; ++i) {
        many.file(format("key-%03d.irctl", i), format("scancode nec:0x%04x\n", i));
    }
    for (const char* jobs : {"1", "2"}) {
        // The small directory fits in the buffer, so its write fails at the end; the large one
        // fails in the middle of the run. Both must end the same way, with one worker and with
        // two.
        for (const std::string& path : {db() + "/pronto", many.dir()}) {
            SCOPED_TRACE(path + " --jobs " + jobs);
            // Each write to /dev/full fails with "No space left on device". exec puts the command
            // in the shell's place, so the status seen is the command's own.
            std::vector<std::string> words = {"-c", "exec \"$@\" > /dev/full"};
            // The first word after the script becomes $0 and is not part of "$@". Without this
            // filler the launcher's first word would be lost.
            words.push_back("zkir");
            for (const std::string& w : zk::test::launcherWords()) words.push_back(w);
            words.insert(words.end(), {ZKIR_PATH, "check", "--jobs", jobs, path});
            const Outcome full =
                    zk::test::runProgram("/bin/sh", words, "", zk::test::Launch::Direct);
            EXPECT_EQ(full.exitCode, 3) << full.err;
            // Compared whole, so a second copy of the message would fail the test.
            EXPECT_EQ(full.err,
                      "zkir check: cannot write standard output: No space left on device\n");
        }
    }
}

// Runs zkir with its standard error on a terminal (its output in a pipe); what the terminal got.
std::string onTerminal(const std::vector<std::string>& args, std::string* out, int* status) {
    // Standard error goes to the slave side of a pseudo-terminal, which makes it a terminal for
    // the child, and standard output goes to a pipe. The parent reads both until they end, then
    // collects the exit status. The early returns leave *status untouched, so the caller gives it
    // a value first.
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return {};
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe failed";
        close(master);
        close(slave);
        return {};
    }
    std::vector<std::string> words = zk::test::launcherWords();
    words.push_back(ZKIR_PATH);
    words.insert(words.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        // The child keeps its two ends as descriptors 1 and 2; the originals are then closed, so
        // the command starts without stray descriptors.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        close(master);
        close(slave);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        // execvp takes pointers to writable characters, hence &w[0] and not c_str(). They point
        // into words, which must not change between here and the call.
        for (std::string& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if execvp fails. _exit skips the exit handlers and the buffered output
        // copied from the test program, which would otherwise appear twice. 127 is the shell's
        // status for a command not found.
        _exit(127);
    }
    // The parent must let go of its copies of both write ends. While one stays open, reading would
    // not come to an end after the child has gone.
    close(slave);
    close(pipeFds[1]);
    // Checked after the two closes, which a failed fork needs as well; what is left to close here
    // are the read ends.
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        close(pipeFds[0]);
        close(master);
        return {};
    }
    std::string terminal;
    bool outOpen = true;
    bool terminalOpen = true;
    while (outOpen || terminalOpen) {
        // Both ends are watched together: read one after the other, the child could fill the one
        // not being read and wait forever. poll reports a hang-up even for events of 0, so the
        // reads below test the flags again.
        pollfd fds[2] = {{pipeFds[0], static_cast<short>(outOpen ? POLLIN : 0), 0},
                         {master, static_cast<short>(terminalOpen ? POLLIN : 0), 0}};
        // The 60 s start anew with each call, so they limit silence and not the whole run. Errors
        // of poll end up here too.
        if (poll(fds, 2, 60000) <= 0) {
            ADD_FAILURE() << "zkir gave nothing for 60 s";
            // Without the kill, waitpid below would wait for a child that may not end.
            kill(pid, SIGKILL);
            break;
        }
        char buf[4096];
        // Any event leads to a read, a hang-up as well: output left in the pipe is still
        // delivered, and the end shows as a read of 0.
        if (outOpen && fds[0].revents != 0) {
            const ssize_t n = read(pipeFds[0], buf, sizeof buf);
            if (n <= 0)
                outOpen = false;
            else
                out->append(buf, static_cast<size_t>(n));
        }
        if (terminalOpen && fds[1].revents != 0) {
            const ssize_t n = read(master, buf, sizeof buf);  // EIO once the child is gone
            if (n <= 0)
                terminalOpen = false;
            else
                terminal.append(buf, static_cast<size_t>(n));
        }
    }
    close(pipeFds[0]);
    close(master);
    // Reaps the child whichever way the loop ended. After the kill above, WIFEXITED is false for
    // the caller.
    waitpid(pid, status, 0);
    return terminal;
}

TEST_F(CheckCommandTest, ProgressGoesToATerminalOnly) {
    std::string out;
    int status = 0;
    const std::string terminal = onTerminal({"check", "--jobs", "2", db()}, &out, &status);
    // WEXITSTATUS means something only for a child that exited by itself, so a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The same output as in a pipe; the terminal got progress lines, each drawn over the last,
    // and the last one cleared.
    EXPECT_EQ(out, checked({"--jobs", "1"}, db()).out);
    // "\r" goes back to the start of the line and "\x1b[K" clears from there to its end, so each
    // progress line replaces the last.
    EXPECT_EQ(terminal.rfind("\r\x1b[Kzkir check: ", 0), 0u) << terminal;
    EXPECT_NE(terminal.find(" signals"), std::string::npos) << terminal;
    // A shorter text would make size() - 4 wrap below and substr throw.
    ASSERT_GE(terminal.size(), 4u);
    EXPECT_EQ(terminal.substr(terminal.size() - 4), "\r\x1b[K") << terminal;
    // Never with --json.
    out.clear();
    EXPECT_EQ(onTerminal({"check", "--json", "--jobs", "2", db() + "/pronto"}, &out, &status), "");
    // An empty terminal would also be what a command that did nothing leaves; the summary shows
    // that this one ran to its end.
    EXPECT_NE(out.find("\"type\": \"summary\""), std::string::npos);
}

// ---- The parts, taken alone ---------------------------------------------------------------------

TEST(CheckPartsTest, FilesAreToldByTheirContent) {
    // Some rows mark borders: "+900 -450" is raw but "-450 +900" is nothing, while mode2 may start
    // with a space; two hex words are enough for Pronto, one is not. The ELF string is split
    // because E is a hex digit and "\x7fE" would be read as a single escape.
    const struct {
        const char* text;
        const char* format;  // "" for none
    } cases[] = {
            {"Filetype: IR signals file\nVersion: 1\n", "flipper"},
            {"# a library\n\nFiletype: IR library file\n", "flipper"},
            {"[[protocols]]\nprotocol = 'nec'\n", "keymap"},
            {"# the kernel's\n  [[protocols]]\nname = 'x'\n", "keymap"},
            {"0000 006D 0000 0001 0155 00AA 0015 0040\n", "pronto"},
            {"\n5000 0073 0000 0001 0005 000C", "pronto"},
            {"pulse 900\nspace 450\n", "mode2"},
            {"# captured\ncarrier 38000\npulse 1\n", "mode2"},
            {"space 100\npulse 1\n", "mode2"},
            {"timeout 1000\n", "mode2"},
            {"Using driver default on device /dev/lirc0\npulse 900\n", "mode2"},
            {"   100000\n      900      450      560\n", "mode2"},  // mode2 -m
            {"---___---\n", "mode2"},  // mode2 -s, which its reader refuses, saying why
            {"// ir-ctl -s reads it\nscancode rc6_mce:0x800f0416\n", "mode2"},
            {"# lircd.conf\nbegin remote\n  name tv\n", "lirc"},
            {"\tBEGIN\tREMOTE\n", "lirc"},
            {"+900 -450 +560\n", "raw"},
            {"# learned\n+900\n-450\n", "raw"},
            {"", ""},
            {"hello\n", ""},
            {"\x7f"
             "ELF\x02\x01",
             ""},
            {"9000,4500,560\n", ""},  // the HAL's own list: named on the command line only
            {"nec:0x0408\n", ""},
            {"-450 +900\n", ""},
            {"006D 0000\n", "pronto"},  // told Pronto; its reader says what is wrong
            {"006D\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ReaderRow* row = recognizeFormat(c.text);
        // A null row means no format was recognised, written here as an empty string to fit the
        // table.
        EXPECT_EQ(row == nullptr ? std::string() : std::string(row->option), c.format);
    }
}

TEST(CheckPartsTest, TheWalkIsInNameOrderAndFollowsNoLinkItMeets) {
    ScratchDir dir;
    dir.subdir("b");
    dir.subdir("a");
    dir.file("z", "");
    dir.file("a/2", "");
    dir.file("a/10", "");
    dir.file("b/x", "");
    // Leads back to the directory being walked. A walk that followed it would go round without
    // end.
    dir.link("a/loop", "..");
    dir.link("file-link", "z");
    // Opening a FIFO for reading waits until someone writes to it, so the walk must tell it from a
    // regular file before anything reads it.
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The paths in the order given; a link given is followed.
    PathWalk walk({dir.dir() + "/b", dir.dir(), dir.dir() + "/file-link", dir.dir() + "/none"});
    std::vector<std::string> found;
    std::string path;
    FileKind kind = FileKind::Signals;
    std::string error;
    // Indexed by the number of the FileKind, so the words must stand in the order of the enum's
    // values.
    const char* kinds[] = {"signals", "unreadable", "unrecognised", "not followed", "not regular"};
    while (walk.next(&path, &kind, &error)) {
        // Empty files come out as "signals": the walk goes by the kind of the path, and their
        // content has no say yet. "/b/x" appears twice because the directory is given by itself
        // and again within its parent; paths are not merged. "10" comes before "2" because names
        // are compared by character and not as numbers.
        found.push_back(path.substr(dir.dir().size()) + " " + kinds[static_cast<int>(kind)]);
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                             "/b/x signals",
                             "/a/10 signals",
                             "/a/2 signals",
                             "/a/loop not followed",
                             "/b/x signals",
                             "/file-link not followed",
                             "/pipe not regular",
                             "/z signals",
                             "/file-link signals",
                             "/none unreadable",
                     }));
    // The missing path is given last, so its message is still in place after the call that ends
    // the walk.
    EXPECT_EQ(error, "cannot read '" + dir.dir() + "/none': No such file or directory");
}

TEST(CheckPartsTest, EntriesAndFilesCrossThePipeWhole) {
    CheckedFile from;
    from.path = "remotes/tv.ir";
    SignalResult r;
    r.position = 12;
    r.name = "Power";
    r.group = "tv";
    r.verdict = Verdict::DeclaredDiffers;
    r.detail = "declares necx:0x04fb08";
    r.built = true;
    // A negative number, which shows that the sign survives the trip.
    r.carrierHz = -5;
    r.defaultCarrier = true;
    r.repeatIgnored = true;
    r.sent = true;
    // The first key supplies the protocol of the entry, checked below. Its toggle and repeats are
    // values other than 0, so a field left out would show.
    r.before.keys = {{irproto::Protocol::Rc6Mce, 0x800f0416, 1, 2, irproto::Part::Whole, "rc6",
                      "rc6_mce:0x800f0416", true}};
    r.before.margin = {true, 12.5, 44.0, "#2 (bit 0 pulse)"};
    r.rendered = true;
    r.after = r.before;
    // The second warning has a zero byte inside, so a coding that stops at a terminator would lose
    // its end.
    r.warnings = {"one", std::string("t\0o", 3)};
    for (bool json : {false, true}) {
        // The last argument asks for an entry without its line; the check after the loop passes
        // true and gets an empty one.
        const SignalEntry e = entryOf(r, from, json, false);
        EXPECT_EQ(e.line, json ? signalJson(r, from) : signalLine(r, from));
        EXPECT_EQ(e.protocol, static_cast<int32_t>(irproto::Protocol::Rc6Mce));
        EXPECT_TRUE(e.ranked);
        const std::string bytes = encodeEntry(e);
        SignalEntry back;
        ASSERT_TRUE(decodeEntry(bytes.data(), bytes.size(), &back));
        // Encoding the decoded entry again and comparing the bytes covers each encoded field at
        // once; the lines after it name a few for a clearer failure.
        EXPECT_EQ(encodeEntry(back), bytes);
        EXPECT_EQ(back.line, e.line);
        EXPECT_EQ(back.verdict, Verdict::DeclaredDiffers);
        EXPECT_EQ(back.carrierHz, -5);
        EXPECT_EQ(back.rankedLine, e.rankedLine);
        // Each shorter length must be refused, from 0 up to one byte less than the whole, so a
        // message cut anywhere in the pipe is noticed.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            EXPECT_FALSE(decodeEntry(bytes.data(), cut, &back)) << cut;
        }
        // One byte too many must fail as well: the decoder has to use up exactly what it is given.
        // The temporary string lives until the end of the statement, so its data() is valid during
        // the call.
        EXPECT_FALSE(decodeEntry((bytes + "x").data(), bytes.size() + 1, &back));
    }
    EXPECT_EQ(entryOf(r, from, false, true).line, "");

    CheckedFile file;
    file.index = 3;
    file.kind = FileKind::Unreadable;
    file.signals = 1;
    file.error = "cannot read";
    file.warnings = {"w"};
    // The second argument travels beside the file and comes back through its own pointer. It
    // differs from file.index, 3 against 4, so a mix-up of the two would be seen.
    const std::string fileBytes = encodeFile(file, 4);
    CheckedFile fileBack;
    uint64_t row = 0;
    ASSERT_TRUE(decodeFile(fileBytes.data(), fileBytes.size(), &fileBack, &row));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(encodeFile(fileBack, row), fileBytes);
    // The same rule as for entries: no shortened message may pass for a whole one.
    for (size_t cut = 0; cut < fileBytes.size(); ++cut) {
        EXPECT_FALSE(decodeFile(fileBytes.data(), cut, &fileBack, &row)) << cut;
    }
}

}  // namespace
}  // namespace zk::zkir
