/*
 * Checks how a saved query, made of a title, an alias, a parameter and SQL lines, is written to
 * and read from its three file forms. These are a .sql file with up to three '#' header lines, an
 * XML file declaring ISO-8859-1, and an R script that runs the query through RODBC. Files go to a
 * temporary folder and are compared byte for byte, while xmllint, Rscript and python3 confirm that
 * other programs read them as meant. The extension picks the form, and a folder listing shows only
 * titled queries.
 */
#include "query/ArquivoConsulta.h"

#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "support/ApoioTeste.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace dorvan {
namespace {

using Linhas = std::vector<std::string>;

ConsultaSalva Exemplo() {
    // The fields in order are title, alias, parameter name and SQL lines. The title holds a 1252
    // accent and the SQL refers to the parameter as :ano.
    return {"Casos por m\xEAs", "Saude", "ano", {"select mes, count(*)", "from casos where ano = :ano", "group by mes"}};
}

TEST(ConsultaSQL, WritesTheThreeHeaderLinesAndReadsThemBack) {
    teste::PastaTemporaria pasta;
    GravaConsultaSQL(pasta / "q.sql", Exemplo());
    // The header lines carry title, alias and parameter in that order, and every line, SQL
    // included, ends in CR LF.
    EXPECT_EQ(pasta.Le("q.sql"), "#Casos por m\xEAs\r\n#Saude\r\n#ano\r\nselect mes, count(*)\r\n"
                                 "from casos where ano = :ano\r\ngroup by mes\r\n");
    ConsultaSalva c = LeConsultaSQL(pasta / "q.sql");
    EXPECT_EQ(c.titulo, "Casos por m\xEAs");
    EXPECT_EQ(c.alias, "Saude");
    EXPECT_EQ(c.parametro, "ano");
    EXPECT_EQ(c.linhas, Exemplo().linhas);

    // An empty title still writes its '#', and reads back empty.
    GravaConsultaSQL(pasta / "v.sql", {"", "", "", {"select 1"}});
    EXPECT_EQ(pasta.Le("v.sql"), "#\r\n#\r\n#\r\nselect 1\r\n");
    ConsultaSalva v = LeConsultaSQL(pasta / "v.sql");
    EXPECT_EQ(v.titulo, "");
    EXPECT_EQ(v.linhas, Linhas{"select 1"});
}

// A query saved by an editor in UTF-8, with or without a BOM, reads as python3
// reads it: a BOM no longer hides the title line; 1252 files read as ever.
TEST(ConsultaSQL, Utf8QueryFileReadsAsTheFileHoldsIt) {
    const std::string sql1252 = "#\xD3" "bitos por m\xEAs\r\n#Saude\r\n#\r\nselect 'S\xE3o Paulo' as munic\xEDpio\r\n";
    struct Caso {
        const char* nome;
        std::string bytes;
        bool python;
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + ParaUtf8(sql1252), true},
        {"UTF-8 without BOM", ParaUtf8(sql1252), true},
        {"1252 as ever", sql1252, false},
    };
    teste::PastaTemporaria pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string arquivo = pasta.Grava("q.sql", c.bytes);
        // The UTF-8 cases take their expected text from python3's reading of the file, and the
        // 1252 case takes it from the source bytes.
        const std::string texto = c.python ? teste::TextoUtf8PeloPython(arquivo) : sql1252;
        const std::size_t fim = texto.find("\r\n");
        const ConsultaSalva lida = LeConsultaSQL(arquivo);
        EXPECT_EQ(lida.titulo, texto.substr(1, fim - 1));
        EXPECT_EQ(lida.titulo, "\xD3" "bitos por m\xEAs");
        EXPECT_EQ(lida.alias, "Saude");
        // The single SQL line lies between the last '#\r\n', the empty parameter line, and the
        // final CR LF. Start is that position plus 3, and length is size minus position minus 5,
        // dropping those 3 bytes and the trailing 2.
        EXPECT_EQ(lida.linhas, Linhas{texto.substr(texto.rfind("#\r\n") + 3, texto.size() - texto.rfind("#\r\n") - 5)});
    }
}

