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

// The binder service object of the consumer IR HAL: serves IConsumerIr on top of the device
// layer's process-wide ZkConsumerIr.
#pragma once

#include <ZkConsumerIr.h>
#include <aidl/android/hardware/ir/BnConsumerIr.h>

#include <cstdint>
#include <vector>

namespace aidl::android::hardware::ir {

class ZK_IR_EXPORT ConsumerIr : public BnConsumerIr {
  public:
    // The carrier frequencies the emitter offers; always OK.
    ::ndk::ScopedAStatus getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) override;
    // Sends pattern (us, marks first) on carrierHz; EX_UNSUPPORTED_OPERATION on any failure,
    // whose reason is in the log.
    ::ndk::ScopedAStatus transmit(int32_t carrierHz, const std::vector<int32_t>& pattern) override;
};

}  // namespace aidl::android::hardware::ir
