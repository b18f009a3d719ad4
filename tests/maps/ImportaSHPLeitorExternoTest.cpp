// Shapefiles written by an outside writer (GDAL's ogr2ogr) and read back by its reader:
// the map holds what that reader reads, or the import says what it left out.
#include "maps/Importadores.h"

#include "maps/Camadas.h"
#include "maps/DesenhoMapa.h"
#include "maps/ImpressaoMapa.h"
#include "maps/VistaTeste.h"

#include "data/ArquivosDBFTeste.h"
#include "platform/Mensagens.h"
#include "platform/Numeros.h"
#include "platform/Processos.h"
#include "platform/Texto1252.h"
#include "support/ApoioTeste.h"
#include "ApoioImportadores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace dorvan {
namespace {

using teste::PastaTemporaria;

std::string Ogr(const std::string& linha) {
    std::string saida;
    const int rc = teste::Executa(linha + " 2>/dev/null", &saida);
    EXPECT_EQ(rc, 0) << linha << "\n" << saida;
    return saida;
}

// <nome>.shp made by ogr2ogr from WKT rows (an empty text: no geometry), with the
// text columns COD and NOME.
void CriaShape(const PastaTemporaria& pasta, const std::string& nome, const std::string& tipo,
               const std::vector<std::vector<std::string>>& linhas, const std::string& opcoes = "") {
    std::string csv = "WKT,COD,NOME\n";
    for (const auto& l : linhas)
        csv += "\"" + l[0] + "\"," + l[1] + "," + l[2] + "\n";
    pasta.Grava(nome + "-origem.csv", csv);
    Ogr("ogr2ogr -f 'ESRI Shapefile' -nlt " + tipo + " '" + pasta / (nome + ".shp") + "' '" +
        pasta / (nome + "-origem.csv") + "' -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO " + opcoes);
}

// Every simple part of every feature GDAL reads (a point, a line, each ring of a
// polygon) is one record, in the same order, with the feature's code.
void ComparaGeometria(const Mapa& m, const std::vector<teste::FeicaoOgr>& g, const std::string& caso) {
    std::size_t k = 0;
    for (const teste::FeicaoOgr& f : g)
        for (const teste::ParteWkt& parte : teste::LeitorWkt(f.Wkt).Partes())
            for (const auto& anel : parte.Aneis) {
                ASSERT_LT(k, m.Registros.size()) << caso;
                EXPECT_EQ(m.Registros[k].Tipo, parte.Tipo) << caso << " record " << k;
                EXPECT_EQ(m.Registros[k].Pontos, anel) << caso << " record " << k;
                EXPECT_EQ(m.Registros[k].Codigo, f.Campos.at("COD")) << caso << " record " << k;
                ++k;
            }
    EXPECT_EQ(k, m.Registros.size()) << caso;
}

// Whether one line of the message names both, in either order (a field and its count).
bool NaMesmaLinha(const std::string& t, const std::string& a, const std::string& b) {
    const std::string x = "\\b" + a + "\\b", y = "\\b" + b + "\\b";
    return std::regex_search(t, std::regex(x + "[^\\n]*" + y + "|" + y + "[^\\n]*" + x));
}

TEST(ImportaSHPLeitorExterno, PlainMultipointZAndMKindsGiveTheXAndYGdalReads) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty()) << "gdal-bin is listed in scripts/packages.txt";
    struct Caso {
        const char* tipo;
        std::vector<std::string> wkt;
        const char* medidas; // what a message must name as left out (and only that), "" none
    };
    const std::vector<Caso> casos = {
        {"POINT", {"POINT (1.5 2.25)", "POINT (-3 4.125)"}, ""},
        {"MULTIPOLYGON", {"MULTIPOLYGON (((0 0,0 4,4 4,4 0,0 0),(1 1,2 1,2 2,1 1)),((10 10,10 11,11 11,10 10)))"}, ""},
        {"MULTIPOINT", {"MULTIPOINT ((1 2),(3.5 4),(-5 6))", "MULTIPOINT ((7 8))"}, ""},
        {"POINTZ", {"POINT Z (1.5 2.25 9)", "POINT Z (-3 4.125 7)"}, "Z"},
        {"MULTIPOINTZ", {"MULTIPOINT Z ((1 2 3),(3.5 4 5))"}, "Z"},
        {"LINESTRINGZ", {"LINESTRING Z (0 0 1,3.125 4 2,7 -1 3)", "LINESTRING Z (5 5 0,6 6 0)"}, "Z"},
        {"MULTIPOLYGONZ", {"MULTIPOLYGON Z (((0 0 1,0 4 1,4 4 1,4 0 1,0 0 1),(1 1 0,2 1 0,2 2 0,1 1 0)))"}, "Z"},
        {"POINTM", {"POINT M (1.5 2.25 9)"}, "M"},
        {"LINESTRINGM", {"LINESTRING M (0 0 1,3.125 4 2,7 -1 3)"}, "M"},
        {"POLYGONM", {"POLYGON M ((0 0 1,0 4 1,4 4 1,4 0 1,0 0 1))"}, "M"},
        {"LINESTRINGZM", {"LINESTRING ZM (0 0 1 5,3.125 4 2 6)", "LINESTRING ZM (8 8 0 0,9 9 0 0)"}, "ZM"},
    };
    for (const Caso& caso : casos) {
        PastaTemporaria pasta;
        std::vector<std::vector<std::string>> linhas;
        for (std::size_t i = 0; i < caso.wkt.size(); ++i)
            linhas.push_back({caso.wkt[i], "C" + std::to_string(i + 1), "Nome"});
        CriaShape(pasta, "forma", caso.tipo, linhas);
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        ASSERT_EQ(ImportaSHP(pasta / "forma.shp"), pasta / "forma.MAP") << caso.tipo << ": " << msg.Textos().size();
        ComparaGeometria(LeMapa(pasta / "forma.MAP"), teste::LeComOgr(pasta / "forma.shp"), caso.tipo);
        if (*caso.medidas) {
            // Told once, with the file and what the map has no place for.
            ASSERT_EQ(msg.Textos().size(), 1u) << caso.tipo;
            EXPECT_NE(msg.Textos()[0].find("forma.shp"), std::string::npos) << msg.Textos()[0];
            // GDAL writes M values only for the kinds that have them: no M is said lost where there is none.
            for (const char* valor : {"Z", "M"})
                EXPECT_EQ(msg.Textos()[0].find(std::string(" ") + valor + " ") != std::string::npos,
                          std::string(caso.medidas).find(valor) != std::string::npos)
                    << valor << ": " << msg.Textos()[0];
        } else {
            EXPECT_TRUE(msg.Textos().empty()) << caso.tipo;
        }
    }
}

