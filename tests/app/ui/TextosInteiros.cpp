/*
 * Finds the texts of a window that would be drawn cut and returns one line per fault, naming the
 * widget's class and object name, the text, and the pixels it needs against the pixels it has.
 * TextosCortados walks the window and each child drawn in that same window, and picks a measure by
 * widget type: labels, buttons, group titles, tabs, and the headers and cells of item views.
 * TituloCortado estimates the title bar. Achados::Mede joins both for the program's own window
 * classes and keeps each fault once. MedeModal measures, then closes, the dialog that a given call
 * opens.
 */
#include "app/ui/TextosInteiros.h"

#include "support/DirigeJanelas.h"

#include <QAbstractButton>
#include <QDialog>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace dorvan::teste {

namespace {

// Class name, a space and the object name: the prefix of every fault line, and of the key
// Achados::Mede uses to drop repeats.
std::string Nome(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
}

// The text as drawn: a single "&" marks the shortcut and is not drawn.
QString SemAtalho(QString s) {
    // A literal "&&" is parked as \x01 so the removal below takes only the shortcut marks, then it
    // comes back as one "&": "&Salvar && sair" gives "Salvar & sair".
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// Multi-line text needs the width of its widest line: "ab\nabcd" measures as "abcd".
int LarguraTexto(const QFontMetrics& fm, const QString& s) {
    int w = 0;
    for (const QString& linha : s.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(linha));
    return w;
}

// The Unicode ellipsis and three plain dots both count as a cut made on purpose.
bool Reticencias(const QString& s) { return s.endsWith(QChar(0x2026)) || s.endsWith(QStringLiteral("...")); }

// Nenhum: the text is measured as usual; ComAviso: a cut with the whole text in the tooltip;
// NoNumero: such a cut that falls between two digits.
enum class Corte { Nenhum, ComAviso, NoNumero };

// A text cut on purpose: an ellipsis and the whole text in the tooltip; a fault still
// when the cut fell inside a number (a number is never cut).
Corte CorteDe(const QWidget* w, const QString& texto) {
    if (!Reticencias(texto)) return Corte::Nenhum;
    QString inicio = texto;
    // Drops the ellipsis (one character, or three for "...") so the start that is still shown can
    // be found in the tooltip.
    inicio.chop(texto.endsWith(QChar(0x2026)) ? 1 : 3);
    const QString dica = w->toolTip();
    // Without a tooltip that holds the shown start, or with a tooltip equal to the text, the
    // ellipsis counts as part of the text and the text is measured.
    if (dica.isEmpty() || dica == texto || !dica.contains(inicio.trimmed())) return Corte::Nenhum;
    const qsizetype corte = dica.indexOf(inicio) + inicio.size();
    // Text "Pop 12..." with tooltip "Pop 1234": the start is "Pop 12", the cut falls at index 6 of
    // the tooltip on '3', and the start ends in '2', so the cut is inside a number.
    const bool noNumero = !inicio.isEmpty() && inicio.back().isDigit() && corte < dica.size() && dica.at(corte).isDigit();
    return noNumero ? Corte::NoNumero : Corte::ComAviso;
}

// True when the text needs no measuring: cut on purpose, or cut in a number (a fault).
bool CortadoComAviso(std::vector<std::string>& f, const QWidget* w, const QString& texto) {
    // Both kinds of cut skip measuring; only the cut inside a number adds a fault, quoting the
    // whole tooltip.
    const Corte c = CorteDe(w, texto);
    if (c == Corte::NoNumero)
        f.push_back(Nome(w) + " \"" + texto.toStdString() + "\": a number cut, whole \"" +
                    w->toolTip().toStdString() + "\"");
    return c != Corte::Nenhum;
}

// The default unit is width; the height checks pass "pixels high".
void Falta(std::vector<std::string>& f, const QWidget* w, const QString& texto, int precisa, int tem,
           const char* medida = "pixels wide") {
    f.push_back(Nome(w) + " \"" + texto.toStdString() + "\": needs " + std::to_string(precisa) + " " + medida +
                ", has " + std::to_string(tem));
}

void MedeRotulo(std::vector<std::string>& f, QLabel* l) {
    // Empty labels and labels that show a pixmap have no text to measure.
    if (l->text().isEmpty() || !l->pixmap().isNull()) return;
    // The room is the contents rect with the label's margin taken off each side.
    const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const bool rico = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QString texto = rico ? QString() : l->text();
    // The shortcut marks come out only for plain text, and only when the label has a buddy.
    if (!rico && l->buddy()) texto = SemAtalho(texto);
    const QFontMetrics fm(l->font());
    // Rich text is laid out by a QTextDocument in the label's font with no document margin,
    // wrapped at the room's width only when the label wraps, so width can only fail for a label
    // that does not wrap.
    if (rico) {
        QTextDocument d;
        d.setDefaultFont(l->font());
        d.setHtml(l->text());
        d.setDocumentMargin(0);
        if (l->wordWrap()) d.setTextWidth(r.width());
        texto = d.toPlainText();
        const int largura = static_cast<int>(std::ceil(d.idealWidth()));
        const int altura = static_cast<int>(std::ceil(d.size().height()));
        if (!l->wordWrap() && largura > r.width()) Falta(f, l, texto, largura, r.width());
        // Same 2-pixel allowance for the descent as for plain text below.
        if (altura > r.height() + 2) Falta(f, l, texto, altura, r.height(), "pixels high");
        return;
    }
    if (CortadoComAviso(f, l, texto)) return;
    if (l->wordWrap()) {
        // The very tall rectangle leaves the height free, so the returned rect gives the height
        // that the wrapped lines really need.
        const QRect preciso = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, texto);
        if (preciso.width() > r.width()) Falta(f, l, texto, preciso.width(), r.width());
        if (preciso.height() > r.height() + 2) Falta(f, l, texto, preciso.height(), r.height(), "pixels high");
        return;
    }
    // Only a positive indent adds to the width: an indent of 4 adds 4, while -1 or 0 adds nothing.
    const int largura = LarguraTexto(fm, texto) + l->indent() * (l->indent() > 0);
    if (largura > r.width()) Falta(f, l, texto, largura, r.width());
    // Two lines at a line height of 15 need 30 pixels, which is a fault only when the room is
    // below 28.
    const int altura = fm.height() * static_cast<int>(texto.count(QLatin1Char('\n')) + 1);
    // The descent of a line may touch the border; a line that loses more is cut.
    if (altura > r.height() + 2) Falta(f, l, texto, altura, r.height(), "pixels high");
}

void MedeBotao(std::vector<std::string>& f, QAbstractButton* b) {
    // A tool button set to icon-only, with an icon, draws no text even if it has one.
    const bool soIcone = qobject_cast<QToolButton*>(b) &&
                         static_cast<QToolButton*>(b)->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                         !b->icon().isNull();
    const QString texto = SemAtalho(b->text());
    const bool mostraTexto = !texto.isEmpty() && !soIcone;
    // No text drawn and no icon means nothing visible; check boxes and radio buttons still show
    // their indicator, so they are not reported.
    if (!mostraTexto && b->icon().isNull() && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) {
        // An arrow button draws its own sign.
        auto* t = qobject_cast<QToolButton*>(b);
        if (!t || t->arrowType() == Qt::NoArrow)
            f.push_back(Nome(b) + " \"" + b->toolTip().toStdString() + "\": shows nothing");
        return;
    }
    if (!mostraTexto || CortadoComAviso(f, b, texto)) return;
    const QFontMetrics fm(b->font());
    const int largura = LarguraTexto(fm, texto);
    int sala = 0;
    // For check boxes and radio buttons the room is the style's contents rect, which already
    // leaves out the indicator.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        const auto e = qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        sala = b->style()->subElementRect(e, &o, b).width();
        // The label is drawn after the indicator with a small gap.
        sala -= 2;
    } else if (auto* p = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(p);
        o.text = p->text();
        o.icon = p->icon();
        o.iconSize = p->iconSize();
        // A push button's room is its contents rect, minus the icon and a 4-pixel gap when an icon
        // is set.
        sala = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p).width();
        if (!p->icon().isNull()) sala -= p->iconSize().width() + 4;
    } else {
        // Any other button is treated as a tool button: its width less the style's button margin,
        // and less the icon when the text sits beside it.
        auto* t = static_cast<QToolButton*>(b);
        const int margem = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        sala = b->width() - margem;
        if (!b->icon().isNull() && t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            sala -= t->iconSize().width() + 4;
    }
    if (largura > sala) Falta(f, b, texto, largura, sala);
    const int altura = fm.height();
    // One line of the font must fit the button's full height, with no allowance.
    if (altura > b->height()) Falta(f, b, texto, altura, b->height(), "pixels high");
}

