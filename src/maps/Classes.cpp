/*
 * Derives a choropleth's colours, class limits, counts and legend pieces from a TabelaResultados.
 * The palette ramps are converted to the stored colour form at compile time, and MontaPaleta
 * spreads one ramp over the current class count into the 1-based t.Cor. CalculaExtremos sets
 * MinimoMapa and MaximoMapa from the mapped column, and CalculaLimitesClasses needs them before it
 * fills Classe[1..n]. CorDaClasse, ContaClasses and the legend functions then read Classe and Cor
 * under one rule: a value v belongs to the first class k with Classe[k−1] < v ≤ Classe[k]. The
 * functions taking a table clamp the class count through Classes and check ColunaMapa before
 * reading column data.
 */
#include "maps/Classes.h"

#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <cmath>

namespace dorvan {

namespace {

using Rampa = std::array<std::uint32_t, CoresPorPaleta>;

// Being constexpr, the conversion through CorDeRGB runs while Paletas is built, not at each call.
constexpr Rampa Converte(Rampa rgb) {
    for (auto& c : rgb)
        c = CorDeRGB(c);
    return rgb;
}

// Written as red-green-blue; kept in the stored form.
constexpr std::array<Rampa, NumPaletas> Paletas = {{
    Converte({0xFFFF00, 0x00FF00, 0xC0C0C0, 0xFF00FF, 0xFF0000, 0x808080, 0x008080, 0x008000, 0x800080, 0x0000FF}),
    Converte({0xFA0000, 0xEB0000, 0xDC0000, 0xCD0000, 0xBE0000, 0xAF0000, 0xA00000, 0x910000, 0x820000, 0x730000}),
    Converte({0x730000, 0x820000, 0x910000, 0xA00000, 0xAF0000, 0xBE0000, 0xCD0000, 0xDC0000, 0xEB0000, 0xFA0000}),
    Converte({0xD8FFF8, 0xC5FFEB, 0x9FFFDF, 0x66FFCC, 0x66E5C5, 0x66CCBF, 0x66B2B8, 0x6699B2, 0x6666A5, 0x663399}),
    Converte({0x663399, 0x6666A5, 0x6699B2, 0x66B2B8, 0x66CCBF, 0x66E5C5, 0x66FFCC, 0x9FFFDF, 0xC5FFEB, 0xD8FFF8}),
    Converte({0xFFFFB2, 0xFFFF79, 0xDFE58C, 0xBFD67F, 0x9FB272, 0x7F9966, 0x5F7F59, 0x3F664C, 0x1F4C3F, 0x003333}),
    Converte({0x003333, 0x1F4C3F, 0x3F664C, 0x5F7F59, 0x7F9966, 0x9FB272, 0xBFD67F, 0xDFE58C, 0xFFFF79, 0xFFFFB2}),
    Converte({0xFFFFB2, 0xFFFF79, 0xFFE040, 0xFFC200, 0xFF9933, 0xFF6633, 0xCC6633, 0xCC3300, 0x990000, 0x663300}),
    Converte({0x663300, 0x990000, 0xCC3300, 0xCC6633, 0xFF6633, 0xFF9933, 0xFFC200, 0xFFE040, 0xFFFF79, 0xFFFFB2}),
    Converte({0xFFDFDF, 0xFFBFBF, 0xFF9F9F, 0xFF7F7F, 0xFF5F5F, 0xFF3F3F, 0xFF0000, 0xDF0000, 0xBF0000, 0x9F0000}),
    Converte({0x9F0000, 0xBF0000, 0xDF0000, 0xFF0000, 0xFF3F3F, 0xFF5F5F, 0xFF7F7F, 0xFF9F9F, 0xFFBFBF, 0xFFDFDF}),
    Converte({0xDFDFFF, 0xBFBFFF, 0x9F9FFF, 0x7F7FFF, 0x5F5FFF, 0x3F3FFF, 0x0000FF, 0x0000DF, 0x0000BF, 0x00009F}),
    Converte({0x00009F, 0x0000BF, 0x0000DF, 0x0000FF, 0x3F3FFF, 0x5F5FFF, 0x7F7FFF, 0x9F9FFF, 0xBFBFFF, 0xDFDFFF}),
    Converte({0xDFF2E5, 0xBFE5CC, 0x9FD8B2, 0x7FCC99, 0x5FBF7F, 0x3FB266, 0x009933, 0x007226, 0x004C19, 0x003913}),
    Converte({0x003913, 0x004C19, 0x007226, 0x009933, 0x3FB266, 0x5FBF7F, 0x7FCC99, 0x9FD8B2, 0xBFE5CC, 0xDFF2E5}),
    Converte({0xF0F0F0, 0xE0E0E0, 0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0, 0x909090, 0x808080, 0x707070, 0x606060}),
    Converte({0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xF0F0F0}),
}};

// The class count the arrays can hold, whatever a file put in NumClasses.
std::int32_t Classes(const TabelaResultados& t) { return std::clamp(t.NumClasses, 0, MaxClasses); }

bool ColunaMapaValida(const TabelaResultados& t) { return t.ColunaMapa >= 1 && t.ColunaMapa <= t.NumColunas(); }

std::int32_t DecimaisMapa(const TabelaResultados& t) {
    // An invalid mapped column counts as 0 decimals; otherwise the count is held to 0..15.
    return ColunaMapaValida(t) ? std::clamp(t.Coluna(t.ColunaMapa).Decimais, 0, 15) : 0;
}

// The values of the mapped column over the data rows, ascending.
std::vector<double> ValoresOrdenados(const TabelaResultados& t) {
    std::vector<double> v;
    if (!ColunaMapaValida(t)) return v;
    const auto& dados = t.Coluna(t.ColunaMapa).Dados;
    // Rows are 1-based, and the count is capped by the column's capacity, whatever NumLinhas says.
    const std::int32_t n = std::min(t.NumLinhas, t.CapLinhas());
    v.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (std::int32_t r = 1; r <= n; ++r)
        v.push_back(dados[static_cast<std::size_t>(r)]);
    // NaN is never less than anything, and every number is less than NaN, so NaNs sort to the end
    // without breaking the strict ordering std::sort needs.
    std::sort(v.begin(), v.end(), [](double a, double b) {
        if (std::isnan(a)) return false;
        return std::isnan(b) || a < b;
    });
    return v;
}

} // namespace

const std::array<std::uint32_t, CoresPorPaleta>& Paleta(std::int32_t tipo) {
    // An unknown palette number falls back to palette 0 instead of indexing out of range.
    if (tipo < 0 || tipo >= NumPaletas) tipo = 0;
    return Paletas[static_cast<std::size_t>(tipo)];
}

void MontaPaleta(TabelaResultados& t, std::int32_t tipo) {
    const Rampa& rampa = Paleta(tipo);
    for (std::int32_t i = 1; i <= CoresPorPaleta; ++i)
        t.Cor[static_cast<std::size_t>(i)] = rampa[static_cast<std::size_t>(i - 1)];
    // With fewer than 2 classes, Cor keeps the whole ramp in order.
    const std::int32_t n = Classes(t);
    if (n < 2) return;
    // Read from the ramp, not from Cor, so no entry is read after it was replaced.
    for (std::int32_t i = 2; i <= n - 1; ++i)
        t.Cor[static_cast<std::size_t>(i)] = rampa[static_cast<std::size_t>(i * (CoresPorPaleta / n) - 1)];
    t.Cor[static_cast<std::size_t>(n)] = rampa[CoresPorPaleta - 1];
}

void CorNormal(TabelaResultados& t) {
    const Rampa& rampa = Paleta(PaletaNormal);
    for (std::int32_t i = 1; i <= CoresPorPaleta; ++i)
        t.Cor[static_cast<std::size_t>(i)] = rampa[static_cast<std::size_t>(i - 1)];
    // The ramp is copied whole and is not spread over the class count, unlike in MontaPaleta.
    t.IndCor = PaletaNormal;
}

void ProximaPaleta(TabelaResultados& t) {
    // Moves to the next palette, going back to 0 after the last one (NumPaletas − 1) or from a
    // negative index.
    t.IndCor = (t.IndCor > NumPaletas - 2 || t.IndCor < 0) ? 0 : t.IndCor + 1;
    MontaPaleta(t, t.IndCor);
}

void CalculaExtremos(TabelaResultados& t) {
    t.Classe[0] = LimiteInferiorClasses;
    t.MaximoMapa = t.MinimoMapa = 0;
    if (!ColunaMapaValida(t)) return;
    const auto& dados = t.Coluna(t.ColunaMapa).Dados;
    const std::int32_t n = std::min(t.NumLinhas, t.CapLinhas());
    bool primeiro = true;
    for (std::int32_t r = 1; r <= n; ++r) {
        // Values are compared as float, the type of MinimoMapa and MaximoMapa.
        const auto v = static_cast<float>(dados[static_cast<std::size_t>(r)]);
        if (std::isnan(v)) continue;
        // The first non-NaN value seeds both extremes. A column with no numbers leaves both at 0.
        if (primeiro || v > t.MaximoMapa) t.MaximoMapa = v;
        if (primeiro || v < t.MinimoMapa) t.MinimoMapa = v;
        primeiro = false;
    }
}

void CalculaLimitesClasses(TabelaResultados& t, ModoClasses modo) {
    const std::int32_t n = Classes(t);
    t.Classe[0] = LimiteInferiorClasses;
    if (n < 1) return;
    double d = 0.4;
    for (std::int32_t i = 0; i < DecimaisMapa(t); ++i)
        d /= 10;
    // The top limit sits just above the maximum by 0.4 of the last shown decimal, so the maximum
    // falls inside the last class even after float rounding. With 2 decimals, d = 0.004, and a
    // maximum of 12.5 gives 12.504.
    t.Classe[static_cast<std::size_t>(n)] = static_cast<double>(t.MaximoMapa) + d;

    if (modo == ModoClasses::IgualFrequencia) {
        const std::vector<double> v = ValoresOrdenados(t);
        // Integer step over the sorted values. With 10 values and 4 classes, the step is 2, and
        // the limits are the 2nd, 4th and 6th values (v[1], v[3], v[5]).
        const auto passo = static_cast<std::int32_t>(v.size()) / n;
        for (std::int32_t i = 1; i <= n - 1; ++i) {
            const std::int32_t pos = i * passo; // 1-based; 0 when there are fewer rows than classes
            t.Classe[static_cast<std::size_t>(i)] =
                v.empty() ? static_cast<double>(t.MinimoMapa) : v[static_cast<std::size_t>(std::max(pos, 1) - 1)];
        }
    } else if (modo == ModoClasses::IgualValor) {
        // Equal widths: a minimum of 0, a maximum of 100 and 4 classes give limits 25, 50 and 75.
        // Any other mode leaves limits 1..n−1 as they were.
        const double passo = (static_cast<double>(t.MaximoMapa) - static_cast<double>(t.MinimoMapa)) / n;
        for (std::int32_t i = 1; i <= n - 1; ++i)
            t.Classe[static_cast<std::size_t>(i)] = static_cast<double>(t.MinimoMapa) + passo * i;
    }
}

std::uint32_t CorDaClasse(const TabelaResultados& t, double v) {
    const std::int32_t n = Classes(t);
    for (std::int32_t k = 1; k <= n; ++k)
        if (t.Classe[static_cast<std::size_t>(k - 1)] < v && v <= t.Classe[static_cast<std::size_t>(k)])
            return t.Cor[static_cast<std::size_t>(k)];
    // A value in no class, such as NaN or one at or below Classe[0], is drawn white.
    return CorBranca;
}

std::string FormataLimite(const TabelaResultados& t, double limite) {
    const std::int32_t largura = LarguraValor(0, t.MaximoMapa);
    // NaN and infinities are printed in machine form with 0 decimals instead of the user's number
    // format.
    if (!std::isfinite(limite)) return ADireita(NumeroMaquina(limite, 0), largura);
    return ADireita(DeQString(NumeroUsuario(limite, DecimaisMapa(t))), largura);
}

std::string FormataPercentual(double p) {
    // A non-finite share prints as 0, in a 6-character field with 2 decimals, then "%".
    if (!std::isfinite(p)) p = 0;
    return ADireita(DeQString(NumeroUsuario(p, 2)), 6) + "%";
}

ContagemClasses ContaClasses(const TabelaResultados& t, ModoClasses modo) {
    ContagemClasses r;
    // The bar width is 100 for equal-value classes and 70 for the other modes.
    r.LarguraBarra = modo == ModoClasses::IgualValor ? 100 : 70;
    const std::int32_t n = Classes(t);
    std::vector<std::int32_t> contagem(static_cast<std::size_t>(n) + 1, 0);
    if (ColunaMapaValida(t)) {
        const auto& dados = t.Coluna(t.ColunaMapa).Dados;
        const std::int32_t linhas = std::min(t.NumLinhas, t.CapLinhas());
        for (std::int32_t l = 1; l <= linhas; ++l) {
            const double v = dados[static_cast<std::size_t>(l)];
            // Only the first matching class counts the value, as its colour does, so
            // limits typed out of order never push the cumulative line past 100 %.
            for (std::int32_t k = 1; k <= n; ++k)
                if (t.Classe[static_cast<std::size_t>(k - 1)] < v && v <= t.Classe[static_cast<std::size_t>(k)]) {
                    ++contagem[static_cast<std::size_t>(k)];
                    break;
                }
        }
    }
    std::int32_t acumulado = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
        BarraClasse b;
        b.Contagem = contagem[static_cast<std::size_t>(k)];
        acumulado += b.Contagem;
        b.Rotulo = FormataLimite(t, t.Classe[static_cast<std::size_t>(k)]);
        b.Cor = t.Cor[static_cast<std::size_t>(k)];
        // The share is taken over NumLinhas, not the capped row count. Counts 2, 5 and 3 of 10
        // rows give 20, 70 and 100.
        b.Acumulado = t.NumLinhas > 0 ? acumulado * 100.0 / t.NumLinhas : 0.0;
        b.RotuloAcumulado = FormataPercentual(b.Acumulado);
        r.Barras.push_back(std::move(b));
    }
    return r;
}

