/*
 * Runs ExecutaConsulta end to end against real SQLite files, a folder of DBF files behind a
 * STANDARD alias, and a PostgreSQL server when the environment has one. It also tests the helpers
 * SeparaComandos, DecimaisDoTexto, the dialect mapping and the alias checks. Each fixture builds
 * its data first, starts a MotorBD over an Aliases.ini in a temporary folder, and defines aliases.
 * It then runs requests through a wrapper that routes messages into a MensagensRoteiro and fills
 * one TabelaResultados. Checks cover the returned DesfechoConsulta, the messages and the table
 * contents, and they read the data back outside the engine to show that refused or safe-mode
 * requests wrote nothing.
 */
#include "query/ExecutaConsulta.h"

#include "data/LeDBF32.h"
#include "data/TabelasDBF.h"
#include "platform/Mensagens.h"
#include "query/BancoPadrao.h"
#include "support/ApoioTeste.h"
#include "table/TabelaTeste.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dorvan {
namespace {

using Linhas = std::vector<std::string>;

// Qt loads its SQL drivers only under an application object.
struct ComAplicacao : ::testing::Environment {
    // Runs once before any test, so the application object is in place before any MotorBD opens a
    // SQL driver.
    void SetUp() override { teste::GaranteAplicacao(); }
};
// Registration happens at static initialisation, and googletest takes ownership of the environment
// object; the returned pointer is kept only to give the call a home.
const auto* const g_app = ::testing::AddGlobalTestEnvironment(new ComAplicacao);

// Exact text thrown when safe mode rejects a request that is not a read-only query; several tests
// compare e.what() against it verbatim.
const char* const NaoEhConsulta = "Modo seguro: o comando n\xE3o \xE9 uma consulta somente de leitura.";

// Fixed timestamp passed to every run, so the footer that ExecutaConsulta writes is predictable
// (see the Rodape check).
const QDateTime Quando(QDate(2026, 3, 9), QTime(14, 5, 7));

// SQLITE aliases: "Saude" over a database that the sqlite3 program builds, and
// "Arquivo" over a file of its own.
class ConsultaSQLite : public ::testing::Test {
protected:
    // Both database files are built with the sqlite3 command-line program before the engine
    // starts, so both exist when the aliases are defined.
    void SetUp() override {
        // Row 3 has a NULL obitos and the numeric text '12' in obs, and row 2 a NULL obs; these
        // feed the zero-substitution checks. The empty log table is the write target for the
        // statement tests.
        Sqlite(pasta / "dorvan.sqlite",
               "CREATE TABLE casos (municipio TEXT, obitos INTEGER, taxa REAL, obs TEXT);"
               "INSERT INTO casos VALUES ('350010 Adamantina', 3, 1.5, 'x');"
               "INSERT INTO casos VALUES ('350020 Adolfo', 7, 0.25, NULL);"
               "INSERT INTO casos VALUES ('350030 Aguai', NULL, 2, '12');"
               "CREATE TABLE log (n INTEGER);");
        Sqlite(pasta / "outro.sqlite", "CREATE TABLE t (a INTEGER);");
        // Zero is the success value; the assertion ends the test before any alias is defined if
        // the engine fails to start.
        ASSERT_EQ(motor.Inicia(), 0);
        // Alias names are matched without regard to case: requests below also use 'saude' and
        // 'SAUDE'.
        motor.DefineAlias({"Saude", "SQLITE", pasta / "dorvan.sqlite", "", 0, "", ""});
        motor.DefineAlias({"Arquivo", "SQLITE", pasta / "outro.sqlite", "", 0, "", ""});
    }
    // Runs a script through the sqlite3 shell with the SQL inside double quotes on the command
    // line, so the scripts here use single-quoted SQL strings only. With saida set, the shell
    // output is captured one row per line, with '|' between columns.
    static void Sqlite(const std::string& banco, const std::string& sql, std::string* saida = nullptr) {
        ASSERT_EQ(teste::Executa("sqlite3 '" + banco + "' \"" + sql + "\"", saida), 0) << sql;
    }
    // Reads from the main database outside the engine, so writes are checked independently of the
    // code under test.
    std::string Le(const std::string& sql) {
        std::string s;
        Sqlite(pasta / "dorvan.sqlite", sql, &s);
        return s;
    }
    // Every SQLite run goes through here. Messages reach msg only for this call, the same table t
    // is filled again, progress is off and the timestamp is fixed.
    DesfechoConsulta Roda(PedidoConsulta p, PerguntaParametro pergunta = {}) {
        UsaMensagens usa(msg);
        return ExecutaConsulta(motor, p, t, pergunta, SemProgresso(), Quando);
    }

