/*
 * Builds the Vista that tells the per-record reading where a value lies. There are three cases: a
 * whole field, a value field whose binary number is written out in full, and a dimension's code,
 * which may run past its field.
 */
#include "tabulation/Classificador.h"

#include <algorithm>

namespace dorvan::tabulacao {

Vista VistaCampo(const CampoDBF& c) {
    Vista v;
    v.desloc = c.Deslocamento;
    // tam equals existe because a whole field lies inside the record.
    v.tam = v.existe = c.Tamanho;
    return v;
}

Vista VistaValor(const CampoDBF& c) {
    Vista v = VistaCampo(c);
    if (CampoBinario(LeituraDoCampo(c))) {
        v.binario = LeituraDoCampo(c);
        v.tam = 0; // its own width
    }
    return v;
}

Vista VistaDe(const TDimensao& d, const dbfRecord& h) {
    const CampoDBF& c = h.Campo(d.NumCampo);
    if (CampoBinario(LeituraDoCampo(c))) {
        // The code as an N field as wide as the code's reach would hold the number.
        Vista v;
        v.desloc = c.Deslocamento;
        v.binario = LeituraDoCampo(c);
        // The width reaches from the field's start to the code's end: Inicio 3 with CompCodigo 2
        // gives 4, and Inicio 0 counts as 1.
        v.tam = static_cast<std::uint32_t>(std::max<int>(d.Inicio, 1) - 1 + d.CompCodigo);
        return v;
    }
    const ExtensaoCodigo e = ExtensaoDaDimensao(d, h);
    Vista v;
    v.desloc = static_cast<std::uint32_t>(e.desloc);
    v.tam = static_cast<std::uint32_t>(e.tamanho);
    v.existe = static_cast<std::uint32_t>(e.existe);
    // The blanks are filled in once here; Vista::De then copies only the existing bytes over their
    // front.
    if (v.existe < v.tam) v.extensao.assign(e.tamanho, ' ');
    return v;
}

} // namespace dorvan::tabulacao
