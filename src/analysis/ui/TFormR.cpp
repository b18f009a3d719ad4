/*
 * Lists the analysis schemes of the library folder, shows the selected scheme's details and runs
 * it. A run prepares the scheme with PreparaExecucaoR, which asks its questions through the
 * reassignable Perguntas. It then runs the batch under a busy cursor, collects the output into the
 * Info window and passes the first graph to MostraGraficoR. The library folder lives in cfg_;
 * bAbreBiblioClick may change it and rebuilds the list. FormShow has to refill the list before a
 * scheme can be selected or run.
 */
#include "analysis/ui/TFormR.h"

#include "analysis/EsquemaR.h"
#include "platform/Texto1252.h"
#include "platform/ui/Janelas.h"
#include "table/Utilidades.h"
#include "table/ui/ComandosTabela.h"
#include "table/ui/EscolhaTabela.h"
#include "table/ui/TEscolhe_Coluna.h"
#include "table/ui/TFEscolheDiretorio.h"
#include "table/ui/TInfo.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTextCursor>

namespace dorvan {

TFormR* FormR = nullptr;

// A function-local static returned by reference, so callers can replace how graphs are shown; by
// default the file is opened with ExploreWeb.
std::function<void(const std::string&)>& MostraGraficoR() {
    static std::function<void(const std::string&)> mostra = [](const std::string& arquivo) { ExploreWeb(arquivo); };
    return mostra;
}

namespace {

// The description box starts here and fills the form below it.
constexpr int TopoDescricao = 272;

} // namespace

TFormR::TFormR(TabelaResultados& t, Configuracao& cfg, QWidget* pai) : QDialog(pai), t_(t), cfg_(cfg) {
    setObjectName(QStringLiteral("FormR"));
    setWindowTitle(ParaQString("Esquemas de an\xE1lise"));
    resize(645, 474);

    ListProg = new QListWidget(this);
    ListProg->setGeometry(8, 8, 629, 160);
    lautor = new QLabel(this);
    lautor->setGeometry(8, 176, 629, 18);
    lEmail = new QLabel(this);
    lEmail->setGeometry(8, 196, 629, 18);
    lVersao = new QLabel(this);
    lVersao->setGeometry(8, 216, 629, 18);

    bOK = new QPushButton(QStringLiteral("E&xecuta"), this);
    bOK->setGeometry(8, 238, 100, 28);
    bOK->setDefault(true);
    bAbreBiblio = new QPushButton(QStringLiteral("&Biblioteca"), this);
    bAbreBiblio->setGeometry(116, 238, 100, 28);
    bExemplo = new QPushButton(QStringLiteral("Dados de exemplo"), this);
    bExemplo->setGeometry(224, 238, 140, 28);
    bExemplo->setToolTip(ParaQString("Abrir dados de exemplo para este esquema de an\xE1lise"));
    BitBtn1 = new QPushButton(QStringLiteral("&Retorna"), this);
    BitBtn1->setGeometry(537, 238, 100, 28);

    mDescri = new QPlainTextEdit(this);
    mDescri->setReadOnly(true);
    mDescri->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The description box fills the form below TopoDescricao; resizeEvent repeats this for every
    // new size.
    mDescri->setGeometry(0, TopoDescricao, width(), height() - TopoDescricao);

    connect(ListProg, &QListWidget::currentRowChanged, this, [this](int) { ListProgClick(); });
    connect(ListProg, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { ListProgDblClick(); });
    // ListProgDblClick already rejects the form after a finished run, so isVisible is then false
    // and accept is skipped.
    connect(bOK, &QPushButton::clicked, this, [this] {
        ListProgDblClick();
        // The button closes the form with its result even when the run was cancelled.
        if (isVisible()) accept();
    });
    connect(bAbreBiblio, &QPushButton::clicked, this, [this] { bAbreBiblioClick(); });
    connect(bExemplo, &QPushButton::clicked, this, [this] { bExemploClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    // Defaults for the public hooks; both can be reassigned after construction.
    Perguntas = PerguntasPadrao();
    EscolheBiblioteca = [](const std::string& pergunta, const std::string& inicial) {
        return EscolheDiretorio(pergunta, inicial, "*.rx");
    };
}

TFormR::~TFormR() {
    if (FormR == this) FormR = nullptr;
}

PerguntasR TFormR::PerguntasPadrao() {
    PerguntasR p;
    // Offers the browse table's fields when camposDBF, and an empty list when there is no browse
    // table; otherwise the result table's column titles. Only marked table columns are copied into
    // t_.Selecionadas.
    p.Marca = [this](const std::string& pergunta, bool camposDBF) -> std::optional<std::vector<std::int32_t>> {
        const auto& browse = TabelaDoBrowse();
        const std::vector<std::string> itens =
            camposDBF ? (browse ? browse->Campos : std::vector<std::string>{}) : TitulosColunas(t_);
        auto marca = [&](TEscolhe_Coluna& j) -> std::optional<std::vector<std::int32_t>> {
            // Cancel and "OK with nothing marked" differ here: only the first ends the run.
            if (!j.Mostra("Marque Colunas", pergunta, itens, true)) return std::nullopt;
            std::vector<std::int32_t> r;
            for (int m : j.Marcados()) r.push_back(m);
            if (!camposDBF) t_.Selecionadas = r;
            return r;
        };
        // Uses the shared column chooser when one exists; otherwise a temporary one is made for
        // this question.
        if (Escolhe_Coluna) return marca(*Escolhe_Coluna);
        TEscolhe_Coluna janela(this);
        return marca(janela);
    };
    p.Parametro = [this](const std::string& titulo, const std::string& pergunta) {
        return PerguntaTexto(this, titulo, pergunta, "");
    };
    return p;
}

AmbienteR TFormR::Ambiente() const {
    return {.DirPrograma = cfg_.DirPrograma,
            .DirRX = cfg_.DirRX,
            .DirR = cfg_.DirR,
            .DirDados = cfg_.DirDados,
            .DirTrabalho = cfg_.DirTrabalho};
}

// Output goes to the shared Info window when it exists; otherwise one window is made once,
// parented to the form's parent when there is one, and reused on later runs.
TInfo& TFormR::JanelaSaida() {
    if (Info) return *Info;
    if (!saida_) saida_ = new TInfo(parentWidget() ? parentWidget() : this);
    return *saida_;
}

void TFormR::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormR::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    mDescri->setGeometry(0, TopoDescricao, width(), height() - TopoDescricao);
    BitBtn1->move(width() - 108, BitBtn1->y());
    ListProg->resize(width() - 16, ListProg->height());
}

void TFormR::FormShow() {
    setWindowTitle(ParaQString(TituloFormR(cfg_.DirR, cfg_.DirRX)));
    // The blocker keeps clear and refill from triggering ListProgClick for each row change; it is
    // called once at the end.
    const QSignalBlocker bloqueio(ListProg);
    ListProg->clear();
    for (const std::string& item : ListaEsquemasR(cfg_.DirRX)) ListProg->addItem(ParaQString(item));
    if (ListProg->count() > 0) ListProg->setCurrentRow(0);
    ListProg->setFocus();
    ListProgClick();
}

std::string TFormR::ArquivoSelecionado() const {
    const QListWidgetItem* item = ListProg->currentItem();
    if (!item) return {};
    return ArquivoDoItemR(DeQString(item->text()));
}

void TFormR::ListProgClick() {
    // With no rows or no selection, the previous scheme's details stay on show.
    if (ListProg->count() == 0 || !ListProg->currentItem()) return;
    // The list item holds 1252 text, converted to UTF-8 before joining it to the folder path.
    const DetalhesEsquemaR d = DetalhesDe(LeEsquemaR(cfg_.DirRX + ParaUtf8(ArquivoSelecionado())));
    lautor->setText(ParaQString(d.autor));
    lEmail->setText(ParaQString(d.email));
    lVersao->setText(ParaQString(d.versao));
    bExemplo->setVisible(d.temExemplo);
    mDescri->clear();
    mDescri->appendPlainText(ParaQString(d.descricao));
    // The top of the description shows.
    QTextCursor cursor = mDescri->textCursor();
    cursor.setPosition(0);
    mDescri->setTextCursor(cursor);
    ListProg->setFocus();
}

void TFormR::ListProgDblClick() {
    // Nothing to run: an empty list (or no selection) writes nothing.
    ultimoGrafico_.clear();
    mostrouSaida_ = false;
    const std::string nome = ArquivoSelecionado();
    if (nome.empty()) return;
    const AmbienteR amb = Ambiente();
    auto& browse = TabelaDoBrowse();
    const auto preparo = PreparaExecucaoR(nome, t_, amb, browse ? &*browse : nullptr, Perguntas);
    // An empty preparation stops here, before anything runs, with ultimoGrafico_ and mostrouSaida_
    // left cleared.
    if (!preparo) return;
    {
        CursorOcupado ocupado;
        // Only non-input events are processed while the batch runs, so the window keeps painting
        // but no click or key can start another action.
        RodaLoteR(amb, *preparo, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    }
    const ResultadoR r = ColheResultadoR(*preparo, amb);
    TInfo& info = JanelaSaida();
    info.Limpa();
    for (const std::string& linha : r.linhas) info.AcrescentaLinha(linha);
    ultimoGrafico_ = r.primeiroGrafico;
    mostrouSaida_ = r.mostrar;
    if (!r.primeiroGrafico.empty() && MostraGraficoR()) MostraGraficoR()(r.primeiroGrafico);
    // The form closes rejected after every completed run; the bOK handler relies on this.
    if (isVisible()) reject();
    if (r.mostrar) {
        MostraNaFrente(info);
        info.Memo->setFocus();
    }
}

void TFormR::bAbreBiblioClick() {
    const std::string inicial = DiretorioExiste(cfg_.DirRX) ? cfg_.DirRX : cfg_.DirPrograma;
    const auto pasta = EscolheBiblioteca ? EscolheBiblioteca("Biblioteca de esquemas de an\xE1lise ", inicial)
                                         : std::nullopt;
    if (!pasta) return;
    cfg_.DirRX = *pasta;
    // A trailing '/' is added because paths are built by appending file names to DirRX; an empty
    // choice becomes "/".
    if (cfg_.DirRX.empty() || cfg_.DirRX.back() != '/') cfg_.DirRX += '/';
    FormShow();
}

void TFormR::bExemploClick() {
    const std::string nome = ArquivoSelecionado();
    if (nome.empty()) return;
    // Writes the selected scheme's example data into the current folder, then closes the form
    // accepted.
    GravaExemploR(LeEsquemaR(cfg_.DirRX + ParaUtf8(nome)), PastaAtual());
    accept();
}

} // namespace dorvan
