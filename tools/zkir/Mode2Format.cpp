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

// Capture text as LIRC's mode2 and v4l-utils' ir-ctl print it, read; LIRC mode2 text written.

#include "Mode2Format.h"

#include <IrEncode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "NodeSignal.h"
#include "TextWords.h"

namespace zk::zkir {

namespace {

// A text shorter than the prefix compares unequal: substr clamps its length to what the text
// holds, so no size check is needed first.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The line without its comment: from a word that starts with '#' or "//" on.
std::string_view withoutComment(std::string_view line) {
    // A marker counts only at the start of a word, so "pulse 889 # first" loses its tail while
    // "a#b" stays whole. The result is a view into the same text, which readLines relies on to
    // work out columns.
    for (size_t i = 0; i < line.size(); ++i) {
        if (i != 0 && !isBlank(line[i - 1])) continue;
        if (line[i] == '#' || line.substr(i, 2) == "//") return line.substr(0, i);
    }
    return line;
}

// What mode2 prints beside the signal: the driver and device it opened, and its note on root.
bool isMode2Banner(std::string_view line) {
    // The driver line must also name a device, so a line that merely begins with "Using driver "
    // is not skipped. readLines asks this only until it has settled the capture's form; a banner
    // after that goes to the form's own line reader.
    if (startsWith(line, "Using driver "))
        return line.find(" on device ") != std::string_view::npos;
    return startsWith(line, "Using raw access on device ") || startsWith(line, "Trying device: ") ||
           startsWith(line, "Using device: ") || line == "Warning: Running as root.";
}

// mode2 -s: '-' while lit, '_' while dark, one character a time step.
bool isScope(std::string_view line) {
    for (char c : line) {
        if (c != '-' && c != '_') return false;
    }
    // A single "-" is not taken for scope text, and lineForm then counts it as a timing, which
    // timingsLine refuses. A single "_" is scope text, and so is "--".
    return line.find('_') != std::string_view::npos || line.size() > 1;
}

// mode2 -m's layout: values printed " %8u", each perhaps followed by "-pulse" or "-space".
bool isColumns(std::string_view line) {
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    // Each turn of the loop takes one value: its blanks, its digits and perhaps a six-character
    // mark. Leading blanks are part of the evidence, so the caller has to pass the raw line, not
    // the trimmed one.
    size_t i = 0;
    while (i < line.size()) {
        const size_t blanksAt = i;
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t digitsAt = i;
        while (i < line.size() && isDigit(line[i])) ++i;
        const size_t blanks = digitsAt - blanksAt;
        const size_t digits = i - digitsAt;
        if (blanks == 0 || digits == 0) return false;
        // A field of up to 8 digits is padded to 9 characters with its leading blank, so 889 needs
        // six blanks before it. A longer number overflows the padding and keeps just the one
        // blank. An indented " 889" has 4 characters and so is not a column.
        if (digits <= 8 ? blanks + digits != 9 : blanks != 1) return false;
        const std::string_view rest = line.substr(i);
        if (startsWith(rest, "-pulse") || startsWith(rest, "-space")) i += 6;
    }
    return !line.empty();
}

// Timeout stays apart from Space because build lets a space that directly follows a timeout
// replace it, where two plain spaces are added together.
enum class Kind { Pulse, Space, Timeout, Scancode };

// One item of the capture in text order, gathered by readLines and turned into durations by build.
// Pulse, Space and Timeout use us; Scancode uses code and text. The text is a view into the
// capture, so it is valid only while the caller's text lives.
struct Event {
    Kind kind = Kind::Pulse;
    int32_t us = 0;
    size_t line = 0;
    size_t column = 0;  // 0 where lines hold one value each
    irproto::Code code{};
    std::string_view text;  // a scancode line, as written
};

// The form a capture's first significant line shows: raw as written, line without its comment,
// trimmed and not empty.
CaptureForm lineForm(std::string_view raw, std::string_view line) {
    // The order of these tests matters. Scope text can start with '-' and a trimmed columns line
    // starts with a digit, so both would pass for timings if that test came first. Whatever
    // matches none of them counts as keywords, even a line whose first word is unknown.
    if (isScope(line)) return CaptureForm::Scope;
    if (isColumns(raw)) return CaptureForm::Columns;
    if (isDigit(line[0]) || line[0] == '+' || line[0] == '-') return CaptureForm::Timings;
    return CaptureForm::Keywords;
}

// "scancode PROTOCOL:SCANCODE" as ir-ctl reads it: the scancode in hex with 0x, in octal with a
// leading 0, or decimal.
irproto::Result<irproto::Code> scancodeArgument(std::string_view argument) {
    const size_t colon = argument.find(':');
    if (colon == std::string_view::npos) return irproto::parseCode(argument);
    const std::string_view number = argument.substr(colon + 1);
    // Just a number with a leading 0 and more digits needs rewriting here. A lone "0", a 0x number
    // and a decimal one go to parseCode as they are.
    if (number.size() < 2 || number[0] != '0' || number[1] == 'x' || number[1] == 'X') {
        return irproto::parseCode(argument);
    }
    uint64_t value = 0;
    if (!parseNumber(number, std::numeric_limits<uint64_t>::max(), &value)) {
        return irproto::Result<irproto::Code>::fail(
                "malformed scancode " + quoteToken(number) +
                ": expected a hex number with 0x, an octal one with 0 or a decimal number");
    }
    char hex[24];
    // The octal number is handed on as hex with its protocol prefix kept: "nec:017" becomes
    // "nec:0xf". A 64-bit value takes at most 16 hex digits, so with "0x" and the terminator it
    // fills 19 of the 24 bytes.
    snprintf(hex, sizeof(hex), "0x%llx", static_cast<unsigned long long>(value));
    return irproto::parseCode(std::string(argument.substr(0, colon + 1)) + hex);
}

// Reads a capture in two passes: readLines turns lines into events and finds the carrier, then
// build turns events into the alternating pattern or a single code. An object serves one parse,
// since its state is not reset and its result is moved out. It keeps a view of the text and a
// reference to the name, so both must outlive it.
class CaptureParser {
  public:
    CaptureParser(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    bool parse(Mode2Signal* out, InputError* err) {
        // build works on the events readLines gathers, so the order is fixed. When either fails,
        // *out is left untouched and the warnings gathered so far are dropped.
        if (!readLines(err) || !build(err)) return false;
        // In the order of their lines.
        std::stable_sort(warnings_.begin(), warnings_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& w : warnings_) signal_.warnings.push_back(std::move(w.second));
        *out = std::move(signal_);
        return true;
    }

  private:
    // Column 0 means that the line holds a single value, and the place then names the line alone.
    std::string where(size_t line, size_t column = 0) const {
        std::string place = name_ + " line " + std::to_string(line);
        return column == 0 ? place : place + " column " + std::to_string(column);
    }
    void warn(size_t line, const std::string& text) {
        warnings_.push_back({line, where(line) + ": " + text});
    }
    void warn(const Event& e, const char* text) {
        warnings_.push_back({e.line, where(e.line, e.column) + ": " + text});
    }

    bool readLines(InputError* err) {
        size_t lineNumber = 0;
        size_t start = 0;
        // The test is <= so that an empty text, or the empty stretch after a final newline, still
        // makes one turn, which is skipped as an empty line. At the end of the text start becomes
        // size + 1, and the loop stops.
        while (start <= text_.size()) {
            const size_t newline = text_.find('\n', start);
            const size_t end = newline == std::string_view::npos ? text_.size() : newline;
            const std::string_view raw = text_.substr(start, end - start);
            const size_t lineStart = start;
            ++lineNumber;
            start = end + 1;
            const std::string_view line = trim(withoutComment(raw));
            if (line.empty()) continue;
            if (form_ == CaptureForm::None) {
                if (isMode2Banner(line)) continue;
                // The first line that is neither empty nor a banner fixes the form for the whole
                // capture. Later lines are read in that form whatever they look like, so forms
                // cannot be mixed.
                form_ = lineForm(raw, line);
                if (form_ == CaptureForm::Scope) {
                    *err = {where(lineNumber), std::string(line),
                            "pulse and space durations: mode2's -s scope text carries no time "
                            "unit (capture with mode2 alone, or with mode2 -m)"};
                    return false;
                }
                firstLine_ = true;
            }
            // The distance from the line's start to its trimmed text, so that errors give the
            // column in the line as written. For "  +889" it is 2, and the value is reported at
            // column 3. This holds because line is still a view into text_.
            const size_t offset = static_cast<size_t>(line.data() - text_.data()) - lineStart;
            bool ok = false;
            switch (form_) {
                case CaptureForm::Keywords:
                    ok = keywordLine(line, lineNumber, err);
                    break;
                case CaptureForm::Timings:
                    ok = timingsLine(line, offset, lineNumber, err);
                    break;
                // Only Columns gets here: None was replaced by lineForm's answer above, and Scope
                // has already returned.
                default:
                    ok = columnsLine(line, offset, lineNumber, err);
                    break;
            }
            if (!ok) return false;
            // Cleared once the first significant line has been read. columnsLine needs it to tell
            // whether a line opens with a space or a pulse.
            firstLine_ = false;
        }
        return true;
    }

    // Every event takes at least two bytes of text, so their number stays within the input's.
    void push(const Event& event) { events_.push_back(event); }

    // The carrier a line gives: the first one holds.
    void takeCarrier(int32_t hz, size_t line, bool fromCode, const std::string& what) {
        // Besides the value, this records whether a scancode's protocol supplied it, because build
        // drops such a carrier when the signal is that one code. A later carrier of the same value
        // passes silently; a different one is ignored with a warning that names the line that set
        // it.
        if (!signal_.hasCarrier) {
            signal_.hasCarrier = true;
            signal_.carrierHz = hz;
            signal_.carrierFromCode = fromCode;
            carrierLine_ = line;
            return;
        }
        if (hz == signal_.carrierHz) return;
        warn(line, what + " (" + std::to_string(hz) + " Hz) ignored: line " +
                           std::to_string(carrierLine_) + " gave " +
                           std::to_string(signal_.carrierHz) + " Hz, and a text has one carrier");
    }

    bool keywordLine(std::string_view line, size_t lineNumber, InputError* err) {
        const std::vector<Word> words = splitWords(line);
        const std::string_view keyword = words[0].text;
        const bool duration = keyword == "pulse" || keyword == "space" || keyword == "timeout";
        // An unknown keyword costs a warning, not the capture. The test comes before the word
        // count, so such a line may hold any number of words. words[0] exists because readLines
        // skips empty lines.
        if (!duration && keyword != "carrier" && keyword != "scancode") {
            warn(lineNumber, "unknown keyword " + quoteToken(keyword) + ", line ignored");
            return true;
        }
        if (words.size() != 2) {
            *err = {where(lineNumber), std::string(line),
                    "'" + std::string(keyword) + "' and one " +
                            (keyword == "scancode" ? "PROTOCOL:SCANCODE" : "number") +
                            ", nothing more"};
            return false;
        }
        const std::string_view argument = words[1].text;
        if (keyword == "scancode") {
            const irproto::Result<irproto::Code> code = scancodeArgument(argument);
            if (!code) {
                *err = {where(lineNumber) + " " + quoteToken(line) + ": " + code.error, "", ""};
                return false;
            }
            const irproto::ProtocolInfo& p = irproto::info(code->protocol);
            // The protocol's carrier competes with carrier lines on equal terms: whichever comes
            // first in the text holds.
            takeCarrier(p.carrierHz, lineNumber, true,
                        std::string(line) + ": " + p.name + "'s carrier");
            Event event;
            event.kind = Kind::Scancode;
            event.line = lineNumber;
            event.code = *code;
            event.text = line;
            push(event);
            return true;
        }
        int32_t value = 0;
        if (!wholeNumber(argument, &value)) {
            *err = {where(lineNumber), std::string(argument), "a whole number from 0 to 2147483647"};
            return false;
        }
        // A carrier makes no event, so it can stand between a pulse and a space without disturbing
        // their alternation.
        if (keyword == "carrier") {
            takeCarrier(value, lineNumber, false, "a second carrier");
            return true;
        }
        Event event;
        event.kind = keyword == "pulse"   ? Kind::Pulse
                     : keyword == "space" ? Kind::Space
                                          : Kind::Timeout;
        event.us = value;
        event.line = lineNumber;
        push(event);
        return true;
    }

    // ir-ctl's timings: the kind is due by position; a sign must agree with it.
    bool timingsLine(std::string_view line, size_t offset, size_t lineNumber, InputError* err) {
        size_t i = 0;
        while (i < line.size()) {
            if (isBlank(line[i]) || line[i] == ',') {
                ++i;
                continue;
            }
            const size_t at = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != ',') ++i;
            const std::string_view token = line.substr(at, i - at);
            const std::string place = where(lineNumber, offset + at + 1);
            // timings_ counts values over the whole capture, not the line, so alternation carries
            // on across line ends. In "+889 -889 1778" the third value has count 2 and is a pulse;
            // if the line ends there, the next line has to start with a space.
            const bool pulseDue = timings_ % 2 == 0;
            const char sign = token[0] == '+' || token[0] == '-' ? token[0] : 0;
            int32_t value = 0;
            if (!wholeNumber(token.substr(sign != 0 ? 1 : 0), &value)) {
                // This picks the message only. A token of digits and signs, such as 9999999999, is
                // told the range; other text, or a lone sign, is told the notation.
                const bool digits = token.find_first_not_of("+-0123456789") == std::string::npos;
                *err = {place, std::string(token),
                        digits && token.size() > 1
                                ? "a duration in us from 0 to 2147483647"
                                : "a duration in us: N, +N (a pulse) or -N (a space); a text "
                                  "of timings has no keywords"};
                return false;
            }
            // An unsigned value takes whichever kind is due, but a sign that disagrees is refused,
            // not added to its neighbour as build does for keyword lines. "+100 +200" fails at
            // +200, where a space is due.
            if ((sign == '+' && !pulseDue) || (sign == '-' && pulseDue)) {
                *err = {place, std::string(token),
                        pulseDue ? "a pulse (N or +N): pulses and spaces alternate, starting "
                                   "with a pulse; a space was found"
                                 : "a space (N or -N): pulses and spaces alternate; a pulse was "
                                   "found"};
                return false;
            }
            Event event;
            event.kind = pulseDue ? Kind::Pulse : Kind::Space;
            event.us = value;
            event.line = lineNumber;
            event.column = offset + at + 1;
            push(event);
            ++timings_;
        }
        return true;
    }

