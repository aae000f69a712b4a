// The data tree's filter bar: a text that shows only the channels whose name
// holds it (letter case aside), and a check that hides the digital channels
// whose state never changes in their record. A shown channel keeps its graph
// and window nodes; a graph or window with nothing shown goes out of sight
// while the filter holds. Clearing both brings the whole tree back, with the
// expansion and the selection it had.
#pragma once

#include "document/avisos.h"

// Puts the bar over the data tree in the running language (again after a
// change of language).
void vRotularFiltroDatos();
// Applies what the bar holds to every node.
void vAplicarFiltroDatos();
// A channel's name changed: while the filter holds, it is applied again.
void vRefiltrarDatos();

// Follows the channels as they come and go: a digital channel's extremes tell
// once, as it is added, whether it ever changes; a node added while the filter
// holds is filtered alone. A change of language relabels the bar.
void vAvisoFiltroDatos(TipoAviso tipo, const Aviso& aviso);
