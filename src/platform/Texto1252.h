#pragma once
// Text inside the system is Windows code page 1252 bytes held in std::string.
// These are the only conversions to and from Unicode: Qt's QString at the window
// boundary, UTF-8 for the console and for file names.
#include <QString>
#include <string>
#include <string_view>

namespace dorvan {

// Unicode code point of each 1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value,
// so every byte survives a round trip.
char32_t CodigoUnicode1252(unsigned char byte);

// The 1252 byte of a code point, or '?' when the code page has none.
char ByteDe1252(char32_t codigo);

QString ParaQString(std::string_view texto1252);
std::string DeQString(const QString& texto);

std::string ParaUtf8(std::string_view texto1252);
std::string DeUtf8(std::string_view utf8);

// True when the bytes are wholly valid UTF-8: no stray or cut sequence, overlong
// form, surrogate or code point past U+10FFFF.
bool Utf8Valido(std::string_view bytes);

// Text taken from a file another program may have written. Editors and
// spreadsheets save UTF-8, often behind a byte-order mark; this program writes
// 1252, and 1252 text with accents is practically never valid UTF-8.
struct TextoDeFora {
    std::string texto;           // 1252
    bool deUtf8 = false;         // the file held UTF-8 that was converted
    std::size_t trocados = 0;    // characters 1252 lacks, now '?'
    char32_t primeiro = 0;       // the first of them
    std::size_t linhaPrimeiro = 0; // and its line, from 1
};
// Drops a leading UTF-8 byte-order mark; converts text that has bytes >= 0x80 and
// is wholly valid UTF-8; anything else is 1252 and stays as it is.
TextoDeFora TextoDeOutroPrograma(std::string_view bytes);

} // namespace dorvan
