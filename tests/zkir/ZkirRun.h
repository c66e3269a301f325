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

// Running the zkir command as a process, as its users run it (through the build's launcher, for
// builds whose programs run under an emulator), for the command's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchDir.h"

namespace zk::zkir::testing {

// LG TV power, NEC address 0x04 command 0x08, as Pronto hex: 9 ms leader, 32 bits, stop bit and
// gap, then the repeat frame. The README sends the same file.
inline const char kNecPowerFile[] = ZKIR_SAMPLES_DIR "/nec-power.pronto";

using Outcome = zk::test::ProgramRun;

// Runs zkir with input on its standard input; killed after 60 s.
inline Outcome zkir(const std::vector<std::string>& args, const std::string& input = "") {
    Outcome run = zk::test::runProgram(ZKIR_PATH, args, input);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.termSignal, 0) << run.err;
    return run;
}

// The arguments for a trace, each cut to 60 characters.
inline std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a.substr(0, 60);
    return s;
}

// The report from its "render" line on: what was decoded from the node's bytes.
inline std::string renderPart(const std::string& out) {
    const size_t at = out.find("render (decoded");
    return at == std::string::npos ? std::string() : out.substr(at);
}

// The receiver's view alone.
inline std::string receiverPart(const std::string& out) {
    const size_t at = out.find("receiver (decoded");
    return at == std::string::npos ? std::string() : out.substr(at);
}

}  // namespace zk::zkir::testing
