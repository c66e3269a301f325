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

#include <algorithm>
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
#include "TextWords.h"
#include "ZkirRun.h"

namespace zk::zkir {
namespace {

using namespace testing;

// The code itself, for --pronto CODE.
const std::string kNecPower = readFile(kNecPowerFile);

// Every case gets a folder of its own for the files it writes and reads.
class ZkirCommandTest : public ::testing::Test {
  protected:
    // Names a place in this case's own folder without creating anything there, so it serves both
    // for files the command is to write and for files that must be missing. A file made with
    // file() under the same name is found at the same path, which the expected messages rely on.
    std::string path(const std::string& name) { return scratch_.path(name); }
    // Writes the content and gives back the full path, so a call can stand directly inside an
    // argument list. Building a case table therefore already creates the files of its rows, before
    // the first run of the loop below it.
    std::string file(const std::string& name, const std::string& content) {
        return scratch_.file(name, content);
    }

  private:
    // GoogleTest builds a new fixture object for each test, so this folder is not shared between
    // tests. Within one test the rows do share it: the loops reuse names such as out.bin and
    // out.svg, and each run writes over the file of the row before.
    ScratchDir scratch_;
};

// The expected text is built from the same carrier table the HAL tests use, so a changed carrier
// needs no edit here. The comparison is exact: the table's order counts, and the last line ends
// with a newline as well.
TEST_F(ZkirCommandTest, FreqsListsTheCarriersOnePerLine) {
    const Outcome run = zkir({"freqs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string listed;
    for (int32_t hz : hal::kCarriersHz) listed += std::to_string(hz) + "\n";
    EXPECT_EQ(run.out, listed);
    EXPECT_EQ(run.err, "");
}

// Help has to win over whatever else is on the line: in the fourth row "x" is no Pronto code, and
// the run must still print the help and exit with 0. That row's usage text stops early on purpose,
// since the check below needs just a beginning.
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
            {{"check", "--help"}, "Usage: zkir check [OPTION]... PATH...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args);
        EXPECT_EQ(run.exitCode, 0);
        // rfind with position 0 can match at offset 0 alone, so a result of 0 means "starts with".
        // The rest of the tests here use the same idiom for first lines and error messages,
        // because the text that follows may vary.
        EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status:"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

// The numbers can be followed by hand. The 9019 us mark holds 346 whole periods of 26 us, 8996 us,
// and its 23 us left over lengthen the 4523 us space to 4546. In all, 112359 us are 224718 bits,
// 28089 whole bytes and one more, so 28090 bytes or 112360 us. The last space gains that 1 us of
// padding and the 6 us left by the mark before it: +7.
TEST_F(ZkirCommandTest, NecPowerKeyAsProntoHex) {
    // Every segment on a row of its own.
    const Outcome run = zkir({"send", "--pronto", kNecPowerFile, "--segments"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Long report, checked in pieces: each part must appear somewhere as one unbroken stretch.
    // What lies between the parts, such as further log lines and the rows from #3 to #66, is left
    // free, and so is the order of the parts. The log pieces go through formatLog, so they follow
    // the report's own indentation.
    const std::string expected[] = {
            std::string("transmit: 38029 Hz, 68 elements, 112359 us (Pronto code from ") +
                    kNecPowerFile +
                    ", frequency word 006D: once sequence 34 pairs, repeat sequence 2 pairs x 0)\n"
                    "receiver reads nec:0x0408, margin 242.0 us (86.1 %) at #7; status OK\n"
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
    // The once sequence is 34 pairs, 68 elements. Two passes of the repeat sequence add 2 x 2
    // pairs, 8 elements, hence the 76 in the source part of the JSON. Without --repeat the same
    // code gives "x 0" and 68 elements, as the run above shows.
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

// Keeps the README honest: the output it prints after its first command must equal what the
// command writes now. When the report's wording or numbers change, the README's example has to be
// pasted anew.
TEST_F(ZkirCommandTest, ReadmeShowsTheFirstCommandsRealOutput) {
    const std::string source = ZK_SOURCE_DIR;
    const std::string readme = readFile(source + "/README.md");
    const std::string command = "tools/zkir/samples/nec-power.pronto";
    // The search text includes the four blanks of an indented Markdown block, the prompt and the
    // build folder exactly as the README spells them. A change to any of these makes the search
    // fail before anything is run.
    const std::string prompt = "    $ build/default/tools/zkir/zkir send --pronto " + command + "\n";
    const size_t at = readme.find(prompt);
    ASSERT_NE(at, std::string::npos) << "the README shows the first command's output";
    std::string shown;
    // Copies the lines after the prompt up to the first empty one, which ends the example. The
    // report itself must therefore hold no empty line, or the comparison would see just its first
    // part.
    for (size_t line = at + prompt.size(); line < readme.size();) {
        const size_t end = readme.find('\n', line);
        const std::string text = readme.substr(line, end - line);
        if (text.empty()) break;
        // Takes off the block's four blanks and keeps deeper indentation, which belongs to the
        // report. A line with less than four blanks is kept as it stands, so that it shows up as a
        // difference below.
        shown += text.substr(text.rfind("    ", 0) == 0 ? 4 : 0) + "\n";
        line = end + 1;
    }
    // The same command, run from the top of the tree as the README runs it.
    std::vector<std::string> words = {"-c", "cd \"$0\" && exec \"$@\"", source};
    // In sh -c the word after the script becomes $0, here the folder to change to, and the rest
    // become "$@", the command to run. The launcher's words must come right before the program's
    // path, since the shell is what gets started directly. exec makes the exit code that of the
    // command.
    for (const std::string& w : zk::test::launcherWords()) words.push_back(w);
    // The sample's path is given relative to the top of the tree because the report repeats it in
    // its transmit line. An absolute path would send the same signal, yet the output would differ
    // from the README.
    words.insert(words.end(), {ZKIR_PATH, "send", "--pronto", command});
    const Outcome run = zk::test::runProgram("/bin/sh", words, "", zk::test::Launch::Direct);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compares the whole text, so changed spacing in the README counts as a difference too.
    EXPECT_EQ(shown, run.out);
    EXPECT_NE(shown.find("\nreceiver (decoded"), std::string::npos) << "it ends with the receiver";
    // Short enough to read at once, and the answer comes first.
    size_t lines = 0;
    size_t thirdLineEnd = std::string::npos;
    // The assignment in the condition finds the next newline and ++end steps past it, so each is
    // counted once. The end of the third line is kept for the check below: the key must be found
    // before it, that is, within the first three lines. A key that is missing gives npos, which is
    // not less than anything, so it fails as well.
    for (size_t end = 0; (end = shown.find('\n', end)) != std::string::npos; ++end) {
        if (++lines == 3) thirdLineEnd = end;
    }
    EXPECT_LE(lines, 32u) << shown;
    EXPECT_LT(shown.find("nec:0x0408"), thirdLineEnd) << shown;
}

// A row of the segment table as printed: its label, its columns from the kind to the envelope,
// and its note.
struct PrintedRow {
    // As printed, without the blanks around it: "#4" for a single element, "#3-#5" for a joined
    // dark stretch, or "3 of #6-#12" for a group whose members are named in the note.
    std::string label;
    // Kept as one string, not as numbers, so that two rows count as alike when they print alike.
    std::string columns;
    // Empty for a row that ends with its envelope, as a plain space does.
    std::string note;
};

// Removes blanks alone, at both ends. The test for npos is needed for a text made of blanks:
// substr would otherwise be asked to start past the end and throw.
std::string trimmed(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return std::string();
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// The rows of the segment table in a text report.
std::vector<PrintedRow> printedRows(const std::string& out) {
    // Reads by column position and not by splitting at blanks, because labels and notes contain
    // blanks themselves and a vanished mark leaves columns empty. A report without a segment
    // table, such as that of a refused transmission, gives no rows.
    std::vector<PrintedRow> rows;
    const size_t header = out.find("  kind    requested us");
    if (header == std::string::npos) return rows;
    const size_t headerStart = out.rfind('\n', header) + 1;
    // The label column is wider in the grouped table than with --segments, so the place of the
    // kind column is measured from the header line of the report at hand. Everything to its left
    // in a row is the label.
    const size_t kindAt = out.find("kind", header) - headerStart;
    // kind, requested, rendered, diff and envelope, each with the blanks before the next.
    constexpr size_t kColumns = 6 + 2 + 12 + 2 + 11 + 2 + 9 + 2 + 11;
    for (size_t at = out.find('\n', header) + 1; at < out.size();) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        // Table rows are indented by four blanks or more, while the report's own lines, such as "
        // largest difference", have two. The first line with less, or one too short to reach the
        // kind column, ends the table.
        if (line.rfind("    ", 0) != 0 || line.size() <= kindAt) break;
        PrintedRow row;
        row.label = trimmed(line.substr(0, kindAt));
        // The columns add up to 57 characters: 6 for the kind, 12, 11, 9 and 11 for the numbers,
        // and four gaps of 2. A change of width in the report's table has to be made in kColumns
        // too, or part of the note would be read as a number.
        row.columns = trimmed(line.substr(kindAt, kColumns));
        // The note begins after another gap of two blanks. It is taken to the end of the line and
        // not trimmed.
        if (line.size() > kindAt + kColumns + 2) row.note = line.substr(kindAt + kColumns + 2);
        rows.push_back(row);
    }
    return rows;
}

// The rows a name stands for, by their first element: "#4", "#1-#3" (one dark stretch),
// "#2-#66 even", "#3, #5, #9-#17 odd"; *more counts those of "... and 9 more".
std::vector<size_t> rowsNamed(const std::string& name, size_t* more) {
    // Example: "#3, #5, #9-#17 odd" gives 3, 5, 9, 11, 13, 15, 17. "#1-#3" gives just 1, as a
    // joined stretch is one row known by its first element. The word after a range is what tells
    // the two apart.
    std::vector<size_t> firsts;
    *more = 0;
    std::string rest = name;
    const size_t andAt = rest.find(" and ");
    // The ending "and 9 more" is cut off first, since it is not in the form of a name. The offset
    // 5 skips " and ", and stoul stops by itself at the blank after the number.
    if (andAt != std::string::npos) {
        *more = std::stoul(rest.substr(andAt + 5));
        rest.resize(andAt);
    }
    for (size_t at = 0; at < rest.size();) {
        size_t end = rest.find(", ", at);
        if (end == std::string::npos) end = rest.size();
        const std::string item = rest.substr(at, end - at);
        at = end + 2;
        unsigned a = 0, b = 0;
        char parity[8] = "";
        // The number of fields read tells the form: 1 for "#4", 2 for "#1-#3", 3 for "#2-#66
        // even". %7s leaves room for the closing zero in parity[8].
        const int n = sscanf(item.c_str(), "#%u-#%u %7s", &a, &b, parity);
        if (n == 3) {
            // Steps by two from the first number, so that number's own parity decides which
            // elements are meant; the word itself is not compared. Both ends belong to the range.
            for (size_t e = a; e <= b; e += 2) firsts.push_back(e);
        } else if (n >= 1) {
            firsts.push_back(a);
        } else {
            ADD_FAILURE() << "not a name: '" << item << "' in '" << name << "'";
        }
    }
    return firsts;
}

// Every segment has a row of its own with --segments; by default each is on exactly one row, and
// every row it shares prints what its own row does.
TEST_F(ZkirCommandTest, ShortTableGroupsTheRowsThatRenderAlike) {
    // Each row needs a pattern with segments that render alike, since the grouped table must come
    // out shorter than the full one. It should also begin with a mark that is rendered: a vanished
    // first mark would give two rows that both start at element 0, and the index built below holds
    // one row per first element.
    const std::vector<std::string> cases[] = {
            {"--pronto", kNecPowerFile},
            {"--scancode", "samsung32:0x070702", "--repeat", "1"},  // two frames
            {"--scancode", "sony15:0x970037"},                      // the margin amid alike marks
            {"--scancode", "rc6_mce:0x800f0c0d", "--toggle", "1"},
            {"--scancode", "kaseikyo:0x2002ff176"},
            {"-c", "38000", "-p", "546,0,546,560,10,0,546,560,10,0,546,560,546,560,546,0,546"},
            {"-c", "38000", "-p", "560,0,560,0,560,560,560,0,560,10,560"},  // no key
            // Marks of 560 and 546 us both render as 546 us; spaces after them differ.
            {"-c", "38000", "-p", "560,600,546,600,560,600,546,600,560"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.begin(), c.end());
        SCOPED_TRACE(joined(args));
        // The short run comes first because the same argument list then gets --segments added for
        // the full one. The two runs differ in that option alone.
        const Outcome shortRun = zkir(args);
        args.push_back("--segments");
        const Outcome everyRun = zkir(args);
        ASSERT_EQ(shortRun.exitCode, 0) << shortRun.err;
        ASSERT_EQ(everyRun.exitCode, 0) << everyRun.err;
        const std::vector<PrintedRow> every = printedRows(everyRun.out);
        const std::vector<PrintedRow> grouped = printedRows(shortRun.out);
        ASSERT_FALSE(every.empty()) << everyRun.out;
        // Without this check a table that groups nothing would pass all that follows.
        EXPECT_LT(grouped.size(), every.size()) << shortRun.out;

        // --segments: one row each, in order; a vanished mark's row follows that of the dark
        // stretch it fell into.
        std::vector<const PrintedRow*> rowAt;
        // next is the element the following row must start with, so gaps and overlaps show at
        // once. For rows "#0", "#1-#3", "#2" vanished, "#4" it goes 1, 4, stays 4 for the vanished
        // mark, then 5.
        size_t next = 0;
        unsigned stretchFirst = 0, stretchLast = 0;
        for (const PrintedRow& row : every) {
            unsigned first = 0, last = 0;
            const int n = sscanf(row.label.c_str(), "#%u-#%u", &first, &last);
            ASSERT_GE(n, 1) << row.label;
            if (n == 1) last = first;
            // A vanished mark's element was already counted with the dark stretch around it, so it
            // must not advance next. It has to lie between the ends of the stretch printed before
            // it, which stretchFirst and stretchLast hold.
            if (row.note.rfind("vanished", 0) == 0) {
                EXPECT_TRUE(first >= stretchFirst && first <= stretchLast) << row.label;
            } else {
                EXPECT_EQ(first, next) << row.label;
                next = last + 1;
                stretchFirst = first;
                stretchLast = last;
            }
            // The index runs by first element and grows when needed; max keeps a vanished mark's
            // lower number from shrinking it. Elements inside a joined stretch get no row of their
            // own and stay null, as #3 does in "#1-#3". The pointers stay valid because the vector
            // they point into is not changed again.
            rowAt.resize(std::max<size_t>(rowAt.size(), first + 1), nullptr);
            rowAt[first] = &row;
        }

        // The short table: its rows stand for every row of the long one once, in order of the
        // first of each, with the same columns and the note of its first row.
        std::vector<bool> seen(rowAt.size(), false);
        // Sums the rows stood for, with those that a name merely counts in "and N more". Compared
        // with the full table's size at the end, it shows that no row was dropped silently.
        size_t stoodFor = 0;
        size_t previous = 0;
        for (const PrintedRow& row : grouped) {
            SCOPED_TRACE(row.label);
            size_t more = 0;
            size_t count = 0;
            std::string note = row.note;
            std::vector<size_t> firsts;
            unsigned n = 0, from = 0, to = 0;
            // A grouped label such as "3 of #6-#12" gives three numbers. A plain one starts with
            // "#", so the first %u fails and the other branch reads the label itself as a name.
            if (sscanf(row.label.c_str(), "%u of #%u-#%u", &n, &from, &to) == 3) {
                // In "21 periods; #6, #10, #12" the names follow the last "; ", which keeps notes
                // that have a semicolon of their own intact. A note without one is nothing but
                // names, and what is left of it to compare is then empty.
                const size_t names = note.rfind("; ");
                firsts = rowsNamed(names == std::string::npos ? note : note.substr(names + 2),
                                   &more);
                note.resize(names == std::string::npos ? 0 : names);
                count = n;
                EXPECT_EQ(firsts.front(), from);
                // The last name may be lower than the label's upper end, because members hidden
                // behind "and N more" are not listed. The first member is listed, so that one must
                // match exactly.
                EXPECT_LE(firsts.back(), to);
            } else {
                firsts = rowsNamed(row.label, &more);
                count = firsts.size();
            }
            // For "3 of #6-#12" with "#6, #10, #12" this is 3 + 0 = 3. With a shortened list the
            // hidden ones make up the difference.
            EXPECT_EQ(firsts.size() + more, count);
            stoodFor += count;
            // Groups are ordered by their first member, although their ranges may overlap: "3 of
            // #6-#12" is followed by "#7-#9". The first group has nothing before it to compare
            // with.
            EXPECT_TRUE(&row == &grouped.front() || firsts.front() > previous);
            previous = firsts.front();
            // The asserts guard the lookups: a name beyond the table, or one for an element inside
            // a joined stretch, has no row to compare with. seen catches an element named by two
            // groups or twice in one.
            for (size_t first : firsts) {
                ASSERT_LT(first, rowAt.size());
                ASSERT_NE(rowAt[first], nullptr) << "#" << first;
                EXPECT_FALSE(seen[first]) << "#" << first << " twice";
                seen[first] = true;
                EXPECT_EQ(rowAt[first]->columns, row.columns) << "#" << first;
            }
            // Compares the beginning only, so a grouped row may say more after the note of its
            // first member, but not less.
            EXPECT_EQ(note.rfind(rowAt[firsts.front()]->note, 0), 0u) << note;
        }
        EXPECT_EQ(stoodFor, every.size());

        // Apart from the table, the two are the same report.
        const auto withoutTable = [](const std::string& out) {
            // Cuts from the start of the header line to the first later line indented by less than
            // four blanks, and joins what is before and after. The search steps from one indented
            // line to the next and skips those whose indentation shows them to be table rows.
            const size_t from = out.find("  kind    requested us");
            const size_t lineStart = out.rfind('\n', from) + 1;
            size_t to = out.find("\n  ", from);
            while (to != std::string::npos && out.compare(to + 1, 4, "    ") == 0) {
                to = out.find("\n  ", to + 1);
            }
            return out.substr(0, lineStart) + out.substr(to + 1);
        };
        EXPECT_EQ(withoutTable(shortRun.out), withoutTable(everyRun.out));
    }
}

TEST_F(ZkirCommandTest, VanishedAndMergedMarksKeepTheirRows) {
    // All numbers follow from the 26 us period. 546 us are exactly 21 periods, so no mark leaves
    // time over, and the last 13 us of each are dark: 533 us of envelope, with 13 more for the
    // space after it. The stretch #3-#5 was asked for as 560 + 10 + 0 us.
    const Outcome run = zkir({"send", "-c", "38000", "-p",
                              "546,0,546,560,10,0,546,560,10,0,546,560,546,560,546,0,546"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The two vanished marks, alike, and the marks each side of a merge keep rows of their own;
    // so do the key's margin (the imon decoder reads its units in the merged bursts) and the dark
    // stretches joined over the marks.
    EXPECT_NE(run.out.find(
                      "  segments        17 requested: 7 marks rendered, 2 vanished, 2 merged\n"
                      "              #  kind    requested us  rendered us    diff us  envelope us  "
                      "note\n"
                      "             #0  mark             546        546.0        0.0        533.0  "
                      "21 periods; the key's margin\n"
                      "             #1  space              0          0.0        0.0         13.0  "
                      "merged: #0 and #2 are one burst\n"
                      "             #2  mark             546        546.0        0.0        533.0  "
                      "21 periods\n"
                      "          #3-#5  spaces           570        570.0        0.0        583.0  "
                      "one dark stretch: mark #4 vanished\n"
                      "             #4  mark              10                                       "
                      "vanished: shorter than one period (26.0 us)\n"
                      "    3 of #6-#12  mark             546        546.0        0.0        533.0  "
                      "21 periods; #6, #10, #12\n"
                      "          #7-#9  spaces           570        570.0        0.0        583.0  "
                      "one dark stretch: mark #8 vanished\n"
                      "             #8  mark              10                                       "
                      "vanished: shorter than one period (26.0 us)\n"
                      "       #11, #13  space            560        560.0        0.0        573.0\n"
                      "            #14  mark             546        546.0        0.0        533.0  "
                      "21 periods\n"
                      "            #15  space              0          0.0        0.0         13.0  "
                      "merged: #14 and #16 are one burst\n"
                      "            #16  mark             546        546.0        0.0        533.0  "
                      "21 periods\n"
                      "  tail  "),
              std::string::npos)
            << run.out;
}

// The summary line says what a receiver reads; --brief prints it after the transmit line alone,
// and the JSON report carries the same words.
TEST_F(ZkirCommandTest, SummaryLineFirstAndBriefAlone) {
    // The rows cover the forms the summary takes: read as sent, read as another protocol than the
    // one sent, nothing read, nothing lit, and refused by the HAL. The margin's percentage is of
    // the tolerance: 251 us of 281 are 89.3 %.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string summary;
    } cases[] = {
            {{"--pronto", kNecPowerFile},
             0,
             "receiver reads nec:0x0408, margin 242.0 us (86.1 %) at #7; status OK"},
            {{"--scancode", "nec:0x0408", "--repeat", "2"},
             0,
             "receiver reads nec:0x0408 (2 repeats) as sent, margin 251.0 us (89.3 %) at #2; "
             "status OK"},
            // What every decoder reads first is not what the sent protocol's keymap reads.
            {{"--scancode", "sony15:0x970037"},
             0,
             "receiver reads rc5_sz:0x2fff (toggle 1), margin 142.5 us (32.1 %) at #8; a keymap "
             "for sony15 reads sony15:0x970037 as sent; status OK"},
            {{"--scancode", "samsung32:0x070702"},
             0,
             "receiver reads necx:0x070702, margin 251.0 us (89.3 %) at #2; the samsung32 "
             "decoder alone reads samsung32:0x070702 (no rc-core decoder) as sent; status OK"},
            {{"--scancode", "sharp:0x0a5c", "--carrier", "6000"},
             0,
             "receiver reads nothing: the rc6 decoder got furthest and broke at #15; a keymap for "
             "sharp reads nothing, not as sent (sharp:0x0a5c); 2 warnings; status OK"},
            {{"-c", "455000", "--scancode", "sony12:0x010015"},
             0,
             "receiver reads sony12:0x010015 as sent, margin 299.0 us (99.7 %) at #0; 2 warnings; "
             "status OK"},
            {{"-c", "38000", "-p", "560,0,560,0,560,560,560,0,560,10,560"},
             0,
             "receiver reads nothing: the imon decoder got furthest and broke at #8; status OK"},
            {{"-c", "38000", "-p", "-5,10"},
             0,
             "receiver reads nothing: nothing was lit; status OK"},
            {{"-c", "0", "-p", "560"},
             1,
             "the HAL refused it: nothing was sent; status Status(-7, EX_UNSUPPORTED_OPERATION): "
             "''"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome full = zkir(args);
        EXPECT_EQ(full.exitCode, c.exitCode) << full.err;
        // The transmit line is taken from the output and not spelled out, since other tests check
        // its words. What matters here is the order: transmit, summary, status, with nothing
        // between them.
        const std::string transmit = full.out.substr(0, full.out.find('\n') + 1);
        EXPECT_EQ(transmit.rfind("transmit: ", 0), 0u) << full.out;
        EXPECT_EQ(full.out.rfind(transmit + c.summary + "\nstatus: ", 0), 0u) << full.out;

        // --brief must print exactly the first two lines of the full report, and must keep the
        // exit code, so that a script can rely on either.
        args.push_back("--brief");
        const Outcome brief = zkir(args);
        EXPECT_EQ(brief.exitCode, c.exitCode) << brief.err;
        EXPECT_EQ(brief.out, transmit + c.summary + "\n");

        // Replaces --brief instead of adding to it, because the command refuses the two together
        // with exit code 2.
        args.back() = "--json";
        const Outcome json = zkir(args);
        // The summary is searched for as it stands, not escaped for JSON. That works as long as no
        // row's summary holds a double quote, a backslash or a control character; the single
        // quotes of the refused status need no escape.
        EXPECT_NE(json.out.find("  \"summary\": {\"text\": \"" + c.summary +
                                "\", \"ok\": " + (c.exitCode == 0 ? "true" : "false") + ","),
                  std::string::npos)
                << json.out;
    }
    const Outcome json = zkir({"send", "--pronto", kNecPowerFile, "--json"});
    EXPECT_NE(json.out.find("\"key\": {\"code\": \"nec:0x0408\", \"part\": \"whole\"}, \"keys\": "
                            "1,\n    \"margin\": {\"element\": 7, \"segment\": \"#7\", \"role\": "
                            "\"bit 2 space\", \"measuredUs\": 1728.0,"),
              std::string::npos)
            << json.out;
}

// The backquoted words of the paragraph that starts with `lead`, those for which keep() holds.
std::vector<std::string> quotedIn(const std::string& text, const std::string& lead,
                                  bool (*keep)(const std::string&)) {
    // The words come back in the order of the text, repeats included, so that a comparison with a
    // table also checks order and doubles. A paragraph that is not found gives an empty list,
    // which then fails against the table's names.
    std::vector<std::string> words;
    const size_t at = text.find("\n" + lead);
    if (at == std::string::npos) return words;
    // A paragraph ends at the first empty line. Searching from at + 1 steps over the newline in
    // front of the lead, and a paragraph that ends the file is taken to the end.
    const size_t end = text.find("\n\n", at + 1);
    const std::string paragraph = text.substr(at, end - at);
    for (size_t open = paragraph.find('`'); open != std::string::npos;) {
        const size_t close = paragraph.find('`', open + 1);
        if (close == std::string::npos) break;
        const std::string word = paragraph.substr(open + 1, close - open - 1);
        if (keep(word)) words.push_back(word);
        // Continues behind the closing quote. Starting right after the opening one would take the
        // closing quote for the start of the next word and return the text between the words.
        open = paragraph.find('`', close + 1);
    }
    return words;
}

// Lets through long options and leaves out whatever else the paragraph quotes, such as short
// options or file names.
bool isOption(const std::string& w) {
    return w.rfind("--", 0) == 0;
}

// Accepts what looks like a protocol's name: a lower-case letter, then lower-case letters, digits,
// "_" or "-". So "rc6_mce" passes, while "0x0408", "--pronto" and a name with a dot do not. An
// ordinary lower-case word in backquotes would pass too, so the paragraph read this way must quote
// none.
bool isName(const std::string& w) {
    if (w.empty() || w[0] < 'a' || w[0] > 'z') return false;
    for (char c : w) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

// The tables in the code are the reference. Whoever adds a protocol, a reader or a writer has to
// name it in the README at the same place in the order: the vectors are compared element by
// element, with the formats that are read before those that are written.
TEST_F(ZkirCommandTest, ReadmesListEveryProtocolAndFormatOfTheTables) {
    const std::string source = ZK_SOURCE_DIR;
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
    // Frequency word 006D is 109, so a cycle lasts 109 x 0.241246 = 26.296 us, at 38029 Hz. The
    // burst words 0157, 00AC, 0015 and 0689 are 343, 172, 21 and 1673 cycles: 9019, 4523, 552 and
    // 43993 us, the numbers written out in the other forms.
    const std::string pronto = "0000 006D 0002 0000 0157 00AC 0015 0689";
    // A capture gives no dark after its last pulse: the same frame, ended there.
    const std::string mode2 =
            "space 16777215\ncarrier 38029\npulse 9019\nspace 4523\npulse 552\nspace 43993\n"
            "timeout 130000\n";
    // The space before the first pulse, the one after the last and the timeout line must all be
    // left out, which leaves 9019 + 4523 + 552 = 14094 us in three elements.
    const std::string mode2File = file("frame.mode2", mode2);
    // The same timings lead to different patterns by where they come from: read from a file, they
    // end with the last pulse and stand in the second group; given on the command line, they keep
    // their last space and stand in the first.
    const std::string irCtlFile = file("frame.ir", "+9019 -4523 +552 -43993\n");
    const std::string prontoFile = file("frame.pronto", pronto + "\n");
    // A LIRC remote's frame ends with its gap.
    const std::string lircFile =
            file("frame.conf",
                 "begin remote\n  name R\n  flags RAW_CODES\n  frequency 38029\n  gap 43993\n"
                 "  begin raw_codes\n    name KEY_POWER\n      9019 4523 552\n"
                 "  end raw_codes\nend remote\n");
    const struct {
        // Ends at the opening bracket because the text after it names the source, which differs
        // from form to form. The carrier and the totals before it must agree within a group.
        std::string transmit;
        std::vector<std::vector<std::string>> forms;
    } groups[] = {
            {"transmit: 38029 Hz, 4 elements, 58087 us (",
             {
                     {"send", "--carrier", "38029", "--pattern", "9019,4523,552,43993"},
                     {"send", "-c", "38029", "-p", "9019, 4523, 552, 43993"},
                     {"send", "--pronto", pronto},
                     {"send", "--pronto", prontoFile},
                     {"send", "--lirc", lircFile, "--key", "key_power"},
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
            // Standard input gets the capture only for the forms that name "-". The others run
            // with empty input, so a form that read it by mistake could not succeed by accident.
            bool fromStdin = false;
            for (const std::string& a : args) fromStdin = fromStdin || a == "-";
            const Outcome run = zkir(args, fromStdin ? mode2 : "");
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out.rfind(group.transmit, 0), 0u) << run.out;
            const std::string render = renderPart(run.out);
            // Needed for the comparison below: with empty parts the reference would stay empty and
            // each run would match itself.
            EXPECT_NE(render, "");
            // The first form of a group sets the reference, and the rest are held to it, down to
            // each printed row. Groups have references of their own, as the last space adds an
            // element.
            if (reference.empty()) reference = render;
            EXPECT_EQ(render, reference);
        }
    }
    // With neither --carrier nor a carrier line the command falls back to 38000 Hz, and it has to
    // say so in the transmit line rather than choose silently.
    const Outcome defaulted = zkir({"send", "--mode2", "-"}, "pulse 560\nspace 560\npulse 560\n");
    EXPECT_EQ(defaulted.exitCode, 0) << defaulted.err;
    EXPECT_NE(defaulted.out.find("transmit: 38000 Hz, 3 elements, 1680 us (mode2 from standard "
                                 "input, no carrier line: 38000 Hz)"),
              std::string::npos)
            << defaulted.out;
}

TEST_F(ZkirCommandTest, RefusedTransmissionExitsOneWithStatusAndLog) {
    // The three overlong or negative patterns fail in different ways: the first passes the 32-bit
    // maximum by one, the second sums to 6000000000, which would wrap round to the positive number
    // 1705032704, and the third is negative. They reach the HAL and exit with 1, unlike a pattern
    // of 4000001 us, which the command itself refuses with 2.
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
        // The word must not appear anywhere in the text: a refused transmission wrote no
        // bitstream, so there is nothing to describe. In JSON the member stays and is null, so
        // that readers of it find the same shape.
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

// A keymap of two protocols, a nec entry without a variant, a key with several scancodes, raw
// timings and a key of no IR protocol.
const char kRemoteKeymap[] = R"([[protocols]]
name = 'Living room'
protocol = "nec"
[protocols.scancodes]
0x0408 = "KEY_POWER"
0x070702 = "KEY_VOLUMEUP"
0x8012abcd = 'KEY_MUTE'
0x04fb08 = "KEY_1"
0x0409 = "KEY_POWER"
[[protocols]]
protocol = "rc-5"
variant = "rc5"
[protocols.scancodes]
0x1e0c = "KEY_POWER"
0x1e10 = "KEY_VOLUMEDOWN"
[[protocols]]
protocol = "raw"
carrier = 36000
[[protocols.raw]]
keycode = "KEY_RECORD"
raw = "+9000 -4500 560 -560 +560"
[[protocols]]
protocol = "unknown"
[protocols.scancodes]
0x10 = "KEY_EJECTCD"
)";

TEST_F(ZkirCommandTest, KeymapKeysAreSentAsTheirEntriesSayAndDecodeAsSent) {
    const std::string keymap = file("remote.toml", kRemoteKeymap);
    const struct {
        std::vector<std::string> options;  // after --keymap FILE
        std::string transmit;              // the transmit line, from the carrier on
        std::string reads;                 // what a receiver enabled for the protocol reads
        std::vector<std::string> warnings;
    } cases[] = {
            {{"--key", "KEY_POWER"},
             "38000 Hz, 68 elements, 73753 us (keymap from " +
                     keymap + ", signal 1 of 7 'KEY_POWER', line 5: nec:0x0408, no repeats, at nec's carrier)",
             "nec:0x0408, no repeats",
             {"KEY_POWER is also nec:0x0409 (entry 1, line 9), not sent",
              "KEY_POWER is also rc5:0x1e0c (entry 2, line 14), not sent"}},
            {{"--key", "KEY_VOLUMEUP", "--repeat", "2"},
             "38000 Hz, 76 elements, 233453 us (keymap from " + keymap +
                     ", signal 2 of 7 'KEY_VOLUMEUP', line 6: necx:0x070702, 2 repeats, at necx's "
                     "carrier)",
             "necx:0x070702, 2 repeats",
             {}},
            {{"--key", "KEY_MUTE"},
             "38000 Hz, 68 elements, 70375 us (keymap from " + keymap +
                     ", signal 3 of 7 'KEY_MUTE', line 7: nec32:0x8012abcd, no repeats, at nec32's "
                     "carrier)",
             "nec32:0x8012abcd, no repeats",
             {}},
            {{"--key", "KEY_1"},
             "38000 Hz, 68 elements, 73753 us (keymap from " + keymap +
                     ", signal 4 of 7 'KEY_1', line 8: nec:0x0408, no repeats, at nec's carrier)",
             "nec:0x0408, no repeats",
             {"KEY_1: nec:0x04fb08 is sent as nec:0x0408: its address bytes 04 fb are "
              "complements"}},
            {{"--key", "KEY_VOLUMEDOWN", "--toggle", "1", "--carrier", "40000"},
             "40000 Hz, 24 elements, 32893 us (keymap from " + keymap +
                     ", signal 5 of 7 'KEY_VOLUMEDOWN', line 15: rc5:0x1e10, toggle 1, no repeats)",
             "rc5:0x1e10, toggle 1, no repeats",
             {}},
            {{"--key", "KEY_RECORD"},
             "36000 Hz, 5 elements, 15180 us (keymap from " + keymap +
                     ", signal 6 of 7 'KEY_RECORD', line 21, raw timings)",
             "",
             {}},
    };
    // Which NEC variant is sent depends on the scancode: 0x0408 goes as nec, 0x070702 as necx and
    // 0x8012abcd as nec32. For 0x04fb08 the bytes 04 and fb are complements, which is what a plain
    // nec frame carries for address 04, so it goes out as nec:0x0408 with a warning.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send", "--keymap", keymap};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("transmit: " + c.transmit), std::string::npos) << run.out;
        std::vector<std::string> warnings;
        // The lead is 10 characters long with its newline, and the text runs to the next newline.
        // The search resumes at at + 1 and so can use that newline as the lead of a warning on the
        // very next line.
        for (size_t at = run.out.find("\nwarning: "); at != std::string::npos;
             at = run.out.find("\nwarning: ", at + 1)) {
            warnings.push_back(run.out.substr(at + 10, run.out.find('\n', at + 1) - at - 10));
        }
        // Compares the complete list, so a warning that is not expected fails the case as much as
        // a missing one.
        EXPECT_EQ(warnings, c.warnings);
        // KEY_RECORD holds raw timings and no code, so there is nothing a receiver's reading could
        // be compared with. For the others the receiver must end up with the code that was sent,
        // not with the scancode as the keymap writes it.
        if (!c.reads.empty()) {
            const std::string receiver = receiverPart(run.out);
            EXPECT_NE(receiver.find("\n    reads         " + c.reads + ", "), std::string::npos)
                    << receiver;
            EXPECT_NE(receiver.find(": as sent\n"), std::string::npos) << receiver;
        }
    }
    // From standard input too.
    const Outcome piped = zkir({"send", "--keymap", "-", "--key", "KEY_POWER"}, kRemoteKeymap);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_NE(piped.out.find(
                      "(keymap from standard input, signal 1 of 7 'KEY_POWER', line 5: nec:0x0408"),
              std::string::npos)
            << piped.out;
}

TEST_F(ZkirCommandTest, KeymapKeysThatCannotBeSentAreNamedWithWhy) {
    const std::string keymap = file("remote.toml", kRemoteKeymap);
    // Valid in its first line, wrong in the second: TOML wants text in quotes. The message has to
    // name that line and quote it.
    const std::string bad = file("bad.toml", "[[protocols]]\nprotocol = nec\n");
    // Expected whenever the command must ask for a choice. KEY_EJECTCD is listed and numbered
    // although it cannot be sent, so that the positions stay those of the file. KEY_1 is shown
    // with the code that goes out, not the one written in the keymap.
    const std::string list =
            "  1  'KEY_POWER'  nec:0x0408\n"
            "  2  'KEY_VOLUMEUP'  necx:0x070702\n"
            "  3  'KEY_MUTE'  nec32:0x8012abcd\n"
            "  4  'KEY_1'  nec:0x0408\n"
            "  5  'KEY_VOLUMEDOWN'  rc5:0x1e10\n"
            "  6  'KEY_RECORD'  5 durations at 36000 Hz\n"
            "  7  'KEY_EJECTCD'  (cannot be sent)\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
            {{"send", "--keymap", keymap},
             "zkir send: " + keymap +
                     " holds 7 signals: choose one with --key NAME or --index N:\n" + list},
            {{"send", "--keymap", keymap, "--key", "key_power"},
             "zkir send: --key 'key_power': " + keymap +
                     " has no signal of that name (names are compared exactly, letter case and "
                     "blanks included); its signals:\n" +
                     list},
            {{"send", "--keymap", keymap, "--key", "KEY_EJECTCD"},
             "zkir send: " + keymap +
                     " line 25 (entry 4): KEY_EJECTCD (unknown:0x10) cannot be "
                     "sent: protocol 'unknown' names no IR protocol (the receiver decodes it in "
                     "its own "
                     "way)\n"},
            {{"send", "--keymap", keymap, "--key", "KEY_RECORD", "--repeat", "1"},
             "zkir send: --repeat goes with a key sent as a code, not with KEY_RECORD's raw "
             "timings\n"},
            {{"send", "--keymap", keymap, "--key", "KEY_RECORD", "--toggle", "0"},
             "zkir send: --toggle goes with a code, not with KEY_RECORD's raw timings\n"},
            {{"send", "--keymap", keymap, "--key", "KEY_POWER", "--toggle", "1"},
             "zkir send: cannot send KEY_POWER (" + keymap +
                     " line 5, nec:0x0408) with --toggle 1: nec has no toggle\n"},
            {{"send", "-c", "38000", "-p", "100", "--key", "KEY_POWER"},
             "zkir send: --key goes with --flipper, --keymap or --lirc\n"},
            {{"send", "--keymap", bad, "--key", "KEY_POWER"},
             "zkir send: " + bad +
                     " line 2 'protocol = nec': expected TOML (the next token is not a float)\n"},
            {{"send", "--keymap", path("missing.toml"), "--key", "KEY_POWER"},
             "zkir send: cannot read '" + path("missing.toml") + "': No such file or directory\n"},
    };
    // Names in a keymap are compared with their letter case, so "key_power" finds nothing here,
    // whereas --lirc takes names in either case. The messages are matched at their start, since a
    // hint that mentions --help follows them.
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "nothing is sent on bad input";
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

TEST_F(ZkirCommandTest, BadInputExitsTwoNamingWhatAndWhere) {
    // Stays without a file for the whole test, so that opening it fails with the system's own
    // words.
    const std::string missing = path("missing.mode2");
    // A few rows also fix which mistake is named first. "--index 0" is refused for its value
    // although --index does not go with --scancode at all; with the valid value 2 the message is
    // about the combination. Likewise 30000 is an allowed count for --repeat, but 68 + 4 x 30000 =
    // 120068 elements are too many.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    } cases[] = {
            {{}, "", "zkir: expected a command: freqs, send or check\n"},
            {{"blink"}, "", "zkir: unknown command 'blink': expected freqs, send or check\n"},
            {{"--bogus"}, "", "zkir: unrecognized option '--bogus'\n"},
            {{"freqs", "x"}, "", "zkir freqs: unexpected argument 'x'\n"},
            {{"send"},
             "",
             "zkir send: expected a pattern: --pattern or --raw (with --carrier), --pronto, "
             "--mode2, --flipper, --keymap, --lirc or --scancode\n"},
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
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper, "
             "--keymap, --lirc and --scancode\n"},
            {{"send", "--raw", "+1", "--mode2", "-"},
             "",
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper, "
             "--keymap, --lirc and --scancode\n"},
            {{"send", "--scancode", "nec:1", "--mode2", "-"},
             "",
             "zkir send: expected only one of --pattern, --raw, --pronto, --mode2, --flipper, "
             "--keymap, --lirc and --scancode\n"},
            {{"send", "--raw", "+1"}, "", "zkir send: --raw needs --carrier HZ\n"},
            {{"send", "-c", "38000", "-p", "1", "--brief", "--json"},
             "",
             "zkir send: expected at most one of --segments, --brief and --json\n"},
            {{"send", "-c", "38000", "-p", "1", "--segments", "--brief"},
             "",
             "zkir send: expected at most one of --segments, --brief and --json\n"},
            {{"send", "--pronto", kNecPower, "-c", "38000"},
             "",
             "zkir send: --carrier cannot go with --pronto: the code gives its own carrier\n"},
            {{"send", "-c", "38000", "-p", "1", "-r", "2"},
             "",
             "zkir send: --repeat goes with --pronto, --flipper, --keymap, --lirc or --scancode\n"},
            {{"send", "--scancode", "nec:1", "--index", "0"},
             "",
             "zkir send: --index '0': expected a signal's position, counted from 1\n"},
            {{"send", "--scancode", "nec:1", "--index", "2"},
             "",
             "zkir send: --index goes with --flipper or --keymap\n"},
            {{"send", "-c", "38000", "-p", "1", "--toggle", "1"},
             "",
             "zkir send: --toggle goes with --scancode, a protocol-coded --pronto or --keymap\n"},
            {{"send", "--scancode", "rc5:1", "--toggle", "2"},
             "",
             "zkir send: --toggle '2': expected 0 or 1\n"},
            {{"send", "--scancode", "rc5:1", "--toggle", "-1"},
             "",
             "zkir send: --toggle '-1': expected 0 or 1\n"},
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
    // Exit code 2 stands for input the command itself refuses, and then standard output must stay
    // empty: a script that reads it must not take half a report for a result. Some expected
    // messages stop before their end, so the explanation after that point may be reworded freely.
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome run = zkir(c.args, c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "nothing is sent on bad input";
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

// A key of a LIRC remote file: the remote irsimsend -k looks in (the fewest bits first), the
// others named; --remote, --repeat and the messages for what cannot be sent.
TEST_F(ZkirCommandTest, LircKeysChosenAsIrsimsendChoosesThem) {
    // Shared by both remotes, so that they differ in bits, header, repeat code and frequency
    // alone. Remote B stands second in the file and must still be chosen, which shows that the
    // number of bits decides and not the order.
    const std::string kTimed = "  one 500 1500\n  zero 500 500\n  gap 40000\n";
    const std::string remotes = file(
            "remotes.conf",
            "# two remotes: B sends fewer bits, so LIRC looks in it first\n"
            "begin remote\n  name A\n  bits 16\n  header 1111 1000\n" +
                    kTimed +
                    "  frequency 36000\n  begin codes\n    KEY_POWER 0x1\n    KEY_ONLY_A 0x2\n"
                    "  end codes\nend remote\n"
                    "begin remote\n  name B\n  bits 8\n  header 2222 1000\n  repeat 2222 500\n" +
                    kTimed + "  begin codes\n    key_power 0x1\n  end codes\nend remote\n");
    // Has codes but no timings for a one or a zero, the mark of a file for receivers that decode
    // by themselves. The command has to explain that instead of reporting a missing key.
    const std::string keyMap =
            file("devinput.conf",
                 "begin remote\n  name devinput\n  bits 16\n  gap 100000\n  begin codes\n"
                 "    KEY_1 2\n  end codes\nend remote\n");
    const std::string broken = file("broken.conf",
                                    "begin remote\n  name X\n  bits 8\n  one 500 1500\n"
                                    "  zero 500 500x\nend remote\n");
    // With CONST_LENGTH the gap is the length of the whole frame. The header takes 13500 us and
    // the eight ones of 0xFF 2000 us each; without the last space of 1500 us that is 28000 us,
    // more than the 20000 us allowed.
    const std::string tooLong =
            file("long.conf",
                 "begin remote\n  name L\n  flags CONST_LENGTH\n  header 9000 4500\n"
                 "  bits 8\n  one 500 1500\n  zero 500 500\n  gap 20000\n"
                 "  begin codes\n    K 0xFF\n  end codes\nend remote\n");
    // The element counts follow from the remotes: B sends a header and 8 bits, 2 + 16 = 18
    // elements, A 2 + 32 = 34. Two repeats of B's repeat code of 2 elements make 18 + 4 = 22. Keys
    // match in either letter case, and the output spells them as the file does.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> out;  // parts of standard output, in order
        std::string err;               // the start of standard error
    } cases[] = {
            {"the remote LIRC looks in first, the other named",
             {"--lirc", remotes, "--key", "KEY_POWER"},
             0,
             {"transmit: 38000 Hz, 18 elements, ",
              " (lircd.conf from " + remotes +
                      ", remote 'B', key 'key_power', no repeats, no frequency line: 38000 Hz)\n",
              "warning: key 'key_power' is also in remote 'A' (--remote chooses)\n"},
             ""},
            {"--remote, at the remote's frequency",
             {"--lirc", remotes, "--key", "key_power", "--remote", "A"},
             0,
             {"transmit: 36000 Hz, 34 elements, ", ", remote 'A', key 'KEY_POWER', no repeats)\n"},
             ""},
            {"a key only the other remote has",
             {"--lirc", remotes, "--key", "key_only_a"},
             0,
             {", remote 'A', key 'KEY_ONLY_A', no repeats)\n",
              "warning: key 'KEY_ONLY_A' is not in remote 'B', the one irsimsend -k looks in; "
              "sent from remote 'A'\n"},
             ""},
            {"--repeat: the repeat code, --carrier over the frequency",
             {"--lirc", remotes, "--key", "KEY_POWER", "--repeat", "2", "--carrier", "40000"},
             0,
             {"transmit: 40000 Hz, 22 elements, ", ", 2 repeats)\n"},
             ""},
            {"standard input, empty",
             {"--lirc", "-", "--key", "K"},
             2,
             {},
             "zkir send: standard input: expected a remote ('begin remote' ... 'end remote'): "
             "the file has none\n"},
            {"no --key: the keys, per remote",
             {"--lirc", remotes},
             2,
             {},
             "zkir send: --lirc needs --key NAME: " + remotes +
                     " holds\n  remote 'B': key_power\n  remote 'A': KEY_POWER KEY_ONLY_A\n"},
            {"no such key",
             {"--lirc", remotes, "--key", "KEY_MUTE"},
             2,
             {},
             "zkir send: " + remotes + " has no key 'KEY_MUTE': its keys are\n  remote 'B'"},
            {"no such remote",
             {"--lirc", remotes, "--key", "KEY_POWER", "--remote", "C"},
             2,
             {},
             "zkir send: " + remotes + " has no remote 'C' with keys: expected 'A', 'B'\n"},
            {"a driver's key map",
             {"--lirc", keyMap, "--key", "KEY_1"},
             2,
             {},
             "zkir send: " + keyMap +
                     " has no IR timings: no remote has a one or zero other than 0 0, or raw "
                     "codes; it is the key map of a driver that decodes IR itself (remote "
                     "'devinput'), and nothing can be sent from it\n"},
            {"bad input: the file, the line, what and what was expected",
             {"--lirc", broken, "--key", "K"},
             2,
             {},
             "zkir send: " + broken +
                     " line 5 '500x': expected a duration in us from 0 to 2147483647\n"},
            {"a frame longer than its constant length",
             {"--lirc", tooLong, "--key", "K"},
             2,
             {},
             "zkir send: remote 'L' key 'K': the frame takes 28000 us, not less than the "
             "remote's constant length (gap 20000 us)\n"},
            {"--index does not",
             {"--lirc", remotes, "--key", "KEY_POWER", "--index", "1"},
             2,
             {},
             "zkir send: --index goes with --flipper or --keymap\n"},
            {"--remote too",
             {"--mode2", "-", "--remote", "A"},
             2,
             {},
             "zkir send: --remote goes "
             "with --lirc\n"},
            {"--toggle does not",
             {"--lirc", remotes, "--key", "K", "--toggle", "1"},
             2,
             {},
             "zkir send: --toggle goes with "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"send"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(std::string(c.what) + ": " + joined(args));
        const Outcome run = zkir(args, "");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Each part is looked for behind the one before, which checks their order. A missing part
        // leaves the position alone, so the parts after it are still looked for and one gap does
        // not make them all fail.
        size_t at = 0;
        for (const std::string& part : c.out) {
            const size_t found = run.out.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\nin\n" << run.out;
            if (found != std::string::npos) at = found + part.size();
        }
        // A row without parts is one that is refused, so nothing at all may have been printed.
        // Warnings, by contrast, are part of the report on standard output and are listed in the
        // parts.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    }
}

// A lircd.conf in Latin-1: the names reach --json as their Latin-1 characters, and the whole
// output stays UTF-8.
TEST_F(ZkirCommandTest, LircNamesInLatin1GiveUtf8Json) {
    // Both remotes get the same key, so the choice falls on the one with 8 bits and the other is
    // named in a warning. That way the names of both pass through the JSON, in two different
    // members.
    const std::string codes = "  begin codes\n    K\xe4 0x81\n  end codes\nend remote\n";
    const std::string latin1 =
            "begin remote\n  name R\xe4\n  bits 8\n  one 500 1500\n  zero 500 500\n" + codes +
            "begin remote\n  name S\xfc\n  bits 16\n  one 500 1500\n  zero 500 500\n" + codes;
    // The key is given as the raw byte of the file, not as UTF-8: names are matched by their
    // bytes, and the conversion belongs to the JSON output alone.
    const Outcome run = zkir({"send", "--lirc", "-", "--key", "K\xe4", "--json"}, latin1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"source\": \"lircd.conf from standard input, remote 'R\\u00e4', key "
                           "'K\\u00e4', "),
              std::string::npos)
            << run.out;
    EXPECT_NE(run.out.find("key 'K\\u00e4' is also in remote 'S\\u00fc'"), std::string::npos)
            << run.out;
    // Walks from character to character by the length utf8Length gives for a well-formed one. The
    // assert has to stop the test on 0: the loop would otherwise stay at the same byte for good.
    for (size_t i = 0; i < run.out.size();) {
        const size_t n = utf8Length(run.out, i);
        ASSERT_NE(n, 0u) << "byte " << i << " of\n" << run.out;
        i += n;
    }
}

// Mistakes the command once made, each as it showed.
TEST_F(ZkirCommandTest, TripUps) {
    // In the first row the space gets the 14 us left over by the mark and 4 us of the last byte,
    // +18 in all. In the row with "560,560,10,0,546" the stretch gains 14 us and the mark loses
    // 14, and of two equal differences the earlier one is reported, #0.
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
        // Opening /dev/full succeeds and writing to it fails, so by then the transmission has been
        // made and its report printed. That is why the rows with exit code 3 still expect text on
        // standard output, unlike those with 2.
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
        // An empty text is the beginning of any other, so the check above says nothing for rows
        // that expect no error. Those need a comparison of their own.
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

// zkir with its standard output on a file of its own (through the launcher, as every run).
Outcome zkirWithOutputOn(const std::string& outPath, const std::vector<std::string>& args) {
    // The shell opens the file, which it gets as $0, puts it in place of standard output and then
    // becomes the command given in "$@". The launcher's words go before the program's path, as it
    // is the shell that is started directly. Standard error is not redirected and still reaches
    // the Outcome.
    std::vector<std::string> words = {"-c", "exec \"$@\" > \"$0\"", outPath};
    for (const std::string& w : zk::test::launcherWords()) words.push_back(w);
    words.push_back(ZKIR_PATH);
    words.insert(words.end(), args.begin(), args.end());
    return zk::test::runProgram("/bin/sh", words, "", zk::test::Launch::Direct);
}

TEST_F(ZkirCommandTest, OutputsThatCannotBeWrittenExitThree) {
    // A file that cannot be created is found before anything is sent.
    const Outcome early = zkir({"send", "-c", "38000", "-p", "1", "--svg", "/nonexistent/z.svg"});
    // The missing folder makes the opening fail, and the empty standard output shows that this
    // happens before the report. It differs from /dev/full, which can be opened and fails at
    // writing.
    EXPECT_EQ(early.exitCode, 3);
    EXPECT_EQ(early.out, "");
    EXPECT_EQ(early.err,
              "zkir send: cannot write '/nonexistent/z.svg': No such file or directory\n");

    // Covers each way the command writes to standard output: a report, the report of a refusal,
    // the list of carriers and a help text. A failed write must not be hidden behind the exit code
    // the run would otherwise have had.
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
    // 131 is odd, so i * 131 runs through all 256 byte values before it repeats. The text
    // therefore has zero bytes, newlines and bytes that are not ASCII mixed all through it.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 131) & 0xff);
    std::string manyLines;
    // Makes one pair more than the limit, as the loop includes its upper bound: 50001 pairs for
    // 100000 elements. A pair is 16 characters long, so substr(16) in the last row drops exactly
    // one and gives input just within the limit.
    for (size_t i = 0; i <= kMaxElements / 2; ++i) manyLines += "pulse 1\nspace 1\n";
    // One byte over the limit, to meet the check at its edge. Input of this kind is passed by file
    // or standard input, since the system bounds the length of a single argument.
    const std::string huge(kMaxInputBytes + 1, 'A');
    // The exit code separates who refused: 2 is the command, 1 the HAL, 0 a transmission. The row
    // that sums to -2147483649, one below the smallest 32-bit number, is left to the HAL. At 1 Hz
    // a period is 2000000 bits long and at 1 MHz it is 2, the two ends of what must still be
    // rendered.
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
        // A process that is ended by a signal or runs out of time cannot give the expected code,
        // so this one comparison covers both crashes and hangs. The error text is cut because
        // messages may quote the input, which is large here.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.substr(0, 300);
    }
}

TEST_F(ZkirCommandTest, SavedBitstreamIsWhatTheNodeReceived) {
    ProntoCode code;
    InputError err;
    // The expected pattern comes from the same parser the command uses, so the test is about the
    // bytes and not about reading Pronto. The -1 passed to prontoPattern below must mean the same
    // as giving no --repeat, since the command is run without it.
    ASSERT_TRUE(parsePronto(kNecPower, &code, &err));
    // The second row holds a mark that vanishes, the third no element at all. The empty pattern
    // still makes a bitstream, of one dark byte, so the saved file must not be empty there.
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
        // The file option comes first so that its path is args[2] whatever the row adds. The file
        // is written over in each round.
        std::vector<std::string> args = {"send", "--bitstream", path("out.bin")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(joined(args));
        const Outcome run = zkir(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;

        // Has to come before transmit: the node keeps the writes of earlier rounds, and the check
        // for exactly one write would fail from the second row on.
        node.clearEvents();
        ASSERT_TRUE(ir->transmit(c.carrierHz, c.pattern).isOk());
        const auto writes = node.writes();
        ASSERT_EQ(writes.size(), 1u);
        const std::string saved = readFile(args[2]);
        // The string is built from both ends of the vector, not from a pointer, because a
        // bitstream is full of zero bytes at which a C string would end.
        EXPECT_EQ(saved, std::string(writes[0].bytes.begin(), writes[0].bytes.end()));
        // The HAL sized its buffer as the saved file is long ("spisNum=<bytes>").
        const int32_t bytes = static_cast<int32_t>(saved.size());
        // The fourth sizing line carries just the byte count, so the other arguments can be 0. It
        // ties the log to the file: a file cut short would name a count the HAL did not log.
        const hostlog::LogLine spisNum = hal::sizing(0, 0, 0, bytes)[3];
        EXPECT_NE(run.out.find(formatLog({spisNum}, "  ")), std::string::npos) << run.out;
    }
}

TEST_F(ZkirCommandTest, SvgIsWellFormed) {
    // A refused transmission still gets its picture, with the status in place of a signal. The
    // name with "&", "<" and ">" shows that text is escaped. That file takes two rows because the
    // scratch folder's own name lies between the two pieces looked for; the first of them also
    // expects the folder to be under /tmp.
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
        // An empty path means that the build found no xmllint. The test then fails with the way to
        // install it, instead of passing without having checked the picture.
        ASSERT_STRNE(XMLLINT_PATH, "") << "xmllint is missing: scripts/setup.sh installs "
                                          "libxml2-utils";
        // Started directly and not through the launcher, as xmllint is a program of the machine
        // that runs the tests. Its standard error must be empty as well, since it can report
        // warnings and still exit with 0.
        const Outcome lint = zk::test::runProgram(XMLLINT_PATH, {"--noout", args[2]}, "",
                                                  zk::test::Launch::Direct);
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
        EXPECT_EQ(lint.err, "");
    }
}

TEST_F(ZkirCommandTest, SvgShowsTheReceiversView) {
    // The margin in the first row can be worked out from its own text: the pulse is 533.0 us and
    // the window starts at 282, so 251.0 us are left before it would be refused, 89.3 % of the 281
    // us of tolerance. The other rows bring long frames, short fields, a frame that breaks and one
    // with nothing lit.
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
        // Holds the right edge of the label before. Starting below zero lets the first label begin
        // at the left edge of the picture.
        double lastRight = -1;
        for (size_t at = svg.find("<text x=\""); at != std::string::npos;
             at = svg.find("<text x=\"", at + 1)) {
            const size_t tag = svg.find('>', at);
            // Looks at the end of the opening tag alone and skips texts of another size or anchor,
            // which may stand above or below the fields. If the labels' font or anchor changes in
            // the picture, the constant must follow, or no label would be measured.
            if (svg.compare(tag - label.size() + 1, label.size(), label) != 0) continue;
            // The offset 9 skips the characters of the search text up to the number, and atof
            // stops at the closing quote.
            const double x = atof(svg.c_str() + at + 9);
            const size_t end = svg.find('<', tag);
            // Counts 7 units of width a character, half of them on each side because x is the
            // middle of the text. A label "TR" at 100 covers 93 to 107, so a neighbour of two
            // characters may not be centred before 114.
            const double halfWidth = 3.5 * static_cast<double>(end - tag - 1);
            // Works as long as the labels are written from left to right, because each is compared
            // with the one before it alone. The 0.01 allows for coordinates that were rounded when
            // printed.
            EXPECT_GE(x - halfWidth, lastRight - 0.01) << svg.substr(at, end - at);
            lastRight = x + halfWidth;
        }
    }
}

}  // namespace
}  // namespace zk::zkir
