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

// Any carrier and pattern, through the ConsumerIr service object into the shipped library and the
// emulated node, with the platform failing in any of its ways: the bytes that reached the node,
// the written length, the result, gRets, every log line and every open must be the model's.

#include <ConsumerIr.h>
#include <ZkConsumerIr.h>
#include <aidl/android/hardware/ir/IConsumerIr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EmulatedNode.h"
#include "FuzzInput.h"
#include "IrModel.h"

namespace {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::IConsumerIr;
using aidl::vendor::zelka::hardware::ir::gRets;
using aidl::vendor::zelka::hardware::ir::ZkConsumerIr;
using zk::node::EmulatedNode;
using zk::node::Event;
using zk::node::EventKind;
namespace fuzz = zk::fuzz;
namespace model = zk::model;

// Patterns longer than this (0.3 s, a 75,001-byte buffer, longer than any remote's frame) stay
// in the fixed tests: the model is slow on purpose. Refused sums (negative, 2^31 us or more) are
// fuzzed: they cost nothing.
constexpr int64_t kMaxSumUs = 300000;
// What the emulated node leaves in the buffer when it fails the zero fill.
constexpr uint8_t kFailedFillByte = 0xA5;
constexpr int kOpenErrnos[] = {ENOENT, EACCES, EBUSY};

std::shared_ptr<IConsumerIr> gService;

[[noreturn]] void mismatch(const fuzz::TransmitInput& in, const std::string& what) {
    fprintf(stderr, "MISMATCH with the model: %s\n  platform %u/%u, carrier %d Hz, %zu elements:",
            what.c_str(), in.platform, in.parameter, in.carrierHz, in.pattern.size());
    for (size_t i = 0; i < in.pattern.size() && i < 32; ++i) fprintf(stderr, " %d", in.pattern[i]);
    fprintf(stderr, "%s\n", in.pattern.size() > 32 ? " ..." : "");
    abort();
}

std::string shown(const zk::hostlog::LogLine& line) {
    return std::to_string(line.prio) + " " + line.tag + " \"" +
           zk::hostlog::visibleText(line.text) + "\"";
}

// Sets up the platform for this input (the node open again, then the fault) and describes it
// to the model.
model::Platform preparePlatform(const fuzz::TransmitInput& in, EmulatedNode& node) {
    node.resetFaults();
    ZkConsumerIr* device = ZkConsumerIr::getDevice();
    if (device->retry_open_fd() != 0) abort();
    model::Platform platform;
    switch (in.platform) {
        case fuzz::kWriteFails:
            platform.writeErrno = in.parameter % 2 == 0 ? EIO : EAGAIN;
            node.setWriteError(platform.writeErrno);
            break;
        case fuzz::kShortWrite:
            platform.writeTakes = in.parameter;
            node.setShortWrite(in.parameter);
            break;
        case fuzz::kClosedNode:
            device->consumerirClose();
            platform.nodeOpen = false;
            platform.failingOpens = in.parameter % 4;
            platform.openErrno = kOpenErrnos[in.parameter / 4 % 3];
            node.failOpens(platform.failingOpens, platform.openErrno);
            break;
        case fuzz::kZeroFillFails:
            platform.zeroFillResult = in.parameter + 1;
            platform.fillGarbage = kFailedFillByte;
            node.setZeroFillFailure(platform.zeroFillResult);
            break;
        default:
            break;
    }
    node.clearEvents();
    return platform;
}

void compareLogs(const fuzz::TransmitInput& in, const std::vector<Event>& events,
                 const model::Outcome& want) {
    const std::vector<zk::hostlog::LogLine> logs = zk::node::logsOf(events);
    for (size_t i = 0; i < logs.size() || i < want.lines.size(); ++i) {
        if (i >= logs.size()) mismatch(in, "missing log line " + shown(want.lines[i]));
        if (i >= want.lines.size()) mismatch(in, "extra log line " + shown(logs[i]));
        if (logs[i] != want.lines[i]) {
            mismatch(in, "log line " + std::to_string(i) + ": " + shown(logs[i]) +
                                 ", model: " + shown(want.lines[i]));
        }
    }
}

void compareWrite(const fuzz::TransmitInput& in, const std::vector<Event>& events,
                  const model::Outcome& want) {
    std::vector<const Event*> writes;
    for (const Event& e : events) {
        if (e.kind == EventKind::Write) writes.push_back(&e);
    }
    if (writes.size() != (want.wrote ? 1u : 0u)) {
        mismatch(in, std::to_string(writes.size()) + " writes");
    }
    if (!want.wrote) return;
    const Event& w = *writes[0];
    if (w.length != want.written.size()) {
        mismatch(in, "wrote " + std::to_string(w.length) + " bytes, model " +
                             std::to_string(want.written.size()));
    }
    if (w.result != want.writeResult) mismatch(in, "write result " + std::to_string(w.result));
    if (w.hash != zk::node::fnv1a(want.written.data(), want.written.size())) {
        size_t at = 0;
        while (w.bytesKept && at < w.bytes.size() && w.bytes[at] == want.written[at]) ++at;
        char detail[96];
        snprintf(detail, sizeof(detail), "written bytes differ (first at %zu: %02X, model %02X)",
                 at, at < w.bytes.size() ? w.bytes[at] : 0, want.written[at]);
        mismatch(in, detail);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EmulatedNode::setLogEcho(false);
    EmulatedNode::get();
    gService = ndk::SharedRefBase::make<ConsumerIr>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::TransmitInput in = fuzz::decodeTransmit(data, size);
    int64_t sum = 0;
    for (int32_t element : in.pattern) sum += element;
    if (sum > kMaxSumUs && sum < (int64_t{1} << 31)) return 0;

    EmulatedNode& node = EmulatedNode::get();
    const model::Platform platform = preparePlatform(in, node);
    const int32_t retsBefore[2] = {gRets[0], gRets[1]};
    const ndk::ScopedAStatus status = gService->transmit(in.carrierHz, in.pattern);
    const std::vector<Event> events = node.events();
    const int32_t rets[2] = {gRets[0], gRets[1]};
    node.resetFaults();

    const model::Outcome want =
            model::transmit(in.carrierHz, in.pattern.data(),
                            static_cast<int32_t>(in.pattern.size()), platform, retsBefore);
    if (status.isOk() != (want.result == 0)) {
        mismatch(in, std::string("status ") + (status.isOk() ? "OK" : "failed"));
    }
    if (!status.isOk() && status.getExceptionCode() != EX_UNSUPPORTED_OPERATION) {
        mismatch(in, "exception " + std::to_string(status.getExceptionCode()));
    }
    compareLogs(in, events, want);
    compareWrite(in, events, want);
    int opens = 0;
    int sleeps = 0;
    for (const Event& e : events) {
        opens += e.kind == EventKind::Open ? 1 : 0;
        sleeps += e.kind == EventKind::Sleep ? 1 : 0;
        if (e.kind == EventKind::Close) mismatch(in, "the node was closed");
    }
    if (opens != want.opens || sleeps != want.sleeps) {
        mismatch(in, std::to_string(opens) + " opens after " + std::to_string(sleeps) + " sleeps");
    }
    if (rets[0] != want.rets[0] || rets[1] != want.rets[1]) {
        mismatch(in, "gRets {" + std::to_string(rets[0]) + ", " + std::to_string(rets[1]) +
                             "}, model {" + std::to_string(want.rets[0]) + ", " +
                             std::to_string(want.rets[1]) + "}");
    }
    return 0;
}
