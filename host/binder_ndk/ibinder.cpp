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

// Local binder objects for the host binder stand-in: strong and weak references, class and
// user data. Remote binders do not exist on the host.

#include <android/binder_ibinder.h>

#include <atomic>
#include <mutex>
#include <new>
#include <string>

struct AIBinder_Class {
    std::string descriptor;
    AIBinder_Class_onCreate onCreate;
    AIBinder_Class_onDestroy onDestroy;
    AIBinder_Class_onTransact onTransact;
};

struct AIBinder {
    const AIBinder_Class* clazz;
    void* userData;
    std::mutex lock;  // guards strong/weak counts together
    int32_t strong;
    int32_t weak;  // weak references, plus one while any strong one is held
};

struct AIBinder_Weak {
    AIBinder* binder;
};

namespace {

// Drops one weak count; frees the object with the last one. Called with the lock held, which
// it releases.
void dropWeakLocked(AIBinder* binder, std::unique_lock<std::mutex>& held) {
    const bool last = --binder->weak == 0;
    held.unlock();
    if (last) delete binder;
}

}  // namespace

extern "C" {

AIBinder_Class* AIBinder_Class_define(const char* interfaceDescriptor,
                                      AIBinder_Class_onCreate onCreate,
                                      AIBinder_Class_onDestroy onDestroy,
                                      AIBinder_Class_onTransact onTransact) {
    // Classes live for the whole process, as on the platform.
    return new (std::nothrow)
            AIBinder_Class{interfaceDescriptor != nullptr ? interfaceDescriptor : "", onCreate,
                           onDestroy, onTransact};
}

const char* AIBinder_Class_getDescriptor(const AIBinder_Class* clazz) {
    return clazz->descriptor.c_str();
}

AIBinder* AIBinder_new(const AIBinder_Class* clazz, void* args) {
    if (clazz == nullptr) return nullptr;
    void* userData = clazz->onCreate != nullptr ? clazz->onCreate(args) : args;
    AIBinder* binder = new (std::nothrow) AIBinder;
    if (binder == nullptr) {
        if (clazz->onDestroy != nullptr) clazz->onDestroy(userData);
        return nullptr;
    }
    binder->clazz = clazz;
    binder->userData = userData;
    binder->strong = 1;
    binder->weak = 1;
    return binder;
}

bool AIBinder_isRemote(const AIBinder* /*binder*/) {
    return false;
}

bool AIBinder_isAlive(const AIBinder* binder) {
    return binder != nullptr;
}

binder_status_t AIBinder_ping(AIBinder* binder) {
    return binder != nullptr ? STATUS_OK : STATUS_UNEXPECTED_NULL;
}

const AIBinder_Class* AIBinder_getClass(AIBinder* binder) {
    return binder != nullptr ? binder->clazz : nullptr;
}

bool AIBinder_associateClass(AIBinder* binder, const AIBinder_Class* clazz) {
    return binder != nullptr && clazz != nullptr &&
           (binder->clazz == clazz || binder->clazz->descriptor == clazz->descriptor);
}

void* AIBinder_getUserData(AIBinder* binder) {
    return binder != nullptr ? binder->userData : nullptr;
}

void AIBinder_incStrong(AIBinder* binder) {
    if (binder == nullptr) return;
    std::lock_guard<std::mutex> guard(binder->lock);
    ++binder->strong;
}

void AIBinder_decStrong(AIBinder* binder) {
    if (binder == nullptr) return;
    std::unique_lock<std::mutex> held(binder->lock);
    if (--binder->strong > 0) return;
    // Last strong reference: destroy the user data outside the lock, then drop the weak count
    // the strong ones held.
    void* userData = binder->userData;
    binder->userData = nullptr;
    held.unlock();
    if (binder->clazz->onDestroy != nullptr) binder->clazz->onDestroy(userData);
    held.lock();
    dropWeakLocked(binder, held);
}

int32_t AIBinder_debugGetRefCount(AIBinder* binder) {
    if (binder == nullptr) return -1;
    std::lock_guard<std::mutex> guard(binder->lock);
    return binder->strong;
}

AIBinder_Weak* AIBinder_Weak_new(AIBinder* binder) {
    if (binder == nullptr) return nullptr;
    AIBinder_Weak* weak = new (std::nothrow) AIBinder_Weak{binder};
    if (weak == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(binder->lock);
    ++binder->weak;
    return weak;
}

void AIBinder_Weak_delete(AIBinder_Weak* weakBinder) {
    if (weakBinder == nullptr) return;
    AIBinder* binder = weakBinder->binder;
    delete weakBinder;
    std::unique_lock<std::mutex> held(binder->lock);
    dropWeakLocked(binder, held);
}

AIBinder* AIBinder_Weak_promote(AIBinder_Weak* weakBinder) {
    if (weakBinder == nullptr) return nullptr;
    AIBinder* binder = weakBinder->binder;
    std::lock_guard<std::mutex> guard(binder->lock);
    if (binder->strong == 0) return nullptr;
    ++binder->strong;
    return binder;
}

}  // extern "C"
