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

#include "LircFormat.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_set>

#include "TextWords.h"

namespace zk::zkir::lirc {

namespace {

// Reads lircd.conf text into remotes and turns one key of a remote into the pulses, spaces and
// gaps that LIRC's sender would make of it. Reader walks the lines with a small state machine and
// checks numbers as it goes; encode then joins pre_data, code and post_data into FrameBits,
// Encoder writes those bits as pulses and spaces, and Frame merges neighbours of one kind. The bit
// arithmetic counts on Reader's limit of 64 bits in a frame. readLirc wraps each key in a signal
// whose press calls encode when asked, and chooseLirc picks a signal by the rank lircOrder gives
// its remote.
constexpr uint32_t kMaxDurationUs = std::numeric_limits<int32_t>::max();
// The bits of a whole frame are held in one uint64_t, so this limits each bit count as it is read
// and, in endRemote, the sum of the three.
constexpr unsigned kMaxBits = 64;

// One row of the flag table. Two rows may carry the same bit, which is how an alias is read;
// flagNames has to leave the alias out when it goes the other way.
struct FlagName {
    const char* name;
    uint32_t flag;
};

// Every flag LIRC takes; SHIFT_ENC is the older name of RC5.
constexpr FlagName kFlagNames[] = {
        {"RC5", kRc5},
        {"SHIFT_ENC", kRc5},
        {"RC6", kRc6},
        {"RCMM", kRcmm},
        {"SPACE_ENC", kSpaceEnc},
        {"SPACE_FIRST", kSpaceFirst},
        {"XMP", kXmp},
        {"GOLDSTAR", kGoldstar},
        {"GRUNDIG", kGrundig},
        {"BO", kBo},
        {"SERIAL", kSerial},
        {"REVERSE", kReverse},
        {"NO_HEAD_REP", kNoHeadRep},
        {"NO_FOOT_REP", kNoFootRep},
        {"CONST_LENGTH", kConstLength},
        {"RAW_CODES", kRawCodes},
        {"REPEAT_HEADER", kRepeatHeader},
};

// How bits become pulses and spaces (or that the keys are raw): a remote names one at most.
constexpr uint32_t kEncodingFlags = kRc5 | kRc6 | kRcmm | kSpaceEnc | kSpaceFirst | kXmp |
                                    kGoldstar | kGrundig | kBo | kSerial | kRawCodes;

// These texts complete the "expected ..." half of an InputError, so they are phrases and not
// sentences; value() adds " after NAME" to them when the number is absent.
const char kDurationExpected[] = "a duration in us from 0 to 2147483647";
const char kCodeExpected[] = "a code (0x-hex, decimal or 0-octal, at most 64 bits)";
const char kParameters[] =
        "a parameter (name, flags, bits, header, one, zero, ptrail, gap, pre_data_bits, "
        "pre_data, ...), 'begin codes', 'begin raw_codes' or 'end remote'";

// Reads one file; keeps the state of the remote being read.
class Reader {
  public:
    // Keeps a view of the text and a reference to fileName, so both must outlive the reader. The
    // words cut from a line are views into the same text, which is why names are copied into
    // strings before they are stored.
    Reader(std::string_view text, const std::string& fileName, File* out, InputError* err)
        : text_(text), fileName_(fileName), out_(out), err_(err) {}

    // Reads the whole text into *out, clearing it first. A false return has filled *err and can
    // leave *out half read, so parse hands it a temporary File.
    bool run();

  private:
    // Which method gets the next line. Outside goes to Remote on 'begin remote'; Remote goes to
    // Codes or RawCodes on 'begin codes' or 'begin raw_codes' and returns on the matching end
    // line; 'end remote' goes back to Outside. The text must end in Outside.
    enum class State { Outside, Remote, Codes, RawCodes };

    std::string where() const { return fileName_ + " line " + std::to_string(line_); }
    // Returns false whatever it is given, so that a caller can write 'return fail(...)'. An empty
    // token means that something is absent rather than wrong.
    bool fail(std::string_view token, std::string expected) {
        *err_ = {where(), std::string(token), std::move(expected)};
        return false;
    }
    void warn(const std::string& text) { out_->warnings.push_back(where() + ": " + text); }
    // Words after the ones a parameter takes are ignored, as LIRC ignores them.
    void extraWords(const std::vector<std::string_view>& words, size_t used) {
        // A '#' right after the words used starts a comment and is passed over without a warning.
        // For "gap 1000 2000 x" used is 3, and the warning names 'x' after 'gap 1000 2000'.
        if (words.size() > used && words[used][0] != '#') {
            std::string before;
            for (size_t i = 0; i < used; ++i) before += (i > 0 ? " " : "") + std::string(words[i]);
            warn(quoteToken(words[used]) + " after " + quoteToken(before) + " ignored");
        }
    }

    bool outside(const std::vector<std::string_view>& words);
    bool parameter(const std::vector<std::string_view>& words);
    bool codesLine(const std::vector<std::string_view>& words);
    bool rawLine(const std::vector<std::string_view>& words);
    bool rawKeyDone();
    bool endRemote();

