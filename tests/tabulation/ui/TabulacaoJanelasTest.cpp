// The tabulation dialog, the open-DEF dialog, the field chooser and the CNV link
// dialog, driven offscreen.
#include "tabulation/ApoioTabulacao.h"
#include "table/Configuracao.h"
#include "table/LogExecucao.h"
#include "table/Utilidades.h"
#include "table/ui/TForm1.h"
#include "tabulation/ui/TAbreDEF.h"
#include "tabulation/ui/TDualListDlg.h"
#include "tabulation/ui/TTabula.h"
#include "tabulation/ui/TfLigaCNV.h"

#include "support/DirigeJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <stdexcept>
#include <gtest/gtest.h>
#include <memory>

namespace dorvan::teste {
namespace {

// The dialog's links to the browser and to the SQL window, doing nothing.
LigacoesTabula Ligacoes() {
    // Both links are set, even though they do nothing, because the TTabula constructor throws
    // std::invalid_argument when either is null, as ADialogWithoutItsLinksIsRefused checks.
    return {.AbreNoBrowser = [](const std::string&) {}, .ImportaDados = [](const std::string&, const std::string&) {}};
}

// A fresh dialog of the program, as the assembly builds it.
void NovaTabula() {
    // Deleting a null pointer does nothing, so this works whether or not a dialog already exists;
    // replacing the global keeps one test's list choices out of the next.
    delete Tabula;
    Tabula = new TTabula(Ligacoes());
}

// "E", "S" and "C" for "E&xecutar", "Sai&r" and "&Cancelar" when enabled, "-" when not.
std::string EstadoDosBotoes(const TTabula& t) {
    // For example, Executar and Sair enabled with Cancelar disabled give "ES-", the idle state the
    // tests expect; "--C" is the state while files are read.
    return std::string(t.bExecute->isEnabled() ? "E" : "-") + (t.bSair->isEnabled() ? "S" : "-") +
           (t.bCancelar->isEnabled() ? "C" : "-");
}

// Notes each message with the dialog's buttons as they are while it is shown.
struct AnotaBotoes : MensagensRoteiro {
    // Holds a reference, so the dialog must outlive this recorder.
    explicit AnotaBotoes(const TTabula& t) : janela(t) {}
    void Mostra(const std::string& texto) override {
        // The buttons are read at the moment the message is shown, which lets a test tell whether
        // the run had already given the buttons back when it reported.
        vistos.push_back(texto + " " + EstadoDosBotoes(janela));
        MensagensRoteiro::Mostra(texto);
    }
    const TTabula& janela;
    std::vector<std::string> vistos;
};

// Fixture for the tabulation dialog: every test gets the same DEF plus two data files, and the
// global dialog is built only if none exists.
class JanelaTabula : public TabulacaoTeste {
protected:
    void SetUp() override {
        TabulacaoTeste::SetUp();
        // Both files hold the same records, so selecting B as well as A doubles what one file
        // gives.
        GravaDados("A.DBF", RegistrosA());
        GravaDados("B.DBF", RegistrosA());
        // Kept across tests; tests that need a fresh global dialog call NovaTabula themselves.
        if (!Tabula) NovaTabula();
    }
    // Item texts in list order, so whole lists compare in one expectation.
    static QStringList Textos(QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
};

TEST_F(JanelaTabula, ChoicesInTheDialogRunIntoTheResultsTableAndSurviveTheSameDef) {
    TTabula janela(Ligacoes());
    // Loading fills every list from the DEF; the window title becomes the DEF's path.
    janela.CarregaDEF(arquivoDef);
    EXPECT_EQ(janela.windowTitle().toStdString(), arquivoDef);
    EXPECT_EQ(Textos(janela.ListArquivos), (QStringList{"A.DBF", "B.DBF"}));
    // The increment list's first entry comes padded with spaces and starts selected.
    EXPECT_EQ(janela.ListIncr->item(0)->text(), QString::fromUtf8("Freq\u00FC\u00EAncia        "));
    EXPECT_TRUE(janela.ListIncr->item(0)->isSelected());
    // The columns list opens with a "none" entry, so a run without a column variable is possible.
    EXPECT_EQ(janela.ListColunas->item(0)->text(), QString::fromUtf8("N\u00E3o ativa"));
    EXPECT_TRUE(janela.bCancelar->isEnabled() == false);

    // Item gives the row of a name in the DEF's own list; the dialog lists follow the DEF's order.
    janela.ListLinha->setCurrentRow(Item(janela.Def().ListLinha, "Sexo"));
    janela.ListColunas->setCurrentRow(Item(janela.Def().ListColunas, "Faixa etaria"));
    janela.ListArquivos->item(1)->setSelected(true);
    janela.ListInicial->setCurrentRow(Item(janela.Def().ListInicial, "Faixa etaria"));
    // Moving the chosen variable into ListSelecao fills ListCategSel with its categories.
    janela.bInclui->click();
    ASSERT_EQ(janela.ListSelecao->count(), 1);
    EXPECT_EQ(Textos(janela.ListCategSel), (QStringList{"0-19", "20-59", "60+"}));
    // Marking rows 1 and 2 (20-59 and 60+) leaves 0-19 out of the run.
    janela.ListCategSel->item(1)->setSelected(true);
    janela.ListCategSel->item(2)->setSelected(true);
    janela.bExecute->click();
    EXPECT_EQ(janela.UltimoResultado().Fim, FimTabulacao::Pronta);
    EXPECT_EQ(janela.UltimoResultado().RegistrosLidos, 10);
    const TabelaResultados& tab = TabelaAtual();
    // Two rows for Sexo and three columns: the two chosen bands plus Total, which is column 3.
    ASSERT_EQ(tab.NumLinhas, 2);
    ASSERT_EQ(tab.NumColunas(), 3); // 20-59, 60+ and Total
    EXPECT_EQ(tab.NomeColuna(3), "Total");
    EXPECT_EQ(tab.Dado(1, 1), 2);
    // The first index is the column here: Dado(3, 2) is the Total column of the second row.
    EXPECT_EQ(tab.Dado(3, 2), 4);
    EXPECT_TRUE(janela.bExecute->isEnabled());
    EXPECT_FALSE(janela.bCancelar->isEnabled());

    // The same DEF again keeps the active selection and its marks.
    janela.CarregaDEF(arquivoDef);
    EXPECT_EQ(janela.ListSelecao->count(), 1);
    janela.ListSelecao->setCurrentRow(0);
    // The click handler is called directly; it refills ListCategSel from the marks saved for the
    // selection.
    janela.ListSelecaoClick();
    EXPECT_FALSE(janela.ListCategSel->item(0)->isSelected());
    EXPECT_TRUE(janela.ListCategSel->item(2)->isSelected());
    // Excluding the selection gives the variable back to ListInicial, which returns to its three
    // entries.
    janela.bExclui->click();
    EXPECT_EQ(janela.ListSelecao->count(), 0);
    EXPECT_EQ(janela.ListInicial->count(), 3);
}

TEST_F(JanelaTabula, SearchesByRightButtonAndInTheCategoryList) {
    TTabula janela(Ligacoes());
    janela.CarregaDEF(arquivoDef);
    // Matching ignores case here: "faixa" finds "Faixa etaria" and makes it the current row of the
    // single-choice list.
    janela.Procura(janela.ListLinha, QStringLiteral("faixa"));
    EXPECT_EQ(janela.ListLinha->currentRow(), Item(janela.Def().ListLinha, "Faixa etaria"));
    janela.ListIncr->clearSelection();
    // In the increment list every item containing the text is selected; item 0, "Freqüência", has
    // no "a" and stays unselected.
    janela.Procura(janela.ListIncr, QStringLiteral("a"));
    EXPECT_TRUE(janela.ListIncr->item(1)->isSelected()); // "Valor"
    EXPECT_TRUE(janela.ListIncr->item(2)->isSelected()); // "Dias"
    janela.ListInicial->setCurrentRow(Item(janela.Def().ListInicial, "Sexo"));
    janela.bInclui->click();
    // The arguments read as text, search downward, match case: "FEMI" finds row 1 when case is
    // ignored.
    EXPECT_TRUE(janela.FindDialog1Find(QStringLiteral("FEMI"), true, false));
    EXPECT_EQ(janela.ListCategSel->currentRow(), 1);
    // The search starts below the current row 1, so row 0 is not reached going down; going up on
    // the next line finds it.
    EXPECT_FALSE(janela.FindDialog1Find(QStringLiteral("masc"), true, false)); // above the current line
    EXPECT_TRUE(janela.FindDialog1Find(QStringLiteral("masc"), false, false));
    EXPECT_EQ(janela.ListCategSel->currentRow(), 0);
    EXPECT_FALSE(janela.FindDialog1Find(QStringLiteral("FEMI"), true, true)); // case told apart
    // The button builds FindDialog1, whose "Texto" line edit and "Localizar" button drive the same
    // search.
    janela.bLocalizar->click();
    ASSERT_NE(janela.FindDialog1, nullptr);
    janela.FindDialog1->findChild<QLineEdit*>(QStringLiteral("Texto"))->setText(QStringLiteral("fem"));
    for (auto* b : janela.FindDialog1->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("Localizar"))) b->click();
    EXPECT_EQ(janela.ListCategSel->currentRow(), 1);
    // Closing the main dialog also hides the find dialog.
    janela.reject();
    EXPECT_FALSE(janela.FindDialog1->isVisible());
    // A failed search reports the quoted text through the message channel.
    EXPECT_FALSE(janela.FindDialog1Find(QStringLiteral("xyz"), true, false));
    EXPECT_EQ(msgs.Textos().back(), "\"xyz\" n\xE3o encontrado!");
}

TEST_F(JanelaTabula, HelpButtonOpensAnHtmlHelpBesideTheDefAndExplainsAnHlpOne) {
    std::string aberto;
    // The stub records the path it was asked to open instead of opening anything.
    DefineAbridorDocumentos([&](const std::string& a) {
        aberto = a;
        return 33;
    });
    pasta.Grava("obitos.htm", "<html></html>");
    pasta.Grava("obitos.hlp", "?");
    // A "?" line names an HTML help file, taken relative to the DEF's folder.
    GravaDef({";Obitos de teste", "?obitos.htm", "LSexo,SEXO,SEXO.CNV", "Adados/*.*"});
    {
        TTabula janela(Ligacoes());
        janela.CarregaDEF(arquivoDef);
        EXPECT_TRUE(janela.bAjuda->isVisibleTo(&janela));
        // Opened from elsewhere: the name is taken in the DEF's folder, not in the current one.
        const QString antes = QDir::currentPath();
        // Moving the current directory away proves the name is not resolved against it; the
        // directory is restored before any expectation can stop the test.
        QDir::setCurrent(QDir::tempPath());
        janela.bAjuda->click();
        QDir::setCurrent(antes);
        EXPECT_EQ(std::filesystem::path(aberto), pasta.Caminho() / "obitos.htm");
        EXPECT_TRUE(msgs.Textos().empty());
    }
    aberto.clear();
    // An "H" line names .hlp help, which is explained in a message rather than opened.
    GravaDef({";Obitos de teste", "Hobitos.hlp", "LSexo,SEXO,SEXO.CNV", "Adados/*.*"});
    {
        TTabula janela(Ligacoes());
        janela.CarregaDEF(arquivoDef);
        janela.bAjuda->click();
        EXPECT_TRUE(aberto.empty());
        ASSERT_EQ(msgs.Textos().size(), 1u);
        EXPECT_EQ(msgs.Textos()[0], "O arquivo de ajuda " + (pasta.Caminho() / "obitos.hlp").string() +
                                        " est\xE1 no formato .hlp, que n\xE3o tem visualizador neste sistema. "
                                        "Use uma ajuda em HTML (.htm).");
    }
    // Restores a stub that captures nothing, since the one above holds a reference to a local that
    // dies with the test.
    DefineAbridorDocumentos([](const std::string&) { return 33; });
}

TEST_F(JanelaTabula, CommandOpensTheDialogAndReturnsTheTable) {
    bool vista = false;
    // The callback runs on the modal dialog once AbreTabulacao shows it; clicking Executar ends
    // the dialog with a table.
    QuandoModal([&](QWidget* w) {
        auto* j = qobject_cast<TTabula*>(w);
        ASSERT_NE(j, nullptr);
        vista = true;
        j->bExecute->click();
    });
    EXPECT_TRUE(AbreTabulacao(arquivoDef));
    EXPECT_TRUE(vista);
    // The run's table replaces the current one and is marked as modified.
    EXPECT_TRUE(TabelaAtual().Modificada);
    EXPECT_EQ(TabelaAtual().NumColunas(), 1);
    // "Sai&r" leaves without a table.
    QuandoModal([](QWidget* w) { qobject_cast<TTabula*>(w)->bSair->click(); });
    // Leaving with Sair returns false.
    EXPECT_FALSE(AbreTabulacao(arquivoDef));
    // AbreTabulacao leaves its dialog in the global; it is deleted and nulled so later tests build
    // their own.
    delete Tabula;
    Tabula = nullptr;
}

TEST_F(JanelaTabula, TheFirstOpenDefDialogStartsInTheDataFolder) {
    NovaTabula();
    PastaTemporaria dados;
    dados.Grava("outro.def", ";Outro\r\nLX,X,X.CNV\r\n");
    const std::string antes = ConfiguracaoAtual().DirDados;
    // DirDados is kept with a trailing separator; the old value is restored before any
    // expectation.
    ConfiguracaoAtual().DirDados = dados.Caminho().string() + "/";
    std::string vista;
    int arquivos = -1;
    QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<TAbreDEF*>(w);
        ASSERT_NE(d, nullptr);
        vista = d->Pasta();
        arquivos = d->FileListBox1->count();
        d->bSair->click();
    });
    EXPECT_FALSE(ComandoTabulacao());
    ConfiguracaoAtual().DirDados = antes;
    std::error_code e;
    // equivalent compares the folders themselves, so differences in separators or a trailing slash
    // in the dialog's text do not matter; the error_code keeps it from throwing.
    EXPECT_TRUE(std::filesystem::equivalent(vista, dados.Caminho(), e)) << vista;
    // Only the one DEF written into the data folder is listed.
    EXPECT_EQ(arquivos, 1);
}

