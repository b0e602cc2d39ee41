// Dates and times as game code sees them: days from 30 December 1899 with the time of day as fraction.
#include "Script_Test.h"

#include "driver/Run_Main.h"

#include <cstdlib>
#include <ctime>

namespace {

using Case = ReturnCase;

// Setting TZ for one test and putting the previous zone back afterwards.
class ZoneScope {
  public:
    // The text getenv returns is copied into m_old before Set changes TZ, because the pointer
    // getenv gave may not stay valid once setenv runs. m_had keeps "TZ was never set" apart from
    // any value it held.
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old) m_old = old;
        Set(zone);
    }
    // The destructor puts back the earlier zone, or removes TZ if there was none. tzset is called
    // after unsetenv so the C library reads the zone again instead of keeping the test's zone.
    ~ZoneScope() { m_had ? Set(m_old.c_str()) : (unsetenv("TZ"), tzset()); }
    // Set is static so a test can switch zones inside the scope and still get the original back
    // when the scope ends. Without tzset, local-time calls could keep using the zone they read
    // earlier.
    static void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

  private:
    // Tells the destructor whether to restore m_old or to unset TZ.
    bool m_had = false;
    std::string m_old;
};

} // namespace

using DateTest = ScriptTest;

// Creation gives 0 for any impossible date or time, and fractional parts are rounded. For example,
// month 1.5 rounds to 2, so 1 February 2012 is 40909 + 31 = 40940, and month 12.5 rounds to 12,
// which is valid. A time part adds its share of a day: 12:00 adds 0.5. Leap years follow the
// Gregorian rule, so 2000 is leap and 1900 is not.
TEST_F(DateTest, CreatingAndValidating) {
    RunCases({
        Case{"date_create_date(2012, 1, 1)", "40909"},
        Case{"date_create_date(1899, 12, 29)", "-1"},
        Case{"date_create_date(1600, 3, 1)", "-109511"},
        Case{"date_create_datetime(2012, 1, 1, 12, 0, 0)", "40909.5"},
        Case{"date_create_datetime(1899, 12, 29, 6, 0, 0)", "-1.25"},
        Case{"date_create_time(6, 0, 0)", "0.25"},
        Case{"date_create_date(2012, 1.5, 1)", "40940"}, // months round halves to even
        Case{"date_create_date(2011, 2, 29)", "0"},
        Case{"date_create_date(2012, 4, 31)", "0"},
        Case{"date_create_date(2012, 13, 1)", "0"},
        Case{"date_create_date(2012, 0, 1)", "0"},
        Case{"date_create_datetime(2012, 1, 1, 24, 0, 0)", "0"},
        Case{"date_create_datetime(2011, 2, 29, 1, 0, 0)", "0"},
        Case{"date_create_time(23, 59, 60)", "0"},
        Case{"date_create_time(-1, 0, 0)", "0"},
        Case{"date_valid_date(2012, 2, 29)", "1"},
        Case{"date_valid_date(2000, 2, 29)", "1"},
        Case{"date_valid_date(1900, 2, 29)", "0"},
        Case{"date_valid_date(2012, 12.5, 31)", "1"},
        Case{"date_valid_time(23, 59, 59)", "1"},
        Case{"date_valid_time(12, 60, 0)", "0"},
        Case{"date_valid_datetime(2012, 2, 29, 23, 59, 59)", "1"},
        Case{"date_valid_datetime(2012, 2, 29, 23, 59, 60)", "0"},
        Case{"date_valid_datetime(2012, 2, 30, 0, 0, 0)", "0"},
    });
}

