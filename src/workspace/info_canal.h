// Information dialog of a record and of one of its channels (the data tree's
// and the file explorer's): a tab of the record's header and a tab of the
// channel's description. Also the two helpers every dialog of Paneles.uir
// uses.
#pragma once

#include <string>

// Channel `number` of kind `type` (0 analogue, 1 digital) of the record at
// `path`: the record tab and the channel tab, shown as a modal pop-up. A
// record that cannot be read is told ("ERROR_READING_FILE") and the dialog
// still opens with its path.
void vShowInfoCanalPanel(const std::string& path, int number, int type);
// The record tab alone.
void vShowInfoRegistroPanel(const std::string& path);
// The same dialogs filled and left hidden (the caller shows or discards
// them); -1 when the panel cannot be loaded.
int dCrearInfoCanalPanel(const std::string& path, int number, int type);
int dCrearInfoRegistroPanel(const std::string& path);

// Controls of the information dialog: its tabs (page 0 the record, page 1 the
// channel) and its close button.
inline constexpr int kInfoTabs = 3;
inline constexpr int kInfoCerrar = 2;

// Loads the dialog `name` of Paneles.uir, labelled in the running language;
// -1 on failure.
int dCargarDialogoPaneles(const char* name);
// Shows a dialog modally and discards it when its own buttons have not.
void vMostrarDialogoModal(int panel);

// Any commit of the information dialog closes it.
int pnlInfo_button(int panel, int control, int event, void* data, int data1, int data2);
