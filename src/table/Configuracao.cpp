/*
 * Reads and writes the program's settings in an ini file, finds helper programs, and reads or sets
 * desktop file associations through the XDG mimeapps.list, mimeinfo.cache and .desktop files.
 * IniciaConfiguracao works out the program's folder, picks the ini with LocalIni, then fills the
 * Configuracao through LeConfiguracao. SalvaConfiguracao reads the file again before
 * GravaConfiguracao, so keys this code does not write are kept. ProgramaAssociado and
 * ProgramaDoEsquema turn an extension or scheme into a MIME type, then a desktop file, then its
 * Exec command, unless DefineConsultaAssociacao installed a replacement lookup. The closing
 * helpers ask whether a modified results table should be saved before it is cleared.
 */
#include "table/Configuracao.h"

#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"
#include "table/TabelaArquivo.h"

#include <QMimeDatabase>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dorvan {

namespace {

// Splits at the first separador: the part before it goes into parte.
void SeparaPor(std::string& texto, char separador, std::string& parte) {
    // When there is no separator, the whole text goes into parte and texto empties, which is what
    // ends the callers' loops. For example, "a:b" with ':' gives parte "a" and leaves texto "b".
    std::size_t p = texto.find(separador);
    if (p == std::string::npos) {
        parte = texto;
        texto.clear();
    } else {
        parte = texto.substr(0, p);
        texto.erase(0, p + 1);
    }
}

bool ExisteArquivo(const std::string& nome) {
    std::error_code e;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    return fs::is_regular_file(nome, e);
}

bool ExistePasta(const std::string& nome) {
    std::error_code e;
    // An empty name counts as no folder, so a settings key set to nothing falls back to its
    // default.
    return !nome.empty() && fs::is_directory(nome, e);
}

std::string ComBarra(std::string pasta) {
    // "/opt/d" becomes "/opt/d/". An empty folder stays empty, so callers that test for empty
    // still see it.
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    return pasta;
}

std::string Ambiente(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : std::string();
}

std::string PastaConfiguracaoUsuario() {
    std::string c = Ambiente("XDG_CONFIG_HOME");
    // Follows the XDG default: when the variable is unset or empty the result is $HOME/.config,
    // and "/.config" if HOME is also unset.
    return c.empty() ? Ambiente("HOME") + "/.config" : c;
}

std::string PastaDadosUsuario() {
    std::string d = Ambiente("XDG_DATA_HOME");
    return d.empty() ? Ambiente("HOME") + "/.local/share" : d;
}

std::vector<std::string> ListaPastas(const std::string& variavel, const std::string& padrao) {
    // The default list applies only when the variable is unset or empty. Empty parts are dropped,
    // so "a::b" gives {"a","b"}.
    std::string v = Ambiente(variavel.c_str());
    if (v.empty()) v = padrao;
    std::vector<std::string> r;
    std::string parte;
    for (std::string resto = v; !resto.empty();) {
        SeparaPor(resto, ':', parte);
        if (!parte.empty()) r.push_back(parte);
    }
    return r;
}

// ---- key files of the desktop (mimeapps.list, .desktop): "[section]" and "key=value" lines, LF ends.

std::string ValorChave(const std::string& texto, const std::string& secao, const std::string& chave) {
    // Goes through the text line by line, keeping track of the current section, and returns the
    // first matching key of secao. An absent key and an empty value both give "".
    std::string atual;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t f = texto.find('\n', i);
        if (f == std::string::npos) f = texto.size();
        std::string l = texto.substr(i, f - i);
        // CR is stripped so that files with CRLF endings match as well.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        i = f + 1;
        if (!l.empty() && l[0] == '[') {
            // The section name is the text between '[' and the first ']', so "[MIME Cache]" gives
            // "MIME Cache". When there is no ']', the rest of the line is used.
            atual = l.substr(1, l.find(']') == std::string::npos ? std::string::npos : l.find(']') - 1);
        } else if (atual == secao) {
            std::size_t igual = l.find('=');
            // Lines in the section without '=' (comments, blank lines) are skipped.
            if (igual == std::string::npos) continue;
            // Spaces before '=' and at the start of the value are trimmed, so "Exec = viewer"
            // gives "viewer".
            std::string k = l.substr(0, igual);
            while (!k.empty() && k.back() == ' ') k.pop_back();
            if (k == chave) {
                std::string v = l.substr(igual + 1);
                while (!v.empty() && v.front() == ' ') v.erase(0, 1);
                return v;
            }
        }
    }
    return {};
}

