// Runs of real R on schemes written here: what R reads of our files and what we
// read of R's decide whether the exchange works at all.
#include "analysis/ExecucaoR.h"

#include "../support/ApoioTeste.h"
#include "../table/TabelaTeste.h"
#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "table/TabelaArquivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace dorvan {
namespace {

// Folder path with a trailing slash, the form in which AmbienteR folders and the R-side functions
// take folders.
std::string ComBarra(const teste::PastaTemporaria& p) { return p.Caminho().string() + "/"; }

// Fixture for tests that start a real R. It points the program and scheme folders at one temporary
// folder and the data folder at another, and puts back the current folder saved before the test.
class RReal : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string rscript = AchaNoPath("Rscript");
        // Without Rscript on the PATH, every test of the fixture is skipped instead of failing.
        if (rscript.empty()) GTEST_SKIP() << "R is not installed (r-base-core)";
        // DirR is the folder holding Rscript, and the tests build the paths of both Rscript and R
        // from it.
        amb.DirR = fs::path(rscript).parent_path().string() + "/";
        amb.DirPrograma = ComBarra(prog);
        amb.DirRX = ComBarra(prog);
        amb.DirDados = ComBarra(dados);
        // When SetUp skips earlier, antes stays empty and TearDown restores nothing.
        antes = PastaAtual();
    }
    void TearDown() override {
        if (!antes.empty()) MudaPastaAtual(antes);
    }

    // Prepares and runs a scheme; the results of the run.
    ResultadoR Roda(const std::string& esquema, TabelaResultados& t, const PerguntasR& perguntas = {}) {
        // The scheme is always written as teste.rx, so each call replaces the scheme of the call
        // before.
        prog.Grava("teste.rx", esquema);
        // Preparation, batch run and collection go in this order. A failed preparation fails the
        // test and returns an empty result without running R.
        const auto preparo = PreparaExecucaoR("teste.rx", t, amb, nullptr, perguntas);
        EXPECT_TRUE(preparo);
        if (!preparo) return {};
        EXPECT_TRUE(RodaLoteR(amb, *preparo));
        return ColheResultadoR(*preparo, amb);
    }

    teste::PastaTemporaria prog, dados;
    AmbienteR amb;
    std::string antes;
};

