/*
 * The window that compresses and expands DBFs: each side has a drive box, a folder tree over one
 * shared file-system model and a file list, with the commands between them. The window holds
 * little state of its own: the folders, the file lists and their marks live in lote_, which calls
 * back through ProcessaEventos, ListasMudaram and MostraArquivo. Progress reported to progresso_
 * only stores feito_ and total_, and Timer1 turns them into the gauge's percent. Marks flow from
 * the list selections into lote_ through PegaMarcas, and back through MostraListas, whose flag
 * keeps the refill's own selection signals from writing back.
 */
#include "data/ui/TfComprime.h"

#include "platform/Texto1252.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace dorvan {

// The shared instance; the destructor clears it only when it still points at the window being
// destroyed.
TfComprime* fComprime = nullptr;

namespace {

// The root path first, then each valid, ready mounted volume not already listed, sorted; a volume
// seen twice is listed once.
QStringList Drives() {
    QStringList drives{QDir::rootPath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !drives.contains(v.rootPath())) drives << v.rootPath();
    drives.sort();
    return drives;
}

// The mount point that holds pasta: the longest drive path it begins with.
int DriveDe(QComboBox* drive, const QString& pasta) {
    // Stays 0, the first drive, when no drive path matches.
    int melhor = 0;
    // Starts below any real length so the first match always wins over nothing.
    qsizetype tamanho = -1;
    for (int i = 0; i < drive->count(); ++i) {
        QString d = drive->itemText(i);
        // The slash keeps "/media/usb" from claiming "/media/usb2/x"; with "/" and "/media/usb",
        // the folder "/media/usb/dados" matches both and the longer one, "/media/usb", wins.
        QString comBarra = d.endsWith(u'/') ? d : d + u'/';
        if ((pasta == d || pasta.startsWith(comBarra)) && d.size() > tamanho) {
            melhor = i;
            tamanho = d.size();
        }
    }
    return melhor;
}

} // namespace

// While a walk runs: every button off but "&Aborta", shown and focused; the
// folders cannot change. All comes back however the walk ends.
class TfComprime::Travada {
public:
    // bAborta is not among Controles, so it is the only button left on while the guard lives.
    explicit Travada(TfComprime& j) : j_(j) {
        for (QWidget* w : Controles())
            w->setEnabled(false);
        j_.bAborta->setEnabled(true);
        j_.bAborta->show();
        j_.bAborta->setFocus();
    }
    // bAborta is only hidden here; its enabled state is set again by the next guard's constructor.
    ~Travada() {
        for (QWidget* w : Controles())
            w->setEnabled(true);
        j_.bAborta->hide();
    }
    Travada(const Travada&) = delete;
    Travada& operator=(const Travada&) = delete;

private:
    std::vector<QWidget*> Controles() const {
        return {j_.bComprime, j_.bRemove, j_.bExpande, j_.bTestaCRC, j_.bSair,   j_.DBFDrive,
                j_.DBFDir,    j_.DBFList, j_.DBCList,  j_.DBCDir,    j_.DBCDrive};
    }
    TfComprime& j_;
};

