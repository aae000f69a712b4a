// Tables as registries and the items of rings and lists.
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ui/impl/engine.h"
#include "ui_fixture.h"

class Tables : public UiTest {};

TEST_F(Tables, RegistryRowsInsertAppendAndDelete) {
    const int p = load(1);
    EXPECT_EQ(uiTableColumns(p, 7), 3);
    EXPECT_EQ(uiTableRows(p, 7), 0);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(uiTableInsertRows(p, 7, -1), 0);
        uiTableSetInt(p, 7, 1, i, i * 10);
    }
    ASSERT_EQ(uiTableInsertRows(p, 7, 2, 2), 0); // two rows before row 2
    EXPECT_EQ(uiTableRows(p, 7), 5);
    EXPECT_EQ(uiTableGetInt(p, 7, 1, 1), 10);
    EXPECT_EQ(uiTableGetInt(p, 7, 1, 2), 0);
    EXPECT_EQ(uiTableGetInt(p, 7, 1, 4), 20);
    ASSERT_EQ(uiTableDeleteRows(p, 7, 2, 2), 0);
    EXPECT_EQ(uiTableGetInt(p, 7, 1, 2), 20); // later rows move up
    ASSERT_EQ(uiTableDeleteRows(p, 7, 2, -1), 0);
    EXPECT_EQ(uiTableRows(p, 7), 1);

    EXPECT_EQ(uiTableInsertRows(p, 7, 3), -1); // beyond the end + 1
    EXPECT_EQ(uiTableDeleteRows(p, 7, 1, 2), -1);
    EXPECT_EQ(uiTableDeleteRows(p, 7, 0), -1);
    EXPECT_EQ(uiTableRows(p, 7), 1);
}

TEST_F(Tables, CellsHoldNumbersAndTexts) {
    const int p = load(1);
    uiTableInsertRows(p, 7, -1, 2);
    ASSERT_EQ(uiTableSetDouble(p, 7, 2, 1, 1234567.891234), 0);
    ASSERT_EQ(uiTableSetText(p, 7, 3, 1, "C:/records/a.cfg"), 0);
    ASSERT_EQ(uiTableSetInt(p, 7, 1, 2, -5), 0);
    EXPECT_DOUBLE_EQ(uiTableGetDouble(p, 7, 2, 1), 1234567.891234);
    EXPECT_EQ(uiTableGetText(p, 7, 3, 1), "C:/records/a.cfg");
    EXPECT_EQ(uiTableGetInt(p, 7, 1, 2), -5);
    EXPECT_EQ(uiTableGetText(p, 7, 1, 2), "-5");
    EXPECT_EQ(uiTableGetInt(p, 7, 3, 1), 0); // text that is no number
    uiTableSetText(p, 7, 3, 2, "17");
    EXPECT_EQ(uiTableGetInt(p, 7, 3, 2), 17);
    // Outside the table: refused on write, zero on read.
    EXPECT_EQ(uiTableSetInt(p, 7, 4, 1, 1), -1);
    EXPECT_EQ(uiTableSetInt(p, 7, 1, 3, 1), -1);
    EXPECT_EQ(uiTableGetInt(p, 7, 0, 1), 0);
    EXPECT_EQ(uiTableGetText(p, 7, 1, 9), "");
    // A whole column reads as its cells do one by one (texts parsed, an empty
    // cell 0); no column or no table gives nothing.
    uiTableSetDouble(p, 7, 2, 2, -2.5);
    EXPECT_EQ(vUiTableColumnInts(p, 7, 1), (std::vector<int>{0, -5}));
    EXPECT_EQ(vUiTableColumnInts(p, 7, 2), (std::vector<int>{1234568, uiTableGetInt(p, 7, 2, 2)}));
    EXPECT_EQ(vUiTableColumnInts(p, 7, 3), (std::vector<int>{0, 17}));
    EXPECT_TRUE(vUiTableColumnInts(p, 7, 4).empty());
    EXPECT_TRUE(vUiTableColumnInts(p, 7, 0).empty());
    EXPECT_TRUE(vUiTableColumnInts(p, 99, 1).empty());
}

