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
// durations the HAL takes; a parsed one has fields its protocol can carry, and is sent as a
// Flipper sends it (mark first, no element below 1 us). The reader's row, as `zkir send` reads
// the file, keeps every signal in its place, refused or not, and sends each parsed one as the
// first transmission and the repeats a press takes, then the dark after them; where it stands
// for an rc-core key, a receiver that enables that key's protocol alone reads it as sent.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FlipperFormat.h"
#include "FlipperProtocols.h"
#include "Formats.h"
#include "IrDecode.h"

namespace {

namespace flipper = zk::zkir::flipper;
namespace irproto = zk::irproto;
using zk::zkir::Signal;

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

const zk::zkir::ReaderRow& row() {
    if (const zk::zkir::ReaderRow* r = zk::zkir::readerNamed("flipper")) return *r;
    fprintf(stderr, "no flipper reader\n");
    abort();
}

// A parsed signal: as a Flipper sends one press of it, and as the row gives it.
void checkParsed(const flipper::IrSignal& s, const Signal& signal) {
    const flipper::ParsedCode& code = s.parsed;
    const std::string fault = flipper::checkFields(code);
    if (!fault.empty()) fail(s, "sent with " + fault);
    const auto sent = flipper::transmit(code);
    if (!sent) fail(s, "not sent: " + sent.error);
    if (sent->empty()) fail(s, "nothing sent");
    for (int32_t d : *sent) {
        if (d < 1) fail(s, "an element below 1 us");
    }

    if (!signal.repeat || !signal.declared ||
        signal.carrierHz != flipper::info(code.protocol).carrierHz) {
        fail(s, "the row's signal lacks its repeat part, its declared code or its carrier");
    }
    // The row's press: the same elements, then the dark a next transmission would follow.
    std::vector<int32_t> press = signal.once;
    for (unsigned i = 0; i < signal.minRepeats; ++i) {
        press.insert(press.end(), signal.repeat->begin(), signal.repeat->end());
    }
    const size_t n = sent->size();
    const bool sameStart =
            press.size() >= n && std::equal(sent->begin(), sent->end() - 1, press.begin());
    const bool darkAfter = (press.size() == n + 1 && press[n - 1] == sent->back()) ||
                           (press.size() == n && press[n - 1] > sent->back() && n % 2 == 0);
    if (!sameStart || !darkAfter) fail(s, "the row's press is not the Flipper's send");

    const std::optional<irproto::Code>& key = signal.declared->code;
    if (!key) return;
    std::vector<double> durations(press.begin(), press.end());
    durations.pop_back();  // the dark after the last mark lasts for good
    const irproto::AsSent read = irproto::decodeAsSent(durations, *key);
    if (!read.asSent) {
        fail(s, "a receiver enabled for " + irproto::formatCode(key->protocol, key->scancode) +
                        " alone does not read it as sent");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    flipper::IrFile file;
    zk::zkir::InputError err;
    zk::zkir::ReaderInput in;
    in.text = text;
    in.name = "fuzz.ir";
    in.fromFile = true;
    zk::zkir::ReadResult rowRead;
    zk::zkir::InputError rowErr;
    const bool rowOk = row().read(in, &rowRead, &rowErr);
    if (!flipper::readIrFile(text, "fuzz.ir", &file, &err)) {
        if (err.message().rfind("fuzz.ir", 0) != 0) {
            fprintf(stderr, "FLIPPER READER: a refusal that does not name the file: %s\n",
                    err.message().c_str());
            abort();
        }
        if (rowOk) {
            fprintf(stderr, "FLIPPER READER: the row reads a file the reader refuses\n");
            abort();
        }
        return 0;
    }
    if (rowOk != !file.signals.empty() || (rowOk && rowRead.signals.size() != file.signals.size())) {
        fprintf(stderr, "FLIPPER READER: the row's signals are not the file's\n");
        abort();
    }

    // A byte-order mark does not move the lines.
    const std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    size_t lastLine = 0;
    for (size_t i = 0; i < file.signals.size(); ++i) {
        const flipper::IrSignal& s = file.signals[i];
        const Signal& signal = rowRead.signals[i];
        if (s.position != i + 1 || signal.position != s.position) fail(s, "out of sequence");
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
            if (signal.refusal.rfind(s.refused->message(), 0) != 0) fail(s, "sent by the row");
            continue;
        }
        if (!signal.refusal.empty()) fail(s, "refused by the row alone: " + signal.refusal);
        if (s.type == flipper::SignalType::Parsed) {
            checkParsed(s, signal);
        } else {
            if (s.raw.frequencyHz < 1) fail(s, "a carrier below 1 Hz");
            if (s.raw.data.empty() || s.raw.data.size() > zk::zkir::kMaxElements) {
                fail(s, "no timings or too many");
            }
            for (int32_t d : s.raw.data) {
                if (d < 0) fail(s, "a negative timing");
            }
            if (signal.once != s.raw.data || signal.repeat || signal.declared ||
                signal.carrierHz != s.raw.frequencyHz) {
                fail(s, "the row does not send the raw data once at its frequency");
            }
        }
    }
    return 0;
}
