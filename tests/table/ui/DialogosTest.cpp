/*
 * Drives the program's small dialogs with no person at the keyboard. These are the column chooser
 * behind EscolheColuna, MarcaColunas and MarcaCamposDBF, the run-log window, the Info window and
 * the folder chooser. Each modal window is handled by a callback queued with teste::QuandoModal
 * before the call that opens it. The callback reads what the window shows, records it where the
 * test can check it after the call returns, and closes the window with a button, a key or a double
 * click. The log window instead edits a LogExecucao that the test owns.
 */
#include "table/LogExecucao.h"
#include "table/ui/TEscolhe_Coluna.h"
#include "table/ui/TFEscolheDiretorio.h"
#include "table/ui/TInfo.h"
#include "table/ui/TLog.h"

#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"
#include "support/DirigeJanelas.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace dorvan {
namespace {

// Four column titles in 1252 bytes. The chooser calls return 1-based positions into this list, and
// 0 for no choice.
const std::vector<std::string> kTitulos = {"Casos", "\xD3" "bitos", "Popula\xE7\xE3o", "Taxa"};

// What the handler saw in the chooser before acting on it. marcadosAntes starts at -1, so a window
// that never opened differs from one with nothing selected.
struct Visto {
    QString legenda, pergunta;
    QAbstractItemView::SelectionMode modo = QAbstractItemView::NoSelection;
    int linhas = 0;
    int marcadosAntes = -1;
};

// Marks the given rows (0-based) of the chooser that shows, then closes it with botao;
// nenhuma first unselects what the window selected.
void Escolhe(Visto& visto, std::vector<int> linhas, const char* botao, bool nenhuma = false) {
    // linhas and botao are captured by value because the handler runs later, when the window
    // opens, after Escolhe has returned. visto is taken by reference so the test can read it.
    teste::QuandoModal([&visto, linhas, botao, nenhuma](QWidget* w) {
        auto* j = qobject_cast<TEscolhe_Coluna*>(w);
        ASSERT_NE(j, nullptr);
        visto.legenda = j->windowTitle();
        visto.pergunta = j->Label1->text();
        visto.modo = j->ListBox1->selectionMode();
        visto.linhas = j->ListBox1->count();
        visto.marcadosAntes = static_cast<int>(j->ListBox1->selectedItems().size());
        if (nenhuma) j->ListBox1->clearSelection();
        for (int l : linhas) j->ListBox1->item(l)->setSelected(true);
        // "duplo" double-clicks the first listed row instead of pressing a button, so linhas must
        // not be empty for it.
        if (std::string(botao) == "duplo") {
            emit j->ListBox1->itemDoubleClicked(j->ListBox1->item(linhas.front()));
        } else {
            (std::string(botao) == "OK" ? j->bOK : j->bCancela)->click();
        }
    });
}

TEST(EscolheColuna, AsksOnlyWhenThereIsAChoiceAndCancelMeansNone) {
    // No handler is queued here: with no titles the result is 0, and with one title it is 1,
    // without a window being expected.
    EXPECT_EQ(EscolheColuna("Qual?", {}), 0);
    EXPECT_EQ(EscolheColuna("Qual?", {"Casos"}), 1);

    Visto visto;
    Escolhe(visto, {2}, "OK");
    // Row 2 counted from 0 comes back as 3, because the result is 1-based.
    EXPECT_EQ(EscolheColuna("Coluna a ordenar?", kTitulos), 3);
    EXPECT_EQ(visto.legenda, QStringLiteral("Escolhe Coluna"));
    EXPECT_EQ(visto.pergunta, QStringLiteral("Coluna a ordenar?"));
    EXPECT_EQ(visto.modo, QAbstractItemView::SingleSelection);
    EXPECT_EQ(visto.linhas, 4);

    Escolhe(visto, {1}, "duplo");
    EXPECT_EQ(EscolheColuna("Coluna?", kTitulos), 2);
    Escolhe(visto, {1}, "Cancela");
    EXPECT_EQ(EscolheColuna("Coluna?", kTitulos), 0);
    Escolhe(visto, {}, "OK", true);
    // OK with everything unselected gives 0, the same as Cancel.
    EXPECT_EQ(EscolheColuna("Coluna?", kTitulos), 0);
}

// The single choice opens on its first entry, the one that shows the focus, selected:
// Enter takes it, and the arrow keys move the choice.
TEST(EscolheColuna, EnterTakesTheEntryThatShowsTheFocus) {
    // Keys pressed before Enter, and the 1-based answer expected. No keys takes the first entry
    // (1). Down twice from the first entry reaches the third (3). End then Up goes from the fourth
    // to the third (3).
    for (const auto& [teclas, esperada] : std::vector<std::pair<std::vector<Qt::Key>, int>>{
             {{}, 1}, {{Qt::Key_Down, Qt::Key_Down}, 3}, {{Qt::Key_End, Qt::Key_Up}, 3}}) {
        bool focoSelecionado = false;
        teste::QuandoModal([&, teclas](QWidget* w) {
            auto* j = qobject_cast<TEscolhe_Coluna*>(w);
            ASSERT_NE(j, nullptr);
            for (Qt::Key k : teclas) QTest::keyClick(j->ListBox1, k);
            QListWidgetItem* foco = j->ListBox1->currentItem();
            // The focused entry must be the only one selected, so that Enter and the selection
            // agree.
            focoSelecionado = foco && foco->isSelected() && j->ListBox1->selectedItems().size() == 1;
            QTest::keyClick(j->ListBox1, Qt::Key_Return);
        });
        EXPECT_EQ(EscolheColuna("Coluna?", kTitulos), esperada) << teclas.size() << " keys";
        EXPECT_TRUE(focoSelecionado) << teclas.size() << " keys";
    }
}

TEST(MarcaColunas, MarksInListOrderAndACancelledWindowMarksNothing) {
    TEscolhe_Coluna janela;
    // A global pointer to a window on this stack. It is set back to nullptr at the end, before the
    // window is destroyed.
    Escolhe_Coluna = &janela; // the one window, reused between calls
    EXPECT_TRUE(MarcaColunas("Eliminar coluna", {}).empty());

    Visto visto;
    Escolhe(visto, {3, 1}, "OK");
    // Rows 3 and 1 were marked, counted from 0. The result is {2, 4}: 1-based and in list order,
    // not in the order they were clicked.
    EXPECT_EQ(MarcaColunas("Eliminar colunas", kTitulos), (std::vector<int>{2, 4}));
    EXPECT_EQ(visto.legenda, QStringLiteral("Marque Colunas"));
    EXPECT_EQ(visto.modo, QAbstractItemView::MultiSelection);

    Escolhe(visto, {1, 3}, "Cancela");
    EXPECT_TRUE(MarcaColunas("Eliminar colunas", kTitulos).empty());

    // Nothing stays marked from the last use; the single choice comes back afterwards.
    Escolhe(visto, {0}, "OK");
    // The same reused window now shows three fields. marcadosAntes of 0 shows that the marks from
    // the cancelled call did not carry over.
    EXPECT_EQ(MarcaCamposDBF({"CODMUN", "SEXO", "IDADE"}, "Campos a exportar"), std::vector<int>{1});
    EXPECT_EQ(visto.marcadosAntes, 0);
    EXPECT_EQ(visto.linhas, 3);
    Escolhe(visto, {0}, "OK");
    EXPECT_EQ(EscolheColuna("Coluna?", kTitulos), 1);
    EXPECT_EQ(visto.modo, QAbstractItemView::SingleSelection);
    EXPECT_EQ(visto.marcadosAntes, 1); // only the first entry, where the choice starts
    Escolhe_Coluna = nullptr;
}

TEST(TLog, ShowsAndEditsTheRunLogAndCopiesIt) {
    LogExecucao log;
    log.Acrescenta("Tabula\xE7\xE3o de 3 arquivos");
    log.Acrescenta("Registros lidos: 120");
    // The window works on this log itself. A line added later shows in the memo, and an edit in
    // the memo is written back to the log.
    TLog janela(nullptr, &log);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Log"));
    // Above its parent window only (a dialog of it, for the window manager): a dialog
    // opened while it shows is never behind it.
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(janela.windowType(), Qt::Dialog);
    EXPECT_EQ(janela.bFecha->text(), QStringLiteral("Fecha&r"));
    // The 1252 bytes show as Unicode, and the log lines are joined with '\n'.
    EXPECT_EQ(janela.LogMemo->toPlainText(), QStringLiteral("Tabulação de 3 arquivos\nRegistros lidos: 120"));

    log.Acrescenta("fim");
    EXPECT_TRUE(janela.LogMemo->toPlainText().endsWith(QStringLiteral("\nfim")));
    janela.LogMemo->setPlainText(QStringLiteral("editado à mão"));
    // The hand edit replaces every log line and is converted back to 1252 bytes.
    EXPECT_EQ(log.Linhas(), std::vector<std::string>{"editado \xE0 m\xE3o"});

    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(QApplication::focusWidget(), janela.LogMemo);
    janela.CheckBox1->setChecked(true);
    // The check box sets the log's MostraAoAbrir flag.
    EXPECT_TRUE(log.MostraAoAbrir());

    QApplication::clipboard()->clear();
    // With nothing selected, the Copy button puts the whole memo on the clipboard.
    janela.bCopia->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("editado à mão"));
    QTextCursor c = janela.LogMemo->textCursor();
    c.setPosition(0);
    // Selects characters 0 to 7, so only the selected "editado" is copied.
    c.setPosition(7, QTextCursor::KeepAnchor);
    janela.LogMemo->setTextCursor(c);
    janela.CopiaParaClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("editado"));
    janela.bFecha->click();
    EXPECT_FALSE(janela.isVisible());
}

