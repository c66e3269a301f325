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

// Consumer-IR remote-control protocols: what each one looks like on the air, and the scancodes
// users bring for it (Linux rc-core's names and layouts; samsung32, kaseikyo and rca, which
// rc-core lacks, in the layouts given below).
//
// Every protocol is one row of a table (IrProtocol.cpp). A row names the timing its frames are
// built from; rows that share a timing are told apart by one decoder, as rc-core's decoders do
// (nec / necx / nec32 by their check bytes, sony12 / 15 / 20 by their bit count, ...). The same
// windows drive the encoder (it sends their nominal values) and the decoder (it accepts what
// falls inside them), so a timing is written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk::irproto {

// A value, or a message that names what was wrong with the input.
template <typename T>
struct Result {
    std::optional<T> value;
    std::string error;

    static Result ok(T v) { return Result{std::move(v), {}}; }
    static Result fail(std::string message) { return Result{std::nullopt, std::move(message)}; }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

enum class Protocol : uint8_t {
    Nec,
    Necx,
    Nec32,
    Rc5,
    Rc5x20,
    Rc5Sz,
    Rc6_0,
    Rc6_6a20,
    Rc6_6a24,
    Rc6_6a32,
    Rc6Mce,
    Sony12,
    Sony15,
    Sony20,
    Jvc,
    Sanyo,
    Sharp,
    Samsung32,
    Kaseikyo,
    Rca,
};

// How a duration d is judged: accepted between a lower bound, nominal - below, and an upper one,
// nominal + above (an "at least" window has none: above is +infinity). rc-core's comparisons
// exclude both bounds; a bound is included where a decoder accepts through a comparison that
// fails: an element it takes a nominal length off, going on to its next state only when the rest
// is above its floor (untilSplit), or a "0" that is whatever the "1" tested before it leaves.
struct Window {
    double nominal = 0;  // what the encoder sends
    double below = 0;    // 0: the timing has no such element
    double above = 0;
    bool lowerIncluded = false;
    bool upperIncluded = false;

