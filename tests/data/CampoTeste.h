#pragma once
// A field descriptor for the tests that create DBF files through CreateDBF.
#include "data/LeDBF32.h"

#include <cstdint>
#include <string>

namespace dorvan::teste {

inline CampoDBF Campo(const std::string& nome, char tipo, int tam, int dec = 0) {
    CampoDBF c;
    c.Nome = nome;
    c.Tipo = tipo;
    c.Tamanho = static_cast<std::uint8_t>(tam);
    c.Decimais = static_cast<std::uint8_t>(dec);
    return c;
}

} // namespace dorvan::teste
