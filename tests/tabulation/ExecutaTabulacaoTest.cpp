// End-to-end runs over small DBF and DBC files, against tables counted by hand.
#include "ApoioTabulacao.h"
#include "data/LeDBF32.h"
#include "data/Ucomprim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <string>

namespace dorvan::teste {
namespace {

using Linhas_ = std::vector<std::string>;

// Masculino holds ages 025 and 010, Feminino 070 and 050, and the SEXO 3 record is left out, so
// five records read give a total of 4.
TEST_F(TabulacaoTeste, RowByColumnCountsWithTotalColumnTitlesAndExactLog) {
    GravaDados("A.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Coluna = Item(def.ListColunas, "Faixa etaria");
    op.Arquivos = {"A.DBF"};
    op.Threads = 1;
    ResultadoTabulacao r = Roda();
    EXPECT_EQ(r.Fim, FimTabulacao::Pronta);
    // Counts the records read, not those that reach the table.
    EXPECT_EQ(r.RegistrosLidos, 5);
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;0-19;20-59;60+;Total", "Masculino;1;1;0;2", "Feminino;0;1;1;2",
                                 "Total;1;2;1;4"}));
    EXPECT_EQ(t.Titulo1, "Obitos de teste");
    EXPECT_EQ(t.Titulo2, "Freq\xFC\xEAncia por Faixa etaria segundo Sexo");
    EXPECT_EQ(t.Rodape, "Fonte: teste");
    // A chosen column adds the Coluna line; the time line comes last, as the next check shows.
    EXPECT_EQ(LogSemTempo(), (Linhas_{"[op\xE7\xF5" "es]", "DEF=" + arquivoDef, "Linha=Sexo", "Coluna=Faixa etaria",
                                      "Incremento=Freq\xFC\xEAncia", "[Arquivos]", "A.DBF", "Registros_Processados= 5"}));
    EXPECT_EQ(log.Linhas().back().substr(0, 17), "Tempo_Decorrido= ");
    EXPECT_TRUE(msgs.Textos().empty());
    EXPECT_EQ(t.Coluna(0).Largura, 9);
    // SEXO.CNV labels start with no code, unlike the UF.CNV labels of the selections test.
    EXPECT_EQ(t.TamCodigo, SemCodigo);
}

TEST_F(TabulacaoTeste, EachUnclassifiedModeForRows) {
    GravaDados("A.DBF", RegistrosA());
    struct Caso {
        const char* linha;
        int modo;
        Linhas_ esperado;
    };
    // Mode 0 drops records outside the table, and 1 sums them in a last row. Mode 2 gives each
    // unknown code of a key table its own row, as C999 and D123 of CAUSA.CNV. SEXO.CNV, whose
    // header lacks the L of CAUSA.CNV's, acts under mode 2 as under mode 0.
    const Caso casos[] = {
        {"Sexo", 0, {"Sexo;Freq\xFC\xEAncia", "Masculino;2", "Feminino;2", "Total;4"}},
        {"Sexo", 1, {"Sexo;Freq\xFC\xEAncia", "Masculino;2", "Feminino;2", "N\xE3o classificados;1", "Total;5"}},
        // A direct table cannot list codes one by one: like Ignorar.
        {"Sexo", 2, {"Sexo;Freq\xFC\xEAncia", "Masculino;2", "Feminino;2", "Total;4"}},
        {"Causa", 2, {"Causa;Freq\xFC\xEAncia", "Grupo A;2", "B000;1", "C999;1", "D123;1", "Total;5"}},
        {"Causa", 0, {"Causa;Freq\xFC\xEAncia", "Grupo A;2", "B000;1", "Total;3"}},
    };
    for (const auto& c : casos) {
        // Defaults for every case, so no option of the previous case carries over; Legenda must
        // then be set again.
        op = {};
        op.Legenda = arquivoDef;
        op.Linha = Item(def.ListLinha, c.linha);
        op.Incrementos = {};
        op.Arquivos = {"A.DBF"};
        op.ModoNaoClassificados = c.modo;
        Roda();
        EXPECT_EQ(Linhas(), c.esperado) << c.linha << " " << c.modo;
    }
}

TEST_F(TabulacaoTeste, UnclassifiedColumnIsAddedUnderIncluir) {
    GravaDados("A.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Faixa etaria");
    op.Coluna = Item(def.ListColunas, "UF");
    op.Arquivos = {"A.DBF"};
    // A seventh record, aged 012, with UF 99, which matches no column.
    std::vector<Reg> regs = RegistrosA();
    regs.push_back({"1", "012", "A010", "99", "1", "1"});
    GravaDados("A.DBF", regs);
    // Mode 0 drops UF 99, so 0-19 holds only the UF 33 record and the total is 5. SEXO 3 counts
    // here because the row is age.
    op.ModoNaoClassificados = 0;
    Roda();
    EXPECT_EQ(Linhas(), (Linhas_{"Faixa etaria;33 Rio de Janeiro;35 Sao Paulo;Total", "0-19;1;0;1",
                                 "20-59;1;2;3", "60+;0;1;1", "Total;2;3;5"}));
    for (int modo : {1, 2}) { // Discriminar lists unlisted columns like Incluir
        op.ModoNaoClassificados = modo;
        // The extra record adds 1 to 0-19 in the new column: 0-19 totals 2 and the table 6.
        Roda();
        EXPECT_EQ(Linhas(), (Linhas_{"Faixa etaria;33 Rio de Janeiro;35 Sao Paulo;N\xE3o classificados;Total",
                                     "0-19;1;0;1;2", "20-59;1;2;0;3", "60+;0;1;0;1", "Total;2;3;1;6"}));
    }
}

TEST_F(TabulacaoTeste, SeveralIncrementsTakeTheirFieldsDecimals) {
    GravaDados("A.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Incrementos = {0, Item(def.ListIncr, "Valor"), Item(def.ListIncr, "Dias")};
    op.Arquivos = {"A.DBF"};
    def.ListIncr[0] += " (obitos)"; // as a "G" line leaves it: still the frequency
    Roda();
    // Masculino sums 10.50 and -1.00 to 9.5 and DIAS 2 + 4 to 6; Feminino 5.25 + 1.25 to 6.5 and 1
    // + 3 to 4. The negative value is added as it stands.
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia;Valor;Dias", "Masculino;2;9.5;6", "Feminino;2;6.5;4",
                                 "Total;4;16;10"}));
    // Decimals come from the field: VALOR is N7.2, DIAS N3, and the frequency has none.
    EXPECT_EQ(t.Coluna(1).Decimais, 0);
    EXPECT_EQ(t.Coluna(2).Decimais, 2);
    EXPECT_EQ(t.Coluna(3).Decimais, 0);
    EXPECT_EQ(t.Titulo2, "Freq\xFC\xEAncia Valor Dias segundo Sexo");
    // With no column there is no Coluna line, so the increments sit at indexes 3 and 4; the text
    // added to item 0 does not reach the log.
    EXPECT_EQ(LogSemTempo()[3], "Incremento=Freq\xFC\xEAncia");
    EXPECT_EQ(LogSemTempo()[4], "Incremento=Valor");
}

// A FoxPro file: its binary integer and date-time classify as the values they hold,
// its currency and integer are summed as such.
TEST_F(TabulacaoTeste, BinaryFieldsOfALaterVersionClassifyAndSumAsTheirValues) {
    GravaCnv("ANO.CNV", {"2 4", LinhaCNV("", "1", "Ano 2000", "2000"), LinhaCNV("", "2", "Ano 2024", "2024")});
    GravaDef({";Teste", "LSexo,SEXO,SEXO.CNV", "LAno,QUANDO,ANO.CNV", "IValor,VALOR", "IDias,DIAS", "Adados/*.*"});
    // The blank deletion byte, SEXO in four bytes, QUANDO as a four-byte day and a fixed four-byte
    // part, VALOR in eight bytes, DIAS in four.
    auto reg = [](std::int32_t sexo, std::uint32_t dia, std::int64_t valor, std::int32_t dias) {
        return " " + Bytes32(static_cast<std::uint32_t>(sexo)) + Bytes32(dia) + Bytes32(3600000) +
               Bytes64(static_cast<std::uint64_t>(valor)) + Bytes32(static_cast<std::uint32_t>(dias));
    };
    OpcoesDBF o;
    o.versao = 0x30;
    // VALOR is a four-decimal currency field: 123456 sums as 12.3456 and 15000 as 1.5, giving
    // Masculino 13.8456, and -50000 gives Feminino -5.
    pasta.Grava("dados/F.DBF", MontaDBF({{"SEXO", 'I', 4}, {"QUANDO", 'T', 8}, {"VALOR", 'Y', 8, 4}, {"DIAS", 'I', 4}},
                                        {reg(1, 2451545, 123456, 2), reg(2, 2460341, -50000, 3),
                                         reg(1, 2460436, 15000, 10), reg(3, 0, 70000, 1)},
                                        o));
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Incrementos = {0, Item(def.ListIncr, "Valor"), Item(def.ListIncr, "Dias")};
    op.Arquivos = {"F.DBF"};
    Roda();
    // SEXO 3 matches no line and the mode keeps it out, so 3 of the 4 records count; Masculino's
    // days are 2 + 10.
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia;Valor;Dias", "Masculino;2;13.8456;12", "Feminino;1;-5;3",
                                 "Total;3;8.8456;15"}));
    op.Linha = Item(def.ListLinha, "Ano");
    op.Incrementos = {};
    // Mode 1, so the record in neither year shows as one Não classificados.
    op.ModoNaoClassificados = 1;
    Roda();
    EXPECT_EQ(Linhas(),
              (Linhas_{"Ano;Freq\xFC\xEAncia", "Ano 2000;1", "Ano 2024;2", "N\xE3o classificados;1", "Total;4"}));
}

// A conversion table of that version too: its integer keys meet the data file's integers,
// its DOS labels read by the language byte.
TEST_F(TabulacaoTeste, ADbfTableOfALaterVersionKeysItsIntegersAsTheDataFileHoldsThem) {
    OpcoesDBF o;
    o.versao = 0x30;
    o.idioma = 2;
    pasta.Grava("SEXOS.DBF", MontaDBF({{"SEXO", 'I', 4}, {"NOME", 'C', 8}, {"_NullFlags", '0', 1}},
                                      {Bytes32(2) + "Mulher  " + std::string(1, '\0'),
                                       Bytes32(1) + "Var\xC6o   " + std::string(1, '\0')},
                                      o));
    GravaDef({";Teste", "LSexo,SEXO,NOME,SEXOS.DBF", "Adados/*.*"});
    o.idioma = 0;
    auto reg = [](std::int32_t sexo) { return " " + Bytes32(static_cast<std::uint32_t>(sexo)); };
    // Keys 1 and 2 are found; 3 and -2 match no key and go to the last row under mode 1.
    pasta.Grava("dados/F.DBF", MontaDBF({{"SEXO", 'I', 4}}, {reg(1), reg(2), reg(1), reg(3), reg(-2)}, o));
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"F.DBF"};
    op.ModoNaoClassificados = 1;
    Roda();
    // Rows follow the table's records, 2 before 1, and each label is the key before the NOME text.
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "2 Mulher;1", "1 Var\xE3o;2", "N\xE3o classificados;2",
                                 "Total;5"}));
}

