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

// What the HAL is known to say and offer, written down once apart from its sources, so that the
// tests, the model and the tools hold the library to these texts and a typo in the library fails.
// Every log line is under kTag; the priorities are liblog's.
#pragma once

#include <hostlog/LogLine.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zk::hal {

using hostlog::LogLine;

constexpr const char* kTag = "ConsumerIrHal";

// The carriers getCarrierFreqs lists, in order; each is a single frequency (minHz == maxHz).
constexpr std::array<int32_t, 6> kCarriersHz = {30000, 33000, 36000, 38000, 40000, 56000};

// A line under kTag at debug, info or error priority.
LogLine debug(const std::string& text);
LogLine info(const std::string& text);
LogLine error(const std::string& text);

// Opening and closing the node. reason is strerror's text for the failed open's errno.
LogLine openCalled();
LogLine closeCalled();
LogLine opened();
LogLine openFailed(const std::string& reason);
LogLine retryOpened();
LogLine retryFailed(const std::string& reason);

// The carrier listing: one line per entry, and the failed copy of the table.
LogLine carrierListed(int32_t minHz, int32_t maxHz);
std::vector<LogLine> carriersListed();  // the six lines for kCarriersHz
LogLine carrierCopyFailed();
// getCarrierFreqs handed no list to fill.
LogLine carrierListNull();

// A transmission: refusals, the four sizing lines (total and the figures derived from it, as the
// signed 32-bit values the HAL prints), the write's result, and the failures after sizing.
LogLine frequencyError();
LogLine patternLengthError();
LogLine fdOpenFail();
std::vector<LogLine> sizing(int32_t totalUs, int32_t carrierHz, int32_t spiTotalNum,
                            int32_t spisNum);
std::vector<LogLine> sizing(int32_t totalUs, int32_t carrierHz);  // the figures from totalUs
LogLine mallocError();
LogLine zeroFillError(int result);
LogLine writeValue(int32_t result);
LogLine writeError();
// sizing followed by writeValue: a complete transmission whose write returned written.
std::vector<LogLine> transmitted(int32_t totalUs, int32_t carrierHz, int32_t written);

// The example hosting process.
LogLine serviceRegistered(const std::string& instance);
LogLine serviceRegisterFailed(const std::string& instance, int32_t exceptionCode);

}  // namespace zk::hal
