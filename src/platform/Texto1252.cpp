/*
 * Maps between code page 1252 bytes and Unicode code points. Bytes below 0x80 and from 0xA0 up are
 * their own code points; only 0x80..0x9F go through kFaixa80, with TabelaInversa as its reverse.
 * The QString and UTF-8 conversions are built on these two per-character maps.
 * TextoDeOutroPrograma uses the UTF-8 validator to decide whether a file's bytes are UTF-8 or
 * already 1252.
 */
#include "platform/Texto1252.h"

#include <QList>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace dorvan {

namespace {

// 0x80..0x9F: the only range where 1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kFaixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Built once on first use, with the thread-safe initialization of a function-local static. It
// covers only the 32 entries of kFaixa80, because ByteDe1252 handles every other range by
// arithmetic.
const std::unordered_map<char32_t, char>& TabelaInversa() {
    static const std::unordered_map<char32_t, char> tabela = [] {
        std::unordered_map<char32_t, char> t;
        for (int b = 0x80; b < 0xA0; ++b) t.emplace(kFaixa80[b - 0x80], static_cast<char>(b));
        return t;
    }();
    return tabela;
}

} // namespace

char32_t CodigoUnicode1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kFaixa80[byte - 0x80];
    return byte;
}

// Code points from 0x80 to 0x9F also reach the table, so a C1 control survives only if kFaixa80
// lists it; anything unlisted becomes '?'.
char ByteDe1252(char32_t codigo) {
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF)) return static_cast<char>(codigo);
    const auto& inv = TabelaInversa();
    auto it = inv.find(codigo);
    return it == inv.end() ? '?' : it->second;
}

QString ParaQString(std::string_view texto) {
    QString s;
    s.reserve(static_cast<qsizetype>(texto.size()));
    // One QChar per byte, so the QString has the same length as the text.
    for (unsigned char c : texto) s.append(QChar(static_cast<char16_t>(CodigoUnicode1252(c))));
    return s;
}

std::string DeQString(const QString& texto) {
    std::string s;
    s.reserve(static_cast<size_t>(texto.size()));
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one '?' rather than
    // two.
    for (char32_t cp : texto.toUcs4()) s.push_back(ByteDe1252(cp));
    return s;
}

std::string ParaUtf8(std::string_view texto) {
    std::string s;
    s.reserve(texto.size() + texto.size() / 4);
    for (unsigned char c : texto) {
        char32_t cp = CodigoUnicode1252(c);
        // Each code point is written as UTF-8 in one, two or three bytes, by its size; 0xE9 gives
        // C3 A9.
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return s;
}

// Decoding is lenient: a bad lead byte, a cut sequence or a missing continuation writes one '?'
// and moves on one byte, so the bytes after it are tried as new leads.
std::string DeUtf8(std::string_view utf8) {
    std::string s;
    s.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { s.push_back('?'); ++i; continue; }
        if (i + n > utf8.size()) { s.push_back('?'); ++i; continue; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = static_cast<unsigned char>(utf8[i + k]);
            if ((d & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) { s.push_back('?'); ++i; continue; }
        // Overlong forms (a disguised '/' or NUL) and surrogates are not text.
        static constexpr char32_t kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, which is below the two-byte minimum of 0x80, so it is replaced by
        // U+FFFD before the 1252 lookup.
        if (cp < kMinimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        s.push_back(ByteDe1252(cp));
        i += n;
    }
    return s;
}

namespace {

// Length of the UTF-8 sequence at bytes[i] and its code point; 0 when it is not one.
std::size_t SequenciaUtf8(std::string_view bytes, std::size_t i, char32_t& cp) {
    // Applies the same checks as DeUtf8, but any failure returns 0 instead of writing a
    // replacement.
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return 0;
    cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(bytes[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr char32_t kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

bool Utf8Valido(std::string_view bytes) {
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenciaUtf8(bytes, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

TextoDeFora TextoDeOutroPrograma(std::string_view bytes) {
    // The mark is dropped first, so it neither counts as a high byte nor reaches the text.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    TextoDeFora r;
    const bool alto = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Pure ASCII is the same in both encodings, and invalid UTF-8 is taken as 1252, so both are
    // copied unchanged with deUtf8 false.
    if (!alto || !Utf8Valido(bytes)) {
        r.texto.assign(bytes);
        return r;
    }
    r.deUtf8 = true;
    r.texto.reserve(bytes.size());
    std::size_t linha = 1;
    char32_t cp = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        // The bytes were validated above, so SequenciaUtf8 never returns 0 here and the loop
        // always advances.
        i += SequenciaUtf8(bytes, i, cp);
        if (cp == '\n') ++linha;
        const char b = ByteDe1252(cp);
        // A literal '?' is not counted, and the post-increment records the code point and line
        // only for the first replaced character.
        if (b == '?' && cp != '?' && r.trocados++ == 0) {
            r.primeiro = cp;
            r.linhaPrimeiro = linha;
        }
        r.texto.push_back(b);
    }
    return r;
}

} // namespace dorvan