    // Declared before motor so the folder exists for the Aliases.ini path; members are destroyed
    // in reverse order, so the folder outlives the engine.
    teste::PastaTemporaria pasta;
    MotorBD motor{pasta / "Aliases.ini"};
    MensagensRoteiro msg;
    // Shared by all runs in a test; each check reads what the latest Roda left in it.
    TabelaResultados t;
};

TEST_F(ConsultaSQLite, ASelectFillsTheTableFromLabelAndValueFields) {
    // The query has leading spaces before select, a second line that continues it, and a
    // lower-case alias; the final true turns safe mode on. The first field becomes the labels and
    // the other three become value columns.
    PedidoConsulta p{"saude", {"   select municipio, obitos, taxa AS \"Taxa por mil\", obs", "from casos order by 1"},
                     "", "Casos no estado", true};
    ASSERT_EQ(Roda(p), DesfechoConsulta::Tabela);
    // One message lists the columns that got zeros. obitos has only the NULL of row 3. obs has 'x'
    // in row 1 and NULL in row 2, while '12' in row 3 is read as a number.
    EXPECT_EQ(msg.Textos(), Linhas{"Resultado da consulta: valores que n\xE3o s\xE3o n\xFAmeros (nulos inclusive) foram "
                                   "lidos como 0 em obitos (1 valor, na linha 3); obs (2 valores, o primeiro na linha 1)"});
    ASSERT_EQ(t.NumLinhas, 3);
    // Capacity matches the row count exactly.
    EXPECT_EQ(t.CapLinhas(), 3);
    // Three value columns; column 0 is the label column.
    ASSERT_EQ(t.NumColunas(), 3);
    EXPECT_EQ(t.NomeColuna(0), "municipio");
    EXPECT_EQ(t.NomeColuna(2), "Taxa por mil");
    EXPECT_EQ(t.Rotulo(1), "350010 Adamantina");
    EXPECT_EQ(t.Rotulo(3), "350030 Aguai");
    // NULL and text that is not a number give 0; a numeric text is read.
    EXPECT_EQ(t.Dado(1, 3), 0);
    EXPECT_EQ(t.Dado(3, 1), 0);
    EXPECT_EQ(t.Dado(3, 3), 12);
    EXPECT_EQ(t.Dado(2, 2), 0.25);
    // Ordem starts as the identity permutation, so rows keep the order the query returned them in.
    for (std::int32_t k = 1; k <= 3; ++k) EXPECT_EQ(t.Ordem(k), k);
    // Totals are sums: obitos 3 + 7 + 0 = 10, and taxa 1.5 + 0.25 + 2 = 3.75.
    EXPECT_EQ(t.Coluna(1).Total, 10);
    EXPECT_EQ(t.Coluna(2).Total, 3.75);
    EXPECT_EQ(t.Coluna(2).TipoTotal, TipoTotal::Soma);
    // Decimals follow the values: every obitos value is whole, and 0.25 needs two places.
    EXPECT_EQ(t.Coluna(1).Decimais, 0);
    EXPECT_EQ(t.Coluna(2).Decimais, 2);
    EXPECT_EQ(t.Coluna(2).Largura, 13); // the title "Taxa por mil" + 1
    // The integer column is as wide as the text of its total, with the title 'obitos' plus one (7)
    // as the floor.
    EXPECT_EQ(t.Coluna(1).Largura, std::max(LarguraValor(0, 10), 7));
    // The label column is as wide as its longest label.
    EXPECT_EQ(t.Coluna(0).Largura, 17); // "350010 Adamantina"
    // Every label starts with six digits and a space, and the expected code size is 6, with the
    // code shown.
    EXPECT_EQ(t.TamCodigo, 6);
    EXPECT_TRUE(t.MostraCodigo);
    EXPECT_EQ(t.Titulo1, "Casos no estado");
    EXPECT_EQ(t.Titulo2, "");
    // The footer names the alias as the request spelled it, in lower case, followed by the fixed
    // timestamp.
    EXPECT_EQ(t.Rodape, "Executado sobre saude em 09/03/2026 as 14:05:07");
    EXPECT_EQ(t.ColunaOrdem, 0);
    EXPECT_FALSE(t.OrdemDecrescente);
}

// "~ Ignorar" goes wherever the engine's order puts it, not only from the end.
TEST_F(ConsultaSQLite, TheIgnoredRowGoesWhereverItComesAndTheRestIsRenamed) {
    // Each case gives the SQL, the labels expected in order, and the total of the single value
    // column.
    struct Caso {
        const char* sql;
        Linhas rotulos;
        double total;
    } casos[] = {
        {"select 'a', 1 union all select '~ Ignorar', 2", {"a"}, 1},
        {"select '~ Ignorar', 2", {"~ Ignorar"}, 2},
        {"select 'a', 1 union all select '~ N\xE3o classificado', 2", {"a", "N\xE3o classificados"}, 3},
        {"select '~ Ignorar', 1 union all select 'b', 2", {"b"}, 2},
        {"select 'a', 1 union all select '~ Ignorar', 2 union all select '~ N\xE3o classificado', 4 union all "
         "select '~ Ignorar', 8",
         {"a", "N\xE3o classificados"},
         5},
    };
    for (const auto& c : casos) {
        // No parameter or titles and safe mode on; t is filled again for each case, so the checks
        // read only the current result.
        ASSERT_EQ(Roda({"Saude", {c.sql}, "", "", true}), DesfechoConsulta::Tabela) << c.sql;
        Linhas r;
        for (std::int32_t i = 1; i <= t.NumLinhas; ++i) r.push_back(t.Rotulo(i));
        EXPECT_EQ(r, c.rotulos) << c.sql;
        // Dropped rows leave the total too. In the last case 1 + 4 = 5, and the two ignored rows'
        // 2 and 8 are gone. A result whose only row is ignored keeps that row with its 2.
        EXPECT_EQ(t.Coluna(1).Total, c.total) << c.sql;
    }
}

TEST_F(ConsultaSQLite, RefusalsSayWhyAndRunNothing) {
    // Each case pairs a request with the single message it must produce.
    struct Caso {
        PedidoConsulta pedido;
        const char* mensagem;
    } casos[] = {
        {{"Nada", {"select 1"}, "", "", true}, "Nada n\xE3o \xE9 um banco de dados v\xE1lido!"},
        {{"Saude", {"", "  "}, "", "", true}, "Entre com o texto do SQL na janela inferior!"},
        {{"Saude", {}, "", "", true}, "Entre com o texto do SQL na janela inferior!"},
        {{"Saude", {"select * from casos where 1 = 0"}, "", "", true}, "Nenhum registro selecionado!"},
        // SELECT not on the first line is a statement: refused off the standard alias in safe mode.
        {{"Arquivo", {"", "select * from t"}, "", "", true}, "Comando SELECT obrigat\xF3rio na primeira linha!"},
        {{"Arquivo", {"insert into t values (1)"}, "", "", true}, "Comando SELECT obrigat\xF3rio na primeira linha!"},
    };
    for (const auto& c : casos) {
        msg.Limpa();
        // Recusada with an empty table means nothing was loaded into the result.
        EXPECT_EQ(Roda(c.pedido), DesfechoConsulta::Recusada) << c.mensagem;
        EXPECT_EQ(msg.Textos(), Linhas{c.mensagem});
        EXPECT_EQ(t.NumLinhas, 0);
    }
    // The insert case was refused, so the other file's table is still empty.
    std::string n;
    Sqlite(pasta / "outro.sqlite", "select count(*) from t", &n);
    EXPECT_EQ(n, "0\n");
}

TEST_F(ConsultaSQLite, StatementsRunOneByOneWithSafeModeOff) {
    // Two statements, the first ending in ';', a blank line inside the second.
    ASSERT_EQ(Roda({"Saude", {"insert into log values (1);", "insert into log", "", "  values (2)"}, "", "", false}),
              DesfechoConsulta::Comandos);
    // Both inserts ran in order, which proves the split after ';' and that the blank line inside
    // the second statement was dropped.
    EXPECT_EQ(Le("select group_concat(n) from log"), "1,2\n");
    // A SELECT on the second line runs as a statement: no table, no message.
    ASSERT_EQ(Roda({"Saude", {"", "select * from casos"}, "", "", false}), DesfechoConsulta::Comandos);
    EXPECT_EQ(t.NumLinhas, 0);
    EXPECT_TRUE(msg.Textos().empty());
    // Writes reach the second file too when safe mode is off.
    ASSERT_EQ(Roda({"Arquivo", {"insert into t values (5)"}, "", "", false}), DesfechoConsulta::Comandos);
    std::string n;
    Sqlite(pasta / "outro.sqlite", "select a from t", &n);
    EXPECT_EQ(n, "5\n");
}

// Safe mode does not trust the first line: SQLite itself refuses to write, and its
// message reaches the caller.
TEST_F(ConsultaSQLite, SafeModeLetsTheEngineRefuseEveryWrite) {
    // Gives the second file one row, so a successful delete there would show in the final count.
    Sqlite(pasta / "outro.sqlite", "INSERT INTO t VALUES (1);");
    struct Caso {
        const char* alias;
        Linhas linhas;
        const char* mensagem;
    } casos[] = {
        {"Arquivo", {"delete from t where a = 1 -- select"}, NaoEhConsulta},
        {"Saude", {"delete from casos where obitos = 3 -- select"}, NaoEhConsulta},
        {"Saude", {"with x as (select 3) delete from casos where obitos in x"}, "readonly"},
        {"Saude", {"insert into log select count(*) from casos"}, NaoEhConsulta},
        {"Saude", {"select 1; delete from casos"}, "multiple statements"},
        // A statement that turns the guard off is followed by one that writes: each
        // run sets the guard again.
        {"Saude", {"pragma query_only = 0 -- select"}, ""},
        {"Saude", {"delete from casos -- select"}, NaoEhConsulta},
        {"Saude", {"update casos set obitos = 0 where municipio = :m -- select"}, NaoEhConsulta},
    };
    for (const auto& c : casos) {
        try {
            // The parameter 'm' is answered 'x' so the last case can bind :m; every case must
            // still be refused.
            Roda({c.alias, c.linhas, "m", "", true}, [](const std::string&) { return std::string("x"); });
            // Reaching this line means the request returned without an ErroBD, and every case must
            // throw.
            ADD_FAILURE() << c.linhas[0] << ": no error";
        } catch (const ErroBD& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.linhas[0] << ": " << e.what();
        }
    }
    // Nothing changed: three rows summing to 10, an empty log, and one row in the other file.
    EXPECT_EQ(Le("select count(*), sum(obitos) from casos; select count(*) from log"), "3|10\n0\n");
    std::string n;
    Sqlite(pasta / "outro.sqlite", "select count(*) from t", &n);
    EXPECT_EQ(n, "1\n");

    // The guard is off again after a safe query: statements and queries with safe
    // mode off still write.
    ASSERT_EQ(Roda({"Saude", {"insert into log values (1)"}, "", "", false}), DesfechoConsulta::Comandos);
    // With safe mode off the first line counts as a query, so the delete runs and the call still
    // throws; the count of 2 below shows the row is gone.
    EXPECT_THROW(Roda({"Saude", {"delete from casos where obitos = 3 -- select"}, "", "", false}), ErroBD);
    // casos lost its obitos = 3 row (3 to 2), and log holds the one insert from the line above.
    EXPECT_EQ(Le("select count(*) from casos; select count(*) from log"), "2\n1\n");
}

// What query_only lets through still writes outside the database: a file attached
// or vacuumed into. Safe mode runs queries only; queries of every form still run.
TEST_F(ConsultaSQLite, SafeModeRunsQueriesOnlyAndCreatesNoFile) {
    // Paths that would only come into existence if an ATTACH or a VACUUM INTO ran.
    const std::string novo = pasta / "novo.db";
    const std::string copia = pasta / "copia.db";
    // Each text puts a non-query behind something that mentions select. Both aliases must reject
    // every one with exactly the safe-mode message, not an engine error.
    for (const Linhas& linhas :
         {Linhas{"attach '" + novo + "' as n -- select"},
          Linhas{"/* select */ ATTACH DATABASE '" + novo + "' AS n -- select"},
          Linhas{"vacuum into '" + copia + "' -- select"}, Linhas{"detach database main -- select"},
          // SQLite's block comments do not nest, and a line comment ends at a line feed only.
          Linhas{"/* /* */ attach '" + novo + "' as n -- */ select"},
          Linhas{"-- \rselect", "attach '" + novo + "' as n"}}) {
        for (const char* alias : {"Saude", "Arquivo"}) {
            try {
                Roda({alias, linhas, "", "", true});
                ADD_FAILURE() << linhas[0] << ": no error";
            } catch (const ErroBD& e) {
                EXPECT_EQ(std::string(e.what()), NaoEhConsulta) << linhas[0];
            }
        }
    }
    // Neither file exists, so no ATTACH or VACUUM INTO reached the engine.
    EXPECT_FALSE(std::filesystem::exists(novo));
    EXPECT_FALSE(std::filesystem::exists(copia));
    // Nothing stayed attached: the name is free for a query.
    EXPECT_THROW(Roda({"Saude", {"select name, 1 from n.sqlite_master"}, "", "", true}), ErroBD);

    for (const Linhas& linhas :
         {Linhas{"select municipio, obitos from casos"}, Linhas{"  select municipio, obitos from casos"},
          Linhas{"-- select", "select municipio, obitos from casos"},
          Linhas{"/* x /* y */ with x as (select municipio, obitos from casos) select * from x"},
          Linhas{"values ('a', 1), ('b', 2), ('c', 3) -- select"}}) {
        // linhas.back() names the case, since the first line may be only a comment.
        ASSERT_EQ(Roda({"Saude", linhas, "", "", true}), DesfechoConsulta::Tabela) << linhas.back();
        EXPECT_EQ(t.NumLinhas, 3) << linhas.back();
    }
}

TEST_F(ConsultaSQLite, EveryPlaceholderIsBound) {
    // Makes a question callback that ignores the name asked and answers v.
    auto valor = [](std::string v) { return [v](const std::string&) { return std::optional<std::string>(v); }; };
    // The same binding rules must hold whether safe mode is on or off.
    for (bool seguro : {true, false}) {
        // The '?' and ':n' after '--' sit inside a line comment, so only the first '?' binds; only
        // obitos = 7 matches, which is Adolfo.
        ASSERT_EQ(Roda({"Saude",
                        {"select municipio, obitos from casos where obitos = ? -- ? or :n: no mark"},
                        "n",
                        "",
                        seguro},
                       valor("7")),
                  DesfechoConsulta::Tabela);
        ASSERT_EQ(t.NumLinhas, 1);
        EXPECT_EQ(t.Rotulo(1), "350020 Adolfo");
        // ':N' matches the parameter 'n' regardless of case, and '?:n' inside the string literal
        // stays text. All three marks get '12', and only Aguai has obs '12'.
        ASSERT_EQ(Roda({"Saude",
                        {"select municipio || '?:n', 1 from casos", "where obitos = :N or taxa = :n or obs = ?"},
                        "n",
                        "",
                        seguro},
                       valor("12")),
                  DesfechoConsulta::Tabela);
        ASSERT_EQ(t.NumLinhas, 1);
        EXPECT_EQ(t.Rotulo(1), "350030 Aguai?:n");
    }
    // Statements bind too: the first takes '?' and the second ':n + 1', giving 4 and 5.
    ASSERT_EQ(
        Roda({"Saude", {"insert into log values (?);", "insert into log values (:n + 1)"}, "n", "", false}, valor("4")),
        DesfechoConsulta::Comandos);
    EXPECT_EQ(Le("select group_concat(n) from log"), "4,5\n");
}

TEST(SeparaComandos, SemicolonOrLastLineEndsAStatementAndBlankLinesAreSkipped) {
    // Each case lists the input lines and the statements expected, each statement being a list of
    // its lines.
    struct Caso {
        Linhas linhas;
        std::vector<Linhas> comandos;
    } casos[] = {
        {{"a;", "b"}, {{"a;"}, {"b"}}},
        {{"a", "", "b;", "c"}, {{"a", "b;"}, {"c"}}},
        {{"a;", "", " "}, {{"a;"}}},
        {{"x; y", "z"}, {{"x; y"}, {"z"}}},
        {{""}, {}},
        {{}, {}},
    };
    // A ';' ends a statement only at the end of a line, so 'x; y' stays whole. Blank lines are
    // dropped, so trailing blanks and empty or blank-only input give no statement.
    for (const auto& c : casos) EXPECT_EQ(SeparaComandos(c.linhas), c.comandos);
}

TEST_F(ConsultaSQLite, TheParameterIsAskedBoundAsTextAndNamedInTheSubtitle) {
    std::vector<std::string> perguntas;
    // Builds a callback that records each parameter name asked and answers r; nullopt is the
    // cancelled answer.
    auto responde = [&](std::optional<std::string> r) {
        return [&perguntas, r](const std::string& nome) {
            perguntas.push_back(nome);
            return r;
        };
    };
    // The parameter name carries spaces; it is asked as 'Mun' and matched to ':Mun'.
    PedidoConsulta p{"Saude", {"select municipio, obitos from casos where municipio = :Mun"}, " Mun ", "T", true};
    ASSERT_EQ(Roda(p, responde("350020 Adolfo")), DesfechoConsulta::Tabela);
    EXPECT_EQ(perguntas, Linhas{"Mun"});
    ASSERT_EQ(t.NumLinhas, 1);
    EXPECT_EQ(t.Dado(1, 1), 7);
    // The second title shows the parameter name and the answer given.
    EXPECT_EQ(t.Titulo2, "Mun = 350020 Adolfo");

    // A quote in the value is data, not SQL.
    EXPECT_EQ(Roda(p, responde("x' or '1'='1")), DesfechoConsulta::Recusada);
    EXPECT_EQ(msg.Textos(), Linhas{"Nenhum registro selecionado!"});

    // A cancelled value runs nothing.
    PedidoConsulta ins{"Saude", {"insert into log values (:n);", "insert into log values (9)"}, "n", "", false};
    // Cancelling stops the whole run before either statement runs, even the second, which does not
    // use :n.
    EXPECT_EQ(Roda(ins, responde(std::nullopt)), DesfechoConsulta::Cancelada);
    EXPECT_EQ(Le("select count(*) from log"), "0\n");
    // Statements that do not name the parameter run without it.
    EXPECT_EQ(Roda(ins, responde("4")), DesfechoConsulta::Comandos);
    EXPECT_EQ(Le("select group_concat(n) from log"), "4,9\n");

    const std::string longo(100, 'v');
    ASSERT_EQ(Roda({"Saude", {"select :p, 1"}, "p", "", true}, responde(longo)), DesfechoConsulta::Tabela);
    // The subtitle is cut to 80 characters: 'p = ' plus 76 of the 100 v's.
    EXPECT_EQ(t.Titulo2, ("p = " + longo).substr(0, 80));
}

TEST_F(ConsultaSQLite, EngineErrorsReachTheCallerAndLeaveTheTableEmpty) {
    try {
        Roda({"Saude", {"select * from inexistente"}, "", "", true});
        FAIL() << "no error";
    } catch (const ErroBD& e) {
        // The engine's message names the missing table.
        EXPECT_NE(std::string(e.what()).find("inexistente"), std::string::npos) << e.what();
    }
    // The failed query left no rows behind.
    EXPECT_EQ(t.NumLinhas, 0);
    // Statement errors throw as well with safe mode off.
    EXPECT_THROW(Roda({"Saude", {"delete from"}, "", "", false}), ErroBD);
}

TEST_F(ConsultaSQLite, OneFieldGivesLabelsOnlyAndTitlesAreCut) {
    const std::string titulo(90, 't');
    // A 70-character alias and a 90-character title; with only one field selected, the table holds
    // labels only.
    ASSERT_EQ(Roda({"Saude", {"select municipio as " + std::string(70, 'm') + " from casos"}, "", titulo, true}),
              DesfechoConsulta::Tabela);
    // No value columns, yet all three rows are kept as labels.
    EXPECT_EQ(t.NumColunas(), 0);
    EXPECT_EQ(t.NumLinhas, 3);
    // The label column name is cut to 60 characters, and the width follows that cut name, which is
    // longer than any label.
    EXPECT_EQ(t.NomeColuna(0), std::string(60, 'm'));
    EXPECT_EQ(t.Coluna(0).Largura, 60);
    // Titles are cut at 80 characters, like the subtitle.
    EXPECT_EQ(t.Titulo1, titulo.substr(0, 80));
}

TEST_F(ConsultaSQLite, RowsBeyondTheTableLimitAreLeftOutWithAMessage) {
    // Generates rows 1 to MaxLinhasTabela + 1 with the same number as label and value: one row
    // more than the table takes.
    const std::string sql = "with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                            std::to_string(MaxLinhasTabela + 1) + ") select x, x from c";
    ASSERT_EQ(Roda({"Saude", {"select x, x from (" + sql + ")"}, "", "", true}), DesfechoConsulta::Tabela);
    // The overflow is reported with a single message, not an error, and the result still counts as
    // a table.
    EXPECT_EQ(msg.Textos(), Linhas{"Limite de linhas excedido"});
    EXPECT_EQ(t.NumLinhas, MaxLinhasTabela);
    EXPECT_EQ(t.CapLinhas(), MaxLinhasTabela);
    // The last kept row is MaxLinhasTabela itself, so the first rows returned are the ones kept.
    EXPECT_EQ(t.Dado(1, MaxLinhasTabela), MaxLinhasTabela);
    EXPECT_EQ(t.Rotulo(MaxLinhasTabela), std::to_string(MaxLinhasTabela));
}

