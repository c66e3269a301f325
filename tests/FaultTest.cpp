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

// Every failure the platform can give a transmission, injected one at a time through the service
// object: the status, the log lines in order, what reached the node, gRets, and that the next
// good transmission works and is exact.

#include <ConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "IrModel.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::IConsumerIr;
using aidl::vendor::zelka::hardware::ir::gRets;
using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;

// 300,000,000 us: a 75,000,001-byte buffer, above the 64 MiB allocation cap that the sanitizer
// build of this test runs with (see the test's environment) and that the default build sets.
const std::vector<int32_t> kLongSpace = {0, 300000000};
constexpr size_t kAllocationCap = 64u << 20;

const std::vector<int32_t> kNec = {560, 560};
constexpr int32_t kUntouched = -7;

// The bitstream of kNec at 38 kHz and its gRets, from the model; over a zero fill that failed
// (the emulated node leaves 0xA5 bytes), the bytes no run reaches keep that garbage.
model::Outcome necOutcome(bool fillFailed = false) {
    const int32_t before[2] = {kUntouched, kUntouched};
    model::Platform platform;
    if (fillFailed) {
        platform.zeroFillResult = 34;
        platform.fillGarbage = 0xA5;
    }
    return model::transmit(38000, kNec.data(), static_cast<int32_t>(kNec.size()), platform, before);
}

enum class Reached { Nothing, Bitstream, BitstreamOverGarbage };

