/*
 * Holds what the map importers share, and picks the importer for a file. Importers read lines
 * through LinhasTexto, which keeps a line number for its errors and can hand one line back. They
 * parse points with PontoVirgula or PontoBrancos, fill a RegistroMapa through Acrescenta or
 * JuntaAneis, then set the type, label and text widths before writing. Field choice goes first to
 * a chooser passed in, then to the process-wide one set by DefineEscolheNome, and finally falls
 * back to the importer's default. AvisosImportacao gathers repeated warnings into one message per
 * file, and ImportadorDe matches the uppercased extension against the Importadores table.
 */
#include "maps/ImportaComum.h"

#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Inteiros.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <utility>

namespace dorvan {

namespace {
EscolheNomeFn& EscolhedorGlobal() {
    // One chooser serves the whole process; it stays empty until DefineEscolheNome sets it.
    static EscolheNomeFn f;
    return f;
}
} // namespace

void DefineEscolheNome(EscolheNomeFn f) { EscolhedorGlobal() = std::move(f); }

EscolhaCampos EscolheNome(const std::vector<std::string>& candidatos, EscolhaCampos padrao) {
    const EscolheNomeFn& f = EscolhedorGlobal();
    return f ? f(candidatos, padrao) : padrao;
}

EscolhaCampos PadraoDoisPrimeiros(std::size_t candidatos, bool nomePrimeiro) {
    // With a single candidate both indexes are 0, so one field serves as both name and code.
    const int segundo = candidatos > 1 ? 1 : 0;
    return nomePrimeiro ? EscolhaCampos{segundo, 0} : EscolhaCampos{0, segundo};
}

std::string NomeMapaSaida(const std::string& entrada) {
    std::filesystem::path p(entrada);
    // For example, "a.bna" becomes "a.MAP", and a name without an extension gets ".MAP" appended.
    p.replace_extension(".MAP");
    return p.string();
}

} // namespace dorvan

namespace dorvan::importa {

// The whole file is read at construction; only the Declarado code bypasses LeTextoDeFora.
LinhasTexto::LinhasTexto(std::string nome, CodigoTexto codigo)
    : nome_(std::move(nome)),
      dados_(codigo == CodigoTexto::Declarado ? LeArquivoInteiro(nome_) : LeTextoDeFora(nome_)) {}

bool LinhasTexto::Le(std::string& linha) {
    // After Devolve, the last line is returned again and its number is uncounted.
    if (devolvida_) {
        devolvida_ = false;
        pos_ = posAnterior_;
        --numero_;
    }
    // A file ending in a newline yields no empty last line.
    if (pos_ >= dados_.size()) return false;
    posAnterior_ = pos_;
    std::size_t fim = dados_.find('\n', pos_);
    std::size_t proximo;
    if (fim == std::string::npos) {
        fim = dados_.size();
        proximo = fim;
    } else {
        proximo = fim + 1;
    }
    std::size_t corte = fim;
    // One trailing CR is dropped, so "a\r\nb" reads as "a" then "b".
    if (corte > pos_ && dados_[corte - 1] == '\r') --corte;
    linha.assign(dados_, pos_, corte - pos_);
    pos_ = proximo;
    ++numero_;
    return true;
}

// Only sets a flag, so calling it twice still steps back a single line.
void LinhasTexto::Devolve() { devolvida_ = true; }

void LinhasTexto::Reinicia() {
    pos_ = posAnterior_ = 0;
    numero_ = 0;
    devolvida_ = false;
}

void LinhasTexto::Falha(const std::string& motivo) const {
    throw ErroES(nome_, "linha " + std::to_string(numero_) + ": " + motivo);
}

std::string LinhasTexto::Exige(const char* oQue) {
    std::string linha;
    if (!Le(linha)) {
        // The count moves past the last line, so the message names the line where more text was
        // expected.
        ++numero_;
        Falha(std::string("fim do arquivo onde se esperava ") + oQue);
    }
    return linha;
}

long long InteiroOuZero(std::string_view s) { return LeInteiro(s, kInteiroCampo).value_or(0); }

long long Inteiro(std::string_view s, const LinhasTexto& l) {
    const auto v = LeInteiro(s, kInteiroCampo);
    // Falha throws, so the dereference below runs only for a valid value.
    if (!v) l.Falha("'" + std::string(s) + "' n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido");
    return *v;
}

float Coordenada(std::string_view s) { return static_cast<float>(LePrefixoNumerico(s)); }

PontoMapa PontoVirgula(const std::string& linha) {
    const std::size_t v = linha.find(',');
    // Without a comma, the whole line is X and Y is 0; "1.5,2" gives (1.5, 2).
    if (v == std::string::npos) return {Coordenada(linha), 0};
    return {Coordenada(std::string_view(linha).substr(0, v)), Coordenada(std::string_view(linha).substr(v + 1))};
}

PontoMapa PontoBrancos(const std::string& linha) {
    std::string_view s(linha);
    // X is the first blank-delimited token, and Y is whatever follows the blanks after it; for
    // example, "  3 \t4" gives (3, 4).
    auto pula = [&](std::size_t i) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        return i;
    };
    std::size_t i = pula(0);
    std::size_t f = i;
    while (f < s.size() && s[f] != ' ' && s[f] != '\t')
        ++f;
    PontoMapa p;
    p.X = Coordenada(s.substr(i, f - i));
    p.Y = Coordenada(s.substr(pula(f)));
    return p;
}

