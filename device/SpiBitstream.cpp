#include "SpiBitstream.h"

#include <string.h>

#include <algorithm>

namespace aidl::vendor::zelka::hardware::ir {

namespace {

constexpr int32_t kMaxEncodableCarrierHz = 1000000;

// Marks whose repeat unit (below) is longer than this are laid run by run; their periods are at
// least 128 bytes long, so runs that fill whole bytes at once are about as fast.
constexpr uint32_t kMaxUnitBytes = 1024;

// A mark's repeat units are copied forward in blocks that double up to at least this size, so the
// source of the copy stays in the first-level cache.
constexpr uint64_t kCopyBlockBytes = 8192;

// Positions in bits from the start of the buffer: the buffer's end, 8 * (lastIndex + 1), can be
// 2^32.
uint64_t bitPosition(const SpiCursor& cursor) {
    return uint64_t{cursor.byteIndex} * 8 + cursor.bitOffset;
}

void moveTo(SpiCursor* cursor, uint64_t bit) {
    cursor->byteIndex = static_cast<uint32_t>(bit / 8);
    cursor->bitOffset = static_cast<uint32_t>(bit % 8);
}

uint64_t endBit(uint32_t lastIndex) {
    return (uint64_t{lastIndex} + 1) * 8;
}

// The upper `bits` bits of a byte (bits 0 to 8).
uint32_t upperBits(uint64_t bits) {
    return (0xFF00u >> bits) & 0xFFu;
}

// Appends n bits of one value at the cursor, stopping at the buffer's end, and leaves every byte
// as the byte-at-a-time loop does: the byte the run starts inside keeps its bits (a one run adds
// its own), and each byte it enters at offset 0 is stored whole, its bits on top and zeros below.
// A run at the buffer's end writes nothing.
void appendRun(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint64_t n, bool ones) {
    const uint64_t begin = bitPosition(*cursor);
    const uint64_t end = std::min(begin + n, endBit(lastIndex));
    moveTo(cursor, end);

    uint64_t whole = begin / 8;  // first byte stored whole
    const uint64_t used = begin % 8;
    if (used != 0) {
        if (ones) {
            const uint64_t stop = std::min<uint64_t>(end - whole * 8, 8);
            buffer[whole] |= static_cast<uint8_t>((0xFFu >> used) & upperBits(stop));
        }
        ++whole;
    }
    const uint64_t wholeEnd = end / 8;
    if (wholeEnd > whole) memset(buffer + whole, ones ? 0xFF : 0, wholeEnd - whole);
    if (end % 8 != 0 && wholeEnd >= whole) {
        buffer[wholeEnd] = static_cast<uint8_t>(ones ? upperBits(end % 8) : 0);
    }
}

// A zero run. With storeZeros false it only moves the cursor, which gives the same bytes where
// they are zero already.
inline void appendZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint64_t n,
                        bool storeZeros) {
    if (storeZeros) {
        appendRun(buffer, lastIndex, cursor, n, false);
    } else {
        moveTo(cursor, std::min(bitPosition(*cursor) + n, endBit(lastIndex)));
    }
}

// A carrier period, `high` ones then `low` zeros (both at least 1). Laid back to back from a byte
// boundary, periods give bytes that repeat every lcm(high + low, 8) bits: `unitBytes` bytes.
struct MarkPattern {
    uint32_t high;
    uint32_t low;
    uint32_t unitBytes;                // 0 when longer than kMaxUnitBytes: lay run by run
    uint8_t bytes[kMaxUnitBytes + 1];  // one unit and the first byte of the next

