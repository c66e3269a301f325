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

// The home of zkir's text formats. Every format zkir reads is a reader: a row of one table
// (readers()), from which `zkir send` takes its source options, their usage text and its rules
// for --carrier, --repeat and --toggle. Every format it writes is a writer (writers()).
//
// A reader gets the text of one file (or of one command-line argument) and returns the signals
// it holds, in file order, or the first fault it met (InputError: where, what was found, what
// was expected; for a file, `where` names the file and the line). Warnings (accepted, but worth
// telling: a line skipped, two pulses added together) go beside the signals, each naming its
// place; they reach the report. `zkir send` sends one signal: a text's only one, or the one
// --key (its name) and --index (its position) choose.
//
// A Signal is sent either as durations (`once`, then an optional `repeat` part as often as the
// command line's --repeat asks) or as a code (protocol and scancode), which the protocol library
// encodes with --repeat and --toggle. A signal sent as durations may carry the code its file
// declares (`declared`), for the report and for checks of whole files.
//
// A writer takes durations (mark first, ending with the space after the last mark) and the
// carrier period in the node's bits, and returns text.
//
// Adding a format: its own file (FooFormat.cpp, with its ReaderRow and/or WriterRow, and a
// FooFormat.h where tests take its parser alone), its line in the tables (Formats.cpp) and in
// CMakeLists.txt, its fuzz target (fuzz/CMakeLists.txt, seed texts in fuzz/MakeSeeds.cpp), its
// tests and the README.
#pragma once

#include <IrProtocol.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::zkir {

// Text read from one file or from standard input.
constexpr size_t kMaxInputBytes = 1 << 20;
// Elements in one pattern (a binder transaction could carry little more).
constexpr size_t kMaxElements = 100000;
// The carrier of timings whose text names none (most remotes use it).
constexpr int32_t kDefaultCarrierHz = 38000;

// A fault in an input: "<where> '<token>': expected <expected>" (just "<where>" when expected is
// empty: where says it all).
struct InputError {
    std::string where;
    std::string token;  // the offending text, empty when something is missing
    std::string expected;
    std::string message() const;
};

// What a file's own fields declare a signal to be, beside the durations it is sent as.
struct DeclaredCode {
    std::string fields;                 // as the file writes them: "NECext 0x04 0x08"
    std::optional<irproto::Code> code;  // the rc-core code they stand for, where there is one
    std::string note;  // why the code is what it is, or why there is none; "" where plain
};

// A whole key press a reader makes: the pattern, or why it cannot be sent with that many
// repeats (error), or, for a press longer than kMaxElements, its size alone (pattern empty).
struct Press {
    std::vector<int32_t> pattern;
    uint64_t size = 0;
    std::string error;
};

// One signal of a file.
struct Signal {
    std::string name;   // the file's name for it; "" where the format has none
    std::string group;  // the part of the file it belongs to (a remote); "" where there is none
    unsigned groupRank =
            0;            // where its group comes when a name is looked up in the groups: 0 first
    size_t position = 1;  // 1-based among all the file's signals, the number messages print
    size_t line = 0;      // the line it starts on, 1-based; 0 when the text has no lines to name
    std::optional<int32_t> carrierHz;  // none: the format gives none (the row's rules apply)

    // Sent as durations (code unset): us, mark first, as the HAL takes them. `repeat`, when the
    // signal has a repeat part, follows `once` --repeat N times, defaultRepeats times without
    // --repeat, and never fewer than minRepeats times.
    std::vector<int32_t> once;
    std::optional<std::vector<int32_t>> repeat;
    unsigned defaultRepeats = 0;
    unsigned minRepeats = 0;
    // For formats whose frames change from one repeat to the next (a mask applied on repeats):
    // the whole press for a count of repeats, made by the reader, in place of once + repeat.
    std::function<Press(unsigned repeats)> press;

    // Sent as a code: encoded with --repeat and --toggle at the protocol's carrier, unless the
    // signal or --carrier gives another.
    std::optional<irproto::Code> code;
    // Why --toggle cannot go with this signal, as the message says it; "" where it can (a code).
    std::string toggleRefusal;

    // What the file declares the signal to be: on signals sent as durations, the code their
    // fields stand for (sent with them, for the report); on codes, the code as the file gives it
    // (a keymap's scancode), which may not be the code sent (one a receiver reads as another
    // variant is sent as that).
    std::optional<DeclaredCode> declared;

    // Why the signal cannot be sent, as the message says it (where in the file, what was found,
    // what was expected); "" when it can. A reader keeps such a signal in its place among the
    // others, so that positions are the file's.
    std::string refusal;
    // Told in the report when it is sent, as warnings: how the file's code was taken
    // ("necx:0x04fb08 is sent as nec:0x0408: ...") and what else the file gives for the same name.
    std::vector<std::string> notes;

    // How messages name the code ("--scancode 'nec:0x0408'", "the Pronto code").
    std::string askedAs;
    // What the report adds after the source's name: ", type 5000, frequency word 0073:". The
    // command line appends what sending decided (the code, toggle and repeats; the sequences and
    // how often the repeat part went out).
    std::string detail;
};

