/*
 * Tests for formula columns: PosFixa turns an infix expression into a postfix string,
 * ValidaExpressao checks that string against a table, and AvaliaFormula evaluates the resulting
 * Formula. NovaColuna chains all of these and appends the result as a new last column. Each case
 * builds a fresh table from TabelaBase. Messages are captured by a MensagensRoteiro bound through
 * a UsaMensagens that lives only for that loop pass, so each case sees only its own messages.
 */
#include "table/Formula.h"

#include "platform/Mensagens.h"
#include "table/TabelaTeste.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvan {
namespace {

using teste::MontaTabela;
using teste::Valores;

// Pop (0 decimals), Obitos (1), and a title with a blank (2).
TabelaResultados TabelaBase() {
    // Row C has a population of 0, so any division by C1 hits a zero divisor in row 3, and the C1
    // column total (300) differs from any single row.
    return MontaTabela({"A", "B", "C"},
                       {{"Pop", {100, 200, 0}, 0}, {"Obitos", {5, 10, 3}, 1}, {"Taxa bruta", {2, 8, 1}, 2}});
}

// Every token in the postfix text is followed by one blank, so the empty expression yields an
// empty string rather than a failure.
TEST(Formula, PostfixOrderFollowsLevelsAndGrouping) {
    struct Caso {
        const char* expressao;
        const char* posfixa;
    } casos[] = {
        {"C2/C1*1000", "C2 C1 / 1000 * "},
        {"2^3^2", "2 3 2 ^ ^ "},   // ^ groups from the right
        {"8-3-2", "8 3 - 2 - "},   // - from the left
        {"LN EXP 2", "2 EXP LN "}, // two functions in a row do not pop each other
        {"LN C1+2", "C1 LN 2 + "},
        {"-C1", "C1 - "},      // a leading minus is an operator
        {"C1 -C2", "C1 -C2 "}, // a minus after a blank sticks to what follows
        {"c1-c2", "C1 C2 - "},
        {"2*-3", "2 -3 * "},
        {"(C1+C2)*C3", "C1 C2 + C3 * "},
        {"(C1", "C1 ( "}, // the check refuses the stray "("
        {"", ""},
    };
    // Every listed case must convert, even the stray "(", which stays in the output for
    // ValidaExpressao to refuse later.
    for (const Caso& c : casos) {
        auto p = PosFixa(c.expressao);
        ASSERT_TRUE(p.has_value()) << c.expressao;
        EXPECT_EQ(*p, c.posfixa) << c.expressao;
    }
    // Only a ")" with no open "(" before it makes the conversion itself fail.
    EXPECT_FALSE(PosFixa(")").has_value());
    EXPECT_FALSE(PosFixa("C1)+(C2").has_value());
}

// Each case gives the new column's row values, its total and its decimals. The total is the
// formula applied to the column totals, not the sum of the rows. For "C2/C1*1000" the rows give
// 5/100*1000=50, 10/200*1000=50 and 3/0 stored as 0, yet the total is 18/300*1000=60. Likewise
// "C2^2" totals 18^2=324, not 25+100+9. Decimals come from the operands: Obitos has 1, so
// "C2/C1*1000" gets 1; "C1*2,5" gets 1 from the constant.
TEST(Formula, ColumnValuesTotalsAndDecimals) {
    struct Caso {
        const char* resposta;
        std::vector<double> valores;
        double total;
        std::int32_t decimais;
    } casos[] = {
        {"C2/C1*1000", {50, 50, 0}, 18.0 / 300 * 1000, 1}, // zero divisor gives 0; total over the totals
        {"2^3^2", {512, 512, 512}, 512, 0},
        {"8-3-2", {3, 3, 3}, 3, 0},
        {"0-C1", {-100, -200, 0}, -300, 0},
        {"C1 - C2", {95, 190, -3}, 282, 1},
        {"C1-C2", {95, 190, -3}, 282, 1},
        {"C1*2,5", {250, 500, 0}, 750, 1},
        {"C1*2.5", {250, 500, 0}, 750, 1},
        {"obitos/POP", {0.05, 0.05, 0}, 0.06, 1}, // titles without blanks, any case
        {"C3*2", {4, 16, 2}, 22, 2},
        {"LN 0", {0, 0, 0}, 0, 0},
        {"LN(C2-C2-1)", {0, 0, 0}, 0, 1}, // logarithm of a negative value
        {"(0-8)^0,5", {0, 0, 0}, 0, 1},   // x^y is 0 for x <= 0
        {"C2^2", {25, 100, 9}, 18 * 18, 1},
        {"1.234,5", {1234.5, 1234.5, 1234.5}, 1234.5, 1},
        {"(C1+C2)*2", {210, 420, 6}, 636, 1},
        // Cases where a skipped guard would still leave a finite, wrong value.
        {"C2/C1+1", {1.05, 1.05, 1}, 1.06, 1},
        {"LN 0+5", {5, 5, 5}, 5, 0},
        {"EXP(LN(0-1))", {1, 1, 1}, 1, 0},
        {"(0-2)^2", {0, 0, 0}, 0, 0},
        {"0^0", {0, 0, 0}, 0, 0},
    };
    // Each case needs its own table, because the new column is added to it.
    for (const Caso& c : casos) {
        TabelaResultados t = TabelaBase();
        MensagensRoteiro m;
        UsaMensagens usa(m);
        // None of these cases may raise a message; a zero divisor or a bad logarithm silently
        // gives 0.
        ASSERT_TRUE(NovaColuna(t, c.resposta)) << c.resposta;
        EXPECT_TRUE(m.Textos().empty()) << c.resposta;
        ASSERT_EQ(t.NumColunas(), 4);
        const ColunaResultados& col = t.Coluna(4);
        EXPECT_EQ(col.NomeColuna, c.resposta);
        EXPECT_EQ(col.Decimais, c.decimais) << c.resposta;
        // The total is computed from the formula over the totals, so it is marked as precalculated
        // rather than summed.
        EXPECT_EQ(col.TipoTotal, TipoTotal::PreCalculado);
        EXPECT_EQ(col.Largura, 13);
        EXPECT_TRUE(t.Modificada);
        std::vector<double> v = Valores(t, 4);
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.valores[i], 1e-9) << c.resposta << " row " << i + 1;
        EXPECT_NEAR(col.Total, c.total, 1e-9) << c.resposta;
    }
}

