// Tree controls: nodes found by unique text keys, with images, colours,
// bold texts and optional columns (the list-view form). The user's clicks,
// expansions and drags become events whose node is read with uiTreeEventKey.
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "ui/impl/engine.h"

namespace uiimpl {

namespace {

// uiTreeAddRoots stores sort keys under this role and sortText reads them back; being above
// Qt::UserRole, it does not clash with Qt's own roles.
constexpr int kSortRole = Qt::UserRole + 2;

// A node keeps its key, image and colour in plain fields rather than as
// item data of its own (a record of 100 000 channels makes as many nodes);
// the view reads them through data().
// Sorting by a column compares its sort key where one was given (a date as
// written sorts by its time, not by its text), else its text.
class Node : public QTreeWidgetItem {
public:
    // Lets asNode recognise a Node by its type number, without a dynamic_cast.
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    Node() : QTreeWidgetItem(kType) {}
    // Points to the key text inside TreeWidget::nodes, so the text is stored once. It holds until
    // that entry is erased.
    const std::string* key = nullptr; // as kept by the tree's table of nodes
    int image = -1;                   // index into the tree's images
    int color = -1;                   // text colour of every column, -1 the style's

    // The image is a plain field the view knows nothing about, so the change has to be announced
    // for the row to be repainted. setColor does the same.
    void setImage(int index) {
        image = index;
        emitDataChanged();
    }
    void setColor(int rgb) {
        color = rgb;
        emitDataChanged();
    }
    // Called by Qt while it sorts, for the column being sorted. The comparison is by text, so "10"
    // comes before "9"; numbers need sort keys that order as text, such as "09" and "10". The cast
    // relies on every item in the tree being a Node.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return sortText(column).compare(static_cast<const Node&>(other).sortText(column),
                                        Qt::CaseInsensitive) < 0;
    }
    QString sortText(int column) const {
        const QVariant key = data(column, kSortRole);
        return key.isValid() ? key.toString() : text(column);
    }
    // A name cut at the column's edge is read whole in its tooltip.
    QVariant data(int column, int role) const override;
};

// Null for a null item and for items that are not nodes, such as the invisible root, so callers
// can pass on a lookup result unchecked.
Node* asNode(QTreeWidgetItem* item) {
    return item && item->type() == Node::kType ? static_cast<Node*>(item) : nullptr;
}
const Node* asNode(const QTreeWidgetItem* item) {
    return item && item->type() == Node::kType ? static_cast<const Node*>(item) : nullptr;
}

// Changes in a folder arrive in bursts (a copy of many files): one event
// once the folder has been quiet for this long.
constexpr int kFolderQuietMs = 250;

