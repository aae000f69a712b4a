// The printed report of an oscillogram window through the print preview,
// the printer dialog, a PDF file or PNG images: every one draws the same
// vector pages (print/dibujo_informe.h), composed in memory; nothing is
// written beside the program. The page settings (graphs per page, colour,
// title, orientation, which graphs and which time range) are the
// configuration's (config/config.h); the comment line lasts for the run.
#pragma once

#include <string>

// The page-setup dialog (File menu).
void vShowConfigPag();
int pnlConfigPrint_button(int panel, int control, int event, void* data, int data1, int data2);

// The active window's report: mode 1 in the print preview, mode 0 on the
// printer chosen in the printer dialog (whose orientation is kept in the
// configuration). "NO_OSCILO" without an active window; a failure is told
// with its reason.
void vImprimirOsciloActivo(int mode);

// File > Export: the active window's report as a PDF file or as PNG images of
// its pages, by the extension chosen in the file dialog.
void vExportarOsciloActivo();

// Writes the report of `window` to `path`: a PDF file, or with a ".png"
// extension one image per page (NAME-1.png, ...). Nothing is left behind
// when a write fails; the user is told which file and why. 0 / -1.
int dExportarInforme(int window, const std::string& path);
