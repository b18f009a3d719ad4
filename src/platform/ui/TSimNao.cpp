/*
 * Shows a modal yes/no question: a centered, wrapping message above two buttons that accept and
 * reject the dialog. Pergunta fills in the title and text, resizes the box and runs it. SimOuNao
 * reuses the shared SimNao box when one is set, and otherwise builds a box for that one question.
 */
#include "platform/ui/TSimNao.h"

#include "platform/Texto1252.h"
#include "platform/ui/Medidas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace dorvan {

// While this is null, SimOuNao makes a new box for every question.
TSimNao* SimNao = nullptr;

TSimNao::TSimNao(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("SimNao"));
    Mensagem = new QLabel(this);
    Mensagem->setObjectName(QStringLiteral("Mensagem"));
    Mensagem->setAlignment(Qt::AlignCenter);
    Mensagem->setWordWrap(true);
    Mensagem->setMinimumWidth(280);
    bSim = new QPushButton(QStringLiteral("&Sim"), this);
    bNao = new QPushButton(QStringLiteral("&Não"), this);
    bSim->setObjectName(QStringLiteral("bSim"));
    bNao->setObjectName(QStringLiteral("bNao"));
    connect(bSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(bNao, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bSim);
    botoes->addWidget(bNao);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Mensagem, 1);
    layout->addLayout(botoes);
}

void TSimNao::keyPressEvent(QKeyEvent* e) {
    // The buttons' letters answer alone too, as they do with Alt.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (e->key() == Qt::Key_S) {
            bSim->click();
            return;
        }
        if (e->key() == Qt::Key_N) {
            bNao->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

bool TSimNao::Pergunta(const std::string& titulo, const std::string& mensagem) {
    // An empty title is replaced by a default one.
    setWindowTitle(ParaQString(titulo.empty() ? std::string("Sim ou N\xE3o?") : titulo));
    Mensagem->setText(ParaQString(mensagem));
    // The box is kept between questions: sized again, so a longer question that
    // wraps to more lines is shown whole, and a longer title too.
    AjustaAoConteudo(this);
    // Making bSim the default button means Enter answers yes; Escape rejects, as in any QDialog.
    bSim->setDefault(true);
    bSim->setFocus();
    return exec() == QDialog::Accepted;
}

bool SimOuNao(const std::string& titulo, const std::string& mensagem) {
    if (SimNao) return SimNao->Pergunta(titulo, mensagem);
    // Parented to the active window so it shows over it; the box is destroyed when SimOuNao
    // returns.
    TSimNao janela(QApplication::activeWindow());
    return janela.Pergunta(titulo, mensagem);
}

} // namespace dorvan
