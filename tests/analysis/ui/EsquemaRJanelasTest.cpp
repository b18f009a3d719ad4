// The scheme editor and the R plot viewer driven offscreen: plot buttons, picture
// size, saving and printing; the editor's new/save cycle, status line, entity
// commands, find and replace, and a test run through real R.
#include "analysis/EsquemaR.h"
#include "analysis/ExecucaoR.h"
#include "analysis/ui/ComandosEsquemaR.h"
#include "analysis/ui/ComandosR.h"
#include "analysis/ui/TFCriaRScript.h"
#include "analysis/ui/TFormR.h"
#include "analysis/ui/TRGrafico.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/Texto1252.h"
#include "support/ApoioTeste.h"
#include "support/DirigeJanelas.h"
#include "platform/Ini.h"
#include "table/Configuracao.h"
#include "table/ui/TForm1.h"
#include "table/ui/TInfo.h"
#include "table/ui/TLog.h"
#include "table/TabelaTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace dorvan;
namespace fs = std::filesystem;

namespace {

// Builds the SVG text of a red square `lado` pixels on each side, with width, height and viewBox
// all equal. Svg(40) gives a 40 by 40 picture, so the tests can check a picture's size and compare
// saved or copied bytes against this same string.
std::string Svg(int lado) {
    const std::string n = std::to_string(lado);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n + "\" viewBox=\"0 0 " + n +
           " " + n + "\"><rect width=\"" + n + "\" height=\"" + n + "\" fill=\"red\"/></svg>";
}

// Each test gets three empty folders: one for the program, one for the scheme library and one for
// data. The data folder is also made the working folder, and the configuration and the main window
// are built over these folders.
class JanelasEsquemaR : public ::testing::Test {
protected:
    void SetUp() override {
        // The working folder in use before the test is kept here, so TearDown can restore it after
        // the window is gone.
        antes = PastaAtual();
        MudaPastaAtual(dados.Caminho().string());
        // Each folder is stored with a trailing "/", because the code joins names straight onto
        // it, as in cfg.DirPrograma + "modelo.rx".
        cfg.DirPrograma = programa.Caminho().string() + "/";
        cfg.DirRX = biblioteca.Caminho().string() + "/";
        cfg.DirDados = dados.Caminho().string() + "/";
        cfg.DirTrabalho = dados.Caminho().string() + "/";
        cfg.ArquivoIni = programa / "Dorvan.ini";
        const std::string rscript = AchaNoPath("Rscript");
        // DirR stays empty when Rscript is not on the PATH. The tests that need R check for that
        // and skip, or stop early.
        if (!rscript.empty()) cfg.DirR = fs::path(rscript).parent_path().string() + "/";
        janela = std::make_unique<TForm1>(tabela, cfg);
        janela->resize(900, 600);
        // The R commands and the scheme commands are wired onto a window that already exists. The
        // two asserts then make sure the wiring set the RGrafico and FCriaRScript globals that
        // every test uses.
        LigaComandosR(*janela);
        LigaComandosEsquemaR(*janela);
        ASSERT_TRUE(RGrafico);
        ASSERT_TRUE(FCriaRScript);
    }
    void TearDown() override {
        // The table is marked unchanged before the window is destroyed. The old working folder
        // comes back only after the window has been reset.
        tabela.Modificada = false;
        janela.reset();
        MudaPastaAtual(antes);
    }

