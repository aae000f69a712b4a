// One handle per open record: what the program knows of a record it has
// open, read once and kept together.
//
// A handle is known by the record's path as it was given. It holds the
// header, every channel's description (read on the first request for one),
// and the store its samples were decoded into, which it owns; the sample
// counts and the data warning come from that store. Calculated records
// (registro_calculado.h) have handles too, which hold them.
//
// pRegistro gives the handle of a record as its files are now: the open one
// while its configuration (or Qor file) is unchanged, else a new one read
// afresh. pRegistroAbierto gives the open one without examining the files,
// for readers that ask many times in a row (cursor readouts, the time panel,
// the phasor window). The reader facade (record.h) answers its requests
// through these handles.
#pragma once

#include "records/record.h"
#include "records/record_store.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RegistroCalculado;

class Registro {
public:
    const std::string& ruta() const { return ruta_; }
    int tipo() const { return tipo_; } // 0 Qor, 1 COMTRADE
    // The data file as found beside the record; empty until the record is
    // opened for its samples (a COMTRADE .cfg opened for its header only).
    const std::string& datos() const { return datos_; }
    const GeneralHead& head() const { return head_; }
    // The calculated record the handle holds; null for a record file.
    const RegistroCalculado* pCalculado() const { return calculado_.get(); }

    // A channel's description (number from 1 in its kind); -1 with the reason
    // when the record has no such channel or its line cannot be read.
    int dAnalogico(int number, AnalogicHead& channel);
    int dDigital(int number, DigitalHead& channel);

    // The decoded samples, decoded again when the data file changed since;
    // null (with the reason) when they cannot be read. Not for a calculated
    // record.
    RecordStore* pStore();
    // The same, shared: it stays as it is for whoever holds it, whatever is
    // decoded after.
    std::shared_ptr<const RecordStore> pStoreCompartido() { return pStore() ? store_ : nullptr; }
    // Samples per channel the data holds, and those the header declares.
    int dMuestras(int& present, int& declared);
    // The warning to show once for the record's data (record.h).
    std::string sAviso();

    // Opens `path`: -1 with the reason when its files cannot be opened, -2
    // when its header does not read.
    int dAbrir(const std::string& path, bool soloCabecera);
    // Looks for the data file of a record opened for its header only.
    int dBuscarDatos();
    // The configuration (or the Qor file and its companions) is as it was
    // when the handle was made.
    bool bVigente() const;

private:
    int dLeerCanales();
    template <class Cabecera>
    int dCanal(int kind, int number, const std::vector<Cabecera>& canales, Cabecera& channel);

    std::string ruta_;
    int tipo_ = 1;
    std::string datos_;
    GeneralHead head_;
    std::vector<RecordFileKey> claves_; // the files the header was read from
    std::shared_ptr<const RegistroCalculado> calculado_;
    bool canalesLeidos_ = false;
    std::vector<AnalogicHead> analogicos_;
    std::vector<DigitalHead> digitales_;
    std::map<int, std::string> fallos_; // channel lines that did not read (digital: -number)
    std::shared_ptr<RecordStore> store_;
};

// The handle of the record `path` as its files are now (see above), as
// Registro::dAbrir answers.
int dAbrirRegistro(const std::string& path, bool soloCabecera, std::shared_ptr<Registro>& registro);
// The same, null
// with the reason (sReadFailure) when it cannot be opened. `soloCabecera`:
// a COMTRADE data file is neither looked for nor opened.
std::shared_ptr<Registro> pRegistro(const std::string& path, bool soloCabecera = false);
// The open handle of `path` as it is, else pRegistro(path, true).
std::shared_ptr<Registro> pRegistroAbierto(const std::string& path);
// Lets go of the handles of records whose paths are not among `enUso` (their
// samples too, unless someone still holds them).
void vOlvidarRegistros(const std::vector<std::string>& enUso);
