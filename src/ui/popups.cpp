// Pop-ups: messages, questions, text prompts, file and directory selection,
// modal panels and progress dialogs. Each one takes a queued script answer
// when there is one and never blocks without a display, so tests and
// headless runs go straight through; every pop-up is written to a log.
#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cctype>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"

namespace uiimpl {

bool scriptTake(std::string& answer) {
    State& s = st();
    if (s.script.empty()) return false;
    answer = s.script.front();
    s.script.pop_front();
    return true;
}

void logPopup(const std::string& kind, const std::string& title, const std::string& text,
              const std::string& answer) {
    st().popupLog.push_back(UiPopupRecord{kind, title, text, answer});
}

QWidget* dialogOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // None active (the focus is elsewhere): the largest window shown.
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip) continue;
        const QSize z = w->size();
        if (!owner || z.width() * z.height() > owner->width() * owner->height()) owner = w;
    }
    return owner;
}

// For dialogs that live apart from their owner (panels, progress): a dialog
// window owned by it, which the window manager keeps above it, without tying
// their lifetimes.
static void ownDialog(QWidget* dialog) {
    QWidget* owner = dialogOwner();
    if (!owner || owner == dialog || !owner->windowHandle()) return;
    if (dialog->windowType() != Qt::Dialog)
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    dialog->winId(); // its native window, to be owned
    dialog->windowHandle()->setTransientParent(owner->windowHandle());
}

} // namespace uiimpl

using namespace uiimpl;

namespace {

constexpr const char* kPromptCancel = "\x18";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void uiMessage(const std::string& title, const std::string& text) {
    logPopup("message", title, text, "");
    if (uiIsHeadless() || !st().script.empty()) return;
    QMessageBox box(QMessageBox::NoIcon, q(title), q(text), QMessageBox::Ok, dialogOwner());
    box.exec();
}

int uiChoice(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
             int enterButton, int escapeButton) {
    const int count = static_cast<int>(buttons.size());
    int chosen = enterButton;
    std::string answer;
    if (scriptTake(answer)) {
        chosen = std::atoi(answer.c_str());
        if (chosen < 1 || chosen > count) chosen = escapeButton;
    } else if (!uiIsHeadless() && count > 0) {
        QMessageBox box(QMessageBox::Question, q(title), q(text), QMessageBox::NoButton, dialogOwner());
        std::vector<QPushButton*> made;
        for (const std::string& b : buttons) made.push_back(box.addButton(q(b), QMessageBox::ActionRole));
        if (enterButton >= 1 && enterButton <= count) box.setDefaultButton(made[enterButton - 1]);
        if (escapeButton >= 1 && escapeButton <= count) box.setEscapeButton(made[escapeButton - 1]);
        box.exec();
        chosen = escapeButton;
        for (int i = 0; i < count; ++i)
            if (box.clickedButton() == made[i]) chosen = i + 1;
    }
    logPopup("choice", title, text, std::to_string(chosen));
    return chosen;
}

int uiPrompt(const std::string& title, const std::string& text, std::string& answer) {
    std::string scripted;
    int result = 0;
    if (scriptTake(scripted)) {
        result = scripted == kPromptCancel ? 0 : 1;
        if (result) answer = scripted;
    } else if (!uiIsHeadless()) {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(dialogOwner(), q(title), q(text), QLineEdit::Normal, q(answer), &ok);
        if (ok) {
            answer = typed.toStdString();
            result = 1;
        }
    }
    logPopup("prompt", title, text, result ? answer : std::string());
    return result;
}

int uiFileSelect(const std::string& title, const std::string& directory, const std::string& filter, bool save,
                 std::string& path) {
    std::string chosen;
    if (!scriptTake(chosen) && !uiIsHeadless()) {
        const QString picked =
            save ? QFileDialog::getSaveFileName(dialogOwner(), q(title), q(directory), q(filter))
                 : QFileDialog::getOpenFileName(dialogOwner(), q(title), q(directory), q(filter));
        chosen = picked.toStdString();
    }
    logPopup("file", title, directory, chosen);
    if (chosen.empty()) return 0;
    path = chosen;
    return 1;
}

int uiDirSelect(const std::string& title, const std::string& directory, std::string& path) {
    std::string chosen;
    if (!scriptTake(chosen) && !uiIsHeadless())
        chosen = QFileDialog::getExistingDirectory(dialogOwner(), q(title), q(directory)).toStdString();
    logPopup("dir", title, directory, chosen);
    if (chosen.empty()) return 0;
    path = chosen;
    return 1;
}

int uiColorSelect(const std::string& title, int& rgb) {
    std::string chosen;
    if (!scriptTake(chosen) && !uiIsHeadless()) {
        const QColor c = QColorDialog::getColor(toQColor(rgb & 0xFFFFFF), dialogOwner(), q(title));
        if (c.isValid()) chosen = c.name().mid(1).toStdString();
    }
    const bool valid = chosen.size() == 6 && std::all_of(chosen.begin(), chosen.end(), [](unsigned char c) {
                           return std::isxdigit(c) != 0;
                       });
    logPopup("color", title, "", valid ? chosen : std::string());
    if (!valid) return 0;
    rgb = static_cast<int>(std::strtol(chosen.c_str(), nullptr, 16));
    return 1;
}

int uiDisplayPanelAbove(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    if (!uiIsHeadless()) ownDialog(p->frame);
    return uiDisplayPanel(panel);
}

int uiPopupPanel(int panel) {
    Panel* p = panelOf(panel);
    if (!p) return -1;
    logPopup("panel", p->title, "", "");
    if (!uiIsHeadless()) ownDialog(p->frame);
    uiDisplayPanel(panel);
    auto open = [panel] { return panelOf(panel) && panelOf(panel)->visible; };
    std::string answer;
    while (open() && scriptTake(answer)) {
        st().popupLog.back().answer += (st().popupLog.back().answer.empty() ? "" : ",") + answer;
        dispatch(panel, std::atoi(answer.c_str()), UI_EVENT_COMMIT);
    }
    if (!open()) return 0;
    if (uiIsHeadless()) return -1;
    p = panelOf(panel);
    QPointer<PanelFrame> frame = p->frame;
    frame->setWindowModality(Qt::ApplicationModal);
    frame->show();
    // The first field the user can type in has the keyboard, its text selected.
    for (auto* edit : frame->findChildren<QLineEdit*>()) {
        if (edit->isEnabled() && edit->isVisibleTo(frame) && !edit->isReadOnly()) {
            frame->activateWindow();
            edit->setFocus();
            edit->selectAll();
            break;
        }
    }
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!open()) loop.quit();
    });
    watch.start(30);
    loop.exec();
    if (frame) frame->setWindowModality(Qt::NonModal);
    return 0;
}

