/*
 * Reads and writes dBase III record files through a dbfRecord handle whose Estado is 0 when
 * closed, 1 when open for reading and 3 once written. OpenDBF decodes the header and field
 * descriptors. readDBF serves records from a block cache read with LeNaPosicao. AppendDBF gathers
 * records in Acrescimos, and DescarregaDBF writes them after the RegsGravados records already on
 * disk, then updates the header count. CloseDBF finishes a written file; for a file made by
 * CreateDBF it then confirms its GravacaoSegura so the file takes its name. MarcaAcrescimos notes
 * a file's size, header bytes and tail so that VoltaAMarca can put the file back after a failed
 * batch.
 */
#include "data/LeDBF32.h"

#include "platform/Binario.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dorvan {

namespace {

// The name as messages carry it (1252 text).
std::string NomeMsg(const dbfRecord& h) { return DeUtf8(h.Nome); }

// Appends valor zero-padded to exactly largura digits, filling from the right; higher digits are
// dropped and values of zero or below give all zeros, e.g. (7, 2) gives "07" and (12345, 4) gives
// "2345".
void Digitos(std::string& s, int valor, int largura) {
    std::string d(static_cast<std::size_t>(largura), '0');
    for (int i = largura - 1; i >= 0 && valor > 0; --i, valor /= 10)
        d[static_cast<std::size_t>(i)] = static_cast<char>('0' + valor % 10);
    s += d;
}

// localtime_r fills the caller's struct instead of a shared static one.
std::tm Hoje() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Writes all n bytes at pos with pwrite, which leaves the file offset alone. It loops over short
// writes and retries on EINTR; any other error throws.
void GravaEm(int fd, const void* origem, std::size_t n, std::uint64_t pos, const std::string& nome) {
    const char* p = static_cast<const char*>(origem);
    std::size_t feitos = 0;
    while (feitos < n) {
        ssize_t r = ::pwrite(fd, p + feitos, n - feitos, static_cast<off_t>(pos + feitos));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw ErroES::DoSistema(nome, errno);
        }
        feitos += static_cast<std::size_t>(r);
    }
}

// Gives back everything the handle holds, without touching the file's contents.
void Libera(dbfRecord& h) {
    // With a pending creation, resetting the writer drops the temporary and its descriptor, so
    // Arquivo must not be closed here as well.
    if (h.Substituicao) {
        // The temporary goes with its writer (which owns the descriptor); the old file stays.
        h.Substituicao.reset();
    } else if (h.Arquivo >= 0) {
        ::close(h.Arquivo);
    }
    // Nome is kept, so messages shown after a release can still name the file.
    h.Arquivo = -1;
    h.Estado = 0;
    h.Campos.clear();
    h.Campos.shrink_to_fit();
    h.Bloco.clear();
    h.Bloco.shrink_to_fit();
    h.Acrescimos.clear();
    h.Acrescimos.shrink_to_fit();
    h.BlocoAtual = -1;
    h.BytesNoBloco = 0;
    h.RegistroAtual = nullptr;
}

// Only the last character is tested, so ".DBC" and ".dbc" both count as compressed.
bool TerminaEmC(const std::string& nome) { return !nome.empty() && (nome.back() == 'c' || nome.back() == 'C'); }

// The handle is released before the message, so a failed open always leaves Estado 0.
void FalhaAbertura(dbfRecord& h, const std::string& motivo) {
    Libera(h);
    MensagensAtuais().Mostra("OpenDBF:" + NomeMsg(h) + motivo);
}

// Closes a handle that is being dropped or replaced, where nothing can report:
// the records appended so far were written by the last flush that succeeded.
void FechaCalado(dbfRecord& h) noexcept {
    // Only a written file that is not being created gets the full CloseDBF. Its errors are
    // swallowed because this runs from the noexcept destructor and move.
    if (h.Arquivo < 0) return;
    try {
        // A replacement never finished is abandoned: the old file is kept.
        if (h.Estado == 3 && !h.Substituicao) CloseDBF(h);
    } catch (...) {
    }
    Libera(h);
}

} // namespace

