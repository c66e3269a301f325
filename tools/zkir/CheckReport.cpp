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

#include "CheckReport.h"

#include <android/log.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zk::zkir {

namespace {

// Length limit of the summary's list of smallest margins: CheckSummary::add lets the list reach
// eleven for a moment, then drops the last.
constexpr size_t kWeakest = 10;

// Two wordings of one verdict: name is for people, id is a JSON key and a column heading. The ids
// are written into JSON without escaping, so they must hold no quote or backslash.
struct VerdictText {
    const char* name;
    const char* id;  // also the summary tables' heading
};

// Indexed by the number of the Verdict, so the rows must stand in the enum's order. A new verdict
// needs its row at the same place: a row left out would be null pointers, which the width
// calculations pass to strlen.
constexpr VerdictText kVerdicts[kVerdictCount] = {
        {"refused by the HAL", "refused"},
        {"unreadable", "unreadable"},
        {"too long to render", "too-long"},
        {"not decodable", "not-decodable"},
        {"broken by the HAL", "broken"},
        {"declared code differs", "declared-differs"},
        {"kept", "kept"},
};

// There is no range check here. A verdict that comes off the wire is checked against kVerdictCount
// by decodeEntry before it is cast.
const VerdictText& textOf(Verdict v) {
    return kVerdicts[static_cast<size_t>(v)];
}

// Flattens a decoder's match into plain values, with the texts worked out now, so that the report
// lines need neither the match nor the decoding it came from.
KeyRead keyOf(const irproto::Match& m) {
    const irproto::Code code = irproto::codeOf(m);
    return {m.protocol,
            m.scancode,
            m.toggle,
            m.repeats,
            m.part,
            keyBrief(m),
            irproto::formatCode(code),
            irproto::hasToggle(code)};
}

// "nec:0x0408", "nec:0x0408, then nec:0x0409"; "nothing".
std::string keysText(const std::vector<KeyRead>& keys) {
    if (keys.empty()) return "nothing";
    std::string text;
    for (const KeyRead& k : keys) text += (text.empty() ? "" : ", then ") + k.text;
    return text;
}

// What a receiver with every decoder on reads, elements named by label(index).
template <typename Label>
SideReading sideOf(const irproto::Decoding& d, Label label) {
    SideReading side;
    const irproto::Check* weakest = nullptr;
    // A key is represented by its first match alone; further matches add neither a key nor a
    // margin. A key with no match is passed over.
    for (const irproto::Key& key : d.keys) {
        if (key.matches.empty()) continue;
        const irproto::Match& m = key.matches[0];
        side.keys.push_back(keyOf(m));
        const irproto::Check* w = m.weakest();
        // The margin of a side is the smallest slack over all its keys, compared in microseconds
        // and not in percent. The comparison is strict, so of slacks 40, 25 and 25 the first 25 is
        // kept and gives the place named.
        if (w != nullptr && (weakest == nullptr || w->slack() < weakest->slack())) weakest = w;
    }
    // With no check found, margin.any stays unset, which marginText shows as "margin none" and
    // marginJson as null.
    if (weakest != nullptr) {
        side.margin.any = true;
        side.margin.us = weakest->slack();
        side.margin.percent = weakest->percent();
        side.margin.at = label(weakest->index) + " (" + weakest->role + ")";
    }
    // The furthest decoder is told only when no key was read, so a side with keys has no such
    // text.
    if (side.keys.empty() && d.failure) {
        side.furthest = "the " + d.failure->decoder + " decoder got furthest and broke at " +
                        checkTextAt(label(d.failure->check.index), d.failure->check);
    }
    return side;
}

// The requested elements as the durations sent number them.
std::string sentLabel(size_t index, size_t count) {
    // An index at or past count stands for the dark after the pattern: with 3 elements, index 2
    // gives "#2" and index 3 gives the words.
    return index >= count ? std::string("the dark after the last mark")
                          : "#" + std::to_string(index);
}

// "a keymap for nec", "the samsung32 decoder alone": the receiver that reads a code as sent.
std::string aloneReceiver(irproto::Protocol protocol) {
    const irproto::ProtocolInfo& p = irproto::info(protocol);
    return p.rcCore ? std::string("a keymap for ") + p.name
                    : std::string("the ") + p.name + " decoder alone";
}

// Builds the whole detail of a refusal: what was asked for, the status's description, then what
// the HAL logged about it.
std::string refusedText(const Transmission& t) {
    std::string text =
            format("carrier %d Hz, %zu elements, %lld us: %s", t.carrierHz, t.pattern.size(),
                   static_cast<long long>(t.totalUs()), t.status.description.c_str());
    for (const hostlog::LogLine& line : t.log) {
        // Android's log priorities rise with severity, so this takes errors and fatal lines and
        // leaves out warnings and information.
        if (line.prio >= ANDROID_LOG_ERROR) text += "; the HAL logged '" + line.text + "'";
    }
    return text;
}

// Where the node's bytes lost the first key that differs: the decoder of the key read before,
// run alone over what the receiver sees, and the check that broke it; "" when that decoder
// still reads a frame (a repeat lost, a toggle changed: the keys say what).
std::string brokeText(const SignalResult& r, const ReceiverView& v,
                      const std::optional<irproto::Code>& declared) {
    // Finds the first place where the two readings part. With A, B before and A, C after, k ends
    // at 1 and B is the lost key; if only A is left after, k also ends at 1, because the shorter
    // list stops the loop.
    size_t k = 0;
    while (k < r.before.keys.size() && k < r.after.keys.size() &&
           r.before.keys[k] == r.after.keys[k]) {
        ++k;
    }
    // Each key read before was read again, so the difference is extra keys after them. No key was
    // lost, and the empty detail makes signalLine leave that column out.
    if (k >= r.before.keys.size()) return std::string();
    const KeyRead& lost = r.before.keys[k];
    // A keymap's decoder reads with the keymap's parameters, which the declared code carries.
    irproto::Code code{lost.protocol, lost.scancode};
    // The declared parameters are taken only when the lost key is of the declared protocol; for
    // another protocol they would describe the wrong decoder.
    if (declared && declared->protocol == lost.protocol) code.params = declared->params;
    // Runs the one decoder with the toggle the lost key had before. The next line relies on the
    // reading's alone being filled whenever a code is passed.
    const Reading alone = readDurations(v.durations, code, lost.toggle);
    const irproto::Decoding& d = alone.alone->decoding;
    if (d.keys.empty() && d.failure) {
        return "the " + d.failure->decoder + " decoder alone broke at " +
               checkText(v, d.failure->check);
    }
    // The single decoder gave no failure to report, or still read a key. The furthest decoder of
    // the full reading is then named, but only if the full reading found nothing.
    return r.after.keys.empty() ? r.after.furthest : std::string();
}

// The place shown is where the margin after the HAL is smallest; the margin before may have been
// set by another element, and its place is not shown. With no margin before, the one after is not
// shown either.
std::string marginText(const Margin& before, const Margin& after) {
    if (!before.any) return "margin none";
    if (!after.any) return format("margin %.1f us (%.1f %%) -> none", before.us, before.percent);
    return format("margin %.1f -> %.1f us (%.1f -> %.1f %%) at %s", before.us, after.us,
                  before.percent, after.percent, after.at.c_str());
}

// Position 0 marks a result that belongs to no numbered signal, and it is shown as "-" even if a
// name is set. The group is added in either case.
std::string nameText(const SignalResult& r) {
    std::string text = r.position == 0 || r.name.empty() ? std::string("-") : quoteToken(r.name);
    if (!r.group.empty()) text += " in " + quoteToken(r.group);
    return text;
}

std::string keyJson(const KeyRead& k) {
    const irproto::ProtocolInfo& p = irproto::info(k.protocol);
    // The scancode member is the part of the code after its first colon: "nec:0x0408" gives
    // "0x0408". Without a colon, find returns npos, adding 1 wraps to 0, and the whole text is
    // used.
    const std::string& code = k.code;
    // The temporary strings whose c_str() is passed live until the full expression ends, so they
    // are valid while format reads them. Moving one into an earlier statement without keeping its
    // string would leave a dangling pointer.
    return format(
            "{\"code\": \"%s\", \"protocol\": \"%s\", \"scancode\": \"%s\", \"toggle\": %s, "
            "\"repeats\": %u, \"part\": \"%s\", \"text\": %s}",
            code.c_str(), p.name, code.substr(code.find(':') + 1).c_str(),
            k.hasToggle ? std::to_string(k.toggle).c_str() : "null", k.repeats, partName(k.part),
            jsonString(k.text).c_str());
}

// No timing check gives null, which keeps it apart from a margin of 0.
std::string marginJson(const Margin& m) {
    if (!m.any) return "null";
    return format("{\"us\": %s, \"percent\": %s, \"at\": %s}", jsonNumber(m.us).c_str(),
                  jsonNumber(m.percent).c_str(), jsonString(m.at).c_str());
}

std::string sideJson(const SideReading& s) {
    std::string keys = "[";
    for (size_t i = 0; i < s.keys.size(); ++i) keys += (i == 0 ? "" : ", ") + keyJson(s.keys[i]);
    keys += "]";
    return "{\"keys\": " + keys + ", \"margin\": " + marginJson(s.margin) +
           ", \"furthest\": " + (s.furthest.empty() ? "null" : jsonString(s.furthest)) + "}";
}

// The switch has no default, so a compiler can warn when a kind is added without its text. The
// results go into JSON unescaped and must stay plain words.
const char* fileKindText(FileKind kind) {
    switch (kind) {
        case FileKind::Signals:
            return "signals";
        case FileKind::Unreadable:
            return "unreadable";
        case FileKind::Unrecognised:
            return "not recognised";
        case FileKind::NotFollowed:
            return "not followed";
        case FileKind::NotRegular:
            return "not a regular file";
    }
    return "";
}

// Why a file holds no signals to check: "not recognised: in no format zkir reads".
std::string notCheckedText(FileKind kind) {
    // Signals and Unreadable fall to the default; fileLines takes the empty text to mean that no
    // line is due.
    switch (kind) {
        case FileKind::Unrecognised:
            return "not recognised: in no format zkir reads";
        case FileKind::NotFollowed:
            return "not followed: a symbolic link";
        case FileKind::NotRegular:
            return "not read: not a regular file";
        default:
            return "";
    }
}

}  // namespace

