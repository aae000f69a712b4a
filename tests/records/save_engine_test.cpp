// Save engine rules: merging the sources onto one axis, refusals, dates,
// channel order and the checks made before anything is written.
#include "records/qor_writer.h"
#include "save_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

// A COMTRADE 1999 source header with its segments (rate, last sample).
GeneralHead fuente(const char* path, const char* start, std::vector<std::pair<double, int>> segments) {
    GeneralHead h;
    h.format = 1;
    h.revisionYear = 1999;
    h.cfgPath = path;
    vCopyText(h.startDate, start);
    int previous = 0;
    // Each segment begins where the one before it ended, so {1000, 500}, {500, 800} become samples
    // 0 to 500 at 1000 and 500 to 800 at 500.
    for (const auto& [rate, end] : segments) {
        h.rates.push_back({rate, previous, end});
        previous = end;
    }
    h.rateCount = int(h.rates.size());
    // Runs last, once the start text and the rates are in place. The merge cases hand these heads
    // straight to dCondicionesGrabado, with no record on disk.
    vCalcularDatosGrabado(h);
    return h;
}

// A 1999 ASCII record of one analogue channel timed by the given stamps.
std::string sMarcas(const TempRecordDir& dir, const std::string& name, const std::vector<int>& stamps,
                    const std::string& start = "01/01/2020,10:00:00.000000") {
    // The rate 0 leaves the timing to the stamps in the .dat, and the final "1" multiplies them,
    // so a stamp of 700 means 700 microseconds.
    dir.write(name + ".cfg", joinLines({"S,D,1999", "1,1A,0D", "1,A,,,V,1,0,0,-9,9,1,1,P", "50", "1",
                                        "0," + std::to_string(stamps.size()), start, start, "ASCII", "1"}));
    std::string dat;
    // Rows count from 1 and the values rise by 3, so the second row of {0, 700, ...} is "2,700,3".
    for (size_t i = 0; i < stamps.size(); ++i)
        dat += std::to_string(i + 1) + "," + std::to_string(stamps[i]) + "," + std::to_string(i * 3) + "\r\n";
    dir.write(name + ".dat", dat);
    return dir.path(name + ".cfg");
}