std::string DataDeHoje() {
    std::tm tm = Hoje();
    std::string s;
    Digitos(s, tm.tm_year + 1900, 4);
    Digitos(s, tm.tm_mon + 1, 2);
    Digitos(s, tm.tm_mday, 2);
    return s;
}

dbfRecord::~dbfRecord() { FechaCalado(*this); }

// The fresh handle has Arquivo -1, so the FechaCalado inside the assignment returns at once.
dbfRecord::dbfRecord(dbfRecord&& o) noexcept { *this = std::move(o); }

dbfRecord& dbfRecord::operator=(dbfRecord&& o) noexcept {
    if (this == &o) return *this;
    // This handle's own file is closed before it takes over the other's members.
    FechaCalado(*this);
    EstadoDBF::operator=(std::move(o));
    // The source loses its descriptor and state, so its destructor does not close the file that
    // moved here.
    o.Arquivo = -1;
    o.Estado = 0;
    o.RegistroAtual = nullptr;
    o.BlocoAtual = -1;
    return *this;
}

void OpenDBF(dbfRecord& h, const std::string& nome, bool somenteLeitura) {
    // A handle still open is closed properly first when it was written, so its appends reach the
    // disk.
    if (h.Arquivo >= 0) {
        if (h.Estado == 3) CloseDBF(h);
        Libera(h);
    }
    h = dbfRecord();
    h.Nome = nome;

    // Data files come from systems that ignore the case of names.
    std::string real = nome;
    struct stat st {};
    // ResolveNome is asked only when the name as given does not exist; an empty answer keeps the
    // name as given.
    if (::stat(real.c_str(), &st) != 0) {
        std::string achado = ResolveNome(nome);
        if (!achado.empty()) real = achado;
    }
    int fd = -1;
    bool soLeitura = somenteLeitura;
    if (!soLeitura) {
        fd = ::open(real.c_str(), O_RDWR | O_CLOEXEC);
        // Permission-type failures retry read-only and mark the handle so. Other errors such as
        // ENOENT keep their errno for the test below.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) soLeitura = true;
    }
    if (fd < 0 && soLeitura) fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            FalhaAbertura(h, " Arquivo n\xE3o encontrado!");
        else
            FalhaAbertura(h, " Acesso negado!");
        return;
    }
    h.Arquivo = fd;
    h.SomenteLeitura = soLeitura;
    // Directories and devices are refused like an access failure.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        FalhaAbertura(h, " Acesso negado!");
        return;
    }
    const std::uint64_t tamArquivo = static_cast<std::uint64_t>(st.st_size);

    // The whole header in its own buffer, whatever its length.
    const std::vector<char> cabecalho = LeCabecalhoDBF(fd, tamArquivo, nome);
    // An unreadable header decodes to zeros, so the length test below rejects it.
    const CabecalhoDBF cab = cabecalho.empty() ? CabecalhoDBF{} : DecodificaCabecalhoDBF(cabecalho.data());
    const int tamCab = cab.TamCabecalho;
    const int tamReg = cab.TamRegistro;
    // 33 is the 32 fixed bytes plus the terminator. A zero record length would also divide by zero
    // in the record count below.
    if (tamCab < 33 || tamReg == 0) {
        FalhaAbertura(h, " Cabe\xE7"
                         "alho inv\xE1lido!");
        return;
    }

    // The descriptors end at the 0x0D terminator: writers that leave room after it
    // (version 0x30 always does, 263 bytes) would otherwise show phantom fields.
    int numCampos = std::max((tamCab - 1) / 32 - 1, 0);
    bool terminador = false;
    for (int i = 0; i < numCampos; ++i) {
        if (static_cast<unsigned char>(cabecalho[static_cast<std::size_t>(32 + 32 * i)]) == 0x0D) {
            numCampos = i;
            terminador = true;
            break;
        }
    }
    // With no terminator found, version 0x30 drops its extra 263 bytes: a 360-byte header gives
    // (96 / 32) - 1 = 2 fields.
    if (!terminador && cab.Versao == 0x30) numCampos = std::max((tamCab - 264) / 32 - 1, 0);

    std::vector<CampoDBF> campos;
    campos.reserve(static_cast<std::size_t>(numCampos));
    std::vector<std::string> vazios;
    // Byte 0 of each record is the deletion flag, so fields start at 1.
    int deslocamento = 1;
    for (int i = 0; i < numCampos; ++i) {
        const char* d = cabecalho.data() + 32 + 32 * i;
        CampoDBF c;
        std::size_t n = 0;
        while (n < 10 && d[n] != 0)
            ++n;
        // Some writers pad names with blanks instead of zeros: "IDADE     " is IDADE.
        while (n > 0 && d[n - 1] == ' ')
            --n;
        c.Nome.assign(d, n);
        c.Tipo = d[11];
        c.Tamanho = static_cast<std::uint8_t>(d[16]);
        c.Decimais = static_cast<std::uint8_t>(d[17]);
        // Each field must end inside the record: with a 20-byte record, fields of width 15 and 5
        // need 21 bytes and the open fails.
        if (deslocamento + c.Tamanho > tamReg) {
            FalhaAbertura(h, " Cabe\xE7"
                             "alho inv\xE1lido!");
            return;
        }
        // A zero-width field takes no bytes, so the offset does not advance. Its message waits
        // until the handle is fully loaded.
        if (c.Tamanho == 0) {
            vazios.push_back(c.Nome);
            continue;
        }
        c.Deslocamento = static_cast<std::uint16_t>(deslocamento);
        deslocamento += c.Tamanho;
        // A system field still advances the offset, so the fields after it keep their true
        // positions.
        if (c.Tipo == '0') continue; // its bytes stay in the record, behind no column
        campos.push_back(std::move(c));
    }
    // Field numbers count only kept fields, so they can differ from descriptor positions.
    numCampos = static_cast<int>(campos.size());

    h.Estado = 1;
    h.ComMemo = cab.Versao == 0x83;
    h.Versao = cab.Versao;
    h.Data.clear();
    h.DataNoCabecalho[0] = cab.Ano;
    h.DataNoCabecalho[1] = cab.Mes;
    h.DataNoCabecalho[2] = cab.Dia;
    // Year bytes 0 to 50 add 2000; higher bytes add 1900.
    Digitos(h.Data, cab.Ano <= 50 ? 2000 + cab.Ano : 1900 + cab.Ano, 4);
    Digitos(h.Data, cab.Mes, 2);
    Digitos(h.Data, cab.Dia, 2);
    h.NumRegs = cab.NumRegs;
    h.RegsNoCabecalho = cab.NumRegs;
    h.TamCabecalho = tamCab;
    h.TamRegistro = static_cast<std::uint16_t>(tamReg);
    h.Idioma = cab.Idioma;
    h.NumCampos = numCampos;
    h.Campos = std::move(campos);
    h.BlocoAtual = -1;
    // A DBF holds no more records than its bytes do (a DBC's records are compressed).
    if (!TerminaEmC(nome)) {
        // LeCabecalhoDBF already ensured tamCab is at most the file size, so this cannot wrap. A
        // 1000-byte file with a 65-byte header and 100-byte records holds 9 whole records even if
        // the header says 12.
        std::int64_t inteiros = static_cast<std::int64_t>((tamArquivo - static_cast<std::uint64_t>(tamCab)) /
                                                          static_cast<std::uint64_t>(tamReg));
        if (h.NumRegs > inteiros) h.NumRegs = inteiros;
    }
    // Nothing is pending yet, so every counted record is on disk.
    h.RegsGravados = h.NumRegs;
    for (const std::string& campo : vazios)
        MensagensAtuais().Mostra("OpenDBF:" + NomeMsg(h) + " Campo " + campo + " de tamanho zero ignorado!");
}

