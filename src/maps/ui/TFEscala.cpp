/*
 * Shows a modal dialog for the class scale of a thematic map: a chart of the count in each class,
 * with a green line of cumulative shares, beside the class mode, the class count and, in manual
 * mode, an editable grid of limits. Every change goes to the shared EstadoEscala and the table
 * through MudaModoEscala, MudaNumClassesEscala or EditaLimiteEscala. ContaClasses then rebuilds
 * the chart and the grid from a fresh count. Each show calls AbreEscala and each close calls
 * FechaEscala, so they come in pairs. Histograma1Click reuses the dialog for one column, between
 * PreparaHistograma and TerminaHistograma.
 */
#include "maps/ui/TFEscala.h"

#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/ui/EixoCategorias.h"
#include "platform/ui/EixoValores.h"
#include "table/ui/TEscolhe_Coluna.h"
#include "table/ui/TForm1.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <vector>

namespace dorvan {

namespace {

// Takes red from the lowest byte, green from the next and blue from the third, and ignores the top
// byte. Example: 0x0080FF gives red 255, green 128, blue 0.
QColor CorQt(std::uint32_t cor) { return QColor(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF); }

// Returns the first byte of the locale's decimal mark as DeQString gives it, or ',' when that
// conversion comes back empty. EditaLimiteEscala parses typed limits with it.
char SeparadorDecimal() {
    const std::string s = DeQString(QLocale().decimalPoint());
    return s.empty() ? ',' : s[0];
}

// The chart writes the cumulative shares itself, above their points, where the
// points stand at each paint.
class VistaEscala : public QChartView {
public:
    VistaEscala(QChart* c, QWidget* pai) : QChartView(c, pai) {
        // The labels belong to no item of the chart: a repaint of only the items that
        // moved would cut them, or leave them where an earlier layout put them.
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    }
    // Keeps the series and its texts for drawForeground and asks for a repaint, because the labels
    // are drawn only there. Text k belongs to point k.
    void Rotula(QLineSeries* linha, QStringList textos) {
        linha_ = linha;
        textos_ = std::move(textos);
        viewport()->update();
    }
    const QStringList& Textos() const { return textos_; }

protected:
    void drawForeground(QPainter* p, const QRectF& area) override {
        QChartView::drawForeground(p, area);
        // ContaClasses removes every series before it adds new ones, so a line that is no longer
        // in the chart is not read. Nothing is written until Rotula names the current line.
        if (!linha_ || chart()->series().indexOf(linha_) < 0) return;
        const QFontMetricsF fm(p->font());
        const QRectF grafico = chart()->mapToScene(chart()->plotArea()).boundingRect();
        std::vector<QRectF> escritas;
        // From the last share (100 %) back: a label that would cover one already
        // written is left out rather than make both unreadable.
        for (qsizetype k = std::min(textos_.size(), static_cast<qsizetype>(linha_->count())); k-- > 0;) {
            // k runs from the smaller of the text and point counts, minus one, down to 0. Each
            // point's value is mapped to chart position and then to scene coordinates.
            const QPointF ponto = chart()->mapToScene(chart()->mapToPosition(linha_->at(k), linha_));
            QRectF caixa(0, 0, fm.horizontalAdvance(textos_[k]) + 2, fm.height());
            // Each box is centred 0.8 of a line height above its point and is 2 pixels wider than
            // its text.
            caixa.moveCenter(ponto - QPointF(0, fm.height() * 0.8));
            // Whole over the plot, clear of the axes' numbers; the last share stands
            // on the chart's top edge.
            caixa.moveTop(std::max(caixa.top(), 0.0));
            // The inner std::max keeps the clamp's upper bound from falling below its lower one
            // when a box is wider than the plot, so such a box starts at the plot's left edge.
            caixa.moveLeft(
                std::clamp(caixa.left(), grafico.left(), std::max(grafico.left(), grafico.right() - caixa.width())));
            if (std::any_of(escritas.begin(), escritas.end(), [&](const QRectF& r) { return r.intersects(caixa); }))
                continue;
            escritas.push_back(caixa);
            // On a pale ground of its own: a share over a dark bar reads as well as over a light one.
            p->fillRect(caixa, QColor(255, 255, 255, 225));
            p->setPen(Qt::darkGreen);
            p->drawText(caixa, Qt::AlignCenter, textos_[k]);
        }
    }

private:
    QLineSeries* linha_ = nullptr;
    QStringList textos_;
};

} // namespace

TFEscala::TFEscala(TabelaResultados& t, EstadoEscala& e, QWidget* pai) : QDialog(pai), t_(t), e_(e) {
    setWindowTitle(ParaQString("Escala do mapa tem\xE1tico"));
    setFixedSize(609, 395);

    auto* grafico = new QChart;
    grafico->legend()->hide();
    auto* vista = new VistaEscala(grafico, this);
    vista->setRenderHint(QPainter::Antialiasing);
    // Chart1 is kept as its base type. The static_casts to VistaEscala and QChartView elsewhere
    // rely on it holding this view.
    Chart1 = vista;

    RadioGroup1 = new QGroupBox(QStringLiteral("Classes de "), this);
    Modos = new QButtonGroup(this);
    auto* itens = new QVBoxLayout(RadioGroup1);
    const char* nomes[] = {"Igual freq\xFC\xEAncia", "Igual valor", "Manual"};
    // Button ids 0, 1 and 2 are cast to and from ModoClasses in showEvent, RadioGroup1Click and
    // GridFaixasSetEditText, so their order must follow that enumeration's values.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(ParaQString(nomes[i]), RadioGroup1);
        Modos->addButton(b, i);
        itens->addWidget(b);
    }
    Label1 = new QLabel(ParaQString("N\xFAmero de classes"), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setRange(2, MaxClasses);
    SpinEdit1->setValue(ClassesIniciais);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(13);
    fonte.setBold(true);
    SpinEdit1->setFont(fonte);
    // Only the arrows change the count, so every value seen is a valid one.
    if (auto* edicao = SpinEdit1->findChild<QLineEdit*>()) edicao->setReadOnly(true);

    GridFaixas = new QTableWidget(this);
    GridFaixas->setColumnCount(1);
    GridFaixas->horizontalHeader()->hide();
    GridFaixas->verticalHeader()->hide();
    GridFaixas->verticalHeader()->setDefaultSectionSize(16);
    GridFaixas->horizontalHeader()->setStretchLastSection(true);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    // The timer is single shot and each limit edit restarts it, so the recount runs once typing
    // has paused for IntervaloEscalaMs.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(IntervaloEscalaMs);

    auto* lado = new QVBoxLayout;
    lado->addWidget(RadioGroup1);
    lado->addWidget(Label1);
    lado->addWidget(SpinEdit1);
    lado->addWidget(GridFaixas, 1);
    lado->addWidget(OK);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Chart1, 1);
    layout->addLayout(lado);