// The open table is offered for saving before the dialog shows, never after a run:
// a file that is no DEF asks nothing; a refused close (the save cancelled) shows no
// dialog and keeps the table; once closed, a run's table always takes its place.
TEST_F(JanelaTabula, TheOpenTableIsClosedBeforeTheDialogShows) {
    NovaTabula();
    TabelaResultados& atual = TabelaAtual();
    // An old table of two rows labelled "Velha" and its log, which must survive every case where
    // the dialog never shows.
    atual.AlocaLinhas(2, 2);
    atual.Rotulo(1) = "Velha";
    AcrescentaColuna(atual, "V", 0);
    LogAtual().DefineLinhas({"log da velha"});
    auto velha = [] { return TabelaAtual().NumLinhas == 2 && TabelaAtual().Rotulo(1) == "Velha"; };
    int chamadas = 0, mostrado = 0;
    bool aceita = true;
    // Stands for the offer to save the open table: it counts each call, fails if the dialog
    // already showed, and accepts or refuses as aceita says.
    auto antes = [&] {
        ++chamadas;
        EXPECT_EQ(mostrado, 0) << "asked after the dialog showed";
        return aceita;
    };

    // A file that is no DEF is rejected before the open table is offered for saving.
    const std::string lixo = pasta.Grava("lixo.def", "isto nao e um arquivo de definicao\r\n");
    EXPECT_FALSE(AbreTabulacao(lixo, nullptr, antes));
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(velha());
    EXPECT_EQ(LogAtual().Linhas(), std::vector<std::string>{"log da velha"});

    aceita = false; // the user cancelled the save of the open table
    // The flag is shared with the callback, so turning it off below stops later dialogs from being
    // counted even though the callback stays registered.
    auto vigia = std::make_shared<bool>(true); // a dialog shown here is counted and left
    QuandoModal([&, vigia](QWidget* w) {
        if (!*vigia) return;
        ++mostrado;
        qobject_cast<TTabula*>(w)->bSair->click();
    });
    // A refused close returns false with no dialog shown, leaving the old table in place.
    EXPECT_FALSE(AbreTabulacao(arquivoDef, nullptr, antes));
    *vigia = false;
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(mostrado, 0);
    EXPECT_TRUE(velha());

    aceita = true;
    QuandoModal([&](QWidget* w) {
        // The second offer happens before this dialog shows.
        EXPECT_EQ(chamadas, 2);
        ++mostrado;
        qobject_cast<TTabula*>(w)->bExecute->click();
    });
    EXPECT_TRUE(AbreTabulacao(arquivoDef, nullptr, antes));
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(mostrado, 1);
    EXPECT_FALSE(velha());
    EXPECT_EQ(TabelaAtual().NumColunas(), 1);
    // The run writes a new log starting with its options section.
    EXPECT_EQ(LogAtual().Linhas().front(), "[op\xE7\xF5"
                                           "es]");
    // Resets the shared table and log so the next test starts empty.
    TabelaAtual() = TabelaResultados();
    LogAtual().Limpa();
    delete Tabula;
    Tabula = nullptr;
}