    // Reads words[index] as a number no larger than max. The narrower readers below cast the
    // result without a check of their own, so max must fit the type they cast to.
    bool value(const std::vector<std::string_view>& words, size_t index, uint64_t max,
               const char* expected, uint64_t* out);
    bool duration(const std::vector<std::string_view>& words, size_t index, uint32_t* out) {
        uint64_t v;
        if (!value(words, index, kMaxDurationUs, kDurationExpected, &v)) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
    // Reads the pulse from word 1 and the space from word 2; both must be there, so "header 9000"
    // is an error and not a header with a space of 0.
    bool pair(const std::vector<std::string_view>& words, Pair* out) {
        if (!duration(words, 1, &out->pulse) || !duration(words, 2, &out->space)) return false;
        extraWords(words, 3);
        return true;
    }
    bool single(const std::vector<std::string_view>& words, uint32_t* out) {
        if (!duration(words, 1, out)) return false;
        extraWords(words, 2);
        return true;
    }
    // Callers pass a max of at most 4294967295, which keeps the cast to unsigned from losing bits.
    bool count(const std::vector<std::string_view>& words, uint64_t max, const char* expected,
               unsigned* out) {
        uint64_t v;
        if (!value(words, 1, max, expected, &v)) return false;
        *out = static_cast<unsigned>(v);
        extraWords(words, 2);
        return true;
    }
    // Takes the full 64 bits, whatever the remote's bit counts are: those may come on a later
    // line, so encode cuts the value down to its field instead.
    bool mask(const std::vector<std::string_view>& words, uint64_t* out) {
        if (!value(words, 1, std::numeric_limits<uint64_t>::max(), kCodeExpected, out)) {
            return false;
        }
        extraWords(words, 2);
        return true;
    }
    bool flags(const std::vector<std::string_view>& words);

    std::string_view text_;
    const std::string& fileName_;
    File* out_;
    InputError* err_;

    // The number of the line being read, 1-based: run() raises it before it looks at the line,
    // comment and blank lines included, so messages match an editor's count.
    size_t line_ = 0;
    State state_ = State::Outside;
    // The remote being filled. It is moved into out_ at 'end remote', so a remote that is never
    // ended does not reach the list.
    Remote remote_;
    // Kept apart from remote_.name so that endRemote can report an absent name line by the line
    // the remote began on.
    bool hasName_ = false;
    bool hasCodes_ = false;  // a codes or raw_codes section was read
    // While this is true, remote_.keys.back() is the key that takes durations. It must be false
    // whenever the list may be empty, since rawKeyDone and rawLine use back() without another
    // test.
    bool inRawKey_ = false;  // the last key's durations are being read
};

// An absent word gives an error with an empty token that names the parameter: "gap" alone expects
// "a duration in us from 0 to 2147483647 after gap". A word that does not parse, or is above max,
// is quoted instead.
bool Reader::value(const std::vector<std::string_view>& words, size_t index, uint64_t max,
                   const char* expected, uint64_t* out) {
    if (index >= words.size()) {
        return fail("", std::string(expected) + " after " + std::string(words[0]));
    }
    if (!parseNumber(words[index], max, out)) return fail(words[index], expected);
    return true;
}

// Splits the second word at each '|' and collects the bits in a local, so remote_.flags changes
// only once the whole word has been accepted.
bool Reader::flags(const std::vector<std::string_view>& words) {
    if (words.size() < 2) return fail("", "flags after 'flags', joined by '|'");
    std::string_view rest = words[1];
    uint32_t flags = 0;
    std::string_view encoding;
    while (true) {
        const size_t bar = rest.find('|');
        // With no '|' left, bar is npos and substr takes all that remains. In
        // "SPACE_ENC|CONST_LENGTH" bar is 9 the first time and npos the second, which ends the
        // loop after CONST_LENGTH.
        const std::string_view name = rest.substr(0, bar);
        bool known = false;
        for (const FlagName& f : kFlagNames) {
            if (sameIgnoringCase(name, f.name)) {
                if (f.flag & kEncodingFlags) {
                    // The test is on the word and not on its bit, so "RC5|SHIFT_ENC" is refused as
                    // two encodings although both names set the same bit. Flags that are no
                    // encoding, such as REVERSE, can be combined freely.
                    if (!encoding.empty()) {
                        return fail(name, "one encoding among the flags: '" +
                                                  std::string(encoding) + "' is one");
                    }
                    encoding = name;
                }
                flags |= f.flag;
                known = true;
                break;
            }
        }
        // An empty name ends here too: "RC5|" or "RC5||REVERSE" leaves an empty piece that matches
        // no row.
        if (!known) {
            return fail(name,
                        "a flag (RC5, RC6, RCMM, SHIFT_ENC, SPACE_ENC, SPACE_FIRST, XMP, "
                        "REVERSE, NO_HEAD_REP, NO_FOOT_REP, CONST_LENGTH, RAW_CODES, "
                        "REPEAT_HEADER, GOLDSTAR, GRUNDIG, BO, SERIAL), joined by '|'");
        }
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    if (words.size() > 2 && words[2][0] != '#') {
        // LIRC reads the first word only: "SPACE_ENC | REVERSE" is SPACE_ENC.
        warn("flags end at the first blank: " + quoteToken(words[2]) +
             " and what follows are ignored (join flags with '|' and no blanks)");
    }
    // Adds to the bits that are there, so a further flags line extends the earlier one and does
    // not replace it.
    remote_.flags |= flags;
    return true;
}

// Between remotes nothing but 'begin remote' is accepted. Everything that belongs to one remote is
// reset here, so that nothing carries over from the remote before.
bool Reader::outside(const std::vector<std::string_view>& words) {
    if (sameIgnoringCase(words[0], "begin") && words.size() >= 2 &&
        sameIgnoringCase(words[1], "remote")) {
        remote_ = Remote();
        remote_.line = line_;
        hasName_ = false;
        hasCodes_ = false;
        state_ = State::Remote;
        return true;
    }
    if (sameIgnoringCase(words[0], "include")) {
        return fail(words[0],
                    "'begin remote': included files are not read, give the file "
                    "that holds the remote");
    }
    return fail(words[0], "'begin remote'");
}

// Checks what can be judged only when the whole remote is known, because its parameters may come
// in any order, and then hands the remote over.
bool Reader::endRemote() {
    if (!hasName_) {
        return fail("", "a 'name' line in the remote begun on line " + std::to_string(remote_.line));
    }
    if (!hasCodes_) {
        return fail("end", "a 'begin codes' or 'begin raw_codes' section before 'end remote'");
    }
    // Each count is at most 64, so the sum is at most 192 and cannot wrap. For example 16 + 32 +
    // 16 = 64 is accepted, and 16 + 48 + 8 = 72 is refused.
    const unsigned total = remote_.preDataBits + remote_.bits + remote_.postDataBits;
    if (total > kMaxBits) {
        return fail("",
                    "pre_data_bits, bits and post_data_bits adding up to at most 64 (they add "
                    "up to " +
                            std::to_string(total) + ")");
    }
    out_->remotes.push_back(std::move(remote_));
    // remote_ has just been moved from, so its contents are unspecified until this gives it a
    // fresh value.
    remote_ = Remote();
    state_ = State::Outside;
    return true;
}

// Matches the first word against the known parameters, in any case, and stores what follows. A
// parameter given twice keeps the later value. A name that matches none is an error, so a misspelt
// timing does not pass as a remote without it.
bool Reader::parameter(const std::vector<std::string_view>& words) {
    const std::string_view p = words[0];
    if (sameIgnoringCase(p, "end")) {
        if (words.size() >= 2 && sameIgnoringCase(words[1], "remote")) return endRemote();
        return fail(words.size() >= 2 ? words[1] : "", "'end remote'");
    }
    if (sameIgnoringCase(p, "begin")) {
        const bool codes = words.size() >= 2 && sameIgnoringCase(words[1], "codes");
        const bool raw = words.size() >= 2 && sameIgnoringCase(words[1], "raw_codes");
        if (!codes && !raw) {
            return fail(words.size() >= 2 ? words[1] : "",
                        "'codes' or 'raw_codes' after 'begin' (a remote ends with 'end "
                        "remote')");
        }
        // remote_.raw describes the whole remote, and encode reads either a key's code or its
        // durations by it, so a second section of either kind is refused.
        if (hasCodes_) return fail(words[1], "one codes section in a remote: it has one");
        hasCodes_ = true;
        remote_.raw = raw;
        state_ = raw ? State::RawCodes : State::Codes;
        inRawKey_ = false;
        return true;
    }
    if (sameIgnoringCase(p, "name")) {
        if (words.size() < 2) return fail("", "the remote's name after 'name'");
        remote_.name = std::string(words[1]);
        hasName_ = true;
        extraWords(words, 2);
        return true;
    }
    if (sameIgnoringCase(p, "driver")) {
        if (words.size() < 2) return fail("", "the driver's name after 'driver'");
        remote_.driver = std::string(words[1]);
        extraWords(words, 2);
        return true;
    }
    // The word after it is required but not stored, and what follows is not looked at.
    if (sameIgnoringCase(p, "serial_mode")) {
        if (words.size() < 2) return fail("", "a serial mode (8N1) after 'serial_mode'");
        return true;
    }
    if (sameIgnoringCase(p, "flags")) return flags(words);

    const char kBitsExpected[] = "a number of bits from 0 to 64";
    // The three counts are limited one by one here; their sum has to wait for endRemote, since
    // these lines can come in any order.
    if (sameIgnoringCase(p, "bits")) return count(words, kMaxBits, kBitsExpected, &remote_.bits);
    if (sameIgnoringCase(p, "pre_data_bits")) {
        return count(words, kMaxBits, kBitsExpected, &remote_.preDataBits);
    }
    if (sameIgnoringCase(p, "post_data_bits")) {
        return count(words, kMaxBits, kBitsExpected, &remote_.postDataBits);
    }
    if (sameIgnoringCase(p, "pre_data")) return mask(words, &remote_.preData);
    if (sameIgnoringCase(p, "post_data")) return mask(words, &remote_.postData);
    if (sameIgnoringCase(p, "toggle_bit_mask")) return mask(words, &remote_.toggleBitMask);
    if (sameIgnoringCase(p, "toggle_mask")) return mask(words, &remote_.toggleMask);
    if (sameIgnoringCase(p, "repeat_mask")) return mask(words, &remote_.repeatMask);
    if (sameIgnoringCase(p, "rc6_mask")) return mask(words, &remote_.rc6Mask);
    // The value is checked like the other masks, so a malformed number is still reported, and then
    // dropped.
    if (sameIgnoringCase(p, "ignore_mask")) {
        uint64_t ignored;
        return mask(words, &ignored);
    }

    // Ties a parameter's name to the Pair member it fills, so that the nine pulse-and-space
    // parameters share one reading path; another of the same shape needs a row only.
    struct PairParam {
        const char* name;
        Pair Remote::*field;
    };
    static constexpr PairParam kPairs[] = {
            {"header", &Remote::header}, {"one", &Remote::one},     {"zero", &Remote::zero},
            {"two", &Remote::two},       {"three", &Remote::three}, {"foot", &Remote::foot},
            {"repeat", &Remote::repeat}, {"pre", &Remote::pre},     {"post", &Remote::post},
    };
    for (const PairParam& pp : kPairs) {
        if (sameIgnoringCase(p, pp.name)) return pair(words, &(remote_.*pp.field));
    }
    if (sameIgnoringCase(p, "plead")) return single(words, &remote_.plead);
    if (sameIgnoringCase(p, "ptrail")) return single(words, &remote_.ptrail);
    if (sameIgnoringCase(p, "repeat_gap")) return single(words, &remote_.repeatGap);
    if (sameIgnoringCase(p, "gap")) {
        // A second gap is LIRC's longest gap; sending uses the first.
        if (!duration(words, 1, &remote_.gap)) return false;
        // Unlike in single(), a second number is allowed here. It must be a valid duration
        // although it is not kept, and a '#' in its place starts a comment.
        if (words.size() > 2 && words[2][0] != '#') {
            uint32_t second;
            if (!duration(words, 2, &second)) return false;
            extraWords(words, 3);
        }
        return true;
    }

    const char kCountExpected[] = "a whole number from 0 to 4294967295";
    constexpr uint64_t kMaxCount = std::numeric_limits<uint32_t>::max();
    // Both names fill toggleBit, so where a remote has both lines the later one counts. The number
    // is a 1-based position from the first bit sent, and 0 means no such bit.
    if (sameIgnoringCase(p, "toggle_bit") || sameIgnoringCase(p, "repeat_bit")) {
        return count(words, kMaxCount, kCountExpected, &remote_.toggleBit);
    }
    if (sameIgnoringCase(p, "frequency")) {
        unsigned hz;
        // The limit is that of an int32_t and not of unsigned, because carrierHz casts the stored
        // frequency to int32_t.
        if (!count(words, kMaxDurationUs, "a carrier in Hz from 0 to 2147483647", &hz)) {
            return false;
        }
        remote_.frequency = hz;
        return true;
    }
    if (sameIgnoringCase(p, "min_repeat")) {
        return count(words, kMaxCount, kCountExpected, &remote_.minRepeat);
    }
    if (sameIgnoringCase(p, "manual_sort")) {
        unsigned v;
        if (!count(words, kMaxCount, kCountExpected, &v)) return false;
        remote_.manualSort = v != 0;
        return true;
    }
    // Parameters that say how to receive, or how lircd repeats: read and set aside.
    for (const char* ignored :
         {"eps", "aeps", "duty_cycle", "suppress_repeat", "min_code_repeat", "baud"}) {
        if (sameIgnoringCase(p, ignored)) {
            unsigned v;
            return count(words, kMaxCount, kCountExpected, &v);
        }
    }
    return fail(p, kParameters);
}

// Reads one line "NAME CODE [CODE]... [# comment]". The section's end is matched in lower case
// exactly, unlike the other keywords, because the first word of a line here is a key's name.
bool Reader::codesLine(const std::vector<std::string_view>& words) {
    // Only "end codes" itself ends the section: "End 0x78A3" is a key.
    if (words.size() >= 2 && words[0] == "end" && words[1] == "codes") {
        extraWords(words, 2);
        state_ = State::Remote;
        return true;
    }
    // A line with a single word is an error, and so is "end" alone, which is taken for a key
    // without a code.
    if (words.size() < 2) return fail("", std::string(kCodeExpected) + " after the key's name");
    Key key;
    key.name = std::string(words[0]);
    key.line = line_;
    uint64_t code;
    if (!parseNumber(words[1], std::numeric_limits<uint64_t>::max(), &code)) {
        return fail(words[1], kCodeExpected);
    }
    key.code = code;
    // Further codes on the line make a sequence lircd can decode; the sender sends the first.
    for (size_t i = 2; i < words.size() && words[i][0] != '#'; ++i) {
        uint64_t more;
        if (!parseNumber(words[i], std::numeric_limits<uint64_t>::max(), &more)) {
            return fail(words[i], std::string(kCodeExpected) + " or a '#' comment");
        }
    }
    remote_.keys.push_back(std::move(key));
    return true;
}

// Checks the key whose durations have just ended; with none open there is nothing to check. It has
// to run before another key is pushed, because it looks at the last key in the list.
bool Reader::rawKeyDone() {
    if (!inRawKey_) return true;
    const Key& key = remote_.keys.back();
    if (key.raw.empty()) {
        return fail("", "durations for key '" + key.name + "' of line " + std::to_string(key.line));
    }
    // A raw key starts and ends with a pulse, so its count is odd: 9000 4500 560 has 3. The gap
    // after it comes from the remote, which leaves no place for a final space.
    if (key.raw.size() % 2 == 0) {
        return fail("", "an odd number of durations for key '" + key.name + "' of line " +
                                std::to_string(key.line) + ", ending with a pulse (it has " +
                                std::to_string(key.raw.size()) + ")");
    }
    return true;
}

// Takes 'name KEY', 'end raw_codes' or a line of durations. Durations add to the open key line by
// line until one of the other two comes, so a key may span as many lines as it likes.
bool Reader::rawLine(const std::vector<std::string_view>& words) {
    if (sameIgnoringCase(words[0], "end")) {
        if (words.size() >= 2 && sameIgnoringCase(words[1], "raw_codes")) {
            if (!rawKeyDone()) return false;
            state_ = State::Remote;
            inRawKey_ = false;
            return true;
        }
        return fail(words.size() >= 2 ? words[1] : "", "'end raw_codes'");
    }
    if (sameIgnoringCase(words[0], "name")) {
        if (words.size() < 2) return fail("", "the key's name after 'name'");
        // Fails where extraWords would warn: a word here may well be the key's first duration, and
        // ignoring it would shift each pulse into a space.
        if (words.size() > 2) return fail(words[2], "nothing after the key's name");
        // The earlier key is judged here, when the next begins. The message carries the current
        // line as its place and names the earlier key's own line in its text.
        if (!rawKeyDone()) return false;
        Key key;
        key.name = std::string(words[1]);
        key.line = line_;
        remote_.keys.push_back(std::move(key));
        inRawKey_ = true;
        return true;
    }
    for (const std::string_view word : words) {
        // Catches durations before the first name, where keys.back() would have no element to
        // return.
        if (!inRawKey_) return fail(word, "'name KEY' before the key's durations");
        uint64_t v;
        if (!parseNumber(word, kMaxDurationUs, &v)) return fail(word, kDurationExpected);
        remote_.keys.back().raw.push_back(static_cast<uint32_t>(v));
    }
    return true;
}

bool Reader::run() {
    out_->remotes.clear();
    out_->warnings.clear();
    size_t pos = 0;
    while (pos < text_.size()) {
        // find gives npos when the last line has no newline; min turns that into the end of the
        // text, so that line is read like the others and the loop then stops.
        const size_t end = std::min(text_.find('\n', pos), text_.size());
        const std::string_view line = text_.substr(pos, end - pos);
        pos = end + 1;
        ++line_;
        for (const char c : line) {
            const unsigned char u = static_cast<unsigned char>(c);
            // This runs before comments are skipped, so a control character in a comment is
            // refused too. Bytes of 0x80 and above pass, which lets UTF-8 names through; the cast
            // to unsigned char keeps them from comparing as negative.
            if ((u < 0x20 && !isBlank(c)) || u == 0x7f) {
                return fail(std::string(1, c), "text: a control character cannot stand here");
            }
        }
        // A comment starts in the first column; elsewhere '#' is a name (a key may be "#").
        if (!line.empty() && line[0] == '#') continue;
        const std::vector<std::string_view> words = lineWords(line);
        // Blank lines are passed over in each state. The methods below rely on it, since they read
        // words[0] without a test.
        if (words.empty()) continue;
        bool ok = false;
        switch (state_) {
            case State::Outside:
                ok = outside(words);
                break;
            case State::Remote:
                ok = parameter(words);
                break;
            case State::Codes:
                ok = codesLine(words);
                break;
            case State::RawCodes:
                ok = rawLine(words);
                break;
        }
        if (!ok) return false;
    }
    // The file ended inside a remote. The place reported is the last line read, so the message
    // adds the line the remote began on.
    if (state_ != State::Outside) {
        const char* end = state_ == State::Codes      ? "'end codes'"
                          : state_ == State::RawCodes ? "'end raw_codes'"
                                                      : "'end remote'";
        return fail("", std::string(end) +
                                " before the end of the file, for the remote begun on "
                                "line " +
                                std::to_string(remote_.line));
    }
    if (out_->remotes.empty()) {
        *err_ = {fileName_, "", "a remote ('begin remote' ... 'end remote'): the file has none"};
        return false;
    }
    return true;
}

// The pulses and spaces of one frame, collected as LIRC's sender collects them: a pulse or space
// waits while more of its kind follows and is added to it; a space before anything is sent is
// dropped. A part of zero length still ends the one of the other kind that waits (a zero pulse
// after a space puts the space down), so parts of zero length can put two durations of one kind
// side by side, which the driver then sends as pulse and space in turn, as it sends everything.
class Frame {
  public:
    // At most one of the two pending values is above zero: a new pulse first puts down the waiting
    // space, and space() does the reverse. For 889 then 889 of one kind a single 1778 waits.
    void pulse(uint64_t us) {
        if (pendingPulse_ > 0) {
            pendingPulse_ += us;
            return;
        }
        if (pendingSpace_ > 0) put(&pendingSpace_);
        pendingPulse_ = us;
    }
    void space(uint64_t us) {
        // Nothing has been put down and no pulse waits, so this space would come before the
        // frame's first pulse. That happens when a bi-phase frame starts with a one and there is
        // no lead pulse.
        if (elements_.empty() && pendingPulse_ == 0) return;
        if (pendingSpace_ > 0) {
            pendingSpace_ += us;
            return;
        }
        if (pendingPulse_ > 0) put(&pendingPulse_);
        pendingSpace_ = us;
    }
    // A pulse and the space after it, sent only when both are there (header, foot, pre, post,
    // repeat).
    void pair(const Pair& p) {
        // Dropping the pulse along with a zero space matters: alone, it would merge with the next
        // pulse and lengthen the first bit.
        if (p.pulse == 0 || p.space == 0) return;
        pulse(p.pulse);
        space(p.space);
    }
    // Ends the frame: a waiting pulse is put down, a waiting space dropped.
    void finish() {
        // The waiting space is dropped because the gap that encode appends takes its place.
        // length() and elements() are complete only after this call.
        if (pendingPulse_ > 0) put(&pendingPulse_);
        pendingSpace_ = 0;
    }
    // What the frame takes, the gap not counted: every duration put down.
    uint64_t length() const {
        uint64_t sum = 0;
        for (const uint64_t e : elements_) sum += e;
        return sum;
    }
    // What is sent: pulse, space, ..., pulse. An even count ends with a space, which is not sent.
    size_t sentCount() const { return elements_.size() - (elements_.size() % 2 == 0 ? 1 : 0); }
    const std::vector<uint64_t>& elements() const { return elements_; }

  private:
    // Clearing the pending value along with the push is what keeps a duration from being put down
    // twice.
    void put(uint64_t* pending) {
        elements_.push_back(*pending);
        *pending = 0;
    }

    // 64 bits wide because merged parts add up beyond the limit of a single duration; encode
    // checks each against 2147483647 before it narrows it.
    std::vector<uint64_t> elements_;
    uint64_t pendingPulse_ = 0;
    uint64_t pendingSpace_ = 0;
};

// Shifting a 64-bit value by 64 is undefined in C++, so a full width is answered apart. lowBits(4)
// is 0xF and lowBits(0) is 0.
uint64_t lowBits(unsigned n) {
    return n >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << n) - 1;
}

// Keeps a shift by 64 defined, which is needed when one field fills the whole frame, such as a
// code of 64 bits with no pre_data.
uint64_t shiftLeft(uint64_t value, unsigned n) {
    return n >= 64 ? 0 : value << n;
}

// value followed by the low n bits of more.
uint64_t append(uint64_t value, uint64_t more, unsigned n) {
    return shiftLeft(value, n) | (more & lowBits(n));
}

// The bits of one frame in the order they are sent, the first the most significant: pre_data,
// the code and post_data, each reversed under REVERSE. Toggle, repeat and RC6 masks apply to
// this value.
struct FrameBits {
    uint64_t value = 0;
    uint64_t doubled = 0;  // bits sent at twice their length (RC6's trailer bit)
    unsigned total = 0;