const char* verdictName(Verdict v) {
    return textOf(v).name;
}

const char* verdictId(Verdict v) {
    return textOf(v).id;
}

// These two verdicts alone turn the exit status to 1. Unreadable, too long, not decodable and
// differing declared codes are reported and counted but do not fail the check.
bool failsCheck(Verdict v) {
    return v == Verdict::Refused || v == Verdict::Broken;
}

// An even count ends with a space, which is dropped: {9000, 4500, 560, 560} gives the first three.
// An odd count already ends with a mark and is kept whole.
std::vector<double> sentDurations(const std::vector<int32_t>& pattern) {
    size_t count = pattern.size();
    // The test for an empty pattern keeps count from wrapping below zero, since 0 is even too.
    if (count % 2 == 0 && count > 0) --count;  // the space after the last mark
    return std::vector<double>(pattern.begin(),
                               pattern.begin() + static_cast<std::ptrdiff_t>(count));
}

// Fills *out as far as the run got and picks one verdict, the first that applies in this order:
// unreadable, too long, refused, not decodable, broken, declared code differs, kept. The flags
// built, sent and rendered record the stages reached, and signalJson writes null for much of what
// lies beyond them. Nothing is cleared here, so *out must come in as a fresh result.
void judge(const SignalRun& run, SignalResult* out) {
    // Without a request there is nothing to measure, so only the verdict and the reason are set.
    // Past this test run.before must be set, since it is dereferenced without a check.
    if (run.request == nullptr) {
        out->verdict = Verdict::Unreadable;
        out->detail = run.unreadable;
        return;
    }
    const SendRequest& req = *run.request;
    out->built = true;
    out->carrierHz = req.carrierHz;
    out->warnings = req.warnings;
    const size_t sentCount = req.pattern.size();
    out->before =
            sideOf(run.before->decoding, [sentCount](size_t i) { return sentLabel(i, sentCount); });
    const irproto::AsSent* declared = nullptr;
    // Both are needed: a declared code and a reading by that code's decoder alone. Otherwise
    // declared stays null and the verdict on differing codes cannot be reached.
    if (run.declared && run.before->alone) {
        declared = &*run.before->alone;
        out->declared = irproto::formatCode(*run.declared);
        SideReading alone = sideOf(declared->decoding,
                                   [sentCount](size_t i) { return sentLabel(i, sentCount); });
        out->declaredReads = keysText(alone.keys);
    }
    // Tested after the reading of the request, so a signal too long to render still reports the
    // keys it held before the HAL. It must come before run.transmission is dereferenced.
    if (!run.tooLong.empty()) {
        out->verdict = Verdict::TooLong;
        out->detail = run.tooLong;
        return;
    }
    const Transmission& t = *run.transmission;
    // Set before the status is looked at: sent means handed to the HAL, not accepted by it. A
    // refused signal therefore still counts among the summary's carriers.
    out->sent = true;
    if (!t.status.ok) {
        out->verdict = Verdict::Refused;
        out->detail = refusedText(t);
        return;
    }
    if (t.render != nullptr) {
        const RenderReport& render = *t.render;
        out->rendered = true;
        // Without a measured carrier, renderedHz keeps its initial value; the texts take a value
        // above 0 as measured.
        if (render.carrier.measured) out->renderedHz = renderedHz(render.carrier.periodBits);
        // A negative largestRow means there is no row to name.
        if (render.largestRow >= 0) {
            const Row& row = render.rows[static_cast<size_t>(render.largestRow)];
            out->largest = true;
            out->largestUs = row.diffUs();
            out->largestAt = rowLabel(row);
        }
    }
    if (t.receiver != nullptr) {
        const ReceiverView& v = *t.receiver;
        // These indexes count the elements the receiver saw, not those requested, so they are
        // labelled from the view and not with sentLabel.
        out->after = sideOf(v.decoding, [&v](size_t i) { return elementLabel(v, i); });
        out->warnings.insert(out->warnings.end(), v.warnings.begin(), v.warnings.end());
    }

    // Must be the first of these tests: with no key before, there is nothing the HAL could have
    // lost. Such a signal is not called broken even if the node kept no bytes, so it does not fail
    // the check.
    if (out->before.keys.empty()) {
        out->verdict = Verdict::NotDecodable;
        std::string text = "nothing read";
        if (!out->before.furthest.empty()) text += " (" + out->before.furthest + ")";
        if (out->largest) {
            text += format("; largest difference %+.1f us at %s", out->largestUs,
                           out->largestAt.c_str());
        }
        if (out->rendered) {
            // For example "; carrier 38000 -> 37950.2 Hz" when a carrier was measured, or ";
            // carrier 38000 Hz, none measured".
            text += out->renderedHz > 0
                            ? format("; carrier %d -> %.1f Hz", out->carrierHz, out->renderedHz)
                            : format("; carrier %d Hz, none measured", out->carrierHz);
        }
        out->detail = text;
    } else if (t.receiver == nullptr) {
        // This case has to stay ahead of the next one, which dereferences t.receiver.
        out->verdict = Verdict::Broken;
        out->detail = "the node kept no bytes";
    } else if (out->after.keys != out->before.keys) {
        // The lists must agree in length and order, so an added key counts as broken just as a
        // lost one does.
        out->verdict = Verdict::Broken;
        out->detail = brokeText(*out, *t.receiver, run.declared);
    } else if (declared != nullptr && !declared->asSent) {
        // Looked at last, for signals whose keys came through unchanged. asSent belongs to the
        // reading before the HAL, so this verdict speaks of what the signal declares, not of what
        // the HAL did.
        out->verdict = Verdict::DeclaredDiffers;
        // The declared fields are put before the code only when they say something else; if they
        // are empty or equal to the code, the code stands alone.
        out->detail = "declares " +
                      (run.declaredFields.empty() || run.declaredFields == out->declared
                               ? out->declared
                               : run.declaredFields + ": " + out->declared) +
                      "; " + aloneReceiver(run.declared->protocol) + " reads " + out->declaredReads;
    } else {
        out->verdict = Verdict::Kept;
    }
}

