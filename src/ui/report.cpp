// Reports on paged devices, on images and in the preview. Every device runs
// the same page drawing with a painter scaled from page pixels (1/96 inch)
// to its own resolution, so that a PDF or a printer gets vector lines and
// texts, never a screen image; the preview paints only the pages in view.
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/impl/engine.h"
#include "ui/impl/graph_widget.h"
#include "ui/impl/plotgeom.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

// The page being drawn.
struct uiimpl::ReportPage {
    // Borrowed from the caller of drawPage, as the whole page is: both are valid just while the
    // draw callback runs.
    QPainter* painter = nullptr;
    QSizeF sheet;             // page pixels
    // An image at 150 dpi has 150 / 96 = 1.5625 here. uiReportPlot uses it to avoid splitting a
    // trace into more columns than the device has pixels.
    double devicePerPage = 1; // device pixels per page pixel
};

namespace {

using Report = uiimpl::ReportPage;
using uiimpl::clampPixel;
using uiimpl::drawSerieLine;

constexpr double kPagePixelsPerInch = 96.0;
// About 3.78, so a pen of 0.2 mm is some 0.76 page pixels wide.
constexpr double kPagePixelsPerMm = kPagePixelsPerInch / 25.4;
// One constant handle is enough because uiReport refuses to run a second report inside the first.
constexpr int kReportHandle = 1;
// Dense traces are drawn as one min-max stroke per this many millimetres:
// less than the pen is wide, so that the strokes join.
constexpr double kColumnMm = 0.2;
// Gap between time labels, in page pixels.
constexpr double kTimeLabelGap = 12.0;

// Null between pages as well as for a wrong handle, so a drawing function called outside the draw
// callback returns -1 instead of using a painter that is gone.
Report* reportOf(int report) {
    return report == kReportHandle ? uiimpl::st().reportPage : nullptr;
}

// No margins: page coordinates start at the corner of the sheet, and the pages leave their own
// borders.
QPageLayout layoutOf(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// A4 portrait comes to about 794 by 1122 page pixels, and landscape swaps the two. The size is
// fractional; the public size functions cut it to whole pixels.
QSizeF sheetOf(bool landscape) {
    return layoutOf(landscape).fullRect(QPageLayout::Inch).size() * kPagePixelsPerInch;
}

// Takes 0xRRGGBB and ignores higher bits: 0x336699 gives 51, 102, 153.
QColor colorOf(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QFont fontOf(const UiReportFont& font) {
    QFont f;
    // Sized in page pixels, not points, so that the painter's scale alone fits the text to the
    // device. The 0.5 rounds to the nearest pixel: 9 points give 12, 10 points give 13.33 and so
    // 13. At least 1, since Qt refuses a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(font.points * kPagePixelsPerInch / 72.0 + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    if (font.fixed) {
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
    }
    // Unhinted, so that a text measures the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPen penOf(const UiReportPen& pen) {
    // The lower limit keeps a pen of zero millimetres from becoming a Qt cosmetic pen, which is
    // one device pixel wide whatever the scale.
    QPen p(colorOf(pen.rgb), std::max(0.01, pen.mm) * kPagePixelsPerMm);
    switch (pen.style) {
    case UI_LINE_SOLID: break;
    // Qt counts dash patterns in pen widths, so they grow with the pen: at 0.2 mm this is 1.2 mm
    // of line and 0.6 mm of gap.
    case UI_LINE_DASH: p.setDashPattern({6, 3}); break;
    case UI_LINE_DOT: p.setDashPattern({1, 2}); break;
    case UI_LINE_DASH_DOT: p.setDashPattern({6, 2, 1, 2}); break;
    case UI_LINE_DASH_DOT_DOT: p.setDashPattern({6, 2, 1, 2, 1, 2}); break;
    }
    // Round caps would lengthen each dash by half a pen width at both ends: the dots of {1, 2}
    // would become 2 long with gaps of 1.
    p.setCapStyle(pen.style == UI_LINE_SOLID ? Qt::RoundCap : Qt::FlatCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Draws `page` with the painter, scaled from page pixels by `scale`.
int drawPage(QPainter& painter, const QSizeF& sheet, double scale, const UiReportPage& draw, int page) {
    Report r;
    r.painter = &painter;
    r.sheet = sheet;
    r.devicePerPage = scale;
    // composeOn uses one painter for all its pages. Without the save and restore the scale would
    // multiply from page to page, and pens, fonts and brushes would carry over.
    painter.save();
    painter.scale(scale, scale);
    // Makes the handle valid for the callback. It points to a local variable, so it must be
    // cleared again before this function returns.
    uiimpl::st().reportPage = &r;
    const int result = draw(kReportHandle, page);
    uiimpl::st().reportPage = nullptr;
    painter.restore();
    return result;
}

// Every page in order on a paged device (PDF writer, printer).
int composeOn(QPagedPaintDevice& device, const UiReportSetup& setup, const UiReportPage& draw) {
    // Returns 0 when all pages were drawn and the device closed properly, otherwise -1. The first
    // page that returns anything but 0 ends the loop.
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    // A device of 1200 dpi gives 12.5 device pixels per page pixel.
    const double scale = device.logicalDpiX() / kPagePixelsPerInch;
    int result = 0;
    // A page count of zero or less still gives one page.
    for (int page = 0; page < std::max(1, setup.pages) && result == 0; ++page) {
        // Beginning the painter has already opened the first page, so a new one is asked for from
        // the second on; asking earlier would leave a blank sheet in front.
        if (page > 0 && !device.newPage()) result = -1;
        if (result == 0) result = drawPage(painter, sheetOf(setup.landscape), scale, draw, page);
    }
    // Ended after a failed page too, as the painter must let go of the device before the caller
    // discards it. Output may still fail here, so its result counts.
    const bool ended = painter.end();
    return result == 0 && ended ? 0 : -1;
}

// Why a file at `path` cannot be written.
UiReportError writeError(const QString& path) {
    // Called after a write has failed, to find the reason from the state of the disk. The folder
    // is tested first, because permissions mean nothing without it; what neither test explains is
    // a plain write failure.
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists() || !folder.isDir()) return UI_REPORT_NO_FOLDER;
    if (!folder.isWritable() || (info.exists() && !info.isWritable())) return UI_REPORT_NO_PERMISSION;
    return UI_REPORT_WRITE_FAILED;
}

// Returns -1 so that callers can record the error and leave in one statement.
int failWrite(UiReportSetup& setup, const QString& path) {
    setup.error = writeError(path);
    setup.errorPath = path.toStdString();
    return -1;
}

// "NAME.png" gives NAME-1.png, NAME-2.png, ...
QString pngPageName(const QString& path, int page) {
    // The complete base name keeps inner dots: "out/run.a.png" with page 2 gives
    // "out/run.a-2.png". A name without suffix gets "png".
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(page) + suffix);
}

// One image at a time, each written as soon as it is drawn; all removed
// again when one fails.
int reportPng(UiReportSetup& setup, const UiReportPage& draw) {
    // Without a resolution, 150 dpi: a portrait sheet is then about 1240 by 1753 pixels.
    const int dpi = setup.dpi > 0 ? setup.dpi : 150;
    const QSizeF sheet = sheetOf(setup.landscape);
    const double scale = dpi / kPagePixelsPerInch;
    std::vector<QString> written;
    // Removes the pages already committed: if page 3 fails, the files numbered 1 and 2 go, so no
    // incomplete set stays behind.
    auto undo = [&]() {
        for (const QString& name : written) QFile::remove(name);
    };
    for (int page = 0; page < std::max(1, setup.pages); ++page) {
        QImage image(static_cast<int>(sheet.width() * scale), static_cast<int>(sheet.height() * scale),
                     QImage::Format_RGB32);
        // The image is null when its size is not valid or the memory cannot be had, as with a very
        // high resolution.
        if (image.isNull()) {
            undo();
            setup.error = UI_REPORT_COMPOSE_FAILED;
            return -1;
        }
        // Stored in the PNG, so that programs can show or print the page at its real size: 150 dpi
        // is 5905 dots per metre.
        image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
        image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const int drawn = drawPage(painter, sheet, scale, draw, page);
        // The painter must be finished with the image before it is saved.
        painter.end();
        if (drawn != 0) {
            undo();
            setup.error = UI_REPORT_COMPOSE_FAILED;
            return -1;
        }
        // Pages count from 0 for the callback and from 1 in file names. QSaveFile writes to a
        // temporary file and puts it in place on commit, so a failed write leaves an existing file
        // as it was.
        QSaveFile file(pngPageName(QString::fromStdString(setup.path), page + 1));
        if (!(file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())) {
            file.cancelWriting();
            undo();
            return failWrite(setup, file.fileName());
        }
        written.push_back(file.fileName());
    }
    return 0;
}

int reportPdf(UiReportSetup& setup, const UiReportPage& draw) {
    const QString path = QString::fromStdString(setup.path);
    // Opened before anything is drawn, so a path that cannot be written fails without running the
    // callback. An existing file is replaced at the commit, not before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failWrite(setup, path);
    int result = -1;
    {
        // The writer has its own scope because it writes into the file: it must be gone before the
        // file is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setTitle(QString::fromStdString(setup.title));
        writer.setCreator(QStringLiteral("oscview"));
        writer.setPageLayout(layoutOf(setup.landscape));
        result = composeOn(writer, setup, draw);
    }
    // Cancelling drops the temporary file, and a PDF already at this path survives a failed
    // report.
    if (result != 0) {
        file.cancelWriting();
        setup.error = UI_REPORT_COMPOSE_FAILED;
        return -1;
    }
    if (!file.commit()) return failWrite(setup, path);
    return 0;
}

// For the dialogs of this file, which do not go through the ordinary pop-ups; the record's text
// stays empty.
void logReport(const char* kind, const UiReportSetup& setup, const std::string& answer) {
    uiimpl::st().popupLog.push_back(UiPopupRecord{kind, setup.title, "", answer});
}

// A printer that has been given its device (a printer or a file) in the
// dialog: the pages on it. A file that fails is removed again.
int printOn(QPrinter& printer, UiReportSetup& setup, const UiReportPage& draw) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // Tested before drawing, and not for PDF output, which needs no printer.
    if (!toFile && (QPrinterInfo::availablePrinterNames().isEmpty() || !printer.isValid())) {
        setup.error = UI_REPORT_NO_PRINTER;
        return -1;
    }
    const QString file = printer.outputFileName();
    if (toFile && !QFileInfo(QFileInfo(file).absolutePath()).isWritable()) return failWrite(setup, file);
    // Has to be asked before composing, which creates the file. A file that was there before is
    // not removed after a failure.
    const bool existed = toFile && QFileInfo::exists(file);
    if (composeOn(printer, setup, draw) == 0) return 0;
    if (toFile) {
        if (!existed) QFile::remove(file);
        return failWrite(setup, file);
    }
    setup.error = UI_REPORT_NO_PRINTER;
    return -1;
}

// Without a display the dialogs answer as scripted (default: accepted) and
// the pages are drawn into a PDF in memory, so that the same drawing runs.
// "file:PATH" prints to the PDF file PATH through the printer, "noprinter"
// answers as a machine without printers would.
int reportHeadless(UiReportSetup& setup, const UiReportPage& draw, const char* kind) {
    // scriptTake leaves the string alone when nothing is queued, so "ok" stands.
    std::string answer = "ok";
    uiimpl::scriptTake(answer);
    // Changed before any layout is made, so the pages are composed in the orientation answered.
    // Such an answer also counts as accepted.
    if (answer == "landscape" || answer == "portrait") setup.landscape = answer == "landscape";
    // Logged ahead of the early returns, so that cancelled and refused reports are recorded too.
    logReport(kind, setup, answer);
    // Cancelling is 1, apart from 0 for done and -1 for failed, and sets no error.
    if (answer == "cancel") return 1;
    if (answer == "noprinter") {
        setup.error = UI_REPORT_NO_PRINTER;
        return -1;
    }
    // Matches at the start of the answer alone. "file:/tmp/a.pdf" prints to "/tmp/a.pdf", the five
    // characters of the prefix being cut off.
    if (answer.rfind("file:", 0) == 0) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(answer.substr(5)));
        printer.setPageLayout(layoutOf(setup.landscape));
        return printOn(printer, setup, draw);
    }
    // Declared before the writer, so that it is destroyed after it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layoutOf(setup.landscape));
    if (composeOn(writer, setup, draw) == 0) return 0;
    setup.error = UI_REPORT_COMPOSE_FAILED;
    return -1;
}

