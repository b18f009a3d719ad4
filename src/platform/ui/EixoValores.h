#pragma once
// Value axes a user can read: every number whole, as many as the axis' length
// holds, at round steps (whole ones for counts).

class QChart;
class QValueAxis;

namespace dorvan {

// The step between ticks for numbers from `minimo` to `maximo` shown at most
// `intervalos` steps apart: 1, 2 or 5 times a power of ten, at least 1 when
// `inteiros`. 0 when the range is empty or not finite.
double PassoDoEixo(double minimo, double maximo, int intervalos, bool inteiros);

// Keeps the ticks of eixo, an axis along the bottom (horizontal) or a side, at a
// step whose numbers all stand whole side by side or one above the other, as the
// chart's plot area changes, and no closer than its tick count asks; the numbers
// take the decimals the step needs. The axis' range is left as it is.
void MostraNumerosInteiros(QChart* c, QValueAxis* eixo, bool horizontal, bool inteiros);

} // namespace dorvan
