#pragma once
// Value axes a user can read: every number whole, as many as the axis' length
// holds, at round steps (whole ones for counts).

class QChart;
class QValueAxis;

namespace dorvan {

// Keeps the ticks of eixo, an axis along the bottom (horizontal) or a side, at a
// step whose numbers all stand whole side by side or one above the other, as the
// chart's plot area changes, and no closer than its tick count asks; the numbers
// take the decimals the step needs. The axis' range is left as it is.
void MostraNumerosInteiros(QChart* c, QValueAxis* eixo, bool horizontal, bool inteiros);

} // namespace dorvan