// One page of the preview: drawn from scratch whenever it is painted, at the
// scale of its present size, and nothing kept.
class PageView : public QWidget {
public:
    // Keeps references to the setup and the callback, which must outlive the widget; in the
    // preview both belong to the caller of uiReport.
    PageView(const UiReportSetup& setup, const UiReportPage& draw, int page, QWidget* parent)
        : QWidget(parent), setup_(setup), draw_(draw), page_(page) {
        // paintEvent fills the whole widget with white, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The fixed size carries the zoom: the layout makes room for it, and paintEvent finds its
    // scale from the width. At 0.5 a portrait page is 396 by 561 pixels.
    void setScale(double scale) {
        const QSizeF sheet = sheetOf(setup_.landscape);
        setFixedSize(static_cast<int>(sheet.width() * scale), static_cast<int>(sheet.height() * scale));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF sheet = sheetOf(setup_.landscape);
        // Taken from the actual width, which setScale has cut to whole pixels, so that the sheet
        // fills the widget exactly across.
        if (drawPage(painter, sheet, width() / sheet.width(), draw_, page_) != 0) failed = true;
    }

public:
    bool failed = false;

private:
    const UiReportSetup& setup_;
    const UiReportPage& draw_;
    int page_;
};

constexpr int kPreviewWidth = 900, kPreviewHeight = 1000;

// Shows all pages in a scrolled column and can print them. It runs modally within reportPrinter,
// which reads `result` afterwards; printing again calls the draw callback for each page instead of
// reusing what is on screen.
class Preview : public QDialog {
public:
    Preview(UiReportSetup& setup, const UiReportPage& draw, QWidget* owner)
        : QDialog(owner), setup_(setup), draw_(draw) {
        setWindowTitle(QString::fromStdString(setup.title));
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QHBoxLayout;
        auto* print =
            new QPushButton(QString::fromStdString(setup.printLabel.empty() ? "Print" : setup.printLabel));
        auto* smaller = new QPushButton(QStringLiteral("−"));
        auto* larger = new QPushButton(QStringLiteral("+"));
        bar->addWidget(print);
        bar->addWidget(smaller);
        bar->addWidget(larger);
        bar->addStretch();
        layout->addLayout(bar);
        auto* scroll = new QScrollArea;
        // The column follows the size its layout asks for, so the scroll range changes with the
        // zoom.
        scroll->setWidgetResizable(true);
        scroll->setAlignment(Qt::AlignHCenter);
        scroll->setBackgroundRole(QPalette::Dark);
        auto* column = new QWidget;
        auto* pages = new QVBoxLayout(column);
        pages->setSpacing(12);
        for (int i = 0; i < std::max(1, setup.pages); ++i) {
            // Owned by the column, which the scroll area owns in turn; views_ just points to them
            // for zooming.
            views_.push_back(new PageView(setup, draw, i, column));
            pages->addWidget(views_.back(), 0, Qt::AlignHCenter);
        }
        scroll->setWidget(column);
        layout->addWidget(scroll);
        QObject::connect(print, &QPushButton::clicked, this, [this]() { printPages(); });
        QObject::connect(smaller, &QPushButton::clicked, this, [this]() { zoom(1 / 1.25); });
        QObject::connect(larger, &QPushButton::clicked, this, [this]() { zoom(1.25); });
        resize(kPreviewWidth, kPreviewHeight);
        // The sheet's width fits the window at first.
        scale_ = std::min(1.0, (kPreviewWidth - 60) / sheetOf(setup.landscape).width());
        // Gives the pages their first size. Portrait starts at 1.0, since 840 / 794 is cut to
        // that; landscape starts at 840 / 1122, about 0.75.
        zoom(1.0);
    }
    // Stays 0 when the preview is closed without printing, which therefore counts as success and
    // not as cancelled.
    int result = 0;

private:
    void zoom(double factor) {
        // The limit applies to the running scale: from 1.0 the seventh step up would be 4.77 and
        // stops at 4.0, and the next step down gives 3.2.
        scale_ = std::clamp(scale_ * factor, 0.3, 4.0);
        for (PageView* v : views_) v->setScale(scale_);
    }
    void printPages() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setDocName(QString::fromStdString(setup_.title));
        printer.setPageLayout(layoutOf(setup_.landscape));
        QPrintDialog dialog(&printer, this);
        // Cancelling the print dialog returns to the preview with the setup unchanged.
        if (dialog.exec() != QDialog::Accepted) return;
        setup_.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        result = printOn(printer, setup_, draw_);
        // Closes the preview whether or not printing worked, so that the caller gets the result
        // and can report an error.
        accept();
    }
    UiReportSetup& setup_;
    const UiReportPage& draw_;
    std::vector<PageView*> views_;
    double scale_ = 1.0;
};

