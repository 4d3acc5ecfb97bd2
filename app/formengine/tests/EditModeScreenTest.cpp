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
    bool Shown(const char* item) const { return menus.value(QString::fromLatin1(item))->isVisible(); }
    bool Enabled(const char* key) { return basFormSetup::ToolbarButton(*screen, QString::fromLatin1(key))->isEnabled(); }

};

TEST_F(EditModeScreenTest, ToolbarCopiesVisibleButtonsAndHidesReportsWithoutThem)
{
    // The record screen's load copies the toolbar (form 900 has a report).
    BuildFixture();
    ASSERT_TRUE(built);
    ASSERT_TRUE(screen->tbToolBar);
    QStringList keys;
    for (QAction* a : screen->tbToolBar->actions())
        keys << a->data().toString();
    EXPECT_FALSE(keys.contains("View"));
    EXPECT_EQ(keys.size(), 13);
    EXPECT_TRUE(basFormSetup::ToolbarButton(*screen, "Print")->isVisible());
    EXPECT_EQ(screen->tbToolBar->parentWidget(), screen.data());
    EXPECT_EQ(screen->tbToolBar->geometry().top(), 0);

    // A screen without reports hides its report buttons.
    DefinitionScreen bare;
    ASSERT_TRUE(basFormSetup::SetupFormToolbar(bare, false));
    for (const char* key : {"Preview", "Print", "ReportCombo", "ReportSeperator"})
        EXPECT_FALSE(basFormSetup::ToolbarButton(bare, key)->isVisible()) << key;

    // The print items follow the hidden buttons although they are enabled.
    basFormSetup::SetupMainMenuFromToolbar(bare, "Employee");
    EXPECT_FALSE(Shown("mnuFilePrint"));
    EXPECT_FALSE(Shown("mnuFilePrintPreview"));
}

TEST_F(EditModeScreenTest, ModeSetterAndActivationDriveCaptionAndMenus)
{
    BuildFixture();
    ASSERT_TRUE(built);
    screen->txtData[screen->Index(2)]->setText("Smith");
    screen->setPObjectName("Employee");
    screen->setPEditMode(EditModeView);
    EXPECT_EQ(screen->Caption(), "Employee: Smith [VIEW]");
    EXPECT_TRUE(Enabled("New"));
    EXPECT_TRUE(Shown("mnuFileNew"));
    screen->setPEditMode(EditModeEdit);
    EXPECT_TRUE(Enabled("Save"));
    EXPECT_FALSE(Shown("mnuFileNew"));

    // Another screen set the menus; activating this one puts its own back.
    basFormSetup::DisableMainMenuActions();
    EXPECT_FALSE(Shown("mnuFileSave"));
    basFormSetup::CurrentForm = nullptr;
    screen->Activate();
    EXPECT_EQ(basFormSetup::CurrentForm, static_cast<ScreenForm*>(screen.data()));
    EXPECT_TRUE(Shown("mnuFileSave"));
    EXPECT_FALSE(Shown("mnuFileNew"));
}

TEST_F(EditModeScreenTest, ModeSwitchesCaptionButtonsAndMenus)
{
    BuildFixture();
    ASSERT_TRUE(built);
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