void MedeGrupo(std::vector<std::string>& f, QGroupBox* g) {
    const QString texto = SemAtalho(g->title());
    if (texto.isEmpty()) return;
    // The option is filled as the group box would paint itself, so the style puts the label where
    // it is really drawn, flat or framed, checkable or not.
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.lineWidth = 1;
    o.midLineWidth = 0;
    o.textAlignment = g->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    o.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect rotulo = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    const int largura = QFontMetrics(g->font()).horizontalAdvance(texto);
    // The room runs from the label's left edge to the box's right edge, less 2.
    const int sala = g->width() - rotulo.left() - 2;
    if (largura > sala) Falta(f, g, texto, largura, sala);
}

void MedeAbas(std::vector<std::string>& f, QTabBar* t) {
    const QFontMetrics fm(t->font());
    for (int i = 0; i < t->count(); ++i) {
        // Hidden tabs take no room and are skipped.
        if (!t->isTabVisible(i)) continue;
        const QString texto = SemAtalho(t->tabText(i));
        const QRect r = t->tabRect(i);
        const int largura = fm.horizontalAdvance(texto);
        // The tab rect is clipped to the bar, less two thirds of the style's tab spacing: a tab at
        // 10..109 on a bar 100 wide with a spacing of 12 has 99-10+1-8 = 82 pixels.
        const int sala = std::min(r.right(), t->width() - 1) - std::max(r.left(), 0) + 1 -
                         2 * t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t) / 3;
        if (largura > sala && !Reticencias(texto)) Falta(f, t, texto, largura, sala);
    }
}