// The view behind a tree control. It keeps the table from keys to items and turns mouse actions,
// expansions, filter edits and folder changes into events dispatched under its panel and control
// numbers. Events about a node go through fire(), which records the node's key first. The items
// belong to Qt's tree and `nodes` only points to them, so both must be changed together.
class TreeWidget : public QTreeWidget {
public:
    TreeWidget(int panel, int control, QWidget* parent)
        : QTreeWidget(parent), panel_(panel), control_(control) {
        setHeaderHidden(true);
        setColumnCount(1);
        // With Qt's own sorting on, nodes would move as soon as they are added or their texts
        // change. Here the order changes only when it is asked for.
        setSortingEnabled(false);
        // Mouse events are delivered to the viewport, not to the tree, so the filter is placed
        // there and sees them before the view acts on them.
        viewport()->installEventFilter(this);
        // Moves are then also reported with no button held, as UI_EVENT_MOUSE_MOVE needs.
        setMouseTracking(true);
        connect(this, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem* item) { expansion(item, UI_EVENT_EXPAND); });
        connect(this, &QTreeWidget::itemCollapsed, this,
                [this](QTreeWidgetItem* item) { expansion(item, UI_EVENT_COLLAPSE); });
        // Pressing a selected node keeps the others selected, so that several
        // can be dragged out; the drag itself is ours (startDrag below).
        setDragEnabled(true);
        header()->setSectionsClickable(true);
        connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
            if (!sortable) return;
            // The heading has turned its own indicator already: the order is ours.
            sortBy(column, column == sortedColumn_ && sortedOrder_ == Qt::AscendingOrder
                               ? Qt::DescendingOrder
                               : Qt::AscendingOrder);
        });
        folderQuiet_.setSingleShot(true);
        folderQuiet_.setInterval(kFolderQuietMs);
        // Each change restarts the countdown: changes at 0, 100 and 200 ms give one event at about
        // 450 ms.
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { folderQuiet_.start(); });
        connect(&folderQuiet_, &QTimer::timeout, this,
                [this] { dispatch(panel_, control_, UI_EVENT_FOLDER_CHANGED); });
    }

    // Owner of the key texts that Node::key points to. An unordered_map does not move its elements
    // when it grows, so those pointers survive further insertions.
    std::unordered_map<std::string, QTreeWidgetItem*> nodes;
    std::map<int, QIcon> images;
    // A counter rather than a flag, so that quiet sections may nest.
    int quiet = 0;        // > 0 while the program itself expands or collapses
    std::string eventKey; // the node the last event was about
    bool dragStarted = false;
    bool sortable = false;

    // Sorts at once and remembers column and order, which sortLater uses to repeat the sort and a
    // click on the heading uses to reverse it.
    void sortBy(int column, Qt::SortOrder order) {
        sortedColumn_ = column;
        sortedOrder_ = order;
        header()->setSortIndicatorShown(true);
        sortItems(column, order);
    }
    // Leaves the nodes where they are. A sort already queued by sortLater finds no column and does
    // nothing.
    void unsort() {
        sortedColumn_ = -1;
        header()->setSortIndicatorShown(false);
    }
    // Keeps the user's order while nodes arrive: sorted once control returns to the loop.
    void sortLater() {
        // One queued sort serves every node added before it runs: a thousand calls in a row give
        // one sort, not a thousand.
        if (!sortable || sortedColumn_ < 0 || sortPending_) return;
        sortPending_ = true;
        // Passing `this` as the context drops the callback if the widget is destroyed before the
        // timer fires.
        QTimer::singleShot(0, this, [this] {
            sortPending_ = false;
            // Checked again because unsort may have run since the sort was queued.
            if (sortedColumn_ >= 0) sortItems(sortedColumn_, sortedOrder_);
        });
    }
    void watch(const QString& folder) {
        // Asking for the folder already watched changes nothing and keeps a pending event. A
        // folder that could not be added is missing from directories(), so asking again tries it
        // again.
        if (watcher_.directories() == (folder.isEmpty() ? QStringList() : QStringList{folder})) return;
        if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
        // A change still waiting out its quiet time belongs to the old folder and must not be
        // reported for the new one.
        folderQuiet_.stop();
        if (!folder.isEmpty()) watcher_.addPath(folder);
    }

    bool multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

    // The filter bar: made on first use, then only relabelled.
    QLineEdit* filterText = nullptr;
    QCheckBox* filterCheck = nullptr;
    void setFilterBar(const QString& placeholder, const QString& checkLabel) {
        if (!filterBar_) {
            filterBar_ = new QWidget(this);
            auto* row = new QHBoxLayout(filterBar_);
            row->setContentsMargins(2, 2, 2, 2);
            filterText = new QLineEdit(filterBar_);
            filterText->setClearButtonEnabled(true);
            filterCheck = new QCheckBox(filterBar_);
            row->addWidget(filterText, 1);
            row->addWidget(filterCheck);
            auto changed = [this] {
                // The filter event concerns no node, so uiTreeEventKey must not answer with the
                // node of an earlier event.
                eventKey.clear();
                dispatch(panel_, control_, UI_EVENT_VALUE_CHANGED);
            };
            connect(filterText, &QLineEdit::textChanged, this, changed);
            connect(filterCheck, &QCheckBox::toggled, this, changed);
            // A child created once its parent is already on screen stays hidden until it is shown
            // explicitly.
            filterBar_->show();
        }
        filterText->setPlaceholderText(placeholder);
        filterCheck->setText(checkLabel);
        // Makes the view lay itself out again, which reserves the room for the bar and places it.
        updateGeometries();
    }

    QTreeWidgetItem* node(const std::string& key) const {
        auto it = nodes.find(key);
        return it == nodes.end() ? nullptr : it->second;
    }
    // Empty for a null item and for the invisible root, which lets uiTreeParent pass a top-level
    // node's null parent straight in.
    static std::string keyOf(const QTreeWidgetItem* item) {
        const Node* n = asNode(item);
        return n && n->key ? *n->key : std::string();
    }
    // Takes a node and its whole branch out of the table. It must run before the items are
    // deleted, as it reads their keys and children. keyOf returns a copy, so the erase does not
    // destroy the text it is searching by.
    void forget(QTreeWidgetItem* item) {
        nodes.erase(keyOf(item));
        for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    }
    // Files the node under `key` (the table keeps the key text it points to).
    void file(const std::string& key, Node* item) {
        // insert_or_assign gives the entry whether it is new or replaced, and the address kept is
        // that of the key stored in the table, not of the argument.
        item->key = &nodes.insert_or_assign(key, item).first->first;
    }
    // A node of its own, not yet in the view: its texts and images are set
    // without the view hearing of each.
    Node* newNode(const std::string& key, const std::string& text, int image) {
        auto* item = new Node;
        item->setText(0, QString::fromStdString(text));
        // Written to the field directly: there is no view to notify yet, so setImage is not
        // needed.
        item->image = image;
        file(key, item);
        return item;
    }
    // Runs a node event: remembers the node for uiTreeEventKey, then calls back.
    void fire(int event, QTreeWidgetItem* item, int button, int modifiers) {
        if (!item) return;
        // A copy of the text, so the key can still be read after the callback has removed or
        // renamed the node.
        eventKey = keyOf(item);
        dispatch(panel_, control_, event, button, modifiers);
    }