TEST_F(RReal, SchemeReadsTheTableAndChoicesPrintsPlotsAndReturnsATable) {
    // Three rows by three columns, with non-ASCII 1252 bytes in the labels and titles so their
    // round trip through R is checked.
    TabelaResultados t = teste::MontaTabela(
        {"Bel\xE9m", "S\xE3o Paulo", "Natal"},
        {{"Popula\xE7\xE3o", {1.5, 3, 4.25}, 2}, {"Ano", {2000, 2001, 2002}}, {"Taxa \x80", {1, 2, 3}}});
    t.Titulo1 = "T\xEDtulo";
    // The backslash in this title reaches R, and comes back from it, as a slash (see the second
    // output line and volta.Titulo2).
    t.Titulo2 = "dir\\sub";
    // A plot left by an earlier run must be removed by the new run.
    dados.Grava("dorvan07.svg", "plot of an earlier run");
    PerguntasR p;
    // The column question answers columns 1 and 3, and the parameter question answers "2"; the
    // script multiplies the chosen columns by that factor.
    p.Marca = [](const std::string&, bool) { return std::optional<std::vector<std::int32_t>>({1, 3}); };
    p.Parametro = [](const std::string&, const std::string&) { return std::optional<std::string>("2"); };
    const ResultadoR r = Roda("<titulo>Teste</titulo><colsel>Colunas?</colsel><parametro>Fator?</parametro>\n"
                              "<script>\n"
                              "f &lt;- as.numeric(parametro)\n"
                              "cat(\"Colunas:\", colsel, \"\\n\")\n"
                              "cat(titulo, subtitulo, \"\\n\")\n"
                              "print(rownames(tabela))\n"
                              "grafico.dorvan()\n"
                              "plot(tabela[,1])\n"
                              "plot(tabela[,2])\n"
                              "carrega.dorvan(tabela[, colsel, drop=FALSE] * f)\n"
                              "</script>",
                              t, p);
    ASSERT_TRUE(r.mostrar);
    ASSERT_GE(r.linhas.size(), 6u);
    // cat puts a blank after its last argument, hence the trailing blank before the line break.
    EXPECT_EQ(r.linhas[0], "Colunas: 1 3 ");
    EXPECT_EQ(r.linhas[1], "T\xEDtulo dir/sub ");
    EXPECT_EQ(r.linhas[2], "[1] \"Bel\xE9m\"     \"S\xE3o Paulo\" \"Natal\"    ");
    // The output ends with an empty line, followed by a line that starts with "Executado em ".
    EXPECT_EQ(r.linhas[r.linhas.size() - 2], "");
    EXPECT_EQ(r.linhas.back().rfind("Executado em ", 0), 0u);
    // Plots are numbered from 01 in each run, whatever numbers the folder held before.
    EXPECT_EQ(r.primeiroGrafico, ComBarra(dados) + "dorvan01.svg");
    EXPECT_TRUE(fs::exists(dados / "dorvan02.svg"));
    EXPECT_FALSE(fs::exists(dados / "dorvan07.svg"));

    ASSERT_TRUE(HaRetornoR(ComBarra(dados)));
    TabelaResultados volta;
    LeituraTabela l;
    ASSERT_TRUE(CarregaRetornoR(volta, ComBarra(dados), l));
    EXPECT_EQ(volta.Titulo1, "T\xEDtulo");
    EXPECT_EQ(volta.Titulo2, "dir/sub");
    EXPECT_EQ(teste::Rotulos(volta), teste::Rotulos(t));
    EXPECT_EQ(teste::Titulos(volta), (std::vector<std::string>{"Popula\xE7\xE3o", "Taxa \x80"}));
    // Worked example: column one, 1.5, 3, 4.25, doubled gives 3, 6, 8.5; column three, 1, 2, 3,
    // gives 2, 4, 6. The unchosen Ano column is absent.
    EXPECT_EQ(teste::Valores(volta, 1), (std::vector<double>{3, 6, 8.5}));
    EXPECT_EQ(teste::Valores(volta, 2), (std::vector<double>{2, 4, 6}));
}

// The keyed lines of R's table are never its header, whatever a title holds: a
// footer with commas and semicolons comes back as the footer, and the table as it went.
TEST_F(RReal, ReturnedTableWithCommasAndSemicolonsInTheTitles) {
    // The titles and the footer hold commas and semicolons, which must not be taken for separators
    // of the returned file.
    TabelaResultados t = teste::MontaTabela({"Norte", "Sul"}, {{"Casos", {3, 4}}, {"\xD3" "bitos", {1, 2}}});
    t.Titulo1 = "Casos, \xF3" "bitos; 2019";
    t.Titulo2 = "Regi\xE3o; UF, munic\xEDpio";
    t.Rodape = "Fonte: SIM. Per\xEDodo Jan/2019,Mar/2019; revisado";
    const ResultadoR r = Roda("<titulo>Teste</titulo><script>\ncarrega.dorvan(tabela)\n</script>", t);
    TabelaResultados volta;
    LeituraTabela l;
    ASSERT_TRUE(CarregaRetornoR(volta, ComBarra(dados), l));
    EXPECT_EQ(volta.Titulo1, t.Titulo1);
    EXPECT_EQ(volta.Titulo2, t.Titulo2);
    EXPECT_EQ(volta.Rodape, t.Rodape);
    // The column of row labels comes back with an empty name.
    EXPECT_EQ(volta.NomeColuna(0), "");
    EXPECT_EQ(teste::Rotulos(volta), teste::Rotulos(t));
    EXPECT_EQ(teste::Titulos(volta), teste::Titulos(t));
    EXPECT_EQ(teste::Valores(volta, 1), (std::vector<double>{3, 4}));
    EXPECT_EQ(teste::Valores(volta, 2), (std::vector<double>{1, 2}));
}