TEST_F(Tables, ResourceRowsColumnLabelsAndAVisibleView) {
    const int p = load(2);
    EXPECT_EQ(uiTableRows(p, 3), 2);
    EXPECT_EQ(uiTableGetColumnLabel(p, 3, 1), "X");
    ASSERT_EQ(uiTableAddColumns(p, 3, 2), 0);
    ASSERT_EQ(uiTableSetColumnLabel(p, 3, 3, "INFOO_FILE"), 0);
    EXPECT_EQ(uiTableGetColumnLabel(p, 3, 3), "INFOO_FILE");
    uiTableSetText(p, 3, 3, 2, "shown");
    ASSERT_EQ(uiSetCtrlVisible(p, 3, true), 0); // now it gets a view over the same cells
    EXPECT_EQ(uiTableGetText(p, 3, 3, 2), "shown");
    ASSERT_EQ(uiTableInsertRows(p, 3, 1), 0);
    EXPECT_EQ(uiTableGetText(p, 3, 3, 3), "shown");
    EXPECT_EQ(uiTableSetColumnWidth(p, 3, 1, 120), 0);
}

class Lists : public UiTest {};

TEST_F(Lists, InsertReplaceDeleteAndFindByValue) {
    const int p = load(1);
    EXPECT_EQ(uiListCount(p, 6), 3);
    ASSERT_EQ(uiListInsert(p, 6, 0, "ZERO", 0), 0);
    ASSERT_EQ(uiListInsert(p, 6, -1, "FOUR", 4), 0);
    EXPECT_EQ(uiListCount(p, 6), 5);
    EXPECT_EQ(uiListLabel(p, 6, 0), "ZERO");
    EXPECT_EQ(uiListValue(p, 6, 4), 4);
    EXPECT_EQ(uiListIndexOfValue(p, 6, 3), 3);
    EXPECT_EQ(uiListIndexOfValue(p, 6, 42), -1);
    // The current item follows its item when others are inserted before it.
    EXPECT_EQ(uiListCurrentIndex(p, 6), 2);
    EXPECT_EQ(uiGetCtrlInt(p, 6), 2);
    ASSERT_EQ(uiListReplace(p, 6, 2, "DOS", 22), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 6), 22);
    EXPECT_EQ(uiGetCtrlText(p, 6), "DOS");
    ASSERT_EQ(uiListDelete(p, 6, 0, 2), 0);
    EXPECT_EQ(uiListCurrentIndex(p, 6), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 6), 22);
    ASSERT_EQ(uiListDelete(p, 6, 1, -1), 0);
    EXPECT_EQ(uiListCount(p, 6), 1);
    EXPECT_EQ(uiListInsert(p, 6, 5, "BAD", 1), -1);
    EXPECT_EQ(uiListDelete(p, 6, 0, 5), -1);
    ASSERT_EQ(uiListDelete(p, 6, 0, -1), 0);
    EXPECT_EQ(uiListCurrentIndex(p, 6), -1);
    EXPECT_EQ(uiGetCtrlText(p, 6), "");
    // A whole list at once: item i has value i.
    ASSERT_EQ(uiListSetItems(p, 6, {"A", "B", "C"}, 1), 0);
    EXPECT_EQ(uiListValue(p, 6, 2), 2);
    EXPECT_EQ(uiGetCtrlText(p, 6), "B");
    EXPECT_EQ(uiListSetItems(p, 4, {"A"}, 0), -1); // not a list
}

TEST_F(Lists, ColourEscapeIsKeptInTheLabelAndNotShown) {
    const int p = load(1);
    const std::string label = uiColorLabel(0xFF0000, "Ia -> (A)");
    EXPECT_EQ(label, "\033fgFF0000Ia -> (A)");
    ASSERT_EQ(uiListInsert(p, 6, 0, label, 7), 0);
    EXPECT_EQ(uiListLabel(p, 6, 0), label);
    ASSERT_EQ(uiListSetCurrentIndex(p, 6, 0), 0);
    EXPECT_EQ(uiGetCtrlText(p, 6), "Ia -> (A)");
    // Selecting by the shown text finds the coloured item too.
    uiListSetCurrentIndex(p, 6, 1);
    ASSERT_EQ(uiSetCtrlText(p, 6, "Ia -> (A)"), 0);
    EXPECT_EQ(uiGetCtrlInt(p, 6), 7);
}

