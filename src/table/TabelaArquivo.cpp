/*
 * Reads and writes results tables as text and builds them from DBF files. TextoTab writes keyed
 * header lines (titles, notes, map settings, log), then a quoted header, one ';'-separated row per
 * table row with ',' as decimal mark, and a "Total" row. LeTabelaDeTexto reads this back in
 * passes: it skips the opening keyed lines, picks the separator, reads the keyed lines into
 * titles, notes and map fields, sizes the table by the columns actually filled, reads the rows,
 * and then settles totals, widths, row code and notes. SalvaComo sends .TAB to GravaTab and other
 * extensions to writers registered by RegistraGravador. Fields that hold no number are counted per
 * column and reported in one message built by TextoNaoNumericos.
 */
#include "table/TabelaArquivo.h"

#include "data/LeDBF32.h"
#include "data/UConvert.h"
#include "data/ValoresDBF.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Inteiros.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"
#include "table/Utilidades.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

namespace dorvan {

namespace {

// Applied through Corta on read to titles, footer and note texts. It cuts by bytes, so a 100-byte
// title keeps its first 80 bytes.
constexpr std::size_t MaxTituloLido = 80; // titles and note texts as the reader keeps them
// Cap on the decimals counted from one field: "0,12345678901234567" counts 15, not 17.
constexpr std::int32_t MaxDecimaisLidos = 15; // digits beyond a double's precision are noise
// Upper bound used when reading IndCor: a stored 40 is read as 16 and a negative value as 0.
constexpr std::int32_t MaxIndCor = 16;

// substr never throws here, because cursor 0 is always valid and a shorter s comes back whole. So
// "No" against "Nota" is simply false.
bool ComecaCom(std::string_view s, std::string_view prefixo) { return s.substr(0, prefixo.size()) == prefixo; }

std::string Corta(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// Text of a keyed line: no separator, no TAB, no line break, so the line stays one
// header line whatever it holds.
std::string TextoChave(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char ch : s) {
        // Separators and line breaks are dropped, not replaced: "a;b" is written as "ab". A TAB
        // becomes a space.
        if (ch == ';' || ch == '\r' || ch == '\n') continue;
        r += ch == '\t' ? ' ' : ch;
    }
    return r;
}

// Inside double quotes: a '"' would end the field early, a line break the line.
std::string TextoCampo(std::string_view s, bool apostrofo) {
    std::string r;
    r.reserve(s.size());
    for (char ch : s) {
        if (ch == '\r' || ch == '\n') continue;
        // With apostrofo a double quote becomes an apostrophe (column titles), so 'say "hi"' is
        // written as say 'hi'. Without it the quote is dropped (row labels), giving say hi.
        if (ch == '"') {
            if (apostrofo) r += '\'';
            continue;
        }
        r += ch == '\t' ? ' ' : ch;
    }
    return r;
}

// Pads on the left to the width, but never cuts. 12345 in width 4 stays "12345", which would shift
// the reader's fixed columns; that is why TextoTab uses this form only for numbers that fit.
std::string Alinhado(long long n, std::size_t largura) {
    std::string s = std::to_string(n);
    if (s.size() < largura) s.insert(0, largura - s.size(), ' ');
    return s;
}

// Every prefix the reader treats as a keyed line.
bool PareceChave(std::string_view l) {
    // "Nota" also covers "NotaPos=". The writer prefixes any log line matching one of these with
    // "Log=", so the reader never takes that line for a key.
    static const char* const chaves[] = {"Titulo1=", "Titulo2=",    "Rodape=", "NumeroDeNotas=", "Nota",
                                         "[Mapa]",   "Nomemapa=",   "Colunamapa=", "IndCor=",    "NumClasses=",
                                         "Log="};
    for (const char* c : chaves)
        if (ComecaCom(l, c)) return true;
    // Exactly one digit before '=': "Cor3=" matches, "Cor12=" does not. This is the same form the
    // reader accepts for Cor and Classe lines.
    auto digitoIgual = [&](std::string_view p) {
        return l.size() >= p.size() + 2 && ComecaCom(l, p) && l[p.size()] >= '0' && l[p.size()] <= '9' &&
               l[p.size() + 1] == '=';
    };
    return digitoIgual("Cor") || digitoIgual("Classe");
}

// Returns 0 for a column outside 1..NumColunas, such as a map column of 0, so callers can pass any
// index.
int DecimaisDe(const TabelaResultados& t, std::int32_t c) {
    if (c < 1 || c > t.NumColunas()) return 0;
    return std::clamp(t.Coluna(c).Decimais, 0, kMaxDecimais);
}

// Clamps a parsed long long into an int range before narrowing, so a huge count cannot wrap.
int Limita(long long n, int minimo, int maximo) {
    return static_cast<int>(std::clamp<long long>(n, minimo, maximo));
}

// One field of a table line from cursor on, quotes kept (see LeCampoCSV).
std::string ProximoCampo(std::string_view linha, std::size_t& cursor, char sep) {
    std::string campo;
    LeCampoCSV(linha, cursor, sep, campo);
    return campo;
}

// Takes off every quote at either end, not only one pair: '""a""' gives a. Quotes inside the text
// stay.
std::string SemAspasNasPontas(std::string s) {
    std::size_t i = 0, f = s.size();
    while (i < f && s[i] == '"') ++i;
    while (f > i && s[f - 1] == '"') --f;
    return s.substr(i, f - i);
}

// A field quoted as R's write.table quotes it, from cursor on: "..." with \" for
// each quote inside. R leaves other backslashes alone, so "C:\dir\" ends in one:
// a \" is a quote inside only while a closing quote followed by the separator (or
// the line's end) is still to come. On success campo holds the text without its
// quotes, the cursor is past the separator and the answer says whether one ended
// the field; nullopt when the field is not quoted that way.
std::optional<bool> CampoAspasR(std::string_view linha, std::size_t& cursor, char sep, std::string& campo) {
    // Blanks before the opening quote are allowed; anything else there means the field is not
    // R-quoted.
    std::size_t i = cursor;
    while (i < linha.size() && linha[i] == ' ') ++i;
    if (i >= linha.size() || linha[i] != '"') return std::nullopt;
    std::string texto;
    for (std::size_t j = i + 1; j < linha.size(); ++j) {
        const char ch = linha[j];
        // A backslash followed by a quote adds one quote to the text and skips both characters.
        if (ch == '\\' && j + 1 < linha.size() && linha[j + 1] == '"') {
            texto += '"';
            ++j;
        } else if (ch != '"') {
            texto += ch;
        } else {
            // A closing quote counts only if, after blanks, the separator or the line's end
            // follows. Otherwise the result is nullopt and the cursor is left where it was.
            std::size_t k = j + 1;
            while (k < linha.size() && linha[k] == ' ') ++k;
            if (k < linha.size() && linha[k] != sep) return std::nullopt;
            campo = std::move(texto);
            // The cursor moves past the separator, or to the line's end. The result is true only
            // when a separator ended the field.
            cursor = k < linha.size() ? k + 1 : linha.size();
            return k < linha.size();
        }
    }
    // The line ended without a closing quote: not an R-quoted field, and the cursor is unchanged.
    return std::nullopt;
}

// The next field's text, its quotes taken off as the quoting says.
std::string CampoTexto(std::string_view linha, std::size_t& cursor, char sep, AspasInternas aspas) {
    std::string campo;
    // CampoAspasR leaves the cursor unmoved when it fails, so LeCampoCSV then reads the same field
    // from the same place.
    if (aspas == AspasInternas::BarraInvertida && CampoAspasR(linha, cursor, sep, campo)) return campo;
    LeCampoCSV(linha, cursor, sep, campo);
    // LeCampoCSV keeps the quotes, so they are taken off here for titles and labels.
    return SemAspasNasPontas(std::move(campo));
}

// The separators of a line outside R's quoted fields.
long long SeparadoresR(std::string_view linha, char sep) {
    long long n = 0;
    std::size_t cursor = 0;
    std::string campo;
    while (cursor < linha.size()) {
        // An R-quoted field adds one separator only if a separator, not the line's end, closed it.
        if (auto terminou = CampoAspasR(linha, cursor, sep, campo)) {
            n += *terminou;
            continue;
        }
        // antes lets the check below see whether the field read actually moved the cursor.
        const std::size_t antes = cursor;
        LeCampoCSV(linha, cursor, sep, campo);
        // LeCampoCSV leaves the cursor just past the separator it found.
        n += cursor > antes && linha[cursor - 1] == sep && (campo.empty() || campo.back() != sep);
    }
    return n;
}

// A field that is a plain number, "-12" or "3,25" (at most 15 digits, the mark
// given), read without the general path and with the cursor moved past its
// separator; what the general path makes of it, bit for bit: an integer over a
// power of ten both held exactly is one correctly rounded division.
struct Simples {
    double valor;
    std::int32_t decimais;
};
// Example with marca ',': "-3,25" gives n = 325, 3 digits and 2 decimals, so the value is 325/100
// = 3.25, then -3.25, with 2 decimals.
std::optional<Simples> NumeroSimples(std::string_view linha, std::size_t& cursor, char sep, char marca) {
    static constexpr double potencias[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = cursor;
    // Only a leading '-' is taken. A '+', a blank, a quote or a second mark sends the field to the
    // general path.
    const bool negativo = i < linha.size() && linha[i] == '-';
    if (negativo) ++i;
    long long n = 0;
    int digitos = 0, decimais = -1;
    for (; i < linha.size() && linha[i] != sep; ++i) {
        const char ch = linha[i];
        if (ch >= '0' && ch <= '9') {
            n = n * 10 + (ch - '0');
            // With at most 15 digits n stays below 2^53, so it is exact as a double, as the
            // single-division argument requires.
            if (++digitos > 15) return std::nullopt;
            if (decimais >= 0) ++decimais;
        } else if (ch == marca && decimais < 0) {
            decimais = 0;
        } else {
            return std::nullopt;
        }
    }
    // An empty field, "-" or "," alone gives nullopt, and the general path reads it.
    if (digitos == 0) return std::nullopt;
    double v = static_cast<double>(n);
    if (decimais > 0) v /= potencias[decimais];
    // Testing n keeps "-0" as +0 rather than a negative zero.
    if (negativo && n != 0) v = -v;
    cursor = i < linha.size() ? i + 1 : linha.size();
    // decimais is -1 when there is no mark, and "5," has 0, so both give 0 decimals. The 15-digit
    // limit already keeps the count within MaxDecimaisLidos.
    return Simples{v, std::min(std::max(decimais, 0), MaxDecimaisLidos)};
}

// The registry lives in a function-local static, created on first use. Its keys are uppercase
// extensions with the dot, as RegistraGravador makes them.
std::map<std::string, GravadorTabela>& Gravadores() {
    static std::map<std::string, GravadorTabela> g;
    return g;
}

// Notes the table cannot place, and empty slots left by a note count larger than
// the note lines, are dropped.
void ValidaNotas(TabelaResultados& t) {
    // Going from the last note to the first keeps the indices still to be visited valid, even if
    // deleting note n closes up the notes after it.
    for (std::int32_t n = t.NumNotas(); n >= 1; --n) {
        const Nota& nota = t.Notas(n);
        // A note may sit on the totals line or on rows 0..NumLinhas, and on columns 0..NumColunas.
        // A note with empty text is a slot the reader never filled.
        bool linhaOk = nota.Linha == LinhaTotais || (nota.Linha >= 0 && nota.Linha <= t.NumLinhas);
        bool colunaOk = nota.Coluna >= 0 && nota.Coluna <= t.NumColunas();
        if (!linhaOk || !colunaOk || nota.Texto.empty()) ApagaNota(t, n);
    }
}

} // namespace

// The views point into texto, which must outlive them. Splits on '\n' and removes one '\r' before
// it. A final '\n' adds no empty line: "a\nb\n" gives {"a","b"}, while "a\n\nb" keeps the empty
// middle line.
std::vector<std::string_view> QuebraLinhas(std::string_view texto) {
    std::vector<std::string_view> linhas;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t p = texto.find('\n', i);
        std::size_t f = p == std::string_view::npos ? texto.size() : p;
        std::string_view l = texto.substr(i, f - i);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        linhas.push_back(l);
        i = p == std::string_view::npos ? texto.size() : p + 1;
    }
    // The end-of-file mark of old editors is no line.
    if (!linhas.empty() && linhas.back() == "\x1A") linhas.pop_back();
    return linhas;
}

// The dot must come after the last slash of either kind: "C:\d.x\arq" gives "" and "q.tab" gives
// ".TAB". The result includes the dot.
std::string ExtensaoMaiuscula(const std::string& arquivo) {
    std::size_t barra = arquivo.find_last_of("/\\");
    std::size_t ponto = arquivo.rfind('.');
    if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return {};
    return MaiusculasAscii(arquivo.substr(ponto));
}

// Looks only for '/' and keeps the trailing slash: "m/br.shp" gives "m/". Names read from tables
// go through BarrasNormais first.
std::string DiretorioDe(const std::string& arquivo) {
    std::size_t barra = arquivo.find_last_of('/');
    return barra == std::string::npos ? std::string() : arquivo.substr(0, barra + 1);
}

// Falls back to '.' when the locale's decimal mark is not a single ASCII character.
char MarcaDecimalLocal() {
    QString p = QLocale().decimalPoint();
    return p.size() == 1 && p[0].unicode() < 128 ? static_cast<char>(p[0].unicode()) : '.';
}

// Order of output: keyed lines, log, header, rows, totals. Every line ends in CRLF.
std::string TextoTab(const TabelaResultados& t, const std::vector<std::string>& log) {
    std::string s;
    auto linha = [&s](std::string_view l) {
        s += l;
        s += "\r\n";
    };
    if (!t.Titulo1.empty()) linha("Titulo1=" + TextoChave(t.Titulo1));
    if (!t.Titulo2.empty()) linha("Titulo2=" + TextoChave(t.Titulo2));
    if (!t.Rodape.empty()) linha("Rodape=" + TextoChave(t.Rodape));

    if (t.NumNotas() > 0) {
        linha("NumeroDeNotas=" + std::to_string(t.NumNotas()));
        for (std::int32_t i = 1; i <= t.NumNotas(); ++i) {
            const Nota& n = t.Notas(i);
            std::string texto = TextoChave(n.Texto);
            // The fixed form is used only when number, row and column fit widths 4, 4 and 3, which
            // the reader takes from columns 4..7, 8..11 and 12..14. Note 2 on row 15, column 3
            // gives "Nota   2  15  3" followed by the text. Anything wider goes to NotaPos=.
            if (n.Linha >= -999 && n.Linha <= 9999 && n.Coluna >= -99 && n.Coluna <= 999)
                linha("Nota" + Alinhado(i, 4) + Alinhado(n.Linha, 4) + Alinhado(n.Coluna, 3) + texto);
            else
                linha("NotaPos=" + std::to_string(i) + "," + std::to_string(n.Linha) + "," +
                      std::to_string(n.Coluna) + "," + texto);
        }
    }

    // The map block is written only with a map name and classes. The class count is clamped so the
    // loop below stays within Cor and Classe.
    if (!t.NomeMapa.empty() && !t.SemClasses) {
        int classes = std::clamp(t.NumClasses, 0, MaxClasses);
        linha("[Mapa]");
        linha("Nomemapa=" + TextoChave(t.NomeMapa));
        linha("Colunamapa=" + std::to_string(t.ColunaMapa));
        linha("NumClasses=" + std::to_string(classes));
        linha("IndCor=" + std::to_string(t.IndCor));
        int dec = DecimaisDe(t, t.ColunaMapa);
        for (int k = 0; k < classes; ++k) {
            // Cor and Classe are used from slot 1, while the keys count from 0. The reader adds
            // the 1 back.
            linha("Cor" + std::to_string(k) + "=" + std::to_string(t.Cor[static_cast<std::size_t>(k + 1)]));
            // Class limits are written in machine number form with the decimals of the map column,
            // which LeNumeroMaquina reads back.
            linha("Classe" + std::to_string(k) + "=" + NumeroMaquina(t.Classe[static_cast<std::size_t>(k + 1)], dec));
        }
    }

    // Log lines have ';' turned into ',' and TAB into a space, so a free log line holds no ';' or
    // TAB. An empty line, one starting with '"' or one that looks like a key gets "Log=", because
    // the reader drops empty and quote-led lines and would take keys as settings.
    for (const std::string& l : log) {
        std::string limpa;
        for (char ch : l) {
            if (ch == '\r' || ch == '\n') continue;
            limpa += ch == ';' ? ',' : ch == '\t' ? ' ' : ch;
        }
        if (limpa.empty() || limpa[0] == '"' || PareceChave(limpa)) limpa.insert(0, "Log=");
        linha(limpa);
    }

    // The header row: each title quoted, with inner quotes turned into apostrophes by TextoCampo.
    std::string cab = "\"" + TextoCampo(t.NomeColuna(0), true) + "\"";
    std::string ultimo;
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
        ultimo = TextoCampo(t.NomeColuna(c), true);
        cab += ";\"" + ultimo + "\"";
    }
    // The reader drops a last column titled DUMMY: one that reads back so, as
    // written here, is kept behind a DUMMY column of its own.
    const bool dummy = t.NumColunas() == 0 || TiraBrancos(ultimo, EEspacoOuTab) == "DUMMY";
    // With no value columns the DUMMY column still gives the header and rows a separator, so the
    // reader finds a table.
    if (dummy) cab += ";\"DUMMY\"";
    linha(cab);

