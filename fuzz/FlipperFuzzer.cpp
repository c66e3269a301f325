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

// The Flipper `.ir` reader over any text. It either refuses the file or gives its signals in
// file order, each at a `name` line, numbered 1, 2, ...; a raw signal carries a carrier and
// durations the HAL takes; a parsed one has fields its protocol can carry, is sent as a Flipper
// sends it (mark first, no element below 1 us) and, where it stands for an rc-core key, the
// receiver reads that key back from what was sent.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FlipperFormat.h"
#include "FlipperProtocols.h"
#include "IrDecode.h"

namespace {

namespace flipper = zk::zkir::flipper;
namespace irproto = zk::irproto;

[[noreturn]] void fail(const flipper::IrSignal& s, const std::string& what) {
    fprintf(stderr, "FLIPPER READER: signal %zu (line %zu): %s\n", s.position, s.line, what.c_str());
    abort();
}

// The text of a line, 1-based, as the reader counts them (LF, CRLF or CR ends one).
std::string_view lineAt(std::string_view text, size_t number) {
    size_t start = 0;
    for (size_t n = 1; n < number && start < text.size(); ++n) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) return {};
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

void checkParsed(const flipper::IrSignal& s) {
    const flipper::ParsedCode& code = s.parsed;
    const std::string fault = flipper::checkFields(code);
    if (!fault.empty()) fail(s, "sent with " + fault);
    const auto sent = flipper::transmit(code);
    if (!sent) fail(s, "not sent: " + sent.error);
    if (sent->empty()) fail(s, "nothing sent");
    for (int32_t d : *sent) {
        if (d < 1) fail(s, "an element below 1 us");
    }

    const flipper::RcCoreCode mapped = flipper::rcCoreCode(code);
    if (!mapped.code) return;
    const irproto::Decoding decoded =
            irproto::decode(std::vector<double>(sent->begin(), sent->end()));
    if (decoded.keys.empty()) fail(s, "the receiver reads nothing");
    for (const irproto::Match& m : decoded.keys[0].matches) {
        if (m.protocol == mapped.code->protocol && m.scancode == mapped.code->scancode) return;
    }
    fail(s, "the receiver does not read " +
                    irproto::formatCode(mapped.code->protocol, mapped.code->scancode));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    flipper::IrFile file;
    zk::zkir::InputError err;
    if (!flipper::readIrFile(text, "fuzz.ir", &file, &err)) {
        if (err.message().rfind("fuzz.ir", 0) != 0) {
            fprintf(stderr, "FLIPPER READER: a refusal that does not name the file: %s\n",
                    err.message().c_str());
            abort();
        }
        return 0;
    }

    // A byte-order mark does not move the lines.
    const std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    size_t lastLine = 0;
    for (size_t i = 0; i < file.signals.size(); ++i) {
        const flipper::IrSignal& s = file.signals[i];
        if (s.position != i + 1) fail(s, "out of sequence");
        if (s.line <= lastLine) fail(s, "not after the signal before it");
        lastLine = s.line;
        std::string_view line = lineAt(body, s.line);
        while (!line.empty() &&
               (line[0] == ' ' || line[0] == '\t' || line[0] == '\v' || line[0] == '\f')) {
            line.remove_prefix(1);
        }
        if (line.substr(0, 4) != "name") fail(s, "does not start at a 'name' line");
        if (s.refused) {
            if (s.refused->message().rfind("fuzz.ir line ", 0) != 0) {
                fail(s, "refused without naming the file and line: " + s.refused->message());
            }
            continue;
        }
        if (s.type == flipper::SignalType::Parsed) {
            checkParsed(s);
        } else {
            if (s.raw.frequencyHz < 1) fail(s, "a carrier below 1 Hz");
            if (s.raw.data.empty() || s.raw.data.size() > zk::zkir::kMaxElements) {
                fail(s, "no timings or too many");
            }
            for (int32_t d : s.raw.data) {
                if (d < 0) fail(s, "a negative timing");
            }
        }
    }
    return 0;
}
