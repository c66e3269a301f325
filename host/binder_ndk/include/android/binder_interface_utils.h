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

// Host stand-in for the binder NDK's <android/binder_interface_utils.h>: the shared-reference
// base, the interface base class and the local (Bn) side of an interface.
#pragma once

#include <android/binder_auto_utils.h>
#include <android/binder_ibinder.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace ndk {

// Base of reference-counted binder objects. Objects are made only with SharedRefBase::make<T>(...),
// which hands out a std::shared_ptr that ref() can recover from the object later; as on the
// platform, operator new is private, so a plain `new T` does not compile, and the destructor
// aborts when the object was never referenced (one made on the stack or by std::make_shared) or
// is destroyed while a reference still holds it (one deleted by hand).
class SharedRefBase {
  public:
    SharedRefBase() {}
    virtual ~SharedRefBase() {
        if (!mReferenced.load()) {
            fatal("SharedRefBase: no ref created during lifetime. Make the object with "
                  "SharedRefBase::make<T>(...).");
        }
        if (mThis.lock() != nullptr) {
            fatal("SharedRefBase: destructed but still able to lock weak_ptr. Is this object "
                  "double-owned?");
        }
    }
    SharedRefBase(const SharedRefBase&) = delete;
    SharedRefBase& operator=(const SharedRefBase&) = delete;

    std::shared_ptr<SharedRefBase> ref() {
        std::lock_guard<std::mutex> lock(mRefLock);
        std::shared_ptr<SharedRefBase> thiz = mThis.lock();
        if (thiz == nullptr) {
            thiz = std::shared_ptr<SharedRefBase>(this);
            mThis = thiz;
            mReferenced.store(true);
        }
        return thiz;
    }

    std::shared_ptr<const SharedRefBase> ref() const {
        return const_cast<SharedRefBase*>(this)->ref();
    }

    template <typename CHILD>
    std::shared_ptr<CHILD> ref() {
        return std::static_pointer_cast<CHILD>(ref());
    }

    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        T* t = new T(std::forward<Args>(args)...);
        return t->template ref<T>();
    }

    // The shared_ptr that ref() makes deletes the object.
    static void operator delete(void* p) { ::operator delete(p); }

  private:
    // Only make() creates objects.
    static void* operator new(size_t size) { return ::operator new(size); }

    [[noreturn]] static void fatal(const char* message) {
        fprintf(stderr, "%s\n", message);
        abort();
    }

    std::mutex mRefLock;
    std::weak_ptr<SharedRefBase> mThis;
    std::atomic<bool> mReferenced{false};
};

// Base of every NDK interface.
class ICInterface : public SharedRefBase {
  public:
    ICInterface() {}
    virtual ~ICInterface() {}

    // The binder object behind this interface.
    virtual SpAIBinder asBinder() = 0;
    // Whether this is a proxy of an object in another process.
    virtual bool isRemote() = 0;
    virtual binder_status_t dump(int /*fd*/, const char** /*args*/, uint32_t /*numArgs*/) {
        return STATUS_OK;
    }
    virtual binder_status_t handleShellCommand(int /*in*/, int /*out*/, int /*err*/,
                                               const char** /*argv*/, uint32_t /*argc*/) {
        return STATUS_OK;
    }

    // Defines the class of binders that carry an ICInterface as user data.
    static AIBinder_Class* defineClass(const char* interfaceDescriptor,
                                       AIBinder_Class_onTransact onTransact);

    // The ICInterface a local binder of such a class carries, or null.
    static std::shared_ptr<ICInterface> asInterface(AIBinder* binder);

  private:
    struct ICInterfaceData {
        std::shared_ptr<ICInterface> interface;
    };
    static void* onCreate(void* args);
    static void onDestroy(void* userData);
};

inline AIBinder_Class* ICInterface::defineClass(const char* interfaceDescriptor,
                                                AIBinder_Class_onTransact onTransact) {
    return AIBinder_Class_define(interfaceDescriptor, ICInterface::onCreate, ICInterface::onDestroy,
                                 onTransact);
}

inline std::shared_ptr<ICInterface> ICInterface::asInterface(AIBinder* binder) {
    if (binder == nullptr || AIBinder_isRemote(binder)) return nullptr;
    void* userData = AIBinder_getUserData(binder);
    if (userData == nullptr) return nullptr;
    return static_cast<ICInterfaceData*>(userData)->interface;
}

inline void* ICInterface::onCreate(void* args) {
    std::shared_ptr<ICInterface> interface = static_cast<ICInterface*>(args)->ref<ICInterface>();
    return new ICInterfaceData{interface};
}

inline void ICInterface::onDestroy(void* userData) {
    delete static_cast<ICInterfaceData*>(userData);
}

// The local side of INTERFACE. The binder is created on the first asBinder() and kept weakly.
template <typename INTERFACE>
class BnCInterface : public INTERFACE {
  public:
    BnCInterface() {}
    virtual ~BnCInterface() {}

    SpAIBinder asBinder() override final {
        std::lock_guard<std::mutex> lock(mMutex);
        SpAIBinder binder = mWeakBinder.promote();
        if (binder.get() == nullptr) {
            binder = createBinder();
            mWeakBinder.set(AIBinder_Weak_new(binder.get()));
        }
        return binder;
    }

    bool isRemote() override final { return false; }

  protected:
    // Creates the binder object for this instance (the generated Bn class does).
    virtual SpAIBinder createBinder() = 0;

  private:
    std::mutex mMutex;
    ScopedAIBinder_Weak mWeakBinder;
};

}  // namespace ndk