TEST(ConsultaSQL, HeaderLinesAreTakenOnlyWhileTheyBeginWithHash) {
    struct Caso {
        const char* nome;
        const char* texto;
        const char* titulo;
        const char* alias;
        const char* parametro;
        Linhas linhas;
    } casos[] = {
        {"no header", "select a\nfrom t\n", "", "", "", {"select a", "from t"}},
        {"empty first line", "\n#T\nselect 1", "", "", "", {"", "#T", "select 1"}},
        {"title only", "#T\nselect 1\r\n", "T", "", "", {"select 1"}},
        {"blank line ends header", "#T\n\n#x\nselect 1", "T", "", "", {"", "#x", "select 1"}},
        {"a fourth # line is SQL", "#T\n#A\n#p\n#resto\n", "T", "A", "p", {"#resto"}},
        {"CR line ends", "#T\r#A\r#p\rselect 2\r", "T", "A", "p", {"select 2"}},
    };
    teste::PastaTemporaria pasta;
    // A line counts as a header only while it begins with '#', and at most three are taken. The
    // first other line, blank ones included, starts the SQL. LF, CR LF and a lone CR all end
    // lines, and a last line without a terminator is still read.
    for (const auto& c : casos) {
        ConsultaSalva lida = LeConsultaSQL(pasta.Grava("c.sql", c.texto));
        EXPECT_EQ(lida.titulo, c.titulo) << c.nome;
        EXPECT_EQ(lida.alias, c.alias) << c.nome;
        EXPECT_EQ(lida.parametro, c.parametro) << c.nome;
        EXPECT_EQ(lida.linhas, c.linhas) << c.nome;
    }
}

