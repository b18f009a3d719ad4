/*
 * Shows one dBase file in a read-only grid, writes it out in other formats, and appends records to
 * it from text, another DBF or an XSLT run. ModeloBrowse reads each visible cell from the shared
 * dbfRecord Dbf when Qt asks for it, so opening, closing or reopening Dbf must be followed by
 * Reinicia or Acompanha. Appends go through ComecaAcrescimo and FimAcrescimo, which bracket a
 * reopen of the file and the 200 ms timer that keeps the grid and count in step while records
 * arrive. XSLT runs are asynchronous: DosCommand1 streams records in as lines, DosCommand2 leaves
 * them in temp.txt, and TerminaXSLT finishes either kind.
 */
#include "query/ui/TfBrowse.h"

#include "data/UConvert.h"
#include "data/ui/TfComprime.h"
#include "data/Ucomprim.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/Texto1252.h"
#include "platform/ui/Janelas.h"
#include "platform/ui/Medidas.h"
#include "table/Configuracao.h"
#include "table/ui/TInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace dorvan {

TfBrowse* fBrowse = nullptr;

namespace {

// Text from the DBF layer is in Windows-1252 and goes through ParaQString; file names use Arq
// instead.
QString Q(const std::string& texto1252) { return ParaQString(texto1252); }

// The dialogs take and give system file names (UTF-8 on this system).
QString Arq(const std::string& nome) { return QString::fromStdString(nome); }

} // namespace

// ---- the grid's model ----------------------------------------------------------

int ModeloBrowse::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : linhas_; }
int ModeloBrowse::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : colunas_; }

