# SPDX-License-Identifier: Apache-2.0
# Cross build for AArch64 Linux with Debian's cross toolchain (g++-aarch64-linux-gnu); the
# executables run under user-mode QEMU (qemu-user), which CTest uses as the cross-compiling
# emulator. No binfmt handler is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ZK_AARCH64_TRIPLE aarch64-linux-gnu)
set(ZK_AARCH64_SYSROOT /usr/${ZK_AARCH64_TRIPLE})

set(CMAKE_C_COMPILER ${ZK_AARCH64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZK_AARCH64_TRIPLE}-g++)

# -L points QEMU's dynamic loader at the cross libraries (ld-linux-aarch64.so.1, libc, libstdc++).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${ZK_AARCH64_SYSROOT})

# Libraries and headers from the cross sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${ZK_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
