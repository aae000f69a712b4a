// The samples of the current oscillogram window as a CSV file, in the form
// osctool csv writes: the window's selected channels (every channel of the
// window when none of them is selected), in the order of the graphs, over
// the time range its active graph shows. The values are the record's own,
// as osctool gives them.
#pragma once

#include "records/save_types.h"
#include "records/tabla_csv.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// What the file holds: its columns, the shared times and the rows desde ..
// hasta - 1; the channels left out (of another record, whose samples lie at
// other times, or whose samples cannot be read), by the names they show.
struct CsvVentana {
    std::vector<ColumnaCsv> columnas;
    std::shared_ptr<const std::vector<double>> tiempos;
    size_t desde = 0, hasta = 0;
    std::vector<std::string> fuera;
    std::vector<std::string> ficheros; // the records' own files, never written over
};

// The columns and rows of the current window; -1 when there is no window or
// no channel in it can be read.
int dCsvVentana(CsvVentana& csv);

// Writes the current window's CSV to `path`, whole or not at all. 0, or -1
// with the message's key and path in `error` (nothing to write: "NO_OSCILO").
int dGuardarCsvVentana(const std::string& path, CsvVentana& csv, MensajeGrabado& error);

// File > Export CSV...: asks for the file, writes it, and says what failed
// or which channels were left out.
void vExportarCsvVentana();
