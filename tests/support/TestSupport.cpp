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

#include "TestSupport.h"

#include <cstdio>

namespace zk::test {

std::vector<aidl::android::hardware::ir::ConsumerIrFreqRange> listedCarriers() {
    std::vector<aidl::android::hardware::ir::ConsumerIrFreqRange> ranges;
    for (int32_t hz : hal::kCarriersHz) ranges.push_back({hz, hz});
    return ranges;
}

std::string shape(const std::vector<Event>& events) {
    std::string s;
    for (const Event& e : events) {
        switch (e.kind) {
            case EventKind::Sleep:
                s += e.usec == 100 ? "S" : "?";
                break;
            case EventKind::Open:
                s += e.fd >= 0 ? "O" : "o";
                break;
            case EventKind::Write:
                s += "W";
                break;
            case EventKind::Close:
                s += "C";
                break;
            case EventKind::Log:
                break;
        }
    }
    return s;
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

LogLine logLineOf(const Event& e) {
    return {e.prio, e.tag, e.text};
}

void DeviceTest::SetUp() {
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
