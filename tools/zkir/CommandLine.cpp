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

#include <getopt.h>
#include <stdio.h>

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
        "  or:  zkir send --pronto CODE|FILE [--repeat N] [OPTION]...\n"
        "  or:  zkir send --mode2 FILE|- [--carrier HZ] [OPTION]...\n"
        "Transmit one pattern through the HAL and print the status the client gets, the HAL's\n"
        "log and the render: carrier, duty cycle and segments decoded from the bytes the\n"
        "emulated node received, beside the requested ones.\n"
        "\n"
        "Pattern, exactly one of:\n"
        "  -p, --pattern LIST      the HAL's own elements: durations in us, comma-separated,\n"
        "                          first a mark; negative ones are passed on as the HAL takes\n"
        "                          them, a '+' sign is refused\n"
        "      --raw TIMINGS       signed raw timings, blank- or comma-separated: +N a mark,\n"
        "                          -N a space, alternating, first a mark (\"+9000 -4500 +560\")\n"
        "      --pronto CODE|FILE  a Pronto hex learned code (type 0000), or a file holding one\n"
        "                          (an argument of several words, the first 4 hex digits, is a\n"
        "                          code; anything else names a file)\n"
        "      --mode2 FILE|-      LIRC mode2 text (pulse, space, carrier and timeout lines);\n"
        "                          - reads standard input\n"
        "\n"
        "Pattern options:\n"
        "  -c, --carrier HZ        carrier in Hz; needed with --pattern and --raw; with --mode2\n"
        "                          it replaces the text's carrier line (38000 when there is none)\n"
        "  -r, --repeat N          with --pronto: send the repeat sequence N times (default:\n"
        "                          once when the once sequence is empty, else not at all)\n"
        "\n"
        "Output:\n"
        "  -b, --bitstream FILE    save the bytes the node received\n"
        "  -s, --svg FILE          draw the requested and rendered envelopes as SVG\n"
        "  -j, --json              print the report as JSON\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "Numbers may have blanks around them. A pattern may have up to 100000 elements lasting\n"
        "up to 4000000 us in all, and a file up to 1048576 bytes. A pattern the HAL refuses,\n"
        "such as one lasting 2^31 us or more, is still passed to it.\n"
        "\n"
        "Exit status: 0 sent, 1 the HAL refused the transmission, 2 bad input (nothing sent),\n"
        "3 an output could not be written (standard output, --bitstream or --svg; a file that\n"
        "cannot be created is found before anything is sent). 3 wins over 1.\n";

namespace {

// The emulated node keeps the first 1 MiB of a write, that is 4,194,304 us of signal.
constexpr int64_t kMaxRenderUs = 4000000;
// Durations from here on are refused by the HAL itself; such patterns go to it all the same.
constexpr int64_t kHalRefusedUs = int64_t(1) << 31;
constexpr int32_t kMode2DefaultCarrierHz = 38000;

// Long options; val is the short letter, or one of these for options without one.
enum : int { kOptPronto = 256, kOptMode2, kOptRaw };

const option kSendOptions[] = {
        {"carrier", required_argument, nullptr, 'c'},
        {"pattern", required_argument, nullptr, 'p'},
        {"raw", required_argument, nullptr, kOptRaw},
        {"pronto", required_argument, nullptr, kOptPronto},
        {"mode2", required_argument, nullptr, kOptMode2},
        {"repeat", required_argument, nullptr, 'r'},
        {"bitstream", required_argument, nullptr, 'b'},
        {"svg", required_argument, nullptr, 's'},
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
                                 {kOptMode2, SourceKind::Mode2}};

// What the options said, as the loop meets them; resolved into the request after it.
struct Given {
    const char* sourceText = nullptr;
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    bool hasRepeat = false;
    int32_t repeats = -1;
    const char* repeatText = nullptr;
};

bool buildPattern(const Given& g, SendRequest* req, std::string* error) {
    InputError err;
    switch (req->kind) {
        case SourceKind::None:
            *error = "expected a pattern: --pattern or --raw (with --carrier), --pronto or --mode2";
            return false;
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
            ProntoCode code;
            if (!parsePronto(text, &code, &err)) {
                *error = err.message();
                return false;
            }
            const uint64_t size = prontoPatternSize(code, g.repeats);
            if (size > kMaxElements) {
                *error = InputError{"--repeat", g.repeatText == nullptr ? "" : g.repeatText,
                                    "a count that keeps the pattern within " +
                                            std::to_string(kMaxElements) + " elements (it makes " +
                                            std::to_string(size) + ")"}
                                 .message();
                return false;
            }
            char detail[128];
            snprintf(detail, sizeof(detail),
                     ", frequency word %04X: once sequence %zu pairs, repeat sequence %zu pairs "
                     "x %d",
                     code.frequencyWord, code.once.size() / 2, code.repeat.size() / 2,
                     g.repeats < 0 ? (code.once.empty() ? 1 : 0) : g.repeats);
            req->source += detail;
            req->carrierHz = code.carrierHz;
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
            case 'b':
                req->bitstreamPath = optarg;
                break;
            case 's':
                req->svgPath = optarg;
                break;
            case 'j':
                req->json = true;
                break;
            default:
                for (const SourceOption& s : kSources) {
                    if (s.val != c) continue;
                    if (req->kind != SourceKind::None) {
                        *error = "expected only one of --pattern, --raw, --pronto and --mode2";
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
    if (g.hasRepeat && req->kind != SourceKind::Pronto) {
        *error = "--repeat goes with --pronto";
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