// An unreadable file gets no line of its own kind here, and file.error is not printed; the result
// is empty when there are no warnings either.
std::string fileLines(const CheckedFile& file) {
    std::string out;
    const std::string why = notCheckedText(file.kind);
    if (!why.empty()) out += file.path + "  " + why + "\n";
    for (const std::string& w : file.warnings) out += file.path + "  warning  " + w + "\n";
    return out;
}

std::string signalLine(const SignalResult& r, const CheckedFile& file) {
    std::string line = file.path + "  " + (r.position == 0 ? "-" : std::to_string(r.position)) +
                       "  " + nameText(r) + "  " + verdictName(r.verdict);
    // The kept and differing verdicts show one key list, since both sides read the same keys; the
    // broken one shows both lists, such as "nec:0x0408 -> nothing". The other verdicts have no
    // comparison to show and rely on the detail that judge wrote.
    switch (r.verdict) {
        case Verdict::Kept:
            line += "  " + keysText(r.before.keys) + "  " +
                    marginText(r.before.margin, r.after.margin);
            break;
        case Verdict::DeclaredDiffers:
            line += "  " + keysText(r.before.keys) + "  " +
                    marginText(r.before.margin, r.after.margin) + "  " + r.detail;
            break;
        case Verdict::Broken:
            line += "  " + keysText(r.before.keys) + " -> " + keysText(r.after.keys) + "  " +
                    marginText(r.before.margin, r.after.margin);
            if (!r.detail.empty()) line += "  " + r.detail;
            break;
        default:
            line += "  " + r.detail;
            break;
    }
    if (!r.warnings.empty()) {
        line += "  " + std::string(plural(r.warnings.size(), "warning: ", "warnings: "));
        for (size_t i = 0; i < r.warnings.size(); ++i) {
            line += (i == 0 ? "" : "; ") + r.warnings[i];
        }
    }
    return line + "\n";
}

