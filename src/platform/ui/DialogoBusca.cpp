/*
 * Find and replace for a QsciScintilla editor. DialogoBusca only builds the form and passes its
 * button clicks to the AoLocalizar and AoSubstituir callbacks, and the free functions search and
 * replace using its fields. BuscaNoEditor creates one find and one replace dialog and wires their
 * callbacks to those functions. QuadroEditor adds the Edit menu actions and routes them to one
 * editor; AcrescentaEdicao must run before LigaEditor, which connects the actions it created, and
 * the Click handlers need LigaEditor to have set editor_ and busca_.
 */
#include "platform/ui/DialogoBusca.h"

#include "platform/Texto1252.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <utility>

namespace dorvan {

// Substituto is created only when substituir is true, so only a replace dialog may be passed to
// SubstituiNoEditor.
DialogoBusca::DialogoBusca(bool substituir, QWidget* pai) : QDialog(pai) {
    setObjectName(substituir ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(substituir ? QStringLiteral("Substituir") : QStringLiteral("Localizar"));
    Texto = new QLineEdit(this);
    Maiusculas = new QCheckBox(QStringLiteral("Diferenciar mai\u00FAsculas de min\u00FAsculas"), this);
    PalavraInteira = new QCheckBox(QStringLiteral("Palavra inteira"), this);
    ParaCima = new QRadioButton(QStringLiteral("Acima"), this);
    ParaBaixo = new QRadioButton(QStringLiteral("Abaixo"), this);
    ParaBaixo->setChecked(true);
    auto* campos = new QVBoxLayout;
    auto* l1 = new QHBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("Localizar:"), this));
    l1->addWidget(Texto);
    campos->addLayout(l1);
    if (substituir) {
        Substituto = new QLineEdit(this);
        auto* l2 = new QHBoxLayout;
        l2->addWidget(new QLabel(QStringLiteral("Substituir por:"), this));
        l2->addWidget(Substituto);
        campos->addLayout(l2);
    }
    campos->addWidget(PalavraInteira);
    campos->addWidget(Maiusculas);
    auto* direcao = new QGroupBox(QStringLiteral("Dire\u00E7\u00E3o"), this);
    auto* ld = new QHBoxLayout(direcao);
    ld->addWidget(ParaCima);
    ld->addWidget(ParaBaixo);
    campos->addWidget(direcao);

    auto* botoes = new QVBoxLayout;
    auto* proxima = new QPushButton(QStringLiteral("Localizar pr\u00F3xima"), this);
    proxima->setObjectName(QStringLiteral("bLocaliza"));
    proxima->setDefault(true);
    // With no callback set, the click does nothing.
    connect(proxima, &QPushButton::clicked, this, [this] {
        if (AoLocalizar) AoLocalizar();
    });
    botoes->addWidget(proxima);
    if (substituir) {
        auto* um = new QPushButton(QStringLiteral("Substituir"), this);
        um->setObjectName(QStringLiteral("bSubstitui"));
        auto* todas = new QPushButton(QStringLiteral("Substituir todas"), this);
        todas->setObjectName(QStringLiteral("bSubstituiTodas"));
        // SubstituirTodas is set before the callback runs, so SubstituiNoEditor can tell the two
        // buttons apart.
        connect(um, &QPushButton::clicked, this, [this] {
            SubstituirTodas = false;
            if (AoSubstituir) AoSubstituir();
        });
        connect(todas, &QPushButton::clicked, this, [this] {
            SubstituirTodas = true;
            if (AoSubstituir) AoSubstituir();
        });
        botoes->addWidget(um);
        botoes->addWidget(todas);
    }
    auto* cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    // The dialog is hidden rather than closed, so it keeps its fields for the next time it is
    // shown.
    connect(cancela, &QPushButton::clicked, this, &QDialog::hide);
    botoes->addWidget(cancela);
    botoes->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(campos, 1);
    layout->addLayout(botoes);
}