// The table has no missing value: NULL and a text that is no number are stored as 0,
// and the user is told which columns, how many and the first row.
TEST_F(ConsultaSQLite, NullsAndValuesThatAreNoNumberAreToldWithTheirColumn) {
    // Types vary row by row. taxa has NULL in row 2. casos has NULL in row 1 and 'NA' in row 3.
    // obitos has 'x' in row 1, the numeric text '3' in row 2 and 4 in row 3.
    ASSERT_EQ(Roda({"Saude",
                    {"select 'a' as uf, 1.5 as taxa, null as casos, 'x' as obitos union all select 'b', null, 2, '3' "
                     "union all select 'c', 2, 'NA', 4"},
                    "",
                    "",
                    true}),
              DesfechoConsulta::Tabela);
    ASSERT_EQ(t.NumLinhas, 3);
    EXPECT_EQ(teste::Valores(t, 1), (std::vector<double>{1.5, 0, 2}));
    EXPECT_EQ(teste::Valores(t, 2), (std::vector<double>{0, 2, 0}));
    EXPECT_EQ(teste::Valores(t, 3), (std::vector<double>{0, 3, 4}));
    // All three columns are reported in one message, in column order, each with its count and the
    // first row affected.
    ASSERT_EQ(msg.Textos().size(), 1u);
    EXPECT_EQ(msg.Textos()[0], "Resultado da consulta: valores que n\xE3o s\xE3o n\xFAmeros (nulos inclusive) foram "
                               "lidos como 0 em taxa (1 valor, na linha 2); casos (2 valores, o primeiro na linha 1); "
                               "obitos (1 valor, na linha 1)");

    // Numbers alone say nothing.
    msg.Limpa();
    // Every taxa value is a number, so no message is given.
    ASSERT_EQ(Roda({"Saude", {"select municipio, taxa from casos"}, "", "", true}), DesfechoConsulta::Tabela);
    EXPECT_TRUE(msg.Textos().empty());
}

