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

// Receiver speed: zk::irproto::decode with every decoder on, as zkir runs it on what it sends.
//   decode/<sample>   one decode() of the sample's durations per iteration
// Counters: items_per_second (durations decoded per second) and ns_per_duration.
// Samples: one NEC frame; one RC6 (mce) frame; an NEC frame with 19 repeat codes (20 frames);
// and two kinds of noise, 2,000 durations each from a fixed seed: "wide", spread evenly over
// 1 .. 20,000 us (most elements break a decoder at once), and "short", over 100 .. 2,000 us
// (in the range of bit elements, so decoders read some way into a frame before failing).

#include "DecodeBench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "IrDecode.h"
#include "IrEncode.h"

namespace zk::bench {

namespace {

using namespace zk::irproto;

struct DecodeSample {
    std::string name;
    std::vector<double> durations;
    // What decode() must give, checked once before the rows run: the first match of each key
    // (or no key at all, for noise).
    std::vector<std::string> keys;
};

std::vector<double> encoded(Protocol protocol, uint64_t scancode, unsigned repeats) {
    const Result<std::vector<int32_t>> pattern = encode(protocol, scancode, std::nullopt, repeats);
    if (!pattern) return {};
    return std::vector<double>(pattern->begin(), pattern->end());
}

std::vector<double> noise(uint64_t seed, uint64_t lowest, uint64_t highest) {
    std::vector<double> d;
    uint64_t x = seed;
    for (int i = 0; i < 2000; ++i) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        d.push_back(static_cast<double>(lowest + (x >> 33) % (highest - lowest + 1)));
    }
    return d;
}

std::vector<std::string> firstMatches(const Decoding& d) {
    std::vector<std::string> keys;
    for (const Key& k : d.keys) {
        const Match& m = k.matches.front();
        keys.push_back(formatCode(m.protocol, m.scancode) + " x" + std::to_string(m.repeats + 1));
    }
    return keys;
}

void decodeRow(benchmark::State& state, const DecodeSample* s) {
    const double ns = timeIterations(state, [s] {
        Decoding d = decode(s->durations);
        benchmark::DoNotOptimize(d);
    });
    const auto n = static_cast<int64_t>(s->durations.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    if (state.iterations() > 0 && n > 0) {
        state.counters["ns_per_duration"] = ns / static_cast<double>(n);
    }
}

}  // namespace

bool registerDecodeRows() {
    static std::vector<std::unique_ptr<DecodeSample>> samples;
    const auto add = [](std::string name, std::vector<double> durations,
                        std::vector<std::string> keys) {
        samples.push_back(std::make_unique<DecodeSample>(
                DecodeSample{std::move(name), std::move(durations), std::move(keys)}));
    };
    add("nec_frame", encoded(Protocol::Nec, 0x0408, 0), {"nec:0x0408 x1"});
    add("rc6_mce_frame", encoded(Protocol::Rc6Mce, 0x800F040C, 0), {"rc6_mce:0x800f040c x1"});
    add("nec_20_frames", encoded(Protocol::Nec, 0x0408, 19), {"nec:0x0408 x20"});
    add("noise_2000_wide", noise(1, 1, 20000), {});
    add("noise_2000_short", noise(2, 100, 2000), {});

    for (const auto& owned : samples) {
        const DecodeSample* s = owned.get();
        const std::vector<std::string> got = firstMatches(decode(s->durations));
        if (s->durations.empty() || got != s->keys) {
            fprintf(stderr, "decode/%s: not decoded as expected (%zu keys)\n", s->name.c_str(),
                    got.size());
            return false;
        }
        benchmark::RegisterBenchmark(("decode/" + s->name).c_str(), decodeRow, s);
    }
    return true;
}

}  // namespace zk::bench