    // Rows are limited to the allocated capacity. Cells are indexed from 1, so index 0 of Dados is
    // not written.
    const std::int32_t linhas = std::min(t.NumLinhas, t.CapLinhas());
    std::vector<int> dec(static_cast<std::size_t>(t.NumColunas()) + 1, 0);
    // Each column's data pointer is taken once here, so the row loop reads cells without going
    // through Coluna(c).
    std::vector<const double*> celulas(static_cast<std::size_t>(t.NumColunas()) + 1, nullptr);
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
        dec[static_cast<std::size_t>(c)] = DecimaisDe(t, c);
        celulas[static_cast<std::size_t>(c)] = t.Coluna(c).Dados.data();
    }
    // Rows go straight into the text, which grows by whole rows.
    s.reserve(s.size() + static_cast<std::size_t>(linhas + 1) * (static_cast<std::size_t>(t.NumColunas()) * 3 + 40));
    for (std::int32_t r = 1; r <= linhas; ++r) {
        s += '"';
        s += TextoCampo(t.Rotulo(r), false);
        s += '"';
        for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
            s += ';';
            // Each value is written with its column's decimals and ',' as mark, the mark the
            // reader expects with ';' as separator.
            AcrescentaNumero(s, celulas[static_cast<std::size_t>(c)][r], dec[static_cast<std::size_t>(c)], ',');
        }
        if (dummy) s += ";0";
        s += "\r\n";
    }
    // The row is labelled "Total" so the reader takes it as the totals line and not as a data row.
    std::string tot = "\"Total\"";
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c)
        tot += ";" + NumeroVirgula(t.Coluna(c).Total, dec[static_cast<std::size_t>(c)]);
    if (dummy) tot += ";0";
    linha(tot);
    return s;
}

