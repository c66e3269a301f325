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

// Device layer of the consumer IR HAL: the process-wide handle on the transmitter node
// "/dev/zelka_ir", its carrier tables, and the encoder that turns an IR pattern into the node's
// 2 MHz bitstream.
#pragma once

#include <aidl/android/hardware/ir/ConsumerIrFreqRange.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// What the HAL library exports: it is built with hidden visibility, so only what carries this
// attribute reaches its dependents.
#define ZK_IR_EXPORT __attribute__((visibility("default")))

namespace aidl::vendor::zelka::hardware::ir {

using ::aidl::android::hardware::ir::ConsumerIrFreqRange;

// Operations return 0 on success and -1 on failure unless documented otherwise. Every failure is
// logged under the tag "ConsumerIrHal". All operations on the instance are serialized by one
// device-wide lock, so binder threads may call them concurrently.
class ZK_IR_EXPORT ZkConsumerIr {
  public:
    // The process-wide instance, constructed (and the node opened) on the first call.
    static ZkConsumerIr* getDevice();

    ZkConsumerIr();
    ~ZkConsumerIr();
    ZkConsumerIr(const ZkConsumerIr&) = delete;
    ZkConsumerIr& operator=(const ZkConsumerIr&) = delete;

    // Opens the node into fd; called by the constructor. With the node already open it opens
    // nothing and returns 0.
    int32_t consumerirOpen();
    // Makes sure the node is open: up to three attempts, each after a 100 us sleep.
    int32_t retry_open_fd();
    // Closes the node if it is open; always returns 0.
    int32_t consumerirClose();

    // Number of carrier frequencies the emitter offers (6).
    int32_t consumerirGetNumCarrierFreqs();
    // Copies min(count, 6) carrier entries into out; returns that number.
    int32_t consumerirGetCarrierFreqs(size_t count, ConsumerIrFreqRange* out);
    // Rebuilds the carrier list and copies it into out; returns 0, or -1 for a null out.
    int32_t getCarrierFreqs(std::vector<ConsumerIrFreqRange>* out);

    // Sends pattern (count alternating mark/space durations in us, marks first) on a carrier of
    // carrierHz (1 to 1,000,000 Hz) as one write of the encoded bitstream to the node.
    int32_t transmit(int32_t carrierHz, const int32_t* pattern, int32_t count);

  private:
    std::vector<ConsumerIrFreqRange> freqRanges;
    int32_t fd;
};

// Cursor of the last encoded segment: {byteIndex, bitOffset}.
extern ZK_IR_EXPORT int32_t gRets[2];

// 1 when freq lies in one of the supported ranges (2000-4000 Hz, 10000-30000 Hz), else 0.
ZK_IR_EXPORT int32_t isSupportedFreq(int32_t freq);

}  // namespace aidl::vendor::zelka::hardware::ir
