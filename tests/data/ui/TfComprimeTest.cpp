/*
 * Drives the compress-and-expand window only through its widgets, on DBF and DBC folders made in a
 * temporary folder, with messages routed to a script so each question gets a set answer and the
 * texts shown can be checked. The first test is one session whose steps rely on the files the
 * earlier ones left: a compression aborted partway, a CRC check, an expansion by double click and
 * a removal of DBF files. The second test moves each folder tree by keyboard and checks that the
 * list beside it follows.
 */
#include "data/ui/TfComprime.h"

#include "data/ArquivosDBFTeste.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFileSystemModel>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>

namespace dorvan {
namespace {

namespace fs = std::filesystem;

// The texts of a list's items in display order, so whole lists can be compared at once.
QStringList Itens(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

void SelecionaTodos(QListWidget* l) {
    for (int i = 0; i < l->count(); ++i)
        l->item(i)->setSelected(true);
}

TEST(TfComprime, CompressAbortCheckAndRemoveDrivenThroughTheWindow) {
    teste::PastaTemporaria pasta;
    fs::create_directory(pasta / "dbf");
    fs::create_directory(pasta / "dbc");
    for (const char* n : {"a", "b", "c"}) {
        std::vector<std::string> regs;
        // 2000 records per file make each compression long enough for the watcher timer to find
        // b.dbf in progress.
        for (int i = 0; i < 2000; ++i)
            regs.push_back(std::string(n) + std::to_string(i));
        pasta.Grava(std::string("dbf/") + n + ".dbf", teste::MontaDBF({{"X", 'C', 10}}, regs));
    }
    MensagensRoteiro msg;
    UsaMensagens usa(msg);

    TfComprime janela;
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Comprime e Expande DBFs"));
    janela.DefineDiretorios(pasta / "dbf", pasta / "dbc");
    janela.show();
    EXPECT_EQ(Itens(janela.DBFList), (QStringList{"a.dbf", "b.dbf", "c.dbf"}));
    EXPECT_EQ(janela.DBCList->count(), 0);
    EXPECT_TRUE(janela.bAborta->isHidden());

    // "&Aborta" is pressed while b.dbf is under way: b is finished, c is not begun.
    struct Visto {
        bool comprimeDesligado = false, abortaVisivel = false, gaugeVisivel = false;
    } visto;
    // With interval 0 the timer fires on each turn of the event loop, so it only runs while the
    // compression started by the click below hands control back to Qt.
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // Acts only once b.dbf is being compressed and Abort can be pressed, so a.dbf is already
        // done when the click lands.
        if (janela.Label3->text() != QStringLiteral("Comprimindo b.dbf") || !janela.bAborta->isEnabled()) return;
        visto = {!janela.bComprime->isEnabled(), janela.bAborta->isVisible(), janela.Gauge1->isVisible()};
        QTest::mouseClick(janela.bAborta, Qt::LeftButton);
    });
    vigia.start();
    SelecionaTodos(janela.DBFList);
    QTest::mouseClick(janela.bComprime, Qt::LeftButton);
    vigia.stop();

    EXPECT_TRUE(visto.comprimeDesligado);
    EXPECT_TRUE(visto.abortaVisivel);
    EXPECT_TRUE(visto.gaugeVisivel);
    EXPECT_EQ(Itens(janela.DBCList), (QStringList{"a.dbc", "b.dbc"}));
    EXPECT_FALSE(fs::exists(pasta / "dbc/c.dbc"));
    EXPECT_TRUE(janela.bComprime->isEnabled());
    EXPECT_TRUE(janela.bAborta->isHidden());
    EXPECT_TRUE(janela.Gauge1->isHidden());
    EXPECT_TRUE(janela.Label3->text().isEmpty());
    // The abort request must be cleared after the run, or the next batch would stop at once.
    EXPECT_FALSE(janela.Lote().AbortoPedido());

