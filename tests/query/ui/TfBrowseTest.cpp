// The DBF browser driven offscreen: opening and closing a file, the structure
// report, appends through the window and through the real xsltproc, and the
// main window's commands that reach it.
#include "query/ui/TfBrowse.h"

#include "data/ArquivosDBFTeste.h"
#include "data/Ucomprim.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Ini.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "query/ui/ComandosBrowse.h"
#include "support/ApoioTeste.h"
#include "table/Configuracao.h"
#include "table/TabelaResultados.h"
#include "table/ui/TForm1.h"
#include "table/ui/TInfo.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <regex>
#include <stdexcept>
#include <gtest/gtest.h>

namespace dorvan {
namespace {

using teste::MontaDBF;

// Each test gets a fresh temporary folder holding dados.dbf, with a 4-character NOME and a 3-digit
// numeric N, and a browser window over cfg. The second of its three records starts with '*'; the
// grid shows it in red and the CSV export leaves it out.
class JanelaBrowse : public ::testing::Test {
protected:
    void SetUp() override {
        // Idioma(2) puts 2 in the header's language byte, which the structure report later prints
        // as "Language driver  = 2".
        nome = pasta.Grava("dados.dbf", MontaDBF({{"NOME", 'C', 4}, {"N", 'N', 3}},
                                                 {"Ana   1", "*Bia   2", "Ca\x87\x61  3"}, Idioma(2)));
        // The window writes its structure report and processor output through the global Info, so
        // pointing it at the fixture's TInfo lets tests read them with info.Linhas().
        Info = &info;
        // The second argument is the R analysis callback. An empty one makes the constructor throw
        // (see MontagemBrowse), so a lambda that does nothing is passed.
        janela = std::make_unique<TfBrowse>(cfg, [](TfBrowse&) {});
        // fBrowse is the global browser pointer that the main window's commands use.
        fBrowse = janela.get();
        // This only names the file; nothing is read until bAbrirClick.
        janela->NomeArquivo = nome;
    }
    void TearDown() override {
        // The window is destroyed while Info still points at the live TInfo; only then is the
        // global cleared.
        janela.reset();
        Info = nullptr;
    }
    static teste::OpcoesDBF Idioma(std::uint8_t i) {
        teste::OpcoesDBF o;
        o.idioma = i;
        return o;
    }
    // Column 0 of the model is the record number ("Reg"), so field columns start at 1. Texto(2, 1)
    // is the third record's NOME.
    QString Texto(int r, int c, int papel = Qt::DisplayRole) const {
        return janela->Modelo->data(janela->Modelo->index(r, c), papel).toString();
    }

