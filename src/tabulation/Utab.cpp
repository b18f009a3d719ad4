// Classification of field values and the small text routines of the dimension unit.
#include "tabulation/Utab.h"

#include "data/LeDBF32.h"
#include "platform/Mensagens.h"
#include "platform/Inteiros.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"

#include <algorithm>
#include <cmath>

namespace dorvan {

// Text of the last table error: AchaCampoDim sets it and MostraErroTab shows it.
std::string ErroTabela;
std::string DirTabelas;
std::int32_t LinhasExtras = 0;
bool TabelasDBFcomCP850 = true;
// When set, it receives each grouped refusal and invalid-value text before that text is shown.
std::function<void(const std::string&)> RegistraLogTabelas;

namespace {

bool ELetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

// Drops blanks everywhere in the text, not only at its ends.
std::string TiraEspacos(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (!EBranco(c)) r += c;
    return r;
}

// Splits off the item before the first comma and keeps at most limite characters after it: "a,b,c"
// gives item "a" and leaves "b,c". With no comma, the whole text is the item and s becomes empty.
void CortaItem(std::string& s, std::size_t limite, std::string& item) {
    std::size_t v = s.find(',');
    if (v == std::string::npos) {
        item = s;
        s.clear();
        return;
    }
    item = s.substr(0, v);
    s = s.substr(v + 1, limite);
}

// Without a comma, the result is 19 spaces and the item without blanks. With a comma, the label
// runs from the second character to the comma (at most 18 characters, trimmed), is padded to 19,
// and is followed by the rest without blanks: "XSexo,SEXO" gives "Sexo" padded, then "SEXO".
std::string FormataTitulo(std::string_view item) {
    std::size_t v = item.find(',');
    if (v == std::string_view::npos) return std::string(19, ' ') + TiraEspacos(item);
    std::string rotulo = TiraBrancos(
        item.substr(std::min<std::size_t>(1, v), std::min<std::size_t>(v - std::min<std::size_t>(1, v), 18)));
    rotulo.resize(19, ' ');
    return rotulo + TiraEspacos(item.substr(v + 1));
}

AgrupaRecusasIndice::AgrupaRecusasIndice() : MensagensRepassadas(MensagensAtuais()), uso_(*this) {}

// Shows the first refused entry once, with the count when there were more (for example "(3
// entradas recusadas)"), and resets the count so a second call shows nothing.
void AgrupaRecusasIndice::Conclui() {
    if (recusas_ == 0) return;
    std::string texto = primeira_;
    if (recusas_ > 1) texto += " (" + std::to_string(recusas_) + " entradas recusadas)";
    recusas_ = 0;
    if (RegistraLogTabelas) RegistraLogTabelas(texto);
    destino_.Mostra(texto);
}

void AgrupaRecusasIndice::Mostra(const std::string& texto) {
    static const std::string prefixo = "Entradas excede m\xE1ximo";
    // Only messages starting with the refusal text are held; all others go straight on.
    if (texto.compare(0, prefixo.size(), prefixo) == 0) {
        if (recusas_++ == 0) primeira_ = texto;
        return;
    }
    destino_.Mostra(texto);
}

void MostraErroTab() { MensagensAtuais().Mostra(ErroTabela); }

// Rewrites codigo in place. With a leading space, every space becomes '0', so " 5" reads as 05. A
// leading letter weighs its place in the alphabet times ten to the number of characters after it:
// "A12" is 100 + 12 = 112, and "b3" is 20 + 3 = 23.
std::uint16_t CodigoParaNumero(std::string& codigo) {
    if (codigo.empty()) return 0;
    if (codigo[0] == ' ') std::replace(codigo.begin(), codigo.end(), ' ', '0');
    char primeiro = codigo[0];
    // A first character from '[' to '`' gives CodigoForaDaTabela at once.
    if (primeiro >= '[' && primeiro <= '`') return CodigoForaDaTabela;
    std::int64_t peso = 0;
    if (ELetra(primeiro)) {
        std::int64_t potencia = 1;
        for (std::size_t i = 1; i < codigo.size(); ++i)
            potencia = std::min<std::int64_t>(potencia * 10, 0xFFFFFF);
        peso = static_cast<std::int64_t>((primeiro & ~0x20) - 'A' + 1) * potencia;
        codigo.erase(0, 1);
    }
    // A sign reads as part of the number ("+5" is 5, "-1" is -1); a sign anywhere
    // else is no number, and reads as '0' ("1-" is 10, "-" is 0).
    auto n = LeInteiro(codigo, kInteiroCodigo);
    if (!n) {
        for (char& c : codigo)
            if (c < '0' || c > '9') c = '0';
        n = LeInteiro(codigo, kInteiroCodigo);
    }
    const std::int64_t total = n.value_or(0) + peso;
    // Numbers so large either way that 16 bits would wrap them back into a table.
    if (total >= CodigoForaDaTabela || total <= -0xFFFF) return CodigoForaDaTabela;
    // As a 16-bit value a negative number lies above every table ("-1" is 65535).
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(total) & 0xFFFFu);
}

// Advances posicao by compCodigo even past the end of the line; a position past the end reads as
// an empty code, which is 0.
std::uint16_t ProximoCodigo(std::string_view linha, std::size_t& posicao, std::size_t compCodigo) {
    std::string codigo(posicao < linha.size() ? linha.substr(posicao, compCodigo) : std::string_view());
    posicao += compCodigo;
    return CodigoParaNumero(codigo);
}

// Returns 1..NumCategorias, or NumCategorias + 1 for unclassified. Modo 0 looks up the code's
// number in Direta, modo 1 looks it up in the index, and modo 2 places a number among Limites; any
// other mode is unclassified.
std::int32_t Categoria(std::string_view valor, const TDimensao& d) {
    const std::int32_t naoClassificado = d.NumCategorias + 1;
    switch (d.Modo) {
    case 0: {
        // Inicio counts from 1; 0 is taken as 1.
        std::size_t inicio = d.Inicio > 0 ? d.Inicio - 1u : 0u;
        std::string codigo(inicio < valor.size() ? valor.substr(inicio, d.CompCodigo) : std::string_view());
        std::uint16_t n = CodigoParaNumero(codigo);
        return n < d.Direta.size() ? d.Direta[n] : naoClassificado;
    }
    case 1: {
        std::size_t inicio = d.Inicio > 0 ? d.Inicio - 1u : 0u;
        std::string_view codigo = inicio < valor.size() ? valor.substr(inicio, d.CompCodigo) : std::string_view();
        std::int32_t k = ValorIndice(d.Indice, codigo);
        return k >= 1 ? k : naoClassificado;
    }
    case 2: {
        if (d.TamCampo > 0 && valor.size() > d.TamCampo) valor = valor.substr(0, d.TamCampo);
        std::string texto = TiraBrancos(valor);
        double numero = 0;
        if (auto lido = LeNumeroMaquina(texto)) {
            numero = *lido;
        } else {
            // A text that is not a whole number still classifies by its numeric prefix and is
            // counted. Up to MaxInvalidosMostrados distinct texts are kept; beyond that, only a
            // flag is set.
            numero = LePrefixoNumerico(texto);
            ++d.ValoresInvalidos;
            auto& vistos = d.PrimeirosInvalidos;
            if (std::find(vistos.begin(), vistos.end(), texto) == vistos.end()) {
                if (vistos.size() < MaxInvalidosMostrados)
                    vistos.push_back(texto);
                else
                    d.OutrosInvalidos = true;
            }
        }
        // Limites[k] is the upper bound of category k, and the first k whose bound holds wins.
        // With bounds 10, 20, 30 at 1..3, 15 gives 2 and 35 is unclassified.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(d.NumCategorias, 0)),
                                                    d.Limites.empty() ? 0 : d.Limites.size() - 1);
        for (std::size_t k = 1; k <= n; ++k)
            if (numero <= d.Limites[k]) return static_cast<std::int32_t>(k); // NaN bounds never match
        return naoClassificado;
    }
    default:
        return naoClassificado;
    }
}

