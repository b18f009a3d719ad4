/*
 * Exercises the Qt side of the program's dialogs and windows: message and confirmation boxes, text
 * and number input, the window a box is parented to, errors escaping event handlers, the built-in
 * HTML viewer, file filter conversion, the busy cursor and the progress window. A modal box blocks
 * its caller. Each test therefore arms QuandoAbrir before the call that opens the box, and a timer
 * then finds the box from inside its own event loop, records what it showed and answers it.
 */
#include "platform/ui/Janelas.h"
#include "platform/ui/Medidas.h"

#include "platform/Erros.h"
#include "platform/Texto1252.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <system_error>
#include <vector>

namespace dorvan {
namespace {

// Runs acao on the first modal dialog that opens, from inside its own event loop.
void QuandoAbrir(std::function<void(QWidget*)> acao) {
    // The timer polls every 5 ms until some modal widget is active, so it must be armed before the
    // call that opens the box. It is freed with deleteLater because it is stopped from inside its
    // own timeout handler.
    auto* relogio = new QTimer;
    relogio->setInterval(5);
    QObject::connect(relogio, &QTimer::timeout, [relogio, acao] {
        // Whatever modal widget is active is taken, so a box left open by an earlier step would be
        // answered in place of the intended one.
        if (QWidget* w = QApplication::activeModalWidget()) {
            relogio->stop();
            relogio->deleteLater();
            // An ASSERT inside acao returns from acao early, which is why the visibility check
            // follows.
            acao(w);
            // A failed check above leaves the dialog open; close it so the test ends.
            if (w->isVisible()) QTimer::singleShot(0, w, &QWidget::close);
        }
    });
    relogio->start();
}

std::vector<std::string> Botoes(QMessageBox* box) {
    std::vector<std::string> r;
    // Captions are converted back to 1252 bytes so they compare with the test's literal strings,
    // mnemonic '&' included.
    for (QAbstractButton* b : box->buttons()) r.push_back(DeQString(b->text()));
    return r;
}

QAbstractButton* BotaoDeTexto(QMessageBox* box, const std::string& texto) {
    for (QAbstractButton* b : box->buttons())
        if (DeQString(b->text()) == texto) return b;
    // Gives the first button whose caption equals texto, or nullptr when none matches.
    return nullptr;
}

// What a message box showed, read before a button is clicked.
struct Caixa {
    // padrao is filled only by ResponderEntrada and holds an input box's default text.
    std::string titulo, texto, padrao;
    std::vector<std::string> botoes;
};

// Opens a box through f, records it and clicks the button captioned `clica`
// ("" presses Esc).
template <typename F>
auto ResponderCaixa(Caixa& vista, const std::string& clica, F f) {
    // vista is captured by reference and written while f is still blocked in the modal loop, so it
    // must outlive the call. The function returns whatever f returns.
    QuandoAbrir([&vista, clica](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        vista = {DeQString(box->windowTitle()), DeQString(box->text()), {}, Botoes(box)};
        if (clica.empty()) {
            // Esc answers with the box's escape choice; in the confirmation test that is the last
            // button, index 2, the same as Cancela.
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QAbstractButton* b = BotaoDeTexto(box, clica);
            ASSERT_NE(b, nullptr) << clica;
            b->click();
        }
    });
    return f();
}

// Confirma returns the index of the pressed button in the list it was given. With Sim, Não and
// Cancela, clicking Não gives 1 and Esc gives 2. The captions are shown exactly as passed, '&'
// included.
TEST(MensagensQt, ConfirmationShowsRelabelledButtonsAndAnswersTheOnePressed) {
    MensagensQt m;
    const std::vector<std::string> botoes = {"&Sim", "&N\xE3o", "&Cancela"};
    struct Caso {
        std::string clica;
        int resposta;
    } casos[] = {{"&Sim", 0}, {"&N\xE3o", 1}, {"&Cancela", 2}, {"", 2}};
    for (const auto& c : casos) {
        Caixa vista;
        int r = ResponderCaixa(vista, c.clica, [&] { return m.Confirma("Confirme", "Salvar a tabela atual?", botoes); });
        EXPECT_EQ(r, c.resposta) << c.clica;
        EXPECT_EQ(vista.titulo, "Confirme");
        EXPECT_EQ(vista.texto, "Salvar a tabela atual?");
        EXPECT_EQ(vista.botoes, botoes);
    }
}

TEST(MensagensQt, PlainMessageHasTheProgramCaptionAndOneButton) {
    MensagensQt m;
    // Mostra titles the box with the application name, so the name is set before the box opens.
    QApplication::setApplicationName(QStringLiteral("Dorvan32"));
    Caixa vista;
    ResponderCaixa(vista, "OK", [&] {
        m.Mostra("Arquivo n\xE3o encontrado");
        return 0;
    });
    EXPECT_EQ(vista.titulo, "Dorvan32");
    EXPECT_EQ(vista.texto, "Arquivo n\xE3o encontrado");
    EXPECT_EQ(vista.botoes, std::vector<std::string>{"OK"});
}

// A short message leaves room for the whole caption beside the title bar's buttons,
// in a plain box and in a question alike.
TEST(MensagensQt, AShortMessageShowsItsCaptionWhole) {
    MensagensQt m;
    QApplication::setApplicationName(QStringLiteral("Dorvan32"));
    // Compares the frame width with LarguraDoTitulo and then closes the box with done(0). Confirma
    // is measured with a long title over a short text, the case most likely to cut the caption.
    const auto mede = [](int& largura, int& precisa) {
        QuandoAbrir([&largura, &precisa](QWidget* w) {
            largura = w->frameGeometry().width();
            precisa = LarguraDoTitulo(w);
            static_cast<QMessageBox*>(w)->done(0);
        });
    };
    int largura = 0, precisa = 0;
    mede(largura, precisa);
    m.Mostra("Tabula\xE7\xE3o cancelada");
    EXPECT_GE(largura, precisa);
    mede(largura, precisa);
    m.Confirma("Confirma\xE7\xE3o do fechamento da tabela", "Salvar?", {"&Sim", "&N\xE3o"});
    EXPECT_GE(largura, precisa);
}

// A box belongs to the window it concerns, else to the active one, else to the one that
// was active last and is still shown: never to no window while one is up.
TEST(MensagensQt, BoxesBelongToTheWindowTheyConcernOrTheLastActiveOne) {
    MensagensQt m;
    QWidget principal, outra;
    principal.show();
    outra.show();
    principal.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    // Opens a plain box and gives back its parent widget.
    auto paiDaCaixa = [&m] {
        QWidget* pai = nullptr;
        QuandoAbrir([&pai](QWidget* w) {
            pai = w->parentWidget();
            static_cast<QMessageBox*>(w)->accept();
        });
        m.Mostra("Aviso");
        return pai;
    };
    EXPECT_EQ(paiDaCaixa(), &principal);
    {
        MensagensSobre sobre(&outra);
        EXPECT_EQ(paiDaCaixa(), &outra) << "the window concerned, though another is active";
        {
            QWidget escondida;
            MensagensSobre deNovo(&escondida);
            // A hidden concerned window is passed over, and the choice falls back to the active
            // window, not to the window of the outer MensagensSobre.
            EXPECT_EQ(JanelaDasMensagens(), &principal) << "a hidden window is not one to open over";
        }
        // Leaving the inner scope restores outra, so MensagensSobre scopes nest.
        EXPECT_EQ(JanelaDasMensagens(), &outra);
    }
    EXPECT_EQ(JanelaDasMensagens(), &principal);
    // Between windows: the active one gone, the one active before it is still shown.
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    outra.hide();
    // processEvents lets the hide and the activation change take effect before the window is
    // chosen again.
    QApplication::processEvents();
    EXPECT_EQ(JanelaDasMensagens(), &principal);
}

// Types `digita` into the input box (or cancels when nullopt) and records what it showed.
void ResponderEntrada(Caixa& vista, std::optional<std::string> digita) {
    // The title, label and default are read before answering. Rejecting leaves the caller to fall
    // back on its own result.
    QuandoAbrir([&vista, digita](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        vista.titulo = DeQString(d->windowTitle());
        vista.texto = DeQString(d->labelText());
        vista.padrao = DeQString(d->textValue());
        if (!digita) {
            d->reject();
            return;
        }
        auto* campo = d->findChild<QLineEdit*>();
        ASSERT_NE(campo, nullptr);
        campo->setText(ParaQString(*digita)); // keyClicks takes ASCII only
        d->accept();
    });
}

// EntraTexto returns the typed text, or its default 'Outras' when cancelled. The box title is
// 'Entra Msg' whatever the prompt.
TEST(MensagensQt, TextInputGivesTheAnswerOrTheDefaultWhenCancelled) {
    MensagensQt m;
    struct Caso {
        std::optional<std::string> digita;
        std::string resposta;
    } casos[] = {{std::string("Popula\xE7\xE3o residente"), "Popula\xE7\xE3o residente"}, {std::nullopt, "Outras"}};
    for (const auto& c : casos) {
        Caixa vista;
        ResponderEntrada(vista, c.digita);
        EXPECT_EQ(m.EntraTexto("Entre com a descri\xE7\xE3o da linha", "Outras"), c.resposta);
        EXPECT_EQ(vista.titulo, "Entra Msg");
        EXPECT_EQ(vista.texto, "Entre com a descri\xE7\xE3o da linha");
        EXPECT_EQ(vista.padrao, "Outras");
    }
}

// PerguntaNumero hands back the raw typed text, grouping dot and decimal comma included. When
// cancelled it returns false and leaves resposta as it was, which the 'antes' sentinel shows.
TEST(MensagensQt, NumberInputReturnsTheTypedTextOrFalse) {
    MensagensQt m;
    Caixa vista;
    std::string resposta = "antes";
    ResponderEntrada(vista, std::string("1.234,5"));
    EXPECT_TRUE(m.PerguntaNumero("Nova Largura ", "10", resposta));
    EXPECT_EQ(resposta, "1.234,5");
    EXPECT_EQ(vista.titulo, "Entre um n\xFAmero");
    EXPECT_EQ(vista.padrao, "10");

    resposta = "antes";
    ResponderEntrada(vista, std::nullopt);
    EXPECT_FALSE(m.PerguntaNumero("Nova Largura ", "10", resposta));
    EXPECT_EQ(resposta, "antes");
}

// An object whose event handler fails the way a command can.
class Falha : public QObject {
public:
    std::function<void()> lanca;
    int eventos = 0;
    // Only QEvent::User is taken: it is counted first and then lanca runs, which may throw out of
    // event(). Every other event goes to QObject.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++eventos;
        if (lanca) lanca();
        return true;
    }
};

TEST(Aplicacao, ShowsAnEscapedErrorThroughTheMessagesAndGoesOn) {
    // The escaped errors are caught by the running Aplicacao, so the test needs that object as the
    // application instance.
    ASSERT_NE(dynamic_cast<Aplicacao*>(QCoreApplication::instance()), nullptr);
    MensagensRoteiro roteiro;
    UsaMensagens uso(roteiro);
    Falha alvo;
    struct Caso {
        std::function<void()> lanca;
        std::string mensagem;
    } casos[] = {
        {[] { throw ErroFatal("Arquivo DEF inv\xE1lido"); }, "Arquivo DEF inv\xE1lido"},
        {[] { throw ErroES("/dados/x.dbf", "No such file or directory"); },
         "Erro de E/S em /dados/x.dbf: No such file or directory"},
        {[] { throw 42; }, "Erro desconhecido"},
        // The standard library's English texts ("std::bad_alloc") never reach the user.
        {[] { throw std::bad_alloc(); }, MensagemSemMemoria},
        {[] { throw std::length_error("cannot create std::vector larger than max_size()"); }, MensagemSemMemoria},
        {[] { (void)std::vector<int>().at(3); }, MensagemErroInterno},
        {[] { throw std::system_error(std::make_error_code(std::errc::io_error)); }, MensagemErroInterno},
        {[] {}, ""},
    };
    // Each case is delivered twice, posted and then sent, so a throwing case yields its message
    // twice and a case that does not throw yields none. bad_alloc and length_error give
    // MensagemSemMemoria, other standard exceptions give MensagemErroInterno, and a thrown 42
    // gives 'Erro desconhecido'.
    for (const auto& c : casos) {
        roteiro.Limpa();
        alvo.lanca = c.lanca;
        // Through the event loop, as a menu command would run.
        QCoreApplication::postEvent(&alvo, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        // And sent directly.
        QEvent direto(QEvent::User);
        QCoreApplication::sendEvent(&alvo, &direto);
        std::vector<std::string> esperado;
        if (!c.mensagem.empty()) esperado = {c.mensagem, c.mensagem};
        EXPECT_EQ(roteiro.Textos(), esperado);
    }
    // 8 cases with 2 deliveries each make 16 events, so no throw may stop a later event from being
    // handled.
    EXPECT_EQ(alvo.eventos, 2 * static_cast<int>(std::size(casos)));
}

TEST(PaginaHtml, WithoutABrowserAPageOfOursOpensInTheProgramAndFollowsItsLinks) {
    QTemporaryDir pasta;
    auto grava = [&](const char* nome, const char* html) {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    };
    grava("a.htm", "<html><head><title>Primeira</title></head><body><a href=\"b.htm#fim\">b</a></body></html>");
    grava("b.htm", "<html><head><title>Segunda</title></head><body><h2 id=\"fim\">Fim</h2></body></html>");

    // BROWSER and PATH are saved here and put back by hand after the checks that depend on them.
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    // /bin/true as BROWSER is enough for HaNavegador to report a browser.
    qputenv("BROWSER", "/bin/true");
    EXPECT_TRUE(HaNavegador());
    // No browser and no desktop opener to ask.
    qunsetenv("BROWSER");
    qputenv("PATH", "/nenhuma");
    EXPECT_FALSE(HaNavegador());
    // With neither a browser nor an opener on PATH, AbreDocumento still succeeds by showing the
    // page in the program's own window.
    EXPECT_TRUE(AbreDocumento(pasta.filePath(QStringLiteral("a.htm")).toStdString()));
    qputenv("PATH", path);
    if (!browser.isEmpty()) qputenv("BROWSER", browser);

    QWidget* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"PaginaHtml" && w->isVisible()) janela = w;
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Primeira"));
    auto* pagina = janela->findChild<QTextBrowser*>(QStringLiteral("Pagina"));
    ASSERT_NE(pagina, nullptr);
    // The relative link resolves against the folder of a.htm. Following it retitles the window and
    // enables Voltar, which returns to a.htm.
    pagina->setSource(QUrl(QStringLiteral("b.htm#fim")));
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Segunda"));
    QPushButton* voltar = nullptr;
    for (auto* b : janela->findChildren<QPushButton*>())
        if (b->text() == u"Voltar") voltar = b;
    ASSERT_NE(voltar, nullptr);
    ASSERT_TRUE(voltar->isEnabled());
    voltar->click();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Primeira"));
    janela->close();
}

TEST(FiltrosQt, PairsTextAndPatternsAsQtNameFilters) {
    // The input alternates text and patterns separated by '|'. Each pair becomes 'text (patterns)'
    // with ';' turned into spaces, a trailing text without patterns is dropped, and 1252 text
    // becomes Unicode.
    EXPECT_EQ(FiltrosQt("Map Maker Export (mme) |*.mme|Todos|*.map;*.dbf"),
              (QStringList{QStringLiteral("Map Maker Export (mme) (*.mme)"), QStringLiteral("Todos (*.map *.dbf)")}));
    EXPECT_EQ(FiltrosQt("Convers\xE3o|*.cnv|sem padr\xE3o"), QStringList{QString::fromUtf8("Convers\u00e3o (*.cnv)")});
    EXPECT_TRUE(FiltrosQt("").isEmpty());
}

TEST(CursorOcupado, RestoresTheCursorWhenAnErrorPasses) {
    // No override cursor may be left from earlier, or the last check could not tell that both
    // guards popped theirs.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        CursorOcupado fora;
        {
            CursorOcupado dentro;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // The throw must unwind the outer guard as well, leaving no override cursor at all.
        throw ErroFatal("falhou");
    } catch (const ErroFatal&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ProgressoJanela, LetsPendingEventsRunWhenItRefreshes) {
    std::vector<std::uint64_t> mostrados;
    ProgressoJanela p([&](std::uint64_t feito, std::uint64_t, const std::string&) { mostrados.push_back(feito); });
    bool rodou = false;
    QTimer::singleShot(0, [&] { rodou = true; });
    // There are 1000 single-record advances, yet the callback runs at most 4 times, first at
    // record 1. Some refresh must also let the queued zero-delay timer run.
    for (std::uint64_t i = 1; i <= 1000; ++i) p.Avanca(i, 1000);
    EXPECT_TRUE(rodou);
    EXPECT_EQ(mostrados.front(), 1u);
    EXPECT_LE(mostrados.size(), 4u); // never once per record
}

} // namespace
} // namespace dorvan
