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

// zkir's input parsers: Pronto hex learned codes, duration lists and signed timings, the
// lircd.conf reader (its refusals and warnings, raw remotes), and the helpers the formats share
// (parseInt32, quoteToken, readInput).

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LircFormat.h"
#include "PatternFormat.h"
#include "ProntoFormat.h"
#include "ScratchDir.h"

namespace zk::zkir {
namespace {

using Pattern = std::vector<int32_t>;

// Carriers and durations worked out by hand: one cycle lasts word x 0.241246 us.
struct KnownPronto {
    // Code in Pronto hex form: four header words (type, frequency, once pairs, repeat pairs), then
    // the burst words. It also serves as the trace label when a case fails.
    const char* text;
    // Expected carrier in Hz, rounded to the nearest integer: 38028.87 becomes 38029, where
    // cutting off the fraction would give 38028.
    int32_t carrierHz;
    // Expected once sequence in us, on and off durations in turn. It is empty when the third
    // header word is 0.
    Pattern once;
    // Expected repeat sequence in us, taken from the burst words that follow the once pairs. It is
    // empty when the fourth header word is 0.
    Pattern repeat;
};

// Checks carrier and durations as exact integers, so the way of rounding is part of what is held.
// Each duration is rounded on its own: in the first case 21 cycles give 552. Rounding running
// totals instead would give 553 there, since 13542.34 and 14094.55 round to 13542 and 14095.
TEST(ProntoTest, KnownCodes) {
    const KnownPronto cases[] = {
            // 0x6D = 109: 26.295814 us a cycle, 1e6 / 26.295814 = 38028.87 Hz.
            // 343 cycles = 9019.46 us, 172 = 4522.88, 21 = 552.21, 1673 = 43992.90.
            {"0000 006D 0002 0000 0157 00AC 0015 0689", 38029, {9019, 4523, 552, 43993}, {}},
            // 0x73 = 115: 27.74329 us, 36044.75 Hz; 32 cycles = 887.79 us, 64 = 1775.57.
            {"0000 0073 0000 0001 0020 0040", 36045, {}, {888, 1776}},
            // 0x68 = 104: 25.089584 us, 39857.18 Hz; 10 = 250.90, 20 = 501.79, 1 = 25.09,
            // 65535 = 1644245.89.
            {"0000 0068 0001 0001 000A 0014 0001 FFFF", 39857, {251, 502}, {25, 1644246}},
            // Lower case, line feeds and tabs between words, blanks around.
            {"  0000 006d\n0001 0000\t0015 0689\n", 38029, {552, 43993}, {}},
    };
    // Each case gets a new ProntoCode and InputError, so nothing from an earlier case can make a
    // later one pass. A failed ASSERT ends the whole test, not just its case, because the fields
    // of a failed parse are not worth comparing.
    for (const KnownPronto& c : cases) {
        SCOPED_TRACE(c.text);
        ProntoCode code;
        InputError err;
        ASSERT_TRUE(parsePronto(c.text, &code, &err)) << err.message();
        EXPECT_EQ(code.carrierHz, c.carrierHz);
        EXPECT_EQ(code.once, c.once);
        EXPECT_EQ(code.repeat, c.repeat);
    }
}

// Holds how the repeat count turns a parsed code into one list of durations. The once sequence
// comes first, then the repeat sequence as many times as asked: {1, 2} and {3, 4} with a count of
// 2 give 1, 2, 3, 4, 3, 4. A count of -1 asks for the default, which depends on whether there is a
// once sequence.
TEST(ProntoTest, RepeatSequenceCount) {
    ProntoCode both;
    both.once = {1, 2};
    both.repeat = {3, 4};
    // With no once sequence a count of 0 leaves nothing to send, so the expected pattern is empty
    // and not an error.
    ProntoCode repeatOnly;
    repeatOnly.repeat = {3, 4};
    struct Case {
        // Points at one of the two locals above, which outlive the loop.
        const ProntoCode* code;
        // Number of times the repeat sequence is sent. -1 is the default and differs from 0: for
        // repeatOnly, -1 sends the sequence once and 0 sends nothing.
        int32_t repeats;
        Pattern expected;
    } cases[] = {
            {&both, -1, {1, 2}},  // default with a once sequence: the repeat is not sent
            {&both, 0, {1, 2}},        {&both, 2, {1, 2, 3, 4, 3, 4}},
            {&repeatOnly, -1, {3, 4}},  // default without one: the repeat is sent once
            {&repeatOnly, 0, {}},      {&repeatOnly, 3, {3, 4, 3, 4, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeats);
        EXPECT_EQ(prontoPattern(*c.code, c.repeats), c.expected);
        // The size function has to agree with the pattern in every case, the default and the empty
        // result included. A change to how one of them treats the count must be made in the other
        // too.
        EXPECT_EQ(prontoPatternSize(*c.code, c.repeats), c.expected.size());
    }
}

// An input that must be refused, with the complete message expected for it. The Pronto, duration
// list and signed timing tests share it and compare the message whole, so any change of wording in
// a parser has to be repeated in their tables.
struct Malformed {
    const char* text;
    const char* message;
};

// Words and columns count from 1, and a column is where the word starts: word 6 of a one-line code
// follows five words and five blanks, so 5 * 5 + 1 = 26. Once the text has several lines, the
// message gives the line as well and the column counts within it. The order of checks shows too:
// three burst words after a header that announces one pair are reported as an odd number, not as a
// wrong count.
TEST(ProntoTest, MalformedCodesNameWhatAndWhere) {
    const Malformed cases[] = {
            {"", "Pronto code: expected words of 4 hex digits, found nothing"},
            {"0000 006D 0001",
             "Pronto code: expected a header of 4 words (type, frequency, once pairs, repeat "
             "pairs), found 3"},
            {"0100 006D 0001 0000 0010 0010",
             "Pronto word 1 (column 1) '0100': expected type 0000 (learned code); other types "
             "are not supported"},
            {"0000 0000 0001 0000 0010 0010",
             "Pronto word 2 (column 6) '0000': expected a frequency word from 0001 to FFFF"},
            {"0000 006D 0001 0000 0010 0010 0010",
             "Pronto burst words: expected on/off pairs, found an odd number of them (3)"},
            {"0000 006D 0002 0000 0010 0010",
             "Pronto words 3-4 '0002 0000': expected 2 + 0 burst pairs, that is 4 words after "
             "the header, found 2"},
            {"0000 006D 0001 0001 0010 0010",
             "Pronto words 3-4 '0001 0001': expected 1 + 1 burst pairs, that is 4 words after "
             "the header, found 2"},
            {"0000 006D 0000 0000",
             "Pronto words 3-4 '0000 0000': expected at least one burst pair"},
            {"0000 006D 0001 0000 0010 00G0",
             "Pronto word 6 (column 26) '00G0': expected a word of 4 hex digits"},
            {"0000 006D 0001 0000 00100 0010",
             "Pronto word 5 (column 21) '00100': expected a word of 4 hex digits"},
            {"0000 006D\n0001 0000\n0010 xyz1",
             "Pronto word 6 (line 3, column 6) 'xyz1': expected a word of 4 hex digits"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.text);
        ProntoCode code;
        // A marker no parse of these codes would produce (006D gives 38029), so the last check of
        // the loop can tell an untouched result from one that was reset or half filled.
        code.carrierHz = 7;
        InputError err;
        EXPECT_FALSE(parsePronto(c.text, &code, &err));
        EXPECT_EQ(err.message(), c.message);
        EXPECT_EQ(code.carrierHz, 7) << "a failed parse leaves the result alone";
    }
}

// Pins which command arguments are taken as a code and which as a file name. Neither a blank nor
// hex digits are enough alone: "my codes/power.pronto" has a blank and the single word "0000" is
// all digits, yet both are names.
TEST(ProntoTest, CodeOrFileName) {
    EXPECT_TRUE(looksLikeProntoCode("0000 006D 0001 0000 0010 0010"));
    EXPECT_TRUE(looksLikeProntoCode("0000\n006d"));
    // A code with a bad word is still a code, so that the parser names the word.
    EXPECT_TRUE(looksLikeProntoCode("0000 006D 00G0"));
    // A stray word at the end does not turn a code into a file name either, so its error can come
    // from the parser and not from a failed attempt to open a file.
    EXPECT_TRUE(looksLikeProntoCode("0000 006D 0000 0001 0157 0056 extra"));
    EXPECT_FALSE(looksLikeProntoCode("power.pronto"));
    EXPECT_FALSE(looksLikeProntoCode("/tmp/code"));
    EXPECT_FALSE(looksLikeProntoCode("0000"));
    EXPECT_FALSE(looksLikeProntoCode("my codes/power.pronto"));
    EXPECT_FALSE(looksLikeProntoCode(""));
    EXPECT_FALSE(looksLikeProntoCode("  "));
}

// Blanks around an element are dropped, negative values pass through unchanged, and text that is
// empty or blank is a valid list of no elements. The lowest value is written as -2147483647 - 1
// because the literal 2147483648 does not fit an int.
TEST(PatternListTest, Lists) {
    const struct {
        const char* text;
        Pattern pattern;
    } cases[] = {
            {"9000,4500,560", {9000, 4500, 560}},
            {" 9000 , 4500\t,560 ", {9000, 4500, 560}},
            {"-5,7,2147483647,-2147483648", {-5, 7, 2147483647, -2147483647 - 1}},
            {"", {}},
            {"  ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts out filled, so the test also shows that the parser replaces the old contents
        // instead of appending to them. For the empty texts this is the only sign that the result
        // was cleared.
        Pattern pattern = {99};
        InputError err;
        ASSERT_TRUE(parsePatternList(c.text, &pattern, &err)) << err.message();
        EXPECT_EQ(pattern, c.pattern);
    }
}

// Elements are split at commas only, so "1 2" is one bad element and not two good ones. An element
// starts right after its comma, and a blank there counts: in "9000, +4500" the second one is
// reported at column 6, although its sign stands at 7. An empty element is refused in the middle
// and at the end, unlike a wholly empty text.
TEST(PatternListTest, MalformedListsNameElementAndColumn) {
    const Malformed cases[] = {
            {"1,,2", "--pattern element 2 (column 3): expected a duration in us, found nothing"},
            {"1,2,", "--pattern element 3 (column 5): expected a duration in us, found nothing"},
            {"560,45x0",
             "--pattern element 2 (column 5) '45x0': expected a duration in us, an integer from "
             "-2147483648 to 2147483647"},
            {"1,2147483648",
             "--pattern element 2 (column 3) '2147483648': expected a duration in us, an integer "
             "from -2147483648 to 2147483647"},
            {"-2147483649",
             "--pattern element 1 (column 1) '-2147483649': expected a duration in us, an "
             "integer from -2147483648 to 2147483647"},
            {"1 2",
             "--pattern element 1 (column 1) '1 2': expected a duration in us, an integer "
             "from -2147483648 to 2147483647"},
            {"-",
             "--pattern element 1 (column 1) '-': expected a duration in us, an integer "
             "from -2147483648 to 2147483647"},
            // Raw timings' signs are no part of this form.
            {"+9000,-4500,+560",
             "--pattern element 1 (column 1) '+9000': expected a duration in us without '+' "
             "(elements are the HAL's own, marks and spaces by position; signed raw timings go "
             "with --raw)"},
            {"9000, +4500",
             "--pattern element 2 (column 6) '+4500': expected a duration in us without '+' "
             "(elements are the HAL's own, marks and spaces by position; signed raw timings go "
             "with --raw)"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.text);
        Pattern pattern;
        InputError err;
        EXPECT_FALSE(parsePatternList(c.text, &pattern, &err));
        EXPECT_EQ(err.message(), c.message);
    }

    // The loop starts at 1 because the first "0" is already there, which makes kMaxElements + 1
    // elements, one too many. Each element before the last takes two characters, so element 100001
    // starts at column 2 * 100000 + 1 = 200001.
    std::string many = "0";
    for (size_t i = 1; i <= kMaxElements; ++i) many += ",0";
    Pattern pattern;
    InputError err;
    EXPECT_FALSE(parsePatternList(many, &pattern, &err));
    EXPECT_EQ(err.message(),
              "--pattern element 100001 (column 200001) '0': expected at most "
              "100000 elements");
}

// The signs only tell marks from spaces and are gone from the result: "+9000 -4500" gives 9000,
// 4500. Blanks, a comma, or a comma with blanks around it separate elements equally well. A zero
// still needs its sign, and "-0" is a valid space of length 0.
TEST(RawListTest, SignedTimings) {
    const struct {
        const char* text;
        Pattern pattern;
    } cases[] = {
            {"+9000 -4500 +560 -560", {9000, 4500, 560, 560}},
            {"+9000,-4500,+560", {9000, 4500, 560}},
            {" +9000 , -4500\t+560 ,-0 ", {9000, 4500, 560, 0}},
            {"+2147483647", {2147483647}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled beforehand for the same reason as in the list test: values left over from before
        // must not survive a successful parse.
        Pattern pattern = {99};
        InputError err;
        ASSERT_TRUE(parseRawList(c.text, &pattern, &err)) << err.message();
        EXPECT_EQ(pattern, c.pattern);
    }
}

// Odd elements must carry '+' and even ones '-', so the sign expected follows from the position
// alone. A missing sign and a wrong sign have different messages. Only digits may follow the sign,
// which is why "+--5" is refused and not read as a number with a sign of its own. Unlike the
// unsigned form, an empty text is an error here.
TEST(RawListTest, MalformedTimingsNameElementAndColumn) {
    const Malformed cases[] = {
            {"",
             "--raw element 1 (column 1): expected a signed duration (+N a mark, -N a space), "
             "found nothing"},
            {"9000 -4500",
             "--raw element 1 (column 1) '9000': expected a signed duration: +N, "
             "a mark"},
            {"+9000 4500",
             "--raw element 2 (column 7) '4500': expected a signed duration: -N, "
             "a space"},
            {"-9000 +4500",
             "--raw element 1 (column 1) '-9000': expected +N, a mark: signs alternate, starting "
             "with +"},
            {"+9000 +4500",
             "--raw element 2 (column 7) '+4500': expected -N, a space: signs alternate, "
             "starting with +"},
            {"+9000,,-4500",
             "--raw element 2 (column 7) ',': expected a signed duration (+N a mark, -N a space) "
             "before the comma"},
            {"+9000,",
             "--raw element 2 (column 7): expected a signed duration (+N a mark, -N a "
             "space), found nothing"},
            {"+",
             "--raw element 1 (column 1) '+': expected +N, N a duration in us from 0 to "
             "2147483647"},
            {"+--5",
             "--raw element 1 (column 1) '+--5': expected +N, N a duration in us from 0 "
             "to 2147483647"},
            {"+9000 --5",
             "--raw element 2 (column 7) '--5': expected -N, N a duration in us "
             "from 0 to 2147483647"},
            {"+2147483648",
             "--raw element 1 (column 1) '+2147483648': expected +N, N a duration "
             "in us from 0 to 2147483647"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.text);
        Pattern pattern;
        InputError err;
        EXPECT_FALSE(parseRawList(c.text, &pattern, &err));
        EXPECT_EQ(err.message(), c.message);
    }
}

// lircd.conf: what the reader refuses names the file, the line, what it found and what it
// expected; what LIRC lets pass with a word too many is a warning. (What the encoder sends is
// held to irsimsend itself, in zkir_lirc_irsimsend_test.)
std::string lircRemote(const std::string& body) {
    return "begin remote\n  name R\n  bits 8\n  one 500 1500\n  zero 500 500\n" + body +
           "  begin codes\n    K 0x81\n  end codes\nend remote\n";
}

// Many texts stop right after the faulty line, without their 'end' lines. They still get the
// message for that line, so the reader has to report a fault where it meets it, before it
// complains about the end of the file. Faults that show only later name the line where they come
// to light: a key without durations is noticed at the next 'name' line, and an even number of
// durations at 'end raw_codes'.
TEST(LircTest, MalformedFilesNameLineTokenAndExpected) {
    const struct {
        // A std::string and not a plain pointer, because lircRemote() builds some of the texts at
        // run time and the table has to own them.
        std::string text;
        // Only the beginning of the expected message. Long tails, such as the list of known flags,
        // are left out so that extending such a list does not break the case.
        const char* message;
    } cases[] = {
            {"", "r.conf: expected a remote ('begin remote' ... 'end remote'): the file has none"},
            {"# only a comment\n\n", "r.conf: expected a remote"},
            {"name R\n", "r.conf line 1 'name': expected 'begin remote'"},
            {"include \"other.conf\"\n",
             "r.conf line 1 'include': expected 'begin remote': included files are not read"},
            {lircRemote("  gap 4x\n"),
             "r.conf line 6 '4x': expected a duration in us from 0 to 2147483647"},
            {lircRemote("  gap -1\n"), "r.conf line 6 '-1': expected a duration in us"},
            {lircRemote("  gap 2147483648\n"), "r.conf line 6 '2147483648': expected a duration"},
            {lircRemote("  header 9000\n"),
             "r.conf line 6: expected a duration in us from 0 to 2147483647 after header"},
            {lircRemote("  bits 65\n"),
             "r.conf line 6 '65': expected a number of bits from 0 to 64"},
            {lircRemote("  pre_data_bits 40\n  post_data_bits 20\n"),
             "r.conf line 11: expected pre_data_bits, bits and post_data_bits adding up to at most "
             "64 (they add up to 68)"},
            {lircRemote("  flags SPACE_ENC|FOO\n"), "r.conf line 6 'FOO': expected a flag (RC5,"},
            {lircRemote("  flags RC5|SPACE_ENC\n"),
             "r.conf line 6 'SPACE_ENC': expected one encoding among the flags: 'RC5' is one"},
            {lircRemote("  flags\n"), "r.conf line 6: expected flags after 'flags', joined by '|'"},
            {lircRemote("  toggle 3\n"), "r.conf line 6 'toggle': expected a parameter (name,"},
            {lircRemote("  pre_data 0x1G\n"), "r.conf line 6 '0x1G': expected a code (0x-hex,"},
            {lircRemote("  pre_data 0x10000000000000000\n"),
             "r.conf line 6 '0x10000000000000000': expected a code"},
            {"begin remote\n  name R\n  begin codes\n    K\n  end codes\nend remote\n",
             "r.conf line 4: expected a code (0x-hex, decimal or 0-octal, at most 64 bits) after "
             "the key's name"},
            {"begin remote\n  name R\n  begin codes\n    K 0x1 zz\n  end codes\nend remote\n",
             "r.conf line 4 'zz': expected a code (0x-hex, decimal or 0-octal, at most 64 bits) or "
             "a '#' comment"},
            {"begin remote\n  name R\n  begin codes\n    K 08\n  end codes\nend remote\n",
             "r.conf line 4 '08': expected a code"},
            {"begin remote\n  name R\n  begin codes\n    K 1\n  end codes\n",
             "r.conf line 5: expected 'end remote' before the end of the file, for the remote "
             "begun on line 1"},
            {"begin remote\n  name R\n  begin codes\n    K 1\n",
             "r.conf line 4: expected 'end codes' before the end of the file"},
            {"begin remote\n  begin codes\n  end codes\nend remote\n",
             "r.conf line 4: expected a 'name' line in the remote begun on line 1"},
            {"begin remote\n  name R\nend remote\n",
             "r.conf line 3 'end': expected a 'begin codes' or 'begin raw_codes' section"},
            {"begin remote\n  name R\n  begin codes\n  end codes\n  begin codes\n",
             "r.conf line 5 'codes': expected one codes section in a remote"},
            {"begin remote\n  name R\n  begin raw_codes\n    100 200 300\n",
             "r.conf line 4 '100': expected 'name KEY' before the key's durations"},
            {"begin remote\n  name R\n  begin raw_codes\n    name K\n    name J\n",
             "r.conf line 5: expected durations for key 'K' of line 4"},
            {"begin remote\n  name R\n  begin raw_codes\n    name K\n    100 200\n"
             "  end raw_codes\n",
             "r.conf line 6: expected an odd number of durations for key 'K' of line 4, ending "
             "with a pulse (it has 2)"},
            {"begin remote\n  name R\n  begin raw_codes\n    name K 100\n",
             "r.conf line 4 '100': expected nothing after the key's name"},
            {"begin remote\n  name R\n  begin raw_codes\n    name K\n    100 # c\n",
             "r.conf line 5 '#': expected a duration"},
            {std::string("begin remote\n  name R\x01\n"),
             "r.conf line 2 '\\x01': expected text: a control character cannot stand here"},
    };
    // The name "r.conf" is never opened: the reader gets the text itself and uses the name only to
    // start its messages.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lirc::File file;
        InputError err;
        ASSERT_FALSE(lirc::parse(c.text, "r.conf", &file, &err));
        // rfind with position 0 can match only at the very start, so it returns 0 if the message
        // begins with the expected text and npos otherwise. The full message is printed on
        // failure, since the comparison itself shows just the two positions.
        EXPECT_EQ(err.message().rfind(c.message, 0), 0u) << err.message();
    }
}

// These files parse successfully, and their oddities end up in file.warnings. A '#' comment after
// a parameter is no oddity, so the first case must give no warning at all.
TEST(LircTest, WhatLircLetsPassIsReadWithAWarning) {
    const struct {
        std::string text;
        // The complete list in order, compared as a whole, so an extra warning fails the case as
        // surely as a missing one.
        std::vector<std::string> warnings;
    } cases[] = {
            {lircRemote("  gap 40000 # the gap\n  eps 30\n"), {}},
            {lircRemote("  bits 8 9\n"), {"r.conf line 6: '9' after 'bits 8' ignored"}},
            {lircRemote("  flags SPACE_ENC | REVERSE\n"),
             {"r.conf line 6: flags end at the first blank: '|' and what follows are ignored (join "
              "flags with '|' and no blanks)"}},
            {"begin remote\n  name R\n  begin codes\n  end codes x\nend remote\n",
             {"r.conf line 4: 'x' after 'end codes' ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        lirc::File file;
        InputError err;
        ASSERT_TRUE(lirc::parse(c.text, "r.conf", &file, &err)) << err.message();
        EXPECT_EQ(file.warnings, c.warnings);
    }
    // "SPACE_ENC | REVERSE" is SPACE_ENC alone, as LIRC reads it.
    lirc::File file;
    InputError err;
    // Takes the flags case by its index, so a case inserted before it in the table would make this
    // parse a different text.
    ASSERT_TRUE(lirc::parse(cases[2].text, "r.conf", &file, &err));
    // Compares the whole value instead of testing one bit, which shows that REVERSE, standing
    // after the blank, was not added.
    EXPECT_EQ(file.remotes[0].flags, uint32_t{lirc::kSpaceEnc});
}

// Encodes a raw remote that has a repeat code, a trailing pulse and a gap, first at a length that
// can be checked element by element and then at one beyond the limit.
TEST(LircTest, ARawRemotesRepeatCodeAndLongPresses) {
    lirc::File file;
    InputError err;
    ASSERT_TRUE(
            lirc::parse("begin remote\n  name R\n  flags RAW_CODES\n  repeat 9000 2250\n"
                        "  ptrail 560\n  gap 40000\n  begin raw_codes\n    name K\n"
                        "      100 200 300\n  end raw_codes\nend remote\n",
                        "r.conf", &file, &err))
            << err.message();
    // A reference into file, which therefore has to stay alive and unchanged as long as r is used.
    const lirc::Remote& r = file.remotes[0];
    std::vector<int32_t> sent;
    std::string error;
    // Its repeat frames are the repeat code (irsimsend sends the raw code's first durations
    // in their place).
    ASSERT_TRUE(lirc::encode(r, r.keys[0], 3, &sent, &error)) << error;
    // The count of 3 includes the first press, so one full frame is followed by two repeat frames.
    // The first is the key's three durations and the gap, each repeat is 9000 2250, the trailing
    // pulse 560 and the gap. That makes 4 + 2 * 4 = 12 durations. A raw key ends with a pulse, so
    // the gap falls on a space and every frame has an even length.
    EXPECT_EQ(sent, (std::vector<int32_t>{100, 200, 300, 40000, 9000, 2250, 560, 40000, 9000, 2250,
                                          560, 40000}));
    // A press beyond the limit is refused with its size, made or not.
    uint64_t size = 0;
    // The size is passed out even though the call fails, and it starts at 0 so that the check
    // below cannot pass unless encode() has written it.
    EXPECT_FALSE(lirc::encode(r, r.keys[0], 50000, &sent, &error, &size));
    // One first frame of 4 durations and 49999 repeat frames of 4 each make 200000, the number the
    // error message gives as well.
    EXPECT_EQ(size, 4 + 49999 * 4u);
    EXPECT_EQ(error, "remote 'R' key 'K': 200000 durations, more than 100000");
    // The remote's text has no frequency line, so this is the default carrier.
    EXPECT_EQ(lirc::carrierHz(r), 38000);
}

// Accepts an optional '-' and decimal digits, with blanks allowed around the number but not inside
// it. A '+', a hex prefix and a value outside the 32-bit range are refused, not skipped, cut short
// or wrapped: 2147483648 fails while -2147483648 is the lowest value that passes.
TEST(ParseInt32Test, BlanksAroundDigitsOnly) {
    const struct {
        const char* text;
        bool ok;
        // Meaningful only where ok is true; the zeros of the refused cases are fillers.
        int32_t value;
    } cases[] = {
            {"38000", true, 38000},
            {" 38000", true, 38000},
            {"38000\t ", true, 38000},
            {"-7", true, -7},
            {"+7", false, 0},
            {"3 8", false, 0},
            {"", false, 0},
            {" ", false, 0},
            {"0x10", false, 0},
            {"2147483648", false, 0},
            {"-2147483648", true, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 0;
        EXPECT_EQ(parseInt32(c.text, &value), c.ok);
        // What a refused text leaves in value is not pinned down here.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(QuoteTokenTest, ShowsTokensSafely) {
    EXPECT_EQ(quoteToken("abc"), "'abc'");
    // The length of 7 is given because the text contains a zero byte, at which a plain C string
    // would end after "a". The quote and the backslash are escaped like control characters, so a
    // quote inside the token cannot be mistaken for its end, nor a literal backslash for the start
    // of an escape. The last byte must come out as \xFF, with two digits even where char is
    // signed.
    EXPECT_EQ(quoteToken(std::string("a\0b\n'\\\xff", 7)), "'a\\x00b\\x0A\\x27\\x5C\\xFF'");
    // A long token keeps its first 40 characters. The dots that mark the cut stand inside the
    // quotes.
    EXPECT_EQ(quoteToken(std::string(50, 'x')), "'" + std::string(40, 'x') + "...'");
}

// Covers both sides of the size limit and two paths that cannot be read. Each error names the path
// in quotes, so the expected texts are put together from the scratch directory's own path.
TEST(ReadInputTest, ReadsUpToTheLimit) {
    ScratchDir scratch;
    const std::string dir = scratch.dir();
    std::string text;
    std::string error;
    // A file of exactly kMaxInputBytes is still accepted and read whole: the limit is the largest
    // size allowed, not the first one refused.
    ASSERT_TRUE(readInput(scratch.file("full", std::string(kMaxInputBytes, 'p')), &text, &error))
            << error;
    EXPECT_EQ(text.size(), kMaxInputBytes);

    // One byte more has to be an error. Returning the first kMaxInputBytes bytes instead would
    // pass a cut-off code or remote to the parsers as if it were complete.
    const std::string path = scratch.file("over", std::string(kMaxInputBytes + 1, 'p'));
    EXPECT_FALSE(readInput(path, &text, &error));
    EXPECT_EQ(error, "'" + path + "' is longer than 1048576 bytes");

    // The words after the colon are the system's own text for the failure, so this check and the
    // one for the directory depend on the platform's wording.
    EXPECT_FALSE(readInput(dir + "/missing", &text, &error));
    EXPECT_EQ(error, "cannot read '" + dir + "/missing': No such file or directory");
    // On Linux a directory can be opened for reading and fails only when it is read, so a check of
    // the open alone would miss this case.
    EXPECT_FALSE(readInput(dir, &text, &error));
    EXPECT_EQ(error, "cannot read '" + dir + "': Is a directory");
}

}  // namespace
}  // namespace zk::zkir
