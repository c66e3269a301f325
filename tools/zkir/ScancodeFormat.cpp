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

// A key as rc-core keymaps write it (--scancode PROTOCOL:SCANCODE), and the protocol list of its
// help, from the protocol library's table.

#include <IrProtocol.h>

#include "Formats.h"

namespace zk::zkir {

namespace {

bool readScancode(const ReaderInput& in, ReadResult* out, InputError* err) {
    const irproto::Result<irproto::Code> code = irproto::parseCode(in.text);
    if (!code) {
        *err = {in.name + " " + quoteToken(in.text) + ": " + code.error, "", ""};
        return false;
    }
    Signal signal;
    signal.code = *code;
    signal.askedAs = in.name + " " + quoteToken(in.text);
    out->signals.push_back(std::move(signal));
    return true;
}

// "a, b and c"
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// "nec necx ... sharp, and samsung32 (address << 8 | command) and kaseikyo (...), which rc-core
// lacks; ...": every protocol of the table, rc-core's by name, the others with their layouts,
// then the decoders a keymap loads.
std::string protocolList() {
    std::string rcCore;
    std::vector<std::string> others, loaded;
    for (const irproto::ProtocolInfo* p = irproto::protocolsBegin(); p != irproto::protocolsEnd();
         ++p) {
        if (p->scancodeLayout == nullptr) {  // rc-core's protocols, in rc-core's layouts
            rcCore += (rcCore.empty() ? "" : " ") + std::string(p->name);
            continue;
        }
        const std::string named = std::string(p->name) + " (" + p->scancodeLayout + ")";
        (irproto::takesParameters(p->protocol) ? loaded : others).push_back(named);
    }
    std::string text = rcCore;
    if (!others.empty()) text += ", and " + listed(others) + ", which rc-core lacks";
    if (!loaded.empty()) {
        text += "; and the decoders ir-keytable loads for a keymap, with their defaults (a "
                "keymap's parameters come with --keymap): " +
                listed(loaded);
    }
    return text;
}

std::string scancodeHelp() {
    return "      --scancode P:S      a key as rc-core keymaps write it, e.g. nec:0x0408 "
           "(scancode\n"
           "                          in hex with 0x, or decimal), sent as rc-core's encoder "
           "sends\n" +
           wrapHelp("it at the protocol's carrier; protocols: " + protocolList());
}

}  // namespace

extern const ReaderRow kScancodeReader = {
        "scancode",
        0,
        "--scancode PROTOCOL:SCANCODE [--repeat N] [--toggle 0|1] [OPTION]...",
        scancodeHelp,
        "--scancode",
        Operand::Argument,
        nullptr,
        "",
        CarrierRule::Overrides,
        nullptr,
        0,
        nullptr,
        true,
        "--scancode",
        true,
        false,
        readScancode,
        nullptr,
};

}  // namespace zk::zkir