TfComprime::TfComprime(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("fComprime"));
    setWindowTitle(QStringLiteral("Comprime e Expande DBFs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto nomeia = [](QWidget* w, const char* nome) {
        w->setObjectName(QString::fromLatin1(nome));
        return w;
    };
    Label1 = new QLabel(QStringLiteral("Arquivos expandidos"), this);
    Label2 = new QLabel(QStringLiteral("Arquivos comprimidos"), this);
    nomeia(Label1, "Label1");
    nomeia(Label2, "Label2");

    pastas_ = new QFileSystemModel(this);
    // Only folders and drives, without the "." and ".." entries.
    pastas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    pastas_->setRootPath(QDir::rootPath());
    // Both trees share pastas_; every column but the name is hidden.
    auto arvore = [this](const char* nome) {
        auto* t = new QTreeView(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setModel(pastas_);
        for (int c = 1; c < pastas_->columnCount(); ++c)
            t->hideColumn(c);
        t->header()->hide();
        return t;
    };
    auto drive = [this](const char* nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(Drives());
        return c;
    };
    auto lista = [this](const char* nome) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // A focused button then does not become the dialog's default for the Enter key.
        b->setAutoDefault(false);
        return b;
    };
    DBFDrive = drive("DBFDrive");
    DBFDir = arvore("DBFDir");
    DBFList = lista("DBFList");
    DBCList = lista("DBCList");
    DBCDir = arvore("DBCDir");
    DBCDrive = drive("DBCDrive");
    bComprime = botao("bComprime", QStringLiteral("&Compr"));
    bRemove = botao("bRemove", QStringLiteral("Rem &DBF"));
    bExpande = botao("bExpande", QStringLiteral("&Expande"));
    bTestaCRC = botao("bTestaCRC", QStringLiteral("&Testa CRC"));
    bAborta = botao("bAborta", QStringLiteral("&Aborta"));
    // Shown only by Travada, for the length of a walk.
    bAborta->hide();
    bSair = botao("bSair", QStringLiteral("Sai&r"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // Matches the percent the timer computes.
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(Label1);
    esquerda->addWidget(DBFDrive);
    esquerda->addWidget(DBFDir, 1);
    esquerda->addWidget(DBFList, 1);
    auto* meio = new QVBoxLayout;
    meio->addStretch();
    for (QPushButton* b : {bComprime, bRemove, bExpande, bTestaCRC})
        meio->addWidget(b);
    meio->addStretch();
    auto* direita = new QVBoxLayout;
    direita->addWidget(Label2);
    direita->addWidget(DBCList, 1);
    direita->addWidget(DBCDir, 1);
    direita->addWidget(DBCDrive);
    auto* colunas = new QHBoxLayout;
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(meio);
    colunas->addLayout(direita, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(Label3, 1);
    baixo->addWidget(Gauge1, 1);
    baixo->addWidget(bAborta);
    baixo->addWidget(bSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colunas, 1);
    layout->addLayout(baixo);
    setFixedSize(560, 440);

    // The callback only stores the counts; the text it receives is ignored and the gauge is drawn
    // by Timer1, at most every 200 ms.
    progresso_ =
        std::make_unique<ProgressoJanela>([this](std::uint64_t feito, std::uint64_t total, const std::string&) {
            feito_ = feito;
            total_ = total;
        });
    // Lets a walk keep the window painting and the Aborta click arriving while it runs.
    lote_.ProcessaEventos = [] { QCoreApplication::processEvents(); };
    lote_.ListasMudaram = [this] { MostraListas(); };
    lote_.MostraArquivo = [this](const std::string& t) { MostraArquivo(t); };

    connect(Timer1, &QTimer::timeout, this, [this] {
        // Integer percent: 3 done of 8 gives 37; no update while total_ is 0, which also avoids
        // dividing by zero.
        if (total_ > 0) Gauge1->setValue(static_cast<int>(feito_ * 100 / total_));
    });
    // activated comes only from the user, not from the setCurrentIndex in EscolhePasta, so
    // choosing a folder does not loop back here.
    connect(DBFDrive, &QComboBox::activated, this, [this] { EscolheDrive(DBFDrive, DBFDir, true); });
    connect(DBCDrive, &QComboBox::activated, this, [this] { EscolheDrive(DBCDrive, DBCDir, false); });
    // The folder under the cursor is the chosen one, whether a click, the arrow keys
    // or typing its first letters moved there.
    connect(DBFDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid()) EscolhePasta(DBFDir, pastas_->filePath(i), true);
    });
    connect(DBCDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid()) EscolhePasta(DBCDir, pastas_->filePath(i), false);
    });
    // These also fire while MostraListas clears and refills the lists; PegaMarcas ignores them
    // then.
    connect(DBFList, &QListWidget::itemSelectionChanged, this, [this] { PegaMarcas(); });
    connect(DBCList, &QListWidget::itemSelectionChanged, this, [this] { PegaMarcas(); });
    // The name comes from the list behind the row: a file name that is not valid
    // text would not survive the trip through the shown caption.
    connect(DBFList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        const auto linha = static_cast<std::size_t>(DBFList->row(i));
        // row is -1 for an item not in the list, which as size_t fails the bounds test; nothing
        // runs while a walk is busy.
        if (!lote_.Ocupado() && linha < lote_.ListaDBF.size()) Comprime(std::string(lote_.ListaDBF[linha].nome));
    });
    connect(DBCList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        const auto linha = static_cast<std::size_t>(DBCList->row(i));
        if (!lote_.Ocupado() && linha < lote_.ListaDBC.size()) Expande(std::string(lote_.ListaDBC[linha].nome));
    });
    connect(bComprime, &QPushButton::clicked, this, [this] { ComandoLote(&CompressaoLote::ComprimeMarcados); });
    connect(bExpande, &QPushButton::clicked, this, [this] { ComandoLote(&CompressaoLote::ExpandeMarcados); });
    connect(bTestaCRC, &QPushButton::clicked, this, [this] { ComandoLote(&CompressaoLote::TestaCRC); });
    connect(bRemove, &QPushButton::clicked, this, [this] {
        // Removal takes only the busy cursor, without locking the window.
        CursorOcupado ocupado;
        lote_.RemoveDBF(*progresso_);
    });
    connect(bAborta, &QPushButton::clicked, this, [this] {
        // The button stays off after the request until the next Travada turns it on.
        lote_.PedeAborto();
        bAborta->setEnabled(false);
    });
    connect(bSair, &QPushButton::clicked, this, &QDialog::accept);

    // Both sides start at the process's current folder.
    const QString atual = QDir::currentPath();
    DefineDiretorios(atual.toStdString(), atual.toStdString());
}

