#include "query/NavegaDBF.h"

#include "analysis/PerfilR.h"
#include "analysis/LiteralR.h"
#include "data/UConvert.h"
#include "data/Ucomprim.h"
#include "output/GravaXML.h"
#include "output/SaidaTexto.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "table/Configuracao.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace dorvan {

namespace {

std::string Direita(const std::string& s, std::size_t largura) {
    return s.size() >= largura ? s : std::string(largura - s.size(), ' ') + s;
}

std::string Esquerda(std::string s, std::size_t largura) {
    if (s.size() < largura) s.append(largura - s.size(), ' ');
    return s;
}

std::string N(std::int64_t v) { return std::to_string(v); }

// A table or column name for a script: a plain name (letters, digits, '_') as it
// is, any other in double quotes (a quote inside doubled), so a name from the
// file can never end the statement.
std::string NomeSQL(const std::string& nome) {
    auto simples = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    bool plano = !nome.empty() && simples(nome[0]);
    for (char c : nome)
        plano = plano && (simples(c) || (c >= '0' && c <= '9'));
    return plano ? nome : EntreAspasDobradas(nome);
}

bool Apagado(const dbfRecord& h) { return h.RegistroAtual[0] == '*'; }

// Each field's SQL column name (index 1..NumCampos), in lower case and each once: a
// name the file gives several fields, or that differs only in case, is numbered from
// its second field on with a number no field's own name has, so a script of the file runs.
std::vector<std::string> ColunasSQL(const dbfRecord& h) {
    std::set<std::string> doArquivo, dados;
    for (int i = 1; i <= h.NumCampos; ++i) doArquivo.insert(MinusculasAscii(h.Campo(i).Nome));
    std::vector<std::string> r(static_cast<std::size_t>(h.NumCampos) + 1);
    for (int i = 1; i <= h.NumCampos; ++i) {
        std::string nome = MinusculasAscii(h.Campo(i).Nome);
        if (!dados.insert(nome).second)
            nome = NomeUnico(nome, nome.size() + 4, SufixoNumerico, [&](const std::string& n) {
                return doArquivo.count(n) == 0 && dados.insert(n).second;
            });
        r[static_cast<std::size_t>(i)] = NomeSQL(nome);
    }
    return r;
}

// The text shown for a field, trimmed.
std::string Aparado(const dbfRecord& h, const LeitorCamposDBF& leitor, int i) {
    return TiraBrancos(leitor.Texto(h.RegistroAtual, i));
}

// Lines of a text file, CR LF or LF ended; the last may lack its end.
class LeitorLinhas {
public:
    explicit LeitorLinhas(const std::string& nome) : nome_(nome), f_(std::fopen(nome.c_str(), "rb")) {
        if (!f_) throw ErroES::DoSistema(nome, errno);
    }
    ~LeitorLinhas() {
        if (f_) std::fclose(f_);
        std::free(buffer_);
    }
    LeitorLinhas(const LeitorLinhas&) = delete;
    LeitorLinhas& operator=(const LeitorLinhas&) = delete;

