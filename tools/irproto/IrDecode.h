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

// What a TV's receiver makes of a signal: every protocol decoder runs over the lit/dark
// durations as rc-core's decoders run over a receiver's events (same state machines, same
// windows and comparisons, floor checks, Manchester half-bit splitting, "at least" trailers, same
// order on each event), and each check it makes is kept, so the report can say how close every
// element came to the first value the decoder would read differently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IrProtocol.h"

namespace zk::irproto {

// One window check a decoder made on one element.
struct Check {
    // The input element. An index equal to the input's size is the dark that follows its last
    // (lit) element; the dark after the last element never ends.
    size_t index = 0;
    std::string role;  // "leader pulse", "bit 7 space", "trailer", ...
    // What was measured: the element, or what was left of it after earlier half-bits were split
    // off (Manchester), or pulse + space (Sharp's bit periods). +infinity for the final dark.
    double measured = 0;
    Window window;

    double slack() const { return window.slack(measured); }
    // slack as a share of the most the window allows (Window::halfWidth): 100 in its middle, which
    // is its nominal value where the window is symmetric, 0 on the edge (and for a window of one
    // value).
    double percent() const {
        return window.halfWidth() > 0 ? 100.0 * slack() / window.halfWidth() : 0;
    }
};

enum class Part : uint8_t {
    Whole,           // a complete frame
    FirstHalfOnly,   // Sharp: a first half without its second
    SecondHalfOnly,  // Sharp: a second half without a first (its command inverted back)
    RepeatOnly,      // a repeat code or headerless repeat with no frame before it to repeat
};

// One protocol's reading of a stretch of the signal: a frame and the repeats that followed it.
struct Match {
    Protocol protocol = Protocol::Nec;
    uint64_t scancode = 0;  // RepeatOnly: 0
    unsigned toggle = 0;    // only where the protocol has one
    unsigned repeats = 0;   // repeat codes, headerless repeats or identical frames after the first
    Part part = Part::Whole;
    bool kernel = false;         // rc-core would report it (an rc-core protocol, a whole frame)
    size_t first = 0, last = 0;  // the input elements it spans
    std::vector<Check> checks;   // in the order made, repeats included
    // A keymap decoder's parameters (nullptr: the table's protocols, and a keymap decoder's
    // defaults).
    std::shared_ptr<const DecoderParams> params;

    // The check with the smallest slack (the frame's margin); nullptr when there is none.
    const Check* weakest() const;
};

// The code a match reads, with its decoder's parameters.
Code codeOf(const Match& match);

// One key press as the receiver sees it: matches[0] is what rc-core reports first, the others
// read the same stretch of signal too (a samsung32 frame is necx or nec32 to rc-core; with every
// decoder on, a sony15 frame is rc5_sz first). Order: what rc-core reports before the rest; then
// the frame that ended first (rc-core reports a key on the event that ends its frame); then, for
// frames that end on the same event, the order in which rc-core's decoders see an event: the
// order they registered in, which for decoders built into the kernel is their link order, nec,
// rc5, rc6, jvc, sony, sanyo, sharp, mce_kbd, xmp, imon, rc-mm (then ir-keytable's BPF decoder
// for xbox-dvd, then the decoders rc-core lacks, samsung32, kaseikyo and rca).
struct Key {
    std::vector<Match> matches;
};

// Why nothing matched: the decoder that got furthest into the signal in one frame (the longest
// time from the frame's first element to the one that broke it; on a tie, the larger share of its
// frame read) and the check that broke it. For a frame whose every element fits but whose
// content does not (a bit count, a check byte), the check is the one at which that was decided.
struct Failure {
    std::string decoder;    // "nec", "rc5", "rc6", "sony", "jvc", "sanyo", "sharp", "imon", ...
    size_t frameStart = 0;  // the element its frame began with
    size_t checksPassed = 0;
    Check check;
    std::string reason;  // in words, window included
};

struct Decoding {
    std::vector<Key> keys;  // in signal order; a toggle flip or another key starts a new one
    std::optional<Failure> failure;  // set when keys is empty and some decoder started a frame
};

// A keymap's decoders with their parameters, in the order the keymap loads them.
using LoadedDecoders = std::vector<std::shared_ptr<const DecoderParams>>;

// durations: lit, dark, lit, ... in microseconds, starting lit. Every decoder of
// ProtocolSet::all() is on.
Decoding decode(const std::vector<double>& durations);
// Only the decoders of the enabled protocols run, and they report only enabled protocols (rc-core
// runs a decoder when any of its protocols is on); then each decoder `loaded` names, with its
// parameters, in that order, in place of that protocol's decoder with its defaults. A loaded
// decoder whose parameters have a fault() reads nothing, and still stands in for the defaults.
Decoding decode(const std::vector<double>& durations, ProtocolSet enabled,
                const LoadedDecoders& loaded = {});

// Whether a match reads as this code: a whole frame of its protocol and scancode, from a decoder
// with the code's parameters, and, where the protocol has a toggle, that toggle (rc6_mce: scancode
// bit 15 counts as the toggle).
bool readsAs(const Match& match, const Code& code, unsigned toggle = 0);

// "Decodes as sent": what a receiver that enables code's protocol alone, as a keymap naming it
// does (ProtocolSet::keymap; a keymap decoder with the code's parameters), reads of durations.
struct AsSent {
    ProtocolSet enabled;
    Decoding decoding;    // what that receiver read
    bool asSent = false;  // exactly one key, and readsAs(its first match, code, toggle)
};
AsSent decodeAsSent(const std::vector<double>& durations, const Code& code, unsigned toggle = 0);

// "bit 7 space (#15) 2365 us, window 1689 +/- 281 (1408 .. 1970): slack -395 us (-140.6 %)"
std::string describe(const Check& check);

}  // namespace zk::irproto
