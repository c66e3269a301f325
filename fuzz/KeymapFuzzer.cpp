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

// zkir's keymap reader, through its row, on any text: it must not crash, hang or run out of
// stack, and what it reads must hold together. Signals take the positions 1, 2, ... in file
// order, refused ones among them with a reason and nothing to send; the others are sent as a
// code or as an odd number of raw timings. A code is one the encoder takes and that a receiver
// reads back from its frame as that code; a receiver enabled for its protocol alone, as a keymap
// enables it, reads the first few as sent.

#include <IrDecode.h>
#include <IrEncode.h>
#include <IrProtocol.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace {

using namespace zk::zkir;
namespace irproto = zk::irproto;

[[noreturn]] void broken(const std::string& what, std::string_view text) {
    fprintf(stderr, "fuzz_read_keymap: %s\ninput: '%.*s'\n", what.c_str(),
            static_cast<int>(text.size() < 200 ? text.size() : 200), text.data());
    abort();
}

const ReaderRow& keymapRow() {
    if (const ReaderRow* r = readerNamed("keymap")) return *r;
    fprintf(stderr, "no keymap reader\n");
    abort();
}

// Decoding is the slow part; the first few keys of an input show the reader's part of it.
constexpr size_t kDecodedKeys = 4;

void checkCode(const Signal& s, bool decode, std::string_view text) {
    const irproto::Code code = *s.code;
    const std::string name = s.name + " " + irproto::formatCode(code);
    const std::optional<irproto::Code> back = irproto::readBack(code);
    if (!back || back->protocol != code.protocol || back->scancode != code.scancode ||
        !irproto::sameParams(back->params, code.params)) {
        broken(name + ": a receiver reads another code from its frame", text);
    }
    // A keymap decoder's key, with the entry's parameters.
    const auto pattern = irproto::encode(code);
    if (!pattern) broken(name + ": the encoder refuses it: " + pattern.error, text);
    if (!decode) return;
    const irproto::AsSent read =
            irproto::decodeAsSent(std::vector<double>(pattern->begin(), pattern->end()), code);
    if (!read.asSent)
        broken(name + ": a receiver enabled for its protocol reads another key", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReaderInput in;
    in.text = text;
    in.name = "fuzz.toml";
    in.fromFile = true;
    ReadResult result;
    InputError err;
    if (!keymapRow().read(in, &result, &err)) {
        if (err.message().rfind("fuzz.toml", 0) != 0) broken("a fault not naming the file", text);
        return 0;
    }
    if (result.signals.empty()) broken("read nothing, refused nothing", text);
    size_t codes = 0;
    for (size_t i = 0; i < result.signals.size(); ++i) {
        const Signal& s = result.signals[i];
        if (s.position != i + 1) broken("positions are not 1, 2, ...", text);
        if (s.name.empty()) broken("a key without a name", text);
        if (!s.refusal.empty()) {
            if (s.code || !s.once.empty()) broken(s.name + ": refused, yet to be sent", text);
            continue;
        }
        if (s.code.has_value() == !s.once.empty()) broken(s.name + ": not one of code, raw", text);
        if (s.code) {
            checkCode(s, codes++ < kDecodedKeys, text);
        } else if (s.once.size() % 2 == 0) {
            broken(s.name + ": an even number of raw timings", text);
        }
    }
    return 0;
}
