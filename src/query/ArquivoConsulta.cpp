/*
 * Stores a saved query (title, alias, parameter and SQL lines) as a .SQL text file, an XML file or
 * an R script, and reads the first two back; the extension picks the format. The writers put CRLF
 * after every line. TituloDoArquivo and ListaConsultas read only a file's first lines, so they
 * rely on the exact layout the writers produce: the title is on a .SQL file's first line and on an
 * XML file's third.
 */
#include "query/ArquivoConsulta.h"

#include "analysis/LiteralR.h"
#include "data/LeXML.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace dorvan {

namespace {

constexpr const char* FimLinha = "\r\n";

// Puts CRLF between lines and none after the last: {"a","b"} gives "a\r\nb", and an empty vector
// gives an empty string.
std::string Junta(const std::vector<std::string>& linhas) {
    std::string r;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i) r += FimLinha;
        r += linhas[i];
    }
    return r;
}

// The first n lines of a file, without reading the rest.
std::vector<std::string> PrimeirasLinhas(const std::string& arquivo, int n) {
    // Opened in binary so the CR of a CRLF stays in the line and is stripped below. A file that
    // cannot be opened throws ErroES.
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) throw ErroES::DoSistema(arquivo, errno);
    std::vector<std::string> r;
    std::string l;
    while (static_cast<int>(r.size()) < n && std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.push_back(l);
    }
    return r;
}

} // namespace

// A lone CR, a lone LF or a CRLF each end one line: "a\r\nb\n\nc" gives "a", "b", "" and "c". A
// final line is kept only if it holds text, so "a\n" gives just "a".
std::vector<std::string> SeparaLinhas(const std::string& texto) {
    std::vector<std::string> r;
    std::string l;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
            r.push_back(std::move(l));
            l.clear();
        } else {
            l += c;
        }
    }
    if (!l.empty()) r.push_back(std::move(l));
    return r;
}

void GravaConsultaSQL(const std::string& arquivo, const ConsultaSalva& c) {
    // Three header lines, each a '#' followed by a field, come before the SQL; LeConsultaSQL reads
    // them back in this same order.
    std::string s = "#" + c.titulo + FimLinha + "#" + c.alias + FimLinha + "#" + c.parametro + FimLinha;
    for (const auto& l : c.linhas) s += l + FimLinha;
    GravaArquivoInteiro(arquivo, s);
}

ConsultaSalva LeConsultaSQL(const std::string& arquivo) {
    std::vector<std::string> linhas = SeparaLinhas(LeTextoDeFora(arquivo));
    ConsultaSalva c;
    std::string* campos[] = {&c.titulo, &c.alias, &c.parametro};
    std::size_t cabecalho = 0;
    // Header lines are taken in order while they start with '#', up to three. The first line that
    // does not start with '#' ends the header, and any field without a line stays empty. A file
    // with no header at all is read wholly as SQL.
    while (cabecalho < 3 && cabecalho < linhas.size() && !linhas[cabecalho].empty() && linhas[cabecalho][0] == '#') {
        *campos[cabecalho] = linhas[cabecalho].substr(1);
        ++cabecalho;
    }
    c.linhas.assign(linhas.begin() + static_cast<std::ptrdiff_t>(cabecalho), linhas.end());
    return c;
}

void GravaConsultaXML(const std::string& arquivo, const ConsultaSalva& c) {
    std::string s = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + FimLinha + "<Consulta>" + FimLinha +
                    "<Titulo>" + c.titulo + "</Titulo>" + FimLinha + "<Database>" + c.alias + "</Database>" + FimLinha +
                    "<SQL>" + Junta(c.linhas) + FimLinha + "</SQL>" + FimLinha;
    // The Param tag is written only when the parameter has non-blank text.
    if (!TiraBrancos(c.parametro).empty()) s += "<Param>" + c.parametro + "</Param>" + FimLinha;
    s += std::string("</Consulta>") + FimLinha;
    GravaArquivoInteiro(arquivo, s);
}

ConsultaSalva LeConsultaXML(const std::string& arquivo) {
    const std::string texto = LeArquivoTexto(arquivo);
    ConsultaSalva c;
    c.titulo = TextoDaTag("Titulo", texto);
    c.parametro = TextoDaTag("Param", texto);
    c.alias = TextoDaTag("Database", texto);
    // The SQL tag's text ends with a CRLF after the last line, and SeparaLinhas drops the empty
    // line that would follow it.
    c.linhas = SeparaLinhas(TextoDaTag("SQL", texto));
    return c;
}

