// An oscillogram window as the source of a save: its channels in the order
// of its graphs and their rows, and each channel's values read back from its
// trace, so that what is written is what the window shows (scale factors,
// primary or secondary values, channels added from other records, calculated
// channels).
#pragma once

#include "records/save_types.h"

#include <string>
#include <vector>

class FuenteVentana : public FuenteGrabado {
public:
    explicit FuenteVentana(int window) : window_(window) {}
    int dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) override;
    int dSeleccionPrimario() const override;
    int dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) override;
    std::vector<std::string> vRutasAbiertas() const override;

private:
    int window_;
};

// Record files of the window's channels, graph by graph, row by row (with
// repetitions); a calculated channel's is the record it was calculated over.
std::vector<std::string> vRutasVentana(int window);
