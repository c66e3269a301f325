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

// What `zkir check` says of each signal and of all of them: the verdict on one signal (judged
// from the durations zkir sends, what the HAL answered and what a receiver reads of the node's
// bytes), its line and JSON object, and the summary. Nothing here runs the HAL: the workers that
// do (CheckRun) hand each result over as a SignalEntry (its line made, what the summary counts
// of it), encoded for the pipe between processes by encodeEntry.
#pragma once

#include <IrDecode.h>
#include <IrProtocol.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Formats.h"
#include "ReceiverView.h"
#include "RenderReport.h"
#include "ReportFormat.h"

namespace zk::zkir {

// One verdict per signal: where several apply, the first of this order.
enum class Verdict : uint8_t {
    Refused,          // the HAL returned an error
    Unreadable,       // the file's entry could not be read (or sent as asked)
    TooLong,          // over the render limit (kMaxRenderUs)
    NotDecodable,     // no protocol zkir knows reads the durations zkir sends
    Broken,           // the keys a receiver reads of the node's bytes differ from those before
    DeclaredDiffers,  // the file declares a code a receiver for its protocol alone does not read
    Kept,
};
constexpr size_t kVerdictCount = 7;

const char* verdictName(Verdict v);  // "refused by the HAL", "declared code differs", ...
const char* verdictId(Verdict v);    // for JSON: "refused", "declared-differs", ...
// Refused and broken signals fail the check (exit status 1).
bool failsCheck(Verdict v);

// One key a receiver reads: what keys are compared by.
struct KeyRead {
    irproto::Protocol protocol = irproto::Protocol::Nec;
    uint64_t scancode = 0;
    unsigned toggle = 0;
    unsigned repeats = 0;
    irproto::Part part = irproto::Part::Whole;
    std::string text;  // as the summary names it: "rc5:0x050c (toggle 1, 2 repeats)"
    // The code, its digits as its decoder's parameters give them ("pulse_distance:0x00ab"), and
    // whether the decoder reads a toggle.
    std::string code;
    bool hasToggle = false;

    bool operator==(const KeyRead& o) const {
        return protocol == o.protocol && scancode == o.scancode && toggle == o.toggle &&
               repeats == o.repeats && part == o.part;
    }
    bool operator!=(const KeyRead& o) const { return !(*this == o); }
};

// The weakest check of the keys read: how far it fell inside its window.
struct Margin {
    bool any = false;
    double us = 0;
    double percent = 0;
    std::string at;  // "#2 (bit 0 pulse)": the requested segment and the check's role
};

// What a receiver with every decoder on reads, before the HAL (of the durations zkir sends) or
// after it (of the node's bytes).
struct SideReading {
    std::vector<KeyRead> keys;  // matches[0] of each key; `also` matches are not compared
    Margin margin;
    // With no key: the decoder that got furthest and where it broke; "" when none began a frame.
    std::string furthest;
};

struct SignalResult {
    size_t position = 0;  // the signal's among the file's, from 1; 0: the file as a whole
    size_t line = 0;      // where it starts; 0 for none
    std::string name;
    std::string group;  // the remote (a keymap's entry) it belongs to; "" for none
    Verdict verdict = Verdict::Kept;
    // What the verdict says beyond its name: the reader's message, the HAL's status, the render
    // limit, where the HAL broke it, the code declared and what was read instead.
    std::string detail;

