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

// The kernel's keymap files (KeymapFormat.h), read with toml11, and their row: zkir send
// --keymap FILE --key KEY_NAME.

#include "KeymapFormat.h"

#include <IrEncode.h>
#include <tsl/ordered_map.h>

#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <toml.hpp>

#include "TextWords.h"

namespace zk::zkir {

namespace {

using irproto::Code;
using irproto::Protocol;
using irproto::ProtocolInfo;

// Tables keep the file's order: the first scancode of a key is the one sent.
using Value = toml::basic_value<toml::discard_comments, tsl::ordered_map, std::vector>;

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// RC6 mode 6A: the top 16 bits of a 32-bit scancode.
std::string customer(uint64_t scancode) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04llx", static_cast<unsigned long long>(scancode >> 16));
    return text;
}

std::string byteHex(uint64_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02llx", static_cast<unsigned long long>(v & 0xFF));
    return text;
}

// ---- What the parser is given ------------------------------------------------------------------

// toml11 parses nested arrays and inline tables by recursion, and dotted keys and large tables
// in time that grows with the square of their size: a hostile file could exhaust the stack or
// take hours. A keymap nests two deep, its keys have two parts, and the largest has a few
// hundred keys, so texts far past that are refused before they are parsed. Strings and
// comments are skipped as TOML delimits them, so only the document's own brackets, dots and
// '=' count.
constexpr int kMaxNesting = 16;
constexpr int kMaxDotsInALine = 16;
constexpr size_t kMaxAssignments = 8192;

// The end of the string that starts at i (quote is its delimiter), counting the lines it spans.
size_t skipString(std::string_view t, size_t i, size_t* line) {
    const char quote = t[i];
    const bool basic = quote == '"';
    if (t.substr(i, 3) == std::string(3, quote)) {  // multi-line
        i += 3;
        while (i < t.size()) {
            if (basic && t[i] == '\\' && i + 1 < t.size()) {
                if (t[i + 1] == '\n') ++*line;
                i += 2;
            } else if (t.substr(i, 3) == std::string(3, quote)) {
                i += 3;
                // Up to two more quotes belong to the string.
                for (int k = 0; k < 2 && i < t.size() && t[i] == quote; ++k) ++i;
                return i;
            } else {
                if (t[i] == '\n') ++*line;
                ++i;
            }
        }
        return i;
    }
    ++i;
    while (i < t.size() && t[i] != quote && t[i] != '\n') {
        i += (basic && t[i] == '\\' && i + 1 < t.size() && t[i + 1] != '\n') ? 2 : 1;
    }
    return i < t.size() && t[i] == quote ? i + 1 : i;
}

bool checkShape(std::string_view t, std::string_view file, InputError* err) {
    const auto fail = [&](size_t line, const std::string& what) {
        *err = {std::string(file) + " line " + std::to_string(line) + ": " + what, "", ""};
        return false;
    };
    if (t.size() > kMaxKeymapBytes) {
        *err = {std::string(file) + " is longer than " + std::to_string(kMaxKeymapBytes) +
                        " bytes, more than any keymap",
                "", ""};
        return false;
    }
    // A TOML document is UTF-8; toml11 reads past the end of some malformed sequences.
    size_t line = 1;
    for (size_t i = 0; i < t.size();) {
        const size_t n = utf8Length(t, i);
        if (n == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(t[i]));
            return fail(line, std::string("byte ") + byte + ": expected UTF-8 text");
        }
        if (t[i] == '\n') ++line;
        i += n;
    }
    int depth = 0;
    int dots = 0;
    size_t assignments = 0;
    line = 1;
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '"' || c == '\'') {
            i = skipString(t, i, &line);
            continue;
        }
        if (c == '#') {
            while (i < t.size() && t[i] != '\n') ++i;
            continue;
        }
        if (c == '\n') {
            ++line;
            dots = 0;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return fail(line, "arrays or tables nested more than " +
                                          std::to_string(kMaxNesting) + " deep");
            }
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        } else if (c == '.') {
            if (++dots > kMaxDotsInALine) {
                return fail(line, "more than " + std::to_string(kMaxDotsInALine) +
                                          " dots in one line (a keymap's keys have two parts)");
            }
        } else if (c == '=') {
            if (++assignments > kMaxAssignments) {
                return fail(line, "more than " + std::to_string(kMaxAssignments) + " keys");
            }
        }
        ++i;
    }
    return true;
}

