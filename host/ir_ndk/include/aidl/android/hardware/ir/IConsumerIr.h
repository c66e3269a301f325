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

// Host stand-in for the generated NDK interface android.hardware.ir.IConsumerIr (version 1).
#pragma once

#include <aidl/android/hardware/ir/ConsumerIrFreqRange.h>
#include <android/binder_interface_utils.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aidl {
namespace android {
namespace hardware {
namespace ir {

class IConsumerIrDelegator;

class IConsumerIr : public ::ndk::ICInterface {
  public:
    typedef IConsumerIrDelegator DefaultDelegator;
    static const char* descriptor;
    IConsumerIr();
    virtual ~IConsumerIr();

    // Declared without a definition, as the generated code does: its value may be used, but
    // its address is not there to take.
    static const int32_t version = 1;
    static inline const std::string hash = "3e04aed366e96850c6164287eaf78a8e4ab071b0";
    static constexpr uint32_t TRANSACTION_getCarrierFreqs = FIRST_CALL_TRANSACTION + 0;
    static constexpr uint32_t TRANSACTION_transmit = FIRST_CALL_TRANSACTION + 1;

    // The interface a binder carries: the local object itself (there are no proxies on the
    // host), or null when the binder is not an IConsumerIr.
    static std::shared_ptr<IConsumerIr> fromBinder(const ::ndk::SpAIBinder& binder);
    static bool setDefaultImpl(const std::shared_ptr<IConsumerIr>& impl);
    static const std::shared_ptr<IConsumerIr>& getDefaultImpl();

    virtual ::ndk::ScopedAStatus getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) = 0;
    virtual ::ndk::ScopedAStatus transmit(int32_t in_carrierFreqHz,
                                          const std::vector<int32_t>& in_pattern) = 0;
    virtual ::ndk::ScopedAStatus getInterfaceVersion(int32_t* _aidl_return) = 0;
    virtual ::ndk::ScopedAStatus getInterfaceHash(std::string* _aidl_return) = 0;

  private:
    static std::shared_ptr<IConsumerIr> default_impl;
};

class IConsumerIrDefault : public IConsumerIr {
  public:
    ::ndk::ScopedAStatus getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) override;
    ::ndk::ScopedAStatus transmit(int32_t in_carrierFreqHz,
                                  const std::vector<int32_t>& in_pattern) override;
    ::ndk::ScopedAStatus getInterfaceVersion(int32_t* _aidl_return) override;
    ::ndk::ScopedAStatus getInterfaceHash(std::string* _aidl_return) override;
    ::ndk::SpAIBinder asBinder() override;
    bool isRemote() override;
};

}  // namespace ir
}  // namespace hardware
}  // namespace android
}  // namespace aidl
