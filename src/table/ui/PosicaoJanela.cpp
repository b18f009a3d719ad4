/*
 * Reads the usable area of every attached screen and passes it with the kept bounds to
 * LimitesNaTela. That call chooses between the kept bounds and the default, and the widget takes
 * the result.
 */
#include "table/ui/PosicaoJanela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace dorvan {

std::vector<Limites> AreasDasTelas() {
    std::vector<Limites> telas;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect a = s->availableGeometry();
        telas.push_back(Limites{a.top(), a.left(), a.width(), a.height()});
    }
    return telas;
}

void PosicionaJanela(QWidget* w, Limites& l, const Limites& padrao) {
    l = LimitesNaTela(l, padrao, AreasDasTelas());
    w->setGeometry(l.Left, l.Top, l.Width, l.Height);
}

} // namespace dorvan
