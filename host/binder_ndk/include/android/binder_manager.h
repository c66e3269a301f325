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
binder_exception_t AServiceManager_addService(AIBinder* binder, const char* instance);

#ifdef __cplusplus
}
#endif
