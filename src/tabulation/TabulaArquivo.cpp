// Reads one data file record by record, keeps the records that pass the selections,
// classifies each by row and column and adds it into the file's own cells.
#include "tabulation/TabulaArquivo.h"

#include "data/Ucomprim.h"
#include "platform/Erros.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "table/TabelaArquivo.h"
#include "tabulation/Classificador.h"
#include "tabulation/RoteiroArquivos.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace dorvan::tabulacao {

namespace {

// Queues the message for the merge and marks the file to be given up; the caller then returns
// before any record is read.
void FaltaCampo(ResultadoArquivo& r, const std::string& campo, const dbfRecord& h) {
    r.eventos.push_back({Evento::Mostra, CampoNaoEncontrado(campo, h.Nome)});
    r.aborta = true;
}

// Binds a dimension to this file: its field number, its size and the view that reads it from a
// record. Field number 0 means not found, which aborts the file.
bool Liga(TDimensao& d, const dbfRecord& h, Vista& v, ResultadoArquivo& r) {
    d.NumCampo = static_cast<std::uint16_t>(FieldDBF(h, d.Campo));
    if (d.NumCampo == 0) {
        FaltaCampo(r, d.Campo, h);
        return false;
    }
    d.TamCampo = h.Campo(d.NumCampo).Tamanho;
    v = VistaDe(d, h);
    return true;
}

// Names the DEF uses that the file gives to several fields (writers that cut long
// names to 10 characters make such files): the run takes the last, and says so,
// once per file.
void AvisaNomesRepetidos(const dbfRecord& h, const std::vector<std::string>& nomes, ResultadoArquivo& r) {
    std::vector<std::string> vistos;
    std::string texto;
    for (const std::string& nome : nomes) {
        // Names are compared without case, and each is checked once, however often the DEF repeats
        // it.
        if (nome.empty() || std::find(vistos.begin(), vistos.end(), MaiusculasAscii(nome)) != vistos.end()) continue;
        vistos.push_back(MaiusculasAscii(nome));
        const std::vector<int> campos = CamposDoNome(h, nome);
        if (campos.size() < 2) continue;
        // Written as the last field's name and the field numbers: fields 3, 7 and 12 give "SEXO
        // (campos 3, 7 e 12)", and two fields give "3 e 7".
        texto += (texto.empty() ? "" : "; ") + h.Campo(campos.back()).Nome + " (campos ";
        for (std::size_t i = 0; i < campos.size(); ++i)
            texto += (i == 0 ? "" : i + 1 == campos.size() ? " e " : ", ") + std::to_string(campos[i]);
        texto += ")";
    }
    if (!texto.empty())
        r.eventos.push_back({Evento::ValoresInvalidos,
                             SemPasta(h.Nome) + ": a tabula\xE7\xE3o usa o \xFAltimo dos campos de mesmo nome: " + texto});
}

} // namespace

// The worker copies the dimensions so that it can count odd values and bind fields without
// touching other workers' copies. cfg.linha must be set. modelo_ only carries the export layout
// that PutFieldDBF writes into.
Trabalhador::Trabalhador(const Configuracao& cfg) : cfg_(cfg) {
    linha_ = *cfg.linha;
    if (cfg.coluna) coluna_ = *cfg.coluna;
    for (auto* s : cfg.selecoes)
        selecoes_.push_back(*s);
    modelo_.NumCampos = static_cast<int>(cfg.camposExportacao.size());
    modelo_.Campos = cfg.camposExportacao;
    modelo_.TamRegistro = cfg.tamRegExportacao;
}