    // mode2 -m's columns: the kind is due by position in the line, unless the value says it.
    bool columnsLine(std::string_view line, size_t offset, size_t lineNumber, InputError* err) {
        // The first significant line opens with a space and each later line with a pulse. So 16000
        // alone on the first line is a space, and "889 889" on the next is a pulse and a space.
        bool pulseDue = !firstLine_;
        size_t i = 0;
        while (i < line.size()) {
            if (isBlank(line[i])) {
                ++i;
                continue;
            }
            const size_t at = i;
            while (i < line.size() && !isBlank(line[i])) ++i;
            std::string_view token = line.substr(at, i - at);
            const std::string place = where(lineNumber, offset + at + 1);
            Kind kind = pulseDue ? Kind::Pulse : Kind::Space;
            const size_t dash = token.find('-');
            if (dash != std::string_view::npos) {
                const std::string_view mark = token.substr(dash);
                if (mark != "-pulse" && mark != "-space") {
                    *err = {place, std::string(token),
                            "a value of mode2 -m columns: N, N-pulse or N-space"};
                    return false;
                }
                // A mark sets the kind of its own value only. The position keeps alternating below
                // whatever the mark says, so the next unmarked value is still judged by its place
                // in the line.
                kind = mark == "-pulse" ? Kind::Pulse : Kind::Space;
                token = token.substr(0, dash);
            }
            int32_t value = 0;
            if (!wholeNumber(token, &value)) {
                *err = {place, std::string(line.substr(at, i - at)),
                        "a value of mode2 -m columns: N, N-pulse or N-space, N in us from 0 to "
                        "2147483647"};
                return false;
            }
            Event event;
            event.kind = kind;
            event.us = value;
            event.line = lineNumber;
            event.column = offset + at + 1;
            push(event);
            pulseDue = !pulseDue;
        }
        return true;
    }

