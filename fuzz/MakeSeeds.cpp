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

// Writes the fuzz targets' seed corpora: real remote-control frames and the boundary cases of a
// transmission for fuzz_transmit, the writer's edge cases for fuzz_writer, and texts of each
// format for zkir's readers (fuzz_read_NAME; Flipper `.ir` files for fuzz_read_flipper).
// Usage: fuzz_seeds DIR   (creates DIR/transmit, DIR/writer and DIR/read_NAME)

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "FuzzInput.h"

namespace {

using zk::fuzz::TransmitInput;
using zk::fuzz::WriterInput;
using zk::fuzz::WriterRun;

// The int32 limits are reachable in a transmit seed because the carrier and the elements are int32
// in the input layout. They go out as their two's complement bytes, so kMin is written as 00 00 00
// 80.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Pulse-distance codes (NEC, Samsung, JVC, Kaseikyo, RCA): a leader, then each bit as a mark
// followed by a short or long space, least significant bit first, then a stop mark.
std::vector<int32_t> pulseDistance(int32_t leadMark, int32_t leadSpace, int32_t mark,
                                   int32_t zeroSpace, int32_t oneSpace, uint64_t code, int bits) {
    // The result has 2 + 2 * bits + 1 elements, 67 for a 32-bit code. The count is odd, so the
    // pattern starts and ends with a mark, which is what keeps even indexes marks and odd indexes
    // spaces.
    std::vector<int32_t> p = {leadMark, leadSpace};
    // The code is 64 bits wide because the Kaseikyo seed sends 48 of them. The shift bounds bits
    // to at most 64.
    for (int i = 0; i < bits; ++i) {
        p.push_back(mark);
        // Only the space carries the bit. For NEC's 0xED12FF00 the low byte 00 goes first as eight
        // zeroSpace gaps, then FF as eight oneSpace gaps, then 0x12 and 0xED.
        p.push_back(((code >> i) & 1) != 0 ? oneSpace : zeroSpace);
    }
    // Without this mark the last space would have no edge to end it, and the last bit could not be
    // told from the silence after the frame.
    p.push_back(mark);
    return p;
}

// Sony SIRC: a 2400 us leader, then each bit (least significant first) as a 600 us space and a
// 1200 us (one) or 600 us (zero) mark. Ends with a mark.
std::vector<int32_t> sirc(uint32_t code, int bits) {
    // The leader is a lone mark. The space that follows it is the first half of the first bit, so
    // there is no separate leader space.
    std::vector<int32_t> p = {2400};
    for (int i = 0; i < bits; ++i) {
        p.push_back(600);
        // Here the mark carries the bit, unlike in pulseDistance. 0x095 starts with bits 1, 0, 1,
        // so the pattern starts 2400, 600, 1200, 600, 600, 600, 1200. Twelve bits give 25
        // elements.
        p.push_back(((code >> i) & 1) != 0 ? 1200 : 600);
    }
    return p;
}

// Half-bit levels (true: carrier on) of equal length merged into a pattern that starts with a
// mark.
std::vector<int32_t> fromLevels(const std::vector<std::pair<bool, int32_t>>& levels) {
    // Elements of the result alternate mark, space, mark and so on. Two neighbouring half-bits at
    // the same level must therefore become one longer element; pushed separately, the second would
    // be taken for the opposite level.
    std::vector<int32_t> p;
    // The starting value is not compared with anything: while p is empty the first mark goes to
    // the push branch, which sets current.
    bool current = true;
    for (const auto& [on, us] : levels) {
        if (p.empty() && !on) continue;  // a leading space sends nothing
        if (!p.empty() && on == current) {
            // Half-bits of different lengths merge as well, as around RC6's toggle bit: 444 + 889
            // gives 1333.
            p.back() += us;
        } else {
            p.push_back(us);
            current = on;
        }
    }
    // A trailing space is kept, so unlike pulseDistance and sirc this can return an even number of
    // elements. Levels without any mark give an empty pattern.
    return p;
}

// Philips RC5: 14 Manchester bits of 2 x 889 us, most significant first; a one is space then
// mark, a zero mark then space.
std::vector<int32_t> rc5(uint32_t bits14) {
    std::vector<std::pair<bool, int32_t>> levels;
    // Bits above the lowest 14 are ignored. The count is fixed, so leading zeros are sent too.
    for (int i = 13; i >= 0; --i) {
        const bool one = ((bits14 >> i) & 1) != 0;
        // The first half has the opposite level to the bit and the second half has the bit's
        // level. Equal neighbours thus keep 889 us elements, while a change of bit joins two
        // halves into 1778. The seed's bits start 1, 1, 0: the first space is dropped, leaving
        // 889, 889, 1778.
        levels.push_back({!one, 889});
        levels.push_back({one, 889});
    }
    return fromLevels(levels);
}

// Philips RC6 mode 0: a 2666/889 us leader, start bit 1, mode 000, a double-length toggle bit,
// then 16 bits of address and command; a one is mark then space (444 us each).
std::vector<int32_t> rc6(uint16_t addressCommand, bool toggle) {
    // The leader goes through the same list as the bits, so the merging in fromLevels sees the
    // whole frame.
    std::vector<std::pair<bool, int32_t>> levels = {{true, 2666}, {false, 889}};
    // The polarity is the reverse of rc5: a one has the carrier on in its first half. The half
    // length is a parameter because the toggle bit alone uses 889 instead of 444.
    auto bit = [&levels](bool one, int32_t half) {
        levels.push_back({one, half});
        levels.push_back({!one, half});
    };
    // Order matters from here on, since each call appends to the frame. With toggle set, start
    // bit, mode and toggle come out as 444, 888, 444, 444, 444, 444, then a 1333 mark: the last
    // mode bit ends in a mark and the toggle bit begins with one.
    bit(true, 444);
    for (int i = 0; i < 3; ++i) bit(false, 444);
    bit(toggle, 889);
    // The address is the high byte and is sent first, then the command: 0x040C is address 0x04,
    // command 0x0C.
    for (int i = 15; i >= 0; --i) bit(((addressCommand >> i) & 1) != 0, 444);
    return fromLevels(levels);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes as given; the seeds hold carriage returns and arbitrary binary
    // values.
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector counts as written, 0 of 0 bytes, and leaves an empty file. The empty pattern
    // text depends on that to become a seed.
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed after a short write too. Its
    // result counts because buffered bytes may only reach the disk, and fail to, at this point.
    return fclose(f) == 0 && ok;
}

// Builds a transmit seed; the default platform 0 is kNormal. raw is left false on purpose:
// encodeTransmit sets the bit itself when folding would change an element. An element of 300000
// would fold to 37856, so that seed is marked raw, while one made of 560 and 1690 is not.
TransmitInput at(int32_t carrierHz, std::vector<int32_t> pattern, uint8_t platform = 0,
                 uint8_t parameter = 0) {
    TransmitInput in;
    in.platform = platform;
    in.parameter = parameter;
    in.carrierHz = carrierHz;
    in.pattern = std::move(pattern);
    return in;
}

// A run that continues at the cursor, as move stays false. n should be at least 1, because the
// decoder reads 0 back as 1.
WriterRun ones(uint32_t n) {
    WriterRun r;
    r.ones = true;
    r.n = n;
    return r;
}

// The same as ones, relying on WriterRun's default of ones being false.
WriterRun zeros(uint32_t n) {
    WriterRun r;
    r.n = n;
    return r;
}

// Takes the run by value, so it can wrap a fresh ones() or zeros() and hand back the changed copy.
// To survive encoding, byteIndex must be below the buffer's size, since the decoder takes it
// modulo that size, and bitOffset must be 0 to 7, since the encoder keeps three bits.
WriterRun movedTo(WriterRun r, uint32_t byteIndex, uint32_t bitOffset) {
    r.move = true;
    r.byteIndex = byteIndex;
    r.bitOffset = bitOffset;
    return r;
}

// size must be 1 to 4096. It is stored as size - 1 and reduced modulo 4096 on decoding: 4096 is
// stored as 4095 and comes back whole, but 4097 would come back as 1. A seed of 0 means a zeroed
// buffer.
WriterInput buffer(size_t size, uint8_t seed, std::vector<WriterRun> runs) {
    WriterInput in;
    in.size = size;
    in.contentSeed = seed;
    in.runs = std::move(runs);
    return in;
}

// The length is the string's own, so no terminating zero ends up in the seed.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One parsed signal in a Flipper file's own form.
std::string parsed(const char* name, const char* protocol, const char* address,
                   const char* command) {
    // The closing "#" line lets entries be joined one after another behind a single header, as the
    // every-protocol file does.
    return std::string("name: ") + name + "\ntype: parsed\nprotocol: " + protocol +
           "\naddress: " + address + "\ncommand: " + command + "\n#\n";
}

// Flipper .ir files: every parsed protocol, raw signals, the shapes real files take and the
// faults the reader refuses.
std::vector<std::pair<std::string, std::string>> flipperFiles() {
    // Shared by the files whose header is not itself the point; the others below spell out their
    // own or leave it out.
    const std::string header = "Filetype: IR signals file\nVersion: 1\n#\n";
    // Columns are protocol, address and command, the last two as four hex bytes each.
    const char* const protocols[][3] = {
            {"NEC", "04 00 00 00", "1D 00 00 00"},       {"NECext", "00 EF 00 00", "06 F9 00 00"},
            {"NEC42", "51 00 00 00", "17 00 00 00"},     {"NEC42ext", "51 C0 F5 03", "17 E8 00 00"},
            {"Samsung32", "07 00 00 00", "02 00 00 00"}, {"RC5", "01 00 00 00", "37 00 00 00"},
            {"RC5X", "08 00 00 00", "57 00 00 00"},      {"RC6", "00 00 00 00", "F5 00 00 00"},
            {"SIRC", "01 00 00 00", "65 00 00 00"},      {"SIRC15", "B0 00 00 00", "10 00 00 00"},
            {"SIRC20", "10 04 00 00", "60 00 00 00"},    {"Kaseikyo", "90 02 20 00", "40 03 00 00"},
            {"RCA", "0F 00 00 00", "34 00 00 00"},       {"Pioneer", "A1 00 00 00", "84 00 00 00"},
    };
    std::vector<std::pair<std::string, std::string>> files;
    std::string all = header;
    for (const auto& p : protocols) {
        // One file per protocol lets the fuzzer mutate a protocol by itself. The protocol name
        // becomes part of the file name, so a repeated row would overwrite the earlier file.
        files.push_back({std::string("parsed-") + p[0], header + parsed("Power", p[0], p[1], p[2])});
        // In the joined file the key is named after its protocol, so the signals stay
        // distinguishable.
        all += parsed(p[0], p[0], p[1], p[2]);
    }
    files.push_back({"every-protocol", all});
    // Seven timings, an odd count, so the signal ends with a mark.
    const std::string raw =
            "name: Vol_up\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\n"
            "data: 9024 4512 579 552 579 1683 579\n";
    files.push_back({"raw", header + raw});
    // A byte order mark, CRLF line ends, the library file type and two keys with the same name.
    // The byte order mark is a literal of its own because a hex escape takes all hex digits that
    // follow: joined to "Filetype", \xBF would swallow the F.
    files.push_back({"library-crlf-bom",
                     "\xEF\xBB\xBF"
                     "Filetype: IR library file\r\nVersion: 1\r\n#\r\n"
                     "name: Power\r\ntype: parsed\r\nprotocol: RC5\r\naddress: 01 00 00 00\r\n"
                     "command: 4C 00 00 00\r\n#\r\nname: Power\r\ntype: raw\r\nfrequency: "
                     "36000\r\nduty_cycle: 0.33\r\ndata: 889 889 1778\r\n"});
    // Data and address continue on lines of their own, one key has an empty name, and the command
    // has three bytes instead of four.
    files.push_back({"continued", header + "name: A\ntype: raw\nfrequency: 40000\n"
                                           "duty_cycle: 0.33\ndata:\n 2400 600\n 1200\n"
                                           "name: \ntype: parsed\nprotocol: NECext\n"
                                           "address: 00 00\n 00 00\ncommand: 00 00 00\n"});
    // Another file type, and a raw signal with neither frequency nor duty cycle.
    files.push_back({"irtest",
                     "Filetype: IR tests file\nVersion: 1\n#\nname: decoder_input1\n"
                     "type: raw\ndata: 1000000 9000 4500 560\n"});
    // Starts directly with a signal, writes the protocol in lower case and adds a repeat field.
    files.push_back({"no-header",
                     "name: K\ntype: parsed\nprotocol: nec\naddress: 04 00 00 00\n"
                     "command: 1D 00 00 00\nrepeat: true\n"});
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, which keeps it apart from the 1 returned when a seed could not be
    // written.
    if (argc != 2) {
        fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The parent comes first because mkdir creates one level only; the directory that holds DIR
    // must already exist. Results are not checked, so a second run over existing directories
    // works, and a directory that is really missing shows up when writeFile cannot open a file in
    // it.
    for (const std::string& d : {dir, dir + "/transmit", dir + "/writer"}) mkdir(d.c_str(), 0755);
    // Texts as people write them, and the edges each reader must refuse.
    const std::vector<std::pair<std::string, std::vector<std::string>>> texts = {
            {"pattern", {"9000,4500,560,560,560", " 1 , -2 ,3", "", "+5", "1,,2", "2147483648"}},
            {"raw",
             {"+9000 -4500 +560 -560", "+1,-2,+3", "+1 +2", "-1", "+1,", "+2147483647",
              "889 889 1778 # comment\n+889,-889 // rest\n+889\n",
              "+9028 -4514 +549 -125000\n # carrier 38000Hz, timeout 125000\n"}},
            {"scancode",
             {"nec:0x0408", "necx:0x123456", "rc5:0x050c", "RC6_MCE:0x800f0416", "sony20:1234",
              "sharp:0x1fff", "samsung32:0x070702", "kaseikyo:0x2002ff176", "jvc : 0x1", "nec:x",
              "nec32:18446744073709551616", "xmp:0x1234abcd", "rc-mm-12:0x123",
              "rc_mm_32:0x1234f678", "imon:0x2a8195b7", "mcir2-kbd:0x000402", "mcir2-mse:0x20",
              "xbox_dvd:0xa0b"}},
            {"pronto",
             {"0000 006D 0002 0000 0157 00AC 0015 0689", "0000 0073 0000 0001 0020 0040",
              "5000 0073 0000 0001 0005 000C", "5001 0073 0000 0002 0005 000C 0001 0000",
              "6000 0073 0000 0001 0004 000C", "900A 006D 0000 0001 04FB 08F7",
              "0000 0000 0001 0000 0001 0001", "0000 006d\n0001 0000\t0015 0689\n",
              "5000 0000 0000 0001 001B 0072", "6000 0000 0000 0001 0030 00D1",
              "900A 0000 0000 0001 04FB 08F7"}},
            {"mode2",
             {"carrier 38000\npulse 9000\nspace 4500\npulse 560\n",
              "# capture\nspace 100\npulse 1\npulse 2\nspace 3\ntimeout 5\n", "pulse x\n",
              "carrier 1\ncarrier 2\npulse 1\n",
              "Using driver default on device /dev/lirc0\nTrying device: /dev/lirc0\n"
              "Using device: /dev/lirc0\nspace 16777215\npulse 9028\nspace 4514\npulse 549\n"
              "timeout 125000\nspace 300000\npulse 9028\n",
              "Warning: Running as root.\n    99979\n\n     9028     4514      549     1708\n"
              "      305      244-pulse    40016-space\n",
              "+889 -889 +1778 -125000\n # carrier 36000Hz, timeout 125000\n",
              "carrier 36000\nscancode rc5:0x1e01 # KEY_1\nfoo 1\n",
              "pulse 100\nscancode nec:0x0408\nscancode rc6_0:017001\npulse 5\nspace 5\n",
              "_____----___--__\n"}},
            {"lirc",
             {"begin remote\n name NEC\n bits 16\n flags SPACE_ENC|CONST_LENGTH\n"
              " header 9000 4500\n one 560 1690\n zero 560 560\n ptrail 560\n"
              " pre_data_bits 16\n pre_data 0x20DF\n repeat 9000 2250\n gap 108000\n"
              " toggle_bit_mask 0x3\n begin codes\n  KEY_POWER 0x10EF\n  KEY_1 0x8877\n"
              " end codes\nend remote\n",
              "begin remote\n name mce\n bits 16\n flags RC6|CONST_LENGTH\n header 2667 889\n"
              " one 444 444\n zero 444 444\n pre_data_bits 21\n pre_data 0x37FF0\n"
              " gap 105000\n toggle_bit 22\n toggle_mask 0x8000\n begin codes\n"
              "  Power 0x7BF3\n end codes\nend remote\n"
              "begin remote\n name rc5\n bits 13\n flags RC5\n one 889 889\n zero 889 889\n"
              " plead 889\n gap 89000\n repeat_mask 0x10\n manual_sort 1\n begin codes\n"
              "  power 0x100C\n end codes\nend remote\n",
              "begin remote\n name raw\n flags RAW_CODES\n frequency 36000\n gap 40000\n"
              " begin raw_codes\n  name K\n   9000 4500 560\n  name J\n   1 2 3 4 5\n"
              " end raw_codes\nend remote\n",
              "begin remote\n name x\n flags RCMM|REVERSE\n bits 8\n zero 1 2\n one 3 4\n"
              " two 5 6\n three 7 8\n gap 0\n begin codes\n  K 0xFF\n end codes\nend remote\n",
              "begin remote\n name k\n bits 8\n one 0 0\n zero 0 0\n begin codes\n  K 1\n"
              " end codes\nend remote\n",
              "begin remote\n name\nend remote\n", "include \"x\"\n"}},
            {"keymap",
             {R"([[protocols]]
name = 'TV'
protocol = "nec"
[protocols.scancodes]
0x0408 = "KEY_POWER"
0x04fb08 = "KEY_1"
0xef12ba45 = 'KEY_2'
0x0409 = "KEY_POWER"
)",
              R"([[protocols]]
protocol = 'nec'
variant = 'necx'
[protocols.scancodes]
0x807f12 = 'KEY_A'
0x070702 = 'KEY_B'
)",
              R"([[protocols]]
protocol = 'rc-5'
variant = 'rc5'
[protocols.scancodes]
0x1e0c = 'KEY_POWER'
0xeb01 = 'KEY_X'
[[protocols]]
protocol = 'rc6'
variant = 'rc6_mce'
[protocols.scancodes]
0x800f0416 = 'KEY_PLAY'
0x02000052 = 'KEY_UP'
0x800f8416 = 'KEY_T'
)",
              R"([[protocols]]
protocol = 'raw'
carrier = 38000
[[protocols.raw]]
keycode = 'KEY_A'
raw = '+9000 -4500 560 -560 +560'
)",
              R"([[protocols]]
protocol = 'RC-5-SZ'
[protocols.scancodes]
0x28c0 = 'KEY_A'
[[protocols]]
protocol = 'sony'
variant = 'sony-20'
[protocols.scancodes]
0x1a5515 = 'KEY_B'
[[protocols]]
protocol = 'jvc'
[protocols.scancodes]
'0777' = 'KEY_C'
)",
              R"([[protocols]]
protocol = 'unknown'
[protocols.scancodes]
0x10 = 'KEY_A'
[[protocols]]
protocol = 'pulse_distance'
bits = 32
[protocols.scancodes]
0xe0e040bf = 'KEY_B'
)",
              R"([[protocols]]
