/*
 * Expands the selected items into the steps of the file loop: a data file item becomes one file
 * step, and any other item is read as a list file whose lines are expanded into the files they
 * match. Roteiro keeps its place in the items and in the open list, so Proximos stops at a pause
 * line and resumes after it on the next call. The period helpers turn file-name digits into year
 * or month range text.
 */
#include "tabulation/RoteiroArquivos.h"

#include "platform/Arquivos.h"
#include "platform/Texto1252.h"

#include <algorithm>

namespace dorvan::tabulacao {

bool EArquivoDados(const std::string& nome) {
    std::string m = MaiusculasAscii(nome);
    return m.size() >= 4 && (m.ends_with(".DBC") || m.ends_with(".DBF"));
}

Roteiro::Roteiro(const DefTabulacao& def, const std::vector<std::string>& itens)
    : def_(def), itens_(itens), pasta_(PastaDaCuringa(def)) {}

std::vector<Passo> Roteiro::Proximos() {
    std::vector<Passo> passos;
    while (true) {
        if (listaAberta_) {
            while (linha_ < linhasLista_.size()) {
                std::string l = linhasLista_[linha_++];
                if (TiraBrancos(l).empty()) continue;
                // A pause ends this call with linha_ already past it and listaAberta_ still set,
                // so the next call resumes at the following line. Its text starts at the seventh
                // character: "PAUSA troque o disco" gives "troque o disco".
                if (MaiusculasAscii(l.substr(0, 4)) == "PAUS") {
                    passos.push_back({Passo::Pausa, l.size() > 6 ? l.substr(6) : std::string()});
                    return passos;
                }
                passos.push_back({Passo::Log, "Espec=" + l});
                for (auto& a : ArquivosDaLinha(l))
                    passos.push_back({Passo::Arquivo, a});
            }
            listaAberta_ = false;
        }
        if (item_ >= itens_.size()) return passos;
        const std::string& item = itens_[item_++];
        passos.push_back({Passo::Log, item});
        std::string caminho = NomeReal(pasta_, item);
        if (EArquivoDados(item)) {
            passos.push_back({Passo::Arquivo, caminho});
            continue;
        }
        // An unreadable list ends the call with a message; item_ has already advanced, so the next
        // call moves on to the following item.
        try {
            std::string texto = LeArquivoInteiro(caminho);
            linhasLista_ = Linhas(texto);
            linha_ = 0;
            listaAberta_ = true;
        } catch (const std::exception& e) {
            passos.push_back({Passo::Mensagem, e.what()});
            return passos;
        }
    }
}

std::vector<std::string> Roteiro::Linhas(const std::string& texto) {
    // Names stay the bytes the disk has; only the mark an editor puts before UTF-8 goes.
    std::string_view t = texto;
    if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
    return LinhasDoTexto(t, 255);
}

std::vector<std::string> Roteiro::ArquivosDaLinha(const std::string& linha) const {
    std::string l = BarrasNormais(TiraBrancos(linha));
    std::string pasta = PastaDe(l);
    std::string padrao = l.substr(pasta.size());
    // Only a leading '/' counts as absolute. A relative folder goes under the DEF folder, and a
    // line without a folder uses the DEF folder itself.
    if (!pasta.empty() && pasta[0] != '/' && !def_.PastaDEF.empty()) pasta = def_.PastaDEF + pasta;
    if (pasta.empty()) pasta = def_.PastaDEF;
    if (!pasta.empty()) {
        std::string real = ResolveNome(pasta);
        if (!real.empty()) pasta = real.back() == '/' ? real : real + '/';
    }
    std::vector<std::string> r;
    for (auto& n : ListaArquivos(pasta, padrao))
        r.push_back(pasta + n);
    return r;
}

std::string SoDigitos(std::string_view nome) {
    std::string r;
    for (char c : nome)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string TextoPeriodo(const std::vector<std::string>& digitos) {
    static const char* const kMeses[12] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                           "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    struct Faixa {
        long inicio, fim; // months counted as year x 12 + month - 1
    };
    std::vector<Faixa> faixas;
    for (const auto& d : digitos) {
        if (d.empty()) continue;
        // The first digit picks the century: "98" becomes "1998", a whole year; "0501" becomes
        // "200501", January 2005. An odd length such as "981" is skipped.
        std::string t = (d[0] > '4' ? "19" : "20") + d;
        long ano = 0;
        for (std::size_t i = 0; i < 4 && i < t.size(); ++i) ano = ano * 10 + (t[i] - '0');
        long inicio, fim;
        if (t.size() == 4) {
            inicio = ano * 12;
            fim = inicio + 11;
        } else {
            if (t.size() < 6) continue;
            long mes = (t[4] - '0') * 10 + (t[5] - '0');
            if (mes < 1 || mes > 12) continue; // no such month: left out, not guessed
            inicio = fim = ano * 12 + mes - 1;
        }
        // A period extends the previous range only if it starts right after it, in input order.
        // "0501", "0502", "0503" make one range, while a gap or an earlier month starts a new one.
        if (!faixas.empty() && inicio == faixas.back().fim + 1)
            faixas.back().fim = fim;
        else
            faixas.push_back({inicio, fim});
    }
    // Year notation is used only when every range is made of whole years; otherwise all ranges are
    // written in months.
    bool anosInteiros = std::all_of(faixas.begin(), faixas.end(),
                                    [](const Faixa& f) { return f.inicio % 12 == 0 && f.fim % 12 == 11; });
    std::string r;
    for (const auto& f : faixas) {
        if (!r.empty()) r += ',';
        long anoIni = f.inicio / 12, anoFim = f.fim / 12;
        if (anosInteiros) {
            r += std::to_string(anoIni);
            if (anoFim > anoIni) r += "-" + std::to_string(anoFim);
            continue;
        }
        r += kMeses[f.inicio % 12];
        // The year follows the first month only for a single month or a range that crosses years.
        // January to March 2005 gives "Jan-Mar/2005", and November 2004 to February 2005 gives
        // "Nov/2004-Fev/2005".
        if (anoFim != anoIni || f.fim == f.inicio) r += "/" + std::to_string(anoIni);
        if (f.fim > f.inicio) r += std::string("-") + kMeses[f.fim % 12] + "/" + std::to_string(anoFim);
    }
    return r.substr(0, 255);
}

} // namespace dorvan::tabulacao