// The texts of the cells in view, each in its own cell: on one line, or wrapped
// at the cell's width when the grid wraps, as the item delegate draws them.
void MedeCelulas(std::vector<std::string>& f, QTableView* v) {
    // A grid that draws its own cells is measured by its own tests.
    const QAbstractItemDelegate* d = v->itemDelegate();
    // typeid compares the dynamic type, so a subclass of QStyledItemDelegate is skipped as well.
    if (!d || typeid(*d) != typeid(QStyledItemDelegate)) return;
    QAbstractItemModel* m = v->model();
    const QRect vista = v->viewport()->rect();
    // The focus frame's margin plus one pixel comes off each side of the cell.
    const int margem = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const bool rolaDeLado = v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
        if (v->isRowHidden(r)) continue;
        for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) {
            if (v->isColumnHidden(c)) continue;
            const QModelIndex i = m->index(r, c, v->rootIndex());
            QRect celula = v->visualRect(i);
            // Only cells that overlap the viewport are measured; the others are not on screen.
            if (!celula.intersects(vista)) continue;
            const QString texto = m->data(i, Qt::DisplayRole).toString();
            if (texto.isEmpty() || Reticencias(texto)) continue;
            // Past the viewport's side only a grid that scrolls sideways still shows it.
            if (!rolaDeLado) celula.setRight(std::min(celula.right(), vista.right()));
            QFont fonte = v->font();
            const QVariant fv = m->data(i, Qt::FontRole);
            // An item's own font, from FontRole, replaces the view's font.
            if (fv.canConvert<QFont>()) fonte = fv.value<QFont>();
            const QFontMetrics fm(fonte);
            // visualRect leaves the grid line out already.
            const int sala = celula.width() - 2 * margem;
            if (!v->wordWrap()) {
                const int largura = LarguraTexto(fm, texto);
                if (largura > sala) Falta(f, v, texto, largura, sala);
                continue;
            }
            // Broken at blanks, or inside a word too long for the line.
            QTextLayout linhas(texto, fonte);
            QTextOption opcao;
            opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            linhas.setTextOption(opcao);
            double altura = 0, largura = 0;
            linhas.beginLayout();
            for (QTextLine l = linhas.createLine(); l.isValid(); l = linhas.createLine()) {
                // The line width never drops below 1, so a cell narrower than its margins still
                // lays out.
                l.setLineWidth(std::max(sala, 1));
                altura += l.height();
                largura = std::max(largura, l.naturalTextWidth());
            }
            linhas.endLayout();
            const int precisa = static_cast<int>(std::ceil(altura));
            const int tem = celula.height();
            // A width fault is reported first; the height is checked only when the width fits.
            if (largura > sala) Falta(f, v, texto, static_cast<int>(std::ceil(largura)), sala);
            else if (precisa > tem) Falta(f, v, texto, precisa, tem, "pixels high");
        }
    }
}

