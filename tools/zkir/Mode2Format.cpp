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

// LIRC mode2 text, read and written.

#include "Mode2Format.h"

#include <cmath>

#include "NodeSignal.h"
#include "TextWords.h"

namespace zk::zkir {

namespace {

// Nearest whole number of a non-negative value, at most limit.
long wholeAtMost(double value, long limit) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(limit)) return limit;
    return std::lround(value);
}

// Adds value to *sum unless that leaves the 32-bit range.
bool addDuration(int32_t* sum, int32_t value) {
    const int64_t total = static_cast<int64_t>(*sum) + value;
    if (total > INT32_MAX) return false;
    *sum = static_cast<int32_t>(total);
    return true;
}

}  // namespace

bool parseMode2(std::string_view text, Mode2Signal* out, InputError* err) {
    Mode2Signal signal;
    size_t carrierLine = 0;
    bool lastWasPulse = false;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = trim(text.substr(start, end - start));
        ++lineNumber;
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;

        const std::string where = "mode2 line " + std::to_string(lineNumber);
        const std::vector<Word> words = splitWords(line);
        const std::string_view kind = words[0].text;
        const bool pulse = kind == "pulse";
        const bool space = kind == "space";
        if (!pulse && !space && kind != "timeout" && kind != "carrier") {
            *err = {where, std::string(kind), "'pulse N', 'space N', 'timeout N' or 'carrier N'"};
            return false;
        }
        if (words.size() != 2) {
            *err = {where, std::string(line),
                    "'" + std::string(kind) + "' and one number, nothing more"};
            return false;
        }
        const std::string_view number = words[1].text;
        int32_t value = 0;
        if (number.front() == '+' || number.front() == '-' || !parseInt32(number, &value)) {
            *err = {where, std::string(number), "a whole number from 0 to 2147483647"};
            return false;
        }

        if (kind == "carrier") {
            if (carrierLine != 0 && value != signal.carrierHz) {
                *err = {where, std::string(line),
                        "the carrier of line " + std::to_string(carrierLine) + " (" +
                                std::to_string(signal.carrierHz) + ")"};
                return false;
            }
            signal.hasCarrier = true;
            signal.carrierHz = value;
            carrierLine = lineNumber;
            continue;
        }
        // Receivers report their idle timer as timeout, which is not part of the signal; spaces
        // before the first pulse are the time before the remote was pressed.
        if (!pulse && !space) continue;
        if (space && signal.pattern.empty()) continue;
        if (!signal.pattern.empty() && pulse == lastWasPulse) {
            if (!addDuration(&signal.pattern.back(), value)) {
                *err = {where, std::string(number),
                        "durations whose sum with the lines before stays below 2^31 us"};
                return false;
            }
            continue;
        }
        if (signal.pattern.size() == kMaxElements) {
            *err = {where, std::string(line),
                    "at most " + std::to_string(kMaxElements) + " pulses and spaces"};
            return false;
        }
        signal.pattern.push_back(value);
        lastWasPulse = pulse;
    }
    if (signal.pattern.empty()) {
        *err = {"mode2 text", "", "at least one 'pulse N' line"};
        return false;
    }
    *out = std::move(signal);
    return true;
}

std::string mode2Text(const std::vector<double>& pairs, uint32_t periodBits) {
    std::string out;
    if (periodBits != 0) out += "carrier " + std::to_string(wholeHzOf(periodBits)) + "\n";
    for (size_t i = 0; i < pairs.size(); ++i) {
        out += (i % 2 == 0 ? "pulse " : "space ") +
               std::to_string(wholeAtMost(pairs[i], INT32_MAX)) + "\n";
    }
    return out;
}

namespace {

bool readMode2(const ReaderInput& in, ReadResult* out, InputError* err) {
    Mode2Signal mode2;
    if (!parseMode2(in.text, &mode2, err)) return false;
    Signal signal;
    if (mode2.hasCarrier) signal.carrierHz = mode2.carrierHz;
    signal.once = std::move(mode2.pattern);
    out->signals.push_back(std::move(signal));
    return true;
}

std::string mode2Help() {
    return "      --mode2 FILE|-      LIRC mode2 text (pulse, space, carrier and timeout lines);\n"
           "                          - reads standard input\n";
}

std::string mode2WriterHelp() {
    return "      --save-mode2 FILE   save the signal the receiver sees as LIRC mode2 text: a\n"
           "                          pulse a lit envelope, a space the dark after it (the last "
           "up\n"
           "                          to the end of the bitstream), whole us; the carrier line is\n"
           "                          the rendered carrier in whole Hz, rounded down\n";
}

}  // namespace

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
        readMode2,
        nullptr,
};

extern const WriterRow kMode2Writer = {"save-mode2", mode2WriterHelp, mode2Text};

}  // namespace zk::zkir
