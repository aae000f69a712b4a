// Reports on paged devices. One report is composed at a time; its painter is
// scaled from page pixels (1/96 inch) to the device's own resolution, so
// that a PDF or a printer gets vector lines and texts, not a screen image.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QWidget>
#include <vector>

#include "ui/impl/engine.h"
#include "ui/ui.h"
#include "ui/ui_testing.h"

namespace {

constexpr double kPagePixelsPerInch = 96.0;
constexpr int kReportHandle = 1;

// The report being composed.
struct Report {
    QPainter* painter = nullptr;
    QPagedPaintDevice* paged = nullptr;    // PDF and printers
    std::vector<QImage>* images = nullptr; // PNG pages
    int dpi = 96;
    QSizeF sheet; // page pixels
    bool failed = false;
};
Report* mReport = nullptr;

Report* reportOf(int report) {
    return report == kReportHandle ? mReport : nullptr;
}

QPageLayout layoutOf(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QSizeF sheetOf(const QPageLayout& layout) {
    return layout.fullRect(QPageLayout::Inch).size() * kPagePixelsPerInch;
}

void beginPage(Report& r) {
    r.painter->resetTransform();
    const double scale = r.dpi / kPagePixelsPerInch;
    r.painter->scale(scale, scale);
}

// Runs `compose` with the painter on a paged device (PDF writer, printer).
int composeOn(QPagedPaintDevice& device, const UiReportCompose& compose) {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    Report r;
    r.painter = &painter;
    r.paged = &device;
    r.dpi = device.logicalDpiX();
    r.sheet = sheetOf(device.pageLayout());
    mReport = &r;
    beginPage(r);
    const int result = compose(kReportHandle);
    mReport = nullptr;
    const bool ended = painter.end();
    return result == 0 && !r.failed && ended ? 0 : -1;
}

void startImage(Report& r) {
    // The painter leaves the last page before the list of pages may move it.
    if (r.painter->isActive()) r.painter->end();
    const int w = static_cast<int>(r.sheet.width() * r.dpi / kPagePixelsPerInch);
    const int h = static_cast<int>(r.sheet.height() * r.dpi / kPagePixelsPerInch);
    r.images->emplace_back(w, h, QImage::Format_RGB32);
    QImage& image = r.images->back();
    if (image.isNull()) {
        r.failed = true;
        return;
    }
    image.setDotsPerMeterX(static_cast<int>(r.dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(r.dpi / 0.0254));
    image.fill(Qt::white);
    r.painter->begin(&image);
    beginPage(r);
}

// "NAME.png" gives NAME-1.png, NAME-2.png, ...
QString pngPageName(const QString& path, int page) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(page) + suffix);
}

int writePng(const UiReportSetup& setup, const std::vector<QImage>& images) {
    std::vector<QString> written;
    for (size_t i = 0; i < images.size(); ++i) {
        QSaveFile file(pngPageName(QString::fromStdString(setup.path), static_cast<int>(i + 1)));
        const bool ok = file.open(QIODevice::WriteOnly) && images[i].save(&file, "PNG") && file.commit();
        if (!ok) {
            file.cancelWriting();
            for (const QString& name : written) QFile::remove(name);
            return -1;
        }
        written.push_back(file.fileName());
    }
    return 0;
}

int reportPng(UiReportSetup& setup, const UiReportCompose& compose) {
    std::vector<QImage> images;
    QPainter painter;
    Report r;
    r.painter = &painter;
    r.images = &images;
    r.dpi = setup.dpi > 0 ? setup.dpi : 150;
    r.sheet = sheetOf(layoutOf(setup.landscape));
    mReport = &r;
    startImage(r);
    const int result = r.failed ? -1 : compose(kReportHandle);
    mReport = nullptr;
    if (painter.isActive()) painter.end();
    if (result != 0 || r.failed) return -1;
    return writePng(setup, images);
}

int reportPdf(UiReportSetup& setup, const UiReportCompose& compose) {
    QSaveFile file(QString::fromStdString(setup.path));
    if (!file.open(QIODevice::WriteOnly)) return -1;
    int result = -1;
    {
        QPdfWriter writer(&file);
        writer.setTitle(QString::fromStdString(setup.title));
        writer.setCreator(QStringLiteral("oscview"));
        writer.setPageLayout(layoutOf(setup.landscape));
        result = composeOn(writer, compose);
    }
    if (result != 0 || !file.commit()) {
        file.cancelWriting();
        return -1;
    }
    return 0;
}

void logReport(const char* kind, const UiReportSetup& setup, const std::string& answer) {
    uiimpl::st().popupLog.push_back(UiPopupRecord{kind, setup.title, "", answer});
}

// Without a display the dialogs answer as scripted (default: accepted) and
// the pages are composed into a PDF in memory, so that the same drawing runs.
int reportHeadless(UiReportSetup& setup, const UiReportCompose& compose, const char* kind) {
    std::string answer = "ok";
    uiimpl::scriptTake(answer);
    if (answer == "landscape" || answer == "portrait") setup.landscape = answer == "landscape";
    logReport(kind, setup, answer);
    if (answer == "cancel") return 1;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layoutOf(setup.landscape));
    return composeOn(writer, compose);
}

