// Reports: pages of texts, lines and graph traces drawn as vectors on the
// device that takes them (a printer, the print preview, a PDF file, PNG
// images). A report is laid out in page pixels, 1/96 inch from the top-left
// corner of the sheet, whatever the device's resolution; pens are given in
// millimetres, so that lines keep their width on paper. Every device draws
// through the same calls: the preview draws only the pages in view, when
// they come into view, and keeps nothing of them.
#pragma once

#include <functional>
#include <string>

#include "ui_graph.h"

enum UiReportTarget {
    UI_REPORT_PDF = 0, // one PDF file
    UI_REPORT_PNG,     // one PNG image per page: NAME-1.png, NAME-2.png, ... from NAME.png
    UI_REPORT_PREVIEW, // the print preview, which may print
    UI_REPORT_PRINTER, // the printer dialog, then the printer
};

// Why a report failed.
enum UiReportError {
    UI_REPORT_OK = 0,
    UI_REPORT_NO_PRINTER,     // no printer to print on
    UI_REPORT_NO_FOLDER,      // the file's folder does not exist
    UI_REPORT_NO_PERMISSION,  // the file or its folder cannot be written
    UI_REPORT_WRITE_FAILED,   // writing the file failed (a full disk)
    UI_REPORT_COMPOSE_FAILED, // the page drawing stopped
};

struct UiReportSetup {
    UiReportTarget target = UI_REPORT_PDF;
    std::string path;       // the PDF or the first PNG file's name
    bool landscape = false; // the printer dialog writes the orientation chosen back
    std::string title;      // the document's and the preview window's title
    std::string printLabel; // the preview's print button
    int dpi = 150;          // resolution of PNG pages
    int pages = 1;          // pages of the report
    // Set when the report failed: why, and the file it was writing (a PDF
    // chosen in the printer dialog included).
    UiReportError error = UI_REPORT_OK;
    std::string errorPath;
};

// Draws page `page` (from 0) of a report on `report`; 0, or -1 to stop.
// It is called for each page in order on files and printers, and for each
// page that comes into view, as often as it does, in the preview.
using UiReportPage = std::function<int(int report, int page)>;
// Makes the report. Files are written whole or not at all: on any failure no
// file of the report is left. 0 done, 1 cancelled by the user, -1 failed
// (setup.error says why).
int uiReport(UiReportSetup& setup, const UiReportPage& draw);

// Size of an A4 sheet in page pixels.
void uiReportSheetSize(bool landscape, int& height, int& width);
// Size of the sheet of the report being drawn (the printer dialog may have
// turned it). 0 / -1.
int uiReportPageSize(int report, int& height, int& width);

struct UiReportFont {
    int points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool fixed = false; // every character as wide as the others (columns of numbers)
};
// Width and line height of a text in page pixels, as uiReportText draws it.
double uiReportTextWidth(const std::string& text, const UiReportFont& font);
double uiReportLineHeight(const UiReportFont& font);
// Writes `text` in `rgb` with its top-left corner at (top, left), or centred
// on left; a text wider than maxWidth (> 0) is cut with an ellipsis. 0 / -1.
int uiReportText(int report, double top, double left, const std::string& text, const UiReportFont& font,
                 bool centred = false, double maxWidth = 0, int rgb = 0x000000);

// A pen: colour, width in millimetres, style.
struct UiReportPen {
    int rgb = 0x000000;
    double mm = 0.25;
    UiLineStyle style = UI_LINE_SOLID;
};
int uiReportLine(int report, double x0, double y0, double x1, double y1, const UiReportPen& pen);
// Frame of a rectangle, filled with `fillRgb` unless UI_TRANSPARENT. 0 / -1.
int uiReportRect(int report, double top, double left, double height, double width, const UiReportPen& pen,
                 int fillRgb = UI_TRANSPARENT);

// A plotting area on the page and the data ranges it shows.
struct UiReportArea {
    double top = 0, left = 0, height = 0, width = 0; // page pixels
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;           // data at the left, right, bottom, top
};
// Draws trace `plot` of a graph control into `area`, clipped to it, with
// `pen`: a logic trace as steps. Dense stretches are drawn as the lowest and
// highest value of each fifth of a millimetre, so that a trace of millions of
// samples costs about the width of the area. 0 / -1.
int uiReportPlot(int report, const UiReportArea& area, int panel, int control, int plot,
                 const UiReportPen& pen);
// The time labels under `area`, whose X data are microseconds, in units of
// `unit` microseconds (as the graph controls label them), with tick marks;
// `unitName` left of the first label; labels count from `origin`
// microseconds. 0 / -1.
int uiReportTimeAxis(int report, const UiReportArea& area, double unit, const std::string& unitName,
                     const UiReportFont& font, double origin = 0.0);
