/*
 * Works out a text formula over named traces, one value per time. The text travels as pieces whose
 * characters remember their place in what the user typed. Each piece is rewritten so that channels
 * and windowed calls become plain variables, and muParser then evaluates it sample by sample. The
 * arguments of a windowed call take the same path first, so calls nest by recursion, and their
 * results stay in the context until the whole formula is done. A failure fills the error and
 * returns -1 through every level.
 */
#include "phasors/calculo.h"

#include "phasors/analisis.h"

#include <muParser.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

namespace {

// Marks a sample without a value. Plain arithmetic on NaN gives NaN, so a gap carries through the
// formula by itself.
constexpr double kNada = std::numeric_limits<double>::quiet_NaN();

// A piece of the formula, each character with its place in the text given.
struct Trozo {
    std::string texto;
    // Runs parallel to texto, so whatever appends to one must append to the other.
    std::vector<int> origen;
    int fin = 0; // place just past the piece, where an error at its end is shown

    int lugar(int i) const { return i < int(origen.size()) ? origen[size_t(i)] : fin; }
    // All of s gets the one place `desde`: when [V A-N] at place 4 becomes _v0, an error on any of
    // the three characters points back to 4.
    void poner(const std::string& s, int desde) {
        for (char c : s) {
            texto += c;
            origen.push_back(desde);
        }
    }
};

struct Contexto {
    std::span<const double> tiempos;
    const std::vector<CanalFormula>* canales;
    double frecuencia;
    // Held by pointer because a Variable keeps a span into each vector: when this list grows, the
    // pointers move but the values stay where they are.
    std::vector<std::unique_ptr<std::vector<double>>> intermedios; // the windowed results
};

// A variable of one parse: its name in the rewritten text and its values.
struct Variable {
    std::string nombre;
    // A view only, into a caller's channel or into one of the context's intermedios; both outlast
    // the parse.
    std::span<const double> valores;
};

enum class Ventana { kRms, kMag, kAng, kArmonico, kSeq0, kSeq1, kSeq2, kP, kQ, kS, kR, kX };

struct FuncionVentana {
    const char* nombre;
    Ventana tipo;
    int argumentos;
};

constexpr FuncionVentana kFunciones[] = {
    {"rms", Ventana::kRms, 1},    {"mag", Ventana::kMag, 1},   {"ang", Ventana::kAng, 1},
    {"h", Ventana::kArmonico, 2}, {"seq0", Ventana::kSeq0, 3}, {"seq1", Ventana::kSeq1, 3},
    {"seq2", Ventana::kSeq2, 3},  {"p", Ventana::kP, 2},       {"q", Ventana::kQ, 2},
    {"s", Ventana::kS, 2},        {"r", Ventana::kR, 2},       {"x", Ventana::kX, 2},
};

const FuncionVentana* funcionVentana(const std::string& nombre) {
    for (const auto& f : kFunciones)
        if (nombre == f.nombre) return &f;
    return nullptr;
}

bool bLetraNombre(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// An exact, case-sensitive match; of two channels with the same name the first wins.
const CanalFormula* canalLlamado(const Contexto& ctx, const std::string& nombre) {
    for (const auto& c : *ctx.canales)
        if (c.nombre == nombre) return &c;
    return nullptr;
}

// Returns -1 in every case, so that a caller can record the error and leave in one statement.
int dFallo(ErrorFormula& e, FalloFormula fallo, int posicion, std::string texto) {
    e.fallo = fallo;
    e.posicion = posicion;
    e.texto = std::move(texto);
    return -1;
}

// Gives s without blanks at either end; `desde` is the number dropped at the front, which callers
// add to a place. For a text of blanks only it is the whole length.
std::string sRecortar(const std::string& s, size_t& desde) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    desde = a;
    return s.substr(a, b - a);
}

// Declared ahead because the recursion is a ring: dEvaluar calls dReescribir, which calls
// dVentana, which evaluates its arguments with dEvaluar.
int dEvaluar(const Trozo& trozo, Contexto& ctx, std::vector<double>& valores, ErrorFormula& e);

// The phasor of the fundamental of every argument at sample j; false when one
// has none.
bool bFasores(const Contexto& ctx, const std::vector<std::vector<double>>& args, long j,
              std::vector<Fasor>& fasores, Ciclo& ciclo) {
    fasores.resize(args.size());
    for (size_t a = 0; a < args.size(); ++a) {
        // `ciclo` is overwritten for each argument and ends as the last one's. fVentana reads it
        // only for rms and h, which have a single trace here, so it is that trace's cycle.
        dCicloMuestra(ctx.tiempos, args[a], ctx.frecuencia, j, ciclo);
        vFasorCiclo(ciclo, fasores[a]);
        if (!fasores[a].computed) return false;
    }
    return true;
}

// Expects the phasors bFasores has accepted, as many as the function takes; `orden` matters only
// to h.
double fVentana(Ventana tipo, const std::vector<Fasor>& f, const Ciclo& ciclo, int orden) {
    const auto z = [&](size_t k) { return cComplejo(f[k]); };
    switch (tipo) {
    case Ventana::kRms: return ciclo.rms;
    case Ventana::kMag: return f[0].magnitude;
    case Ventana::kAng: return f[0].exactAngle;
    // The amplitudes are peaks, hence the √2. An order the cycle's samples could not resolve gives
    // no value, not zero.
    case Ventana::kArmonico: return orden <= ciclo.armonicos ? ciclo.amplitud[orden] / std::sqrt(2.0) : kNada;
    case Ventana::kSeq0:
    case Ventana::kSeq1:
    case Ventana::kSeq2: {
        Secuencias s;
        vComponentesSecuencia(f[0], f[1], f[2], s);
        return tipo == Ventana::kSeq0   ? s.cero.magnitude
               : tipo == Ventana::kSeq1 ? s.positiva.magnitude
                                        : s.negativa.magnitude;
    }
    // With V = 100∠0° and I = 5∠-30° the product V·I* is 500∠30°, so p is 433 and q is +250: a
    // lagging current counts as positive reactive power.
    case Ventana::kP: return (z(0) * std::conj(z(1))).real();
    case Ventana::kQ: return (z(0) * std::conj(z(1))).imag();
    case Ventana::kS: return f[0].magnitude * f[1].magnitude;
    case Ventana::kR:
    case Ventana::kX: {
        // Without current there is no impedance to give, so the sample has no value.
        if (!(f[1].magnitude > 0.0)) return kNada;
        const std::complex<double> zz = z(0) / z(1);
        return tipo == Ventana::kR ? zz.real() : zz.imag();
    }
    }
    return kNada;
}

// The order n of h(x, n): the same whole number at every sample.
int dOrden(const std::vector<double>& n, const Trozo& arg, ErrorFormula& e) {
    // The order has been evaluated like any formula, so 2+1 is accepted as 3. With no samples v is
    // NaN, which fails the range test below.
    const double v = n.empty() ? kNada : n.front();
    bool constante = true;
    for (double w : n) constante = constante && w == v;
    if (constante && v >= 1.0 && v <= kCicloArmonicoMax && v == std::floor(v)) return int(v);
    size_t a = 0;
    // The error shows the argument as typed, and its place skips the leading blanks.
    const std::string texto = sRecortar(arg.texto, a);
    return dFallo(e, FalloFormula::kOrden, arg.lugar(int(a)), texto);
}

// A windowed function over its arguments' values, sample by sample.
int dVentana(const FuncionVentana& f, const std::vector<Trozo>& args, Contexto& ctx,
             std::vector<double>& valores, ErrorFormula& e) {
    std::vector<std::vector<double>> v(args.size());
    for (size_t a = 0; a < args.size(); ++a)
        if (dEvaluar(args[a], ctx, v[a], e) != 0) return -1;
    int orden = 0;
    if (f.tipo == Ventana::kArmonico) {
        orden = dOrden(v[1], args[1], e);
        if (orden < 0) return -1;
        // Only the trace may remain: otherwise bFasores would ask for a phasor of the constant
        // order as well, and leave `ciclo` holding the order's cycle.
        v.pop_back();
    }
    const long n = long(ctx.tiempos.size());
    valores.assign(size_t(n), kNada);
    std::vector<Fasor> fasores;
    Ciclo ciclo;
    for (long j = 0; j < n; ++j)
        if (bFasores(ctx, v, j, fasores, ciclo)) valores[size_t(j)] = fVentana(f.tipo, fasores, ciclo, orden);
    return 0;
}

// The arguments of the call whose ( is at `abre`, split at the commas of its
// own level; `cierra` is left at the ).
int dArgumentos(const Trozo& t, int abre, std::vector<Trozo>& args, int& cierra, ErrorFormula& e) {
    int nivel = 0;
    Trozo actual;
    for (int i = abre + 1; i < int(t.texto.size()); ++i) {
        const char c = t.texto[size_t(i)];
        if (c == '(') ++nivel;
        // In h((a+b), 3) the inner ) finds nivel at 1, lowers it to 0 and stays in the text; the
        // last ) finds 0 and ends the call. An empty pair () still gives one piece, an empty one.
        if (c == ')' && nivel-- == 0) {
            actual.fin = t.lugar(i);
            args.push_back(std::move(actual));
            cierra = i;
            return 0;
        }
        if (c == ',' && nivel == 0) {
            // An error at the end of an argument is shown at the comma or ) that closes it.
            actual.fin = t.lugar(i);
            args.push_back(std::move(actual));
            // A moved-from piece has no guaranteed content, so the next argument starts from a new
            // one.
            actual = Trozo{};
            continue;
        }
        actual.texto += c;
        actual.origen.push_back(t.lugar(i));
    }
    return dFallo(e, FalloFormula::kSintaxis, t.lugar(abre), "(");
}

// Rewrites the piece for the expression library: windowed calls and
// bracketed names become variables of their own, each name is checked.
int dReescribir(const Trozo& t, Contexto& ctx, Trozo& salida, std::vector<Variable>& vars, ErrorFormula& e) {
    const std::string& s = t.texto;
    // Numbers the variables from _v0 within this piece; each piece has its own parser, so nested
    // ones do not clash. A typed _v0 cannot be mistaken for one: it is either a channel, replaced
    // in turn, or refused.
    const auto variable = [&](std::span<const double> valores, int desde) {
        const std::string nombre = "_v" + std::to_string(vars.size());
        vars.push_back({nombre, valores});
        salida.poner(nombre, desde);
    };
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        const int aqui = t.lugar(int(i));
        // Must come before the name test, since bLetraNombre also accepts digits and the point and
        // would look up 2.5 as a channel. It follows that a channel whose name starts with a digit
        // is reached only in brackets.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A number: digits, a point, an exponent.
            size_t k = i;
            while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.')) ++k;
            if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
                size_t m = k + 1;
                if (m < s.size() && (s[m] == '+' || s[m] == '-')) ++m;
                // The exponent is taken only when a digit follows: 1.5e-3 is one number, while in
                // 3e+x the number ends at 3 and e is read as a name.
                if (m < s.size() && std::isdigit(static_cast<unsigned char>(s[m]))) {
                    while (m < s.size() && std::isdigit(static_cast<unsigned char>(s[m]))) ++m;
                    k = m;
                }
            }
            for (; i < k; ++i) salida.poner(std::string(1, s[i]), t.lugar(int(i)));
            continue;
        }
        if (c == '[') {
            const size_t cierra = s.find(']', i);
            if (cierra == std::string::npos) return dFallo(e, FalloFormula::kSintaxis, aqui, "[");
            // Taken exactly as written, so blanks inside the brackets are part of the name.
            const std::string nombre = s.substr(i + 1, cierra - i - 1);
            const CanalFormula* canal = canalLlamado(ctx, nombre);
            if (!canal) return dFallo(e, FalloFormula::kCanalDesconocido, aqui, nombre);
            variable(canal->valores, aqui);
            i = cierra + 1;
            continue;
        }
        if (!bLetraNombre(c)) {
            // Operators, blanks, commas and ordinary parentheses pass through one by one, so in
            // abs(rms(x)) the inner call is still found by this same loop.
            salida.poner(std::string(1, c), aqui);
            ++i;
            continue;
        }
        size_t k = i;
        while (k < s.size() && bLetraNombre(s[k])) ++k;
        const std::string nombre = s.substr(i, k - i);
        size_t abre = k;
        while (abre < s.size() && s[abre] == ' ') ++abre;
        // Only a following ( makes a name a function, so a channel called p can be used beside the
        // function p().
        const bool llamada = abre < s.size() && s[abre] == '(';
        if (llamada) {
            if (const FuncionVentana* f = funcionVentana(nombre)) {
                std::vector<Trozo> args;
                int cierra = 0;
                if (dArgumentos(t, int(abre), args, cierra, e) != 0) return -1;
                if (int(args.size()) != f->argumentos)
                    return dFallo(e, FalloFormula::kArgumentos, aqui, nombre);
                auto valores = std::make_unique<std::vector<double>>();
                if (dVentana(*f, args, ctx, *valores, e) != 0) return -1;
                // The span is taken only once dVentana has filled the vector, because filling it
                // may reallocate. Moving the pointer into the context afterwards leaves the values
                // in place.
                variable(*valores, aqui);
                ctx.intermedios.push_back(std::move(valores));
                i = size_t(cierra) + 1;
                continue;
            }
            // The name is not checked here: one the library does not know makes it throw, and
            // dEvaluar reports that as kSintaxis.
            salida.poner(nombre, aqui); // a function of the expression library
        } else if (const CanalFormula* canal = canalLlamado(ctx, nombre)) {
            variable(canal->valores, aqui);
        } else if (nombre == "_pi" || nombre == "_e") {
            salida.poner(nombre, aqui);
        } else {
            return dFallo(e, FalloFormula::kCanalDesconocido, aqui, nombre);
        }
        i = k;
    }
    // Lets an error at the very end of the rewritten text point to the end of the typed piece.
    salida.fin = t.fin;
    return 0;
}

