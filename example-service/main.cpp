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

// Example hosting process of the consumer IR HAL: publishes one ConsumerIr as the IConsumerIr
// instance "default" and serves it from a single binder thread, the main thread.

#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <android/binder_interface_utils.h>
#include <android/binder_manager.h>
#include <android/binder_process.h>
#include <android/log.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ConsumerIr.h"

using ::aidl::android::hardware::ir::ConsumerIr;
using ::aidl::android::hardware::ir::IConsumerIr;

int main() {
    constexpr const char* kTag = "ConsumerIrHal";

    // No pool threads: the main thread, joining below, takes every call, so calls never overlap.
    ABinderProcess_setThreadPoolMaxThreadCount(0);

    std::shared_ptr<ConsumerIr> consumerIr = ::ndk::SharedRefBase::make<ConsumerIr>();
    const std::string instance = std::string() + IConsumerIr::descriptor + "/default";
    const binder_exception_t err =
            AServiceManager_addService(consumerIr->asBinder().get(), instance.c_str());
    if (err != EX_NONE) {
        __android_log_print(ANDROID_LOG_ERROR, kTag,
                            "ConsumerIr service: failed to register %s: %d", instance.c_str(), err);
        return EXIT_FAILURE;
    }
    __android_log_print(ANDROID_LOG_INFO, kTag, "ConsumerIr service: registered %s",
                        instance.c_str());

    ABinderProcess_joinThreadPool();
    return EXIT_FAILURE;  // the pool never ends on a device; init restarts the service if it does
}