TEST_F(JanelaTabula, TheChosenFixedFontReachesTheLists) {
    TabelaResultados tabela;
    Configuracao cfg;
    // The form applies the fixed font to dialogs already built and to those built after.
    TForm1 form(tabela, cfg);
    TTabula antes(Ligacoes());
    cfg.FonteFixa = "Mono Teste";
    form.AplicaFonteFixa();
    TTabula depois(Ligacoes());
    for (TTabula* j : {&antes, &depois}) {
        for (QListWidget* l :
             {j->ListLinha, j->ListColunas, j->ListIncr, j->ListInicial, j->ListSelecao, j->ListArquivos})
            EXPECT_EQ(l->font().family(), QStringLiteral("Mono Teste")) << l->objectName().toStdString();
        // The category list keeps its own font.
        EXPECT_NE(j->ListCategSel->font().family(), QStringLiteral("Mono Teste"));
    }
    // Puts back the fixed font the other tests expect.
    cfg.FonteFixa = "Courier New";
    form.AplicaFonteFixa();
}

TEST_F(JanelaTabula, RecordExportGoesThroughTheFieldChooser) {
    std::string aberto;
    LigacoesTabula ligacoes = Ligacoes();
    // Records the path the export opens, in place of a browser.
    ligacoes.AbreNoBrowser = [&](const std::string& n) { aberto = n; };
    TTabula janela(ligacoes);
    janela.CarregaDEF(arquivoDef);
    janela.ListLinha->setCurrentRow(0);
    // Ticking export makes the run ask for a file through PerguntaArquivoSaida and then show the
    // field chooser.
    janela.cbGrava->setChecked(true);
    const std::string saida = pasta / "saida.dbf";
    janela.PerguntaArquivoSaida = [&](std::string& n) {
        n = saida;
        return true;
    };
    QuandoModal([](QWidget* w) {
        auto* d = qobject_cast<TDualListDlg*>(w);
        ASSERT_NE(d, nullptr);
        // Row 3 of the field chooser is UF; only that field is exported.
        d->SrcList->item(3)->setSelected(true); // UF
        d->IncludeBtn->click();
        d->OKBtn->click();
    });
    janela.bExecute->click();
    EXPECT_EQ(aberto, saida);
    EXPECT_EQ(janela.UltimoResultado().RegistrosExportados, 5);
    // After a written export the box is unticked, so the next run does not export again.
    EXPECT_FALSE(janela.cbGrava->isChecked());
}

