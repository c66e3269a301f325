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

// Pronto hex: learned codes (0000) read and written, and the protocol-coded forms read.

#include "ProntoFormat.h"

#include <stdio.h>

#include <charconv>
#include <cmath>

#include "NodeSignal.h"
#include "TextWords.h"

namespace zk::zkir {

namespace {

// Nearest integer of a non-negative value that fits 32 bits.
int32_t roundToInt32(double value) {
    // std::lround rounds halves away from zero and returns a long, so the cast keeps the value
    // only while callers hold to the 32-bit bound. The largest carrier asked for, that of
    // frequency word 1, is 4145146 Hz.
    return static_cast<int32_t>(std::lround(value));
}

// The words of a Pronto code, each 4 hex digits, and the 4-word header there.
bool prontoWords(std::string_view text, std::vector<Word>* words, std::vector<uint16_t>* values,
                 InputError* err) {
    *words = splitWords(text);
    // Callers index words[0] and values[0] to values[3] once this function succeeds, so an empty
    // text is refused here and a short header below.
    if (words->empty()) {
        *err = {"Pronto code", "", "words of 4 hex digits, found nothing"};
        return false;
    }
    // Both vectors are filled as the scan goes and may be partly filled on failure. The callers
    // pass locals, which keeps their own results untouched.
    values->clear();
    values->reserve(words->size());
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string_view w = (*words)[i].text;
        uint16_t value = 0;
        const std::from_chars_result r = std::from_chars(w.data(), w.data() + w.size(), value, 16);
        // from_chars accepts fewer digits and stops quietly at the first character that is not
        // hex, so all three tests are needed: "12" fails on its length, and "00G0" yields 0 but
        // stops at the G, short of the word's end.
        if (w.size() != 4 || r.ec != std::errc() || r.ptr != w.data() + w.size()) {
            *err = {"Pronto " + wordPlace(i, (*words)[i]), std::string(w), "a word of 4 hex digits"};
            return false;
        }
        values->push_back(value);
    }
    // This also keeps values.size() - 4 in learnedCode from wrapping around.
    if (values->size() < 4) {
        *err = {"Pronto code", "",
                "a header of 4 words (type, frequency, once pairs, repeat pairs), found " +
                        std::to_string(values->size())};
        return false;
    }
    return true;
}

// Checks the header against the burst words, then turns cycle counts into microseconds. It relies
// on prontoWords having passed, so that words and values match index for index and hold at least
// four entries; testing the type word is left to the callers.
bool learnedCode(const std::vector<Word>& words, const std::vector<uint16_t>& values,
                 ProntoCode* out, InputError* err) {
    // A zero word would give a cycle of 0 us and so turn every duration into 0.
    if (values[1] == 0) {
        *err = {"Pronto " + wordPlace(1, words[1]), std::string(words[1].text),
                "a frequency word from 0001 to FFFF"};
        return false;
    }
    // The header counts pairs while the checks and the loop below count words: 0000 006D 0002 0001
    // announces 4 once words and 2 repeat words, so exactly 6 must follow.
    const size_t onceWords = 2u * values[2];
    const size_t repeatWords = 2u * values[3];
    const size_t burstWords = values.size() - 4;
    // The announced total is even, so an odd count would fail the next check as well; testing it
    // first gives the more precise message.
    if (burstWords % 2 != 0) {
        *err = {"Pronto burst words", "",
                "on/off pairs, found an odd number of them (" + std::to_string(burstWords) + ")"};
        return false;
    }
    // The match must be exact, because the loop below puts every word from onceWords on into the
    // repeat sequence.
    if (onceWords + repeatWords != burstWords) {
        *err = {"Pronto words 3-4", std::string(words[2].text) + " " + std::string(words[3].text),
                std::to_string(values[2]) + " + " + std::to_string(values[3]) +
                        " burst pairs, that is " + std::to_string(onceWords + repeatWords) +
                        " words after the header, found " + std::to_string(burstWords)};
        return false;
    }
    // A header with both counts 0000 and nothing after it passes the sum check as 0 == 0, so it
    // has to be refused separately.
    if (burstWords == 0) {
        *err = {"Pronto words 3-4", std::string(words[2].text) + " " + std::string(words[3].text),
                "at least one burst pair"};
        return false;
    }
    // Each burst word becomes one element, so the limit covers the once and repeat sequences
    // together, with the repeat sequence counted a single time.
    if (burstWords > kMaxElements) {
        *err = {"Pronto code", "",
                "at most " + std::to_string(kMaxElements) + " burst words, found " +
                        std::to_string(burstWords)};
        return false;
    }

    // A cycle count is at most 65535 and so is the frequency word: the product of both and the
    // unit stays below 2^30 us.
    const double cycleUs = values[1] * kProntoUnitUs;
    // Word 006D is 109, a cycle of 109 * 0.241246 = 26.295814 us and a carrier of 38029 Hz. A
    // burst word 0157, 343 cycles, then lasts 9019.46 us and is stored as 9019.
    ProntoCode code;
    code.frequencyWord = values[1];
    code.carrierHz = prontoCarrierHz(values[1]);
    for (size_t i = 0; i < burstWords; ++i) {
        const int32_t us = roundToInt32(values[4 + i] * cycleUs);
        (i < onceWords ? code.once : code.repeat).push_back(us);
    }
    *out = std::move(code);
    return true;
}

}  // namespace

