// The .tab file and separated text tables: exact bytes, round trips, other
// separators and locales, hostile files, save-as dispatch.
#include "data/ArquivosDBFTeste.h"
#include "data/LeDBF32.h"
#include "platform/Mensagens.h"
#include "platform/Numeros.h"
#include "support/ApoioTeste.h"
#include "table/TabelaArquivo.h"
#include "table/TabelaTeste.h"

#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <optional>
#include <regex>
#include <gtest/gtest.h>

using namespace dorvan;

namespace {

// A table with everything the file carries.
TabelaResultados TabelaCompleta() {
    // Builds the table whose file is BytesCompletos: three rows, a label column and three value
    // columns with 0, 2 and 3 decimals, two titles, a footer, three notes and a map section.
    // Several texts hold semicolons, tabs or double quotes so that the writer's changes to them
    // show in the bytes: the first title loses its semicolon, "Ano\t2020" is written as "Ano
    // 2020", and the quotes in a column title become single quotes.
    TabelaResultados t;
    t.AlocaLinhas(3, 3);
    t.DefineNomeColuna(0, "Regi\xE3o");
    AcrescentaColuna(t, "Casos", 0);
    AcrescentaColuna(t, "Taxa \"bruta\"", 2);
    AcrescentaColuna(t, "Var", 3);
    // The quotes in the second label are dropped on writing, so it reads back as "12 Nordeste".
    // Every label starts with a two-digit code, which the reader later reports as TamCodigo 2.
    const char* rotulos[] = {"11 Norte", "12 \"Nordeste\"", "13 Sudeste"};
    // Column 2 holds -3.456, which is written with its 2 decimals as -3,46, and that rounded value
    // is what a reread gives. Column 3 sums -0.125 + 1.25 + 2 = 3.125.
    const double dados[3][3] = {{1234, 12.5, -0.125}, {0, -3.456, 1.25}, {99, 1234.5, 2}};
    for (int r = 1; r <= 3; ++r) {
        t.Rotulo(r) = rotulos[r - 1];
        for (int c = 1; c <= 3; ++c) t.Dado(c, r) = dados[r - 1][c - 1];
    }
    // Totals are computed for all three columns first. Column 2 is then overwritten with 7 and
    // marked precalculated, so the total line carries 7,00 there, while columns 1 and 3 carry
    // their sums 1333 and 3,125.
    for (int c = 1; c <= 3; ++c) CalculaTotal(t, c);
    t.Coluna(2).Total = 7; // a precalculated total
    t.Coluna(2).TipoTotal = TipoTotal::PreCalculado;
    t.Titulo1 = "Casos; por regi\xE3o";
    t.Titulo2 = "Ano\t2020";
    t.Rodape = "Fonte: SIM";
    // Notes are given as (row, column): row 2 column 1, row 0 (the title line) column 3, and the
    // totals line, which the file writes as row -1 in the third note.
    AcrescentaNota(t, 2, 1, "nota da linha 2; coluna 1");
    AcrescentaNota(t, 0, 3, "nota do t\xEDtulo");
    AcrescentaNota(t, LinhaTotais, 2, "nota do total");
    t.NomeMapa = "/mapas/br.map";
    t.SemClasses = false;
    t.NumClasses = 2;
    t.ColunaMapa = 2;
    t.IndCor = 3;
    // Colors and class limits are set from index 1, but the file numbers them from 0: Cor[1]
    // becomes Cor0=255 and Cor[2], 0xFF0000, becomes Cor1=16711680. Classe[2] = 1234.567 is
    // written with two decimals as 1234.57.
    t.Cor[1] = 255;
    t.Cor[2] = 0xFF0000;
    t.Classe[1] = 10.5;
    t.Classe[2] = 1234.567;
    t.Modificada = true;
    return t;
}

// These log lines exercise the writer. In BytesCompletos the first goes out as it is. The next
// three, a line that begins like a key, an empty one and one opening with a quote, each gain a
// "Log=" prefix. In the last, the semicolon becomes a comma and the tab a space.
const std::vector<std::string> LogCompleto = {"Arquivos: a.dbc", "Nota: linha do log", "", "\"entre aspas\"",
                                              "x;y\tz"};

// The expected file for TabelaCompleta and LogCompleto has CRLF line ends, the keyed lines with
// the map section under [Mapa], then the log, then the table itself. The table is separated by
// semicolons, with quoted texts, a decimal comma and each column at its own decimals, and it ends
// in a "Total" line.
const char* const BytesCompletos =
    "Titulo1=Casos por regi\xE3o\r\n"
    "Titulo2=Ano 2020\r\n"
    "Rodape=Fonte: SIM\r\n"
    "NumeroDeNotas=3\r\n"
    "Nota   1   2  1nota da linha 2 coluna 1\r\n"
    "Nota   2   0  3nota do t\xEDtulo\r\n"
    "Nota   3  -1  2nota do total\r\n"
    "[Mapa]\r\n"
    "Nomemapa=/mapas/br.map\r\n"
    "Colunamapa=2\r\n"
    "NumClasses=2\r\n"
    "IndCor=3\r\n"
    "Cor0=255\r\n"
    "Classe0=10.50\r\n"
    "Cor1=16711680\r\n"
    "Classe1=1234.57\r\n"
    "Arquivos: a.dbc\r\n"
    "Log=Nota: linha do log\r\n"
    "Log=\r\n"
    "Log=\"entre aspas\"\r\n"
    "x,y z\r\n"
    "\"Regi\xE3o\";\"Casos\";\"Taxa 'bruta'\";\"Var\"\r\n"
    "\"11 Norte\";1234;12,50;-0,125\r\n"
    "\"12 Nordeste\";0;-3,46;1,250\r\n"
    "\"13 Sudeste\";99;1234,50;2,000\r\n"
    "\"Total\";1333;7,00;3,125\r\n";

} // namespace

