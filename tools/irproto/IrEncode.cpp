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
#include <cstdio>

#include "Codings.h"

namespace zk::irproto {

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
    }
    f.minEnd = t.trailer.nominal;
    f.lastEnd = t.trailingSpace;
    return f;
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

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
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

}  // namespace

Result<std::vector<int32_t>> encode(Protocol protocol, uint64_t scancode,
                                    std::optional<unsigned> toggle, unsigned repeats) {
    using R = Result<std::vector<int32_t>>;
    const ProtocolInfo& p = info(protocol);
    const std::string code = formatCode(protocol, scancode);
    const uint64_t allowed = p.scancodeMask | p.toggleBit;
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
    if (repeats > kMaxRepeats) {
        return R::fail(std::to_string(repeats) + " repeats: at most " + std::to_string(kMaxRepeats));
    }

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

    Pattern out;
    Frame current = frame(p, payload);
    for (unsigned i = 0;; ++i) {
        const double length = current.pattern.total();
        out.append(current.pattern);
        if (i == repeats) {
            out.space(current.lastEnd);
            break;
        }
        const double period = i == 0 ? p.periodUs : p.repeatPeriodUs;
        out.space(std::max(period - length, current.minEnd));
        current = repeatFrame(p, payload);
    }

    // Whole microseconds well below 2^31 (the longest element is a gap of a few hundred ms).
    std::vector<int32_t> durations;
    for (double d : out.durations()) {
        durations.push_back(d < 2147483647.0 ? static_cast<int32_t>(d) : INT32_MAX);
    }
    return R::ok(std::move(durations));
}

std::optional<Code> readBack(Code code) {
    const ProtocolInfo& p = info(code.protocol);
    if ((code.scancode & ~(p.scancodeMask | p.toggleBit)) != 0) return std::nullopt;
    uint64_t scancode = 0;
    unsigned toggle = 0;
    const ProtocolInfo* read = readBack(p, p.pack(code.scancode, 0), &scancode, &toggle);
    if (read == nullptr) return std::nullopt;
    return Code{read->protocol, toggle != 0 ? scancode | read->toggleBit : scancode};
}

}  // namespace zk::irproto