// toml11's first line, without its tag and the name of the function that found the fault; where
// that leaves nothing, the note it puts under the offending text.
std::string parserSummary(const char* what) {
    const std::string all = what;
    std::string s = all.substr(0, all.find('\n'));
    if (s.rfind("[error] ", 0) == 0) s.erase(0, 8);
    if (s.rfind("toml::", 0) == 0) {
        const size_t colon = s.find(':', 6);
        s.erase(0, colon == std::string::npos ? s.size() : colon + 1);
    }
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    if (s.empty()) {
        const size_t note = all.rfind("--- ");
        if (note != std::string::npos) s = all.substr(note + 4, all.find('\n', note) - note - 4);
    }
    return s;
}

bool parseToml(std::string_view text, std::string_view file, Value* out, InputError* err) {
    std::istringstream stream{std::string(text)};
    try {
        *out = toml::parse<toml::discard_comments, tsl::ordered_map, std::vector>(
                stream, std::string(file));
        return true;
    } catch (const toml::exception& e) {
        const toml::source_location& at = e.location();
        *err = {std::string(file) + " line " + std::to_string(at.line()), at.line_str(),
                "TOML (" + parserSummary(e.what()) + ")"};
    } catch (const std::exception& e) {
        *err = {std::string(file), "", "TOML (" + parserSummary(e.what()) + ")"};
    }
    return false;
}

// ---- Fields ------------------------------------------------------------------------------------

const char* typeName(const Value& v) {
    switch (v.type()) {
        case toml::value_t::boolean:
            return "a boolean";
        case toml::value_t::integer:
            return "an integer";
        case toml::value_t::floating:
            return "a float";
        case toml::value_t::string:
            return "a string";
        case toml::value_t::offset_datetime:
        case toml::value_t::local_datetime:
        case toml::value_t::local_date:
        case toml::value_t::local_time:
            return "a date or time";
        case toml::value_t::array:
            return "an array";
        case toml::value_t::table:
            return "a table";
        case toml::value_t::empty:
            break;
    }
    return "nothing";
}

size_t lineOf(const Value& v) {
    return v.location().line();
}

// Where an entry's fields are named in messages: "km.toml line 3 (entry 1, protocol)".
struct EntryPlace {
    std::string_view file;
    size_t entry;

    std::string at(const Value& v, std::string_view field) const {
        return std::string(file) + " line " + std::to_string(lineOf(v)) + " (entry " +
               std::to_string(entry) + ", " + std::string(field) + ")";
    }
};

// Key names are words: no blanks, no control characters.
bool isKeyName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

constexpr const char* kKeyNameExpected =
        "a key name: one word, no blanks or control characters (\"KEY_POWER\")";

// "+9000 -4500 +560": pulse and space in us, separated by blanks, a pulse optionally marked
// '+' and a space '-', an odd number of them so that the last is a pulse.
bool parseRawTimings(std::string_view text, const std::string& where, std::vector<int32_t>* out,
                     InputError* err) {
    std::vector<int32_t> d;
    size_t i = 0;
    for (;;) {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
            ++i;
        }
        if (i == text.size()) break;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
               text[i] != '\r') {
            ++i;
        }
        std::string_view token = text.substr(start, i - start);
        const bool pulse = d.size() % 2 == 0;
        const std::string which =
                std::string(pulse ? "pulse" : "space") + " " + std::to_string(d.size() + 1);
        if (token.front() == (pulse ? '+' : '-')) token.remove_prefix(1);
        int32_t value = 0;
        const char* end = token.data() + token.size();
        const auto [ptr, ec] = std::from_chars(token.data(), end, value);
        if (token.empty() || token.front() == '-' || ec != std::errc() || ptr != end) {
            *err = {where + " " + which, std::string(text.substr(start, i - start)),
                    std::string("a duration in us from 0 to 2147483647") +
                            (pulse ? ", '+' allowed before it" : ", '-' allowed before it")};
            return false;
        }
        if (d.size() == kMaxElements) {
            *err = {where, "", "at most " + std::to_string(kMaxElements) + " pulses and spaces"};
            return false;
        }
        d.push_back(value);
    }
    if (d.size() % 2 == 0) {
        *err = {where, std::string(text.substr(0, 40)),
                d.empty() ? "pulses and spaces in us, a pulse first and last"
                          : "an odd number of pulses and spaces, the last a pulse"};
        return false;
    }
    *out = std::move(d);
    return true;
}

