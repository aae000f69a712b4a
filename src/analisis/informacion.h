// Record information: what a record says of itself (station, device,
// revision and data form, line frequency, rates, channel and sample counts,
// start and trigger, time code) and, beside it, the texts of its .HDR and
// .INF files when they are there. For every record the current window shows.
#pragma once

#include <string>

// Controls of the record information window.
enum : int {
    kInfRegTexto = 2, // text box: the information of every record
};

// The information of one record as the window shows it; the record's
// failure reason when it cannot be read.
std::string sInformacionRegistro(const std::string& path);

// Opens the window on the records of the current window (a message when
// there is none).
void vShowInformacionRegistro();

// Callback of the window (close).
int pnlDatosRegistro_pnlDatosRegistro(int panel, int control, int event, void* data, int data1, int data2);
