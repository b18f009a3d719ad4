// The SQL window's composing aids and the visual query builder, driven offscreen
// over a standard alias whose database the sqlite3 program builds.
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/db/BancoDados.h"
#include "query/ui/AuxiliosConsulta.h"
#include "query/ui/TOQBForm.h"
#include "query/ui/TfQuery.h"
#include "support/ApoioTeste.h"
#include "support/DirigeJanelas.h"
#include "table/Configuracao.h"
#include "table/TabelaResultados.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

using namespace dorvan;

namespace {

using Linhas = std::vector<std::string>;

class Auxilios : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = std::filesystem::current_path();
        std::filesystem::current_path(pasta.Caminho());
        // The path is single-quoted for the shell and the SQL double-quoted. Any nonzero exit from
        // sqlite3 stops the setup before a window exists. Both casos rows have mun values (1 and
        // 2) that match rows in mun, so the later joins and groupings each return two rows.
        ASSERT_EQ(teste::Executa("sqlite3 '" + (pasta / "dorvan.sqlite") +
                                 "' \"CREATE TABLE casos (municipio TEXT, mun INTEGER, obitos INTEGER, taxa REAL);"
                                 "CREATE TABLE mun (mun INTEGER, nome TEXT, popula\xC3\xA7\xC3\xA3o INTEGER);"
                                 "INSERT INTO casos VALUES ('350010 Adamantina', 1, 3, 1.5);"
                                 "INSERT INTO casos VALUES ('350020 Adolfo', 2, 7, 0.25);"
                                 "INSERT INTO mun VALUES (1, 'Adamantina', 100), (2, 'Adolfo', 50);\""),
                  0);
        // The engine is started before the alias is defined. The alias names the SQLite file in
        // the temporary folder and leaves its other fields empty or zero.
        ASSERT_EQ(motor.Inicia(), 0);
        motor.DefineAlias({"Saude", DriverSQLite, pasta / "dorvan.sqlite", "", 0, "", ""});
        cfg.DirDados = pasta.Caminho().string() + "/";
        janela = std::make_unique<TfQuery>(tabela, cfg, motor);
        // The composing aids are found as a child of the window by type. The tests call their
        // handlers directly instead of sending mouse events.
        aux = janela->findChild<AuxiliosConsulta*>();
        ASSERT_TRUE(aux);
        janela->show();
        // The order matters: show the window, switch to SQL mode, then set the alias text and fire
        // the combo handler. That handler fills lbTabelas with casos and mun, which EscolheTabela
        // and the drop tests rely on.
        janela->bSQLClick();
        janela->cbDataBase->setEditText(QStringLiteral("Saude"));
        janela->cbDataBaseClick();
    }
    void TearDown() override {
        // The window is destroyed while the temporary folder is still the current directory. Only
        // then is the saved directory restored.
        janela.reset();
        std::filesystem::current_path(cwd);
    }
    // The single exact match is asserted so that a missing table fails here rather than later. The
    // click handler then loads lbColunas with that table's columns.
    void EscolheTabela(const char* nome) {
        auto achados = janela->lbTabelas->findItems(QString::fromLatin1(nome), Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1);
        janela->lbTabelas->setCurrentItem(achados[0]);
        janela->lbTabelasClick();
    }
    // Rows are selected first, and the first row is made current with NoUpdate so the selection is
    // left as set. The list of rows must not be empty, since its first element is read.
    void Seleciona(std::initializer_list<int> linhas) {
        janela->lbColunas->clearSelection();
        for (int l : linhas)
            janela->lbColunas->item(l)->setSelected(true);
        janela->lbColunas->setCurrentRow(*linhas.begin(), QItemSelectionModel::NoUpdate);
    }
    // Returns the texts of the selected items through DeQString, in the order selectedItems gives
    // them.
    Linhas Selecionadas() {
        Linhas r;
        for (auto* i : janela->lbColunas->selectedItems())
            r.push_back(DeQString(i->text()));
        return r;
    }

    std::filesystem::path cwd;
    teste::PastaTemporaria pasta;
    // Members are built in declaration order, so pasta exists before motor uses its path. The
    // aliases file therefore lives in the temporary folder.
    MotorBD motor{pasta / "Aliases.ini"};
    MensagensRoteiro msg;
    // While usa lives, messages from the code under test go to msg. Tests read them with Textos()
    // and clear them with Limpa() instead of meeting dialogs.
    UsaMensagens usa{msg};
    TabelaResultados tabela;
    Configuracao cfg;
    std::unique_ptr<TfQuery> janela;
    // Not owned; it belongs to janela and is only valid while janela lives.
    AuxiliosConsulta* aux = nullptr;
};