// ---- Protocols ---------------------------------------------------------------------------------

// A kernel protocol group as keymaps name it (the rc device's sysfs word). Its variants are the
// protocols a keymap naming it enables, and, as rc_keymap(5) has it, rc-5 also takes rc5_sz.
struct Group {
    const char* name;
    Protocol member;                    // any one of its protocols
    std::optional<Protocol> byDefault;  // without a variant; nec picks by width instead
    irproto::ProtocolSet variants() const {
        const irproto::ProtocolSet s = irproto::ProtocolSet::keymap(member);
        return member == Protocol::Rc5 ? s.with(Protocol::Rc5Sz) : s;
    }
};

const Group kGroups[] = {
        {"nec", Protocol::Nec, std::nullopt},
        {"rc-5-sz", Protocol::Rc5Sz, Protocol::Rc5Sz},
        {"rc-5", Protocol::Rc5, Protocol::Rc5},
        {"rc-6", Protocol::Rc6_0, std::nullopt},
        {"sony", Protocol::Sony12, std::nullopt},
        {"jvc", Protocol::Jvc, Protocol::Jvc},
        {"sanyo", Protocol::Sanyo, Protocol::Sanyo},
        {"sharp", Protocol::Sharp, Protocol::Sharp},
        {"mce_kbd", Protocol::Mcir2Kbd, std::nullopt},
        {"xmp", Protocol::Xmp, Protocol::Xmp},
        {"imon", Protocol::Imon, Protocol::Imon},
        {"rc-mm", Protocol::RcMm12, std::nullopt},
        {"xbox-dvd", Protocol::XboxDvd, Protocol::XboxDvd},
        // Not the kernel's: read only by zkir.
        {"samsung32", Protocol::Samsung32, Protocol::Samsung32},
        {"kaseikyo", Protocol::Kaseikyo, Protocol::Kaseikyo},
        {"rca", Protocol::Rca, Protocol::Rca},
};

bool fits(Protocol p, uint64_t scancode) {
    return (scancode & ~irproto::info(p).allowedBits()) == 0;
}

std::string variantList(const Group& g) {
    std::vector<const char*> names;
    for (const ProtocolInfo* p = irproto::protocolsBegin(); p != irproto::protocolsEnd(); ++p) {
        if (g.variants().has(p->protocol)) names.push_back(p->name);
    }
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += i + 1 == names.size() ? " or " : ", ";
        s += names[i];
    }
    return s;
}

// How an entry's keys are sent: a group and maybe a variant, a decoder ir-keytable loads with
// the entry's parameters, raw timings, or not at all.
struct EntryKind {
    bool raw = false;
    const Group* group = nullptr;
    std::optional<Protocol> variant;
    std::shared_ptr<const irproto::DecoderParams> params;  // set for a decoder ir-keytable loads
    std::string spelled;  // the variant or protocol as the file spells it, for `declared`
    std::string refusal;  // non-empty: every key of the entry is refused, for this
};

const Group* groupOf(Protocol p) {
    for (const Group& g : kGroups) {
        if (g.variants().has(p)) return &g;
    }
    return nullptr;
}

