/*
 * Checks the XML and HTML writers on TabelaExemplo. NomeTagXML turns column titles into element
 * names. GravaXML writes a document declared ISO-8859-1, with titles, log, notes and one Linha per
 * row. GravaHTML builds a page between the user's start and end fragments, found in a given
 * folder, with numbers in the default QLocale's form. Besides exact texts, some tests run xmllint
 * to show that the output parses and its text reads back as written. The HTML tests share a
 * fixture that sets the Brazilian locale and returns to C.
 */
#include "output/GravaXML.h"

#include "Fixture.h"

#include <QLocale>

namespace dorvan {
namespace {

using teste::Linhas;
using teste::PastaTemporaria;
using teste::TabelaExemplo;

TEST(NomeTagXML, MakesAValidElementNameFromAnyTitle) {
    // Any first character but an unaccented letter or "_" gets "_" in front, and is itself
    // replaced by "_" if it cannot stand in a name; other signs become "_", and an empty title
    // gives "_".
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"Popula\xE7\xE3o", "Popula\xE7\xE3o"}, // a letter first: no prefix, accents stay
        {"1991", "_1991"},                      // a digit first: "_" in front, the digit kept
        {"\xC9"
         "bitos",
         "_\xC9"
         "bitos"}, // an accented capital first likewise
        {"Taxa/100 mil", "Taxa_100_mil"},
        {"a+b.c:d<e>f", "a_b_c_d_e_f"},
        {"a-b\xB7"
         "c",
         "a-b\xB7"
         "c"},           // name characters stay
        {"<x", "__x"},   // "<" or ">" first would make no name
        {"[x]", "__x_"}, // signs between Z and a cannot start or stand in a name
        {"_a", "_a"},
        {" a", "__a"},
        {"x\x80y\xD7z", "x_y_z"}, // 1252-only bytes and the multiplication sign
        {"", "_"},
    };
    for (const auto& [titulo, esperado] : casos)
        EXPECT_EQ(NomeTagXML(titulo), esperado) << titulo;
}

// Titles, footer and map name are indented elements, the log lines go unindented between Log tags,
// and notes carry their row and column, with -1 for the total. Each row's label splits into Codigo
// and Nome at the code, so "11 Norte..." gives 11. Text escapes &, < and >, while the label's
// 1252-only byte becomes a numeric reference.
const std::string XMLEsperado = Linhas({
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
    "<Tabela>",
    "  <Titulo1>Popula\xE7\xE3o residente</Titulo1>",
    "  <Titulo2>Brasil &amp; regi\xF5"
    "es &lt;2020&gt;</Titulo2>",
    "  <Rodape>Fonte: \"IBGE\"; 2020</Rodape>",
    "  <NomeMapa>mapas\\regiao.map</NomeMapa>",
    "<Log>",
    "Tabula\xE7\xE3o de teste",
    "linha &lt;2&gt; &amp; fim",
    "</Log>",
    "  <Nota Numero=\"1\" Linha=\"0\" Coluna=\"1\">Fonte censo</Nota>",
    "  <Nota Numero=\"2\" Linha=\"2\" Coluna=\"2\">Estimativa &amp; &lt;corrigida&gt;</Nota>",
    "  <Nota Numero=\"3\" Linha=\"-1\" Coluna=\"1\">total</Nota>",
    "  <Linha>",
    "    <Codigo>11</Codigo>",
    "    <Nome>Norte \"grande\", 'amaz\xF4nia'</Nome>",
    "    <Popula\xE7\xE3o>1000</Popula\xE7\xE3o>",
    "    <Taxa_100_mil>1.50</Taxa_100_mil>",
    "    <_1991>3</_1991>",
    "  </Linha>",
    "  <Linha>",
    "    <Codigo>12</Codigo>",
    "    <Nome>Nordeste; &amp; &lt;sert\xE3o&gt;</Nome>",
    "    <Popula\xE7\xE3o>25000</Popula\xE7\xE3o>",
    "    <Taxa_100_mil>-2.25</Taxa_100_mil>",
    "    <_1991>0</_1991>",
    "  </Linha>",
    "  <Linha>",
    "    <Codigo>13</Codigo>",
    "    <Nome>S\xE3o Paulo &#8364; euro</Nome>",
    "    <Popula\xE7\xE3o>0</Popula\xE7\xE3o>",
    "    <Taxa_100_mil>0.00</Taxa_100_mil>",
    "    <_1991>7</_1991>",
    "  </Linha>",
    "  <Linha>",
    "    <Codigo>14</Codigo>",
    "    <Nome>Sul</Nome>",
    "    <Popula\xE7\xE3o>123456789</Popula\xE7\xE3o>",
    "    <Taxa_100_mil>10.13</Taxa_100_mil>",
    "    <_1991>0</_1991>",
    "  </Linha>",
    "</Tabela>",
});

