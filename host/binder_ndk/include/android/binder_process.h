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
