#pragma once
// The one reader of integer texts. Formats differ in the blanks, signs and range
// they allow, so each keeps its rule by name instead of a reader of its own.
#include "platform/Texto.h"

#include <climits>
#include <optional>
#include <string_view>

namespace dorvan {

// How a format reads an integer: the blanks it allows around it, the range it takes
// and what a number beyond that range gives. Without `numero` the text is an optional
// sign and decimal digits, nothing else.
struct RegraInteiro {
    bool (*branco)(char) = nullptr; // dropped at both ends; nullptr: none allowed
    long long minimo = -INT_MAX;    // both ends taken
    long long maximo = INT_MAX;
    bool satura = false;   // beyond the range: the nearest end, else no number
    bool maisMenos = false; // a '+' may stand before the '-' ("+-5" is -5)
    bool numero = false;    // any machine number (LeNumeroMaquina), its fraction dropped
};

// DEF lines and the other fixed texts of ours: digits within 32 bits, nothing around.
inline constexpr RegraInteiro kInteiroPuro{};
// Fields of the map formats: the same, spaces and tabs around it allowed.
inline constexpr RegraInteiro kInteiroCampo{.branco = EEspacoOuTab};
// Codes of the conversion tables: the value held at 0xFFFFFF either way, far above
// any table, so a long run of digits still reads as out of every table.
inline constexpr RegraInteiro kInteiroCodigo{.minimo = -0xFFFFFF, .maximo = 0xFFFFFF, .satura = true};
// The table file's counts and positions: spaces and tabs around, the whole 64 bits.
inline constexpr RegraInteiro kInteiroTabela{
    .branco = EEspacoOuTab, .minimo = LLONG_MIN, .maximo = LLONG_MAX, .maisMenos = true};
// Settings, already trimmed by their reader: the whole range of int.
inline constexpr RegraInteiro kInteiroAjuste{.minimo = INT_MIN, .maximo = INT_MAX, .maisMenos = true};
// The query builder's model: any number ("1e3", "2.7") that is a whole int once cut.
inline constexpr RegraInteiro kInteiroModelo{.minimo = INT_MIN, .maximo = INT_MAX, .numero = true};

// The integer `texto` holds under `regra`, or nothing.
std::optional<long long> LeInteiro(std::string_view texto, const RegraInteiro& regra);

} // namespace dorvan