TEST(GravaXML, WritesTitlesLogNotesAndRowsWithEscapedText) {
    PastaTemporaria p;
    GravaXML(TabelaExemplo(), p / "tabela.xml", teste::LogExemplo);
    EXPECT_EQ(p.Le("tabela.xml"), XMLEsperado);
}

TEST(GravaXML, XmllintAcceptsTheDocumentAndLabelsDecodeToTheOriginal) {
    PastaTemporaria p;
    const TabelaResultados t = TabelaExemplo();
    GravaXML(t, p / "tabela.xml", teste::LogExemplo);
    std::string saida;
    // This checks well-formedness only: --noout prints nothing when the parse succeeds.
    EXPECT_EQ(teste::Executa("xmllint --noout '" + (p / "tabela.xml") + "' 2>&1", &saida), 0);
    EXPECT_EQ(saida, "");
    for (std::int32_t r : {1, 2, 3}) {
        ASSERT_EQ(teste::Executa("xmllint --xpath 'string(/Tabela/Linha[" + std::to_string(r) + "]/Nome)' '" +
                                     (p / "tabela.xml") + "'",
                                 &saida),
                  0);
        // substr(3) drops the code and its space, and ParaUtf8 is needed because xmllint prints
        // UTF-8. Rows 2 and 3 cover the escaped signs and the numeric reference.
        EXPECT_EQ(saida, ParaUtf8(t.Rotulo(r).substr(3)) + "\n");
    }
}

TEST(GravaXML, WithoutCodesTheWholeLabelIsTheNameAndAnEmptyLogIsLeftOut) {
    PastaTemporaria p;
    TabelaResultados t = TabelaExemplo();
    // SemCodigo leaves the label whole in Nome with no Codigo element; with no log given, the Log
    // element is left out.
    t.TamCodigo = SemCodigo;
    GravaXML(t, p / "t.xml");
    const std::string s = p.Le("t.xml");
    EXPECT_EQ(s.find("<Log>"), std::string::npos);
    EXPECT_EQ(s.find("<Codigo>"), std::string::npos);
    EXPECT_NE(s.find("    <Nome>14 Sul</Nome>\r\n"), std::string::npos);
}

// The page with the user's fragments, in the Brazilian number form.
std::string PaginaEsperada() {
    // Accented letters become entities, while the 1252-only byte stays raw under the declared
    // charset. The total row comes first: population 1000+25000+0+123456789 gives 123.482.789, and
    // 1991's 3+0+7+0 gives 10. The rows follow in display order, here by falling population, and
    // zeros show as dashes. Each note's (n) link sits in the cell its row and column name, with
    // note 3 on the total.
    return Linhas({
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
        "<html>",
        "<head>",
        "<title>Popula&ccedil;&atilde;o residente</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\" />",
        "</head>",
        "<body bgcolor=\"#FFFFFF\">",
        "<p>In\xED"
        "cio</p>",
        "<center>",
        "<h1 align=\"center\">",
        "Popula&ccedil;&atilde;o residente",
        "</h1>",
        "<h2 align=\"center\">",
        "Brasil &amp; regi&otilde;es &lt;2020&gt;",
        "</h2>",
        "",
        "<table width=100%>",
        "<tr align=\"right\" bgcolor=\"#C0C0C0\">",
        "<th align=\"left\">Regi&atilde;o</th><td><a href=\"#1\"><font size=\"-2\">(1)</font></a>"
        "Popula&ccedil;&atilde;o</td><td>Taxa/100 mil</td><td>1991</td>",
        "</tr>",
        "<tr align=\"right\">",
        "<th align=\"left\"> TOTAL </th><td><a href=\"#3\"><font size=\"-2\">(3)</font></a>123.482.789</td>"
        "<td>9,38</td><td>10</td>",
        "</tr>",
        "<tr align=\"right\">",
        "<th align=\"left\">14 Sul</th><td>123.456.789</td><td>10,13</td><td>-</td>",
        "</tr>",
        "<tr align=\"right\">",
        "<th align=\"left\">12 Nordeste; &amp; &lt;sert&atilde;o&gt;</th><td>25.000</td>"
        "<td><a href=\"#2\"><font size=\"-2\">(2)</font></a>-2,25</td><td>-</td>",
        "</tr>",
        "<tr align=\"right\">",
        "<th align=\"left\">11 Norte \"grande\", 'amaz&ocirc;nia'</th><td>1.000</td><td>1,50</td><td>3</td>",
        "</tr>",
        "<tr align=\"right\">",
        "<th align=\"left\">13 S&atilde;o Paulo \x80 euro</th><td>-</td><td>-</td><td>7</td>",
        "</tr>",
        "</table>",
        "</center>",
        "<p />",
        "Fonte: \"IBGE\"; 2020<p />",
        "<font size=\"-1\">",
        "<a name=\"1\">(1)</a>Fonte; censo<br />",
        "<a name=\"2\">(2)</a>Estimativa &amp; &lt;corrigida&gt;<br />",
        "<a name=\"3\">(3)</a>total<br />",
        "</font>",
        "<p>Fim</p>",
        "</body>",
        "</html>",
    });
}

