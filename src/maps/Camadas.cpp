/*
 * Turns overlay files, flow tables and a second result column into PrimitivaMapa figures handed to
 * a DestinoDesenho callback. DesenhaCamadas walks the active layers in order and picks the .MAP,
 * DBF or GPX drawer by the file's extension. DBF files are opened through DBFAberto, whose
 * destructor closes them on every way out. PercorreCamadaDBF is the shared walk that finds the
 * coordinate fields and passes on each record with numeric coordinates. A layer's problems go to
 * the AvisoCamada callback instead of stopping the other layers, and GPX waypoints are parsed once
 * and cached in the layer's mutable PontosGPX.
 */
#include "maps/Camadas.h"

#include "data/LeDBF32.h"
#include "data/ValoresDBF.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "data/LeXML.h"
#include "data/UConvert.h"
#include "maps/MapaTabela.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numbers>
#include <utility>

namespace dorvan {

const std::array<std::uint32_t, 16> CoresCamada = {
    // the grid row by row, stored as 0x00BBGGRR (grey appears twice)
    0xFFFF00, 0xFF0000, 0x808080, 0xFF00FF, //
    0x808080, 0x008000, 0x00FF00, 0xFFFFFF, //
    0x000080, 0x800000, 0x000000, 0x800080, //
    0x0000FF, 0xC0C0C0, 0x808000, 0x00FFFF,
};

namespace {

// NaN becomes 0, and the clamp to ±1e9 keeps the rounded value inside std::int32_t before the
// cast; 2.5 gives 3 (lround rounds halves away from zero), and 3e12 gives 1000000000.
std::int32_t Arredonda(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0e9, 1.0e9)));
}

// A name of at least three letters that begins `palavra` ("LAT" .. "LATITUDE").
bool Abreviacao(const std::string& nome, std::string_view palavra) {
    // "LON" and "LONGIT" match LONGITUDE; "LO" is too short, and "LONGITUDES" is longer than the
    // word, so neither matches.
    return nome.size() >= 3 && nome.size() <= palavra.size() && palavra.substr(0, nome.size()) == nome;
}

// The style of a point of a DBF or GPX layer.
void EstiloPonto(PrimitivaMapa& f, const CamadaDoMapa& c, std::int32_t raio) {
    f.Figura = FiguraMapa::Circulo;
    f.Raio = raio;
    f.Preenchimento = c.CorCamada;
    // A transparent layer draws only the outline, in the layer's colour, whatever the radius.
    if (c.Transparente) {
        f.ComPreenchimento = false;
        f.Caneta = c.CorCamada;
    } else {
        f.ComPreenchimento = true;
        // A large point gets a white ring so neighbours of the same colour stay apart.
        f.Caneta = raio < 4 ? c.CorCamada : CorBranca;
    }
}

} // namespace

void AbreCamadaDBF(dbfRecord& h, const std::string& nome) {
    // An empty result from ResolveNome is reported as an ENOENT system error before OpenDBF is
    // tried, so the caller's catch reports it.
    const std::string achado = ResolveNome(nome);
    if (achado.empty()) throw ErroES::DoSistema(nome, ENOENT);
    OpenDBF(h, achado, true);
}

DBFAberto::~DBFAberto() {
    // Only a handle whose Estado is nonzero is closed. Errors from CloseDBF are swallowed because
    // a destructor that throws during unwinding would end the program.
    if (h.Estado != 0) {
        try {
            CloseDBF(h);
        } catch (...) {
        }
    }
}

TipoCamada TipoDaCamada(const std::string& arquivo) {
    const std::size_t ponto = arquivo.find_last_of('.');
    const std::size_t barra = arquivo.find_last_of('/');
    // The dot must come after the last '/', so "dados.v2/rios" is Outro rather than taking
    // ".v2/rios" as its extension.
    if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return TipoCamada::Outro;
    // Upper-casing makes the test case-blind: "rios.dbf" and "RIOS.DBF" are both DBF.
    const std::string ext = MaiusculasAscii(arquivo.substr(ponto));
    if (ext == ".MAP") return TipoCamada::Mapa;
    if (ext == ".DBF") return TipoCamada::DBF;
    if (ext == ".GPX") return TipoCamada::GPX;
    return TipoCamada::Outro;
}