// Writers that cut long names to 10 characters leave several fields of one name. The
// run sums the last of them, as dbfread (the last wins) and R (VALOR.1) read it, and
// the user is told which fields share the name.
TEST_F(TabulacaoTeste, AFieldNameTheFileGivesSeveralFieldsIsTakenFromTheLastAndTold) {
    GravaDef({";Teste", "LSexo,SEXO,SEXO.CNV", "IValor,VALOR", "Adados/*.*"});
    const std::string f =
        pasta.Grava("dados/R.DBF", MontaDBF({{"SEXO", 'C', 1}, {"VALOR", 'N', 3}, {"DIAS", 'N', 2}, {"VALOR", 'N', 4}},
                                            {"1  5 1  10", "2  7 2  20", "1  9 3 300"}));
    std::string porDbfread, porR;
    // Needs python3 with dbfread and Rscript with the foreign package; a nonzero exit stops the
    // test before the run.
    ASSERT_EQ(Executa("/usr/bin/python3 -c 'import dbfread, sys\n"
                      "for r in dbfread.DBF(sys.argv[1]): print(r[\"SEXO\"], r[\"VALOR\"])' " + f,
                      &porDbfread),
              0);
    // The later VALOR holds 10, 20 and 300, so it is the one read here.
    EXPECT_EQ(porDbfread, "1 10\n2 20\n1 300\n");
    ASSERT_EQ(Executa("Rscript --vanilla -e 'd <- foreign::read.dbf(\"" + f +
                          "\"); cat(names(d), tapply(d$VALOR.1, d$SEXO, sum), sep=\"|\")' 2>/dev/null",
                      &porR),
              0);
    EXPECT_EQ(porR, "SEXO|VALOR|DIAS|VALOR.1|310|20");
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Incrementos = {Item(def.ListIncr, "Valor")};
    op.Arquivos = {"R.DBF"};
    // Exactly one warning for the file, on one thread or three.
    for (int threads : {1, 3}) {
        op.Threads = threads;
        msgs.Limpa();
        Roda();
        // Masculino adds the later VALOR of records 1 and 3: 10 + 300.
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Valor", "Masculino;310", "Feminino;20", "Total;330"})) << threads;
        const std::string aviso = "R.DBF: a tabula\xE7\xE3o usa o \xFAltimo dos campos de mesmo nome: VALOR (campos 2 e 4)";
        EXPECT_EQ(msgs.Textos(), (Linhas_{aviso})) << threads;
        EXPECT_NE(std::find(log.Linhas().begin(), log.Linhas().end(), aviso), log.Linhas().end()) << threads;
    }
}

TEST_F(TabulacaoTeste, ChecksStopTheRunWithTheirMessages) {
    GravaDados("A.DBF", RegistrosA());
    struct Caso {
        std::function<void(OpcoesTabulacao&)> muda;
        std::string mensagem;
    };
    const Caso casos[] = {
        {[](OpcoesTabulacao& o) { o.Arquivos.clear(); }, "Nenhum arquivo selecionado!"},
        {[](OpcoesTabulacao& o) { o.Linha = -1; }, "Linha n\xE3o Selecionada"},
        {[](OpcoesTabulacao& o) { o.Coluna = 1, o.Incrementos = {0, 1}; },
         "M\xFAltiplas colunas \xE9 incompat\xEDvel com m\xFAltiplos incrementos"},
        {[](OpcoesTabulacao& o) { o.Incrementos = std::vector<int>(256, 0); },
         "Numero de incrementos selecionados excede 255"},
    };
    for (const auto& c : casos) {
        // Each case starts from a valid base (row 0, no column, frequency only, A.DBF) and breaks
        // one thing.
        op.Linha = 0;
        op.Coluna = 0;
        op.Incrementos = {0};
        op.Arquivos = {"A.DBF"};
        c.muda(op);
        msgs.Limpa();
        // A failed check ends as Verificacao with exactly one message.
        EXPECT_EQ(Roda().Fim, FimTabulacao::Verificacao);
        EXPECT_EQ(msgs.Textos(), Linhas_{c.mensagem});
    }
    // Back to one increment, so only the empty selection is wrong.
    op.Incrementos = {0};
    // Activated with no category marked.
    Seleciona("Sexo", {});
    msgs.Limpa();
    EXPECT_EQ(Roda().Fim, FimTabulacao::Verificacao);
    EXPECT_EQ(msgs.Textos(), Linhas_{"Nenhuma categoria selecionada em Sexo" + std::string(14, ' ')});
}

TEST_F(TabulacaoTeste, NegativeValuesStayOutOfTotalsAndRollUpsChain) {
    GravaDados("A.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Faixa com total");
    op.Arquivos = {"A.DBF"};
    // 0-19 (1) adds into Jovens and Jovens into Todas; 20-59 (3) adds into Todas, so Todas is 4.
    // 60+ has -1: it adds into no row and stays out of Total, which is 1 + 3 = 4 of the 5 records.
    // Erro names row 9 of six rows and is skipped.
    Roda();
    EXPECT_EQ(Linhas(), (Linhas_{"Faixa com total;Freq\xFC\xEAncia", "Todas;4", "Jovens;1", "0-19;1", "20-59;3",
                                 "60+;1", "Erro;0", "Total;4"}));
    EXPECT_NE(std::find(log.Linhas().begin(), log.Linhas().end(), "Linha 6: subtotal na linha 9 ignorado"),
              log.Linhas().end());
}

TEST_F(TabulacaoTeste, SelectionsCombineWithAndAndAreLogged) {
    GravaDados("A.DBF", RegistrosA());
    // Feminino, aged 20-59 or 60+, leaves records 2 (070) and 6 (050), both UF 35.
    Seleciona("Sexo", {2});
    Seleciona("Faixa etaria", {2, 3});
    op.Linha = Item(def.ListLinha, "UF");
    op.Arquivos = {"A.DBF"};
    Roda();
    EXPECT_EQ(Linhas(), (Linhas_{"UF;Freq\xFC\xEAncia", "33 Rio de Janeiro;0", "35 Sao Paulo;2", "Total;2"}));
    // The UF.CNV labels start with a two-character code, which the table keeps and shows.
    EXPECT_EQ(t.TamCodigo, 2);
    EXPECT_TRUE(t.MostraCodigo);
    // The map beside the DEF, named with its folder: found whatever the current folder
    // is when the map is opened.
    EXPECT_EQ(t.NomeMapa, def.PastaDEF + "brasil.map");
    EXPECT_EQ(t.NomeMapa.front(), '/');
    Linhas_ l = LogSemTempo();
    // After the header, DEF, Linha and Incremento lines come the active selections, each a title
    // with its marked labels joined by commas.
    EXPECT_EQ(Linhas_(l.begin() + 4, l.begin() + 8),
              (Linhas_{"[Sele\xE7\xF5" "es_ativas]", "Sexo: Feminino", "Faixa etaria: 20-59,60+", "[Arquivos]"}));
}

TEST_F(TabulacaoTeste, LongSelectionLogLinesWrapWithFourBlanks) {
    std::vector<std::string> cnv{"30 2"};
    // Codes 01 to 30, two characters each, none equal to the data's UF 33 or 35, so no record
    // passes and only the log is checked.
    for (int k = 1; k <= 30; ++k)
        cnv.push_back(LinhaCNV("", std::to_string(k), "Categoria " + std::to_string(k), (k < 10 ? "0" : "") + std::to_string(k)));
    GravaCnv("MUITAS.CNV", cnv);
    GravaDef({"LSexo,SEXO,SEXO.CNV", "SMuitas,UF,MUITAS.CNV", "Adados/*.*"});
    GravaDados("A.DBF", RegistrosA());
    std::vector<int> todas;
    for (int k = 1; k <= 30; ++k) todas.push_back(k);
    Seleciona("Muitas", todas);
    op.Linha = 0;
    op.Arquivos = {"A.DBF"};
    Roda();
    Linhas_ l = LogSemTempo();
    auto it = std::find(l.begin(), l.end(), "[Sele\xE7\xF5" "es_ativas]");
    ASSERT_NE(it, l.end());
    // "Muitas: " and six labels with their commas make 8 + 6 × 12 = 80 characters. A seventh would
    // pass 81, so it starts the next line after four blanks.
    EXPECT_EQ(*(it + 1), "Muitas: Categoria 1,Categoria 2,Categoria 3,Categoria 4,Categoria 5,Categoria 6,");
    EXPECT_EQ((it + 2)->substr(0, 17), "    Categoria 7,C");
    for (auto j = it + 1; *j != "[Arquivos]"; ++j) EXPECT_LE(j->size(), 81u);
}

TEST_F(TabulacaoTeste, SuppressionFlagsAndAFreshRunAfterAllRowsWentAway) {
    GravaDados("A.DBF", RegistrosA());
    Seleciona("Sexo", {1});
    Seleciona("Faixa etaria", {3}); // no man of 60 or more
    op.Linha = Item(def.ListLinha, "UF");
    op.Coluna = Item(def.ListColunas, "Faixa etaria");
    op.Arquivos = {"A.DBF"};
    op.SupLinhas = true;
    // No row has a count, so suppressing zero rows removes them all: the run ends as Suprimida
    // with an empty table.
    EXPECT_EQ(Roda().Fim, FimTabulacao::Suprimida);
    EXPECT_EQ(t.NumColunas(), 0);
    EXPECT_EQ(t.NumLinhas, 0);
    EXPECT_EQ(msgs.Textos(), Linhas_{"Todas as linhas foram suprimidas por conter zeros!"});
    EXPECT_NE(std::find(log.Linhas().begin(), log.Linhas().end(), "NENHUM REGISTRO SELECIONADO"), log.Linhas().end());
    // The same dialog, another choice: nothing of the first run is left over.
    DeSeleciona(def, 1);
    // Index 1 goes first: removing 0 first would shift Faixa etaria into slot 0, and slot 1 would
    // then be empty.
    DeSeleciona(def, 0);
    op.SupLinhas = false;
    // No selections: UF 33 holds ages 010 and 030, UF 35 holds 025, 050 and 070.
    EXPECT_EQ(Roda().Fim, FimTabulacao::Pronta);
    EXPECT_EQ(Linhas(), (Linhas_{"UF;0-19;20-59;60+;Total", "33 Rio de Janeiro;1;1;0;2", "35 Sao Paulo;0;2;1;3",
                                 "Total;1;3;1;5"}));
    // Without "Sup colunas zeradas" an empty column stays.
    Seleciona("Sexo", {1});
    op.SupColunas = false;
    // Sexo is selection 0 again, marked Masculino: records 1 and 3 leave 60+ at zero, and with
    // SupColunas off the column stays.
    Roda();
    EXPECT_EQ(Linhas(), (Linhas_{"UF;0-19;20-59;60+;Total", "33 Rio de Janeiro;1;0;0;1", "35 Sao Paulo;0;1;0;1",
                                 "Total;1;1;0;2"}));
}

