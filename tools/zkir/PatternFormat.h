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

// The HAL's own list of durations (--pattern) and signed raw timings (--raw). Each parser either
// fills its result or describes the first fault it met and touches nothing else.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Formats.h"

namespace zk::zkir {

// "9000,4500,560": comma-separated signed 32-bit durations in us, blanks allowed around each, as
// the HAL takes them (a negative element is passed on). A leading '+' is refused: it is how raw
// timings mark a mark (parseRawList), which no element of the HAL's own form means.
// An empty or blank list is an empty pattern.
bool parsePatternList(std::string_view text, std::vector<int32_t>* out, InputError* err);

// "+9000 -4500 +560 -560": signed raw timings as many IR tools write them, separated by blanks or
// commas: '+' a mark, '-' a space, alternating and starting with a mark. Durations are the
// magnitudes, from 0 to 2147483647 us.
bool parseRawList(std::string_view text, std::vector<int32_t>* out, InputError* err);

}  // namespace zk::zkir
