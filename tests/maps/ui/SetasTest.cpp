/*
 * Drives the map window's flow-arrow, selection, distance and export commands through one shared
 * scenario: a two-area plane map, a flow matrix in the global current table, the main form with
 * map and arrow commands wired, and the global map window shown and drawn. Each test fires a
 * window action by its object name, answers modal dialogs and file questions through replaceable
 * question hooks, then checks the window's flow settings, the figures the arrow layer yields, red
 * pixels in the picture, or the table's columns. The scenario puts the hooks back, closes the map
 * and empties the global table when it ends, so tests leave no state behind.
 */
#include "maps/ui/ComandosCamadas.h"
#include "maps/ui/TfSetas.h"

#include "data/LeDBF32.h"
#include "maps/ui/TFEscala.h"
#include "maps/ui/TMapa.h"
#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "maps/ApoioMapas.h"
#include "support/ApoioTeste.h"
#include "support/DirigeJanelas.h"
#include "table/Configuracao.h"
#include "table/TabelaTeste.h"
#include "table/ui/ModeloTabela.h"
#include "table/ui/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace dorvan {
namespace {

using teste::MontaTabela;
using teste::PastaTemporaria;
using teste::Quadrado;

// A plane map of two areas and a flow matrix between them, with the map window open.
struct Cenario {
    PastaTemporaria pasta;
    std::string mapa = pasta / "base.map";
    Configuracao cfg;
    // A reference to the global current table, so the form, the map window and the wired commands
    // all work on the same table that the scenario fills and later resets.
    TabelaResultados& t = TabelaAtual();
    std::unique_ptr<TForm1> f;
    // Both question hook sets are copied at construction so each test may replace them freely; the
    // destructor assigns the copies back.
    PerguntasSetas antes = PerguntasDasSetas();
    PerguntasMapa antesMapa = PerguntasDoMapa();

