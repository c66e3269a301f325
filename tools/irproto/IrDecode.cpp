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

#include "IrDecode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

#include "Codings.h"
#include "TextNumbers.h"

namespace zk::irproto {

using text::hex;

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

struct Event {
    size_t index;
    bool lit;
    double d;
};

enum class Kind { Full, Repeat, FirstHalf, SecondHalf };

// A check's role while its frame is read, kept as its parts: most frames a decoder starts on
// noise break after a few checks, so the text ("half 2 bit 7 period") is only written for a frame
// that is reported, or for the failure that is.
struct Role {
    Role() = default;
    Role(const char* whole) : name(whole) {}  // "leader pulse", "trailer", ...
    Role(const char* halfOf, const char* noun, int number, const char* part)
        : half(halfOf), name(noun), bit(number), what(part) {}

    std::string text() const {
        // Written in place: a frame's every check gets its text when the frame is reported.
        char text[96];
        size_t n = 0;
        const auto put = [&](const char* s) {
            while (*s != '\0' && n < sizeof text) text[n++] = *s++;
        };
        put(half);
        put(name);
        if (bit >= 0 && n + 12 < sizeof text) {
            text[n++] = ' ';
            n = static_cast<size_t>(std::to_chars(text + n, text + sizeof text, bit).ptr - text);
        }
        if (*what != '\0') {
            put(" ");
            put(what);
        }
        return std::string(text, n);
    }

    const char* half = "";  // Sharp: "half 1 ", "half 2 "
    const char* name = "";  // "bit", "mode bit", "start bit", "leader pulse", ...
    int bit = -1;           // none when negative
    const char* what = "";  // "space", "first half", ...
};

// A check as a decoder keeps it until its frame is reported.
struct Step {
    size_t index = 0;
    Role role;
    double measured = 0;
    Window window;

    Check check() const { return {index, role.text(), measured, window}; }
};

std::vector<Check> checksOf(const std::vector<Step>& steps) {
    std::vector<Check> checks;
    checks.reserve(steps.size());
    for (const Step& s : steps) checks.push_back(s.check());
    return checks;
}

// The words a failure's reason puts before its check ("start bit 0"), written only for the
// failure that is reported, so it holds copies of what it needs; empty for none.
using Reason = std::function<std::string()>;

// A frame one decoder read.
struct Frame {
    const Timing* timing;
    Kind kind;
    Protocol protocol;
    uint64_t scancode;
    unsigned toggle;
    size_t first, last;
    std::vector<Check> checks;
    std::shared_ptr<const DecoderParams> params;  // a keymap decoder's; nullptr: the table's
};

// A measured duration or a slack: the final dark is unbounded.
std::string number(double v) {
    if (std::isinf(v)) return v > 0 ? "unbounded" : "-unbounded";
    return text::decimal(v);
}

Role bitRole(int bit, const char* what) {
    return {"", "bit", bit, what};
}

// What `zero` still takes when `first` is tried before it: where first overlaps zero's top, zero
// ends where first begins, that bound included exactly when first excludes it.
Window leftBy(const Window& zero, const Window& first) {
    if (!first.present() || zero.atLeast() || !(first.lower() < zero.upper()) ||
        !(first.lower() > zero.lower())) {
        return zero;
    }
    Window w = zero;
    w.above = first.lower() - zero.nominal;
    w.upperIncluded = !first.lowerIncluded;
    return w;
}

// Whichever of two windows d comes closer to fitting: the one a failure is reported against.
const Window& closest(double d, const Window& a, const Window& b) {
    if (!b.present()) return a;
    if (!a.present()) return b;
    return b.slack(d) > a.slack(d) ? b : a;
}

// The protocols of one timing, in table order.
const std::vector<const ProtocolInfo*>& membersOf(const Timing* timing) {
    using Members = std::vector<std::pair<const Timing*, std::vector<const ProtocolInfo*>>>;
    static const Members byTiming = [] {
        Members m;
        for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
            auto it = std::find_if(m.begin(), m.end(),
                                   [p](const auto& e) { return e.first == p->timing; });
            if (it == m.end()) it = m.insert(m.end(), {p->timing, {}});
            it->second.push_back(p);
        }
        return m;
    }();
    for (const auto& [t, members] : byTiming) {
        if (t == timing) return members;
    }
    static const std::vector<const ProtocolInfo*> none;
    return none;
}

// One rc-core-style decoder: the protocols of one timing, fed one event at a time. Its state
// machine serves all of them; it reports only the enabled ones.
class Decoder {
  public:
    Decoder(const Timing* timing, ProtocolSet enabled)
        : t_(*timing), enabled_(enabled), members_(membersOf(timing)) {}
    virtual ~Decoder() = default;

    // Takes one whole element; the dark after the input's end comes as one last, unbounded space.
    void feed(const Event& e) {
        if (t_.floor.present() && !(e.d > t_.floor.lower())) {
            if (active_ || e.lit) {
                if (!active_) begin(e);
                fail(e, e.d, t_.floor, e.lit ? "pulse" : "space",
                     [] { return "at or below the decoder's floor"; });
            }
            return;
        }
        step(e);
    }

    // Where each element starts, in us from the first: how far an attempt got.
    void setStarts(const std::vector<double>* starts) { starts_ = starts; }

    std::vector<Frame> frames;
    // A frame that broke, as kept until the end of the input; written out as a Failure only for
    // the one reported.
    struct Attempt {
        const char* decoder;
        size_t frameStart;
        size_t checksPassed;
        Step check;
        Reason reason;
        double covered;   // us from its frame's start to the element that broke it
        double fraction;  // checks passed / checks in a whole frame

        Failure failure() const {
            Failure f;
            f.decoder = decoder;
            f.frameStart = frameStart;
            f.checksPassed = checksPassed;
            f.check = check.check();
            const std::string why = reason ? reason() : std::string();
            f.reason = why.empty() ? describe(f.check) : why + ": " + describe(f.check);
            return f;
        }
    };
    std::optional<Attempt> best;

    static bool further(double covered, double fraction, const Attempt& b) {
        if (covered != b.covered) return covered > b.covered;
        return fraction > b.fraction;
    }
    static bool further(const Attempt& a, const Attempt& b) {
        return further(a.covered, a.fraction, b);
    }

  protected:
    // Checks in a whole frame of the longest member.
    virtual size_t frameChecks() const = 0;

    virtual void step(const Event& e) = 0;
    virtual void reset() = 0;
    // Called as a frame breaks, before the attempt is judged.
    virtual void beforeFail() {}

    void begin(const Event& e) {
        if (checks_.capacity() == 0) checks_.reserve(frameChecks());
        checks_.clear();
        first_ = e.index;
        active_ = true;
    }

    void pass(const Event& e, double measured, const Window& w, const Role& role) {
        checks_.push_back({e.index, role, measured, w});
    }

    // Checks measured against w; on failure the decoder starts over and false is returned.
    bool expect(const Event& e, double measured, const Window& w, const Role& role) {
        if (!w.accepts(measured)) {
            fail(e, measured, w, role);
            return false;
        }
        pass(e, measured, w, role);
        return true;
    }

    // A bit read from measured: 1 inside one, else 0 inside zero (one is tried first); inside
    // neither, the decoder starts over and -1 is returned.
    int expectBit(const Event& e, double measured, const Window& one, const Window& zero,
                  const Role& role) {
        if (one.accepts(measured)) {
            pass(e, measured, one, role);
            return 1;
        }
        const Window zeroLeft = leftBy(zero, one);
        if (zeroLeft.accepts(measured)) {
            pass(e, measured, zeroLeft, role);
            return 0;
        }
        fail(e, measured, closest(measured, zeroLeft, one), role);
        return -1;
    }

    // The frame breaks at this check and the decoder starts over; the attempt is kept when it
    // got further than every earlier one. reason: nullptr, or what makes a Reason (made only for
    // an attempt that is kept).
    template <typename MakeReason = std::nullptr_t>
    void fail(const Event& e, double measured, const Window& w, const Role& role,
              MakeReason&& reason = nullptr) {
        beforeFail();
        const size_t passed = checks_.size();
        const double covered = (*starts_)[e.index] - (*starts_)[first_];
        // Most frames a decoder starts break where they began, no further than its best.
        const bool mayBeFurther = !best || !(covered < best->covered);
        const double fraction = mayBeFurther ? static_cast<double>(passed) / frameChecks() : 0.0;
        if (mayBeFurther && (!best || further(covered, fraction, *best))) {
            const Step check{e.index, role, measured, w};
            Reason why(std::forward<MakeReason>(reason));
            best = Attempt{t_.decoder, first_, passed, check, std::move(why), covered, fraction};
        }
        checks_.clear();
        active_ = false;
        reset();
    }

    void emit(Kind kind, const ProtocolInfo& p, uint64_t scancode, unsigned toggle, size_t last) {
        frames.push_back({&t_, kind, p.protocol, scancode, toggle, first_, last, checksOf(checks_),
                          params_});
        checks_.clear();
        active_ = false;
    }

