#pragma once
// What the foreign-map readers share: a line reader that knows where it is, strict
// integers, vertex limits and the label rules.
#include "maps/ArquivoMapa.h"
#include "maps/Importadores.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvan::importa {

// The lines of a whole text file; a LF ends a line and a CR before it is dropped.
// How a text file's bytes become the map's 1252: MIF and MID declare their code
// page; the other text formats carry none, so UTF-8 another program saved is
// recognised as text from outside (LeTextoDeFora).
enum class CodigoTexto { Declarado, DeOutroPrograma };

class LinhasTexto {
public:
    LinhasTexto(std::string nome, CodigoTexto codigo); // throws ErroES when it cannot be read
    bool Le(std::string& linha);            // false at the end of the file
    void Devolve();                         // the line read last comes again
    void Reinicia();
    bool Fim() const { return pos_ >= dados_.size() && !devolvida_; }
    long Numero() const { return numero_; } // 1-based number of the line read last
    const std::string& Nome() const { return nome_; }
    // Throws ErroES "linha <n>: <motivo>" for this file.
    [[noreturn]] void Falha(const std::string& motivo) const;
    // The next line, or a failure when the file ended where one was needed.
    std::string Exige(const char* oQue);

private:
    std::string nome_;
    std::string dados_;
    std::size_t pos_ = 0;
    std::size_t posAnterior_ = 0;
    long numero_ = 0;
    bool devolvida_ = false;
};

// A whole-text integer (kInteiroCampo: blanks around allowed, 32 bits), 0 when the
// text is not one.
long long InteiroOuZero(std::string_view s);
// The same, failing with the line when the text is not an integer.
long long Inteiro(std::string_view s, const LinhasTexto& l);
// The coordinate reader: the longest number at the start, 0 for none.
float Coordenada(std::string_view s);

// "x,y" split at the first comma (or at blanks when separador is ' ').
PontoMapa PontoVirgula(const std::string& linha);
PontoMapa PontoBrancos(const std::string& linha);

// Appends a vertex while the record holds fewer than MaxPontosMapa; false once full.
bool Acrescenta(RegistroMapa& r, PontoMapa p);

// Puts the rings of an area into r so that a reader splits them back as they are:
// the first ring closed and started at a vertex that recurs nowhere else in the
// record (a ring that came back to the record's first vertex would be cut there),
// each later ring followed by a return to that vertex. Returns the vertices the
// rings need, also those past what a record holds; *partido is set when every
// vertex of the first ring recurs, so that the drawing splits some ring.
long long JuntaAneis(std::vector<std::vector<PontoMapa>> aneis, RegistroMapa& r, bool* partido = nullptr);

// Kind from count (one vertex: a point) and the label by the kind: a point at its
// vertex, a polyline at vertex n div 2, an area at its interior point.
void TipoPelaContagem(RegistroMapa& r, std::uint8_t tipoProprio);
void RotuloPelasRegras(RegistroMapa& r);

// Plain truncation to the field widths.
void CortaTextos(RegistroMapa& r);

// The fields of a line split at every separator (n separators give n + 1 fields).
std::vector<std::string> Campos(const std::string& linha, char separador);

// One leading and one trailing double quote removed.
std::string TiraAspas(std::string s);

// The message of a record cut to the vertices a record holds.
void AvisaTruncado(const std::string& nome, long long pontos);

// The file's name as the messages give it: no folder, in the 1252 code page.
std::string NomeDoArquivo(const std::string& arquivo);

// What an import cut or left out, told once at its end in one message that names
// the file, what was lost, how many times and the first case.
class AvisosImportacao {
public:
    explicit AvisosImportacao(const std::string& arquivo);
    // The fields the codes and names come from, named when they are cut.
    void Campos(const std::string& codigo, const std::string& nome) {
        campoCodigo_ = codigo;
        campoNome_ = nome;
    }
    // CortaTextos, counting the codes and names that lose characters.
    void Corta(RegistroMapa& r);
    // UTF-8 text in the 1252 code page the map holds, counting the texts (of the field
    // `campo`, when one is named) that had a letter the code page has not.
    std::string DoUtf8(const std::string& s, const std::string& campo = "");
    // One more case of what `um` says of one case and `varios` of several (e.g.
    // "objeto sem geometria n\xE3o gravado", "objetos sem geometria n\xE3o gravados");
    // `exemplo` names the first.
    void Conta(const std::string& um, const std::string& varios, const std::string& exemplo);
    // A line that no count fits, told before the counted ones.
    void Nota(const std::string& texto) { notas_.push_back(texto); }
    // The message, when anything was counted or noted; nothing otherwise.
    void Mostra() const;
    // " do campo <campo>", or nothing for no field.
    static std::string DoCampo(const std::string& campo);
    const std::string& CampoCodigo() const { return campoCodigo_; }

private:
    struct Caso {
        std::string Um, Varios, Exemplo;
        long long N = 0;
    };
    std::string arquivo_, campoCodigo_, campoNome_;
    std::vector<std::string> notas_;
    std::vector<Caso> casos_;
};

// The ".MID"/".DBF" beside a file: its name ignoring case, or the plain name.
std::string Companheiro(const std::string& arquivo, const std::string& extensao);

EscolhaCampos Escolhe(const EscolheNomeFn& f, const std::vector<std::string>& candidatos, EscolhaCampos padrao);

// The candidate at index i, or empty text.
const std::string& Item(const std::vector<std::string>& v, int i);

} // namespace dorvan::importa
