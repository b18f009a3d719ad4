// The map room's readers of DBF attribute files written by other programs: the binary
// numbers and date-times of the later versions, DOS text by the language byte, and the
// system field "_NullFlags", read as python3-dbfread reads the same file.
#include "data/ArquivosDBFTeste.h"
#include "maps/Camadas.h"
#include "maps/FluxoMapa.h"
#include "maps/ImpressaoMapa.h"
#include "maps/VistaTeste.h"
#include "support/ApoioTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvan {
namespace {

using teste::Bytes32;
using teste::BytesDuplo;
using teste::Coleta;
using teste::MontaDBF;
using teste::PastaTemporaria;
using teste::Vista;

// A FoxPro points file (version 0x30, language byte 2): coordinates as doubles, the
// radius an integer, the name in code page 850, a date-time, and the system field.
std::string Pontos(PastaTemporaria& pasta) {
    // Version byte 0x30 and language byte 2 go into the header MontaDBF writes, so the name field
    // has to be read through the DOS code page that byte names.
    teste::OpcoesDBF o;
    o.versao = 0x30;
    o.idioma = 2;
    // The name fills the 16-byte NOME field exactly: 4 bytes, then 12 more ending in two blanks,
    // which the readers are expected to drop.
    const std::string nome = std::string("Pra\x87") + "a S\xC6o Jo\xC6o  ";
    // One record of 45 bytes in field order: two 8-byte doubles, a 4-byte integer, 16 text bytes,
    // the 8-byte T field built from two Bytes32 values, and one zero byte for the one-byte
    // _NullFlags field.
    return pasta.Grava("pontos.dbf", MontaDBF({{"LATITUDE", 'B', 8},
                                               {"LONGITUDE", 'B', 8},
                                               {"RAIO", 'I', 4},
                                               {"NOME", 'C', 16},
                                               {"VISTO", 'T', 8},
                                               {"_NullFlags", '0', 1}},
                                              {BytesDuplo(50) + BytesDuplo(10) + Bytes32(12) + nome + Bytes32(2460000) +
                                               Bytes32(3723000) + std::string(1, '\0')},
                                              o));
}

TEST(CamposDeOutrosProgramas, LayerPointNamesAndPrintedMarksReadTheValuesTheFileHolds) {
    PastaTemporaria pasta;
    const std::string arquivo = Pontos(pasta);
    CamadaDoMapa c;
    c.ArquivoCamada = arquivo;
    c.ComLegenda = true;
    c.LarguraCamada = 2;
    std::vector<std::string> avisos;
    auto aviso = [&avisos](const std::string& s) { avisos.push_back(s); };
    // With the legend on, drawing gives two primitives: the point mark first and its label text
    // second, and no warning.
    const auto f = Coleta([&](const DestinoDesenho& d) { DesenhaCamadaDBF(Vista(), c, 1, false, d, aviso); });
    EXPECT_TRUE(avisos.empty());
    ASSERT_EQ(f.size(), 2u);
    // x 10, y 50 on the 100 x 100 view (origin at 20, 105); the radius the integer 12.
    EXPECT_EQ(f[0].Pontos[0], (PontoTela{30, 55}));
    EXPECT_EQ(f[0].Raio, 12);
    // The label is the NOME field converted from code page 850, without its two trailing blanks.
    EXPECT_EQ(f[1].Texto, "Pra\xE7"
                          "a S\xE3o Jo\xE3o");

    // Printing the same layer gives only the mark, at the same place and radius as on screen; no
    // label primitive is expected.
    const auto p = Coleta([&](const DestinoDesenho& d) { ImprimeCamadaDBF(Vista(), 0, c, d, aviso); });
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].Pontos[0], (PontoTela{30, 55}));
    EXPECT_EQ(p[0].Raio, 12);

    // The picked point's fields as dbfread gives them (the system field is no field).
    std::string saida;
    // dbfread prints one "name: value" line per field, with floats through %g, encoded in cp1252
    // so the bytes compare with the program's text. A nonzero exit fails the test and shows the
    // output.
    ASSERT_EQ(
        teste::Executa(
            "/usr/bin/python3 -c \"import dbfread,sys\n"
            "sys.stdout.reconfigure(encoding='cp1252')\n"
            "for r in dbfread.DBF('" +
                arquivo +
                "', encoding='cp850', ignore_missing_memofile=True):\n"
                " for k, v in r.items():\n"
                "  if k != '_NullFlags': print(k.lower() + ': ' + ('%g' % v if isinstance(v, float) else str(v)))\"",
            &saida),
        0)
        << saida;
    // The point information must be the file name, a rule line, then the same lines dbfread
    // printed; substr drops the newline that follows print's last line.
    EXPECT_EQ(InformacaoDoPonto(arquivo, 1, false), "pontos.dbf\n======\n" + saida.substr(0, saida.size() - 1));
}

