/*
 * Implements a visual SQL query builder dialog. A list of a database's tables is dragged onto a
 * scrollable work area, where each table becomes a movable panel whose fields can be checked,
 * linked to another panel's field by dragging, or dropped onto a column grid below. Every edit
 * changes the shared model in TOQBForm::modelo and then calls TOQBForm::Atualiza, which rebuilds
 * panels, check marks, bold linked fields and the grid from that model; panels and grid keep no
 * copy of their own. OK generates SQL lines from the model, saves the model to
 * ArquivoModeloAnterior and accepts, and ExecutaConstrutor runs the dialog modally, refusing a
 * second one while one is open.
 */
#include "query/ui/TOQBForm.h"

#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/db/BancoDados.h"
#include "table/ui/TFEscolheDiretorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace dorvan {

namespace {

// Shorthand for ParaQString, used for the widget texts below.
QString Q(const std::string& s) { return ParaQString(s); }

// Row captions of the grid's first column, rows 0 to 5; TOQBGrid::Preenche fills the same rows in
// the order field, table, show, order, function, group, and its context menu switches on these row
// numbers.
const char* const TitulosGrade[6] = {"Coluna", "Tabela", "Mostre", "Ordena\xE7\xE3o", "Fun\xE7\xE3o", "Agrupar"};
// RegiaoLigacao builds a square of 2*7+1 = 15 pixels centred on the link; paintEvent draws it
// shrunk by 3 per side, so the visible box is 9 by 9 while clicks hit the full 15.
constexpr int MeiaRegiao = 7; // the link's popup region is 15 by 15 pixels

// Set by ExecutaConstrutor while its modal dialog runs, and cleared there and in the destructor,
// so a second call during that time returns nothing.
TOQBForm* g_aberto = nullptr; // at most one builder at a time

// The field dragged from a panel, or nothing.
std::optional<std::pair<std::string, int>> CampoArrastado(const QMimeData* m) {
    // The payload is table, tab, row as written by TOQBLbx::mouseMoveEvent; data without that
    // format is not a field drag.
    if (!m || !m->hasFormat(QString::fromLatin1(MimeCampoConstrutor))) return std::nullopt;
    const QString s = QString::fromUtf8(m->data(QString::fromLatin1(MimeCampoConstrutor)));
    // The last tab splits the text, so a table name holding a tab still parses; e.g. "clientes\t3"
    // gives ("clientes", 3), and a non-numeric row gives 0 from toInt.
    const int tab = s.lastIndexOf(QLatin1Char('\t'));
    if (tab < 0) return std::nullopt;
    return std::make_pair(DeQString(s.left(tab)), s.mid(tab + 1).toInt());
}

// "Opções de conexão ": the tables and fields, the operator and the join type.
bool DialogoLigacao(const std::string& t1, const std::string& c1, const std::string& t2, const std::string& c2,
                    LigacaoModelo& l, QWidget* pai) {
    // Changes l only when the user accepts: the combo indices are written back to l.operador and
    // l.tipo, so the stored values are positions in OperadoresLigacao and TiposLigacao. A cancel
    // returns false and leaves l as it was.
    QDialog d(pai);
    d.setObjectName(QStringLiteral("TOQBLinkForm"));
    d.setWindowTitle(Q("Op\xE7\xF5"
                       "es de conex\xE3o "));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tabela 1"), new QLabel(Q(t1), &d));
    form->addRow(QStringLiteral("Coluna 1"), new QLabel(Q(c1), &d));
    form->addRow(QStringLiteral("Tabela 2"), new QLabel(Q(t2), &d));
    form->addRow(QStringLiteral("Coluna 2"), new QLabel(Q(c2), &d));
    auto* op = new QComboBox(&d);
    op->setObjectName(QStringLiteral("cbOperador"));
    for (const char* o : OperadoresLigacao)
        op->addItem(QString::fromLatin1(o));
    op->setCurrentIndex(l.operador);
    auto* tipo = new QComboBox(&d);
    tipo->setObjectName(QStringLiteral("cbTipo"));
    for (const char* t : TiposLigacao)
        tipo->addItem(QString::fromLatin1(t));
    tipo->setCurrentIndex(l.tipo);
    form->addRow(QStringLiteral("Operador de Join"), op);
    form->addRow(QStringLiteral("Tipo de Join"), tipo);
    auto* botoes = new QDialogButtonBox(&d);
    botoes->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("&Cancela"), QDialogButtonBox::RejectRole);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* v = new QVBoxLayout(&d);
    v->addLayout(form);
    v->addWidget(botoes);
    if (d.exec() != QDialog::Accepted) return false;
    l.operador = op->currentIndex();
    l.tipo = tipo->currentIndex();
    return true;
}

} // namespace

// ---- field list -------------------------------------------------------------------