void GravaTab(TabelaResultados& t, const std::string& arquivo, const std::vector<std::string>& log) {
    GravaArquivoInteiro(arquivo, TextoTab(t, log));
    // Modificada is cleared only once the write call has returned.
    t.Modificada = false;
}

// Returns the highest column index holding a non-blank field, counted from the header line on. It
// stops after maxLinhas + 1 lines that hold the separator. With header "L;A;B;" and row "x;1;;",
// only column 2 (from the header's B) is filled, so the empty trailing fields add nothing.
std::int32_t ColunasPreenchidas(const std::vector<std::string_view>& linhas, std::size_t cabecalho, char sep,
                                long long maxLinhas, std::int32_t maxColunas, AspasInternas aspas) {
    std::int32_t colunas = 0;
    std::string campo;
    long long vistas = 0;
    for (std::size_t j = cabecalho; j < linhas.size() && vistas <= maxLinhas; ++j) {
        std::string_view l = linhas[j];
        if (l.find(sep) == std::string_view::npos) continue;
        ++vistas;
        std::size_t cursor = 0;
        if (aspas == AspasInternas::Nenhuma) {
            LeCampoCSV(l, cursor, sep, campo); // the label
            for (std::int32_t c = 1; c <= maxColunas && cursor < l.size(); ++c) {
                LeCampoCSV(l, cursor, sep, campo);
                // In plain mode a field made only of blanks, TABs and quotes, such as '""', does
                // not count as filled.
                if (campo.find_first_not_of(" \t\"") != std::string::npos) colunas = std::max(colunas, c);
            }
        } else {
            // The label field is read and set aside; only value columns are counted.
            CampoTexto(l, cursor, sep, aspas);
            for (std::int32_t c = 1; c <= maxColunas && cursor < l.size(); ++c)
                if (CampoTexto(l, cursor, sep, aspas).find_first_not_of(" \t") != std::string::npos)
                    colunas = std::max(colunas, c);
        }
    }
    return colunas;
}