TEST_F(Auxilios, DoubleClicksInsertNamesWithTheRightSeparator) {
    EscolheTabela("casos");
    janela->bNovoClick();
    janela->lbColunas->setCurrentRow(0);
    aux->lbColunasDblClick();
    janela->lbColunas->setCurrentRow(2);
    aux->lbColunasDblClick();
    // After bNovoClick the editor holds "select" and two blanks. The first double-click appends a
    // name directly, and later ones append after ", ".
    EXPECT_EQ(janela->LinhasSQL(), Linhas{"select  municipio, obitos"});
    // With cbQualifica checked, the current column is written as casos.obitos. The table
    // double-click appends the bare table name.
    janela->cbQualifica->setChecked(true);
    aux->lbColunasDblClick();
    aux->lbTabelasDblClick();
    EXPECT_EQ(janela->LinhasSQL(), Linhas{"select  municipio, obitos, casos.obitos, casos"});
    // A new query starts again with one blank.
    janela->bNovoClick();
    aux->lbTabelasDblClick();
    EXPECT_EQ(janela->LinhasSQL(), Linhas{"select  casos"});
}

TEST_F(Auxilios, SumsAndGroupingWriteRunnableSQL) {
    EscolheTabela("casos");
    janela->bNovoClick();
    // Rows 2 and 3 of the casos columns are obitos and taxa.
    Seleciona({2, 3});
    janela->bSoma->click();
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"select  sum(obitos), sum(taxa)", "from casos"}));
    int linha = -1, coluna = -1;
    janela->Memo1->getCursorPosition(&linha, &coluna);
    EXPECT_EQ(linha, 0);
    // The cursor ends the select line. Its column is 8 for "select" and two blanks, plus 11 for
    // "sum(obitos)", plus 2 for ", ", plus 9 for "sum(taxa)", which makes 30.
    EXPECT_EQ(coluna, 30);
    // A second sum keeps the FROM line as it is.
    janela->bSoma->click();
    EXPECT_EQ(janela->LinhasSQL()[1], "from casos");

    Seleciona({0});
    // Grouping rewrites the query one item per line, adds count(*) and puts the selected column in
    // a group by clause.
    janela->bAgrupa->click();
    EXPECT_EQ(janela->LinhasSQL(),
              (Linhas{"select", "  municipio,", "  count(*)", "from casos", "group by  municipio"}));
    janela->Memo1->getCursorPosition(&linha, &coluna);
    EXPECT_EQ(linha, 2);
    janela->bExecuteClick();
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_TRUE(msg.Textos().empty());
    // The grouping by the two distinct municipio values gives two result rows.
    EXPECT_EQ(tabela.NumLinhas, 2);
}