// Column 0 is the record number and columns 1..NumCampos are the fields; a grid row r is record
// r+1, so row 0 shows record 1.
QVariant ModeloBrowse::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || !Aberto()) return {};
    const std::int64_t r = indice.row() + 1;
    const int c = indice.column();
    if (r > dbf_.NumRegs || c > dbf_.NumCampos) return {};
    switch (papel) {
    case Qt::DisplayRole:
        if (c == 0) return QString::number(r);
        // Each cell loads its record into RegistroAtual first, so drawing one row costs one read
        // per cell, not one per row.
        readDBF(dbf_, r);
        return Q(Leitor().Texto(dbf_.RegistroAtual, c));
    case Qt::ForegroundRole:
        readDBF(dbf_, r);
        // dBase marks a deleted record with '*' in its first byte; such rows are drawn red.
        return QColor(dbf_.RegistroAtual[0] == '*' ? Qt::red : Qt::black);
    case Qt::TextAlignmentRole:
        // The record number, 'N' fields and fields read as integers, doubles or currency are
        // right-aligned so digits line up.
        if (c == 0 || dbf_.Campo(c).Tipo == 'N' || Leitor().Leitura(c) == LeituraCampo::Inteiro4 ||
            Leitor().Leitura(c) == LeituraCampo::Duplo || Leitor().Leitura(c) == LeituraCampo::Moeda)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModeloBrowse::headerData(int secao, Qt::Orientation o, int papel) const {
    // Only the horizontal header has captions; the vertical header is hidden by the window.
    if (papel != Qt::DisplayRole || o != Qt::Horizontal || !Aberto()) return {};
    if (secao == 0) return QStringLiteral("Reg");
    if (secao > dbf_.NumCampos) return {};
    return Q(dbf_.Campo(secao).Nome);
}

void ModeloBrowse::Acompanha() {
    // Qt counts rows with int, so a file with more records than that shows only the first
    // INT32_MAX-1 of them.
    const int n = Aberto() ? static_cast<int>(std::min<std::int64_t>(dbf_.NumRegs, INT32_MAX - 1)) : 0;
    // Growth is reported as inserted rows so the view keeps its scroll place while records are
    // appended.
    if (n > linhas_) {
        beginInsertRows({}, linhas_, n - 1);
        linhas_ = n;
        endInsertRows();
    } else if (n < linhas_) {
        // Fewer records means the file changed under the grid, and a full reset is the only report
        // that stays consistent.
        Reinicia();
    } else if (n > 0) {
        // Same count: cells may still hold new values, so every cell is marked changed and
        // redrawn.
        emit dataChanged(index(0, 0), index(n - 1, colunas_ - 1));
    }
}

const LeitorCamposDBF& ModeloBrowse::Leitor() const {
    // Built lazily because it depends on the open file and the CP850 setting; Reinicia and
    // DefineCP850 drop it so the next draw rebuilds it.
    if (!leitor_) leitor_ = std::make_unique<LeitorCamposDBF>(dbf_, cp850_);
    return *leitor_;
}

void ModeloBrowse::Reinicia() {
    beginResetModel();
    leitor_.reset();
    // Must follow any open or close of dbf_; column counts include the record-number column, so a
    // 5-field file gives 6 columns.
    linhas_ = Aberto() ? static_cast<int>(std::min<std::int64_t>(dbf_.NumRegs, INT32_MAX - 1)) : 0;
    colunas_ = Aberto() ? dbf_.NumCampos + 1 : 0;
    endResetModel();
}

// ---- the window ------------------------------------------------------------------

TfBrowse::TfBrowse(Configuracao& cfg, std::function<void(TfBrowse&)> analiseComR, QWidget* pai)
    : QMainWindow(pai, JanelaAuxiliar), cfg_(cfg), analiseComR_(std::move(analiseComR)) {
    // The R menu item calls analiseComR_ unconditionally once a file is open, so an empty function
    // is refused here.
    if (!analiseComR_) throw std::invalid_argument("TfBrowse: the R analysis is required");
    setObjectName(QStringLiteral("fBrowse"));
    setWindowTitle(QStringLiteral("DBF"));
    resize(640, 420);

    Modelo = new ModeloBrowse(Dbf, cfg.DBFcomCP850, this);
    DrawGrid1 = new QTableView(this);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->setModel(Modelo);
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette p = DrawGrid1->palette();
    p.setColor(QPalette::Highlight, Qt::yellow);
    p.setColor(QPalette::HighlightedText, Qt::black);
    DrawGrid1->setPalette(p);
    DrawGrid1->hide();
    setCentralWidget(DrawGrid1);

    Timer1 = new QTimer(this);
    // While running, the timer refreshes the count, rows and column 0 every 200 ms during appends.
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Menus and tool buttons; each action is named after its control.
    Arquivo1 = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    Arquivo1->addAction(NovaAcao("Abrir1", "&Abrir", [this] { bAbrirClick(true); }));
    Arquivo1->addAction(NovaAcao("Informacao1", "&Informa\xE7\xE3o", [this] { InformacaoClick(); }));
    Arquivo1->addAction(NovaAcao("Copiaestrutura1", "Copia &estrutura", [this] { Copiaestrutura1Click(); }));
    Arquivo1->addAction(NovaAcao("Salvarcomocsv1", "Salvar como &CSV", [this] { Salvarcomocsv1Click(); }));
    Arquivo1->addAction(NovaAcao("SalvarcomoXML1", "Salvar como &XML", [this] { bXMLClick(); }));
    Arquivo1->addAction(NovaAcao("ComprimiremDBC1", "Comprimir em &DBC", [this] { bComprimeClick(); }));
    Arquivo1->addAction(NovaAcao("SalvacomoSQL1", "Salva como &SQL", [this] { bSQLClick(); }));
    Arquivo1->addAction(NovaAcao("Retornar1", "&Retornar", [this] { bSairClick(true); }));
    Adiciona1 = menuBar()->addMenu(QStringLiteral("A&diciona registros"));
    Adiciona1->addAction(NovaAcao("dearquivoDBF1", "de arquivo D&BF", [this] { dearquivoDBF1Click(); }));
    Adiciona1->addAction(NovaAcao("Append1", "de texto &delimitado", [this] { Append1Click(); }));
    Adiciona1->addAction(NovaAcao("AppendarSDF1", "de texto &SDF", [this] { AppendarSDF1Click(); }));
    Adiciona1->addAction(NovaAcao("AppendardeXML1", "Via &XSLT usando", [this] { AppendardeXML1Click(); }));
    Adiciona1->addAction(
        NovaAcao("XML2", (std::string("Via XSLT usando ") + ProgramaUXT).c_str(), [this] { XML2Click(); }));
    Adiciona1->addAction(NovaAcao("ConfigurarprocessadorXSLT1", "Configurar processador XSLT",
                                  [this] { ConfigurarprocessadorXSLT1Click(); }));
    // A menu-bar item without a menu: choosing it runs the analysis at once.
    AnlisecomR1 = NovaAcao("AnlisecomR1", "An\xE1lise com &R", [this] {
        if (Aberto()) analiseComR_(*this);
    });
    menuBar()->addAction(AnlisecomR1);
    // The uxt item stays hidden until MostraUXT reports the converter was found.
    Acao("XML2")->setVisible(false);

    // Runs each time a menu is about to open: every item except Abrir1, ConfigurarprocessadorXSLT1
    // and Retornar1 is enabled only while a file is open, and the XSLT item shows only when a
    // processor is configured.
    auto habilitaItens = [this](QMenu* m) {
        for (QAction* a : m->actions()) {
            const QString n = a->objectName();
            if (n != QLatin1String("Abrir1") && n != QLatin1String("ConfigurarprocessadorXSLT1") &&
                n != QLatin1String("Retornar1"))
                a->setEnabled(Aberto());
        }
        Acao("AppendardeXML1")->setVisible(!cfg_.ProgramaXSLT.empty());
    };
    connect(Arquivo1, &QMenu::aboutToShow, this, [this, habilitaItens] { habilitaItens(Arquivo1); });
    connect(Adiciona1, &QMenu::aboutToShow, this, [this, habilitaItens] { habilitaItens(Adiciona1); });

    Barra = addToolBar(QStringLiteral("Barra"));
    Barra->setObjectName(QStringLiteral("ToolBar1"));
    auto botao = [this](const char* nome, const char* texto, const char* dica, std::function<void()> f) {
        QAction* a = NovaAcao(nome, texto, std::move(f));
        a->setToolTip(Q(dica));
        Barra->addAction(a);
        return a;
    };
    botao("SpeedButton1", "Abrir", "Abrir arquivo", [this] { bAbrirClick(true); });
    botao("bSair", "Sair", "Fecha arquivo e retorna ao Dorvan", [this] { bSairClick(true); });
    botao("bCSV", "CSV", "csv", [this] { Salvarcomocsv1Click(); });
    botao("bInfo", "Info", "Mostra estrutura", [this] { InformacaoClick(); });
    botao("bXML", "XML", "xml", [this] { bXMLClick(); });
    botao("bComprime", "DBC", "dbc", [this] { bComprimeClick(); });
    botao("bSQL", "SQL", "sql", [this] { bSQLClick(); });
    // bR and AnlisecomR1 start hidden; MostraR shows them when R was found.
    botao("bR", "R", "Transfere o DBF e abre no R em janela separada", [this] { bRClick(); })->setVisible(false);
    botao("bCNV", "CNV", "cnv", [this] { bCNVClick(); });
    AnlisecomR1->setVisible(false);

    // The count's panel widens to the count; the first panel takes what is left.
    Painel[0] = new QLabel(this);
    // The count's panel widens to the count; the first panel takes what is left.
    Painel[1] = new PainelStatus(60, this);
    for (QLabel* p : Painel)
        statusBar()->addWidget(p);
    MostraContagem(QStringLiteral("Reg:"));
    HabilitaBotoes(false);

    // Only lines of type 0 from the processor are used; each is counted, including non-record
    // lines, so linhaXSLT_ gives the output line number passed to the append for its warnings.
    DosCommand1.OnNewLine = [this](TDosCommand&, const std::string& linha, int tipo) {
        if (tipo != 0) return;
        ++linhaXSLT_;
        if (!LinhaDeRegistro(linha)) {
            PorNoInfo(linha);
        } else if (Aberto() && loteXSLT_) {
            try {
                AcrescentaLinhaSeparada(Dbf, linha, '|', linhaXSLT_, deixadosXSLT_);
            } catch (...) {
                // The run stops and the file goes back to what it was before it.
                const MarcaDBF marca = std::move(*loteXSLT_);
                loteXSLT_.reset();
                DosCommand1.Terminate();
                DesfazAcrescimos(Dbf, marca);
            }
        }
    };
    // DosCommand1 streamed its records as lines; DosCommand2 leaves them in temp.txt, which
    // TerminaXSLT(true) reads afterwards.
    DosCommand1.OnTerminated = [this](TDosCommand&) { TerminaXSLT(false); };
    DosCommand2.OnTerminated = [this](TDosCommand&) { TerminaXSLT(true); };

    EscolheAbrir = [this](const QString& titulo, const QString& filtro, const std::string& inicio) {
        return QFileDialog::getOpenFileName(this, titulo, Arq(inicio), filtro).toStdString();
    };
    EscolheSalvar = [this](const QString& titulo, const QString& filtro) {
        return QFileDialog::getSaveFileName(this, titulo, {}, filtro).toStdString();
    };
    PerguntaTexto = [this](const QString& titulo, const QString& pergunta,
                           const QString& padrao) -> std::optional<std::string> {
        bool ok = false;
        const QString r = QInputDialog::getText(this, titulo, pergunta, QLineEdit::Normal, padrao, &ok);
        if (!ok) return std::nullopt;
        return DeQString(r);
    };
    IniciaR = [] {
        // R is a console program here: it runs in a terminal window of its own.
        const std::string r = AchaNoPath("R");
        const std::string terminal = AchaNoPath("x-terminal-emulator");
        if (r.empty() || terminal.empty()) return false;
        return ExecutaComArgumentos(terminal, {"-e", r}, false, QDir::currentPath().toStdString()).iniciou;
    };
    AtualizaLegendaXSLT();
}

TfBrowse::~TfBrowse() {
    // The global pointer is cleared only if it still points at this window.
    if (fBrowse == this) fBrowse = nullptr;
    // An XSLT run may still hold the override cursor; it is popped once so the application cursor
    // is not left busy.
    if (cursorOcupado_) QApplication::restoreOverrideCursor();
    if (Aberto()) CloseDBF(Dbf);
}

QAction* TfBrowse::NovaAcao(const char* nome, const char* texto, std::function<void()> f) {
    auto* a = new QAction(Q(texto), this);
    a->setObjectName(QString::fromLatin1(nome));
    // The object name is what Acao later finds the action by, so a name used with Acao must match
    // one given here.
    connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
    return a;
}

// findChild returns null when no action has that name; callers use the result directly.
QAction* TfBrowse::Acao(const char* nome) const { return findChild<QAction*>(QString::fromLatin1(nome)); }

void TfBrowse::MostraR(bool sim) {
    Acao("bR")->setVisible(sim);
    AnlisecomR1->setVisible(sim);
}

void TfBrowse::MostraUXT(bool sim) { Acao("XML2")->setVisible(sim); }

void TfBrowse::AtualizaLegendaXSLT() {
    QAction* a = Acao("AppendardeXML1");
    a->setText(cfg_.ProgramaXSLT.empty()
                   ? QStringLiteral("Via &XSLT usando")
                   : Arq("Via &XSLT usando " + NomeSemPasta(ArquivoDoProgramaXSLT(cfg_.ProgramaXSLT))));
    a->setVisible(!cfg_.ProgramaXSLT.empty());
}

void TfBrowse::HabilitaBotoes(bool sim) {
    for (const char* n : {"bInfo", "bCSV", "bXML", "bComprime", "bSQL", "bCNV", "bR"})
        Acao(n)->setEnabled(sim);
    AnlisecomR1->setEnabled(sim);
}

void TfBrowse::AtualizaStatus() { MostraContagem(QStringLiteral("Reg:") + Q(ContagemRegistros(Dbf))); }

void TfBrowse::MostraContagem(const QString& texto) {
    Painel[1]->setText(texto);
    AjustaPaineis();
}

// Forty pixels are kept for margins and the size grip: a 640-pixel window with a 60-pixel count
// panel leaves 540 for the first panel, never less than 0.
void TfBrowse::AjustaPaineis() { Painel[0]->setFixedWidth(std::max(0, width() - 40 - Painel[1]->sizeHint().width())); }

void TfBrowse::AjustaColunaZero() {
    const QFontMetrics fm(DrawGrid1->font());
    // Wide enough for the largest record number or the caption, whichever is wider, plus 6 more
    // for padding.
    const int w = std::max(fm.horizontalAdvance(QString::number(Dbf.NumRegs)) + 6,
                           fm.horizontalAdvance(QStringLiteral("Rec")) + 4);
    DrawGrid1->setColumnWidth(0, w + 6);
}

void TfBrowse::bAbrirClick(bool perguntar) {
    if (perguntar) {
        const std::string nome =
            EscolheAbrir(QStringLiteral("Abrir"), QStringLiteral("dBase III plus (*.dbf *.dbc)"), {});
        // Cancelling leaves NomeArquivo and the open file as they were.
        if (nome.empty()) return;
        NomeArquivo = nome;
    }
    // The font is set only once, on the first open; reopening closes the current file instead.
    if (Aberto())
        CloseDBF(Dbf);
    else if (!fonteDefinida_) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        DrawGrid1->setFont(f);
        fonteDefinida_ = true;
    }
    setWindowTitle(Arq(NomeArquivo));
    // On failure the grid is reset before hiding so it does not read a closed file.
    if (!AbreParaLeitura(Dbf, NomeArquivo)) {
        Modelo->Reinicia();
        DrawGrid1->hide();
        HabilitaBotoes(false);
        return;
    }
    Modelo->Reinicia();
    const QFontMetrics fm(DrawGrid1->font());
    DrawGrid1->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    AjustaColunaZero();
    for (int i = 1; i <= Dbf.NumCampos; ++i) {
        const CampoDBF& c = Dbf.Campo(i);
        DrawGrid1->setColumnWidth(
            i,
            std::max(fm.horizontalAdvance(QLatin1Char('0')) * LarguraDoTexto(c) + 6, fm.horizontalAdvance(Q(c.Nome)) + 6) + 6);
    }
    DrawGrid1->show();
    HabilitaBotoes(true);
    struct Dica {
        const char* botao;
        const char* texto;
        const char* ext;
    };
    for (const Dica& d :
         {Dica{"bCSV", "Cria arquivo CSV ", ".csv"}, Dica{"bXML", "Cria arquivo XML ", ".xml"},
          Dica{"bComprime", "Cria arquivo comprimido ", ".dbc"}, Dica{"bSQL", "Cria arquivo SQL ANSI ", ".sql"},
          Dica{"bCNV", "Usa as duas primeiras colunas para criar ", ".cnv"}})
        Acao(d.botao)->setToolTip(Q(d.texto) + Arq(NomeSaida(NomeArquivo, d.ext)));
    AtualizaStatus();
    DrawGrid1->setFocus();
}