    // The member whose bit count and checks the payload passes, first in table order; nullptr
    // when there is none, or it is not enabled.
    const ProtocolInfo* unpack(int count, bool gap, uint64_t payload, uint64_t* scancode,
                               unsigned* toggle) const {
        for (const ProtocolInfo* p : members_) {
            *toggle = 0;
            if (p->bits == count && (p->gapAfterBits > 0) == gap &&
                p->unpack(payload, scancode, toggle)) {
                return enabled_.has(p->protocol) ? p : nullptr;
            }
        }
        return nullptr;
    }

    std::string refusal(int count, uint64_t payload) const {
        std::string names, off;
        for (const ProtocolInfo* p : members_) {
            std::string& list = enabled_.has(p->protocol) ? names : off;
            if (!list.empty()) list += ", ";
            list += p->name;
            if (&list == &names) list += " " + std::to_string(p->bits);
        }
        return std::to_string(count) + " bits, payload " + hex(payload) +
               ": no protocol of this decoder takes it (bits: " + names +
               (off.empty() ? "" : "; " + off + " not enabled") + ")";
    }

    // What a repeat with no frame before it is reported as.
    const ProtocolInfo& firstEnabled() const {
        for (const ProtocolInfo* p : members_) {
            if (enabled_.has(p->protocol)) return *p;
        }
        return *members_.front();
    }

    int mostBits() const {
        int bits = 0;
        for (const ProtocolInfo* p : members_) bits = std::max(bits, p->bits);
        return bits;
    }

    const Timing& t_;
    const ProtocolSet enabled_;
    std::shared_ptr<const DecoderParams> params_;  // a keymap decoder's, as loaded
    const std::vector<const ProtocolInfo*>& members_;
    std::vector<Step> checks_;
    size_t first_ = 0;
    bool active_ = false;
    const std::vector<double>* starts_ = nullptr;
};

// Leader, pulse + space per bit, stop pulse, trailer: NEC, Samsung, JVC, Sanyo, Kaseikyo, RCA;
// xbox-dvd's frame ends at its stop pulse, with no trailer.
class PulseDistanceDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Idle, LeaderSpace, BitPulse, BitSpace, TrailerSpace };

    void reset() override {
        state_ = State::Idle;
        afterFrame_ = false;
    }

    int bitsPerFrame() const { return members_.front()->bits; }
    // Leader pulse and space, the bits, stop pulse, trailer.
    size_t frameChecks() const override { return 2 * bitsPerFrame() + 4; }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Idle: {
                if (!e.lit) return;
                const bool afterFrame = afterFrame_;
                afterFrame_ = false;
                begin(e);
                const Window* leader = nullptr;
                if (t_.leaderPulse.accepts(d)) leader = &t_.leaderPulse;
                if (!leader && t_.altLeaderPulse.present() && t_.altLeaderPulse.accepts(d)) {
                    leader = &t_.altLeaderPulse;
                }
                if (leader) {
                    pass(e, d, *leader, "leader pulse");
                    armed_ = t_.shortRepeatLeader.present() && t_.shortRepeatLeader.accepts(d);
                    state_ = State::LeaderSpace;
                    return;
                }
                if (afterFrame && t_.headerlessRepeats && last_) {
                    startBits(true);
                    bitPulse(e);
                    return;
                }
                fail(e, d, closest(d, t_.leaderPulse, t_.altLeaderPulse), "leader pulse");
                return;
            }
            case State::LeaderSpace:
                if (t_.leaderSpace.accepts(d)) {
                    pass(e, d, t_.leaderSpace, "leader space");
                    startBits(false);
                    return;
                }
                if (t_.repeatSpace.present() && t_.repeatSpace.accepts(d)) {
                    pass(e, d, t_.repeatSpace, "repeat space");
                    startBits(false);
                    repeatCode_ = true;
                    count_ = bitsPerFrame();  // only the stop pulse and trailer follow
                    return;
                }
                fail(e, d, closest(d, t_.leaderSpace, t_.repeatSpace), "leader space");
                return;
            case State::BitPulse:
                bitPulse(e);
                return;
            case State::BitSpace: {
                if (count_ == 0 && !headerless_ && t_.longFirstSpace.present() &&
                    t_.longFirstSpace.accepts(d)) {
                    pass(e, d, t_.longFirstSpace, "repeat space");
                    repeat(e.index);
                    return;
                }
                if (armed_ && count_ == 1 && !headerless_ && t_.trailer.accepts(d)) {
                    checks_.back().role = "stop pulse";
                    pass(e, d, t_.trailer, "trailer");
                    repeat(e.index);
                    return;
                }
                const int bit = expectBit(e, d, t_.oneSpace, t_.zeroSpace, bitRole(count_, "space"));
                if (bit < 0) return;
                if (count_ < 64) bits_ |= uint64_t(bit) << count_;
                ++count_;
                state_ = State::BitPulse;
                return;
            }
            case State::TrailerSpace:
                if (!expect(e, d, t_.trailer, "trailer")) return;
                if (repeatCode_) {
                    repeat(e.index);
                } else {
                    endFrame(e);
                }
                return;
        }
    }

    void startBits(bool headerless) {
        count_ = 0;
        bits_ = 0;
        repeatCode_ = false;
        headerless_ = headerless;
        state_ = State::BitPulse;
    }

    void bitPulse(const Event& e) {
        const bool stop = count_ == bitsPerFrame();
        if (!expect(e, e.d, t_.pulse, stop ? "stop pulse" : bitRole(count_, "pulse"))) return;
        if (stop && t_.endsAtStopPulse) {
            endFrame(e);
            return;
        }
        state_ = stop ? State::TrailerSpace : State::BitSpace;
    }

    void repeat(size_t last) {
        const ProtocolInfo& p = last_ ? info(last_->protocol) : firstEnabled();
        emit(Kind::Repeat, p, last_ ? last_->scancode : 0, 0, last);
        state_ = State::Idle;
        afterFrame_ = t_.headerlessRepeats && last_;
    }

    void endFrame(const Event& e) {
        if (headerless_) {
            if (bits_ != last_->payload) {
                fail(e, e.d, t_.trailer, "trailer", [bits = bits_, frame = last_->payload] {
                    return "headerless repeat " + hex(bits) + " differs from its frame " +
                           hex(frame);
                });
                return;
            }
            repeat(e.index);
            return;
        }
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(count_, false, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, e.d, t_.endsAtStopPulse ? t_.pulse : t_.trailer,
                 t_.endsAtStopPulse ? "stop pulse" : "trailer",
                 [this, count = count_, bits = bits_] { return refusal(count, bits); });
            return;
        }
        last_ = Last{p->protocol, scancode, bits_};
        emit(Kind::Full, *p, scancode, toggle, e.index);
        state_ = State::Idle;
        afterFrame_ = t_.headerlessRepeats;
    }

    struct Last {
        Protocol protocol;
        uint64_t scancode;
        uint64_t payload;
    };

    State state_ = State::Idle;
    int count_ = 0;
    uint64_t bits_ = 0;
    bool armed_ = false;
    bool repeatCode_ = false;
    bool headerless_ = false;
    bool afterFrame_ = false;  // a frame just ended: a pulse that is no leader starts a repeat
    std::optional<Last> last_;
};

// Manchester decoding shared by RC5 and RC6: the first half of a bit is one event; the second
// half is what an event holds up to the nominal half-bit, the rest going on as the next half.
class ManchesterDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  protected:
    // The second half of a bit in the event's r: rc-core takes the nominal half-bit off and
    // goes on with what is left when that is above the floor (r then holds it, and true is
    // returned); otherwise the half stood alone and the event is used up. A half has no window of
    // its own beyond the floor; the check kept says how far it was from either edge.
    bool secondHalf(const Event& e, double* r, const Window& w, const Role& role) {
        const double rest = *r - w.nominal;
        if (rest > t_.floor.lower()) {
            *r = rest;
            return true;
        }
        expect(e, *r, untilSplit(w.nominal, t_.floor.lower(), t_.floor), role);
        return false;
    }
};

class Rc5Decoder : public ManchesterDecoder {
  public:
    Rc5Decoder(const Timing* timing, ProtocolSet enabled) : ManchesterDecoder(timing, enabled) {
        for (const ProtocolInfo* p : members_) gapAfter_ = std::max(gapAfter_, p->gapAfterBits);
    }

  private:
    enum class State { Idle, BitStart, BitEnd, CheckGap };

    void reset() override { state_ = State::Idle; }
    // At most two halves a bit, the gap, the trailer.
    size_t frameChecks() const override { return 2 * mostBits() + 2; }

