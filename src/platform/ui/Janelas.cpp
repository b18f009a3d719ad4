/*
 * Sends the program's messages, questions and text prompts to a window the user can see, chosen in
 * this order: the open modal window, the window named by a live MensagensSobre, the active window,
 * then the most recently activated window still shown. MensagensQt keeps that last list up to date
 * from focus changes. Aplicacao shows any exception that escapes an event handler through the same
 * messages. The file also brings windows to the front, keeps a busy cursor and a progress hook,
 * turns file filters into Qt's form, opens documents or shows HTML pages itself, and keeps a
 * registry of widgets that follow the chosen fixed-pitch font family.
 */
#include "platform/ui/Janelas.h"

#include "platform/Erros.h"
#include "platform/Texto1252.h"
#include "platform/ui/Medidas.h"
#include "platform/ui/TSimNao.h"

#include <QDesktopServices>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWindow>
#include <utility>
#include <vector>

namespace dorvan {

namespace {

// The window that messages are about, set by MensagensSobre; QPointer turns null when that widget
// is deleted, so a stale window is never returned.
QPointer<QWidget>& JanelaDoAssunto() {
    static QPointer<QWidget> janela;
    return janela;
}

// The windows that were active, the latest last.
std::vector<QPointer<QWidget>>& JanelasAtivadas() {
    static std::vector<QPointer<QWidget>> janelas;
    return janelas;
}

// Drops deleted windows and any earlier entry for w, then appends it, so each window appears once:
// with [A, B, C], activating A gives [B, C, A].
void AnotaJanelaAtiva(QWidget* w) {
    if (!w) return;
    auto& janelas = JanelasAtivadas();
    std::erase_if(janelas, [w](const QPointer<QWidget>& j) { return j.isNull() || j == w; });
    janelas.push_back(w);
}

// A null, hidden or minimized window is never chosen as the parent of a message.
bool Mostrada(QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

} // namespace

// While another modal window is open, janela is made application-modal so it can take input above
// it; with none open it goes back to non-modal. If janela is itself the modal window it is left as
// it is.
void MostraNaFrente(QWidget& janela) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != &janela) {
        const Qt::WindowModality modo = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (janela.windowModality() != modo) {
            // The modality of a shown window takes effect only when it is shown again.
            janela.hide();
            janela.setWindowModality(modo);
        }
    }
    janela.show();
    janela.raise();
    janela.activateWindow();
}

QWidget* JanelaDasMensagens() {
    if (QWidget* modal = QApplication::activeModalWidget(); Mostrada(modal)) return modal;
    // The window set may be a child widget, so its top-level window is returned.
    if (QWidget* assunto = JanelaDoAssunto(); Mostrada(assunto)) return assunto->window();
    if (QWidget* ativa = QApplication::activeWindow()) return ativa;
    const auto& janelas = JanelasAtivadas();
    for (auto i = janelas.rbegin(); i != janelas.rend(); ++i)
        if (Mostrada(*i)) return *i;
    return nullptr;
}

// Saves the previous window and restores it on destruction, so nested MensagensSobre scopes unwind
// in order.
MensagensSobre::MensagensSobre(QWidget* janela) : anterior_(JanelaDoAssunto()) { JanelaDoAssunto() = janela; }
MensagensSobre::~MensagensSobre() { JanelaDoAssunto() = anterior_; }

// Each construction records the active window, but the static flag connects the focus hook only
// once, however many are made.
MensagensQt::MensagensQt() {
    static bool seguindo = false;
    AnotaJanelaAtiva(QApplication::activeWindow());
    if (std::exchange(seguindo, true)) return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* janela) {
        if (!janela) return;
        // The focus signal gives a QWindow, so the top-level widget that owns it is looked up.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == janela) AnotaJanelaAtiva(w);
    });
}

namespace {

// Qt fits a message box to its text and leaves the title less room than the window
// manager's bar takes beside it (icon and buttons): over a short text ("Tabulação
// cancelada") the caption was cut. A row as wide as the title needs keeps it whole.
void AlargaAoTitulo(QMessageBox& box) {
    auto* grade = qobject_cast<QGridLayout*>(box.layout());
    if (!grade) return;
    // Capped at MaiorLarguraPorTitulo so a long title cannot make the box too wide; the spacer
    // takes a new row spanning every column.
    const int largura = std::min(LarguraDoTitulo(&box), MaiorLarguraPorTitulo);
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grade->rowCount(), 0, 1,
                   grade->columnCount());
}

} // namespace

