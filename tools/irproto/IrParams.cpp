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

// The parameters of the decoders a keymap loads (IrProtocol.h): their names and defaults as
// rc_keymap(5) and ir-keytable's decoders have them, and which sets of them can carry a frame.

#include "Codings.h"
#include "IrProtocol.h"
#include "TextNumbers.h"

namespace zk::irproto {

namespace {

// The limit is inclusive: fault() accepts 1000000 and refuses 1000001. Setting a parameter does
// not check it.
constexpr int64_t kMaxTimingUs = 1000000;  // no remote has an element of a second
// Also the width of the uint64_t that holds a scancode, so scancodeMask() and hasToggle() use it
// to keep their shifts below 64.
constexpr int kMaxBits = 64;               // a scancode's

// The order of a list matters: fault() reports the first bad timing in it, and givenText() prints
// in it.
const std::vector<ParamInfo>& pulseDistanceParams() {
    static const std::vector<ParamInfo> list = {
            {Param::Margin, "margin", 200},
            {Param::HeaderPulse, "header_pulse", 2125},
            {Param::HeaderSpace, "header_space", 1875},
            {Param::RepeatPulse, "repeat_pulse", 0},
            {Param::RepeatSpace, "repeat_space", 0},
            {Param::BitPulse, "bit_pulse", 625},
            {Param::Bit0Space, "bit_0_space", 375},
            {Param::Bit1Space, "bit_1_space", 1625},
            {Param::TrailerPulse, "trailer_pulse", 625},
            {Param::Bits, "bits", 4},
            {Param::Reverse, "reverse", 0},
            {Param::HeaderOptional, "header_optional", 0},
            {Param::RcProtocol, "rc_protocol", 64},
    };
    return list;
}

// Unlike pulse_distance, trailer_pulse defaults to 0 here, and fault() lets it stay 0.
const std::vector<ParamInfo>& pulseLengthParams() {
    static const std::vector<ParamInfo> list = {
            {Param::Margin, "margin", 200},
            {Param::HeaderPulse, "header_pulse", 2125},
            {Param::HeaderSpace, "header_space", 1875},
            {Param::RepeatPulse, "repeat_pulse", 0},
            {Param::RepeatSpace, "repeat_space", 0},
            {Param::BitSpace, "bit_space", 625},
            {Param::Bit0Pulse, "bit_0_pulse", 375},
            {Param::Bit1Pulse, "bit_1_pulse", 1625},
            {Param::TrailerPulse, "trailer_pulse", 0},
            {Param::Bits, "bits", 4},
            {Param::Reverse, "reverse", 0},
            {Param::HeaderOptional, "header_optional", 0},
            {Param::RcProtocol, "rc_protocol", 67},
    };
    return list;
}

// toggle_bit 100 lies beyond the 14 default bits, which is how a keymap that names no toggle bit
// gets a decoder without a toggle.
const std::vector<ParamInfo>& manchesterParams() {
    static const std::vector<ParamInfo> list = {
            {Param::Margin, "margin", 200},          {Param::HeaderPulse, "header_pulse", 0},
            {Param::HeaderSpace, "header_space", 0}, {Param::ZeroPulse, "zero_pulse", 888},
            {Param::ZeroSpace, "zero_space", 888},   {Param::OnePulse, "one_pulse", 888},
            {Param::OneSpace, "one_space", 888},     {Param::Bits, "bits", 14},
            {Param::ToggleBit, "toggle_bit", 100},   {Param::ScancodeMask, "scancode_mask", 0},
            {Param::RcProtocol, "rc_protocol", 66},
    };
    return list;
}

// Its timings are fixed in the decoder.
const std::vector<ParamInfo>& samsung36Params() {
    // There is no bits entry, so bits() takes the frame's width from a constant for this protocol.
    static const std::vector<ParamInfo> list = {
            {Param::Margin, "margin", 300},
            {Param::RcProtocol, "rc_protocol", 69},
    };
    return list;
}

// Decides which values fault() holds to the time range. Margin counts as a time, and so does a new
// Param until it is listed among the cases here.
bool isTiming(Param p) {
    switch (p) {
        case Param::Bits:
        case Param::Reverse:
        case Param::HeaderOptional:
        case Param::ToggleBit:
        case Param::ScancodeMask:
        case Param::RcProtocol:
            return false;
        default:
            return true;
    }
}

const char* nameOf(Protocol protocol, Param p) {
    for (const ParamInfo& i : parametersOf(protocol)) {
        if (i.param == p) return i.name;
    }
    // Reached when the protocol's list has no such parameter.
    return "?";
}

std::string number(int64_t v) {
    return std::to_string(v);
}

}  // namespace

bool takesParameters(Protocol protocol) {
    return !parametersOf(protocol).empty();
}

// Function statics, so that parameters can be looked up while other files' statics are made.
const std::vector<ParamInfo>& parametersOf(Protocol protocol) {
    // One shared empty list, so that the reference returned for protocols without parameters stays
    // valid.
    static const std::vector<ParamInfo> none;
    switch (protocol) {
        case Protocol::PulseDistance:
            return pulseDistanceParams();
        case Protocol::PulseLength:
            return pulseLengthParams();
        case Protocol::Manchester:
            return manchesterParams();
        case Protocol::Samsung36:
            return samsung36Params();
        default:
            return none;
    }
}

// Fills in the defaults without marking them in given_, which only set() does.
DecoderParams::DecoderParams(Protocol protocol) : protocol_(protocol) {
    for (const ParamInfo& i : parametersOf(protocol))
        values_[static_cast<size_t>(i.param)] = i.byDefault;
}

// Matches the keymap's spelling exactly, case included. An unknown name returns false and changes
// nothing; a known one is stored whatever its value, so range errors show up only in fault().
bool DecoderParams::set(std::string_view name, int64_t value) {
    for (const ParamInfo& i : parametersOf(protocol_)) {
        if (name == i.name) {
            set(i.param, value);
            return true;
        }
    }
    return false;
}

void DecoderParams::set(Param p, int64_t value) {
    values_[static_cast<size_t>(p)] = value;
    // Marked even when the value equals the default. given_ is 32 bits wide, so a Param's number
    // has to stay below 32.
    given_ |= uint32_t{1} << static_cast<unsigned>(p);
}

// Returns the first reason these parameters cannot carry a frame, or an empty string. The order
// counts: times are checked first, so the later steps can assume none is negative or huge, and the
// tests of what a protocol needs come before those that compare one value with another.
std::string DecoderParams::fault() const {
    const auto name = [this](Param p) { return std::string(nameOf(protocol_, p)); };
    const auto is = [this, &name](Param p) { return name(p) + " " + number((*this)[p]); };
    for (const ParamInfo& i : parametersOf(protocol_)) {
        const int64_t v = (*this)[i.param];
        if (isTiming(i.param) && (v < 0 || v > kMaxTimingUs)) {
            return is(i.param) + ": expected a time in us from 0 to " + number(kMaxTimingUs);
        }
    }
    // Each row has four entries because one loop reads them all. pulse_length needs only three, so
    // its row names BitSpace twice rather than demand a trailer pulse.
    const Param mustHave[][4] = {
            {Param::BitPulse, Param::Bit0Space, Param::Bit1Space, Param::TrailerPulse},
            {Param::BitSpace, Param::Bit0Pulse, Param::Bit1Pulse, Param::BitSpace},
            {Param::ZeroPulse, Param::ZeroSpace, Param::OnePulse, Param::OneSpace},
    };
    const Param* sent = nullptr;
    const char* what = "";
    switch (protocol_) {
        case Protocol::PulseDistance:
            sent = mustHave[0];
            what = "a pulse_distance frame";
            break;
        case Protocol::PulseLength:
            sent = mustHave[1];
            what = "a pulse_length frame";
            break;
        case Protocol::Manchester:
            sent = mustHave[2];
            what = "a manchester frame";
            break;
        default:
            break;
    }
    if ((*this)[Param::Margin] < 1 && protocol_ != Protocol::Samsung36) {
        return is(Param::Margin) + ": expected at least 1";
    }
    // Has to return before the loop over sent, which is still null for this protocol.
    if (protocol_ == Protocol::Samsung36) {
        // Its "0" space, 500, must stay out of the "1" space's window, 1600 +/- margin.
        if ((*this)[Param::Margin] < 1 || (*this)[Param::Margin] > 1100) {
            return is(Param::Margin) + ": expected 1 to 1100 (a wider one reads a 0 as a 1)";
        }
        return {};
    }
    // A test for 0 is enough, as negative times were refused above.
    for (int k = 0; k < 4; ++k) {
        if ((*this)[sent[k]] == 0)
            return is(sent[k]) + ": " + what + " has none, so it is never read";
    }
    const int64_t bits = (*this)[Param::Bits];
    if (bits < 1 || bits > kMaxBits) return is(Param::Bits) + ": expected 1 to 64";
    // Manchester leaves here because its bits differ in the order of pulse and space, not in
    // length, so the distance test at the end does not apply. A toggle_bit past the last bit is
    // accepted and means no toggle.
    if (protocol_ == Protocol::Manchester) {
        if ((*this)[Param::ToggleBit] < 0) return is(Param::ToggleBit) + ": expected 0 or more";
        if ((*this)[Param::HeaderSpace] != 0 && (*this)[Param::HeaderPulse] == 0) {
            return is(Param::HeaderSpace) + " without a header_pulse: a frame starts with a pulse";
        }
        return {};
    }
    const bool optional = (*this)[Param::HeaderOptional] != 0;
    if ((*this)[Param::HeaderPulse] == 0 && !optional) {
        return is(Param::HeaderPulse) + ": " + what +
               " starts with its header, unless header_optional is set";
    }
    // Applies with header_optional too: that flag allows a header_pulse of 0, not a header with
    // half of it missing.
    if ((*this)[Param::HeaderPulse] != 0 && (*this)[Param::HeaderSpace] == 0) {
        return is(Param::HeaderSpace) + ": a header is a pulse and a space";
    }
    // The decoder tries a 1 first: a 0 within margin of it reads as a 1.
    const Param one = protocol_ == Protocol::PulseDistance ? Param::Bit1Space : Param::Bit1Pulse;
    const Param zero = protocol_ == Protocol::PulseDistance ? Param::Bit0Space : Param::Bit0Pulse;
    const int64_t apart = (*this)[one] - (*this)[zero];
    // Tests both signs, since either bit may be the longer one. With the pulse_distance defaults,
    // 1625 - 375 = 1250 is well over the margin of 200. A bit_0_space of 1450 is only 175 away and
    // is refused; 1425 is exactly 200 away and passes.
    if (apart < (*this)[Param::Margin] && -apart < (*this)[Param::Margin]) {
        return is(zero) + " is within " + is(Param::Margin) + " of " + is(one) +
               ": the decoder reads every 0 as a 1";
    }
    return {};
}

int64_t DecoderParams::bits() const {
    return protocol_ == Protocol::Samsung36 ? coding::kSamsung36Bits : (*this)[Param::Bits];
}

// Any value but 0 reverses, and only for the two protocols that list the parameter.
bool DecoderParams::reversed() const {
    return (*this)[Param::Reverse] != 0 &&
           (protocol_ == Protocol::PulseDistance || protocol_ == Protocol::PulseLength);
}

// The scancode bits a code may use. The width is clamped to 1..64 first, so the result is defined
// even for parameters fault() would refuse: bits 0 gives 0x1, bits 4 gives 0xF.
uint64_t DecoderParams::scancodeMask() const {
    int64_t count = bits();
    if (count < 1) count = 1;
    if (count > kMaxBits) count = kMaxBits;
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its own case.
    uint64_t mask = count == kMaxBits ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    if (protocol_ == Protocol::Manchester) {
        // scancode_mask names the bits to drop, not those to keep. With 14 bits the mask starts as
        // 0x3FFF; a scancode_mask of 0x2000 leaves 0x1FFF, and a toggle_bit of 11 then leaves
        // 0x17FF.
        mask &= ~static_cast<uint64_t>((*this)[Param::ScancodeMask]);
        if (hasToggle()) mask &= ~(uint64_t{1} << (*this)[Param::ToggleBit]);
    }
    return mask;
}

// The toggle has to lie inside the frame. The test against kMaxBits matters when bits itself is
// over 64, as scancodeMask() shifts by toggle_bit once this returns true.
bool DecoderParams::hasToggle() const {
    return protocol_ == Protocol::Manchester && (*this)[Param::ToggleBit] >= 0 &&
           (*this)[Param::ToggleBit] < (*this)[Param::Bits] && (*this)[Param::ToggleBit] < kMaxBits;
}

// Lists the parameters that were set, in table order, such as "margin 100, bits 12"; empty when
// none was. scancode_mask is written in hex because it is a set of bits.
std::string DecoderParams::givenText() const {
    std::string text;
    for (const ParamInfo& i : parametersOf(protocol_)) {
        if (!given(i.param)) continue;
        text += (text.empty() ? "" : ", ") + std::string(i.name) + " ";
        if (i.param == Param::ScancodeMask) {
            text += text::hex(static_cast<uint64_t>((*this)[i.param]));
        } else {
            text += number((*this)[i.param]);
        }
    }
    return text;
}

// Returns a copy, so changing it leaves the code's own parameters alone. A code without any gets
// its protocol's defaults.
DecoderParams paramsOf(const Code& code) {
    return code.params ? *code.params : DecoderParams(code.protocol);
}

// The code's own parameters come first, then the defaults of a protocol that takes some, and the
// protocol table only for the rest.
uint64_t scancodeMask(const Code& code) {
    if (code.params) return code.params->scancodeMask();
    if (takesParameters(code.protocol)) return DecoderParams(code.protocol).scancodeMask();
    return info(code.protocol).scancodeMask;
}

bool hasToggle(const Code& code) {
    if (code.params) return code.params->hasToggle();
    // Also reached by a manchester code without parameters: its table row has no toggle, which
    // agrees with the default toggle_bit of 100.
    return info(code.protocol).hasToggle;
}

// A null pointer stands for the protocol's defaults, so null equals a set that compares equal to a
// freshly built one.
bool sameParams(const std::shared_ptr<const DecoderParams>& a,
                const std::shared_ptr<const DecoderParams>& b) {
    if (a == b) return true;
    if (a && b) return *a == *b;
    // Exactly one pointer is set here: two nulls were equal in the first test, and two sets were
    // compared in the second.
    const DecoderParams& given = a ? *a : *b;
    return given == DecoderParams(given.protocol());
}

}  // namespace zk::irproto