    connect(Modos, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int) { SpinEdit1Change(); });
    connect(GridFaixas, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // preenchendo_ is set while PreencheGradeFaixas fills the grid, so the items it places are
        // not taken for typed limits.
        if (!preenchendo_) GridFaixasSetEditText(item->row(), item->text());
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFEscala::showEvent(QShowEvent* ev) {
    // AbreEscala runs on every show and FechaEscala in done, one close for each open. The text
    // AbreEscala returns becomes the title.
    setWindowTitle(ParaQString(AbreEscala(t_, e_)));
    {
        // Showing the saved count must not recompute the saved limits.
        const QSignalBlocker bloqueio(SpinEdit1);
        SpinEdit1->setValue(std::clamp(t_.NumClasses, 2, MaxClasses));
    }
    // Mode ids follow ModoClasses. A value with no button leaves the checks as they were.
    if (auto* b = Modos->button(static_cast<int>(e_.Modo))) b->setChecked(true);
    MostraGrade();
    ContaClasses();
    Timer1->start();
    QDialog::showEvent(ev);
}

void TFEscala::done(int r) {
    // Stopping first keeps a pending recount from running after FechaEscala.
    Timer1->stop();
    FechaEscala(t_, e_);
    QDialog::done(r);
}

void TFEscala::MostraGrade() { GridFaixas->setVisible(e_.Modo == ModoClasses::Manual); }

void TFEscala::ContaClasses() {
    // contagem_ is kept for Chart1ClickSeries, which maps a clicked bar back to its count.
    contagem_ = dorvan::ContaClasses(t_, e_.Modo);
    auto* grafico = static_cast<QChartView*>(Chart1)->chart();
    // Each call adds new series and axes, so the old ones are removed first; otherwise the chart
    // would pile them up.
    grafico->removeAllSeries();
    for (QAbstractAxis* eixo : grafico->axes())
        grafico->removeAxis(eixo);

    // One set per class so each bar takes its class colour; the others hold 0 there.
    auto* barras = new QStackedBarSeries;
    // LarguraBarra is a percentage: 80 makes each bar 0.8 of its category wide.
    barras->setBarWidth(contagem_.LarguraBarra / 100.0);
    QStringList rotulos, percentuais;
    const auto n = static_cast<int>(contagem_.Barras.size());
    auto* acumulado = new QLineSeries;
    acumulado->setColor(Qt::green);
    acumulado->setPointsVisible(true);
    // Starting at 1 keeps the left axis from getting a 0-to-0 range when every count is 0.
    double maior = 1;
    for (int k = 0; k < n; ++k) {
        const BarraClasse& b = contagem_.Barras[static_cast<std::size_t>(k)];
        auto* conjunto = new QBarSet(QString::number(k + 1));
        // With three classes, the set for class 2 is {0, c, 0}. Stacked, each category shows only
        // its own class.
        for (int j = 0; j < n; ++j)
            *conjunto << (j == k ? b.Contagem : 0);
        conjunto->setColor(CorQt(b.Cor));
        barras->append(conjunto);
        rotulos << ParaQString(b.Rotulo).trimmed();
        // The cumulative line is read against the right axis, which is fixed at 0 to 100, not
        // against the counts.
        acumulado->append(k, b.Acumulado);
        percentuais << ParaQString(b.RotuloAcumulado);
        maior = std::max(maior, static_cast<double>(b.Contagem));
    }
    // Numbers on the axes in the locale's form, as the labels are.
    grafico->setLocalizeNumbers(true);
    grafico->setLocale(QLocale());
    grafico->addSeries(barras);
    grafico->addSeries(acumulado);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->setGridLineVisible(false);
    // Classes whose limits print alike keep a category each.
    MostraRotulosCategorias(grafico, eixoX, rotulos, true);
    auto* eixoY = new QValueAxis;
    eixoY->setRange(0, maior);
    eixoY->applyNiceNumbers();
    eixoY->setGridLineVisible(false);
    auto* eixoDireito = new QValueAxis;
    eixoDireito->setRange(0, 100);
    eixoDireito->setGridLineVisible(false);
    grafico->addAxis(eixoX, Qt::AlignBottom);
    grafico->addAxis(eixoY, Qt::AlignLeft);
    grafico->addAxis(eixoDireito, Qt::AlignRight);
    // Counts are whole: so are the steps between their ticks.
    MostraNumerosInteiros(grafico, eixoY, false, true);
    barras->attachAxis(eixoX);
    barras->attachAxis(eixoY);
    acumulado->attachAxis(eixoX);
    acumulado->attachAxis(eixoDireito);
    static_cast<VistaEscala*>(Chart1)->Rotula(acumulado, percentuais);
    // The bar index is the category, which is the class position in contagem_.Barras.
    connect(barras, &QAbstractBarSeries::clicked, this, [this](int indice, QBarSet*) { Chart1ClickSeries(indice); });
    PreencheGradeFaixas();
}

QStringList TFEscala::RotulosAcumulado() const { return static_cast<const VistaEscala*>(Chart1)->Textos(); }

void TFEscala::PreencheGradeFaixas() {
    preenchendo_ = true;
    const std::vector<std::string> linhas = dorvan::PreencheGradeFaixas(t_);
    GridFaixas->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r) {
        auto* item = new QTableWidgetItem(ParaQString(linhas[static_cast<std::size_t>(r)]));
        // The first limit is fixed when there are several rows. A lone row stays editable.
        if (r == 0 && linhas.size() > 1) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        GridFaixas->setItem(r, 0, item);
    }
    preenchendo_ = false;
}

