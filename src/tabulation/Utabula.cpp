// The DEF reader, the selection lists and the small routines around them.
#include "tabulation/Utabula.h"

#include "data/Index.h"
#include "data/UConvert.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace dorvan {

// Reads a DEF file into the one DefTabulacao the program keeps, and manages the selection
// dimensions built on it. LeDEF resolves and reads the file, resets every list and loaded
// dimension, then passes each line to AplicaLinhaDEF, which dispatches on the upper-cased first
// character. Seleciona and DeSeleciona move items between ListInicial and ListSelecao and keep
// Dimensoes[2+k] in step with ListSelecao[k], loading or freeing each table. The other routines
// derive names: the wildcard's folder, the sorted data-file list, a table's proposed description
// and a row table's map file.
DefTabulacao& DefAtual() {
    static DefTabulacao def;
    return def;
}

namespace {

bool Existe(const std::string& nome) { return !nome.empty() && !ResolveNome(nome).empty(); }

// Taken from the name without its folder, so a '.' in a folder name is never read as the
// extension: "a.b/x" gives "".
std::string Extensao(const std::string& nome) {
    std::string s = SemPasta(nome);
    std::size_t p = s.find_last_of('.');
    return p == std::string::npos ? std::string() : MaiusculasAscii(s.substr(p));
}

} // namespace

std::string NaPastaDEF(const DefTabulacao& def, const std::string& nome) {
    std::string n = BarrasNormais(nome);
    // Absolute names, and any name while no DEF folder is set, stay as written; PastaDEF ends in
    // '/', so a plain join is enough.
    if (n.empty() || n[0] == '/' || def.PastaDEF.empty()) return n;
    return def.PastaDEF + n;
}

void AplicaLinhaDEF(DefTabulacao& def, std::string_view linha, bool sqlDisponivel) {
    // Cut to 255 characters first, as LeDEF's line split does.
    if (linha.size() > 255) linha = linha.substr(0, 255);
    if (linha.empty()) return;
    char diretiva = linha[0];
    // Lower-case ASCII letters are raised by 32, so "l" acts as "L".
    if (diretiva >= 'a' && diretiva <= 'z') diretiva = static_cast<char>(diretiva - 32);
    const std::string arg(linha.substr(1));
    switch (diretiva) {
    case ';':
        // TituloLido is set even for an empty title, so a later ';' line never replaces the first.
        if (!def.TituloLido) def.Titulo1 = arg.substr(0, 80);
        def.TituloLido = true;
        break;
    case '?':
    case 'H': {
        def.AjudaDEF = arg;
        // When the help file is not found as written, its bare name in the DEF folder is used, and
        // AjudaVisivel tells whether that final path exists.
        if (!Existe(NaPastaDEF(def, arg))) def.AjudaDEF = def.PastaDEF + SemPasta(arg);
        def.AjudaVisivel = Existe(NaPastaDEF(def, def.AjudaDEF));
        break;
    }
    case 'A': {
        std::string resto = arg, curinga;
        CortaItem(resto, 255, curinga);
        def.EspecArquivos = TiraBrancos(curinga);
        std::string consulta = TiraBrancos(resto);
        if (!consulta.empty()) {
            // The query file lives in the wildcard's folder, not the DEF's; an extension other
            // than .SQL or .XML leaves FlagConsulta as it was.
            def.ArquivoConsulta = (PastaDe(def.EspecArquivos) + consulta).substr(0, 255);
            std::string ext = Extensao(def.ArquivoConsulta);
            if (ext == ".SQL" || ext == ".XML")
                def.FlagConsulta = Existe(NaPastaDEF(def, def.ArquivoConsulta)) && sqlDisponivel;
        }
        break;
    }
    case 'L':
    case 'D':
        // FormataTitulo gets the whole line and skips the directive letter itself.
        def.ListLinha.push_back(FormataTitulo(linha));
        break;
    case 'C':
        def.ListColunas.push_back(FormataTitulo(linha));
        break;
    case 'S':
        def.ListInicial.push_back(FormataTitulo(linha));
        break;
    case 'T':
    case 'X': {
        std::string item = FormataTitulo(linha);
        def.ListLinha.push_back(item);
        def.ListColunas.push_back(item);
        if (diretiva == 'X') def.ListInicial.push_back(item);
        break;
    }
    case 'I':
    case 'E':
        def.ListIncr.push_back(FormataTitulo(linha));
        break;
    case 'G':
        // ListIncr[0] is the frequency item LeDEF always puts first.
        def.ListIncr[0] += arg;
        break;
    case 'R':
        def.Rodape = arg.substr(0, 80);
        // Upper-cased without accents, so "Período" also matches.
        def.TemPeriodo = MaiusculasSemAcento(def.Rodape).find("PERIODO") != std::string::npos;
        break;
    default: // 'Q' and anything else: no reader acts on them
        break;
    }
}