TEST(DecimaisDoTexto, CountsWhatFollowsTheCommaOfTheGeneralText) {
    // Each case pairs a double with the decimal count expected from its general text form.
    struct Caso {
        double valor;
        std::int32_t decimais;
    } casos[] = {
        {0, 0},       {10, 0},         {3.75, 2},          {-0.5, 1},   {0.1 + 0.2, 1}, {1.0 / 3, 15},
        {0.0001, 4},  {1e-5, 0},       {1.5e-5, 4},        {1e20, 0},   {1.25e20, 5},   {123456789012345.0, 0},
        {2.5e-12, 5},
    };
    // 0.1 + 0.2 giving 1 and 1.0 / 3 giving 15 show the count comes from a text with limited
    // digits, not the exact binary value. The exponent cases fix how scientific forms count.
    for (const auto& c : casos) EXPECT_EQ(DecimaisDoTexto(c.valor), c.decimais) << c.valor;
}

TEST(DialetoDeRealce, StandardIsInterBaseAndTheNameDecidesTheRest) {
    // Each driver name maps to a highlighting dialect and to whether that dialect gets CASE code.
    // The lower-case 'sqlite' case shows the name is matched without regard to case.
    struct Caso {
        const char* driver;
        DialetoRealce dialeto;
        bool geraCase;
    } casos[] = {
        {"STANDARD", DialetoRealce::InterBase6, false}, {"ORACLE", DialetoRealce::Oracle, true},
        {"MYSQL", DialetoRealce::MySQL, true},          {"SQLITE", DialetoRealce::SQLite, true},
        {"FIREBIRD", DialetoRealce::Firebird, true},    {"INTRBASE", DialetoRealce::InterBase6, false},
        {"INGRES", DialetoRealce::Ingres, true},        {"POSTGRESQL", DialetoRealce::PostgreSQL, true},
        {"ODBC", DialetoRealce::Sybase, true},          {"sqlite", DialetoRealce::SQLite, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DialetoDeRealce(c.driver), c.dialeto) << c.driver;
        EXPECT_EQ(GeraCaseNoDialeto(c.dialeto), c.geraCase) << c.driver;
    }
    // A STANDARD alias runs on SQLite: it gets CASE code, as an SQLITE alias does.
    EXPECT_TRUE(GeraCaseNoDriver("STANDARD"));
    EXPECT_FALSE(GeraCaseNoDriver("INTRBASE"));
}