// Clears the counts after building the text, so a second call returns empty. The text starts with
// the first kept value and the field; with more than one invalid value, the count and the kept
// values in quotes follow, introduced by "entre eles" when some were not kept.
std::string TextoValoresInvalidos(const TDimensao& d) {
    if (d.ValoresInvalidos == 0) return {};
    const auto& vistos = d.PrimeirosInvalidos;
    std::string texto = (vistos.empty() ? std::string() : vistos.front()) + ":Valor Inv\xE1lido em " + d.Campo;
    if (d.ValoresInvalidos > 1) {
        // The values themselves, so the user knows what to look for in the file.
        texto += " (" + std::to_string(d.ValoresInvalidos) + " valores inv\xE1lidos" +
                 (d.OutrosInvalidos ? ", entre eles " : ": ");
        for (std::size_t i = 0; i < vistos.size(); ++i)
            texto += (i ? ", \"" : "\"") + vistos[i] + "\"";
        texto += ")";
    }
    d.ValoresInvalidos = 0;
    d.PrimeirosInvalidos.clear();
    d.OutrosInvalidos = false;
    return texto;
}

void AvisaValoresInvalidos(const TDimensao& d) {
    const std::string texto = TextoValoresInvalidos(d);
    if (texto.empty()) return;
    if (RegistraLogTabelas) RegistraLogTabelas(texto);
    MensagensAtuais().Mostra(texto);
}

