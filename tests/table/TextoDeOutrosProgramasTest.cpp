// Text tables saved by editors and spreadsheets in UTF-8, with or without a BOM,
// read as python3 reads them; 1252 tables as ever.
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "support/ApoioTeste.h"
#include "table/ImportacaoTabela.h"
#include "table/TabelaArquivo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dorvan {
namespace {

// Splits text into lines and each line at every comma into fields, with no quoting; a trailing
// '\r' is dropped so CRLF and LF files give the same fields. A trailing comma gives no empty last
// field, because getline stops at the end of the line.
std::vector<std::vector<std::string>> Campos(const std::string& texto) {
    std::vector<std::vector<std::string>> linhas;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::vector<std::string> campos;
        std::istringstream cl(l);
        for (std::string c; std::getline(cl, c, ',');) campos.push_back(c);
        linhas.push_back(campos);
    }
    return linhas;
}

TEST(TextoDeOutrosProgramas, TableLabelsAndHeaderReadAsTheFileHoldsThem) {
    // The hex escapes are split from the letters that follow ("\xD3" "bitos") because 'b', like
    // 'd', is a hex digit and would otherwise join the escape. The result is a header line and
    // three rows, each ending in CRLF.
    const std::string tabela1252 = "Munic\xEDpio,\xD3" "bitos\r\nS\xE3o Paulo,12\r\nGoi\xE2nia,3\r\nBel\xE9m,5\r\n";
    const std::string utf8 = ParaUtf8(tabela1252);
    struct Caso {
        const char* nome;
        std::string bytes;
        bool python; // the outside reader applies (the file is UTF-8)
        std::size_t avisos;
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, true, 0},
        {"UTF-8 without BOM", utf8, true, 0},
        {"1252 as ever", tabela1252, false, 0},
        {"UTF-8 with a character 1252 lacks", "\xEF\xBB\xBF" + utf8 + "\xE2\x86\x92 Norte,7\r\n", true, 1},
    };
    teste::PastaTemporaria pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = pasta.Grava("tabela.csv", c.bytes);
        // The expected text is compared below with 1252 bytes ("S\xE3o Paulo"). For the UTF-8
        // files it must therefore come back from the outside reader in 1252; for the 1252 file it
        // is the file's own bytes.
        const std::string esperado = c.python ? teste::TextoUtf8PeloPython(arquivo) : tabela1252;
        const auto linhas = Campos(esperado);
        // At least four lines: the header and three rows. The case with the extra row has five.
        ASSERT_GE(linhas.size(), 4u);
        EXPECT_EQ(linhas[1][0], "S\xE3o Paulo");

        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        TabelaResultados t;
        ASSERT_TRUE(LeTabela(t, arquivo, '.').tabela);
        EXPECT_EQ(t.NomeColuna(0), linhas[0][0]);
        EXPECT_EQ(t.NomeColuna(1), linhas[0][1]);
        // NumLinhas leaves out the header, so four parsed lines give 3 rows. Rows are 1-based, so
        // table row r matches linhas[r].
        ASSERT_EQ(t.NumLinhas, static_cast<std::int32_t>(linhas.size() - 1));
        for (std::int32_t r = 1; r <= t.NumLinhas; ++r) EXPECT_EQ(t.Rotulo(r), linhas[r][0]) << r;
        // "Incluir tabela" reads the same text.
        EXPECT_EQ(LeTextoParaIncluir(arquivo), esperado);
        // Only the case with a character outside 1252 expects a warning. It comes from both
        // LeTabela and LeTextoParaIncluir.
        EXPECT_EQ(msgs.Textos().size(), 2 * c.avisos); // once for each reading
    }
}

} // namespace
} // namespace dorvan
