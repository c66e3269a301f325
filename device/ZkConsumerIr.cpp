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

#include "ZkConsumerIr.h"

#include <android/log.h>
#include <errno.h>
#include <fcntl.h>
#include <safemem.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "SpiBitstream.h"

#define LOG_TAG "ConsumerIrHal"
#define ZK_LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, LOG_TAG, __VA_ARGS__)
#define ZK_LOGI(...) __android_log_print(ANDROID_LOG_INFO, LOG_TAG, __VA_ARGS__)
#define ZK_LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

namespace aidl::vendor::zelka::hardware::ir {

int32_t gRets[2] = {0, 0};

namespace {

constexpr const char* kNodePath = "/dev/zelka_ir";
constexpr int kOpenAttempts = 3;
constexpr useconds_t kOpenRetryDelayUs = 100;

// Above 1 MHz a carrier period has fewer than two bits, so no mark could light the emitter.
constexpr int32_t kMinCarrierHz = 1;
constexpr int32_t kMaxCarrierHz = 1000000;

// Twice the pattern's duration in us must fit the 32-bit bit count.
constexpr int64_t kMaxPatternUs = INT32_MAX;

// Serializes every operation on the device object and on gRets. Recursive because operations
// call each other (transmit -> retry_open_fd, getCarrierFreqs -> consumerirGetCarrierFreqs).
std::recursive_mutex gDeviceLock;

const ConsumerIrFreqRange kCarrierFreqTable[] = {
        {30000, 30000}, {33000, 33000}, {36000, 36000},
        {38000, 38000}, {40000, 40000}, {56000, 56000},
};
constexpr int32_t kNumCarrierFreqs = sizeof(kCarrierFreqTable) / sizeof(kCarrierFreqTable[0]);

const std::vector<ConsumerIrFreqRange> gSupportedRanges = {{2000, 4000}, {10000, 30000}};

int openNode() {
    // The driver expects exactly O_RDWR; the HAL process does not exec.
    return open(kNodePath, O_RDWR);  // NOLINT(android-cloexec-open)
}

}  // namespace

ZkConsumerIr* ZkConsumerIr::getDevice() {
    static ZkConsumerIr device;
    return &device;
}

ZkConsumerIr::ZkConsumerIr() : freqRanges(), fd(-1) {
    consumerirOpen();
}

ZkConsumerIr::~ZkConsumerIr() {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    ZK_LOGI("RemoteIrHal: consumerir_close called ");
    if (fd != -1) {
        close(fd);
        fd = -1;
    }
}

int32_t ZkConsumerIr::consumerirOpen() {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    ZK_LOGI("RemoteIrHal: consumerir_open called ");
    // A second open would overwrite, and so leak, the descriptor already held.
    if (fd != -1) return 0;
    fd = openNode();
    if (fd == -1) {
        ZK_LOGE("ConsumerIr Stub: failed to open %s -- %s.", kNodePath, strerror(errno));
        return -1;
    }
    ZK_LOGI("ConsumerIr Stub: open %s successfully.", kNodePath);
    return 0;
}

int32_t ZkConsumerIr::retry_open_fd() {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    if (fd != -1) return 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        usleep(kOpenRetryDelayUs);
        fd = openNode();
        if (fd != -1) {
            ZK_LOGI("ConsumerIr Stub: retry_open_fd open %s successfully.", kNodePath);
            return 0;
        }
    }
    ZK_LOGE("ConsumerIr Stub: retry_open_fd fail open %s -- %s.", kNodePath, strerror(errno));
    return -1;
}

int32_t ZkConsumerIr::consumerirClose() {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    ZK_LOGI("RemoteIrHal: consumerir_close called ");
    if (fd != -1) {
        close(fd);
        fd = -1;
    }
    return 0;
}

int32_t ZkConsumerIr::consumerirGetNumCarrierFreqs() {
    return kNumCarrierFreqs;
}

int32_t ZkConsumerIr::consumerirGetCarrierFreqs(size_t count, ConsumerIrFreqRange* out) {
    const size_t n = count < static_cast<size_t>(kNumCarrierFreqs) ? count : kNumCarrierFreqs;
    if (memcpy_s(out, count * sizeof(ConsumerIrFreqRange), kCarrierFreqTable,
                 n * sizeof(ConsumerIrFreqRange)) != 0) {
        ZK_LOGE("memcpy_s error in %s\n", "consumerirGetCarrierFreqs");
    }
    return static_cast<int32_t>(n);
}

