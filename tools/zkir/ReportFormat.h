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

// How much of the text report to print. Every layout starts with the transmit line and the
// summary line (what a receiver reads, its margin, the warnings, the status).
enum class TextLayout {
    Short,     // the whole report, segments that render alike sharing one row of the table
    Segments,  // the whole report, one row for every segment or dark stretch
    Brief,     // the transmit line and the summary alone
};

std::string formatText(const Transmission& t, TextLayout layout = TextLayout::Short);
// The report as JSON; whatever the text's layout, it holds every segment.
std::string formatJson(const Transmission& t);

// "receiver reads nec:0x0408, margin 242.0 us (86.1 %) at #7; status OK"
std::string summaryLine(const Transmission& t);

// Requested and rendered envelopes and their differences on one time axis.
std::string renderSvg(const Transmission& t);

// "#4" or "#4-#7": the requested elements a row stands for.
std::string rowLabel(const Row& row);

// Pieces of the reports that other reports (zkir check's) share.

// printf into a string.
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...);
// `one` for 1, else `many`; "1 signal", "12 signals".
const char* plural(size_t n, const char* one, const char* many);
std::string signalsText(size_t n);
// A JSON string, quoted and escaped; an array of them; a JSON boolean; a number with one decimal
// (null when not finite).
std::string jsonString(const std::string& s);
std::string jsonStrings(const std::vector<std::string>& items);
const char* jsonBool(bool b);
std::string jsonNumber(double value);
// "whole", "first half only", "second half only", "repeat only".
const char* partName(irproto::Part part);
// A key as the summary names it: "nec:0x0408", "rc5:0x050c (toggle 1, 2 repeats)".
std::string keyBrief(const irproto::Match& m);
// "#2": the requested segments a received element stands for, or what it is when none ("the
// dark after the last mark", "received element 5").
std::string elementLabel(const ReceiverView& v, size_t element);
// "#2 (bit 0 pulse): 533.0 us, window 563 +/- 281 (282 .. 844)": a check at the segments label
// names.
std::string checkTextAt(const std::string& label, const irproto::Check& c);
// The same at the requested segments the received element stands for.
std::string checkText(const ReceiverView& v, const irproto::Check& c);

}  // namespace zk::zkir