int uiProgressOpen(const std::string& title, const std::string& label, bool cancellable) {
    const int handle = st().nextProgress++;
    st().progressCost = {}; // a new task: what the screen took for the last one says nothing
    std::unique_ptr<QWidget> dialog;
    if (!uiIsHeadless()) {
        auto* d = new QProgressDialog(q(label), cancellable ? QObject::tr("Cancel") : QString(), 0, 100);
        ownDialog(d);
        d->setWindowTitle(q(title));
        d->setWindowModality(Qt::ApplicationModal);
        d->setMinimumDuration(0);
        if (!cancellable) d->setCancelButton(nullptr);
        d->setAutoClose(false);
        d->setAutoReset(false);
        d->setValue(0);
        d->show();
        dialog.reset(d);
    }
    st().progress[handle] = std::move(dialog);
    st().progressCancellable[handle] = cancellable;
    logPopup("progress", title, label, "");
    return handle;
}

int uiProgressUpdate(int progress, int percent, bool processEvents) {
    auto it = st().progress.find(progress);
    if (it == st().progress.end()) return 0;
    const bool cancellable = st().progressCancellable[progress];
    // A task reports every step, but the screen follows at most every
    // kProgressRefresh: the windows it builds are not painted anew at each
    // step (a modal dialog's new value lets events run as well). Nor more
    // often than every four times what it took to follow the last time: the
    // windows grow with the task (thousands of graphs and tree rows), and the
    // task keeps at least four fifths of the time.
    const auto now = std::chrono::steady_clock::now();
    const auto pausa = std::max<std::chrono::steady_clock::duration>(kProgressRefresh, 4 * st().progressCost);
    if (now - st().progressShown >= pausa || percent >= 100) {
        if (auto* d = static_cast<QProgressDialog*>(it->second.get()))
            d->setValue(std::clamp(percent, 0, 100));
        if (processEvents) uiProcessEvents();
        st().progressShown = std::chrono::steady_clock::now();
        st().progressCost = st().progressShown - now;
    }
    // Scripts cancel with a queued "cancel"; other answers wait for their pop-up.
    State& s = st();
    if (cancellable && !s.script.empty() && s.script.front() == "cancel") {
        s.script.pop_front();
        return 1;
    }
    it = s.progress.find(progress);
    if (it == s.progress.end()) return 0;
    auto* d = static_cast<QProgressDialog*>(it->second.get());
    return cancellable && d && d->wasCanceled() ? 1 : 0;
}

int uiProgressSetLabel(int progress, const std::string& label) {
    auto it = st().progress.find(progress);
    if (it == st().progress.end()) return -1;
    if (auto* d = static_cast<QProgressDialog*>(it->second.get())) d->setLabelText(q(label));
    return 0;
}

int uiProgressClose(int progress) {
    auto it = st().progress.find(progress);
    if (it == st().progress.end()) return -1;
    if (QWidget* d = it->second.release()) {
        d->hide();
        d->deleteLater();
    }
    st().progress.erase(progress);
    st().progressCancellable.erase(progress);
    return 0;
}

void uiScriptPush(const std::string& answer) {
    st().script.push_back(answer);
}

void uiScriptClear() {
    st().script.clear();
}

int uiScriptPending() {
    return static_cast<int>(st().script.size());
}

const std::vector<UiPopupRecord>& uiPopupLog() {
    return st().popupLog;
}

void uiClearPopupLog() {
    st().popupLog.clear();
}

std::string uiLastMessage() {
    const auto& log = st().popupLog;
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->kind == "message") return it->text;
    return {};
}
