// COMTRADE configuration reader: the .CFG of a .CFG/.DAT pair, or the CFG
// section of a single-file .CFF record (revisions 1991, 1999 and 2013).
//
// Lines end with CR LF, LF or CR; a line end is never part of a field.
// Fields are split at commas and blanks around them are dropped. A field
// that is empty or not a number leaves its target at zero (texts empty),
// the fields after it are still read. Texts keep the bytes of the file (no
// code-page conversion) and are cut to their lengths.
#pragma once

#include "records/record.h"

#include <cstdint>
#include <string>

// Parsed items, before conversion into the record model.
struct ComtradeHeader {
    std::string stationName, deviceId;
    int revisionYear = 0;
    bool layout1999 = false; // the first channel line has the 1999 fields
    int totalChannels = 0, analogCount = 0, digitalCount = 0;
    double lineFrequency = 0.0;
    std::vector<GrupoFrecuencia> rates;
    std::string startDate, triggerDate;
    int dataFormat = kDataAscii;
    double timeMult = 1.0;
    std::string timeCodes;    // 2013: the "time_code,local_code" line as written
    std::string qualityCodes; // 2013: the "tmq_code,leapsec" line as written
};
struct ComtradeAnalog {
    int number = 0;
    std::string name, phase, circuit, units;
    double a = 0, b = 0, skew = 0;
    int min = 0, max = 0;
    double primary = 1.0, secondary = 1.0;
    char scaleBase = 'P';
};

// Selects a record. For a .CFF path dataPath is not used: the data is the
// DAT section of the same file. The data file is looked up beside the
// configuration file, first by its own name and then without regard to case.
// -1 when either file (or the CFF's CFG and DAT sections) cannot be found.
// `soloCabecera`: the data file of a .CFG is not looked for (its header and
// channels only are read).
int dSetFilesComtrade(const std::string& cfgPath, const std::string& dataPath, bool soloCabecera = false);

int dReadHeadComtrade(GeneralHead& head);
int dReadAnalogicHeadComtrade(int number, const GeneralHead& head, AnalogicHead& channel);
int dReadDigitalHeadComtrade(int number, const GeneralHead& head, DigitalHead& channel);
void vGetNumSamplesComtrade(const GeneralHead& head, int& count);

// Conversion into the model; any output may be null.
void vComtradeToGeneral(const ComtradeHeader* header, const ComtradeAnalog* analogue,
                        const DigitalHead* digital, GeneralHead* generalHead, AnalogicHead* analogicHead,
                        DigitalHead* digitalHead);

// Where the data of the selected record lies: the file, the byte offset and
// the length (-1: to the end of the file). -1 when nothing is selected.
int dComtradeDataSection(std::string& path, int64_t& offset, int64_t& length);
