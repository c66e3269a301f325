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

#include "FlipperFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "TextWords.h"

namespace zk::zkir::flipper {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSignalsFile = "IR signals file";
constexpr std::string_view kLibraryFile = "IR library file";
constexpr std::string_view kTestsFile = "IR tests file";
constexpr std::string_view kFlipperVersion = "1";

// The carriers a Flipper sends at; it moves others to the nearer bound.
constexpr int64_t kFlipperMinHz = 10000;
constexpr int64_t kFlipperMaxHz = 1000000;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "signal 7 'Power'", as messages name a signal.
std::string signalLabel(const IrSignal& s) {
    return "signal " + std::to_string(s.position) + " " + quoteToken(s.name);
}

struct Line {
    std::string_view text;
    size_t number;
};

// Lines ended by LF, CRLF or a lone CR; the last one may have no end.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    size_t number = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back({text.substr(start, i - start), number++});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back({text.substr(start), number});
    return lines;
}

// "key: value": the key is one word before the first ':'.
bool splitKey(std::string_view line, std::string_view* key, std::string_view* value) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view k = trim(line.substr(0, colon));
    if (k.empty()) return false;
    for (char c : k) {
        if (isBlank(c)) return false;
    }
    *key = k;
    *value = trimFront(line.substr(colon + 1));
    return true;
}

// One field of a signal: where its key stands and its value, continuation lines included.
struct Field {
    size_t line = 0;  // 0: absent
    std::vector<Line> pieces;

    bool present() const { return line != 0; }
    std::string joined() const {
        std::string out;
        for (const Line& piece : pieces) {
            const std::string_view t = trim(piece.text);
            if (t.empty()) continue;
            if (!out.empty()) out += ' ';
            out += t;
        }
        return out;
    }
    // The blank-separated words of the value, each with the line it stands on.
    std::vector<Word> words() const {
        std::vector<Word> out;
        for (const Line& piece : pieces) {
            for (const Word& w : splitWords(piece.text)) {
                out.push_back({w.text, piece.number, w.column});
            }
        }
        return out;
    }
};

class Reader {
  public:
    Reader(std::string_view fileName, IrFile* out) : fileName_(fileName), out_(out) {}

    bool read(std::string_view text, InputError* err);

  private:
    // A signal as it is read, until its fields are judged.
    struct Pending {
        IrSignal signal;
        Field type, protocol, address, command, frequency, dutyCycle, data;
        std::optional<InputError> fault;  // met while reading its lines
    };

    std::string where(size_t line) const {
        return std::string(fileName_) + " line " + std::to_string(line);
    }
    void warn(size_t line, const std::string& text) {
        warnings_.push_back({line, where(line) + ": " + text});
    }
    bool header(const Line& line, std::string_view key, std::string_view value, InputError* err);
    void startSignal(const Line& line, std::string_view name);
    void field(const Line& line, std::string_view key, std::string_view value);
    void finishSignal();
    std::optional<InputError> judge(Pending* p);
    std::optional<InputError> judgeParsed(Pending* p);
    std::optional<InputError> judgeRaw(Pending* p);
    std::optional<InputError> hexBytes(const Field& f, const char* name, uint32_t* out) const;

    std::string_view fileName_;
    IrFile* out_;
    size_t filetypeLine_ = 0;
    size_t versionLine_ = 0;
    size_t firstHeaderLine_ = 0;
    std::optional<Pending> pending_;
    Field* continued_ = nullptr;  // the field the next line without a key continues
    // Made as each signal is judged; given out in line order.
    std::vector<std::pair<size_t, std::string>> warnings_;
};

bool Reader::header(const Line& line, std::string_view key, std::string_view value,
                    InputError* err) {
    const std::string_view v = trim(value);
    if (key == "Filetype") {
        if (filetypeLine_ != 0) {
            warn(line.number, "a second 'Filetype' line (the first is line " +
                                      std::to_string(filetypeLine_) + ") ignored");
            return true;
        }
        if (v == kTestsFile) {
            *err = {where(line.number) + ": file type", std::string(v),
                    "'IR signals file' or 'IR library file'; an 'IR tests file' (.irtest) holds "
                    "a Flipper's test vectors, not signals to send"};
            return false;
        }
        if (v != kSignalsFile && v != kLibraryFile) {
            *err = {where(line.number) + ": file type", std::string(v),
                    "'IR signals file' or 'IR library file'"};
            return false;
        }
        if (firstHeaderLine_ != line.number) {
            warn(line.number, "'Filetype' is not the first line of the header");
        }
        filetypeLine_ = line.number;
        out_->fileType = std::string(v);
    } else if (key == "Version") {
        if (versionLine_ != 0) {
            warn(line.number, "a second 'Version' line (the first is line " +
                                      std::to_string(versionLine_) + ") ignored");
            return true;
        }
        versionLine_ = line.number;
        if (v != kFlipperVersion) {
            warn(line.number, "version " + quoteToken(v) + ": expected 1; read as version 1");
        }
    } else {
        warn(line.number, "unknown header field " + quoteToken(key) + " ignored");
    }
    return true;
}

