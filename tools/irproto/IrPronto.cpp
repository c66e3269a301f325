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

#include "IrPronto.h"

#include <cstdio>
#include <string>

namespace zk::irproto {

namespace {

constexpr size_t kHeaderWords = 4;

struct Format {
    uint16_t type;
    Protocol protocol;
    size_t dataWords;
    bool toggleSettable;
};

constexpr Format kFormats[] = {
        {0x5000, Protocol::Rc5, 2, true},
        {0x5001, Protocol::Rc5x20, 4, true},
        {0x6000, Protocol::Rc6_0, 2, true},
        {0x900A, Protocol::Nec, 2, false},
};

const Format* findFormat(uint16_t type) {
    for (const Format& f : kFormats) {
        if (f.type == type) return &f;
    }
    return nullptr;
}

std::string word(size_t place, uint16_t value) {
    char text[40];
    std::snprintf(text, sizeof text, "word %zu (%04X)", place + 1, value);
    return text;
}

}  // namespace

bool isProntoShortType(uint16_t type) {
    return findFormat(type) != nullptr;
}

Result<ProntoShort> prontoShort(uint16_t type, const uint16_t* data, size_t count) {
    using R = Result<ProntoShort>;
    const Format* f = findFormat(type);
    if (f == nullptr) {
        return R::fail(word(0, type) +
                       ": not a protocol-coded Pronto form (5000, 5001, 6000, 900A)");
    }
    if (count != f->dataWords) {
        char text[96];
        std::snprintf(text, sizeof text, "Pronto %04X takes %zu data words, found %zu", type,
                      f->dataWords, count);
        return R::fail(text);
    }
    // The limit of each data word, and what it is.
    struct Field {
        uint16_t max;
        const char* what;
    };
    const Field rc5[] = {{31, "system"}, {127, "command"}, {63, "data"}, {0xFFFF, "unused"}};
    const Field rc6[] = {{255, "address"}, {255, "command"}};
    const Field* fields = type == 0x6000 ? rc6 : rc5;
    if (type != 0x900A) {
        for (size_t i = 0; i < count; ++i) {
            if (data[i] > fields[i].max) {
                return R::fail(word(kHeaderWords + i, data[i]) + ": " + fields[i].what +
                               " must be 0.." + std::to_string(fields[i].max));
            }
        }
    }

    ProntoShort out;
    out.protocol = f->protocol;
    out.toggleSettable = f->toggleSettable;
    switch (type) {
        case 0x5000:
        case 0x6000:
            out.scancode = uint64_t{data[0]} << 8 | data[1];
            break;
        case 0x5001:
            out.scancode = uint64_t{data[0]} << 16 | uint64_t{data[1]} << 8 | data[2];
            break;
        default: {  // 900A: the bytes sent, in order
            const uint64_t device = data[0] >> 8, second = data[0] & 0xFF;
            const uint64_t command = data[1] >> 8, check = data[1] & 0xFF;
            if ((command ^ check) != 0xFF) {
                return R::fail(word(kHeaderWords + 1, data[1]) +
                               ": the low byte must be the complement of the command (high byte)");
            }
            if ((device ^ second) == 0xFF) {
                out.scancode = device << 8 | command;
            } else {
                out.protocol = Protocol::Necx;
                out.scancode = device << 16 | second << 8 | command;
            }
            break;
        }
    }
    return R::ok(out);
}

Result<ProntoShort> parseProntoShort(const std::vector<uint16_t>& code) {
    using R = Result<ProntoShort>;
    if (code.size() < kHeaderWords) {
        return R::fail("a Pronto code starts with 4 header words, found " +
                       std::to_string(code.size()));
    }
    const Format* f = findFormat(code[0]);
    if (f == nullptr) return prontoShort(code[0], nullptr, 0);
    if (code[2] != 0) {
        return R::fail(word(2, code[2]) + ": protocol-coded forms have no once sequence (0000)");
    }
    if (code[3] != f->dataWords / 2) {
        char text[96];
        std::snprintf(text, sizeof text, ": Pronto %04X has %04zX data pairs", code[0],
                      f->dataWords / 2);
        return R::fail(word(3, code[3]) + text);
    }
    if (code.size() != kHeaderWords + f->dataWords) {
        char text[96];
        std::snprintf(text, sizeof text, "Pronto %04X takes %zu words, found %zu", code[0],
                      kHeaderWords + f->dataWords, code.size());
        return R::fail(text);
    }
    R r = prontoShort(code[0], code.data() + kHeaderWords, f->dataWords);
    if (r.value) r.value->carrierWord = code[1];
    return r;
}

}  // namespace zk::irproto