std::string RotuloCamada(std::int32_t k, const std::string& arquivo) {
    const std::size_t barra = arquivo.find_last_of('/');
    // k = 3 with "/dados/rios.map" gives "&3 rios.map".
    return "&" + std::to_string(k) + " " + (barra == std::string::npos ? arquivo : arquivo.substr(barra + 1));
}

bool CamadasDoMapa::Adiciona(CamadaDoMapa c) {
    // The name cut, the width clamp and Ativa = true are applied to every accepted layer, whatever
    // the caller set.
    if (NumCamadas() >= MaxCamadas) return false;
    if (c.ArquivoCamada.size() > MaxArquivoCamada) c.ArquivoCamada.resize(MaxArquivoCamada);
    c.LarguraCamada = std::clamp(c.LarguraCamada, 1, 99);
    c.Ativa = true;
    lista_.push_back(std::move(c));
    return true;
}

void CamadasDoMapa::Remove(std::int32_t k) {
    // k is 1-based; a number outside 1..NumCamadas() is ignored without error.
    if (k < 1 || k > NumCamadas()) return;
    lista_.erase(lista_.begin() + (k - 1));
}

std::string InformacaoDoPonto(const std::string& arquivo, std::int64_t registro, bool dbfComCP850) {
    DBFAberto d;
    AbreCamadaDBF(d.h, arquivo);
    // A record number outside 1..NumRegs gives an empty string rather than an error.
    if (d.h.Estado == 0 || registro < 1 || registro > d.h.NumRegs) return {};
    readDBF(d.h, registro);
    const LeitorCamposDBF leitor(d.h, dbfComCP850);
    const std::size_t barra = arquivo.find_last_of('/');
    std::string s = (barra == std::string::npos ? arquivo : arquivo.substr(barra + 1)) + "\n======";
    for (int i = 1; i <= std::min(15, d.h.NumCampos); ++i) {
        std::string nome = TiraBrancos(d.h.Campo(i).Nome);
        for (char& c : nome)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const std::string valor = TiraBrancos(leitor.Texto(d.h.RegistroAtual, i));
        s += "\n" + nome + ": " + valor;
    }
    return s;
}

namespace {

// Every space is dropped first, so " 12.5 " reads as "12.5". If LeNumeroMaquina rejects the text,
// each ',' becomes '.' and the text is read again, so a comma decimal such as -23,55 can be read
// as -23.55.
std::optional<double> NumeroDaCamada(std::string_view campo) {
    std::string s;
    for (char c : campo)
        if (c != ' ') s += c;
    if (auto v = LeNumeroMaquina(s)) return v;
    std::replace(s.begin(), s.end(), ',', '.');
    return LeNumeroMaquina(s);
}

} // namespace

