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

// Code that builds here only if the stand-ins are kinder than the platform. Without a ZK_CASE_...
// macro this file compiles and links, doing each thing the allowed way; with one, it does that
// one thing the way the platform rejects, and the build must fail with the platform's
// complaint (tests/CMakeLists.txt builds each case and checks the compiler's or linker's words).

#include <aidl/android/hardware/ir/ConsumerIrFreqRange.h>

#if !defined(ZK_CASE_FREQ_RANGE_ALONE)
#include <ConsumerIr.h>
#include <aidl/android/hardware/ir/BnConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <android/binder_ibinder.h>
#include <android/binder_manager.h>
#include <android/binder_status.h>

#include <cstdio>
#include <memory>

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::IConsumerIr;

int main() {
#if defined(ZK_CASE_NEW_SHARED_REF_BASE)
    // Objects of SharedRefBase are made only by SharedRefBase::make.
    ConsumerIr* ir = new ConsumerIr();
    delete ir;
#else
    std::shared_ptr<ConsumerIr> ir = ndk::SharedRefBase::make<ConsumerIr>();
#endif

#if defined(ZK_CASE_VERSION_ADDRESS)
    // IConsumerIr::version has no definition to take the address of.
    printf("%p\n", static_cast<const void*>(&IConsumerIr::version));
#else
    const int32_t version = IConsumerIr::version;
    printf("%d\n", version);
#endif

    // Each status and binder made is owned (discarding one leaks it).
#if defined(ZK_CASE_DISCARD_AStatus_newOk)
    AStatus_newOk();
#elif defined(ZK_CASE_DISCARD_AStatus_fromExceptionCode)
    AStatus_fromExceptionCode(EX_UNSUPPORTED_OPERATION);
#elif defined(ZK_CASE_DISCARD_AStatus_fromExceptionCodeWithMessage)
    AStatus_fromExceptionCodeWithMessage(EX_UNSUPPORTED_OPERATION, "x");
#elif defined(ZK_CASE_DISCARD_AStatus_fromServiceSpecificError)
    AStatus_fromServiceSpecificError(1);
#elif defined(ZK_CASE_DISCARD_AStatus_fromServiceSpecificErrorWithMessage)
    AStatus_fromServiceSpecificErrorWithMessage(1, "x");
#elif defined(ZK_CASE_DISCARD_AStatus_fromStatus)
    AStatus_fromStatus(STATUS_BAD_VALUE);
#elif defined(ZK_CASE_DISCARD_AIBinder_new)
    AIBinder_new(AIBinder_getClass(ir->asBinder().get()), ir.get());
#elif defined(ZK_CASE_DISCARD_AServiceManager_addService)
    AServiceManager_addService(ir->asBinder().get(), "x");
#else
    ndk::ScopedAStatus statuses[] = {
            ndk::ScopedAStatus(AStatus_newOk()),
            ndk::ScopedAStatus(AStatus_fromExceptionCode(EX_UNSUPPORTED_OPERATION)),
            ndk::ScopedAStatus(AStatus_fromExceptionCodeWithMessage(EX_UNSUPPORTED_OPERATION, "x")),
            ndk::ScopedAStatus(AStatus_fromServiceSpecificError(1)),
            ndk::ScopedAStatus(AStatus_fromServiceSpecificErrorWithMessage(1, "x")),
            ndk::ScopedAStatus(AStatus_fromStatus(STATUS_BAD_VALUE)),
    };
    (void)statuses;
    // Not run: the control only has to build.
    const binder_exception_t added = AServiceManager_addService(ir->asBinder().get(), "x");
    printf("%d\n", added);
#endif

#if defined(ZK_CASE_REPLY_HEADER)
    // Not an exception code of the NDK's binder_status.h.
    return EX_HAS_REPLY_HEADER;
#else
    return EX_NONE;
#endif
}

#else  // ZK_CASE_FREQ_RANGE_ALONE: built with the generated headers' include path alone

int main() {
    return aidl::android::hardware::ir::ConsumerIrFreqRange{}.minHz;
}

#endif
