#include "platform/Inteiros.h"

#include "platform/Numeros.h"

namespace dorvan {

std::optional<long long> LeInteiro(std::string_view texto, const RegraInteiro& regra) {
    if (regra.numero) {
        // Compared before the cut, so 2147483647.5 is beyond int as it reads.
        auto v = LeNumeroMaquina(texto);
        if (!v || !(*v >= static_cast<double>(regra.minimo) && *v <= static_cast<double>(regra.maximo)))
            return std::nullopt;
        return static_cast<long long>(*v);
    }
    std::size_t i = 0, f = texto.size();
    if (regra.branco) {
        while (i < f && regra.branco(texto[i])) ++i;
        while (f > i && regra.branco(texto[f - 1])) --f;
    }
    bool negativo = false;
    if (regra.maisMenos) {
        if (i < f && texto[i] == '+') ++i;
        if (i < f && texto[i] == '-') negativo = true, ++i;
    } else if (i < f && (texto[i] == '+' || texto[i] == '-')) {
        negativo = texto[i++] == '-';
    }
    if (i == f) return std::nullopt;
    // The magnitude, held at ULLONG_MAX (past every range) so that no run of digits wraps.
    unsigned long long n = 0;
    for (; i < f; ++i) {
        if (texto[i] < '0' || texto[i] > '9') return std::nullopt;
        const auto d = static_cast<unsigned>(texto[i] - '0');
        n = n > (ULLONG_MAX - d) / 10 ? ULLONG_MAX : n * 10 + d;
    }
    // 0 - (unsigned)minimo is the magnitude of minimo, LLONG_MIN's too.
    const unsigned long long limite =
        negativo ? 0ULL - static_cast<unsigned long long>(regra.minimo) : static_cast<unsigned long long>(regra.maximo);
    if (n > limite) {
        if (!regra.satura) return std::nullopt;
        return negativo ? regra.minimo : regra.maximo;
    }
    return negativo ? static_cast<long long>(0ULL - n) : static_cast<long long>(n);
}

} // namespace dorvan