// A table whose text before the header was one line of megabytes: the window
// shows the line cut, with its length, and an edit elsewhere keeps it whole.
TEST(TLog, AMultiMegabyteLineShowsCutWithItsLength) {
    LogExecucao log;
    // 3 * 1024 * 1024 = 3145728 characters, the count the cut line must end with.
    const std::string longa(3 * 1024 * 1024, 'A');
    log.DefineLinhas({"Arquivo lido", longa, "fim"});
    TLog janela(nullptr, &log);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    const QStringList linhas = janela.LogMemo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("Arquivo lido"));
    // The shown line is under 2000 characters but keeps at least its first 200.
    EXPECT_LT(linhas[1].size(), 2000);
    EXPECT_TRUE(linhas[1].startsWith(QString(200, QLatin1Char('A'))));
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral("(linha cortada: 3145728 caracteres)")))
        << linhas[1].right(60).toStdString();

    QTextCursor c = janela.LogMemo->textCursor();
    c.movePosition(QTextCursor::End);
    janela.LogMemo->setTextCursor(c);
    QTest::keyClicks(janela.LogMemo, QStringLiteral("!"));
    // Typing at the end changes only the last line. The long line stays whole in the log even
    // though the memo showed it cut.
    EXPECT_EQ(log.Linhas(), (std::vector<std::string>{"Arquivo lido", longa, "fim!"}));
    janela.close();
}

