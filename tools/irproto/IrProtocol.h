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
// Two of rc-core's protocols are read here although no rc-core raw decoder reports them: xmp
// (rc-core's decoder refuses every frame: it computes its unit with a constant left over from
// nanoseconds) and xbox-dvd (only a USB receiver driver reports it; ir-keytable loads a BPF
// decoder for raw receivers). Both keep rc-core's names and scancode layouts.
//
// Every protocol is one row of a table (IrProtocol.cpp). A row names the timing its frames are
// built from; rows that share a timing are told apart by one decoder, as rc-core's decoders do
// (nec / necx / nec32 by their check bytes, sony12 / 15 / 20 by their bit count, ...). The same
// windows drive the encoder (it sends their nominal values) and the decoder (it accepts what
// falls inside them), so a timing is written once.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The rest of rc-core's protocols.
    Xmp,
    RcMm12,
    RcMm24,
    RcMm32,
    Imon,
    Mcir2Kbd,
    Mcir2Mse,
    XboxDvd,
    // RCA, which rc-core has no decoder for.
    Rca,
    // The decoders ir-keytable loads for a keymap, each with the keymap's own parameters
    // (DecoderParams): pulse_distance, pulse_length, manchester and samsung36.
    PulseDistance,
    PulseLength,
    Manchester,
    Samsung36,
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
    bool atLeast() const { return std::isinf(above); }
    double lower() const { return nominal - below; }
    double upper() const { return nominal + above; }  // +infinity for an "at least" window
    // The most slack a duration can have: half the window's width; for "at least", below.
    double halfWidth() const { return atLeast() ? below : (below + above) / 2; }
    // The distance from d to the nearer bound, positive inside and negative outside; for an "at
    // least" window d - lower(), capped at below. On an included bound d is accepted with 0 slack,
    // on an excluded one refused.
    double slack(double d) const {
        if (std::isnan(d)) return -std::numeric_limits<double>::infinity();
        if (atLeast()) return std::min(below, d - lower());
        return std::min(d - lower(), upper() - d);
    }
    bool accepts(double d) const {
        const bool aboveLower = lowerIncluded ? d >= lower() : d > lower();
        const bool belowUpper = atLeast() || (upperIncluded ? d <= upper() : d < upper());
        return aboveLower && belowUpper;
    }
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
    Xmp,            // a pulse before every nibble, the nibble in the space after it; two halves
    RcMm,           // leader, then pulse + one of four spaces per 2-bit symbol, stop pulse
    Imon,           // fixed units cut out of every element: header, then check + value per bit
    Mcir2,          // leader pulse, Manchester, 1 = pulse then space, body length by header
    // A keymap's decoders, their windows made from its parameters (DecoderParams), each element
    // within `margin` of its nominal value.
    KeymapPulseDistance,  // leader, pulse + short/long space per bit, trailer pulse ends it
    KeymapPulseLength,    // leader, short/long pulse + space per bit, the last pulse ends it
    KeymapManchester,     // an optional leader, Manchester, 1 = space then pulse, a 1 first
    KeymapSamsung36,      // leader, 16 bits, a pulse and a long space, 20 bits, trailer pulse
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
    // XMP and RC-MM: a space carries a value, the index of the window that holds it (XMP's
    // nibbles 0-15, RC-MM's 2-bit symbols 0-3). XMP also has a halfGap; iMON cuts every element
    // into units of `half`; MCIR-2's `half` is the first half of a bit.
    std::vector<Window> symbolSpaces;
    // The frame is reported at its stop pulse; the dark after it is not judged (xbox-dvd).
    bool endsAtStopPulse;
};

