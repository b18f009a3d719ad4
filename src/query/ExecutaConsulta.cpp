/*
 * Runs the SQL window's text against an alias through a ConsultaBD. ExecutaConsulta checks the
 * alias and the text, then asks for and binds the optional parameter. A first line holding SELECT
 * is opened and handed to PreencheTabela; any other text is split by SeparaComandos and run one
 * statement at a time. PreencheTabela copies field 0 into the row labels and the later fields,
 * read as reals, into the columns, and grows capacity by doubling. It then drops the "~ Ignorar"
 * rows and sizes each column from its sum. The dialect helpers choose the editor's highlighting
 * and whether CASE can be generated, and the Recusa helpers return a message or an empty string.
 */
#include "query/ExecutaConsulta.h"

#include "platform/Arquivos.h"
#include "platform/Mensagens.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"
#include "query/ArquivoConsulta.h"
#include "table/TabelaArquivo.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

namespace dorvan {

namespace {

// Keeps the first n bytes, or the whole string when it is no longer than that.
std::string Corta(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// True when every byte is a space or a control byte; an empty string counts as blank. The unsigned
// cast keeps bytes above 127 non-blank.
bool Branca(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The rows the CASE code put under "~ Ignorar" go wherever the engine's order put
// them; a result of nothing else keeps its one row. "~ Não classificado" is named
// as the table names it.
void TiraIgnorados(TabelaResultados& t) {
    // Row numbers are 1-based, as everywhere in the table.
    std::vector<std::int32_t> ficam;
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r)
        if (t.Rotulo(r) != "~ Ignorar") ficam.push_back(r);
    const auto fica = static_cast<std::int32_t>(ficam.size());
    // Rows are dropped only when some are kept and some are not. With no row ignored, or with
    // every row ignored, nothing changes; 5 rows with 2 ignored keep 3, and the capacity shrinks
    // to 3.
    if (fica > 0 && fica < t.NumLinhas) {
        MantemLinhas(t, ficam);
        t.DefineCapLinhas(fica);
    }
    // The renaming runs over the rows that are left after the removal.
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r)
        if (t.Rotulo(r) == "~ N\xE3o classificado") t.Rotulo(r) = "N\xE3o classificados";
}

} // namespace

DialetoRealce DialetoDeRealce(const std::string& driver) {
    // The editor colours fewer dialects than the engine tells apart: the rest as the generic one.
    switch (DialetoDoDriver(driver)) {
    case Dialeto::Padrao:
    case Dialeto::InterBase:
        return DialetoRealce::InterBase6;
    case Dialeto::Oracle:
        return DialetoRealce::Oracle;
    case Dialeto::MySQL:
        return DialetoRealce::MySQL;
    case Dialeto::SQLite:
        return DialetoRealce::SQLite;
    case Dialeto::Firebird:
        return DialetoRealce::Firebird;
    case Dialeto::PostgreSQL:
        return DialetoRealce::PostgreSQL;
    case Dialeto::Ingres:
        return DialetoRealce::Ingres;
    case Dialeto::ODBC:
    case Dialeto::MSAccess:
    case Dialeto::Outro:
        break;
    }
    // Reached by ODBC, MSAccess, Outro and any value the switch does not list.
    return DialetoRealce::Sybase;
}

// InterBase6 is the only dialect refused; the last return covers a value outside the enumerators.
bool GeraCaseNoDialeto(DialetoRealce d) {
    switch (d) {
    case DialetoRealce::MySQL:
    case DialetoRealce::Oracle:
    case DialetoRealce::Sybase:
    case DialetoRealce::Ingres:
    case DialetoRealce::SQLite:
    case DialetoRealce::Firebird:
    case DialetoRealce::PostgreSQL: return true;
    case DialetoRealce::InterBase6: return false;
    }
    return false;
}

bool GeraCaseNoDriver(const std::string& driver) {
    // DriverPadrao is tested by name first because that driver is highlighted as InterBase6, which
    // GeraCaseNoDialeto refuses.
    return driver == DriverPadrao || GeraCaseNoDialeto(DialetoDeRealce(driver));
}

bool PrimeiraLinhaSelect(const std::vector<std::string>& linhas) {
    // A match anywhere in the line counts, so a word that only contains SELECT qualifies too; an
    // empty text never does.
    return !linhas.empty() && MaiusculasAscii(linhas[0]).find("SELECT") != std::string::npos;
}

// Lines are kept whole, ';' included. For example, "a", "b;", "", "c" gives {"a","b;"} and {"c"}.
// A line holding ';' is never blank, because ';' is above ' '.
std::vector<std::vector<std::string>> SeparaComandos(const std::vector<std::string>& linhas) {
    std::vector<std::vector<std::string>> comandos;
    std::vector<std::string> atual;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (!Branca(linhas[i])) atual.push_back(linhas[i]);
        if (linhas[i].find(';') != std::string::npos || i + 1 == linhas.size()) {
            // Blank lines after the last ';' leave atual empty, and nothing is added for them.
            if (!atual.empty()) comandos.push_back(std::move(atual));
            // A moved-from vector is valid but unspecified, so clear() makes the next statement
            // start empty.
            atual.clear();
        }
    }
    return comandos;
}

