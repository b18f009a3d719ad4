/*
 * Adds columns computed from others, changes column attributes, deletes, moves and sorts columns,
 * suppresses rows and transposes the table. Each new column follows the same path: Nova appends
 * it, its rows 1..NumLinhas are filled through a NaoFinitos that counts values that are not finite
 * numbers, and Conclui sets the total, total kind and width, marks the table modified and reports
 * those values. Numbers are typed through EntraNumero, which offers the current value as the
 * default and reads a comma as the decimal mark. Commands that depend on row order walk the
 * display order in t.Ordem(), so the current sort shapes their results.
 */
#include "table/OperacoesColunas.h"

#include "platform/Mensagens.h"
#include "platform/Numeros.h"
#include "table/Estatisticas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorvan {

// Entry k labels an indicator computed per 10^k (Indicador multiplies by that power), appended to
// the title by TituloIndicador.
const std::array<std::string, NumEscalas> EscalasIndicador = {
    " por 1", " por 10", " por 100", " por 1.000", " por 10.000", " por 100.000", " por 1.000.000",
};

const std::array<std::string, 4> NomesCriterios = {"Igual a", "Maior que", "Menor que", "Diferente de"};

namespace {

// An empty list counts as invalid, so a command given no marked column does nothing, and one
// invalid column rejects the whole list.
bool TodasValidas(const TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    if (colunas.empty()) return false;
    return std::all_of(colunas.begin(), colunas.end(), [&](std::int32_t c) { return ColunaValida(t, c); });
}

// Overflowing products and the like never reach a cell: each new value goes
// through a NaoFinitos, which the command's last step reports.
double Quociente(double a, double b) { return b == 0 ? 0.0 : a / b; }

std::int32_t Comprimento(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

// Width that shows both the total and the title.
std::int32_t LarguraPara(const ColunaResultados& col) {
    // The +1 leaves a space after the title: decimals 0 and total 12345 need at least 5, and a
    // title "Pop" needs 4, so the width is the larger of the two.
    return std::max(LarguraValor(col.Decimais, col.Total), Comprimento(col.NomeColuna) + 1);
}

// Appends a column and returns it, or nullptr at the column limit.
ColunaResultados* Nova(TabelaResultados& t, std::string_view titulo, std::int32_t decimais) {
    if (!AcrescentaColuna(t, titulo, decimais)) return nullptr;
    return &t.Coluna(t.NumColunas());
}

// The last steps every new column shares: total, kind, width, the table changed,
// and the values that were no finite number said.
void Conclui(TabelaResultados& t, ColunaResultados& col, double total, TipoTotal tipo, NaoFinitos& naoFinitos) {
    // The total goes through the same NaoFinitos as the rows, with row 0 standing for the totals
    // line, the number this file also passes to Conta when a total fails.
    col.Total = naoFinitos.Guarda(total, 0);
    col.TipoTotal = tipo;
    col.Largura = LarguraPara(col);
    t.Modificada = true;
    // Reported last, once the column is complete, so the message covers both the rows and the
    // total.
    naoFinitos.Avisa(t);
}

// Sums in storage order over rows 1..NumLinhas; the display order does not matter for a sum.
double SomaDados(const TabelaResultados& t, const ColunaResultados& col) {
    double s = 0;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r)
        s += col.Dados[static_cast<std::size_t>(r)];
    return s;
}

// A column computed from one other, row by row.
bool Derivada(TabelaResultados& t, std::int32_t a, const std::string& prefixo, std::int32_t decimais,
              const std::function<double(double)>& f) {
    // The title is prefixo + source title ("Int." and "Pop" give "Int.Pop"). The total is the sum
    // of the new values, not f of the old total: Abs of 3 and -5 totals 8, not 2.
    if (!ColunaValida(t, a)) return false;
    const ColunaResultados& origem = t.Coluna(a);
    ColunaResultados* col = Nova(t, prefixo + origem.NomeColuna, decimais);
    if (!col) return false;
    NaoFinitos naoFinitos;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r)
        col->Dados[static_cast<std::size_t>(r)] = naoFinitos.Guarda(f(origem.Dados[static_cast<std::size_t>(r)]), r);
    Conclui(t, *col, SomaDados(t, *col), TipoTotal::Soma, naoFinitos);
    return true;
}

