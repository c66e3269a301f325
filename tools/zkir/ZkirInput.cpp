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

#include "ZkirInput.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <cmath>

namespace zk::zkir {

namespace {

// The limit counts bytes of the token, before escaping, so the quoted text can run longer: 40
// control bytes show as 160 characters, plus the quotes.
constexpr size_t kShownTokenChars = 40;

// A fixed set compared on plain chars, so the result depends on no locale and a byte above 0x7F is
// part of a word, not a blank.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Returns a view into the caller's buffer and copies nothing; a text of blanks alone gives an
// empty view.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A blank-separated word of a text and where it starts (1-based line and column).
struct Word {
    // A view into the split text, so a Word is valid only as long as that text is.
    std::string_view text;
    size_t line;
    size_t column;
};

// One pass that keeps the place of the next character in line and column. A tab counts as one
// column. "0000 006D", a newline and "0022" give words at 1:1, 1:6 and 2:1. A blank text gives no
// words.
std::vector<Word> splitWords(std::string_view text) {
    std::vector<Word> words;
    size_t line = 1;
    size_t column = 1;
    size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        words.push_back({text.substr(start, i - start), line, column});
        // A word holds no newline, so only the column moves.
        column += i - start;
    }
    return words;
}

std::string wordPlace(size_t index, const Word& word) {
    std::string place = "word " + std::to_string(index + 1) + " (";
    if (word.line != 1) place += "line " + std::to_string(word.line) + ", ";
    return place + "column " + std::to_string(word.column) + ")";
}

// Nearest integer of a non-negative value that fits 32 bits.
int32_t roundToInt32(double value) {
    return static_cast<int32_t>(std::lround(value));
}

// Adds value to *sum unless that leaves the 32-bit range.
bool addDuration(int32_t* sum, int32_t value) {
    // Summed in 64 bits because signed 32-bit overflow is undefined. Only the upper bound is
    // tested, which is enough while neither operand is negative, as parseMode2 ensures. On false
    // *sum keeps its old value: 2147483647 plus 1 is refused.
    const int64_t total = static_cast<int64_t>(*sum) + value;
    if (total > INT32_MAX) return false;
    *sum = static_cast<int32_t>(total);
    return true;
}

}  // namespace

// An empty token leaves out the quotes altogether, so a missing element reads as its place and
// what was expected there, without a stray ''.
std::string InputError::message() const {
    std::string text = where;
    if (!token.empty()) text += " " + quoteToken(token);
    return expected.empty() ? text : text + ": expected " + expected;
}

