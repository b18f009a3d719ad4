/*
 * Turns doubles into decimal text and back without using the process locale. Every writer rests on
 * ArredondaDecimal, which takes the shortest round-trip digits from DigitosFixos and rounds that
 * text with ArredondaDigitos. NumeroMaquina, NumeroVirgula, AcrescentaNumero and NumeroUsuario
 * then change only its marks or grouping, and AcrescentaNumero writes whole numbers directly.
 * Readers go through std::from_chars, with ComecaNumero keeping out the words it would also
 * accept, and fold -0 into 0.
 */
#include "platform/Numeros.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace dorvan {

namespace {

// Shortest round-trip text of |valor| in fixed notation: digits and at most one '.'.
std::string DigitosFixos(double valor) {
    // 400 bytes hold the fixed form of any double: the largest finite one has 309 integer digits,
    // and the smallest subnormal needs 324 decimals.
    char buf[400];
    // The sign is left to the callers.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// from_chars also takes "inf", "nan" and "infinity"; no file of ours holds those as numbers.
bool ComecaNumero(std::string_view t, size_t i) {
    // An optional minus, then a digit or a '.', so "-.5" passes and "-inf" does not.
    if (i < t.size() && t[i] == '-') ++i;
    return i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.');
}

// True for text made only of '0' and '.', such as "0.00"; ArredondaDecimal then writes no minus,
// so "-0.00" never appears.
bool SoZeros(const std::string& s) {
    for (char c : s)
        if (c != '0' && c != '.') return false;
    return true;
}

} // namespace

// Rounding depends on the first dropped digit alone: with 2 places, "2" "675" looks at '5' and
// rounds up. A carry runs through inteira and fracao joined as one digit string, so "9" "995" to 2
// places turns "999" into "1000" and splits back as "10" "00". A fracao already short enough is
// padded with zeros and never rounds.
void ArredondaDigitos(std::string& inteira, std::string& fracao, std::size_t decimais) {
    bool sobe = false;
    if (fracao.size() > decimais) {
        sobe = fracao[decimais] >= '5';
        fracao.resize(decimais);
    } else {
        fracao.append(decimais - fracao.size(), '0');
    }
    if (!sobe) return;
    std::string digitos = inteira + fracao;
    std::size_t k = digitos.size();
    while (k > 0 && digitos[k - 1] == '9')
        digitos[--k] = '0';
    if (k == 0)
        digitos.insert(digitos.begin(), '1');
    else
        ++digitos[k - 1];
    inteira = digitos.substr(0, digitos.size() - decimais);
    fracao = digitos.substr(digitos.size() - decimais);
}

// The digits rounded are the shortest text that reads back to the double, not its exact binary
// value: 2.675 is held as 2.67499..., yet its text "2.675" rounds to "2.68".
std::string ArredondaDecimal(double valor, int decimais) {
    // A typed "1000000000" decimals must not ask for a gigabyte of zeros.
    if (decimais > kMaxDecimais) decimais = kMaxDecimais;
    // A value that is not finite gives zero with the requested decimals, e.g. "0.00" for 2, and
    // "0" for zero or negative decimals.
    if (!std::isfinite(valor)) return decimais > 0 ? "0." + std::string(static_cast<size_t>(decimais), '0') : "0";
    if (decimais < 0) decimais = 0;
    // Whole numbers (counts, most cells) need no rounding: their digits, and zeros.
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15) {
        const auto inteiro = static_cast<long long>(valor); // -0 becomes 0
        char buf[24];
        std::string res(buf, std::to_chars(buf, buf + sizeof buf, inteiro).ptr);
        if (decimais > 0) {
            res += '.';
            res.append(static_cast<size_t>(decimais), '0');
        }
        return res;
    }
    std::string d = DigitosFixos(valor);
    size_t ponto = d.find('.');
    std::string inteira = ponto == std::string::npos ? d : d.substr(0, ponto);
    std::string frac = ponto == std::string::npos ? std::string() : d.substr(ponto + 1);
    ArredondaDigitos(inteira, frac, static_cast<size_t>(decimais));
    std::string res = inteira;
    if (decimais > 0) res += "." + frac;
    // -0.004 to 2 places rounds to "0.00" and stays unsigned.
    if (valor < 0 && !SoZeros(res)) res.insert(res.begin(), '-');
    return res;
}

std::string NumeroMaquina(double valor, int decimais) { return ArredondaDecimal(valor, decimais); }

