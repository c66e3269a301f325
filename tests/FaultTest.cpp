// Every failure the platform can give a transmission, injected one at a time: the result, the
// log lines in order, what reached the node, and that the next good transmission works.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace zk::test {
namespace {

// 300,000,000 us: a 75,000,001-byte buffer, above the 64 MiB allocation cap that the sanitizer
// build of this test runs with (see the test's environment) and that the default build sets.
const std::vector<int32_t> kLongSpace = {0, 300000000};
constexpr size_t kAllocationCap = 64u << 20;

const std::vector<int32_t> kNec = {560, 560};

struct Fault {
    const char* name;
    std::function<void(FakeNode&, aidl::vendor::zelka::hardware::ir::ZkConsumerIr*)> inject;
    std::vector<int32_t> pattern;
    int32_t result;
    std::function<std::vector<LogLine>()> logs;
    std::string shape;  // events at the node: o failed open, S sleep, W write
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

std::string shape(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        if (e.kind == EventKind::Sleep) s += 'S';
        if (e.kind == EventKind::Open) s += e.fd >= 0 ? 'O' : 'o';
        if (e.kind == EventKind::Write) s += 'W';
        if (e.kind == EventKind::Close) s += 'C';
    }
    return s;
}

std::vector<LogLine> openRefused(const char* reason) {
    return {E(std::string("ConsumerIr Stub: retry_open_fd fail open /dev/zelka_ir -- ") + reason +
              "."),
            E("ConsumerIr Stub: fd open fail")};
}

std::vector<LogLine> writeFailed() {
    std::vector<LogLine> lines = transmitLines(1120, 38000, -1);
    lines.push_back(E("ConsumerIr Stub: consumerir_transmit write error"));
    return lines;
}

class FaultTest : public DeviceTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, FailsAsSpecifiedAndRecovers) {
    const Fault& f = GetParam();
    f.inject(node(), device());
    EXPECT_EQ(send(38000, f.pattern), f.result);
    EXPECT_EQ(node().logs(), f.logs());
    EXPECT_EQ(shape(node().events()), f.shape);

    // The next good transmission works.
    node().resetFaults();
    node().clearEvents();
    EXPECT_EQ(send(38000, kNec), 0);
    ASSERT_EQ(node().writes().size(), 1u);
    EXPECT_EQ(node().writes()[0].length, 281u);
    EXPECT_EQ(node().writes()[0].result, 281);
}

void closeAndRefuse(FakeNode& node, aidl::vendor::zelka::hardware::ir::ZkConsumerIr* device,
                    int err) {
    device->consumerirClose();
    node.clearEvents();
    node.setOpenError(err);
}

INSTANTIATE_TEST_SUITE_P(
        Faults, FaultTest,
        ::testing::Values(
                Fault{"OpenEnoent", [](FakeNode& n, auto* d) { closeAndRefuse(n, d, ENOENT); },
                      kNec, -1, [] { return openRefused("No such file or directory"); }, "SoSoSo"},
                Fault{"OpenEacces", [](FakeNode& n, auto* d) { closeAndRefuse(n, d, EACCES); },
                      kNec, -1, [] { return openRefused("Permission denied"); }, "SoSoSo"},
                Fault{"OpenEbusy", [](FakeNode& n, auto* d) { closeAndRefuse(n, d, EBUSY); }, kNec,
                      -1, [] { return openRefused("Device or resource busy"); }, "SoSoSo"},
                Fault{"WriteEio", [](FakeNode& n, auto*) { n.setWriteError(EIO); }, kNec, -1,
                      writeFailed, "W"},
                Fault{"WriteEagain", [](FakeNode& n, auto*) { n.setWriteError(EAGAIN); }, kNec, -1,
                      writeFailed, "W"},
                Fault{"ShortWrite", [](FakeNode& n, auto*) { n.setShortWrite(7); }, kNec, 0,
                      [] { return transmitLines(1120, 38000, 7); }, "W"},
                Fault{"ZeroFill", [](FakeNode& n, auto*) { n.setZeroFillFailure(34); }, kNec, 0,
                      [] {
                          std::vector<LogLine> lines = transmitLines(1120, 38000, 281);
                          lines.insert(lines.begin() + 4, E("memset_s error:34"));
                          return lines;
                      },
                      "W"},
                Fault{"Allocation", [](FakeNode& n, auto*) { n.setAllocationLimit(kAllocationCap); },
                      kLongSpace, -1,
                      [] {
                          std::vector<LogLine> lines = sizingLines(300000000, 38000);
                          lines.push_back(E("ConsumerIr Stub: consumerir_transmit malloc error"));
                          return lines;
                      },
                      ""}),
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