EntryKind classify(const std::string& protocol, const std::optional<std::string>& variant) {
    EntryKind k;
    k.spelled = variant ? *variant : protocol;
    const auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    if (irproto::sameProtocolName(protocol, "raw")) {
        k.raw = true;
        return k;
    }
    if (irproto::sameProtocolName(protocol, "unknown") ||
        irproto::sameProtocolName(protocol, "other")) {
        k.refusal = "protocol " + quoted(protocol) +
                    " names no IR protocol (the receiver decodes it in its own way)";
        return k;
    }
    if (irproto::sameProtocolName(protocol, "cec")) {
        k.refusal = "protocol " + quoted(protocol) + " is HDMI-CEC, not IR";
        return k;
    }
    if (const ProtocolInfo* p = irproto::findProtocol(protocol);
        p != nullptr && irproto::takesParameters(p->protocol)) {
        // Its parameters are the entry's integer fields (readParams).
        k.params = std::make_shared<irproto::DecoderParams>(p->protocol);
        if (variant) {
            k.refusal = "variant " + quoted(*variant) + ": the " + p->name +
                        " decoder has no variants, only parameters";
        }
        return k;
    }
    for (const Group& g : kGroups) {
        if (irproto::sameProtocolName(protocol, g.name)) k.group = &g;
    }
    if (k.group == nullptr) {
        // One protocol of ours named directly, as ir-ctl takes it: its group, it the variant.
        const ProtocolInfo* p = irproto::findProtocol(protocol);
        if (p == nullptr) {
            k.refusal = "protocol " + quoted(protocol) +
                        " is no kernel protocol but a BPF decoder, which zkir does not encode";
            return k;
        }
        k.group = groupOf(p->protocol);  // every protocol has one (the tests hold it so)
        k.variant = p->protocol;
    }
    if (variant) {
        const ProtocolInfo* v = irproto::findProtocol(*variant);
        if (v == nullptr) {
            k.refusal = "unknown variant " + quoted(*variant) + " of protocol " + quoted(protocol) +
                        ": expected " + variantList(*k.group);
            return k;
        }
        if (!k.group->variants().has(v->protocol)) {
            k.refusal = "variant " + quoted(*variant) + " is not one of protocol " +
                        quoted(protocol) + "'s: expected " + variantList(*k.group);
            return k;
        }
        k.variant = v->protocol;
    }
    if (!k.variant) k.variant = k.group->byDefault;
    if (!k.variant && k.group->name != std::string("nec")) {
        k.refusal = "protocol " + quoted(protocol) + " needs a variant: " + variantList(*k.group);
    }
    return k;
}

// Why a receiver reads `sent` from the frame of `chosen` with this scancode.
std::string readAsWhy(Protocol chosen, uint64_t scancode, const Code& sent) {
    const uint64_t payload = irproto::info(chosen).pack(scancode, 0);
    const auto byteAt = [payload](int i) { return payload >> (8 * i) & 0xFF; };
    if (sent.protocol == Protocol::Nec) {
        return "its address bytes " + byteHex(byteAt(0)) + " " + byteHex(byteAt(1)) +
               " are complements" +
               (chosen == Protocol::Nec32 ? ", and so are its command bytes" : "");
    }
    if (sent.protocol == Protocol::Necx) {
        return "its command bytes " + byteHex(byteAt(2)) + " " + byteHex(byteAt(3)) +
               " are complements";
    }
    if (sent.protocol == Protocol::Rc6_6a32) {
        return "its customer code " + customer(scancode) + " is no MCE remote's";
    }
    if (sent.protocol == Protocol::Rc6Mce) {
        return "its customer code " + customer(scancode) + " is an MCE remote's";
    }
    return "a receiver reads its frame so";
}

struct Outcome {
    std::optional<Code> sent;
    Code chosen{Protocol::Nec, 0};  // the variant the scancode fits, and the scancode
    std::string reclassified;
    std::string refusal;
};