    // Order matters here: the table gets its rows, code length and map name before the form is
    // built, commands are wired before any action fires, and the mapped column and row index exist
    // before drawing; processEvents lets the shown window take its size before DesenhaMapa paints.
    Cenario() {
        // Two 500-unit squares side by side, 01 over x 0..500 and 02 over 500..1000, so their
        // centres lie 500 units apart, which the distance test relies on.
        GravaMapa(mapa, {Quadrado("01", "Norte", 0, 0, 500), Quadrado("02", "Sul", 500, 0, 500)});
        // Row 01 holds 5 and 2, row 02 holds 3 and 0, plus a Total column: three data columns, so
        // a column added later is number 4. The off-diagonal cells 2 and 3 give the dialog's total
        // 5 and largest flow 3.
        t = MontaTabela({"01", "02"}, {{"01", {5, 3}, 0}, {"02", {2, 0}, 0}, {"Total", {7, 3}, 0}});
        t.TamCodigo = 2;
        t.NomeMapa = mapa;
        f = std::make_unique<TForm1>(t, cfg);
        LigaComandosMapa(*f);
        LigaComandosSetas(*f);
        EXPECT_TRUE(PreparaMapaColuna(t, 1, EstadoEscalaAtual()));
        MontaIndiceLinhas(t);
        // MapaAberto is set by hand because the window is shown directly rather than through the
        // map command.
        Mapa->MapaAberto = true;
        Mapa->resize(700, 600);
        Mapa->show();
        QApplication::processEvents();
        Mapa->DesenhaMapa();
    }
    // The hooks are restored first, then the map window is closed while the form and table still
    // exist, then the form is dropped and the global table emptied for the next test.
    ~Cenario() {
        PerguntasDasSetas() = antes;
        PerguntasDoMapa() = antesMapa;
        if (Mapa) Mapa->BSairClick();
        f.reset();
        t = TabelaResultados();
    }
    // Fires the map window's action with this object name, as a menu or button click would.
    void Aciona(const char* acao) { Mapa->Acao(QString::fromLatin1(acao))->trigger(); }
};

// Red pixels of the map window's picture (the flows' colour; the areas' palette has none).
int Vermelhos(const QImage& imagem) {
    // Only pixels exactly equal to pure red are counted, so any blended edge shades are left out.
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (imagem.pixelColor(x, y) == QColor(Qt::red)) ++n;
    return n;
}

// The flows drawn now, as figures.
std::size_t FigurasDeFluxo() {
    std::size_t n = 0;
    // Runs the arrow layer function over the current view and counts each primitive it hands back;
    // an unset layer counts as zero figures.
    if (Mapa->Camadas.Setas) Mapa->Camadas.Setas(Mapa->Vista, [&n](const PrimitivaMapa&) { ++n; });
    return n;
}

// Saving the flow table opens the arrow dialog modally; the handler reads the preview labels, sets
// a minimum flow of 3 and accepts, and the window's flow settings must then match those choices.
TEST(TfSetas, FlowTableIsWrittenThenTheDialogPreviewsAndOkTurnsArrowsOn) {
    Cenario c;
    const std::string fluxo = c.pasta / "fluxo.dbf";
    // Answers the save question with a file in the temp folder, checking the dBase filter and the
    // initial pattern it is asked with.
    PerguntasDasSetas().SalvaArquivo = [&](const std::string&, const std::string& filtro, int, const std::string& ini) {
        EXPECT_EQ(filtro, "Arquivo dBaseIII+|*.dbf");
        EXPECT_EQ(ini, "*.dbf");
        return fluxo;
    };
    QString numero, total, maior;
    // The modal handler is registered before the action that opens the dialog, and also checks the
    // preview timer was started.
    teste::QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        ASSERT_EQ(d, fSetas);
        EXPECT_TRUE(fSetas->Timer1->isActive());
        fSetas->chkDominante->setChecked(false);
        // The preview tick is run at once instead of waiting for the timer; with dominant
        // unchecked both off-diagonal flows count, giving 2 arrows.
        fSetas->Timer1Timer();
        numero = fSetas->lNumSetas->text();
        total = fSetas->lFluxoTotal->text();
        maior = fSetas->lMaiorFluxo->text();
        // A minimum flow of 3 is stored in FluxoMinimo once OK is clicked, as checked below.
        fSetas->edFluxo->setText(QStringLiteral("3"));
        fSetas->OK->click();
    });
    c.Aciona("GravarFluxo1");
    EXPECT_TRUE(std::filesystem::exists(fluxo));
    // 01→01 (internal, distance 0, left out by the minimum distance 1), 01→02 and 02→01.
    EXPECT_EQ(numero, QString::fromUtf8("Número de setas = 2"));
    EXPECT_EQ(total, QStringLiteral("Fluxo Total = 5"));
    EXPECT_EQ(maior, QStringLiteral("Maior Fluxo = 3"));
    EXPECT_TRUE(Mapa->Fluxos.MostraSetas);
    EXPECT_EQ(Mapa->Fluxos.ArquivoFluxo, fluxo);
    EXPECT_EQ(Mapa->Fluxos.FluxoMinimo, 3);
    EXPECT_FALSE(Mapa->Fluxos.Dominante);
    EXPECT_TRUE(Mapa->Opcoes.MostraSede);
    // The layer drawing reads the same choices.
    Mapa->DesenhaMapa();
    EXPECT_GT(FigurasDeFluxo(), 0u);

    // Cancel turns them off; "Retornar" too.
    teste::QuandoModal([](QWidget*) { fSetas->Cancela->click(); });
    c.Aciona("bSetas");
    EXPECT_FALSE(Mapa->Fluxos.MostraSetas);
    EXPECT_EQ(FigurasDeFluxo(), 0u);
    // MostraSetas is forced back on to show that Reinicia on its own also clears it.
    Mapa->Fluxos.MostraSetas = true;
    Mapa->Reinicia();
    EXPECT_FALSE(Mapa->Fluxos.MostraSetas);
}

