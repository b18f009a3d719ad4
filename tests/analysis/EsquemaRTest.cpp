/*
 * Tests the reading of R analysis schemes: elements taken from tagged text, schemes read from
 * files saved in UTF-8 or 1252, the library list built from a folder, the file name taken from a
 * list item, the strings shown as a scheme's details, and the example data written out. Each test
 * that touches files works in its own temporary folder, so the list and the output hold only what
 * that test wrote.
 */
#include "analysis/EsquemaR.h"

#include "../support/ApoioTeste.h"
#include "platform/Erros.h"
#include "platform/Texto1252.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

TEST(EsquemaR, ElementsAreTrimmedMissingOnesEmptyAndOutsideTextIgnored) {
    // The literal is split after the hex escape because a C++ hex escape keeps taking hex digits,
    // so "\xE9dia" would swallow the following 'd'.
    const EsquemaR e = EsquemaDeTexto("lixo antes\n<titulo>  M\xE9" "dia \r\n</titulo><autor>Ana</autor>\n"
                                      "<versao>1.2</versao><script>\n x &lt;- 1\n</script> e depois");
    // The blanks and CR/LF around the element's text are trimmed, and the non-ASCII 1252 byte is
    // kept as it is.
    EXPECT_EQ(e.titulo, "M\xE9" "dia");
    EXPECT_EQ(e.autor, "Ana");
    EXPECT_EQ(e.versao, "1.2");
    // Entities stay until the code is written out.
    EXPECT_EQ(e.script, "x &lt;- 1");
    // An element absent from the text comes back as an empty string, not as an error.
    EXPECT_EQ(e.email, "");
    EXPECT_EQ(e.exemplo, "");
    EXPECT_EQ(e.colsel, "");
    EXPECT_EQ(e.parametro2, "");
}

// A scheme an editor saved in UTF-8, with or without a BOM, reads as python3 reads
// it, in the library's list too; a 1252 scheme reads as ever.
TEST(EsquemaR, Utf8SchemeReadsAsTheFileHoldsIt) {
    // Lines end in CRLF, and each case below builds its UTF-8 bytes from this same 1252 text.
    const std::string esquema1252 = "<titulo>Regress\xE3o</titulo>\r\n<script>\r\nm\xE9" "dia <- 1\r\n</script>\r\n";
    struct Caso {
        const char* nome;
        std::string bytes;
        bool python;
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + ParaUtf8(esquema1252), true},
        {"UTF-8 without BOM", ParaUtf8(esquema1252), true},
        {"1252 as ever", esquema1252, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh folder per case keeps the library list to the one file of that case.
        teste::PastaTemporaria p;
        const std::string arquivo = p.Grava("a.rx", c.bytes);
        // The expected scheme is parsed from the text Python reads out of the file in the UTF-8
        // cases, and from the 1252 text itself otherwise.
        const EsquemaR lido = EsquemaDeTexto(c.python ? teste::TextoUtf8PeloPython(arquivo) : esquema1252);
        const EsquemaR e = LeEsquemaR(arquivo);
        EXPECT_EQ(e.titulo, lido.titulo);
        // The title must equal the 1252 bytes even when the file holds UTF-8, so a UTF-8 file is
        // read back into the 1252 form.
        EXPECT_EQ(e.titulo, "Regress\xE3o");
        EXPECT_EQ(e.script, lido.script);
        // Items take the form "title [file name]", and the folder is passed with its trailing
        // slash.
        EXPECT_EQ(ListaEsquemasR(p.Caminho().string() + "/"), std::vector<std::string>{"Regress\xE3o [a.rx]"});
    }
}

TEST(EsquemaR, UnreadableSchemeFileFailsWithFileError) {
    teste::PastaTemporaria p;
    EXPECT_THROW(LeEsquemaR(p / "nao-existe.rx"), ErroES);
}

TEST(EsquemaR, LibraryListsTitledSchemesInAlphabeticalOrderOfTheWholeItem) {
    teste::PastaTemporaria p;
    // Two files with the same title are told apart by the bracketed file name.
    p.Grava("b.rx", "<titulo>Regress\xE3o</titulo>");
    p.Grava("a.rx", "<titulo>Regress\xE3o</titulo>");
    // The capitalised .RX extension is still listed, while the blank title, the missing title and
    // the .txt file below stay out.
    p.Grava("c.RX", "<titulo>anova</titulo>");
    p.Grava("semtitulo.rx", "<autor>x</autor>");
    p.Grava("vazio.rx", "<titulo>  </titulo>");
    p.Grava("outro.txt", "<titulo>Texto</titulo>");
    // "anova" comes before the title that starts with a capital letter, so the order is not plain
    // byte order.
    const std::vector<std::string> esperado = {"anova [c.RX]", "Regress\xE3o [a.rx]", "Regress\xE3o [b.rx]"};
    EXPECT_EQ(ListaEsquemasR(p.Caminho().string() + "/"), esperado);
}

TEST(EsquemaR, FileNameOfAnItem) {
    struct Caso {
        std::string item, arquivo;
    } casos[] = {
        {"Regress\xE3o [reg.rx]", "reg.rx"},
        {"Temporario[tmp.rx]", "tmp.rx"},     // the editor's item has no blank
        {"Com [colchete] [x.rx]", "colchete] [x.rx"}, // from the first '['
        {"Sem colchete", ""},
        {"Fim [", ""},
    };
    // The name is taken from the first '['. An item without '[', or with nothing after it, gives
    // an empty name.
    for (const Caso& c : casos)
        EXPECT_EQ(ArquivoDoItemR(c.item), c.arquivo) << c.item;
}

TEST(EsquemaR, DetailsShownForAScheme) {
    EsquemaR e;
    e.autor = "Ana";
    e.email = "ana@x";
    e.versao = "2";
    e.descricao = "Faz\r\ntudo";
    DetalhesEsquemaR d = DetalhesDe(e);
    // The author and the version get a label in front, while email and description pass through
    // unchanged, CRLF included.
    EXPECT_EQ(d.autor, "Autor: Ana");
    EXPECT_EQ(d.email, "ana@x");
    EXPECT_EQ(d.versao, "Vers\xE3o: 2");
    EXPECT_EQ(d.descricao, "Faz\r\ntudo");
    EXPECT_FALSE(d.temExemplo);
    e.exemplo = "Titulo1=x";
    // temExemplo follows whether the example text is non-empty.
    EXPECT_TRUE(DetalhesDe(e).temExemplo);
    // The form title puts the two folders in exactly as they are given, trailing slashes included.
    EXPECT_EQ(TituloFormR("/usr/bin/", "/rx/"), "R em /usr/bin/ e Esquemas de an\xE1lise em /rx/");
}

TEST(EsquemaR, ExampleDataGoOutUnchangedWithoutFinalLineBreak) {
    teste::PastaTemporaria p;
    const EsquemaR e = EsquemaDeTexto("<exemplo>\nTitulo1=A &amp; B\n,\"x\"\n\"l1\",1\n</exemplo>");
    GravaExemploR(e, p.Caminho().string() + "/");
    // The example goes to dorvan.out trimmed of its outer line breaks, with entities still
    // encoded.
    EXPECT_EQ(p.Le("dorvan.out"), "Titulo1=A &amp; B\n,\"x\"\n\"l1\",1");
}

} // namespace
} // namespace dorvan
