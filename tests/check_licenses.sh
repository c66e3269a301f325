#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks that every C and C++ file carries the license header with the project's copyright line,
# and every build file and script the SPDX identifier.
# usage: check_licenses.sh SOURCE_DIR
set -eu
cd "$1"

copyright='Copyright (C) 2026 The Zelka consumer IR HAL authors'
apache='Licensed under the Apache License, Version 2.0'
spdx='SPDX-License-Identifier: Apache-2.0'

bad=0
for f in $(find . -path ./build -prune -o -path ./.git -prune -o -type f \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print); do
    if ! head -n 3 "$f" | grep -qF "$copyright" || ! head -n 5 "$f" | grep -qF "$apache"; then
        echo "$f: no license header"
        bad=1
    fi
done
for f in $(find . -path ./build -prune -o -path ./.git -prune -o -type f \
        \( -name CMakeLists.txt -o -name '*.cmake' -o -name '*.sh' \) -print) .ci/run; do
    if ! head -n 3 "$f" | grep -qF "$spdx"; then
        echo "$f: no SPDX identifier"
        bad=1
    fi
done
[ "$bad" -eq 0 ] || exit 1
echo "licenses ok"
