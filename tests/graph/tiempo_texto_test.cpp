// Times of day of record texts, the day/month rule and the trigger offset.
#include "graph/tiempo.h"
#include "records/timestamps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(HoraDeTexto, ReadsTheTimeAfterTheCommaToTheMicrosecond) {
    struct Caso {
        const char* texto;
        double micros;
    } casos[] = {
        {"01/02/2003,10:20:30.456789", 37230456789.0},
        {"01/02/2003,05:55:30.075011", 21330075011.0},
        {"01/02/2003,00:00:00.000000", 0.0},
        {"1/2/2003,1:2:3.5", 3723500000.0}, // short fields, short fraction
        {"01/02/2003,23:59:59.999999", 86399999999.0},
        {"01/02/2003,", 0.0},
        {"01/02/2003", 0.0},
        {"01/02/2003,10:20", 0.0}, // not a time
        {"01/02/2003,xx:yy:zz.000000", 0.0},
        {"", 0.0},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(vTimeAMicroseg(c.texto), c.micros) << c.texto;
    EXPECT_DOUBLE_EQ(vTimeAMicroseg(nullptr), 0.0);
}

TEST(HoraDeTexto, TimeOfDayOfAnXPosition) {
    struct Caso {
        double x;
        const char* inicio;
        const char* hora;
    } casos[] = {
        {0.0, "01/01/2000,10:00:00.000000", "10:00:00.000000"},
        {1.0, "01/01/2000,10:00:00.000000", "10:00:00.000001"},
        {1234567.0, "01/01/2000,10:00:00.000000", "10:00:01.234567"},
        {250000.0, "01/01/2000,23:59:59.900000", "00:00:00.150000"},    // the hour wraps at 24
        {3600e6 * 25, "01/01/2000,01:00:00.000000", "02:00:00.000000"}, // days dropped
        {0.95, "01/01/2000,00:00:00.000000", "00:00:00.000001"},        // 0.1 us of rounding slack
    };
    for (const Caso& c : casos) {
        char out[20] = {};
        ASSERT_TRUE(bTimeAFecha(c.x, c.inicio, out)) << c.inicio;
        EXPECT_STREQ(out, c.hora) << c.x;
    }
}

TEST(HoraDeTexto, StartTextWithoutTimeLeavesTheOutputAlone) {
    for (const char* inicio : {"01/01/2000", "01/01/2000,", "nada"}) {
        char out[20] = "sin tocar";
        EXPECT_FALSE(bTimeAFecha(100.0, inicio, out)) << inicio;
        EXPECT_STREQ(out, "sin tocar");
    }
}

TEST(DiaMes, ExchangesTheFirstTwoFieldsOfTheDate) {
    struct Caso {
        const char* antes;
        const char* despues;
    } casos[] = {
        {"12/03/2003,10:00:00.000000", "03/12/2003,10:00:00.000000"},
        {"1/12/2003,10:00:00.000000", "12/1/2003,10:00:00.000000"},
        {"", ""},
        {"sin fecha", "sin fecha"},
        {"12/03", "12/03"}, // no second separator: not a date
    };
    for (const Caso& c : casos) {
        char texto[30] = {};
        std::strncpy(texto, c.antes, sizeof texto - 1);
        vCambiarFormatoFecha(texto);
        EXPECT_STREQ(texto, c.despues) << c.antes;
    }
}

TEST(DiaMes, RuleFollowsTheRecordsFormAndTheLanguage) {
    struct Caso {
        int idioma;
        const char* equipo;
        bool mesPrimero; // 1991 and Qor forms; 1999 and 2013 write the day first
        bool cambia;
    } casos[] = {
        // Language 1 shows the month first, the others the day first.
        {1, "RELE 7", false, true},
        {1, "RELE 7", true, false},
        {0, "RELE 7", false, false},
        {0, "RELE 7", true, true},
        {3, "RELE 7", true, true},
        {1, "", false, true},
        // This device keeps its own rule whatever its form says.
        {1, "KVR 1991", true, false},
        {1, "KVR 1991", false, false},
        {0, "KVR 1991", false, true},
        {3, "KVR 1991", true, true},
        {1, "KVR 19911", true, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(bCambiarDiaMes(c.idioma, c.equipo, c.mesPrimero), c.cambia)
            << c.idioma << " " << c.equipo << " " << c.mesPrimero;
}

TEST(Disparo, OffsetIsTriggerMinusStartAndWrapsPastMidnight) {
    struct Caso {
        const char* inicio;
        const char* disparo;
        double offset;
    } casos[] = {
        {"01/01/2000,10:00:00.000000", "01/01/2000,10:00:00.100000", 100000.0},
        {"01/01/2000,10:00:00.000000", "01/01/2000,10:00:00.000000", 0.0},
        // A trigger after midnight is the next day, never a negative position.
        {"31/12/2000,23:59:59.900000", "01/01/2001,00:00:00.100000", 200000.0},
        {"01/01/2000,10:00:00.000000", "01/01/2000,09:59:59.000000", 86399000000.0},
        // A text without a time gives no offset.
        {"01/01/2000,10:00:00.000000", "01/01/2000", 0.0},
        {"", "01/01/2000,10:00:00.000000", 0.0},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(fTriggerOffset(c.inicio, c.disparo), c.offset) << c.disparo;
}

TEST(Unidad, DecimalsFollowThePowerOfTen) {
    struct Caso {
        int unidad, decimales;
    } casos[] = {{1, 0}, {10, 1}, {1000, 3}, {1000000, 6}, {0, 0}, {-5, 0}};
    for (const Caso& c : casos) EXPECT_EQ(dDecimalesUnidad(c.unidad), c.decimales) << c.unidad;
}

} // namespace