    // Members are destroyed in reverse order, so the window goes before info, cfg and the folder
    // it uses.
    teste::PastaTemporaria pasta;
    std::string nome;
    Configuracao cfg;
    TInfo info;
    std::unique_ptr<TfBrowse> janela;
};

TEST_F(JanelaBrowse, AbrirMostraOArquivoEFecharLimpa) {
    janela->bAbrirClick(false);
    // Estado is 1 while a file is open and 0 after closing, as the checks after bSair show.
    ASSERT_EQ(janela->Dbf.Estado, 1);
    // Opening is read-only. The append tests check that the file is back in this state after each
    // write.
    EXPECT_TRUE(janela->Dbf.SomenteLeitura);
    EXPECT_FALSE(janela->DrawGrid1->isHidden());
    EXPECT_EQ(janela->windowTitle().toStdString(), nome);
    // The deleted record still takes a row, so there are 3 rows. The 3 columns are Reg plus the
    // two fields.
    EXPECT_EQ(janela->Modelo->rowCount(), 3);
    EXPECT_EQ(janela->Modelo->columnCount(), 3);
    EXPECT_EQ(janela->Modelo->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Reg");
    EXPECT_EQ(janela->Modelo->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "N");
    EXPECT_EQ(Texto(0, 0), "1");
    EXPECT_EQ(Texto(2, 1), QString::fromUtf8("Ca\xC3\xA7"
                                             "a")); // the DOS file's text, shown converted
    // Row 1 is the record marked '*', drawn in red. Live records are black.
    EXPECT_EQ(janela->Modelo->data(janela->Modelo->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(janela->Modelo->data(janela->Modelo->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // The numeric field N is right-aligned; the NOME column is not checked for this.
    EXPECT_EQ(janela->Modelo->data(janela->Modelo->index(0, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    // Painel[1] is the status bar cell, holding "Reg:" followed by the record count.
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:3");
    EXPECT_TRUE(janela->Acao("bCSV")->isEnabled());
    // Export tooltips name the target file: same folder and stem as the open file, with only the
    // extension changed.
    EXPECT_EQ(janela->Acao("bCSV")->toolTip().toStdString(), "Cria arquivo CSV " + (pasta / "dados.csv"));
    EXPECT_EQ(janela->Acao("bCNV")->toolTip().toStdString(),
              "Usa as duas primeiras colunas para criar " + (pasta / "dados.cnv"));

    // The window is shown first, so the isVisible check after bSair proves that closing also hides
    // it.
    janela->show();
    janela->Acao("bSair")->trigger();
    EXPECT_EQ(janela->Dbf.Estado, 0);
    EXPECT_TRUE(janela->DrawGrid1->isHidden());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(janela->Acao("bCSV")->isEnabled());
    // With no file open, the tooltips go back to text that names no file.
    EXPECT_EQ(janela->Acao("bSQL")->toolTip(), "Cria arquivo SQL ANSI (data ISO 8601)");
    EXPECT_EQ(janela->Acao("bComprime")->toolTip(), "Comprime o arquivo DBC");
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:");
}

TEST_F(JanelaBrowse, EstruturaNoVisualizadorEExportacoesAoLado) {
    janela->bAbrirClick(false);
    janela->Acao("bInfo")->trigger();
    ASSERT_GE(info.Linhas().size(), 3u);
    EXPECT_EQ(info.Linhas()[0], "Informa\xE7\xE3o de " + nome);
    EXPECT_EQ(info.Linhas()[2], "Language driver  = 2");
    // The report lines are kept as bytes, while the window title is a QString built from UTF-8
    // text.
    EXPECT_EQ(info.windowTitle(), QString::fromUtf8("Informa\xC3\xA7\xC3\xA3o de ") + QString::fromStdString(nome));
    // Each export action runs in turn, and each writes its file beside dados.dbf.
    for (const char* b : {"bCSV", "bXML", "bSQL", "bCNV", "bComprime"})
        janela->Acao(b)->trigger();
    for (const char* ext : {"csv", "xml", "sql", "cnv", "dbc"})
        EXPECT_TRUE(std::filesystem::exists(pasta / (std::string("dados.") + ext))) << ext;
    // In the CSV, names are quoted and lines end in CRLF. The deleted Bia record is absent. NOME
    // loses its padding and is quoted, while N is written as a bare number: "  1" becomes 1.
    EXPECT_EQ(pasta.Le("dados.csv"), "\"NOME\",\"N\"\r\n\"Ana\",1\r\n\"Ca\xE7"
                                     "a\",3\r\n");
}

// A copy cut off (the header counts 37 records, the file holds 16 and part of one):
// the records there are shown, and the user is told both counts, at the open, in
// the status bar and in the structure report.
TEST_F(JanelaBrowse, ArquivoMaisCurtoQueOCabecalhoDizAsDuasContagens) {
    // Builds 16 records. For example i = 7 gives "R07  7" and i = 16 gives "R16  6"; the "R0"
    // prefix below 10 keeps each name 3 characters long.
    std::vector<std::string> regs;
    for (int i = 1; i <= 16; ++i)
        regs.push_back(std::string(i < 10 ? "R0" : "R") + std::to_string(i) + "  " + std::to_string(i % 10));
    teste::OpcoesDBF o;
    // contagem sets the header's record count to 37. With fimArquivo false there is no end marker,
    // so the " R17" added after the records is a partial 17th record that is not shown.
    o.contagem = 37;
    o.fimArquivo = false;
    janela->NomeArquivo = pasta.Grava("curto.dbf", MontaDBF({{"NOME", 'C', 4}, {"N", 'N', 3}}, regs, o) + " R17");
    // MensagensRoteiro collects the messages the window would show, so their text can be checked.
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    janela->bAbrirClick(false);
    ASSERT_EQ(janela->Dbf.Estado, 1);
    EXPECT_EQ(janela->Modelo->rowCount(), 16);
    EXPECT_EQ(Texto(15, 1), "R16 ");
    auto dizAsContagens = [](const std::string& s) {
        // The \b word boundaries make 37 and 16 match only as whole numbers, so a string like
        // "137" does not count.
        return std::regex_search(s, std::regex("\\b37\\b")) && std::regex_search(s, std::regex("\\b16\\b"));
    };
    // Exactly one message is shown at the open, and it names the file as well as both counts.
    ASSERT_EQ(msgs.Textos().size(), 1u);
    EXPECT_TRUE(dizAsContagens(msgs.Textos()[0])) << msgs.Textos()[0];
    EXPECT_NE(msgs.Textos()[0].find("curto.dbf"), std::string::npos) << msgs.Textos()[0];
    const std::string status = janela->Painel[1]->text().toStdString();
    // The status bar still starts with the usual "Reg:16" and then adds both counts.
    EXPECT_TRUE(status.starts_with("Reg:16") && dizAsContagens(status)) << status;
    janela->Acao("bInfo")->trigger();
    const auto& l = info.Linhas();
    // The line is found by its prefix, not by its position in the report.
    auto registros = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.starts_with("Num. Registros"); });
    ASSERT_NE(registros, l.end());
    EXPECT_TRUE(dizAsContagens(*registros)) << *registros;
}

TEST_F(JanelaBrowse, AcrescimoDeTextoDelimitadoVoltaALeituraComAGradeAtualizada) {
    janela->bAbrirClick(false);
    const std::string txt = pasta.Grava("novo.txt", "Dani;4\nEli;5\n");
    // EscolheAbrir replaces the file dialog. Checking the filter confirms that Append1 asks for a
    // text file.
    janela->EscolheAbrir = [&](const QString&, const QString& filtro, const std::string&) {
        EXPECT_EQ(filtro, "Arquivo texto (*.txt *.log)");
        return txt;
    };
    // PerguntaTexto replaces the separator question, whose default is "|". The answer ";x" still
    // splits "Dani;4" and "Eli;5", so NOME comes out as "Eli ".
    janela->PerguntaTexto = [](const QString& titulo, const QString& pergunta, const QString& padrao) {
        EXPECT_EQ(titulo, "Entre com o separador");
        EXPECT_EQ(pergunta, "Caractere que separa os campos");
        EXPECT_EQ(padrao, "|");
        return std::optional<std::string>(";x");
    };
    janela->Acao("Append1")->trigger();
    // After the append the file is open read-only again, with 3 + 2 = 5 records.
    EXPECT_EQ(janela->Dbf.Estado, 1);
    EXPECT_TRUE(janela->Dbf.SomenteLeitura);
    EXPECT_EQ(janela->Dbf.NumRegs, 5);
    // Timer1 is stopped, so nothing is left pending once the append returns.
    EXPECT_FALSE(janela->Timer1->isActive());
    EXPECT_EQ(janela->Modelo->rowCount(), 5);
    EXPECT_EQ(Texto(4, 1), "Eli ");
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:5");
}

TEST_F(JanelaBrowse, AcrescimoDeTextoAvisaNoFimOsValoresQueNaoSaoNumeros) {
    janela->bAbrirClick(false);
    // "x" is not a number, and "1234" is one digit too wide for N. Both are counted in the
    // message.
    const std::string txt = pasta.Grava("novo.txt", "Dani|4\nEli|x\nFe|1234\n");
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) { return txt; };
    janela->PerguntaTexto = [](const QString&, const QString&, const QString&) {
        return std::optional<std::string>("|");
    };
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    janela->Acao("Append1")->trigger();
    ASSERT_EQ(msgs.Textos().size(), 1u);
    // rfind at position 0 tests that the text starts with "2 valores". One message comes at the
    // end, covering both values.
    EXPECT_EQ(msgs.Textos()[0].rfind("2 valores", 0), 0u) << msgs.Textos()[0];
    EXPECT_NE(msgs.Textos()[0].find("linha 2, campo N"), std::string::npos) << msgs.Textos()[0];
    // All three lines are still appended (3 + 3 = 6). The two bad values leave N blank in rows 4
    // and 5.
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:6");
    EXPECT_EQ(Texto(4, 2), "   ");
    EXPECT_EQ(Texto(5, 2), "   ");
}

// A full disk part way: the file on show is as it was, and so is the grid.
TEST_F(JanelaBrowse, AcrescimoQueEncheODiscoDeixaOArquivoComoEstava) {
    // 1 << 20 gives a 1 MiB disk. The test does not go on if that disk cannot be had.
    teste::DiscoPequeno disco(1 << 20);
    DORVAN_PULA_SEM_DISCO(disco);
    const std::string antes = pasta.Le("dados.dbf");
    janela->NomeArquivo = disco / "dados.dbf";
    GravaArquivoInteiro(janela->NomeArquivo, antes);
    // 900 << 10 = 921600 bytes of filler leave under 127000 bytes free. The 30000 records, 8 bytes
    // each with the flag byte, need 240000 bytes, so the disk fills part way.
    GravaArquivoInteiro(disco / "ocupa", std::string(900 << 10, 'o'));
    std::string linhas;
    for (int i = 0; i < 30000; ++i)
        linhas += "Ze|9\n";
    const std::string txt = pasta.Grava("muitas.txt", linhas);
    janela->bAbrirClick(false);
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) { return txt; };
    janela->PerguntaTexto = [](const QString&, const QString&, const QString&) {
        return std::optional<std::string>("|");
    };
    // Append1Click is called directly, so the ErroES it throws can be caught here.
    try {
        janela->Append1Click();
        ADD_FAILURE() << "the disk did not fill";
    } catch (const ErroES& e) {
        // The message says that no record was added.
        EXPECT_NE(std::string(e.what()).find("nenhum registro"), std::string::npos) << e.what();
    }
    // The file is back open with its original 3 records, and the grid and status bar match.
    EXPECT_EQ(janela->Dbf.Estado, 1);
    EXPECT_EQ(janela->Dbf.NumRegs, 3);
    EXPECT_EQ(janela->Modelo->rowCount(), 3);
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:3");
    EXPECT_FALSE(janela->Timer1->isActive());
    // The file is closed before its bytes are compared with those saved before the append.
    janela->bSairClick(false);
    // Compared whole, not printed: a failure would dump thousands of records.
    EXPECT_TRUE(LeArquivoInteiro(disco / "dados.dbf") == antes);
}

// The XSLT run is one batch too: its lines fill the disk, and the file is as before.
TEST_F(JanelaBrowse, XSLTQueEncheODiscoDeixaOArquivoComoEstava) {
    teste::DiscoPequeno disco(1 << 20);
    DORVAN_PULA_SEM_DISCO(disco);
    // AchaNoPath looks up xsltproc. Without it the test fails rather than skips.
    cfg.ProgramaXSLT = AchaNoPath("xsltproc");
    ASSERT_FALSE(cfg.ProgramaXSLT.empty()) << "xsltproc is needed";
    const std::string antes = pasta.Le("dados.dbf");
    janela->NomeArquivo = disco / "dados.dbf";
    GravaArquivoInteiro(janela->NomeArquivo, antes);
    GravaArquivoInteiro(disco / "ocupa", std::string(900 << 10, 'o'));
    std::string xml = "<r>";
    for (int i = 0; i < 30000; ++i)
        xml += "<p n=\"Ze\" v=\"9\"/>";
    const std::string arqXml = pasta.Grava("p.xml", xml + "</r>");
    const std::string xsl = pasta.Grava(
        "f.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                 "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:for-each select=\"//p\">"
                 "<xsl:value-of select=\"@n\"/>|<xsl:value-of select=\"@v\"/><xsl:text>&#10;</xsl:text>"
                 "</xsl:for-each></xsl:template></xsl:stylesheet>");
    janela->bAbrirClick(false);
    int pergunta = 0;
    // The first question gets the XML file and the second gets the stylesheet.
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) {
        return ++pergunta == 1 ? arqXml : xsl;
    };
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    // AtualizaLegendaXSLT picks up the processor just set in cfg.
    janela->AtualizaLegendaXSLT();
    janela->Acao("AppendardeXML1")->trigger();
    // The run is asynchronous. QTRY polls, handling events, until the process has ended and Timer1
    // has stopped, for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!janela->DosCommand1.Executando() && !janela->Timer1->isActive(), 20000);
    ASSERT_FALSE(msgs.Textos().empty());
    EXPECT_NE(msgs.Textos().back().find("nenhum registro"), std::string::npos) << msgs.Textos().back();
    EXPECT_EQ(janela->Dbf.Estado, 1);
    EXPECT_EQ(janela->Dbf.NumRegs, 3);
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:3");
    janela->bSairClick(false);
    EXPECT_TRUE(LeArquivoInteiro(disco / "dados.dbf") == antes);
}

TEST_F(JanelaBrowse, DBCMostraOsRegistrosExpandidosERecusaGravacoesComAviso) {
    // Compresses the fixture's DBF into dados.dbc beside it, showing no progress.
    ComprimeDBF(nome, pasta / "dados.dbc", SemProgresso());
    const std::string dbc = pasta.Le("dados.dbc");
    janela->NomeArquivo = pasta / "dados.dbc";
    janela->bAbrirClick(false);
    ASSERT_EQ(janela->Dbf.Estado, 1);
    // The DBC shows the same expanded rows, including the text conversion and the red deleted
    // record.
    EXPECT_EQ(janela->Modelo->rowCount(), 3);
    EXPECT_EQ(Texto(2, 1), QString::fromUtf8("Ca\xC3\xA7"
                                             "a"));
    EXPECT_EQ(janela->Modelo->data(janela->Modelo->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:3");

    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    bool perguntou = false;
    // This records whether a file dialog was opened. None should be, because each write is refused
    // before asking.
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) {
        perguntou = true;
        return std::string();
    };
    // Three appends and a compression are tried. Each gives one message, and the file stays open.
    for (const char* acao : {"Append1", "AppendarSDF1", "dearquivoDBF1", "bComprime"})
        janela->Acao(acao)->trigger();
    EXPECT_FALSE(perguntou);
    ASSERT_EQ(msgs.Textos().size(), 4u);
    // The fourth message, from bComprime, says the file is already a DBC.
    EXPECT_EQ(msgs.Textos()[3], "O arquivo dados.dbc j\xE1 \xE9 comprimido (DBC).");
    EXPECT_EQ(janela->Dbf.Estado, 1);
    // Exports still work from the DBC, and its CSV matches the one from the DBF byte for byte.
    janela->Acao("bCSV")->trigger();
    EXPECT_EQ(pasta.Le("dados.csv"), "\"NOME\",\"N\"\r\n\"Ana\",1\r\n\"Ca\xE7"
                                     "a\",3\r\n");
    // The .dbc file is unchanged.
    EXPECT_EQ(pasta.Le("dados.dbc"), dbc);
}

TEST_F(JanelaBrowse, AcrescimoComTextoInexistenteMantemOArquivoEmLeitura) {
    janela->bAbrirClick(false);
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) { return pasta / "falta.txt"; };
    // A missing text file makes AppendarSDF1Click throw ErroES, and the file goes back to
    // read-only.
    EXPECT_THROW(janela->AppendarSDF1Click(), ErroES);
    EXPECT_EQ(janela->Dbf.Estado, 1);
    EXPECT_TRUE(janela->Dbf.SomenteLeitura);
    EXPECT_FALSE(janela->Timer1->isActive());
}

TEST_F(JanelaBrowse, XSLTAcrescentaLinhasComBarraEMostraAsOutrasNoVisualizador) {
    cfg.ProgramaXSLT = AchaNoPath("xsltproc");
    ASSERT_FALSE(cfg.ProgramaXSLT.empty()) << "xsltproc is needed";
    const std::string xml = pasta.Grava("p.xml", "<r><p n=\"Gil\" v=\"7\"/><p n=\"Hu\" v=\"8\"/></r>");
    // The stylesheet's output is "inicio", then "Gil|7" and "Hu|8". Lines with the bar become
    // records; the "inicio" line goes to the viewer.
    const std::string xsl = pasta.Grava(
        "f.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/>"
        "<xsl:template match=\"/\">inicio<xsl:text>&#10;</xsl:text><xsl:for-each select=\"//p\"><xsl:value-of "
        "select=\"@n\"/>|"
        "<xsl:value-of select=\"@v\"/><xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template></xsl:stylesheet>");
    janela->bAbrirClick(false);
    int pergunta = 0;
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) {
        return ++pergunta == 1 ? xml : xsl;
    };
    janela->AtualizaLegendaXSLT();
    // The legend names the processor by its file name, with & marking the shortcut.
    EXPECT_EQ(janela->Acao("AppendardeXML1")->text(), "Via &XSLT usando xsltproc");
    janela->Acao("AppendardeXML1")->trigger();
    // Painel[0] describes the run while it goes and is cleared after it (see the check further
    // down).
    EXPECT_EQ(janela->Painel[0]->text(), "Aplicando f.xsl em p.xml com xsltproc");
    QTRY_VERIFY_WITH_TIMEOUT(!janela->DosCommand1.Executando(), 10000);
    // 3 + 2 = 5 records. N is shown right-aligned in 3 places, so 8 appears as "  8".
    EXPECT_EQ(janela->Dbf.NumRegs, 5);
    EXPECT_TRUE(janela->Dbf.SomenteLeitura);
    EXPECT_EQ(Texto(3, 1), "Gil ");
    EXPECT_EQ(Texto(4, 2), "  8");
    // The viewer holds the one line that was not a record, followed by a line starting "Executado
    // em ".
    ASSERT_EQ(info.Linhas().size(), 2u);
    EXPECT_EQ(info.Linhas()[0], "inicio");
    EXPECT_EQ(info.Linhas()[1].rfind("Executado em ", 0), 0u);
    EXPECT_TRUE(janela->Painel[0]->text().isEmpty());
    EXPECT_FALSE(janela->Timer1->isActive());
}

TEST_F(JanelaBrowse, ProcessadorQueNaoIniciaAvisaEDevolveOArquivoALeitura) {
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    cfg.ProgramaXSLT = pasta / "nao-existe";
    janela->bAbrirClick(false);
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) { return pasta / "x.xml"; };
    janela->AppendardeXML1Click();
    ASSERT_EQ(msgs.Textos().size(), 1u);
    // The message is the command line: the processor, then x.xml twice (EscolheAbrir answered both
    // the XML and the stylesheet questions with it), then " doesn't exist.".
    EXPECT_EQ(msgs.Textos()[0],
              pasta / "nao-existe" + " " + pasta / "x.xml" + " " + pasta / "x.xml" + " doesn't exist.");
    EXPECT_EQ(janela->Dbf.Estado, 1);
    EXPECT_TRUE(janela->Dbf.SomenteLeitura);
    EXPECT_FALSE(janela->Timer1->isActive());
    // No override cursor is left behind after the failed start.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(JanelaBrowse, EscolherUmJarFazOComandoJavaEALegenda) {
    // The old setting is a "java -jar" command. The dialog starts at the jar path taken from it.
    cfg.ProgramaXSLT = "java -jar /opt/velho.jar";
    std::string inicio;
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string& i) {
        inicio = i;
        return std::string("/opt/proc/Saxon.JAR");
    };
    janela->ConfigurarprocessadorXSLT1Click();
    EXPECT_EQ(inicio, "/opt/velho.jar");
    // Choosing a jar, even with an upper-case extension, builds a "java -jar" command. The legend
    // shows the jar's file name.
    EXPECT_EQ(cfg.ProgramaXSLT, "java -jar /opt/proc/Saxon.JAR");
    EXPECT_EQ(janela->Acao("AppendardeXML1")->text(), "Via XSLT usando Saxon.JAR");
}

TEST_F(JanelaBrowse, OProcessadorEscolhidoPeloUsuarioEGravadoMesmoComUmAchadoNoPath) {
    // Found on the PATH at start: used, not written.
    cfg.ProgramaXSLT = "/usr/bin/xsltproc";
    // XSLTDoPath marks the processor as found on the PATH, not taken from the settings.
    cfg.XSLTDoPath = true;
    janela->EscolheAbrir = [](const QString&, const QString&, const std::string&) {
        return std::string("/opt/proc/Saxon.jar");
    };
    janela->ConfigurarprocessadorXSLT1Click();
    ArquivoIni ini;
    // GravaConfiguracao writes cfg into the ini object. Under Opcoes/XSLT is the command the user
    // chose.
    GravaConfiguracao(cfg, ini);
    EXPECT_EQ(ini.LeTexto("Opcoes", "XSLT", ""), "java -jar /opt/proc/Saxon.jar");
}

TEST_F(JanelaBrowse, BotaoDaJanelaPrincipalELinhaDeComandoAbremOBrowser) {
    TabelaResultados tabela;
    TForm1 form(tabela, cfg);
    // The browser as the program builds it, after the main window.
    janela = std::make_unique<TfBrowse>(cfg, AnaliseComRDoBrowse(form, cfg));
    fBrowse = janela.get();
    // LigaComandosBrowse wires the form's commands to the browser and sets Ganchos().MostraDBF,
    // which the assert below relies on.
    LigaComandosBrowse(form);
    // SpeedButton15 on the main window shows the browser.
    form.Acao(QStringLiteral("SpeedButton15"))->trigger();
    EXPECT_TRUE(janela->isVisible());
    janela->hide();
    ASSERT_TRUE(Ganchos().MostraDBF);
    // The command-line hook opens the named file in the browser and shows it.
    Ganchos().MostraDBF(form, nome);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->Dbf.Nome, nome);
    EXPECT_EQ(janela->Modelo->rowCount(), 3);
    // The browser's R analysis runs the main window's scheme command.
    int analises = 0;
    form.DefineComando(QStringLiteral("ProgramaRClick"), [&] { ++analises; });
    // The browser's R analysis action runs the form's ProgramaRClick command once.
    janela->AnlisecomR1->trigger();
    EXPECT_EQ(analises, 1);
    // The hook is cleared so it does not outlive this form and window.
    Ganchos().MostraDBF = nullptr;
}

// Without the analysis, "Análise com &R" would do nothing: the browser is not built.
TEST(MontagemBrowse, UmBrowserSemAAnaliseComREhRecusado) {
    Configuracao cfg;
    // An empty R analysis callback makes the constructor throw std::invalid_argument.
    EXPECT_THROW(TfBrowse janela(cfg, {}), std::invalid_argument);
}

TEST_F(JanelaBrowse, FecharDuranteOXSLTParaOProcessadorSemReabrirOArquivo) {
    // This processor takes 20 seconds, so the window can be closed while it runs.
    const std::string lento = pasta.Grava("lento.sh", "#!/bin/sh\nsleep 20\n");
    // owner_all includes execute permission, so the script can be started.
    std::filesystem::permissions(lento, std::filesystem::perms::owner_all);
    cfg.ProgramaXSLT = lento;
    janela->bAbrirClick(false);
    janela->EscolheAbrir = [&](const QString&, const QString&, const std::string&) { return pasta / "x.xml"; };
    janela->AppendardeXML1Click();
    ASSERT_TRUE(janela->DosCommand1.Executando());
    // While the processor runs, the file is open for writing.
    EXPECT_FALSE(janela->Dbf.SomenteLeitura);
    janela->bSairClick(false);
    // The wait is at most 10 s, shorter than the script's 20 s sleep, so passing shows that
    // closing stopped the process rather than waiting for it.
    QTRY_VERIFY_WITH_TIMEOUT(!janela->DosCommand1.Executando(), 10000);
    EXPECT_EQ(janela->Dbf.Estado, 0);
    EXPECT_EQ(janela->Painel[1]->text(), "Reg:");
    // The file stays closed and the viewer gets no output from the stopped run.
    EXPECT_TRUE(info.Linhas().empty());
    EXPECT_FALSE(janela->Timer1->isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(JanelaBrowse, MenusHabilitamItensSoComArquivoAberto) {
    cfg.ProgramaXSLT.clear();
    // Emitting aboutToShow by hand runs the menus' enable logic without opening them.
    emit janela->Arquivo1->aboutToShow();
    emit janela->Adiciona1->aboutToShow();
    EXPECT_TRUE(janela->Acao("Abrir1")->isEnabled());
    EXPECT_FALSE(janela->Acao("Salvarcomocsv1")->isEnabled());
    EXPECT_FALSE(janela->Acao("Append1")->isEnabled());
    // The XSLT item is hidden while no processor is set, and visible once one is.
    EXPECT_FALSE(janela->Acao("AppendardeXML1")->isVisible());
    janela->bAbrirClick(false);
    cfg.ProgramaXSLT = "/usr/bin/xsltproc";
    emit janela->Arquivo1->aboutToShow();
    emit janela->Adiciona1->aboutToShow();
    EXPECT_TRUE(janela->Acao("Salvarcomocsv1")->isEnabled());
    EXPECT_TRUE(janela->Acao("Append1")->isEnabled());
    EXPECT_TRUE(janela->Acao("AppendardeXML1")->isVisible());
}

TEST_F(JanelaBrowse, RRecebeOCSVPeloRprofileDaPastaAtual) {
    const QString antes = QDir::currentPath();
    // The current folder is the temporary folder, which is where the .Rprofile is written.
    QDir::setCurrent(QString::fromStdString(pasta.Caminho().string()));
    // The trailing slash is kept as it is when the path is written into the profile.
    cfg.DirPrograma = pasta / "prog/";
    int inicios = 0;
    // IniciaR replaces starting R: it counts the calls and reports success.
    janela->IniciaR = [&] { return ++inicios > 0; };
    janela->MostraR(true);
    janela->bAbrirClick(false);
    janela->Acao("bR")->trigger();
    // The folder is restored before the checks.
    QDir::setCurrent(antes);
    EXPECT_EQ(inicios, 1);
    EXPECT_TRUE(std::filesystem::exists(pasta / "dados.csv"));
    const std::string perfil = pasta.Le(".Rprofile");
    // The profile reads the CSV exported beside the DBF and sets dirdorvan to the program folder.
    EXPECT_NE(perfil.find("read.csv(\"" + (pasta / "dados.csv") + "\""), std::string::npos) << perfil;
    EXPECT_NE(perfil.find("dirdorvan <<- \"" + (pasta / "prog/") + "\";"), std::string::npos) << perfil;
}

} // namespace
} // namespace dorvan