TOQBLbx::TOQBLbx(TOQBForm& form, std::string tabela, QWidget* pai)
    : QListWidget(pai), form_(form), tabela_(std::move(tabela)) {
    // A panel's field list: check boxes carry the selection, a left drag carries a field out, and
    // a drop on a row asks the model to link the two fields.
    setObjectName(QStringLiteral("TOQBLbx"));
    setAcceptDrops(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // No scroll bars: TOQBTable sizes the list to fit every row, and MeioDaLinha assumes row 0
    // sits at the top.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false); // a field dragged over it must not scroll the whole list out of place
    // Fires for every item change, including the ones Atualiza makes itself with signals blocked;
    // the comparison with marcados below stops a change already in the model from being applied
    // again.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) {
        const bool marcado = i->checkState() == Qt::Checked;
        // The table can be gone from the model while this panel still exists, since its deletion
        // is deferred, so a missing table is ignored.
        const int t = form_.modelo.AchaTabela(tabela_);
        const int c = row(i);
        if (t < 0 || form_.modelo.tabelas[static_cast<std::size_t>(t)].marcados[static_cast<std::size_t>(c)] == marcado)
            return;
        // MarcaCampo changes the model; Atualiza then redraws panels and the grid from it.
        form_.modelo.MarcaCampo(tabela_, c, marcado);
        form_.Atualiza();
    });
}

// Remembers where a left press landed and which row it hit; a press on empty space or with another
// button yields -1 and arms no drag.
void TOQBLbx::mousePressEvent(QMouseEvent* e) {
    inicioArrasto_ = e->position().toPoint();
    linhaArrasto_ = e->button() == Qt::LeftButton ? row(itemAt(inicioArrasto_)) : -1;
    QListWidget::mousePressEvent(e);
}

void TOQBLbx::mouseMoveEvent(QMouseEvent* e) {
    // A drag starts once the pointer has moved the platform's drag distance from the press point,
    // measured as Manhattan length; e.g. with a distance of 10, a move of (6,5) starts it.
    if (linhaArrasto_ >= 0 && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - inicioArrasto_).manhattanLength() >= QApplication::startDragDistance()) {
        auto* dados = new QMimeData;
        dados->setData(QString::fromLatin1(MimeCampoConstrutor),
                       (Q(tabela_) + QLatin1Char('\t') + QString::number(linhaArrasto_)).toUtf8());
        // Cleared before the blocking exec, so the same press cannot start a second drag
        // afterwards.
        linhaArrasto_ = -1;
        auto* arrasto = new QDrag(this);
        arrasto->setMimeData(dados);
        // The drop handlers change the model and refresh the views themselves, so the drag's
        // result is not used here.
        arrasto->exec(Qt::LinkAction | Qt::CopyAction);
        return;
    }
    QListWidget::mouseMoveEvent(e);
}

