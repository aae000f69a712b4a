/*
 * Opens records by path and keeps their handles in a map, so that header, channel and sample
 * requests share what was read before. A handle fills in stages: dAbrir settles the kind of
 * record, notes the keys of its files and reads the header; the first channel request reads the
 * channel lines; pStore gets the samples. The readers work on the files selected last, so a
 * dSetFiles call has to come before the reads that rely on it.
 */
#include "records/registro.h"

#include "records/comtrade_cfg.h"
#include "records/comtrade_dat.h"
#include "records/qor.h"
#include "records/registro_calculado.h"
#include "records/ruta.h"

#include <algorithm>

namespace {

// The open handles by their paths.
std::map<std::string, std::shared_ptr<Registro>> g_registros;

std::string sCanal(int kind, int number) {
    return std::string(kind == 0 ? "analogue" : "digital") + " channel " + std::to_string(number);
}

} // namespace

int Registro::dAbrir(const std::string& path, bool soloCabecera) {
    ruta_ = path;
    // Looked up before the extension test, which would refuse a path such as "calc:3:P".
    calculado_ = pRegistroCalculado(path);
    if (calculado_) {
        head_ = calculado_->head;
        analogicos_ = {calculado_->canal};
        canalesLeidos_ = true;
        datos_ = path;
    } else {
        const std::string ext = sExtension(path);
        if (ext.empty()) {
            vSetReadFailure(path, "has no extension (.cfg, .cff or .osc)");
            return -1;
        }
        if (ext != ".OSC" && ext != ".CFG" && ext != ".CFF") {
            vSetReadFailure(path, "is not a record (.cfg, .cff or .osc)");
            return -1;
        }
        tipo_ = ext == ".OSC" ? 0 : 1;
        // A Qor record's names and times are in its companions.
        std::vector<std::string> ficheros = vFicherosRegistro(path);
        // For COMTRADE only the first file's key is kept, so a change in another file does not
        // make the handle stale.
        if (tipo_ == 1) ficheros.resize(1);
        for (const std::string& f : ficheros) {
            claves_.emplace_back();
            // A file that cannot be examined gets a key of its path alone (size -1). bVigente
            // builds the same key while the file stays missing, and a different one once it
            // appears. The keys are taken before the header is read, so a change during the read
            // also shows.
            if (!bRecordFileKey(f, claves_.back())) claves_.back() = RecordFileKey{f};
        }
        if (tipo_ == 0) {
            if (dSetFilesQor(path) != 0) return -1;
            if (dReadHeadQor(head_) != 0) return -2;
            datos_ = path;
        } else {
            if (dSetFilesComtrade(path, sRutaDatosEsperada(path), soloCabecera) != 0) return -1;
            if (dReadHeadComtrade(head_) != 0) return -2;
            if (!soloCabecera && dBuscarDatos() != 0) return -1;
        }
    }
    head_.cfgPath = sMayusculas(path);
    head_.ruta = path;
    return 0;
}

int Registro::dBuscarDatos() {
    if (tipo_ == 0 || calculado_) return 0;
    int64_t offset = 0, length = -1;
    if (dSetFilesComtrade(ruta_, sRutaDatosEsperada(ruta_)) != 0 ||
        dComtradeDataSection(datos_, offset, length) != 0) {
        // Left empty on failure, so that pStore searches again at the next request.
        datos_.clear();
        return -1;
    }
    return 0;
}

bool Registro::bVigente() const {
    // Compares the objects, not their contents: once the calculated record is removed the lookup
    // gives null and the handle is stale.
    if (calculado_) return pRegistroCalculado(ruta_) == calculado_;
    for (const RecordFileKey& antes : claves_) {
        RecordFileKey ahora;
        if (!bRecordFileKey(antes.path, ahora)) ahora = RecordFileKey{antes.path};
        if (!(ahora == antes)) return false;
    }
    return true;
}

int Registro::dLeerCanales() {
    if (canalesLeidos_) return 0;
    // Selected again because another record may have been opened since dAbrir. A failure here
    // leaves canalesLeidos_ false, so the next request retries.
    const int selected = tipo_ == 0 ? dSetFilesQor(ruta_) : dSetFilesComtrade(ruta_, datos_, true);
    if (selected != 0) return -1;
    analogicos_.assign(size_t(std::max(0, head_.analogCount)), AnalogicHead{});
    digitales_.assign(size_t(std::max(0, head_.digitalCount)), DigitalHead{});
    for (int i = 1; i <= head_.analogCount; ++i) {
        const int rc = tipo_ == 0 ? dReadAnalogicHeadQor(i, head_, analogicos_[size_t(i - 1)])
                                  : dReadAnalogicHeadComtrade(i, head_, analogicos_[size_t(i - 1)]);
        // One bad line does not stop the others. Its reason is kept under the signed number:
        // analogue 3 under 3, digital 3 under -3, which cannot collide as numbers start at 1.
        if (rc != 0) fallos_[i] = sReadFailure();
    }
    for (int i = 1; i <= head_.digitalCount; ++i) {
        const int rc = tipo_ == 0 ? dReadDigitalHeadQor(i, head_, digitales_[size_t(i - 1)])
                                  : dReadDigitalHeadComtrade(i, head_, digitales_[size_t(i - 1)]);
        if (rc != 0) fallos_[-i] = sReadFailure();
    }
    canalesLeidos_ = true;
    return 0;
}

