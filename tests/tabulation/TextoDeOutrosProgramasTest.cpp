// DEF and CNV files saved by an editor in UTF-8, with or without a BOM, read as
// python3 reads them; 1252 files as ever.
#include "ApoioDimensao.h"
#include "platform/Texto1252.h"
#include "tabulation/Utabula.h"

#include <gtest/gtest.h>

namespace dorvan::teste {
namespace {

std::string ComoArquivo(const std::vector<std::string>& linhas) {
    std::string t;
    for (const auto& l : linhas) t += l + "\r\n";
    return t;
}

std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    for (std::size_t p = 0; p < texto.size();) {
        std::size_t f = texto.find("\r\n", p);
        if (f == std::string::npos) f = texto.size();
        r.push_back(texto.substr(p, f - p));
        p = f + 2;
    }
    return r;
}

using TextoDeOutrosProgramas = DimensaoTeste;

TEST_F(TextoDeOutrosProgramas, DefAndCnvReadAsTheFileHoldsThem) {
    // The first line is a dimension: a BOM glued to it used to make it unknown.
    const std::string def1252 = ComoArquivo({"LMunic\xEDpio,UF,1,UF.CNV", ";T\xEDtulo", "IIdade da m\xE3" "e,IDADE"});
    const std::string cnv1252 = ComoArquivo(
        {"2 2", LinhaCNV("", "1", "Rond\xF4nia", "11"), LinhaCNV("", "2", "Par\xE1", "15")});
    struct Caso {
        const char* nome;
        std::string def, cnv;
        bool python; // the outside reader applies (the files are UTF-8)
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + ParaUtf8(def1252), "\xEF\xBB\xBF" + ParaUtf8(cnv1252), true},
        {"UTF-8 without BOM", ParaUtf8(def1252), ParaUtf8(cnv1252), true},
        {"1252 as ever", def1252, cnv1252, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string def = pasta.Grava("uf.def", c.def);
        const std::string cnv = pasta.Grava("UF.CNV", c.cnv);
        const auto linhasDef = Linhas(c.python ? TextoUtf8PeloPython(def) : def1252);
        const auto linhasCnv = Linhas(c.python ? TextoUtf8PeloPython(cnv) : cnv1252);
        ASSERT_EQ(linhasDef.size(), 3u);
        ASSERT_EQ(linhasCnv.size(), 3u);

        DefTabulacao lido;
        ASSERT_TRUE(LeDEF(lido, def));
        EXPECT_EQ(lido.Titulo1, linhasDef[1].substr(1));
        ASSERT_EQ(lido.ListLinha.size(), 1u);
        EXPECT_EQ(lido.ListLinha[0], LinhaDim(linhasDef[0].substr(1, 9), "UF,1,UF.CNV"));
        EXPECT_EQ(lido.ListIncr.back(), LinhaDim(linhasDef[2].substr(1, 12), "IDADE"));

        ASSERT_TRUE(Carrega("UF,1,UF.CNV"));
        ASSERT_EQ(d.NumCategorias, 2);
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(d.NomesCategoria[i], TiraBrancos(linhasCnv[i].substr(9, 50))) << i;
        EXPECT_EQ(d.NomesCategoria[1], "Rond\xF4nia");
        EXPECT_TRUE(msgs.Textos().empty());
    }
}

} // namespace
} // namespace dorvan::teste
