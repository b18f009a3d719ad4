/*
 * Small byte-level helpers for the readers and writers: trimming with a chosen blank test, ASCII
 * case, quoting, padding and counted nouns.
 */
#include "platform/Texto.h"

#include <algorithm>

namespace dorvan {

// The byte is compared as unsigned, so bytes from 0x80 up, accented 1252 letters among them, are
// never blanks.
bool EBranco(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool EEspacoOuTab(char c) { return c == ' ' || c == '\t'; }

bool EEspaco(char c) { return c == ' '; }

std::string TiraBrancosDir(std::string_view s, bool (*branco)(char)) {
    std::size_t f = s.size();
    while (f > 0 && branco(s[f - 1]))
        --f;
    return std::string(s.substr(0, f));
}

std::string TiraBrancosEsq(std::string_view s, bool (*branco)(char)) {
    std::size_t i = 0;
    while (i < s.size() && branco(s[i]))
        ++i;
    return std::string(s.substr(i));
}

// An all-blank text gives an empty string; the second scan stops at i, so the two ends never
// cross.
std::string TiraBrancos(std::string_view s, bool (*branco)(char)) {
    std::size_t i = 0, f = s.size();
    while (i < f && branco(s[i]))
        ++i;
    while (f > i && branco(s[f - 1]))
        --f;
    return std::string(s.substr(i, f - i));
}

char MaiusculaAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string MaiusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = MaiusculaAscii(c);
    return r;
}

std::string MinusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// With '"', the text say "hi" becomes "say ""hi""" including the outer quotes.
std::string EntreAspasDobradas(std::string_view s, char aspa) {
    std::string r(1, aspa);
    r.reserve(s.size() + 2);
    for (char c : s) {
        r += c;
        if (c == aspa) r += c;
    }
    r += aspa;
    return r;
}

// When the text is already longer than largura, the difference is negative and is clamped to zero
// spaces.
std::string ADireita(std::string_view s, std::ptrdiff_t largura) {
    const auto tamanho = static_cast<std::ptrdiff_t>(s.size());
    std::string r(static_cast<std::size_t>(std::max<std::ptrdiff_t>(largura - tamanho, 0)), ' ');
    return r.append(s);
}

// Only 1 takes the singular; 0 and negative counts use the plural.
std::string Contagem(long long n, std::string_view um, std::string_view varios) {
    return std::to_string(n) + " " + std::string(n == 1 ? um : varios);
}

} // namespace dorvan
