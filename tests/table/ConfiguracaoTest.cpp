// Settings file, command line, desktop associations, closing a table and leaving.
#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"
#include "table/Configuracao.h"
#include "table/TabelaArquivo.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace dorvan;
namespace fs = std::filesystem;

namespace {

// A PATH lookup that finds nothing, so results depend only on the settings and the program folder.
const AchaPrograma NadaNoPath = [](const std::string&) { return std::string(); };

// Tests pass a program folder ending in "/", so expected names like DirPrograma + "xsltproc" join
// directly.
Configuracao ConfiguracaoEm(const std::string& dirPrograma) {
    Configuracao cfg;
    cfg.DirPrograma = dirPrograma;
    return cfg;
}

// A 2x2 table with one column, two labels, one value, a title and one note, marked modified; the
// tests clear the mark when they need an unmodified table.
TabelaResultados TabelaModificada() {
    TabelaResultados t;
    t.AlocaLinhas(2, 2);
    AcrescentaColuna(t, "A", 0);
    t.Rotulo(1) = "a";
    t.Rotulo(2) = "b";
    t.Dado(1, 1) = 5;
    t.Titulo1 = "T";
    AcrescentaNota(t, 1, 1, "n");
    t.Modificada = true;
    return t;
}

// Points the desktop's folders into a test folder for one scope.
class AmbienteDesktop {
public:
    // Each variable's prior value is saved first, with unset recorded as nullopt, so the
    // destructor restores it exactly. The DIRS variables point at a folder that is never created,
    // so no system-wide associations are seen.
    explicit AmbienteDesktop(const teste::PastaTemporaria& p) {
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const char* a = std::getenv(v);
            antes_.emplace_back(v, a ? std::optional<std::string>(a) : std::nullopt);
        }
        setenv("XDG_DATA_HOME", (p / "dados").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (p / "config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (p / "nada").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (p / "nada").c_str(), 1);
    }
    // Variables that were unset before are unset again rather than set to empty.
    ~AmbienteDesktop() {
        for (auto& [v, a] : antes_)
            if (a)
                setenv(v.c_str(), a->c_str(), 1);
            else
                unsetenv(v.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> antes_;
};

} // namespace

// With an empty ini, the map and RX folders fall back to the program folder, Salva is empty, and
// the options are on.
TEST(Configuracao, SemIniValemOsPadroesEASaidaGravaOTextoExato) {
    teste::PastaTemporaria pasta;
    Configuracao cfg = ConfiguracaoEm(pasta.Caminho().string() + "/");
    LeConfiguracao(cfg, ArquivoIni(), NadaNoPath);
    EXPECT_EQ(cfg.DirMapas, cfg.DirPrograma);
    EXPECT_EQ(cfg.DirRX, cfg.DirPrograma);
    EXPECT_EQ(cfg.DirSalva, "");
    EXPECT_TRUE(cfg.DBFcomCP850);
    EXPECT_TRUE(cfg.ModoSeguro);
    EXPECT_TRUE(cfg.MostraLog);
    EXPECT_EQ(cfg.FonteFixa, "Courier New");
    ArquivoIni ini;
    GravaConfiguracao(cfg, ini);
    const std::string d = cfg.DirPrograma;
    // The exact text pins section order, CRLF line ends, the blank line between sections and the
    // default bounds 120,120,640x480. Dados is written empty, and ModoSeguro is not written.
    EXPECT_EQ(ini.Texto(), "[Diretorios]\r\nMapas=" + d + "\r\nSalva=\r\nDados=\r\nRX=" + d +
                               "\r\n\r\n[RGrafico]\r\nTop=120\r\nLeft=120\r\nWidth=640\r\nHeight=480\r\nStretch=1\r\n"
                               "\r\n[Opcoes]\r\nDBF_CP850=1\r\nFontFixa=Courier New\r\nMostraLog=1\r\n");
}

// Mapas and Salva naming missing folders fall back to the program folder and to empty, while the
// existing Dados folder is kept with a trailing slash added. An xsltproc file beside the program
// is used even though the PATH lookup finds nothing.
TEST(Configuracao, ChavesLidasComPastasAusentesEXSLTDoLadoDoPrograma) {
    teste::PastaTemporaria pasta;
    fs::create_directory(pasta / "dados");
    pasta.Grava("xsltproc", "");
    Configuracao cfg = ConfiguracaoEm(pasta.Caminho().string() + "/");
    cfg.SQLDisponivel = true;
    ArquivoIni ini;
    ini.LeTexto("[Diretorios]\r\nMapas=/nao/existe\r\nSalva=/nao/existe\r\nDados=" + pasta / "dados" +
                "\r\n[RGrafico]\r\nTop=7\r\nStretch=0\r\n[fQuery]\r\nWidth=999\r\n[Opcoes]\r\nDBF_CP850=0\r\n"
                "ModoSeguro=0\r\nMostraLog=0\r\nFontFixa=Mono\r\n");
    LeConfiguracao(cfg, ini, NadaNoPath);
    EXPECT_EQ(cfg.DirMapas, cfg.DirPrograma);
    EXPECT_EQ(cfg.DirSalva, "");
    EXPECT_EQ(cfg.DirDados, pasta / "dados/");
    EXPECT_EQ(cfg.RGrafico.Top, 7);
    EXPECT_FALSE(cfg.RGraficoStretch);
    EXPECT_EQ(cfg.FQuery.Width, 999);
    EXPECT_FALSE(cfg.DBFcomCP850);
    EXPECT_FALSE(cfg.ModoSeguro);
    EXPECT_FALSE(cfg.MostraLog);
    EXPECT_EQ(cfg.FonteFixa, "Mono");
    EXPECT_EQ(cfg.ProgramaXSLT, cfg.DirPrograma + "xsltproc");

    ArquivoIni nova;
    GravaConfiguracao(cfg, nova);
    // Written back, fQuery gets its own section. XSLT is written between FontFixa and MostraLog
    // because the converter was found beside the program, and ModoSeguro is again absent.
    EXPECT_EQ(nova.Secoes(), (std::vector<std::string>{"Diretorios", "RGrafico", "fQuery", "Opcoes"}));
    EXPECT_EQ(nova.Chaves("Opcoes"), (std::vector<std::string>{"DBF_CP850", "FontFixa", "XSLT", "MostraLog"}));
}

// Kept settings that would leave no usable font or window take the defaults: an
// empty "FontFixa", and window bounds without width or height.
TEST(Configuracao, FonteVaziaELimitesSemTamanhoVoltamAosPadroes) {
    const Limites rPadrao{120, 120, 640, 480};
    // Each case gives both windows the same bounds. Case 2 shows that blank font text counts as
    // empty, case 3 that surrounding spaces are trimmed, and zero or negative sizes bring back
    // 120,120,640x480.
    struct Caso {
        const char* opcoes;  // [Opcoes] lines
        const char* limites; // Top, Left, Width and Height lines of both windows
        const char* fonte;
        Limites esperados;
    } casos[] = {
        {"FontFixa=\r\n", "Top=5\r\nLeft=6\r\nWidth=300\r\nHeight=200\r\n", "Courier New", {5, 6, 300, 200}},
        {"FontFixa=   \r\n", "Top=5\r\nLeft=6\r\nWidth=0\r\nHeight=200\r\n", "Courier New", rPadrao},
        {"FontFixa= Mono \r\n", "Top=5\r\nLeft=6\r\nWidth=300\r\nHeight=-1\r\n", "Mono", rPadrao},
        {"", "Width=0\r\nHeight=0\r\n", "Courier New", rPadrao},
    };
    for (const Caso& c : casos) {
        Configuracao cfg = ConfiguracaoEm("/nada/");
        cfg.SQLDisponivel = true;
        ArquivoIni ini;
        ini.LeTexto(std::string("[RGrafico]\r\n") + c.limites + "[fQuery]\r\n" + c.limites + "[Opcoes]\r\n" +
                    c.opcoes);
        LeConfiguracao(cfg, ini, NadaNoPath);
        EXPECT_EQ(cfg.FonteFixa, c.fonte) << c.opcoes;
        const Limites& r = cfg.RGrafico;
        EXPECT_EQ(std::vector<int>({r.Top, r.Left, r.Width, r.Height}),
                  std::vector<int>({c.esperados.Top, c.esperados.Left, c.esperados.Width, c.esperados.Height}))
            << c.limites;
        // The SQL window falls back to its own design bounds.
        const Limites& q = cfg.FQuery;
        // A defaulted case is recognised by the chart window's default width and top; the SQL
        // window then gets 80,80,760x540, and otherwise keeps the width read.
        if (c.esperados.Width == rPadrao.Width && c.esperados.Top == rPadrao.Top)
            EXPECT_EQ(std::vector<int>({q.Top, q.Left, q.Width, q.Height}), std::vector<int>({80, 80, 760, 540}));
        else
            EXPECT_EQ(q.Width, c.esperados.Width);
    }
}

// A window goes where it was kept only when a screen shows its top and a fair
// piece of it; else it comes back at its design bounds.
TEST(Configuracao, JanelaForaDeTodasAsTelasVoltaAoPadrao) {
    const Limites padrao{120, 120, 640, 480};
    // Bounds are Top, Left, Width, Height. The second screen starts at left 1280 and is 1920 wide,
    // so it spans 1280 to 3200; a window at left 3150 shows 50 px there, and one at 3190 shows
    // only 10.
    const std::vector<Limites> telas{{0, 0, 1280, 1024}, {0, 1280, 1920, 1080}};
    struct Caso {
        Limites kept;
        bool fica;
    } casos[] = {
        {{100, 100, 640, 480}, true},
        {{100, 3000, 640, 480}, true},     // on the second screen
        {{100, 3150, 640, 480}, true},     // 50 px of it on the second screen
        {{100, 3180, 10, 480}, true},      // all of a narrow one
        {{30000, 100, 640, 480}, false},   // far below
        {{100, -5000, 640, 480}, false},   // far left
        {{100, 3190, 640, 480}, false},    // only 10 px on the second screen
        {{-300, 100, 640, 480}, false},    // top, and title bar, above every screen
        {{1000, 100, 640, 480}, false},    // 24 px of it shown
        {{100, 100, 0, 480}, false},
        {{100, 100, 640, 0}, false},
    };
    for (const Caso& c : casos) {
        // In every case the kept bounds either come back unchanged or are replaced whole by
        // padrao, never partly moved.
        const Limites r = LimitesNaTela(c.kept, padrao, telas);
        const Limites& e = c.fica ? c.kept : padrao;
        EXPECT_EQ(std::vector<int>({r.Top, r.Left, r.Width, r.Height}), std::vector<int>({e.Top, e.Left, e.Width, e.Height}))
            << c.kept.Top << "," << c.kept.Left << " " << c.kept.Width << "x" << c.kept.Height;
    }
    // Without screens known, only the size counts.
    EXPECT_EQ(LimitesNaTela({30000, 100, 640, 480}, padrao, {}).Top, 30000);
    // With no screens, a zero width still falls back even though the far position alone was kept
    // above.
    EXPECT_EQ(LimitesNaTela({30000, 100, 0, 480}, padrao, {}).Top, 120);
}

// A converter found on the PATH is used but not written back, so Opcoes gets no XSLT key; one
// named in the ini is written back as read.
TEST(Configuracao, XSLTAchadoNoPathEUsadoSemSerGravado) {
    teste::PastaTemporaria pasta;
    Configuracao cfg = ConfiguracaoEm(pasta.Caminho().string() + "/");
    LeConfiguracao(cfg, ArquivoIni(), [](const std::string& p) { return "/usr/bin/" + p; });
    EXPECT_EQ(cfg.ProgramaXSLT, "/usr/bin/xsltproc");
    ArquivoIni nova;
    GravaConfiguracao(cfg, nova);
    EXPECT_EQ(nova.Chaves("Opcoes"), (std::vector<std::string>{"DBF_CP850", "FontFixa", "MostraLog"}));
    // Named in the settings, it stays there.
    ArquivoIni ini;
    ini.LeTexto("[Opcoes]\r\nXSLT=/usr/bin/xsltproc\r\n");
    Configuracao outra = ConfiguracaoEm(pasta.Caminho().string() + "/");
    LeConfiguracao(outra, ini, NadaNoPath);
    ArquivoIni gravada;
    GravaConfiguracao(outra, gravada);
    EXPECT_EQ(gravada.LeTexto("Opcoes", "XSLT", ""), "/usr/bin/xsltproc");
}

// Start-up reads the ini beside the program path given, so pasta/dorvan gives pasta/Dorvan.ini.
// Saving keeps a section the program does not write, like Aliases, and leaves the read ModoSeguro
// in place.
TEST(Configuracao, SaidaGuardaChavesDeOutrosEAvisaQuandoNaoPodeGravar) {
    teste::PastaTemporaria pasta;
    pasta.Grava("Dorvan.ini", "[Aliases]\r\nbase=sqlite\r\n[Opcoes]\r\nModoSeguro=0\r\n");
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    Configuracao cfg;
    IniciaConfiguracao(cfg, pasta / "dorvan", NadaNoPath);
    EXPECT_EQ(cfg.ArquivoIni, pasta / "Dorvan.ini");
    EXPECT_FALSE(cfg.ModoSeguro);
    cfg.DirSalva = "/tmp/";
    ASSERT_TRUE(SalvaConfiguracao(cfg));
    ArquivoIni lido(cfg.ArquivoIni);
    lido.Le();
    EXPECT_EQ(lido.LeTexto("Aliases", "base", ""), "sqlite");
    EXPECT_FALSE(lido.LeBooleano("Opcoes", "ModoSeguro", true)); // never written, never lost
    EXPECT_EQ(lido.LeTexto("Diretorios", "Salva", ""), "/tmp/");
    EXPECT_TRUE(msgs.Textos().empty());

    // No folder can be created under /dev/null, so saving fails and reports one message naming the
    // file.
    cfg.ArquivoIni = "/dev/null/x/Dorvan.ini";
    EXPECT_FALSE(SalvaConfiguracao(cfg));
    EXPECT_EQ(msgs.Textos(),
              (std::vector<std::string>{"Sem direitos de grava\xE7\xE3o para atualizar /dev/null/x/Dorvan.ini"}));
}

// A folder in the ini's place cannot be read, giving one message; start-up then goes on with
// default settings and takes DirPrograma from the program path's folder.
TEST(Configuracao, IniIlegivelAvisaESegueComPadroes) {
    teste::PastaTemporaria pasta;
    fs::create_directory(pasta / "Dorvan.ini"); // a folder where the file should be
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    Configuracao cfg;
    IniciaConfiguracao(cfg, pasta / "dorvan", NadaNoPath);
    EXPECT_EQ(msgs.Textos(), (std::vector<std::string>{"Sem permiss\xE3o para acessar " + pasta / "Dorvan.ini"}));
    EXPECT_EQ(cfg.FonteFixa, "Courier New");
    EXPECT_EQ(cfg.DirPrograma, pasta.Caminho().string() + "/");
}

TEST(Configuracao, RNoPathMostraOsComandosDeR) {
    teste::PastaTemporaria pasta;
    Configuracao cfg;
    IniciaConfiguracao(cfg, pasta / "dorvan", [](const std::string& p) {
        return p == "R" ? std::string("/usr/lib/R/bin/R") : std::string();
    });
    EXPECT_TRUE(cfg.TemR);
    // DirR is the folder of the R program found, with its trailing slash.
    EXPECT_EQ(cfg.DirR, "/usr/lib/R/bin/");
    Configuracao sem;
    IniciaConfiguracao(sem, pasta / "dorvan", NadaNoPath);
    EXPECT_FALSE(sem.TemR);
}

// The converter whose menu item reads "Via XSLT usando uxt.exe" is looked for by
// that name beside the program.
TEST(Configuracao, UxtAchadoPeloNomeQueOMenuMostra) {
    teste::PastaTemporaria pasta;
    Configuracao sem;
    IniciaConfiguracao(sem, pasta / "dorvan", NadaNoPath);
    EXPECT_FALSE(sem.TemUXT);
    // The file is looked for during IniciaConfiguracao, so a fresh Configuracao is started after
    // it is created.
    pasta.Grava("uxt.exe", "");
    Configuracao cfg;
    IniciaConfiguracao(cfg, pasta / "dorvan", NadaNoPath);
    EXPECT_TRUE(cfg.TemUXT) << cfg.DirPrograma;
}

TEST(Configuracao, IniSemPastaGravavelVaiParaAConfiguracaoDoUsuario) {
    teste::PastaTemporaria pasta;
    AmbienteDesktop amb(pasta);
    // A program folder that does not exist sends the ini to XDG_CONFIG_HOME/Dorvan/Dorvan.ini; an
    // existing folder keeps it beside the program.
    EXPECT_EQ(LocalIni("/nao/existe/"), pasta / "config/Dorvan/Dorvan.ini");
    EXPECT_EQ(LocalIni(pasta.Caminho().string() + "/"), pasta / "Dorvan.ini");
}

TEST(LinhaComando, SoUmArgumentoDeArquivoExistenteAbrePelaExtensao) {
    teste::PastaTemporaria pasta;
    for (const char* n : {"a.Tab", "b.def", "c.SQL", "d.dbf", "e.txt"}) pasta.Grava(n, "");
    using T = ComandoInicial::Tipo;
    // Only one argument naming an existing file opens it, typed by extension in any letter case.
    // .SQL needs sql true; two arguments, a missing file, an unknown extension or a folder give
    // Nenhum and no file name.
    struct Caso {
        std::vector<std::string> args;
        bool sql;
        T tipo;
    } casos[] = {
        {{}, true, T::Nenhum},
        {{pasta / "a.Tab"}, false, T::Tabela},
        {{pasta / "a.Tab", pasta / "b.def"}, true, T::Nenhum},
        {{pasta / "nao.tab"}, true, T::Nenhum},
        {{pasta / "b.def"}, false, T::DEF},
        {{pasta / "c.SQL"}, true, T::SQL},
        {{pasta / "c.SQL"}, false, T::Nenhum},
        {{pasta / "d.dbf"}, false, T::DBF},
        {{pasta / "e.txt"}, true, T::Nenhum},
        {{pasta.Caminho().string()}, true, T::Nenhum},
    };
    for (const Caso& c : casos) {
        ComandoInicial r = InterpretaLinhaComando(c.args, c.sql);
        EXPECT_EQ(r.tipo, c.tipo) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(r.arquivo, c.tipo == T::Nenhum ? std::string() : c.args[0]);
    }
}

TEST(Associacao, RegistraOTipoMimeEODesktopDoUsuario) {
    teste::PastaTemporaria pasta;
    AmbienteDesktop amb(pasta);
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    EXPECT_EQ(ProgramaAssociado("tab"), "");
    // The MIME package, .desktop file and mimeapps.list land inside the test folder. The program
    // path holds a space, so it is recorded in quotes.
    ExtensaoTAB("/opt/meu dorvan/dorvan");
    EXPECT_EQ(ProgramaAssociado("tab"), "\"/opt/meu dorvan/dorvan\"");
    EXPECT_NE(pasta.Le("dados/mime/packages/x-dorvan-tab.xml").find("<glob pattern=\"*.tab\"/>"), std::string::npos);
    EXPECT_NE(pasta.Le("dados/applications/dorvan.desktop").find("MimeType=application/x-dorvan-tab;\n"),
              std::string::npos);
    EXPECT_NE(pasta.Le("config/mimeapps.list").find("[Default Applications]\napplication/x-dorvan-tab=dorvan.desktop;\n"),
              std::string::npos);

    // Another program holds it: asked before it is taken over.
    msgs.Responde("N");
    // Answering N keeps the first program, and the question is asked again on the next attempt;
    // answering S then takes over.
    ExtensaoTAB("/usr/bin/outro");
    EXPECT_EQ(ProgramaAssociado("tab"), "\"/opt/meu dorvan/dorvan\"");
    msgs.Responde("S");
    ExtensaoTAB("/usr/bin/outro");
    EXPECT_EQ(ProgramaAssociado("tab"), "\"/usr/bin/outro\"");
    EXPECT_EQ(msgs.Textos(), (std::vector<std::string>{
                                 "Os arquivos com extens\xE3o .tab foram associados a /opt/meu dorvan/dorvan",
                                 "Atualmente associado a \"/opt/meu dorvan/dorvan\": Sobrepor?",
                                 "Atualmente associado a \"/opt/meu dorvan/dorvan\": Sobrepor?",
                                 "Os arquivos com extens\xE3o .tab foram associados a /usr/bin/outro",
                             }));
}

// Each answer is a button index: 0 is Sim, 1 the second button and 2 Cancela. An empty name from
// the save dialog, or a save to an unknown extension, keeps the program running.
TEST(Saida, PerguntaSoComTabelaModificadaECancelarMantemTudo) {
    teste::PastaTemporaria pasta;
    struct Caso {
        const char* nome;
        bool modificada;
        std::vector<std::string> respostas; // Confirma button index
        std::string arquivo;                // what the save dialog gives
        bool sai;
        bool salvo;
    } casos[] = {
        {"nao modificada", false, {}, "", true, false},
        {"cancela", true, {"2"}, "", false, false},
        {"nao salva", true, {"1"}, "", true, false},
        {"sim mas cancela o dialogo", true, {"0"}, "", false, false},
        {"sim e salva", true, {"0"}, pasta / "s.tab", true, true},
        {"sim com extensao desconhecida", true, {"0"}, pasta / "s.xyz", false, false},
    };
    for (const Caso& c : casos) {
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        for (const auto& r : c.respostas) msgs.Responde(r);
        TabelaResultados t = TabelaModificada();
        t.Modificada = c.modificada;
        std::string dir;
        bool sai = PodeSair(t, {}, dir, [&] { return c.arquivo; });
        EXPECT_EQ(sai, c.sai) << c.nome;
        EXPECT_EQ(fs::exists(pasta / "s.tab"), c.salvo) << c.nome;
        EXPECT_EQ(t.NumLinhas, 2) << c.nome; // leaving never drops the table itself
        if (c.modificada) {
            ASSERT_GE(msgs.Registros().size(), 1u);
            EXPECT_EQ(msgs.Registros()[0].titulo, "Confirme");
            EXPECT_EQ(msgs.Registros()[0].texto, "Salvar a tabela atual?");
            EXPECT_EQ(msgs.Registros()[0].botoes, (std::vector<std::string>{"&Sim", "&N\xE3o", "&Cancela"}));
        } else {
            EXPECT_TRUE(msgs.Registros().empty());
        }
        // s.tab is removed between cases, so the exists check in the next case sees only that
        // case's save.
        fs::remove(pasta / "s.tab");
    }
}

// Here answers are letters, not button indexes. A closed table is emptied of rows, columns, notes
// and title and is unmarked; a kept one keeps its rows, note and mark.
TEST(FechaTabela, SoPerguntaComTabelaModificadaEDialogoCanceladoNaoPerdeNada) {
    teste::PastaTemporaria pasta;
    struct Caso {
        const char* nome;
        bool modificada;
        const char* resposta;
        std::string arquivo;
        bool fecha;
    } casos[] = {
        {"nao modificada", false, nullptr, "", true},
        {"nao", true, "N", "", true},
        {"sim cancelado", true, "S", "", false},
        {"sim salvo", true, "S", pasta / "f.tab", true},
    };
    for (const Caso& c : casos) {
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        if (c.resposta) msgs.Responde(c.resposta);
        TabelaResultados t = TabelaModificada();
        t.Modificada = c.modificada;
        std::string dir;
        EXPECT_EQ(FechaTabela(t, {}, dir, [&] { return c.arquivo; }), c.fecha) << c.nome;
        if (c.fecha) {
            EXPECT_EQ(t.NumLinhas, 0);
            EXPECT_EQ(t.NumColunas(), 0);
            EXPECT_EQ(t.NumNotas(), 0);
            EXPECT_EQ(t.Titulo1, "");
            EXPECT_FALSE(t.Modificada);
        } else {
            EXPECT_EQ(t.NumLinhas, 2);
            EXPECT_TRUE(t.Modificada);
            EXPECT_EQ(t.NumNotas(), 1);
        }
        // Only a modified table asks, and it asks only once.
        EXPECT_EQ(msgs.Textos(), c.modificada ? std::vector<std::string>{"Salvar Tabela Atual?"}
                                              : std::vector<std::string>{});
    }
    // The file saved in the last case remains after the loop.
    EXPECT_TRUE(fs::exists(pasta / "f.tab"));
}