TEST_F(TabulacaoTeste, DbcGivesTheSameTableAsItsDbf) {
    std::vector<Reg> regs;
    // 3000 records cycling through RegistrosA: every sixth is deleted, so 2500 are read, and ages
    // run from 0 to 120.
    for (int i = 0; i < 3000; ++i) {
        auto a = RegistrosA()[static_cast<std::size_t>(i % 6)];
        a.idade = Zeros(i % 121, 3);
        regs.push_back(a);
    }
    std::string dbf = GravaDados("G.DBF", regs);
    ASSERT_TRUE(ComprimeDBF(dbf, pasta / "dados/G.DBC", SemProgresso(), false).Ok());
    op.Linha = Item(def.ListLinha, "Faixa etaria");
    op.Coluna = Item(def.ListColunas, "UF");
    op.Incrementos = {Item(def.ListIncr, "Valor")};
    op.TestaCRC = true;
    op.Arquivos = {"G.DBF"};
    Roda();
    Linhas_ deDbf = Linhas();
    op.Arquivos = {"G.DBC"};
    ResultadoTabulacao r = Roda();
    EXPECT_EQ(r.RegistrosLidos, 2500);
    EXPECT_EQ(Linhas(), deDbf);
    // And the DBF the DBC expands to.
    ASSERT_TRUE(ExpandeDBC(pasta / "dados/G.DBC", pasta / "dados/E.DBF", SemProgresso(), false).Ok());
    op.Arquivos = {"E.DBF"};
    Roda();
    EXPECT_EQ(Linhas(), deDbf);
    // Valor keeps its two decimals through the DBC and the expanded file.
    EXPECT_EQ(t.Coluna(1).Decimais, 2);
}

TEST_F(TabulacaoTeste, DamagedDbcStopsTheRunWithTheCrcLine) {
    std::string dbf = GravaDados("G.DBF", RegistrosA());
    ASSERT_TRUE(ComprimeDBF(dbf, pasta / "dados/G.DBC", SemProgresso(), false).Ok());
    std::string b = pasta.Le("dados/G.DBC");
    // One changed byte near the end makes the DBC fail its CRC test.
    b[b.size() - 3] ^= 0x55;
    pasta.Grava("dados/G.DBC", b);
    pasta.Grava("dados/H.DBF", MontaRegistros(RegistrosA()));
    op.Linha = 0;
    op.TestaCRC = true;
    op.Arquivos = {"G.DBC", "H.DBF"};
    ResultadoTabulacao r = Roda();
    EXPECT_TRUE(r.Cancelada);
    Linhas_ l = LogSemTempo();
    EXPECT_NE(std::find(l.begin(), l.end(), "*** Erro de CRC no arquivo G.DBC ***"), l.end());
    // The run stops at G.DBC, so H.DBF never gets a log line.
    EXPECT_EQ(std::find(l.begin(), l.end(), "H.DBF"), l.end());
    EXPECT_EQ(l.back(), "TABULA\xC7\xC3O CANCELADA");
    EXPECT_EQ(msgs.Textos().back(), "Tabula\xE7\xE3o cancelada");

    // A stream cut short: the first message names the file, read on one thread or two.
    pasta.Grava("dados/G.DBC", b.substr(0, b.size() - 4));
    // Four bytes cut off: the first message starts with G.DBC's full path.
    for (int threads : {1, 3}) {
        op.Threads = threads;
        msgs.Limpa();
        Roda();
        ASSERT_FALSE(msgs.Textos().empty());
        EXPECT_EQ(msgs.Textos().front(), (pasta / "dados/G.DBC") + ": Compr: Dados inv\xE1lidos") << threads;
    }
}

TEST_F(TabulacaoTeste, ADbcFailingItsCrcLeavesNothingInTheTableAndTheUserIsToldWhatItHolds) {
    std::vector<Reg> regs;
    for (int i = 0; i < 3000; ++i)
        regs.push_back(RegistrosA()[static_cast<std::size_t>(i % 6)]);
    std::string dbf = GravaDados("G.DBF", regs);
    ASSERT_TRUE(ComprimeDBF(dbf, pasta / "dados/G.DBC", SemProgresso(), false).Ok());
    // Only the DBC form of G is left in dados.
    std::filesystem::remove(dbf);
    std::string b = pasta.Le("dados/G.DBC");
    b[b.size() - 3] ^= 0x55;
    pasta.Grava("dados/G.DBC", b);
    GravaDados("A.DBF", RegistrosA());
    GravaDados("B.DBF", RegistrosA());
    GravaDados("H.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.TestaCRC = true;
    // A and B are read whole: 4 + 4 in the table and 10 records read. G's records are dropped and
    // H is never read.
    op.Arquivos = {"A.DBF", "B.DBF", "G.DBC", "H.DBF"};
    const std::string aviso = "Os registros de G.DBC ficaram fora da tabela, que cont\xE9m apenas os arquivos lidos "
                              "por inteiro: A.DBF, B.DBF";
    for (int threads : {1, 3}) {
        op.Threads = threads;
        msgs.Limpa();
        ResultadoTabulacao r = Roda();
        EXPECT_EQ(r.Fim, FimTabulacao::Pronta);
        EXPECT_TRUE(r.Cancelada);
        EXPECT_EQ(r.RegistrosLidos, 10) << threads;
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;4", "Feminino;4", "Total;8"})) << threads;
        // After the codec's own messages about the damage.
        const Linhas_ m = msgs.Textos();
        ASSERT_GE(m.size(), 2u);
        // The last two messages are the note naming the whole files and then the cancel.
        EXPECT_EQ(Linhas_(m.end() - 2, m.end()), (Linhas_{aviso, "Tabula\xE7\xE3o cancelada"})) << threads;
        Linhas_ l = LogSemTempo();
        auto crc = std::find(l.begin(), l.end(), "*** Erro de CRC no arquivo G.DBC ***");
        ASSERT_NE(crc, l.end());
        EXPECT_EQ(*(crc + 1), aviso);
        // In the log: the CRC line, the note, then the record count.
        EXPECT_EQ(std::find(l.begin(), l.end(), "Registros_Processados= 10"), crc + 2);
    }
    // The first file broken: no file is in the table.
    op.Arquivos = {"G.DBC", "A.DBF"};
    msgs.Limpa();
    Roda();
    const Linhas_ m = msgs.Textos();
    ASSERT_GE(m.size(), 2u);
    // With G first no file is whole, and the note says so.
    EXPECT_EQ(m[m.size() - 2], "Os registros de G.DBC ficaram fora da tabela; nenhum arquivo foi lido por inteiro");
}

// A copy cut off: the header counts 20 records, the file holds 12 and part of one.
// It is left out like a damaged DBC, never counted as a smaller whole file.
TEST_F(TabulacaoTeste, ADbfShorterThanItsHeaderCountLeavesNothingInTheTableAndTheUserIsTold) {
    std::vector<Reg> regs;
    for (int i = 0; i < 20; ++i)
        regs.push_back(RegistrosA()[static_cast<std::size_t>(i % 6)]);
    const std::string inteiro = GravaDados("G.DBF", regs);
    // The intact file's header and record sizes, used to cut the copy to 12 records and 5 more
    // bytes.
    std::int64_t tamCab = 0, tamReg = 0;
    {
        dbfRecord h;
        OpenDBF(h, inteiro, true);
        ASSERT_EQ(h.NumRegs, 20);
        tamCab = h.TamCabecalho;
        tamReg = h.TamRegistro;
    }
    pasta.Grava("dados/G.DBF", pasta.Le("dados/G.DBF").substr(0, static_cast<std::size_t>(tamCab + 12 * tamReg + 5)));
    GravaDados("A.DBF", RegistrosA());
    GravaDados("H.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"A.DBF", "G.DBF", "H.DBF"};
    const std::string foraDaTabela = "Os registros de G.DBF ficaram fora da tabela";
    // True when a line names G.DBF and holds both 20 and 12 as whole numbers.
    auto dizAsContagens = [](const std::string& s) {
        return s.find("G.DBF") != std::string::npos && std::regex_search(s, std::regex("\\b20\\b")) &&
               std::regex_search(s, std::regex("\\b12\\b"));
    };
    for (int threads : {1, 3}) {
        op.Threads = threads;
        msgs.Limpa();
        ResultadoTabulacao r = Roda();
        EXPECT_TRUE(r.Cancelada) << threads;
        // Only A's five records count; G is left out and H is not read.
        EXPECT_EQ(r.RegistrosLidos, 5) << threads;
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;2", "Feminino;2", "Total;4"})) << threads;
        const Linhas_ m = msgs.Textos();
        ASSERT_GE(m.size(), 3u) << threads;
        EXPECT_TRUE(dizAsContagens(m[m.size() - 3])) << m[m.size() - 3];
        EXPECT_TRUE(m[m.size() - 2].starts_with(foraDaTabela)) << m[m.size() - 2];
        EXPECT_EQ(m.back(), "Tabula\xE7\xE3o cancelada");
        // The run log says why, with both counts, and what the table holds.
        const Linhas_ l = LogSemTempo();
        auto fora = std::find_if(l.begin(), l.end(), [&](const std::string& s) { return s.starts_with(foraDaTabela); });
        ASSERT_NE(fora, l.end()) << threads;
        ASSERT_NE(fora, l.begin());
        EXPECT_TRUE(dizAsContagens(*(fora - 1))) << *(fora - 1);
        EXPECT_EQ(*(fora + 1), "Registros_Processados= 5");
    }
}

TEST_F(TabulacaoTeste, ListFileWithPauseAndSpecLinesAndAMissingFieldInTheSecondFile) {
    GravaDados("A1.DBF", RegistrosA());
    GravaDados("B1.DBF", RegistrosA());
    GravaDados("A2.DBF", RegistrosA());
    // A wildcard line that matches A1 and A2, a PAUS line whose text goes to the user, and a
    // single file, B1.
    pasta.Grava("dados/LISTA.TXT", "dados/a*.dbf\r\nPAUS: Troque o disco\r\ndados/b1.DBF\r\n");
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"LISTA.TXT"};
    ResultadoTabulacao r = Roda();
    // Three files of five read records make 15; 4 × 3 = 12 reach the table.
    EXPECT_EQ(r.RegistrosLidos, 15);
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;6", "Feminino;6", "Total;12"}));
    EXPECT_EQ(msgs.Textos(), Linhas_{"Troque o disco"});
    Linhas_ l = LogSemTempo();
    // The log names the list file and each spec line, not the files they match, and has nothing
    // for PAUS.
    EXPECT_EQ(Linhas_(l.begin() + 4, l.end()),
              (Linhas_{"[Arquivos]", "LISTA.TXT", "Espec=dados/a*.dbf", "Espec=dados/b1.DBF",
                       "Registros_Processados= 15"}));

    // Three files, the second without IDADE: the first counts, the third is not read.
    GravaDados("B.DBF", RegistrosA(), true);
    GravaDados("C.DBF", RegistrosA());
    // The column needs IDADE, which B.DBF lacks.
    op.Coluna = Item(def.ListColunas, "Faixa etaria");
    op.Arquivos = {"A1.DBF", "B.DBF", "C.DBF"};
    msgs.Limpa();
    r = Roda();
    EXPECT_TRUE(r.Cancelada);
    EXPECT_EQ(r.RegistrosLidos, 5);
    EXPECT_EQ(msgs.Textos(), (Linhas_{"IDADE nao encontrado em B.DBF", "Tabula\xE7\xE3o cancelada"}));
    l = LogSemTempo();
    // The Coluna line moves the files down to index 5; A1 alone fills the table.
    EXPECT_EQ(Linhas_(l.begin() + 5, l.end()),
              (Linhas_{"[Arquivos]", "A1.DBF", "B.DBF", "Registros_Processados= 5", "TABULA\xC7\xC3O CANCELADA"}));
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;0-19;20-59;60+;Total", "Masculino;1;1;0;2", "Feminino;0;1;1;2",
                                 "Total;1;2;1;4"}));
}