void Reader::startSignal(const Line& line, std::string_view name) {
    finishSignal();
    pending_.emplace();
    IrSignal& s = pending_->signal;
    s.name = std::string(name);
    s.position = out_->signals.size() + 1;
    s.line = line.number;
    if (trim(name).empty()) {
        warn(line.number, "signal " + std::to_string(s.position) + " has a blank name");
    }
}

void Reader::field(const Line& line, std::string_view key, std::string_view value) {
    Pending& p = *pending_;
    const struct {
        const char* key;
        Field* field;
        bool continues;
    } known[] = {{"type", &p.type, false},
                 {"protocol", &p.protocol, false},
                 {"address", &p.address, true},
                 {"command", &p.command, true},
                 {"frequency", &p.frequency, false},
                 {"duty_cycle", &p.dutyCycle, false},
                 {"data", &p.data, true}};
    for (const auto& k : known) {
        if (key != k.key) continue;
        if (k.field->present()) {
            if (!p.fault) {
                p.fault = InputError{
                        where(line.number) + ": a second '" + std::string(key) + "' in " +
                                signalLabel(p.signal),
                        "",
                        "one per signal (the first is line " + std::to_string(k.field->line) + ")"};
            }
            return;
        }
        k.field->line = line.number;
        k.field->pieces.push_back({value, line.number});
        if (k.continues) continued_ = k.field;
        return;
    }
    warn(line.number, "unknown field " + quoteToken(key) + " ignored");
}

std::optional<InputError> Reader::hexBytes(const Field& f, const char* name, uint32_t* out) const {
    const std::vector<Word> words = f.words();
    bool ok = words.size() == 4;
    uint32_t value = 0;
    for (size_t i = 0; ok && i < words.size(); ++i) {
        const std::string_view w = words[i].text;
        const int hi = w.size() == 2 ? hexValue(w[0]) : -1;
        const int lo = w.size() == 2 ? hexValue(w[1]) : -1;
        ok = hi >= 0 && lo >= 0;
        if (ok) value |= static_cast<uint32_t>(hi * 16 + lo) << (8 * i);
    }
    if (!ok) {
        return InputError{where(f.line) + ": " + name, f.joined(),
                          "4 hex bytes, lowest first, such as '1D 00 00 00'"};
    }
    *out = value;
    return std::nullopt;
}

std::optional<InputError> Reader::judgeParsed(Pending* p) {
    IrSignal& s = p->signal;
    const struct {
        const Field* field;
        const char* key;
    } needed[] = {{&p->protocol, "protocol"}, {&p->address, "address"}, {&p->command, "command"}};
    for (const auto& n : needed) {
        if (!n.field->present()) {
            return InputError{where(s.line) + ": parsed " + signalLabel(s), "",
                              std::string("a '") + n.key + "' line"};
        }
    }

    const std::string name(trim(p->protocol.pieces[0].text));
    const ProtocolInfo* protocol = findProtocol(name);
    if (protocol == nullptr) {
        std::string names;
        for (const ProtocolInfo* q = protocolsBegin(); q != protocolsEnd(); ++q) {
            if (sameIgnoringCase(q->name, name)) {
                return InputError{where(p->protocol.line) + ": protocol", name,
                                  "'" + std::string(q->name) + "' (names are case-sensitive)"};
            }
            names += std::string(names.empty() ? "" : ", ") + q->name;
        }
        return InputError{where(p->protocol.line) + ": protocol", name, "one of " + names};
    }
    s.parsed.protocol = protocol->protocol;
    s.addressText = p->address.joined();
    s.commandText = p->command.joined();
    if (auto e = hexBytes(p->address, "address", &s.parsed.address)) return e;
    if (auto e = hexBytes(p->command, "command", &s.parsed.command)) return e;

    if (const std::optional<FieldFault> f = fieldFault(s.parsed)) {
        char text[96];
        std::snprintf(text, sizeof text, "at most 0x%X for %s (%d bits), found 0x%X", f->limit,
                      protocol->name, f->bits, f->value);
        std::string expected = text;
        // A library's RC5 commands above 63 are RC5X codes written under the wrong name.
        const ParsedCode asRc5x{Protocol::Rc5x, s.parsed.address, s.parsed.command};
        if (protocol->protocol == Protocol::Rc5 && !f->address && !fieldFault(asRc5x)) {
            std::snprintf(text, sizeof text, "; RC5X takes commands up to 0x%X",
                          (1u << info(Protocol::Rc5x).commandBits) - 1);
            expected += text;
        }
        const Field& field = f->address ? p->address : p->command;
        return InputError{where(field.line) + (f->address ? ": address" : ": command"),
                          field.joined(), expected};
    }

    for (const Field* f : {&p->frequency, &p->dutyCycle, &p->data}) {
        if (f->present()) warn(f->line, "a parsed signal's raw field ignored");
    }
    return std::nullopt;
}