// A row whose shape is empty, a row deleted from the table, and shapes past the
// table's last row: GDAL leaves them out of the map too, and the user is told how many.
TEST(ImportaSHPLeitorExterno, RowsLeftOutOfTheMapAreCountedInAMessage) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty());
    PastaTemporaria pasta;
    const std::vector<std::vector<std::string>> linhas = {{"POINT (1 2)", "A1", "Um"},
                                                          {"", "B2", "Dois"},
                                                          {"POINT (5 6)", "C3", "Tres"},
                                                          {"", "D4", "Quatro"},
                                                          {"POINT (9 9)", "E5", "Cinco"}};
    struct Caso {
        const char* nome;
        std::regex aviso; // the message: the file and the count
    };
    CriaShape(pasta, "nulos", "POINT", linhas);
    CriaShape(pasta, "apagado", "POINT", linhas);
    {
        // Row 3 deleted.
        std::string dbf = pasta.Le("apagado.dbf");
        const std::size_t cab = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
        const std::size_t tamReg = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
        dbf[cab + 2 * tamReg] = '*';
        pasta.Grava("apagado.dbf", dbf);
    }
    CriaShape(pasta, "curto", "POINT", linhas);
    CriaShape(pasta, "doisregistros", "POINT", {linhas[0], linhas[2]});
    pasta.Grava("curto.dbf", pasta.Le("doisregistros.dbf"));
    const std::vector<Caso> casos = {
        {"nulos", std::regex("nulos\\.shp(.|\\n)*\\b2\\b")},
        {"apagado", std::regex("apagado\\.(shp|dbf)(.|\\n)*\\b1\\b")},
        {"curto", std::regex("curto\\.(shp|dbf)(.|\\n)*\\b3\\b")},
    };
    for (const Caso& caso : casos) {
        const std::string shp = pasta / (std::string(caso.nome) + ".shp");
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        ASSERT_NE(ImportaSHP(shp), "") << caso.nome;
        ComparaGeometria(LeMapa(pasta / (std::string(caso.nome) + ".MAP")), teste::LeComOgr(shp), caso.nome);
        ASSERT_EQ(msg.Textos().size(), 1u) << caso.nome;
        EXPECT_TRUE(std::regex_search(msg.Textos()[0], caso.aviso)) << msg.Textos()[0];
        EXPECT_FALSE(teste::UmNoPlural(msg.Textos()[0])) << msg.Textos()[0];
    }
    // GDAL counts the five shapes of the file whose table has two rows.
    EXPECT_NE(Ogr("ogrinfo -so -al '" + pasta / "curto.shp" + "'").find("Feature Count: 5"), std::string::npos);
}

