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

// Direct callers of the device layer on many threads at once: opening, re-opening, closing,
// listing and transmitting never overlap, every bitstream stays exact and no descriptor leaks.
// Run under ThreadSanitizer too (preset tsan).

#include <android/log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HeldCopy.h"
#include "IrModel.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIrFreqRange;
using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;

constexpr int32_t kCarrier = 38000;
const std::vector<int32_t> kPattern = {9000, 4500, 560, 560, 560, 1690, 560};

class ConcurrentDeviceCalls : public DeviceTest {};

// Threads that close, re-open and transmit in a loop. Every transmission succeeds (it re-opens the
// node itself), the events fall apart into whole operations, and opens and closes balance.
TEST_F(ConcurrentDeviceCalls, CloseRetryAndTransmitStayExact) {
    constexpr int kRounds = 150;
    EmulatedNode::setLogEcho(false);
    const int32_t noRets[2] = {0, 0};
    const model::Outcome sent = model::transmit(kCarrier, kPattern.data(),
                                                static_cast<int32_t>(kPattern.size()), {}, noRets);
    ASSERT_EQ(sent.result, 0);

    std::atomic<int> failures{0};
    std::vector<std::function<void()>> roles = {
            [&] {
                if (send(kCarrier, kPattern) != 0) ++failures;
            },
            [&] {
                if (send(kCarrier, kPattern) != 0) ++failures;
            },
            [&] {
                if (device()->consumerirClose() != 0) ++failures;
            },
            [&] {
                if (device()->consumerirClose() != 0) ++failures;
            },
            [&] {
                if (device()->retry_open_fd() != 0) ++failures;
            },
            [&] {
                if (device()->retry_open_fd() != 0) ++failures;
            },
            [&] {
                if (device()->consumerirOpen() != 0) ++failures;
            },
    };
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (const std::function<void()>& role : roles) {
        threads.emplace_back([&, role] {
            ++ready;
            while (!go.load()) {
            }
            for (int round = 0; round < kRounds; ++round) role();
        });
    }
    while (ready.load() < static_cast<int>(roles.size())) {
    }
    go.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);

    // Walk the records one operation at a time.
    const std::vector<Event> events = node().events();
    const LogLine openCalled = hal::openCalled();
    const LogLine opened = hal::opened();
    const LogLine closeCalled = hal::closeCalled();
    const LogLine retryOpened = hal::retryOpened();
    const std::vector<LogLine> sizing =
            hal::sizing(std::accumulate(kPattern.begin(), kPattern.end(), 0), kCarrier);
    int open = 1;  // the fixture leaves the node open
    size_t transmissions = 0;
    size_t i = 0;
    auto isLog = [&](size_t at, const LogLine& line) {
        return at < events.size() && events[at].kind == EventKind::Log &&
               logLineOf(events[at]) == line;
    };
    auto kindAt = [&](size_t at, EventKind kind) {
        return at < events.size() && events[at].kind == kind;
    };
    while (i < events.size()) {
        SCOPED_TRACE("event " + std::to_string(i));
        if (isLog(i, closeCalled)) {
            // consumerirClose: the line, then the close if the node was open.
            ++i;
            if (open == 1) {
                ASSERT_TRUE(kindAt(i, EventKind::Close));
                --open;
                ++i;
            }
        } else if (isLog(i, openCalled)) {
            // consumerirOpen: the line, then an open only when the node was closed.
            ++i;
            if (open == 0) {
                ASSERT_TRUE(kindAt(i, EventKind::Open));
                ASSERT_GE(events[i].fd, 0);
                ASSERT_TRUE(isLog(i + 1, opened));
                ++open;
                i += 2;
            }
        } else if (kindAt(i, EventKind::Sleep)) {
            // A re-open (retry_open_fd, alone or in a transmission) of a closed node.
            ASSERT_EQ(open, 0);
            ASSERT_EQ(events[i].usec, 100u);
            ASSERT_TRUE(kindAt(i + 1, EventKind::Open));
            ASSERT_GE(events[i + 1].fd, 0);
            ASSERT_TRUE(isLog(i + 2, retryOpened));
            ++open;
            i += 3;
        } else {
            // A transmission on the open node: its four sizing lines, the write, the result.
            ASSERT_EQ(open, 1);
            for (size_t k = 0; k < sizing.size(); ++k) ASSERT_TRUE(isLog(i + k, sizing[k])) << k;
            const size_t w = i + sizing.size();
            ASSERT_TRUE(kindAt(w, EventKind::Write));
            EXPECT_EQ(hex(events[w].bytes), hex(sent.written));
            ASSERT_TRUE(isLog(w + 1, hal::writeValue(static_cast<int32_t>(sent.written.size()))));
            ++transmissions;
            i = w + 2;
        }
    }
    EXPECT_EQ(transmissions, static_cast<size_t>(2 * kRounds));
    EXPECT_EQ(node().openDescriptors(), open) << "every open but the last one closed";
    EXPECT_EQ(node().events(EventKind::Open).size(),
              node().events(EventKind::Close).size() + static_cast<size_t>(open) - 1)
            << "opens and closes balance";
}