std::string MensagemNaoCabe(const std::string& nome, long long linhas, long long colunas) {
    // Message for a table whose rows × columns were refused by CabeNaMemoria or could not be
    // allocated.
    return "A tabela do arquivo " + DeUtf8(nome) + " tem " + std::to_string(linhas) + " linhas e " +
           std::to_string(colunas) + " colunas e n\xE3o cabe na mem\xF3ria. Nada foi lido.";
}

std::string MensagemColunasDemais(const std::string& nome, long long colunas, long long lidas) {
    // Message given when the file has more filled value columns than MaxColunas; only the first
    // ones are kept.
    return "A tabela do arquivo " + DeUtf8(nome) + " tem " + std::to_string(colunas) +
           " colunas de valores: s\xF3 as primeiras " + std::to_string(lidas) + " foram lidas.";
}

LeituraTabela LeTabela(TabelaResultados& t, const std::string& arquivo, char marcaDecimalTab, AspasInternas aspas) {
    LiberaTabela(t);
    t.ArquivoAtual = arquivo;
    std::string texto;
    try {
        texto = LeTextoDeFora(arquivo);
    } catch (const ErroES&) {
        // A read failure shows a message and returns a default result, so no table is marked as
        // read.
        MensagensAtuais().Mostra("Arquivo " + DeUtf8(arquivo) + " n\xE3o encontrado ");
        return {};
    }
    LeituraTabela r = LeTabelaDeTexto(t, texto, arquivo, marcaDecimalTab, aspas);
    // Set again after LeTabelaDeTexto, which starts with LiberaTabela.
    t.ArquivoAtual = arquivo;
    return r;
}

