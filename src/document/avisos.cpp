#include "document/avisos.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

std::array<std::vector<Suscriptor>, kNumTiposAviso> mSuscriptores;
std::array<Servidor, kNumTiposPeticion> mServidores{};

} // namespace

void vSuscribir(TipoAviso tipo, Suscriptor suscriptor) {
    std::vector<Suscriptor>& lista = mSuscriptores[tipo];
    if (std::find(lista.begin(), lista.end(), suscriptor) == lista.end()) lista.push_back(suscriptor);
}

void vAvisar(TipoAviso tipo, const Aviso& aviso) {
    // By index: a subscriber may subscribe others while it is being told.
    const std::vector<Suscriptor>& lista = mSuscriptores[tipo];
    for (std::size_t i = 0; i < lista.size(); ++i) lista[i](tipo, aviso);
}

void vOfrecer(TipoPeticion tipo, Servidor servidor) {
    mServidores[tipo] = servidor;
}

int dPedir(TipoPeticion tipo, const Aviso& aviso) {
    const Servidor servidor = mServidores[tipo];
    return servidor ? servidor(aviso) : -1;
}
