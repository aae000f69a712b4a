// What the user does to the widgets reaches the callbacks as engine events.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <tuple>

#include "ui/impl/engine.h"
#include "ui/impl/panel_frame.h"
#include "ui_fixture.h"

namespace {

QWidget* widgetOf(int panel, int control) {
    uiimpl::Control* c = uiimpl::ctrlOf(panel, control);
    return c ? c->widget.data() : nullptr;
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

std::vector<int> eventKinds(int control) {
    std::vector<int> kinds;
    for (const SeenEvent& e : seenEvents())
        if (e.control == control) kinds.push_back(e.event);
    return kinds;
}

} // namespace

class WidgetEvents : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {"cbControl", "cbGraph", "cbTree", "cbPanel"})
            uiRegisterCallback(name, recordEvent);
        p = load(1);
        uiDisplayPanel(p);
    }
    int p = 0;
};

TEST_F(WidgetEvents, ButtonsRingsAndNumbers) {
    static_cast<QPushButton*>(widgetOf(p, 10))->click();
    EXPECT_EQ(eventKinds(10), std::vector<int>{UI_EVENT_COMMIT});

    uiSetCtrlCallback(p, 12, "cbControl");
    static_cast<QPushButton*>(widgetOf(p, 12))->click(); // the toggle goes off
    EXPECT_EQ(eventKinds(12), (std::vector<int>{UI_EVENT_VALUE_CHANGED, UI_EVENT_COMMIT}));
    EXPECT_EQ(uiGetCtrlInt(p, 12), 0);

    auto* ring = static_cast<QComboBox*>(widgetOf(p, 6));
    ring->setCurrentIndex(2);
    emit ring->activated(2);
    EXPECT_EQ(eventKinds(6), (std::vector<int>{UI_EVENT_VALUE_CHANGED, UI_EVENT_COMMIT}));
    EXPECT_EQ(uiGetCtrlInt(p, 6), 3);

    static_cast<QDoubleSpinBox*>(widgetOf(p, 2))->setValue(43);
    EXPECT_EQ(eventKinds(2), (std::vector<int>{UI_EVENT_VALUE_CHANGED, UI_EVENT_COMMIT}));
    EXPECT_EQ(uiGetCtrlInt(p, 2), 43);

    seenEvents().clear();
    uiSetCtrlInt(p, 2, 50); // the program's own changes raise nothing
    uiSetCtrlInt(p, 6, 1);
    EXPECT_TRUE(seenEvents().empty());
}

