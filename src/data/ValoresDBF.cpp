/*
 * Turns the raw bytes of one DBF field into a typed value or text, reading memos from the FPT or
 * DBT file beside the DBF. LeituraDoCampo maps each field's type letter and size to a way of
 * reading it. LeitorCamposDBF computes these once per field and opens the memo file only when a
 * memo or object field exists. Valor gives a ValorDBF whose text may point into the record or into
 * the caller's string. Texto and TextoNaLargura give a field as text, and PoeCampoBinario works
 * the other way, writing a number into a binary numeric field.
 */
#include "data/ValoresDBF.h"

#include "platform/Binario.h"
#include "platform/Numeros.h"
#include "data/UConvert.h"
#include "platform/Arquivos.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvan {

namespace {

// The 8 bytes that open a dBASE IV memo block.
constexpr unsigned char AssinaturaDBT4[4] = {0xFF, 0xFF, 0x08, 0x00};
// Julian day of 1970-01-01.
constexpr std::int64_t JulianoDe1970 = 2440588;

// Trailing spaces and NULs are padding and are cut; at the front only spaces are removed.
std::string_view Apara(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Lets 850 text that is pure ASCII skip the conversion, so Valor can return a view into the record
// without copying.
bool SoAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Pads with zeros on the left to largura and never shortens: (7, 2) gives "07", and (12345, 4)
// stays "12345".
std::string Digitos(std::int64_t v, int largura) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < largura) s.insert(0, static_cast<std::size_t>(largura) - s.size(), '0');
    return s;
}

// The memo file of a DBF: the same name with this extension, letter case ignored.
std::string ArquivoAoLado(const std::string& dbf, const char* extensao) {
    namespace fs = std::filesystem;
    const std::string nome = fs::path(dbf).replace_extension(extensao).string();
    struct stat st {};
    if (::stat(nome.c_str(), &st) == 0) return nome;
    return ResolveNome(nome);
}

// A memo field's block number: 4 binary bytes in FoxPro's later versions, else
// digits written as text. 0 with invalido when the field holds no number.
std::uint32_t BlocoDoMemo(std::string_view bruto, bool& invalido) {
    invalido = false;
    // A 4-byte field is taken as binary whatever its bytes. Any other width is parsed as digits:
    // blanks give block 0 without invalido, while letters or a value past 32 bits set it.
    if (bruto.size() == 4) return Le32(bruto.data());
    const std::string_view v = Apara(bruto);
    std::uint32_t n = 0;
    if (v.empty()) return 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size()) {
        invalido = true;
        return 0;
    }
    return n;
}

// A currency value exact to the ten-thousandth, as the file holds it.
std::string TextoMoeda(const char* bruto) {
    // Example: a raw value of -12345 gives a magnitude of 12345, with 2345 after the point, so
    // "-1.2345"; a raw 5 gives "0.0005".
    const std::int64_t v = static_cast<std::int64_t>(Le64(bruto));
    // The magnitude is taken in unsigned arithmetic so the most negative 64-bit value still has
    // one.
    const std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string f = std::to_string(a % 10000);
    return (v < 0 ? "-" : "") + std::to_string(a / 10000) + "." + std::string(4 - f.size(), '0') + f;
}

} // namespace

// DataHora becomes 14 digits (date and time without separators or milliseconds), or 14 blanks, and
// is padded on the right but never cut. Integer, currency and double are right-aligned in largura,
// with all '*' when too long. Example with largura 4: -5 gives "  -5" and 123456 gives "****". Any
// other kind gives empty text.
void TextoComoCampoDeTexto(LeituraCampo k, const char* bruto, std::size_t largura, std::string& saida) {
    switch (k) {
    case LeituraCampo::DataHora: {
        const std::uint32_t dia = Le32(bruto);
        saida.assign(14, ' ');
        // Eight blanks read as a nonzero day number, so a blank field is tested separately.
        if (dia != 0 && std::string_view(bruto, 8).find_first_not_of(' ') != std::string_view::npos) {
            const std::string t = TextoDataHora(dia, Le32(bruto + 4));
            std::size_t j = 0;
            for (std::size_t i = 0; i < 19; ++i)
                if (t[i] >= '0' && t[i] <= '9') saida[j++] = t[i];
        }
        if (largura > saida.size()) saida.resize(largura, ' ');
        return;
    }
    case LeituraCampo::Inteiro4:
        saida = std::to_string(static_cast<std::int32_t>(Le32(bruto)));
        break;
    case LeituraCampo::Moeda:
        saida = TextoMoeda(bruto);
        break;
    case LeituraCampo::Duplo: {
        const std::uint64_t b = Le64(bruto);
        double d = 0;
        std::memcpy(&d, &b, sizeof d);
        saida = TextoDoReal(d);
        break;
    }
    default:
        saida.clear();
        return;
    }
    if (largura == 0) return;
    if (saida.size() > largura)
        saida.assign(largura, '*');
    else
        saida.insert(0, largura - saida.size(), ' ');
}