void Trabalhador::Tabula(const std::string& caminho, ResultadoArquivo& r, const std::function<bool()>& parar,
                         std::atomic<std::int64_t>& contador) {
    // coleta is per thread: while it points at r.eventos, data-layer messages raised on this
    // thread go to the merge instead of the window.
    MensagensPorFio::coleta = &r.eventos;
    try {
        TabulaArquivo(caminho, r, parar, contador);
    } catch (const Interrompido&) {
        // A stop asked for by the merge: the file is dropped with no message.
        r.aborta = true;
    } catch (const ErroES& e) {
        // A file whose reading broke off (cut short, unreadable) is logged like a CRC failure.
        r.eventos.push_back({Evento::Mostra, e.what()});
        // The log line is written only once the scan has begun; a failure while opening or binding
        // fields is shown but not logged.
        if (r.varreu)
            r.eventos.push_back(
                {Evento::Log, "*** Erro de leitura no arquivo " + SemPasta(e.Arquivo()) + ": " + e.Motivo() + " ***"});
        r.aborta = true;
    } catch (const std::exception& e) {
        r.eventos.push_back({Evento::Mostra, e.what()});
        r.aborta = true;
    }
    MensagensPorFio::coleta = nullptr;
}

// Expands the file on a thread of its own and classifies here: a DBC then takes
// about the time of its bare expansion. Records go across in batches, in order:
// large ones (4 MB), so that on a busy machine the two threads seldom wait for
// each other and for the scheduler.
template <typename Processa> bool Trabalhador::VarreEmParalelo(dbfRecord& h, Processa& processa, ResultadoArquivo& r) {
    const std::size_t L = h.TamRegistro;
    // Records per batch are 4 MiB divided by the record size, at least one. With 200-byte records
    // that is 20971 per batch, and a zero record size counts as 1.
    const std::size_t porLote = std::max<std::size_t>(1, (std::size_t{1} << 22) / std::max<std::size_t>(L, 1));
    struct Lote {
        std::vector<char> bytes;
        std::size_t n = 0;
    };
    std::mutex m;
    std::condition_variable cv;
    std::deque<Lote> cheios;
    // Four buffers go round between livres and cheios, so memory stays at four batches and the
    // producer waits when the consumer falls behind.
    std::vector<Lote> livres(4);
    for (auto& l : livres)
        l.bytes.resize(porLote * L);
    bool fim = false, okScan = false;
    std::atomic<bool> pararProdutor{false};
    std::exception_ptr erro;
    // The producer's messages go to a list of their own because coleta is per thread. They are
    // appended to r.eventos after the join.
    std::vector<Evento> eventosScan;

    std::thread produtor([&] {
        MensagensPorFio::coleta = &eventosScan;
        Lote atual;
        auto pega = [&] {
            std::unique_lock<std::mutex> trava(m);
            // Waits for a free buffer. A stop raised by a consumer error throws Interrompido to
            // leave ScanDBF.
            cv.wait(trava, [&] { return !livres.empty() || pararProdutor.load(); });
            if (pararProdutor.load()) throw Interrompido{};
            atual = std::move(livres.back());
            livres.pop_back();
            atual.n = 0;
        };
        auto entrega = [&] {
            std::lock_guard<std::mutex> trava(m);
            cheios.push_back(std::move(atual));
            cv.notify_all();
        };
        try {
            pega();
            okScan = ScanDBF(
                h,
                [&](dbfRecord& a) {
                    // Copied because the batch is processed later, on the other thread.
                    std::memcpy(atual.bytes.data() + atual.n * L, a.RegistroAtual, L);
                    if (++atual.n == porLote) {
                        entrega();
                        pega();
                    }
                },
                cfg_.testaCRC);
            if (atual.n > 0) entrega();
        } catch (const Interrompido&) {
        } catch (...) {
            // Other errors are kept so they can be rethrown on the calling thread after the join.
            erro = std::current_exception();
        }
        MensagensPorFio::coleta = nullptr;
        std::lock_guard<std::mutex> trava(m);
        // fim is set under the lock on every way out of the producer, so a waiting consumer always
        // wakes.
        fim = true;
        cv.notify_all();
    });

    std::exception_ptr erroConsumo;
    try {
        while (true) {
            Lote lote;
            {
                std::unique_lock<std::mutex> trava(m);
                cv.wait(trava, [&] { return !cheios.empty() || fim; });
                // Leaves only once the queue is empty and the producer is done, so batches
                // delivered before fim are still processed.
                if (cheios.empty()) break;
                lote = std::move(cheios.front());
                cheios.pop_front();
            }
            for (std::size_t i = 0; i < lote.n; ++i)
                processa(lote.bytes.data() + i * L);
            std::lock_guard<std::mutex> trava(m);
            livres.push_back(std::move(lote));
            cv.notify_all();
        }
    } catch (...) {
        erroConsumo = std::current_exception();
        std::lock_guard<std::mutex> trava(m);
        // An error in processa, including a stop from parar, tells the producer to quit and wakes
        // it if it is waiting for a free buffer.
        pararProdutor.store(true);
        cv.notify_all();
    }
    // Joined before any rethrow, because the producer uses this frame's locals. The consumer's
    // error takes precedence over the producer's.
    produtor.join();
    r.eventos.insert(r.eventos.end(), eventosScan.begin(), eventosScan.end());
    if (erroConsumo) std::rethrow_exception(erroConsumo);
    if (erro) std::rethrow_exception(erro);
    return okScan;
}