void TFEscala::RadioGroup1Click() {
    // checkedId is the button id, which is the ModoClasses value.
    MudaModoEscala(t_, e_, static_cast<ModoClasses>(Modos->checkedId()));
    MostraGrade();
    ContaClasses();
}

void TFEscala::SpinEdit1Change() {
    // The spin box only reaches values from 2 to MaxClasses, since its text is read-only.
    MudaNumClassesEscala(t_, e_, SpinEdit1->value());
    ContaClasses();
}

void TFEscala::GridFaixasSetEditText(int linha, const QString& texto) {
    EditaLimiteEscala(t_, e_, linha, DeQString(texto), SeparadorDecimal());
    // e_.Modo is read again after the edit, so the checked button follows the mode
    // EditaLimiteEscala left. setChecked does not emit idClicked, so RadioGroup1Click does not
    // run.
    if (auto* b = Modos->button(static_cast<int>(e_.Modo))) b->setChecked(true);
    Timer1->start(IntervaloEscalaMs);
}

void TFEscala::Timer1Timer() {
    Timer1->stop();
    ContaClasses();
}

void TFEscala::Chart1ClickSeries(int classe) {
    // An index outside the last count is ignored.
    if (classe < 0 || classe >= static_cast<int>(contagem_.Barras.size())) return;
    MensagensAtuais().Mostra(TextoCliqueBarra(t_, contagem_.Barras[static_cast<std::size_t>(classe)].Contagem));
}