TEST(SaveEngine, RecordsTimedByStampsGoAloneOrWithTheSameStamps) {
    TempRecordDir dir;
    // The records have four samples each, so length cannot tell them apart: c differs from a in
    // its third stamp, later in its start second, and rate in having a fixed 1000 samples per
    // second.
    const std::string a = sMarcas(dir, "a", {0, 700, 2100, 2500});
    const std::string b = sMarcas(dir, "b", {0, 700, 2100, 2500});
    const std::string c = sMarcas(dir, "c", {0, 700, 2000, 2500});
    const std::string later = sMarcas(dir, "later", {0, 700, 2100, 2500}, "01/01/2020,10:00:01.000000");
    const std::string rate = sRegistroFuente(dir, "rate", 1, 0, 1000, 4, "01/01/2020,10:00:00.000000");
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::string refused; // the record named, "" when accepted
    } cases[] = {
        {"alone", {a}, ""},
        {"with the same stamps", {a, b}, ""},
        {"with other stamps", {a, c}, c},
        {"the same stamps from another start", {a, later}, later},
        {"with a record of a fixed rate", {a, rate}, rate},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<GeneralHead> records;
        std::vector<GrupoFrecuencia> groups;
        MensajeGrabado error;
        // Reading succeeds for all the combinations, so a refusal below comes from
        // dCondicionesGrabado.
        ASSERT_EQ(dLeerFuentesGrabado(k.paths, records, error), 0);
        const int result = dCondicionesGrabado(records, groups, error);
        if (!k.refused.empty()) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.key, "CHANNELS_TIMEMULT");
            // The message names the second record of the pair, the one that does not fit the
            // first, by its canonical path and not as it was typed.
            EXPECT_EQ(error.path, sRutaCanonica(k.refused));
            continue;
        }
        ASSERT_EQ(result, 0) << error.key;
        ASSERT_EQ(groups.size(), 1u);
        // A group with rate 0 stands for an axis of stamps. Its end still counts samples, and two
        // records with equal stamps share the one group.
        EXPECT_EQ(groups[0].rate, 0.0);
        EXPECT_EQ(groups[0].endSample, 4);
        // ASSERT stops here when there are no stamps, since the next line dereferences them.
        ASSERT_TRUE(records[0].marcasGrabado);
        EXPECT_EQ(records[0].marcasGrabado->size(), 4u);
    }
    // Both channels of a and b in one copy, on their own stamps.
    FuenteMemoria source;
    source.vCanal(a, 0, 1, {1, 2, 3, 4}, 1, 1);
    // Graph 2 keeps this channel apart from the one above, because the fixture looks values up by
    // graph and plot. The NaN is the gap looked for in the file below.
    source.vCanal(b, 0, 1, {5, 6, std::nan(""), 8}, 2, 1);
    MensajeGrabado error;
    const std::string out = dir.path("ab.cfg");
    OpcionesGrabado binary;
    binary.revision = 1999;
    binary.dataForm = kDataBinary;
    ASSERT_EQ(dGrabar({a, b}, source, out, binary, error), 0) << error.key;
    AnalogicHead desc;
    const auto first = vLeerCanal(out, 0, 1, &desc), second = vLeerCanal(out, 0, 2, &desc);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 4u);
    // The values come back through 16-bit counts and a scale, so they are compared within a
    // tolerance.
    EXPECT_NEAR(first[3], 4.0, 1e-3);
    EXPECT_NEAR(second[1], 6.0, 1e-3);
    // Each row: sample number, stamp, two 16-bit samples; the gap is the missing code.
    const std::string dat = sLeerFichero(dir.path("ab.dat"));
    // Four rows of 4 + 4 + 2 + 2 bytes.
    ASSERT_EQ(dat.size(), 4 * 12u);
    // Reads a little-endian number from its highest byte down: BC 02 00 00 gives 2 * 256 + 188 =
    // 700. The cast keeps bytes above 7F from counting as negative where char is signed.
    auto entero = [&](size_t at, int bytes) {
        int64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(dat[at + size_t(i)]);
        return v;
    };
    const int64_t written[] = {entero(0 * 12 + 4, 4), entero(1 * 12 + 4, 4), entero(2 * 12 + 4, 4),
                               entero(3 * 12 + 4, 4)};
    EXPECT_EQ(std::vector<int64_t>(std::begin(written), std::end(written)),
              (std::vector<int64_t>{0, 700, 2100, 2500}));
    // Row 2 is the third sample, and offset 10 passes the number, the stamp and the first channel,
    // so this is the NaN given for b. The helper reads without sign, hence 0x8000 and not -32768.
    EXPECT_EQ(entero(2 * 12 + 10, 2), 0x8000);
    GeneralHead h;
    // dReadHead takes no path and reads the record chosen here, so the order of these calls
    // matters.
    ASSERT_EQ(dSetFiles(out), 0);
    ASSERT_EQ(dReadHead(h), 0);
    std::shared_ptr<const std::vector<double>> values, times;
    ASSERT_EQ(dShareChannel(h, 0, 1, values, times), 0);
    // The uneven steps must survive the round trip; times rebuilt from a rate would be evenly
    // spaced.
    EXPECT_EQ(*times, (std::vector<double>{0, 700, 2100, 2500}));
    // Qor needs one fixed rate.
    std::vector<GeneralHead> records;
    std::vector<GrupoFrecuencia> groups;
    // The same record passes the axis checks on its own, so the refusal comes from the Qor writer.
    // The channel list is empty, which shows that channels play no part in it.
    ASSERT_EQ(dLeerFuentesGrabado({a}, records, error), 0);
    ASSERT_EQ(dCondicionesGrabado(records, groups, error), 0);
    std::vector<CanalEscrito> none;
    EXPECT_EQ(dGrabarFicheroQor(records, groups, none, 1, dir.path("q.osc"), error), -1);
    EXPECT_EQ(error.key, "ERROR_SAVE_QOR_FREQ");
}

struct Grupo {
    double rate;
    // Positions on the merged axis. The end is one past the last sample, so a group may start at
    // the number where the previous one ends.
    int start, end;
};