void Trabalhador::TabulaArquivo(const std::string& caminho, ResultadoArquivo& r, const std::function<bool()>& parar,
                                std::atomic<std::int64_t>& contador) {
    dbfRecord h;
    OpenDBF(h, caminho, true); // data files are only read
    // Estado 0 is taken as not opened: aborta is set and aberto is left false.
    if (h.Estado == 0) {
        r.aborta = true;
        return;
    }
    r.aberto = true;

    std::vector<int> fonteExportacao;
    // Export fields missing from this file get number 0 and are left blank in each exported
    // record.
    if (cfg_.exporta)
        for (const auto& c : cfg_.camposExportacao)
            fonteExportacao.push_back(FieldDBF(h, c.Nome));

    Vista vLinha, vColuna;
    std::vector<Vista> vSel(selecoes_.size());
    if (!Liga(linha_, h, vLinha, r)) return;
    if (cfg_.coluna && !Liga(coluna_, h, vColuna, r)) return;
    for (std::size_t i = 0; i < selecoes_.size(); ++i)
        if (!Liga(selecoes_[i], h, vSel[i], r)) return;

    const std::size_t nIncr = cfg_.camposIncr.size();
    std::vector<Vista> vIncr(nIncr);
    std::vector<char> temCampo(nIncr, 0);
    std::vector<int> campoIncr(nIncr, 0);
    // -1 marks an increment with no field; such an increment adds 1 per record, like a count.
    r.decimaisIncr.assign(nIncr, -1);
    for (std::size_t k = 0; k < nIncr; ++k) {
        if (cfg_.camposIncr[k].empty()) continue;
        int n = FieldDBF(h, cfg_.camposIncr[k]);
        if (n == 0) {
            FaltaCampo(r, cfg_.camposIncr[k], h);
            return;
        }
        const CampoDBF& c = h.Campo(n);
        vIncr[k] = VistaValor(c);
        temCampo[k] = 1;
        campoIncr[k] = n;
        r.decimaisIncr[k] = c.Decimais;
    }

    std::vector<std::string> nomes{linha_.Campo};
    if (cfg_.coluna) nomes.push_back(coluna_.Campo);
    for (const auto& s : selecoes_) nomes.push_back(s.Campo);
    nomes.insert(nomes.end(), cfg_.camposIncr.begin(), cfg_.camposIncr.end());
    AvisaNomesRepetidos(h, nomes, r);

    const std::int32_t N = linha_.NumCategorias;
    const int ncol = cfg_.ncol;
    // Rows 0..N+1 and columns 0..ncol+1 are prepared: with N = 10 and ncol = 3, that is 12 rows of
    // width 5.
    const std::size_t largura = static_cast<std::size_t>(ncol) + 2; // columns 0..ncol+1
    r.celulas.Prepara(static_cast<std::uint64_t>(N) + 2, largura);
    std::map<std::string, std::int32_t, std::less<>> novos;
    std::vector<double> valores(nIncr, 1.0);
    std::vector<char> registroExp(cfg_.tamRegExportacao, ' ');
    std::int64_t lidos = 0;
    const TDimensao* col = cfg_.coluna ? &coluna_ : nullptr;
    Classificador cLinha, cColuna;
    std::vector<Classificador> cSel(selecoes_.size());
    cLinha.Prepara(linha_);
    if (col) cColuna.Prepara(coluna_);
    for (std::size_t i = 0; i < selecoes_.size(); ++i)
        cSel[i].Prepara(selecoes_[i]);

    // Set before the scan, so a read error from here on also gets its log line.
    r.varreu = true;
    std::vector<Vista> vExportacao(fonteExportacao.size());
    for (std::size_t j = 0; j < fonteExportacao.size(); ++j)
        if (fonteExportacao[j] != 0) vExportacao[j] = VistaCampo(h.Campo(fonteExportacao[j]));
    // An increment's value is what its numeric prefix reads, as it always was; values
    // that hold something else (overflow asterisks, "12abc") are counted for the user.
    std::vector<NaoNumericos> naoNumericos(nIncr);
    std::int64_t numRegistro = 0; // in the file, deleted records too
    auto incremento = [&](std::size_t k, const char* rec) {
        if (!temCampo[k]) return 1.0;
        bool soNumero = true;
        const double v = LePrefixoNumerico(vIncr[k].De(rec), soNumero);
        // A value read only in part still adds its prefix, and the record number is counted for
        // the report.
        if (!soNumero) ContaNaoNumerico(naoNumericos[k], numRegistro);
        return v;
    };
    auto processa = [&](const char* rec) {
        // Counted before the deleted test, so the numbers reported are positions in the file.
        ++numRegistro;
        if (rec[0] == '*') return; // deleted
        // Every 4096 records kept, the shared counter gets 4096 and parar is polled. With 10000
        // records that is two adds of 4096; the remaining 1808 are added after the scan.
        if ((++lidos & 0xFFF) == 0) {
            contador.fetch_add(0x1000, std::memory_order_relaxed);
            if (parar()) throw Interrompido{};
        }
        for (std::size_t i = 0; i < selecoes_.size(); ++i) {
            std::int32_t k = cSel[i](vSel[i].De(rec));
            // A record must be marked in every selection; category k reads Marcadas[k - 1].
            if (!selecoes_[i].Marcadas[static_cast<std::size_t>(k - 1)]) return;
        }
        // Export comes before row and column classification, so a selected record is exported even
        // if the row or column rules then drop it.
        if (cfg_.exporta) {
            std::memset(registroExp.data(), ' ', registroExp.size());
            for (std::size_t j = 0; j < fonteExportacao.size(); ++j)
                if (fonteExportacao[j] != 0)
                    PutFieldDBF(modelo_, static_cast<int>(j) + 1, vExportacao[j].De(rec), registroExp.data());
            r.exportados.insert(r.exportados.end(), registroExp.begin(), registroExp.end());
            ++r.numExportados;
        }
        std::int32_t lin = cLinha(vLinha.De(rec));
        // A row beyond N is unclassified. In modo 1 it goes to row N+1, under Discriminar it gets
        // a row of its own, and otherwise the record is dropped.
        if (lin > N) {
            if (cfg_.modo == 1) {
                r.viuNaoClassLinha = true;
                lin = N + 1;
            } else if (cfg_.discrimina) {
                std::string_view codigo = vLinha.De(rec);
                auto it = novos.find(codigo);
                if (it == novos.end()) {
                    // New codes take rows from N+2 in order of first encounter, and r.novos keeps
                    // the same order: the first new code is row N+2, the second N+3.
                    std::int32_t local = N + 2 + static_cast<std::int32_t>(r.novos.size());
                    it = novos.emplace(std::string(codigo), local).first;
                    r.novos.emplace_back(codigo);
                }
                lin = it->second;
            } else {
                return; // Ignorar: no visible effect
            }
        }
        // With no column variable, everything goes to column ncol. An unclassified column drops
        // the record in modo 0 and goes to column ncol+1 otherwise.
        int c = ncol;
        if (col) {
            c = cColuna(vColuna.De(rec));
            if (c > ncol) {
                if (cfg_.modo == 0) return;
                r.viuNaoClassColuna = true;
                c = ncol + 1;
            }
        }
        const auto linha = static_cast<std::uint32_t>(lin);
        // With no increments, each record counts 1. With a column variable or a single increment,
        // the first increment goes into column c. With several increments and no column, increment
        // k goes into column k+1, so three increments fill columns 1 to 3.
        if (nIncr == 0) {
            r.celulas.Soma(linha, static_cast<std::uint32_t>(c), 1);
        } else if (col || nIncr == 1) {
            r.celulas.Soma(linha, static_cast<std::uint32_t>(c), incremento(0, rec));
        } else {
            for (std::size_t k = 0; k < nIncr; ++k)
                r.celulas.Soma(linha, static_cast<std::uint32_t>(k + 1), incremento(k, rec));
        }
    };

    bool ok;
    // A name ending in C or c is taken as a DBC, which is expanded on its own thread when
    // paralelo_ is set.
    const char ultimo = h.Nome.empty() ? ' ' : h.Nome.back();
    if (paralelo_ && (ultimo == 'C' || ultimo == 'c'))
        ok = VarreEmParalelo(h, processa, r);
    else
        ok = ScanDBF(
            h, [&](dbfRecord& a) { processa(a.RegistroAtual); }, cfg_.testaCRC);
    r.celulas.Conclui();
    contador.fetch_add(lidos & 0xFFF, std::memory_order_relaxed);
    r.registros = lidos;
    // A false scan result aborts the file and logs a CRC error.
    if (!ok) {
        r.aborta = true;
        r.eventos.push_back({Evento::Log, "*** Erro de CRC no arquivo " + SemPasta(h.Nome) + " ***"});
    }
    // TextoValoresInvalidos clears the dimension's counts, so each file reports only its own odd
    // values.
    auto avisa = [&](TDimensao& d) {
        std::string texto = TextoValoresInvalidos(d);
        if (!texto.empty()) r.eventos.push_back({Evento::ValoresInvalidos, std::move(texto)});
    };
    avisa(linha_);
    if (cfg_.coluna) avisa(coluna_);
    for (auto& s : selecoes_)
        avisa(s);
    // Only for a file read in full: one left out of the table added nothing.
    // A field summed in several increments is named once, at its first.
    const auto primeiroDoCampo = [&](std::size_t k) -> std::optional<std::string> {
        const auto inicio = campoIncr.begin(), aqui = inicio + static_cast<std::ptrdiff_t>(k);
        // With campoIncr {5, 8, 5}, field 5 is named only at k = 0.
        if (std::find(inicio, aqui, campoIncr[k]) != aqui) return std::nullopt;
        return h.Campo(campoIncr[k]).Nome;
    };
    const std::string naoNumeros =
        TextoNaoNumericos(SemPasta(h.Nome), naoNumericos, primeiroDoCampo,
                          "foram somados como 0, ou como o n\xFAmero com que come\xE7" "am,");
    if (ok && !naoNumeros.empty()) r.eventos.push_back({Evento::ValoresInvalidos, naoNumeros});
}

} // namespace dorvan::tabulacao
