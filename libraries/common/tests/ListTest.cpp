/*
 * Checks the look-up, type-ahead and ticking that Common does on combo boxes and list widgets. The
 * entries carry ids as item data, and the Fill helpers put the same rows into either kind of
 * control so that one table of cases can run on both. The tests then read back the current row,
 * the edit text or the ticked rows. TypeAhead links key events to ComboExtendedMatching, so
 * completion is tried both by direct calls and through a real line edit.
 */
#include "Common.h"
#include "CommonTestSupport.h"
#include "ZXError.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Entry { QString text; qint64 id; };

// The order matters, as the tests name rows by number. "12 Main Street" has id 4 while id 12
// belongs to "Gamma", which tells a match by text from one by id. The two spellings of Smith show
// case sensitivity, and the last id doesn't fit in 32 bits.
const QList<Entry> Entries = {
    {"Alpha", 1}, {"12 Main Street", 4}, {"Jones", 9}, {"Gamma", 12}, {"smith", 20}, {"Smith", 21}, {"Big", 5000000000LL},
};

void Fill(QComboBox& combo)
{
    // addItem stores its second argument under Qt::UserRole, the same role the list version sets
    // by hand, so ids are found in one place on both controls.
    for (const auto& e : Entries)
        combo.addItem(e.text, QVariant(e.id));
}

void Fill(QListWidget& list)
{
    for (const auto& e : Entries) {
        // Passing the list to the constructor appends the item and makes the list its owner, so
        // nothing is deleted here.
        auto* item = new QListWidgetItem(e.text, &list);
        item->setData(Qt::UserRole, QVariant(e.id));
    }
}

int Selected(QWidget* w)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    // The cast is unchecked: a widget that isn't a combo box must be a QListWidget.
    return static_cast<QListWidget*>(w)->currentRow();
}

// Type-ahead on a real combo box's key events, as the screens wire it.
class TypeAhead : public QObject {
public:
    // Both references are kept, so the Common object and the combo box must outlive the filter.
    TypeAhead(Common& c, QComboBox& combo) : m_common(c), m_combo(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            int key = zxcommon::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
            if (key != 0) {
                // The key is passed by reference and comes back as 0 once the matching has dealt
                // with it. The event must then stop here, or the line edit would type the
                // character a second time.
                m_common.ComboExtendedMatching(&m_combo, key);
                if (key == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Common& m_common;
    QComboBox& m_combo;
};

}  // namespace

TEST(FindListItemFromId, SelectsByIdOrByTextOnCombosAndLists)
{
    LocaleScope scope(EnUs());
    struct Case { QString index; bool matchText; bool found; int selected; };
    const int start = 0;
    // With matchText off, a text that reads as a number is looked up as an id and anything else as
    // the start of an entry; with it on, "12" finds "12 Main Street" in row 1. Halves go to the
    // even neighbour, so "11.5" and "12.5" both become 12 and select row 3.
    const Case cases[] = {
        {"12", false, true, 3},           // by id
        {"12", true, true, 1},            // by the start of the text
        {"Sm", false, true, 5},           // case-sensitive text
        {"sm", false, true, 4},
        {"Gamma Ray", false, false, start},
        {"", false, false, start},        // nothing changes
        {"99", false, false, start},      // an unknown id is not tried as text
        {"11.5", false, true, 3},         // a half rounds to even
        {"12.5", false, true, 3},
        {" 9 ", false, true, 2},
        {"1,000", false, false, start},
        {"5000000000", false, true, 6},   // ids beyond 32 bits
        {"Jones", true, true, 2},
        {"Jonesy", false, false, start},  // an entry shorter than the text does not match
    };
    Common c;
    for (int kind = 0; kind < 2; ++kind) {
        QComboBox combo;
        QListWidget list;
        Fill(combo);
        Fill(list);
        QWidget* ctl = kind == 0 ? static_cast<QWidget*>(&combo) : static_cast<QWidget*>(&list);
        for (const auto& t : cases) {
            // Both controls go back to the first row before each look-up, so a failed one can be
            // seen to leave the selection alone.
            combo.setCurrentIndex(start);
            list.setCurrentRow(start);
            EXPECT_EQ(c.FindListItemFromId(ctl, t.index, t.matchText), t.found)
                << kind << " " << t.index.toStdString();
            EXPECT_EQ(Selected(ctl), t.selected) << kind << " " << t.index.toStdString();
        }
    }
}

TEST(FindListItemFromId, LongListFollowsItsChanges)
{
    // A long list is looked up through an index kept beside it: every change of
    // the list must show in the next look-up.
    Common c;
    QComboBox combo;
    // Rows 0 to 39 carry ids 100 to 139, so id 105 sits in row 5. The two entries added below take
    // rows 40 and 41.
    for (int i = 0; i < 40; ++i)
        combo.addItem(QStringLiteral("Item %1").arg(i), qint64(100 + i));
    combo.addItem(QStringLiteral("No id"));
    combo.addItem(QStringLiteral("Again 105"), qint64(105));  // the first of equal ids wins
    EXPECT_TRUE(c.FindListItemFromId(&combo, "105", false));
    EXPECT_EQ(combo.currentIndex(), 5);
    EXPECT_TRUE(c.FindListItemFromId(&combo, "0", false));  // an entry without an id carries 0
    EXPECT_EQ(combo.currentIndex(), 40);
    // This miss is deliberate: the id is added next, and an index that still remembered the old
    // state would miss it again.
    EXPECT_FALSE(c.FindListItemFromId(&combo, "999", false));

    // Inserting at the top moves every row down by one, so the first 105 goes from row 5 to 6 and
    // the second from 41 to 42.
    combo.insertItem(0, QStringLiteral("New"), qint64(999));
    EXPECT_TRUE(c.FindListItemFromId(&combo, "999", false));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(c.FindListItemFromId(&combo, "105", false));
    EXPECT_EQ(combo.currentIndex(), 6);

    // Changing the data alone, with no row added or removed, must also reach the index: the first
    // 105 becomes 7, which leaves the one in row 42 to be found.
    combo.setItemData(6, qint64(7), Qt::UserRole);
    EXPECT_TRUE(c.FindListItemFromId(&combo, "105", false));
    EXPECT_EQ(combo.currentIndex(), 42);
    combo.removeItem(42);
    EXPECT_FALSE(c.FindListItemFromId(&combo, "105", false));
    EXPECT_TRUE(c.FindListItemFromId(&combo, "7", false));
    EXPECT_EQ(combo.currentIndex(), 6);

    combo.clear();
    EXPECT_FALSE(c.FindListItemFromId(&combo, "7", false));
}

TEST(FindListItemFromId, RefusesOtherWidgets)
{
    Common c;
    QPushButton button;
    // The error is caught by hand because EXPECT_THROW alone would check its type but not its
    // number and source. FAIL covers the case where nothing is thrown.
    try {
        c.FindListItemFromId(&button, "1");
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 438);
        EXPECT_EQ(e.source(), "ZXCommon - FindListItemFromId");
    }
    EXPECT_THROW(c.FindListItemFromId(nullptr, "1"), zx::ZXError);
}

TEST(ComboExtendedMatching, CompletesTheTypedTextFromTheEntries)
{
    LocaleScope scope(EnUs());
    Common c;
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Poodle", "Pug", "Beagle"});
    // Adding entries may have made one current, so the box is emptied to start from no selection
    // and no text.
    combo.setCurrentIndex(-1);
    combo.lineEdit()->clear();

    // The small "p" finds "Poodle" and the entry's own spelling replaces what was typed. The
    // cursor stands after the typed part and the rest is selected, so the next key overwrites the
    // suggestion.
    int key = 'p';
    c.ComboExtendedMatching(&combo, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.lineEdit()->text(), "Poodle");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "oodle");
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 1);

    // The text before the selection, "P", plus the new key gives "Pu", which no longer fits
    // "Poodle" and moves on to "Pug".
    key = 'u';
    c.ComboExtendedMatching(&combo, key);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.lineEdit()->text(), "Pug");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "g");
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 2);

    key = 'x';  // no entry: the typed text stands, nothing is selected
    c.ComboExtendedMatching(&combo, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo.lineEdit()->text(), "Pux");
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.lineEdit()->hasSelectedText());

    // A key that comes back unchanged tells the caller to let the control handle it; TypeAhead
    // passes such events on.
    for (int control : {8, 32, 13, 27}) {  // left to the control
        key = control;
        c.ComboExtendedMatching(&combo, key);
        EXPECT_EQ(key, control);
        EXPECT_EQ(combo.lineEdit()->text(), "Pux");
    }

    QComboBox fixed;  // without an edit field there is no text to complete
    fixed.addItems({"Poodle"});
    key = 'p';
    EXPECT_THROW(c.ComboExtendedMatching(&fixed, key), zx::ZXError);
}

