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

// Pronto's protocol-coded forms: 5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0) and 900A (NEC).
// They carry fields, not durations; here they become the rc-core code they stand for, to be sent
// with encode(). The carrier word means what it means in a learned (0000) code: the caller
// sends at 1,000,000 / (word x 0.241246) Hz. Many published short codes have the word 0000, which
// names no carrier: the caller sends those at the protocol's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "IrProtocol.h"

namespace zk::irproto {

struct ProntoShort {
    Protocol protocol = Protocol::Nec;
    uint64_t scancode = 0;
    bool toggleSettable = false;  // 5000, 5001, 6000: the caller picks the toggle (new press)
    uint16_t carrierWord = 0;     // parseProntoShort only; 0: none given
};

bool isProntoShortType(uint16_t type);

// The data words that follow the 4-word header, for format word `type`:
//   5000: system (0-31), command (0-127)                    -> rc5 system << 8 | command
//   5001: system (0-31), command (0-127), data (0-63), unused -> rc5x_20 s << 16 | c << 8 | d
//   6000: address (0-255), command (0-255)                   -> rc6_0 address << 8 | command
//   900A: device << 8 | (~device or subdevice), command << 8 | ~command
//                        -> nec device << 8 | command, or necx device << 16 | subdevice << 8 | c
// A refusal names the word as its place in the whole code ("word 5", counting from 1).
Result<ProntoShort> prontoShort(uint16_t type, const uint16_t* data, size_t count);

// A whole code: type, carrier word, once pairs (0), repeat pairs (its data words / 2), data.
Result<ProntoShort> parseProntoShort(const std::vector<uint16_t>& code);

}  // namespace zk::irproto
