#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks the HAL library's dynamic symbol table: the device-layer interface and the service class
# are exported, and nothing else (the bitstream writer and encoder stay internal).
# usage: check_exports.sh NM LIBRARY
set -eu
nm_tool=$1
lib=$2

# AddressSanitizer adds an __odr_asan.<global> marker beside every exported global; not ours.
symbols=$("$nm_tool" -D --defined-only -C "$lib" | sed 's/^[0-9a-f]* [A-Za-z] //' |
          { grep -v '^__odr_asan\.' || true; })

allowed='^(aidl::vendor::zelka::hardware::ir::(ZkConsumerIr::|gRets$|isSupportedFreq\(int\)$)|aidl::android::hardware::ir::ConsumerIr::|(vtable|typeinfo|typeinfo name) for aidl::android::hardware::ir::ConsumerIr$)'
unexpected=$(printf '%s\n' "$symbols" | grep -v -E "$allowed" || true)
if [ -n "$unexpected" ]; then
    echo "unexpected exports:"
    printf '%s\n' "$unexpected"
    exit 1
fi

for required in \
    'aidl::vendor::zelka::hardware::ir::ZkConsumerIr::getDevice()' \
    'aidl::vendor::zelka::hardware::ir::ZkConsumerIr::transmit(int, int const*, int)' \
    'aidl::vendor::zelka::hardware::ir::ZkConsumerIr::retry_open_fd()' \
    'aidl::vendor::zelka::hardware::ir::ZkConsumerIr::consumerirGetNumCarrierFreqs()' \
    'aidl::vendor::zelka::hardware::ir::gRets' \
    'aidl::vendor::zelka::hardware::ir::isSupportedFreq(int)' \
    'vtable for aidl::android::hardware::ir::ConsumerIr'; do
    if ! printf '%s\n' "$symbols" | grep -q -F -x "$required"; then
        echo "missing export: $required"
        exit 1
    fi
done
echo "exports ok: $(printf '%s\n' "$symbols" | wc -l) symbols"