    // Position 0 is the first bit sent, the top one of total. With total 32, position 0 reads bit
    // 31 and position 31 reads bit 0; pos must be below total.
    bool bit(unsigned pos) const { return (value >> (total - 1 - pos)) & 1; }
    bool isDoubled(unsigned pos) const { return (doubled >> (total - 1 - pos)) & 1; }
};

// Reverses the low n bits and drops those above: 0x10 in 8 bits becomes 0x08. As it takes n bits
// one by one it needs no special case for 64.
uint64_t reversed(uint64_t value, unsigned n) {
    uint64_t out = 0;
    for (unsigned i = 0; i < n; ++i) out = (out << 1) | ((value >> i) & 1);
    return out;
}

// Writes frames of one remote into a Frame. It holds a reference to the remote, which must outlive
// it, and no state of its own, so encode uses one encoder for all its frames.
class Encoder {
  public:
    explicit Encoder(const Remote& r) : r_(r) {}

    // Sends count bits starting at position first.
    void sendBits(Frame* f, const FrameBits& bits, unsigned first, unsigned count) const {
        // count must be even here, or the last symbol would take a bit beyond the field; encode
        // refuses odd counts before it gets this far. Bits 1 and 0 make symbol 2, which is sent as
        // 'two'.
        if (r_.flags & kRcmm) {
            // Two bits a symbol: zero, one, two or three.
            const Pair* symbols[] = {&r_.zero, &r_.one, &r_.two, &r_.three};
            for (unsigned i = 0; i < count; i += 2) {
                const unsigned sym = (bits.bit(first + i) << 1) | bits.bit(first + i + 1);
                f->pulse(symbols[sym]->pulse);
                f->space(symbols[sym]->space);
            }
            return;
        }
        // count must be a multiple of 4, which encode has checked. With zero 210 760 and one 0
        // 136, the four bits 0101 are 5 and go out as a pulse of 210 and a space of 760 + 5 * 136
        // = 1440.
        if (r_.flags & kXmp) {
            // Four bits a symbol: zero's pulse, then zero's space and one's space for each unit.
            for (unsigned i = 0; i < count; i += 4) {
                unsigned nibble = 0;
                for (unsigned k = i; k < i + 4; ++k) nibble = (nibble << 1) | bits.bit(first + k);
                f->pulse(r_.zero.pulse);
                f->space(uint64_t{r_.zero.space} + uint64_t{nibble} * r_.one.space);
            }
            return;
        }
        // An rc6_mask alone makes the remote bi-phase, even without an RC5 or RC6 flag.
        const bool biphase = (r_.flags & (kRc5 | kRc6)) || r_.rc6Mask != 0;
        for (unsigned i = first; i < first + count; ++i) {
            const bool one = bits.bit(i);
            const Pair& p = one ? r_.one : r_.zero;
            // Bi-phase: a one is a space then a pulse, a zero a pulse then a space. A doubled bit
            // is always sent so; the others as the remote's encoding says.
            const bool doubled = bits.isDoubled(i);
            const uint64_t times = doubled ? 2 : 1;
            bool spaceFirst;
            if (doubled) {
                spaceFirst = one;
            } else if (r_.flags & kSpaceFirst) {
                spaceFirst = true;
            } else {
                spaceFirst = biphase && one;
            }
            // Halves that meet are merged by Frame. With one and zero both 889 889, bits 1 then 0
            // give space 889, pulse 889, pulse 889, space 889, and the two pulses become one of
            // 1778.
            if (spaceFirst) {
                f->space(times * p.space);
                f->pulse(times * p.pulse);
            } else {
                f->pulse(times * p.pulse);
                f->space(times * p.space);
            }
        }
    }