    teste::PastaTemporaria programa, biblioteca, dados;
    Configuracao cfg;
    TabelaResultados tabela;
    std::unique_ptr<TForm1> janela;
    MensagensRoteiro msgs;
    // `usa` is declared after `msgs` and built from it, so `msgs` is constructed first and
    // destroyed last.
    UsaMensagens usa{msgs};
    std::string antes;
};

TEST_F(JanelasEsquemaR, PlotButtonsFollowThePlotsOfTheRun) {
    dados.Grava("dorvan01.svg", Svg(40));
    RGrafico->CarregaFigura(dados / "dorvan01.svg");
    RGrafico->show();
    // One loaded figure, with no other dorvanNN.svg file beside it, leaves every plot button
    // hidden.
    for (QAction* b : RGrafico->sb)
        EXPECT_FALSE(b->isVisible()) << "a single plot shows no button";
    EXPECT_FALSE(RGrafico->bMais->isVisible());
    RGrafico->Sair1Click();

    dados.Grava("dorvan02.svg", Svg(50));
    dados.Grava("dorvan03.svg", Svg(60));
    // No new CarregaFigura is called here. Showing the viewer again is enough for it to find the
    // two files written since, giving three visible buttons.
    RGrafico->show();
    EXPECT_TRUE(RGrafico->sb[0]->isVisible());
    // The button of the plot on show is disabled. Of the at least nine buttons, only the first
    // three are visible, one for each of the three files.
    EXPECT_FALSE(RGrafico->sb[0]->isEnabled());
    EXPECT_TRUE(RGrafico->sb[1]->isVisible());
    EXPECT_TRUE(RGrafico->sb[2]->isVisible());
    for (size_t i = 3; i < 9; ++i)
        EXPECT_FALSE(RGrafico->sb[i]->isVisible());

    // The third button loads dorvan03.svg (60 by 60) and takes the disabled state from the first
    // button.
    RGrafico->sb[2]->trigger();
    EXPECT_FALSE(RGrafico->sb[2]->isEnabled());
    EXPECT_TRUE(RGrafico->sb[0]->isEnabled());
    EXPECT_EQ(RGrafico->Image1->Figura()->Tamanho(), QSize(60, 60));

    // A plot file gone since: the error tells, the picture and buttons stay.
    fs::remove(dados / "dorvan02.svg");
    // Index 1 is dorvan02.svg, which was just removed. The call throws, and the test then checks
    // that nothing else changed.
    EXPECT_THROW(RGrafico->sb01Click(1), ErroES);
    EXPECT_EQ(RGrafico->Image1->Figura()->Tamanho(), QSize(60, 60));
    EXPECT_FALSE(RGrafico->sb[2]->isEnabled());
    // Closing the viewer hides it and enables the third button again.
    RGrafico->Sair1Click();
    EXPECT_FALSE(RGrafico->isVisible());
    EXPECT_TRUE(RGrafico->sb[2]->isEnabled());
}

TEST_F(JanelasEsquemaR, OriginalSizeSaveAndPrint) {
    dados.Grava("dorvan01.svg", Svg(70));
    RGrafico->CarregaFigura(dados / "dorvan01.svg");
    RGrafico->show();
    // The first trigger turns stretch off, writes that to cfg and shows the picture at its own 70
    // by 70 size. The second trigger turns stretch back on and makes Image1 the central widget.
    RGrafico->bStretch->trigger();
    EXPECT_FALSE(cfg.RGraficoStretch);
    EXPECT_EQ(RGrafico->Image1->size(), QSize(70, 70));
    RGrafico->bStretch->trigger();
    EXPECT_TRUE(cfg.RGraficoStretch);
    EXPECT_EQ(RGrafico->centralWidget(), RGrafico->Image1);

    // Saved under a metafile name, the vector picture keeps its bytes as SVG.
    RGrafico->EscolheSalvar = [this] { return dados / "copia.wmf"; };
    RGrafico->bSalvar->trigger();
    // The file is written as copia.svg, not copia.wmf, and its bytes are exactly the loaded SVG.
    EXPECT_EQ(dados.Le("copia.svg"), Svg(70));

    // A file that is no picture leaves the one on show.
    dados.Grava("lixo.wmf", "\x01\x02 not a picture");
    RGrafico->EscolheAbrir = [this] { return dados / "lixo.wmf"; };
    // The bytes of lixo.wmf are not a picture, so the open throws and the 70 by 70 figure stays on
    // show.
    EXPECT_THROW(RGrafico->Abrir1Click(), ErroES);
    EXPECT_EQ(RGrafico->Image1->Figura()->Tamanho(), QSize(70, 70));

    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(QString::fromStdString(dados / "grafico.pdf"));
    RGrafico->ImprimeEm(impressora);
    const std::string pdf = dados.Le("grafico.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    std::string info;
    // The page count is checked only when pdfinfo is on the PATH. Without it, only the "%PDF-"
    // header is checked.
    if (teste::Executa("command -v pdfinfo >/dev/null") == 0) {
        EXPECT_EQ(teste::Executa("pdfinfo '" + (dados / "grafico.pdf") + "'", &info), 0);
        const size_t pag = info.find("Pages:");
        ASSERT_NE(pag, std::string::npos) << info;
        // The 6 skips "Pages:", find_first_not_of skips the spaces after it, and the next two
        // characters must be "1\n". A count of 10 pages would read "10" and fail.
        EXPECT_EQ(info.substr(info.find_first_not_of(' ', pag + 6), 2), "1\n") << info;
    }
}

TEST_F(JanelasEsquemaR, MainWindowOpensAnyPictureInTheViewer) {
    dados.Grava("outro.svg", Svg(33));
    RGrafico->EscolheAbrir = [this] { return dados / "outro.svg"; };
    // The VerMetafile action takes its file from EscolheAbrir and shows any picture, not only a
    // plot of a run.
    janela->Acao(QStringLiteral("VerMetafile"))->trigger();
    EXPECT_TRUE(RGrafico->isVisible());
    EXPECT_EQ(RGrafico->Image1->Figura()->Tamanho(), QSize(33, 33));
}

TEST_F(JanelasEsquemaR, NewSchemeStartsFromTheModelWithTheCaretBeforeTheScriptEnd) {
    // The model is read from the program folder. Its third line, "x <- 1", is the line just before
    // "</script>".
    programa.Grava("modelo.rx", "<titulo></titulo>\n<script>\nx <- 1\n</script>\n");
    TFCriaRScript& e = *FCriaRScript;
    // A name set before New, so the test can check that New clears it and the later save suggests
    // nothing.
    e.NomeSalvar = "velho.rx";
    e.bNovo->trigger();
    EXPECT_EQ(DeQString(e.windowTitle()), "Editar esquema de an\xE1lise");
    int linha = 0, indice = 0;
    e.SynEdit1->getCursorPosition(&linha, &indice);
    EXPECT_EQ(linha, 2);
    EXPECT_EQ(indice, 6);
    EXPECT_FALSE(e.SynEdit1->hasSelectedText());
    EXPECT_EQ(e.Painel[0]->text(), QStringLiteral("   3:   7"));
    EXPECT_EQ(DeQString(e.Painel[1]->text()), "N\xE3o modificado");
    EXPECT_EQ(e.Painel[2]->text(), QStringLiteral("Insere"));

    // Text is inserted at the caret, so "y <- 2" lands on a new line inside the script. The panel
    // then reads "Modificado".
    e.SynEdit1->insert(QStringLiteral("\ny <- 2"));
    EXPECT_EQ(e.Painel[1]->text(), QStringLiteral("Modificado"));

    std::vector<std::string> sugestoes;
    e.EscolheSalvar = [&](const std::string& s) {
        sugestoes.push_back(s);
        return biblioteca / "novo.rx";
    };
    // The save asks EscolheSalvar once. The chosen path becomes the window title, and the panel
    // reads "Não modificado" again.
    e.bSalvar->trigger();
    ASSERT_EQ(sugestoes.size(), 1u);
    EXPECT_EQ(sugestoes[0], "") << "after New the save dialog starts with no file name";
    EXPECT_EQ(e.windowTitle().toStdString(), biblioteca / "novo.rx");
    EXPECT_EQ(biblioteca.Le("novo.rx"), "<titulo></titulo>\n<script>\nx <- 1\ny <- 2\n</script>\n");
    EXPECT_EQ(DeQString(e.Painel[1]->text()), "N\xE3o modificado");

    // A missing model fails and leaves the text.
    fs::remove(programa / "modelo.rx");
    // With modelo.rx gone, New throws, and the text typed before is kept.
    EXPECT_THROW(e.Novoscript1Click(), ErroES);
    EXPECT_NE(e.Texto().find("y <- 2"), std::string::npos);
}

TEST_F(JanelasEsquemaR, NewSchemeBesideTheBuiltProgramIsTheShippedModel) {
    // The folder of build/bin/dorvan, as scripts/run.sh starts it.
    cfg.DirPrograma = std::string(DORVAN_BINARY_DIR) + "/bin/";
    TFCriaRScript& e = *FCriaRScript;
    e.bNovo->trigger();
    const std::string modelo = LeArquivoInteiro(cfg.DirPrograma + "modelo.rx");
    EXPECT_EQ(e.Texto(), modelo);
    // Every element a scheme may hold, a title left to fill (so the model is not
    // listed as a scheme of the library) and the caret inside the script.
    for (const char* elemento : {"titulo", "autor", "email", "versao", "descricao", "exemplo", "script", "colsel",
                                 "colsel2", "parametro", "parametro2"})
        EXPECT_NE(modelo.find(std::string("<") + elemento + ">"), std::string::npos) << elemento;
    EXPECT_EQ(LeEsquemaR(cfg.DirPrograma + "modelo.rx").titulo, "");
    int linha = 0, indice = 0;
    e.SynEdit1->getCursorPosition(&linha, &indice);
    // The line after the caret is "</script>", so the caret is on the last line of the script.
    EXPECT_EQ(e.SynEdit1->text(linha + 1).trimmed(), QStringLiteral("</script>"));
    // Opening the shipped model shows no message.
    EXPECT_TRUE(msgs.Textos().empty());
    if (cfg.DirR.empty()) return;
    // Filled in and run as it stands, the new scheme goes through R without errors.
    e.SynEdit1->insert(QStringLiteral("cat(\"novo esquema\\n\")"));
    e.bExecuta->trigger();
    const std::vector<std::string> linhas = FormR->JanelaSaida().Linhas();
    ASSERT_FALSE(linhas.empty());
    // The first line of the R output window is what cat printed. This shows that the model, with
    // one line added, runs through R.
    EXPECT_EQ(linhas[0], "novo esquema");
    FormR->JanelaSaida().hide();
}

TEST_F(JanelasEsquemaR, EntityCommandsConvertOnlyTheScriptAndSwitchHighlighter) {
    TFCriaRScript& e = *FCriaRScript;
    // The title holds "&" and the script holds "<", quotes and a byte of 0xE9. Only the script's
    // "<" and quotes are turned into entities; the title's "&" and the 0xE9 byte stay as they are.
    e.DefineTexto("<titulo>A & B</titulo>\n<script>\nif (a < b) print(\"\xE9\")\n</script>\n");
    EXPECT_TRUE(e.RealceGeral());
    e.CharparaEntity1->trigger();
    EXPECT_EQ(e.Texto(), "<titulo>A & B</titulo>\n<script>\nif (a &lt; b) print(&quot;\xE9&quot;)\n</script>\n");
    // After the conversion the editor uses the XML lexer. Converting back returns to the general
    // highlighter.
    EXPECT_EQ(e.SynEdit1->lexer(), e.SynXMLSyn1);
    e.EntityToChar1->trigger();
    EXPECT_EQ(e.Texto(), "<titulo>A & B</titulo>\n<script>\nif (a < b) print(\"\xE9\")\n</script>\n");
    EXPECT_TRUE(e.RealceGeral());
    e.SynEdit1->undo();
    EXPECT_NE(e.Texto().find("&lt;"), std::string::npos) << "the conversion is one undoable step";

    // Keywords match with or without angle brackets and in any case, as "</RSCRIPT>" shows. A name
    // with extra letters, such as "<tituloX>", is not a keyword.
    EXPECT_TRUE(RealceEsquemaR::EhPalavraChave("<titulo>"));
    EXPECT_TRUE(RealceEsquemaR::EhPalavraChave("</RSCRIPT>"));
    EXPECT_TRUE(RealceEsquemaR::EhPalavraChave("colsel2"));
    EXPECT_FALSE(RealceEsquemaR::EhPalavraChave("<tituloX>"));
}

TEST_F(JanelasEsquemaR, FindAndReplace) {
    TFCriaRScript& e = *FCriaRScript;
    e.DefineTexto("aa Ab aa ab");
    e.SynEdit1->setCursorPosition(0, 0);
    DialogoBusca& f = *e.FindDialog1;
    f.Texto->setText(QStringLiteral("zz"));
    // The answer "0" is queued before the search, so the "not found" question with its single
    // "&Sim" button is answered without a dialog.
    msgs.Responde("0");
    e.FindDialog1Find();
    ASSERT_EQ(msgs.Registros().size(), 1u);
    EXPECT_EQ(msgs.Registros()[0].tipo, "Confirma");
    EXPECT_EQ(msgs.Registros()[0].texto, "Seq\xFC\xEAncia 'zz' n\xE3o encontrada!");
    EXPECT_EQ(msgs.Registros()[0].botoes, std::vector<std::string>{"&Sim"});
    EXPECT_EQ(e.Texto(), "aa Ab aa ab");

    // Replace all: the matching selection first, then every later one, no message at the end.
    DialogoBusca& r = *e.ReplaceDialog1;
    r.Texto->setText(QStringLiteral("ab"));
    r.Substituto->setText(QStringLiteral("XY"));
    r.Maiusculas->setChecked(false);
    e.SynEdit1->setSelection(0, 3, 0, 5); // "Ab"
    r.SubstituirTodas = true;
    e.ReplaceDialog1Replace();
    EXPECT_EQ(e.Texto(), "aa XY aa XY");
    // Still one record, only the earlier "not found": replacing all adds no message.
    EXPECT_EQ(msgs.Registros().size(), 1u);

    // Match case: a selection differing in case is not replaced, the next exact one is found.
    e.DefineTexto("Ab ab");
    // The selection "Ab" differs from "ab" only in case. With match case on, it is left alone and
    // the "ab" at column 3 becomes the selection.
    e.SynEdit1->setSelection(0, 0, 0, 2);
    r.Maiusculas->setChecked(true);
    r.SubstituirTodas = false;
    e.ReplaceDialog1Replace();
    EXPECT_EQ(e.Texto(), "Ab ab");
    EXPECT_EQ(e.SynEdit1->selectedText(), QStringLiteral("ab"));
}

TEST_F(JanelasEsquemaR, TestRunGoesThroughRAndLeavesNoTemporaryScheme) {
    if (cfg.DirR.empty()) GTEST_SKIP() << "R is not installed";
    TFCriaRScript& e = *FCriaRScript;
    e.DefineTexto("<titulo>Teste</titulo>\n<script>\ncat(\"ola\\n\")\ngrafico.dorvan()\nplot(1:3)\ndev.off()\n"
                  "carrega.dorvan(data.frame(a=c(1,2),b=c(3,4)))\n</script>\n");
    // The action opens the editor modally, and this hook runs the test run from inside it.
    teste::QuandoModal([](QWidget* w) {
        if (FCriaRScript && w == FCriaRScript) FCriaRScript->Executa1Click();
    });
    janela->Acao(QStringLiteral("Criaresquemadeanlise1"))->trigger();
    // After the run, the temporary scheme in the library and the dorvan.out file in the data
    // folder are both gone. The plot drawn between grafico.dorvan() and dev.off() is on show as a
    // vector picture, and carrega.dorvan loaded the two-row data frame.
    EXPECT_FALSE(fs::exists(biblioteca / "tmp.rx"));
    EXPECT_TRUE(RGrafico->isVisible());
    ASSERT_TRUE(RGrafico->Image1->Figura());
    EXPECT_EQ(RGrafico->Image1->Figura()->Tipo(), TipoFiguraR::Vetorial);
    EXPECT_EQ(tabela.NumLinhas, 2);
    EXPECT_FALSE(fs::exists(dados / "dorvan.out"));
}

// A run that returns a table and draws a plot, with the viewer left open behind the
// main window by an earlier run: once the table is loaded the viewer is in front,
// as after a run that only draws.
TEST_F(JanelasEsquemaR, AfterARunThatReturnsATableThePlotViewerComesInFront) {
    if (cfg.DirR.empty()) GTEST_SKIP() << "R is not installed";
    // The table has three rows, so the two rows that "Ambos" loads, tabela[1:2, ], can be told
    // apart from the table before the run.
    tabela = teste::MontaTabela({"11 Norte", "22 Sul", "33 Leste"}, {{"Casos", {30, 10, 20}, 0}});
    biblioteca.Grava("ambos.rx", "<titulo>Ambos</titulo>\n<script>\ngrafico.dorvan()\nplot(tabela[[1]])\n"
                                 "carrega.dorvan(tabela[1:2, , drop=FALSE])\n</script>\n");
    biblioteca.Grava("grafico.rx", "<titulo>Grafico</titulo>\n<script>\ngrafico.dorvan()\nplot(1:3)\n</script>\n");
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    // "Grafico" runs first and leaves the viewer open behind the main window. "Ambos" then runs
    // with the viewer already open.
    for (const char* esquema : {"Grafico [grafico.rx]", "Ambos [ambos.rx]"}) {
        SCOPED_TRACE(esquema);
        // The main window in front of the viewer, as a click on it leaves them.
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }));
        // The hook picks the scheme by its exact list label, "title [file]". If the label is not
        // listed, it rejects FormR, so the modal window ends instead of waiting.
        teste::QuandoModal([esquema](QWidget* w) {
            if (w != FormR) return;
            const auto itens = FormR->ListProg->findItems(QString::fromLatin1(esquema), Qt::MatchExactly);
            if (itens.isEmpty()) {
                ADD_FAILURE() << "not listed";
                FormR->reject();
                return;
            }
            FormR->ListProg->setCurrentItem(itens.first());
            FormR->ListProgDblClick();
        });
        janela->Acao(QStringLiteral("AnaliseComR"))->trigger();
        EXPECT_TRUE(RGrafico->isVisible());
        // The viewer is given up to 1000 ms to become the active window, since activation can
        // arrive after the action returns.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == RGrafico; }, 1000))
            << "the viewer is not in front: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    }
    EXPECT_EQ(tabela.NumLinhas, 2);
}