int dEvaluar(const Trozo& trozo, Contexto& ctx, std::vector<double>& valores, ErrorFormula& e) {
    Trozo t;
    std::vector<Variable> vars;
    if (dReescribir(trozo, ctx, t, vars, e) != 0) return -1;
    const size_t n = ctx.tiempos.size();
    // Sized once, before DefineVar: the parser keeps the address of each cell, so this vector must
    // not grow afterwards.
    std::vector<double> celdas(vars.size());
    try {
        mu::Parser parser;
        for (size_t v = 0; v < vars.size(); ++v) parser.DefineVar(vars[v].nombre, &celdas[v]);
        parser.SetExpr(t.texto);
        // With no samples this is the only evaluation, so a bad formula is refused for an empty
        // record too. Until it succeeds, `valores` is left untouched.
        parser.Eval(); // reads the text once, so that its errors come before any sample
        valores.assign(n, kNada);
        for (size_t k = 0; k < n; ++k) {
            // Puts sample k of each variable in the cell the parser reads; a channel shorter than
            // the times has no value past its end.
            for (size_t v = 0; v < vars.size(); ++v)
                celdas[v] = k < vars[v].valores.size() ? vars[v].valores[k] : kNada;
            valores[k] = parser.Eval();
        }
    } catch (const mu::Parser::exception_type& x) {
        // The library counts in the rewritten text. For rms(V)+*2, rewritten as _v0+*2, index 4
        // maps back to the * at place 7. An error without a place is shown at the start of the
        // piece.
        const int pos = x.GetPos() >= 0 ? t.lugar(x.GetPos()) : trozo.lugar(0);
        return dFallo(e, FalloFormula::kSintaxis, pos, x.GetToken());
    }
    return 0;
}

} // namespace