void TfBrowse::bSairClick(bool fechaJanela) {
    // Running processors are stopped first; their end events then find the file closed and do
    // nothing.
    if (DosCommand1.Executando()) DosCommand1.Terminate();
    if (DosCommand2.Executando()) DosCommand2.Terminate();
    Timer1->stop();
    if (Aberto()) CloseDBF(Dbf);
    // The model is reset after the close so the grid does not read the closed file.
    Modelo->Reinicia();
    DrawGrid1->hide();
    HabilitaBotoes(false);
    Acao("bCSV")->setToolTip(QStringLiteral("Cria arquivo CSV"));
    Acao("bCNV")->setToolTip(QStringLiteral("Cria arquivo CNV"));
    Acao("bXML")->setToolTip(QStringLiteral("Cria arquivo XML"));
    Acao("bComprime")->setToolTip(QStringLiteral("Comprime o arquivo DBC"));
    Acao("bSQL")->setToolTip(QStringLiteral("Cria arquivo SQL ANSI (data ISO 8601)"));
    MostraContagem(QStringLiteral("Reg:"));
    if (fechaJanela) hide();
}

void TfBrowse::closeEvent(QCloseEvent* e) {
    // The window is already closing, so bSairClick is told not to hide it.
    bSairClick(false);
    QMainWindow::closeEvent(e);
}

