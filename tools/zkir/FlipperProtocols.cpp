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

#include "FlipperProtocols.h"

#include <algorithm>
#include <cstdio>

namespace zk::zkir::flipper {

namespace {

constexpr ProtocolInfo kProtocols[] = {
        {Protocol::Nec, "NEC", 38000, 8, 8, 1},
        {Protocol::NecExt, "NECext", 38000, 16, 16, 1},
        {Protocol::Nec42, "NEC42", 38000, 13, 8, 1},
        {Protocol::Nec42Ext, "NEC42ext", 38000, 26, 16, 1},
        {Protocol::Samsung32, "Samsung32", 38000, 8, 8, 1},
        {Protocol::Rc5, "RC5", 36000, 5, 6, 1},
        {Protocol::Rc5x, "RC5X", 36000, 5, 7, 1},
        {Protocol::Rc6, "RC6", 36000, 8, 8, 1},
        {Protocol::Sirc, "SIRC", 40000, 5, 7, 3},
        {Protocol::Sirc15, "SIRC15", 40000, 8, 7, 3},
        {Protocol::Sirc20, "SIRC20", 40000, 13, 7, 3},
        {Protocol::Kaseikyo, "Kaseikyo", 38000, 26, 10, 1},
        {Protocol::Rca, "RCA", 38000, 4, 8, 1},
        {Protocol::Pioneer, "Pioneer", 40000, 8, 8, 2},
};
constexpr size_t kProtocolCount = sizeof kProtocols / sizeof kProtocols[0];

constexpr bool inEnumOrder() {
    for (size_t i = 0; i < kProtocolCount; ++i) {
        if (static_cast<size_t>(kProtocols[i].protocol) != i) return false;
    }
    return true;
}

// How a frame's bits become marks and spaces.
enum class Coding : uint8_t {
    PulseDistance,  // leader, then a mark and a short (0) or long (1) space per bit, stop mark
    Rc5,            // Manchester, 1 = space then mark, no leader
    Rc6,            // leader, Manchester, 1 = mark then space, the T bit twice as long
    Sirc,           // leader, then a space and a short (0) or long (1) mark per bit
};

// What follows a frame while the send goes on: a repeat code of its own (NEC, Samsung32) or the
// frame again, either on a grid (start to start) or after a fixed dark time, the first one and
// the later ones apart.
struct Repeat {
    std::vector<int32_t> code;  // mark first, ending with a mark; empty: the frame again
    int32_t periodUs = 0;       // 0: no grid
    int32_t firstDarkUs = 0;
    int32_t laterDarkUs = 0;
};

Repeat onGrid(int32_t periodUs, std::vector<int32_t> code = {}) {
    return Repeat{std::move(code), periodUs, 0, 0};
}

Repeat afterDark(int32_t firstUs, int32_t laterUs, std::vector<int32_t> code = {}) {
    return Repeat{std::move(code), 0, firstUs, laterUs};
}

// A Flipper's timings for one protocol, in us.
struct Air {
    Coding coding;
    int32_t leaderMark;
    int32_t leaderSpace;  // pulse distance, RC6
    int32_t mark;         // pulse distance: every bit's mark; SIRC: the 0 mark; Manchester: half
    int32_t zero;         // pulse distance: the 0 space; SIRC: the space before every bit
    int32_t one;          // pulse distance: the 1 space; SIRC: the 1 mark; RC6: the T bit's half
    int32_t stopMark;     // 0: none
    Repeat repeat;
};

const Air& air(Protocol protocol) {
    using C = Coding;
    constexpr Coding pd = Coding::PulseDistance;
    // NEC: a repeat code every 110 ms, the first 110 ms after the frame began. Samsung32: its
    // short repeat (one 1 bit) 46 ms after the frame, the later ones 97 ms after each other.
    static const Repeat necRepeat = onGrid(110000, {9000, 2250, 560});
    static const Repeat samsungRepeat = afterDark(46000, 97000, {4500, 4500, 550, 1650, 550});
    static const Air nec{pd, 9000, 4500, 560, 560, 1690, 560, necRepeat};
    static const Air samsung{pd, 4500, 4500, 550, 550, 1650, 550, samsungRepeat};
    static const Air rc5{C::Rc5, 0, 0, 888, 0, 0, 0, afterDark(27000, 27000)};
    static const Air rc6{C::Rc6, 2666, 889, 444, 0, 888, 0, afterDark(27000, 27000)};
    static const Air sirc{C::Sirc, 2400, 0, 600, 600, 1200, 0, onGrid(45000)};
    static const Air kaseikyo{pd, 3456, 1728, 432, 432, 1296, 432, afterDark(130000, 130000)};
    static const Air rca{pd, 4000, 4000, 500, 1000, 2000, 500, afterDark(8000, 8000)};
    // The 33rd bit (always 0) ends the frame: its mark is the stop mark, its space runs into the
    // dark before the next frame.
    static const Air pioneer{pd, 8500, 4225, 500, 500, 1500, 0, afterDark(26000, 26000)};
    switch (protocol) {
        case Protocol::Nec:
        case Protocol::NecExt:
        case Protocol::Nec42:
        case Protocol::Nec42Ext:
            break;
        case Protocol::Samsung32:
            return samsung;
        case Protocol::Rc5:
        case Protocol::Rc5x:
            return rc5;
        case Protocol::Rc6:
            return rc6;
        case Protocol::Sirc:
        case Protocol::Sirc15:
        case Protocol::Sirc20:
            return sirc;
        case Protocol::Kaseikyo:
            return kaseikyo;
        case Protocol::Rca:
            return rca;
        case Protocol::Pioneer:
            return pioneer;
    }
    return nec;
}

// A frame's bits in the order they are sent.
class Bits {
  public:
    // The low n bits of v, least significant first.
    void lsbFirst(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bits_.push_back(v >> i & 1);
    }
    // The low n bits of v, most significant first.
    void msbFirst(uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) bits_.push_back(v >> i & 1);
    }
    const std::vector<bool>& bits() const { return bits_; }

