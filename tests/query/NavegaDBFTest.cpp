/*
 * Tests the DBF browser's structure report, its CSV, XML, SQL and CNV exports, its appends from
 * delimited text, fixed-width text and other DBFs, and its read-only handling of DBC files, plus
 * the XSLT command and R profile helpers. Each test builds a DBF with MontaDBF in a temporary
 * folder and opens it into a dbfRecord with OpenDBF or AbreParaLeitura. It then runs one export or
 * append and compares the bytes written beside the source. Where the output is meant for another
 * program, the test also runs R, sqlite3, psql, xmllint or dbfread through teste::Executa and
 * checks what that program reads back. Append tests reopen the handle with Reabre(h, true) before
 * appending, and read records back through a fresh handle.
 */
#include "query/NavegaDBF.h"

#include "data/ArquivosDBFTeste.h"
#include "data/Ucomprim.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace dorvan {
namespace {

using teste::CampoBruto;
using teste::MontaDBF;

// Ends every line with CRLF, the line ending each export writes, so expected file contents can be
// listed line by line; an empty list gives an empty string.
std::string Unidas(const std::vector<std::string>& linhas) {
    std::string s;
    for (const auto& l : linhas)
        s += l + "\r\n";
    return s;
}

// Pads with spaces or cuts to exactly n bytes, so a record string lines up with its field widths:
// Esq("ab", 4) is "ab  " and Esq("abcdef", 4) is "abcd".
std::string Esq(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// NOME C10, VALOR N8.2, DATA D8, OK L1, OBS M10: one of each kind the exports treat apart.
struct Amostra {
    // Owns the folder, so every export written beside dados.dbf lands here and is read back with
    // pasta.Le.
    teste::PastaTemporaria pasta;
    std::string nome;
    dbfRecord h;
    // The language byte lets the tests check that it is carried over, for example by
    // CopiaEstrutura with Amostra(2).
    explicit Amostra(std::uint8_t idioma = 0) {
        teste::OpcoesDBF o;
        o.idioma = idioma;
        // After the one-byte deletion flag, each record is 10+8+8+1+10 = 37 bytes. The first is
        // live, with quotes in its name and memo block 1. The second starts with '*' and so is
        // deleted. The third has a blank number and date and logical 'n'.
        nome = pasta.Grava(
            "dados.dbf",
            MontaDBF({{"NOME", 'C', 10}, {"VALOR", 'N', 8, 2}, {"DATA", 'D', 8}, {"OK", 'L', 1}, {"OBS", 'M', 10}},
                     {Esq("Ana \"A\"", 10) + "   12.50"
                                             "20240307"
                                             "y"
                                             "0000000001",
                      "*" + Esq("Apagado", 10) +
                          "    1.00"
                          "20240101"
                          "T" +
                          Esq("", 10),
                      Esq("O'Neil & C", 10) + Esq("", 8) + Esq("", 8) + "n" + Esq("", 10)},
                     o));
        OpenDBF(h, nome, true);
    }
};

TEST(NavegaDBF, RelatorioDeEstruturaLinhaALinha) {
    Amostra a;
    // The total size is taken as given, so 1234 appears unchanged as "Tamanho Total".
    const auto l = InformacaoDBF(a.h, 1234);
    // Offsets start at 1 because byte 0 is the deletion flag: 1+10=11, 11+8=19, 19+8=27, 27+1=28,
    // and the record length is 1+37=38. The create table part lowercases names and maps L to
    // boolean, D to date and M to char of its width.
    const std::vector<std::string> esperado = {
        "Informa\xE7\xE3o de " + a.nome,
        "",
        "Language driver  = 0",
        "Data atualiza\xE7\xE3o = 7/3/2024",
        "Num. Registros   = 3",
        "Num. Campos      = 5",
        "Comp. registro   = 38",
        "Tamanho Total    = 1234",
        "",
        "Estrutura:",
        "  1 NOME       C  10 0    1",
        "  2 VALOR      N   8 2   11",
        "  3 DATA       D   8 0   19",
        "  4 OK         L   1 0   27",
        "  5 OBS        M  10 0   28",
        "",
        "create table dados(",
        "  nome       char(10),",
        "  valor      numeric(8,2),",
        "  data       date,",
        "  ok         boolean,",
        "  obs        char(10));",
    };
    EXPECT_EQ(l, esperado);
}

TEST(NavegaDBF, CSVDeixaApagadosDeForaDobraAspasEMantemVirgulaDoMemo) {
    Amostra a;
    // Returns the path it wrote: the DBF's name with .csv, in the same folder.
    const std::string csv = GravaCSVDBF(a.h, false);
    EXPECT_EQ(csv, a.pasta / "dados.csv");
    // Only two rows appear because the '*' record is dropped. Text and dates are quoted with inner
    // quotes doubled, numbers go bare, y/n become T/F, a blank number is empty and a blank date
    // stays as eight quoted spaces.
    EXPECT_EQ(a.pasta.Le("dados.csv"), "\"NOME\",\"VALOR\",\"DATA\",\"OK\",\"OBS\"\r\n"
                                       "\"Ana \"\"A\"\"\",12.50,\"20240307\",T,\r\n"
                                       "\"O'Neil & C\",,\"        \",F,\r\n");
    // The file R is given must read back as the same two rows.
    std::string saida;
    // The check is on R's reading: two rows, the doubled quotes undone and 12.50 read as the
    // number 12.5.
    ASSERT_EQ(teste::Executa("Rscript -e 't<-read.csv(\"" + csv +
                                 "\",check.names=FALSE); cat(nrow(t), t$NOME[1], t$VALOR[1], sep=\"|\")'",
                             &saida),
              0);
    EXPECT_EQ(saida, "2|Ana \"A\"|12.5");
}

TEST(NavegaDBF, TextoDeArquivoDOSConvertidoNasSaidasConformeIdioma) {
    struct Caso {
        std::uint8_t idioma;
        bool cp850;
        std::string esperado;
    };
    // The stored byte is converted when idioma is 2 or 0x25, or when idioma is 0 and cp850 is
    // asked for. It is kept when idioma is 0 without cp850, and also when idioma is 3 even with
    // cp850.
    for (const Caso& c : std::vector<Caso>{
             {2, false, "\xE7"}, {0x25, false, "\xE7"}, {0, true, "\xE7"}, {0, false, "\x87"}, {3, true, "\x87"}}) {
        teste::PastaTemporaria p;
        teste::OpcoesDBF o;
        o.idioma = c.idioma;
        // The field holds three bytes with a trailing space, so the trim in the CSV can be seen
        // apart from the conversion.
        const std::string nome = p.Grava("c.dbf", MontaDBF({{"T", 'C', 3}}, {"a\x87 "}, o));
        dbfRecord h;
        OpenDBF(h, nome, true);
        // Loads record 1 as the current record; TextoCampo reads from it.
        readDBF(h, 1);
        // TextoCampo keeps the trailing space; the CSV on the next check drops it.
        EXPECT_EQ(TextoCampo(h, 1, c.cp850), "a" + c.esperado + " ") << int(c.idioma);
        GravaCSVDBF(h, c.cp850);
        EXPECT_EQ(p.Le("c.csv"), "\"T\"\r\n\"a" + c.esperado + "\"\r\n") << int(c.idioma);
    }
}

TEST(NavegaDBF, XMLEscapaTextoELidoPorLeitorExterno) {
    Amostra a;
    // Unlike the CSV, logical values stay as stored ('y', 'n'), blank numbers and dates become
    // empty elements, and only '&' is escaped while double quotes go as they are.
    const std::string xml = GravaXMLDBF(a.h, false);
    EXPECT_EQ(
        a.pasta.Le("dados.xml"),
        Unidas({"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<Tabela>", "<Linha>", "  <NOME>Ana \"A\"</NOME>",
                // The memo has no memo file beside it: no value, never its block number.
                "  <VALOR>12.50</VALOR>", "  <DATA>20240307</DATA>", "  <OK>y</OK>", "  <OBS></OBS>",
                "</Linha>", "<Linha>", "  <NOME>O'Neil &amp; C</NOME>", "  <VALOR></VALOR>", "  <DATA></DATA>",
                "  <OK>n</OK>", "  <OBS></OBS>", "</Linha>", "</Tabela>"}));
    std::string saida;
    // xmllint parses the file and counts two Linha elements, which shows the file is well formed
    // and the deleted record is absent.
    EXPECT_EQ(teste::Executa("xmllint --xpath 'count(//Linha)' " + xml, &saida), 0);
    EXPECT_EQ(saida, "2\n");
}

TEST(NavegaDBF, SQLDeixaMemoDeForaNulosEDatasISOLidoPeloSQLite) {
    Amostra a;
    const std::string sql = GravaSQLDBF(a.h, false);
    // The memo column is left out of both CREATE and INSERT. The logical becomes CHAR(1) holding
    // the stored letter, the date goes as YYYY-MM-DD, blanks become NULL and an apostrophe is
    // doubled.
    EXPECT_EQ(a.pasta.Le("dados.sql"),
              Unidas({"CREATE TABLE dados (", "  nome CHAR(10),", "  valor NUMERIC(8,2),", "  data DATE,",
                      "  ok CHAR(1));", "INSERT INTO dados VALUES('Ana \"A\"',12.50,'2024-03-07','y');",
                      "INSERT INTO dados VALUES('O''Neil & C',NULL,NULL,'n');"}));
    std::string saida;
    // coalesce prints a NULL VALOR as "-", and the NULL date prints as nothing after the last '|'.
    ASSERT_EQ(teste::Executa("sqlite3 :memory: '.read " + sql +
                                 "' 'select nome, coalesce(valor, \"-\"), data from dados order by nome;'",
                             &saida),
              0);
    EXPECT_EQ(saida, "Ana \"A\"|12.5|2024-03-07\nO'Neil & C|-|\n");
}

// A field's text enters the script only as what its type holds: a numeric field
// that is no number, or a date that is not eight digits, loads as NULL, and a quote
// in a logical field stays inside its string. The script harms nothing in either engine.
TEST(NavegaDBF, SQLDeCamposForjadosNaoInjetaComandosNoSQLiteNemNoPostgreSQL) {
    teste::PastaTemporaria p;
    // Traced: "1); drop table t; --" fills all 20 bytes of A and is no number, so it becomes NULL;
    // "   12" gives 12; the quote in C becomes ''''. On the second record, "  abc" in B becomes
    // NULL and "');--x12" in E is not eight digits, so it becomes NULL too.
    const std::string nome =
        p.Grava("t.dbf", MontaDBF({{"A", 'N', 20, 1}, {"B", 'N', 5}, {"C", 'L', 1}, {"D", 'C', 20}, {"E", 'D', 8}},
                                  {"1); drop table t; --   12'" + Esq("x", 20) + "20240307",
                                   Esq("", 16) + "-3.5" + "  abcT" + Esq("; drop table t; --", 20) + "');--x12"}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    const std::string sql = GravaSQLDBF(h, false);
    EXPECT_EQ(p.Le("t.sql"),
              Unidas({"CREATE TABLE t (", "  a NUMERIC(20,1),", "  b NUMERIC(5),", "  c CHAR(1),", "  d CHAR(20),",
                      "  e DATE);", "INSERT INTO t VALUES(NULL,12,'''','x','2024-03-07');",
                      "INSERT INTO t VALUES(-3.5,NULL,'T','; drop table t; --',NULL);"}));
    // rtrim makes the CHAR column compare alike in both engines, since a fixed-width CHAR may come
    // back space-padded.
    const std::string consulta = "select a, b, c, rtrim(d), e from t order by c;";
    // Ordering by c puts the quote (0x27) before T (0x54), so the row with a NULL a comes first.
    const std::string esperado = "|12|'|x|2024-03-07\n-3.5||T|; drop table t; --|\n";

    // Each engine goes on after an error, so a statement that got in would run.
    const std::string banco = p / "b.sqlite";
    // The exit code of the load is not checked; only the later query's result shows whether
    // anything beyond the intended rows ran.
    teste::Executa("sqlite3 '" + banco + "' '.read " + sql + "' 2>&1");
    std::string saida;
    EXPECT_EQ(teste::Executa("sqlite3 '" + banco + "' \"" + consulta + "\" 2>&1", &saida), 0) << saida;
    EXPECT_EQ(saida, esperado);

    DORVAN_PULA_SEM_POSTGRESQL();
    const std::string script = p.Grava("pg.sql", p.Le("t.sql") + consulta + "\n");
    // psql's output is compared with the same string as sqlite3's, so it must come out
    // '|'-separated and without headers.
    teste::ExecutaPsql(script, &saida, false);
    EXPECT_EQ(saida, esperado);
}

// The table's name comes from the file's name and the columns' from the file: a
// name that is not plain goes in double quotes, so none ends a statement.
TEST(NavegaDBF, SQLDeNomesForjadosNaoInjetaComandosNoSQLiteNemNoPostgreSQL) {
    teste::PastaTemporaria p;
    // The table name is the file name without .dbf. The record "xy  78" gives A='xy', the N3 field
    // "  7" gives 7 and D_1 gives 8.
    const std::string nome = p.Grava("v; drop table w; create table t.dbf",
                                     MontaDBF({{"A\"B", 'C', 2}, {"C);--", 'N', 3}, {"D_1", 'N', 1}}, {"xy  78"}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    GravaSQLDBF(h, false);
    const std::string tabela = "\"v; drop table w; create table t\"";
    EXPECT_EQ(p.Le("v; drop table w; create table t.sql"),
              Unidas({"CREATE TABLE " + tabela + " (", "  \"a\"\"b\" CHAR(2),", "  \"c);--\" NUMERIC(3),",
                      "  d_1 NUMERIC(1));", "INSERT INTO " + tabela + " VALUES('xy',7,8);"}));
    // The structure report's create table uses the same quoting as the SQL export, with each name
    // padded to ten columns before its type.
    const auto info = InformacaoDBF(h, 0);
    EXPECT_EQ(std::vector<std::string>(info.end() - 4, info.end()),
              (std::vector<std::string>{"create table " + tabela + "(", "  \"a\"\"b\"     char(2),",
                                        "  \"c);--\"    numeric(3),", "  d_1        numeric(1));"}));

    // Each engine goes on after an error, so a statement that got in would run.
    const std::string script =
        p.Grava("todo.sql", "create table w (n integer);\n" + p.Le("v; drop table w; create table t.sql") +
                                "select \"a\"\"b\", \"c);--\", d_1 from " + tabela + ";\nselect count(*) from w;\n");
    const std::string esperado = "xy|7|8\n0\n";
    std::string saida;
    EXPECT_EQ(teste::Executa("sqlite3 '" + (p / "b.sqlite") + "' '.read " + script + "' 2>&1", &saida), 0);
    EXPECT_EQ(saida, esperado);

    DORVAN_PULA_SEM_POSTGRESQL();
    EXPECT_EQ(teste::ExecutaPsql(script, &saida, false), 0);
    EXPECT_EQ(saida, esperado);
}

TEST(NavegaDBF, SQLComCampoDeixadoDeForaNoFimAindaFechaOComando) {
    teste::PastaTemporaria p;
    // The one record is 3 bytes of A and 10 blank bytes of memo.
    const std::string nome = p.Grava("m.dbf", MontaDBF({{"A", 'N', 3}, {"B", 'M', 10}}, {"  1          "}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    GravaSQLDBF(h, false);
    // With the memo, the last field, left out, the ");" that closes CREATE moves onto a, and the
    // INSERT ends after its value.
    EXPECT_EQ(p.Le("m.sql"), Unidas({"CREATE TABLE m (", "  a NUMERIC(3));", "INSERT INTO m VALUES(1);"}));
}

TEST(NavegaDBF, CNVUsaOCampoMaisCurtoComoCodigoEContaCategoriasPorMudancaDeRotulo) {
    teste::PastaTemporaria p;
    struct Caso {
        std::vector<CampoBruto> campos;
        std::vector<std::string> regs;
        std::string esperado;
    };
    const std::string pad41(41, ' ');
    // The first header number is the category count and the second the code width: 2 and 3 here,
    // since labels Norte, Norte, Sul change twice. Each line has the category right-aligned in
    // seven columns, two spaces, the label padded to 51 columns and the code. The deleted 03
    // record is skipped.
    const std::vector<Caso> casos = {
        // The first field is the shorter: it is the code; a blank-ended code gets ",".
        {{{"COD", 'C', 3}, {"NOME", 'C', 10}},
         {"01 Norte     ", "02 Norte     ", "*03 Apagado   ", "1  Sul       "},
         Unidas({"2 3", "      1  Norte     " + pad41 + "01 ,", "      1  Norte     " + pad41 + "02 ,",
                 "      2  Sul       " + pad41 + "1  ,"})},
        // Equal lengths: the second is the code.
        {{{"NOME", 'C', 2}, {"COD", 'C', 2}},
         {"AA01", "BB02"},
         Unidas({"2 2", "      1  AA" + std::string(49, ' ') + "01", "      2  BB" + std::string(49, ' ') + "02"})},
    };
    for (const Caso& c : casos) {
        // Writing t.dbf again each turn replaces the previous case's file, so each t.cnv comes
        // from its own case only.
        const std::string nome = p.Grava("t.dbf", MontaDBF(c.campos, c.regs));
        dbfRecord h;
        OpenDBF(h, nome, true);
        EXPECT_EQ(GravaCNVDBF(h, false), p / "t.cnv");
        EXPECT_EQ(p.Le("t.cnv"), c.esperado);
    }
}

// A later version's integer code goes as the tabulation reads such a field of the data
// file (the number right-aligned as wide as any such integer), its DOS labels in 1252.
TEST(NavegaDBF, CNVDeArquivoDeVersaoPosteriorComCodigoInteiroERotuloDOS) {
    teste::PastaTemporaria p;
    teste::OpcoesDBF o;
    // Version 0x30 allows the 'I' field; idioma 2 makes the labels go through the same conversion
    // checked in the DOS text test.
    o.versao = 0x30;
    o.idioma = 2;
    const std::string nome = p.Grava(
        "t.dbf", MontaDBF({{"COD", 'I', 4}, {"NOME", 'C', 6}},
                          {teste::Bytes32(1) + "Var\xC6o ", teste::Bytes32(1234567) + "M\x84" "e   "}, o));
    dbfRecord h;
    OpenDBF(h, nome, true);
    GravaCNVDBF(h, false);
    const std::string pad45(45, ' ');
    // The code is right-aligned to 11 columns: 1 comes after ten spaces and 1234567 after four.
    EXPECT_EQ(p.Le("t.cnv"), Unidas({"2 11", "      1  Var\xE3o " + pad45 + "          1",
                                     "      2  M\xE4" "e   " + pad45 + "    1234567"}));
}

TEST(NavegaDBF, CNVSemDoisCamposRecusa) {
    teste::PastaTemporaria p;
    dbfRecord h;
    OpenDBF(h, p.Grava("u.dbf", MontaDBF({{"A", 'C', 2}}, {"xx"})), true);
    // A DBF with one field has no code and label pair: the call throws ErroFatal and leaves no
    // .cnv file behind.
    EXPECT_THROW(GravaCNVDBF(h, false), ErroFatal);
    EXPECT_FALSE(std::filesystem::exists(p / "u.cnv"));
}

TEST(NavegaDBF, CopiaEstruturaVaziaComMesmosCamposEIdioma) {
    Amostra a(2);
    // The copy is checked by reopening it: no records, the same language byte and, field by field,
    // the same name, type, width and decimals.
    CopiaEstrutura(a.h, a.pasta / "vazio.dbf");
    dbfRecord c;
    OpenDBF(c, a.pasta / "vazio.dbf", true);
    // 1 is the Estado the tests expect of an open handle; a failed open leaves 0.
    ASSERT_EQ(c.Estado, 1);
    EXPECT_EQ(c.NumRegs, 0);
    EXPECT_EQ(c.Idioma, 2);
    ASSERT_EQ(c.NumCampos, 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(c.Campo(i).Nome, a.h.Campo(i).Nome);
        EXPECT_EQ(c.Campo(i).Tipo, a.h.Campo(i).Tipo);
        EXPECT_EQ(c.Campo(i).Tamanho, a.h.Campo(i).Tamanho);
        EXPECT_EQ(c.Campo(i).Decimais, a.h.Campo(i).Decimais);
    }
}

// Reads every record of a DBF back, deletion flag included.
std::vector<std::string> Registros(const std::string& nome) {
    // A handle of its own reads what is on disk, apart from the handle the test appended through.
    dbfRecord h;
    OpenDBF(h, nome, true);
    std::vector<std::string> r;
    for (std::int64_t i = 1; i <= h.NumRegs; ++i) {
        readDBF(h, i);
        // Each string holds the whole TamRegistro bytes, so its first character is the deletion
        // flag.
        r.emplace_back(h.RegistroAtual, h.TamRegistro);
    }
    return r;
}

struct Destino {
    teste::PastaTemporaria pasta;
    std::string nome;
    dbfRecord h;
    Destino() {
        // The widths 3, 4 and 2 make a 9-byte record body; the one old record "old   1xx" lets
        // each append test show that new records come after it.
        nome = pasta.Grava("d.dbf", MontaDBF({{"A", 'C', 3}, {"N", 'N', 4}, {"B", 'C', 2}}, {"old   1xx"}));
        OpenDBF(h, nome, true);
        // The handle is reopened for writing before any append; the read-only file test shows this
        // call fails when the file cannot be written.
        Reabre(h, true);
    }
};

TEST(NavegaDBF, AcrescimoDeTextoDelimitadoCampoACampo) {
    Destino d;
    // The last line has no newline and is still read, giving 5 records. "x" fills only A, "abcdef"
    // is cut to "abc", the fourth value "extra" is dropped, and ";;" gives an all-blank record.
    const std::string txt = d.pasta.Grava("t.txt", "abc;12;zz\r\nx\nabcdef;123456;q;extra\n;;\nultima;7");
    int eventos = 0;
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    // The callback never fires here, since the event test shows it comes only after far more
    // records than these five.
    EXPECT_EQ(AcrescentaDelimitado(d.h, txt, ';', [&] { ++eventos; }), 5);
    Reabre(d.h, false);
    EXPECT_EQ(d.h.NumRegs, 6);
    // 123456 does not fit the N 4 field: left empty, not asterisks.
    EXPECT_EQ(Registros(d.nome), (std::vector<std::string>{" old   1xx", " abc  12zz", " x        ", " abc    q ",
                                                           "          ", " ult   7  "}));
    EXPECT_EQ(eventos, 0);
    ASSERT_EQ(msgs.Textos().size(), 1u);
    // One message sums the rejected values and names the line and field of the first.
    EXPECT_NE(msgs.Textos()[0].find("1 valor"), std::string::npos) << msgs.Textos()[0];
    EXPECT_NE(msgs.Textos()[0].find("linha 3, campo N"), std::string::npos) << msgs.Textos()[0];
}

// What an outside reader makes of a file: python3-dbfread's values, one record a line.
std::string LidoPeloDbfread(const std::string& dbf) {
    std::string saida;
    // stderr goes into the output, so a failing import shows in the message of the EXPECT below.
    const int rc = teste::Executa("/usr/bin/python3 -c 'import sys, dbfread\n"
                                  "for r in dbfread.DBF(sys.argv[1]): print(list(r.values()))' '" +
                                      dbf + "' 2>&1",
                                  &saida);
    EXPECT_EQ(rc, 0) << saida;
    return saida;
}

std::string LidoPeloR(const std::string& dbf) {
    std::string saida;
    // cat prints the whole COD column, then A, then B, so three records come out as nine
    // '|'-separated values, column by column.
    const int rc = teste::Executa("Rscript --vanilla -e 'd <- foreign::read.dbf(commandArgs(TRUE)[1]); "
                                  "cat(d$COD, d$A, d$B, sep=\"|\")' '" +
                                      dbf + "' 2>&1",
                                  &saida);
    EXPECT_EQ(rc, 0) << saida;
    return saida;
}

// A value that is no number, or a number too wide for its field, is left empty (read
// as missing by both outside readers) and the user is told how many, where the first.
TEST(NavegaDBF, AcrescimoDeTextoDeixaVazioValorQueNaoEhNumeroOuNaoCabe) {
    struct Caso {
        const char* nome;
        std::string texto;
        std::function<std::int64_t(dbfRecord&, const std::string&)> acrescenta;
    };
    const std::vector<Caso> casos = {
        {"delimitado", "5|12|1.5\n6|abc|2\n7|12345678901|3\n",
         [](dbfRecord& h, const std::string& t) { return AcrescentaDelimitado(h, t, '|'); }},
        {"SDF",
         "   5        12               1.5\n"
         "   6       abc                 2\n"
         "   7**********                 3\n",
         [](dbfRecord& h, const std::string& t) { return AcrescentaSDF(h, t); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::PastaTemporaria p;
        const std::string nome =
            p.Grava("v.dbf", MontaDBF({{"COD", 'N', 4}, {"A", 'N', 10}, {"B", 'N', 18, 9}}, {}));
        dbfRecord h;
        OpenDBF(h, nome);
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        EXPECT_EQ(c.acrescenta(h, p.Grava("v.txt", c.texto)), 3);
        // The handle is closed before the outside readers open the same file.
        CloseDBF(h);
        ASSERT_EQ(msgs.Textos().size(), 1u);
        const std::string m = msgs.Textos()[0];
        EXPECT_EQ(m.rfind("2 valores", 0), 0u) << m;
        EXPECT_NE(m.find("linha 2, campo A"), std::string::npos) << m;
        EXPECT_EQ(LidoPeloDbfread(nome), "[5, 12, 1.5]\n[6, None, 2]\n[7, None, 3]\n");
        EXPECT_EQ(LidoPeloR(nome), "5|6|7|12|NA|NA|1.5|2|3");
    }
}

// A batch of appends that fails part way (a full disk) leaves the file exactly as it
// was: count, size and end byte; the error says no record was added, and once there is
// room the same batch goes in whole.
TEST(NavegaDBF, AcrescimoQueFalhaNoMeioDeixaOArquivoComoEstava) {
    // On a 1 MiB disk, 800 KiB of filler leaves at most 229376 bytes. The batch needs 4000 records
    // of 1+99+1 = 101 bytes, which is 404000, so it fails part way.
    teste::DiscoPequeno disco(1 << 20);
    DORVAN_PULA_SEM_DISCO(disco);
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    teste::PastaTemporaria fora;
    std::string linhas;
    for (int i = 0; i < 4000; ++i)
        linhas += std::string(99, 'x') + "|" + std::to_string(i % 10) + "\n";
    std::vector<std::string> muitos(4000, std::string(99, 'y') + "7");
    const std::string texto = fora.Grava("t.txt", linhas);
    // Holds the same two fields and 4000 live records, so the DBF case adds as many records as the
    // text cases.
    const std::string outro = fora.Grava("o.dbf", MontaDBF({{"T", 'C', 99}, {"N", 'N', 1}}, muitos));
    struct Caso {
        const char* nome;
        std::function<std::int64_t(dbfRecord&)> acrescenta;
    };
    const std::vector<Caso> casos = {
        {"delimitado", [&](dbfRecord& h) { return AcrescentaDelimitado(h, texto, '|', [] {}); }},
        {"SDF", [&](dbfRecord& h) { return AcrescentaSDF(h, texto); }},
        {"DBF", [&](dbfRecord& h) { return AcrescentaDeDBF(h, outro, false); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The file is rewritten for each case, since the previous case's second run left 4001
        // records in it.
        const std::string antes = MontaDBF({{"T", 'C', 99}, {"N", 'N', 1}}, {std::string(99, 'a') + "1"});
        const std::string nome = disco / "d.dbf";
        GravaArquivoInteiro(nome, antes);
        // Most of the disk is taken, so the batch cannot fit.
        GravaArquivoInteiro(disco / "ocupa", std::string(800 << 10, 'o'));
        dbfRecord h;
        OpenDBF(h, nome);
        std::string erro;
        try {
            c.acrescenta(h);
        } catch (const ErroES& e) {
            erro = e.what();
        }
        EXPECT_NE(erro.find("disco cheio"), std::string::npos) << erro;
        EXPECT_NE(erro.find("nenhum registro"), std::string::npos) << erro;
        // The handle's own count and state are unchanged as well as the file, so the same handle
        // can still be closed normally.
        EXPECT_EQ(h.NumRegs, 1);
        EXPECT_EQ(h.Estado, 1);
        CloseDBF(h);
        EXPECT_TRUE(LeArquivoInteiro(nome) == antes); // not printed: thousands of records on a failure

        // With the filler gone there is room: the same batch goes in whole and the reopened file
        // counts 1 + 4000.
        std::filesystem::remove(disco / "ocupa");
        OpenDBF(h, nome);
        EXPECT_EQ(c.acrescenta(h), 4000);
        CloseDBF(h);
        OpenDBF(h, nome, true);
        EXPECT_EQ(h.NumRegs, 4001);
        CloseDBF(h);
    }
}

TEST(NavegaDBF, AcrescimoDeTextoSDFCortaOuCompletaORegistro) {
    Destino d;
    // The record body is 9 bytes. "ab" is padded with blanks. "abcdefghijklmn" gives A="abc",
    // "defg" for N and "hi" for B, and the rest of the line is dropped.
    const std::string txt = d.pasta.Grava("s.txt", "abc  12zz\r\nab\nabcdefghijklmn\n");
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    EXPECT_EQ(AcrescentaSDF(d.h, txt), 3);
    Reabre(d.h, false);
    // "defg" in the N field is no number: left empty.
    EXPECT_EQ(Registros(d.nome), (std::vector<std::string>{" old   1xx", " abc  12zz", " ab       ", " abc    hi"}));
    // The one rejected value, "defg", gives one message.
    EXPECT_EQ(msgs.Textos().size(), 1u);
}

TEST(NavegaDBF, AcrescimoDeOutroDBFCasaCamposPorNomeEPulaApagados) {
    Destino d;
    const std::string outro = d.pasta.Grava(
        "o.dbf", MontaDBF({{"b", 'C', 4}, {"N", 'N', 8}, {"X", 'C', 1}}, {"wxyz      42k", "*gone       9k"}));
    EXPECT_EQ(AcrescentaDeDBF(d.h, outro, false), 1);
    Reabre(d.h, false);
    EXPECT_EQ(Registros(d.nome), (std::vector<std::string>{" old   1xx", "      42wx"}));
}

TEST(NavegaDBF, EventosACadaMilDuzentosETrintaEQuatroRegistros) {
    Destino d;
    std::string txt;
    for (int i = 0; i < 2500; ++i)
        txt += "a|1\n";
    int eventos = 0;
    // With 2500 records, events come at 1234 and 2468 and no third time, so the count is 2.
    EXPECT_EQ(AcrescentaLinhasArquivo(d.h, d.pasta.Grava("m.txt", txt), [&] { ++eventos; }), 2500);
    EXPECT_EQ(eventos, 2);
}

TEST(NavegaDBF, ReabrirParaGravarArquivoSomenteLeituraAvisaEMantemAberto) {
    // The superuser can write a file whatever its mode, so the refusal cannot happen there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
    teste::PastaTemporaria p;
    const std::string nome = p.Grava("r.dbf", MontaDBF({{"A", 'C', 1}}, {"a"}));
    std::filesystem::permissions(nome, std::filesystem::perms::owner_read);
    dbfRecord h;
    OpenDBF(h, nome, true);
    // The refusal throws ErroES but keeps the read handle open, as Estado 1 shows.
    EXPECT_THROW(Reabre(h, true), ErroES);
    EXPECT_EQ(h.Estado, 1);
}

TEST(NavegaDBF, ComandoEProgramaXSLT) {
    struct Caso {
        std::string programa;
        std::vector<std::string> args;
        std::string legenda;
    };
    // xsltproc takes the stylesheet before the XML, while the others take the XML first. A program
    // string that starts with "java -jar" splits into three parts, keeping the jar path whole even
    // with a space in it. Any other string stays one path, spaces included. The caption names only
    // the last file name.
    const std::vector<Caso> casos = {
        {"/usr/bin/xsltproc", {"/usr/bin/xsltproc", "f.xsl", "d.xml"}, "Via XSLT usando xsltproc"},
        {"java -jar /opt/x y/saxon.JAR",
         {"java", "-jar", "/opt/x y/saxon.JAR", "d.xml", "f.xsl"},
         "Via XSLT usando saxon.JAR"},
        {"/opt/my proc/conv.sh", {"/opt/my proc/conv.sh", "d.xml", "f.xsl"}, "Via XSLT usando conv.sh"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ComandoXSLT(c.programa, "d.xml", "f.xsl"), c.args);
        EXPECT_EQ(LegendaXSLT(c.programa), c.legenda);
    }
    // A .jar program, in any letter case, gets "java -jar " put in front; ArquivoDoProgramaXSLT
    // takes it off again, and any other program passes through both unchanged.
    EXPECT_EQ(ProgramaXSLTDoArquivo("/opt/p/saxon.Jar"), "java -jar /opt/p/saxon.Jar");
    EXPECT_EQ(ProgramaXSLTDoArquivo("/usr/bin/xsltproc"), "/usr/bin/xsltproc");
    EXPECT_EQ(ArquivoDoProgramaXSLT("java -jar /opt/p/saxon.jar"), "/opt/p/saxon.jar");
    EXPECT_EQ(ArquivoDoProgramaXSLT("/usr/bin/xsltproc"), "/usr/bin/xsltproc");
    // The folder is used as given, with its trailing slash, before uxt.exe, and temp.txt is added
    // as a fourth argument.
    EXPECT_EQ(ComandoUXT("/opt/dorvan/", "a.xml", "b.xsl"),
              (std::vector<std::string>{"/opt/dorvan/uxt.exe", "a.xml", "b.xsl", "temp.txt"}));
}

TEST(NavegaDBF, NomesDeSaida) {
    // Only the last path part's extension is replaced, whatever its case; the dot in folder "b.c"
    // is left alone, and a name with no extension just gets one added.
    EXPECT_EQ(NomeSaida("/a/b.c/dados.DBF", ".csv"), "/a/b.c/dados.csv");
    EXPECT_EQ(NomeSaida("/a/b.c/dados", ".xml"), "/a/b.c/dados.xml");
    EXPECT_EQ(NomeSemPasta("/a/b.c/dados.dbf"), "dados.dbf");
    EXPECT_EQ(TextoExecutadoEm(3), "Executado em 3 Segundos");
}

// R's read.csv over the browser's CSV of a DBF with commas in number fields, quotes
// in text and date fields and empty (dBase NULL) numbers: every record comes as
// one row and every value as it was.
TEST(NavegaDBF, CSVComVirgulasAspasENulosLidoPeloR) {
    teste::PastaTemporaria p;
    const std::string nome = p.Grava(
        "lido.dbf", MontaDBF({{"NOME", 'C', 10}, {"VALOR", 'N', 6, 2}, {"DATA", 'D', 8}, {"QT", 'N', 4}},
                             {Esq("a,\"b\"", 10) + "  1,50" + "2024\"01\"" + "   7",
                              Esq("b", 10) + "  2.25" + "20240229" + std::string(4, '\0'),
                              Esq("c", 10) + "      " + "        " + "    "}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    const std::string csv = GravaCSVDBF(h, false);
    CloseDBF(h);
    std::string saida;
    ASSERT_EQ(teste::Executa("Rscript -e 't<-read.csv(\"" + csv +
                                 "\",check.names=FALSE); "
                                 "cat(nrow(t), ncol(t), t$NOME[1], t$VALOR[1], t$DATA[1], t$QT, sep=\"|\")'",
                             &saida),
              0);
    // VALOR[1] comes back as the text "1,50" in one column, so that value was quoted rather than
    // split. QT's NUL and blank values both read as NA.
    EXPECT_EQ(saida, "3|4|a,\"b\"|1,50|2024\"01\"|7|NA|NA");
    // The NUL bytes of the second record never reach the CSV.
    EXPECT_EQ(p.Le("lido.csv").find('\0'), std::string::npos);
}

// A field name with a double quote is quoted as the table export quotes a
// title (the quote doubled): R still reads one column of that name.
TEST(NavegaDBF, CSVDobraAspaDoNomeDoCampoComoAExportacaoDaTabela) {
    teste::PastaTemporaria p;
    const std::string nome = p.Grava("nomes.dbf", MontaDBF({{"A\"B", 'C', 3}, {"N", 'N', 2}}, {"x\"y 1"}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    const std::string csv = GravaCSVDBF(h, false);
    CloseDBF(h);
    // The title "A\"B" is written with its quote doubled, as any quoted value is.
    EXPECT_EQ(p.Le("nomes.csv"), "\"A\"\"B\",\"N\"\r\n\"x\"\"y\",1\r\n");
    std::string saida;
    ASSERT_EQ(teste::Executa("Rscript -e 't<-read.csv(\"" + csv +
                                 "\",check.names=FALSE); cat(ncol(t), names(t)[1], t[[1]][1], t$N[1], sep=\"|\")'",
                             &saida),
              0);
    EXPECT_EQ(saida, "2|A\"B|x\"y|1");
}

// The R window opened from the browser reads the 1252 CSV as 1252: accented
// letters come as the letters they are.
TEST(NavegaDBF, RprofileLeOCSVEmWindows1252) {
    teste::PastaTemporaria p;
    const std::string nome = p.Grava("acentos.dbf", MontaDBF({{"NOME", 'C', 16}}, {Esq("Jos\xE9 Conce\xE7\xE3o", 16)}));
    dbfRecord h;
    OpenDBF(h, nome, true);
    const std::string csv = GravaCSVDBF(h, false);
    CloseDBF(h);
    teste::PastaTemporaria trab;
    // The profile goes into trab and points R at the CSV; R is then started from trab under a
    // UTF-8 locale.
    GravaRprofile(trab.Caminho().string(), (p / "prog") + "/", csv);
    std::string saida;
    ASSERT_EQ(teste::Executa("cd " + trab.Caminho().string() +
                                 " && LANG=C.UTF-8 LC_ALL=C.UTF-8 Rscript -e "
                                 "'cat(identical(tabela$NOME[1], \"Jos\\u00e9 Conce\\u00e7\\u00e3o\"))'",
                             &saida),
              0);
    EXPECT_NE(saida.find("TRUE"), std::string::npos) << saida;
}

TEST(NavegaDBF, RprofileCarregaATabelaNoR) {
    Amostra a;
    const std::string csv = GravaCSVDBF(a.h, false);
    // The profile sets latin1, sources autoexec.r, defines .First to load the CSV into tabela and
    // print a notice, sets dirdorvan and sources menu.r, all under the given folder.
    EXPECT_EQ(TextoRprofile("/opt/d/", "/t/x.csv", true, true),
              "options(encoding=\"latin1\")\n"
              "source(\"/opt/d/autoexec.r\")\n"
              ".First = function() {tabela <<- utils::read.csv(\"/t/x.csv\",check.names=FALSE)\n"
              " cat(\"\\n   Dados carregados em \\\"tabela\\\"!\\n\\n\")}\n"
              "dirdorvan <<- \"/opt/d/\";\n"
              "source(\"/opt/d/menu.r\")\n");
    const std::string prog = (a.pasta / "prog") + "/";
    std::filesystem::create_directory(prog);
    teste::PastaTemporaria trab;
    // A leftover ".RProfile" must be gone after GravaRprofile; the check after the call shows it.
    trab.Grava(".RProfile", "old");
    trab.Grava("prog_menu_marker", "");
    // menu.r is an empty file, so the profile's source call finds something to run.
    std::filesystem::copy_file(trab / "prog_menu_marker", prog + "menu.r");
    GravaRprofile(trab.Caminho().string(), prog, csv);
    EXPECT_FALSE(std::filesystem::exists(trab / ".RProfile"));
    std::string saida;
    ASSERT_EQ(teste::Executa("cd " + trab.Caminho().string() + " && Rscript -e 'cat(nrow(tabela), dirdorvan)'", &saida),
              0);
    EXPECT_NE(saida.find("Dados carregados em \"tabela\"!"), std::string::npos);
    // Two rows, because the deleted record is not in the CSV, and dirdorvan printed as the prog
    // folder given.
    EXPECT_NE(saida.find("2 " + prog), std::string::npos);
}

} // namespace
} // namespace dorvan

namespace dorvan {
namespace {

// A logical field of width 0 at the end of the record: its "first character" would
// be the byte after the record.
TEST(NavegaDBF, CampoDeLarguraZeroFicaForaDoCSVComAviso) {
    teste::PastaTemporaria p;
    const std::string nome =
        p.Grava("z.dbf", MontaDBF({{"NOME", 'C', 3}, {"OK", 'L', 1}, {"VAZIO", 'L', 0}}, {"abcT", "defN"}));
    MensagensRoteiro m;
    UsaMensagens usa(m);
    dbfRecord h;
    ASSERT_TRUE(AbreParaLeitura(h, nome));
    GravaCSVDBF(h, false);
    EXPECT_EQ(p.Le("z.csv"), "\"NOME\",\"OK\"\r\n\"abc\",T\r\n\"def\",F\r\n");
    // Opening gives exactly one warning, naming the file and the dropped field.
    EXPECT_EQ(m.Textos(), std::vector<std::string>{"OpenDBF:" + nome + " Campo VAZIO de tamanho zero ignorado!"});
}

// The grid asks for records in any order: a DBC shows its expanded records, never
// its compressed bytes, and nothing may be written into it.
TEST(NavegaDBF, DBCAbertoSomenteParaLeituraPeloConteudoExpandido) {
    teste::PastaTemporaria p;
    std::vector<std::string> registros;
    for (int i = 0; i < 3000; ++i)
        registros.push_back(Esq("reg" + std::to_string(i), 8) + (i % 2 ? "T" : "F"));
    registros[7] = "*" + registros[7];
    p.Grava("orig.dbf", MontaDBF({{"NOME", 'C', 8}, {"OK", 'L', 1}}, registros));
    // The compressed file is named in capitals but opened below in lower case; the handle keeps
    // the name it was given.
    ComprimeDBF(p / "orig.dbf", p / "DADOS.DBC", SemProgresso());

    MensagensRoteiro m;
    UsaMensagens usa(m);
    dbfRecord h;
    ASSERT_TRUE(AbreParaLeitura(h, p / "dados.dbc"));
    EXPECT_EQ(h.Nome, p / "dados.dbc");
    ASSERT_EQ(h.NumRegs, 3000);
    ASSERT_EQ(h.NumCampos, 2);
    // The records are read out of order to show any record number can be reached directly.
    for (std::int64_t r : {2999, 1, 1500, 8}) {
        readDBF(h, r);
        EXPECT_EQ(GetFieldDBF(h, 1), Esq("reg" + std::to_string(r - 1), 8));
    }
    readDBF(h, 8);
    // The deletion flag of record 8 survives compression and expansion.
    EXPECT_EQ(h.RegistroAtual[0], '*');
    // The expanded copy has no name left anywhere.
    EXPECT_FALSE(std::filesystem::exists(PastaDaExecucao() + "navega.dbf"));

    // Exports go beside the DBC, from the records.
    dbfRecord dbf;
    ASSERT_TRUE(AbreParaLeitura(dbf, p / "orig.dbf"));
    GravaCSVDBF(dbf, false);
    // The export from the DBC is named after h.Nome, so it is dados.csv, and it must match the CSV
    // of the uncompressed original byte for byte.
    GravaCSVDBF(h, false);
    EXPECT_EQ(p.Le("dados.csv"), p.Le("orig.csv"));

    const std::string antes = p.Le("DADOS.DBC");
    // Each refusal adds one message, and the allowed case adds none, so exactly two messages are
    // expected.
    EXPECT_FALSE(PodeAcrescentar(h));
    EXPECT_FALSE(PodeComprimir(h));
    EXPECT_TRUE(PodeAcrescentar(dbf));
    EXPECT_EQ(m.Textos(),
              (std::vector<std::string>{
                  "O arquivo dados.dbc \xE9 comprimido (DBC) e s\xF3 pode ser lido: expanda-o em DBF para acrescentar "
                  "registros.",
                  "O arquivo dados.dbc j\xE1 \xE9 comprimido (DBC)."}));
    EXPECT_THROW(Reabre(h, true), ErroES);
    CloseDBF(h);
    // After the refused reopen and the close, the DBC is byte-for-byte unchanged.
    EXPECT_EQ(p.Le("DADOS.DBC"), antes);

    // A damaged DBC is not shown: the expansion says why.
    std::string estragado = antes;
    // XOR with 0x55 changes bits of the middle byte, which damages the compressed data without
    // changing its size.
    estragado[estragado.size() / 2] = static_cast<char>(estragado[estragado.size() / 2] ^ 0x55);
    p.Grava("ruim.dbc", estragado);
    m.Limpa();
    EXPECT_FALSE(AbreParaLeitura(h, p / "ruim.dbc"));
    // A failed open leaves Estado 0 and at least one message explaining the failure.
    EXPECT_EQ(h.Estado, 0);
    EXPECT_FALSE(m.Textos().empty());
}

} // namespace
} // namespace dorvan
