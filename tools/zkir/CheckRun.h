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

// `zkir check`: the files under its paths walked and read, every signal sent through the shipped
// library to the emulated node by worker processes (each with its own library and node), and
// the verdicts printed in the input's order with the summary after them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "CheckFiles.h"
#include "CheckReport.h"
#include "CommandLine.h"
#include "Formats.h"
#include "Transmitter.h"

namespace zk::zkir {

// Sends the signals of files, one after the other, through a Transmitter of its own.
class SignalChecker {
  public:
    explicit SignalChecker(const CheckRequest& request);
    // Signal `index` of the file's signals, as read.
    SignalResult check(const CheckedFile& file, const ReadResult& read, size_t index);

  private:
    SendOptions optionsFor(const ReaderRow& row, const Signal& signal, SignalResult* r) const;

    SendOptions given_;
    Transmitter transmitter_;
};

// Runs the whole command; the exit status.
int runCheck(const CheckRequest& request);

}  // namespace zk::zkir