void PercorreCamadaDBF(const CamadaDoMapa& c, bool dbfComCP850, bool soNomesInteiros, const AvisoCamada& aviso,
                       const std::function<void(const PontoCamadaDBF&)>& ponto) {
    DBFAberto d;
    AbreCamadaDBF(d.h, c.ArquivoCamada);
    if (d.h.Estado == 0) return; // OpenDBF has said why
    // Field numbers are 1-based; 0 means the field was not found.
    int lat = 0, lon = 0, raio = 0, nome = 0;
    for (int i = 1; i <= d.h.NumCampos; ++i) {
        const std::string n = MaiusculasAscii(TiraBrancos(d.h.Campo(i).Nome));
        // When several fields match, the later one wins. For example, with both LAT and LATITUDE
        // present, the one that comes later in the header is used.
        if (soNomesInteiros ? n == "LATITUDE" : n == "Y" || Abreviacao(n, "LATITUDE")) lat = i;
        if (soNomesInteiros ? n == "LONGITUDE" : n == "X" || Abreviacao(n, "LONGITUDE")) lon = i;
        if (n == "RAIO") raio = i;
        if (n == "NOME") nome = i;
    }
    if (lat == 0 || lon == 0) {
        if (aviso) aviso(DeUtf8(c.ArquivoCamada) + SemLatLon);
        return;
    }
    const LeitorCamposDBF leitor(d.h, dbfComCP850);
    std::int64_t semCoordenadas = 0;
    // p is reused across records. raio and nome are reassigned on every record when their field
    // exists and stay empty throughout when it does not, so no value carries over from an earlier
    // record.
    PontoCamadaDBF p;
    for (std::int64_t n = 1; n <= d.h.NumRegs; ++n) {
        readDBF(d.h, n);
        const char* reg = d.h.RegistroAtual;
        const std::optional<double> y = NumeroDaCamada(leitor.Texto(reg, lat));
        const std::optional<double> x = NumeroDaCamada(leitor.Texto(reg, lon));
        // Either coordinate failing to parse skips the record, but the count keeps the loss
        // visible in the single warning below.
        if (!x || !y) {
            ++semCoordenadas;
            continue;
        }
        p.registro = n;
        p.x = *x;
        p.y = *y;
        if (raio > 0) p.raio = LePrefixoNumerico(TiraBrancos(leitor.Texto(reg, raio)));
        if (nome > 0) p.nome = TiraBrancos(leitor.Texto(reg, nome));
        ponto(p);
    }
    if (semCoordenadas > 0 && aviso)
        aviso(DeUtf8(c.ArquivoCamada) + ": " +
              Contagem(semCoordenadas, "registro sem LATITUDE ou LONGITUDE num\xE9rica n\xE3o foi desenhado",
                       "registros sem LATITUDE ou LONGITUDE num\xE9rica n\xE3o foram desenhados"));
}

void DesenhaCamadaMapa(const VistaMapa& v, const CamadaDoMapa& c, const JanelaMapa* janela,
                       const DestinoDesenho& destino) {
    LeitorMapa leitor(c.ArquivoCamada);
    // Binds the view so that DesenhaForma can project each record's points without knowing about
    // VistaMapa.
    const TransformaPonto naTela = [&v](double x, double y) { return GeoParaTela(v, x, y); };
    RegistroMapa r;
    // One style is built before the loop and reused for every record of the layer.
    PrimitivaMapa f;
    f.Caneta = c.CorCamada;
    f.Preenchimento = c.CorCamada;
    f.ComPreenchimento = !c.Transparente;
    f.LarguraCaneta = c.LarguraCamada;
    while (leitor.Proximo(r)) {
        if (r.Tipo > TipoPonto || r.Pontos.empty()) continue;
        // Zoom filtering applies only when the view is zoomed and a window was given; a null
        // janela draws every record.
        if (v.EmZoom && janela && !RegistroNaJanela(r, janela->MinX, janela->MinY, janela->MaxX, janela->MaxY))
            continue;
        DesenhaForma(r, f, c.LarguraCamada, naTela, destino, destino);
        if (c.ComLegenda && !r.Nome.empty()) {
            // Labels go at the record's own label point, above it, or centred for polygons.
            PrimitivaMapa t = TextoMapa(r.Nome, GeoParaTela(v, r.RotuloX, r.RotuloY), 0, AlinhaTexto::Acima);
            if (r.Tipo == TipoPoligono) t.Alinhamento = AlinhaTexto::Centro;
            destino(t);
        }
    }
}

void DesenhaCamadaDBF(const VistaMapa& v, const CamadaDoMapa& c, std::int32_t k, bool dbfComCP850,
                      const DestinoDesenho& destino, const AvisoCamada& aviso) {
    PrimitivaMapa f;
    PercorreCamadaDBF(c, dbfComCP850, false, aviso, [&](const PontoCamadaDBF& ponto) {
        // A present RAIO value is rounded and clamped to 0..100000, so a RAIO of 0 draws radius 0.
        // Without the field, the layer width is the radius.
        const std::int32_t r = ponto.raio ? std::clamp(Arredonda(*ponto.raio), 0, 100000) : c.LarguraCamada;
        const PontoTela p = GeoParaTela(v, ponto.x, ponto.y);
        EstiloPonto(f, c, r);
        f.Pontos.assign(1, p);
        // Layer 2, record 15 gives 2·200000 + 15 = 400015, so the layer and the record can be told
        // apart from one number.
        f.Identificacao = static_cast<std::int64_t>(k) * PassoIdentificacaoCamada + ponto.registro;
        destino(f);
        if (c.ComLegenda && ponto.nome) destino(TextoMapa(*ponto.nome, p, 0, AlinhaTexto::Acima));
    });
}

