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

// The host's stand-ins of the platform, held to the NDK's documented behaviour: where the
// platform rejects something (an empty status taken for OK, an object that SharedRefBase never
// referenced or that is deleted while referenced, a delegator over another version), so do they,
// so that such a mistake fails here as it would on a device. What fails to compile or link on the
// platform is in StandInCompileCases.cpp.

#include <ConsumerIr.h>
#include <aidl/android/hardware/ir/BnConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>
#include <android/binder_auto_utils.h>
#include <android/binder_interface_utils.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace zk::test {
namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::ConsumerIrFreqRange;
using aidl::android::hardware::ir::IConsumerIr;
using aidl::android::hardware::ir::IConsumerIrDefault;

struct Counted : public ndk::SharedRefBase {};

// The generated identity of the interface and the NDK's defaults of ICInterface and BnCInterface.
TEST(StandIns, InterfaceIdentity) {
    std::shared_ptr<IConsumerIr> ir = ndk::SharedRefBase::make<ConsumerIr>();
    int32_t version = 0;
    std::string hash;
    EXPECT_TRUE(ir->getInterfaceVersion(&version).isOk());
    EXPECT_TRUE(ir->getInterfaceHash(&hash).isOk());
    EXPECT_EQ(version, 1);
    EXPECT_EQ(hash, "3e04aed366e96850c6164287eaf78a8e4ab071b0");
    EXPECT_STREQ(IConsumerIr::descriptor, "android.hardware.ir.IConsumerIr");
    EXPECT_FALSE(ir->isRemote());
    EXPECT_EQ(ir->dump(-1, nullptr, 0), STATUS_OK);
    EXPECT_EQ(ir->handleShellCommand(-1, -1, -1, nullptr, 0), STATUS_OK);

    ndk::SpAIBinder binder = ir->asBinder();
    ASSERT_NE(binder.get(), nullptr);
    EXPECT_EQ(ir->asBinder(), binder) << "one binder per object while it is referenced";
    EXPECT_EQ(IConsumerIr::fromBinder(binder), ir);
}

TEST(StandIns, EmptyStatusIsNotOk) {
    EXPECT_FALSE(ndk::ScopedAStatus().isOk());
    ndk::ScopedAStatus ok = ndk::ScopedAStatus::ok();
    EXPECT_TRUE(ok.isOk());
    ndk::ScopedAStatus taken = std::move(ok);
    EXPECT_TRUE(taken.isOk());
    EXPECT_FALSE(ok.isOk()) << "a moved-from status holds none";  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(ndk::ScopedAStatus::fromExceptionCode(EX_UNSUPPORTED_OPERATION).isOk());
}

TEST(StandIns, SharedRefBaseMadeAndReleased) {
    std::shared_ptr<Counted> made = ndk::SharedRefBase::make<Counted>();
    EXPECT_EQ(made->ref<Counted>(), made) << "ref() recovers the owner";
    std::weak_ptr<Counted> weak = made;
    made.reset();
    EXPECT_TRUE(weak.expired()) << "the last reference deletes the object";
}

// Each of these aborts on the platform, in the object's destructor.
TEST(StandIns, SharedRefBaseMisuseAborts) {
    struct MisuseCase {
        const char* name;
        void (*misuse)();
    };
    const MisuseCase cases[] = {
            {"made on the stack, never referenced", [] { Counted onStack; }},
            {"made by std::make_shared, never referenced",
             [] { std::shared_ptr<Counted> p = std::make_shared<Counted>(); }},
            {"deleted while a reference holds it",
             [] {
                 std::shared_ptr<Counted> made = ndk::SharedRefBase::make<Counted>();
                 delete made.get();
             }},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildRun run = runInChild([&c] {
            c.misuse();
            return true;
        });
        EXPECT_EQ(run.termSignal, SIGABRT);
    }
}

TEST(StandIns, DelegatorHandsCallsToItsImplementation) {
    std::shared_ptr<IConsumerIr> impl = ndk::SharedRefBase::make<ConsumerIr>();
    std::shared_ptr<IConsumerIr> delegator =
            ndk::SharedRefBase::make<IConsumerIr::DefaultDelegator>(impl);
    std::vector<ConsumerIrFreqRange> out;
    EXPECT_TRUE(delegator->getCarrierFreqs(&out).isOk());
    EXPECT_EQ(out, listedCarriers());
    EXPECT_EQ(delegator->transmit(0, {560}).getExceptionCode(), EX_UNSUPPORTED_OPERATION);
    int32_t version = 0;
    EXPECT_TRUE(delegator->getInterfaceVersion(&version).isOk());
    EXPECT_EQ(version, 1);
    EXPECT_NE(delegator->asBinder(), impl->asBinder()) << "a binder object of its own";
}

TEST(StandIns, DelegatorOverAnotherVersionAborts) {
    // The default implementation reports version 0.
    const ChildRun run = runInChild([] {
        std::shared_ptr<IConsumerIr> other = ndk::SharedRefBase::make<IConsumerIrDefault>();
        std::shared_ptr<IConsumerIr> delegator =
                ndk::SharedRefBase::make<IConsumerIr::DefaultDelegator>(other);
        return true;
    });
    EXPECT_EQ(run.termSignal, SIGABRT);
}

}  // namespace
}  // namespace zk::test