    // A scancode is not a gap, so like a pulse it can open or close a signal.
    static bool isGap(const Event& e) { return e.kind == Kind::Space || e.kind == Kind::Timeout; }

    std::string placeOf(const Event& e) const { return where(e.line, e.column); }

    // Adds one element to the pattern, checking the limit first so that the pattern never grows
    // past kMaxElements. For a scancode's durations the error points at the scancode line they
    // came from.
    bool append(int32_t us, const Event& e, InputError* err) {
        if (signal_.pattern.size() == kMaxElements) {
            *err = {placeOf(e), "",
                    "at most " + std::to_string(kMaxElements) + " pulses and spaces"};
            return false;
        }
        signal_.pattern.push_back(us);
        return true;
    }

    // Lengthens the last element, so the pattern must not be empty. The sum is checked in 64 bits
    // before it is stored: 2000000000 + 200000000 is over 2147483647 and is refused instead of
    // overflowing the int32_t.
    bool addTo(int32_t us, const Event& e, InputError* err) {
        int32_t& sum = signal_.pattern.back();
        if (static_cast<int64_t>(sum) + us > std::numeric_limits<int32_t>::max()) {
            *err = {placeOf(e), std::to_string(us),
                    "durations whose sum with the ones before stays below 2^31 us"};
            return false;
        }
        sum += us;
        return true;
    }

