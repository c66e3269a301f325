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