// Holds one state for the whole program, built on first use. Every scale dialog and the map
// window's class commands share it.
EstadoEscala& EstadoEscalaAtual() {
    static EstadoEscala estado;
    return estado;
}

void MostraEscala(TabelaResultados& t, QWidget* pai) {
    // exec blocks until the dialog closes. The dialog lives on this stack frame and is gone when
    // exec returns.
    TFEscala janela(t, EstadoEscalaAtual(), pai);
    janela.exec();
}

bool Histograma1Click(TabelaResultados& t, QWidget* pai) {
    // 0 means the column must be asked for. Columns are numbered from 1 to NumColunas.
    std::int32_t coluna = ColunaSemPerguntar(t);
    if (coluna == 0) {
        std::vector<std::string> titulos;
        for (std::int32_t c = 1; c <= t.NumColunas(); ++c)
            titulos.push_back(t.NomeColuna(c));
        coluna = EscolheColuna(PerguntaHistograma, titulos);
    }
    // Whatever PreparaHistograma records here is handed back to TerminaHistograma after the dialog
    // closes.
    OrdemAnterior ordem;
    // false stops before any dialog opens, and the caller then leaves its grid as it was.
    if (!PreparaHistograma(t, coluna, EstadoEscalaAtual(), ordem)) return false;
    MostraEscala(t, pai);
    TerminaHistograma(t, ordem);
    return true;
}

void InstalaHistograma(TForm1& f) {
    // The command keeps a reference to f, so the form must outlive it. The grid is refreshed only
    // when a histogram was shown.
    f.DefineComando(QStringLiteral("Histograma1Click"), [&f] {
        if (Histograma1Click(f.Tabela(), &f)) f.AtualizaGrade();
    });
}

} // namespace dorvan