    // Trims the dark time at both ends, then either keeps a lone scancode as a code or merges the
    // events into a pattern that alternates and starts with a pulse. For space, pulse, space,
    // pulse, timeout it leaves first = 1 and last = 4, so three events make the pattern.
    bool build(InputError* err) {
        size_t first = 0;
        size_t last = events_.size();
        while (first < last && isGap(events_[first])) {
            warn(events_[first], "a space before the first pulse, ignored");
            ++first;
        }
        while (last > first && isGap(events_[last - 1])) --last;
        // Reached with nothing left when the capture is empty, has only carriers or unknown lines,
        // or holds nothing but spaces and timeouts.
        if (first == last) {
            *err = {name_, "", "at least one pulse"};
            return false;
        }
        // A lone scancode is not expanded: the caller gets the code, its line and its text, and
        // the pattern stays empty. Spaces trimmed off around it do not count against it.
        if (last - first == 1 && events_[first].kind == Kind::Scancode) {
            const Event& e = events_[first];
            signal_.code = e.code;
            signal_.codeLine = e.line;
            signal_.codeText = std::string(e.text);
            // A carrier that came from the code itself adds nothing to it, so it is not reported
            // as one the capture asked for. A carrier line that came first stays in force.
            if (signal_.carrierFromCode) signal_.hasCarrier = false;
            trailingWarnings(last);
            return true;
        }
        // afterPulse tells whether the pattern's last element is a pulse, and afterTimeout whether
        // its last event was a timeout. Both must be updated after each event, as the next one is
        // appended or merged by them.
        bool afterPulse = false;
        bool afterTimeout = false;
        for (size_t i = first; i < last; ++i) {
            const Event& e = events_[i];
            if (e.kind == Kind::Scancode) {
                const irproto::Result<std::vector<int32_t>> frame =
                        irproto::encode(e.code.protocol, e.code.scancode);
                if (!frame) {
                    *err = {placeOf(e) + " " + quoteToken(e.text) + ": " + frame.error, "", ""};
                    return false;
                }
                // A frame cannot directly follow a pulse, or two pulses would meet, so a standard
                // gap goes between them. After a space no gap is added: the capture's own space
                // separates the frames.
                if (afterPulse && !append(kScancodeGapUs, e, err)) return false;
                for (int32_t us : *frame) {
                    if (!append(us, e, err)) return false;
                }
                // The frame's durations alternate from a pulse, so an odd number of them ends on a
                // pulse and an even number on a space.
                afterPulse = frame->size() % 2 == 1;
                afterTimeout = false;
                continue;
            }
            const bool pulse = e.kind == Kind::Pulse;
            if (signal_.pattern.empty() || pulse != afterPulse) {
                if (!append(e.us, e, err)) return false;
            } else if (afterTimeout && e.kind == Kind::Space) {
                // The space stands for the whole dark time and replaces the timeout, without a
                // warning. pulse 500, timeout 20000, space 45000, pulse 500 gives 500, 45000, 500.
                // With a space in place of the timeout, the middle would be 65000.
                signal_.pattern.back() = e.us;
            } else {
                warn(e, pulse ? "two pulses in a row, added" : "two spaces in a row, added");
                if (!addTo(e.us, e, err)) return false;
            }
            afterPulse = pulse;
            afterTimeout = e.kind == Kind::Timeout;
        }
        trailingWarnings(last);
        return true;
    }

