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

// The render report: decoded from bytes the shipped library wrote to the emulated node, and from
// bitstreams made by hand for what the library never writes.

#include <ConsumerIr.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderReport.h"
#include "ReportFormat.h"
#include "TestSupport.h"

namespace zk::zkir {
namespace {

using Pattern = std::vector<int32_t>;

// The bits of a hand-made bitstream, appended as runs.
class Bits {
  public:
    Bits& on(size_t n) { return run(n, true); }
    Bits& off(size_t n) { return run(n, false); }
    // count carrier periods of lit then dark bits.
    Bits& periods(size_t count, size_t lit, size_t dark) {
        for (size_t i = 0; i < count; ++i) on(lit).off(dark);
        return *this;
    }
    std::vector<uint8_t> bytes(size_t total) const {
        std::vector<uint8_t> out(total, 0);
        for (size_t i = 0; i < bits_.size() && i / 8 < total; ++i) {
            if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
        }
        return out;
    }

  private:
    Bits& run(size_t n, bool value) {
        bits_.insert(bits_.end(), n, value);
        return *this;
    }
    std::vector<bool> bits_;
};

RenderReport decode(int32_t carrierHz, const Pattern& pattern, const std::vector<uint8_t>& bytes) {
    return decodeRender(carrierHz, pattern, bytes.data(), bytes.size());
}

// Expected rows: label, kind, requested, rendered.
struct RowExpect {
    const char* label;
    RowKind kind;
    int64_t requestedUs;
    double renderedUs;
};

void expectRows(const RenderReport& report, const std::vector<RowExpect>& rows) {
    ASSERT_EQ(report.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        const Row& row = report.rows[i];
        EXPECT_EQ(rowLabel(row), rows[i].label);
        EXPECT_EQ(row.kind, rows[i].kind);
        EXPECT_EQ(row.requestedUs, rows[i].requestedUs);
        EXPECT_EQ(row.renderedUs(), rows[i].renderedUs);
    }
}

// Transmissions through the service object; the report comes from the node's bytes.
class RenderOfHalTest : public test::DeviceTest {
  protected:
    RenderReport render(int32_t carrierHz, const Pattern& pattern) {
        const auto ir = ndk::SharedRefBase::make<aidl::android::hardware::ir::ConsumerIr>();
        node().clearEvents();
        EXPECT_TRUE(ir->transmit(carrierHz, pattern).isOk());
        const auto writes = node().writes();
        if (writes.size() != 1) {
            ADD_FAILURE() << writes.size() << " writes";
            return RenderReport();
        }
        return decode(carrierHz, pattern, writes[0].bytes);
    }
};

TEST_F(RenderOfHalTest, MarkOf560usAt38kHzIs21PeriodsAndItsLeftoverLengthensTheSpace) {
    const RenderReport r = render(38000, {560, 560, 560});
    EXPECT_TRUE(r.carrier.measured);
    EXPECT_TRUE(r.carrier.regular());
    EXPECT_EQ(r.carrier.periodBits, 52u);
    EXPECT_EQ(r.carrier.litBits, 26u);
    EXPECT_NEAR(r.carrier.renderedHz(), 38461.538, 0.001);
    EXPECT_EQ(r.carrier.dutyCycle(), 0.5);
    expectRows(r, {{"#0", RowKind::Mark, 560, 546.0},
                   {"#1", RowKind::Dark, 560, 574.0},
                   {"#2", RowKind::Mark, 560, 546.0}});
    EXPECT_EQ(r.rows[0].periods, 21u);
    EXPECT_EQ(r.rows[0].diffUs(), -14.0);
    EXPECT_EQ(r.rows[1].diffUs(), 14.0);
    // 1680 us take 3360 bits, sent as 421 bytes: 1684 us, 18 of them after the last mark.
    EXPECT_EQ(r.bytes, 421u);
    EXPECT_EQ(r.tailUs, 18.0);
    EXPECT_EQ(r.largestRow, 0);
    EXPECT_EQ(r.marksRendered, 2u);
    EXPECT_EQ(r.strayRuns, 0u);
}

TEST_F(RenderOfHalTest, CarrierOf36kHzRendersAs36363Point6Hz) {
    const RenderReport r = render(36000, {560, 560, 560});
    EXPECT_EQ(r.carrier.periodBits, 55u);
    EXPECT_EQ(r.carrier.litBits, 27u);
    EXPECT_NEAR(r.carrier.renderedHz(), 36363.6, 0.05);
    EXPECT_NEAR(r.carrier.dutyCycle(), 27.0 / 55.0, 1e-12);
    // 20 periods of 27.5 us; the 10 us left over go to the space.
    expectRows(r, {{"#0", RowKind::Mark, 560, 550.0},
                   {"#1", RowKind::Dark, 560, 570.0},
                   {"#2", RowKind::Mark, 560, 550.0}});
    const std::string text = formatText({"", 36000, {560, 560, 560}, {}, {}, &r});
    EXPECT_NE(text.find("carrier         36363.6 Hz (period 55 bits = 27.5 us); 36000 Hz "
                        "requested\n  duty cycle      49.1 % (27 of 55 bits lit)\n"),
              std::string::npos)
            << text;
}

TEST_F(RenderOfHalTest, ZeroSpaceBetweenWholePeriodMarksMerges) {
    const RenderReport r = render(38000, {546, 0, 546});
    expectRows(r, {{"#0", RowKind::Mark, 546, 546.0},
                   {"#1", RowKind::Dark, 0, 0.0},
                   {"#2", RowKind::Mark, 546, 546.0}});
    EXPECT_TRUE(r.rows[1].merged);
    EXPECT_EQ(r.merges, 1u);
    // A zero space after a mark with a leftover still sends the leftover: no merge.
    const RenderReport r2 = render(38000, {560, 0, 546});
    ASSERT_EQ(r2.rows.size(), 3u);
    EXPECT_FALSE(r2.rows[1].merged);
    EXPECT_EQ(r2.rows[1].renderedUs(), 14.0);
    EXPECT_EQ(r2.merges, 0u);
}

TEST_F(RenderOfHalTest, MarksShorterThanOnePeriodVanishIntoTheDark) {
    const RenderReport first = render(38000, {10, 500, 560});
    expectRows(first, {{"#0-#1", RowKind::Dark, 500, 510.0},
                       {"#0", RowKind::Vanished, 10, 0.0},
                       {"#2", RowKind::Mark, 560, 546.0}});
    EXPECT_EQ(first.rows[1].vanishReason, VanishReason::ShorterThanPeriod);
    EXPECT_TRUE(first.rows[0].joined());

    const RenderReport middle = render(38000, {560, 500, 10, 500, 560});
    // 14 us left by the first mark and the 10 us of the vanished one join the two spaces.
    expectRows(middle, {{"#0", RowKind::Mark, 560, 546.0},
                        {"#1-#3", RowKind::Dark, 1000, 1024.0},
                        {"#2", RowKind::Vanished, 10, 0.0},
                        {"#4", RowKind::Mark, 560, 546.0}});
    EXPECT_EQ(middle.marksVanished, 1u);
    EXPECT_EQ(middle.largestRow, 1);
}

TEST_F(RenderOfHalTest, TrailingSpaceRunsToTheEndOfTheBitstream) {
    // 1120 us in 281 bytes: the 4 us of the last byte come after the space.
    const RenderReport r = render(38000, {560, 560});
    expectRows(r, {{"#0", RowKind::Mark, 560, 546.0}, {"#1", RowKind::Dark, 560, 578.0}});
    EXPECT_TRUE(r.rows[1].toEnd);
    EXPECT_EQ(r.tailUs, 0.0);
}

TEST_F(RenderOfHalTest, NegativeSpaceShortensTheBitstreamAndCutsTheMark) {
    // The sum, 1000 us, sizes the bitstream: 251 bytes, 1004 us, 39 periods begun.
    const RenderReport r = render(38000, {2000, -1000});
    expectRows(r, {{"#0", RowKind::Mark, 2000, 1004.0}, {"#1", RowKind::Dark, -1000, 0.0}});
    EXPECT_TRUE(r.rows[0].cut);
    EXPECT_EQ(r.rows[0].periods, 39u);
    EXPECT_TRUE(r.carrier.regular()) << "the run cut by the end is not a shorter lit run";
}

TEST_F(RenderOfHalTest, EmptyPatternIsOneDarkByte) {
    const RenderReport r = render(38000, {});
    EXPECT_EQ(r.bytes, 1u);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.tailUs, 4.0);
    EXPECT_EQ(r.largestRow, -1);
    EXPECT_FALSE(r.carrier.measured);
    EXPECT_EQ(r.carrier.periodBits, 52u) << "nominal period of 38000 Hz";
}

TEST(RenderOfBitsTest, LitRunOutsideEveryMarkIsStray) {
    // A mark of 4 us (two periods of 2 us) and a lit run in the middle of the space.
    const std::vector<uint8_t> bytes = Bits().periods(2, 2, 2).off(42).on(2).bytes(8);
    const RenderReport r = decode(500000, {4, 28}, bytes);
    EXPECT_EQ(r.strayRuns, 1u);
    EXPECT_EQ(r.firstStrayBit, 50);
    expectRows(r, {{"#0", RowKind::Mark, 4, 4.0}, {"#1", RowKind::Dark, 28, 28.0}});
    EXPECT_NE(formatText({"", 500000, {4, 28}, {}, {}, &r})
                      .find("stray lit runs  1, in no requested mark's span (the first at 25.0 "
                            "us)"),
              std::string::npos);
}

TEST(RenderOfBitsTest, IrregularCarrierShowsItsRange) {
    // Periods of 4 and 6 bits, lit runs of 2 and 3.
    const std::vector<uint8_t> bytes =
            Bits().periods(3, 2, 2).periods(1, 3, 3).periods(1, 2, 2).bytes(4);
    const RenderReport r = decode(500000, {11, 5}, bytes);
    EXPECT_TRUE(r.carrier.measured);
    EXPECT_FALSE(r.carrier.regular());
    EXPECT_EQ(r.carrier.periodBits, 4u);
    EXPECT_EQ(r.carrier.minPeriodBits, 4u);
    EXPECT_EQ(r.carrier.maxPeriodBits, 6u);
    EXPECT_EQ(r.carrier.minLitBits, 2u);
    EXPECT_EQ(r.carrier.maxLitBits, 3u);
    EXPECT_EQ(r.rows[0].periods, 5u);
}

TEST(RenderOfBitsTest, SinglePeriodMarksLeaveTheNominalPeriod) {
    // 38000 Hz: one period each (26 lit, 26 dark), too short to measure a period from.
    const std::vector<uint8_t> bytes =
            Bits().periods(1, 26, 26).off(104).periods(1, 26, 26).bytes(26);
    const RenderReport r = decode(38000, {26, 52, 26}, bytes);
    EXPECT_FALSE(r.carrier.measured);
    EXPECT_EQ(r.carrier.periodBits, 52u);
    EXPECT_EQ(r.carrier.litBits, 26u);
    expectRows(r, {{"#0", RowKind::Mark, 26, 26.0},
                   {"#1", RowKind::Dark, 52, 52.0},
                   {"#2", RowKind::Mark, 26, 26.0}});
    EXPECT_NE(formatText({"", 38000, {26, 52, 26}, {}, {}, &r})
                      .find("nominal: no mark lasted two periods"),
              std::string::npos);
}

TEST(RenderOfBitsTest, MarksPastTheEndOfTheBitstreamVanish) {
    // 8 bytes hold 32 us: the mark at 52 us starts after them, the one at 0 us has a long span
    // but nothing lit.
    const std::vector<uint8_t> bytes = Bits().bytes(8);
    const RenderReport r = decode(38000, {26, 26, 26}, bytes);
    expectRows(r, {{"#0-#2", RowKind::Dark, 26, 32.0},
                   {"#0", RowKind::Vanished, 26, 0.0},
                   {"#2", RowKind::Vanished, 26, 0.0}});
    EXPECT_EQ(r.rows[1].vanishReason, VanishReason::NoLitBits);
    EXPECT_EQ(r.rows[2].vanishReason, VanishReason::AfterEnd);
}

TEST(FormatTest, LogLinesAsLogcatShowsThem) {
    const std::vector<hostlog::LogLine> log = {
            hal::sizing(1120, 38000)[3], hal::writeValue(281), {6, "T", "a\nb"}};
    EXPECT_EQ(formatLog(log, "  "),
              "  D ConsumerIrHal: spisNum=281\n"
              "  I ConsumerIrHal: ConsumerIr Stub: writeValue 281\n"
              "  I ConsumerIrHal:   \n"
              "  E T: a\n"
              "  E T: b\n");
}

TEST(FormatTest, JsonEscapesTextsAndGivesNullRenderOnRefusal) {
    Transmission t;
    t.source = "file \"a\"\\b";
    t.carrierHz = 0;
    t.pattern = {1};
    t.status = {false, -7, "Status(-7, EX_UNSUPPORTED_OPERATION): ''"};
    t.log = {{6, "ConsumerIrHal", "line\n\x01"}};  // not the HAL's: a text to escape
    const std::string json = formatJson(t);
    EXPECT_NE(json.find("\"source\": \"file \\\"a\\\"\\\\b\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"text\": \"line\\n\\u0001\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"status\": {\"ok\": false, \"exceptionCode\": -7"), std::string::npos);
    EXPECT_NE(json.find("\"render\": null\n}\n"), std::string::npos) << json;
}

}  // namespace
}  // namespace zk::zkir