TEST_F(Auxilios, DroppingColumnsAndTablesAndJoiningByDrag) {
    EscolheTabela("casos");
    janela->bNovoClick();
    Seleciona({0, 2});
    // The first drop writes the select list and a from line for the current table. The second drop
    // only extends the select line.
    aux->SoltaNoEditor(janela->lbColunas);
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"select municipio, obitos", "from casos"}));
    aux->SoltaNoEditor(janela->lbColunas);
    EXPECT_EQ(janela->LinhasSQL()[0], "select municipio, obitos, municipio, obitos");

    janela->DefineLinhasSQL({"select nome, obitos"});
    janela->lbColunas->setCurrentRow(1); // casos.mun onto the table mun
    // Index 1 of lbTabelas is mun. The drop switches the column list to mun, selects its column of
    // the same name, and adds the from and where lines.
    aux->SoltaEmTabela(1);
    EXPECT_EQ(aux->Tabela(), "mun");
    EXPECT_EQ(Selecionadas(), Linhas{"mun"});
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"select nome, obitos", "from casos, mun", "where casos.mun = mun.mun"}));
    // A second join goes on with "and".
    janela->lbColunas->setCurrentRow(1); // mun.nome onto casos: no such column, the first is taken
    aux->SoltaEmTabela(0);
    EXPECT_EQ(janela->LinhasSQL().back(), "  and mun.nome = casos.municipio");
    // The query is reset to the single join before it runs. The and-condition compares values that
    // differ, such as 'Adamantina' and '350010 Adamantina', so it would match no rows.
    janela->DefineLinhasSQL({"select nome, obitos", "from casos, mun", "where casos.mun = mun.mun"});
    janela->bExecuteClick();
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_TRUE(msg.Textos().empty());
    EXPECT_EQ(tabela.Rotulo(1), "Adamantina");
}

TEST_F(Auxilios, ListSearchIgnoresAccentsAndAnEmptyListAsksNothing) {
    EscolheTabela("mun");
    std::vector<std::string> respostas = {"POPULACAO", "nada", "mu"};
    // PerguntaBusca is replaced by a queue of answers, so no dialog opens. Each call takes the
    // front answer.
    aux->PerguntaBusca = [&]() -> std::optional<std::string> {
        auto r = respostas.front();
        respostas.erase(respostas.begin());
        return r;
    };
    // The uppercase, unaccented answer still finds the accented column.
    aux->ProcuraNaLista(janela->lbColunas);
    EXPECT_EQ(Selecionadas(), Linhas{"popula\xE7\xE3o"});
    // "nada" matches nothing, and the previous selection stays.
    aux->ProcuraNaLista(janela->lbColunas);
    EXPECT_EQ(Selecionadas(), Linhas{"popula\xE7\xE3o"});
    aux->ProcuraNaLista(janela->lbTabelas);
    EXPECT_EQ(aux->Tabela(), "mun");
    // Finding mun in the table list also reloads its columns and updates the count label.
    EXPECT_EQ(janela->Label3->text(), QStringLiteral("Colunas em mun : 3"));
    janela->lbColunas->clear();
    // Three answers serve three searches. This fourth search, on an empty list, must not ask, and
    // that leaves the queue empty.
    aux->ProcuraNaLista(janela->lbColunas);
    EXPECT_TRUE(respostas.empty());
}

