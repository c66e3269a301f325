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

// zkir's command line: each command's arguments parsed once, into the one request it carries out.
#pragma once

#include <IrProtocol.h>
#include <getopt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Formats.h"

namespace zk::zkir {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;       // the HAL refused (its status and log are printed)
constexpr int kExitBadInput = 2;      // nothing was sent
constexpr int kExitOutputFailed = 3;  // an output (standard output or a file) could not be written

extern const char kUsage[];
extern const char kFreqsUsage[];
// Made from the tables of formats.
std::string sendUsage();

// The arguments of one command, argv[0] naming it ("zkir send") in getopt's messages.
class CommandArgs {
  public:
    CommandArgs(const char* command, int argc, char** argv);
    // getopt_long over them.
    int next(const char* shortOptions, const option* longOptions);
    // The first argument after the options, nullptr when there is none.
    const char* operand() const;

  private:
    int argc() const { return static_cast<int>(args_.size()) - 1; }
    std::string name_;
    std::vector<char*> args_;
};

// Everything `zkir send` was asked to do.
struct SendRequest {
    // The pattern as the HAL gets it, and where it came from (for the reader).
    std::string source;
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
    int64_t totalUs = 0;                // the sum of the pattern
    std::vector<std::string> warnings;  // the reader's
    // The key the input names (--scancode, a protocol-coded Pronto code, the rc-core code of a
    // Flipper file's parsed signal) and the toggle it was sent with; none for timings.
    std::optional<irproto::Code> code;
    unsigned toggle = 0;
    // What the file's own fields declare the signal to be, where it is sent as durations.
    std::optional<DeclaredCode> declared;
    // Outputs; an empty path asks for none.
    std::string bitstreamPath;
    std::string svgPath;
    std::vector<std::string> writerPaths;  // one per row of writers()
    bool json = false;
    bool segments = false;  // the text's table with every segment on a row of its own
    bool brief = false;     // the transmit line and the summary alone
};

enum class ParseOutcome { Run, Help, BadInput };

// Parses `zkir send ARGS` (argv[0] is "send"); with BadInput, *error says what and where (getopt
// has already printed its own complaints, leaving *error empty).
ParseOutcome parseSendCommand(int argc, char** argv, SendRequest* request, std::string* error);

// Everything `zkir check` was asked to do.
struct CheckRequest {
    std::vector<std::string> paths;
    const ReaderRow* format = nullptr;  // --format; nullptr: each file's by its content
    // --carrier and --repeat, applied where `zkir send` takes them for a signal.
    SendOptions options;
    unsigned jobs = 0;  // worker processes; 0: one per core
    bool json = false;
    bool quiet = false;  // the summary alone
};

std::string checkUsage();

// Parses `zkir check ARGS` (argv[0] is "check"), as parseSendCommand does.
ParseOutcome parseCheckCommand(int argc, char** argv, CheckRequest* request, std::string* error);

// The most a pattern may last to be rendered whole: the emulated node keeps the first 1 MiB of
// a write, that is 4,194,304 us of signal.
constexpr int64_t kMaxRenderUs = 4000000;

// One signal a row's reader read (from the text textName names), made into what `zkir send`
// sends for it with these options: the pattern (its total in totalUs), the carrier, the key it
// is sent as or its file declares, the signal's own notes as warnings; `source` gets what sending
// decided appended. False, with *error set, when the signal cannot be sent so: its reader
// refused it, or its row, the options or the encoder do.
bool requestFor(const ReaderRow& row, const Signal& signal, const std::string& textName,
                const SendOptions& options, SendRequest* request, std::string* error);

// Why a pattern lasting totalUs is not sent ("the pattern lasts ... us: expected at most ..."):
// the emulated node would not keep it whole. "" when it is sent; a pattern of 2^31 us or more
// is, for the HAL to refuse.
std::string renderLimitError(int64_t totalUs);

}  // namespace zk::zkir
