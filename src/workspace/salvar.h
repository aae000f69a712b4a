// Whether an oscillogram window holds changes that have not been saved.
#pragma once

// 1 when the current window holds unsaved changes, else 0 (also with no
// current window). A window whose saved state is undetermined is compared
// with the record of its first channel.
int dOsciloSalvar();
