#pragma once
// The one reader of a field's value, for every path that takes one (the SQL tables
// of a folder, the browser, the table read from a DBF): the text fields in the
// file's code page, the numbers, dates and logicals written as text, the binary
// integers, doubles, currency and date-times of the later versions, and the memos
// of M fields from the .DBT or .FPT file beside the DBF.
#include "data/LeDBF32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvan {

// How a field's bytes are read, from its type letter, its width and the file's version.
enum class LeituraCampo {
    Texto,    // C and any type not below: text, trailing blanks and zero bytes off
    Inteiro,  // N without decimals: a number written as text, integer when it is one
    Real,     // N with decimals, F: a number written as text
    Data,     // D: "YYYYMMDD"
    Logico,   // L: T/Y/S true, F/N false, anything else no answer
    Inteiro4, // I: 4-byte little-endian signed integer
    Duplo,    // B of 8 bytes: little-endian double
    Moeda,    // Y: 8-byte little-endian signed integer in ten-thousandths
    DataHora, // T: 4-byte Julian day and 4-byte milliseconds since midnight
    Memo,     // M: the text of a memo-file block
    Objeto,   // G, P, and B of dBASE: the bytes of a memo-file block
};
LeituraCampo LeituraDoCampo(const CampoDBF& c);

// A field's value. A text or bytes value may point into the record or into the
// caller's buffer.
struct ValorDBF {
    enum Tipo { Nulo, Inteiro, Real, Texto, Bytes } tipo = Nulo;
    std::int64_t i = 0;  // Inteiro (a logical is 1 or 0)
    double d = 0;        // Real
    std::string_view s;  // Texto: 1252 text ("YYYY-MM-DD" for a date, "YYYY-MM-DD HH:MM:SS[.mmm]"
                         // for a date-time); Bytes: an object's bytes
    bool invalido = false; // Nulo because the field holds something its type cannot read
};

// The memo file beside a DBF: the same name with ".FPT" or ".DBT" in any case (the
// first found, in that order). FoxPro's blocks have the size its header gives and
// open with a 4-byte type and a 4-byte big-endian length; dBASE IV's open with
// FF FF 08 00 and a 4-byte length that counts those 8 bytes; dBASE III's are 512
// bytes and the text ends at 0x1A.
class ArquivoMemoDBF {
public:
    explicit ArquivoMemoDBF(const std::string& dbf);
    ~ArquivoMemoDBF();
    ArquivoMemoDBF(const ArquivoMemoDBF&) = delete;
    ArquivoMemoDBF& operator=(const ArquivoMemoDBF&) = delete;

    bool Aberto() const { return fd_ >= 0; }
    // The contents of block n into dados; false when there is no memo file or no
    // such block (0, past the end, or cut short). binario: a FoxPro block that is
    // not text (a picture or an object).
    bool Le(std::uint32_t bloco, std::string& dados, bool& binario) const;

private:
    int fd_ = -1;
    std::string nome_;
    bool fpt_ = false;
    std::uint64_t tamanho_ = 0;
    std::uint32_t tamBlocoFPT_ = 0;
    std::uint32_t tamBlocoDBT_ = 512;
};

// Reads the fields of one open DBF's records. Built once per handle (it opens the
// memo file when a field needs it); the records may come from the handle or from
// anywhere else that holds records of that file (a DBC's stream).
class LeitorCamposDBF {
public:
    // arquivo: the file whose memo file is beside it (empty: h.Nome).
    LeitorCamposDBF(const dbfRecord& h, bool DBFcomCP850, const std::string& arquivo = {});

    LeituraCampo Leitura(int i) const { return leituras_[static_cast<std::size_t>(i - 1)]; }
    bool EmCP850() const { return cp850_; }

    // Field i (1-based) of a record as its type says. texto keeps a value that the
    // record does not hold as it is (a converted text, a date, a memo).
    ValorDBF Valor(const char* registro, int i, std::string& texto) const;
    // The field as text to show or write out: the field's own bytes in the code page
    // of the file for the fields written as text (C N F D L and unknown types), the
    // value written out for binary fields and the memo's text for a memo; empty for
    // no value and for an object.
    std::string Texto(const char* registro, int i) const;
    // Texto in exactly LarguraDoTexto characters, as a text field of that width would
    // hold it (the code of a row label): fields written as text as they are, binary
    // numbers right-aligned, date-times and memos left-aligned, cut or padded.
    std::string TextoNaLargura(const char* registro, int i) const;

private:
    std::vector<CampoDBF> campos_;
    std::vector<LeituraCampo> leituras_;
    bool cp850_ = false;
    std::unique_ptr<ArquivoMemoDBF> memo_;
};

// The characters the field's text (LeitorCamposDBF::Texto) takes at most: its width,
// or what a binary number or date-time written out needs (a memo shows its start).
int LarguraDoTexto(const CampoDBF& c);

// Whether the field is one of the binary numbers and date-times of the later versions.
inline bool CampoBinario(LeituraCampo k) {
    return k == LeituraCampo::Inteiro4 || k == LeituraCampo::Duplo || k == LeituraCampo::Moeda ||
           k == LeituraCampo::DataHora;
}

// A binary field (CampoBinario) as a field written as text would hold it, for readers
// that take codes and numbers from the record's text: a number right-aligned in
// largura characters, asterisks when it does not fit, as an N field holds it (largura
// 0: its own width); a date-time as "YYYYMMDDHHMMSS", a D field's digits and then the
// time, blanks for none.
void TextoComoCampoDeTexto(LeituraCampo k, const char* bruto, std::size_t largura, std::string& saida);

// Writes a value given as text (as Texto gives it) into binary field c (CampoBinario)
// of a record, as its type holds it: I a 4-byte integer, B an 8-byte double, Y
// currency in ten-thousandths. Blank text is no value: zero bytes. Text that the
// field cannot hold (no number, a fraction or too large for I, any date-time) leaves
// zero bytes too and gives false, for the caller to tell.
bool PoeCampoBinario(const CampoDBF& c, std::string_view texto, char* registro);

// The text of a binary number or date-time value as Texto gives it.
std::string TextoDoReal(double d);
// Julian day and milliseconds as "YYYY-MM-DD HH:MM:SS", ".mmm" added when not 0.
std::string TextoDataHora(std::uint32_t diaJuliano, std::uint32_t milissegundos);

} // namespace dorvan