int dCalcularFormula(const std::string& expresion, std::span<const double> tiempos,
                     const std::vector<CanalFormula>& canales, double frecuencia,
                     std::vector<double>& valores, ErrorFormula& error) {
    error = ErrorFormula{};
    Contexto ctx{tiempos, &canales, frecuencia, {}};
    Trozo t;
    t.texto = expresion;
    // At the outermost level each character is its own place; the pieces cut from it inherit these
    // numbers, so nested errors still count from the start of the formula.
    for (size_t i = 0; i < expresion.size(); ++i) t.origen.push_back(int(i));
    t.fin = int(expresion.size());
    if (expresion.find_first_not_of(" \t") == std::string::npos)
        return dFallo(error, FalloFormula::kSintaxis, t.fin, "");
    return dEvaluar(t, ctx, valores, error);
}

int dPartirDefinicion(const std::string& definicion, std::string& nombre, std::string& expresion,
                      ErrorFormula& error) {
    error = ErrorFormula{};
    // Only the first = separates; any later one stays in the formula.
    const size_t igual = definicion.find('=');
    size_t desde = 0;
    nombre = sRecortar(definicion.substr(0, igual == std::string::npos ? definicion.size() : igual), desde);
    if (igual == std::string::npos || nombre.empty())
        return dFallo(error, FalloFormula::kSinNombre, 0, definicion);
    // The formula keeps its blanks: dCalcularDefinicion finds where it starts from the difference
    // in length, which trimming would upset.
    expresion = definicion.substr(igual + 1);
    return 0;
}