// "E&xecutar" and "Sai&r" stay on and "&Cancelar" off until the files are read:
// while a check's message is shown, while the export's file is asked for, and again
// when the cancel is reported.
TEST_F(JanelaTabula, ButtonsSwitchOnlyWhileTheFilesAreRead) {
    TTabula janela(Ligacoes());
    // A single thread makes the files be read in turn, which fixes when the timer below fires.
    janela.Threads = 1;
    janela.CarregaDEF(arquivoDef);
    auto estado = [&janela] { return EstadoDosBotoes(janela); };
    AnotaBotoes anota(janela);
    UsaMensagens usa(anota);

    janela.ListLinha->setCurrentRow(0);
    janela.ListArquivos->clearSelection();
    // No file is selected, so the check's message comes while the buttons are still idle.
    janela.bExecute->click(); // no file chosen
    janela.ListArquivos->item(0)->setSelected(true);
    janela.cbGrava->setChecked(true);
    std::string aoPerguntar;
    janela.PerguntaArquivoSaida = [&](std::string&) {
        aoPerguntar = estado();
        // Returning false skips the export but lets the tabulation run.
        return false; // no export: the run goes on
    };
    std::string aoLer;
    // Fires only when the event loop turns, which happens during the reading of the files, so it
    // sees the run's button state.
    QTimer::singleShot(0, &janela, [&] { aoLer = estado(); });
    janela.bExecute->click();
    EXPECT_EQ(aoPerguntar, "ES-");
    EXPECT_EQ(aoLer, "--C");
    EXPECT_EQ(janela.UltimoResultado().Fim, FimTabulacao::Pronta);
    // Only the missing-file message was shown; the run itself reported nothing.
    EXPECT_EQ(anota.vistos, std::vector<std::string>{"Nenhum arquivo selecionado! ES-"});
    EXPECT_EQ(estado(), "ES-");
}