    bool present() const { return below > 0; }
    bool atLeast() const;
    double lower() const { return nominal - below; }
    double upper() const { return nominal + above; }  // +infinity for an "at least" window
    // The most slack a duration can have: half the window's width; for "at least", below.
    double halfWidth() const;
    // The distance from d to the nearer bound, positive inside and negative outside; for an "at
    // least" window d - lower(), capped at below. On an included bound d is accepted with 0 slack,
    // on an excluded one refused.
    double slack(double d) const;
    bool accepts(double d) const;
};

// What a decoder accepts of an element it takes `nominal` off, going on to its next state only
// when the rest is above floor.lower() (a Manchester half standing alone, a Sony bit space):
// above `lower`, up to nominal + floor.lower() included. Longer, the rest is the next element.
Window untilSplit(double nominal, double lower, const Window& floor);

// "563 +/- 281 (282 .. 844)", "889 -444/+445 (445 .. 1334]", "at least 5630 (> 5349)": a bound
// in parentheses is excluded, one in square brackets included.
std::string describe(const Window& window);

// How bits become durations; one decoder and one encoder per coding.
enum class Coding : uint8_t {
    PulseDistance,  // leader, then pulse + short/long space per bit, stop pulse (NEC-like)
    Rc5,            // Manchester, 1 = space then pulse, no leader
    Rc6,            // leader, Manchester, 1 = pulse then space, double-width trailer bit
    Sony,           // leader, then space + short/long pulse per bit
    Sharp,          // no leader, pulse + space judged as a period, two halves per frame
};

// The windows of one family of frames. A coding uses the elements it needs; absent ones are all
// zero. Nominal values are those rc-core's encoder sends where it has one.
struct Timing {
    Coding coding;
    const char* decoder;  // the name of its decoder in messages: "nec", "rc5", ...
    // Any event at or below floor.lower() throws the decoder back to idle.
    Window floor;
    Window leaderPulse;
    Window altLeaderPulse;  // NEC: the 4.5 ms leader of necx-style remotes
    Window leaderSpace;
    Window repeatSpace;        // NEC repeat code: leader pulse, this space, stop pulse, trailer
    Window shortRepeatLeader;  // after this leader, one bit + stop pulse + trailer is a repeat
    Window longFirstSpace;     // Sanyo: a first bit space this long makes the frame a repeat
    Window pulse;              // bit and stop pulse; Sony: the "0" pulse; Sharp: every pulse
    Window onePulse;           // Sony: the "1" pulse
    Window zeroSpace;          // Sony: every bit space after the leader's
    Window oneSpace;
    Window half;                   // Manchester half-bit
    Window longHalf;               // RC6: a half of the trailer bit
    Window gap;                    // RC5x: the space after the system bits
    Window zeroPeriod, onePeriod;  // Sharp: pulse + space
    Window halfGap;                // Sharp: the space between the two halves
    Window trailer;                // at least: ends a frame
    double trailingSpace;          // what the encoder sends after the last frame
    // Only a headerless repeat (the bits again without the leader) continues a key: every frame
    // with a leader is a new press (JVC).
    bool headerlessRepeats;
};

// The payload of one frame, as the coding carries it. Pulse-distance, Sony and Sharp: bit i is
// the i-th bit sent (fields go out least significant bit first). RC5 and RC6: the bits in the
// order sent, the first one most significant (RC5 includes S1; RC6 is start bit, mode, trailer
// bit, body).
using Pack = uint64_t (*)(uint64_t scancode, unsigned toggle);
// False when the payload is not a frame of this protocol (its checks fail).
using Unpack = bool (*)(uint64_t payload, uint64_t* scancode, unsigned* toggle);

struct ProtocolInfo {
    Protocol protocol;
    const char* name;  // rc-core's name
    bool rcCore;       // rc-core has a decoder for it
    const Timing* timing;
    int32_t carrierHz;
    double unitUs;
    uint64_t scancodeMask;  // rc-core's: the bits a valid scancode may use
    bool hasToggle;
    uint64_t toggleBit;     // rc6_mce: the scancode bit that carries the toggle, outside the mask
    int bits;               // payload bits in one frame
    int gapAfterBits;       // RC5x: the gap follows this many bits; 0: none
    double periodUs;        // frame start to frame start while a key is held
    double repeatPeriodUs;  // JVC: between headerless repeats; otherwise periodUs
    Pack pack;
    Unpack unpack;
    // Protocols rc-core lacks: how their scancode is made up ("address << 8 | command");
    // nullptr for rc-core's, whose layouts are rc-core's own.
    const char* scancodeLayout;
};

// All protocols, in the order they are listed: rc-core's first, then those it lacks. The row
// of each protocol stands at its enumerator's place (checked where the table is written).
const ProtocolInfo* protocolsBegin();
const ProtocolInfo* protocolsEnd();
const ProtocolInfo& info(Protocol protocol);

// The protocols a receiver has enabled.
class ProtocolSet {
  public:
    ProtocolSet() = default;
    static ProtocolSet all();
    static ProtocolSet only(Protocol protocol);
    // What a keymap naming `protocol` enables. rc-core enables its protocols by group, one word
    // per decoder: "nec" is nec, necx and nec32; "rc-5" rc5 and rc5x_20; "rc-5-sz" rc5_sz alone;
    // "rc-6" every rc6 mode; "sony" sony12, sony15 and sony20; jvc, sanyo and sharp alone. The
    // protocols rc-core lacks, samsung32, kaseikyo and rca, each enable their own decoder alone.
    static ProtocolSet keymap(Protocol protocol);

    bool has(Protocol protocol) const {
        return (bits_ >> static_cast<unsigned>(protocol) & 1) != 0;
    }
    ProtocolSet with(Protocol protocol) const;
    bool empty() const { return bits_ == 0; }
    bool operator==(const ProtocolSet& other) const { return bits_ == other.bits_; }
    bool operator!=(const ProtocolSet& other) const { return bits_ != other.bits_; }

  private:
    uint32_t bits_ = 0;
};

// Protocol names compare as the kernel's tools compare them: letter case, '-' and '_' ignored
// ("rc-5-sz", "RC5_SZ" and "rc5sz" are one name).
bool sameProtocolName(std::string_view a, std::string_view b);
// By rc-core name, compared as above; nullptr when there is none.
const ProtocolInfo* findProtocol(std::string_view name);

// A key as rc-core keymaps write it.
struct Code {
    Protocol protocol;
    uint64_t scancode;
};

// "PROTOCOL:SCANCODE": the scancode in hex with 0x or in decimal, blanks allowed around either
// part. Refuses an unknown protocol, a malformed number and bits outside the protocol's mask
// (rc6_mce also takes its toggle bit, 15).
Result<Code> parseCode(std::string_view text);

// "nec:0x0408": the scancode in hex, as many digits as the mask has.
std::string formatCode(Protocol protocol, uint64_t scancode);

}  // namespace zk::irproto
