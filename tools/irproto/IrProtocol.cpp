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

#include "IrProtocol.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "Codings.h"
#include "TextNumbers.h"

namespace zk::irproto {

using text::hex;

Window untilSplit(double nominal, double lower, const Window& floor) {
    return {nominal, nominal - lower, floor.lower(), false, true};
}

std::string describe(const Window& w) {
    using text::decimal;
    if (w.atLeast()) {
        return "at least " + decimal(w.nominal) + " (>" + (w.lowerIncluded ? "= " : " ") +
               decimal(w.lower()) + ")";
    }
    const std::string widths = w.below == w.above
                                       ? " +/- " + decimal(w.below)
                                       : " -" + decimal(w.below) + "/+" + decimal(w.above);
    return decimal(w.nominal) + widths + " " + (w.lowerIncluded ? "[" : "(") + decimal(w.lower()) +
           " .. " + decimal(w.upper()) + (w.upperIncluded ? "]" : ")");
}

namespace {

// Kernel units in whole microseconds; margins are halved with integer division as rc-core does.
constexpr int kNec = 563;
constexpr int kRc5 = 889;
constexpr int kRc6 = 444;
constexpr int kSony = 600;
constexpr int kJvc = 525;
constexpr int kSamsung = 560;
constexpr int kKaseikyo = 432;
constexpr int kRca = 500;
constexpr int kSharpPulse = 320;
constexpr int kXmp = 136;
constexpr int kRcMm = 166;
constexpr int kImon = 416;
constexpr int kMcir2 = 333;

// Both bounds excluded, as rc-core's comparisons have them.
constexpr Window within(double nominal, double halfWidth) {
    return {nominal, halfWidth, halfWidth, false, false};
}
constexpr Window atLeast(double nominal, double halfWidth) {
    return {nominal, halfWidth, std::numeric_limits<double>::infinity(), false, false};
}

Timing pulseDistance(const char* decoder, Window leaderPulse, Window leaderSpace, int unit,
                     int oneSpace, Window trailer, double trailingSpace) {
    Timing t{};
    t.coding = Coding::PulseDistance;
    t.decoder = decoder;
    t.leaderPulse = leaderPulse;
    t.leaderSpace = leaderSpace;
    t.pulse = within(unit, unit / 2);
    t.zeroSpace = within(unit, unit / 2);
    t.oneSpace = within(oneSpace, unit / 2);
    t.trailer = trailer;
    t.trailingSpace = trailingSpace;
    return t;
}

const Timing kNecTiming = [] {
    Timing t = pulseDistance("nec", within(16 * kNec, 2 * kNec), within(8 * kNec, kNec), kNec,
                             3 * kNec, atLeast(10 * kNec, kNec / 2), 10 * kNec);
    t.altLeaderPulse = within(8 * kNec, kNec / 2);
    t.repeatSpace = within(4 * kNec, kNec / 2);
    t.shortRepeatLeader = t.altLeaderPulse;
    return t;
}();

// Samsung's frames are NEC's with a 4.5 ms leader; its windows are built as NEC's: half a unit on
// the bits, the trailer and the (8-unit) leader pulse, a unit on the leader space.
const Timing kSamsungTiming = [] {
    Timing t = pulseDistance("samsung32", within(4500, kSamsung / 2), within(4500, kSamsung),
                             kSamsung, 1690, atLeast(10 * kSamsung, kSamsung / 2), 10 * kSamsung);
    t.shortRepeatLeader = t.leaderPulse;
    return t;
}();

const Timing kJvcTiming = [] {
    Timing t = pulseDistance("jvc", within(16 * kJvc, kJvc / 2), within(8 * kJvc, kJvc / 2), kJvc,
                             3 * kJvc, atLeast(35 * kJvc, kJvc / 2), 35 * kJvc);
    t.floor = atLeast(kJvc, kJvc / 2);
    t.headerlessRepeats = true;
    return t;
}();

const Timing kSanyoTiming = [] {
    Timing t = pulseDistance("sanyo", within(16 * kNec, kNec / 2), within(8 * kNec, kNec / 2), kNec,
                             3 * kNec, atLeast(10 * kNec, kNec / 2), 10 * kNec);
    t.longFirstSpace = atLeast(150 * kNec, kNec / 2);
    return t;
}();

// Kaseikyo: every window half a unit wide, as NEC's bits; the encoder ends with 173 units.
const Timing kKaseikyoTiming = pulseDistance(
        "kaseikyo", within(8 * kKaseikyo, kKaseikyo / 2), within(4 * kKaseikyo, kKaseikyo / 2),
        kKaseikyo, 3 * kKaseikyo, atLeast(10 * kKaseikyo, kKaseikyo / 2), 173 * kKaseikyo);

// RCA: leader 8u + 8u, bit pulse u, spaces 2u ("0") and 4u ("1"), stop pulse u. rc-core has no
// decoder for it: every window is half a unit wide, as rc-core's pulse-distance decoders have
// theirs, and the trailer is at least 10 units, as NEC's; the encoder ends with 16 units of dark.
const Timing kRcaTiming = [] {
    Timing t = pulseDistance("rca", within(8 * kRca, kRca / 2), within(8 * kRca, kRca / 2), kRca,
                             4 * kRca, atLeast(10 * kRca, kRca / 2), 16 * kRca);
    t.zeroSpace = within(2 * kRca, kRca / 2);
    return t;
}();

// A keymap's decoders: their windows come from the keymap's parameters (DecoderParams); the
// table holds only their coding and name.
Timing keymapTiming(Coding coding, const char* decoder) {
    Timing t{};
    t.coding = coding;
    t.decoder = decoder;
    return t;
}
const Timing kKeymapPulseDistanceTiming =
        keymapTiming(Coding::KeymapPulseDistance, "pulse_distance");
const Timing kKeymapPulseLengthTiming = keymapTiming(Coding::KeymapPulseLength, "pulse_length");
const Timing kKeymapManchesterTiming = keymapTiming(Coding::KeymapManchester, "manchester");
const Timing kKeymapSamsung36Timing = keymapTiming(Coding::KeymapSamsung36, "samsung36");

const Timing kRc5Timing = [] {
    Timing t{};
    t.coding = Coding::Rc5;
    t.decoder = "rc5";
    t.floor = atLeast(kRc5, kRc5 / 2);
    t.half = within(kRc5, kRc5 / 2);
    t.gap = atLeast(4 * kRc5, kRc5 / 2);
    t.trailer = atLeast(6 * kRc5, kRc5 / 2);
    t.trailingSpace = 10 * kRc5;
    return t;
}();

const Timing kRc6Timing = [] {
    Timing t{};
    t.coding = Coding::Rc6;
    t.decoder = "rc6";
    t.floor = atLeast(kRc6, kRc6 / 2);
    t.leaderPulse = within(6 * kRc6, kRc6);
    t.leaderSpace = within(2 * kRc6, kRc6 / 2);
    t.half = within(kRc6, kRc6 / 2);
    t.longHalf = within(2 * kRc6, kRc6 / 2);
    t.trailer = atLeast(6 * kRc6, kRc6 / 2);  // mode 6A; mode 0 ends at the next space
    t.trailingSpace = 6 * kRc6;
    return t;
}();

const Timing kSonyTiming = [] {
    Timing t{};
    t.coding = Coding::Sony;
    t.decoder = "sony";
    t.floor = atLeast(kSony, kSony / 2);
    t.leaderPulse = within(4 * kSony, kSony / 2);
    t.leaderSpace = within(kSony, kSony / 2);
    t.pulse = within(kSony, kSony / 2);
    t.onePulse = within(2 * kSony, kSony / 2);
    // rc-core takes a unit off a bit space and reads the rest above its floor as the frame's end.
    t.zeroSpace = untilSplit(kSony, kSony - kSony / 2, t.floor);
    t.trailer = atLeast(11 * kSony, kSony / 2);
    t.trailingSpace = 11 * kSony;
    return t;
}();

const Timing kSharpTiming = [] {
    Timing t{};
    t.coding = Coding::Sharp;
    t.decoder = "sharp";
    t.pulse = within(kSharpPulse, kSharpPulse / 2);
    t.zeroPeriod = within(1000, 640);
    t.onePeriod = within(2000, 640);
    t.halfGap = within(40000, 10000);
    t.trailer = atLeast(5000, kSharpPulse / 2);
    t.trailingSpace = 40000;
    return t;
}();

// XMP: a 210 pulse before every nibble and closing each half, a nibble n in a space of 760 +
// n * 136, read as the value whose window (half a unit either side) holds it. rc-core's decoder
// classifies each space as it arrives: above 19240 the trailer, above 13040 the half-frame gap,
// above 624 a nibble.
constexpr double kXmpNibbleSpace = 760;
const Timing kXmpTiming = [] {
    Timing t{};
    t.coding = Coding::Xmp;
    t.decoder = "xmp";
    t.pulse = within(210, kXmp / 2);
    for (int n = 0; n < 16; ++n)
        t.symbolSpaces.push_back(within(kXmpNibbleSpace + n * kXmp, kXmp / 2));
    t.trailer = atLeast(20000, kXmpNibbleSpace);
    // Up to where the trailer (tried first) begins, that bound included.
    t.halfGap = {13800, kXmpNibbleSpace, t.trailer.lower() - 13800, false, true};
    t.trailingSpace = 80000;
    return t;
}();

// RC-MM: 1/6 ms units; the leader's windows a unit wide, the symbols' half a unit. A 12- or
// 24-bit frame ends at a space no symbol takes, which the encoder sends 1556 long.
const Timing kRcMmTiming = [] {
    Timing t{};
    t.coding = Coding::RcMm;
    t.decoder = "rc-mm";
    t.leaderPulse = within(417, kRcMm);
    t.leaderSpace = within(278, kRcMm);
    t.pulse = within(kRcMm, kRcMm / 2);
    for (int space : {278, 444, 611, 778}) t.symbolSpaces.push_back(within(space, kRcMm / 2));
    const Window& top = t.symbolSpaces.back();
    t.trailer = {1556, 1556 - top.upper(), std::numeric_limits<double>::infinity(), true, false};
    t.trailingSpace = 1556;
    return t;
}();

// iMON: every element is cut into 416 us units while more than half a unit remains; an element
// of half a unit or less is not seen at all. After an error the decoder waits for 10 ms of dark.
const Timing kImonTiming = [] {
    Timing t{};
    t.coding = Coding::Imon;
    t.decoder = "imon";
    t.half = {kImon, kImon / 2, kImon / 2, false, true};
    t.trailer = atLeast(kImon, kImon / 2);  // the first unit after the last bit must be dark
    t.trailingSpace = 24960;                // rc-core's shortest receiver timeout for it, 60 units
    return t;
}();

// MCIR-2: any element of half a unit or less resets the decoder; a first half may be as long as
// 2.5 units; the frame ends at the first dark unit after its last bit.
const Timing kMcir2Timing = [] {
    Timing t{};
    t.coding = Coding::Mcir2;
    t.decoder = "mce_kbd";
    t.floor = atLeast(kMcir2, kMcir2 / 2);
    t.leaderPulse = within(8 * kMcir2, kMcir2);
    t.half = {kMcir2, kMcir2 / 2, 3 * kMcir2 - kMcir2 / 2 - kMcir2, false, true};
    t.trailer = t.floor;
    t.trailingSpace = 10 * kMcir2;
    return t;
}();

// xbox-dvd, as ir-keytable's BPF decoder reads it: one 200 us margin for every element, "1"
// tried first, the frame reported at its stop pulse. 12 ones and 12 zeros make every frame
// 55250 us; the dark after it completes a 64 ms period.
const Timing kXboxDvdTiming = [] {
    Timing t{};
    t.coding = Coding::PulseDistance;
    t.decoder = "xbox-dvd";
    t.leaderPulse = within(4000, 200);
    t.leaderSpace = within(3900, 200);
    t.pulse = within(550, 200);
    t.zeroSpace = within(900, 200);
    t.oneSpace = within(1900, 200);
    t.endsAtStopPulse = true;
    t.trailingSpace = 8750;
    return t;
}();

constexpr uint64_t byteAt(uint64_t v, int i) {
    return (v >> (8 * i)) & 0xFF;
}
constexpr uint64_t bytes4(uint64_t b0, uint64_t b1, uint64_t b2, uint64_t b3) {
    return (b0 & 0xFF) | (b1 & 0xFF) << 8 | (b2 & 0xFF) << 16 | (b3 & 0xFF) << 24;
}
constexpr bool complement(uint64_t a, uint64_t b) {
    return ((a ^ b) & 0xFF) == 0xFF;
}

// NEC family: bytes b0..b3 in the order sent; rc-core picks the variant from the check bytes.
uint64_t packNec(uint64_t sc, unsigned) {
    return bytes4(sc >> 8, ~(sc >> 8), sc, ~sc);
}
bool unpackNec(uint64_t p, uint64_t* sc, unsigned*) {
    if (!complement(byteAt(p, 2), byteAt(p, 3)) || !complement(byteAt(p, 0), byteAt(p, 1)))
        return false;
    *sc = byteAt(p, 0) << 8 | byteAt(p, 2);
    return true;
}
uint64_t packNecx(uint64_t sc, unsigned) {
    return bytes4(sc >> 16, sc >> 8, sc, ~sc);
}
bool unpackNecx(uint64_t p, uint64_t* sc, unsigned*) {
    if (!complement(byteAt(p, 2), byteAt(p, 3)) || complement(byteAt(p, 0), byteAt(p, 1)))
        return false;
    *sc = byteAt(p, 0) << 16 | byteAt(p, 1) << 8 | byteAt(p, 2);
    return true;
}
uint64_t packNec32(uint64_t sc, unsigned) {
    return bytes4(sc >> 16, sc >> 24, sc, sc >> 8);
}
bool unpackNec32(uint64_t p, uint64_t* sc, unsigned*) {
    if (complement(byteAt(p, 2), byteAt(p, 3))) return false;
    *sc = byteAt(p, 1) << 24 | byteAt(p, 0) << 16 | byteAt(p, 3) << 8 | byteAt(p, 2);
    return true;
}

// Samsung32: address (byte0 low, byte1 high) << 8 | command; the fourth byte is ~command.
uint64_t packSamsung(uint64_t sc, unsigned) {
    return bytes4(sc >> 8, sc >> 16, sc, ~sc);
}
bool unpackSamsung(uint64_t p, uint64_t* sc, unsigned*) {
    if (!complement(byteAt(p, 2), byteAt(p, 3))) return false;
    *sc = byteAt(p, 1) << 16 | byteAt(p, 0) << 8 | byteAt(p, 2);
    return true;
}

// JVC: the first byte sent is scancode bits 15-8.
uint64_t packJvc(uint64_t sc, unsigned) {
    return (sc >> 8 & 0xFF) | (sc & 0xFF) << 8;
}
bool unpackJvc(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = (p & 0xFF) << 8 | (p >> 8 & 0xFF);
    return true;
}

// Sanyo: address (13 bits), ~address, command, ~command; only the command's check is checked.
uint64_t packSanyo(uint64_t sc, unsigned) {
    const uint64_t address = sc >> 8 & 0x1FFF;
    const uint64_t command = sc & 0xFF;
    return address | (~address & 0x1FFF) << 13 | command << 26 | (~command & 0xFF) << 34;
}
bool unpackSanyo(uint64_t p, uint64_t* sc, unsigned*) {
    const uint64_t command = p >> 26 & 0xFF;
    if (!complement(command, p >> 34)) return false;
    *sc = (p & 0x1FFF) << 8 | command;
    return true;
}

// Kaseikyo: vendor (b0 low, b1 high), b2 = address bits 3-0 << 4 | vendor parity, b3 = address
// bits 11-4, b4 = command, b5 = b2 ^ b3 ^ b4. Scancode vendor << 20 | address << 8 | command.
uint64_t vendorParity(uint64_t vendor) {
    return (vendor ^ vendor >> 4 ^ vendor >> 8 ^ vendor >> 12) & 0xF;
}
uint64_t packKaseikyo(uint64_t sc, unsigned) {
    const uint64_t vendor = sc >> 20 & 0xFFFF;
    const uint64_t address = sc >> 8 & 0xFFF;
    const uint64_t b2 = (address & 0xF) << 4 | vendorParity(vendor);
    const uint64_t b3 = address >> 4;
    const uint64_t b4 = sc & 0xFF;
    return vendor | b2 << 16 | b3 << 24 | b4 << 32 | (b2 ^ b3 ^ b4) << 40;
}
bool unpackKaseikyo(uint64_t p, uint64_t* sc, unsigned*) {
    const uint64_t vendor = p & 0xFFFF;
    const uint64_t b2 = byteAt(p, 2), b3 = byteAt(p, 3), b4 = byteAt(p, 4);
    if ((b2 & 0xF) != vendorParity(vendor) || byteAt(p, 5) != (b2 ^ b3 ^ b4)) return false;
    *sc = vendor << 20 | (b3 << 4 | b2 >> 4) << 8 | b4;
    return true;
}

// RCA: address[3:0], command[7:0], then both complemented; scancode address << 8 | command.
uint64_t packRca(uint64_t sc, unsigned) {
    const uint64_t address = sc >> 8 & 0xF;
    const uint64_t command = sc & 0xFF;
    return address | command << 4 | (~address & 0xF) << 12 | (~command & 0xFF) << 16;
}
bool unpackRca(uint64_t p, uint64_t* sc, unsigned*) {
    const uint64_t address = p & 0xF;
    const uint64_t command = p >> 4 & 0xFF;
    if ((p >> 12 & 0xF) != (~address & 0xF) || !complement(command, p >> 16)) return false;
    *sc = address << 8 | command;
    return true;
}

// A keymap's decoders read the scancode from the bits as its parameters say.
uint64_t packAsIs(uint64_t sc, unsigned) {
    return sc;
}
bool unpackAsIs(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = p;
    return true;
}

// RC5 (14 bits): S1, S2 = NOT command bit 6, T, system[4:0], command[5:0].
uint64_t packRc5(uint64_t sc, unsigned t) {
    const uint64_t s2 = (sc >> 6 & 1) ^ 1;
    return 1u << 13 | s2 << 12 | uint64_t{t & 1} << 11 | (sc >> 8 & 0x1F) << 6 | (sc & 0x3F);
}
bool unpackRc5(uint64_t p, uint64_t* sc, unsigned* t) {
    *sc = (p >> 6 & 0x1F) << 8 | ((p >> 12 & 1) ^ 1) << 6 | (p & 0x3F);
    *t = p >> 11 & 1;
    return true;
}
// RC5x (20 bits): S1, S2 = NOT scancode bit 14, T, system[4:0], command[5:0], data[5:0].
uint64_t packRc5x(uint64_t sc, unsigned t) {
    const uint64_t s2 = (sc >> 14 & 1) ^ 1;
    return uint64_t{1} << 19 | s2 << 18 | uint64_t{t & 1} << 17 | (sc >> 16 & 0x1F) << 12 |
           (sc >> 8 & 0x3F) << 6 | (sc & 0x3F);
}
bool unpackRc5x(uint64_t p, uint64_t* sc, unsigned* t) {
    *sc = (p >> 12 & 0x1F) << 16 | ((p >> 18 & 1) ^ 1) << 14 | (p >> 6 & 0x3F) << 8 | (p & 0x3F);
    *t = p >> 17 & 1;
    return true;
}
// RC5 "sz" (15 bits): S1, then the scancode's 14 bits with T in bit 12.
uint64_t packRc5Sz(uint64_t sc, unsigned t) {
    return 1u << 14 | (sc & 0x2FFF) | uint64_t{t & 1} << 12;
}
bool unpackRc5Sz(uint64_t p, uint64_t* sc, unsigned* t) {
    *sc = p & 0x2FFF;
    *t = p >> 12 & 1;
    return true;
}

// RC6: start bit 1, mode (3 bits), trailer bit, body; rc6_0 carries its toggle in the trailer
// bit, rc6_mce in body bit 15.
using coding::kRc6HeaderBits;
uint64_t rc6Header(unsigned mode, unsigned trailerBit) {
    return uint64_t{1} << 4 | uint64_t{mode} << 1 | (trailerBit & 1);
}
template <int kBodyBits>
uint64_t packRc6a(uint64_t sc, unsigned) {
    return rc6Header(6, 0) << kBodyBits | sc;
}
template <int kBodyBits>
bool unpackRc6a(uint64_t p, uint64_t* sc, unsigned*) {
    if ((p >> kBodyBits) != rc6Header(6, 0)) return false;
    *sc = p & ((uint64_t{1} << kBodyBits) - 1);
    return true;
}
uint64_t packRc6_0(uint64_t sc, unsigned t) {
    return rc6Header(0, t) << 16 | sc;
}
bool unpackRc6_0(uint64_t p, uint64_t* sc, unsigned* t) {
    if ((p >> 17) != rc6Header(0, 0) >> 1) return false;
    *sc = p & 0xFFFF;
    *t = p >> 16 & 1;
    return true;
}
// rc6_mce: scancode bit 15 is the toggle.
constexpr uint64_t kRc6MceToggleBit = 0x8000;
bool isMceCustomer(uint64_t body) {
    const uint64_t customer = body >> 16 & 0xFFFF;
    return customer == 0x800F || customer == 0x8034 || customer == 0x8046;
}
bool unpackRc6_6a32(uint64_t p, uint64_t* sc, unsigned* t) {
    return !isMceCustomer(p) && unpackRc6a<32>(p, sc, t);
}
uint64_t packRc6Mce(uint64_t sc, unsigned t) {
    return packRc6a<32>(sc | ((t & 1) != 0 ? kRc6MceToggleBit : 0), 0);
}
bool unpackRc6Mce(uint64_t p, uint64_t* sc, unsigned* t) {
    if (!isMceCustomer(p) || !unpackRc6a<32>(p, sc, t)) return false;
    *t = (*sc & kRc6MceToggleBit) != 0 ? 1 : 0;
    *sc &= ~kRc6MceToggleBit;
    return true;
}

// Sony: command[6:0], then device (5 or 8 bits), then sony20's extended byte.
uint64_t packSony12(uint64_t sc, unsigned) {
    return (sc & 0x7F) | (sc >> 16 & 0x1F) << 7;
}
bool unpackSony12(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = (p >> 7 & 0x1F) << 16 | (p & 0x7F);
    return true;
}
uint64_t packSony15(uint64_t sc, unsigned) {
    return (sc & 0x7F) | (sc >> 16 & 0xFF) << 7;
}
bool unpackSony15(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = (p >> 7 & 0xFF) << 16 | (p & 0x7F);
    return true;
}
uint64_t packSony20(uint64_t sc, unsigned) {
    return (sc & 0x7F) | (sc >> 16 & 0x1F) << 7 | (sc >> 8 & 0xFF) << 12;
}
bool unpackSony20(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = (p >> 7 & 0x1F) << 16 | (p >> 12 & 0xFF) << 8 | (p & 0x7F);
    return true;
}

// Sharp: one half is address[4:0], command[7:0], expansion, check (15 bits); the first half has
// expansion 1, check 0, the second is the first with everything but the address inverted.
uint64_t packSharp(uint64_t sc, unsigned) {
    return (sc >> 8 & 0x1F) | (sc & 0xFF) << 5 | uint64_t{1} << 13;  // expansion 1, check 0
}
bool unpackSharp(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = (p & 0x1F) << 8 | (p >> 5 & 0xFF);
    return true;
}

// XMP: nibbles n0-n15 as sent; sub-address n0 n2 (again n8 n11), n3 15, OEM n4 n5 (0x44),
// address n6 n7, n10 0 on a first frame, OBC bytes n12 n13 and n14 n15; n1 and n9 the checks.
// Scancode address << 24 | sub-address << 16 | obc1 << 8 | obc2.
uint64_t packXmp(uint64_t sc, unsigned) {
    const unsigned nibbles[coding::kXmpNibbles] = {static_cast<unsigned>(sc >> 20),
                                                   0,
                                                   static_cast<unsigned>(sc >> 16),
                                                   coding::kXmpFixedValue,
                                                   4,
                                                   4,
                                                   static_cast<unsigned>(sc >> 28),
                                                   static_cast<unsigned>(sc >> 24),
                                                   static_cast<unsigned>(sc >> 20),
                                                   0,
                                                   0,
                                                   static_cast<unsigned>(sc >> 16),
                                                   static_cast<unsigned>(sc >> 12),
                                                   static_cast<unsigned>(sc >> 8),
                                                   static_cast<unsigned>(sc >> 4),
                                                   static_cast<unsigned>(sc)};
    uint64_t p = 0;
    for (int k = 0; k < coding::kXmpNibbles; ++k) p = coding::xmpWithNibble(p, k, nibbles[k]);
    return coding::xmpWithChecks(p);
}
bool unpackXmp(uint64_t p, uint64_t* sc, unsigned*) {
    const auto n = [p](int k) { return uint64_t{coding::xmpNibble(p, k)}; };
    if (n(coding::kXmpFixedNibble) != coding::kXmpFixedValue || coding::xmpHalfSum(p, 0) != 0 ||
        coding::xmpHalfSum(p, 1) != 0 || n(0) != n(8) || n(2) != n(11)) {
        return false;
    }
    *sc = n(6) << 28 | n(7) << 24 | n(0) << 20 | n(2) << 16 | n(12) << 12 | n(13) << 8 |
          n(14) << 4 | n(15);
    return true;
}

// RC-MM: the bits as sent; rc-mm-32 with bits 19-18 not both set carries its toggle in bit 15.
uint64_t packRcMm(uint64_t sc, unsigned) {
    return sc;
}
bool unpackRcMm(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = p;
    return true;
}
uint64_t packRcMm32(uint64_t sc, unsigned t) {
    return sc | ((t & 1) != 0 ? toggleBitOf(Protocol::RcMm32, sc) : 0);
}
bool unpackRcMm32(uint64_t p, uint64_t* sc, unsigned* t) {
    const uint64_t bit = toggleBitOf(Protocol::RcMm32, p);
    *t = (p & bit) != 0 ? 1 : 0;
    *sc = p & ~bit;
    return true;
}

// iMON: scancode bits 30-0 as sent.
uint64_t packImon(uint64_t sc, unsigned) {
    return sc & 0x7FFFFFFF;
}
bool unpackImon(uint64_t p, uint64_t* sc, unsigned*) {
    *sc = p & 0x7FFFFFFF;
    return true;
}

// MCIR-2: header, then the body, whose low bits are the scancode (the encoder sends the others
// 0; the decoder ignores them).
template <uint64_t kHeader, int kBodyBits, uint64_t kMask>
uint64_t packMcir2(uint64_t sc, unsigned) {
    return kHeader << kBodyBits | (sc & kMask);
}
template <uint64_t kHeader, int kBodyBits, uint64_t kMask>
bool unpackMcir2(uint64_t p, uint64_t* sc, unsigned*) {
    if ((p >> kBodyBits & coding::kMcir2HeaderMask) != kHeader) return false;
    *sc = p & kMask;
    return true;
}
constexpr auto packMcir2Kbd =
        packMcir2<coding::kMcir2KeyboardHeader, coding::kMcir2KeyboardBits, 0xFFFFFF>;
constexpr auto unpackMcir2Kbd =
        unpackMcir2<coding::kMcir2KeyboardHeader, coding::kMcir2KeyboardBits, 0xFFFFFF>;
constexpr auto packMcir2Mse =
        packMcir2<coding::kMcir2MouseHeader, coding::kMcir2MouseBits, 0x1FFFFF>;
constexpr auto unpackMcir2Mse =
        unpackMcir2<coding::kMcir2MouseHeader, coding::kMcir2MouseBits, 0x1FFFFF>;

// xbox-dvd: the word ~code << 12 | code, most significant bit first; payload bit i is word bit
// 23 - i.
uint64_t reverseXboxDvd(uint64_t v) {
    uint64_t r = 0;
    for (int i = 0; i < coding::kXboxDvdBits; ++i)
        r |= (v >> i & 1) << (coding::kXboxDvdBits - 1 - i);
    return r;
}
uint64_t packXboxDvd(uint64_t sc, unsigned) {
    const uint64_t code = sc & coding::kXboxDvdCode;
    return reverseXboxDvd((~code & coding::kXboxDvdCode) << 12 | code);
}
bool unpackXboxDvd(uint64_t p, uint64_t* sc, unsigned*) {
    const uint64_t word = reverseXboxDvd(p);
    if (((word >> 12 ^ word) & coding::kXboxDvdCode) != coding::kXboxDvdCode) return false;
    *sc = word & coding::kXboxDvdCode;
    return true;
}

constexpr double kNecPeriod = 108000;
constexpr double kRc5Period = 64 * 2 * kRc5;  // 64 bit cells
constexpr double kRc6Period = 107000;
constexpr double kSonyPeriod = 45000;

constexpr ProtocolInfo kProtocols[] = {
        {Protocol::Nec, "nec", true, &kNecTiming, 38000, kNec, 0xFFFF, false, 0, 32, 0, kNecPeriod,
         kNecPeriod, packNec, unpackNec, nullptr},
        {Protocol::Necx, "necx", true, &kNecTiming, 38000, kNec, 0xFFFFFF, false, 0, 32, 0,
         kNecPeriod, kNecPeriod, packNecx, unpackNecx, nullptr},
        {Protocol::Nec32, "nec32", true, &kNecTiming, 38000, kNec, 0xFFFFFFFF, false, 0, 32, 0,
         kNecPeriod, kNecPeriod, packNec32, unpackNec32, nullptr},
        {Protocol::Rc5, "rc5", true, &kRc5Timing, 36000, kRc5, 0x1F7F, true, 0, 14, 0, kRc5Period,
         kRc5Period, packRc5, unpackRc5, nullptr},
        {Protocol::Rc5x20, "rc5x_20", true, &kRc5Timing, 36000, kRc5, 0x1F7F3F, true, 0, 20, 8,
         kRc5Period, kRc5Period, packRc5x, unpackRc5x, nullptr},
        {Protocol::Rc5Sz, "rc5_sz", true, &kRc5Timing, 36000, kRc5, 0x2FFF, true, 0, 15, 0,
         kRc5Period, kRc5Period, packRc5Sz, unpackRc5Sz, nullptr},
        {Protocol::Rc6_0, "rc6_0", true, &kRc6Timing, 36000, kRc6, 0xFFFF, true, 0,
         kRc6HeaderBits + 16, 0, kRc6Period, kRc6Period, packRc6_0, unpackRc6_0, nullptr},
        {Protocol::Rc6_6a20, "rc6_6a_20", true, &kRc6Timing, 36000, kRc6, 0xFFFFF, false, 0,
         kRc6HeaderBits + 20, 0, kRc6Period, kRc6Period, packRc6a<20>, unpackRc6a<20>, nullptr},
        {Protocol::Rc6_6a24, "rc6_6a_24", true, &kRc6Timing, 36000, kRc6, 0xFFFFFF, false, 0,
         kRc6HeaderBits + 24, 0, kRc6Period, kRc6Period, packRc6a<24>, unpackRc6a<24>, nullptr},
        {Protocol::Rc6_6a32, "rc6_6a_32", true, &kRc6Timing, 36000, kRc6, 0xFFFFFFFF, false, 0,
         kRc6HeaderBits + 32, 0, kRc6Period, kRc6Period, packRc6a<32>, unpackRc6_6a32, nullptr},
        {Protocol::Rc6Mce, "rc6_mce", true, &kRc6Timing, 36000, kRc6, 0xFFFF7FFF, true,
         kRc6MceToggleBit, kRc6HeaderBits + 32, 0, kRc6Period, kRc6Period, packRc6Mce, unpackRc6Mce,
         nullptr},
        {Protocol::Sony12, "sony12", true, &kSonyTiming, 40000, kSony, 0x1F007F, false, 0, 12, 0,
         kSonyPeriod, kSonyPeriod, packSony12, unpackSony12, nullptr},
        {Protocol::Sony15, "sony15", true, &kSonyTiming, 40000, kSony, 0xFF007F, false, 0, 15, 0,
         kSonyPeriod, kSonyPeriod, packSony15, unpackSony15, nullptr},
        {Protocol::Sony20, "sony20", true, &kSonyTiming, 40000, kSony, 0x1FFF7F, false, 0, 20, 0,
         kSonyPeriod, kSonyPeriod, packSony20, unpackSony20, nullptr},
        {Protocol::Jvc, "jvc", true, &kJvcTiming, 38000, kJvc, 0xFFFF, false, 0, 16, 0, 59000,
         46000, packJvc, unpackJvc, nullptr},
        {Protocol::Sanyo, "sanyo", true, &kSanyoTiming, 38000, kNec, 0x1FFFFF, false, 0, 42, 0,
         kNecPeriod, kNecPeriod, packSanyo, unpackSanyo, nullptr},
        {Protocol::Sharp, "sharp", true, &kSharpTiming, 38000, 40, 0x1FFF, false, 0, 15, 0, 134000,
         134000, packSharp, unpackSharp, nullptr},
        {Protocol::Samsung32, "samsung32", false, &kSamsungTiming, 38000, kSamsung, 0xFFFFFF, false,
         0, 32, 0, kNecPeriod, kNecPeriod, packSamsung, unpackSamsung, "address << 8 | command"},
        {Protocol::Kaseikyo, "kaseikyo", false, &kKaseikyoTiming, 37000, kKaseikyo, 0xFFFFFFFFF,
         false, 0, 48, 0, 130000, 130000, packKaseikyo, unpackKaseikyo,
         "vendor << 20 | address << 8 | command"},
        // The rest of rc-core's protocols. Frame periods are rc-core's repeat periods for them.
        {Protocol::Xmp, "xmp", false, &kXmpTiming, 38000, kXmp, 0xFFFFFFFF, false, 0, 64, 0, 125000,
         125000, packXmp, unpackXmp, nullptr},
        {Protocol::RcMm12, "rc-mm-12", true, &kRcMmTiming, 36000, kRcMm, 0xFFF, false, 0, 12, 0,
         114000, 114000, packRcMm, unpackRcMm, nullptr},
        {Protocol::RcMm24, "rc-mm-24", true, &kRcMmTiming, 36000, kRcMm, 0xFFFFFF, false, 0, 24, 0,
         114000, 114000, packRcMm, unpackRcMm, nullptr},
        {Protocol::RcMm32, "rc-mm-32", true, &kRcMmTiming, 36000, kRcMm, 0xFFFFFFFF, true,
         coding::kRcMmToggleBit, 32, 0, 114000, 114000, packRcMm32, unpackRcMm32, nullptr},
        {Protocol::Imon, "imon", true, &kImonTiming, 38000, kImon, 0x7FFFFFFF, false, 0,
         coding::kImonBits, 0, 114000, 114000, packImon, unpackImon, nullptr},
        {Protocol::Mcir2Kbd, "mcir2-kbd", true, &kMcir2Timing, 36000, kMcir2, 0xFFFFFF, false, 0,
         coding::kMcir2HeaderBits + coding::kMcir2KeyboardBits, 0, 100000, 100000, packMcir2Kbd,
         unpackMcir2Kbd, nullptr},
        {Protocol::Mcir2Mse, "mcir2-mse", true, &kMcir2Timing, 36000, kMcir2, 0x1FFFFF, false, 0,
         coding::kMcir2HeaderBits + coding::kMcir2MouseBits, 0, 100000, 100000, packMcir2Mse,
         unpackMcir2Mse, nullptr},
        {Protocol::XboxDvd, "xbox-dvd", false, &kXboxDvdTiming, 38000, 550, 0xFFF, false, 0,
         coding::kXboxDvdBits, 0, 64000, 64000, packXboxDvd, unpackXboxDvd, nullptr},
        // A frame is 56.5 ms whatever the code (twelve ones): 8 ms of dark between frames.
        {Protocol::Rca, "rca", false, &kRcaTiming, 56000, kRca, 0xFFF, false, 0, 24, 0, 64500,
         64500, packRca, unpackRca, "address << 8 | command"},
        // A keymap's decoders, as their defaults have them; a keymap's parameters give each code
        // its own bits, mask and toggle. Their frames start 108 ms apart, as most
        // pulse-distance remotes' do, at the 38 kHz most remotes use.
        {Protocol::PulseDistance, "pulse_distance", false, &kKeymapPulseDistanceTiming, 38000, 0,
         0xF, false, 0, 4, 0, kNecPeriod, kNecPeriod, packAsIs, unpackAsIs, "4 bits"},
        {Protocol::PulseLength, "pulse_length", false, &kKeymapPulseLengthTiming, 38000, 0, 0xF,
         false, 0, 4, 0, kNecPeriod, kNecPeriod, packAsIs, unpackAsIs, "4 bits"},
        {Protocol::Manchester, "manchester", false, &kKeymapManchesterTiming, 38000, 0, 0x3FFF,
         false, 0, 14, 0, kNecPeriod, kNecPeriod, packAsIs, unpackAsIs, "14 bits, the first a 1"},
        {Protocol::Samsung36, "samsung36", false, &kKeymapSamsung36Timing, 38000, 500, 0xFFFFFFFFF,
         false, 0, 36, 0, kNecPeriod, kNecPeriod, packAsIs, unpackAsIs, "36 bits"},
};

// Each row at its enumerator's place, every enumerator with a row: info() indexes by the enum.
constexpr bool rowsInEnumOrder() {
    for (size_t i = 0; i < std::size(kProtocols); ++i) {
        if (static_cast<size_t>(kProtocols[i].protocol) != i) return false;
    }
    return std::size(kProtocols) == static_cast<size_t>(Protocol::Samsung36) + 1;
}
static_assert(rowsInEnumOrder(), "the protocol table's rows must follow the Protocol enum");

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

}  // namespace

const ProtocolInfo* protocolsBegin() {
    return std::begin(kProtocols);
}
const ProtocolInfo* protocolsEnd() {
    return std::end(kProtocols);
}

const ProtocolInfo& info(Protocol protocol) {
    return kProtocols[static_cast<size_t>(protocol)];
}

uint64_t toggleBitOf(Protocol protocol, uint64_t scancode) {
    if (protocol == Protocol::RcMm32 &&
        (scancode & coding::kRcMmFixedMode) == coding::kRcMmFixedMode) {
        return 0;
    }
    return info(protocol).toggleBit;
}

static_assert(std::size(kProtocols) <= 64, "a ProtocolSet has a bit for each protocol");

ProtocolSet ProtocolSet::all() {
    ProtocolSet s;
    for (const ProtocolInfo& p : kProtocols) {
        const bool needsKeymap = p.protocol == Protocol::PulseDistance ||
                                 p.protocol == Protocol::PulseLength ||
                                 p.protocol == Protocol::Manchester;
        if (!needsKeymap) s = s.with(p.protocol);
    }
    return s;
}

ProtocolSet ProtocolSet::only(Protocol protocol) {
    return ProtocolSet().with(protocol);
}

ProtocolSet ProtocolSet::keymap(Protocol protocol) {
    // A group is one decoder's protocols, but for rc5_sz: the rc5 decoder reads it, under a word
    // of its own.
    const auto apart = [](Protocol p) { return p == Protocol::Rc5Sz; };
    ProtocolSet s;
    for (const ProtocolInfo& p : kProtocols) {
        if (p.timing == info(protocol).timing && apart(p.protocol) == apart(protocol)) {
            s = s.with(p.protocol);
        }
    }
    return s;
}

ProtocolSet ProtocolSet::with(Protocol protocol) const {
    ProtocolSet s = *this;
    s.bits_ |= uint64_t{1} << static_cast<unsigned>(protocol);
    return s;
}

bool sameProtocolName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && (a[i] == '-' || a[i] == '_')) ++i;
        while (j < b.size() && (b[j] == '-' || b[j] == '_')) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (lower(a[i++]) != lower(b[j++])) return false;
    }
}