// Sets key=value in section, adding the section at the end when absent.
std::string DefineValorChave(const std::string& texto, const std::string& secao, const std::string& chave,
                             const std::string& valor) {
    // A final newline yields no empty last line. The result is rebuilt with LF endings and always
    // ends in a newline.
    std::vector<std::string> linhas;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t f = texto.find('\n', i);
        if (f == std::string::npos) f = texto.size();
        linhas.push_back(texto.substr(i, f - i));
        i = f + 1;
    }
    std::string atual;
    // inicioSecao stays -1 while the section is not found and becomes -2 once the key is replaced
    // in place. fimSecao is the last non-header line seen inside the section, blank lines
    // included.
    long inicioSecao = -1, fimSecao = -1;
    for (std::size_t k = 0; k < linhas.size(); ++k) {
        const std::string& l = linhas[k];
        if (!l.empty() && l[0] == '[') {
            atual = l.substr(1, l.find(']') == std::string::npos ? std::string::npos : l.find(']') - 1);
            if (atual == secao) inicioSecao = static_cast<long>(k);
            continue;
        }
        if (atual != secao) continue;
        fimSecao = static_cast<long>(k);
        std::size_t igual = l.find('=');
        // The key must equal the text before '=' exactly, with no trimming. Only the first match
        // is rewritten, because of the break.
        if (igual != std::string::npos && l.substr(0, igual) == chave) {
            linhas[k] = chave + "=" + valor;
            // -2 makes both branches below skip, so no second copy of the key is added.
            inicioSecao = -2;
            break;
        }
    }
    if (inicioSecao == -1) {
        // Puts a blank line between the earlier content and the new section, unless the text
        // already ends in one.
        if (!linhas.empty() && !linhas.back().empty()) linhas.emplace_back();
        linhas.push_back("[" + secao + "]");
        linhas.push_back(chave + "=" + valor);
    } else if (inicioSecao >= 0) {
        // Example: header at 3, keys at 4 and 5, and a blank at 6 give fimSecao 6 and depois 7.
        // The loop moves depois back to 6, so the key goes before the blank. An empty section
        // (fimSecao -1) inserts right after the header.
        long depois = std::max(inicioSecao, fimSecao) + 1;
        // Blank lines closing the section stay after the new key.
        while (depois - 1 > inicioSecao && linhas[static_cast<std::size_t>(depois - 1)].empty()) --depois;
        linhas.insert(linhas.begin() + depois, chave + "=" + valor);
    }
    std::string r;
    for (const std::string& l : linhas) r += l + "\n";
    return r;
}

// A missing file or any I/O error reads as empty text, so an absent mimeapps.list simply adds no
// entries.
std::string LeTextoOuVazio(const std::string& nome) {
    try {
        return ExisteArquivo(nome) ? LeArquivoInteiro(nome) : std::string();
    } catch (const ErroES&) {
        return {};
    }
}