// One object on one line, ended by a newline, so that records can be joined and read line by line.
// The format is null when none was told.
std::string fileJson(const CheckedFile& file) {
    return format(
            "{\"type\": \"file\", \"file\": %s, \"format\": %s, \"kind\": \"%s\", "
            "\"signals\": %zu, \"warnings\": %s}\n",
            jsonString(file.path).c_str(),
            file.row == nullptr ? "null" : jsonString(file.row->option).c_str(),
            fileKindText(file.kind), file.signals, jsonStrings(file.warnings).c_str());
}

std::string signalJson(const SignalResult& r, const CheckedFile& file) {
    std::string out = format(
            "{\"type\": \"signal\", \"file\": %s, \"format\": %s, \"position\": %s, "
            "\"line\": %s, \"name\": %s, \"group\": %s, \"verdict\": \"%s\", "
            "\"verdictText\": \"%s\", \"detail\": %s",
            jsonString(file.path).c_str(),
            file.row == nullptr ? "null" : jsonString(file.row->option).c_str(),
            r.position == 0 ? "null" : std::to_string(r.position).c_str(),
            r.line == 0 ? "null" : std::to_string(r.line).c_str(), jsonString(r.name).c_str(),
            r.group.empty() ? "null" : jsonString(r.group).c_str(), verdictId(r.verdict),
            verdictName(r.verdict), jsonString(r.detail).c_str());
    // Without a request only carrierHz is written, as null; the three flags about defaults and
    // ignored options are left out, not set to false.
    if (r.built) {
        out +=
                format(", \"carrierHz\": %d, \"defaultCarrier\": %s, \"carrierIgnored\": %s, "
                       "\"repeatIgnored\": %s",
                       r.carrierHz, jsonBool(r.defaultCarrier), jsonBool(r.carrierIgnored),
                       jsonBool(r.repeatIgnored));
    } else {
        out += ", \"carrierHz\": null";
    }
    out += std::string(", \"sent\": ") + jsonBool(r.sent);
    out += ", \"before\": " + (r.built ? sideJson(r.before) : std::string("null"));
    // This hangs on rendered, so signals that were refused, too long or unreadable have null here.
    out += ", \"after\": " + (r.rendered ? sideJson(r.after) : std::string("null"));
    out += ", \"renderedCarrierHz\": " +
           (r.renderedHz > 0 ? format("%.1f", r.renderedHz) : std::string("null"));
    out += ", \"largestDifference\": " +
           (r.largest ? format("{\"us\": %.1f, \"at\": %s}", r.largestUs,
                               jsonString(r.largestAt).c_str())
                      : std::string("null"));
    out += ", \"declared\": " + (r.declared.empty() ? std::string("null")
                                                    : format("{\"code\": %s, \"reads\": %s}",
                                                             jsonString(r.declared).c_str(),
                                                             jsonString(r.declaredReads).c_str()));
    return out + ", \"warnings\": " + jsonStrings(r.warnings) + "}\n";
}

// ---- The summary -------------------------------------------------------------------------------

CheckSummary::CheckSummary(CheckSettings settings) : settings_(settings) {}

// The place just past the protocol table gives "none"; it is the extra slot that CheckSummary::add
// keeps for signals in which no key was read.
std::string CheckSummary::protocolName(size_t place) {
    const irproto::ProtocolInfo* p = irproto::protocolsBegin() + place;
    return p < irproto::protocolsEnd() ? std::string(p->name) : std::string("none");
}

std::string CheckSummary::formatOf(const CheckedFile& file) {
    return file.row == nullptr ? std::string("-") : std::string(file.row->option);
}

