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

#include "CommandLine.h"

#include <IrEncode.h>
#include <IrProtocol.h>
#include <getopt.h>
#include <stdio.h>

#include <optional>

#include "ZkirInput.h"

namespace zk::zkir {

const char kUsage[] =
        "Usage: zkir COMMAND [OPTION]...\n"
        "Run the consumer IR HAL (vendor.zelka.hardware.ir.impl.so) through its ConsumerIr\n"
        "service object against an emulated transmitter node, and show what reached the node.\n"
        "\n"
        "Commands:\n"
        "  freqs    list the carrier frequencies the HAL offers, one range per line\n"
        "  send     transmit one pattern and report what the node received\n"
        "\n"
        "Options:\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Run 'zkir COMMAND --help' for the options of a command.\n"
        "Exit status: 0 success, 1 the HAL refused, 2 bad input, 3 an output could not be\n"
        "written.\n";

const char kFreqsUsage[] =
        "Usage: zkir freqs\n"
        "List the carrier frequencies the HAL offers, one range per line: 30000 for a single\n"
        "frequency, MIN-MAX for a range.\n"
        "\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Exit status: 0 listed, 1 the HAL refused, 2 bad input, 3 the list could not be\n"
        "written.\n";

const char kSendUsage[] =
        "Usage: zkir send --carrier HZ --pattern LIST [OPTION]...\n"
        "  or:  zkir send --carrier HZ --raw TIMINGS [OPTION]...\n"
        "  or:  zkir send --scancode PROTOCOL:SCANCODE [--repeat N] [--toggle 0|1] [OPTION]...\n"
        "  or:  zkir send --pronto CODE|FILE [--repeat N] [--toggle 0|1] [OPTION]...\n"
        "  or:  zkir send --mode2 FILE|- [--carrier HZ] [OPTION]...\n"
        "Transmit one pattern through the HAL and print the status the client gets, the HAL's\n"
        "log, the render (carrier, duty cycle and segments decoded from the bytes the emulated\n"
        "node received, beside the requested ones) and the receiver's view: the lit envelopes\n"
        "demodulated from those bytes, decoded as the Linux kernel's rc-core decoders would,\n"
        "with the margin of every mark and space inside the decoder's window.\n"
        "\n"
        "Pattern, exactly one of:\n"
        "  -p, --pattern LIST      the HAL's own elements: durations in us, comma-separated,\n"
        "                          first a mark; negative ones are passed on as the HAL takes\n"
        "                          them, a '+' sign is refused\n"
        "      --raw TIMINGS       signed raw timings, blank- or comma-separated: +N a mark,\n"
        "                          -N a space, alternating, first a mark (\"+9000 -4500 +560\")\n"
        "      --scancode P:S      a key as rc-core keymaps write it, e.g. nec:0x0408 (scancode\n"
        "                          in hex with 0x, or decimal), sent as rc-core's encoder sends\n"
        "                          it at the protocol's carrier; protocols: nec necx nec32 rc5\n"
        "                          rc5x_20 rc5_sz rc6_0 rc6_6a_20 rc6_6a_24 rc6_6a_32 rc6_mce\n"
        "                          sony12 sony15 sony20 jvc sanyo sharp, and samsung32\n"
        "                          (address << 8 | command) and kaseikyo (vendor << 20 |\n"
        "                          address << 8 | command), which rc-core lacks\n"
        "      --pronto CODE|FILE  a Pronto hex code, or a file holding one: learned (0000), or\n"
        "                          protocol-coded 5000 (RC5), 5001 (RC5x), 6000 (RC6 mode 0),\n"
        "                          900A (NEC), each sent at the code's own frequency word (an\n"
        "                          argument of several words, the first 4 hex digits, is a\n"
        "                          code; anything else names a file)\n"
        "      --mode2 FILE|-      LIRC mode2 text (pulse, space, carrier and timeout lines);\n"
        "                          - reads standard input\n"
        "\n"
        "Pattern options:\n"
        "  -c, --carrier HZ        carrier in Hz; needed with --pattern and --raw; with --mode2\n"
        "                          it replaces the text's carrier line (38000 when there is\n"
        "                          none), with --scancode the protocol's own carrier\n"
        "  -r, --repeat N          with a learned --pronto code: send the repeat sequence N times\n"
        "                          (default: once when the once sequence is empty, else not at\n"
        "                          all); with --scancode or a protocol-coded --pronto: N repeats\n"
        "                          as the protocol makes them (NEC's repeat code, JVC's\n"
        "                          headerless repeat, the frame again elsewhere; default 0)\n"
        "      --toggle 0|1        the toggle bit, for protocols that have one (rc5*, rc6_0,\n"
        "                          rc6_mce: scancode bit 15, which must then be 0); default 0\n"
        "\n"
        "Output:\n"
        "  -b, --bitstream FILE    save the bytes the node received\n"
        "  -s, --svg FILE          draw the requested and rendered envelopes and the receiver's\n"
        "                          view (decoded fields, the weakest segment) as SVG\n"
        "      --save-mode2 FILE   save the signal the receiver sees as LIRC mode2 text: a\n"
        "                          pulse a lit envelope, a space the dark after it (the last up\n"
        "                          to the end of the bitstream), whole us; the carrier line is\n"
        "                          the rendered carrier in whole Hz, rounded down\n"
        "      --save-pronto FILE  save it as a learned Pronto code (0000), the frequency word\n"
        "                          the one nearest the rendered carrier, whole cycles (at most\n"
        "                          FFFF a word); either file sent back gives the same view\n"
        "  -j, --json              print the report as JSON\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "Numbers may have blanks around them. A pattern may have up to 100000 elements lasting\n"
        "up to 4000000 us in all, and a file up to 1048576 bytes. A pattern the HAL refuses,\n"
        "such as one lasting 2^31 us or more, is still passed to it. Warned of: a carrier that\n"
        "renders more than 3 % from the one requested, and a requested carrier more than 5 %\n"
        "from every carrier the HAL lists.\n"
        "\n"
        "Exit status: 0 sent, 1 the HAL refused the transmission, 2 bad input (nothing sent),\n"
        "3 an output could not be written (standard output or a file; a file that cannot be\n"
        "created is found before anything is sent). 3 wins over 1. What the receiver\n"
        "decodes does not change the status: a code nothing decodes is still sent.\n";

namespace {

// The emulated node keeps the first 1 MiB of a write, that is 4,194,304 us of signal.
constexpr int64_t kMaxRenderUs = 4000000;
// Durations from here on are refused by the HAL itself; such patterns go to it all the same.
constexpr int64_t kHalRefusedUs = int64_t(1) << 31;
constexpr int32_t kMode2DefaultCarrierHz = 38000;

// Long options; val is the short letter, or one of these for options without one.
enum : int {
    kOptPronto = 256,
    kOptMode2,
    kOptRaw,
    kOptScancode,
    kOptToggle,
    kOptSaveMode2,
    kOptSavePronto
};

const option kSendOptions[] = {
        {"carrier", required_argument, nullptr, 'c'},
        {"pattern", required_argument, nullptr, 'p'},
        {"raw", required_argument, nullptr, kOptRaw},
        {"pronto", required_argument, nullptr, kOptPronto},
        {"mode2", required_argument, nullptr, kOptMode2},
        {"scancode", required_argument, nullptr, kOptScancode},
        {"repeat", required_argument, nullptr, 'r'},
        {"toggle", required_argument, nullptr, kOptToggle},
        {"bitstream", required_argument, nullptr, 'b'},
        {"svg", required_argument, nullptr, 's'},
        {"save-mode2", required_argument, nullptr, kOptSaveMode2},
        {"save-pronto", required_argument, nullptr, kOptSavePronto},
        {"json", no_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
};
const char kSendShortOptions[] = "+c:p:r:b:s:jh";

const char* optionName(int val) {
    for (const option* o = kSendOptions; o->name != nullptr; ++o) {
        if (o->val == val) return o->name;
    }
    return "?";
}

struct SourceOption {
    int val;
    SourceKind kind;
};
const SourceOption kSources[] = {{'p', SourceKind::Pattern},
                                 {kOptRaw, SourceKind::Raw},
                                 {kOptPronto, SourceKind::Pronto},
                                 {kOptMode2, SourceKind::Mode2},
                                 {kOptScancode, SourceKind::Scancode}};

// What the options said, as the loop meets them; resolved into the request after it.
struct Given {
    const char* sourceText = nullptr;
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    bool hasRepeat = false;
    int32_t repeats = -1;
    const char* repeatText = nullptr;
    std::optional<unsigned> toggle;
};

std::string repeatsText(unsigned repeats) {
    if (repeats == 0) return "no repeats";
    return std::to_string(repeats) + (repeats == 1 ? " repeat" : " repeats");
}

// The frames of a protocol's key press, at carrierHz; what the library refuses is named with the
// options that asked for it.
// The source is described further by separator and the code, toggle and repeats.
bool encodeCode(irproto::Protocol protocol, uint64_t scancode, const Given& g,
                const std::string& asked, const char* separator, SendRequest* req,
                std::string* error) {
    const unsigned repeats = g.repeats < 0 ? 0u : static_cast<unsigned>(g.repeats);
    const irproto::Result<std::vector<int32_t>> pattern =
            irproto::encode(protocol, scancode, g.toggle, repeats);
    if (!pattern) {
        std::string options = asked;
        if (g.toggle) options += " with --toggle " + std::to_string(*g.toggle);
        if (g.hasRepeat)
            options += std::string(g.toggle ? " and" : " with") + " --repeat " +
                       std::to_string(repeats);
        *error = "cannot send " + options + ": " + pattern.error;
        return false;
    }
    req->pattern = *pattern;
    req->code = irproto::Code{protocol, scancode};
    req->toggle = g.toggle.value_or(0);
    req->source += separator + irproto::formatCode(protocol, scancode);
    if (g.toggle) req->source += ", toggle " + std::to_string(*g.toggle);
    req->source += ", " + repeatsText(repeats);
    return true;
}

bool buildPattern(const Given& g, SendRequest* req, std::string* error) {
    InputError err;
    switch (req->kind) {
        case SourceKind::None:
            *error = "expected a pattern: --pattern or --raw (with --carrier), --pronto, --mode2 "
                     "or --scancode";
            return false;
        case SourceKind::Scancode: {
            const irproto::Result<irproto::Code> code = irproto::parseCode(g.sourceText);
            if (!code) {
                *error = "--scancode " + quoteToken(g.sourceText) + ": " + code.error;
                return false;
            }
            const irproto::ProtocolInfo& p = irproto::info(code->protocol);
            req->source = "--scancode";
            req->carrierHz = g.hasCarrier ? g.carrierHz : p.carrierHz;
            if (!encodeCode(code->protocol, code->scancode, g,
                            "--scancode " + quoteToken(g.sourceText), " ", req, error)) {
                return false;
            }
            if (!g.hasCarrier) req->source += ", at " + std::string(p.name) + "'s carrier";
            return true;
        }
        case SourceKind::Pattern:
        case SourceKind::Raw: {
            const bool raw = req->kind == SourceKind::Raw;
            if (!g.hasCarrier) {
                *error = std::string(raw ? "--raw" : "--pattern") + " needs --carrier HZ";
                return false;
            }
            req->source = raw ? "--raw" : "--pattern";
            req->carrierHz = g.carrierHz;
            const bool ok = raw ? parseRawList(g.sourceText, &req->pattern, &err)
                                : parsePatternList(g.sourceText, &req->pattern, &err);
            if (!ok) *error = err.message();
            return ok;
        }
        case SourceKind::Pronto: {
            if (g.hasCarrier) {
                *error = "--carrier cannot go with --pronto: the code gives its own carrier";
                return false;
            }
            std::string text = g.sourceText;
            req->source = "Pronto code";
            if (!looksLikeProntoCode(g.sourceText)) {
                if (!readInput(g.sourceText, &text, error)) {
                    *error +=
                            "; --pronto takes a code (words of 4 hex digits) or a file holding "
                            "one";
                    return false;
                }
                req->source += std::string(" from ") + g.sourceText;
            }
            ProntoInput in;
            if (!parseProntoInput(text, &in, &err)) {
                *error = err.message();
                return false;
            }
            req->carrierHz = in.carrierHz;
            char detail[160];
            if (!in.learned) {
                snprintf(detail, sizeof(detail), ", type %04X, frequency word %04X", in.type,
                         in.frequencyWord);
                req->source += detail;
                if (g.toggle && !in.coded.toggleSettable) {
                    snprintf(detail, sizeof(detail), "%04X", in.type);
                    *error = "--toggle goes with a Pronto code whose protocol has a toggle "
                             "(5000, 5001, 6000), not with " +
                             std::string(detail);
                    return false;
                }
                return encodeCode(in.coded.protocol, in.coded.scancode, g, "the Pronto code", ": ",
                                  req, error);
            }
            if (g.toggle) {
                *error = "--toggle goes with --scancode or a protocol-coded Pronto code (5000, "
                         "5001, 6000), not with a learned one (0000)";
                return false;
            }
            const ProntoCode& code = in.code;
            const uint64_t size = prontoPatternSize(code, g.repeats);
            if (size > kMaxElements) {
                *error = InputError{"--repeat", g.repeatText == nullptr ? "" : g.repeatText,
                                    "a count that keeps the pattern within " +
                                            std::to_string(kMaxElements) + " elements (it makes " +
                                            std::to_string(size) + ")"}
                                 .message();
                return false;
            }
            snprintf(detail, sizeof(detail),
                     ", frequency word %04X: once sequence %zu pairs, repeat sequence %zu pairs "
                     "x %d",
                     code.frequencyWord, code.once.size() / 2, code.repeat.size() / 2,
                     g.repeats < 0 ? (code.once.empty() ? 1 : 0) : g.repeats);
            req->source += detail;
            req->pattern = prontoPattern(code, g.repeats);
            return true;
        }
        case SourceKind::Mode2: {
            std::string text;
            if (!readInput(g.sourceText, &text, error)) return false;
            Mode2Signal signal;
            if (!parseMode2(text, &signal, &err)) {
                *error = err.message();
                return false;
            }
            const std::string from = g.sourceText;
            req->source = "mode2 from " + (from == "-" ? std::string("standard input") : from);
            if (g.hasCarrier) {
                req->carrierHz = g.carrierHz;
            } else if (signal.hasCarrier) {
                req->carrierHz = signal.carrierHz;
            } else {
                req->carrierHz = kMode2DefaultCarrierHz;
                req->source += ", no carrier line: 38000 Hz";
            }
            req->pattern = std::move(signal.pattern);
            return true;
        }
    }
    return false;
}

}  // namespace

CommandArgs::CommandArgs(const char* command, int argc, char** argv)
    : name_(std::string("zkir ") + command), args_(argv, argv + argc) {
    args_[0] = &name_[0];
    args_.push_back(nullptr);
    optind = 0;  // a full restart of getopt's scan
}

int CommandArgs::next(const char* shortOptions, const option* longOptions) {
    return getopt_long(argc(), args_.data(), shortOptions, longOptions, nullptr);
}

const char* CommandArgs::operand() const {
    return optind < argc() ? args_[optind] : nullptr;
}

ParseOutcome parseSendCommand(int argc, char** argv, SendRequest* req, std::string* error) {
    Given g;
    std::vector<int> seen;
    CommandArgs args("send", argc, argv);
    for (int c; (c = args.next(kSendShortOptions, kSendOptions)) != -1;) {
        if (c == '?' || c == ':') {
            error->clear();
            return ParseOutcome::BadInput;
        }
        if (c == 'h') return ParseOutcome::Help;
        for (int s : seen) {
            if (s == c) {
                *error = std::string("--") + optionName(c) + " given twice";
                return ParseOutcome::BadInput;
            }
        }
        seen.push_back(c);
        switch (c) {
            case 'c':
                g.hasCarrier = true;
                if (!parseInt32(optarg, &g.carrierHz)) {
                    *error = InputError{"--carrier", optarg, "a carrier in Hz, a whole number"}
                                     .message();
                    return ParseOutcome::BadInput;
                }
                break;
            case 'r':
                g.hasRepeat = true;
                g.repeatText = optarg;
                if (!parseInt32(optarg, &g.repeats) || g.repeats < 0 ||
                    g.repeats > static_cast<int32_t>(kMaxElements)) {
                    *error = InputError{"--repeat", optarg,
                                        "a count from 0 to " + std::to_string(kMaxElements)}
                                     .message();
                    return ParseOutcome::BadInput;
                }
                break;
            case kOptToggle: {
                int32_t toggle = -1;
                if (!parseInt32(optarg, &toggle) || (toggle != 0 && toggle != 1)) {
                    *error = InputError{"--toggle", optarg, "0 or 1"}.message();
                    return ParseOutcome::BadInput;
                }
                g.toggle = static_cast<unsigned>(toggle);
                break;
            }
            case 'b':
                req->bitstreamPath = optarg;
                break;
            case 's':
                req->svgPath = optarg;
                break;
            case kOptSaveMode2:
                req->mode2Path = optarg;
                break;
            case kOptSavePronto:
                req->prontoPath = optarg;
                break;
            case 'j':
                req->json = true;
                break;
            default:
                for (const SourceOption& s : kSources) {
                    if (s.val != c) continue;
                    if (req->kind != SourceKind::None) {
                        *error = "expected only one of --pattern, --raw, --pronto, --mode2 and "
                                 "--scancode";
                        return ParseOutcome::BadInput;
                    }
                    req->kind = s.kind;
                    g.sourceText = optarg;
                }
                break;
        }
    }
    if (args.operand() != nullptr) {
        *error = std::string("unexpected argument ") + quoteToken(args.operand());
        return ParseOutcome::BadInput;
    }
    const bool coded = req->kind == SourceKind::Pronto || req->kind == SourceKind::Scancode;
    if (g.hasRepeat && !coded) {
        *error = "--repeat goes with --pronto or --scancode";
        return ParseOutcome::BadInput;
    }
    if (g.toggle && !coded) {
        *error = "--toggle goes with --scancode or a protocol-coded --pronto";
        return ParseOutcome::BadInput;
    }
    if (!buildPattern(g, req, error)) return ParseOutcome::BadInput;

    req->totalUs = 0;
    for (int32_t p : req->pattern) req->totalUs += p;
    if (req->totalUs > kMaxRenderUs && req->totalUs < kHalRefusedUs) {
        *error = "the pattern lasts " + std::to_string(req->totalUs) + " us: expected at most " +
                 std::to_string(kMaxRenderUs) + " us, as much as the emulated node keeps of a write";
        return ParseOutcome::BadInput;
    }
    return ParseOutcome::Run;
}

}  // namespace zk::zkir
