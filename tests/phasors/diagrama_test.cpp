// The phasor window's rows without the window: list texts, maxima, the
// reference, the diagram lines and the three-phase sets.
#include "phasors/diagrama.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Fasor fasor(double magnitude, int angle) {
    Fasor f;
    f.magnitude = magnitude;
    f.angle = angle;
    f.exactAngle = angle;
    f.computed = true;
    return f;
}

// The second phasor is optional, yet it is still marked computed, with magnitude 0; the fixed
// label lets the expected list texts end alike.
FilaFasor fila(double m1, int a1, double m2 = 0.0, int a2 = 0) {
    FilaFasor f;
    f.fasor1 = fasor(m1, a1);
    f.fasor2 = fasor(m2, a2);
    f.etiqueta = "IA (A)";
    return f;
}

// The diagram is a square of side 2r with its centre at (r, r), so the tip's length is measured
// from there and not from the corner.
double largo(int x, int y, int r) {
    return std::hypot(x - r, y - r);
}

TEST(Diagrama, ThreeEqualPhasesReadPerUnitOneAndReachTheCircle) {
    // Phases 0°, -120° and +120° as the angles come out of the transform.
    const std::vector<FilaFasor> filas = {fila(70.7107, 342), fila(70.7107, 222), fila(70.7107, 102)};
    double m1 = 0, m2 = 0;
    vMaximosFasores(filas, m1, m2);
    EXPECT_DOUBLE_EQ(m1, 70.7107);
    const int ref = dAnguloReferencia(filas, true, 0);
    EXPECT_EQ(ref, 342);
    // Angles are listed less the reference and wrapped into 0 to 359: 222 - 342 = -120 reads 240,
    // and 102 - 342 = -240 reads 120.
    const char* esperado[] = {"   70.7107   1.0000       0   IA (A)", "   70.7107   1.0000     240   IA (A)",
                              "   70.7107   1.0000     120   IA (A)"};
    const int r = 100;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sTextoFasor(filas[i].fasor1, true, m1, ref, filas[i].etiqueta), esperado[i]);
        int x = 0, y = 0;
        vPuntaFasor(filas[i].fasor1, m1, ref, r, x, y);
        // Tips are whole pixels: with each coordinate less than one pixel off, the length errs by
        // less than √2, which 1.5 covers.
        EXPECT_NEAR(largo(x, y, r), r, 1.5) << i;
    }
    // The reference points right; 120° is up and to the left (y downwards).
    int x = 0, y = 0;
    vPuntaFasor(filas[0].fasor1, m1, ref, r, x, y);
    EXPECT_EQ(x, 2 * r);
    EXPECT_EQ(y, r);
    vPuntaFasor(filas[2].fasor1, m1, ref, r, x, y);
    EXPECT_LT(x, r);
    EXPECT_LT(y, r);
}