CabecalhoDBF DecodificaCabecalhoDBF(const char* primeiros32) {
    CabecalhoDBFDisco d;
    // Copying into the disk struct avoids reading through a misaligned pointer; the caller must
    // supply 32 bytes.
    std::memcpy(&d, primeiros32, sizeof d);
    CabecalhoDBF c;
    c.Versao = d.versao;
    c.Ano = d.ano;
    c.Mes = d.mes;
    c.Dia = d.dia;
    c.NumRegs = Le32(d.numRegs);
    c.TamCabecalho = Le16(d.tamCabecalho);
    c.TamRegistro = Le16(d.tamRegistro);
    c.Idioma = d.idioma;
    return c;
}

std::vector<char> LeCabecalhoDBF(int fd, std::uint64_t tamanhoArquivo, const std::string& nome) {
    char primeiros[32];
    if (LeNaPosicao(fd, primeiros, 32, 0, nome) < 32) return {};
    // Bytes 8-9 hold the header length. The whole header, the first 32 bytes included, is then
    // read again from offset 0.
    const std::size_t tam = Le16(primeiros + 8);
    if (tam < 32 || tam > tamanhoArquivo) return {};
    std::vector<char> cab(tam);
    if (LeNaPosicao(fd, cab.data(), tam, 0, nome) < tam) return {};
    return cab;
}