// Cancels once the merge has reached the log line of a given file.
class CancelaNoArquivo : public Progresso {
public:
    CancelaNoArquivo(const LogExecucao& log, std::string item) : log_(log), item_(std::move(item)) {}
    // Looks in the log the run writes, so it turns true once the merge has logged the named file;
    // the log must outlive this object.
    bool Cancelado() const override {
        return std::find(log_.Linhas().begin(), log_.Linhas().end(), item_) != log_.Linhas().end();
    }

private:
    const LogExecucao& log_;
    std::string item_;
};

TEST_F(TabulacaoTeste, CancelDuringTheSecondOfThreeFilesFinishesItAndSkipsTheThird) {
    for (const char* n : {"A.DBF", "B.DBF", "C.DBF"}) GravaDados(n, RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"A.DBF", "B.DBF", "C.DBF"};
    for (int threads : {1, 3}) {
        op.Threads = threads;
        CancelaNoArquivo cancela(log, "B.DBF");
        msgs.Limpa();
        // The file being merged when the cancel comes is finished: A and B count (10 read, 8 in
        // the table) and C is skipped, on one thread or three.
        ResultadoTabulacao r = Roda(cancela);
        EXPECT_TRUE(r.Cancelada);
        EXPECT_EQ(r.RegistrosLidos, 10) << threads;
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;4", "Feminino;4", "Total;8"}));
        EXPECT_EQ(msgs.Textos(), Linhas_{"Tabula\xE7\xE3o cancelada"});
    }
}

// Cancels from the start and notes every record count the progress shows.
class AnotaContagens : public CancelaNoArquivo {
public:
    using CancelaNoArquivo::CancelaNoArquivo;
    // Each done count passed to Mostra, in order.
    std::vector<std::uint64_t> mostradas;

protected:
    void Mostra(std::uint64_t feito, std::uint64_t, const std::string&) override { mostradas.push_back(feito); }
};

// A file read ahead while the merge waits for an earlier one is left out by a cancel:
// the count shown never holds its records.
TEST_F(TabulacaoTeste, TheRecordCountShownHoldsOnlyRecordsMergedIntoTheTable) {
    std::vector<Reg> muitos;
    // Long enough for the small C.DBF to be read in full while the merge waits for it.
    for (int i = 0; i < 200000; ++i) muitos.push_back(RegistrosA()[static_cast<std::size_t>(i % 4)]);
    // Records 1 to 4 of RegistrosA, none deleted, so all 200000 are read.
    GravaDados("B.DBF", muitos);
    GravaDados("C.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"B.DBF", "C.DBF"};
    // Two threads: C.DBF can be read while the merge is still on B.
    op.Threads = 2;
    AnotaContagens anota(log, "B.DBF");
    ResultadoTabulacao r = Roda(anota);
    EXPECT_TRUE(r.Cancelada);
    ASSERT_EQ(r.RegistrosLidos, 200000);
    ASSERT_FALSE(anota.mostradas.empty());
    EXPECT_EQ(anota.mostradas.back(), 200000u);
    // No count shown passes B's 200000, so C's records never appear in the progress.
    EXPECT_LE(*std::max_element(anota.mostradas.begin(), anota.mostradas.end()), 200000u);
}

// The time the user takes over the record export's questions is not the run's.
TEST_F(TabulacaoTeste, ElapsedTimeCountsFromTheReadingOfTheFiles) {
    struct Demora : InterfaceTabulacao {
        bool EscolheArquivoExportacao(std::string&) override {
            // Counting this 1300 ms wait would show 0:01, since 1200 ms already does.
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            return false;
        }
    } demora;
    op.Linha = 0;
    op.Arquivos = {"A.DBF"};
    op.SalvaRegistros = true;
    GravaDados("A.DBF", RegistrosA());
    ExecutaTabulacao(def, op, t, log, demora, SemProgresso());
    EXPECT_EQ(log.Linhas().back(), "Tempo_Decorrido= 0:00");
}

// The period comes from the data files' own names: neither the folders above the
// DEF nor the folders the DEF line or a list line writes count, even with digits.
TEST_F(TabulacaoTeste, PeriodFooterComesFromTheFilesAsTheDefNamesThem) {
    // Digits in the folder above the DEF, which must not reach the period.
    const std::string inst = "inst 3/v2019";
    std::filesystem::create_directories(pasta.Caminho() / inst / "dados");
    std::filesystem::create_directories(pasta.Caminho() / inst / "Adados2019v3");
    pasta.Grava(inst + "/SEXO.CNV", "2 1\r\n" + LinhaCNV("", "1", "Masculino", "1") + "\r\n");
    pasta.Grava(inst + "/dados/ANOS.LST", "dados\\DO04*.DBF\r\n");
    // A list naming a folder whose name also holds digits.
    pasta.Grava(inst + "/dados/V3.LST", "Adados2019v3\\DO19*.DBF\r\n");
    // A list saved by an editor as UTF-8 opens with a byte-order mark.
    pasta.Grava(inst + "/dados/UTF8.LST", "\xEF\xBB\xBF" "dados\\DO04*.DBF\r\n");
    for (const char* n : {"DO0411.DBF", "DO0412.DBF", "DO0501.DBF"})
        pasta.Grava(inst + "/dados/" + n, MontaRegistros(RegistrosA()));
    for (const char* n : {"DO1901.DBF", "DO1902.DBF", "DO1903.DBF"})
        pasta.Grava(inst + "/Adados2019v3/" + n, MontaRegistros(RegistrosA()));
    struct Caso {
        const char* curinga;
        std::vector<std::string> arquivos; // empty: every file the wildcard lists
        const char* rodape;
    } casos[] = {
        {"Adados\\DO*.DBF", {}, "Fonte: SIM, per\xEDodo Nov/2004-Jan/2005"},
        {"Adados/*.LST", {"ANOS.LST"}, "Fonte: SIM, per\xEDodo Nov-Dez/2004"},
        {"AAdados2019v3\\DO*.DBF", {}, "Fonte: SIM, per\xEDodo Jan-Mar/2019"},
        {"Adados/*.LST", {"V3.LST"}, "Fonte: SIM, per\xEDodo Jan-Mar/2019"},
        {"Adados/*.LST", {"UTF8.LST"}, "Fonte: SIM, per\xEDodo Nov-Dez/2004"},
    };
    for (const auto& c : casos) {
        // The A line's first letter is the directive, so "AAdados2019v3\\DO*.DBF" names the folder
        // Adados2019v3.
        const std::string arquivo = pasta.Grava(
            inst + "/obitos.def", std::string("LSexo,SEXO,SEXO.CNV\r\n") + c.curinga + "\r\nRFonte: SIM, per\xEDodo\r\n");
        def.UltimoDEF.clear();
        ASSERT_TRUE(LeDEF(def, arquivo));
        op.Legenda = arquivo;
        op.Linha = 0;
        // With no files given, every file the wildcard finds is read.
        op.Arquivos = c.arquivos.empty() ? ListaArquivosDEF(def) : c.arquivos;
        ASSERT_FALSE(op.Arquivos.empty()) << c.curinga;
        for (int i = 0; i < 2; ++i) { // once per run, not once more on every run
            Roda();
            EXPECT_EQ(t.Rodape, c.rodape) << c.curinga;
        }
        // The period goes only into t.Rodape; def.Rodape stays as read.
        EXPECT_EQ(def.Rodape, "Fonte: SIM, per\xEDodo");
    }
}

TEST_F(TabulacaoTeste, ADashPlaceholderCountsInTheCategoryOfCodeZero) {
    GravaCnv("SINAL.CNV", {"2 1", LinhaCNV("", "1", "Ignorado", "0"), LinhaCNV("", "2", "Masculino", "1")});
    GravaDef({"LSexo,SEXO,SINAL.CNV", "Adados/*.DBF"});
    GravaDados("A.DBF", {{"-", "025", "A010", "35", "1", "1"}, {"0", "025", "A010", "35", "1", "1"},
                         {"1", "025", "A010", "35", "1", "1"}, {"+", "025", "A010", "35", "1", "1"}});
    op.Linha = 0;
    op.Arquivos = {"A.DBF"};
    op.ModoNaoClassificados = 1;
    Roda();
    // "-", "0" and "+" all land in Ignorado, code 0: Ignorado 3, Masculino 1, and no Não
    // classificados row under mode 1.
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Ignorado;3", "Masculino;1", "Total;4"}));
}

TEST_F(TabulacaoTeste, RecordExportWritesPassingRecordsInOrder) {
    GravaDados("A.DBF", RegistrosA());
    // B.DBF has no IDADE; its one record is Feminino.
    GravaDados("B.DBF", {{"2", "033", "A011", "35", "7", "7"}}, true);
    struct Escolhas : InterfaceTabulacao {
        std::string nome;
        std::vector<std::string> oferecidos, mostrado;
        bool EscolheArquivoExportacao(std::string& n) override {
            n = nome;
            return true;
        }
        bool EscolheCampos(const std::vector<std::string>& campos, std::vector<std::string>& escolhidos) override {
            oferecidos = campos;
            // Fields are exported in the order chosen, not in the file's order.
            escolhidos = {"IDADE", "SEXO", "UF"};
            return true;
        }
        void MostraExportacao(const std::string& n) override { mostrado.push_back(n); }
    } escolhas;
    escolhas.nome = pasta / "saida.dbf";
    Seleciona("Sexo", {2});
    op.Linha = Item(def.ListLinha, "Causa"); // unclassified rows still go to the export
    op.Arquivos = {"A.DBF", "B.DBF"};
    op.SalvaRegistros = true;
    ResultadoTabulacao r = ExecutaTabulacao(def, op, t, log, escolhas, SemProgresso());
    // All six fields of A.DBF are offered.
    EXPECT_EQ(escolhas.oferecidos, (Linhas_{"SEXO", "IDADE", "CAUSA", "UF", "VALOR", "DIAS"}));
    EXPECT_EQ(escolhas.mostrado, Linhas_{escolhas.nome});
    // Records 2 and 6 of A pass Feminino, and so does B's record; D123, which has no row, is still
    // exported.
    EXPECT_EQ(r.RegistrosExportados, 3);
    dbfRecord h;
    OpenDBF(h, escolhas.nome, true);
    ASSERT_EQ(h.NumRegs, 3);
    ASSERT_EQ(h.NumCampos, 3);
    EXPECT_EQ(h.Campo(1).Nome, "IDADE");
    std::vector<std::string> lidos;
    for (int i = 1; i <= 3; ++i) {
        readDBF(h, i);
        lidos.push_back(GetFieldDBF(h, 1) + "|" + GetFieldDBF(h, 2) + "|" + GetFieldDBF(h, 3));
    }
    // B's missing IDADE is written as blanks.
    EXPECT_EQ(lidos, (Linhas_{"070|2|35", "050|2|35", "   |2|35"}));
    CloseDBF(h);
    Linhas_ l = LogSemTempo();
    EXPECT_EQ(l.back(), "Criado " + escolhas.nome + " com 3 registros");

    // The export may not overwrite a data file.
    escolhas.nome = pasta / "dados/B.DBF";
    msgs.Limpa();
    std::string antes = pasta.Le("dados/B.DBF");
    ExecutaTabulacao(def, op, t, log, escolhas, SemProgresso());
    // Refused with a message before anything is written; the data file keeps its bytes.
    EXPECT_EQ(msgs.Textos().front(), escolhas.nome + " \xE9 um dos arquivos de dados: Registros n\xE3o ser\xE3o salvos");
    EXPECT_EQ(pasta.Le("dados/B.DBF"), antes);

    // Nor a list file the run reads.
    pasta.Grava("dados/LISTA.TXT", "dados/a.dbf\r\n");
    op.Arquivos = {"LISTA.TXT"};
    escolhas.nome = pasta / "dados/LISTA.TXT";
    msgs.Limpa();
    ExecutaTabulacao(def, op, t, log, escolhas, SemProgresso());
    ASSERT_FALSE(msgs.Textos().empty());
    EXPECT_EQ(msgs.Textos().front(), escolhas.nome + " \xE9 um dos arquivos de dados: Registros n\xE3o ser\xE3o salvos");
    EXPECT_EQ(pasta.Le("dados/LISTA.TXT"), "dados/a.dbf\r\n");
}

// A run that fails once its export has begun leaves no partial export: neither a
// new file under the chosen name nor a change to the file that was there.
TEST_F(TabulacaoTeste, ARunThatFailsAfterTheExportBeganLeavesNoPartialExport) {
    GravaDados("A.DBF", RegistrosA());
    GravaDados("B.DBF", RegistrosA(), true);
    struct Escolhas : InterfaceTabulacao {
        std::string nome;
        bool EscolheArquivoExportacao(std::string& n) override {
            n = nome;
            return true;
        }
        bool EscolheCampos(const std::vector<std::string>&, std::vector<std::string>& escolhidos) override {
            escolhidos = {"SEXO", "IDADE"};
            return true;
        }
    } escolhas;
    // Fails where the run looks for a cancel, once the export file is open.
    struct Falha : Progresso {
        // Throws at the first cancel check.
        bool Cancelado() const override { throw std::runtime_error("falhou no meio"); }
    };
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"A.DBF", "B.DBF"};
    op.SalvaRegistros = true;
    // Once with nothing under the chosen name, once over a file whose bytes must stay.
    for (bool existia : {false, true}) {
        SCOPED_TRACE(existia);
        escolhas.nome = pasta / (existia ? "velho.dbf" : "novo.dbf");
        const std::string antes = teste::MontaDBF({{"X", 'C', 1}}, {"x"});
        if (existia) pasta.Grava("velho.dbf", antes);
        Falha falha;
        EXPECT_THROW(ExecutaTabulacao(def, op, t, log, escolhas, falha), std::runtime_error);
        if (existia) {
            EXPECT_EQ(pasta.Le("velho.dbf"), antes);
        } else {
            EXPECT_FALSE(std::filesystem::exists(escolhas.nome));
        }
    }
}

