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

#include "CommandLine.h"

#include <IrEncode.h>
#include <IrProtocol.h>
#include <getopt.h>
#include <stdio.h>

#include <algorithm>
#include <optional>

#include "Formats.h"
#include "ReportFormat.h"

namespace zk::zkir {

// Turns the command lines of the send and check commands into requests, and holds the help texts.
// parseSendCommand gathers the options, tests them against the one reader row chosen, then has
// buildPattern read the text, pick a signal and pass it to requestFor, which makes the pattern,
// carrier and total duration. parseCheckCommand stores options and paths and opens no file. Send's
// option table, its usage text and the lists in error messages are built from readers() and
// writers(), so they follow those tables. Both parsers use getopt's global scan position, which a
// new CommandArgs resets, so two scans must not overlap.
const char kUsage[] =
        "Usage: zkir COMMAND [OPTION]...\n"
        "Run the consumer IR HAL (vendor.zelka.hardware.ir.impl.so) through its ConsumerIr\n"
        "service object against an emulated transmitter node, and show what reached the node.\n"
        "\n"
        "Commands:\n"
        "  freqs    list the carrier frequencies the HAL offers, one range per line\n"
        "  send     transmit one pattern and report what the node received\n"
        "  check    send every signal of files and directories, and say which of them the\n"
        "           HAL breaks\n"
        "\n"
        "Options:\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Run 'zkir COMMAND --help' for the options of a command.\n"
        "Exit status: 0 success, 1 the HAL refused (check: refused or broke a signal), 2 bad\n"
        "input, 3 an output could not be written.\n";

const char kFreqsUsage[] =
        "Usage: zkir freqs\n"
        "List the carrier frequencies the HAL offers, one range per line: 30000 for a single\n"
        "frequency, MIN-MAX for a range.\n"
        "\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Exit status: 0 listed, 1 the HAL refused, 2 bad input, 3 the list could not be\n"
        "written.\n";

namespace {

// What `zkir send --help` says, around the entries the tables give.
const char kSendAbout[] =
        "Transmit one pattern through the HAL and print a summary line first (the key a\n"
        "receiver reads, its margin, the warnings, the status), then the status the client\n"
        "gets, the HAL's log, the render (carrier, duty cycle and segments decoded from the\n"
        "bytes the emulated node received, beside the requested ones; segments that render\n"
        "alike share a row) and the receiver's view: the lit envelopes demodulated from those\n"
        "bytes, decoded as the Linux kernel's rc-core decoders would, with the margin of every\n"
        "mark and space inside the decoder's window.\n"
        "\n"
        "Pattern, exactly one of:\n";

// Ends inside the "Output:" section on purpose of layout: sendUsage puts the writers' entries
// straight after this text, so a new section added at the end would swallow them.
const char kSendPatternOptions[] =
        "\n"
        "Pattern options:\n"
        "  -c, --carrier HZ        carrier in Hz; needed with --pattern and --raw TIMINGS; with\n"
        "                          --mode2 or --raw FILE it replaces the text's carrier line\n"
        "                          (38000 when there is none), with --scancode and --keymap the\n"
        "                          protocol's own carrier (a raw keymap's carrier field, else\n"
        "                          38000), with --flipper the signal's frequency or its\n"
        "                          protocol's carrier, with --lirc the remote's frequency\n"
        "                          (38000 when it has none)\n"
        "  -k, --key NAME          the signal (--flipper) or key (--keymap) of that name,\n"
        "                          compared exactly (letter case and blanks count): the first\n"
        "                          of several, or the N-th of them with --index N; with --lirc\n"
        "                          a key, in any case, of the remote irsimsend looks in (else\n"
        "                          the first, in the order LIRC sorts the file's remotes, that\n"
        "                          has it)\n"
        "      --remote NAME       with --lirc: the remote to take the key from\n"
        "      --index N           the file's N-th signal, counted from 1 as the list of its\n"
        "                          signals counts them; a file of several signals needs --key\n"
        "                          or --index\n"
        "  -r, --repeat N          with a learned --pronto code: send the repeat sequence N times\n"
        "                          (default: once when the once sequence is empty, else not at\n"
        "                          all); with --scancode, a protocol-coded --pronto or a\n"
        "                          --keymap key sent as a code: N repeats as the protocol makes\n"
        "                          them (NEC's repeat code, JVC's headerless repeat, the frame\n"
        "                          again elsewhere; default 0); with a parsed --flipper signal:\n"
        "                          N transmissions after the first, as a Flipper makes them; at\n"
        "                          least 2 for SIRC and 1 for Pioneer, as one press of theirs\n"
        "                          has (default 0); with --lirc: N frames after the first, as\n"
        "                          irsimsend -c N+1 sends them (the remote's repeat code where\n"
        "                          it has one)\n"
        "      --toggle 0|1        the toggle bit, for protocols that have one (rc5*, rc6_0,\n"
        "                          rc6_mce: scancode bit 15, which must then be 0); default 0\n"
        "\n"
        "Output:\n"
        "  -b, --bitstream FILE    save the bytes the node received\n"
        "  -s, --svg FILE          draw the requested and rendered envelopes and the receiver's\n"
        "                          view (decoded fields, the weakest segment) as SVG\n";

// Continues the "Output:" section after the writers' entries, so it has to begin with option
// entries and not with a heading.
const char kSendEnd[] =
        "      --segments          give every segment a row of the table (by default the\n"
        "                          segments that render alike share one)\n"
        "      --brief             print the transmit line and the summary alone\n"
        "  -j, --json              print the report as JSON (every segment in it)\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "Numbers may have blanks around them. A pattern may have up to 100000 elements lasting\n"
        "up to 4000000 us in all, and a file up to 1048576 bytes. A pattern the HAL refuses,\n"
        "such as one lasting 2^31 us or more, is still passed to it. Warned of: a carrier that\n"
        "renders more than 3 % from the one requested, a requested carrier more than 5 % from\n"
        "every carrier the HAL lists, and what reading a capture dropped, added together or\n"
        "ignored, naming its line.\n"
        "\n"
        "Exit status: 0 sent, 1 the HAL refused the transmission, 2 bad input (nothing sent),\n"
        "3 an output could not be written (standard output or a file; a file that cannot be\n"
        "created is found before anything is sent). 3 wins over 1. What the receiver\n"
        "decodes does not change the status: a code nothing decodes is still sent.\n";

// Durations from here on are refused by the HAL itself; such patterns go to it all the same.
constexpr int64_t kHalRefusedUs = int64_t(1) << 31;

// Long options without a letter: the fixed ones, then one per reader and one per writer.
enum : int {
    // Numbering starts at 256 so that no value can equal the character code of a short option. The
    // blocks from 512 and from 768 hold one value per table row; more than 256 readers would run
    // into the writers' values.
    kOptToggle = 256,
    kOptIndex,
    kOptRemote,
    kOptSegments,
    kOptBrief,
    kOptReader = 512,
    kOptWriter = 768,
};

// The value getopt returns for reader i: its letter, or 512 + i without one, so a row at index 3
// with no letter gives 515. A letter must differ from those of the shared options (c, k, r, b, s,
// j, h), because parseSendCommand offers a value to takeOption first and the reader would then
// never be selected.
int readerVal(size_t i) {
    const char letter = readers()[i]->shortOption;
    return letter != 0 ? letter : kOptReader + static_cast<int>(i);
}

// Built on the first call and kept until the process ends, so the pointers getopt_long and
// optionName take from it stay valid. The names are borrowed from the table rows, not copied. The
// all-null entry at the end is how getopt_long finds the end of the table.
const std::vector<option>& sendOptions() {
    static const std::vector<option> options = [] {
        std::vector<option> o = {{"carrier", required_argument, nullptr, 'c'}};
        for (size_t i = 0; i < readers().size(); ++i) {
            // The long option gets the same value as the row's letter, so both spellings select
            // the same reader and count as the same option when repeated.
            o.push_back({readers()[i]->option, required_argument, nullptr, readerVal(i)});
        }
        o.push_back({"key", required_argument, nullptr, 'k'});
        o.push_back({"index", required_argument, nullptr, kOptIndex});
        o.push_back({"remote", required_argument, nullptr, kOptRemote});
        o.push_back({"repeat", required_argument, nullptr, 'r'});
        o.push_back({"toggle", required_argument, nullptr, kOptToggle});
        o.push_back({"bitstream", required_argument, nullptr, 'b'});
        o.push_back({"svg", required_argument, nullptr, 's'});
        for (size_t i = 0; i < writers().size(); ++i) {
            o.push_back({writers()[i]->option, required_argument, nullptr,
                         kOptWriter + static_cast<int>(i)});
        }
        o.push_back({"segments", no_argument, nullptr, kOptSegments});
        o.push_back({"brief", no_argument, nullptr, kOptBrief});
        o.push_back({"json", no_argument, nullptr, 'j'});
        o.push_back({"help", no_argument, nullptr, 'h'});
        o.push_back({nullptr, 0, nullptr, 0});
        return o;
    }();
    return options;
}

// The leading "+" makes getopt stop at the first word that is not an option, which
// parseSendCommand then reports as unexpected. A colon marks a letter that takes an argument. The
// letters have to agree with the values in sendOptions: one missing here would work in its long
// form alone.
const std::string& sendShortOptions() {
    static const std::string letters = [] {
        std::string s = "+c:";
        for (const ReaderRow* row : readers()) {
            if (row->shortOption != 0) s += std::string(1, row->shortOption) + ":";
        }
        return s + "k:r:b:s:jh";
    }();
    return letters;
}

// Maps a value back to its long name, so "-c 36000 -c 38000" is reported as "--carrier given
// twice". The name test skips the null entry that ends the table.
const char* optionName(int val) {
    for (const option& o : sendOptions()) {
        if (o.name != nullptr && o.val == val) return o.name;
    }
    return "?";
}

// The readers as messages list them: those that carry durations first, then those that only
// name a code.
std::vector<const ReaderRow*> listedReaders() {
    std::vector<const ReaderRow*> rows;
    // Two passes over the table instead of a sort, which keeps the table's own order inside both
    // groups.
    for (bool codeOnly : {false, true}) {
        for (const ReaderRow* row : readers()) {
            if (row->codeOnly == codeOnly) rows.push_back(row);
        }
    }
    return rows;
}

// "a, b or c" / "a, b and c".
std::string joined(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes before an item, so one item has none and two items get just the last
        // one: "a or b". An empty list gives an empty string.
        if (i != 0) text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

std::string dashed(const ReaderRow* row) {
    return std::string("--") + row->option;
}

// "--pattern or --raw (with --carrier), --pronto, --mode2 or --scancode"
std::string sourcesExpected() {
    std::vector<std::string> needCarrier;
    std::vector<std::string> items;
    for (const ReaderRow* row : listedReaders()) {
        // The rows that need a carrier are joined into a single item first, so that one "(with
        // --carrier)" covers them together and the outer list treats them as one entry.
        if (row->carrier == CarrierRule::Required) needCarrier.push_back(dashed(row));
    }
    if (!needCarrier.empty()) items.push_back(joined(needCarrier, " or ") + " (with --carrier)");
    for (const ReaderRow* row : listedReaders()) {
        if (row->carrier != CarrierRule::Required) items.push_back(dashed(row));
    }
    return joined(items, " or ");
}

// Joined with "and" because the text completes "expected only one of ...".
std::string sourcesListed() {
    std::vector<std::string> items;
    for (const ReaderRow* row : listedReaders()) items.push_back(dashed(row));
    return joined(items, " and ");
}

std::string repeatTakers() {
    std::vector<std::string> items;
    for (const ReaderRow* row : listedReaders()) {
        // The same flag decides in parseSendCommand whether --repeat is accepted; the two tests
        // have to stay alike for the message to name the right readers.
        if (row->takesRepeat) items.push_back(dashed(row));
    }
    return joined(items, " or ");
}

// The rows whose signals --key names; byIndex: those whose signals --index counts too (a row that
// chooses takes --key and --remote alone).
std::string keyTakers(bool byIndex) {
    std::vector<std::string> items;
    for (const ReaderRow* row : listedReaders()) {
        // With byIndex this mirrors the --index test in parseSendCommand, and without it the --key
        // test. A change to either condition belongs in both places.
        if (row->keyed && !(byIndex && row->choose != nullptr)) items.push_back(dashed(row));
    }
    return joined(items, " or ");
}

std::string groupTakers() {
    std::vector<std::string> items;
    for (const ReaderRow* row : listedReaders()) {
        // A row with a choose function is one whose signals are grouped, and so the kind that
        // accepts --remote.
        if (row->choose != nullptr) items.push_back(dashed(row));
    }
    return joined(items, " or ");
}

std::string toggleTakers() {
    std::vector<std::string> items;
    for (const ReaderRow* row : readers()) {
        // The row gives a whole phrase here, not just its option name, so it can word its own
        // condition. A null phrase also means that parseSendCommand refuses --toggle for that row.
        if (row->togglePhrase != nullptr) items.push_back(row->togglePhrase);
    }
    return joined(items, " or ");
}

std::string repeatsText(unsigned repeats) {
    if (repeats == 0) return "no repeats";
    return std::to_string(repeats) + (repeats == 1 ? " repeat" : " repeats");
}

// The frames of a code's key press; what the library refuses is named with the options that
// asked for it.
bool encodeCode(const Signal& signal, const SendOptions& o, SendRequest* req, std::string* error) {
    // Needs a signal that has a code; requestFor picks this function just for those and sends the
    // others to expandDurations.
    const irproto::Code& code = *signal.code;
    // The toggle is passed on as an optional, so encode can tell "not given" from 0. That
    // difference is gone further down, where req->toggle becomes 0 in both cases.
    const irproto::Result<std::vector<int32_t>> pattern = irproto::encode(code, o.toggle, o.repeats);
    if (!pattern) {
        // Names the options that were given, not their values' effect: hasRepeat decides, so an
        // explicit --repeat 0 is named too. With both options the text reads "cannot send X with
        // --toggle 1 and --repeat 2: ...".
        std::string options = signal.askedAs;
        if (o.toggle) options += " with --toggle " + std::to_string(*o.toggle);
        if (o.hasRepeat)
            options += std::string(o.toggle ? " and" : " with") + " --repeat " +
                       std::to_string(o.repeats);
        *error = "cannot send " + options + ": " + pattern.error;
        return false;
    }
    req->pattern = *pattern;
    req->code = code;
    req->toggle = o.toggle.value_or(0);
    // Appended to the label already in source. For toggle 1 and two repeats this adds the
    // formatted code, then ", toggle 1, 2 repeats".
    req->source += " " + irproto::formatCode(code);
    if (o.toggle) req->source += ", toggle " + std::to_string(*o.toggle);
    req->source += ", " + repeatsText(o.repeats);
    return true;
}

std::string tooManyElements(const SendOptions& o, uint64_t size) {
    // Quotes the count as it was typed. A default or minimum count can also make the pattern too
    // long, with no --repeat text to quote, so a null text is shown as an empty one.
    return InputError{"--repeat", o.repeatText == nullptr ? "" : o.repeatText,
                      "a count that keeps the pattern within " + std::to_string(kMaxElements) +
                              " elements (it makes " + std::to_string(size) + ")"}
            .message();
}

// The once part, then the repeat part as often as asked.
bool expandDurations(const Signal& signal, const SendOptions& o, SendRequest* req,
                     std::string* error) {
    // Some signals build their whole transmission through a function that takes the count, instead
    // of giving a once part and a repeat part. For these, once and repeat are not looked at.
    if (signal.press) {
        unsigned times = o.hasRepeat ? o.repeats : signal.defaultRepeats;
        // A count below the signal's minimum is raised without an error: with a minimum of 2,
        // --repeat 1 and --repeat 0 both give 2. An explicit count replaces the default but not
        // the minimum.
        if (times < signal.minRepeats) times = signal.minRepeats;
        Press press = signal.press(times);
        if (!press.error.empty()) {
            *error = press.error;
            return false;
        }
        // Both the size the press reports and the length of the pattern it returned have to be
        // within the limit; the message gives the larger of the two.
        if (press.size > kMaxElements || press.pattern.size() > kMaxElements) {
            *error = tooManyElements(o, std::max<uint64_t>(press.size, press.pattern.size()));
            return false;
        }
        req->pattern = std::move(press.pattern);
        req->source += ", " + repeatsText(times);
        return true;
    }
    req->pattern = signal.once;
    // No repeat part means that the once part is the whole pattern, so neither the count nor the
    // element limit below comes into play.
    if (!signal.repeat) return true;
    const std::vector<int32_t>& repeat = *signal.repeat;
    unsigned times = o.hasRepeat ? o.repeats : signal.defaultRepeats;
    if (times < signal.minRepeats) times = signal.minRepeats;
    // Computed in 64 bits and tested before anything is appended, so a large count is refused
    // without first building the pattern. A once part of 68 elements and a repeat part of 4 sent 3
    // times make 68 + 3 * 4 = 80.
    const uint64_t size = signal.once.size() + uint64_t{times} * repeat.size();
    if (size > kMaxElements) {
        *error = tooManyElements(o, size);
        return false;
    }
    // Sizes are halved because a pair is a mark and a space: 68 and 4 elements sent 3 times read
    // "once sequence 34 pairs, repeat sequence 2 pairs x 3".
    req->source += " once sequence " + std::to_string(signal.once.size() / 2) +
                   " pairs, repeat sequence " + std::to_string(repeat.size() / 2) + " pairs x " +
                   std::to_string(times);
    for (unsigned i = 0; i < times; ++i) {
        req->pattern.insert(req->pattern.end(), repeat.begin(), repeat.end());
    }
    return true;
}

// The carrier: --carrier, else the signal's own, else the protocol's or the row's default.
bool chooseCarrier(const ReaderRow& row, const Signal& signal, const SendOptions& o,
                   SendRequest* req, std::string* error) {
    // The value is not range-checked here, so 0 or a negative carrier is passed on in the request
    // as typed. Since --carrier comes first, it also replaces a carrier the signal gives itself.
    if (o.hasCarrier) {
        req->carrierHz = o.carrierHz;
    } else if (signal.carrierHz) {
        req->carrierHz = *signal.carrierHz;
    } else if (signal.code) {
        // Used for a signal sent as a code that has no carrier of its own. The note added to
        // source tells the reader of the report that the frequency came from the protocol and not
        // from the input.
        const irproto::ProtocolInfo& p = irproto::info(signal.code->protocol);
        req->carrierHz = p.carrierHz;
        req->source += ", at " + std::string(p.name) + "'s carrier";
    } else if (row.defaultCarrierHz != 0) {
        // Zero in the row means that it has no default. A default that is used is written into
        // source with the row's note, so an assumed frequency does not look like one that was
        // read.
        req->carrierHz = row.defaultCarrierHz;
        req->source += std::string(", ") + row.defaultCarrierNote + ": " +
                       std::to_string(row.defaultCarrierHz) + " Hz";
    } else {
        *error = dashed(&row) + " needs --carrier HZ";
        // Still reachable after buildPattern's early test: a file for a row that needs a carrier
        // passes that test, because its text might give one, and ends here when it does not.
        return false;
    }
    return true;
}

// "  1  'Power'  NECext, address 04 00 00 00, command 08 00 00 00", a line per signal: its
// position, its name and what it is.
std::string signalList(const std::vector<Signal>& signals) {
    // Numbers are right-aligned to the width of the signal count: among 12 signals, 3 is printed
    // as " 3". The padding is an unsigned subtraction, so a position must not have more digits
    // than the count.
    const int width = static_cast<int>(std::to_string(signals.size()).size());
    std::string out;
    for (const Signal& s : signals) {
        std::string number = std::to_string(s.position);
        out += "\n  " + std::string(static_cast<size_t>(width) - number.size(), ' ') + number +
               "  " + quoteToken(s.name);
        // The order of the tests matters: a refusal is shown before a code, and a declared code
        // before the bare durations, so the line gives the most telling description the signal
        // has.
        if (!s.refusal.empty()) {
            out += "  (cannot be sent)";
        } else if (s.code) {
            out += "  " + irproto::formatCode(*s.code);
        } else if (s.declared) {
            out += "  " + s.declared->fields;
        } else {
            out += "  " + std::to_string(s.once.size()) + " durations";
            if (s.carrierHz) out += " at " + std::to_string(*s.carrierHz) + " Hz";
        }
    }
    return out;
}

// The signal --key and --index choose; a text's only signal without them.
bool chooseSignal(const std::vector<Signal>& signals, const SendOptions& o,
                  const std::string& source, size_t* chosen, std::string* error) {
    if (o.key) {
        // Names may occur more than once, so every match is collected in file order and --index
        // then counts among these alone. For signals A, B, A, "--key A --index 2" picks the third
        // signal, while "--index 2" alone picks B.
        std::vector<size_t> named;
        for (size_t i = 0; i < signals.size(); ++i) {
            if (signals[i].name == *o.key) named.push_back(i);
        }
        if (named.empty()) {
            *error = "--key " + quoteToken(*o.key) + ": " + source +
                     " has no signal of that name (names are compared exactly, letter case and "
                     "blanks included); its signals:" +
                     signalList(signals);
            return false;
        }
        // Without --index the first of several signals with the name is taken, with no error. The
        // lower bound of 1 was enforced by takeOption, which is what makes the subtraction below
        // valid.
        const size_t n = o.index.value_or(1);
        if (n > named.size()) {
            *error = "--index " + std::to_string(n) + ": " + source + " has " +
                     signalsText(named.size()) + " named " + quoteToken(*o.key) +
                     ", expected at most " + std::to_string(named.size());
            return false;
        }
        *chosen = named[n - 1];
        return true;
    }
    if (o.index) {
        // Here the index counts over the whole file. The error lists the signals, so a valid
        // position can be read off it.
        if (*o.index > signals.size()) {
            *error = "--index " + std::to_string(*o.index) + ": " + source + " holds " +
                     signalsText(signals.size()) + ":" + signalList(signals);
            return false;
        }
        *chosen = *o.index - 1;
        return true;
    }
    // A text with several signals has no default choice. The fallback to element 0 below relies on
    // a successful read having produced at least one signal.
    if (signals.size() > 1) {
        *error = source + " holds " + signalsText(signals.size()) +
                 ": choose one with --key NAME or --index N:" + signalList(signals);
        return false;
    }
    *chosen = 0;
    return true;
}

// How the report names a signal of a text that holds several or names them: ", signal 3 of 12
// 'Power' (1 of 2 of that name)"; "" for a text's only, unnamed, signal.
std::string chosenText(const std::vector<Signal>& signals, size_t chosen) {
    const Signal& s = signals[chosen];
    // A lone signal is still described when it has a name; without one there is nothing to tell it
    // apart by, and the source label is enough.
    if (signals.size() == 1 && s.name.empty()) return {};
    std::string out = ", signal " + std::to_string(s.position) + " of " +
                      std::to_string(signals.size()) + " " + quoteToken(s.name);
    size_t same = 0;
    size_t nth = 0;
    for (size_t i = 0; i < signals.size(); ++i) {
        if (signals[i].name != s.name) continue;
        ++same;
        // Counts matches up to and including the chosen one, while same goes on to the end. For
        // names A, B, A with the third chosen, nth and same are both 2, giving "(2 of 2 of that
        // name)".
        if (i <= chosen) nth = same;
    }
    if (same > 1)
        out += " (" + std::to_string(nth) + " of " + std::to_string(same) + " of that name)";
    return out;
}

// Reads the source the row names and makes the pattern of its signal.
bool buildPattern(const ReaderRow& row, const char* argument, const SendOptions& o,
                  SendRequest* req, std::string* error) {
    ReaderInput in;
    std::string text = argument;
    // isArgument is consulted just for rows that take either form; whatever it does not recognise
    // as a pattern is treated as a file name.
    in.fromFile = row.operand == Operand::File ||
                  (row.operand == Operand::ArgumentOrFile && !row.isArgument(argument));
    // Tested before reading, since durations typed on the command line have no place for a
    // carrier. For a file the decision waits until chooseCarrier, because the text may supply it.
    if (row.carrier == CarrierRule::Required && !o.hasCarrier && !in.fromFile) {
        *error = dashed(&row) + " needs --carrier HZ";
        return false;
    }
    // Refused before the file is opened, so this message wins over one about a missing or
    // unreadable file. The row supplies the reason.
    if (row.carrier == CarrierRule::Refused && o.hasCarrier) {
        *error = "--carrier cannot go with " + dashed(&row) + ": " + row.carrierRefusal;
        return false;
    }
    if (in.fromFile) {
        // readInput sets the message, and the row may add a hint to it, so a mistyped pattern
        // taken for a file name can be explained.
        if (!readInput(argument, &text, error)) {
            *error += row.fileHint;
            return false;
        }
        // This name goes into messages and the source line, hence "standard input" in place of a
        // bare dash. Text given as an argument is named by its option instead.
        in.name = std::string(argument) == "-" ? "standard input" : argument;
    } else {
        in.name = dashed(&row);
    }
    in.text = text;
    ReadResult read;
    InputError err;
    if (!row.read(in, &read, &err)) {
        *error = err.message();
        return false;
    }
    // Stays 0 for rows that neither choose nor have keyed signals: their first signal is used.
    size_t chosen = 0;
    std::vector<std::string> notes;
    if (row.choose != nullptr) {
        // A null pointer tells the row that the option was not given, which an empty string could
        // not. The c_str() pointers belong to o and outlive the call.
        if (!row.choose(read, in.name, o.key ? o.key->c_str() : nullptr,
                        o.group ? o.group->c_str() : nullptr, &chosen, &notes, error)) {
            return false;
        }
    } else if (row.keyed && !chooseSignal(read.signals, o, in.name, &chosen, error)) {
        return false;
    }
    // Assigned here and appended to from now on: file name, chosen signal, the signal's detail,
    // code or repeats, and last a carrier note. The order of the calls is the order of the text.
    req->source = row.label;
    if (in.fromFile) req->source += " from " + in.name;
    // A row that chooses names what it chose in the signal's detail.
    if (row.choose == nullptr) req->source += chosenText(read.signals, chosen);
    // Has to run before the warnings below are put in, because it assigns req->warnings from the
    // signal's notes and would discard what was there.
    if (!requestFor(row, read.signals[chosen], in.name, o, req, error)) return false;
    // The file's warnings and what choosing noted, before the signal's own.
    notes.insert(notes.begin(), read.warnings.begin(), read.warnings.end());
    // Inserted at the front, so warnings end up as those of the file, then those of the choice,
    // then those of the signal.
    req->warnings.insert(req->warnings.begin(), notes.begin(), notes.end());
    return true;
}

}  // namespace

// Fills the request for one signal that has already been read. source is appended to, so the
// caller sets its label first. On false, *error says why and the request may be partly filled, so
// it should not be sent.
bool requestFor(const ReaderRow& row, const Signal& signal, const std::string& textName,
                const SendOptions& o, SendRequest* req, std::string* error) {
    // A reader can return a signal that it could not turn into something sendable; the refusal
    // surfaces here, when that signal is asked for, and does not spoil the others in the file.
    if (!signal.refusal.empty()) {
        *error = signal.refusal;
        return false;
    }
    req->warnings = signal.notes;
    req->source += signal.detail;
    // parseSendCommand has checked that the reader accepts a toggle at all; these two tests are
    // about the single signal, since one reader can yield both codes and plain durations.
    if (o.toggle && !signal.toggleRefusal.empty()) {
        *error = signal.toggleRefusal;
        return false;
    }
    if (o.toggle && !signal.code) {
        *error = "--toggle goes with a code, not with " + textName + "'s durations";
        return false;
    }
    // An optional extra test by the row, made before any pattern is built. It receives error and
    // has to set it when it returns false.
    if (row.check != nullptr && !row.check(signal, o, error)) return false;
    // Exactly one of the two runs: a signal with a code is encoded with its repeats, any other is
    // expanded from its durations.
    const bool built = signal.code ? encodeCode(signal, o, req, error)
                                   : expandDurations(signal, o, req, error);
    if (!signal.code && signal.declared) {
        // What the file says the durations are: the key a receiver should read from them.
        req->declared = signal.declared;
        req->code = signal.declared->code;
    }
    // built is tested first, so when the pattern failed, chooseCarrier does not run and cannot
    // replace the message about it.
    if (!built || !chooseCarrier(row, signal, o, req, error)) return false;
    req->totalUs = 0;
    // Reset and summed over the finished pattern, repeats included, because renderLimitError
    // judges the whole transmission. For 9000, 4500, 560 the total is 14060.
    for (int32_t p : req->pattern) req->totalUs += p;
    return true;
}

// An empty string means that the pattern may go on. Durations from 2^31 us up are let through
// deliberately, so the HAL's own refusal gets reported; what is stopped is the range between. With
// the 4000000 us of the help text, 4000000 passes, 4000001 is an error and 2147483648 passes
// again.
std::string renderLimitError(int64_t totalUs) {
    if (totalUs <= kMaxRenderUs || totalUs >= kHalRefusedUs) return std::string();
    return "the pattern lasts " + std::to_string(totalUs) + " us: expected at most " +
           std::to_string(kMaxRenderUs) + " us, as much as the emulated node keeps of a write";
}

// Puts the fixed texts around the table entries: one usage line per reader, the description that
// ends in "exactly one of:", the readers' entries, the pattern options, the writers' entries and
// the end. The two line prefixes have equal width, so the usage lines align.
std::string sendUsage() {
    std::string text;
    for (const ReaderRow* row : readers()) {
        text += (text.empty() ? "Usage: zkir send " : "  or:  zkir send ") +
                std::string(row->usage) + "\n";
    }
    text += kSendAbout;
    for (const ReaderRow* row : readers()) text += row->help();
    text += kSendPatternOptions;
    for (const WriterRow* row : writers()) text += row->help();
    return text + kSendEnd;
}

// Works on a copy of the argument pointers, with the first replaced by "zkir send" or the like,
// the name getopt prints in its own messages. argc must be at least 1, since element 0 is
// overwritten. The strings themselves are not copied.
CommandArgs::CommandArgs(const char* command, int argc, char** argv)
    : name_(std::string("zkir ") + command), args_(argv, argv + argc) {
    // Points into name_'s own buffer, so name_ must not change, and the object must not be moved,
    // while args_ is in use.
    args_[0] = &name_[0];
    // Keeps the convention of main's argv, which ends with a null pointer.
    args_.push_back(nullptr);
    optind = 0;  // a full restart of getopt's scan
}

// Returns getopt_long's result unchanged: the option's value, '?' for one it rejects, -1 at the
// end. The option's argument is left in the global optarg, to be used before the next call.
int CommandArgs::next(const char* shortOptions, const option* longOptions) {
    return getopt_long(argc(), args_.data(), shortOptions, longOptions, nullptr);
}

// Meaningful once next() has returned -1, when optind stands on the first word that is not an
// option. It does not advance; a caller that wants several operands increments optind itself.
const char* CommandArgs::operand() const {
    return optind < argc() ? args_[optind] : nullptr;
}

namespace {

// Takes one of the options every source shares; false with *error set for a bad value. Options
// it does not know are left to the tables (*known false).
bool takeOption(int c, const char* arg, SendOptions* o, SendRequest* req, bool* known,
                std::string* error) {
    *known = true;
    // Shared scratch for the numeric options, so that a value reaches the request only after its
    // range has been tested.
    int32_t value = 0;
    switch (c) {
        case 'c':
            // Recorded apart from the number, so no carrier value has to serve as the mark for
            // "not given".
            o->hasCarrier = true;
            if (!parseInt32(arg, &o->carrierHz)) {
                *error = InputError{"--carrier", arg, "a carrier in Hz, a whole number"}.message();
                return false;
            }
            return true;
        case 'r':
            o->hasRepeat = true;
            // Keeps the typed text for tooManyElements, which may need it long after the scan. It
            // points into the argument strings, so these have to outlive the options.
            o->repeatText = arg;
            if (!parseInt32(arg, &value) || value < 0 ||
                value > static_cast<int32_t>(kMaxElements)) {
                *error = InputError{"--repeat", arg,
                                    "a count from 0 to " + std::to_string(kMaxElements)}
                                 .message();
                return false;
            }
            o->repeats = static_cast<unsigned>(value);
            return true;
        case 'k':
            // Stored as an optional string: an empty name given with --key still counts as given,
            // and is compared like any other.
            o->key = arg;
            return true;
        case kOptRemote:
            o->group = arg;
            return true;
        case kOptIndex:
            // Rejecting values below 1 here lets chooseSignal subtract 1 without wrapping. The
            // upper bound depends on the file and is tested there.
            if (!parseInt32(arg, &value) || value < 1) {
                *error = InputError{"--index", arg, "a signal's position, counted from 1"}.message();
                return false;
            }
            o->index = static_cast<size_t>(value);
            return true;
        case kOptToggle:
            // An optional afterwards holds 0 or 1; leaving the option out stays distinct from
            // "--toggle 0", which makes requestFor demand a signal with a code.
            if (!parseInt32(arg, &value) || (value != 0 && value != 1)) {
                *error = InputError{"--toggle", arg, "0 or 1"}.message();
                return false;
            }
            o->toggle = static_cast<unsigned>(value);
            return true;
        case 'b':
            req->bitstreamPath = arg;
            return true;
        case 's':
            req->svgPath = arg;
            return true;
        case 'j':
            req->json = true;
            return true;
        case kOptSegments:
            req->segments = true;
            return true;
        case kOptBrief:
            req->brief = true;
            return true;
        default:
            *known = false;
            // Not an error: returning true with *known false lets the caller look the value up
            // among the writers and readers.
            return true;
    }
}

}  // namespace

// Works in three stages: scan the options in whatever order they come, test combinations once the
// reader is known, then read the input. Run means that req is complete; BadInput comes with a
// message, or with an empty one when getopt has rejected an option.
ParseOutcome parseSendCommand(int argc, char** argv, SendRequest* req, std::string* error) {
    SendOptions o;
    const ReaderRow* row = nullptr;
    const char* argument = nullptr;
    std::vector<int> seen;
    // One slot per writer, in table order, so a writer's option value minus 768 is its index. An
    // empty path means that this output was not asked for.
    req->writerPaths.assign(writers().size(), std::string());
    CommandArgs args("send", argc, argv);
    for (int c; (c = args.next(sendShortOptions().c_str(), sendOptions().data())) != -1;) {
        if (c == '?' || c == ':') {
            // By default getopt_long has already printed its own message, so the error is left
            // empty rather than reporting the same thing twice.
            error->clear();
            return ParseOutcome::BadInput;
        }
        // Tested before duplicates and combinations, so --help answers even beside options that
        // would not go together. A bad option earlier on the line still wins, because the scan
        // goes from left to right.
        if (c == 'h') return ParseOutcome::Help;
        // Compares values, not spellings, so "-c 36000 --carrier 38000" is caught as a repeat.
        for (int s : seen) {
            if (s == c) {
                *error = std::string("--") + optionName(c) + " given twice";
                return ParseOutcome::BadInput;
            }
        }
        seen.push_back(c);
        bool known = false;
        if (!takeOption(c, optarg, &o, req, &known, error)) return ParseOutcome::BadInput;
        if (known) continue;
        // Any value that reaches this point and is not a writer's belongs to a reader, the one
        // other kind in the option table.
        if (c >= kOptWriter && c < kOptWriter + static_cast<int>(writers().size())) {
            req->writerPaths[static_cast<size_t>(c - kOptWriter)] = optarg;
            continue;
        }
        for (size_t i = 0; i < readers().size(); ++i) {
            if (readerVal(i) != c) continue;
            // The same reader given twice was caught above, so this is about two different ones,
            // such as --pattern together with --pronto.
            if (row != nullptr) {
                *error = "expected only one of " + sourcesListed();
                return ParseOutcome::BadInput;
            }
            row = readers()[i];
            argument = optarg;
        }
    }
    if (args.operand() != nullptr) {
        *error = std::string("unexpected argument ") + quoteToken(args.operand());
        return ParseOutcome::BadInput;
    }
    // These combination tests wait for the end of the scan because an option may come before the
    // reader it belongs to, as in "--repeat 2 --pronto CODE". They also run before any file is
    // opened. With no reader at all, the message about the option comes first.
    if (o.hasRepeat && (row == nullptr || !row->takesRepeat)) {
        *error = "--repeat goes with " + repeatTakers();
        return ParseOutcome::BadInput;
    }
    if (o.toggle && (row == nullptr || row->togglePhrase == nullptr)) {
        *error = "--toggle goes with " + toggleTakers();
        return ParseOutcome::BadInput;
    }
    if (o.key && (row == nullptr || !row->keyed)) {
        *error = "--key goes with " + keyTakers(false);
        return ParseOutcome::BadInput;
    }
    // A row with its own choose function accepts --key but not --index, as it selects by key and
    // group and is never handed an index.
    if (o.index && (row == nullptr || !row->keyed || row->choose != nullptr)) {
        *error = "--index goes with " + keyTakers(true);
        return ParseOutcome::BadInput;
    }
    if (o.group && (row == nullptr || row->choose == nullptr)) {
        *error = "--remote goes with " + groupTakers();
        return ParseOutcome::BadInput;
    }
    // The three flags ask for different forms of the same report, so two of them together are
    // refused rather than one winning silently.
    if (int(req->json) + int(req->segments) + int(req->brief) > 1) {
        *error = "expected at most one of --segments, --brief and --json";
        return ParseOutcome::BadInput;
    }
    // Comes after the option tests, so reaching it means that none of the options given needs a
    // particular reader.
    if (row == nullptr) {
        *error = "expected a pattern: " + sourcesExpected();
        return ParseOutcome::BadInput;
    }
    if (!buildPattern(*row, argument, o, req, error)) return ParseOutcome::BadInput;
    *error = renderLimitError(req->totalUs);
    // renderLimitError's empty string is the success case, so the outcome can be read from *error.
    // A pattern too long for the node is stopped here, before anything is sent.
    return error->empty() ? ParseOutcome::Run : ParseOutcome::BadInput;
}

namespace {

// Upper limit for --jobs; it appears in the error message through this constant.
constexpr unsigned kMaxJobs = 256;

// Ends with the "Options:" heading, and checkUsage appends the entries directly to it.
const char kCheckAbout[] =
        "Usage: zkir check [OPTION]... PATH...\n"
        "Send every signal of every file under the paths through the HAL, as zkir send sends\n"
        "it, and say which of them a receiver no longer reads as it reads the durations zkir\n"
        "sends: each is decoded before the HAL (from those durations) and after it (from the\n"
        "bytes the emulated node received), every decoder on. One line per signal (file,\n"
        "position, name, verdict, the keys read, the margin before -> after, warnings), then a\n"
        "summary: verdicts by file and by protocol, the weakest margins, the carriers used.\n"
        "\n"
        "A PATH is a file or a directory, walked recursively in the order of its names;\n"
        "symbolic links met in a directory are not followed. A file's format is told by its\n"
        "content: a 'Filetype:' line (Flipper), a 'begin remote' line (lircd.conf), a\n"
        "[[protocols]] table (keymap), Pronto words, a capture as mode2 or ir-ctl prints it\n"
        "(pulse, space, timeout, carrier or scancode lines, mode2 -m columns), +N -N timings\n"
        "(ir-ctl -r). Other files are listed, not checked. Durations with no carrier of their\n"
        "own go at 38000 Hz.\n"
        "\n"
        "Verdicts, the first that applies:\n"
        "  refused by the HAL      the HAL returned an error (a carrier below 1 Hz, ...)\n"
        "  unreadable              the file's entry could not be read, or not sent as asked\n"
        "  too long to render      over 4000000 us, more than the emulated node keeps\n"
        "  not decodable           no protocol zkir knows reads the durations zkir sends\n"
        "  broken by the HAL       the keys read after the HAL (protocol, scancode, toggle,\n"
        "                          repeats) differ from those read before it\n"
        "  declared code differs   the file declares a code (a Flipper parsed signal, a\n"
        "                          keymap's scancode) that a receiver enabled for its protocol\n"
        "                          alone does not read, even before the HAL\n"
        "  kept                    read alike before and after\n"
        "\n"
        "Options:\n";

// "flipper, lircd, ...": the formats --format takes.
std::string formatNames() {
    // The readers' option names double as format names, so "--format raw" refers to the same row
    // as send's --raw.
    std::string names;
    for (const ReaderRow* row : readers()) {
        names += (names.empty() ? "" : ", ") + std::string(row->option);
    }
    return names;
}

}  // namespace

// The list of formats is built from the reader table and goes through wrapHelp, so a new reader
// appears in the help without an edit here.
std::string checkUsage() {
    return kCheckAbout + std::string("  -f, --format F          read every file as F, one of:\n") +
           wrapHelp(formatNames()) +
           "  -c, --carrier HZ        the carrier, where zkir send takes --carrier for the signal\n"
           "                          (not for Pronto codes, which give their own)\n"
           "  -r, --repeat N          repeats, where zkir send takes --repeat for the signal (not\n"
           "                          for raw durations, sent once)\n"
           "      --jobs N            worker processes, each with its own library and emulated\n"
           "                          node (default: one per core); the output keeps the\n"
           "                          input's order\n"
           "  -j, --json              one JSON object a line: a file, a signal, the summary last\n"
           "  -q, --quiet             print the summary alone\n"
           "  -h, --help              show this help and exit\n"
           "\n"
           "On a terminal a progress line goes to standard error (not with --json).\n"
           "\n"
           "Exit status: 0 no signal was refused or broken by the HAL, 1 some were, 2 bad\n"
           "command line (nothing sent), 3 the output could not be written.\n";
}

// Fills the request without touching the file system: paths are taken as given. Unlike send, it
// does not test --carrier or --repeat against a format, since one run may cover files of several.
ParseOutcome parseCheckCommand(int argc, char** argv, CheckRequest* req, std::string* error) {
    // The value equals send's kOptToggle. That is harmless as long as --jobs has its own case in
    // the switch: in the default case, takeOption would take it for --toggle.
    enum : int { kOptJobs = 256 };
    static const option kOptions[] = {{"format", required_argument, nullptr, 'f'},
                                      {"carrier", required_argument, nullptr, 'c'},
                                      {"repeat", required_argument, nullptr, 'r'},
                                      {"jobs", required_argument, nullptr, kOptJobs},
                                      {"json", no_argument, nullptr, 'j'},
                                      {"quiet", no_argument, nullptr, 'q'},
                                      {"help", no_argument, nullptr, 'h'},
                                      {nullptr, 0, nullptr, 0}};
    std::vector<int> seen;
    CommandArgs args("check", argc, argv);
    for (int c; (c = args.next("+f:c:r:jqh", kOptions)) != -1;) {
        if (c == '?' || c == ':') {
            error->clear();
            return ParseOutcome::BadInput;
        }
        if (c == 'h') return ParseOutcome::Help;
        // Compares option values, so a long and a short spelling count as the same option. The
        // name for the message is then looked up in kOptions, since optionName knows just send's
        // table.
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) {
            for (const option& o : kOptions) {
                if (o.name != nullptr && o.val == c)
                    *error = std::string("--") + o.name + " given twice";
            }
            return ParseOutcome::BadInput;
        }
        seen.push_back(c);
        int32_t value = 0;
        bool known = false;
        switch (c) {
            case 'f':
                for (const ReaderRow* row : readers()) {
                    // The name has to match a reader's option exactly, letter case included.
                    if (std::string(optarg) == row->option) req->format = row;
                }
                // A null format is the sign of an unknown name, which relies on req->format being
                // null on entry; the duplicate test above keeps a second --format from reaching
                // this point.
                if (req->format == nullptr) {
                    *error = InputError{"--format", optarg, "one of " + formatNames()}.message();
                    return ParseOutcome::BadInput;
                }
                break;
            case kOptJobs:
                // The range is tested on the signed value, before the cast: -1 would otherwise
                // become a huge unsigned count.
                if (!parseInt32(optarg, &value) || value < 1 ||
                    value > static_cast<int32_t>(kMaxJobs)) {
                    *error = InputError{"--jobs", optarg,
                                        "a number of processes from 1 to " +
                                                std::to_string(kMaxJobs)}
                                     .message();
                    return ParseOutcome::BadInput;
                }
                req->jobs = static_cast<unsigned>(value);
                break;
            case 'q':
                req->quiet = true;
                break;
            case 'j':
                req->json = true;
                break;
            default: {
                // --carrier and --repeat, read as send reads them.
                SendRequest unused;
                // Only -c and -r get this far, as the other options have their own cases and
                // --help returned earlier. Both write to the SendOptions alone, so the SendRequest
                // is a throwaway that the shared function's signature needs.
                if (!takeOption(c, optarg, &req->options, &unused, &known, error)) {
                    return ParseOutcome::BadInput;
                }
                break;
            }
        }
    }
    // Takes over from getopt at the first operand and advances the global optind by hand. Words
    // after the first path are paths even when they begin with a dash: "check -j a -q" gives the
    // paths "a" and "-q".
    for (const char* path; (path = args.operand()) != nullptr; ++optind) req->paths.push_back(path);
    // There is no default such as the current directory; a run without a path is bad input.
    if (req->paths.empty()) {
        *error = "expected a PATH: a file or a directory";
        return ParseOutcome::BadInput;
    }
    return ParseOutcome::Run;
}

}  // namespace zk::zkir