    bool Proxima(std::string_view& linha) {
        errno = 0;
        const ssize_t n = ::getline(&buffer_, &capacidade_, f_);
        if (n < 0) {
            if (std::ferror(f_)) throw ErroES::DoSistema(nome_, errno);
            return false;
        }
        std::size_t t = static_cast<std::size_t>(n);
        if (t > 0 && buffer_[t - 1] == '\n') --t;
        if (t > 0 && buffer_[t - 1] == '\r') --t;
        linha = std::string_view(buffer_, t);
        return true;
    }

private:
    std::string nome_;
    std::FILE* f_;
    char* buffer_ = nullptr;
    std::size_t capacidade_ = 0;
};

bool CampoNumerico(const CampoDBF& c) { return c.Tipo == 'N' || c.Tipo == 'F'; }

// Without the blanks and control characters around it, as the field writer trims a number.
std::string_view AparaControles(std::string_view v) {
    auto branco = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    while (!v.empty() && branco(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && branco(v.back()))
        v.remove_suffix(1);
    return v;
}

// A trimmed value a number field can hold: nothing, or one number no wider than the field.
bool CabeComoNumero(std::string_view v, std::size_t largura) {
    return v.empty() || (v.size() <= largura && LeNumeroMaquina(v).has_value());
}

// The fields an append cannot copy as text: binary numbers and date-times, memo and
// object pointers.
bool SemTexto(const CampoDBF& c) {
    const LeituraCampo k = LeituraDoCampo(c);
    return CampoBinario(k) || k == LeituraCampo::Memo || k == LeituraCampo::Objeto;
}

// Such a field takes a value as its type holds it (PoeCampoBinario); a memo or object
// pointer stays empty, as the memo file beside is not written. False for a value
// left out.
bool PoeSemTexto(const CampoDBF& c, std::string_view texto, char* registro) {
    texto = AparaControles(texto);
    if (CampoBinario(LeituraDoCampo(c))) return PoeCampoBinario(c, texto, registro);
    std::fill_n(registro + c.Deslocamento, c.Tamanho, c.Tamanho == 4 ? '\0' : ' ');
    return texto.empty();
}

// A record to fill: blanks, and no value in the fields kept as binary, whose blanks
// would read as a number.
std::vector<char> RegistroVazio(const dbfRecord& h) {
    std::vector<char> reg(h.TamRegistro, ' ');
    for (int i = 1; i <= h.NumCampos; ++i)
        if (SemTexto(h.Campo(i))) PoeSemTexto(h.Campo(i), {}, reg.data());
    return reg;
}

// Counts appended records and lets window events run at the fixed interval.
void Conta(std::int64_t& n, const EventosAcrescimo& eventos) {
    ++n;
    if (eventos && n % IntervaloEventosAcrescimo == 0) eventos();
}

} // namespace

bool EhDBC(const std::string& nome) {
    const std::string base = NomeSemPasta(nome);
    const std::size_t ponto = base.find_last_of('.');
    return ponto != std::string::npos && MaiusculasAscii(base.substr(ponto)) == ".DBC";
}

bool AbreParaLeitura(dbfRecord& h, const std::string& nome) {
    if (h.Estado != 0) CloseDBF(h);
    OpenDBF(h, nome, true);
    if (h.Estado != 0 && DBFIncompleto(h))
        MensagensAtuais().Mostra(DeUtf8(nome) + ": " + MotivoDBFIncompleto(h) + ". S\xE3o mostrados os " +
                                 std::to_string(h.NumRegs) + " registros que ele cont\xE9m.");
    if (h.Estado == 0 || !EhDBC(nome)) return h.Estado != 0;

    // The grid reads records in any order; the compressed stream only from its start.
    CloseDBF(h);
    std::error_code ec;
    const std::string real = std::filesystem::exists(nome, ec) ? nome : ResolveNome(nome);
    const std::string copia = PastaDaExecucao() + "navega.dbf";
    const ResultadoCodec r = ExpandeDBC(real, copia, SemProgresso());
    if (!r.Ok()) return false;
    OpenDBF(h, copia, true);
    // The open handle keeps the records; the name goes at once.
    std::filesystem::remove(copia, ec);
    if (h.Estado == 0) return false;
    h.Nome = nome;
    return true;
}

bool PodeAcrescentar(const dbfRecord& h) {
    if (!EhDBC(h.Nome)) return true;
    MensagensAtuais().Mostra("O arquivo " + DeUtf8(NomeSemPasta(h.Nome)) +
                             " \xE9 comprimido (DBC) e s\xF3 pode ser lido: expanda-o em DBF para acrescentar "
                             "registros.");
    return false;
}

bool PodeComprimir(const dbfRecord& h) {
    if (!EhDBC(h.Nome)) return true;
    MensagensAtuais().Mostra("O arquivo " + DeUtf8(NomeSemPasta(h.Nome)) + " j\xE1 \xE9 comprimido (DBC).");
    return false;
}

void Reabre(dbfRecord& h, bool escrita) {
    const std::string nome = h.Nome;
    // A DBC is shown from its expansion: there is nothing to open again for writing.
    if (escrita && EhDBC(nome)) throw ErroES(nome, "arquivo comprimido (DBC) aberto somente para leitura");
    if (h.Estado != 0) CloseDBF(h);
    OpenDBF(h, nome, !escrita);
    if (h.Estado == 0) throw ErroES(nome, "n\xE3o foi poss\xEDvel reabrir o arquivo");
    if (escrita && h.SomenteLeitura) {
        // Appends would only fail record by record: say it once, and keep the file on show.
        CloseDBF(h);
        OpenDBF(h, nome, true);
        throw ErroES(nome, "arquivo sem permiss\xE3o de grava\xE7\xE3o");
    }
}

std::string NomeSaida(const std::string& dbf, const std::string& ext) { return TrocaExtensao(dbf, ext); }

std::string NomeSemPasta(const std::string& caminho) {
    const std::size_t barra = caminho.find_last_of('/');
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

std::string TextoCampo(const dbfRecord& h, int i, bool DBFcomCP850) {
    return LeitorCamposDBF(h, DBFcomCP850).Texto(h.RegistroAtual, i);
}

std::string ContagemRegistros(const dbfRecord& h) {
    std::string n = N(h.NumRegs);
    if (DBFIncompleto(h)) n += " de " + N(h.RegsNoCabecalho) + " no cabe\xE7" "alho";
    return n;
}

std::string DataAtualizacao(const dbfRecord& h) {
    const int ano = h.Data.size() == 8 ? std::atoi(h.Data.substr(0, 4).c_str()) : 0;
    const int mes = h.DataNoCabecalho[1], dia = h.DataNoCabecalho[2];
    static constexpr int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0);
    // A last update after today was never made: the writer got the year byte wrong.
    // (Tomorrow is still today somewhere east of here.)
    const std::time_t amanha = std::time(nullptr) + 86400;
    std::tm tm{};
    localtime_r(&amanha, &tm);
    char limite[40];
    std::snprintf(limite, sizeof limite, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    const bool valida = mes >= 1 && mes <= 12 && dia >= 1 && dia <= dias[mes - 1] && (mes != 2 || dia < 29 || bissexto) &&
                        h.Data <= limite;
    if (valida) return N(dia) + "/" + N(mes) + "/" + N(ano);
    return "inv\xE1lida (bytes do cabe\xE7" "alho: ano " + N(h.DataNoCabecalho[0]) + ", m\xEAs " + N(mes) +
           ", dia " + N(dia) + ")";
}

std::vector<std::string> InformacaoDBF(const dbfRecord& h, std::uint64_t tamanhoArquivo) {
    std::vector<std::string> l;
    l.push_back("Informa\xE7\xE3o de " + h.Nome);
    l.emplace_back();
    l.push_back("Language driver  = " + N(h.Idioma));
    l.push_back("Data atualiza\xE7\xE3o = " + DataAtualizacao(h));
    l.push_back("Num. Registros   = " + ContagemRegistros(h));
    l.push_back("Num. Campos      = " + N(h.NumCampos));
    l.push_back("Comp. registro   = " + N(h.TamRegistro));
    l.push_back("Tamanho Total    = " + N(static_cast<std::int64_t>(tamanhoArquivo)));
    l.emplace_back();
    l.push_back("Estrutura:");
    for (int i = 1; i <= h.NumCampos; ++i) {
        const CampoDBF& c = h.Campo(i);
        l.push_back(Direita(N(i), 3) + " " + Esquerda(c.Nome, 11) + c.Tipo + Direita(N(c.Tamanho), 4) + " " +
                    N(c.Decimais) + Direita(N(c.Deslocamento), 5));
    }
    // No statement creates a table without columns.
    if (h.NumCampos == 0) return l;
    l.emplace_back();
    const std::string base = NomeSemPasta(h.Nome);
    l.push_back("create table " + NomeSQL(MinusculasAscii(base.substr(0, base.find('.')))) + "(");
    const std::vector<std::string> colunas = ColunasSQL(h);
    for (int i = 1; i <= h.NumCampos; ++i) {
        const CampoDBF& c = h.Campo(i);
        std::string tipo;
        switch (c.Tipo) {
        case 'N':
        case 'F':
            tipo = "numeric(" + N(c.Tamanho) + (c.Decimais != 0 ? "," + N(c.Decimais) : std::string()) + ")";
            break;
        case 'D':
            tipo = "date";
            break;
        case 'L':
            tipo = "boolean";
            break;
        default:
            tipo = "char(" + N(c.Tamanho) + ")";
            break;
        }
        l.push_back("  " + Esquerda(colunas[static_cast<std::size_t>(i)], 11) + tipo + (i < h.NumCampos ? "," : ");"));
    }
    return l;
}

std::string GravaCSVDBF(dbfRecord& h, bool DBFcomCP850) {
    const std::string nome = NomeSaida(h.Nome, ".csv");
    SaidaTexto s(nome);
    std::string linha;
    for (int i = 1; i <= h.NumCampos; ++i) {
        if (i > 1) linha += ',';
        linha += EntreAspasDobradas(h.Campo(i).Nome);
    }
    s.Linha(linha);
    const LeitorCamposDBF leitor(h, DBFcomCP850);
    for (std::int64_t r = 1; r <= h.NumRegs; ++r) {
        readDBF(h, r);
        if (Apagado(h)) continue;
        linha.clear();
        for (int i = 1; i <= h.NumCampos; ++i) {
            if (i > 1) linha += ',';
            switch (h.Campo(i).Tipo) {
            case 'C':
                // Quoted as the table's own CSV export quotes a text.
                linha += EntreAspasDobradas(Aparado(h, leitor, i));
                break;
            case 'D':
                linha += EntreAspasDobradas(VistaCampoDBF(h, i));
                break;
            case 'L': {
                const std::string_view v = VistaCampoDBF(h, i);
                const char c = v.empty() ? 'F' : static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
                linha += (c == 'T' || c == 'Y') ? "T" : "F";
                break;
            }
            case 'N': {
                // A number goes as it is; anything else a reader would split or misread
                // (a decimal comma, an overflow mark) goes as quoted text.
                const std::string v = TiraBrancos(VistaCampoDBF(h, i));
                if (v.find_first_not_of("0123456789+-.eE") == std::string::npos)
                    linha += v;
                else
                    linha += EntreAspasDobradas(v);
                break;
            }
            default:
                // The binary numbers and date-times of the later versions as R reads them.
                if (CampoBinario(leitor.Leitura(i))) {
                    const std::string v = leitor.Texto(h.RegistroAtual, i);
                    linha += leitor.Leitura(i) == LeituraCampo::DataHora && !v.empty() ? EntreAspasDobradas(v) : v;
                }
                break;
            }
        }
        s.Linha(linha);
    }
    s.Fim();
    return nome;
}

std::string GravaXMLDBF(dbfRecord& h, bool DBFcomCP850) {
    const std::string nome = NomeSaida(h.Nome, ".xml");
    std::vector<std::string> tags;
    for (int i = 1; i <= h.NumCampos; ++i)
        tags.push_back(NomeTagXML(h.Campo(i).Nome));
    SaidaTexto s(nome);
    s.Linha("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    s.Linha("<Tabela>");
    const LeitorCamposDBF leitor(h, DBFcomCP850);
    for (std::int64_t r = 1; r <= h.NumRegs; ++r) {
        readDBF(h, r);
        if (Apagado(h)) continue;
        s.Linha("<Linha>");
        for (int i = 1; i <= h.NumCampos; ++i) {
            const std::string& t = tags[static_cast<std::size_t>(i - 1)];
            // Escaped, so a "&" or "<" in a text keeps the document readable.
            s.Linha("  <" + t + ">" + TextoXML(Aparado(h, leitor, i)) + "</" + t + ">");
        }
        s.Linha("</Linha>");
    }
    s.Linha("</Tabela>");
    s.Fim();
    return nome;
}

namespace {

// The script's column type of a binary field of the later versions; null for the others.
const char* TipoSQLBinario(LeituraCampo k) {
    switch (k) {
    case LeituraCampo::Inteiro4:
        return "INTEGER";
    case LeituraCampo::Duplo:
        return "DOUBLE PRECISION";
    case LeituraCampo::Moeda:
        return "NUMERIC(19,4)";
    case LeituraCampo::DataHora:
        return "TIMESTAMP";
    default:
        return nullptr;
    }
}

} // namespace

std::string GravaSQLDBF(dbfRecord& h, bool DBFcomCP850) {
    const std::string nome = NomeSaida(h.Nome, ".sql");
    std::string base = NomeSemPasta(h.Nome);
    const std::string tabela = NomeSQL(base.size() > 4 ? base.substr(0, base.size() - 4) : base);
    // The binary numbers and date-times of the later versions go as the values they hold.
    const LeitorCamposDBF leitor(h, DBFcomCP850);
    auto entra = [&leitor](int i, char t) {
        return t == 'C' || t == 'D' || t == 'F' || t == 'L' || t == 'N' || CampoBinario(leitor.Leitura(i));
    };
    std::vector<int> campos;
    for (int i = 1; i <= h.NumCampos; ++i)
        if (entra(i, h.Campo(i).Tipo)) campos.push_back(i);

    const std::vector<std::string> colunas = ColunasSQL(h);
    SaidaTexto s(nome);
    s.Linha("CREATE TABLE " + tabela + " (");
    // Columns are joined over the kept fields only, so a left-out field between or
    // after them neither glues two columns together nor loses the closing ");".
    for (std::size_t k = 0; k < campos.size(); ++k) {
        const CampoDBF& c = h.Campo(campos[k]);
        std::string l = "  " + colunas[static_cast<std::size_t>(campos[k])];
        if (const char* tipo = TipoSQLBinario(leitor.Leitura(campos[k]))) {
            s.Linha(l + " " + tipo + (k + 1 < campos.size() ? "," : ");"));
            continue;
        }
        switch (c.Tipo) {
        case 'C':
        case 'L':
            l += " CHAR(" + N(c.Tamanho) + ")";
            break;
        case 'D':
            l += " DATE";
            break;
        default:
            l += " NUMERIC(" + N(c.Tamanho) + (c.Decimais != 0 ? "," + N(c.Decimais) : std::string()) + ")";
            break;
        }
        s.Linha(l + (k + 1 < campos.size() ? "," : ");"));
    }
    if (campos.empty()) s.Linha(");");
    for (std::int64_t r = 1; r <= h.NumRegs; ++r) {
        readDBF(h, r);
        if (Apagado(h)) continue;
        std::string l = "INSERT INTO " + tabela + " VALUES(";
        for (std::size_t k = 0; k < campos.size(); ++k) {
            const int i = campos[k];
            if (k > 0) l += ',';
            if (leitor.Leitura(i) == LeituraCampo::DataHora) {
                const std::string v = leitor.Texto(h.RegistroAtual, i);
                l += v.empty() ? std::string("NULL") : "'" + v + "'";
                continue;
            }
            if (CampoBinario(leitor.Leitura(i))) {
                const std::string v = leitor.Texto(h.RegistroAtual, i);
                l += LeNumeroMaquina(v) ? v : std::string("NULL");
                continue;
            }
            switch (h.Campo(i).Tipo) {
            case 'C':
                l += EntreAspasDobradas(Aparado(h, leitor, i), '\'');
                break;
            case 'D': {
                const std::string_view d = VistaCampoDBF(h, i);
                // A blank date has no year to write: it is an absent value, and so is
                // anything but eight digits.
                if (d.size() < 8 || !std::all_of(d.begin(), d.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
                    l += "NULL";
                else
                    l += "'" + std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
                         std::string(d.substr(6, 2)) + "'";
                break;
            }
            case 'L':
                l += EntreAspasDobradas(TiraBrancos(VistaCampoDBF(h, i)), '\'');
                break;
            default: {
                // The field's text goes into the script only when it is a number.
                const std::string v = TiraBrancos(VistaCampoDBF(h, i));
                l += LeNumeroMaquina(v) ? v : std::string("NULL");
                break;
            }
            }
        }
        s.Linha(l + ");");
    }
    s.Fim();
    return nome;
}

std::string GravaCNVDBF(dbfRecord& h, bool DBFcomCP850) {
    if (h.NumCampos < 2) throw ErroFatal("O arquivo precisa de dois campos para criar a tabela de convers\xE3o.");
    const std::string nome = NomeSaida(h.Nome, ".cnv");
    const int codigo = h.Campo(1).Tamanho < h.Campo(2).Tamanho ? 1 : 2;
    const int rotulo = 3 - codigo;
    // Labels as the browser shows them; codes as the tabulation reads the data file's:
    // a text field's bytes, a binary number written out as wide as its text.
    const LeitorCamposDBF leitor(h, DBFcomCP850);
    const LeituraCampo binario = CampoBinario(leitor.Leitura(codigo)) ? leitor.Leitura(codigo) : LeituraCampo::Texto;
    const std::size_t largura = binario != LeituraCampo::Texto
                                    ? static_cast<std::size_t>(LarguraDoTexto(h.Campo(codigo)))
                                    : h.Campo(codigo).Tamanho;
    std::vector<std::string> linhas;
    std::string anterior;
    bool primeiro = true;
    std::int64_t categoria = 0;
    for (std::int64_t r = 1; r <= h.NumRegs; ++r) {
        readDBF(h, r);
        if (Apagado(h)) continue;
        const std::string texto = leitor.Texto(h.RegistroAtual, rotulo);
        if (primeiro || texto != anterior) ++categoria;
        primeiro = false;
        anterior = texto;
        std::string cod;
        if (binario != LeituraCampo::Texto)
            TextoComoCampoDeTexto(binario, h.RegistroAtual + h.Campo(codigo).Deslocamento, largura, cod);
        else
            cod = VistaCampoDBF(h, codigo);
        if (!cod.empty() && cod.back() == ' ') cod += ',';
        linhas.push_back(Direita(N(categoria), 7) + "  " + Esquerda(texto.substr(0, 50), 51) + cod);
    }
    SaidaTexto s(nome);
    s.Linha(N(categoria) + " " + N(static_cast<std::int64_t>(largura)));
    for (const auto& l : linhas)
        s.Linha(l);
    s.Fim();
    return nome;
}

void CopiaEstrutura(const dbfRecord& h, const std::string& destino) {
    dbfRecord novo;
    CreateDBF(novo, destino, h.Campos, h.Idioma);
    CloseDBF(novo);
}

void ValoresDeixados::Conta(std::int64_t linha, const std::string& campo) {
    if (Quantos++ == 0) {
        PrimeiraLinha = linha;
        PrimeiroCampo = campo;
    }
}

std::string TextoValoresDeixados(const ValoresDeixados& d, const std::string& arquivo) {
    if (d.Quantos == 0) return {};
    const std::string onde = "linha " + N(d.PrimeiraLinha) + ", campo " + d.PrimeiroCampo;
    const std::string nome = DeUtf8(NomeSemPasta(arquivo));
    if (d.Quantos == 1)
        return "1 valor ficou vazio em " + nome + " por n\xE3o ser n\xFAmero ou n\xE3o caber no campo: " + onde;
    return N(d.Quantos) + " valores ficaram vazios em " + nome +
           " por n\xE3o serem n\xFAmeros ou n\xE3o caberem nos campos; o primeiro na " + onde;
}

void AvisaValoresDeixados(const ValoresDeixados& d, const std::string& arquivo) {
    if (d.Quantos > 0) MensagensAtuais().Mostra(TextoValoresDeixados(d, arquivo));
}

void ConcluiAcrescimos(dbfRecord& h, const MarcaDBF& marca) {
    try {
        DescarregaDBF(h);
    } catch (...) {
        DesfazAcrescimos(h, marca);
    }
}

void DesfazAcrescimos(dbfRecord& h, const MarcaDBF& marca) {
    const std::string nenhum = "nenhum registro foi acrescentado a " + DeUtf8(NomeSemPasta(marca.Nome));
    try {
        throw;
    } catch (const ErroES& e) {
        try {
            VoltaAMarca(h, marca);
        } catch (const ErroES& f) {
            throw ErroES(e.Arquivo(), e.Motivo() + "; os registros acrescentados n\xE3o puderam ser retirados de " +
                                          DeUtf8(NomeSemPasta(marca.Nome)) + " (" + f.Motivo() + ")");
        }
        throw ErroES(e.Arquivo(), e.Motivo() + "; " + nenhum);
    } catch (...) {
        // Any other failure (out of memory, a closed handle) leaves the file as it was too.
        VoltaAMarca(h, marca);
        throw;
    }
}

// Puts v into field i of reg; a number field takes only a number that fits, and is
// otherwise left empty and counted against line (or record) linha.
void PoeValor(dbfRecord& h, int i, std::string_view v, char* reg, std::int64_t linha, ValoresDeixados& deixados) {
    const CampoDBF& c = h.Campo(i);
    if (CampoNumerico(c)) {
        v = AparaControles(v);
        if (!CabeComoNumero(v, c.Tamanho)) {
            deixados.Conta(linha, c.Nome);
            v = v.substr(0, 0);
        }
    }
    PutFieldDBF(h, i, v, reg);
}

void AcrescentaLinhaSeparada(dbfRecord& h, std::string_view linha, char sep, std::int64_t numLinha,
                             ValoresDeixados& deixados) {
    std::vector<char> reg = RegistroVazio(h);
    for (int i = 1; i <= h.NumCampos; ++i) {
        const std::size_t p = linha.find(sep);
        std::string_view parte = linha.substr(0, p).substr(0, 255);
        // An empty rest keeps a real pointer: the field writer copies from it.
        linha = p == std::string_view::npos ? linha.substr(linha.size()) : linha.substr(p + 1);
        const CampoDBF& c = h.Campo(i);
        if (SemTexto(c)) {
            if (!PoeSemTexto(c, parte, reg.data())) deixados.Conta(numLinha, c.Nome);
            continue;
        }
        PoeValor(h, i, parte, reg.data(), numLinha, deixados);
    }
    AppendDBF(h, reg.data());
}

// Appends one record per line of texto through poeLinha (the line, its number, the
// values left out so far); on a failure the appends of this run are taken back.
std::int64_t AcrescentaLinhas(dbfRecord& h, const std::string& texto, const EventosAcrescimo& eventos,
                              const std::function<void(std::string_view, std::int64_t, ValoresDeixados&)>& poeLinha) {
    LeitorLinhas leitor(texto);
    const MarcaDBF marca = MarcaAcrescimos(h);
    std::string_view linha;
    std::int64_t n = 0;
    ValoresDeixados deixados;
    try {
        while (leitor.Proxima(linha)) {
            poeLinha(linha, n + 1, deixados);
            Conta(n, eventos);
        }
    } catch (...) {
        DesfazAcrescimos(h, marca);
    }
    ConcluiAcrescimos(h, marca);
    AvisaValoresDeixados(deixados, h.Nome);
    return n;
}

std::int64_t AcrescentaDelimitado(dbfRecord& h, const std::string& texto, char sep, const EventosAcrescimo& eventos) {
    return AcrescentaLinhas(h, texto, eventos,
                            [&](std::string_view linha, std::int64_t num, ValoresDeixados& deixados) {
                                AcrescentaLinhaSeparada(h, linha, sep, num, deixados);
                            });
}

std::int64_t AcrescentaSDF(dbfRecord& h, const std::string& texto, const EventosAcrescimo& eventos) {
    std::vector<char> reg(h.TamRegistro, ' ');
    std::string bruto;
    return AcrescentaLinhas(
        h, texto, eventos, [&](std::string_view linha, std::int64_t num, ValoresDeixados& deixados) {
            std::fill(reg.begin(), reg.end(), ' ');
            const std::size_t k = std::min<std::size_t>(linha.size(), reg.size() - 1);
            std::copy_n(linha.data(), k, reg.begin() + 1);
            for (int i = 1; i <= h.NumCampos; ++i) {
                const CampoDBF& c = h.Campo(i);
                if (SemTexto(c)) {
                    bruto.assign(reg.data() + c.Deslocamento, c.Tamanho);
                    if (!PoeSemTexto(c, bruto, reg.data())) deixados.Conta(num, c.Nome);
                    continue;
                }
                if (!CampoNumerico(c)) continue;
                char* valor = reg.data() + c.Deslocamento;
                if (!CabeComoNumero(AparaControles(std::string_view(valor, c.Tamanho)), c.Tamanho)) {
                    deixados.Conta(num, c.Nome);
                    std::fill_n(valor, c.Tamanho, ' ');
                }
            }
            AppendDBF(h, reg.data());
        });
}

std::int64_t AcrescentaDeDBF(dbfRecord& h, const std::string& outro, bool DBFcomCP850,
                             const EventosAcrescimo& eventos) {
    dbfRecord o;
    OpenDBF(o, outro, true);
    if (o.Estado == 0) return 0;
    std::vector<int> par(static_cast<std::size_t>(h.NumCampos) + 1, 0);
    for (int i = 1; i <= h.NumCampos; ++i)
        par[static_cast<std::size_t>(i)] = FieldDBF(o, h.Campo(i).Nome);
    // A name this file gives to several fields (long names cut to 10 characters): its
    // k-th field takes the other file's k-th of that name, so a copy of a structure
    // gets each field's own values; past the other's last, the last as above.
    for (int i = 1; i <= h.NumCampos; ++i) {
        const std::vector<int> meus = CamposDoNome(h, h.Campo(i).Nome);
        if (meus.size() < 2) continue;
        const auto k = static_cast<std::size_t>(std::find(meus.begin(), meus.end(), i) - meus.begin());
        const std::vector<int> deles = CamposDoNome(o, h.Campo(i).Nome);
        if (k < deles.size()) par[static_cast<std::size_t>(i)] = deles[k];
    }
    // The other file's values as it holds them, its text put into this file's code page;
    // a field written as text between files of one code page goes across byte for byte.
    const LeitorCamposDBF leitor(o, DBFcomCP850);
    const bool destino850 = TextoEmCP850(h, DBFcomCP850);
    auto comoEsta = [&](int i, int j) {
        const LeituraCampo k = leitor.Leitura(j);
        if (k == LeituraDoCampo(h.Campo(i)) && o.Campo(j).Tamanho == h.Campo(i).Tamanho &&
            (CampoBinario(k) || k == LeituraCampo::Objeto))
            return true; // the same binary field: its bytes are its value
        return !CampoBinario(k) && k != LeituraCampo::Memo && k != LeituraCampo::Objeto && !SemTexto(h.Campo(i)) &&
               leitor.EmCP850() == destino850;
    };
    const MarcaDBF marca = MarcaAcrescimos(h);
    const std::vector<char> vazio = RegistroVazio(h);
    std::vector<char> reg = vazio;
    std::int64_t n = 0;
    ValoresDeixados deixados;
    std::string valor;
    try {
        for (std::int64_t r = 1; r <= o.NumRegs; ++r) {
            readDBF(o, r);
            if (Apagado(o)) continue;
            reg = vazio;
            for (int i = 1; i <= h.NumCampos; ++i) {
                const int j = par[static_cast<std::size_t>(i)];
                if (j == 0) continue;
                const CampoDBF& c = h.Campo(i);
                const LeituraCampo k = leitor.Leitura(j);
                if (comoEsta(i, j)) {
                    valor = VistaCampoDBF(o, j);
                } else if (k == LeituraCampo::DataHora && c.Tipo == 'D') {
                    // The date of a date-time: its digits as a D field holds them.
                    TextoComoCampoDeTexto(k, o.RegistroAtual + o.Campo(j).Deslocamento, 0, valor);
                } else if (SemTexto(c)) {
                    if (!PoeSemTexto(c, leitor.Texto(o.RegistroAtual, j), reg.data())) deixados.Conta(r, c.Nome);
                    continue;
                } else {
                    valor = leitor.Texto(o.RegistroAtual, j);
                    if (destino850) valor = AnsiParaOem(valor);
                }
                PoeValor(h, i, valor, reg.data(), r, deixados);
            }
            AppendDBF(h, reg.data());
            Conta(n, eventos);
        }
    } catch (...) {
        DesfazAcrescimos(h, marca);
    }
    ConcluiAcrescimos(h, marca);
    CloseDBF(o);
    AvisaValoresDeixados(deixados, h.Nome);
    return n;
}

std::vector<std::string> ComandoXSLT(const std::string& programaXSLT, const std::string& xml,
                                     const std::string& folha) {
    static const std::string java = "java -jar ";
    std::vector<std::string> args;
    std::string programa = programaXSLT;
    if (programaXSLT.compare(0, java.size(), java) == 0) {
        args = {"java", "-jar", programaXSLT.substr(java.size())};
    } else {
        args = {programa};
    }
    // xsltproc takes the style sheet before the document; other processors as set.
    const std::string base = NomeSemPasta(programa);
    if (base.compare(0, 8, "xsltproc") == 0) {
        args.push_back(folha);
        args.push_back(xml);
    } else {
        args.push_back(xml);
        args.push_back(folha);
    }
    return args;
}

std::string ProgramaXSLTDoArquivo(const std::string& arquivo) {
    const std::string ext = arquivo.size() >= 4 ? MaiusculasAscii(arquivo.substr(arquivo.size() - 4)) : "";
    return ext == ".JAR" ? "java -jar " + arquivo : arquivo;
}

std::string ArquivoDoProgramaXSLT(const std::string& programaXSLT) {
    static const std::string java = "java -jar ";
    if (programaXSLT.compare(0, 5, "java ") == 0 && programaXSLT.compare(0, java.size(), java) == 0)
        return programaXSLT.substr(java.size());
    return programaXSLT;
}

std::string LegendaXSLT(const std::string& programaXSLT) {
    return "Via XSLT usando " + NomeSemPasta(ArquivoDoProgramaXSLT(programaXSLT));
}

std::vector<std::string> ComandoUXT(const std::string& dirPrograma, const std::string& xml, const std::string& folha) {
    return {dirPrograma + ProgramaUXT, xml, folha, "temp.txt"};
}

std::int64_t AcrescentaLinhasArquivo(dbfRecord& h, const std::string& arquivo, const EventosAcrescimo& eventos) {
    return AcrescentaDelimitado(h, arquivo, '|', eventos);
}

std::string TextoExecutadoEm(std::int64_t segundos) { return "Executado em " + N(segundos) + " Segundos"; }

std::string TextoRprofile(const std::string& dirPrograma, const std::string& csv, bool temAutoexec, bool temMenu) {
    // The code is 1252 text, as the main window's is: file names come from the system's UTF-8.
    const std::string programa = DeUtf8(dirPrograma);
    std::string s = std::string(LinhaCodificacaoR) + "\n";
    if (temAutoexec) s += "source(" + LiteralR(programa + "autoexec.r") + ")\n";
    // .First runs before R attaches its default packages: read.csv is named with its package.
    s += ".First = function() {tabela <<- utils::read.csv(" + LiteralR(DeUtf8(csv)) + ",check.names=FALSE)\n";
    s += " cat(\"\\n   Dados carregados em \\\"tabela\\\"!\\n\\n\")}\n";
    s += "dirdorvan <<- " + LiteralR(programa) + ";\n";
    if (temMenu) s += "source(" + LiteralR(programa + "menu.r") + ")\n";
    return s;
}

void GravaRprofile(const std::string& pasta, const std::string& dirPrograma, const std::string& csv) {
    std::string p = pasta.empty() ? std::string("./") : pasta;
    if (p.back() != '/') p += '/';
    std::error_code ec;
    const bool autoexec = std::filesystem::exists(dirPrograma + "autoexec.r", ec);
    const bool menu = std::filesystem::exists(dirPrograma + "menu.r", ec);
    GravaPerfilR(p, TextoRprofile(dirPrograma, csv, autoexec, menu));
}

} // namespace dorvan
