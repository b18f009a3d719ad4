#include "platform/ui/EixoValores.h"

#include "platform/PassoEixo.h"

#include <QChart>
#include <QFontMetricsF>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace dorvan {

namespace {

// Room kept between two numbers of an axis, besides their own width or height.
constexpr double Folga = 12;

} // namespace

void MostraNumerosInteiros(QChart* c, QValueAxis* eixo, bool horizontal, bool inteiros) {
    auto ajusta = [c, eixo, horizontal, inteiros](const QRectF& area) {
        const double comprimento = horizontal ? area.width() : area.height();
        if (comprimento < 1) return;
        const QFontMetricsF fm(eixo->labelsFont());
        const QLocale local = c->localizeNumbers() ? c->locale() : QLocale::c();
        // No more steps than the axis would take by itself; the widest number (at
        // either end, at the step's decimals) sets the room each one needs.
        const int maximo = std::max(1, eixo->tickCount() - 1);
        double passo = PassoDoEixo(eixo->min(), eixo->max(), maximo, inteiros);
        if (passo <= 0) return;
        for (int volta = 0; volta < 3; ++volta) {
            const int decimais = DecimaisDoPasso(passo);
            double largura = 0;
            for (double v : {eixo->min(), eixo->max()})
                largura = std::max(largura, fm.horizontalAdvance(local.toString(v, 'f', decimais)));
            const double espaco = (horizontal ? largura : fm.height()) + Folga;
            const int cabem = std::clamp(static_cast<int>(comprimento / espaco), 1, maximo);
            const double novo = PassoDoEixo(eixo->min(), eixo->max(), cabem, inteiros);
            if (novo == passo) break;
            passo = novo;
        }
        const QString formato = QStringLiteral("%.%1f").arg(DecimaisDoPasso(passo));
        if (eixo->tickType() == QValueAxis::TicksDynamic && eixo->tickInterval() == passo &&
            eixo->labelFormat() == formato)
            return;
        eixo->setTickType(QValueAxis::TicksDynamic);
        eixo->setTickAnchor(0);
        eixo->setTickInterval(passo);
        eixo->setLabelFormat(formato);
    };
    // Whatever the room, a number is never cut short.
    eixo->setTruncateLabels(false);
    QObject::connect(c, &QChart::plotAreaChanged, eixo, ajusta);
    ajusta(c->plotArea());
}

} // namespace dorvan