TEST_F(Lists, ShownRowsFollowTheItemsWithTheirColours) {
    const int p = load(2);
    const int list = uiNewCtrl(p, UI_CTRL_LISTBOX, "", 0, 0, 100, 120);
    ASSERT_GT(list, 0);
    auto* shown = qobject_cast<QListWidget*>(uiimpl::ctrlOf(p, list)->widget.data());
    ASSERT_NE(shown, nullptr);
    // After each step the widget shows exactly the kept items: their texts,
    // and a colour only where the label asks for one.
    const std::function<void()> steps[] = {
        [&] { uiListInsert(p, list, -1, uiColorLabel(0xFF0000, "red")); },
        [&] { uiListInsert(p, list, -1, "plain"); },
        [&] { uiListInsert(p, list, 0, uiColorLabel(0x0000FF, "blue")); },
        [&] { uiListReplace(p, list, 1, "was red", 0); },
        [&] { uiListReplace(p, list, 2, uiColorLabel(0x00A000, "was plain"), 0); },
        [&] { uiListDelete(p, list, 0, 1); },
        [&] {
            uiListDelete(p, list, 0, -1);
            uiListInsert(p, list, -1, "again");
        },
        // Whole lists: rows written over, added and removed.
        [&] {
            uiListSetItems(p, list, {uiColorLabel(0xFF0000, "one"), "two", "three"}, 1);
        },
        [&] {
            uiListSetItems(p, list, {"one", uiColorLabel(0x0000FF, "two")}, 5);
        },
        [&] {
            uiListSetItems(p, list, {"first", "second", "third", "fourth"}, 3);
        },
        [&] { uiListSetItems(p, list, {}, 0); },
    };
    for (std::size_t s = 0; s < std::size(steps); ++s) {
        steps[s]();
        ASSERT_EQ(shown->count(), uiListCount(p, list)) << "step " << s;
        EXPECT_EQ(shown->currentRow(), uiListCurrentIndex(p, list)) << "step " << s;
        for (int i = 0; i < shown->count(); ++i) {
            const std::string label = uiListLabel(p, list, i);
            const bool coloured = label.rfind("\033fg", 0) == 0;
            const QListWidgetItem* row = shown->item(i);
            EXPECT_EQ(row->text().toStdString(), coloured ? label.substr(9) : label) << "step " << s;
            if (coloured)
                EXPECT_EQ(row->foreground().color(), QColor(("#" + label.substr(3, 6)).c_str()))
                    << "step " << s;
            else
                EXPECT_FALSE(row->data(Qt::ForegroundRole).isValid()) << "step " << s << " row " << i;
        }
    }
}

TEST_F(Lists, ComboBoxIsATextWithADropList) {
    const int p = load(2);
    const int combo = uiNewCtrl(p, UI_CTRL_COMBO, "", 0, 0, 20, 80);
    ASSERT_GT(combo, 0);
    for (const char* item : {"25%", "50%", "75%", "200%"}) ASSERT_EQ(uiListInsert(p, combo, -1, item), 0);
    ASSERT_EQ(uiListSetCurrentIndex(p, combo, 1), 0);
    EXPECT_EQ(uiGetCtrlText(p, combo), "50%");
    ASSERT_EQ(uiSetCtrlText(p, combo, "120"), 0); // any text, not only the items
    EXPECT_EQ(uiGetCtrlText(p, combo), "120");
    EXPECT_EQ(uiListCount(p, combo), 4);
}

// A combo box whose text reads as one of its items reports a choice only when
// the user picks one: opening the list takes the focus from its text, and
// that alone once zoomed the active graph by the factor already shown.
TEST_F(Lists, ComboBoxCommitsAChosenItemNotTheFocusLeavingItsText) {
    static std::vector<std::pair<int, std::string>> commits;
    commits.clear();
    uiRegisterCallback("cbCombo", [](int panel, int control, int event, void*, int, int) {
        if (event == UI_EVENT_COMMIT) commits.emplace_back(control, uiGetCtrlText(panel, control));
        return 0;
    });
    const int p = load(2);
    const int combo = uiNewCtrl(p, UI_CTRL_COMBO, "", 0, 0, 20, 80);
    for (const char* item : {"25 %", "50 %", "75 %", "200 %"}) uiListInsert(p, combo, -1, item);
    ASSERT_EQ(uiSetCtrlCallback(p, combo, "cbCombo"), 0);
    ASSERT_EQ(uiSetCtrlText(p, combo, "50 %"), 0);
    auto* box = qobject_cast<QComboBox*>(uiimpl::ctrlOf(p, combo)->widget.data());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);

    emit box->lineEdit()->editingFinished(); // the focus leaves the text
    EXPECT_TRUE(commits.empty());

    box->setCurrentIndex(3); // the user picks "200 %"
    emit box->activated(3);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], std::make_pair(combo, std::string("200 %")));
    EXPECT_EQ(uiGetCtrlText(p, combo), "200 %");

    // Enter commits a typed text once, and the drop list keeps its items.
    for (const char* typed : {"150", "75 %"}) {
        commits.clear();
        box->lineEdit()->setText(typed);
        emit box->lineEdit()->returnPressed();
        emit box->lineEdit()->editingFinished();
        ASSERT_EQ(commits.size(), 1u) << typed;
        EXPECT_EQ(commits[0].second, typed);
        EXPECT_EQ(box->count(), 4) << typed;
        EXPECT_EQ(uiListCount(p, combo), 4) << typed;
    }
}

