#pragma once
// A window put where the settings keep it, as long as a screen shows it.
#include "table/Configuracao.h"

class QWidget;

namespace dorvan {

// The usable areas of the screens now attached.
std::vector<Limites> AreasDasTelas();

// Gives w the kept bounds l, or padrao when l has no size or lies off every
// screen (LimitesNaTela); l then holds what w got.
void PosicionaJanela(QWidget* w, Limites& l, const Limites& padrao);

} // namespace dorvan