  private:
    std::vector<bool> bits_;
};

// RC6: start bit and three mode bits before the T bit.
constexpr size_t kRc6ToggleBit = 4;

// Kaseikyo: the address holds id (2 bits), vendor (16), genre1 and genre2 (4 each), from the top;
// the command's low nibble travels in byte 3, the rest in byte 4 under the id.
void kaseikyoBits(uint32_t a, uint32_t c, Bits* bits) {
    const uint32_t id = a >> 24 & 0x3;
    const uint32_t vendor = a >> 8 & 0xFFFF;
    const uint32_t genre1 = a >> 4 & 0xF;
    const uint32_t genre2 = a & 0xF;
    const uint32_t parity = (vendor ^ vendor >> 4 ^ vendor >> 8 ^ vendor >> 12) & 0xF;
    const uint32_t b2 = genre1 << 4 | parity;
    const uint32_t b3 = (c & 0xF) << 4 | genre2;
    const uint32_t b4 = id << 6 | (c >> 4 & 0x3F);
    const uint32_t bytes[] = {vendor & 0xFF, vendor >> 8, b2, b3, b4, b2 ^ b3 ^ b4};
    for (uint32_t b : bytes) bits->lsbFirst(b, 8);
}

Bits frameBits(const ParsedCode& code, unsigned toggle) {
    const uint32_t a = code.address;
    const uint32_t c = code.command;
    Bits bits;
    switch (code.protocol) {
        case Protocol::Nec:
        case Protocol::Pioneer:
            bits.lsbFirst(a, 8);
            bits.lsbFirst(~a, 8);
            bits.lsbFirst(c, 8);
            bits.lsbFirst(~c, 8);
            if (code.protocol == Protocol::Pioneer) bits.lsbFirst(0, 1);
            break;
        case Protocol::NecExt:
            bits.lsbFirst(a, 16);
            bits.lsbFirst(c, 16);
            break;
        case Protocol::Nec42:
            bits.lsbFirst(a, 13);
            bits.lsbFirst(~a, 13);
            bits.lsbFirst(c, 8);
            bits.lsbFirst(~c, 8);
            break;
        case Protocol::Nec42Ext:
            bits.lsbFirst(a, 26);
            bits.lsbFirst(c, 16);
            break;
        case Protocol::Samsung32:
            bits.lsbFirst(a, 8);
            bits.lsbFirst(a, 8);
            bits.lsbFirst(c, 8);
            bits.lsbFirst(~c, 8);
            break;
        case Protocol::Rc5:
        case Protocol::Rc5x:
            // S1, S2 (0 for RC5X, whose commands run on above 63), T, address, command.
            bits.msbFirst(1, 1);
            bits.msbFirst(code.protocol == Protocol::Rc5 ? 1 : 0, 1);
            bits.msbFirst(toggle, 1);
            bits.msbFirst(a, 5);
            bits.msbFirst(c, 6);
            break;
        case Protocol::Rc6:
            // Start bit, mode 0, T, address, command.
            bits.msbFirst(1, 1);
            bits.msbFirst(0, 3);
            bits.msbFirst(toggle, 1);
            bits.msbFirst(a, 8);
            bits.msbFirst(c, 8);
            break;
        case Protocol::Sirc:
        case Protocol::Sirc15:
        case Protocol::Sirc20:
            bits.lsbFirst(c, 7);
            bits.lsbFirst(a, info(code.protocol).addressBits);
            break;
        case Protocol::Kaseikyo:
            kaseikyoBits(a, c, &bits);
            break;
        case Protocol::Rca:
            bits.lsbFirst(a, 4);
            bits.lsbFirst(c, 8);
            bits.lsbFirst(~a, 4);
            bits.lsbFirst(~c, 8);
            break;
    }
    return bits;
}

// Marks and spaces, neighbours of one kind merged. A pattern may start with a space (an RC5
// frame's first half-bit); the output of a send never does.
class Pattern {
  public:
    void mark(int64_t us) { add(true, us); }
    void space(int64_t us) { add(false, us); }
    void append(const Pattern& other) {
        for (size_t i = 0; i < other.d_.size(); ++i) add(other.lit(i), other.d_[i]);
    }
    bool endsWithSpace() const { return !d_.empty() && !lit(d_.size() - 1); }
    void dropLast() { d_.pop_back(); }
    int64_t leadingSpace() const { return d_.empty() || firstLit_ ? 0 : d_.front(); }
    void dropLeadingSpace() {
        if (d_.empty() || firstLit_) return;
        d_.erase(d_.begin());
        firstLit_ = true;
    }
    // Takes us off the trailing space, dropping it when nothing is left.
    void shortenLastSpace(int64_t us) {
        if (!endsWithSpace()) return;
        d_.back() -= us;
        if (d_.back() <= 0) d_.pop_back();
    }
    int64_t total() const {
        int64_t t = 0;
        for (int64_t v : d_) t += v;
        return t;
    }
    size_t size() const { return d_.size(); }
    const std::vector<int64_t>& durations() const { return d_; }