bool LeDEF(DefTabulacao& def, const std::string& arquivo, bool sqlDisponivel) {
    def.ArquivoDEF = arquivo;
    // The same path returns at once, leaving lists, selections and marks untouched; only
    // ArquivoDEF is updated.
    if (arquivo == def.UltimoDEF) return false;
    std::string real = ResolveNome(arquivo);
    if (real.empty()) real = arquivo;
    std::string texto = LeTextoDeFora(real); // throws ErroES

    // Set only after the read succeeded, so a throw lets the same path be tried again.
    def.UltimoDEF = arquivo;
    // The dialog makes the DEF's folder current, so names relative to the folder the
    // program started in would no longer be found: keep the folder absolute.
    std::error_code ec;
    const std::filesystem::path absoluto = std::filesystem::absolute(real, ec);
    def.PastaDEF = PastaDe(ec ? real : absoluto.lexically_normal().string());
    // PastaDEF without its trailing '/': "/dados/def/" gives "/dados/def"; no folder gives ".".
    DirTabelas = def.PastaDEF.empty() ? std::string(".") : def.PastaDEF.substr(0, def.PastaDEF.size() - 1);

    // Freed while NumSelecoes still counts them, before every other dimension.
    LiberaSelecao(def);
    for (auto& d : def.Dimensoes) LiberaDimensao(d);
    def.ListLinha.clear();
    // Back to the struct's initial lists: one "Não ativa" column item and one frequency item.
    def.ListColunas.assign(1, ItemNaoAtiva);
    def.ListIncr.assign(1, ItemFrequencia);
    def.ListInicial.clear();
    def.ListSelecao.clear();
    def.AjudaDEF.clear();
    def.AjudaVisivel = false;
    def.Titulo1.clear();
    def.TituloLido = false;
    def.Rodape.clear();
    def.TemPeriodo = false;
    def.EspecArquivos.clear();
    // A DEF without a query file offers no import, whatever the previous one did.
    def.ArquivoConsulta.clear();
    def.FlagConsulta = false;

    for (const auto& linha : LinhasDoTexto(texto, 255)) AplicaLinhaDEF(def, linha, sqlDisponivel);
    return true;
}

void LiberaSelecao(DefTabulacao& def) {
    // Bounded by MaxSelecoes too, so a count past it cannot index beyond Dimensoes.
    for (int i = 0; i < def.NumSelecoes && i < MaxSelecoes; ++i) LiberaDimensao(def.Selecao(i));
    def.NumSelecoes = 0;
}

int Seleciona(DefTabulacao& def, int i) {
    if (i < 0 || i >= static_cast<int>(def.ListInicial.size())) return -1;
    // The limit is checked before the item leaves ListInicial, so a refusal moves nothing.
    if (static_cast<int>(def.ListSelecao.size()) >= MaxSelecoes) {
        MensagensAtuais().Mostra("M\xE1ximo de " + std::to_string(MaxSelecoes) + " sele\xE7\xF5" "es ativas");
        return -1;
    }
    std::string item = def.ListInicial[static_cast<std::size_t>(i)];
    def.ListInicial.erase(def.ListInicial.begin() + i);
    def.ListSelecao.push_back(item);
    int pos = static_cast<int>(def.ListSelecao.size()) - 1;
    TDimensao& d = def.Selecao(pos);
    LiberaDimensao(d);
    // On failure the item returns to the end of ListInicial, not to its old place.
    if (!LeDimensao(item, MaximoLinhas, d)) {
        def.ListSelecao.pop_back();
        def.ListInicial.push_back(item);
        return -1;
    }
    // A new selection starts with no category marked.
    std::fill(d.Marcadas.begin(), d.Marcadas.end(), std::uint8_t{0});
    def.NumSelecoes = static_cast<std::int32_t>(def.ListSelecao.size());
    return pos;
}