// Number fields as the table writes them: right-aligned, decimals filled with zeros,
// an exponent. The code is the number GDAL reads, to the decimals the field declares.
TEST(ImportaSHPLeitorExterno, NumberFieldsGiveTheirValueAsCode) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty());
    PastaTemporaria pasta;
    CriaShape(pasta, "n", "POINT", {{"POINT (1 2)", "A", "A"}, {"POINT (3 4)", "B", "B"}});
    pasta.Grava("n.dbf", teste::MontaDBF({{"INTEIRO", 'N', 10, 0}, {"REAL", 'N', 24, 15}, {"EXPO", 'N', 12, 3}},
                                         {"        35      19.000000000000000" + std::string("2.247039E+00"),
                                          "   3550308      -0.114000000000000" + std::string("-1.50000E+03")}));
    const std::vector<teste::FeicaoOgr> g = teste::LeComOgr(pasta / "n.shp");
    ASSERT_EQ(g.size(), 2u);
    const char* const nomes[] = {"INTEIRO", "REAL", "EXPO"};
    const int decimais[] = {0, 15, 3};
    for (int campo = 0; campo < 3; ++campo) {
        ImportaSHP(pasta / "n.shp", [&](const std::vector<std::string>&, EscolhaCampos) {
            return EscolhaCampos{campo, campo == 0 ? 1 : 0};
        });
        const Mapa m = LeMapa(pasta / "n.MAP");
        ASSERT_EQ(m.Registros.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string& codigo = m.Registros[i].Codigo;
            EXPECT_EQ(codigo.find(' '), std::string::npos) << codigo;
            const std::optional<double> nosso = LeNumeroMaquina(codigo);
            const std::string& doGdal = g[i].Campos.at(nomes[campo]);
            const std::optional<double> deles = LeNumeroMaquina(doGdal);
            ASSERT_TRUE(nosso && deles) << codigo << " / " << doGdal;
            EXPECT_LE(std::abs(*nosso - *deles), 0.5 * std::pow(10.0, -decimais[campo])) << codigo << " / " << doGdal;
        }
    }
}

// Codes longer than the map keeps lose their first 7 characters and names are cut
// to 25: the user learns which field and how many.
TEST(ImportaSHPLeitorExterno, CodesAndNamesTheMapCutAreCountedInAMessage) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty());
    PastaTemporaria pasta;
    CriaShape(pasta, "t", "POINT",
              {{"POINT (1 2)", "260960005000001", "Alto da Conceicao de Olinda Velha"},
               {"POINT (3 4)", "2609600", "Bairro Novo"},
               {"POINT (5 6)", "260960005000002", "Jardim Atlantico e Casa Caiada"}});
    const std::vector<teste::FeicaoOgr> g = teste::LeComOgr(pasta / "t.shp");
    ASSERT_EQ(g.size(), 3u);
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaSHP(pasta / "t.shp");
    const Mapa m = LeMapa(pasta / "t.MAP");
    ASSERT_EQ(m.Registros.size(), 3u);
    int codigos = 0, nomes = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        codigos += g[i].Campos.at("COD").size() > 10;
        nomes += g[i].Campos.at("NOME").size() > 25;
        EXPECT_EQ(m.Registros[i].Nome, g[i].Campos.at("NOME").substr(0, 25));
    }
    ASSERT_EQ(msg.Textos().size(), 1u);
    const std::string t = msg.Textos()[0];
    EXPECT_TRUE(std::regex_search(t, std::regex("t\\.shp"))) << t;
    EXPECT_TRUE(NaMesmaLinha(t, "COD", std::to_string(codigos))) << t;
    EXPECT_TRUE(NaMesmaLinha(t, "NOME", std::to_string(nomes))) << t;
}

