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

// The HAL's own list of durations (--pattern) and signed raw timings (--raw).

#include "PatternFormat.h"

#include "Mode2Format.h"
#include "TextWords.h"

namespace zk::zkir {

bool parsePatternList(std::string_view text, std::vector<int32_t>* out, InputError* err) {
    std::vector<int32_t> pattern;
    if (!trim(text).empty()) {
        size_t start = 0;
        for (size_t index = 0;; ++index) {
            const size_t comma = text.find(',', start);
            const size_t end = comma == std::string_view::npos ? text.size() : comma;
            const std::string_view element = trim(text.substr(start, end - start));
            const std::string where = "--pattern element " + std::to_string(index + 1) +
                                      " (column " + std::to_string(start + 1) + ")";
            int32_t value = 0;
            if (!element.empty() && element.front() == '+') {
                *err = {where, std::string(element),
                        "a duration in us without '+' (elements are the HAL's own, marks and "
                        "spaces by position; signed raw timings go with --raw)"};
                return false;
            }
            if (!parseInt32(element, &value)) {
                *err = {where, std::string(element),
                        element.empty() ? "a duration in us, found nothing"
                                        : "a duration in us, an integer from -2147483648 to "
                                          "2147483647"};
                return false;
            }
            if (pattern.size() == kMaxElements) {
                *err = {where, std::string(element),
                        "at most " + std::to_string(kMaxElements) + " elements"};
                return false;
            }
            pattern.push_back(value);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    *out = std::move(pattern);
    return true;
}

bool parseRawList(std::string_view text, std::vector<int32_t>* out, InputError* err) {
    std::vector<int32_t> pattern;
    bool commaPending = false;  // a comma after the last token, waiting for the next one
    size_t i = 0;
    for (;;) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::string where = "--raw element " + std::to_string(pattern.size() + 1) +
                                  " (column " + std::to_string(i + 1) + ")";
        if (i == text.size()) {
            if (commaPending || pattern.empty()) {
                *err = {where, "", "a signed duration (+N a mark, -N a space), found nothing"};
                return false;
            }
            break;
        }
        if (text[i] == ',') {
            if (commaPending || pattern.empty()) {
                *err = {where, ",", "a signed duration (+N a mark, -N a space) before the comma"};
                return false;
            }
            commaPending = true;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != ',') ++i;
        const std::string_view token = text.substr(start, i - start);
        commaPending = false;
        const bool mark = pattern.size() % 2 == 0;
        if (token.front() != '+' && token.front() != '-') {
            *err = {where, std::string(token),
                    std::string("a signed duration: ") + (mark ? "+N, a mark" : "-N, a space")};
            return false;
        }
        if ((token.front() == '+') != mark) {
            *err = {where, std::string(token),
                    std::string(mark ? "+N, a mark" : "-N, a space") +
                            ": signs alternate, starting with +"};
            return false;
        }
        int32_t value = 0;
        const std::string_view digits = token.substr(1);
        if (digits.empty() || digits.front() == '-' || !parseInt32(digits, &value)) {
            *err = {where, std::string(token),
                    std::string(mark ? "+N" : "-N") + ", N a duration in us from 0 to 2147483647"};
            return false;
        }
        if (pattern.size() == kMaxElements) {
            *err = {where, std::string(token),
                    "at most " + std::to_string(kMaxElements) + " elements"};
            return false;
        }
        pattern.push_back(value);
    }
    *out = std::move(pattern);
    return true;
}

namespace {

bool readPattern(const ReaderInput& in, ReadResult* out, InputError* err) {
    Signal signal;
    if (!parsePatternList(in.text, &signal.once, err)) return false;
    out->signals.push_back(std::move(signal));
    return true;
}

bool readRaw(const ReaderInput& in, ReadResult* out, InputError* err) {
    if (in.fromFile) return readCapture(in, out, err);
    Signal signal;
    if (!parseRawList(in.text, &signal.once, err)) return false;
    out->signals.push_back(std::move(signal));
    return true;
}

// ir-ctl's timings, as it prints them: the first the text holds is a mark, +N (lists of bare
// numbers, which many other texts start with, are told only by --format).
bool looksLikeRawTimings(std::string_view text) {
    std::string_view line;
    if (captureForm(text, &line) != CaptureForm::Timings) return false;
    return line.size() >= 2 && line[0] == '+' && isDigit(line[1]);
}

std::string patternHelp() {
    return "  -p, --pattern LIST      the HAL's own elements: durations in us, comma-separated,\n"
           "                          first a mark; negative ones are passed on as the HAL takes\n"
           "                          them, a '+' sign is refused\n";
}

// A file name has no blank or comma and does not start as a timing does.
bool rawIsArgument(std::string_view text) {
    if (text.empty() || text.find_first_of(" \t\r\n\v\f,") != std::string_view::npos) return true;
    const char c = text.front();
    return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

std::string rawHelp() {
    return "      --raw TIMINGS|FILE  signed raw timings, blank- or comma-separated: +N a mark,\n" +
           wrapHelp(
                   "-N a space, alternating, first a mark (\"+9000 -4500 +560\"); an argument "
                   "with no blank or comma that does not start with +, - or a digit names a "
                   "file, read as --mode2 reads one (ir-ctl's text, its carrier replaced by "
                   "--carrier, " +
                   std::to_string(kDefaultCarrierHz) + " Hz without either)");
}

}  // namespace

extern const ReaderRow kPatternReader = {
        "pattern",   'p',         "--carrier HZ --pattern LIST [OPTION]...",
        patternHelp, "--pattern", Operand::Argument,
        nullptr,     "",          CarrierRule::Required,
        nullptr,     0,           nullptr,
        false,       nullptr,     false,
        false,       readPattern, nullptr,
};

// A file gives its own carrier or none: CarrierRule::Required asks --carrier of a list alone.
extern const ReaderRow kRawReader = {
        "raw",
        0,
        "--carrier HZ --raw TIMINGS|FILE [OPTION]...",
        rawHelp,
        "--raw",
        Operand::ArgumentOrFile,
        rawIsArgument,
        "; --raw takes timings (+N -N ...) or a file holding them",
        CarrierRule::Required,
        nullptr,
        kDefaultCarrierHz,
        "no carrier line",
        false,
        nullptr,
        false,
        false,
        readRaw,
        nullptr,
        nullptr,
        looksLikeRawTimings,
};

}  // namespace zk::zkir
