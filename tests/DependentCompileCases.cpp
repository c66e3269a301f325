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

// A module that depends on the HAL library, as the example service or an integrator's code does:
// it links the library and nothing else of this tree. Built as it is (part of every build), it
// includes the two public headers and uses both classes; with ZK_CASE_PRIVATE_HEADER it also
// includes the bitstream writer's header, which the library keeps to itself, and the build must
// fail for want of it (tests/CMakeLists.txt builds the case and checks the compiler's words).

#include <ConsumerIr.h>
#include <ZkConsumerIr.h>

#if defined(ZK_CASE_PRIVATE_HEADER)
#include <SpiBitstream.h>
#endif

#include <memory>

int main() {
    using aidl::android::hardware::ir::ConsumerIr;
    using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;
    const std::shared_ptr<ConsumerIr> ir = ndk::SharedRefBase::make<ConsumerIr>();
    const int32_t carriers = ZkConsumerIr::getDevice()->consumerirGetNumCarrierFreqs();
    return ir != nullptr && carriers == 6 ? 0 : 1;
}
