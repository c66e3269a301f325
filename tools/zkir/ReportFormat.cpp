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

#include "ReportFormat.h"

#include <IrDecode.h>
#include <IrProtocol.h>
#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "TextWords.h"

namespace zk::zkir {

// Turns one finished transmission into readable text, JSON or an SVG drawing; nothing is measured
// here, the numbers come from the render report, the receiver's view and the decoder library.
// Every piece is a function that returns a string, and the three entry points at the end of each
// chain join those pieces in order. The text and JSON forms share one summary builder, so they
// cannot disagree about what was read. A null render stops each form early, before the receiver's
// part, so a receiver's view is shown only beside a render. The formatting helper below carries
// nearly all number printing.
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char small[256];
    va_list copy;
    // The first vsnprintf uses up the list it is given, and the long case needs the arguments a
    // second time, so the measuring pass works on a copy and ap stays fresh for the second pass.
    va_copy(copy, ap);
    const int n = vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    std::string out;
    // A negative count is an encoding error in vsnprintf; the caller then gets an empty string
    // instead of a partly written buffer.
    if (n < 0) {
        out.clear();
    } else if (static_cast<size_t>(n) < sizeof(small)) {
        // n leaves out the terminator, so texts of up to 255 characters fit the stack buffer and
        // need one assignment and no second formatting pass.
        out.assign(small, static_cast<size_t>(n));
    } else {
        // One byte more than the text, since vsnprintf writes a terminator inside the size it is
        // told. For n = 300 the string grows to 301, is filled, and is then cut back to 300 so
        // that no NUL stays inside it.
        out.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&out[0], out.size(), fmt, ap);
        out.resize(static_cast<size_t>(n));
    }
    // Each path through the branches above falls through to here: va_start must be matched by
    // va_end in the same function, so an early return in any branch would break that.
    va_end(ap);
    return out;
}

// Only exactly one takes the singular, so zero reads "0 marks". The result is one of the two
// arguments, so it lives as long as they do; callers pass literals.
const char* plural(size_t n, const char* one, const char* many) {
    return n == 1 ? one : many;
}

std::string signalsText(size_t n) {
    return std::to_string(n) + plural(n, " signal", " signals");
}

namespace {

// Vanished rows are called "mark" too, since they stand for a requested mark. "spaces" tells the
// reader that the dark row covers more than one element.
const char* kindName(const Row& row) {
    if (row.kind != RowKind::Dark) return "mark";
    return row.joined() ? "spaces" : "space";
}

// Only the too-short case prints a number, the carrier period the mark was measured against. The
// default covers a mark that was long enough yet lit nothing.
std::string vanishText(const Row& row, const CarrierMeasure& carrier) {
    switch (row.vanishReason) {
        case VanishReason::ShorterThanPeriod:
            return format("vanished: shorter than one period (%.1f us)",
                          usOfBits(carrier.periodBits));
        case VanishReason::AfterEnd:
            return "vanished: starts after the end of the bitstream";
        default:
            return "vanished: nothing lit in its span";
    }
}

// These are the identifiers the JSON carries, kept apart from the prose of vanishText so that a
// reworded sentence does not change what a program parses. A row that did not vanish has no reason
// and would get "".
const char* vanishName(VanishReason reason) {
    switch (reason) {
        case VanishReason::ShorterThanPeriod:
            return "shorterThanPeriod";
        case VanishReason::AfterEnd:
            return "afterEnd";
        case VanishReason::NoLitBits:
            return "noLitBits";
        default:
            return "";
    }
}

// The vanished marks a dark row joins over: "#2, #4" (at most five named).
std::string vanishedWithin(const RenderReport& report, const Row& dark) {
    // The dark row holds only its first and last element, so the names are found by going through
    // all rows for vanished ones in that range. Seven vanished marks give the five lowest numbers
    // and "and 2 more", since the rows are in element order.
    std::string names;
    size_t named = 0;
    size_t more = 0;
    for (const Row& row : report.rows) {
        if (row.kind != RowKind::Vanished || row.first < dark.first || row.first > dark.last) {
            continue;
        }
        // Past five names the loop goes on only to count, so the "more" figure is the true
        // remainder.
        if (named == 5) {
            ++more;
            continue;
        }
        names += (named++ == 0 ? "#" : ", #") + std::to_string(row.first);
    }
    if (more != 0) names += format(" and %zu more", more);
    return names;
}

// The note is more than text for a column: groupedRows uses it as part of the key that decides
// which rows look alike. Anything added here that differs from row to row would split groups that
// now share a line.
std::string rowNote(const RenderReport& report, const Row& row) {
    std::string note;
    // Puts "; " between parts and not before the first, so each case can add its parts without
    // knowing what came before.
    auto add = [&note](const std::string& part) { note += (note.empty() ? "" : "; ") + part; };
    switch (row.kind) {
        case RowKind::Mark:
            add(format("%u period%s", row.periods, row.periods == 1 ? "" : "s"));
            if (row.cut) add("cut by the end of the bitstream");
            break;
        case RowKind::Vanished:
            add(vanishText(row, report.carrier));
            break;
        case RowKind::Dark:
            if (row.merged) {
                // A merged row lies between two rendered marks with nothing vanished in it, so it
                // is a single space and both neighbours exist. Space 3 gives "#2 and #4 are one
                // burst", and first - 1 cannot wrap below zero.
                add(format("merged: #%zu and #%zu are one burst", row.first - 1, row.last + 1));
            }
            // A joined row covers more than one element, and elements alternate between mark and
            // space, so at least one vanished mark is in it and the list of names is not empty.
            if (row.joined())
                add("one dark stretch: mark " + vanishedWithin(report, row) + " vanished");
            if (row.toEnd) add("to the end of the bitstream");
            break;
    }
    return note;
}

std::string carrierText(const CarrierMeasure& c, int32_t requestedHz) {
    // Without a lit bit there is no rendered frequency to give, so the text ends here; the period
    // held in the measure is then just the requested carrier's.
    if (!c.anyLit) return format("none: nothing was lit; %d Hz requested", requestedHz);
    std::string text = format("%.1f Hz (period %u bits = %.1f us)", renderedHz(c.periodBits),
                              c.periodBits, usOfBits(c.periodBits));
    // With no measured period the number printed before this is the nominal one. The words keep a
    // reader from taking it as proof of what was rendered.
    if (!c.measured) text += ", nominal: no mark lasted two periods";
    text += format("; %d Hz requested", requestedHz);
    // Both ranges are printed even when only one of them varies. Equal ends, such as "periods of
    // 66-66 bits", then show that the irregularity is in the lit runs.
    if (!c.regular()) {
        text += format("; irregular: periods of %u-%u bits, lit runs of %u-%u bits",
                       c.minPeriodBits, c.maxPeriodBits, c.minLitBits, c.maxLitBits);
    }
    return text;
}

}  // namespace