// A column computed from two others, row by row and over their totals.
bool DeDuas(TabelaResultados& t, std::int32_t a, std::int32_t b, std::string_view titulo, std::int32_t decimais,
            TipoTotal tipo, const std::function<double(double, double)>& f) {
    // Unlike Derivada, the total is f applied to the two totals. For a quotient of totals 50 and
    // 200 this gives 0.25, not the sum of the row ratios, which is why most callers mark it
    // PreCalculado.
    if (!ColunaValida(t, a) || !ColunaValida(t, b)) return false;
    const ColunaResultados& ca = t.Coluna(a);
    const ColunaResultados& cb = t.Coluna(b);
    ColunaResultados* col = Nova(t, titulo, decimais);
    if (!col) return false;
    NaoFinitos naoFinitos;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) {
        auto i = static_cast<std::size_t>(r);
        col->Dados[i] = naoFinitos.Guarda(f(ca.Dados[i], cb.Dados[i]), r);
    }
    Conclui(t, *col, f(ca.Total, cb.Total), tipo, naoFinitos);
    return true;
}

// The data row at display position k (1 = the top row of the grid, grid row 2).
std::int32_t LinhaNaPosicao(const TabelaResultados& t, std::int32_t k) { return LinhaReal(t, k + 1); }

// A column folding the marked columns row by row, from the first one's value on,
// with the decimals of the last marked column; nullptr when nothing was added.
ColunaResultados* Combina(TabelaResultados& t, const std::vector<std::int32_t>& colunas, std::string_view titulo,
                          double (*junta)(double acumulado, double valor), NaoFinitos& naoFinitos) {
    // Any invalid column in the list, or an empty list, adds nothing.
    if (!TodasValidas(t, colunas)) return nullptr;
    std::vector<const ColunaResultados*> origens;
    for (std::int32_t c : colunas)
        origens.push_back(&t.Coluna(c));
    // Decimals come from the last marked column, whatever the others have.
    ColunaResultados* col = Nova(t, titulo, origens.back()->Decimais);
    if (!col) return nullptr;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) {
        auto i = static_cast<std::size_t>(r);
        // Folding starts from the first column's value: values 1, 4, 2 summed give 1, then 5, then
        // 7.
        double m = origens.front()->Dados[i];
        for (std::size_t k = 1; k < origens.size(); ++k)
            m = junta(m, origens[k]->Dados[i]);
        col->Dados[i] = naoFinitos.Guarda(m, r);
    }
    return col;
}

} // namespace

// ---- input routines -----------------------------------------------------------

std::string EntraTexto(const std::string& pergunta, const std::string& padrao) {
    // Asks through the current message handler; padrao is the default answer.
    return MensagensAtuais().EntraTexto(pergunta, padrao);
}

