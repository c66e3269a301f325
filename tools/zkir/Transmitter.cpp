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

#include "Transmitter.h"

#include <ConsumerIr.h>

#include "EmulatedNode.h"
#include "NodeSignal.h"

namespace zk::zkir {

using aidl::android::hardware::ir::ConsumerIr;
using aidl::android::hardware::ir::ConsumerIrFreqRange;
using zk::node::EmulatedNode;

Transmission transmissionOf(const SendRequest& req) {
    Transmission t;
    t.carrierHz = req.carrierHz;
    t.pattern = req.pattern;
    t.source = req.source;
    t.warnings = req.warnings;
    t.declared = req.declared;
    return t;
}

Transmitter::Transmitter() : ir_(ndk::SharedRefBase::make<ConsumerIr>()) {}

Transmitter::~Transmitter() = default;

bool Transmitter::send(Transmission* t, const std::optional<irproto::Code>& named, unsigned toggle,
                       std::vector<uint8_t>* received, RenderReport* report, ReceiverView* receiver,
                       std::string* error, bool asSent) {
    EmulatedNode& node = EmulatedNode::get();
    // What the node recorded before (the previous transmission, the listing) is not this one's.
    node.clearEvents();
    const ndk::ScopedAStatus status = ir_->transmit(t->carrierHz, t->pattern);
    t->status.ok = status.isOk();
    t->status.exceptionCode = status.getExceptionCode();
    t->status.description = status.getDescription();
    std::vector<zk::node::Event> events = node.takeEvents();
    t->log = zk::node::logsOf(events);
    if (!listedHz_) {
        listedHz_.emplace();
        std::vector<ConsumerIrFreqRange> ranges;
        if (ir_->getCarrierFreqs(&ranges).isOk()) {
            for (const ConsumerIrFreqRange& r : ranges) {
                if (r.minHz == r.maxHz) listedHz_->push_back(r.minHz);
            }
        }
    }
    zk::node::Event* write = nullptr;
    lastWrites_ = 0;
    for (zk::node::Event& e : events) {
        if (e.kind == zk::node::EventKind::Write) {
            write = &e;
            ++lastWrites_;
        }
    }
    if (!t->status.ok) return true;
    if (write == nullptr || !write->bytesKept) {
        *error = write == nullptr ? "the node received nothing"
                                  : "the node did not keep the bytes it received";
        return false;
    }
    *received = std::move(write->bytes);
    NodeSignal signal = readNode(received->data(), received->size(), t->carrierHz);
    *report = decodeRender(t->carrierHz, t->pattern, signal);
    t->render = report;
    *receiver = receive(*report, std::move(signal), *listedHz_, named, toggle, asSent);
    t->receiver = receiver;
    return true;
}

}  // namespace zk::zkir
