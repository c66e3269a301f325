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

// Runs the example hosting process, android.hardware.ir-service.zelka, as the host builds it
// against the platform stand-ins: it must register the service and then stay in the binder
// thread pool until it is told to stop (its standard input closing, on the host).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "ChildProcess.h"
#include "HalFacts.h"

namespace zk::test {
namespace {

constexpr int kTimeoutMs = 60 * 1000;  // generous: sanitizers and QEMU start slowly
constexpr const char* kRegistered =
        "servicemanager: registered android.hardware.ir.IConsumerIr/default\n";
// The registration's log line as the log stand-in echoes it, after its timestamp and ids.
std::string echoed(const hostlog::LogLine& line) {
    return std::string(" ") + hostlog::priorityLetter(line.prio) + " " + line.tag + ": " +
           line.text + "\n";
}
const std::string kLogged =
        echoed(hal::serviceRegistered("android.hardware.ir.IConsumerIr/default"));
constexpr const char* kJoined = "binder: joined the thread pool (at most 0 more threads)";

TEST(ServiceBinary, RegistersDefaultInstanceAndServesUntilStopped) {
    ChildProcess service;
    ASSERT_TRUE(service.start(ZK_SERVICE_BINARY)) << ZK_SERVICE_BINARY;

    const bool joined = service.readUntil(
            [](const std::string&, const std::string& err) {
                return err.find(kJoined) != std::string::npos;
            },
            kTimeoutMs);
    ASSERT_TRUE(joined) << "output:\n" << service.out() << "error:\n" << service.err();
    // Registered exactly once, logged, then the thread pool was joined with no extra threads.
    EXPECT_EQ(service.out(), kRegistered);
    const size_t logged = service.err().find(kLogged);
    ASSERT_NE(logged, std::string::npos) << service.err();
    EXPECT_LT(logged, service.err().find(kJoined));
    // Its input is still open, so the thread pool must still be holding the process.
    EXPECT_TRUE(service.running());

    service.closeInput();
    const int status = service.wait(kTimeoutMs);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << service.err();
    // main treats a returning thread pool as a failure, as it is one on a device.
    EXPECT_EQ(WEXITSTATUS(status), EXIT_FAILURE);
    EXPECT_EQ(service.out(), kRegistered);
}

}  // namespace
}  // namespace zk::test
