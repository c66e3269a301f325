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

// How zkir shows a transmission: plain text for people, JSON for scripts, SVG for the eye.
#pragma once

#include <hostlog/LogLine.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Formats.h"
#include "ReceiverView.h"
#include "RenderReport.h"

namespace zk::zkir {

// What a client of the service got back.
struct HalStatus {
    bool ok = true;
    int32_t exceptionCode = 0;
    std::string description;  // the status's own description
};

// One transmission: what was asked (the carrier, the pattern and where it came from), what the
// service answered, what it logged, and (when it wrote to the node) the decoded render and what a
// receiver makes of it.
struct Transmission {
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
    std::string source;                 // "" when it came from nowhere worth naming
    std::vector<std::string> warnings;  // what reading the source warned of
    // What the source's own fields declare the signal to be (a Flipper file's parsed signal).
    std::optional<DeclaredCode> declared;
    HalStatus status;
    std::vector<hostlog::LogLine> log;
    const RenderReport* render = nullptr;
    const ReceiverView* receiver = nullptr;

    int64_t totalUs() const;
};

// The HAL's log as logcat shows it: "D ConsumerIrHal: text", one line per line of the text.
std::string formatLog(const std::vector<hostlog::LogLine>& log, const std::string& indent);

std::string formatText(const Transmission& t);
std::string formatJson(const Transmission& t);

// Requested and rendered envelopes and their differences on one time axis.
std::string renderSvg(const Transmission& t);

// "#4" or "#4-#7": the requested elements a row stands for.
std::string rowLabel(const Row& row);

}  // namespace zk::zkir