  private:
    bool lit(size_t i) const { return (i % 2 == 0) == firstLit_; }
    void add(bool lit, int64_t us) {
        if (d_.empty()) {
            firstLit_ = lit;
            d_.push_back(us);
        } else if (this->lit(d_.size() - 1) == lit) {
            d_.back() += us;
        } else {
            d_.push_back(us);
        }
    }
    std::vector<int64_t> d_;
    bool firstLit_ = true;
};

void manchester(Pattern* p, bool markFirst, int32_t half) {
    if (markFirst) {
        p->mark(half);
        p->space(half);
    } else {
        p->space(half);
        p->mark(half);
    }
}

Pattern frame(const Air& t, const std::vector<bool>& bits) {
    Pattern f;
    switch (t.coding) {
        case Coding::PulseDistance:
            f.mark(t.leaderMark);
            f.space(t.leaderSpace);
            for (bool one : bits) {
                f.mark(t.mark);
                f.space(one ? t.one : t.zero);
            }
            if (t.stopMark > 0) f.mark(t.stopMark);
            break;
        case Coding::Rc5:
            for (bool one : bits) manchester(&f, !one, t.mark);
            break;
        case Coding::Rc6:
            f.mark(t.leaderMark);
            f.space(t.leaderSpace);
            for (size_t i = 0; i < bits.size(); ++i) {
                manchester(&f, bits[i], i == kRc6ToggleBit ? t.one : t.mark);
            }
            break;
        case Coding::Sirc:
            f.mark(t.leaderMark);
            for (bool one : bits) {
                f.space(t.zero);
                f.mark(one ? t.one : t.mark);
            }
            break;
    }
    // A Manchester frame's last half, when dark, is not sent: the frame ends with its last mark.
    if ((t.coding == Coding::Rc5 || t.coding == Coding::Rc6) && f.endsWithSpace()) f.dropLast();
    return f;
}

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// True when the low byte of b is the complement of the low byte of a.
bool complement(uint32_t a, uint32_t b) {
    return ((a ^ b) & 0xFF) == 0xFF;
}

irproto::Code code(irproto::Protocol protocol, uint64_t scancode) {
    return irproto::Code{protocol, scancode};
}

}  // namespace