// When searching down, the search starts after the selection; when searching up, it starts at the
// selection's start, so the match already selected is not found again. With no selection, where
// getSelection gives -1, it starts at the cursor. The text is matched literally with no wrapping,
// and an empty text finds nothing without a search.
bool LocalizaNoEditor(QsciScintilla& editor, const DialogoBusca& d) {
    const QString texto = d.Texto->text();
    const bool paraFrente = !d.ParaCima->isChecked();
    int l0 = -1, i0 = -1, l1 = -1, i1 = -1;
    editor.getSelection(&l0, &i0, &l1, &i1);
    int linha = 0, indice = 0;
    if (l0 < 0)
        editor.getCursorPosition(&linha, &indice);
    else if (paraFrente)
        linha = l1, indice = i1;
    else
        linha = l0, indice = i0;
    return !texto.isEmpty() && editor.findFirst(texto, false, d.Maiusculas->isChecked(),
                                                d.PalavraInteira->isChecked(), false, paraFrente, linha, indice);
}

bool TemSelecaoNoEditor(QsciScintilla& editor) {
    // The message returns nonzero when the selection is empty.
    return editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEMPTY) == 0;
}

QString TextoSelecionadoNoEditor(QsciScintilla& editor) {
    if (!TemSelecaoNoEditor(editor)) return {};
    // A null buffer asks only for the length; the real read gets one spare byte for the
    // terminating NUL.
    const long n = editor.SendScintilla(QsciScintillaBase::SCI_GETSELTEXT, 0UL, static_cast<char*>(nullptr));
    QByteArray bytes(static_cast<qsizetype>(std::max(0L, n)) + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETSELTEXT, 0UL, bytes.data());
    // The editor's bytes are decoded as UTF-8.
    return QString::fromUtf8(bytes.constData());
}

// Replaces the selection if it equals the search text, with case as the dialog says, then finds
// the next match and warns when there is none. For one replacement it stops there with that match
// selected. For all, it hides the dialog and replaces each further match inside one undo action,
// so a single undo restores everything; it stops when a silent search fails.
void SubstituiNoEditor(QsciScintilla& editor, DialogoBusca& d, const std::function<bool(bool avisa)>& localiza) {
    const QString busca = d.Texto->text();
    const QString novo = d.Substituto->text();
    const bool paraTras = d.ParaCima->isChecked();
    auto substitui = [&] {
        int l0 = 0, i0 = 0, l1 = 0, i1 = 0;
        editor.getSelection(&l0, &i0, &l1, &i1);
        editor.replaceSelectedText(novo);
        // When searching up, the cursor goes back to where the replaced text began, so the next
        // upward search starts before the new text.
        if (paraTras) editor.setCursorPosition(l0, i0);
    };
    // The selection is read from the editor itself, so a block chosen a moment ago counts.
    if (TemSelecaoNoEditor(editor)) {
        const Qt::CaseSensitivity cs = d.Maiusculas->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (TextoSelecionadoNoEditor(editor).compare(busca, cs) == 0) substitui();
    }
    if (!localiza(true)) return;
    if (!d.SubstituirTodas) return;
    d.hide();
    editor.beginUndoAction();
    do {
        substitui();
    } while (localiza(false));
    editor.endUndoAction();
}

// The dialogs get pai as their Qt parent; the callbacks capture this, so this object must outlive
// any click on them.
BuscaNoEditor::BuscaNoEditor(QsciScintilla& editor, QWidget* pai, std::function<void(const std::string&)> naoEncontrada)
    : Localizar(new DialogoBusca(false, pai)), Substituir(new DialogoBusca(true, pai)), editor_(editor),
      naoEncontrada_(std::move(naoEncontrada)) {
    Localizar->AoLocalizar = [this] { Localiza(*Localizar, true); };
    Substituir->AoLocalizar = [this] { Localiza(*Substituir, true); };
    Substituir->AoSubstituir = [this] { SubstituiSelecao(); };
}

void BuscaNoEditor::MostraLocalizar() const {
    Localizar->show();
    Localizar->raise();
}

void BuscaNoEditor::MostraSubstituir() const {
    Substituir->show();
    Substituir->raise();
}

bool BuscaNoEditor::Localiza(const DialogoBusca& d, bool avisa) const {
    const bool achou = LocalizaNoEditor(editor_, d);
    // The warning gets the search text converted to 1252.
    if (!achou && avisa) naoEncontrada_(DeQString(d.Texto->text()));
    return achou;
}

