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

// Host stand-in for the binder NDK's <android/binder_auto_utils.h>: owning wrappers of binder
// references and statuses.
#pragma once

#include <android/binder_ibinder.h>
#include <android/binder_status.h>

#include <cstddef>
#include <string>

namespace ndk {

// One strong reference to an AIBinder.
class SpAIBinder {
  public:
    SpAIBinder() : mBinder(nullptr) {}
    explicit SpAIBinder(AIBinder* binder) : mBinder(binder) {}
    SpAIBinder(std::nullptr_t) : SpAIBinder() {}  // NOLINT(google-explicit-constructor)
    SpAIBinder(const SpAIBinder& other) : mBinder(other.mBinder) {
        if (mBinder != nullptr) AIBinder_incStrong(mBinder);
    }
    SpAIBinder(SpAIBinder&& other) noexcept : mBinder(other.mBinder) { other.mBinder = nullptr; }
    SpAIBinder& operator=(const SpAIBinder& other) {
        if (this != &other) {
            if (other.mBinder != nullptr) AIBinder_incStrong(other.mBinder);
            set(other.mBinder);
        }
        return *this;
    }
    SpAIBinder& operator=(SpAIBinder&& other) noexcept {
        if (this != &other) {
            set(other.mBinder);
            other.mBinder = nullptr;
        }
        return *this;
    }
    ~SpAIBinder() { set(nullptr); }

    AIBinder* get() const { return mBinder; }
    // Takes over binder's reference.
    void set(AIBinder* binder) {
        AIBinder* old = mBinder;
        mBinder = binder;
        if (old != nullptr) AIBinder_decStrong(old);
    }
    bool operator==(const SpAIBinder& rhs) const { return mBinder == rhs.mBinder; }
    bool operator!=(const SpAIBinder& rhs) const { return mBinder != rhs.mBinder; }

  private:
    AIBinder* mBinder;
};

// Owns an AStatus; move-only.
class ScopedAStatus {
  public:
    ScopedAStatus() : mStatus(nullptr) {}
    explicit ScopedAStatus(AStatus* status) : mStatus(status) {}
    ScopedAStatus(ScopedAStatus&& other) noexcept : mStatus(other.mStatus) {
        other.mStatus = nullptr;
    }
    ScopedAStatus& operator=(ScopedAStatus&& other) noexcept {
        if (this != &other) {
            set(other.mStatus);
            other.mStatus = nullptr;
        }
        return *this;
    }
    ScopedAStatus(const ScopedAStatus&) = delete;
    ScopedAStatus& operator=(const ScopedAStatus&) = delete;
    ~ScopedAStatus() { set(nullptr); }

    AStatus* get() const { return mStatus; }
    void set(AStatus* status) {
        AStatus* old = mStatus;
        mStatus = status;
        if (old != nullptr) AStatus_delete(old);
    }

    // OK only when it holds a status that says so: an empty one (default-constructed or moved
    // from) is not OK, as on the platform.
    bool isOk() const { return mStatus != nullptr && AStatus_isOk(mStatus); }
    binder_exception_t getExceptionCode() const {
        return mStatus == nullptr ? EX_NONE : AStatus_getExceptionCode(mStatus);
    }
    int32_t getServiceSpecificError() const {
        return mStatus == nullptr ? 0 : AStatus_getServiceSpecificError(mStatus);
    }
    binder_status_t getStatus() const {
        return mStatus == nullptr ? STATUS_OK : AStatus_getStatus(mStatus);
    }
    const char* getMessage() const { return mStatus == nullptr ? "" : AStatus_getMessage(mStatus); }
    std::string getDescription() const {
        if (mStatus == nullptr) return "No error";
        const char* cstr = AStatus_getDescription(mStatus);
        std::string description = cstr;
        AStatus_deleteDescription(cstr);
        return description;
    }

    static ScopedAStatus ok() { return ScopedAStatus(AStatus_newOk()); }
    static ScopedAStatus fromExceptionCode(binder_exception_t exception) {
        return ScopedAStatus(AStatus_fromExceptionCode(exception));
    }
    static ScopedAStatus fromExceptionCodeWithMessage(binder_exception_t exception,
                                                      const char* message) {
        return ScopedAStatus(AStatus_fromExceptionCodeWithMessage(exception, message));
    }
    static ScopedAStatus fromServiceSpecificError(int32_t serviceSpecific) {
        return ScopedAStatus(AStatus_fromServiceSpecificError(serviceSpecific));
    }
    static ScopedAStatus fromServiceSpecificErrorWithMessage(int32_t serviceSpecific,
                                                             const char* message) {
        return ScopedAStatus(AStatus_fromServiceSpecificErrorWithMessage(serviceSpecific, message));
    }
    static ScopedAStatus fromStatus(binder_status_t status) {
        return ScopedAStatus(AStatus_fromStatus(status));
    }

  private:
    AStatus* mStatus;
};

// Owns an AIBinder_Weak.
class ScopedAIBinder_Weak {
  public:
    ScopedAIBinder_Weak() : mWeak(nullptr) {}
    explicit ScopedAIBinder_Weak(AIBinder_Weak* weak) : mWeak(weak) {}
    ScopedAIBinder_Weak(ScopedAIBinder_Weak&& other) noexcept : mWeak(other.mWeak) {
        other.mWeak = nullptr;
    }
    ScopedAIBinder_Weak& operator=(ScopedAIBinder_Weak&& other) noexcept {
        if (this != &other) {
            set(other.mWeak);
            other.mWeak = nullptr;
        }
        return *this;
    }
    ScopedAIBinder_Weak(const ScopedAIBinder_Weak&) = delete;
    ScopedAIBinder_Weak& operator=(const ScopedAIBinder_Weak&) = delete;
    ~ScopedAIBinder_Weak() { set(nullptr); }

    AIBinder_Weak* get() const { return mWeak; }
    void set(AIBinder_Weak* weak) {
        AIBinder_Weak* old = mWeak;
        mWeak = weak;
        if (old != nullptr) AIBinder_Weak_delete(old);
    }
    SpAIBinder promote() const {
        return SpAIBinder(mWeak == nullptr ? nullptr : AIBinder_Weak_promote(mWeak));
    }

  private:
    AIBinder_Weak* mWeak;
};

}  // namespace ndk