// The binary types I, Y and T are typed only at their exact binary size; any other size is read as
// text.
LeituraCampo LeituraDoCampo(const CampoDBF& c) {
    switch (c.Tipo) {
    case 'N':
        return c.Decimais > 0 ? LeituraCampo::Real : LeituraCampo::Inteiro;
    case 'F':
        return LeituraCampo::Real;
    case 'D':
        return LeituraCampo::Data;
    case 'L':
        return LeituraCampo::Logico;
    case 'I':
        return c.Tamanho == 4 ? LeituraCampo::Inteiro4 : LeituraCampo::Texto;
    case 'Y':
        return c.Tamanho == 8 ? LeituraCampo::Moeda : LeituraCampo::Texto;
    case 'T':
        return c.Tamanho == 8 ? LeituraCampo::DataHora : LeituraCampo::Texto;
    case 'B':
        // FoxPro's double; dBASE's B is a binary memo, its block number written as text.
        return c.Tamanho == 8 ? LeituraCampo::Duplo : LeituraCampo::Objeto;
    case 'M':
        return LeituraCampo::Memo;
    case 'G':
    case 'P':
        return LeituraCampo::Objeto;
    default:
        return LeituraCampo::Texto;
    }
}

int LarguraDoTexto(const CampoDBF& c) {
    switch (LeituraDoCampo(c)) {
    case LeituraCampo::Inteiro4:
        return 11; // -2147483648
    case LeituraCampo::Duplo:
        return 24; // -1.2345678901234567e-308
    case LeituraCampo::Moeda:
        return 21; // -922337203685477.5808
    case LeituraCampo::DataHora:
        return 23; // YYYY-MM-DD HH:MM:SS.mmm
    case LeituraCampo::Memo:
        // A memo's text column is at least 30 wide, whatever the field's own size.
        return std::max<int>(c.Tamanho, 30);
    default:
        return c.Tamanho;
    }
}

// Gives the shortest text that reads back as the same double; an empty string if to_chars fails.
std::string TextoDoReal(double d) {
    char b[40];
    auto [p, ec] = std::to_chars(b, b + sizeof b, d);
    return ec == std::errc() ? std::string(b, p) : std::string();
}

std::string TextoDataHora(std::uint32_t diaJuliano, std::uint32_t milissegundos) {
    // Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
    std::int64_t z = static_cast<std::int64_t>(diaJuliano) - JulianoDe1970 + milissegundos / 86400000u;
    const std::uint32_t ms = milissegundos % 86400000u;
    // Worked example: day 2440588 with 0 ms gives z = 0, then 719468. That yields era 4, doe
    // 135080, yoe 369, doy 306 and mp 10, so the day is 1, the month is 1, and the year is 369 +
    // 1600 + 1 = 1970. Milliseconds of a full day or more carry into the day count first.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t dia = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t mes = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t ano = yoe + era * 400 + (mes <= 2);
    std::string s = Digitos(ano, 4) + "-" + Digitos(mes, 2) + "-" + Digitos(dia, 2) + " " + Digitos(ms / 3600000, 2) +
                    ":" + Digitos(ms / 60000 % 60, 2) + ":" + Digitos(ms / 1000 % 60, 2);
    if (ms % 1000 != 0) s += "." + Digitos(ms % 1000, 3);
    return s;
}