// Without the browser the export would open nowhere; without the import,
// "Importa dados" would have nothing to run: the dialog is not built.
TEST_F(JanelaTabula, ADialogWithoutItsLinksIsRefused) {
    LigacoesTabula semBrowser = Ligacoes();
    semBrowser.AbreNoBrowser = nullptr;
    // Each missing link makes construction throw.
    EXPECT_THROW(TTabula janela(semBrowser), std::invalid_argument);
    LigacoesTabula semImportacao = Ligacoes();
    semImportacao.ImportaDados = nullptr;
    EXPECT_THROW(TTabula janela(semImportacao), std::invalid_argument);
    // Nor does the command build a dialog of its own without them.
    delete Tabula;
    Tabula = nullptr;
    // With no global dialog, the command would build one with no links, so it throws
    // std::logic_error and leaves the global null.
    EXPECT_THROW(AbreTabulacao(arquivoDef), std::logic_error);
    EXPECT_EQ(Tabula, nullptr);
}

TEST_F(JanelaTabula, AWrittenExportIsUntickedAlsoWhenEveryRowWasSuppressed) {
    TTabula janela(Ligacoes());
    janela.CarregaDEF(arquivoDef);
    janela.ListLinha->setCurrentRow(0);
    // Rows that come out empty are suppressed, so a run where nothing passes ends as Suprimida.
    janela.cbSupLin->setChecked(true);
    janela.cbGrava->setChecked(true);
    const std::string saida = pasta / "vazia.dbf";
    janela.PerguntaArquivoSaida = [&](std::string& n) {
        n = saida;
        return true;
    };
    // Men of 60 or more: no record passes both selections.
    janela.ListInicial->setCurrentRow(Item(janela.Def().ListInicial, "Sexo"));
    janela.bInclui->click();
    janela.ListCategSel->item(0)->setSelected(true);
    // Stores the Sexo marks before another selection replaces what ListCategSel shows.
    janela.ListCategSelExit();
    janela.ListInicial->setCurrentRow(Item(janela.Def().ListInicial, "Faixa etaria"));
    janela.bInclui->click();
    janela.ListCategSel->item(2)->setSelected(true);
    QuandoModal([](QWidget* w) {
        auto* d = qobject_cast<TDualListDlg*>(w);
        ASSERT_NE(d, nullptr);
        // Any single field will do; the file is written with no records.
        d->SrcList->item(0)->setSelected(true);
        d->IncludeBtn->click();
        d->OKBtn->click();
    });
    janela.bExecute->click();
    EXPECT_EQ(janela.UltimoResultado().Fim, FimTabulacao::Suprimida);
    // The export is still reported as written, with zero records.
    EXPECT_EQ(janela.UltimoResultado().ArquivoExportado, saida);
    EXPECT_EQ(janela.UltimoResultado().RegistrosExportados, 0);
    EXPECT_FALSE(janela.cbGrava->isChecked());
}

