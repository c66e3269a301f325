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

// The protocols a Flipper Zero names in the parsed signals of its `.ir` files: their field
// widths, the frames a Flipper puts on the air for one press (its own timings, gaps and frame
// counts, which differ from rc-core's encoders), and the rc-core code each signal stands for.
#pragma once

#include <IrEncode.h>
#include <IrProtocol.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::zkir::flipper {

enum class Protocol : uint8_t {
    Nec,
    NecExt,
    Nec42,
    Nec42Ext,
    Samsung32,
    Rc5,
    Rc5x,
    Rc6,
    Sirc,
    Sirc15,
    Sirc20,
    Kaseikyo,
    Rca,
    Pioneer,
};

struct ProtocolInfo {
    Protocol protocol;
    const char* name;  // as files write it ("NECext"); compared exactly
    int32_t carrierHz;
    int addressBits;
    int commandBits;
    unsigned framesPerPress;  // the fewest frames one send puts on the air
};

// Every protocol, in the order of the enum.
const ProtocolInfo* protocolsBegin();
const ProtocolInfo* protocolsEnd();
const ProtocolInfo& info(Protocol protocol);
// By the name as a file writes it, letter case included; nullptr when there is none.
const ProtocolInfo* findProtocol(std::string_view name);

// A parsed signal: the file's address and command, as the integers its 4-byte fields hold.
struct ParsedCode {
    Protocol protocol = Protocol::Nec;
    uint32_t address = 0;
    uint32_t command = 0;
};

// A field wider than its protocol takes (a Flipper refuses to load such a signal).
struct FieldFault {
    bool address;  // else the command
    uint32_t value;
    int bits;        // the protocol's width for it
    uint32_t limit;  // the largest value it takes
};

// The first field that does not fit; none when both do.
std::optional<FieldFault> fieldFault(const ParsedCode& code);

// Empty when both fields fit; otherwise the first that does not, its value and the limit:
// "RC5 command 0x40 is wider than 6 bits (at most 0x3F)".
std::string checkFields(const ParsedCode& code);

// What an rc-core receiver makes of the code (by the frame's layout, not by decoding it).
struct RcCoreCode {
    // The key a receiver reports (for RCA, Kaseikyo and Samsung32, which rc-core lacks, the
    // protocol library's own decoders'); none where no decoder reads the frame (NEC42ext without
    // the command's check byte).
    std::optional<irproto::Code> code;
    // The same frame under another name zkir knows (Samsung32: samsung32 beside necx).
    std::optional<irproto::Code> also;
    unsigned toggle = 0;  // RC5, RC5X, RC6: the frames' toggle bit
    // Why the code is what it is where the names differ ("the sanyo layout", ...); may be empty.
    std::string note;
};

// The mapping for a code whose fields fit (checkFields); toggle is the T bit the frames carry.
RcCoreCode rcCoreCode(const ParsedCode& code, unsigned toggle = 0);

// The most transmissions after the first one send asks for: as many as irproto encodes.
using irproto::kMaxRepeats;

// The durations one send of the code puts on the air, in us, alternately mark and space and
// starting with a mark: max(framesPerPress, 1 + repeats) transmissions (a frame, then the
// protocol's repeat form: NEC's repeat code, Samsung32's short repeat, or the frame again),
// spaced as a Flipper spaces them. The dark a Flipper keeps before the first frame is not part
// of it, nor is the dark that would come before a next one: the last element is the last
// frame's stop mark, except for Pioneer, whose frame ends with its 33rd bit's space. toggle (0 or
// 1) sets RC5's and RC6's T bit in every frame, as one send of a Flipper does (a fresh send
// starts with 0); other protocols ignore it.
// Refused, with a message: fields that do not fit, more than kMaxRepeats repeats, a toggle
// above 1.
irproto::Result<std::vector<int32_t>> transmit(const ParsedCode& code, unsigned repeats = 0,
                                               unsigned toggle = 0);

// The same send in two parts, each ending with the dark until the transmission that follows it:
// transmit(code, n) is `once`, then `repeat` max(n, minRepeats) times, less that last dark (to
// Pioneer's 33rd bit's space).
struct SendParts {
    std::vector<int32_t> once;    // the first frame
    std::vector<int32_t> repeat;  // one more transmission
    unsigned minRepeats = 0;      // framesPerPress - 1
};

irproto::Result<SendParts> sendParts(const ParsedCode& code, unsigned toggle = 0);

}  // namespace zk::zkir::flipper
