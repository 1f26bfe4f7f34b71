/*
 * Pins down how dates are read, written and counted as day numbers. ReadDate runs over a table of
 * typed texts, each with the date it must give or none. DayNumber and DateOfDay are then checked
 * as inverses over four centuries, with ReadDate and FormatDate checked on the same days.
 */
#include "invoices/dates.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace invoices {
namespace {

struct DateCase {
  const char* text;
  bool reads;
  Date date;
};

// GoogleTest finds this by argument lookup and prints the typed text when a case fails, not the
// raw bytes of the struct.
void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(ReadDateCases, ReadsDayMonthAndFourDigitYearOrNothing) {
  const std::optional<Date> date = ReadDate(GetParam().text);
  ASSERT_EQ(date.has_value(), GetParam().reads);
  // A refused text has no date to compare, so the empty date in those rows of the table is not
  // looked at.
  if (date) {
    EXPECT_EQ(*date, GetParam().date);
  }
}

// Separators may be "/", "-" or ".", but both must be the same, and outer spaces are dropped while
// inner ones are refused. 29/02 reads in 2000 and 2028 but not in 1900, a century year that 400
// does not divide.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadDateCases,
    ::testing::Values(DateCase{"03/01/2027", true, {3, 1, 2027}}, DateCase{"3/1/2027", true, {3, 1, 2027}},
                      DateCase{"  03/01/2027  ", true, {3, 1, 2027}}, DateCase{"03-01-2027", true, {3, 1, 2027}},
                      DateCase{"03.01.2027", true, {3, 1, 2027}}, DateCase{"31/12/2026", true, {31, 12, 2026}},
                      DateCase{"29/02/2028", true, {29, 2, 2028}}, DateCase{"29/02/2000", true, {29, 2, 2000}},
                      DateCase{"29/02/2027", false, {}}, DateCase{"29/02/1900", false, {}},
                      DateCase{"31/04/2026", false, {}}, DateCase{"00/01/2027", false, {}},
                      DateCase{"01/13/2027", false, {}}, DateCase{"03/01/27", false, {}},
                      DateCase{"03/01/02027", false, {}}, DateCase{"003/01/2027", false, {}},
                      DateCase{"03/01-2027", false, {}}, DateCase{"2027-01-03", false, {}},
                      DateCase{"03/01/2027x", false, {}}, DateCase{"3 de enero", false, {}}, DateCase{"", false, {}},
                      DateCase{"          ", false, {}}, DateCase{"03 /01/2027", false, {}},
                      DateCase{"12/2026", false, {}}, DateCase{"01/01/0000", false, {}}),
    [](const auto& p) { return testing_support::CaseName(p.index, p.param.text); });

TEST(DayNumber, CountsDaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(DayNumber({1, 1, 1970}), 0);
  EXPECT_EQ(DayNumber({31, 12, 1969}), -1);
  EXPECT_EQ(DayNumber({1, 3, 2028}) - DayNumber({28, 2, 2028}), 2);
  EXPECT_EQ(DayNumber({1, 3, 2027}) - DayNumber({28, 2, 2027}), 1);
  EXPECT_EQ(DayNumber({3, 1, 2027}) - DayNumber({3, 1, 2026}), 365);
  EXPECT_EQ(DayNumber({1, 1, 2001}) - DayNumber({1, 1, 2000}), 366);
}

// 1900 to 2300 takes in a leap century year, 2000, and three that are not: 1900, 2100 and 2200.
TEST(DayNumber, EveryDayOfFourCenturiesComesBackAsItsDate) {
  Date expected{1, 1, 1900};
  for (int64_t day = DayNumber(expected); day < DayNumber({1, 1, 2300}); ++day) {
    const Date date = DateOfDay(day);
    ASSERT_EQ(date, expected) << day;
    ASSERT_EQ(DayNumber(date), day);
    ASSERT_EQ(ReadDate(FormatDate(date)), date);
    // The next day, counted by hand.
    const bool leap = (expected.year % 4 == 0 && expected.year % 100 != 0) || expected.year % 400 == 0;
    const int length[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The length is looked up before the month moves on: 28/02/2027 becomes day 29, which is over
    // 28, so the date goes to 01/03/2027.
    if (++expected.day > length[expected.month - 1]) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
}

TEST(FormatDate, WritesTwoDigitsForDayAndMonthAndFourForTheYear) {
  EXPECT_EQ(FormatDate({3, 1, 2027}), "03/01/2027");
  EXPECT_EQ(FormatDate({31, 12, 999}), "31/12/0999");
}

}  // namespace
}  // namespace invoices
