/*
 * Checks the conversions between code page 1252 bytes and QString or UTF-8. Every byte must
 * survive a round trip, the table must agree with iconv both ways, and characters 1252 lacks or
 * malformed UTF-8 must become '?'. Text from other programs must be taken as UTF-8 only when the
 * whole of it is, and a loss of characters is reported once through the message sink.
 */
#include "platform/Texto1252.h"

#include "platform/Arquivos.h"
#include "platform/Mensagens.h"

#include "support/ApoioTeste.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

// All 256 values, NUL included, must come back unchanged, so the mapping is one-to-one over the
// whole byte range.
TEST(Texto1252, EveryByteRoundTripsThroughQString) {
    std::string todos;
    for (int b = 0; b < 256; ++b) todos.push_back(static_cast<char>(b));
    EXPECT_EQ(DeQString(ParaQString(todos)), todos);
    EXPECT_EQ(DeUtf8(ParaUtf8(todos)), todos);
}

TEST(Texto1252, TableAgreesWithIconvForEveryDefinedByte) {
    teste::PastaTemporaria pasta;
    std::string todos;
    // Starts at 1 and skips the five values code page 1252 leaves unassigned, for which iconv has
    // no character.
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) todos.push_back(static_cast<char>(b));
    std::string arquivo = pasta.Grava("cp1252.bin", todos);
    std::string utf8;
    // iconv must be on PATH; a nonzero exit stops the test here instead of comparing against empty
    // output.
    ASSERT_EQ(teste::Executa("iconv -f CP1252 -t UTF-8 " + arquivo, &utf8), 0);
    EXPECT_EQ(ParaUtf8(todos), utf8);

    // And back: iconv reads our UTF-8 into the same 1252 bytes.
    std::string deVolta;
    ASSERT_EQ(teste::Executa("iconv -f UTF-8 -t CP1252 " + pasta.Grava("utf8.txt", ParaUtf8(todos)), &deVolta), 0);
    EXPECT_EQ(deVolta, todos);
    EXPECT_EQ(DeUtf8(utf8), todos);
}

TEST(Texto1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(DeQString(QString::fromUtf8("a\u4E2Db\u20AC")), std::string("a?b\x80"));
    EXPECT_EQ(DeUtf8("\xE7\xE3o"), "??o"); // stray bytes that are not UTF-8
    EXPECT_EQ(DeUtf8("a\xC3"), "a?");      // cut sequence
    EXPECT_EQ(DeUtf8("\xE7o"), "?o");
    // Overlong forms must not smuggle in a '/' or a NUL; surrogates are not characters.
    EXPECT_EQ(DeUtf8("a\xC0\xAF" "b"), "a?b");
    // A whole rejected sequence yields a single '?', not one per byte.
    EXPECT_EQ(DeUtf8("\xE0\x80\x80"), "?");
    EXPECT_EQ(DeUtf8("\xED\xA0\x80"), "?");
    EXPECT_EQ(DeUtf8("\xC3\xA7\xC3\xA3o \xE2\x82\xAC"), "\xE7\xE3o \x80");
}

// Text from another program's file: a leading BOM goes, wholly valid UTF-8 with
// accents becomes 1252, anything else is 1252 already and stays byte for byte.
TEST(Texto1252, TextFromAnotherProgramIsReadInItsOwnEncoding) {
    struct Caso {
        const char* nome;
        std::string bytes;
        std::string texto;
        bool deUtf8;
        std::size_t trocados;
        char32_t primeiro;
        std::size_t linha;
    } casos[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBFS\xC3\xA3o Paulo", "S\xE3o Paulo", true, 0, 0, 0},
        {"UTF-8 without BOM", "S\xC3\xA3o\r\nGoi\xC3\xA2nia \xE2\x82\xAC", "S\xE3o\r\nGoi\xE2nia \x80", true, 0, 0, 0},
        {"BOM before plain ASCII", "\xEF\xBB\xBFNome,N\r\n", "Nome,N\r\n", false, 0, 0, 0},
        {"1252 with accents", "S\xE3o Paulo\r\nGoi\xE2nia \x80", "S\xE3o Paulo\r\nGoi\xE2nia \x80", false, 0, 0, 0},
        {"1252 that looks like UTF-8 but for one byte", "\xC3\xA3 e \xE3", "\xC3\xA3 e \xE3", false, 0, 0, 0},
        {"overlong form is not UTF-8", "\xC0\xAF\xC3\xA9", "\xC0\xAF\xC3\xA9", false, 0, 0, 0},
        {"characters 1252 lacks", "a\n\xE2\x86\x92 b \xE4\xB8\xAD\xF0\x9F\x98\x80 \xC3\xA9 ?", "a\n? b ?? \xE9 ?", true, 3,
         0x2192, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TextoDeFora t = TextoDeOutroPrograma(c.bytes);
        EXPECT_EQ(t.texto, c.texto);
        EXPECT_EQ(t.deUtf8, c.deUtf8);
        EXPECT_EQ(t.trocados, c.trocados);
        EXPECT_EQ(t.primeiro, c.primeiro);
        EXPECT_EQ(t.linhaPrimeiro, c.linha);
    }
}

TEST(Texto1252, LostCharactersAreToldOnceWithHowManyAndTheFirst) {
    teste::PastaTemporaria pasta;
    const std::string arquivo = pasta.Grava("s\xC3\xADtios.csv", "Nome\n\xE2\x86\x92,\xE4\xB8\xAD\n");
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    EXPECT_EQ(LeTextoDeFora(arquivo), "Nome\n?,?\n");
    ASSERT_EQ(msgs.Textos().size(), 1u);
    const std::string aviso = msgs.Textos()[0];
    for (const std::string& parte : {std::string("s\xEDtios.csv"), std::string("UTF-8"), std::string(" 2 "),
                                    std::string("'?'"), std::string("U+2192"), std::string("2)")})
        EXPECT_NE(aviso.find(parte), std::string::npos) << parte << " in " << aviso;
    msgs.Limpa();
    // A clean UTF-8 file with a BOM converts without any message.
    EXPECT_EQ(LeTextoDeFora(pasta.Grava("ok.csv", "\xEF\xBB\xBFS\xC3\xA3o")), "S\xE3o");
    EXPECT_TRUE(msgs.Textos().empty());
}

} // namespace
} // namespace dorvan