std::optional<InputError> Reader::judgeRaw(Pending* p) {
    IrSignal& s = p->signal;
    if (!p->frequency.present()) {
        return InputError{where(s.line) + ": raw " + signalLabel(s), "", "a 'frequency' line"};
    }
    if (!p->data.present()) {
        return InputError{where(s.line) + ": raw " + signalLabel(s), "", "a 'data' line"};
    }

    const std::string_view hz = trim(p->frequency.pieces[0].text);
    int32_t frequency = 0;
    if (!wholeNumber(hz, &frequency) || frequency < 1) {
        return InputError{where(p->frequency.line) + ": frequency", std::string(hz),
                          "a carrier in Hz from 1 to 2147483647"};
    }
    s.raw.frequencyHz = frequency;
    if (frequency < kFlipperMinHz || frequency > kFlipperMaxHz) {
        warn(p->frequency.line, "a Flipper sends carriers from " + std::to_string(kFlipperMinHz) +
                                        " to " + std::to_string(kFlipperMaxHz) +
                                        " Hz and would move " + std::string(hz) +
                                        " Hz to the nearer one");
    }

    if (!p->dutyCycle.present()) {
        warn(s.line, "raw " + signalLabel(s) + " has no 'duty_cycle' (a Flipper does not load it)");
    } else {
        // A decimal fraction: optional sign, digits with an optional point, optional exponent.
        const std::string_view duty = trim(p->dutyCycle.pieces[0].text);
        size_t i = duty.empty() || (duty[0] != '-' && duty[0] != '+') ? 0 : 1;
        size_t digits = 0;
        for (; i < duty.size() && isDigit(duty[i]); ++i) ++digits;
        if (i < duty.size() && duty[i] == '.') {
            for (++i; i < duty.size() && isDigit(duty[i]); ++i) ++digits;
        }
        if (digits > 0 && i < duty.size() && (duty[i] == 'e' || duty[i] == 'E')) {
            size_t j = i + 1;
            if (j < duty.size() && (duty[j] == '-' || duty[j] == '+')) ++j;
            const size_t exponentStart = j;
            while (j < duty.size() && isDigit(duty[j])) ++j;
            if (j > exponentStart) i = j;
        }
        double value = 0;
        const char* begin = duty.data() + (duty.size() > 0 && duty[0] == '+' ? 1 : 0);
        if (digits == 0 || i != duty.size() ||
            std::from_chars(begin, duty.data() + duty.size(), value).ec != std::errc()) {
            return InputError{where(p->dutyCycle.line) + ": duty_cycle", std::string(duty),
                              "a fraction such as 0.330000"};
        }
        s.raw.dutyCycle = std::string(duty);
        if (!(value > 0 && value <= 1)) {
            warn(p->dutyCycle.line, "duty cycle " + std::string(duty) +
                                            " is outside 0 to 1 (a Flipper uses 0.33 instead)");
        }
    }

    const std::vector<Word> words = p->data.words();
    if (words.empty()) {
        return InputError{where(p->data.line) + ": data", "",
                          "at least one timing in us, starting with a mark"};
    }
    if (words.size() > kMaxElements) {
        return InputError{where(p->data.line) + ": data", "",
                          "at most " + std::to_string(kMaxElements) + " timings, found " +
                                  std::to_string(words.size())};
    }
    s.raw.data.reserve(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        int32_t us = 0;
        if (!wholeNumber(words[i].text, &us)) {
            return InputError{where(words[i].line) + ": data timing " + std::to_string(i + 1),
                              std::string(words[i].text),
                              "a whole number of us from 0 to 2147483647"};
        }
        s.raw.data.push_back(us);
    }
    if (words.size() > kFlipperMaxTimings) {
        warn(p->data.line, std::to_string(words.size()) + " timings, more than the " +
                                   std::to_string(kFlipperMaxTimings) +
                                   " a Flipper loads; sent all the same");
    }

    for (const Field* f : {&p->protocol, &p->address, &p->command}) {
        if (f->present()) warn(f->line, "a raw signal's parsed field ignored");
    }
    return std::nullopt;
}

