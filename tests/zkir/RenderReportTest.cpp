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

#include "Mode2Format.h"
#include "NodeSignal.h"
#include "ProntoFormat.h"
#include "ReceiverView.h"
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
    return decodeRender(carrierHz, pattern, readNode(bytes.data(), bytes.size(), carrierHz));
}

// The transmission a report was decoded for.
Transmission transmissionOf(int32_t carrierHz, const Pattern& pattern) {
    Transmission t;
    t.carrierHz = carrierHz;
    t.pattern = pattern;
    return t;
}

std::string textOf(const RenderReport& r, int32_t carrierHz, const Pattern& pattern) {
    Transmission t = transmissionOf(carrierHz, pattern);
    t.render = &r;
    return formatText(t);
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
    EXPECT_NEAR(renderedHz(r.carrier.periodBits), 38461.538, 0.001);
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
    EXPECT_NEAR(renderedHz(r.carrier.periodBits), 36363.6, 0.05);
    EXPECT_NEAR(r.carrier.dutyCycle(), 27.0 / 55.0, 1e-12);
    // 20 periods of 27.5 us; the 10 us left over go to the space.
    expectRows(r, {{"#0", RowKind::Mark, 560, 550.0},
                   {"#1", RowKind::Dark, 560, 570.0},
                   {"#2", RowKind::Mark, 560, 550.0}});
    const std::string text = textOf(r, 36000, {560, 560, 560});
    EXPECT_NE(text.find("carrier         36363.6 Hz (period 55 bits = 27.5 us); 36000 Hz "
                        "requested\n  duty cycle      49.1 % (27 of 55 bits lit)\n"),
              std::string::npos)
            << text;
}

TEST_F(RenderOfHalTest, LitEnvelopeLeavesOutTheDarkHalfOfTheLastPeriod) {
    // 9000 us at 38 kHz: 346 periods of 26 us = 8996 us, the last 13 us of them dark, so 8983 us
    // are lit; the space after it is dark for those 13 us too.
    const RenderReport r = render(38000, {9000, 4500, 560});
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].renderedUs(), 8996.0);
    EXPECT_EQ(r.rows[0].envelopeUs(), 8983.0);
    EXPECT_EQ(r.rows[1].renderedUs(), 4504.0);
    EXPECT_EQ(r.rows[1].envelopeUs(), 4517.0);
    // 21 periods of 26 us: 546, of which 533 lit.
    EXPECT_EQ(r.rows[2].envelopeUs(), 533.0);
    const std::string text = textOf(r, 38000, {9000, 4500, 560});
    EXPECT_NE(text.find("#0  mark            9000       8996.0       -4.0       8983.0  346 "
                        "periods\n"),
              std::string::npos)
            << text;
}

TEST_F(RenderOfHalTest, NothingLitHasNoCarrierNorDutyCycle) {
    const struct {
        Pattern pattern;
        const char* rows;
    } cases[] = {
            {{-5, 10},
             "    #0-#1  spaces             5          8.0       +3.0          8.0  one dark "
             "stretch: mark #0 vanished; to the end of the bitstream\n"},
            // A Pronto mark of 0 cycles, as "0000 006D 0001 0000 0000 0010" sends it.
            {{0, 421},
             "    #0-#1  spaces           421        424.0       +3.0        424.0  one dark "
             "stretch: mark #0 vanished; to the end of the bitstream\n"},
    };
    for (const auto& c : cases) {
        const RenderReport r = render(38000, c.pattern);
        EXPECT_FALSE(r.carrier.anyLit);
        EXPECT_EQ(r.carrier.litBits, 0u);
        const std::string text = textOf(r, 38000, c.pattern);
        EXPECT_NE(text.find("  carrier         none: nothing was lit; 38000 Hz requested\n"
                            "  duty cycle      none: nothing was lit\n"
                            "  segments        2 requested: 0 marks rendered, 1 vanished, 0 "
                            "merged\n"),
                  std::string::npos)
                << text;
        EXPECT_NE(text.find(c.rows), std::string::npos) << text;
        EXPECT_EQ(text.find("50.0 %"), std::string::npos) << text;
    }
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
    // Nor when a mark vanished between: the dark row joins over it, and says so instead.
    const RenderReport r3 = render(38000, {520, 0, 0, 0, 520});
    expectRows(r3, {{"#0", RowKind::Mark, 520, 520.0},
                    {"#1-#3", RowKind::Dark, 0, 0.0},
                    {"#2", RowKind::Vanished, 0, 0.0},
                    {"#4", RowKind::Mark, 520, 520.0}});
    EXPECT_FALSE(r3.rows[1].merged);
    EXPECT_EQ(r3.merges, 0u);
}