// R writes a quote inside a quoted name as \" and leaves other backslashes alone:
// names with quotes, commas and a trailing backslash come back as R held them.
TEST_F(RReal, ReturnedTableKeepsQuotesAndBackslashesOfItsNames) {
    TabelaResultados t = teste::MontaTabela({"a", "b"}, {{"x", {1, 2}}});
    Roda("<titulo>Teste</titulo><script>\n"
         "r = data.frame(c(1.5, 2), c(3, 4), check.names=FALSE)\n"
         "names(r) = c('M\xE9" "dia, \"A\"', 'C:\\\\dir\\\\')\n"
         "rownames(r) = c('Rio \"de\" Janeiro', 'C:\\\\dados\\\\')\n"
         "carrega.dorvan(r)\n</script>",
         t);
    // The raw file must hold R's backslash-quote form, so the reader's unescaping is really
    // exercised.
    ASSERT_NE(LeArquivoInteiro(dados / "dorvan.out").find("\\\""), std::string::npos);
    TabelaResultados volta;
    LeituraTabela l;
    ASSERT_TRUE(CarregaRetornoR(volta, ComBarra(dados), l));
    // A trailing backslash is not taken as escaping the closing quote that follows it.
    EXPECT_EQ(teste::Rotulos(volta), (std::vector<std::string>{"Rio \"de\" Janeiro", "C:\\dados\\"}));
    EXPECT_EQ(teste::Titulos(volta), (std::vector<std::string>{"M\xE9" "dia, \"A\"", "C:\\dir\\"}));
    EXPECT_EQ(teste::Valores(volta, 1), (std::vector<double>{1.5, 2}));
    EXPECT_EQ(teste::Valores(volta, 2), (std::vector<double>{3, 4}));
}

// R writes a missing value as NA: the table has none, so it comes back as 0 and the
// user is told where.
TEST_F(RReal, MissingValuesOfTheReturnedTableAreTold) {
    TabelaResultados t = teste::MontaTabela({"a", "b"}, {{"x", {1, 2}}});
    // The NA falls in the second of the three rows.
    Roda("<titulo>Teste</titulo><script>\n"
         "r = data.frame(taxa = c(1.5, NA, 3))\n"
         "rownames(r) = c('a', 'b', 'c')\n"
         "carrega.dorvan(r)\n</script>",
         t);
    MensagensRoteiro msgs;
    // Messages go into msgs while usa lives, so the warning about the missing value can be
    // counted.
    UsaMensagens usa(msgs);
    TabelaResultados volta;
    LeituraTabela l;
    ASSERT_TRUE(CarregaRetornoR(volta, ComBarra(dados), l));
    // The NA is read as 0, and the other values are unchanged.
    EXPECT_EQ(teste::Valores(volta, 1), (std::vector<double>{1.5, 0, 3}));
    ASSERT_EQ(msgs.Textos().size(), 1u);
    // The message names the column and counts one value. Only the start of the row text is
    // checked.
    EXPECT_NE(msgs.Textos()[0].find("taxa (1 valor, na linha "), std::string::npos) << msgs.Textos()[0];
}

TEST_F(RReal, ErrorInsideRShowsWhatWasPrintedBeforeIt) {
    TabelaResultados t;
    const ResultadoR r = Roda("<titulo>Erro</titulo><script>print(\"antes\")\nstop(\"falhou\")\n"
                              "print(\"depois\")</script>",
                              t);
    // The print after stop is never reached, and the output still holds what was printed before
    // the error.
    ASSERT_EQ(r.linhas.size(), 4u);
    EXPECT_EQ(r.linhas[0], "[1] \"antes\"");
    // A script that fails before carrega.dorvan leaves no dorvan.out to load.
    EXPECT_FALSE(HaRetornoR(ComBarra(dados)));
}