    void step(const Event& e) override {
        double r = e.d;
        if (state_ == State::Idle) {
            if (!e.lit) return;
            // S1's leading space half is never seen: its pulse half starts the frame.
            begin(e);
            count_ = 1;
            bits_ = 1;
            gap_ = false;
            state_ = State::BitEnd;
        }
        for (;;) {
            switch (state_) {
                case State::Idle:
                    return;
                case State::BitStart:
                    if (!e.lit && t_.trailer.accepts(r)) {
                        pass(e, r, t_.trailer, "trailer");
                        finish(e, r);
                        return;
                    }
                    if (!t_.half.accepts(r)) {
                        fail(e, r, e.lit ? t_.half : closest(r, t_.half, t_.trailer),
                             bitRole(count_, "first half"));
                        return;
                    }
                    pass(e, r, t_.half, bitRole(count_, "first half"));
                    bits_ = bits_ << 1 | (e.lit ? 0 : 1);
                    ++count_;
                    state_ = State::BitEnd;
                    return;
                case State::BitEnd: {
                    const State next = (gapAfter_ > 0 && count_ == gapAfter_) ? State::CheckGap
                                                                              : State::BitStart;
                    const bool more = secondHalf(e, &r, t_.half, bitRole(count_ - 1, "second half"));
                    if (!active_) return;
                    state_ = next;
                    if (!more) return;
                    break;
                }
                case State::CheckGap:
                    state_ = State::BitStart;
                    if (!e.lit && t_.gap.accepts(r)) {
                        gap_ = true;
                        const double rest = r - t_.gap.nominal;
                        if (!(rest > t_.floor.lower())) {
                            // The gap stood alone: longer, its rest is the next first half.
                            pass(e, r, untilSplit(t_.gap.nominal, t_.gap.lower(), t_.floor), "gap");
                            return;
                        }
                        pass(e, r, t_.gap, "gap");
                        r = rest;
                    }
                    break;
            }
        }
    }

    void finish(const Event& e, double r) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(count_, gap_, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, r, t_.trailer, "trailer", [this, count = count_, bits = bits_, gap = gap_] {
                return refusal(count, bits) + (gap ? ", with the rc5x gap" : "");
            });
            return;
        }
        emit(Kind::Full, *p, scancode, toggle, e.index);
        state_ = State::Idle;
    }

    State state_ = State::Idle;
    int count_ = 0;
    uint64_t bits_ = 0;
    bool gap_ = false;
    int gapAfter_ = 0;
};

class Rc6Decoder : public ManchesterDecoder {
  public:
    using ManchesterDecoder::ManchesterDecoder;

  private:
    enum class State { Idle, LeaderSpace, BitStart, BitEnd, Finished };
    static constexpr int kHeaderBits = coding::kRc6TrailerBit;  // start bit, mode
    static constexpr int kTrailerBit = coding::kRc6TrailerBit;
    static constexpr int kMode0BodyBits = 16;
    static constexpr int kMaxBodyBits = 128;

    void reset() override { state_ = State::Idle; }

    static Role role(int bit, const char* half) {
        if (bit == 0) {
            return {"", "start bit", -1, half};
        } else if (bit < kHeaderBits) {
            return {"", "mode bit", bit - 1, half};
        } else if (bit == kTrailerBit) {
            return {"", "trailer bit", -1, half};
        } else {
            return {"", "bit", bit - kTrailerBit - 1, half};
        }
    }

    const Window& halfOf(int bit) const { return bit == kTrailerBit ? t_.longHalf : t_.half; }
    // Leader pulse and space, at most two halves a bit, the trailer.
    size_t frameChecks() const override { return 2 * mostBits() + 3; }

    void step(const Event& e) override {
        double r = e.d;
        for (;;) {
            switch (state_) {
                case State::Idle:
                    if (!e.lit) return;
                    begin(e);
                    if (expect(e, r, t_.leaderPulse, "leader pulse")) state_ = State::LeaderSpace;
                    return;
                case State::LeaderSpace:
                    if (!expect(e, r, t_.leaderSpace, "leader space")) return;
                    count_ = 0;
                    bits_ = 0;
                    mode6_ = false;
                    state_ = State::BitStart;
                    return;
                case State::BitStart: {
                    const bool body = count_ > kTrailerBit;
                    if (body && mode6_ && !e.lit && t_.trailer.accepts(r)) {
                        pass(e, r, t_.trailer, "trailer");
                        finish(e, r);
                        return;
                    }
                    const Window& w = halfOf(count_);
                    if (!w.accepts(r)) {
                        const Window& shown =
                                (body && mode6_ && !e.lit) ? closest(r, w, t_.trailer) : w;
                        fail(e, r, shown, role(count_, "first half"));
                        return;
                    }
                    if (count_ - kTrailerBit > kMaxBodyBits) {
                        fail(e, r, w, role(count_, "first half"), [] {
                            return "more than " + std::to_string(kMaxBodyBits) + " body bits";
                        });
                        return;
                    }
                    pass(e, r, w, role(count_, "first half"));
                    bits_ = bits_ << 1 | (e.lit ? 1 : 0);
                    ++count_;
                    state_ = State::BitEnd;
                    return;
                }
                case State::BitEnd: {
                    const int bit = count_ - 1;
                    const bool more = secondHalf(e, &r, halfOf(bit), role(bit, "second half"));
                    if (!active_) return;
                    if (bit == kTrailerBit && !checkHeader(e, r)) return;
                    const bool done = !mode6_ && count_ - kTrailerBit - 1 == kMode0BodyBits;
                    state_ = done ? State::Finished : State::BitStart;
                    if (!more) return;
                    break;
                }
                case State::Finished:
                    // Mode 0 ends at the first space after its 16 body bits.
                    if (e.lit) {
                        fail(e, r, t_.floor, "trailer",
                             [] { return "a pulse where the frame's end was due"; });
                        return;
                    }
                    pass(e, r, t_.floor, "trailer");
                    finish(e, r);
                    return;
            }
        }
    }

    // Start bit 1; mode 0, or mode 6 with a zero trailer bit.
    bool checkHeader(const Event& e, double r) {
        const uint64_t start = bits_ >> 4 & 1;
        const uint64_t mode = bits_ >> 1 & 7;
        const uint64_t trailerBit = bits_ & 1;
        if (start == 0) {
            fail(e, r, t_.longHalf, "trailer bit", [] { return "start bit 0"; });
            return false;
        }
        if (mode == 6 && trailerBit == 0) {
            mode6_ = true;
        } else if (mode != 0) {
            fail(e, r, t_.longHalf, "trailer bit", [mode] {
                return "mode " + std::to_string(mode) + (mode == 6 ? " with trailer bit 1" : "");
            });
            return false;
        }
        return true;
    }

    void finish(const Event& e, double r) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(count_, false, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, r, t_.trailer, "trailer", [count = count_, mode6 = mode6_] {
                return std::to_string(count - kTrailerBit - 1) + " body bits in mode " +
                       (mode6 ? "6A" : "0") + ": no rc6 protocol takes them";
            });
            return;
        }
        emit(Kind::Full, *p, scancode, toggle, e.index);
        state_ = State::Idle;
    }

    State state_ = State::Idle;
    int count_ = 0;
    uint64_t bits_ = 0;
    bool mode6_ = false;
};

// Leader, then per bit a space and a short ("0") or long ("1") pulse; the bit count picks the
// variant at the final space.
class SonyDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Idle, LeaderSpace, BitPulse, BitSpace };

    void reset() override { state_ = State::Idle; }
    // Leader pulse and space, a pulse and a space a bit (the last space is the trailer).
    size_t frameChecks() const override { return 2 * mostBits() + 2; }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Idle:
                if (!e.lit) return;
                begin(e);
                if (expect(e, d, t_.leaderPulse, "leader pulse")) state_ = State::LeaderSpace;
                return;
            case State::LeaderSpace:
                if (!expect(e, d, t_.leaderSpace, "leader space")) return;
                count_ = 0;
                bits_ = 0;
                state_ = State::BitPulse;
                return;
            case State::BitPulse: {
                const int bit = expectBit(e, d, t_.onePulse, t_.pulse, bitRole(count_, "pulse"));
                if (bit < 0) return;
                if (count_ < 64) bits_ |= uint64_t(bit) << count_;
                ++count_;
                state_ = State::BitSpace;
                return;
            }
            case State::BitSpace: {
                if (t_.trailer.accepts(d)) {
                    pass(e, d, t_.trailer, "trailer");
                    uint64_t scancode = 0;
                    unsigned toggle = 0;
                    const ProtocolInfo* p = unpack(count_, false, bits_, &scancode, &toggle);
                    if (p == nullptr) {
                        fail(e, d, t_.trailer, "trailer",
                             [this, count = count_, bits = bits_] { return refusal(count, bits); });
                        return;
                    }
                    emit(Kind::Full, *p, scancode, toggle, e.index);
                    state_ = State::Idle;
                    return;
                }
                const Window& shown = closest(d, t_.zeroSpace, t_.trailer);
                if (!t_.zeroSpace.accepts(d)) {
                    fail(e, d, shown, bitRole(count_ - 1, "space"));
                    return;
                }
                pass(e, d, t_.zeroSpace, bitRole(count_ - 1, "space"));
                state_ = State::BitPulse;
                return;
            }
        }
    }

    State state_ = State::Idle;
    int count_ = 0;
    uint64_t bits_ = 0;
};