int32_t prontoCarrierHz(uint16_t frequencyWord) {
    // Word 0 would divide by zero; the 0 returned instead means that the code names no carrier.
    return frequencyWord == 0 ? 0 : roundToInt32(1000000.0 / (frequencyWord * kProntoUnitUs));
}

bool parsePronto(std::string_view text, ProntoCode* out, InputError* err) {
    std::vector<Word> words;
    std::vector<uint16_t> values;
    if (!prontoWords(text, &words, &values, err)) return false;
    if (values[0] != 0x0000) {
        *err = {"Pronto " + wordPlace(0, words[0]), std::string(words[0].text),
                "type 0000 (learned code); other types are not supported"};
        return false;
    }
    return learnedCode(words, values, out, err);
}

bool parseProntoInput(std::string_view text, ProntoInput* out, InputError* err) {
    std::vector<Word> words;
    std::vector<uint16_t> values;
    if (!prontoWords(text, &words, &values, err)) return false;
    ProntoInput in;
    in.type = values[0];
    in.frequencyWord = values[1];
    // ProntoInput starts with learned set to true, so only the protocol-coded path below has to
    // change it.
    if (in.type == 0x0000) {
        if (!learnedCode(words, values, &in.code, err)) return false;
        in.carrierHz = in.code.carrierHz;
        *out = std::move(in);
        return true;
    }
    // Testing the type before the library parses the words lets an unknown type be reported with
    // the list of accepted ones.
    if (!irproto::isProntoShortType(in.type)) {
        *err = {"Pronto " + wordPlace(0, words[0]), std::string(words[0].text),
                "type 0000 (learned code), 5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0) or 900A "
                "(NEC)"};
        return false;
    }
    const irproto::Result<irproto::ProntoShort> coded = irproto::parseProntoShort(values);
    if (!coded) {
        *err = {"Pronto " + coded.error, "", ""};
        return false;
    }
    in.learned = false;
    in.coded = *coded;
    // With word 0000 this is 0, which readPronto takes as a reason to leave the signal's carrier
    // unset.
    in.carrierHz = prontoCarrierHz(in.frequencyWord);
    *out = std::move(in);
    return true;
}

bool looksLikeProntoCode(std::string_view text) {
    const std::vector<Word> words = splitWords(text);
    // Two words are required so that a file named "beef", which is itself 4 hex digits, is still
    // taken as a file.
    if (words.size() < 2 || words[0].text.size() != 4) return false;
    for (char c : words[0].text) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

std::vector<int32_t> prontoPattern(const ProntoCode& code, int32_t repeats) {
    // Without this default a code that has only a repeat sequence would give an empty pattern.
    // prontoPatternSize and readPronto apply the same rule, so the three must change together.
    if (repeats < 0) repeats = code.once.empty() ? 1 : 0;
    std::vector<int32_t> pattern = code.once;
    for (int32_t i = 0; i < repeats; ++i) {
        pattern.insert(pattern.end(), code.repeat.begin(), code.repeat.end());
    }
    return pattern;
}

uint64_t prontoPatternSize(const ProntoCode& code, int32_t repeats) {
    if (repeats < 0) repeats = code.once.empty() ? 1 : 0;
    // The cast comes before the multiplication so that the product is formed in 64 bits even where
    // size_t has 32. With 68 once elements, 4 repeat elements and 10 repeats the result is 108.
    return code.once.size() + static_cast<uint64_t>(repeats) * code.repeat.size();
}

// pairs alternates lit and dark durations in us, starting lit, and must have an even length, since
// the header's pair count is half its size.
std::string prontoText(const std::vector<double>& pairs, uint32_t periodBits) {
    // The word whose carrier, 1,000,000 / (word * unit), is nearest the rendered one.
    const double hz = renderedHz(periodBits);
    long word = hz > 0 ? wholeAtMost(1000000.0 / (hz * kProntoUnitUs), 0xFFFF) : 0;
    // learnedCode refuses frequency word 0, so the word is raised to 1 to keep the text readable
    // by this tool.
    if (word < 1) word = 1;
    // Cycles are those of the chosen word, not of the rendered carrier, because a reader
    // multiplies by the word. At word 109, 9000 us is 342.26 cycles; written as 342, it reads back
    // as 8993 us.
    const double cycleUs = word * kProntoUnitUs;
    std::vector<long> words = {0x0000, word, static_cast<long>(pairs.size() / 2), 0};
    for (double us : pairs) words.push_back(wholeAtMost(us / cycleUs, 0xFFFF));
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        char w[8];
        snprintf(w, sizeof(w), "%04lX", words[i]);
        out += w;
        // The header on a line of its own, then 16 words a line.
        const bool lineEnd = i == 3 || (i > 3 && (i - 3) % 16 == 0);
        // Index 3 ends the header, and indexes 19, 35 and so on end full lines of 16. The last
        // word ends with one newline even when its line is short.
        out += (i + 1 == words.size() || lineEnd) ? "\n" : " ";
    }
    return out;
}