    // The byte that starts `shift` bits (0 to 7) after byte j (below unitBytes) of the unit.
    uint8_t at(uint64_t j, uint32_t shift) const {
        if (shift == 0) return bytes[j];
        return static_cast<uint8_t>((bytes[j] << shift) | (bytes[j + 1] >> (8 - shift)));
    }
};

void initMarkPattern(MarkPattern* mark, uint32_t high, uint32_t low) {
    const uint32_t bits = high + low;
    const uint32_t unitBytes = bits / std::min(bits & (0u - bits), 8u);  // bits / gcd(bits, 8)
    mark->high = high;
    mark->low = low;
    mark->unitBytes = unitBytes <= kMaxUnitBytes ? unitBytes : 0;
    if (mark->unitBytes == 0) return;
    memset(mark->bytes, 0, unitBytes + 1);
    SpiCursor cursor = {0, 0};
    while (cursor.byteIndex <= unitBytes) {
        appendRun(mark->bytes, unitBytes, &cursor, high, true);
        appendZeros(mark->bytes, unitBytes, &cursor, low, false);
    }
}

// out[0, filled) holds whole repeat units; repeats them up to out[total).
void repeatForward(uint8_t* out, uint64_t filled, uint64_t total) {
    uint64_t block = filled;
    while (filled < total) {
        const uint64_t n = std::min(block, total - filled);
        memcpy(out + filled, out, n);
        filled += n;
        if (block < kCopyBlockBytes) block = filled;
    }
}

// Appends `periods` carrier periods at the cursor, stopping at the buffer's end, with the bytes
// that appending their runs one by one gives.
void appendMark(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t periods,
                const MarkPattern& mark, bool storeZeros) {
    if (mark.unitBytes == 0) {
        for (uint32_t i = 0; i < periods && cursor->byteIndex <= lastIndex; ++i) {
            appendRun(buffer, lastIndex, cursor, mark.high, true);
            appendZeros(buffer, lastIndex, cursor, mark.low, storeZeros);
        }
        return;
    }

    const uint64_t begin = bitPosition(*cursor);
    const uint64_t end =
            std::min(begin + uint64_t{periods} * (mark.high + mark.low), endBit(lastIndex));
    moveTo(cursor, end);

    // The byte the mark starts inside keeps its bits and gains the mark's first ones.
    const uint32_t used = static_cast<uint32_t>(begin % 8);
    const uint64_t first = (begin + 7) / 8;  // first byte stored whole
    if (used != 0) {
        const uint64_t stop = std::min<uint64_t>(end - (first - 1) * 8, 8);
        buffer[first - 1] |= static_cast<uint8_t>((mark.bytes[0] >> used) & upperBits(stop));
    }
    if (end <= first * 8) return;

    // Byte `first` starts `shift` bits into the mark: lay one unit from there, then copy it.
    const uint32_t shift = (8 - used) % 8;
    const uint64_t whole = end / 8 - first;
    uint8_t* const out = buffer + first;
    const uint64_t unit = std::min<uint64_t>(whole, mark.unitBytes);
    for (uint64_t j = 0; j < unit; ++j) out[j] = mark.at(j, shift);
    repeatForward(out, unit, whole);
    if (end % 8 != 0) {
        const uint64_t last = whole < mark.unitBytes ? whole : whole % mark.unitBytes;
        out[whole] = static_cast<uint8_t>(mark.at(last, shift) & upperBits(end % 8));
    }
}

void storeCursor(const SpiCursor& cursor, int32_t rets[2]) {
    rets[0] = static_cast<int32_t>(cursor.byteIndex);
    rets[1] = static_cast<int32_t>(cursor.bitOffset);
}

}  // namespace

void spiFillOnes(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    appendRun(buffer, lastIndex, cursor, n, true);
}

void spiFillZeros(uint8_t* buffer, uint32_t lastIndex, SpiCursor* cursor, uint32_t n) {
    appendRun(buffer, lastIndex, cursor, n, false);
}

uint32_t toUint32Saturated(double value) {
    if (!(value >= 0.0)) return 0;  // negative or NaN
    if (value >= 4294967296.0) return UINT32_MAX;
    return static_cast<uint32_t>(value);  // in range: truncates toward zero
}

uint32_t spiBitsPerPeriod(int32_t carrierHz) {
    return toUint32Saturated(2 * (1000000.0 / carrierHz));
}

void spiEncodePattern(uint8_t* buffer, uint32_t lastIndex, bool bufferZeroed, int32_t carrierHz,
                      const int32_t* pattern, uint32_t count, int32_t rets[2]) {
    if (carrierHz < 1 || carrierHz > kMaxEncodableCarrierHz) return;

    // At least two bits per period here, so high and low are both at least 1.
    const uint32_t bitsPerPeriod = spiBitsPerPeriod(carrierHz);
    const uint32_t high = bitsPerPeriod / 2;
    const uint32_t low = bitsPerPeriod - high;
    const double periodUs = bitsPerPeriod * 0.5;
    const bool storeZeros = !bufferZeroed;
    MarkPattern markPattern;
    initMarkPattern(&markPattern, high, low);

    SpiCursor cursor = {0, 0};
    double carry = 0.0;  // time in us owed to the next space
    for (uint32_t j = 0; j < count; ++j) {
        const bool mark = (j % 2) == 0;
        const double p = pattern[j];
        double d;
        if (mark) {
            d = p;
        } else {
            d = carry + p;
            carry = 0.0;
        }

        // k periods give the bytes of k period-by-period runs; past lastIndex nothing is written.
        const uint32_t k = toUint32Saturated(d / periodUs);
        if (k >= 1) {
            if (cursor.byteIndex <= lastIndex) {
                if (mark) {
                    appendMark(buffer, lastIndex, &cursor, k, markPattern, storeZeros);
                } else {
                    appendZeros(buffer, lastIndex, &cursor, uint64_t{k} * bitsPerPeriod, storeZeros);
                }
            }
            storeCursor(cursor, rets);
        }

        carry = carry + (d - periodUs * k);

        if (!mark) {
            const uint32_t r = toUint32Saturated(2 * carry);
            if (r >= 1) {
                if (cursor.byteIndex <= lastIndex) {
                    appendZeros(buffer, lastIndex, &cursor, r, storeZeros);
                }
                storeCursor(cursor, rets);
                carry = carry + r * (-0.5);
            }
        }
    }
}

}  // namespace aidl::vendor::zelka::hardware::ir
