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

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// What the destination holds afterwards.
enum class After {
    Copied,     // the count bytes of the source, the rest as it was
    Zeroed,     // a violation: its declared size cleared, as Annex K asks of every violation
    Untouched,  // a violation with no usable destination: nothing written
};

struct CopyCase {
    const char* name;
    bool nullDest;
    bool nullSrc;
    rsize_t destsz;
    rsize_t count;
    int srcOffset;  // -1: a source of its own; else its offset from dest in the same buffer
    After after;
};

TEST(MemcpyS, Constraints) {
    const CopyCase cases[] = {
            {"copy", false, false, 16, 8, -1, After::Copied},
            {"whole destination", false, false, 16, 16, -1, After::Copied},
            {"zero count zero size", false, false, 0, 0, -1, After::Copied},
            {"zero count", false, false, 16, 0, -1, After::Copied},
            {"null destination", true, false, 16, 8, -1, After::Untouched},
            {"null source", false, true, 16, 8, -1, After::Zeroed},
            {"null both, zero count", true, true, 0, 0, -1, After::Untouched},
            {"count above destination", false, false, 8, 9, -1, After::Zeroed},
            {"destination size of RSIZE_MAX", false, false, RSIZE_MAX, 8, -1, After::Copied},
            {"destination size above RSIZE_MAX", false, false, RSIZE_MAX + 1, 8, -1,
             After::Untouched},
            {"count of RSIZE_MAX above the destination", false, false, 16, RSIZE_MAX, -1,
             After::Zeroed},
            {"count above RSIZE_MAX", false, false, 16, RSIZE_MAX + 1, -1, After::Zeroed},
            {"overlap ahead", false, false, 8, 8, 4, After::Zeroed},
            {"overlap behind", false, false, 8, 8, -4, After::Zeroed},
            {"overlap same object", false, false, 8, 8, 0, After::Zeroed},
            {"adjacent, no overlap", false, false, 8, 8, 8, After::Copied},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is the middle of a larger buffer, so that overlaps can start on either
        // side of it; every byte starts distinct and nonzero.
        constexpr size_t kBefore = 8;
        std::vector<unsigned char> buffer(48);
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(0x80 + i);
        std::vector<unsigned char> src(32);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i + 1);
        unsigned char* dest = buffer.data() + kBefore;
        const unsigned char* from = c.srcOffset == -1 ? src.data() : dest + c.srcOffset;

        std::vector<unsigned char> expected = buffer;
        const size_t declared = c.destsz < 32 ? c.destsz : 32;  // what the buffer holds of it
        switch (c.after) {
            case After::Copied:
                std::copy(from, from + c.count, expected.begin() + kBefore);
                break;
            case After::Zeroed:
                std::fill(expected.begin() + kBefore, expected.begin() + kBefore + declared, 0);
                break;
            case After::Untouched:
                break;
        }

        const errno_t r = memcpy_s(c.nullDest ? nullptr : dest, c.destsz,
                                   c.nullSrc ? nullptr : from, c.count);
        if (c.after == After::Copied) {
            EXPECT_EQ(r, 0);
        } else {
            EXPECT_NE(r, 0);
        }
        // The destination as expected, and not a byte changed outside its declared size.
        const auto differ = std::mismatch(buffer.begin(), buffer.end(), expected.begin());
        EXPECT_TRUE(differ.first == buffer.end())
                << "byte " << (differ.first - buffer.begin()) - static_cast<long>(kBefore)
                << " of the destination is " << int{*differ.first} << ", not "
                << int{*differ.second};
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
