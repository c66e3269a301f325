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

// zkir: runs the shipped consumer IR HAL, through its ConsumerIr service object, against the
// emulated transmitter node linked into this program, and shows what reached the node.

#include <ConsumerIr.h>
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "EmulatedNode.h"
#include "RenderReport.h"
#include "ReportFormat.h"
#include "ZkirInput.h"

namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::ConsumerIrFreqRange;
using zk::node::EmulatedNode;
using namespace zk::zkir;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitBadInput = 2;

// The emulated node keeps the first 1 MiB of a write, that is 4,194,304 us of signal.
constexpr int64_t kMaxRenderUs = 4000000;
// Durations from here on are refused by the HAL itself; such patterns go to it all the same.
constexpr int64_t kHalRefusedUs = int64_t(1) << 31;
constexpr int32_t kMode2DefaultCarrierHz = 38000;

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
        "Exit status: 0 success, 1 the HAL refused, 2 bad input.\n";

const char kFreqsUsage[] =
        "Usage: zkir freqs\n"
        "List the carrier frequencies the HAL offers, one range per line: 30000 for a single\n"
        "frequency, MIN-MAX for a range.\n"
        "\n"
        "  -h, --help   show this help and exit\n"
        "\n"
        "Exit status: 0 listed, 1 the HAL refused, 2 bad input.\n";

const char kSendUsage[] =
        "Usage: zkir send --carrier HZ --pattern LIST [OPTION]...\n"
        "  or:  zkir send --pronto CODE|FILE [--repeat N] [OPTION]...\n"
        "  or:  zkir send --mode2 FILE|- [--carrier HZ] [OPTION]...\n"
        "Transmit one pattern through the HAL and print the status the client gets, the HAL's\n"
        "log and the render: carrier, duty cycle and segments decoded from the bytes the\n"
        "emulated node received, beside the requested ones.\n"
        "\n"
        "Pattern, exactly one of:\n"
        "  -p, --pattern LIST      mark and space durations in us, comma-separated, first a mark\n"
        "      --pronto CODE|FILE  a Pronto hex learned code (type 0000), or a file holding one\n"
        "      --mode2 FILE|-      LIRC mode2 text (pulse, space, carrier and timeout lines);\n"
        "                          - reads standard input\n"
        "\n"
        "Pattern options:\n"
        "  -c, --carrier HZ        carrier in Hz; needed with --pattern; with --mode2 it replaces\n"
        "                          the text's carrier line (38000 when there is none)\n"
        "  -r, --repeat N          with --pronto: send the repeat sequence N times (default:\n"
        "                          once when the once sequence is empty, else not at all)\n"
        "\n"
        "Output:\n"
        "  -b, --bitstream FILE    save the bytes the node received\n"
        "  -s, --svg FILE          draw the requested and rendered envelopes as SVG\n"
        "  -j, --json              print the report as JSON\n"
        "  -h, --help              show this help and exit\n"
        "\n"
        "A pattern may have up to 100000 elements lasting up to 4000000 us in all, and a file\n"
        "up to 1048576 bytes. A pattern the HAL refuses, such as one lasting 2^31 us or more,\n"
        "is still passed to it.\n"
        "\n"
        "Exit status: 0 sent, 1 the HAL refused the transmission, 2 bad input.\n";

int badInput(const char* command, const std::string& message) {
    fprintf(stderr, "zkir %s: %s\nTry 'zkir %s --help'.\n", command, message.c_str(), command);
    return kExitBadInput;
}

HalStatus statusOf(const ndk::ScopedAStatus& status) {
    HalStatus out;
    out.ok = status.isOk();
    out.exceptionCode = status.getExceptionCode();
    out.description = status.getDescription();
    return out;
}

std::vector<zk::hostlog::LogLine> halLog() {
    return EmulatedNode::get().logs();
}

