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

// The shipped writer and encoder against the byte-at-a-time reference (tests/reference): the same
// bytes, cursor, stores into rets and untouched bytes past the end, on the benchmark's
// transmissions and on seeded random cases, over zeroed buffers and over garbage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ReferenceBitstream.h"
#include "SamplePatterns.h"
#include "SpiBitstream.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::vendor::zelka::hardware::ir::gRets;
using aidl::vendor::zelka::hardware::ir::spiBitsPerPeriod;
using aidl::vendor::zelka::hardware::ir::SpiCursor;
using aidl::vendor::zelka::hardware::ir::spiEncodePattern;
using aidl::vendor::zelka::hardware::ir::spiFillOnes;
using aidl::vendor::zelka::hardware::ir::spiFillZeros;
using reference::SamplePattern;

constexpr size_t kGuardBytes = 16;  // past lastIndex; neither writer may touch them
constexpr uint8_t kGuard = 0x5A;
constexpr int32_t kUntouched = -7;
constexpr uint32_t kSeed = 20240611;
constexpr uint8_t kFailedFill = 0xA5;  // what the emulated node leaves when memset_s fails

// Uniform in [0, n).
uint32_t below(std::mt19937* rng, uint32_t n) {
    return static_cast<uint32_t>((*rng)() % n);
}

// lastIndex + 1 bytes, zero or random, then the guard bytes.
std::vector<uint8_t> makeBuffer(uint32_t lastIndex, bool zeroed, std::mt19937* rng) {
    std::vector<uint8_t> buffer(size_t{lastIndex} + 1 + kGuardBytes, kGuard);
    for (uint32_t i = 0; i <= lastIndex; ++i) {
        buffer[i] = zeroed ? 0 : static_cast<uint8_t>(below(rng, 256));
    }
    return buffer;
}