// The bytes do not depend on the user's locale (a comma-decimal one included).
TEST(TabelaArquivo, GravaTabEscreveOsBytesExatosEMarcaNaoModificada) {
    // The write is repeated under the C locale and a comma-decimal one. Both must produce the same
    // bytes with the decimal comma, and reading must still take "1234,50" as 1234.5. QLocale gets
    // the first five characters, so "pt_BR.UTF-8" becomes "pt_BR".
    for (const char* local : {"C", "pt_BR.UTF-8"}) {
        std::setlocale(LC_ALL, local);
        QLocale::setDefault(QLocale(QString::fromLatin1(local).left(5)));
        teste::PastaTemporaria pasta;
        TabelaResultados t = TabelaCompleta();
        GravaTab(t, pasta / "t.tab", LogCompleto);
        EXPECT_EQ(pasta.Le("t.tab"), BytesCompletos) << local;
        // Writing the file clears the Modificada flag that TabelaCompleta set.
        EXPECT_FALSE(t.Modificada);
        TabelaResultados l;
        ASSERT_TRUE(LeTabela(l, pasta / "t.tab").tabela);
        EXPECT_DOUBLE_EQ(l.Dado(2, 3), 1234.5) << local;
    }
    // Locale settings are process-wide, so both are put back to C for the tests that follow.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

// Reads back what GravaTab wrote and checks each field against TabelaCompleta as it stands after
// the writer's changes: separators stripped, single quotes in place of double ones, and values
// rounded to their decimals.
TEST(TabelaArquivo, UmaTabelaGravadaVoltaCampoACampo) {
    teste::PastaTemporaria pasta;
    TabelaResultados t = TabelaCompleta();
    GravaTab(t, pasta / "t.tab", LogCompleto);
    TabelaResultados l;
    LeituraTabela r = LeTabela(l, pasta / "t.tab");
    ASSERT_TRUE(r.tabela);
    EXPECT_EQ(l.ArquivoAtual, pasta / "t.tab");
    EXPECT_EQ(l.Titulo1, "Casos por regi\xE3o");
    EXPECT_EQ(l.Titulo2, "Ano 2020");
    EXPECT_EQ(l.Rodape, "Fonte: SIM");
    ASSERT_EQ(l.NumLinhas, 3);
    ASSERT_EQ(l.NumColunas(), 3);
    EXPECT_EQ(l.NomeColuna(0), "Regi\xE3o");
    EXPECT_EQ(l.NomeColuna(2), "Taxa 'bruta'");
    EXPECT_EQ(l.Rotulo(2), "12 Nordeste");
    // The two-digit codes in front of every label ("11", "12", "13") give TamCodigo 2 and turn on
    // MostraCodigo.
    EXPECT_EQ(l.TamCodigo, 2);
    EXPECT_TRUE(l.MostraCodigo);
    const int decimais[] = {0, 2, 3};
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(l.Coluna(c).Decimais, decimais[c - 1]) << c;
    EXPECT_DOUBLE_EQ(l.Dado(1, 1), 1234);
    EXPECT_DOUBLE_EQ(l.Dado(2, 2), -3.46);
    EXPECT_DOUBLE_EQ(l.Dado(3, 1), -0.125);
    EXPECT_DOUBLE_EQ(l.Dado(3, 2), 1.25);
    EXPECT_EQ(l.Coluna(1).TipoTotal, TipoTotal::Soma);
    EXPECT_EQ(l.Coluna(2).TipoTotal, TipoTotal::PreCalculado);
    EXPECT_DOUBLE_EQ(l.Coluna(2).Total, 7);
    EXPECT_EQ(l.Coluna(3).TipoTotal, TipoTotal::Soma); // 3,125 is the sum at 3 decimals
    ASSERT_EQ(l.NumNotas(), 3);
    EXPECT_EQ(l.Notas(1).Linha, 2);
    EXPECT_EQ(l.Notas(1).Coluna, 1);
    EXPECT_EQ(l.Notas(1).Texto, "nota da linha 2 coluna 1");
    EXPECT_EQ(l.Notas(3).Linha, LinhaTotais);
    EXPECT_EQ(l.NomeMapa, "/mapas/br.map");
    // dirMapas is the folder part of NomeMapa, kept with its trailing slash.
    EXPECT_EQ(r.dirMapas, "/mapas/");
    EXPECT_FALSE(l.SemClasses);
    EXPECT_EQ(l.NumClasses, 2);
    EXPECT_EQ(l.IndCor, 3);
    EXPECT_EQ(l.Cor[2], 0xFF0000u);
    EXPECT_DOUBLE_EQ(l.Classe[2], 1234.57);
    EXPECT_EQ(l.ColunaMapa, 3); // the reader maps the last column
    // The log comes back without its "Log=" prefixes, and the last line keeps the comma and space
    // the writer put in.
    EXPECT_EQ(r.log, (std::vector<std::string>{"Arquivos: a.dbc", "Nota: linha do log", "", "\"entre aspas\"",
                                               "x,y z"}));
    EXPECT_FALSE(l.Modificada);
}

// A total line equal to the column's sum at the written precision keeps the column as a sum. Any
// other total, an empty one included, makes it precalculated. The double sum of 0,1 and 0,2 is
// 0.30000000000000004, so "0,3" matches only because the comparison is made at one decimal.
TEST(TabelaArquivo, OTotalSoViraPreCalculadoQuandoDifereNaPrecisaoGravada) {
    struct Caso {
        const char* total;
        TipoTotal tipo;
    } casos[] = {{"0,3", TipoTotal::Soma}, {"0,4", TipoTotal::PreCalculado}, {"", TipoTotal::PreCalculado}};
    for (const Caso& c : casos) {
        TabelaResultados t;
        std::string texto = std::string("\"L\";\"A\"\r\n\"a\";0,1\r\n\"b\";0,2\r\n\"Total\";") + c.total + "\r\n";
        // The "Total" line is not a row, so the table has only the two rows a and b.
        ASSERT_TRUE(LeTabelaDeTexto(t, texto, "x").tabela);
        EXPECT_EQ(t.NumLinhas, 2);
        EXPECT_EQ(t.Coluna(1).TipoTotal, c.tipo) << c.total;
    }
}

// Keyed lines ahead of the table are never its header, whatever separators their
// texts hold; a header that merely begins like a key stays the header.
TEST(TabelaArquivo, LinhasDeChaveNuncaSaoOCabecalho) {
    TabelaResultados t;
    // Both titles hold commas and semicolons, and the Nomemapa line is empty. The reader must
    // still take the comma-separated line after them as the header, and it trims the spaces around
    // each keyed value.
    const std::string comChaves = "Titulo1= Casos, 2019; revisado \r\nRodape= Per\xEDodo Jan/2019,Mar/2019; fim \r\n"
                                  "Nomemapa= \r\n\"\",\"A\",\"B\"\r\n\"a\",1,2\r\n\"b\",3,4\r\n";
    ASSERT_TRUE(LeTabelaDeTexto(t, comChaves, "x").tabela);
    EXPECT_EQ(t.Titulo1, "Casos, 2019; revisado");
    EXPECT_EQ(t.Rodape, "Per\xEDodo Jan/2019,Mar/2019; fim");
    EXPECT_EQ(t.NumLinhas, 2);
    ASSERT_EQ(t.NumColunas(), 2);
    EXPECT_EQ(t.NomeColuna(2), "B");
    EXPECT_EQ(t.Dado(2, 2), 4);
    TabelaResultados n;
    // This header's first field is "Nota", like a note key, yet it is still the header, and the
    // table has two rows.
    ASSERT_TRUE(LeTabelaDeTexto(n, "Nota,Valor\r\na,1\r\nb,2\r\n", "x").tabela);
    EXPECT_EQ(n.NomeColuna(0), "Nota");
    EXPECT_EQ(n.NumLinhas, 2);
}

TEST(TabelaArquivo, SemColunasGravaDummyELeDeVoltaSemColunas) {
    // A table with a label column but no value columns is written with a DUMMY column of zeros and
    // a zero total. The reader drops that column again, leaving zero columns and both rows.
    TabelaResultados t;
    t.AlocaLinhas(2, 2);
    t.DefineNomeColuna(0, "Nome");
    t.Rotulo(1) = "a";
    t.Rotulo(2) = "b";
    std::string bytes = TextoTab(t, {});
    EXPECT_EQ(bytes, "\"Nome\";\"DUMMY\"\r\n\"a\";0\r\n\"b\";0\r\n\"Total\";0\r\n");
    TabelaResultados l;
    ASSERT_TRUE(LeTabelaDeTexto(l, bytes, "x").tabela);
    EXPECT_EQ(l.NumColunas(), 0);
    EXPECT_EQ(l.NumLinhas, 2);
}

TEST(TabelaArquivo, NotasForaDaLinhaFixaTemLinhaPropria) {
    // The fixed note line has four places for the note number, four for the row and three for the
    // column, as in "Nota   1   2  1". Row 12000 needs five places and column 1200 needs four, so
    // each such note is written as a NotaPos line with number, row, column and text joined by
    // commas. It reads back whole, and nothing goes to the log.
    struct Caso {
        std::int32_t linhas, colunas, linhaNota, colunaNota;
        const char* chave;
    } casos[] = {{12000, 1, 12000, 1, "NotaPos=1,12000,1,grande\r\n"},
                 {3, 1200, 2, 1200, "NotaPos=1,2,1200,grande\r\n"}};
    for (const Caso& c : casos) {
        TabelaResultados t;
        t.AlocaLinhas(c.linhas, c.linhas);
        for (int k = 1; k <= c.colunas; ++k) AcrescentaColuna(t, "C", 0);
        AcrescentaNota(t, c.linhaNota, c.colunaNota, "grande");
        std::string bytes = TextoTab(t, {});
        EXPECT_NE(bytes.find(c.chave), std::string::npos);
        TabelaResultados l;
        LeituraTabela r = LeTabelaDeTexto(l, bytes, "x");
        ASSERT_TRUE(r.tabela);
        ASSERT_EQ(l.NumNotas(), 1);
        EXPECT_EQ(l.Notas(1).Linha, c.linhaNota);
        EXPECT_EQ(l.Notas(1).Coluna, c.colunaNota);
        EXPECT_EQ(l.Notas(1).Texto, "grande");
        EXPECT_TRUE(r.log.empty());
    }
}

// Other separators: comma with a decimal point, TAB with the locale's mark.
TEST(TabelaArquivo, CSVETABSobDoisLocais) {
    // Under each locale the comma-separated text takes a decimal point, whatever the locale is.
    // The TAB-separated text takes the mark MarcaDecimalLocal returns.
    for (const char* local : {"C", "pt_BR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(local)));
        const char marca = MarcaDecimalLocal();
        EXPECT_EQ(marca, std::string(local) == "C" ? '.' : ',');

        TabelaResultados csv;
        ASSERT_TRUE(LeTabelaDeTexto(csv, "Nome,\"A, b\",B\n\"x\",1234.5,-2\n\"y\",\"1,5\",3e2\n", "a.csv").tabela);
        EXPECT_EQ(csv.NomeColuna(1), "A, b");
        EXPECT_DOUBLE_EQ(csv.Dado(1, 1), 1234.5);
        // "1234.5" has one decimal, which sets the column's Decimais to 1.
        EXPECT_EQ(csv.Coluna(1).Decimais, 1);
        EXPECT_DOUBLE_EQ(csv.Dado(1, 2), 15); // the comma of "1,5" is no decimal mark here
        EXPECT_DOUBLE_EQ(csv.Dado(2, 2), 300);
        // Column 2 totals -2 + 300 = 298, which shows "3e2" was read as 300.
        EXPECT_DOUBLE_EQ(csv.Coluna(2).Total, 298);

        TabelaResultados tab;
        // The second row holds 1234.50 with the locale's grouping mark, "1.234,50" under pt_BR and
        // "1,234.50" under C. Its two decimals set the column's Decimais to 2.
        std::string texto = std::string("Nome\tA\nx\t1") + marca + "5\ny\t" + (marca == ',' ? "1.234,50" : "1,234.50") +
                            "\n";
        ASSERT_TRUE(LeTabelaDeTexto(tab, texto, "a.txt").tabela) << local;
        EXPECT_DOUBLE_EQ(tab.Dado(1, 1), 1.5) << local;
        EXPECT_DOUBLE_EQ(tab.Dado(1, 2), 1234.5) << local; // the grouping mark vanishes
        EXPECT_EQ(tab.Coluna(1).Decimais, 2);
    }
    QLocale::setDefault(QLocale::c());
}

// The file GravaTab writes is a plain semicolon-separated text to a standard reader.
TEST(TabelaArquivo, UmLeitorCSVPadraoLeATabelaDoArquivo) {
    // The test is skipped when python3 or its csv module cannot run.
    if (teste::Executa("python3 -c 'import csv' 2>/dev/null") != 0) GTEST_SKIP() << "python3 not installed";
    teste::PastaTemporaria pasta;
    // Titles, footer, notes and map section are removed so that the file holds the table alone.
    // Python's csv reader then splits it on ';' after decoding it as cp1252.
    TabelaResultados t = TabelaCompleta();
    t.Titulo1.clear();
    t.Titulo2.clear();
    t.Rodape.clear();
    t.DefineNumNotas(0);
    t.SemClasses = true;
    GravaTab(t, pasta / "t.tab", {});
    std::string saida;
    ASSERT_EQ(teste::Executa("python3 -c \"import csv,sys\nfor l in csv.reader(open(sys.argv[1], encoding='cp1252', "
                             "newline=''), delimiter=';'): print('|'.join(l))\" " +
                                 pasta / "t.tab",
                             &saida),
              0);
    // The reader prints UTF-8, so the label column's title appears re-encoded. The quoted texts
    // lose their quotes, and the numbers keep the decimal comma.
    EXPECT_EQ(saida, "Regi\xC3\xA3o|Casos|Taxa 'bruta'|Var\n11 Norte|1234|12,50|-0,125\n12 Nordeste|0|-3,46|1,250\n"
                     "13 Sudeste|99|1234,50|2,000\nTotal|1333|7,00|3,125\n");
}

TEST(TabelaArquivo, ArquivosHostisNaoDerrubamENaoEnganam) {
    // Each case gives a name for failure output, the text, and whether a table must come out.
    // Whatever the input, the counts of columns, notes and classes and the color index must stay
    // within their limits.
    struct Caso {
        const char* nome;
        std::string texto;
        bool tabela;
    } casos[] = {
        {"vazio", "", false},
        {"uma linha de dados", "\"a\";\"b\"\n\"x\";1\n", false},
        {"sem separador", "abc\ndef\nghi\n", false},
        {"binario", std::string("\0\1\2;\xFF\"\n\"\0;;\n", 12), false},
        {"chaves fora da faixa",
         "NumeroDeNotas=999\nNota 500   1  1fora\nNota   1  99  1linha inexistente\nNota   2   1 77coluna inexistente\n"
         "Nota   3   1  1boa\nNota xx\nIndCor=99\nNumClasses=50\nCor9=99999999999\nClasse9=abc\nCor5=-3\n"
         "\"L\";\"A\"\n\"a\";1\n\"b\";2\n",
         true},
        {"aspas sem fim", "\"L\";\"A\n\"a\";1\n\"b\";2\n", true},
        {"mais colunas que o limite", "L" + std::string(7000, ';') + "\na;1\nb;2\n", true},
    };
    // Each case captures its messages in its own MensagensRoteiro, so none reach the user or carry
    // over to the next case.
    for (const Caso& c : casos) {
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        TabelaResultados t;
        LeituraTabela r = LeTabelaDeTexto(t, c.texto, "x");
        EXPECT_EQ(r.tabela, c.tabela) << c.nome;
        // A failed read must leave no rows, and a successful one at least one.
        EXPECT_EQ(t.NumLinhas > 0, c.tabela) << c.nome;
        EXPECT_LE(t.NumColunas(), MaxColunas);
        EXPECT_LE(t.NumNotas(), MaxNotas);
        EXPECT_LE(t.NumClasses, MaxClasses);
        // IndCor stays at most 16 even though the file gives 99.
        EXPECT_LE(t.IndCor, 16);
        // In the out-of-range case only note 3 ("boa") names an existing row and column, so it
        // alone survives. NumClasses 50 is cut to 10. Cor9 is Cor[10], and 99999999999 is beyond
        // the 4294967295 a 32-bit unsigned holds, so Cor[10] stays 0. The malformed "Nota xx" and
        // the non-numeric "Classe9=abc" are the only lines sent to the log.
        if (std::string(c.nome) == "chaves fora da faixa") {
            ASSERT_EQ(t.NumNotas(), 1);
            EXPECT_EQ(t.Notas(1).Texto, "boa");
            EXPECT_EQ(t.NumClasses, 10);
            EXPECT_EQ(t.Cor[10], 0u);
            EXPECT_EQ(r.log, (std::vector<std::string>{"Nota xx", "Classe9=abc"}));
        }
    }
}

TEST(TabelaArquivo, MilharesDeColunasEmLinhaLongaVoltamIguais) {
    // 5000 columns make a header and rows of tens of thousands of characters. The last check
    // requires that writing what was read gives exactly the first bytes.
    TabelaResultados t;
    t.AlocaLinhas(2, 2);
    t.Titulo1 = "Dorvan:x";
    t.Rotulo(1) = "a";
    t.Rotulo(2) = "b";
    for (int c = 1; c <= 5000; ++c) {
        AcrescentaColuna(t, "Coluna " + std::to_string(c), 1);
        t.Dado(c, 1) = c + 0.5;
        t.Dado(c, 2) = -c;
        CalculaTotal(t, c);
    }
    TabelaResultados l;
    ASSERT_TRUE(LeTabelaDeTexto(l, TextoTab(t, {}), "x").tabela);
    ASSERT_EQ(l.NumColunas(), 5000);
    EXPECT_EQ(l.NomeColuna(4999), "Coluna 4999");
    EXPECT_DOUBLE_EQ(l.Dado(5000, 1), 5000.5);
    EXPECT_DOUBLE_EQ(l.Dado(5000, 2), -5000);
    EXPECT_EQ(TextoTab(l, {}), TextoTab(t, {}));
}

// Plain numeric fields take a shorter road than the rest; a blank in front sends the
// same field down the general one, and both must agree bit for bit.
TEST(TabelaArquivo, CamposNumericosSimplesLemComoOCaminhoGeral) {
    // The fields cover signed zeros, a leading zero, a decimal mark at either end, two marks,
    // trailing letters, a lone sign and an empty field. They also cover sixteen significant
    // digits, an exponent and a plus sign, and 9007199254740993, which is 2^53 + 1 and has no
    // exact double, so both paths must round it the same way.
    const std::vector<std::string> campos = {"0",
                                             "-0",
                                             "-0,0",
                                             "007",
                                             "12,",
                                             ",5",
                                             "-,25",
                                             "3,14159",
                                             "0,1",
                                             "-2,675",
                                             "999999999999999",
                                             "1234567890123456",
                                             "0,000000000000001",
                                             "1,2,3",
                                             "1x2",
                                             "-",
                                             "",
                                             "12345678,1234567",
                                             "1e3",
                                             "+4",
                                             "9007199254740993"};
    // For each separator the fields take the point as decimal mark when the separator is ',' and
    // the comma otherwise; the mark is put in by replacing the commas of the listed field.
    for (char sep : {';', ',', '\t'}) {
        const char marca = sep == ',' ? '.' : ',';
        // One field a column, in two rows.
        auto texto = [&](const char* antes) {
            std::string cab = "\"L\"", linha;
            for (const std::string& c : campos) {
                std::string campo = c;
                std::replace(campo.begin(), campo.end(), ',', marca);
                if (sep == ',' && campo.find(',') != std::string::npos) continue;
                cab += sep + ("\"" + c + "\"");
                linha += sep + (antes + campo);
            }
            // Two identical rows follow the header, and row 2 is the one compared.
            return cab + "\r\n\"r\"" + linha + "\r\n\"s\"" + linha + "\r\n";
        };
        TabelaResultados simples, geral;
        ASSERT_TRUE(LeTabelaDeTexto(simples, texto(""), "x", ',').tabela);
        ASSERT_TRUE(LeTabelaDeTexto(geral, texto(" "), "x", ',').tabela);
        ASSERT_EQ(simples.NumColunas(), geral.NumColunas());
        for (std::int32_t c = 1; c <= geral.NumColunas(); ++c) {
            const double a = simples.Dado(c, 2), b = geral.Dado(c, 2);
            // memcmp compares the stored bits, so 0 against -0, or two neighbouring doubles, count
            // as different where == might not.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << sep << " " << geral.NomeColuna(c) << ": " << a << " / " << b;
            EXPECT_EQ(simples.Coluna(c).Decimais, geral.Coluna(c).Decimais) << sep << " " << geral.NomeColuna(c);
        }
    }
}

TEST(TabelaArquivo, ArquivoAusenteDizQueNaoEncontrou) {
    // A path that does not exist leaves aberto false and no rows, and gives one message naming the
    // path.
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    LeituraTabela r = LeTabela(t, "/nao/existe.tab");
    EXPECT_FALSE(r.aberto);
    EXPECT_EQ(t.NumLinhas, 0);
    EXPECT_EQ(msgs.Textos(), (std::vector<std::string>{"Arquivo /nao/existe.tab n\xE3o encontrado "}));
}

TEST(TabelaArquivo, SalvaComoEscolhePelaExtensaoERecusaOQueNaoConhece) {
    teste::PastaTemporaria pasta;
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t = TabelaCompleta();
    // SemCodigo marks labels without a code, which the .cnv and SPRING saves refuse with their own
    // messages.
    t.TamCodigo = SemCodigo;
    std::string dir = "antes";
    // Each refused save leaves dir, Modificada and ArquivoAtual as they were and writes no file.
    EXPECT_FALSE(SalvaComo(t, pasta / "t.xyz", {}, dir));
    EXPECT_FALSE(SalvaComo(t, pasta / "t.cnv", {}, dir));
    EXPECT_FALSE(SalvaComo(t, pasta / "t_tab.SPR", {}, dir));
    EXPECT_EQ(dir, "antes");
    EXPECT_TRUE(t.Modificada);
    EXPECT_TRUE(t.ArquivoAtual.empty());
    EXPECT_FALSE(std::filesystem::exists(pasta / "t.xyz"));
    // An unknown type is named by itself; a name without one is no path in the box.
    EXPECT_FALSE(SalvaComo(t, pasta / "pasta.d/tabela", {}, dir));
    ASSERT_EQ(msgs.Textos().size(), 4u);
    // The unknown extension is named in upper case.
    EXPECT_EQ(msgs.Textos()[0], "N\xE3o h\xE1 como salvar arquivos do tipo \".XYZ\". A tabela n\xE3o foi salva.");
    EXPECT_EQ(msgs.Textos()[1], "Precisa de chave nas linhas para gerar .CNV");
    EXPECT_EQ(msgs.Textos()[2], "Precisa de chave nas linhas para gerar tabela SPRING");
    EXPECT_EQ(msgs.Textos()[3], "N\xE3o h\xE1 como salvar arquivos sem extens\xE3o. A tabela n\xE3o foi salva.");
    // The message for a name without an extension must not contain the folder's path.
    EXPECT_EQ(msgs.Textos()[3].find(pasta.Caminho().string()), std::string::npos);

    // Extensions match in any case, so "T.Tab" is written as a .tab. dir becomes the file's folder
    // with a trailing slash, and the table counts as saved.
    EXPECT_TRUE(SalvaComo(t, pasta / "T.Tab", {}, dir));
    EXPECT_EQ(dir, pasta.Caminho().string() + "/");
    EXPECT_FALSE(t.Modificada);
    EXPECT_EQ(t.ArquivoAtual, pasta / "T.Tab");

    std::string gravado;
    // A writer registered for ".csv" takes "x.CSV", since the match ignores case, and it receives
    // the full path. Once it returns true, the table's file becomes that path.
    RegistraGravador(".csv", [&](TabelaResultados&, const std::string& a) {
        gravado = a;
        return true;
    });
    EXPECT_TRUE(SalvaComo(t, pasta / "x.CSV", {}, dir));
    EXPECT_EQ(gravado, pasta / "x.CSV");
    EXPECT_EQ(t.ArquivoAtual, pasta / "x.CSV");
    // A writer that refused leaves the table's file as it was.
    RegistraGravador("DBF", [](TabelaResultados&, const std::string&) { return false; });
    EXPECT_FALSE(SalvaComo(t, pasta / "x.dbf", {}, dir));
    EXPECT_EQ(t.ArquivoAtual, pasta / "x.CSV");
}

TEST(TabelaArquivo, DBFViraTabelaComCodigoENomeOuSoCodigo) {
    // Builds a DBF with a 6-character code, a 10-character name and two numeric fields. The second
    // record's POP is blank.
    teste::PastaTemporaria pasta;
    const std::string nome = pasta / "m.dbf";
    {
        dbfRecord h;
        // Language byte 0: names come from code page 850 when the setting says so.
        CreateDBF(h, nome, {{"COD", 'C', 6}, {"NOME", 'C', 10}, {"POP", 'N', 8, 0}, {"TAXA", 'N', 6, 2}}, 0);
        std::string reg(h.TamRegistro, ' ');
        const char* linhas[][4] = {{"110001", "Ariquem\x83s", "90353", "1.25"}, {"110002", "Cacoal", "", "-3.50"}};
        for (auto& l : linhas) {
            for (int i = 0; i < 4; ++i) PutFieldDBF(h, i + 1, l[i], reg.data());
            AppendDBF(h, reg.data());
        }
        CloseDBF(h);
    }
    // Each case chooses the code field, the name field, and whether those two leave the value
    // columns, plus whether names are converted from code page 850. With {1, 2, false} all four
    // fields stay columns; with true only POP and TAXA remain. With both choices on field 2 there
    // is no code, and the label is the name alone.
    struct Caso {
        EscolhaCamposDBF escolha;
        bool cp850;
        std::int32_t colunas, tamCodigo;
        const char* rotulo1;
        const char* titulo0;
    } casos[] = {{{1, 2, false}, true, 4, 6, "110001 Ariquem\xE2s", "NOME"},
                 {{1, 2, true}, false, 2, 6, "110001 Ariquem\x83s", "NOME"},
                 {{2, 2, true}, true, 2, SemCodigo, "Ariquem\xE2s", "NOME"}};
    for (const Caso& c : casos) {
        TabelaResultados t;
        std::vector<std::string> campos;
        ASSERT_TRUE(LeDBFComoTabela(
            t, nome,
            [&](const std::vector<std::string>& n) {
                campos = n;
                return std::optional<EscolhaCamposDBF>(c.escolha);
            },
            c.cp850));
        // The callback receives the field names in file order and returns the choice.
        EXPECT_EQ(campos, (std::vector<std::string>{"COD", "NOME", "POP", "TAXA"}));
        ASSERT_EQ(t.NumLinhas, 2);
        EXPECT_EQ(t.NumColunas(), c.colunas);
        EXPECT_EQ(t.TamCodigo, c.tamCodigo);
        EXPECT_EQ(t.Rotulo(1), c.rotulo1);
        EXPECT_EQ(t.NomeColuna(0), c.titulo0);
        // POP is column 3 when all four fields are columns and column 1 otherwise, and TAXA
        // follows it. TAXA totals 1.25 + -3.50 = -2.25, and its two decimals come from the field
        // definition.
        const std::int32_t pop = c.colunas == 4 ? 3 : 1;
        EXPECT_DOUBLE_EQ(t.Dado(pop, 1), 90353);
        // The blank POP of the second record reads as 0.
        EXPECT_DOUBLE_EQ(t.Dado(pop, 2), 0);
        EXPECT_DOUBLE_EQ(t.Coluna(pop + 1).Total, -2.25);
        EXPECT_EQ(t.Coluna(pop + 1).Decimais, 2);
    }
    TabelaResultados t;
    // A callback returning nullopt cancels the read, which returns false and leaves no rows.
    EXPECT_FALSE(LeDBFComoTabela(t, nome, [](const std::vector<std::string>&) { return std::nullopt; }, true));
    EXPECT_EQ(t.NumLinhas, 0);
}

// Values as two outside readers take them: one line per record, fields joined by
// "|", a missing value as nullopt (dbfread's None, R's NA).
std::vector<std::vector<std::optional<double>>> LidoPorFora(const std::string& comando, const char* ausente) {
    // Runs the command with stderr joined to stdout, so an error text shows in the failure output,
    // and then parses what the command printed.
    std::string saida;
    EXPECT_EQ(teste::Executa(comando + " 2>&1", &saida), 0) << saida;
    std::vector<std::vector<std::optional<double>>> r;
    std::size_t p = 0;
    // A trailing newline leaves p at the size, which ends the loop, so no empty record is added
    // after the last line.
    while (p < saida.size()) {
        std::size_t fim = saida.find('\n', p);
        if (fim == std::string::npos) fim = saida.size();
        std::string linha = saida.substr(p, fim - p);
        p = fim + 1;
        std::vector<std::optional<double>> valores;
        std::size_t q = 0;
        // The <= keeps the last field, even an empty one after a final '|'. For "12|1.5" the first
        // pass takes "12" up to the bar at 2. The second finds no bar, stops at the size 6 and
        // takes "1.5", and q = 7 then ends the loop.
        while (q <= linha.size()) {
            std::size_t barra = std::min(linha.find('|', q), linha.size());
            const std::string v = linha.substr(q, barra - q);
            valores.push_back(v == ausente ? std::nullopt : LeNumeroMaquina(v));
            // Every field other than the missing marker must parse as a number.
            EXPECT_TRUE(v == ausente || valores.back()) << v;
            q = barra + 1;
        }
        r.push_back(valores);
    }
    return r;
}

// A number field that holds no number (overflow asterisks, as R and dBASE write a
// value too wide) is 0 in the table, and the user is told once per file which fields
// held how many, from the first record. A text field takes a number only when its
// whole text is one. Outside readers of the same file see those values as missing.
TEST(TabelaArquivo, DBFComValoresQueNaoSaoNumerosDizQuaisCamposEQuantos) {
    teste::PastaTemporaria pasta;
    // Six records: QTD holds overflow asterisks in A002 and A004 and is blank in A005. TAXA holds
    // asterisks in A003, A004 and A006. DATA is a text field with a date, numbers, letters and a
    // blank.
    const char* registros[][4] = {
        {"A001", "       12", "  1.50", "2013/01/18"}, {"A002", "*********", "  2.25", "2013      "},
        {"A003", "        7", "******", " 42       "}, {"A004", "*********", "******", "abc       "},
        {"A005", "         ", "  0.75", "          "}, {"A006", "       -3", "******", "-1.5      "}};
    std::vector<std::string> brutos;
    for (const auto& r : registros)
        brutos.push_back(std::string(r[0]) + r[1] + r[2] + r[3]);
    const std::string nome = pasta.Grava(
        "asteriscos.dbf",
        teste::MontaDBF({{"COD", 'C', 4}, {"QTD", 'N', 9}, {"TAXA", 'N', 6, 2}, {"DATA", 'C', 10}}, brutos));
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    // {1, 1, false} uses field 1 as both code and name and keeps all four fields as columns, so
    // QTD, TAXA and DATA are columns 2, 3 and 4.
    ASSERT_TRUE(LeDBFComoTabela(
        t, nome, [](const std::vector<std::string>&) { return std::optional<EscolhaCamposDBF>({1, 1, false}); },
        false));
    ASSERT_EQ(t.NumLinhas, 6);
    ASSERT_EQ(t.NumColunas(), 4);

    // dbfread and R read the same file: a missing value there is 0 here, any other
    // value the same number.
    const auto dbfread = LidoPorFora(
        "/usr/bin/python3 -c 'import dbfread, sys\n"
        "for r in dbfread.DBF(sys.argv[1], load=False): print(\"|\".join(repr(r[k]) for k in (\"QTD\", \"TAXA\")))' " +
            nome,
        "None");
    const auto r = LidoPorFora("Rscript --vanilla -e 'library(foreign); d <- read.dbf(\"" + nome +
                                   "\", as.is=TRUE); write.table(d[, c(\"QTD\", \"TAXA\")], sep=\"|\", "
                                   "col.names=FALSE, row.names=FALSE)'",
                               "NA");
    ASSERT_EQ(dbfread.size(), 6u);
    EXPECT_EQ(r, dbfread);
    std::vector<std::pair<std::string, NaoNumericos>> esperados;
    // The expected message is built from the outside readers' values. For QTD (j = 0) and TAXA (j
    // = 1), each record they see as missing whose raw field is not all blanks counts as a
    // non-number, and the first such record is kept. QTD gives A002 and A004, 2 values from record
    // 2, and TAXA gives A003, A004 and A006, from record 3. The blank A005 is missing outside but
    // is not counted.
    for (int j = 0; j < 2; ++j) {
        NaoNumericos n;
        for (int k = 0; k < 6; ++k) {
            const auto& fora = dbfread[static_cast<std::size_t>(k)];
            ASSERT_EQ(fora.size(), 2u);
            const std::optional<double> v = fora[static_cast<std::size_t>(j)];
            EXPECT_DOUBLE_EQ(t.Dado(j + 2, k + 1), v.value_or(0)) << j << " " << k;
            // Missing there and not blank here: a value that is no number.
            if (!v && std::string(registros[k][j + 1]).find_first_not_of(' ') != std::string::npos &&
                n.quantos++ == 0)
                n.primeiro = k + 1;
        }
        esperados.emplace_back(j == 0 ? "QTD" : "TAXA", n);
    }
    EXPECT_EQ(esperados[0].second.quantos, 2);
    EXPECT_EQ(esperados[1].second.primeiro, 3);
    EXPECT_EQ(msgs.Textos(), std::vector<std::string>{TextoNaoNumericos(nome, esperados)});
    // QTD totals 12 + 7 - 3 = 16 and TAXA 1.50 + 2.25 + 0.75 = 4.5, with each non-number counting
    // as 0.
    EXPECT_DOUBLE_EQ(t.Coluna(2).Total, 16);
    EXPECT_DOUBLE_EQ(t.Coluna(3).Total, 4.5);
    // The text field: only a whole number is one ("2013/01/18" is not 2013).
    const double texto[] = {0, 2013, 42, 0, 0, -1.5};
    // Padding blanks do not stop a text field from being a number: "2013" followed by spaces gives
    // 2013 and " 42" gives 42, while "abc" and the blank field give 0.
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(t.Dado(4, k + 1), texto[k]) << k;
}

// A copy cut off: the table has the records there and the user is told both counts.
TEST(TabelaArquivo, DBFMaisCurtoQueOCabecalhoDizAsDuasContagens) {
    teste::PastaTemporaria pasta;
    teste::OpcoesDBF o;
    // The header claims 37 records, but only 16 follow with no end-of-file mark, and the bytes "
    // R17" begin a seventeenth record that is cut short.
    o.contagem = 37;
    o.fimArquivo = false;
    std::vector<std::string> regs;
    for (int i = 1; i <= 16; ++i)
        regs.push_back((i < 10 ? "R0" : "R") + std::to_string(i) + "  1");
    const std::string nome =
        pasta.Grava("curto.dbf", teste::MontaDBF({{"NOME", 'C', 4}, {"N", 'N', 3}}, regs, o) + " R17");
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    ASSERT_TRUE(LeDBFComoTabela(
        t, nome, [](const std::vector<std::string>&) { return std::optional<EscolhaCamposDBF>({1, 1, true}); },
        false));
    // Only the 16 whole records become rows, each with N = 1, so the column totals 16.
    EXPECT_EQ(t.NumLinhas, 16);
    EXPECT_DOUBLE_EQ(t.Coluna(1).Total, 16);
    ASSERT_EQ(msgs.Textos().size(), 1u);
    const std::string m = msgs.Textos()[0];
    EXPECT_NE(m.find("curto.dbf"), std::string::npos) << m;
    // \b makes 37 and 16 match only as whole numbers, not as digits inside a longer one.
    EXPECT_TRUE(std::regex_search(m, std::regex("\\b37\\b")) && std::regex_search(m, std::regex("\\b16\\b"))) << m;
}

// Semicolons and commas inside the quoted title and labels come back as they were, while each tab
// comes back as a space.
TEST(TabelaArquivo, SeparadoresDentroDeRotulosETitulosVoltamIguais) {
    TabelaResultados t;
    t.AlocaLinhas(2, 2);
    t.DefineNomeColuna(0, "Nome; tipo");
    AcrescentaColuna(t, "A;B,C\tD", 0);
    t.Rotulo(1) = "x;y";
    t.Rotulo(2) = "a,b\tc";
    t.Dado(1, 1) = 1;
    t.Dado(1, 2) = 2;
    CalculaTotal(t, 1);
    TabelaResultados l;
    ASSERT_TRUE(LeTabelaDeTexto(l, TextoTab(t, {}), "x").tabela);
    ASSERT_EQ(l.NumColunas(), 1);
    EXPECT_EQ(l.NomeColuna(0), "Nome; tipo");
    EXPECT_EQ(l.NomeColuna(1), "A;B,C D");
    EXPECT_EQ(l.Rotulo(1), "x;y");
    EXPECT_EQ(l.Rotulo(2), "a,b c");
    EXPECT_DOUBLE_EQ(l.Dado(1, 2), 2);
}

namespace {

// Builds a header line and then linhas copies of one data line, each ending in '\n'. The reserve
// sizes the string once, since the texts built here reach about a million characters.
std::string TextoGrande(const std::string& cabecalho, int linhas, const std::string& linha) {
    std::string s = cabecalho + "\n";
    s.reserve(s.size() + static_cast<std::size_t>(linhas) * (linha.size() + 1));
    for (int r = 0; r < linhas; ++r) s += linha + "\n";
    return s;
}

// Makes a semicolon-separated header of "Linha" and the titles C1 to C followed by colunas; for 2
// it gives "Linha";"C1";"C2".
std::string CabecalhoDeColunas(int colunas) {
    std::string s = "\"Linha\"";
    for (int c = 1; c <= colunas; ++c) s += ";\"C" + std::to_string(c) + "\"";
    return s;
}

// An empty first title reads as no title at all, which is how an empty title is
// saved: reading, saving and reading again give the same title.
TEST(TabelaArquivo, UmTitulo1VazioLeComoSemTituloEVoltaIgual) {
    TabelaResultados t;
    ASSERT_TRUE(LeTabelaDeTexto(t, "Titulo1=\r\nTitulo2=segundo\r\n\"L\";\"A\"\r\n\"x\";1\r\n\"y\";2\r\n", "x.tab").tabela);
    // The empty Titulo1 is replaced by "Dorvan:" followed by the file name given to the reader.
    EXPECT_EQ(t.Titulo1, "Dorvan:x.tab");
    TabelaResultados l;
    // Reading the written text under another name keeps the same title, so the title was written
    // out rather than rebuilt from the name.
    ASSERT_TRUE(LeTabelaDeTexto(l, TextoTab(t, {}), "y.tab").tabela);
    EXPECT_EQ(l.Titulo1, t.Titulo1);
    EXPECT_EQ(l.Titulo2, "segundo");
}

// The reader drops a last column titled DUMMY; a title that only reads back as
// DUMMY once written (a lone carriage return inside it is not written) keeps its
// column behind a DUMMY field of its own.
TEST(TabelaArquivo, UmTituloQueGravadoViraDUMMYNaoPerdeAColuna) {
    // The three titles are one with a carriage return inside, plain DUMMY, and DUMMY with a
    // trailing carriage return. Each must come out of the round trip as two columns, the second
    // titled DUMMY and still holding its values.
    for (const char* nome : {"DUM\rMY", "DUMMY", "DUMMY\r"}) {
        SCOPED_TRACE(nome);
        TabelaResultados t = teste::MontaTabela({"a", "b"}, {{"Pop", {1, 2}}, {nome, {3, 4}}});
        TabelaResultados l;
        ASSERT_TRUE(LeTabelaDeTexto(l, TextoTab(t, {}), "x.tab").tabela);
        ASSERT_EQ(l.NumColunas(), 2);
        EXPECT_EQ(l.NomeColuna(2), "DUMMY");
        EXPECT_EQ(l.Dado(2, 2), 4);
    }
}

} // namespace

// A header of one title and 100,000 empty fields over rows of one value fills one
// column: the table is sized by that, not by the widest line.
TEST(TabelaArquivo, CamposVaziosDoCabecalhoNaoViramColunas) {
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    // The header is "T" followed by 100000 semicolons. Each of the three rows is "r;1;;;", so only
    // the first value field ever holds anything, and the total is 1 + 1 + 1 = 3.
    const std::string texto = TextoGrande("T" + std::string(100000, ';'), 3, "r;1;;;");
    ASSERT_TRUE(LeTabelaDeTexto(t, texto, "x").tabela);
    EXPECT_EQ(t.NumColunas(), 1);
    EXPECT_EQ(t.NumLinhas, 3);
    EXPECT_DOUBLE_EQ(t.Coluna(1).Total, 3);
    // No message about columns beyond the limit is given, even though the header has 100000
    // fields.
    EXPECT_TRUE(msgs.Textos().empty());
    // A titled column, or one a row fills, is kept even when empty elsewhere.
    ASSERT_TRUE(LeTabelaDeTexto(t, "L;A;;B;;\nr;1;;;;\ns;;;;7;\n", "x").tabela);
    EXPECT_EQ(t.NumColunas(), 4);
    EXPECT_EQ(t.NomeColuna(3), "B");
    EXPECT_DOUBLE_EQ(t.Dado(4, 2), 7);
}

// 6000 titled columns over 199,001 rows would take about 9.6 GB: refused with a
// message naming the file, through the menu, the clipboard and a merge alike.
TEST(TabelaArquivo, TabelaQueNaoCabeNaMemoriaERecusadaComMensagem) {
    // The text has MaxColunas titled columns over MaxLinhasTabela rows, which the message gives as
    // 6000 and 199001. At 8 bytes a value, 6000 × 199001 × 8 is about 9.55e9 bytes.
    const std::string texto = TextoGrande(CabecalhoDeColunas(MaxColunas), MaxLinhasTabela, "\"r\";1");
    const std::string esperada = "A tabela do arquivo /dados/enorme.tab tem 199001 linhas e 6000 colunas e n\xE3o cabe "
                                 "na mem\xF3ria. Nada foi lido.";
    {
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        TabelaResultados t;
        LeituraTabela r = LeTabelaDeTexto(t, texto, "/dados/enorme.tab");
        // The refusal leaves the table empty, with no rows and no columns.
        EXPECT_FALSE(r.tabela);
        EXPECT_EQ(t.NumLinhas, 0);
        EXPECT_EQ(t.NumColunas(), 0);
        EXPECT_EQ(msgs.Textos(), std::vector<std::string>{esperada});
    }
    {
        teste::PastaTemporaria pasta;
        pasta.Grava("enorme.tab", texto);
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        TabelaResultados t;
        // The same text saved to a file and read through LeTabela gives the same refusal, with its
        // message naming the file.
        EXPECT_FALSE(LeTabela(t, pasta / "enorme.tab").tabela);
        ASSERT_EQ(msgs.Textos().size(), 1u);
        EXPECT_NE(msgs.Textos()[0].find("enorme.tab tem 199001 linhas e 6000 colunas"), std::string::npos);
    }
}

// Whatever the titles, a saved table reads back with the same columns, titles and
// values; a last column titled "DUMMY" (the writers' mark for "no columns") too.
TEST(TabelaArquivo, TitulosDificeisVoltamIguais) {
    // The titles could each be taken for something else: DUMMY in several places and cases,
    // "Total", empty titles, separators and the number-like "1,5", texts that look like the file's
    // keys, high bytes and a 60-character title, and titles that read as numbers.
    const std::vector<std::vector<std::string>> casos = {
        {"DUMMY"},
        {"A", "DUMMY"},
        {"DUMMY", "DUMMY"},
        {"DUMMY", "B"},
        {"Total", "dummy", "DUMMY"},
        {"", "", ""},
        {"A", ""},
        {";", ",", "a;b;c", "1,5"},
        {"Titulo1=x", "Nota   1   1  1y", "[Mapa]", "Cor0=1", "Log=z"},
        {"\xD3" "bitos por ra\xE7" "a/cor \xBA", std::string(60, 'x')},
        {"0", "-1", "1E5"},
    };
    for (const auto& titulos : casos) {
        TabelaResultados t;
        t.AlocaLinhas(2, 2);
        t.Titulo1 = "Dorvan:x";
        t.DefineNomeColuna(0, "Linha");
        t.Rotulo(1) = "a";
        t.Rotulo(2) = "b";
        for (std::size_t k = 0; k < titulos.size(); ++k) {
            const auto c = static_cast<std::int32_t>(k) + 1;
            AcrescentaColuna(t, titulos[k], 1);
            // Each column holds c + 0.5 and -c at one decimal, so column 2 holds 2.5 and -2 and
            // totals 0.5.
            t.Dado(c, 1) = c + 0.5;
            t.Dado(c, 2) = -c;
            CalculaTotal(t, c);
        }
        const std::string texto = TextoTab(t, {});
        TabelaResultados l;
        ASSERT_TRUE(LeTabelaDeTexto(l, texto, "x").tabela) << titulos[0];
        ASSERT_EQ(l.NumColunas(), t.NumColunas()) << texto;
        for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
            EXPECT_EQ(l.NomeColuna(c), t.NomeColuna(c)) << texto;
            EXPECT_DOUBLE_EQ(l.Dado(c, 1), t.Dado(c, 1)) << texto;
            EXPECT_DOUBLE_EQ(l.Dado(c, 2), t.Dado(c, 2)) << texto;
            EXPECT_DOUBLE_EQ(l.Coluna(c).Total, t.Coluna(c).Total) << texto;
        }
        // And again: what was read writes the same bytes.
        EXPECT_EQ(TextoTab(l, {}), texto);
    }
}

// A text table wider than a table holds is read up to its limit, and the user is
// told how many value columns the file has; one that fits says nothing.
TEST(TabelaArquivo, ColunasAlemDoLimiteSaoDitasAoUsuario) {
    // Each separator is tried with 6005 and with 6000 value columns. Row a holds each column's
    // number, so the last kept column, C6000, holds 6000.
    for (char sep : {';', ',', '\t'}) {
        for (int colunas : {MaxColunas + 5, MaxColunas}) {
            std::string texto = "\"L\"", l1 = "\"a\"", l2 = "\"b\"";
            for (int c = 1; c <= colunas; ++c) {
                texto += sep + ("\"C" + std::to_string(c) + "\"");
                l1 += sep + std::to_string(c);
                l2 += sep + std::string("1");
            }
            texto += "\n" + l1 + "\n" + l2 + "\n";
            MensagensRoteiro msgs;
            UsaMensagens usa(msgs);
            TabelaResultados t;
            ASSERT_TRUE(LeTabelaDeTexto(t, texto, "/dados/larga.csv").tabela);
            ASSERT_EQ(t.NumColunas(), MaxColunas);
            EXPECT_EQ(t.NomeColuna(MaxColunas), "C6000");
            EXPECT_EQ(t.Dado(MaxColunas, 1), 6000);
            // At exactly the limit nothing is said.
            if (colunas == MaxColunas) {
                EXPECT_TRUE(msgs.Textos().empty());
                continue;
            }
            ASSERT_EQ(msgs.Textos().size(), 1u) << int(sep);
            const std::string m = msgs.Textos()[0];
            EXPECT_NE(m.find("/dados/larga.csv"), std::string::npos) << m;
            // The message names the file, the 6005 columns it has and the 6000 that were read.
            EXPECT_NE(m.find("6005 colunas"), std::string::npos) << m;
            EXPECT_NE(m.find("6000"), std::string::npos) << m;
        }
    }
}

// A field that is no number keeps the value the digits in it make, and the user is
// told which columns held how many, with the first line: R's NA, a dash, a note after
// the number, a decimal point where the mark is a comma, an overflow. A blank field
// and a number with thousands separators are numbers.
TEST(TabelaArquivo, CamposQueNaoSaoNumerosSaoDitosComALinha) {
    const std::string texto = "\"UF\";\"Casos\";\"Taxa\"\n"
                              "\"11 RO\";12;1,5\n"
                              "\"12 AC\";NA;\"1.234,5\"\n"
                              "\"13 AM\";-;3.5\n"
                              "\"14 RR\";12 (a);1e999\n"
                              "\"15 PA\";;7\n";
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    ASSERT_TRUE(LeTabelaDeTexto(t, texto, "/dados/tabela.csv").tabela);
    EXPECT_EQ(teste::Valores(t, 1), (std::vector<double>{12, 0, 0, 12, 0}));
    EXPECT_EQ(teste::Valores(t, 2), (std::vector<double>{1.5, 1234.5, 35, 0, 7}));
    EXPECT_EQ(msgs.Textos(), std::vector<std::string>{
                                 "/dados/tabela.csv: valores que n\xE3o s\xE3o n\xFAmeros foram lidos pelos algarismos "
                                 "que cont\xEAm (0 quando n\xE3o h\xE1) em Casos (3 valores, o primeiro na linha 3); "
                                 "Taxa (2 valores, o primeiro na linha 4)"});

    // The program's own files and plain numbers say nothing.
    msgs.Limpa();
    // The quoted "1.234" reads as 1234 through its grouping point, and "-2,5E3" as -2500; neither
    // counts as a non-number.
    ASSERT_TRUE(LeTabelaDeTexto(t, "\"UF\";\"Casos\"\n\"11 RO\";\"1.234\"\n\"12 AC\";-2,5E3\n", "b.csv").tabela);
    EXPECT_EQ(teste::Valores(t, 1), (std::vector<double>{1234, -2500}));
    EXPECT_TRUE(msgs.Textos().empty());
}

// R's write.table quotes a quote inside a name as \" and leaves other backslashes
// alone; the program's own files never escape, so there a backslash stays a backslash.
TEST(TabelaArquivo, AspasComBarraInvertidaSoNoRetornoDoR) {
    // With BarraInvertida, a \" inside a quoted field is a quote. "C:\dir\" still ends at its last
    // quote, keeping the backslash, and the field after it holds a lone quote. Values here use '.'
    // as the decimal mark.
    const std::string texto = "Titulo1=R\n"
                              "\"\",\"M\xE9" "dia, \\\"A\\\"\",\"C:\\dir\\\",\"\\\"\"\n"
                              "\"Rio \\\"de\\\" Janeiro\",1.5,2,3\n"
                              "\"C:\\dados\\\",4,5,6\n"
                              "\"x, \\\"y\\\"\",7,8,9\n";
    TabelaResultados t;
    ASSERT_TRUE(LeTabelaDeTexto(t, texto, "dorvan.out", '.', AspasInternas::BarraInvertida).tabela);
    EXPECT_EQ(teste::Titulos(t), (std::vector<std::string>{"M\xE9" "dia, \"A\"", "C:\\dir\\", "\""}));
    EXPECT_EQ(teste::Rotulos(t), (std::vector<std::string>{"Rio \"de\" Janeiro", "C:\\dados\\", "x, \"y\""}));
    EXPECT_EQ(teste::Valores(t, 3), (std::vector<double>{3, 6, 9}));

    // Read without that option, the same backslash-ending label in a .tab text stays as it is, and
    // the values after it read normally.
    const std::string tab = "\"L\";\"A\"\r\n\"C:\\dados\\\";1\r\n\"b\";2\r\n";
    ASSERT_TRUE(LeTabelaDeTexto(t, tab, "x.tab").tabela);
    EXPECT_EQ(teste::Rotulos(t), (std::vector<std::string>{"C:\\dados\\", "b"}));
    EXPECT_EQ(teste::Valores(t, 1), (std::vector<double>{1, 2}));
}