// A table written in UTF-8, as its .CPG says: names read as GDAL reads them, in 1252;
// a character that code page has not is counted in the message.
TEST(ImportaSHPLeitorExterno, AUtf8TableGivesTheNamesGdalReads) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty());
    PastaTemporaria pasta;
    CriaShape(pasta, "u", "POINT",
              {{"POINT (1 2)", "A\u00e7u", "Alto da Na\u00e7\u00e3o"},
               {"POINT (3 4)", "B2", "\u0141\u00f3d\u017a Esta\u00e7\u00e3o Central de Ferro"},
               {"POINT (5 6)", "C3", "S\u00e3o Jos\u00e9"}},
              "-lco ENCODING=UTF-8");
    ASSERT_TRUE(std::filesystem::exists(pasta / "u.cpg"));
    const std::vector<teste::FeicaoOgr> g = teste::LeComOgr(pasta / "u.shp");
    ASSERT_EQ(g.size(), 3u);
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaSHP(pasta / "u.shp");
    const Mapa m = LeMapa(pasta / "u.MAP");
    ASSERT_EQ(m.Registros.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Registros[i].Codigo, DeUtf8(g[i].Campos.at("COD")));
        EXPECT_EQ(m.Registros[i].Nome, DeUtf8(g[i].Campos.at("NOME")).substr(0, 25));
    }
    EXPECT_EQ(m.Registros[2].Nome, "S\xE3o Jos\xE9");
    ASSERT_EQ(msg.Textos().size(), 1u);
    const std::string t = msg.Textos()[0];
    EXPECT_TRUE(std::regex_search(t, std::regex("u\\.shp"))) << t;
    EXPECT_TRUE(NaMesmaLinha(t, "NOME", "1")) << t;
    EXPECT_TRUE(std::regex_search(t, std::regex("NOME\\b[^\\n]*1252"))) << t;
}

// A shapefile's table as a point layer: a point is drawn where GDAL reads a number in
// both coordinates; a record with a blank or unreadable one is not drawn at 0, 0 but
// counted, on the screen and on paper.
TEST(CamadaDBFLeitorExterno, PointsWithoutNumericCoordinatesAreCountedNotDrawnAtZero) {
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty());
    PastaTemporaria pasta;
    pasta.Grava("p.dbf", teste::MontaDBF({{"LONGITUDE", 'N', 10, 3}, {"LATITUDE", 'N', 10, 3}},
                                         {"    10.500    20.250", "              30.000", "    40.000**********",
                                          "    50.000    60.000"}));
    std::vector<std::pair<double, double>> lidos; // what GDAL reads as two numbers
    const std::vector<teste::FeicaoOgr> g = teste::LeComOgr(pasta / "p.dbf");
    const std::size_t linhas = g.size();
    for (const teste::FeicaoOgr& f : g) {
        auto numero = [&f](const char* campo) {
            const auto it = f.Campos.find(campo);
            return it == f.Campos.end() ? std::nullopt : LeNumeroMaquina(it->second);
        };
        const std::optional<double> x = numero("LONGITUDE"), y = numero("LATITUDE");
        if (x && y) lidos.push_back({*x, *y});
    }
    ASSERT_EQ(linhas, 4u);
    const std::string semNumero = std::to_string(linhas - lidos.size());
    CamadaDoMapa c;
    c.ArquivoCamada = pasta / "p.dbf";
    const VistaMapa v = teste::Vista();
    for (const bool papel : {false, true}) {
        std::vector<std::string> avisos;
        const AvisoCamada aviso = [&avisos](const std::string& s) { avisos.push_back(s); };
        const std::vector<PrimitivaMapa> f = teste::Coleta([&](const DestinoDesenho& d) {
            if (papel)
                ImprimeCamadaDBF(v, 0, c, d, aviso);
            else
                DesenhaCamadaDBF(v, c, 1, false, d, aviso);
        });
        ASSERT_EQ(f.size(), lidos.size()) << papel;
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPECT_EQ(f[i].Pontos[0], GeoParaTela(v, lidos[i].first, lidos[i].second)) << papel << " " << i;
        ASSERT_EQ(avisos.size(), 1u) << papel;
        EXPECT_TRUE(std::regex_search(avisos[0], std::regex("p\\.dbf[^\\n]*\\b" + semNumero + "\\b"))) << avisos[0];
    }
    // One record left out is said in the singular; a folder with accents is named in the messages' code page.
    std::filesystem::create_directory(pasta / "S\xC3\xA3o Paulo");
    c.ArquivoCamada = pasta.Grava("S\xC3\xA3o Paulo/um.dbf",
                                  teste::MontaDBF({{"LONGITUDE", 'N', 10, 3}, {"LATITUDE", 'N', 10, 3}},
                                                  {"    10.500    20.250", "              30.000"}));
    std::vector<std::string> avisos;
    teste::Coleta([&](const DestinoDesenho& d) {
        DesenhaCamadaDBF(v, c, 1, false, d, [&avisos](const std::string& s) { avisos.push_back(s); });
    });
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(std::regex_search(avisos[0], std::regex("S\xE3o Paulo/um\\.dbf: 1 registro [^\\n]*LATITUDE"))) << avisos[0];
    EXPECT_EQ(avisos[0].find("registros"), std::string::npos) << avisos[0];
}

} // namespace
} // namespace dorvan