std::string MotivoDBFIncompleto(const dbfRecord& h) {
    // The literal is split after \xE7 because the hex escape would otherwise swallow the following
    // "a".
    return "arquivo incompleto: o cabe\xE7" "alho declara " + std::to_string(h.RegsNoCabecalho) +
           " registros, o arquivo cont\xE9m " + std::to_string(h.NumRegs);
}

void ExigeTodosOsRegistros(const dbfRecord& h) {
    if (DBFIncompleto(h)) throw ErroES(h.Nome, MotivoDBFIncompleto(h));
}

void DescarregaDBF(dbfRecord& h) {
    // The end byte goes after the pending records, so the file ends correctly even if a later
    // close never happens.
    if (h.Acrescimos.empty() || h.Arquivo < 0) return;
    h.Acrescimos.push_back('\x1A');
    // Example: a 97-byte header, 10 records on disk and 50-byte records put the write at 597.
    const std::uint64_t pos =
        static_cast<std::uint64_t>(h.TamCabecalho) + static_cast<std::uint64_t>(h.RegsGravados) * h.TamRegistro;
    try {
        GravaEm(h.Arquivo, h.Acrescimos.data(), h.Acrescimos.size(), pos, h.Nome);
    } catch (...) {
        // The end byte must not stay among the pending records: a later flush would
        // write it between two records and shift every record after it.
        h.Acrescimos.pop_back();
        throw;
    }
    h.Acrescimos.clear();
    // The records are on disk before the header count is changed to include them.
    h.RegsGravados = h.NumRegs;
    unsigned char n[4];
    Poe32(n, static_cast<std::uint32_t>(h.NumRegs));
    GravaEm(h.Arquivo, n, 4, 4, h.Nome);
    h.RegsNoCabecalho = h.NumRegs;
}

void AbandonaDBF(dbfRecord& h) {
    // The writer owns the descriptor; Abandona drops the temporary, and Libera then releases the
    // rest.
    if (h.Substituicao) {
        h.Arquivo = -1; // closed by the writer
        h.Substituicao->Abandona();
    }
    Libera(h);
}

void CloseDBF(dbfRecord& h) {
    if (h.Estado == 0) throw ErroFatal("CloseDBF:" + NomeMsg(h) + " n\xE3o aberto!");
    try {
        if (h.Estado == 3) {
            // The end byte is written again here because DescarregaDBF writes nothing when nothing
            // is pending, as for a created file with no appends. Header bytes 1-3 then take
            // today's date.
            DescarregaDBF(h);
            const char fim = 0x1A;
            GravaEm(h.Arquivo, &fim, 1,
                    static_cast<std::uint64_t>(h.TamCabecalho) + static_cast<std::uint64_t>(h.NumRegs) * h.TamRegistro,
                    h.Nome);
            unsigned char n[4];
            Poe32(n, static_cast<std::uint32_t>(h.NumRegs));
            GravaEm(h.Arquivo, n, 4, 4, h.Nome);
            std::tm tm = Hoje();
            unsigned char data[3] = {static_cast<unsigned char>(tm.tm_year % 100),
                                     static_cast<unsigned char>(tm.tm_mon + 1), static_cast<unsigned char>(tm.tm_mday)};
            GravaEm(h.Arquivo, data, 3, 1, h.Nome);
        }
    } catch (...) {
        // A failed close releases the handle; a pending creation goes with it, so the old file
        // stays.
        Libera(h);
        throw;
    }
    if (h.Substituicao) {
        // The writer is moved out first so Libera does not drop it; Confirma then gives the
        // completed file its name.
        std::unique_ptr<GravacaoSegura> substituicao = std::move(h.Substituicao);
        h.Arquivo = -1; // closed by the writer
        Libera(h);
        substituicao->Confirma();
        return;
    }
    int fd = h.Arquivo;
    h.Arquivo = -1;
    Libera(h);
    // Nome survives Libera, so the error can still name the file. EINTR on close is not reported.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw ErroES::DoSistema(h.Nome, errno);
}