int32_t ZkConsumerIr::getCarrierFreqs(std::vector<ConsumerIrFreqRange>* out) {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    if (out == nullptr) {
        ZK_LOGE("ConsumerIr getCarrierFreqs error: null output list");
        return -1;
    }
    const int32_t n = consumerirGetNumCarrierFreqs();
    std::vector<ConsumerIrFreqRange> scratch(n);
    consumerirGetCarrierFreqs(scratch.size(), scratch.data());
    freqRanges.resize(n);
    for (int32_t i = 0; i < n; ++i) {
        freqRanges[i].minHz = scratch[i].minHz;
        freqRanges[i].maxHz = scratch[i].maxHz;
        ZK_LOGI("ConsumerIr getCarrierFreqs minHz = %d, maxHz = %d", freqRanges[i].minHz,
                freqRanges[i].maxHz);
    }
    if (out != &freqRanges) *out = freqRanges;
    return 0;
}

int32_t ZkConsumerIr::transmit(int32_t carrierHz, const int32_t* pattern, int32_t count) {
    std::lock_guard<std::recursive_mutex> lock(gDeviceLock);
    if (carrierHz < kMinCarrierHz || carrierHz > kMaxCarrierHz) {
        ZK_LOGE("ConsumerIr Stub: consumerir_transmit frequence error");
        return -1;
    }

    // The exact duration, so that no size wraps: a negative sum or one whose bit count does not
    // fit 32 bits is refused before anything is opened or allocated.
    int64_t sumUs = 0;
    bool lengthOk = count >= 0 && (count == 0 || pattern != nullptr);
    for (int32_t i = 0; lengthOk && i < count; ++i) sumUs += pattern[i];
    if (!lengthOk || sumUs < 0 || sumUs > kMaxPatternUs) {
        ZK_LOGE("ConsumerIr Stub: consumerir_transmit pattern length error");
        return -1;
    }

    if (retry_open_fd() != 0) {
        ZK_LOGE("ConsumerIr Stub: fd open fail");
        return -1;
    }

    const uint32_t total = static_cast<uint32_t>(sumUs);
    const uint32_t spiTotalNum = 2 * total;
    const uint32_t lastIndex = spiTotalNum / 8;
    const uint32_t spisNum = lastIndex + 1;
    ZK_LOGD("transmit for %d uS at %d Hz", static_cast<int32_t>(total), carrierHz);
    ZK_LOGD("spiWaveLen=%f\n", 0.5);
    ZK_LOGD("spiTotalNum=%d\n", static_cast<int32_t>(spiTotalNum));
    ZK_LOGD("spisNum=%d\n", static_cast<int32_t>(spisNum));

    uint8_t* buffer = static_cast<uint8_t*>(malloc(spisNum));
    if (buffer == nullptr) {
        ZK_LOGE("ConsumerIr Stub: consumerir_transmit malloc error");
        return -1;
    }
    const errno_t fillResult = memset_s(buffer, spisNum, 0, spisNum);
    if (fillResult != 0) ZK_LOGE("memset_s error:%d", fillResult);

    if (count != 0) {
        spiEncodePattern(buffer, lastIndex, fillResult == 0, carrierHz, pattern,
                         static_cast<uint32_t>(count), gRets);
    }

    const int32_t writeValue = static_cast<int32_t>(write(fd, buffer, spisNum));
    ZK_LOGI("ConsumerIr Stub: writeValue %d\n  ", writeValue);
    free(buffer);
    if (writeValue < 0) {
        ZK_LOGE("ConsumerIr Stub: consumerir_transmit write error");
        return -1;
    }
    return 0;
}

int32_t isSupportedFreq(int32_t freq) {
    for (const ConsumerIrFreqRange& range : gSupportedRanges) {
        if (range.minHz <= freq && freq <= range.maxHz) return 1;
    }
    return 0;
}

}  // namespace aidl::vendor::zelka::hardware::ir