// Names come from files in any encoding (a lircd.conf in Latin-1, say), and JSON text is UTF-8:
// well-formed UTF-8 passes unchanged, and each byte that is not part of it is written as
// \u00XX, the Latin-1 character of that byte.
std::string jsonString(const std::string& s) {
    // The index moves in two ways: the escaped cases handle one byte and fall to the increment at
    // the bottom, while a well-formed sequence is copied whole and continues past it. Mixing the
    // two would split or skip characters.
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        const char ch = s[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        // The length of the well-formed UTF-8 sequence that starts at i, with 0 meaning that there
        // is none. It is asked for before the branches because the last two both depend on it.
        const size_t n = utf8Length(s, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || n == 0) {
            out += format("\\u%04x", c);
        } else {
            // Multi-byte characters are copied as a unit, so their continuation bytes are not
            // looked at alone, where they would count as malformed and be escaped one by one.
            out.append(s, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

// An empty list gives "[]", so callers can place the result without a case for it. Each item is
// quoted and escaped by jsonString.
std::string jsonStrings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + jsonString(items[i]);
    return out + "]";
}

const char* jsonBool(bool b) {
    return b ? "true" : "false";
}

namespace {

// The ampersand is replaced in the same single pass as the other characters, so the "&" of an
// inserted entity is not escaped again. Bytes from 0x80 up pass unchanged, as the drawing declares
// UTF-8.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            // Quotes are replaced as well, which lets the result stand inside a double-quoted
            // attribute as well as between tags.
            out += "&quot;";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // XML 1.0 forbids most control characters even as entities, so a control byte, tab and
            // newline included, becomes a space and the drawing stays readable by a parser.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The unit changes at two of the larger unit, not at one, to keep digits for short times: 1500 us
// prints as "1500.0 us" and 2500 us as "2.5 ms". The magnitude decides, so a negative time gets
// the same unit as its positive twin.
std::string durationText(double us) {
    if (std::fabs(us) >= 2000000.0) return format("%.3f s", us / 1000000.0);
    if (std::fabs(us) >= 2000.0) return format("%.1f ms", us / 1000.0);
    return format("%.1f us", us);
}

std::string windowText(const irproto::Window& w) {
    return irproto::describe(w);
}

}  // namespace

// The view's own label comes first. When it has none, an index at or past the end of the durations
// means the trailing dark, which a check can judge although it has no entry there; any other index
// is named by its number.
std::string elementLabel(const ReceiverView& v, size_t element) {
    std::string label = v.label(element);
    if (label.empty()) {
        label = element >= v.durations.size() ? "the dark after the last mark"
                                              : "received element " + std::to_string(element);
    }
    return label;
}

// Takes the label ready made, so the wording of a check is the same whatever name a caller has for
// the element.
std::string checkTextAt(const std::string& label, const irproto::Check& c) {
    std::string text = label + " (" + c.role + "): ";
    // The trailing dark is measured as infinite, since nothing lit ends it. It is put in words
    // because "%.1f" would print "inf us".
    text += std::isinf(c.measured) ? std::string("dark to the end") : format("%.1f us", c.measured);
    return text + ", window " + windowText(c.window);
}

std::string checkText(const ReceiverView& v, const irproto::Check& c) {
    return checkTextAt(elementLabel(v, c.index), c);
}

namespace {

// Gives the slack of the tightest check, in microseconds and in percent, and then the check
// itself, since the margin of a key is that of the check nearest to failing.
std::string marginText(const ReceiverView& v, const irproto::Match& m) {
    const irproto::Check* weakest = m.weakest();
    // A match may hold no checks, and weakest() is then null. Each user of it in these functions
    // tests for that before reading the slack.
    if (weakest == nullptr) return "none: no checks";
    return format("%.1f us = %.1f %% at ", weakest->slack(), weakest->percent()) +
           checkText(v, *weakest);
}

}  // namespace

// The names go into JSON as well as into text, so a changed word here also changes what a program
// reading the report sees. A value outside the cases gives an empty string.
const char* partName(irproto::Part part) {
    switch (part) {
        case irproto::Part::Whole:
            return "whole";
        case irproto::Part::FirstHalfOnly:
            return "first half only";
        case irproto::Part::SecondHalfOnly:
            return "second half only";
        case irproto::Part::RepeatOnly:
            return "repeat only";
    }
    return "";
}

namespace {
// What reads a protocol where rc-core reports none of it: "no rc-core decoder", "a keymap's
// decoder" (one ir-keytable loads), "rc-core's decoder reads none" (xmp: its decoder refuses
// every frame); "" for rc-core's.
std::string decoderNote(irproto::Protocol protocol) {
    // rc-core's own decoders come first and need no note. Callers also test rcCore themselves, so
    // that empty parentheses are not printed.
    if (irproto::info(protocol).rcCore) return {};
    if (irproto::takesParameters(protocol)) return "a keymap's decoder";
    return protocol == irproto::Protocol::Xmp ? "rc-core's decoder reads none"
                                              : "no rc-core decoder";
}

// "rc5:0x050c, toggle 1, 2 repeats"
// What the text of a key says beside its code, in order: its toggle, its repeats ("no repeats"
// only where sayNoRepeats), the half of a frame it is.
std::vector<std::string> matchPieces(const irproto::Match& m, bool sayNoRepeats) {
    std::vector<std::string> pieces;
    // The toggle is shown only where the code has one; for other protocols a printed "toggle 0"
    // would look like something that had been received.
    if (irproto::hasToggle(irproto::codeOf(m))) pieces.push_back(format("toggle %u", m.toggle));
    if (m.repeats != 0) {
        pieces.push_back(format("%u %s", m.repeats, plural(m.repeats, "repeat", "repeats")));
    } else if (sayNoRepeats) {
        pieces.push_back("no repeats");
    }
    // A repeat with no frame is left out here, because both callers already word it in place of
    // the code, and a whole frame needs no remark.
    if (m.part == irproto::Part::FirstHalfOnly || m.part == irproto::Part::SecondHalfOnly) {
        pieces.push_back(partName(m.part));
    }
    return pieces;
}

// The full wording for the detailed report: it says "no repeats" outright, where keyBrief drops
// that. A lone repeat carries no scancode of its own, so the protocol's name stands where the code
// would be.
std::string matchText(const irproto::Match& m) {
    const irproto::ProtocolInfo& p = irproto::info(m.protocol);
    std::string text = m.part == irproto::Part::RepeatOnly
                               ? std::string(p.name) + " repeat, with no frame before it"
                               : irproto::formatCode(irproto::codeOf(m));
    for (const std::string& piece : matchPieces(m, true)) text += ", " + piece;
    if (!p.rcCore) text += " (" + decoderNote(m.protocol) + ")";
    return text;
}

// The field a check belongs to: its role without the part of the field it judged ("bit 7 space"
// and "bit 7 pulse" are bit 7; "leader pulse" and "leader space" the leader).
std::string fieldOf(const std::string& role) {
    for (const char* part :
         {" first half", " second half", " pulse", " space", " period", " check", " value"}) {
        // At most one ending is taken off, and it must leave something in front: "bit 7 first
        // half" becomes "bit 7", while a role that is nothing but an ending stays whole. svgFields
        // compares these results, so two roles that reduce to the same words are drawn as one box.
        const std::string p = part;
        if (role.size() > p.size() && role.compare(role.size() - p.size(), p.size(), p) == 0) {
            return role.substr(0, role.size() - p.size());
        }
    }
    return role;
}

// What a field is called in the drawing: its bit, nibble or symbol number alone, short names for
// RC6's and MCIR-2's header bits.
std::string fieldLabel(const std::string& field) {
    // These two have to be matched whole: they end in "bit" with no number after it, so the search
    // for "bit " further down would not find them and would return the long name.
    if (field == "start bit") return "S";
    if (field == "trailer bit") return "TR";
    for (const char* symbol : {"nibble ", "symbol "}) {  // XMP's nibbles, RC-MM's symbols
        // rfind with position 0 tests for a prefix without searching the rest of the string. What
        // follows the prefix is the number, so "nibble 4" becomes "4".
        if (field.rfind(symbol, 0) == 0) return field.substr(std::string(symbol).size());
    }
    // The last "bit " is the one before the number. "header bit 3" gives "h3", "mode bit 2" gives
    // "m2" and "bit 12" gives "12"; a field without it, such as "leader", keeps its full name.
    const size_t bit = field.rfind("bit ");
    if (bit == std::string::npos) return field;
    const std::string number = field.substr(bit + 4);
    if (field.rfind("header bit ", 0) == 0) return "h" + number;  // MCIR-2's header
    return field.rfind("mode bit ", 0) == 0 ? "m" + number : number;
}

// "sony12, sony15, sony20"
std::string protocolList(irproto::ProtocolSet set) {
    // The library's protocol table is walked and the set only asked about each entry, so the names
    // come in table order however the set was built.
    std::string out;
    for (const irproto::ProtocolInfo* p = irproto::protocolsBegin(); p != irproto::protocolsEnd();
         ++p) {
        if (!set.has(p->protocol)) continue;
        out += (out.empty() ? "" : ", ") + std::string(p->name);
    }
    return out;
}

// The key the input named as a receiver reports it: rc6_mce's (and rc-mm-32's) toggle taken out
// of bit 15.
struct SentKey {
    std::string code;
    unsigned toggle;
};
SentKey sentKey(const irproto::Code& code, unsigned toggle) {
    // A mask with the toggle's bit for protocols that keep it inside the scancode. When it is
    // zero, the scancode passes through unchanged and the separate toggle argument is used.
    const uint64_t bit = irproto::toggleBitOf(code.protocol, code.scancode);
    // With bit 15 as the mask, 0x800f8402 gives code 0x800f0402 and toggle 1. If the bit is clear
    // in the scancode, the lowest bit of the given toggle is used instead. This is the form a
    // receiver reports, so the two can be compared.
    return {irproto::formatCode({code.protocol, code.scancode & ~bit, code.params}),
            (code.scancode & bit) != 0 ? 1u : toggle & 1};
}

// "rc6_0:0x8001, toggle 1"
std::string sentText(const irproto::Code& code, unsigned toggle) {
    const SentKey key = sentKey(code, toggle);
    // The toggle is named under the same condition as in matchPieces, so what was sent and what
    // was read are worded alike.
    if (!irproto::hasToggle(code)) return key.code;
    return key.code + format(", toggle %u", key.toggle);
}

// What a receiver with only the named protocol's keymap group on reads: decodes as sent or not.
std::string aloneText(const ReceiverView& v) {
    // Reads v.named at once, so it may be called only for input that named a key; receiverText
    // tests that first.
    const irproto::ProtocolInfo& p = irproto::info(v.named->protocol);
    const irproto::Decoding& d = v.alone.decoding;
    std::string out = "  keymap          " + protocolList(v.alone.enabled);
    if (irproto::takesParameters(p.protocol)) {
        // Parameters are optional even for a decoder that takes them. An empty text, whether no
        // parameters came or none were given, selects the "with its defaults" wording.
        const std::string given = v.named->params ? v.named->params->givenText() : "";
        out += " on alone, the decoder ir-keytable loads for it, " +
               (given.empty() ? std::string("with its defaults\n")
                              : "with the keymap's " + given + " (its defaults otherwise)\n");
    } else if (!p.rcCore) {
        out += p.protocol == irproto::Protocol::Xmp
                       ? " on alone (the library's own decoder: rc-core's reads none)\n"
                       : " on alone (the library's own decoder: rc-core has none)\n";
    } else {
        // Ends in "it" when the keymap turns on just the named protocol and in "them" when it
        // brings others with it, so the sentence agrees with the list of names before it.
        out += std::string(" on, as a keymap for ") + p.name + " enables " +
               (v.alone.enabled == irproto::ProtocolSet::only(p.protocol) ? "it\n" : "them\n");
    }
    std::string reads;
    for (const irproto::Key& key : d.keys) {
        if (key.matches.empty()) continue;
        // Only the first match of each key is told, the one reported; other readings of the same
        // elements are left to the section with every decoder on.
        const irproto::Match& m = key.matches[0];
        const std::string span = v.label(m.first, m.last);
        reads += (reads.empty() ? "" : "; then ") + matchText(m) + (span.empty() ? "" : ", " + span);
    }
    if (reads.empty()) reads = "nothing";
    out += "    reads         " + reads +
           (v.alone.asSent ? ": as sent\n"
                           : ": not as sent (" + sentText(*v.named, v.namedToggle) + ")\n");
    // A failure is shown only when no key was read. With a key present, the line about what it
    // reads already answers the question.
    if (d.keys.empty() && d.failure) {
        out += "    broke at      " + checkText(v, d.failure->check) + "\n";
    }
    return out;
}

// Goes from the raw to the interpreted: envelopes, warnings, keys with their margins or the reason
// there are none, and at the end the named protocol's receiver alone. The labels are padded so
// that each value starts in the same column.
std::string receiverText(const ReceiverView& v) {
    const NodeSignal& e = v.node;
    std::string out =
            "receiver (decoded from the lit envelopes demodulated from the node's bytes):\n";
    if (e.bursts.empty()) {
        out += "  envelopes       none: nothing was lit\n";
    } else {
        // n bursts have n - 1 dark gaps between them. The branch above has dealt with zero bursts,
        // where the subtraction would wrap round to a huge number.
        out += format("  envelopes       %zu lit, %zu dark between them", e.bursts.size(),
                      e.bursts.size() - 1);
        out += e.periodMeasured()
                       ? format(" (carrier period %u bits = %.1f us)\n", e.measuredPeriodBits,
                                usOfBits(e.measuredPeriodBits))
                       : std::string(" (one lit run each: no carrier period to measure)\n");
    }
    for (const std::string& w : v.warnings) out += "  warning         " + w + "\n";
    const irproto::Decoding& d = v.decoding;
    for (size_t k = 0; k < d.keys.size(); ++k) {
        const std::vector<irproto::Match>& matches = d.keys[k].matches;
        if (matches.empty()) continue;
        const irproto::Match& m = matches[0];
        // A single key goes unnumbered and several are counted from 1. The "%-14s" below pads
        // either form to the column the fixed labels use.
        const std::string name = d.keys.size() == 1 ? "key" : format("key %zu", k + 1);
        out += format("  %-14s  ", name.c_str()) + matchText(m);
        const std::string span = v.label(m.first, m.last);
        out += span.empty() ? "\n" : ", " + span + "\n";
        out += "    margin        " + marginText(v, m) + "\n";
        // Said outright, so that a reader can tell an unambiguous key from one whose alternatives
        // were left out.
        if (matches.size() == 1) out += "    also          nothing else matches\n";
        // The first match is the one reported, so the alternatives start at index 1. Each brings
        // its own tightest check, which shows how near the signal is to being read as something
        // else.
        for (size_t i = 1; i < matches.size(); ++i) {
            const irproto::Check* weakest = matches[i].weakest();
            out += "    also          " + matchText(matches[i]);
            out += weakest == nullptr
                           ? "\n"
                           : format("; margin %.1f us = %.1f %% at ", weakest->slack(),
                                    weakest->percent()) +
                                     v.label(weakest->index) + " (" + weakest->role + ")\n";
        }
    }
    if (d.keys.empty()) {
        // Two kinds of nothing: no decoder accepted even the start of a frame, or at least one did
        // and then broke. Only the second has a place and a check to show.
        if (!d.failure) {
            out += "  key             none: no decoder began a frame\n";
        } else {
            const irproto::Failure& f = *d.failure;
            out += "  key             none: no protocol matched\n";
            // The furthest decoder is described by where its frame began and how many checks it
            // passed, which tells a signal that was nearly right from one that broke at once.
            out += format("    furthest      the %s decoder, frame from %s, %zu %s passed\n",
                          f.decoder.c_str(), v.label(f.frameStart).c_str(), f.checksPassed,
                          plural(f.checksPassed, "check", "checks"));
            out += "    broke at      " + checkText(v, f.check) + "\n";
            // The reason ends with the check it was decided at; say only what it adds.
            const std::string check = irproto::describe(f.check);
            // A copy is trimmed, since the view is const. The comparison is at the end of the
            // string only: "too short: X" with check text X is cut to "too short: " here, and the
            // loop below then takes off the colon and the space.
            std::string why = f.reason;
            if (why.size() >= check.size() &&
                why.compare(why.size() - check.size(), check.size(), check) == 0) {
                why.resize(why.size() - check.size());
                while (!why.empty() && (why.back() == ' ' || why.back() == ':')) why.pop_back();
            }
            // If the reason held nothing but the check, trimming leaves it empty, and the line is
            // dropped because "broke at" has already said it.
            if (!why.empty()) out += "    why           " + why + "\n";
        }
    }
    if (v.named) out += aloneText(v);
    return out;
}

// The first key a decoding holds (what rc-core reports first), and how many keys it holds.
const irproto::Match* firstKey(const irproto::Decoding& d, size_t* keys) {
    // The result points into the decoding that was passed in, so it is valid only while that
    // decoding lives and its keys stay as they are. It is null when no key has a match.
    const irproto::Match* first = nullptr;
    *keys = 0;
    for (const irproto::Key& key : d.keys) {
        // Keys without a match are not counted, so *keys can be smaller than d.keys.size(). Texts
        // that say how many keys follow must use this count.
        if (key.matches.empty()) continue;
        if (first == nullptr) first = &key.matches[0];
        ++*keys;
    }
    return first;
}

}  // namespace

// The short wording for the summary line. The extras share one pair of parentheses, as in
// "rc5:0x050c (toggle 1, 2 repeats)", and a plain key with nothing to add is its code alone.
std::string keyBrief(const irproto::Match& m) {
    const irproto::ProtocolInfo& p = irproto::info(m.protocol);
    std::string text = m.part == irproto::Part::RepeatOnly
                               ? std::string("a ") + p.name + " repeat with no frame before it"
                               : irproto::formatCode(irproto::codeOf(m));
    std::vector<std::string> pieces = matchPieces(m, false);
    if (!p.rcCore) pieces.push_back(decoderNote(m.protocol));
    std::string more;
    for (const std::string& piece : pieces) more += (more.empty() ? "" : ", ") + piece;
    return more.empty() ? text : text + " (" + more + ")";
}

namespace {

// "nec:0x0408, then 1 more key", or "nothing".
std::string readsBrief(const irproto::Decoding& d) {
    // The count takes in the first key, so the text speaks of keys - 1 more. Because that ending
    // is part of the result, summarize can compare it with keyBrief and find that they differ when
    // a second key was read.
    size_t keys = 0;
    const irproto::Match* first = firstKey(d, &keys);
    if (first == nullptr) return "nothing";
    std::string text = keyBrief(*first);
    if (keys > 1) text += format(", then %zu more %s", keys - 1, plural(keys - 1, "key", "keys"));
    return text;
}

// What the summary line says, for the text and for JSON.
struct Summary {
    std::string text;
    // This pointer and the margin below point into the transmission's receiver view, not into the
    // summary, so a Summary must not outlive the Transmission it was made from.
    const irproto::Match* key = nullptr;  // the first key with every decoder on
    size_t keys = 0;
    const irproto::Check* margin = nullptr;  // that key's weakest check
    // Three states: empty when the input named no key, otherwise whether the keymap's receiver
    // read it as sent. The JSON writes them as null, true and false.
    std::optional<bool> asSent;              // where the input named a key
    size_t warnings = 0;                     // the reader's and the receiver's
};

// "receiver reads nec:0x0408, margin 242.0 us (86.1 %) at #7; status OK": the key a receiver
// with every decoder on reads (or the decoder that got furthest), its margin, and where the input
// named a key whether a keymap for its protocol reads it as sent; then the warnings and status.
Summary summarize(const Transmission& t) {
    Summary s;
    // The warnings of both sources are added up; the receiver's count only when there is a view,
    // since the pointer may be null.
    s.warnings = t.warnings.size() + (t.receiver == nullptr ? 0 : t.receiver->warnings.size());
    std::string text;
    if (t.receiver == nullptr) {
        // The order gives the earliest cause: a refusal by the HAL also leaves nothing at the
        // node, so it has to be tested before the missing render.
        text = !t.status.ok          ? "the HAL refused it: nothing was sent"
               : t.render == nullptr ? "nothing reached the node"
                                     : "no receiver's view";
    } else {
        const ReceiverView& v = *t.receiver;
        const irproto::Decoding& d = v.decoding;
        s.key = firstKey(d, &s.keys);
        std::string keymap;
        if (v.named) {
            // Set only inside this branch, so that "not as sent" is not claimed for a raw pattern
            // that had no key to compare with.
            s.asSent = v.alone.asSent;
            const irproto::ProtocolInfo& p = irproto::info(v.named->protocol);
            // Three names for what read it, by how the protocol is decoded: a keymap for an
            // rc-core protocol, the keymap's own decoder where it takes parameters, or the
            // library's decoder alone.
            keymap = (p.rcCore ? std::string("a keymap for ") + p.name
                      : irproto::takesParameters(p.protocol)
                              ? std::string("the keymap's ") + p.name + " decoder"
                              : std::string("the ") + p.name + " decoder alone") +
                     " reads " + readsBrief(v.alone.decoding) +
                     (v.alone.asSent ? " as sent"
                                     : ", not as sent (" + sentText(*v.named, v.namedToggle) + ")");
        }
        if (s.key != nullptr) {
            text = "receiver reads " + keyBrief(*s.key);
            // A keymap's receiver that reads the same key needs no words of its own.
            if (v.alone.asSent && s.keys == 1 && readsBrief(v.alone.decoding) == keyBrief(*s.key)) {
                // The short form needs one key with every decoder on and the same wording from
                // both receivers. A keymap receiver that read a second key has "then 1 more key"
                // in its text, so the two differ and both are told.
                text += " as sent";
                // Emptied so that the shared ending below adds no second sentence about the
                // keymap.
                keymap.clear();
            }
            // The margin is that of the first key. When more keys follow, their margins are in the
            // detailed section, not in this line.
            s.margin = s.key->weakest();
            text += s.margin == nullptr ? std::string(", margin none: no checks")
                                        : format(", margin %.1f us (%.1f %%) at ",
                                                 s.margin->slack(), s.margin->percent()) +
                                                  elementLabel(v, s.margin->index);
            if (s.keys > 1) {
                text += format(", then %zu more %s", s.keys - 1, plural(s.keys - 1, "key", "keys"));
            }
        } else if (v.node.bursts.empty()) {
            // Tested before the decoder failures, since with nothing lit the cause is the signal
            // and not a decoder.
            text = "receiver reads nothing: nothing was lit";
        } else if (!d.failure) {
            text = "receiver reads nothing: no decoder began a frame";
        } else {
            text = "receiver reads nothing: the " + d.failure->decoder +
                   " decoder got furthest and broke at " + elementLabel(v, d.failure->check.index);
        }
        // Added after every outcome alike, so a named key that only the keymap's receiver can read
        // is still reported when the receiver with every decoder on reads nothing.
        if (!keymap.empty()) text += "; " + keymap;
    }
    if (s.warnings != 0) {
        text += format("; %zu %s", s.warnings, plural(s.warnings, "warning", "warnings"));
    }
    // The status closes the line in each case, even when a key was read. On failure its
    // description stands where "OK" would.
    s.text = text + "; status " + (t.status.ok ? std::string("OK") : t.status.description);
    return s;
}

}  // namespace

std::string jsonNumber(double value) {
    // JSON has no way to write infinity or NaN. The measured time of a trailing dark can be
    // infinite, and null keeps the document parseable where "%.1f" would write a bare inf.
    if (!std::isfinite(value)) return "null";
    return format("%.1f", value);
}

namespace {

// The temporaries behind each c_str() live until the whole return expression is done, so the
// pointers hold while format reads them. Moving one into a pointer variable in a statement of its
// own would leave it dangling.
std::string checkJson(const ReceiverView& v, const irproto::Check& c) {
    return format(
            "{\"element\": %zu, \"segment\": %s, \"role\": %s, \"measuredUs\": %s, "
            "\"nominalUs\": %s, \"lowerUs\": %s, \"lowerIncluded\": %s, \"upperUs\": %s, "
            "\"upperIncluded\": %s, \"atLeast\": %s, \"slackUs\": %s, \"percent\": %s}",
            c.index, jsonString(v.label(c.index)).c_str(), jsonString(c.role).c_str(),
            jsonNumber(c.measured).c_str(), jsonNumber(c.window.nominal).c_str(),
            jsonNumber(c.window.lower()).c_str(), jsonBool(c.window.lowerIncluded),
            jsonNumber(c.window.upper()).c_str(), jsonBool(c.window.upperIncluded),
            jsonBool(c.window.atLeast()), jsonNumber(c.slack()).c_str(),
            jsonNumber(c.percent()).c_str());
}

// indent is the column of the object's opening brace. The first line has none, because the caller
// has already written it, and the lines that follow start with it.
std::string matchJson(const ReceiverView& v, const irproto::Match& m, const std::string& indent,
                      bool withChecks) {
    const irproto::ProtocolInfo& p = irproto::info(m.protocol);
    const std::string code = irproto::formatCode(irproto::codeOf(m));
    const irproto::Check* weakest = m.weakest();
    // The scancode is the part of the code after the colon: "nec:0x0408" gives "0x0408". If there
    // were no colon, find returns npos, adding 1 wraps to 0, and the whole code is used.
    std::string out =
            format("{\"protocol\": \"%s\", \"scancode\": \"%s\", \"code\": \"%s\", \"toggle\": %s, "
                   "\"repeats\": %u, \"part\": \"%s\", \"rcCore\": %s, \"kernel\": %s, "
                   "\"first\": %zu, \"last\": %zu, \"segments\": %s,\n%s \"margin\": %s",
                   p.name, code.substr(code.find(':') + 1).c_str(), code.c_str(),
                   irproto::hasToggle(irproto::codeOf(m)) ? format("%u", m.toggle).c_str() : "null",
                   m.repeats, partName(m.part), jsonBool(p.rcCore), jsonBool(m.kernel), m.first,
                   m.last, jsonString(v.label(m.first, m.last)).c_str(), indent.c_str(),
                   weakest == nullptr ? "null" : checkJson(v, *weakest).c_str());
    // Only the reported match of a key lists all its checks; the alternatives and the keymap's
    // reading carry just the margin, which keeps the document short.
    if (withChecks) {
        out += ",\n" + indent + " \"checks\": [";
        for (size_t i = 0; i < m.checks.size(); ++i) {
            out += (i == 0 ? "\n" : ",\n") + indent + "   " + checkJson(v, m.checks[i]);
        }
        out += m.checks.empty() ? "]" : "\n" + indent + " ]";
    }
    // The closing brace has to stay the last character: receiverJson takes it off again to add a
    // further member.
    return out + "}";
}

std::string failureJson(const ReceiverView& v, const std::optional<irproto::Failure>& failure) {
    // A decoding without a failure gives null, so the member is present in either case and a
    // reader need not test for it.
    if (!failure) return "null";
    const irproto::Failure& f = *failure;
    return format(
            "{\"decoder\": %s, \"frameStart\": %zu, \"segment\": %s, \"checksPassed\": %zu, "
            "\"check\": %s, \"reason\": %s}",
            jsonString(f.decoder).c_str(), f.frameStart, jsonString(v.label(f.frameStart)).c_str(),
            f.checksPassed, checkJson(v, f.check).c_str(), jsonString(f.reason).c_str());
}

// What a receiver with only the named protocol's keymap group on reads.
std::string aloneJson(const ReceiverView& v) {
    const irproto::ProtocolInfo& p = irproto::info(v.named->protocol);
    std::string enabled;
    for (const irproto::ProtocolInfo* q = irproto::protocolsBegin(); q != irproto::protocolsEnd();
         ++q) {
        // An empty string so far marks the first name, which gets its opening quote without a
        // comma. The condition is on the text and not on the loop index because protocols outside
        // the set are skipped.
        if (v.alone.enabled.has(q->protocol)) {
            enabled += (enabled.empty() ? "\"" : ", \"") + std::string(q->name) + "\"";
        }
    }
    const SentKey sent = sentKey(*v.named, v.namedToggle);
    // A keymap decoder's parameters, every one it takes, the keymap's or its defaults.
    std::string params = "null";
    if (irproto::takesParameters(p.protocol)) {
        // A protocol named without parameters is shown with the defaults its decoder would use, so
        // the JSON gives the values in effect and not merely the ones that were given.
        const irproto::DecoderParams k =
                v.named->params ? *v.named->params : irproto::DecoderParams(p.protocol);
        params.clear();
        for (const irproto::ParamInfo& i : irproto::parametersOf(p.protocol)) {
            // The first entry brings the opening brace and later ones a comma. The value is cast
            // to long long so that it matches "%lld" whatever integer type it has.
            params += format("%s\"%s\": %lld", params.empty() ? "{" : ", ", i.name,
                             static_cast<long long>(k[i.param]));
        }
        params += "}";
    }
    std::string out =
            format("{\"code\": \"%s\", \"toggle\": %s, \"enabled\": [%s], \"asSent\": %s,"
                   " \"parameters\": %s,\n"
                   "      \"keys\": [",
                   sent.code.c_str(),
                   irproto::hasToggle(*v.named) ? format("%u", sent.toggle).c_str() : "null",
                   enabled.c_str(), jsonBool(v.alone.asSent), params.c_str());
    const irproto::Decoding& d = v.alone.decoding;
    // Whether a key has been written decides the comma and the closing layout. The loop index
    // could not, since keys without a match are left out.
    bool any = false;
    for (const irproto::Key& key : d.keys) {
        if (key.matches.empty()) continue;
        out += std::string(any ? "," : "") + "\n        " +
               matchJson(v, key.matches[0], "        ", false);
        any = true;
    }
    out += any ? "\n      ],\n" : "],\n";
    return out + "      \"failure\": " + failureJson(v, d.failure) + "}";
}

std::string receiverJson(const ReceiverView& v) {
    const NodeSignal& e = v.node;
    std::string out = "  \"receiver\": {\n";
    out += format("    \"periodMeasured\": %s,\n    \"periodBits\": %u,\n",
                  jsonBool(e.periodMeasured()), e.measuredPeriodBits);
    out += "    \"warnings\": " + jsonStrings(v.warnings) + ",\n    \"elements\": [";
    for (size_t i = 0; i < v.durations.size(); ++i) {
        // Received elements alternate and begin with a lit one, so an even index means lit. The
        // start comes from the bitstream and the length from the view's durations.
        out += format("%s\n      {\"lit\": %s, \"startUs\": %.1f, \"us\": %.1f, \"segments\": %s}",
                      i == 0 ? "" : ",", jsonBool(i % 2 == 0), usOfBits(e.startBits(i)),
                      v.durations[i], jsonString(v.label(i)).c_str());
    }
    out += v.durations.empty() ? "],\n" : "\n    ],\n";
    out += "    \"keys\": [";
    const irproto::Decoding& d = v.decoding;
    for (size_t k = 0; k < d.keys.size(); ++k) {
        const std::vector<irproto::Match>& matches = d.keys[k].matches;
        if (matches.empty()) continue;
        out += std::string(k == 0 ? "" : ",") + "\n      " +
               matchJson(v, matches[0], "      ", true);
        // Takes off the brace that ended the match, so that "also" becomes a member of the same
        // object; the closing text after the loop puts the brace back.
        out.pop_back();
        out += ",\n       \"also\": [";
        for (size_t i = 1; i < matches.size(); ++i) {
            out += std::string(i == 1 ? "" : ",") + "\n         " +
                   matchJson(v, matches[i], "         ", false);
        }
        // With the first match alone the array closes on the same line as "[]".
        out += matches.size() == 1 ? "]}" : "\n       ]}";
    }
    out += d.keys.empty() ? "],\n" : "\n    ],\n";
    out += "    \"failure\": " + failureJson(v, d.failure) + ",\n";
    out += "    \"asSent\": " + (v.named ? aloneJson(v) : std::string("null")) + "\n";
    return out + "  }\n";
}

// The summary as JSON: "  \"summary\": {...},\n".
std::string summaryJson(const Transmission& t) {
    // Built afresh from the same function as the text, so the "text" member is the exact line that
    // summaryLine prints.
    const Summary s = summarize(t);
    std::string key = "null";
    if (s.key != nullptr) {
        key = format("{\"code\": \"%s\", \"part\": \"%s\"}",
                     irproto::formatCode(irproto::codeOf(*s.key)).c_str(), partName(s.key->part));
    }
    // The margin is described in the receiver's terms, so both pointers must be there. Without a
    // receiver the summary has no margin either.
    const std::string margin = s.margin == nullptr || t.receiver == nullptr
                                       ? std::string("null")
                                       : checkJson(*t.receiver, *s.margin);
    // The first test asks whether there is an answer at all, the second reads it; testing the
    // value alone would turn "not asked" into false.
    const char* asSent = !s.asSent ? "null" : jsonBool(*s.asSent);
    return format(
            "  \"summary\": {\"text\": %s, \"ok\": %s, \"key\": %s, \"keys\": %zu,\n"
            "    \"margin\": %s,\n    \"asSent\": %s, \"warnings\": %zu},\n",
            jsonString(s.text).c_str(), jsonBool(t.status.ok), key.c_str(), s.keys, margin.c_str(),
            asSent, s.warnings);
}

// One line of the segment table: a row of the report, or several that render alike, named by
// label; what the line adds to the note of its first row.
struct TableLine {
    // An index into the report's rows. On a line for several rows it is the first of them, whose
    // numbers stand for all the others.
    size_t row;
    std::string label;
    std::string note;
};

// The segment table, columns aligned.
std::string segmentTable(const RenderReport& r, const std::vector<TableLine>& lines) {
    std::string out;
    // Starts at 1, the width of the "#" heading, and grows to the longest label, since a grouped
    // label such as "#9-#17 odd" is much wider than a single number.
    size_t labelWidth = 1;
    for (const TableLine& l : lines) labelWidth = std::max(labelWidth, l.label.size());
    // The "*" in a printf width takes an int, and a size_t passed in its place would be undefined
    // behaviour.
    const int w = static_cast<int>(labelWidth);
    out += format("    %*s  %-6s  %12s  %11s  %9s  %11s  %s\n", w, "#", "kind", "requested us",
                  "rendered us", "diff us", "envelope us", "note");
    for (const TableLine& l : lines) {
        const Row& row = r.rows[l.row];
        const double diff = row.diffUs();
        const bool vanished = row.kind == RowKind::Vanished;
        // An exact zero is written without a sign, where "%+.1f" would give "+0.0". A vanished
        // mark leaves the column blank, as its time is counted in the dark row around it.
        const std::string diffText =
                vanished ? std::string() : (diff == 0.0 ? "0.0" : format("%+.1f", diff));
        const std::string envelope = vanished ? std::string() : format("%.1f", row.envelopeUs());
        std::string note = rowNote(r, row);
        // What the row says of itself comes first, then what grouping or the receiver's view adds.
        if (!l.note.empty()) note += (note.empty() ? "" : "; ") + l.note;
        // A line without a note would end in padding, so trailing spaces are taken off before the
        // newline. The loop that does so needs no test for an empty line, because the kind is
        // always printed.
        std::string line = format("    %*s  %-6s  %12lld  %11s  %9s  %11s  %s", w, l.label.c_str(),
                                  kindName(row), static_cast<long long>(row.requestedUs),
                                  vanished ? "" : format("%.1f", row.renderedUs()).c_str(),
                                  diffText.c_str(), envelope.c_str(), note.c_str());
        while (line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Every row on a line of its own.
std::vector<TableLine> everyRow(const RenderReport& r) {
    std::vector<TableLine> lines;
    for (size_t i = 0; i < r.rows.size(); ++i) lines.push_back({i, rowLabel(r.rows[i]), ""});
    return lines;
}

// The rows the receiver's view names: the weakest check of each key, and where nothing matched,
// the frame and the check that broke the furthest decoder. Each is pinned (kept on a line of its
// own), and the first row of the received element gets a note saying what names it.
void receiverNotes(const RenderReport& r, const ReceiverView* v, std::vector<bool>* pinned,
                   std::vector<std::string>* notes) {
    if (v == nullptr) return;
    auto name = [&](size_t element, const std::string& what) {
        // An element may have no requested segment behind it, or lie past the end of the list, as
        // the trailing dark can. There is then no row to mark.
        if (element >= v->segments.size() || !v->segments[element].any) return;
        const Segments& seg = v->segments[element];
        bool noted = false;
        for (size_t i = 0; i < r.rows.size(); ++i) {
            const Row& row = r.rows[i];
            // Two closed ranges overlap unless one ends before the other begins. For received
            // segments 3 to 5, rows 3, 4 and 5 are kept and row 6 is passed over. One received
            // element can cover several rows when marks merged.
            if (row.first > seg.last || row.last < seg.first) continue;
            (*pinned)[i] = true;
            // Later rows of the same element are still pinned, but the remark is written once, on
            // the first.
            if (noted) continue;
            noted = true;
            std::string& note = (*notes)[i];
            // Both a frame start and a failed check can fall on one row, so remarks are joined;
            // the search keeps the same remark from being added twice.
            if (note.find(what) == std::string::npos) note += (note.empty() ? "" : "; ") + what;
        }
    };
    const irproto::Decoding& d = v->decoding;
    size_t keys = 0;
    // Called for the count alone, which decides between "the key's margin" and numbered keys.
    firstKey(d, &keys);
    size_t k = 0;
    for (const irproto::Key& key : d.keys) {
        if (key.matches.empty()) continue;
        // Counts just the keys that have a match, before the test for checks, so a key without
        // checks still uses up its number and the later ones keep theirs.
        ++k;
        const irproto::Check* weakest = key.matches[0].weakest();
        if (weakest == nullptr) continue;
        name(weakest->index,
             keys == 1 ? std::string("the key's margin") : format("key %zu's margin", k));
    }
    if (d.keys.empty() && d.failure) {
        name(d.failure->frameStart, "the furthest decoder's frame starts");
        name(d.failure->check.index, "broke the furthest decoder");
    }
    const irproto::Decoding& alone = v->alone.decoding;
    // Does not depend on the outcome above: the keymap's decoder may break although the receiver
    // with every decoder on read a key, and that place is worth a line too.
    if (v->named && alone.keys.empty() && alone.failure) {
        name(alone.failure->check.index, "broke the keymap's decoder");
    }
}

// The elements of rows that render alike (every one a mark, or every one a single space, so all
// of one parity), at most ten items: "#3, #5, #9-#17 odd, #23".
std::string memberNames(const RenderReport& r, const std::vector<size_t>& members) {
    // Traced for elements 3, 5, 9, 11, 13, 15, 17, 23: 3 and 5 make a run of two and are named
    // singly, 9 to 17 is a run of five and becomes "#9-#17 odd", and 23 stands alone.
    std::string out;
    size_t items = 0;
    for (size_t i = 0; i < members.size();) {
        // j goes to the last member of the run that starts at i. The step is 2 because marks and
        // spaces alternate, so neighbours of one kind are two elements apart.
        size_t j = i;
        while (j + 1 < members.size() &&
               r.rows[members[j + 1]].first == r.rows[members[j]].first + 2) {
            ++j;
        }
        if (items == 10) {
            // Counts the members left, not the items they would have made, so the number tells how
            // many elements go unnamed.
            out += format(" and %zu more", members.size() - i);
            break;
        }
        const size_t a = r.rows[members[i]].first;
        const size_t b = r.rows[members[j]].first;
        out += items++ == 0 ? "" : ", ";
        // A range is written from three members up; for two, naming both is as short and needs no
        // parity word.
        if (j - i >= 2) {
            out += format("#%zu-#%zu %s", a, b, a % 2 == 0 ? "even" : "odd");
            i = j + 1;
        } else {
            out += "#" + std::to_string(a);
            ++i;
        }
    }
    return out;
}

// The short table: rows that render alike (the same kind, requested length, rendered length,
// envelope and note) share the line of the first of them. Vanished marks, merged marks and the
// dark between them, dark stretches joined over vanished marks, and the rows the receiver's view
// names keep lines of their own.
std::vector<TableLine> groupedRows(const RenderReport& r, const ReceiverView* v) {
    // One entry for each row in both lists, with the same index as r.rows. A pinned row gets a
    // group of its own, which is what keeps it on a separate line.
    std::vector<bool> pinned(r.rows.size(), false);
    std::vector<std::string> notes(r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const Row& row = r.rows[i];
        if (row.kind == RowKind::Vanished || row.joined()) pinned[i] = true;
        if (row.merged) {
            // Pins the merged space and the marks on either side, so that the three lines that
            // make one burst stay together. The start is guarded because i - 1 would wrap at 0,
            // and the end because a row after it is not assumed.
            for (size_t j = i == 0 ? 0 : i - 1; j <= i + 1 && j < r.rows.size(); ++j) {
                pinned[j] = true;
            }
        }
    }
    // Has to come before the grouping below: it pins further rows, and a row already put in a
    // shared group could no longer carry its remark.
    receiverNotes(r, v, &pinned, &notes);
    using Look = std::tuple<RowKind, int64_t, int64_t, int64_t, std::string>;
    // Maps a look to the position of its group in the list. The groups themselves sit in a vector,
    // so lines come out in the order of their first rows and not in the order of the map.
    std::map<Look, size_t> groupOf;
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const Row& row = r.rows[i];
        if (pinned[i]) {
            // Not entered in the map, so a later row with the same look cannot join a pinned one.
            groups.push_back({i});
            continue;
        }
        // Lengths are compared in bits, which are whole numbers. Comparing microseconds would
        // compare rounded doubles, and rows that differ by one bit could then seem equal in print.
        const Look look{row.kind, row.requestedUs, row.renderedEndBits - row.renderedStartBits,
                        row.envelopeEndBits - row.envelopeStartBits, rowNote(r, row)};
        // groups.size() is the index the new group will have, so the push has to follow at once
        // when the look is fresh. If the look is known, emplace leaves the map alone and returns
        // the older entry.
        const auto [at, fresh] = groupOf.emplace(look, groups.size());
        if (fresh) {
            groups.push_back({i});
        } else {
            groups[at->second].push_back(i);
        }
    }
    std::vector<TableLine> lines;
    for (const std::vector<size_t>& members : groups) {
        const size_t first = members.front();
        if (members.size() == 1) {
            // Only here are the receiver's remarks used. Each remark is on a pinned row, and a
            // pinned row is alone in its group, so the larger groups have none to lose.
            lines.push_back({first, rowLabel(r.rows[first]), notes[first]});
            continue;
        }
        const std::string names = memberNames(r, members);
        const size_t n = members.size();
        const char* kind = r.rows[first].kind == RowKind::Mark ? "marks" : "spaces";
        // No comma means that the members form one unbroken run, which serves as the label:
        // elements 2 to 66 in steps of two give "#2-#66 even" with the note "33 marks".
        if (names.find(',') == std::string::npos) {  // one run: "#2-#66 even"
            lines.push_back({first, names, format("%zu %s", n, kind)});
        } else if (n == 2) {
            // Two separate elements fit in the label as "#3, #5", which leaves nothing for the
            // note.
            lines.push_back({first, names, ""});
        } else {
            // Scattered members would make the label column too wide, so it gets a count and the
            // outer elements, as in "8 of #3-#23", and the full list moves to the note.
            lines.push_back({first,
                             format("%zu of #%zu-#%zu", n, r.rows[first].first,
                                    r.rows[members.back()].first),
                             names});
        }
    }
    return lines;
}

// The segments as JSON: "    \"segments\": [...],\n".
std::string segmentsJson(const RenderReport& r) {
    std::string out;
    out += "    \"segments\": [";
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const Row& row = r.rows[i];
        // For a vanished mark this is the reason as a string, otherwise null, so a program can
        // test one member to learn whether the mark was rendered.
        const std::string vanished = row.kind == RowKind::Vanished
                                             ? jsonString(vanishName(row.vanishReason))
                                             : std::string("null");
        // One answer governs three members: a vanished mark has no rendered length, difference or
        // envelope, and null keeps that apart from a true 0.0.
        const bool hasDiff = row.hasDiff();
        out +=
                format("%s\n      {\"first\": %zu, \"last\": %zu, \"kind\": \"%s\", "
                       "\"requestedUs\": %lld, \"renderedUs\": %s, \"diffUs\": %s, "
                       "\"envelopeUs\": %s, \"renderedStartUs\": %.1f, \"periods\": %u, "
                       "\"vanished\": %s, \"merged\": %s, \"joined\": %s, \"toEnd\": %s, "
                       "\"cut\": %s}",
                       i == 0 ? "" : ",", row.first, row.last,
                       row.kind == RowKind::Dark ? "space" : "mark",
                       static_cast<long long>(row.requestedUs),
                       hasDiff ? format("%.1f", row.renderedUs()).c_str() : "null",
                       hasDiff ? format("%.1f", row.diffUs()).c_str() : "null",
                       hasDiff ? format("%.1f", row.envelopeUs()).c_str() : "null",
                       usOfBits(row.renderedStartBits), row.periods, vanished.c_str(),
                       jsonBool(row.merged), jsonBool(row.joined()), jsonBool(row.toEnd),
                       jsonBool(row.cut));
    }
    out += r.rows.empty() ? "],\n" : "\n    ],\n";
    return out;
}

// "NECext, address 04 00 00 00, command 08 00 00 00: nec:0x0408", the fields and the rc-core
// code they stand for.
std::string declaredText(const DeclaredCode& d) {
    // The fields are printed even when no rc-core code stands for them, so the reader still sees
    // what the source declared.
    const std::string out =
            d.fields + ": " +
            (d.code ? irproto::formatCode(d.code->protocol, d.code->scancode) : "no rc-core code");
    return d.note.empty() ? out : out + " (" + d.note + ")";
}

std::string declaredJson(const DeclaredCode& d) {
    return format(
            "{\"fields\": %s, \"code\": %s, \"note\": %s}", jsonString(d.fields).c_str(),
            d.code ? jsonString(irproto::formatCode(d.code->protocol, d.code->scancode)).c_str()
                   : "null",
            jsonString(d.note).c_str());
}

}  // namespace

std::string rowLabel(const Row& row) {
    return elementsLabel(row.first, row.last);
}

std::string formatLog(const std::vector<hostlog::LogLine>& log, const std::string& indent) {
    std::string out;
    for (const hostlog::LogLine& line : log) {
        // One message can make several shown lines. Each gets the full prefix, so priority and tag
        // can be read without looking back to the line where the message began.
        for (std::string_view shown : hostlog::displayLines(line.text)) {
            out += indent + hostlog::priorityLetter(line.prio) + " " + line.tag + ": ";
            // Appended by pointer and length, since a string_view need not end in a NUL.
            out.append(shown.data(), shown.size());
            out += "\n";
        }
    }
    return out;
}

int64_t Transmission::totalUs() const {
    // Summed in 64 bits: the elements are 32-bit, and a total above 2147483647 us, about 36
    // minutes, would overflow an int.
    int64_t total = 0;
    for (int32_t p : pattern) total += p;
    return total;
}

std::string summaryLine(const Transmission& t) {
    return summarize(t).text;
}

// Writes from the general to the detailed and stops as soon as there is nothing more to say: after
// the summary for the brief layout, and after the log when nothing was rendered.
std::string formatText(const Transmission& t, TextLayout layout) {
    std::string out = format("transmit: %d Hz, %zu %s, %lld us", t.carrierHz, t.pattern.size(),
                             plural(t.pattern.size(), "element", "elements"),
                             static_cast<long long>(t.totalUs()));
    out += t.source.empty() ? "\n" : " (" + t.source + ")\n";
    out += summaryLine(t) + "\n";
    // The brief layout is two lines, what was sent and what came of it. Warnings and a failed
    // status still show there, since the summary line holds both.
    if (layout == TextLayout::Brief) return out;
    if (t.declared) out += "declared: " + declaredText(*t.declared) + "\n";
    for (const std::string& w : t.warnings) out += "warning: " + w + "\n";
    out += "status: " + (t.status.ok ? std::string("OK") : t.status.description) + "\n";
    out += "HAL log:\n" + formatLog(t.log, "  ");
    // The sections below read through the render pointer, so a refused transmission ends with the
    // log, which may tell why.
    if (t.render == nullptr) return out;

    const RenderReport& r = *t.render;
    const CarrierMeasure& c = r.carrier;
    out += "render (decoded from the bytes the node received):\n";
    out += format("  bytes written   %zu (%llu bits of %.1f us = %.1f us)\n", r.bytes,
                  static_cast<unsigned long long>(r.streamBits), usOfBits(1), r.streamUs());
    out += "  carrier         " + carrierText(c, r.requestedCarrierHz) + "\n";
    // Without a lit bit the stored duty cycle is 0, and printing "0.0 %" would look like a
    // measurement.
    if (c.anyLit) {
        out += format("  duty cycle      %.1f %% (%u of %u bits lit)\n", c.dutyCycle() * 100.0,
                      c.litBits, c.periodBits);
    } else {
        out += "  duty cycle      none: nothing was lit\n";
    }
    out += format("  segments        %zu requested: %zu %s rendered, %zu vanished, %zu merged\n",
                  r.elements, r.marksRendered, plural(r.marksRendered, "mark", "marks"),
                  r.marksVanished, r.merges);
    // Printed only when there are any, since lit time outside the requested marks is an exception
    // that a reader should notice.
    if (r.strayRuns != 0) {
        out += format(
                "  stray lit runs  %llu, in no requested mark's span (the first at %.1f us)\n",
                static_cast<unsigned long long>(r.strayRuns), usOfBits(r.firstStrayBit));
    }

    // The grouped table is given the receiver's view, which may be null, to pin the rows it names.
    // The full table needs no such help, as each row has its own line.
    out += segmentTable(r,
                        layout == TextLayout::Segments ? everyRow(r) : groupedRows(r, t.receiver));
    // The dark at the end is told once: by a dark row that runs to the end, or, when the last
    // stretch holds no space, by the tail line below.
    bool spaceToEnd = false;
    for (const Row& row : r.rows) spaceToEnd = spaceToEnd || row.toEnd;
    if (!spaceToEnd) {
        out +=
                format("  tail            %.1f us dark after the last segment, to the end of the "
                       "bitstream\n",
                       r.tailUs);
    }
    // The value is -1 when no row has a difference, so it must be tested before the cast, which
    // would turn it into a huge index.
    if (r.largestRow >= 0) {
        const Row& row = r.rows[static_cast<size_t>(r.largestRow)];
        out += format("  largest difference: %+.1f us at %s (%s)\n", row.diffUs(),
                      rowLabel(row).c_str(), kindName(row));
    } else {
        out += "  largest difference: none (no segments)\n";
    }
    if (t.receiver != nullptr) out += receiverText(*t.receiver);
    return out;
}

// Two ways of saying "absent" are used: "declared" and "warnings" are left out when there are
// none, while "render" and "receiver" are present in each document and become null.
std::string formatJson(const Transmission& t) {
    std::string out = "{\n";
    out += "  \"source\": " + jsonString(t.source) + ",\n";
    out += format("  \"carrierHz\": %d,\n  \"elements\": %zu,\n  \"totalUs\": %lld,\n", t.carrierHz,
                  t.pattern.size(), static_cast<long long>(t.totalUs()));
    if (t.declared) out += "  \"declared\": " + declaredJson(*t.declared) + ",\n";
    if (!t.warnings.empty()) {
        out += "  \"warnings\": " + jsonStrings(t.warnings) + ",\n";
    }
    out += summaryJson(t);
    out += format("  \"status\": {\"ok\": %s, \"exceptionCode\": %d, \"description\": %s},\n",
                  jsonBool(t.status.ok), t.status.exceptionCode,
                  jsonString(t.status.description).c_str());
    out += "  \"log\": [";
    for (size_t i = 0; i < t.log.size(); ++i) {
        out += format("%s\n    {\"priority\": %d, \"tag\": %s, \"text\": %s}", i == 0 ? "" : ",",
                      t.log[i].prio, jsonString(t.log[i].tag).c_str(),
                      jsonString(t.log[i].text).c_str());
    }
    out += t.log.empty() ? "],\n" : "\n  ],\n";
    // Closes the document with both members null, so their names are there for a reader even when
    // the HAL refused the pattern.
    if (t.render == nullptr) return out + "  \"render\": null,\n  \"receiver\": null\n}\n";

    const RenderReport& r = *t.render;
    const CarrierMeasure& c = r.carrier;
    out += "  \"render\": {\n";
    out += format("    \"bytes\": %zu,\n    \"bits\": %llu,\n    \"durationUs\": %.1f,\n", r.bytes,
                  static_cast<unsigned long long>(r.streamBits), r.streamUs());
    out += format(
            "    \"carrier\": {\"requestedHz\": %d, \"renderedHz\": %.3f, \"periodBits\": %u, "
            "\"litBits\": %u, \"dutyCycle\": %.4f, \"anyLit\": %s, \"measured\": %s, "
            "\"regular\": %s, \"minPeriodBits\": %u, \"maxPeriodBits\": %u, "
            "\"minLitBits\": %u, \"maxLitBits\": %u},\n",
            r.requestedCarrierHz, renderedHz(c.periodBits), c.periodBits, c.litBits, c.dutyCycle(),
            jsonBool(c.anyLit), jsonBool(c.measured), jsonBool(c.regular()), c.minPeriodBits,
            c.maxPeriodBits, c.minLitBits, c.maxLitBits);
    out += format(
            "    \"marksRendered\": %zu,\n    \"marksVanished\": %zu,\n    \"merges\": %zu,\n"
            "    \"strayRuns\": %llu,\n    \"tailUs\": %.1f,\n",
            r.marksRendered, r.marksVanished, r.merges,
            static_cast<unsigned long long>(r.strayRuns), r.tailUs);
    out += segmentsJson(r);
    // The segment is an index into "segments" and "first" the number of the requested element.
    // They drift apart once a dark row joins several elements.
    if (r.largestRow >= 0) {
        const Row& row = r.rows[static_cast<size_t>(r.largestRow)];
        out +=
                format("    \"largestDifference\": {\"segment\": %lld, \"first\": %zu, "
                       "\"diffUs\": %.1f}\n",
                       static_cast<long long>(r.largestRow), row.first, row.diffUs());
    } else {
        out += "    \"largestDifference\": null\n";
    }
    // Both forms start by closing the render object and adding the comma, because "receiver" is
    // its sibling and follows in either case.
    out += t.receiver == nullptr ? "  },\n  \"receiver\": null\n"
                                 : "  },\n" + receiverJson(*t.receiver);
    return out + "}\n";
}

namespace {

// The drawing: lanes from top to bottom, one time axis for all.
constexpr double kSvgWidth = 1200;
// The left margin holds the names of the lanes, which are written at x = 10; times start to the
// right of it.
constexpr double kSvgLeft = 150;
constexpr double kSvgRight = 20;
// 1200 - 150 - 20 leaves 1030 pixels for the whole time span.
constexpr double kSvgPlot = kSvgWidth - kSvgLeft - kSvgRight;
constexpr double kLaneHeight = 34;
// The tops are fixed by hand and depend on each other: this lane covers 68 to 102, the next 128 to
// 162, and the space between holds the "vanished" and "merged" labels. A taller lane means moving
// all that lies below it.
constexpr double kRequestedTop = 68;
constexpr double kRenderedTop = 128;
constexpr double kReceiverTop = 186;  // the lit envelopes
constexpr double kReceiverHeight = 20;
constexpr double kFieldsTop = 210;  // the decoded fields
constexpr double kFieldsHeight = 22;
// A text baseline. The note on the margin comes 18 pixels lower, at 267, just above the top of the
// difference bars at 268.
constexpr double kKeyLine = 249;  // what was decoded, and the margin
constexpr double kDiffMid = 298;
// The height of the largest difference; bars reach from 268 to 328, which leaves the scale text at
// 330 and the axis at 348.
constexpr double kDiffHalf = 30;
constexpr double kAxis = 348;
constexpr double kSvgHeight = 383;

// Times to x positions, and the shapes drawn at them.
struct Canvas {
    // Must be above zero, since x divides by it and the tick spacing takes its logarithm.
    // renderSvg raises it to at least 1.
    double spanUs = 1.0;

    double x(double us) const {
        // Linear, then held inside the plot: with a span of 103000 us, 51500 us lands at 150 + 515
        // = 665. Times outside the span stick to the nearer edge, so no shape runs over the lane
        // names.
        double v = kSvgLeft + us / spanUs * kSvgPlot;
        return v < kSvgLeft ? kSvgLeft : (v > kSvgLeft + kSvgPlot ? kSvgLeft + kSvgPlot : v);
    }
    std::string rect(double fromUs, double toUs, double top, double height,
                     const char* style) const {
        double x0 = x(fromUs);
        double width = x(toUs) - x0;
        // A shape too short for the scale, or of zero length, would not be seen, so it gets a
        // sliver. Callers that want nothing drawn for an empty element must skip it themselves.
        if (width < 0.6) width = 0.6;
        return format("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" %s/>\n", x0, top,
                      width, height, style);
    }
    std::string line(double x1, double y1, double x2, double y2, const char* stroke) const {
        return format("<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\"/>\n", x1,
                      y1, x2, y2, stroke);
    }
};

std::string svgTitle(const Transmission& t) {
    const RenderReport* r = t.render;
    std::string title = format("%d Hz requested", t.carrierHz);
    // Without a render there are no measured figures, and the status text stands in their place to
    // say why.
    if (r == nullptr) return title + "; " + t.status.description;
    title += r->carrier.anyLit
                     ? format(", %.1f Hz rendered (%.0f %% duty)",
                              renderedHz(r->carrier.periodBits), r->carrier.dutyCycle() * 100.0)
                     : std::string(", nothing lit");
    title += format("; %zu %s, %s", r->elements, plural(r->elements, "segment", "segments"),
                    durationText(r->streamUs()).c_str());
    if (r->largestRow >= 0) {
        const Row& row = r->rows[static_cast<size_t>(r->largestRow)];
        title += format("; largest difference %+.1f us at %s", row.diffUs(), rowLabel(row).c_str());
    }
    // Vanished and merged marks are named only when there are some, which keeps the title of a
    // plain transmission short.
    if (r->marksVanished != 0) title += format("; %zu vanished", r->marksVanished);
    if (r->merges != 0) title += format("; %zu merged", r->merges);
    return title;
}

// The time axis with a grid line at every tick, and the lanes' names and base lines.
std::string svgAxisAndLanes(const Canvas& c) {
    const double spanUs = c.spanUs;
    // Aims at ten intervals and rounds the step up to 1, 2, 5 or 10 times a power of ten. A span
    // of 30000 us gives raw 3000 and magnitude 1000, so the step is 5000 and there are ticks at 0
    // to 30000.
    const double raw = spanUs / 10.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        if (f * magnitude >= raw) {
            step = f * magnitude;
            break;
        }
    }
    // The same limits as durationText, so the axis and the title speak in the same unit.
    const double unit = spanUs >= 2000000.0 ? 1000000.0 : (spanUs >= 2000.0 ? 1000.0 : 1.0);
    const char* unitName = unit == 1000000.0 ? "s" : (unit == 1000.0 ? "ms" : "us");
    std::string svg = c.line(kSvgLeft, kAxis, kSvgLeft + kSvgPlot, kAxis, "black");
    // Positions are i times the step and not a running sum, so errors do not add up. The small
    // factor lets the last tick in when rounding puts it a hair past the end, and the limit of 20
    // bounds the loop.
    for (int i = 0; i <= 20 && i * step <= spanUs * 1.0000001; ++i) {
        const double xs = c.x(i * step);
        svg += c.line(xs, kRequestedTop - 6, xs, kAxis, "#dddddd");
        svg += c.line(xs, kAxis, xs, kAxis + 5, "black");
        // "%g" drops zeros at the end, so ticks read 5 or 2.5 and not 5.000000.
        svg += format("<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">%g</text>\n", xs,
                      kAxis + 19, i * step / unit);
    }
    svg += format("<text x=\"10\" y=\"%.2f\">time (%s)</text>\n", kAxis + 19, unitName);

    const char* lanes[] = {"requested", "rendered"};
    const double tops[] = {kRequestedTop, kRenderedTop};
    for (int i = 0; i < 2; ++i) {
        svg += format("<text x=\"10\" y=\"%.2f\">%s</text>\n", tops[i] + kLaneHeight - 10, lanes[i]);
        svg += c.line(kSvgLeft, tops[i] + kLaneHeight, kSvgLeft + kSvgPlot, tops[i] + kLaneHeight,
                      "#888888");
    }
    svg += format("<text x=\"10\" y=\"%.2f\">difference</text>\n", kDiffMid + 4);
    svg += c.line(kSvgLeft, kDiffMid, kSvgLeft + kSvgPlot, kDiffMid, "#888888");
    return svg;
}

// Requested marks, from the pattern itself.
std::string svgRequested(const Canvas& c, const std::vector<int32_t>& pattern) {
    std::string svg;
    int64_t startUs = 0;
    for (size_t j = 0; j < pattern.size(); ++j) {
        // Even elements are the marks. Those of zero length are passed over because rect would
        // still give them its least width and show a mark that was not asked for.
        if (j % 2 == 0 && pattern[j] > 0) {
            svg += c.rect(startUs, startUs + pattern[j], kRequestedTop, kLaneHeight,
                          "fill=\"#3367d6\"");
        }
        // Spaces and empty marks move the time on as well, so later marks keep their place.
        startUs += pattern[j];
    }
    return svg;
}

// Rendered marks, vanished and merged ones, and every row's difference scaled to the largest.
std::string svgRendered(const Canvas& c, const RenderReport& r, double largest) {
    std::string svg;
    for (const Row& row : r.rows) {
        const double from = usOfBits(row.renderedStartBits);
        const double to = usOfBits(row.renderedEndBits);
        if (row.kind == RowKind::Mark) {
            svg += c.rect(from, to, kRenderedTop, kLaneHeight, "fill=\"#e8710a\"");
        } else if (row.kind == RowKind::Vanished) {
            // A vanished mark has no rendered length, so its outline is put where it was
            // requested. Its neighbours stand at their rendered times, and the outline may overlap
            // them.
            const double at = static_cast<double>(row.requestedStartUs);
            svg += c.rect(at, at + (row.requestedUs > 0 ? row.requestedUs : 0), kRenderedTop,
                          kLaneHeight,
                          "fill=\"none\" stroke=\"#d93025\" stroke-width=\"1.5\" "
                          "stroke-dasharray=\"3,2\"");
            svg +=
                    format("<text x=\"%.2f\" y=\"%.2f\" fill=\"#d93025\" text-anchor=\"middle\">"
                           "vanished</text>\n",
                           c.x(at), kRenderedTop - 4);
        } else if (row.merged) {
            // The dark between merged marks has zero length, so its start is the point where the
            // two meet. The line rises 8 pixels above the lane to show up between two blocks of
            // one colour.
            svg += format(
                    "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#d93025\" "
                    "stroke-width=\"2\"/>\n",
                    c.x(from), kRenderedTop - 8, c.x(from), kRenderedTop + kLaneHeight);
            svg +=
                    format("<text x=\"%.2f\" y=\"%.2f\" fill=\"#d93025\" text-anchor=\"middle\">"
                           "merged</text>\n",
                           c.x(from), kRenderedTop - 10);
        }
        // The test for a positive largest value guards the division below, and vanished rows are
        // left out as they have no difference of their own.
        if (largest > 0.0 && row.hasDiff()) {
            // With a largest difference of 26 us, a row at -13 us gives -15: a bar of 15 pixels
            // below the middle line. Longer than requested goes up, shorter goes down, and an
            // exact row draws nothing.
            const double h = row.diffUs() / largest * kDiffHalf;
            if (h > 0) {
                svg += c.rect(from, to, kDiffMid - h, h, "fill=\"#188038\"");
            } else if (h < 0) {
                svg += c.rect(from, to, kDiffMid, -h, "fill=\"#9334e6\"");
            }
        }
    }
    return svg;
}

// Where received element i lies on the time axis, the dark after the last included.
double receivedFromUs(const ReceiverView& v, size_t i) {
    return usOfBits(v.node.startBits(i));
}
double receivedToUs(const ReceiverView& v, size_t i) {
    // The element past the last duration is the trailing dark, which has no following start to end
    // it, so the end of the bitstream is used.
    return i < v.durations.size() ? usOfBits(v.node.startBits(i + 1)) : v.node.streamUs();
}

// The fields of what rc-core reports for a key, shaded in turn, labelled where the label fits.
std::string svgFields(const Canvas& c, const ReceiverView& v, const irproto::Match& m) {
    std::string svg;
    size_t shade = 0;
    // Has no step of its own: k jumps to next at the end of each round. The inner loop accepts at
    // least the check it starts from, so every round moves on.
    for (size_t k = 0; k < m.checks.size();) {
        const std::string field = fieldOf(m.checks[k].role);
        size_t first = m.checks[k].index;
        size_t last = first;
        size_t next = k;
        while (next < m.checks.size() && fieldOf(m.checks[next].role) == field) {
            // Checks of one field need not follow the order of the elements, so the box is
            // stretched to the lowest and highest index met.
            first = std::min(first, m.checks[next].index);
            last = std::max(last, m.checks[next].index);
            ++next;
        }
        k = next;
        const double from = receivedFromUs(v, first);
        // A trailing dark measured as infinite would otherwise be drawn to the end of the
        // bitstream. It is cut to 20000 us, or to the stream's end if that comes first, so it does
        // not outweigh the other fields.
        const double to = std::isinf(m.checks[next - 1].measured) && last == first
                                  ? std::min(receivedToUs(v, last), from + 20000.0)
                                  : receivedToUs(v, last);
        svg += c.rect(from, to, kFieldsTop, kFieldsHeight,
                      shade++ % 2 == 0 ? "fill=\"#d2e3fc\" stroke=\"#ffffff\""
                                       : "fill=\"#aecbfa\" stroke=\"#ffffff\"");
        const std::string label = fieldLabel(field);
        // Reckons 7 pixels for a character and 2 to spare: a label of three characters needs a box
        // of 23. In narrower boxes the label is left out, as it would run into the next.
        if (c.x(to) - c.x(from) >= 7.0 * label.size() + 2) {
            svg +=
                    format("<text x=\"%.2f\" y=\"%.2f\" font-size=\"11\" "
                           "text-anchor=\"middle\">%s</text>\n",
                           (c.x(from) + c.x(to)) / 2, kFieldsTop + 15, xmlEscape(label).c_str());
        }
    }
    return svg + format("<text x=\"%.2f\" y=\"%.2f\">%s</text>\n", c.x(receivedFromUs(v, m.first)),
                        kKeyLine, xmlEscape(matchText(m)).c_str());
}

// The lit envelopes, the decoded fields, and the weakest segment of each key or where the
// furthest decoder broke.
std::string svgReceiver(const Canvas& c, const ReceiverView& v) {
    std::string svg = format("<text x=\"10\" y=\"%.2f\">receiver</text>\n", kReceiverTop + 15);
    svg += format("<text x=\"10\" y=\"%.2f\">decoded</text>\n", kFieldsTop + 16);
    // Steps by two, since the even elements are the lit ones; the dark between them is left as
    // background.
    for (size_t i = 0; i < v.durations.size(); i += 2) {
        svg += c.rect(receivedFromUs(v, i), receivedToUs(v, i), kReceiverTop, kReceiverHeight,
                      "fill=\"#137333\"");
    }
    for (const irproto::Key& key : v.decoding.keys) {
        if (!key.matches.empty()) svg += svgFields(c, v, key.matches[0]);
    }
    // The outline runs from 3 pixels above the envelopes to 3 below the fields, 183 to 235, so one
    // box ties the received element to the field read from it.
    auto mark = [&](const irproto::Check& check, const char* colour) {
        return c.rect(receivedFromUs(v, check.index), receivedToUs(v, check.index),
                      kReceiverTop - 3, kFieldsTop + kFieldsHeight - kReceiverTop + 6,
                      format("fill=\"none\" stroke=\"%s\" stroke-width=\"2\"", colour).c_str());
    };
    std::string note;
    // A second pass over the keys, after all fields are drawn. SVG paints in document order, so a
    // box drawn in the first pass could be covered by the fields of a later key.
    for (const irproto::Key& key : v.decoding.keys) {
        if (key.matches.empty() || key.matches[0].weakest() == nullptr) continue;
        const irproto::Check& w = *key.matches[0].weakest();
        svg += mark(w, "#d93025");
        // Each key gets its red box, but there is one line for the note, and the first key that
        // has checks takes it.
        if (note.empty()) note = "smallest margin (red): " + marginText(v, key.matches[0]);
    }
    // With no key read, the same red box marks the check that broke the furthest decoder, and the
    // note says that it does, so the colour is not taken for a margin.
    if (v.decoding.keys.empty() && v.decoding.failure) {
        const irproto::Failure& f = *v.decoding.failure;
        svg += mark(f.check, "#d93025");
        note = "nothing decoded; the " + f.decoder + " decoder got furthest and broke (red) at " +
               checkText(v, f.check);
    } else if (v.decoding.keys.empty()) {
        note = "nothing decoded";
    }
    return svg + format("<text x=\"10\" y=\"%.2f\" fill=\"#d93025\">%s</text>\n", kKeyLine + 18,
                        xmlEscape(note).c_str());
}

}  // namespace

std::string renderSvg(const Transmission& t) {
    const RenderReport* r = t.render;
    Canvas c;
    if (r != nullptr) {
        c.spanUs = r->streamUs();
        // The longer of the rendered and requested times sets the scale, so marks requested after
        // the end of the bitstream still have a place on the axis.
        if (static_cast<double>(r->requestedTotalUs) > c.spanUs) c.spanUs = r->requestedTotalUs;
    }
    // Guards the division in x and the logarithm of the tick spacing against an empty bitstream.
    if (c.spanUs < 1.0) c.spanUs = 1.0;

    std::string svg =
            format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                   "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"13\">\n"
                   "<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n",
                   kSvgWidth, kSvgHeight, kSvgWidth, kSvgHeight, kSvgWidth, kSvgHeight);
    svg += format("<text x=\"10\" y=\"22\" font-size=\"15\">%s</text>\n",
                  xmlEscape(t.source.empty() ? "zkir send" : t.source).c_str());
    svg += format("<text x=\"10\" y=\"42\" font-size=\"15\">%s</text>\n",
                  xmlEscape(svgTitle(t)).c_str());
    // Drawn before the lanes, because later shapes cover earlier ones and the grid lines should
    // lie behind the blocks.
    svg += svgAxisAndLanes(c);
    svg += svgRequested(c, t.pattern);
    if (r == nullptr) return svg + "</svg>\n";

    // Taken as a magnitude because the row with the largest difference may be a shortened one; a
    // negative divisor would turn all the bars upside down.
    const double largest = r->largestRow >= 0
                                   ? std::fabs(r->rows[static_cast<size_t>(r->largestRow)].diffUs())
                                   : 0.0;
    svg += svgRendered(c, *r, largest);
    if (t.receiver != nullptr) svg += svgReceiver(c, *t.receiver);
    // States what the full height of a difference bar stands for. The bars are scaled anew for
    // each drawing, so their heights in two drawings can be compared only through this number.
    svg += format("<text x=\"10\" y=\"%.2f\" fill=\"#555555\">%s</text>\n", kDiffMid + kDiffHalf + 2,
                  largest > 0.0 ? format("scale: +/-%.1f us", largest).c_str() : "no difference");
    return svg + "</svg>\n";
}

}  // namespace zk::zkir
