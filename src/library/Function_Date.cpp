// Dates and times for game code: a real whose whole part counts days from 30 December 1899 and whose
// fraction is the part of the day gone since midnight, on the proleptic Gregorian calendar in local time.
#include "platform/Platform_Clock.h"
#include "core/Run_Clock.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace {

// Milliseconds per unit; a day is 86,400,000, the range of the time-of-day count.
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = 24 * kMsPerHour;
// Day 0 of our count (30 December 1899) lies this many days before 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;
// Beyond this many days from day 0 a value is no date: the millisecond count would overflow.
constexpr double kMaxDays = 1e11;
// Year limit for built dates: 200,000,000 years of about 365.25 days is near 7.3e10 days, inside
// kMaxDays.
constexpr int64_t kMaxYear = 200000000;
// Average lengths used by the span functions; 365.25 / 12 gives the 30.4375 days of a month.
constexpr double kDaysPerYear = 365.25;
constexpr double kDaysPerMonth = 30.4375;

// Rounds toward minus infinity: FloorDiv(-7, 2) is -4 where -7 / 2 is -3. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool LeapYear(int64_t y) {
    // Gregorian rule: 1900 is not a leap year and 2000 is; the zero tests hold for negative years
    // too.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int32_t DaysInMonth(int64_t y, int64_t m) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must lie in 1..12 because it indexes the table; callers check it first.
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// Day number of a calendar date (counting years in eras of 400, so any year works).
int64_t DayFromCivil(int64_t y, int64_t m, int64_t d) {
    // The count starts in March so the leap day ends the year. 1970-01-01 gives era 4, year of era
    // 369 and day of year 306, so doe 135080 and 584388 + 135080 - 719468 + 25569 = 25569.
    // 1899-12-30 gives 0.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixEpochDay;
}

struct RCivil {
    int64_t year;
    int32_t month, day;
};

RCivil CivilFromDay(int64_t day) {
    // Inverse of DayFromCivil: z counts days from 1 March of year 0, and day 0 maps back to 30
    // December 1899.
    const int64_t z = day - kUnixEpochDay + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int32_t d = int32_t(doy - (153 * mp + 2) / 5 + 1);
    const int32_t m = int32_t(mp < 10 ? mp + 3 : mp - 9);
    // Years counted from March run one behind for January and February, hence the + 1 when m <= 2.
    return {yoe + era * 400 + (m <= 2), m, d};
}

// A value taken apart: its calendar day and the milliseconds gone since that day's midnight. Before
// day 0 the whole part still names the day and the fraction, whatever its sign, the time of day.
struct RMoment {
    int64_t day = 0;
    int64_t ms = 0;
    // The day's start plus the time of day, so before day 0 it differs from the real's own value:
    // -1.25 gives -86,400,000 + 21,600,000 ms.
    int64_t Linear() const { return day * kMsPerDay + ms; }
};

bool Split(double v, RMoment& out) {
    // Rejects NaN, infinities and magnitudes of 1e11 days or more. The time of day is the
    // fraction's magnitude rounded to whole ms, so -1.25 gives day -1 and 21,600,000 ms.
    if (!std::isfinite(v) || std::fabs(v) >= kMaxDays) return false;
    const double whole = std::trunc(v);
    out.day = int64_t(whole);
    out.ms = std::llround(std::fabs(v - whole) * double(kMsPerDay));
    // A fraction a hair short of a whole day is midnight of the next day.
    if (out.ms >= kMsPerDay) {
        // So 0.99999999999 becomes day 1 at 0 ms, and -0.99999999999 becomes day -1 at 0 ms.
        out.ms -= kMsPerDay;
        out.day += v < 0 ? -1 : 1;
    }
    return true;
}

double Join(int64_t day, int64_t ms) {
    // Inverse of Split: before day 0 the fraction is subtracted, so Join(-1, 21600000) gives -1.25
    // again.
    const double t = double(ms) / double(kMsPerDay);
    return day >= 0 ? double(day) + t : double(day) - t;
}

