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

// What a receiver makes of the node's bytes: their lit envelopes (NodeSignal) decoded by the
// protocol library's kernel-style decoders. Nothing here looks at the requested pattern except
// to name the requested elements an envelope stands for.
#pragma once

#include <IrDecode.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NodeSignal.h"
#include "RenderReport.h"

namespace zk::zkir {

// A rendered carrier further than this from the requested one, as a share of it, is warned of.
constexpr double kRenderedCarrierTolerance = 0.03;
// So is a requested carrier further than this from every carrier the HAL lists.
constexpr double kListedCarrierTolerance = 0.05;

// The requested elements one received element stands for.
struct Segments {
    bool any = false;  // false: no requested element is there (a stray lit run)
    size_t first = 0;
    size_t last = 0;
};

// "#4" for one requested element, "#1-#3" for a run of them.
std::string elementsLabel(size_t first, size_t last);

struct ReceiverView {
    NodeSignal node;
    std::vector<double> durations;  // node.durations()
    // For each element of durations, and one more for the dark after the last burst.
    std::vector<Segments> segments;
    // Every decoder on (ProtocolSet::all), and the named key's keymap decoder, with its
    // parameters, where it has one.
    irproto::Decoding decoding;
    // Where the input named a key: that key, its toggle, and what a receiver with only its
    // protocol's keymap group on reads (whether it decodes as sent); for a keymap decoder's key,
    // that decoder with the key's parameters.
    std::optional<irproto::Code> named;
    unsigned namedToggle = 0;
    irproto::AsSent alone;
    std::vector<std::string> warnings;

    // "#4", "#1-#3": the requested elements from received element `from` to `to`; "" when none.
    std::string label(size_t from, size_t to) const;
    std::string label(size_t element) const { return label(element, element); }
};

// What receivers read of durations (lit, dark, lit, ... in us, ending lit): one with every
// decoder on, and, where a key is named, one enabled as a keymap for that key's protocol enables
// it (whether it decodes as sent). The one place zkir decodes a signal: the receiver's view of
// the node's bytes, and zkir check's reading of the durations it sends.
struct Reading {
    irproto::Decoding decoding;
    std::optional<irproto::AsSent> alone;  // with a named key
};
// The receiver with every decoder on also loads the named key's keymap decoder (with the key's
// parameters, or its defaults), as ir-keytable loads it with the keymap. asSent false: no
// receiver of the named key's protocol alone (no `alone`).
Reading readDurations(const std::vector<double>& durations,
                      const std::optional<irproto::Code>& named = std::nullopt, unsigned toggle = 0,
                      bool asSent = true);

// listedHz: the carriers the HAL lists (for the warning on a requested carrier far from all);
// named: the key the input named, sent with toggle; asSent as readDurations takes it.
ReceiverView receive(const RenderReport& render, NodeSignal node,
                     const std::vector<int32_t>& listedHz,
                     const std::optional<irproto::Code>& named = std::nullopt, unsigned toggle = 0,
                     bool asSent = true);

}  // namespace zk::zkir