LeituraTabela LeTabelaDeTexto(TabelaResultados& t, const std::string& texto, const std::string& nome,
                              char marcaDecimalTab, AspasInternas aspas) {
    LeituraTabela res;
    // From here on the file counts as opened. Every early return below leaves tabela false.
    res.aberto = true;
    LiberaTabela(t);
    t.NumLinhas = 0;

    const std::vector<std::string_view> linhas = QuebraLinhas(texto);
    // The keyed lines that open the file are never part of the table, whatever
    // separators their texts hold.
    // A "Nota" line is one only in the writer's fixed form (number, row, column), so
    // a header such as "Nota,Valor" stays a header.
    auto chave = [](std::string_view l) {
        if (!PareceChave(l)) return false;
        if (!ComecaCom(l, "Nota") || ComecaCom(l, "NotaPos=")) return true;
        return l.size() >= 15 && LeInteiro(l.substr(4, 4), kInteiroTabela) && LeInteiro(l.substr(8, 4), kInteiroTabela) && LeInteiro(l.substr(12, 3), kInteiroTabela);
    };
    std::size_t primeira = 0;
    // primeira is the first line that is neither a key nor free of all three separators. Separator
    // statistics start there.
    while (primeira < linhas.size() &&
           (chave(linhas[primeira]) || linhas[primeira].find_first_of("\t;,") == std::string_view::npos))
        ++primeira;

    // Pass 1: which separator, how many rows and columns.
    const char seps[3] = {'\t', ';', ','};
    long long comSep[3] = {0, 0, 0};
    long long maxSep[3] = {0, 0, 0};
    for (std::size_t li = primeira; li < linhas.size(); ++li) {
        std::string_view l = linhas[li];
        // Lines shorter than two characters are skipped for the separator statistics.
        if (l.size() < 2) continue;
        long long n[3] = {0, 0, 0};
        if (aspas == AspasInternas::BarraInvertida) {
            for (int k = 0; k < 3; ++k) n[k] = SeparadoresR(l, seps[k]);
        } else {
            bool entreAspas = false;
            // The last character is not examined, so "a;" counts no ';' here; the row count below
            // looks at the whole line.
            for (std::size_t i = 0; i + 1 < l.size(); ++i) {
                char ch = l[i];
                if (ch == '"')
                    entreAspas = !entreAspas;
                else if (!entreAspas)
                    for (int k = 0; k < 3; ++k)
                        if (ch == seps[k]) ++n[k];
            }
        }
        for (int k = 0; k < 3; ++k)
            if (n[k] > 0) {
                ++comSep[k];
                maxSep[k] = std::max(maxSep[k], n[k]);
            }
    }
    // A TAB in any counted line wins over ';', and ';' wins over ','. With no separator at all
    // there is no table.
    int k = comSep[0] > 0 ? 0 : comSep[1] > 0 ? 1 : comSep[2] > 0 ? 2 : -1;
    if (k < 0) return res;
    const char sep = seps[k];
    // The decimal mark follows from the separator: ',' gives '.', ';' gives ',', and TAB gives the
    // caller's marcaDecimalTab.
    const char marca = sep == ',' ? '.' : sep == ';' ? ',' : marcaDecimalTab;
    // Rows are counted as the data pass finds them (the separator anywhere in the
    // line), so a last line ending in an empty field is not lost.
    long long comSepEmQualquerLugar = 0;
    for (std::size_t li = primeira; li < linhas.size(); ++li)
        if (linhas[li].find(sep) != std::string_view::npos) ++comSepEmQualquerLugar;
    // One row more than a producer may make, for the totals line.
    long long numLinhas = std::min<long long>(comSepEmQualquerLugar - 1, MaxLinhasTabela + 1);
    // Fewer than 2 means at most a header and one line: no table.
    if (numLinhas < 2) return res;

    // Pass 2: the keyed lines before the header.
    t.Titulo1 = Corta("Dorvan:" + DeUtf8(nome), MaxTituloLido);
    t.Titulo2.clear();
    t.NomeMapa.clear();
    t.SemClasses = true;
    std::vector<Nota> notas;
    // Grows the list so note n fits. A note numbered beyond NumeroDeNotas lengthens it, and gaps
    // stay as empty notes.
    auto notaNumero = [&notas](std::int32_t n) -> Nota& {
        if (static_cast<std::size_t>(n) > notas.size()) notas.resize(static_cast<std::size_t>(n));
        return notas[static_cast<std::size_t>(n) - 1];
    };
    std::size_t i = 0;
    auto resto = [](std::string_view l, std::size_t n) { return l.substr(n); };
    // Runs through the lines before primeira and any after them without the chosen separator. It
    // stops at the header, the first line that has it.
    for (; i < linhas.size() && (i < primeira || linhas[i].find(sep) == std::string_view::npos); ++i) {
        std::string_view l = linhas[i];
        bool aceita = true;
        if (ComecaCom(l, "Titulo1=")) {
            // An empty title is no title: the file's name stands for it, as it does
            // when the line is missing, which is how an empty title is saved.
            std::string titulo = Corta(TiraBrancos(resto(l, 8), EEspacoOuTab), MaxTituloLido);
            if (!titulo.empty()) t.Titulo1 = std::move(titulo);
        } else if (ComecaCom(l, "Titulo2=")) {
            t.Titulo2 = Corta(TiraBrancos(resto(l, 8), EEspacoOuTab), MaxTituloLido);
        } else if (ComecaCom(l, "Rodape=")) {
            t.Rodape = Corta(TiraBrancos(resto(l, 7), EEspacoOuTab), MaxTituloLido);
        } else if (ComecaCom(l, "NumeroDeNotas=")) {
            auto n = LeInteiro(resto(l, 14), kInteiroTabela);
            // A negative count gives no notes, and a count above MaxNotas is cut to MaxNotas.
            if (n) notas.resize(static_cast<std::size_t>(Limita(*n, 0, MaxNotas)));
            aceita = n.has_value();
        } else if (ComecaCom(l, "NotaPos=")) {
            std::string_view v = resto(l, 8);
            std::optional<long long> campos[3];
            for (auto& c : campos) {
                std::size_t p = v.find(',');
                if (p == std::string_view::npos) break;
                c = LeInteiro(v.substr(0, p), kInteiroTabela);
                v.remove_prefix(p + 1);
            }
            aceita = campos[0] && campos[1] && campos[2];
            // A valid line whose number is outside 1..MaxNotas is accepted but not stored. The
            // text is whatever follows the third comma.
            if (aceita && *campos[0] >= 1 && *campos[0] <= MaxNotas) {
                notaNumero(static_cast<std::int32_t>(*campos[0])) = Nota{Limita(*campos[1], INT32_MIN, INT32_MAX), Limita(*campos[2], INT32_MIN, INT32_MAX),
                                    Corta(std::string(v), MaxTituloLido)};
            }
        } else if (ComecaCom(l, "Nota")) {
            // Fixed columns: number at 4..7, row at 8..11, column at 12..14, text from 15. A
            // shorter line gives nullopt and goes to the log.
            auto num = l.size() >= 8 ? LeInteiro(l.substr(4, 4), kInteiroTabela) : std::nullopt;
            auto lin = l.size() >= 12 ? LeInteiro(l.substr(8, 4), kInteiroTabela) : std::nullopt;
            auto col = l.size() >= 15 ? LeInteiro(l.substr(12, 3), kInteiroTabela) : std::nullopt;
            aceita = num && lin && col;
            if (aceita && *num >= 1 && *num <= MaxNotas) {
                notaNumero(static_cast<std::int32_t>(*num)) = Nota{static_cast<std::int32_t>(*lin), static_cast<std::int32_t>(*col),
                                  Corta(std::string(l.substr(15)), MaxTituloLido)};
            }
        } else if (ComecaCom(l, "[Mapa]") || ComecaCom(l, "Colunamapa=")) {
        } else if (ComecaCom(l, "Nomemapa=")) {
            // The map name gets normal slashes before its folder is taken for dirMapas.
            t.NomeMapa = TiraBrancos(BarrasNormais(resto(l, 9)), EEspacoOuTab);
            res.dirMapas = DiretorioDe(t.NomeMapa);
        } else if (ComecaCom(l, "IndCor=")) {
            auto n = LeInteiro(resto(l, 7), kInteiroTabela);
            if (n) t.IndCor = Limita(*n, 0, MaxIndCor);
            aceita = n.has_value();
        } else if (ComecaCom(l, "NumClasses=")) {
            auto n = LeInteiro(resto(l, 11), kInteiroTabela);
            if (n) {
                t.NumClasses = Limita(*n, 0, MaxClasses);
                t.SemClasses = false;
            }
            aceita = n.has_value();
        } else if (l.size() >= 5 && ComecaCom(l, "Cor") && l[3] >= '0' && l[3] <= '9' && l[4] == '=') {
            auto n = LeInteiro(resto(l, 5), kInteiroTabela);
            // The single digit plus 1 picks slot 1..10. Values outside 0..0xFFFFFFFF are accepted
            // as lines but not stored.
            if (n && *n >= 0 && *n <= 0xFFFFFFFFLL) t.Cor[static_cast<std::size_t>(l[3] - '0' + 1)] = static_cast<std::uint32_t>(*n);
            aceita = n.has_value();
        } else if (l.size() >= 8 && ComecaCom(l, "Classe") && l[6] >= '0' && l[6] <= '9' && l[7] == '=') {
            auto v = LeNumeroMaquina(resto(l, 8));
            if (v) t.Classe[static_cast<std::size_t>(l[6] - '0' + 1)] = *v;
            aceita = v.has_value();
        } else if (ComecaCom(l, "Log=")) {
            // "Log=" lines return to the log without their prefix, undoing what TextoTab adds.
            res.log.emplace_back(resto(l, 4));
        } else if (!l.empty() && l[0] != '"') {
            // Other unkeyed lines that do not start with a quote go to the log as they stand.
            // Empty lines and quote-led lines are dropped.
            res.log.emplace_back(l);
        }
        // A keyed line that does not parse is kept where the user can see it.
        if (!aceita) res.log.emplace_back(l);
    }
    // No line holds the separator after the keyed lines, so there is no header and no table.
    if (i >= linhas.size()) return res;

    // The header. Rows x columns cells are allocated at once: sized by what the
    // file fills, and refused when even that would not fit.
    // Counted past the table's limit only to tell the user what was left out.
    const std::int32_t colunasNoArquivo = ColunasPreenchidas(
        linhas, i, sep, numLinhas, static_cast<std::int32_t>(std::min<long long>(maxSep[k], INT32_MAX)), aspas);
    const std::int32_t numColunas = std::min(colunasNoArquivo, MaxColunas);
    auto naoCabe = [&] {
        LiberaTabela(t);
        t.NumLinhas = 0;
        MensagensAtuais().Mostra(MensagemNaoCabe(nome, numLinhas, numColunas));
        res.naoCabe = true;
        return res;
    };
    // Checked before any allocation. A bad_alloc during allocation ends the same way.
    if (!CabeNaMemoria(numLinhas, numColunas)) return naoCabe();
    try {
        std::string_view cab = linhas[i++];
        std::size_t cursor = 0;
        auto titulo = [&] { return TiraBrancos(CampoTexto(cab, cursor, sep, aspas), EEspacoOuTab); };
        std::string t0 = titulo();
        t.AlocaLinhas(static_cast<std::int32_t>(numLinhas), static_cast<std::int32_t>(numLinhas));
        t.DefineNomeColuna(0, t0);
        t.Coluna(0).Decimais = 0;
        // Widths stay 0 until all the values are known.
        t.Coluna(0).Largura = 0;
        for (std::int32_t c = 1; c <= numColunas; ++c) {
            AcrescentaColuna(t, titulo(), 0);
            t.Coluna(c).Largura = 0;
        }
    } catch (const std::bad_alloc&) {
        return naoCabe();
    }
    // The rows start in their natural order.
    t.ColunaOrdem = 0;
    t.OrdemDecrescente = false;
    t.DefineNumNotas(static_cast<std::int32_t>(notas.size()));
    // Notes are moved in number order. Gaps keep empty text and are dropped by ValidaNotas.
    for (std::size_t n = 0; n < notas.size(); ++n) t.Notas(static_cast<std::int32_t>(n) + 1) = std::move(notas[n]);

    // The data lines.
    std::int32_t lidas = 0;
    const std::int32_t cap = t.CapLinhas();
    std::vector<std::int32_t> decimais(static_cast<std::size_t>(numColunas) + 1, 0);
    // Each column's cells at hand: a row touches every column once.
    std::vector<double*> celulas(static_cast<std::size_t>(numColunas) + 1, nullptr);
    for (std::int32_t c = 1; c <= numColunas; ++c) celulas[static_cast<std::size_t>(c)] = t.Coluna(c).Dados.data();
    // Fields that hold no number, by column: read as the rule has it, and told (line of the file).
    std::vector<NaoNumericos> naoNumericos(static_cast<std::size_t>(numColunas) + 1);
    // Reads until capacity. Only lines holding the separator become rows, so blank lines in
    // between are skipped.
    for (; i < linhas.size() && lidas < cap; ++i) {
        std::string_view l = linhas[i];
        if (l.find(sep) == std::string_view::npos) continue;
        std::int32_t r = ++lidas;
        std::size_t cursor = 0;
        t.Rotulo(r) = TiraBrancosDir(CampoTexto(l, cursor, sep, aspas), EEspacoOuTab);
        // A short line leaves its remaining columns unvisited, and those cells keep what
        // allocation gave them.
        for (std::int32_t c = 1; c <= numColunas && cursor < l.size(); ++c) {
            if (auto simples = NumeroSimples(l, cursor, sep, marca)) {
                celulas[static_cast<std::size_t>(c)][r] = simples->valor;
                auto& d = decimais[static_cast<std::size_t>(c)];
                d = std::max(d, simples->decimais);
                continue;
            }
            // The general path: in plain mode the raw field, quotes included, goes to
            // FiltraNumeroCSV.
            const std::string campo = aspas == AspasInternas::Nenhuma ? ProximoCampo(l, cursor, sep)
                                                                       : CampoTexto(l, cursor, sep, aspas);
            if (!CampoEhNumero(campo, marca))
                ContaNaoNumerico(naoNumericos[static_cast<std::size_t>(c)], static_cast<std::int64_t>(i) + 1);
            std::string f = FiltraNumeroCSV(campo, marca);
            t.Dado(c, r) = ValorNumeroCSV(f);
            // The decimals are counted after the '.' of the filtered text. Example: a filtered
            // "12.500" counts 3.
            std::size_t p = f.find('.');
            if (p != std::string::npos) {
                auto d = static_cast<std::int32_t>(std::min<std::size_t>(f.size() - p - 1, MaxDecimaisLidos));
                decimais[static_cast<std::size_t>(c)] = std::max(decimais[static_cast<std::size_t>(c)], d);
            }
        }
    }
    for (std::int32_t c = 1; c <= numColunas; ++c) t.Coluna(c).Decimais = decimais[static_cast<std::size_t>(c)];

    // A last row labelled "Total" is the totals line.
    std::int32_t linhaTotal = lidas > 0 && t.Rotulo(lidas) == "Total" ? lidas : 0;
    // The totals line is not a data row, and the count is capped at MaxLinhasTabela.
    t.NumLinhas = std::min(linhaTotal ? lidas - 1 : lidas, MaxLinhasTabela);
    for (std::int32_t c = 1; c <= numColunas; ++c) {
        ColunaResultados& col = t.Coluna(c);
        col.TipoTotal = TipoTotal::Soma;
        CalculaTotal(t, c);
        if (linhaTotal) {
            double lido = t.Dado(c, linhaTotal);
            // Compared as written, so 0,1 + 0,2 against a stored 0,3 stays a plain sum.
            if (NumeroMaquina(lido, col.Decimais) != NumeroMaquina(col.Total, col.Decimais)) {
                col.Total = lido;
                col.TipoTotal = TipoTotal::PreCalculado;
            }
        }
    }
    // Rows beyond NumLinhas hold nothing.
    for (std::int32_t r = t.NumLinhas + 1; r <= lidas; ++r) {
        t.Rotulo(r).clear();
        for (std::int32_t c = 1; c <= numColunas; ++c) t.Dado(c, r) = 0;
    }

    // The label column is as wide as its longest text, title included, counted in bytes.
    std::size_t larg0 = t.NomeColuna(0).size();
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) larg0 = std::max(larg0, t.Rotulo(r).size());
    t.Coluna(0).Largura = static_cast<std::int32_t>(larg0);
    for (std::int32_t c = 1; c <= numColunas; ++c) {
        ColunaResultados& col = t.Coluna(c);
        // A value column is as wide as its total needs, and at least its title plus 1.
        col.Largura = std::max(LarguraValor(col.Decimais, col.Total), static_cast<std::int32_t>(col.NomeColuna.size()) + 1);
    }

    DetectaCodigo(t);
    // Labels found to carry a row code show it from the start.
    if (t.TamCodigo != SemCodigo) t.MostraCodigo = true;
    // Done after widths and totals, so a written DUMMY column vanishes. The map column is the last
    // real column.
    if (t.NumColunas() > 0 && t.NomeColuna(t.NumColunas()) == "DUMMY") RemoveUltimaColuna(t);
    t.ColunaMapa = t.NumColunas();
    ValidaNotas(t);
    t.Modificada = false;
    // Notes are dropped when no rows remain.
    res.tabela = t.NumLinhas > 0;
    if (!res.tabela) t.DefineNumNotas(0);
    if (res.tabela && colunasNoArquivo > MaxColunas)
        MensagensAtuais().Mostra(MensagemColunasDemais(nome, colunasNoArquivo, MaxColunas));
    // Columns from 1, and none past a dropped "DUMMY".
    const std::string naoNumeros = TextoNaoNumericos(
        nome, naoNumericos,
        [&t](std::size_t c) {
            const auto k = static_cast<std::int32_t>(c);
            return k >= 1 && k <= t.NumColunas() ? std::optional<std::string>(t.NomeColuna(k)) : std::nullopt;
        },
        TratadosTextoTabela, "na linha");
    if (res.tabela && !naoNumeros.empty()) MensagensAtuais().Mostra(naoNumeros);
    return res;
}

