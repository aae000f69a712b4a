// The printed report of an oscillogram window: its graphs in pages, a header
// of texts on the first page, through the print preview, the printer dialog,
// a PDF file or PNG images. Pages are composed in memory at the resolution
// of the device that takes them; nothing is written beside the program.
// The page settings (graphs per page, colour, title, orientation) are the
// configuration's (config/config.h).
#pragma once

#include <string>
#include <vector>

// The page-setup dialog (File menu).
void vShowConfigPag();
int pnlConfigPrint_button(int panel, int control, int event, void* data, int data1, int data2);

// The active window's report: mode 1 in the print preview, mode 0 on the
// printer chosen in the printer dialog (whose orientation is kept in the
// configuration). "NO_OSCILO" without an active window.
void vImprimirOsciloActivo(int mode);

// File > Export: the active window's report as a PDF file or as PNG images of
// its pages, by the extension chosen in the file dialog.
void vExportarOsciloActivo();

// Writes the report of `window` to `path`: a PDF file, or with a ".png"
// extension one image per page (NAME-1.png, ...). Nothing is left behind
// when a write fails; the user is told which file. 0 / -1.
int dExportarInforme(int window, const std::string& path);

// The graphs of each page: `graphs` in order, perPage to a page (below 1
// counts as 1).
std::vector<std::vector<int>> vPaginasInforme(const std::vector<int>& graphs, int perPage);

// One text of the first page's header, in page pixels (1/96 inch).
struct TextoCabecera {
    int top = 0;
    int left = 0;
    std::string texto;
    bool titulo = false; // the report title: larger, centred on left
};
// The header of `window`'s report on a sheet `pageWidth` page pixels wide,
// in the running language.
std::vector<TextoCabecera> vCabeceraInforme(int window, int pageWidth);

// Copies `graph` onto the page panel `page` as it is printed, at (top, left)
// in a slot h high and w wide: its traces in the print colours and line
// styles, the cursor and trigger lines, and into `textos` the channel labels,
// the value range and, for an analogue graph, the values at both cursors.
// index is the graph's place in the report, from 0 (the first carries the
// cursor marks). The new graph control, or -1.
int dDuplicarGrafico(int page, int graph, int top, int left, int h, int w, int index,
                     std::vector<TextoCabecera>& textos);