// A result that is no finite number is stored as 0 and said, naming the first row
// where it happened (or the totals line) and how many values were stored so.
TEST(Formula, ResultsThatAreNoFiniteNumberAreStoredAsZeroAndSaid) {
    // linha is matched as a substring of the single message, and an empty quantos means exactly
    // one value became 0.
    struct Caso {
        const char* expressao;
        std::vector<double> valores;
        double total;
        const char* linha;  // the row the message names
        const char* quantos; // how many values were stored as 0 (empty: one)
    } casos[] = {
        {"EXP 1000", {0, 0, 0}, 0, "linha 1 (A)", "4 valores"},
        {"10^C2^3", {1e125, 0, 1e27}, 0, "linha 2 (B)", "2 valores"}, // 10^1000 overflows
        {"0*EXP 1000", {0, 0, 0}, 0, "linha 1 (A)", "4 valores"},    // undefined, not infinite
        {"C2^300", {std::pow(5.0, 300), 1e300, std::pow(3.0, 300)}, 0, "linha Total", ""},
    };
    // In "10^C2^3" the power groups from the right, so rows give 10^125, 10^1000 and 10^27. The
    // total is 10^(18^3), so only row 2 and the totals line overflow, and the message says "2
    // valores". In "C2^300" every row stays finite and only 18^300 overflows, so the totals line
    // is named with no count.
    for (const Caso& c : casos) {
        TabelaResultados t = TabelaBase();
        MensagensRoteiro m;
        UsaMensagens usa(m);
        ASSERT_TRUE(NovaColuna(t, c.expressao)) << c.expressao;
        ASSERT_EQ(t.NumColunas(), 4);
        std::vector<double> v = Valores(t, 4);
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.valores[i], std::abs(c.valores[i]) * 1e-12) << c.expressao << " row " << i + 1;
        EXPECT_EQ(t.Coluna(4).Total, c.total) << c.expressao;
        ASSERT_EQ(m.Textos().size(), 1u) << c.expressao;
        const std::string msg = m.Textos()[0];
        EXPECT_NE(msg.find(c.linha), std::string::npos) << msg;
        EXPECT_NE(msg.find(" 0"), std::string::npos) << msg;
        // With a single zeroed value the message must not use the plural count at all.
        if (*c.quantos) {
            EXPECT_NE(msg.find(c.quantos), std::string::npos) << msg;
        } else {
            EXPECT_EQ(msg.find("valores"), std::string::npos) << msg;
        }
    }
}

// Text before "=" becomes the title, with surrounding blanks trimmed (" Dobro " gives "Dobro"). A
// title can then be used in a later expression: taxa+dobro gives 50+200, 50+400 and 0+0.
TEST(Formula, TitleBeforeTheEqualsSign) {
    TabelaResultados t = TabelaBase();
    ASSERT_TRUE(NovaColuna(t, "Taxa=C2/C1*1000"));
    EXPECT_EQ(t.NomeColuna(4), "Taxa");
    EXPECT_EQ(Valores(t, 4), (std::vector<double>{50, 50, 0}));
    ASSERT_TRUE(NovaColuna(t, " Dobro = C1*2"));
    EXPECT_EQ(t.NomeColuna(5), "Dobro");
    // The new column can be named by its title in the next expression.
    ASSERT_TRUE(NovaColuna(t, "taxa+dobro"));
    EXPECT_EQ(Valores(t, 6), (std::vector<double>{250, 450, 0}));
}