TEST_F(TabulacaoTeste, ThreadedRunsEqualTheOneThreadRun) {
    // Files with codes that are new in different files and repeat across them.
    for (int f = 0; f < 9; ++f) {
        std::vector<Reg> regs;
        // Files of 400 to 696 records. Every seventh cause is one of 40 X codes, which repeat
        // within and across files. Ages reach 129, past FAIXA.CNV.
        for (int i = 0; i < 400 + 37 * f; ++i) {
            Reg r = RegistrosA()[static_cast<std::size_t>((i + f) % 6)];
            // For i = 7 in file 0, 91 % 40 = 11 gives the code "X 11".
            if (i % 7 == 0) r.causa = "X" + Ajusta(std::to_string((i * 13 + f * 5) % 40), 3, true);
            r.idade = Zeros((i * 7 + f) % 130, 3);
            r.valor = std::to_string(i % 17);
            regs.push_back(r);
        }
        GravaDados("F" + std::to_string(f) + ".DBF", regs);
    }
    Seleciona("Faixa etaria", {1, 2});
    op.Linha = Item(def.ListLinha, "Causa");
    op.Coluna = Item(def.ListColunas, "UF");
    op.Incrementos = {Item(def.ListIncr, "Valor")};
    op.ModoNaoClassificados = 2;
    op.Arquivos = ListaArquivosDEF(def);
    op.Threads = 1;
    auto umFio = Roda();
    Linhas_ tab1 = Linhas(), log1 = LogSemTempo();
    // Enough rows for a change in merge order to show.
    EXPECT_GT(t.NumLinhas, 20) << ::testing::PrintToString(tab1);
    for (int threads : {2, 4, 8}) {
        op.Threads = threads;
        auto r = Roda();
        EXPECT_EQ(r.RegistrosLidos, umFio.RegistrosLidos);
        EXPECT_EQ(Linhas(), tab1) << threads;
        // File lines and messages come in the same order whatever the thread count.
        EXPECT_EQ(LogSemTempo(), log1) << threads;
    }
}

TEST_F(TabulacaoTeste, DiscriminarOverflowGoesToNaoClassificadosWithOneLogLine) {
    std::vector<Reg> regs;
    const std::string letras = "CDEFGHIJKLMNOPQRSTUVWXYZ";
    // 24 letters × 700 numbers give 16800 codes outside CAUSA.CNV's two rows, each seen once; "C
    // 0" comes first.
    for (char l1 : letras)
        for (int n = 0; n < 700; ++n) regs.push_back({"1", "010", std::string(1, l1) + Ajusta(std::to_string(n), 3, true), "33", "1", "1"});
    regs.push_back({"1", "010", "C  0", "33", "1", "1"}); // a code already given a row
    GravaDados("M.DBF", regs);
    op.Linha = Item(def.ListLinha, "Causa");
    op.ModoNaoClassificados = 2;
    op.Arquivos = {"M.DBF"};
    Roda();
    const std::int32_t N = 2;
    EXPECT_EQ(t.NumLinhas, t.CapLinhas());
    // The table's 2 rows, LinhasDiscriminadas new codes in first-seen order, then Não
    // classificados.
    EXPECT_EQ(t.CapLinhas(), N + 1 + LinhasDiscriminadas);
    EXPECT_EQ(t.Rotulo(N + 1), "C  0");
    EXPECT_EQ(t.Dado(1, N + 1), 2); // found again, never sent elsewhere
    EXPECT_EQ(t.Rotulo(t.CapLinhas()), "N\xE3o classificados");
    // Each code past the limit adds its one record to the last row.
    const int semLinha = static_cast<int>(letras.size()) * 700 - LinhasDiscriminadas;
    EXPECT_EQ(t.Dado(1, t.CapLinhas()), semLinha);
    int linhasLog = 0;
    for (const auto& l : log.Linhas())
        if (l.find("sem linha pr\xF3pria") != std::string::npos) {
            ++linhasLog;
            EXPECT_EQ(l, std::to_string(semLinha) + " c\xF3" "digos sem linha pr\xF3pria somados em N\xE3o classificados");
        }
    EXPECT_EQ(linhasLog, 1);

    // A second file: a code that found no row in the first is not counted again, a
    // code that got one still finds it, a new code is one more.
    GravaDados("N.DBF", {{"1", "010", "Z699", "33", "1", "1"}, {"1", "010", "Z699", "33", "1", "1"},
                         {"1", "010", "Z  5", "33", "1", "1"}, {"1", "010", "A999", "33", "1", "1"}});
    // Z699 came last in M.DBF and had no row: its two records add to the last row, but it is not
    // counted again. Z  5 got a row in M and adds 1 there. A999 is new and goes to the last row.
    // The row gains 2 + 1 = 3, the logged count 1.
    op.Arquivos = {"M.DBF", "N.DBF"};
    for (int threads : {1, 2}) {
        op.Threads = threads;
        Roda();
        EXPECT_EQ(t.Dado(1, t.CapLinhas()), semLinha + 3) << threads;
        // Z  5 is new code 23 × 700 + 5 in first-seen order, after the table's two rows.
        EXPECT_EQ(t.Rotulo(N + 1 + 23 * 700 + 5), "Z  5");
        EXPECT_EQ(t.Dado(1, N + 1 + 23 * 700 + 5), 2);
        const std::string esperada =
            std::to_string(semLinha + 1) + " c\xF3" "digos sem linha pr\xF3pria somados em N\xE3o classificados";
        EXPECT_NE(std::find(log.Linhas().begin(), log.Linhas().end(), esperada), log.Linhas().end()) << threads;
    }
}