TEST(ComboExtendedMatching, WorksOnRealKeyEvents)
{
    LocaleScope scope(EnUs());
    Common c;
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Poodle", "Pug", "Beagle"});
    combo.setCurrentIndex(-1);
    combo.lineEdit()->clear();
    TypeAhead filter(c, combo);
    // The filter sits on the line edit because that is where the keys are sent; on the combo box
    // itself it would not see them first.
    combo.lineEdit()->installEventFilter(&filter);
    // "b" completes to "Beagle" with "eagle" selected; "e" then extends the typed part to "Be" and
    // leaves "agle" selected.
    QTest::keyClicks(combo.lineEdit(), "be");
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.lineEdit()->text(), "Beagle");
    EXPECT_EQ(combo.lineEdit()->selectedText(), "agle");
    QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);  // the control's own: removes the selection
    EXPECT_EQ(combo.lineEdit()->text(), "Be");
}

TEST(CheckSelectedListItems, TicksTheRemainingRecordsIds)
{
    Common c;
    QListWidget list;
    // With single selection, ticking one row would clear the one before it, and the final list
    // could not hold four rows.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    Fill(list);
    list.item(0)->setSelected(true);  // ticks are only added
    // After the first record is skipped, 12 ticks row 3, 5000000000 row 6 and 9 row 2. The null
    // and 777 match no row, yet the records after them are still handled. Row 0 stays ticked from
    // before, which gives 0, 2, 3 and 6.
    zx::Recordset rs({"id"}, {{QVariant(1)}, {QVariant(12)}, {QVariant(QMetaType::fromType<int>())},
                                        {QVariant(777)}, {QVariant(qint64(5000000000LL))}, {QVariant(9)}});
    rs.moveNext();  // from the current record on
    EXPECT_FALSE(c.CheckSelectedListItems(&list, rs));
    // The call moves the caller's recordset to its end; a caller that needs the records again has
    // to reposition it.
    EXPECT_TRUE(rs.eof());
    QList<int> ticked;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            ticked << i;
    EXPECT_EQ(ticked, QList<int>({0, 2, 3, 6}));

    // One record without a single field: there is no id column to read, which must raise an error
    // rather than tick nothing.
    zx::Recordset noFields({}, {{}});
    try {
        c.CheckSelectedListItems(&list, noFields);
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), 3265);
        EXPECT_EQ(e.source(), "ZXCommon - CheckSelectedListItems");
    }
}