// The Brazilian locale is set for every HTML test, so numbers get a point for thousands and a
// comma for decimals.
class GravaHTMLTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(GravaHTMLTest, WritesTotalsFirstThenRowsInDisplayOrderWithZerosAsDashes) {
    PastaTemporaria p;
    // The start fragment is found under a capitalised name.
    p.Grava("INICIO.HTM", "<p>In\xED"
                          "cio</p>\r\n");
    p.Grava("termino.htm", "<p>Fim</p>\n");
    // The third argument is the folder searched for the fragments.
    GravaHTML(TabelaExemplo(), p / "tabela.htm", p.Caminho().string());
    EXPECT_EQ(p.Le("tabela.htm"), PaginaEsperada());
}

TEST_F(GravaHTMLTest, XmllintReadsThePageAsHtml) {
    PastaTemporaria p;
    GravaHTML(TabelaExemplo(), p / "tabela.htm", p.Caminho().string());
    std::string saida;
    EXPECT_EQ(teste::Executa("xmllint --html --noout '" + (p / "tabela.htm") + "' 2>&1", &saida), 0);
    EXPECT_EQ(saida, "");
    // Row 6 counts the header and the total, so it is the last row, whose raw byte must read back
    // through the declared charset.
    ASSERT_EQ(teste::Executa("xmllint --html --xpath 'string(//tr[6]/th)' '" + (p / "tabela.htm") + "'", &saida), 0);
    EXPECT_EQ(saida, ParaUtf8("13 S\xE3o Paulo \x80 euro") + "\n");
}

TEST_F(GravaHTMLTest, LongLinesOfTheStartFragmentAreCut) {
    PastaTemporaria p;
    p.Grava("inicio.htm", std::string(300, 'x') + "\n");
    GravaHTML(TabelaExemplo(), p / "t.htm", p.Caminho().string());
    const std::string s = p.Le("t.htm");
    // A 300-character line comes out as its first 255, directly before the table.
    EXPECT_NE(s.find("\r\n" + std::string(255, 'x') + "\r\n<center>"), std::string::npos);
}

// The page says it is 1252: a start fragment an editor saved in UTF-8, with or
// without a BOM, reaches the browser (here xmllint) as the user wrote it.
TEST_F(GravaHTMLTest, AStartFragmentInUtf8ReadsAsWritten) {
    const std::string fragmento1252 = "<p>Secretaria de Sa\xFA" "de</p>\r\n";
    struct Caso {
        const char* nome;
        std::string bytes;
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + ParaUtf8(fragmento1252)},
        {"UTF-8 without BOM", ParaUtf8(fragmento1252)},
        {"1252 as ever", fragmento1252},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria p;
        p.Grava("inicio.htm", c.bytes);
        GravaHTML(TabelaExemplo(), p / "t.htm", p.Caminho().string());
        std::string saida;
        // All three encodings must give the same paragraph, so a UTF-8 fragment is converted and
        // its BOM dropped; parser warnings go to /dev/null.
        ASSERT_EQ(teste::Executa("xmllint --html --xpath 'string(/html/body/p[1])' '" + (p / "t.htm") + "' 2>/dev/null", &saida), 0);
        EXPECT_EQ(saida, ParaUtf8("Secretaria de Sa\xFA" "de\n"));
    }
}

} // namespace
} // namespace dorvan
