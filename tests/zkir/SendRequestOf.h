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

// A `zkir send` command line read as the command reads it: for the tests that send requests
// through the shipped library in their own process.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

namespace zk::zkir::testing {

// What `zkir send ARGS` sends, as its command line reads it.
inline ParseOutcome parseSend(const std::vector<std::string>& args, SendRequest* req,
                              std::string* error) {
    std::vector<std::string> words = {"send"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return parseSendCommand(static_cast<int>(words.size()), argv.data(), req, error);
}

}  // namespace zk::zkir::testing