bool FromLinear(double linearMs, double& out) {
    // Floor division keeps the time of day from 0 up to one day: -64,800,000 ms gives day -1 and
    // 21,600,000 ms, hence -1.25. The cast drops fractions of a millisecond.
    if (!std::isfinite(linearMs) || std::fabs(linearMs) >= kMaxDays * double(kMsPerDay)) return false;
    const int64_t l = int64_t(linearMs);
    out = Join(FloorDiv(l, kMsPerDay), l - FloorDiv(l, kMsPerDay) * kMsPerDay);
    return true;
}

bool ValidDate(int64_t y, int64_t m, int64_t d) {
    // && checks the month before DaysInMonth runs, so its table is never read out of range.
    return y >= -kMaxYear && y <= kMaxYear && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}
bool ValidTime(int64_t h, int64_t mi, int64_t s) {
    // Hour 24 and second 60 are refused.
    return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}
int64_t TimeMs(int64_t h, int64_t mi, int64_t s) {
    return h * kMsPerHour + mi * kMsPerMinute + s * kMsPerSecond;
}

// Under the virtual clock of ZV_NO_WAIT the present starts at 1 January 2000, 00:00 local time, and
// moves with the frames, so two runs of a game see the same dates (Unix milliseconds of that moment).
constexpr int64_t kVirtualStartMs = 946684800000;

// The present moment in local time, as a date-time.
RMoment Now() {
    int64_t local;
    // The virtual clock adds Run_Time() divided by 1000 as milliseconds. Otherwise the wall
    // clock's microseconds are floored to ms and shifted by Platform_LocalOffset, whose result is
    // scaled by kMsPerSecond and so counts seconds.
    if (Run_Modes().NoWait) {
        local = kVirtualStartMs + FloorDiv(Run_Time(), 1000);
    } else {
        const int64_t ms = FloorDiv(Platform_WallMicroTime(), 1000);
        local = ms + Platform_LocalOffset(FloorDiv(ms, kMsPerSecond)) * kMsPerSecond;
    }
    RMoment m;
    // Floor division keeps ms in 0..86,399,999 even for moments before 1970.
    m.day = FloorDiv(local, kMsPerDay) + kUnixEpochDay;
    m.ms = local - FloorDiv(local, kMsPerDay) * kMsPerDay;
    return m;
}

// The fields of one moment, as the getters and the current_* variables read them.
enum class Field { Year, Month, Day, Hour, Minute, Second, Week, Weekday, DayOfYear };

int64_t DayOfYear(const RMoment& m, int64_t year) {
    // 1-based: 1 January gives 1, and 31 December of a leap year gives 366.
    return m.day - DayFromCivil(year, 1, 1) + 1;
}

// Monday = 0 ... Sunday = 6; day 0 was a Saturday.
int64_t IsoWeekday(int64_t day) {
    // The double modulo keeps negative days in range: day 0 gives 5 and day -1 gives 4.
    return ((day + 5) % 7 + 7) % 7;
}

int64_t IsoWeek(int64_t day) {
    // The week belongs to the year of its Thursday; week 1 holds that year's first Thursday.
    const int64_t thursday = day - IsoWeekday(day) + 3;
    const int64_t year = CivilFromDay(thursday).year;
    // Day 0, a Saturday, has its Thursday at day -2 (28 December 1899), 361 days after 1 January
    // 1899, so it is week 52.
    return (thursday - DayFromCivil(year, 1, 1)) / 7 + 1;
}

int64_t GetField(const RMoment& m, Field f) {
    // The calendar fields are computed once, whatever field is asked for.
    const RCivil c = CivilFromDay(m.day);
    switch (f) {
    case Field::Year:
        return c.year;
    case Field::Month:
        return c.month;
    case Field::Day:
        return c.day;
    case Field::Hour:
        // No % 24 is needed because ms stays below one day.
        return m.ms / kMsPerHour;
    case Field::Minute:
        return m.ms / kMsPerMinute % 60;
    case Field::Second:
        return m.ms / kMsPerSecond % 60;
    case Field::Week:
        return IsoWeek(m.day);
    case Field::Weekday:
        // Sunday = 1 ... Saturday = 7: day 0 gives 7 and day 1 gives 1. Format subtracts 1 to get
        // tm_wday.
        return ((m.day + 6) % 7 + 7) % 7 + 1;
    case Field::DayOfYear:
        return DayOfYear(m, c.year);
    }
    return 0;
}

