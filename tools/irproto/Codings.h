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

// Private to zk_irproto: frame layout facts the encoder and the decoder of a coding share.
#pragma once

#include <cstdint>

namespace zk::irproto::coding {

// RC6: start bit, three mode bits, then the double-width trailer bit (index 4), then the body.
constexpr int kRc6HeaderBits = 5;
constexpr int kRc6TrailerBit = 4;

// Sharp: a half is 15 bits; the second is the first with these bits (command, expansion, check)
// inverted; the check bit (14) is 0 in a first half, 1 in a second.
constexpr int kSharpHalfBits = 15;
constexpr uint64_t kSharpSecondHalfFlip = 0x7FE0;
constexpr int kSharpCheckBit = 14;

// samsung36: its decoder's fixed timings. A leader, 16 bits, a pulse and a separating space in
// place of a 17th bit, 20 bits, a trailer pulse; bits go out highest first.
constexpr int kSamsung36Leader = 4500;  // pulse and space
constexpr int kSamsung36Pulse = 500;    // every bit's, the separator's and the trailer
constexpr int kSamsung36ZeroSpace = 500;
constexpr int kSamsung36OneSpace = 1600;
constexpr int kSamsung36Separator = 4450;
constexpr int kSamsung36FirstBits = 16;
constexpr int kSamsung36Bits = 36;

}  // namespace zk::irproto::coding