TEST(TInfo, SavesPrintsCopiesAndSpacesItsButtons) {
    teste::PastaTemporaria pasta;
    TInfo janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(janela.bSalvar->toolTip(), QStringLiteral("Salva em um arquivo"));
    EXPECT_EQ(janela.bImprimir->toolTip(), QStringLiteral("Imprime resultados"));
    // "\xE9" is kept apart from "dia" because 'd' is a hex digit.
    janela.AcrescentaLinha("M\xE9" "dia      12,5");
    janela.AcrescentaLinha("Desvio    1,2");
    std::string arquivo = pasta / "resultado.txt";
    // Returns the path in place of a file dialog.
    janela.PerguntaArquivo = [&] { return arquivo; };
    janela.bSalvar->click();
    // The file is written in 1252 with CRLF after each line.
    EXPECT_EQ(pasta.Le("resultado.txt"), "M\xE9" "dia      12,5\r\nDesvio    1,2\r\n");

    // Modal, the save also closes it; Esc saves too.
    std::filesystem::remove(arquivo);
    // The file was removed before the dialog opened. Its presence afterwards, together with
    // Accepted, shows that Esc saved and closed the dialog.
    teste::QuandoModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(janela.exec(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(arquivo));

    QApplication::clipboard()->clear();
    janela.bCopiar->click();
    // The clipboard gets Unicode with '\n' between lines and no final line end.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Média      12,5\nDesvio    1,2"));

    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(pasta / "info.pdf"));
    EXPECT_TRUE(janela.ImprimeEm(pdf));
    // "%PDF-" is the standard start of a PDF file.
    EXPECT_EQ(pasta.Le("info.pdf").substr(0, 5), "%PDF-");

    // No printer at all gives the printing error, and an empty memo prints nothing.
    MensagensRoteiro roteiro;
    UsaMensagens usa(roteiro);
    QPrinter padrao;
    // Checked only where no default printer is valid, so a machine with a printer sends nothing to
    // it.
    if (!padrao.isValid()) {
        janela.Imprimir();
        EXPECT_EQ(roteiro.Textos(), std::vector<std::string>{"Erro na Impress\xE3o."});
    }
    roteiro.Limpa();
    janela.Limpa();
    janela.Imprimir();
    // After Limpa, printing the empty memo records no message at all.
    EXPECT_TRUE(roteiro.Registros().empty());
    EXPECT_TRUE(janela.Linhas().empty());

    janela.resize(600, 300);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Four buttons of equal width w with five equal gaps g, using integer division. For example,
    // at width 600 with w = 100, g is (600 - 400) / 5 = 40, and the buttons start at 40, 180, 320
    // and 460.
    const int w = janela.bCopiar->width(), g = (janela.width() - 4 * w) / 5;
    EXPECT_EQ(janela.bCopiar->x(), g);
    EXPECT_EQ(janela.bSalvar->x(), 2 * g + w);
    EXPECT_EQ(janela.bImprimir->x(), 3 * g + 2 * w);
    EXPECT_EQ(janela.bFechar->x(), 4 * g + 3 * w);
    janela.bFechar->click();
    EXPECT_FALSE(janela.isVisible());
}

