// Host stand-in for the generated NDK type android.hardware.ir.ConsumerIrFreqRange (version 1).
#pragma once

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
