/*
 * Checks LeInteiro against each named RegraInteiro from a table of cases. Each case holds the rule
 * by reference, the text and the expected result, and the rule's name is shown on failure.
 */
#include "platform/Inteiros.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace dorvan {
namespace {

// Each caller's rule for an integer text: what blanks it allows, which signs, and
// what a number beyond its range gives (nothing, or the nearest end).
TEST(Inteiros, CadaRegraDaSuaForma) {
    constexpr auto nada = std::nullopt;
    struct Caso {
        const char* regra;
        const RegraInteiro& r;
        std::string_view texto;
        std::optional<long long> esperado;
    };
    // In these cases, puro takes no blanks and one sign within -2147483647..2147483647, while
    // campo allows surrounding blanks but none after the sign. codigo clamps to ±0xFFFFFF and
    // rejects trailing blanks, and tabela accepts "+-" but not "-+" over the whole long long
    // range. ajuste reaches the int32 minimum, and modelo reads decimals and exponents, truncating
    // toward zero and rejecting values past 2147483647.
    const Caso casos[] = {
        {"puro", kInteiroPuro, "-12", -12},
        {"puro", kInteiroPuro, "+007", 7},
        {"puro", kInteiroPuro, " 5", nada},
        {"puro", kInteiroPuro, "-", nada},
        {"puro", kInteiroPuro, "+-5", nada},
        {"puro", kInteiroPuro, "1.0", nada},
        {"puro", kInteiroPuro, "2147483647", 2147483647},
        {"puro", kInteiroPuro, "-2147483648", nada},
        {"campo", kInteiroCampo, "\t 42 ", 42},
        {"campo", kInteiroCampo, " - 4", nada},
        {"campo", kInteiroCampo, "2147483648", nada},
        {"campo", kInteiroCampo, "  ", nada},
        {"codigo", kInteiroCodigo, "16777216", 0xFFFFFF},
        {"codigo", kInteiroCodigo, "-99999999999999999999999", -0xFFFFFF},
        {"codigo", kInteiroCodigo, "12 ", nada},
        {"tabela", kInteiroTabela, " +-5\t", -5},
        {"tabela", kInteiroTabela, "-+5", nada},
        {"tabela", kInteiroTabela, "-9223372036854775808", std::numeric_limits<long long>::min()},
        {"tabela", kInteiroTabela, "9223372036854775808", nada},
        {"tabela", kInteiroTabela, "+", nada},
        {"ajuste", kInteiroAjuste, "-2147483648", -2147483647LL - 1},
        {"ajuste", kInteiroAjuste, "2147483648", nada},
        {"ajuste", kInteiroAjuste, " 1", nada},
        {"modelo", kInteiroModelo, " 2.9 ", 2},
        {"modelo", kInteiroModelo, "-1e3", -1000},
        {"modelo", kInteiroModelo, "1e+11", nada},
        {"modelo", kInteiroModelo, "2147483647.5", nada},
        {"modelo", kInteiroModelo, "x", nada},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LeInteiro(c.texto, c.r), c.esperado) << c.regra << " \"" << c.texto << '"';
}

} // namespace
} // namespace dorvan
