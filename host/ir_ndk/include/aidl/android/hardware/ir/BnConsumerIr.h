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

}  // namespace ir
}  // namespace hardware
}  // namespace android
}  // namespace aidl
