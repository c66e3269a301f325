#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the fuzz targets (preset "fuzz") and runs each for a bounded time from a fresh seed
# corpus, side by side. Fails on any finding: a crash, a sanitizer report, a model mismatch, a
# leak, a timeout or running out of the memory limit.
# Usage: fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

bin=build/fuzz/fuzz
# Every target runs side by side with the others: the transmission, the bitstream writer and one
# target for each of zkir's readers (fuzz/CMakeLists.txt lists them).
targets="transmit writer $(cd "$bin" && ls fuzz_read_* | sed 's/^fuzz_//' | tr '\n' ' ')"
out=build/fuzz/run
rm -rf "$out"
mkdir -p "$out"
"$bin/fuzz_seeds" "$out/seeds"
# The kernel's own keymaps, where ir-keytable is installed, seed the keymap reader too.
if [ -d /lib/udev/rc_keymaps ]; then
    cp /lib/udev/rc_keymaps/*.toml "$out/seeds/read_keymap/" 2>/dev/null || true
fi

# -timeout: one input may take at most 10 s (the largest fuzzed pattern takes milliseconds);
# -rss_limit_mb: the largest buffers stay in the fixed tests, so 2 GB is never reached honestly.
run() {
    local name=$1
    mkdir -p "$out/$name-corpus"
    "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$out/$name-" \
        "$out/$name-corpus" "$out/seeds/$name" >"$out/$name.log" 2>&1
}

status=0
pids=()
for name in $targets; do
    run "$name" &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done

for name in $targets; do
    log="$out/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz_$name: ${runs:-?} inputs in ${seconds} s (${speed:-?}/s), $cov, corpus" \
        "$(ls "$out/$name-corpus" | wc -l) new"
done

findings=$(find "$out" -maxdepth 1 -type f \
    \( -name '*-crash-*' -o -name '*-leak-*' -o -name '*-timeout-*' -o -name '*-oom-*' \) | sort)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    for name in $targets; do
        echo "--- fuzz_$name log (tail)"
        tail -40 "$out/$name.log"
    done
    echo "fuzz: FINDINGS ${findings:-(see the logs)}"
    exit 1
fi
echo "fuzz: no findings"
