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

// Encoder speed beside memset. For every sample transmission, in one run:
//   encode/<sample>/memset             memset of the transmission's buffer
//   encode/<sample>/byte_at_a_time     the reference writer (reference/) as the baseline
//   encode/<sample>/shipped            spiEncodePattern, the code transmit runs
//   transmit/<sample>/alloc_fill_write malloc, memset_s and the write of a buffer that size
//   transmit/<sample>/transmit         ZkConsumerIr::transmit against the emulated node
// Counters: bytes_per_second (buffer bytes), x_memset (time / memset's time for the sample) and,
// for transmit, x_alloc_fill_write. The emulated node runs in count-only mode: a write to it
// costs a call and no per-byte work, so the transmit rows measure the HAL, not the emulator.
// The decode/<sample> rows (DecodeBench.cpp) run after these, then the check/... rows
// (CheckBench.cpp).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <safemem.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "CheckBench.h"
#include "DecodeBench.h"
#include "EmulatedNode.h"
#include "ReferenceBitstream.h"
#include "SamplePatterns.h"
#include "SpiBitstream.h"
#include "ZkConsumerIr.h"

namespace {

using aidl::vendor::zelka::hardware::ir::spiEncodePattern;
using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;
using zk::bench::timeIterations;
using zk::node::EmulatedNode;
using zk::reference::SamplePattern;

struct Sample {
    SamplePattern input;
    uint32_t bytes = 0;
    std::vector<uint8_t> buffer;  // zero-filled once; re-encoding a pattern over its own
                                  // bitstream stores the same bytes, so it needs no refill
    double memsetNs = 0;          // per iteration, from the memset row of this run
    double allocFillWriteNs = 0;
};

bool gTransmitFailed = false;  // makes the run exit nonzero, for CI's smoke run

void report(benchmark::State& state, const Sample& s, double ns) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.bytes);
    if (s.memsetNs > 0) state.counters["x_memset"] = ns / s.memsetNs;
}

void memsetRow(benchmark::State& state, Sample* s) {
    uint8_t* buffer = s->buffer.data();
    const double ns = timeIterations(state, [&] {
        memset(buffer, 0, s->bytes);
        benchmark::ClobberMemory();
    });
    s->memsetNs = ns;
    report(state, *s, ns);
}

using EncodeFn = void (*)(uint8_t* buffer, uint32_t lastIndex, int32_t carrierHz,
                          const int32_t* pattern, uint32_t count, int32_t rets[2]);

void encodeRow(benchmark::State& state, Sample* s, EncodeFn encode) {
    const std::vector<int32_t>& pattern = s->input.pattern;
    int32_t rets[2] = {0, 0};
    const double ns = timeIterations(state, [&] {
        encode(s->buffer.data(), s->bytes - 1, s->input.carrierHz, pattern.data(),
               static_cast<uint32_t>(pattern.size()), rets);
        benchmark::ClobberMemory();
    });
    report(state, *s, ns);
}

void shippedEncode(uint8_t* buffer, uint32_t lastIndex, int32_t carrierHz, const int32_t* pattern,
                   uint32_t count, int32_t rets[2]) {
    spiEncodePattern(buffer, lastIndex, true, carrierHz, pattern, count, rets);
}

// Every iteration wrote the sample's whole buffer to the node in one call.
void expectWrites(benchmark::State& state, const Sample& s, const EmulatedNode::WriteCounts& before,
                  const EmulatedNode::WriteCounts& after) {
    const uint64_t calls = after.calls - before.calls;
    if (calls != static_cast<uint64_t>(state.iterations()) ||
        after.bytes - before.bytes != calls * s.bytes) {
        gTransmitFailed = true;
        state.SkipWithError("the node did not receive one whole buffer per iteration");
    }
}

