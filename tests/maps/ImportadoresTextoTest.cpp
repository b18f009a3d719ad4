/*
 * Tests the map importers for BND (text and binary), WPT, XY, MME, BNA and MIF/MID. Each test
 * writes its input into a PastaTemporaria, runs one importer, then reads the .MAP it wrote back
 * with LeMapa to check the header bounds and each record's kind, code, name, vertices and label.
 * Importers that let the user pick fields get an EscolhaGravada callback, which records what it
 * was offered. Messages the importers post are read from a MensagensRoteiro held by a UsaMensagens
 * in the same scope. Several MIF cases check the result against GDAL's own reading of the same
 * file, through ogr2ogr.
 */
#include "maps/Importadores.h"

#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"
#include "support/ApoioTeste.h"
#include "ApoioImportadores.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <regex>
#include <string>

namespace dorvan {
namespace {

using teste::PastaTemporaria;

// Gives the four IEEE bytes of a float, least significant first, so binary BND records come out
// byte for byte the same on any host; bit_cast keeps the exact bit pattern. For example, 1.0f is
// 0x3F800000, giving the bytes 00 00 80 3F.
std::string F32(float f) {
    const auto u = std::bit_cast<std::uint32_t>(f);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>(u >> 24)};
}

// A chooser that keeps what it was offered and answers with fixed selections.
struct EscolhaGravada {
    // The field texts the importer offered; this stays empty if the chooser was never called.
    std::vector<std::string> candidatos;
    // Holds the default the importer passed in; it reads {-9, -9} until the chooser has run.
    EscolhaCampos padrao{-9, -9};
    // When this is empty, the chooser answers with the importer's own default, as if the user had
    // accepted it.
    std::optional<EscolhaCampos> resposta;
    // The lambda captures this, so the EscolhaGravada must outlive every call made through the
    // function it returns.
    EscolheNomeFn Fn() {
        return [this](const std::vector<std::string>& c, EscolhaCampos p) {
            candidatos = c;
            padrao = p;
            return resposta ? *resposta : p;
        };
    }
};

// Builds a vector from a braced list, so EXPECT_EQ can compare Pontos against a literal.
std::vector<PontoMapa> P(std::initializer_list<PontoMapa> l) { return l; }

// With EEspaco only the space character counts as blank: an all-space string becomes empty, and
// the tab at the front of "\tx " survives while the trailing space goes.
TEST(AparaBrancos, RemovesLeadingAndTrailingBlanksOnly) {
    EXPECT_EQ(TiraBrancos("  a b  ", EEspaco), "a b");
    EXPECT_EQ(TiraBrancos("   ", EEspaco), "");
    EXPECT_EQ(TiraBrancos("\tx ", EEspaco), "\tx");
}

// The output keeps the folder and the stem and takes an upper-case .MAP extension. Extensions
// match in any case, so .Shp is foreign and .map is not. A .MAP path comes back from
// ImportaMapaEstrangeiro unchanged.
TEST(ImportaMapa, OutputNameAndDispatchByUpperCasedExtension) {
    EXPECT_EQ(NomeMapaSaida("/a/b/estados.bna"), "/a/b/estados.MAP");
    EXPECT_TRUE(MapaEstrangeiro("x.e00"));
    EXPECT_TRUE(MapaEstrangeiro("x.Shp"));
    EXPECT_FALSE(MapaEstrangeiro("x.map"));
    EXPECT_EQ(ImportaMapaEstrangeiro("/a/b/x.MAP"), "/a/b/x.MAP");
}

TEST(ImportaBND, TextFormKeepsCornerBoundsAndWritesPointsAndPolygons) {
    PastaTemporaria pasta;
    // Uses CRLF endings. A "_CORNERS" record of count 2 gives the two corners of the bounds, count
    // 1 gives a point and count 4 a polygon.
    const std::string nome =
        pasta.Grava("m.bnd", "\"_CORNERS\",2\r\n-10,-20\r\n30,40\r\n"
                             "\"Vila\",1\r\n1.5,2.5\r\n"
                             "\"Um nome muito comprido de mais\",4\r\n0,0\r\n4,0\r\n4,4\r\n0,0\r\n");
    // The importer returns the path of the .MAP it wrote next to the input.
    ASSERT_EQ(ImportaBND(nome), pasta / "m.MAP");
    const Mapa m = LeMapa(pasta / "m.MAP");
    EXPECT_EQ(m.Cabecalho.MinX, -10);
    EXPECT_EQ(m.Cabecalho.MinY, -20);
    EXPECT_EQ(m.Cabecalho.MaxX, 30);
    EXPECT_EQ(m.Cabecalho.MaxY, 40);
    // Only two records come out, because the corners feed the header instead of becoming a record.
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[0].Codigo, "Vila");
    EXPECT_EQ(m.Registros[0].RotuloX, 1.5f);
    EXPECT_EQ(m.Registros[1].Tipo, TipoPoligono);
    // Trace of the long name: the code keeps its first 10 characters ("Um nome mu") and the name
    // its first 25 ("Um nome muito comprido de").
    EXPECT_EQ(m.Registros[1].Codigo, "Um nome mu");
    EXPECT_EQ(m.Registros[1].Nome, "Um nome muito comprido de");
    EXPECT_EQ(m.Registros[1].Pontos.size(), 4u);
}

