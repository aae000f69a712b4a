// Samples per cycle of the power system at a sample of a record.
//
// Shared by the one-cycle effective value of the cursor readouts and by the
// phasor computation, so both use the same window length.
#pragma once

#include "records/record.h"

// Number of samples in one cycle at the 0-based sample index k of a record:
// the rate of the first rate-table entry whose startSample <= k <= endSample,
// divided by the line frequency and cut toward zero. 0 when no entry covers
// k, or when the rate or the line frequency is not positive.
int dObtenerFrecuenciaFasor(const GeneralHead& head, int k);
