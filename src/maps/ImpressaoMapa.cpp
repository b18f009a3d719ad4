/*
 * Turns a map, its extra layers, labels, titles and class legend into drawing primitives for a
 * printed page, and builds the parts of a vector export: the filtered map, a separate legend
 * picture and their file names. Paper coordinates come from TransformacaoPapel, which fits the
 * larger geographic range into a square 70% of the page height, offset by twice a margin of 10%.
 * Layers and labels reuse the screen drawing code on a matching VistaMapa and are then shifted
 * sideways. Circle radii and legend spacing are given in 300 dpi pixels and scaled by PixelsPapel
 * to the real resolution. A non-empty returned string is a problem to show.
 */
#include "maps/ImpressaoMapa.h"

#include "data/LeDBF32.h"
#include "data/ValoresDBF.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "maps/MapaTabela.h"
#include "platform/Numeros.h"
#include "platform/Texto.h"
#include "platform/Texto1252.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cmath>

namespace dorvan {

namespace {

std::int32_t Trunca(double v) {
    // NaN becomes 0 and anything else is clamped to ±2e9, inside the int32 range, so a huge or
    // infinite coordinate cannot overflow the cast.
    if (std::isnan(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2.0e9, 2.0e9));
}

// The screen transform of the page: GeoParaTela puts x at +20, the page at +2M.
VistaMapa VistaDoPapel(const TransformacaoPapel& p) {
    VistaMapa v;
    v.EscalaMapa = static_cast<float>(p.Escala);
    v.LadoMapa = p.Lado;
    // Matches the 2 * Margem that GeoParaPapel adds to y, so only x needs the later shift.
    v.TopoMapa = 2 * p.Margem;
    v.MinX = static_cast<float>(p.MinX);
    v.MaxY = static_cast<float>(p.MaxY);
    return v;
}

constexpr std::int32_t TamanhoFontePapel = 10; // points: names of .MAP and GPX layers on paper

// Marks and the legend are laid out in pixels of a 300 dpi printer; other devices
// get the same physical size.
class PixelsPapel {
public:
    // The factor is resolution over 300: 600 dpi gives 2.0, so px(50) is 100; a zero or negative
    // resolution leaves 300 dpi sizes unchanged.
    explicit PixelsPapel(std::int32_t resolucao) : fator_(resolucao > 0 ? resolucao / 300.0 : 1.0) {}
    std::int32_t operator()(std::int32_t pixels300) const {
        return static_cast<std::int32_t>(std::lround(pixels300 * fator_));
    }

private:
    double fator_;
};

} // namespace

// The larger range becomes the scale of both axes, so the map keeps its shape inside a square of
// side Lado. Example: page height 4800 gives Lado 3360 and Margem 480; a window 10 wide and 6 high
// gets Escala 10.
TransformacaoPapel TransformacaoDoPapel(double minX, double minY, double maxX, double maxY, std::int32_t alturaPagina) {
    TransformacaoPapel p;
    const double rangeX = maxX - minX, rangeY = maxY - minY;
    p.Escala = rangeX > rangeY ? rangeX : rangeY;
    p.Lado = alturaPagina * 7 / 10;
    p.Margem = alturaPagina / 10;
    p.MinX = minX;
    p.MaxY = maxY;
    return p;
}

PontoTela GeoParaPapel(const TransformacaoPapel& p, double x, double y) {
    // A zero scale would divide by zero; every point then lands at the top-left corner of the
    // drawing square.
    if (p.Escala == 0) return {2 * p.Margem, 2 * p.Margem};
    // x grows right from MinX and y is flipped down from MaxY; with Escala 10, Lado 3360, Margem
    // 480 and MinX 0, x = 5 gives 5/10*3360 + 960 = 2640.
    return {Trunca((x - p.MinX) / p.Escala * p.Lado + 2 * p.Margem),
            Trunca((p.MaxY - y) / p.Escala * p.Lado + 2 * p.Margem)};
}

void ImprimeCamadaDBF(const VistaMapa& v, std::int32_t deslocaX, const CamadaDoMapa& c, const DestinoDesenho& destino,
                      const AvisoCamada& aviso) {
    PrimitivaMapa f;
    f.Figura = FiguraMapa::Circulo;
    f.Caneta = c.CorCamada;
    f.Preenchimento = c.CorCamada;
    // A transparent layer draws only its outline in the layer colour.
    f.ComPreenchimento = !c.Transparente;
    // Numbers only: the code page of the file's text does not matter here.
    PercorreCamadaDBF(c, false, true, aviso, [&](const PontoCamadaDBF& ponto) {
        PontoTela p = GeoParaTela(v, ponto.x, ponto.y);
        p.X += deslocaX;
        // A point's own radius is rounded and held to 0..100000; without one the radius is three
        // times the layer width, e.g. width 2 gives 6.
        f.Raio = ponto.raio ? std::clamp(static_cast<std::int32_t>(std::lround(*ponto.raio)), 0, 100000)
                            : 3 * c.LarguraCamada;
        f.Pontos.assign(1, p);
        destino(f);
    });
}

std::string DesenhaMapaPapel(const TabelaResultados& t, const std::string& nomeMapa, const OpcoesMapa& o,
                             const VistaMapa& vista, const CamadasDoMapa& camadas, const PaginaMapa& pagina,
                             const MedeTexto& mede, const DestinoDesenho& destino, const AvisoCamada& aviso) {
    const PixelsPapel px(pagina.Resolucao);
    // Marks are sized in the pixels of a 300 dpi page; each keeps that size on paper.
    auto papel = [&](PrimitivaMapa f) {
        if (f.Figura == FiguraMapa::Circulo) f.Raio = px(f.Raio);
        destino(f);
    };
    TransformacaoPapel tp;
    {
        // The reader exists only inside this block, so it is gone before the layers read their own
        // files.
        LeitorMapa leitor(nomeMapa);
        const CabecalhoMapa& c = leitor.Cabecalho();
        // A map of another version stops the page before anything is drawn; the caller shows the
        // returned text.
        if (c.Versao != VersaoMapa) return ProblemaCabecalhoImpressora(c);
        // A zoomed view prints only its zoom window; otherwise the header's full extent.
        if (vista.EmZoom)
            tp = TransformacaoDoPapel(vista.JanelaZoom.MinX, vista.JanelaZoom.MinY, vista.JanelaZoom.MaxX,
                                      vista.JanelaZoom.MaxY, pagina.Altura);
        else
            tp = TransformacaoDoPapel(c.MinX, c.MinY, c.MaxX, c.MaxY, pagina.Altura);
        // A degenerate extent is reported through the same problem text, built from a default
        // header, since nothing could be placed.
        if (tp.Escala == 0) return ProblemaCabecalhoImpressora(CabecalhoMapa{});

        const TransformaPonto noPapel = [&tp](double x, double y) { return GeoParaPapel(tp, x, y); };
        RegistroMapa r;
        PrimitivaMapa f;
        while (leitor.Proximo(r)) {
            // Records of kinds above TipoPonto and records without points have no area to fill.
            if (r.Tipo > TipoPonto || r.Pontos.empty()) continue;
            const std::int32_t linha = LinhaDoRegistro(t.IndiceLinhas, r);
            // An area whose label has no row, or a table without a valid mapped column, stays
            // white.
            f.Preenchimento = CorBranca;
            if (linha >= 1 && linha <= t.NumLinhas && t.ColunaMapa >= 1 && t.ColunaMapa <= t.NumColunas())
                f.Preenchimento = CorDaClasse(t, t.Dado(t.ColunaMapa, linha));
            // With black borders off the pen takes the fill colour, so areas show no separate
            // outline.
            f.Caneta = o.BordasPretas ? CorPreta : f.Preenchimento;
            f.ComPreenchimento = true;
            // Shapes also pass through papel, so any circle DesenhaForma makes is resized for the
            // printer.
            DesenhaForma(r, f, RaioPontoMapa, noPapel, destino, papel);
        }
    }

    // Layers and labels go through the screen's placement rules on a view whose x
    // lands 20 pixels from the left; the page wants 2M.
    const VistaMapa v = VistaDoPapel(tp);
    // Example: Margem 480 gives dx 940, moving the screen's x origin of 20 to the page's 960.
    const std::int32_t dx = 2 * tp.Margem - 20;
    auto desloca = [dx](PrimitivaMapa& f) {
        for (PontoTela& p : f.Pontos)
            p.X += dx;
        f.Identificacao = SemIdentificacao;
    };
    for (std::int32_t k = 1; k <= camadas.NumCamadas(); ++k) {
        const CamadaDoMapa& c = camadas.Camada(k);
        if (!c.Ativa) continue;
        // A failing layer is only reported through aviso; the other layers and the rest of the
        // page are still drawn.
        try {
            switch (TipoDaCamada(c.ArquivoCamada)) {
            case TipoCamada::DBF:
                // DBF points are shifted inside ImprimeCamadaDBF rather than by desloca, and still
                // pass through papel for their radius.
                ImprimeCamadaDBF(v, dx, c, papel, aviso);
                break;
            case TipoCamada::Mapa:
                DesenhaCamadaMapa(v, c, nullptr, [&](const PrimitivaMapa& p) {
                    PrimitivaMapa f = p;
                    desloca(f);
                    f.LarguraCaneta = 1; // paper keeps its pen width
                    if (f.Figura == FiguraMapa::Circulo) f.Raio = RaioPontoMapa;
                    // Screen label sizes are pixels, far too small at a printer's resolution.
                    if (f.Figura == FiguraMapa::Texto) f.TamanhoFonte = TamanhoFontePapel;
                    papel(f);
                });
                break;
            case TipoCamada::GPX:
                DesenhaCamadaGPX(v, c, [&](const PrimitivaMapa& p) {
                    PrimitivaMapa f = p;
                    desloca(f);
                    if (f.Figura == FiguraMapa::Texto) f.TamanhoFonte = TamanhoFontePapel;
                    papel(f);
                });
                break;
            case TipoCamada::Outro:
                break;
            }
        } catch (const std::exception& e) {
            if (aviso) aviso(e.what());
        }
    }

    if (o.MostraLegendas || o.MostraValores || o.MostraSede) {
        // Only the label texts are kept, at 8 points, and go straight to destino since they have
        // no radius to scale.
        EscreveRotulos(t, nomeMapa, o, v, [&](const PrimitivaMapa& p) {
            PrimitivaMapa f = p;
            desloca(f);
            if (f.Figura == FiguraMapa::Texto) {
                f.TamanhoFonte = 8;
                destino(f);
            }
        });
        // Seat marks after the texts, hollow and of one size on paper.
        if (o.MostraSede) {
            LeitorMapa leitor(nomeMapa);
            RegistroMapa r;
            PrimitivaMapa sede;
            sede.Figura = FiguraMapa::Circulo;
            sede.Raio = 4;
            sede.ComPreenchimento = false;
            sede.Caneta = CorPreta;
            while (leitor.Proximo(r)) {
                // A second reader walks the map again; each non-polygon record gets a hollow ring
                // at its label point, radius 4 at 300 dpi, 8 at 600.
                if (r.Tipo == TipoPoligono) continue;
                PontoTela p = GeoParaTela(v, r.RotuloX, r.RotuloY);
                p.X += dx;
                sede.Pontos.assign(1, p);
                papel(sede);
            }
        }
    }

    const std::int32_t m = tp.Margem;
    // Titles are centred on the page, the first half a margin from the top and the second one
    // margin down; the footer starts 2M from the left, half a margin above the bottom.
    destino(TextoMapa(t.Titulo1, {pagina.Largura / 2, m / 2}, 16, AlinhaTexto::Topo));
    if (!t.Titulo2.empty()) destino(TextoMapa(t.Titulo2, {pagina.Largura / 2, m}, 12, AlinhaTexto::Topo));
    if (!t.Rodape.empty()) destino(TextoMapa(t.Rodape, {2 * m, pagina.Altura - m / 2}, 8, AlinhaTexto::Canto));

    const std::vector<std::string> legenda = EscreveLegendaDasClasses(t);
    // Classes run 1..n; legend entry 0 is the heading, so up to n+1 texts are measured.
    const std::int32_t n = std::clamp(t.NumClasses, 0, MaxClasses);
    std::int32_t w = 0;
    for (std::size_t k = 0; k < legenda.size() && k <= static_cast<std::size_t>(n); ++k)
        w = std::max(w, mede(legenda[k], 8));
    // Boxes start px(120) left of the widest text's start and texts px(40) left, leaving 30 pixels
    // between a 50-wide box and its text at 300 dpi, with the text ending 40 inside the right
    // margin.
    const std::int32_t x0 = pagina.Largura - m - w - px(120);
    if (!legenda.empty()) destino(TextoMapa(legenda[0], {x0, 2 * m - px(30)}, 8, AlinhaTexto::Canto));
    for (std::int32_t k = 1; k <= n; ++k) {
        // Rows are 50 pixels apart at 300 dpi, the first at 2M + 50; the heading sits 30 above 2M.
        const std::int32_t y = px(50 * k) + 2 * m;
        PrimitivaMapa caixa;
        caixa.Figura = FiguraMapa::Retangulo;
        caixa.Pontos = {{x0, y}, {x0 + px(50), y + px(40)}};
        caixa.Preenchimento = t.Cor[static_cast<std::size_t>(k)];
        caixa.Caneta = CorPreta;
        destino(caixa);
        if (static_cast<std::size_t>(k) < legenda.size())
            destino(TextoMapa(legenda[static_cast<std::size_t>(k)], {pagina.Largura - m - w - px(40), y}, 8,
                              AlinhaTexto::Canto));
    }
    return {};
}

// Builds the legend picture saved beside a vector export, in its own units from (0,0): a heading,
// then a 15×15 box per class with its text at x 25.
LegendaImagem LegendaMetafile(const TabelaResultados& t, const MedeTexto& mede) {
    LegendaImagem l;
    const std::vector<std::string> legenda = EscreveLegendaDasClasses(t);
    const std::int32_t n = std::clamp(t.NumClasses, 0, MaxClasses);
    // The heading starts at x 5, 20 left of the class texts, so it counts 20 less; with the +29
    // below every text ends 4 units before the right edge.
    std::int32_t w = legenda.empty() ? -20 : mede(legenda[0], 0) - 20;
    for (std::int32_t k = 1; k <= n && static_cast<std::size_t>(k) < legenda.size(); ++k)
        w = std::max(w, mede(legenda[static_cast<std::size_t>(k)], 0));
    l.Largura = std::max(1, w + 29);
    // 20 per class plus 20 for the heading: five classes make it 120 high.
    l.Altura = 20 * n + 20;
    if (!legenda.empty()) l.Figuras.push_back(TextoMapa(legenda[0], {5, 2}, 0, AlinhaTexto::Canto));
    for (std::int32_t k = 1; k <= n; ++k) {
        PrimitivaMapa caixa;
        caixa.Figura = FiguraMapa::Retangulo;
        caixa.Pontos = {{5, 20 * k}, {20, 20 * k + 15}};
        caixa.Preenchimento = t.Cor[static_cast<std::size_t>(k)];
        caixa.Caneta = CorPreta;
        l.Figuras.push_back(caixa);
        if (static_cast<std::size_t>(k) < legenda.size())
            l.Figuras.push_back(
                TextoMapa(legenda[static_cast<std::size_t>(k)], {25, 20 * k + 2}, 0, AlinhaTexto::Canto));
    }
    return l;
}

std::string DesenhaMetafile(const TabelaResultados& t, const std::string& nomeMapa, const OpcoesMapa& o, VistaMapa& v,
                            std::int32_t largura, std::int32_t altura, const DestinoDesenho& destino,
                            const CamadasMapa& extras) {
    bool fundo = true;
    // Draws the screen map through DesenhaMapa and filters its primitives for the vector file; the
    // legend boxes go to the separate picture instead.
    return DesenhaMapa(
        t, nomeMapa, o, v, largura, altura,
        [&](const PrimitivaMapa& p) {
            // The legend boxes are the only rectangles; the only fill after the
            // background is the whole area of a zoom into one area.
            if (p.Figura == FiguraMapa::Retangulo) return;
            if (p.Figura == FiguraMapa::Preenche && !fundo) return;
            if (p.Figura == FiguraMapa::Preenche) fundo = false;
            PrimitivaMapa f = p;
            f.Identificacao = SemIdentificacao;
            destino(f);
        },
        extras);
}

std::string NomeDaImagem(const std::string& escolhido, const std::string& extensao) {
    // The chosen extension is replaced, or added when missing: "mapa" and "mapa.svg" both give
    // "mapa.png" for ".png".
    return std::filesystem::path(escolhido).replace_extension(extensao).string();
}

std::string NomeLegendaMetafile(const std::string& escolhido, const std::string& extensao) {
    // Only '/' separates folders here. Example: "/d/mapa.v2.svg" with ".svg" gives
    // "/d/mapa_esc.svg", the name cut at its first dot.
    const std::size_t barra = escolhido.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? std::string() : escolhido.substr(0, barra + 1);
    std::string nome = barra == std::string::npos ? escolhido : escolhido.substr(barra + 1);
    const std::size_t ponto = nome.find('.');
    if (ponto != std::string::npos) nome.resize(ponto);
    return pasta + nome + "_esc" + extensao;
}

// The heading goes 150 in from the right edge at y 10, and class k 120 in at y 17(k−1)+27, i.e.
// 27, 44, 61 and so on.
std::vector<PrimitivaMapa> TextosLegendaBitmap(const TabelaResultados& t, std::int32_t larguraCliente) {
    std::vector<PrimitivaMapa> r;
    const std::vector<std::string> legenda = EscreveLegendaDasClasses(t);
    const std::int32_t n = std::clamp(t.NumClasses, 0, MaxClasses);
    if (!legenda.empty()) r.push_back(TextoMapa(legenda[0], {larguraCliente - 150, 10}, 8, AlinhaTexto::Canto));
    for (std::int32_t k = 1; k <= n && static_cast<std::size_t>(k) < legenda.size(); ++k)
        r.push_back(TextoMapa(legenda[static_cast<std::size_t>(k)], {larguraCliente - 120, 17 * (k - 1) + 27}, 8,
                              AlinhaTexto::Canto));
    return r;
}

} // namespace dorvan
