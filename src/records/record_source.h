// A record on disk as the source of a save, channels as a new window would
// show them: every analogue channel in a graph of its own, in record order,
// then the digital channels, all in primary values. osctool saves through it.
#pragma once

#include "records/save_types.h"

#include <string>

class FuenteRegistro : public FuenteGrabado {
public:
    explicit FuenteRegistro(std::string path) : path_(std::move(path)) {}
    int dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) override;
    int dSeleccionPrimario() const override { return 1; }
    int dValoresCanal(const CanalGrabar& channel,
                      std::shared_ptr<const std::vector<double>>& values) override;
    std::vector<std::string> vRutasAbiertas() const override { return {path_}; }

private:
    int dSeleccionar(GeneralHead& head) const;
    std::string path_;
    // The record's times, held while the save reads its channels: the store
    // shares them with every channel, and works them out again once nobody
    // holds them.
    std::shared_ptr<const std::vector<double>> times_;
};