    // Returns what CONST_LENGTH takes off the frame's length: under NO_HEAD_REP, the header's
    // pulse and space in the first frame (even a header that is not sent, its space being 0).
    uint64_t codeFrame(Frame* f, const FrameBits& bits, bool isRepeat) const {
        uint64_t uncounted = 0;
        if (!(isRepeat && (r_.flags & kNoHeadRep))) {
            f->pair(r_.header);
            // Reached in the first frame alone when NO_HEAD_REP is set, because the test above
            // skips this block for repeats. Later frames therefore return 0.
            if (r_.flags & kNoHeadRep) uncounted = uint64_t{r_.header.pulse} + r_.header.space;
        }
        if (r_.plead != 0) f->pulse(r_.plead);
        unsigned at = 0;
        if (r_.preDataBits > 0) {
            sendBits(f, bits, at, r_.preDataBits);
            at += r_.preDataBits;
            f->pair(r_.pre);
        }
        sendBits(f, bits, at, r_.bits);
        at += r_.bits;
        if (r_.postDataBits > 0) {
            f->pair(r_.post);
            sendBits(f, bits, at, r_.postDataBits);
        }
        if (r_.ptrail != 0) f->pulse(r_.ptrail);
        // The foot needs both its parts, as pair() asks of the others, but it cannot go through
        // pair(), which puts the pulse first.
        if (!(isRepeat && (r_.flags & kNoFootRep)) && r_.foot.pulse != 0 && r_.foot.space != 0) {
            // The foot goes out space first.
            f->space(r_.foot.space);
            f->pulse(r_.foot.pulse);
        }
        return uncounted;
    }

