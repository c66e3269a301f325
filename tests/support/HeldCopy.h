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

// Holding the device in the middle of an operation, to see what other threads do meanwhile.
// getCarrierFreqs copies the carrier table with memcpy_s while it holds the device; this helper
// interposes memcpy_s in the test program (the product is not touched) and stops one chosen
// call of it until it is released. Link the zk_held_copy objects to use it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zk::test {

// How long a contender is given to get past an operation in progress. The device admits none, so
// with its lock in place every such wait runs to its end and no outcome depends on timing.
constexpr int kContenderGraceMs = 200;

// Runs call on a thread of its own, stopped at its first memcpy_s until release().
class HeldCopy {
  public:
    explicit HeldCopy(std::function<void()> call);
    // Releases and joins.
    ~HeldCopy();
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;

    // Waits until the call is stopped in its copy; false when it did not get there in timeoutMs.
    bool waitHeld(int timeoutMs);
    // Lets the copy go on and waits for the call to return.
    void release();

  private:
    std::thread thread_;
};

// Runs call on a thread of its own and tells whether it has returned.
class Contender {
  public:
    explicit Contender(std::function<void()> call);
    ~Contender();
    Contender(const Contender&) = delete;
    Contender& operator=(const Contender&) = delete;

    // Whether the call returned within timeoutMs.
    bool doneWithin(int timeoutMs);
    void join();

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace zk::test
