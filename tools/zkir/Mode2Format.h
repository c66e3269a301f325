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

// LIRC mode2 text, read and written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace zk::zkir {

// LIRC mode2 text: "pulse N" / "space N" lines and an optional "carrier N". Spaces before the
// first pulse and every "timeout N" line are dropped, neighbouring lines of one kind are added
// together, and a trailing space is kept. Blank lines and lines starting with '#' are skipped.
struct Mode2Signal {
    bool hasCarrier = false;
    int32_t carrierHz = 0;
    std::vector<int32_t> pattern;
};

bool parseMode2(std::string_view text, Mode2Signal* out, InputError* err);

// "carrier N" (the carrier of periodBits in whole Hz, rounded down, so that the HAL renders it
// with the same period again; no line for no period), then "pulse N" for every mark and
// "space N" for every space, durations rounded to whole us.
std::string mode2Text(const std::vector<double>& durationsUs, uint32_t periodBits);

}  // namespace zk::zkir