ArquivoMemoDBF::ArquivoMemoDBF(const std::string& dbf) {
    // .fpt is tried before .dbt, and the first one that opens as a regular file is used.
    for (const char* ext : {".fpt", ".dbt"}) {
        const std::string nome = ArquivoAoLado(dbf, ext);
        if (nome.empty()) continue;
        const int fd = ::open(nome.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        nome_ = nome;
        fpt_ = ext[1] == 'f';
        tamanho_ = static_cast<std::uint64_t>(st.st_size);
        break;
    }
    if (fd_ < 0) return;
    char cab[22] = {};
    const std::size_t lidos = LeNaPosicao(fd_, cab, sizeof cab, 0, nome_);
    if (fpt_) {
        // The FPT block size is a big-endian 16-bit value at offset 6; a header shorter than 8
        // bytes leaves 0, which makes every Le fail.
        tamBlocoFPT_ = lidos >= 8 ? Be16(cab + 6) : 0;
    } else if (lidos >= 22) {
        // dBASE IV keeps its block size here; dBASE III leaves zeros (512).
        const std::uint16_t t = Le16(cab + 20);
        if (t >= 8) tamBlocoDBT_ = t;
    }
}

ArquivoMemoDBF::~ArquivoMemoDBF() {
    if (fd_ >= 0) ::close(fd_);
}

// Block 0 means no memo. Both the FPT and the dBASE IV lengths are checked against the bytes left
// in the file, so a damaged length cannot force a read or allocation past its end.
bool ArquivoMemoDBF::Le(std::uint32_t bloco, std::string& dados, bool& binario) const {
    dados.clear();
    binario = false;
    if (fd_ < 0 || bloco == 0) return false;
    if (fpt_) {
        if (tamBlocoFPT_ == 0) return false;
        // Example: with 64-byte blocks, block 3 starts at 192, and its data follows the 8-byte
        // block header at 200.
        const std::uint64_t pos = static_cast<std::uint64_t>(bloco) * tamBlocoFPT_;
        char cab[8];
        if (pos + 8 > tamanho_ || LeNaPosicao(fd_, cab, 8, pos, nome_) < 8) return false;
        const std::uint32_t tipo = Be32(cab);
        const std::uint32_t n = Be32(cab + 4);
        if (n > tamanho_ - pos - 8) return false;
        dados.resize(n);
        if (LeNaPosicao(fd_, dados.data(), n, pos + 8, nome_) < n) return false;
        // A block of type 1 is text; any other type is handed out as bytes.
        binario = tipo != 1;
        return true;
    }
    // A dBASE IV block says its length; a dBASE III text runs to 0x1A, block after block.
    const std::uint64_t pos4 = static_cast<std::uint64_t>(bloco) * tamBlocoDBT_;
    char cab[8];
    if (pos4 + 8 <= tamanho_ && LeNaPosicao(fd_, cab, 8, pos4, nome_) == 8 &&
        std::memcmp(cab, AssinaturaDBT4, 4) == 0) {
        std::uint32_t n = Le32(cab + 4);
        n = n >= 8 ? n - 8 : 0; // the length counts the block's own 8 bytes
        if (n > tamanho_ - pos4 - 8) return false;
        dados.resize(n);
        return LeNaPosicao(fd_, dados.data(), n, pos4 + 8, nome_) == n;
    }
    // dBASE III numbers 512-byte blocks whatever its header holds.
    std::uint64_t pos = static_cast<std::uint64_t>(bloco) * 512;
    // A dBASE III text runs until a 0x1A byte or the end of the file, 512 bytes at a time.
    if (pos >= tamanho_) return false;
    char pedaco[512];
    for (;;) {
        const std::size_t n = LeNaPosicao(fd_, pedaco, sizeof pedaco, pos, nome_);
        const char* fim = static_cast<const char*>(std::memchr(pedaco, 0x1A, n));
        if (fim) {
            dados.append(pedaco, static_cast<std::size_t>(fim - pedaco));
            return true;
        }
        dados.append(pedaco, n);
        if (n < sizeof pedaco) return true; // the file ends the text
        pos += n;
    }
}

// An empty arquivo means h.Nome is the path next to which the memo file is looked for.
LeitorCamposDBF::LeitorCamposDBF(const dbfRecord& h, bool DBFcomCP850, const std::string& arquivo)
    : campos_(h.Campos), cp850_(TextoEmCP850(h, DBFcomCP850)) {
    bool comMemo = false;
    for (const CampoDBF& c : campos_) {
        leituras_.push_back(LeituraDoCampo(c));
        comMemo = comMemo || leituras_.back() == LeituraCampo::Memo || leituras_.back() == LeituraCampo::Objeto;
    }
    if (comMemo) memo_ = std::make_unique<ArquivoMemoDBF>(arquivo.empty() ? h.Nome : arquivo);
}

// The field number i counts from 1. Text in the result points either into the record or into
// texto, so it is valid only while both stay unchanged.
ValorDBF LeitorCamposDBF::Valor(const char* registro, int i, std::string& texto) const {
    ValorDBF r;
    const CampoDBF& campo = campos_[static_cast<std::size_t>(i - 1)];
    const std::string_view bruto(registro + campo.Deslocamento, campo.Tamanho);
    switch (Leitura(i)) {
    case LeituraCampo::Texto: {
        std::string_view v = bruto;
        // Only trailing padding is removed here, so leading spaces of a character field are kept.
        while (!v.empty() && (v.back() == ' ' || v.back() == '\0'))
            v.remove_suffix(1);
        if (v.empty()) break;
        r.tipo = ValorDBF::Texto;
        if (cp850_ && !SoAscii(v)) {
            texto = OemParaAnsi(v);
            r.s = texto;
        } else {
            r.s = v;
        }
        break;
    }
    case LeituraCampo::Inteiro: {
        std::string_view v = Apara(bruto);
        if (v.empty()) break;
        if (v.front() == '+') v.remove_prefix(1);
        std::int64_t n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec == std::errc() && p == v.data() + v.size()) {
            r.tipo = ValorDBF::Inteiro;
            r.i = n;
            break;
        }
        // A value that is not a whole int64, such as "12.5" in a field without decimals or an
        // overflowing one, is parsed again as a real.
        [[fallthrough]];
    }
    case LeituraCampo::Real: {
        std::string_view v = Apara(bruto);
        if (v.empty()) break;
        // from_chars refuses a leading '+', so it is dropped first: "  +3.50" gives 3.5. A lone
        // "+" becomes empty and is caught below.
        if (v.front() == '+') v.remove_prefix(1);
        double d = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
        if (!v.empty() && ec == std::errc() && p == v.data() + v.size()) {
            r.tipo = ValorDBF::Real;
            r.d = d;
        } else {
            // Unparseable text gives a null value marked invalid.
            r.invalido = true;
        }
        break;
    }
    case LeituraCampo::Data: {
        std::string_view v = Apara(bruto);
        if (v.empty() || v == "00000000") break; // no date
        const bool digitos =
            v.size() == 8 && std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        r.tipo = ValorDBF::Texto;
        // Eight digits gain dashes, giving YYYY-MM-DD; any other text is passed through as it
        // stands.
        if (digitos)
            texto = {v[0], v[1], v[2], v[3], '-', v[4], v[5], '-', v[6], v[7]};
        else
            texto = v;
        r.s = texto;
        break;
    }
    case LeituraCampo::Logico: {
        const char l = bruto.empty() ? ' ' : bruto.front();
        // strchr finds the terminator too: a zero byte is no answer.
        if (l == '\0') break;
        // T, Y or S in either case give 1, and F or N give 0; any other byte, such as a blank or
        // '?', gives null.
        if (std::strchr("TtYySs", l)) {
            r.tipo = ValorDBF::Inteiro;
            r.i = 1;
        } else if (std::strchr("FfNn", l)) {
            r.tipo = ValorDBF::Inteiro;
            r.i = 0;
        }
        break;
    }
    // Binary numeric fields always give a value, never null.
    case LeituraCampo::Inteiro4:
        r.tipo = ValorDBF::Inteiro;
        r.i = static_cast<std::int32_t>(Le32(bruto.data()));
        break;
    case LeituraCampo::Duplo: {
        const std::uint64_t b = Le64(bruto.data());
        std::memcpy(&r.d, &b, sizeof r.d);
        r.tipo = ValorDBF::Real;
        break;
    }
    case LeituraCampo::Moeda:
        r.tipo = ValorDBF::Real;
        // As a double the currency value can lose digits; Texto goes through TextoMoeda for the
        // exact ones.
        r.d = static_cast<double>(static_cast<std::int64_t>(Le64(bruto.data()))) / 10000.0;
        break;
    case LeituraCampo::DataHora: {
        // Blanks or day 0: no date.
        const std::uint32_t dia = Le32(bruto.data());
        if (dia == 0 || bruto.find_first_not_of(' ') == std::string_view::npos) break;
        texto = TextoDataHora(dia, Le32(bruto.data() + 4));
        r.tipo = ValorDBF::Texto;
        r.s = texto;
        break;
    }
    case LeituraCampo::Memo:
    case LeituraCampo::Objeto: {
        // A memo number that cannot be parsed sets invalido. Block 0, a missing memo file or a
        // failed read gives null.
        const std::uint32_t bloco = BlocoDoMemo(bruto, r.invalido);
        bool binario = false;
        if (!memo_ || !memo_->Le(bloco, texto, binario)) break;
        // Object fields and binary memo blocks give bytes; text memos are converted from 850 when
        // the file uses it.
        if (binario || Leitura(i) == LeituraCampo::Objeto) {
            r.tipo = ValorDBF::Bytes;
        } else {
            r.tipo = ValorDBF::Texto;
            if (cp850_) texto = OemParaAnsi(texto);
        }
        r.s = texto;
        break;
    }
    }
    return r;
}

