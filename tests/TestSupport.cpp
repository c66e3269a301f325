/*
 * Computes the log lines expected of a transmission and runs real ones on the shared device. The
 * expected lines come only from the caller's numbers, so a test can compare them with what the
 * node recorded after send().
 */
#include "TestSupport.h"

#include <cstdio>

namespace zk::test {

std::vector<LogLine> sizingLines(int32_t totalUs, int32_t carrierHz) {
    // Unsigned, so 2147483647 us gives 4294967294 bits without overflow, logged as -2; 1120 us
    // gives 2240 bits and 281 bytes.
    const uint32_t bits = 2u * static_cast<uint32_t>(totalUs);
    const uint32_t bytes = bits / 8 + 1;
    return {
            D("transmit for " + std::to_string(totalUs) + " uS at " + std::to_string(carrierHz) +
              " Hz"),
            D("spiWaveLen=0.500000\n"),
            D("spiTotalNum=" + std::to_string(static_cast<int32_t>(bits)) + "\n"),
            D("spisNum=" + std::to_string(static_cast<int32_t>(bytes)) + "\n"),
    };
}

LogLine writeValueLine(int32_t result) {
    return I("ConsumerIr Stub: writeValue " + std::to_string(result) + "\n  ");
}

std::vector<LogLine> transmitLines(int32_t totalUs, int32_t carrierHz, int32_t written) {
    std::vector<LogLine> lines = sizingLines(totalUs, carrierHz);
    lines.push_back(writeValueLine(written));
    return lines;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        snprintf(buf, sizeof(buf), "%02X", bytes[i]);
        if (i != 0) out += ' ';
        out += buf;
    }
    return out;
}

void DeviceTest::SetUp() {
    // Faults go first so that none left over can fail the open below; events go last so that the
    // open's own are dropped.
    node().resetFaults();
    device_ = aidl::vendor::zelka::hardware::ir::ZkConsumerIr::getDevice();
    ASSERT_EQ(device_->retry_open_fd(), 0);
    node().clearEvents();
}

void DeviceTest::TearDown() {
    node().resetFaults();
}

int32_t DeviceTest::send(int32_t carrierHz, const std::vector<int32_t>& pattern) {
    return device_->transmit(carrierHz, pattern.data(), static_cast<int32_t>(pattern.size()));
}

}  // namespace zk::test

namespace zk::fakenode {
// Sits in LogLine's namespace, where GoogleTest finds it by argument-dependent lookup; newlines
// are escaped to keep each entry on one line.
void PrintTo(const LogLine& line, std::ostream* os) {
    std::string text;
    for (char c : line.text) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    *os << "{" << line.prio << ", " << line.tag << ", \"" << text << "\"}";
}
}  // namespace zk::fakenode