static_assert(inEnumOrder(), "each protocol's row stands at its enum's place");

const ProtocolInfo* protocolsBegin() {
    return kProtocols;
}

const ProtocolInfo* protocolsEnd() {
    return kProtocols + kProtocolCount;
}

const ProtocolInfo& info(Protocol protocol) {
    return kProtocols[static_cast<size_t>(protocol)];
}

const ProtocolInfo* findProtocol(std::string_view name) {
    for (const ProtocolInfo& p : kProtocols) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

std::optional<FieldFault> fieldFault(const ParsedCode& code) {
    const ProtocolInfo& p = info(code.protocol);
    const FieldFault fields[] = {{true, code.address, p.addressBits, 0},
                                 {false, code.command, p.commandBits, 0}};
    for (FieldFault f : fields) {
        f.limit = static_cast<uint32_t>((uint64_t{1} << f.bits) - 1);
        if (f.value > f.limit) return f;
    }
    return std::nullopt;
}

std::string checkFields(const ParsedCode& code) {
    const std::optional<FieldFault> f = fieldFault(code);
    if (!f) return {};
    return std::string(info(code.protocol).name) + (f->address ? " address " : " command ") +
           hex(f->value) + " is wider than " + std::to_string(f->bits) + " bits (at most " +
           hex(f->limit) + ")";
}

RcCoreCode rcCoreCode(const ParsedCode& parsed, unsigned toggle) {
    using irproto::Protocol;
    const uint64_t a = parsed.address;
    const uint64_t c = parsed.command;
    RcCoreCode out;
    switch (parsed.protocol) {
        case flipper::Protocol::Nec:
            out.code = code(Protocol::Nec, a << 8 | c);
            break;
        case flipper::Protocol::NecExt: {
            // Sent as A low, A high, C low, C high: rc-core tells nec, necx and nec32 apart by
            // which of those bytes complement each other.
            const uint64_t a0 = a & 0xFF, a1 = a >> 8 & 0xFF, c0 = c & 0xFF, c1 = c >> 8 & 0xFF;
            if (!complement(c0, c1)) {
                out.code = code(Protocol::Nec32, a1 << 24 | a0 << 16 | c1 << 8 | c0);
            } else if (!complement(a0, a1)) {
                out.code = code(Protocol::Necx, a0 << 16 | a1 << 8 | c0);
            } else {
                out.code = code(Protocol::Nec, a0 << 8 | c0);
            }
            break;
        }
        case flipper::Protocol::Nec42:
            out.code = code(Protocol::Sanyo, a << 8 | c);
            out.note = "NEC42 frames are laid out as sanyo's";
            break;
        case flipper::Protocol::Nec42Ext:
            if (complement(c, c >> 8)) {
                out.code = code(Protocol::Sanyo, (a & 0x1FFF) << 8 | (c & 0xFF));
                out.note = "NEC42 frames are laid out as sanyo's";
            } else {
                out.note = "the sanyo decoder wants the command's high byte to be its complement";
            }
            break;
        case flipper::Protocol::Samsung32:
            out.code = code(Protocol::Necx, a << 16 | a << 8 | c);
            out.also = code(Protocol::Samsung32, a << 16 | a << 8 | c);
            out.note = "rc-core's nec decoder reads Samsung32 frames as necx";
            break;
        case flipper::Protocol::Rc5:
            out.code = code(Protocol::Rc5, a << 8 | c);
            out.toggle = toggle;
            break;
        case flipper::Protocol::Rc5x:
            out.code = code(Protocol::Rc5, a << 8 | 0x40 | (c & 0x3F));
            out.toggle = toggle;
            out.note = "RC5X sends commands 64 to 127 with the second start bit 0";
            break;
        case flipper::Protocol::Rc6:
            out.code = code(Protocol::Rc6_0, a << 8 | c);
            out.toggle = toggle;
            break;
        case flipper::Protocol::Sirc:
            out.code = code(Protocol::Sony12, a << 16 | c);
            break;
        case flipper::Protocol::Sirc15:
            out.code = code(Protocol::Sony15, a << 16 | c);
            break;
        case flipper::Protocol::Sirc20:
            // The 13-bit address is the 5-bit device, then the 8-bit extended field.
            out.code = code(Protocol::Sony20, (a & 0x1F) << 16 | (a >> 5) << 8 | c);
            break;
        case flipper::Protocol::Kaseikyo: {
            const uint64_t vendor = a >> 8 & 0xFFFF;
            const uint64_t address = (a >> 4 & 0xF) | (a & 0xF) << 4 | (c & 0xF) << 8;
            const uint64_t command = (a >> 24 & 0x3) << 6 | (c >> 4 & 0x3F);
            out.code = code(Protocol::Kaseikyo, vendor << 20 | address << 8 | command);
            break;
        }
        case flipper::Protocol::Rca:
            out.code = code(Protocol::Rca, a << 8 | c);
            break;
        case flipper::Protocol::Pioneer:
            out.code = code(Protocol::Nec, a << 8 | c);
            out.note = "rc-core's nec decoder reads Pioneer frames";
            break;
    }
    return out;
}

namespace {

// A send's two parts as patterns, and the dark each ends with.
struct Parts {
    Pattern once, repeat;
    int64_t onceDark = 0, repeatDark = 0;
};

std::string refusal(const ParsedCode& code, unsigned toggle) {
    if (std::string fault = checkFields(code); !fault.empty()) return fault;
    if (toggle > 1) return "toggle " + std::to_string(toggle) + ": expected 0 or 1";
    return {};
}

Parts parts(const ParsedCode& code, unsigned toggle) {
    const Air& t = air(code.protocol);
    const Repeat& r = t.repeat;
    Pattern first = frame(t, frameBits(code, toggle).bits());
    Pattern again = first;
    if (!r.code.empty()) {
        again = Pattern();
        for (size_t i = 0; i < r.code.size(); ++i) {
            if (i % 2 == 0) {
                again.mark(r.code[i]);
            } else {
                again.space(r.code[i]);
            }
        }
    }
    // RC5's first half-bit is dark: before the first frame it is part of the dark before the
    // send, before a later one part of the dark between frames.
    const int64_t lead = again.leadingSpace();
    first.dropLeadingSpace();
    again.dropLeadingSpace();

    Parts out;
    out.onceDark = (r.periodUs > 0 ? r.periodUs - first.total() : r.firstDarkUs) + lead;
    out.repeatDark = (r.periodUs > 0 ? r.periodUs - again.total() : r.laterDarkUs) + lead;
    out.once = std::move(first);
    out.once.space(out.onceDark);
    out.repeat = std::move(again);
    out.repeat.space(out.repeatDark);
    return out;
}

// Every element is a timing above or a dark time below a frame period: far inside 32 bits.
std::vector<int32_t> toInt32(const Pattern& p) {
    std::vector<int32_t> durations;
    durations.reserve(p.size());
    for (int64_t d : p.durations()) durations.push_back(static_cast<int32_t>(d));
    return durations;
}

}  // namespace

irproto::Result<SendParts> sendParts(const ParsedCode& code, unsigned toggle) {
    using R = irproto::Result<SendParts>;
    if (const std::string fault = refusal(code, toggle); !fault.empty()) return R::fail(fault);
    const Parts p = parts(code, toggle);
    return R::ok(
            SendParts{toInt32(p.once), toInt32(p.repeat), info(code.protocol).framesPerPress - 1});
}

irproto::Result<std::vector<int32_t>> transmit(const ParsedCode& code, unsigned repeats,
                                               unsigned toggle) {
    using R = irproto::Result<std::vector<int32_t>>;
    if (const std::string fault = refusal(code, toggle); !fault.empty()) return R::fail(fault);
    if (repeats > kMaxRepeats) {
        return R::fail(std::to_string(repeats) + " repeats: at most " + std::to_string(kMaxRepeats));
    }
    const Parts p = parts(code, toggle);
    const unsigned frames = std::max(repeats + 1, info(code.protocol).framesPerPress);
    Pattern out = p.once;
    for (unsigned i = 1; i < frames; ++i) out.append(p.repeat);
    // Nothing follows the last frame: the send ends where the frame does.
    out.shortenLastSpace(frames == 1 ? p.onceDark : p.repeatDark);
    return R::ok(toInt32(out));
}

}  // namespace zk::zkir::flipper
