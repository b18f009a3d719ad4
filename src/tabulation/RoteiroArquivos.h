#pragma once
// Planning the files of a run: the selected items (data files and list files)
// expanded into the steps of the file loop.
#include "tabulation/Utabula.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvan::tabulacao {

// The steps of the file loop: log lines, files and pauses of list files.
struct Passo {
    enum Tipo { Log, Arquivo, Pausa, Mensagem } tipo;
    std::string texto; // log line, file path, or the pause's / message's text
};

// Expands the selected items into steps, one pause at a time: the files matched
// after a "PAUS" line are looked for only after the user answered it.
class Roteiro {
public:
    Roteiro(const DefTabulacao& def, const std::vector<std::string>& itens);

    // The steps up to and including the next pause (or to the end). Empty at the end.
    std::vector<Passo> Proximos();

    // The lines of a list file (255 characters each), a leading UTF-8 byte-order mark left out.
    static std::vector<std::string> Linhas(const std::string& texto);

    // The files a list line names, in name order, each by its real name on disk.
    std::vector<std::string> ArquivosDaLinha(const std::string& linha) const;

private:
    const DefTabulacao& def_;
    const std::vector<std::string>& itens_;
    std::string pasta_;
    std::size_t item_ = 0;
    bool listaAberta_ = false;
    std::vector<std::string> linhasLista_;
    std::size_t linha_ = 0;
};

// An item of the file list that is a data file itself (".DBC" or ".DBF"), not a list file.
bool EArquivoDados(const std::string& nome);

// ---- period of the data files ----

// The digits of a text, in order.
std::string SoDigitos(std::string_view nome);

// The period text of the data files from their digit texts ("1998-2000",
// "Jan-Mar/2005", "Nov/2004,Fev/2005"). Periods whose month is not 1..12 are left out.
std::string TextoPeriodo(const std::vector<std::string>& digitos);

} // namespace dorvan::tabulacao