// ".csv" and "csv" both register under ".CSV". A second registration replaces the first.
void RegistraGravador(const std::string& extensao, GravadorTabela gravador) {
    std::string e = MaiusculasAscii(extensao);
    if (!e.empty() && e[0] != '.') e.insert(0, ".");
    Gravadores()[e] = std::move(gravador);
}

bool SalvaComo(TabelaResultados& t, const std::string& arquivo, const std::vector<std::string>& log,
               std::string& dirSalva) {
    const std::string ext = ExtensaoMaiuscula(arquivo);
    // .CNV and .SPR need row codes, so they are refused here before anything is written.
    if ((ext == ".CNV" || ext == ".SPR") && t.TamCodigo == SemCodigo) {
        MensagensAtuais().Mostra(ext == ".CNV" ? "Precisa de chave nas linhas para gerar .CNV"
                                               : "Precisa de chave nas linhas para gerar tabela SPRING");
        return false;
    }
    if (ext == ".TAB") {
        GravaTab(t, arquivo, log);
    } else {
        auto g = Gravadores().find(ext);
        // A registered but empty function counts as no writer.
        if (g == Gravadores().end() || !g->second) {
            // The type is named, not the path: a name without one says so.
            const std::string tipo = ext.empty() ? std::string("sem extens\xE3o") : "do tipo \"" + DeUtf8(ext) + "\"";
            MensagensAtuais().Mostra("N\xE3o h\xE1 como salvar arquivos " + tipo + ". A tabela n\xE3o foi salva.");
            return false;
        }
        // When the writer fails, ArquivoAtual and dirSalva stay unchanged. The .TAB path has no
        // failure result here.
        if (!g->second(t, arquivo)) return false;
    }
    t.ArquivoAtual = arquivo;
    dirSalva = DiretorioDe(arquivo);
    return true;
}

