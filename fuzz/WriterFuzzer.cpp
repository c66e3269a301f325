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

// The bitstream writer alone: runs of any length from any cursor its contract allows
// (byteIndex <= lastIndex, bitOffset <= 7, n >= 1), over buffers of any size and content. After
// every run the buffer and the cursor must be the model's; the buffer is allocated to its exact
// size, so a touch past either end is an AddressSanitizer finding.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "IrModel.h"
#include "SpiBitstream.h"

namespace {

using aidl::vendor::zelka::hardware::ir::SpiCursor;
namespace fuzz = zk::fuzz;
namespace model = zk::model;

[[noreturn]] void mismatch(const fuzz::WriterInput& in, size_t runIndex, const char* what) {
    const fuzz::WriterRun& run = in.runs[runIndex];
    fprintf(stderr, "MISMATCH with the model: %s\n  buffer %zu bytes (seed %u), run %zu: %s(%u)%s\n",
            what, in.size, in.contentSeed, runIndex, run.ones ? "ones" : "zeros", run.n,
            run.move ? " after moving the cursor" : "");
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::WriterInput in = fuzz::decodeWriter(data, size);
    std::vector<uint8_t> want = fuzz::writerContents(in);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[in.size]);
    memcpy(buffer.get(), want.data(), in.size);
    const uint32_t lastIndex = static_cast<uint32_t>(in.size - 1);

    SpiCursor cursor = {0, 0};
    model::Cursor wantCursor;
    for (size_t i = 0; i < in.runs.size(); ++i) {
        const fuzz::WriterRun& run = in.runs[i];
        if (run.move) {
            cursor = {run.byteIndex, run.bitOffset};
            wantCursor.byteIndex = run.byteIndex;
            wantCursor.bitOffset = run.bitOffset;
        }
        if (cursor.byteIndex > lastIndex) break;  // outside the contract
        if (run.ones) {
            aidl::vendor::zelka::hardware::ir::spiFillOnes(buffer.get(), lastIndex, &cursor, run.n);
        } else {
            aidl::vendor::zelka::hardware::ir::spiFillZeros(buffer.get(), lastIndex, &cursor, run.n);
        }
        model::putRun(&want, &wantCursor, run.ones, run.n);
        if (cursor.byteIndex != wantCursor.byteIndex || cursor.bitOffset != wantCursor.bitOffset) {
            mismatch(in, i, "cursor");
        }
        if (memcmp(buffer.get(), want.data(), in.size) != 0) mismatch(in, i, "buffer");
    }
    return 0;
}
