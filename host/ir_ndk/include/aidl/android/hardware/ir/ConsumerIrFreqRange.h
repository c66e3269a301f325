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

// Host stand-in for the generated NDK type android.hardware.ir.ConsumerIrFreqRange (version 1).
// Like the generated header it includes the binder NDK's headers, so whatever includes it needs
// their include path (on a device: a dependency on libbinder_ndk).
#pragma once

#include <android/binder_interface_utils.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace aidl {
namespace android {
namespace hardware {
namespace ir {

class ConsumerIrFreqRange {
  public:
    typedef std::false_type fixed_size;
    static const char* descriptor;

    int32_t minHz = 0;
    int32_t maxHz = 0;

    inline bool operator!=(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) != std::tie(rhs.minHz, rhs.maxHz);
    }
    inline bool operator<(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) < std::tie(rhs.minHz, rhs.maxHz);
    }
    inline bool operator<=(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) <= std::tie(rhs.minHz, rhs.maxHz);
    }
    inline bool operator==(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) == std::tie(rhs.minHz, rhs.maxHz);
    }
    inline bool operator>(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) > std::tie(rhs.minHz, rhs.maxHz);
    }
    inline bool operator>=(const ConsumerIrFreqRange& rhs) const {
        return std::tie(minHz, maxHz) >= std::tie(rhs.minHz, rhs.maxHz);
    }

    inline std::string toString() const {
        return "ConsumerIrFreqRange{minHz: " + std::to_string(minHz) +
               ", maxHz: " + std::to_string(maxHz) + "}";
    }
};

// The device layer copies entries as 8-byte records.
static_assert(std::is_trivially_copyable<ConsumerIrFreqRange>::value,
              "ConsumerIrFreqRange must be trivially copyable");
static_assert(sizeof(ConsumerIrFreqRange) == 8, "ConsumerIrFreqRange must be two int32_t");

}  // namespace ir
}  // namespace hardware
}  // namespace android
}  // namespace aidl