std::vector<PontoGPX> LeCamadaGPX(const std::string& texto) {
    std::vector<PontoGPX> pontos;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t inicio = texto.find("<wpt", pos);
        const std::size_t fim = texto.find("</wpt>", pos);
        // The loop ends as soon as no start tag or no end tag remains after pos, so an
        // unterminated trailing <wpt is dropped.
        if (inicio == std::string::npos || fim == std::string::npos) break;
        // An end tag before the start tag: go past it and look again.
        std::string elemento = fim > inicio ? texto.substr(inicio + 4, fim - inicio - 4) : std::string();
        // pos always moves past the end tag, even when that tag came before the start tag, so
        // every pass makes progress.
        pos = fim + 6;
        if (elemento.empty()) continue;
        PontoGPX p;
        std::vector<std::string> atributos;
        LeAtributos(elemento, atributos);
        p.Nome = TextoDaTag("name", elemento);
        for (const std::string& a : atributos) {
            const std::size_t igual = a.find('=');
            if (igual == std::string::npos) continue;
            const std::string nome = a.substr(0, igual);
            // A value that is not a number becomes 0, so the point is still kept at that
            // coordinate.
            const double valor = NumeroDaCamada(a.substr(igual + 1)).value_or(0);
            if (nome == "lat") p.Lat = valor;
            if (nome == "lon") p.Lon = valor;
        }
        pontos.push_back(std::move(p));
    }
    return pontos;
}

void DesenhaCamadaGPX(const VistaMapa& v, const CamadaDoMapa& c, const DestinoDesenho& destino) {
    // The file is read only while the cache pointer is null. Later redraws, and copies of the
    // layer, reuse the same waypoints, so changes to the file after the first drawing are not
    // seen.
    if (!c.PontosGPX)
        c.PontosGPX = std::make_shared<const std::vector<PontoGPX>>(LeCamadaGPX(LeArquivoTexto(c.ArquivoCamada)));
    PrimitivaMapa f;
    for (const PontoGPX& g : *c.PontosGPX) {
        const PontoTela p = GeoParaTela(v, g.Lon, g.Lat);
        EstiloPonto(f, c, c.LarguraCamada);
        f.Pontos.assign(1, p);
        destino(f);
        // The label is sent whenever legends are on, even for a waypoint whose name is empty.
        if (c.ComLegenda) destino(TextoMapa(g.Nome, p, 0, AlinhaTexto::Acima));
    }
}

void DesenhaCamadas(const VistaMapa& v, const CamadasDoMapa& camadas, const JanelaMapa* janela, bool dbfComCP850,
                    const DestinoDesenho& destino, const AvisoCamada& aviso) {
    // Layers are drawn from 1 upward, so layer k's figures reach destino after those of the layers
    // before it.
    for (std::int32_t k = 1; k <= camadas.NumCamadas(); ++k) {
        const CamadaDoMapa& c = camadas.Camada(k);
        if (!c.Ativa) continue;
        try {
            switch (TipoDaCamada(c.ArquivoCamada)) {
            case TipoCamada::Mapa:
                DesenhaCamadaMapa(v, c, janela, destino);
                break;
            case TipoCamada::DBF:
                DesenhaCamadaDBF(v, c, k, dbfComCP850, destino, aviso);
                break;
            case TipoCamada::GPX:
                DesenhaCamadaGPX(v, c, destino);
                break;
            case TipoCamada::Outro:
                break;
            }
        } catch (const std::exception& e) {
            if (aviso) aviso(e.what());
        }
    }
}

// The circle's area is proportional to |v|: radius = sqrt(|v|)·raioMaximo/sqrt(|maior|), never
// below 3. With v = 25, maior = 100 and raioMaximo = 40, this is 5·40/10 = 20. With v = 0.01, it
// rounds to 0 and is raised to 3.
std::int32_t RaioCirculo(double v, double maior, std::int32_t raioMaximo) {
    // The negated test also catches NaN, so both 0 and NaN give no circle.
    if (!(std::abs(v) > 0)) return 0;
    const double m = std::sqrt(std::abs(maior));
    if (!(m > 0)) return 3;
    return std::max(3, Arredonda(std::sqrt(std::abs(v)) * raioMaximo / m));
}