// Binary numeric kinds are right-aligned and all others left-aligned; text longer than the width
// is cut.
std::string LeitorCamposDBF::TextoNaLargura(const char* registro, int i) const {
    const std::size_t largura = static_cast<std::size_t>(LarguraDoTexto(campos_[static_cast<std::size_t>(i - 1)]));
    std::string t = Texto(registro, i);
    const LeituraCampo k = Leitura(i);
    if (t.size() < largura) {
        if (k == LeituraCampo::Inteiro4 || k == LeituraCampo::Duplo || k == LeituraCampo::Moeda)
            t.insert(0, largura - t.size(), ' ');
        else
            t.append(largura - t.size(), ' ');
    } else if (t.size() > largura) {
        t.resize(largura);
    }
    return t;
}

bool PoeCampoBinario(const CampoDBF& c, std::string_view texto, char* registro) {
    char* destino = registro + c.Deslocamento;
    // The field is zeroed first, so empty input (after trimming spaces and tabs) succeeds with
    // zeros, and a refused value still leaves the field zeroed.
    std::fill_n(destino, c.Tamanho, '\0');
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t')) texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t')) texto.remove_suffix(1);
    if (texto.empty()) return true;
    const std::optional<double> v = LeNumeroMaquina(texto);
    if (!v || !std::isfinite(*v)) return false;
    switch (LeituraDoCampo(c)) {
    case LeituraCampo::Inteiro4:
        // Only a whole number within the int32 range fits.
        if (*v != std::trunc(*v) || *v < INT32_MIN || *v > INT32_MAX) return false;
        Poe32(destino, static_cast<std::uint32_t>(static_cast<std::int32_t>(*v)));
        return true;
    case LeituraCampo::Duplo: {
        std::uint64_t b = 0;
        std::memcpy(&b, &*v, sizeof b);
        Poe64(destino, b);
        return true;
    }
    case LeituraCampo::Moeda: {
        // The value is rounded to ten-thousandths: 1.23456 becomes 12346. The 9.2e18 bound keeps
        // it inside int64.
        const double d = std::round(*v * 10000.0);
        if (std::abs(d) >= 9.2e18) return false;
        Poe64(destino, static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
        return true;
    }
    default:
        return false;
    }
}

// Kinds stored as text return the raw field bytes with their padding, converted from 850 when
// needed. Currency uses the exact text, and every other kind goes through Valor, where null gives
// empty text.
std::string LeitorCamposDBF::Texto(const char* registro, int i) const {
    const CampoDBF& campo = campos_[static_cast<std::size_t>(i - 1)];
    const std::string_view bruto(registro + campo.Deslocamento, campo.Tamanho);
    std::string texto;
    switch (Leitura(i)) {
    case LeituraCampo::Texto:
    case LeituraCampo::Inteiro:
    case LeituraCampo::Real:
    case LeituraCampo::Data:
    case LeituraCampo::Logico:
        return cp850_ ? OemParaAnsi(bruto) : std::string(bruto);
    case LeituraCampo::Moeda:
        return TextoMoeda(bruto.data());
    default:
        break;
    }
    const ValorDBF v = Valor(registro, i, texto);
    switch (v.tipo) {
    case ValorDBF::Inteiro:
        return std::to_string(v.i);
    case ValorDBF::Real:
        return TextoDoReal(v.d);
    case ValorDBF::Texto:
        return std::string(v.s);
    default:
        return {};
    }
}

} // namespace dorvan
