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

// Transmissions through the shipped library against the emulated node: the bytes written, the
// written length, the gRets cursor, the result and every log line in order.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "IrModel.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::vendor::zelka::hardware::ir::gRets;

constexpr int32_t kUntouched = -7;

// Expected bitstream written as runs of equal bits; the rest of the buffer up to size is zero.
std::vector<uint8_t> bitsFromRuns(const std::vector<std::pair<int, uint32_t>>& runs, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    size_t bit = 0;
    for (const auto& [value, count] : runs) {
        for (uint32_t i = 0; i < count; ++i, ++bit) {
            if (value != 0) bytes[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
        }
    }
    return bytes;
}

// n carrier periods of `high` ones and `low` zeros.
std::vector<std::pair<int, uint32_t>> periods(uint32_t n, uint32_t high, uint32_t low) {
    std::vector<std::pair<int, uint32_t>> runs;
    for (uint32_t i = 0; i < n; ++i) {
        runs.push_back({1, high});
        runs.push_back({0, low});
    }
    return runs;
}

std::vector<std::pair<int, uint32_t>> operator+(std::vector<std::pair<int, uint32_t>> a,
                                                const std::vector<std::pair<int, uint32_t>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct EncodeCase {
    const char* name;
    int32_t carrierHz;
    std::vector<int32_t> pattern;
    int32_t totalUs;
    std::vector<uint8_t> bytes;
    int32_t rets[2];  // kUntouched when no segment stores the cursor
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodeTest : public DeviceTest, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeTest, WritesTheExactBitstream) {
    const EncodeCase& c = GetParam();
    gRets[0] = kUntouched;
    gRets[1] = kUntouched;
    ASSERT_EQ(send(c.carrierHz, c.pattern), 0);

    const std::vector<Event> writes = node().writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].length, c.bytes.size());
    ASSERT_TRUE(writes[0].bytesKept);
    EXPECT_EQ(hex(writes[0].bytes), hex(c.bytes));
    EXPECT_EQ(gRets[0], c.rets[0]);
    EXPECT_EQ(gRets[1], c.rets[1]);
    EXPECT_EQ(node().logs(),
              hal::transmitted(c.totalUs, c.carrierHz, static_cast<int32_t>(c.bytes.size())));
    // The node stays open: nothing but the one write reached it.
    EXPECT_EQ(node().events(EventKind::Open).size(), 0u);
    EXPECT_EQ(node().events(EventKind::Close).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
        Patterns, EncodeTest,
        ::testing::Values(
                // 4 bits a period (two ones, two zeros); the mark's 1 us leftover joins the space.
                EncodeCase{"N4", 500000, {5, 3}, 8, {0xCC, 0x00, 0x00}, {2, 0}},
                // 5 bits a period; the space ends with one extra 0.5 us bit.
                EncodeCase{"N5", 400000, {6, 2}, 8, {0xC6, 0x00, 0x00}, {2, 0}},
                // A mark shorter than a period emits nothing and stores no cursor.
                EncodeCase{"ShortMark", 38000, {1}, 1, {0x00}, {kUntouched, kUntouched}},
                EncodeCase{"Empty", 38000, {}, 0, {0x00}, {kUntouched, kUntouched}},
                // The zero space still sends the mark's 4 us leftover as 8 zero bits.
                EncodeCase{"ZeroSpaceSendsLeftover",
                           38000,
                           {30, 0},
                           30,
                           {0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00},
                           {7, 4}},
                EncodeCase{"OneMegahertz", 1000000, {4, 1}, 5, {0xAA, 0x00}, {1, 2}},
                // 38 kHz: 560 us renders as 21 periods (546 us); 14 us go to the space.
                EncodeCase{"Nec38k",
                           38000,
                           {560, 560},
                           1120,
                           bitsFromRuns(periods(21, 26, 26), 281),
                           {280, 0}},
                // 36 kHz: 27 ones, 28 zeros (27.5 us); 20 periods, 10 us carried.
                EncodeCase{"Odd36k",
                           36000,
                           {560, 560},
                           1120,
                           bitsFromRuns(periods(20, 27, 28), 281),
                           {280, 0}},
                // Odd count: the last mark's leftover is dropped, the tail stays zero.
                EncodeCase{"TrailingMark",
                           38000,
                           {30, 10, 30},
                           70,
                           bitsFromRuns(periods(1, 26, 26) +
                                                std::vector<std::pair<int, uint32_t>>{{0, 28}} +
                                                periods(1, 26, 26),
                                        18),
                           {16, 4}},
                // A negative space lowers carry; the next space pays it back.
                EncodeCase{"NegativeSpace",
                           38000,
                           {60, -20, 60, 40},
                           140,
                           bitsFromRuns(periods(4, 26, 26), 36),
                           {35, 0}},
                // The leftover a space sends is paid off exactly: nothing drifts into later spaces.
                EncodeCase{"CarryPaidOff",
                           38000,
                           {30, 0, 52, 0, 26},
                           108,
                           bitsFromRuns(periods(1, 26, 26) +
                                                std::vector<std::pair<int, uint32_t>>{{0, 8}} +
                                                periods(3, 26, 26),
                                        28),
                           {27, 0}},
                // Zero and negative marks emit nothing.
                EncodeCase{"ZeroAndNegativeMarks",
                           38000,
                           {0, 52, -10, 30},
                           72,
                           bitsFromRuns({}, 19),
                           {18, 0}},
                EncodeCase{"OneHertz",
                           1,
                           {1500000, 500000},
                           2000000,
                           bitsFromRuns(periods(1, 1000000, 1000000), 500001),
                           {500000, 0}}),
        [](const ::testing::TestParamInfo<EncodeCase>& p) { return p.param.name; });

class TransmitTest : public DeviceTest {};

TEST_F(TransmitTest, RefusedCarriersTouchNothing) {
    // Below 1 Hz, and above 1 MHz where a period has fewer than two bits and no mark could
    // light the emitter.
    for (int32_t hz : {0, -1, -38000, std::numeric_limits<int32_t>::min(), 1000001, 1500000,
                       2000000, 2000001, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(hz);
        node().clearEvents();
        EXPECT_EQ(send(hz, {560, 560}), -1);
        EXPECT_EQ(node().logs(), std::vector<LogLine>{hal::frequencyError()});
        EXPECT_EQ(node().events().size(), 1u) << "only the log line";
    }
}

TEST_F(TransmitTest, CarrierBoundsAreAccepted) {
    struct BoundCase {
        int32_t carrierHz;
        std::vector<int32_t> pattern;
    };
    // At 1 Hz the 3 us mark is far shorter than a period, so it all goes dark into the space;
    // at 1 MHz it is three whole periods.
    for (const BoundCase& c : {BoundCase{1, {}}, BoundCase{1, {3, 1}}, BoundCase{1000000, {3, 1}}}) {
        SCOPED_TRACE(c.carrierHz);
        gRets[0] = kUntouched;
        gRets[1] = kUntouched;
        const int32_t retsBefore[2] = {kUntouched, kUntouched};
        const model::Outcome expected =
                model::transmit(c.carrierHz, c.pattern.data(),
                                static_cast<int32_t>(c.pattern.size()), {}, retsBefore);
        node().clearEvents();
        EXPECT_EQ(send(c.carrierHz, c.pattern), 0);
        EXPECT_EQ(expected.result, 0);
        const std::vector<Event> writes = node().writes();
        ASSERT_EQ(writes.size(), 1u);
        ASSERT_TRUE(writes[0].bytesKept);
        EXPECT_EQ(hex(writes[0].bytes), hex(expected.written));
        EXPECT_EQ(node().logs(), expected.lines);
        EXPECT_EQ(gRets[0], expected.rets[0]);
        EXPECT_EQ(gRets[1], expected.rets[1]);
        if (c.carrierHz == 1000000) {
            EXPECT_EQ(hex(writes[0].bytes), "A8 00");  // three 1 us periods, then dark
        }
    }
}

TEST_F(TransmitTest, PatternsWhoseSizeWouldWrapAreRefused) {
    const LogLine refused = hal::patternLengthError();
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const std::vector<std::vector<int32_t>> patterns = {
            {-8},                // a negative duration in all
            {0, -1},             //
            {kMax, 1},           // 2^31 us: twice that does not fit 32 bits
            {kMax, kMax, kMax},  // far beyond
            {kMax, -kMax, -1},   // negative after large partial sums
    };
    // Refused before the node is touched, even when it is closed.
    device()->consumerirClose();
    for (const std::vector<int32_t>& pattern : patterns) {
        node().clearEvents();
        EXPECT_EQ(send(38000, pattern), -1);
        EXPECT_EQ(node().logs(), std::vector<LogLine>{refused});
        EXPECT_EQ(node().events().size(), 1u) << "no open, sleep or write";
    }
    // Negative counts and a missing pattern from a direct caller: no element is read.
    node().clearEvents();
    EXPECT_EQ(device()->transmit(38000, nullptr, -1), -1);
    EXPECT_EQ(device()->transmit(38000, nullptr, std::numeric_limits<int32_t>::min()), -1);
    EXPECT_EQ(device()->transmit(38000, nullptr, 3), -1);
    EXPECT_EQ(node().logs(), (std::vector<LogLine>{refused, refused, refused}));
    EXPECT_EQ(device()->transmit(38000, nullptr, 0), 0) << "an empty pattern needs no elements";
}

TEST_F(TransmitTest, NegativeCountIsRefusedWithRealElements) {
    // Real elements, so that only the count can refuse them: no element is read, nothing opened.
    const std::vector<int32_t> pattern = {560, 560, 560};
    device()->consumerirClose();
    for (int32_t count : {-1, -2, -3, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(count);
        node().clearEvents();
        EXPECT_EQ(device()->transmit(38000, pattern.data(), count), -1);
        EXPECT_EQ(node().logs(), std::vector<LogLine>{hal::patternLengthError()});
        EXPECT_EQ(node().events().size(), 1u) << "no open, sleep or write";
    }
    EXPECT_EQ(node().openDescriptors(), 0);
}

TEST_F(TransmitTest, LargestPatternIsSentWhole) {
    // 2^31 - 1 us: 2^32 - 2 bits, the largest buffer. One mark at 1 Hz: 2147 periods of a
    // million ones and a million zeros, the rest dark.
    ASSERT_EQ(send(1, {std::numeric_limits<int32_t>::max()}), 0);
    std::vector<LogLine> expected = hal::sizing(2147483647, 1, -2, 536870912);
    expected.push_back(hal::writeValue(536870912));
    EXPECT_EQ(node().logs(), expected);
    const std::vector<Event> writes = node().writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].length, 536870912u);
    EXPECT_EQ(writes[0].nonZero, 2147u * 125000u);
    EXPECT_EQ(gRets[0], static_cast<int32_t>(2147u * 250000u));
    EXPECT_EQ(gRets[1], 0);
}

TEST_F(TransmitTest, NoWorkPastTheBufferEnd) {
    // A thousand marks of two billion 1 us periods, each cancelled by a negative space: the
    // buffer is 3 bytes, so stepping every period (hours) would show as a hang.
    std::vector<int32_t> pattern;
    for (int i = 0; i < 1000; ++i) {
        pattern.push_back(2000000000);
        pattern.push_back(-2000000000);
    }
    pattern.push_back(10);
    ASSERT_EQ(send(1000000, pattern), 0);
    const std::vector<Event> writes = node().writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(hex(writes[0].bytes), "AA AA AA");
    EXPECT_EQ(gRets[0], 3);
    EXPECT_EQ(gRets[1], 0);
}

TEST_F(TransmitTest, WriteFailureKeepsTheNodeOpen) {
    node().setWriteError(EIO);
    EXPECT_EQ(send(38000, {560, 560}), -1);
    std::vector<LogLine> expected = hal::transmitted(1120, 38000, -1);
    expected.push_back(hal::writeError());
    EXPECT_EQ(node().logs(), expected);

    node().resetFaults();
    node().clearEvents();
    EXPECT_EQ(send(38000, {560, 560}), 0);
    EXPECT_EQ(node().events(EventKind::Open).size(), 0u);
    EXPECT_EQ(node().logs(), hal::transmitted(1120, 38000, 281));
}

TEST_F(TransmitTest, ShortWriteCountsAsSuccess) {
    node().setShortWrite(100);
    EXPECT_EQ(send(38000, {560, 560}), 0);
    EXPECT_EQ(node().logs(), hal::transmitted(1120, 38000, 100));
    ASSERT_EQ(node().writes().size(), 1u);
    EXPECT_EQ(node().writes()[0].length, 281u) << "the whole buffer is offered in one write";
}

TEST_F(TransmitTest, ClosedNodeIsReopenedBeforeTheNextTransmission) {
    EXPECT_EQ(device()->consumerirClose(), 0);
    EXPECT_EQ(node().openDescriptors(), 0);
    node().clearEvents();
    EXPECT_EQ(send(38000, {}), 0);
    const std::vector<Event> events = node().events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::Sleep);
    EXPECT_EQ(events[0].usec, 100u);
    EXPECT_EQ(events[1].kind, EventKind::Open);
    EXPECT_EQ(events[1].flags, O_RDWR);
    std::vector<LogLine> expected = {hal::retryOpened()};
    for (const LogLine& line : hal::transmitted(0, 38000, 1)) expected.push_back(line);
    EXPECT_EQ(node().logs(), expected);
}

}  // namespace
}  // namespace zk::test
