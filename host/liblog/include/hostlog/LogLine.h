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

// Host-only companion of the log capture: one captured record as (priority, tag, text), and the
// ways the host shows one, shared by the liblog stand-in's echo, the emulated node, the model
// and the tools. Not part of the platform's <android/log.h>.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zk::hostlog {

struct LogLine {
    int prio = 0;
    std::string tag;
    std::string text;
    bool operator==(const LogLine& o) const {
        return prio == o.prio && tag == o.tag && text == o.text;
    }
    bool operator!=(const LogLine& o) const { return !(*this == o); }
};

// The letter logcat shows for a priority: V, D, I, W, E, F, S; '?' for anything else.
inline char priorityLetter(int prio) {
    static const char kLetters[] = "??VDIWEFS";
    return prio >= 0 && prio <= 8 ? kLetters[prio] : '?';
}

// The lines logcat shows for one text: cut at each line feed, with no empty last line after a
// text that ends in one. An empty text is one empty line.
inline std::vector<std::string_view> displayLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end >= text.size() || end + 1 == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// The text on one line, its line feeds written as \n: for messages about log lines.
inline std::string visibleText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const LogLine& line) {
    return os << "{" << line.prio << ", " << line.tag << ", \"" << visibleText(line.text) << "\"}";
}

}  // namespace zk::hostlog
