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

// Random parsed codes of a Flipper protocol, for the tests that send them.
#pragma once

#include <cstdint>
#include <random>

#include "FlipperProtocols.h"

namespace zk::zkir::flipper::testing {

// A random code of protocol p, the i-th of its run, that a receiver reads as the mapping says:
// a sanyo code (NEC42ext) keeps the command's check byte, which the sanyo decoder checks; of
// NECext codes every third is a nec32 code, and the others keep the command's check byte (necx)
// and half of those the address's too (nec).
inline ParsedCode randomCode(std::mt19937* rng, const ProtocolInfo& p, int i) {
    const auto field = [rng](int bits) {
        return static_cast<uint32_t>((*rng)() & ((uint64_t{1} << bits) - 1));
    };
    ParsedCode code{p.protocol, field(p.addressBits), field(p.commandBits)};
    if (p.protocol == Protocol::Nec42Ext) {
        code.command = (code.command & 0xFF) | (~code.command & 0xFF) << 8;
    } else if (p.protocol == Protocol::NecExt && i % 3 != 0) {
        code.command = (code.command & 0xFF) | (~code.command & 0xFF) << 8;
        if (i % 3 == 1) code.address = (code.address & 0xFF) | (~code.address & 0xFF) << 8;
    }
    return code;
}

}  // namespace zk::zkir::flipper::testing
