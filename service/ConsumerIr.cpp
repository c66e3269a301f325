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