TEST(Diagrama, HalfTheLargestReachesHalfTheRadius) {
    const std::vector<FilaFasor> filas = {fila(10.0, 0), fila(5.0, 90)};
    double m1 = 0, m2 = 0;
    vMaximosFasores(filas, m1, m2);
    int x = 0, y = 0;
    // 5 of 10 at radius 80 is a line of 40 pixels, and at 90° it goes straight up from the centre
    // (80, 80) to (80, 40).
    vPuntaFasor(filas[1].fasor1, m1, 0, 80, x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(sTextoFasor(filas[1].fasor1, true, m1, 0, "V"), "    5.0000   0.5000      90   V");
}

TEST(Diagrama, AllZeroMagnitudesTakeOneAsTheMaximum) {
    const std::vector<FilaFasor> filas = {fila(0, 0, 0, 0), fila(0, 0, 0, 0)};
    double m1 = 0, m2 = 0;
    vMaximosFasores(filas, m1, m2);
    // With a maximum of 0 the per-unit column would be 0/0; taking 1 makes it 0.0000 and leaves
    // the tip on the centre, (50, 50).
    EXPECT_EQ(m1, 1.0);
    EXPECT_EQ(m2, 1.0);
    EXPECT_EQ(sTextoFasor(filas[0].fasor1, true, m1, 0, "x"), "    0.0000   0.0000       0   x");
    int x = 0, y = 0, puntas[4];
    vPuntaFasor(filas[0].fasor1, m1, 0, 50, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 50);
    // A line of no length has no direction, so there is no head to draw.
    EXPECT_FALSE(bFlechaFasor(50, 50, x, y, 6, puntas));
}

TEST(Diagrama, ReferenceFromEitherListAndFromARowThatIsGone) {
    const std::vector<FilaFasor> filas = {fila(1, 10, 1, 20), fila(1, 30, 1, 40)};
    EXPECT_EQ(dAnguloReferencia(filas, true, 1), 30);
    EXPECT_EQ(dAnguloReferencia(filas, false, 1), 40);
    // Row 5 does not exist in a list of two, so the reference falls back to the first row of the
    // same list: 20 and not 10.
    EXPECT_EQ(dAnguloReferencia(filas, false, 5), 20);
    EXPECT_EQ(dAnguloReferencia({}, true, 0), 0);
    // The second-cursor reference applies to the first-cursor angles too.
    EXPECT_EQ(sTextoFasor(filas[0].fasor1, true, 1.0, 40, "a"), "    1.0000   1.0000     330   a");
}

TEST(Diagrama, DigitalAndNoValueRows) {
    // A digital row lists zeros, its angle 360 less the reference.
    EXPECT_EQ(sTextoFasor(Fasor{}, true, 2.0, 90, "TRIP"), "    0.0000   0.0000     270   TRIP");
    // The same default phasor goes into both calls, so the second argument alone chooses between
    // zeros and dashes. The columns stay 10, 9 and 8 characters wide, with a dash counted as one
    // character.
    EXPECT_EQ(sTextoFasor(Fasor{}, false, 2.0, 90, "IA (A)"),
              "         \u2014        \u2014       \u2014   IA (A)");
}

TEST(Diagrama, ArrowHeadPointsBackAlongTheLine) {
    int p[4];
    ASSERT_TRUE(bFlechaFasor(0, 0, 100, 0, 10, p));
    for (int i = 0; i < 2; ++i) {
        // p holds the two barb ends as x, y pairs. Each lies 10 pixels from the tip, 150° off the
        // line's direction: 10·cos(150°) = -8.66 and 10·sin(150°) = 5.
        EXPECT_EQ(p[2 * i], 100 - 9) << i; // 10·cos(150°)
        EXPECT_EQ(std::abs(p[2 * i + 1]), 5) << i;
    }
    EXPECT_EQ(p[1], -p[3]);
}

FilaFasor canal(const char* registro, int grafico, int clase, const char* fase) {
    FilaFasor f;
    f.registro = registro;
    f.grafico = grafico;
    f.clase = clase;
    f.fase = fase;
    return f;
}

TEST(Diagrama, ThreePhaseSetsByPhaseFieldOrByOrder) {
    const struct {
        const char* what;
        std::vector<FilaFasor> filas;
        // Each trio holds row indexes in the order A, B, C, not in list order: with c, A and B in
        // rows 1, 2 and 3 the set is {2, 3, 1}.
        std::vector<std::tuple<int, int, int>> trios;
    } casos[] = {
        {"phase fields, neutral left out",
         {canal("R", 1, 0, "N"), canal("R", 2, 0, "c"), canal("R", 3, 0, "A"), canal("R", 4, 0, "B")},
         {{2, 3, 1}}},
        {"three without phases, in order",
         {canal("R", 1, 0, ""), canal("R", 2, 0, ""), canal("R", 3, 0, "")},
         {{0, 1, 2}}},
        {"one graph of two records",
         {canal("R", 7, 0, "A"), canal("S", 7, 0, "B"), canal("T", 7, 0, "C")},
         {{0, 1, 2}}},
        {"currents and voltages of one record",
         {canal("R", 1, 0, "A"), canal("R", 2, 0, "B"), canal("R", 3, 0, "C"), canal("R", 4, 1, "A"),
          canal("R", 5, 1, "B"), canal("R", 6, 1, "C")},
         {{0, 1, 2}, {3, 4, 5}}},
        {"two of a class", {canal("R", 1, 0, "A"), canal("R", 2, 0, "B"), canal("R", 3, 1, "C")}, {}},
        {"four without phases",
         {canal("R", 1, 0, ""), canal("R", 2, 0, ""), canal("R", 3, 0, ""), canal("R", 4, 0, "")},
         {}},
    };
    for (const auto& c : casos) {
        std::vector<std::tuple<int, int, int>> got;
        for (const TrioFases& t : vTriosFases(c.filas)) got.emplace_back(t.a, t.b, t.c);
        EXPECT_EQ(got, c.trios) << c.what;
    }
    // Digital rows never make a set.
    std::vector<FilaFasor> digitales = {canal("R", 1, 0, "A"), canal("R", 1, 0, "B"), canal("R", 1, 0, "C")};
    // Record, class and phases would make the set {0, 1, 2}; the cleared flag alone prevents it.
    for (auto& f : digitales) f.analogica = false;
    EXPECT_TRUE(vTriosFases(digitales).empty());
}

} // namespace