// getopt_long over the command's own arguments, argv[0] naming the command in its messages.
class CommandArgs {
  public:
    CommandArgs(const char* command, int argc, char** argv)
        : name_(std::string("zkir ") + command), args_(argv, argv + argc) {
        args_[0] = &name_[0];
        args_.push_back(nullptr);
        optind = 0;  // a full restart of getopt's scan
    }
    int next(const char* shortOptions, const option* longOptions) {
        return getopt_long(argc(), args_.data(), shortOptions, longOptions, nullptr);
    }
    int argc() const { return static_cast<int>(args_.size()) - 1; }
    const char* operand() const { return optind < argc() ? args_[optind] : nullptr; }

  private:
    std::string name_;
    std::vector<char*> args_;
};

int runFreqs(int argc, char** argv) {
    static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    CommandArgs args("freqs", argc, argv);
    for (int c; (c = args.next("+h", kOptions)) != -1;) {
        if (c == 'h') {
            fputs(kFreqsUsage, stdout);
            return kExitOk;
        }
        fputs("Try 'zkir freqs --help'.\n", stderr);
        return kExitBadInput;
    }
    if (args.operand() != nullptr) {
        return badInput("freqs", std::string("unexpected argument ") + quoteToken(args.operand()));
    }

    EmulatedNode::get();
    std::vector<ConsumerIrFreqRange> ranges;
    const ndk::ScopedAStatus status =
            ndk::SharedRefBase::make<ConsumerIr>()->getCarrierFreqs(&ranges);
    if (!status.isOk()) {
        printf("status: %s\nHAL log:\n%s", status.getDescription().c_str(),
               formatLog(halLog(), "  ").c_str());
        return kExitRefused;
    }
    for (const ConsumerIrFreqRange& range : ranges) {
        if (range.minHz == range.maxHz) {
            printf("%d\n", range.minHz);
        } else {
            printf("%d-%d\n", range.minHz, range.maxHz);
        }
    }
    return kExitOk;
}

struct SendOptions {
    const char* carrier = nullptr;
    const char* pattern = nullptr;
    const char* pronto = nullptr;
    const char* mode2 = nullptr;
    const char* repeat = nullptr;
    const char* bitstream = nullptr;
    const char* svg = nullptr;
    bool json = false;
};

// The pattern to send and its carrier, from whichever source the options name.
struct Request {
    std::string source;
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
};

