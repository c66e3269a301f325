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

// LIRC's own sender judges the lircd.conf reader: for every key of every remote with timings in
// Debian's lirc-compat-remotes, and of remotes this test writes (raw codes, and every flag and
// part the reader knows), zkir's durations must be irsimsend's, element for element, the last
// gap included; where irsimsend sends nothing (or complains in its log), zkir refuses.
//
// irsimsend is a program of the host: it runs directly, also when this test runs under the cross
// build's emulator, several at a time, each in a folder of its own (it writes simsend.out and
// its log, XDG_CACHE_HOME=., into the folder it runs in). All of it runs in this one process.

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "LircFormat.h"
#include "ScratchDir.h"

namespace zk::zkir {
namespace {

// This is both the number of slot folders and the size of a batch. A batch is waited for as a
// whole before the next one starts, so two running children never share a folder.
constexpr size_t kParallel = 8;

// One `irsimsend -k key -c frames conf` and what came of it.
struct Send {
    // Fills in only the request. The result fields keep their "nothing ran" values until
    // runIrsimsend sets them, and agrees() does not take such a send for a good one.
    Send(std::string c, std::string k, unsigned f)
        : conf(std::move(c)), key(std::move(k)), frames(f) {}

    // The child runs in its slot folder and not in the test's, so a relative path here would be
    // looked up from there.
    std::string conf;
    std::string key;
    // Counts the first frame too: 1 is a single press without repeats, 3 is a press with two
    // repeats. The same number goes to irsimsend's -c and to lirc::encode, so the two stay
    // comparable.
    unsigned frames;