std::int32_t DecimaisDoTexto(double valor) {
    if (!std::isfinite(valor) || valor == 0) return 0;
    // 15 significant digits, as "d.dddddddddddddde+XX".
    const std::string e = QString::number(std::fabs(valor), 'e', 14).toStdString();
    const std::size_t pe = e.find('e');
    // Drops the point: the leading digit followed by the 14 after it.
    std::string digitos = e.substr(0, 1) + e.substr(2, pe - 2);
    const int expoente = std::stoi(e.substr(pe + 1));
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();
    const int n = static_cast<int>(digitos.size());
    if (expoente >= 15 || expoente <= -5) {
        // Scientific: "d,dddE-5"; what follows the comma includes the exponent.
        if (n == 1) return 0;
        // Counts the digits after the comma, the 'E', and the exponent with its sign. For 1.5e-7
        // that is 1 + 1 + 2 = 4, for "5E-7".
        return (n - 1) + 1 + static_cast<int>(std::to_string(expoente).size());
    }
    // Fixed notation: 70.25 gives 4 - 2 = 2, 1234 gives 0 and 0.001 gives 1 - (-2) = 3.
    return std::max(0, n - (expoente + 1));
}

bool PreencheTabela(ConsultaBD& q, TabelaResultados& t, Progresso& progresso) {
    // A query already at its end on entry means an empty result.
    if (q.Fim()) {
        MensagensAtuais().Mostra("Nenhum registro selecionado!");
        return false;
    }
    const int campos = q.NumCampos();
    if (campos <= 0) {
        MensagensAtuais().Mostra("Resultado inv\xE1lido! - Linhas:" + std::to_string(q.RecordCount()) +
                                 " Colunas:" + std::to_string(campos));
        return false;
    }
    // Field 0 becomes the row label, so a result with one field has no data columns, and fields
    // past MaxColunas + 1 are not read.
    const std::int32_t colunas = std::min(MaxColunas, campos - 1);
    try {
        // The engine counts rows only as they come: the capacity grows with them,
        // never beyond the table's limit.
        t.AlocaLinhas(std::min<std::int32_t>(1024, MaxLinhasTabela), 0);
        t.OrdemDecrescente = false;
        t.ColunaOrdem = 0;
        t.DefineNomeColuna(0, q.Campo(0).nome);
        for (std::int32_t c = 1; c <= colunas; ++c) AcrescentaColuna(t, q.Campo(c).nome, 0);
        std::int32_t n = 0;
        bool excedeu = false;
        // Values stored as 0 that the engine gave as NULL or as no number, by column.
        std::vector<NaoNumericos> semNumero(static_cast<std::size_t>(colunas) + 1);
        for (; !q.Fim(); q.Proximo()) {
            // The check comes before ++n, so at most MaxLinhasTabela rows are stored, and excedeu
            // is set only when a further row exists.
            if (n == MaxLinhasTabela) {
                excedeu = true;
                break;
            }
            ++n;
            // Capacity goes 1024, 2048, and so on, capped at MaxLinhasTabela; it grows only when n
            // passes it.
            if (n > t.CapLinhas()) t.DefineCapLinhas(std::min<std::int32_t>(MaxLinhasTabela, t.CapLinhas() * 2));
            t.NumLinhas = n;
            t.Rotulo(n) = q.Texto(0);
            for (std::int32_t c = 1; c <= colunas; ++c) {
                double v = 0;
                bool numero = !q.Nulo(c);
                try {
                    // Real can throw ErroBD for a value that is not a number.
                    if (numero) v = q.Real(c);
                } catch (const ErroBD&) {
                    numero = false; // the table has no missing value: 0, and the user is told
                }
                if (!numero) ContaNaoNumerico(semNumero[static_cast<std::size_t>(c)], n);
                t.Dado(c, n) = v;
            }
            progresso.Avanca(static_cast<std::uint64_t>(n), 0);
        }
        // The capacity is cut down to the rows actually read.
        t.DefineCapLinhas(n);
        t.NumLinhas = n;
        if (excedeu) MensagensAtuais().Mostra("Limite de linhas excedido");
        // Position 0, the label field, counts nothing.
        const std::string naoNumeros = TextoNaoNumericos(
            "Resultado da consulta", semNumero,
            [&t](std::size_t c) { return std::optional<std::string>(t.NomeColuna(static_cast<std::int32_t>(c))); },
            "(nulos inclusive) foram lidos como 0", "na linha");
        if (!naoNumeros.empty()) MensagensAtuais().Mostra(naoNumeros);
    } catch (...) {
        LiberaTabela(t);
        throw;
    }

    // Runs before the totals, so the sums and widths reflect only the rows that remain.
    TiraIgnorados(t);

    // Every column is summed. Its decimals come from the total's text, and its width from the
    // wider of that value and the column name plus one.
    for (std::int32_t c = 1; c <= t.NumColunas(); ++c) {
        ColunaResultados& col = t.Coluna(c);
        col.TipoTotal = TipoTotal::Soma;
        CalculaTotal(t, c);
        col.Decimais = DecimaisDoTexto(col.Total);
        col.Largura = std::max<std::int32_t>(LarguraValor(col.Decimais, col.Total),
                                             static_cast<std::int32_t>(col.NomeColuna.size()) + 1);
    }
    // The label column is as wide, in bytes, as the longest of its header and its labels.
    std::size_t maior = t.Coluna(0).NomeColuna.size();
    for (std::int32_t r = 1; r <= t.NumLinhas; ++r) maior = std::max(maior, t.Rotulo(r).size());
    t.Coluna(0).Largura = static_cast<std::int32_t>(maior);
    DetectaCodigo(t);
    // The code column is shown only when DetectaCodigo found a code width.
    t.MostraCodigo = t.TamCodigo != SemCodigo;
    return true;
}

