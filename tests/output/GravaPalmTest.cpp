/*
 * Checks the Palm and MobileDB output. DescricaoPalm gives the description text, GravaDadosPalm
 * the quoted rows, and GravaPalm or GravaMobileDB write both and pass them to an external
 * converter that AchaConversorPalm looks for. A MensagensRoteiro installed through UsaMensagens
 * collects every message and answers yes-or-no questions from a script, so tests can read what the
 * user would be told. The converter used is a small shell script written into the temporary
 * folder, which lets tests check the argument list, the wait, the cleanup, exit codes and name
 * encoding. Tests that change the default QLocale or the current folder restore it before their
 * checks.
 */
#include "output/GravaPalm.h"

#include "Fixture.h"
#include "platform/Mensagens.h"

#include <QLocale>
#include <filesystem>
#include <sstream>

namespace dorvan {
namespace {

using teste::Linhas;
using teste::PastaTemporaria;
using teste::TabelaExemplo;

TEST(GravaPalm, DescribesTheFieldsForEachKindOfDatabase) {
    const TabelaResultados t = TabelaExemplo();
    // The title is cut to 31 characters. Field types follow the column kinds, the first view
    // column is 100 wide and the rest 40, and the Palm form adds three options before find.
    EXPECT_EQ(DescricaoPalm(t, "uma tabela com nome bem comprido demais", false),
              Linhas({
                  "title \"uma tabela com nome bem comprid\"",
                  "field \"Regi\xE3o\" string",
                  "field \"Popula\xE7\xE3o\" integer",
                  "field \"Taxa/100 mil\" float",
                  "field \"1991\" integer",
                  "view \"Todos\" \"Regi\xE3o\" 100 \"Popula\xE7\xE3o\" 40 \"Taxa/100 mil\" 40 \"1991\" 40 ",
                  "option backup on",
                  "option read-only off",
                  "option copy-prevention off",
                  "option find off",
              }));
    // With the MobileDB flag every field is a string and only the find option remains.
    EXPECT_EQ(DescricaoPalm(t, "t", true),
              Linhas({
                  "title \"t\"",
                  "field \"Regi\xE3o\" string",
                  "field \"Popula\xE7\xE3o\" string",
                  "field \"Taxa/100 mil\" string",
                  "field \"1991\" string",
                  "view \"Todos\" \"Regi\xE3o\" 100 \"Popula\xE7\xE3o\" 40 \"Taxa/100 mil\" 40 \"1991\" 40 ",
                  "option find off",
              }));
}

TEST(GravaPalm, DataHaveAPointForPalmAndTheLocaleMarkForMobileDB) {
    PastaTemporaria p;
    // The Brazilian locale is in force only while writing, so the point in the Palm file cannot
    // come from the locale; it is reset before the checks so a failure cannot leak it into later
    // tests.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const TabelaResultados t = TabelaExemplo();
    GravaDadosPalm(t, p / "palm.txt", false);
    GravaDadosPalm(t, p / "mdb.txt", true);
    QLocale::setDefault(QLocale::c());
    // Every value is quoted and comma-separated, in row order; a label's double quotes are
    // dropped, zeros stay as digits and each column keeps its decimals.
    EXPECT_EQ(p.Le("palm.txt"), Linhas({
                                    "\"11 Norte grande, 'amaz\xF4nia'\",\"1000\",\"1.50\",\"3\"",
                                    "\"12 Nordeste; & <sert\xE3o>\",\"25000\",\"-2.25\",\"0\"",
                                    "\"13 S\xE3o Paulo \x80 euro\",\"0\",\"0.00\",\"7\"",
                                    "\"14 Sul\",\"123456789\",\"10.13\",\"0\"",
                                }));
    // MobileDB takes the locale's mark, so -2.25 becomes "-2,25", and ends its lines with CR LF.
    EXPECT_NE(p.Le("mdb.txt").find("\"12 Nordeste; & <sert\xE3o>\",\"25000\",\"-2,25\",\"0\"\r\n"), std::string::npos);
}

// Without the converter the description and the data stay beside the chosen name,
// for a conversion elsewhere, and the message says where; files already there are
// replaced only when the user agrees.
TEST(GravaPalm, WithoutTheConverterItKeepsItsInputsBesideTheChosenNameAndSaysWhere) {
    PastaTemporaria p;
    const TabelaResultados t = TabelaExemplo();
    for (bool mobileDB : {false, true}) {
        MensagensRoteiro m;
        UsaMensagens usa(m);
        // Clearing the last round's inputs keeps this round from meeting the overwrite question
        // tested below.
        std::filesystem::remove(p / "t.ifo");
        std::filesystem::remove(p / "t.txt");
        EXPECT_EQ(AchaConversorPalm(p.Caminho().string()), "");
        // MobileDB gets a converter path that does not exist, which the message must name; Palm
        // gets an empty one.
        const std::string conversor = mobileDB ? std::string(p / "csv2pdb") : std::string();
        EXPECT_FALSE(mobileDB ? GravaMobileDB(t, p / "t.pdb", conversor) : GravaPalm(t, p / "t.pdb", conversor));
        EXPECT_FALSE(std::filesystem::exists(p / "t.pdb"));
        // The description's title is the target's stem.
        EXPECT_EQ(p.Le("t.ifo"), DescricaoPalm(t, "t", mobileDB));
        GravaDadosPalm(t, p / "esperado.txt", mobileDB);
        EXPECT_EQ(p.Le("t.txt"), p.Le("esperado.txt"));
        ASSERT_EQ(m.Textos().size(), 1u);
        const std::string msg = m.Textos()[0];
        EXPECT_EQ(msg.rfind("Conversor para Palm (csv2pdb) n\xE3o encontrado", 0), 0u) << msg;
        if (mobileDB) {
            EXPECT_NE(msg.find(conversor), std::string::npos) << msg;
        }
        EXPECT_NE(msg.find(p / "t.ifo"), std::string::npos) << msg;
        EXPECT_NE(msg.find(p / "t.txt"), std::string::npos) << msg;
    }
    // Files of those names already there: asked first; "no" leaves them as they were.
    p.Grava("t.txt", "meu texto");
    {
        MensagensRoteiro m;
        UsaMensagens usa(m);
        // Answers the yes-or-no question about the existing file.
        m.Responde("N");
        EXPECT_FALSE(GravaPalm(t, p / "t.pdb", ""));
        EXPECT_EQ(p.Le("t.txt"), "meu texto");
        ASSERT_EQ(m.Registros().size(), 1u);
        EXPECT_EQ(m.Registros()[0].tipo, "SimOuNao");
        EXPECT_NE(m.Registros()[0].texto.find(p / "t.txt"), std::string::npos);
    }
    {
        MensagensRoteiro m;
        UsaMensagens usa(m);
        m.Responde("S");
        // Still false after replacing the files, because no converter ran.
        EXPECT_FALSE(GravaPalm(t, p / "t.pdb", ""));
        GravaDadosPalm(t, p / "esperado.txt", false);
        EXPECT_EQ(p.Le("t.txt"), p.Le("esperado.txt"));
    }
}

// A stand-in converter: records its arguments, takes a moment, and writes the
// description and data it was given into the target, then ends with `codigo`.
std::string Conversor(const PastaTemporaria& p, int codigo, const std::string& pasta = "bin") {
    // Writes each argument on its own line into args.txt beside itself, then pauses so the caller
    // must wait. It concatenates the description and data from its last three arguments into the
    // target, exiting with 9 if that fails, and then exits with codigo.
    const std::string nome =
        p.Grava(pasta + "/CSV2PDB.EXE", "#!/bin/sh\n"
                                        "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                                        "sleep 0.3\n"
                                        "n=$#\n"
                                        "eval \"ifo=\\${$((n-2))}; txt=\\${$((n-1))}; alvo=\\${$n}\"\n"
                                        "cat \"$ifo\" \"$txt\" > \"$alvo\" || exit 9\n"
                                        "exit " +
                                            std::to_string(codigo) + "\n");
    std::filesystem::permissions(nome, std::filesystem::perms::owner_all);
    return nome;
}

TEST(GravaPalm, RunsTheConverterWithAnArgumentListAndWaitsBeforeRemovingItsInputs) {
    for (bool mobileDB : {false, true}) {
        SCOPED_TRACE(mobileDB ? "MobileDB" : "Palm");
        PastaTemporaria p;
        const std::string conversor = Conversor(p, 0);
        EXPECT_EQ(AchaConversorPalm(p / "bin"), conversor);
        const TabelaResultados t = TabelaExemplo();
        MensagensRoteiro m;
        UsaMensagens usa(m);
        int esperas = 0;
        const std::string alvo = p / "minha tabela.pdb";
        // The callback counts the calls made while waiting; the script's pause ensures at least
        // one.
        EXPECT_TRUE(mobileDB ? GravaMobileDB(t, alvo, conversor, [&] { ++esperas; })
                             : GravaPalm(t, alvo, conversor, [&] { ++esperas; }));
        EXPECT_TRUE(m.Textos().empty());
        EXPECT_GT(esperas, 0);

        std::vector<std::string> args;
        std::istringstream in(p.Le("bin/args.txt"));
        for (std::string a; std::getline(in, a);)
            args.push_back(a);
        // The arguments arrive as a list, not a shell line: an optional --type=mdb, then -i, the
        // description, the data and the target.
        ASSERT_EQ(args.size(), mobileDB ? 5u : 4u);
        std::size_t i = 0;
        if (mobileDB) {
            EXPECT_EQ(args[i++], "--type=mdb");
        }
        EXPECT_EQ(args[i++], "-i");
        const std::string ifo = args[i++], txt = args[i++];
        EXPECT_EQ(std::filesystem::path(ifo).filename(), "minha tabela.ifo");
        EXPECT_EQ(std::filesystem::path(txt).filename(), "minha tabela.txt");
        // The target's space survives because it arrives as one argument.
        EXPECT_EQ(args[i], alvo);
        EXPECT_FALSE(std::filesystem::exists(ifo));
        EXPECT_FALSE(std::filesystem::exists(txt));
        // Unlike the no-converter case, the inputs sit in a folder of their own, which is removed
        // with them once the converter has ended.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ifo).parent_path()));
        // The target starts with the description, which uses CR LF line ends and takes the stem,
        // space included, as its title.
        EXPECT_EQ(p.Le("minha tabela.pdb").substr(0, 27), "title \"minha tabela\"\r\nfield");
    }
}

TEST(GravaPalm, AConverterThatFailsIsNotReportedAsSaved) {
    PastaTemporaria p;
    const std::string conversor = Conversor(p, 3);
    MensagensRoteiro m;
    UsaMensagens usa(m);
    EXPECT_FALSE(GravaPalm(TabelaExemplo(), p / "t.pdb", conversor));
    // A nonzero exit gives this one message and a false result.
    EXPECT_EQ(m.Textos(), std::vector<std::string>{"O conversor " + conversor + " terminou com erro 3; " +
                                                   (p / "t.pdb") + " n\xE3o foi gravado."});
}

TEST(GravaPalm, FileNamesReachTheDescriptionAndTheMessagesAs1252Text) {
    PastaTemporaria p;
    const std::string conversor = Conversor(p, 3, "conversor \xC3\xA0"); // the system's UTF-8 names
    const std::string alvo = p / "regi\xC3\xB5"
                                 "es.pdb";
    MensagensRoteiro m;
    UsaMensagens usa(m);
    EXPECT_FALSE(GravaPalm(TabelaExemplo(), alvo, conversor));
    // Both names pass through DeUtf8, so the message holds 1252 text.
    ASSERT_EQ(m.Textos(), std::vector<std::string>{"O conversor " + DeUtf8(conversor) + " terminou com erro 3; " +
                                                   DeUtf8(alvo) + " n\xE3o foi gravado."});
    EXPECT_NE(m.Textos()[0].find("conversor \xE0/CSV2PDB.EXE"), std::string::npos);
    EXPECT_NE(m.Textos()[0].find("regi\xF5"
                                 "es.pdb n\xE3o"),
              std::string::npos);
    EXPECT_EQ(p.Le("regi\xC3\xB5"
                   "es.pdb")
                  .substr(0, 22),
              "title \"regi\xF5"
              "es\"\r\nfield");
}

// The program's folder may be the current one: the converter found there is the
// one run, not a program of that name on the search path.
TEST(GravaPalm, AConverterFoundInTheCurrentFolderIsTheOneRun) {
    PastaTemporaria p;
    Conversor(p, 0);
    const std::filesystem::path antes = std::filesystem::current_path();
    std::filesystem::current_path(p / "bin");
    // An empty folder means the current one, and the bare name comes back.
    const std::string conversor = AchaConversorPalm("");
    MensagensRoteiro m;
    UsaMensagens usa(m);
    // Running the bare name must start the script here, rather than whatever the search path
    // holds.
    const bool gravou = GravaPalm(TabelaExemplo(), p / "t.pdb", conversor);
    // Restored before the checks so a failure cannot leave the process in the wrong folder.
    std::filesystem::current_path(antes);
    EXPECT_EQ(conversor, "CSV2PDB.EXE");
    EXPECT_TRUE(gravou);
    EXPECT_TRUE(m.Textos().empty());
    EXPECT_EQ(p.Le("t.pdb").substr(0, 9), "title \"t\"");
}

} // namespace
} // namespace dorvan
