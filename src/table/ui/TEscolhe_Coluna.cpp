/*
 * A modal list dialog in which the user picks one entry or marks several. Mostra fills the dialog
 * and runs it, and Marcados reads the selection back as 1-based positions. ComJanela uses the
 * global Escolhe_Coluna when it is set and otherwise a dialog built for that one call.
 * EscolheColuna returns one position, with 0 meaning none. MarcaColunas and MarcaCamposDBF return
 * every marked position, and an empty list on cancel.
 */
#include "table/ui/TEscolhe_Coluna.h"

#include "platform/Texto1252.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace dorvan {

// When this stays null, every call builds and discards its own dialog, parented to the active
// window.
TEscolhe_Coluna* Escolhe_Coluna = nullptr;

TEscolhe_Coluna::TEscolhe_Coluna(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("Escolhe_Coluna"));
    setWindowTitle(QStringLiteral("Escolha a coluna"));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont negrito = ListBox1->font();
    negrito.setBold(true);
    ListBox1->setFont(negrito);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bCancela = new QPushButton(QStringLiteral("Cancela"), this);
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // In a single choice the selected entry is the one that shows the focus, whichever
    // way it was chosen.
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& escolhidas) {
                // Only single mode is handled. A change that only deselected entries arrives with
                // nothing in escolhidas and is ignored.
                if (ListBox1->selectionMode() != QAbstractItemView::SingleSelection || escolhidas.isEmpty()) return;
                const QModelIndex i = escolhidas.indexes().constLast();
                // setCurrentIndex with ClearAndSelect fires selectionChanged again. This test ends
                // that loop: the second time, the index is already current and the only selected
                // entry, so nothing more is set.
                if (i != ListBox1->currentIndex() || ListBox1->selectedItems().size() > 1)
                    ListBox1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
            });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bOK);
    botoes->addWidget(bCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(botoes);
    resize(320, 380);
}

void TEscolhe_Coluna::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Arrow keys and Enter reach the list as soon as the dialog appears, without a click first.
    ListBox1->setFocus();
}

bool TEscolhe_Coluna::Mostra(const std::string& titulo, const std::string& pergunta,
                             const std::vector<std::string>& itens, bool varios) {
    setWindowTitle(ParaQString(titulo));
    Label1->setText(ParaQString(pergunta));
    ListBox1->clear();
    // The mode is set before the entries are added, so the selection handler above already sees
    // the right mode during the refill.
    ListBox1->setSelectionMode(varios ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    for (const auto& item : itens) ListBox1->addItem(ParaQString(item));
    ListBox1->clearSelection();
    // A single choice starts on the first entry, selected: the entry that shows the
    // focus is the one Enter takes. Marks start with none.
    ListBox1->setCurrentRow(varios || itens.empty() ? -1 : 0);
    return exec() == QDialog::Accepted;
}

std::vector<int> TEscolhe_Coluna::Marcados() const {
    std::vector<int> r;
    // Positions are 1-based: a mark on the first entry gives 1. That is why 0 can stand for no
    // choice in EscolheColuna.
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected()) r.push_back(i + 1);
    return r;
}

namespace {

// The window created at start-up, or one made for this call.
template <typename F>
auto ComJanela(F f) {
    if (Escolhe_Coluna) return f(*Escolhe_Coluna);
    // The stack dialog lives only during f, so f must return its result by value and keep no
    // reference to the window.
    TEscolhe_Coluna janela(QApplication::activeWindow());
    return f(janela);
}

std::vector<int> Marca(const std::string& pergunta, const std::vector<std::string>& itens) {
    // An empty list returns at once without showing a dialog.
    if (itens.empty()) return {};
    return ComJanela([&](TEscolhe_Coluna& j) {
        // A cancelled choice is no choice: callers must not act on marks left behind.
        if (!j.Mostra("Marque Colunas", pergunta, itens, true)) return std::vector<int>{};
        return j.Marcados();
    });
}

} // namespace

int EscolheColuna(const std::string& pergunta, const std::vector<std::string>& titulos) {
    // No dialog is shown for zero or one entry: an empty list gives 0 and a single title gives 1,
    // chosen without asking.
    if (titulos.size() <= 1) return static_cast<int>(titulos.size());
    return ComJanela([&](TEscolhe_Coluna& j) {
        if (!j.Mostra("Escolhe Coluna", pergunta, titulos, false)) return 0;
        auto marcados = j.Marcados();
        // In single mode at most one entry is selected, so front is the choice. With none selected
        // the result is 0, as on cancel.
        return marcados.empty() ? 0 : marcados.front();
    });
}

std::vector<int> MarcaColunas(const std::string& pergunta, const std::vector<std::string>& titulos) {
    return Marca(pergunta, titulos);
}

std::vector<int> MarcaCamposDBF(const std::vector<std::string>& nomesCampos, const std::string& pergunta) {
    return Marca(pergunta, nomesCampos);
}

} // namespace dorvan