// Sharp: 15-bit halves of pulse + space periods, each closed by a stop pulse; a first half, a
// 30-50 ms gap, then the second half (the first with all but the address inverted). A half that
// comes alone is still reported, as such.
class SharpDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Pulse, Space, AfterHalf };
    static constexpr int kHalfBits = coding::kSharpHalfBits;
    static constexpr uint64_t kSecondHalfFlip = coding::kSharpSecondHalfFlip;
    static constexpr int kCheckBit = coding::kSharpCheckBit;

    void reset() override {
        state_ = State::Pulse;
        count_ = 0;
        bits_ = 0;
        half_ = 1;
        pending_.reset();
    }

    // Per half: a pulse and a period a bit, the stop pulse, the gap or trailer.
    size_t frameChecks() const override { return 2 * (2 * kHalfBits + 2); }

    // A half is taken for the first until it turns out otherwise: after a first half's gap it is
    // the second; one that is not its partner is whichever its check bit says.
    Role role(Role what) const {
        what.half = half_ == 2 ? "half 2 " : "half 1 ";
        return what;
    }

    // The half being read is `half`: its checks so far say so.
    void relabel(int half) {
        half_ = half;
        for (Step& s : checks_) s.role = role(s.role);
    }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Pulse: {
                if (!e.lit) return;
                if (!active_) begin(e);
                const bool stop = count_ == kHalfBits;
                if (!expect(e, d, t_.pulse, role(stop ? "stop pulse" : bitRole(count_, "pulse"))))
                    return;
                pulse_ = d;
                state_ = stop ? State::AfterHalf : State::Space;
                return;
            }
            case State::Space: {
                const double period = pulse_ + d;
                const int bit = expectBit(e, period, t_.onePeriod, t_.zeroPeriod,
                                          role(bitRole(count_, "period")));
                if (bit < 0) return;
                bits_ |= uint64_t(bit) << count_;
                ++count_;
                state_ = State::Pulse;
                return;
            }
            case State::AfterHalf:
                afterHalf(e);
                return;
        }
    }

    void afterHalf(const Event& e) {
        const double d = e.d;
        if (pending_) {
            if (((pending_->bits ^ bits_) & 0x7FFF) == kSecondHalfFlip) {
                if (!expect(e, d, t_.trailer, role("trailer"))) return;
                const ProtocolInfo& p = *members_.front();
                uint64_t scancode = 0;
                unsigned toggle = 0;
                p.unpack(pending_->bits, &scancode, &toggle);
                pending_.reset();
                emit(Kind::Full, p, scancode, toggle, e.index);
                reset();
                return;
            }
            // Not this half's partner: the first half stands alone, this one is read afresh.
            std::vector<Step> mine(checks_.begin() + pending_->checks, checks_.end());
            checks_.resize(pending_->checks);
            emitPendingAlone();
            checks_ = std::move(mine);
            first_ = checks_.front().index;
            active_ = true;
        }
        const bool firstShape = (bits_ >> kCheckBit & 1) == 0;
        relabel(firstShape ? 1 : 2);
        if (firstShape && t_.halfGap.accepts(d)) {
            pass(e, d, t_.halfGap, role("gap"));
            pending_ = Pending{bits_, checks_.size(), e.index};
            count_ = 0;
            bits_ = 0;
            half_ = 2;
            state_ = State::Pulse;
            return;
        }
        if (!expect(e, d, t_.trailer, role("trailer"))) return;
        emitAlone(bits_, firstShape, e.index);
        reset();
    }

    void emitAlone(uint64_t half, bool firstShape, size_t last) {
        const ProtocolInfo& p = *members_.front();
        uint64_t scancode = 0;
        unsigned toggle = 0;
        p.unpack(firstShape ? half : half ^ kSecondHalfFlip, &scancode, &toggle);
        emit(firstShape ? Kind::FirstHalf : Kind::SecondHalf, p, scancode, toggle, last);
    }

    void emitPendingAlone() {
        const Pending pending = *pending_;
        pending_.reset();
        emitAlone(pending.bits, true, pending.last);
    }

    void beforeFail() override {
        if (pending_) {
            // The first half was whole: it is reported alone, the failure still counts all.
            const std::vector<Step> all = checks_;
            checks_.resize(pending_->checks);
            emitPendingAlone();
            checks_ = all;
        }
    }

    struct Pending {
        uint64_t bits;
        size_t checks;  // how many of checks_ are the first half's
        size_t last;
    };

    State state_ = State::Pulse;
    int count_ = 0;
    uint64_t bits_ = 0;
    double pulse_ = 0;
    int half_ = 1;  // 1 or 2: the half being read
    std::optional<Pending> pending_;
};

// ---- The rest of rc-core's protocols ------------------------------------------------------------

// The window of `windows` that d comes closest to fitting.
const Window& closestOf(double d, const std::vector<Window>& windows) {
    const Window* best = &windows.front();
    for (const Window& w : windows) {
        if (w.slack(d) > best->slack(d)) best = &w;
    }
    return *best;
}

// The value of the window that holds d, or -1.
int symbolOf(double d, const std::vector<Window>& windows) {
    for (size_t v = 0; v < windows.size(); ++v) {
        if (windows[v].accepts(d)) return static_cast<int>(v);
    }
    return -1;
}

// Why an XMP frame whose every element fits is no frame.
std::string xmpFault(uint64_t payload) {
    using coding::xmpNibble;
    if (xmpNibble(payload, coding::kXmpFixedNibble) != coding::kXmpFixedValue) {
        return "nibble 3 is " + std::to_string(xmpNibble(payload, coding::kXmpFixedNibble)) +
               ", not 15";
    }
    for (int half = 0; half < 2; ++half) {
        const unsigned sum = coding::xmpHalfSum(payload, half);
        if (sum != 0) {
            return "half " + std::to_string(half + 1) + "'s nibbles sum to " + std::to_string(sum) +
                   " (mod 16), not 0";
        }
    }
    return "sub-address " + hex(xmpNibble(payload, 0) << 4 | xmpNibble(payload, 2)) +
           " in half 1, " + hex(xmpNibble(payload, 8) << 4 | xmpNibble(payload, 11)) + " in half 2";
}

// XMP: a pulse, then a nibble's space, for each of 16 nibbles; a pulse closes each half, the
// half-frame gap between them; at the trailer the frame is checked as a whole. Each space is read
// as the nibble whose window holds it (rc-core's decoder would divide by a unit it measures from
// nibble 3, and with its unit left over from nanoseconds refuses every frame). A frame whose
// repeat nibble (10) is not 0 repeats the key before it.
class XmpDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Idle, Pulse, Space };
    static constexpr int kNibbles = coding::kXmpNibbles;
    static constexpr int kHalf = coding::kXmpHalfNibbles;

    void reset() override { state_ = State::Idle; }
    // 18 pulses, 16 nibbles, the gap, the trailer.
    size_t frameChecks() const override { return 2 * kNibbles + 4; }

    Role pulseRole() const {
        if (count_ == kHalf && !gap_) return {"half 1 ", "stop pulse", -1, ""};
        if (count_ == kNibbles) return {"half 2 ", "stop pulse", -1, ""};
        return {"", "nibble", count_, "pulse"};
    }

    void step(const Event& e) override {
        switch (state_) {
            case State::Idle:
                if (!e.lit) return;
                begin(e);
                count_ = 0;
                gap_ = false;
                payload_ = 0;
                [[fallthrough]];
            case State::Pulse:
                if (expect(e, e.d, t_.pulse, pulseRole())) state_ = State::Space;
                return;
            case State::Space:
                space(e);
                return;
        }
    }

    // rc-core tries the trailer, then the half-frame gap, then a nibble.
    void space(const Event& e) {
        const double d = e.d;
        if (t_.trailer.accepts(d)) {
            if (count_ != kNibbles) {
                fail(e, d, t_.trailer, "trailer", [n = count_] {
                    return "the trailer after " + std::to_string(n) + " nibbles, not 16";
                });
                return;
            }
            pass(e, d, t_.trailer, "trailer");
            finish(e);
            return;
        }
        if (t_.halfGap.accepts(d)) {
            if (count_ == kNibbles) {
                count_ = kHalf;  // as rc-core: a second half again after a gap is read anew
            } else if (count_ != kHalf) {
                fail(e, d, t_.halfGap, "gap", [n = count_] {
                    return "the half-frame gap after " + std::to_string(n) + " nibbles, not 8";
                });
                return;
            }
            pass(e, d, t_.halfGap, "gap");
            gap_ = true;
            state_ = State::Pulse;
            return;
        }
        if (count_ == kHalf && !gap_) {
            fail(e, d, t_.halfGap, "gap");  // the first half has its 8 nibbles
            return;
        }
        const Role role{"", "nibble", count_, "space"};
        const int value = symbolOf(d, t_.symbolSpaces);
        if (value < 0) {
            fail(e, d, closest(d, closestOf(d, t_.symbolSpaces), t_.halfGap), role);
            return;
        }
        if (count_ == kNibbles) {
            fail(e, d, t_.symbolSpaces[value], role, [] { return "a 17th nibble"; });
            return;
        }
        pass(e, d, t_.symbolSpaces[value], role);
        payload_ = coding::xmpWithNibble(payload_, count_, static_cast<unsigned>(value));
        ++count_;
        state_ = State::Pulse;
    }

    void finish(const Event& e) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(4 * kNibbles, false, payload_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, e.d, t_.trailer, "trailer", [payload = payload_] { return xmpFault(payload); });
            return;
        }
        const bool repeat = coding::xmpNibble(payload_, coding::kXmpRepeatNibble) != 0;
        emit(repeat ? Kind::Repeat : Kind::Full, *p, scancode, 0, e.index);
        state_ = State::Idle;
    }

    State state_ = State::Idle;
    int count_ = 0;  // nibbles read
    bool gap_ = false;
    uint64_t payload_ = 0;
};

