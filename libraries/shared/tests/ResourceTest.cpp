/*
 * Checks how strings are looked up by number, how a text is read as a number, and how one pass
 * over a widget tree replaces captions and tool tips with table strings. The widget tests put
 * numbers in tags, texts, tab data or header data, run the pass once and read the controls back. A
 * caption of "design" that is still there afterwards means the pass left that control alone. The
 * expected strings are compared word for word, so rewording a table entry breaks these tests. Qt
 * needs a QApplication to exist before the widgets are built.
 */
#include "ZXCommonStrings.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "cmnResource.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
const QString Table = QStringLiteral("ZXDatabase");
}

TEST(Resource, GetResourceString)
{
    EXPECT_EQ(zxdatabase::GetResourceString(3), "Your database has been upgraded successfully!  Click OK to continue.");
    // Compares the two entries only with each other, so their shared wording may change without
    // breaking this line.
    EXPECT_EQ(zxdatabase::GetResourceString(10200), zxdatabase::GetResourceString(10201));
    EXPECT_EQ(zxcommon::GetResourceString(200), "Could not find associated Internet Browser.");
    try {
        // An unknown number must throw: FAIL() is reached only if the lookup returns.
        zxdatabase::GetResourceString(99999);
        FAIL();
    } catch (const zx::ZXError& e) {
        EXPECT_EQ(e.number(), zx::err::ResourceNotFound);
    }
}

TEST(Resource, ValueReadings)
{
    // wholeValue is compared only where whole is true; its 0 in the refused rows is a filler.
    // leading is checked in every row.
    struct Case { QString text; bool whole; qint64 wholeValue; qint64 leading; };
    // Halves go to the even neighbour in both readings: "2.5" gives 2 and "3.5" gives 4. Trailing
    // text parts the two: "12x" is refused as a whole number but leads with 12.
    const Case cases[] = {
        {"4", true, 4, 4}, {" 4 ", true, 4, 4}, {"4 a", false, 0, 4}, {"", false, 0, 0},
        {"abc", false, 0, 0}, {"2.5", true, 2, 2}, {"3.5", true, 4, 4}, {"-2", true, -2, -2}, {"12x", false, 0, 12},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a value left by the row before cannot satisfy the check.
        qint64 v = 0;
        EXPECT_EQ(cmnResource::ToWholeNumber(c.text, v), c.whole) << c.text.toStdString();
        if (c.whole) {
            EXPECT_EQ(v, c.wholeValue) << c.text.toStdString();
        }
        EXPECT_EQ(cmnResource::LeadingNumber(c.text), c.leading) << c.text.toStdString();
    }
}

