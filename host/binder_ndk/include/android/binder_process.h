/*
 * Host stand-in for the binder NDK's <android/binder_process.h>: the process's binder thread
 * pool. There is no binder driver on the host, so no call ever arrives.
 */
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets how many threads the pool may start beyond those that join it (0: only the joining
 * threads serve). Returns false once a thread has joined the pool, as the platform does once the
 * pool is running. */
bool ABinderProcess_setThreadPoolMaxThreadCount(uint32_t numThreads);

/* Makes the calling thread serve binder calls. On a device it never returns. On the host it
 * announces itself on standard error, then waits until standard input reaches end of file (what
 * is read is discarded) and returns: closing the input is how a host run is told to stop. */
void ABinderProcess_joinThreadPool(void);

#ifdef __cplusplus
}
#endif
