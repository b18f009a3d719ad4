// ARC/INFO export files (.E00): the arcs, centroids or label points of a coverage,
// then its attribute tables. Polygons are assembled by joining the arcs that bound
// them; codes and names come from the items of the coverage's attribute table.
#include "maps/ImportaComum.h"
#include "platform/Inteiros.h"

#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <filesystem>
#include <list>

namespace dorvan {

using namespace importa;

namespace {

constexpr int MaxArcos = 32767;

struct Arco {
    long long Esquerda = 0, Direita = 0;
    std::vector<PontoMapa> Pontos;
    bool Existe = false;
};

struct ItemE00 {
    std::string Nome;
    std::size_t Inicio = 0, Largura = 0; // 0-based start in the record text
};

class LeitorE00 {
public:
    explicit LeitorE00(const std::string& nome) : nome_(nome), dados_(LeArquivoInteiro(nome)) {}

    // The next line: at most 82 bytes up to a line feed (a CR before it dropped).
    bool LeLinha(std::string& linha) {
        if (pos_ >= dados_.size()) return false;
        ++linha_;
        const std::size_t n = std::min<std::size_t>(82, dados_.size() - pos_);
        const std::size_t lf = dados_.find('\n', pos_);
        std::size_t fim, proximo;
        if (lf != std::string::npos && lf < pos_ + n) {
            fim = lf;
            proximo = lf + 1;
        } else {
            fim = proximo = pos_ + n; // a line with no end within reach is cut there
        }
        if (fim > pos_ && dados_[fim - 1] == '\r') --fim;
        linha.assign(dados_, pos_, fim - pos_);
        pos_ = proximo;
        return true;
    }
    std::size_t Linha() const { return linha_; }
    long long LinhasRestantes() const {
        return std::count(dados_.begin() + static_cast<std::ptrdiff_t>(std::min(pos_, dados_.size())), dados_.end(),
                          '\n');
    }
    void Reinicia() {
        pos_ = 0;
        linha_ = 0;
    }
    std::string Exige() {
        std::string l;
        if (!LeLinha(l)) {
            ++linha_;
            Falha("fim do arquivo inesperado");
        }
        return l;
    }
    bool Procura(const std::string& prefixo, std::string& linha) {
        while (LeLinha(linha))
            if (linha.compare(0, prefixo.size(), prefixo) == 0) return true;
        return false;
    }
    // Complaints name the line last read, as a text editor counts them.
    [[noreturn]] void Falha(const std::string& motivo) const {
        throw ErroES(nome_, "linha " + std::to_string(linha_) + ": " + motivo);
    }
    long long Inteiro(const std::string& linha, std::size_t inicio, std::size_t n) const {
        const std::string t = inicio < linha.size() ? linha.substr(inicio, n) : std::string();
        const auto v = LeInteiro(t, kInteiroCampo);
        if (!v) Falha("'" + t + "' n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido");
        return *v;
    }

private:
    std::string nome_;
    std::string dados_;
    std::size_t pos_ = 0;
    std::size_t linha_ = 0; // number of the line last read, from 1
};

std::string Campo(const std::string& s, std::size_t inicio, std::size_t n) {
    return inicio < s.size() ? s.substr(inicio, n) : std::string();
}

bool BrancoDesde(const std::string& s, std::size_t i) {
    for (; i < s.size(); ++i)
        if (s[i] != ' ') return false;
    return true;
}

// The rings of polygon p, each joined from the arcs that bound it: an arc that
// starts where the ring ends goes on forward, one that ends there backward.
std::vector<std::vector<PontoMapa>> AneisDoPoligono(const std::vector<Arco>& arcos, long long p) {
    std::list<const Arco*> lista;
    for (const Arco& a : arcos)
        if (a.Existe && (a.Esquerda == p || a.Direita == p)) lista.push_back(&a);
    std::vector<std::vector<PontoMapa>> aneis;
    while (!lista.empty()) {
        std::vector<PontoMapa> anel = lista.front()->Pontos;
        lista.pop_front();
        bool continua = !anel.empty();
        while (continua) {
            continua = false;
            const PontoMapa ultimo = anel.back();
            for (auto it = lista.begin(); it != lista.end(); ++it) {
                const auto& v = (*it)->Pontos;
                if (v.empty()) continue;
                if (v.front() == ultimo)
                    anel.insert(anel.end(), v.begin() + 1, v.end());
                else if (v.back() == ultimo)
                    anel.insert(anel.end(), v.rbegin() + 1, v.rend());
                else
                    continue;
                lista.erase(it);
                continua = true;
                break;
            }
        }
        if (!anel.empty()) aneis.push_back(std::move(anel));
    }
    return aneis;
}

} // namespace

std::string ImportaE00(const std::string& arquivo, const EscolheNomeFn& escolhe) {
    LeitorE00 e(arquivo);
    {
        std::string primeira;
        // A compressed export is not text this reader knows: say so rather than
        // miss every section.
        if (e.LeLinha(primeira) && primeira.rfind("EXP  1", 0) == 0) {
            MensagensAtuais().Mostra("Arquivo n\xE3o importado! " + NomeDoArquivo(arquivo) +
                                     " \xE9 um E00 comprimido: descomprima-o antes de importar.");
            return {};
        }
        e.Reinicia();
    }
    std::size_t largura = 14;
    std::vector<Arco> arcos(1);             // by arc number; 0 unused
    std::vector<PontoMapa> pontos;          // centroids or label points, in file order
    std::vector<long long> identificadores; // of the label points
    bool temCNT = false;
    std::string linha;
    bool achouIFO = false;
    while (e.LeLinha(linha)) {
        const std::string secao = linha.substr(0, 3);
        if (secao == "IFO") {
            achouIFO = true;
            break;
        }
        if (secao == "ARC") {
            largura = Campo(linha, 5, 1) == "3" ? 21 : 14;
            long long ultimo = 0;
            for (;;) {
                const std::string cab = e.Exige();
                // Whole fields: the last five digits of a larger number name another arc.
                const long long numero = e.Inteiro(cab, 0, 10);
                if (numero <= 0) break;
                if (numero > MaxArcos) {
                    MensagensAtuais().Mostra("Excedeu m\xE1ximo de arcos\n" + NomeDoArquivo(arquivo) + ": arco " +
                                             std::to_string(numero) + " na linha " + std::to_string(e.Linha()) +
                                             "; ele e os arcos seguintes ficaram fora do mapa.");
                    break;
                }
                const long long esquerda = e.Inteiro(cab, 40, 10);
                const long long direita = e.Inteiro(cab, 50, 10);
                const long long n = e.Inteiro(cab, 60, 10);
                Arco a;
                a.Existe = true;
                a.Esquerda = esquerda;
                a.Direita = direita;
                std::string l;
                std::size_t pos = 0;
                for (long long i = 0; i < n; ++i) {
                    if (BrancoDesde(l, pos)) {
                        l = e.Exige();
                        pos = 0;
                    }
                    const float x = Coordenada(Campo(l, pos, largura));
                    const float y = Coordenada(Campo(l, pos + largura, largura));
                    pos += 2 * largura;
                    a.Pontos.push_back({x, y});
                }
                if (static_cast<std::size_t>(numero) >= arcos.size())
                    arcos.resize(static_cast<std::size_t>(numero) + 1);
                arcos[static_cast<std::size_t>(numero)] = std::move(a);
                ultimo = numero;
            }
            // The number of the last arc read is the number of arcs.
            arcos.resize(static_cast<std::size_t>(ultimo) + 1);
        } else if (secao == "CNT") {
            // The label points read so far would stand for centroids they are not.
            if (!identificadores.empty()) e.Falha("se\xE7\xE3o CNT depois da se\xE7\xE3o LAB");
            temCNT = true;
            pontos.clear();
            for (;;) {
                const std::string l = e.Exige();
                const long long rotulos = e.Inteiro(l, 0, 10);
                if (rotulos < 0) break;
                pontos.push_back({Coordenada(Campo(l, 10, largura)), Coordenada(Campo(l, 10 + largura, largura))});
                // The polygon's label numbers follow, eight to a line (none when it has none).
                for (long long i = 0; i < (rotulos + 7) / 8; ++i)
                    e.Exige();
            }
        } else if (secao == "LAB" && !temCNT) {
            largura = Campo(linha, 5, 1) == "3" ? 21 : 14;
            for (;;) {
                const std::string l = e.Exige();
                const long long id = e.Inteiro(l, 0, 10);
                if (id < 0) break;
                identificadores.push_back(id);
                pontos.push_back({Coordenada(Campo(l, 20, largura)), Coordenada(Campo(l, 20 + largura, largura))});
                e.Exige();
                if (largura == 21) e.Exige();
            }
        }
    }
    const bool temArcos = arcos.size() > 1;
    std::string tabela;
    bool achouTabela = achouIFO && e.LeLinha(tabela);
    std::string cobertura;
    if (achouTabela) {
        cobertura = tabela.substr(0, std::min<std::size_t>(tabela.find('.'), 20));
        if (temCNT || !temArcos) {
            const std::string alvo = cobertura + ".PAT";
            if (tabela.compare(0, alvo.size(), alvo) != 0) achouTabela = e.Procura(alvo, tabela);
        }
    }
    if (!achouTabela) {
        MensagensAtuais().Mostra(
            "Arquivo n\xE3o importado! Falta tabela de atributos.\n" + NomeDoArquivo(arquivo) + ": " +
            (!achouIFO ? std::string("sem a linha IFO, onde come\xE7"
                                     "am as tabelas.")
                       : "nenhuma tabela " + (cobertura.empty() ? std::string() : cobertura + ".PAT") +
                             " depois da linha IFO."));
        return {};
    }
    // Whole fields: a table of 10,000 records or more, or of 100 items, has more digits.
    const long long numItens = InteiroOuZero(Campo(tabela, 34, 4));
    // Redefined items add definition lines after the items but no record text.
    const long long numDefinicoes = std::max(numItens, InteiroOuZero(Campo(tabela, 38, 4)));
    long long numRegistros = InteiroOuZero(Campo(tabela, 46, 10));
    std::vector<ItemE00> itens;
    std::vector<std::string> candidatos;
    int itemId = -1;
    std::size_t inicio = 0;
    for (long long i = 0; i < numItens; ++i) {
        const std::string d = e.Exige();
        ItemE00 it;
        it.Nome = d.substr(0, d.find(' '));
        const char tipo = d.size() > 35 ? d[35] : ' ';
        // The binary numbers take the width of what they hold: a 2-byte integer 6
        // characters, a 4-byte float 14 and an 8-byte one 24, whatever the coverage's precision.
        const long long bytes = InteiroOuZero(Campo(d, 16, 3));
        switch (tipo) {
        case '1':
            it.Largura = 8;
            break;
        case '4':
            it.Largura = largura == 21 ? 24 : 14;
            break;
        case '6':
            it.Largura = bytes == 4 ? 14 : bytes == 8 ? 24 : largura == 21 ? 24 : 14;
            break;
        case '5':
            it.Largura = bytes == 2 ? 6 : 11;
            break;
        default:
            it.Largura = static_cast<std::size_t>(std::max<long long>(0, InteiroOuZero(Campo(d, 29, 3))));
            break;
        }
        it.Inicio = inicio;
        inicio += it.Largura;
        if (itemId < 0 && d.compare(0, cobertura.size() + 3, cobertura + "-ID") == 0)
            itemId = static_cast<int>(itens.size());
        if (itemId >= 0) candidatos.push_back(it.Nome);
        itens.push_back(it);
    }
    for (long long i = numItens; i < numDefinicoes; ++i)
        e.Exige();
    if (itemId < 0 && !itens.empty()) {
        itemId = static_cast<int>(itens.size()) - 1;
        candidatos.push_back(itens.back().Nome);
    }
    const std::size_t larguraRegistro = inicio;
    // Records without text take no line, so the count alone would bound the loop:
    // a table cannot hold more of them than the lines left in the file.
    if (larguraRegistro == 0) numRegistros = std::min<long long>(numRegistros, e.LinhasRestantes());
    const EscolhaCampos esc = Escolhe(escolhe, candidatos, PadraoDoisPrimeiros(candidatos.size(), false));
    auto itemDe = [&](int candidato) -> const ItemE00* {
        if (candidato < 0 || static_cast<std::size_t>(candidato) >= candidatos.size()) return nullptr;
        return &itens[static_cast<std::size_t>(itemId + candidato)];
    };
    const ItemE00* itCodigo = itemDe(esc.Codigo);
    const ItemE00* itNome = itemDe(esc.Nome);

    const std::string saida = NomeMapaSaida(arquivo);
    GravadorMapa g(saida);
    AvisosImportacao avisos(arquivo);
    avisos.Campos(itCodigo ? itCodigo->Nome : std::string(), itNome ? itNome->Nome : std::string());
    for (long long reg = 1; reg <= numRegistros; ++reg) {
        std::string texto;
        while (texto.size() < larguraRegistro) {
            std::string l = e.Exige();
            l.resize(std::max<std::size_t>(l.size(), 80), ' ');
            texto += l;
        }
        RegistroMapa r;
        if (itCodigo) {
            std::string c = Campo(texto, itCodigo->Inicio, itCodigo->Largura);
            std::size_t i = 0;
            while (i < c.size() && c[i] == ' ' && c.size() - i > 4)
                ++i;
            r.Codigo = c.substr(i);
        }
        if (itNome) {
            std::string n = Campo(texto, itNome->Inicio, itNome->Largura);
            while (n.size() > 1 && n.back() == ' ')
                n.pop_back();
            r.Nome = n;
        }
        avisos.Corta(r);
        while (r.Nome.size() > 1 && r.Nome.back() == ' ')
            r.Nome.pop_back();
        const std::string exemplo = "registro " + std::to_string(reg) + " (\"" + r.Codigo + "\", \"" + r.Nome + "\")";
        const std::size_t k = static_cast<std::size_t>(reg - 1);
        if (!temArcos) {
            // A table without items names no label point for any record.
            if (itemId < 0) {
                avisos.Conta("ponto sem identificador n\xE3o gravado", "pontos sem identificador n\xE3o gravados", exemplo);
                continue;
            }
            const ItemE00& id = itens[static_cast<std::size_t>(itemId)];
            const std::string t = Campo(texto, id.Inicio, id.Largura);
            const auto lido = LeInteiro(t, kInteiroCampo);
            if (!lido)
                e.Falha("registro " + std::to_string(reg) + ": '" + t + "' n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido");
            // Records follow the labels in order; identifiers may repeat (many left at
            // 0), so the label in the record's own place is taken when it has its identifier.
            const auto achado = k < identificadores.size() && identificadores[k] == *lido
                                    ? identificadores.begin() + static_cast<std::ptrdiff_t>(k)
                                    : std::find(identificadores.begin(), identificadores.end(), *lido);
            const auto indice = static_cast<std::size_t>(achado - identificadores.begin());
            if (achado == identificadores.end() || indice >= pontos.size()) {
                avisos.Conta("ponto sem r\xF3tulo com o seu identificador n\xE3o gravado",
                             "pontos sem r\xF3tulo com o seu identificador n\xE3o gravados", exemplo);
                continue;
            }
            r.Tipo = TipoPonto;
            r.Pontos.push_back(pontos[indice]);
            RotuloPelasRegras(r);
        } else if (temCNT) {
            if (reg == 1) continue; // the region outside every polygon
            bool partido = false;
            const long long n = JuntaAneis(AneisDoPoligono(arcos, reg), r, &partido);
            if (partido) avisos.Conta("pol\xEDgono com an\xE9is que o mapa desenha partidos",
                                      "pol\xEDgonos com an\xE9is que o mapa desenha partidos", exemplo);
            if (n > MaxPontosMapa)
                avisos.Conta("pol\xEDgono com mais de " + std::to_string(MaxPontosMapa) + " pontos cortado",
                             "pol\xEDgonos com mais de " + std::to_string(MaxPontosMapa) + " pontos cortados", exemplo);
            if (r.Pontos.empty()) {
                avisos.Conta("pol\xEDgono sem arcos n\xE3o gravado", "pol\xEDgonos sem arcos n\xE3o gravados", exemplo);
                continue;
            }
            r.Tipo = TipoPoligono;
            if (k < pontos.size()) {
                r.RotuloX = pontos[k].X;
                r.RotuloY = pontos[k].Y;
            } else {
                RotuloPelasRegras(r);
            }
        } else {
            // A line coverage's arc table lists its arcs in arc-number order.
            if (static_cast<std::size_t>(reg) >= arcos.size() || arcos[static_cast<std::size_t>(reg)].Pontos.empty()) {
                avisos.Conta("linha sem arco n\xE3o gravada", "linhas sem arco n\xE3o gravadas", exemplo);
                continue;
            }
            for (const PontoMapa& v : arcos[static_cast<std::size_t>(reg)].Pontos)
                Acrescenta(r, v);
            r.Tipo = TipoLinha;
            RotuloPelasRegras(r);
        }
        g.Grava(r);
    }
    g.Fecha();
    avisos.Mostra();
    return saida;
}

} // namespace dorvan
