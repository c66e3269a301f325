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

#include "Formats.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

#include "TextWords.h"

namespace zk::zkir {

// The rows, each in its format's own file.
extern const ReaderRow kPatternReader;
extern const ReaderRow kRawReader;
extern const ReaderRow kScancodeReader;
extern const ReaderRow kProntoReader;
extern const ReaderRow kMode2Reader;
extern const ReaderRow kFlipperReader;
extern const ReaderRow kKeymapReader;
namespace lirc {
extern const ReaderRow kLircReader;
}
extern const WriterRow kMode2Writer;
extern const WriterRow kProntoWriter;

const std::vector<const ReaderRow*>& readers() {
    static const std::vector<const ReaderRow*> rows = {
            &kPatternReader, &kRawReader,     &kScancodeReader, &kProntoReader,
            &kMode2Reader,   &kFlipperReader, &kKeymapReader,   &lirc::kLircReader,
    };
    return rows;
}

const ReaderRow* readerNamed(std::string_view option) {
    for (const ReaderRow* row : readers()) {
        if (option == row->option) return row;
    }
    return nullptr;
}

const std::vector<const WriterRow*>& writers() {
    static const std::vector<const WriterRow*> rows = {&kMode2Writer, &kProntoWriter};
    return rows;
}

const ReaderRow* recognizeFormat(std::string_view text) {
    for (const ReaderRow* row : readers()) {
        if (row->recognize != nullptr && row->recognize(text)) return row;
    }
    return nullptr;
}

namespace {

constexpr size_t kShownTokenChars = 40;

}  // namespace

std::string InputError::message() const {
    std::string text = where;
    if (!token.empty()) text += " " + quoteToken(token);
    return expected.empty() ? text : text + ": expected " + expected;
}

std::string quoteToken(std::string_view token) {
    std::string out = "'";
    const size_t shown = token.size() < kShownTokenChars ? token.size() : kShownTokenChars;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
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
    if (r.ec != std::errc() || r.ptr != end) return false;
    *out = value;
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
        if (text.size() + n > kMaxInputBytes) {
            tooLong = true;
            break;
        }
        text.append(buf, n);
        if (n < sizeof(buf)) {
            failed = ferror(file) != 0;
            break;
        }
    }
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

std::string wrapHelp(std::string_view text) {
    constexpr size_t kIndent = 26;
    constexpr size_t kWidth = 85;
    std::string out;
    size_t column = kIndent;
    bool lineStart = true;
    for (const Word& word : splitWords(text)) {
        if (!lineStart && column + 1 + word.text.size() > kWidth) {
            out += "\n";
            lineStart = true;
            column = kIndent;
        }
        if (lineStart) {
            out += std::string(kIndent, ' ');
        } else {
            out += ' ';
            ++column;
        }
        out += word.text;
        column += word.text.size();
        lineStart = false;
    }
    return out + "\n";
}

}  // namespace zk::zkir
