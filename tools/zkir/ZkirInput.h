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

// zkir's input formats: a list of durations, signed raw timings, Pronto hex learned codes and
// LIRC mode2 text.
// Every parser either fills its result or describes the first fault it met (what, where, what was
// expected) and touches nothing else.
#pragma once

#include <IrPronto.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk::zkir {

// Text read from one file or from standard input.
constexpr size_t kMaxInputBytes = 1 << 20;
// Elements in one pattern (a binder transaction could carry little more).
constexpr size_t kMaxElements = 100000;

// A fault in an input: "<where> '<token>': expected <expected>" (just "<where>" when expected is
// empty: where says it all).
struct InputError {
    std::string where;
    std::string token;  // the offending text, empty when something is missing
    std::string expected;
    std::string message() const;
};

// The token as it is shown in a message: at most 40 characters, control bytes escaped.
std::string quoteToken(std::string_view token);

// A 32-bit decimal integer, blanks allowed around it: digits with an optional '-', no '+'.
bool parseInt32(std::string_view text, int32_t* out);

// "9000,4500,560": comma-separated signed 32-bit durations in us, blanks allowed around each, as
// the HAL takes them (a negative element is passed on). A leading '+' is refused: it is how raw
// timings mark a mark (parseRawList), which no element of the HAL's own form means.
// An empty or blank list is an empty pattern.
bool parsePatternList(std::string_view text, std::vector<int32_t>* out, InputError* err);

// "+9000 -4500 +560 -560": signed raw timings as many IR tools write them, separated by blanks or
// commas: '+' a mark, '-' a space, alternating and starting with a mark. Durations are the
// magnitudes, from 0 to 2147483647 us.
bool parseRawList(std::string_view text, std::vector<int32_t>* out, InputError* err);

// A Pronto hex learned code (type 0000), durations in us.
struct ProntoCode {
    uint16_t frequencyWord = 0;
    int32_t carrierHz = 0;  // 1,000,000 / (frequencyWord * 0.241246), rounded
    std::vector<int32_t> once;
    std::vector<int32_t> repeat;
};

constexpr double kProntoUnitUs = 0.241246;

// 1,000,000 / (word * kProntoUnitUs), rounded: the carrier a frequency word stands for.
int32_t prontoCarrierHz(uint16_t frequencyWord);

// A learned code; any other type is refused.
bool parsePronto(std::string_view text, ProntoCode* out, InputError* err);

// A learned code, or one of the protocol-coded forms (5000 RC5, 5001 RC5x, 6000 RC6 mode 0,
// 900A NEC), which stand for a protocol and scancode and are sent at their own carrier word.
struct ProntoInput {
    uint16_t type = 0;
    uint16_t frequencyWord = 0;
    int32_t carrierHz = 0;
    bool learned = true;
    ProntoCode code;             // learned
    irproto::ProntoShort coded;  // protocol-coded
};

bool parseProntoInput(std::string_view text, ProntoInput* out, InputError* err);

// True when text is meant as a Pronto code rather than a file name: several blank-separated
// words, the first of them 4 hex digits. A bad word further on is then the code's fault.
bool looksLikeProntoCode(std::string_view text);

// The once sequence followed by the repeat sequence repeats times; repeats < 0 asks for the
// default: once when the once sequence is empty, else none.
std::vector<int32_t> prontoPattern(const ProntoCode& code, int32_t repeats);

// Elements prontoPattern would make, computed without making them.
uint64_t prontoPatternSize(const ProntoCode& code, int32_t repeats);

// LIRC mode2 text: "pulse N" / "space N" lines and an optional "carrier N". Spaces before the
// first pulse and every "timeout N" line are dropped, neighbouring lines of one kind are added
// together, and a trailing space is kept. Blank lines and lines starting with '#' are skipped.
struct Mode2Signal {
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
};

bool parseMode2(std::string_view text, Mode2Signal* out, InputError* err);

// Reads a whole file ("-": standard input) of at most kMaxInputBytes.
bool readInput(const std::string& path, std::string* out, std::string* error);

}  // namespace zk::zkir