TEST_F(ConsultaSQLite, NewAliasChecksAndIndexedColumns) {
    // A blank name is refused, a name differing only in case from an existing alias is refused,
    // and an empty string means the name is accepted.
    EXPECT_EQ(RecusaNovoAlias(motor, " "), "Primeiro entre com o nome do Banco de dados ser adicionado!");
    EXPECT_EQ(RecusaNovoAlias(motor, "SAUDE"), "SAUDE j\xE1 existe!");
    EXPECT_EQ(RecusaNovoAlias(motor, "Novo"), "");

    // A two-column index; both of its columns count as indexed, matched without regard to case.
    Sqlite(pasta / "dorvan.sqlite", "CREATE INDEX i_ob ON casos (obitos, municipio);");
    const auto indices = motor.Indices("Saude", "casos");
    EXPECT_TRUE(ColunaIndexada("OBITOS", indices));
    EXPECT_TRUE(ColunaIndexada("municipio", indices));
    EXPECT_FALSE(ColunaIndexada("taxa", indices));
    EXPECT_FALSE(ColunaIndexada("obit", indices)); // a part of a name is not the name
}

// A STANDARD alias over a folder of DBF files: queries fill the table, and
// statements, which safe mode lets through there, reach the files' refusal.
TEST(ConsultaPadrao, QueriesRunOnTheFilesAndStatementsAreRefusedByThem) {
    teste::PastaTemporaria pasta;
    {
        // Creates OBITOS.DBF with a 2-character UF field and a 3-digit IDADE field; the block
        // closes the file before the engine reads it.
        dbfRecord h;
        CreateDBF(h, pasta / "OBITOS.DBF", {{"UF", 'C', 2, 0, 0}, {"IDADE", 'N', 3, 0, 0}}, 3);
        // Each record starts with the DBF deletion flag. The last one, marked '*', is deleted, so
        // RJ keeps only its 50 record.
        for (const char* r : {" SP 30", " SP 40", " RJ 50", "*RJ 60"})
            AppendDBF(h, r);
        CloseDBF(h);
    }
    // Snapshot of the file's bytes, used later to show that nothing wrote to it.
    const std::string antes = pasta.Le("OBITOS.DBF");
    MotorBD motor(pasta / "Aliases.ini");
    motor.DefineFontePadrao(FonteArquivosDBF([] { return false; }));
    ASSERT_EQ(motor.Inicia(), 0);
    motor.AdicionaAliasPadrao("Dados", pasta.Caminho().string());
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    TabelaResultados t;
    // Groups come back RJ then SP. RJ counts 1 because the deleted record is skipped, and SP sums
    // 30 + 40 = 70.
    ASSERT_EQ(ExecutaConsulta(motor,
                              {"Dados", {"select uf, count(*), sum(idade) from obitos group by uf"}, "", "", true}, t,
                              {}, SemProgresso(), Quando),
              DesfechoConsulta::Tabela);
    ASSERT_EQ(t.NumLinhas, 2);
    EXPECT_EQ(t.Rotulo(1), "RJ");
    EXPECT_EQ(t.Dado(1, 1), 1);
    EXPECT_EQ(t.Dado(2, 2), 70);
    try {
        // Safe mode lets statements through on a STANDARD alias, so the delete reaches the files,
        // which refuse it.
        ExecutaConsulta(motor, {"Dados", {"delete from obitos"}, "", "", true}, t, {}, SemProgresso(), Quando);
        ADD_FAILURE() << "no error";
    } catch (const ErroBD& e) {
        EXPECT_EQ(std::string(e.what()), MensagemSomenteLeitura("OBITOS"));
    }
    EXPECT_EQ(pasta.Le("OBITOS.DBF"), antes);
    // The folder holds a single entry, so the run created no file beside the DBF.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1);
}