void DesenhaCirculos(const TabelaResultados& t, const std::string& nomeMapa, std::int32_t coluna, std::uint32_t cor,
                     std::int32_t raioMaximo, const VistaMapa& v, const DestinoDesenho& destino) {
    if (coluna < 1 || coluna > t.NumColunas() || t.NumLinhas <= 0) return;
    // Indexed by 1-based table row (slot 0 unused). A row that no map record matches keeps the
    // point 0,0.
    std::vector<std::pair<float, float>> rotulo(static_cast<std::size_t>(t.NumLinhas) + 1, {0.0f, 0.0f});
    {
        // The block ends the reader's life before any drawing starts.
        LeitorMapa leitor(nomeMapa);
        RegistroMapa r;
        while (leitor.Proximo(r)) {
            const std::int32_t linha = LinhaDoRegistro(t.IndiceLinhas, r);
            if (linha >= 1 && linha <= t.NumLinhas) rotulo[static_cast<std::size_t>(linha)] = {r.RotuloX, r.RotuloY};
        }
    }
    // The largest value of the column, which RaioCirculo uses as its reference.
    double maior = -1e10;
    std::vector<std::int32_t> linhas;
    for (std::int32_t i = 1; i <= t.NumLinhas; ++i) {
        maior = std::max(maior, t.Dado(coluna, i));
        linhas.push_back(i);
    }
    // Largest first, so the small circles stay on top.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [&](std::int32_t a, std::int32_t b) { return t.Dado(coluna, a) > t.Dado(coluna, b); });
    PrimitivaMapa f;
    f.Figura = FiguraMapa::Circulo;
    f.Preenchimento = cor;
    f.Caneta = CorBranca;
    for (std::int32_t i : linhas) {
        const auto [x, y] = rotulo[static_cast<std::size_t>(i)];
        // A label point of exactly 0,0 is taken as an unmatched row and gets no circle.
        if (x == 0 && y == 0) continue;
        f.Raio = RaioCirculo(t.Dado(coluna, i), maior, raioMaximo);
        f.Pontos.assign(1, GeoParaTela(v, x, y));
        destino(f);
    }
}