// The payload of one frame, as the coding carries it. Pulse-distance, Sony and Sharp: bit i is
// the i-th bit sent (fields go out least significant bit first; xbox-dvd's most significant
// first, so its payload is its word reversed). RC5 and RC6: the bits in the order sent, the first
// one most significant (RC5 includes S1; RC6 is start bit, mode, trailer bit, body); so are XMP
// (16 nibbles), RC-MM, iMON (scancode bits 30-0) and MCIR-2 (5 header bits, then the body).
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
    // rc6_mce: the scancode bit that carries the toggle, outside the mask; rc-mm-32: bit 15, inside
    // the mask, and only for some scancodes (toggleBitOf).
    uint64_t toggleBit;
    int bits;               // payload bits in one frame
    int gapAfterBits;       // RC5x: the gap follows this many bits; 0: none
    double periodUs;        // frame start to frame start while a key is held
    double repeatPeriodUs;  // JVC: between headerless repeats; otherwise periodUs
    Pack pack;
    Unpack unpack;
    // Protocols rc-core lacks: how their scancode is made up ("address << 8 | command");
    // nullptr for rc-core's, whose layouts are rc-core's own.
    const char* scancodeLayout;

    // The bits a scancode may have: the mask's, and a toggle bit outside it (rc6_mce).
    uint64_t allowedBits() const { return scancodeMask | toggleBit; }
};

// All protocols, in the order they are listed: rc-core's first, then the two it lacks, then the
// rest of rc-core's, then rca and the decoders a keymap loads. The row of each protocol stands
// at its enumerator's place (checked where the table is written).
const ProtocolInfo* protocolsBegin();
const ProtocolInfo* protocolsEnd();
const ProtocolInfo& info(Protocol protocol);

// The scancode bit that carries the toggle for this scancode, 0 for none: rc6_mce bit 15; rc-mm-32
// bit 15 unless scancode bits 19-18 are both set (then bit 15 is the scancode's own).
uint64_t toggleBitOf(Protocol protocol, uint64_t scancode);

// The protocols a receiver has enabled.
class ProtocolSet {
  public:
    ProtocolSet() = default;
    // Every protocol whose decoder runs without a keymap's parameters: all but pulse_distance,
    // pulse_length and manchester, which ir-keytable loads only with a keymap's.
    static ProtocolSet all();
    static ProtocolSet only(Protocol protocol);
    // What a keymap naming `protocol` enables. rc-core enables its protocols by group, one word
    // per decoder: "nec" is nec, necx and nec32; "rc-5" rc5 and rc5x_20; "rc-5-sz" rc5_sz alone;
    // "rc-6" every rc6 mode; "sony" sony12, sony15 and sony20; "mce_kbd" mcir2-kbd and
    // mcir2-mse; "rc-mm" rc-mm-12, rc-mm-24 and rc-mm-32; jvc, sanyo, sharp, xmp, imon and
    // xbox-dvd alone. The protocols rc-core lacks, samsung32, kaseikyo and rca, each enable their
    // own decoder alone, as does each decoder a keymap loads (pulse_distance, ...).
    static ProtocolSet keymap(Protocol protocol);

    bool has(Protocol protocol) const {
        return (bits_ >> static_cast<unsigned>(protocol) & 1) != 0;
    }
    ProtocolSet with(Protocol protocol) const;
    bool empty() const { return bits_ == 0; }
    bool operator==(const ProtocolSet& other) const { return bits_ == other.bits_; }
    bool operator!=(const ProtocolSet& other) const { return bits_ != other.bits_; }

  private:
    uint64_t bits_ = 0;
};

// Protocol names compare as the kernel's tools compare them: letter case, '-' and '_' ignored
// ("rc-5-sz", "RC5_SZ" and "rc5sz" are one name).
bool sameProtocolName(std::string_view a, std::string_view b);
// By rc-core name, compared as above; nullptr when there is none.
const ProtocolInfo* findProtocol(std::string_view name);

// ---- The decoders a keymap loads ----------------------------------------------------------------

// The parameters a keymap can give the decoders ir-keytable loads for it (rc_keymap(5)), by the
// names keymaps use. Timings are in us; every comparison is within `margin`, both bounds
// excluded.
enum class Param : uint8_t {
    Margin,
    HeaderPulse,
    HeaderSpace,
    RepeatPulse,  // 0: no repeat code
    RepeatSpace,
    BitPulse,  // pulse_distance: every bit's pulse, and its spaces
    Bit0Space,
    Bit1Space,
    BitSpace,  // pulse_length: every bit's space, and its pulses
    Bit0Pulse,
    Bit1Pulse,
    ZeroPulse,  // manchester: a 0 is a pulse then a space, a 1 a space then a pulse
    ZeroSpace,
    OnePulse,
    OneSpace,
    TrailerPulse,
    Bits,
    Reverse,         // not 0: the first bit sent is scancode bit 0, else its highest
    HeaderOptional,  // not 0: a frame may start with its first bit
    ToggleBit,       // manchester: the scancode bit that is the toggle; bits or more: none
    ScancodeMask,    // manchester: scancode bits the decoder clears
    RcProtocol,      // the protocol number the decoder reports
};
constexpr size_t kParamCount = static_cast<size_t>(Param::RcProtocol) + 1;