void MensagensQt::Mostra(const std::string& texto) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), ParaQString(texto), QMessageBox::Ok,
                    JanelaDasMensagens());
    AlargaAoTitulo(box);
    box.exec();
}

// Returns the index of the clicked button: the first is the default (Enter) and the last is the
// escape. With {"Sim", "Não", "Cancelar"}, Enter gives 0 and Esc gives 2. With no buttons given it
// returns 0.
int MensagensQt::Confirma(const std::string& titulo, const std::string& texto,
                          const std::vector<std::string>& botoes) {
    QMessageBox box(QMessageBox::Question, ParaQString(titulo), ParaQString(texto), QMessageBox::NoButton,
                    JanelaDasMensagens());
    std::vector<QPushButton*> lista;
    for (const auto& b : botoes) lista.push_back(box.addButton(ParaQString(b), QMessageBox::ActionRole));
    AlargaAoTitulo(box);
    if (!lista.empty()) {
        box.setDefaultButton(lista.front());
        box.setEscapeButton(lista.back());
    }
    box.exec();
    for (size_t i = 0; i < lista.size(); ++i)
        if (box.clickedButton() == lista[i]) return static_cast<int>(i);
    // If the box closed without one of the listed buttons being clicked, the answer is the last
    // button, as with Esc.
    return lista.empty() ? 0 : static_cast<int>(lista.size()) - 1;
}

bool MensagensQt::SimOuNao(const std::string& titulo, const std::string& texto) {
    return dorvan::SimOuNao(titulo, texto);
}

std::string MensagensQt::EntraTexto(const std::string& pergunta, const std::string& padrao) {
    bool ok = false;
    QString r = QInputDialog::getText(JanelaDasMensagens(), QStringLiteral("Entra Msg"), ParaQString(pergunta),
                                      QLineEdit::Normal, ParaQString(padrao), &ok);
    // Cancelling gives back the default text, so the caller cannot tell it apart from accepting
    // the default.
    return ok ? DeQString(r) : padrao;
}

// On cancel, resposta is left untouched and false is returned; the text is not checked to be a
// number.
bool MensagensQt::PerguntaNumero(const std::string& pergunta, const std::string& padrao, std::string& resposta) {
    bool ok = false;
    QString r = QInputDialog::getText(JanelaDasMensagens(), ParaQString("Entre um n\xFAmero"),
                                      ParaQString(pergunta), QLineEdit::Normal, ParaQString(padrao), &ok);
    if (ok) resposta = DeQString(r);
    return ok;
}

ProgressoJanela::ProgressoJanela(std::function<void(std::uint64_t, std::uint64_t, const std::string&)> mostra)
    : mostra_(std::move(mostra)) {}

void ProgressoJanela::Mostra(std::uint64_t feito, std::uint64_t total, const std::string& texto) {
    if (mostra_) mostra_(feito, total, texto);
    // Lets pending events such as repaints run while the caller's long work holds the thread.
    QCoreApplication::processEvents();
}

// Override cursors stack in Qt, so nested CursorOcupado scopes each undo only their own.
CursorOcupado::CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorOcupado::~CursorOcupado() { QApplication::restoreOverrideCursor(); }

QStringList FiltrosQt(const std::string& filtro) {
    const QStringList partes = ParaQString(filtro).split(QLatin1Char('|'));
    QStringList r;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2)
        r << partes[i].trimmed() + QStringLiteral(" (") +
                 QString(partes[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return r;
}

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

std::string Aplicacao::TextoDoErro(std::exception_ptr e) { return TextoDoErroParaUsuario(e); }

// An exception from any handler is shown to the user and the event is reported as not handled,
// instead of leaving the event loop.
bool Aplicacao::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        std::string texto = TextoDoErro(std::current_exception());
        // Showing the error must not let a second one escape the event loop.
        try {
            MensagensAtuais().Mostra(texto);
        } catch (...) {
        }
        return false;
    }
}