// RC-MM: leader, then pulse + space per 2-bit symbol. A 32-bit frame is reported at the pulse
// after its 16th symbol (the dark after it is not judged); a 12- or 24-bit one at the first space
// after a pulse that no symbol takes (the pulse was its stop pulse), when that variant is on.
class RcMmDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Idle, LeaderSpace, Pulse, Value, Finished };
    static constexpr int kSymbolBits = coding::kRcMmSymbolBits;

    void reset() override { state_ = State::Idle; }
    // Leader pulse and space, a pulse and a space per symbol, the stop pulse, the trailer.
    size_t frameChecks() const override { return 2 * (mostBits() / kSymbolBits) + 4; }

    static Role symbolRole(int symbol, const char* what) { return {"", "symbol", symbol, what}; }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Idle:
                if (!e.lit) return;
                begin(e);
                if (expect(e, d, t_.leaderPulse, "leader pulse")) state_ = State::LeaderSpace;
                return;
            case State::LeaderSpace:
                if (!expect(e, d, t_.leaderSpace, "leader space")) return;
                count_ = 0;
                bits_ = 0;
                state_ = State::Pulse;
                return;
            case State::Pulse:
                if (expect(e, d, t_.pulse, symbolRole(count_ / kSymbolBits, "pulse"))) {
                    state_ = State::Value;
                }
                return;
            case State::Value:
                value(e);
                return;
            case State::Finished:
                if (!expect(e, d, t_.pulse, "stop pulse")) return;
                report(e, t_.pulse, "stop pulse");
                return;
        }
    }

    void value(const Event& e) {
        const double d = e.d;
        const int v = symbolOf(d, t_.symbolSpaces);
        if (v >= 0) {
            pass(e, d, t_.symbolSpaces[v], symbolRole(count_ / kSymbolBits, "space"));
            bits_ = bits_ << kSymbolBits | static_cast<uint64_t>(v);
            count_ += kSymbolBits;
            state_ = count_ < mostBits() ? State::Pulse : State::Finished;
            return;
        }
        const Window end = endWindow(d);
        uint64_t scancode = 0;
        unsigned toggle = 0;
        if (unpack(count_, false, bits_, &scancode, &toggle) == nullptr) {
            // Not the end of a frame that is on: a space that should have been a symbol's, or
            // (an end) one that no protocol takes.
            const bool asEnd = end.present() && end.accepts(d);
            const Window& shown =
                    asEnd ? t_.trailer : closest(d, closestOf(d, t_.symbolSpaces), t_.trailer);
            fail(e, d, asEnd ? end : shown, symbolRole(count_ / kSymbolBits, "space"),
                 asEnd ? Reason([this, count = count_, bits = bits_] { return refusal(count, bits); })
                       : Reason());
            return;
        }
        checks_.back().role = "stop pulse";
        pass(e, d, end, "trailer");
        report(e, end, "trailer");
    }

    // What a space no symbol takes is judged against as a frame's end: the trailer, or, for one
    // below the shortest symbol, the dark up to it; on a bound two symbols share, that bound alone.
    Window endWindow(double d) const {
        if (t_.trailer.accepts(d)) return t_.trailer;
        const double shortest = t_.symbolSpaces.front().lower();
        if (d <= shortest) return {shortest / 2, shortest / 2, shortest / 2, false, true};
        return {d, 0, 0, true, true};
    }

    void report(const Event& e, const Window& w, const char* role) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(count_, false, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, e.d, w, role,
                 [this, count = count_, bits = bits_] { return refusal(count, bits); });
            return;
        }
        emit(Kind::Full, *p, scancode, toggle, e.index);
        state_ = State::Idle;
    }

    State state_ = State::Idle;
    int count_ = 0;  // bits read
    uint64_t bits_ = 0;
};

// iMON: every element is cut into units (one more while more than half a unit is left; an element
// of half a unit or less is not seen); a lit unit starts a frame (the header), then each bit,
// scancode bit 30 first, is a check unit and a value unit (lit for 0), and the first unit after
// bit 0 must be dark. After an error everything is ignored until 10 ms of dark. One check per
// element against the window of the units it holds, named by its first unit.
class ImonDecoder : public Decoder {
  public:
    using Decoder::Decoder;

  private:
    enum class State { Idle, Check, Value, Finished, Resync };
    static constexpr int kTop = coding::kImonBits - 1;
    static constexpr double kResyncSpace = 10000;
    // Scancodes the decoder treats specially: one flips the stick between mouse and keys; in key
    // mode a stick frame that moves both ways becomes the arrow key of its larger move.
    static constexpr uint64_t kStickMode = 0x299115B7;
    static constexpr uint64_t kStickMask = 0xFC0000FF, kStick = 0x680000B7;
    static constexpr uint64_t kDown = 0x289515B7, kUp = 0x2AA515B7, kRight = 0x2BA515B7,
                              kLeft = 0x29A515B7;

    void reset() override { state_ = State::Resync; }
    // The header, two units a bit, the trailer.
    size_t frameChecks() const override { return 2 * coding::kImonBits + 2; }

    // The role of the unit about to be read; bits count in the order sent (bit 0 is scancode
    // bit 30).
    Role unitRole() const {
        switch (state_) {
            case State::Check:
                return {"", "bit", kTop - count_, "check"};
            case State::Value:
                return {"", "bit", kTop - count_, "value"};
            case State::Finished:
                return "trailer";
            default:
                return "header pulse";
        }
    }

    Window units(double k) const {
        Window w = t_.half;
        w.nominal *= k;
        return w;
    }
    // How many units rc-core cuts out of d.
    double unitsIn(double d) const { return std::ceil((d - t_.half.lower()) / t_.half.nominal); }

    void step(const Event& e) override {
        if (state_ == State::Resync) {
            if (!e.lit && e.d > kResyncSpace) state_ = State::Idle;
            return;
        }
        const double unit = t_.half.nominal;
        if (!(e.d > t_.half.lower())) return;  // too short to be seen
        if (state_ == State::Idle && !e.lit) return;
        double r = e.d;
        int used = 0;
        const Role first = unitRole();
        while (r > t_.half.lower()) {
            const double before = r;
            r = std::max(r - unit, 0.0);
            const Role role = unitRole();
            switch (state_) {
                case State::Idle:
                    begin(e);
                    count_ = kTop;
                    bits_ = 0;
                    state_ = State::Check;
                    break;
                case State::Check:
                    if (checked(count_)) {
                        lastCheck_ = e.lit;
                    } else if (e.lit) {
                        broke(e, used, role, [bit = count_] {
                            return "the check unit of scancode bit " + std::to_string(bit) +
                                   " is lit; it is always dark";
                        });
                        return;
                    }
                    state_ = State::Value;
                    break;
                case State::Value:
                    bits_ = bits_ << 1 | (e.lit ? 0 : 1);
                    if (checked(count_) && lastCheck_ != ((bits_ & 3) == 0)) {
                        broke(e, used, role, [bit = count_, lit = lastCheck_, bits = bits_] {
                            return "the check unit of scancode bit " + std::to_string(bit) +
                                   " is " + (lit ? "lit" : "dark") + ", but bits " +
                                   std::to_string(bit + 1) + " and " + std::to_string(bit) +
                                   " are " + std::to_string(bits >> 1 & 1) + " and " +
                                   std::to_string(bits & 1) + (lit ? "" : " (both 0: lit)");
                        });
                        return;
                    }
                    state_ = count_-- == 0 ? State::Finished : State::Check;
                    break;
                case State::Finished:
                    if (e.lit) {
                        broke(e, used, role,
                              [] { return "a lit unit where the frame's end was due"; });
                        return;
                    }
                    if (used > 0) pass(e, used * unit, units(used), first);
                    pass(e, before, t_.trailer, "trailer");
                    report(e);
                    return;
                case State::Resync:
                    return;
            }
            ++used;
        }
        pass(e, e.d, units(used), first);
    }

    static bool checked(int bit) { return (coding::kImonCheckedBits >> bit & 1) != 0; }

    // The frame breaks at the unit after `used` units of this element.
    template <typename MakeReason>
    void broke(const Event& e, int used, const Role& role, MakeReason&& reason) {
        const double k = std::isinf(e.d) ? used + 1 : unitsIn(e.d);
        fail(e, e.d, units(k), role, std::forward<MakeReason>(reason));
    }

    void report(const Event& e) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(coding::kImonBits, false, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, e.d, t_.trailer, "trailer",
                 [this, bits = bits_] { return refusal(coding::kImonBits, bits); });
            return;
        }
        emit(Kind::Full, *p, stick(scancode), 0, e.index);
        state_ = State::Idle;
    }

    // The stick's X or Y move: four value bits in reverse order, and a sign.
    static int stickMove(uint64_t byte, bool negative) {
        const int v = static_cast<int>((byte & 0x08) | (byte & 0x10) >> 2 | (byte & 0x20) >> 4 |
                                       (byte & 0x40) >> 6);
        return negative ? v - 16 : v;
    }

    uint64_t stick(uint64_t scancode) {
        if (scancode == kStickMode) stickKeys_ = !stickKeys_;
        if ((scancode & kStickMask) != kStick || !stickKeys_) return scancode;
        const int x = stickMove(scancode >> 16, (scancode & 0x02000000) != 0);
        const int y = stickMove(scancode >> 8, (scancode & 0x01000000) != 0);
        if (x == 0 || y == 0) return scancode;
        if (std::abs(y) > std::abs(x)) return y > 0 ? kDown : kUp;
        return x > 0 ? kRight : kLeft;
    }

    State state_ = State::Idle;
    int count_ = 0;  // the scancode bit being read
    uint64_t bits_ = 0;
    bool lastCheck_ = false;
    bool stickKeys_ = false;  // the stick sends arrow keys (else mouse moves); kept across frames
};