// Returns 0 when done, 1 when cancelled in the print dialog, -1 on failure.
int reportPrinter(UiReportSetup& setup, const UiReportPage& draw, bool preview) {
    // A queued answer takes the scripted way even with a display, where the dialog would otherwise
    // wait for a user.
    if (uiIsHeadless() || !uiimpl::st().script.empty())
        return reportHeadless(setup, draw, preview ? "preview" : "printer");
    if (preview) {
        logReport("preview", setup, "");
        Preview dialog(setup, draw, uiimpl::dialogOwner());
        dialog.exec();
        return dialog.result;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(setup.title));
    printer.setPageLayout(layoutOf(setup.landscape));
    QPrintDialog dialog(&printer, uiimpl::dialogOwner());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The orientation chosen is kept even when the dialog was cancelled.
    setup.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    // Logged once the dialog has closed, since the answer is part of the record.
    logReport("printer", setup, accepted ? "ok" : "cancel");
    if (!accepted) return 1;
    return printOn(printer, setup, draw);
}

int runReport(UiReportSetup& setup, const UiReportPage& draw) {
    switch (setup.target) {
    case UI_REPORT_PDF: return reportPdf(setup, draw);
    case UI_REPORT_PNG: return reportPng(setup, draw);
    case UI_REPORT_PREVIEW: return reportPrinter(setup, draw, true);
    case UI_REPORT_PRINTER: return reportPrinter(setup, draw, false);
    }
    // Reached for a target outside the enumeration; uiReport then fills in the error.
    return -1;
}

