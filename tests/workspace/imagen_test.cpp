// Images of the current window and of its active graph: which panel is
// taken, the file written, and what happens when there is nothing to take or
// the file cannot be written.
#include "graph/entorno_grafico.h"
#include "workspace/imagen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class Imagen : public EntornoGrafico {
protected:
    // Width and height from a PNG file's header; 0 x 0 when it is not one.
    static std::pair<int, int> tTamanoPng(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        unsigned char h[24] = {};
        if (!f.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
            return {0, 0};
        auto be = [&](int i) {
            return int(uint32_t(h[i]) << 24 | h[i + 1] << 16 | h[i + 2] << 8 | h[i + 3]);
        };
        return {be(16), be(20)};
    }

    std::string sRegistro() {
        RegistroPrueba r;
        r.analogicos = {{"IA", "A", {1, 5, -3, 2}}, {"VA", "V", {2, 2, 2, 2}}};
        return sEscribirRegistro(dir_, "imagen", r);
    }
};

TEST_F(Imagen, TheWindowAndItsActiveGraphAreWrittenAtTheirOwnSize) {
    const int w = dVentana();
    vAbrir(sRegistro(), 2, 0);
    const int g = dGetGraficoActivoOscilo();
    ASSERT_GT(g, 0);
    ASSERT_NE(g, w);
    const struct {
        ParteImagen parte;
        int panel;
        const char* nombre;
    } casos[] = {{ParteImagen::kVentana, w, "ventana.png"}, {ParteImagen::kGrafico, g, "grafico.png"}};
    for (const auto& c : casos) {
        EXPECT_EQ(dPanelImagen(c.parte), c.panel) << c.nombre;
        const std::string path = dir_.path(c.nombre);
        ASSERT_EQ(dGuardarImagen(c.parte, path), 0) << c.nombre;
        const UiRect r = uiGetPanelRect(c.panel);
        // The window's image holds its title bar above the area its graphs fill.
        const auto [ancho, alto] = tTamanoPng(path);
        EXPECT_EQ(ancho, r.width) << c.nombre;
        EXPECT_GE(alto, r.height) << c.nombre;
        EXPECT_LE(alto, r.height + 40) << c.nombre;
    }
    // By its extension, in any case, the graph becomes a drawing with its trace as a line.
    const std::string svg = dir_.path("grafico.SVG");
    ASSERT_EQ(dGuardarImagen(ParteImagen::kGrafico, svg), 0);
    std::ifstream f(svg);
    const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(texto.rfind("<?xml", 0), 0u);
    EXPECT_NE(texto.find("<svg"), std::string::npos);
    EXPECT_NE(texto.find("<polyline"), std::string::npos);
    EXPECT_EQ(tTamanoPng(svg).first, 0);
}

TEST_F(Imagen, TheFileChosenGetsTheImageAndAFailedWriteIsReported) {
    dVentana();
    vAbrir(sRegistro(), 2, 0);
    const std::string sinExtension = dir_.path("captura");
    uiScriptPush(sinExtension);
    vExportarImagen(ParteImagen::kVentana);
    EXPECT_GT(tTamanoPng(sinExtension + ".png").first, 0);
    EXPECT_TRUE(uiLastMessage().empty());

    uiScriptPush(dir_.path("no/existe/x.png"));
    vExportarImagen(ParteImagen::kGrafico);
    EXPECT_NE(uiLastMessage().find("no/existe/x.png"), std::string::npos) << uiLastMessage();

    uiClearPopupLog();
    uiScriptPush(""); // cancelled: nothing written, nothing said
    vExportarImagen(ParteImagen::kVentana);
    EXPECT_TRUE(uiLastMessage().empty());
}

TEST_F(Imagen, WithNoWindowThereIsNothingToTake) {
    EXPECT_EQ(dPanelImagen(ParteImagen::kVentana), -1);
    EXPECT_EQ(dGuardarImagen(ParteImagen::kGrafico, dir_.path("nada.png")), -1);
    EXPECT_FALSE(std::filesystem::exists(dir_.path("nada.png")));
    vCopiarImagen(ParteImagen::kVentana);
    EXPECT_FALSE(uiLastMessage().empty());
    EXPECT_EQ(uiScriptPending(), 0);
}

} // namespace
