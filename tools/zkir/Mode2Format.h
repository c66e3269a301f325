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

// Capture text as LIRC's mode2 and v4l-utils' ir-ctl print it, read (by --mode2 FILE and
// --raw FILE); LIRC mode2 text written.
#pragma once

#include <IrProtocol.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace zk::zkir {

// The gap ir-ctl puts between a pulse and a scancode's frame that follows it, in us.
constexpr int32_t kScancodeGapUs = 125000;

// A capture's text, in whichever of its forms the first significant line shows:
// - keyword lines, as mode2 and `ir-ctl -r --mode2` print them and `ir-ctl -s` reads them:
//   "pulse N", "space N", "timeout N", "carrier N" (Hz) and "scancode PROTOCOL:SCANCODE" (the
//   scancode in hex with 0x, in octal with a leading 0, or decimal). An unknown keyword is
//   warned of and its line ignored.
// - timings, as `ir-ctl -r` prints them: durations separated by blanks or commas, pulses and
//   spaces alternating from a pulse, signs optional ('+' a pulse, '-' a space, only where that
//   kind is due).
// - columns, as `mode2 -m` prints them: every value right-aligned in 8 characters after a blank,
//   "-pulse" or "-space" appended to one that breaks the alternation; the first line's first
//   value is due a space, every later line's a pulse.
// Blank lines and mode2's own lines ("Using driver ... on device ...", "Using raw access on
// device ...", "Trying device: ...", "Using device: ...", "Warning: Running as root.") before
// the first value are skipped; a word starting with '#' or "//" starts a comment up to the end
// of its line. mode2's -s scope text is refused: it carries no time unit.
//
// Durations are whole us from 0 to 2147483647. Spaces before the first pulse and after the last
// one are dropped, two pulses or two spaces in a row added together, each with a warning naming
// its line; a timeout is a space, but a space right after it replaces it (the kernel counts the
// timeout into the space that ends it). The first carrier given (by a carrier line or by a
// scancode line's protocol) holds; a different one later is warned of and ignored.
struct Mode2Signal {
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    bool carrierFromCode = false;  // the carrier is the one scancode line's protocol's own
    std::vector<int32_t> pattern;
    // A text that is one scancode line (spaces around it aside), sent as --scancode sends it;
    // other scancode lines are encoded into the pattern, after the gap when a pulse comes before.
    std::optional<irproto::Code> code;
    size_t codeLine = 0;
    std::string codeText;  // "scancode rc5:0x1e01"
    std::vector<std::string> warnings;
};

// name: how messages name the text ("capture.txt"): "capture.txt line 3 'abc': expected ...".
bool parseMode2(std::string_view text, const std::string& name, Mode2Signal* out, InputError* err);

// The form of a capture's text, as its first significant line shows it (comments, blank lines
// and mode2's own lines skipped): keyword lines, timings, mode2 -m columns, mode2 -s scope text;
// None when nothing is left. *firstLine, when given, gets that line (its comment cut off).
enum class CaptureForm { None, Keywords, Timings, Columns, Scope };
CaptureForm captureForm(std::string_view text, std::string_view* firstLine = nullptr);

// The reader --mode2 and --raw use for a file.
bool readCapture(const ReaderInput& in, ReadResult* out, InputError* err);

// "carrier N" (the carrier of periodBits in whole Hz, rounded down, so that the HAL renders it
// with the same period again; no line for no period), then "pulse N" for every mark and
// "space N" for every space, durations rounded to whole us.
std::string mode2Text(const std::vector<double>& durationsUs, uint32_t periodBits);

}  // namespace zk::zkir