// MCIR-2 (the mce_kbd decoder): leader pulse, then Manchester bits (1 = pulse then space): five
// header bits whose low four choose the body, keyboard 32 bits or mouse 29; the frame ends at the
// first dark after its last bit. Every element at or below the floor resets it; a first half is
// the whole of what is left of an element, up to 2.5 units.
class Mcir2Decoder : public ManchesterDecoder {
  public:
    using ManchesterDecoder::ManchesterDecoder;

  private:
    enum class State { Idle, BitStart, BitEnd, Finished };
    static constexpr int kHeaderBits = coding::kMcir2HeaderBits;

    void reset() override { state_ = State::Idle; }
    // Leader pulse, at most two halves a bit, the trailer.
    size_t frameChecks() const override { return 2 * mostBits() + 2; }

    static Role role(int bit, const char* half) {
        if (bit < kHeaderBits) return {"", "header bit", bit, half};
        return {"", "bit", bit - kHeaderBits, half};
    }

    void step(const Event& e) override {
        double r = e.d;
        for (;;) {
            switch (state_) {
                case State::Idle:
                    if (!e.lit) return;
                    begin(e);
                    if (!expect(e, r, t_.leaderPulse, "leader pulse")) return;
                    count_ = 0;
                    bits_ = 0;
                    body_ = 0;
                    state_ = State::BitStart;
                    return;
                case State::BitStart:
                    if (!expect(e, r, t_.half, role(count_, "first half"))) return;
                    bits_ = bits_ << 1 | (e.lit ? 1 : 0);
                    ++count_;
                    state_ = State::BitEnd;
                    return;
                case State::BitEnd: {
                    const int bit = count_ - 1;
                    const bool more = secondHalf(e, &r, t_.half, role(bit, "second half"));
                    if (!active_) return;
                    if (count_ == kHeaderBits && body_ == 0 && !chooseBody(e, r, bit)) return;
                    state_ = count_ == kHeaderBits + body_ ? State::Finished : State::BitStart;
                    if (!more) return;
                    break;
                }
                case State::Finished:
                    if (e.lit) {
                        fail(e, r, t_.trailer, "trailer",
                             [] { return "a pulse where the frame's end was due"; });
                        return;
                    }
                    pass(e, r, t_.trailer, "trailer");
                    finish(e, r);
                    return;
            }
        }
    }

    bool chooseBody(const Event& e, double r, int bit) {
        const uint64_t kind = bits_ & coding::kMcir2HeaderMask;
        body_ = kind == coding::kMcir2KeyboardHeader ? coding::kMcir2KeyboardBits
                : kind == coding::kMcir2MouseHeader  ? coding::kMcir2MouseBits
                                                     : 0;
        if (body_ != 0) return true;
        fail(e, r, t_.half, role(bit, "second half"), [header = bits_] {
            return "header " + hex(header) + ": neither a keyboard's (0x4) nor a mouse's (0x1)";
        });
        return false;
    }

    void finish(const Event& e, double r) {
        uint64_t scancode = 0;
        unsigned toggle = 0;
        const ProtocolInfo* p = unpack(count_, false, bits_, &scancode, &toggle);
        if (p == nullptr) {
            fail(e, r, t_.trailer, "trailer",
                 [this, count = count_, bits = bits_] { return refusal(count, bits); });
            return;
        }
        emit(Kind::Full, *p, scancode, toggle, e.index);
        state_ = State::Idle;
    }

    State state_ = State::Idle;
    int count_ = 0;  // bits read, header included
    int body_ = 0;   // body bits the header asks for; 0 before the header is read
    uint64_t bits_ = 0;
};

// ---- The decoders a keymap loads ----------------------------------------------------------------

// ir-keytable's decoders: every element within `margin` of its nominal value, both bounds
// excluded; the space after a frame is not checked, and a frame is reported on the element that
// completes it. Parameters left out are the decoder's defaults.
class KeymapDecoder : public Decoder {
  public:
    KeymapDecoder(const Timing* timing, ProtocolSet enabled,
                  std::shared_ptr<const DecoderParams> params)
        : Decoder(timing, enabled), k_(paramsOf({members_.front()->protocol, 0, params})) {
        params_ = std::move(params);
    }

  protected:
    Window near(double nominal) const {
        const double m = static_cast<double>(k_[Param::Margin]);
        return {nominal, m, m, false, false};
    }
    Window near(Param p) const { return near(static_cast<double>(k_[p])); }

    int bits() const { return static_cast<int>(k_.bits()); }

    void startBits() {
        count_ = 0;
        value_ = 0;
    }
    void addBit(int bit) {
        if (k_.reversed()) {
            if (count_ < 64) value_ |= uint64_t(bit) << count_;
        } else {
            value_ = value_ << 1 | uint64_t(bit);
        }
        ++count_;
    }

    // The frame's bits as its decoder reports them: manchester's toggle bit taken out as the
    // toggle, its scancode_mask cleared.
    void reportFrame(size_t last) {
        uint64_t scancode = value_;
        unsigned toggle = 0;
        if (k_.hasToggle()) {
            const uint64_t bit = uint64_t{1} << k_[Param::ToggleBit];
            toggle = (scancode & bit) != 0 ? 1 : 0;
            scancode &= ~bit;
        }
        if (k_.protocol() == Protocol::Manchester) {
            scancode &= ~static_cast<uint64_t>(k_[Param::ScancodeMask]);
        }
        last_ = scancode;
        emit(Kind::Full, *members_.front(), scancode, toggle, last);
        reset();
    }
    void reportRepeat(size_t last) {
        emit(Kind::Repeat, *members_.front(), last_.value_or(0), 0, last);
        reset();
    }

    const DecoderParams k_;
    int count_ = 0;
    uint64_t value_ = 0;
    std::optional<uint64_t> last_;  // the scancode of the frame a repeat code repeats
};

// pulse_distance and pulse_length: a header (or, with header_optional, none) or a repeat code,
// then the bits; the first carries each bit in its space, the second in its pulse.
class KeymapPulseDecoder : public KeymapDecoder {
  public:
    using KeymapDecoder::KeymapDecoder;

  private:
    enum class State { Idle, HeaderSpace, BitPulse, BitSpace, Trailer, RepeatTrailer };

    bool inSpace() const { return k_.protocol() == Protocol::PulseDistance; }
    void reset() override { state_ = State::Idle; }
    // Header pulse and space, a pulse and a space a bit, the trailer.
    size_t frameChecks() const override { return 2 * static_cast<size_t>(bits()) + 3; }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Idle: {
                if (!e.lit) return;
                begin(e);
                header_ = k_[Param::HeaderPulse] > 0 && near(Param::HeaderPulse).accepts(d);
                repeat_ = k_[Param::RepeatPulse] > 0 && near(Param::RepeatPulse).accepts(d);
                const Window firstBit =
                        inSpace() ? near(Param::BitPulse)
                                  : closest(d, near(Param::Bit1Pulse), near(Param::Bit0Pulse));
                // With header_optional a frame may start with its first bit; a pulse that fits
                // the header too is told apart by the space after it.
                firstBit_ = k_[Param::HeaderOptional] != 0 && firstBit.accepts(d);
                if (header_ || repeat_) {
                    pass(e, d, near(header_ ? Param::HeaderPulse : Param::RepeatPulse),
                         header_ ? "leader pulse" : "repeat pulse");
                    firstPulse_ = e;
                    state_ = State::HeaderSpace;
                    return;
                }
                if (firstBit_) {
                    startBits();
                    state_ = State::BitPulse;
                    step(e);
                    return;
                }
                const Window leader =
                        k_[Param::HeaderPulse] > 0 ? near(Param::HeaderPulse) : Window{};
                const Window repeat =
                        k_[Param::RepeatPulse] > 0 ? near(Param::RepeatPulse) : Window{};
                fail(e, d, closest(d, leader, k_[Param::HeaderOptional] != 0 ? firstBit : repeat),
                     "leader pulse");
                return;
            }
            case State::HeaderSpace:
                if (header_ && near(Param::HeaderSpace).accepts(d)) {
                    pass(e, d, near(Param::HeaderSpace), "leader space");
                    startBits();
                    state_ = State::BitPulse;
                    return;
                }
                if (repeat_ && near(Param::RepeatSpace).accepts(d)) {
                    pass(e, d, near(Param::RepeatSpace), "repeat space");
                    state_ = State::RepeatTrailer;
                    return;
                }
                if (firstBit_) {
                    // No header after all: the pulse was the first bit's, this its space.
                    checks_.clear();
                    startBits();
                    state_ = State::BitPulse;
                    step(firstPulse_);
                    if (active_) step(e);
                    return;
                }
                fail(e, d,
                     header_ && repeat_
                             ? closest(d, near(Param::HeaderSpace), near(Param::RepeatSpace))
                             : near(header_ ? Param::HeaderSpace : Param::RepeatSpace),
                     header_ ? "leader space" : "repeat space");
                return;
            case State::BitPulse:
                if (inSpace()) {
                    if (!expect(e, d, near(Param::BitPulse), bitRole(count_, "pulse"))) return;
                    state_ = State::BitSpace;
                    return;
                } else {
                    const int bit = expectBit(e, d, near(Param::Bit1Pulse), near(Param::Bit0Pulse),
                                              bitRole(count_, "pulse"));
                    if (bit < 0) return;
                    addBit(bit);
                    // pulse_length reports the frame on its last bit's pulse.
                    if (count_ == bits()) {
                        reportFrame(e.index);
                    } else {
                        state_ = State::BitSpace;
                    }
                    return;
                }
            case State::BitSpace:
                if (inSpace()) {
                    const int bit = expectBit(e, d, near(Param::Bit1Space), near(Param::Bit0Space),
                                              bitRole(count_, "space"));
                    if (bit < 0) return;
                    addBit(bit);
                    state_ = count_ == bits() ? State::Trailer : State::BitPulse;
                } else {
                    if (!expect(e, d, near(Param::BitSpace), bitRole(count_ - 1, "space"))) return;
                    state_ = State::BitPulse;
                }
                return;
            case State::Trailer:
                if (!expect(e, d, near(Param::TrailerPulse), "trailer pulse")) return;
                reportFrame(e.index);
                return;
            case State::RepeatTrailer:
                if (!expect(e, d, near(Param::TrailerPulse), "trailer pulse")) return;
                reportRepeat(e.index);
                return;
        }
    }

    State state_ = State::Idle;
    bool header_ = false;    // the frame's first pulse fits the header
    bool repeat_ = false;    // ... or the repeat code's
    bool firstBit_ = false;  // ... or, with header_optional, the first bit's
    Event firstPulse_{0, true, 0};
};

