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

// The kernel's keymap files, as ir-keytable and ir-ctl read them (rc_keymap(5)): TOML, one
// [[protocols]] entry per protocol the remote uses, each with a protocol, an optional variant
// and a [protocols.scancodes] table of scancode = "KEY_NAME", or, for protocol "raw", an array
// [[protocols.raw]] of keycode and raw timings.
//
// Every key is either sent or refused, with why:
// - The protocol and variant come from the entry; names compare as the kernel's tools compare
//   them. An entry's protocol is a kernel protocol group (nec, rc-5, rc-6, sony, ...), one
//   protocol of ours (necx, rc6_mce, samsung32, ...) or a BPF decoder ir-keytable loads.
// - pulse_distance, pulse_length, manchester and samsung36 take the entry's other integer fields
//   as their parameters (carrier aside): its keys are codes that carry them, so that they are
//   sent and read as that decoder reads them; a field the decoder does not take is warned of.
// - nec without a variant is nec, necx or nec32 by the scancode's width. A nec-family scancode
//   that does not fit its variant (24 bits under nec) is sent in the smallest variant it fits,
//   and a frame whose check bytes make a receiver read another variant (necx with complementary
//   address bytes is nec) is sent as that code, as ir-ctl sends it; so is rc6_mce without an MCE
//   customer code (rc6_6a_32) and the reverse. The key then says why (`reclassified`).
// - Refused: a scancode outside every variant's mask (an RC5 system above 31), unknown, other
//   and cec entries (no IR protocol), other BPF decoders, a variant that is not of its protocol
//   (or any, for a decoder that takes parameters), rc-6, sony, mce_kbd or rc-mm without a
//   variant, and a loaded decoder's key its frames cannot carry (parameters no frame can have,
//   scancode bits beyond the frame's).
// - Where a key has several scancodes (or raw timings), the first that can be sent is sent; the
//   others are named in `others`.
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

// A keymap file larger than this is refused (the kernel's biggest is a few kilobytes).
constexpr size_t kMaxKeymapBytes = 256 << 10;

// One key as it is sent.
struct KeymapKey {
    std::string name;       // "KEY_POWER"
    size_t position = 1;    // 1-based, in the order the file first names its keys
    size_t entry = 1;       // the [[protocols]] entry it is sent from, 1-based
    std::string entryName;  // that entry's name field; "" when it has none
    size_t line = 0;        // the line of the scancode or raw timings sent
    // A code, as a receiver enabled for its protocol reads it (for a decoder ir-keytable loads,
    // with the entry's parameters)...
    std::optional<irproto::Code> code;
    std::string declared;  // as the file gives it: "necx:0x04fb08" (variant or protocol)
    // The same as a code: the scancode under the variant it fits (the file's variant, or the
    // nec variant its width gives); the code sent differs where it is reclassified.
    std::optional<irproto::Code> declaredCode;
    std::string reclassified;  // why the code sent is not the declared one; "" when it is
    // ...or raw timings (us, mark first). Raw timings and the codes of a decoder ir-keytable
    // loads go at the entry's carrier if it names one.
    std::vector<int32_t> raw;
    std::optional<int32_t> carrierHz;
    // The key's other scancodes or timings in the file, not sent, each with its place.
    std::vector<std::string> others;
};

// A key none of whose scancodes can be sent.
struct KeymapRefusal {
    std::string name;
    size_t position = 1;
    size_t entry = 1;
    size_t line = 0;
    std::string declared;  // "rc5:0xeb01"; "" for a whole entry refused
    std::string why;       // "protocol 'unknown' names no IR protocol"
};

struct Keymap {
    std::vector<KeymapKey> keys;         // by position
    std::vector<KeymapRefusal> refused;  // by position
    // "km.toml line 5 (entry 1, bit_time): the pulse_distance decoder takes no parameter
    // 'bit_time': ignored"
    std::vector<std::string> warnings;
};

// Reads a keymap's text; fileName names it in messages. On a fault (not TOML, a missing or
// mistyped field, a malformed scancode, key name or raw timing) fills *err, naming the file and
// the line or entry, what was found and what was expected, and leaves *out alone.
bool readKeymap(std::string_view text, std::string_view fileName, Keymap* out, InputError* err);

}  // namespace zk::zkir