// Spaces, tabs and dots are dropped as thousands marks and a comma becomes the decimal point:
// "1.234,5" reads as 1234.5 with 1 decimal, and "3.5" reads as 35.
bool LeNumeroDigitado(std::string_view resposta, double& valor, std::int32_t& decimais) {
    std::string s;
    for (char ch : resposta) {
        if (ch == ' ' || ch == '\t' || ch == '.') continue;
        s += ch == ',' ? '.' : ch;
    }
    auto lido = LeNumeroMaquina(s);
    // On unreadable or non-finite input, valor and decimais are left as they were.
    if (!lido || !std::isfinite(*lido)) return false;
    std::int32_t d = 0;
    auto ponto = s.find('.');
    // Decimals are the digits right after the point, stopping at the first non-digit: "2,50" gives
    // 2.
    if (ponto != std::string::npos)
        for (std::size_t i = ponto + 1; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++d;
    valor = *lido;
    decimais = d;
    return true;
}

std::string NumeroParaDigitar(double valor) {
    // Writes the decimal point as a comma, the form LeNumeroDigitado turns back into a point.
    std::string s = NumeroCurto(valor);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

bool EntraNumero(const std::string& pergunta, double& valor, std::int32_t& decimais) {
    std::string resposta;
    // The current valor is offered as the default answer; a cancelled question or an unreadable
    // answer returns false without changing valor.
    if (!MensagensAtuais().PerguntaNumero(pergunta, NumeroParaDigitar(valor), resposta)) return false;
    return LeNumeroDigitado(resposta, valor, decimais);
}

// ---- new columns ----------------------------------------------------------------

bool Divide(TabelaResultados& t, std::int32_t a, std::int32_t b) {
    if (!ColunaValida(t, a) || !ColunaValida(t, b)) return false;
    // At least 1 decimal, so two integer columns 7 and 2 show 3.5 rather than a rounded 4.
    std::int32_t d = std::max({1, t.Coluna(a).Decimais, t.Coluna(b).Decimais});
    // PreCalculado because the total is the ratio of the totals and cannot be rebuilt by summing
    // the rows.
    return DeDuas(t, a, b, "Quociente", d, TipoTotal::PreCalculado, Quociente);
}

bool Multiplica(TabelaResultados& t, std::int32_t a, std::int32_t b) {
    if (!ColunaValida(t, a) || !ColunaValida(t, b)) return false;
    // The product keeps the larger decimal count of the two columns, not their sum.
    std::int32_t d = std::max(t.Coluna(a).Decimais, t.Coluna(b).Decimais);
    return DeDuas(t, a, b, "Produto", d, TipoTotal::PreCalculado, [](double x, double y) { return x * y; });
}

bool Subtrai(TabelaResultados& t, std::int32_t a, std::int32_t b) {
    if (!ColunaValida(t, a) || !ColunaValida(t, b)) return false;
    std::int32_t d = std::max({1, t.Coluna(a).Decimais, t.Coluna(b).Decimais});
    // A difference of totals equals the sum of the row differences, so a Soma total stays
    // consistent with the rows.
    return DeDuas(t, a, b,
                  "Diferen\xE7"
                  "a",
                  d, TipoTotal::Soma, [](double x, double y) { return x - y; });
}

bool SomaColunas(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    NaoFinitos naoFinitos;
    ColunaResultados* col = Combina(t, colunas, "Soma", [](double s, double v) { return s + v; }, naoFinitos);
    if (!col) return false;
    double total = 0;
    // The total is the sum of the source totals, not of the new row values, so each source's own
    // total kind carries over.
    for (std::int32_t c : colunas)
        total += t.Coluna(c).Total;
    Conclui(t, *col, total, TipoTotal::Soma, naoFinitos);
    return true;
}

// The first column's value is replaced only by a strictly smaller (larger) later one.
bool MinimoColunas(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    NaoFinitos naoFinitos;
    ColunaResultados* col =
        Combina(t, colunas, "Menor", [](double m, double v) { return v < m ? v : m; }, naoFinitos);
    if (!col) return false;
    // The total is the sum of the row minima, never the minimum of the totals; MaximoColunas does
    // the same with maxima.
    Conclui(t, *col, SomaDados(t, *col), TipoTotal::Soma, naoFinitos);
    return true;
}

bool MaximoColunas(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    NaoFinitos naoFinitos;
    ColunaResultados* col =
        Combina(t, colunas, "Maior", [](double m, double v) { return v > m ? v : m; }, naoFinitos);
    if (!col) return false;
    Conclui(t, *col, SomaDados(t, *col), TipoTotal::Soma, naoFinitos);
    return true;
}

bool Percentagem(TabelaResultados& t, std::int32_t a) {
    if (!ColunaValida(t, a)) return false;
    const ColunaResultados& origem = t.Coluna(a);
    // Each row's share is taken of the source total: a value 25 of a total 200 gives 12.5.
    const double base = origem.Total;
    ColunaResultados* col = Nova(t, "%" + origem.NomeColuna, 2);
    if (!col) return false;
    NaoFinitos naoFinitos;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) {
        auto i = static_cast<std::size_t>(r);
        col->Dados[i] = naoFinitos.Guarda(Quociente(origem.Dados[i], base) * 100, r);
    }
    // Against a zero total every share is 0, and so is their sum.
    Conclui(t, *col, base == 0 ? 0.0 : 100.0, TipoTotal::Soma, naoFinitos);
    // Set after Conclui, so this fixed width replaces the one Conclui computed.
    col->Largura = 8;
    return true;
}

// Rows are accumulated in display order, so the running sums follow the current sort; the total is
// the source total, which matches the last running sum when that total is the sum of the rows.
bool Acumula(TabelaResultados& t, std::int32_t a) {
    if (!ColunaValida(t, a)) return false;
    const ColunaResultados& origem = t.Coluna(a);
    ColunaResultados* col = Nova(t, "A." + origem.NomeColuna, origem.Decimais);
    if (!col) return false;
    NaoFinitos naoFinitos;
    double s = 0;
    for (std::int32_t k = 1; k <= t.NumLinhas; ++k) {
        const std::int32_t r = LinhaNaPosicao(t, k);
        s += origem.Dados[static_cast<std::size_t>(r)];
        col->Dados[static_cast<std::size_t>(r)] = naoFinitos.Guarda(s, r);
    }
    Conclui(t, *col, origem.Total, TipoTotal::PreCalculado, naoFinitos);
    return true;
}

bool Inteiro(TabelaResultados& t, std::int32_t a) {
    // Truncates toward zero: -2.7 gives -2, and the column shows no decimals.
    return Derivada(t, a, "Int.", 0, [](double v) { return std::trunc(v); });
}

bool Absoluto(TabelaResultados& t, std::int32_t a) {
    if (!ColunaValida(t, a)) return false;
    return Derivada(t, a, "Abs.", t.Coluna(a).Decimais, [](double v) { return std::fabs(v); });
}

bool Sequencia(TabelaResultados& t) {
    // A table without rows gets no sequence column.
    if (t.NumLinhas < 1) return false;
    ColunaResultados* col = Nova(t, "Seq\xFC\xEAncia", 0);
    if (!col) return false;
    for (std::int32_t k = 1; k <= t.NumLinhas; ++k)
        col->Dados[static_cast<std::size_t>(LinhaNaPosicao(t, k))] = k;
    NaoFinitos nenhum; // positions are always finite
    Conclui(t, *col, t.NumLinhas, TipoTotal::PreCalculado, nenhum);
    // Set after Conclui, so this fixed width replaces the computed one.
    col->Largura = LarguraInicial;
    return true;
}

// One "Z" column per marked column, with (value − mean) / s and s the square root of
// somas.quadrados over n − 1: three rows with mean 4 and quadrados 8 give s = 2. Returns the
// number of columns added.
std::int32_t Normaliza(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    if (!TodasValidas(t, colunas)) return 0;
    const std::int32_t n = t.NumLinhas;
    std::int32_t novas = 0;
    for (std::int32_t a : colunas) {
        const ColunaResultados& origem = t.Coluna(a);
        ColunaResultados* col = Nova(t, "Z" + origem.NomeColuna, 3);
        // At the column limit the loop stops, and the count says how many were made before it.
        if (!col) break;
        const SomasColuna somas = SomasCentradas(t, origem);
        const double m = somas.media;
        // One row or a constant column has no spread: every score is 0.
        const double s = n > 1 ? std::sqrt(somas.quadrados / (n - 1)) : 0.0;
        NaoFinitos naoFinitos;
        for (std::int32_t r = 1; r <= n; ++r) {
            auto i = static_cast<std::size_t>(r);
            // Quociente turns a zero spread into scores of 0 instead of a division by zero.
            col->Dados[i] = naoFinitos.Guarda(Quociente(origem.Dados[i] - m, s), r);
        }
        // The total is fixed at 0, with three decimals and a width of at least 8 columns.
        Conclui(t, *col, 0.0, TipoTotal::Soma, naoFinitos);
        col->Largura = std::max(8, Comprimento(col->NomeColuna));
        ++novas;
    }
    return novas;
}

std::string TituloIndicador(const TabelaResultados& t, std::int32_t numerador, std::int32_t denominador,
                            std::int32_t escala) {
    if (!ColunaValida(t, numerador) || !ColunaValida(t, denominador)) return {};
    // An out-of-range scale is clamped for the title: 9 labels as the last scale.
    escala = std::clamp(escala, 0, NumEscalas - 1);
    return t.NomeColuna(numerador) + "/" + t.NomeColuna(denominador) +
           EscalasIndicador[static_cast<std::size_t>(escala)];
}

bool Indicador(TabelaResultados& t, std::int32_t numerador, std::int32_t denominador, std::int32_t escala,
               std::int32_t decimais, std::string_view titulo) {
    // Unlike TituloIndicador, an out-of-range scale is refused here rather than clamped.
    if (escala < 0 || escala >= NumEscalas) return false;
    const double f = std::pow(10.0, escala);
    // Escala 3 with num 5 and den 2000 gives 1000 × 5 / 2000 = 2.5; a zero denominator gives 0,
    // for the rows and for the total alike.
    return DeDuas(t, numerador, denominador, titulo, std::max(decimais, 0), TipoTotal::PreCalculado,
                  [f](double num, double den) { return den == 0 ? 0.0 : f * num / den; });
}

// ---- column attributes ------------------------------------------------------------

void MultiplicaColunaPorFator(TabelaResultados& t, std::int32_t a, double f) {
    if (!ColunaValida(t, a)) return;
    ColunaResultados& col = t.Coluna(a);
    NaoFinitos naoFinitos;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) {
        double& v = col.Dados[static_cast<std::size_t>(r)];
        v = naoFinitos.Guarda(v * f, r);
    }
    // A SemTotal or PreCalculado total cannot be rebuilt from the rows, so it is scaled directly;
    // other kinds are recomputed, and a failed recomputation is counted at row 0.
    if (col.TipoTotal == TipoTotal::SemTotal || col.TipoTotal == TipoTotal::PreCalculado)
        col.Total = naoFinitos.Guarda(col.Total * f, 0);
    else if (!CalculaTotal(t, a))
        naoFinitos.Conta(0);
    // The factor is recorded in the title after "*", so the change stays visible.
    t.DefineNomeColuna(a, col.NomeColuna + "*" + NumeroCurtoLocal(f));
    col.Largura = LarguraPara(col);
    t.Modificada = true;
    naoFinitos.Avisa(t);
}

