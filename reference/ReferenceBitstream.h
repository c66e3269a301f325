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

// The bitstream writer as it first shipped: a byte per loop step, and an encoder that steps every
// carrier period, copied whole (conversions included, so that it compiles as it did). Kept as the
// oracle that the shipped writer must equal byte for byte, and as the benchmark's baseline. Do
// not speed it up.
#pragma once

#include <cstdint>

#include "SpiBitstream.h"

namespace zk::reference {

using aidl::vendor::zelka::hardware::ir::SpiCursor;

void fillOnes(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n);
void fillZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n);

// Same contract as spiEncodePattern; every zero run stores its zeros.
void encodePattern(uint8_t* buffer, uint32_t lastIndex, int32_t carrierHz, const int32_t* pattern,
                   uint32_t count, int32_t rets[2]);

}  // namespace zk::reference
