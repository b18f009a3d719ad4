/*
 * Shows R's plots in a main window. FiguraR loads a picture file and decides from its content
 * whether it is SVG (vector) or a bitmap, and ImagemR paints it. TRGrafico has tool buttons and
 * menus to open, save, print, copy to the clipboard and switch between stretched and natural size.
 * Nine numbered buttons load the plots found in the working folder. The window's bounds and the
 * stretch choice are kept in cfg_. The open, save and printer dialogs sit behind replaceable
 * std::function members, and an empty name or a false answer from them stops the action.
 */
#include "analysis/ui/TRGrafico.h"

#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Texto1252.h"
#include "table/ui/PosicaoJanela.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolBar>
#include <filesystem>
#include <system_error>

namespace dorvan {

// Cleared by the destructor only when it still points to the window being destroyed.
TRGrafico* RGrafico = nullptr;

// ---- the picture ----

FiguraR::FiguraR() = default;
FiguraR::~FiguraR() = default;

// dados_ keeps the file's bytes exactly as read, and Grava writes them back for vector pictures.
// The SVG attempt parses SvgParaDesenho's result instead. SVG is tried before bitmap, and a file
// that is neither throws ErroES.
std::unique_ptr<FiguraR> FiguraR::Carrega(const std::string& arquivo) {
    auto f = std::make_unique<FiguraR>();
    const std::string bytes = LeArquivoInteiro(arquivo);
    f->dados_ = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The content decides, whatever the name says: a ".wmf" chosen here may hold SVG.
    auto svg = std::make_unique<QSvgRenderer>();
    const std::string desenho = SvgParaDesenho(bytes);
    if (svg->load(QByteArray(desenho.data(), static_cast<qsizetype>(desenho.size()))) && svg->isValid()) {
        f->svg_ = std::move(svg);
        f->tipo_ = TipoFiguraR::Vetorial;
        return f;
    }
    // Reached only when SVG parsing fails. A load that yields a null image also counts as failure.
    if (f->imagem_.loadFromData(f->dados_) && !f->imagem_.isNull()) {
        f->tipo_ = TipoFiguraR::Bitmap;
        return f;
    }
    throw ErroES(arquivo, "formato de figura desconhecido");
}

// May be empty, for example an SVG without a default size. bClipBoardClick falls back to the
// control's size when it is.
QSize FiguraR::Tamanho() const {
    if (svg_) return svg_->defaultSize();
    return imagem_.size();
}

// The picture is scaled to fill r. With neither picture loaded it draws nothing.
void FiguraR::Desenha(QPainter& p, const QRectF& r) const {
    if (svg_)
        svg_->render(&p, r);
    else if (!imagem_.isNull())
        p.drawImage(r, imagem_);
}

// Vector pictures are written byte for byte as loaded. Bitmaps are re-encoded as PNG whatever
// extension the name has.
void FiguraR::Grava(const std::string& arquivo) const {
    if (tipo_ == TipoFiguraR::Vetorial) {
        GravaArquivoInteiro(arquivo, std::string_view(dados_.constData(), static_cast<size_t>(dados_.size())));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem_.save(&buffer, "PNG");
    GravaArquivoInteiro(arquivo, std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

// ---- the picture control ----

ImagemR::ImagemR(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("Image1"));
    setAutoFillBackground(true);
}

void ImagemR::DefineFigura(std::unique_ptr<FiguraR> f) {
    figura_ = std::move(f);
    update();
}

// rect() is the whole control. When stretched, the control is the central widget and so fills the
// window. Otherwise AjustaImagem has sized it to the picture.
void ImagemR::paintEvent(QPaintEvent*) {
    if (!figura_) return;
    QPainter p(this);
    // Stretched, the picture fills the control; otherwise the control has its size.
    figura_->Desenha(p, QRectF(rect()));
}

// ---- the window ----

namespace {

// The action is parented to dono, which owns it. The object name lets it be found by name.
QAction* Botao(QWidget* dono, const char* nome, const QString& texto, const QString& dica) {
    auto* a = new QAction(texto, dono);
    a->setObjectName(QString::fromLatin1(nome));
    a->setToolTip(dica);
    return a;
}

} // namespace

TRGrafico::TRGrafico(Configuracao& cfg, QWidget* pai) : QMainWindow(pai), cfg_(cfg) {
    setObjectName(QStringLiteral("RGrafico"));
    setWindowTitle(QStringLiteral("Grafico do R"));
    resize(491, 554);
    const QStyle* st = style();

    bSair = Botao(this, "bSair", QStringLiteral("Sair"), QStringLiteral("Fecha a janela"));
    bSair->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    bClipBoard = Botao(this, "bClipBoard", QStringLiteral("Copiar"), QStringLiteral("Copia Metafile para o ClipBoard"));
    bStretch = Botao(this, "bStretch", QStringLiteral("Tamanho"), QStringLiteral("Tamanho original"));
    bSalvar = Botao(this, "bSalvar", QStringLiteral("Salvar"), QStringLiteral("Salva como Windows Metafile"));
    bSalvar->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    bImprime = Botao(this, "bImprime", QStringLiteral("Imprime"), QStringLiteral("Imprime"));
    bOpen = Botao(this, "bOpen", QStringLiteral("Abrir"), QStringLiteral("Abre Windows Metafile"));
    bOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    Panel1 = new QToolBar(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMovable(false);
    addToolBar(Panel1);
    for (QAction* a : {bSair, bClipBoard, bStretch, bSalvar, bImprime, bOpen})
        Panel1->addAction(a);
    Panel1->addSeparator();
    // The legends are two digits with a leading zero: i=0 gives "01" and i=8 gives "09". They also
    // name the actions "sb01"…"sb09". sb01Click receives the index and reads the legend back to
    // pick the plot.
    for (int i = 0; i < 9; ++i) {
        const QString legenda = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        sb[static_cast<size_t>(i)] = Botao(this, ("sb" + legenda.toStdString()).c_str(), legenda, legenda);
        Panel1->addAction(sb[static_cast<size_t>(i)]);
        connect(sb[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { sb01Click(i); });
    }
    bMais = Botao(this, "bMais", QStringLiteral("..."),
                  ParaQString("Ver demais gr\xE1"
                              "ficos"));
    // A tool button shows the icon text, which leaves out a closing "...".
    bMais->setIconText(QStringLiteral("..."));
    Panel1->addAction(bMais);

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    Abrir1 = arquivo->addAction(QStringLiteral("&Abrir"));
    Salvarcomo1 = arquivo->addAction(QStringLiteral("&Salvar como..."));
    Imprimir1 = arquivo->addAction(QStringLiteral("&Imprimir"));
    Sair1 = arquivo->addAction(QStringLiteral("Sai&r"));
    QMenu* editar = menuBar()->addMenu(QStringLiteral("&Editar"));
    CopiaMetafile1 = editar->addAction(QStringLiteral("Copia para ClipBoard como &Metafile"));
    bCopiaBitMap = editar->addAction(QStringLiteral("Copia para ClipBoard como &BitMap"));
    bCopiaBitMap->setObjectName(QStringLiteral("bCopiaBitMap"));

    Image1 = new ImagemR(this);
    setCentralWidget(Image1);

    connect(bSair, &QAction::triggered, this, &TRGrafico::Sair1Click);
    connect(Sair1, &QAction::triggered, this, &TRGrafico::Sair1Click);
    connect(bClipBoard, &QAction::triggered, this, &TRGrafico::bClipBoardClick);
    // The metafile item does what the tool button does.
    connect(CopiaMetafile1, &QAction::triggered, this, &TRGrafico::bClipBoardClick);
    connect(bCopiaBitMap, &QAction::triggered, this, &TRGrafico::bCopiaBitMapClick);
    connect(bStretch, &QAction::triggered, this, &TRGrafico::bStretchClick);
    connect(bSalvar, &QAction::triggered, this, &TRGrafico::bSalvarClick);
    connect(Salvarcomo1, &QAction::triggered, this, &TRGrafico::bSalvarClick);
    connect(bImprime, &QAction::triggered, this, &TRGrafico::bImprimeClick);
    connect(Imprimir1, &QAction::triggered, this, &TRGrafico::bImprimeClick);
    // The open button, the "..." button and the menu item all lead to the same file dialog.
    for (QAction* a : {bOpen, bMais, Abrir1})
        connect(a, &QAction::triggered, this, &TRGrafico::Abrir1Click);

    // Returns an empty string when cancelled. The dialog starts in the working folder where the
    // numbered plots are looked for.
    EscolheAbrir = [this] {
        QFileDialog d(this, QStringLiteral("Abre Windows Metafile"));
        d.setNameFilter(QStringLiteral("Windows Metafile (*.svg *.wmf *.emf *.png)"));
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDirectory(QString::fromStdString(PastaGraficos()));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
        return d.selectedFiles().first().toStdString();
    };
    // The offered filter follows the picture's type: SVG for vector, PNG for bitmap. This matches
    // what Grava will write.
    EscolheSalvar = [this] {
        QFileDialog d(this, QStringLiteral("Salva como Windows Metafile"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        const bool vetor = !Image1->Figura() || Image1->Figura()->Tipo() == TipoFiguraR::Vetorial;
        d.setNameFilter(vetor ? QStringLiteral("Windows Meta File (*.svg)") : QStringLiteral("Figura (*.png)"));
        d.setDefaultSuffix(vetor ? QStringLiteral("svg") : QStringLiteral("png"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
        return d.selectedFiles().first().toStdString();
    };
    PreparaImpressora = [this](QPrinter& p) {
        QPrintDialog d(&p, this);
        return d.exec() == QDialog::Accepted;
    };

    // Position, size and stretch as the settings keep them.
    PosicionaJanela(this, cfg_.RGrafico, LimitesPadraoRGrafico);
    // Stretch is forced on so that a single bStretchClick turns it off when the settings say so.
    // That call also stores the flag and lays out the picture. iniciado_ is set last so that
    // geometry events during construction do not overwrite cfg_.RGrafico.
    Image1->Stretch = true;
    if (!cfg_.RGraficoStretch) bStretchClick();
    iniciado_ = true;
}

TRGrafico::~TRGrafico() {
    if (RGrafico == this) RGrafico = nullptr;
}

// The process's current folder, always ending with '/'.
std::string TRGrafico::PastaGraficos() {
    std::error_code e;
    std::string p = std::filesystem::current_path(e).string();
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

void TRGrafico::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    FormShow();
}

// Stored in the order top, left, width, height.
void TRGrafico::GuardaLimites() {
    if (!iniciado_) return;
    const QRect g = geometry();
    cfg_.RGrafico = Limites{g.top(), g.left(), g.width(), g.height()};
}

void TRGrafico::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    GuardaLimites();
}

void TRGrafico::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    GuardaLimites();
}

// Runs on every show, so the numbered buttons follow the plot files present at that moment.
void TRGrafico::FormShow() {
    const BotoesGraficoR b = EstadoBotoesGraficoR(PastaGraficos());
    for (size_t i = 0; i < 9; ++i) {
        sb[i]->setVisible(b.visivel[i]);
        sb[i]->setEnabled(b.ativo[i]);
    }
    bMais->setVisible(b.mais);
}

void TRGrafico::HabilitaTodos() {
    for (QAction* a : {bSair, bClipBoard, bStretch, bSalvar, bImprime, bOpen, bMais})
        a->setEnabled(true);
    for (QAction* a : sb)
        a->setEnabled(true);
}

void TRGrafico::sb01Click(int indice) {
    QAction* botao = sb[static_cast<size_t>(indice)];
    // The picture changes first: a missing plot leaves the buttons as they were.
    const std::string legenda = botao->text().toStdString();
    std::string arquivo = ArquivoGraficoR(PastaGraficos(), legenda);
    if (arquivo.empty()) arquivo = NomeGraficoR(PastaGraficos(), legenda); // its error names it
    CarregaFigura(arquivo);
    // All actions are re-enabled and then only the clicked button is disabled. The disabled button
    // marks the plot being shown.
    HabilitaTodos();
    botao->setEnabled(false);
}

// A load error propagates before the picture or the layout changes. The current picture then
// stays.
void TRGrafico::CarregaFigura(const std::string& arquivo) {
    Image1->DefineFigura(FiguraR::Carrega(arquivo));
    AjustaImagem();
}

void TRGrafico::Abrir1Click() {
    const std::string arquivo = EscolheAbrir ? EscolheAbrir() : std::string();
    if (arquivo.empty()) return;
    CarregaFigura(arquivo);
}

void TRGrafico::bSalvarClick() {
    const FiguraR* f = Image1->Figura();
    if (!f) return;
    const std::string escolhido = EscolheSalvar ? EscolheSalvar() : std::string();
    if (escolhido.empty()) return;
    // The chosen name is passed on with the picture type, so NomeParaSalvar can fit the extension
    // to what Grava writes.
    f->Grava(NomeParaSalvar(escolhido, f->Tipo()));
}

// The page's printable area is in device pixels. QuadroImpressaoGrafico gives a square (lado ×
// lado), so the plot is printed square whatever the page's proportions. Throws ErroES when
// painting on the printer cannot begin.
void TRGrafico::ImprimeEm(QPrinter& impressora) {
    QPainter p;
    if (!p.begin(&impressora))
        throw ErroES(impressora.outputFileName().toStdString(), "impressora n\xE3o dispon\xEDvel");
    const QRect pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    const QuadroImpressao q = QuadroImpressaoGrafico(pagina.width(), pagina.height());
    if (const FiguraR* f = Image1->Figura()) f->Desenha(p, QRectF(q.esquerda, q.topo, q.lado, q.lado));
    p.end();
}

void TRGrafico::bImprimeClick() {
    QPrinter impressora(QPrinter::HighResolution);
    // Without the hook, printing goes straight to the default printer settings with no dialog.
    if (PreparaImpressora && !PreparaImpressora(impressora)) return;
    ImprimeEm(impressora);
}

void TRGrafico::bClipBoardClick() {
    const FiguraR* f = Image1->Figura();
    if (!f) return;
    // setMimeData hands ownership of this object to the clipboard. A vector picture is offered
    // both as SVG bytes and as an image.
    auto* dados = new QMimeData;
    if (f->Tipo() == TipoFiguraR::Vetorial) dados->setData(QStringLiteral("image/svg+xml"), f->Dados());
    // Programs that take no vector picture get it drawn at its own size.
    QSize s = f->Tamanho();
    if (s.isEmpty()) s = Image1->size();
    QImage imagem(s, QImage::Format_ARGB32);
    imagem.fill(Qt::white);
    {
        QPainter p(&imagem);
        f->Desenha(p, QRectF(QPointF(0, 0), QSizeF(s)));
    }
    dados->setImageData(imagem);
    QApplication::clipboard()->setMimeData(dados);
}

// Copies at the control's current size on white. With no picture it still copies a blank white
// image.
void TRGrafico::bCopiaBitMapClick() {
    const FiguraR* f = Image1->Figura();
    QImage imagem(Image1->size(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    if (f) {
        QPainter p(&imagem);
        f->Desenha(p, QRectF(imagem.rect()));
    }
    QApplication::clipboard()->setImage(imagem);
}

// Stretched, the control is the central widget and fills the window. At natural size it is
// detached from the layout and placed at the height of menu bar plus tool bar, with the picture's
// own size.
void TRGrafico::AjustaImagem() {
    if (Image1->Stretch) {
        if (centralWidget() != Image1) setCentralWidget(Image1);
        return;
    }
    // At its own size the picture sits in the corner below the tool bar.
    if (centralWidget() == Image1) {
        // takeCentralWidget releases the control without deleting it. setParent keeps it owned by
        // the window, and show is needed because reparenting hides it.
        takeCentralWidget();
        Image1->setParent(this);
        Image1->show();
    }
    const FiguraR* f = Image1->Figura();
    const QSize s = f ? f->Tamanho() : QSize(0, 0);
    Image1->setGeometry(0, menuBar()->height() + Panel1->height(), s.width(), s.height());
    Image1->update();
}

// Also stores the choice in the settings, so the next window opens the same way.
void TRGrafico::bStretchClick() {
    Image1->Stretch = !Image1->Stretch;
    cfg_.RGraficoStretch = Image1->Stretch;
    AjustaImagem();
}

// Re-enabling every button means the next opening starts with no numbered button marked as shown.
void TRGrafico::Sair1Click() {
    close();
    HabilitaTodos();
}

} // namespace dorvan