std::optional<InputError> Reader::judge(Pending* p) {
    if (p->fault) return p->fault;
    IrSignal& s = p->signal;
    if (!p->type.present()) {
        return InputError{where(s.line) + ": " + signalLabel(s), "",
                          "a 'type' line, 'parsed' or 'raw'"};
    }
    const std::string_view type = trim(p->type.pieces[0].text);
    if (type == "parsed") {
        s.type = SignalType::Parsed;
        return judgeParsed(p);
    }
    if (type == "raw") {
        s.type = SignalType::Raw;
        return judgeRaw(p);
    }
    return InputError{where(p->type.line) + ": type", std::string(type), "'parsed' or 'raw'"};
}

void Reader::finishSignal() {
    continued_ = nullptr;
    if (!pending_) return;
    pending_->signal.refused = judge(&*pending_);
    out_->signals.push_back(std::move(pending_->signal));
    pending_.reset();
}

bool Reader::read(std::string_view text, InputError* err) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::vector<Line> lines = splitLines(text);
    for (const Line& line : lines) {
        if (line.text.find('\0') != std::string_view::npos) {
            *err = {where(line.number), "", "text, found a NUL byte"};
            return false;
        }
    }

    const Line* firstContent = nullptr;
    for (const Line& line : lines) {
        const std::string_view t = trim(line.text);
        if (t.empty()) continue;  // continues a continued value, if any
        if (firstContent == nullptr) firstContent = &line;
        if (t.front() == '#') {
            continued_ = nullptr;
            continue;
        }
        std::string_view key, value;
        const bool keyed = splitKey(line.text, &key, &value);
        if (!keyed && continued_ != nullptr) {
            continued_->pieces.push_back({line.text, line.number});
            continue;
        }
        continued_ = nullptr;
        if (keyed && key == "name") {
            startSignal(line, value);
            continue;
        }
        if (!pending_) {
            if (!keyed) {
                *err = {where(line.number), std::string(t), "'key: value'"};
                return false;
            }
            if (firstHeaderLine_ == 0) firstHeaderLine_ = line.number;
            if (!header(line, key, value, err)) return false;
            continue;
        }
        if (!keyed) {
            if (!pending_->fault) {
                pending_->fault = InputError{where(line.number), std::string(t), "'key: value'"};
            }
            continue;
        }
        field(line, key, value);
    }
    finishSignal();

    if (filetypeLine_ == 0) {
        if (out_->signals.empty()) {
            *err = firstContent == nullptr
                           ? InputError{std::string(fileName_), "",
                                        "a Flipper IR file, starting 'Filetype: IR signals file'"}
                           : InputError{where(firstContent->number),
                                        std::string(trim(firstContent->text)),
                                        "'Filetype: IR signals file' or 'Filetype: IR library "
                                        "file'"};
            return false;
        }
        warn(firstContent->number, "no 'Filetype' line; read as an IR signals file");
    }
    if (versionLine_ == 0) {
        warn(filetypeLine_ != 0 ? filetypeLine_ : firstContent->number, "no 'Version' line");
    }
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& w : warnings_) out_->warnings.push_back(std::move(w.second));
    return true;
}

}  // namespace

bool readIrFile(std::string_view text, std::string_view fileName, IrFile* out, InputError* err) {
    IrFile file;
    Reader reader(fileName, &file);
    if (!reader.read(text, err)) return false;
    *out = std::move(file);
    return true;
}

}  // namespace zk::zkir::flipper

