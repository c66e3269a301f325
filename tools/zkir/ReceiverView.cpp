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

#include "ReceiverView.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zk::zkir {

namespace {

void carrierWarnings(int32_t requestedHz, const NodeSignal& node,
                     const std::vector<int32_t>& listedHz, std::vector<std::string>* out) {
    char text[256];
    if (node.periodMeasured() && requestedHz > 0) {
        const double rendered = renderedHz(node.measuredPeriodBits);
        const double off = (rendered - requestedHz) / requestedHz;
        if (std::fabs(off) > kRenderedCarrierTolerance) {
            snprintf(text, sizeof(text),
                     "the carrier renders as %.1f Hz, %+.1f %% from the %d Hz requested (more "
                     "than %.0f %%)",
                     rendered, off * 100.0, requestedHz, kRenderedCarrierTolerance * 100.0);
            out->push_back(text);
        }
    }
    if (requestedHz > 0 && !listedHz.empty()) {
        int32_t nearest = listedHz.front();
        double nearestOff = 0;
        bool far = true;
        for (int32_t hz : listedHz) {
            const double off = (double(requestedHz) - hz) / hz;
            if (std::fabs(off) <= kListedCarrierTolerance) far = false;
            if (hz == nearest || std::fabs(off) < std::fabs(nearestOff)) {
                nearest = hz;
                nearestOff = off;
            }
        }
        if (far) {
            snprintf(text, sizeof(text),
                     "%d Hz requested is more than %.0f %% from every carrier the HAL lists; the "
                     "nearest, %d Hz, is %+.1f %% from it",
                     requestedHz, kListedCarrierTolerance * 100.0, nearest, nearestOff * 100.0);
            out->push_back(text);
        }
    }
}

}  // namespace

std::string elementsLabel(size_t first, size_t last) {
    if (first == last) return "#" + std::to_string(first);
    return "#" + std::to_string(first) + "-#" + std::to_string(last);
}

std::string ReceiverView::label(size_t from, size_t to) const {
    size_t first = SIZE_MAX;
    size_t last = 0;
    for (size_t i = from; i <= to && i < segments.size(); ++i) {
        if (!segments[i].any) continue;
        first = std::min(first, segments[i].first);
        last = std::max(last, segments[i].last);
    }
    if (first == SIZE_MAX) return std::string();
    return elementsLabel(first, last);
}

Reading readDurations(const std::vector<double>& durations,
                      const std::optional<irproto::Code>& named, unsigned toggle, bool asSent) {
    Reading reading;
    irproto::LoadedDecoders loaded;
    if (named && irproto::takesParameters(named->protocol)) {
        loaded.push_back(named->params
                                 ? named->params
                                 : std::make_shared<const irproto::DecoderParams>(named->protocol));
    }
    reading.decoding = irproto::decode(durations, irproto::ProtocolSet::all(), loaded);
    if (named && asSent) reading.alone = irproto::decodeAsSent(durations, *named, toggle);
    return reading;
}

ReceiverView receive(const RenderReport& render, NodeSignal node,
                     const std::vector<int32_t>& listedHz,
                     const std::optional<irproto::Code>& named, unsigned toggle, bool asSent) {
    ReceiverView view;
    view.node = std::move(node);
    const NodeSignal& env = view.node;
    view.durations = env.durations();

    // The requested marks in each burst, by where their lit runs start.
    const size_t bursts = env.bursts.size();
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> firstMark(bursts, kNone), lastMark(bursts, kNone);
    for (const Row& row : render.rows) {
        if (row.kind != RowKind::Mark) continue;
        const auto it =
                std::upper_bound(env.bursts.begin(), env.bursts.end(), row.envelopeStartBits,
                                 [](int64_t bit, const BitSpan& b) { return bit < b.first; });
        if (it == env.bursts.begin()) continue;
        const size_t k = static_cast<size_t>(it - env.bursts.begin()) - 1;
        if (firstMark[k] == kNone) firstMark[k] = row.first;
        lastMark[k] = row.first;
    }
    for (size_t i = 0; i <= view.durations.size(); ++i) {
        const size_t k = i / 2;
        Segments s;
        if (i % 2 == 0 && k < bursts) {
            s = {firstMark[k] != kNone, firstMark[k], lastMark[k]};
        } else if (k < bursts && lastMark[k] != kNone) {
            // The dark after burst k, up to the next burst or to the end of the pattern.
            const size_t from = lastMark[k] + 1;
            size_t to = render.elements == 0 ? 0 : render.elements - 1;
            if (k + 1 < bursts) to = firstMark[k + 1] == kNone ? kNone : firstMark[k + 1] - 1;
            if (to != kNone && from <= to) s = {true, from, to};
        }
        view.segments.push_back(s);
    }

    Reading reading = readDurations(view.durations, named, toggle, asSent);
    view.decoding = std::move(reading.decoding);
    if (named && asSent) {
        view.named = named;
        view.namedToggle = toggle;
        view.alone = std::move(*reading.alone);
    }
    carrierWarnings(render.requestedCarrierHz, env, listedHz, &view.warnings);
    return view;
}

}  // namespace zk::zkir