std::string quoteToken(std::string_view token) {
    std::string out = "'";
    const size_t shown = token.size() < kShownTokenChars ? token.size() : kShownTokenChars;
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so that a byte above 0x7F prints as two hex digits and not as a sign-extended
        // negative number. The escape then takes 4 characters and its terminator, which buf holds.
        const unsigned char c = static_cast<unsigned char>(token[i]);
        // The quote and the backslash are escaped too, so a quote inside the token can't be taken
        // for the closing one.
        if (c < 0x20 || c >= 0x7f || c == '\'' || c == '\\') {
            char buf[8];
            snprintf(buf, sizeof(buf), "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < token.size()) out += "...";
    return out + "'";
}

bool parseInt32(std::string_view text, int32_t* out) {
    const std::string_view digits = trim(text);
    if (digits.empty()) return false;
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const std::from_chars_result r = std::from_chars(digits.data(), end, value);
    // Both tests are needed: "99999999999" sets ec for being out of range, while "12x" converts to
    // 12 without an error and only leaves ptr short of the end.
    if (r.ec != std::errc() || r.ptr != end) return false;
    *out = value;
    return true;
}

// Goes from comma to comma and collects in a local list, so *out changes only on success. A wholly
// blank text is fine, but an empty element between or after commas is not: "9000,,560" and "9000,"
// both fail at element 2. The column reported is that of the character after the comma, before
// blanks are trimmed.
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
            // parseInt32 would refuse the '+' as well; testing it first gives a message that
            // points to --raw.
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
            // Tested before the push, so a list of exactly kMaxElements passes and the next
            // element is the one named.
            if (pattern.size() == kMaxElements) {
                *err = {where, std::string(element),
                        "at most " + std::to_string(kMaxElements) + " elements"};
                return false;
            }
            pattern.push_back(value);
            // The end is reached only after the last element has been parsed, which is how a
            // trailing comma yields one more, empty element.
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    *out = std::move(pattern);
    return true;
}

// The sign expected next follows from how many durations are already stored, and only magnitudes
// are kept: "+9000,-4500 +560" gives 9000, 4500, 560. A comma must have a token on both sides,
// while blanks may stand anywhere between tokens. Unlike parsePatternList, an empty text is an
// error.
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
            // Refuses two commas in a row and a comma before the first token.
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
        // An even count stored means the next duration is a mark, since the pattern starts with
        // one.
        const bool mark = pattern.size() % 2 == 0;
        // The token has at least one character, as text[i] was neither a blank nor a comma, so
        // front() is valid.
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
        // The sign is already removed, so a second '-' has to be refused here: parseInt32 would
        // read "+-5" as -5 and store a negative duration.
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

// The words of a Pronto code, each 4 hex digits, and the 4-word header there.
bool prontoWords(std::string_view text, std::vector<Word>* words, std::vector<uint16_t>* values,
                 InputError* err) {
    *words = splitWords(text);
    if (words->empty()) {
        *err = {"Pronto code", "", "words of 4 hex digits, found nothing"};
        return false;
    }
    values->clear();
    values->reserve(words->size());
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string_view w = (*words)[i].text;
        uint16_t value = 0;
        const std::from_chars_result r = std::from_chars(w.data(), w.data() + w.size(), value, 16);
        // The length is tested as well as the conversion, because "6D" or "0006D" would convert
        // without an error. Four hex digits fit 16 bits exactly.
        if (w.size() != 4 || r.ec != std::errc() || r.ptr != w.data() + w.size()) {
            *err = {"Pronto " + wordPlace(i, (*words)[i]), std::string(w), "a word of 4 hex digits"};
            return false;
        }
        values->push_back(value);
    }
    // Later steps index the four header values without a test of their own, relying on this one.
    if (values->size() < 4) {
        *err = {"Pronto code", "",
                "a header of 4 words (type, frequency, once pairs, repeat pairs), found " +
                        std::to_string(values->size())};
        return false;
    }
    return true;
}

// Expects at least the 4 header words and a type its caller has already matched as 0000. For "0000
// 006D 0001 0000 0010 0020" the frequency word is 109, a cycle lasts 109 * 0.241246 = 26.2958 us
// and the carrier is 38029 Hz; the 16 and 32 cycles become 421 and 841 us, both in once.
bool learnedCode(const std::vector<Word>& words, const std::vector<uint16_t>& values,
                 ProntoCode* out, InputError* err) {
    // With a zero word a cycle would last 0 us, and so would every duration.
    if (values[1] == 0) {
        *err = {"Pronto " + wordPlace(1, words[1]), std::string(words[1].text),
                "a frequency word from 0001 to FFFF"};
        return false;
    }
    // The header counts pairs, the code counts words, hence the factor of two.
    const size_t onceWords = 2u * values[2];
    const size_t repeatWords = 2u * values[3];
    const size_t burstWords = values.size() - 4;
    // The total the header asks for is even, so an odd number could not match it; testing it first
    // names the real fault.
    if (burstWords % 2 != 0) {
        *err = {"Pronto burst words", "",
                "on/off pairs, found an odd number of them (" + std::to_string(burstWords) + ")"};
        return false;
    }
    // The match must be exact: missing words and surplus words are both refused.
    if (onceWords + repeatWords != burstWords) {
        *err = {"Pronto words 3-4", std::string(words[2].text) + " " + std::string(words[3].text),
                std::to_string(values[2]) + " + " + std::to_string(values[3]) +
                        " burst pairs, that is " + std::to_string(onceWords + repeatWords) +
                        " words after the header, found " + std::to_string(burstWords)};
        return false;
    }
    if (burstWords == 0) {
        *err = {"Pronto words 3-4", std::string(words[2].text) + " " + std::string(words[3].text),
                "at least one burst pair"};
        return false;
    }
    // The two pair counts can ask for up to 262140 words, so a consistent header alone does not
    // keep the code within the limit.
    if (burstWords > kMaxElements) {
        *err = {"Pronto code", "",
                "at most " + std::to_string(kMaxElements) + " burst words, found " +
                        std::to_string(burstWords)};
        return false;
    }

    // A cycle count is at most 65535 and so is the frequency word: the product of both and the
    // unit stays below 2^30 us.
    const double cycleUs = values[1] * kProntoUnitUs;
    ProntoCode code;
    code.frequencyWord = values[1];
    code.carrierHz = prontoCarrierHz(values[1]);
    // The first onceWords values go to once and the rest to repeat. With 1 once pair and 2 repeat
    // pairs, values 0-1 are once and 2-5 repeat.
    for (size_t i = 0; i < burstWords; ++i) {
        const int32_t us = roundToInt32(values[4 + i] * cycleUs);
        (i < onceWords ? code.once : code.repeat).push_back(us);
    }
    *out = std::move(code);
    return true;
}

}  // namespace

