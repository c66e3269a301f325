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

// The ConsumerIr service object, used the way a binder client uses it: through
// std::shared_ptr<IConsumerIr> made with ndk::SharedRefBase::make.

#include <ConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HeldCopy.h"
#include "IrModel.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::ConsumerIrFreqRange;
using aidl::android::hardware::ir::IConsumerIr;
using aidl::vendor::zelka::hardware::ir::gRets;

const std::vector<ConsumerIrFreqRange> kCarriers = listedCarriers();

// An NEC frame: leader, 32 bits, stop bit.
std::vector<int32_t> necFrame(uint32_t code) {
    std::vector<int32_t> pattern = {9000, 4500};
    for (int bit = 0; bit < 32; ++bit) {
        pattern.push_back(560);
        pattern.push_back(((code >> bit) & 1) != 0 ? 1690 : 560);
    }
    pattern.push_back(560);
    return pattern;
}

class ServiceTest : public DeviceTest {
  protected:
    std::shared_ptr<IConsumerIr> ir_ = ndk::SharedRefBase::make<ConsumerIr>();
};

TEST_F(ServiceTest, ListsTheSixCarriers) {
    std::vector<ConsumerIrFreqRange> out = {{1, 2}};
    const ndk::ScopedAStatus status = ir_->getCarrierFreqs(&out);
    EXPECT_TRUE(status.isOk());
    EXPECT_EQ(status.getExceptionCode(), EX_NONE);
    EXPECT_EQ(out, kCarriers);
}

TEST_F(ServiceTest, TransmitsAtEveryListedCarrier) {
    std::vector<ConsumerIrFreqRange> carriers;
    ASSERT_TRUE(ir_->getCarrierFreqs(&carriers).isOk());
    const std::vector<int32_t> frame = necFrame(0xED12FF00);
    for (const ConsumerIrFreqRange& carrier : carriers) {
        SCOPED_TRACE(carrier.minHz);
        node().clearEvents();
        const int32_t retsBefore[2] = {gRets[0], gRets[1]};
        const model::Outcome expected = model::transmit(
                carrier.minHz, frame.data(), static_cast<int32_t>(frame.size()), {}, retsBefore);
        EXPECT_TRUE(ir_->transmit(carrier.minHz, frame).isOk());
        const std::vector<Event> writes = node().writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].length, 16996u);  // 67,980 us
        EXPECT_GT(writes[0].nonZero, 0u);
        ASSERT_TRUE(writes[0].bytesKept);
        EXPECT_EQ(hex(writes[0].bytes), hex(expected.written));
        EXPECT_EQ(node().logs(), expected.lines);
        EXPECT_EQ(gRets[0], expected.rets[0]);
        EXPECT_EQ(gRets[1], expected.rets[1]);
        EXPECT_EQ(expected.result, 0);
    }
}

TEST_F(ServiceTest, EmptyPatternSendsOneZeroByte) {
    EXPECT_TRUE(ir_->transmit(38000, {}).isOk());
    ASSERT_EQ(node().writes().size(), 1u);
    EXPECT_EQ(hex(node().writes()[0].bytes), "00");
}

struct FailureCase {
    const char* name;
    std::function<ndk::ScopedAStatus(IConsumerIr&)> call;
    void (*inject)(EmulatedNode&, aidl::vendor::zelka::hardware::ir::ZkConsumerIr*);
    LogLine lastLine;
};

std::function<ndk::ScopedAStatus(IConsumerIr&)> transmitting(int32_t carrierHz,
                                                             std::vector<int32_t> pattern) {
    return [=](IConsumerIr& ir) { return ir.transmit(carrierHz, pattern); };
}

TEST_F(ServiceTest, EveryFailureIsUnsupportedOperation) {
    const FailureCase cases[] = {
            {"carrier 0", transmitting(0, {560}), nullptr, hal::frequencyError()},
            {"carrier above 1 MHz", transmitting(1000001, {560}), nullptr, hal::frequencyError()},
            {"negative pattern", transmitting(38000, {-8}), nullptr, hal::patternLengthError()},
            {"pattern of 2^31 us", transmitting(38000, {2147483647, 1}), nullptr,
             hal::patternLengthError()},
            {"node cannot be opened", transmitting(38000, {560}),
             [](EmulatedNode& n, auto* d) {
                 d->consumerirClose();
                 n.setOpenError(EACCES);
             },
             hal::fdOpenFail()},
            {"write error", transmitting(38000, {560}),
             [](EmulatedNode& n, auto*) { n.setWriteError(EIO); }, hal::writeError()},
            // Binder clients always pass a list; code in the same process calls the object
            // directly and may not.
            {"listing into no list", [](IConsumerIr& ir) { return ir.getCarrierFreqs(nullptr); },
             nullptr, hal::carrierListNull()},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        node().resetFaults();
        ASSERT_EQ(device()->retry_open_fd(), 0);
        if (c.inject != nullptr) c.inject(node(), device());
        node().clearEvents();
        const ndk::ScopedAStatus status = c.call(*ir_);
        EXPECT_FALSE(status.isOk());
        EXPECT_EQ(status.getExceptionCode(), EX_UNSUPPORTED_OPERATION);
        EXPECT_EQ(status.getExceptionCode(), -7);
        ASSERT_FALSE(node().logs().empty());
        EXPECT_EQ(node().logs().back(), c.lastLine);
    }
}