DesfechoConsulta ExecutaConsulta(MotorBD& motor, const PedidoConsulta& pedido, TabelaResultados& t,
                                 const PerguntaParametro& pergunta, Progresso& progresso, const QDateTime& agora) {
    if (!motor.AliasExiste(pedido.alias)) {
        MensagensAtuais().Mostra(pedido.alias + " n\xE3o \xE9 um banco de dados v\xE1lido!");
        return DesfechoConsulta::Recusada;
    }
    // all_of over an empty vector is true, so an editor with no lines is refused as well.
    if (std::all_of(pedido.linhas.begin(), pedido.linhas.end(), Branca)) {
        MensagensAtuais().Mostra("Entre com o texto do SQL na janela inferior!");
        return DesfechoConsulta::Recusada;
    }
    ConsultaBD q(motor);
    q.DatabaseName = pedido.alias;
    // Safe mode: whatever the text holds, the engine refuses to write.
    q.SomenteLeitura = pedido.modoSeguro;
    // The name is trimmed, and a blank name means there is no parameter.
    const std::string nomeParametro = TiraBrancos(pedido.parametro);
    std::optional<std::string> valor;
    if (!nomeParametro.empty()) {
        // When a name was typed but no callback is given, this counts as a cancel.
        valor = pergunta ? pergunta(nomeParametro) : std::nullopt;
        if (!valor) return DesfechoConsulta::Cancelada;
    }
    // Bound wherever a statement marks it; a statement without a mark runs without it.
    if (valor) q.DefineParametro(nomeParametro, *valor);

    if (PrimeiraLinhaSelect(pedido.linhas)) {
        q.SQL = pedido.linhas;
        q.Abre();
        // PreencheTabela has already shown its message for an empty result or a result with no
        // fields.
        if (!PreencheTabela(q, t, progresso)) return DesfechoConsulta::Recusada;
        t.Titulo1 = Corta(pedido.titulo, 80);
        t.Titulo2 = valor ? Corta(nomeParametro + " = " + *valor, 80) : std::string();
        // The footer takes its time from agora rather than the clock, so the caller fixes the
        // timestamp.
        const std::string data = agora.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
        const std::string hora = agora.toString(QStringLiteral("HH:mm:ss")).toStdString();
        t.Rodape = Corta("Executado sobre " + pedido.alias + " em " + data + " as " + hora, 80);
        return DesfechoConsulta::Tabela;
    }

    // Safe mode keeps statements off every database but the standard ones; the
    // driver is the alias's own, whatever was chosen in the list before.
    if (motor.NomeDriverAlias(pedido.alias) != DriverPadrao && pedido.modoSeguro) {
        MensagensAtuais().Mostra("Comando SELECT obrigat\xF3rio na primeira linha!");
        return DesfechoConsulta::Recusada;
    }
    // The statements the user typed on a standard alias run as typed.
    q.SomenteLeitura = false;
    // Statements run in order; an ErroBD stops the rest, and the statements before it have already
    // run.
    for (const auto& comando : SeparaComandos(pedido.linhas)) {
        q.SQL = comando;
        q.Executa();
    }
    return DesfechoConsulta::Comandos;
}