std::string CampoNaoEncontrado(const std::string& campo, const std::string& arquivo) {
    std::string nome = arquivo;
    std::size_t barra = nome.find_last_of("/\\");
    if (barra != std::string::npos) nome.erase(0, barra + 1);
    return campo + " nao encontrado em " + nome;
}

// NumCampo and TamCampo are 0 when the field is missing, and then ErroTabela is set and shown.
bool AchaCampoDim(TDimensao& d, const dbfRecord& arquivo) {
    const int n = FieldDBF(arquivo, d.Campo);
    d.NumCampo = static_cast<std::uint16_t>(n);
    d.TamCampo = n != 0 ? arquivo.Campo(n).Tamanho : std::uint16_t{0};
    if (n != 0) return true;
    ErroTabela = CampoNaoEncontrado(d.Campo, arquivo.Nome);
    MostraErroTab();
    return false;
}

ExtensaoCodigo ExtensaoDaDimensao(const TDimensao& d, const dbfRecord& arquivo) {
    const CampoDBF& c = arquivo.Campo(d.NumCampo);
    ExtensaoCodigo e;
    e.desloc = c.Deslocamento;
    // The code may reach past its field: a 4-byte field read from Inicio 3 with CompCodigo 4 spans
    // 6 bytes, and existe clips that to the end of the record.
    e.tamanho = std::max<std::size_t>(c.Tamanho, static_cast<std::size_t>(d.Inicio) + d.CompCodigo - 1);
    const std::size_t resta = arquivo.TamRegistro > c.Deslocamento ? arquivo.TamRegistro - c.Deslocamento : 0u;
    e.existe = std::min(e.tamanho, resta);
    return e;
}

std::string_view TextoDaDimensao(const TDimensao& d, const dbfRecord& arquivo) {
    // Returns an empty view when no field is bound, the field number is past NumCampos, or there
    // is no current record.
    if (d.NumCampo == 0 || d.NumCampo > arquivo.NumCampos || arquivo.RegistroAtual == nullptr) return {};
    const ExtensaoCodigo e = ExtensaoDaDimensao(d, arquivo);
    return std::string_view(arquivo.RegistroAtual + e.desloc, e.existe);
}

void LiberaDimensao(TDimensao& d) {
    // With no categories there is nothing to free, so a second call does nothing; the index is
    // freed only in modo 1.
    if (d.NumCategorias == 0) return;
    d.NomesCategoria = {};
    d.Valores = {};
    d.Direta = {};
    d.Marcadas = {};
    d.Limites = {};
    if (d.Modo == 1) LiberaIndice(d.Indice);
    d.NumCategorias = 0;
}

} // namespace dorvan