protected:
    // Sees the viewport's mouse events ahead of the view. After raising its own events it normally
    // hands them on, so that selection and expansion still work; returning true keeps an event
    // from the view.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != viewport()) return QTreeWidget::eventFilter(watched, e);
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            pressItem_ = itemAt(me->position().toPoint());
            // A press on a node's expand arrow only opens or closes it: it is
            // no click on the node (which would select it alone).
            if (pressItem_ && me->position().x() < visualItemRect(pressItem_).left()) pressItem_ = nullptr;
            pressPos_ = me->position().toPoint();
            // Reset at each press, so that one press can begin at most one drag.
            dragStarted = false;
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            QTreeWidgetItem* item = itemAt(me->position().toPoint());
            const int mods = toUiModifiers(me->modifiers());
            // The viewport starts below the heading and the filter bar, so positions are converted
            // to those of the whole control before they are dispatched.
            const QPoint at = mapFromGlobal(me->globalPosition().toPoint());
            const int panel = panel_, control = control_;
            // A click needs press and release on the same node. A press on the expand arrow left
            // pressItem_ null, so it gives none.
            if (item && item == pressItem_) {
                if (me->button() == Qt::LeftButton)
                    fire(UI_EVENT_LEFT_CLICK, item, 1, mods);
                else if (me->button() == Qt::RightButton)
                    fire(UI_EVENT_RIGHT_CLICK, item, 2, mods);
            }
            pressItem_ = nullptr;
            // The control the nodes were dropped on hears of it before this one.
            if (dragStarted && me->button() == Qt::LeftButton) drop(me->globalPosition().toPoint());
            dragStarted = false;
            // Looked up after the node events, so that a mouse setting changed by their callbacks
            // already counts here.
            Control* c = ctrlOf(panel, control);
            if (c && c->mouseMs >= 0 && me->button() == Qt::LeftButton)
                dispatch(panel, control, UI_EVENT_LEFT_BUTTON_UP, at.y(), at.x());
            break;
        }
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A double click on empty space has no item, and fire() then does nothing.
            if (me->button() == Qt::LeftButton)
                fire(UI_EVENT_LEFT_DOUBLE_CLICK, itemAt(me->position().toPoint()), 1,
                     toUiModifiers(me->modifiers()));
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A drag begins once the mouse, with the left button held, is far enough from the
            // press, adding both axes: with a start distance of 10, a move of 6 across and 4 down
            // is enough. dragStarted keeps the event from repeating on later moves.
            if ((me->buttons() & Qt::LeftButton) && pressItem_ && !dragStarted &&
                (me->position().toPoint() - pressPos_).manhattanLength() >=
                    QApplication::startDragDistance()) {
                dragStarted = true;
                fire(UI_EVENT_DRAG_BEGIN, pressItem_, 1, toUiModifiers(me->modifiers()));
            }
            Control* c = ctrlOf(panel_, control_);
            // Once the nodes are dragged out, the moves are the drag's, not a
            // selection of the nodes passed over.
            const bool dragging = dragStarted && (me->buttons() & Qt::LeftButton);
            if (c && c->mouseMs >= 0) {
                const long long now = nowMs();
                // An interval of 0 passes on every move; with 50, a move is dropped unless 50 ms
                // have gone by since the last one sent.
                if (c->mouseMs == 0 || now - c->lastMoveMs >= c->mouseMs) {
                    c->lastMoveMs = now;
                    const QPoint at = mapFromGlobal(me->globalPosition().toPoint());
                    dispatch(panel_, control_, UI_EVENT_MOUSE_MOVE, at.y(), at.x());
                }
            }
            if (dragging) return true;
            break;
        }
        default: break;
        }
        return QTreeWidget::eventFilter(watched, e);
    }

    // Left empty so that Qt does not run a drag of its own, which would take over the mouse. Moves
    // and the release keep reaching eventFilter, which ends the drag through drop().
    void startDrag(Qt::DropActions) override {}

    // The filter bar takes the top of the control, above the nodes (and the
    // header, which the view places in the margin it leaves).
    void updateGeometries() override {
        // The base class sets the margin for the heading alone, so it runs first and the margin is
        // then replaced by one that also holds the bar.
        QTreeWidget::updateGeometries();
        if (!filterBar_) return;
        const int bar = filterBar_->sizeHint().height();
        const int heading = header()->isHidden() ? 0 : header()->sizeHint().height();
        // With a bar of 28 pixels and a heading of 24, the nodes start at 52, the bar at 0 and the
        // heading at 28.
        setViewportMargins(0, bar + heading, 0, 0);
        const QRect inner = contentsRect();
        // As wide as the nodes: the vertical scroll bar runs beside it.
        filterBar_->setGeometry(inner.left(), inner.top(), viewport()->width(), bar);
        if (heading > 0) header()->setGeometry(inner.left(), inner.top() + bar, viewport()->width(), heading);
    }