namespace {

std::string hex4(unsigned word) {
    char text[8];
    // The mask limits the result to 4 digits, which fits the buffer with its terminator.
    snprintf(text, sizeof(text), "%04X", word & 0xFFFFu);
    return text;
}

// A file of Pronto hex: its first two words are words of four hex digits.
bool looksLikeProntoFile(std::string_view text) {
    // This is stricter than looksLikeProntoCode, which tests only the first word: "beef stew"
    // passes there but is turned down here at its second word.
    const std::vector<Word> words = splitWords(firstContentLine(text));
    if (words.size() < 2) return false;
    for (size_t i = 0; i < 2; ++i) {
        if (words[i].text.size() != 4) return false;
        for (char c : words[i].text) {
            if (!isHexDigit(c)) return false;
        }
    }
    return true;
}

bool readPronto(const ReaderInput& in, ReadResult* out, InputError* err) {
    ProntoInput pronto;
    if (!parseProntoInput(in.text, &pronto, err)) return false;
    Signal signal;
    // A learned code has a nonzero frequency word, so the carrier stays unset only for a
    // protocol-coded form with word 0000.
    if (pronto.carrierHz != 0 || pronto.learned) signal.carrierHz = pronto.carrierHz;
    if (pronto.learned) {
        // The sequences are moved out of pronto, so the default repeat count below has to look at
        // signal.once.
        signal.once = std::move(pronto.code.once);
        signal.repeat = std::move(pronto.code.repeat);
        // A code with no once sequence is all repeat sequence: send it once.
        signal.defaultRepeats = signal.once.empty() ? 1 : 0;
        signal.detail = ", frequency word " + hex4(pronto.frequencyWord) + ":";
        signal.toggleRefusal =
                "--toggle goes with --scancode or a protocol-coded Pronto code (5000, 5001, "
                "6000), not with a learned one (0000)";
    } else {
        // A protocol-coded form is handed on as protocol and scancode, with no durations filled in
        // here.
        signal.code = irproto::Code{pronto.coded.protocol, pronto.coded.scancode};
        signal.askedAs = "the Pronto code";
        signal.detail = ", type " + hex4(pronto.type) + ", frequency word " +
                        hex4(pronto.frequencyWord) +
                        (pronto.frequencyWord == 0 ? " (none given):" : ":");
        if (!pronto.coded.toggleSettable) {
            signal.toggleRefusal =
                    "--toggle goes with a Pronto code whose protocol has a toggle (5000, 5001, "
                    "6000), not with " +
                    hex4(pronto.type);
        }
    }
    out->signals.push_back(std::move(signal));
    return true;
}

std::string prontoHelp() {
    return "      --pronto CODE|FILE  a Pronto hex code, or a file holding one: learned (0000), "
           "or\n"
           "                          protocol-coded 5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0),\n"
           "                          900A (NEC), each sent at the code's own frequency word, or\n"
           "                          with word 0000 at the protocol's carrier (36 kHz RC5 and\n"
           "                          RC6, 38 kHz NEC) (an argument of several words, the first\n"
           "                          4 hex digits, is a code; anything else names a file)\n";
}

std::string prontoWriterHelp() {
    return "      --save-pronto FILE  save it as a learned Pronto code (0000), the frequency word\n"
           "                          the one nearest the rendered carrier, whole cycles (at most\n"
           "                          FFFF a word); either file sent back gives the same view\n";
}

}  // namespace

// The initializers are positional and must follow ReaderRow's field order. The extern is needed
// because a const at namespace scope otherwise has internal linkage and could not be named from
// another source file.
extern const ReaderRow kProntoReader = {
        "pronto",
        0,
        "--pronto CODE|FILE [--repeat N] [--toggle 0|1] [OPTION]...",
        prontoHelp,
        "Pronto code",
        Operand::ArgumentOrFile,
        looksLikeProntoCode,
        "; --pronto takes a code (words of 4 hex digits) or a file holding one",
        CarrierRule::Refused,
        "the code gives its own carrier",
        0,
        nullptr,
        true,
        "a protocol-coded --pronto",
        false,
        false,
        readPronto,
        nullptr,
        nullptr,
        looksLikeProntoFile,
};

extern const WriterRow kProntoWriter = {"save-pronto", prontoWriterHelp, prontoText};

}  // namespace zk::zkir
