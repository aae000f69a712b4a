// A record on disk as the source of a save, channels as a new window would
// show them: every analogue channel in a graph of its own, in record order,
// then the digital channels, all in primary values. osctool saves through it.
// Each channel is read a block at a time from the store of the record's
// decode, which its reader holds while the save reads it.
#pragma once

#include "records/save_types.h"

#include <string>

class FuenteRegistro : public FuenteGrabado {
public:
    explicit FuenteRegistro(std::string path) : path_(std::move(path)) {}
    int dLeerCanalesGrabar(std::vector<CanalGrabar>& channels, MensajeGrabado& error) override;
    int dSeleccionPrimario() const override { return 1; }
    int dAbrirCanal(const CanalGrabar& channel, std::unique_ptr<LectorCanal>& lector) override;
    std::vector<std::string> vRutasAbiertas() const override { return {path_}; }

private:
    int dSeleccionar(GeneralHead& head) const;
    std::string path_;
};