TEST(SaveEngine, MergingSourcesOntoOneAxis) {
    const char* t0 = "01/01/2020,10:00:00.000000";
    const char* t05 = "01/01/2020,10:00:00.500000";
    struct Case {
        const char* what;
        std::vector<GeneralHead> records;
        const char* key; // "" when accepted
        // Where the second record begins, in samples from the start of the first: half a second at
        // 1000 samples per second is 500, two seconds are 2000. Adding its length gives the end of
        // the axis, 500 + 2000 = 2500, unless the first record reaches further, as with 500 + 300
        // against 2000.
        int secondOffset;
        std::vector<Grupo> groups;
    } cases[] = {
        {"second half a second later, same rate",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", t05, {{1000, 2000}})},
         "",
         500,
         {{1000, 0, 2500}}},
        {"overlap at another rate",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", t05, {{2000, 2000}})},
         "CHANNELS_NOMATCH_FREQ",
         0,
         {}},
        {"second starts after the first has ended",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", "01/01/2020,10:00:03.000000", {{1000, 10}})},
         "CHANNELS_NOT_SINCRONIZED",
         0,
         {}},
        {"second wholly inside the first",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", t05, {{1000, 300}})},
         "",
         500,
         {{1000, 0, 2000}}},
        {"rate change where the second touches the first",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", "01/01/2020,10:00:02.000000", {{500, 250}})},
         "",
         2000,
         {{1000, 0, 2000}, {500, 2000, 2250}}},
        {"touching groups of one rate are one group",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", "01/01/2020,10:00:02.000000", {{1000, 100}})},
         "",
         2000,
         {{1000, 0, 2100}}},
        {"one source keeps its own table",
         {fuente("/a", t0, {{1000, 500}, {500, 800}})},
         "",
         0,
         {{1000, 0, 500}, {500, 500, 800}}},
        {"a source without start cannot be placed",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", "", {{1000, 100}})},
         "ERROR_SAVE_START",
         0,
         {}},
        {"a start that does not read cannot be placed",
         {fuente("/a", t0, {{1000, 2000}}), fuente("/b", "32/01/2020,10:00:00.000000", {{1000, 100}})},
         "ERROR_SAVE_START",
         0,
         {}},
        {"one source without start is written as it is",
         {fuente("/a", "", {{1000, 100}})},
         "",
         0,
         {{1000, 0, 100}}},
        {"no source", {}, "NO_OSCILO", 0, {}},
        // Of equal starts the longer comes first, so that a third starting
        // within it, after the shorter has ended, still fits.
        {"equal starts, the longer given second",
         {fuente("/h", t0, {{1000, 300}}), fuente("/a", t0, {{1000, 2000}}),
          fuente("/g", t05, {{1000, 100}})},
         "",
         0,
         {{1000, 0, 2000}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GrupoFrecuencia> groups = {{1.0, 0, 1}}; // emptied first
        MensajeGrabado error;
        const int result = dCondicionesGrabado(c.records, groups, error);
        // Checked before the branch, so an accepted case must also leave the key empty.
        EXPECT_EQ(error.key, c.key);
        if (*c.key) {
            EXPECT_EQ(result, -1);
            continue;
        }
        ASSERT_EQ(result, 0);
        // A single source has no second record to index.
        if (c.records.size() > 1) {
            EXPECT_EQ(c.records[1].sampleOffset, c.secondOffset);
        }
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].rate, c.groups[i].rate);
            EXPECT_EQ(groups[i].startSample, c.groups[i].start);
            EXPECT_EQ(groups[i].endSample, c.groups[i].end);
        }
    }
}

TEST(SaveEngine, SourcesAreOnePerFileByCanonicalPathAndSortedByStart) {
    TempRecordDir dir;
    const std::string late = sRegistroFuente(dir, "late", 1, 0, 1000, 10, "01/01/2020,10:00:00.005000");
    const std::string early = sRegistroFuente(dir, "early", 1, 0, 1000, 10, "01/01/2020,10:00:00.000000");
    // The folder has to exist for the path through it and back to reach late.cfg.
    std::filesystem::create_directory(dir.path("sub"));
    const std::string lateAgain = dir.path("sub/../late.cfg");
    std::vector<GeneralHead> records;
    MensajeGrabado error;
    ASSERT_EQ(dLeerFuentesGrabado({late, early, lateAgain}, records, error), 0);
    // Three paths give two records, since the one through "sub" leads to the same file as the
    // first.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cfgPath, sRutaCanonica(early));
    EXPECT_EQ(records[1].cfgPath, sRutaCanonica(late));
    // Year first and fixed width, so comparing stamps as text puts them in order of time.
    EXPECT_STREQ(records[1].startStamp, "20200101100000.005000");
    // 10 samples at 1000 per second.
    EXPECT_DOUBLE_EQ(records[1].duration, 0.01);

    // One absent file refuses the whole list, even though the other can be read.
    EXPECT_EQ(dLeerFuentesGrabado({early, dir.path("gone.cfg")}, records, error), -1);
    EXPECT_EQ(error.key, "ERROR_READING_FILE");
    EXPECT_EQ(error.path, dir.path("gone.cfg"));
}

