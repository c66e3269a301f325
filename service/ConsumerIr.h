// The binder service object of the consumer IR HAL: serves IConsumerIr on top of the device
// layer's process-wide ZkConsumerIr.
#pragma once

#include <aidl/android/hardware/ir/BnConsumerIr.h>

#include <cstdint>
#include <vector>

namespace aidl::android::hardware::ir {

class __attribute__((visibility("default"))) ConsumerIr : public BnConsumerIr {
  public:
    // The six carrier frequencies the emitter offers; always OK.
    ::ndk::ScopedAStatus getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) override;
    // Sends pattern (us, marks first) on carrierHz; EX_UNSUPPORTED_OPERATION on any failure,
    // whose reason is in the log.
    ::ndk::ScopedAStatus transmit(int32_t carrierHz, const std::vector<int32_t>& pattern) override;
};

}  // namespace aidl::android::hardware::ir