// Decimals are clamped to 0..kMaxDecimais first, so a negative count writes no mark. Whole numbers
// go straight into destino with marca; other values take ArredondaDecimal's text with its '.'
// swapped for marca.
void AcrescentaNumero(std::string& destino, double valor, int decimais, char marca) {
    decimais = std::clamp(decimais, 0, kMaxDecimais);
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 1e15) {
        char buf[24];
        const char* fim = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(valor)).ptr;
        destino.append(buf, static_cast<size_t>(fim - buf));
        if (decimais > 0) {
            destino += marca;
            destino.append(static_cast<size_t>(decimais), '0');
        }
        return;
    }
    std::string s = ArredondaDecimal(valor, decimais);
    if (marca != '.') std::replace(s.begin(), s.end(), '.', marca);
    destino += s;
}

std::string NumeroVirgula(double valor, int decimais) {
    std::string s = ArredondaDecimal(valor, decimais);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string NumeroCurto(double valor) {
    if (!std::isfinite(valor)) return "0";
    if (valor == 0) return "0";
    std::string s = DigitosFixos(valor);
    return valor < 0 ? "-" + s : s;
}

// With a '.' group separator and a ',' decimal point, "1234567.50" becomes "1.234.567,50": a
// separator goes before each digit whose count of digits to the right, itself included, is a
// multiple of three.
QString NumeroUsuario(double valor, int decimais) {
    // Round our own way first, then let the locale group and mark the digits.
    std::string s = ArredondaDecimal(valor, decimais < 0 ? 0 : decimais);
    // The sign is taken off so grouping counts only digits, and the locale's own minus sign goes
    // back on at the end.
    bool negativo = !s.empty() && s[0] == '-';
    if (negativo) s.erase(0, 1);
    size_t ponto = s.find('.');
    std::string inteira = ponto == std::string::npos ? s : s.substr(0, ponto);
    QLocale loc;
    QString grupo = loc.groupSeparator();
    QString out;
    int n = static_cast<int>(inteira.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && !(loc.numberOptions() & QLocale::OmitGroupSeparator)) out += grupo;
        out += QChar(inteira[static_cast<size_t>(i)]);
    }
    if (ponto != std::string::npos) out += loc.decimalPoint() + QString::fromLatin1(s.substr(ponto + 1));
    if (negativo) out.prepend(loc.negativeSign());
    return out;
}

// Blanks are dropped from both ends, with CR and LF dropped only at the end. A '+' is skipped
// unless a '-' follows, so "+-1" fails. from_chars must use every remaining byte, so "12abc" and
// "1,5" give nullopt, as does text out of the double's range.
std::optional<double> LeNumeroMaquina(std::string_view texto) {
    size_t i = 0, f = texto.size();
    while (i < f && (texto[i] == ' ' || texto[i] == '\t')) ++i;
    while (f > i && (texto[f - 1] == ' ' || texto[f - 1] == '\t' || texto[f - 1] == '\r' || texto[f - 1] == '\n')) --f;
    if (i < f && texto[i] == '+' && i + 1 < f && texto[i + 1] != '-') ++i;
    if (i >= f || !ComecaNumero(texto.substr(0, f), i)) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(texto.data() + i, texto.data() + f, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != texto.data() + f) return std::nullopt;
    // -0 compares equal to 0, so this stores +0.
    if (v == 0) v = 0; // no -0
    return v;
}

// Only leading spaces are skipped and the tail is ignored, so "12abc" gives 12; text with no
// number, or one out of range, gives 0.
double LePrefixoNumerico(std::string_view texto) {
    size_t i = 0;
    while (i < texto.size() && texto[i] == ' ') ++i;
    if (i < texto.size() && texto[i] == '+' && i + 1 < texto.size() && texto[i + 1] != '-') ++i;
    if (!ComecaNumero(texto, i)) return 0;
    double v = 0;
    auto r = std::from_chars(texto.data() + i, texto.data() + texto.size(), v, std::chars_format::general);
    if (r.ec != std::errc()) return 0;
    return v == 0 ? 0 : v;
}

double LePrefixoNumerico(std::string_view texto, bool& soNumero) {
    size_t i = 0;
    while (i < texto.size() && texto[i] == ' ') ++i;
    // When nothing is read, fim stays before any '+', so a lone "+" leaves "+" as tail and
    // soNumero false; "   " reads nothing, leaves an empty tail and gives 0 with soNumero true.
    size_t fim = i; // past the number read; nothing read leaves the text from here on
    if (i < texto.size() && texto[i] == '+' && i + 1 < texto.size() && texto[i + 1] != '-') ++i;
    double v = 0;
    if (ComecaNumero(texto, i)) {
        auto r = std::from_chars(texto.data() + i, texto.data() + texto.size(), v, std::chars_format::general);
        if (r.ec == std::errc())
            fim = static_cast<size_t>(r.ptr - texto.data());
        else
            v = 0;
    }
    soNumero = std::all_of(texto.begin() + static_cast<std::ptrdiff_t>(fim), texto.end(),
                           [](char c) { return c == ' ' || c == '\0'; });
    return v == 0 ? 0 : v;
}

} // namespace dorvan