    // The kernel wants a signal to end with a pulse; what follows the last one is idle time.
    void trailingWarnings(size_t last) {
        // Starts at the end build settled on, so it covers just the gaps trimmed off the tail. A
        // lone scancode gets these warnings too.
        for (size_t i = last; i < events_.size(); ++i) {
            warn(events_[i], events_[i].kind == Kind::Timeout
                                     ? "a timeout after the last pulse, ignored"
                                     : "a space after the last pulse, ignored");
        }
    }

    std::string_view text_;
    const std::string& name_;
    CaptureForm form_ = CaptureForm::None;
    bool firstLine_ = false;
    // How many timings have been read in the whole capture; an even count means that a pulse is
    // due.
    size_t timings_ = 0;
    size_t carrierLine_ = 0;
    std::vector<Event> events_;
    std::vector<std::pair<size_t, std::string>> warnings_;  // line, text
    Mode2Signal signal_;
};

}  // namespace

// The parser lives only for this call. The signal keeps its own copy of the scancode text, so it
// does not depend on text afterwards.
bool parseMode2(std::string_view text, const std::string& name, Mode2Signal* out, InputError* err) {
    return CaptureParser(text, name).parse(out, err);
}

// pairs is one flat list, pulses at even indexes and spaces at odd ones. A periodBits of 0 leaves
// the carrier line out. Durations are bounded by INT32_MAX, the largest number keywordLine says it
// takes. If the text is read back, a space after the last pulse is ignored with a warning.
std::string mode2Text(const std::vector<double>& pairs, uint32_t periodBits) {
    std::string out;
    if (periodBits != 0) out += "carrier " + std::to_string(wholeHzOf(periodBits)) + "\n";
    for (size_t i = 0; i < pairs.size(); ++i) {
        out += (i % 2 == 0 ? "pulse " : "space ") +
               std::to_string(wholeAtMost(pairs[i], INT32_MAX)) + "\n";
    }
    return out;
}

// Turns the parsed capture into one signal that holds either a code or the pattern as its once
// part, not both. The signal is appended to *out, while the warnings replace what was there. On
// failure *out is unchanged.
bool readCapture(const ReaderInput& in, ReadResult* out, InputError* err) {
    Mode2Signal mode2;
    if (!parseMode2(in.text, in.name, &mode2, err)) return false;
    Signal signal;
    // carrierHz can still hold a value after build has cleared hasCarrier for a lone scancode, so
    // the flag has to be checked first.
    if (mode2.hasCarrier) signal.carrierHz = mode2.carrierHz;
    if (mode2.code) {
        signal.code = mode2.code;
        signal.line = mode2.codeLine;
        signal.askedAs = in.name + " line " + std::to_string(mode2.codeLine) + " " +
                         quoteToken(mode2.codeText);
        signal.detail = ", scancode line " + std::to_string(mode2.codeLine) + ":";
    } else {
        signal.once = std::move(mode2.pattern);
    }
    out->signals.push_back(std::move(signal));
    out->warnings = std::move(mode2.warnings);
    return true;
}

// Finds the form without reading the capture, skipping the same lines as readLines so that both
// settle on the same one. firstLine may be null; it is set to a view into text when a significant
// line is found and left alone when the result is None.
CaptureForm captureForm(std::string_view text, std::string_view* firstLine) {
    size_t start = 0;
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        const std::string_view line = trim(withoutComment(raw));
        if (line.empty() || isMode2Banner(line)) continue;
        if (firstLine != nullptr) *firstLine = line;
        return lineForm(raw, line);
    }
    return CaptureForm::None;
}

