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
 * Bounds-checked memory copy and fill in the argument order and with the results of
 * C11 Annex K (K.3.7.1.1 memcpy_s, K.3.7.4.1 memset_s).
 *
 * A call whose arguments violate a runtime constraint returns a nonzero value and, where the
 * destination is usable (not null, size within RSIZE_MAX), leaves it zeroed (memcpy_s) or filled
 * (memset_s) over its declared size. There is no constraint handler: nothing aborts.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef __STDC_LIB_EXT1__
typedef size_t rsize_t;
typedef int errno_t;
#endif

#ifndef RSIZE_MAX
#define RSIZE_MAX (SIZE_MAX >> 1)
#endif

/* Exported only from the shared library. Linked statically (with -fvisibility=hidden), the two
 * functions stay internal to the library that takes them in. */
#if defined(SAFEMEM_SHARED_LIBRARY) && defined(__GNUC__)
#define SAFEMEM_EXPORT __attribute__((visibility("default")))
#else
#define SAFEMEM_EXPORT
#endif

/* Copies count bytes from src to dest, whose size is destsz. Returns 0, or nonzero when dest or
 * src is null, destsz or count exceeds RSIZE_MAX, count exceeds destsz, or the objects overlap. */
SAFEMEM_EXPORT errno_t memcpy_s(void* dest, rsize_t destsz, const void* src, rsize_t count);

/* Stores count copies of (unsigned char)ch into dest, whose size is destsz. Returns 0, or nonzero
 * when dest is null, destsz or count exceeds RSIZE_MAX, or count exceeds destsz. */
SAFEMEM_EXPORT errno_t memset_s(void* dest, rsize_t destsz, int ch, rsize_t count);

#ifdef __cplusplus
}
#endif
