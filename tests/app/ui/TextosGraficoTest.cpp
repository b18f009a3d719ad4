// The chart window's own dialogs, opened from its buttons and its series list, measured
// as the user reads them.
#include "app/ui/ProgramaMontado.h"
#include "app/ui/TextosInteiros.h"

#include "analysis/ui/TFChart.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QTableWidget>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dorvan;
using namespace dorvan::teste;
using ::testing::IsEmpty;

TEST(TextosInteiros, TheChartsAxisAndSeriesDialogsShowTheirCaptionsWhole) {
    Prepara(Estado::ComTabela);
    Achados a;
    QWidget* grafico = nullptr;
    // The column chooser is answered with every column; then the chart is shown.
    const auto todas = [](QWidget* w) {
        for (QListWidget* l : w->findChildren<QListWidget*>())
            for (int i = 0; i < l->count(); ++i) {
                l->item(i)->setCheckState(Qt::Checked);
                l->item(i)->setSelected(true);
            }
        if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
    };
    Dispara(Principal().Acao(QStringLiteral("Linhas1")), todas);
    Dispara(Principal().Acao(QStringLiteral("Mostrargrfico1")), {}, [&](QWidget* w) {
        auto* g = dynamic_cast<TFChart*>(w);
        if (!g) return;
        grafico = g;
        for (const char* eixo : {"bEixoEsq", "bEixoInf", "bEixoDir"}) {
            auto* b = g->findChild<QAbstractButton*>(QString::fromLatin1(eixo));
            ASSERT_NE(b, nullptr) << eixo;
            MedeModal(a, eixo, [b] { b->click(); });
        }
        a.Mede(g, "chart window");
        ASSERT_FALSE(g->Modelo.Series.empty());
        MedeModal(a, "series", [g] { g->StringGrid1MouseDown(0); });
    });
    EXPECT_NE(grafico, nullptr);
    Prepara(Estado::SemTabela);
    EXPECT_THAT(a.faltas, IsEmpty());
}


// Arrows between two columns are listed as "<first> --> <second>": at the window's own
// size the list shows every entry whole, however long the titles.
TEST(TextosInteiros, TheChartsSeriesListShowsItsEntriesWhole) {
    Prepara(Estado::ComTabela);
    TabelaResultados& t = Principal().Tabela();
    t.DefineNomeColuna(1, "Feminino");
    t.DefineNomeColuna(2, "Masculino");
    t.DefineNomeColuna(3, "Popula\xE7\xE3o_residente_estimada");
    // The column choices of two arrow series: first and second column, then second and third.
    int vez = 0;
    const int escolhas[] = {0, 1, 1, 2};
    std::function<void(QWidget*)> escolhe = [&](QWidget* w) {
        for (QListWidget* l : w->findChildren<QListWidget*>())
            l->setCurrentRow(escolhas[vez]);
        if (++vez % 2 == 1) QuandoModal(escolhe); // the same chooser comes back for the end column
        if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
    };
    Achados a;
    QStringList mostrados;
    Dispara(Principal().Acao(QStringLiteral("Mostrargrfico1")), {}, [&](QWidget* w) {
        auto* g = dynamic_cast<TFChart*>(w);
        if (!g) return;
        for (int k = 0; k < 2; ++k) {
            QuandoModal(escolhe);
            g->bSetasClick();
        }
        for (int k = 0; k < g->StringGrid1->rowCount(); ++k)
            mostrados << g->StringGrid1->item(k, 0)->text();
        a.Mede(g, "chart window");
    });
    EXPECT_EQ(vez, 4);
    // The series the window held before come first.
    ASSERT_GE(mostrados.size(), 2);
    EXPECT_EQ(mostrados.mid(mostrados.size() - 2),
              (QStringList{QStringLiteral("Feminino --> Masculino"),
                           QStringLiteral("Masculino --> População_residente_estimada")}));
    Prepara(Estado::SemTabela);
    EXPECT_THAT(a.faltas, IsEmpty());
}