std::vector<std::string> PastasAplicacoes() {
    // The user's applications folder comes first, so its desktop files are found before the system
    // ones.
    std::vector<std::string> r{PastaDadosUsuario() + "/applications"};
    for (const std::string& d : ListaPastas("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) r.push_back(d + "/applications");
    return r;
}

// Returns the first folder, in PastasAplicacoes order, that holds the desktop file, or "" when
// none does.
std::string AchaDesktop(const std::string& desktop) {
    for (const std::string& p : PastasAplicacoes())
        if (ExisteArquivo(p + "/" + desktop)) return p + "/" + desktop;
    return {};
}

// The first entry of a ';' list whose desktop file exists.
std::string PrimeiroDesktop(const std::string& lista) {
    std::string resto = lista, parte;
    while (!resto.empty()) {
        SeparaPor(resto, ';', parte);
        // Entries whose desktop file is not installed are skipped. "gone.desktop;viewer.desktop;"
        // gives "viewer.desktop" when only the second exists.
        if (!parte.empty() && !AchaDesktop(parte).empty()) return parte;
    }
    return {};
}

std::string DesktopPadrao(const std::string& mime) {
    // The lists are searched in this order: the user's config, XDG_CONFIG_DIRS, then each
    // applications folder.
    std::vector<std::string> listas{PastaConfiguracaoUsuario() + "/mimeapps.list"};
    for (const std::string& d : ListaPastas("XDG_CONFIG_DIRS", "/etc/xdg")) listas.push_back(d + "/mimeapps.list");
    for (const std::string& p : PastasAplicacoes()) listas.push_back(p + "/mimeapps.list");
    // Every list's Default Applications is checked before any Added Associations. A system default
    // therefore wins over an association the user added.
    for (const char* secao : {"Default Applications", "Added Associations"})
        for (const std::string& l : listas) {
            std::string d = PrimeiroDesktop(ValorChave(LeTextoOuVazio(l), secao, mime));
            if (!d.empty()) return d;
        }
    for (const std::string& p : PastasAplicacoes()) {
        // mimeinfo.cache is used only when no list names an installed program.
        std::string d = PrimeiroDesktop(ValorChave(LeTextoOuVazio(p + "/mimeinfo.cache"), "MIME Cache", mime));
        if (!d.empty()) return d;
    }
    return {};
}

std::string ComandoDoDesktop(const std::string& desktop) {
    // An uninstalled desktop file gives an empty path, which reads as empty text and yields an
    // empty command.
    std::string exec = ValorChave(LeTextoOuVazio(AchaDesktop(desktop)), "Desktop Entry", "Exec");
    std::string r;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        // "%%" becomes "%" and any other field code is dropped. "viewer %U" gives "viewer " and
        // then "viewer" after the trim. A '%' that is the last character is kept.
        if (exec[i] == '%' && i + 1 < exec.size()) {
            if (exec[i + 1] == '%') r += '%';
            ++i; // field codes (%f, %U, ...) stand for the files
            continue;
        }
        r += exec[i];
    }
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

std::function<std::string(const std::string&)>& ConsultaAssociacao() {
    // A function-local static, so it starts empty. Once set, it replaces every desktop lookup
    // below.
    static std::function<std::string(const std::string&)> c;
    return c;
}

std::string SemAspas(std::string s) {
    std::string r;
    for (char ch : s)
        if (ch != '"') r += ch;
    return r;
}

// Exec value of a desktop entry: the program quoted, with the characters that
// quoting protects escaped.
std::string ExecCitado(const std::string& programa) {
    // Each '"', '`', '$' or '\' gets a backslash, so a path containing "$HOME" is written as
    // "\$HOME" inside the quotes.
    std::string r = "\"";
    for (char ch : programa) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') r += '\\';
        r += ch;
    }
    return r + "\"";
}

} // namespace

Configuracao& ConfiguracaoAtual() {
    // One shared Configuracao, built at the first call.
    static Configuracao c;
    return c;
}

std::string LocalIni(const std::string& dirPrograma) {
    // The ini beside the program is chosen when that folder is writable and the file is either
    // absent or writable. Otherwise the user's config folder is used.
    const std::string beside = ComBarra(dirPrograma) + "Dorvan.ini";
    bool podePasta = !dirPrograma.empty() && access(dirPrograma.c_str(), W_OK) == 0;
    bool podeArquivo = !ExisteArquivo(beside) || access(beside.c_str(), W_OK) == 0;
    if (podePasta && podeArquivo) return beside;
    return PastaConfiguracaoUsuario() + "/Dorvan/Dorvan.ini";
}

void LeLimites(const ArquivoIni& ini, const char* secao, Limites& l, const Limites& padrao) {
    // Each value is read with the current bounds as its default. If the width or height read is
    // not positive, all four fields become padrao.
    Limites lido;
    lido.Top = ini.LeInteiro(secao, "Top", l.Top);
    lido.Left = ini.LeInteiro(secao, "Left", l.Left);
    lido.Width = ini.LeInteiro(secao, "Width", l.Width);
    lido.Height = ini.LeInteiro(secao, "Height", l.Height);
    l = lido.Width > 0 && lido.Height > 0 ? lido : padrao;
}