uigeom::AxisMap xMapOf(const UiReportArea& a) {
    return uigeom::AxisMap{a.x0, a.x1, a.left, a.width, false};
}
uigeom::AxisMap yMapOf(const UiReportArea& a) {
    return uigeom::AxisMap{a.y0, a.y1, a.top, a.height, true};
}

// Lowest and highest value of each column, joined into one line that runs
// down or up each column from the end nearest the previous one.
void drawColumns(QPainter& painter, const std::vector<uigeom::Column>& cols, const uigeom::AxisMap& xm,
                 const uigeom::AxisMap& ym) {
    QPolygonF line;
    // Width of a column in page pixels; each is drawn at its middle. With 200 columns over 100
    // pixels the step is 0.5 and the first stroke lies 0.25 from the left edge.
    const double step = xm.length / static_cast<double>(cols.size());
    for (std::size_t c = 0; c < cols.size(); ++c) {
        // A column without values ends the line, so a gap in the data stays a gap on paper.
        if (!cols[c].has) {
            if (line.size() > 1) painter.drawPolyline(line);
            line.clear();
            continue;
        }
        const double x = xm.p0 + (static_cast<double>(c) + 0.5) * step;
        double a = clampPixel(ym.toPixel(cols[c].lo)), b = clampPixel(ym.toPixel(cols[c].hi));
        // Begins at the end nearer to where the line stopped. After a stop at y 40, a column from
        // 90 to 50 is swapped to run from 50 to 90, for a join of 10 pixels instead of 50.
        if (!line.isEmpty() && std::abs(line.back().y() - b) < std::abs(line.back().y() - a)) std::swap(a, b);
        line.append(QPointF(x, a));
        line.append(QPointF(x, b));
    }
    if (line.size() > 1) painter.drawPolyline(line);
}

} // namespace