// ------------------------------------------------------------ PostgreSQL

// A server comes from the libpq environment; without one the test skips, unless
// DORVAN_EXIGE_POSTGRESQL says the run must have one. Each test program works in a
// schema of its own, first on its search path.
class ConsultaPostgreSQL : public ::testing::Test {
protected:
    void SetUp() override {
        DORVAN_PULA_SEM_POSTGRESQL();
        ASSERT_EQ(motor.Inicia(), 0);
        motor.DefineAlias(teste::AliasPostgreSQL("Servidor", esquema));
        // Drops any schema of the same name first, so leftovers do not break setup; these
        // statements run with safe mode off.
        ASSERT_EQ(roda({"DROP SCHEMA IF EXISTS " + esquema + " CASCADE;", "CREATE SCHEMA " + esquema + ";",
                        "CREATE TABLE uf (sigla CHAR(2), pop NUMERIC(12,1), nome VARCHAR(30));",
                        "INSERT INTO uf VALUES ('SP', 46.5, 'S\xE3o Paulo'), ('RJ', 17.4, 'Rio');"},
                       false),
                  DesfechoConsulta::Comandos);
    }
    void TearDown() override {
        // Guards against a SetUp that skipped or failed before the engine started or the alias was
        // defined; the drop runs with safe mode off.
        if (motor.Iniciado() && motor.AliasExiste("Servidor")) roda({"DROP SCHEMA " + esquema + " CASCADE"}, false);
    }
    // The callback ignores the name asked and answers valor, where nullopt means no answer; both
    // titles use 'PG'.
    DesfechoConsulta roda(const Linhas& linhas, bool seguro, const std::string& parametro = {},
                          std::optional<std::string> valor = {}) {
        UsaMensagens usa(msg);
        return ExecutaConsulta(
            motor, {"Servidor", linhas, parametro, "PG", seguro}, t, [&](const std::string&) { return valor; },
            SemProgresso(), Quando);
    }
    // The rows of uf, read with safe mode on.
    std::string Siglas() {
        // The constant 1 gives a value column, so the aggregated text is the label of a single
        // row; an empty string comes back when no row does.
        EXPECT_EQ(roda({"select string_agg(sigla, ',' order by sigla), 1 from uf"}, true), DesfechoConsulta::Tabela);
        return t.NumLinhas == 1 ? t.Rotulo(1) : std::string();
    }