TEST_F(WidgetEvents, GraphMouseButtonsAndMovesAreRelativeToTheControl) {
    QWidget* graph = widgetOf(p, 8);
    mouse(graph, QEvent::MouseButtonPress, QPoint(100, 60), Qt::LeftButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseMove, QPoint(110, 61), Qt::NoButton, Qt::LeftButton);
    mouse(graph, QEvent::MouseButtonRelease, QPoint(110, 61), Qt::LeftButton, Qt::NoButton);
    mouse(graph, QEvent::MouseButtonPress, QPoint(5, 6), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(eventKinds(8), (std::vector<int>{UI_EVENT_LEFT_CLICK, UI_EVENT_MOUSE_MOVE,
                                               UI_EVENT_LEFT_BUTTON_UP, UI_EVENT_RIGHT_CLICK}));
    EXPECT_EQ(seenEvents()[1].data1, 61);
    EXPECT_EQ(seenEvents()[1].data2, 110);
    EXPECT_EQ(seenEvents()[3].data1, 6);
}

TEST_F(WidgetEvents, TreeClicksNameTheNodeUnderTheMouse) {
    uiTreeAdd(p, 11, "", UI_TREE_LAST_CHILD, "A", "first");
    uiTreeAdd(p, 11, "", UI_TREE_LAST_CHILD, "B", "second");
    auto* tree = static_cast<QTreeWidget*>(widgetOf(p, 11));
    const QRect second = tree->visualItemRect(tree->topLevelItem(1));
    ASSERT_FALSE(second.isEmpty());
    QWidget* view = tree->viewport();
    mouse(view, QEvent::MouseButtonPress, second.center(), Qt::RightButton, Qt::RightButton);
    mouse(view, QEvent::MouseButtonRelease, second.center(), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(eventKinds(11), std::vector<int>{UI_EVENT_RIGHT_CLICK});
    EXPECT_EQ(seenEvents().back().data1, 2);
    EXPECT_EQ(uiTreeEventKey(p, 11), "B");
}

// A click on a column heading sorts by it; a second click sorts the other way.
TEST_F(WidgetEvents, ClicksOnAColumnHeadingSortOneWayThenTheOther) {
    ASSERT_EQ(uiTreeSetColumns(p, 11, {"name", "station"}), 0);
    ASSERT_EQ(uiTreeSetSortable(p, 11, true), 0);
    ASSERT_EQ(uiTreeAddRoots(p, 11, {{"A", {"a", "NORTE"}}, {"B", {"b", "ESTE"}}, {"C", {"c", "SUR"}}}), 0);
    auto* tree = static_cast<QTreeWidget*>(widgetOf(p, 11));
    QHeaderView* header = tree->header();
    const QPoint station(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                         header->height() / 2);
    auto click = [&] {
        mouse(header->viewport(), QEvent::MouseButtonPress, station, Qt::LeftButton, Qt::LeftButton);
        mouse(header->viewport(), QEvent::MouseButtonRelease, station, Qt::LeftButton, Qt::NoButton);
        return uiTreeChildren(p, 11, "");
    };
    EXPECT_EQ(click(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(click(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(click(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(WidgetEvents, PressingIntoAChildPanelActivatesItAndGivesItTheClick) {
    const int child = load(2, p);
    uiSetPanelPos(child, 150, 200);
    uiDisplayPanel(child);
    uiProcessEvents();
    QWindow* window = uiimpl::panelOf(p)->frame->windowHandle();
    ASSERT_NE(window, nullptr);
    // Into the child's client area beside its control, as a press on the native window.
    const QPoint local(200 + 120, 150 + 50);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(window->mapToGlobal(local)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(window->mapToGlobal(local)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_EQ(uiGetActivePanel(), child);
    std::vector<int> kinds;
    for (const SeenEvent& e : seenEvents())
        if (e.panel == child && e.control == 0) kinds.push_back(e.event);
    EXPECT_EQ(kinds, (std::vector<int>{UI_EVENT_GOT_FOCUS, UI_EVENT_LEFT_CLICK}));
    EXPECT_EQ(seenEvents().back().data1, 50);
    EXPECT_EQ(seenEvents().back().data2, 120);
}

TEST_F(WidgetEvents, APressOnAFloatingPanelGoesToTheWindowUnderIt) {
    // A tooltip left over the button the mouse has just reached.
    QWidget* button = widgetOf(p, 10);
    const QPoint global = button->mapToGlobal(button->rect().center());
    const int tip = load(5);
    const QPoint at = uiimpl::panelOf(p)->content()->mapFromGlobal(global);
    uiSetPanelPos(tip, at.y() - 5, at.x() - 5);
    uiDisplayPanel(tip);
    uiProcessEvents();
    QWindow* window = uiimpl::panelOf(tip)->frame->windowHandle();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->geometry().contains(global));
    // The window system gives the press to the floating panel, the release
    // to the window under the mouse once the panel has gone.
    for (const auto& [type, held, to] :
         {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, window},
          std::tuple{QEvent::MouseButtonRelease, Qt::NoButton, button->window()->windowHandle()}}) {
        QMouseEvent e(type, QPointF(to->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    }
    // What a click straight on the button gives.
    EXPECT_EQ(eventKinds(10), (std::vector<int>{UI_EVENT_GOT_FOCUS, UI_EVENT_LEFT_CLICK, UI_EVENT_COMMIT}));
    EXPECT_FALSE(uiIsPanelVisible(tip));
    uiDiscardPanel(tip);
}

TEST_F(WidgetEvents, OnlyScrollablePanelsGrowPastTheirArea) {
    const int q = load(2, p); // 100 high
    const int spacer = uiNewCtrl(q, UI_CTRL_DECORATION, "", 500, 0, 5, 5);
    const QWidget* content = uiimpl::panelOf(q)->content();
    EXPECT_EQ(content->height(), 100); // clipped
    ASSERT_EQ(uiSetPanelScrollable(q, true), 0);
    EXPECT_EQ(content->height(), 505);
    uiSetCtrlPos(q, spacer, 50, 0);
    EXPECT_EQ(content->height(), 100);
}

TEST_F(WidgetEvents, AScrollablePanelScrollsDownByTheWheelAndToAChild) {
    const int q = load(2, p); // 100 high
    uiDisplayPanel(q);
    ASSERT_EQ(uiSetPanelScrollable(q, true), 0);
    const int width = uiGetPanelRect(q).width;
    std::vector<int> hijos;
    for (int i = 0; i < 6; ++i) {
        const int h = uiNewPanel(q, "", 5 + 60 * i, 0, 55, width + 40); // wider than the area
        uiDisplayPanel(h);
        hijos.push_back(h);
    }
    uiProcessEvents();
    const QWidget* content = uiimpl::panelOf(q)->content();
    EXPECT_EQ(content->height(), 5 + 60 * 5 + 55);
    // Only down: a child wider than the area is clipped at its right margin.
    EXPECT_EQ(content->width(), width);
    EXPECT_EQ(uiPanelScrollTop(q), 0);

    // The wheel scrolls the panel (over a child, Qt hands the user's wheel on
    // to the panel's viewport; a synthetic event is not handed on, so it goes
    // to the viewport here).
    QWidget* sobre = uiimpl::panelOf(q)->content()->parentWidget();
    const QPointF at(10, 10);
    QWheelEvent rueda(at, sobre->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(sobre, &rueda);
    const int tras = uiPanelScrollTop(q);
    EXPECT_GT(tras, 0);

    // A child below the area is brought into view, and one above it too.
    ASSERT_EQ(uiScrollToPanel(hijos.back()), 0);
    EXPECT_GE(uiPanelScrollTop(q), 5 + 60 * 5 + 55 - 100);
    ASSERT_EQ(uiScrollToPanel(hijos.front()), 0);
    EXPECT_LE(uiPanelScrollTop(q), 5);
    EXPECT_EQ(uiScrollToPanel(-1), -1);
}

TEST_F(WidgetEvents, ArrowKeysScrollAPanelUpAndDownButNeverSideways) {
    // A window of graphs: a scrollable panel whose child panels are deeper
    // than its area and as wide as it (its bar covers their right margin).
    const int w = load(2, p); // 100 high
    uiDisplayPanel(w);
    ASSERT_EQ(uiSetPanelScrollable(w, true), 0);
    const int width = uiGetPanelRect(w).width;
    int g = 0;
    for (int i = 0; i < 4; ++i) {
        g = uiNewPanel(w, "", 60 * i, 0, 55, width);
        uiDisplayPanel(g);
    }
    uiProcessEvents();
    ASSERT_EQ(uiScrollToPanel(g), 0);
    const int top = uiPanelScrollTop(w);
    ASSERT_GT(top, 0);
    auto* area =
        qobject_cast<QAbstractScrollArea*>(uiimpl::panelOf(w)->content()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);

    // The focus rests on the window, as after a click in one of its graphs.
    area->setFocus();
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
    }
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_LT(uiPanelScrollTop(w), top);
}

TEST_F(WidgetEvents, AScrollBarsThumbShowsItsPageShareOfTheRange) {
    const int bar = uiNewCtrl(p, UI_CTRL_SCROLLBAR, "", 0, 0, 16, 600);
    ASSERT_GT(bar, 0);
    uiSetScrollRange(p, bar, 0, 10000);
    uiProcessEvents();
    struct Caso {
        int pagina;
        double parte;
    };
    for (const Caso& c : std::vector<Caso>{{10000, 1.0}, {5000, 0.5}, {2500, 0.25}, {1000, 0.1}}) {
        uiSetScrollPageSize(p, bar, c.pagina);
        uiSetCtrlInt(p, bar, 5000);
        EXPECT_NEAR(uiScrollThumbShare(p, bar), c.parte, 0.01) << c.pagina;
    }
    // The value still runs over the whole range.
    uiSetScrollPageSize(p, bar, 2500);
    uiSetCtrlInt(p, bar, 10000);
    EXPECT_EQ(uiGetCtrlInt(p, bar), 10000);
    EXPECT_EQ(static_cast<QScrollBar*>(widgetOf(p, bar))->value(), 10000);
}

namespace {

std::vector<std::vector<std::string>>& drops() {
    static std::vector<std::vector<std::string>> seen;
    return seen;
}

int recordDrop(int, int, int event, void*, int, int) {
    if (event == UI_EVENT_FILES_DROPPED) drops().push_back(uiDroppedFiles());
    return 0;
}

void noMenu(int, int, void*, int) {}

} // namespace

TEST_F(WidgetEvents, FilesDroppedFromOtherProgramsReachThePanelCallback) {
    drops().clear();
    uiRegisterCallback("cbPanel", recordDrop);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/data/a b.cfg"), QUrl("https://example.org/x.cfg"),
                  QUrl::fromLocalFile("/data/c.osc")});
    QWidget* frame = uiimpl::panelOf(p)->frame;
    EXPECT_FALSE(frame->acceptDrops()); // none until the program asks for them
    EXPECT_EQ(uiSimulateFileDrop(p, {"/x.cfg"}), -1);
    ASSERT_EQ(uiAcceptFileDrops(p), 0);
    EXPECT_TRUE(frame->acceptDrops());
    // As a file manager drags them: the files enter, then drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    EXPECT_TRUE(drops().empty()); // told once the drop is over
    uiProcessEvents();
    ASSERT_EQ(drops().size(), 1u);
    EXPECT_EQ(drops()[0], (std::vector<std::string>{"/data/a b.cfg", "/data/c.osc"}));
    EXPECT_TRUE(uiDroppedFiles().empty());        // only while the drop is told
    EXPECT_EQ(uiAcceptFileDrops(load(2, p)), -1); // child panels take none
}

TEST_F(WidgetEvents, OnlyCheckableItemsShowABoxAndAClickLeavesTheMarkTheCallbackSet) {
    uiRegisterMenuCallback("cbFile", noMenu);
    const int bar = uiPanelMenuBar(p);
    QAction* nuevo = uiimpl::st().menuBars.at(bar)->nodes.at(3).action;
    QAction* abrir = uiimpl::st().menuBars.at(bar)->nodes.at(4).action;
    EXPECT_FALSE(uiIsMenuCheckable(bar, 3));
    EXPECT_TRUE(uiIsMenuCheckable(bar, 4));
    EXPECT_EQ(uiGetMenuShortcut(bar, 3), "Ctrl+N");
    EXPECT_EQ(nuevo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    nuevo->trigger();
    EXPECT_FALSE(nuevo->isChecked());
    // A click on a marked item whose callback keeps the mark keeps the box ticked.
    abrir->trigger();
    EXPECT_TRUE(abrir->isChecked());
    EXPECT_TRUE(uiIsMenuChecked(bar, 4));
}

TEST_F(WidgetEvents, ATextMessageWithRoomForTwoLinesWrapsInsteadOfCutting) {
    const std::string texto = "one two three four five six seven eight";
    uiSetCtrlText(p, 5, texto);
    uiSetCtrlSize(p, 5, 16, 100);
    EXPECT_TRUE(uiIsCtrlTextCut(p, 5));
    uiSetCtrlSize(p, 5, 90, 100);
    EXPECT_FALSE(uiIsCtrlTextCut(p, 5));
    uiSetCtrlText(p, 5, "ok");
    uiSetCtrlSize(p, 5, 16, 100);
    EXPECT_FALSE(uiIsCtrlTextCut(p, 5));
}