Outcome sendable(const EntryKind& k, uint64_t scancode, const std::string& declared) {
    Outcome o;
    if (k.params) {
        const Code code{k.params->protocol(), scancode, k.params};
        const irproto::Result<std::vector<int32_t>> frame = irproto::encode(code);
        if (frame) {
            o.sent = code;
            o.chosen = code;
        } else {
            o.refusal = frame.error;
        }
        return o;
    }
    Protocol chosen;
    std::string why;
    const bool nec = k.group->name == std::string("nec");
    if (k.variant && fits(*k.variant, scancode)) {
        chosen = *k.variant;
    } else if (nec && fits(Protocol::Nec32, scancode)) {
        chosen = fits(Protocol::Nec, scancode)    ? Protocol::Nec
                 : fits(Protocol::Necx, scancode) ? Protocol::Necx
                                                  : Protocol::Nec32;
        if (k.variant) {
            why = "it does not fit " + std::string(irproto::info(*k.variant).name) + "'s mask " +
                  hex(irproto::info(*k.variant).scancodeMask);
        }
    } else {
        const Protocol widest = nec ? Protocol::Nec32 : *k.variant;
        const ProtocolInfo& w = irproto::info(widest);
        const uint64_t allowed = w.allowedBits();
        o.refusal = "scancode " + hex(scancode) + " has bits outside " + w.name + "'s mask " +
                    hex(allowed) + ": " + hex(scancode & ~allowed);
        return o;
    }
    const std::optional<Code> read = irproto::readBack({chosen, scancode});
    if (!read) {
        o.refusal = "a receiver reads no " + std::string(irproto::info(chosen).name) +
                    " frame from scancode " + hex(scancode);
        return o;
    }
    const Protocol asDeclared = k.variant ? *k.variant : chosen;
    if (read->protocol != asDeclared || read->scancode != scancode) {
        if (read->protocol != chosen || read->scancode != scancode) {
            why += (why.empty() ? "" : ", and ") + readAsWhy(chosen, scancode, *read);
        }
        o.reclassified = declared + " is sent as " +
                         irproto::formatCode(read->protocol, read->scancode) + ": " + why;
    }
    o.sent = read;
    o.chosen = {chosen, scancode};
    return o;
}

// ---- The file ----------------------------------------------------------------------------------

// One scancode or raw timing of a key, in file order.
struct Mapping {
    std::string key;
    size_t entry;
    std::string entryName;
    size_t line;
    std::string declared;
    Outcome outcome;
    std::vector<int32_t> raw;
    std::optional<int32_t> carrierHz;
};

// The string field `name` of an entry, if there is one.
bool optionalString(const Value& entry, const char* name, const EntryPlace& place,
                    std::optional<std::string>* out, InputError* err) {
    const auto& table = entry.as_table();
    const auto it = table.find(name);
    if (it == table.end()) return true;
    if (!it->second.is_string()) {
        *err = {place.at(it->second, name), "",
                std::string("a string, found ") + typeName(it->second)};
        return false;
    }
    *out = it->second.as_string().str;
    return true;
}

// An entry's carrier field, if it has one.
bool readCarrier(const Value& entry, const EntryPlace& place, std::optional<int32_t>* out,
                 InputError* err) {
    const auto& table = entry.as_table();
    const auto it = table.find("carrier");
    if (it == table.end()) return true;
    const Value& c = it->second;
    if (!c.is_integer() || c.as_integer() < 1 || c.as_integer() > INT32_MAX) {
        *err = {place.at(c, "carrier"), c.is_integer() ? std::to_string(c.as_integer()) : "",
                std::string("a carrier in Hz from 1 to 2147483647") +
                        (c.is_integer() ? "" : std::string(", found ") + typeName(c))};
        return false;
    }
    *out = static_cast<int32_t>(c.as_integer());
    return true;
}

// The [[protocols.raw]] entries of a raw keymap: keycode and timings each.
bool readRawKeys(const Value& raw, const EntryPlace& place, const std::string& entryName,
                 std::optional<int32_t> carrier, std::vector<Mapping>* out, InputError* err) {
    if (!raw.is_array()) {
        *err = {place.at(raw, "raw"), "",
                std::string("[[protocols.raw]] entries, found ") + typeName(raw)};
        return false;
    }
    for (const Value& r : raw.as_array()) {
        if (!r.is_table()) {
            *err = {place.at(r, "raw"), "",
                    std::string("a [[protocols.raw]] table, found ") + typeName(r)};
            return false;
        }
        const auto& rt = r.as_table();
        const auto keycode = rt.find("keycode");
        const auto timings = rt.find("raw");
        if (keycode == rt.end() || timings == rt.end()) {
            *err = {place.at(r, "raw"), "",
                    std::string("keycode and raw fields, found no ") +
                            (keycode == rt.end() ? "keycode" : "raw")};
            return false;
        }
        const Value& key = keycode->second;
        if (!key.is_string() || !isKeyName(key.as_string().str)) {
            *err = {place.at(key, "keycode"), key.is_string() ? key.as_string().str : "",
                    key.is_string() ? kKeyNameExpected
                                    : std::string("a string, found ") + typeName(key)};
            return false;
        }
        const Value& t = timings->second;
        if (!t.is_string()) {
            *err = {place.at(t, "raw"), "",
                    std::string("a string of pulses and spaces, found ") + typeName(t)};
            return false;
        }
        Mapping m{key.as_string().str, place.entry, entryName, lineOf(t),
                  "raw timings",       {},          {},        carrier};
        if (!parseRawTimings(t.as_string().str, place.at(t, "raw"), &m.raw, err)) return false;
        out->push_back(std::move(m));
    }
    return true;
}

