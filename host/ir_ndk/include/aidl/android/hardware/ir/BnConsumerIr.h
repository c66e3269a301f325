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
