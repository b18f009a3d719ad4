#pragma once
// Damaged copies of a valid foreign map: each import must end normally or with
// ErroES naming the file, never read outside its input. And GDAL's reading of the
// same files, to compare ours with.
#include "maps/ArquivoMapa.h"
#include "maps/Importadores.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>

namespace dorvan::teste {

// With DORVAN_SEMENTES set to a folder, the valid file is also written there, as
// the fuzz target of its importer takes it (tests/fuzz/sementes/<extension>/): a
// shapefile as its length (4 bytes, little-endian), itself, then its .DBF.
inline void GuardaSemente(const PastaTemporaria& pasta, const std::string& nome, const std::string& bytes) {
    const char* destino = std::getenv("DORVAN_SEMENTES");
    if (!destino) return;
    const std::filesystem::path n(nome);
    std::string ext = n.extension().string().substr(1);
    std::string conteudo = bytes;
    if (ext == "shp") {
        std::string tamanho(4, '\0');
        for (std::size_t i = 0; i < 4; ++i)
            tamanho[i] = static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
        conteudo = tamanho + bytes + pasta.Le(n.stem().string() + ".dbf");
    }
    const std::filesystem::path pastaSemente = std::filesystem::path(destino) / ext;
    std::filesystem::create_directories(pastaSemente);
    std::ofstream(pastaSemente / n, std::ios::binary) << conteudo;
}

inline void ImportaDanificados(const PastaTemporaria& pasta, const std::string& nome, const std::string& bytes,
                               const std::function<std::string(const std::string&)>& importa, int vezes = 25) {
    GuardaSemente(pasta, nome, bytes);
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    std::mt19937 gerador(12345);
    auto tenta = [&](const std::string& copia, const char* como) {
        const std::string arquivo = pasta.Grava(nome, copia);
        try {
            importa(arquivo);
        } catch (const ErroES& e) {
            EXPECT_FALSE(e.Motivo().empty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << como << " " << copia.size() << ": " << e.what();
        }
        msg.Limpa();
    };
    for (int i = 0; i < vezes; ++i) {
        const std::size_t corte = std::uniform_int_distribution<std::size_t>(0, bytes.size())(gerador);
        tenta(bytes.substr(0, corte), "cut at");
        std::string mudado = bytes;
        for (int k = 0; k < 3 && !mudado.empty(); ++k) {
            const std::size_t pos = std::uniform_int_distribution<std::size_t>(0, mudado.size() - 1)(gerador);
            const char trocas[] = {'\0', '\xFF', '9', '-', ',', ' ', '\n', '"', '7'};
            mudado[pos] = trocas[std::uniform_int_distribution<int>(0, 8)(gerador)];
        }
        tenta(mudado, "changed");
    }
}

} // namespace dorvan::teste

namespace dorvan::teste {

// Whether a message says a count of one in the plural ("1 objetos ...", "1 nome(s)"):
// the noun after a lone 1 must be singular.
inline bool UmNoPlural(const std::string& t) {
    return std::regex_search(t, std::regex("(^|[^0-9.,])1 [^ \\n;]*(s|\\(s\\))([ ;\\n]|$)"));
}

// A feature as GDAL's ogrinfo prints it: its fields (text as printed, UTF-8) and
// its geometry in WKT (empty when it has none).
struct FeicaoOgr {
    std::map<std::string, std::string> Campos;
    std::string Wkt;
};

// The features of a file (of one layer when camada is given) as GDAL reads them: the
// one reader of GDAL's output the tests of the importers and layers share.
inline std::vector<FeicaoOgr> LeComOgr(const std::string& arquivo, const std::string& camada = "") {
    std::string saida;
    const int rc = Executa("ogrinfo -ro -al -q '" + arquivo + "' " + camada + " 2>&1", &saida);
    EXPECT_EQ(rc, 0) << saida;
    std::vector<FeicaoOgr> f;
    std::istringstream in(saida);
    std::string l;
    while (std::getline(in, l)) {
        if (l.rfind("OGRFeature(", 0) == 0) {
            f.emplace_back();
            continue;
        }
        if (f.empty() || l.rfind("  ", 0) != 0) continue;
        const std::string t = l.substr(2);
        static const char* const geometrias[] = {"POINT", "LINESTRING", "POLYGON", "MULTI", "GEOMETRYCOLLECTION"};
        bool geometria = false;
        for (const char* g : geometrias)
            geometria = geometria || t.rfind(g, 0) == 0;
        if (geometria) {
            f.back().Wkt = t;
            continue;
        }
        const std::size_t igual = t.find(" = ");
        const std::size_t tipo = t.find(" (");
        if (igual != std::string::npos && tipo != std::string::npos && tipo < igual)
            f.back().Campos[t.substr(0, tipo)] = t.substr(igual + 3);
    }
    return f;
}

// The simple parts of a WKT geometry: their .MAP kind and rings (one for points and lines).
struct ParteWkt {
    std::uint8_t Tipo = 0;
    std::vector<std::vector<PontoMapa>> Aneis;
};

class LeitorWkt {
public:
    explicit LeitorWkt(const std::string& s) : s_(s) {}
    std::vector<ParteWkt> Partes() {
        std::vector<ParteWkt> p;
        if (!s_.empty()) Geometria(p);
        return p;
    }

private:
    void Pula() {
        while (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
    }
    bool Tem(char c) {
        Pula();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    std::string Palavra() {
        Pula();
        std::string p;
        while (i_ < s_.size() && s_[i_] >= 'A' && s_[i_] <= 'Z')
            p += s_[i_++];
        return p;
    }
    double Numero() {
        Pula();
        double v = 0;
        const auto r = std::from_chars(s_.data() + i_, s_.data() + s_.size(), v);
        i_ = static_cast<std::size_t>(r.ptr - s_.data());
        return v;
    }
    std::vector<PontoMapa> Pontos() {
        std::vector<PontoMapa> v;
        Tem('(');
        do {
            const double x = Numero();
            const double y = Numero();
            v.push_back({static_cast<float>(x), static_cast<float>(y)});
            // Z and M, which a map has no place for.
            for (std::size_t antes = 0; antes != i_ && i_ < s_.size() && s_[i_] != ',' && s_[i_] != ')';) {
                antes = i_;
                Numero();
            }
        } while (Tem(','));
        Tem(')');
        return v;
    }
    std::vector<std::vector<PontoMapa>> Aneis() {
        std::vector<std::vector<PontoMapa>> a;
        Tem('(');
        do
            a.push_back(Pontos());
        while (Tem(','));
        Tem(')');
        return a;
    }
    void Geometria(std::vector<ParteWkt>& p) {
        const std::string g = Palavra();
        const std::size_t antes = i_;
        const std::string dimensao = Palavra(); // "POINT Z (...)", "LINESTRING ZM (...)"
        if (dimensao == "EMPTY") return;
        if (dimensao != "Z" && dimensao != "M" && dimensao != "ZM") i_ = antes;
        if (g == "POINT") {
            p.push_back({TipoPonto, {Pontos()}});
        } else if (g == "LINESTRING") {
            p.push_back({TipoLinha, {Pontos()}});
        } else if (g == "POLYGON") {
            p.push_back({TipoPoligono, Aneis()});
        } else if (g == "MULTIPOINT" || g == "MULTILINESTRING" || g == "MULTIPOLYGON") {
            Tem('(');
            do {
                if (g == "MULTIPOINT") p.push_back({TipoPonto, {Pontos()}});
                if (g == "MULTILINESTRING") p.push_back({TipoLinha, {Pontos()}});
                if (g == "MULTIPOLYGON") p.push_back({TipoPoligono, Aneis()});
            } while (Tem(','));
            Tem(')');
        } else if (g == "GEOMETRYCOLLECTION") {
            Tem('(');
            do
                Geometria(p);
            while (Tem(','));
            Tem(')');
        }
    }
    std::string s_;
    std::size_t i_ = 0;
};

// The vertices of a .MAP record holding these rings: each ring after the first
// followed by a return to the record's first vertex.
inline std::vector<PontoMapa> VerticesDosAneis(const std::vector<std::vector<PontoMapa>>& aneis) {
    std::vector<PontoMapa> v;
    for (std::size_t k = 0; k < aneis.size(); ++k) {
        v.insert(v.end(), aneis[k].begin(), aneis[k].end());
        if (k > 0) v.push_back(aneis[0][0]);
    }
    return v;
}

// The rings a reader of the .MAP draws for an area record, and those of a WKT
// geometry, each as its sorted open vertices: equal when the same areas are drawn,
// whatever vertex a ring starts at.
inline std::vector<std::vector<PontoMapa>> AneisOrdenados(std::vector<std::vector<PontoMapa>> aneis) {
    for (auto& a : aneis) {
        if (a.size() > 1 && a.back() == a.front()) a.pop_back();
        std::sort(a.begin(), a.end(),
                  [](PontoMapa p, PontoMapa q) { return std::pair(p.X, p.Y) < std::pair(q.X, q.Y); });
    }
    std::sort(aneis.begin(), aneis.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](PontoMapa p, PontoMapa q) {
            return std::pair(p.X, p.Y) < std::pair(q.X, q.Y);
        });
    });
    return aneis;
}
inline std::vector<std::vector<PontoMapa>> AneisDesenhados(const RegistroMapa& r) {
    std::vector<std::vector<PontoMapa>> aneis;
    for (const AnelMapa& a : AneisDoRegistro(r))
        aneis.emplace_back(r.Pontos.begin() + a.Inicio, r.Pontos.begin() + a.Inicio + a.Quantidade);
    return AneisOrdenados(aneis);
}
inline std::vector<std::vector<PontoMapa>> AneisDoWkt(const std::string& wkt) {
    std::vector<std::vector<PontoMapa>> aneis;
    for (const ParteWkt& p : LeitorWkt(wkt).Partes())
        aneis.insert(aneis.end(), p.Aneis.begin(), p.Aneis.end());
    return AneisOrdenados(aneis);
}

} // namespace dorvan::teste