// While a listing holds the device in the middle of its table copy, no other operation gets
// anywhere: each contender waits until the listing ends, then runs whole.
TEST_F(ConcurrentDeviceCalls, EveryOperationWaitsForAListingInProgress) {
    struct ContenderCase {
        const char* name;
        bool closedFirst;
        std::function<int32_t(ZkConsumerIr*)> call;
        const char* shapeAfter;  // the node accesses it makes once the listing has ended
    };
    const ContenderCase cases[] = {
            {"transmit", false,
             [](ZkConsumerIr* d) {
                 return d->transmit(kCarrier, kPattern.data(),
                                    static_cast<int32_t>(kPattern.size()));
             },
             "W"},
            {"transmit on a closed node", true,
             [](ZkConsumerIr* d) {
                 return d->transmit(kCarrier, kPattern.data(),
                                    static_cast<int32_t>(kPattern.size()));
             },
             "SOW"},
            {"retry_open_fd on a closed node", true,
             [](ZkConsumerIr* d) { return d->retry_open_fd(); }, "SO"},
            {"consumerirOpen on a closed node", true,
             [](ZkConsumerIr* d) { return d->consumerirOpen(); }, "O"},
            {"consumerirClose", false, [](ZkConsumerIr* d) { return d->consumerirClose(); }, "C"},
            {"getCarrierFreqs", false,
             [](ZkConsumerIr* d) {
                 std::vector<ConsumerIrFreqRange> out;
                 return d->getCarrierFreqs(&out);
             },
             ""},
    };
    for (const ContenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device()->retry_open_fd(), 0);
        if (c.closedFirst) device()->consumerirClose();
        node().clearEvents();

        std::vector<ConsumerIrFreqRange> listed;
        int32_t listingResult = -2;
        HeldCopy held([&] { listingResult = device()->getCarrierFreqs(&listed); });
        ASSERT_TRUE(held.waitHeld(60000));
        int32_t result = -2;
        Contender contender([&] { result = c.call(device()); });
        EXPECT_FALSE(contender.doneWithin(kContenderGraceMs))
                << "it ran while the listing was held";
        EXPECT_TRUE(node().events().empty()) << "records made while the listing was held";
        held.release();
        contender.join();

        EXPECT_EQ(listingResult, 0);
        EXPECT_EQ(listed, listedCarriers());
        EXPECT_EQ(result, 0);
        // The listing's lines come first, whole; the contender's records follow.
        const std::vector<LogLine> logs = node().logs();
        const std::vector<LogLine> listedLines = hal::carriersListed();
        ASSERT_GE(logs.size(), listedLines.size());
        EXPECT_EQ(std::vector<LogLine>(logs.begin(), logs.begin() + listedLines.size()),
                  listedLines);
        EXPECT_EQ(shape(node().events()), c.shapeAfter);
    }
}

// The process exits while a binder thread is in a call, here a listing held in the middle of its
// table copy: the destructor waits for the listing to end before it closes the node.
TEST(ConcurrentExit, WaitsForAListingInProgress) {
    const ChildRun run = runInChild([] {
        ZkConsumerIr* device = ZkConsumerIr::getDevice();
        HeldCopy held([device] {
            std::vector<ConsumerIrFreqRange> listed;
            device->getCarrierFreqs(&listed);
        });
        if (!held.waitHeld(60000)) return false;
        // Exit runs the static destructors on the thread that calls it...
        std::thread([] { exit(0); }).detach();
        // ...which is given time to get to the device's before the listing goes on.
        std::this_thread::sleep_for(std::chrono::milliseconds(kContenderGraceMs));
        held.release();
        // The exit ends the process; this thread has nothing more to do.
        for (;;) pause();
    });
    EXPECT_EQ(run.exitCode, 0);
    // The constructor's open, the whole listing, then the destructor's close.
    EXPECT_EQ(shape(run.events), "OC");
    std::vector<LogLine> expected = {hal::openCalled(), hal::opened()};
    for (const LogLine& line : hal::carriersListed()) expected.push_back(line);
    expected.push_back(hal::closeCalled());
    EXPECT_EQ(node::logsOf(run.events), expected);
}

}  // namespace
}  // namespace zk::test