TEST_F(RReal, SchemeThatPrintsNothingShowsNoOutputAndLeavesNoPlots) {
    TabelaResultados t;
    // An old first plot is removed even by a run that draws nothing.
    dados.Grava("dorvan01.svg", "old");
    const ResultadoR r = Roda("<titulo>Nada</titulo><script>x &lt;- 1</script>", t);
    EXPECT_FALSE(r.mostrar);
    EXPECT_TRUE(r.linhas.empty());
    EXPECT_EQ(r.primeiroGrafico, "");
    EXPECT_FALSE(fs::exists(dados / "dorvan01.svg"));
}

// The system's temporary folder, for as long as the object lives, is a folder of
// our own, so that what a run leaves there shows.
class TemporariaDoSistema {
public:
    // Saves whether TMPDIR was set and its value, then points TMPDIR at the object's folder. A
    // last argument of 1 makes setenv overwrite an existing value.
    TemporariaDoSistema() {
        const char* v = std::getenv("TMPDIR");
        havia_ = v != nullptr;
        if (havia_) antes_ = v;
        setenv("TMPDIR", pasta.Caminho().c_str(), 1);
    }
    // Puts TMPDIR back as it was, unsetting it when it had no value before.
    ~TemporariaDoSistema() {
        if (havia_)
            setenv("TMPDIR", antes_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // As a member, pasta is built before the constructor body runs, so its path exists when setenv
    // takes it.
    teste::PastaTemporaria pasta;

private:
    bool havia_ = false;
    std::string antes_;
};

// File names of a folder, sorted so the contents compare as a fixed list whatever order the
// directory yields.
std::vector<std::string> Conteudo(const fs::path& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

TEST_F(RReal, BatchWorksInTheUsersFolderAndLeavesItsOwnFilesNowhere) {
    TemporariaDoSistema sistema;
    TabelaResultados t = teste::MontaTabela({"a", "b"}, {{"x", {1, 2}}});
    dados.Grava("entrada.csv", "a,b\n1,2\n3,4\n");
    std::string pastaPrivada;
    {
        // The script prints its working folder, reads and writes files by bare name, draws its own
        // PDF and one plot through grafico.dorvan, and returns the table.
        prog.Grava("p.rx", "<titulo>P</titulo><script>cat(getwd(), \"\\n\")\n"
                           "e &lt;- read.csv(\"entrada.csv\")\n"
                           "print(sum(e$b))\n"
                           "write.csv(e * 2, \"saida.csv\", row.names=FALSE)\n"
                           "pdf(\"figura.pdf\"); plot(1:3); invisible(dev.off())\n"
                           "grafico.dorvan()\nplot(1:2)\n"
                           "carrega.dorvan(tabela)</script>");
        // The steps are run one by one instead of through Roda, so the private folder can be taken
        // before the run.
        const auto preparo = PreparaExecucaoR("p.rx", t, amb, nullptr, {});
        ASSERT_TRUE(preparo);
        pastaPrivada = preparo->PastaDoR();
        // The run's private folder lies two levels below the system temporary folder set through
        // TMPDIR.
        EXPECT_EQ(fs::path(pastaPrivada).parent_path().parent_path(), sistema.pasta.Caminho());
        ASSERT_TRUE(RodaLoteR(amb, *preparo));
        const ResultadoR r = ColheResultadoR(*preparo, amb);
        ASSERT_GE(r.linhas.size(), 2u);
        // R works in the scheme's folder: files there are read and written by name.
        EXPECT_EQ(fs::path(r.linhas[0].substr(0, r.linhas[0].find_last_not_of(' ') + 1)), dados.Caminho());
        // Worked example: column b of entrada.csv holds 2 and 4, so the sum is 6.
        EXPECT_EQ(r.linhas[1], "[1] 6");
        EXPECT_EQ(r.primeiroGrafico, ComBarra(dados) + "dorvan01.svg");
    }
    // What the scheme wrote stays; the run's own files went with its folder.
    EXPECT_EQ(dados.Le("saida.csv"), "\"a\",\"b\"\n2,4\n6,8\n");
    EXPECT_TRUE(fs::exists(dados / "figura.pdf"));
    EXPECT_TRUE(HaRetornoR(ComBarra(dados)));
    // The preparation went out of scope at the end of the block, and after that its private folder
    // no longer exists.
    EXPECT_FALSE(fs::exists(pastaPrivada));
    // The data folder holds the input, what the script wrote, and only the two result files
    // dorvan.out and dorvan01.svg.
    EXPECT_EQ(Conteudo(dados.Caminho()),
              (std::vector<std::string>{"dorvan.out", "dorvan01.svg", "entrada.csv", "figura.pdf", "saida.csv"}));
    // The run leaves nothing in the system temporary folder either.
    EXPECT_EQ(Conteudo(sistema.pasta.Caminho()), std::vector<std::string>{});
    // A later R session started in that folder finds nothing of the run.
    std::string saida;
    // A new Rscript started in the data folder must see neither the helper nor the table, so the
    // run left nothing there that a session loads.
    const std::string comando = "cd '" + ComBarra(dados) + "' && '" + amb.DirR +
                                "Rscript' -e 'cat(exists(\"carrega.dorvan\"), exists(\"tabela\"), getwd())' 2>&1";
    ASSERT_EQ(teste::Executa(comando, &saida), 0) << saida;
    EXPECT_EQ(saida, "FALSE FALSE " + dados.Caminho().string());
}

TEST_F(RReal, PlotsKeepTheirTextAsTextTitleAndAxisNumbers) {
    TabelaResultados t;
    const ResultadoR r = Roda("<titulo>G</titulo><script>grafico.dorvan()\n"
                              "plot(c(10, 20, 30), main=\"Obitos por ano\")</script>",
                              t);
    ASSERT_EQ(r.primeiroGrafico, ComBarra(dados) + "dorvan01.svg");
    const std::string svg = dados.Le("dorvan01.svg");
    // The SVG keeps the title as a text element, found here by its literal content.
    EXPECT_NE(svg.find(">Obitos por ano</text>"), std::string::npos);
    // Data values on one axis and index labels on the other must also be text.
    for (const char* numero : {">10</text>", ">20</text>", ">30</text>", ">1.0</text>", ">3.0</text>"})
        EXPECT_NE(svg.find(numero), std::string::npos) << numero;
    EXPECT_FALSE(r.mostrar); // nothing printed: no note about the plots
}

TEST_F(RReal, WithoutSvgliteThePlotsAreBitmapsAndTheOutputSaysSo) {
    // An R whose site library lacks the package: the site library is an empty folder.
    teste::PastaTemporaria vazia;
    // R_LIBS_SITE is pointed at an empty folder so R finds no site-installed package. It is put
    // back right after the run, before any ASSERT can leave the test early.
    const char* antes = std::getenv("R_LIBS_SITE");
    const std::string guardado = antes ? antes : "";
    setenv("R_LIBS_SITE", vazia.Caminho().c_str(), 1);
    TabelaResultados t;
    // A stale SVG with a number this run will use must go when the run writes PNG plots.
    dados.Grava("dorvan02.svg", "plot of an earlier run");
    const ResultadoR r = Roda("<titulo>G</titulo><script>grafico.dorvan()\nplot(1:3, main=\"Sem svglite\")\n"
                              "plot(3:1)</script>",
                              t);
    if (antes)
        setenv("R_LIBS_SITE", guardado.c_str(), 1);
    else
        unsetenv("R_LIBS_SITE");
    ASSERT_TRUE(r.mostrar);
    // The first output line is the notice that the plots are bitmaps.
    EXPECT_EQ(r.linhas[0], AvisoGraficosPNG);
    EXPECT_EQ(r.primeiroGrafico, ComBarra(dados) + "dorvan01.png");
    // In a PNG file, bytes 1 to 3 are the letters "PNG", after a first byte that is not ASCII.
    EXPECT_EQ(dados.Le("dorvan01.png").substr(1, 3), "PNG");
    EXPECT_TRUE(fs::exists(dados / "dorvan02.png"));
    EXPECT_FALSE(fs::exists(dados / "dorvan02.svg"));
    // Both plot buttons are shown, and the plot file for a number is found with the .png
    // extension.
    const BotoesGraficoR b = EstadoBotoesGraficoR(ComBarra(dados));
    EXPECT_TRUE(b.visivel[0] && b.visivel[1]);
    EXPECT_EQ(ArquivoGraficoR(ComBarra(dados), "02"), ComBarra(dados) + "dorvan02.png");
}

// The schemes shipped with the program, as the build copies them beside it.
TEST_F(RReal, ShippedSchemesRunOnATabulatedTableAndOnTheirOwnExamples) {
    const fs::path fontes = fs::path(DORVAN_SOURCE_DIR) / "src/analysis/esquemas";
    const fs::path instalados = fs::path(DORVAN_BINARY_DIR) / "bin";
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(fontes))
        nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    // Exactly these four schemes ship from the sources.
    ASSERT_EQ(nomes, (std::vector<std::string>{"frequencias.rx", "grafico_barras.rx", "modelo.rx", "regressao.rx"}));
    // The library lists the examples, not the template a new scheme starts from.
    const std::vector<std::string> lista = ListaEsquemasR(instalados.string() + "/");
    // Three of the four are listed, because modelo.rx stays out of the library.
    EXPECT_EQ(lista.size(), 3u);
    for (const std::string& nome : lista)
        EXPECT_EQ(nome.find("[modelo.rx]"), std::string::npos);

    PerguntasR p;
    // The response of the regression is the second column, every other choice both.
    p.Marca = [](const std::string& pergunta, bool) {
        return std::optional<std::vector<std::int32_t>>(
            pergunta.find("(Y)") != std::string::npos ? std::vector<std::int32_t>{2} : std::vector<std::int32_t>{1, 2});
    };
    // For each scheme: how many plots it draws, and whether it returns a table.
    struct Esperado {
        const char* arquivo;
        int graficos;
        bool retorna;
    } esperados[] = {{"frequencias.rx", 0, true},
                     {"grafico_barras.rx", 1, false},
                     {"regressao.rx", 2, false},
                     {"modelo.rx", 0, false}};
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.arquivo);
        // The installed copy must match its source byte for byte.
        ASSERT_EQ(LeArquivoInteiro((instalados / e.arquivo).string()), LeArquivoInteiro((fontes / e.arquivo).string()));
        const EsquemaR esquema = LeEsquemaR((instalados / e.arquivo).string());
        // A tabulation by municipality and sex, and the scheme's own example table.
        std::vector<TabelaResultados> tabelas;
        // Five municipalities with male, female and total columns. A scheme with example data also
        // runs on that example, loaded back through dorvan.out.
        tabelas.push_back(teste::MontaTabela(
            {"110001 Munic\xEDpio 001-RO", "110002 Munic\xEDpio 002-RO", "120001 Munic\xEDpio 001-AC",
             "130001 Munic\xEDpio 001-AM", "130002 Munic\xEDpio 002-AM"},
            {{"Masculino", {31, 12, 44, 27, 9}}, {"Feminino", {25, 10, 30, 22, 11}}, {"Total", {56, 22, 74, 49, 20}}}));
        tabelas.back().Titulo1 = "\xD3"
                                 "bitos por munic\xEDpio e sexo";
        if (!esquema.exemplo.empty()) {
            GravaExemploR(esquema, ComBarra(dados));
            TabelaResultados exemplo;
            LeituraTabela l;
            ASSERT_TRUE(CarregaRetornoR(exemplo, ComBarra(dados), l));
            tabelas.push_back(exemplo);
        }
        for (TabelaResultados& t : tabelas) {
            // The row count is saved before the run, to compare with the table R returns.
            const std::int32_t linhas = t.NumLinhas;
            const ResultadoR r = Roda(LeArquivoInteiro((instalados / e.arquivo).string()), t, p);
            std::string saida;
            for (const std::string& l : r.linhas)
                saida += l + "\n";
            // Neither errors nor warnings may appear, in English or in Portuguese.
            for (const char* erro : {"Error in", "Erro em", "Warning", "Aviso"})
                EXPECT_EQ(saida.find(erro), std::string::npos) << erro << "\n" << saida;
            // Output is expected to show when the scheme draws plots or returns a table.
            EXPECT_EQ(r.mostrar, e.graficos > 0 || e.retorna || std::string(e.arquivo) == "regressao.rx") << saida;
            // Plots 01 up to the scheme's count must exist and those above it must not, checked up
            // to 03.
            for (int g = 1; g <= 3; ++g) {
                const std::string legenda = "0" + std::to_string(g);
                EXPECT_EQ(!ArquivoGraficoR(ComBarra(dados), legenda).empty(), g <= e.graficos) << legenda;
            }
            TabelaResultados volta;
            LeituraTabela l;
            // Only a scheme marked as returning leaves a table: same rows, four columns, the
            // fourth named "% Masculino".
            EXPECT_EQ(CarregaRetornoR(volta, ComBarra(dados), l), e.retorna);
            if (e.retorna) {
                EXPECT_EQ(volta.NumLinhas, linhas);
                EXPECT_EQ(volta.NumColunas(), 4);
                EXPECT_EQ(volta.NomeColuna(3), "% Masculino");
            }
        }
    }
}