// Must be called for a file before the entries of its signals are added, because those are counted
// on the last file in files_. Files of the other kinds go to the unchecked list and never become
// that last file.
void CheckSummary::add(const CheckedFile& file) {
    if (file.kind == FileKind::Signals || file.kind == FileKind::Unreadable) {
        files_.push_back({file.path, formatOf(file), {}});
    } else {
        notChecked_.emplace_back(file.path, file.kind);
    }
}

// Puts into the entry all that CheckSummary::add needs, as plain values and finished text, so it
// can go through encodeEntry and decodeEntry without the result or the file. Quiet leaves out only
// the signal's own line; the counts and the ranking are still filled.
SignalEntry entryOf(const SignalResult& r, const CheckedFile& file, bool json, bool quiet) {
    SignalEntry e;
    if (!quiet) e.line = json ? signalJson(r, file) : signalLine(r, file);
    e.verdict = r.verdict;
    // The first key before the HAL decides the protocol counted. With no key the field keeps its
    // initial value; CheckSummary::add takes a negative one as none.
    if (!r.before.keys.empty()) e.protocol = static_cast<int32_t>(r.before.keys[0].protocol);
    e.built = r.built;
    e.sent = r.sent;
    e.carrierHz = r.carrierHz;
    e.defaultCarrier = r.defaultCarrier;
    e.carrierIgnored = r.carrierIgnored;
    e.repeatIgnored = r.repeatIgnored;
    // Only signals whose keys came through are ranked: for a broken one, the margin after would
    // belong to other keys or to none.
    if ((r.verdict == Verdict::Kept || r.verdict == Verdict::DeclaredDiffers) &&
        r.after.margin.any) {
        e.ranked = true;
        e.percent = r.after.margin.percent;
        e.rankedLine = file.path + "  " + std::to_string(r.position) + "  " + nameText(r) + "  " +
                       keysText(r.after.keys) + "  " + marginText(r.before.margin, r.after.margin);
        // The text and JSON forms are both made whatever json says, since the summary's text() and
        // json() each take their own.
        e.rankedJson =
                format("{\"file\": %s, \"position\": %zu, \"name\": %s, \"keys\": %s, "
                       "\"before\": %s, \"after\": %s}",
                       jsonString(file.path).c_str(), r.position, jsonString(r.name).c_str(),
                       jsonString(keysText(r.after.keys)).c_str(),
                       marginJson(r.before.margin).c_str(), marginJson(r.after.margin).c_str());
    }
    return e;
}

void CheckSummary::add(const SignalEntry& e) {
    const size_t v = static_cast<size_t>(e.verdict);
    ++signals_;
    ++totals_[v];
    // The signal goes to the file added last, so entries must arrive grouped by file and in the
    // order the files were added.
    if (!files_.empty()) ++files_.back().counts[v];
    // Protocols by their place in the table; the last place for none read.
    const size_t protocols =
            static_cast<size_t>(irproto::protocolsEnd() - irproto::protocolsBegin());
    // Made at the first signal, one place longer than the table: with 20 protocols there are 21
    // places and place 20 means none read. While it is empty, text() leaves the protocol table
    // out.
    if (protocols_.empty()) protocols_.assign(protocols + 1, std::nullopt);
    // A number outside the table is counted as none. decodeEntry does not limit this field, so the
    // test also keeps a decoded number from indexing past the end.
    const size_t place = e.protocol < 0 || static_cast<size_t>(e.protocol) >= protocols
                                 ? protocols
                                 : static_cast<size_t>(e.protocol);
    // A place gets its counts only when it is first used, so protocols that never occur have no
    // row.
    std::optional<Counts>& byProtocol = protocols_[place];
    if (!byProtocol) byProtocol.emplace();
    ++(*byProtocol)[v];
    if (e.built) {
        // Signals too long to render were built but not sent; they are left out of the carriers
        // but still count in the three maps below.
        if (e.sent) ++carriers_[e.carrierHz];
        const std::string format = files_.empty() ? std::string("-") : files_.back().format;
        if (e.defaultCarrier) ++defaultCarrier_[format];
        if (e.carrierIgnored) ++carrierIgnored_[format];
        if (e.repeatIgnored) ++repeatIgnored_[format];
    }
    if (!e.ranked) return;
    // The list is kept in rising percent. The strict comparison puts a new entry after its equals:
    // a new 5.0 goes between 5.0 and 8.0, so ties stay in order of arrival. In a full list, an
    // entry that is not below the last finds no place and is dropped.
    const auto at = std::find_if(weakest_.begin(), weakest_.end(),
                                 [&e](const Weak& x) { return e.percent < x.percent; });
    if (at == weakest_.end() && weakest_.size() >= kWeakest) return;
    weakest_.insert(at, Weak{e.percent, e.rankedLine, e.rankedJson});
    if (weakest_.size() > kWeakest) weakest_.pop_back();
}

// With no signals counted the status is 0, and unreadable files alone leave it at 0 too.
int CheckSummary::exitStatus() const {
    for (size_t v = 0; v < kVerdictCount; ++v) {
        if (totals_[v] != 0 && failsCheck(static_cast<Verdict>(v))) return 1;
    }
    return 0;
}

