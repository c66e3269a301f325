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

// Every key of the kernel's own keymaps (Debian's ir-keytable), read as `zkir send --keymap`
// reads them, sent through the service object to the emulated node, and decoded from the node's
// bytes by a receiver that enables the key's protocol alone, as a keymap enables it: each comes
// back as the code it was sent as, or it is refused with why. One test, one process: the cross
// build runs it under an emulator.

#include <ConsumerIr.h>
#include <IrDecode.h>
#include <IrEncode.h>
#include <IrProtocol.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Formats.h"
#include "NodeSignal.h"
#include "TestSupport.h"

namespace zk::zkir {
namespace {

// Where Debian's ir-keytable puts them (scripts/setup.sh installs it).
constexpr const char kKernelKeymaps[] = "/lib/udev/rc_keymaps";

const ReaderRow& keymapRow() {
    if (const ReaderRow* r = readerNamed("keymap")) return *r;
    ADD_FAILURE() << "no keymap reader";
    return *readers().front();
}

std::vector<std::string> keymapFiles() {
    std::vector<std::string> names;
    DIR* dir = opendir(kKernelKeymaps);
    if (dir == nullptr) return names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".toml") == 0) {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class KernelKeymapsTest : public test::DeviceTest {
  protected:
    // The signal as zkir sends a code: the protocol library's frame (for a decoder ir-keytable
    // loads, made from the entry's parameters) at the entry's carrier or the protocol's, through
    // the service object; what a receiver enabled for the protocol alone (that decoder, with those
    // parameters) reads of the node's bytes.
    bool sentAndReadBack(const Signal& s, std::string* why) {
        const irproto::Code& code = *s.code;
        const irproto::Result<std::vector<int32_t>> pattern = irproto::encode(code);
        if (!pattern) {
            *why = "not encoded: " + pattern.error;
            return false;
        }
        const int32_t carrierHz = s.carrierHz.value_or(irproto::info(code.protocol).carrierHz);
        node().clearEvents();
        const auto ir = ndk::SharedRefBase::make<aidl::android::hardware::ir::ConsumerIr>();
        if (!ir->transmit(carrierHz, *pattern).isOk()) {
            *why = "the HAL refused it";
            return false;
        }
        const std::vector<test::Event> writes = node().writes();
        if (writes.size() != 1) {
            *why = std::to_string(writes.size()) + " writes";
            return false;
        }
        const NodeSignal signal =
                readNode(writes[0].bytes.data(), writes[0].bytes.size(), carrierHz);
        const irproto::AsSent read = irproto::decodeAsSent(signal.durations(), code);
        if (!read.asSent) {
            *why = "a receiver read " + std::to_string(read.decoding.keys.size()) + " keys";
            for (const irproto::Key& k : read.decoding.keys) {
                if (k.matches.empty()) continue;
                const irproto::Match& m = k.matches.front();
                *why += " " + irproto::formatCode(irproto::codeOf(m));
            }
            return false;
        }
        return true;
    }
};

TEST_F(KernelKeymapsTest, EveryKeyComesBackAsSentOrIsRefusedWithWhy) {
    const std::vector<std::string> files = keymapFiles();
    ASSERT_FALSE(files.empty()) << "no keymaps in " << kKernelKeymaps
                                << ": install ir-keytable (scripts/setup.sh)";
    struct Tally {
        size_t files = 0, keys = 0, decoded = 0, reclassified = 0, refused = 0;
    } all;
    std::map<std::string, size_t> refusals;  // why (without the key's place) -> keys
    std::map<std::string, std::pair<size_t, std::string>> reclassified;  // file -> keys, first
    std::map<std::string, size_t> sentAs;  // protocol -> keys decoded as sent
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::string path = std::string(kKernelKeymaps) + "/" + name;
        std::string text;
        std::string error;
        ASSERT_TRUE(readInput(path, &text, &error)) << error;
        ReaderInput in;
        in.text = text;
        in.name = name;
        in.fromFile = true;
        ReadResult read;
        InputError err;
        if (!keymapRow().read(in, &read, &err)) {
            // A keymap without keys (none in Debian's set so far) is no fault of the reader.
            EXPECT_NE(err.message().find("found none"), std::string::npos) << err.message();
            continue;
        }
        ++all.files;
        for (const Signal& s : read.signals) {
            ++all.keys;
            if (!s.refusal.empty()) {
                ++all.refused;
                const size_t colon = s.refusal.find("cannot be sent: ");
                ASSERT_NE(colon, std::string::npos) << s.refusal;
                ++refusals[s.refusal.substr(colon + 16)];
                continue;
            }
            ASSERT_TRUE(s.code) << s.name << ": the kernel's keymaps hold no raw keys";
            std::string why;
            EXPECT_TRUE(sentAndReadBack(s, &why))
                    << s.name << " " << irproto::formatCode(*s.code) << ": " << why;
            ++all.decoded;
            ++sentAs[irproto::info(s.code->protocol).name];
            for (const std::string& note : s.notes) {
                if (note.find(" is sent as ") == std::string::npos) continue;
                ++all.reclassified;
                auto& [count, first] = reclassified[name];
                if (count++ == 0) first = note;
            }
        }
    }
    // The table for the record; what is asserted is each key's own outcome above.
    printf("kernel keymaps: %zu files, %zu keys: %zu decoded as sent (%zu of them "
           "reclassified), %zu refused\n",
           all.files, all.keys, all.decoded, all.reclassified, all.refused);
    for (const auto& [protocol, count] : sentAs)
        printf("  sent as %-14s %4zu\n", protocol.c_str(), count);
    for (const auto& [why, count] : refusals) printf("  refused %4zu  %s\n", count, why.c_str());
    for (const auto& [file, keys] : reclassified) {
        printf("  reclassified %3zu in %s, first %s\n", keys.first, file.c_str(),
               keys.second.c_str());
    }
}

}  // namespace
}  // namespace zk::zkir
