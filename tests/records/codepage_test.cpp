/*
 * Checks how the code page of a record's text is guessed and how the text is then turned into
 * UTF-8. A table of byte strings tests both steps directly, and two broken strings show what
 * becomes of bytes without a meaning. Sample records then go the whole way, where the head that
 * was read supplies both the station name and the page to convert it with.
 */
#include "records/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/record.h"

namespace {

struct Caso {
    const char* bytes;
    const char* encoding;
    const char* utf8;
};

// Station lines and channel names as the tools of each region write them.
const Caso kCasos[] = {
    {"Estaci\xF3n Norte,Rel\xE9 87", kCodigoOccidental, "Estación Norte,Relé 87"},
    {"Esta\xE7\xE3o de Medi\xE7\xE3o", kCodigoOccidental, "Estação de Medição"},
    {"\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE0\xF2\xEE\xF0,"
     "1\xD1\xD8-110_\xD2\xCD_110\xEA\xC2",
     kCodigoCirilico, "Неизвестный регистратор,1СШ-110_ТН_110кВ"},
    {"\xC4\xCF\xC8\xF0\xBC\xCC\xB1\xA3,Ua\xB6\xD4\xB2\xE0", kCodigoChino, "南瑞继保,Ua对侧"},
    {"Ua对侧,Tensão", kCodigoUtf8, "Ua对侧,Tensão"},
    {"IA,IB,IC", kCodigoUtf8, "IA,IB,IC"},
};

} // namespace

TEST(Codificacion, GuessesThePageOfARecordAndConvertsItsTexts) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(sDetectarCodificacion(c.bytes), c.encoding);
        // Converts with the expected page, not the guessed one, so a wrong guess does not also
        // fail this check.
        EXPECT_EQ(sTextoUtf8(c.bytes, c.encoding), c.utf8);
    }
}

TEST(Codificacion, BytesThePageCannotMapAreMarkedNotDropped) {
    // 0x81 is unassigned in the Western page; a lone GBK lead byte is cut.
    EXPECT_EQ(sTextoUtf8("A\x81Z", kCodigoOccidental).front(), 'A');
    EXPECT_EQ(sTextoUtf8("A\x81Z", kCodigoOccidental).back(), 'Z');
    // EF BF BD is U+FFFD, the replacement character, in UTF-8.
    EXPECT_NE(sTextoUtf8("A\xC4", kCodigoChino).find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(Codificacion, RealRecordsGetTheirPageFromTheHeader) {
    const std::filesystem::path samples = OSC_SAMPLES_DIR;
    if (!std::filesystem::exists(samples)) GTEST_SKIP() << "no sample records at " << samples;
    struct Registro {
        const char* cfg;
        const char* encoding;
        const char* station;
    };
    const Registro registros[] = {
        {"hvdc/SS_S2P1CCPA1_57084_20231006_075240_117_Child0.CFG", kCodigoChino, "南瑞继保"},
        {"recorder/2.cfg", kCodigoCirilico, "Неизвестный регистратор"},
        {"basic/sample_iso8859-1.cfg", kCodigoOccidental, "Estação de Medição"},
        {"basic/sample_ascii.cfg", kCodigoUtf8, nullptr},
    };
    for (const Registro& r : registros) {
        SCOPED_TRACE(r.cfg);
        GeneralHead head;
        // dReadHead takes no path, so dSetFiles has to choose the record first.
        ASSERT_EQ(dSetFiles((samples / r.cfg).string()), 0);
        ASSERT_EQ(dReadHead(head), 0);
        EXPECT_EQ(head.textEncoding, r.encoding);
        // A null station means that only the page of that record is checked.
        if (r.station != nullptr) EXPECT_EQ(sTextoUtf8(head.stationName, head.textEncoding), r.station);
    }
}