void TfBrowse::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    AjustaPaineis();
}

void TfBrowse::Timer1Timer() {
    AtualizaStatus();
    // Acompanha turns the new record count into inserted rows; column 0 widens as the number of
    // digits grows.
    Modelo->Acompanha();
    AjustaColunaZero();
}

void TfBrowse::PorNoInfo(const std::string& linha) {
    if (Info) Info->AcrescentaLinha(linha);
}

void TfBrowse::MostraInfo() {
    if (Info) MostraNaFrente(*Info);
}

void TfBrowse::InformacaoClick() {
    if (!Aberto() || !Info) return;
    std::error_code ec;
    // A failed size lookup is reported as 0 rather than stopping the report.
    const auto tamanho = std::filesystem::file_size(Dbf.Nome, ec);
    Info->Limpa();
    Info->setWindowTitle(Q("Informa\xE7\xE3o de ") + Arq(Dbf.Nome));
    for (const auto& l : InformacaoDBF(Dbf, ec ? 0 : tamanho))
        Info->AcrescentaLinha(l);
    MostraNaFrente(*Info);
}

void TfBrowse::Exporta(const std::function<void()>& grava) {
    if (!Aberto()) return;
    // The busy cursor lasts for the whole write and is restored when ocupado leaves scope, even on
    // an exception.
    CursorOcupado ocupado;
    grava();
}

