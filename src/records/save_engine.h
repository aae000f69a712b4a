// Save engine: merges the source records of a window onto one sample axis,
// checks that they can be written together, collects the channels in their
// order and hands them to the COMTRADE or the Qor writer.
//
// Results: 0 success, -1 failure with the message in `error`. No windows:
// the channels and their values come from a FuenteGrabado.
#pragma once

#include "records/save_types.h"

#include <string>
#include <vector>

// The one text by which a record file is known in a save (source list,
// channel tables, duplicate removal, the target check): the absolute path
// with "." and ".." and symbolic links resolved as far as the file exists.
std::string sRutaCanonica(const std::string& path);

// Completes a source record: compact start and trigger times and the
// duration in seconds over its rate table.
void vCalcularDatosGrabado(GeneralHead& head);

int CompararNombreFichero(const GeneralHead& first, const GeneralHead& second);
int CompararGruposFrecuencia(const GrupoFrecuencia& first, const GrupoFrecuencia& second);
// Digital channels first; then by graph, plot and number.
int CompararCanales(const CanalGrabar& first, const CanalGrabar& second);

// The source records of a save from the record paths of its channels: one per
// distinct file (canonical path in cfgPath), each read and completed, sorted
// by start. A record that cannot be read: "ERROR_READING_FILE" with its path.
int dLeerFuentesGrabado(const std::vector<std::string>& paths, std::vector<GeneralHead>& records,
                        MensajeGrabado& error);

// Orders the records by start (the longer of equal starts first), aligns
// them in time (sets their sampleOffset) and builds the rate
// groups of the new record. Records timed by their stamps are saved alone or
// with records of the very same stamps: one group of rate 0, the stamps kept
// on the first record (marcasGrabado). Refusals: "NO_OSCILO",
// "CHANNELS_TIMEMULT" (stamps that other sources do not share),
// "CHANNELS_NOT_SINCRONIZED", "CHANNELS_NOMATCH_FREQ", "ERROR_SAVE_START" (a
// record of several whose start time does not read).
int dCondicionesGrabado(std::vector<GeneralHead>& records, std::vector<GrupoFrecuencia>& groups,
                        MensajeGrabado& error);

// 0 when every source is a Qor record, else "ERROR_SAVE_QOR_EXTENSION".
int dCondicionGrabadoQOR(const std::vector<GeneralHead>& records, MensajeGrabado& error);

// Checks a date typed for `revision` (1991: "mm/dd/yy,hh:mm:ss.ffffff" with
// a two-digit year; later: "dd/mm/yyyy,..." with a year of four digits from
// 1000) and rewrites a valid one in its normal form. Empty is valid.
// "ERROR_DATE_FORMAT" otherwise.
int dChequearFormatoFecha(std::string& date, int revision, MensajeGrabado& error);

// A text field as it may be written: commas, CR and LF would break the
// layout and become blanks; `changed` is set when any did.
std::string sTextoGrabable(const std::string& text, bool& changed);

// Saves the source's channels into `path` with the records and groups that
// dCondicionesGrabado prepared. Besides the writers' failures: "NO_OSCILO"
// (no channel), "ERROR_SAVE_NO_SOURCE" (a channel's record is not a source),
// "ERROR_SAVE_OVER_SOURCE" (the target is a file a source or an open window
// reads), "ERROR_READING_FILE" (a channel cannot be read).
int dGrabarFichero(std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                   const std::string& path, const OpcionesGrabado& options, FuenteGrabado& source,
                   MensajeGrabado& error, InformeGrabado* report = nullptr);

// The description of a calculated channel called `name` with these values:
// primary values without a unit, and a Qor scale that spans the largest
// magnitude (the COMTRADE writer scales every channel from its values).
void vDescripcionCalculada(const std::string& name, const std::vector<double>& values, AnalogicHead& head);

// The number of samples of the new record.
int64_t dMuestrasGrabado(const std::vector<GrupoFrecuencia>& groups);

// Time stamp of position i (from 0) over the rate groups, microseconds, as
// the reader computes sample times; the stamps themselves for a save timed
// by them (`stamps` given).
class EjeGrabado {
public:
    explicit EjeGrabado(const std::vector<GrupoFrecuencia>& groups,
                        const std::vector<double>* stamps = nullptr)
        : groups_(groups), stamps_(stamps) {}
    double fTiempo(int64_t i); // positions must come in ascending order
private:
    const std::vector<GrupoFrecuencia>& groups_;
    const std::vector<double>* stamps_;
    size_t g_ = 0;
    double before_ = 0.0; // seconds of the groups before g_
};