namespace {

// "mode2 3 signals, raw 1"
std::string countsText(const std::map<std::string, size_t>& counts) {
    std::string text;
    for (const auto& [name, n] : counts) {
        text += (text.empty() ? "" : ", ") + name + " " +
                (text.empty() ? signalsText(n) : std::to_string(n));
    }
    return text;
}

std::string countsJson(const std::map<std::string, size_t>& counts) {
    std::string out = "[";
    for (const auto& [name, n] : counts) {
        // A size of 1 means only the bracket has been written, so the first element gets no comma.
        out += (out.size() == 1 ? "" : ", ") +
               format("{\"format\": %s, \"signals\": %zu}", jsonString(name).c_str(), n);
    }
    return out + "]";
}

template <typename Counts>
std::string verdictsJson(const Counts& counts) {
    // Verdicts with a count of 0 are written too, so each record has the same members.
    std::string out = "{";
    for (size_t v = 0; v < kVerdictCount; ++v) {
        out += format("%s\"%s\": %zu", v == 0 ? "" : ", ", kVerdicts[v].id, counts[v]);
    }
    return out + "}";
}

// One row of a table of counts: the names in its last columns, and its counts.
template <typename Counts>
struct CountRow {
    // Views only: the strings must outlive the row and must not move until the table is written.
    std::vector<std::string_view> names;
    const Counts* counts;
};

// Appends a table of counts by verdict, the rows named in the last columns (a table of every
// file can be long: it is written in place).
template <typename Counts>
void appendCountTable(std::string* out, const std::vector<CountRow<Counts>>& rows,
                      const std::vector<std::string_view>& headings) {
    // A column starts as wide as its heading and grows to its longest cell. All rows are looked at
    // before the first is written, so the headings line up with rows that come later.
    std::vector<size_t> widths(headings.size(), 0);
    for (size_t i = 0; i < headings.size(); ++i) widths[i] = headings[i].size();
    size_t length = 0;
    for (const CountRow<Counts>& row : rows) {
        for (size_t i = 0; i < row.names.size(); ++i) {
            if (i < widths.size()) widths[i] = std::max(widths[i], row.names[i].size());
            length += row.names[i].size();
        }
    }
    size_t countsWidth = 0;
    for (const VerdictText& v : kVerdicts) countsWidth += 2 + std::strlen(v.id);
    // An estimate that spares repeated growth; a figure too low would cost only a reallocation,
    // not change the text.
    out->reserve(out->size() + (rows.size() + 1) * (countsWidth + 4 * headings.size()) + length +
                 rows.size() * widths.size() * 8);
    auto names = [&](const std::vector<std::string_view>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            out->append("  ").append(cells[i].data(), cells[i].size());
            // The last column is not padded, which avoids trailing spaces. The subtraction cannot
            // go below zero, because the widths are the maxima of the same cells and headings.
            if (i + 1 < cells.size()) out->append(widths[i] - cells[i].size(), ' ');
        }
        out->push_back('\n');
    };
    for (const VerdictText& v : kVerdicts) out->append("  ").append(v.id);
    names(headings);
    for (const CountRow<Counts>& row : rows) {
        for (size_t v = 0; v < kVerdictCount; ++v) {
            char digits[24];
            // to_chars writes no terminating zero, so the length comes from the returned pointer.
            // The 24 bytes hold the 20 digits of the largest 64-bit count, so the error code is
            // not needed.
            const char* end = std::to_chars(digits, digits + sizeof digits, (*row.counts)[v]).ptr;
            const size_t n = static_cast<size_t>(end - digits);
            const size_t width = std::strlen(kVerdicts[v].id);
            // Counts are set right under their heading: below "kept", 12 gets 2 + 2 spaces. A
            // count wider than the heading, such as 12345, keeps the 2 spaces and pushes the rest
            // of its row to the right.
            out->append(2 + (width > n ? width - n : 0), ' ').append(digits, n);
        }
        names(row.names);
    }
}

}  // namespace