// A first line of "_CORNERS" with any count but 2 is refused: the import returns an empty path,
// posts exactly one message and writes no .MAP.
TEST(ImportaBND, OtherFirstLineIsRefusedWithoutOutput) {
    PastaTemporaria pasta;
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    EXPECT_EQ(ImportaBND(pasta.Grava("m.bnd", "\"_CORNERS\",3\n")), "");
    EXPECT_EQ(msg.Textos(),
              std::vector<std::string>{"Falta \"_CORNERS\": Use o EpiMap para ler e salvar este arquivo."});
    EXPECT_FALSE(std::filesystem::exists(pasta / "m.MAP"));
}

TEST(ImportaBND, BadCountOrMissingVerticesNameFileAndLine) {
    PastaTemporaria pasta;
    // One body has a count that is not a number; the other declares 3 vertices but ends after one.
    // Both must throw ErroES naming the file, with a reason that points to a line.
    for (const std::string& corpo : {std::string("\"_CORNERS\",2\n0,0\n1,1\n\"A\",x\n"),
                                     std::string("\"_CORNERS\",2\n0,0\n1,1\n\"A\",3\n0,0\n")}) {
        const std::string nome = pasta.Grava("m.bnd", corpo);
        try {
            ImportaBND(nome);
            ADD_FAILURE() << "accepted " << corpo;
        } catch (const ErroES& e) {
            EXPECT_EQ(e.Arquivo(), nome);
            EXPECT_NE(e.Motivo().find("linha "), std::string::npos) << e.Motivo();
        }
    }
}

// Builds one binary BND record: a 40-byte header with the vertex count as a little-endian 16-bit
// value in bytes 0-1, the name padded with spaces to 20 bytes at offset 4, and zeros elsewhere,
// followed by X,Y float pairs. For example, "Lago" with 4 vertices gives 40 + 4*8 = 72 bytes.
// Names longer than 20 characters are cut by resize.
std::string RegistroBND(const std::string& nome, std::vector<PontoMapa> v) {
    std::string s(40, '\0');
    s[0] = static_cast<char>(v.size() & 0xFF);
    s[1] = static_cast<char>(v.size() >> 8);
    std::string n = nome;
    n.resize(20, ' ');
    s.replace(4, 20, n);
    for (const PontoMapa& p : v)
        s += F32(p.X) + F32(p.Y);
    return s;
}