private:
    // Nodes dropped elsewhere: the control under the mouse gets the left
    // release, as if the button had been pressed over it, when it asked for
    // mouse events.
    void drop(const QPoint& global) {
        QWidget* target = QApplication::widgetAt(global);
        // The widget hit may be an inner part of a control, such as a viewport, so the search
        // climbs to the first one carrying a control number.
        QWidget* w = target;
        while (w && !w->property("uiControl").isValid()) w = w->parentWidget();
        if (!w) return;
        int panel = 0;
        // Goes on climbing from the control to the first ancestor that carries a panel number
        // other than 0.
        for (QObject* o = w; o && !panel; o = o->parent())
            if (o->property("uiPanel").isValid()) panel = o->property("uiPanel").toInt();
        const int control = w->property("uiControl").toInt();
        Control* c = ctrlOf(panel, control);
        // A release over this same tree is left out here, because eventFilter reports it itself
        // right after drop() returns.
        if (!c || c->mouseMs < 0 || !c->widget || (panel == panel_ && control == control_)) return;
        const QPoint at = c->widget->mapFromGlobal(global);
        dispatch(panel, control, UI_EVENT_LEFT_BUTTON_UP, at.y(), at.x());
    }

    void expansion(QTreeWidgetItem* item, int event) {
        // Events are raised only for the user's own expansions. The signal carries no mouse data,
        // so the button is 0 and the modifiers come from the application.
        if (quiet == 0) fire(event, item, 0, toUiModifiers(QApplication::keyboardModifiers()));
    }

    int panel_, control_;
    // The node under the last press, null between presses and for presses beside any node. Not
    // owned.
    QTreeWidgetItem* pressItem_ = nullptr;
    QPoint pressPos_;
    bool sortPending_ = false;
    int sortedColumn_ = -1; // the column the user sorted by last, -1 none
    Qt::SortOrder sortedOrder_ = Qt::AscendingOrder;
    QFileSystemWatcher watcher_;
    QTimer folderQuiet_;
    QWidget* filterBar_ = nullptr;
};

// Answers from the plain fields first and leaves everything else to the item's stored data. Item
// getters such as foreground() come through here as well, which is how uiTreeColor sees the node's
// colour.
QVariant Node::data(int column, int role) const {
    switch (role) {
    case Qt::ToolTipRole:
        // The node's text serves as tooltip only while no tooltip has been stored for the column.
        if (!QTreeWidgetItem::data(column, role).isValid()) return text(column);
        break;
    case Qt::ForegroundRole:
        if (color >= 0) return QBrush(toQColor(color));
        break;
    case Qt::DecorationRole:
        // The icon is looked up by number each time it is asked for, so an image may be loaded
        // after the nodes that use it. Only the first column carries it, and an unknown number
        // falls through to the stored data.
        if (column == 0 && treeWidget()) {
            const auto& images = static_cast<const TreeWidget*>(treeWidget())->images;
            const auto it = images.find(image);
            if (it != images.end()) return it->second;
        }
        break;
    default: break;
    }
    return QTreeWidgetItem::data(column, role);
}

// Null when there is no such tree control or it has no widget. The cast relies on the widget of a
// tree control having been made by newTreeWidget.
TreeWidget* treeOf(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TREE);
    return c ? static_cast<TreeWidget*>(c->widget.data()) : nullptr;
}

QTreeWidgetItem* nodeOf(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    return t ? t->node(key) : nullptr;
}

