#include "ui/help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace {
QPointer<QTextBrowser> gHelp;
std::string gShown;
} // namespace

int uiShowHelpFile(const std::string& path, const std::string& title) {
    if (QApplication::instance() == nullptr) return -1;
    if (gHelp.isNull()) {
        gHelp = new QTextBrowser();
        gHelp->setAttribute(Qt::WA_DeleteOnClose);
        gHelp->setOpenExternalLinks(false);
        gHelp->resize(720, 600);
        QObject::connect(gHelp, &QObject::destroyed, [] { gShown.clear(); });
    }
    gHelp->setWindowTitle(QString::fromStdString(title));
    const QString file = QString::fromStdString(path);
    if (QFileInfo::exists(file))
        gHelp->setSource(QUrl::fromLocalFile(file));
    else
        gHelp->setPlainText(QStringLiteral("%1\n\n%2").arg(file, QStringLiteral("?")));
    gShown = path;
    gHelp->show();
    gHelp->raise();
    return 0;
}

std::string uiHelpFileShown() {
    return gShown;
}
