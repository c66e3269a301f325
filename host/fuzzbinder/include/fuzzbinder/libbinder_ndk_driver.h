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

// Host stand-in for the declaration of the platform's random-parcel fuzz driver,
// <fuzzbinder/libbinder_ndk_driver.h> of libbinder_random_parcel. It exists so that the device's
// binder service fuzzer compiles on the host; there is no definition here, since the host binder
// stand-in has no parcels and no transactions to drive.
#pragma once

#include <android/binder_ibinder.h>
#include <fuzzer/FuzzedDataProvider.h>

namespace android {

// Sends a sequence of transactions, their codes, flags and parcel contents all taken from
// provider, to binder, until provider runs out.
void fuzzService(AIBinder* binder, FuzzedDataProvider&& provider);

}  // namespace android
