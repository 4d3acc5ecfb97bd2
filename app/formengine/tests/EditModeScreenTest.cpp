// The edit modes on the fixture screen: its toolbar copied from a template, the
// shared menu items switched through the engine's services.
#include "EditModes.h"
#include "EngineTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

namespace enginetest {
namespace {

class EditModeScreenTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The main window's template: its keys, styles and one hidden button.
        struct B {
            const char* key;
            int style;
            bool visible;
        };
        const B buttons[] = {{"New", 0, true},         {"Delete", 0, true},      {"", 3, true},
                             {"DefineFilter", 0, true}, {"ApplyFilter", 0, true}, {"", 4, true},
                             {"Save", 0, true},         {"Undo", 0, true},        {"", 3, true},
                             {"ReportCombo", 4, true},  {"Preview", 0, true},     {"Print", 0, true},
                             {"ReportSeperator", 3, true}, {"View", 0, false}};
        for (const B& b : buttons) {
            auto* a = new QAction(&templ);
            a->setData(QString::fromLatin1(b.key));
            a->setProperty("Style", b.style);
            a->setSeparator(b.style == 3);
            a->setVisible(b.visible);
            templ.addAction(a);
        }
        for (const char* n : {"mnuFileNew", "mnuFileDelete", "mnuFileClose", "mnuFileBar0", "mnuFileFilter",
                              "mnuFileBar1", "mnuFileSave", "mnuFileUndo", "mnuFileBar2", "mnuFilePrintPreview",
                              "mnuFilePrint", "mnuRightNew", "mnuRightDelete", "mnuRightBar0", "mnuRightFilter",
                              "mnuRightBar1", "mnuRightSave", "mnuRightUndo", "mnuRightBar2"})
            menus.insert(QString::fromLatin1(n), new QAction(&templ));
        formengine::Services& s = formengine::services();
        s.TemplateToolBar = [this] { return &templ; };
        s.MenuItem = [this](const QString& name) { return menus.value(name); };
    }

    bool Shown(const char* item) const { return menus.value(QString::fromLatin1(item))->isVisible(); }
    bool Enabled(const char* key) { return basFormSetup::ToolbarButton(*screen, QString::fromLatin1(key))->isEnabled(); }

    QToolBar templ;
    QMap<QString, QAction*> menus;
};

TEST_F(EditModeScreenTest, ToolbarCopiesVisibleButtonsAndHidesReportsWithoutThem)
{
    BuildFixture();
    ASSERT_TRUE(built);
    ASSERT_TRUE(basFormSetup::SetupFormToolbar(*screen, false));
    QStringList keys;
    for (QAction* a : screen->tbToolBar->actions())
        keys << a->data().toString();
    EXPECT_FALSE(keys.contains("View"));
    EXPECT_EQ(keys.size(), 13);
    for (const char* key : {"Preview", "Print", "ReportCombo", "ReportSeperator"})
        EXPECT_FALSE(basFormSetup::ToolbarButton(*screen, key)->isVisible()) << key;

    // The print items follow the hidden buttons although they are enabled.
    basFormSetup::SetupMainMenuFromToolbar(*screen, "Employee");
    EXPECT_FALSE(Shown("mnuFilePrint"));
    EXPECT_FALSE(Shown("mnuFilePrintPreview"));
}

TEST_F(EditModeScreenTest, ModeSwitchesCaptionButtonsAndMenus)
{
    BuildFixture();
    ASSERT_TRUE(built);
    ASSERT_TRUE(basFormSetup::SetupFormToolbar(*screen, true));
    screen->txtData[screen->Index(2)]->setText("Smith");

    basFormSetup::SetFormEditMode(*screen, EditModeView, "Employee", "NSD", std::nullopt, std::nullopt, "~2~");
    EXPECT_EQ(screen->Caption(), "Employee: Smith [VIEW]");
    EXPECT_TRUE(Enabled("New"));
    EXPECT_TRUE(Enabled("Delete"));
    EXPECT_FALSE(Enabled("Save"));
    EXPECT_TRUE(Shown("mnuRightBar0"));
    EXPECT_EQ(menus["mnuRightNew"]->text(), "&New Employee");
    EXPECT_EQ(status.value(1), "Ready.");

    status.clear();
    basFormSetup::SetFormEditMode(*screen, EditModeSearch, "Employee", "S", std::nullopt, std::nullopt, "~2~");
    EXPECT_EQ(screen->Caption(), "Employee [SEARCH]");
    EXPECT_TRUE(Enabled("ApplyFilter"));
    EXPECT_FALSE(Enabled("New"));
    EXPECT_EQ(menus["mnuFileFilter"]->text(), "&Apply Search");
    EXPECT_FALSE(status.contains(1));

    // The menus rebuilt from the toolbar agree with what the mode set.
    basFormSetup::SetupMainMenuFromToolbar(*screen, "Employee");
    EXPECT_TRUE(Shown("mnuFileFilter"));
    EXPECT_FALSE(Shown("mnuFileNew"));
    EXPECT_EQ(menus["mnuRightFilter"]->text(), "&Apply Search");

    // Delete off: the toolbar, the File menu and the right-click menu alike.
    basFormSetup::SetFormEditMode(*screen, EditModeView, "Employee", "NSD");
    basFormSetup::EnableDisableDelete(*screen, false);
    EXPECT_FALSE(Enabled("Delete"));
    EXPECT_FALSE(Shown("mnuFileDelete"));
    EXPECT_FALSE(Shown("mnuRightDelete"));

    basFormSetup::EnableReportMenuButtons(*screen, false);
    EXPECT_FALSE(Enabled("Print"));
    EXPECT_FALSE(Shown("mnuFilePrint"));

    basFormSetup::DisableMainMenuActions();
    EXPECT_FALSE(Shown("mnuFileNew"));
    EXPECT_TRUE(Shown("mnuFileClose"));
    EXPECT_TRUE(Shown("mnuRightNew"));  // the right-click menu stays
}

}  // namespace
}  // namespace enginetest
