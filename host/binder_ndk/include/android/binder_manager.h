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

/*
 * Host stand-in for the binder NDK's <android/binder_manager.h>: registering a service. There is
 * no servicemanager on the host; the registrations are kept in this process and announced on
 * standard output.
 */
#pragma once

#include <android/binder_ibinder.h>
#include <android/binder_status.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Registers binder under instance (e.g. "android.hardware.ir.IConsumerIr/default") and keeps a
 * strong reference to it. On the host this prints "servicemanager: registered <instance>" on
 * standard output. Returns EX_NONE, or EX_ILLEGAL_ARGUMENT for a null binder or an empty or null
 * instance name. */
binder_exception_t AServiceManager_addService(AIBinder* binder, const char* instance)
        __attribute__((warn_unused_result));

#ifdef __cplusplus
}
#endif