void allocFillWriteRow(benchmark::State& state, Sample* s) {
    EmulatedNode& node = EmulatedNode::get();
    const int fd = open(zk::node::kNodePath, O_RDWR);
    const EmulatedNode::WriteCounts before = node.writeCounts();
    const double ns = timeIterations(state, [&] {
        uint8_t* buffer = static_cast<uint8_t*>(malloc(s->bytes));
        memset_s(buffer, s->bytes, 0, s->bytes);
        benchmark::DoNotOptimize(write(fd, buffer, s->bytes));
        free(buffer);
    });
    close(fd);
    expectWrites(state, *s, before, node.writeCounts());
    s->allocFillWriteNs = ns;
    report(state, *s, ns);
}

void transmitRow(benchmark::State& state, Sample* s) {
    EmulatedNode& node = EmulatedNode::get();
    ZkConsumerIr* device = ZkConsumerIr::getDevice();
    const std::vector<int32_t>& pattern = s->input.pattern;
    int32_t result = 0;
    const EmulatedNode::WriteCounts before = node.writeCounts();
    const double ns = timeIterations(state, [&] {
        result |= device->transmit(s->input.carrierHz, pattern.data(),
                                   static_cast<int32_t>(pattern.size()));
    });
    if (result != 0) {
        gTransmitFailed = true;
        state.SkipWithError("transmit failed");
    }
    expectWrites(state, *s, before, node.writeCounts());
    report(state, *s, ns);
    if (s->allocFillWriteNs > 0) state.counters["x_alloc_fill_write"] = ns / s->allocFillWriteNs;
}

// The shipped encoder must give the reference's bytes and cursor on every sample.
bool shippedMatchesReference(const Sample& s) {
    const std::vector<int32_t>& pattern = s.input.pattern;
    std::vector<uint8_t> expected(s.bytes, 0);
    std::vector<uint8_t> actual(s.bytes, 0);
    int32_t expectedRets[2] = {-1, -1};
    int32_t actualRets[2] = {-1, -1};
    const auto count = static_cast<uint32_t>(pattern.size());
    zk::reference::encodePattern(expected.data(), s.bytes - 1, s.input.carrierHz, pattern.data(),
                                 count, expectedRets);
    shippedEncode(actual.data(), s.bytes - 1, s.input.carrierHz, pattern.data(), count, actualRets);
    return expected == actual && expectedRets[0] == actualRets[0] &&
           expectedRets[1] == actualRets[1];
}

}  // namespace

int main(int argc, char** argv) {
    EmulatedNode::get().setCountOnly(true);
    EmulatedNode::setLogEcho(false);

    std::vector<std::unique_ptr<Sample>> samples;
    for (SamplePattern& input : zk::reference::benchmarkPatterns()) {
        auto s = std::make_unique<Sample>();
        s->bytes = zk::reference::bufferBytes(input.pattern);
        s->buffer.assign(s->bytes, 0);
        s->input = std::move(input);
        if (!shippedMatchesReference(*s)) {
            fprintf(stderr, "%s: shipped encoder differs from the reference\n",
                    s->input.name.c_str());
            return 1;
        }
        samples.push_back(std::move(s));
    }

    for (const auto& owned : samples) {
        Sample* s = owned.get();
        const std::string encode = "encode/" + s->input.name + "/";
        benchmark::RegisterBenchmark((encode + "memset").c_str(), memsetRow, s);
        benchmark::RegisterBenchmark((encode + "byte_at_a_time").c_str(), encodeRow, s,
                                     &zk::reference::encodePattern);
        benchmark::RegisterBenchmark((encode + "shipped").c_str(), encodeRow, s, &shippedEncode);
    }
    for (const auto& owned : samples) {
        Sample* s = owned.get();
        const std::string transmit = "transmit/" + s->input.name + "/";
        benchmark::RegisterBenchmark((transmit + "alloc_fill_write").c_str(), allocFillWriteRow, s);
        benchmark::RegisterBenchmark((transmit + "transmit").c_str(), transmitRow, s);
    }

    if (!zk::bench::registerDecodeRows()) return 1;
    if (!zk::bench::registerCheckRows()) return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gTransmitFailed || zk::bench::checkRowsFailed() ? 1 : 0;
}