// Weekday counts Sunday as 1, so 1 January 2012 gives 1 and day -1, a Friday, gives 6. Hour of
// year on 2 January at 5:30 is 24 + 5 = 29, and minute of year is 29 * 60 + 30 = 1770. For a
// negative value, the whole part is the day and the fraction is the time: -1.25 is 29 December at
// 6:00, so date_of gives -1 and time_of gives -0.25. A value a hair under 1 is read as the next
// day, 31 December.
TEST_F(DateTest, TakingApart) {
    RunCases({
        Case{"date_get_year(date_create_datetime(2012, 3, 4, 5, 6, 7))", "2012"},
        Case{"date_get_month(date_create_datetime(2012, 3, 4, 5, 6, 7))", "3"},
        Case{"date_get_day(date_create_datetime(2012, 3, 4, 5, 6, 7))", "4"},
        Case{"date_get_hour(date_create_datetime(2012, 3, 4, 5, 6, 7))", "5"},
        Case{"date_get_minute(date_create_datetime(2012, 3, 4, 5, 6, 7))", "6"},
        Case{"date_get_second(date_create_datetime(2012, 3, 4, 5, 6, 7))", "7"},
        // A tenth of a day is not exact in binary: still 10 o'clock, not 9:59:59.
        Case{"date_get_hour(date_create_time(10, 0, 0))", "10"},
        Case{"date_get_second(date_create_time(23, 59, 59))", "59"},
        Case{"date_get_day(0.99999999999)", "31"},
        Case{"date_get_day(date_create_datetime(1899, 12, 29, 6, 0, 0))", "29"},
        Case{"date_get_hour(date_create_datetime(1899, 12, 29, 6, 0, 0))", "6"},
        Case{"date_get_year(date_create_date(-1, 12, 31))", "-1"},
        Case{"date_get_weekday(date_create_date(2012, 1, 1))", "1"},
        Case{"date_get_weekday(date_create_date(2012, 1, 7))", "7"},
        Case{"date_get_weekday(-1)", "6"},
        Case{"date_get_day_of_year(date_create_date(2012, 1, 1))", "1"},
        Case{"date_get_day_of_year(date_create_date(2012, 12, 31))", "366"},
        Case{"date_get_hour_of_year(date_create_datetime(2012, 1, 2, 5, 30, 0))", "29"},
        Case{"date_get_minute_of_year(date_create_datetime(2012, 1, 2, 5, 30, 0))", "1770"},
        Case{"date_get_second_of_year(date_create_datetime(2012, 1, 1, 0, 1, 59))", "119"},
        Case{"date_date_of(40909.75)", "40909"},
        Case{"date_time_of(40909.75)", "0.75"},
        Case{"date_date_of(-1.25)", "-1"},
        Case{"date_time_of(-1.25)", "-0.25"},
        Case{"date_days_in_month(date_create_date(2012, 2, 10))", "29"},
        Case{"date_days_in_month(date_create_date(2100, 2, 10))", "28"},
        Case{"date_days_in_month(date_create_date(2012, 4, 10))", "30"},
        Case{"date_days_in_year(date_create_date(2000, 6, 1))", "366"},
        Case{"date_days_in_year(date_create_date(1900, 6, 1))", "365"},
        Case{"date_leap_year(date_create_date(2012, 6, 1))", "1"},
        Case{"date_leap_year(date_create_date(2100, 6, 1))", "0"},
        Case{"date_leap_year(date_create_date(2400, 6, 1))", "1"},
    });
}

// Weeks start on Monday and week 1 holds the year's first Thursday, so early January can belong to
// the previous year's last week and late December to the next year's first.
TEST_F(DateTest, WeekOfYear) {
    // 1 January 2012 is a Sunday, so it falls in week 52 of 2011. Monday 29 December 2008 already
    // starts week 1 of 2009.
    RunCases({
        Case{"date_get_week(date_create_date(2012, 1, 1))", "52"},
        Case{"date_get_week(date_create_date(2012, 1, 2))", "1"},
        Case{"date_get_week(date_create_date(2010, 1, 3))", "53"},
        Case{"date_get_week(date_create_date(2008, 12, 29))", "1"},
        Case{"date_get_week(date_create_date(2015, 12, 31))", "53"},
        Case{"date_get_week(date_create_date(2026, 1, 1))", "1"},
        Case{"date_get_week(date_create_date(2026, 12, 13))", "50"},
    });
}

