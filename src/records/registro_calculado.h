// Calculated records: a channel worked out from a formula, kept in memory
// as a record of its own so that everything that reads a trace's record by
// its path (cursors, phasors, measurements, channel information, the print
// and the save) reads it through the facade like any other.
//
// A calculated record has one analogue channel (number 1) and no digital
// one. Its header is the header of the record it was calculated over (its
// base: start and trigger times, line frequency, rates), with that one
// channel; its samples lie on the base's times. It is known by a path of its
// own, "calc:N:NAME", which has no record extension and so never names a
// record file: the facade answers it from memory before any reader sees it.
//
// Registered records live until vQuitarRegistrosCalculados finds no user.
#pragma once

#include "records/record.h"

#include <memory>
#include <string>
#include <vector>

struct RegistroCalculado {
    std::string base;   // path of the record file the formula was worked out over
    GeneralHead head;   // the base's header (dReadHead)
    AnalogicHead canal; // its channel: name, units, primary values
    std::shared_ptr<const std::vector<double>> valores;
    std::shared_ptr<const std::vector<double>> tiempos; // the base's times (µs)
};

// Registers a calculated record and gives the path it is known by. The
// header is made to describe the one channel; the times are copied, so that
// the new record is a record of its own for whoever tells records apart by
// their times. -1 when values and times differ in length or are missing.
int dRegistrarRegistroCalculado(RegistroCalculado registro, std::string& ruta);

// True when `path` names a registered calculated record.
bool bRegistroCalculado(const std::string& path);

// The record file whose samples `path` lies on: the base of a calculated
// record, else `path` itself.
std::string sRegistroBase(const std::string& path);

// Removes every calculated record whose path is not among `enUso`.
void vQuitarRegistrosCalculados(const std::vector<std::string>& enUso);
// The paths of the registered records.
std::vector<std::string> vRegistrosCalculados();

// The registered record of `path`, null when there is none (the facade's).
std::shared_ptr<const RegistroCalculado> pRegistroCalculado(const std::string& path);
