#pragma once
// The round steps between the numbers of a chart's value axis.

namespace dorvan {

// The step between ticks for numbers from `minimo` to `maximo` shown at most
// `intervalos` steps apart: 1, 2 or 5 times a power of ten, at least 1 when
// `inteiros`. 0 when the range is empty or not finite.
double PassoDoEixo(double minimo, double maximo, int intervalos, bool inteiros);

// The decimals (at most 6) that write every multiple of the step exactly.
int DecimaisDoPasso(double passo);

} // namespace dorvan