void Real(RValue& result, double v) {
    result.SetReal(v);
}

// Routines over one date argument: nothing (real 0) when the argument is no date.
template <typename F> void WithDate(const CArgs& a, F f) {
    RMoment m;
    if (Split(a.Real(0), m)) f(m);
}

ZV_FUNCTION(f_date_current_datetime) {
    // The clock is read once, so the date and the time come from the same moment.
    const RMoment m = Now();
    Real(result, Join(m.day, m.ms));
}
ZV_FUNCTION(f_date_current_date) {
    Real(result, double(Now().day));
}
ZV_FUNCTION(f_date_current_time) {
    Real(result, Join(0, Now().ms));
}

ZV_FUNCTION(f_date_create_datetime) {
    CArgs a{args, argc};
    // Any invalid field returns before a result is written.
    if (!ValidDate(a.Int(0), a.Int(1), a.Int(2)) || !ValidTime(a.Int(3), a.Int(4), a.Int(5))) return;
    Real(result, Join(DayFromCivil(a.Int(0), a.Int(1), a.Int(2)), TimeMs(a.Int(3), a.Int(4), a.Int(5))));
}
ZV_FUNCTION(f_date_create_date) {
    CArgs a{args, argc};
    if (ValidDate(a.Int(0), a.Int(1), a.Int(2)))
        Real(result, double(DayFromCivil(a.Int(0), a.Int(1), a.Int(2))));
}
ZV_FUNCTION(f_date_create_time) {
    CArgs a{args, argc};
    if (ValidTime(a.Int(0), a.Int(1), a.Int(2))) Real(result, Join(0, TimeMs(a.Int(0), a.Int(1), a.Int(2))));
}
ZV_FUNCTION(f_date_valid_datetime) {
    CArgs a{args, argc};
    Real(result, ValidDate(a.Int(0), a.Int(1), a.Int(2)) && ValidTime(a.Int(3), a.Int(4), a.Int(5)) ? 1 : 0);
}
ZV_FUNCTION(f_date_valid_date) {
    CArgs a{args, argc};
    Real(result, ValidDate(a.Int(0), a.Int(1), a.Int(2)) ? 1 : 0);
}
ZV_FUNCTION(f_date_valid_time) {
    CArgs a{args, argc};
    Real(result, ValidTime(a.Int(0), a.Int(1), a.Int(2)) ? 1 : 0);
}

// Years and months move the calendar fields and clip the day; the other units move the instant.
void IncMonths(RValue& result, const CArgs& a, int64_t monthsPerUnit) {
    RMoment m;
    // The amount is scaled in double and range-checked before the int64 cast, so a huge count
    // cannot overflow.
    const double amount = double(a.Int(1)) * double(monthsPerUnit);
    if (!Split(a.Real(0), m) || std::fabs(amount) > double(kMaxYear) * 12) return;
    const RCivil c = CivilFromDay(m.day);
    const int64_t months = c.year * 12 + (c.month - 1) + int64_t(amount);
    // Month counts from year 0 are split with FloorDiv so negative years work: 2000-01 minus one
    // month is count 23999, giving 1999-12.
    const int64_t year = FloorDiv(months, 12), month = months - year * 12 + 1;
    if (year < -kMaxYear || year > kMaxYear) return;
    // The day is clipped to the new month: 31 January 2001 plus one month is 28 February 2001.
    const int64_t day = std::min<int64_t>(c.day, DaysInMonth(year, month));
    Real(result, Join(DayFromCivil(year, month, day), m.ms));
}
void IncUnits(RValue& result, const CArgs& a, int64_t unitMs) {
    RMoment m;
    double out;
    if (!Split(a.Real(0), m)) return;
    // The sum is formed in double, and FromLinear refuses results beyond kMaxDays, which leaves
    // the result untouched; 0.5 plus one hour gives 0.541666…
    if (FromLinear(double(m.Linear()) + double(a.Int(1)) * double(unitMs), out)) Real(result, out);
}
ZV_FUNCTION(f_date_inc_year) {
    IncMonths(result, {args, argc}, 12);
}
ZV_FUNCTION(f_date_inc_month) {
    IncMonths(result, {args, argc}, 1);
}
ZV_FUNCTION(f_date_inc_week) {
    IncUnits(result, {args, argc}, 7 * kMsPerDay);
}
ZV_FUNCTION(f_date_inc_day) {
    IncUnits(result, {args, argc}, kMsPerDay);
}
ZV_FUNCTION(f_date_inc_hour) {
    IncUnits(result, {args, argc}, kMsPerHour);
}
ZV_FUNCTION(f_date_inc_minute) {
    IncUnits(result, {args, argc}, kMsPerMinute);
}
ZV_FUNCTION(f_date_inc_second) {
    IncUnits(result, {args, argc}, kMsPerSecond);
}

