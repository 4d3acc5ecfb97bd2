// The edit-mode table, without windows: buttons enabled, menu items shown and
// the search item's caption per mode, allowed actions and optional flags.
#include "EditModes.h"
#include "ZXError.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Lists the names switched on. A name mapped to false and a name that is absent look alike here,
// so the table test also checks the maps' sizes.
QStringList On(const QMap<QString, bool>& m)
{
    QStringList keys;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.value())
            keys << it.key();
    keys.sort();
    return keys;
}

// Sorts its own copy, so the rows below may list names in any order. Duplicates stay: a name
// listed twice in a row would fail the comparison.
QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

// Rows fill the fields by position. An empty optional means the flag is not given, which differs
// from false: "view all" keeps Delete, "view delete not allowed" loses it.
struct ModeCase {
    const char* name;
    int mode;
    const char* allowed;
    std::optional<bool> deleteAllowed;
    std::optional<bool> newAllowed;
    QStringList buttons;  // enabled
    QStringList menus;    // visible
    qint32 filterCaption;
    bool resetStatus;
};

TEST(EditModes, TableOfModesActionsAndFlags)
{
    // Items that appear together in the rows, each group with the File menu bar that comes and
    // goes with it. The right-click bars depend on the neighbouring groups, so rows name them
    // singly: "view without search" has New and Delete but no mnuRightBar0.
    const QStringList saveMenus{"mnuFileSave", "mnuRightSave", "mnuFileUndo", "mnuRightUndo", "mnuFileBar2"};
    const QStringList filterMenus{"mnuFileFilter", "mnuRightFilter", "mnuFileBar1"};
    const QStringList close{"mnuFileClose", "mnuFileBar0"};
    const ModeCase cases[] = {
        {"none", EditModeNone, "NSD", {}, {}, {}, {}, 1002, true},
        {"view all", EditModeView, "NSD", {}, {}, {"New", "DefineFilter", "Delete"},
         close + filterMenus + QStringList{"mnuFileNew", "mnuRightNew", "mnuFileDelete", "mnuRightDelete", "mnuRightBar0"},
         1002, true},
        {"view search only", EditModeView, "S", {}, {}, {"DefineFilter"}, close + filterMenus, 1002, true},
        {"view delete not allowed", EditModeView, "NSD", false, {}, {"New", "DefineFilter"},
         close + filterMenus + QStringList{"mnuFileNew", "mnuRightNew", "mnuRightBar0"}, 1002, true},
        {"view new not allowed", EditModeView, "NSD", true, false, {"DefineFilter", "Delete"},
         close + filterMenus + QStringList{"mnuFileDelete", "mnuRightDelete", "mnuRightBar0"}, 1002, true},
        {"view without search", EditModeView, "ND", {}, {}, {"New", "Delete"},
         close + QStringList{"mnuFileNew", "mnuRightNew", "mnuFileDelete", "mnuRightDelete"}, 1002, true},
        {"new only N", EditModeNew, "N", {}, {}, {"Save", "Undo"}, close + saveMenus, 1002, true},
        {"new all", EditModeNew, "NSD", {}, {}, {"DefineFilter", "Save", "Undo"},
         close + saveMenus + filterMenus + QStringList{"mnuRightBar1"}, 1002, true},
        {"edit", EditModeEdit, "NSD", {}, {}, {"Save", "Undo"}, close + saveMenus + QStringList{"mnuRightBar0"}, 1002,
         true},
        {"search only S", EditModeSearch, "S", {}, {}, {"ApplyFilter"}, close + filterMenus, 1007, false},
        {"search all", EditModeSearch, "NSD", {}, {}, {"New", "ApplyFilter"},
         close + filterMenus + QStringList{"mnuFileNew", "mnuRightNew", "mnuRightBar0"}, 1007, false},
    };
    for (const ModeCase& c : cases) {
        // The checks below don't stop the loop, so the trace tells which row a failure belongs to.
        SCOPED_TRACE(c.name);
        const EditModeLayout l = EditModeLayoutFor(c.mode, QString::fromLatin1(c.allowed), c.deleteAllowed, c.newAllowed);
        EXPECT_EQ(On(l.buttonEnabled), Sorted(c.buttons));
        EXPECT_EQ(On(l.menuVisible), Sorted(c.menus));
        EXPECT_EQ(l.filterCaptionId, c.filterCaption);
        EXPECT_EQ(l.resetStatus, c.resetStatus);
        // Every mode switches the same set of buttons and items.
        EXPECT_EQ(l.buttonEnabled.size(), 6);
        // 16 is the number of different item names in the rows above. Even "none", which shows
        // nothing, must hold them all as false; otherwise an item could keep its state from the
        // previous mode.
        EXPECT_EQ(l.menuVisible.size(), 16);
    }
}

TEST(EditModes, ModeOutsideTheTableRaises)
{
    EXPECT_THROW(EditModeLayoutFor(5, "NSD"), zx::ZXError);
    EXPECT_THROW(EditModeLayoutFor(-1, "NSD"), zx::ZXError);
}

// Expansion and caption are checked together: "~3~ ~4~" keeps the blank before the empty value,
// giving two blanks before the bracket, while "~4~ ~4~" leaves only a blank and the colon goes
// too.
TEST(EditModes, Captions)
{
    // Field 5's value looks like a placeholder itself; it must come out unchanged, not be expanded
    // a second time.
    const QMap<int, QString> values{{3, "Smith"}, {4, ""}, {5, "a~9~b"}, {6, "Jo"}};
    auto valueOf = [&](int id) { return values.value(id); };
    struct {
        const char* tmpl;
        const char* mode;
        const char* caption;
    } cases[] = {
        {"~3~", "VIEW", "Customer: Smith [VIEW]"},
        {"~3~ ~4~", "VIEW", "Customer: Smith  [VIEW]"},
        {"~4~ ~4~", "VIEW", "Customer [VIEW]"},
        {"~3~, ~6~", "EDIT", "Customer: Smith, Jo [EDIT]"},
        {"~5~ ~6~", "VIEW", "Customer: a~9~b Jo [VIEW]"},
        {"", "NEW", "Customer [NEW]"},
        {"", "", "Customer []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(EditModeCaption("Customer", ExpandCaptionTemplate(c.tmpl, valueOf), c.mode), QString(c.caption));
    }
    // An id that is not a number raises instead of staying in the caption as text.
    EXPECT_THROW(ExpandCaptionTemplate("~x~", valueOf), zx::ZXError);
}

}  // namespace