name = 'Samsung AK59-00125A'
protocol = 'pulse_distance'
header_pulse = 4500
header_space = 4500
bit_pulse = 600
bit_0_space = 500
bit_1_space = 1600
bits = 32
margin = 300
trailer_pulse = 600
[protocols.scancodes]
0xe0e040bf = "KEY_POWER2"
[[protocols]]
protocol = 'samsung36'
[protocols.scancodes]
0x400e00ff = "KEY_POWER"
)",
              R"([[protocols]]
protocol = 'pulse_distance'
trailer_pulse = 450
header_optional = 1
header_pulse = 525
header_space = 6045
bits = 16
bit_pulse = 440
bit_1_space = 1645
bit_0_space = 2780
repeat_pulse = 525
repeat_space = 3000
reverse = 1
[protocols.scancodes]
0x0800 = 'KEY_POWER'
[[protocols]]
protocol = 'pulse_length'
header_pulse = 2400
header_space = 600
bit_space = 600
bit_0_pulse = 600
bit_1_pulse = 1200
bits = 12
carrier = 40000
[protocols.scancodes]
0x095 = 'KEY_A'
[[protocols]]
protocol = 'manchester'
header_pulse = 2000
header_space = 1000
toggle_bit = 11
scancode_mask = 0x2000
bits = 14
margin = 150
[protocols.scancodes]
0x114c = 'KEY_B'
0x0001 = 'KEY_C'
)",
              R"(# comment
