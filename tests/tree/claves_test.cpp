// Keys of the data tree: building and classifying them.
#include "tree/datos.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each level adds a letter and six digits, so a window's key has 7 characters, a graph's 14 and a
// channel's 21. The padding keeps these lengths fixed, and the classification below relies on
// them.
TEST(Claves, BuiltFromHandlesPaddedToSixDigits) {
    EXPECT_EQ(sKeyOscilo(3), "O000003");
    EXPECT_EQ(sKeyGrafico(3, 7), "O000003G000007");
    EXPECT_EQ(sKeyCanal(3, 7, 12), "O000003G000007C000012");
    EXPECT_EQ(sKeyCanal(999999, 1, 123456), "O999999G000001C123456");
}

TEST(Claves, ClassifiedByLengthWithTheirHandles) {
    struct Caso {
        std::string clave;
        int osc, graph, plot, tipo;
    } casos[] = {
        {"O000003", 3, -1, -1, kTipoOscilo},
        {"O000003G000007", 3, 7, -1, kTipoGrafico},
        {"O000003G000007C000012", 3, 7, 12, kTipoCanal},
        {"O000003G000007C000012Y1", -1, -1, -1, kTipoValor},
        {"O000003G000007C000012Y2", -1, -1, -1, kTipoValor},
        {"O000003G000007C000012MAXMIN", -1, -1, -1, kTipoValor},
        {"", -1, -1, -1, kTipoValor},
        {"O00000X", -1, -1, -1, kTipoValor},
        {"X000003G000007", -1, -1, -1, kTipoValor},
    };
    // The last two cases have a valid length but a wrong character, so length alone is not enough
    // for a window or graph.
    for (const Caso& c : casos) {
        // Starting at 0 makes sure that each expected -1 was really written by the call.
        int osc = 0, graph = 0, plot = 0, tipo = 0;
        vGetTipoString(c.clave, &osc, &graph, &plot, &tipo);
        EXPECT_EQ(tipo, c.tipo) << c.clave;
        EXPECT_EQ(osc, c.osc) << c.clave;
        EXPECT_EQ(graph, c.graph) << c.clave;
        EXPECT_EQ(plot, c.plot) << c.clave;
    }
}

TEST(Claves, KeysOfLargeHandlesRoundTrip) {
    int osc = 0, graph = 0, plot = 0, tipo = 0;
    // 987654 fills all six digits, while 45 and 100 need padding that must not alter them when
    // read back.
    vGetTipoString(sKeyCanal(45, 987654, 100), &osc, &graph, &plot, &tipo);
    EXPECT_EQ(tipo, kTipoCanal);
    EXPECT_EQ(osc, 45);
    EXPECT_EQ(graph, 987654);
    EXPECT_EQ(plot, 100);
}

// The outer bytes change places and the middle one stays, so a second swap restores the colour.
TEST(Colores, TreeOrderSwapsRedAndBlue) {
    EXPECT_EQ(dSwapRB(0x123456), 0x563412);
    EXPECT_EQ(dSwapRB(0xFF0000), 0x0000FF);
    EXPECT_EQ(dSwapRB(0x00FF00), 0x00FF00);
    EXPECT_EQ(dSwapRB(dSwapRB(0xABCDEF)), 0xABCDEF);
}

} // namespace
