/*
 * Edits analysis scheme text in a Scintilla editor and switches between a custom highlighter and
 * the XML one. Text moves between the editor, which holds UTF-8, and the rest of the program as
 * 1252 bytes; Posicao maps 1252 byte offsets to editor positions for caret placement and range
 * replacement. Files are chosen through the replaceable EscolheAbrir and EscolheSalvar callbacks.
 * A test run writes the text as a temporary scheme, calls the required rodaEsquema_, deletes the
 * file and closes the dialog. Caret, modification and display changes keep the three status panels
 * current.
 */
#include "analysis/ui/TFCriaRScript.h"

#include "analysis/EditorEsquemaR.h"
#include "data/LeXML.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/ui/Janelas.h"
#include "table/Configuracao.h"
#include "table/Utilidades.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <array>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace dorvan {

// The destructor resets this pointer only when it still points to the window being destroyed.
TFCriaRScript* FCriaRScript = nullptr;

namespace {

const char* const TituloEditor = "Editar esquema de an\xE1lise";

QString Q(const char* texto1252) { return ParaQString(texto1252); }

// The object name lets the action be found by name; only the tooltip is converted from 1252 bytes.
QAction* Acao(QWidget* dono, const char* nome, const QString& texto, const char* dica1252) {
    auto* a = new QAction(texto, dono);
    a->setObjectName(QString::fromLatin1(nome));
    a->setToolTip(Q(dica1252));
    return a;
}

} // namespace

// ---- the general highlighter ----

RealceEsquemaR::RealceEsquemaR(QObject* pai) : QsciLexerCustom(pai) {}

QString RealceEsquemaR::description(int estilo) const {
    switch (estilo) {
    case Normal:
        return QStringLiteral("Texto");
    case PalavraChave:
        return QStringLiteral("Palavra-chave");
    case Comentario:
        return QStringLiteral("Coment\u00E1rio");
    default:
        return {};
    }
}

QColor RealceEsquemaR::defaultColor(int estilo) const {
    switch (estilo) {
    case PalavraChave:
        return QColor(0x00, 0x00, 0xFF);
    case Comentario:
        return QColor(0x00, 0x00, 0x80);
    default:
        return QColor(0, 0, 0);
    }
}

// Matching ignores case and strips tag brackets: "</Titulo>" becomes "Titulo", then "TITULO",
// which is in the list.
bool RealceEsquemaR::EhPalavraChave(const std::string& palavra) {
    static const std::array<const char*, 16> chaves = {
        "AUTOR",      "COLSEL", "COLSEL2", "DESCRICAO", "EMAIL",     "EXEMPLO", "NOMEMAPA", "PARAMETRO",
        "PARAMETRO2", "RODAPE", "RSCRIPT", "SCRIPT",    "SUBTITULO", "TABELA",  "TITULO",   "VERSAO"};
    std::string p = palavra;
    // "<titulo>" and "</titulo>" count as the element's name.
    if (p.size() > 2 && p.front() == '<' && p.back() == '>') {
        p = p.substr(1, p.size() - 2);
        if (!p.empty() && p.front() == '/') p.erase(0, 1);
    }
    for (char& c : p)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* k : chaves)
        if (p == k) return true;
    return false;
}

