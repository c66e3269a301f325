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

// Scancodes to durations: the frames rc-core's encoders send (their timings), repeated the way
// each protocol repeats while a key is held.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "IrProtocol.h"

namespace zk::irproto {

constexpr unsigned kMaxRepeats = 1000;

// Alternating mark / space durations in us, mark first, for one key press: the frame, then
// `repeats` repeats of it: NEC's repeat code (nec, necx, nec32), JVC's headerless repeat,
// Sanyo's repeat frame (leader, one pulse, long space), XMP's frame with its repeat nibble set,
// the whole frame again (same toggle) for the others. Frames start one frame period apart (JVC: its
// first period, then its repeat period), but a frame is never followed by less dark than its
// decoder's trailer asks for. The pattern ends with the last frame's trailing space as rc-core's
// encoder sends it (RC5: 10 units after the last half-bit, RC6: 6 units, Sharp: 40 ms, Kaseikyo:
// 173 units, XMP: 80 ms, iMON: 24960 us after its last unit, ...).
//
// toggle (0 or 1) only for protocols with one; unset sends 0 (rc6_mce, rc-mm-32: scancode bit 15
// as given, which may not be combined with an explicit toggle). Refused: bits outside the mask, a
// toggle where there is none (rc-mm-32 with scancode bits 19-18 both set has none) or above 1,
// more than kMaxRepeats repeats, and a scancode whose frame rc-core would read as another
// protocol (necx with complementary address bytes is nec, nec32 with a command check byte is necx
// or nec, rc6_6a_32 with an MCE customer code is rc6_mce, rc6_mce without one is rc6_6a_32).
Result<std::vector<int32_t>> encode(Protocol protocol, uint64_t scancode,
                                    std::optional<unsigned> toggle = std::nullopt,
                                    unsigned repeats = 0);

// The same for a code that may carry a keymap's parameters. A keymap's decoder (pulse_distance,
// pulse_length, manchester, samsung36) gets the frame it reads with those parameters: the header
// where there is one, the bits in the order they say, and
// - pulse_distance: a bit_pulse and bit_1_space or bit_0_space a bit, the trailer pulse;
// - pulse_length: a bit_1_pulse or bit_0_pulse a bit, bit_space between them;
// - manchester: highest bit first, a 1 as one_space then one_pulse and a 0 as zero_pulse then
//   zero_space, the first bit a 1 whose space is not sent (it follows the header's space or
//   nothing); the toggle in toggle_bit;
// - samsung36: its fixed timings.
// Repeats are the keymap's repeat code (repeat_pulse, repeat_space, trailer_pulse) where it has
// one, else the frame again; frames start 108 ms apart with at least 10 ms of dark between them,
// and 10 ms of dark end the pattern. Refused besides: parameters that cannot carry a frame
// (DecoderParams::fault), scancode bits the frame does not carry, and a manchester scancode whose
// first bit is 0 (the decoder only starts on a 1) unless scancode_mask clears that bit.
Result<std::vector<int32_t>> encode(const Code& code, std::optional<unsigned> toggle = std::nullopt,
                                    unsigned repeats = 0);

// The code rc-core's decoders report for the frame encode() sends for this code with toggle 0:
// the code itself, or another protocol's that shares its frames (necx with complementary
// address bytes reads as nec, nec32 with a command check byte as necx or nec, rc6_6a_32 with an
// MCE customer code as rc6_mce, rc6_mce without one as rc6_6a_32). rc6_mce's toggle stays in
// scancode bit 15. Nothing for bits outside the protocol's mask. A keymap decoder's code reads
// as itself, parameters included, where it can be sent.
std::optional<Code> readBack(Code code);

}  // namespace zk::irproto