void readDBF(dbfRecord& h, std::int64_t n) {
    if (h.Estado == 0) throw ErroFatal("readDBF:" + NomeMsg(h) + " n\xE3o aberto!");
    if (n < 1 || n > h.NumRegs)
        throw ErroFatal("readDBF:" + NomeMsg(h) + " N\xFAmero de Reg inv\xE1lido = " + std::to_string(n));
    // Pending appends are written first, so blocks read from disk include them.
    if (!h.Acrescimos.empty()) DescarregaDBF(h);
    const std::size_t L = h.TamRegistro;
    // k whole records per block, at least one. With 100-byte records k = 10485: record 10486 is in
    // block 1 at offset 0.
    const std::int64_t k = static_cast<std::int64_t>(std::max<std::size_t>(1, TAM_BLOCO_DBF / L));
    const std::int64_t bloco = (n - 1) / k;
    const std::size_t dentro = static_cast<std::size_t>((n - 1) % k) * L;
    if (bloco != h.BlocoAtual) {
        const std::size_t tam = static_cast<std::size_t>(k) * L;
        if (h.Bloco.size() < tam) h.Bloco.resize(tam);
        // The block is marked empty before reading, so a read that throws leaves no stale block
        // marked valid.
        h.BlocoAtual = -1;
        h.BytesNoBloco =
            LeNaPosicao(h.Arquivo, h.Bloco.data(), tam,
                        static_cast<std::uint64_t>(h.TamCabecalho) + static_cast<std::uint64_t>(bloco) * tam, h.Nome);
        h.BlocoAtual = bloco;
    }
    // The last block may be read short; the record must lie wholly within the bytes read.
    if (dentro + L > h.BytesNoBloco)
        throw ErroES(h.Nome, "registro " + std::to_string(n) + " al\xE9m do fim do arquivo");
    // The pointer is into Bloco and stays valid only until another block is loaded.
    h.RegistroAtual = h.Bloco.data() + dentro;
    h.NumRegAtual = n;
}

namespace {
bool MesmoNome(std::string_view a, std::string_view b) {
    // Only ASCII a-z is folded; other bytes must match exactly.
    auto dobra = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t j = 0; j < a.size(); ++j)
        if (dobra(a[j]) != dobra(b[j])) return false;
    return true;
}
} // namespace

int FieldDBF(const dbfRecord& h, std::string_view nome) {
    int achado = 0;
    for (int i = 1; i <= h.NumCampos; ++i)
        if (MesmoNome(h.Campo(i).Nome, nome)) achado = i;
    return achado;
}

std::vector<int> CamposDoNome(const dbfRecord& h, std::string_view nome) {
    std::vector<int> r;
    for (int i = 1; i <= h.NumCampos; ++i)
        if (MesmoNome(h.Campo(i).Nome, nome)) r.push_back(i);
    return r;
}

std::string GetFieldDBF(const dbfRecord& h, int i) { return std::string(VistaCampoDBF(h, i)); }

void PutFieldDBF(const dbfRecord& h, int i, std::string_view valor, char* registro) {
    if (i < 1 || i > h.NumCampos) return;
    const CampoDBF& c = h.Campo(i);
    char* destino = registro + c.Deslocamento;
    const std::size_t largura = c.Tamanho;
    // The whole width is blanked first, so a shorter value leaves no old bytes behind.
    std::memset(destino, ' ', largura);
    if (c.Tipo == 'N') {
        // Bytes up to 0x20 count as blanks for trimming. In a width-5 field " 42" becomes "   42"
        // and "123456" becomes "*****".
        auto branco = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
        while (!valor.empty() && branco(valor.front()))
            valor.remove_prefix(1);
        while (!valor.empty() && branco(valor.back()))
            valor.remove_suffix(1);
        if (valor.size() > largura) {
            // A number cut to its first digits would be a wrong number: mark the overflow.
            std::memset(destino, '*', largura);
            return;
        }
        if (!valor.empty()) std::memcpy(destino + (largura - valor.size()), valor.data(), valor.size());
    } else if (!valor.empty()) {
        std::memcpy(destino, valor.data(), std::min(largura, valor.size()));
    }
}