void DeSeleciona(DefTabulacao& def, int i) {
    const int n = static_cast<int>(def.ListSelecao.size());
    if (i < 0 || i >= n) return;
    def.ListInicial.push_back(def.ListSelecao[static_cast<std::size_t>(i)]);
    LiberaDimensao(def.Selecao(i));
    // Later dimensions move down one slot so Dimensoes[2+k] still matches ListSelecao[k]; the
    // freed last slot is reset to an empty record.
    for (int k = i; k + 1 < n; ++k) def.Selecao(k) = std::move(def.Selecao(k + 1));
    def.Selecao(n - 1) = TDimensao{};
    def.ListSelecao.erase(def.ListSelecao.begin() + i);
    def.NumSelecoes = static_cast<std::int32_t>(def.ListSelecao.size());
}

std::string PastaDaCuringa(const DefTabulacao& def) {
    std::string pasta = PastaDe(NaPastaDEF(def, def.EspecArquivos));
    // An empty folder means the current one; a folder ResolveNome cannot find is returned
    // unresolved.
    if (pasta.empty()) return pasta;
    std::string real = ResolveNome(pasta);
    if (real.empty()) return pasta;
    if (real.back() != '/') real += '/';
    return real;
}

std::vector<std::string> ListaArquivosDEF(const DefTabulacao& def) {
    std::string pasta = PastaDaCuringa(def);
    std::string padrao = SemPasta(def.EspecArquivos);
    std::vector<std::string> nomes;
    if (padrao.empty()) return nomes;
    std::vector<std::string> achados = ListaArquivos(pasta, padrao);
    if (achados.empty()) return nomes;
    TIndice indice;
    // Names are keyed upper-cased into a TIndice of MaxArquivosLista entries and read back by
    // position 1..Quantidade, in the index's key order.
    CriaIndice(indice, MaxArquivosLista);
    for (const auto& n : achados) InsereIndice(indice, MaiusculasAscii(n), 0);
    for (std::int32_t k = 1; k <= indice.Quantidade(); ++k) nomes.push_back(indice.Chave(k));
    return nomes;
}

std::string DescricaoDaTabela(const std::string& nome) {
    std::string d = ParaMinusculas(nome.substr(0, nome.find('.')).substr(0, 18));
    if (!d.empty()) {
        unsigned char c = static_cast<unsigned char>(d[0]);
        // Raises a-z and the accented lower-case letters 0xE0-0xFE, except 0xF7, which is not a
        // letter; each capital lies 0x20 below.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) d[0] = static_cast<char>(c - 0x20);
    }
    // From the second character on: "_abc" keeps its leading '_'.
    for (std::size_t i = 1; i < d.size(); ++i)
        if (d[i] == '_') d[i] = ' ';
    return d;
}

std::string NomeMapaDaTabela(const std::string& arquivoTabela, const std::string& pastaMapas,
                             const std::string& atual) {
    std::string nome = SemPasta(arquivoTabela);
    std::string m = MaiusculasAscii(nome);
    std::string pasta = BarrasNormais(pastaMapas);
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    // Two characters after the prefix, in the name's own case; empty when the name ends there.
    // "MUNIC35.CNV" gives "35.map".
    auto parte = [&](std::size_t de) { return de < nome.size() ? nome.substr(de, 2) : std::string(); };
    // Prefixes are tested on the upper-cased name, so "munic35.cnv" also matches.
    if (m == "UF.CNV") return pasta + "brasil.map";
    if (m.starts_with("MUNIC")) return pasta + parte(5) + ".map";
    if (m.starts_with("MICRO")) return pasta + parte(5) + "mic.map";
    if (m.starts_with("MESO")) return pasta + parte(4) + "meso.map";
    if (m.starts_with("RSAUD")) return pasta + parte(5) + "reg.map";
    return atual;
}

} // namespace dorvan
