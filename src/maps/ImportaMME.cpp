// Export files of key=value lines (.MME): header keys with the bounds, then one
// "[object ...]" section per record with its type, id, name and numbered vertices.
#include "maps/ImportaComum.h"
#include "platform/Inteiros.h"

#include <algorithm>

namespace dorvan {

using namespace importa;

namespace {

constexpr std::uint8_t SemTipo = 255; // an object without a known type is not written

// Splits at the first '=': "max x=12.5" gives key "max x" and value "12.5", and a line without '='
// becomes the key with an empty value.
void ChaveValor(const std::string& linha, std::string& chave, std::string& valor) {
    const std::size_t i = linha.find('=');
    chave = linha.substr(0, i);
    valor = i == std::string::npos ? std::string() : linha.substr(i + 1);
}

// On a line shorter than seven characters compare() checks the whole line, so only lines that
// begin with "[object" match.
bool InicioObjeto(const std::string& linha) { return linha.compare(0, 7, "[object") == 0; }

} // namespace

std::string ImportaMME(const std::string& arquivo) {
    LinhasTexto l(arquivo, CodigoTexto::DeOutroPrograma);
    std::string linha, chave, valor;
    CabecalhoMapa c;
    // The first "[object" line is consumed by this loop, so the next loop begins already inside
    // the first object.
    while (l.Le(linha)) {
        if (InicioObjeto(linha)) break;
        ChaveValor(linha, chave, valor);
        if (chave == "max x") c.MaxX = Coordenada(valor);
        if (chave == "min x") c.MinX = Coordenada(valor);
        if (chave == "max y") c.MaxY = Coordenada(valor);
        if (chave == "min y") c.MinY = Coordenada(valor);
    }
    const std::string saida = NomeMapaSaida(arquivo);
    GravadorMapa g(saida, c);
    RegistroMapa r;
    r.Tipo = SemTipo;
    long long lidos = 0;
    // Numbers that replace ids which are not real codes, counting up from 1001.
    int sequencia = 1001;
    auto completa = [&] {
        if (lidos > MaxPontosMapa) AvisaTruncado(r.Nome, lidos);
        const std::size_t m = std::min<std::size_t>(MaxCodigoMapa, r.Codigo.size());
        // An id that the name begins with, up to MaxCodigoMapa characters, is treated as no code:
        // id "ABC" with name "ABC Norte" becomes "1001". The number is used even if the object is
        // then dropped.
        if (r.Nome.compare(0, m, r.Codigo) == 0 && r.Nome.size() >= m) r.Codigo = std::to_string(sequencia++);
        if (r.Tipo == TipoPoligono || r.Tipo == TipoLinha || r.Tipo == TipoPonto) {
            RotuloPelasRegras(r);
            CortaTextos(r);
            g.Grava(r);
        }
        // Each object starts from nothing, so one lacking a key does not inherit it.
        r = RegistroMapa{};
        r.Tipo = SemTipo;
        lidos = 0;
    };
    while (l.Le(linha)) {
        // Headers that contain "loop" mark rings of the current object, not a new object.
        if (InicioObjeto(linha) && linha.find("loop") == std::string::npos) {
            completa();
            continue;
        }
        if (linha.find("-loop") != std::string::npos) {
            // Loop headers other than 1 and 2 append the object's first vertex again and count it
            // as read.
            if (linha.find("-loop 1]") == std::string::npos && linha.find("-loop 2]") == std::string::npos &&
                !r.Pontos.empty()) {
                ++lidos;
                Acrescenta(r, r.Pontos.front());
            }
            continue;
        }
        ChaveValor(linha, chave, valor);
        if (chave == "type") {
            if (valor == "polygon" || valor == "complex polygon")
                r.Tipo = TipoPoligono;
            else if (valor == "line")
                r.Tipo = TipoLinha;
            else if (valor == "point")
                r.Tipo = TipoPonto;
            else
                r.Tipo = SemTipo;
        } else if (chave == "id") {
            r.Codigo = valor;
        } else if (chave == "name") {
            r.Nome = valor;
        } else if (LeInteiro(chave, kInteiroCampo).value_or(0) > 0) {
            ++lidos;
            Acrescenta(r, PontoVirgula(valor));
        }
    }
    // The last object has no header after it, so it is completed here.
    completa();
    g.Fecha();
    return saida;
}

} // namespace dorvan