void AppendDBF(dbfRecord& h, const char* registro) {
    if (h.Estado == 0) throw ErroFatal("AppendDBF:" + NomeMsg(h) + " n\xE3o aberto!");
    // The on-disk count is 32 bits, so 0xFFFFFFFF records is the limit.
    if (h.NumRegs >= 0xFFFFFFFFLL) throw ErroES(h.Nome, "n\xFAmero de registros excede o limite do arquivo");
    // Say so at the append, not later when the buffered records are written.
    if (h.SomenteLeitura) throw ErroES(h.Nome, "arquivo aberto somente para leitura");
    h.Acrescimos.insert(h.Acrescimos.end(), registro, registro + h.TamRegistro);
    ++h.NumRegs;
    // Estado 3 makes CloseDBF write the count and date. The cache is dropped because its block may
    // predate this record.
    h.Estado = 3;
    h.BlocoAtual = -1;
    if (h.Acrescimos.size() >= TAM_BUFFER_ACRESCIMO) DescarregaDBF(h);
}

MarcaDBF MarcaAcrescimos(dbfRecord& h) {
    if (h.Estado == 0) throw ErroFatal("AppendDBF:" + NomeMsg(h) + " n\xE3o aberto!");
    // After this flush the file's size and header reflect every record, which is what the mark
    // must capture.
    DescarregaDBF(h);
    MarcaDBF m;
    m.Nome = h.Nome;
    m.Estado = h.Estado;
    m.NumRegs = h.NumRegs;
    m.RegsNoCabecalho = h.RegsNoCabecalho;
    struct stat st {};
    if (::fstat(h.Arquivo, &st) != 0) throw ErroES::DoSistema(h.Nome, errno);
    m.Tamanho = static_cast<std::uint64_t>(st.st_size);
    m.Cabecalho.resize(7);
    // Bytes 1-7 are the date and the record count.
    if (LeNaPosicao(h.Arquivo, m.Cabecalho.data(), 7, 1, h.Nome) < 7) throw ErroES(h.Nome, "cabe\xE7" "alho incompleto");
    const std::uint64_t fim =
        static_cast<std::uint64_t>(h.TamCabecalho) + static_cast<std::uint64_t>(h.NumRegs) * h.TamRegistro;
    if (m.Tamanho > fim) {
        m.Cauda.resize(static_cast<std::size_t>(m.Tamanho - fim));
        // The tail is trimmed to what was actually read.
        m.Cauda.resize(LeNaPosicao(h.Arquivo, m.Cauda.data(), m.Cauda.size(), fim, h.Nome));
    }
    return m;
}

void VoltaAMarca(dbfRecord& h, const MarcaDBF& m) {
    // The appends not yet written go first: a close must not write them later.
    h.Acrescimos.clear();
    int fd = h.Arquivo;
    int proprio = -1;
    if (fd < 0) {
        // Closed meanwhile (which wrote what was pending): the file is put back all the same.
        proprio = ::open(m.Nome.c_str(), O_RDWR | O_CLOEXEC);
        if (proprio < 0) throw ErroES::DoSistema(m.Nome, errno);
        fd = proprio;
    } else {
        h.Estado = m.Estado;
        h.NumRegs = m.NumRegs;
        h.RegsGravados = m.NumRegs;
        h.RegsNoCabecalho = m.RegsNoCabecalho;
        h.BlocoAtual = -1;
        h.BytesNoBloco = 0;
        h.RegistroAtual = nullptr;
        h.NumRegAtual = 0;
        // A file open only for reading took none of the appends.
        if (h.SomenteLeitura) return;
    }
    // Closes only a descriptor opened here; the handle's own stays open, since proprio is -1 in
    // that case.
    struct Fecha {
        int fd;
        ~Fecha() {
            if (fd >= 0) ::close(fd);
        }
    } fecha{proprio};
    // Shrinking frees the space the batch took, so the bytes below fit again.
    if (::ftruncate(fd, static_cast<off_t>(m.Tamanho)) != 0) throw ErroES::DoSistema(m.Nome, errno);
    // The tail goes back at the end of the restored size, where it stood at the mark.
    if (!m.Cauda.empty()) GravaEm(fd, m.Cauda.data(), m.Cauda.size(), m.Tamanho - m.Cauda.size(), m.Nome);
    GravaEm(fd, m.Cabecalho.data(), m.Cabecalho.size(), 1, m.Nome);
}