void BuscaNoEditor::SubstituiSelecao() const {
    SubstituiNoEditor(editor_, *Substituir, [this](bool avisa) { return Localiza(*Substituir, avisa); });
}

// Undo and redo follow the editor's history, the actions in comSelecao follow whether a selection
// exists, and paste is enabled only while the clipboard holds text.
void HabilitaMenuEditar(QsciScintilla& editor, QAction* desfazer, QAction* refazer,
                        std::initializer_list<QAction*> comSelecao, QAction* colar) {
    const bool sel = TemSelecaoNoEditor(editor);
    desfazer->setEnabled(editor.isUndoAvailable());
    refazer->setEnabled(editor.isRedoAvailable());
    for (QAction* a : comSelecao)
        a->setEnabled(sel);
    const QClipboard* cb = QApplication::clipboard();
    colar->setEnabled(cb && !cb->text().isEmpty());
}

QuadroEditor::QuadroEditor() = default;
QuadroEditor::~QuadroEditor() = default;

// The redo shortcut comes from the caller; the other shortcuts are fixed.
void QuadroEditor::AcrescentaEdicao(QMenu* editar, const QKeySequence& atalhoRefazer) {
    Desfazer1 = editar->addAction(QStringLiteral("Desfazer"));
    Desfazer1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    Refazer1 = editar->addAction(QStringLiteral("Refazer"));
    Refazer1->setShortcut(atalhoRefazer);
    Copiar1 = editar->addAction(QStringLiteral("Copiar"));
    Copiar1->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    Cortar1 = editar->addAction(QStringLiteral("Cortar"));
    Cortar1->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    Colar1 = editar->addAction(QStringLiteral("Colar"));
    Colar1->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
}

void QuadroEditor::LigaEditor(QsciScintilla& editor, QWidget* pai, QAction* localizar, QAction* substituir,
                              std::function<void(const std::string&)> naoEncontrada) {
    editor_ = &editor;
    busca_ = std::make_unique<BuscaNoEditor>(editor, pai, std::move(naoEncontrada));
    // FindDialog1 and ReplaceDialog1 point at the same dialogs that BuscaNoEditor created.
    FindDialog1 = busca_->Localizar;
    ReplaceDialog1 = busca_->Substituir;
    // Each action is paired with the member it triggers; pai is the connection context, so the
    // connections end when pai is destroyed.
    const std::pair<QAction*, void (QuadroEditor::*)()> comandos[] = {
        {Desfazer1, &QuadroEditor::Desfazer1Click}, {Refazer1, &QuadroEditor::Refazer1Click},
        {Copiar1, &QuadroEditor::Copiar1Click},     {Cortar1, &QuadroEditor::Cortar1Click},
        {Colar1, &QuadroEditor::Colar1Click},       {localizar, &QuadroEditor::Localizar1Click},
        {substituir, &QuadroEditor::Substituir1Click}};
    for (const auto& [acao, comando] : comandos)
        QObject::connect(acao, &QAction::triggered, pai, [this, comando] { (this->*comando)(); });
}

void QuadroEditor::Desfazer1Click() { editor_->undo(); }
void QuadroEditor::Refazer1Click() { editor_->redo(); }
void QuadroEditor::Copiar1Click() { editor_->copy(); }
void QuadroEditor::Cortar1Click() { editor_->cut(); }
void QuadroEditor::Colar1Click() { editor_->paste(); }

void QuadroEditor::Localizar1Click() { busca_->MostraLocalizar(); }
void QuadroEditor::Substituir1Click() { busca_->MostraSubstituir(); }
bool QuadroEditor::Localiza(const DialogoBusca& d, bool avisa) { return busca_->Localiza(d, avisa); }
// These forward to the same paths that the dialogs' own buttons take.
void QuadroEditor::FindDialog1Find() { Localiza(*FindDialog1, true); }
void QuadroEditor::ReplaceDialog1Find() { Localiza(*ReplaceDialog1, true); }
void QuadroEditor::ReplaceDialog1Replace() { busca_->SubstituiSelecao(); }

} // namespace dorvan