// Expands or collapses without raising the user's events.
void setExpandedQuietly(TreeWidget* t, QTreeWidgetItem* item, bool expanded) {
    // Qt emits the expanded and collapsed signals inside setExpanded, so raising the counter
    // around that one call is enough to silence them.
    ++t->quiet;
    item->setExpanded(expanded);
    --t->quiet;
}

} // namespace

// The panel's content is the widget's Qt parent and so deletes it along with itself.
QWidget* newTreeWidget(Panel& p, Control& c, bool multiSelect) {
    auto* tree = new TreeWidget(p.handle, c.id, p.content());
    // Every row is one line of text beside an icon: the view measures one row,
    // not every row (a record of 100 000 channels makes as many rows).
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    return tree;
}

// Expects a tree control whose widget exists; neither is checked.
bool treeMultiSelect(const Control& c) {
    return static_cast<const TreeWidget*>(c.widget.data())->multiSelect();
}

} // namespace uiimpl

using namespace uiimpl;

int uiTreeAdd(int panel, int control, const std::string& relativeKey, UiTreeRelation relation,
              const std::string& key, const std::string& text, int image) {
    TreeWidget* t = treeOf(panel, control);
    // Keys are unique across the whole tree, not just among siblings, since one table finds them
    // all.
    if (!t || key.empty() || t->node(key)) return -1;
    QTreeWidgetItem* parent = nullptr;
    int position = 0;
    if (relativeKey.empty()) {
        parent = t->invisibleRootItem();
        // With no relative node the new one goes to the top level: first for UI_TREE_FIRST_CHILD,
        // last for any other relation.
        position = relation == UI_TREE_FIRST_CHILD ? 0 : parent->childCount();
    } else {
        QTreeWidgetItem* relative = t->node(relativeKey);
        if (!relative) return -1;
        if (relation == UI_TREE_NEXT_SIBLING) {
            // parent() is null for a top-level node; its siblings hang from the invisible root.
            parent = relative->parent() ? relative->parent() : t->invisibleRootItem();
            position = parent->indexOfChild(relative) + 1;
        } else {
            parent = relative;
            position = relation == UI_TREE_FIRST_CHILD ? 0 : parent->childCount();
        }
    }
    parent->insertChild(position, t->newNode(key, text, image));
    // Only a new top-level node asks for the user's order to be restored; one added under another
    // node stays at the position requested.
    if (parent == t->invisibleRootItem()) t->sortLater();
    return 0;
}

int uiTreeAddRoots(int panel, int control, const std::vector<UiTreeRow>& rows) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    std::unordered_set<std::string> keys;
    // Every row is checked before any node is made, so a bad row leaves the tree as it was. The
    // set catches a key repeated within the rows, which the tree's table cannot know yet.
    for (const UiTreeRow& row : rows)
        if (row.key.empty() || t->node(row.key) || !keys.insert(row.key).second) return -1;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const UiTreeRow& row : rows) {
        // Text 0 is the node's own text and the following ones fill columns 1, 2 and so on. A row
        // without texts makes a node with an empty one.
        Node* item = t->newNode(row.key, row.texts.empty() ? std::string() : row.texts[0], row.image);
        for (size_t c = 1; c < row.texts.size(); ++c)
            item->setText(static_cast<int>(c), QString::fromStdString(row.texts[c]));
        for (size_t c = 0; c < row.sortKeys.size(); ++c)
            if (!row.sortKeys[c].empty())
                item->setData(static_cast<int>(c), kSortRole, QString::fromStdString(row.sortKeys[c]));
        if (row.color >= 0) item->color = row.color;
        items.push_back(item);
    }
    // All the nodes enter the view in one insertion, which is far cheaper than one layout change
    // per node.
    t->invisibleRootItem()->addChildren(items);
    t->sortLater();
    return 0;
}

int uiTreeRemove(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    if (!item) return -1;
    // The branch leaves the table while its items still exist. Deleting the item then takes it out
    // of the view and deletes its children too.
    t->forget(item);
    delete item;
    return 0;
}

int uiTreeClear(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    // Table and items go together: the table holds bare pointers to the items that clear()
    // deletes.
    t->nodes.clear();
    t->clear();
    return 0;
}

bool uiTreeExists(int panel, int control, const std::string& key) {
    return nodeOf(panel, control, key) != nullptr;
}

int uiTreeCount(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    return t ? static_cast<int>(t->nodes.size()) : -1;
}

std::vector<std::string> uiTreeKeys(int panel, int control) {
    std::vector<std::string> keys;
    TreeWidget* t = treeOf(panel, control);
    if (!t) return keys;
    // Walks depth first, each node before its children, in the order shown. A with children A1 and
    // A2, followed by B, gives A, A1, A2, B.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            keys.push_back(TreeWidget::keyOf(item->child(i)));
            walk(item->child(i));
        }
    };
    walk(t->invisibleRootItem());
    return keys;
}

