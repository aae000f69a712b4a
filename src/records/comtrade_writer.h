// COMTRADE writer: a merged record as a configuration and a data file
// (revisions 1991, 1999, 2013; ASCII, BINARY, BINARY32, FLOAT32), or as one
// single-file .cff. Analogue channels are written as integers whose
// multiplier and offset make the channel's values fill the integer range of
// the data form (FLOAT32 holds the values themselves); positions where a
// channel's record has no sample carry the missing-value code.
#pragma once

#include "records/save_types.h"

#include <string>
#include <vector>

// Integer range and missing-value code of a data form.
struct RangoDatos {
    double smallest, largest;
    int64_t missing;
};
RangoDatos rRangoDatos(int dataForm);

// The data file beside a configuration file: the path cut at its last "."
// with ".dat" (".DAT" when the extension is in upper case); "" when the last
// component has no ".".
std::string sRutaDatosComtrade(const std::string& cfgPath);

// Chooses the multiplier and offset of an analogue channel from its values
// (written into channel.canal.a and .b) and gives the smallest and the
// largest number written. A channel whose values are all equal gets the
// multiplier 1 and its value as offset. -1 when its values cannot be read.
int dCalcularFactoresCanalAnalogico(CanalEscrito& channel, int dataForm, double& smallest, double& largest);

// The configuration text (lines end in CR LF) into `text`. Chooses every
// analogue channel's factors on the way; -1 with "ERROR_READING_FILE" when a
// channel cannot be read.
int dCabeceraComtrade(const std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                      std::vector<CanalEscrito>& channels, const OpcionesGrabado& options, int seleccion,
                      InformeGrabado& report, std::string& text, MensajeGrabado& error);

// Writes the record. Failures: "ERROR_DATE_FORMAT" (start or trigger),
// "ERROR_SAVE_STAMP_RANGE" (binary time stamps beyond 32 bits),
// "ERROR_FDATA_COMTRADE", "ERROR_FOPEN", "ERROR_FWRITE", "ERROR_READING_FILE"
// (a channel's values cannot be read).
int dGrabarFicheroComtrade(const std::vector<GeneralHead>& records,
                           const std::vector<GrupoFrecuencia>& groups, std::vector<CanalEscrito>& channels,
                           const OpcionesGrabado& options, int seleccion, const std::string& path,
                           MensajeGrabado& error, InformeGrabado& report);