void TfBrowse::Salvarcomocsv1Click() { Exporta([this] { GravaCSVDBF(Dbf, cfg_.DBFcomCP850); }); }
void TfBrowse::bXMLClick() { Exporta([this] { GravaXMLDBF(Dbf, cfg_.DBFcomCP850); }); }
void TfBrowse::bSQLClick() { Exporta([this] { GravaSQLDBF(Dbf, cfg_.DBFcomCP850); }); }
void TfBrowse::bCNVClick() { Exporta([this] { GravaCNVDBF(Dbf, cfg_.DBFcomCP850); }); }

void TfBrowse::bComprimeClick() {
    if (!Aberto()) return;
    if (!PodeComprimir(Dbf)) return;
    const QFileInfo fi(Arq(Dbf.Nome));
    const std::string pasta = fi.absolutePath().toStdString();
    const std::string nome = fi.fileName().toStdString();
    // When the compression window exists it does the work with both of its folders set to the
    // file's folder; otherwise the file is compressed directly beside itself with a .dbc name and
    // no progress shown.
    if (fComprime) {
        fComprime->Lote().MudaDirDBF(pasta);
        fComprime->Lote().MudaDirDBC(pasta);
        fComprime->DefineDiretorios(pasta, pasta);
        fComprime->Comprime(nome);
    } else {
        CursorOcupado ocupado;
        ComprimeDBF(Dbf.Nome, NomeSaida(Dbf.Nome, ".dbc"), SemProgresso());
    }
}