std::string RecusaBancoDoArquivo(const MotorBD& motor, const std::string& arquivo, const std::string& alias) {
    // A blank alias is tested first, so it gets its own message instead of "not a valid database".
    if (TiraBrancos(alias).empty()) return "Consulta " + arquivo + ": nenhum banco de dados indicado!";
    if (!motor.AliasExiste(alias)) return "Consulta " + arquivo + ": " + alias + " n\xE3o \xE9 um banco de dados v\xE1lido!";
    return {};
}

std::string RecusaNovoAlias(const MotorBD& motor, const std::string& nome) {
    if (TiraBrancos(nome).empty()) return "Primeiro entre com o nome do Banco de dados ser adicionado!";
    if (motor.AliasExiste(nome)) return nome + " j\xE1 existe!";
    return {};
}

// The match ignores case and the spaces around each index field, so "codigo" matches "NOME;
// CODIGO". The column name itself is not trimmed.
bool ColunaIndexada(const std::string& coluna, const std::vector<IndiceBD>& indices) {
    const QString alvo = ParaQString(coluna).toUpper();
    for (const auto& i : indices)
        for (const QString& campo : ParaQString(i.campos).split(QLatin1Char(';')))
            if (campo.trimmed().toUpper() == alvo) return true;
    return false;
}

} // namespace dorvan