void RealceEsquemaR::styleText(int inicio, int fim) {
    QsciScintilla* ed = editor();
    // Positions are byte positions in the editor's UTF-8 text, and one style is set per byte.
    if (!ed || fim <= inicio) return;
    // Styling restarts at a line start, so a comment is always seen from its '#'.
    const int linha = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, inicio));
    inicio = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, linha));
    // One byte more for the terminating NUL that SCI_GETTEXTRANGE writes; truncate then drops it.
    QByteArray bytes(fim - inicio + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, inicio, fim, bytes.data());
    bytes.truncate(fim - inicio);
    startStyling(inicio);
    int i = 0;
    const int n = static_cast<int>(bytes.size());
    // Every byte up to the space (tabs, newlines, other control bytes) counts as blank; bytes of
    // non-ASCII characters are above it, so they belong to words.
    auto brancoOuControle = [](unsigned char c) { return c <= ' '; };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (brancoOuControle(c)) {
            int j = i;
            while (j < n && brancoOuControle(static_cast<unsigned char>(bytes[j])))
                ++j;
            setStyling(j - i, Normal);
            i = j;
            continue;
        }
        // '#' starts a comment only where a word would start; a '#' inside a word is taken by the
        // word loop below and stays Normal.
        if (c == '#') {
            int j = i;
            // Stops before the line end, so the newline is styled Normal by the blank branch.
            while (j < n && bytes[j] != '\n' && bytes[j] != '\r')
                ++j;
            setStyling(j - i, Comentario);
            i = j;
            continue;
        }
        int j = i;
        // A word ends only at a blank, so "<titulo>x</titulo>" is one word; stripped, it becomes
        // "titulo>x</titulo" and is not coloured.
        while (j < n && !brancoOuControle(static_cast<unsigned char>(bytes[j])))
            ++j;
        const std::string palavra(bytes.constData() + i, static_cast<size_t>(j - i));
        setStyling(j - i, EhPalavraChave(palavra) ? PalavraChave : Normal);
        i = j;
    }
}

// ---- the window ----