TEST_F(RenderOfHalTest, MarksShorterThanOnePeriodVanishIntoTheDark) {
    const RenderReport first = render(38000, {10, 500, 560});
    // The vanished mark's 10 us belong to the dark stretch it fell into.
    expectRows(first, {{"#0-#1", RowKind::Dark, 510, 510.0},
                       {"#0", RowKind::Vanished, 10, 0.0},
                       {"#2", RowKind::Mark, 560, 546.0}});
    EXPECT_EQ(first.rows[1].vanishReason, VanishReason::ShorterThanPeriod);
    EXPECT_TRUE(first.rows[0].joined());

    const RenderReport middle = render(38000, {560, 500, 10, 500, 560});
    // The stretch from the end of #0 to the start of #4 was asked for as 500 + 10 + 500 us; it
    // gets the 14 us the first mark left over, and the vanished mark has no difference of its
    // own, so the largest difference is the first mark's.
    expectRows(middle, {{"#0", RowKind::Mark, 560, 546.0},
                        {"#1-#3", RowKind::Dark, 1010, 1024.0},
                        {"#2", RowKind::Vanished, 10, 0.0},
                        {"#4", RowKind::Mark, 560, 546.0}});
    EXPECT_EQ(middle.rows[1].diffUs(), 14.0);
    EXPECT_FALSE(middle.rows[2].hasDiff());
    EXPECT_EQ(middle.marksVanished, 1u);
    EXPECT_EQ(middle.largestRow, 0);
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
    EXPECT_NE(textOf(r, 500000, {4, 28})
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
    EXPECT_NE(textOf(r, 38000, {26, 52, 26}).find("nominal: no mark lasted two periods"),
              std::string::npos);
}

TEST(RenderOfBitsTest, MarksPastTheEndOfTheBitstreamVanish) {
    // 8 bytes hold 32 us: the mark at 52 us starts after them, the one at 0 us has a long span
    // but nothing lit.
    const std::vector<uint8_t> bytes = Bits().bytes(8);
    const RenderReport r = decode(38000, {26, 26, 26}, bytes);
    expectRows(r, {{"#0-#2", RowKind::Dark, 78, 32.0},
                   {"#0", RowKind::Vanished, 26, 0.0},
                   {"#2", RowKind::Vanished, 26, 0.0}});
    EXPECT_EQ(r.rows[1].vanishReason, VanishReason::NoLitBits);
    EXPECT_EQ(r.rows[2].vanishReason, VanishReason::AfterEnd);
}

TEST(DemodulateTest, LitRunsCloserThanAPeriodAreOneBurst) {
    // Periods of 4 bits (2 lit, 2 dark): three, 10 dark bits, two, then a lone lit bit 4 bits
    // after them (the dark between, 2 + 4 bits, is longer than a period).
    const std::vector<uint8_t> bytes =
            Bits().periods(3, 2, 2).off(10).periods(2, 2, 2).off(4).on(1).bytes(6);
    const NodeSignal e = readNode(bytes.data(), bytes.size(), 0);
    EXPECT_TRUE(e.periodMeasured());
    EXPECT_EQ(e.measuredPeriodBits, 4u);
    // Lit 10 bits (5 us), dark 2 + 10 = 12 bits, lit 6 bits, dark 2 + 4 bits, lit 1 bit; the
    // dark after the last burst is not an element.
    EXPECT_EQ(e.durations(), (std::vector<double>{5.0, 6.0, 3.0, 3.0, 0.5}));
    EXPECT_EQ(e.startBits(2), 22);
    EXPECT_EQ(e.startBits(5), 35) << "the end of the last burst";
    EXPECT_TRUE(readNode(bytes.data(), 0, 0).bursts.empty());
}

TEST(DemodulateTest, DarkOfAWholePeriodSeparatesBursts) {
    // Periods of 4 bits (2 lit, 2 dark): three, then 1 or 2 more dark bits, then two. The lit
    // runs either side are 3 bits apart, less than a period: one burst, 19 bits (9.5 us); or 4,
    // a whole period: two, 10 and 6 bits lit with 4 dark between.
    const std::vector<uint8_t> near = Bits().periods(3, 2, 2).off(1).periods(2, 2, 2).bytes(4);
    const std::vector<uint8_t> apart = Bits().periods(3, 2, 2).off(2).periods(2, 2, 2).bytes(4);
    const NodeSignal one = readNode(near.data(), near.size(), 0);
    const NodeSignal two = readNode(apart.data(), apart.size(), 0);
    EXPECT_EQ(one.measuredPeriodBits, 4u);
    EXPECT_EQ(two.measuredPeriodBits, 4u);
    EXPECT_EQ(one.durations(), (std::vector<double>{9.5}));
    EXPECT_EQ(two.durations(), (std::vector<double>{5.0, 2.0, 3.0}));
}

TEST(ExportTest, Mode2AndProntoFromTheEnvelopes) {
    // At 38 kHz (52 bits a period): three periods, the last one's dark half not lit, so 130
    // bits (65 us) lit, then dark to the end of 26 bytes (208 bits): 78 bits, 39 us.
    const std::vector<uint8_t> lit = Bits().periods(3, 26, 26).bytes(26);
    RenderReport render = decode(38000, {78, 26}, lit);
    const ReceiverView view = receive(render, readNode(lit.data(), lit.size(), 38000), {});
    // 2,000,000 / 52 = 38461.5 Hz, rounded down so that it renders with 52 bits again.
    EXPECT_EQ(mode2Text(view.node.durationsToEnd(), 52), "carrier 38461\npulse 65\nspace 39\n");
    // The nearest word: 1,000,000 / (38461.5 x 0.241246) = 107.8, 006C, 26.05 us a cycle:
    // 65 us are 2.49 cycles (2), 39 us 1.50 (1).
    EXPECT_EQ(prontoText(view.node.durationsToEnd(), 52), "0000 006C 0001 0000\n0002 0001\n");

    // Nothing lit: an empty pulse, then the whole bitstream dark.
    const std::vector<uint8_t> dark(26, 0);
    render = decode(38000, {0, 104}, dark);
    const ReceiverView none = receive(render, readNode(dark.data(), dark.size(), 38000), {});
    EXPECT_EQ(mode2Text(none.node.durationsToEnd(), 52), "carrier 38461\npulse 0\nspace 104\n");
    EXPECT_EQ(prontoText(none.node.durationsToEnd(), 52), "0000 006C 0001 0000\n0000 0004\n");

    // At 1 MHz (2 bits a period) a mark of one period is lit for one bit, 0.5 us: pulse 1, the
    // nearest whole microsecond (a pulse of 0 would be none); then 7 dark bits, 3.5 us: 4.
    const std::vector<uint8_t> fast = Bits().periods(1, 1, 1).bytes(1);
    const NodeSignal fastNode = readNode(fast.data(), fast.size(), 1000000);
    EXPECT_EQ(mode2Text(fastNode.durationsToEnd(), 2), "carrier 1000000\npulse 1\nspace 4\n");

    // Bursts of two periods, 39 us lit and 39 us dark (1 cycle each); the last dark, 2 s, is
    // longer than FFFF cycles and cut to FFFF; 16 burst words a line.
    Bits many;
    for (int i = 0; i < 9; ++i) many.periods(2, 26, 26).off(52);
    const std::vector<uint8_t> bytes = many.bytes(4000000 / 8);
    render = decode(38000, {}, bytes);
    const ReceiverView view9 = receive(render, readNode(bytes.data(), bytes.size(), 38000), {});
    const std::string pronto = prontoText(view9.node.durationsToEnd(), 52);
    EXPECT_EQ(pronto,
              "0000 006C 0009 0000\n"
              "0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001\n"
              "0001 FFFF\n");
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
    Transmission t = transmissionOf(0, {1});
    t.source = "file \"a\"\\b";
    t.status = {false, -7, "Status(-7, EX_UNSUPPORTED_OPERATION): ''"};
    t.log = {{6, "ConsumerIrHal", "line\n\x01"}};  // not the HAL's: a text to escape
    const std::string json = formatJson(t);
    EXPECT_NE(json.find("\"source\": \"file \\\"a\\\"\\\\b\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"text\": \"line\\n\\u0001\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"status\": {\"ok\": false, \"exceptionCode\": -7"), std::string::npos);
    EXPECT_NE(json.find("\"render\": null,\n  \"receiver\": null\n}\n"), std::string::npos) << json;
}

// JSON text is UTF-8: well-formed UTF-8 passes, every other byte is the Latin-1 character of it.
TEST(FormatTest, JsonStringIsUtf8WhateverTheBytes) {
    const struct {
        std::string text;
        const char* json;
    } cases[] = {
            {"plain \x7f", "\"plain \x7f\""},
            {"f\xc3\xbcr \xe2\x82\xac \xf0\x9f\x93\xba",
             "\"f\xc3\xbcr \xe2\x82\xac \xf0\x9f\x93\xba\""},
            {"R\xe4 \xff", "\"R\\u00e4 \\u00ff\""},
            {"\xc0\xaf", "\"\\u00c0\\u00af\""},                        // overlong
            {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
            {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
            {"\xe2\x82", "\"\\u00e2\\u0082\""},                        // cut short
            {"\xe2\x82\"", "\"\\u00e2\\u0082\\\"\""},
            {"\xc3\xbc\xbc", "\"\xc3\xbc\\u00bc\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace zk::zkir