void TfBrowse::Copiaestrutura1Click() {
    if (!Aberto()) return;
    std::string nome =
        EscolheSalvar(QStringLiteral("Salvar estrutura no arquivo..."), QStringLiteral("dBase III plus (*.dbf)"));
    if (nome.empty()) return;
    // Only a missing suffix gets .dbf: "dados" becomes "dados.dbf", "dados.txt" is kept.
    if (QFileInfo(Arq(nome)).suffix().isEmpty()) nome += ".dbf";
    CopiaEstrutura(Dbf, nome);
}

void TfBrowse::ComecaAcrescimo() {
    // Reabre(…, true) here and Reabre(…, false) in FimAcrescimo bracket every append, so the two
    // must stay paired.
    Reabre(Dbf, true);
    Timer1->start();
}

void TfBrowse::FimAcrescimo() {
    Timer1->stop();
    // A run stopped by closing the file ends here too: nothing is reopened then.
    if (Aberto()) {
        try {
            Reabre(Dbf, false);
        } catch (...) {
            // The file could not be opened again: nothing is left on show.
            Modelo->Reinicia();
            DrawGrid1->hide();
            HabilitaBotoes(false);
            throw;
        }
    }
    Modelo->Acompanha();
    AjustaColunaZero();
    AtualizaStatus();
}

void TfBrowse::AcrescimoDeTexto(const std::function<void(const EventosAcrescimo&)>& trabalho) {
    CursorOcupado ocupado;
    ComecaAcrescimo();
    // The append calls this between records so the window stays responsive and the timer can
    // redraw the growing file.
    const EventosAcrescimo eventos = [] { QCoreApplication::processEvents(); };
    try {
        trabalho(eventos);
    } catch (...) {
        // What was appended stays; the file goes back to browsing before the error shows.
        FimAcrescimo();
        throw;
    }
    FimAcrescimo();
}

void TfBrowse::Append1Click() {
    if (!Aberto()) return;
    if (!PodeAcrescentar(Dbf)) return;
    const std::string texto = EscolheAbrir(QStringLiteral("Abrir"), QStringLiteral("Arquivo texto (*.txt *.log)"), {});
    if (texto.empty()) return;
    const auto sep = PerguntaTexto(QStringLiteral("Entre com o separador"),
                                   QStringLiteral("Caractere que separa os campos"), QStringLiteral("|"));
    // Only the first character is the separator: an answer of ";;" splits on ';'; an empty answer
    // or cancel appends nothing.
    if (!sep || sep->empty()) return;
    // The lambda captures by reference, which holds because the append runs before this method
    // returns.
    AcrescimoDeTexto([&](const EventosAcrescimo& ev) { AcrescentaDelimitado(Dbf, texto, (*sep)[0], ev); });
}