// Both buffers equal, or where they first differ.
::testing::AssertionResult sameBytes(const std::vector<uint8_t>& expected,
                                     const std::vector<uint8_t>& actual) {
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << "sizes " << expected.size() << " and " << actual.size();
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure()
                   << "byte " << i << " of " << expected.size() << ": expected " << int{expected[i]}
                   << ", got " << int{actual[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

// Encodes with both encoders from the same initial buffer (zero-filled when zeroed) and expects
// the same bytes, guards included, and the same rets.
void expectSameEncoding(const std::vector<uint8_t>& initial, bool zeroed, int32_t carrierHz,
                        const std::vector<int32_t>& pattern) {
    const auto lastIndex = static_cast<uint32_t>(initial.size() - kGuardBytes - 1);
    const auto count = static_cast<uint32_t>(pattern.size());
    std::vector<uint8_t> expected = initial;
    std::vector<uint8_t> actual = initial;
    int32_t expectedRets[2] = {kUntouched, kUntouched};
    int32_t actualRets[2] = {kUntouched, kUntouched};
    reference::encodePattern(expected.data(), lastIndex, carrierHz, pattern.data(), count,
                             expectedRets);
    spiEncodePattern(actual.data(), lastIndex, zeroed, carrierHz, pattern.data(), count, actualRets);
    EXPECT_TRUE(sameBytes(expected, actual));
    EXPECT_EQ(actualRets[0], expectedRets[0]);
    EXPECT_EQ(actualRets[1], expectedRets[1]);
}

TEST(EncoderEquivalence, BenchmarkTransmissionsWholeAndCutShort) {
    std::mt19937 rng(kSeed);
    for (const SamplePattern& s : reference::benchmarkPatterns()) {
        const uint32_t bytes = reference::bufferBytes(s.pattern);
        // Cut short, the buffer ends inside a run.
        for (uint32_t lastIndex : {bytes - 1, bytes * 2 / 5 + 3}) {
            for (bool zeroed : {true, false}) {
                SCOPED_TRACE(s.name + " lastIndex " + std::to_string(lastIndex) +
                             (zeroed ? " zeroed" : " garbage"));
                expectSameEncoding(makeBuffer(lastIndex, zeroed, &rng), zeroed, s.carrierHz,
                                   s.pattern);
            }
        }
    }
}

// Bit counts for one run: short, about the buffer's length, and up to the largest.
uint32_t randomRunLength(std::mt19937* rng, uint32_t lastIndex) {
    switch (below(rng, 4)) {
        case 0:
            return 1 + below(rng, 9);
        case 1:
            return 1 + below(rng, 8 * (lastIndex + 2));
        case 2:
            return 1 + below(rng, 70);
        default:
            return std::max<uint32_t>(1, UINT32_MAX - below(rng, 4));
    }
}

TEST(WriterEquivalence, RandomRunsFromRandomCursors) {
    std::mt19937 rng(kSeed);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const uint32_t lastIndex = below(&rng, 40);
        const bool zeroed = below(&rng, 2) == 0;
        std::vector<uint8_t> expected = makeBuffer(lastIndex, zeroed, &rng);
        std::vector<uint8_t> actual = expected;
        SpiCursor start = {below(&rng, lastIndex + 1), below(&rng, 8)};
        SpiCursor expectedCursor = start;
        SpiCursor actualCursor = start;
        const int runs = 1 + static_cast<int>(below(&rng, 5));
        for (int run = 0; run < runs && expectedCursor.byteIndex <= lastIndex; ++run) {
            const bool ones = below(&rng, 2) == 0;
            const uint32_t n = randomRunLength(&rng, lastIndex);
            SCOPED_TRACE("seed " + std::to_string(kSeed) + " iteration " +
                         std::to_string(iteration) + " run " + std::to_string(run) + ": " +
                         (ones ? "ones(" : "zeros(") + std::to_string(n) + ") from {" +
                         std::to_string(expectedCursor.byteIndex) + ", " +
                         std::to_string(expectedCursor.bitOffset) + "}, lastIndex " +
                         std::to_string(lastIndex) + (zeroed ? " zeroed" : " garbage"));
            if (ones) {
                reference::fillOnes(expected.data(), lastIndex, &expectedCursor, n);
                spiFillOnes(actual.data(), lastIndex, &actualCursor, n);
            } else {
                reference::fillZeros(expected.data(), lastIndex, &expectedCursor, n);
                spiFillZeros(actual.data(), lastIndex, &actualCursor, n);
            }
            ASSERT_TRUE(sameBytes(expected, actual));
            ASSERT_EQ(actualCursor.byteIndex, expectedCursor.byteIndex);
            ASSERT_EQ(actualCursor.bitOffset, expectedCursor.bitOffset);
        }
    }
}

int32_t randomCarrier(std::mt19937* rng) {
    // Few bits per period; long periods; repeat units of 1021 and 1023 bytes (copied) and of
    // 1025 (laid run by run).
    static const int32_t kEdges[] = {1,    2,    3,      7,      17,     979,    1951,
                                     1954, 2000, 666666, 666667, 999999, 1000000};
    static const int32_t kRefused[] = {0, -1, 1000001, 2000001, INT32_MIN, INT32_MAX};
    switch (below(rng, 16)) {
        case 0:
        case 1:
        case 2:
            return hal::kCarriersHz[below(rng, hal::kCarriersHz.size())];
        case 3:
        case 4:
            return kEdges[below(rng, sizeof(kEdges) / sizeof(kEdges[0]))];
        case 5:
            return kRefused[below(rng, sizeof(kRefused) / sizeof(kRefused[0]))];
        default:  // 1 Hz to 1 MHz, evenly on a log scale
            return static_cast<int32_t>(
                    std::exp(std::uniform_real_distribution<double>(0.0, std::log(1e6))(*rng)));
    }
}

int32_t randomElement(std::mt19937* rng, double periodUs) {
    switch (below(rng, 9)) {
        case 0:
            return 0;
        case 1:
            return -1 - static_cast<int32_t>(below(rng, 100));
        case 2:
            return 1 + static_cast<int32_t>(below(rng, 40));
        case 3: {  // a whole number of periods, give or take a microsecond
            const double periods = 1 + below(rng, 40);
            const double us = std::min(periodUs * periods, 1e9);
            return static_cast<int32_t>(us) - 1 + static_cast<int32_t>(below(rng, 3));
        }
        case 4:
            return 1 + static_cast<int32_t>(below(rng, 20000));
        case 5:
            return 1 + static_cast<int32_t>(below(rng, 2000000));
        case 6: {
            static const int32_t kExtremes[] = {INT32_MAX, INT32_MIN, -1000000, 1 << 30};
            return kExtremes[below(rng, 4)];
        }
        default:
            return 1 + static_cast<int32_t>(below(rng, static_cast<uint32_t>(3 * periodUs + 1)));
    }
}

TEST(EncoderEquivalence, RandomPatternsAndBuffers) {
    std::mt19937 rng(kSeed);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const int32_t carrierHz = randomCarrier(&rng);
        const double periodUs =
                carrierHz >= 1 && carrierHz <= 1000000 ? spiBitsPerPeriod(carrierHz) * 0.5 : 1.0;
        std::vector<int32_t> pattern(below(&rng, 25));
        uint32_t totalUs = 0;
        for (int32_t& element : pattern) {
            element = randomElement(&rng, periodUs);
            totalUs += static_cast<uint32_t>(element);
        }
        // As transmit sizes it (capped), a few bytes, or a few kilobytes: most buffers end
        // inside a run, some after the last one.
        uint32_t lastIndex;
        switch (below(&rng, 3)) {
            case 0:
                lastIndex = std::min<uint32_t>(2 * totalUs / 8, 40000);
                break;
            case 1:
                lastIndex = below(&rng, 64);
                break;
            default:
                lastIndex = below(&rng, 8192);
                break;
        }
        const bool zeroed = below(&rng, 2) == 0;
        std::string elements;
        for (int32_t element : pattern) elements += " " + std::to_string(element);
        SCOPED_TRACE("seed " + std::to_string(kSeed) + " iteration " + std::to_string(iteration) +
                     ": " + std::to_string(carrierHz) + " Hz, lastIndex " +
                     std::to_string(lastIndex) + (zeroed ? " zeroed," : " garbage,") + elements);
        expectSameEncoding(makeBuffer(lastIndex, zeroed, &rng), zeroed, carrierHz, pattern);
        if (HasFailure()) return;
    }
}

// transmit itself, with and without a failed zero fill, on the benchmark's transmissions.
class TransmitEquivalenceTest : public DeviceTest {};

TEST_F(TransmitEquivalenceTest, BenchmarkTransmissionsWithAndWithoutZeroFill) {
    for (const SamplePattern& s : reference::benchmarkPatterns()) {
        for (bool fillFails : {false, true}) {
            SCOPED_TRACE(s.name + (fillFails ? " zero fill failed" : ""));
            const uint32_t bytes = reference::bufferBytes(s.pattern);
            std::vector<uint8_t> expected(bytes, fillFails ? kFailedFill : 0);
            int32_t expectedRets[2] = {kUntouched, kUntouched};
            reference::encodePattern(expected.data(), bytes - 1, s.carrierHz, s.pattern.data(),
                                     static_cast<uint32_t>(s.pattern.size()), expectedRets);

            node().clearEvents();
            if (fillFails) node().setZeroFillFailure(34);
            gRets[0] = kUntouched;
            gRets[1] = kUntouched;
            ASSERT_EQ(send(s.carrierHz, s.pattern), 0);
            node().resetFaults();
            const std::vector<Event> writes = node().writes();
            ASSERT_EQ(writes.size(), 1u);
            ASSERT_TRUE(writes[0].bytesKept);
            EXPECT_TRUE(sameBytes(expected, writes[0].bytes));
            EXPECT_EQ(gRets[0], expectedRets[0]);
            EXPECT_EQ(gRets[1], expectedRets[1]);
        }
    }
}

}  // namespace
}  // namespace zk::test