TEST_F(JanelasEsquemaR, CancelledRunAlsoRemovesTheTemporaryScheme) {
    TFCriaRScript& e = *FCriaRScript;
    e.DefineTexto("<titulo>T</titulo><parametro>Valor?</parametro><script>x</script>");
    ASSERT_TRUE(FormR);
    // A parameter question that returns no value cancels the run. Even then, tmp.rx must not be
    // left in the library.
    FormR->Perguntas.Parametro = [](const std::string&, const std::string&) { return std::optional<std::string>(); };
    e.Executa1Click();
    EXPECT_FALSE(fs::exists(biblioteca / "tmp.rx"));
}

// Bounds kept far off every screen, or without a size, give the viewer its design
// bounds, so it never opens where it cannot be seen.
TEST_F(JanelasEsquemaR, ViewerKeptOffEveryScreenOrWithoutSizeStartsAtItsDesignBounds) {
    // Each kept bound is bad in one way: a first coordinate of 30000, a second coordinate of
    // -9000, or a width of 0. Each gives the design bounds of 120, 120, 640 by 480.
    for (const Limites& kept : {Limites{30000, 40, 300, 320}, Limites{30, -9000, 300, 320}, Limites{30, 40, 0, 320}}) {
        cfg.RGrafico = kept;
        TRGrafico v(cfg);
        EXPECT_EQ(v.geometry(), QRect(120, 120, 640, 480)) << kept.Top << "," << kept.Left << " " << kept.Width;
    }
}

