/*
 * Test helpers built on operating-system calls: scratch folders that delete themselves, a
 * size-capped tmpfs mounted on one of them, a forked child killed mid-work once it reports
 * progress through a pipe, and shell commands whose output is captured. The python3, pdftotext and
 * psql wrappers all run through Executa. DiscoPequeno owns a PastaTemporaria, so the folder exists
 * before the mount, and the unmount in its destructor body runs before that member removes the
 * folder. GaranteAplicacao keeps one Qt application alive for the rest of the process.
 */
#include "support/ApoioTeste.h"

#include "platform/db/BancoDados.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <algorithm>
#include <csignal>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvan::teste {

// mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the folder, so
// modelo holds the real name afterwards; on failure the constructor throws and no object exists.
PastaTemporaria::PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "dorvan-teste-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp falhou");
    caminho_ = modelo;
}

// The error_code overload keeps remove_all from throwing out of a destructor.
PastaTemporaria::~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
}

// Missing parent folders are made first, so nested names such as "dados/x.txt" can be written
// directly.
std::string PastaTemporaria::Grava(std::string_view nome, std::string_view bytes) const {
    std::filesystem::path p = caminho_ / nome;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

// The whole file is copied through its stream buffer in binary, so CR/LF pairs come back as
// written.
std::string PastaTemporaria::Le(std::string_view nome) const {
    std::ifstream f(caminho_ / nome, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Without an effective uid of 0 nothing is mounted and montado_ stays false. For example,
// DiscoPequeno(4096) mounts with "size=4096,mode=0777", capping the contents at that many bytes
// and letting any user write.
DiscoPequeno::DiscoPequeno(std::size_t bytes) {
    if (::geteuid() != 0) return;
    const std::string opcoes = "size=" + std::to_string(bytes) + ",mode=0777";
    montado_ = ::mount("tmpfs", pasta_.Caminho().c_str(), "tmpfs", 0, opcoes.c_str()) == 0;
}

// MNT_DETACH unmounts lazily, so files still open inside do not block it; pasta_ is removed only
// after this body.
DiscoPequeno::~DiscoPequeno() {
    if (montado_) ::umount2(pasta_.Caminho().c_str(), MNT_DETACH);
}

// directory_iterator gives no set order, so the names are sorted to make comparisons stable.
std::vector<std::string> DiscoPequeno::Nomes() const {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(pasta_.Caminho()))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// The child writes progress to the pipe's write end, passed as avisa, while the parent counts
// bytes. Exceptions are swallowed, and _exit skips the destructors and exit handlers the child
// inherited through fork.
bool MataDuranteTrabalho(const std::function<void(int avisa)>& trabalho, std::size_t marca) {
    int canal[2];
    if (::pipe(canal) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(canal[0]);
        try {
            trabalho(canal[1]);
        } catch (...) {
        }
        ::_exit(0);
    }
    ::close(canal[1]);
    std::size_t lidos = 0;
    char c[256];
    while (lidos < marca) {
        const ssize_t n = ::read(canal[0], c, sizeof c);
        // read returns 0 once the child has closed its end, for example by exiting, which ends the
        // wait before marca is reached.
        if (n <= 0) break;
        lidos += static_cast<std::size_t>(n);
    }
    const bool aTempo = lidos >= marca;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(canal[0]);
    // True only when marca bytes arrived and the child died by SIGKILL; a child that had already
    // exited reports a normal exit.
    return aTempo && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// All output is read before pclose. Both a failed popen and a shell that did not exit normally
// give -1.
int Executa(const std::string& comando, std::string* saida) {
    FILE* p = popen(comando.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    if (saida) *saida = out;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string TextoUtf8PeloPython(const std::string& arquivo) {
    std::string saida;
    // newline='' keeps line ends as written, and 'replace' puts '?' for characters cp1252 lacks.
    const std::string programa = "import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='utf-8-sig', "
                                 "newline='').read().encode('cp1252', 'replace'))";
    if (Executa("/usr/bin/python3 -c \"" + programa + "\" '" + arquivo + "'", &saida) != 0)
        throw std::runtime_error("python3 could not read " + arquivo);
    return saida;
}

std::vector<PalavraPDF> PalavrasPDF(const std::string& pdf, double* larguraPagina, double* alturaPagina) {
    std::string html;
    Executa("pdftotext -bbox '" + pdf + "' -", &html);
    std::smatch m;
    // Only the first page element matches, so the outputs hold the first page's size and are left
    // untouched when there is none.
    if (std::regex_search(html, m, std::regex(R"x(<page width="([0-9.]+)" height="([0-9.]+)")x"))) {
        if (larguraPagina) *larguraPagina = std::stod(m[1]);
        if (alturaPagina) *alturaPagina = std::stod(m[2]);
    }
    std::vector<PalavraPDF> r;
    const std::regex palavra(
        R"x(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)x");
    for (auto i = std::sregex_iterator(html.begin(), html.end(), palavra); i != std::sregex_iterator(); ++i)
        r.push_back({(*i)[5], std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])});
    return r;
}

bool TemPostgreSQL() {
    const char* host = std::getenv("PGHOST");
    return host && *host;
}

Alias AliasPostgreSQL(const std::string& nome, const std::string& esquema) {
    // Unset variables read as empty, so an empty PGPORT gives port 0.
    auto env = [](const char* n) { return std::string(std::getenv(n) ? std::getenv(n) : ""); };
    return {nome,
            "POSTGRESQL",
            env("PGDATABASE").empty() ? "postgres" : env("PGDATABASE"),
            env("PGHOST"),
            env("PGPORT").empty() ? 0 : std::atoi(env("PGPORT").c_str()),
            env("PGUSER"),
            "options=-csearch_path=" + esquema};
}

int ExecutaPsql(const std::string& arquivo, std::string* saida, bool pararNoErro) {
    static int contador = 0;
    // The process id plus the counter keeps each call's schema distinct; for example, process
    // 4321's second call uses dorvan_psql4321_2.
    const std::string esquema = "dorvan_psql" + std::to_string(getpid()) + "_" + std::to_string(++contador);
    const std::string psql = "psql -X -q -A -t ";
    if (Executa(psql + "-c 'CREATE SCHEMA " + esquema + "' 2>&1") != 0) return -1;
    // PGOPTIONS puts the schema first on the search path, and stderr is discarded so only result
    // rows reach *saida.
    const int r = Executa("PGOPTIONS='-csearch_path=" + esquema + "' " + psql +
                              (pararNoErro ? "-v ON_ERROR_STOP=1 " : "") + "-f '" + arquivo + "' 2>/dev/null",
                          saida);
    // The schema is dropped whatever the script returned.
    Executa(psql + "-c 'DROP SCHEMA " + esquema + " CASCADE' 2>&1");
    return r;
}

void GaranteAplicacao() {
    if (QCoreApplication::instance()) return;
    // The statics keep argc and argv alive as long as the application object, which is built once
    // and lives until program exit.
    static int argc = 1;
    static char nome[] = "dorvan_teste";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace dorvan::teste
