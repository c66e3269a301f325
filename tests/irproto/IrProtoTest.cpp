// The IR protocol library through its interface: codes, encoder, decoder with its margins and
// the Pronto protocol-coded forms. Round trips go through the HAL's own 2 MHz bitstream writer.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "IrDecode.h"
#include "IrEncode.h"
#include "IrPronto.h"
#include "IrProtocol.h"
#include "Receiver.h"
#include "ZkirInput.h"

namespace zk::irproto {
namespace {

using testing::receive;

std::vector<double> asDoubles(const std::vector<int32_t>& pattern) {
    return std::vector<double>(pattern.begin(), pattern.end());
}

std::vector<int32_t> encoded(Protocol p, uint64_t scancode, std::optional<unsigned> toggle = {},
                             unsigned repeats = 0) {
    const auto r = encode(p, scancode, toggle, repeats);
    EXPECT_TRUE(r) << r.error;
    return r ? *r : std::vector<int32_t>{};
}

const Match* findMatch(const Key& key, Protocol p) {
    for (const Match& m : key.matches) {
        if (m.protocol == p) return &m;
    }
    return nullptr;
}

// A pulse-distance frame written out by hand: leader, then per byte (least significant bit
// first) pulse + short or long space, then the stop pulse.
[[maybe_unused]] std::vector<double> handFrame(double leaderPulse, double leaderSpace, double pulse,
                                               double zero, double one,
                                               const std::vector<uint8_t>& bytes) {
    std::vector<double> d = {leaderPulse, leaderSpace};
    for (uint8_t byte : bytes) {
        for (int i = 0; i < 8; ++i) {
            d.push_back(pulse);
            d.push_back((byte >> i & 1) ? one : zero);
        }
    }
    d.push_back(pulse);
    return d;
}

// ---- Codes -----------------------------------------------------------------------------------

TEST(CodeTest, ParsesRcCoreKeys) {
    struct Case {
        const char* text;
        Protocol protocol;
        uint64_t scancode;
    };
    const Case cases[] = {
            {"nec:0x0408", Protocol::Nec, 0x0408},
            {"  necx : 0x070702  ", Protocol::Necx, 0x070702},
            {"NEC32:0XFFFFFFFF", Protocol::Nec32, 0xFFFFFFFF},
            {"rc5:1036", Protocol::Rc5, 1036},
            {"rc5x_20:0x1f7f3f", Protocol::Rc5x20, 0x1F7F3F},
            {"rc6_mce:0x800f8c0d", Protocol::Rc6Mce, 0x800F8C0D},  // bit 15: the toggle
            {"sony20:0", Protocol::Sony20, 0},
            {"kaseikyo:0x2002FF176", Protocol::Kaseikyo, 0x2002FF176},
            {"samsung32:0x070702", Protocol::Samsung32, 0x070702},
            {"sharp:\t0x1fff", Protocol::Sharp, 0x1FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Code> r = parseCode(c.text);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r->protocol, c.protocol);
        EXPECT_EQ(r->scancode, c.scancode);
    }
    EXPECT_EQ(formatCode(Protocol::Nec, 0x408), "nec:0x0408");
    EXPECT_EQ(formatCode(Protocol::Kaseikyo, 0x2002FF176), "kaseikyo:0x2002ff176");
    EXPECT_EQ(formatCode(Protocol::Rc6Mce, 0x800F0C0D), "rc6_mce:0x800f0c0d");
}

TEST(CodeTest, RefusesNamingTheOffendingText) {
    struct Case {
        const char* text;
        const char* named;  // the message quotes this
    };
    const Case cases[] = {
            {"foo:0x12", "unknown protocol 'foo'"},
            {"nec 0x12", "'nec 0x12'"},
            {":0x12", "unknown protocol ''"},
            {"nec:", "malformed scancode ''"},
            {"nec:0x", "malformed scancode '0x'"},
            {"nec:0x12g", "malformed scancode '0x12g'"},
            {"nec:-1", "malformed scancode '-1'"},
            {"nec:12 34", "malformed scancode '12 34'"},
            {"nec:0x10000000000000000", "below 2^64"},
            {"nec:0x10000", "scancode '0x10000' has bits outside nec's mask 0xffff: 0x10000"},
            {"rc5:0x0080", "outside rc5's mask 0x1f7f: 0x80"},
            {"rc5_sz:0x1000", "outside rc5_sz's mask 0x2fff: 0x1000"},
            {"sony12:0x200000", "outside sony12's mask 0x1f007f"},
            {"rc6_mce:0x100000000", "outside rc6_mce's mask 0xffffffff: 0x100000000"},
            {"sanyo:0x200000", "outside sanyo's mask 0x1fffff"},
            {"sharp:0x2000", "outside sharp's mask 0x1fff"},
            {"kaseikyo:0x1000000000", "outside kaseikyo's mask 0xfffffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Code> r = parseCode(c.text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

TEST(CodeTest, DescriptionsFollowRcCore) {
    struct Case {
        const char* name;
        int32_t carrierHz;
        uint64_t mask;
        bool toggle;
    };
    const Case cases[] = {
            {"nec", 38000, 0xFFFF, false},           {"necx", 38000, 0xFFFFFF, false},
            {"nec32", 38000, 0xFFFFFFFF, false},     {"rc5", 36000, 0x1F7F, true},
            {"rc5x_20", 36000, 0x1F7F3F, true},      {"rc5_sz", 36000, 0x2FFF, true},
            {"rc6_0", 36000, 0xFFFF, true},          {"rc6_6a_20", 36000, 0xFFFFF, false},
            {"rc6_6a_24", 36000, 0xFFFFFF, false},   {"rc6_6a_32", 36000, 0xFFFFFFFF, false},
            {"rc6_mce", 36000, 0xFFFF7FFF, true},    {"sony12", 40000, 0x1F007F, false},
            {"sony15", 40000, 0xFF007F, false},      {"sony20", 40000, 0x1FFF7F, false},
            {"jvc", 38000, 0xFFFF, false},           {"sanyo", 38000, 0x1FFFFF, false},
            {"sharp", 38000, 0x1FFF, false},         {"samsung32", 38000, 0xFFFFFF, false},
            {"kaseikyo", 37000, 0xFFFFFFFFF, false},
    };
    ASSERT_EQ(static_cast<size_t>(protocolsEnd() - protocolsBegin()), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtocolInfo* p = findProtocol(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(&info(p->protocol), p);
        EXPECT_EQ(p->carrierHz, c.carrierHz);
        EXPECT_EQ(p->scancodeMask, c.mask);
        EXPECT_EQ(p->hasToggle, c.toggle);
    }
}

// ---- Encoder refusals ------------------------------------------------------------------------

TEST(EncodeTest, Refusals) {
    struct Case {
        Protocol protocol;
        uint64_t scancode;
        std::optional<unsigned> toggle;
        unsigned repeats;
        const char* named;
    };
    const Case cases[] = {
            {Protocol::Nec, 0x10000, {}, 0, "outside nec's mask"},
            {Protocol::Nec, 0x0408, 0u, 0, "nec has no toggle"},
            {Protocol::Sony12, 0x10012, 1u, 0, "sony12 has no toggle"},
            {Protocol::Rc5, 0x050C, 2u, 0, "toggle 2: expected 0 or 1"},
            {Protocol::Rc6Mce, 0x800F8C0D, 1u, 0, "sets the toggle bit 0x8000 itself"},
            {Protocol::Rc6Mce, 0x800F8C0D, 0u, 0, "sets the toggle bit 0x8000 itself"},
            {Protocol::Nec, 0x0408, {}, kMaxRepeats + 1, "at most 1000"},
            // Frames rc-core would read as another protocol.
            {Protocol::Necx, 0x04FB08, {}, 0, "rc-core reads it as nec:0x0408"},
            {Protocol::Nec32, 0xFB04F708, {}, 0, "rc-core reads it as nec:0x0408"},
            {Protocol::Nec32, 0x0504F708, {}, 0, "rc-core reads it as necx:0x040508"},
            {Protocol::Rc6_6a32, 0x800F0C0D, {}, 0, "rc-core reads it as rc6_mce:0x800f0c0d"},
            {Protocol::Rc6Mce, 0x12340C0D, {}, 0, "rc-core reads it as rc6_6a_32:0x12340c0d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(info(c.protocol).name) + " " + c.named);
        const auto r = encode(c.protocol, c.scancode, c.toggle, c.repeats);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find(c.named), std::string::npos) << r.error;
    }
}

// ---- Round trips -----------------------------------------------------------------------------

struct RoundTrip {
    Protocol protocol;
    uint64_t scancode;
    std::optional<unsigned> toggle;
};

// Zero, all ones under the mask, and the edges of each field.
const RoundTrip kRoundTrips[] = {
        {Protocol::Nec, 0x0000, {}},
        {Protocol::Nec, 0xFFFF, {}},
        {Protocol::Nec, 0xFF00, {}},
        {Protocol::Nec, 0x0408, {}},
        {Protocol::Necx, 0x000000, {}},
        {Protocol::Necx, 0xFFFFFF, {}},
        {Protocol::Necx, 0x070702, {}},
        {Protocol::Necx, 0x0100FF, {}},
        {Protocol::Nec32, 0x00000000, {}},
        {Protocol::Nec32, 0xFFFFFFFF, {}},
        {Protocol::Nec32, 0x12345678, {}},
        {Protocol::Nec32, 0x80000001, {}},
        {Protocol::Rc5, 0x0000, 0u},
        {Protocol::Rc5, 0x1F7F, 1u},
        {Protocol::Rc5, 0x0040, 1u},  // command bit 6: S2 = 0
        {Protocol::Rc5, 0x1F3F, {}},
        {Protocol::Rc5, 0x050C, 0u},
        {Protocol::Rc5x20, 0x000000, 0u},
        {Protocol::Rc5x20, 0x1F7F3F, 1u},
        {Protocol::Rc5x20, 0x004000, {}},  // command bit 6
        {Protocol::Rc5x20, 0x1F003F, 0u},
        {Protocol::Rc5x20, 0x050C03, 1u},
        {Protocol::Rc5Sz, 0x0000, 0u},
        {Protocol::Rc5Sz, 0x2FFF, 1u},
        {Protocol::Rc5Sz, 0x2000, 0u},
        {Protocol::Rc5Sz, 0x0FC0, 1u},
        {Protocol::Rc6_0, 0x0000, 0u},
        {Protocol::Rc6_0, 0xFFFF, 1u},
        {Protocol::Rc6_0, 0x050C, {}},
        {Protocol::Rc6_0, 0x8001, 1u},
        {Protocol::Rc6_6a20, 0x00000, {}},
        {Protocol::Rc6_6a20, 0xFFFFF, {}},
        {Protocol::Rc6_6a20, 0x80001, {}},
        {Protocol::Rc6_6a24, 0x000000, {}},
        {Protocol::Rc6_6a24, 0xFFFFFF, {}},
        {Protocol::Rc6_6a24, 0x800001, {}},
        {Protocol::Rc6_6a32, 0x00000000, {}},
        {Protocol::Rc6_6a32, 0xFFFFFFFF, {}},
        {Protocol::Rc6_6a32, 0x800E8001, {}},
        {Protocol::Rc6Mce, 0x800F0000, 0u},
        {Protocol::Rc6Mce, 0x800F7FFF, 1u},
        {Protocol::Rc6Mce, 0x80347FFF, {}},
        {Protocol::Rc6Mce, 0x80460C0D, 1u},
        {Protocol::Rc6Mce, 0x800F8C0D, {}},  // toggle 1 given in bit 15
        {Protocol::Sony12, 0x000000, {}},
        {Protocol::Sony12, 0x1F007F, {}},
        {Protocol::Sony12, 0x010012, {}},
        {Protocol::Sony12, 0x100040, {}},
        {Protocol::Sony15, 0x000000, {}},
        {Protocol::Sony15, 0xFF007F, {}},
        {Protocol::Sony15, 0x970015, {}},
        {Protocol::Sony20, 0x000000, {}},
        {Protocol::Sony20, 0x1FFF7F, {}},
        {Protocol::Sony20, 0x015A3C, {}},
        {Protocol::Sony20, 0x108001, {}},
        {Protocol::Jvc, 0x0000, {}},
        {Protocol::Jvc, 0xFFFF, {}},
        {Protocol::Jvc, 0x0102, {}},
        {Protocol::Jvc, 0xFF00, {}},
        {Protocol::Sanyo, 0x000000, {}},
        {Protocol::Sanyo, 0x1FFFFF, {}},
        {Protocol::Sanyo, 0x1000FF, {}},
        {Protocol::Sanyo, 0x00AB12, {}},
        {Protocol::Sharp, 0x0000, {}},
        {Protocol::Sharp, 0x1FFF, {}},
        {Protocol::Sharp, 0x10FF, {}},
        {Protocol::Sharp, 0x0A5C, {}},
        {Protocol::Samsung32, 0x000000, {}},
        {Protocol::Samsung32, 0xFFFFFF, {}},
        {Protocol::Samsung32, 0x070702, {}},
        {Protocol::Samsung32, 0x0E0702, {}},  // address bytes differ: 07 then 0E
        {Protocol::Samsung32, 0x0E0700, {}},
        {Protocol::Kaseikyo, 0x000000000, {}},
        {Protocol::Kaseikyo, 0xFFFFFFFFF, {}},
        {Protocol::Kaseikyo, 0x2002FF176, {}},
        {Protocol::Kaseikyo, 0x200200001, {}},
        {Protocol::Kaseikyo, 0x000FFF000, {}},
};

const unsigned kRepeatCounts[] = {0, 1, 3};
// 0: the pattern as encoded; otherwise rendered by the writer at that carrier; -1: the protocol's
// own carrier.
const int32_t kCarriers[] = {0, 30000, 33000, 36000, 38000, 40000, 56000, -1};

void expectRoundTrip(const RoundTrip& c, unsigned repeats, int32_t carrier) {
    const ProtocolInfo& p = info(c.protocol);
    const std::vector<int32_t> pattern = encoded(c.protocol, c.scancode, c.toggle, repeats);
    ASSERT_FALSE(pattern.empty());
    const int32_t hz = carrier < 0 ? p.carrierHz : carrier;
    const Decoding d = hz == 0 ? decode(asDoubles(pattern)) : decode(receive(pattern, hz));

    ASSERT_EQ(d.keys.size(), 1u) << (d.failure ? d.failure->reason : "");
    const Key& key = d.keys[0];
    const Match* m = findMatch(key, c.protocol);
    ASSERT_NE(m, nullptr) << formatCode(key.matches[0].protocol, key.matches[0].scancode);
    if (c.protocol == Protocol::Samsung32) {
        // rc-core's NEC decoder reads the same frames and comes first.
        ASSERT_EQ(key.matches.size(), 2u);
        EXPECT_TRUE(key.matches[0].protocol == Protocol::Necx ||
                    key.matches[0].protocol == Protocol::Nec32);
        EXPECT_TRUE(key.matches[0].kernel);
        EXPECT_EQ(key.matches[0].repeats, repeats);
        EXPECT_FALSE(m->kernel);
    } else {
        // Other decoders may read the same frames (with all of rc-core's decoders on, a sony15
        // frame is also an rc5_sz one), but what was sent comes first.
        EXPECT_EQ(m, &key.matches[0])
                << formatCode(key.matches[0].protocol, key.matches[0].scancode);
        EXPECT_EQ(m->kernel, p.rcCore);
    }
    uint64_t scancode = c.scancode;
    unsigned toggle = c.toggle.value_or(0);
    if (p.toggleBit != 0 && !c.toggle) {
        toggle = (c.scancode & p.toggleBit) ? 1 : 0;
        scancode &= ~p.toggleBit;
    }
    EXPECT_EQ(formatCode(m->protocol, m->scancode), formatCode(c.protocol, scancode));
    EXPECT_EQ(m->toggle, toggle);
    EXPECT_EQ(m->repeats, repeats);
    EXPECT_EQ(m->part, Part::Whole);
    const Check* weakest = m->weakest();
    ASSERT_NE(weakest, nullptr);
    EXPECT_GT(weakest->slack(), 0);
    // Encoder and decoder share their timings: sent as encoded, every element is dead on.
    if (hz == 0) {
        EXPECT_EQ(weakest->percent(), 100.0) << describe(*weakest);
    }
}

TEST(RoundTripTest, EveryProtocolAtEveryCarrier) {
    for (const RoundTrip& c : kRoundTrips) {
        for (unsigned repeats : kRepeatCounts) {
            for (int32_t carrier : kCarriers) {
                SCOPED_TRACE(formatCode(c.protocol, c.scancode) + " toggle " +
                             (c.toggle ? std::to_string(*c.toggle) : "unset") + ", " +
                             std::to_string(repeats) + " repeats, carrier " +
                             std::to_string(carrier));
                expectRoundTrip(c, repeats, carrier);
            }
        }
    }
}

TEST(RoundTripTest, EveryProtocolIsCovered) {
    for (const ProtocolInfo* p = protocolsBegin(); p != protocolsEnd(); ++p) {
        size_t n = 0;
        for (const RoundTrip& c : kRoundTrips) n += c.protocol == p->protocol;
        EXPECT_GE(n, 3u) << p->name;
    }
}

}  // namespace
}  // namespace zk::irproto