struct Fault {
    const char* name;
    std::function<void(EmulatedNode&, ZkConsumerIr*)> inject;
    std::vector<int32_t> pattern;
    int32_t result;
    std::function<std::vector<LogLine>()> logs;
    std::string shape;  // events at the node: o failed open, O open, S sleep, W write, C close
    Reached reached;
    bool leavesNodeOpen;
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

const LogLine kReopened = hal::retryOpened();

std::vector<LogLine> openRefused(const char* reason) {
    return {hal::retryFailed(reason), hal::fdOpenFail()};
}

std::vector<LogLine> writeFailed() {
    std::vector<LogLine> lines = hal::transmitted(1120, 38000, -1);
    lines.push_back(hal::writeError());
    return lines;
}

class FaultTest : public DeviceTest, public ::testing::WithParamInterface<Fault> {
  protected:
    std::shared_ptr<IConsumerIr> ir_ = ndk::SharedRefBase::make<ConsumerIr>();
};

TEST_P(FaultTest, FailsAsSpecifiedAndRecovers) {
    const Fault& f = GetParam();
    const model::Outcome nec = necOutcome();
    f.inject(node(), device());
    gRets[0] = kUntouched;
    gRets[1] = kUntouched;
    const ndk::ScopedAStatus status = ir_->transmit(38000, f.pattern);
    EXPECT_EQ(status.isOk(), f.result == 0);
    EXPECT_EQ(status.getExceptionCode(), f.result == 0 ? EX_NONE : EX_UNSUPPORTED_OPERATION);
    EXPECT_EQ(node().logs(), f.logs());
    EXPECT_EQ(shape(node().events()), f.shape);
    const std::vector<Event> writes = node().writes();
    if (f.reached == Reached::Nothing) {
        EXPECT_TRUE(writes.empty());
        EXPECT_EQ(gRets[0], kUntouched) << "nothing encoded";
        EXPECT_EQ(gRets[1], kUntouched);
    } else {
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(hex(writes[0].bytes),
                  hex(necOutcome(f.reached == Reached::BitstreamOverGarbage).written));
        EXPECT_EQ(gRets[0], nec.rets[0]);
        EXPECT_EQ(gRets[1], nec.rets[1]);
    }
    EXPECT_EQ(node().openDescriptors(), f.leavesNodeOpen ? 1 : 0);

    // The next good transmission works, re-opening the node first where the fault left it shut.
    node().resetFaults();
    node().clearEvents();
    EXPECT_TRUE(ir_->transmit(38000, kNec).isOk());
    std::vector<LogLine> lines = hal::transmitted(1120, 38000, 281);
    if (!f.leavesNodeOpen) lines.insert(lines.begin(), kReopened);
    EXPECT_EQ(node().logs(), lines);
    EXPECT_EQ(shape(node().events()), f.leavesNodeOpen ? "W" : "SOW");
    ASSERT_EQ(node().writes().size(), 1u);
    EXPECT_EQ(hex(node().writes()[0].bytes), hex(nec.written));
    EXPECT_EQ(node().writes()[0].result, 281);
    EXPECT_EQ(node().openDescriptors(), 1);
}

void closeAndRefuse(EmulatedNode& node, ZkConsumerIr* device, int err) {
    device->consumerirClose();
    node.clearEvents();
    node.setOpenError(err);
}

INSTANTIATE_TEST_SUITE_P(
        Faults, FaultTest,
        ::testing::Values(
                Fault{"OpenEnoent", [](EmulatedNode& n, auto* d) { closeAndRefuse(n, d, ENOENT); },
                      kNec, -1, [] { return openRefused("No such file or directory"); }, "SoSoSo",
                      Reached::Nothing, false},
                Fault{"OpenEacces", [](EmulatedNode& n, auto* d) { closeAndRefuse(n, d, EACCES); },
                      kNec, -1, [] { return openRefused("Permission denied"); }, "SoSoSo",
                      Reached::Nothing, false},
                Fault{"OpenEbusy", [](EmulatedNode& n, auto* d) { closeAndRefuse(n, d, EBUSY); },
                      kNec, -1, [] { return openRefused("Device or resource busy"); }, "SoSoSo",
                      Reached::Nothing, false},
                Fault{"OpenBusyTwiceThenOpens",
                      [](EmulatedNode& n, auto* d) {
                          closeAndRefuse(n, d, 0);
                          n.failOpens(2, EBUSY);
                      },
                      kNec, 0,
                      [] {
                          std::vector<LogLine> lines = hal::transmitted(1120, 38000, 281);
                          lines.insert(lines.begin(), kReopened);
                          return lines;
                      },
                      "SoSoSOW", Reached::Bitstream, true},
                Fault{"WriteEio", [](EmulatedNode& n, auto*) { n.setWriteError(EIO); }, kNec, -1,
                      writeFailed, "W", Reached::Bitstream, true},
                Fault{"WriteEagain", [](EmulatedNode& n, auto*) { n.setWriteError(EAGAIN); }, kNec,
                      -1, writeFailed, "W", Reached::Bitstream, true},
                Fault{"ShortWrite", [](EmulatedNode& n, auto*) { n.setShortWrite(7); }, kNec, 0,
                      [] { return hal::transmitted(1120, 38000, 7); }, "W", Reached::Bitstream,
                      true},
                Fault{"WriteTakesNothing", [](EmulatedNode& n, auto*) { n.setShortWrite(0); }, kNec,
                      0, [] { return hal::transmitted(1120, 38000, 0); }, "W", Reached::Bitstream,
                      true},
                Fault{"ZeroFill", [](EmulatedNode& n, auto*) { n.setZeroFillFailure(34); }, kNec, 0,
                      [] {
                          std::vector<LogLine> lines = hal::transmitted(1120, 38000, 281);
                          lines.insert(lines.begin() + 4, hal::zeroFillError(34));
                          return lines;
                      },
                      "W", Reached::BitstreamOverGarbage, true},
                Fault{"Allocation",
                      [](EmulatedNode& n, auto*) { n.setAllocationLimit(kAllocationCap); },
                      kLongSpace, -1,
                      [] {
                          std::vector<LogLine> lines = hal::sizing(300000000, 38000);
                          lines.push_back(hal::mallocError());
                          return lines;
                      },
                      "", Reached::Nothing, true}),
        [](const ::testing::TestParamInfo<Fault>& p) { return p.param.name; });

class ZeroFillFaultTest : public DeviceTest {};

TEST_F(ZeroFillFaultTest, EveryByteARunReachesIsDefined) {
    // The failed fill leaves garbage; runs store every byte they reach, so only the byte after
    // the trailing mark's last run keeps it.
    node().setZeroFillFailure(34);
    EXPECT_EQ(send(38000, {30, 0}), 0);
    EXPECT_EQ(send(38000, {30}), 0);
    const std::vector<Event> writes = node().writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(hex(writes[0].bytes), "FF FF FF C0 00 00 00 00");
    EXPECT_EQ(hex(writes[1].bytes), "FF FF FF C0 00 00 00 A5");
}

}  // namespace
}  // namespace zk::test