// The fields of an entry that are neither the keymap's own nor ir-ctl's.
constexpr const char* kEntryFields[] = {"protocol", "variant",   "name",
                                        "carrier",  "scancodes", "raw"};

// A decoder's parameters: every other integer field of its entry, as ir-keytable hands them to
// the decoder it loads. A field the decoder does not take is warned of; parameters that cannot
// carry a frame refuse the entry's keys.
void readParams(const Value& entry, const EntryPlace& place, EntryKind* kind,
                std::vector<std::string>* warnings) {
    irproto::DecoderParams params = *kind->params;
    const std::string decoder = irproto::info(params.protocol()).name;
    for (const auto& [name, value] : entry.as_table()) {
        bool own = false;
        for (const char* f : kEntryFields) own = own || name == f;
        if (own) continue;
        if (!value.is_integer()) {
            warnings->push_back(place.at(value, name) + ": " + typeName(value) +
                                ", not an integer parameter of the " + decoder +
                                " decoder: ignored");
            continue;
        }
        if (!params.set(name, value.as_integer())) {
            warnings->push_back(place.at(value, name) + ": the " + decoder +
                                " decoder takes no parameter '" + name + "': ignored");
        }
    }
    if (const std::string fault = params.fault(); !fault.empty()) {
        kind->refusal = "the " + decoder + " decoder cannot read a frame with " + fault;
    }
    kind->params = std::make_shared<const irproto::DecoderParams>(params);
}

// The [protocols.scancodes] table of an entry: scancode = key name, each sent as kind says (a
// decoder ir-keytable loads: at the entry's carrier, if it names one).
bool readScancodes(const Value& scancodes, const EntryPlace& place, const std::string& entryName,
                   const EntryKind& kind, std::optional<int32_t> carrier, std::vector<Mapping>* out,
                   InputError* err) {
    if (!scancodes.is_table()) {
        *err = {place.at(scancodes, "scancodes"), "",
                std::string("a [protocols.scancodes] table, found ") + typeName(scancodes)};
        return false;
    }
    for (const auto& [text, key] : scancodes.as_table()) {
        uint64_t scancode = 0;
        if (!parseNumber(text, std::numeric_limits<uint64_t>::max(), &scancode)) {
            *err = {place.at(key, "scancodes"), text,
                    "a scancode: 0x and hex digits, 0 and octal digits, or decimal digits, "
                    "below 2^64"};
            return false;
        }
        if (!key.is_string() || !isKeyName(key.as_string().str)) {
            *err = {place.at(key, "scancode " + text), key.is_string() ? key.as_string().str : "",
                    key.is_string() ? kKeyNameExpected
                                    : std::string("a key name string, found ") + typeName(key)};
            return false;
        }
        Mapping m{key.as_string().str,       place.entry, entryName, lineOf(key),
                  kind.spelled + ":" + text, {},          {},        carrier};
        if (!kind.refusal.empty()) {
            m.outcome.refusal = kind.refusal;
        } else {
            m.outcome = sendable(kind, scancode, m.declared);
        }
        out->push_back(std::move(m));
    }
    return true;
}