void GravaScriptR(const std::string& arquivo, const ConsultaSalva& c, const std::string& driver) {
    // Both warnings are only shown; the script is still written.
    if (!TiraBrancos(c.parametro).empty())
        MensagensAtuais().Mostra(c.parametro + ": Par\xE2metro de texto n\xE3o suportado por RODBC");
    if (driver.find("ODBC") == std::string::npos)
        MensagensAtuais().Mostra("Driver=" + driver + " :Somente \"Alias\" do tipo ODBC podem ser acessados pelo R");
    // R reads a double quote as the end of the query text; SQL takes single quotes alike.
    std::string sql;
    // Backslashes are doubled because R reads a backslash inside a string literal as an escape.
    for (char ch : Junta(c.linhas)) {
        if (ch == '"')
            sql += '\'';
        else if (ch == '\\')
            sql += "\\\\";
        else
            sql += ch;
    }
    std::string s;
    auto linha = [&](const std::string& l) { s += l + FimLinha; };
    linha("library(RODBC)");
    linha("titulo=" + LiteralR(TiraBrancos(c.titulo)));
    linha("rodape=" + LiteralR("Executado sobre " + c.alias));
    linha("db = odbcConnect(" + LiteralR(c.alias) + ")");
    linha("tabela = sqlQuery(db,\"" + sql + "\")");
    linha("odbcClose(db)");
    // The first column becomes the row names, and then only the columns from the second on are
    // kept.
    linha("rownames(tabela) = tabela[,1]");
    linha("tabela=tabela[2:length(tabela)]");
    // R reads its scripts as UTF-8.
    GravaArquivoInteiro(arquivo, ParaUtf8(s));
}

bool GravaConsultaPorExtensao(const std::string& arquivo, const ConsultaSalva& c, const std::string& driver) {
    // The extension is uppercased, so ".sql" and ".Sql" both match; any other extension writes
    // nothing and returns false.
    const std::string ext = MaiusculasAscii(std::filesystem::path(arquivo).extension().string());
    if (ext == ".SQL")
        GravaConsultaSQL(arquivo, c);
    else if (ext == ".XML")
        GravaConsultaXML(arquivo, c);
    else if (ext == ".R")
        GravaScriptR(arquivo, c, driver);
    else
        return false;
    return true;
}

ConsultaSalva LeConsultaPorExtensao(const std::string& arquivo) {
    const std::string ext = MaiusculasAscii(std::filesystem::path(arquivo).extension().string());
    // Any extension but .SQL is read as XML.
    return ext == ".SQL" ? LeConsultaSQL(arquivo) : LeConsultaXML(arquivo);
}

std::string TituloDoArquivo(const std::string& arquivo) {
    const std::string ext = MaiusculasAscii(std::filesystem::path(arquivo).extension().string());
    if (ext == ".SQL") {
        auto l = PrimeirasLinhas(arquivo, 1);
        return !l.empty() && !l[0].empty() && l[0][0] == '#' ? l[0].substr(1) : std::string();
    }
    if (ext == ".XML") {
        auto l = PrimeirasLinhas(arquivo, 3);
        // GravaConsultaXML writes the declaration, <Consulta> and then <Titulo> as its first three
        // lines, so a file with fewer than three lines has no title here.
        return l.size() == 3 ? TextoDaTag("Titulo", l[2]) : std::string();
    }
    return {};
}

std::vector<ItemConsulta> ListaConsultas(const std::string& pasta) {
    std::vector<ItemConsulta> r;
    // The pattern takes three-character extensions ending in l, such as .sql and .xml.
    // TituloDoArquivo gives no title for other extensions, so those files are dropped along with
    // untitled ones.
    for (const auto& nome : ListaArquivos(pasta, "*.??l")) {
        std::string titulo;
        try {
            titulo = TituloDoArquivo((std::filesystem::path(pasta.empty() ? "." : pasta) / nome).string());
        } catch (const ErroES&) {
            continue;
        }
        if (titulo.empty()) continue;
        // The entry shows the title and then the file name in brackets; nome is kept as the name
        // to open.
        r.push_back({titulo + " [" + DeUtf8(nome) + "]", nome});
    }
    // The sort is stable, so entries that are equal when case is ignored keep the order
    // ListaArquivos gave them.
    std::stable_sort(r.begin(), r.end(), [](const ItemConsulta& a, const ItemConsulta& b) {
        return ParaQString(a.entrada).compare(ParaQString(b.entrada), Qt::CaseInsensitive) < 0;
    });
    return r;
}

} // namespace dorvan