bool buildRequest(const SendOptions& o, Request* req, std::string* error) {
    const int sources = (o.pattern != nullptr) + (o.pronto != nullptr) + (o.mode2 != nullptr);
    if (sources == 0) {
        *error = "expected a pattern: --pattern (with --carrier), --pronto or --mode2";
        return false;
    }
    if (sources > 1) {
        *error = "expected only one of --pattern, --pronto and --mode2";
        return false;
    }
    if (o.pattern != nullptr && o.carrier == nullptr) {
        *error = "--pattern needs --carrier HZ";
        return false;
    }
    if (o.pronto != nullptr && o.carrier != nullptr) {
        *error = "--carrier cannot go with --pronto: the code gives its own carrier";
        return false;
    }
    if (o.repeat != nullptr && o.pronto == nullptr) {
        *error = "--repeat goes with --pronto";
        return false;
    }
    int32_t carrierHz = 0;
    if (o.carrier != nullptr && !parseInt32(o.carrier, &carrierHz)) {
        *error = InputError{"--carrier", o.carrier, "a carrier in Hz, a whole number"}.message();
        return false;
    }
    int32_t repeats = -1;
    if (o.repeat != nullptr && (!parseInt32(o.repeat, &repeats) || repeats < 0 ||
                                repeats > static_cast<int32_t>(kMaxElements))) {
        *error = InputError{"--repeat", o.repeat,
                            "a count from 0 to " + std::to_string(kMaxElements)}
                         .message();
        return false;
    }

    InputError err;
    if (o.pattern != nullptr) {
        req->source = "--pattern";
        req->carrierHz = carrierHz;
        if (!parsePatternList(o.pattern, &req->pattern, &err)) {
            *error = err.message();
            return false;
        }
        return true;
    }

    if (o.pronto != nullptr) {
        std::string text = o.pronto;
        req->source = "Pronto code";
        if (!looksLikeProntoCode(o.pronto)) {
            if (!readInput(o.pronto, &text, error)) {
                *error += "; --pronto takes a code (words of 4 hex digits) or a file holding one";
                return false;
            }
            req->source += std::string(" from ") + o.pronto;
        }
        ProntoCode code;
        if (!parsePronto(text, &code, &err)) {
            *error = err.message();
            return false;
        }
        const uint64_t size = prontoPatternSize(code, repeats);
        if (size > kMaxElements) {
            *error = InputError{"--repeat", o.repeat == nullptr ? "" : o.repeat,
                                "a count that keeps the pattern within " +
                                        std::to_string(kMaxElements) + " elements (it makes " +
                                        std::to_string(size) + ")"}
                             .message();
            return false;
        }
        char detail[128];
        snprintf(detail, sizeof(detail),
                 ", frequency word %04X: once sequence %zu pairs, repeat sequence %zu pairs x %d",
                 code.frequencyWord, code.once.size() / 2, code.repeat.size() / 2,
                 repeats < 0 ? (code.once.empty() ? 1 : 0) : repeats);
        req->source += detail;
        req->carrierHz = code.carrierHz;
        req->pattern = prontoPattern(code, repeats);
        return true;
    }

    std::string text;
    if (!readInput(o.mode2, &text, error)) return false;
    Mode2Signal signal;
    if (!parseMode2(text, &signal, &err)) {
        *error = err.message();
        return false;
    }
    req->source =
            std::string("mode2 from ") + (strcmp(o.mode2, "-") == 0 ? "standard input" : o.mode2);
    if (o.carrier != nullptr) {
        req->carrierHz = carrierHz;
    } else if (signal.hasCarrier) {
        req->carrierHz = signal.carrierHz;
    } else {
        req->carrierHz = kMode2DefaultCarrierHz;
        req->source += ", no carrier line: 38000 Hz";
    }
    req->pattern = std::move(signal.pattern);
    return true;
}

// An output file, opened before anything is sent so that a bad path costs nothing.
class OutputFile {
  public:
    ~OutputFile() {
        if (file_ != nullptr) fclose(file_);
    }
    bool open(const char* path, std::string* error) {
        if (path == nullptr) return true;
        path_ = path;
        file_ = fopen(path, "wb");
        if (file_ == nullptr) *error = "cannot write '" + path_ + "': " + strerror(errno);
        return file_ != nullptr;
    }
    bool write(const void* data, size_t length, std::string* error) {
        if (file_ == nullptr) return true;
        const bool ok = length == 0 || fwrite(data, 1, length, file_) == length;
        const int closed = fclose(file_);
        file_ = nullptr;
        if (!ok || closed != 0) *error = "cannot write '" + path_ + "': " + strerror(errno);
        return ok && closed == 0;
    }

  private:
    std::string path_;
    FILE* file_ = nullptr;
};