struct ParamInfo {
    Param param;
    const char* name;  // as a keymap writes it: "bit_1_space"
    int64_t byDefault;
};

// Whether protocol's decoder is one a keymap loads with parameters of its own.
bool takesParameters(Protocol protocol);
// The parameters protocol's decoder takes, with their defaults, in the order rc_keymap(5) lists
// them; empty for protocols that take none.
const std::vector<ParamInfo>& parametersOf(Protocol protocol);

// One decoder's parameters: the keymap's, and the decoder's defaults for the rest.
class DecoderParams {
  public:
    // The defaults of protocol's decoder (a protocol that takesParameters).
    explicit DecoderParams(Protocol protocol);

    Protocol protocol() const { return protocol_; }
    int64_t operator[](Param p) const { return values_[static_cast<size_t>(p)]; }
    bool given(Param p) const { return (given_ >> static_cast<unsigned>(p) & 1) != 0; }
    // By the keymap's name for it; false when the decoder takes no parameter of that name.
    bool set(std::string_view name, int64_t value);
    // Any parameter; one the decoder does not take has no effect on its frames.
    void set(Param p, int64_t value);

    // Why no frame can be sent and read back with these parameters ("bits 0: expected 1 to
    // 64"); "" when one can.
    std::string fault() const;
    // The bits a frame carries: `bits` (samsung36: its fixed 36).
    int64_t bits() const;
    // Whether the first bit sent is scancode bit 0 (`reverse`, for pulse_distance and
    // pulse_length); else it is the highest.
    bool reversed() const;
    // The scancode bits a frame carries: `bits` of them (samsung36: 36), less manchester's toggle
    // bit and scancode_mask, which its decoder clears.
    uint64_t scancodeMask() const;
    bool hasToggle() const;  // manchester with a toggle_bit below bits
    // "bits 32, margin 300": the parameters the keymap gave, in the decoder's order; "" for none.
    std::string givenText() const;

    bool operator==(const DecoderParams& other) const {
        return protocol_ == other.protocol_ && values_ == other.values_;
    }
    bool operator!=(const DecoderParams& other) const { return !(*this == other); }

  private:
    Protocol protocol_;
    std::array<int64_t, kParamCount> values_{};
    uint32_t given_ = 0;
};

// A key as rc-core keymaps write it.
struct Code {
    Protocol protocol;
    uint64_t scancode;
    // For a decoder a keymap loads: the keymap's parameters; nullptr: the decoder's defaults.
    std::shared_ptr<const DecoderParams> params = nullptr;
};

// A code's decoder parameters: its own, or its protocol's defaults (a protocol that
// takesParameters).
DecoderParams paramsOf(const Code& code);
// The scancode bits and the toggle of a code's protocol, with its parameters where it has them.
uint64_t scancodeMask(const Code& code);
bool hasToggle(const Code& code);
// Whether two codes' decoders have the same parameters (nullptr: the defaults).
bool sameParams(const std::shared_ptr<const DecoderParams>& a,
                const std::shared_ptr<const DecoderParams>& b);

// "PROTOCOL:SCANCODE": the scancode in hex with 0x or in decimal, blanks allowed around either
// part. Refuses an unknown protocol, a malformed number and bits outside the protocol's mask
// (rc6_mce also takes its toggle bit, 15).
Result<Code> parseCode(std::string_view text);

// "nec:0x0408": the scancode in hex, as many digits as the mask has.
std::string formatCode(Protocol protocol, uint64_t scancode);
// The same, the mask as the code's parameters give it ("pulse_distance:0xe0e040bf").
std::string formatCode(const Code& code);

}  // namespace zk::irproto