// 1000 ms still reads 0:00, while 1200 ms already reads 0:01.
TEST(TempoDecorrido, ChangesOnTheTicksTheStatusBarShows) {
    EXPECT_EQ(TextoTempoDecorrido(0), "0:00");
    EXPECT_EQ(TextoTempoDecorrido(199), "0:00");
    EXPECT_EQ(TextoTempoDecorrido(1000), "0:00");
    EXPECT_EQ(TextoTempoDecorrido(1200), "0:01");
    EXPECT_EQ(TextoTempoDecorrido(61200), "1:01");
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

// The run classifies without Categoria's text work; odd codes must land where
// Categoria puts them, for direct and key tables alike.
TEST_F(TabulacaoTeste, OddCodesLandWhereCategoriaPutsThem) {
    const std::vector<std::string> valores = {"123", "A05", "Z99", " 7 ", "1X3", "-12", "+1 ", "[01", "`0 ", "   ",
                                              "1 2", "a05", "05 ", "0-1", "999", "abc", "\xC7" "12", "\xFF\x01\x02",
                                              "010", "10 ", "z00", "_12", "Z  ", "0  "};
    // A direct table and a key table over the same odd three-character codes.
    GravaCnv("DIR.CNV", {"4 3", LinhaCNV("", "1", "um", "123,A05,Z99"), LinhaCNV("", "2", "dois", "070,103,012"),
                         LinhaCNV("", "3", "tres", "000-009,999"), LinhaCNV("", "4", "quatro", "105,010,100")});
    GravaCnv("CHV.CNV", {"4 3 L", LinhaCNV("", "1", "um", "123,A05,Z99"), LinhaCNV("", "2", "dois", " 7 ,1X3,-12"),
                         LinhaCNV("", "3", "tres", "000-009,999"), LinhaCNV("", "4", "quatro", "a00-a99,   ")});
    GravaDef({"LDireta,COD,DIR.CNV", "LChave,COD,CHV.CNV", "Adados/*.*"});
    std::vector<std::string> registros;
    for (int rep = 0; rep < 3; ++rep)
        for (const auto& v : valores) registros.push_back(v);
    pasta.Grava("dados/COD.DBF", MontaDBF({{"COD", 'C', 3}}, registros));
    for (const char* linha : {"Direta", "Chave"}) {
        TDimensao d;
        ASSERT_TRUE(LeDimensao(def.ListLinha[static_cast<std::size_t>(Item(def.ListLinha, linha))], MaximoLinhas, d));
        // Index k counts the records Categoria puts in category k; the run, under mode 1, must
        // give the same count on row k, with Não classificados at NumCategorias + 1.
        std::vector<int> esperado(static_cast<std::size_t>(d.NumCategorias) + 2, 0);
        for (const auto& v : registros) ++esperado[static_cast<std::size_t>(Categoria(v, d))];
        op.Linha = Item(def.ListLinha, linha);
        op.ModoNaoClassificados = 1;
        op.Arquivos = {"COD.DBF"};
        Roda();
        ASSERT_EQ(t.NumLinhas, d.NumCategorias + 1) << linha;
        for (int k = 1; k <= d.NumCategorias + 1; ++k)
            EXPECT_EQ(t.Dado(1, k), esperado[static_cast<std::size_t>(k)]) << linha << " " << k;
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

TEST_F(TabulacaoTeste, ValuesThatAreNoNumberAreReportedOncePerFile) {
    // VALOR is sorted by value into "Ate 5" and "Mais".
    GravaCnv("VALOR.CNV", {"2 8 F", LinhaCNV("", "1", "Ate 5", "       5"), LinhaCNV("", "2", "Mais", "99999999")});
    GravaDef({"LFaixa de valor,VALOR,VALOR.CNV", "Adados/*.*"});
    std::vector<Reg> regs = RegistrosA();
    // Per file the read values are 0, 0, -1.00, 2.00 and 1.25, all in the first class: 5 + 5 = 10.
    regs[0].valor = "abc";
    regs[1].valor = "x1";
    GravaDados("A.DBF", regs);
    GravaDados("B.DBF", regs);
    op.Linha = 0;
    op.Arquivos = {"A.DBF", "B.DBF"};
    for (int threads : {1, 2}) {
        op.Threads = threads;
        msgs.Limpa();
        Roda();
        const std::string aviso = "abc:Valor Inv\xE1lido em VALOR (2 valores inv\xE1lidos: \"abc\", \"x1\")";
        // One message per file names both bad values, not one per record.
        EXPECT_EQ(msgs.Textos(), (Linhas_{aviso, aviso}));
        Linhas_ l = LogSemTempo();
        // Each file's message sits right after its name in the log.
        EXPECT_EQ(Linhas_(l.begin() + 5, l.end()),
                  (Linhas_{"A.DBF", aviso, "B.DBF", aviso, "Registros_Processados= 10"}));
        // "abc" and "x1" read as 0: in the first bound with every other value.
        EXPECT_EQ(Linhas(), (Linhas_{"Faixa de valor;Freq\xFC\xEAncia", "Ate 5;10", "Mais;0", "Total;10"}));
    }
}

// An increment field holding no number (overflow asterisks, "12abc") adds what it
// always added, and the user is told which file, field, how many and from which
// record, in a message and in the run log, whatever the number of threads.
TEST_F(TabulacaoTeste, IncrementValuesThatAreNoNumberAreCountedPerFileAndField) {
    GravaDados("A.DBF", RegistrosA());
    const std::vector<Reg> regsB = {
        {"1", "025", "A010", "35", "10.50", "2"}, {"2", "070", "A050", "35", "*******", "1"},
        {"1", "010", "B000", "33", "12abc", "***"}, {"2", "030", "C999", "33", "*******", "0"},
        {"2", "050", "D123", "35", "", "3"},       {"1", "040", "A010", "35", "2.00", "5"},
    };
    const std::string b = GravaDados("B.DBF", regsB);
    std::vector<Reg> regsC = RegistrosA();
    regsC[4].valor = "*******"; // deleted: not in the table, not counted
    regsC[5].valor = "*******";
    GravaDados("C.DBF", regsC);

    // dbfread has no number in them: None for the asterisks, no float for "12abc";
    // a blank is None too, but an empty value and no bad one.
    std::string saida;
    ASSERT_EQ(Executa("/usr/bin/python3 -c 'import dbfread, sys\n"
                      "class P(dbfread.FieldParser):\n"
                      "    def parseN(self, field, data):\n"
                      "        try:\n"
                      "            return super().parseN(field, data)\n"
                      "        except ValueError:\n"
                      "            return \"erro\"\n"
                      "for r in dbfread.DBF(sys.argv[1], parserclass=P, load=False):\n"
                      "    print(\"|\".join(repr(r[k]) for k in (\"VALOR\", \"DIAS\")))' " +
                          b + " 2>&1",
                      &saida),
              0)
        << saida;
    EXPECT_EQ(saida, "10.5|2\nNone|1\n'erro'|None\nNone|0\nNone|3\n2.0|5\n");
    // A record counts as bad when dbfread gives no number and the raw text is not empty. VALOR has
    // records 2, 3 and 4 (3, first 2) and DIAS record 3 (1, first 3); record 5's empty VALOR is
    // not counted.
    std::vector<std::pair<std::int64_t, std::int64_t>> contados(2); // per field: how many, the first
    {
        std::istringstream linhas(saida);
        std::string linha;
        for (std::int64_t r = 1; std::getline(linhas, linha); ++r)
            for (std::size_t j = 0; j < 2; ++j) {
                const std::string fora = j == 0 ? linha.substr(0, linha.find('|')) : linha.substr(linha.find('|') + 1);
                const std::string& bruto = j == 0 ? regsB[static_cast<std::size_t>(r - 1)].valor
                                                  : regsB[static_cast<std::size_t>(r - 1)].dias;
                if ((fora == "None" || fora == "'erro'") && !bruto.empty() && contados[j].first++ == 0)
                    contados[j].second = r;
            }
    }
    ASSERT_EQ(contados[0], (std::pair<std::int64_t, std::int64_t>{3, 2}));
    ASSERT_EQ(contados[1], (std::pair<std::int64_t, std::int64_t>{1, 3}));

    // The field name, then the count and the first record as whole numbers, in that order.
    auto diz = [](const std::string& m, const std::string& campo, std::int64_t quantos, std::int64_t primeiro) {
        return std::regex_search(m, std::regex(campo + "\\D*\\b" + std::to_string(quantos) + "\\b\\D*\\b" +
                                               std::to_string(primeiro) + "\\b"));
    };
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Incrementos = {Item(def.ListIncr, "Valor"), Item(def.ListIncr, "Dias")};
    // Masculino: A 9.5, B 10.5 + 12 + 2, C 9.5, so 43.5, with days 6 + 7 + 6 = 19. Feminino: 6.5 +
    // 0 + 5.25 = 11.75, with days 4 + 4 + 4 = 12.
    op.Arquivos = {"A.DBF", "B.DBF", "C.DBF"};
    for (int threads : {1, 3}) {
        op.Threads = threads;
        msgs.Limpa();
        const ResultadoTabulacao r = Roda();
        EXPECT_EQ(r.Fim, FimTabulacao::Pronta) << threads;
        // As before: asterisks add 0, "12abc" adds 12.
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Valor;Dias", "Masculino;43.5;19", "Feminino;11.75;12", "Total;55.25;31"}))
            << threads;
        const Linhas_ m = msgs.Textos();
        ASSERT_EQ(m.size(), 2u) << threads;
        EXPECT_TRUE(m[0].starts_with("B.DBF") && diz(m[0], "VALOR", contados[0].first, contados[0].second) &&
                    diz(m[0], "DIAS", contados[1].first, contados[1].second))
            << m[0];
        // In C only record 6, not deleted, is bad, and DIAS has no bad value.
        EXPECT_TRUE(m[1].starts_with("C.DBF") && diz(m[1], "VALOR", 1, 6) && m[1].find("DIAS") == std::string::npos)
            << m[1];
        const Linhas_ l = LogSemTempo();
        auto depois = [&](const std::string& arquivo) {
            auto it = std::find(l.begin(), l.end(), arquivo);
            return it == l.end() || it + 1 == l.end() ? std::string() : *(it + 1);
        };
        EXPECT_EQ(depois("B.DBF"), m[0]) << threads;
        EXPECT_EQ(depois("C.DBF"), m[1]) << threads;
        // A has no bad value, so B's name follows it directly.
        EXPECT_EQ(depois("A.DBF"), "B.DBF") << threads;
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

TEST_F(TabulacaoTeste, AFileThatCannotBeOpenedStopsTheRunAfterIt) {
    GravaDados("A.DBF", RegistrosA());
    GravaDados("C.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"A.DBF", "SUMIU.DBF", "C.DBF"};
    op.Threads = 3;
    // C may be read ahead on three threads, yet only A's 5 records count, and C never reaches the
    // log.
    ResultadoTabulacao r = Roda();
    EXPECT_TRUE(r.Cancelada);
    EXPECT_EQ(r.RegistrosLidos, 5);
    ASSERT_EQ(msgs.Textos().size(), 2u);
    EXPECT_NE(msgs.Textos()[0].find("SUMIU.DBF"), std::string::npos);
    EXPECT_EQ(msgs.Textos()[1], "Tabula\xE7\xE3o cancelada");
    Linhas_ l = LogSemTempo();
    EXPECT_EQ(std::find(l.begin(), l.end(), "C.DBF"), l.end());
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

TEST_F(TabulacaoTeste, CancelOverLargeDbcFilesExpandedOnTheirOwnThreads) {
    std::vector<Reg> regs;
    // 25000 read records per file, 10000 Masculino and 10000 Feminino.
    for (int i = 0; i < 30000; ++i) regs.push_back(RegistrosA()[static_cast<std::size_t>(i % 6)]);
    for (const char* n : {"A", "B", "C", "D"}) {
        std::string dbf = GravaDados(std::string(n) + ".DBF", regs);
        ASSERT_TRUE(ComprimeDBF(dbf, pasta / ("dados/" + std::string(n) + ".DBC"), SemProgresso(), false).Ok());
    }
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Arquivos = {"A.DBC", "B.DBC", "C.DBC", "D.DBC"};
    op.TestaCRC = true;
    for (int threads : {1, 2, 8}) {
        op.Threads = threads;
        CancelaNoArquivo cancela(log, "B.DBC");
        ResultadoTabulacao r = Roda(cancela);
        EXPECT_TRUE(r.Cancelada);
        // Cancelling at B keeps A and B: 50000 read, 40000 in the table.
        EXPECT_EQ(r.RegistrosLidos, 50000) << threads;
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;20000", "Feminino;20000", "Total;40000"}));
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

TEST_F(TabulacaoTeste, ACodePastTheEndOfTheRecordReadsBlanks) {
    // "12" is the last field; a code of 3 reads "12 ", which the direct table turns into 120.
    GravaCnv("FIM.CNV", {"2 3", LinhaCNV("", "1", "doze e branco", "120"), LinhaCNV("", "2", "doze", "012")});
    GravaCnv("FIML.CNV", {"2 3 L", LinhaCNV("", "1", "doze e branco", "12 ,999"), LinhaCNV("", "2", "doze", "12X")});
    GravaDef({"LDireta,COD,FIM.CNV", "LChave,COD,FIML.CNV", "Adados/*.*"});
    pasta.Grava("dados/FIM.DBF", MontaDBF({{"X", 'C', 1}, {"COD", 'C', 2}}, {"a12", "b12"}));
    for (const char* linha : {"Direta", "Chave"}) {
        op.Linha = Item(def.ListLinha, linha);
        op.ModoNaoClassificados = 1;
        op.Arquivos = {"FIM.DBF"};
        for (int threads : {1, 2}) {
            op.Threads = threads;
            Roda();
            // Both tables put both records in the first row; "012" and "12X" get none.
            EXPECT_EQ(Linhas(), (Linhas_{std::string(linha) + ";Freq\xFC\xEAncia", "doze e branco;2", "doze;0",
                                         "Total;2"}))
                << linha;
        }
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

using Linhas_ = std::vector<std::string>;

// A list file's wildcard reads its files in the order the dialog lists names: by the
// name in capitals, so "a2.dbf" comes between "A1.DBF" and "B0.DBF".
TEST_F(TabulacaoTeste, FilesOfAListLineAreReadInTheOrderOfTheirNamesInCapitals) {
    GravaDados("B0.DBF", {{"1", "010", "X000", "33", "1", "1"}});
    GravaDados("a2.dbf", {{"1", "010", "X002", "33", "1", "1"}});
    GravaDados("A1.DBF", {{"1", "010", "X001", "33", "1", "1"}});
    pasta.Grava("dados/LISTA.TXT", "dados/*.dbf\r\n");
    op.Linha = Item(def.ListLinha, "Causa");
    op.ModoNaoClassificados = 2;
    op.Arquivos = {"LISTA.TXT"};
    Roda();
    // Discriminated rows follow reading order: X001 from A1, X002 from a2, X000 from B0.
    EXPECT_EQ(Linhas(), (Linhas_{"Causa;Freq\xFC\xEAncia", "Grupo A;0", "B000;0", "X001;1", "X002;1", "X000;1", "Total;3"}));
}

TEST_F(TabulacaoTeste, ARollUpIntoItsOwnRowIsIgnoredWithALogLine) {
    GravaCnv("FAIXAP.CNV", {"3 3 L", LinhaCNV("", "1", "Todas", "997"), LinhaCNV("  2", "2", "0-19", "000-019"),
                            LinhaCNV("  1", "3", "20+", "020-120")});
    GravaDef({"LFaixa,IDADE,FAIXAP.CNV", "Adados/*.*"});
    GravaDados("A.DBF", RegistrosA());
    op.Linha = 0;
    op.Arquivos = {"A.DBF"};
    Roda();
    // Row 2 names itself and is skipped. 20+ (4) adds into Todas, 0-19 (1) into nothing, and Total
    // is 1 + 4 = 5.
    EXPECT_EQ(Linhas(), (Linhas_{"Faixa;Freq\xFC\xEAncia", "Todas;4", "0-19;1", "20+;4", "Total;5"}));
    EXPECT_NE(std::find(log.Linhas().begin(), log.Linhas().end(), "Linha 2: subtotal na linha 2 ignorado"),
              log.Linhas().end());
}

// A row line that names no table: the message names the DEF line, not an empty table.
TEST_F(TabulacaoTeste, ARowLineWithoutATableNamesTheDefLine) {
    GravaDef({"LSemVirgula", "LVazio,RACA", "Adados/*.*"});
    GravaDados("A.DBF", RegistrosA());
    op.Arquivos = {"A.DBF"};
    const struct {
        const char* titulo; // as the row list shows it
        const char* mensagem;
    } casos[] = {{"", "Linha do DEF sem tabela de convers\xE3o: LSemVirgula"},
                 {"Vazio", "Linha do DEF sem tabela de convers\xE3o: Vazio,RACA"}};
    for (const auto& c : casos) {
        // A line without a comma shows an empty title.
        op.Linha = Item(def.ListLinha, c.titulo);
        msgs.Limpa();
        EXPECT_EQ(Roda().Fim, FimTabulacao::Dimensao);
        EXPECT_EQ(msgs.Textos(), Linhas_{c.mensagem});
    }
}

TEST_F(TabulacaoTeste, ARunAfterAColumnTableFailedToLoadStartsFromACleanTable) {
    GravaDef({"LSexo,SEXO,SEXO.CNV", "CFaixa etaria,IDADE,FAIXA.CNV", "CRuim,IDADE,NAOHA.CNV", "Adados/*.*"});
    GravaDados("A.DBF", RegistrosA());
    op.Linha = 0;
    op.Arquivos = {"A.DBF"};
    op.Coluna = Item(def.ListColunas, "Faixa etaria");
    Roda();
    op.Coluna = Item(def.ListColunas, "Ruim");
    msgs.Limpa();
    EXPECT_EQ(Roda().Fim, FimTabulacao::Dimensao);
    EXPECT_EQ(msgs.Textos(), Linhas_{"NAOHA.CNV: Tabela de conversao nao encontrada"});
    op.Coluna = 0;
    // Only the row table is left; nothing of the failed column remains.
    EXPECT_EQ(Roda().Fim, FimTabulacao::Pronta);
    EXPECT_EQ(Linhas(), (Linhas_{"Sexo;Freq\xFC\xEAncia", "Masculino;2", "Feminino;2", "Total;4"}));
}

TEST_F(TabulacaoTeste, AFirstFileThatCannotBeOpenedLeavesTheRunWithoutExport) {
    pasta.Grava("dados/X.DBF", "isto nao e um DBF");
    GravaDados("A.DBF", RegistrosA());
    struct Escolhas : InterfaceTabulacao {
        std::string nome;
        int campos = 0;
        bool EscolheArquivoExportacao(std::string& n) override {
            n = nome;
            return true;
        }
        bool EscolheCampos(const std::vector<std::string>&, std::vector<std::string>& escolhidos) override {
            ++campos;
            escolhidos = {"SEXO"};
            return true;
        }
    } escolhas;
    escolhas.nome = pasta / "saida.dbf";
    op.Linha = 0;
    op.Arquivos = {"X.DBF", "A.DBF"};
    op.SalvaRegistros = true;
    ResultadoTabulacao r = ExecutaTabulacao(def, op, t, log, escolhas, SemProgresso());
    // The run stops at X.DBF before fields are asked, so no export file is made.
    EXPECT_EQ(escolhas.campos, 0);
    EXPECT_TRUE(r.ArquivoExportado.empty());
    EXPECT_FALSE(std::filesystem::exists(escolhas.nome));
    EXPECT_TRUE(r.Cancelada);
    EXPECT_EQ(msgs.Textos().back(), "Tabula\xE7\xE3o cancelada");
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

// A wide table (700 row categories by 400 columns, more cells than a file keeps in
// an array) over three files, with new row
// codes under Discriminar: the first file fills every row left, the others send
// their new codes to the last row. Cells hold sums of decimal values, so a sum
// taken in another order than the records' shows in the last bits.
TEST_F(TabulacaoTeste, WideTableEqualsTheRecordOrderSumsCellByCellForAnyThreadCount) {
    std::vector<std::string> linhas{"700 4 L"}, colunas{"400 3 L"};
    for (int k = 0; k < 700; ++k)
        linhas.push_back(LinhaCNV("", std::to_string(k + 1), "r" + Zeros(k, 3), "A" + Zeros(k, 3)));
    for (int k = 0; k < 400; ++k)
        colunas.push_back(LinhaCNV("", std::to_string(k + 1), "c" + Zeros(k, 3), Zeros(k, 3)));
    GravaCnv("LARGA.CNV", linhas);
    GravaCnv("IDADES.CNV", colunas);
    GravaDef({"LCausa larga,CAUSA,LARGA.CNV", "CIdade larga,IDADE,IDADES.CNV", "IValor,VALOR", "Adados/*.*"});

    // Expected cells by row and column label: per file the record-order sum of each
    // row and column, then added to the table in file order; new codes that found no
    // row add into the last row in the order they first appear in their file.
    const std::string naoClass = "N\xE3o classificados";
    std::map<std::string, std::map<std::string, double>> esperado; // row -> column -> sum
    std::map<std::string, std::string> linhaDoCodigo; // new code -> its row's label
    int linhasNovas = 0;
    std::uint64_t semente = 12345;
    // A fixed seed, so every run writes the same files and the same expectations.
    auto sorteio = [&semente](std::uint64_t n) {
        semente = semente * 6364136223846793005ull + 1442695040888963407ull;
        return (semente >> 33) % n;
    };
    for (int f = 0; f < 3; ++f) {
        std::vector<Reg> regs;
        std::vector<std::string> ordem; // this file's codes, in first appearance
        std::map<std::string, std::map<std::string, double>> local;
        // File 0 brings 40 more new codes than there are rows left; later files bring 300 each,
        // numbered past any earlier file.
        const int novos = f == 0 ? LinhasDiscriminadas + 40 : 300;
        for (int i = 0; i < 4000 + novos; ++i) {
            Reg r{"1", "", "", "33", "", "1"};
            const int n = f == 0 ? i : 17000 + f * 1000 + i; // later files: codes never seen before
            // The smaller of two draws, so low row codes come more often.
            r.causa = i < novos ? std::string(1, static_cast<char>('B' + n / 1000)) + Zeros(n % 1000, 3)
                                : "A" + Zeros(static_cast<int>(std::min(sorteio(700), sorteio(700))), 3);
            // Codes B000 to B049, first seen in file 0.
            if (i >= novos && i % 3 == 0) r.causa = "B" + Zeros(static_cast<int>(sorteio(50)), 3); // seen again
            // Ages 400 to 419 go to the Não classificados column.
            const int idade = static_cast<int>(sorteio(420));
            r.idade = Zeros(idade, 3);
            r.valor = std::to_string(sorteio(1000)) + "." + Zeros(static_cast<int>(sorteio(100)), 2);
            regs.push_back(r);
            const std::string coluna = idade < 400 ? "c" + Zeros(idade, 3) : naoClass;
            if (local.find(r.causa) == local.end()) ordem.push_back(r.causa);
            local[r.causa][coluna] += std::stod(r.valor);
        }
        GravaDados("W" + std::to_string(f) + ".DBF", regs);
        for (const auto& codigo : ordem) {
            std::string linha;
            // A codes map to their table row; a new code keeps the row it got in an earlier file;
            // later new codes take rows while any are left.
            if (codigo[0] == 'A') {
                linha = "r" + codigo.substr(1);
            } else if (auto it = linhaDoCodigo.find(codigo); it != linhaDoCodigo.end()) {
                linha = it->second;
            } else if (linhasNovas < LinhasDiscriminadas) {
                ++linhasNovas;
                linha = linhaDoCodigo[codigo] = codigo;
            } else {
                linha = naoClass;
            }
            for (const auto& [coluna, soma] : local[codigo]) esperado[linha][coluna] += soma;
        }
    }
    op.Linha = Item(def.ListLinha, "Causa larga");
    op.Coluna = Item(def.ListColunas, "Idade larga");
    op.Incrementos = {Item(def.ListIncr, "Valor")};
    op.ModoNaoClassificados = 2;
    op.SupColunas = false;
    op.Arquivos = ListaArquivosDEF(def);

    std::vector<double> primeira; // every cell and total of the one-thread run
    for (int threads = 1; threads <= 8; ++threads) {
        op.Threads = threads;
        ASSERT_EQ(Roda().Fim, FimTabulacao::Pronta);
        ASSERT_EQ(t.NumColunas(), 402) << threads; // 400, "Não classificados", "Total"
        ASSERT_EQ(t.NumLinhas, t.CapLinhas());
        std::vector<double> celulas;
        int diferentes = 0;
        for (int k = 1; k <= t.NumLinhas; ++k) {
            const auto& linha = esperado[t.Rotulo(k)];
            // Columns 1 to 401 are checked against the expectation; the total column, 402, is only
            // compared between thread counts.
            for (int c = 1; c <= 401; ++c) {
                auto it = linha.find(t.NomeColuna(c));
                const double e = it == linha.end() ? 0.0 : it->second;
                if (t.Dado(c, k) != e && ++diferentes <= 5)
                    ADD_FAILURE() << threads << " threads: " << t.Rotulo(k) << " x " << t.NomeColuna(c) << ": "
                                  << ::testing::PrintToString(t.Dado(c, k)) << " != " << ::testing::PrintToString(e);
                celulas.push_back(t.Dado(c, k));
            }
        }
        for (int k = 1; k <= t.NumLinhas; ++k) celulas.push_back(t.Dado(402, k));
        for (int c = 1; c <= 402; ++c) celulas.push_back(t.Coluna(c).Total);
        EXPECT_EQ(diferentes, 0) << threads;
        if (threads == 1)
            primeira = celulas;
        else
            EXPECT_TRUE(celulas == primeira) << threads << " threads differ from one";
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

// The first file fails its CRC after many of its records came out of the codec:
// the table holds nothing of it, not only the messages say so.
TEST_F(TabulacaoTeste, AFirstFileFailingItsCrcLeavesNoCountInTheTable) {
    std::vector<Reg> regs;
    for (int i = 0; i < 20000; ++i) {
        Reg r = RegistrosA()[static_cast<std::size_t>(i % 6)];
        r.valor = std::to_string(i % 997); // records that compress less
        regs.push_back(r);
    }
    std::string dbf = GravaDados("G.DBF", regs);
    ASSERT_TRUE(ComprimeDBF(dbf, pasta / "dados/G.DBC", SemProgresso(), false).Ok());
    std::filesystem::remove(dbf);
    std::string b = pasta.Le("dados/G.DBC");
    b[b.size() * 2 / 3] ^= 0x55; // records before the damage come out before the error
    pasta.Grava("dados/G.DBC", b);
    GravaDados("A.DBF", RegistrosA());
    op.Linha = Item(def.ListLinha, "Sexo");
    op.Coluna = Item(def.ListColunas, "UF");
    op.SupColunas = false;
    op.TestaCRC = true;
    op.Arquivos = {"G.DBC", "A.DBF"};
    for (int threads : {1, 3}) {
        op.Threads = threads;
        ResultadoTabulacao r = Roda();
        EXPECT_TRUE(r.Cancelada);
        // Nothing of G counts and A.DBF is not read, so every cell is 0; SupColunas off keeps the
        // UF columns.
        EXPECT_EQ(r.RegistrosLidos, 0) << threads;
        EXPECT_EQ(Linhas(), (Linhas_{"Sexo;33 Rio de Janeiro;35 Sao Paulo;Total", "Masculino;0;0;0", "Feminino;0;0;0",
                                     "Total;0;0;0"}))
            << threads;
    }
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

// A column dropped for a zero total may still hold cells in rows kept out of the
// totals: the "Total" column adds only the columns that stay.
TEST_F(TabulacaoTeste, TheTotalColumnLeavesOutADroppedColumnWithCellsInRowsOutOfTheTotals) {
    GravaCnv("FAIXAN.CNV", {"3 3 L", LinhaCNV("", "1", "0-19", "000-019"), LinhaCNV("", "2", "20-59", "020-059"),
                            LinhaCNV(" -1", "3", "60+", "060-120")});
    GravaDef({"LFaixa sem idosos,IDADE,FAIXAN.CNV", "TFaixa etaria,IDADE,FAIXA.CNV", "Adados/*.*"});
    GravaDados("A.DBF", RegistrosA()); // one record of 60 or more
    op.Linha = Item(def.ListLinha, "Faixa sem idosos");
    op.Coluna = Item(def.ListColunas, "Faixa etaria");
    op.SupColunas = true;
    op.Arquivos = {"A.DBF"};
    ASSERT_EQ(Roda().Fim, FimTabulacao::Pronta);
    // The 60+ row has one record in the 60+ column, but its -1 keeps it out of the totals: that
    // column totals 0 and is dropped, and the 60+ row's Total is 0, not 1.
    EXPECT_EQ(Linhas(),
              (Linhas_{"Faixa sem idosos;0-19;20-59;Total", "0-19;1;0;1", "20-59;0;3;3", "60+;0;0;0", "Total;1;3;4"}));
}

} // namespace
} // namespace dorvan::teste

namespace dorvan::teste {
namespace {

// A wide table (thousands of rows by thousands of columns) has its columns laid out
// while the files are read: the counts, the "Não classificados" column added by the
// merge, the dropped zero columns and the "Total" column come out as for a small
// one, also when the run is cancelled during the first file.
class TabelaLarga : public TabulacaoTeste {
protected:
    void SetUp() override {
        TabulacaoTeste::SetUp();
        std::vector<std::string> cnv{"3000 4"};
        for (int k = 0; k < 3000; ++k)
            cnv.push_back(LinhaCNV("", std::to_string(k + 1), "C" + Zeros(k, 4), Zeros(k, 4)));
        GravaCnv("MUITAS.CNV", cnv);
        GravaDef({"LCausa,CAUSA,MUITAS.CNV", "TCausa,CAUSA,MUITAS.CNV", "Adados/*.*"});
        // Z999 matches no line and goes to Não classificados under mode 1; B.DBF adds 0002.
        GravaDados("A.DBF", {{"1", "025", "0001", "35", "1.00", "1"},
                             {"1", "025", "2999", "35", "1.00", "1"},
                             {"2", "070", "0001", "35", "1.00", "1"},
                             {"1", "010", "Z999", "33", "1.00", "1"}});
        GravaDados("B.DBF", {{"1", "025", "0002", "35", "1.00", "1"}});
        op.Linha = 0;
        op.Coluna = Item(def.ListColunas, "Causa");
        op.ModoNaoClassificados = 1;
        op.SupLinhas = true;
        op.SupColunas = true;
        op.Threads = 2;
    }
};

TEST_F(TabelaLarga, CountsTheCellsAndCancelsCleanly) {
    op.Arquivos = {"A.DBF", "B.DBF"};
    ASSERT_EQ(Roda().Fim, FimTabulacao::Pronta);
    EXPECT_EQ(Linhas(),
              (Linhas_{"Causa;C0001;C0002;C2999;N\xE3o classificados;Total", "C0001;2;0;0;0;2", "C0002;0;1;0;0;1",
                       "C2999;0;0;1;0;1", "N\xE3o classificados;0;0;0;1;1", "Total;2;1;1;1;5"}));
    // Cancelling at A finishes A and skips B, so C0002 has no count and is suppressed.
    CancelaNoArquivo cancela(log, "A.DBF");
    ResultadoTabulacao r = Roda(cancela);
    EXPECT_TRUE(r.Cancelada);
    EXPECT_EQ(Linhas(), (Linhas_{"Causa;C0001;C2999;N\xE3o classificados;Total", "C0001;2;0;0;2", "C2999;0;1;0;1",
                                 "N\xE3o classificados;0;0;1;1", "Total;2;1;1;4"}));
}

} // namespace
} // namespace dorvan::teste