// Entry point for all targets. The setup is also output: it receives the error, its path and, from
// the print dialogs, the orientation.
int uiReport(UiReportSetup& setup, const UiReportPage& draw) {
    setup.error = UI_REPORT_OK;
    setup.errorPath.clear();
    bool& busy = uiimpl::st().reportBusy;
    // The dialogs run an event loop, so a second call can arrive during the first. It is refused,
    // since the state has room for just one current page.
    if (busy || !draw) return -1;
    busy = true;
    const int result = runReport(setup, draw);
    busy = false;
    // Gives a reason to failures that recorded none, such as an unknown target.
    if (result < 0 && setup.error == UI_REPORT_OK) setup.error = UI_REPORT_COMPOSE_FAILED;
    return result;
}

// Height comes before width in the parameters. Fractions are cut off, so portrait gives 1122 and
// 793.
void uiReportSheetSize(bool landscape, int& height, int& width) {
    const QSizeF sheet = sheetOf(landscape);
    height = static_cast<int>(sheet.height());
    width = static_cast<int>(sheet.width());
}

// On -1 both outputs keep their values.
int uiReportPageSize(int report, int& height, int& width) {
    const Report* r = reportOf(report);
    if (!r) return -1;
    height = static_cast<int>(r->sheet.height());
    width = static_cast<int>(r->sheet.width());
    return 0;
}