TEST_F(Auxilios, FindAndReplaceFollowTheDialogsOptions) {
    janela->DefineLinhasSQL({"select Obitos, obitos", "from casos where obitos > 1"});
    janela->Memo1->setCursorPosition(0, 0);
    // The first option makes case count. "Obitos" at column 7 is therefore skipped, and the match
    // at column 15 is selected.
    EXPECT_TRUE(aux->Procura("obitos", {true, false, false}));
    int l = -1, c = -1, l2 = -1, c2 = -1;
    janela->Memo1->getSelection(&l, &c, &l2, &c2);
    EXPECT_EQ(c, 15);
    // A failed search reports through the message sink and returns false.
    EXPECT_FALSE(aux->Procura("xyz", {}));
    EXPECT_EQ(msg.Textos(), Linhas{"Seq\xFC\xEAncia 'xyz' n\xE3o encontrada!"});

    janela->Memo1->setCursorPosition(0, 0);
    // Default options ignore case, so replace-all also changes "Obitos".
    EXPECT_TRUE(aux->Substitui("obitos", "mortes", {}, true));
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"select mortes, mortes", "from casos where mortes > 1"}));
    // Whole word only: "caso" is not part of "casos".
    janela->Memo1->setCursorPosition(0, 0);
    msg.Limpa();
    // The second option restricts matches to whole words.
    EXPECT_FALSE(aux->Substitui("caso", "x", {false, true, false}, true));
    EXPECT_EQ(msg.Textos(), Linhas{"Seq\xFC\xEAncia 'caso' n\xE3o encontrada!"});
    // One replace: the selected match goes, the next is selected.
    janela->Memo1->setCursorPosition(0, 0);
    ASSERT_TRUE(aux->Procura("mortes", {}));
    // The selected "mortes" matches "MORTES" regardless of case. Only that occurrence is replaced,
    // and the next one becomes the selection.
    EXPECT_TRUE(aux->Substitui("MORTES", "a", {}, false));
    EXPECT_EQ(janela->LinhasSQL()[0], "select a, mortes");
    EXPECT_EQ(DeQString(janela->Memo1->selectedText()), "mortes");
}

