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

// The small pieces of lexing zkir's text formats share: blanks, words and where they stand.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zk::zkir {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the well-formed UTF-8 sequence at t[i] (no overlong forms, surrogates or code
// points above U+10FFFF); 0 when there is none.
inline size_t utf8Length(std::string_view t, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > t.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < n; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return n;
}

// A number as C, LIRC, ir-keytable and ir-ctl write them: 0x and hex digits, 0 and octal digits,
// or decimal digits (no sign), at most max; false for anything else.
inline bool parseNumber(std::string_view text, uint64_t max, uint64_t* out) {
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    uint64_t value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (digit >= base) return false;
        if (value > (max - digit) / base) return false;
        value = value * base + digit;
    }
    *out = value;
    return true;
}

inline std::string_view trimFront(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

inline std::string_view trim(std::string_view s) {
    s = trimFront(s);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two words are the same but for the case of ASCII letters.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// Decimal digits alone, no sign or blank, at most 2147483647: a duration in us or a carrier in
// Hz as the capture formats write them.
inline bool wholeNumber(std::string_view digits, int32_t* out) {
    if (digits.empty()) return false;
    for (char c : digits) {
        if (!isDigit(c)) return false;
    }
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const std::from_chars_result r = std::from_chars(digits.data(), end, value);
    if (r.ec != std::errc() || r.ptr != end) return false;
    *out = value;
    return true;
}

// A blank-separated word of a text and where it starts (1-based line and column).
struct Word {
    std::string_view text;
    size_t line;
    size_t column;
};

inline std::vector<Word> splitWords(std::string_view text) {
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
        column += i - start;
    }
    return words;
}

// The first line of a text with something on it other than a '#' comment, trimmed; "" when
// there is none.
inline std::string_view firstContentLine(std::string_view text) {
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = trim(text.substr(0, newline));
        if (!line.empty() && line.front() != '#') return line;
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return {};
}

// Whether some line of a text, trimmed, starts with prefix.
inline bool hasLineStarting(std::string_view text, std::string_view prefix) {
    for (size_t start = 0; start < text.size();) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::string_view line = trim(text.substr(start, end - start));
        if (line.substr(0, prefix.size()) == prefix) return true;
        start = end + 1;
    }
    return false;
}

// The blank-separated words of one line.
inline std::vector<std::string_view> lineWords(std::string_view line) {
    std::vector<std::string_view> words;
    for (const Word& w : splitWords(line)) words.push_back(w.text);
    return words;
}

// Nearest whole number of a value, at most limit: what a text writer puts for a length (0 for
// none, negative or NaN).
inline long wholeAtMost(double value, long limit) {
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(limit)) return limit;
    return std::lround(value);
}

inline std::string wordPlace(size_t index, const Word& word) {
    std::string place = "word " + std::to_string(index + 1) + " (";
    if (word.line != 1) place += "line " + std::to_string(word.line) + ", ";
    return place + "column " + std::to_string(word.column) + ")";
}

}  // namespace zk::zkir
