// COMTRADE data reader: the samples of one channel of the selected record,
// from an ASCII, BINARY, BINARY32 or FLOAT32 data file (or the DAT section of
// a .CFF). The file is decoded once into a store owned by the record's
// handle, and every request is answered from it; a rate-timed binary file
// larger than the store's cache holds comfortably is read on demand
// (record_store.h).
//
// Sample times: from the rate table when every segment has a rate above 0
// (then the file's time stamps are not used and the times are computed
// for the samples present, sample 1 at 0) unless a rate is so small that the
// times are not finite; otherwise time stamp x timeMult. Analogue
// values: b + a x sample; for records read by the 1999 rules a channel
// marked "S" is turned into primary values by x primary / secondary (skipped
// when either factor is 0).
//
// Missing samples are gaps (kGap): the raw codes 99999 (ASCII), -32768
// (BINARY), 0x80000000 (BINARY32), an empty ASCII field or one the line
// lacks, and every value that is not finite (a FLOAT32 NaN or infinity, a
// scaling that overflows).
//
// ASCII lines end with CR LF, LF or CR; a last line without its end is used;
// empty lines carry no sample and are skipped; a line starting with 0x1A (an
// end-of-file mark) ends the data; a minus may be written as an en dash or
// U+2212; a field that is not a number is a gap (a digital one 0) and the
// store's warning names the first such field; a digital field other than 0
// is 1. A line without a time
// stamp field, or a time-stamped record's line without a readable, finite
// stamp, makes the request fail. Binary data ends at the last whole record
// (padding after it is not data). Rows beyond the declared sample count are
// not used; a file with fewer rows gives channels of the samples present.
#pragma once

#include "records/record.h"

#include <memory>
#include <string>

// The store of the record whose configuration is cfgPath, with the header
// `head` read from it, and whose data lie in dataPath (as
// dComtradeDataSection gave them): `previo` while it holds both files as
// they are now, else a new decode of them (which selects the record in this
// reader); null (with the reason set) when they cannot be read.
class RecordStore;
std::shared_ptr<RecordStore> pStoreComtrade(const GeneralHead& head, const std::string& cfgPath,
                                            const std::string& dataPath, std::shared_ptr<RecordStore> previo);
// How many times a data file has been decoded since the start (for checks
// that a second request is answered from the store).
long dComtradeDecodeCount();
