// Record time stamps: written forms <-> compact form, differences, order.
#include "records/timestamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Conv = void (*)(const char*, char*);

// Checks the conversion of written record dates to the compact form YYYYMMDDhhmmss.ffffff and
// back, then the subtraction and ordering built on such dates. The COM99 form puts the day first,
// the COM91 form the month first with a two-digit year. The converters share one signature, so
// conv can run whichever a table row names and return its text. The later tests fill GeneralHead
// objects by hand, where format and revisionYear decide how the written dates are read.
std::string conv(Conv f, const char* source) {
    char out[kFechaLen];
    // Filled with x so that a converter which rejects its input has to write the empty string
    // itself; a zeroed buffer would hide one that wrote nothing.
    std::fill(std::begin(out), std::end(out), 'x');
    f(source, out);
    return out;
}

// Digits past the sixth are cut, not rounded: .123456789 gives .123456, where rounding would give
// .123457. Short fractions are padded on the right, so .5 becomes .500000.
TEST(Timestamps, WrittenFormsToCompact) {
    struct Case {
        Conv f;
        const char* source;
        // An empty text means the source must be rejected.
        const char* compact;
    } cases[] = {
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07.123456", "20041225134507.123456"},
        {vConvertirFechaFromCOM91, "12/25/04,13:45:07.123456", "20041225134507.123456"},
        // Two-digit years: 91..99 last century, 00..90 this one.
        {vConvertirFechaFromCOM91, "01/02/91,00:00:00.000000", "19910102000000.000000"},
        {vConvertirFechaFromCOM91, "01/02/99,00:00:00.000000", "19990102000000.000000"},
        {vConvertirFechaFromCOM91, "01/02/90,00:00:00.000000", "20900102000000.000000"},
        {vConvertirFechaFromCOM91, "01/02/00,00:00:00.000000", "20000102000000.000000"},
        {vConvertirFechaFromCOM91, "01/02/2004,00:00:00.000000", "20040102000000.000000"},
        // Fractions are decimal fractions of a second, of any length.
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07.5", "20041225134507.500000"},
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07.000005", "20041225134507.000005"},
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07.123456789", "20041225134507.123456"},
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07", "20041225134507.000000"},
        // Fields by their separators; blanks around are tolerated.
        {vConvertirFechaFromCOM99, "5/1/2004,3:4:5.25", "20040105030405.250000"},
        {vConvertirFechaFromCOM91, "1/5/04, 3:04:05.25\r\n", "20040105030405.250000"},
        {vConvertirFechaFromCOM99, " 29/02/2004 , 23:59:59.999999 ", "20040229235959.999999"},
        // Nothing that is not a time.
        {vConvertirFechaFromCOM99, "", ""},
        {vConvertirFechaFromCOM91, "", ""},
        {vConvertirFechaFromCOM99, "30/02/2004,00:00:00.0", ""},
        {vConvertirFechaFromCOM99, "00/00/0000,00:00:00.000000", ""},
        {vConvertirFechaFromCOM99, "25/12/2004 13:45:07", ""},
        {vConvertirFechaFromCOM99, "25/12/2004,24:00:00", ""},
        {vConvertirFechaFromCOM99, "25/12/2004,13:45:07.1x", ""},
        {vConvertirFechaFromCOM91, "123/25/04,13:45:07", ""},
        {vConvertirFechaFromCOM91, "12/25/004,13:45:07", ""},
        {vConvertirFechaFromCOM91, nullptr, ""},
    };
    // One row has a null source, so the failure message needs a text to show for it.
    for (const Case& c : cases) EXPECT_EQ(conv(c.f, c.source), c.compact) << (c.source ? c.source : "(null)");
}