int runSend(int argc, char** argv) {
    static const option kOptions[] = {
            {"carrier", required_argument, nullptr, 'c'},
            {"pattern", required_argument, nullptr, 'p'},
            {"pronto", required_argument, nullptr, 'P'},
            {"mode2", required_argument, nullptr, 'm'},
            {"repeat", required_argument, nullptr, 'r'},
            {"bitstream", required_argument, nullptr, 'b'},
            {"svg", required_argument, nullptr, 's'},
            {"json", no_argument, nullptr, 'j'},
            {"help", no_argument, nullptr, 'h'},
            {nullptr, 0, nullptr, 0},
    };
    SendOptions o;
    // The options that take a value, and where it goes.
    const struct {
        int val;
        const char* name;
        const char** slot;
    } kValues[] = {{'c', "--carrier", &o.carrier}, {'p', "--pattern", &o.pattern},
                   {'P', "--pronto", &o.pronto},   {'m', "--mode2", &o.mode2},
                   {'r', "--repeat", &o.repeat},   {'b', "--bitstream", &o.bitstream},
                   {'s', "--svg", &o.svg}};
    CommandArgs args("send", argc, argv);
    for (int c; (c = args.next("+c:p:r:b:s:jh", kOptions)) != -1;) {
        if (c == 'j') {
            o.json = true;
            continue;
        }
        if (c == 'h') {
            fputs(kSendUsage, stdout);
            return kExitOk;
        }
        bool known = false;
        for (const auto& v : kValues) {
            if (v.val != c) continue;
            if (*v.slot != nullptr) return badInput("send", std::string(v.name) + " given twice");
            *v.slot = optarg;
            known = true;
        }
        if (!known) {
            fputs("Try 'zkir send --help'.\n", stderr);
            return kExitBadInput;
        }
    }
    if (args.operand() != nullptr) {
        return badInput("send", std::string("unexpected argument ") + quoteToken(args.operand()));
    }

    Request req;
    std::string error;
    if (!buildRequest(o, &req, &error)) return badInput("send", error);
    int64_t totalUs = 0;
    for (int32_t p : req.pattern) totalUs += p;
    if (totalUs > kMaxRenderUs && totalUs < kHalRefusedUs) {
        return badInput("send", "the pattern lasts " + std::to_string(totalUs) +
                                        " us: expected at most " + std::to_string(kMaxRenderUs) +
                                        " us, as much as the emulated node keeps of a write");
    }
    OutputFile bitstreamFile;
    OutputFile svgFile;
    if (!bitstreamFile.open(o.bitstream, &error) || !svgFile.open(o.svg, &error)) {
        return badInput("send", error);
    }

    EmulatedNode& node = EmulatedNode::get();
    const ndk::ScopedAStatus status =
            ndk::SharedRefBase::make<ConsumerIr>()->transmit(req.carrierHz, req.pattern);

    Transmission t;
    t.source = req.source;
    t.carrierHz = req.carrierHz;
    t.pattern = req.pattern;
    t.status = statusOf(status);
    t.log = halLog();
    const std::vector<zk::node::Event> writes = node.writes();
    RenderReport report;
    std::vector<uint8_t> received;
    if (t.status.ok) {
        if (writes.empty() || !writes.back().bytesKept) {
            fprintf(stderr, "zkir send: the node %s\n",
                    writes.empty() ? "received nothing" : "did not keep the bytes it received");
            return kExitRefused;
        }
        received = writes.back().bytes;
        report = decodeRender(req.carrierHz, req.pattern, received.data(), received.size());
        t.render = &report;
    }

    fputs((o.json ? formatJson(t) : formatText(t)).c_str(), stdout);
    const std::string svg = o.svg != nullptr ? renderSvg(t) : std::string();
    if (!bitstreamFile.write(received.data(), received.size(), &error) ||
        !svgFile.write(svg.data(), svg.size(), &error)) {
        fprintf(stderr, "zkir send: %s\n", error.c_str());
        return kExitBadInput;
    }
    return t.status.ok ? kExitOk : kExitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    static char name[] = "zkir";
    argv[0] = name;
    static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "+h", kOptions, nullptr)) != -1;) {
        if (c == 'h') {
            fputs(kUsage, stdout);
            return kExitOk;
        }
        fputs("Try 'zkir --help'.\n", stderr);
        return kExitBadInput;
    }
    if (optind >= argc) {
        fputs("zkir: expected a command: freqs or send\nTry 'zkir --help'.\n", stderr);
        return kExitBadInput;
    }
    const std::string command = argv[optind];
    if (command == "freqs") return runFreqs(argc - optind, argv + optind);
    if (command == "send") return runSend(argc - optind, argv + optind);
    fprintf(stderr, "zkir: unknown command %s: expected freqs or send\nTry 'zkir --help'.\n",
            quoteToken(command).c_str());
    return kExitBadInput;
}