namespace {

// What mode2 prints: keyword lines of its own keywords, its -m columns, and its -s scope text
// (read to be refused with why).
bool looksLikeMode2(std::string_view text) {
    std::string_view line;
    switch (captureForm(text, &line)) {
        case CaptureForm::Columns:
        case CaptureForm::Scope:
            return true;
        case CaptureForm::Keywords: {
            // Keywords is also the form of text that fits nothing else, so the word itself has to
            // decide. A lircd.conf opening with "begin remote" has that form but is turned down
            // here. The line is not empty, so it has a first word.
            const std::string_view word = lineWords(line)[0];
            return word == "pulse" || word == "space" || word == "timeout" || word == "carrier" ||
                   word == "scancode";
        }
        // Bare timings are turned down as well: readCapture can read them, but they are not
        // something mode2 prints.
        default:
            return false;
    }
}

std::string mode2Help() {
    return "      --mode2 FILE|-      a capture: LIRC mode2 text (pulse, space, timeout and "
           "carrier\n" +
           wrapHelp(
                   "lines, mode2's own lines skipped), mode2 -m columns, or ir-ctl's text "
                   "(+N -N ... timings, or pulse/space/timeout/carrier/scancode lines, as "
                   "ir-ctl -r prints and ir-ctl -s reads them); - reads standard input");
}

std::string mode2WriterHelp() {
    return "      --save-mode2 FILE   save the signal the receiver sees as LIRC mode2 text: a\n"
           "                          pulse a lit envelope, a space the dark after it (the last "
           "up\n"
           "                          to the end of the bitstream), whole us; the carrier line is\n"
           "                          the rendered carrier in whole Hz, rounded down\n";
}

}  // namespace

// The values are matched to ReaderRow's members by position, so their order has to follow that
// struct. A const at namespace scope is private to its source file by default; extern lets other
// files link to the row.
extern const ReaderRow kMode2Reader = {
        "mode2",
        0,
        "--mode2 FILE|- [--carrier HZ] [OPTION]...",
        mode2Help,
        "mode2",
        Operand::File,
        nullptr,
        "",
        CarrierRule::Overrides,
        nullptr,
        kDefaultCarrierHz,
        "no carrier line",
        false,
        nullptr,
        false,
        false,
        readCapture,
        nullptr,
        nullptr,
        looksLikeMode2,
};

// Ties the option name to its help and to mode2Text, which makes the text to be saved.
extern const WriterRow kMode2Writer = {"save-mode2", mode2WriterHelp, mode2Text};

}  // namespace zk::zkir