// Header texts, and the cells of a grid with no scroll bars: all in view.
void MedeGrade(std::vector<std::string>& f, QAbstractItemView* v) {
    QAbstractItemModel* m = v->model();
    if (!m) return;
    // Only the view's own headers are measured, not those of views nested inside it.
    for (QHeaderView* h : v->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly)) {
        if (!h->isVisible()) continue;
        const int n = h->count();
        const int margem = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < n; ++s) {
            if (h->isSectionHidden(s)) continue;
            const QString texto = m->headerData(s, h->orientation(), Qt::DisplayRole).toString();
            if (texto.isEmpty()) continue;
            QFont fonte = h->font();
            const QVariant fv = m->headerData(s, h->orientation(), Qt::FontRole);
            if (fv.canConvert<QFont>()) fonte = fv.value<QFont>();
            const QFontMetrics fm(fonte);
            // The header margin comes off both sides of the text.
            const int largura = LarguraTexto(fm, texto) + 2 * margem;
            // Columns have their own section width; a vertical header's sections all share the
            // header's width.
            const int sala = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
            if (largura > sala) Falta(f, h, texto, largura, sala);
        }
    }
    auto* tabela = qobject_cast<QTableView*>(v);
    // The frozen margins of a grid scroll with the grid they lie over.
    if (!tabela || qobject_cast<QAbstractItemView*>(v->parentWidget())) return;
    MedeCelulas(f, tabela);
    // Each axis without a scroll bar: from the first section's start to the last one's end.
    for (const QHeaderView* h : {tabela->horizontalHeader(), tabela->verticalHeader()}) {
        const bool horizontal = h->orientation() == Qt::Horizontal;
        const auto politica = horizontal ? v->horizontalScrollBarPolicy() : v->verticalScrollBarPolicy();
        // Only an axis whose scroll bar is always off must show every section.
        if (politica != Qt::ScrollBarAlwaysOff || h->count() == 0) continue;
        const int ultima = h->count() - 1;
        const int inicio = h->sectionViewportPosition(0);
        const int precisa = h->sectionViewportPosition(ultima) + h->sectionSize(ultima) - inicio;
        const int tem = horizontal ? v->viewport()->width() : v->viewport()->height();
        // Three 50-pixel columns in a 140-pixel viewport need 150, which is a fault; a first
        // section that does not start at 0 means the grid was scrolled, and that is a fault too.
        if (inicio != 0 || precisa > tem)
            f.push_back(Nome(v) + ": " + std::to_string(h->count()) + (horizontal ? " columns" : " rows") +
                        " need " + std::to_string(precisa) + " pixels, has " + std::to_string(tem));
    }
}

} // namespace