void TOQBLbx::dragEnterEvent(QDragEnterEvent* e) {
    if (CampoArrastado(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBLbx::dragMoveEvent(QDragMoveEvent* e) {
    const auto c = CampoArrastado(e->mimeData());
    const int alvo = row(itemAt(e->position().toPoint()));
    // Row 0 of a table can be neither end of a link, and a field cannot link to itself; e.g. row 2
    // of table A over row 2 of A is refused, over row 3 of A accepted.
    if (c && c->second > 0 && alvo > 0 && !(c->first == tabela_ && c->second == alvo))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBLbx::dropEvent(QDropEvent* e) {
    const auto c = CampoArrastado(e->mimeData());
    const int alvo = row(itemAt(e->position().toPoint()));
    // Only the target row is checked again here; a false result from Liga skips the refresh.
    if (!c || alvo < 1) return;
    e->acceptProposedAction();
    if (form_.modelo.Liga(c->first, c->second, tabela_, alvo)) form_.Atualiza();
}

void TOQBLbx::contextMenuEvent(QContextMenuEvent* e) {
    // Forwards the right click to the owning TOQBTable, so the panel's menu opens over its field
    // list too.
    if (auto* p = qobject_cast<TOQBTable*>(parentWidget())) QApplication::sendEvent(p, e);
}

// ---- table panel -------------------------------------------------------------------

TOQBTable::TOQBTable(TOQBForm& form, const TabelaModelo& t, QWidget* area)
    : QFrame(area), form_(form), tabela_(t.nome) {
    // A movable panel for one table: a bold title, a disconnect button, a close button and a
    // TOQBLbx sized to show every field at once.
    setObjectName(QStringLiteral("TOQBTable"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);

    titulo_ = new QLabel(Q(t.nome), this);
    QFont negrito = titulo_->font();
    negrito.setBold(true);
    negrito.setPointSize(8);
    titulo_->setFont(negrito);
    // Transparent to the mouse, so a press on the title reaches the panel and starts moving it.
    titulo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fecha = new QToolButton(this);
    fecha->setObjectName(QStringLiteral("btnFechar"));
    fecha->setText(QStringLiteral("x"));
    fecha->setToolTip(QStringLiteral("Fechar"));
    auto* desliga = new QToolButton(this);
    desliga->setObjectName(QStringLiteral("btnDesconectar"));
    desliga->setText(QStringLiteral("-"));
    desliga->setToolTip(QStringLiteral("Desconectar"));
    for (QToolButton* b : {fecha, desliga})
        b->setFixedSize(16, 16);
    // The lambdas capture the name and form pointer, not this, because the Atualiza they call can
    // delete this panel.
    const std::string nome = tabela_;
    TOQBForm* f = &form_;
    connect(fecha, &QToolButton::clicked, this, [f, nome] {
        f->modelo.RemoveTabela(nome);
        f->Atualiza();
    });
    connect(desliga, &QToolButton::clicked, this, [f, nome] {
        // Drops every link with this table at either end; the table itself stays.
        std::erase_if(f->modelo.ligacoes,
                      [&](const LigacaoModelo& l) { return l.tabela1 == nome || l.tabela2 == nome; });
        f->Atualiza();
    });

    lista_ = new TOQBLbx(form_, tabela_, this);
    int largo = 0;
    const QFontMetrics fm(lista_->font());
    {
        // Signals stay blocked while items are added and checked, so itemChanged writes nothing
        // back to the model during construction.
        const QSignalBlocker bloqueio(lista_);
        for (std::size_t i = 0; i < t.campos.size(); ++i) {
            auto* item = new QListWidgetItem(Q(t.campos[i]), lista_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(t.marcados[i] ? Qt::Checked : Qt::Unchecked);
            largo = std::max(largo, fm.horizontalAdvance(item->text()));
        }
    }
    // Row height is the larger of the style's hint and font height plus 2; e.g. 10 fields at 16
    // pixels give a list 4 + 160 = 164 pixels tall.
    const int alturaItem = std::max(lista_->sizeHintForRow(0), fm.height() + 2);
    const int alturaLista = static_cast<int>(t.campos.size()) * alturaItem + 4;
    const int largCheck = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
    // Check indicator plus 6, then the widest field name or at least 110, then 20; e.g. an
    // indicator of 13 gives 19 + 110 + 20 = 149, widened if the bold title plus 34 needs more room
    // beside the two buttons.
    int largura = largCheck + std::max(110, largo) + 20;
    largura = std::max(largura, QFontMetrics(negrito).horizontalAdvance(titulo_->text()) + 34);
    resize(largura, alturaLista + 22);
    // The title, the disconnect button at width-38 and the close button at width-20 share the top
    // 20 pixels; the list starts at y 20.
    titulo_->setGeometry(4, 2, largura - 44, 18);
    desliga->move(largura - 38, 3);
    fecha->move(largura - 20, 3);
    lista_->setGeometry(2, 20, largura - 4, alturaLista);
    // Placed at the model's stored position; Atualiza moves it again on each refresh.
    move(t.esquerda, t.topo);
}

// Returns the area y of a field row's centre, the link's end point, assuming equal rows and no
// scrolling; e.g. panel y 100, list y 20, rows of 16, field 3 give 100+20+48+8+1 = 177. With no
// items rows count as 16 pixels.
int TOQBTable::MeioDaLinha(int campo) const {
    const int alturaItem = lista_->count() > 0 ? lista_->visualItemRect(lista_->item(0)).height() : 16;
    return y() + lista_->y() + campo * alturaItem + alturaItem / 2 + 1;
}

void TOQBTable::mousePressEvent(QMouseEvent* e) {
    // Only the left button moves the panel; raise keeps it above the others while it moves.
    if (e->button() != Qt::LeftButton) return;
    movendo_ = true;
    pega_ = e->position().toPoint();
    raise();
}

void TOQBTable::mouseMoveEvent(QMouseEvent* e) {
    if (!movendo_) return;
    QWidget* area = parentWidget();
    // pega_ is the press offset inside the panel, so the same point of the panel stays under the
    // cursor.
    QPoint destino = mapToParent(e->position().toPoint()) - pega_;
    // The panel stays inside the area.
    destino.setX(std::clamp(destino.x(), 0, std::max(0, area->width() - width())));
    // The max with 0 keeps each clamp range valid when the panel is larger than the area; such a
    // panel is pinned at 0.
    destino.setY(std::clamp(destino.y(), 0, std::max(0, area->height() - height())));
    move(destino);
    // The position goes straight into the model without Atualiza, so a move rebuilds nothing;
    // area->update redraws the links that follow the panel.
    const int i = form_.modelo.AchaTabela(tabela_);
    if (i >= 0) {
        form_.modelo.tabelas[static_cast<std::size_t>(i)].esquerda = destino.x();
        form_.modelo.tabelas[static_cast<std::size_t>(i)].topo = destino.y();
    }
    area->update();
}

// Any button release ends a move begun by a left press.
void TOQBTable::mouseReleaseEvent(QMouseEvent*) { movendo_ = false; }

void TOQBTable::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* todos = menu.addAction(QStringLiteral("Selecionar todos"));
    QAction* nenhum = menu.addAction(QStringLiteral("DeSelecionar todos"));
    QAction* desliga = menu.addAction(QStringLiteral("Desconectar"));
    QAction* fecha = menu.addAction(QStringLiteral("Fechar"));
    QAction* a = menu.exec(e->globalPos());
    const std::string nome = tabela_; // this panel may be gone after Atualiza
    TOQBForm& f = form_;
    if (a == todos)
        f.modelo.SelecionaTodos(nome);
    else if (a == nenhum)
        f.modelo.DeselecionaTodos(nome);
    else if (a == desliga)
        std::erase_if(f.modelo.ligacoes,
                      [&](const LigacaoModelo& l) { return l.tabela1 == nome || l.tabela2 == nome; });
    else if (a == fecha)
        f.modelo.RemoveTabela(nome);
    else
        return;
    f.Atualiza();
}

// ---- work area -------------------------------------------------------------------

TOQBArea::TOQBArea(TOQBForm& form, QWidget* pai) : QWidget(pai), form_(form) {
    // Grey canvas holding the table panels as children; it draws the links between them and takes
    // table drops from the table list.
    setObjectName(QStringLiteral("TOQBArea"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80)); // grey 8421504
    setPalette(p);
    // Never smaller than 1200 by 900, so the scroll area can scroll; TOQBForm::resizeEvent grows
    // it to fill the viewport.
    setMinimumSize(1200, 900);
}

// Four points: when the gap between panels exceeds 15 pixels the line runs from the left panel's
// right edge to the right panel's left edge with a vertical at the midpoint, e.g. edges 200 and
// 300 give a vertical at x 250. Otherwise both ends leave their panels' right edges and meet 15
// pixels past the farther one.
std::vector<QPoint> TOQBArea::Caminho(int ligacao) const {
    const LigacaoModelo& l = form_.modelo.ligacoes[static_cast<std::size_t>(ligacao)];
    const TOQBTable* a = form_.Painel(l.tabela1);
    const TOQBTable* b = form_.Painel(l.tabela2);
    // A link whose table has no panel draws nothing; callers test for fewer than four points.
    if (!a || !b) return {};
    const int y1 = a->MeioDaLinha(l.campo1);
    const int y2 = b->MeioDaLinha(l.campo2);
    // On equal x the first table counts as the left one.
    const TOQBTable* esq = a->x() <= b->x() ? a : b;
    const TOQBTable* dir = esq == a ? b : a;
    const int yEsq = esq == a ? y1 : y2;
    const int yDir = esq == a ? y2 : y1;
    // Negative when the panels overlap horizontally, which also takes the path around the right
    // edges.
    const int vao = dir->x() - (esq->x() + esq->width());
    if (vao > 15 && a != b) {
        const int x1 = esq->x() + esq->width();
        const int x2 = dir->x();
        const int meio = (x1 + x2) / 2;
        return {{x1, yEsq}, {meio, yEsq}, {meio, yDir}, {x2, yDir}};
    }
    // Too close (or the same table): out of the right edges and back.
    const int ra = a->x() + a->width();
    const int rb = b->x() + b->width();
    // e.g. right edges 200 and 260 route the vertical through x 275.
    const int volta = std::max(ra, rb) + 15;
    return {{ra, y1}, {volta, y1}, {volta, y2}, {rb, y2}};
}

QRect TOQBArea::RegiaoLigacao(int ligacao) const {
    const auto c = Caminho(ligacao);
    if (c.size() < 4) return {};
    // The box sits on the middle of the second segment, which is the vertical one in both path
    // shapes.
    const QPoint meio((c[1].x() + c[2].x()) / 2, (c[1].y() + c[2].y()) / 2);
    return QRect(meio.x() - MeiaRegiao, meio.y() - MeiaRegiao, 2 * MeiaRegiao + 1, 2 * MeiaRegiao + 1);
}

int TOQBArea::LigacaoEm(const QPoint& p) const {
    // The last drawn is on top.
    for (int i = static_cast<int>(form_.modelo.ligacoes.size()) - 1; i >= 0; --i)
        if (RegiaoLigacao(i).contains(p)) return i;
    return -1;
}

void TOQBArea::paintEvent(QPaintEvent* e) {
    // The default paint comes first, so lines lie over the grey background; the panels, as child
    // widgets, paint over the lines.
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(Qt::black, 2));
    for (int i = 0; i < static_cast<int>(form_.modelo.ligacoes.size()); ++i) {
        const auto c = Caminho(i);
        if (c.size() < 4) continue;
        p.drawPolyline(c.data(), static_cast<int>(c.size()));
        const QRect r = RegiaoLigacao(i);
        // The visible box is the hit region shrunk by 3 pixels per side.
        p.fillRect(r.adjusted(3, 3, -3, -3), Qt::yellow);
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
}

void TOQBArea::MenuLigacao(int ligacao, const QPoint& global) {
    QMenu menu(this);
    // The link's name heads the menu as a disabled item.
    QAction* nome = menu.addAction(Q(form_.modelo.NomeLigacao(ligacao)));
    nome->setEnabled(false);
    menu.addSeparator();
    QAction* opcoes = menu.addAction(Q("Op\xE7\xF5"
                                       "es de conex\xE3o"));
    QAction* desliga = menu.addAction(QStringLiteral("Desconectar"));
    QAction* a = menu.exec(global);
    if (a == opcoes) {
        // OpcoesLigacao changes the model only on accept, so the refresh runs only then.
        if (form_.OpcoesLigacao(ligacao)) form_.Atualiza();
    } else if (a == desliga) {
        form_.modelo.Desliga(ligacao);
        form_.Atualiza();
    }
}

void TOQBArea::mousePressEvent(QMouseEvent* e) {
    const int i = LigacaoEm(e->position().toPoint());
    // Presses away from every link box do nothing; the area has no menu of its own.
    if (i >= 0 && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
        MenuLigacao(i, e->globalPosition().toPoint());
}

void TOQBArea::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags from the table list are taken; a field drag's source is a panel's list, so it is
    // refused here.
    if (e->source() == form_.QBTables)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBArea::dragMoveEvent(QDragMoveEvent* e) {
    if (e->source() == form_.QBTables)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBArea::dropEvent(QDropEvent* e) {
    // The table dropped is the list's current item, not something read from the drag data; the
    // drop point is passed on as the new panel's position.
    if (e->source() != form_.QBTables || !form_.QBTables->currentItem()) return;
    e->acceptProposedAction();
    form_.InsereTabela(DeQString(form_.QBTables->currentItem()->text()), e->position().toPoint());
}

// ---- grid -------------------------------------------------------------------

TOQBGrid::TOQBGrid(TOQBForm& form, QWidget* pai) : QTableWidget(6, 2, pai), form_(form) {
    // Six rows, one per caption; column 0 holds the captions and each later column one model
    // column. Cells are never edited or selected: changes come only from field drops and the
    // context menu.
    setObjectName(QStringLiteral("TOQBGrid"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    Preenche(form.modelo);
}

void TOQBGrid::Preenche(const ModeloConstrutor& m) {
    const int n = static_cast<int>(m.colunas.size());
    // clearContents removes the items but keeps the grid size, so the column count is set again;
    // one empty data column always remains as a drop target, e.g. 0 model columns give 2 grid
    // columns and 3 give 4.
    clearContents();
    setColumnCount(1 + std::max(1, n));
    for (int r = 0; r < 6; ++r) {
        auto* t = new QTableWidgetItem(Q(TitulosGrade[r]));
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        setItem(r, 0, t);
    }
    const QFontMetrics fm(font());
    // A cell's text is laid out inside the style's margin on each side and the grid line.
    const int margens = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    for (int c = 0; c < n; ++c) {
        const ColunaModelo& col = m.colunas[static_cast<std::size_t>(c)];
        // Same order as the caption rows.
        const std::string textos[6] = {col.campo, col.tabela, col.mostra, col.ordem, col.funcao, col.agrupa};
        // Every row whole, "Show" or "Count" under a short field name too.
        int largura = 0;
        for (int r = 0; r < 6; ++r) {
            setItem(r, c + 1, new QTableWidgetItem(Q(textos[r])));
            largura = std::max(largura, fm.horizontalAdvance(Q(textos[r])));
        }
        setColumnWidth(c + 1, largura + std::max(8, margens));
    }
    resizeColumnToContents(0);
}

void TOQBGrid::dragEnterEvent(QDragEnterEvent* e) {
    if (CampoArrastado(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBGrid::dragMoveEvent(QDragMoveEvent* e) {
    if (CampoArrastado(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TOQBGrid::dropEvent(QDropEvent* e) {
    const auto c = CampoArrastado(e->mimeData());
    if (!c) return;
    e->acceptProposedAction();
    int coluna = columnAt(e->position().toPoint().x());
    const int n = static_cast<int>(form_.modelo.colunas.size());
    // Maps the grid column under the drop to a model index: the caption column or space past the
    // last column appends, otherwise the field goes before that column; e.g. with 3 columns, grid
    // column 2 inserts at 1, column 0 or -1 at 3.
    coluna = coluna < 1 ? n : std::min(coluna - 1, n);
    form_.modelo.InsereColuna(coluna, c->first, c->second);
    form_.Atualiza();
}

void TOQBGrid::contextMenuEvent(QContextMenuEvent* e) {
    const int linha = rowAt(e->pos().y());
    // Grid column minus 1 is the model index; the caption column gives -1 and is ignored.
    const int coluna = columnAt(e->pos().x()) - 1;
    ModeloConstrutor& m = form_.modelo;
    if (linha < 0 || coluna < 0 || coluna >= static_cast<int>(m.colunas.size())) return;
    ColunaModelo& c = m.colunas[static_cast<std::size_t>(coluna)];
    // A "*" column offers only the field row's menu, that is Remove.
    if (c.campo == "*" && linha != 0) return;
    QMenu menu(this);
    // Each menu action is paired with the change it makes; only the chosen one runs after the menu
    // closes.
    std::vector<std::pair<QAction*, std::function<void()>>> acoes;
    auto item = [&](const char* texto, std::function<void()> f) { acoes.push_back({menu.addAction(Q(texto)), f}); };
    switch (linha) {
    case 0:
        // Captures the model and index, not c, because removing the column ends that reference.
        item("Remove", [&m, coluna] { m.RemoveColuna(coluna); });
        break;
    case 2:
        // A toggle: empty becomes "Show", any other value becomes empty.
        item("Mostra", [&c] { c.mostra = c.mostra.empty() ? "Show" : ""; });
        break;
    case 3:
        item("Sem Ordena\xE7\xE3o", [&c] { c.ordem.clear(); });
        item("Ascendente", [&c] { c.ordem = "Asc"; });
        item("Descendente", [&c] { c.ordem = "Desc"; });
        break;
    case 4: {
        const char* textos[] = {"Sem fun\xE7\xE3o",
                                "M\xE9"
                                "dia",
                                "Contagem",
                                "Maximo",
                                "Minimo",
                                "Soma"};
        // Values pair with the menu texts by position; the first clears the function.
        const char* valores[] = {"", "Avg", "Count", "Max", "Min", "Sum"};
        for (int i = 0; i < 6; ++i)
            item(textos[i], [&c, v = valores[i]] { c.funcao = v; });
        break;
    }
    case 5:
        item("Agrupar", [&c] { c.agrupa = c.agrupa.empty() ? "Group" : ""; });
        break;
    // Row 1 and any other row get no menu.
    default:
        return;
    }
    QAction* a = menu.exec(e->globalPos());
    // A dismissed menu matches no action, so nothing changes or refreshes.
    for (auto& [acao, f] : acoes)
        if (a == acao) {
            f();
            form_.Atualiza();
        }
}

// ---- the builder -------------------------------------------------------------------

TOQBForm::TOQBForm(MotorBD& motor, QWidget* pai) : QDialog(pai), motor_(motor) {
    // Builds the toolbar, the area in a scroll area beside the table list, and the grid in a tab
    // below, joined by two splitters. The file, link and database dialogs are stored as function
    // members; the callers test them before use.
    setObjectName(QStringLiteral("TOQBForm"));
    setWindowTitle(QStringLiteral("Construtor Visual de Consultas SQL []"));
    setSizeGripEnabled(true);
    // A row of tool buttons: each one's visibility is its own.
    auto* barra = new QHBoxLayout;
    barra->setSpacing(2);
    // A null tip leaves the button without a tooltip.
    auto botao = [&](const char* nome, const char* texto, const char* dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(Q(texto));
        if (dica) b->setToolTip(Q(dica));
        barra->addWidget(b);
        return b;
    };
    btnDB = botao("btnDB", "Banco", "Seleciona Banco de Dados");
    btnOpen = botao("btnOpen", "Abre", "Abre Modelo");
    btnSave = botao("btnSave", "Salva", "Salva Modelo");
    btnReload = botao("btnReload", "Restaura", "Restaura Modelo Anterior");
    btnNew = botao("btnNew", "Novo", "Novo Modelo");
    btnResults = botao("btnResults", "Resultados", nullptr);
    btnSaveResults = botao("btnSaveResults", "Salva resultados", nullptr);
    btnPages = botao("btnPages", "Colunas", "Mostra Colunas");
    btnTables = botao("btnTables", "Tabelas", "Mostra Tabelas");
    btnOK = botao("btnOK", "OK", "Transfere SQL para o Dorvan");
    btnCancel = botao("btnCancel", "Cancela", "Cancela");
    // Running and saving results are not offered here.
    btnResults->setVisible(false);
    btnSaveResults->setVisible(false);
    barra->addStretch();
    // Checkable and on, so toggling hides or shows the tab pages or table list through the
    // connections below.
    for (QToolButton* b : {btnPages, btnTables}) {
        b->setCheckable(true);
        b->setChecked(true);
    }

    // Created without a parent; setWidget hands it to the scroll area.
    area = new TOQBArea(*this, nullptr);
    rolagem = new QScrollArea(this);
    rolagem->setWidget(area);
    QBTables = new QListWidget(this);
    QBTables->setObjectName(QStringLiteral("QBTables"));
    QBTables->setDragEnabled(true);
    // The list only starts drags; TOQBArea accepts them by checking the drag's source.
    QBTables->setDragDropMode(QAbstractItemView::DragOnly);
    grade = new TOQBGrid(*this, this);
    paginas = new QTabWidget(this);
    paginas->addTab(grade, QStringLiteral("Colunas"));

    horizontal_ = new QSplitter(Qt::Horizontal, this);
    horizontal_->addWidget(rolagem);
    horizontal_->addWidget(QBTables);
    horizontal_->setStretchFactor(0, 1);
    vertical_ = new QSplitter(Qt::Vertical, this);
    vertical_->addWidget(horizontal_);
    vertical_->addWidget(paginas);
    vertical_->setStretchFactor(0, 1);
    auto* tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addLayout(barra);
    tudo->addWidget(vertical_, 1);

    connect(btnDB, &QToolButton::clicked, this, [this] { btnDBClick(); });
    connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnReload, &QToolButton::clicked, this, [this] { btnReloadClick(); });
    connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
    connect(btnOK, &QToolButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnPages, &QToolButton::toggled, paginas, &QWidget::setVisible);
    connect(btnTables, &QToolButton::toggled, QBTables, &QWidget::setVisible);

    std::error_code erro;
    // Restore is offered only when the last model's file exists; the error code form means a
    // filesystem error hides the button instead of throwing.
    btnReload->setVisible(std::filesystem::exists(ArquivoModeloAnterior, erro));

    const QString filtro = QStringLiteral("QBuilder file (*.qb);;All files (*)");
    EscolheArquivoAbrir = [this, filtro] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Carrega Modelo"), QString(), filtro).toStdString();
    };
    EscolheArquivoSalvar = [this, filtro] {
        QFileDialog d(this, QStringLiteral("Salve Modelo"), QString(), filtro);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("qb"));
        // A cancelled dialog gives an empty name, which btnSaveClick treats as nothing to do.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
        return d.selectedFiles().first().toStdString();
    };
    // The dialog shows field names looked up in the model by table and row.
    EditaLigacao = [this](LigacaoModelo& l) {
        return DialogoLigacao(l.tabela1, modelo.NomeCampo(l.tabela1, l.campo1), l.tabela2,
                              modelo.NomeCampo(l.tabela2, l.campo2), l, this);
    };
    // Changes banco and sistema in place and returns true on accept; a typed folder wins over the
    // chosen alias.
    DialogoBanco = [this](std::string& banco, bool& sistema) {
        QDialog d(this);
        d.setObjectName(QStringLiteral("TOQBDBForm"));
        d.setWindowTitle(QStringLiteral("Selecione Banco de dados"));
        auto* aliases = new QComboBox(&d);
        for (const auto& a : motor_.NomesAliases())
            aliases->addItem(Q(a));
        aliases->setCurrentText(Q(banco));
        auto* ckSistema = new QCheckBox(QStringLiteral("Incluir tabelas de sistema (SQL-databases)"), &d);
        ckSistema->setChecked(sistema);
        // With no aliases the combo and check box are disabled, leaving only the folder.
        const bool tem = aliases->count() > 0;
        aliases->setEnabled(tem);
        ckSistema->setEnabled(tem);
        auto* pasta = new QLineEdit(&d);
        auto* procura = new QPushButton(QStringLiteral("..."), &d);
        connect(procura, &QPushButton::clicked, &d, [pasta] {
            // An empty result leaves the typed folder unchanged.
            if (auto p = EscolheDiretorio("Selecione Diret\xF3rio", DeQString(pasta->text()), "*.db;*.dbf;*.txt"))
                pasta->setText(Q(*p));
        });
        auto* linhaPasta = new QHBoxLayout;
        linhaPasta->addWidget(new QLabel(QStringLiteral("Ou Diretorio :"), &d));
        linhaPasta->addWidget(pasta, 1);
        linhaPasta->addWidget(procura);
        auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        auto* v = new QVBoxLayout(&d);
        v->addWidget(aliases);
        v->addWidget(ckSistema);
        v->addLayout(linhaPasta);
        v->addWidget(botoes);
        if (d.exec() != QDialog::Accepted) return false;
        sistema = ckSistema->isChecked();
        const std::string p = DeQString(pasta->text());
        if (p.empty()) {
            banco = DeQString(aliases->currentText());
            return true;
        }
        // A folder stands as a standard alias of its own for this session.
        try {
            // The alias is defined only if it is not there yet, with DriverPadrao and the folder
            // path; a failure is shown and the dialog's result is false.
            if (!motor_.AliasExiste(p)) motor_.DefineAlias({p, DriverPadrao, p, "", 0, "", ""});
        } catch (const std::exception&) {
            MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
            return false;
        }
        banco = p;
        return true;
    };
    resize(760, 560);
}

// Clears the single-instance marker only if this dialog holds it.
TOQBForm::~TOQBForm() {
    if (g_aberto == this) g_aberto = nullptr;
}

// Linear search of the live panels by table name; null when the table has no panel.
TOQBTable* TOQBForm::Painel(const std::string& tabela) const {
    for (TOQBTable* p : paineis_)
        if (p->Tabela() == tabela) return p;
    return nullptr;
}

// Sets the model's database, the title and the table list; an empty name or a failure to list
// tables leaves the list empty. Server databases pass false as the third argument, others true.
void TOQBForm::DefineBanco(const std::string& banco) {
    modelo.banco = banco;
    QBTables->clear();
    setWindowTitle(Q("Construtor Visual de Consultas SQL [" + banco + "]"));
    if (banco.empty()) return;
    try {
        const bool servidor = motor_.EhServidorSQL(banco);
        for (const auto& t : motor_.NomesTabelas(banco, {}, !servidor, modelo.tabelasSistema))
            QBTables->addItem(Q(t));
    } catch (const std::exception&) {
        // A database that cannot be read just lists no tables.
    }
}

// Works on copies, so a missing or cancelled dialog leaves the database and system flag unchanged.
bool TOQBForm::EscolheBanco() {
    std::string banco = modelo.banco;
    bool sistema = modelo.tabelasSistema;
    if (!DialogoBanco || !DialogoBanco(banco, sistema)) return false;
    modelo.tabelasSistema = sistema;
    DefineBanco(banco);
    return true;
}

// Returns nothing instead of throwing when the fields cannot be read, showing the error only when
// avisa is set.
std::optional<std::vector<std::string>> TOQBForm::LeCampos(const std::string& tabela, bool avisa) {
    try {
        return motor_.NomesCampos(modelo.banco, tabela);
    } catch (const std::exception&) {
        if (avisa) MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
        return std::nullopt;
    }
}

bool TOQBForm::InsereTabela(const std::string& nome, const QPoint& posicao) {
    // A table already in the model is refused with a message.
    if (modelo.AchaTabela(nome) >= 0) {
        MensagensAtuais().Mostra("Esta tabela j\xE1 foi inserida!");
        return false;
    }
    // A table whose fields cannot be read is not placed at all.
    const auto campos = LeCampos(nome, true);
    if (!campos) return false;
    if (!modelo.InsereTabela(nome, *campos, posicao.y(), posicao.x())) return false;
    Atualiza();
    return true;
}

// Brings every view in line with the model: removes panels of tables gone, creates panels for new
// ones, moves each to its stored place, and resets check marks and bold linked fields without
// firing itemChanged. It then rebuilds the grid and repaints the links; it is the refresh the
// editing paths call after changing modelo.
void TOQBForm::Atualiza() {
    // Panels of tables gone are deleted; new tables get theirs.
    for (auto it = paineis_.begin(); it != paineis_.end();) {
        if (modelo.AchaTabela((*it)->Tabela()) < 0) {
            (*it)->hide();
            (*it)->deleteLater();
            it = paineis_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& t : modelo.tabelas) {
        TOQBTable* p = Painel(t.nome);
        if (!p) {
            p = new TOQBTable(*this, t, area);
            paineis_.push_back(p);
            p->show();
        }
        p->move(t.esquerda, t.topo);
        TOQBLbx* l = p->Lista();
        // Blocked so setting check states does not loop back through itemChanged.
        const QSignalBlocker bloqueio(l);
        // Bounded by both the item count and the marks, so a mismatch cannot index past either.
        for (int i = 0; i < l->count() && i < static_cast<int>(t.marcados.size()); ++i) {
            QListWidgetItem* item = l->item(i);
            item->setCheckState(t.marcados[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
            QFont f = item->font();
            f.setBold(modelo.CampoLigado(t.nome, i));
            item->setFont(f);
        }
        // The list shows every field from the first: nothing may leave it scrolled
        // (a restored model, a drag that passed near its edge).
        l->doItemsLayout();
        l->scrollToTop();
    }
    grade->Preenche(modelo);
    area->update();
}

// Edits a copy, so a cancelled dialog, a missing hook or an index out of range leaves the link
// unchanged.
bool TOQBForm::OpcoesLigacao(int ligacao) {
    if (ligacao < 0 || ligacao >= static_cast<int>(modelo.ligacoes.size()) || !EditaLigacao) return false;
    LigacaoModelo l = modelo.ligacoes[static_cast<std::size_t>(ligacao)];
    if (!EditaLigacao(l)) return false;
    modelo.ligacoes[static_cast<std::size_t>(ligacao)] = l;
    return true;
}

// The model is cleared first, even if choosing a database is then cancelled.
void TOQBForm::btnDBClick() {
    btnNewClick();
    EscolheBanco();
}

void TOQBForm::btnNewClick() {
    modelo.Limpa();
    LinhasSQL.clear();
    Atualiza();
}

// Copies the window geometry, maximized state, and the table list's and tab pages' size and
// visibility into the model, so they are saved with it.
void TOQBForm::GuardaJanela() {
    modelo.maximizada = isMaximized();
    const QRect g = geometry();
    modelo.topo = g.top();
    modelo.esquerda = g.left();
    modelo.altura = g.height();
    modelo.largura = g.width();
    modelo.tabelasVisiveis = !QBTables->isHidden();
    modelo.larguraTabelas = QBTables->width();
    modelo.colunasVisiveis = !paginas->isHidden();
    modelo.alturaColunas = paginas->height();
}

// Reverses GuardaJanela; a model with no stored size keeps the current geometry. The splitters
// give the table list and pages their stored extent and the rest, at least 100, to the area.
void TOQBForm::AplicaJanela() {
    if (modelo.maximizada)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (modelo.largura > 0 && modelo.altura > 0)
        setGeometry(modelo.esquerda, modelo.topo, modelo.largura, modelo.altura);
    btnTables->setChecked(modelo.tabelasVisiveis);
    btnPages->setChecked(modelo.colunasVisiveis);
    QBTables->setVisible(modelo.tabelasVisiveis);
    paginas->setVisible(modelo.colunasVisiveis);
    horizontal_->setSizes({std::max(100, width() - modelo.larguraTabelas), modelo.larguraTabelas});
    vertical_->setSizes({std::max(100, height() - modelo.alturaColunas), modelo.alturaColunas});
}

void TOQBForm::SalvaModelo(const std::string& arquivo) {
    GuardaJanela();
    GravaModelo(arquivo, modelo);
}

// The field lookup yields nothing on error instead of throwing; a failed read returns with the
// current model and panels untouched.
void TOQBForm::AbreModelo(const std::string& arquivo) {
    const auto lido = LeModelo(
        arquivo, [this](const std::string& banco, const std::string& t) -> std::optional<std::vector<std::string>> {
            try {
                return motor_.NomesCampos(banco, t);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        });
    if (!lido) return;
    // Every panel goes: a table of the same name may have other fields now.
    for (TOQBTable* p : paineis_) {
        p->hide();
        p->deleteLater();
    }
    paineis_.clear();
    // DefineBanco fills the table list from the loaded database, AplicaJanela restores the window,
    // and only then does Atualiza build fresh panels.
    modelo = *lido;
    DefineBanco(modelo.banco);
    AplicaJanela();
    Atualiza();
}

void TOQBForm::btnOpenClick() {
    // A missing hook or a cancelled dialog does nothing.
    const std::string a = EscolheArquivoAbrir ? EscolheArquivoAbrir() : std::string();
    if (a.empty()) return;
    try {
        AbreModelo(a);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
    }
}

void TOQBForm::btnSaveClick() {
    const std::string a = EscolheArquivoSalvar ? EscolheArquivoSalvar() : std::string();
    if (a.empty()) return;
    try {
        SalvaModelo(a);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
    }
}

void TOQBForm::btnReloadClick() {
    try {
        AbreModelo(ArquivoModeloAnterior);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
    }
}

void TOQBForm::btnOKClick() {
    // LinhasSQL keeps its old value when GeraSQL yields nothing; the model is saved for Restore
    // either way, and a save failure is shown but does not stop accept.
    if (auto sql = GeraSQL(modelo)) LinhasSQL = *sql;
    try {
        SalvaModelo(ArquivoModeloAnterior);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
    }
    accept();
}

void TOQBForm::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The area stays at least the viewport's size and never below 1200 by 900, so it fills the
    // scroll area as the dialog grows.
    area->setMinimumSize(std::max(1200, rolagem->viewport()->width()), std::max(900, rolagem->viewport()->height()));
}

std::optional<std::vector<std::string>> ExecutaConstrutor(MotorBD& motor, const std::string& alias, QWidget* pai) {
    // Returns nothing when a builder is already open, the user cancels, or no SQL lines were
    // produced; otherwise the dialog's lines.
    if (g_aberto) return std::nullopt;
    TOQBForm form(motor, pai);
    // Cleared right after exec, and also by the destructor.
    g_aberto = &form;
    // A given alias is used directly; without one the database dialog opens first.
    if (!alias.empty())
        form.DefineBanco(alias);
    else
        form.EscolheBanco();
    const bool ok = form.exec() == QDialog::Accepted;
    g_aberto = nullptr;
    if (!ok || form.LinhasSQL.empty()) return std::nullopt;
    return form.LinhasSQL;
}

} // namespace dorvan