int32_t prontoCarrierHz(uint16_t frequencyWord) {
    return frequencyWord == 0 ? 0 : roundToInt32(1000000.0 / (frequencyWord * kProntoUnitUs));
}

bool parsePronto(std::string_view text, ProntoCode* out, InputError* err) {
    std::vector<Word> words;
    std::vector<uint16_t> values;
    if (!prontoWords(text, &words, &values, err)) return false;
    // Tested before learnedCode, which reads words 3 and 4 as pair counts, a meaning they have in
    // type 0000.
    if (values[0] != 0x0000) {
        *err = {"Pronto " + wordPlace(0, words[0]), std::string(words[0].text),
                "type 0000 (learned code); other types are not supported"};
        return false;
    }
    return learnedCode(words, values, out, err);
}

// The type word picks the path: 0000 goes through the same checks as parsePronto, the
// protocol-coded types through irproto's parser. Both fill carrierHz at the top level, so a caller
// need not look at the type for it. The result is built locally and moved to *out once complete.
bool parseProntoInput(std::string_view text, ProntoInput* out, InputError* err) {
    std::vector<Word> words;
    std::vector<uint16_t> values;
    if (!prontoWords(text, &words, &values, err)) return false;
    ProntoInput in;
    in.type = values[0];
    in.frequencyWord = values[1];
    if (in.type == 0x0000) {
        if (!learnedCode(words, values, &in.code, err)) return false;
        in.carrierHz = in.code.carrierHz;
        *out = std::move(in);
        return true;
    }
    if (!irproto::isProntoShortType(in.type)) {
        *err = {"Pronto " + wordPlace(0, words[0]), std::string(words[0].text),
                "type 0000 (learned code), 5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0) or 900A "
                "(NEC)"};
        return false;
    }
    const irproto::Result<irproto::ProntoShort> coded = irproto::parseProntoShort(values);
    // The parser's own text goes into where, with expected left empty, so message() shows it
    // unchanged after "Pronto ".
    if (!coded) {
        *err = {"Pronto " + coded.error, "", ""};
        return false;
    }
    in.learned = false;
    in.coded = *coded;
    in.carrierHz = prontoCarrierHz(in.frequencyWord);
    *out = std::move(in);
    return true;
}

// Neither the type nor the later words are checked. A lone "900A" is taken as a file name, "900A
// 006D" as a code.
bool looksLikeProntoCode(std::string_view text) {
    const std::vector<Word> words = splitWords(text);
    if (words.size() < 2 || words[0].text.size() != 4) return false;
    for (char c : words[0].text) {
        if (!isHexDigit(c)) return false;
    }
    return true;
}

// The default for a negative count must stay the same as in prontoPatternSize, or the size
// foretold would not be the size made. With 68 once and 4 repeat elements, repeats of 2 gives 76.
std::vector<int32_t> prontoPattern(const ProntoCode& code, int32_t repeats) {
    if (repeats < 0) repeats = code.once.empty() ? 1 : 0;
    std::vector<int32_t> pattern = code.once;
    for (int32_t i = 0; i < repeats; ++i) {
        pattern.insert(pattern.end(), code.repeat.begin(), code.repeat.end());
    }
    return pattern;
}

