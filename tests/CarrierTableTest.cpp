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

// The device's carrier listings and isSupportedFreq.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIrFreqRange;
using aidl::vendor::zelka::hardware::ir::isSupportedFreq;
using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;

const std::vector<ConsumerIrFreqRange> kCarriers = listedCarriers();
const int32_t kListed = static_cast<int32_t>(hal::kCarriersHz.size());
const ConsumerIrFreqRange kSentinel = {-1, -2};

class CarrierTableTest : public DeviceTest {};

TEST_F(CarrierTableTest, CountIsTheListedCarriers) {
    EXPECT_EQ(device()->consumerirGetNumCarrierFreqs(), kListed);
}

struct CopyCase {
    size_t count;
    int32_t result;
};

TEST_F(CarrierTableTest, CopiesTheLeadingEntriesAndNothingBeyond) {
    const size_t all = hal::kCarriersHz.size();
    for (const CopyCase& c :
         {CopyCase{all, kListed}, CopyCase{all + 1, kListed}, CopyCase{100, kListed},
          CopyCase{2, 2}, CopyCase{1, 1}, CopyCase{0, 0}}) {
        SCOPED_TRACE(c.count);
        node().clearEvents();
        std::vector<ConsumerIrFreqRange> out(10, kSentinel);
        // The caller's count may claim more room than the copy needs; it never needs more
        // than the listed carriers.
        EXPECT_EQ(device()->consumerirGetCarrierFreqs(c.count, out.data()), c.result);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i], i < static_cast<size_t>(c.result) ? kCarriers[i] : kSentinel)
                    << "entry " << i;
        }
        EXPECT_TRUE(node().logs().empty());
        EXPECT_TRUE(node().events().empty()) << "the node is not touched";
    }
}

TEST_F(CarrierTableTest, FailedCopyIsLoggedAndStillCounted) {
    EXPECT_EQ(device()->consumerirGetCarrierFreqs(hal::kCarriersHz.size(), nullptr), kListed);
    EXPECT_EQ(device()->consumerirGetCarrierFreqs(0, nullptr), 0);
    const LogLine failed = hal::carrierCopyFailed();
    EXPECT_EQ(node().logs(), (std::vector<LogLine>{failed, failed}));
}

TEST_F(CarrierTableTest, ListingReplacesWhateverTheListHeld) {
    for (size_t before : {0u, 3u, 6u, 10u}) {
        SCOPED_TRACE(before);
        node().clearEvents();
        std::vector<ConsumerIrFreqRange> out(before, kSentinel);
        EXPECT_EQ(device()->getCarrierFreqs(&out), 0);
        EXPECT_EQ(out, kCarriers);
        EXPECT_EQ(node().logs(), hal::carriersListed());
    }
}

TEST_F(CarrierTableTest, NullListIsRefused) {
    EXPECT_EQ(device()->getCarrierFreqs(nullptr), -1);
    EXPECT_EQ(node().logs(), std::vector<LogLine>{hal::carrierListNull()});
    EXPECT_EQ(node().events().size(), 1u) << "only the log line";
    // The device goes on listing as before.
    node().clearEvents();
    std::vector<ConsumerIrFreqRange> out;
    EXPECT_EQ(device()->getCarrierFreqs(&out), 0);
    EXPECT_EQ(out, kCarriers);
    EXPECT_EQ(node().logs(), hal::carriersListed());
}

TEST_F(CarrierTableTest, ListingIntoTheDevicesOwnList) {
    // freqRanges is the device's first field; the listing must work when handed that very list.
    static_assert(std::is_standard_layout<ZkConsumerIr>::value, "fields at known offsets");
    auto* own = reinterpret_cast<std::vector<ConsumerIrFreqRange>*>(device());
    own->assign(9, kSentinel);
    EXPECT_EQ(device()->getCarrierFreqs(own), 0);
    EXPECT_EQ(*own, kCarriers);
    EXPECT_EQ(node().logs(), hal::carriersListed());
}

TEST(IsSupportedFreq, BoundsAreInclusive) {
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    for (int32_t hz : {2000, 2001, 3000, 3999, 4000, 10000, 10001, 29999, 30000}) {
        EXPECT_EQ(isSupportedFreq(hz), 1) << hz;
    }
    for (int32_t hz :
         {1999, 4001, 5000, 9999, 30001, 33000, 38000, 56000, 0, -1, -2000, kMin, kMax}) {
        EXPECT_EQ(isSupportedFreq(hz), 0) << hz;
    }
}

}  // namespace
}  // namespace zk::test