    // The process id makes the schema name differ between test programs running at once.
    const std::string esquema = "dorvan_q" + std::to_string(getpid());
    teste::PastaTemporaria pasta;
    MotorBD motor{pasta / "Aliases.ini"};
    MensagensRoteiro msg;
    TabelaResultados t;
};

TEST_F(ConsultaPostgreSQL, ASelectFillsTheTableAndSafeModeKeepsStatementsOff) {
    // Safe mode refuses a statement on the first line with the same message as on SQLite.
    EXPECT_EQ(roda({"insert into uf values ('MG', 1, 'x')"}, true), DesfechoConsulta::Recusada);
    EXPECT_EQ(msg.Textos(), Linhas{"Comando SELECT obrigat\xF3rio na primeira linha!"});
    // The quote in the value is bound as data; both rows have a name other than x'y.
    ASSERT_EQ(roda({"SELECT sigla, pop, nome FROM uf WHERE nome <> :n ORDER BY sigla"}, true, "n", "x'y"),
              DesfechoConsulta::Tabela);
    ASSERT_EQ(t.NumLinhas, 2);
    EXPECT_EQ(t.Rotulo(1), "RJ");
    EXPECT_DOUBLE_EQ(t.Dado(1, 2), 46.5);
    // 46.5 + 17.4 = 63.9, compared within floating-point tolerance; one decimal place, as in the
    // values.
    EXPECT_DOUBLE_EQ(t.Coluna(1).Total, 63.9);
    EXPECT_EQ(t.Coluna(1).Decimais, 1);
    EXPECT_EQ(t.Dado(2, 1), 0); // text
    EXPECT_EQ(t.Titulo2, "n = x'y");
}

// Safe mode does not trust the first line: the server runs the text in a read-only
// transaction, one statement only, and says why it refuses.
TEST_F(ConsultaPostgreSQL, SafeModeLetsTheServerRefuseEveryWrite) {
    // Sets up objects that write when used: a function whose body deletes from uf, and a sequence
    // that nextval advances.
    ASSERT_EQ(roda({"create function apaga() returns int language sql as", "$$ delete from uf; select 1 $$;",
                    "create sequence s;"},
                   false),
              DesfechoConsulta::Comandos);
    struct Caso {
        Linhas linhas;
        const char* mensagem;
    } casos[] = {
        {{"delete from uf where sigla = 'RJ' -- select"}, NaoEhConsulta},
        {{"with d as (delete from uf returning *) select * from d"}, "read-only transaction"},
        {{"select * from uf; delete from uf"}, "multiple commands"},
        {{"select 1; commit; delete from uf"}, "multiple commands"},
        {{"select 1; set transaction read write; delete from uf"}, "multiple commands"},
        {{"select apaga()"}, "read-only transaction"},
        {{"select nextval('s')"}, "read-only transaction"},
        {{"update uf set pop = 0 where sigla = :n -- select"}, NaoEhConsulta},
    };
    for (const auto& c : casos) {
        try {
            // Every case answers the parameter n with 'SP', so the last case can bind :n.
            roda(c.linhas, true, "n", "SP");
            ADD_FAILURE() << c.linhas[0] << ": no error";
        } catch (const ErroBD& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << c.linhas[0] << ": " << e.what();
        }
    }
    // The connection is left usable and outside any transaction, also after a
    // result left unread.
    EXPECT_EQ(Siglas(), "RJ,SP");
    // More rows than the table holds, so part of the server result stays unread; the next Siglas
    // shows the connection still works.
    ASSERT_EQ(roda({"select x, x from generate_series(1, " + std::to_string(MaxLinhasTabela + 5) + ") x"}, true),
              DesfechoConsulta::Tabela);
    EXPECT_EQ(t.NumLinhas, MaxLinhasTabela);
    EXPECT_EQ(Siglas(), "RJ,SP");
    // The write after ';' is refused even when the first statement is an aggregate.
    EXPECT_THROW(roda({"select sum(pop) from uf where pop > 0; delete from uf"}, true), ErroBD);
    ASSERT_EQ(roda({"select sum(pop), 1 from uf where pop > 0"}, true), DesfechoConsulta::Tabela);
    // sum(pop) is the label and 1 the value: 46.5 + 17.4 gives the text 63.9.
    EXPECT_EQ(t.Rotulo(1), "63.9");

    // Safe mode off: the same text writes.
    EXPECT_THROW(roda({"delete from uf where sigla = 'RJ' -- select"}, false), ErroBD); // no rows came back
    // The delete ran with safe mode off, so only SP is left.
    EXPECT_EQ(Siglas(), "SP");
    EXPECT_EQ(roda({"insert into uf values ('MG', 1, 'x')"}, false), DesfechoConsulta::Comandos);
    // The insert ran, and the aggregate sorts the signs as MG, SP.
    EXPECT_EQ(Siglas(), "MG,SP");
}