std::vector<std::string> PreencheGradeFaixas(const TabelaResultados& t) {
    // A header line, then each class's upper limit in class order.
    std::vector<std::string> linhas{"Limite Superior"};
    for (std::int32_t k = 1; k <= Classes(t); ++k)
        linhas.push_back(FormataLimite(t, t.Classe[static_cast<std::size_t>(k)]));
    return linhas;
}

std::vector<std::string> EscreveLegendaDasClasses(const TabelaResultados& t) {
    std::vector<std::string> linhas{ColunaMapaValida(t) ? t.NomeColuna(t.ColunaMapa) : std::string()};
    const std::int32_t n = Classes(t);
    auto limite = [&](std::int32_t k) {
        return TiraBrancos(FormataLimite(t, t.Classe[static_cast<std::size_t>(k)]), EEspaco);
    };
    // The first class shows only its upper limit; each later class shows "lower --| upper", with
    // the lower limit taken from the class before.
    if (n >= 1) linhas.push_back("at\xE9 " + limite(1));
    for (std::int32_t k = 2; k <= n; ++k)
        linhas.push_back(limite(k - 1) + " --| " + limite(k));
    return linhas;
}

std::vector<CaixaLegenda> CaixasLegenda(const TabelaResultados& t, std::int32_t larguraCliente, bool ampliado) {
    std::vector<CaixaLegenda> caixas;
    const std::int32_t n = Classes(t);
    // When not enlarged, all MaxClasses boxes are built, and those beyond the class count stay
    // white with a white outline.
    const std::int32_t ultima = ampliado ? n : MaxClasses;
    for (std::int32_t k = 1; k <= ultima; ++k) {
        // Boxes are 20 px wide, 12 px high and 17 px apart: with k = 1 the box spans x from
        // width−150 to width−130 and y from 27 to 39.
        CaixaLegenda c{k, larguraCliente - 150, 17 * k + 10, larguraCliente - 130, 17 * k + 22, CorBranca, CorBranca};
        if (k <= n) {
            c.Cor = t.Cor[static_cast<std::size_t>(k)];
            c.Caneta = CorPreta;
        }
        caixas.push_back(c);
    }
    return caixas;
}

std::int32_t ClasseNaLegenda(const TabelaResultados& t, std::int32_t larguraCliente, std::int32_t x, std::int32_t y) {
    // The hit test uses the enlarged layout, so only real classes can be hit. It returns the
    // 1-based class number, or 0 when no box contains the point.
    for (const CaixaLegenda& c : CaixasLegenda(t, larguraCliente, true))
        if (x >= c.X1 && x <= c.X2 && y >= c.Y1 && y <= c.Y2) return c.Classe;
    return 0;
}

} // namespace dorvan