// A top-level node and an unknown key both give an empty string; uiTreeExists tells them apart.
std::string uiTreeParent(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    return item ? TreeWidget::keyOf(item->parent()) : std::string();
}

std::vector<std::string> uiTreeChildren(int panel, int control, const std::string& key) {
    std::vector<std::string> keys;
    TreeWidget* t = treeOf(panel, control);
    if (!t) return keys;
    // An empty key stands for the top level, which cannot be confused with a node because
    // uiTreeAdd refuses empty keys.
    QTreeWidgetItem* item = key.empty() ? t->invisibleRootItem() : t->node(key);
    if (!item) return keys;
    for (int i = 0; i < item->childCount(); ++i) keys.push_back(TreeWidget::keyOf(item->child(i)));
    return keys;
}

std::string uiTreeNextSibling(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    if (!item) return {};
    QTreeWidgetItem* parent = item->parent() ? item->parent() : t->invisibleRootItem();
    const int next = parent->indexOfChild(item) + 1;
    // The last sibling has no next one and gives an empty key.
    return next < parent->childCount() ? TreeWidget::keyOf(parent->child(next)) : std::string();
}

int uiTreeSetText(int panel, int control, const std::string& key, const std::string& text) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    if (!item) return -1;
    item->setText(0, QString::fromStdString(text));
    return 0;
}

std::string uiTreeTooltip(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    // Goes through Node::data, so a node with no tooltip of its own answers with its text.
    return item ? item->data(0, Qt::ToolTipRole).toString().toStdString() : std::string();
}

std::string uiTreeText(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    return item ? item->text(0).toStdString() : std::string();
}

int uiTreeSetKey(int panel, int control, const std::string& key, const std::string& newKey) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    // Renaming a node to its present key is allowed; taking the key of another node is not.
    if (!item || newKey.empty() || (newKey != key && t->node(newKey))) return -1;
    // Erasing the entry frees the text that Node::key points to, so file() must follow at once to
    // give the node its new one. Children are unaffected, as they do not refer to their parent's
    // key.
    t->nodes.erase(key);
    t->file(newKey, asNode(item));
    return 0;
}

int uiTreeSetColumnText(int panel, int control, const std::string& key, int column, const std::string& text) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    if (!item || column < 0) return -1;
    item->setText(column, QString::fromStdString(text));
    // The changed text may belong to the sorted column, so the user's order is restored once
    // control returns to the loop.
    treeOf(panel, control)->sortLater();
    return 0;
}

std::string uiTreeColumnText(int panel, int control, const std::string& key, int column) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    return item && column >= 0 ? item->text(column).toStdString() : std::string();
}

int uiTreeSetSortable(int panel, int control, bool on) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    t->sortable = on;
    // The nodes keep their present order; only the memory of the sorted column and its arrow go.
    if (!on) t->unsort();
    return 0;
}

int uiTreeSortByColumn(int panel, int control, int column, bool ascending) {
    TreeWidget* t = treeOf(panel, control);
    // Sorting by column has to be enabled through uiTreeSetSortable first, otherwise the call is
    // refused.
    if (!t || !t->sortable || column < 0 || column >= t->columnCount()) return -1;
    t->sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return 0;
}

int uiTreeWatchFolder(int panel, int control, const std::string& folder) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    t->watch(QString::fromStdString(folder));
    return 0;
}

int uiTreeImage(int panel, int control, const std::string& key) {
    const Node* n = asNode(nodeOf(panel, control, key));
    return n ? n->image : -1;
}

int uiTreeSetImage(int panel, int control, const std::string& key, int image) {
    TreeWidget* t = treeOf(panel, control);
    Node* item = t ? asNode(t->node(key)) : nullptr;
    if (!item) return -1;
    item->setImage(image);
    return 0;
}

int uiTreeSetExpanded(int panel, int control, const std::string& key, bool expanded) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    if (!item) return -1;
    setExpandedQuietly(t, item, expanded);
    return 0;
}

bool uiTreeIsExpanded(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    return item && item->isExpanded();
}

int uiTreeSetColor(int panel, int control, const std::string& key, int rgb) {
    Node* item = asNode(nodeOf(panel, control, key));
    if (!item) return -1;
    // A negative value gives the text back to the style, as Node::data only answers with colours
    // from 0 up.
    item->setColor(rgb);
    return 0;
}