// Esc and the close box act as "&Cancelar" while a run goes on: the file being read
// is finished, the later ones are skipped, and the table read so far is shown.
TEST_F(JanelaTabula, EscOrClosingDuringARunCancelsIt) {
    std::vector<Reg> muitos;
    // Six files of 40000 records cycling through the first six records, long enough for the cancel
    // to arrive while reading.
    for (int i = 0; i < 40000; ++i) muitos.push_back(RegistrosA()[static_cast<std::size_t>(i % 6)]);
    for (int f = 0; f < 6; ++f) GravaDados("G" + std::to_string(f) + ".DBF", muitos);
    for (int modo = 0; modo < 2; ++modo) {
        TTabula janela(Ligacoes());
        janela.Threads = 1;
        janela.CarregaDEF(arquivoDef);
        janela.show();
        janela.ListLinha->setCurrentRow(0);
        janela.ListArquivos->clearSelection();
        for (int i = 0; i < janela.ListArquivos->count(); ++i)
            if (janela.ListArquivos->item(i)->text().startsWith(QLatin1Char('G'))) janela.ListArquivos->item(i)->setSelected(true);
        // Mode 0 presses Esc, mode 1 closes the window; each fires once the run turns the event
        // loop.
        QTimer::singleShot(0, &janela, [&janela, modo] {
            if (modo == 0)
                QTest::keyClick(&janela, Qt::Key_Escape);
            else
                janela.close();
        });
        AnotaBotoes anota(janela);
        UsaMensagens usa(anota);
        janela.bExecute->click();
        EXPECT_TRUE(janela.UltimoResultado().Cancelada) << modo;
        // 6 × 40000 × 5 / 6 = 200000 is what five of the six files give; reading fewer proves the
        // later files were skipped.
        EXPECT_LT(janela.UltimoResultado().RegistrosLidos, 6 * 40000 * 5 / 6) << modo;
        // The cancel is told with the dialog ready for the next run.
        EXPECT_EQ(anota.vistos, std::vector<std::string>{"Tabula\xE7\xE3o cancelada ES-"});
    }
}