bool readEntry(const Value& entry, const EntryPlace& place, std::vector<Mapping>* out,
               std::vector<std::string>* warnings, InputError* err) {
    const std::string entryAt = std::string(place.file) + " line " + std::to_string(lineOf(entry)) +
                                " (entry " + std::to_string(place.entry) + ")";
    if (!entry.is_table()) {
        *err = {entryAt, "", std::string("a [[protocols]] table, found ") + typeName(entry)};
        return false;
    }
    std::optional<std::string> protocol, variant, name;
    std::optional<int32_t> carrier;
    if (!optionalString(entry, "protocol", place, &protocol, err) ||
        !optionalString(entry, "variant", place, &variant, err) ||
        !optionalString(entry, "name", place, &name, err) ||
        !readCarrier(entry, place, &carrier, err)) {
        return false;
    }
    if (!protocol) {
        *err = {entryAt, "", "a protocol field (protocol = \"nec\"), found none"};
        return false;
    }
    EntryKind kind = classify(*protocol, variant);
    if (kind.params && kind.refusal.empty()) readParams(entry, place, &kind, warnings);
    const auto& table = entry.as_table();
    const auto scancodes = table.find("scancodes");
    const auto raw = table.find("raw");
    if (kind.raw && scancodes != table.end()) {
        *err = {place.at(scancodes->second, "scancodes"), "",
                "[[protocols.raw]] entries in a raw keymap, found a scancodes table"};
        return false;
    }
    if (!kind.raw && raw != table.end()) {
        *err = {place.at(raw->second, "raw"), "",
                "raw timings only with protocol = \"raw\", found protocol '" + *protocol + "'"};
        return false;
    }
    const std::string entryName = name.value_or("");
    if (kind.raw) {
        return raw == table.end() || readRawKeys(raw->second, place, entryName, carrier, out, err);
    }
    return scancodes == table.end() || readScancodes(scancodes->second, place, entryName, kind,
                                                     kind.params ? carrier : std::nullopt, out, err);
}

std::string place(const Mapping& m) {
    return "entry " + std::to_string(m.entry) + ", line " + std::to_string(m.line);
}

}  // namespace

bool readKeymap(std::string_view text, std::string_view fileName, Keymap* out, InputError* err) {
    if (!checkShape(text, fileName, err)) return false;
    Value doc;
    if (!parseToml(text, fileName, &doc, err)) return false;

    const auto& root = doc.as_table();
    const auto protocols = root.find("protocols");
    if (protocols == root.end() || !protocols->second.is_array()) {
        *err = {std::string(fileName), protocols == root.end() ? "" : "protocols",
                protocols == root.end()
                        ? "[[protocols]] entries (an ir-keytable keymap), found none"
                        : std::string("[[protocols]] entries, found ") +
                                  typeName(protocols->second)};
        return false;
    }
    std::vector<Mapping> mappings;
    std::vector<std::string> warnings;
    size_t entry = 0;
    for (const Value& e : protocols->second.as_array()) {
        if (!readEntry(e, EntryPlace{fileName, ++entry}, &mappings, &warnings, err)) return false;
    }

    // Keys by first appearance; each sends its first mapping that can be sent.
    Keymap keymap;
    std::map<std::string, size_t> positions;
    std::vector<std::vector<const Mapping*>> byKey;
    for (const Mapping& m : mappings) {
        const auto [it, added] = positions.emplace(m.key, byKey.size());
        if (added) byKey.emplace_back();
        byKey[it->second].push_back(&m);
    }
    for (size_t k = 0; k < byKey.size(); ++k) {
        const std::vector<const Mapping*>& all = byKey[k];
        const Mapping* chosen = nullptr;
        for (const Mapping* m : all) {
            if (chosen == nullptr && m->outcome.refusal.empty()) chosen = m;
        }
        if (chosen == nullptr) {
            const Mapping& first = *all.front();
            keymap.refused.push_back({first.key, k + 1, first.entry, first.line, first.declared,
                                      first.outcome.refusal});
            continue;
        }
        KeymapKey key;
        key.name = chosen->key;
        key.position = k + 1;
        key.entry = chosen->entry;
        key.entryName = chosen->entryName;
        key.line = chosen->line;
        key.code = chosen->outcome.sent;
        if (key.code) key.declaredCode = chosen->outcome.chosen;
        key.declared = chosen->declared;
        key.reclassified = chosen->outcome.reclassified;
        key.raw = chosen->raw;
        key.carrierHz = chosen->carrierHz;
        for (const Mapping* m : all) {
            if (m == chosen) continue;
            key.others.push_back(m->declared + " (" + place(*m) + ")" +
                                 (m->outcome.refusal.empty() ? "" : ": " + m->outcome.refusal));
        }
        keymap.keys.push_back(std::move(key));
    }
    keymap.warnings = std::move(warnings);
    *out = std::move(keymap);
    return true;
}