int uiTreeColor(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    if (!item) return -1;
    // A node without a colour has an empty brush and gives 0, while -1 is kept for a missing node.
    const QBrush b = item->foreground(0);
    return b.style() == Qt::NoBrush ? 0 : fromQColor(b.color());
}

int uiTreeSetBold(int panel, int control, const std::string& key, bool bold) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    if (!item) return -1;
    // Starts from the node's present font, so that its other attributes survive the change of
    // weight.
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
    return 0;
}

bool uiTreeIsBold(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    return item && item->font(0).bold();
}

int uiTreeSortChildren(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    QTreeWidgetItem* item = key.empty() ? t->invisibleRootItem() : t->node(key);
    if (!item) return -1;
    // Only this level: deeper levels keep their order.
    std::vector<std::pair<QTreeWidgetItem*, bool>> children;
    for (QTreeWidgetItem* child : item->takeChildren()) children.emplace_back(child, child->isExpanded());
    // Orders by the text of the first column, ignoring case, and not by sort keys. The sort is
    // stable, so nodes whose texts differ only in case keep their present order.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return a.first->text(0).compare(b.first->text(0), Qt::CaseInsensitive) < 0;
    });
    for (const auto& [child, expanded] : children) {
        item->addChild(child);
        setExpandedQuietly(t, child, expanded);
    }
    return 0;
}

int uiTreeSelect(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    // An empty key clears both the selection and the current node.
    if (key.empty()) {
        t->clearSelection();
        t->setCurrentItem(nullptr);
        return 0;
    }
    QTreeWidgetItem* item = t->node(key);
    if (!item) return -1;
    // Holds back the tree's signals while the selection moves from one node to another; the block
    // ends when the function returns.
    const QSignalBlocker block(t);
    t->clearSelection();
    t->setCurrentItem(item);
    item->setSelected(true);
    return 0;
}

std::string uiTreeSelected(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    // The current node may be unselected, for instance after a Ctrl+click that took it out of the
    // selection, and then it does not count.
    return t && t->currentItem() && t->currentItem()->isSelected() ? TreeWidget::keyOf(t->currentItem())
                                                                   : std::string();
}

std::vector<std::string> uiTreeSelectedKeys(int panel, int control) {
    std::vector<std::string> keys;
    // Built on uiTreeKeys, so the result follows the order shown in the tree and not the order of
    // selection. These keys come from the tree itself, so each lookup finds its node.
    for (const std::string& key : uiTreeKeys(panel, control))
        if (nodeOf(panel, control, key)->isSelected()) keys.push_back(key);
    return keys;
}

int uiTreeSetMultiSelect(int panel, int control, bool on) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    t->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return 0;
}

int uiTreeEnsureVisible(int panel, int control, const std::string& key) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    if (!item) return -1;
    // A node inside a collapsed branch has no row to scroll to, so its ancestors are opened first,
    // without raising expand events. The node itself is not expanded.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) setExpandedQuietly(t, up, true);
    t->scrollToItem(item);
    return 0;
}

int uiTreeSetImageFile(int panel, int control, int index, const std::string& path) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    QIcon icon(QString::fromStdString(programPath(path)));
    // A QIcon made from a missing file is not null; having no sizes is what shows that nothing
    // could be loaded.
    if (icon.isNull() || icon.availableSizes().isEmpty()) return -1;
    t->images[index] = icon;
    // The number stays the same, but setImage makes every node that uses it repaint with the new
    // icon.
    for (auto& [key, item] : t->nodes)
        if (Node* n = asNode(item); n && n->image == index) n->setImage(index);
    return 0;
}

int uiTreeSetColumns(int panel, int control, const std::vector<std::string>& headers) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    QStringList labels;
    for (const std::string& h : headers) labels << QString::fromStdString(h);
    // The tree keeps one column for the nodes even without headers. Two headers give two columns,
    // a visible heading and no arrows at the top level; an empty list gives a plain tree with
    // arrows and no heading.
    t->setColumnCount(std::max<int>(1, static_cast<int>(labels.size())));
    t->setHeaderLabels(labels);
    t->setRootIsDecorated(labels.isEmpty());
    return uiTreeSetReportView(panel, control, !labels.isEmpty());
}

int uiTreeSetColumnHeader(int panel, int control, int column, const std::string& header) {
    TreeWidget* t = treeOf(panel, control);
    if (!t || column < 0 || column >= t->columnCount()) return -1;
    t->headerItem()->setText(column, QString::fromStdString(header));
    return 0;
}

int uiTreeSetColumnWidth(int panel, int control, int column, int width) {
    TreeWidget* t = treeOf(panel, control);
    if (!t || column < 0 || column >= t->columnCount() || width < 0) return -1;
    t->setColumnWidth(column, width);
    return 0;
}

