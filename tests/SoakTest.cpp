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

// A long run of the service object: 100,000 transmissions, valid and refused mixed, with the node
// closed and refusing opens for a while in the middle. Every status is the expected one, every
// bitstream exact, the node recovers by itself, and the process ends with the descriptors and
// the heap it started with.

#include <ConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "IrModel.h"
#include "TestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZK_LEAK_CHECK 1
#endif
#if defined(ZK_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::IConsumerIr;

// Descriptors the process holds (the directory's own excepted).
int processDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    return count - 1;
}

struct SoakInput {
    int32_t carrierHz;
    std::vector<int32_t> pattern;
    bool valid;
    std::vector<uint8_t> bytes = {};  // the model's bitstream, for valid inputs
};

class SoakTest : public DeviceTest {
  protected:
    std::shared_ptr<IConsumerIr> ir_ = ndk::SharedRefBase::make<ConsumerIr>();
};

TEST_F(SoakTest, HundredThousandTransmissionsLeaveNothingBehind) {
    constexpr int kTransmissions = 100000;
    constexpr int kCloseAt = 40000;   // the node is closed and refuses opens ...
    constexpr int kReopenAt = 42000;  // ... until here
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    std::vector<SoakInput> inputs = {
            {38000, {560, 560}, true},                         // an NEC zero bit
            {36000, {889, 889, 1778, 889}, true},              // RC5 half bits
            {40000, {2400, 600, 1200}, true},                  // SIRC start and a one
            {56000, {}, true},                                 // empty: one zero byte
            {1000000, {2000000000, -2000000000, 3, 1}, true},  // cancelled periods
            {0, {560}, false},                                 // carrier below 1 Hz
            {2000000, {560}, false},                           // carrier above 1 MHz
            {38000, {-8}, false},                              // negative sum
            {38000, {kMax, 1}, false},                         // sum of 2^31 us
            {33000, {-100, 50, 30}, false},                    // negative sum again
            {30000, {0, 0, 0, 0, 0}, true},                    // all zero
    };
    const int32_t noRets[2] = {0, 0};
    for (SoakInput& in : inputs) {
        in.bytes = model::transmit(in.carrierHz, in.pattern.data(),
                                   static_cast<int32_t>(in.pattern.size()), {}, noRets)
                           .written;
    }
    EmulatedNode::setLogEcho(false);

    auto sendOne = [&](int i, bool nodeRefuses, int* wrong) {
        const SoakInput& in = inputs[static_cast<size_t>(i) % inputs.size()];
        node().clearEvents();
        const ndk::ScopedAStatus status = ir_->transmit(in.carrierHz, in.pattern);
        const bool sent = in.valid && !nodeRefuses;
        const std::vector<Event> writes = node().writes();
        const bool exact =
                sent ? writes.size() == 1 && writes[0].length == in.bytes.size() &&
                                writes[0].hash == node::fnv1a(in.bytes.data(), in.bytes.size())
                     : writes.empty() && status.getExceptionCode() == EX_UNSUPPORTED_OPERATION;
        if (status.isOk() != sent || !exact) ++*wrong;
    };

    // Warm up (the node's records reach their size), then take the baseline.
    int wrong = 0;
    for (int i = 0; i < 100; ++i) sendOne(i, false, &wrong);
    const int descriptorsBefore = processDescriptors();
    const size_t heapBefore = mallinfo2().uordblks;

    int refusedWhileClosed = 0;
    int reopened = -1;
    for (int i = 0; i < kTransmissions; ++i) {
        if (i == kCloseAt) {
            EXPECT_EQ(device()->consumerirClose(), 0);
            node().setOpenError(EBUSY);
            EXPECT_EQ(processDescriptors(), descriptorsBefore - 1);
        }
        if (i == kReopenAt) node().setOpenError(0);
        const bool refusing = i >= kCloseAt && i < kReopenAt;
        sendOne(i, refusing, &wrong);
        if (refusing && inputs[static_cast<size_t>(i) % inputs.size()].valid) {
            ++refusedWhileClosed;
            if (node().events(EventKind::Open).size() != 3) ++wrong;
        }
        if (reopened < 0 && i >= kReopenAt && !node().events(EventKind::Open).empty()) {
            reopened = i;
        }
    }
    EXPECT_EQ(wrong, 0) << "transmissions with another status or bitstream than expected";
    EXPECT_GT(refusedWhileClosed, 1000);
    EXPECT_GE(reopened, kReopenAt);
    EXPECT_LT(reopened, kReopenAt + static_cast<int>(inputs.size())) << "the first valid one";
    EXPECT_EQ(node().openDescriptors(), 1);
    EXPECT_EQ(processDescriptors(), descriptorsBefore);
#if defined(ZK_LEAK_CHECK)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    // Less than a byte per transmission stays on the heap.
    EXPECT_LT(mallinfo2().uordblks, heapBefore + kTransmissions);
#endif
    (void)heapBefore;
}

}  // namespace
}  // namespace zk::test