void TfBrowse::AppendarSDF1Click() {
    if (!Aberto()) return;
    if (!PodeAcrescentar(Dbf)) return;
    const std::string texto = EscolheAbrir(QStringLiteral("Abrir"), QStringLiteral("Arquivo texto (*.txt *.log)"), {});
    if (texto.empty()) return;
    AcrescimoDeTexto([&](const EventosAcrescimo& ev) { AcrescentaSDF(Dbf, texto, ev); });
}

void TfBrowse::dearquivoDBF1Click() {
    if (!Aberto()) return;
    if (!PodeAcrescentar(Dbf)) return;
    const std::string outro = EscolheAbrir(QStringLiteral("Abrir"), QStringLiteral("Arquivos dBaseIII+ (*.dbf)"), {});
    if (outro.empty()) return;
    AcrescimoDeTexto([&](const EventosAcrescimo& ev) { AcrescentaDeDBF(Dbf, outro, cfg_.DBFcomCP850, ev); });
}

bool TfBrowse::PerguntaXMLEFolha(std::string& xml, std::string& folha) {
    xml = EscolheAbrir(QStringLiteral("Escolha o arquivo XML..."),
                       QStringLiteral("Arquivo XML (*.xml *.gpx);;Qualquer arquivo (*)"), {});
    // Cancelling either dialog cancels the whole append.
    if (xml.empty()) return false;
    folha = EscolheAbrir(QStringLiteral("Escolha a folha de estilo a ser aplicada"),
                         QStringLiteral("Folha de estilo XSLT (*.xsl)"), {});
    return !folha.empty();
}

void TfBrowse::FalhaAoIniciar(const std::string& motivo) {
    // Without a run there is no end event: the file goes back to browsing here.
    loteXSLT_.reset();
    Painel[0]->clear();
    if (cursorOcupado_) {
        QApplication::restoreOverrideCursor();
        cursorOcupado_ = false;
    }
    FimAcrescimo();
    MensagensAtuais().Mostra(motivo);
}

bool TfBrowse::ComecaXSLT(std::string& xml, std::string& folha) {
    if (!PodeAcrescentar(Dbf) || !PerguntaXMLEFolha(xml, folha)) return false;
    inicioXSLT_ = QDateTime::currentDateTime();
    // cursorOcupado_ records that one override is pushed, so whichever path ends the run pops it
    // exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorOcupado_ = true;
    return true;
}

void TfBrowse::AppendardeXML1Click() {
    // Only one XSLT run at a time, of either kind.
    if (!Aberto() || cfg_.ProgramaXSLT.empty() || DosCommand1.Executando() || DosCommand2.Executando()) return;
    std::string xml, folha;
    if (!ComecaXSLT(xml, folha)) return;
    try {
        Reabre(Dbf, true);
        // The mark taken here is what ConcluiAcrescimos completes at the end or DesfazAcrescimos
        // undoes after a failed line.
        loteXSLT_ = MarcaAcrescimos(Dbf);
    } catch (...) {
        // A failure before the run starts has no end event, so the cursor pushed by ComecaXSLT is
        // popped here.
        QApplication::restoreOverrideCursor();
        cursorOcupado_ = false;
        throw;
    }
    linhaXSLT_ = 0;
    deixadosXSLT_ = {};
    if (Info) Info->Limpa();
    Timer1->start();
    DosCommand1.CommandLine = ComandoXSLT(cfg_.ProgramaXSLT, xml, folha);
    Painel[0]->setText(Arq("Aplicando " + NomeSemPasta(folha) + " em " + NomeSemPasta(xml) + " com " +
                           NomeSemPasta(ArquivoDoProgramaXSLT(cfg_.ProgramaXSLT))));
    try {
        // A process that cannot start throws TCreateProcessError; FalhaAoIniciar then undoes
        // everything set up above.
        DosCommand1.Execute();
    } catch (const TCreateProcessError& e) {
        FalhaAoIniciar(e.what());
    }
}