// When a month is added and the target month is shorter, the day is clamped to that month's last
// day. For example, 31 January plus one month is 28 February in 2011 and 29 February in 2012.
// Going back 13 months from 15 January 2012 lands on 15 December 2010, and a year after 29
// February is 28 February.
TEST_F(DateTest, AddingKeepsTheDayWithinTheMonth) {
    RunCases({
        Case{"date_get_day(date_inc_month(date_create_date(2011, 1, 31), 1))", "28"},
        Case{"date_get_day(date_inc_month(date_create_date(2012, 1, 31), 1))", "29"},
        Case{"date_get_day(date_inc_month(date_create_date(2012, 3, 31), -1))", "29"},
        Case{"date_inc_month(date_create_date(2012, 12, 15), 1) == date_create_date(2013, 1, 15)", "1"},
        Case{"date_inc_month(date_create_date(2012, 1, 15), -13) == date_create_date(2010, 12, 15)", "1"},
        Case{"date_inc_year(date_create_date(2012, 2, 29), 1) == date_create_date(2013, 2, 28)", "1"},
        Case{"date_inc_year(date_create_datetime(2012, 5, 1, 6, 0, 0), 2) "
             "== date_create_datetime(2014, 5, 1, 6, 0, 0)",
             "1"},
        Case{"date_inc_week(date_create_date(2012, 2, 27), 1) == date_create_date(2012, 3, 5)", "1"},
        Case{"date_inc_day(date_create_date(2012, 2, 28), 1) == date_create_date(2012, 2, 29)", "1"},
        Case{"date_inc_hour(date_create_datetime(2012, 1, 1, 23, 0, 0), 2) "
             "== date_create_datetime(2012, 1, 2, 1, 0, 0)",
             "1"},
        Case{"date_inc_minute(date_create_time(0, 0, 0), 90) == date_create_time(1, 30, 0)", "1"},
        // Amounts round halves to even: 59.5 seconds is 60.
        Case{"date_inc_second(date_create_time(0, 0, 0), 59.5) == date_create_time(0, 1, 0)", "1"},
        // Across day 0 the whole part names the day and the fraction the time of day.
        Case{"date_inc_hour(date_create_datetime(1899, 12, 29, 23, 0, 0), 2) "
             "== date_create_datetime(1899, 12, 30, 1, 0, 0)",
             "1"},
        Case{"date_inc_day(date_create_datetime(1899, 12, 31, 6, 0, 0), -2) "
             "== date_create_datetime(1899, 12, 29, 6, 0, 0)",
             "1"},
    });
}

// Spans are absolute, so the order of the two values does not matter, and they keep fractions:
// three quarters of a day gives 0.75. Spans and comparisons use the date and time each value
// names, not the raw numbers. 29 December 18:00 is -1.75 and 30 December 6:00 is 0.25, which are 2
// apart as numbers, yet the span is 12 hours. In the same way, -1.75 compares as later than -1.25.
// compare_date ignores the time of day and compare_time ignores the date.
TEST_F(DateTest, SpansAndComparisons) {
    RunCases({
        Case{"date_day_span(date_create_date(2012, 1, 1), date_create_date(2012, 1, 31))", "30"},
        Case{"date_day_span(date_create_date(2012, 1, 31), date_create_date(2012, 1, 1))", "30"},
        Case{"date_week_span(date_create_date(2012, 1, 1), date_create_date(2012, 1, 22))", "3"},
        Case{"date_hour_span(40909, 40910.5)", "36"},
        Case{"date_minute_span(40909, 40909.25)", "360"},
        Case{"date_second_span(40909, 40909 + 1 / 24)", "3600"},
        Case{"date_year_span(40909, 40909 + 730.5)", "2"},
        Case{"date_month_span(40909, 40909 + 60.875)", "2"},
        Case{"date_day_span(40909, 40909.75)", "0.75"},
        Case{"date_hour_span(date_create_datetime(1899, 12, 29, 18, 0, 0), "
             "date_create_datetime(1899, 12, 30, 6, 0, 0))",
             "12"},
        Case{"date_compare_date(date_create_datetime(2012, 1, 1, 1, 0, 0), "
             "date_create_datetime(2012, 1, 1, 23, 0, 0))",
             "0"},
        Case{"date_compare_datetime(date_create_datetime(2012, 1, 1, 1, 0, 0), "
             "date_create_datetime(2012, 1, 1, 23, 0, 0))",
             "-1"},
        Case{"date_compare_datetime(40909.5, 40909.5)", "0"},
        Case{"date_compare_date(40910, 40909.9)", "1"},
        Case{"date_compare_time(date_create_datetime(2012, 1, 1, 10, 0, 0), "
             "date_create_datetime(2011, 5, 5, 9, 0, 0))",
             "1"},
        Case{"date_compare_time(40909.25, 10.25)", "0"},
        Case{"date_compare_datetime(date_create_datetime(1899, 12, 29, 18, 0, 0), "
             "date_create_datetime(1899, 12, 29, 6, 0, 0))",
             "1"},
    });
}

