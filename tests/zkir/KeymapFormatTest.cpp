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

// The kernel's keymap files, read alone: what each key is sent as, what is refused and why, and
// the messages for files that are not keymaps.

#include <IrEncode.h>
#include <IrProtocol.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KeymapFormat.h"

namespace zk::zkir {
namespace {

using irproto::Code;
using irproto::Protocol;

// An absent code becomes "(none)", a text no expectation in the tables below uses, so a key that
// lost its code fails the comparison with a readable message instead of dereferencing an empty
// optional.
std::string codeText(const std::optional<Code>& code) {
    return code ? irproto::formatCode(code->protocol, code->scancode) : "(none)";
}

// Reads text that must not be a fault of the file as a whole; single keys in it may still be
// refused. It returns a value, so it can use EXPECT but not ASSERT, which needs a void function:
// after a failure the caller still gets a keymap, and has to assert how many keys or refusals it
// holds before indexing them. The name remote.toml is the one that the expected warnings and
// faults begin with.
Keymap readOk(const std::string& text) {
    Keymap keymap;
    InputError err;
    EXPECT_TRUE(readKeymap(text, "remote.toml", &keymap, &err)) << err.message();
    return keymap;
}

// One entry with one scancode.
std::string oneKey(const std::string& protocolLines, const std::string& scancode) {
    // The protocol lines may be several, joined by newlines: a variant or a parameter has to stand
    // before the [protocols.scancodes] header, because TOML gives whatever follows that header to
    // the scancodes table. The scancode goes in unquoted, as a bare TOML key, and KEY_OK is the
    // name the refusal test looks for.
    return "[[protocols]]\n" + protocolLines + "\n[protocols.scancodes]\n" + scancode +
           " = \"KEY_OK\"\n";
}

// Nine keys are declared over three entries under six names. The first usable declaration of a
// name becomes its key and the later ones are listed in that key's others, so the counts have to
// add up: six keys, two others for KEY_POWER and one for KEY_VOLUMEDOWN.
TEST(KeymapTest, ReadsEntriesVariantsSeveralScancodesAndRawTimings) {
    const Keymap keymap = readOk(R"(# A remote that speaks two protocols, and learned keys.
[[protocols]]
name = 'Living room'
protocol = "nec"
[protocols.scancodes]
0x0408 = "KEY_POWER"
0x070702 = "KEY_VOLUMEUP"
0x8012abcd = 'KEY_MUTE'
0x0409 = "KEY_POWER"

[[protocols]]
protocol = "rc-5"
variant = "rc5"
[protocols.scancodes]
0x1e0c = "KEY_POWER"
0x1e10 = "KEY_VOLUMEDOWN"
010 = "KEY_1"

[[protocols]]
protocol = "raw"
carrier = 36000
[[protocols.raw]]
keycode = "KEY_RECORD"
raw = "+9000 -4500 560 -560 +560"
[[protocols.raw]]
keycode = "KEY_VOLUMEDOWN"
raw = "100 200 300"
)");
    // The position counts distinct names in file order, not scancodes: 0x0409 repeats KEY_POWER
    // and takes no number, so KEY_VOLUMEDOWN, first met in entry 2, is 4. The entry counts
    // [[protocols]] tables from 1. The line is the scancode's own or, for raw timings, that of the
    // raw string and not of its keycode: 24 for KEY_RECORD.
    struct Want {
        const char* name;
        size_t position;
        size_t entry;
        size_t line;
        const char* code;  // "" for raw timings
        const char* declared;
        std::vector<int32_t> raw;
        std::optional<int32_t> carrierHz;
        std::vector<std::string> others;
    };
    // The declared text keeps the file's protocol and spelling while the code is what is sent: 010
    // is octal, so rc5:010 goes out as rc5:0x0008. Raw timings lose their signs, so "+9000 -4500
    // 560 -560 +560" becomes five positive durations, pulses and spaces alternating, and they take
    // the entry's carrier of 36000 Hz.
    const Want want[] = {
            // Without a variant, nec is nec, necx or nec32 by the scancode's width.
            {"KEY_POWER",
             1,
             1,
             6,
             "nec:0x0408",
             "nec:0x0408",
             {},
             {},
             {"nec:0x0409 (entry 1, line 9)", "rc5:0x1e0c (entry 2, line 15)"}},
            {"KEY_VOLUMEUP", 2, 1, 7, "necx:0x070702", "nec:0x070702", {}, {}, {}},
            {"KEY_MUTE", 3, 1, 8, "nec32:0x8012abcd", "nec:0x8012abcd", {}, {}, {}},
            {"KEY_VOLUMEDOWN",
             4,
             2,
             16,
             "rc5:0x1e10",
             "rc5:0x1e10",
             {},
             {},
             {"raw timings (entry 3, line 27)"}},
            {"KEY_1", 5, 2, 17, "rc5:0x0008", "rc5:010", {}, {}, {}},  // octal
            {"KEY_RECORD", 6, 3, 24, "", "raw timings", {9000, 4500, 560, 560, 560}, 36000, {}},
    };
    // This has to stop the test on a mismatch, since the loop below is bounded by the table and
    // would index past the end of a shorter list of keys.
    ASSERT_EQ(keymap.keys.size(), std::size(want));
    EXPECT_TRUE(keymap.refused.empty());
    for (size_t i = 0; i < std::size(want); ++i) {
        const KeymapKey& k = keymap.keys[i];
        const Want& w = want[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(k.name, w.name);
        EXPECT_EQ(k.position, w.position);
        EXPECT_EQ(k.entry, w.entry);
        EXPECT_EQ(k.line, w.line);
        // A raw key has no code and is compared as "", which is how the table marks raw timings;
        // codeText alone would give "(none)" here.
        EXPECT_EQ(k.code ? codeText(k.code) : "", w.code);
        EXPECT_EQ(k.declared, w.declared);
        // KEY_VOLUMEUP is declared as nec:0x070702 and sent as necx:0x070702, yet nothing is
        // reported: with no variant given, choosing one by the scancode's width is no
        // reclassification.
        EXPECT_EQ(k.reclassified, "");
        EXPECT_EQ(k.raw, w.raw);
        EXPECT_EQ(k.carrierHz, w.carrierHz);
        EXPECT_EQ(k.others, w.others);
        EXPECT_EQ(k.entryName, k.entry == 1 ? "Living room" : "");
    }
}

// The nec family's scancodes are sent as a receiver reads their frames; where that is not the
// code the file declares, the key says why. RC6's MCE and 6A-32 frames likewise.
TEST(KeymapTest, ReclassifiesByTheFramesCheckBytes) {
    // The protocol text may hold a variant line too, since oneKey puts it into the entry as it is.
    // The reason may be just the telling part of the message, because it is searched for and not
    // compared whole.
    struct Case {
        const char* protocol;  // the entry's protocol and variant lines
        const char* scancode;
        const char* sent;
        const char* why;  // "" when the code is sent as declared
    };
    // Two bytes are complements when they add up to 0xff. In 0xfb04f708 both fb and 04, and f7 and
    // 08, do, so both check bytes drop out and nec:0x0408 is left. In 0x0504f708 only the command
    // bytes do: f7 is dropped and the address bytes change places, 05 04 becoming 04 05, which
    // gives necx:0x040508. In necx:0x000408 the address bytes 00 04 are no complements, so it
    // stays necx.
    const Case cases[] = {
            {"protocol = 'nec'", "0x04fb08", "nec:0x0408",
             "nec:0x04fb08 is sent as nec:0x0408: its address bytes 04 fb are complements"},
            {"protocol = 'nec'", "0xfb04f708", "nec:0x0408",
             "its address bytes 04 fb are complements, and so are its command bytes"},
            {"protocol = 'nec'", "0x0504f708", "necx:0x040508",
             "nec:0x0504f708 is sent as necx:0x040508: its command bytes 08 f7 are complements"},
            {"protocol = 'nec'\nvariant = 'nec'", "0x070702", "necx:0x070702",
             "nec:0x070702 is sent as necx:0x070702: it does not fit nec's mask 0xffff"},
            {"protocol = 'nec'\nvariant = 'nec'", "0xef12ba45", "necx:0x12ef45",
             "it does not fit nec's mask 0xffff, and its command bytes 45 ba are complements"},
            {"protocol = 'nec'\nvariant = 'necx'", "0x807f12", "nec:0x8012",
             "necx:0x807f12 is sent as nec:0x8012: its address bytes 80 7f are complements"},
            {"protocol = 'nec'\nvariant = 'nec32'", "0x3085a05f", "necx:0x85305f",
             "its command bytes 5f a0 are complements"},
            {"protocol = 'rc6'\nvariant = 'rc6_mce'", "0x02000052", "rc6_6a_32:0x02000052",
             "rc6_mce:0x02000052 is sent as rc6_6a_32:0x02000052: its customer code 0x0200 is "
             "no MCE remote's"},
            {"protocol = 'rc6'\nvariant = 'rc6_6a_32'", "0x800f0416", "rc6_mce:0x800f0416",
             "its customer code 0x800f is an MCE remote's"},
            // Codes that fit their variant are sent as declared.
            {"protocol = 'nec'\nvariant = 'necx'", "0x0408", "necx:0x000408", ""},
            {"protocol = 'nec'\nvariant = 'nec32'", "0x0408", "nec32:0x00000408", ""},
            {"protocol = 'nec'\nvariant = 'nec'", "0x0408", "nec:0x0408", ""},
            {"protocol = 'rc6'\nvariant = 'rc6_mce'", "0x800f8416", "rc6_mce:0x800f8416", ""},
            // Spellings of the kernel's tools, and protocols of ours named directly.
            {"protocol = 'rc-5-sz'", "0x28c0", "rc5_sz:0x28c0", ""},
            {"protocol = 'RC5'\nvariant = 'rc-5-sz'", "0x28c0", "rc5_sz:0x28c0", ""},
            {"protocol = 'rc-5'\nvariant = 'rc-5x-20'", "0x1f7f3f", "rc5x_20:0x1f7f3f", ""},
            {"protocol = 'nec'\nvariant = 'nec-x'", "0x070702", "necx:0x070702", ""},
            {"protocol = 'Sony'\nvariant = 'sony-12'", "0x010015", "sony12:0x010015", ""},
            {"protocol = 'rc-6'\nvariant = 'rc-6-0'", "0x800c", "rc6_0:0x800c", ""},
            {"protocol = 'necx'", "0x070702", "necx:0x070702", ""},
            {"protocol = 'nec-x'", "0x0408", "necx:0x000408", ""},
            {"protocol = 'rc6_mce'", "0x800f0416", "rc6_mce:0x800f0416", ""},
            {"protocol = 'jvc'", "0xa1b2", "jvc:0xa1b2", ""},
            {"protocol = 'sanyo'", "0x1fffff", "sanyo:0x1fffff", ""},
            {"protocol = 'sharp'", "4097", "sharp:0x1001", ""},
            {"protocol = 'samsung32'", "0x070702", "samsung32:0x070702", ""},
            // The rest of the kernel's groups, as its keymaps spell them.
            {"protocol = 'imon'", "0x2a8195b7", "imon:0x2a8195b7", ""},
            {"protocol = 'xbox_dvd'", "0xa0b", "xbox-dvd:0xa0b", ""},
            {"protocol = 'mce_kbd'\nvariant = 'mcir2-kbd'", "0x000400", "mcir2-kbd:0x000400", ""},
            {"protocol = 'mce-kbd'\nvariant = 'mcir2_mse'", "0x1fffff", "mcir2-mse:0x1fffff", ""},
            {"protocol = 'rc-mm'\nvariant = 'rc_mm_12'", "0x123", "rc-mm-12:0x123", ""},
            {"protocol = 'rc_mm'\nvariant = 'rc-mm-32'", "0x12345678", "rc-mm-32:0x12345678", ""},
            {"protocol = 'xmp'", "0x1234abcd", "xmp:0x1234abcd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.scancode);
        const Keymap keymap = readOk(oneKey(c.protocol, c.scancode));
        ASSERT_EQ(keymap.keys.size(), 1u);
        const KeymapKey& k = keymap.keys[0];
        EXPECT_EQ(codeText(k.code), c.sent);
        // The empty reason needs a branch of its own: a search for an empty string succeeds in any
        // text, so the find below would pass even for a key that was reclassified without cause.
        if (*c.why == '\0') {
            EXPECT_EQ(k.reclassified, "");
        } else {
            EXPECT_NE(k.reclassified.find(c.why), std::string::npos) << k.reclassified;
        }
        // What is sent is what a receiver reads back from its frame.
        ASSERT_TRUE(k.code);
        // Reading the frame back must give the very code that was sent, so reclassifying has to
        // end at a code that stays itself. A key left as necx with address bytes 04 fb would come
        // back as nec and fail here.
        const std::optional<Code> read = irproto::readBack(*k.code);
        ASSERT_TRUE(read);
        EXPECT_EQ(codeText(read), c.sent);
    }
}

// Every protocol of ours, named as a keymap's protocol, is sent in it.
TEST(KeymapTest, TakesEveryProtocolByItsName) {
    // Walking the library's own table means that a protocol added to it is tried here without a
    // change to this test. Each one is named directly as the entry's protocol, without a variant.
    for (const irproto::ProtocolInfo* p = irproto::protocolsBegin(); p != irproto::protocolsEnd();
         ++p) {
        SCOPED_TRACE(p->name);
        // A manchester frame starts with a 1: its first bit, 13 with its defaults, set.
        const char* scancode = p->protocol == Protocol::Manchester ? "0x2000" : "0x0";
        // Scancode 0 fits any mask and keeps necx and nec32 what they are, because two zero bytes
        // are no complements of each other and so nothing is reclassified as a shorter nec code.
        const Keymap keymap = readOk(oneKey(std::string("protocol = '") + p->name + "'", scancode));
        ASSERT_EQ(keymap.keys.size(), 1u);
        ASSERT_TRUE(keymap.keys[0].code);
        // rc6_mce:0 is no MCE remote's code: a receiver reads rc6_6a_32.
        EXPECT_EQ(keymap.keys[0].code->protocol,
                  p->protocol == Protocol::Rc6Mce ? Protocol::Rc6_6a32 : p->protocol);
    }
}

// A refusal concerns one key and not the file: the read itself succeeds, and the key is found in
// refused instead of keys, with its name, its place and the reason.
TEST(KeymapTest, RefusesWhatNamesNoProtocolZkirEncodes) {
    struct Case {
        const char* protocol;
        const char* scancode;
        const char* why;
    };
    // The bits reported are those left of the scancode once the mask is taken away: 0xeb01 without
    // 0x1f7f leaves 0xe000, and 0x1a0b without 0xfff leaves 0x1000. Under nec the mask named is
    // nec32's, even with variant nec, because a scancode too wide for nec is first tried as the
    // wider forms; only one that does not fit 32 bits is refused.
    const Case cases[] = {
            {"protocol = 'unknown'", "0x10", "protocol 'unknown' names no IR protocol"},
            {"protocol = \"other\"", "0x10", "protocol 'other' names no IR protocol"},
            {"protocol = 'cec'", "0x10", "protocol 'cec' is HDMI-CEC, not IR"},
            {"protocol = 'imon_rsc'", "0x10",
             "protocol 'imon_rsc' is no kernel protocol but a BPF decoder, which zkir does not "
             "encode"},
            {"protocol = 'grundig'", "0x10", "protocol 'grundig' is no kernel protocol"},
            {"protocol = 'mce_kbd'", "0x10",
             "protocol 'mce_kbd' needs a variant: mcir2-kbd or mcir2-mse"},
            {"protocol = 'rc_mm'", "0x10",
             "protocol 'rc_mm' needs a variant: rc-mm-12, rc-mm-24 or rc-mm-32"},
            {"protocol = 'rc-6'\nvariant = 'mcir2-kbd'", "0x10",
             "variant 'mcir2-kbd' is not one of protocol 'rc-6''s"},
            {"protocol = 'mce_kbd'\nvariant = 'rc-mm-12'", "0x10",
             "variant 'rc-mm-12' is not one of protocol 'mce_kbd''s: expected mcir2-kbd or "
             "mcir2-mse"},
            {"protocol = 'sony'", "0x010015",
             "protocol 'sony' needs a variant: sony12, sony15 or sony20"},
            {"protocol = 'rc6'", "0x800f0416", "protocol 'rc6' needs a variant: rc6_0, rc6_6a_20"},
            {"protocol = 'nec'\nvariant = 'rc5'", "0x10",
             "variant 'rc5' is not one of protocol 'nec''s: expected nec, necx or nec32"},
            {"protocol = 'nec'\nvariant = 'necxx'", "0x10",
             "unknown variant 'necxx' of protocol 'nec': expected nec, necx or nec32"},
            // Scancodes outside every variant's mask.
            {"protocol = 'rc5'\nvariant = 'rc5'", "0xeb01",
             "scancode 0xeb01 has bits outside rc5's mask 0x1f7f: 0xe000"},
            {"protocol = 'rc5'", "0x0080", "has bits outside rc5's mask 0x1f7f: 0x80"},
            {"protocol = 'nec'", "0x100000000",
             "scancode 0x100000000 has bits outside nec32's mask 0xffffffff: 0x100000000"},
            {"protocol = 'nec'\nvariant = 'nec'", "0xffffffffffffffff", "outside nec32's mask"},
            {"protocol = 'sony'\nvariant = 'sony12'", "0x200000", "outside sony12's mask"},
            {"protocol = 'rc6'\nvariant = 'rc6_0'", "0x10000", "outside rc6_0's mask 0xffff"},
            {"protocol = 'imon'", "0x80000000", "outside imon's mask 0x7fffffff: 0x80000000"},
            {"protocol = 'xbox_dvd'", "0x1a0b", "outside xbox-dvd's mask 0xfff: 0x1000"},
            {"protocol = 'mce_kbd'\nvariant = 'mcir2-mse'", "0x200000",
             "outside mcir2-mse's mask 0x1fffff"},
            {"protocol = 'rc-mm'\nvariant = 'rc-mm-12'", "0x1000", "outside rc-mm-12's mask 0xfff"},
            {"protocol = 'xmp'", "0x100000000", "outside xmp's mask 0xffffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.scancode);
        const Keymap keymap = readOk(oneKey(c.protocol, c.scancode));
        // The key must not be in both lists: a refused one that also stayed in keys could still be
        // chosen and sent.
        EXPECT_TRUE(keymap.keys.empty());
        ASSERT_EQ(keymap.refused.size(), 1u);
        const KeymapRefusal& r = keymap.refused[0];
        EXPECT_EQ(r.name, "KEY_OK");
        EXPECT_EQ(r.position, 1u);
        EXPECT_EQ(r.entry, 1u);
        EXPECT_NE(r.why.find(c.why), std::string::npos) << r.why;
    }

    // A key refused in one entry is sent from another, naming the refused one.
    const Keymap both = readOk(R"([[protocols]]
protocol = "unknown"
[protocols.scancodes]
0x10 = "KEY_POWER"
0x11 = "KEY_EJECTCD"
[[protocols]]
protocol = "nec"
[protocols.scancodes]
0x0408 = "KEY_POWER"
)");
    // KEY_POWER is declared in both entries and can be sent from the second, so it counts as a key
    // and not as a refusal; KEY_EJECTCD has no other declaration and stays refused.
    ASSERT_EQ(both.keys.size(), 1u);
    EXPECT_EQ(both.keys[0].name, "KEY_POWER");
    // Sent and refused names share one numbering, in order of first appearance. KEY_POWER keeps 1
    // from the entry that was refused, although its code comes from entry 2, and KEY_EJECTCD is 2.
    EXPECT_EQ(both.keys[0].position, 1u);
    EXPECT_EQ(codeText(both.keys[0].code), "nec:0x0408");
    // The declaration passed over is listed with its reason as well as its place, unlike the
    // others of a name that could have been sent, which show only their code, entry and line.
    EXPECT_EQ(both.keys[0].others,
              std::vector<std::string>{"unknown:0x10 (entry 1, line 4): protocol 'unknown' "
                                       "names no IR protocol (the receiver decodes it in its own "
                                       "way)"});
    ASSERT_EQ(both.refused.size(), 1u);
    EXPECT_EQ(both.refused[0].name, "KEY_EJECTCD");
    EXPECT_EQ(both.refused[0].position, 2u);
    EXPECT_EQ(both.refused[0].declared, "unknown:0x11");

    // Entries without keys, and a file of entries without keys, are no fault.
    const Keymap empty = readOk("[[protocols]]\nprotocol = 'imon_rsc'\nmargin = 325\n");
    // The protocol imon_rsc gets its keys refused, but this entry has none, so there is nothing to
    // send and nothing to refuse.
    EXPECT_TRUE(empty.keys.empty());
    EXPECT_TRUE(empty.refused.empty());
}

// The decoders ir-keytable loads take the entry's integer fields as their parameters: the key
// carries them, the entry's carrier goes with it, and what the decoder does not take is named.
TEST(KeymapTest, LoadedDecodersTakeTheEntrysParameters) {
    const Keymap keymap = readOk(R"([[protocols]]
name = 'Dish'
protocol = 'pulse_distance'
header_optional = 1
header_pulse = 525
header_space = 6045
bits = 16
bit_pulse = 440
bit_1_space = 1645
bit_0_space = 2780
trailer_pulse = 450
carrier = 57600
bit_time = 12
comment = 'a string'
[protocols.scancodes]
0x0800 = 'KEY_POWER'
[[protocols]]
protocol = 'samsung36'
[protocols.scancodes]
0x400e00ff = "KEY_STOP"
[[protocols]]
protocol = 'manchester'
bits = 12
toggle_bit = 10
scancode_mask = 0x800
[protocols.scancodes]
0x123 = "KEY_PLAY"
)");
    ASSERT_EQ(keymap.keys.size(), 3u);
    ASSERT_TRUE(keymap.refused.empty());
    const KeymapKey& dish = keymap.keys[0];
    // Both are tested before use: the code may be absent, and its parameters are there only for
    // the decoders that ir-keytable loads.
    ASSERT_TRUE(dish.code && dish.code->params);
    EXPECT_EQ(irproto::formatCode(*dish.code), "pulse_distance:0x0800");
    EXPECT_EQ(dish.declared, "pulse_distance:0x0800");
    // The carrier belongs to the key and is no parameter of the decoder, so it appears neither in
    // the text of the given parameters nor among the warnings about ignored fields.
    EXPECT_EQ(dish.carrierHz, 57600);
    const irproto::DecoderParams& p = *dish.code->params;
    // The given parameters are listed in an order of their own and not the file's: bit_0_space
    // comes before bit_1_space, though the entry writes them the other way round. A parameter the
    // entry leaves out, such as margin, is not listed, but reading it still yields its default.
    EXPECT_EQ(p.givenText(),
              "header_pulse 525, header_space 6045, bit_pulse 440, bit_0_space 2780, "
              "bit_1_space 1645, trailer_pulse 450, bits 16, header_optional 1");
    EXPECT_EQ(p[irproto::Param::Margin], 200);  // the decoder's default
    const std::vector<std::string> warnings = {
            "remote.toml line 13 (entry 1, bit_time): the pulse_distance decoder takes no "
            "parameter 'bit_time': ignored",
            "remote.toml line 14 (entry 1, comment): a string, not an integer parameter of the "
            "pulse_distance decoder: ignored"};
    // The whole list is compared, so a warning about a field that is understood, such as name or
    // carrier, would fail here too. An ignored field only warns: the key it stands with is still
    // sent.
    EXPECT_EQ(keymap.warnings, warnings);

    // samsung36 with its defaults (a margin of 300), and no carrier of its own.
    const KeymapKey& stop = keymap.keys[1];
    ASSERT_TRUE(stop.code && stop.code->params);
    // The scancode is padded to the nine hex digits of 36 bits, so the file's 0x400e00ff gains a
    // leading zero.
    EXPECT_EQ(irproto::formatCode(*stop.code), "samsung36:0x0400e00ff");
    EXPECT_EQ(stop.code->params->givenText(), "");
    EXPECT_FALSE(stop.carrierHz);
    // manchester's scancode leaves out its toggle bit and scancode_mask: 12 bits less bits 11
    // and 10.
    const KeymapKey& play = keymap.keys[2];
    ASSERT_TRUE(play.code && play.code->params);
    // Worked through: 12 bits give 0xFFF, scancode_mask 0x800 takes out bit 11 and toggle_bit 10
    // takes out 0x400, which leaves 0x3FF.
    EXPECT_EQ(irproto::scancodeMask(*play.code), 0x3FFu);
    EXPECT_TRUE(irproto::hasToggle(*play.code));
    // The first bit of the frame, bit 11 here, is 0 in 0x123, yet the key is not refused, because
    // scancode_mask takes that bit out of the scancode and it is then sent as a 1.
    EXPECT_EQ(irproto::formatCode(*play.code), "manchester:0x123");
}

// A loaded decoder's key is refused where no frame of it reads as the key.
TEST(KeymapTest, RefusesKeysTheLoadedDecoderCannotRead) {
    // Some of these fail by the parameters alone and others by the scancode under them. A
    // bit_0_space of 1500 lies 125 from 1625, inside the margin of 200, so both bits would read
    // alike. With 14 bits, 0x1234 has bit 13 clear and cannot start a frame; 0x2800 has it set,
    // but also bit 11, which toggle_bit 11 takes out of the mask: 0x3fff less 0x800 is 0x37ff.
    const struct {
        const char* protocol;
        const char* scancode;
        const char* why;
    } cases[] = {
            {"protocol = 'pulse_distance'\nbits = 70", "0x1",
             "the pulse_distance decoder cannot read a frame with bits 70: expected 1 to 64"},
            {"protocol = 'pulse_distance'\nbits = 8", "0x1ff",
             "pulse_distance:0x1ff: bits outside the pulse_distance decoder's mask 0xff (bits 8): "
             "0x100"},
            {"protocol = 'pulse_length'", "0x10", "mask 0xf (its defaults): 0x10"},
            {"protocol = 'pulse_distance'\nbit_0_space = 1500", "0x1",
             "bit_0_space 1500 is within margin 200 of bit_1_space 1625: the decoder reads every "
             "0 as a 1"},
            {"protocol = 'pulse_length'\nheader_pulse = 0", "0x1",
             "header_pulse 0: a pulse_length frame starts with its header, unless "
             "header_optional is set"},
            {"protocol = 'pulse_distance'\ntrailer_pulse = 0", "0x1",
             "trailer_pulse 0: a pulse_distance frame has none, so it is never read"},
            {"protocol = 'pulse_distance'\nmargin = -5", "0x1",
             "margin -5: expected a time in us from 0 to 1000000"},
            {"protocol = 'samsung36'\nmargin = 1200", "0x1",
             "margin 1200: expected 1 to 1100 (a wider one reads a 0 as a 1)"},
            {"protocol = 'manchester'", "0x1234",
             "manchester:0x1234: the manchester decoder reads a frame only from a first bit of 1, "
             "and scancode bit 13 is 0"},
            {"protocol = 'manchester'\ntoggle_bit = 11", "0x2800",
             "bits outside the manchester "
             "decoder's mask 0x37ff"},
            {"protocol = 'pulse_distance'\nvariant = 'nec'", "0x1",
             "variant 'nec': the pulse_distance decoder has no variants, only parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.scancode);
        const Keymap keymap = readOk(oneKey(c.protocol, c.scancode));
        EXPECT_TRUE(keymap.keys.empty());
        ASSERT_EQ(keymap.refused.size(), 1u);
        EXPECT_NE(keymap.refused[0].why.find(c.why), std::string::npos) << keymap.refused[0].why;
    }
    // With scancode_mask clearing it, the first bit is sent as a 1 whatever the scancode says.
    const Keymap masked =
            readOk(oneKey("protocol = 'manchester'\nscancode_mask = 0x2000", "0x1234"));
    // The same scancode 0x1234 is refused in the table above under the default parameters, so it
    // is the mask alone that makes the difference.
    ASSERT_EQ(masked.keys.size(), 1u);
}

// A fault, unlike a refused key, rejects the whole file: the reader returns false and gives one
// message with the place, what was found there and what was expected.
TEST(KeymapTest, FaultsNameTheFileTheLineWhatWasFoundAndWhatWasExpected) {
    // The text is a std::string because many cases are put together from a common head or from a
    // repeated character.
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string head = "[[protocols]]\nprotocol = 'nec'\n[protocols.scancodes]\n";
    const std::string raw = "[[protocols]]\nprotocol = 'raw'\n[[protocols.raw]]\n";
    // Limits are tried one step past their end: 17 levels or dots against 16, 8193 keys against
    // 8192, 2^64 as a scancode, 2147483648 as a duration and one byte more than kMaxKeymapBytes.
    // The run of '=' holds no real key, which shows that keys are counted by that sign before
    // parsing. In the message for a doubled key, the quotes of the offending line are written as
    // \x27.
    const Case cases[] = {
            {head + "0x10 = KEY_A\n",
             "remote.toml line 4 '0x10 = KEY_A': expected TOML (bad format: unknown value "
             "appeared)"},
            {head + "0x10 = 'KEY_A'\n0x10 = 'KEY_B'\n",
             "remote.toml line 5 '0x10 = \\x27KEY_B\\x27': expected TOML (value (\"0x10\") "
             "already exists.)"},
            {"", "remote.toml: expected [[protocols]] entries (an ir-keytable keymap), found none"},
            {"name = 'x'\n[remote]\nprotocol = 'nec'\n",
             "remote.toml: expected [[protocols]] entries (an ir-keytable keymap), found none"},
            {"protocols = 'nec'\n",
             "remote.toml 'protocols': expected [[protocols]] entries, found a string"},
            {"protocols = [1]\n",
             "remote.toml line 1 (entry 1): expected a [[protocols]] table, found an integer"},
            {"[[protocols]]\nname = 'TV'\n[protocols.scancodes]\n0x10 = 'KEY_A'\n",
             "remote.toml line 1 (entry 1): expected a protocol field (protocol = \"nec\"), found "
             "none"},
            {"[[protocols]]\nprotocol = 9\n",
             "remote.toml line 2 (entry 1, protocol): expected a string, found an integer"},
            {"[[protocols]]\nprotocol = 'nec'\nvariant = ['necx']\n",
             "remote.toml line 3 (entry 1, variant): expected a string, found an array"},
            {"[[protocols]]\nprotocol = 'nec'\n[[protocols]]\nprotocol = 'nec'\nscancodes = 5\n",
             "remote.toml line 5 (entry 2, scancodes): expected a [protocols.scancodes] table, "
             "found an integer"},
            {head + "0xZZ = 'KEY_A'\n",
             "remote.toml line 4 (entry 1, scancodes) '0xZZ': expected a scancode: 0x and hex "
             "digits, 0 and octal digits, or decimal digits, below 2^64"},
            {head + "'-1' = 'KEY_A'\n", "(entry 1, scancodes) '-1': expected a scancode"},
            {head + "'0x' = 'KEY_A'\n", "(entry 1, scancodes) '0x': expected a scancode"},
            {head + "'09' = 'KEY_A'\n", "(entry 1, scancodes) '09': expected a scancode"},
            {head + "'0x10000000000000000' = 'KEY_A'\n", "'0x10000000000000000': expected a"},
            {head + "' 16' = 'KEY_A'\n", "(entry 1, scancodes) ' 16': expected a scancode"},
            {head + "0x10 = 16\n",
             "remote.toml line 4 (entry 1, scancode 0x10): expected a key name string, found an "
             "integer"},
            {head + "0x10 = 'KEY A'\n",
             "remote.toml line 4 (entry 1, scancode 0x10) 'KEY A': expected a key name: one "
             "word, no blanks or control characters (\"KEY_POWER\")"},
            {head + "0x10 = ''\n", "(entry 1, scancode 0x10): expected a key name: one word"},
            {"[[protocols]]\nprotocol = 'raw'\n[protocols.scancodes]\n0x10 = 'KEY_A'\n",
             "remote.toml line 3 (entry 1, scancodes): expected [[protocols.raw]] entries in a "
             "raw keymap, found a scancodes table"},
            {head + "[[protocols.raw]]\nkeycode = 'KEY_A'\nraw = '1'\n",
             "remote.toml line 4 (entry 1, raw): expected raw timings only with protocol = "
             "\"raw\", found protocol 'nec'"},
            {raw + "raw = '+100'\n",
             "remote.toml line 3 (entry 1, raw): expected keycode and raw fields, found no "
             "keycode"},
            {raw + "keycode = 'KEY_A'\n", "expected keycode and raw fields, found no raw"},
            {raw + "keycode = 'KEY_A'\nraw = [100]\n",
             "remote.toml line 5 (entry 1, raw): expected a string of pulses and spaces, found "
             "an array"},
            {raw + "keycode = 'KEY_A'\nraw = '+100 -200'\n",
             "remote.toml line 5 (entry 1, raw) '+100 -200': expected an odd number of pulses "
             "and spaces, the last a pulse"},
            {raw + "keycode = 'KEY_A'\nraw = ' '\n",
             "(entry 1, raw) ' ': expected pulses and spaces in us, a pulse first and last"},
            {raw + "keycode = 'KEY_A'\nraw = '+100 +200 +300'\n",
             "remote.toml line 5 (entry 1, raw) space 2 '+200': expected a duration in us from 0 "
             "to 2147483647, '-' allowed before it"},
            {raw + "keycode = 'KEY_A'\nraw = '-100'\n",
             "(entry 1, raw) pulse 1 '-100': expected a duration in us from 0 to 2147483647, '+' "
             "allowed before it"},
            {raw + "keycode = 'KEY_A'\nraw = '100 -200 2147483648'\n",
             "pulse 3 '2147483648': expected a duration"},
            {raw + "keycode = 'KEY_A'\nraw = '100,200,300'\n", "pulse 1 '100,200,300'"},
            {raw + "keycode = 'KEY B'\nraw = '100'\n",
             "remote.toml line 4 (entry 1, keycode) 'KEY B': expected a key name"},
            {"[[protocols]]\nprotocol = 'raw'\ncarrier = 0\n",
             "remote.toml line 3 (entry 1, carrier) '0': expected a carrier in Hz from 1 to "
             "2147483647"},
            {"[[protocols]]\nprotocol = 'raw'\ncarrier = '38k'\n",
             "(entry 1, carrier): expected a carrier in Hz from 1 to 2147483647, found a string"},
            // Shapes no keymap has, refused before they are parsed.
            {"a = " + std::string(17, '[') + std::string(17, ']') + "\n",
             "remote.toml line 1: arrays or tables nested more than 16 deep"},
            {"\n\nx = {a = {b = {c = {d = {e = {f = {g = {h = {i = {j = {k = {l = {m = {n = {o = "
             "{p = {q = 1}}}}}}}}}}}}}}}}}\n",
             "remote.toml line 3: arrays or tables nested more than 16 deep"},
            {"a" + std::string(17, '.') + " = 1\n",
             "remote.toml line 1: more than 16 dots in one line"},
            {std::string(8193, '=') + "\n", "remote.toml line 1: more than 8192 keys"},
            {"[[protocols]]\nname = 'TV \xff'\n", "remote.toml line 2: byte 0xFF: expected UTF-8"},
            {"# \xc0\xaf overlong\n", "remote.toml line 1: byte 0xC0: expected UTF-8 text"},
            {"\n# \xed\xa0\x80 surrogate\n", "remote.toml line 2: byte 0xED: expected UTF-8"},
            {"# \xf4\x90\x80\x80 above U+10FFFF\n", "line 1: byte 0xF4: expected UTF-8"},
            {"# \xe2\x82", "remote.toml line 1: byte 0xE2: expected UTF-8 text"},
            {std::string(kMaxKeymapBytes + 1, ' '),
             "remote.toml is longer than 262144 bytes, more than any keymap"},
    };
    for (const Case& c : cases) {
        // Cut to 200 characters, because the longest case is a quarter of a million blanks and
        // would bury the failure message. Shorter texts, the empty one included, are shown whole.
        SCOPED_TRACE(c.text.substr(0, 200));
        Keymap keymap;
        keymap.keys.push_back({});  // left alone on a fault
        InputError err;
        // A text read without a fault leaves no message to compare, so the test stops here instead
        // of going on to search an error that was never filled in.
        ASSERT_FALSE(readKeymap(c.text, "remote.toml", &keymap, &err));
        EXPECT_NE(err.message().find(c.message), std::string::npos) << err.message();
        // The key put in before the call must still be the only one: the reader may neither clear
        // the caller's keymap nor leave in it the keys it had read before it met the fault.
        EXPECT_EQ(keymap.keys.size(), 1u);
    }

    // Text in any script, and brackets, dots and '=' inside strings and comments, which are not
    // the document's.
    const Keymap utf8 =
            readOk("[[protocols]]\nname = 'Fernbedienung f\xc3\xbcr \xe2\x82\xac "
                   "\xf0\x9f\x93\xba'\nprotocol = 'jvc'\n[protocols.scancodes]\n"
                   "0x10 = 'KEY_\xc3\xa9'\n");
    // The entry's name holds characters of two, three and four bytes, so each length of multibyte
    // sequence has to pass the UTF-8 check. The key name shows that the rule of one word without
    // blanks does not limit names to ASCII.
    ASSERT_EQ(utf8.keys.size(), 1u);
    EXPECT_EQ(utf8.keys[0].entryName, "Fernbedienung f\xc3\xbcr \xe2\x82\xac \xf0\x9f\x93\xba");
    EXPECT_EQ(utf8.keys[0].name, "KEY_\xc3\xa9");
    const Keymap quoted =
            readOk("# [[[[[[[[[[[[[[[[[[[[ ....................\n[[protocols]]\n"
                   "name = \"[[[[[[[[[[[[[[[[[[[[....................\"\n"
                   "variant = '''necx\"''\n''' # {{{{{{{{{{{{{{{{{{{{{{{{{\n"
                   "protocol = \"\"\"nec\"\"\"\n[protocols.scancodes]\n"
                   "\"0x070702\" = 'KEY_[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[['\n");
    // One refused key here means that the document was parsed to its end. Brackets counted inside
    // the comments or strings would have exceeded the nesting limit, and a string end misjudged at
    // the quotes in the variant would have put the scanner out of step with the rest.
    ASSERT_EQ(quoted.refused.size(), 1u);  // variant 'necx"''\n' is unknown
    // The multi-line string keeps its inner quotes and its newline, and the message repeats the
    // value unchanged, so the expected text has a real line break before the closing quote.
    EXPECT_NE(quoted.refused[0].why.find("unknown variant 'necx\"''\n'"), std::string::npos)
            << quoted.refused[0].why;
}

}  // namespace
}  // namespace zk::zkir
