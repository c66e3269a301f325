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

#include "IrEncode.h"

#include <algorithm>
#include <cstdint>

#include "Codings.h"
#include "TextNumbers.h"

namespace zk::irproto {

using text::hex;

namespace {

// Durations mark first; equal neighbours (two marks, two spaces) merge into one.
class Pattern {
  public:
    void mark(double us) { add(true, us); }
    void space(double us) {
        if (!d_.empty()) add(false, us);
    }
    double total() const {
        double t = 0;
        for (double v : d_) t += v;
        return t;
    }
    void append(const Pattern& other) {
        for (size_t i = 0; i < other.d_.size(); ++i) add(i % 2 == 0, other.d_[i]);
    }
    const std::vector<double>& durations() const { return d_; }

  private:
    void add(bool lit, double us) {
        const bool lastLit = d_.size() % 2 == 1;
        if (!d_.empty() && lastLit == lit) {
            d_.back() += us;
        } else {
            d_.push_back(us);
        }
    }
    std::vector<double> d_;
};

// One frame and the dark it needs after it: at least minEnd before another frame, lastEnd when
// it ends the transmission.
struct Frame {
    Pattern pattern;
    double minEnd = 0;
    double lastEnd = 0;
};

void manchesterBit(Pattern* p, bool pulseFirst, const Window& half) {
    if (pulseFirst) {
        p->mark(half.nominal);
        p->space(half.nominal);
    } else {
        p->space(half.nominal);
        p->mark(half.nominal);
    }
}

// XMP: a pulse, then a nibble's space, for each nibble; a pulse closes each half, the half-frame
// gap between them.
void xmpFrame(Pattern* out, const Timing& t, uint64_t payload) {
    for (int k = 0; k < coding::kXmpNibbles; ++k) {
        if (k == coding::kXmpHalfNibbles) {
            out->mark(t.pulse.nominal);
            out->space(t.halfGap.nominal);
        }
        out->mark(t.pulse.nominal);
        out->space(t.symbolSpaces[coding::xmpNibble(payload, k)].nominal);
    }
    out->mark(t.pulse.nominal);
}

// iMON: a lit header unit, then per bit (30 first) its check unit and its value unit (lit for 0).
// The frame ends after its last unit, lit or dark.
void imonFrame(Pattern* out, const Timing& t, uint64_t payload) {
    const double unit = t.half.nominal;
    out->mark(unit);
    unsigned before = 0;  // the bit sent before this one; 0 before bit 30
    for (int b = coding::kImonBits - 1; b >= 0; --b) {
        const unsigned bit = payload >> b & 1;
        const bool checked = (coding::kImonCheckedBits >> b & 1) != 0;
        if (checked && bit == 0 && before == 0) {
            out->mark(unit);
        } else {
            out->space(unit);
        }
        if (bit == 0) {
            out->mark(unit);
        } else {
            out->space(unit);
        }
        before = bit;
    }
}

Frame pulseDistanceFrame(const ProtocolInfo& p, uint64_t payload, bool withLeader) {
    const Timing& t = *p.timing;
    Frame f;
    if (withLeader) {
        f.pattern.mark(t.leaderPulse.nominal);
        f.pattern.space(t.leaderSpace.nominal);
    }
    for (int i = 0; i < p.bits; ++i) {
        f.pattern.mark(t.pulse.nominal);
        f.pattern.space((payload >> i & 1) ? t.oneSpace.nominal : t.zeroSpace.nominal);
    }
    f.pattern.mark(t.pulse.nominal);
    return f;
}

Frame frame(const ProtocolInfo& p, uint64_t payload) {
    const Timing& t = *p.timing;
    Frame f;
    switch (t.coding) {
        case Coding::PulseDistance:
            f = pulseDistanceFrame(p, payload, true);
            break;
        case Coding::Rc5:
            for (int i = p.bits - 1; i >= 0; --i) {
                const bool one = payload >> i & 1;
                if (i == p.bits - 1) {
                    f.pattern.mark(t.half.nominal);  // S1 without its leading space half
                } else {
                    manchesterBit(&f.pattern, !one, t.half);
                }
                if (p.gapAfterBits > 0 && p.bits - i == p.gapAfterBits) {
                    f.pattern.space(t.gap.nominal);
                }
            }
            break;
        case Coding::Rc6:
            f.pattern.mark(t.leaderPulse.nominal);
            f.pattern.space(t.leaderSpace.nominal);
            for (int i = p.bits - 1; i >= 0; --i) {
                const bool trailerBit = p.bits - 1 - i == coding::kRc6TrailerBit;
                manchesterBit(&f.pattern, payload >> i & 1, trailerBit ? t.longHalf : t.half);
            }
            break;
        case Coding::Sony:
            f.pattern.mark(t.leaderPulse.nominal);
            for (int i = 0; i < p.bits; ++i) {
                f.pattern.space(t.zeroSpace.nominal);
                f.pattern.mark((payload >> i & 1) ? t.onePulse.nominal : t.pulse.nominal);
            }
            break;
        case Coding::Xmp:
            xmpFrame(&f.pattern, t, payload);
            break;
        case Coding::RcMm:
            f.pattern.mark(t.leaderPulse.nominal);
            f.pattern.space(t.leaderSpace.nominal);
            for (int i = p.bits - coding::kRcMmSymbolBits; i >= 0; i -= coding::kRcMmSymbolBits) {
                f.pattern.mark(t.pulse.nominal);
                f.pattern.space(t.symbolSpaces[payload >> i & 3].nominal);
            }
            f.pattern.mark(t.pulse.nominal);
            break;
        case Coding::Imon:
            imonFrame(&f.pattern, t, payload);
            break;
        case Coding::Mcir2:
            f.pattern.mark(t.leaderPulse.nominal);
            for (int i = p.bits - 1; i >= 0; --i)
                manchesterBit(&f.pattern, payload >> i & 1, t.half);
            break;
        case Coding::Sharp: {
            const uint64_t halves[] = {payload, payload ^ coding::kSharpSecondHalfFlip};
            for (uint64_t half : halves) {
                if (half != payload) f.pattern.space(t.halfGap.nominal);
                for (int i = 0; i < coding::kSharpHalfBits; ++i) {
                    const double period =
                            (half >> i & 1) ? t.onePeriod.nominal : t.zeroPeriod.nominal;
                    f.pattern.mark(t.pulse.nominal);
                    f.pattern.space(period - t.pulse.nominal);
                }
                f.pattern.mark(t.pulse.nominal);
            }
            break;
        }
        case Coding::KeymapPulseDistance:
        case Coding::KeymapPulseLength:
        case Coding::KeymapManchester:
        case Coding::KeymapSamsung36:
            break;  // made from a keymap's parameters (keymapFrame)
    }
    f.minEnd = t.trailer.nominal;
    f.lastEnd = t.trailingSpace;
    return f;
}

// A held key: `first`, then `again` `repeats` times. Each frame starts `period` after the one
// before it (from the second on, `repeatPeriod`), with at least its minEnd dark between; lastEnd
// dark after the last.
Pattern held(const Frame& first, const Frame& again, unsigned repeats, double period,
             double repeatPeriod) {
    Pattern out;
    const Frame* current = &first;
    for (unsigned i = 0;; ++i) {
        const double length = current->pattern.total();
        out.append(current->pattern);
        if (i == repeats) {
            out.space(current->lastEnd);
            break;
        }
        out.space(std::max((i == 0 ? period : repeatPeriod) - length, current->minEnd));
        current = &again;
    }
    return out;
}

// What follows the first frame while the key is held.
Frame repeatFrame(const ProtocolInfo& p, uint64_t payload) {
    const Timing& t = *p.timing;
    if (t.coding == Coding::PulseDistance) {
        Frame f;
        f.minEnd = t.trailer.nominal;
        f.lastEnd = t.trailingSpace;
        if (t.repeatSpace.present()) {
            f.pattern.mark(t.leaderPulse.nominal);
            f.pattern.space(t.repeatSpace.nominal);
            f.pattern.mark(t.pulse.nominal);
            return f;
        }
        if (t.headerlessRepeats) {
            Frame h = pulseDistanceFrame(p, payload, false);
            h.minEnd = f.minEnd;
            h.lastEnd = f.lastEnd;
            return h;
        }
        if (t.longFirstSpace.present()) {
            f.pattern.mark(t.leaderPulse.nominal);
            f.pattern.space(t.leaderSpace.nominal);
            f.pattern.mark(t.pulse.nominal);
            f.minEnd = f.lastEnd = t.longFirstSpace.nominal;
            return f;
        }
    }
    if (t.coding == Coding::Xmp) {
        // The frame again, its repeat nibble set (and its half's check nibble with it).
        return frame(p, coding::xmpWithChecks(coding::xmpWithNibble(
                                payload, coding::kXmpRepeatNibble, coding::kXmpRepeatValue)));
    }
    return frame(p, payload);
}

// The protocol rc-core reads from this protocol's frame with this payload.
const ProtocolInfo* readBack(const ProtocolInfo& p, uint64_t payload, uint64_t* scancode,
                             unsigned* toggle) {
    for (const ProtocolInfo* q = protocolsBegin(); q != protocolsEnd(); ++q) {
        *toggle = 0;
        if (q->timing == p.timing && q->bits == p.bits && q->gapAfterBits == p.gapAfterBits &&
            q->unpack(payload, scancode, toggle)) {
            return q;
        }
    }
    return nullptr;
}

// Whole microseconds well below 2^31 (the longest element is a gap of a few hundred ms).
std::vector<int32_t> toInt32(const Pattern& p) {
    std::vector<int32_t> durations;
    for (double d : p.durations()) {
        durations.push_back(d < 2147483647.0 ? static_cast<int32_t>(d) : INT32_MAX);
    }
    return durations;
}

// Why a key cannot be held for this many repeats; "" when it can.
std::string repeatsFault(unsigned repeats) {
    if (repeats > kMaxRepeats) {
        return std::to_string(repeats) + " repeats: at most " + std::to_string(kMaxRepeats);
    }
    return {};
}

// ---- The decoders a keymap loads ---------------------------------------------------------------

constexpr double kKeymapPeriodUs = 108000;  // frame start to frame start
constexpr double kKeymapMinDarkUs = 10000;  // between frames, and after the last

// A keymap decoder's frame: the bits as its parameters lay them out (the first sent is `bits -
// 1 - i` or, reversed, bit i).
Pattern keymapFrame(const DecoderParams& k, uint64_t payload) {
    Pattern f;
    const int bits = static_cast<int>(k.bits());
    const bool reverse = k.reversed();
    const auto bitSent = [&](int i) { return (payload >> (reverse ? i : bits - 1 - i) & 1) != 0; };
    const auto header = [&] {
        if (k[Param::HeaderPulse] > 0) f.mark(k[Param::HeaderPulse]);
        if (k[Param::HeaderSpace] > 0) f.space(k[Param::HeaderSpace]);
    };
    switch (k.protocol()) {
        case Protocol::PulseDistance:
            header();
            for (int i = 0; i < bits; ++i) {
                f.mark(k[Param::BitPulse]);
                f.space(bitSent(i) ? k[Param::Bit1Space] : k[Param::Bit0Space]);
            }
            f.mark(k[Param::TrailerPulse]);
            break;
        case Protocol::PulseLength:
            header();
            for (int i = 0; i < bits; ++i) {
                if (i > 0) f.space(k[Param::BitSpace]);
                f.mark(bitSent(i) ? k[Param::Bit1Pulse] : k[Param::Bit0Pulse]);
            }
            break;
        case Protocol::Manchester: {
            header();
            // The first bit's space is not sent where nothing or the header's space comes before.
            const bool firstSpaceSeen = k[Param::HeaderPulse] > 0 && k[Param::HeaderSpace] == 0;
            for (int i = 0; i < bits; ++i) {
                if (bitSent(i)) {
                    if (i > 0 || firstSpaceSeen) f.space(k[Param::OneSpace]);
                    f.mark(k[Param::OnePulse]);
                } else {
                    f.mark(k[Param::ZeroPulse]);
                    f.space(k[Param::ZeroSpace]);
                }
            }
            break;
        }
        case Protocol::Samsung36:
            f.mark(coding::kSamsung36Leader);
            f.space(coding::kSamsung36Leader);
            for (int i = 0; i < bits; ++i) {
                if (i == coding::kSamsung36FirstBits) {
                    f.mark(coding::kSamsung36Pulse);
                    f.space(coding::kSamsung36Separator);
                }
                f.mark(coding::kSamsung36Pulse);
                f.space(bitSent(i) ? coding::kSamsung36OneSpace : coding::kSamsung36ZeroSpace);
            }
            f.mark(coding::kSamsung36Pulse);
            break;
        default:
            break;
    }
    return f;
}

// What follows the first frame while the key is held: the keymap's repeat code, where it has a
// whole one, or the frame again.
Pattern keymapRepeat(const DecoderParams& k, const Pattern& frame) {
    const bool repeatCode =
            (k.protocol() == Protocol::PulseDistance || k.protocol() == Protocol::PulseLength) &&
            k[Param::RepeatPulse] > 0 && k[Param::RepeatSpace] > 0 && k[Param::TrailerPulse] > 0;
    if (!repeatCode) return frame;
    Pattern r;
    r.mark(k[Param::RepeatPulse]);
    r.space(k[Param::RepeatSpace]);
    r.mark(k[Param::TrailerPulse]);
    return r;
}

// The payload a keymap decoder's frame carries for this scancode and toggle, or why none does.
Result<uint64_t> keymapPayload(const DecoderParams& k, const Code& code,
                               std::optional<unsigned> toggle) {
    using R = Result<uint64_t>;
    const std::string name = info(k.protocol()).name;
    const uint64_t mask = k.scancodeMask();
    if ((code.scancode & ~mask) != 0) {
        const std::string given = k.givenText();
        return R::fail(formatCode(code) + ": bits outside the " + name + " decoder's mask " +
                       hex(mask) + (given.empty() ? " (its defaults)" : " (" + given + ")") + ": " +
                       hex(code.scancode & ~mask));
    }
    if (toggle && !k.hasToggle()) {
        return R::fail(name + " has no toggle" +
                       (k.protocol() == Protocol::Manchester
                                ? " (toggle_bit " + std::to_string(k[Param::ToggleBit]) +
                                          " is not below bits " + std::to_string(k[Param::Bits]) + ")"
                                : std::string()));
    }
    if (toggle && *toggle > 1) {
        return R::fail("toggle " + std::to_string(*toggle) + ": expected 0 or 1");
    }
    uint64_t payload = code.scancode;
    if (k.hasToggle() && toggle.value_or(0) == 1) payload |= uint64_t{1} << k[Param::ToggleBit];
    if (k.protocol() == Protocol::Manchester) {
        const int first = static_cast<int>(k[Param::Bits]) - 1;
        const uint64_t top = uint64_t{1} << first;
        const bool cleared = (static_cast<uint64_t>(k[Param::ScancodeMask]) & top) != 0;
        if ((payload & top) == 0) {
            if (!cleared) {
                return R::fail(formatCode(code) + ": the manchester decoder reads a frame only " +
                               "from a first bit of 1, and scancode bit " + std::to_string(first) +
                               " is 0 (nor does scancode_mask clear it)");
            }
            payload |= top;  // the decoder clears it again
        }
    }
    return R::ok(payload);
}

Result<std::vector<int32_t>> encodeKeymap(const Code& code, std::optional<unsigned> toggle,
                                          unsigned repeats) {
    using R = Result<std::vector<int32_t>>;
    const DecoderParams k = paramsOf(code);
    if (const std::string fault = k.fault(); !fault.empty()) {
        return R::fail(std::string(info(code.protocol).name) + " cannot send with " + fault);
    }
    const Result<uint64_t> payload = keymapPayload(k, code, toggle);
    if (!payload) return R::fail(payload.error);
    if (const std::string fault = repeatsFault(repeats); !fault.empty()) return R::fail(fault);
    const Frame first{keymapFrame(k, *payload), kKeymapMinDarkUs, kKeymapMinDarkUs};
    const Frame again{keymapRepeat(k, first.pattern), kKeymapMinDarkUs, kKeymapMinDarkUs};
    return R::ok(toInt32(held(first, again, repeats, kKeymapPeriodUs, kKeymapPeriodUs)));
}

}  // namespace

Result<std::vector<int32_t>> encode(Protocol protocol, uint64_t scancode,
                                    std::optional<unsigned> toggle, unsigned repeats) {
    return encode(Code{protocol, scancode}, toggle, repeats);
}

Result<std::vector<int32_t>> encode(const Code& keyCode, std::optional<unsigned> toggle,
                                    unsigned repeats) {
    using R = Result<std::vector<int32_t>>;
    if (takesParameters(keyCode.protocol)) return encodeKeymap(keyCode, toggle, repeats);
    const Protocol protocol = keyCode.protocol;
    const uint64_t scancode = keyCode.scancode;
    const ProtocolInfo& p = info(protocol);
    const std::string code = formatCode(protocol, scancode);
    const uint64_t allowed = p.allowedBits();
    if ((scancode & ~allowed) != 0) {
        return R::fail(code + ": bits outside " + p.name + "'s mask " + hex(allowed) + ": " +
                       hex(scancode & ~allowed));
    }
    if (toggle && !p.hasToggle) return R::fail(std::string(p.name) + " has no toggle");
    if (toggle && *toggle > 1) {
        return R::fail("toggle " + std::to_string(*toggle) + ": expected 0 or 1");
    }
    const uint64_t toggleBit = toggleBitOf(protocol, scancode);
    if (toggle && (scancode & toggleBit) != 0) {
        return R::fail(code + " sets the toggle bit " + hex(toggleBit) +
                       " itself: give the toggle once");
    }
    if (const std::string fault = repeatsFault(repeats); !fault.empty()) return R::fail(fault);

    const uint64_t payload = p.pack(scancode, toggle.value_or(0));
    uint64_t readScancode = 0;
    unsigned readToggle = 0;
    const ProtocolInfo* read = readBack(p, payload, &readScancode, &readToggle);
    if (read != &p) {
        return R::fail(code + " is not a " + p.name + " frame: rc-core reads it as " +
                       (read ? formatCode(read->protocol, readScancode) : "nothing"));
    }
    if (toggle && readToggle != *toggle) {
        // rc-mm-32 with scancode bits 19-18 both set: bit 15 is the scancode's, not a toggle.
        return R::fail(code + " has no toggle: rc-core reads bit 15 of a " + p.name +
                       " scancode whose bits 19-18 are both set as part of the scancode");
    }

    const Frame first = frame(p, payload);
    const Frame again = repeats > 0 ? repeatFrame(p, payload) : Frame{};
    return R::ok(toInt32(held(first, again, repeats, p.periodUs, p.repeatPeriodUs)));
}

std::optional<Code> readBack(Code code) {
    if (takesParameters(code.protocol)) {
        const DecoderParams k = paramsOf(code);
        if (!k.fault().empty() || !keymapPayload(k, code, std::nullopt)) return std::nullopt;
        return code;
    }
    const ProtocolInfo& p = info(code.protocol);
    if ((code.scancode & ~p.allowedBits()) != 0) return std::nullopt;
    uint64_t scancode = 0;
    unsigned toggle = 0;
    const ProtocolInfo* read = readBack(p, p.pack(code.scancode, 0), &scancode, &toggle);
    if (read == nullptr) return std::nullopt;
    return Code{read->protocol, toggle != 0 ? scancode | read->toggleBit : scancode};
}

}  // namespace zk::irproto
