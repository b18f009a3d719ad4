/*
 * Writes a results table as a Palm or MobileDB database by producing a description (.ifo) and a
 * data file (.txt) and running the csv2pdb converter on them. GravaPalm and GravaMobileDB differ
 * only in the mobileDB flag they pass to Converte. Converte writes both inputs into a private
 * temporary folder and runs the converter by its absolute path, reporting a failed start or a
 * nonzero exit code through messages. When no converter file is found, GuardaEntradas writes the
 * two inputs beside the target name instead, and still returns false because no database was made.
 */
#include "output/GravaPalm.h"

#include "output/SaidaTexto.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Processos.h"
#include "platform/Texto1252.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace dorvan {

namespace {

// DescricaoPalm cuts longer titles to this many characters with substr.
constexpr std::size_t MaxTituloPalm = 31;
constexpr int DigitosPalm = 15;

// Without the converter its two inputs stay beside the chosen name, so the table
// can be converted elsewhere; files already there are replaced only when the user
// says so. False: the database itself was not written.
bool GuardaEntradas(const TabelaResultados& t, const std::string& arquivo, const std::string& conversor,
                    bool mobileDB) {
    // Built first so the replace question and the final notice both start with it; an empty
    // converter name adds nothing after "encontrado".
    std::string aviso = "Conversor para Palm (csv2pdb) n\xE3o encontrado";
    if (!conversor.empty()) aviso += ": " + DeUtf8(conversor);
    fs::path alvo(arquivo);
    // Only copies are changed: "out/tab.pdb" gives "out/tab.ifo" and "out/tab.txt", and alvo stays
    // intact for stem() below.
    const std::string ifo = fs::path(alvo).replace_extension(".ifo").string();
    const std::string txt = fs::path(alvo).replace_extension(".txt").string();
    // With an error_code, fs::exists returns false instead of throwing, so a path that cannot be
    // checked counts as absent.
    std::error_code ec;
    if ((fs::exists(ifo, ec) || fs::exists(txt, ec)) &&
        !MensagensAtuais().SimOuNao("", aviso + ". Substituir " + DeUtf8(txt) + " e " + DeUtf8(ifo) +
                                            " pela tabela e sua descri\xE7\xE3o?"))
        return false;
    GravaArquivoInteiro(ifo, DescricaoPalm(t, DeUtf8(alvo.stem().string()), mobileDB));
    GravaDadosPalm(t, txt, mobileDB);
    MensagensAtuais().Mostra(aviso + ". A tabela foi gravada em " + DeUtf8(txt) + " e sua descri\xE7\xE3o em " +
                             DeUtf8(ifo) + ", para converter em outro computador.");
    // The files were written, but false still comes back because the result means the database
    // itself was written.
    return false;
}

bool Converte(const TabelaResultados& t, const std::string& arquivo, const std::string& conversor,
              const std::function<void()>& enquantoEspera, bool mobileDB) {
    std::error_code ec;
    // File names are the system's (UTF-8); messages and the description are 1252 text.
    const std::string nomeConversor = DeUtf8(conversor);
    // A missing or non-regular converter path falls back to keeping the inputs for another
    // computer.
    if (conversor.empty() || !fs::is_regular_file(conversor, ec)) return GuardaEntradas(t, arquivo, conversor, mobileDB);
    const std::string base = fs::path(arquivo).stem().string();
    // A folder of its own for the converter's inputs, so no file of the user's that
    // happens to share their names is overwritten or deleted; removed with its files.
    const PastaPrivada pasta(fs::temp_directory_path().string(), "dorvan-pdb-");
    // Both inputs take the target's stem, so "tabela.pdb" gives "tabela.ifo" and "tabela.txt"
    // inside the folder; the title uses that stem as well.
    const std::string ifo = pasta / (base + ".ifo");
    const std::string txt = pasta / (base + ".txt");
    GravaArquivoInteiro(ifo, DescricaoPalm(t, DeUtf8(base), mobileDB));
    GravaDadosPalm(t, txt, mobileDB);

    std::vector<std::string> argumentos;
    if (mobileDB) argumentos.push_back("--type=mdb");
    // The order is the optional type flag, then "-i", the description, the data and the output, as
    // in "-i …/x.ifo …/x.txt x.pdb".
    argumentos.insert(argumentos.end(), {"-i", ifo, txt, arquivo});
    // A name without a folder would be looked up on PATH: the one tested above is meant.
    const ResultadoPrograma r =
        ExecutaComArgumentos(fs::absolute(conversor, ec).string(), argumentos, true, {}, enquantoEspera);
    // iniciou is false when the program never ran, and r.erro says why.
    if (!r.iniciou) {
        MensagensAtuais().Mostra("N\xE3o foi poss\xEDvel executar " + nomeConversor + ": " + DeUtf8(r.erro));
        return false;
    }
    // Any nonzero exit code counts as failure, and the target is reported as not written.
    if (r.codigoSaida != 0) {
        MensagensAtuais().Mostra("O conversor " + nomeConversor + " terminou com erro " +
                                 std::to_string(r.codigoSaida) + "; " + DeUtf8(arquivo) + " n\xE3o foi gravado.");
        return false;
    }
    return true;
}

} // namespace

