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

// The POSIX and platform entry points that the HAL calls, interposed for the whole process.
// Calls that are not about the emulated node go to the next definition (libc, safemem).

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <safemem.h>
#include <stdarg.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "EmulatedNode.h"

using zk::node::EmulatedNode;

namespace {

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool isNodePath(const char* path) {
    return path != nullptr && strcmp(path, zk::node::kNodePath) == 0;
}

mode_t modeArg(int flags, va_list ap) {
    return ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
                   ? static_cast<mode_t>(va_arg(ap, int))
                   : 0;
}

using OpenFn = int (*)(const char*, int, ...);

int openNodeOr(OpenFn real, const char* path, int flags, mode_t mode) {
    if (isNodePath(path)) return EmulatedNode::get().onOpen(path, flags);
    return real(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    static const OpenFn real = next<OpenFn>("open");
    return openNodeOr(real, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeArg(flags, ap);
    va_end(ap);
    static const OpenFn real = next<OpenFn>("open64");
    return openNodeOr(real, path, flags, mode);
}

// Fortified builds call these for open() without a mode.
int __open_2(const char* path, int flags) {
    if (isNodePath(path)) return EmulatedNode::get().onOpen(path, flags);
    static const auto real = next<int (*)(const char*, int)>("__open_2");
    return real(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (isNodePath(path)) return EmulatedNode::get().onOpen(path, flags);
    static const auto real = next<int (*)(const char*, int)>("__open64_2");
    return real(path, flags);
}

ssize_t write(int fd, const void* buf, size_t count) {
    if (EmulatedNode::get().isNodeFd(fd)) return EmulatedNode::get().onWrite(fd, buf, count);
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, buf, count);
}

int close(int fd) {
    if (EmulatedNode::get().isNodeFd(fd)) return EmulatedNode::get().onClose(fd);
    static const auto real = next<int (*)(int)>("close");
    return real(fd);
}

int usleep(useconds_t usec) {
    EmulatedNode::get().onSleep(usec);  // recorded, not slept
    return 0;
}

errno_t memset_s(void* dest, rsize_t destsz, int ch, rsize_t count) {
    int result;
    if (EmulatedNode::get().zeroFillFault(&result)) {
        // Leave what a failed fill might: bytes that are not zero.
        if (dest != nullptr) memset(dest, 0xA5, destsz);
        return result;
    }
    static const auto real = next<errno_t (*)(void*, rsize_t, int, rsize_t)>("memset_s");
    return real(dest, destsz, ch, count);
}

#if !defined(ZK_NODE_NO_MALLOC)
// Sanitizer runtimes own malloc; there allocation failures come from their own size cap
// (allocator_may_return_null=1 with max_allocation_size_mb).
void* __libc_malloc(size_t size);

void* malloc(size_t size) {
    if (size >= zk::node::currentAllocationLimit()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
#endif

}  // extern "C"