struct ReadResult {
    std::vector<Signal> signals;        // at least one when the reader succeeds
    std::vector<std::string> warnings;  // "capture.txt line 4: two pulses in a row, added"
};

// What a reader reads.
struct ReaderInput {
    std::string_view text;
    std::string name;  // the file as messages name it ("standard input"), or the option
    bool fromFile = false;
};

using ReadFn = bool (*)(const ReaderInput& in, ReadResult* out, InputError* err);

// What the command line said, for a row's own checks of a signal.
struct SendOptions {
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    bool hasRepeat = false;
    unsigned repeats = 0;
    const char* repeatText = nullptr;  // --repeat's argument as given
    std::optional<unsigned> toggle;
    // Which of a file's signals: the first of this name (compared exactly), the index-th of it
    // with index, the index-th of the file (1-based) without.
    std::optional<std::string> key;
    std::optional<size_t> index;
    // --remote: the part of the file (a remote) to take --key from, for rows that choose.
    std::optional<std::string> group;
};

// A row's own refusal of a signal and options (false with *error set); nullptr: none.
using CheckFn = bool (*)(const Signal& signal, const SendOptions& options, std::string* error);

// Picks a signal of what was read (*chosen, an index) for --key and --remote, either of which may
// be null; notes for the report go to *notes. False with *error set when there is none to pick.
using ChooseFn = bool (*)(const ReadResult& read, const std::string& source, const char* key,
                          const char* group, size_t* chosen, std::vector<std::string>* notes,
                          std::string* error);

// How a source option takes --carrier.
enum class CarrierRule {
    Required,   // an argument's text has none: --carrier must say it (a file may give its own,
                // else the row's default)
    Refused,    // the text gives its own; carrierRefusal says why
    Overrides,  // --carrier replaces the text's carrier (or the protocol's)
};

// Where the text comes from.
enum class Operand {
    Argument,        // the option's argument is the text
    File,            // the argument names a file ("-": standard input)
    ArgumentOrFile,  // isArgument decides
};

struct ReaderRow {
    const char* option;     // the long option, "pronto"
    char shortOption;       // its letter, 0 for none
    const char* usage;      // the usage line after "zkir send ": "--pronto CODE|FILE [OPTION]..."
    std::string (*help)();  // its entry in --help's list of sources, lines already laid out
    const char* label;      // the report's name for the source: "Pronto code", "--pattern"
    Operand operand;
    bool (*isArgument)(std::string_view text);  // Operand::ArgumentOrFile only
    const char* fileHint;                       // added to a file that cannot be read; "" for none
    CarrierRule carrier;
    const char* carrierRefusal;      // CarrierRule::Refused: why
    int32_t defaultCarrierHz;        // a signal with no carrier, sent as durations; 0: none
    const char* defaultCarrierNote;  // said in the report then: "no carrier line"
    bool takesRepeat;
    const char* togglePhrase;  // how "--toggle goes with ..." names it; nullptr: no --toggle
    bool codeOnly;             // every signal is a code (named last where sources are listed)
    // Its signals have names and places: --key and --index choose the one sent, and a text of
    // several signals needs them (the command then lists its signals).
    bool keyed;
    ReadFn read;
    CheckFn check;
    // Picks the signal --key and --remote name (either may be null); nullptr: the row takes
    // neither, and sends the first signal.
    ChooseFn choose = nullptr;
    // Whether a file's text is of this format, told by its content alone (`zkir check` reads
    // files of every format); nullptr for a format given on the command line only.
    bool (*recognize)(std::string_view text) = nullptr;
};

struct WriterRow {
    const char* option;  // the long option, "save-mode2"
    std::string (*help)();
    // durations: mark first, the last a space up to the end of the signal; periodBits: the
    // carrier period in the node's bits (0: none).
    std::string (*write)(const std::vector<double>& durationsUs, uint32_t periodBits);
};

// The tables, in the order --help lists them.
const std::vector<const ReaderRow*>& readers();
const std::vector<const WriterRow*>& writers();
// The reader of the long option ("pronto"); nullptr for none.
const ReaderRow* readerNamed(std::string_view option);

// Helpers the formats share.

// The token as it is shown in a message: at most 40 characters, control bytes escaped.
std::string quoteToken(std::string_view token);

// A 32-bit decimal integer, blanks allowed around it: digits with an optional '-', no '+'.
bool parseInt32(std::string_view text, int32_t* out);

// Lays out text as an entry of --help: words from column 27, lines of at most 85 columns, the
// first continuing a line already begun there.
std::string wrapHelp(std::string_view text);

// The format of a file's text: the first row of readers() that recognises it; nullptr for none.
const ReaderRow* recognizeFormat(std::string_view text);

// Reads a whole file ("-": standard input) of at most kMaxInputBytes.
bool readInput(const std::string& path, std::string* out, std::string* error);

}  // namespace zk::zkir
