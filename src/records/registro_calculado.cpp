/*
 * Keeps calculated records in memory under paths made up at registration, and answers lookups by
 * path from that map. Records are handed out as shared pointers to const, so one removed from the
 * map lives on for whoever holds it.
 */
#include "records/registro_calculado.h"

#include <algorithm>
#include <map>

namespace {

// Registered records by their paths; the number in a path is never given twice in a run.
std::map<std::string, std::shared_ptr<const RegistroCalculado>> g_registros;
int g_ultimo = 0;

} // namespace

int dRegistrarRegistroCalculado(RegistroCalculado registro, std::string& ruta) {
    if (!registro.valores || !registro.tiempos || registro.valores->size() != registro.tiempos->size())
        return -1;
    // The counter keeps equal names apart: two channels called P become "calc:1:P" and "calc:2:P".
    // A refused record uses up no number.
    ruta = "calc:" + std::to_string(++g_ultimo) + ":" + registro.canal.name;
    registro.canal.number = 1;
    GeneralHead& h = registro.head;
    h.cfgPath = ruta;
    h.analogCount = 1;
    h.digitalCount = 0;
    h.totalChannels = 1;
    // A fresh array gives the record an address of its own for its times, even when several are
    // calculated over one base.
    registro.tiempos = std::make_shared<const std::vector<double>>(*registro.tiempos);
    g_registros[ruta] = std::make_shared<const RegistroCalculado>(std::move(registro));
    return 0;
}

bool bRegistroCalculado(const std::string& path) {
    return g_registros.count(path) > 0;
}

std::string sRegistroBase(const std::string& path) {
    const auto it = g_registros.find(path);
    return it == g_registros.end() ? path : it->second->base;
}

void vQuitarRegistrosCalculados(const std::vector<std::string>& enUso) {
    std::erase_if(g_registros, [&enUso](const auto& entrada) {
        return std::find(enUso.begin(), enUso.end(), entrada.first) == enUso.end();
    });
}

std::vector<std::string> vRegistrosCalculados() {
    std::vector<std::string> rutas;
    for (const auto& entrada : g_registros) rutas.push_back(entrada.first);
    return rutas;
}

std::shared_ptr<const RegistroCalculado> pRegistroCalculado(const std::string& path) {
    const auto it = g_registros.find(path);
    // Returns the registered object itself, which lets Registro::bVigente compare pointers.
    return it == g_registros.end() ? nullptr : it->second;
}