// The line of totals and the verdict counts are always written, as is the exit status; the
// sections between appear only when they have something to show.
std::string CheckSummary::text() const {
    std::string out = "summary: " + signalsText(signals_) + " in " + std::to_string(files_.size()) +
                      plural(files_.size(), " file", " files");
    if (!notChecked_.empty()) {
        out += format(" (%zu more not checked)", notChecked_.size());
    }
    out += "\n";
    size_t width = 0;
    for (const VerdictText& v : kVerdicts) width = std::max(width, std::strlen(v.name));
    for (size_t v = 0; v < kVerdictCount; ++v) {
        out += format("  %-*s %6zu\n", static_cast<int>(width), kVerdicts[v].name, totals_[v]);
    }

    if (!files_.empty()) {
        out += "by file:\n";
        std::vector<CountRow<Counts>> rows;
        rows.reserve(files_.size());
        // Each row points into files_, so a long list of files is not copied to print it.
        for (const FileRow& f : files_) rows.push_back({{f.format, f.path}, &f.counts});
        appendCountTable(&out, rows, {"format", "file"});
    }
    if (!protocols_.empty()) {
        out += "by protocol (the first key read before the HAL):\n";
        std::vector<std::string> protocolNames;
        // All names are made before a row takes a view of one: a later push_back could move the
        // strings and leave earlier views dangling.
        for (size_t i = 0; i < protocols_.size(); ++i) protocolNames.push_back(protocolName(i));
        std::vector<CountRow<Counts>> rows;
        for (size_t i = 0; i < protocols_.size(); ++i) {
            if (protocols_[i]) rows.push_back({{protocolNames[i]}, &*protocols_[i]});
        }
        appendCountTable(&out, rows, {"protocol"});
    }
    if (!weakest_.empty()) {
        out += "weakest margins after the HAL (signals it did not break):\n";
        for (const Weak& w : weakest_) out += "  " + w.line + "\n";
    }
    if (!carriers_.empty()) {
        out += "carriers:";
        bool first = true;
        // The most used first.
        std::vector<std::pair<int32_t, size_t>> byUse(carriers_.begin(), carriers_.end());
        // The stable sort keeps carriers used equally often in the order they came from carriers_.
        // Only the first count carries the word: "38000 Hz 5 signals, 36000 Hz 2".
        std::stable_sort(byUse.begin(), byUse.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [hz, n] : byUse) {
            out += format("%s %d Hz %s", first ? "" : ",", hz,
                          first ? signalsText(n).c_str() : std::to_string(n).c_str());
            first = false;
        }
        out += "\n";
    }
    if (!defaultCarrier_.empty()) {
        out += format("  durations with no carrier sent at %d Hz: ", kDefaultCarrierHz) +
               countsText(defaultCarrier_) + "\n";
    }
    if (!carrierIgnored_.empty()) {
        out += format("  --carrier %d did not apply (the format gives its own): ",
                      settings_.carrierHz.value_or(0)) +
               countsText(carrierIgnored_) + "\n";
    }
    if (!repeatIgnored_.empty()) {
        out += format("  --repeat %u did not apply (signals sent once): ",
                      settings_.repeats.value_or(0)) +
               countsText(repeatIgnored_) + "\n";
    }
    if (!notChecked_.empty()) {
        out += "not checked:\n";
        for (const auto& [path, kind] : notChecked_) {
            out += "  " + path + "  " + notCheckedText(kind) + "\n";
        }
    }
    const int status = exitStatus();
    out += format("exit status %d: ", status);
    if (status == 0) {
        out += "no signal refused or broken by the HAL\n";
    } else {
        // Exactly the two verdicts failsCheck names, so with status 1 at least one is not 0 and
        // the reason is not empty. A further failing verdict would need its own clause here.
        const size_t refused = totals_[static_cast<size_t>(Verdict::Refused)];
        const size_t broken = totals_[static_cast<size_t>(Verdict::Broken)];
        std::string why;
        if (refused != 0) why = signalsText(refused) + " refused by the HAL";
        if (broken != 0) {
            // With 2 refused and 1 broken this gives "2 signals refused by the HAL, 1 broken by
            // the HAL"; the word signals is used again only if nothing was refused.
            why += (why.empty() ? signalsText(broken) : ", " + std::to_string(broken)) +
                   " broken by the HAL";
        }
        out += why + "\n";
    }
    return out;
}

// One object on one line, like the records of files and signals. Unlike in text(), empty lists are
// written as [], and the carriers stand in the order of carriers_, not by use.
std::string CheckSummary::json() const {
    std::string out =
            format("{\"type\": \"summary\", \"signals\": %zu, \"files\": %zu, \"verdicts\": %s",
                   signals_, files_.size(), verdictsJson(totals_).c_str());
    out += ", \"byFile\": [";
    for (size_t i = 0; i < files_.size(); ++i) {
        out += format("%s{\"file\": %s, \"format\": %s, \"verdicts\": %s}", i == 0 ? "" : ", ",
                      jsonString(files_[i].path).c_str(), jsonString(files_[i].format).c_str(),
                      verdictsJson(files_[i].counts).c_str());
    }
    out += "], \"byProtocol\": [";
    // Places without counts are skipped, so the index cannot tell which object is first and needs
    // no comma.
    bool first = true;
    for (size_t i = 0; i < protocols_.size(); ++i) {
        if (!protocols_[i]) continue;
        out += format("%s{\"protocol\": %s, \"verdicts\": %s}", first ? "" : ", ",
                      jsonString(protocolName(i)).c_str(), verdictsJson(*protocols_[i]).c_str());
        first = false;
    }
    out += "], \"weakest\": [";
    // The objects were finished by entryOf and are joined as they are, weakest first.
    for (size_t i = 0; i < weakest_.size(); ++i) out += (i == 0 ? "" : ", ") + weakest_[i].json;
    out += "], \"carriers\": [";
    first = true;
    for (const auto& [hz, n] : carriers_) {
        out += format("%s{\"hz\": %d, \"signals\": %zu}", first ? "" : ", ", hz, n);
        first = false;
    }
    out += format("], \"defaultCarrierHz\": %d, \"defaultCarrier\": %s", kDefaultCarrierHz,
                  countsJson(defaultCarrier_).c_str());
    out += ", \"carrierIgnored\": " + countsJson(carrierIgnored_);
    out += ", \"repeatIgnored\": " + countsJson(repeatIgnored_);
    out += ", \"notChecked\": [";
    for (size_t i = 0; i < notChecked_.size(); ++i) {
        out += format("%s{\"file\": %s, \"kind\": \"%s\"}", i == 0 ? "" : ", ",
                      jsonString(notChecked_[i].first).c_str(), fileKindText(notChecked_[i].second));
    }
    return out + format("], \"exitStatus\": %d}\n", exitStatus());
}

// ---- The wire ----------------------------------------------------------------------------------

