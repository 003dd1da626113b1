// Dates and numbers read and written in the invariant culture: the calendar edges, the
// format letters both ways, and the number readers' tables.

#include <gtest/gtest.h>

#include <string>

#include "host/core/DateFormat.h"
#include "host/core/NumberText.h"
#include "host/core/UnicodeText.h"

namespace {

using Core::DateFormat;
using Core::DateTimeParts;

// Each case is converted both ways, so an error in one direction can't be hidden by a matching one
// in the other.
TEST(DateFormatTest, MillisAndCalendarDatesRoundTripAcrossTheRange) {
    struct Case {
        std::int64_t millis;
        DateTimeParts date;
    };
    // The values sit on the edges: -1 must round down to the last millisecond of 1969 rather than
    // towards zero, 2000 has a leap day although it is a century year, and the two constants are
    // the first and last milliseconds of years 1 to 9999.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59, 999}},
        {951782400000, {2000, 2, 29, 0, 0, 0, 0}},
        {DateFormat::kMinMillis, {1, 1, 1, 0, 0, 0, 0}},
        {DateFormat::kMaxMillis, {9999, 12, 31, 23, 59, 59, 999}},
        {1772600767089, {2026, 3, 4, 5, 6, 7, 89}},
    };
    for (const auto& c : cases) {
        auto date = DateFormat::FromMillis(c.millis);
        ASSERT_TRUE(date) << c.millis;
        EXPECT_EQ(*date, c.date) << c.millis;
        EXPECT_EQ(DateFormat::ToMillis(c.date), c.millis);
    }
    // One millisecond past either end gives an empty result, not a clamped date.
    EXPECT_FALSE(DateFormat::FromMillis(DateFormat::kMinMillis - 1));
    EXPECT_FALSE(DateFormat::FromMillis(DateFormat::kMaxMillis + 1));
    // 1 January 1970 was a Thursday, so 4 means that days are counted from Sunday as 0.
    EXPECT_EQ(DateFormat::DayOfWeek({1970, 1, 1}), 4);
    // Century years are leap years only when divisible by 400: 1900 is not, 2000 is.
    EXPECT_EQ(DateFormat::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateFormat::DaysInMonth(2000, 2), 29);
}

// Formatting throws on a bad format, while parsing text that doesn't fit returns an empty result
// and can explain why.
TEST(DateFormatTest, FormatLettersAndTheirParse) {
    const DateTimeParts date{2026, 3, 4, 13, 6, 7, 89};
    struct Case {
        const char* format;
        const char* text;
    };
    // The number of repeated letters sets the width. With 89 ms, "f" keeps only the first digit of
    // 089, which is 0, and "ffff" pads to 0890. Quoted text and a character after a backslash are
    // copied as they stand, so only the last d of the ninth case is a field.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss.fff", "2026-03-04 13:06:07.089"},
        {"yy M d H m s f", "26 3 4 13 6 7 0"},
        {"y", "26"},
        {"yyyyy", "02026"},
        {"hh:mm tt", "01:06 PM"},
        {"h t", "1 P"},
        {"ffff", "0890"},
        {"MMM MMMM ddd dddd", "Mar March Wed Wednesday"},
        {"'yyyy' \"MM\" \\d %d", "yyyy MM d 4"},
        {"HH:mm/ss", "13:06/07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat::Format(date, c.format), c.text) << c.format;
    // The four refusals are an unsupported letter, a quote that is never closed, a backslash with
    // nothing after it and a fraction of eight digits.
    EXPECT_THROW(DateFormat::Format(date, "zz"), std::invalid_argument);
    EXPECT_THROW(DateFormat::Format(date, "'open"), std::invalid_argument);
    EXPECT_THROW(DateFormat::Format(date, "HH\\"), std::invalid_argument);
    EXPECT_THROW(DateFormat::Format(date, "ffffffff"), std::invalid_argument);

    // The hour 01 with PM becomes 13, which is why the result equals the date above.
    auto parsed =
        DateFormat::ParseExact("2026-03-04 01:06:07.089 PM", "yyyy-MM-dd hh:mm:ss.fff tt");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, date);
    std::string why;
    // The text runs out where the format still wants a space, and the message names that expected
    // character.
    EXPECT_FALSE(DateFormat::ParseExact("2026-03-04", "yyyy-MM-dd HH", &why));
    EXPECT_NE(why.find("expected \" \""), std::string::npos) << why;
    EXPECT_FALSE(DateFormat::ParseExact("13:00", "hh:mm", &why)) << "12-hour hours are 1 to 12";
    EXPECT_FALSE(DateFormat::ParseExact("0000", "yyyy", &why)) << "year 0";
    EXPECT_FALSE(DateFormat::ParseExact("24:00", "HH:mm", &why));
    EXPECT_FALSE(DateFormat::ParseExact("2026-04-31", "yyyy-MM-dd", &why));
    EXPECT_FALSE(DateFormat::ParseExact("", "yyyy", &why));
    // Forty nines overflow any built-in integer, so the reader must refuse them without wrapping
    // round to a year that looks valid.
    EXPECT_FALSE(DateFormat::ParseExact(std::string(40, '9'), std::string(40, 'y'), &why))
        << "a long digit run stays out of range";
    EXPECT_EQ(DateFormat::ParseExact("", ""), DateTimeParts{}) << "the epoch's fields";
    // Single letters accept a single digit, and fields the format doesn't mention keep their epoch
    // values, hence the year 1970.
    auto shortForms = DateFormat::ParseExact("7/3", "d/M");
    ASSERT_TRUE(shortForms);
    EXPECT_EQ(shortForms->day, 7);
    EXPECT_EQ(shortForms->month, 3);
    EXPECT_EQ(shortForms->year, 1970);
}