// A compact text that is malformed gives an empty result: 2004122513450 has 13 digits before the
// point instead of 14, and 20041325 names month 13.
TEST(Timestamps, CompactToWrittenForms) {
    struct Case {
        Conv f;
        const char* compact;
        const char* written;
    } cases[] = {
        {vConvertirFechaToCOM99, "20041225134507.123456", "25/12/2004,13:45:07.123456"},
        {vConvertirFechaToCOM91, "20041225134507.123456", "12/25/04,13:45:07.123456"},
        {vConvertirFechaToCOM91, "19910102000000.000005", "01/02/91,00:00:00.000005"},
        {vConvertirFechaToCOM99, "", ""},
        {vConvertirFechaToCOM91, "", ""},
        {vConvertirFechaToCOM99, "2004122513450.123456", ""},
        {vConvertirFechaToCOM99, "20041325134507.000000", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(conv(c.f, c.compact), c.written) << c.compact;
}

TEST(Timestamps, RoundTripsKeepTheText) {
    for (const char* t :
         {"25/12/2004,13:45:07.123456", "01/01/2000,00:00:00.000000", "31/12/1999,23:59:59.999999"}) {
        EXPECT_EQ(conv(vConvertirFechaToCOM99, conv(vConvertirFechaFromCOM99, t).c_str()), t);
    }
    // These dates sit on both sides of the century split: 12/31/90 passes through 2090 and
    // 01/01/91 through 1991, yet each returns to its own two digits.
    for (const char* t :
         {"12/25/04,13:45:07.123456", "01/01/91,00:00:00.000001", "12/31/90,23:59:59.999999"}) {
        EXPECT_EQ(conv(vConvertirFechaToCOM91, conv(vConvertirFechaFromCOM91, t).c_str()), t);
    }
}

// The result is the first stamp minus the second, in seconds: 07.25 less 00.75 is 6.5. From 28
// February to 1 March is two days in 2004 and one in 2005. An empty stamp gives 0.
TEST(Timestamps, DifferencesCarryAcrossTheCalendar) {
    struct Case {
        const char* later;
        const char* earlier;
        double seconds;
    } cases[] = {
        {"20041225134507.250000", "20041225134500.750000", 6.5},
        {"20041226000000.100000", "20041225235959.900000", 0.2},         // midnight
        {"20040301000000.000000", "20040228000000.000000", 2 * 86400.0}, // leap year
        {"20050301000000.000000", "20050228000000.000000", 86400.0},
        {"20050101000000.000000", "20041231235959.000000", 1.0},  // year end
        {"20041225134500.000000", "20041225134507.000000", -7.0}, // signed
        {"20041225134500.000000", "", 0.0},
    };
    // Decimal fractions such as 0.2 have no exact double, hence the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(fRestarFechas(c.later, c.earlier), c.seconds, 1e-9) << c.later << " - " << c.earlier;
}

// Format 0, and format 1 with revision 0, read the month first; revisions 1999 and 2013 read the
// day first. The last row is a month-first text under a day-first revision, so its stamp must be
// empty.
TEST(Timestamps, FormatOfRecordSelectsWrittenForm) {
    struct Case {
        int format, revision;
        const char* start;
        const char* stamp;
    } cases[] = {
        {0, 0, "12/25/04,13:45:07.5", "20041225134507.500000"}, // Qor .FH
        {1, 0, "12/25/04,13:45:07.5", "20041225134507.500000"}, // 1991
        {1, 1999, "25/12/2004,13:45:07.5", "20041225134507.500000"},
        {1, 2013, "25/12/2004,13:45:07.5", "20041225134507.500000"},
        {1, 1999, "12/25/2004,13:45:07.5", ""}, // month 25 does not exist
    };
    for (const Case& c : cases) {
        GeneralHead h;
        h.format = c.format;
        h.revisionYear = c.revision;
        vCopyText(h.startDate, c.start);
        // Both dates get the same text, so one expected stamp shows that each of them was
        // converted.
        vCopyText(h.triggerDate, c.start);
        vConvertirFechasFormato(&h);
        EXPECT_STREQ(h.startStamp, c.stamp) << c.start << " " << c.revision;
        EXPECT_STREQ(h.triggerStamp, c.stamp) << c.start << " " << c.revision;
    }
}

// Each start is read in the form of its own record before subtracting. From 00:00:00.000001 on 1
// January back to 23:59:59.9 the day before is 100000 + 1 microseconds, hence -100001.
TEST(Timestamps, StartsOfTwoRecordsAreSubtractedInEachOnesOwnForm) {
    struct Lado {
        int format, revision;
        const char* start;
    };
    struct Case {
        Lado a, b;
        // False when either start cannot be read in its record's form; micros is then left
        // unchecked.
        bool ok;
        double micros; // from b's start to a's
    } cases[] = {
        {{1, 1999, "25/12/2004,13:45:07.5"}, {1, 1999, "25/12/2004,13:45:07.000001"}, true, 499999.0},
        // Across midnight and the year's end.
        {{1, 1999, "01/01/2027,00:00:00.100000"}, {1, 1999, "31/12/2026,23:59:59.900000"}, true, 200000.0},
        {{1, 1999, "31/12/2026,23:59:59.900000"}, {1, 1999, "01/01/2027,00:00:00.100000"}, true, -200000.0},
        // A record that writes the month first (1991, Qor) beside one that writes the day.
        {{1, 0, "12/31/26,23:59:59.9"}, {1, 2013, "01/01/2027,00:00:00.000001"}, true, -100001.0},
        {{0, 0, "01/02/27,10:00:00"}, {1, 1999, "02/01/2027,09:59:00"}, true, 60000000.0},
        // Days apart, whole microseconds.
        {{1, 1999, "01/03/2024,00:00:00.000007"}, {1, 1999, "28/02/2024,00:00:00"}, true, 2 * 86400e6 + 7.0},
        {{1, 1999, ""}, {1, 1999, "25/12/2004,13:45:07"}, false, 0.0},
        {{1, 1999, "25/12/2004,13:45:07"}, {1, 1999, "12/25/2004,13:45:07"}, false, 0.0},
    };
    for (const Case& c : cases) {
        GeneralHead a, b;
        // The pairs hold pointers, so although the loop copies them, it fills a and b themselves.
        for (auto [h, l] : {std::pair{&a, &c.a}, std::pair{&b, &c.b}}) {
            h->format = l->format;
            h->revisionYear = l->revision;
            vCopyText(h->startDate, l->start);
        }
        // No row expects -1, so a call that reports success without setting micros would fail.
        double micros = -1.0;
        EXPECT_EQ(bDesfaseInicios(a, b, &micros), c.ok) << c.a.start << " - " << c.b.start;
        // Compared exactly: the differences are whole microseconds, and the largest, 172800000007,
        // is far below the limit of whole numbers in a double.
        if (c.ok) EXPECT_EQ(micros, c.micros) << c.a.start << " - " << c.b.start;
    }
}

TEST(Timestamps, RecordsSortByStartThenDuration) {
    // The compact stamp is set directly, so no date conversion takes part in this test. The
    // station name serves as the label of each record.
    auto rec = [](const char* name, const char* stamp, double duration) {
        GeneralHead h;
        vCopyText(h.stationName, name);
        vCopyText(h.startStamp, stamp);
        h.duration = duration;
        return h;
    };
    std::vector<GeneralHead> list = {
        rec("none", "", 1.0),
        rec("1345", "20041225134500.000000", 1.0),
        rec("1344long", "20041225134400.000000", 3.0),
        rec("1344short", "20041225134400.000000", 2.0),
        rec("none-short", "", 0.5),
    };
    // Records with an empty stamp sort after the dated ones, and among themselves the longer still
    // goes first: none (1.0) before none-short (0.5).
    std::stable_sort(list.begin(), list.end(), [](const GeneralHead& a, const GeneralHead& b) {
        return CompararFechaInicio(&a, &b) < 0;
    });
    std::vector<std::string> order;
    for (const auto& h : list) order.push_back(h.stationName);
    // Of equal starts the longer first: the others then lie within it.
    EXPECT_EQ(order, (std::vector<std::string>{"1344long", "1344short", "1345", "none", "none-short"}));
    const GeneralHead a = rec("a", "20041225134400.000000", 2.0);
    // A record must compare equal to itself, or the comparison would not be the strict order
    // std::stable_sort requires.
    EXPECT_EQ(CompararFechaInicio(&a, &a), 0);
}

} // namespace
