// Start-up bindings: every callback name the panel resources use and every
// subscriber of the workspace's notices, in one table each.
#pragma once

// Binds them all; running it again changes nothing.
void vRegistrarArranque();
