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

#include "HalFacts.h"

#include <android/log.h>

namespace zk::hal {

LogLine debug(const std::string& text) {
    return {ANDROID_LOG_DEBUG, kTag, text};
}

LogLine info(const std::string& text) {
    return {ANDROID_LOG_INFO, kTag, text};
}

LogLine error(const std::string& text) {
    return {ANDROID_LOG_ERROR, kTag, text};
}

LogLine openCalled() {
    return info("RemoteIrHal: consumerir_open called ");
}

LogLine closeCalled() {
    return info("RemoteIrHal: consumerir_close called ");
}

LogLine opened() {
    return info("ConsumerIr Stub: open /dev/zelka_ir successfully.");
}

LogLine openFailed(const std::string& reason) {
    return error("ConsumerIr Stub: failed to open /dev/zelka_ir -- " + reason + ".");
}

LogLine retryOpened() {
    return info("ConsumerIr Stub: retry_open_fd open /dev/zelka_ir successfully.");
}

LogLine retryFailed(const std::string& reason) {
    return error("ConsumerIr Stub: retry_open_fd fail open /dev/zelka_ir -- " + reason + ".");
}

LogLine carrierListed(int32_t minHz, int32_t maxHz) {
    return info("ConsumerIr getCarrierFreqs minHz = " + std::to_string(minHz) +
                ", maxHz = " + std::to_string(maxHz));
}

std::vector<LogLine> carriersListed() {
    std::vector<LogLine> lines;
    for (int32_t hz : kCarriersHz) lines.push_back(carrierListed(hz, hz));
    return lines;
}

LogLine carrierCopyFailed() {
    return error("memcpy_s error in consumerirGetCarrierFreqs\n");
}

LogLine carrierListNull() {
    return error("ConsumerIr getCarrierFreqs error: null output list");
}

LogLine frequencyError() {
    return error("ConsumerIr Stub: consumerir_transmit frequence error");
}

LogLine patternLengthError() {
    return error("ConsumerIr Stub: consumerir_transmit pattern length error");
}

LogLine fdOpenFail() {
    return error("ConsumerIr Stub: fd open fail");
}

std::vector<LogLine> sizing(int32_t totalUs, int32_t carrierHz, int32_t spiTotalNum,
                            int32_t spisNum) {
    return {
            debug("transmit for " + std::to_string(totalUs) + " uS at " +
                  std::to_string(carrierHz) + " Hz"),
            debug("spiWaveLen=0.500000\n"),
            debug("spiTotalNum=" + std::to_string(spiTotalNum) + "\n"),
            debug("spisNum=" + std::to_string(spisNum) + "\n"),
    };
}

std::vector<LogLine> sizing(int32_t totalUs, int32_t carrierHz) {
    // 2 x total bits of 0.5 us, modulo 2^32, in whole bytes plus one; printed as signed.
    const uint32_t bits = 2u * static_cast<uint32_t>(totalUs);
    const uint32_t bytes = bits / 8 + 1;
    return sizing(totalUs, carrierHz, static_cast<int32_t>(bits), static_cast<int32_t>(bytes));
}

LogLine mallocError() {
    return error("ConsumerIr Stub: consumerir_transmit malloc error");
}

LogLine zeroFillError(int result) {
    return error("memset_s error:" + std::to_string(result));
}

LogLine writeValue(int32_t result) {
    return info("ConsumerIr Stub: writeValue " + std::to_string(result) + "\n  ");
}

LogLine writeError() {
    return error("ConsumerIr Stub: consumerir_transmit write error");
}

std::vector<LogLine> transmitted(int32_t totalUs, int32_t carrierHz, int32_t written) {
    std::vector<LogLine> lines = sizing(totalUs, carrierHz);
    lines.push_back(writeValue(written));
    return lines;
}

LogLine serviceRegistered(const std::string& instance) {
    return info("ConsumerIr service: registered " + instance);
}

LogLine serviceRegisterFailed(const std::string& instance, int32_t exceptionCode) {
    return error("ConsumerIr service: failed to register " + instance + ": " +
                 std::to_string(exceptionCode));
}

}  // namespace zk::hal