// Replaces zero bytes with blanks, so trimming and display treat them as spaces.
std::string NulosComoBrancos(std::string_view campo) {
    std::string r(campo);
    std::replace(r.begin(), r.end(), '\0', ' ');
    return r;
}

bool LeDBFComoTabela(TabelaResultados& t, const std::string& arquivo, const EscolheCamposDBF& escolhe,
                     bool dbfComCP850) {
    dbfRecord h;
    OpenDBF(h, arquivo, true);
    // Estado 0 is treated as a failed open.
    if (h.Estado == 0) return false;
    if (h.NumCampos == 0) {
        // Nothing to choose from, and no column to fill: said, not left to an empty chooser.
        MensagensAtuais().Mostra("O arquivo " + DeUtf8(arquivo) + " n\xE3o tem campos: " +
                                 (h.NumRegs == 1 ? "seu 1 registro n\xE3o tem"
                                                 : "seus " + std::to_string(h.NumRegs) + " registros n\xE3o t\xEAm") +
                                 " valores para a tabela.");
        CloseDBF(h);
        return false;
    }
    std::vector<std::string> nomes;
    for (int i = 1; i <= h.NumCampos; ++i) nomes.push_back(h.Campo(i).Nome);
    // Without a chooser, or when the choice is cancelled, nothing is read.
    std::optional<EscolhaCamposDBF> e = escolhe ? escolhe(nomes) : std::nullopt;
    if (!e || e->campoCodigo < 1 || e->campoCodigo > h.NumCampos || e->campoNome < 1 || e->campoNome > h.NumCampos) {
        CloseDBF(h);
        return false;
    }
    const int kc = e->campoCodigo, kn = e->campoNome;
    // Records beyond MaxLinhasTabela are not read.
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(h.NumRegs, MaxLinhasTabela));
    // "Only number fields": every field read as a number (N, F and the binary numbers).
    auto numerico = [](const CampoDBF& f) {
        const LeituraCampo k = LeituraDoCampo(f);
        return k == LeituraCampo::Inteiro || k == LeituraCampo::Real || k == LeituraCampo::Inteiro4 ||
               k == LeituraCampo::Duplo || k == LeituraCampo::Moeda;
    };
    std::int64_t colunas = 0;
    // Counts the fields that will become columns, so the memory check sees the same number.
    for (int i = 1; i <= h.NumCampos; ++i) colunas += !e->apenasNumericos || numerico(h.Campo(i));
    if (!CabeNaMemoria(n, std::min<std::int64_t>(colunas, MaxColunas))) {
        MensagensAtuais().Mostra(MensagemNaoCabe(arquivo, n, std::min<std::int64_t>(colunas, MaxColunas)));
        CloseDBF(h);
        return false;
    }
    t.AlocaLinhas(n, n);
    // When code and name are the same field, the label is that field alone and carries no code.
    // Otherwise it is code, a space and name, and TamCodigo is the code field's width so the code
    // is its prefix.
    if (kc == kn) {
        t.DefineNomeColuna(0, h.Campo(kc).Nome);
        t.Coluna(0).Largura = LarguraDoTexto(h.Campo(kc));
        t.TamCodigo = SemCodigo;
        t.MostraCodigo = false;
    } else {
        t.DefineNomeColuna(0, h.Campo(kn).Nome);
        // Code width plus name width plus 1 for the joining space.
        t.Coluna(0).Largura = LarguraDoTexto(h.Campo(kc)) + LarguraDoTexto(h.Campo(kn)) + 1;
        t.TamCodigo = LarguraDoTexto(h.Campo(kc));
        t.MostraCodigo = true;
    }
    t.OrdemDecrescente = false;
    t.ColunaOrdem = 0;

    std::vector<int> campos;
    for (int i = 1; i <= h.NumCampos; ++i) {
        const CampoDBF& f = h.Campo(i);
        if (e->apenasNumericos && !numerico(f)) continue;
        // Stops at the first column refused, so later fields are not read.
        if (!AcrescentaColuna(t, f.Nome, f.Decimais)) break;
        t.Coluna(t.NumColunas()).Largura =
            std::max<std::int32_t>(static_cast<std::int32_t>(f.Nome.size()), LarguraDoTexto(f));
        campos.push_back(i);
    }
    // The fields as the browser and SQL read them: code page, binary numbers, memos.
    const LeitorCamposDBF leitor(h, dbfComCP850);
    std::vector<NaoNumericos> naoNumericos(campos.size());
    for (std::int32_t r = 1; r <= n; ++r) {
        readDBF(h, r);
        // The code is kept at its full field width so TamCodigo characters cover it in every row.
        // The name is trimmed on the right.
        std::string rotulo = NulosComoBrancos(leitor.TextoNaLargura(h.RegistroAtual, kc));
        if (kc != kn) rotulo += " " + TiraBrancosDir(NulosComoBrancos(leitor.Texto(h.RegistroAtual, kn)), EEspacoOuTab);
        t.Rotulo(r) = TiraBrancosDir(std::move(rotulo), EEspacoOuTab);
        for (std::size_t j = 0; j < campos.size(); ++j) {
            // The table has no missing value: a number field that holds no number
            // (overflow asterisks) is 0, and counted.
            const std::optional<double> v = NumeroDoCampoDBF(leitor, h.RegistroAtual, campos[j]);
            // A number field without a number is counted with its record number.
            if (!v) ContaNaoNumerico(naoNumericos[j], r);
            t.Dado(static_cast<std::int32_t>(j) + 1, r) = v.value_or(0);
        }
    }
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
        t.Coluna(c).TipoTotal = TipoTotal::Soma;
        CalculaTotal(t, c);
    }
    if (DBFIncompleto(h))
        MensagensAtuais().Mostra(DeUtf8(arquivo) + ": " + MotivoDBFIncompleto(h) + ". A tabela tem os " +
                                 std::to_string(h.NumRegs) + " registros que ele cont\xE9m.");
    const std::string naoNumeros = TextoNaoNumericos(
        arquivo, naoNumericos, [&](std::size_t j) { return std::optional<std::string>(h.Campo(campos[j]).Nome); });
    if (!naoNumeros.empty()) MensagensAtuais().Mostra(naoNumeros);
    CloseDBF(h);
    return true;
}

