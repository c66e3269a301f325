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

#include "CheckRun.h"
#include "CommandLine.h"
#include "EmulatedNode.h"
#include "Formats.h"
#include "NodeSignal.h"
#include "RenderReport.h"
#include "ReportFormat.h"
#include "Transmitter.h"

namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::ConsumerIrFreqRange;
using zk::node::EmulatedNode;
using namespace zk::zkir;

int badInput(const char* command, const std::string& message) {
    if (!message.empty()) fprintf(stderr, "zkir %s: %s\n", command, message.c_str());
    fprintf(stderr, "Try 'zkir %s --help'.\n", command);
    return kExitBadInput;
}

// Flushes standard output; a failure (a full disk, a closed pipe) is an output not written.
int finish(const char* who, int status) {
    if (fflush(stdout) != 0 || ferror(stdout) != 0) {
        fprintf(stderr, "%s: cannot write standard output: %s\n", who, strerror(errno));
        return kExitOutputFailed;
    }
    return status;
}

std::vector<zk::hostlog::LogLine> halLog() {
    return EmulatedNode::get().logs();
}

int runFreqs(int argc, char** argv) {
    static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    CommandArgs args("freqs", argc, argv);
    for (int c; (c = args.next("+h", kOptions)) != -1;) {
        if (c == 'h') {
            fputs(kFreqsUsage, stdout);
            return finish("zkir freqs", kExitOk);
        }
        return badInput("freqs", "");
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
        return finish("zkir freqs", kExitRefused);
    }
    for (const ConsumerIrFreqRange& range : ranges) {
        if (range.minHz == range.maxHz) {
            printf("%d\n", range.minHz);
        } else {
            printf("%d-%d\n", range.minHz, range.maxHz);
        }
    }
    return finish("zkir freqs", kExitOk);
}

// An output file, opened before anything is sent so that a bad path costs nothing.
class OutputFile {
  public:
    ~OutputFile() {
        if (file_ != nullptr) fclose(file_);
    }
    bool open(const std::string& path, std::string* error) {
        if (path.empty()) return true;
        path_ = path;
        file_ = fopen(path.c_str(), "wb");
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
    SendRequest req;
    std::string error;
    switch (parseSendCommand(argc, argv, &req, &error)) {
        case ParseOutcome::Help:
            fputs(sendUsage().c_str(), stdout);
            return finish("zkir send", kExitOk);
        case ParseOutcome::BadInput:
            return badInput("send", error);
        case ParseOutcome::Run:
            break;
    }
    OutputFile bitstreamFile;
    OutputFile svgFile;
    std::vector<OutputFile> writerFiles(writers().size());
    bool opened = bitstreamFile.open(req.bitstreamPath, &error) && svgFile.open(req.svgPath, &error);
    for (size_t i = 0; opened && i < writerFiles.size(); ++i) {
        opened = writerFiles[i].open(req.writerPaths[i], &error);
    }
    if (!opened) {
        fprintf(stderr, "zkir send: %s\n", error.c_str());
        return kExitOutputFailed;
    }

    Transmission t = transmissionOf(req);
    RenderReport report;
    ReceiverView receiver;
    std::vector<uint8_t> received;
    Transmitter transmitter;
    if (!transmitter.send(&t, req.code, req.toggle, &received, &report, &receiver, &error)) {
        fprintf(stderr, "zkir send: %s\n", error.c_str());
        return kExitRefused;
    }

    const TextLayout layout = req.brief      ? TextLayout::Brief
                              : req.segments ? TextLayout::Segments
                                             : TextLayout::Short;
    fputs((req.json ? formatJson(t) : formatText(t, layout)).c_str(), stdout);
    const int sent = finish("zkir send", t.status.ok ? kExitOk : kExitRefused);
    const std::string svg = req.svgPath.empty() ? std::string() : renderSvg(t);
    if (!bitstreamFile.write(received.data(), received.size(), &error) ||
        !svgFile.write(svg.data(), svg.size(), &error)) {
        fprintf(stderr, "zkir send: %s\n", error.c_str());
        return kExitOutputFailed;
    }
    for (size_t i = 0; i < writerFiles.size(); ++i) {
        // What the receiver sees, at the period it measured (else the requested carrier's).
        const std::string text = t.receiver == nullptr
                                         ? std::string()
                                         : writers()[i]->write(receiver.node.durationsToEnd(),
                                                               receiver.node.periodBits());
        if (!writerFiles[i].write(text.data(), text.size(), &error)) {
            fprintf(stderr, "zkir send: %s\n", error.c_str());
            return kExitOutputFailed;
        }
    }
    return sent;
}

int runCheck(int argc, char** argv) {
    CheckRequest req;
    std::string error;
    switch (parseCheckCommand(argc, argv, &req, &error)) {
        case ParseOutcome::Help:
            fputs(checkUsage().c_str(), stdout);
            return finish("zkir check", kExitOk);
        case ParseOutcome::BadInput:
            return badInput("check", error);
        case ParseOutcome::Run:
            break;
    }
    return zk::zkir::runCheck(req);
}

}  // namespace

int main(int argc, char** argv) {
    static char name[] = "zkir";
    argv[0] = name;
    static const option kOptions[] = {{"help", no_argument, nullptr, 'h'}, {nullptr, 0, nullptr, 0}};
    for (int c; (c = getopt_long(argc, argv, "+h", kOptions, nullptr)) != -1;) {
        if (c == 'h') {
            fputs(kUsage, stdout);
            return finish("zkir", kExitOk);
        }
        fputs("Try 'zkir --help'.\n", stderr);
        return kExitBadInput;
    }
    if (optind >= argc) {
        fputs("zkir: expected a command: freqs, send or check\nTry 'zkir --help'.\n", stderr);
        return kExitBadInput;
    }
    const std::string command = argv[optind];
    if (command == "freqs") return runFreqs(argc - optind, argv + optind);
    if (command == "send") return runSend(argc - optind, argv + optind);
    if (command == "check") return runCheck(argc - optind, argv + optind);
    fprintf(stderr, "zkir: unknown command %s: expected freqs, send or check\nTry 'zkir --help'.\n",
            quoteToken(command).c_str());
    return kExitBadInput;
}