// Leaving the map turns the flows off: the next map, its base-map swap and its
// picture draw none of the old arrows.
TEST(TfSetas, LeavingTheMapTurnsTheFlowsOffForTheNextMap) {
    Cenario c;
    const std::string fluxo = c.pasta / "fluxo.dbf";
    PerguntasDasSetas().SalvaArquivo = [&](const std::string&, const std::string&, int, const std::string&) {
        return fluxo;
    };
    teste::QuandoModal([&](QWidget*) {
        fSetas->chkDominante->setChecked(false);
        fSetas->OK->click();
    });
    c.Aciona("GravarFluxo1");
    ASSERT_TRUE(Mapa->Fluxos.MostraSetas);
    Mapa->DesenhaMapa();
    EXPECT_GT(FigurasDeFluxo(), 0u);
    EXPECT_GT(Vermelhos(Mapa->Imagem()), 0);

    // Leaving clears MostraSetas; reopening and redrawing by hand then checks that neither arrow
    // figures nor red pixels survive.
    Mapa->BSairClick();
    EXPECT_FALSE(Mapa->Fluxos.MostraSetas);
    Mapa->MapaAberto = true;
    Mapa->show();
    QApplication::processEvents();
    Mapa->DesenhaMapa();
    EXPECT_EQ(FigurasDeFluxo(), 0u) << "the old arrows are drawn over the new map";
    EXPECT_EQ(Vermelhos(Mapa->Imagem()), 0);
}

TEST(TfSetas, MissingFieldsShowTheMessageAndKeepTheCounts) {
    Cenario c;
    {
        // The brace scope closes the DBF handle before the dialog reads the file. The file has
        // only a TIPO field.
        dbfRecord h;
        CreateDBF(h, c.pasta / "x.dbf", {{"TIPO", 'N', 1, 0, 0}}, 0);
        CloseDBF(h);
    }
    // Messages go into this script for as long as usa lives, so they can be read back instead of
    // shown.
    MensagensRoteiro roteiro;
    UsaMensagens usa(roteiro);
    fSetas->edNomeDBF->setText(QString::fromStdString(c.pasta / "x.dbf"));
    // One timer tick gives exactly one message naming the file, and the arrow count label stays
    // without a number.
    fSetas->Timer1Timer();
    EXPECT_EQ(roteiro.Textos(), std::vector<std::string>{c.pasta / "x.dbf" +
                                                         " n\xE3o cont\xE9m os campos Tipo, Fluxo, Distancia ou Tot1"});
    EXPECT_EQ(fSetas->lNumSetas->text(), QString::fromUtf8("Número de setas"));
}

// The first use adds a 4th column and selects into it; turning the mode off and on again reuses
// it, and the action's check mark follows the mode.
TEST(ComandosSetas, SelectionModeFindsOrAddsItsColumnAndTogglesOff) {
    Cenario c;
    c.Aciona("SelecionarAreas1");
    EXPECT_TRUE(Mapa->ModoSelecao);
    ASSERT_EQ(c.t.NumColunas(), 4);
    EXPECT_EQ(Mapa->ColunaSelecao, 4);
    EXPECT_TRUE(Mapa->Acao(QStringLiteral("SelecionarAreas1"))->isChecked());
    c.Aciona("SelecionarAreas1");
    EXPECT_FALSE(Mapa->ModoSelecao);
    EXPECT_FALSE(Mapa->Acao(QStringLiteral("SelecionarAreas1"))->isChecked());
    c.Aciona("SelecionarAreas1");
    EXPECT_EQ(c.t.NumColunas(), 4);
}