// One window with a control of every kind; each row says what the localiser must leave.
TEST(Resource, LocalisesAWindowByControlKind)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("design"));
    window.setProperty(cmnResource::TagProperty, QString());  // empty tag: caption stays
    QWidget* central = new QWidget(&window);
    window.setCentralWidget(central);

    // The buttons are children of central and so go with the window; nothing here is deleted by
    // hand.
    auto button = [&](const QString& name, const QVariant& tag, const QString& tip = QString()) {
        auto* b = new QPushButton(QStringLiteral("design"), central);
        b->setObjectName(name);
        b->setProperty(cmnResource::TagProperty, tag);
        b->setToolTip(tip);
        return b;
    };
    auto* okButton = button("ok", "4", "7");
    auto* spacedButton = button("spaced", "4 a");
    // Zero, a negative number and 777 must each leave the caption as it is, and none may let an
    // exception out of the pass.
    auto* zeroButton = button("zero", "0");
    auto* negativeButton = button("negative", "-4");
    auto* missingButton = button("missing", "777");
    auto* frame = new QGroupBox(QStringLiteral("design"), central);
    frame->setProperty(cmnResource::TagProperty, "8");
    auto* text = new QLineEdit(QStringLiteral("contents"), central);
    // A tag that would give a button "&OK" must not overwrite what an edit field holds.
    text->setProperty(cmnResource::TagProperty, "4");
    auto* label = new QLabel(QStringLiteral("design"), central);
    label->setProperty(cmnResource::TagProperty, "4 a");
    // The tool tip is judged apart from the tag: 7 is replaced although the tag "4 a" is refused.
    label->setToolTip(QStringLiteral("7"));
    auto* label2 = new QLabel(QStringLiteral("design"), central);
    label2->setProperty(cmnResource::TagProperty, "9");

    // Menus and actions carry the number in their own text, so "Exit", which is no number, stays.
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("1"));
    QAction* numbered = menu->addAction(QStringLiteral("10"));
    QAction* word = menu->addAction(QStringLiteral("Exit"));

    auto* tabs = new QTabBar(central);
    tabs->addTab(QStringLiteral("design0"));
    // A tab's caption number sits in its tab data, while its tool tip is itself the number. The
    // second tab has no data and a tip of "x", so both its texts stay.
    tabs->setTabData(0, QStringLiteral("7"));
    tabs->setTabToolTip(0, QStringLiteral("8"));
    tabs->addTab(QStringLiteral("design1"));
    tabs->setTabToolTip(1, QStringLiteral("x"));

    auto* toolbar = window.addToolBar(QStringLiteral("tools"));
    QAction* tool = toolbar->addAction(QStringLiteral("design"));
    tool->setToolTip(QStringLiteral("6"));
    toolbar->setProperty(cmnResource::TagProperty, "4");

    auto* list = new QTreeWidget(central);
    list->setColumnCount(2);
    list->headerItem()->setText(0, QStringLiteral("col0"));
    // A header column's number sits in its user-role data; column 1 has none and keeps its text.
    list->headerItem()->setData(0, Qt::UserRole, QStringLiteral("2"));
    list->headerItem()->setText(1, QStringLiteral("col1"));

    cmnResource::LoadLocalizedResources(&window, Table);

    EXPECT_EQ(window.windowTitle(), "design");
    EXPECT_EQ(okButton->text(), "&OK");
    EXPECT_EQ(okButton->toolTip(), "Preferred Contact Method");
    EXPECT_EQ(spacedButton->text(), "&OK");  // leading digits read as the number
    EXPECT_EQ(zeroButton->text(), "design");
    EXPECT_EQ(negativeButton->text(), "design");
    EXPECT_EQ(missingButton->text(), "design");
    EXPECT_EQ(frame->title(), "Country");
    EXPECT_EQ(text->text(), "contents");
    EXPECT_EQ(label->text(), "design");  // labels need the whole text to be a number
    EXPECT_EQ(label->toolTip(), "Preferred Contact Method");
    EXPECT_EQ(label2->text(), "Your database is being compacted, please wait...");
    EXPECT_EQ(menu->title(), "Upgrade Database");
    EXPECT_EQ(numbered->text(), "Compact Database");
    EXPECT_EQ(word->text(), "Exit");
    EXPECT_EQ(tabs->tabText(0), "Preferred Contact Method");
    EXPECT_EQ(tabs->tabToolTip(0), "Country");
    EXPECT_EQ(tabs->tabText(1), "design1");
    EXPECT_EQ(tabs->tabToolTip(1), "x");
    EXPECT_EQ(tool->text(), "design");  // a toolbar localises only its buttons' tool tips
    EXPECT_EQ(tool->toolTip(), "Set Preferred Contact Method and Country");
    EXPECT_EQ(list->headerItem()->text(0), "Your database is being upgraded, please wait...");
    EXPECT_EQ(list->headerItem()->text(1), "col1");
}

// The tag is an integer here, not text, and the call names no table; number 1 must still give the
// caption.
TEST(Resource, WindowTagSetsCaption)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("design"));
    window.setProperty(cmnResource::TagProperty, 1);
    zxdatabase::LoadLocalizedResources(&window);
    EXPECT_EQ(window.windowTitle(), "Upgrade Database");
}
