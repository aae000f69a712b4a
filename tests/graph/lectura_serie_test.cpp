// Reading traces through their sources: every reading a cursor, the
// measurement table or the event list takes from a piece of a source equals
// the one the whole-trace computation gives, and only a piece is read.
#include "graph/lectura_serie.h"

#include "phasors/ciclo.h"
#include "phasors/fasores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A source over arrays that counts the samples read one by one or in
// ranges, and answers minMax itself (as a source with an overview does).
class SerieContada : public UiSerie {
public:
    SerieContada(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y)) {}
    int64_t size() const override { return int64_t(x_.size()); }
    void xs(int64_t i0, int64_t i1, double* out) const override {
        leidas += i1 - i0;
        std::copy(x_.begin() + i0, x_.begin() + i1, out);
    }
    void ys(int64_t i0, int64_t i1, double* out) const override {
        leidas += i1 - i0;
        std::copy(y_.begin() + i0, y_.begin() + i1, out);
    }
    bool minMax(int64_t i0, int64_t i1, double& lo, double& hi) const override {
        double l = std::numeric_limits<double>::infinity(), h = -l;
        for (int64_t i = i0; i < i1; ++i)
            if (!std::isnan(y_[size_t(i)])) {
                l = std::min(l, y_[size_t(i)]);
                h = std::max(h, y_[size_t(i)]);
            }
        if (!(l <= h)) return false;
        lo = l;
        hi = h;
        return true;
    }
    const std::vector<double>& xv() const { return x_; }
    const std::vector<double>& yv() const { return y_; }
    mutable int64_t leidas = 0;

private:
    std::vector<double> x_, y_;
};

// Equal as numbers, or both NaN.
void vIgual(double a, double b, const std::string& que) {
    if (std::isnan(a) || std::isnan(b))
        EXPECT_TRUE(std::isnan(a) && std::isnan(b)) << que << ": " << a << " vs " << b;
    else
        EXPECT_EQ(a, b) << que;
}

void vIgualCiclo(const Ciclo& a, const Ciclo& b) {
    EXPECT_EQ(a.valido, b.valido);
    EXPECT_EQ(a.hueco, b.hueco);
    vIgual(a.rms, b.rms, "rms");
    ASSERT_EQ(a.armonicos, b.armonicos);
    for (int h = 1; h <= a.armonicos; ++h) {
        vIgual(a.amplitud[h], b.amplitud[h], "amplitude " + std::to_string(h));
        vIgual(a.fase[h], b.fase[h], "angle " + std::to_string(h));
    }
}

// A 50 Hz wave with its third harmonic, sampled at the times `x`.
std::vector<double> vOnda(const std::vector<double>& x) {
    std::vector<double> y;
    for (double t : x)
        y.push_back(100 * std::cos(2 * M_PI * 50 * t * 1e-6 + 0.3) + 7 * std::sin(6 * M_PI * 50 * t * 1e-6));
    return y;
}

struct Caso {
    const char* nombre;
    std::vector<double> x, y;
};

// Traces whose pieces are easy to get wrong: an even rate, times with runs
// of equal stamps and uneven steps, a gap inside a cycle, fewer samples than
// a cycle.
std::vector<Caso> vCasos() {
    std::vector<Caso> casos;
    Caso par{"even rate"};
    for (int i = 0; i < 3000; ++i) par.x.push_back(i * 1000.0 / 1.2); // 1200/s
    par.y = vOnda(par.x);
    casos.push_back(par);

    Caso sellos{"stamps with equal times and uneven steps"};
    double t = 0.0;
    for (int i = 0; i < 3000; ++i) {
        sellos.x.push_back(t);
        if (i % 97 != 0 && i % 97 != 1) t += (i % 5 == 0) ? 1500.0 : 700.0; // three equal stamps every 97
    }
    sellos.y = vOnda(sellos.x);
    casos.push_back(sellos);

    Caso hueco = par;
    hueco.nombre = "a gap";
    hueco.y[1500] = kNaN;
    casos.push_back(hueco);

    Caso corto{"shorter than a cycle"};
    for (int i = 0; i < 12; ++i) corto.x.push_back(i * 1000.0);
    corto.y = vOnda(corto.x);
    casos.push_back(corto);
    return casos;
}

// Cursor times over a trace: before it, on samples, between them, half-way,
// on its last sample, beyond it, and not a number.
std::vector<double> vTiempos(const std::vector<double>& x) {
    std::vector<double> t = {x.front() - 5000.0, x.front(), x.back(), x.back() + 1.0, kNaN};
    for (size_t i = 1; i + 1 < x.size(); i += x.size() / 23 + 1) {
        t.push_back(x[i]);
        t.push_back((x[i] + x[i + 1]) / 2);
        t.push_back(x[i] + (x[i + 1] - x[i]) / 3);
    }
    if (x.size() > 195) {
        t.push_back(x[97]); // a run of equal stamps in the second trace
        t.push_back(x[195]);
    }
    return t;
}

