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
};

enum class ParseOutcome { Run, Help, BadInput };

// Parses `zkir send ARGS` (argv[0] is "send"); with BadInput, *error says what and where (getopt
// has already printed its own complaints, leaving *error empty).
ParseOutcome parseSendCommand(int argc, char** argv, SendRequest* request, std::string* error);

}  // namespace zk::zkir