template <class Cabecera>
int Registro::dCanal(int kind, int number, const std::vector<Cabecera>& canales, Cabecera& channel) {
    if (dLeerCanales() != 0) return -1;
    if (number < 1 || number > int(canales.size())) {
        vSetReadFailure(ruta_, "has no " + sCanal(kind, number));
        return -1;
    }
    // A line that did not read gives what its reader made of it, and fails.
    channel = canales[size_t(number - 1)];
    // The reason is put back because later reads may have replaced it since the line failed.
    if (const auto f = fallos_.find(kind == 0 ? number : -number); f != fallos_.end()) {
        vRestoreReadFailure(f->second);
        return -1;
    }
    return 0;
}

int Registro::dAnalogico(int number, AnalogicHead& channel) {
    // The list may still be empty here; it goes by reference, and dCanal has it filled before
    // checking the number.
    return dCanal(0, number, analogicos_, channel);
}

int Registro::dDigital(int number, DigitalHead& channel) {
    return dCanal(1, number, digitales_, channel);
}

RecordStore* Registro::pStore() {
    if (calculado_) return nullptr;
    // A changed configuration would no longer match the header and channels held here, so the
    // handle refuses samples until dAbrirRegistro makes a new one.
    if (!bVigente()) {
        vSetReadFailure(ruta_, "has changed since it was opened");
        return nullptr;
    }
    if (datos_.empty() && dBuscarDatos() != 0) return nullptr;
    // Moved, not copied, so the handle's own reference does not count as another holder of the
    // store. If the read gives null, the earlier store is no longer kept here.
    store_ = tipo_ == 0 ? pStoreQor(ruta_, std::move(store_))
                        : pStoreComtrade(head_, ruta_, datos_, std::move(store_));
    return store_.get();
}

int Registro::dMuestras(int& present, int& declared) {
    if (calculado_) {
        present = declared = int(calculado_->valores->size());
        return 0;
    }
    const RecordStore* s = pStore();
    if (!s) return -1;
    present = int(s->n());
    declared = int(s->declared());
    return 0;
}

std::string Registro::sAviso() {
    int present = 0, declared = 0;
    // A successful dMuestras guarantees store_ is set, which the lines below rely on. With 900
    // samples of 1000 declared, the shortfall comes first and the decoder's own warning on the
    // next line.
    if (calculado_ || dMuestras(present, declared) != 0) return {};
    std::string warning = store_->warning();
    if (present < declared)
        warning = store_->dataFile() + " holds " + std::to_string(present) + " of " +
                  std::to_string(declared) + " samples" + (warning.empty() ? "" : "\n" + warning);
    return warning;
}

int dAbrirRegistro(const std::string& path, bool soloCabecera, std::shared_ptr<Registro>& registro) {
    registro.reset();
    auto it = g_registros.find(path);
    if (it != g_registros.end() && it->second->bVigente()) {
        if (!soloCabecera && it->second->dBuscarDatos() != 0) return -1;
        registro = it->second;
        return 0;
    }
    // Dropped before the new attempt, so a failed opening leaves no stale handle in the map;
    // whoever shares the old one keeps it.
    if (it != g_registros.end()) g_registros.erase(it);
    auto nuevo = std::make_shared<Registro>();
    if (const int rc = nuevo->dAbrir(path, soloCabecera); rc != 0) return rc;
    registro = g_registros[path] = std::move(nuevo);
    return 0;
}

std::shared_ptr<Registro> pRegistro(const std::string& path, bool soloCabecera) {
    std::shared_ptr<Registro> registro;
    dAbrirRegistro(path, soloCabecera, registro);
    return registro;
}

std::shared_ptr<Registro> pRegistroAbierto(const std::string& path) {
    const auto it = g_registros.find(path);
    // An open handle is returned without bVigente, so it may be out of date.
    return it != g_registros.end() ? it->second : pRegistro(path, true);
}

void vOlvidarRegistros(const std::vector<std::string>& enUso) {
    std::erase_if(g_registros, [&enUso](const auto& entrada) {
        return std::find(enUso.begin(), enUso.end(), entrada.first) == enUso.end();
    });
}
