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

// One of zkir's readers on any text (the reader is named when the target is built: ZK_READER),
// read as an argument, as a file, or both ways for a reader that takes either.
// Whatever the text, the reader returns or refuses without a crash or a hang, and:
// - a refusal (of the text or of one signal) says what and where, and every warning names its
//   line;
// - what it read keeps the sizes the text gives (elements, header counts), within the limits;
//   a capture ends with a pulse;
// - a code it read, encoded as the protocol library sends it, decodes back to itself (its
//   protocol, scancode, toggle and repeats) as a receiver enabled for that protocol alone reads
//   it;
// - a signal that makes its own press (a LIRC remote's key) makes whole frames for any count of
//   repeats, or says why not.

#include <IrDecode.h>
#include <IrEncode.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace {

using namespace zk::zkir;
namespace irproto = zk::irproto;

void require(bool ok, const char* what, std::string_view text) {
    if (ok) return;
    fprintf(stderr, "fuzz_read_%s: %s\ninput: '%.*s'\n", ZK_READER, what,
            static_cast<int>(text.size() < 200 ? text.size() : 200), text.data());
    abort();
}

const ReaderRow& row() {
    if (const ReaderRow* r = readerNamed(ZK_READER)) return *r;
    fprintf(stderr, "no reader %s\n", ZK_READER);
    abort();
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string_view> words(std::string_view text, bool commaSeparates) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        if (blank(text[i]) || (commaSeparates && text[i] == ',')) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !blank(text[i]) && !(commaSeparates && text[i] == ',')) ++i;
        out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The element counts the text itself gives, for the readers whose text says them plainly.
void checkSizes(std::string_view text, const Signal& s, bool fromFile) {
    const std::string_view name = ZK_READER;
    if ((name == "mode2" || name == "raw") && fromFile) {
        // A capture: every element comes from a word of its own (or a scancode's frame).
        require(!s.once.empty(), "a capture with no pulse", text);
        if (text.find("scancode") == std::string_view::npos) {
            require(s.once.size() <= words(text, true).size(), "more elements than words", text);
            require(s.once.size() % 2 == 1, "a capture that does not end with a pulse", text);
        }
    } else if (name == "pattern") {
        size_t commas = 0;
        bool blankText = true;
        for (char c : text) {
            commas += c == ',' ? 1 : 0;
            blankText = blankText && blank(c);
        }
        require(s.once.size() == (blankText ? 0 : commas + 1), "elements != commas + 1", text);
    } else if (name == "raw") {
        require(s.once.size() == words(text, true).size(), "elements != signed timings", text);
    } else if (name == "pronto" && !s.code) {
        const std::vector<std::string_view> w = words(text, false);
        require(w.size() >= 4, "a learned code without its header", text);
        const unsigned once = static_cast<unsigned>(strtoul(std::string(w[2]).c_str(), nullptr, 16));
        const unsigned repeat =
                static_cast<unsigned>(strtoul(std::string(w[3]).c_str(), nullptr, 16));
        require(s.once.size() == 2 * once, "once sequence != its header count", text);
        require(s.repeat && s.repeat->size() == 2 * repeat, "repeat sequence != its header count",
                text);
        require(w.size() == 4 + 2 * once + 2 * repeat, "burst words != the header's", text);
    }
}

// The code sent as the library encodes it, with a toggle and repeats the input picks, then read
// from its durations (the dark after the last mark lasts for good) by a receiver that enables the
// code's protocol alone, as a keymap naming it does.
void checkRoundTrip(std::string_view text, const irproto::Code& code) {
    const irproto::ProtocolInfo& p = irproto::info(code.protocol);
    std::optional<unsigned> toggle;
    if (irproto::hasToggle(code) && (code.scancode & p.toggleBit) == 0) toggle = text.size() & 1;
    const unsigned repeats = static_cast<unsigned>(text.size() / 2 % 3);
    const irproto::Result<std::vector<int32_t>> pattern = irproto::encode(code, toggle, repeats);
    if (!pattern) return;  // a refusal names why (a frame rc-core would read as another code)
    std::vector<double> durations(pattern->begin(), pattern->end());
    if (durations.size() % 2 == 0) durations.pop_back();
    const irproto::AsSent read = irproto::decodeAsSent(durations, code, toggle.value_or(0));
    require(read.asSent, "the code does not decode back to itself", text);
    require(read.decoding.keys[0].matches[0].repeats == repeats, "the repeats are not as sent",
            text);
}

// A signal that makes its own press: for a few counts of repeats, a pattern of whole frames
// (mark first, each frame ending with its gap: an even count, no element negative) that grows
// with the repeats, or a refusal that says why, or a size beyond the limit and no pattern.
void checkPresses(std::string_view text, const Signal& s) {
    size_t last = 0;
    for (const unsigned repeats : {0u, 1u, 2u, 5u, 100000u}) {
        const Press p = s.press(repeats);
        if (!p.error.empty()) {
            require(p.pattern.empty(), "a refused press with a pattern", text);
            continue;
        }
        if (p.pattern.empty()) {
            require(p.size > kMaxElements, "an empty press that is not too long", text);
            continue;
        }
        require(p.pattern.size() <= kMaxElements, "a press beyond the limit", text);
        require(p.pattern.size() % 2 == 0, "a press that does not end with a gap", text);
        require(p.pattern.size() > last, "a press that does not grow with its repeats", text);
        for (const int32_t d : p.pattern) require(d >= 0, "a negative duration", text);
        last = p.pattern.size();
    }
}

void readAs(std::string_view text, bool fromFile) {
    ReaderInput in;
    in.text = text;
    in.name = "fuzz input";
    in.fromFile = fromFile;
    ReadResult result;
    InputError err;
    if (!row().read(in, &result, &err)) {
        require(!err.where.empty() && !err.message().empty(), "a refusal without a message", text);
        return;
    }
    require(!result.signals.empty(), "read nothing, refused nothing", text);
    for (const std::string& w : result.warnings) {
        require(w.rfind("fuzz input line ", 0) == 0, "a warning that names no line", text);
    }
    for (size_t i = 0; i < result.signals.size(); ++i) {
        const Signal& s = result.signals[i];
        require(s.position == i + 1, "positions are not 1, 2, ...", text);
        if (!s.refusal.empty()) {
            require(!s.code && s.once.empty() && !s.repeat, "a refused signal to send", text);
            continue;
        }
        if (s.code) {
            require(s.once.empty() && !s.repeat, "a code with durations", text);
            require(!s.declared || s.declared->code, "a code declared as no code", text);
            checkRoundTrip(text, *s.code);
            continue;
        }
        require(s.once.size() + (s.repeat ? s.repeat->size() : 0) <= kMaxElements,
                "more elements than allowed", text);
        checkSizes(text, s, fromFile);
        if (s.press) checkPresses(text, s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A reader that takes an argument or a file reads the text both ways.
    const Operand operand = row().operand;
    if (operand != Operand::File) readAs(text, false);
    if (operand != Operand::Argument) readAs(text, true);
    return 0;
}