// The dual list: moved items go to the other list, last selected first, and each button is enabled
// only while its move is possible.
TEST(TDualListDlg, MovedItemsArriveLastFirstAndButtonsFollowTheLists) {
    TDualListDlg d;
    for (const char* n : {"A", "B", "C", "D", "E"}) d.SrcList->addItem(QString::fromLatin1(n));
    d.SetButtons();
    EXPECT_FALSE(d.ExcludeBtn->isEnabled());
    d.SrcList->item(1)->setSelected(true);
    d.SrcList->item(3)->setSelected(true);
    // B and D are moved; D arrives first, then B.
    d.IncludeBtn->click();
    ASSERT_EQ(d.DstList->count(), 2);
    EXPECT_EQ(d.DstList->item(0)->text(), "D");
    EXPECT_EQ(d.DstList->item(1)->text(), "B");
    // The selection stays at the old row 1, which now holds C.
    EXPECT_TRUE(d.SrcList->item(1)->isSelected()); // the remembered position: now "C"
    EXPECT_TRUE(d.ExcludeBtn->isEnabled());
    d.IncAllBtn->click();
    EXPECT_EQ(d.SrcList->count(), 0);
    EXPECT_FALSE(d.IncludeBtn->isEnabled());
    d.ExAllBtn->click();
    // Everything returns to the source, D first, since the destination held D, B and then the
    // rest.
    EXPECT_EQ(d.SrcList->count(), 5);
    EXPECT_EQ(d.SrcList->item(0)->text(), "D");
}

