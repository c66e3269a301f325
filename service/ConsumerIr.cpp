#include "ConsumerIr.h"

#include <ZkConsumerIr.h>

namespace aidl::android::hardware::ir {

using ::aidl::vendor::zelka::hardware::ir::ZkConsumerIr;

::ndk::ScopedAStatus ConsumerIr::getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) {
    if (ZkConsumerIr::getDevice()->getCarrierFreqs(_aidl_return) == -1) {
        return ::ndk::ScopedAStatus(AStatus_fromExceptionCode(EX_UNSUPPORTED_OPERATION));
    }
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

::ndk::ScopedAStatus ConsumerIr::transmit(int32_t carrierHz, const std::vector<int32_t>& pattern) {
    const int32_t result = ZkConsumerIr::getDevice()->transmit(
            carrierHz, pattern.data(), static_cast<int32_t>(pattern.size()));
    if (result != 0) {
        return ::ndk::ScopedAStatus(AStatus_fromExceptionCode(EX_UNSUPPORTED_OPERATION));
    }
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

}  // namespace aidl::android::hardware::ir