// In page pixels and without a report, so a page can be laid out before it is drawn. It uses the
// same font as uiReportText, and so the measures agree.
double uiReportTextWidth(const std::string& text, const UiReportFont& font) {
    return QFontMetricsF(fontOf(font)).horizontalAdvance(QString::fromStdString(text));
}

double uiReportLineHeight(const UiReportFont& font) {
    return QFontMetricsF(fontOf(font)).height();
}

int uiReportText(int report, double top, double left, const std::string& text, const UiReportFont& font,
                 bool centred, double maxWidth, int rgb) {
    Report* r = reportOf(report);
    if (!r) return -1;
    const QFont f = fontOf(font);
    const QFontMetricsF metrics(f);
    QString shown = QString::fromStdString(text);
    // A maximum of zero or less means no limit.
    if (maxWidth > 0) shown = metrics.elidedText(shown, Qt::ElideRight, maxWidth);
    const double width = metrics.horizontalAdvance(shown);
    r->painter->setFont(f);
    r->painter->setPen(colorOf(rgb));
    // `top` is the upper edge of the text while Qt draws from the baseline, hence the ascent. For
    // centred text `left` is the middle: at 400 a text 100 wide starts at 350.
    r->painter->drawText(QPointF(centred ? left - width / 2 : left, top + metrics.ascent()), shown);
    return 0;
}

int uiReportLine(int report, double x0, double y0, double x1, double y1, const UiReportPen& pen) {
    Report* r = reportOf(report);
    if (!r) return -1;
    r->painter->setPen(penOf(pen));
    r->painter->drawLine(QPointF(x0, y0), QPointF(x1, y1));
    return 0;
}

int uiReportRect(int report, double top, double left, double height, double width, const UiReportPen& pen,
                 int fillRgb) {
    Report* r = reportOf(report);
    if (!r) return -1;
    r->painter->setPen(penOf(pen));
    r->painter->setBrush(fillRgb == UI_TRANSPARENT ? QBrush(Qt::NoBrush) : QBrush(colorOf(fillRgb)));
    r->painter->drawRect(QRectF(left, top, width, height));
    // The brush would otherwise stay on the painter and fill later shapes of the page.
    r->painter->setBrush(Qt::NoBrush);
    return 0;
}