bool MultiplicaPorFator(TabelaResultados& t, std::int32_t a) {
    if (!ColunaValida(t, a)) return false;
    // A factor of 1 is offered as the default answer.
    double f = 1;
    std::int32_t decimais = 0;
    if (!EntraNumero("multiplicar " + t.NomeColuna(a) + " por", f, decimais)) return false;
    MultiplicaColunaPorFator(t, a, f);
    return true;
}

void RecalculaTotais(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    NaoFinitos naoFinitos;
    for (std::int32_t c : colunas)
        if (ColunaValida(t, c) && !CalculaTotal(t, c)) naoFinitos.Conta(0);
    t.Modificada = true;
    naoFinitos.Avisa(t);
}

bool DefineDecimais(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    if (!TodasValidas(t, colunas)) return false;
    // The first marked column's decimals are offered as the default.
    double valor = t.Coluna(colunas.front()).Decimais;
    std::int32_t lidos = 0;
    if (!EntraNumero("N\xFAmero de decimais ", valor, lidos)) return false;
    // Rounded and clamped to 0..10: 12.4 gives 10, and -1 gives 0.
    const auto decimais = static_cast<std::int32_t>(std::clamp(std::round(valor), 0.0, 10.0));
    for (std::int32_t c : colunas) {
        ColunaResultados& col = t.Coluna(c);
        col.Decimais = decimais;
        col.Largura = LarguraPara(col);
    }
    t.Modificada = true;
    return true;
}

