// Shared helpers for tests that drive the shipped HAL against the emulated node.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FakeNode.h"
#include "ZkConsumerIr.h"

namespace zk::test {

using fakenode::Event;
using fakenode::EventKind;
using fakenode::FakeNode;
using fakenode::LogLine;

constexpr int kDebug = 3;
constexpr int kInfo = 4;
constexpr int kError = 6;
constexpr const char* kTag = "ConsumerIrHal";

inline LogLine D(const std::string& text) {
    return {kDebug, kTag, text};
}
inline LogLine I(const std::string& text) {
    return {kInfo, kTag, text};
}
inline LogLine E(const std::string& text) {
    return {kError, kTag, text};
}

// The four sizing lines a transmission logs before allocating.
std::vector<LogLine> sizingLines(int32_t totalUs, int32_t carrierHz);
LogLine writeValueLine(int32_t result);
// sizingLines followed by the write-result line for a complete, successful transmission.
std::vector<LogLine> transmitLines(int32_t totalUs, int32_t carrierHz, int32_t written);

std::string hex(const std::vector<uint8_t>& bytes);

// Fixture for tests that share the process-wide device: every test starts with the node open,
// no faults in force and no events recorded.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    aidl::vendor::zelka::hardware::ir::ZkConsumerIr* device() const { return device_; }
    FakeNode& node() const { return FakeNode::get(); }

    // Transmits and returns the result; the events it caused are in node().events().
    int32_t send(int32_t carrierHz, const std::vector<int32_t>& pattern);

  private:
    aidl::vendor::zelka::hardware::ir::ZkConsumerIr* device_ = nullptr;
};

}  // namespace zk::test

namespace zk::fakenode {
void PrintTo(const LogLine& line, std::ostream* os);
}
