// What a graph draws of a record's channel: a trace source over the
// record's store, read block by block as the store holds the samples, so no
// array of doubles is made per channel. The source holds the store: the
// samples stay readable while the trace is plotted, whatever is decoded
// after.
#pragma once

#include <memory>

#include "records/record_store.h"
#include "ui/ui.h"

// Analogue channel `number` (from 1), its values as the store scales them
// and then times `factor` (the window's display factor; 1 leaves them be).
UiSerieRef pSerieAnalogica(std::shared_ptr<const RecordStore> store, int number, double factor);
// Digital channel `number` (from 1) standing on `base`: base + 0 or base + 1.
UiSerieRef pSerieDigital(std::shared_ptr<const RecordStore> store, int number, double base);