namespace {

// A panel's pixels, saved and read back through a folder of the test's own.
QImage panelPixels(int panel, bool shown) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ui_list_pixels_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "panel.png").string();
    const int saved = shown ? uiSaveShownPanelImage(panel, path) : uiSavePanelImage(panel, path);
    QImage image =
        saved == 0 ? QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32) : QImage();
    std::filesystem::remove_all(dir);
    return image;
}

int differingPixels(const QImage& a, const QImage& b, const QRect& part) {
    int differ = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

} // namespace

// Rows of a list in a fixed-pitch font (the analysis tables' columns of
// readouts) are drawn from the font's glyphs and, when a row keeps its
// length, repainted only where its characters changed. A row looks as the
// same text laid out as a line, and after every change the screen shows
// what painting the list afresh shows.
TEST_F(Lists, RowsInAFixedPitchFontLookLaidOutAndRepaintWhereTheyChanged) {
    const int p = uiNewPanel(0, "rows", 40, 40, 160, 560);
    ASSERT_GT(p, 0);
    const int list = uiNewCtrl(p, UI_CTRL_LISTBOX, "", 10, 10, 130, 540);
    ASSERT_GT(list, 0);
    uiSetCtrlFont(p, list, "DejaVu Sans Mono", 9, false);
    uiDisplayPanel(p);
    auto* shown = qobject_cast<QListWidget*>(uiimpl::ctrlOf(p, list)->widget.data());
    ASSERT_NE(shown, nullptr);
    if (!QFontInfo(shown->font()).fixedPitch()) GTEST_SKIP() << "no fixed-pitch font here";

    // Each row beside the same text with a mark after a blank, which only a
    // laid-out line draws: the two agree up to the blank.
    const std::vector<std::string> texts = {"IA -> (A)      A     123.46  \u2014   -0.001235",
                                            "\u0422\u043e\u043a \u0394t   ffi fl  ->=  0x--  230.000"};
    std::vector<std::string> rows;
    for (const std::string& t : texts) {
        rows.push_back(t);
        rows.push_back(t + " \u0301");
    }
    uiListSetItems(p, list, rows, -1);
    QImage image = panelPixels(p, false);
    ASSERT_FALSE(image.isNull());
    const QPoint origin = shown->viewport()->mapTo(shown->window(), QPoint(0, 0));
    const qreal advance = QFontMetricsF(shown->font()).horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        const QRect glyphs = shown->visualItemRect(shown->item(2 * i)).translated(origin);
        const QRect laidOut = shown->visualItemRect(shown->item(2 * i + 1)).translated(origin);
        const int length = static_cast<int>(QString::fromStdString(texts[i]).size());
        const int width = static_cast<int>(length * advance);
        QImage a = image.copy(glyphs.left(), glyphs.top(), width, glyphs.height());
        QImage b = image.copy(laidOut.left(), laidOut.top(), width, laidOut.height());
        EXPECT_EQ(differingPixels(a, b, a.rect()), 0) << texts[i];
        int inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) inked += qGray(a.pixel(x, y)) < 128;
        EXPECT_GT(inked, length) << "row " << i << " drawn";
    }

    // Cells change in place (same lengths), then rows change length, colour
    // and count.
    const std::vector<std::vector<std::string>> steps = {
        {"IA -> (A)      A     124.01  \u2014   -0.001235",
         "VA -> (kV)     kV    -12.35  0.5   \u2014        "},
        {"IA -> (A)      A       4.01  12.5  -0.001235", "VA -> (kV)     kV    -12.36  0.5   1.0      "},
        {"IA -> (A)      A       4.01  12.5  -0.0012", uiColorLabel(0xC00000, "VA -> (kV)     kV  -9.9")},
        {"IA -> (A)      A       4.02  12.5  -0.0012", uiColorLabel(0xC00000, "VA -> (kV)     kV  -9.8"),
         "third"},
        {"IA"},
    };
    uiListSetItems(p, list,
                   {"IA -> (A)      A     123.46  \u2014   -0.001235",
                    "VA -> (kV)     kV    -12.34  0.5   \u2014        "},
                   -1);
    ASSERT_FALSE(panelPixels(p, true).isNull());
    for (std::size_t s = 0; s < steps.size(); ++s) {
        uiListSetItems(p, list, steps[s], -1);
        const QImage now = panelPixels(p, true), fresh = panelPixels(p, false);
        ASSERT_EQ(now.size(), fresh.size());
        EXPECT_EQ(differingPixels(now, fresh, now.rect()), 0) << "step " << s;
    }
    uiDiscardPanel(p);
}