bool DefineLarguras(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    if (colunas.empty()) return false;
    // Column 0, the label column, is accepted here, unlike the checks that use ColunaValida.
    for (std::int32_t c : colunas)
        if (c < 0 || c > t.NumColunas()) return false;
    double valor = t.Coluna(colunas.front()).Largura;
    std::int32_t lidos = 0;
    if (!EntraNumero("Nova Largura ", valor, lidos)) return false;
    for (std::int32_t c : colunas)
        DefineLargura(t, c, valor);
    return true;
}

void DefineLargura(TabelaResultados& t, std::int32_t c, double caracteres) {
    // Rounded and clamped to 1..100 characters: 0 gives 1.
    t.Coluna(c).Largura = static_cast<std::int32_t>(std::clamp(std::round(caracteres), 1.0, 100.0));
    t.Modificada = true;
}

void DefineTipoTotal(TabelaResultados& t, const std::vector<std::int32_t>& colunas, TipoTotal tipo) {
    NaoFinitos naoFinitos;
    for (std::int32_t c : colunas) {
        if (!ColunaValida(t, c)) continue;
        t.Coluna(c).TipoTotal = tipo;
        if (!CalculaTotal(t, c)) naoFinitos.Conta(0);
    }
    t.Modificada = true;
    naoFinitos.Avisa(t);
}

