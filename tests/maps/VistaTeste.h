#pragma once
// What the layer tests draw with: a small view and a destination that keeps the figures.
#include "maps/Camadas.h"

#include <functional>
#include <vector>

namespace dorvan::teste {

// A 100 × 100 view: map unit = pixel, origin at (20, 5 + 100).
inline VistaMapa Vista() {
    VistaMapa v;
    v.EscalaMapa = 100;
    v.LadoMapa = 100;
    v.TopoMapa = 5;
    v.MinX = 0;
    v.MinY = 0;
    v.MaxX = 100;
    v.MaxY = 100;
    return v;
}

// The figures f sends to its destination, in order.
inline std::vector<PrimitivaMapa> Coleta(const std::function<void(const DestinoDesenho&)>& f) {
    std::vector<PrimitivaMapa> r;
    f([&r](const PrimitivaMapa& p) { r.push_back(p); });
    return r;
}

} // namespace dorvan::teste