TEST(CamposDeOutrosProgramas, FlowArrowsAndTheirCountReadIntegerFields) {
    PastaTemporaria pasta;
    teste::OpcoesDBF o;
    o.versao = 0x30;
    // One row of eight 4-byte integers in the field order below: the two ends, then TIPO, FLUXO,
    // TOT1 and DISTANCIA.
    auto r = [](int x1, int y1, int x2, int y2, int tipo, int fluxo, int tot1, int dist) {
        return Bytes32(static_cast<std::uint32_t>(x1)) + Bytes32(static_cast<std::uint32_t>(y1)) +
               Bytes32(static_cast<std::uint32_t>(x2)) + Bytes32(static_cast<std::uint32_t>(y2)) +
               Bytes32(static_cast<std::uint32_t>(tipo)) + Bytes32(static_cast<std::uint32_t>(fluxo)) +
               Bytes32(static_cast<std::uint32_t>(tot1)) + Bytes32(static_cast<std::uint32_t>(dist));
    };
    const std::string arquivo =
        pasta.Grava("fluxo.dbf", MontaDBF({{"X1", 'I', 4},
                                           {"Y1", 'I', 4},
                                           {"X2", 'I', 4},
                                           {"Y2", 'I', 4},
                                           {"TIPO", 'I', 4},
                                           {"FLUXO", 'I', 4},
                                           {"TOT1", 'I', 4},
                                           {"DISTANCIA", 'I', 4}},
                                          {r(0, 0, 50, 50, 1, 30, 100, 10), r(10, 10, 50, 50, 2, 5, 100, 10)}, o));
    ConfiguracaoSetas cfg;
    cfg.MostraSetas = true;
    cfg.ArquivoFluxo = arquivo;
    cfg.DivisorLargura = 10;
    cfg.FluxoMinimo = 1;
    cfg.Dominante = false;
    std::vector<std::string> avisos;
    const auto f = Coleta([&](const DestinoDesenho& d) {
        DesenhaSetas(Vista(), cfg, 0, d, [&](const std::string& s) { avisos.push_back(s); });
    });
    EXPECT_TRUE(avisos.empty());
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0].LarguraCaneta, 3); // round((30 - 1) / 10)
    EXPECT_EQ(f[0].Pontos, (std::vector<PontoTela>{{20, 105}, {70, 55}}));
    // The second arrow starts at (10,10), which lands at (30,95), and shares the first arrow's
    // end.
    EXPECT_EQ(f[1].Pontos, (std::vector<PontoTela>{{30, 95}, {70, 55}}));

    // ContaSetas reads the same integer fields. Both rows pass FluxoMinimo 1, so the total is 30 +
    // 5 = 35 and the largest flow is 30.
    const PreviaSetas p = ContaSetas(arquivo, cfg);
    EXPECT_TRUE(p.CamposOk);
    EXPECT_EQ(p.NumSetas, 2);
    EXPECT_EQ(p.FluxoTotal, 35);
    EXPECT_EQ(p.MaiorFluxo, 30);
}

} // namespace
} // namespace dorvan