    // The CRC check of both lists nothing on the DBF side and writes nothing.
    fs::remove(pasta / "dbf/a.dbf");
    // Re-reading the folders drops a.dbf from the DBF list, so the check below can show it creates
    // nothing there.
    janela.DefineDiretorios(pasta / "dbf", pasta / "dbc");
    SelecionaTodos(janela.DBCList);
    QTest::mouseClick(janela.bTestaCRC, Qt::LeftButton);
    EXPECT_EQ(Itens(janela.DBFList), (QStringList{"b.dbf", "c.dbf"}));
    EXPECT_FALSE(fs::exists(pasta / "dbf/a.dbf"));
    EXPECT_TRUE(msg.Textos().empty());

    // A double click expands; "Rem &DBF" erases b (compressed and checked here)
    // without asking, and keeps c after the question answered No.
    emit janela.DBCList->itemDoubleClicked(janela.DBCList->item(0));
    EXPECT_EQ(Itens(janela.DBFList), (QStringList{"b.dbf", "c.dbf", "a.dbf"}));
    EXPECT_TRUE(fs::exists(pasta / "dbf/a.dbf"));
    // Items 0 and 1 are now b.dbf, which has a .dbc, and c.dbf, which has none.
    janela.DBFList->item(0)->setSelected(true);
    janela.DBFList->item(1)->setSelected(true);
    msg.Responde("1");
    QTest::mouseClick(janela.bRemove, Qt::LeftButton);
    EXPECT_EQ(Itens(janela.DBFList), (QStringList{"c.dbf", "a.dbf"}));
    EXPECT_FALSE(fs::exists(pasta / "dbf/b.dbf"));
    EXPECT_TRUE(fs::exists(pasta / "dbf/c.dbf"));
    // The single text shows that only c.dbf raised a question.
    EXPECT_EQ(msg.Textos(), (std::vector<std::string>{
                                "Aten\xE7\xE3o! c.dbf n\xE3o foi comprimido ainda! Deseja comprimi-lo agora?"}));
}

// The arrow keys move through the folder trees as a click does: the file list beside
// each tree shows the folder now under the cursor.
TEST(TfComprime, MovingThroughAFolderTreeWithTheKeyboardListsThatFolder) {
    // Folder b holds both a .dbf and a .dbc, so moving either tree onto b puts a file in each
    // list.
    teste::PastaTemporaria pasta;
    for (const char* p : {"a", "b", "c"})
        fs::create_directory(pasta / p);
    pasta.Grava("a/um.dbf", teste::MontaDBF({{"X", 'C', 1}}, {"1"}));
    pasta.Grava("b/dois.dbf", teste::MontaDBF({{"X", 'C', 1}}, {"2"}));
    pasta.Grava("b/dois.dbc", "");
    TfComprime janela;
    janela.DefineDiretorios(pasta / "a", pasta / "c");
    janela.show();
    ASSERT_EQ(Itens(janela.DBFList), QStringList{"um.dbf"});
    for (QTreeView* arvore : {janela.DBFDir, janela.DBCDir}) {
        const QString vizinha = QString::fromStdString(pasta / "b");
        // The folder's siblings are read in the background: wait until "b" is a key away.
        auto caminho = [](const QModelIndex& i) { return i.data(QFileSystemModel::FilePathRole).toString(); };
        // The DBF tree starts at a, so b is one step down; the DBC tree starts at c, so b is one
        // step up.
        const int tecla = arvore == janela.DBFDir ? Qt::Key_Down : Qt::Key_Up;
        // qWaitFor polls until b is the neighbour or times out, and on failure the message names
        // the tree.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex i = arvore->currentIndex();
            return caminho(tecla == Qt::Key_Down ? arvore->indexBelow(i) : arvore->indexAbove(i)) == vizinha;
        })) << arvore->objectName().toStdString();
        arvore->setFocus();
        QTest::keyClick(arvore, static_cast<Qt::Key>(tecla));
        EXPECT_EQ(caminho(arvore->currentIndex()), vizinha);
    }
    EXPECT_EQ(Itens(janela.DBFList), QStringList{"dois.dbf"});
    EXPECT_EQ(Itens(janela.DBCList), QStringList{"dois.dbc"});
}

} // namespace
} // namespace dorvan