Limites LimitesNaTela(const Limites& l, const Limites& padrao, const std::vector<Limites>& telas) {
    // Bounds with no positive size are replaced by padrao. With no screen list, the bounds are
    // kept unchecked.
    if (l.Width <= 0 || l.Height <= 0) return padrao;
    if (telas.empty()) return l;
    // Gives the length of the overlap between [a,a+na) and [b,b+nb), or 0 when they are disjoint.
    auto sobra = [](long long a, long long na, long long b, long long nb) {
        return std::max(0LL, std::min(a + na, b + nb) - std::max(a, b));
    };
    // Example: Left 1900 and Width 400 against a screen at 0 with width 1920 overlap by 20, which
    // is less than min(400,50)=50, so the bounds are not on that screen.
    const long long minLargura = std::min(l.Width, 50), minAltura = std::min(l.Height, 50);
    for (const Limites& s : telas) {
        // Bounds whose top lies above a screen's top are not counted as on that screen.
        if (l.Top < s.Top) continue;
        if (sobra(l.Left, l.Width, s.Left, s.Width) >= minLargura && sobra(l.Top, l.Height, s.Top, s.Height) >= minAltura)
            return l;
    }
    return padrao;
}

void LeConfiguracao(Configuracao& cfg, const ArquivoIni& ini, const AchaPrograma& acha) {
    // A folder key is kept only when it names an existing folder, and then gets a trailing slash.
    // Otherwise the default is used.
    auto pasta = [&](const char* chave, const std::string& padrao) {
        std::string v = ini.LeTexto("Diretorios", chave, padrao);
        return ExistePasta(v) ? ComBarra(v) : padrao;
    };
    cfg.DirMapas = pasta("Mapas", cfg.DirPrograma);
    cfg.DirSalva = pasta("Salva", "");
    cfg.DirDados = pasta("Dados", "");
    cfg.DirRX = pasta("RX", cfg.DirPrograma);
    LeLimites(ini, "RGrafico", cfg.RGrafico, LimitesPadraoRGrafico);
    cfg.RGraficoStretch = ini.LeBooleano("RGrafico", "Stretch", true);
    // The query window's bounds are read, and written by GravaConfiguracao, only when SQL is
    // available.
    if (cfg.SQLDisponivel) LeLimites(ini, "fQuery", cfg.FQuery, LimitesPadraoFQuery);
    cfg.DBFcomCP850 = ini.LeBooleano("Opcoes", "DBF_CP850", true);
    // An empty name would leave the lists in whatever font the desktop gives.
    cfg.FonteFixa = TiraBrancos(ini.LeTexto("Opcoes", "FontFixa", FonteFixaPadrao), EEspacoOuTab).substr(0, 255);
    // Covers a FontFixa key that held only blanks or tabs.
    if (cfg.FonteFixa.empty()) cfg.FonteFixa = FonteFixaPadrao;
    cfg.ModoSeguro = ini.LeBooleano("Opcoes", "ModoSeguro", true);
    cfg.MostraLog = ini.LeBooleano("Opcoes", "MostraLog", true);
    cfg.EnderecoSuporte = ini.LeTexto("Opcoes", "Suporte", "");
    cfg.ProgramaXSLT = ini.LeTexto("Opcoes", "XSLT", "");
    // A search happens only when the ini has no XSLT key. An xsltproc beside the program is
    // preferred, and otherwise acha is asked.
    if (cfg.ProgramaXSLT.empty()) {
        if (ExisteArquivo(cfg.DirPrograma + "xsltproc"))
            cfg.ProgramaXSLT = cfg.DirPrograma + "xsltproc";
        else if (acha)
            cfg.ProgramaXSLT = acha("xsltproc");
        // XSLTDoPath marks a program found somewhere other than beside the program.
        // GravaConfiguracao does not store it, so it is searched for again at the next start.
        cfg.XSLTDoPath = !cfg.ProgramaXSLT.empty() && cfg.ProgramaXSLT != cfg.DirPrograma + "xsltproc";
    }
}