namespace zk::zkir {

namespace {

using flipper::IrFile;
using flipper::IrSignal;
using flipper::signalLabel;

DeclaredCode declaredCode(const IrSignal& s) {
    const flipper::ProtocolInfo& p = flipper::info(s.parsed.protocol);
    const flipper::RcCoreCode mapped = flipper::rcCoreCode(s.parsed);
    DeclaredCode d;
    d.fields = std::string(p.name) + ", address " + s.addressText + ", command " + s.commandText;
    d.code = mapped.code;
    d.note = mapped.note;
    if (mapped.also) {
        d.note += (d.note.empty() ? "also " : "; also ") +
                  irproto::formatCode(mapped.also->protocol, mapped.also->scancode);
    }
    return d;
}

// One signal of the file as zkir sends it: a parsed one in a Flipper's parts (the first
// transmission, then the next as often as asked, never fewer times than a Flipper sends it), a
// raw one as its data.
Signal signalOf(const IrSignal& s) {
    Signal out;
    out.name = s.name;
    out.position = s.position;
    out.line = s.line;
    if (s.refused) {
        out.refusal = s.refused->message() + " (" + signalLabel(s) + " is not sent)";
        return out;
    }
    if (s.type == flipper::SignalType::Raw) {
        out.carrierHz = s.raw.frequencyHz;
        out.once = s.raw.data;
        out.detail = ", raw, frequency " + std::to_string(s.raw.frequencyHz) + " Hz, duty_cycle " +
                     (s.raw.dutyCycle.empty() ? std::string("none") : s.raw.dutyCycle) +
                     " (shown, not used: the HAL's duty cycle is its own)";
        return out;
    }
    // The reader refused what the encoder would: fields too wide for the protocol.
    const irproto::Result<flipper::SendParts> parts = flipper::sendParts(s.parsed);
    if (!parts) {
        out.refusal = parts.error + " (" + signalLabel(s) + " is not sent)";
        return out;
    }
    out.carrierHz = flipper::info(s.parsed.protocol).carrierHz;
    out.once = parts->once;
    out.repeat = parts->repeat;
    out.minRepeats = parts->minRepeats;
    out.declared = declaredCode(s);
    out.detail = ", parsed, as a Flipper sends it:";
    return out;
}

bool readFlipper(const ReaderInput& in, ReadResult* out, InputError* err) {
    IrFile file;
    if (!flipper::readIrFile(in.text, in.name, &file, err)) return false;
    if (file.signals.empty()) {
        *err = InputError{in.name + " holds no signal", "", "a signal, starting at a 'name:' line"};
        return false;
    }
    out->warnings = std::move(file.warnings);
    for (const IrSignal& s : file.signals) {
        out->signals.push_back(signalOf(s));
        if (!out->signals.back().refusal.empty()) {
            out->warnings.push_back(out->signals.back().refusal);
        }
    }
    return true;
}

// A raw signal is sent once, as a Flipper sends it.
bool checkFlipper(const Signal& signal, const SendOptions& options, std::string* error) {
    if (!options.hasRepeat || signal.declared) return true;
    *error = "--repeat goes with a parsed signal; signal " + std::to_string(signal.position) + " " +
             quoteToken(signal.name) + " is raw, sent once as a Flipper sends it";
    return false;
}

// A Flipper file: a 'Filetype:' line.
bool looksLikeFlipper(std::string_view text) {
    return hasLineStarting(text, "Filetype:");
}

std::string flipperHelp() {
    return "      --flipper FILE|-    a Flipper Zero .ir file (IR signals file or IR library\n"
           "                          file): a parsed signal sent as a Flipper sends it, with its\n"
           "                          timings, gaps and frames per press (SIRC 3, Pioneer 2), at\n"
           "                          the protocol's carrier; a raw one once, at its frequency\n"
           "                          (duty_cycle shown, not used); --key and --index choose it\n";
}

}  // namespace

extern const ReaderRow kFlipperReader = {
        "flipper",
        0,
        "--flipper FILE|- [--key NAME] [--index N] [--repeat N] [OPTION]...",
        flipperHelp,
        "Flipper file",
        Operand::File,
        nullptr,
        "",
        CarrierRule::Overrides,
        nullptr,
        0,
        nullptr,
        true,
        nullptr,
        false,
        true,
        readFlipper,
        checkFlipper,
        nullptr,
        looksLikeFlipper,
};

}  // namespace zk::zkir