TEST(NumberTextTest, IntegersDecimalsAndHexadecimal) {
    using Core::NumberText;
    // Blanks around the number are accepted, but not inside it.
    EXPECT_EQ(NumberText::ParseInt64(" 12 "), 12);
    EXPECT_EQ(NumberText::ParseInt64("-0"), 0);
    EXPECT_FALSE(NumberText::ParseInt64("--1"));
    EXPECT_FALSE(NumberText::ParseInt64("1 2"));
    EXPECT_FALSE(NumberText::ParseInt64("+"));
    // The comparison is exact on purpose: multiplying 1.005 by 100 in doubles gives slightly less
    // than 100.5, so the digits and exponent have to be converted together.
    EXPECT_EQ(NumberText::ParseDouble("1.005e2"), 100.5);
    EXPECT_EQ(NumberText::ParseDouble("+.5E-1"), 0.05);
    EXPECT_EQ(NumberText::ParseDouble("5."), 5.0);
    EXPECT_FALSE(NumberText::ParseDouble("."));
    EXPECT_FALSE(NumberText::ParseDouble("inf"));
    EXPECT_FALSE(NumberText::ParseDouble("1e400")) << "out of range";
    EXPECT_EQ(NumberText::ParseHex64("ff"), 255);
    EXPECT_EQ(NumberText::ParseHex64("0XFF"), 255);
    // Sixteen digits fill all 64 bits and are taken as the bit pattern of a signed value, so all
    // ones read as -1.
    EXPECT_EQ(NumberText::ParseHex64("ffffffffffffffff"), -1);
    EXPECT_FALSE(NumberText::ParseHex64("0x"));
    // Unlike the decimal reader, this one accepts neither blanks nor a sign.
    EXPECT_FALSE(NumberText::ParseHex64(" ff"));
    EXPECT_FALSE(NumberText::ParseHex64("-1"));
    EXPECT_FALSE(NumberText::ParseHex64("g"));
}

TEST(UnicodeTextTest, NumberCategoriesAndMalformedBytes) {
    using Core::UnicodeText;
    EXPECT_TRUE(UnicodeText::IsAllNumbers("\xF0\x9D\x9F\x98"));  // U+1D7D8, a whole character
    EXPECT_TRUE(UnicodeText::IsAllNumbers("²"));
    EXPECT_FALSE(UnicodeText::IsAllNumbers("\xED\xA0\x80"));  // an encoded surrogate
    // A lead byte with no continuation becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(UnicodeText::ReplaceMalformed("a\xC3"), "a\xEF\xBF\xBD");
    // Replacement goes by character, not by byte: the two-byte é gives one question mark and the
    // stray FF gives the other.
    EXPECT_EQ(UnicodeText::ToAscii("aé\xFF"), "a??");
}

}  // namespace