// Values too far from day 0 to take apart, and amounts that would carry a date there, give real 0.
TEST_F(DateTest, OutOfRangeGivesNothing) {
    // A string argument gives 1899, the year of day 0. Year -4 is a leap year under the same rule
    // as later years, so 29 February -4 can be made and taken apart.
    RunCases({
        Case{"date_create_date(power(10, 20), 1, 1)", "0"},
        Case{"date_valid_date(-power(10, 20), 1, 1)", "0"},
        Case{"date_get_year(power(10, 300))", "0"},
        Case{"date_get_week(-power(10, 300))", "0"},
        Case{"date_inc_day(40909, power(10, 300))", "0"},
        Case{"date_inc_second(40909, -power(10, 18))", "0"},
        Case{"date_inc_month(40909, power(10, 20))", "0"},
        Case{"date_inc_year(40909, -power(10, 300))", "0"},
        Case{"date_day_span(40909, power(10, 300))", "0"},
        Case{"date_compare_date(power(10, 300), 40909)", "0"},
        Case{"date_date_string(power(10, 300))", "\"\""},
        Case{"date_get_year(\"text\")", "1899"},
        Case{"date_get_year(date_create_date(-4, 2, 29))", "-4"},
    });
}

// The short date gives two-digit years, so 2012 shows as 12.
TEST_F(DateTest, StringsFollowTheLocale) {
    // The tests run in the C locale, whose short date is month/day/year.
    RunCases({
        Case{"date_date_string(date_create_date(2012, 1, 2))", "\"01/02/12\""},
        Case{"date_time_string(date_create_time(13, 5, 9))", "\"13:05:09\""},
        Case{"date_datetime_string(date_create_datetime(2012, 1, 2, 13, 5, 9))", "\"01/02/12 13:05:09\""},
    });
}

// Running under UTC makes the local day and the script's current_ variables agree with the date
// functions, whatever zone the machine uses.
TEST_F(DateTest, ThePresentMomentIsLocal) {
    ZoneScope zone("UTC");
    RunCases({
        Case{"date_is_today(date_current_datetime())", "1"},
        Case{"date_is_today(date_current_date())", "1"},
        Case{"date_is_today(date_inc_day(date_current_date(), 1))", "0"},
        Case{"date_current_date() == floor(date_current_datetime())", "1"},
        Case{"current_year == date_get_year(date_current_date())", "1"},
        Case{"current_month == date_get_month(date_current_date())", "1"},
        Case{"current_day == date_get_day(date_current_date())", "1"},
        Case{"current_weekday == date_get_weekday(date_current_date())", "1"},
        Case{"current_hour == date_get_hour(date_current_time())", "1"},
        Case{"abs(current_time - date_current_time()) < 1 / 1440", "1"},
        Case{"current_time >= 0 && current_time < 1", "1"},
    });
    // The clock is read once under UTC and again three hours east. The two readings should differ
    // by 3/24 = 0.125 day, with one minute (1/1440) allowed for the time between the runs.
    const double utc = std::stod(Run("return date_current_datetime()"));
    // In a POSIX TZ string the sign is inverted, so -3 means east of UTC.
    ZoneScope::Set("XYZ-3"); // three hours ahead of UTC
    const double ahead = std::stod(Run("return date_current_datetime()"));
    EXPECT_NEAR(ahead - utc, 0.125, 1.0 / 1440);
}

// With NoWait set, the present is fixed at midnight on 1 January 2000, so current_time is exactly
// 0.
TEST_F(DateTest, TheVirtualClockGivesEveryRunTheSamePresent) {
    Run_Modes().NoWait = true;
    RunCases({
        Case{"date_current_datetime() == date_create_datetime(2000, 1, 1, 0, 0, 0)", "1"},
        Case{"string(current_year) + \"-\" + string(current_month) + \"-\" + string(current_day)",
             "\"2000-1-1\""},
        Case{"current_time", "0"},
    });
    // Run_Modes is shared by all tests, so leaving NoWait set would freeze the clock for every
    // later test.
    Run_Modes().NoWait = false;
}