void GravaConfiguracao(const Configuracao& cfg, ArquivoIni& ini) {
    // No ModoSeguro or Suporte key is written. Since SalvaConfiguracao rereads the file first,
    // whatever values the file already has stay.
    ini.GravaTexto("Diretorios", "Mapas", cfg.DirMapas);
    ini.GravaTexto("Diretorios", "Salva", cfg.DirSalva);
    ini.GravaTexto("Diretorios", "Dados", cfg.DirDados);
    ini.GravaTexto("Diretorios", "RX", cfg.DirRX);
    auto limites = [&](const char* secao, const Limites& l) {
        ini.GravaInteiro(secao, "Top", l.Top);
        ini.GravaInteiro(secao, "Left", l.Left);
        ini.GravaInteiro(secao, "Width", l.Width);
        ini.GravaInteiro(secao, "Height", l.Height);
    };
    limites("RGrafico", cfg.RGrafico);
    ini.GravaBooleano("RGrafico", "Stretch", cfg.RGraficoStretch);
    if (cfg.SQLDisponivel) limites("fQuery", cfg.FQuery);
    ini.GravaBooleano("Opcoes", "DBF_CP850", cfg.DBFcomCP850);
    ini.GravaTexto("Opcoes", "FontFixa", cfg.FonteFixa);
    if (!cfg.ProgramaXSLT.empty() && !cfg.XSLTDoPath) ini.GravaTexto("Opcoes", "XSLT", cfg.ProgramaXSLT);
    ini.GravaBooleano("Opcoes", "MostraLog", cfg.MostraLog);
}

void IniciaConfiguracao(Configuracao& cfg, const std::string& caminhoPrograma, const AchaPrograma& acha) {
    std::error_code e;
    fs::path caminho = fs::absolute(caminhoPrograma, e);
    cfg.CaminhoPrograma = caminho.lexically_normal().string();
    // DirPrograma is the program's folder with a trailing slash. The ini, R and the helper checks
    // below all build on it.
    cfg.DirPrograma = ComBarra(caminho.parent_path().string());

    // Palm output needs both csv2pdb beside the program and some program associated with "pdb".
    cfg.TemPalm = ExisteArquivo(cfg.DirPrograma + "csv2pdb") && !ProgramaAssociado("pdb").empty();

    // R beside the program, else the one on PATH.
    cfg.DirR.clear();
    if (ExisteArquivo(cfg.DirPrograma + "R/bin/R"))
        cfg.DirR = cfg.DirPrograma + "R/bin/";
    else if (acha) {
        std::string r = acha("R");
        if (!r.empty()) cfg.DirR = DiretorioDe(r);
    }
    cfg.TemR = !cfg.DirR.empty();

    // Files of fixed names go to a folder of this run and user: in the shared
    // temporary folder another user could have put a link under such a name.
    try {
        // If the per-run folder cannot be made, the program's folder is used instead.
        cfg.DirTrabalho = PastaDaExecucao();
    } catch (const ErroES&) {
        cfg.DirTrabalho = cfg.DirPrograma;
    }
    cfg.TemPlanilha = !ProgramaAssociado("xls").empty();

    cfg.ArquivoIni = LocalIni(cfg.DirPrograma);
    // Settings may be read from the copy installed beside the program, but they are always saved
    // to cfg.ArquivoIni.
    std::string leitura = cfg.ArquivoIni;
    // A user without write access to the program's folder starts from the
    // settings installed beside the program.
    if (!ExisteArquivo(leitura) && ExisteArquivo(cfg.DirPrograma + "Dorvan.ini")) leitura = cfg.DirPrograma + "Dorvan.ini";
    ArquivoIni ini(leitura);
    try {
        // On a read error a message is shown and an empty ini is used, so every key takes its
        // default.
        ini.Le();
    } catch (const ErroES&) {
        MensagensAtuais().Mostra("Sem permiss\xE3o para acessar " + DeUtf8(leitura));
        ini = ArquivoIni(leitura);
    }
    LeConfiguracao(cfg, ini, acha);
    cfg.TemUXT = ExisteArquivo(cfg.DirPrograma + ProgramaUXT);
    cfg.TemNovidades = ExisteArquivo(cfg.DirPrograma + "DocDorvan.htm");
}

