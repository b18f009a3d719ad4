/*
 * Tests the E00 and shapefile importers on input built by hand. The E00 text is made of
 * fixed-width sections: ARC arcs, CNT centroids, LAB labels and IFO tables. The shapefiles get a
 * big-endian header and little-endian content, and their tables are written through the DBF
 * writer. Each test runs ImportaE00 or ImportaSHP, reads the .MAP back with LeMapa, and checks the
 * records, the bounds, the messages caught by MensagensRoteiro, or the ErroES thrown. Tests marked
 * as GDAL cases compare against teste::LeComOgr reading the same file.
 */
#include "maps/Importadores.h"

#include "data/ArquivosDBFTeste.h"
#include "data/LeDBF32.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"
#include "ApoioImportadores.h"
#include "table/Configuracao.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <regex>
#include <string>

namespace dorvan {
namespace {

using teste::PastaTemporaria;

// Builds the expected point list from a brace list, so EXPECT_EQ can compare it with a record's
// Pontos.
std::vector<PontoMapa> P(std::initializer_list<PontoMapa> l) { return l; }

// Right-aligned in a field of width n.
std::string D(const std::string& s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }
// Writes the number as decimal text, right-aligned; D(-1, 10) gives eight blanks and "-1". Text
// longer than n is kept whole, never cut.
std::string D(long long v, std::size_t n) { return D(std::to_string(v), n); }
// Left-aligned, blank-padded on the right to n. Like D, it never cuts text longer than n.
std::string E(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// One ARC entry: header line and coordinate lines, two pairs per line (single precision).
std::string Arco(int numero, int esquerda, int direita, std::vector<std::pair<std::string, std::string>> v) {
    // Seven 10-wide integers: the arc number twice, then 1 and 2, the esquerda and direita polygon
    // numbers, and the vertex count.
    std::string s = D(numero, 10) + D(numero, 10) + D(1, 10) + D(2, 10) + D(esquerda, 10) + D(direita, 10) +
                    D(static_cast<long long>(v.size()), 10) + "\n";
    // Two vertices per line, four 14-wide columns. With an odd count the last line holds one
    // vertex, so 3 vertices give a line of 2 and a line of 1.
    for (std::size_t i = 0; i < v.size(); i += 2) {
        s += D(v[i].first, 14) + D(v[i].second, 14);
        if (i + 1 < v.size()) s += D(v[i + 1].first, 14) + D(v[i + 1].second, 14);
        s += "\n";
    }
    return s;
}
// A line of -1 and six zeros that closes the ARC section; the CNT sections of later tests end with
// it too.
const std::string FimSecao = D(-1, 10) + D(0, 10) + D(0, 10) + D(0, 10) + D(0, 10) + D(0, 10) + D(0, 10) + "\n";

// The header line of an attribute table and one item definition line.
// definicoes: the item definition lines that follow (more than the items when some are redefined).
std::string Tabela(const std::string& nome, int itens, int registros, int definicoes = -1) {
    // Name padded to 32, "XX", the item count, the definition-line count (the item count unless
    // given), 0, and the record count in 10 columns.
    std::string s =
        E(nome, 32) + "XX" + D(itens, 4) + D(definicoes < 0 ? itens : definicoes, 4) + D(0, 4) + D(registros, 10);
    return s + "\n";
}
std::string Item(const std::string& nome, int largura, char tipo) {
    // An 80-column line with the name at column 0, the width right-aligned in columns 29 to 31 and
    // the type character at column 35.
    std::string s(80, ' ');
    s.replace(0, nome.size(), nome);
    s.replace(29, 3, D(largura, 3));
    s[35] = tipo;
    return s + "\n";
}

// redefinidos: two more definition lines overlaying CODIGO, as INFO writes redefined items.
std::string PoligonosE00(bool redefinidos = false) {
    // Arcs 1 and 2 both lie between polygons 1 and 2 and together make the unit square. Arc 3 is a
    // closed loop with polygon 2 on its esquerda side and 3 on its direita side, so it borders
    // both.
    std::string s = "EXP  0 /dados/COBERT.E00\n";
    s += "ARC  2\n";
    s += Arco(1, 1, 2, {{"0.0", "0.0"}, {"1.0", "0.0"}, {"1.0", "1.0"}});
    s += Arco(2, 2, 1, {{"0.0", "0.0"}, {"0.0", "1.0"}, {"1.0", "1.0"}}); // joins by its last vertex
    s += Arco(3, 2, 3, {{"5.0", "5.0"}, {"6.0", "5.0"}, {"6.0", "6.0"}, {"5.0", "5.0"}});
    s += FimSecao;
    // Each centroid line starts with the count of label numbers on the line after it: polygon 1
    // has none, polygon 2 has label 1 and polygon 3 has label 2.
    s += "CNT  2\n";
    s += D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
    s += D(1, 10) + D("0.5", 14) + D("0.5", 14) + "\n" + D(1, 10) + "\n";
    s += D(1, 10) + D("5.5", 14) + D("5.2", 14) + "\n" + D(2, 10) + "\n";
    s += D(-1, 10) + D(0, 10) + "\n";
    s += "IFO  2\n";
    // A BND table with one item and one record, written ahead of the PAT table.
    s += Tabela("COBERT.BND", 1, 1) + Item("XMIN", 4, '5') + D(0, 11) + "\n";
    // With redefinitions the header declares 8 definition lines while the records stay 6 items
    // wide.
    s += Tabela("COBERT.PAT", 6, 3, redefinidos ? 8 : 6);
    s += Item("AREA", 4, '4') + Item("PERIMETER", 4, '4') + Item("COBERT#", 4, '5') + Item("COBERT-ID", 4, '5') +
         Item("CODIGO", 17, '2') + Item("NOME", 14, '2');
    if (redefinidos) s += Item("UF", 2, '2') + Item("MUNIC", 5, '2');
    // 14+14+11+11+17+14 = 81 characters: the last one of every record is on a second line.
    auto reg = [&](const std::string& codigo, const std::string& nome, int id) {
        const std::string t = D("0.0", 14) + D("0.0", 14) + D(id, 11) + D(id, 11) + D(codigo, 17) + E(nome, 14);
        // Each record is split at column 80, so it takes two lines and the second holds only the
        // NOME field's last character.
        s += t.substr(0, 80) + "\n" + t.substr(80) + "\n";
    };
    // The first record is the outer polygon with an empty code; the test below expects the import
    // to skip it.
    reg("", "FORA", 0);
    reg("3304557", "ILHA GRANDE XY", 1);
    reg("12", "ILHOTA", 2);
    s += "EOI\n";
    return s;
}

TEST(ImportaE00, PolygonCoverageJoinsArcsIntoRingsAndSkipsTheOuterRecord) {
    PastaTemporaria pasta;
    const std::string nome = pasta.Grava("cobert.e00", PoligonosE00());
    std::vector<std::string> candidatos;
    EscolhaCampos padrao;
    ASSERT_EQ(ImportaE00(nome,
                         [&](const std::vector<std::string>& c, EscolhaCampos p) {
                             candidatos = c;
                             padrao = p;
                             // Candidate 1 is CODIGO and candidate 2 is NOME; the importer's
                             // default {0, 1} would take COBERT-ID and CODIGO.
                             return EscolhaCampos{1, 2};
                         }),
              pasta / "cobert.MAP");
    // AREA, PERIMETER and COBERT# are not offered; only COBERT-ID and the text items are.
    EXPECT_EQ(candidatos, (std::vector<std::string>{"COBERT-ID", "CODIGO", "NOME"}));
    EXPECT_EQ(padrao, (EscolhaCampos{0, 1}));
    const Mapa m = LeMapa(pasta / "cobert.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    const RegistroMapa& a = m.Registros[0];
    EXPECT_EQ(a.Tipo, TipoPoligono);
    EXPECT_EQ(a.Codigo, "3304557");
    EXPECT_EQ(a.Nome, "ILHA GRANDE XY");
    // Polygon 2 gets the square, from arcs 1 and 2 (arc 2 walked backwards), then arc 3's loop,
    // and returns to (0,0). Arc 3 borders polygon 2 too.
    EXPECT_EQ(a.Pontos, P({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}, {0, 0}}));
    EXPECT_EQ(a.RotuloX, 0.5f);
    const RegistroMapa& b = m.Registros[1];
    // CODIGO is 17 wide, so "12" arrives with 15 leading blanks; the importer strips them only
    // down to 4 characters, leaving "  12".
    EXPECT_EQ(b.Codigo, "  12"); // leading blanks go only while more than 4 characters remain
    EXPECT_EQ(b.Nome, "ILHOTA");
    EXPECT_EQ(b.Pontos, P({{5, 5}, {6, 5}, {6, 6}, {5, 5}}));
    EXPECT_EQ(b.RotuloY, 5.2f);
    // The bounds cover every vertex of the kept records: x from 0 to 6, y from 0.
    EXPECT_EQ(m.Cabecalho.MaxX, 6);
    EXPECT_EQ(m.Cabecalho.MinY, 0);
}

// Redefined items add definition lines, not record text: every polygon keeps its own
// attributes and the last one is still there.
TEST(ImportaE00, RedefinedItemsAreNotTakenForTheFirstRecord) {
    PastaTemporaria pasta;
    // The extra UF and MUNIC definitions must not shift the record lines; a shift would give the
    // first polygon the outer record's attributes and lose the last one.
    const std::string nome = pasta.Grava("cobert.e00", PoligonosE00(true));
    std::vector<std::string> candidatos;
    ASSERT_EQ(ImportaE00(nome,
                         [&](const std::vector<std::string>& c, EscolhaCampos) {
                             candidatos = c;
                             return EscolhaCampos{1, 2};
                         }),
              pasta / "cobert.MAP");
    EXPECT_EQ(candidatos, (std::vector<std::string>{"COBERT-ID", "CODIGO", "NOME"}));
    const Mapa m = LeMapa(pasta / "cobert.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Codigo, "3304557");
    EXPECT_EQ(m.Registros[0].Nome, "ILHA GRANDE XY");
    EXPECT_EQ(m.Registros[1].Codigo, "  12");
    EXPECT_EQ(m.Registros[1].Nome, "ILHOTA");
    EXPECT_EQ(m.Registros[1].Pontos, P({{5, 5}, {6, 5}, {6, 6}, {5, 5}}));
}

TEST(ImportaE00, PointCoverageMatchesLabelsByIdentifier) {
    PastaTemporaria pasta;
    std::string s = "EXP  0 PONTOS.E00\nLAB  2\n";
    // Label 7 at (1,2) and label 9 at (3,4); the second line holds one more coordinate pair.
    s += D(7, 10) + D(0, 10) + D("1.0", 14) + D("2.0", 14) + "\n" + D("1.0", 14) + "\n";
    s += D(9, 10) + D(0, 10) + D("3.0", 14) + D("4.0", 14) + "\n" + D("3.0", 14) + "\n";
    s += D(-1, 10) + D(0, 10) + "\n";
    s += "IFO  2\n" + Tabela("PONTOS.BND", 0, 0) + Tabela("PONTOS.PAT", 2, 3) + Item("AREA", 4, '4') +
         Item("PONTOS-ID", 4, '5');
    // Table rows name labels 9, 7 and 8. There is no label 8, so only two records are written, in
    // table order.
    s += D("0.0", 14) + D(9, 11) + "\n" + D("0.0", 14) + D(7, 11) + "\n" + D("0.0", 14) + D(8, 11) + "\n";
    ImportaE00(pasta.Grava("pontos.e00", s));
    const Mapa m = LeMapa(pasta / "pontos.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[0].Pontos, P({{3, 4}}));
    // With no chooser, code and name both come from the 11-wide identifier. The code keeps 4
    // characters, "   9"; the name keeps its leading blanks.
    EXPECT_EQ(m.Registros[0].Codigo, "   9");
    EXPECT_EQ(m.Registros[0].Nome, "          9"); // only trailing blanks go
    EXPECT_EQ(m.Registros[1].Pontos, P({{1, 2}}));
}

TEST(ImportaE00, PointCoverageWhoseTableHasNoItemsWritesNoRecords) {
    // No identifier item: no record can name its label point.
    PastaTemporaria pasta;
    std::string s = "LAB  2\n";
    s += D(7, 10) + D(0, 10) + D("1.0", 14) + D("2.0", 14) + "\n" + D("1.0", 14) + "\n";
    s += D(-1, 10) + D(0, 10) + "\n";
    // The PAT table declares no items and two records, so no record has an identifier to match.
    s += "IFO  2\n" + Tabela("PONTOS.PAT", 0, 2);
    EXPECT_EQ(ImportaE00(pasta.Grava("vazio.e00", s)), pasta / "vazio.MAP");
    EXPECT_TRUE(LeMapa(pasta / "vazio.MAP").Registros.empty());
    // Nor does a count of billions of such records keep the import going.
    s = s.substr(0, s.find("PONTOS.PAT")) + Tabela("PONTOS.PAT", 0, 0).substr(0, 46) + "2000000000\n";
    EXPECT_EQ(ImportaE00(pasta.Grava("vazio.e00", s)), pasta / "vazio.MAP");
    EXPECT_TRUE(LeMapa(pasta / "vazio.MAP").Registros.empty());
}

TEST(ImportaE00, LineCoverageGivesOnePolylinePerArc) {
    PastaTemporaria pasta;
    std::string s = "ARC  2\n";
    s += Arco(1, 0, 0, {{"0.0", "0.0"}, {"1.0", "0.0"}, {"2.0", "0.0"}, {"3.0", "0.0"}});
    s += Arco(2, 0, 0, {{"0.0", "1.0"}, {"0.0", "2.0"}});
    s += FimSecao + "IFO  2\n" + Tabela("RIOS.AAT", 2, 2) + Item("RIOS-ID", 4, '5') + Item("NOME", 6, '2');
    // Each record is an 11-wide identifier followed by the 6-character NOME.
    s += D(1, 11) + "Tiete \n" + D(2, 11) + "Pardo \n";
    ImportaE00(pasta.Grava("rios.e00", s));
    const Mapa m = LeMapa(pasta / "rios.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Tipo, TipoLinha);
    EXPECT_EQ(m.Registros[0].Nome, "Tiete");
    // Records follow the arcs in order, and each arc's vertices become one polyline.
    EXPECT_EQ(m.Registros[0].Pontos.size(), 4u);
    EXPECT_EQ(m.Registros[0].RotuloX, 1); // vertex 2 of 4
    EXPECT_EQ(m.Registros[1].Tipo, TipoLinha);
    EXPECT_EQ(m.Registros[1].Pontos, P({{0, 1}, {0, 2}}));
}

TEST(ImportaE00, MissingAttributeTableAndOversizedArcNumber) {
    PastaTemporaria pasta;
    std::string s = PoligonosE00();
    // Everything up to the PAT table is kept, BND included, so the polygon coverage has no
    // attribute table.
    s = s.substr(0, s.find("COBERT.PAT"));
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    // A failed import returns an empty name, writes no map and leaves one message.
    EXPECT_EQ(ImportaE00(pasta.Grava("c.e00", s)), "");
    EXPECT_FALSE(std::filesystem::exists(pasta / "c.MAP"));

    std::string t = "ARC  2\n" + Arco(1, 0, 0, {{"0.0", "0.0"}, {"1.0", "1.0"}});
    // A second arc header with number 40000 and zero vertices, read until IFO with no closing
    // line.
    t += D(40000, 10) + D(0, 10) + D(1, 10) + D(2, 10) + D(0, 10) + D(0, 10) + D(0, 10) + "\n";
    t += "IFO  2\n" + Tabela("X.AAT", 1, 1) + Item("X-ID", 4, '5') + D(1, 11) + "\n";
    ImportaE00(pasta.Grava("x.e00", t));
    // Each says which file and where.
    ASSERT_EQ(msg.Textos().size(), 2u);
    // Messages come in import order; rfind at 0 checks that the text starts with the reason and
    // then the file name.
    EXPECT_EQ(msg.Textos()[0].rfind("Arquivo n\xE3o importado! Falta tabela de atributos.\nc.e00: ", 0), 0u)
        << msg.Textos()[0];
    EXPECT_NE(msg.Textos()[0].find("COBERT.PAT"), std::string::npos) << msg.Textos()[0];
    EXPECT_EQ(msg.Textos()[1].rfind("Excedeu m\xE1ximo de arcos\nx.e00: ", 0), 0u) << msg.Textos()[1];
    EXPECT_NE(msg.Textos()[1].find("40000"), std::string::npos) << msg.Textos()[1];
    // The arc before the oversized one is still written to the map.
    EXPECT_EQ(LeMapa(pasta / "x.MAP").Registros.size(), 1u);
}

TEST(ImportaE00, ReorderedOrDamagedSectionsEndWithTheFileAndLineNamed) {
    // Label points before the centroids, then a table whose identifiers name them:
    // the centroids must not be taken for the labels' points.
    std::string labCnt = "EXP  0 PONTOS.E00\nLAB  2\n";
    labCnt += D(7, 10) + D(0, 10) + D("1.0", 14) + D("2.0", 14) + "\n" + D("1.0", 14) + "\n";
    labCnt += D(9, 10) + D(0, 10) + D("3.0", 14) + D("4.0", 14) + "\n" + D("3.0", 14) + "\n";
    labCnt += D(-1, 10) + D(0, 10) + "\n";
    // A CNT section after LAB; its centroid is never a label point.
    labCnt += "CNT  2\n" + D(1, 10) + D("0.5", 14) + D("0.5", 14) + "\n" + D(-1, 10) + "\n";
    labCnt += "IFO  2\n" + Tabela("PONTOS.PAT", 1, 2) + Item("PONTOS-ID", 4, '5') + D(9, 11) + "\n" + D(7, 11) + "\n";

    std::string arcoRuim = "ARC  2\n" + Arco(1, 0, 0, {{"0.0", "0.0"}, {"1.0", "1.0"}});
    // The arc number field reads "x", padded to ten characters.
    arcoRuim += D("x", 10) + D(2, 10) + D(1, 10) + D(2, 10) + D(0, 10) + D(0, 10) + D(1, 10) + "\n";

    const std::string cortado = PoligonosE00().substr(0, PoligonosE00().find("CNT  2"));
    const struct {
        const char* caso;
        std::string bytes;
        std::string motivo;
    } casos[] = {
        {"LAB before CNT", labCnt, "linha 8: se\xE7\xE3o CNT depois da se\xE7\xE3o LAB"},
        {"bad arc number", arcoRuim, "linha 4: '         x' n\xE3o \xE9 um n\xFAmero inteiro v\xE1lido"},
        {"cut inside a section", cortado + "CNT  2\n", "linha 14: fim do arquivo inesperado"},
    };
    PastaTemporaria pasta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string nome = pasta.Grava("d.e00", c.bytes);
        try {
            ImportaE00(nome);
            ADD_FAILURE() << "imported";
        } catch (const ErroES& e) {
            EXPECT_EQ(e.Arquivo(), nome);
            EXPECT_EQ(e.Motivo(), c.motivo);
        }
        // A thrown error leaves no map behind, even after earlier cases used the same name.
        EXPECT_FALSE(std::filesystem::exists(pasta / "d.MAP"));
    }
}

// ---- E00 files GDAL reads too -------------------------------------------------------

// An attribute table's header and item definitions laid out in full, as GDAL reads them:
// items of (name, bytes in the record, width in the export, type).
struct ItemInfo {
    std::string Nome;
    int Bytes, Largura, Tipo;
};
// The header carries the item count twice and the total record bytes. Each item line records its
// 1-based start, which is the running sum of the earlier items' bytes.
std::string TabelaInfo(const std::string& nome, const std::vector<ItemInfo>& itens, long long registros) {
    int bytes = 0;
    for (const ItemInfo& i : itens)
        bytes += i.Bytes;
    std::string s = E(nome, 32) + "XX" + D(static_cast<long long>(itens.size()), 4) +
                    D(static_cast<long long>(itens.size()), 4) + D(bytes, 4) + D(registros, 10) + "\n";
    int posicao = 1;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        const ItemInfo& i = itens[k];
        // The type is written times ten in 3 columns, and the item's index is right-aligned in 20
        // columns.
        s += E(i.Nome, 16) + D(i.Bytes, 3) + "-1" + D(posicao, 4) + "4-1" + D(i.Largura, 4) + "-1" + D(i.Tipo * 10, 3) +
             "-1  -1  -1-1" + D(static_cast<long long>(k + 1), 20) + "-\n";
        // With COB# 4, COB-ID 4 and NOME 6 bytes, the starts are 1, 5 and 9, and the header says
        // 14 bytes.
        posicao += i.Bytes;
    }
    return s;
}
// The EXP line padded to the full 80 columns.
const std::string CabecalhoE00 = E("EXP  0 /dados/COB.E00", 80) + "\n";

// Three squares: polygon 2 has no label (no line of label numbers follows its
// centroid), polygon 3 has nine (two lines of them), polygon 4 one.
TEST(ImportaE00, CentroidsWithNoneOrManyLabelsAsGdalReadsThem) {
    // A closed unit square from x to x+1, with polygon 1 on the esquerda side and the given
    // polygon on the direita side.
    auto quadrado = [](int arco, int poligono, int x) {
        const std::string a = std::to_string(x) + ".0", b = std::to_string(x + 1) + ".0";
        return Arco(arco, 1, poligono, {{a, "0.0"}, {b, "0.0"}, {b, "1.0"}, {a, "1.0"}, {a, "0.0"}});
    };
    std::string s = CabecalhoE00 + "ARC  2\n" + quadrado(1, 2, 0) + quadrado(2, 3, 2) + quadrado(3, 4, 4) + FimSecao;
    // Outer polygon 1 and polygon 2 have count 0, so no label line follows their centroids.
    s += "CNT  2\n" + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
    s += D(0, 10) + D("0.5", 14) + D("0.5", 14) + "\n";
    // Polygon 3 declares 9 labels: eight fit on one line of 10-wide numbers and the ninth goes on
    // the next line.
    s += D(9, 10) + D("2.5", 14) + D("0.25", 14) + "\n";
    for (int i = 1; i <= 8; ++i)
        s += D(i, 10);
    s += "\n" + D(9, 10) + "\n";
    s += D(1, 10) + D("4.5", 14) + D("0.75", 14) + "\n" + D(10, 10) + "\n" + FimSecao;
    s += "IFO  2\n" + TabelaInfo("COB.PAT", {{"COB#", 4, 5, 5}, {"COB-ID", 4, 5, 5}, {"NOME", 6, 6, 2}}, 4);
    const char* nomes[] = {"fora", "um", "dois", "tres"};
    for (int i = 0; i < 4; ++i)
        s += D(i + 1, 11) + D(i, 11) + E(nomes[i], 6) + "\n";
    s += "EOI\nEOS\n";
    PastaTemporaria pasta;
    const std::string nome = pasta.Grava("cob.e00", s);
    ImportaE00(nome, [](const std::vector<std::string>&, EscolhaCampos) { return EscolhaCampos{0, 1}; });
    const Mapa m = LeMapa(pasta / "cob.MAP");
    const std::vector<teste::FeicaoOgr> centroides = teste::LeComOgr(nome, "CNT");
    ASSERT_EQ(centroides.size(), 4u);
    ASSERT_EQ(m.Registros.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(m.Registros[i].Nome);
        EXPECT_EQ(m.Registros[i].Nome, nomes[i + 1]);
        const auto p = teste::LeitorWkt(centroides[i + 1].Wkt).Partes();
        ASSERT_EQ(p.size(), 1u);
        // The label point of each kept record must be the centroid GDAL reads for that polygon.
        EXPECT_EQ((PontoMapa{m.Registros[i].RotuloX, m.Registros[i].RotuloY}), p[0].Aneis[0][0]);
    }
}

// Numbers are read from their whole fields: a table of more than 9,999 records keeps
// them all (as GDAL reads it), and an arc number past the last five digits is not
// taken for another arc.
TEST(ImportaE00, TableCountsAndArcNumbersAreReadWhole) {
    PastaTemporaria pasta;
    {
        // More than 9,999 records, so the count in the table header needs five digits.
        constexpr int n = 10003;
        std::string s = CabecalhoE00 + "LAB  2\n";
        for (int i = 1; i <= n; ++i) {
            const std::string x = std::to_string(i) + ".5";
            // Each label takes a line with the identifier and its point, then a line of four more
            // coordinates.
            s += D(i, 10) + D(0, 10) + D(x, 14) + D("2.0", 14) + "\n" + D(x, 14) + D("2.0", 14) + D(x, 14) +
                 D("2.0", 14) + "\n";
        }
        s += D(-1, 10) + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
        s += "IFO  2\n" + TabelaInfo("PTS.PAT", {{"PTS#", 4, 5, 5}, {"PTS-ID", 4, 5, 5}}, n);
        for (int i = 1; i <= n; ++i)
            s += D(i, 11) + D(i, 11) + "\n";
        s += "EOI\nEOS\n";
        const std::string nome = pasta.Grava("pts.e00", s);
        ImportaE00(nome);
        const Mapa m = LeMapa(pasta / "pts.MAP");
        const std::vector<teste::FeicaoOgr> ogr = teste::LeComOgr(nome, "LAB");
        ASSERT_EQ(ogr.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(m.Registros.size(), ogr.size());
        // The last code keeps all five characters of 10003.
        EXPECT_EQ(m.Registros.back().Codigo, "10003");
        EXPECT_EQ(m.Registros.back().Pontos, teste::LeitorWkt(ogr.back().Wkt).Partes()[0].Aneis[0]);
    }
    {
        std::string t = "ARC  2\n" + Arco(1, 0, 0, {{"0.0", "0.0"}, {"1.0", "1.0"}});
        // Arc 100002 has six digits. Read by its last five, 00002, it would be taken for arc 2.
        t += Arco(100002, 0, 0, {{"7.0", "7.0"}, {"8.0", "8.0"}}) + FimSecao;
        t += "IFO  2\n" + Tabela("X.AAT", 1, 1) + Item("X-ID", 4, '5') + D(1, 11) + "\n";
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        ImportaE00(pasta.Grava("x.e00", t));
        ASSERT_EQ(msg.Textos().size(), 1u);
        EXPECT_EQ(msg.Textos()[0].rfind("Excedeu m\xE1ximo de arcos", 0), 0u) << msg.Textos()[0];
        const Mapa m = LeMapa(pasta / "x.MAP");
        ASSERT_EQ(m.Registros.size(), 1u);
        // The oversized arc is left out with its message, and arc 1 stays untouched.
        EXPECT_EQ(m.Registros[0].Pontos, P({{0, 0}, {1, 1}}));
    }
}

// What the map cannot hold is told once, naming the file, what and how many: a
// polygon without arcs, names longer than a record keeps; a compressed export is
// refused by name.
TEST(ImportaE00, WhatTheMapCannotHoldIsTold) {
    std::string s =
        CabecalhoE00 + "ARC  2\n" + Arco(1, 1, 2, {{"0.0", "0.0"}, {"1.0", "0.0"}, {"0.0", "1.0"}, {"0.0", "0.0"}});
    s += FimSecao + "CNT  2\n" + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
    // Polygon 2's centroid is at (0.2,0.2) and polygon 3's at (9,9); neither has a label line.
    s += D(0, 10) + D("0.2", 14) + D("0.2", 14) + "\n" + D(0, 10) + D("9.0", 14) + D("9.0", 14) + "\n" + FimSecao;
    s += "IFO  2\n" + TabelaInfo("COB.PAT", {{"COB#", 4, 5, 5}, {"COB-ID", 4, 5, 5}, {"NOME", 40, 40, 2}}, 3);
    // The outer polygon's row ends after its two identifiers, with no NOME.
    s += D(1, 11) + D(0, 11) + "\n";
    s += D(2, 11) + D(1, 11) + E("Um nome de municipio bem comprido demais", 40) + "\n";
    s += D(3, 11) + D(2, 11) + E("Sem arcos", 40) + "\n";
    s += "EOI\nEOS\n";
    PastaTemporaria pasta;
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaE00(pasta.Grava("cob.e00", s), [](const std::vector<std::string>&, EscolhaCampos) {
        return EscolhaCampos{0, 1};
    });
    const Mapa m = LeMapa(pasta / "cob.MAP");
    ASSERT_EQ(m.Registros.size(), 1u);
    // The 40-character name is cut to 25, "Um nome de municipio bem " with its blank, and that
    // blank then goes, leaving 24 characters.
    EXPECT_EQ(m.Registros[0].Nome, "Um nome de municipio bem"); // trailing blanks go after the cut
    ASSERT_EQ(msg.Textos().size(), 1u);
    const std::string t = msg.Textos()[0];
    EXPECT_NE(t.find("cob.e00"), std::string::npos) << t;
    EXPECT_NE(t.find("Um nome de municipio bem comprido demais"), std::string::npos) << t;
    EXPECT_NE(t.find("Sem arcos"), std::string::npos) << t;

    msg.Limpa();
    std::string comprimido = s;
    // Turns the header's "EXP  0" into "EXP  1"; the import must refuse it, write no map and name
    // z.e00 in its one message.
    comprimido[5] = '1';
    EXPECT_EQ(ImportaE00(pasta.Grava("z.e00", comprimido)), "");
    EXPECT_FALSE(std::filesystem::exists(pasta / "z.MAP"));
    ASSERT_EQ(msg.Textos().size(), 1u);
    EXPECT_NE(msg.Textos()[0].find("z.e00"), std::string::npos) << msg.Textos()[0];
}

// Binary items take the width of their bytes in the export: a 2-byte integer 6
// characters, an 8-byte float 24 in a single-precision coverage. The items after
// them are read where GDAL reads them.
TEST(ImportaE00, BinaryItemsTakeTheWidthOfTheirBytesAsGdalReadsThem) {
    std::string s = CabecalhoE00 + "LAB  2\n";
    for (int i = 1; i <= 2; ++i) {
        const std::string x = std::to_string(i) + ".5";
        s += D(i, 10) + D(0, 10) + D(x, 14) + D("2.0", 14) + "\n" + D(x, 14) + D("2.0", 14) + D(x, 14) + D("2.0", 14) +
             "\n";
    }
    s += D(-1, 10) + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
    s += "IFO  2\n" +
         TabelaInfo("PTS.PAT", {{"PTS-ID", 4, 5, 5}, {"PEQ", 2, 5, 5}, {"VALOR", 8, 18, 6}, {"NOME", 6, 6, 2}}, 2);
    s += D(1, 11) + D(7, 6) + D("2.500000000000000E+00", 24) + E("Alfa", 6) + "\n";
    s += D(2, 11) + D(14, 6) + D("5.000000000000000E+00", 24) + E("Beta", 6) + "\n";
    s += "EOI\nEOS\n";
    PastaTemporaria pasta;
    const std::string nome = pasta.Grava("pts.e00", s);
    std::vector<std::string> candidatos;
    ImportaE00(nome, [&](const std::vector<std::string>& c, EscolhaCampos) {
        candidatos = c;
        // Candidate 1 is PEQ for the code and candidate 3 is NOME for the name; a wrong width for
        // PEQ or VALOR would misplace NOME.
        return EscolhaCampos{1, 3};
    });
    EXPECT_EQ(candidatos, (std::vector<std::string>{"PTS-ID", "PEQ", "VALOR", "NOME"}));
    const Mapa m = LeMapa(pasta / "pts.MAP");
    const std::vector<teste::FeicaoOgr> ogr = teste::LeComOgr(nome, "LAB");
    ASSERT_EQ(ogr.size(), 2u);
    ASSERT_EQ(m.Registros.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // Leading blanks go only while more than 4 characters remain.
        EXPECT_EQ(m.Registros[i].Codigo, D(ogr[i].Campos.at("PEQ"), 4));
        EXPECT_EQ(m.Registros[i].Nome, ogr[i].Campos.at("NOME"));
    }
}

// Labels that share an identifier (0, as many coverages leave them): each record is
// placed at its own label, where GDAL places it, not all at the first label with that identifier.
TEST(ImportaE00, PointsWithRepeatedIdentifiersStayAtTheirOwnLabelsAsGdalReadsThem) {
    // Two labels share identifier 0 and one has 9, each at its own x.
    const int ids[] = {0, 0, 9};
    std::string s = CabecalhoE00 + "LAB  2\n";
    for (int i = 0; i < 3; ++i) {
        const std::string x = std::to_string(i + 1) + ".5";
        s += D(ids[i], 10) + D(0, 10) + D(x, 14) + D("2.0", 14) + "\n" + D(x, 14) + D("2.0", 14) + D(x, 14) +
             D("2.0", 14) + "\n";
    }
    s += D(-1, 10) + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n";
    s += "IFO  2\n" + TabelaInfo("PTS.PAT", {{"PTS#", 4, 5, 5}, {"PTS-ID", 4, 5, 5}, {"NOME", 6, 6, 2}}, 3);
    for (int i = 0; i < 3; ++i)
        s += D(i + 1, 11) + D(ids[i], 11) + E("n" + std::to_string(i + 1), 6) + "\n";
    s += "EOI\nEOS\n";
    PastaTemporaria pasta;
    const std::string nome = pasta.Grava("pts.e00", s);
    // Choice {0,1} uses the identifier for the code; the table's rows give the names.
    ImportaE00(nome, [](const std::vector<std::string>&, EscolhaCampos) { return EscolhaCampos{0, 1}; });
    const Mapa m = LeMapa(pasta / "pts.MAP");
    const std::vector<teste::FeicaoOgr> ogr = teste::LeComOgr(nome, "LAB");
    ASSERT_EQ(ogr.size(), 3u);
    ASSERT_EQ(m.Registros.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ogr[i].Campos.at("NOME"));
        EXPECT_EQ(m.Registros[i].Nome, ogr[i].Campos.at("NOME"));
        EXPECT_EQ(m.Registros[i].Pontos, teste::LeitorWkt(ogr[i].Wkt).Partes()[0].Aneis[0]);
    }
}

// A polygon whose arcs pass twice through the first vertex (two loops touching
// there): every vertex is drawn, the record starting at a vertex the ring does not
// come back to, where a start at the shared vertex would cut the second loop short.
TEST(ImportaE00, LoopsThroughTheFirstVertexAreDrawnWhole) {
    // Arcs 1 and 2 both start and end at (0,0) and both lie between polygons 1 and 2.
    std::string s = "ARC  2\n" + Arco(1, 1, 2, {{"0.0", "0.0"}, {"4.0", "0.0"}, {"4.0", "4.0"}, {"0.0", "0.0"}});
    s += Arco(2, 1, 2, {{"0.0", "0.0"}, {"-2.0", "-1.0"}, {"-1.0", "-2.0"}, {"0.0", "0.0"}}) + FimSecao;
    s += "CNT  2\n" + D(0, 10) + D("0.0", 14) + D("0.0", 14) + "\n" + D(0, 10) + D("2.0", 14) + D("1.0", 14) + "\n";
    s += FimSecao + "IFO  2\n" + Tabela("C.PAT", 1, 2) + Item("C-ID", 4, '5') + D(0, 11) + "\n" + D(1, 11) + "\n";
    PastaTemporaria pasta;
    ImportaE00(pasta.Grava("c.e00", s));
    const Mapa m = LeMapa(pasta / "c.MAP");
    ASSERT_EQ(m.Registros.size(), 1u);
    // The expected ring starts at (4,0), after the shared vertex, and holds both loops in full.
    EXPECT_EQ(teste::AneisDesenhados(m.Registros[0]),
              teste::AneisOrdenados({{{4, 0}, {4, 4}, {0, 0}, {-2, -1}, {-1, -2}, {0, 0}}}));
}

// ---- shapefiles, bytes laid out by hand -------------------------------------------

std::string LE32(std::int32_t v) {
    // Shifting the unsigned value gives the two's-complement bytes of negatives too, low byte
    // first.
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>(u >> 24)};
}
std::string BE32(std::int32_t v) {
    std::string s = LE32(v);
    // Same bytes in reverse order, as the shapefile's big-endian fields need.
    return {s[3], s[2], s[1], s[0]};
}
std::string F64(double d) {
    // The double's 64-bit pattern, low byte first.
    const auto u = std::bit_cast<std::uint64_t>(d);
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

struct Forma {
    // tipo is the shapefile shape type; partes holds one vertex list per part.
    int tipo;
    std::vector<std::vector<std::pair<double, double>>> partes;
};

std::string Conteudo(const Forma& f) {
    std::string c = LE32(f.tipo);
    // Type 0 is a null shape: only the type is written. Type 1 writes x then y of the first
    // vertex.
    if (f.tipo == 0) return c;
    if (f.tipo == 1) return c + F64(f.partes[0][0].first) + F64(f.partes[0][0].second);
    // The ±1e300 starting values are replaced by the first vertex, so the box spans every part.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    int n = 0;
    std::string inicios, pontos;
    for (const auto& parte : f.partes) {
        // Each part's start is the running point count; comFuro's parts of 5 and 4 points start at
        // 0 and 5, with n = 9.
        inicios += LE32(n);
        for (const auto& [x, y] : parte) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            pontos += F64(x) + F64(y);
            ++n;
        }
    }
    return c + F64(x0) + F64(y0) + F64(x1) + F64(y1) + LE32(static_cast<int>(f.partes.size())) + LE32(n) + inicios +
           pontos;
}

std::string Shape(int tipo, const std::vector<Forma>& formas) {
    std::string corpo;
    int numero = 1;
    for (const Forma& f : formas) {
        const std::string c = Conteudo(f);
        // Record header: number from 1, then the content length in 16-bit words. A point's 20
        // bytes give 10.
        corpo += BE32(numero++) + BE32(static_cast<int>(c.size() / 2)) + c;
    }
    // The file length counts the 100-byte header, also in words. The box is always -10,-20 to
    // 30,40 whatever the shapes hold, and 32 zero bytes fill the Z and M ranges.
    std::string h = BE32(9994) + std::string(20, '\0') + BE32(static_cast<int>((100 + corpo.size()) / 2)) + LE32(1000) +
                    LE32(tipo) + F64(-10) + F64(-20) + F64(30) + F64(40) + std::string(32, '\0');
    return h + corpo;
}

// Writes the table through the DBF writer. Fields are numbered from 1 for PutFieldDBF, and each
// row is reset to blanks so an earlier row's text never shows through.
void GravaDbf(const std::string& nome, const std::vector<CampoDBF>& campos,
              const std::vector<std::vector<std::string>>& linhas, std::uint8_t idioma = 0x57) {
    dbfRecord h;
    CreateDBF(h, nome, campos, idioma);
    std::string reg(h.TamRegistro, ' ');
    for (const auto& l : linhas) {
        reg.assign(h.TamRegistro, ' ');
        for (std::size_t i = 0; i < l.size(); ++i)
            PutFieldDBF(h, static_cast<int>(i) + 1, l[i], reg.data());
        AppendDBF(h, reg.data());
    }
    CloseDBF(h);
}

TEST(ImportaSHP, PolygonWithHoleGivesTwoRecordsAndLongCodesLoseSevenCharacters) {
    PastaTemporaria pasta;
    const Forma comFuro{5, {{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 1}}}};
    const Forma ponto{1, {{{7, 8}}}};
    const Forma nula{0, {}};
    const Forma linha{3, {{{0, 0}, {2, 0}, {2, 2}}}};
    // The null shape at index 2 gives no record; its row "36" must not shift the later rows'
    // codes.
    pasta.Grava("s.shp", Shape(5, {comFuro, ponto, nula, linha}));
    GravaDbf(pasta / "S.DBF", {{"GEOCOD", 'C', 12}, {"NOME", 'C', 30}},
             {{"123456789012", "Municipio de Sao Jose dos Campos"}, {"35", "P"}, {"36", "Nulo"}, {"37", "L"}});
    std::vector<std::string> candidatos;
    ImportaSHP(pasta / "s.shp", [&](const std::vector<std::string>& c, EscolhaCampos p) {
        candidatos = c;
        return p;
    });
    EXPECT_EQ(candidatos, (std::vector<std::string>{"GEOCOD", "NOME"}));
    const Mapa m = LeMapa(pasta / "s.MAP");
    // The map's bounds equal the fixed box Shape writes in the file header.
    EXPECT_EQ(m.Cabecalho.MinX, -10);
    EXPECT_EQ(m.Cabecalho.MinY, -20);
    EXPECT_EQ(m.Cabecalho.MaxX, 30);
    EXPECT_EQ(m.Cabecalho.MaxY, 40);
    ASSERT_EQ(m.Registros.size(), 4u);
    for (int i : {0, 1}) {
        // The outer ring and the hole share the first row. Its 12-character code loses 7, leaving
        // "89012".
        EXPECT_EQ(m.Registros[i].Codigo, "89012");
        // The name is cut to 25 characters, ending at "dos".
        EXPECT_EQ(m.Registros[i].Nome, "Municipio de Sao Jose dos");
        EXPECT_EQ(m.Registros[i].Tipo, TipoPoligono);
        EXPECT_EQ(m.Registros[i].RotuloX, 2);
    }
    EXPECT_EQ(m.Registros[0].Pontos.size(), 5u);
    EXPECT_EQ(m.Registros[1].Pontos, P({{1, 1}, {2, 1}, {2, 2}, {1, 1}}));
    EXPECT_EQ(m.Registros[2].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[2].Pontos, P({{7, 8}}));
    EXPECT_EQ(m.Registros[3].Codigo, "37");
    EXPECT_EQ(m.Registros[3].Tipo, TipoLinha);
    EXPECT_EQ(m.Registros[3].RotuloX, 1);
}

// A measured point keeps X and Y; its M value is told as left out only when it is one
// (below -1e38 a shapefile stores "no data").
TEST(ImportaSHP, MeasuresAreToldOnlyWhenTheyHoldData) {
    // -1e39 lies below -1e38, the no-data range, while 5.0 is a real measure.
    for (const double m : {-1e39, 5.0}) {
        PastaTemporaria pasta;
        const std::string conteudo = LE32(21) + F64(1.5) + F64(2.5) + F64(m);
        // The header is built with no shapes and the type-21 record appended after it, so the
        // header's file length counts only the 100 header bytes.
        pasta.Grava("m.shp", Shape(21, {}) + BE32(1) + BE32(static_cast<int>(conteudo.size() / 2)) + conteudo);
        GravaDbf(pasta / "m.dbf", {{"COD", 'C', 5}, {"NOME", 'C', 5}}, {{"A", "Um"}});
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        ASSERT_EQ(ImportaSHP(pasta / "m.shp"), pasta / "m.MAP");
        const Mapa mapa = LeMapa(pasta / "m.MAP");
        ASSERT_EQ(mapa.Registros.size(), 1u);
        EXPECT_EQ(mapa.Registros[0].Pontos, (std::vector<PontoMapa>{{1.5f, 2.5f}}));
        if (m < -1e38) {
            EXPECT_TRUE(msg.Textos().empty()) << msg.Textos()[0];
        } else {
            ASSERT_EQ(msg.Textos().size(), 1u);
            EXPECT_NE(msg.Textos()[0].find("m.shp"), std::string::npos) << msg.Textos()[0];
            EXPECT_NE(msg.Textos()[0].find(" M "), std::string::npos) << msg.Textos()[0];
        }
    }
}

TEST(ImportaSHP, SameFieldForCodeAndNameSplitsAtTheFirstBlank) {
    PastaTemporaria pasta;
    pasta.Grava("s.shp", Shape(1, {{1, {{{1, 1}}}}, {1, {{{2, 2}}}}, {1, {{{3, 3}}}}}));
    // A code of ten characters keeps them all: only its blank, no character, is past the width.
    GravaDbf(pasta / "s.dbf", {{"ROTULO", 'C', 20}}, {{"1234567 NORTE"}, {"SEMBRANCO"}, {"1234567890 SUL"}});
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    // The answer "S" is given ahead to the one question the import asks.
    msg.Responde("S");
    ImportaSHP(pasta / "s.shp");
    ASSERT_EQ(msg.Registros().size(), 1u);
    EXPECT_EQ(msg.Registros()[0].titulo, "&Aten\xE7\xE3o: separa at\xE9 o primeiro espa\xE7o!");
    EXPECT_EQ(msg.Registros()[0].texto, "Extrair geoc\xF3"
                                        "digo de conte\xFA"
                                        "do do campo ROTULO?");
    const Mapa m = LeMapa(pasta / "s.MAP");
    ASSERT_EQ(m.Registros.size(), 3u);
    // Splitting at the first blank: ten characters before it stay whole as the code and "SUL" is
    // the name.
    EXPECT_EQ(m.Registros[2].Codigo, "1234567890");
    EXPECT_EQ(m.Registros[2].Nome, "SUL");
    EXPECT_EQ(m.Registros[0].Codigo, "1234567 ");
    EXPECT_EQ(m.Registros[0].Nome, "NORTE");
    // With no blank the code is empty and the whole text becomes the name.
    EXPECT_EQ(m.Registros[1].Codigo, "");
    EXPECT_EQ(m.Registros[1].Nome, "SEMBRANCO");
}

TEST(ImportaSHP, DosNamesAreConvertedAndOtherShapeTypesRefused) {
    PastaTemporaria pasta;
    pasta.Grava("s.shp", Shape(1, {{1, {{{1, 1}}}}}));
    // Language byte 2 marks the row's name as DOS text; the map must hold it converted.
    GravaDbf(pasta / "s.dbf", {{"COD", 'C', 5}, {"NOME", 'C', 10}}, {{"1", "S\xC6o"}}, 2);
    ImportaSHP(pasta / "s.shp");
    EXPECT_EQ(LeMapa(pasta / "s.MAP").Registros[0].Nome, "S\xE3o");

    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    // A multipatch (31) has surfaces, which no map record holds; the message names the file.
    pasta.Grava("z.shp", Shape(31, {}));
    EXPECT_EQ(ImportaSHP(pasta / "z.shp"), "");
    ASSERT_EQ(msg.Textos().size(), 1u);
    EXPECT_NE(msg.Textos()[0].find("ShapeType=31: n\xE3o suportado pelo Dorvan"), std::string::npos);
    EXPECT_NE(msg.Textos()[0].find("z.shp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pasta / "z.MAP"));
    // A name with an accent is given in the code page of the messages, not as UTF-8 bytes.
    msg.Limpa();
    // The file name is UTF-8; the message must begin with it converted.
    pasta.Grava("S\xC3\xA3o.shp", Shape(31, {}));
    EXPECT_EQ(ImportaSHP(pasta / "S\xC3\xA3o.shp"), "");
    ASSERT_EQ(msg.Textos().size(), 1u);
    EXPECT_EQ(msg.Textos()[0].rfind("S\xE3o.shp", 0), 0u) << msg.Textos()[0];

    pasta.Grava("semdbf.shp", Shape(1, {}));
    // A shapefile without a table stops the import with ErroES.
    EXPECT_THROW(ImportaSHP(pasta / "semdbf.shp"), ErroES);
}

TEST(ImportaSHP, ALaterVersionTableGivesItsIntegerCodesAndDosNames) {
    PastaTemporaria pasta;
    pasta.Grava("s.shp", Shape(1, {{1, {{{1, 1}}}}, {1, {{{2, 2}}}}}));
    teste::OpcoesDBF o;
    o.versao = 0x30;
    o.idioma = 2;
    pasta.Grava("s.dbf",
                teste::MontaDBF({{"GEOCOD", 'I', 4}, {"NOME", 'C', 10}, {"_NullFlags", '0', 1}},
                                {teste::Bytes32(3550308) + "S\xC6o Jo\xC6o  " + std::string(1, '\0'),
                                 teste::Bytes32(static_cast<std::uint32_t>(-7)) + "Norte     " + std::string(1, '\0')},
                                o));
    std::vector<std::string> candidatos;
    ImportaSHP(pasta / "s.shp", [&](const std::vector<std::string>& c, EscolhaCampos p) {
        candidatos = c;
        return p;
    });
    EXPECT_EQ(candidatos, (std::vector<std::string>{"GEOCOD", "NOME"}));
    const Mapa m = LeMapa(pasta / "s.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Codigo, "3550308");
    EXPECT_EQ(m.Registros[0].Nome, "S\xE3o Jo\xE3o");
    EXPECT_EQ(m.Registros[1].Codigo, "-7");
    EXPECT_EQ(m.Registros[1].Nome, "Norte");
}

TEST(ImportaSHP, PartsBeyondARecordAreTruncatedWithAMessage) {
    PastaTemporaria pasta;
    // One line part of MaxPontosMapa + 5 vertices.
    Forma longa{3, {{}}};
    for (int i = 0; i < MaxPontosMapa + 5; ++i)
        longa.partes[0].push_back({i, 0});
    pasta.Grava("s.shp", Shape(3, {longa}));
    GravaDbf(pasta / "s.dbf", {{"COD", 'C', 5}, {"NOME", 'C', 30}}, {{"1", "Um rio de nome bem comprido"}});
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaSHP(pasta / "s.shp");
    // The second message counts the name cut to 25 characters.
    ASSERT_EQ(msg.Textos().size(), 2u);
    // The first message begins with the name cut to 25 characters.
    EXPECT_EQ(msg.Textos()[0], "Um rio de nome bem compri:1=32771 truncado");
    EXPECT_TRUE(std::regex_search(msg.Textos()[1], std::regex("\\b1 nome\\b[^\\n]*\\bcortado\\b"))) << msg.Textos()[1];
    EXPECT_FALSE(teste::UmNoPlural(msg.Textos()[1])) << msg.Textos()[1];
    const Mapa m = LeMapa(pasta / "s.MAP");
    ASSERT_EQ(m.Registros.size(), 1u);
    EXPECT_EQ(m.Registros[0].Pontos.size(), static_cast<std::size_t>(MaxPontosMapa));
}

TEST(ImportaSHP, ARecordOfManyPartsIsNamedAndStillConverted) {
    PastaTemporaria pasta;
    Forma muitas{3, {}};
    // 1501 two-point parts in one record, each becoming its own map record.
    for (int i = 0; i < 1501; ++i)
        muitas.partes.push_back({{i, 0}, {i, 1}});
    pasta.Grava("p.shp", Shape(3, {muitas}));
    GravaDbf(pasta / "p.dbf", {{"COD", 'C', 5}, {"NOME", 'C', 5}}, {{"1", "A"}});
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaSHP(pasta / "p.shp");
    EXPECT_EQ(msg.Textos(), std::vector<std::string>{"Parts=1501"});
    const Mapa m = LeMapa(pasta / "p.MAP");
    ASSERT_EQ(m.Registros.size(), 1501u);
    EXPECT_EQ(m.Registros[1500].Pontos, P({{1500, 0}, {1500, 1}}));
}

// Each DBF row goes with one shape: a DBF cut short would have made a map of the
// first shapes only, reported as done.
TEST(ImportaSHP, ADbfCutShortStopsTheImportWithAnInputOutputError) {
    PastaTemporaria pasta;
    pasta.Grava("s.shp", Shape(1, {{1, {{{1, 1}}}}, {1, {{{2, 2}}}}, {1, {{{3, 3}}}}, {1, {{{4, 4}}}}}));
    // Each row is 16 bytes: a deletion byte, 5 for COD and 10 for NOME.
    GravaDbf(pasta / "s.dbf", {{"COD", 'C', 5}, {"NOME", 'C', 10}}, {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}});
    const std::string dbf = pasta.Le("s.dbf");
    // Dropping the last byte and 16 + 8 more leaves two whole rows of the four the header
    // declares.
    pasta.Grava("s.dbf", dbf.substr(0, dbf.size() - 1 - 16 - 8)); // one and a half records gone
    try {
        ImportaSHP(pasta / "s.shp");
        ADD_FAILURE() << "imported";
    } catch (const ErroES& e) {
        // The error names the table, not the .shp, and no map is left.
        EXPECT_EQ(e.Arquivo(), pasta / "s.dbf");
        // Both counts: what the header declares and what the file holds.
        EXPECT_TRUE(std::regex_search(e.Motivo(), std::regex("\\b4\\b.*\\b2\\b"))) << e.Motivo();
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "s.MAP"));
}

TEST(ImportaArcShape, DamagedFilesEndWithAnErrorOrAMap) {
    PastaTemporaria pasta;
    // Runs damaged copies of the polygon export through ImportaE00; per the test's name, each must
    // end with an error or a map.
    teste::ImportaDanificados(
        pasta, "c.e00", PoligonosE00(), [](const std::string& a) { return ImportaE00(a); }, 60);
    GravaDbf(pasta / "s.dbf", {{"GEOCOD", 'C', 12}, {"NOME", 'C', 30}},
             {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}});
    const Forma comFuro{5, {{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 1}}}};
    const Forma linha{3, {{{0, 0}, {2, 0}, {2, 2}}}};
    // The same for the shapefile with a hole, a point, a null shape and a line, against a four-row
    // table.
    teste::ImportaDanificados(
        pasta, "s.shp", Shape(5, {comFuro, {1, {{{7, 8}}}}, {0, {}}, linha}),
        [](const std::string& a) { return ImportaSHP(a); }, 60);
}

} // namespace
} // namespace dorvan
