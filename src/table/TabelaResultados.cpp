/*
 * Holds the results table's storage and core operations. Each column keeps its own cell vector
 * behind a pointer, and the label and order arrays run parallel to it, all sized CapLinhas()+1
 * with slot 0 unused. Notes are kept by row and column number. AlocaLinhas and DefineCapLinhas
 * resize every array together so that a row number indexes each of them alike. Column moves and
 * erasures rebuild the pointer vector, then hand an old-to-new map to RenumeraColunas so notes,
 * ColunaOrdem and ColunaMapa follow their columns; MantemLinhas does the same for rows and resets
 * the display order.
 */
#include "table/TabelaResultados.h"

#include "platform/Mensagens.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unistd.h>

namespace dorvan {

namespace {

// Keeps at most maximo bytes; shorter text comes back whole.
std::string Corta(std::string_view texto, std::size_t maximo) {
    return std::string(texto.substr(0, std::min(texto.size(), maximo)));
}

// NaN above every number and equal to itself, so the order stays a strict weak
// order and the partition scans below never run past their ends.
bool Menor(double a, double b) {
    // NaN is never less than anything, and every non-NaN value is less than NaN: Menor(1, NaN) is
    // true and Menor(NaN, NaN) is false.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

} // namespace

const std::string& NomeTipoTotal(TipoTotal tipo) {
    // Indexed by the TipoTotal value, so the order must match the enum. "M\xE9" "dia" is split so
    // the hex escape does not take in the 'd'.
    static const std::string nomes[NumTiposTotal] = {
        "Sem Total",
        "Soma",
        "Produto",
        "M\xE9"
        "dia",
        "Inicial",
        "Final",
        "M\xEDnimo",
        "M\xE1ximo",
        "Pr\xE9 Calculado",
    };
    // Out-of-range kinds get a reference to this static empty string, so the returned reference
    // never dangles.
    static const std::string vazio;
    auto i = static_cast<int>(tipo);
    return i >= 0 && i < NumTiposTotal ? nomes[i] : vazio;
}

TipoTotal TipoTotalDeNumero(int numero) {
    // Unknown numbers fall back to Soma, the kind new columns get.
    if (numero < 0 || numero >= NumTiposTotal) return TipoTotal::Soma;
    return static_cast<TipoTotal>(numero);
}

// The single label slot and the single order slot are the unused [0], so the table starts with no
// rows and only the label column. Classe[0] is the floor below the first class limit.
TabelaResultados::TabelaResultados() : rotulos_(1), ordem_(1) {
    colunas_.push_back(std::make_unique<ColunaResultados>());
    Classe[0] = -1e20;
}

// Copied member by member because colunas_ holds unique_ptrs; each column is deep-copied below so
// the copy owns its own cells.
TabelaResultados::TabelaResultados(const TabelaResultados& outra)
    : NumLinhas(outra.NumLinhas), OrdemDecrescente(outra.OrdemDecrescente), ColunaOrdem(outra.ColunaOrdem),
      TamCodigo(outra.TamCodigo), MostraCodigo(outra.MostraCodigo), Titulo1(outra.Titulo1), Titulo2(outra.Titulo2),
      Rodape(outra.Rodape), Modificada(outra.Modificada), ArquivoAtual(outra.ArquivoAtual),
      Selecionadas(outra.Selecionadas), NomeMapa(outra.NomeMapa), ColunaMapa(outra.ColunaMapa),
      NumClasses(outra.NumClasses), IndCor(outra.IndCor), SemClasses(outra.SemClasses), Cor(outra.Cor),
      Classe(outra.Classe), MaximoMapa(outra.MaximoMapa), MinimoMapa(outra.MinimoMapa),
      IndiceLinhas(outra.IndiceLinhas), rotulos_(outra.rotulos_), ordem_(outra.ordem_), notas_(outra.notas_) {
    colunas_.reserve(outra.colunas_.size());
    for (const auto& c : outra.colunas_)
        colunas_.push_back(std::make_unique<ColunaResultados>(*c));
}

TabelaResultados& TabelaResultados::operator=(const TabelaResultados& outra) {
    // Builds a full copy first and then move-assigns it, so a copy that throws leaves *this
    // unchanged.
    if (this != &outra) *this = TabelaResultados(outra);
    return *this;
}

void TabelaResultados::DefineNomeColuna(std::int32_t c, std::string_view titulo) {
    Coluna(c).NomeColuna = Corta(titulo, MaxTituloColuna);
}

void TabelaResultados::AlocaLinhas(std::int32_t capLinhas, std::int32_t numLinhas) {
    // LiberaTabela drops every value column, so producers add theirs after this call.
    LiberaTabela(*this);
    DefineCapLinhas(capLinhas);
    // numLinhas 500 with capLinhas 300 gives 300, and a negative count gives 0.
    NumLinhas = std::clamp(numLinhas, 0, CapLinhas());
}

void TabelaResultados::DefineCapLinhas(std::int32_t capLinhas) {
    if (capLinhas < 0) capLinhas = 0;
    // One more than the rows, for the unused slot 0.
    auto tamanho = static_cast<std::size_t>(capLinhas) + 1;
    auto antigo = ordem_.size();
    rotulos_.resize(tamanho);
    ordem_.resize(tamanho);
    // New positions name their own row, so the order stays a permutation; growing from 3 to 5 rows
    // puts rows 4 and 5 at positions 4 and 5.
    for (std::size_t k = antigo; k < tamanho; ++k)
        ordem_[k] = static_cast<std::int32_t>(k);
    // A shrunken table must not keep positions that name rows no longer there.
    if (tamanho < antigo) {
        // One position naming a row past the new size resets the whole order to 0, 1, 2, ... For
        // example, shrinking to 2 rows with positions 5, 1 resets the order.
        bool valida = true;
        for (std::size_t k = 1; k < tamanho; ++k)
            if (ordem_[k] < 1 || static_cast<std::size_t>(ordem_[k]) >= tamanho) valida = false;
        if (!valida) std::iota(ordem_.begin(), ordem_.end(), 0);
    }
    // Column 0 is skipped so its Dados stay empty; cells added by growth are 0.
    for (std::size_t c = 1; c < colunas_.size(); ++c)
        colunas_[c]->Dados.resize(tamanho, 0.0);
    // capLinhas was raised to 0 above, so NumLinhas never goes negative here.
    NumLinhas = std::min(NumLinhas, capLinhas);
}

bool TabelaResultados::DefineNumNotas(std::int32_t n) {
    // The check uses the requested n, so a negative n keeps 0 notes and still returns true.
    bool cabe = n <= MaxNotas;
    notas_.resize(static_cast<std::size_t>(std::clamp(n, 0, MaxNotas)));
    return cabe;
}

TabelaResultados& TabelaAtual() {
    // Function-local static: built on first use, one per process.
    static TabelaResultados tabela;
    return tabela;
}

bool AcrescentaColuna(TabelaResultados& t, std::string_view titulo, std::int32_t decimais) {
    // NumColunas leaves out column 0, so up to MaxColunas value columns fit.
    if (t.NumColunas() >= MaxColunas) return false;
    auto nova = std::make_unique<ColunaResultados>();
    nova->NomeColuna = Corta(titulo, MaxTituloColuna);
    nova->Decimais = decimais;
    // Sized CapLinhas()+1 like every other column, which the Dados indexing relies on.
    nova->Dados.assign(static_cast<std::size_t>(t.CapLinhas()) + 1, 0.0);
    t.colunas_.push_back(std::move(nova));
    return true;
}

bool CabeNaMemoria(std::int64_t linhas, std::int64_t colunas) {
    if (linhas < 0 || colunas < 0) return false;
    // One cell per row and column, plus each row's label, order and unused slot 0.
    const double bytes = (static_cast<double>(linhas) + 1) * (static_cast<double>(colunas) * sizeof(double) +
                                                              sizeof(std::string) + sizeof(std::int32_t));
    double limite = static_cast<double>(MaxBytesCelulas);
    // sysconf reports failure with -1; then only the fixed ceiling applies.
    const long paginas = sysconf(_SC_PHYS_PAGES), tamanho = sysconf(_SC_PAGE_SIZE);
    if (paginas > 0 && tamanho > 0) limite = std::min(limite, static_cast<double>(paginas) * static_cast<double>(tamanho) / 2);
    return bytes <= limite;
}

bool ComColunaDUMMY(const TabelaResultados& t) {
    // Also true with no value columns, where NomeColuna(0) would be the label column's title.
    return t.NumColunas() == 0 || t.NomeColuna(t.NumColunas()) == "DUMMY";
}

void RemoveUltimaColuna(TabelaResultados& t) {
    // Does nothing on a table with no value columns.
    if (t.NumColunas() >= 1) EliminaColuna(t, t.NumColunas());
}

void LiberaTabela(TabelaResultados& t) {
    // Keeps column 0, so its attributes survive.
    t.colunas_.resize(1);
    t.colunas_.shrink_to_fit();
    t.rotulos_.assign(1, std::string());
    t.rotulos_.shrink_to_fit();
    t.ordem_.assign(1, 0);
    t.ordem_.shrink_to_fit();
    t.notas_.clear();
    t.NumLinhas = 0;
}

bool CalculaTotal(TabelaResultados& t, std::int32_t c) {
    // Columns out of range report success without change.
    if (c < 1 || c > t.NumColunas()) return true;
    ColunaResultados& col = t.Coluna(c);
    if (col.TipoTotal == TipoTotal::SemTotal || col.TipoTotal == TipoTotal::PreCalculado) return true;
    const std::int32_t n = t.NumLinhas;
    if (n < 1) {
        col.Total = 0;
        return true;
    }
    const std::vector<double>& v = col.Dados;
    switch (col.TipoTotal) {
    case TipoTotal::Soma:
    case TipoTotal::Media: {
        double soma = 0;
        for (std::int32_t r = 1; r <= n; ++r)
            soma += v[static_cast<std::size_t>(r)];
        // Media divides by NumLinhas: rows 2, 4 and 9 give 15 / 3 = 5.
        col.Total = col.TipoTotal == TipoTotal::Media ? soma / n : soma;
        break;
    }
    case TipoTotal::Produto: {
        double produto = 1;
        for (std::int32_t r = 1; r <= n; ++r)
            produto *= v[static_cast<std::size_t>(r)];
        col.Total = produto;
        break;
    }
    case TipoTotal::Inicial:
        // Inicial and Final go through the display order, so they follow a sort; OrdemDecrescente
        // is not read here.
        col.Total = v[static_cast<std::size_t>(t.Ordem(1))];
        break;
    case TipoTotal::Final:
        col.Total = v[static_cast<std::size_t>(t.Ordem(n))];
        break;
    case TipoTotal::Minimo:
    case TipoTotal::Maximo: {
        // Scans row numbers, not the display order: rows 3, 1, 7 give minimum 1 and maximum 7.
        double m = v[1];
        bool minimo = col.TipoTotal == TipoTotal::Minimo;
        for (std::int32_t r = 2; r <= n; ++r) {
            double x = v[static_cast<std::size_t>(r)];
            if (minimo ? x < m : x > m) m = x;
        }
        col.Total = m;
        break;
    }
    case TipoTotal::SemTotal:
    case TipoTotal::PreCalculado:
        break;
    }
    // A product or sum past the double range would put an infinity in the totals row.
    if (std::isfinite(col.Total)) return true;
    col.Total = 0;
    return false;
}

std::string MensagemNaoFinito(const TabelaResultados& t, std::int32_t primeiraLinha, std::int32_t quantos) {
    // A row outside 1..NumLinhas, such as the 0 NaoFinitos counts for the totals line, is reported
    // as "Total".
    std::string onde = primeiraLinha >= 1 && primeiraLinha <= t.NumLinhas
                           ? std::to_string(primeiraLinha) + " (" + t.Rotulo(primeiraLinha) + ")"
                           : std::string("Total");
    return "Resultado n\xE3o \xE9 um n\xFAmero finito na linha " + onde + ": " +
           (quantos > 1 ? std::to_string(quantos) + " valores gravados como 0" : std::string("gravado como 0"));
}

double NaoFinitos::Guarda(double v, std::int32_t r) {
    if (std::isfinite(v)) return v;
    Conta(r);
    return 0.0;
}

void NaoFinitos::Conta(std::int32_t r) {
    // Only the first counted row is remembered; later ones only raise the count.
    if (quantos_++ == 0) primeira_ = r;
}

void NaoFinitos::Avisa(const TabelaResultados& t) const {
    if (quantos_ > 0) MensagensAtuais().Mostra(MensagemNaoFinito(t, primeira_, quantos_));
}

void OrdenaIndice(std::span<const double> valores, std::span<std::int32_t> indice, std::int32_t inicio,
                  std::int32_t fim) {
    // Reads the value of the row held at position k, so the swaps move row numbers and never
    // cells.
    auto valor = [&](std::int32_t k) { return valores[static_cast<std::size_t>(indice[static_cast<std::size_t>(k)])]; };
    // Hoare partition around the middle entry. The smaller part is sorted by
    // recursion and the larger by the loop, so the stack stays logarithmic even
    // on inputs that defeat the middle pivot.
    while (inicio < fim) {
        std::int32_t i = inicio;
        std::int32_t j = fim;
        // The pivot is taken by value because the swaps below move the entry it came from.
        const double pivo = valor(inicio + (fim - inicio) / 2);
        do {
            // i stops at the first entry not below the pivot and j at the first not above it; a
            // crossing pair is swapped and both scans move on.
            while (Menor(valor(i), pivo))
                ++i;
            while (Menor(pivo, valor(j)))
                --j;
            if (i <= j) {
                std::swap(indice[static_cast<std::size_t>(i)], indice[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Recurses into the shorter side and loops on the longer one, by comparing the lengths of
        // inicio..j and i..fim.
        if (j - inicio < fim - i) {
            if (inicio < j) OrdenaIndice(valores, indice, inicio, j);
            inicio = i;
        } else {
            if (i < fim) OrdenaIndice(valores, indice, i, fim);
            fim = j;
        }
    }
}

void OrdenaPorColuna(TabelaResultados& t, std::int32_t c) {
    if (c != 0) {
        // Sorts positions 1..NumLinhas; positions past NumLinhas up to CapLinhas are left as they
        // are.
        OrdenaIndice(t.Coluna(c).Dados, t.Ordem(), 1, t.NumLinhas);
    } else {
        // c = 0 puts every data position back to its own row number.
        for (std::int32_t k = 1; k <= t.NumLinhas; ++k)
            t.Ordem(k) = k;
    }
    t.ColunaOrdem = c;
}

std::int32_t LinhaReal(const TabelaResultados& t, std::int32_t g) {
    // Grid row 1 is the totals row; g = 0, the title row, falls to the 0 below.
    if (g == 1) return LinhaTotais;
    if (g < 2 || g > t.NumLinhas + 1) return 0;
    // With NumLinhas 4, g = 2 gives Ordem(1) ascending and Ordem(4) descending; g = 5 gives
    // Ordem(4) and Ordem(1).
    return t.OrdemDecrescente ? t.Ordem(t.NumLinhas - g + 2) : t.Ordem(g - 1);
}

bool AchaNota(const TabelaResultados& t, std::int32_t linha, std::int32_t coluna, std::int32_t& numero) {
    // A linear scan, so when two notes share a cell the lower number wins.
    for (std::int32_t n = 1; n <= t.NumNotas(); ++n) {
        const Nota& nota = t.Notas(n);
        if (nota.Linha == linha && nota.Coluna == coluna) {
            numero = n;
            return true;
        }
    }
    numero = 0;
    return false;
}

void ApagaNota(TabelaResultados& t, std::int32_t n) {
    if (n < 1 || n > t.NumNotas()) return;
    // The erase shifts every later note down one number.
    t.notas_.erase(t.notas_.begin() + (n - 1));
}

std::int32_t AcrescentaNota(TabelaResultados& t, std::int32_t linha, std::int32_t coluna, std::string_view texto) {
    if (t.NumNotas() >= MaxNotas) {
        MensagensAtuais().Mostra("M\xE1ximo de notas foi atingido.");
        return 0;
    }
    // linha and coluna are stored as given, without range checks.
    t.notas_.push_back(Nota{linha, coluna, Corta(texto, MaxTextoNota)});
    return t.NumNotas();
}

void DetectaCodigo(TabelaResultados& t) {
    // Only allocated rows are read, even if NumLinhas were larger.
    const std::int32_t n = std::min(t.NumLinhas, t.CapLinhas());
    t.TamCodigo = SemCodigo;
    if (n < 1) return;
    const std::string& primeiro = t.Rotulo(1);
    std::size_t p = primeiro.find(' ');
    // No blank at all, or a label starting with one, means no code.
    if (p == std::string::npos || p == 0) return;
    // A code longer than the marker value itself cannot be told from "no code".
    if (p >= static_cast<std::size_t>(SemCodigo)) return;
    const std::size_t tam = p;
    // Every label must be at least tam long and, if longer, have a blank at tam: "01 Norte" and
    // "02 Sul" give tam 2.
    for (std::int32_t r = 2; r <= n; ++r) {
        const std::string& rotulo = t.Rotulo(r);
        if (rotulo.size() < tam) return;
        if (rotulo.size() > tam && rotulo[tam] != ' ') return;
    }
    // A prefix shared by the first and the last row is no code.
    if (t.Rotulo(n).compare(0, tam, primeiro, 0, tam) == 0) return;
    t.TamCodigo = static_cast<std::int32_t>(tam);
}

std::int32_t LarguraValor(std::int32_t decimais, double valor) {
    std::int32_t d = 0;
    if (std::isfinite(valor)) {
        double v = std::fabs(valor);
        // Counts integer digits: 1234.5 gives 4, and values below 1 end with the minimum of 1
        // below.
        while (v >= 1) {
            v /= 10;
            ++d;
        }
    } else {
        d = 3; // "inf" or "nan" as the number formatter writes them
    }
    if (d < 1) d = 1;
    // For d = 7 and 2 decimals: 7 + 2 + 1 = 10, plus 3 for the decimals and their mark, gives 13.
    std::int32_t largura = d + d / 3 + 1;
    if (decimais > 0) largura += decimais + 1;
    return largura;
}

namespace {

// The new number of every column after a move or an erasure: mapa[old] = new,
// 0 for an erased column; mapa[0] = 0.
void RenumeraColunas(TabelaResultados& t, std::vector<Nota>& notas, const std::vector<std::int32_t>& mapa) {
    // Notes on erased columns go first; otherwise the renumbering below would map them to 0 and
    // put them on the label column.
    std::erase_if(notas, [&](const Nota& n) {
        return n.Coluna > 0 && n.Coluna < static_cast<std::int32_t>(mapa.size()) &&
               mapa[static_cast<std::size_t>(n.Coluna)] == 0;
    });
    // Notes on column 0, or on numbers outside the map, keep their column number.
    for (Nota& n : notas)
        if (n.Coluna > 0 && n.Coluna < static_cast<std::int32_t>(mapa.size()))
            n.Coluna = mapa[static_cast<std::size_t>(n.Coluna)];
    // Settings follow the same map: a setting whose column was erased becomes 0.
    auto segue = [&](std::int32_t c) {
        return c > 0 && c < static_cast<std::int32_t>(mapa.size()) ? mapa[static_cast<std::size_t>(c)] : c;
    };
    t.ColunaOrdem = segue(t.ColunaOrdem);
    t.ColunaMapa = segue(t.ColunaMapa);
}

} // namespace

void PermutaColunas(TabelaResultados& t, const std::vector<std::int32_t>& novaOrdem) {
    const std::int32_t n = t.NumColunas();
    // A size mismatch, or a bad entry found in the loop below, returns before anything moves,
    // leaving the table whole.
    if (static_cast<std::int32_t>(novaOrdem.size()) != n) return;
    std::vector<std::int32_t> mapa(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        std::int32_t antiga = novaOrdem[static_cast<std::size_t>(i - 1)];
        // A number seen twice already has a map entry, which is how repeats are caught.
        if (antiga < 1 || antiga > n || mapa[static_cast<std::size_t>(antiga)] != 0) return;
        mapa[static_cast<std::size_t>(antiga)] = i;
    }
    std::vector<std::unique_ptr<ColunaResultados>> novas;
    novas.reserve(t.colunas_.size());
    // Column 0 stays first.
    novas.push_back(std::move(t.colunas_[0]));
    for (std::int32_t antiga : novaOrdem)
        novas.push_back(std::move(t.colunas_[static_cast<std::size_t>(antiga)]));
    t.colunas_ = std::move(novas);
    RenumeraColunas(t, t.notas_, mapa);
}

void MoveColuna(TabelaResultados& t, std::int32_t de, std::int32_t para) {
    const std::int32_t n = t.NumColunas();
    if (de < 1 || de > n || para < 1 || para > n || de == para) return;
    // With n 4, de 1 and para 3: 1, 2, 3, 4 becomes 2, 3, 4, then 2, 3, 1, 4.
    std::vector<std::int32_t> ordem(static_cast<std::size_t>(n));
    std::iota(ordem.begin(), ordem.end(), 1);
    ordem.erase(ordem.begin() + (de - 1));
    ordem.insert(ordem.begin() + (para - 1), de);
    PermutaColunas(t, ordem);
}

void EliminaColunas(TabelaResultados& t, std::vector<std::int32_t> colunas) {
    const std::int32_t n = t.NumColunas();
    std::vector<char> apaga(static_cast<std::size_t>(n) + 1, 0);
    bool alguma = false;
    for (std::int32_t c : colunas)
        if (c >= 1 && c <= n) apaga[static_cast<std::size_t>(c)] = 1, alguma = true;
    if (!alguma) return;
    // Read before renumbering, which sets ColunaOrdem to 0 when its column goes.
    const bool ordenada = t.ColunaOrdem != 0;
    std::vector<std::int32_t> mapa(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::unique_ptr<ColunaResultados>> novas;
    novas.push_back(std::move(t.colunas_[0]));
    for (std::int32_t c = 1; c <= n; ++c) {
        if (apaga[static_cast<std::size_t>(c)]) continue;
        novas.push_back(std::move(t.colunas_[static_cast<std::size_t>(c)]));
        // The new number is the column's index in novas, where column 0 sits at index 0.
        mapa[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(novas.size()) - 1;
    }
    t.colunas_ = std::move(novas);
    RenumeraColunas(t, t.notas_, mapa);
    // An order by a column that no longer exists could not be reversed or redone.
    if (ordenada && t.ColunaOrdem == 0) {
        OrdenaPorColuna(t, 0);
        t.OrdemDecrescente = false;
    }
}

void MantemLinhas(TabelaResultados& t, const std::vector<std::int32_t>& linhas) {
    const std::int32_t n = t.NumLinhas;
    std::vector<std::int32_t> mapa(static_cast<std::size_t>(n) + 1, 0);
    std::int32_t novo = 0;
    std::int32_t anterior = 0;
    for (std::int32_t r : linhas) {
        // Entries out of order or repeated are skipped: 3, 1, 3, 5 keeps rows 3 and 5 as rows 1
        // and 2.
        if (r < 1 || r > n || r <= anterior) continue; // keep ascending, no repeats
        anterior = r;
        mapa[static_cast<std::size_t>(r)] = ++novo;
    }
    // Ascending moves are safe because destino never exceeds r, so each row is read before
    // anything is written over it.
    for (std::int32_t r = 1; r <= n; ++r) {
        std::int32_t destino = mapa[static_cast<std::size_t>(r)];
        if (destino == 0 || destino == r) continue;
        t.rotulos_[static_cast<std::size_t>(destino)] = std::move(t.rotulos_[static_cast<std::size_t>(r)]);
        for (std::size_t c = 1; c < t.colunas_.size(); ++c)
            t.colunas_[c]->Dados[static_cast<std::size_t>(destino)] = t.colunas_[c]->Dados[static_cast<std::size_t>(r)];
    }
    // Rows past the kept ones are cleared so a later append starts from nothing.
    for (std::int32_t r = novo + 1; r <= n; ++r) {
        t.rotulos_[static_cast<std::size_t>(r)].clear();
        for (std::size_t c = 1; c < t.colunas_.size(); ++c)
            t.colunas_[c]->Dados[static_cast<std::size_t>(r)] = 0;
    }
    // Notes on the title row (0) or the totals row (LinhaTotais) fall outside 1..n and keep their
    // row.
    std::erase_if(t.notas_, [&](const Nota& nota) {
        return nota.Linha >= 1 && nota.Linha <= n && mapa[static_cast<std::size_t>(nota.Linha)] == 0;
    });
    for (Nota& nota : t.notas_)
        if (nota.Linha >= 1 && nota.Linha <= n) nota.Linha = mapa[static_cast<std::size_t>(nota.Linha)];
    t.NumLinhas = novo;
    // The whole allocated order goes back to natural, not only the kept rows.
    for (std::int32_t k = 1; k <= t.CapLinhas(); ++k)
        t.ordem_[static_cast<std::size_t>(k)] = k;
    t.OrdemDecrescente = false;
    t.ColunaOrdem = 0;
}

} // namespace dorvan
