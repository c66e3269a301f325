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

// Host stand-in for the generated NDK stub android.hardware.ir.BnConsumerIr (version 1).
#pragma once

#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <android/binder_ibinder.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace aidl {
namespace android {
namespace hardware {
namespace ir {

class BnConsumerIr : public ::ndk::BnCInterface<IConsumerIr> {
  public:
    BnConsumerIr();
    virtual ~BnConsumerIr();
    ::ndk::ScopedAStatus getInterfaceVersion(int32_t* _aidl_return) final;
    ::ndk::ScopedAStatus getInterfaceHash(std::string* _aidl_return) final;

  protected:
    ::ndk::SpAIBinder createBinder() override;
};

// A local object that hands every call of the interface to another implementation (the
// DefaultDelegator of IConsumerIr). The implementation must report this interface's version:
// otherwise construction aborts.
class IConsumerIrDelegator : public BnConsumerIr {
  public:
    explicit IConsumerIrDelegator(const std::shared_ptr<IConsumerIr>& impl) : _impl(impl) {
        int32_t implVersion = 0;
        if (!impl->getInterfaceVersion(&implVersion).isOk()) {
            fatal("Delegator failed to get version of the implementation.");
        }
        if (implVersion != IConsumerIr::version) {
            fatal("Mismatched versions of delegator and implementation is not allowed.");
        }
    }

    ::ndk::ScopedAStatus getCarrierFreqs(std::vector<ConsumerIrFreqRange>* _aidl_return) override {
        return _impl->getCarrierFreqs(_aidl_return);
    }
    ::ndk::ScopedAStatus transmit(int32_t in_carrierFreqHz,
                                  const std::vector<int32_t>& in_pattern) override {
        return _impl->transmit(in_carrierFreqHz, in_pattern);
    }

  private:
    [[noreturn]] static void fatal(const char* message) {
        fprintf(stderr, "IConsumerIrDelegator: %s\n", message);
        abort();
    }

    std::shared_ptr<IConsumerIr> _impl;
};

}  // namespace ir
}  // namespace hardware
}  // namespace android
}  // namespace aidl
