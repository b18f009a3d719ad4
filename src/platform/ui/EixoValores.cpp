#include "platform/ui/EixoValores.h"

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

// Decimals that write every multiple of the step exactly.
int DecimaisDoPasso(double passo) {
    int decimais = 0;
    for (double escala = 1; decimais < 6; ++decimais, escala *= 10)
        if (std::fabs(passo * escala - std::round(passo * escala)) < 1e-6 * std::max(1.0, passo * escala)) break;
    return decimais;
}

} // namespace

double PassoDoEixo(double minimo, double maximo, int intervalos, bool inteiros) {
    const double faixa = maximo - minimo;
    if (!std::isfinite(faixa) || !(faixa > 0)) return 0;
    const double bruto = faixa / std::max(1, intervalos);
    double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    double passo = potencia;
    for (;; potencia *= 10) {
        const double m[] = {1, 2, 5};
        bool achou = false;
        for (double f : m)
            if (f * potencia >= bruto * (1 - 1e-9)) {
                passo = f * potencia;
                achou = true;
                break;
            }
        if (achou) break;
    }
    return inteiros ? std::max(1.0, std::round(passo)) : passo;
}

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