uint64_t prontoPatternSize(const ProntoCode& code, int32_t repeats) {
    if (repeats < 0) repeats = code.once.empty() ? 1 : 0;
    // Multiplied in 64 bits: a count near 2^31 times a long repeat sequence goes far past 32 bits.
    return code.once.size() + static_cast<uint64_t>(repeats) * code.repeat.size();
}

// Stored elements alternate, starting with a pulse, so even indexes are pulses. The lines space
// 100000, pulse 9000, pulse 50, space 4500, timeout 20000, pulse 560 give 9050, 4500, 560.
bool parseMode2(std::string_view text, Mode2Signal* out, InputError* err) {
    Mode2Signal signal;
    size_t carrierLine = 0;
    bool lastWasPulse = false;
    size_t lineNumber = 0;
    size_t start = 0;
    // With <= an empty text still makes one pass, and a text ending in a newline makes a last,
    // blank one that is skipped. After the last line start is size + 1, which ends the loop.
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = trim(text.substr(start, end - start));
        // Counted before blank and comment lines are skipped, so messages give the line's number
        // in the text.
        ++lineNumber;
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;

        const std::string where = "mode2 line " + std::to_string(lineNumber);
        const std::vector<Word> words = splitWords(line);
        // The line is not blank here, so there is a first word.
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
        // parseInt32 would accept a '-', so it is refused before the call.
        if (number.front() == '+' || number.front() == '-' || !parseInt32(number, &value)) {
            *err = {where, std::string(number), "a whole number from 0 to 2147483647"};
            return false;
        }

        if (kind == "carrier") {
            // A repeated carrier is accepted if it has the same value. Line numbers start at 1, so
            // a carrierLine of 0 means none was seen yet.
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
        // Same kind as the last stored element: the duration is added to it. Timeout and carrier
        // lines leave lastWasPulse alone, so two spaces with a timeout between them still merge.
        if (!signal.pattern.empty() && pulse == lastWasPulse) {
            if (!addDuration(&signal.pattern.back(), value)) {
                *err = {where, std::string(number),
                        "durations whose sum with the lines before stays below 2^31 us"};
                return false;
            }
            continue;
        }
        // Only a new element can reach the limit; lines that merge into the last one do not count.
        if (signal.pattern.size() == kMaxElements) {
            *err = {where, std::string(line),
                    "at most " + std::to_string(kMaxElements) + " pulses and spaces"};
            return false;
        }
        signal.pattern.push_back(value);
        lastWasPulse = pulse;
    }
    // Reached with spaces, timeouts or a carrier but no pulse, and with an empty text.
    if (signal.pattern.empty()) {
        *err = {"mode2 text", "", "at least one 'pulse N' line"};
        return false;
    }
    *out = std::move(signal);
    return true;
}

bool readInput(const std::string& path, std::string* out, std::string* error) {
    const bool useStdin = path == "-";
    FILE* file = useStdin ? stdin : fopen(path.c_str(), "rb");
    const std::string name = useStdin ? "standard input" : "'" + path + "'";
    if (file == nullptr) {
        *error = "cannot read " + name + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buf[65536];
    bool tooLong = false;
    bool failed = false;
    for (;;) {
        const size_t n = fread(buf, 1, sizeof(buf), file);
        // Tested before the append, so text stays within the limit. An input of exactly 1048576
        // bytes passes: 16 full buffers, then a read of 0 bytes that ends the loop.
        if (text.size() + n > kMaxInputBytes) {
            tooLong = true;
            break;
        }
        text.append(buf, n);
        // A short count means the end or an error, and only ferror tells which.
        if (n < sizeof(buf)) {
            failed = ferror(file) != 0;
            break;
        }
    }
    // Saved first because fclose may change errno before the message is made. Standard input is
    // left open, as it was not opened here.
    const int readErrno = errno;
    if (!useStdin) fclose(file);
    if (tooLong) {
        *error = name + " is longer than " + std::to_string(kMaxInputBytes) + " bytes";
        return false;
    }
    if (failed) {
        *error = "cannot read " + name + ": " + strerror(readErrno);
        return false;
    }
    *out = std::move(text);
    return true;
}

}  // namespace zk::zkir
