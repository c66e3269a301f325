#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Tests scripts/check-device-files.sh: it must pass on this tree and on an untouched copy, and fail,
# saying why, on copies with one thing broken at a time. Needs what the check needs (bpfmt,
# xmllint: scripts/setup.sh blueprint-tools libxml2-utils).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
check=$repo/scripts/check-device-files.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -C "$repo" --exclude=./build --exclude=./.git -cf - . |
    tar -C "$scratch" -xf - --one-top-level=tree

passed=0
failed=0
result() {  # result OK|FAIL NAME [DETAIL]
    if [ "$1" = OK ]; then
        passed=$((passed + 1))
        echo "ok      $2"
    else
        failed=$((failed + 1))
        echo "FAILED  $2: $3"
    fi
}

# expect_fail NAME MESSAGE COMMAND: COMMAND, run in a fresh copy of the tree, breaks one thing;
# the check must then fail with MESSAGE among what it says.
expect_fail() {
    local name=$1 message=$2 command=$3 dir=$scratch/case
    rm -rf "$dir"
    cp -r "$scratch/tree" "$dir"
    (cd "$dir" && eval "$command") || { result FAIL "$name" "the breaking command failed"; return; }
    local out status=0
    out=$("$check" "$dir" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
        result FAIL "$name" "the check passed"
    elif [[ "$out" != *"$message"* ]]; then
        result FAIL "$name" "the check failed without '$message': $out"
    else
        result OK "$name"
    fi
}

expect_pass() {
    local name=$1 out
    if out=$("$check" "$2" 2>&1); then result OK "$name"; else result FAIL "$name" "$out"; fi
}

fc=sepolicy/file_contexts
rc=example-service/android.hardware.ir-service.zelka.rc
fs=example-service/config.fs
ue=example-service/ueventd.rc

expect_pass "the tree passes" "$repo"
expect_pass "an untouched copy passes" "$scratch/tree"

# file_contexts names a file the build does not install.
expect_fail "file_contexts: a binary the build does not install" \
    "which Android.bp does not install" \
    "echo '/vendor/bin/hw/android\.hardware\.ir-service\.old u:object_r:hal_ir_zelka_exec:s0' >>$fc"
expect_fail "file_contexts: a static library, which installs nothing" \
    "labels /vendor/lib64/libzelka_safemem\.so, which Android.bp does not install" \
    "echo '/vendor/lib64/libzelka_safemem\.so u:object_r:hal_ir_zelka_exec:s0' >>$fc"
expect_fail "Android.bp: the binary renamed" \
    "labels /vendor/bin/hw/android\.hardware\.ir-service\.zelka, which Android.bp does not" \
    "sed -i 's/\(name: \"android.hardware.ir-service.\)zelka\"/\1zk\"/' Android.bp"
expect_fail "Android.bp: the defaults no longer vendor: true (installed to /system)" \
    "which Android.bp does not install" "sed -i '/^    vendor: true,\$/d' Android.bp"
expect_fail "file_contexts: the binary labelled with the node's type" "no exec type of its own" \
    "sed -i 's/hal_ir_zelka_exec/zelka_ir_device/' $fc"
expect_fail "file_contexts: a type the policy does not declare" "which sepolicy/ does not declare" \
    "sed -i 's/zelka_ir_device/zelka_irx_device/' $fc"
expect_fail "file_contexts: a path outside /vendor and /dev" \
    "neither a file of the build nor the node" \
    "echo '/system/bin/zkir u:object_r:hal_ir_zelka_exec:s0' >>$fc"

# The node: file_contexts, the ueventd fragment and the HAL agree on one path.
expect_fail "file_contexts: a /dev path the ueventd fragment does not name" \
    "but the node of example-service/ueventd.rc is /dev/zelka_ir" \
    "echo '/dev/zelka_ir0 u:object_r:zelka_ir_device:s0' >>$fc"
expect_fail "file_contexts: the node not labelled" "does not label /dev/zelka_ir" \
    "sed -i '/^\/dev\//d' $fc"
expect_fail "ueventd and file_contexts: a node the HAL does not open" \
    "sets up /dev/zelka_irx, which the HAL does not open" \
    "sed -i 's|/dev/zelka_ir |/dev/zelka_irx |' $ue $fc"
expect_fail "ueventd: the node open to others" "only its user and group may use it" \
    "sed -i 's/ 0660 / 0666 /' $ue"

# The identity: the .rc's user and group are config.fs ids; ueventd gives the node to them.
expect_fail "rc: a user config.fs does not define" "user 'vendor_zelka_irx' is not defined" \
    "sed -i 's/user vendor_zelka_ir\$/user vendor_zelka_irx/' $rc"
expect_fail "rc: a group config.fs does not define" "group 'vendor_zelka_irx' is not defined" \
    "sed -i 's/group vendor_zelka_ir\$/group vendor_zelka_irx/' $rc"
expect_fail "rc and ueventd: back to nobody" "user 'nobody' is not defined" \
    "sed -i 's/user vendor_zelka_ir\$/user nobody/; s/group vendor_zelka_ir\$/group nobody/' $rc &&
     sed -i 's/vendor_zelka_ir   vendor_zelka_ir/nobody nobody/' $ue"
expect_fail "ueventd: another owner than the .rc's user" \
    "gives /dev/zelka_ir to user system, the service runs as vendor_zelka_ir" \
    "sed -i 's/0660   vendor_zelka_ir/0660   system/' $ue"
expect_fail "ueventd: another group than the .rc's group" \
    "gives /dev/zelka_ir to group system, the service's group is vendor_zelka_ir" \
    "sed -i 's/vendor_zelka_ir\$/system/' $ue"
expect_fail "config.fs: an id outside the vendor ranges" "outside the vendor ranges" \
    "sed -i 's/^value: .*/value: 1000/' $fs"
expect_fail "config.fs: an id not named AID_VENDOR_" "vendor ids are named AID_VENDOR_" \
    "sed -i 's/AID_VENDOR_ZELKA_IR/AID_ZELKA_IR/' $fs"

# Licenses.
expect_fail "Android.bp: a module overrides licenses" "overrides the package's licenses" \
    "sed -i 's/^    name: \"libzelka_safemem\",\$/&\n    licenses: [\"other\"],/' Android.bp"
expect_fail "Android.bp: package {} names no license module" "which is no license {} module" \
    "sed -i 's/name: \"vendor_zelka_hardware_ir_license\"/name: \"other_license\"/' Android.bp"
expect_fail "Android.bp: no package {}" "has no package" \
    "sed -i '/^package {\$/,/^\$/d' Android.bp"
expect_fail "LICENSE missing" "license vendor_zelka_hardware_ir_license names missing LICENSE" \
    "rm LICENSE"

# What the HAL library hands the modules that depend on it: its two public headers alone.
expect_fail "Android.bp: the HAL library exports device/, private headers and all" \
    "hands its dependents device/SpiBitstream.h (in the exported folder device)" \
    "sed -i 's|^        \"device/include\",\$|        \"device\",|' Android.bp"
expect_fail "Android.bp: the HAL library exports the whole tree" \
    "hands its dependents ./device/SpiBitstream.h (in the exported folder .)" \
    "sed -i 's|^        \"service/include\",\$|        \".\",|' Android.bp"
expect_fail "Android.bp: the HAL library hands on safemem's headers" \
    "hands its dependents safemem/include/safemem.h" \
    "sed -i '/^    static_libs: /a\\    export_static_lib_headers: [\"libzelka_safemem\"],' Android.bp"
expect_fail "Android.bp: ConsumerIr.h not exported" \
    "no folder that vendor.zelka.hardware.ir.impl exports holds ConsumerIr.h" \
    "sed -i '/^        \"service\/include\",\$/d' Android.bp"
expect_fail "a private header beside a public one" \
    "hands its dependents device/include/SpiBitstream.h" \
    "cp device/SpiBitstream.h device/include/"

# Android.bp as Soong's formatter wants it.
expect_fail "Android.bp: not bpfmt-clean" "not formatted as bpfmt wants" \
    "sed -i 's/^    vendor: true,\$/  vendor: true,/' Android.bp"

echo "check-device-files-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
