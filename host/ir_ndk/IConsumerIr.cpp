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

// The generated backend of android.hardware.ir version 1, as the host needs it: descriptors,
// the binder class, the version operations of the stub and the default implementation.

#include <aidl/android/hardware/ir/BnConsumerIr.h>
#include <aidl/android/hardware/ir/ConsumerIrFreqRange.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>

namespace aidl {
namespace android {
namespace hardware {
namespace ir {

const char* ConsumerIrFreqRange::descriptor = "android.hardware.ir.ConsumerIrFreqRange";
const char* IConsumerIr::descriptor = "android.hardware.ir.IConsumerIr";

namespace {

// No transactions arrive on the host: there is no driver to deliver them.
binder_status_t onTransact(AIBinder*, transaction_code_t, const AParcel*, AParcel*) {
    return STATUS_UNKNOWN_TRANSACTION;
}

AIBinder_Class* consumerIrClass() {
    static AIBinder_Class* clazz =
            ::ndk::ICInterface::defineClass(IConsumerIr::descriptor, onTransact);
    return clazz;
}

}  // namespace

std::shared_ptr<IConsumerIr> IConsumerIr::default_impl = nullptr;

IConsumerIr::IConsumerIr() {}
IConsumerIr::~IConsumerIr() {}

std::shared_ptr<IConsumerIr> IConsumerIr::fromBinder(const ::ndk::SpAIBinder& binder) {
    if (!AIBinder_associateClass(binder.get(), consumerIrClass())) return nullptr;
    return std::static_pointer_cast<IConsumerIr>(::ndk::ICInterface::asInterface(binder.get()));
}

bool IConsumerIr::setDefaultImpl(const std::shared_ptr<IConsumerIr>& impl) {
    if (IConsumerIr::default_impl || !impl) return false;
    IConsumerIr::default_impl = impl;
    return true;
}

const std::shared_ptr<IConsumerIr>& IConsumerIr::getDefaultImpl() {
    return IConsumerIr::default_impl;
}

BnConsumerIr::BnConsumerIr() {}
BnConsumerIr::~BnConsumerIr() {}

::ndk::SpAIBinder BnConsumerIr::createBinder() {
    return ::ndk::SpAIBinder(AIBinder_new(consumerIrClass(), static_cast<void*>(this)));
}

::ndk::ScopedAStatus BnConsumerIr::getInterfaceVersion(int32_t* _aidl_return) {
    *_aidl_return = IConsumerIr::version;
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

::ndk::ScopedAStatus BnConsumerIr::getInterfaceHash(std::string* _aidl_return) {
    *_aidl_return = IConsumerIr::hash;
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

::ndk::ScopedAStatus IConsumerIrDefault::getCarrierFreqs(
        std::vector<ConsumerIrFreqRange>* /*_aidl_return*/) {
    return ::ndk::ScopedAStatus(AStatus_fromStatus(STATUS_UNKNOWN_TRANSACTION));
}

::ndk::ScopedAStatus IConsumerIrDefault::transmit(int32_t /*in_carrierFreqHz*/,
                                                  const std::vector<int32_t>& /*in_pattern*/) {
    return ::ndk::ScopedAStatus(AStatus_fromStatus(STATUS_UNKNOWN_TRANSACTION));
}

::ndk::ScopedAStatus IConsumerIrDefault::getInterfaceVersion(int32_t* _aidl_return) {
    *_aidl_return = 0;
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

::ndk::ScopedAStatus IConsumerIrDefault::getInterfaceHash(std::string* _aidl_return) {
    *_aidl_return = "";
    return ::ndk::ScopedAStatus(AStatus_newOk());
}

::ndk::SpAIBinder IConsumerIrDefault::asBinder() {
    return ::ndk::SpAIBinder();
}

bool IConsumerIrDefault::isRemote() {
    return false;
}

}  // namespace ir
}  // namespace hardware
}  // namespace android
}  // namespace aidl