// ---- The reader row ----------------------------------------------------------------------------

namespace {

std::string keyPlace(std::string_view file, size_t line, size_t entry) {
    return std::string(file) + " line " + std::to_string(line) + " (entry " +
           std::to_string(entry) + ")";
}

bool readKeymapSignals(const ReaderInput& in, ReadResult* out, InputError* err) {
    Keymap keymap;
    if (!readKeymap(in.text, in.name, &keymap, err)) return false;
    std::vector<Signal> signals(keymap.keys.size() + keymap.refused.size());
    if (signals.empty()) {
        *err = {in.name, "",
                "keys: a [protocols.scancodes] table or [[protocols.raw]] entries, found none"};
        return false;
    }
    out->warnings = keymap.warnings;
    for (const KeymapKey& k : keymap.keys) {
        Signal& s = signals[k.position - 1];
        s.name = k.name;
        s.group = k.entryName;
        s.position = k.position;
        s.line = k.line;
        s.code = k.code;
        s.once = k.raw;
        s.carrierHz = k.carrierHz;
        if (!k.reclassified.empty()) s.notes.push_back(k.name + ": " + k.reclassified);
        for (const std::string& other : k.others) {
            s.notes.push_back(k.name + " is also " + other + ", not sent");
        }
        if (k.code) {
            // What the key stands for in the file: its scancode under the variant it fits,
            // which a receiver enabled as the keymap enables it should read.
            s.declared = DeclaredCode{k.declared, k.declaredCode, k.reclassified};
            s.askedAs = k.name + " (" + in.name + " line " + std::to_string(k.line) + ", " +
                        irproto::formatCode(*k.code) + ")";
            s.detail = ", line " + std::to_string(k.line) + ":";
        } else {
            s.toggleRefusal = "--toggle goes with a code, not with " + k.name + "'s raw timings";
            s.detail = ", line " + std::to_string(k.line) + ", raw timings";
        }
    }
    for (const KeymapRefusal& r : keymap.refused) {
        Signal& s = signals[r.position - 1];
        s.name = r.name;
        s.position = r.position;
        s.line = r.line;
        s.refusal = keyPlace(in.name, r.line, r.entry) + ": " + r.name + " (" + r.declared +
                    ") cannot be sent: " + r.why;
    }
    out->signals = std::move(signals);
    return true;
}

bool checkKeymapSignal(const Signal& signal, const SendOptions& options, std::string* error) {
    if (options.hasRepeat && !signal.code) {
        *error = "--repeat goes with a key sent as a code, not with " + signal.name +
                 "'s raw timings";
        return false;
    }
    return true;
}

// A keymap: a [[protocols]] table.
bool looksLikeKeymap(std::string_view text) {
    return hasLineStarting(text, "[[protocols]]");
}

std::string keymapHelp() {
    return "      --keymap FILE|-     a key of an ir-keytable keymap (TOML, rc_keymap(5)), "
           "picked\n" +
           wrapHelp(
                   "by --key KEY_NAME: sent as the entry's protocol and variant give it (nec "
                   "without a variant by the scancode's width; a nec-family or rc6_mce "
                   "scancode a receiver reads as another variant is sent as that, with a "
                   "warning), as the decoder ir-keytable loads for it reads it with the entry's "
                   "parameters (pulse_distance, pulse_length, manchester, samsung36), or as its "
                   "raw timings; keys of other protocols are refused, saying why");
}

}  // namespace

extern const ReaderRow kKeymapReader = {
        "keymap",
        0,
        "--keymap FILE|- --key KEY_NAME [--repeat N] [--toggle 0|1] [OPTION]...",
        keymapHelp,
        "keymap",
        Operand::File,
        nullptr,
        "",
        CarrierRule::Overrides,
        nullptr,
        kDefaultCarrierHz,
        "no carrier in the keymap",
        true,
        "--keymap",
        false,
        true,
        readKeymapSignals,
        checkKeymapSignal,
        nullptr,
        looksLikeKeymap,
};

}  // namespace zk::zkir