TEST(SaveEngine, DatesOfTheDialog) {
    struct Case {
        // The revision decides how the text is read: 1991 takes the month first, so 15/04/03 fails
        // on month 15, while 1999 and 2013 take the day first.
        int revision;
        const char* typed;
        // The full form the date is rewritten to: short fields gain leading zeros, a fraction is
        // filled up to six digits (.5 becomes .500000) and an absent one becomes zeros. An empty
        // date is accepted and stays empty.
        const char* normal; // nullptr: refused
    } cases[] = {
        {1999, "15/04/2003,09:30:00.123456", "15/04/2003,09:30:00.123456"},
        {1999, "1/4/2003,9:0:0.5", "01/04/2003,09:00:00.500000"},
        {1999, "31/04/2003,10:00:00.0", nullptr},
        {1999, "15/04/2003,24:00:00.0", nullptr},
        {1999, "15/04/2003,10:00:60.0", nullptr},
        {1999, "15/04/03,10:00:00.0", nullptr},   // 1999 years have four digits
        {1999, "15/04/0999,10:00:00.0", nullptr}, // from 1000
        {1999, "29/02/2004,00:00:00", "29/02/2004,00:00:00.000000"},
        {1999, "29/02/2003,00:00:00", nullptr},
        {1999, "not a date", nullptr},
        {2013, "15/04/2003,09:30:00.000001", "15/04/2003,09:30:00.000001"},
        {1991, "04/15/03,09:30:00.123456", "04/15/03,09:30:00.123456"},
        {1991, "4/15/3,9:30:0", "04/15/03,09:30:00.000000"},
        {1991, "04/15/2003,09:30:00.0", nullptr}, // 1991 years have two digits
        {1991, "15/04/03,09:30:00.0", nullptr},
        {1999, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.revision) + " " + c.typed);
        // A copy, because the check rewrites the text in place.
        std::string date = c.typed;
        MensajeGrabado error;
        const int result = dChequearFormatoFecha(date, c.revision, error);
        if (!c.normal) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.key, "ERROR_DATE_FORMAT");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(date, c.normal);
        }
    }
}

CanalGrabar canal(int kind, int number, int graph, int plot, const char* label = "", int signal = 0) {
    // The path is empty because these tests order, number and rename channels without opening a
    // record.
    return cCanal("", kind, number, graph, plot, label, 1.0, signal);
}

TEST(SaveEngine, ChannelOrderAndTexts) {
    std::vector<CanalGrabar> list = {canal(0, 1, 10, 1), canal(1, 2, 20, 2), canal(1, 1, 20, 1),
                                     canal(0, 1, 5, 1)};
    // CompararCanales gives a negative, zero or positive result, and std::sort needs a strict
    // "less than". Digital channels (kind 1) go first even on graph 20, then graph and plot
    // decide, so the analogue ones follow as graphs 5 and 10.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return CompararCanales(a, b) < 0; });
    EXPECT_EQ(list[0].plot, 1);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[1].plot, 2);
    EXPECT_EQ(list[2].graph, 5);
    EXPECT_EQ(list[3].graph, 10);

    bool changed = false;
    EXPECT_EQ(sTextoGrabable("plain", changed), "plain");
    EXPECT_FALSE(changed);
    // Comma, CR and LF each turn into one space, so the length stays at 6. Left in, they would
    // split a field or a line of a COMTRADE .cfg.
    EXPECT_EQ(sTextoGrabable("a,b\r\nc", changed), "a b  c");
    EXPECT_TRUE(changed);
}

TEST(SaveEngine, QorSignalNumbers) {
    std::vector<CanalEscrito> list(4);
    list[0].canal = canal(0, 1, 1, 7, "I1");
    list[1].canal = canal(1, 1, 2, 1, "D5", 5);
    list[2].canal = canal(1, 2, 2, 2, "D5", 5);
    list[3].canal = canal(1, 3, 2, 3, "Breaker", 0);
    // Reorders the list as well as numbering it: digital channels by signal number, then the
    // analogue one, recognised below by its plot 7. The second channel with signal 5 moves on to
    // 6, so that no two share a number.
    vAsignarIDDigital(list);
    EXPECT_EQ(list[0].canal.label, "Breaker");
    EXPECT_EQ(list[0].canal.signalNumber, 0);
    EXPECT_EQ(list[1].canal.signalNumber, 5);
    EXPECT_EQ(list[2].canal.signalNumber, 6);
    EXPECT_EQ(list[3].canal.plot, 7);

    // A number already taken further on is skipped.
    std::vector<CanalEscrito> taken(3);
    // Signals 3, 3 and 4 must end as 3, 4 and 5: the repeated 3 needs a new number, and 4 is in
    // use by another channel.
    for (int i = 0; i < 3; ++i) taken[size_t(i)].canal = canal(1, i + 1, 1, i + 1, "", i < 2 ? 3 : 4);
    vAsignarIDDigital(taken);
    EXPECT_EQ(taken[0].canal.signalNumber, 3);
    EXPECT_EQ(taken[1].canal.signalNumber, 4);
    EXPECT_EQ(taken[2].canal.signalNumber, 5);
}

} // namespace