bool Acrescenta(RegistroMapa& r, PontoMapa p) {
    // Returns false once MaxPontosMapa points are held, leaving the record as it is.
    if (r.Pontos.size() >= static_cast<std::size_t>(MaxPontosMapa)) return false;
    r.Pontos.push_back(p);
    return true;
}

long long JuntaAneis(std::vector<std::vector<PontoMapa>> aneis, RegistroMapa& r, bool* partido) {
    // Empty rings are dropped first, so they add no return stroke.
    std::erase_if(aneis, [](const std::vector<PontoMapa>& a) { return a.empty(); });
    if (partido) *partido = false;
    if (aneis.empty()) return 0;
    std::vector<PontoMapa>& primeiro = aneis[0];
    if (primeiro.size() > 1 && primeiro.back() == primeiro.front()) primeiro.pop_back();
    // Every vertex the record will hold but the first ring's closing one, sorted to count repeats.
    auto chave = [](PontoMapa p) {
        // Points compare by the bits of their floats, so 0.0 and -0.0 count as different.
        return std::pair(std::bit_cast<std::uint32_t>(p.X), std::bit_cast<std::uint32_t>(p.Y));
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> todos;
    for (const auto& a : aneis)
        for (PontoMapa p : a)
            todos.push_back(chave(p));
    std::sort(todos.begin(), todos.end());
    std::size_t inicio = 0;
    bool achou = false;
    // The first ring starts at its first vertex that appears exactly once among all rings; if no
    // vertex is unique, the start stays 0 and partido is set. For example, with rings A,B,C,A and
    // A,D,E, A appears twice and B once. The first ring becomes B,C,A,B, then D and E follow with
    // a return to the record's first point, and 7 is returned.
    for (std::size_t i = 0; i < primeiro.size() && !achou; ++i) {
        const auto [de, ate] = std::equal_range(todos.begin(), todos.end(), chave(primeiro[i]));
        if (ate - de == 1) {
            inicio = i;
            achou = true;
        }
    }
    if (!achou && partido) *partido = true;
    std::rotate(primeiro.begin(), primeiro.begin() + static_cast<std::ptrdiff_t>(inicio), primeiro.end());
    if (primeiro.size() > 1) primeiro.push_back(primeiro.front());
    // total counts every point offered, including any that Acrescenta drops past MaxPontosMapa.
    long long total = 0;
    for (std::size_t k = 0; k < aneis.size(); ++k) {
        for (PontoMapa p : aneis[k]) {
            ++total;
            Acrescenta(r, p);
        }
        // After each later ring, the path returns to the record's first point.
        if (k > 0) {
            ++total;
            Acrescenta(r, r.Pontos.front());
        }
    }
    return total;
}

void TipoPelaContagem(RegistroMapa& r, std::uint8_t tipoProprio) {
    r.Tipo = r.Pontos.size() == 1 ? TipoPonto : tipoProprio;
}

void RotuloPelasRegras(RegistroMapa& r) {
    const std::size_t n = r.Pontos.size();
    if (n == 0) return;
    PontoMapa p;
    // Points are labeled at their vertex, lines at vertex n/2-1 (index 1 of 5, index 0 of 1), and
    // polygons at PontoInterno. A record with no points keeps its label.
    if (r.Tipo == TipoPonto)
        p = r.Pontos[0];
    else if (r.Tipo == TipoLinha)
        p = r.Pontos[n / 2 > 0 ? n / 2 - 1 : 0];
    else
        p = PontoInterno(r);
    r.RotuloX = p.X;
    r.RotuloY = p.Y;
}

void CortaTextos(RegistroMapa& r) {
    if (r.Codigo.size() > MaxCodigoMapa) r.Codigo.resize(MaxCodigoMapa);
    if (r.Nome.size() > MaxNomeMapa) r.Nome.resize(MaxNomeMapa);
}

// Quotes get no special handling, so a comma inside quotes also splits. For example, "a,,b" gives
// three fields and an empty line gives one empty field.
std::vector<std::string> Campos(const std::string& linha, char separador) {
    std::vector<std::string> campos;
    std::size_t i = 0;
    for (;;) {
        const std::size_t v = linha.find(separador, i);
        campos.push_back(linha.substr(i, v == std::string::npos ? std::string::npos : v - i));
        if (v == std::string::npos) break;
        i = v + 1;
    }
    return campos;
}

std::string TiraAspas(std::string s) {
    // One quote is removed from each end if present, so a lone '"' becomes empty.
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

void AvisaTruncado(const std::string& nome, long long pontos) {
    MensagensAtuais().Mostra(nome + ": " + std::to_string(pontos) + " pontos, mantidos os primeiros " +
                             std::to_string(MaxPontosMapa));
}

std::string NomeDoArquivo(const std::string& arquivo) {
    return DeUtf8(std::filesystem::path(arquivo).filename().string());
}

AvisosImportacao::AvisosImportacao(const std::string& arquivo) : arquivo_(NomeDoArquivo(arquivo)) {}

namespace {
// Blanks past the width are no loss.
bool PerdeTexto(const std::string& s, std::size_t largura) {
    return s.size() > largura && s.find_first_not_of(' ', largura) != std::string::npos;
}
} // namespace

std::string AvisosImportacao::DoCampo(const std::string& campo) {
    return campo.empty() ? std::string() : " do campo " + campo;
}

void AvisosImportacao::Corta(RegistroMapa& r) {
    // The warning quotes the text before CortaTextos cuts it.
    if (PerdeTexto(r.Codigo, MaxCodigoMapa)) {
        const std::string em = " em " + std::to_string(MaxCodigoMapa) + " caracteres";
        Conta("c\xF3"
              "digo" +
                  DoCampo(campoCodigo_) + " cortado" + em,
              "c\xF3"
              "digos" +
                  DoCampo(campoCodigo_) + " cortados" + em,
              "\"" + r.Codigo + "\"");
    }
    if (PerdeTexto(r.Nome, MaxNomeMapa)) {
        const std::string em = " em " + std::to_string(MaxNomeMapa) + " caracteres";
        Conta("nome" + DoCampo(campoNome_) + " cortado" + em, "nomes" + DoCampo(campoNome_) + " cortados" + em,
              "\"" + r.Nome + "\"");
    }
    CortaTextos(r);
}

std::string AvisosImportacao::DoUtf8(const std::string& s, const std::string& campo) {
    const std::string t = DeUtf8(s);
    // A loss shows as more '?' after conversion than before, so '?' already in the text does not
    // trigger the warning.
    if (std::count(t.begin(), t.end(), '?') > std::count(s.begin(), s.end(), '?')) {
        const std::string resto = " que o c\xF3"
                                  "digo 1252 n\xE3o tem, trocadas por '?'";
        Conta("texto" + DoCampo(campo) + " com letras" + resto, "textos" + DoCampo(campo) + " com letras" + resto,
              "\"" + t + "\"");
    }
    return t;
}

void AvisosImportacao::Conta(const std::string& um, const std::string& varios, const std::string& exemplo) {
    // Warnings are grouped by their plural text; the count grows and the first example is kept.
    for (Caso& c : casos_)
        if (c.Varios == varios) {
            ++c.N;
            return;
        }
    casos_.push_back({um, varios, exemplo, 1});
}

void AvisosImportacao::Mostra() const {
    // Notes come before the counted cases, and nothing is shown when both are empty.
    if (casos_.empty() && notas_.empty()) return;
    std::string t = arquivo_ + ":";
    for (const std::string& n : notas_)
        t += "\n" + n;
    for (const Caso& c : casos_)
        t += "\n" + Contagem(c.N, c.Um, c.Varios) + (c.N == 1 ? "; caso: " : "; primeiro caso: ") + c.Exemplo;
    MensagensAtuais().Mostra(t);
}

std::string Companheiro(const std::string& arquivo, const std::string& extensao) {
    std::filesystem::path p(arquivo);
    p.replace_extension(extensao);
    const std::string achado = ResolveNome(p.string());
    // Falls back to the built path when ResolveNome finds nothing.
    return achado.empty() ? p.string() : achado;
}

EscolhaCampos Escolhe(const EscolheNomeFn& f, const std::vector<std::string>& candidatos, EscolhaCampos padrao) {
    // A chooser passed in takes precedence over the process-wide one.
    return f ? f(candidatos, padrao) : EscolheNome(candidatos, padrao);
}

const std::string& Item(const std::vector<std::string>& v, int i) {
    static const std::string vazio;
    // Any index outside v, -1 included, yields a reference to a static empty string that stays
    // valid.
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : vazio;
}

} // namespace dorvan::importa

namespace dorvan {

namespace {

// The importers by extension, with what the map window shows while each converts.
struct Importador {
    const char* Extensao;
    bool Legenda, Ampulheta;
    std::string (*Importa)(const std::string&, const EscolheNomeFn&);
};

// The lambdas adapt the importers that take only a path to the common signature.
const Importador Importadores[] = {
    {".BND", true, false, [](const std::string& a, const EscolheNomeFn&) { return ImportaBND(a); }},
    {".WPT", true, false, [](const std::string& a, const EscolheNomeFn&) { return ImportaWPT(a); }},
    {".XY", true, true, [](const std::string& a, const EscolheNomeFn&) { return ImportaXY(a); }},
    {".MME", false, true, [](const std::string& a, const EscolheNomeFn&) { return ImportaMME(a); }},
    {".BNA", true, true, ImportaBNA},
    {".MIF", true, true, ImportaMIF},
    {".E00", false, true, ImportaE00},
    {".SHP", false, true, ImportaSHP},
};

const Importador* ImportadorDe(const std::string& arquivo) {
    // Extensions are compared uppercased, so "x.shp" and "x.SHP" match the same entry; an unlisted
    // extension gives nullptr.
    const std::string e = MaiusculasAscii(std::filesystem::path(arquivo).extension().string());
    for (const Importador& i : Importadores)
        if (e == i.Extensao) return &i;
    return nullptr;
}

} // namespace

bool MapaEstrangeiro(const std::string& arquivo) { return ImportadorDe(arquivo) != nullptr; }

SinaisImportacao SinaisDoImportador(const std::string& arquivo) {
    const Importador* i = ImportadorDe(arquivo);
    return i ? SinaisImportacao{i->Legenda, i->Ampulheta} : SinaisImportacao{};
}

std::string ImportaMapaEstrangeiro(const std::string& arquivo, const EscolheNomeFn& escolhe) {
    const Importador* i = ImportadorDe(arquivo);
    // A file with no importer is returned unchanged.
    return i ? i->Importa(arquivo, escolhe) : arquivo;
}

} // namespace dorvan
