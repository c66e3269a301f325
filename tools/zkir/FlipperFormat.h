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

// Flipper Zero `.ir` files ("IR signals file", a remote, and "IR library file", a universal
// remote's library): `key: value` lines, each signal from its `name:` line to the next one,
// parsed (a protocol, address and command) or raw (a carrier, a duty cycle and timings).
//
// Read as people keep them: CRLF or CR line ends, a byte-order mark, no final line end, `#` and
// blank lines anywhere, the keys of a signal in any order, `data`, `address` and `command`
// continued on the lines that follow, blank and duplicate names. A fault in one signal refuses
// that signal and no other, so a library with a few bad entries still sends the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FlipperProtocols.h"
#include "Formats.h"

namespace zk::zkir::flipper {

// The most timings a Flipper loads in one raw signal; longer ones are sent with a warning.
constexpr size_t kFlipperMaxTimings = 1024;

enum class SignalType : uint8_t { Parsed, Raw };

struct RawTimings {
    int32_t frequencyHz = 0;
    // As the file writes it ("0.330000"); empty when it has none. Shown, never used: the HAL's
    // duty cycle is its own.
    std::string dutyCycle;
    std::vector<int32_t> data;  // us, mark first
};

struct IrSignal {
    std::string name;     // as written, blanks and bytes included
    size_t position = 0;  // 1-based, among all the file's signals, refused ones included
    size_t line = 0;      // of its name line
    SignalType type = SignalType::Parsed;
    ParsedCode parsed;        // type Parsed
    std::string addressText;  // type Parsed: the fields as written, continued lines joined
    std::string commandText;
    RawTimings raw;  // type Raw
    // Set when the signal cannot be sent (what is wrong, where, what was expected); the fields
    // above may then be incomplete.
    std::optional<InputError> refused;
};

struct IrFile {
    std::string fileType;  // "IR signals file" or "IR library file"; empty without a header
    std::vector<IrSignal> signals;
    // "<file> line N: ...": what was read past (unknown keys, header deviations, blank names,
    // values a Flipper would change or not load).
    std::vector<std::string> warnings;
};

// Reads a whole file; fileName is only used in messages. False, with *err naming the file, the
// line, what was found and what was expected, when the text is not a Flipper IR file at all: a
// NUL byte, another file type (the Flipper's `.irtest` test vectors among them), a header line
// that is not `key: value`, or no header and no signal.
bool readIrFile(std::string_view text, std::string_view fileName, IrFile* out, InputError* err);

}  // namespace zk::zkir::flipper
