/*
 * Checks the conversions between text and double in both directions, the limit on overflowing
 * values and the date texts. Tables of cases feed parameterized tests of ParseNumber, FormatNumber
 * and IsWholeNumber, and a random loop then sends values through formatting and parsing, so a
 * change to one side that the other does not follow shows up there. The date test sets the time
 * zone of the whole process to UTC, which stays in force for tests that run after it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "storage/records.h"
#include "support/case_name.h"

namespace storage {
namespace {

struct ParseCase {
  const char* text;
  double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNumberCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberCases, ReadsTheLeadingNumber) {
  const double got = ParseNumber(GetParam().text);
  EXPECT_EQ(got, GetParam().value) << '"' << GetParam().text << '"';
}

// Blanks, tabs and line ends are skipped even between digits, so "1 2" is 12, while a comma or a
// second point ends the number. D works as an exponent letter like E, and an exponent without
// digits is dropped: "1E+" is 1. Overflow stops at DBL_MAX with its sign. The text
// 1.79769313486232E+308 lies just above DBL_MAX, whose 15-digit form it is, and must still read
// back as DBL_MAX.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberCases,
    ::testing::Values(ParseCase{"", 0}, ParseCase{"          ", 0}, ParseCase{"12.5      ", 12.5},
                      ParseCase{"2 unidades", 2}, ParseCase{"dos", 0}, ParseCase{"12,50", 12}, ParseCase{"-1", -1},
                      ParseCase{"+7", 7}, ParseCase{"  -  3", -3}, ParseCase{"1 2", 12}, ParseCase{"1\t2\n3", 123},
                      ParseCase{".5", 0.5}, ParseCase{"5.", 5}, ParseCase{"1.2.3", 1.2}, ParseCase{"--3", 0},
                      ParseCase{"1D3", 1000}, ParseCase{"1e3", 1000}, ParseCase{"2E-2", 0.02}, ParseCase{"1E", 1},
                      ParseCase{"1E+", 1}, ParseCase{"1Ex", 1}, ParseCase{"1 E 2", 100}, ParseCase{"05", 5},
                      ParseCase{"41        ", 41}, ParseCase{"1E999", DBL_MAX}, ParseCase{"-1E999", -DBL_MAX},
                      ParseCase{"1E-999", 0}, ParseCase{"1.79769313486232E+308", DBL_MAX}, ParseCase{"0.000E99999", 0},
                      ParseCase{"1E-310", 1E-310}, ParseCase{"123456789012345678901234567890", 1.2345678901234568e29}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.text); });

TEST(ParseNumber, NulFieldAndNegativeZero) {
  EXPECT_EQ(ParseNumber(std::string(10, '\0')), 0.0);
  // The explicit length 3 keeps the 9 behind the NUL in the string. A result of 7 shows that the
  // NUL ends the number; skipped like a blank, it would give 79.
  EXPECT_EQ(ParseNumber(std::string("7\0"
                                    "9",
                                    3)),
            7.0);
  const double minus_zero = ParseNumber("-0");
  EXPECT_EQ(minus_zero, 0.0);
  // -0.0 and 0.0 compare equal, so the check above cannot see the sign; only the text would show a
  // minus.
  EXPECT_EQ(FormatNumber(minus_zero), "0");
}

TEST(ParseNumber, HugeMantissaWithoutExponentOverflowsToTheLargestDouble) {
  EXPECT_EQ(ParseNumber(std::string(400, '9')), DBL_MAX);
  EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1"), 0.0);
}

struct FormatCase {
  double value;
  const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text; }

class FormatNumberCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberCases, WritesTheGeneralForm) { EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text); }

// Texts carry at most 15 significant digits, so 0.1 + 0.2 gives 0.3. Exponent form starts at 1E15
// and below 0.0001. Rounding comes before that choice: 0.00009999999999999999 has sixteen nines,
// rounds up to 0.0001 and is written plainly. Infinities take the text of the largest double with
// their sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberCases,
    ::testing::Values(FormatCase{7, "7"}, FormatCase{-2, "-2"}, FormatCase{0, "0"}, FormatCase{-0.0, "0"},
                      FormatCase{12.5, "12.5"}, FormatCase{0.5, "0.5"}, FormatCase{-0.25, "-0.25"},
                      FormatCase{1E15, "1E+15"}, FormatCase{1.5E-7, "1.5E-07"}, FormatCase{-2.5E20, "-2.5E+20"},
                      FormatCase{1E-5, "1E-05"}, FormatCase{0.0001, "0.0001"}, FormatCase{1E14, "100000000000000"},
                      FormatCase{999999999999999.0, "999999999999999"}, FormatCase{9999999999999999.0, "1E+16"},
                      FormatCase{0.1 + 0.2, "0.3"}, FormatCase{1.0 / 3.0, "0.333333333333333"},
                      FormatCase{2.0 / 3.0, "0.666666666666667"}, FormatCase{123456.789, "123456.789"},
                      FormatCase{1E100, "1E+100"}, FormatCase{DBL_MAX, "1.79769313486232E+308"},
                      FormatCase{HUGE_VAL, "1.79769313486232E+308"}, FormatCase{-HUGE_VAL, "-1.79769313486232E+308"},
                      FormatCase{NAN, "0"}, FormatCase{4.9E-324, "4.94065645841247E-324"},
                      FormatCase{0.00009999999999999999, "0.0001"}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.text); });

TEST(FormatNumber, EveryTextReadsBackToTheSameValueAtFifteenDigits) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // The range runs past both ends of double: 5 times 1E308 is infinite and 1E-320 is a denormal.
  // The finite check below therefore also covers values that FormatNumber had to limit.
  std::uniform_int_distribution<int> exponent(-320, 308);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = FormatNumber(value);
    const double back = ParseNumber(text);
    ASSERT_TRUE(std::isfinite(back)) << text;
    // The text holds the value rounded to 15 significant digits, and says so exactly.
    EXPECT_EQ(FormatNumber(back), text) << value;
    // Denormals hold fewer than 15 digits, so the relative bound leaves them out. Rounding to 15
    // digits shifts a value by at most 5E-15 of itself, and 1E-14 leaves room for the parse.
    if (std::isfinite(value) && std::abs(value) > 1E-300) {
      EXPECT_LE(std::abs(back - value), std::abs(value) * 1E-14) << text;
    }
  }
}

TEST(LimitToFinite, OverflowingArithmeticKeepsItsSign) {
  EXPECT_EQ(LimitToFinite(DBL_MAX * 10), DBL_MAX);
  EXPECT_EQ(LimitToFinite(-DBL_MAX * 10), -DBL_MAX);
  EXPECT_EQ(LimitToFinite(12.5), 12.5);
}

TEST(DateText, IsDayMonthFourDigitYear) {
#ifdef _WIN32
  _putenv_s("TZ", "UTC");
  _tzset();
#else
  setenv("TZ", "UTC", 1);
  tzset();
#endif
  EXPECT_EQ(DateText(0), "01/01/1970");
  // This is 20811 days of 86400 seconds, exactly midnight UTC, so a time zone west of UTC would
  // give 23/12/2026.
  EXPECT_EQ(DateText(1798070400), "24/12/2026");
  EXPECT_EQ(TodayText().size(), 10u);
}

struct WholeCase {
  const char* text;
  bool whole;
};

class IsWholeNumberCases : public ::testing::TestWithParam<WholeCase> {};

// A number and nothing else, as ParseNumber reads it: what it reads is all there is.
TEST_P(IsWholeNumberCases, TellsANumberFromATextThatBeginsWithOne) {
  EXPECT_EQ(IsWholeNumber(GetParam().text), GetParam().whole) << '"' << GetParam().text << '"';
}

// A text fails when anything is left over after the number: ParseNumber reads "1E" as 1, but the E
// remains. Empty and blank texts fail too, although they parse as 0, which sets them apart from
// "0".
INSTANTIATE_TEST_SUITE_P(Table, IsWholeNumberCases,
                         ::testing::Values(WholeCase{"12.5      ", true}, WholeCase{"  -3 ", true},
                                           WholeCase{"1E+20", true}, WholeCase{"1.5E-07", true},
                                           WholeCase{"1 000", true}, WholeCase{".5", true}, WholeCase{"5.", true},
                                           WholeCase{"1 E 2", true}, WholeCase{"+7", true}, WholeCase{"1D3", true},
                                           WholeCase{"0", true}, WholeCase{"", false}, WholeCase{"          ", false},
                                           WholeCase{"12,50", false}, WholeCase{"2 unidades", false},
                                           WholeCase{"abc", false}, WholeCase{"1E", false}, WholeCase{"1E+", false},
                                           WholeCase{"-", false}, WholeCase{".", false}, WholeCase{"1.2.3", false},
                                           WholeCase{"--3", false}, WholeCase{"1e5x", false}),
                         [](const auto& p) { return testing_support::CaseName(p.index, p.param.text); });

TEST(IsWholeNumber, ANulAfterTheNumberEndsIt) {
  // A trailing NUL is not skipped as trailing blanks are, so it counts as something left over.
  EXPECT_FALSE(IsWholeNumber(std::string("7\0", 2)));
  EXPECT_FALSE(IsWholeNumber(std::string(10, '\0')));
}

}  // namespace
}  // namespace storage
