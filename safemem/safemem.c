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

#include "safemem.h"

#include <errno.h>
#include <string.h>

static void fillChecked(void* dest, int ch, size_t count) {
    memset(dest, ch, count);
    /* Keep the store even where the object is dead afterwards. */
    __asm__ __volatile__("" : : "r"(dest) : "memory");
}

errno_t memcpy_s(void* dest, rsize_t destsz, const void* src, rsize_t count) {
    if (dest == NULL || destsz > RSIZE_MAX) {
        return EINVAL;
    }
    if (src == NULL || count > RSIZE_MAX || count > destsz) {
        fillChecked(dest, 0, destsz);
        return src == NULL ? EINVAL : ERANGE;
    }
    const uintptr_t d = (uintptr_t)dest;
    const uintptr_t s = (uintptr_t)src;
    if (count != 0 && d < s + count && s < d + count) {
        fillChecked(dest, 0, destsz);
        return EINVAL;
    }
    if (count != 0) {
        memcpy(dest, src, count);
    }
    return 0;
}

errno_t memset_s(void* dest, rsize_t destsz, int ch, rsize_t count) {
    if (dest == NULL || destsz > RSIZE_MAX) {
        return EINVAL;
    }
    if (count > RSIZE_MAX || count > destsz) {
        fillChecked(dest, ch, destsz);
        return ERANGE;
    }
    if (count != 0) {
        fillChecked(dest, ch, count);
    }
    return 0;
}