namespace {

// Appends values one after another with no tags and in the machine's own byte order, so the reader
// must run on the same kind of machine and ask for the same types in the same order.
class WireWriter {
  public:
    void u64(uint64_t v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    // The bytes are copied as they are, so a percent ranks after the trip exactly as it did
    // before.
    void f64(double v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    void flag(bool b) { out_ += b ? '\1' : '\0'; }
    // The length goes first, so the text may hold any byte: "ab" takes 8 bytes of length and 2 of
    // text.
    void str(const std::string& s) {
        u64(s.size());
        out_ += s;
    }
    // Moves the buffer out, so it is meant as the last call on a writer.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads back what WireWriter wrote, from memory it does not own and which must stay valid
// meanwhile. Each read first checks the bytes left and returns false when they do not suffice.
class WireReader {
  public:
    WireReader(const char* data, size_t size) : p_(data), end_(data + size) {}
    bool u64(uint64_t* v) { return take(v, sizeof *v); }
    bool f64(double* v) { return take(v, sizeof *v); }
    bool flag(bool* b) {
        char c = 0;
        if (!take(&c, 1)) return false;
        *b = c != 0;
        return true;
    }
    bool str(std::string* s) {
        uint64_t n = 0;
        // The length is held against the bytes left before it is used, so a wrong one causes
        // neither a read past the end nor a huge allocation.
        if (!u64(&n) || n > static_cast<uint64_t>(end_ - p_)) return false;
        s->assign(p_, static_cast<size_t>(n));
        p_ += n;
        return true;
    }
    bool atEnd() const { return p_ == end_; }

  private:
    bool take(void* out, size_t n) {
        // Compares with what is left instead of adding n to the pointer, which could run past the
        // buffer.
        if (static_cast<size_t>(end_ - p_) < n) return false;
        // Values follow strings of any length and may lie at any address; memcpy has no need of
        // alignment.
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }
    const char* p_;
    const char* end_;
};

}  // namespace

// The order of these calls is the format, and decodeEntry must read in the same order; a field
// added here has to be added there at the same place.
std::string encodeEntry(const SignalEntry& e) {
    WireWriter w;
    w.str(e.line);
    w.u64(static_cast<uint64_t>(e.verdict));
    // Widened with its sign: -1 travels as 64 one bits and is narrowed to -1 again by decodeEntry.
    w.u64(static_cast<uint64_t>(static_cast<int64_t>(e.protocol)));
    w.flag(e.built);
    w.flag(e.sent);
    w.u64(static_cast<uint64_t>(static_cast<int64_t>(e.carrierHz)));
    w.flag(e.defaultCarrier);
    w.flag(e.carrierIgnored);
    w.flag(e.repeatIgnored);
    w.flag(e.ranked);
    w.f64(e.percent);
    w.str(e.rankedLine);
    w.str(e.rankedJson);
    return w.take();
}

// Decodes into a local entry and moves it out at the end, so *out is unchanged when false is
// returned.
bool decodeEntry(const char* data, size_t size, SignalEntry* out) {
    WireReader r(data, size);
    SignalEntry e;
    uint64_t verdict = 0, protocol = 0, carrier = 0;
    // The reads run left to right and stop at the first failure. The verdict is tested before it
    // is cast, because it later indexes the table of verdicts and the counts; bytes left over also
    // make the entry invalid.
    if (!r.str(&e.line) || !r.u64(&verdict) || verdict >= kVerdictCount || !r.u64(&protocol) ||
        !r.flag(&e.built) || !r.flag(&e.sent) || !r.u64(&carrier) || !r.flag(&e.defaultCarrier) ||
        !r.flag(&e.carrierIgnored) || !r.flag(&e.repeatIgnored) || !r.flag(&e.ranked) ||
        !r.f64(&e.percent) || !r.str(&e.rankedLine) || !r.str(&e.rankedJson) || !r.atEnd()) {
        return false;
    }
    e.verdict = static_cast<Verdict>(verdict);
    e.protocol = static_cast<int32_t>(static_cast<int64_t>(protocol));
    e.carrierHz = static_cast<int32_t>(static_cast<int64_t>(carrier));
    *out = std::move(e);
    return true;
}

// The format goes as a number given by the caller, because file.row is a pointer and means nothing
// in another process. The path is not sent; the index is what ties the record to its file.
std::string encodeFile(const CheckedFile& file, uint64_t row) {
    WireWriter w;
    w.u64(file.index);
    w.u64(static_cast<uint64_t>(file.kind));
    w.u64(row);
    w.u64(file.signals);
    w.str(file.error);
    w.u64(file.warnings.size());
    for (const std::string& s : file.warnings) w.str(s);
    return w.take();
}

// The decoded file has no path and no format pointer: the caller must set them, from the index and
// *row. *out changes only on success, but *row may already be written when a later field fails.
bool decodeFile(const char* data, size_t size, CheckedFile* out, uint64_t* row) {
    WireReader r(data, size);
    CheckedFile f;
    uint64_t index = 0, kind = 0, signals = 0, warnings = 0;
    // The test of the kind relies on NotRegular being the last of its enum. The number of warnings
    // is limited to 1048576 before the resize below, so that a wrong count cannot ask for vast
    // memory.
    if (!r.u64(&index) || !r.u64(&kind) || kind > static_cast<uint64_t>(FileKind::NotRegular) ||
        !r.u64(row) || !r.u64(&signals) || !r.str(&f.error) || !r.u64(&warnings) ||
        warnings > (uint64_t{1} << 20)) {
        return false;
    }
    f.warnings.resize(static_cast<size_t>(warnings));
    for (std::string& s : f.warnings) {
        if (!r.str(&s)) return false;
    }
    if (!r.atEnd()) return false;
    f.index = static_cast<size_t>(index);
    f.kind = static_cast<FileKind>(kind);
    f.signals = static_cast<size_t>(signals);
    *out = std::move(f);
    return true;
}

}  // namespace zk::zkir
