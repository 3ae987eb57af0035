// Time of day and date. Normally the host's local time; tests fix a starting
// date and time (PC_SetDateTime, or MW_DATE / MW_TIME in the environment) and
// the clock then runs on with the machine's clock, which is virtual in the
// headless backend, so that a test sees the same times on every run.
#include "platform/pc.h"

#include <cstdlib>
#include <ctime>

namespace {

bool fixedLoaded = false;
bool fixedSet = false;
int64_t fixedEpoch = 0;  // seconds since 1970 of the fixed moment (taken as UTC)
uint64_t fixedAt = 0;    // PC_Now() when it was fixed

int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void LoadFromEnvironment()
{
    if (fixedLoaded)
        return;
    fixedLoaded = true;
    const char *date = std::getenv("MW_DATE");
    const char *time = std::getenv("MW_TIME");
    if (!date && !time)
        return;
    PC_Date d{1993, 1, 1};
    PC_Time t{12, 0, 0, 0};
    if (date)
        std::sscanf(date, "%d-%d-%d", &d.year, &d.month, &d.day);
    if (time)
        std::sscanf(time, "%d:%d:%d", &t.hour, &t.minute, &t.second);
    PC_SetDateTime(d, t);
}

// The current moment, split into its fields, with hundredths of a second.
void Now(std::tm &fields, int &hundredths)
{
    LoadFromEnvironment();
    if (fixedSet) {
        uint64_t elapsed = PC_Now() - fixedAt;
        std::time_t secs = static_cast<std::time_t>(fixedEpoch + static_cast<int64_t>(elapsed / 1000000));
        gmtime_r(&secs, &fields);
        hundredths = static_cast<int>((elapsed / 10000) % 100);
        return;
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::time_t secs = ts.tv_sec;
    localtime_r(&secs, &fields);
    hundredths = static_cast<int>(ts.tv_nsec / 10000000);
}

}  // namespace

void PC_SetDateTime(const PC_Date &date, const PC_Time &time)
{
    fixedLoaded = true;
    fixedSet = true;
    fixedEpoch = DaysFromCivil(date.year, date.month, date.day) * 86400 + time.hour * 3600 +
                 time.minute * 60 + time.second;
    fixedAt = PC_Now();
}

void PC_GetTime(PC_Time *time)
{
    std::tm f;
    int h;
    Now(f, h);
    *time = PC_Time{f.tm_hour, f.tm_min, f.tm_sec, h};
}

void PC_GetDate(PC_Date *date)
{
    std::tm f;
    int h;
    Now(f, h);
    *date = PC_Date{f.tm_year + 1900, f.tm_mon + 1, f.tm_mday};
}

uint32_t PC_Seconds()
{
    LoadFromEnvironment();
    if (fixedSet)
        return static_cast<uint32_t>(fixedEpoch + static_cast<int64_t>((PC_Now() - fixedAt) / 1000000));
    return static_cast<uint32_t>(std::time(nullptr));
}