TfComprime::~TfComprime() {
    if (fComprime == this) fComprime = nullptr;
}

void TfComprime::showEvent(QShowEvent* e) {
    lote_.LimpaAborto();
    // The folders may have changed while the window was away.
    if (!lote_.Ocupado()) DefineDiretorios(lote_.DirDBF(), lote_.DirDBC());
    // Centres the window on the free area of its screen.
    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TfComprime::DefineDiretorios(const std::string& dirDBF, const std::string& dirDBC) {
    EscolhePasta(DBFDir, QString::fromStdString(dirDBF), true);
    EscolhePasta(DBCDir, QString::fromStdString(dirDBC), false);
}

// A single file, with the busy cursor but without the lock; the window stays usable.
bool TfComprime::Comprime(const std::string& nome) {
    CursorOcupado ocupado;
    return lote_.Comprime(nome, *progresso_);
}

bool TfComprime::Expande(const std::string& nome) {
    CursorOcupado ocupado;
    return lote_.Expande(nome, *progresso_);
}

void TfComprime::ComandoLote(void (CompressaoLote::*comando)(Progresso&)) {
    // No second command over a running one; the marks are taken again so lote_ sees the selection
    // as it is now.
    if (lote_.Ocupado()) return;
    PegaMarcas();
    // The guard is built before the cursor, so on return the cursor comes back first and then the
    // controls.
    Travada travada(*this);
    CursorOcupado ocupado;
    (lote_.*comando)(*progresso_);
}

void TfComprime::EscolheDrive(QComboBox* drive, QTreeView* arvore, bool ladoDBF) {
    // -1 when the drive box is empty.
    if (drive->currentIndex() < 0) return;
    EscolhePasta(arvore, drive->currentText(), ladoDBF);
}

void TfComprime::EscolhePasta(QTreeView* arvore, const QString& pasta, bool ladoDBF) {
    // An absolute path, so the drive prefix test and the model's index both see the full path.
    const QString absoluta = QDir(pasta).absolutePath();
    // When lote_ refuses the folder nothing on screen changes.
    if (!(ladoDBF ? lote_.MudaDirDBF(absoluta.toStdString()) : lote_.MudaDirDBC(absoluta.toStdString()))) return;
    QComboBox* drive = ladoDBF ? DBFDrive : DBCDrive;
    const int d = DriveDe(drive, absoluta);
    drive->setCurrentIndex(d);
    // The tree shows only the folders of the drive that holds the chosen folder.
    arvore->setRootIndex(pastas_->index(drive->itemText(d)));
    const QModelIndex i = pastas_->index(absoluta);
    // Setting the cursor fires currentChanged, which calls back here with the same path; the
    // equality test stops that second call. A path the model has no index for leaves the tree's
    // cursor where it was.
    if (i.isValid() && arvore->currentIndex() != i) {
        arvore->setCurrentIndex(i);
        arvore->scrollTo(i);
    }
}

void TfComprime::MostraListas() {
    // Keeps PegaMarcas from reading half-filled lists while the selection signals fire.
    mostrandoListas_ = true;
    auto enche = [](QListWidget* w, const std::vector<EntradaLista>& l) {
        w->clear();
        for (const auto& e : l) {
            auto* item = new QListWidgetItem(QString::fromStdString(e.nome), w);
            // A mark in lote_ is shown as a selected row.
            item->setSelected(e.marcado);
        }
    };
    enche(DBFList, lote_.ListaDBF);
    enche(DBCList, lote_.ListaDBC);
    mostrandoListas_ = false;
}

void TfComprime::PegaMarcas() {
    if (mostrandoListas_) return;
    auto pega = [](QListWidget* w, std::vector<EntradaLista>& l) {
        // A widget whose row count differs from the vector is left alone, so no index passes the
        // vector's end.
        if (static_cast<std::size_t>(w->count()) != l.size()) return;
        for (int i = 0; i < w->count(); ++i)
            l[static_cast<std::size_t>(i)].marcado = w->item(i)->isSelected();
    };
    pega(DBFList, lote_.ListaDBF);
    pega(DBCList, lote_.ListaDBC);
}

void TfComprime::MostraArquivo(const std::string& texto) {
    // The counts start over for each file, so the gauge never shows the last file's share.
    feito_ = total_ = 0;
    if (!texto.empty()) {
        Label3->setText(ParaQString(texto));
        Gauge1->setValue(0);
        Gauge1->show();
        Timer1->start();
    } else {
        Gauge1->hide();
        Label3->clear();
        Timer1->stop();
    }
    // Paints at once instead of waiting for the event loop, which a walk may not reach until its
    // next ProcessaEventos.
    repaint();
}

} // namespace dorvan