// manchester: an optional header, then bits highest first, a 1 a space then a pulse and a 0 a
// pulse then a space, the first a 1 whose space is not seen (after nothing or the header's
// space). A pulse or space may hold a half of two bits (1 then 0, 0 then 1): the first half's
// nominal value is taken off and the rest read as the next bit's half. The frame is reported
// when its last bit is whole; a last 0 is completed by any space.
class KeymapManchesterDecoder : public KeymapDecoder {
  public:
    using KeymapDecoder::KeymapDecoder;

  private:
    enum class State { Idle, HeaderSpace, BitStart, MidBit };

    void reset() override { state_ = State::Idle; }
    // Header pulse and space, two halves a bit.
    size_t frameChecks() const override { return 2 * static_cast<size_t>(bits()) + 2; }

    Param firstHalf(int bit) const { return bit ? Param::OneSpace : Param::ZeroPulse; }
    Param secondHalf(int bit) const { return bit ? Param::OnePulse : Param::ZeroSpace; }

    void step(const Event& e) override {
        const double d = e.d;
        switch (state_) {
            case State::Idle:
                if (!e.lit) return;
                begin(e);
                startBits();
                if (k_[Param::HeaderPulse] > 0) {
                    if (!expect(e, d, near(Param::HeaderPulse), "leader pulse")) return;
                    state_ = k_[Param::HeaderSpace] > 0 ? State::HeaderSpace : State::BitStart;
                    return;
                }
                bit_ = 1;  // the first bit's space is not seen
                midBit(e, d);
                return;
            case State::HeaderSpace:
                if (!expect(e, d, near(Param::HeaderSpace), "leader space")) return;
                bit_ = 1;
                state_ = State::MidBit;
                return;
            case State::BitStart: {
                bit_ = e.lit ? 0 : 1;
                const Role role = bitRole(count_, "first half");
                if (count_ == 0 && bit_ == 0) {
                    fail(e, d, near(firstHalf(1)), role,
                         [] { return "a frame's first bit is a 1, a space then a pulse"; });
                    return;
                }
                if (!expect(e, d, near(firstHalf(bit_)), role)) return;
                state_ = State::MidBit;
                return;
            }
            case State::MidBit:
                midBit(e, d);
                return;
        }
    }

    // The second half of bit_ in d, and perhaps the first half of the next bit.
    void midBit(const Event& e, double d) {
        const bool last = count_ + 1 == bits();
        if (last && bit_ == 0) {
            // Its space half ends the frame, however long.
            addBit(0);
            reportFrame(e.index);
            return;
        }
        const Window alone = near(secondHalf(bit_));
        const Role role = bitRole(count_, "second half");
        if (alone.accepts(d) || last) {
            if (!expect(e, d, alone, role)) return;
            addBit(bit_);
            if (count_ == bits()) {
                reportFrame(e.index);
            } else {
                state_ = State::BitStart;
            }
            return;
        }
        // A 1's pulse runs on into a 0's, a 0's space into a 1's.
        const int next = bit_ ? 0 : 1;
        const double rest = d - alone.nominal;
        const Window merged = near(firstHalf(next));
        const Role nextRole = bitRole(count_ + 1, "first half");
        if (!merged.accepts(rest)) {
            if (alone.slack(d) >= merged.slack(rest)) {
                fail(e, d, alone, role);
            } else {
                fail(e, rest, merged, nextRole);
            }
            return;
        }
        pass(e, rest, merged, nextRole);
        addBit(bit_);
        bit_ = next;
        state_ = State::MidBit;
    }

    State state_ = State::Idle;
    int bit_ = 0;  // the bit being read
};

// samsung36: the leader, the first bits, a pulse and the separating space in place of a bit, the
// rest, a trailer pulse; bits highest first (the timings are Codings.h's).
class KeymapSamsung36Decoder : public KeymapDecoder {
  public:
    using KeymapDecoder::KeymapDecoder;

  private:
    enum class State { Idle, LeaderSpace, BitPulse, BitSpace, SeparatorSpace, Trailer };

    void reset() override { state_ = State::Idle; }
    // Leader, two a bit, the separator, the trailer.
    size_t frameChecks() const override { return 2 * coding::kSamsung36Bits + 5; }

    void step(const Event& e) override {
        using namespace coding;
        const double d = e.d;
        switch (state_) {
            case State::Idle:
                if (!e.lit) return;
                begin(e);
                if (!expect(e, d, near(kSamsung36Leader), "leader pulse")) return;
                state_ = State::LeaderSpace;
                return;
            case State::LeaderSpace:
                if (!expect(e, d, near(kSamsung36Leader), "leader space")) return;
                startBits();
                separated_ = false;
                state_ = State::BitPulse;
                return;
            case State::BitPulse:
                if (count_ == kSamsung36FirstBits && !separated_) {
                    if (!expect(e, d, near(kSamsung36Pulse), "separator pulse")) return;
                    state_ = State::SeparatorSpace;
                    return;
                }
                if (!expect(e, d, near(kSamsung36Pulse), bitRole(count_, "pulse"))) return;
                state_ = State::BitSpace;
                return;
            case State::SeparatorSpace:
                if (!expect(e, d, near(kSamsung36Separator), "separator space")) return;
                separated_ = true;
                state_ = State::BitPulse;
                return;
            case State::BitSpace: {
                const int bit = expectBit(e, d, near(kSamsung36OneSpace), near(kSamsung36ZeroSpace),
                                          bitRole(count_, "space"));
                if (bit < 0) return;
                addBit(bit);
                state_ = count_ == kSamsung36Bits ? State::Trailer : State::BitPulse;
                return;
            }
            case State::Trailer:
                if (!expect(e, d, near(kSamsung36Pulse), "trailer pulse")) return;
                reportFrame(e.index);
                return;
        }
    }

    State state_ = State::Idle;
    bool separated_ = false;
};

std::unique_ptr<Decoder> makeDecoder(const Timing* timing, ProtocolSet enabled,
                                     std::shared_ptr<const DecoderParams> params = nullptr) {
    switch (timing->coding) {
        case Coding::KeymapPulseDistance:
        case Coding::KeymapPulseLength:
            return std::make_unique<KeymapPulseDecoder>(timing, enabled, std::move(params));
        case Coding::KeymapManchester:
            return std::make_unique<KeymapManchesterDecoder>(timing, enabled, std::move(params));
        case Coding::KeymapSamsung36:
            return std::make_unique<KeymapSamsung36Decoder>(timing, enabled, std::move(params));
        case Coding::PulseDistance:
            return std::make_unique<PulseDistanceDecoder>(timing, enabled);
        case Coding::Rc5:
            return std::make_unique<Rc5Decoder>(timing, enabled);
        case Coding::Rc6:
            return std::make_unique<Rc6Decoder>(timing, enabled);
        case Coding::Sony:
            return std::make_unique<SonyDecoder>(timing, enabled);
        case Coding::Sharp:
            return std::make_unique<SharpDecoder>(timing, enabled);
        case Coding::Xmp:
            return std::make_unique<XmpDecoder>(timing, enabled);
        case Coding::RcMm:
            return std::make_unique<RcMmDecoder>(timing, enabled);
        case Coding::Imon:
            return std::make_unique<ImonDecoder>(timing, enabled);
        case Coding::Mcir2:
            return std::make_unique<Mcir2Decoder>(timing, enabled);
    }
    return nullptr;
}

