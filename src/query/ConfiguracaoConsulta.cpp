/*
 * Loads the fQuery limits into cfg.FQuery from the configured ini file, or else from the program
 * directory's Dorvan.ini. A file that cannot be read leaves the limits unchanged.
 */
#include "query/ConfiguracaoConsulta.h"

#include "platform/Erros.h"
#include "platform/Ini.h"

#include <filesystem>

namespace dorvan {

void LeLimitesConsulta(Configuracao& cfg) {
    std::error_code e;
    std::string arquivo = cfg.ArquivoIni;
    if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, e)) arquivo = cfg.DirPrograma + "Dorvan.ini";
    ArquivoIni ini(arquivo);
    try {
        ini.Le();
    } catch (const ErroES&) {
        return; // start-up has already said so
    }
    LeLimites(ini, "fQuery", cfg.FQuery, LimitesPadraoFQuery);
}

} // namespace dorvan