const ProtocolInfo* findProtocol(std::string_view name) {
    for (const ProtocolInfo& p : kProtocols) {
        if (sameProtocolName(name, p.name)) return &p;
    }
    return nullptr;
}

Result<Code> parseCode(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return Result<Code>::fail("expected PROTOCOL:SCANCODE, got " + quoted(trim(text)));
    }
    const std::string_view name = trim(text.substr(0, colon));
    const std::string_view number = trim(text.substr(colon + 1));
    const ProtocolInfo* p = findProtocol(name);
    if (p == nullptr) return Result<Code>::fail("unknown protocol " + quoted(name));

    std::string_view digits = number;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t scancode = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, scancode, base);
    if (digits.empty() || ec != std::errc() || ptr != end) {
        return Result<Code>::fail("malformed scancode " + quoted(number) +
                                  ": expected a hex number with 0x or a decimal number" +
                                  (ec == std::errc::result_out_of_range ? " below 2^64" : ""));
    }
    const uint64_t allowed = p->allowedBits();
    if ((scancode & ~allowed) != 0) {
        return Result<Code>::fail("scancode " + quoted(number) + " has bits outside " + p->name +
                                  "'s mask " + hex(allowed) + ": " + hex(scancode & ~allowed));
    }
    return Result<Code>::ok({p->protocol, scancode});
}

namespace {

std::string formatMasked(Protocol protocol, uint64_t scancode, uint64_t mask) {
    int digits = 1;
    while (digits < 16 && (mask >> (4 * digits)) != 0) ++digits;
    char text[48];
    std::snprintf(text, sizeof text, "%s:0x%0*llx", info(protocol).name, digits,
                  static_cast<unsigned long long>(scancode));
    return text;
}

}  // namespace

std::string formatCode(Protocol protocol, uint64_t scancode) {
    return formatMasked(protocol, scancode, info(protocol).scancodeMask);
}

std::string formatCode(const Code& code) {
    return formatMasked(code.protocol, code.scancode, scancodeMask(code));
}

}  // namespace zk::irproto