// The order in which rc-core's decoders see each event, one protocol standing for its decoder:
// the order they registered in, which for decoders built into the kernel is the link order of
// drivers/media/rc: nec, rc5, rc6, jvc, sony, sanyo, sharp, mce_kbd, xmp, imon, rc-mm. BPF
// decoders (xbox-dvd) run after the kernel's. Two frames that end on the same event are reported
// in this order.
constexpr Protocol kDecoderOrder[] = {Protocol::Nec, Protocol::Rc5, Protocol::Rc6_0, Protocol::Jvc,
                                      Protocol::Sony12, Protocol::Sanyo, Protocol::Sharp,
                                      // the rest of rc-core's, then the BPF decoder
                                      Protocol::Mcir2Kbd, Protocol::Xmp, Protocol::Imon,
                                      Protocol::RcMm12, Protocol::XboxDvd,
                                      // the decoders rc-core lacks, in the order they were added
                                      Protocol::Samsung32, Protocol::Kaseikyo, Protocol::Rca};

// Every timing once, in kDecoderOrder; a timing it leaves out comes last, in table order.
std::vector<const Timing*> decoderOrder() {
    std::vector<const Timing*> order;
    const auto add = [&](const Timing* t) {
        if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
    };
    for (Protocol p : kDecoderOrder) add(info(p).timing);
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) add(p->timing);
    return order;
}

Part partOf(Kind kind) {
    switch (kind) {
        case Kind::Full:
            return Part::Whole;
        case Kind::Repeat:
            return Part::RepeatOnly;
        case Kind::FirstHalf:
            return Part::FirstHalfOnly;
        case Kind::SecondHalf:
            return Part::SecondHalfOnly;
    }
    return Part::Whole;
}

// Whether frame f carries on match m of the key before it: a repeat from the same decoder, or
// the same frame again where a frame with a leader is not a new press.
bool continues(const Frame& f, const Match& m) {
    if (info(m.protocol).timing != f.timing || f.params != m.params) return false;
    if (f.kind == Kind::Repeat) return m.part == Part::Whole || m.part == Part::RepeatOnly;
    if (m.part != Part::Whole) return false;
    return f.kind == Kind::Full && !f.timing->headerlessRepeats && f.protocol == m.protocol &&
           f.scancode == m.scancode && f.toggle == m.toggle;
}

std::vector<Key> assemble(std::vector<Frame> frames, const std::vector<const Timing*>& order) {
    auto rank = [&](const Timing* t) {
        return std::find(order.begin(), order.end(), t) - order.begin();
    };
    std::stable_sort(frames.begin(), frames.end(), [&](const Frame& a, const Frame& b) {
        if (a.first != b.first) return a.first < b.first;
        return rank(a.timing) < rank(b.timing);
    });
    std::vector<Key> keys;
    size_t i = 0;
    while (i < frames.size()) {
        // A slot: frames whose spans overlap read the same stretch of signal.
        size_t j = i + 1;
        size_t end = frames[i].last;
        while (j < frames.size() && frames[j].first <= end) {
            end = std::max(end, frames[j].last);
            ++j;
        }
        const size_t next = j;
        // A lone Sharp half is weak evidence (a run of RC6 zeros looks like one): it is only
        // reported where no whole frame or repeat reads that stretch.
        const auto partial = [](const Frame& f) {
            return f.kind == Kind::FirstHalf || f.kind == Kind::SecondHalf;
        };
        if (std::any_of(frames.begin() + i, frames.begin() + j,
                        [&](const Frame& f) { return !partial(f); })) {
            const auto kept = std::stable_partition(frames.begin() + i, frames.begin() + j,
                                                    [&](const Frame& f) { return !partial(f); });
            j = kept - frames.begin();
        }
        std::vector<Match*> targets;
        if (!keys.empty()) {
            for (size_t k = i; k < j; ++k) {
                Match* target = nullptr;
                for (Match& m : keys.back().matches) {
                    if (continues(frames[k], m)) target = &m;
                }
                if (target == nullptr) break;
                targets.push_back(target);
            }
        }
        if (!keys.empty() && targets.size() == j - i) {
            for (size_t k = i; k < j; ++k) {
                Match& m = *targets[k - i];
                ++m.repeats;
                m.last = std::max(m.last, frames[k].last);
                m.checks.insert(m.checks.end(), frames[k].checks.begin(), frames[k].checks.end());
            }
        } else {
            Key key;
            for (size_t k = i; k < j; ++k) {
                Frame& f = frames[k];
                Match m;
                m.protocol = f.protocol;
                m.part = partOf(f.kind);
                m.scancode = m.part == Part::RepeatOnly ? 0 : f.scancode;
                m.toggle = f.toggle;
                m.kernel = m.part == Part::Whole && info(f.protocol).rcCore;
                m.first = f.first;
                m.last = f.last;
                m.checks = std::move(f.checks);
                m.params = std::move(f.params);
                key.matches.push_back(std::move(m));
            }
            std::stable_sort(
                    key.matches.begin(), key.matches.end(), [&](const Match& a, const Match& b) {
                        if (a.kernel != b.kernel) return a.kernel;
                        if (a.last != b.last) return a.last < b.last;
                        return rank(info(a.protocol).timing) < rank(info(b.protocol).timing);
                    });
            keys.push_back(std::move(key));
        }
        i = next;
    }
    return keys;
}

}  // namespace

const Check* Match::weakest() const {
    const Check* w = nullptr;
    for (const Check& c : checks) {
        if (w == nullptr || c.slack() < w->slack()) w = &c;
    }
    return w;
}

std::string describe(const Check& check) {
    std::string s = check.role + " (#" + std::to_string(check.index) + ") " +
                    number(check.measured) + " us, window " + describe(check.window);
    char tail[64];
    std::snprintf(tail, sizeof tail, ": slack %s us (%.1f %%)", number(check.slack()).c_str(),
                  check.percent());
    return s + tail;
}

Decoding decode(const std::vector<double>& durations) {
    return decode(durations, ProtocolSet::all());
}

Decoding decode(const std::vector<double>& durations, ProtocolSet enabled,
                const LoadedDecoders& loaded) {
    static const std::vector<const Timing*> order = decoderOrder();
    std::vector<std::unique_ptr<Decoder>> decoders;
    const auto isLoaded = [&loaded](Protocol p) {
        for (const auto& k : loaded) {
            if (k && k->protocol() == p) return true;
        }
        return false;
    };
    for (const Timing* t : order) {
        bool on = false;
        for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
            on = on || (p->timing == t && enabled.has(p->protocol) && !isLoaded(p->protocol));
        }
        if (on) decoders.push_back(makeDecoder(t, enabled));
    }
    for (const auto& k : loaded) {
        if (!k || !takesParameters(k->protocol()) || !k->fault().empty()) continue;
        const ProtocolInfo& p = info(k->protocol());
        decoders.push_back(makeDecoder(p.timing, enabled.with(p.protocol), k));
    }

    const size_t n = durations.size();
    std::vector<double> starts(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) starts[i + 1] = starts[i] + durations[i];
    for (auto& d : decoders) d->setStarts(&starts);
    for (size_t i = 0; i < n; ++i) {
        const bool lit = i % 2 == 0;
        const Event e{i, lit, (!lit && i + 1 == n) ? kForever : durations[i]};
        for (auto& d : decoders) d->feed(e);
    }
    if (n % 2 == 1) {
        for (auto& d : decoders) d->feed({n, false, kForever});
    }

    std::vector<Frame> frames;
    for (auto& d : decoders) {
        for (Frame& f : d->frames) frames.push_back(std::move(f));
    }
    Decoding result;
    result.keys = assemble(std::move(frames), order);
    if (result.keys.empty()) {
        const Decoder::Attempt* best = nullptr;
        for (auto& d : decoders) {
            if (d->best && (best == nullptr || Decoder::further(*d->best, *best))) {
                best = &*d->best;
            }
        }
        if (best) result.failure = best->failure();
    }
    return result;
}

bool readsAs(const Match& match, const Code& code, unsigned toggle) {
    const uint64_t toggleBit = toggleBitOf(code.protocol, code.scancode);
    const uint64_t scancode = code.scancode & ~toggleBit;
    const unsigned sentToggle = (code.scancode & toggleBit) != 0 ? 1u : (toggle & 1);
    return match.part == Part::Whole && match.protocol == code.protocol &&
           match.scancode == scancode && sameParams(match.params, code.params) &&
           (!hasToggle(code) || match.toggle == sentToggle);
}

Code codeOf(const Match& match) {
    return Code{match.protocol, match.scancode, match.params};
}

AsSent decodeAsSent(const std::vector<double>& durations, const Code& code, unsigned toggle) {
    AsSent r;
    r.enabled = ProtocolSet::keymap(code.protocol);
    r.decoding = decode(durations, r.enabled, LoadedDecoders{code.params});
    r.asSent = r.decoding.keys.size() == 1 && !r.decoding.keys[0].matches.empty() &&
               readsAs(r.decoding.keys[0].matches[0], code, toggle);
    return r;
}

}  // namespace zk::irproto