std::vector<std::string> TextosCortados(QWidget* janela) {
    std::vector<std::string> f;
    QList<QWidget*> ws = janela->findChildren<QWidget*>();
    // The window itself comes first, so its own type is measured as well.
    ws.prepend(janela);
    for (QWidget* w : ws) {
        // Children hidden with respect to the window are not drawn and are skipped.
        if (w != janela && !w->isVisibleTo(janela)) continue;
        if (w->window() != janela) continue; // a window of its own is measured as such
        if (auto* l = qobject_cast<QLabel*>(w))
            MedeRotulo(f, l);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The tab bar's scroll arrows and the like belong to their widget.
            if (!qobject_cast<QTabBar*>(w->parentWidget())) MedeBotao(f, b);
        } else if (auto* g = qobject_cast<QGroupBox*>(w))
            MedeGrupo(f, g);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            MedeAbas(f, t);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w))
            MedeGrade(f, v);
    }
    return f;
}

std::vector<std::string> TituloCortado(QWidget* janela) {
    // The window manager's title is bold, in the desktop's font, beside the window's
    // icon and its three buttons.
    QFont fonte = janela->font();
    fonte.setBold(true);
    const QString titulo = janela->windowTitle();
    // A window with no title reports nothing; otherwise the result holds at most one fault.
    if (titulo.isEmpty()) return {};
    // Measured on the desktop's title bars: the text needs about 110 pixels beside it.
    const int largura = QFontMetrics(fonte).horizontalAdvance(titulo) + 115;
    // The frame geometry includes the window manager's frame.
    if (largura <= janela->frameGeometry().width()) return {};
    return {Nome(janela) + " title \"" + titulo.toStdString() + "\": needs " + std::to_string(largura) +
            " pixels wide, has " + std::to_string(janela->frameGeometry().width())};
}

namespace {

// Class name and quoted window title; with a fault line it forms the key in vistos.
std::string Titulo(QWidget* w) {
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
}

bool DoPrograma(QWidget* w) {
    const std::string c = w->metaObject()->className();
    // Only classes in the dorvan namespace and plain QDialog, QMainWindow or QWidget are measured;
    // a QFileDialog or QMessageBox is skipped.
    return c.rfind("dorvan::", 0) == 0 || c == "QDialog" || c == "QMainWindow" || c == "QWidget";
}

} // namespace

void Achados::Mede(QWidget* janela, const std::string& onde) {
    if (!DoPrograma(janela)) return;
    std::vector<std::string> f = TextosCortados(janela);
    const std::vector<std::string> t = TituloCortado(janela);
    f.insert(f.end(), t.begin(), t.end());
    for (const std::string& s : f)
        if (vistos.insert(Titulo(janela) + s).second) faltas.push_back(onde + ": " + Titulo(janela) + ": " + s);
}

void Fecha(QWidget* w) {
    // A dialog is rejected rather than closed, so its exec returns as if it had been cancelled.
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

void MedeModal(Achados& a, const std::string& onde, const std::function<void()>& abre) {
    bool visto = false;
    // The handler is set before abre runs, so it is already in place when the dialog comes up; it
    // measures the dialog and then closes it.
    QuandoModal([&](QWidget* w) {
        visto = true;
        a.Mede(w, onde);
        Fecha(w);
    });
    abre();
    // abre that opens no dialog is itself a test failure.
    EXPECT_TRUE(visto) << onde << ": no dialog came up";
}

} // namespace dorvan::teste