TEST_F(RReal, InteractiveStartupLoadsTheTableAndTitlesUnchanged) {
    TabelaResultados t = teste::MontaTabela({"Bel\xE9m", "Natal"}, {{"x", {1, 2}}, {"y y", {3, 4}}});
    // A title with backslashes and quotes, and a map name with a backslash, test how the profile
    // writes strings for R.
    t.Titulo1 = "C:\\dados\\\"a\"";
    t.NomeMapa = "m\\br.map";
    // menu.r in the program folder sets menu, and its value in the output shows the profile loaded
    // it.
    prog.Grava("menu.r", "menu <- \"carregado\"\n");
    GravaPerfilR(ComBarra(dados), ComporPerfilInterativoR(t, amb, ComBarra(dados)));
    // A real session start: R reads the folder's ".Rprofile", attaches its packages
    // and calls .First; then it takes commands from its input.
    dados.Grava("comandos.r", "cat(titulo, nomemapa, menu, nrow(tabela), names(tabela)[2], rownames(tabela)[1],"
                              " sep=\"|\", file=\"saida.txt\")\n");
    const std::string comando =
        "cd '" + ComBarra(dados) + "' && '" + amb.DirR + "R' --no-save --quiet < comandos.r > sessao.log 2>&1";
    ASSERT_EQ(teste::Executa(comando), 0) << dados.Le("sessao.log");
    EXPECT_NE(dados.Le("sessao.log").find("Dados carregados em \"tabela\"!"), std::string::npos);
    // The title comes back unchanged, the map name's backslash becomes a slash, and the table has
    // 2 rows, the second column "y y" and the first label as given.
    EXPECT_EQ(dados.Le("saida.txt"), "C:\\dados\\\"a\"|m/br.map|carregado|2|y y|Bel\xE9m");
}

} // namespace
} // namespace dorvan