bool EditaTituloColuna(TabelaResultados& t, std::int32_t c) {
    if (c < 0 || c > t.NumColunas()) return false;
    // Column 0 retitles the label column, whose width is left unchanged.
    t.DefineNomeColuna(c, EntraTexto("Edite o titulo da Coluna", t.NomeColuna(c)));
    if (c > 0) t.Coluna(c).Largura = LarguraPara(t.Coluna(c));
    t.Modificada = true;
    return true;
}

void DefineCabecalho(TabelaResultados& t, Cabecalho qual, std::string_view texto) {
    // Cut to MaxCabecalho bytes before being stored.
    std::string s(texto.substr(0, std::min(texto.size(), MaxCabecalho)));
    switch (qual) {
    case Cabecalho::Titulo1:
        t.Titulo1 = std::move(s);
        break;
    case Cabecalho::Titulo2:
        t.Titulo2 = std::move(s);
        break;
    case Cabecalho::Rodape:
        t.Rodape = std::move(s);
        break;
    }
    t.Modificada = true;
}

void AlternaMostraCodigo(TabelaResultados& t) {
    if (t.TamCodigo == SemCodigo) return;
    t.MostraCodigo = !t.MostraCodigo;
    // The label column widens or narrows by the code length plus one separator: TamCodigo 5
    // changes it by 6.
    t.Coluna(0).Largura += t.MostraCodigo ? t.TamCodigo + 1 : -(t.TamCodigo + 1);
}

std::string TextoMostrarChave(const TabelaResultados& t) {
    if (t.TamCodigo == SemCodigo) return {};
    return t.MostraCodigo ? "Esconder C&have" : "Mostrar C&have";
}

bool FixaComprimentoChave(TabelaResultados& t) {
    double valor = t.TamCodigo;
    std::int32_t decimais = 0;
    if (!EntraNumero("Comprimento da chave de compara\xE7\xE3o", valor, decimais)) return false;
    // Truncated and clamped to 0..SemCodigo; ChaveLinha treats 0 like SemCodigo, as no code.
    t.TamCodigo = static_cast<std::int32_t>(std::clamp(std::trunc(valor), 0.0, static_cast<double>(SemCodigo)));
    return true;
}