TEST(LecturaSerie, ReadingsAtACursorFromAPieceEqualThoseOfTheWholeTrace) {
    GeneralHead head;
    head.lineFrequency = 50.0;
    for (const Caso& c : vCasos()) {
        SCOPED_TRACE(c.nombre);
        const SerieContada s(c.x, c.y);
        for (double t : vTiempos(c.x)) {
            SCOPED_TRACE(t);
            const long j = dMuestraCursor(c.x, t);
            EXPECT_EQ(dMuestraCursorSerie(s, t), j);
            const TramoSerie tramo = tTramoCursor(s, head.lineFrequency, t);
            // The one-cycle value of the readouts, at the cursor's sample.
            Ciclo entero, trozo;
            if (j >= 0) {
                EXPECT_EQ(dCicloMuestra(c.x, c.y, 50.0, j, entero),
                          dCicloMuestra(tramo.x, tramo.y, 50.0, tramo.local(j), trozo));
                vIgualCiclo(entero, trozo);
            }
            // The phasors and harmonics, at the sample nearest the cursor.
            EXPECT_EQ(dCicloCursor(c.x, c.y, head, t, entero),
                      dCicloCursor(tramo.x, tramo.y, head, t, trozo));
            vIgualCiclo(entero, trozo);
            std::vector<double> a, b;
            EXPECT_EQ(dCicloOrdenes(c.x, c.y, 50.0, dMuestraCercana(c.x, t), 40, a),
                      dCicloOrdenes(tramo.x, tramo.y, 50.0, dMuestraCercana(tramo.x, t), 40, b));
            EXPECT_EQ(a, b);
        }
    }
}

TEST(LecturaSerie, MeasurementsBetweenCursorsEqualThoseOfTheWholeTraceAndReadOnlyPieces) {
    GeneralHead head;
    head.lineFrequency = 50.0;
    for (const Caso& c : vCasos()) {
        SCOPED_TRACE(c.nombre);
        const SerieContada s(c.x, c.y);
        const std::vector<double> tiempos = vTiempos(c.x);
        for (size_t a = 0; a < tiempos.size(); a += 3)
            for (size_t b = 1; b < tiempos.size(); b += 4) {
                SCOPED_TRACE(std::to_string(tiempos[a]) + " " + std::to_string(tiempos[b]));
                Medida entera, serie;
                vMedirTraza(c.x, c.y, head, tiempos[a], tiempos[b], entera);
                vMedirSerie(s, head, tiempos[a], tiempos[b], serie);
                vIgual(serie.valor1, entera.valor1, "value 1");
                vIgual(serie.valor2, entera.valor2, "value 2");
                vIgual(serie.delta, entera.delta, "delta");
                vIgual(serie.rms1, entera.rms1, "rms 1");
                vIgual(serie.rms2, entera.rms2, "rms 2");
                vIgual(serie.minimo, entera.minimo, "min");
                vIgual(serie.maximo, entera.maximo, "max");
                vIgual(serie.pico, entera.pico, "peak");
            }
    }
    // On a long trace a measurement reads a few cycles, not the samples
    // between the cursors (their extremes come from the source).
    std::vector<double> x;
    for (int i = 0; i < 1000000; ++i) x.push_back(i * 250.0);
    const SerieContada larga(x, vOnda(x));
    Medida m;
    vMedirSerie(larga, head, 1000.0, 2.4e8, m);
    EXPECT_GT(m.rms2, 70.0);
    EXPECT_LT(larga.leidas, 1000);
}

TEST(LecturaSerie, TheChangesOfADigitalTraceReadByBlocksAreThoseOfTheWholeTrace) {
    // Changes at the seams of the blocks read, gaps across a seam, and a
    // state that holds over a whole block.
    const int n = 3 * 65536 + 11;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = i * 100.0;
        y[size_t(i)] = 3.0 + ((i / 65536 + (i % 65536 == 65535) + (i % 1000 < 3)) % 2);
    }
    for (int i = 65530; i < 65540; ++i) y[size_t(i)] = kNaN;
    y[size_t(2 * 65536)] = kNaN;
    std::vector<CambioDigital> entera, serie;
    vCambiosDigitales(x, y, 3.0, 7, entera);
    vCambiosSerie(SerieContada(x, y), 3.0, 7, serie);
    ASSERT_GT(entera.size(), 300u);
    ASSERT_EQ(serie.size(), entera.size());
    for (size_t k = 0; k < entera.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(serie[k].tiempo, entera[k].tiempo);
        EXPECT_EQ(serie[k].muestra, entera[k].muestra);
        EXPECT_EQ(serie[k].canal, 7);
        EXPECT_EQ(serie[k].de, entera[k].de);
        EXPECT_EQ(serie[k].a, entera[k].a);
    }
}

} // namespace
