// Shapefiles: the geometry (.SHP) record by record beside the rows of its .DBF.
// Every part of a polyline or polygon becomes one record with the row's code and name.
#include "maps/ImportaComum.h"

#include "platform/Binario.h"
#include "data/LeDBF32.h"
#include "data/ValoresDBF.h"
#include "data/UConvert.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "table/Configuracao.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace dorvan {

using namespace importa;

namespace {

std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(Le32(p)); }

std::int32_t I32Grande(const unsigned char* p) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
}

double F64(const unsigned char* p) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | p[i];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

std::string SemBrancosFinais(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

// A number written as text stands for its value: the blanks that right-align it, the
// zeros that fill its decimals and an exponent are not part of a code
// (19.000000000000000 is 19, 2.247039E+00 is 2.247039); its own digits stay as written.
std::string NumeroSemEnchimento(std::string s, bool decimais) {
    s.erase(0, s.find_first_not_of(' '));
    if (s.empty() || !decimais) return s;
    if (s.find_first_of("eE") != std::string::npos) {
        double v = 0;
        const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
        return erro == std::errc() && fim == s.data() + s.size() ? TextoDoReal(v) : s;
    }
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

// Whether a record of a Z or M kind holds an M value with data: the M section is
// optional in the Z kinds, and a value below -1e38 stands for none.
bool TemMedida(const unsigned char* p, std::size_t disponivel, std::int32_t tipo) {
    const bool z = tipo > 10 && tipo < 20;
    std::size_t inicio = 0, n = 1; // n M values from byte inicio of the record
    if (tipo % 10 == 1) {
        inicio = z ? 24 : 16;
    } else {
        const bool multiponto = tipo % 10 == 8;
        if (disponivel < (multiponto ? 36u : 40u)) return false;
        const std::int32_t partes = multiponto ? 0 : I32(p + 32);
        const std::int32_t pontos = I32(p + (multiponto ? 32 : 36));
        if (partes < 0 || pontos < 0) return false;
        n = static_cast<std::size_t>(pontos);
        inicio = (multiponto ? 36 : 40 + 4 * static_cast<std::size_t>(partes)) + 16 * n + (z ? 16 + 8 * n : 0) + 16;
    }
    for (std::size_t k = 0; k < n && inicio + 8 * (k + 1) <= disponivel; ++k)
        if (F64(p + inicio + 8 * k) >= -1e38) return true;
    return false;
}

// Closes the attribute file on every way out.
struct FechaDBF {
    dbfRecord& h;
    ~FechaDBF() {
        if (h.Estado != 0) try {
                CloseDBF(h);
            } catch (...) {
            }
    }
};

} // namespace

std::string ImportaSHP(const std::string& arquivo, const EscolheNomeFn& escolhe) {
    const std::string dados = LeArquivoInteiro(arquivo);
    const auto* b = reinterpret_cast<const unsigned char*>(dados.data());
    const std::size_t tam = dados.size();
    auto falha = [&](std::size_t pos, const std::string& motivo) {
        throw ErroES(arquivo, "byte " + std::to_string(pos) + ": " + motivo);
    };
    if (tam < 100)
        falha(tam, "cabe\xE7"
                   "alho incompleto");
    const std::int32_t tipoArquivo = I32(b + 32);
    // The Z and M kinds (11.., 21..) hold X and Y where the plain ones do, then their
    // Z and M values, which a map has no place for.
    auto tipoPlano = [](std::int32_t t) {
        const std::int32_t plano = t % 10;
        return t >= 0 && t < 30 && (plano == 1 || plano == 3 || plano == 5 || plano == 8) ? plano : -1;
    };
    if (tipoPlano(tipoArquivo) < 0) {
        MensagensAtuais().Mostra(NomeDoArquivo(arquivo) + ":\nShapeType=" + std::to_string(tipoArquivo) +
                                 ": n\xE3o suportado pelo Dorvan");
        return {};
    }
    const std::string nomeDbf = Companheiro(arquivo, ".DBF");
    if (!std::filesystem::exists(nomeDbf)) throw ErroES::DoSistema(nomeDbf, ENOENT);
    dbfRecord h;
    OpenDBF(h, nomeDbf, true);
    if (h.Estado == 0) throw ErroES(nomeDbf, "n\xE3o pode ser aberto");
    FechaDBF fecha{h};
    AvisosImportacao avisos(arquivo);
    const std::string tabela = NomeDoArquivo(nomeDbf);
    // A .CPG beside the files names the code page of the table's texts; UTF-8 (what
    // most programs write today) is converted, each character to its 1252 byte.
    bool utf8 = false;
    if (const std::string cpg = Companheiro(arquivo, ".CPG"); std::filesystem::exists(cpg)) {
        std::string nome = LeArquivoInteiro(cpg);
        nome.erase(
            std::remove_if(nome.begin(), nome.end(),
                           [](char ch) { return ch == ' ' || ch == '\r' || ch == '\n' || ch == '-' || ch == '_'; }),
            nome.end());
        for (char& ch : nome)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        utf8 = nome == "UTF8" || nome == "65001";
    }
    // Rows pair with shapes one by one: a DBF cut short would end the map early
    // with no word said.
    ExigeTodosOsRegistros(h);

    CabecalhoMapa c;
    c.MinX = static_cast<float>(F64(b + 36));
    c.MinY = static_cast<float>(F64(b + 44));
    c.MaxX = static_cast<float>(F64(b + 52));
    c.MaxY = static_cast<float>(F64(b + 60));

    std::vector<std::string> candidatos;
    for (const CampoDBF& campo : h.Campos)
        candidatos.push_back(campo.Nome);
    const EscolhaCampos e = Escolhe(escolhe, candidatos, PadraoDoisPrimeiros(candidatos.size(), false));
    bool separa = false;
    if (e.Codigo == e.Nome && e.Codigo >= 0 && static_cast<std::size_t>(e.Codigo) < candidatos.size())
        separa = MensagensAtuais().SimOuNao("&Aten\xE7\xE3o: separa at\xE9 o primeiro espa\xE7o!",
                                            "Extrair geoc\xF3"
                                            "digo de conte\xFA"
                                            "do do campo " +
                                                candidatos[static_cast<std::size_t>(e.Codigo)] + "?");
    const LeitorCamposDBF leitor(h, ConfiguracaoAtual().DBFcomCP850);
    auto campo = [&](int i) {
        if (i < 0 || i >= h.NumCampos) return std::string();
        const LeituraCampo k = leitor.Leitura(i + 1);
        if (utf8 && k == LeituraCampo::Texto)
            return avisos.DoUtf8(SemBrancosFinais(GetFieldDBF(h, i + 1)), candidatos[static_cast<std::size_t>(i)]);
        std::string t = SemBrancosFinais(leitor.Texto(h.RegistroAtual, i + 1));
        if (k == LeituraCampo::Inteiro || k == LeituraCampo::Real) t = NumeroSemEnchimento(t, k == LeituraCampo::Real);
        return t;
    };
    avisos.Campos(Item(candidatos, e.Codigo), Item(candidatos, e.Nome));

    const std::string saida = NomeMapaSaida(arquivo);
    GravadorMapa g(saida, c);
    std::size_t pos = 100;
    bool medidas = false; // an M value with data, which the map has no place for
    for (std::int64_t reg = 1; reg <= h.NumRegs; ++reg) {
        readDBF(h, reg);
        const std::size_t inicio = pos;
        if (tam - pos < 12) falha(pos, "registro incompleto");
        const std::int64_t conteudo = 2 * static_cast<std::int64_t>(I32Grande(b + pos + 4));
        if (conteudo < 4 || static_cast<std::uint64_t>(conteudo) > tam - pos - 8) falha(pos, "registro incompleto");
        const std::size_t fimRegistro = pos + 8 + static_cast<std::size_t>(conteudo);
        const std::int32_t tipoProprio = I32(b + pos + 8);
        const std::int32_t tipo = tipoPlano(tipoProprio);
        pos = fimRegistro; // the next record, whatever this one holds
        const std::string registro = "registro " + std::to_string(reg);
        // A row deleted from the table takes its shape with it, as every other reader
        // of a table leaves deleted rows out.
        if (h.RegistroAtual[0] == '*') {
            avisos.Conta("registro apagado em " + tabela + " n\xE3o gravado",
                         "registros apagados em " + tabela + " n\xE3o gravados", registro);
            continue;
        }
        if (tipo < 0) {
            if (tipoProprio == 0)
                avisos.Conta("registro sem geometria (ShapeType=0) n\xE3o gravado",
                             "registros sem geometria (ShapeType=0) n\xE3o gravados", registro);
            else
                avisos.Conta("registro de outro ShapeType n\xE3o gravado", "registros de outro ShapeType n\xE3o gravados",
                             registro + " (ShapeType=" + std::to_string(tipoProprio) + ")");
            continue;
        }
        RegistroMapa r;
        const std::string textoCodigo = campo(e.Codigo);
        if (separa) {
            const std::string& t = textoCodigo;
            const std::size_t branco = t.find(' ');
            if (branco == std::string::npos) {
                r.Nome = t;
            } else {
                r.Codigo = t.substr(0, branco + 1);
                r.Nome = t.substr(branco + 1);
            }
        } else {
            std::string codigo = textoCodigo;
            if (codigo.size() > 10) {
                codigo.erase(0, 7);
                const std::string doCampo = AvisosImportacao::DoCampo(avisos.CampoCodigo()) + " com mais de 10 caracteres";
                const std::string resto = " os 7 primeiros (o mapa guarda at\xE9 10)";
                avisos.Conta("c\xF3"
                             "digo" +
                                 doCampo + " que perdeu" + resto,
                             "c\xF3"
                             "digos" +
                                 doCampo + " que perderam" + resto,
                             "\"" + textoCodigo + "\"");
            }
            r.Codigo = codigo;
            // One field read once: a letter it lost is counted once.
            r.Nome = e.Nome == e.Codigo ? textoCodigo : campo(e.Nome);
        }
        avisos.Corta(r);

        const unsigned char* p = b + inicio + 12;
        const std::size_t disponivel = fimRegistro - inicio - 12;
        medidas = medidas || (tipoProprio > 10 && TemMedida(p, disponivel, tipoProprio));
        if (tipo == 1) {
            if (disponivel < 16) falha(inicio, "registro incompleto");
            r.Tipo = TipoPonto;
            r.Pontos.push_back({static_cast<float>(F64(p)), static_cast<float>(F64(p + 8))});
            RotuloPelasRegras(r);
            g.Grava(r);
            continue;
        }
        if (tipo == 8) {
            // Each point of a multipoint is one point record, as each part of a line is.
            if (disponivel < 36) falha(inicio, "registro incompleto");
            const std::int32_t numPontos = I32(p + 32);
            if (numPontos < 0) falha(inicio, "contagem negativa");
            if (16 * static_cast<std::uint64_t>(numPontos) > disponivel - 36) falha(inicio, "registro incompleto");
            r.Tipo = TipoPonto;
            for (std::int32_t i = 0; i < numPontos; ++i) {
                const unsigned char* q = p + 36 + 16 * static_cast<std::size_t>(i);
                r.Pontos.assign(1, {static_cast<float>(F64(q)), static_cast<float>(F64(q + 8))});
                RotuloPelasRegras(r);
                g.Grava(r);
            }
            continue;
        }
        if (tipo != 3 && tipo != 5) continue;
        if (disponivel < 40) falha(inicio, "registro incompleto");
        r.RotuloX = static_cast<float>((F64(p) + F64(p + 16)) / 2);
        r.RotuloY = static_cast<float>((F64(p + 8) + F64(p + 24)) / 2);
        const std::int32_t partes = I32(p + 32);
        const std::int32_t numPontos = I32(p + 36);
        if (partes < 0 || numPontos < 0) falha(inicio, "contagem negativa");
        if (partes > 1500) MensagensAtuais().Mostra("Parts=" + std::to_string(partes));
        const std::size_t bytes = 40 + 4 * static_cast<std::size_t>(partes) + 16 * static_cast<std::size_t>(numPontos);
        if (bytes > disponivel) falha(inicio, "registro incompleto");
        const unsigned char* inicios = p + 40;
        const unsigned char* pontos = inicios + 4 * static_cast<std::size_t>(partes);
        r.Tipo = tipo == 3 ? TipoLinha : TipoPoligono;
        for (std::int32_t k = 0; k < partes; ++k) {
            const std::int32_t de = I32(inicios + 4 * k);
            const std::int32_t ate = k + 1 < partes ? I32(inicios + 4 * (k + 1)) : numPontos;
            if (de < 0 || ate < de || ate > numPontos) falha(inicio, "partes fora de ordem");
            const std::int32_t n = ate - de;
            if (n > MaxPontosMapa)
                MensagensAtuais().Mostra((r.Nome + ":").substr(0, 26) + std::to_string(k + 1) + "=" +
                                         std::to_string(n) + " truncado");
            r.Pontos.clear();
            for (std::int32_t i = de; i < ate && i - de < MaxPontosMapa; ++i) {
                const unsigned char* q = pontos + 16 * static_cast<std::size_t>(i);
                r.Pontos.push_back({static_cast<float>(F64(q)), static_cast<float>(F64(q + 8))});
            }
            g.Grava(r);
        }
    }
    // Shapes past the last row have no code or name to go with.
    const std::string alem = (h.NumRegs == 1 ? " al\xE9m do 1 registro de " : " al\xE9m dos " + std::to_string(h.NumRegs) +
                                                                              " registros de ") +
                             tabela;
    for (std::int64_t forma = h.NumRegs + 1; tam - pos >= 12; ++forma) {
        const std::int64_t conteudo = 2 * static_cast<std::int64_t>(I32Grande(b + pos + 4));
        if (conteudo < 4 || static_cast<std::uint64_t>(conteudo) > tam - pos - 8) break;
        avisos.Conta("forma" + alem + " n\xE3o gravada", "formas" + alem + " n\xE3o gravadas",
                     "forma " + std::to_string(forma));
        pos += 8 + static_cast<std::size_t>(conteudo);
    }
    // The Z values of a Z kind are the file's own; M values are told only where they hold data.
    const std::string ficaram = " ficaram fora do mapa (ele guarda s\xF3 X e Y).";
    if (tipoArquivo > 20 && medidas)
        avisos.Nota("ShapeType=" + std::to_string(tipoArquivo) + ": as medidas M" + ficaram);
    else if (tipoArquivo > 10 && tipoArquivo < 20)
        avisos.Nota("ShapeType=" + std::to_string(tipoArquivo) + ": os valores Z" + (medidas ? " e M" : "") + ficaram);
    g.Fecha();
    avisos.Mostra();
    return saida;
}

} // namespace dorvan
