#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks that tests/ is a leaf: no build file outside tests/ names a path under it, and no source
# outside tests/ includes a header that lives only there.
# usage: check_layout.sh SOURCE_DIR
set -eu
cd "$1"

files() {
    find . -path ./build -prune -o -path ./.git -prune -o -path ./tests -prune -o \
        -type f "$@" -print
}

bad=0
for f in $(files \( -name CMakeLists.txt -o -name '*.cmake' \)); do
    # Comments may speak of tests/; code may not name anything there.
    if grep -nE '^[^#]*(^|[^A-Za-z0-9_.])tests/' "$f" >/dev/null; then
        echo "$f names a path under tests/:"
        grep -nE '^[^#]*(^|[^A-Za-z0-9_.])tests/' "$f"
        bad=1
    fi
done

headers=$(find tests -name '*.h' -exec basename {} \; | sort -u)
for f in $(files \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \)); do
    for h in $headers; do
        if grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?$h[\">]" "$f" \
                >/dev/null; then
            echo "$f includes $h, which lives under tests/"
            bad=1
        fi
    done
done

[ "$bad" -eq 0 ] || exit 1
echo "layout ok: nothing outside tests/ depends on tests/"