void CreateDBF(dbfRecord& h, const std::string& nome, const std::vector<CampoDBF>& campos, std::uint8_t idioma) {
    if (h.Arquivo >= 0) {
        if (h.Estado == 3) CloseDBF(h);
        Libera(h);
    }
    h = dbfRecord();
    h.Nome = nome;
    const std::string falha = "CreateDBF:" + NomeMsg(h) + " n\xE3o realizado!";

    // 32 bytes per descriptor, 32 fixed bytes and the terminator: three fields give 129. The
    // record adds its deletion flag byte.
    std::size_t tamCab = campos.size() * 32 + 33;
    std::size_t tamReg = 1;
    for (const CampoDBF& c : campos)
        tamReg += c.Tamanho;
    // The header keeps both lengths in 16 bits.
    if (tamCab > 0xFFFF || tamReg > 0xFFFF) throw ErroFatal(falha);

    // The new file takes its name only when complete, at CloseDBF; whatever is
    // there now stays until then. A read-only file is refused.
    int fd = -1;
    try {
        h.Substituicao = std::make_unique<GravacaoSegura>(nome);
    } catch (const ErroES&) {
        throw ErroFatal(falha);
    }
    fd = fileno(h.Substituicao->Arquivo());
    if (fd < 0) throw ErroFatal(falha);
    h.Arquivo = fd;

    std::vector<unsigned char> cab(tamCab, 0);
    std::tm tm = Hoje();
    // Version 0x03 and today's date. The record count stays 0 until CloseDBF writes it.
    cab[0] = 0x03;
    cab[1] = static_cast<unsigned char>(tm.tm_year % 100);
    cab[2] = static_cast<unsigned char>(tm.tm_mon + 1);
    cab[3] = static_cast<unsigned char>(tm.tm_mday);
    Poe16(cab.data() + 8, static_cast<unsigned>(tamCab));
    Poe16(cab.data() + 10, static_cast<unsigned>(tamReg));
    cab[29] = idioma;
    h.Campos = campos;
    int deslocamento = 1;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        CampoDBF& c = h.Campos[i];
        // Names are cut to 10 bytes so byte 10 of the descriptor stays zero.
        if (c.Nome.size() > 10) c.Nome.resize(10);
        c.Deslocamento = static_cast<std::uint16_t>(deslocamento);
        deslocamento += c.Tamanho;
        unsigned char* d = cab.data() + 32 + 32 * i;
        std::memcpy(d, c.Nome.data(), c.Nome.size());
        d[11] = static_cast<unsigned char>(c.Tipo);
        d[16] = c.Tamanho;
        d[17] = c.Decimais;
    }
    cab[tamCab - 1] = 0x0D;
    try {
        GravaEm(fd, cab.data(), cab.size(), 0, nome);
    } catch (...) {
        // Libera drops the writer, so no temporary is left.
        Libera(h);
        throw;
    }

    // Estado 3 makes CloseDBF write the end byte and count even if nothing is appended.
    h.Estado = 3;
    h.ComMemo = false;
    h.Data = DataDeHoje();
    h.NumRegs = 0;
    h.RegsGravados = 0;
    h.TamCabecalho = static_cast<int>(tamCab);
    h.TamRegistro = static_cast<std::uint16_t>(tamReg);
    h.NumCampos = static_cast<int>(campos.size());
    h.Idioma = idioma;
    h.RegistroAtual = nullptr;
    h.NumRegAtual = 0;
    h.BlocoAtual = -1;
}

} // namespace dorvan