// ---- deleting, moving and ordering --------------------------------------------------

bool EliminaColunasMarcadas(TabelaResultados& t, const std::vector<std::int32_t>& colunas) {
    // Goes ahead when at least one column is valid; the whole list is still passed to
    // EliminaColunas.
    if (std::none_of(colunas.begin(), colunas.end(), [&](std::int32_t c) { return ColunaValida(t, c); })) return false;
    EliminaColunas(t, colunas);
    t.Modificada = true;
    return true;
}

bool MoveColunaPara(TabelaResultados& t, std::int32_t de, std::int32_t para) {
    if (!ColunaValida(t, de) || !ColunaValida(t, para)) return false;
    if (de == para) return true;
    MoveColuna(t, de, para);
    t.Modificada = true;
    return true;
}

void OrdenaTabela(TabelaResultados& t, std::int32_t c) {
    if (c < 0 || c > t.NumColunas()) return;
    // Choosing the sorted column again only flips the direction, without sorting again.
    if (c == t.ColunaOrdem) {
        t.OrdemDecrescente = !t.OrdemDecrescente;
    } else if (c > 0) {
        // Sorts the display index by this column's values over rows 1..NumLinhas; a newly chosen
        // column starts descending.
        OrdenaIndice(t.Coluna(c).Dados, t.Ordem(), 1, t.NumLinhas);
        t.OrdemDecrescente = true;
    } else {
        // Column 0 resets the display to storage order, ascending.
        for (std::int32_t k = 1; k <= t.NumLinhas; ++k)
            t.Ordem(k) = k;
        t.OrdemDecrescente = false;
    }
    t.ColunaOrdem = c;
}

// ---- suppressing rows ---------------------------------------------------------------

ResultadoSupressao SuprimeLinhas(TabelaResultados& t, std::int32_t c, CriterioSupressao criterio, double x) {
    if (!ColunaValida(t, c)) return ResultadoSupressao::Cancelada;
    const std::int32_t antes = t.NumLinhas;
    const ColunaResultados& col = t.Coluna(c);
    std::vector<std::int32_t> mantidas;
    for (std::int32_t r = 1; r <= antes; ++r) {
        // IgualA and DiferenteDe compare exactly, so a value that only rounds to x on screen is
        // not equal to it.
        const double v = col.Dados[static_cast<std::size_t>(r)];
        bool sai = false;
        switch (criterio) {
        case CriterioSupressao::IgualA:
            sai = v == x;
            break;
        case CriterioSupressao::MaiorQue:
            sai = v > x;
            break;
        case CriterioSupressao::MenorQue:
            sai = v < x;
            break;
        case CriterioSupressao::DiferenteDe:
            sai = v != x;
            break;
        }
        if (!sai) mantidas.push_back(r);
    }
    MantemLinhas(t, mantidas);
    // The table is marked modified only when some row was actually removed.
    if (t.NumLinhas < antes) t.Modificada = true;
    if (t.NumLinhas == 0) return ResultadoSupressao::TabelaVazia;
    return ResultadoSupressao::Feita;
}

bool AgregaLinhasEliminadas(TabelaResultados& t, std::int32_t linhasAntes) {
    // Only after a suppression that left rows, with linhasAntes being the count before it. Column
    // totals are still the old ones, so the new row holds total minus kept rows: a total of 100
    // with 70 kept gives 30.
    if (t.NumLinhas < 1 || t.NumLinhas >= linhasAntes) return false;
    if (!MensagensAtuais().SimOuNao("Aten\xE7\xE3o!", "Criar linha com o agregado das linhas eliminadas")) return false;
    std::string rotulo = EntraTexto("Entre com a descri\xE7\xE3o da linha", "Outras");
    // Rows were removed, so the storage has room for one more.
    const std::int32_t r = t.NumLinhas + 1;
    t.Rotulo(r) = std::move(rotulo);
    NaoFinitos naoFinitos;
    for (std::int32_t k = 1; k <= t.NumColunas(); ++k) {
        ColunaResultados& coluna = t.Coluna(k);
        double s = 0;
        for (std::int32_t i = 1; i < r; ++i)
            s += coluna.Dados[static_cast<std::size_t>(i)];
        coluna.Dados[static_cast<std::size_t>(r)] = naoFinitos.Guarda(coluna.Total - s, r);
    }
    // The aggregate row is shown last in display order.
    t.Ordem(r) = r;
    t.NumLinhas = r;
    naoFinitos.Avisa(t);
    return true;
}

