/*
 * Loads the row dimension and, when one was chosen, the column dimension. It sizes the result
 * table and records the table's shape in the FormaTabela that the reading uses. Rows are the N
 * categories plus an unclassified row at index cap, with discriminated rows before it in mode 2.
 * Columns come from the chosen increments when there is no column dimension, and from the column
 * categories otherwise. For very large tables those column categories are only listed, to be added
 * during the reading. The function returns false when a dimension cannot be read, freeing what it
 * had loaded.
 */
#include "tabulation/CarregaDimensoes.h"

#include "data/LeDBF32.h"
#include "platform/Arquivos.h"

#include <algorithm>

namespace dorvan::tabulacao {

namespace {

// The first 18 characters of an item are its title; the field name follows from position 18 (see
// the field parsing below).
std::string TituloItem(const std::string& item) { return TiraBrancosDir(item.substr(0, 18)); }

// Cells from which the columns are added during the reading (64 MB).
constexpr std::int64_t kCelulasAdiadas = std::int64_t{1} << 23;

} // namespace

// The deferred columns are counted only up to MaxColunas: with room for 5 more columns and 8
// deferred, 5 are added.
std::int32_t ColunasDaTabela(const TabelaResultados& t, const FormaTabela& f) {
    const auto adiadas = static_cast<std::int64_t>(f.colunasAdiadas.size());
    return t.NumColunas() + static_cast<std::int32_t>(std::min<std::int64_t>(adiadas, MaxColunas - t.NumColunas()));
}

bool CarregaDimensoes(DefTabulacao& def, const OpcoesTabulacao& op, const Escolhas& e, TabelaResultados& t,
                      FormaTabela& f) {
    // Out-of-range modes are clamped: 5 becomes 2 and -1 becomes 0.
    const int modo = std::clamp(op.ModoNaoClassificados, 0, 2);
    f.modo = modo;
    LinhasExtras = modo == 2 ? LinhasDiscriminadas : 0;
    TDimensao& dLinha = def.Dimensoes[0];
    TDimensao& dColuna = def.Dimensoes[1];
    f.linha = &dLinha;
    const bool temColuna = e.temColuna;
    f.temColuna = temColuna;
    if (temColuna) f.coluna = &dColuna;
    // Both dimensions are freed before loading, the column dimension even when none is chosen, so
    // nothing from an earlier run remains.
    LiberaDimensao(dLinha);
    LiberaDimensao(dColuna);
    if (!LeDimensao(def.ListLinha[static_cast<std::size_t>(op.Linha)], MaximoLinhas, dLinha)) return false;
    const std::int32_t N = dLinha.NumCategorias;
    // For N = 10, cap is 11 in modes 0 and 1, and 11 + LinhasDiscriminadas in mode 2. Categories
    // fill rows 1 to N, since NomesCategoria is read from index 1.
    const std::int32_t cap = modo == 2 ? N + 1 + LinhasDiscriminadas : N + 1;
    f.N = N;
    f.cap = cap;
    t.AlocaLinhas(cap, N);
    t.Coluna(0).NomeColuna = dLinha.Titulo.substr(0, MaxTituloColuna);
    t.ColunaOrdem = 0;
    t.OrdemDecrescente = false;
    for (std::int32_t k = 1; k <= N; ++k)
        t.Rotulo(k) = dLinha.NomesCategoria[static_cast<std::size_t>(k)];
    t.Rotulo(cap) = kNaoClassificados;

    std::vector<std::string>& titulosIncr = f.titulosIncr;
    std::vector<std::string>& camposIncr = f.camposIncr;
    for (int i : e.incrementos) {
        const std::string& item = def.ListIncr[static_cast<std::size_t>(i)];
        titulosIncr.push_back(TituloItem(item));
        // Item 0 is the frequency whatever "G" lines appended to its text.
        if (i == 0 || item == ItemFrequencia) {
            camposIncr.emplace_back();
        } else {
            // The field name is the trimmed, uppercased text from position 18, cut at the first
            // comma and at MaxNomeCampoDBF: "  valor,2" gives "VALOR".
            std::string campo = MaiusculasAscii(TiraBrancos(item.size() > 18 ? item.substr(18) : std::string()));
            campo = campo.substr(0, campo.find(','));
            camposIncr.push_back(campo.substr(0, MaxNomeCampoDBF));
        }
        // Only without a column dimension do increments become columns; otherwise they give only
        // titles and field names.
        if (!temColuna) AcrescentaColuna(t, titulosIncr.back(), 0);
    }
    if (temColuna) {
        // On failure the row dimension and the table already allocated are freed.
        if (!LeDimensao(def.ListColunas[static_cast<std::size_t>(op.Coluna)], MaximoColunas, dColuna)) {
            LiberaDimensao(dLinha);
            LiberaTabela(t);
            return false;
        }
        dColuna.Ativa = 1;
        // A wide table's cells (hundreds of megabytes) are laid out during the reading.
        const bool adia = static_cast<std::int64_t>(cap) * dColuna.NumCategorias >= kCelulasAdiadas;
        for (std::int32_t k = 1; k <= dColuna.NumCategorias; ++k)
            if (adia)
                f.colunasAdiadas.push_back(dColuna.NomesCategoria[static_cast<std::size_t>(k)]);
            else
                AcrescentaColuna(t, dColuna.NomesCategoria[static_cast<std::size_t>(k)], 0);
    } else if (e.incrementos.empty()) {
        // With neither a column dimension nor increments, the table gets a single frequency
        // column.
        AcrescentaColuna(t, "Freq\xFC\xEAncia", 0);
    }
    def.NumSelecoes = e.numSelecoes;

    // Titles.
    std::string titulo2;
    // The increment titles "Freq" and "Valor", column "Sexo" and row "UF" give "Freq Valor por
    // Sexo segundo UF", which is then cut to 80 characters.
    for (const auto& ti : titulosIncr)
        titulo2 += (titulo2.empty() ? "" : " ") + ti;
    if (temColuna) titulo2 += " por " + dColuna.Titulo;
    titulo2 += " segundo " + dLinha.Titulo;
    t.Titulo1 = def.Titulo1;
    t.Titulo2 = titulo2.substr(0, 80);
    t.Rodape = def.Rodape;
    return true;
}

} // namespace dorvan::tabulacao