TFCriaRScript::TFCriaRScript(const Configuracao& cfg, std::function<void()> rodaEsquema, QWidget* pai)
    : QDialog(pai), cfg_(cfg), rodaEsquema_(std::move(rodaEsquema)) {
    // Checked before any widget is built, so a missing run callback throws and no window exists.
    if (!rodaEsquema_) throw std::invalid_argument("TFCriaRScript: the scheme run is required");
    setObjectName(QStringLiteral("FCriaRScript"));
    setWindowTitle(Q(TituloEditor));
    resize(544, 480);
    const QStyle* st = style();

    MainMenu1 = new QMenuBar(this);
    QMenu* arquivo = MainMenu1->addMenu(QStringLiteral("&Arquivo"));
    Abrir1 = arquivo->addAction(QStringLiteral("&Abrir"));
    Novoscript1 = arquivo->addAction(QStringLiteral("&Novo script"));
    Salvar1 = arquivo->addAction(QStringLiteral("&Salvar"));
    Retorna1 = arquivo->addAction(QStringLiteral("&Retorna"));
    Editar1 = MainMenu1->addMenu(QStringLiteral("&Editar"));
    // Runs before the loop below, which reads Desfazer1, Copiar1, Cortar1 and Colar1.
    AcrescentaEdicao(Editar1, QKeySequence());
    Editar1->addSeparator();
    CharparaEntity1 = Editar1->addAction(QStringLiteral("Char para &XML entity"));
    EntityToChar1 = Editar1->addAction(QStringLiteral("XML entity para &Char"));
    Editar1->addSeparator();
    Localizar1 = Editar1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    Substituir1 = Editar1->addAction(QStringLiteral("&Substituir"));
    Substituir1->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    Executa1 = MainMenu1->addAction(QStringLiteral("E&xecuta"));
    Ajuda1 = MainMenu1->addAction(QStringLiteral("Ajuda sobre &R "));
    // The editor's own keys (copy, paste, undo) must not be taken by the menu.
    for (QAction* a : {Desfazer1, Copiar1, Cortar1, Colar1})
        a->setShortcutContext(Qt::WidgetShortcut);

    Panel1 = new QToolBar(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    bAbrir = Acao(this, "bAbrir", QStringLiteral("Abrir"), "Abrir esquema de an\xE1lise");
    bAbrir->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    bNovo = Acao(this, "bNovo", QStringLiteral("Novo"), "Criar novo esquema de an\xE1lise");
    bNovo->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    bSalvar = Acao(this, "bSalvar", QStringLiteral("Salvar"), "Salvar esquema de an\xE1lise");
    bSalvar->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    bExecuta = Acao(this, "bExecuta", QStringLiteral("Executar"), "Executar esquema de an\xE1lise");
    bExecuta->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    SpeedButton1 = Acao(this, "SpeedButton1", QStringLiteral("XML"), "XML");
    bRetorna = Acao(this, "bRetorna", QStringLiteral("Retorna"), "Retorna");
    bRetorna->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    for (QAction* a : {bAbrir, bNovo, bSalvar, bExecuta, SpeedButton1, bRetorna})
        Panel1->addAction(a);

    SynEdit1 = new QsciScintilla(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    // The editor holds UTF-8, which is what Posicao counts in and what styleText reads as bytes.
    SynEdit1->setUtf8(true);
    SynEdit1->setMarginType(0, QsciScintilla::NumberMargin);
    SynEdit1->setMarginsFont(QFont(QStringLiteral("Terminal")));
    SynEdit1->setMarginWidth(0, QStringLiteral("00000"));
    SynGeneralSyn1 = new RealceEsquemaR(this);
    SynXMLSyn1 = new QsciLexerXML(this);
    SynXMLSyn1->setColor(QColor(0x00, 0x00, 0xFF), QsciLexerHTML::Tag);
    SynEdit1->setLexer(SynGeneralSyn1);
    // The font is set on both highlighters, so switching between them in Converte and
    // SpeedButton1Click keeps the same fixed font; style -1 applies it to every style.
    UsaFonteFixa(SynEdit1, [this](const QFont& f) {
        for (QsciLexer* lx : {static_cast<QsciLexer*>(SynGeneralSyn1), static_cast<QsciLexer*>(SynXMLSyn1)}) {
            lx->setDefaultFont(f);
            lx->setFont(f, -1);
        }
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // The panels hold, in order, the caret position, the modified state and the insert mode (see
    // SynEdit1StatusChange).
    const int larguras[3] = {80, 100, 50};
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(this);
        Painel[i]->setMinimumWidth(larguras[i]);
        StatusBar1->addWidget(Painel[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Panel1);
    layout->addWidget(SynEdit1, 1);
    layout->addWidget(StatusBar1);

    // Find and replace are wired to the editor; a search with no match is reported in a one-button
    // message.
    LigaEditor(*SynEdit1, this, Localizar1, Substituir1, [](const std::string& texto) {
        MensagensAtuais().Confirma("", MensagemNaoEncontrada(texto), {"&Sim"});
    });

    connect(Abrir1, &QAction::triggered, this, &TFCriaRScript::Abrir1Click);
    connect(bAbrir, &QAction::triggered, this, &TFCriaRScript::Abrir1Click);
    connect(Novoscript1, &QAction::triggered, this, &TFCriaRScript::Novoscript1Click);
    connect(bNovo, &QAction::triggered, this, &TFCriaRScript::Novoscript1Click);
    connect(Salvar1, &QAction::triggered, this, &TFCriaRScript::Salvar1Click);
    connect(bSalvar, &QAction::triggered, this, &TFCriaRScript::Salvar1Click);
    connect(Retorna1, &QAction::triggered, this, &TFCriaRScript::Retorna1Click);
    connect(bRetorna, &QAction::triggered, this, &TFCriaRScript::Retorna1Click);
    connect(Executa1, &QAction::triggered, this, &TFCriaRScript::Executa1Click);
    connect(bExecuta, &QAction::triggered, this, &TFCriaRScript::Executa1Click);
    connect(SpeedButton1, &QAction::triggered, this, &TFCriaRScript::SpeedButton1Click);
    connect(CharparaEntity1, &QAction::triggered, this, &TFCriaRScript::CharparaEntity1Click);
    connect(EntityToChar1, &QAction::triggered, this, &TFCriaRScript::EntityToChar1Click);
    // The edit menu's enabled items are worked out each time it is about to open, from the
    // editor's state at that moment.
    connect(Editar1, &QMenu::aboutToShow, this, &TFCriaRScript::Editar1Click);
    connect(Ajuda1, &QAction::triggered, this, &TFCriaRScript::Ajuda1Click);
    connect(SynEdit1, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { SynEdit1StatusChange(); });
    connect(SynEdit1, &QsciScintilla::modificationChanged, this, [this](bool) { SynEdit1StatusChange(); });
    // Three signals so the panels follow caret moves, changes of the modified flag and any other
    // display update.
    connect(SynEdit1, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { SynEdit1StatusChange(); });

    // Neither dialog changes the current folder (the run's files are named relative to it).
    auto dialogo = [this](bool salvar, const std::string& sugestao) {
        QFileDialog d(this, salvar ? QStringLiteral("Salvar") : QStringLiteral("Abrir"));
        d.setNameFilter(Q("Esquema de an\xE1lise (*.rx)"));
        if (salvar) {
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(QStringLiteral("rx"));
        } else {
            d.setFileMode(QFileDialog::ExistingFile);
        }
        // With a suggested name the dialog opens on that file; without one it opens in the library
        // folder, read from cfg_ at each call, so a changed DirRX is followed.
        if (!sugestao.empty())
            d.selectFile(QString::fromStdString(sugestao));
        else
            d.setDirectory(QString::fromStdString(cfg_.DirRX));
        // Cancel or an empty selection gives an empty name, which both handlers take as cancelled.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
        return d.selectedFiles().first().toStdString();
    };
    EscolheAbrir = [dialogo](const std::string& s) { return dialogo(false, s); };
    EscolheSalvar = [dialogo](const std::string& s) { return dialogo(true, s); };

    // Fills the status panels once before the window is first shown.
    SynEdit1StatusChange();
}

TFCriaRScript::~TFCriaRScript() {
    if (FCriaRScript == this) FCriaRScript = nullptr;
}

// The editor's Unicode text is converted to 1252 bytes; DefineTexto does the reverse.
std::string TFCriaRScript::Texto() const { return DeQString(SynEdit1->text()); }

void TFCriaRScript::DefineTexto(const std::string& texto1252) { SynEdit1->setText(ParaQString(texto1252)); }

bool TFCriaRScript::RealceGeral() const { return SynEdit1->lexer() == SynGeneralSyn1; }

// Converts the first deslocamento 1252 bytes to UTF-8 and counts them. For example, if the first
// character takes one byte in 1252 but two in UTF-8, offset 2 becomes editor position 3.
int TFCriaRScript::Posicao(std::size_t deslocamento) const {
    const std::string texto = Texto();
    return static_cast<int>(ParaQString(std::string_view(texto).substr(0, deslocamento)).toUtf8().size());
}

// With no caret position from the text, the caret stays where it is; either way the loaded text is
// marked unmodified.
void TFCriaRScript::PosicionaCursor() {
    if (const auto p = PosicaoCursorEsquema(Texto())) {
        const int pos = Posicao(*p);
        SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSEL, pos, pos);
        SynEdit1->ensureCursorVisible();
        // A window not shown yet has no width: scrolling sideways for the caret
        // would hide the start of every line.
        if (!SynEdit1->isVisible()) SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0);
    }
    SynEdit1->setModified(false);
    SynEdit1StatusChange();
}

void TFCriaRScript::CarregaArquivo(const std::string& arquivo) {
    // Read first: an unreadable file leaves the editor as it was.
    const std::string texto = LeTextoDeFora(arquivo);
    DefineTexto(texto);
    PosicionaCursor();
}

void TFCriaRScript::GravaArquivo(const std::string& arquivo) { GravaArquivoInteiro(arquivo, Texto()); }

// The name and title change only after CarregaArquivo succeeds; if it throws, the handler stops
// before updating them.
void TFCriaRScript::Abrir1Click() {
    const std::string arquivo = EscolheAbrir ? EscolheAbrir(NomeAbrir) : std::string();
    if (arquivo.empty()) return;
    CarregaArquivo(arquivo);
    NomeAbrir = arquivo;
    setWindowTitle(QString::fromStdString(arquivo));
}

void TFCriaRScript::Novoscript1Click() {
    // Loads the template from the program folder and forgets both file names, so the next dialogs
    // open in the library folder.
    CarregaArquivo(cfg_.DirPrograma + ModeloEsquemaR);
    setWindowTitle(Q(TituloEditor));
    NomeAbrir.clear();
    NomeSalvar.clear();
}

void TFCriaRScript::Salvar1Click() {
    const std::string arquivo = EscolheSalvar ? EscolheSalvar(NomeSalvar) : std::string();
    if (arquivo.empty()) return;
    // If writing throws, the name, title and modified flag are left unchanged.
    GravaArquivo(arquivo);
    NomeSalvar = arquivo;
    setWindowTitle(QString::fromStdString(arquivo));
    SynEdit1->setModified(false);
}

void TFCriaRScript::Retorna1Click() { reject(); }

void TFCriaRScript::Executa1Click() {
    // The text is written to the library folder first, because rodaEsquema_ runs the scheme from
    // there.
    const std::string arquivo = GravaEsquemaTeste(cfg_.DirRX, Texto());
    // The test scheme goes away whatever happens in the run (a cancelled question,
    // an error): it must never be listed in the library as a scheme of its own.
    struct Remove {
        std::string arquivo;
        ~Remove() { std::remove(arquivo.c_str()); }
    } remove{arquivo};
    rodaEsquema_();
    accept();
}

// Converts only the script section: its 1252 range is mapped to editor positions, selected and
// replaced. The highlighter then follows the result, XML after conversion to entities and general
// after conversion back.
void TFCriaRScript::Converte(bool paraEntidades) {
    const std::string texto = Texto();
    const auto t = TrechoDoScript(texto);
    // Without both tags there is nothing to convert and the text stays as it is.
    if (!t) return;
    const std::string_view parte = std::string_view(texto).substr(t->inicio, t->tamanho);
    const std::string novo = paraEntidades ? FazEntidadesXML(parte) : DesfazEntidadesXML(parte);
    // Both ends pass through Posicao, because any non-ASCII character before them shifts editor
    // positions past the 1252 offsets.
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSEL, Posicao(t->inicio), Posicao(t->inicio + t->tamanho));
    SynEdit1->replaceSelectedText(ParaQString(novo));
    SynEdit1->setLexer(paraEntidades ? static_cast<QsciLexer*>(SynXMLSyn1) : SynGeneralSyn1);
}

void TFCriaRScript::CharparaEntity1Click() { Converte(true); }
void TFCriaRScript::EntityToChar1Click() { Converte(false); }
void TFCriaRScript::SpeedButton1Click() { SynEdit1->setLexer(SynXMLSyn1); }

// Scintilla counts lines and columns from 0, and the panel shows them from 1; SCI_GETCOLUMN counts
// a tab as reaching the next tab stop.
void TFCriaRScript::SynEdit1StatusChange() {
    const long pos = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int linha = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
    const int coluna = static_cast<int>(SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, pos));
    Painel[0]->setText(ParaQString(TextoPosicaoEditor(linha + 1, coluna + 1)));
    Painel[1]->setText(ParaQString(TextoModificado(SynEdit1->isModified())));
    // Insert mode is the opposite of the editor's overwrite mode.
    Painel[2]->setText(ParaQString(TextoModoInsercao(!SynEdit1->overwriteMode())));
}

// ---- edit menu ----

void TFCriaRScript::Editar1Click() { HabilitaMenuEditar(*SynEdit1, Desfazer1, Refazer1, {Cortar1, Copiar1}, Colar1); }

// Opens the R help page worked out from the R folder as it stands now.
void TFCriaRScript::Ajuda1Click() { ExploreWeb(PaginaAjudaR(cfg_.DirR)); }

} // namespace dorvan