void DesenhaSetas(const VistaMapa& v, const ConfiguracaoSetas& o, std::int32_t indCor, const DestinoDesenho& destino,
                  const AvisoCamada& aviso) {
    if (!o.MostraSetas) return;
    DBFAberto d;
    AbreCamadaDBF(d.h, o.ArquivoFluxo);
    if (d.h.Estado == 0) return; // OpenDBF has said why
    // The positions here fix the meaning of val[] below: 0–3 are the coordinates, 4 TIPO, 5 FLUXO,
    // 6 TOT1, 7 TOT2, 8 DISTANCIA.
    const char* nomes[] = {"X1", "Y1", "X2", "Y2", "TIPO", "FLUXO", "TOT1", "TOT2", "DISTANCIA"};
    int campo[9] = {};
    for (int i = 1; i <= d.h.NumCampos; ++i) {
        const std::string n = MaiusculasAscii(TiraBrancos(d.h.Campo(i).Nome));
        for (int j = 0; j < 9; ++j)
            if (n == nomes[j]) campo[j] = i;
    }
    // Only the four coordinates are required. Any other missing field reads as 0 in every record,
    // so a file without TIPO makes every record type 0.
    if (!campo[0] || !campo[1] || !campo[2] || !campo[3]) {
        if (aviso) aviso(DeUtf8(o.ArquivoFluxo) + SemCamposFluxo);
        return;
    }
    struct Local {
        double X2, Y2, Fluxo, Tot2;
    };
    std::vector<Local> locais;
    double maiorTot2 = 0;
    PrimitivaMapa f;
    f.Figura = FiguraMapa::Linha;
    f.Caneta = o.Cor;
    f.ComPreenchimento = false;
    // Numbers only: the code page of the file's text does not matter here.
    const LeitorCamposDBF leitor(d.h, false);
    for (std::int64_t i = 0; i < d.h.NumRegs; ++i) {
        readDBF(d.h, i + 1);
        double val[9] = {};
        for (int j = 0; j < 9; ++j)
            if (campo[j]) val[j] = NumeroDaCamada(leitor.Texto(d.h.RegistroAtual, campo[j])).value_or(0);
        const double tipo = val[4], fluxo = val[5], tot1 = val[6], tot2 = val[7], dist = val[8];
        maiorTot2 = std::max(maiorTot2, tot2);
        if (tipo == 0) locais.push_back({val[2], val[3], fluxo, tot2});
        // With fluxo 250, FluxoMinimo 50 and DivisorLargura 40, the width is (250 − 50)/40 = 5. A
        // divisor below 1 always gives width 1.
        f.LarguraCaneta = o.DivisorLargura < 1 ? 1 : std::max(1, Arredonda((fluxo - o.FluxoMinimo) / o.DivisorLargura));
        // A zero total cannot pass a percentage filter rather than divide by zero.
        const bool percentual = tot1 != 0 ? fluxo * 100 / tot1 >= o.PercentualMinimo : o.PercentualMinimo <= 0;
        if ((tipo == 1 || !o.Dominante) && dist >= o.DistanciaMinima && fluxo >= o.FluxoMinimo && percentual) {
            f.Pontos = {GeoParaTela(v, val[0], val[1]), GeoParaTela(v, val[2], val[3])};
            // i is 0-based, so the first record gets 2000001.
            f.Identificacao = BaseIdentificacaoFluxo + i;
            destino(f);
        }
    }
    if (!o.Setor || !(maiorTot2 > 0)) return;
    // Largest total first, so the smaller discs are sent after the larger ones.
    std::stable_sort(locais.begin(), locais.end(), [](const Local& a, const Local& b) { return a.Tot2 > b.Tot2; });
    for (const Local& l : locais) {
        if (!(l.Tot2 > 0)) continue;
        // The disc's area is proportional to Tot2: with Tot2 100 and maiorTot2 400, the radius is
        // 10·25/20 = 12.5, which rounds to 13. The radius is never below 7.
        const std::int32_t h = std::max(7, Arredonda(std::sqrt(l.Tot2) * 25 / std::sqrt(maiorTot2)));
        const PontoTela c = GeoParaTela(v, l.X2, l.Y2);
        PrimitivaMapa disco;
        disco.Figura = FiguraMapa::Circulo;
        disco.Raio = h;
        disco.Pontos.assign(1, c);
        disco.Preenchimento = CorBranca;
        disco.Caneta = indCor > 14 ? 0x808080u : 0x00FF0000u; // grey or blue
        destino(disco);
        // The part of Tot2 not covered by Fluxo, as an angle: Tot2 100 and Fluxo 75 give 0.25·2π =
        // π/2.
        const double a = (l.Tot2 - l.Fluxo) / l.Tot2 * 2 * std::numbers::pi;
        if (!(a > 0)) continue;
        // A slice of up to a quarter turn whose height truncates to 0 pixels is skipped. With h =
        // 10 and a = 0.05, sin(a)·h is about 0.5, which truncates to 0.
        if (a <= std::numbers::pi / 2 && std::trunc(std::sin(a) * h) == 0) continue;
        // Counter-clockwise from the 3 o'clock radius (screen y grows downwards).
        PrimitivaMapa fatia;
        fatia.Figura = FiguraMapa::Poligono;
        fatia.Preenchimento = o.Cor;
        fatia.Caneta = disco.Caneta;
        fatia.Pontos.push_back(c);
        // A full turn uses 64 steps, and fewer steps are used in proportion to the angle, at least
        // 2. For π/2 that is 16 steps, giving 17 arc points after the centre.
        const int passos = std::max(2, static_cast<int>(a / (2 * std::numbers::pi) * 64));
        for (int s = 0; s <= passos; ++s) {
            const double t = a * s / passos;
            fatia.Pontos.push_back({c.X + Arredonda(std::cos(t) * h), c.Y - Arredonda(std::sin(t) * h)});
        }
        destino(fatia);
    }
}

} // namespace dorvan
