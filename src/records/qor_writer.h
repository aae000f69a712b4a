// Qor record writer: a merged record as a ".OSC" file in the layout the Qor
// reader reads (qor.h). The format holds one sampling rate, 16-bit counts
// and positions and 8-bit signal numbers; a record that does not fit is
// refused rather than written with wrapped values. Only the ".OSC" is
// written: stale ".FH" / ".DIG" companions beside the target would describe
// another record, so they are moved aside to the same name with ".old"
// appended.
#pragma once

#include "records/save_types.h"

#include <string>
#include <vector>

// Gives the digital channels distinct signal numbers (in every group of
// equal numbers the first keeps its number, the others take the next free
// numbers above it) and sorts the list: digital channels first by number,
// then the analogue channels in their order.
void vAsignarIDDigital(std::vector<CanalEscrito>& channels);

// Digital channels first; within a kind by signal number. -1, 0 or 1.
int CompararCanalesDigitalQOR(const CanalEscrito& first, const CanalEscrito& second);

// Failures: "ERROR_SAVE_QOR_FREQ" (more than one rate group),
// "ERROR_SAVE_QOR_LIMITS" (beyond the format's fields), "ERROR_FOPEN",
// "ERROR_FWRITE".
int dGrabarFicheroQor(const std::vector<GeneralHead>& records, const std::vector<GrupoFrecuencia>& groups,
                      std::vector<CanalEscrito>& channels, int seleccion, const std::string& path,
                      MensajeGrabado& error);