void Get(RValue& result, const CArgs& a, Field f) {
    WithDate(a, [&](const RMoment& m) { Real(result, double(GetField(m, f))); });
}
ZV_FUNCTION(f_date_get_year) {
    Get(result, {args, argc}, Field::Year);
}
ZV_FUNCTION(f_date_get_month) {
    Get(result, {args, argc}, Field::Month);
}
ZV_FUNCTION(f_date_get_day) {
    Get(result, {args, argc}, Field::Day);
}
ZV_FUNCTION(f_date_get_hour) {
    Get(result, {args, argc}, Field::Hour);
}
ZV_FUNCTION(f_date_get_minute) {
    Get(result, {args, argc}, Field::Minute);
}
ZV_FUNCTION(f_date_get_second) {
    Get(result, {args, argc}, Field::Second);
}
ZV_FUNCTION(f_date_get_week) {
    Get(result, {args, argc}, Field::Week);
}
ZV_FUNCTION(f_date_get_weekday) {
    Get(result, {args, argc}, Field::Weekday);
}
ZV_FUNCTION(f_date_get_day_of_year) {
    Get(result, {args, argc}, Field::DayOfYear);
}

// Whole units gone since 1 January of the date's year at midnight.
void SinceYearStart(RValue& result, const CArgs& a, int64_t unitMs) {
    WithDate(a, [&](const RMoment& m) {
        const int64_t start = DayFromCivil(CivilFromDay(m.day).year, 1, 1);
        // Integer division drops partial units: 2 January at 06:00 is (86,400,000 + 21,600,000) /
        // 3,600,000 = 30 hours.
        Real(result, double(((m.day - start) * kMsPerDay + m.ms) / unitMs));
    });
}
ZV_FUNCTION(f_date_get_hour_of_year) {
    SinceYearStart(result, {args, argc}, kMsPerHour);
}
ZV_FUNCTION(f_date_get_minute_of_year) {
    SinceYearStart(result, {args, argc}, kMsPerMinute);
}
ZV_FUNCTION(f_date_get_second_of_year) {
    SinceYearStart(result, {args, argc}, kMsPerSecond);
}

void Span(RValue& result, const CArgs& arg, double unitDays) {
    RMoment a, b;
    if (!Split(arg.Real(0), a) || !Split(arg.Real(1), b)) return;
    // The order of the arguments does not matter; dates 0 and 730.5 are 2 year spans and 24 month
    // spans apart.
    const double days = std::fabs(double(a.Linear() - b.Linear())) / double(kMsPerDay);
    Real(result, days / unitDays);
}
ZV_FUNCTION(f_date_year_span) {
    Span(result, {args, argc}, kDaysPerYear);
}
ZV_FUNCTION(f_date_month_span) {
    Span(result, {args, argc}, kDaysPerMonth);
}
ZV_FUNCTION(f_date_week_span) {
    Span(result, {args, argc}, 7);
}
ZV_FUNCTION(f_date_day_span) {
    Span(result, {args, argc}, 1);
}
ZV_FUNCTION(f_date_hour_span) {
    Span(result, {args, argc}, 1.0 / 24);
}
ZV_FUNCTION(f_date_minute_span) {
    Span(result, {args, argc}, 1.0 / (24 * 60));
}
ZV_FUNCTION(f_date_second_span) {
    Span(result, {args, argc}, 1.0 / (24 * 60 * 60));
}

