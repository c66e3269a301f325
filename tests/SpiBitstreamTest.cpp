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

// The bitstream writer and the double-to-unsigned conversion, driven directly, including cursors
// and buffer contents that a transmission never produces.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "SpiBitstream.h"

namespace aidl::vendor::zelka::hardware::ir {
namespace {

constexpr uint8_t kGuard = 0x5A;

struct BitRun {
    bool ones;
    uint32_t n;
};

struct WriterCase {
    const char* name;
    uint32_t lastIndex;
    uint8_t initial;  // every byte of the buffer before the first run
    SpiCursor start;
    std::vector<BitRun> runs;
    std::vector<uint8_t> bytes;  // buffer after the runs
    SpiCursor end;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterTest, RunsPackMostSignificantBitFirstAndStopAtLastIndex) {
    const WriterCase& c = GetParam();
    // One guard byte past lastIndex must survive every run.
    std::vector<uint8_t> buffer(c.lastIndex + 2, c.initial);
    buffer.back() = kGuard;
    SpiCursor cursor = c.start;
    for (const BitRun& run : c.runs) {
        ASSERT_LE(cursor.byteIndex, c.lastIndex) << "the writer's contract";
        if (run.ones) {
            spiFillOnes(buffer.data(), c.lastIndex, &cursor, run.n);
        } else {
            spiFillZeros(buffer.data(), c.lastIndex, &cursor, run.n);
        }
    }
    EXPECT_EQ(buffer.back(), kGuard) << "byte past lastIndex touched";
    buffer.pop_back();
    EXPECT_EQ(buffer, c.bytes);
    EXPECT_EQ(cursor.byteIndex, c.end.byteIndex);
    EXPECT_EQ(cursor.bitOffset, c.end.bitOffset);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, WriterTest,
        ::testing::Values(
                WriterCase{"OnesZerosOnesAcrossAByte",
                           3,
                           0,
                           {0, 0},
                           {{true, 3}, {false, 2}, {true, 5}},
                           {0xE7, 0xC0, 0, 0},
                           {1, 2}},
                WriterCase{"ThreeOnesOnly", 3, 0, {0, 0}, {{true, 3}}, {0xE0, 0, 0, 0}, {0, 3}},
                WriterCase{"WholeByte", 3, 0, {0, 0}, {{true, 8}}, {0xFF, 0, 0, 0}, {1, 0}},
                WriterCase{"TwentyOnes", 3, 0, {0, 0}, {{true, 20}}, {0xFF, 0xFF, 0xF0, 0}, {2, 4}},
                WriterCase{"CutAtLastIndexZero", 0, 0, {0, 0}, {{true, 12}}, {0xFF}, {1, 0}},
                WriterCase{"ZerosOverZerosOnlyMoveTheCursor",
                           3,
                           0,
                           {0, 0},
                           {{false, 13}},
                           {0, 0, 0, 0},
                           {1, 5}},
                // A run starting inside a byte keeps its earlier bits; one starting a fresh
                // byte stores it whole, whatever the buffer held.
                WriterCase{"OnesFromMidByteOverGarbage",
                           3,
                           0x55,
                           {2, 6},
                           {{true, 5}},
                           {0x55, 0x55, 0x57, 0xE0},
                           {3, 3}},
                WriterCase{"ZerosFromMidByteOverGarbage",
                           3,
                           0xFF,
                           {0, 4},
                           {{false, 6}},
                           {0xFF, 0x00, 0xFF, 0xFF},
                           {1, 2}},
                WriterCase{"ZerosFreshBytesOverGarbage",
                           2,
                           0xFF,
                           {0, 0},
                           {{false, 17}},
                           {0x00, 0x00, 0x00},
                           {2, 1}},
                WriterCase{"EndsExactlyAtBufferEnd", 1, 0, {1, 4}, {{true, 4}}, {0x00, 0x0F}, {2, 0}},
                WriterCase{
                        "LongRunDroppedPastEnd", 1, 0, {1, 4}, {{true, 100}}, {0x00, 0x0F}, {2, 0}},
                WriterCase{"LargestCount",
                           2,
                           0,
                           {0, 0},
                           {{true, 4294967295u}},
                           {0xFF, 0xFF, 0xFF},
                           {3, 0}},
                WriterCase{"SingleBitsAtEveryOffset",
                           0,
                           0,
                           {0, 0},
                           {{true, 1},
                            {false, 1},
                            {true, 1},
                            {false, 1},
                            {true, 1},
                            {false, 1},
                            {true, 1},
                            {false, 1}},
                           {0xAA},
                           {1, 0}},
                WriterCase{"OneBitAtLastOffset", 0, 0, {0, 7}, {{true, 1}}, {0x01}, {1, 0}}),
        [](const ::testing::TestParamInfo<WriterCase>& p) { return p.param.name; });

struct ConversionCase {
    double in;
    uint32_t out;
};

TEST(ToUint32Saturated, DefinedForEveryDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    const ConversionCase cases[] = {
            {0.0, 0},
            {-0.0, 0},
            {0.999999, 0},
            {1.0, 1},
            {2.5, 2},
            {-0.5, 0},
            {-1.0, 0},
            {-4294967296.0, 0},
            {-inf, 0},
            {std::nan(""), 0},
            {2147483648.0, 2147483648u},
            {4294967295.0, 4294967295u},
            {4294967295.75, 4294967295u},
            {4294967296.0, 4294967295u},
            {1e300, 4294967295u},
            {inf, 4294967295u},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(toUint32Saturated(c.in), c.out) << "input " << c.in;
    }
}

TEST(BitsPerPeriod, MatchesIntegerDivisionForEveryAcceptedCarrier) {
    EXPECT_EQ(spiBitsPerPeriod(30000), 66u);
    EXPECT_EQ(spiBitsPerPeriod(33000), 60u);
    EXPECT_EQ(spiBitsPerPeriod(36000), 55u);
    EXPECT_EQ(spiBitsPerPeriod(38000), 52u);
    EXPECT_EQ(spiBitsPerPeriod(40000), 50u);
    EXPECT_EQ(spiBitsPerPeriod(56000), 35u);
    EXPECT_EQ(spiBitsPerPeriod(666666), 3u);
    EXPECT_EQ(spiBitsPerPeriod(666667), 2u);
    EXPECT_EQ(spiBitsPerPeriod(1000000), 2u);
    for (int32_t hz = 1; hz <= 1000000; ++hz) {
        ASSERT_EQ(spiBitsPerPeriod(hz), static_cast<uint32_t>(2000000 / hz)) << hz << " Hz";
    }
}

}  // namespace
}  // namespace aidl::vendor::zelka::hardware::ir
