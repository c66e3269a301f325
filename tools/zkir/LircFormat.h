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

// LIRC remote files (lircd.conf): the remotes a file holds, with their timings, flags and codes,
// and the durations LIRC's own sender sends for one of their keys.
//
// The reader takes what LIRC takes: names and flags in any case, numbers in decimal, 0x-hex or
// 0-octal, '#' starting a comment in the first column (and after a key's code), extra words after
// a parameter's values ignored (with a warning). It refuses everything else with the file, the
// line, what it found and what it expected.
//
// The encoder sends a key as `irsimsend -k KEY -c FRAMES` does, element for element: each frame
// is built from the remote's parts (header, plead, pre_data, pre, the code, post, post_data,
// ptrail, foot; or the repeat code for the frames after the first), neighbouring pulses or spaces
// are added together, spaces before the first pulse and after the last are dropped, and the frame
// ends with its gap (what remains of the gap after the frame under CONST_LENGTH). Where irsimsend
// plainly errs, the encoder does not follow it: a raw remote's repeat frames are its repeat code.
//
// The reader row (`zkir send --lirc FILE --key NAME [--remote NAME]`) is in LircFormat.cpp: a
// signal a key of each remote, a press made for the count of repeats asked, and the key chosen
// as irsimsend -k chooses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace zk::zkir::lirc {

// A remote's flags ("flags SPACE_ENC|CONST_LENGTH").
enum Flag : uint32_t {
    kRc5 = 1u << 0,  // also written SHIFT_ENC
    kRc6 = 1u << 1,
    kRcmm = 1u << 2,
    kSpaceEnc = 1u << 3,
    kSpaceFirst = 1u << 4,
    kXmp = 1u << 5,
    kGoldstar = 1u << 6,
    kGrundig = 1u << 7,
    kBo = 1u << 8,
    kSerial = 1u << 9,
    kReverse = 1u << 10,
    kNoHeadRep = 1u << 11,
    kNoFootRep = 1u << 12,
    kConstLength = 1u << 13,
    kRawCodes = 1u << 14,
    kRepeatHeader = 1u << 15,
};

// "SPACE_ENC|CONST_LENGTH", in the order of the Flag bits; "" for none.
std::string flagNames(uint32_t flags);

// A pulse and the space after it, in us.
struct Pair {
    uint32_t pulse = 0;
    uint32_t space = 0;
    bool any() const { return pulse != 0 || space != 0; }
};

// One key of a remote: a code (codes section) or its durations (raw_codes section).
struct Key {
    std::string name;
    size_t line = 0;            // where it is defined, 1-based
    uint64_t code = 0;          // the first code of its line; LIRC sends that one
    std::vector<uint32_t> raw;  // raw_codes: pulse, space, pulse ... in us
};

struct Remote {
    std::string name;
    size_t line = 0;  // of its "begin remote"
    uint32_t flags = 0;
    std::string driver;  // "driver NAME": the key map of a driver that decodes IR itself

    unsigned bits = 0;
    unsigned preDataBits = 0;
    unsigned postDataBits = 0;
    uint64_t preData = 0;
    uint64_t postData = 0;

    Pair header, one, zero, two, three, foot, repeat, pre, post;
    uint32_t plead = 0;
    uint32_t ptrail = 0;
    uint32_t gap = 0;
    uint32_t repeatGap = 0;

    unsigned toggleBit = 0;  // 1-based from the first bit sent of pre_data; 0: none
    uint64_t toggleBitMask = 0;
    uint64_t toggleMask = 0;
    uint64_t repeatMask = 0;
    uint64_t rc6Mask = 0;
    unsigned minRepeat = 0;  // read, but irsimsend sends what it is asked
    uint32_t frequency = 0;  // Hz; 0: the file gives none
    bool manualSort = false;

    bool raw = false;  // its keys come from a raw_codes section
    std::vector<Key> keys;

    // IR timings: a nonzero one or zero pulse or space, or raw codes. Without them the remote is
    // a key map for a driver that decodes IR itself, and nothing can be sent from it.
    bool hasTimings() const;
    // The first key of that name, in any case (LIRC takes the first of several definitions);
    // null if none.
    const Key* findKey(std::string_view keyName) const;
    // The keys findKey finds (indexes into keys), in file order: each name once, as first
    // written.
    std::vector<size_t> firstKeys() const;
    std::vector<std::string> keyNames() const;
};

struct File {
    std::vector<Remote> remotes;        // in file order
    std::vector<std::string> warnings;  // "remote.conf line 7: 'x' after 'bits 8' ignored"
};

// Reads lircd.conf text; fileName is how messages name the file. A file with no remote is
// refused.
bool parse(std::string_view text, const std::string& fileName, File* out, InputError* err);

// The remotes in the order LIRC uses them: by the number of bits they send (pre_data_bits + bits
// + post_data_bits), fewest first, then the raw remotes; ties, and the raw remotes among
// themselves, in file order. In file order when any remote sets manual_sort. irsimsend -k looks a
// key up in the first of them only.
std::vector<const Remote*> lircOrder(const File& file);

// The remote's carrier: its frequency, or 38,000 Hz when it gives none.
int32_t carrierHz(const Remote& remote);

// The durations irsimsend -k KEY -c frames sends (frames >= 1: the first frame and frames - 1
// repeats), mark first and ending with the last frame's gap, at most kMaxElements of them. False
// with *error set when LIRC would send nothing: the remote has no timings or an encoding LIRC
// cannot send, a frame is longer than its CONST_LENGTH gap, or a duration overflows; and when
// there would be more than kMaxElements durations (*size, when given, says how many).
bool encode(const Remote& remote, const Key& key, unsigned frames, std::vector<int32_t>* out,
            std::string* error, uint64_t* size = nullptr);

}  // namespace zk::zkir::lirc