    bool started = false;
    // Stays -1 when the child did not start, when the wait gave a negative status and when a
    // signal ended it. agrees() accepts only 0.
    int exitCode = -1;
    std::string out;      // its standard output and error
    std::string simsend;  // simsend.out
    // The text of irsimsend.log. agrees() looks for "Error:" in it, because a run can exit with 0,
    // write durations and still have complained here.
    std::string log;
};

// Runs every send, kParallel at a time.
void runIrsimsend(std::vector<Send>* sends, ScratchDir* scratch) {
    // A failed ASSERT leaves this function only. The calling test goes on to its comparison, with
    // sends whose started is still false.
    ASSERT_STRNE(IRSIMSEND_PATH, "") << "irsimsend is missing: scripts/setup.sh installs lirc";
    // Set in this process, for the children to inherit. The "." is resolved by each child in its
    // own working folder, which is what keeps the logs of parallel runs apart. The setting
    // outlasts this call.
    setenv("XDG_CACHE_HOME", ".", 1);
    std::vector<std::string> slots;
    for (size_t i = 0; i < kParallel; ++i) {
        slots.push_back(scratch->path("slot" + std::to_string(i)));
        // mkdir fails on a folder that already exists, so a call needs a ScratchDir without slots
        // in it; each test passes a fresh one.
        ASSERT_EQ(mkdir(slots.back().c_str(), 0700), 0) << slots.back();
        scratch->path("slot" + std::to_string(i) + "/simsend.out");
        scratch->path("slot" + std::to_string(i) + "/irsimsend.log");
    }
    // The inner loop advances next, so one round of this loop is one batch: 20 sends run as 8, 8
    // and 4.
    for (size_t next = 0; next < sends->size();) {
        std::vector<std::unique_ptr<zk::test::ChildProcess>> children;
        // Points into *sends, which must not grow while this runs. Position s stands for the same
        // send here, in children and in slots.
        std::vector<Send*> started;
        for (size_t s = 0; s < kParallel && next < sends->size(); ++s, ++next) {
            Send& send = (*sends)[next];
            // Slots are used again by every batch. Without the two unlinks, a child that writes
            // nothing would be credited with the durations or the log of the send that had the
            // slot before it. In the first batch there is nothing to remove, and the failure is
            // ignored.
            unlink((slots[s] + "/simsend.out").c_str());
            unlink((slots[s] + "/irsimsend.log").c_str());
            children.push_back(std::make_unique<zk::test::ChildProcess>());
            send.started = children.back()->start(
                    IRSIMSEND_PATH, {"-k", send.key, "-c", std::to_string(send.frames), send.conf},
                    zk::test::Launch::Direct, slots[s]);
            // Pushed also when start() failed, since skipping it would shift the later entries
            // against children and slots.
            started.push_back(&send);
        }
        // Everything is collected here, before the next batch clears the same folders.
        for (size_t s = 0; s < children.size(); ++s) {
            Send& send = *started[s];
            if (!send.started) continue;
            // A negative result is taken as "no exit status"; any other is a wait status, to be
            // unpacked with WIFEXITED and WEXITSTATUS.
            const int status = children[s]->wait(60000);
            send.exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // Both streams are joined, so agrees() finds "No such key" whichever of them irsimsend
            // prints it to.
            send.out = children[s]->out() + children[s]->err();
            // Read only after the wait, when the child has finished writing.
            send.simsend = readFile(slots[s] + "/simsend.out");
            send.log = readFile(slots[s] + "/irsimsend.log");
        }
    }
}

// What irsimsend sent, as the HAL takes it: pulse first, kinds alternating. False when its
// output is not that ("code N" lines of a remote without timings, two of a kind in a row).
bool sentDurations(const std::string& simsend, std::vector<int32_t>* out, std::string* why) {
    // The caller's vector is emptied first. When a line is rejected later, the elements read
    // before it stay in the vector.
    out->clear();
    size_t pos = 0;
    while (pos < simsend.size()) {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the text. pos then moves past the end and the loop stops.
        const size_t end = std::min(simsend.find('\n', pos), simsend.size());
        const std::string line = simsend.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;
        const bool pulse = line.rfind("pulse ", 0) == 0;
        const bool space = line.rfind("space ", 0) == 0;
        // Elements at even positions must be pulses and those at odd positions spaces. After
        // "pulse 9000" the size is 1, so a second pulse line is rejected there, as is a space as
        // the very first line.
        if ((!pulse && !space) || pulse != (out->size() % 2 == 0)) {
            *why = "irsimsend wrote '" + line + "' as element " + std::to_string(out->size());
            return false;
        }
        // "pulse " and "space " are both six characters long, so one offset serves both. The kind
        // is not stored, since the position already tells it.
        out->push_back(static_cast<int32_t>(std::stol(line.substr(6))));
    }
    return true;
}

// The signs come from the position and not from the value: {9000, 4500, 560} becomes "+9000 -4500
// +560".
std::string shown(const std::vector<int32_t>& d) {
    std::string s;
    for (size_t i = 0; i < d.size(); ++i) {
        s += (i == 0 ? "" : " ") + std::string(i % 2 == 0 ? "+" : "-") + std::to_string(d[i]);
    }
    return s;
}

// The first element where a and b part, for the message.
std::string firstDifference(const std::vector<int32_t>& zkir, const std::vector<int32_t>& lirc) {
    // Stops at the end of the shorter list, so when one list is the beginning of the other, the
    // index is the shorter one's size. With 3 elements from zkir and the same 3 plus a gap from
    // irsimsend, it says "element 3 of 3 (zkir) / 4 (irsimsend)".
    size_t i = 0;
    while (i < zkir.size() && i < lirc.size() && zkir[i] == lirc[i]) ++i;
    return "element " + std::to_string(i) + " of " + std::to_string(zkir.size()) + " (zkir) / " +
           std::to_string(lirc.size()) + " (irsimsend)";
}

// Holds zkir's encoding of one send to what irsimsend did; true when they agree. In *how: "sent"
// (the same durations), "refused" (both send nothing), else what differs.
bool agrees(const lirc::File& file, const Send& send, std::string* how) {
    // Only the first remote in LIRC's order is searched, because irsimsend is held to look in no
    // other. The file needs at least one remote for front(), and the pointers refer into it.
    const std::vector<const lirc::Remote*> order = lirc::lircOrder(file);
    const lirc::Key* key = order.front()->findKey(send.key);
    // This phrase in the output is the only sign used for an unknown key; the exit code plays no
    // part in it.
    const bool noSuchKey = send.out.find("No such key") != std::string::npos;
    // A key that both sides miss is an agreement. A key that just one side knows is a difference,
    // and the message names the side that found it.
    if (key == nullptr || noSuchKey) {
        *how = key == nullptr && noSuchKey ? "no such key"
               : key == nullptr            ? "irsimsend found the key, zkir did not"
                                           : "zkir found the key, irsimsend did not: " + send.out;
        return key == nullptr && noSuchKey;
    }
    std::vector<int32_t> zkir;
    std::string error;
    const bool encoded = lirc::encode(*order.front(), *key, send.frames, &zkir, &error);
    std::vector<int32_t> lirc;
    std::string why;
    // The order of the tests matters. Durations are parsed only after a normal exit, so lirc and
    // why stay empty for a failed run. The log comes last, so lirc is already filled when only the
    // log speaks against the run, and the messages can show it.
    const bool clean = send.started && send.exitCode == 0 &&
                       sentDurations(send.simsend, &lirc, &why) &&
                       send.log.find("Error:") == std::string::npos;
    if (!encoded) {
        // irsimsend sent nothing, or complained of what it sent.
        *how = "refused";
        // A refusal by zkir is contradicted only by a clean run that sent something. An empty
        // result or a run that is not clean both count as irsimsend refusing too.
        if (lirc.empty() || !clean) return true;
        *how = "zkir refused (" + error + "), irsimsend sent " + shown(lirc);
        return false;
    }
    // Here zkir did encode the key, so a failed or complaining irsimsend is a difference. why is
    // filled only if its durations could not be read.
    if (!clean) {
        *how = "zkir sent " + shown(zkir) + "; irsimsend (exit " + std::to_string(send.exitCode) +
               "): " + send.out + why;
        return false;
    }
    *how = "sent";
    // Compares length and values together, so a missing or additional last gap counts as a
    // difference.
    if (zkir == lirc) return true;
    *how = "differ at " + firstDifference(zkir, lirc) + "\n  zkir      " + shown(zkir) +
           "\n  irsimsend " + shown(lirc);
    return false;
}

// The lines of text from the remote's "begin remote" to its "end remote": the remote alone.
std::string remoteBlock(const std::string& text, const lirc::Remote& remote) {
    // Depends on remote.line being the number, counted from 1, of the "begin remote" line in this
    // same text. If no line has that number, the block stays empty.
    std::string block;
    size_t line = 1;
    bool in = false;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string l = text.substr(pos, end - pos);
        pos = end + 1;
        // The count goes up for every line, also those before the block, since the comparison
        // comes ahead of the skip below.
        if (line++ == remote.line) in = true;
        if (!in) continue;
        // Each line gets a newline, even a last one that had none. A carriage return stays in the
        // line, so CRLF files keep their form.
        block += l + "\n";
        std::string words;
        for (char c : l) {
            // Letter case and blanks are dropped before the comparison, so "  End  Remote" with a
            // carriage return behind it still reads "endremote".
            if (c != ' ' && c != '\t' && c != '\r') words += static_cast<char>(tolower(c));
        }
        // The line was appended above, so the block includes its own end line, and the remotes
        // after it stay out.
        if (words == "endremote") break;
    }
    return block;
}

// The remote files of the package: lircd.conf.* in every maker's folder, and generic/'s.
std::vector<std::string> packageRemoteFiles() {
    std::vector<std::string> files;
    DIR* top = opendir(LIRC_REMOTES_DIR);
    // An empty result tells the caller that the folder could not be opened; the test asserts on it
    // with a hint on what to install.
    if (top == nullptr) return files;
    for (dirent* maker; (maker = readdir(top)) != nullptr;) {
        // Copied into a string because a later readdir on the same stream may overwrite the entry.
        const std::string folder = maker->d_name;
        if (folder == "." || folder == "..") continue;
        DIR* d = opendir((std::string(LIRC_REMOTES_DIR) + "/" + folder).c_str());
        // Also passes over plain files that lie beside the makers' folders, as opendir fails on
        // them.
        if (d == nullptr) continue;
        for (dirent* e; (e = readdir(d)) != nullptr;) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            // In generic/ any name is taken; elsewhere it must start with "lircd.conf", which
            // leaves out other files in those folders. What is kept is "folder/name", relative to
            // LIRC_REMOTES_DIR.
            if (name.rfind("lircd.conf", 0) == 0 || folder == "generic") {
                files.push_back(folder + "/" + name);
            }
        }
        closedir(d);
    }
    closedir(top);
    // readdir gives no defined order. Sorting keeps the table and the numbering of the sends the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Works in three passes: parse every file and queue its sends, run them all, then compare them row
// by row. Rows hold indexes, and sends[i] belongs to files[i], so the two vectors must grow
// together.
TEST(LircIrsimsendTest, EveryKeyOfThePackagedRemotesAsIrsimsendSendsIt) {
    ScratchDir scratch;
    const std::vector<std::string> names = packageRemoteFiles();
    ASSERT_FALSE(names.empty()) << LIRC_REMOTES_DIR
                                << " has no remote files: scripts/setup.sh installs "
                                   "lirc-compat-remotes";
    // One line of the printed table. refused also carries the note for a file that parsed well but
    // has no remote with timings.
    struct Row {
        std::string name;
        size_t remotes = 0;
        size_t timed = 0;
        std::vector<size_t> sends;  // indexes into the sends
        std::string refused;
    };
    std::vector<Row> rows;
    std::vector<Send> sends;
    std::vector<lirc::File> files;  // one per send
    for (const std::string& name : names) {
        Row row;
        row.name = name;
        const std::string path = std::string(LIRC_REMOTES_DIR) + "/" + name;
        const std::string text = readFile(path);
        lirc::File file;
        InputError err;
        // A file that zkir rejects fails the test but does not end it. Its row is kept with the
        // error, and the remaining files are still compared.
        if (!lirc::parse(text, name, &file, &err)) {
            ADD_FAILURE() << "zkir refuses " << name << ": " << err.message();
            row.refused = err.message();
            rows.push_back(row);
            continue;
        }
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(file.warnings.empty()) << name << ": " << file.warnings.front();
        row.remotes = file.remotes.size();
        // Points into file.remotes, which lets the loop below recognise this remote by its
        // address.
        const lirc::Remote* first = lirc::lircOrder(file).front();
        for (const lirc::Remote& remote : file.remotes) {
            if (!remote.hasTimings()) continue;
            ++row.timed;
            // A remote LIRC looks in first is sent from the file itself; any other alone.
            std::string conf = path;
            // Starts as the whole file, which is right for the first remote. For any other it is
            // replaced by the one-remote file that irsimsend will be given.
            lirc::File alone = file;
            if (&remote != first) {
                // Named after the number of sends so far. A remote without keys adds none, so the
                // next one can get the same name; no queued send refers to the earlier text then.
                conf = scratch.file("remote" + std::to_string(sends.size()) + ".conf",
                                    remoteBlock(text, remote));
                // Parsed from what was written to disk, so both sides read the same text. With
                // exactly one remote in it, the choice of the first remote has a single outcome.
                ASSERT_TRUE(lirc::parse(readFile(conf), conf, &alone, &err)) << err.message();
                ASSERT_EQ(alone.remotes.size(), 1u) << conf;
            }
            const std::vector<std::string> keys = remote.keyNames();
            for (size_t k = 0; k < keys.size(); ++k) {
                // Every key once, the first also with two repeats.
                for (unsigned frames : {1u, 3u}) {
                    // A remote with 40 keys therefore gets 41 sends: 40 of one frame and one of
                    // three.
                    if (frames == 3 && k != 0) continue;
                    // Taken before emplace_back, so it is the index of the send added next.
                    row.sends.push_back(sends.size());
                    sends.emplace_back(conf, keys[k], frames);
                    files.push_back(alone);
                }
            }
        }
        // Nothing was queued for this file. The note names the drivers of its remotes, so the
        // table shows why there are no keys to compare.
        if (row.timed == 0) {
            row.refused = "no IR timings";
            for (const lirc::Remote& remote : file.remotes) {
                if (!remote.driver.empty()) row.refused += " (driver " + remote.driver + ")";
            }
        }
        rows.push_back(row);
    }
    // All sends are queued by now. Adding more during the run could move the elements that
    // runIrsimsend points to.
    runIrsimsend(&sends, &scratch);

    // The table the comparison makes.
    size_t totalKeys = 0, totalSame = 0, totalRepeats = 0, totalFiles = 0;
    std::string table = "file                                remotes  timed   keys  identical\n";
    for (const Row& row : rows) {
        size_t keys = 0, same = 0;
        for (const size_t i : row.sends) {
            std::string how;
            const bool ok = agrees(files[i], sends[i], &how);
            EXPECT_TRUE(ok) << row.name << " key '" << sends[i].key << "' -c " << sends[i].frames
                            << ": " << how;
            // Only the one-frame sends count as keys, so the first key, which is also sent with
            // three frames, is not counted twice.
            if (sends[i].frames == 1) {
                ++keys;
                same += ok ? 1 : 0;
            } else {
                totalRepeats += ok ? 1 : 0;
            }
        }
        // The parse error or "no IR timings" goes first. The template note is for files that have
        // timings but whose timed remotes define no key.
        const std::string note = !row.refused.empty()         ? row.refused
                                 : row.timed > 0 && keys == 0 ? "no keys: a template"
                                                              : "";
        char line[256];
        // snprintf cuts what does not fit in the buffer, so a long parse error can be shortened
        // here; the failure added earlier has it in full.
        snprintf(line, sizeof(line), "%-36s %7zu %6zu %6zu %10zu%s%s\n", row.name.c_str(),
                 row.remotes, row.timed, keys, same, note.empty() ? "" : "  ", note.c_str());
        table += line;
        totalKeys += keys;
        totalSame += same;
        totalFiles += row.timed > 0 ? 1 : 0;
    }
    printf("%s%zu files with timings, %zu keys, %zu identical to irsimsend; %zu first keys with "
           "two repeats identical\n",
           table.c_str(), totalFiles, totalKeys, totalSame, totalRepeats);
    // With few or no sends the loops above would pass without having compared much, so the number
    // of keys is checked as well.
    EXPECT_GT(totalKeys, 1000u) << "the package's remotes were found";
}

// Remotes the test writes, each part of a frame and each flag: irsimsend on the whole file, the
// keys it names, one to four frames.
struct Written {
    const char* what;
    const char* text;
    std::vector<std::string> keys;
};

// A body without flags or codes, for the cases to extend before or after. Many of them wrap it in
// std::string because C++ cannot join a literal and a char array with +.
const char kNecLike[] =
        "  bits 8\n  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n"
        "  gap 108000\n";

// The body must end in a newline, since "end remote" is appended directly after it.
std::string remote(const std::string& name, const std::string& body) {
    return "begin remote\n  name " + name + "\n" + body + "end remote\n";
}

// The result belongs inside a body passed to remote(). Here too the lines must bring their own
// last newline.
std::string codes(const std::string& lines) {
    return "  begin codes\n" + lines + "  end codes\n";
}

TEST(LircIrsimsendTest, RemotesTheTestWritesAsIrsimsendSendsThem) {
    // Each of these codes reads the same backwards in 8 bits (0x81 is 10000001). That is why the
    // plain REVERSE case also has pre_data 0x3: its four bits 0011 turn into 1100, so the bit
    // order shows.
    const std::string kCodes = codes("    KEY_A 0x81\n    KEY_B 0x3C\n    KEY_C 0x00\n");
    // Every case below has to define these three keys, in any letter case, because each of them is
    // sent for each case.
    const std::vector<std::string> kAbc = {"KEY_A", "KEY_B", "KEY_C"};
    // The keys have 7, 3 and 1 durations. An odd count that starts with a pulse also ends with
    // one, so the gap can follow as the next space.
    const std::string kRaw =
            "  begin raw_codes\n    name KEY_A\n      9000 4500 560 560 560 1690\n"
            "      560\n    name KEY_B\n      900 450 1200\n    name KEY_C\n 300\n"
            "  end raw_codes\n";
    // Each pair is a label for the messages and the full text of a lircd.conf. A new case takes
    // part in the checks below without further changes, as long as both sides can send its three
    // keys.
    const std::vector<std::pair<std::string, std::string>> cases = {
            // Raw codes: as written, the gap after each frame.
            {"raw", remote("R", "  flags RAW_CODES\n  gap 40000\n" + kRaw)},
            {"raw, no flag, a carrier", remote("R", "  frequency 36000\n  gap 40000\n" + kRaw)},
            {"raw, CONST_LENGTH",
             remote("R", "  flags RAW_CODES|CONST_LENGTH\n  gap 40000\n" + kRaw)},
            {"raw, no gap", remote("R", "  flags RAW_CODES\n" + kRaw)},
            // Space-encoded frames and their parts.
            {"nec-like", remote("R", kNecLike + kCodes)},
            {"SPACE_ENC|CONST_LENGTH",
             remote("R", "  flags SPACE_ENC|CONST_LENGTH\n" + std::string(kNecLike) + kCodes)},
            {"REVERSE", remote("R", "  flags SPACE_ENC|REVERSE\n" + std::string(kNecLike) +
                                            "  pre_data_bits 4\n  pre_data 0x3\n" + kCodes)},
            {"pre and post data and pairs, plead, foot",
             remote("R", std::string(kNecLike) +
                                 "  pre_data_bits 8\n  pre_data 0xE0\n  post_data_bits 3\n"
                                 "  post_data 0x5\n  pre 300 700\n  post 400 800\n  plead 250\n"
                                 "  foot 900 1100\n" +
                                 kCodes)},
            {"pre and post pairs without their data",
             remote("R", std::string(kNecLike) + "  pre 300 700\n  post 400 800\n" + kCodes)},
            {"repeat code", remote("R", std::string(kNecLike) + "  repeat 9000 2250\n" + kCodes)},
            {"repeat code, REPEAT_HEADER, repeat_gap, CONST_LENGTH",
             remote("R", "  flags SPACE_ENC|CONST_LENGTH|REPEAT_HEADER\n" + std::string(kNecLike) +
                                 "  repeat 9000 2250\n  repeat_gap 30000\n  plead 100\n" + kCodes)},
            {"NO_HEAD_REP|NO_FOOT_REP|CONST_LENGTH",
             remote("R", "  flags SPACE_ENC|NO_HEAD_REP|NO_FOOT_REP|CONST_LENGTH\n" +
                                 std::string(kNecLike) + "  foot 700 900\n" + kCodes)},
            {"header of one part, NO_HEAD_REP|CONST_LENGTH",
             remote("R",
                    "  flags NO_HEAD_REP|CONST_LENGTH\n  bits 8\n  header 3000 0\n"
                    "  one 500 1500\n  zero 500 500\n  ptrail 500\n  gap 50000\n" +
                            kCodes)},
            {"SPACE_FIRST", remote("R", "  flags SPACE_FIRST\n" + std::string(kNecLike) + kCodes)},
            {"parts of zero length",
             remote("R",
                    "  bits 8\n  one 0 833\n  zero 833 0\n  pre_data_bits 8\n"
                    "  pre_data 0xA0\n  gap 29858\n  flags CONST_LENGTH\n" +
                            kCodes)},
            {"a second gap, a duty cycle, eps and aeps",
             remote("R", std::string(kNecLike) +
                                 "  gap 108000 120000\n  duty_cycle 33\n  eps 30\n  aeps 100\n" +
                                 kCodes)},
            {"no gap", remote("R", "  bits 8\n  one 560 1690\n  zero 560 560\n" + kCodes)},
            // Toggles and masks.
            {"toggle_bit", remote("R", std::string(kNecLike) + "  toggle_bit 2\n" + kCodes)},
            {"toggle_bit_mask of one bit",
             remote("R", std::string(kNecLike) + "  toggle_bit_mask 0x80\n" + kCodes)},
            {"toggle_bit_mask of several bits, pre_data",
             remote("R", std::string(kNecLike) +
                                 "  pre_data_bits 4\n  pre_data 0x5\n  toggle_bit_mask 0x41\n" +
                                 kCodes)},
            {"toggle_bit_mask of several bits, REVERSE",
             remote("R", "  flags REVERSE\n" + std::string(kNecLike) + "  toggle_bit_mask 0x88\n" +
                                 kCodes)},
            {"toggle_mask and repeat_mask, repeats",
             remote("R", std::string(kNecLike) +
                                 "  pre_data_bits 4\n  pre_data 0\n  post_data_bits 4\n"
                                 "  post_data 0\n  toggle_mask 0x801\n  repeat_mask 0x11\n"
                                 "  toggle_bit 5\n" +
                                 kCodes)},
            // Bi-phase.
            {"RC5", remote("R",
                           "  flags RC5|CONST_LENGTH\n  bits 13\n  one 889 889\n"
                           "  zero 889 889\n  plead 889\n  gap 113792\n  toggle_bit 2\n" +
                                   codes("    KEY_A 0x100C\n    KEY_B 0x1001\n"
                                         "    KEY_C 0x17FF\n"))},
            {"SHIFT_ENC, no plead",
             remote("R",
                    "  flags SHIFT_ENC\n  bits 4\n  one 500 500\n  zero 500 500\n"
                    "  gap 10000\n" +
                            codes("    KEY_A 0xA\n    KEY_B 0x5\n    KEY_C 0xF\n"))},
            {"RC6, the toggle bit doubled",
             remote("R",
                    "  flags RC6|CONST_LENGTH\n  bits 16\n  header 2667 889\n"
                    "  one 444 444\n  zero 444 444\n  pre_data_bits 21\n"
                    "  pre_data 0x37FF0\n  gap 105000\n  toggle_bit 22\n" +
                            codes("    KEY_A 0x7BF3\n    KEY_B 0x0001\n    KEY_C 0xFFFF\n"))},
            {"rc6_mask without RC6",
             remote("R",
                    "  bits 8\n  header 2000 1000\n  one 400 400\n  zero 400 400\n"
                    "  gap 20000\n  rc6_mask 0x20\n" +
                            kCodes)},
            {"rc6_mask with SPACE_FIRST",
             remote("R",
                    "  flags SPACE_FIRST\n  bits 8\n  header 2000 1000\n  one 100 200\n"
                    "  zero 300 400\n  gap 20000\n  rc6_mask 0x20\n" +
                            kCodes)},
            // Symbols of several bits.
            {"RCMM", remote("R",
                            "  flags RCMM\n  bits 8\n  header 417 278\n  zero 167 278\n"
                            "  one 167 444\n  two 167 611\n  three 167 778\n  ptrail 167\n"
                            "  gap 28000\n  repeat_mask 0x3\n" +
                                    kCodes)},
            {"XMP", remote("R",
                           "  flags XMP\n  bits 16\n  header 210 13800\n  zero 210 760\n"
                           "  one 0 137\n  ptrail 210\n  gap 80000\n  pre_data_bits 8\n"
                           "  pre_data 0x17\n" +
                                   codes("    KEY_A 0x1234\n    KEY_B 0xF00F\n"
                                         "    KEY_C 0x0\n"))},
            // Names and numbers as LIRC takes them.
            {"any case, decimal and octal codes, comments",
             remote("R",
                    "  BITS 8\n  Header 9000 4500\n  ONE 560 1690\n  zero 0x230 0x230\n"
                    "  flags space_enc|Reverse\n  gap 0150000\n"
                    "  begin CODES\n# a comment\n    key_a 129 # and another\n"
                    "    KEY_B 074\n    KEY_C 0x0\n    KEY_A 0x11\n  end codes\n")},
            {"tabs and CRLF",
             "begin remote\r\n\tname\tR\r\n\tbits\t8\r\n\tone\t560\t1690\r\n\tzero\t560\t560\r\n"
             "\tgap\t40000\r\n\tbegin codes\r\n\t\tKEY_A\t0x81\r\n\t\tKEY_B\t0x3C\r\n"
             "\t\tKEY_C\t0\r\n\tend codes\r\nend remote\r\n"},
    };
    ScratchDir scratch;
    std::vector<Send> sends;
    std::vector<lirc::File> files;
    for (size_t c = 0; c < cases.size(); ++c) {
        // Numbered by case, since the labels hold blanks, commas and bars.
        const std::string conf =
                scratch.file("written" + std::to_string(c) + ".conf", cases[c].second);
        lirc::File file;
        InputError err;
        ASSERT_TRUE(lirc::parse(cases[c].second, conf, &file, &err))
                << cases[c].first << ": " << err.message();
        for (const std::string& key : kAbc) {
            // Repeat codes, toggles and the NO_HEAD_REP kind of flag show only from the second
            // frame on, so one frame would not test them.
            for (unsigned frames = 1; frames <= 4; ++frames) {
                sends.emplace_back(conf, key, frames);
                // The same file is stored for each of the case's 12 sends, which keeps files[i]
                // matched to sends[i].
                files.push_back(file);
            }
        }
    }
    runIrsimsend(&sends, &scratch);
    size_t sent = 0;
    for (size_t i = 0; i < sends.size(); ++i) {
        std::string how;
        // Each case has 3 keys times 4 frame counts, so dividing by 12 gives the case back: send
        // 17 is case 1, KEY_B, two frames. agrees() runs before the message is put together, so
        // how is filled by then.
        EXPECT_TRUE(agrees(files[i], sends[i], &how))
                << cases[i / (kAbc.size() * 4)].first << ": key " << sends[i].key << " -c "
                << sends[i].frames << ": " << how;
        sent += how == "sent" ? 1 : 0;
    }
    printf("%zu written remotes, %zu sends, %zu identical to irsimsend\n", cases.size(),
           sends.size(), sent);
    // agrees() is also true when both sides refuse. Counting only "sent" makes a case fail that
    // neither side can send.
    EXPECT_EQ(sent, sends.size()) << "every written remote sends every key";
}

// Sets not only that both sides agree but also what they agree on: a case says whether its keys
// are to be sent or refused.
TEST(LircIrsimsendTest, TheRemoteIrsimsendLooksInAndWhatItCannotSend) {
    // The constant-length case adds a gap of 20000 after this one. Its frame takes 9000 + 4500 + 8
    // * 2000 = 29500, too long for 20000 but not for 40000, so that case depends on the later
    // line.
    const std::string kTimed = "  one 500 1500\n  zero 500 500\n  gap 40000\n";
    // The header tells the remotes apart: a first pulse of 1111, 2222 or 3333 in the durations
    // shows which remote was used.
    const auto timed = [&](const char* header, int bits) {
        return std::string("  header ") + header + "\n  bits " + std::to_string(bits) + "\n" +
               kTimed;
    };
    // The bits that decide are the sum of all parts. In the second case A has 4 + 8 = 12, B has 8
    // + 8 = 16 and C has 11, so C goes first. In the first case B wins with 8 against 16, so K and
    // L are found there and J, which only A has, is not.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> keys;
        bool sends;  // zkir sends every key it finds
    } cases[] = {
            // The remotes are taken by the bits they send, fewest first, raw remotes last;
            // manual_sort keeps the file's order. Only the first is looked in.
            {"fewer bits first",
             remote("A", timed("1111 1000", 16) + codes("    K 0x1\n    J 0x2\n")) +
                     remote("B", timed("2222 1000", 8) + codes("    K 0x1\n    L 0x3\n")),
             {"K", "J", "L"},
             true},
            {"pre and post data count",
             remote("A", timed("1111 1000", 4) + "  pre_data_bits 8\n  pre_data 1\n" +
                                 codes("    K 0x1\n")) +
                     remote("B", timed("2222 1000", 8) + "  post_data_bits 8\n  post_data 1\n" +
                                         codes("    K 0x1\n")) +
                     remote("C", timed("3333 1000", 11) + codes("    K 0x1\n")),
             {"K"},
             true},
            {"raw remotes last, in file order",
             remote("A",
                    "  flags RAW_CODES\n  gap 40000\n  begin raw_codes\n    name K\n"
                    "      1111 1000 500\n  end raw_codes\n") +
                     remote("B",
                            "  flags RAW_CODES\n  gap 40000\n  begin raw_codes\n"
                            "    name K\n      2222 1000 500\n  end raw_codes\n") +
                     remote("C", timed("3333 1000", 64) + codes("    K 0x1\n")),
             {"K"},
             true},
            {"manual_sort",
             remote("A", timed("1111 1000", 16) + codes("    K 0x1\n")) +
                     remote("B", timed("2222 1000", 8) + "  manual_sort 1\n" + codes("    K 0x1\n")),
             {"K"},
             true},
            {"ties in file order, keys in any case, the first definition",
             remote("A", timed("1111 1000", 8) + codes("    power 0x1\n    POWER 0x2\n")) +
                     remote("B", timed("2222 1000", 8) + codes("    Power 0x3\n")),
             {"POWER", "power", "pOwEr"},
             true},
            // What LIRC does not send: zkir refuses it.
            {"no timings, a driver's key map",
             remote("A", "  bits 16\n  driver devinput\n  gap 100000\n" + codes("    KEY_1 2\n")),
             {"KEY_1"},
             false},
            {"zero 0 0",
             remote("A",
                    "  bits 8\n  one 500 500\n  zero 0 0\n  gap 4000\n" + codes("    K 0x5\n")),
             {"K"},
             false},
            {"a frame longer than its constant length",
             remote("A", "  flags CONST_LENGTH\n  header 9000 4500\n  bits 8\n" + kTimed +
                                 "  gap 20000\n" + codes("    K 0xFF\n")),
             {"K"},
             false},
            {"GOLDSTAR",
             remote("A", "  flags GOLDSTAR\n" + timed("9000 4500", 8) + codes("    K 0x5\n")),
             {"K"},
             false},
            {"RC-MM with an odd number of bits",
             remote("A",
                    "  flags RCMM\n  bits 7\n  zero 100 10\n  one 200 20\n  two 300 30\n"
                    "  three 400 40\n  header 1000 2000\n  gap 50000\n" +
                            codes("    K 0x1b\n")),
             {"K"},
             false},
            {"RAW_CODES with codes",
             remote("A", "  flags RAW_CODES\n" + timed("9000 4500", 8) + codes("    K 0x5\n")),
             {"K"},
             false},
            {"a raw duration of 0",
             remote("A",
                    "  flags RAW_CODES\n  gap 40000\n  begin raw_codes\n    name K\n"
                    "      100 0 300 400 500\n  end raw_codes\n"),
             {"K"},
             false},
    };
    ScratchDir scratch;
    std::vector<Send> sends;
    std::vector<lirc::File> files;
    // The cases list different numbers of keys, so the case of a send cannot be worked out by
    // division as in the test above and is stored instead.
    std::vector<size_t> caseOf;
    for (size_t c = 0; c < std::size(cases); ++c) {
        const std::string conf = scratch.file("file" + std::to_string(c) + ".conf", cases[c].text);
        lirc::File file;
        InputError err;
        ASSERT_TRUE(lirc::parse(cases[c].text, conf, &file, &err))
                << cases[c].what << ": " << err.message();
        for (const std::string& key : cases[c].keys) {
            sends.emplace_back(conf, key, 1);
            files.push_back(file);
            caseOf.push_back(c);
        }
    }
    runIrsimsend(&sends, &scratch);
    for (size_t i = 0; i < sends.size(); ++i) {
        // The struct has no name, so auto is needed to refer to it.
        const auto& c = cases[caseOf[i]];
        std::string how;
        EXPECT_TRUE(agrees(files[i], sends[i], &how))
                << c.what << ": key " << sends[i].key << ": " << how;
        // A key missing from the remote looked in, such as J in the first case, is neither sent
        // nor refused; agrees() has already checked that both sides miss it.
        if (how != "no such key") {
            // Needed besides agrees(), which would also accept both sides sending a case meant to
            // be refused, or both refusing one meant to be sent.
            EXPECT_EQ(how, c.sends ? "sent" : "refused") << c.what << ": key " << sends[i].key;
        }
    }
}

}  // namespace
}  // namespace zk::zkir
