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

// Sending a pattern the way zkir sends it: through the shipped library's ConsumerIr service
// object to the emulated node of this process, then reading the node's bytes back as the render
// and the receiver's view. `zkir send` sends one pattern; each worker of `zkir check` sends many,
// one after the other, with a Transmitter of its own.
#pragma once

#include <IrProtocol.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ReceiverView.h"
#include "RenderReport.h"
#include "ReportFormat.h"

namespace aidl::android::hardware::ir {
class ConsumerIr;
}

namespace zk::zkir {

// The transmission `zkir send` makes of a request, before it is sent: its carrier and pattern,
// where it came from, what reading it warned of and the code its source declares.
Transmission transmissionOf(const SendRequest& req);

class Transmitter {
  public:
    Transmitter();
    ~Transmitter();
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    // Sends t's carrier and pattern and fills in the status and the HAL's log (the transmission's
    // alone). When the HAL wrote to the node, keeps the node's bytes in *received and reads them
    // into *report and *receiver (named: the key the input named, sent with toggle; asSent as
    // receive() takes it), which t then points to. False, with *error set, when the HAL said OK
    // yet the node kept no bytes.
    bool send(Transmission* t, const std::optional<irproto::Code>& named, unsigned toggle,
              std::vector<uint8_t>* received, RenderReport* report, ReceiverView* receiver,
              std::string* error, bool asSent = true);
    // How many writes the node received during the last send (the HAL makes one).
    size_t lastWrites() const { return lastWrites_; }

  private:
    std::shared_ptr<aidl::android::hardware::ir::ConsumerIr> ir_;
    // The single carriers the HAL lists, for the receiver's warning on a carrier far from all of
    // them; asked once, after the first transmission, so that its log is the transmission's own.
    std::optional<std::vector<int32_t>> listedHz_;
    size_t lastWrites_ = 0;
};

}  // namespace zk::zkir