bool SalvaConfiguracao(const Configuracao& cfg) {
    ArquivoIni ini(cfg.ArquivoIni);
    try {
        ini.Le(); // keys of other owners (aliases, window places) stay
    } catch (const ErroES&) {
        // An unreadable file is replaced by an empty one. The write below then holds only this
        // code's keys.
        ini = ArquivoIni(cfg.ArquivoIni);
    }
    GravaConfiguracao(cfg, ini);
    try {
        std::error_code e;
        // Creates the folder, for instance the user's config folder, when missing. Its error is
        // ignored because a failing Grava is reported below.
        fs::create_directories(fs::path(cfg.ArquivoIni).parent_path(), e);
        ini.Grava();
    } catch (const ErroES&) {
        MensagensAtuais().Mostra("Sem direitos de grava\xE7\xE3o para atualizar " + DeUtf8(cfg.ArquivoIni));
        return false;
    }
    return true;
}

ComandoInicial InterpretaLinhaComando(const std::vector<std::string>& argumentos, bool sqlDisponivel) {
    ComandoInicial c;
    // Only one argument that names an existing file counts. Anything else returns c unchanged.
    if (argumentos.size() != 1 || !ExisteArquivo(argumentos[0])) return c;
    const std::string ext = ExtensaoMaiuscula(argumentos[0]);
    using T = ComandoInicial::Tipo;
    // The extension comes from ExtensaoMaiuscula. ".SQL" is accepted only when SQL is available,
    // and any other extension leaves arquivo empty.
    if (ext == ".TAB")
        c.tipo = T::Tabela;
    else if (ext == ".DEF")
        c.tipo = T::DEF;
    else if (ext == ".SQL" && sqlDisponivel)
        c.tipo = T::SQL;
    else if (ext == ".DBF")
        c.tipo = T::DBF;
    if (c.tipo != T::Nenhum) c.arquivo = argumentos[0];
    return c;
}

void DefineConsultaAssociacao(std::function<std::string(const std::string&)> consulta) {
    ConsultaAssociacao() = std::move(consulta);
}

std::string ProgramaAssociado(const std::string& extensao) {
    // The installed lookup receives the extension as given. ProgramaDoEsquema passes "scheme:", so
    // the lookup tells the two apart by the colon.
    if (ConsultaAssociacao()) return ConsultaAssociacao()(extensao);
    std::string mime;
    // TAB maps to TipoMimeTab, the type AssociaExtensao registers, instead of asking Qt.
    if (MaiusculasAscii(extensao) == "TAB") {
        mime = TipoMimeTab;
    } else {
        // Qt judges only by the extension of a dummy name "x.ext". An unknown extension gives the
        // default type, hence "".
        QMimeType t = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + QString::fromUtf8(extensao),
                                                      QMimeDatabase::MatchExtension);
        if (!t.isValid() || t.isDefault()) return {};
        mime = t.name().toStdString();
    }
    std::string desktop = DesktopPadrao(mime);
    return desktop.empty() ? std::string() : ComandoDoDesktop(desktop);
}

std::string ProgramaDoEsquema(const std::string& esquema) {
    if (ConsultaAssociacao()) return ConsultaAssociacao()(esquema + ":");
    std::string desktop = DesktopPadrao("x-scheme-handler/" + esquema);
    return desktop.empty() ? std::string() : ComandoDoDesktop(desktop);
}