TEST_F(JanelasEsquemaR, ViewerStartsFromItsSettingsAndCopiesToTheClipboard) {
    // With stretch off in the settings, the viewer opens at the kept 300 by 320 size and shows the
    // figure at its own 20 by 20.
    cfg.RGrafico = Limites{30, 40, 300, 320};
    cfg.RGraficoStretch = false;
    TRGrafico v(cfg);
    EXPECT_FALSE(v.Image1->Stretch);
    EXPECT_EQ(v.geometry().size(), QSize(300, 320));
    dados.Grava("a.svg", Svg(20));
    v.CarregaFigura(dados / "a.svg");
    EXPECT_EQ(v.Image1->size(), QSize(20, 20));

    // The bitmap copy is a 20 by 20 raster whose middle pixel is red. bClipBoard puts the SVG
    // bytes themselves under image/svg+xml.
    v.bCopiaBitMap->trigger();
    const QImage copia = QApplication::clipboard()->image();
    EXPECT_EQ(copia.size(), QSize(20, 20));
    EXPECT_EQ(copia.pixelColor(10, 10), QColor(Qt::red));
    v.bClipBoard->trigger();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data(QStringLiteral("image/svg+xml")).toStdString(), Svg(20));
}

} // namespace

namespace {

TEST_F(JanelasEsquemaR, TheChosenFixedFontReachesEveryFixedPitchText) {
    TLog log;
    TInfo info;
    cfg.FonteFixa = "Mono Teste";
    // The font reaches windows that already exist, TLog and TInfo alike, and the editor lexer's
    // default font. A TLog built afterwards also starts with it.
    janela->AplicaFonteFixa();
    const QString fonte = QStringLiteral("Mono Teste");
    EXPECT_EQ(log.LogMemo->font().family(), fonte);
    EXPECT_EQ(info.Memo->font().family(), fonte);
    ASSERT_NE(FCriaRScript->SynEdit1->lexer(), nullptr);
    EXPECT_EQ(FCriaRScript->SynEdit1->lexer()->defaultFont().family(), fonte);
    // A window built afterwards starts with it.
    TLog depois;
    EXPECT_EQ(depois.LogMemo->font().family(), fonte);
    // Setting a second font afterwards replaces the first in the windows already open.
    cfg.FonteFixa = "Courier New";
    janela->AplicaFonteFixa();
    EXPECT_EQ(log.LogMemo->font().family(), QStringLiteral("Courier New"));
}

TEST_F(JanelasEsquemaR, PlotWindowBoundsGoBackToTheSettings) {
    RGrafico->show();
    RGrafico->setGeometry(33, 44, 500, 420);
    // Events are processed so the new geometry is handled before the settings are saved.
    QApplication::processEvents();
    ASSERT_TRUE(SalvaConfiguracao(cfg));
    ArquivoIni ini(cfg.ArquivoIni);
    ini.Le();
    // Each key is read with a default of 0, so a key missing from the RGrafico section fails the
    // check.
    EXPECT_EQ(ini.LeInteiro("RGrafico", "Left", 0), 33);
    EXPECT_EQ(ini.LeInteiro("RGrafico", "Top", 0), 44);
    EXPECT_EQ(ini.LeInteiro("RGrafico", "Width", 0), 500);
    EXPECT_EQ(ini.LeInteiro("RGrafico", "Height", 0), 420);
    RGrafico->close();
}

} // namespace

// The editor's test run is given when it is built: an editor without one is refused
// instead of saving "tmp.rx" and running nothing.
TEST(TFCriaRScriptMontagem, AnEditorWithoutItsRunIsRefused) {
    Configuracao cfg;
    // An empty run callback is refused when the editor is built. A real callback is stored but not
    // called during construction, so `rodou` stays 0.
    EXPECT_THROW(TFCriaRScript(cfg, {}), std::invalid_argument);
    int rodou = 0;
    TFCriaRScript e(cfg, [&] { ++rodou; });
    EXPECT_EQ(rodou, 0);
}
