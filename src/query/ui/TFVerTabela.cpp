/*
 * Shows one database table in a modal dialog, with ten navigator buttons above a grid.
 * MostraVerTabela gets a model from the engine, reuses the start-up viewer or builds a temporary
 * one, hands over the model with a release callback and a refusal text, and runs the dialog. The
 * grid starts read-only, with the browsing buttons and refresh visible. "Alterar" toggles the
 * changing buttons, or shows the refusal text when one is set. Each button first sets the grid's
 * edit triggers and then acts on the model; a refused write is shown and reverted. Closing posts
 * pending edits, then detaches and releases the model.
 */
#include "query/ui/TFVerTabela.h"

#include "data/TabelasDBF.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/db/BancoDados.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace dorvan {

// The destructor clears this pointer, so it never points at a deleted viewer.
TFVerTabela* FVerTabela = nullptr;

namespace {

struct DescricaoBotao {
    const char* nome;
    const char* simbolo;
    const char* dica; // 1252
};
// Holds one entry per Botao, in enum order, because the constructor indexes it by button number.
// Reordering the enum needs the same change here.
const DescricaoBotao Descricoes[TFVerTabela::NumBotoes] = {
    {"nbFirst", "|<", "Primeiro registro"},    {"nbPrior", "<", "Registro anterior"},
    {"nbNext", ">", "Pr\xF3ximo registro"},    {"nbLast", ">|", "\xDAltimo registro"},
    {"nbInsert", "+", "Insere registro"},      {"nbDelete", "-", "Remove registro"},
    {"nbEdit", "^", "Altera registro"},        {"nbPost", "\xFC", "Efetiva altera\xE7\xE3o"},
    {"nbCancel", "x", "Cancela altera\xE7\xE3o"}, {"nbRefresh", "@", "Atualiza os dados"},
};

} // namespace

TFVerTabela::TFVerTabela(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FVerTabela"));
    setWindowTitle(QStringLiteral("Ver Tabela"));
    setSizeGripEnabled(true);
    resize(640, 420);

    auto* topo = new QHBoxLayout;
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    for (int b = 0; b < NumBotoes; ++b) {
        auto* botao = new QToolButton(DBNavigator1);
        botao->setObjectName(QString::fromLatin1(Descricoes[b].nome));
        botao->setText(ParaQString(Descricoes[b].simbolo));
        botao->setToolTip(ParaQString(Descricoes[b].dica));
        connect(botao, &QToolButton::clicked, this, [this, b] { Navega(static_cast<Botao>(b)); });
        nav->addWidget(botao);
        Botoes[static_cast<std::size_t>(b)] = botao;
    }
    sbAltera = new QToolButton(this);
    sbAltera->setObjectName(QStringLiteral("sbAltera"));
    sbAltera->setText(QStringLiteral("Alterar"));
    sbAltera->setToolTip(QStringLiteral("Alterar o banco de dados!"));
    bFechar = new QPushButton(QStringLiteral("&Retorna"), this);
    bFechar->setObjectName(QStringLiteral("bFechar"));
    bFechar->setAutoDefault(false);
    topo->addWidget(DBNavigator1);
    topo->addWidget(sbAltera);
    topo->addStretch();
    topo->addWidget(bFechar);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(DBGrid1, 1);

    connect(sbAltera, &QToolButton::clicked, this, [this] { sbAlteraClick(); });
    connect(bFechar, &QPushButton::clicked, this, &QDialog::reject);
    MostraBotoes(false);
    // Refresh comes after Ultimo, so the call above hid it; it is shown again so browsing can
    // reload.
    Botoes[Atualiza]->setVisible(true);
}

TFVerTabela::~TFVerTabela() {
    // A temporary viewer made by MostraVerTabela leaves the global pointer alone.
    if (FVerTabela == this) FVerTabela = nullptr;
}

void TFVerTabela::DefineModelo(QSqlTableModel* modelo, std::function<void()> aoFechar, std::string recusa) {
    modelo_ = modelo;
    aoFechar_ = std::move(aoFechar);
    recusa_ = std::move(recusa);
    // Like a data-aware grid: a changed row is written when the user leaves it.
    if (modelo_) modelo_->setEditStrategy(QSqlTableModel::OnRowChange);
    DBGrid1->setModel(modelo_);
    // Grid edits are locked again, because a previous table may have left the grid writable.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selecting the first cell gives Anterior and Proximo a row to start from.
    if (modelo_ && modelo_->rowCount() > 0) DBGrid1->setCurrentIndex(modelo_->index(0, 0));
}

void TFVerTabela::MostraBotoes(bool todos) {
    for (int b = 0; b < NumBotoes; ++b) Botoes[static_cast<std::size_t>(b)]->setVisible(todos || b <= Ultimo);
}

// isHidden reflects the explicit setting even while the dialog is off screen, where isVisible
// would report false. Insere stands for the whole changing set, since MostraBotoes shows or hides
// them together.
bool TFVerTabela::TodosBotoes() const { return !Botoes[Insere]->isHidden(); }

bool TFVerTabela::GradeEditavel() const { return DBGrid1->editTriggers() != QAbstractItemView::NoEditTriggers; }

void TFVerTabela::sbAlteraClick() {
    // A table that cannot be changed says so before anything is typed into it.
    if (!TodosBotoes() && !recusa_.empty()) {
        MensagensAtuais().Mostra(recusa_);
        return;
    }
    MostraBotoes(!TodosBotoes());
}

