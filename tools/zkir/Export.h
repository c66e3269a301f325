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

// Giving back what was sent, in forms other IR tools take: the signal as the receiver's view has
// it (lit envelopes and the dark between them, from the node's bytes), as LIRC mode2 text and as
// a learned Pronto code.
#pragma once

#include <string>

#include "ReceiverView.h"

namespace zk::zkir {

// "carrier N" (the rendered carrier in whole Hz, rounded down, so that the HAL renders it with
// the same period again), then "pulse N" for every lit envelope and "space N" for the dark after
// it, the last one up to the end of the bitstream; durations rounded to whole us. With nothing
// lit: "pulse 0" and the dark of the whole bitstream.
std::string mode2Text(const ReceiverView& view, uint32_t periodBits);

// A learned Pronto code (type 0000) whose frequency word is the one nearest the rendered carrier;
// every envelope and the dark after it one burst pair of the once sequence, in whole cycles
// (at most FFFF each); no repeat sequence. 16 words a line.
std::string prontoText(const ReceiverView& view, uint32_t periodBits);

}  // namespace zk::zkir