// A read-only transaction still lets COPY write a file on the server or run a
// program (the test's role is the server's superuser): safe mode runs queries only,
// and queries of every form still run.
TEST_F(ConsultaPostgreSQL, SafeModeRunsQueriesOnlyAndTheServerWritesNoFile) {
    // A folder the server can write to whatever user it runs as.
    const std::string arquivo = "/tmp/dorvan_copia_" + std::to_string(getpid());
    // Marker that 'touch' would create if COPY TO PROGRAM ran.
    const std::string marca = arquivo + ".programa";
    // Removes leftovers so the exists checks below only see this run.
    std::filesystem::remove(arquivo);
    std::filesystem::remove(marca);
    // Covers COPY to a file or a program, a ';' on the next line starting a second statement after
    // a line comment, SET ROLE, and a line comment ended by a carriage return. Any ErroBD passes.
    for (const Linhas& linhas :
         {Linhas{"copy (select 1) to '" + arquivo + "' -- select"},
          Linhas{"/* select */ (copy (select 1) to '" + arquivo + "') -- select"},
          Linhas{"copy uf to program 'touch " + marca + "' -- select"},
          Linhas{"select 1 -- a", "; copy uf to '" + arquivo + "'"}, Linhas{"set role none -- select"},
          // The server ends a line comment at a carriage return too.
          Linhas{"-- select\rcopy (", "select 1) to '" + arquivo + "'"}}) {
        try {
            roda(linhas, true);
            ADD_FAILURE() << linhas[0] << ": no error";
        } catch (const ErroBD&) {
        }
    }
    // Past the word check, a statement that gives no columns is no query either.
    for (const char* texto : {"with x as (select 'MG') insert into uf (sigla) select * from x",
                              "select 1 as a into nova -- select", "select from uf"}) {
        try {
            roda({texto}, true);
            ADD_FAILURE() << texto << ": no error";
        } catch (const ErroBD& e) {
            EXPECT_EQ(std::string(e.what()), NaoEhConsulta) << texto;
        }
    }
    // The server created neither file.
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    EXPECT_FALSE(std::filesystem::exists(marca));

    // Query forms still accepted are parentheses, a nested block comment (the server nests them),
    // a CTE, VALUES and TABLE. Each returns both uf rows.
    for (const Linhas& linhas :
         {Linhas{"select sigla, pop from uf"}, Linhas{"(select sigla, pop from uf)"},
          Linhas{"/* a /* b */ c */ -- select", "with x as (select sigla, pop from uf) select * from x"},
          Linhas{"values ('RJ', 1), ('SP', 2) -- select"}, Linhas{"table uf -- select"}}) {
        ASSERT_EQ(roda(linhas, true), DesfechoConsulta::Tabela) << linhas.back();
        EXPECT_EQ(t.NumLinhas, 2) << linhas.back();
    }
}

// Every mark of the parameter is bound: "?" and ":name" alike, also twice; marks in
// strings and comments are text.
TEST_F(ConsultaPostgreSQL, EveryPlaceholderIsBound) {
    // The binding rules match the SQLite test: '?' and ':n' in any case bind, while marks inside
    // literals and comments stay text.
    for (bool seguro : {true, false}) {
        ASSERT_EQ(roda({"select sigla, 1 from uf where sigla = ? -- a ? or :n here is no mark"}, seguro, "n", "RJ"),
                  DesfechoConsulta::Tabela);
        ASSERT_EQ(t.NumLinhas, 1);
        EXPECT_EQ(t.Rotulo(1), "RJ");
        ASSERT_EQ(
            roda({"select sigla || '?:n', 1 from uf", "where sigla = :N or nome = :n or nome = ?"}, seguro, "n", "SP"),
            DesfechoConsulta::Tabela);
        ASSERT_EQ(t.NumLinhas, 1);
        EXPECT_EQ(t.Rotulo(1), "SP?:n");
        // This value is compared as text and matches no name, so the run ends with no rows.
        EXPECT_EQ(roda({"select sigla, 1 from uf where nome = ?"}, seguro, "n", "x'); delete from uf; --"),
                  DesfechoConsulta::Recusada);
    }
    // With safe mode off the update binds '?' too; the query after it confirms SP now has pop 2.
    EXPECT_EQ(roda({"update uf set pop = 2 where sigla = ?"}, false, "n", "SP"), DesfechoConsulta::Comandos);
    ASSERT_EQ(roda({"select sigla, pop from uf where pop = 2"}, true), DesfechoConsulta::Tabela);
    EXPECT_EQ(t.Rotulo(1), "SP");
}

} // namespace
} // namespace dorvan