// The title and the expression differ only in the case of the accented first letter, and the match
// still finds column 1, so row A's 4 doubles to 8.
TEST(Formula, AccentedTitlesMatchInAnyCase) {
    TabelaResultados t = MontaTabela({"A"}, {{"\xD3"
                                              "bitos",
                                              {4}}});
    ASSERT_TRUE(NovaColuna(t, "\xF3"
                              "bitos*2"));
    EXPECT_EQ(t.Dado(2, 1), 8);
}

TEST(Formula, LnOfExpIsTheArgument) {
    TabelaResultados t = TabelaBase();
    ASSERT_TRUE(NovaColuna(t, "LN EXP 2"));
    EXPECT_NEAR(t.Dado(4, 1), 2, 1e-12);
}

// A refused expression must leave exactly one message, the original three columns, and the table
// unmodified. The message names the offending token in upper case. "()" counts as empty. "C4" is
// the column being created, so it cannot name itself. "C1 -C2" fails because "-C2" is read as one
// name, and "1E999" fails as a number out of range.
TEST(Formula, MalformedExpressionsAreRefusedWithTheirMessage) {
    struct Caso {
        const char* expressao;
        std::string mensagem;
    } casos[] = {
        {"", "Express\xE3o vazia"},
        {"()", "Express\xE3o vazia"},
        {")", ") n\xE3o identificado"},
        {"C1)", ") n\xE3o identificado"},
        {"(C1", "( n\xE3o identificado"},
        {"LN", "Fun\xE7\xE3o LN necessita de um operando!"},
        {"exp", "Fun\xE7\xE3o EXP necessita de um operando!"},
        {"C1 C2", "Falta operador na express\xE3o"},
        {"C99", "C99 n\xE3o identificado"},
        {"C4", "C4 n\xE3o identificado"}, // the new column itself
        {"C0", "C0 n\xE3o identificado"},
        {"xyz*2", "XYZ n\xE3o identificado"},
        {"Taxa bruta", "TAXA n\xE3o identificado"}, // a title with a blank is two words
        {"-C1", "Opera\xE7\xE3o - necessita de dois operandos!"},
        {"C1+", "Opera\xE7\xE3o + necessita de dois operandos!"},
        {"C1 -C2", "-C2 n\xE3o identificado"},
        {"1,2,3", "1,2,3 n\xE3o identificado"},
        {"1E999", "1E999 n\xE3o identificado"},
    };
    for (const Caso& c : casos) {
        TabelaResultados t = TabelaBase();
        MensagensRoteiro m;
        UsaMensagens usa(m);
        EXPECT_FALSE(NovaColuna(t, c.expressao)) << c.expressao;
        EXPECT_EQ(m.Textos(), std::vector<std::string>{c.mensagem}) << c.expressao;
        EXPECT_EQ(t.NumColunas(), 3) << c.expressao;
        EXPECT_FALSE(t.Modificada) << c.expressao;
    }
}

// Fills the table with plain columns until the limit is reached.
TEST(Formula, ColumnLimitAddsNothingSilently) {
    TabelaResultados t = TabelaBase();
    while (t.NumColunas() < MaxColunas)
        ASSERT_TRUE(AcrescentaColuna(t, "x", 0));
    MensagensRoteiro m;
    UsaMensagens usa(m);
    // At the column limit NovaColuna returns false without saying anything.
    EXPECT_FALSE(NovaColuna(t, "C1*2"));
    EXPECT_TRUE(m.Textos().empty());
    EXPECT_EQ(t.NumColunas(), MaxColunas);
}

// Calls the steps separately to show that ValidaExpressao rewrites titles, in any case, as column
// references and reports decimals through its out-parameter.
TEST(Formula, CheckRewritesTitlesAsColumnNumbers) {
    TabelaResultados t = TabelaBase();
    auto p = PosFixa("obitos/pop*1000");
    ASSERT_TRUE(p);
    // Starts at -1 so the check visibly has to set it; it comes out as 1, from Obitos.
    std::int32_t decimais = -1;
    std::string nova;
    Formula f;
    ASSERT_TRUE(ValidaExpressao(t, 3, *p, decimais, nova, f));
    EXPECT_EQ(nova, "C2 C1 / 1000 * ");
    EXPECT_EQ(decimais, 1);
    // The callback gives 4 for column 1 and 2 for any other column, so C2 C1 / 1000 * evaluates to
    // 2/4*1000 = 500.
    EXPECT_DOUBLE_EQ(AvaliaFormula(f, [](std::int32_t n) { return n == 1 ? 4.0 : 2.0; }), 500);
}

} // namespace
} // namespace dorvan