ResultadoSupressao SuprimeLinhasPergunta(TabelaResultados& t, std::int32_t c, CriterioSupressao criterio) {
    if (!ColunaValida(t, c)) return ResultadoSupressao::Cancelada;
    double x = 0;
    std::int32_t decimais = 0;
    if (!EntraNumero("Entre Valor para comparar com " + t.NomeColuna(c), x, decimais))
        return ResultadoSupressao::Cancelada;
    return SuprimeLinhas(t, c, criterio, x);
}

// ---- transposing ---------------------------------------------------------------------

bool Transpoe(TabelaResultados& t) {
    const std::int32_t linhas = t.NumLinhas;
    const std::int32_t colunas = t.NumColunas();
    // Every row becomes a column, so the row count must stay below the column limit.
    if (linhas >= MaxColunas) {
        MensagensAtuais().Mostra("N\xFAmero de linhas do quadro excede o m\xE1ximo permitido de colunas: " +
                                 std::to_string(MaxColunas));
        return false;
    }
    if (linhas < 1 || colunas < 1) return false;
    std::int32_t decimais = 0;
    // All new columns share one decimal count, the largest any source column had.
    for (std::int32_t c = 1; c <= colunas; ++c)
        decimais = std::max(decimais, t.Coluna(c).Decimais);

    // The new table is built beside the old one, which stays whole until the swap.
    TabelaResultados n;
    // One row per old column, labelled with that column's title; the label column keeps its title.
    n.AlocaLinhas(colunas, colunas);
    n.DefineNomeColuna(0, t.NomeColuna(0));
    std::int32_t larguraRotulos = Comprimento(n.NomeColuna(0));
    for (std::int32_t c = 1; c <= colunas; ++c) {
        n.Rotulo(c) = t.NomeColuna(c);
        larguraRotulos = std::max(larguraRotulos, Comprimento(n.Rotulo(c)));
    }
    n.Coluna(0).Largura = larguraRotulos;
    NaoFinitos naoFinitos;
    for (std::int32_t r = 1; r <= linhas; ++r) {
        // Each old row becomes a column titled by its label, holding that row's values in column
        // order.
        ColunaResultados* col = Nova(n, t.Rotulo(r), decimais);
        for (std::int32_t c = 1; c <= colunas; ++c)
            col->Dados[static_cast<std::size_t>(c)] = t.Coluna(c).Dados[static_cast<std::size_t>(r)];
        // The new totals are plain sums, whatever total kinds the old columns had.
        col->Total = naoFinitos.Guarda(SomaDados(n, *col), 0);
        col->Largura = LarguraPara(*col);
    }
    n.Titulo1 = t.Titulo1;
    n.Titulo2 = t.Titulo2;
    n.Rodape = t.Rodape;
    n.ArquivoAtual = t.ArquivoAtual;
    n.MostraCodigo = t.MostraCodigo;
    // The code length is found anew for the new labels, the old column titles, and shown when one
    // is found.
    DetectaCodigo(n);
    if (n.TamCodigo != SemCodigo) n.MostraCodigo = true;
    n.ColunaMapa = n.NumColunas();
    n.Modificada = true;
    // The old table stays whole until this move, so any earlier return leaves t as it was.
    t = std::move(n);
    // Reported after the move, so the message refers to the new table.
    naoFinitos.Avisa(t);
    return true;
}

} // namespace dorvan
