/*
 * Converts fonts between FonteGrafico and QFont, and runs the dialog that edits one axis's
 * options. Mostra fills the controls from an OpcoesEixo and keeps its font. Opcoes reads the
 * controls back into a new OpcoesEixo. The font comes back changed only when bFontClick accepted
 * one from the font dialog in between; otherwise the kept original is returned. OK accepts the
 * dialog, and the caller reads Opcoes afterwards.
 */
#include "analysis/ui/TFChartAxis.h"

#include "platform/Texto1252.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvan {

// Starts from padrao, so an empty name or a size of 0 or less keeps the default's family or size,
// while bold and italic are always taken from f.
QFont ParaQFont(const FonteGrafico& f, const QFont& padrao) {
    QFont q = padrao;
    if (!f.Nome.empty()) q.setFamily(ParaQString(f.Nome));
    if (f.Tamanho > 0) q.setPointSize(f.Tamanho);
    q.setBold(f.Negrito);
    q.setItalic(f.Italico);
    return q;
}

FonteGrafico DeQFont(const QFont& f) {
    FonteGrafico r;
    r.Nome = DeQString(f.family());
    // pointSize is -1 for a font sized in pixels; clamping to 0 makes ParaQFont keep the default
    // size for it.
    r.Tamanho = std::max(0, f.pointSize());
    r.Negrito = f.bold();
    r.Italico = f.italic();
    return r;
}

TFChartAxis::TFChartAxis(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FChartAxis"));
    auto* v = new QVBoxLayout(this);
    // Each control goes below the last one, under its own name.
    auto poe = [&](auto* controle, const char* nome) {
        controle->setObjectName(QString::fromLatin1(nome));
        v->addWidget(controle);
        return controle;
    };
    // Each check box gets its text converted from 1252 bytes and is placed below the previous
    // control by poe.
    auto caixa = [&](const char* nome, const char* texto) {
        return poe(new QCheckBox(ParaQString(texto), this), nome);
    };
    cbGrade = caixa("cbGrade", "&Grade vis\xEDvel");
    cbLog = caixa("cbLog", "Escala &Logar\xEDtmica");
    cbInv = caixa("cbInv", "Escala &Inversa");
    cbTextos = caixa("cbTextos", "&Mostrar escala");
    v->addWidget(new QLabel(ParaQString("T\xEDtulo da escala"), this));
    edTitulo = poe(new QLineEdit(this), "edTitulo");
    bFont = poe(new QPushButton(QStringLiteral("&Fonte da escala"), this), "bFont");
    cbMostraZero = caixa("cbMostraZero", "Mostrar &Zero");
    bOK = poe(new QPushButton(QStringLiteral("OK"), this), "bOK");
    bOK->setDefault(true);
    connect(bFont, &QPushButton::clicked, this, [this] { bFontClick(); });
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFChartAxis::Mostra(const OpcoesEixo& o) {
    cbGrade->setChecked(o.Grade);
    cbLog->setChecked(o.Logaritmico);
    cbInv->setChecked(o.Invertido);
    cbTextos->setChecked(o.MostraRotulos);
    edTitulo->setText(ParaQString(o.Titulo));
    fonteOriginal_ = o.Fonte;
    fonteEscolhida_ = false;
    // Fonte starts from the axis font laid over the dialog's own font, so the font dialog opens on
    // what the axis would show.
    Fonte = ParaQFont(o.Fonte, font());
    cbMostraZero->setChecked(o.MostraZero);
}

OpcoesEixo TFChartAxis::Opcoes() const {
    OpcoesEixo o;
    o.Grade = cbGrade->isChecked();
    o.Logaritmico = cbLog->isChecked();
    o.Invertido = cbInv->isChecked();
    o.MostraRotulos = cbTextos->isChecked();
    o.Titulo = DeQString(edTitulo->text());
    // An untouched font stays as it was (a default font keeps following the window's).
    o.Fonte = fonteEscolhida_ ? DeQFont(Fonte) : fonteOriginal_;
    o.MostraZero = cbMostraZero->isChecked();
    return o;
}

void TFChartAxis::bFontClick() {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, Fonte, this);
    // A cancelled font dialog leaves both Fonte and fonteEscolhida_ untouched, so Opcoes still
    // returns the original font.
    if (!ok) return;
    Fonte = f;
    fonteEscolhida_ = true;
}

} // namespace dorvan
