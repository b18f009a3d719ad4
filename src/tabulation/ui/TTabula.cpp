/*
 * Runs a tabulation from a DEF file: the dialog loads the DEF into a DefTabulacao, which it owns
 * when none is given and otherwise only borrows, and shows its lines, columns, increments,
 * selections and data files in lists. The user moves selections between the available and active
 * lists, marks categories and picks files; ExecuteClick then gathers everything in Opcoes and
 * passes it, the DEF and the dialog itself to ExecutaTabulacao. preenchendo_ makes the list
 * handlers ignore refills done by code, ocupado_ locks the selections during a run, and rodando_
 * turns closing into cancelling. AbreTabulacao and ComandoTabulacao drive the single global dialog
 * Tabula.
 */
#include "tabulation/ui/TTabula.h"

#include "data/UConvert.h"
#include "platform/Erros.h"
#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "platform/ui/Janelas.h"
#include "table/Configuracao.h"
#include "table/LogExecucao.h"
#include "table/TabelaResultados.h"
#include "table/Utilidades.h"
#include "table/ui/TLog.h"
#include "tabulation/ui/TAbreDEF.h"
#include "tabulation/ui/TDualListDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>
#include <utility>

namespace dorvan {

// The single dialog used by AbreTabulacao and ComandoTabulacao; it stays null until built, and
// AbreTabulacao throws logic_error while it is null.
TTabula* Tabula = nullptr;

namespace {

// `varios` picks multi-selection (marks kept item by item) or single selection; `fixa` applies the
// fixed-pitch font, which only the category list goes without.
QListWidget* NovaLista(QWidget* pai, const char* nome, bool varios, bool fixa = true) {
    auto* l = new QListWidget(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setSelectionMode(varios ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (fixa) UsaFonteFixa(l);
    return l;
}

// Puts a caption above the widget; the widget gets stretch 1, so extra height goes to it and not
// to the caption.
QWidget* Titulado(QWidget* pai, const QString& titulo, QWidget* w) {
    auto* caixa = new QWidget(pai);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(titulo, caixa));
    v->addWidget(w, 1);
    return caixa;
}

// Text compared without accents, upper-cased.
std::string Comparavel(const QString& s) { return MaiusculasSemAcento(TiraAcentos(DeQString(s))); }

} // namespace

// The two links are checked here because the import button and MostraExportacao call them without
// testing. With no DEF given, the dialog makes and owns one in proprio_; a given DEF must outlive
// the dialog.
TTabula::TTabula(LigacoesTabula ligacoes, QWidget* pai, DefTabulacao* def)
    : QDialog(pai), ligacoes_(std::move(ligacoes)) {
    if (!ligacoes_.AbreNoBrowser) throw std::invalid_argument("TTabula: the DBF browser link is required");
    if (!ligacoes_.ImportaDados) throw std::invalid_argument("TTabula: the data import link is required");
    if (!def) {
        proprio_ = std::make_unique<DefTabulacao>();
        def = proprio_.get();
    }
    def_ = def;
    setObjectName(QStringLiteral("Tabula"));
    setWindowTitle(QStringLiteral("Tabula"));
    setFont(QFont(QStringLiteral("Arial")));

    ListLinha = NovaLista(this, "ListLinha", false);
    ListColunas = NovaLista(this, "ListColunas", false);
    ListIncr = NovaLista(this, "ListIncr", true);
    ListInicial = NovaLista(this, "ListInicial", false);
    ListSelecao = NovaLista(this, "ListSelecao", false);
    // Category rows are multi-selection: the selected rows are the category marks that
    // ListCategSelExit copies into the DEF.
    ListCategSel = NovaLista(this, "ListCategSel", true, false);
    ListArquivos = NovaLista(this, "ListArquivos", true);
    EspecArquivos = new QLineEdit(this);
    EspecArquivos->setObjectName(QStringLiteral("EspecArquivos"));

    bInclui = new QPushButton(QStringLiteral("&Inclui"), this);
    bInclui->setToolTip(QStringLiteral("Inclui a sele\u00E7\u00E3o dispon\u00EDvel marcada entre as sele\u00E7\u00F5es ativas"));
    bExclui = new QPushButton(QStringLiteral("&Exclui"), this);
    bExclui->setToolTip(QStringLiteral("Exclui o item marcado das sele\u00E7\u00F5es ativas"));
    bLocalizar = new QPushButton(QStringLiteral("&Localizar categoria"), this);
    bConsultaSQL = new QPushButton(QStringLiteral("Importa dados"), this);
    bConsultaSQL->setToolTip(
        QStringLiteral("Conecta-se ao banco de dados criando uma c\u00F3pia atualizada para an\u00E1lise"));
    // Hidden until PreencheListas shows it for a DEF whose FlagConsulta is set.
    bConsultaSQL->setVisible(false);

    cbSupLin = new QCheckBox(QStringLiteral("Sup linhas zeradas"), this);
    cbSupCol = new QCheckBox(QStringLiteral("Sup colunas zeradas"), this);
    cbSupCol->setChecked(true);
    ckTestaCRC = new QCheckBox(QStringLiteral("&Testar CRC"), this);
    ckTestaCRC->setToolTip(QStringLiteral("Testar integridade da compress\u00E3o de cada arquivo"));
    cbGrava = new QCheckBox(QStringLiteral("&Salvar registros"), this);
    cbGrava->setToolTip(QStringLiteral("Gravar DBF com os registros selecionados"));

    auto* grupo = new QGroupBox(QStringLiteral("N\u00E3o Classificados"), this);
    grupo->setToolTip(QStringLiteral(
        "Como tratar os registros cujos c\u00F3digos n\u00E3o estejam previstos na tabela de convers\u00E3o"));
    rbIgnorar = new QRadioButton(QStringLiteral("&Ignorar"), grupo);
    rbIncluir = new QRadioButton(QStringLiteral("In&cluir"), grupo);
    rbDiscriminar = new QRadioButton(QStringLiteral("&Discriminar"), grupo);
    rbIgnorar->setChecked(true);
    // The ids 0, 1 and 2 are the values Opcoes passes as ModoNaoClassificados, and
    // NaoClassificadoClick tests for 2.
    NaoClassificado = new QButtonGroup(this);
    NaoClassificado->addButton(rbIgnorar, 0);
    NaoClassificado->addButton(rbIncluir, 1);
    NaoClassificado->addButton(rbDiscriminar, 2);
    auto* vg = new QVBoxLayout(grupo);
    for (auto* r : {rbIgnorar, rbIncluir, rbDiscriminar}) vg->addWidget(r);

    bExecute = new QPushButton(QStringLiteral("E&xecutar"), this);
    bExecute->setToolTip(QStringLiteral("Executar tabula\u00E7\u00E3o "));
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setToolTip(QStringLiteral("Cancelar a tabula\u00E7\u00E3o ao fim deste arquivo"));
    bCancelar->setEnabled(false);
    bSair = new QPushButton(QStringLiteral("Sai&r"), this);
    bSair->setToolTip(QStringLiteral("Sair para a janela principal"));
    bAjuda = new QPushButton(QStringLiteral("&Ajuda"), this);
    bAjuda->setToolTip(QStringLiteral("Ajuda sobre o arquivo de defini\u00E7\u00E3o"));
    bAjuda->setVisible(false);
    bExecute->setDefault(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 shows the count done, panel 1 the current file (it takes the spare width) and panel
    // 2 the elapsed time.
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(this);
        StatusBar1->addWidget(Painel[i], i == 1 ? 1 : 0);
    }
    Timer1 = new QTimer(this);
    // Timer1Timer counts ticks of this length, so 5 ticks make one second of the clock.
    Timer1->setInterval(200);
    // The field chooser that EscolheCampos opens.
    Escolhedor = new TDualListDlg(this);

    connect(bInclui, &QPushButton::clicked, this, &TTabula::SelecionaClick);
    connect(ListInicial, &QListWidget::itemDoubleClicked, this, &TTabula::SelecionaClick);
    connect(bExclui, &QPushButton::clicked, this, &TTabula::DeSelecionaClick);
    connect(ListSelecao, &QListWidget::currentRowChanged, this, &TTabula::ListSelecaoClick);
    // Marks follow every change of the category list, so a run started straight
    // from it sees what the user sees.
    connect(ListCategSel, &QListWidget::itemSelectionChanged, this, &TTabula::ListCategSelExit);
    connect(bLocalizar, &QPushButton::clicked, this, &TTabula::bLocalizarClick);
    // Each edit of the file spec writes it back to the DEF and lists the files again.
    connect(EspecArquivos, &QLineEdit::textChanged, this, &TTabula::ListaArquivos);
    connect(NaoClassificado, &QButtonGroup::idClicked, this, &TTabula::NaoClassificadoClick);
    connect(bExecute, &QPushButton::clicked, this, &TTabula::ExecuteClick);
    connect(bCancelar, &QPushButton::clicked, this, &TTabula::bCancelarClick);
    // Goes through the overridden reject, so Sair during a run cancels instead of closing.
    connect(bSair, &QPushButton::clicked, this, &TTabula::reject);
    connect(bAjuda, &QPushButton::clicked, this, &TTabula::bAjudaClick);
    connect(Timer1, &QTimer::timeout, this, &TTabula::Timer1Timer);
    // An empty name means the save dialog was cancelled. The query file is resolved in the DEF
    // folder, and the list is refreshed so the new DBF can show up.
    connect(bConsultaSQL, &QPushButton::clicked, this, [this] {
        QString nome = QFileDialog::getSaveFileName(this, QString(), ParaQString(EspecArquivos->text().toStdString()),
                                                    QStringLiteral("dBase III plus (*.dbf)"));
        if (nome.isEmpty()) return;
        ligacoes_.ImportaDados(NaPastaDEF(*def_, def_->ArquivoConsulta), nome.toStdString());
        ListaArquivos();
    });
    // Right clicks on these six lists open a search (see eventFilter); the category list has its
    // own find box instead.
    for (auto* l : {ListLinha, ListIncr, ListSelecao, ListArquivos, ListColunas, ListInicial})
        l->viewport()->installEventFilter(this);

    // Row 0 holds lines, columns and increments, and the file column spans both rows; row 1 holds
    // available selections, active selections with their buttons, and categories.
    auto* grade = new QGridLayout;
    grade->addWidget(Titulado(this, QStringLiteral("Linhas"), ListLinha), 0, 0);
    grade->addWidget(Titulado(this, QStringLiteral("Colunas"), ListColunas), 0, 1);
    grade->addWidget(Titulado(this, QStringLiteral("Incremento"), ListIncr), 0, 2);
    auto* arquivos = new QWidget(this);
    auto* va = new QVBoxLayout(arquivos);
    va->setContentsMargins(0, 0, 0, 0);
    va->addWidget(new QLabel(QStringLiteral("Arquivos"), arquivos));
    va->addWidget(EspecArquivos);
    va->addWidget(bConsultaSQL);
    va->addWidget(ListArquivos, 1);
    grade->addWidget(arquivos, 0, 3, 2, 1);
    grade->addWidget(Titulado(this, QStringLiteral("Sele\u00E7\u00F5es dispon\u00EDveis"), ListInicial), 1, 0);
    auto* ativas = new QWidget(this);
    auto* vs = new QVBoxLayout(ativas);
    vs->setContentsMargins(0, 0, 0, 0);
    vs->addWidget(new QLabel(QStringLiteral("Sele\u00E7\u00F5es ativas"), ativas));
    vs->addWidget(ListSelecao, 1);
    auto* hs = new QHBoxLayout;
    hs->addWidget(bInclui);
    hs->addWidget(bExclui);
    vs->addLayout(hs);
    grade->addWidget(ativas, 1, 1);
    auto* categorias = new QWidget(this);
    auto* vc = new QVBoxLayout(categorias);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->addWidget(new QLabel(QStringLiteral("Categorias Selecionadas"), categorias));
    vc->addWidget(ListCategSel, 1);
    vc->addWidget(bLocalizar);
    grade->addWidget(categorias, 1, 2);
    auto* opcoes = new QHBoxLayout;
    auto* caixas = new QVBoxLayout;
    for (auto* c : {cbSupLin, cbSupCol, ckTestaCRC, cbGrava}) caixas->addWidget(c);
    opcoes->addLayout(caixas);
    opcoes->addWidget(grupo);
    opcoes->addStretch();
    for (auto* b : {bExecute, bCancelar, bSair, bAjuda}) opcoes->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grade, 1);
    layout->addLayout(opcoes);
    layout->addWidget(StatusBar1);
    resize(760, 520);
}

TTabula::~TTabula() = default;

// When LeDEF returns false the lists keep their earlier contents. Any exception from LeDEF leaves
// the caption unchanged; AbreTabulacao catches it.
void TTabula::CarregaDEF(const std::string& arquivo, bool sqlDisponivel) {
    // The run log stays with the open table until a run replaces both.
    if (LeDEF(*def_, arquivo, sqlDisponivel)) PreencheListas();
    setWindowTitle(QString::fromStdString(arquivo));
}

// preenchendo_ keeps the row and selection handlers from reacting while the lists are emptied and
// refilled. The first increment starts selected, so a run gets at least one increment unless the
// user clears it.
void TTabula::PreencheListas() {
    preenchendo_ = true;
    auto enche = [](QListWidget* l, const std::vector<std::string>& itens) {
        l->clear();
        for (const auto& i : itens) l->addItem(ParaQString(i));
    };
    enche(ListLinha, def_->ListLinha);
    enche(ListColunas, def_->ListColunas);
    enche(ListIncr, def_->ListIncr);
    enche(ListInicial, def_->ListInicial);
    enche(ListSelecao, def_->ListSelecao);
    ListCategSel->clear();
    bAjuda->setVisible(def_->AjudaVisivel);
    bConsultaSQL->setVisible(def_->FlagConsulta);
    ListIncr->item(0)->setSelected(true);
    {
        // Blocked so setting the text does not list the files while preenchendo_ is set;
        // ListaArquivos is called once below instead.
        QSignalBlocker b(EspecArquivos);
        EspecArquivos->setText(ParaQString(def_->EspecArquivos));
    }
    preenchendo_ = false;
    ListaArquivos();
    // A current row in both lists gives Opcoes a line and a column to use.
    if (ListLinha->count() > 0) ListLinha->setCurrentRow(0);
    if (ListColunas->count() > 0) ListColunas->setCurrentRow(0);
}

// The spec from the box goes into the DEF before listing, because ListaArquivosDEF reads it from
// there. A failed listing shows a message and leaves the list empty; otherwise the first file
// starts selected.
void TTabula::ListaArquivos() {
    ListArquivos->clear();
    def_->EspecArquivos = DeQString(EspecArquivos->text());
    std::vector<std::string> nomes;
    try {
        nomes = ListaArquivosDEF(*def_);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra("Nada encontrado em " + def_->EspecArquivos);
        return;
    }
    for (const auto& n : nomes) ListArquivos->addItem(QString::fromStdString(n));
    if (ListArquivos->count() > 0) ListArquivos->item(0)->setSelected(true);
}

// Category names are 1-based while marks are 0-based: category 1 takes its name from
// NomesCategoria[1], its mark from Marcadas[0] and list row 0. An index out of range, such as -1
// when no active row exists, leaves the list empty.
void TTabula::MostraCategorias(int s) {
    preenchendo_ = true;
    ListCategSel->clear();
    if (s >= 0 && s < def_->NumSelecoes) {
        const TDimensao& d = def_->Selecao(s);
        for (std::int32_t k = 1; k <= d.NumCategorias; ++k) {
            ListCategSel->addItem(ParaQString(d.NomesCategoria[static_cast<std::size_t>(k)]));
            if (d.Marcadas[static_cast<std::size_t>(k - 1)]) ListCategSel->item(k - 1)->setSelected(true);
        }
    }
    preenchendo_ = false;
}

// Seleciona changes the DEF's lists and returns the new position in the active list (negative when
// there is none). Both widgets are rebuilt from the DEF so they match it, and the new active row
// then shows its categories.
void TTabula::SelecionaClick() {
    int i = ListInicial->currentRow();
    if (i < 0 || ocupado_) return;
    int pos = Seleciona(*def_, i);
    preenchendo_ = true;
    ListInicial->clear();
    for (const auto& s : def_->ListInicial) ListInicial->addItem(ParaQString(s));
    ListSelecao->clear();
    for (const auto& s : def_->ListSelecao) ListSelecao->addItem(ParaQString(s));
    preenchendo_ = false;
    if (pos >= 0) {
        ListSelecao->setCurrentRow(pos);
        MostraCategorias(pos);
    }
}

// DeSeleciona puts the item back at the end of def_->ListInicial, so appending just that last
// entry keeps the widget in step. The removed row is deleted, and the last remaining active
// selection becomes current.
void TTabula::DeSelecionaClick() {
    int i = ListSelecao->currentRow();
    if (i < 0 || ocupado_) return;
    DeSeleciona(*def_, i);
    preenchendo_ = true;
    ListInicial->addItem(ParaQString(def_->ListInicial.back()));
    delete ListSelecao->takeItem(i);
    ListCategSel->clear();
    preenchendo_ = false;
    if (ListSelecao->count() > 0) {
        ListSelecao->setCurrentRow(ListSelecao->count() - 1);
        MostraCategorias(ListSelecao->count() - 1);
    }
}

// Ignores the row changes caused by rebuilding the list.
void TTabula::ListSelecaoClick() {
    if (preenchendo_) return;
    MostraCategorias(ListSelecao->currentRow());
}

// Copies each row's selection into Marcadas as 1 or 0. The loop stops at the shorter of
// NumCategorias and the row count, so a short list never reads past its rows.
void TTabula::ListCategSelExit() {
    // During a run the workers read the marks: they change only between runs.
    if (preenchendo_ || ocupado_) return;
    int s = ListSelecao->currentRow();
    if (s < 0 || s >= def_->NumSelecoes) return;
    TDimensao& d = def_->Selecao(s);
    for (int k = 1; k <= d.NumCategorias && k <= ListCategSel->count(); ++k)
        d.Marcadas[static_cast<std::size_t>(k - 1)] = ListCategSel->item(k - 1)->isSelected() ? 1 : 0;
}

// Only Discriminar (id 2) reserves LinhasDiscriminadas extra lines; the other two choices reserve
// none.
void TTabula::NaoClassificadoClick() {
    LinhasExtras = NaoClassificado->checkedId() == 2 ? LinhasDiscriminadas : 0;
}

// Gathers the run options from the widgets. Increments are the indexes of the selected increment
// rows, and files are the texts of the selected file rows.
OpcoesTabulacao TTabula::Opcoes() const {
    OpcoesTabulacao op;
    op.Legenda = windowTitle().toStdString();
    op.Linha = ListLinha->currentItem() && ListLinha->currentItem()->isSelected() ? ListLinha->currentRow()
                                                                                   : ListLinha->currentRow();
    // With no current column row (-1), column 0 is used.
    op.Coluna = std::max(0, ListColunas->currentRow());
    op.Incrementos.clear();
    for (int i = 0; i < ListIncr->count(); ++i)
        if (ListIncr->item(i)->isSelected()) op.Incrementos.push_back(i);
    for (int i = 0; i < ListArquivos->count(); ++i)
        if (ListArquivos->item(i)->isSelected()) op.Arquivos.push_back(ListArquivos->item(i)->text().toStdString());
    // Clamped so that no checked button (-1) counts as Ignorar (0).
    op.ModoNaoClassificados = std::max(0, NaoClassificado->checkedId());
    op.SupLinhas = cbSupLin->isChecked();
    op.SupColunas = cbSupCol->isChecked();
    op.TestaCRC = ckTestaCRC->isChecked();
    op.SalvaRegistros = cbGrava->isChecked();
    op.Threads = Threads;
    return op;
}

void TTabula::Botoes(bool rodando) {
    bExecute->setEnabled(!rodando);
    bSair->setEnabled(!rodando);
    bCancelar->setEnabled(rodando);
}

// The category marks are flushed first, while ocupado_ is still false and ListCategSelExit still
// accepts them. The progress callback writes the count and file into the panels, and into the
// caption while the window is minimized.
void TTabula::ExecuteClick() {
    if (ocupado_) return;
    ListCategSelExit();
    OpcoesTabulacao op = Opcoes();
    ProgressoJanela progresso([this](std::uint64_t feito, std::uint64_t, const std::string& arquivo) {
        Painel[0]->setText(QString::number(feito));
        Painel[1]->setText(QString::fromStdString(arquivo));
        if (isMinimized()) setWindowTitle(QString::number(feito));
    });
    // progresso_ points at a local object; Fim resets it, so bCancelarClick never reaches it after
    // the run.
    progresso_ = &progresso;
    ocupado_ = true;
    // The run fills a table of its own: a cancelled or failed run leaves the table as it was.
    TabelaResultados nova;
    LogExecucao logNovo;
    {
        // Fim's destructor also runs when ExecutaTabulacao throws. It stops the timer, clears the
        // flags and panels, restores the buttons and puts the DEF name back in the caption.
        struct Fim {
            TTabula* t;
            ~Fim() {
                t->Timer1->stop();
                t->ocupado_ = false;
                t->rodando_ = false;
                t->progresso_ = nullptr;
                t->Botoes(false);
                t->Painel[0]->clear();
                t->Painel[1]->clear();
                t->setWindowTitle(QString::fromStdString(t->def_->ArquivoDEF));
            }
        } fim{this};
        resultado_ = ExecutaTabulacao(*def_, op, nova, logNovo, *this, progresso);
    }
    // A written export unticks "&Salvar registros" also when every row was suppressed.
    if (!resultado_.ArquivoExportado.empty()) cbGrava->setChecked(false);
    // Only a finished run replaces the open table and log; any other ending keeps both and leaves
    // the dialog open.
    if (resultado_.Fim != FimTabulacao::Pronta) return;
    TabelaAtual() = std::move(nova);
    LogAtual().DefineLinhas(logNovo.Linhas());
    // The dialog is accepted from the event loop, after this click handler has returned.
    QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

// Starts the elapsed clock at 0:00 and switches the buttons to run mode; rodando_ makes Esc and
// closing cancel from here on.
void TTabula::ComecaLeitura() {
    rodando_ = true;
    ticks_ = 0;
    Painel[2]->setText(QStringLiteral("0:00"));
    Botoes(true);
    Timer1->start();
}

void TTabula::TerminaLeitura() {
    Timer1->stop();
    rodando_ = false;
    Botoes(false);
}

// Cancel has effect only while a run's progress object exists; the button is then disabled, so it
// can be used once per run.
void TTabula::bCancelarClick() {
    if (progresso_) progresso_->Cancela();
    bCancelar->setEnabled(false);
}

void TTabula::reject() {
    // Closing or Esc during a run cancels it after the current file.
    if (rodando_) {
        bCancelarClick();
        return;
    }
    if (FindDialog1) FindDialog1->close();
    QDialog::reject();
}

// A close request during a run is turned down and cancels the run instead.
void TTabula::closeEvent(QCloseEvent* e) {
    if (rodando_) {
        bCancelarClick();
        e->ignore();
        return;
    }
    if (FindDialog1) FindDialog1->close();
    QDialog::closeEvent(e);
}

// The clock updates on every fifth tick, starting at tick 1. Minutes are ticks/300 and seconds
// (ticks/5)%60; for example tick 76 shows 0:15 and tick 301 shows 1:00.
void TTabula::Timer1Timer() {
    ++ticks_;
    if (ticks_ % 5 == 1) {
        int seg = (ticks_ / 5) % 60;
        Painel[2]->setText(QStringLiteral("%1:%2").arg(ticks_ / 300).arg(seg, 2, 10, QLatin1Char('0')));
    }
}

void TTabula::bAjudaClick() {
    const std::string ajuda = NaPastaDEF(*def_, def_->AjudaDEF);
    // With no dot, find_last_of gives npos, the min with size gives an empty extension, and
    // nothing opens. "AJUDA.HTM" gives ".htm" and is opened; any extension other than .htm, .html
    // or .hlp is ignored.
    std::string ext = ParaMinusculas(ajuda.substr(std::min(ajuda.size(), ajuda.find_last_of('.'))));
    if (ext == ".htm" || ext == ".html")
        ExploreWeb(ajuda);
    else if (ext == ".hlp")
        MensagensAtuais().Mostra("O arquivo de ajuda " + ajuda +
                                 " est\xE1 no formato .hlp, que n\xE3o tem visualizador neste sistema. "
                                 "Use uma ajuda em HTML (.htm).");
}

// The box is built on the first use and then reused; further clicks only show it and bring it to
// the front. An empty search text does nothing.
void TTabula::bLocalizarClick() {
    if (!FindDialog1) {
        // The platform's find box: text, case option and direction (down by default).
        FindDialog1 = new QDialog(this);
        FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
        FindDialog1->setWindowTitle(QStringLiteral("Localizar"));
        auto* texto = new QLineEdit(FindDialog1);
        texto->setObjectName(QStringLiteral("Texto"));
        auto* caso = new QCheckBox(QStringLiteral("Diferenciar mai\u00FAsculas de min\u00FAsculas"), FindDialog1);
        auto* acima = new QRadioButton(QStringLiteral("Acima"), FindDialog1);
        auto* abaixo = new QRadioButton(QStringLiteral("Abaixo"), FindDialog1);
        abaixo->setChecked(true);
        auto* proxima = new QPushButton(QStringLiteral("Localizar pr\u00F3xima"), FindDialog1);
        auto* fecha = new QPushButton(QStringLiteral("Cancelar"), FindDialog1);
        proxima->setDefault(true);
        auto* grade = new QGridLayout(FindDialog1);
        grade->addWidget(new QLabel(QStringLiteral("Localizar:"), FindDialog1), 0, 0);
        grade->addWidget(texto, 0, 1, 1, 2);
        grade->addWidget(proxima, 0, 3);
        grade->addWidget(caso, 1, 0, 1, 2);
        grade->addWidget(acima, 1, 2);
        grade->addWidget(abaixo, 2, 2);
        grade->addWidget(fecha, 1, 3);
        connect(proxima, &QPushButton::clicked, FindDialog1, [this, texto, caso, abaixo] {
            if (!texto->text().isEmpty()) FindDialog1Find(texto->text(), abaixo->isChecked(), caso->isChecked());
        });
        connect(fecha, &QPushButton::clicked, FindDialog1, &QDialog::close);
    }
    FindDialog1->show();
    FindDialog1->raise();
}

// Accents are always stripped, and case is folded only when case is not to be told apart. The
// search starts next to the current row and stops at the list's end without wrapping. The row is
// made current with NoUpdate so that the selection, which holds the category marks, stays as it
// was.
bool TTabula::FindDialog1Find(const QString& texto, bool paraBaixo, bool diferenciaMaiusculas) {
    auto prepara = [diferenciaMaiusculas](const QString& s) {
        std::string t = TiraAcentos(DeQString(s));
        return diferenciaMaiusculas ? t : MaiusculasSemAcento(t);
    };
    const std::string procurado = prepara(texto);
    const int n = ListCategSel->count();
    int atual = ListCategSel->currentRow();
    for (int i = paraBaixo ? atual + 1 : atual - 1; i >= 0 && i < n; i += paraBaixo ? 1 : -1) {
        if (prepara(ListCategSel->item(i)->text()).find(procurado) != std::string::npos) {
            ListCategSel->setCurrentRow(i, QItemSelectionModel::NoUpdate);
            return true;
        }
    }
    MensagensAtuais().Mostra("\"" + DeQString(texto) + "\" n\xE3o encontrado!");
    return false;
}

// In a single-selection list the first match becomes current. In a multi-selection list every
// match is added to the selection and the current row ends on the last match. An empty text
// matches every row, since find of an empty string returns 0.
void TTabula::Procura(QListWidget* lista, const QString& texto) {
    const std::string procurado = Comparavel(texto);
    const bool varios = lista->selectionMode() == QAbstractItemView::MultiSelection;
    for (int i = 0; i < lista->count(); ++i) {
        if (Comparavel(lista->item(i)->text()).find(procurado) == std::string::npos) continue;
        if (!varios) {
            lista->setCurrentRow(i);
            break;
        }
        lista->item(i)->setSelected(true);
        lista->setCurrentRow(i, QItemSelectionModel::NoUpdate);
    }
    lista->setFocus();
}

// A right press on one of the six list viewports opens the search, prefilled with the current
// item's first 18 characters trimmed on the right; with no current row, row 0 is used. Returning
// true keeps the press from reaching the list. A press on an empty list goes to the base handler.
bool TTabula::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
        for (auto* l : {ListLinha, ListIncr, ListSelecao, ListArquivos, ListColunas, ListInicial}) {
            if (objeto != l->viewport() || l->count() == 0) continue;
            if (l->currentRow() < 0) l->setCurrentRow(0);
            QString atual = ParaQString(TiraBrancosDir(DeQString(l->currentItem()->text()).substr(0, 18)));
            bool ok = false;
            QString texto = QInputDialog::getText(this, QStringLiteral("Escolha item"),
                                                  QStringLiteral("Entre descri\u00E7\u00E3o"), QLineEdit::Normal, atual, &ok);
            if (ok) Procura(l, texto);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// A set PerguntaArquivoSaida replaces the save dialog. A name without the extension gets ".dbf",
// so "saida" becomes "saida.dbf", while "X.DBF" stays as it is. An empty name means cancel and
// returns false.
bool TTabula::EscolheArquivoExportacao(std::string& nome) {
    if (PerguntaArquivoSaida) return PerguntaArquivoSaida(nome);
    QString n = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("dBase III plus (*.dbf)"));
    if (n.isEmpty()) return false;
    if (!n.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) n += QStringLiteral(".dbf");
    nome = n.toStdString();
    return true;
}

bool TTabula::EscolheCampos(const std::vector<std::string>& campos, std::vector<std::string>& escolhidos) {
    return Escolhedor->Escolhe(campos, escolhidos);
}

void TTabula::MostraExportacao(const std::string& nome) { ligacoes_.AbreNoBrowser(nome); }

// Load errors become a message and a false return. On success the process's current folder moves
// to the DEF folder, and a DEF with no line rows returns false without a message. antesDeMostrar
// can still stop the opening. Only an accepted run marks the table as modified and, if its log
// asks for it, shows the log window.
bool AbreTabulacao(const std::string& arquivoDef, QWidget* pai, const std::function<bool()>& antesDeMostrar) {
    if (!Tabula) throw std::logic_error("AbreTabulacao: the tabulation dialog was not built");
    try {
        Tabula->CarregaDEF(arquivoDef, ConfiguracaoAtual().SQLDisponivel);
    } catch (const std::exception&) {
        MensagensAtuais().Mostra(TextoDoErroParaUsuario(std::current_exception()));
        return false;
    }
    if (!Tabula->Def().PastaDEF.empty()) QDir::setCurrent(QString::fromStdString(Tabula->Def().PastaDEF));
    if (Tabula->ListLinha->count() == 0) return false;
    // The caption is "Dorvan: " plus the DEF title, cut to 88 characters; it stays unchanged when
    // there is no parent or no title.
    auto titulo = [pai] {
        if (pai && !Tabula->Def().Titulo1.empty())
            pai->window()->setWindowTitle(ParaQString(("Dorvan: " + Tabula->Def().Titulo1).substr(0, 88)));
    };
    if (antesDeMostrar && !antesDeMostrar()) return false;
    titulo();
    // Clears a minimized or maximized state left from an earlier use of the dialog.
    Tabula->setWindowState(Qt::WindowNoState);
    if (Tabula->exec() != QDialog::Accepted) return false;
    titulo(); // closing the replaced table reset the caption
    TabelaAtual().Modificada = true;
    if (Log && LogAtual().MostraAoAbrir()) {
        Log->showNormal();
        Log->raise();
    }
    return true;
}

// The chooser starts in the folder of the DEF last used or, before any DEF, in the data folder
// from the settings. A cancelled chooser, an empty choice or a name that ResolveNome cannot
// resolve returns false.
bool ComandoTabulacao(QWidget* pai, const std::function<bool()>& antesDeMostrar) {
    TAbreDEF abre(pai);
    // The folder of the DEF in use; before the first one, the data folder of the settings.
    if (Tabula && !Tabula->Def().PastaDEF.empty())
        abre.DefinePasta(Tabula->Def().PastaDEF);
    else if (!ConfiguracaoAtual().DirDados.empty())
        abre.DefinePasta(ConfiguracaoAtual().DirDados);
    if (abre.exec() != QDialog::Accepted) return false;
    std::string arquivo = abre.ArquivoEscolhido();
    if (arquivo.empty() || ResolveNome(arquivo).empty()) return false;
    return AbreTabulacao(arquivo, pai, antesDeMostrar);
}

} // namespace dorvan
