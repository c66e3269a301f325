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

// The one way tests start a child:
// - runInChild forks the test process and runs a body in the child, for cases that need the
//   process's first getDevice call; the child's emulated-node events, its exit included, are
//   traced back to the parent.
// - ChildProcess and runProgram start a program, with pipes on its standard input, output and
//   error. A program of the build runs through the launcher in ZK_TEST_LAUNCHER (blank-separated
//   words, e.g. the cross build's emulator; empty or unset on the host).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "EmulatedNode.h"

namespace zk::test {

// What a forked child did: its exit and the node events it caused.
struct ChildRun {
    int exitCode = -1;  // -2: the trace could not be read
    int termSignal = 0;
    std::vector<node::Event> events;
};

// Runs body in a forked child whose events are traced to the parent, then lets the child exit
// normally (static destructors run, the HAL's included) with 0 when body returned true, else 1.
ChildRun runInChild(const std::function<bool()>& body);

// The launcher words from ZK_TEST_LAUNCHER.
std::vector<std::string> launcherWords();

// Whether a program is one of the build's (run through the launcher) or one of the host's.
enum class Launch { ThroughLauncher, Direct };

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills and reaps the child if it is still running.
    ~ChildProcess();

    // Starts launcher words + program + args (just program + args for Launch::Direct), in
    // workDir when one is given. False when the child could not be started.
    bool start(const std::string& program, const std::vector<std::string>& args = {},
               Launch launch = Launch::ThroughLauncher, const std::string& workDir = "");

    // Reads the child's output and error until done(output, error) holds, both reach end of
    // file, or timeoutMs passes. Returns whether done held.
    using Until = std::function<bool(const std::string& out, const std::string& err)>;
    bool readUntil(const Until& done, int timeoutMs);

    // True while the child has not exited (it is not reaped).
    bool running();
    // Writes input to the child's standard input, then closes it, while reading its output and
    // error; returns false when timeoutMs passed first.
    bool feedInput(const std::string& input, int timeoutMs);
    // Closes the child's standard input.
    void closeInput();
    // Reads output and error to their end, then waits for the child; returns its wait status,
    // or -1 when it did not end within timeoutMs (it is then killed).
    int wait(int timeoutMs);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    // One round of poll over output, error and (when writing) input; false when timeoutMs passed.
    bool pump(long long deadlineMs, const std::string* input, size_t* written);

    pid_t pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

// A program run to its end: input on its standard input, both outputs collected.
struct ProgramRun {
    int exitCode = -1;
    int termSignal = 0;
    bool timedOut = false;  // killed after the timeout
    std::string out;
    std::string err;
};
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "", Launch launch = Launch::ThroughLauncher,
                      int timeoutMs = 60000);

}  // namespace zk::test
