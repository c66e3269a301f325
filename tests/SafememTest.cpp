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

// The bounds-checked copy and fill: every runtime constraint, and that nothing aborts.

#include <gtest/gtest.h>
#include <safemem.h>

#include <cstring>
#include <vector>

namespace {

struct CopyCase {
    const char* name;
    bool nullDest;
    bool nullSrc;
    rsize_t destsz;
    rsize_t count;
    int srcOffset;  // source inside the destination buffer when >= 0 (overlap cases)
    bool ok;
};

TEST(MemcpyS, Constraints) {
    const CopyCase cases[] = {
            {"copy", false, false, 16, 8, -1, true},
            {"whole destination", false, false, 16, 16, -1, true},
            {"zero count zero size", false, false, 0, 0, -1, true},
            {"zero count", false, false, 16, 0, -1, true},
            {"null destination", true, false, 16, 8, -1, false},
            {"null source", false, true, 16, 8, -1, false},
            {"null both, zero count", true, true, 0, 0, -1, false},
            {"count above destination", false, false, 8, 9, -1, false},
            {"destination size of RSIZE_MAX", false, false, RSIZE_MAX, 8, -1, true},
            {"destination size above RSIZE_MAX", false, false, RSIZE_MAX + 1, 8, -1, false},
            {"count of RSIZE_MAX above the destination", false, false, 16, RSIZE_MAX, -1, false},
            {"count above RSIZE_MAX", false, false, 16, RSIZE_MAX + 1, -1, false},
            {"overlap ahead", false, false, 8, 8, 4, false},
            {"overlap same object", false, false, 8, 8, 0, false},
            {"adjacent, no overlap", false, false, 8, 8, 8, true},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> dest(32, 0xEE);
        std::vector<unsigned char> src(32);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i + 1);
        const void* from = c.srcOffset >= 0 ? dest.data() + c.srcOffset : src.data();
        const errno_t r = memcpy_s(c.nullDest ? nullptr : dest.data(), c.destsz,
                                   c.nullSrc ? nullptr : from, c.count);
        if (c.ok) {
            EXPECT_EQ(r, 0);
            if (c.srcOffset < 0) {
                EXPECT_EQ(memcmp(dest.data(), src.data(), c.count), 0);
            }
        } else {
            EXPECT_NE(r, 0);
        }
        // Never a byte beyond the declared destination size.
        const size_t end = c.destsz <= 16 ? c.destsz : 16;
        for (size_t i = end; i < dest.size() && c.srcOffset < 0; ++i) {
            ASSERT_EQ(dest[i], 0xEE) << "byte " << i;
        }
    }
}

TEST(MemcpyS, ViolationZeroesTheDestination) {
    unsigned char dest[8];
    memset(dest, 0xEE, sizeof(dest));
    const unsigned char src[16] = {1};
    EXPECT_NE(memcpy_s(dest, sizeof(dest), src, sizeof(src)), 0);
    for (unsigned char b : dest) EXPECT_EQ(b, 0);
}

TEST(MemsetS, Constraints) {
    unsigned char buf[16];
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(memset_s(buf, 8, 0, 8), 0);
    EXPECT_EQ(buf[7], 0);
    EXPECT_EQ(buf[8], 0xEE);
    EXPECT_EQ(memset_s(buf, 0, 0, 0), 0);
    EXPECT_NE(memset_s(nullptr, 8, 0, 8), 0);
    EXPECT_NE(memset_s(buf, RSIZE_MAX + 1, 0, 8), 0);
    // RSIZE_MAX itself is a size like any other.
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_EQ(memset_s(buf, RSIZE_MAX, 0x22, 8), 0);
    EXPECT_EQ(buf[7], 0x22);
    EXPECT_EQ(buf[8], 0xEE);

    // Count above the size: fills the declared size and reports the violation.
    memset(buf, 0xEE, sizeof(buf));
    EXPECT_NE(memset_s(buf, 4, 0x11, 5), 0);
    EXPECT_EQ(buf[3], 0x11);
    EXPECT_EQ(buf[4], 0xEE);
    EXPECT_NE(memset_s(buf, 4, 0, RSIZE_MAX + 1), 0);
}

}  // namespace
