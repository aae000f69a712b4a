// Tree controls: keyed nodes, shown as a tree or as a list view with columns.
// Keys are unique within the control; "" as a key means the root.
#pragma once

#include <string>
#include <vector>

enum UiTreeRelation {
    UI_TREE_LAST_CHILD = 0, // last child of the relative node
    UI_TREE_FIRST_CHILD,    // first child of the relative node
    UI_TREE_NEXT_SIBLING,   // right after the relative node
};

// Adds a node; relativeKey "" adds a root node (last or first by relation). 0 / -1 (key taken or relative
// missing).
int uiTreeAdd(int panel, int control, const std::string& relativeKey, UiTreeRelation relation,
              const std::string& key, const std::string& text, int image = -1);
// A root node with the texts of its columns, for uiTreeAddRoots.
struct UiTreeRow {
    std::string key;
    std::vector<std::string> texts;    // the node text (column 0), then columns 1, 2, ...
    std::vector<std::string> sortKeys; // what each column sorts by in place of its text ("": its text)
    int image = -1;
    int color = -1; // -1: the control's own
};
// Adds root nodes after the last one in a single change of the control: it
// lays out and sorts once for all of them. 0 / -1 (a key empty, taken or
// repeated: nothing is added).
int uiTreeAddRoots(int panel, int control, const std::vector<UiTreeRow>& rows);
// Removes a node and all its descendants.
int uiTreeRemove(int panel, int control, const std::string& key);
// Removes every node.
int uiTreeClear(int panel, int control);
bool uiTreeExists(int panel, int control, const std::string& key);
// Every key, depth first in display order.
std::vector<std::string> uiTreeKeys(int panel, int control);
// Children keys in order ("" lists the root nodes).
std::vector<std::string> uiTreeChildren(int panel, int control, const std::string& key);
// Next sibling key, or "".
int uiTreeSetText(int panel, int control, const std::string& key, const std::string& text);
std::string uiTreeText(int panel, int control, const std::string& key);
// Renames a node's key (fails when the new key is taken).
int uiTreeSetKey(int panel, int control, const std::string& key, const std::string& newKey);
int uiTreeImage(int panel, int control, const std::string& key);
// Shows image `image` of the control's image list beside the node (-1: none).
int uiTreeSetImage(int panel, int control, const std::string& key, int image);
int uiTreeSetExpanded(int panel, int control, const std::string& key, bool expanded);
bool uiTreeIsExpanded(int panel, int control, const std::string& key);
int uiTreeSetColor(int panel, int control, const std::string& key, int rgb);
int uiTreeColor(int panel, int control, const std::string& key);
int uiTreeSetBold(int panel, int control, const std::string& key, bool bold);
bool uiTreeIsBold(int panel, int control, const std::string& key);
// Sorts a node's children by text ("" sorts the root nodes).
int uiTreeSortChildren(int panel, int control, const std::string& key);
// Makes a node the current (selected) one; "" clears the selection.
int uiTreeSelect(int panel, int control, const std::string& key);
// Key of the current node ("" none).
std::string uiTreeSelected(int panel, int control);
// All selected keys in display order (several with multi-selection).
std::vector<std::string> uiTreeSelectedKeys(int panel, int control);
int uiTreeSetMultiSelect(int panel, int control, bool on);
// Expands the ancestors and scrolls the node into view.
int uiTreeEnsureVisible(int panel, int control, const std::string& key);
// Image `index` of the control's image list from a file.
int uiTreeSetImageFile(int panel, int control, int index, const std::string& path);
// Column headers (list view form); an empty list shows the plain tree.
int uiTreeSetColumns(int panel, int control, const std::vector<std::string>& headers);
int uiTreeSetColumnHeader(int panel, int control, int column, const std::string& header);
int uiTreeSetColumnWidth(int panel, int control, int column, int width);
// Shows the header and columns (report view) or only the node texts.
int uiTreeSetReportView(int panel, int control, bool report);
// Column headers that sort the root nodes when clicked (again: the other way);
// nodes added later take their place in that order.
int uiTreeSetSortable(int panel, int control, bool on);
// Watches one folder ("" none): when entries are added to it, removed or
// renamed, the control gets UI_EVENT_FOLDER_CHANGED once the changes settle.
// Watching the folder already watched changes nothing.
int uiTreeWatchFolder(int panel, int control, const std::string& folder);
// A filter bar over the nodes, inside the control's rectangle: a text field
// and a check box. Each change of either raises UI_EVENT_VALUE_CHANGED on the
// control (event key ""). Called again it only relabels them. 0 / -1.
int uiTreeSetFilterBar(int panel, int control, const std::string& placeholder, const std::string& checkLabel);
// What the bar holds ("" and false without a bar).
std::string uiTreeFilterText(int panel, int control);
bool uiTreeFilterChecked(int panel, int control);
// Hides or shows nodes (a hidden node hides its descendants); keys that name
// no node are passed over. 0 / -1.
int uiTreeSetHidden(int panel, int control, const std::vector<std::string>& keys, bool hidden);
bool uiTreeIsHidden(int panel, int control, const std::string& key);
// For each child of a node, in order (as uiTreeChildren lists them), whether
// its text holds `text`, letter case aside (accents count as typed).
std::vector<bool> uiTreeChildrenHolding(int panel, int control, const std::string& key,
                                        const std::string& text);
// Key of the node the last tree event of this control was about.
std::string uiTreeEventKey(int panel, int control);
