#include "document/avisos.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace {

// Who is told of each kind of notice, and who answers each kind of request.
struct Seam {
    std::array<std::vector<Suscriptor>, kNumTiposAviso> suscriptores;
    std::array<Servidor, kNumTiposPeticion> servidores{};
} mSeam;

} // namespace

void vSuscribir(TipoAviso tipo, Suscriptor suscriptor) {
    std::vector<Suscriptor>& lista = mSeam.suscriptores[tipo];
    if (std::find(lista.begin(), lista.end(), suscriptor) == lista.end()) lista.push_back(suscriptor);
}

void vAvisar(TipoAviso tipo, const Aviso& aviso) {
    // By index: a subscriber may subscribe others while it is being told.
    const std::vector<Suscriptor>& lista = mSeam.suscriptores[tipo];
    for (std::size_t i = 0; i < lista.size(); ++i) lista[i](tipo, aviso);
}

void vOfrecer(TipoPeticion tipo, Servidor servidor) {
    mSeam.servidores[tipo] = servidor;
}

int dPedir(TipoPeticion tipo, const Aviso& aviso) {
    const Servidor servidor = mSeam.servidores[tipo];
    return servidor ? servidor(aviso) : -1;
}
