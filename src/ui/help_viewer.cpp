/*
 * Keeps one reusable text browser window for the guide and works out which section suits the place
 * where F1 is pressed. An application-wide event filter catches the key, climbs the parents of the
 * widget that received it for a section name and hands that to the registered opener. The window,
 * the opener and the record of what is shown live in the shared engine state.
 */
#include "ui/help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"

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
    // Closing deletes the window, so this empties the record of what it showed; the QPointer in
    // the state goes null by itself and the next call makes a new viewer.
    QObject::connect(visor, &QObject::destroyed, [] {
        uiimpl::st().helpShown.clear();
        uiimpl::st().helpSectionShown.clear();
    });
    s.help = visor;
    return visor;
}

// The `help` of a control or panel that holds `o`, the nearest first.
std::string sSeccion(QObject* o) {
    int control = 0;
    for (; o; o = o->parent()) {
        // The innermost control wins: once an id is held, outer ones are ignored until a panel is
        // reached.
        if (control == 0 && o->property("uiControl").isValid()) control = o->property("uiControl").toInt();
        const QVariant panel = o->property("uiPanel");
        if (!panel.isValid()) continue;
        if (const uiimpl::Control* c = control ? uiimpl::ctrlOf(panel.toInt(), control) : nullptr;
            c && !c->help.empty())
            return c->help;
        if (const uiimpl::Panel* p = uiimpl::panelOf(panel.toInt()); p && !p->help.empty()) return p->help;
        // Control ids belong to their panel. Without this reset, control 5 of panel 2 inside panel
        // 1 would next be looked up as control 5 of panel 1.
        control = 0;
    }
    return {};
}

// The section of the window in use: the one holding the keyboard focus,
// else the active panel.
std::string sSeccionEnUso(QObject* foco) {
    std::string seccion = sSeccion(foco);
    if (const uiimpl::Panel* p = uiimpl::panelOf(uiimpl::st().activePanel); seccion.empty() && p)
        seccion = sSeccion(p->frame.data());
    return seccion;
}

class TeclaAyuda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Qt also offers the press to the window object before the widget; skipping non-widgets
        // avoids answering it there.
        if (e->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1 || !uiimpl::st().helpKey) return false;
        // The key goes to the widget with the focus.
        uiimpl::st().helpKey(sSeccionEnUso(watched));
        // Consumes the key, so neither the widget nor its parents see it.
        return true;
    }
};

} // namespace

std::string uiHelpSectionInUse() {
    return sSeccionEnUso(QApplication::focusWidget());
}

int uiSimulateHelpKey(int panel, int control) {
    QWidget* w = uiimpl::positionWidget(panel, control);
    if (!w) return -1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent synchronously through the application's filters, so the opener has run by the time this
    // returns.
    QCoreApplication::sendEvent(w, &press);
    return 0;
}

void uiSetHelpKey(void (*open)(const std::string& section)) {
    uiimpl::State& s = uiimpl::st();
    if (!s.helpKey && qApp) qApp->installEventFilter(new TeclaAyuda(qApp));
    s.helpKey = open;
}

int uiShowHelpFile(const std::string& path, const std::string& title, const std::string& section) {
    if (QApplication::instance() == nullptr) return -1;
    QTextBrowser* visor = pVisor();
    visor->setWindowTitle(QString::fromStdString(title));
    const QString file = QString::fromStdString(path);
    QUrl url = QUrl::fromLocalFile(file);
    if (!section.empty()) url.setFragment(QString::fromStdString(section));
    if (QFileInfo::exists(file))
        visor->setSource(url);
    else
        visor->setPlainText(QStringLiteral("%1\n\n%2").arg(file, QStringLiteral("?")));
    // Recorded even when the file is missing and the window shows its path and "?".
    uiimpl::st().helpShown = path;
    uiimpl::st().helpSectionShown = section;
    visor->show();
    visor->raise();
    return 0;
}

std::string uiHelpFileShown() {
    return uiimpl::st().helpShown;
}

std::string uiHelpSectionShown() {
    return uiimpl::st().helpSectionShown;
}
