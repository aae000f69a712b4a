// Reports: pages of texts and graph controls drawn at the resolution of the
// device that takes them (a printer through its dialog or the print preview,
// a PDF file, PNG images). A report is composed in page pixels, 1/96 inch
// from the top-left corner of the sheet, whatever the device's resolution;
// the engine scales, so that lines and texts stay sharp on paper.
#pragma once

#include <functional>
#include <string>

enum UiReportTarget {
    UI_REPORT_PDF = 0, // one PDF file
    UI_REPORT_PNG,     // one PNG image per page: NAME-1.png, NAME-2.png, ... from NAME.png
    UI_REPORT_PREVIEW, // the print preview, which may print
    UI_REPORT_PRINTER, // the printer dialog, then the printer
};

struct UiReportSetup {
    UiReportTarget target = UI_REPORT_PDF;
    std::string path;       // the PDF or the first PNG file's name
    bool landscape = false; // the printer dialog writes the orientation chosen back
    std::string title;      // the document's and the preview window's title
    int dpi = 150;          // resolution of PNG pages
};

// Composes a report: `compose` draws every page on the report it is given
// (and returns 0, or -1 to stop) and may be called more than once, as the
// preview repaints. Files are written whole or not at all: on any failure
// no file of the report is left. 0 done, 1 cancelled by the user, -1 failed.
using UiReportCompose = std::function<int(int report)>;
int uiReport(UiReportSetup& setup, const UiReportCompose& compose);

// Size of the sheet in page pixels. 0 / -1.
int uiReportPageSize(int report, int& height, int& width);
// Starts the next page. 0 / -1.
int uiReportNewPage(int report);

struct UiReportFont {
    int points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
// Writes `text` with its top-left corner at (top, left), or centred on left;
// a text wider than maxWidth (> 0) is cut with an ellipsis. 0 / -1.
int uiReportText(int report, int top, int left, const std::string& text, const UiReportFont& font,
                 bool centred = false, int maxWidth = 0);
// Frame of a rectangle (page border). 0 / -1.
int uiReportFrame(int report, int top, int left, int height, int width);
// Draws a control of a panel (a graph with its plots) into the rectangle,
// scaled from the control's own size; the panel need not be shown. 0 / -1.
int uiReportDrawCtrl(int report, int panel, int control, int top, int left, int height, int width);
