#include "ui/help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "ui/impl/engine.h"

namespace {

// The viewer, made on first use and kept in the engine's state until the
// user closes it.
QTextBrowser* pVisor() {
    uiimpl::State& s = uiimpl::st();
    if (auto* visor = qobject_cast<QTextBrowser*>(s.help.data())) return visor;
    auto* visor = new QTextBrowser();
    visor->setAttribute(Qt::WA_DeleteOnClose);
    visor->setOpenExternalLinks(false);
    visor->resize(720, 600);
    QObject::connect(visor, &QObject::destroyed, [] { uiimpl::st().helpShown.clear(); });
    s.help = visor;
    return visor;
}

} // namespace

int uiShowHelpFile(const std::string& path, const std::string& title) {
    if (QApplication::instance() == nullptr) return -1;
    QTextBrowser* visor = pVisor();
    visor->setWindowTitle(QString::fromStdString(title));
    const QString file = QString::fromStdString(path);
    if (QFileInfo::exists(file))
        visor->setSource(QUrl::fromLocalFile(file));
    else
        visor->setPlainText(QStringLiteral("%1\n\n%2").arg(file, QStringLiteral("?")));
    uiimpl::st().helpShown = path;
    visor->show();
    visor->raise();
    return 0;
}

std::string uiHelpFileShown() {
    return uiimpl::st().helpShown;
}