int uiTreeSetReportView(int panel, int control, bool report) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    t->setHeaderHidden(!report);
    // Starts at column 1 because column 0 holds the nodes and stays visible. Hidden columns keep
    // their texts for when the report view returns.
    for (int column = 1; column < t->columnCount(); ++column) t->setColumnHidden(column, !report);
    return 0;
}

int uiTreeSetFilterBar(int panel, int control, const std::string& placeholder,
                       const std::string& checkLabel) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    t->setFilterBar(QString::fromStdString(placeholder), QString::fromStdString(checkLabel));
    return 0;
}

std::string uiTreeFilterText(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    // The filter fields are null until uiTreeSetFilterBar has been called, which reads as empty
    // text and an unchecked box.
    return t && t->filterText ? t->filterText->text().toStdString() : std::string();
}

bool uiTreeFilterChecked(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    return t && t->filterCheck && t->filterCheck->isChecked();
}

int uiTreeSetHidden(int panel, int control, const std::vector<std::string>& keys, bool hidden) {
    TreeWidget* t = treeOf(panel, control);
    if (!t) return -1;
    // Unknown keys are skipped without failing the call, and nodes already in the wanted state are
    // left alone to spare the view needless work.
    for (const std::string& key : keys)
        if (QTreeWidgetItem* item = t->node(key); item && item->isHidden() != hidden) item->setHidden(hidden);
    return 0;
}

bool uiTreeIsHidden(int panel, int control, const std::string& key) {
    QTreeWidgetItem* item = nodeOf(panel, control, key);
    // Tells only of the node's own setting: a node inside a hidden branch is not itself reported
    // as hidden.
    return item && item->isHidden();
}

std::vector<bool> uiTreeChildrenHolding(int panel, int control, const std::string& key,
                                        const std::string& text) {
    std::vector<bool> holding;
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = !t ? nullptr : key.empty() ? t->invisibleRootItem() : t->node(key);
    if (!item) return holding;
    const QString part = QString::fromStdString(text);
    holding.reserve(static_cast<size_t>(item->childCount()));
    // One answer per child in the same order as uiTreeChildren, so the two lists can be read side
    // by side. With children "Velocity" and "Pressure", the text "vel" gives true, false; an empty
    // text matches every child.
    for (int i = 0; i < item->childCount(); ++i)
        holding.push_back(item->child(i)->text(0).contains(part, Qt::CaseInsensitive));
    return holding;
}

std::string uiTreeEventKey(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    // Empty before the first node event and after a filter event. A folder event leaves the key of
    // the node event before it.
    return t ? t->eventKey : std::string();
}

// Brings the tree to the state the user's action would leave, then raises the event through fire()
// as the mouse code does. Other events give -1 and change nothing.
int uiSimulateTreeEvent(int panel, int control, int event, const std::string& key, int button,
                        int modifiers) {
    TreeWidget* t = treeOf(panel, control);
    QTreeWidgetItem* item = t ? t->node(key) : nullptr;
    if (!item) return -1;
    switch (event) {
    case UI_EVENT_LEFT_CLICK:
    case UI_EVENT_RIGHT_CLICK:
    case UI_EVENT_LEFT_DOUBLE_CLICK:
        // A plain click replaces the selection; only Ctrl in a multi-select tree adds to it.
        if (!(modifiers & UI_MOD_CTRL) || !t->multiSelect()) t->clearSelection();
        t->setCurrentItem(item, 0, QItemSelectionModel::Select);
        break;
    case UI_EVENT_EXPAND:
    // Done quietly because fire() below raises the event; otherwise the callback would run twice.
    case UI_EVENT_COLLAPSE: setExpandedQuietly(t, item, event == UI_EVENT_EXPAND); break;
    case UI_EVENT_DRAG_BEGIN: break;
    default: return -1;
    }
    t->fire(event, item, button, modifiers);
    return 0;
}

std::string uiTreeFilterCheckLabel(int panel, int control) {
    TreeWidget* t = treeOf(panel, control);
    return t && t->filterCheck ? t->filterCheck->text().toStdString() : std::string();
}

int uiSimulateTreeFilter(int panel, int control, const std::string& text, bool checked) {
    TreeWidget* t = treeOf(panel, control);
    if (!t || !t->filterText) return -1;
    // The fields' own signals raise the events, as when the user edits them, and only for a value
    // that really changes. A call may thus give none, one or two events, the box before the text.
    t->filterCheck->setChecked(checked);
    t->filterText->setText(QString::fromStdString(text));
    return 0;
}