void TfBrowse::XML2Click() {
    if (!Aberto() || DosCommand1.Executando() || DosCommand2.Executando()) return;
    std::string xml, folha;
    if (!ComecaXSLT(xml, folha)) return;
    if (Info) Info->Limpa();
    Timer1->start();
    std::error_code ec;
    // Any temp.txt left from an earlier run is removed so its records are not appended at the end
    // of this one.
    std::filesystem::remove("temp.txt", ec);
    DosCommand2.CommandLine = ComandoUXT(cfg_.DirPrograma, xml, folha);
    Painel[0]->setText(Arq("Aplicando " + NomeSemPasta(folha) + " em " + NomeSemPasta(xml) + " com " + ProgramaUXT));
    try {
        DosCommand2.Execute();
    } catch (const TCreateProcessError& e) {
        // The file was not reopened for this run, so undoing the start needs only the panel, timer
        // and cursor.
        Painel[0]->clear();
        Timer1->stop();
        QApplication::restoreOverrideCursor();
        cursorOcupado_ = false;
        MensagensAtuais().Mostra(e.what());
    }
}

void TfBrowse::TerminaXSLT(bool relerTemp) {
    struct Restaura {
        TfBrowse* j;
        ~Restaura() {
            j->Painel[0]->clear();
            if (j->cursorOcupado_) {
                QApplication::restoreOverrideCursor();
                j->cursorOcupado_ = false;
            }
        }
    } restaura{this};
    // The batch is taken out first so no later line event can append to it.
    std::optional<MarcaDBF> lote = std::move(loteXSLT_);
    loteXSLT_.reset();
    // The file was closed while the program ran: nothing to append or to report.
    if (!Aberto()) {
        // The file was closed while the program ran: nothing to append or to report.
        Timer1->stop();
        return;
    }
    if (relerTemp) {
        const EventosAcrescimo eventos = [] { QCoreApplication::processEvents(); };
        Reabre(Dbf, true);
        try {
            // A run that produced no temp.txt appends nothing but still ends normally.
            if (std::filesystem::exists("temp.txt")) AcrescentaLinhasArquivo(Dbf, "temp.txt", eventos);
        } catch (...) {
            FimAcrescimo();
            throw;
        }
    } else if (lote) {
        try {
            // On failure FimAcrescimo still returns the file to browsing before the error is
            // passed on.
            ConcluiAcrescimos(Dbf, *lote);
        } catch (...) {
            FimAcrescimo();
            throw;
        }
        AvisaValoresDeixados(deixadosXSLT_, Dbf.Nome);
    }
    FimAcrescimo();
    // The elapsed seconds since ComecaXSLT go to the information window, which is then brought to
    // the front.
    PorNoInfo(TextoExecutadoEm(inicioXSLT_.secsTo(QDateTime::currentDateTime())));
    MostraInfo();
}

void TfBrowse::ConfigurarprocessadorXSLT1Click() {
    const std::string nome =
        EscolheAbrir(QStringLiteral("Abrir"),
                     QStringLiteral("Execut\u00E1vel (*.exe *);;Arquivo de lote (*.bat *.sh);;Arquivo JAR (*.jar)"),
                     ArquivoDoProgramaXSLT(cfg_.ProgramaXSLT));
    if (nome.empty()) return;
    cfg_.ProgramaXSLT = ProgramaXSLTDoArquivo(nome);
    // The user's choice is kept in the settings.
    cfg_.XSLTDoPath = false; // the user's choice is kept in the settings
    AtualizaLegendaXSLT();
    // The caption from LegendaXSLT is the one left on the item.
    Acao("AppendardeXML1")->setText(Arq(LegendaXSLT(cfg_.ProgramaXSLT)));
}

void TfBrowse::bRClick() {
    if (!Aberto()) return;
    std::string csv;
    {
        // The inner scope restores the busy cursor once the CSV is written, before R is started.
        CursorOcupado ocupado;
        csv = GravaCSVDBF(Dbf, cfg_.DBFcomCP850);
    }
    // The CSV path is made absolute so the .Rprofile finds it whatever folder R starts in.
    const std::string absoluto = std::filesystem::absolute(csv).string();
    GravaRprofile(QDir::currentPath().toStdString(), cfg_.DirPrograma, absoluto);
    // With no IniciaR set the profile is written and nothing is started or reported.
    if (IniciaR && !IniciaR()) MensagensAtuais().Mostra("N\xE3o foi poss\xEDvel iniciar o R.");
}

} // namespace dorvan