TEST(ConsultaXML, WritesElementsAsTheyAreAndParamOnlyWhenNotBlank) {
    teste::PastaTemporaria pasta;
    GravaConsultaXML(pasta / "q.xml", Exemplo());
    // Text goes inside the elements unescaped and in 1252. The SQL lines share one element, each
    // ending in CR LF, and Param comes last.
    EXPECT_EQ(pasta.Le("q.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Consulta>\r\n"
                                 "<Titulo>Casos por m\xEAs</Titulo>\r\n<Database>Saude</Database>\r\n"
                                 "<SQL>select mes, count(*)\r\nfrom casos where ano = :ano\r\ngroup by mes\r\n</SQL>\r\n"
                                 "<Param>ano</Param>\r\n</Consulta>\r\n");
    ConsultaSalva c = LeConsultaXML(pasta / "q.xml");
    EXPECT_EQ(c.titulo, Exemplo().titulo);
    EXPECT_EQ(c.alias, "Saude");
    EXPECT_EQ(c.parametro, "ano");
    EXPECT_EQ(c.linhas, Exemplo().linhas);

    ConsultaSalva semParametro = Exemplo();
    // Two spaces count as blank, so no Param element is written.
    semParametro.parametro = "  ";
    GravaConsultaXML(pasta / "s.xml", semParametro);
    EXPECT_EQ(pasta.Le("s.xml").find("<Param>"), std::string::npos);

    // The file is well-formed XML in the encoding it declares.
    std::string saida;
    // xmllint must accept the file and decode the title through the declared ISO-8859-1, printing
    // it back as UTF-8.
    EXPECT_EQ(teste::Executa("xmllint --noout '" + (pasta / "q.xml") + "' 2>&1", &saida), 0) << saida;
    EXPECT_EQ(teste::Executa("xmllint --xpath 'string(/Consulta/Titulo)' '" + (pasta / "q.xml") + "'", &saida), 0);
    EXPECT_EQ(saida, "Casos por m\xC3\xAAs\n"); // UTF-8 from xmllint
}

TEST(ScriptR, WarnsAndStillWritesAScriptRParses) {
    teste::PastaTemporaria pasta;
    ConsultaSalva c = Exemplo();
    c.titulo = "  Casos \"novos\" \\ ";
    c.linhas = {"select nome, \"valor\" from t", "where nome like 'a\\_%'"};
    MensagensRoteiro msg;
    {
        UsaMensagens usa(msg);
        // RODBC cannot take the text parameter 'ano' and STANDARD is not an ODBC driver, so two
        // warnings reach the sink, yet the script is still written.
        GravaScriptR(pasta / "q.r", c, "STANDARD");
    }
    EXPECT_EQ(msg.Textos(), (Linhas{"ano: Par\xE2metro de texto n\xE3o suportado por RODBC",
                                    "Driver=STANDARD :Somente \"Alias\" do tipo ODBC podem ser acessados pelo R"}));
    // The title is trimmed and its quotes and backslashes escaped. Double quotes in the SQL become
    // single quotes, backslashes are doubled, and the footer names the alias.
    EXPECT_EQ(pasta.Le("q.r"), "library(RODBC)\r\n"
                               "titulo=\"Casos \\\"novos\\\" \\\\\"\r\n"
                               "rodape=\"Executado sobre Saude\"\r\n"
                               "db = odbcConnect(\"Saude\")\r\n"
                               "tabela = sqlQuery(db,\"select nome, 'valor' from t\r\nwhere nome like 'a\\\\_%'\")\r\n"
                               "odbcClose(db)\r\n"
                               "rownames(tabela) = tabela[,1]\r\n"
                               "tabela=tabela[2:length(tabela)]\r\n");
    // R itself reads the strings back as they were meant.
    std::string saida;
    // e[[2]][[3]] is the right side of the titulo assignment, and e[[5]][[3]][[3]] is the SQL
    // string argument of sqlQuery. Rscript must be installed.
    const std::string r = "Rscript -e 'e <- parse(\"" + (pasta / "q.r") +
                          "\"); cat(e[[2]][[3]], \"|\", e[[5]][[3]][[3]], sep=\"\")' 2>&1";
    ASSERT_EQ(teste::Executa(r, &saida), 0) << saida;
    EXPECT_EQ(saida, "Casos \"novos\" \\|select nome, 'valor' from t\nwhere nome like 'a\\_%'");

    msg.Limpa();
    c.parametro.clear();
    {
        UsaMensagens usa(msg);
        GravaScriptR(pasta / "o.r", c, "ODBC");
    }
    // With no parameter and an ODBC driver, no warning is given.
    EXPECT_TRUE(msg.Textos().empty());
}

// R reads scripts as UTF-8 here: accents in the title and the query must reach it whole.
TEST(ScriptR, AccentsReachRWhole) {
    teste::PastaTemporaria pasta;
    ConsultaSalva c = Exemplo();
    c.parametro.clear();
    c.titulo = "\xD3" "bitos por m\xEAs";
    c.linhas = {"select * from t where nome = 'S\xE3o Paulo'"};
    MensagensRoteiro msg;
    {
        UsaMensagens usa(msg);
        GravaScriptR(pasta / "a.r", c, "ODBC");
    }
    std::string saida;
    // Parsing with encoding UTF-8 must give back the accents intact, so this script holds them as
    // UTF-8, unlike the 1252 .sql form.
    const std::string r = "Rscript -e 'e <- parse(\"" + (pasta / "a.r") +
                          "\", encoding=\"UTF-8\"); cat(e[[2]][[3]], \"|\", e[[5]][[3]][[3]], sep=\"\")' 2>&1";
    ASSERT_EQ(teste::Executa(r, &saida), 0) << saida;
    EXPECT_EQ(saida, "\xC3\x93" "bitos por m\xC3\xAAs|select * from t where nome = 'S\xC3\xA3o Paulo'");
}

TEST(GravaConsultaPorExtensao, TheExtensionInAnyCaseChoosesTheFormAndOthersWriteNothing) {
    teste::PastaTemporaria pasta;
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    // The case of the extension is ignored: .sql, .xml and .r pick the form.
    EXPECT_TRUE(GravaConsultaPorExtensao(pasta / "a.SQL", Exemplo(), "ODBC"));
    EXPECT_EQ(pasta.Le("a.SQL").substr(0, 3), "#Ca");
    EXPECT_TRUE(GravaConsultaPorExtensao(pasta / "b.Xml", Exemplo(), "ODBC"));
    EXPECT_EQ(pasta.Le("b.Xml").substr(0, 5), "<?xml");
    EXPECT_TRUE(GravaConsultaPorExtensao(pasta / "c.R", Exemplo(), "ODBC"));
    EXPECT_EQ(pasta.Le("c.R").substr(0, 14), "library(RODBC)");
    // Any other extension returns false and creates no file.
    EXPECT_FALSE(GravaConsultaPorExtensao(pasta / "d.txt", Exemplo(), "ODBC"));
    EXPECT_FALSE(std::filesystem::exists(pasta / "d.txt"));
    EXPECT_EQ(LeConsultaPorExtensao(pasta / "a.SQL").titulo, Exemplo().titulo);
    EXPECT_EQ(LeConsultaPorExtensao(pasta / "b.Xml").titulo, Exemplo().titulo);
}

TEST(ListaConsultas, ListsTitledSqlAndXmlFilesSortedIgnoringCase) {
    teste::PastaTemporaria pasta;
    pasta.Grava("um.sql", "#beta\n#X\n#\nselect 1\n");
    pasta.Grava("dois.XML", "<?xml version=\"1.0\"?>\n<Consulta>\n<Titulo> Alfa </Titulo>\n<SQL>select 2</SQL>\n");
    pasta.Grava("tres.sql", "#\nselect 3\n");               // empty title
    pasta.Grava("quatro.sql", "select 4\n");               // no header
    pasta.Grava("cinco.xml", "<Consulta><Titulo>X</Titulo>"); // title not on the third line
    pasta.Grava("seis.tbl", "#Tabela\n");                  // matches the mask, neither kind
    pasta.Grava("sete.txt", "#Texto\n");
    pasta.Grava("oito.Sql", "#Gama\r\n");
    // Only files with an sql or xml extension, in any case, and a non-blank title are listed. Each
    // appears as 'title [file]' with the title trimmed, sorted ignoring case: Alfa, beta, Gama.
    auto itens = ListaConsultas(pasta.Caminho().string());
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].entrada, "Alfa [dois.XML]");
    EXPECT_EQ(itens[0].arquivo, "dois.XML");
    EXPECT_EQ(itens[1].entrada, "beta [um.sql]");
    EXPECT_EQ(itens[2].entrada, "Gama [oito.Sql]");
}

} // namespace
} // namespace dorvan
