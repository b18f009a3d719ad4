#pragma once
// Builds small DBF files byte by byte, independently of the reader under test.
#include <cstdint>
#include <string>
#include <vector>

namespace dorvan::teste {

struct CampoBruto {
    std::string nome;
    char tipo;
    int tamanho;
    int decimais = 0;
};

struct OpcoesDBF {
    std::uint8_t versao = 0x03;
    std::uint8_t ano = 24, mes = 3, dia = 7;
    std::uint8_t idioma = 0;
    int bytesExtrasCabecalho = 0; // after the 0x0D terminator
    long contagem = -1;           // record count in the header; -1: the real one
    int tamCabecalho = -1;        // -1: computed
    int tamRegistro = -1;         // -1: computed
    bool fimArquivo = true;       // trailing 0x1A
    bool terminador = true;       // 0x0D after the descriptors
};

inline void Poe16(std::string& s, std::size_t pos, unsigned v) {
    s[pos] = static_cast<char>(v & 0xFF);
    s[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline void Poe32(std::string& s, std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[pos + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Header, descriptors, terminator, records (each given without its deletion flag
// unless it already has the full record length), and 0x1A.
inline std::string MontaDBF(const std::vector<CampoBruto>& campos, const std::vector<std::string>& registros,
                            const OpcoesDBF& o = {}) {
    int tamReg = 1;
    for (const auto& c : campos)
        tamReg += c.tamanho;
    int extras = o.bytesExtrasCabecalho + (o.versao == 0x30 ? 263 : 0);
    int tamCab = 32 + 32 * static_cast<int>(campos.size()) + 1 + extras;
    std::string s(static_cast<std::size_t>(tamCab), '\0');
    s[0] = static_cast<char>(o.versao);
    s[1] = static_cast<char>(o.ano);
    s[2] = static_cast<char>(o.mes);
    s[3] = static_cast<char>(o.dia);
    Poe32(s, 4, static_cast<std::uint32_t>(o.contagem < 0 ? static_cast<long>(registros.size()) : o.contagem));
    Poe16(s, 8, static_cast<unsigned>(o.tamCabecalho < 0 ? tamCab : o.tamCabecalho));
    Poe16(s, 10, static_cast<unsigned>(o.tamRegistro < 0 ? tamReg : o.tamRegistro));
    s[29] = static_cast<char>(o.idioma);
    for (std::size_t i = 0; i < campos.size(); ++i) {
        std::size_t d = 32 + 32 * i;
        for (std::size_t j = 0; j < campos[i].nome.size() && j < 10; ++j)
            s[d + j] = campos[i].nome[j];
        s[d + 11] = campos[i].tipo;
        s[d + 16] = static_cast<char>(campos[i].tamanho);
        s[d + 17] = static_cast<char>(campos[i].decimais);
    }
    s[32 + 32 * campos.size()] = o.terminador ? '\x0D' : '\0';
    for (const auto& r : registros) {
        if (static_cast<int>(r.size()) == tamReg)
            s += r;
        else
            s += " " + r +
                 std::string(static_cast<std::size_t>(std::max(0, tamReg - 1 - static_cast<int>(r.size()))), ' ');
    }
    if (o.fimArquivo) s += '\x1A';
    return s;
}

// Little-endian bytes of the binary fields of the later versions.
inline std::string Bytes32(std::uint32_t v) {
    std::string s(4, '\0');
    Poe32(s, 0, v);
    return s;
}
inline std::string Bytes64(std::uint64_t v) { return Bytes32(static_cast<std::uint32_t>(v)) + Bytes32(static_cast<std::uint32_t>(v >> 32)); }
inline std::string BytesDuplo(double d) {
    std::uint64_t b = 0;
    static_assert(sizeof b == sizeof d);
    __builtin_memcpy(&b, &d, sizeof b);
    return Bytes64(b);
}
inline std::string BytesBE32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A dBASE III memo file: 512-byte blocks, block 0 the header (next free block), each
// text from its own block on, ended by two 0x1A. Returns the block of each text.
inline std::string MontaDBT3(const std::vector<std::string>& textos, std::vector<std::uint32_t>& blocos) {
    std::string s(512, '\0');
    for (const auto& t : textos) {
        blocos.push_back(static_cast<std::uint32_t>(s.size() / 512));
        s += t + "\x1A\x1A";
        s.resize((s.size() + 511) / 512 * 512, '\0');
    }
    Poe32(s, 0, static_cast<std::uint32_t>(s.size() / 512));
    return s;
}

// A dBASE IV memo file of 512-byte blocks: each memo opens with FF FF 08 00 and its
// length counting those 8 bytes; the text is followed by 0x1F 0x1A.
inline std::string MontaDBT4(const std::vector<std::string>& textos, std::vector<std::uint32_t>& blocos) {
    std::string s(512, '\0');
    Poe16(s, 20, 512);
    for (const auto& t : textos) {
        blocos.push_back(static_cast<std::uint32_t>(s.size() / 512));
        s += std::string("\xFF\xFF\x08\x00", 4) + Bytes32(static_cast<std::uint32_t>(t.size() + 8)) + t + "\x1F\x1A";
        s.resize((s.size() + 511) / 512 * 512, '\0');
    }
    Poe32(s, 0, static_cast<std::uint32_t>(s.size() / 512));
    return s;
}

// A FoxPro memo file: header of 512 bytes (next free block and block size, both
// big-endian), then blocks of that size, each memo with its type (1 text, 2 object)
// and big-endian length.
inline std::string MontaFPT(const std::vector<std::pair<std::uint32_t, std::string>>& memos, unsigned tamBloco,
                            std::vector<std::uint32_t>& blocos) {
    std::string s(512, '\0');
    s[6] = static_cast<char>(tamBloco >> 8);
    s[7] = static_cast<char>(tamBloco & 0xFF);
    for (const auto& [tipo, dados] : memos) {
        blocos.push_back(static_cast<std::uint32_t>(s.size() / tamBloco));
        s += BytesBE32(tipo) + BytesBE32(static_cast<std::uint32_t>(dados.size())) + dados;
        s.resize((s.size() + tamBloco - 1) / tamBloco * tamBloco, '\0');
    }
    const std::string proximo = BytesBE32(static_cast<std::uint32_t>(s.size() / tamBloco));
    s.replace(0, 4, proximo);
    return s;
}

} // namespace dorvan::teste
