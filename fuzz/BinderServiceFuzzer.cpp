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

// The device-side fuzzer of the binder service (cc_fuzz "android.hardware.ir-service.zelka_fuzzer"
// in Android.bp): the platform's random-parcel driver sends arbitrary transactions, each with
// arbitrary codes and parcels, to the binder of a ConsumerIr, as a client on the device could.
// It runs the real device layer: where the fuzzer may open /dev/zelka_ir, transmissions that
// pass the checks reach the emitter.

#include <ConsumerIr.h>
#include <android/binder_interface_utils.h>
#include <fuzzbinder/libbinder_ndk_driver.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>

using ::aidl::android::hardware::ir::ConsumerIr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<ConsumerIr> service = ::ndk::SharedRefBase::make<ConsumerIr>();
    ::android::fuzzService(service->asBinder().get(), FuzzedDataProvider(data, size));
    return 0;
}