int uiReportPlot(int report, const UiReportArea& area, int panel, int control, int plot,
                 const UiReportPen& pen) {
    Report* r = reportOf(report);
    // Each step of this chain gives null if the one before did, so a missing control, another kind
    // of control and an unknown plot all end in the same -1.
    uiimpl::Control* c = uiimpl::ctrlOf(panel, control);
    auto* graph = c ? dynamic_cast<uiimpl::GraphWidget*>(c->widget.data()) : nullptr;
    const uiimpl::GraphWidget::Plot* p = graph ? graph->plot(plot) : nullptr;
    if (!r || !p || p->kind != uiimpl::GraphWidget::Kind::Trace) return -1;
    if (area.width <= 0 || area.height <= 0 || area.x1 <= area.x0) return -1;
    const UiSerie& serie = *p->serie;
    auto [i0, i1] = uigeom::visibleRange(serie, area.x0, area.x1);
    // One sample beyond each edge, so lines run to the border of the area.
    if (i0 > 0) --i0;
    // The range is half open: samples 100 to 199 are 100 and 200, and widen to 99 and 201 if the
    // trace goes on both ways.
    if (i1 < serie.size()) ++i1;
    // No samples in view is not an error; the area stays empty.
    if (i0 >= i1) return 0;
    QPainter& painter = *r->painter;
    painter.save();
    // Cuts off the added samples at the border, as well as values beyond the y range.
    painter.setClipRect(QRectF(area.left, area.top, area.width, area.height), Qt::IntersectClip);
    painter.setPen(penOf(pen));
    const uigeom::AxisMap xm = xMapOf(area), ym = yMapOf(area);
    // No finer than the device shows nor than a fifth of a millimetre (the pen is wider).
    const int columns = std::max(1, static_cast<int>(std::min(area.width * r->devicePerPage,
                                                              area.width / (kColumnMm * kPagePixelsPerMm))));
    // Up to two samples a column the samples themselves are drawn; beyond that, columns lose
    // nothing visible. An area 600 wide in a 1200 dpi PDF has 793 columns, so up to 1586 samples
    // go out as they are. A preview at scale 0.5 has 300 columns and changes over at 600.
    if (i1 - i0 <= 2 * static_cast<int64_t>(columns))
        drawSerieLine(painter, serie, i0, i1, p->steps, xm, ym);
    else
        drawColumns(painter, uigeom::columnMinMax(serie, area.x0, area.x1, columns), xm, ym);
    painter.restore();
    return 0;
}

int uiReportTimeAxis(int report, const UiReportArea& area, double unit, const std::string& unitName,
                     const UiReportFont& font, double origin) {
    Report* r = reportOf(report);
    // Checked here because the mapping needs a range and a width above zero.
    if (!r || area.width <= 0 || area.x1 <= area.x0) return -1;
    const QFontMetricsF metrics(fontOf(font));
    const uigeom::AxisMap xm = xMapOf(area);
    const double bottom = area.top + area.height;
    // The label widths are measured with the font they are drawn in, so that the gap between them
    // holds on paper. A unit of zero or less counts as 1.
    const std::vector<uigeom::AxisLabel> labels = uigeom::timeLabels(
        xm, unit > 0 ? unit : 1.0, kTimeLabelGap,
        [&metrics](const std::string& text) {
            return metrics.horizontalAdvance(QString::fromStdString(text));
        },
        origin);
    for (const uigeom::AxisLabel& l : labels) {
        const double at = xm.toPixel(l.value);
        // The tick goes 3 page pixels down from the area, and the labels begin where it ends.
        uiReportLine(report, at, bottom, at, bottom + 3, UiReportPen{0x000000, 0.2, UI_LINE_SOLID});
        uiReportText(report, bottom + 3, l.left, l.text, font);
    }
    // The unit name stands on the line of the labels, ending 4 page pixels left of the area; the
    // page must leave room for it there.
    const double w = metrics.horizontalAdvance(QString::fromStdString(unitName));
    uiReportText(report, bottom + 3, area.left - w - 4, unitName, font);
    return 0;
}