std::string AchaConversorPalm(const std::string& dirPrograma) {
    for (const char* nome : {"csv2pdb", "csv2pdb.exe"}) {
        // An empty folder means the current one; the plain name is tried first, and the first
        // regular file found is returned.
        std::string achado = ResolveNome((dirPrograma.empty() ? std::string(".") : dirPrograma) + "/" + nome);
        std::error_code ec;
        if (!achado.empty() && fs::is_regular_file(achado, ec)) return achado;
    }
    return {};
}

std::string DescricaoPalm(const TabelaResultados& t, const std::string& titulo, bool mobileDB) {
    std::string d;
    // Every line ends in CR LF.
    auto linha = [&d](const std::string& s) { d += s + "\r\n"; };
    linha("title " + EntreAspas(titulo.substr(0, MaxTituloPalm)));
    linha("field " + EntreAspas(t.NomeColuna(0)) + " string");
    // The view gives the label column width 100 and each value column width 40.
    std::string vista = "view \"Todos\" " + EntreAspas(t.NomeColuna(0)) + " 100 ";
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
        // MobileDB fields are all strings; otherwise Decimais 2 gives float and Decimais 0 gives
        // integer.
        const char* tipo = mobileDB ? " string" : (t.Coluna(c).Decimais != 0 ? " float" : " integer");
        linha("field " + EntreAspas(t.NomeColuna(c)) + tipo);
        vista += EntreAspas(t.NomeColuna(c)) + " 40 ";
    }
    linha(vista);
    // These options are written only for the Palm format.
    if (!mobileDB) {
        linha("option backup on");
        linha("option read-only off");
        linha("option copy-prevention off");
    }
    linha("option find off");
    return d;
}

void GravaDadosPalm(const TabelaResultados& t, const std::string& arquivo, bool mobileDB) {
    // MobileDB values use the local decimal mark and Palm values use ".", so where the local mark
    // is a comma, 3.5 is written "3,5" for MobileDB.
    const std::string marca = mobileDB ? MarcaDecimalLocal() : std::string(".");
    SaidaTexto s(arquivo);
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r)
        s.Linha(EntreAspas(t.Rotulo(r)) + Valores(t, r, ",", [&marca](double v, const ColunaResultados& col) {
                    return "\"" + NumeroFixoLocal(v, col.Decimais, DigitosPalm, marca) + "\"";
                }));
    s.Fim();
}

bool GravaPalm(const TabelaResultados& t, const std::string& arquivo, const std::string& conversor,
               const std::function<void()>& enquantoEspera) {
    return Converte(t, arquivo, conversor, enquantoEspera, false);
}

bool GravaMobileDB(const TabelaResultados& t, const std::string& arquivo, const std::string& conversor,
                   const std::function<void()>& enquantoEspera) {
    return Converte(t, arquivo, conversor, enquantoEspera, true);
}

} // namespace dorvan
