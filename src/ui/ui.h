// The user-interface engine: panels, controls, menus, pop-ups, timers and the
// event loop behind integer handles. Every module talks to windows through
// these headers only; no Qt type appears in them. Calls that only tests use
// are in ui_testing.h, which this header does not include.
#pragma once

#include "ui_controls.h"
#include "ui_core.h"
#include "ui_graph.h"
#include "ui_menus.h"
#include "ui_panels.h"
#include "ui_popups.h"
#include "ui_report.h"
#include "ui_tables.h"
#include "ui_tree.h"