// Areas marked in selection mode are counted in the totals row the main grid shows
// under "Selecionada", as they are marked and unmarked.
TEST(ComandosSetas, MarkedAreasAreCountedInTheSelectionColumnsTotal) {
    Cenario c;
    c.Aciona("SelecionarAreas1");
    ASSERT_EQ(Mapa->ColunaSelecao, 4);
    // Reads the main grid's display text at model row 1, column 4, the selection column's total.
    auto total = [&c] { return c.f->Modelo->data(c.f->Modelo->index(1, 4), Qt::DisplayRole).toString(); };
    const PontoTela norte = GeoParaTela(Mapa->Vista, 250, 250), sul = GeoParaTela(Mapa->Vista, 750, 250);
    // Clicking north marks it (total 1), clicking south adds it (2), clicking north again unmarks
    // it (1); the grid text and the column's Total must agree each time.
    for (const auto& [p, esperado] : std::vector<std::pair<PontoTela, const char*>>{
             {norte, "1"}, {sul, "2"}, {norte, "1"}}) {
        // Press and release at the same point make one click.
        Mapa->MouseDown(Qt::LeftButton, {p.X, p.Y});
        Mapa->MouseUp(Qt::LeftButton, {p.X, p.Y});
        EXPECT_EQ(total(), QString::fromLatin1(esperado));
        EXPECT_EQ(c.t.Coluna(4).Total, std::stod(esperado));
    }
}

TEST(ComandosSetas, DistanceColumnFromTheReleasedPixel) {
    Cenario c;
    // In distance mode the release at 01's centre (250, 250) adds a Distancias column holding each
    // area's distance from that point.
    c.Aciona("GerarColunaDistancias1");
    const PontoTela p = GeoParaTela(Mapa->Vista, 250, 250);
    Mapa->MouseDown(Qt::LeftButton, {p.X, p.Y});
    Mapa->MouseUp(Qt::LeftButton, {p.X, p.Y});
    ASSERT_EQ(c.t.NumColunas(), 4);
    EXPECT_EQ(c.t.NomeColuna(4), "Distancias");
    EXPECT_NEAR(c.t.Dado(4, 1), 0, 5);   // the click lands on the label point of 01
    EXPECT_NEAR(c.t.Dado(4, 2), 500, 5); // 02 lies 500 units east
    // The mode ends with the click.
    Mapa->MouseUp(Qt::LeftButton, {p.X, p.Y});
    EXPECT_EQ(c.t.NumColunas(), 4);
}

// Export asks with a four-format filter; index 3 picks the fourth entry, .mme, the same extension
// as the returned name.
TEST(ComandosSetas, ExportWritesTheChosenFormatAnd3DWithoutTheToolSaysSo) {
    Cenario c;
    const std::string saida = c.pasta / "base.mme";
    PerguntasDasSetas().SalvaArquivo = [&](const std::string&, const std::string& filtro, int indice,
                                           const std::string&) {
        EXPECT_EQ(filtro, "R source - polylist (r)|*.r|Epimap 2 (bnd)|*.bnd|Atlas GIS (bna)|*.bna|Map Maker "
                          "Export (mme)|*.mme");
        EXPECT_EQ(indice, 3);
        return saida;
    };
    c.Aciona("ExportarMapa1");
    // The first 20 bytes hold the header section and objects=2 for the two areas, with CRLF line
    // ends.
    EXPECT_EQ(LeArquivoInteiro(saida).substr(0, 20), "[header]\r\nobjects=2\r");

    MensagensRoteiro roteiro;
    UsaMensagens usa(roteiro);
    // The program folder is pointed at the temp folder, which has no 3D tool, so triggering b3D
    // reports it not found at that folder.
    c.cfg.DirPrograma = c.pasta.Caminho().string() + "/";
    fSetas->parentWidget(); // still alive
    Mapa->Acao(QStringLiteral("b3D"))->trigger();
    EXPECT_EQ(roteiro.Textos(),
              std::vector<std::string>{"Zintorel n\xE3o encontrado: " + c.cfg.DirPrograma + "Zintorel.exe"});
}

} // namespace
} // namespace dorvan
