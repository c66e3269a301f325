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

// The device object's life cycle. Each case needs the process's first getDevice call, so each
// runs in a child process of its own; the child's events (its exit included) come back traced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;
using node::eventsOf;
using node::logsOf;

const LogLine kOpenCalled = hal::openCalled();
const LogLine kCloseCalled = hal::closeCalled();
const LogLine kOpened = hal::opened();
const LogLine kOpenFailed = hal::openFailed("No such file or directory");
const LogLine kRetryOpened = hal::retryOpened();
const LogLine kRetryFailed = hal::retryFailed("No such file or directory");
const LogLine kFdOpenFail = hal::fdOpenFail();

void expectEveryOpenIsReadWriteOnly(const std::vector<Event>& events) {
    for (const Event& e : eventsOf(events, EventKind::Open)) {
        EXPECT_EQ(e.path, node::kNodePath);
        EXPECT_EQ(e.flags, O_RDWR);
    }
}

TEST(Lifecycle, AbsentNodeFourOpensThenFailure) {
    const ChildRun run = runInChild([] {
        EmulatedNode::get().setOpenError(ENOENT);
        ZkConsumerIr* device = ZkConsumerIr::getDevice();
        EXPECT_EQ(device, ZkConsumerIr::getDevice());
        const std::vector<int32_t> pattern = {560, 560};
        EXPECT_EQ(device->transmit(38000, pattern.data(), 2), -1);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    // The constructor's open without a sleep, then three attempts each after 100 us.
    EXPECT_EQ(shape(run.events), "oSoSoSo");
    expectEveryOpenIsReadWriteOnly(run.events);
    EXPECT_EQ(logsOf(run.events), (std::vector<LogLine>{kOpenCalled, kOpenFailed, kRetryFailed,
                                                        kFdOpenFail, kCloseCalled}));
}

TEST(Lifecycle, NodeAppearsLaterAndStaysOpen) {
    const ChildRun run = runInChild([] {
        EmulatedNode& node = EmulatedNode::get();
        node.setOpenError(ENOENT);
        ZkConsumerIr* device = ZkConsumerIr::getDevice();
        EXPECT_EQ(device->retry_open_fd(), -1);
        // The node comes back: the second attempt opens it.
        node.setOpenError(0);
        node.failOpens(1, ENOENT);
        EXPECT_EQ(device->retry_open_fd(), 0);
        EXPECT_EQ(device->retry_open_fd(), 0);  // no sleep, open or log
        const std::vector<int32_t> pattern = {560, 560};
        EXPECT_EQ(device->transmit(38000, pattern.data(), 2), 0);
        EXPECT_EQ(device->transmit(38000, pattern.data(), 2), 0);
        EXPECT_EQ(node.openDescriptors(), 1);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    // ...and the destructor closes it at exit.
    EXPECT_EQ(shape(run.events),
              "oSoSoSo"
              "SoSO"
              "WW"
              "C");
    std::vector<LogLine> expected = {kOpenCalled, kOpenFailed, kRetryFailed, kRetryOpened};
    for (int i = 0; i < 2; ++i) {
        for (const LogLine& line : hal::transmitted(1120, 38000, 281)) expected.push_back(line);
    }
    expected.push_back(kCloseCalled);
    EXPECT_EQ(logsOf(run.events), expected);
    EXPECT_EQ(run.events.back().kind, EventKind::Close);
}

TEST(Lifecycle, CloseThenReopen) {
    const ChildRun run = runInChild([] {
        ZkConsumerIr* device = ZkConsumerIr::getDevice();
        EXPECT_EQ(device->consumerirClose(), 0);
        EXPECT_EQ(device->consumerirClose(), 0);  // already closed: logs, closes nothing
        EXPECT_EQ(EmulatedNode::get().openDescriptors(), 0);
        EXPECT_EQ(device->retry_open_fd(), 0);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(shape(run.events),
              "O"
              "C"
              "SO"
              "C");
    expectEveryOpenIsReadWriteOnly(run.events);
    EXPECT_EQ(logsOf(run.events), (std::vector<LogLine>{kOpenCalled, kOpened, kCloseCalled,
                                                        kCloseCalled, kRetryOpened, kCloseCalled}));
}

TEST(Lifecycle, OpenOnAnOpenNodeKeepsItsDescriptor) {
    const ChildRun run = runInChild([] {
        ZkConsumerIr* device = ZkConsumerIr::getDevice();
        EXPECT_EQ(device->consumerirOpen(), 0);
        EXPECT_EQ(EmulatedNode::get().openDescriptors(), 1);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    // One open, by the constructor, and its close at exit: nothing leaks.
    EXPECT_EQ(shape(run.events), "OC");
    EXPECT_EQ(logsOf(run.events),
              (std::vector<LogLine>{kOpenCalled, kOpened, kOpenCalled, kCloseCalled}));
}

// A process started with standard input closed gets descriptor 0 for the node, which is a
// descriptor like any other: the open that got it succeeded, it is kept and written to, and closed
// once at exit.
TEST(Lifecycle, NodeOnDescriptorZeroIsKept) {
    struct ZeroCase {
        const char* name;
        bool absentAtStart;  // the constructor's open fails and the transmission re-opens
        const char* shape;
        std::vector<LogLine> opening;
    };
    const ZeroCase cases[] = {
            {"opened by the constructor", false, "OWC", {kOpenCalled, kOpened}},
            {"re-opened by a transmission", true, "oSOWC", {kOpenCalled, kOpenFailed, kRetryOpened}},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runInChild([&] {
            EmulatedNode& node = EmulatedNode::get();
            close(0);
            if (c.absentAtStart) node.setOpenError(ENOENT);
            ZkConsumerIr* device = ZkConsumerIr::getDevice();
            node.setOpenError(0);
            const std::vector<int32_t> pattern = {560, 560};
            EXPECT_EQ(device->transmit(38000, pattern.data(), 2), 0);
            EXPECT_EQ(node.openDescriptors(), 1);
            return !::testing::Test::HasFailure();
        });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(shape(run.events), c.shape);
        for (const Event& e : run.events) {
            if (e.kind != EventKind::Log && e.fd != -1) {
                EXPECT_EQ(e.fd, 0) << shape({e});
            }
        }
        std::vector<LogLine> expected = c.opening;
        for (const LogLine& line : hal::transmitted(1120, 38000, 281)) expected.push_back(line);
        expected.push_back(kCloseCalled);
        EXPECT_EQ(logsOf(run.events), expected);
    }
}

// consumerirOpen called directly on the shared device, in each state of the node.
class NodeOpenTest : public DeviceTest {};

TEST_F(NodeOpenTest, ResultFollowsTheNode) {
    struct OpenCase {
        const char* name;
        bool closedFirst;
        int openError;
        int32_t result;
        std::vector<LogLine> lines;
        const char* shape;
        int descriptors;
    };
    const OpenCase cases[] = {
            {"already open: nothing opened", false, 0, 0, {kOpenCalled}, "", 1},
            {"closed, node opens", true, 0, 0, {kOpenCalled, kOpened}, "O", 1},
            {"closed, node refuses",
             true,
             EACCES,
             -1,
             {kOpenCalled, hal::openFailed("Permission denied")},
             "o",
             0},
            {"closed, node absent", true, ENOENT, -1, {kOpenCalled, kOpenFailed}, "o", 0},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        node().resetFaults();
        ASSERT_EQ(device()->retry_open_fd(), 0);
        if (c.closedFirst) device()->consumerirClose();
        node().setOpenError(c.openError);
        node().clearEvents();
        EXPECT_EQ(device()->consumerirOpen(), c.result);
        EXPECT_EQ(node().logs(), c.lines);
        EXPECT_EQ(shape(node().events()), c.shape);
        expectEveryOpenIsReadWriteOnly(node().events());
        EXPECT_EQ(node().openDescriptors(), c.descriptors);
    }
}

TEST(Lifecycle, ConcurrentFirstCallsConstructOnce) {
    const ChildRun run = runInChild([] {
        constexpr int kThreads = 16;
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<ZkConsumerIr*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (!go.load()) {
                }
                seen[i] = ZkConsumerIr::getDevice();
            });
        }
        while (ready.load() < kThreads) {
        }
        go.store(true);
        for (std::thread& t : threads) t.join();
        for (ZkConsumerIr* device : seen) EXPECT_EQ(device, seen[0]);
        EXPECT_NE(seen[0], nullptr);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(shape(run.events), "OC");
    EXPECT_EQ(logsOf(run.events), (std::vector<LogLine>{kOpenCalled, kOpened, kCloseCalled}));
}

}  // namespace
}  // namespace zk::test