TEST(TFEscolheDiretorio, TakesTheFolderFromTheEditAndCancelMeansNone) {
    teste::PastaTemporaria pasta;
    // A data folder holding a file that matches the mask "*.dbf;*.db" given below.
    std::filesystem::create_directories(pasta.Caminho() / "dados");
    pasta.Grava("dados/sim.dbf", "x");
    const QString dados = QString::fromStdString(pasta / "dados");

    QString legenda, rotulo, inicial;
    teste::QuandoModal([&](QWidget* w) {
        auto* j = qobject_cast<TFEscolheDiretorio*>(w);
        ASSERT_NE(j, nullptr);
        legenda = j->windowTitle();
        rotulo = j->Label1->text();
        inicial = j->edNomeDir->text();
        // Drive 0 puts the root path in the edit.
        j->EscolheDrive(0);
        EXPECT_EQ(j->edNomeDir->text(), QDir::rootPath());
        // Choosing the folder fills the edit. OK then returns what the edit holds.
        j->EscolheDiretorioAtual(dados);
        j->bOK->click();
    });
    auto r = EscolheDiretorio("Diret\xF3rio do Banco de dados Vendas?", pasta.Caminho().string(), "*.dbf;*.db");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, dados.toStdString());
    EXPECT_EQ(legenda, QStringLiteral("Escolha um diretório"));
    EXPECT_EQ(rotulo, QStringLiteral("Diretório do Banco de dados Vendas?"));
    EXPECT_EQ(inicial, QString::fromStdString(pasta.Caminho().string()));

    teste::QuandoModal([&](QWidget* w) {
        auto* j = qobject_cast<TFEscolheDiretorio*>(w);
        // A typed path is returned as typed, even though no such folder is created.
        j->edNomeDir->setText(QStringLiteral("/digitado/pelo/usuario"));
        j->bOK->click();
    });
    EXPECT_EQ(EscolheDiretorio("?", pasta.Caminho().string()), std::optional<std::string>("/digitado/pelo/usuario"));

    teste::QuandoModal([&](QWidget* w) { qobject_cast<TFEscolheDiretorio*>(w)->bCancel->click(); });
    // Cancel gives an empty optional.
    EXPECT_FALSE(EscolheDiretorio("?", pasta.Caminho().string()));
}

} // namespace
} // namespace dorvan
