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

// Pronto hex: learned codes (type 0000) read and written, and the protocol-coded forms (5000,
// 5001, 6000, 900A) read as the code they stand for. Each parser either fills its result or
// describes the first fault it met and touches nothing else.
#pragma once

#include <IrPronto.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace zk::zkir {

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
// 900A NEC), which stand for a protocol and scancode and are sent at their own carrier word, or,
// when that word is 0000 (as many published short codes write it), at the protocol's carrier.
struct ProntoInput {
    uint16_t type = 0;
    uint16_t frequencyWord = 0;
    // The carrier the code is sent at, in Hz; 0 for a protocol-coded form with word 0000, sent
    // at the protocol's own carrier.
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

// A learned code (type 0000) whose frequency word is the one nearest the carrier of periodBits;
// every mark and the space after it one burst pair of the once sequence, in whole cycles (at
// most FFFF each); no repeat sequence. 16 words a line.
std::string prontoText(const std::vector<double>& durationsUs, uint32_t periodBits);

}  // namespace zk::zkir
