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

// The keymap reader on any text: it must not crash, hang or run out of stack, and what it reads
// must hold together. Keys and refusals share the positions 1..N in file order; a key is sent
// as a code or as an odd number of raw timings; a code is one the encoder takes and that a
// receiver reads back from its frame as that code; a receiver enabled for its protocol alone, as
// a keymap enables it, reads the first few as sent.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "IrDecode.h"
#include "IrEncode.h"
#include "IrProtocol.h"
#include "KeymapFormat.h"

namespace {

namespace irproto = zk::irproto;

[[noreturn]] void broken(const std::string& what) {
    fprintf(stderr, "KEYMAP READER BROKEN: %s\n", what.c_str());
    abort();
}

// Decoding is the slow part; the first few keys of an input show the reader's part of it.
constexpr size_t kDecodedKeys = 4;

void checkCode(const zk::zkir::KeymapKey& key, bool decode) {
    const irproto::Code code = *key.code;
    const std::string name = key.name + " " + irproto::formatCode(code.protocol, code.scancode);
    const std::optional<irproto::Code> back = irproto::readBack(code);
    if (!back || back->protocol != code.protocol || back->scancode != code.scancode) {
        broken(name + ": a receiver reads another code from its frame");
    }
    const auto pattern = irproto::encode(code.protocol, code.scancode);
    if (!pattern) broken(name + ": the encoder refuses it: " + pattern.error);
    if (!decode) return;
    const irproto::AsSent read =
            irproto::decodeAsSent(std::vector<double>(pattern->begin(), pattern->end()), code);
    if (!read.asSent) broken(name + ": a receiver enabled for its protocol reads another key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zk::zkir::Keymap keymap;
    zk::zkir::InputError err;
    if (!zk::zkir::readKeymap(text, "fuzz.toml", &keymap, &err)) {
        if (err.message().rfind("fuzz.toml", 0) != 0) broken("a fault not naming the file");
        return 0;
    }
    std::vector<bool> seen(keymap.keys.size() + keymap.refused.size() + 1, false);
    const auto place = [&](size_t position, size_t previous, const std::string& name) {
        if (position == 0 || position >= seen.size() || seen[position] || position <= previous) {
            broken(name + ": position " + std::to_string(position) + " out of order");
        }
        seen[position] = true;
    };
    size_t previous = 0;
    size_t codes = 0;
    for (const zk::zkir::KeymapKey& key : keymap.keys) {
        place(key.position, previous, key.name);
        previous = key.position;
        if (key.name.empty()) broken("a key without a name");
        if (key.code.has_value() == !key.raw.empty()) broken(key.name + ": not one of code, raw");
        if (key.code) {
            checkCode(key, codes++ < kDecodedKeys);
        } else if (key.raw.size() % 2 == 0) {
            broken(key.name + ": an even number of raw timings");
        }
    }
    previous = 0;
    for (const zk::zkir::KeymapRefusal& r : keymap.refused) {
        place(r.position, previous, r.name);
        previous = r.position;
        if (r.why.empty()) broken(r.name + ": refused without a reason");
    }
    return 0;
}
