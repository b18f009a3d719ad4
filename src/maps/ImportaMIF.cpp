// Interchange pairs: the .MIF holds a header with the column list and then one
// object per row of the .MID, whose delimited fields give the code and name.
#include "maps/ImportaComum.h"

#include "data/UConvert.h"
#include "platform/Erros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"
#include "table/Utilidades.h"

#include <cerrno>
#include <filesystem>

namespace dorvan {

using namespace importa;

namespace {

// The object keyword a line starts with (upper-cased; writers differ in case), or "".
std::string PalavraObjeto(const std::string& linha) {
    static const char* const objetos[] = {"NONE", "POINT", "LINE",      "PLINE",   "REGION",     "TEXT",
                                          "ARC",  "RECT",  "ROUNDRECT", "ELLIPSE", "MULTIPOINT", "COLLECTION"};
    const std::vector<std::string> w = Palavras(linha);
    if (w.empty()) return {};
    const std::string p = MaiusculasAscii(w[0]);
    for (const char* o : objetos)
        if (p == o) return p;
    return {};
}

// The fields of a .MID line: a field in double quotes may hold the delimiter, and
// a doubled quote inside it stands for one.
std::vector<std::string> CamposMID(const std::string& linha, char separador) {
    std::vector<std::string> campos;
    std::size_t i = 0;
    for (;;) {
        std::string campo;
        if (i < linha.size() && linha[i] == '"') {
            ++i;
            while (i < linha.size()) {
                if (linha[i] == '"') {
                    if (i + 1 < linha.size() && linha[i + 1] == '"') {
                        campo += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += linha[i++];
            }
            // Anything between the closing quote and the delimiter stays with the field.
            while (i < linha.size() && linha[i] != separador)
                campo += linha[i++];
        } else {
            while (i < linha.size() && linha[i] != separador)
                campo += linha[i++];
        }
        campos.push_back(campo);
        if (i >= linha.size()) break;
        ++i; // the delimiter
    }
    return campos;
}

// The text of the file's character set in the 1252 code page the .MAP holds.
class Codificacao {
public:
    void Define(const std::string& charset) { charset_ = MaiusculasAscii(charset); }
    std::string Converte(const std::string& s, AvisosImportacao& avisos) const {
        bool ascii = true;
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        if (ascii) return s;
        if (charset_ == "UTF-8" || charset_ == "UTF8" ||
            ((charset_.empty() || charset_ == "NEUTRAL") && Utf8Valido(s))) {
            return avisos.DoUtf8(s);
        }
        if (charset_ == "CODEPAGE850") return OemParaAnsi(s);
        if (!charset_.empty() && charset_ != "NEUTRAL" && charset_ != "WINDOWSLATIN1" && charset_ != "ISO8859_1")
            avisos.Conta("texto em " + charset_ + " lido como Windows Latin 1",
                         "textos em " + charset_ + " lidos como Windows Latin 1", "\"" + s + "\"");
        return s;
    }

private:
    std::string charset_;
};

class LeitorObjetos {
public:
    LeitorObjetos(LinhasTexto& mif, AvisosImportacao& avisos, const Codificacao& cod)
        : mif_(mif), avisos_(avisos), cod_(cod) {}

    long LinhaMid = 0; // the .MID line whose object is read, for the messages

    // The next object keyword line of the .MIF; false at its end.
    bool Proximo(std::string& linha) {
        while (mif_.Le(linha))
            if (!PalavraObjeto(linha).empty()) return true;
        return false;
    }

    // The records of the object whose keyword line is `linha` (none for an object
    // without geometry), each with the code and name of `base`.
    void Le(const std::string& linha, const RegistroMapa& base, std::vector<RegistroMapa>& saida) {
        const std::string palavra = PalavraObjeto(linha);
        const std::vector<std::string> w = Palavras(linha);
        auto numero = [&](std::size_t i) { return Coordenada(Item(w, static_cast<int>(i))); };
        RegistroMapa r = base;
        if (palavra == "NONE") {
            avisos_.Conta("objeto sem geometria (NONE) n\xE3o gravado", "objetos sem geometria (NONE) n\xE3o gravados",
                          Exemplo(base));
        } else if (palavra == "REGION") {
            const long long numAneis = Inteiro(Item(w, 1), mif_);
            std::vector<std::vector<PontoMapa>> aneis;
            for (long long a = 0; a < numAneis; ++a) {
                const long long n = Inteiro(mif_.Exige("o n\xFAmero de pontos"), mif_);
                aneis.emplace_back();
                for (long long i = 0; i < n; ++i)
                    aneis.back().push_back(PontoBrancos(mif_.Exige("um ponto")));
            }
            bool partido = false;
            const long long lidos = JuntaAneis(std::move(aneis), r, &partido);
            if (partido)
                avisos_.Conta("regi\xE3o com an\xE9is que o mapa desenha partidos",
                              "regi\xF5"
                              "es com an\xE9is que o mapa desenha partidos",
                              Exemplo(r));
            r.Tipo = r.Pontos.size() == 1 ? TipoPonto : TipoPoligono;
            // The label is on the "Center" clause; a region without one (the next
            // object or the end comes first) is labelled at its interior point.
            bool centro = false;
            std::string l;
            while (mif_.Le(l)) {
                if (!PalavraObjeto(l).empty()) {
                    mif_.Devolve();
                    break;
                }
                const std::size_t c = MaiusculasAscii(l).find("CENTER");
                if (c != std::string::npos) {
                    const std::vector<std::string> cw = Palavras(l.substr(c + 6));
                    r.RotuloX = Coordenada(Item(cw, 0));
                    r.RotuloY = Coordenada(Item(cw, 1));
                    centro = true;
                    break;
                }
            }
            if (!centro) RotuloPelasRegras(r);
            Guarda(r, lidos, saida);
        } else if (palavra == "POINT") {
            r.Tipo = TipoPonto;
            r.Pontos.push_back({numero(1), numero(2)});
            RotuloPelasRegras(r);
            Guarda(r, 1, saida);
        } else if (palavra == "LINE") {
            r.Tipo = TipoLinha;
            r.Pontos.push_back({numero(1), numero(2)});
            r.Pontos.push_back({numero(3), numero(4)});
            r.RotuloX = (r.Pontos[0].X + r.Pontos[1].X) / 2;
            r.RotuloY = (r.Pontos[0].Y + r.Pontos[1].Y) / 2;
            Guarda(r, 2, saida);
        } else if (palavra == "PLINE") {
            // "Pline Multiple k": k sections, each a line of its own; one record each.
            const bool multipla = MaiusculasAscii(Item(w, 1)) == "MULTIPLE";
            const long long secoes = multipla ? Inteiro(Item(w, 2), mif_) : 1;
            for (long long s = 0; s < secoes; ++s) {
                long long n;
                if (multipla || w.size() < 2)
                    n = Inteiro(mif_.Exige("o n\xFAmero de pontos"), mif_);
                else
                    n = InteiroOuZero(Item(w, 1));
                RegistroMapa parte = base;
                parte.Tipo = TipoLinha;
                for (long long i = 0; i < n; ++i)
                    Acrescenta(parte, PontoBrancos(mif_.Exige("um ponto")));
                RotuloPelasRegras(parte);
                Guarda(parte, n, saida);
            }
        } else if (palavra == "MULTIPOINT") {
            // One point record per point.
            const long long n = Inteiro(Item(w, 1), mif_);
            for (long long i = 0; i < n; ++i) {
                RegistroMapa p = base;
                p.Tipo = TipoPonto;
                p.Pontos.push_back(PontoBrancos(mif_.Exige("um ponto")));
                RotuloPelasRegras(p);
                Guarda(p, 1, saida);
            }
        } else if (palavra == "RECT") {
            const float x1 = numero(1), y1 = numero(2), x2 = numero(3), y2 = numero(4);
            r.Tipo = TipoPoligono;
            r.Pontos = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
            RotuloPelasRegras(r);
            Guarda(r, 5, saida);
        } else if (palavra == "TEXT") {
            // The quoted text is on the keyword's line or on the next one.
            const std::size_t aspas = linha.find('"');
            std::string texto = aspas != std::string::npos ? linha.substr(aspas) : mif_.Exige("o texto");
            std::size_t i = 0;
            while (i < texto.size() && texto[i] == ' ')
                ++i;
            texto = texto.substr(i);
            while (!texto.empty() && texto.back() == ' ')
                texto.pop_back();
            texto = texto.size() >= 2 ? texto.substr(1, texto.size() - 2) : std::string();
            r.Nome = cod_.Converte(texto, avisos_);
            r.Codigo = r.Nome.substr(0, MaxCodigoMapa);
            r.Tipo = TipoPonto;
            r.Pontos.push_back(PontoBrancos(mif_.Exige("o ponto do texto")));
            RotuloPelasRegras(r);
            Guarda(r, 1, saida);
        } else if (palavra == "COLLECTION") {
            // Its parts follow, each an object of its own under the same row.
            const long long partes = Inteiro(Item(w, 1), mif_);
            for (long long p = 0; p < partes; ++p) {
                std::string parte;
                if (!Proximo(parte)) mif_.Falha("fim do arquivo onde se esperava uma parte da cole\xE7\xE3o");
                // Its parts are regions, lines and points; a collection inside one is no object.
                if (PalavraObjeto(parte) == "COLLECTION") mif_.Falha("cole\xE7\xE3o dentro de uma cole\xE7\xE3o");
                Le(parte, base, saida);
            }
        } else {
            // Arcs, ellipses and rounded rectangles are curves a .MAP cannot draw.
            avisos_.Conta("objeto " + palavra + " n\xE3o gravado", "objetos " + palavra + " n\xE3o gravados", Exemplo(base));
        }
    }

private:
    std::string Exemplo(const RegistroMapa& r) const {
        return "linha " + std::to_string(LinhaMid) + " do .MID (\"" + r.Codigo + "\", \"" + r.Nome + "\")";
    }
    void Guarda(RegistroMapa& r, long long lidos, std::vector<RegistroMapa>& saida) {
        if (r.Pontos.empty()) {
            avisos_.Conta("objeto sem pontos n\xE3o gravado", "objetos sem pontos n\xE3o gravados", Exemplo(r));
            return;
        }
        if (lidos > MaxPontosMapa) AvisaTruncado(r.Nome, lidos);
        avisos_.Corta(r);
        saida.push_back(r);
    }
    LinhasTexto& mif_;
    AvisosImportacao& avisos_;
    const Codificacao& cod_;
};

} // namespace

std::string ImportaMIF(const std::string& arquivo, const EscolheNomeFn& escolhe) {
    LinhasTexto mif(arquivo, CodigoTexto::Declarado);
    const std::string nomeMid = Companheiro(arquivo, ".MID");
    if (!std::filesystem::exists(nomeMid)) throw ErroES::DoSistema(nomeMid, ENOENT);
    LinhasTexto mid(nomeMid, CodigoTexto::Declarado);

    char separador = ',';
    Codificacao codificacao;
    bool colunas = false;
    std::vector<std::string> candidatos;
    std::string linha;
    while (mif.Le(linha)) {
        if (MaiusculasAscii(linha.substr(0, 4)) == "DATA") break;
        const std::size_t d = linha.find("Delimiter");
        if (d != std::string::npos && d + 11 < linha.size()) separador = linha[d + 11];
        if (colunas) {
            const std::string def = linha.size() > 2 ? linha.substr(2) : std::string();
            candidatos.push_back(def.substr(0, def.find(' ')));
        } else if (linha.find("Columns") != std::string::npos) {
            colunas = true;
        } else if (MaiusculasAscii(linha).rfind("CHARSET", 0) == 0) {
            const std::size_t a = linha.find('"');
            const std::size_t b = a == std::string::npos ? a : linha.find('"', a + 1);
            if (b != std::string::npos) codificacao.Define(linha.substr(a + 1, b - a - 1));
        }
    }
    const EscolhaCampos e = Escolhe(escolhe, candidatos, PadraoDoisPrimeiros(candidatos.size(), true));

    const std::string saida = NomeMapaSaida(arquivo);
    GravadorMapa g(saida);
    AvisosImportacao avisos(arquivo);
    avisos.Campos(Item(candidatos, e.Codigo), Item(candidatos, e.Nome));
    LeitorObjetos objetos(mif, avisos, codificacao);
    std::string linhaMid;
    std::vector<RegistroMapa> registros;
    bool temObjeto = true;
    while (mid.Le(linhaMid)) {
        const std::vector<std::string> campos = CamposMID(linhaMid, separador);
        RegistroMapa r;
        r.Nome = codificacao.Converte(Item(campos, e.Nome), avisos);
        // One field read once: a letter it lost is counted once.
        r.Codigo = e.Codigo == e.Nome ? r.Nome : codificacao.Converte(Item(campos, e.Codigo), avisos);
        if (temObjeto) temObjeto = objetos.Proximo(linha);
        if (!temObjeto) {
            avisos.Conta("linha do .MID sem objeto no .MIF", "linhas do .MID sem objeto no .MIF",
                         "linha " + std::to_string(mid.Numero()) + " do .MID");
            continue;
        }
        registros.clear();
        objetos.LinhaMid = mid.Numero();
        objetos.Le(linha, r, registros);
        for (const RegistroMapa& reg : registros)
            g.Grava(reg);
    }
    while (objetos.Proximo(linha))
        avisos.Conta("objeto do .MIF sem linha no .MID", "objetos do .MIF sem linha no .MID",
                     "linha " + std::to_string(mif.Numero()) + " do .MIF");
    g.Fecha();
    avisos.Mostra();
    return saida;
}

} // namespace dorvan
