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

// The model itself, held to the worked values it must reproduce before it may judge the library.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include "HalFacts.h"
#include "IrModel.h"

namespace zk::model {
namespace {

constexpr int32_t kUntouched = -7;
const int32_t kBefore[2] = {kUntouched, kUntouched};

// Sent as the worked values say: the sizing figures, the bytes, the cursor.
struct SentCase {
    int32_t carrierHz;
    std::vector<int32_t> pattern;
    int32_t sizing[3];  // total, spiTotalNum, spisNum
    std::vector<uint8_t> written;
    int32_t rets[2];
};

TEST(Model, SendsTheWorkedValues) {
    const SentCase cases[] = {
            {500000, {5, 3}, {8, 16, 3}, {0xCC, 0, 0}, {2, 0}},
            {400000, {6, 2}, {8, 16, 3}, {0xC6, 0, 0}, {2, 0}},
            {38000, {1}, {1, 2, 1}, {0}, {kUntouched, kUntouched}},
            {38000, {30, 0}, {30, 60, 8}, {0xFF, 0xFF, 0xFF, 0xC0, 0, 0, 0, 0}, {7, 4}},
            {38000, {}, {0, 0, 1}, {0}, {kUntouched, kUntouched}},
            {1000000, {3, 1}, {4, 8, 2}, {0xA8, 0}, {1, 0}},
    };
    for (const SentCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pattern) + " at " + std::to_string(c.carrierHz));
        const Outcome out = transmit(c.carrierHz, c.pattern.data(),
                                     static_cast<int32_t>(c.pattern.size()), {}, kBefore);
        std::vector<LogLine> lines = hal::sizing(c.sizing[0], c.carrierHz, c.sizing[1], c.sizing[2]);
        lines.push_back(hal::writeValue(static_cast<int32_t>(c.written.size())));
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.lines, lines);
        EXPECT_TRUE(out.wrote);
        EXPECT_EQ(out.written, c.written);
        EXPECT_EQ(out.rets[0], c.rets[0]);
        EXPECT_EQ(out.rets[1], c.rets[1]);
        EXPECT_EQ(out.opens, 0);
    }
}

Platform closedNode(int failingOpens, int err) {
    Platform p;
    p.nodeOpen = false;
    p.failingOpens = failingOpens;
    p.openErrno = err;
    return p;
}

// Refusals and platform failures: nothing written, gRets untouched.
struct FailedCase {
    const char* name;
    int32_t carrierHz;
    std::vector<int32_t> pattern;
    Platform platform;
    std::vector<LogLine> lines;
    int opens;
};

TEST(Model, RefusesAndFailsAsDecided) {
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const LogLine frequency = hal::frequencyError();
    const LogLine length = hal::patternLengthError();
    Platform noMemory;
    noMemory.allocationFails = true;
    std::vector<LogLine> largest = hal::sizing(kMax, 1, -2, 536870912);
    largest.push_back(hal::mallocError());
    const FailedCase cases[] = {
            {"carrier 0", 0, {560}, {}, {frequency}, 0},
            {"carrier above 1 MHz", 1000001, {560}, {}, {frequency}, 0},
            {"negative sum, before the node", 38000, {-8}, closedNode(3, ENOENT), {length}, 0},
            {"sum of 2^31", 38000, {kMax, 1}, {}, {length}, 0},
            {"largest sum, no memory", 1, {kMax}, noMemory, largest, 0},
            {"node refuses",
             38000,
             {560},
             closedNode(3, EBUSY),
             {hal::retryFailed("Device or resource busy"), hal::fdOpenFail()},
             3},
    };
    for (const FailedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = transmit(c.carrierHz, c.pattern.data(),
                                     static_cast<int32_t>(c.pattern.size()), c.platform, kBefore);
        EXPECT_EQ(out.result, -1);
        EXPECT_EQ(out.lines, c.lines);
        EXPECT_FALSE(out.wrote);
        EXPECT_EQ(out.rets[0], kUntouched);
        EXPECT_EQ(out.opens, c.opens);
        EXPECT_EQ(out.sleeps, c.opens);
    }
    EXPECT_EQ(transmit(38000, nullptr, -1, {}, kBefore).lines, std::vector<LogLine>{length});

    // A node that opens at the third attempt carries on with the transmission.
    const int32_t pattern[] = {5, 3};
    const Outcome out = transmit(500000, pattern, 2, closedNode(2, EBUSY), kBefore);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.opens, 3);
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines[0], hal::retryOpened());
    EXPECT_EQ(out.written, (std::vector<uint8_t>{0xCC, 0, 0}));
}

struct BitRun {
    bool one;
    uint32_t n;
};

TEST(Model, WriterRuns) {
    struct {
        size_t size;
        std::vector<BitRun> runs;
        std::vector<uint8_t> bytes;
        Cursor end;
    } cases[] = {
            {4, {{true, 3}}, {0xE0, 0, 0, 0}, {0, 3}},
            {4, {{true, 3}, {false, 2}}, {0xE0, 0, 0, 0}, {0, 5}},
            {4, {{true, 3}, {false, 2}, {true, 5}}, {0xE7, 0xC0, 0, 0}, {1, 2}},
            {4, {{true, 8}}, {0xFF, 0, 0, 0}, {1, 0}},
            {4, {{true, 20}}, {0xFF, 0xFF, 0xF0, 0}, {2, 4}},
            {1, {{true, 12}}, {0xFF}, {1, 0}},
            {2, {{true, 1}, {false, UINT32_MAX}}, {0x80, 0}, {2, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer(c.size, 0);
        Cursor cursor;
        for (const BitRun& run : c.runs) putRun(&buffer, &cursor, run.one, run.n);
        EXPECT_EQ(buffer, c.bytes);
        EXPECT_EQ(cursor.byteIndex, c.end.byteIndex);
        EXPECT_EQ(cursor.bitOffset, c.end.bitOffset);
    }
    // A fresh byte is begun from nothing; a byte already begun keeps its bits, zeros set none.
    std::vector<uint8_t> garbage = {0xA5, 0xA5};
    Cursor cursor;
    putRun(&garbage, &cursor, false, 9);
    EXPECT_EQ(garbage, (std::vector<uint8_t>{0x00, 0x00}));
    garbage = {0xA5, 0xA5};
    cursor = {0, 3};
    putRun(&garbage, &cursor, false, 2);
    putRun(&garbage, &cursor, true, 1);
    EXPECT_EQ(garbage, (std::vector<uint8_t>{0xA5, 0xA5}));
}

TEST(Model, TruncationIsDefinedEverywhere) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(truncateToU32(std::nan("")), 0u);
    EXPECT_EQ(truncateToU32(-inf), 0u);
    EXPECT_EQ(truncateToU32(-0.5), 0u);
    EXPECT_EQ(truncateToU32(1.99), 1u);
    EXPECT_EQ(truncateToU32(4294967295.75), 4294967295u);
    EXPECT_EQ(truncateToU32(4294967296.0), 4294967295u);
    EXPECT_EQ(truncateToU32(inf), 4294967295u);
}

}  // namespace
}  // namespace zk::model