TEST_F(Auxilios, TheReplaceDialogReplacesAllAndCloses) {
    janela->DefineLinhasSQL({"select a, a", "from t"});
    janela->Memo1->setCursorPosition(0, 0);
    // The search dialog is created as a child named DialogoProcura. The flag chooses replace mode.
    aux->MostraProcura(true);
    auto* d = janela->findChild<QDialog*>(QStringLiteral("DialogoProcura"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Substituir"));
    d->findChild<QLineEdit*>(QStringLiteral("edProcura"))->setText(QStringLiteral("a"));
    d->findChild<QLineEdit*>(QStringLiteral("edSubstitui"))->setText(QStringLiteral("b"));
    for (auto* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Substituir todas")) b->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"select b, b", "from t"}));
    // The same dialog object is reused in find mode, with its replace field hidden.
    aux->MostraProcura(false);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Localizar"));
    EXPECT_TRUE(d->findChild<QLineEdit*>(QStringLiteral("edSubstitui"))->isHidden());
    d->hide();
}

// "Restaura" brings back a saved model with its panels where they were: each field
// list shows from its first row, whole, and down to its last.
TEST_F(Auxilios, TheRestoredModelShowsEveryFieldListFromItsFirstRow) {
    ASSERT_EQ(teste::Executa("sqlite3 '" + (pasta / "dorvan.sqlite") +
                             "' \"CREATE TABLE do1901 (dtobito TEXT, sexo TEXT, idade INTEGER, racacor TEXT, codmunres TEXT,"
                             " lococor TEXT, causabas TEXT, peso INTEGER, idademae INTEGER, valor REAL);\""),
              0);
    // The saved model lists casos and do1901 with positions, one link and one shown column, in the
    // builder's sectioned file format under the alias Saude.
    pasta.Grava("modelo.qb", "# QBuilder\r\n# Don't change this file !\r\n[Options]\r\n50,79,560,760;\r\n"
                             "1,256,1,222;\r\n[Database]\r\nSaude,0;\r\n[Tables]\r\n"
                             "casos,70,138,0,0,1,0,0;\r\ndo1901,50,338,0,0,0,0,0,0,0,0,0,0,0;\r\n[Links]\r\n"
                             "casos,2,do1901,2,0,0;\r\n[Columns]\r\n1,mun,casos,Show,,,;\r\n[End]\r\n");
    bool viu = false;
    // The callback is registered before the click that opens the builder modally. viu proves it
    // ran, because a failed ASSERT inside the lambda only leaves the lambda.
    teste::QuandoModal([&](QWidget* w) {
        auto* f = qobject_cast<TOQBForm*>(w);
        ASSERT_TRUE(f);
        viu = true;
        f->btnReloadClick();
        // Pending events are processed after reloading, so the panels are laid out before their
        // geometry is measured.
        QApplication::processEvents();
        for (const char* nome : {"casos", "do1901"}) {
            ASSERT_TRUE(f->Painel(nome)) << nome;
            QListWidget* l = f->Painel(nome)->Lista();
            // Each list must be scrolled to the top, with its first row fully inside the viewport
            // and its last row ending inside it.
            EXPECT_EQ(l->verticalScrollBar()->value(), 0) << nome;
            EXPECT_GE(l->visualItemRect(l->item(0)).top(), 0) << nome;
            EXPECT_LE(l->visualItemRect(l->item(l->count() - 1)).bottom(), l->viewport()->height()) << nome;
        }
        f->btnCancel->click();
    });
    janela->bOQB->click();
    EXPECT_TRUE(viu);
}

// A column of short names ("n" of table "t") still shows "Show", "Count", "Desc" and
// "Group" whole in its cells, laid out inside the style's margins.
TEST_F(Auxilios, EveryCellOfAShortColumnIsShownWhole) {
    ASSERT_EQ(teste::Executa("sqlite3 '" + (pasta / "dorvan.sqlite") + "' \"CREATE TABLE t (n INTEGER);\""), 0);
    bool viu = false;
    teste::QuandoModal([&](QWidget* w) {
        auto* f = qobject_cast<TOQBForm*>(w);
        ASSERT_TRUE(f);
        viu = true;
        ASSERT_TRUE(f->InsereTabela("t", QPoint(10, 10)));
        // Field indexes count the panel list's extra first row, so index 1 is the column n. The
        // casos panel, for example, has five rows for four columns.
        f->modelo.MarcaCampo("t", 1, true);
        ASSERT_EQ(f->modelo.colunas.size(), 1u);
        f->modelo.colunas[0].funcao = "Count";
        f->modelo.colunas[0].ordem = "Desc";
        f->modelo.colunas[0].agrupa = "Group";
        f->Atualiza();
        QTableWidget* g = f->grade;
        // A text fits if its width is no more than the column width, minus one pixel, minus the
        // style's focus-frame margin plus one on each side.
        const int margem = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        for (int r = 0; r < 6; ++r) {
            const QTableWidgetItem* i = g->item(r, 1);
            ASSERT_TRUE(i) << r;
            const int texto = QFontMetrics(i->font()).horizontalAdvance(i->text());
            EXPECT_LE(texto, g->columnWidth(1) - 1 - 2 * margem) << i->text().toStdString();
        }
        f->btnCancel->click();
    });
    janela->bOQB->click();
    EXPECT_TRUE(viu);
}

TEST_F(Auxilios, TheBuilderWritesItsSQLIntoTheEditorAndKeepsTheModel) {
    bool viu = false;
    teste::QuandoModal([&](QWidget* w) {
        auto* f = qobject_cast<TOQBForm*>(w);
        ASSERT_TRUE(f);
        viu = true;
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Construtor Visual de Consultas SQL [Saude]"));
        EXPECT_EQ(f->QBTables->count(), 2);
        // With no saved model yet, the reload and results buttons stay hidden.
        EXPECT_TRUE(f->btnReload->isHidden());
        EXPECT_TRUE(f->btnResults->isHidden());
        ASSERT_TRUE(f->InsereTabela("casos", QPoint(10, 10)));
        ASSERT_TRUE(f->InsereTabela("mun", QPoint(300, 10)));
        // Inserting the same table again fails with a message. An unknown table also fails, and
        // the test expects two messages from these two calls.
        EXPECT_FALSE(f->InsereTabela("mun", QPoint(300, 200)));
        EXPECT_FALSE(f->InsereTabela("nenhuma", QPoint(0, 200)));
        ASSERT_TRUE(f->Painel("casos"));
        EXPECT_EQ(f->Painel("casos")->Lista()->count(), 5);
        // The two fields are marked in this order, so colunas[0] is mun.nome and colunas[1] is
        // casos.obitos.
        f->modelo.MarcaCampo("mun", 2, true);
        f->modelo.MarcaCampo("casos", 3, true);
        f->modelo.colunas[1].funcao = "Sum";
        f->modelo.colunas[0].agrupa = "Group";
        // This links casos.mun (index 2) to mun.mun (index 1).
        ASSERT_TRUE(f->modelo.Liga("casos", 2, "mun", 1));
        f->Atualiza();
        // A linked field is shown in bold in its panel.
        EXPECT_TRUE(f->Painel("mun")->Lista()->item(1)->font().bold());
        EXPECT_EQ(f->grade->columnCount(), 3);
        EXPECT_EQ(f->grade->item(0, 1)->text(), QStringLiteral("nome"));
        // Row 4 of the grid holds the aggregate function of each column.
        EXPECT_EQ(f->grade->item(4, 2)->text(), QStringLiteral("Sum"));
        EXPECT_TRUE(f->area->RegiaoLigacao(0).isValid());
        f->btnOK->click();
    });
    janela->bOQB->click();
    ASSERT_TRUE(viu);
    ASSERT_EQ(msg.Textos().size(), 2u);
    EXPECT_EQ(msg.Textos()[0], "Esta tabela j\xE1 foi inserida!");
    EXPECT_EQ(janela->LinhasSQL(), (Linhas{"SELECT ", "  mun.nome, ", "  SUM(casos.obitos)", "FROM  casos, mun",
                                           "WHERE  ", "  casos.mun=mun.mun", "GROUP BY  mun.nome"}));
    // OK also saves the model to modelo.qb in the temporary folder.
    ASSERT_TRUE(std::filesystem::exists(pasta / "modelo.qb"));
    msg.Limpa();
    janela->bExecuteClick();
    EXPECT_TRUE(msg.Textos().empty());
    EXPECT_EQ(tabela.NumLinhas, 2);

    // The next builder offers the previous model, and cancelling leaves the editor alone.
    bool viu2 = false;
    teste::QuandoModal([&](QWidget* w) {
        auto* f = qobject_cast<TOQBForm*>(w);
        ASSERT_TRUE(f);
        viu2 = true;
        // Once modelo.qb exists, the next builder offers the reload button.
        EXPECT_FALSE(f->btnReload->isHidden());
        f->btnReloadClick();
        EXPECT_EQ(f->modelo.tabelas.size(), 2u);
        EXPECT_EQ(f->modelo.colunas.size(), 2u);
        EXPECT_EQ(f->modelo.ligacoes.size(), 1u);
        EXPECT_TRUE(f->Painel("mun"));
        EXPECT_TRUE(f->Painel("mun")->Lista()->item(2)->checkState() == Qt::Checked);
        // New empties the model. Cancel then discards it without touching the editor.
        f->btnNewClick();
        EXPECT_TRUE(f->modelo.tabelas.empty());
        f->btnCancel->click();
    });
    janela->bOQB->click();
    ASSERT_TRUE(viu2);
    EXPECT_EQ(janela->LinhasSQL().size(), 7u);

    // OK with no columns says so and keeps the editor's text.
    teste::QuandoModal([&](QWidget* w) {
        auto* f = qobject_cast<TOQBForm*>(w);
        ASSERT_TRUE(f);
        // The model starts empty here, so OK only reports that no columns are selected, and the
        // editor keeps its seven lines.
        f->btnOKClick();
    });
    msg.Limpa();
    janela->bOQB->click();
    EXPECT_EQ(msg.Textos(), Linhas{"N\xE3o h\xE1 colunas selecionadas!"});
    EXPECT_EQ(janela->LinhasSQL().size(), 7u);
}

} // namespace