void TFVerTabela::MostraRecusa() {
    // The engine's own words: Qt appends its driver's line ("unable to fetch row"),
    // which only repeats that the write failed.
    const QSqlError erro = modelo_->lastError();
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty()) texto = erro.text().trimmed();
    // A fixed message is used when the engine and Qt both give no text.
    MensagensAtuais().Mostra(texto.isEmpty() ? "Erro ao gravar o registro" : DeQString(texto));
}

void TFVerTabela::DBNavigator1BeforeAction(Botao b) {
    // Only Insere and Altera make the grid writable. Any other button, Efetiva included, locks it
    // again.
    DBGrid1->setEditTriggers(b == Insere || b == Altera ? QAbstractItemView::DoubleClicked |
                                                              QAbstractItemView::EditKeyPressed |
                                                              QAbstractItemView::AnyKeyPressed
                                                        : QAbstractItemView::NoEditTriggers);
}

void TFVerTabela::Posta() {
    if (!modelo_) return;
    // Leaving the cell closes an open editor, which hands over its text.
    const QModelIndex atual = DBGrid1->currentIndex();
    const int linha = atual.row(), coluna = atual.column();
    DBGrid1->setCurrentIndex(QModelIndex());
    if (modelo_->isDirty() && !modelo_->submitAll()) {
        MostraRecusa();
        // The refused change is dropped: the grid shows what the table holds, and
        // nothing is left pending to be refused again.
        modelo_->revertAll();
    }
    // The old position is restored only if it still exists. For example, an inserted row 5 that
    // revertAll drops leaves 5 rows, so no cell is selected.
    if (linha >= 0 && linha < modelo_->rowCount()) DBGrid1->setCurrentIndex(modelo_->index(linha, coluna));
}

void TFVerTabela::Navega(Botao b) {
    DBNavigator1BeforeAction(b);
    if (!modelo_) return;
    const int linhas = modelo_->rowCount();
    const QModelIndex atual = DBGrid1->currentIndex();
    // With no current cell, movement counts from row 0, column 0.
    const int linha = atual.isValid() ? atual.row() : 0;
    const int coluna = atual.isValid() ? atual.column() : 0;
    // Out-of-range rows are ignored, so Anterior on row 0 and Proximo on the last row do nothing.
    auto vai = [&](int r) {
        if (r >= 0 && r < modelo_->rowCount()) DBGrid1->setCurrentIndex(modelo_->index(r, coluna));
    };
    switch (b) {
    case Primeiro: vai(0); break;
    case Anterior: vai(linha - 1); break;
    case Proximo: vai(linha + 1); break;
    case Ultimo: vai(linhas - 1); break;
    case Insere: {
        // The new row goes below the current one: current row 2 inserts at 3, and an empty table
        // inserts at 0.
        const int r = linhas == 0 ? 0 : linha + 1;
        if (modelo_->insertRow(r)) {
            vai(r);
            DBGrid1->edit(DBGrid1->currentIndex());
        }
        break;
    }
    case Remove:
        if (linhas > 0 && atual.isValid() &&
            MensagensAtuais().SimOuNao("Confirme", "Remove o registro?")) {
            // Either the removal itself or the submit of what remains pending can fail; both are
            // shown and undone.
            if (!modelo_->removeRow(linha) || (modelo_->isDirty() && !modelo_->submitAll())) {
                MostraRecusa();
                modelo_->revertAll();
            }
            modelo_->select();
            // The position is clamped after the reload. Removing row 4 of 5 moves to row 3;
            // removing the only row gives -1, which vai ignores.
            vai(std::min(linha, modelo_->rowCount() - 1));
        }
        break;
    case Altera:
        if (atual.isValid()) DBGrid1->edit(atual);
        break;
    case Efetiva: Posta(); break;
    // Drops every pending change without writing it.
    case Cancela: modelo_->revertAll(); break;
    case Atualiza:
        // Posting before the reload keeps typed changes from being lost.
        Posta();
        modelo_->select();
        vai(std::min(linha, modelo_->rowCount() - 1));
        break;
    // NumBotoes is the count of buttons, not a button.
    case NumBotoes: break;
    }
}

void TFVerTabela::done(int r) {
    // FormClose: what was typed is kept, the table closed, and the next opening browses.
    Posta();
    DBGrid1->setModel(nullptr);
    modelo_ = nullptr;
    if (aoFechar_) {
        // The callback is moved out and cleared before it runs, so a second done cannot release
        // the model twice.
        auto fecha = std::move(aoFechar_);
        aoFechar_ = nullptr;
        fecha();
    }
    // Puts the viewer back on the browsing buttons for the next table.
    if (TodosBotoes()) sbAlteraClick();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QDialog::done(r);
}

void MostraVerTabela(MotorBD& motor, const std::string& alias, const std::string& tabela, bool podeAlterar,
                     QWidget* pai) {
    QSqlTableModel* modelo = nullptr;
    try {
        modelo = motor.CriaModelo(alias, tabela);
    } catch (const std::exception&) {
        // When the engine cannot open the table, the viewer is not shown.
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
        return;
    }
    std::unique_ptr<TFVerTabela> local;
    // The start-up viewer is reused. Without it, a temporary viewer owned by local is destroyed on
    // return.
    TFVerTabela* j = FVerTabela;
    if (!j) {
        local = std::make_unique<TFVerTabela>(pai);
        j = local.get();
    }
    j->setWindowTitle(ParaQString(alias + ":" + tabela));
    j->sbAltera->setVisible(podeAlterar);
    // The tables of a STANDARD alias are DBF and DBC files that SQL only reads.
    j->DefineModelo(modelo, [&motor, modelo] { motor.LiberaModelo(modelo); },
                    motor.EhServidorSQL(alias) ? std::string() : MensagemSomenteLeitura(tabela));
    j->exec();
}

} // namespace dorvan
