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

// Shared helpers for tests that drive the shipped HAL against the emulated node.
#pragma once

#include <aidl/android/hardware/ir/ConsumerIrFreqRange.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EmulatedNode.h"
#include "HalFacts.h"
#include "ZkConsumerIr.h"

namespace zk::test {

using hostlog::LogLine;
using node::EmulatedNode;
using node::Event;
using node::EventKind;

// The carriers the HAL lists, as the interface's ranges.
std::vector<aidl::android::hardware::ir::ConsumerIrFreqRange> listedCarriers();

// The node accesses among events, one letter each: "S" a 100 us sleep ("?" any other), "O" an
// open that succeeded, "o" one that failed, "W" a write, "C" a close.
std::string shape(const std::vector<Event>& events);

std::string hex(const std::vector<uint8_t>& bytes);

// A log event as a line.
LogLine logLineOf(const Event& e);

// Fixture for tests that share the process-wide device: every test starts with the node open,
// no faults in force and no events recorded.
class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    aidl::vendor::zelka::hardware::ir::ZkConsumerIr* device() const { return device_; }
    EmulatedNode& node() const { return EmulatedNode::get(); }

    // Transmits and returns the result; the events it caused are in node().events().
    int32_t send(int32_t carrierHz, const std::vector<int32_t>& pattern);

  private:
    aidl::vendor::zelka::hardware::ir::ZkConsumerIr* device_ = nullptr;
};

}  // namespace zk::test