// In binary form the "_CORNERS" record widens the bounds to -50..70 by -60..80, yet no record is
// written for it. The 4-vertex record becomes a polygon and the 1-vertex record a point.
TEST(ImportaBND, BinaryFormCornersWidenBoundsButAreNotWritten) {
    PastaTemporaria pasta;
    std::string b = " Epi Map Boundary\r\n";
    // The signature line is padded with zero bytes to 22 bytes, and the first record starts there.
    b.resize(22, '\0');
    b += RegistroBND("Lago", {{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    b += RegistroBND("_CORNERS", {{-50, -60}, {70, 80}});
    b += RegistroBND("Poco", {{3, 4}});
    const std::string nome = pasta.Grava("b.bnd", b);
    ASSERT_EQ(ImportaBND(nome), pasta / "b.MAP");
    const Mapa m = LeMapa(pasta / "b.MAP");
    EXPECT_EQ(m.Cabecalho.MinX, -50);
    EXPECT_EQ(m.Cabecalho.MinY, -60);
    EXPECT_EQ(m.Cabecalho.MaxX, 70);
    EXPECT_EQ(m.Cabecalho.MaxY, 80);
    ASSERT_EQ(m.Registros.size(), 2u);
    EXPECT_EQ(m.Registros[0].Nome, "Lago");
    EXPECT_EQ(m.Registros[0].Tipo, TipoPoligono);
    EXPECT_EQ(m.Registros[1].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[1].Pontos, P({{3, 4}}));

    // A record cut short names its byte offset.
    pasta.Grava("b.bnd", b.substr(0, b.size() - 3));
    try {
        ImportaBND(nome);
        ADD_FAILURE();
    } catch (const ErroES& e) {
        // The last record, "Poco", is 40 header bytes plus one 8-byte pair, so b.size() - 48 is
        // where it starts. Removing 3 bytes cuts that record short, and the error must report its
        // starting offset.
        EXPECT_NE(e.Motivo().find("byte " + std::to_string(b.size() - 48)), std::string::npos) << e.Motivo();
    }
}

TEST(ImportaWPT, HemispheresAndDegreeWidths) {
    PastaTemporaria pasta;
    // Only lines that start with "W" become waypoints; the H, blank and X lines add nothing, and a
    // word after the longitude is ignored.
    const std::string nome = pasta.Grava("w.wpt", "H  SOFTWARE\n\n"
                                                  "W  ABC123 S2330.5000 O04630.2500 extra\n"
                                                  "W  NORTE1 N0130.0000 E01015.0000\n"
                                                  "X  ignorada\n");
    ASSERT_EQ(ImportaWPT(nome), pasta / "w.MAP");
    const Mapa m = LeMapa(pasta / "w.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    const RegistroMapa& a = m.Registros[0];
    EXPECT_EQ(a.Codigo, "ABC123");
    EXPECT_EQ(a.Nome, "ABC123");
    EXPECT_EQ(a.Tipo, TipoPonto);
    // Coordinates are degrees followed by decimal minutes. O04630.2500 gives 46 + 30.25/60 =
    // 46.504166, made negative for O; S2330.5000 gives 23 + 30.5/60 = 23.508333, made negative for
    // S.
    EXPECT_NEAR(a.Pontos[0].X, -46.504166, 1e-5);
    EXPECT_NEAR(a.Pontos[0].Y, -23.508333, 1e-5);
    // The id serves as both the code and the name, and the label sits on the point itself.
    EXPECT_EQ(a.RotuloX, a.Pontos[0].X);
    // N and E stay positive: E01015.0000 gives 10 + 15/60 = 10.25 and N0130.0000 gives 1 + 30/60 =
    // 1.5.
    EXPECT_NEAR(m.Registros[1].Pontos[0].X, 10.25, 1e-5);
    EXPECT_NEAR(m.Registros[1].Pontos[0].Y, 1.5, 1e-5);
    EXPECT_NEAR(m.Cabecalho.MinX, -46.504166, 1e-5);
    EXPECT_NEAR(m.Cabecalho.MaxY, 1.5, 1e-5);
}

TEST(ImportaXY, KindsFromClosureAndCount) {
    PastaTemporaria pasta;
    // The "!" lines and the one units line come before the data. A "name,x,y" line opens a record
    // and bare "x,y" lines add to it. A run that returns to its first vertex is a polygon; if more
    // pairs follow after that, they start a new record under the same name.
    const std::string nome = pasta.Grava("x.xy", "! comentario\n!outro\nunidades\n"
                                                 "Area,0,0\n4,0\n4,4\n0,0\n"
                                                 "1,1\n2,1\n1,1\n" // another ring under the same name
                                                 "Linha,0,0\n4,0\n4,4\n"
                                                 "Ponto,7,8\n"
                                                 "linha ignorada\n");
    ImportaXY(nome);
    const Mapa m = LeMapa(pasta / "x.MAP");
    // The Area text yields two polygons, then a line (open, 3 vertices) and a point (one vertex).
    // The last line, with no coordinates, adds no record.
    ASSERT_EQ(m.Registros.size(), 4u);
    EXPECT_EQ(m.Registros[0].Tipo, TipoPoligono);
    EXPECT_EQ(m.Registros[0].Pontos.size(), 4u);
    EXPECT_EQ(m.Registros[1].Tipo, TipoPoligono);
    EXPECT_EQ(m.Registros[1].Nome, "Area");
    EXPECT_EQ(m.Registros[1].Pontos, P({{1, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(m.Registros[2].Tipo, TipoLinha);
    // A line is labelled at 1-based vertex count div 2: 3 div 2 = 1, which is (0,0).
    EXPECT_EQ(m.Registros[2].RotuloX, 0); // vertex 3 div 2 = 1
    EXPECT_EQ(m.Registros[3].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[3].RotuloY, 8);
    EXPECT_EQ(m.Cabecalho.MaxX, 7);
}

// Text map formats declare no code page: one an editor saved in UTF-8, with or
// without a BOM, gives the names python3 reads; a 1252 file reads as ever.
TEST(ImportadoresTexto, Utf8NamesReadAsTheFileHoldsThem) {
    // These bodies are written in 1252 bytes; ParaUtf8 converts them for the UTF-8 cases, with or
    // without the EF BB BF mark.
    const std::string xy = "! coment\xE1rio\r\nunidades\r\nS\xE3o Paulo,7,8\r\n";
    const std::string bna = "\"Goi\xE2nia\",\"S\xE3o Paulo\",1\r\n9,9\r\n";
    const std::string mme = "[object 1]\r\ntype=point\r\nid=X9\r\nname=S\xE3o Paulo\r\n1=5,5\r\n";
    struct Caso {
        const char* nome;
        std::string arquivo, bytes;
        // When python is true, the reference text comes from python3 reading the UTF-8 file
        // instead of from the raw bytes.
        bool python;
    } casos[] = {
        {"XY in UTF-8 with BOM", "a.xy", "\xEF\xBB\xBF" + ParaUtf8(xy), true},
        {"XY in UTF-8 without BOM", "b.xy", ParaUtf8(xy), true},
        {"XY in 1252 as ever", "c.xy", xy, false},
        {"BNA in UTF-8 with BOM", "d.bna", "\xEF\xBB\xBF" + ParaUtf8(bna), true},
        {"BNA in 1252 as ever", "e.bna", bna, false},
        {"MME in UTF-8 with BOM", "f.mme", "\xEF\xBB\xBF" + ParaUtf8(mme), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        PastaTemporaria pasta;
        const std::string nome = pasta.Grava(c.arquivo, c.bytes);
        const std::string texto = c.python ? teste::TextoUtf8PeloPython(nome) : c.bytes;
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        EscolhaGravada esc;
        // Every file name is one letter, a dot and the extension, so substr(2) gives the extension
        // and substr(0, 1) the stem of the output.
        const std::string ext = c.arquivo.substr(2);
        if (ext == "xy") {
            ImportaXY(nome);
        } else if (ext == "bna") {
            ImportaBNA(nome, esc.Fn());
        } else {
            ImportaMME(nome);
        }
        const Mapa m = LeMapa(pasta / (c.arquivo.substr(0, 1) + ".MAP"));
        ASSERT_EQ(m.Registros.size(), 1u);
        EXPECT_EQ(m.Registros[0].Nome, "S\xE3o Paulo");
        // The imported name must appear in the reference text, so it has to match what the file
        // holds however the file was encoded.
        EXPECT_NE(texto.find(m.Registros[0].Nome), std::string::npos);
        if (ext == "bna") {
            // BNA offers both fields of the first record with their quotes kept, converted to 1252
            // like the name.
            EXPECT_EQ(esc.candidatos, (std::vector<std::string>{"\"Goi\xE2nia\"", "\"S\xE3o Paulo\""}));
        }
        // No message may be posted, so nothing was lost when the names were converted.
        EXPECT_TRUE(msg.Textos().empty());
    }
}

TEST(ImportaMME, HeaderBoundsRunningCodesAndLoopSeparators) {
    PastaTemporaria pasta;
    // The header sets the bounds directly. Here the file has objects of type polygon, line, point,
    // text and one with no type line.
    const std::string nome =
        pasta.Grava("e.mme", "[header]\nmax x=10\nmin x=-10\nmax y=20\nmin y=-20\n"
                             "[object 1]\ntype=polygon\nid=SAO\nname=SAO PAULO\n"
                             "[object 1-loop 1]\n1=0,0\n2=4,0\n3=4,4\n"
                             "[object 1-loop 2]\n4=0,0\n"
                             "[object 1-loop 3]\n5=1,1\n"
                             "[object 2]\ntype=line\nid=RIO\nname=RIO\n1=0,0\n2=1,1\n3=2,2\n4=3,3\n"
                             "[object 3]\ntype=point\nid=X9\nname=Outra\n1=5,5\n"
                             "[object 4]\ntype=text\nid=T\nname=Nada\n1=5,5\n"
                             "[object 5]\nname=Sem tipo\n1=6,6\n");
    ImportaMME(nome);
    const Mapa m = LeMapa(pasta / "e.MAP");
    EXPECT_EQ(m.Cabecalho.MaxX, 10);
    EXPECT_EQ(m.Cabecalho.MinY, -20);
    // Only the polygon, line and point objects give records; the text object and the one without a
    // type give none.
    ASSERT_EQ(m.Registros.size(), 3u);
    // The polygon and the line get the codes 1001 and 1002 in place of their ids SAO and RIO,
    // while the point keeps X9.
    EXPECT_EQ(m.Registros[0].Codigo, "1001");
    EXPECT_EQ(m.Registros[0].Nome, "SAO PAULO");
    // The loop sections do not start new records: all three loops join one polygon of six points,
    // where the file lists five vertices.
    EXPECT_EQ(m.Registros[0].Pontos, P({{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 0}, {1, 1}}));
    EXPECT_EQ(m.Registros[1].Codigo, "1002");
    EXPECT_EQ(m.Registros[1].Tipo, TipoLinha);
    // Label at 1-based vertex 4 div 2 = 2, which is (1,1).
    EXPECT_EQ(m.Registros[1].RotuloX, 1); // vertex 2 of 4
    EXPECT_EQ(m.Registros[2].Codigo, "X9");
    EXPECT_EQ(m.Registros[2].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[2].RotuloX, 5);
}

TEST(ImportaBNA, CountsGiveKindsAndOversizedRecordsAreDropped) {
    PastaTemporaria pasta;
    // The sign of the count picks the kind: -5 gives a line of five vertices, 1 a point, and 3 a
    // polygon.
    std::string corpo = "\"C1\",\"Linha\",-5\n0,0\n1,0\n2,0\n3,0\n4,0\n"
                        "\"C2\",\"Ponto\",1\n9,9\n";
    // A count of 40000 in either sign is over 32766, so the record is dropped with a message. Its
    // vertices are still read, so the record after it parses normally.
    corpo += "\"C3\",\"Enorme\",40000\n";
    for (int i = 0; i < 40000; ++i)
        corpo += "1,1\n";
    corpo += "\"C4\",\"Enorme ao contrario\",-40000\n";
    for (int i = 0; i < 40000; ++i)
        corpo += "1,1\n";
    corpo += "\"C5\",\"Area\",3\n0,0\n5,0\n5,5\n";
    const std::string nome = pasta.Grava("a.bna", corpo);
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    EscolhaGravada esc;
    ImportaBNA(nome, esc.Fn());
    // The chooser is shown the fields of the first record, and its default {0, 1} takes the code
    // from field 0 and the name from field 1.
    EXPECT_EQ(esc.candidatos, (std::vector<std::string>{"\"C1\"", "\"Linha\""}));
    EXPECT_EQ(esc.padrao, (EscolhaCampos{0, 1}));
    EXPECT_EQ(msg.Textos(),
              (std::vector<std::string>{"Pol\xEDgono Enorme excede 32766 pontos: Suprimido",
                                        "Pol\xEDgono Enorme ao contrario excede 32766 pontos: Suprimido"}));
    const Mapa m = LeMapa(pasta / "a.MAP");
    ASSERT_EQ(m.Registros.size(), 3u);
    EXPECT_EQ(m.Registros[0].Tipo, TipoLinha);
    EXPECT_EQ(m.Registros[0].Codigo, "C1");
    EXPECT_EQ(m.Registros[0].Nome, "Linha");
    EXPECT_EQ(m.Registros[0].Pontos.size(), 5u);
    // 5 div 2 = 2, and 1-based vertex 2 is (1,0).
    EXPECT_EQ(m.Registros[0].RotuloX, 1); // vertex 2
    EXPECT_EQ(m.Registros[1].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[2].Tipo, TipoPoligono);
    // MaxX of 9 comes from the point; the dropped records' vertices are all (1,1).
    EXPECT_EQ(m.Cabecalho.MaxX, 9);
}

TEST(ImportaBNA, ChosenFieldsAndLongNameInMessage) {
    PastaTemporaria pasta;
    const std::string nome = pasta.Grava("a.bna", "\"C1\",\"Um nome bem comprido que passa\",\"x\",40000\n");
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    EscolhaGravada esc;
    // {2, 0} takes the code from the third field and the name from the first; the answer is kept
    // for the import of b.bna as well.
    esc.resposta = EscolhaCampos{2, 0};
    try {
        ImportaBNA(nome, esc.Fn());
        ADD_FAILURE();
    } catch (const ErroES& e) {
        EXPECT_NE(e.Motivo().find("linha 2"), std::string::npos) << e.Motivo();
    }
    // The text before the name is cut to 34 characters.
    EXPECT_EQ(msg.Textos(), std::vector<std::string>{"Pol\xEDgono C1 excede 32766 pontos: Suprimido"});

    pasta.Grava("b.bna", "\"C1\",\"Nome\",\"x\",1\n1,2\n");
    // b.bna gets the same recorded answer, so "x" becomes the code and "C1" the name.
    ImportaBNA(pasta / "b.bna", esc.Fn());
    const Mapa m = LeMapa(pasta / "b.MAP");
    ASSERT_EQ(m.Registros.size(), 1u);
    EXPECT_EQ(m.Registros[0].Codigo, "x");
    EXPECT_EQ(m.Registros[0].Nome, "C1");

    pasta.Grava("c.bna", "\"Um nome bem comprido que passa de 34\",40000\n");
    // Clears the earlier message so that only the one from c.bna is checked.
    msg.Limpa();
    try {
        // Called without a chooser; the one field is used for the message. The error from the
        // missing vertices is expected and ignored.
        ImportaBNA(pasta / "c.bna");
    } catch (const ErroES&) {
    }
    EXPECT_EQ(msg.Textos(),
              std::vector<std::string>{"Pol\xEDgono Um nome bem comprido que  excede 32766 pontos: Suprimido"});
}

TEST(ImportaMIF, ObjectsWithAttributesFromTheMidFile) {
    PastaTemporaria pasta;
    // Delimiter ";" with three columns. The .MID holds seven rows for six objects, so the last row
    // ("Sobra") has no object.
    pasta.Grava("m.mif", "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \";\"\nColumns 3\n"
                         "  Nome Char(20)\n  Geocodigo Char(7)\n  Pop Integer\nData\n\n"
                         "Region 2\n  4\n0 0\n4 0\n4 4\n0 0\n  3\n1 1\n2 1\n1 1\n"
                         "    Pen (1,2,0)\n    Center 2 2.5\n"
                         "Point 7 8\n"
                         "Line 0 0 2 4\n"
                         "Pline 5\n0 0\n1 0\n2 0\n3 0\n4 0\n"
                         "Text\n    \"Rio Grande do Norte\"\n  3 3 4 4\n"
                         "Pline Multiple 2\n  2\n0 0\n1 1\n  3\n5 5\n6 6\n7 7\n");
    pasta.Grava("M.MID", "\"Sao Paulo\";\"3550308\";1\n\"Ponto\";\"2\";2\n\"Linha\";\"3\";3\n"
                         "\"Polilinha\";\"4\";4\n\"Texto\";\"5\";5\n\"Multipla\";\"6\";6\n\"Sobra\";\"7\";7\n");
    EscolhaGravada esc;
    ImportaMIF(pasta / "m.mif", esc.Fn());
    // The column names are offered, and the default {1, 0} takes the code from Geocodigo and the
    // name from Nome.
    EXPECT_EQ(esc.candidatos, (std::vector<std::string>{"Nome", "Geocodigo", "Pop"}));
    EXPECT_EQ(esc.padrao, (EscolhaCampos{1, 0}));
    const Mapa m = LeMapa(pasta / "m.MAP");
    ASSERT_EQ(m.Registros.size(), 7u); // a line of two sections gives a record for each
    const RegistroMapa& reg = m.Registros[0];
    EXPECT_EQ(reg.Codigo, "3550308");
    EXPECT_EQ(reg.Nome, "Sao Paulo");
    EXPECT_EQ(reg.Tipo, TipoPoligono);
    // Both rings of the region go into one record, and a final (0,0) brings the path back to the
    // first vertex. The label comes from the Center clause: (2, 2.5).
    EXPECT_EQ(reg.Pontos, P({{0, 0}, {4, 0}, {4, 4}, {0, 0}, {1, 1}, {2, 1}, {1, 1}, {0, 0}}));
    EXPECT_EQ(reg.RotuloX, 2);
    EXPECT_EQ(reg.RotuloY, 2.5f);
    EXPECT_EQ(m.Registros[1].Tipo, TipoPonto);
    EXPECT_EQ(m.Registros[1].Pontos, P({{7, 8}}));
    EXPECT_EQ(m.Registros[2].Tipo, TipoLinha);
    // A two-point Line is labelled at its midpoint, which for (0,0) to (2,4) is (1,2).
    EXPECT_EQ(m.Registros[2].RotuloX, 1);
    EXPECT_EQ(m.Registros[2].RotuloY, 2);
    EXPECT_EQ(m.Registros[3].Tipo, TipoLinha);
    EXPECT_EQ(m.Registros[3].RotuloX, 1); // vertex 5 div 2 = 2
    EXPECT_EQ(m.Registros[4].Nome, "Rio Grande do Norte");
    // The Text object takes its name from the quoted text and its code from that text's first 10
    // characters. Its point is the first corner, (3,3).
    EXPECT_EQ(m.Registros[4].Codigo, "Rio Grande");
    EXPECT_EQ(m.Registros[4].Pontos, P({{3, 3}}));
    EXPECT_EQ(m.Registros[5].Pontos, P({{0, 0}, {1, 1}}));
    // Each section of the Pline Multiple becomes its own record, and both carry the same .MID row
    // ("Multipla").
    EXPECT_EQ(m.Registros[6].Pontos, P({{5, 5}, {6, 6}, {7, 7}}));
    EXPECT_EQ(m.Registros[6].Nome, "Multipla");
}

// An object line of many thousand words (and a long Center clause) is read whole.
TEST(ImportaMIF, LongObjectLinesAreReadWhole) {
    PastaTemporaria pasta;
    std::string mais;
    // 20000 extra " 9" words make lines of about 40000 characters after Point, after Region and
    // after Center.
    for (int i = 0; i < 20000; ++i)
        mais += " 9";
    pasta.Grava("m.mif", "Columns 1\n  Nome Char(5)\nData\nPoint 7 8" + mais + "\nRegion 1" + mais +
                             "\n 3\n0 0\n4 0\n0 0\n Center 1 2" + mais + "\n");
    pasta.Grava("m.mid", "A\nB\n");
    ImportaMIF(pasta / "m.mif");
    const Mapa m = LeMapa(pasta / "m.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    // The extra words are ignored: the point stays at (7,8), the region reads one ring of 3 and
    // the Center gives (1,2).
    EXPECT_EQ(m.Registros[0].Pontos, P({{7, 8}}));
    EXPECT_EQ(m.Registros[1].Pontos.size(), 3u);
    EXPECT_EQ(m.Registros[1].RotuloX, 1);
    EXPECT_EQ(m.Registros[1].RotuloY, 2);
}

TEST(ImportaMIF, RegionWithoutCenterIsLabelledInsideAndMissingMidIsAnError) {
    PastaTemporaria pasta;
    // The keyword DATA is written in upper case here.
    pasta.Grava("m.mif", "Columns 1\n  Nome Char(5)\nDATA\nRegion 1\n 4\n0 0\n4 0\n4 4\n0 0\nPoint 1 1\n");
    // Without a matching .MID the import throws ErroES.
    EXPECT_THROW(ImportaMIF(pasta / "m.mif"), ErroES);
    pasta.Grava("m.mid", "A\nB\n");
    ImportaMIF(pasta / "m.mif");
    const Mapa m = LeMapa(pasta / "m.MAP");
    ASSERT_EQ(m.Registros.size(), 2u); // the point after the region is not swallowed
    EXPECT_EQ(m.Registros[0].Codigo, "A");
    // With no Center clause the label still falls strictly inside the 0..4 square.
    EXPECT_GT(m.Registros[0].RotuloX, 0);
    EXPECT_LT(m.Registros[0].RotuloX, 4);
    EXPECT_EQ(m.Registros[1].Nome, "B");
}

// ---- interchange files GDAL writes and reads -------------------------------------

// The records GDAL's reading of a .MIF gives, by our rules: a region's rings in one
// record, a multiple line or point as one record per part, code and name from two fields.
std::vector<RegistroMapa> EsperadosDoOgr(const std::vector<teste::FeicaoOgr>& feicoes, const std::string& campoCodigo,
                                         const std::string& campoNome) {
    // Each part of each GDAL feature gives one expected record. The code and name come from the
    // named fields, converted from UTF-8 with DeUtf8, and the vertices come from VerticesDosAneis
    // of the part's rings.
    std::vector<RegistroMapa> esperados;
    for (const teste::FeicaoOgr& f : feicoes)
        for (const teste::ParteWkt& p : teste::LeitorWkt(f.Wkt).Partes()) {
            RegistroMapa r;
            r.Tipo = p.Tipo;
            r.Codigo = DeUtf8(f.Campos.at(campoCodigo));
            r.Nome = DeUtf8(f.Campos.at(campoNome));
            r.Pontos = teste::VerticesDosAneis(p.Aneis);
            esperados.push_back(r);
        }
    return esperados;
}

// Compares kind, code, name and vertices only, not labels. The ASSERT on size leaves only this
// helper, and the calling test goes on.
void ComparaRegistros(const std::vector<RegistroMapa>& lidos, const std::vector<RegistroMapa>& esperados) {
    ASSERT_EQ(lidos.size(), esperados.size());
    for (std::size_t i = 0; i < lidos.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1) + " " + esperados[i].Nome);
        EXPECT_EQ(lidos[i].Tipo, esperados[i].Tipo);
        EXPECT_EQ(lidos[i].Codigo, esperados[i].Codigo);
        EXPECT_EQ(lidos[i].Nome, esperados[i].Nome);
        EXPECT_EQ(lidos[i].Pontos, esperados[i].Pontos);
    }
}

// Written by GDAL from a CSV with WKT: names with the delimiter and quotes inside
// quotes, a row without geometry, a line of two sections, a polygon with a hole,
// accented names in UTF-8, Windows Latin 1 and code page 850. Every row keeps its
// own object and fields, as GDAL reads the same pair.
TEST(ImportaMIF, RowsKeepTheirObjectsAndFieldsAsGdalReadsThem) {
    // Needs ogr2ogr on the PATH; if it is absent, the test fails instead of being skipped.
    ASSERT_FALSE(AchaNoPath("ogr2ogr").empty()) << "gdal-bin is listed in scripts/packages.txt";
    PastaTemporaria pasta;
    pasta.Grava("fonte.csv", "WKT,COD,NOME\n"
                             "\"POINT (1 2)\",11,\"Korea, Republic of\"\n"
                             ",12,Sem geometria\n"
                             "\"MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 4))\",13,\"Dizer \"\"oi\"\"\"\n"
                             "\"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,3 2,3 3,2 2))\",15,C\xC3\xB4te d'Ivoire\n"
                             "\"LINESTRING (0 0,1 0,2 1)\",16,S\xC3\xA3o Tom\xC3\xA9\n"
                             "\"POINT (8.25 -9.5)\",17,Fim\n");
    // Runs three writings of the same CSV: the default encoding, CP1252 and CP850.
    for (const char* codificacao : {"", "-lco ENCODING=CP1252", "-lco ENCODING=CP850"}) {
        SCOPED_TRACE(codificacao);
        // Removes the previous pair so that each pass reads only what this run of ogr2ogr wrote.
        std::filesystem::remove(pasta / "t.mif");
        std::filesystem::remove(pasta / "t.mid");
        std::string saida;
        // Paths are wrapped in single quotes, and 2>&1 collects GDAL's errors into saida for the
        // failure message.
        ASSERT_EQ(teste::Executa("ogr2ogr -f 'MapInfo File' " + std::string(codificacao) + " '" + (pasta / "t.mif") +
                                     "' '" + (pasta / "fonte.csv") + "' 2>&1",
                                 &saida),
                  0)
            << saida;
        MensagensRoteiro msg;
        UsaMensagens usa(msg);
        EscolhaGravada esc;
        // {1, 2} takes the code from COD and the name from NOME.
        esc.resposta = EscolhaCampos{1, 2};
        ImportaMIF(pasta / "t.mif", esc.Fn());
        EXPECT_EQ(esc.candidatos, (std::vector<std::string>{"WKT", "COD", "NOME"}));
        // The expected records come from GDAL reading the same .mif, so each row's objects and
        // fields must agree with that reading.
        ComparaRegistros(LeMapa(pasta / "t.MAP").Registros,
                         EsperadosDoOgr(teste::LeComOgr(pasta / "t.mif"), "COD", "NOME"));
        // The row without geometry is not in the map: the user is told which.
        ASSERT_EQ(msg.Textos().size(), 1u);
        EXPECT_NE(msg.Textos()[0].find("t.mif"), std::string::npos) << msg.Textos()[0];
        EXPECT_NE(msg.Textos()[0].find("Sem geometria"), std::string::npos) << msg.Textos()[0];
        // The message's wording for a count of one is checked with UmNoPlural.
        EXPECT_FALSE(teste::UmNoPlural(msg.Textos()[0])) << msg.Textos()[0];
    }
}

// Written by hand as other programs write them: keywords in any case, a line count
// on the next line, several points, a collection, a rectangle; an ellipse (a curve
// the map cannot hold) and a row with no object are told, and the rows after them
// keep their own objects.
TEST(ImportaMIF, ObjectsOfEveryKindStayWithTheirRowsAsGdalReadsThem) {
    PastaTemporaria pasta;
    // Keywords are in mixed case, and the Pline gives its point count on the next line.
    pasta.Grava("h.mif", "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \";\"\nColumns 2\n  Cod Char(10)\n"
                         "  Nome Char(40)\nData\n\n"
                         "pline\n  3\n0 0\n1 0\n2 0\n"
                         "MULTIPOINT 2\n1 1\n2 2\n    Symbol (35,0,12)\n"
                         "Collection 2\n  Region 1\n    4\n0 0\n1 0\n1 1\n0 0\n  Pline 2\n5 5\n6 6\n"
                         "Rect 0 0 2 1\n    Pen (1,2,0)\n"
                         "Ellipse 0 0 4 2\n"
                         "POINT 9 9\n");
    pasta.Grava("h.mid", "\"A\";\"Linha\"\n\"B\";\"Pontos\"\n\"C\";\"Colecao\"\n\"D\";\"Retangulo\"\n\"E\";\"Elipse\"\n"
                         "\"F\";\"Ponto\"\n\"G\";\"Sobra\"\n");
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    // A fixed chooser takes the code from Cod and the name from Nome.
    ImportaMIF(pasta / "h.mif", [](const std::vector<std::string>&, EscolhaCampos) { return EscolhaCampos{0, 1}; });
    std::vector<teste::FeicaoOgr> ogr = teste::LeComOgr(pasta / "h.mif");
    // GDAL gives six features, one per object; the seventh .MID row has no object.
    ASSERT_EQ(ogr.size(), 6u);
    EXPECT_EQ(ogr[4].Campos["Nome"], "Elipse");
    // The ellipse is removed from GDAL's features, because the map cannot hold it.
    ogr.erase(ogr.begin() + 4);
    ComparaRegistros(LeMapa(pasta / "h.MAP").Registros, EsperadosDoOgr(ogr, "Cod", "Nome"));
    ASSERT_EQ(msg.Textos().size(), 1u);
    EXPECT_NE(msg.Textos()[0].find("ELLIPSE"), std::string::npos) << msg.Textos()[0];
    // One message reports both the ellipse and row 7 of the .MID, the row with no object.
    EXPECT_NE(msg.Textos()[0].find("linha 7 do .MID"), std::string::npos) << msg.Textos()[0];
    EXPECT_FALSE(teste::UmNoPlural(msg.Textos()[0])) << msg.Textos()[0];
}

// Regions whose rings come back to the first vertex: a second polygon that starts
// there, a first ring whose first vertex is repeated, a ring not closed in the file.
// The map draws the rings GDAL reads, no ring cut short or merged with the next.
TEST(ImportaMIF, RingsThroughTheFirstVertexAreDrawnAsGdalReadsThem) {
    PastaTemporaria pasta;
    // The first region's second ring starts at its first vertex (0,0), the second region repeats
    // (5,5), and the third region's first ring is not closed.
    pasta.Grava("r.mif", "Version 300\nCharset \"Neutral\"\nDelimiter \",\"\nColumns 1\n  Nome Char(10)\nData\n\n"
                         "Region 2\n  5\n0 0\n4 0\n4 4\n0 4\n0 0\n  4\n0 0\n-2 -1\n-1 -2\n0 0\n"
                         "Region 1\n  5\n5 5\n5 5\n6 5\n6 6\n5 5\n"
                         "Region 2\n  3\n10 10\n11 10\n11 11\n  4\n20 20\n21 20\n21 21\n20 20\n");
    pasta.Grava("r.mid", "\"toca\"\n\"repete\"\n\"aberto\"\n");
    ImportaMIF(pasta / "r.mif");
    const Mapa m = LeMapa(pasta / "r.MAP");
    const std::vector<teste::FeicaoOgr> ogr = teste::LeComOgr(pasta / "r.mif");
    ASSERT_EQ(ogr.size(), 3u);
    ASSERT_EQ(m.Registros.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(m.Registros[i].Nome);
        // The rings drawn from each record must equal the rings in GDAL's WKT for the same row.
        EXPECT_EQ(teste::AneisDesenhados(m.Registros[i]), teste::AneisDoWkt(ogr[i].Wkt));
    }
}

// One column chosen for both code and name: a letter the 1252 code page has not is
// one text changed, counted once, not once for the code and again for the name.
TEST(ImportaMIF, ALetterLostFromAColumnReadAsCodeAndNameIsCountedOnce) {
    PastaTemporaria pasta;
    // Charset "UTF-8" with one column, so the pair {0, 0} chosen below makes that column both the
    // code and the name.
    pasta.Grava("u.mif", "Version 300\nCharset \"UTF-8\"\nColumns 1\n  Nome Char(20)\nData\n\nPoint 1 2\nPoint 3 4\n");
    // The first value has two letters that 1252 cannot hold and one that it can; the second value
    // converts fully.
    pasta.Grava("u.mid", "\"\xC5\x81\xC3\xB3" "d\xC5\xBA\"\n\"S\xC3\xA3o\"\n");
    MensagensRoteiro msg;
    UsaMensagens usa(msg);
    ImportaMIF(pasta / "u.mif", [](const std::vector<std::string>&, EscolhaCampos) { return EscolhaCampos{0, 0}; });
    const Mapa m = LeMapa(pasta / "u.MAP");
    ASSERT_EQ(m.Registros.size(), 2u);
    // Each lost letter becomes '?', and the same text lands in both the code and the name.
    EXPECT_EQ(m.Registros[0].Nome, "?\xF3" "d?");
    EXPECT_EQ(m.Registros[0].Codigo, "?\xF3" "d?");
    EXPECT_EQ(m.Registros[1].Nome, "S\xE3o");
    ASSERT_EQ(msg.Textos().size(), 1u);
    // The message must give the file name, then a line break, then "1 texto" as whole words: one
    // changed text, not two.
    EXPECT_TRUE(std::regex_search(msg.Textos()[0], std::regex("u\\.mif:\\n1 texto\\b"))) << msg.Textos()[0];
}

TEST(ImportaTextos, DamagedFilesEndWithAnErrorOrAMap) {
    // ImportaDanificados runs each importer on its sample file, which must end in either an error
    // or a map.
    PastaTemporaria pasta;
    using teste::ImportaDanificados;
    ImportaDanificados(pasta, "a.bnd", "\"_CORNERS\",2\n0,0\n9,9\n\"A\",1\n1,2\n\"B\",3\n0,0\n4,0\n4,4\n",
                       [](const std::string& a) { return ImportaBND(a); });
    std::string b = " Epi Map Boundary\r\n";
    b.resize(22, '\0');
    // A binary sample with a polygon followed by the corners record.
    b += RegistroBND("Lago", {{1, 1}, {2, 1}, {2, 2}, {1, 1}}) + RegistroBND("_CORNERS", {{-5, -6}, {7, 8}});
    ImportaDanificados(pasta, "b.bnd", b, [](const std::string& a) { return ImportaBND(a); });
    ImportaDanificados(pasta, "w.wpt", "W  ABC123 S2330.5000 O04630.2500 x\nW  B N1.5 E2\nW\n",
                       [](const std::string& a) { return ImportaWPT(a); });
    ImportaDanificados(pasta, "x.xy", "!c\nu\nA,0,0\n1,0\n1,1\n0,0\nB,5,5\n6,6\n",
                       [](const std::string& a) { return ImportaXY(a); });
    ImportaDanificados(pasta, "e.mme",
                       "max x=9\n[object 1]\ntype=polygon\nid=1\nname=A\n1=0,0\n2=1,1\n"
                       "[object 1-loop 3]\n3=2,2\n[object 2]\ntype=point\n1=3,3\n",
                       [](const std::string& a) { return ImportaMME(a); });
    ImportaDanificados(pasta, "a.bna", "\"A\",\"B\",-3\n0,0\n1,1\n2,2\n\"C\",\"D\",1\n5,5\n",
                       [](const std::string& a) { return ImportaBNA(a); });
    // The .MID is written first, because ImportaDanificados receives only the .mif text.
    pasta.Grava("m.mid", "\"A\",1\n\"B\",2\n\"C\",3\n\"D\",4\n");
    ImportaDanificados(pasta, "m.mif",
                       "Delimiter \",\"\nColumns 2\n  Nome Char(5)\n  Cod Integer\nData\n"
                       "Region 2\n 3\n0 0\n4 0\n4 4\n 2\n1 1\n2 2\n Center 1 1\n"
                       "Pline 2\n0 0\n1 1\nText\n \"T\"\n1 1\nLine 0 0 1 1\n",
                       [](const std::string& a) { return ImportaMIF(a); });
}

} // namespace
} // namespace dorvan