TEST(TAbreDEF, ShowsTheTitleOfTheSelectedDef) {
    PastaTemporaria pasta;
    // Only .def files are listed, in any letter case; the txt file is left out.
    pasta.Grava("a.def", ";Casos por municipio\r\nLX,X,X.CNV\r\n");
    pasta.Grava("b.DEF", "Sem ponto e virgula\r\n");
    pasta.Grava("c.def", "\r\nLX,X,X.CNV\r\n");
    pasta.Grava("d.txt", "x");
    TAbreDEF d;
    d.DefinePasta(pasta.Caminho().string());
    ASSERT_EQ(d.FileListBox1->count(), 3);
    d.FileListBox1->setCurrentRow(0);
    EXPECT_EQ(d.TituloDEF->text(), "Casos por municipio");
    d.FileListBox1->setCurrentRow(1);
    EXPECT_EQ(d.TituloDEF->text(), "Sem ponto e virgula");
    d.FileListBox1->setCurrentRow(2);
    // An empty first line gives an empty title.
    EXPECT_EQ(d.TituloDEF->text(), "");
    // The chosen file is its full path inside the folder.
    EXPECT_EQ(d.ArquivoEscolhido(), pasta / "c.def");
}

// The folders load one level at a time after the dialog opens: the chosen folder
// must still be in view once its parents and their other folders are listed.
TEST(TAbreDEF, TheChosenFolderIsInViewOnceTheFoldersAreListed) {
    PastaTemporaria pasta;
    // Sixty sibling folders, each with a subfolder, and the chosen one under the last of them, far
    // down the tree.
    for (int i = 0; i < 60; ++i) std::filesystem::create_directories(pasta.Caminho() / ("p" + std::to_string(100 + i)) / "x");
    const std::string escolhida = (pasta.Caminho() / "p159" / "defs").string();
    std::filesystem::create_directories(escolhida);
    pasta.Grava("p159/defs/a.def", ";A\r\n");
    TAbreDEF d;
    d.show();
    d.DefinePasta(escolhida);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeView* arvore = d.DirectoryListBox1;
    const QModelIndex atual = arvore->currentIndex();
    ASSERT_TRUE(atual.isValid());
    auto naVista = [&] { return arvore->viewport()->rect().contains(arvore->visualRect(arvore->currentIndex())); };
    // Wait for the listing of the chosen folder's parent (its 60 folders) to settle.
    const auto* modelo = arvore->model();
    // The grandparent of the current index is the temporary folder; this waits up to five seconds
    // for its 60 folders to be listed.
    for (int i = 0; i < 100 && modelo->rowCount(atual.parent().parent()) < 60; ++i) QTest::qWait(50);
    // An extra pause lets the tree finish scrolling after the listing.
    QTest::qWait(300);
    ASSERT_EQ(modelo->rowCount(atual.parent().parent()), 60);
    EXPECT_TRUE(naVista()) << arvore->visualRect(arvore->currentIndex()).y() << " of "
                           << arvore->viewport()->height();
    // The DEF in the chosen folder is listed.
    EXPECT_EQ(d.FileListBox1->count(), 1);
}

TEST(TfLigaCNV, ClickProposesTheDescription) {
    TfLigaCNV d;
    d.lbCNV->addItem(QStringLiteral("faixa_etaria.cnv"));
    d.lbCNV->setCurrentRow(0);
    // Clicking a CNV proposes its name, a description built from it and a start of "1", as
    // "faixa_etaria.cnv" gives "Faixa etaria".
    d.lbCNVClick();
    EXPECT_EQ(d.edNomeCNV->text(), "faixa_etaria.cnv");
    EXPECT_EQ(d.edDescr->text(), "Faixa etaria");
    EXPECT_EQ(d.edInicio->text(), "1");
}

} // namespace
} // namespace dorvan::teste