int reportPrinter(UiReportSetup& setup, const UiReportCompose& compose, bool preview) {
    if (uiIsHeadless() || !uiimpl::st().script.empty())
        return reportHeadless(setup, compose, preview ? "preview" : "printer");
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(setup.title));
    printer.setPageLayout(layoutOf(setup.landscape));
    if (preview) {
        logReport("preview", setup, "");
        QPrintPreviewDialog dialog(&printer, uiimpl::dialogOwner());
        dialog.setWindowTitle(QString::fromStdString(setup.title));
        int result = 0;
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&](QPrinter* p) { result = composeOn(*p, compose); });
        dialog.exec();
        return result;
    }
    QPrintDialog dialog(&printer, uiimpl::dialogOwner());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The orientation chosen is kept even when the dialog was cancelled.
    setup.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    logReport("printer", setup, accepted ? "ok" : "cancel");
    if (!accepted) return 1;
    return composeOn(printer, compose);
}

} // namespace

int uiReport(UiReportSetup& setup, const UiReportCompose& compose) {
    if (mReport || !compose) return -1;
    switch (setup.target) {
    case UI_REPORT_PDF: return reportPdf(setup, compose);
    case UI_REPORT_PNG: return reportPng(setup, compose);
    case UI_REPORT_PREVIEW: return reportPrinter(setup, compose, true);
    case UI_REPORT_PRINTER: return reportPrinter(setup, compose, false);
    }
    return -1;
}

int uiReportPageSize(int report, int& height, int& width) {
    const Report* r = reportOf(report);
    if (!r) return -1;
    height = static_cast<int>(r->sheet.height());
    width = static_cast<int>(r->sheet.width());
    return 0;
}

int uiReportNewPage(int report) {
    Report* r = reportOf(report);
    if (!r) return -1;
    if (r->images) {
        startImage(*r);
    } else if (!r->paged->newPage()) {
        r->failed = true;
        return -1;
    } else {
        beginPage(*r);
    }
    return r->failed ? -1 : 0;
}

int uiReportText(int report, int top, int left, const std::string& text, const UiReportFont& font,
                 bool centred, int maxWidth) {
    Report* r = reportOf(report);
    if (!r) return -1;
    QFont f;
    f.setPixelSize(std::max(1, static_cast<int>(font.points * kPagePixelsPerInch / 72.0 + 0.5)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    r->painter->setFont(f);
    r->painter->setPen(Qt::black);
    const QFontMetrics metrics(f, r->painter->device());
    QString shown = QString::fromStdString(text);
    if (maxWidth > 0) shown = metrics.elidedText(shown, Qt::ElideRight, maxWidth);
    const int width = metrics.horizontalAdvance(shown);
    const int x = centred ? left - width / 2 : left;
    r->painter->drawText(QPointF(x, top + metrics.ascent()), shown);
    return 0;
}

int uiReportFrame(int report, int top, int left, int height, int width) {
    Report* r = reportOf(report);
    if (!r) return -1;
    r->painter->setPen(QPen(Qt::black, 1));
    r->painter->setBrush(Qt::NoBrush);
    r->painter->drawRect(QRectF(left, top, width, height));
    return 0;
}

int uiReportDrawCtrl(int report, int panel, int control, int top, int left, int height, int width) {
    Report* r = reportOf(report);
    uiimpl::Control* c = uiimpl::ctrlOf(panel, control);
    if (!r || !c || !c->widget || height <= 0 || width <= 0) return -1;
    QWidget* widget = c->widget;
    widget->ensurePolished();
    const QSize size = widget->size();
    if (size.isEmpty()) return -1;
    r->painter->save();
    r->painter->translate(left, top);
    r->painter->scale(static_cast<double>(width) / size.width(), static_cast<double>(height) / size.height());
    widget->render(r->painter, QPoint(), QRegion(), QWidget::DrawChildren);
    r->painter->restore();
    return 0;
}