template <typename K> void Compare(RValue& result, const CArgs& arg, K key) {
    RMoment a, b;
    if (!Split(arg.Real(0), a) || !Split(arg.Real(1), b)) return;
    // Returns -1, 0 or 1 on the chosen key. compare_time looks at the time of day only, so 1.25
    // against 0.5 gives -1.
    const int64_t ka = key(a), kb = key(b);
    Real(result, ka < kb ? -1 : ka > kb ? 1 : 0);
}
ZV_FUNCTION(f_date_compare_datetime) {
    Compare(result, {args, argc}, [](const RMoment& m) { return m.Linear(); });
}
ZV_FUNCTION(f_date_compare_date) {
    Compare(result, {args, argc}, [](const RMoment& m) { return m.day; });
}
ZV_FUNCTION(f_date_compare_time) {
    Compare(result, {args, argc}, [](const RMoment& m) { return m.ms; });
}

ZV_FUNCTION(f_date_date_of) {
    // date_of and time_of bypass Split, so any real is accepted: -1.25 splits into -1 and -0.25.
    Real(result, std::trunc(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_date_time_of) {
    const double t = CArgs{args, argc}.Real(0);
    Real(result, t - std::trunc(t));
}

// The locale's own short date and long time forms.
void Format(RValue& result, const CArgs& a, const char* form) {
    RMoment m;
    if (!Split(a.Real(0), m)) {
        result.SetString("");
        return;
    }
    const RCivil c = CivilFromDay(m.day);
    // The tm is filled by hand from the day count, so no time zone conversion takes place;
    // tm_isdst -1 leaves summer time unknown.
    std::tm t{};
    t.tm_year = int(c.year - 1900);
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = int(GetField(m, Field::Hour));
    t.tm_min = int(GetField(m, Field::Minute));
    t.tm_sec = int(GetField(m, Field::Second));
    t.tm_wday = int(GetField(m, Field::Weekday) - 1);
    t.tm_yday = int(GetField(m, Field::DayOfYear) - 1);
    t.tm_isdst = -1;
    char buf[128];
    // strftime returns 0 when the text does not fit the 128 bytes, which yields an empty string.
    const size_t n = std::strftime(buf, sizeof buf, form, &t);
    result.SetString(std::string(buf, n));
}
ZV_FUNCTION(f_date_datetime_string) {
    Format(result, {args, argc}, "%x %X");
}
ZV_FUNCTION(f_date_date_string) {
    Format(result, {args, argc}, "%x");
}
ZV_FUNCTION(f_date_time_string) {
    Format(result, {args, argc}, "%X");
}

ZV_FUNCTION(f_date_days_in_month) {
    WithDate({args, argc}, [&](const RMoment& m) {
        // The length comes from the calendar year and month of the date's day.
        const RCivil c = CivilFromDay(m.day);
        Real(result, DaysInMonth(c.year, c.month));
    });
}
ZV_FUNCTION(f_date_days_in_year) {
    WithDate({args, argc},
             [&](const RMoment& m) { Real(result, LeapYear(CivilFromDay(m.day).year) ? 366 : 365); });
}
ZV_FUNCTION(f_date_leap_year) {
    WithDate({args, argc},
             [&](const RMoment& m) { Real(result, LeapYear(CivilFromDay(m.day).year) ? 1 : 0); });
}
ZV_FUNCTION(f_date_is_today) {
    // Only the day numbers are compared, so the time of day does not matter.
    WithDate({args, argc}, [&](const RMoment& m) { Real(result, m.day == Now().day ? 1 : 0); });
}

// Each entry gives a script name, the number of arguments its handler reads, and the handler.
const RFunctionEntry kDateFunctions[] = {
    {"date_current_datetime", 0, f_date_current_datetime},
    {"date_current_date", 0, f_date_current_date},
    {"date_current_time", 0, f_date_current_time},
    {"date_create_datetime", 6, f_date_create_datetime},
    {"date_create_date", 3, f_date_create_date},
    {"date_create_time", 3, f_date_create_time},
    {"date_valid_datetime", 6, f_date_valid_datetime},
    {"date_valid_date", 3, f_date_valid_date},
    {"date_valid_time", 3, f_date_valid_time},
    {"date_inc_year", 2, f_date_inc_year},
    {"date_inc_month", 2, f_date_inc_month},
    {"date_inc_week", 2, f_date_inc_week},
    {"date_inc_day", 2, f_date_inc_day},
    {"date_inc_hour", 2, f_date_inc_hour},
    {"date_inc_minute", 2, f_date_inc_minute},
    {"date_inc_second", 2, f_date_inc_second},
    {"date_get_year", 1, f_date_get_year},
    {"date_get_month", 1, f_date_get_month},
    {"date_get_day", 1, f_date_get_day},
    {"date_get_hour", 1, f_date_get_hour},
    {"date_get_minute", 1, f_date_get_minute},
    {"date_get_second", 1, f_date_get_second},
    {"date_get_week", 1, f_date_get_week},
    {"date_get_weekday", 1, f_date_get_weekday},
    {"date_get_day_of_year", 1, f_date_get_day_of_year},
    {"date_get_hour_of_year", 1, f_date_get_hour_of_year},
    {"date_get_minute_of_year", 1, f_date_get_minute_of_year},
    {"date_get_second_of_year", 1, f_date_get_second_of_year},
    {"date_year_span", 2, f_date_year_span},
    {"date_month_span", 2, f_date_month_span},
    {"date_week_span", 2, f_date_week_span},
    {"date_day_span", 2, f_date_day_span},
    {"date_hour_span", 2, f_date_hour_span},
    {"date_minute_span", 2, f_date_minute_span},
    {"date_second_span", 2, f_date_second_span},
    {"date_compare_datetime", 2, f_date_compare_datetime},
    {"date_compare_date", 2, f_date_compare_date},
    {"date_compare_time", 2, f_date_compare_time},
    {"date_date_of", 1, f_date_date_of},
    {"date_time_of", 1, f_date_time_of},
    {"date_datetime_string", 1, f_date_datetime_string},
    {"date_date_string", 1, f_date_date_string},
    {"date_time_string", 1, f_date_time_string},
    {"date_days_in_month", 1, f_date_days_in_month},
    {"date_days_in_year", 1, f_date_days_in_year},
    {"date_leap_year", 1, f_date_leap_year},
    {"date_is_today", 1, f_date_is_today},
};

// The current_* variables read the present moment afresh on every access.
bool GetNowField(RValue& out, Field f) {
    // Each access calls Now afresh, so reading current_minute and then current_second can mix two
    // moments.
    out.SetReal(double(GetField(Now(), f)));
    return true;
}
bool GetCurrentTime(CInstance*, int32_t, RValue& out) {
    out.SetReal(Join(0, Now().ms));
    return true;
}
bool GetCurrentYear(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Year);
}
bool GetCurrentMonth(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Month);
}
bool GetCurrentDay(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Day);
}
bool GetCurrentWeekday(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Weekday);
}
bool GetCurrentHour(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Hour);
}
bool GetCurrentMinute(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Minute);
}
bool GetCurrentSecond(CInstance*, int32_t, RValue& out) {
    return GetNowField(out, Field::Second);
}

const RBuiltinAccessor kDateVariables[] = {
    {"current_time", GetCurrentTime, nullptr},       {"current_year", GetCurrentYear, nullptr},
    {"current_month", GetCurrentMonth, nullptr},     {"current_day", GetCurrentDay, nullptr},
    {"current_weekday", GetCurrentWeekday, nullptr}, {"current_hour", GetCurrentHour, nullptr},
    {"current_minute", GetCurrentMinute, nullptr},   {"current_second", GetCurrentSecond, nullptr},
};

} // namespace

// Registers the functions and the variables under the Dates family.
ZV_FUNCTION_FAMILY(Dates, kDateFunctions);
ZV_VARIABLE_FAMILY(Dates, kDateVariables);