// Many binder threads at once: every bitstream and every listing exact, and each operation's
// log lines and node accesses in one piece (operations never overlap). The threads start while a
// listing is held in the middle of its table copy: none of them may get anywhere until it ends.
TEST_F(ServiceTest, ConcurrentCallsStayExactAndSerialized) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    constexpr int32_t kCarrier = 38000;
    EmulatedNode::setLogEcho(false);

    // Distinct patterns (their lengths tell them apart) and their bitstreams sent one at a time.
    std::vector<std::vector<int32_t>> patterns;
    std::map<size_t, std::vector<uint8_t>> expected;
    for (int t = 0; t < kThreads; ++t) {
        std::vector<int32_t> p = necFrame(0x00FF0000u + static_cast<uint32_t>(t));
        p.push_back(4000 + 100 * t);  // a trailing space that sets the length apart
        patterns.push_back(p);
        node().clearEvents();
        ASSERT_TRUE(ir_->transmit(kCarrier, p).isOk());
        const Event w = node().writes().at(0);
        ASSERT_TRUE(expected.emplace(w.length, w.bytes).second) << "lengths must differ";
    }
    node().clearEvents();

    std::vector<ConsumerIrFreqRange> heldOut;
    bool heldOk = false;
    HeldCopy held([&] { heldOk = ir_->getCarrierFreqs(&heldOut).isOk(); });
    ASSERT_TRUE(held.waitHeld(60000));

    std::atomic<int> completed{0};
    std::vector<std::thread> threads;
    std::vector<int> listingErrors(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::shared_ptr<IConsumerIr> ir = ir_;
            for (int round = 0; round < kRounds; ++round) {
                if (!ir->transmit(kCarrier, patterns[t]).isOk()) ++listingErrors[t];
                ++completed;
                std::vector<ConsumerIrFreqRange> out(static_cast<size_t>(round % 9));
                if (!ir->getCarrierFreqs(&out).isOk() || out != kCarriers) ++listingErrors[t];
                ++completed;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kContenderGraceMs));
    EXPECT_EQ(completed.load(), 0) << "calls got through while a listing was in progress";
    EXPECT_TRUE(node().events().empty()) << "the held listing and its contenders left records";
    held.release();
    EXPECT_TRUE(heldOk);
    EXPECT_EQ(heldOut, kCarriers);
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(listingErrors[t], 0) << "thread " << t;

    const std::vector<Event> events = node().events();
    size_t writes = 0;
    size_t i = 0;
    while (i < events.size()) {
        ASSERT_EQ(events[i].kind, EventKind::Log) << "event " << i;
        if (events[i].prio == ANDROID_LOG_DEBUG) {
            // A transmission: four sizing lines, the write, its result line.
            ASSERT_LE(i + 6, events.size());
            for (size_t k = 1; k < 4; ++k)
                ASSERT_EQ(events[i + k].prio, ANDROID_LOG_DEBUG) << i + k;
            const Event& w = events[i + 4];
            ASSERT_EQ(w.kind, EventKind::Write) << "event " << i + 4;
            ASSERT_EQ(expected.count(w.length), 1u) << w.length;
            EXPECT_EQ(w.bytes, expected[w.length]);
            EXPECT_EQ(logLineOf(events[i + 5]), hal::writeValue(static_cast<int32_t>(w.length)));
            ++writes;
            i += 6;
        } else {
            // A listing: its lines in order.
            const std::vector<LogLine> listed = hal::carriersListed();
            ASSERT_LE(i + listed.size(), events.size());
            for (size_t k = 0; k < listed.size(); ++k) {
                ASSERT_EQ(logLineOf(events[i + k]), listed[k]) << "event " << i + k;
            }
            i += listed.size();
        }
    }
    EXPECT_EQ(writes, static_cast<size_t>(kThreads * kRounds));
}

TEST(ServiceLifecycle, ListingNeedsNoNode) {
    const ChildRun run = runInChild([] {
        EmulatedNode::get().setOpenError(ENOENT);
        std::shared_ptr<IConsumerIr> ir = ndk::SharedRefBase::make<ConsumerIr>();
        std::vector<ConsumerIrFreqRange> out;
        EXPECT_TRUE(ir->getCarrierFreqs(&out).isOk());
        EXPECT_EQ(out, kCarriers);
        // The first transmission tries the node four times in all, then reports the failure.
        const ndk::ScopedAStatus status = ir->transmit(38000, {560, 560});
        EXPECT_EQ(status.getExceptionCode(), EX_UNSUPPORTED_OPERATION);
        return !::testing::Test::HasFailure();
    });
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(node::eventsOf(run.events, EventKind::Open).size(), 4u);
    EXPECT_EQ(node::eventsOf(run.events, EventKind::Write).size(), 0u);
}

}  // namespace
}  // namespace zk::test
