/*
 * A dialog that shows lines of text in a fixed-width, non-wrapping plain-text editor, with buttons
 * to copy, save, print and close. Text goes in through AcrescentaLinha and comes out through
 * Linhas. Salvar and ImprimeEm both read the text through Linhas, so the file and the printout
 * hold the same lines. Salvar asks for the file name through the replaceable PerguntaArquivo
 * callback rather than opening a dialog itself.
 */
#include "table/ui/TInfo.h"

#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/ui/Janelas.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace dorvan {

TInfo* Info = nullptr;

namespace {
constexpr int kLarguraBotao = 90;
constexpr int kAlturaPainel = 40;
} // namespace

TInfo::TInfo(QWidget* pai) : QDialog(pai, JanelaAuxiliar) {
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    UsaFonteFixa(Memo);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* painel = new QWidget(this);
    painel->setFixedHeight(kAlturaPainel);
    // Four buttons with five equal gaps around them, whatever the width.
    auto* fila = new QHBoxLayout(painel);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    fila->addStretch(1);
    // Each button gets a stretch after it; with the stretch added just before, four buttons get
    // five stretches. setAutoDefault(false) keeps Enter from pressing whichever button has focus.
    auto botao = [painel, fila](const char* texto, const char* dica) {
        auto* b = new QPushButton(QString::fromUtf8(texto), painel);
        b->setToolTip(QString::fromUtf8(dica));
        b->setFixedWidth(kLarguraBotao);
        b->setAutoDefault(false);
        fila->addWidget(b);
        fila->addStretch(1);
        return b;
    };
    bCopiar = botao("&Copiar", "Copia tudo para o clipboard");
    bSalvar = botao("&Salvar", "Salva em um arquivo");
    bImprimir = botao("&Imprimir", "Imprime resultados");
    bFechar = botao("&Fechar", "Fecha esta janela");
    connect(bCopiar, &QPushButton::clicked, this, &TInfo::Copiar);
    connect(bSalvar, &QPushButton::clicked, this, &TInfo::Salvar);
    connect(bImprimir, &QPushButton::clicked, this, &TInfo::Imprimir);
    connect(bFechar, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo, 1);
    layout->addWidget(painel);

    // A cancelled dialog gives an empty name, which Salvar treats as nothing to do.
    PerguntaArquivo = [this] {
        QString nome = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Arquivos text (*.txt)"));
        return nome.toStdString();
    };
    resize(600, 420);
}

void TInfo::Limpa() {
    Memo->clear();
    // A caption set for earlier text (a file's structure) would name the wrong thing.
    setWindowTitle(QStringLiteral("Info"));
}

void TInfo::AcrescentaLinha(const std::string& linha) { Memo->appendPlainText(ParaQString(linha)); }

// A QTextDocument always holds at least one block, so without this check an empty memo would give
// one empty line instead of none.
std::vector<std::string> TInfo::Linhas() const {
    std::vector<std::string> linhas;
    if (Memo->document()->isEmpty()) return linhas;
    for (QTextBlock b = Memo->document()->begin(); b.isValid(); b = b.next()) linhas.push_back(DeQString(b.text()));
    return linhas;
}

void TInfo::Copiar() {
    // With no selection the whole text is selected and stays selected after the copy.
    if (!Memo->textCursor().hasSelection()) Memo->selectAll();
    Memo->copy();
}

void TInfo::Salvar() {
    std::string nome = PerguntaArquivo ? PerguntaArquivo() : std::string();
    if (nome.empty()) return;
    std::string texto;
    // Every line, the last included, ends in CRLF: lines "a" and "b" give "a\r\nb\r\n".
    for (const auto& l : Linhas()) texto += l + "\r\n";
    GravaArquivoInteiro(nome, texto);
    // A modal dialog closes with accept after a save; a non-modal one stays open.
    if (isModal()) accept();
}

void TInfo::Imprimir() {
    // An empty memo returns before a printer is set up, and no message is shown.
    if (Memo->document()->isEmpty()) return;
    QPrinter impressora;
    if (!ImprimeEm(impressora)) MensagensAtuais().Mostra("Erro na Impress\xE3o.");
}

bool TInfo::ImprimeEm(QPrinter& impressora) {
    if (!impressora.isValid()) return false;
    QPainter p;
    if (!p.begin(&impressora)) return false;
    QFont fonte = FonteFixa(10);
    p.setFont(fonte);
    const int altura = p.fontMetrics().lineSpacing();
    const int fimPagina = p.viewport().height();
    // y is a baseline, so starting at the ascent puts the first line's top at the page's top. With
    // ascent 11, spacing 14 and a 100-pixel viewport, baselines run 11, 25, … 95; the next one,
    // 109, starts a new page, so seven lines fit on each page.
    int y = p.fontMetrics().ascent();
    for (const auto& linha : Linhas()) {
        if (y > fimPagina) {
            if (!impressora.newPage()) return false;
            y = p.fontMetrics().ascent();
        }
        p.drawText(0, y, ParaQString(linha));
        y += altura;
    }
    return p.end();
}

// Escape saves through Salvar and returns, so QDialog never sees the key and does not close the
// dialog. Every other key goes to QDialog.
void TInfo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Salvar();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace dorvan