[[protocols]]
protocol = """nec"""
x = {a = [1, 2.5, 'b'], c = 1979-05-27T07:32:00Z}
[protocols.scancodes]
"0x10" = '''KEY_A'''
)"}},
    };
    // The directory name comes from the first member of each entry, and the writing loop below
    // builds the same path. A reader added to texts needs no other change here.
    for (const auto& [reader, list] : texts) mkdir((dir + "/read_" + reader).c_str(), 0755);
    // Flipper seeds have names and come from flipperFiles instead of texts, so the loop above does
    // not create their directory.
    mkdir((dir + "/read_flipper").c_str(), 0755);

    using namespace zk::fuzz;
    // In sending order this is address 0x00, its inverse 0xFF, command 0x12 and its inverse 0xED.
    // The platform failure seeds reuse the frame, so that they differ from the plain one in the
    // platform's behaviour alone.
    const std::vector<int32_t> nec = pulseDistance(9000, 4500, 560, 560, 1690, 0xED12FF00, 32);
    // Twenty pairs that add up to 0 and a final 10: the signed sum is 10, while the sizes add up
    // to 80000000010, far beyond 32 bits. Each element still fits int32, and encodeTransmit marks
    // the seed raw because folding would change them.
    std::vector<int32_t> cancelled;
    for (int i = 0; i < 20; ++i) {
        cancelled.push_back(2000000000);
        cancelled.push_back(-2000000000);
    }
    cancelled.push_back(10);
    // The first member becomes the file name, so names must be unique. For kClosedNode the last
    // argument packs two values, the number of failing opens in the low two bits and the errno
    // above them. 2 | 2 << 2 is 10: 10 % 4 = 2 opens fail, and 10 / 4 % 3 = 2 picks EBUSY. 3 | 1
    // << 2 is 7: 3 opens fail, with EACCES. For kZeroFillFails, 33 makes the fill report 34.
    const std::vector<std::pair<const char*, TransmitInput>> transmits = {
            {"nec", at(38000, nec)},
            {"nec-repeat", at(38000, {9000, 2250, 560})},
            {"samsung32", at(38000, pulseDistance(4500, 4500, 560, 560, 1690, 0xE0E040BF, 32))},
            {"jvc", at(38000, pulseDistance(8400, 4200, 526, 526, 1574, 0xC5E8, 16))},
            {"kaseikyo", at(36700, pulseDistance(3456, 1728, 432, 432, 1296, 0x0100BCBD2002, 48))},
            {"rca", at(56000, pulseDistance(4000, 4000, 500, 1000, 2000, 0x0F50AF, 24))},
            {"sirc12", at(40000, sirc(0x095, 12))},
            {"sirc20", at(40000, sirc(0x1A0E5, 20))},
            {"rc5", at(36000, rc5(0x3 << 12 | 0x05 << 6 | 0x0C))},
            {"rc6", at(36000, rc6(0x040C, true))},
            {"worked-500k", at(500000, {5, 3})},
            {"worked-400k", at(400000, {6, 2})},
            {"short-mark", at(38000, {1})},
            {"zero-space", at(38000, {30, 0})},
            {"empty", at(38000, {})},
            {"negative-elements", at(38000, {-5, 10, 30, -20, 0, 7})},
            {"1hz", at(1, {150000, 150000})},
            {"1mhz", at(1000000, {3, 1})},
            {"cancelled-periods", at(1000000, cancelled)},
            {"longest-fuzzed", at(38000, {300000})},
            {"carrier-0", at(0, {560, 560})},
            {"carrier-negative", at(kMin, {560, 560})},
            {"carrier-above-1mhz", at(1000001, {560, 560})},
            {"carrier-max", at(kMax, {560, 560})},
            {"negative-sum", at(38000, {-8})},
            {"sum-2^31", at(38000, {kMax, 1})},
            {"sum-2^31-1", at(1, {kMax})},
            {"write-eio", at(38000, nec, kWriteFails, 0)},
            {"write-eagain", at(38000, nec, kWriteFails, 1)},
            {"short-write", at(38000, nec, kShortWrite, 7)},
            {"write-takes-nothing", at(38000, nec, kShortWrite, 0)},
            {"reopen", at(38000, nec, kClosedNode, 0)},
            {"reopen-third-attempt", at(38000, nec, kClosedNode, 2 | 2 << 2)},
            {"open-enoent", at(38000, nec, kClosedNode, 3)},
            {"open-eacces", at(38000, nec, kClosedNode, 3 | 1 << 2)},
            {"zero-fill", at(38000, {30, 0, 30}, kZeroFillFails, 33)},
    };
    // Lengths are in bits, sizes in bytes. In garbage-mid-byte the move to byte 8, bit 5 leaves
    // exactly 3 bits of a 9-byte buffer, so the zeros end at its end and the next run has no room.
    // In last-bit a single bit fills bit 71 of 0 to 71. The runs of many-lengths add up to 295
    // bits and fit the 320 available, whereas longest-run asks for far more than its 16.
    const std::vector<std::pair<const char*, WriterInput>> writers = {
            {"pack", buffer(4, 0, {ones(3), zeros(2), ones(5)})},
            {"whole-bytes", buffer(4, 0, {ones(8), ones(20)})},
            {"stop-at-last", buffer(1, 0, {ones(12)})},
            {"longest-run", buffer(2, 0, {ones(1), zeros(0xFFFFFFFF)})},
            {"garbage-mid-byte", buffer(9, 0x5A, {movedTo(zeros(3), 8, 5), ones(1)})},
            {"last-bit", buffer(9, 0x33, {movedTo(ones(1), 8, 7), ones(5)})},
            {"large", buffer(4096, 0xC3, {movedTo(ones(1000), 100, 3), zeros(7), ones(0xFFFFFFFF)})},
            {"many-lengths", buffer(40, 0x11,
                                    {ones(1), zeros(2), ones(3), zeros(4), ones(5), zeros(6),
                                     ones(7), zeros(8), ones(9), zeros(10), ones(15), zeros(16),
                                     ones(17), zeros(63), ones(64), zeros(65)})},
    };
    bool ok = true;
    for (const auto& [name, in] : transmits) {
        // The write stands before "&& ok" so that one failure does not skip the remaining files;
        // the other way round, the loop would stop writing after the first.
        ok = writeFile(dir + "/transmit/" + name, encodeTransmit(in)) && ok;
    }
    for (const auto& [name, in] : writers) {
        ok = writeFile(dir + "/writer/" + name, encodeWriter(in)) && ok;
    }
    const std::vector<std::pair<std::string, std::string>> flippers = flipperFiles();
    for (const auto& [name, text] : flippers) {
        // The .ir ending is for people and tools looking at the corpus; the fuzz target receives
        // only the contents.
        ok = writeFile(dir + "/read_flipper/" + name + ".ir", bytesOf(text)) && ok;
    }
    // Runs across the readers for the summary, while i restarts at 0 for each reader and names the
    // files.
    size_t textCount = 0;
    for (const auto& [reader, list] : texts) {
        for (size_t i = 0; i < list.size(); ++i, ++textCount) {
            const std::string& t = list[i];
            // Files are named by position, so inserting a text in the middle of a list shifts the
            // contents of the later names. Files from an earlier, longer list are not removed.
            ok = writeFile(dir + "/read_" + reader + "/" + std::to_string(i),
                           std::vector<uint8_t>(t.begin(), t.end())) &&
                 ok;
        }
    }
    // Reached after all writes were tried, so the seeds that could be written remain in place even
    // when the result is 1.
    if (!ok) {
        perror("fuzz_seeds");
        return 1;
    }
    // Flipper files count as reader seeds, together with the numbered texts.
    printf("%zu transmit, %zu writer and %zu reader seeds in %s\n", transmits.size(),
           writers.size(), textCount + flippers.size(), dir.c_str());
    return 0;
}