    // The short frame of a remote with a repeat code: no bits at all, so every repeat is alike.
    // The header is left out unless REPEAT_HEADER asks for it.
    void repeatFrame(Frame* f) const {
        if (r_.flags & kRepeatHeader) f->pair(r_.header);
        if (r_.plead != 0) f->pulse(r_.plead);
        f->pair(r_.repeat);
        if (r_.ptrail != 0) f->pulse(r_.ptrail);
    }

  private:
    const Remote& r_;
};

}  // namespace

// Joins names with '|' in the table's order, the form a flags line takes. SHIFT_ENC is skipped
// because it shares its bit with RC5, which would otherwise be named twice.
std::string flagNames(uint32_t flags) {
    std::string out;
    for (const FlagName& f : kFlagNames) {
        if ((flags & f.flag) && std::string_view(f.name) != "SHIFT_ENC") {
            if (!out.empty()) out += '|';
            out += f.name;
        }
    }
    return out;
}

// False for a remote that only maps a driver's codes to key names. Raw remotes count as timed
// whatever their one and zero are, since their keys hold the durations.
bool Remote::hasTimings() const {
    return raw || one.any() || zero.any();
}

// Returns the first key that matches in any case, the same definition firstKeys() keeps. The
// pointer goes into keys and is good until that vector changes.
const Key* Remote::findKey(std::string_view keyName) const {
    for (const Key& k : keys) {
        if (sameIgnoringCase(k.name, keyName)) return &k;
    }
    return nullptr;
}

// Gives indexes and not names, so that a caller can reach the key itself. Names are folded to
// lower case for the comparison: with KEY_OK, KEY_UP, key_ok the result is 0, 1.
std::vector<size_t> Remote::firstKeys() const {
    std::vector<size_t> first;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string folded = keys[i].name;
        for (char& c : folded) c = lowerAscii(c);
        if (seen.insert(std::move(folded)).second) first.push_back(i);
    }
    return first;
}

std::vector<std::string> Remote::keyNames() const {
    std::vector<std::string> names;
    for (const size_t i : firstKeys()) names.push_back(keys[i].name);
    return names;
}

// Reads into a local File and moves it out at the end, so *out keeps its old contents when the
// text is refused. Warnings met before the fault are dropped with it.
bool parse(std::string_view text, const std::string& fileName, File* out, InputError* err) {
    File file;
    Reader reader(text, fileName, &file, err);
    if (!reader.run()) return false;
    *out = std::move(file);
    return true;
}

// The order in which LIRC looks through remotes: fewest bits first and raw remotes last, with ties
// left in file order. The pointers go into file.remotes, so the file must outlive the result and
// not change meanwhile.
std::vector<const Remote*> lircOrder(const File& file) {
    std::vector<const Remote*> order;
    bool manual = false;
    for (const Remote& r : file.remotes) {
        order.push_back(&r);
        // A single remote with manual_sort is enough to keep the whole file in its own order.
        manual = manual || r.manualSort;
    }
    if (manual) return order;
    std::stable_sort(order.begin(), order.end(), [](const Remote* a, const Remote* b) {
        // Coded before raw, and two raw remotes compare as equal; this keeps the ordering
        // consistent, as stable_sort requires, without looking at bit counts that mean nothing for
        // raw keys.
        if (a->raw || b->raw) return !a->raw && b->raw;
        return a->preDataBits + a->bits + a->postDataBits <
               b->preDataBits + b->bits + b->postDataBits;
    });
    return order;
}

// A frequency of 0 stands for an absent line and gives the default. Other values fit an int32_t
// because the reader limits them to 2147483647.
int32_t carrierHz(const Remote& remote) {
    return remote.frequency != 0 ? static_cast<int32_t>(remote.frequency) : kDefaultCarrierHz;
}

// Builds the durations of a press of the given number of frames, each ended by its gap. *out is
// written only on success; *size only when the pattern is too long, and size may be null. key
// should be one of r's own, because the toggle step reads r.keys.front().
bool encode(const Remote& r, const Key& key, unsigned frames, std::vector<int32_t>* out,
            std::string* error, uint64_t* size) {
    const std::string what = "remote '" + r.name + "' key '" + key.name + "'";
    if (!r.hasTimings()) {
        *error = what +
                 ": the remote has no IR timings (its one and zero are 0 0): it is the key "
                 "map of a driver that decodes IR itself, and nothing can be sent from it";
        return false;
    }
    // Raw remotes skip this test and the next three, since they concern how bits are written and a
    // raw key has none.
    if (!r.raw && !r.zero.any()) {
        // LIRC takes such a remote for a driver's key map too.
        *error = what + ": the remote's zero is 0 0, so LIRC sends nothing for its keys";
        return false;
    }
    if (!r.raw && (r.flags & (kGoldstar | kGrundig | kBo | kSerial))) {
        *error = what + ": LIRC does not send the " +
                 flagNames(r.flags & (kGoldstar | kGrundig | kBo | kSerial)) + " encoding";
        return false;
    }
    if (!r.raw && (r.flags & kRawCodes)) {
        *error = what + ": the remote's flags say RAW_CODES, but its keys are codes";
        return false;
    }
    // Bits per symbol. Each field has to be a multiple on its own, not just the sum, because
    // codeFrame sends the fields in separate calls: 6 + 10 bits under XMP is refused although 16
    // divides by 4.
    const unsigned symbolBits = (r.flags & kRcmm) ? 2 : (r.flags & kXmp) ? 4 : 1;
    if (!r.raw && (r.preDataBits % symbolBits != 0 || r.bits % symbolBits != 0 ||
                   r.postDataBits % symbolBits != 0)) {
        *error = what + ": " + flagNames(r.flags & (kRcmm | kXmp)) + " sends " +
                 std::to_string(symbolBits) + " bits a symbol, so pre_data_bits (" +
                 std::to_string(r.preDataBits) + "), bits (" + std::to_string(r.bits) +
                 ") and post_data_bits (" + std::to_string(r.postDataBits) +
                 ") must be multiples of " + std::to_string(symbolBits);
        return false;
    }
    // Frame does not put down a zero duration, so one in the middle would leave two pulses or two
    // spaces side by side and swap the meaning of what follows.
    if (r.raw && std::find(key.raw.begin(), key.raw.end(), 0u) != key.raw.end()) {
        *error = what + ": a raw duration of 0 us";
        return false;
    }
    // 0 is taken as a single frame; the code below relies on at least one being made.
    if (frames == 0) frames = 1;

    const Encoder encoder(r);
    // Asks for both parts because pair() sends the repeat pair on the same condition. Without
    // both, repeats are full code frames or the raw durations again.
    const bool hasRepeatCode = r.repeat.pulse != 0 && r.repeat.space != 0;
    FrameBits bits;
    bits.total = r.preDataBits + r.bits + r.postDataBits;
    // Cuts a value to its field's width either way, so stray high bits in the file cannot spill
    // into the field before it.
    const auto field = [&r](uint64_t v, unsigned n) {
        return (r.flags & kReverse) ? reversed(v, n) : v & lowBits(n);
    };
    // Builds the value from the left. With pre_data 0x20DF and code 0x10EF, 16 bits each and no
    // post_data, it is 0x20DF10EF, and the top bit of 0x20 goes out first.
    bits.value = append(append(field(r.preData, r.preDataBits), field(key.code, r.bits), r.bits),
                        field(r.postData, r.postDataBits), r.postDataBits);
    // RC-MM and XMP remotes send no toggle and no doubled bits.
    const bool symbols = (r.flags & (kRcmm | kXmp)) != 0;
    uint64_t toggle = symbols ? 0 : r.toggleBitMask;
    // toggle_bit counts when no toggle_bit_mask is given. Its position is turned into a mask: with
    // 13 bits in all, toggle_bit 2 gives 1 << 11. The range test keeps the shift from going
    // negative.
    if (!symbols && toggle == 0 && r.toggleBit > 0 && r.toggleBit <= bits.total) {
        toggle = uint64_t{1} << (bits.total - r.toggleBit);
    }
    // One toggle bit: every frame of the first press has it set. Several: the first press inverts
    // the ones the remote's first key has set, or all of them where it has none.
    uint64_t toggleSet = 0;
    // toggle & (toggle - 1) clears the lowest set bit, so a result of 0 means that the mask has
    // exactly one.
    if (toggle != 0 && (toggle & (toggle - 1)) == 0) {
        toggleSet = toggle;
    } else if (toggle != 0) {
        // With mask 0x300 and no post_data, a first key with 0x100 set inverts 0x100 in whichever
        // key is sent, and one with neither bit set inverts 0x300. The change is made in
        // bits.value, so all frames of the press share it.
        const uint64_t first = field(r.keys.front().code, r.bits) & toggle;
        bits.value ^= first != 0 ? first : toggle;
    }
    bits.doubled = symbols ? 0 : r.rc6Mask;
    // An RC6 remote without rc6_mask doubles its toggle bit instead: toggle_bit 5 of 21 bits gives
    // 1 << 16.
    if (bits.doubled == 0 && (r.flags & kRc6) && r.toggleBit > 0 && r.toggleBit <= bits.total) {
        bits.doubled = uint64_t{1} << (bits.total - r.toggleBit);
    }
    bits.doubled &= lowBits(bits.total);

    // Frame i, its gap included. Frames from the third on are the second and third again: a
    // repeat code's frames, and raw frames, are all alike; code frames differ by toggle_mask,
    // which every other frame has.
    const auto makeFrame = [&](unsigned i, std::vector<int32_t>* frame) {
        Frame f;
        uint64_t uncounted = 0;
        const bool isRepeat = i > 0;
        if (isRepeat && hasRepeatCode) {
            // Raw remotes too: irsimsend sends the first durations of the raw code there, as many
            // as the repeat frame has, which no remote means.
            encoder.repeatFrame(&f);
        } else if (r.raw) {
            // Odd positions are spaces. As no raw duration is 0, nothing merges, and the key's
            // durations come out of Frame as they went in.
            for (size_t k = 0; k < key.raw.size(); ++k) {
                if (k % 2 == 0) {
                    f.pulse(key.raw[k]);
                } else {
                    f.space(key.raw[k]);
                }
            }
        } else {
            // repeat_mask inverts bits of the code alone, before a toggle bit is set;
            // toggle_mask inverts bits of pre_data, code and post_data, after.
            FrameBits sent = bits;
            // The mask is cut to the code's width and then moved past post_data, because the code
            // sits above that field in the value.
            if (isRepeat) sent.value ^= shiftLeft(r.repeatMask & lowBits(r.bits), r.postDataBits);
            sent.value |= toggleSet;
            // i counts from 0, so the second and fourth frames are the ones changed. This is why
            // encode keeps a second and a third kind of frame.
            if (i % 2 == 1 && !symbols) sent.value ^= r.toggleMask;
            // toggle_mask is a free 64-bit number in the file, so bits above the frame's width are
            // cleared again here.
            sent.value &= lowBits(sent.total);
            uncounted = encoder.codeFrame(&f, sent, isRepeat);
        }
        f.finish();
        const std::string which = frames > 1 ? (i == 0 ? " (first frame)" : " (repeat frame)") : "";
        // Must come before sentCount(), which needs at least one element.
        if (f.elements().empty()) {
            *error = what + ": the frame" + which + " has no pulse";
            return false;
        }
        // A repeat code's frames end with repeat_gap where there is one, whatever their length.
        const bool repeatGap = isRepeat && hasRepeatCode && r.repeatGap != 0;
        uint64_t gap = repeatGap ? r.repeatGap : r.gap;
        if ((r.flags & kConstLength) && !repeatGap) {
            // Signed, because what is uncounted can exceed what was sent: a header whose space is
            // 0 is not sent, yet its pulse is still taken off.
            const int64_t length =
                    static_cast<int64_t>(f.length()) - static_cast<int64_t>(uncounted);
            // Equality is refused as well, since it would leave a gap of 0.
            if (length >= static_cast<int64_t>(gap)) {
                *error = what + ": the frame" + which + " takes " + std::to_string(length) +
                         " us, not less than the remote's constant length (gap " +
                         std::to_string(gap) + " us)";
                return false;
            }
            // CONST_LENGTH makes the gap fill up the frame: with gap 108000 and a frame of 67500
            // the gap sent is 40500. If 13500 of those are an uncounted header, length is 54000
            // and the gap is 54000.
            gap = static_cast<uint64_t>(static_cast<int64_t>(gap) - length);
        }
        // An odd count plus the gap below makes each frame an even number of durations, so that
        // frames joined end to end keep pulses and spaces in turn.
        const size_t sent = f.sentCount();
        for (size_t k = 0; k < sent; ++k) {
            const uint64_t e = f.elements()[k];
            if (e > kMaxDurationUs) {
                *error = what + ": a pulse or space of " + std::to_string(e) +
                         " us, longer than 2147483647 us";
                return false;
            }
            frame->push_back(static_cast<int32_t>(e));
        }
        if (gap > kMaxDurationUs) {
            *error = what + ": a gap of " + std::to_string(gap) + " us, longer than 2147483647 us";
            return false;
        }
        frame->push_back(static_cast<int32_t>(gap));
        return true;
    };
    // At most three frames are made, whatever the number asked for; the rest are copies. With
    // fewer frames the unused kinds stay empty.
    std::vector<int32_t> kinds[3];
    const unsigned made = frames < 3 ? frames : 3;
    for (unsigned i = 0; i < made; ++i) {
        if (!makeFrame(i, &kinds[i])) return false;
    }
    // Frames 3, 5, ... are kind 1 and frames 4, 6, ... are kind 2, which keeps toggle_mask on
    // every other frame. It must be called with an index below frames.
    const auto kindOf = [&](unsigned i) -> const std::vector<int32_t>& {
        if (i < 3) return kinds[i];
        return kinds[i % 2 == 1 ? 1 : 2];
    };
    uint64_t total = 0;
    for (unsigned i = 0; i < frames; ++i) {
        total += kindOf(i).size();
        // A frame has at least a pulse and a gap, so this stops the loop within kMaxElements
        // rounds, however large frames is.
        if (total > kMaxElements) break;
    }
    if (total > kMaxElements) {
        // The whole size, without making it.
        total = kinds[0].size();
        // For 5 frames these are the first, then kind 1 twice (5 / 2) and kind 2 twice (4 / 2);
        // for 4 frames, kind 1 twice and kind 2 once. The cast widens the product to 64 bits.
        if (frames > 1) total += uint64_t{frames / 2} * kinds[1].size();
        if (frames > 2) total += uint64_t{(frames - 1) / 2} * kinds[2].size();
        if (size != nullptr) *size = total;
        *error = what + ": " + std::to_string(total) + " durations, more than " +
                 std::to_string(kMaxElements);
        return false;
    }
    std::vector<int32_t> result;
    result.reserve(total);
    for (unsigned i = 0; i < frames; ++i) {
        const std::vector<int32_t>& k = kindOf(i);
        result.insert(result.end(), k.begin(), k.end());
    }
    *out = std::move(result);
    return true;
}

// The reader row: --lirc FILE --key NAME [--remote NAME].

namespace {

// Parses the file and adds a signal for each key of each remote, in file order. The patterns are
// not made here: a key that cannot be sent is listed all the same, and its error comes from the
// press.
bool readLirc(const ReaderInput& in, ReadResult* out, InputError* err) {
    // Shared because each signal's press holds on to the file after this function returns.
    auto file = std::make_shared<File>();
    if (!parse(in.text, in.name, file.get(), err)) return false;
    bool timed = false;
    std::string names;
    std::unordered_set<std::string> named;
    for (const Remote& r : file->remotes) {
        timed = timed || r.hasTimings();
        if (named.insert(r.name).second) {
            names += (names.empty() ? "'" : ", '") + r.name + "'" +
                     (r.driver.empty() ? "" : " of driver " + r.driver);
        }
    }
    // Refused only when no remote at all has timings. In a mixed file the untimed remotes keep
    // their signals, and their presses say why nothing is sent.
    if (!timed) {
        *err = {in.name +
                        " has no IR timings: no remote has a one or zero other than 0 0, or raw "
                        "codes; it is the key map of a driver that decodes IR itself (remote " +
                        names + "), and nothing can be sent from it",
                "", ""};
        return false;
    }
    const std::vector<const Remote*> order = lircOrder(*file);
    std::vector<unsigned> ranks(file->remotes.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // The pointers in order go into file->remotes, so subtracting its start gives a remote's
        // index. The result maps an index in the file to a place in LIRC's order.
        ranks[static_cast<size_t>(order[i] - file->remotes.data())] = static_cast<unsigned>(i);
    }
    for (size_t ri = 0; ri < file->remotes.size(); ++ri) {
        const Remote& r = file->remotes[ri];
        const unsigned rank = ranks[ri];
        for (const size_t k : r.firstKeys()) {
            const Key* key = &r.keys[k];
            const std::string& name = key->name;
            Signal signal;
            signal.name = name;
            signal.group = r.name;
            signal.groupRank = rank;
            // Counted through the whole file, 1-based, and not started again for each remote.
            signal.position = out->signals.size() + 1;
            signal.line = key->line;
            // Stays unset when the remote gives no frequency, so that a default can be told from a
            // carrier the file names.
            if (r.frequency != 0) signal.carrierHz = carrierHz(r);
            signal.detail = ", remote '" + r.name + "', key '" + name + "'";
            // Captures indexes and the shared file by value. A reference to r or key would dangle
            // once this function has returned and its own pointer is gone.
            signal.press = [file, ri, k](unsigned repeats) {
                Press press;
                const Remote& remote = file->remotes[ri];
                // --repeat N: irsimsend -c N+1 (N is at most kMaxElements).
                if (!encode(remote, remote.keys[k], repeats + 1, &press.pattern, &press.error,
                            &press.size)) {
                    // encode sets size only for a pattern over the limit; in that case the size is
                    // left to tell the story and the text is cleared. Other failures keep their
                    // message.
                    if (press.size > kMaxElements) press.error.clear();
                    if (!remote.hasTimings()) {
                        // Where another remote can send the key, say which.
                        for (const Remote* other : lircOrder(*file)) {
                            if (other->hasTimings() && other->findKey(remote.keys[k].name)) {
                                press.error += "; remote '" + other->name +
                                               "' has the key with timings (--remote " +
                                               other->name + ")";
                                break;
                            }
                        }
                    }
                }
                return press;
            };
            out->signals.push_back(std::move(signal));
        }
    }
    if (out->signals.empty()) {
        *err = {in.name + " has no keys: its remotes have no codes", "", ""};
        return false;
    }
    out->warnings = file->warnings;
    return true;
}

// The keys of every remote, in the order LIRC looks in them, for a message.
std::string keyList(const ReadResult& read) {
    std::vector<const Signal*> sorted;
    for (const Signal& s : read.signals) sorted.push_back(&s);
    // The signals come in file order, so they are sorted by rank to bring the remotes into LIRC's
    // order; a stable sort keeps the keys of a remote as the file has them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Signal* a, const Signal* b) { return a->groupRank < b->groupRank; });
    std::string text;
    size_t column = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const Signal& s = *sorted[i];
        if (i == 0 || s.groupRank != sorted[i - 1]->groupRank) {
            const std::string head = "\n  remote '" + s.group + "':";
            text += head;
            // The head starts with a newline, which takes no column.
            column = head.size() - 1;
        }
        // Wraps before a line passes 100 columns: at column 90 a name of 12 needs 90 + 1 + 12 =
        // 103 and starts a new line. The three blanks and the one before the name indent it by
        // four.
        if (column + 1 + s.name.size() > 100) {
            text += "\n   ";
            column = 3;
        }
        text += " " + s.name;
        column += 1 + s.name.size();
    }
    return text;
}

// Picks the signal for --key, within --remote when group is given, and sets *chosen to its index.
// The remote is checked first, so a wrong one is reported even when the key is absent as well.
bool chooseLirc(const ReadResult& read, const std::string& source, const char* key,
                const char* group, size_t* chosen, std::vector<std::string>* notes,
                std::string* error) {
    if (group != nullptr) {
        bool known = false;
        std::string remotes;
        std::unordered_set<std::string> named;
        for (const Signal& s : read.signals) {
            // The remote's name must match exactly, unlike a key's. A remote without keys has no
            // signal and therefore counts as unknown here, which is why the message says "with
            // keys".
            known = known || s.group == group;
            if (named.insert(s.group).second) {
                remotes += (remotes.empty() ? "'" : ", '") + s.group + "'";
            }
        }
        if (!known) {
            *error = source + " has no remote " + quoteToken(group) + " with keys: expected " +
                     remotes;
            return false;
        }
    }
    if (key == nullptr) {
        *error = "--lirc needs --key NAME: " + source + " holds" + keyList(read);
        return false;
    }
    // irsimsend -k finds a key in the first remote LIRC looks in, in any case, its first
    // definition; another remote only by --remote.
    const Signal* best = nullptr;
    std::vector<std::string> others;
    for (size_t i = 0; i < read.signals.size(); ++i) {
        const Signal& s = read.signals[i];
        if (!sameIgnoringCase(s.name, key) || (group != nullptr && s.group != group)) continue;
        // The signals are in file order, so a later one can have a better rank. The one it
        // displaces then moves to the others, and the lowest rank is what remains.
        if (best == nullptr || s.groupRank < best->groupRank) {
            if (best != nullptr) others.push_back(best->group);
            best = &s;
            *chosen = i;
        } else if (s.group != best->group) {
            others.push_back(s.group);
        }
    }
    if (best == nullptr) {
        *error = source + " has no key " + quoteToken(key) +
                 (group != nullptr ? " in remote " + quoteToken(group) : std::string()) +
                 ": its keys are" + keyList(read);
        return false;
    }
    if (group == nullptr && best->groupRank != 0) {
        std::string first;
        for (const Signal& s : read.signals) {
            if (s.groupRank == 0) first = s.group;
        }
        notes->push_back("key '" + best->name + "' is not in remote '" + first +
                         "', the one irsimsend -k looks in; sent from remote '" + best->group + "'");
    }
    if (!others.empty()) {
        // Remotes may share a name, so the list is sorted to bring equal names together, and
        // unique then leaves one of each.
        std::sort(others.begin(), others.end());
        others.erase(std::unique(others.begin(), others.end()), others.end());
        std::string names;
        for (const std::string& o : others) names += (names.empty() ? "'" : ", '") + o + "'";
        notes->push_back("key '" + best->name + "' is also in remote" +
                         (others.size() > 1 ? "s " : " ") + names + " (--remote chooses)");
    }
    return true;
}

// A lircd.conf: a "begin remote" line.
bool looksLikeLirc(std::string_view text) {
    for (size_t start = 0; start < text.size();) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        const std::vector<std::string_view> words = lineWords(text.substr(start, end - start));
        if (words.size() >= 2 && sameIgnoringCase(words[0], "begin") &&
            sameIgnoringCase(words[1], "remote")) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string lircHelp() {
    return "      --lirc FILE|-       a key of a LIRC remote file (lircd.conf; - reads standard\n"
           "                          input), sent as LIRC's irsimsend -k sends it, the last gap\n"
           "                          included, at the remote's frequency: needs --key\n";
}

}  // namespace

// The row's values are positional and must stay in the order of ReaderRow's members. The extern is
// needed because a const at namespace scope otherwise has internal linkage and could not be named
// from another source file.
extern const ReaderRow kLircReader = {
        "lirc",
        0,
        "--lirc FILE|- --key NAME [--remote NAME] [--repeat N] [OPTION]...",
        lircHelp,
        "lircd.conf",
        Operand::File,
        nullptr,
        "",
        CarrierRule::Overrides,
        nullptr,
        kDefaultCarrierHz,
        "no frequency line",
        true,
        nullptr,
        false,
        true,
        readLirc,
        nullptr,
        chooseLirc,
        looksLikeLirc,
};

}  // namespace zk::zkir::lirc