int dCalcularDefinicion(const std::string& definicion, std::span<const double> tiempos,
                        const std::vector<CanalFormula>& canales, double frecuencia, std::string& nombre,
                        std::vector<double>& valores, ErrorFormula& error) {
    std::string expresion;
    if (dPartirDefinicion(definicion, nombre, expresion, error) != 0) return -1;
    if (dCalcularFormula(expresion, tiempos, canales, frecuencia, valores, error) != 0) {
        // In "X = rms(V)" the definition has 10 characters and the formula, with its leading
        // blank, 7. The r at place 1 of the formula is therefore shown at 1 + 3 = 4. A failed
        // split returns earlier, its place already counted in the definition.
        error.posicion += int(definicion.size() - expresion.size());
        return -1;
    }
    return 0;
}

std::string sErrorFormula(const ErrorFormula& error) {
    // Places are stored from 0 and shown from 1.
    const std::string lugar = "at character " + std::to_string(error.posicion + 1);
    switch (error.fallo) {
    case FalloFormula::kNinguno: return "";
    case FalloFormula::kSinNombre: return "a calculated channel is NAME=FORMULA";
    case FalloFormula::kSintaxis:
        return "the formula cannot be read " + lugar + (error.texto.empty() ? "" : " (" + error.texto + ")");
    case FalloFormula::kCanalDesconocido:
        return "no channel is called \"" + error.texto + "\" (" + lugar + ")";
    case FalloFormula::kArgumentos:
        return error.texto + "() takes another number of arguments (" + lugar + ")";
    case FalloFormula::kOrden:
        // The 15 is written out here while dOrden tests kCicloArmonicoMax, so the two have to
        // change together.
        return "the harmonic order \"" + error.texto + "\" is not a whole number from 1 to 15 (" + lugar +
               ")";
    }
    return "";
}