bool AssociaExtensao(const std::string& caminhoPrograma) {
    // Writes a MIME package for *.tab, a desktop entry running the quoted program with %f, and the
    // user's default for that type. After that it refreshes the desktop caches.
    const std::string dados = PastaDadosUsuario();
    const std::string config = PastaConfiguracaoUsuario();
    const std::string desktop = "dorvan.desktop";
    try {
        std::error_code e;
        fs::create_directories(dados + "/mime/packages", e);
        fs::create_directories(dados + "/applications", e);
        fs::create_directories(config, e);
        GravaArquivoInteiro(dados + "/mime/packages/x-dorvan-tab.xml",
                            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                        "  <mime-type type=\"") +
                                TipoMimeTab +
                                "\">\n"
                                "    <comment>Arquivos Dorvan</comment>\n"
                                "    <glob pattern=\"*.tab\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n");
        GravaArquivoInteiro(dados + "/applications/" + desktop,
                            "[Desktop Entry]\nType=Application\nName=Dorvan\nComment=Arquivos Dorvan\nExec=" +
                                ExecCitado(caminhoPrograma) + " %f\nTerminal=false\nMimeType=" + TipoMimeTab +
                                ";\n");
        const std::string lista = config + "/mimeapps.list";
        // Only the TipoMimeTab key of Default Applications is set. Every other line of the user's
        // list stays.
        GravaArquivoInteiro(lista, DefineValorChave(LeTextoOuVazio(lista), "Default Applications", TipoMimeTab,
                                                    desktop + ";"));
    } catch (const ErroES& e) {
        // Any write failure is shown and false returned, and the cache tools are not run.
        MensagensAtuais().Mostra(e.what());
        return false;
    }
    // The desktop's caches follow when their tools are installed.
    if (std::string u = AchaNoPath("update-mime-database"); !u.empty())
        ExecutaComArgumentos(u, {dados + "/mime"}, true);
    if (std::string u = AchaNoPath("update-desktop-database"); !u.empty())
        ExecutaComArgumentos(u, {dados + "/applications"}, true);
    MensagensAtuais().Mostra("Os arquivos com extens\xE3o .tab foram associados a " + DeUtf8(caminhoPrograma));
    return true;
}

void ExtensaoTAB(const std::string& caminhoPrograma) {
    // SemAspas removes the quotes that ExecCitado adds, so an association to this same program,
    // with a path that has no escaped characters, needs no question.
    std::string atual = ProgramaAssociado("tab");
    if (!atual.empty() && SemAspas(atual) != caminhoPrograma &&
        !MensagensAtuais().SimOuNao("Registro da extens\xE3o TAB",
                                    "Atualmente associado a " + DeUtf8(atual) + ": Sobrepor?"))
        return;
    AssociaExtensao(caminhoPrograma);
}

namespace {

// Saves through the save dialog; false when cancelled or not saved.
bool SalvaEscolhendo(TabelaResultados& t, const std::vector<std::string>& log, std::string& dirSalva,
                     const EscolheArquivo& escolhe) {
    // With no chooser installed the save counts as cancelled.
    std::string arquivo = escolhe ? escolhe() : std::string();
    if (arquivo.empty()) return false;
    try {
        return SalvaComo(t, arquivo, log, dirSalva);
    } catch (const std::exception& e) {
        MensagensAtuais().Mostra(e.what());
        return false;
    }
}

} // namespace

bool FechaTabela(TabelaResultados& t, const std::vector<std::string>& log, std::string& dirSalva,
                 const EscolheArquivo& escolhe) {
    // The question is asked only for a modified table with rows. "No" goes on to clear it. A
    // cancelled or failed save returns false and leaves the table untouched.
    if (t.NumLinhas > 0 && t.Modificada && MensagensAtuais().SimOuNao("", "Salvar Tabela Atual?") &&
        !SalvaEscolhendo(t, log, dirSalva, escolhe))
        return false;
    // Every title, the map and the display and order settings go back to those of an empty table,
    // which is marked unmodified.
    LiberaTabela(t);
    t.Titulo1.clear();
    t.Titulo2.clear();
    t.Rodape.clear();
    t.NomeMapa.clear();
    t.TamCodigo = SemCodigo;
    t.MostraCodigo = true;
    t.SemClasses = true;
    t.ColunaOrdem = 0;
    t.OrdemDecrescente = false;
    t.Modificada = false;
    return true;
}

bool PodeSair(TabelaResultados& t, const std::vector<std::string>& log, std::string& dirSalva,
              const EscolheArquivo& escolhe) {
    if (t.NumLinhas <= 0 || !t.Modificada) return true;
    // Answer 0 ("Sim") saves, 1 ("Não") lets the program quit, and any other answer refuses.
    int r = MensagensAtuais().Confirma("Confirme", "Salvar a tabela atual?", {"&Sim", "&N\xE3o", "&Cancela"});
    if (r == 1) return true;
    if (r != 0) return false;
    return SalvaEscolhendo(t, log, dirSalva, escolhe);
}

} // namespace dorvan