    bool built = false;  // made into a pattern: the carrier and flags below hold
    int32_t carrierHz = 0;
    bool defaultCarrier = false;  // durations with no carrier: kDefaultCarrierHz
    bool carrierIgnored = false;  // --carrier given and not taken (the format gives its own)
    bool repeatIgnored = false;   // --repeat given and not taken
    bool sent = false;            // passed to the HAL
    SideReading before;
    bool rendered = false;  // the node received bytes: the render and `after` hold
    SideReading after;
    double renderedHz = 0;  // the carrier measured in the node's bytes; 0 when none was
    bool largest = false;   // the largest per-segment difference, where a segment has one
    double largestUs = 0;
    std::string largestAt;
    std::string declared;       // the code the file declares ("necx:0x04fb08"); "" for none
    std::string declaredReads;  // what a receiver enabled for its protocol alone reads of it
    std::vector<std::string> warnings;  // the signal's own notes and the receiver's warnings
};

// What one signal went through, for judge(): the request made for it (or why none could be),
// the reading of its durations before the HAL, and the transmission.
struct SignalRun {
    const SendRequest* request = nullptr;  // nullptr: unreadable, for `unreadable`
    std::string unreadable;
    std::string tooLong;  // renderLimitError(): not sent
    std::optional<irproto::Code> declared;
    std::string declaredFields;
    const Reading* before = nullptr;             // of the durations sent, declared key named
    const Transmission* transmission = nullptr;  // when sent; its render and receiver when
                                                 // the node received bytes
};

// The verdict on one signal and what goes with it, into *out (its place fields left alone).
void judge(const SignalRun& run, SignalResult* out);

// The durations a receiver sees of a pattern sent as it is: its elements, the space after the
// last mark dropped (the emitter stays dark once the pattern is over).
std::vector<double> sentDurations(const std::vector<int32_t>& pattern);

// A file found under check's paths.
enum class FileKind : uint8_t {
    Signals,       // read, in the format `row` names (its signals may still be unreadable)
    Unreadable,    // could not be read, or its reader refused it whole: one unreadable entry
    Unrecognised,  // in no format zkir reads
    NotFollowed,   // a symbolic link met in a directory
    NotRegular,    // a device, pipe or socket met in a directory
};

struct CheckedFile {
    size_t index = 0;
    std::string path;
    FileKind kind = FileKind::Signals;
    const ReaderRow* row = nullptr;     // the format, where one was told or forced
    size_t signals = 0;                 // Signals: the file's; Unreadable: 1, its entry
    std::string error;                  // Unreadable: why
    std::vector<std::string> warnings;  // the reader's, for the file as a whole
};

// The lines of the text report: a file's own lines (not recognised, not followed, its reader's
// warnings), then one per signal.
std::string fileLines(const CheckedFile& file);
std::string signalLine(const SignalResult& r, const CheckedFile& file);
// The JSON report: one object per line, "type" "file", "signal" or (last) "summary".
std::string fileJson(const CheckedFile& file);
std::string signalJson(const SignalResult& r, const CheckedFile& file);

// What check was asked beyond its paths, for the summary.
struct CheckSettings {
    std::optional<int32_t> carrierHz;  // --carrier
    std::optional<unsigned> repeats;   // --repeat
};

// What the output takes of one signal, made where the signal was checked (a worker): its line
// (or JSON object) as printed, and what the summary counts of it.
struct SignalEntry {
    std::string line;  // "" under --quiet
    Verdict verdict = Verdict::Kept;
    int32_t protocol = -1;  // the first key's before the HAL, as its place in the table; -1 none
    bool built = false;
    bool sent = false;
    int32_t carrierHz = 0;
    bool defaultCarrier = false;
    bool carrierIgnored = false;
    bool repeatIgnored = false;
    // A signal the HAL did not break, with a margin after it: that margin's share of its window,
    // and how the summary's list of the weakest names it.
    bool ranked = false;
    double percent = 0;
    std::string rankedLine;
    std::string rankedJson;
};

// json: the line is the signal's JSON object; quiet: no line.
SignalEntry entryOf(const SignalResult& r, const CheckedFile& file, bool json, bool quiet);

// The counts, the weakest margins and the carriers of every signal checked, kept as they come
// (nothing per signal is kept but the few weakest).
class CheckSummary {
  public:
    explicit CheckSummary(CheckSettings settings);
    void add(const CheckedFile& file);  // before its signals
    void add(const SignalEntry& e);

    size_t signals() const { return signals_; }
    // 0 when no signal was refused or broken by the HAL, else 1.
    int exitStatus() const;
    std::string text() const;
    std::string json() const;

  private:
    using Counts = std::array<size_t, kVerdictCount>;
    struct FileRow {
        std::string path;
        std::string format;
        Counts counts{};
    };
    struct Weak {
        double percent = 0;
        std::string line;  // as the summary shows it
        std::string json;
    };
    // A file's format, as --format names it; "-" for none.
    static std::string formatOf(const CheckedFile& file);
    static std::string protocolName(size_t place);  // "none" past the table

    CheckSettings settings_;
    size_t signals_ = 0;
    Counts totals_{};
    std::vector<FileRow> files_;
    // By the first key's protocol, in the table's order, the last for none; each once seen.
    std::vector<std::optional<Counts>> protocols_;
    std::vector<Weak> weakest_;  // at most kWeakest, weakest first
    std::map<int32_t, size_t> carriers_;
    std::map<std::string, size_t> defaultCarrier_;  // format: signals
    std::map<std::string, size_t> carrierIgnored_;
    std::map<std::string, size_t> repeatIgnored_;
    std::vector<std::pair<std::string, FileKind>> notChecked_;  // path, why
};

// The wire between a worker and the parent: a signal's entry as bytes and back; a file's facts
// (its format as its place in readers()) as bytes and back.
std::string encodeEntry(const SignalEntry& e);
bool decodeEntry(const char* data, size_t size, SignalEntry* out);
std::string encodeFile(const CheckedFile& file, uint64_t row);
bool decodeFile(const char* data, size_t size, CheckedFile* out, uint64_t* row);

}  // namespace zk::zkir
