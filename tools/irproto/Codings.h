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

}  // namespace zk::irproto::coding