// Number kinds: nullopt when the value is marked invalid or is not finite. Text fields never give
// nullopt: a text that is no number is 0 and is not counted.
std::optional<double> NumeroDoCampoDBF(const LeitorCamposDBF& leitor, const char* registro, int i) {
    switch (leitor.Leitura(i)) {
    case LeituraCampo::Inteiro:
    case LeituraCampo::Real:
    case LeituraCampo::Inteiro4:
    case LeituraCampo::Duplo:
    case LeituraCampo::Moeda: {
        std::string texto;
        const ValorDBF x = leitor.Valor(registro, i, texto);
        // A value of any other tipo is taken as 0.
        const double v = x.tipo == ValorDBF::Inteiro ? static_cast<double>(x.i) : x.tipo == ValorDBF::Real ? x.d : 0;
        if (x.invalido || !std::isfinite(v)) return std::nullopt;
        return v;
    }
    default:
        // A text takes a number only when its whole text is one: "2013/01/18" is no 2013.
        return LeNumeroMaquina(TiraBrancos(NulosComoBrancos(leitor.Texto(registro, i)), EEspacoOuTab)).value_or(0);
    }
}

std::string TextoNaoNumericos(const std::string& arquivo,
                              const std::vector<std::pair<std::string, NaoNumericos>>& campos,
                              const std::string& tratados, const std::string& onde) {
    // Builds one message: file, the kind of values treated, then each column with its count and
    // first line, separated by "; ". A count of 1 reads as one value at that line.
    std::string texto = DeUtf8(arquivo) + ": valores que n\xE3o s\xE3o n\xFAmeros " + tratados + " em";
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const auto& [nome, c] = campos[i];
        texto += (i == 0 ? " " : "; ") + nome + " (" +
                 (c.quantos == 1 ? "1 valor, " + onde + " " + std::to_string(c.primeiro)
                                 : std::to_string(c.quantos) + " valores, o primeiro " + onde + " " +
                                       std::to_string(c.primeiro)) +
                 ")";
    }
    return texto;
}

std::string TextoNaoNumericos(const std::string& arquivo, const std::vector<NaoNumericos>& contagens,
                              const std::function<std::optional<std::string>(std::size_t)>& nome,
                              const std::string& tratados, const std::string& onde) {
    std::vector<std::pair<std::string, NaoNumericos>> campos;
    // Skips columns with no count and those whose name lookup gives nullopt.
    for (std::size_t k = 0; k < contagens.size(); ++k)
        if (contagens[k].quantos > 0)
            if (std::optional<std::string> n = nome(k)) campos.emplace_back(std::move(*n), contagens[k]);
    // An empty text when nothing is left to report; callers then show no message.
    return campos.empty() ? std::string() : TextoNaoNumericos(arquivo, campos, tratados, onde);
}

} // namespace dorvan
