/*
 * Picks round tick steps for a chart axis and the decimals needed to print them.
 */
#include "platform/PassoEixo.h"

#include <algorithm>
#include <cmath>

namespace dorvan {

// For 0 to 87 in 5 steps, the raw step is 17.4 and the power is 10; 20 is the first of 10, 20 and
// 50 to reach 17.4.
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

// Returns the first d from 0 to 5 at which passo times 10^d is whole within a relative 1e-6, else
// 6; 0.25 gives 2.
int DecimaisDoPasso(double passo) {
    int decimais = 0;
    for (double escala = 1; decimais < 6; ++decimais, escala *= 10)
        if (std::fabs(passo * escala - std::round(passo * escala)) < 1e-6 * std::max(1.0, passo * escala)) break;
    return decimais;
}

} // namespace dorvan