bool AbreDocumento(const std::string& arquivoOuUrl) {
    QString s = QString::fromStdString(arquivoOuUrl);
    // A name that exists as a file is opened as a local file; anything else is passed on as a URL.
    const bool local = QFileInfo::exists(s);
    const QString sufixo = QFileInfo(s).suffix().toLower();
    // The desktop opener starts with no complaint even when no browser is there to
    // show the page: without one, a page of ours is shown by the program itself.
    if (local && (sufixo == u"htm" || sufixo == u"html") && !HaNavegador()) {
        MostraPaginaHtml(QFileInfo(s).absoluteFilePath());
        return true;
    }
    QUrl url = local ? QUrl::fromLocalFile(QFileInfo(s).absoluteFilePath()) : QUrl(s);
    return QDesktopServices::openUrl(url);
}

// A browser counts as present if BROWSER is set, if a known browser is on the PATH, or if xdg-mime
// names a default handler for text/html within 3 seconds; a timeout counts as none.
bool HaNavegador() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* p : {"x-www-browser", "firefox", "firefox-esr", "chromium", "google-chrome"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()) return true;
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) return false;
    QProcess q;
    q.start(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    return q.waitForFinished(3000) && !q.readAllStandardOutput().trimmed().isEmpty();
}

// The dialog deletes itself on close. Voltar is enabled only while there is history to go back to,
// and the title follows each page's document title.
QWidget* MostraPaginaHtml(const QString& arquivo) {
    auto* janela = new QDialog(QApplication::activeWindow(), JanelaAuxiliar);
    janela->setObjectName(QStringLiteral("PaginaHtml"));
    janela->setAttribute(Qt::WA_DeleteOnClose);
    auto* pagina = new QTextBrowser(janela);
    pagina->setObjectName(QStringLiteral("Pagina"));
    pagina->setOpenExternalLinks(true);
    auto* voltar = new QPushButton(QStringLiteral("Voltar"), janela);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), janela);
    voltar->setEnabled(false);
    QObject::connect(voltar, &QPushButton::clicked, pagina, &QTextBrowser::backward);
    QObject::connect(pagina, &QTextBrowser::backwardAvailable, voltar, &QPushButton::setEnabled);
    QObject::connect(fechar, &QPushButton::clicked, janela, &QDialog::close);
    QObject::connect(pagina, &QTextBrowser::sourceChanged, janela,
                     [janela, pagina] { janela->setWindowTitle(pagina->documentTitle()); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(voltar);
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    auto* v = new QVBoxLayout(janela);
    v->addWidget(pagina, 1);
    v->addLayout(botoes);
    pagina->setSource(QUrl::fromLocalFile(arquivo));
    janela->setWindowTitle(pagina->documentTitle());
    janela->resize(900, 680);
    janela->show();
    return janela;
}

namespace {

// A widget that uses the fixed-pitch font and an optional way to apply it; without one, the
// widget's own font is set.
struct UsoFonteFixa {
    QPointer<QWidget> w;
    std::function<void(const QFont&)> aplica;
};

QString& FamiliaFonteFixa() {
    static QString familia = QStringLiteral("Courier New");
    return familia;
}

std::vector<UsoFonteFixa>& UsosFonteFixa() {
    static std::vector<UsoFonteFixa> usos;
    return usos;
}

// Keeps the widget's current point size and changes only the family. Callers drop deleted widgets
// first, since u.w is used without a check.
void AplicaFonteFixa(const UsoFonteFixa& u) {
    QFont f = FonteFixa(u.w->font().pointSize());
    if (u.aplica)
        u.aplica(f);
    else
        u.w->setFont(f);
}

} // namespace

QFont FonteFixa(int pontos) {
    QFont f(FamiliaFonteFixa(), pontos);
    // The TypeWriter hint and fixed pitch let font matching fall back to a monospace face when the
    // family is not installed.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// Registers the widget and applies the font at once; later family changes reach it through
// DefineFonteFixa.
void UsaFonteFixa(QWidget* w, std::function<void(const QFont&)> aplica) {
    auto& usos = UsosFonteFixa();
    std::erase_if(usos, [](const UsoFonteFixa& u) { return u.w.isNull(); });
    usos.push_back({w, std::move(aplica)});
    AplicaFonteFixa(usos.back());
}

// Sets the family for later uses and reapplies it to every registered widget that still exists.
void DefineFonteFixa(const QString& familia) {
    FamiliaFonteFixa() = familia;
    auto& usos = UsosFonteFixa();
    std::erase_if(usos, [](const UsoFonteFixa& u) { return u.w.isNull(); });
    for (const auto& u : usos)
        AplicaFonteFixa(u);
}

} // namespace dorvan
