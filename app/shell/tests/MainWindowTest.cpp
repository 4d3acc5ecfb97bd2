#include "ScreenForm.h"
#include "ZXError.h"
#include "frmMain.h"

#include <QMdiArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A screen is its own window; the main window's document area owns it.
class PlainScreen : public QWidget, public ScreenForm {
public:
    QWidget* Widget() override { return this; }
    int pFormId() const override { return id; }
    void setPFormId(int formId) override { id = formId; }
    int id = 0;
};
}  // namespace

TEST(MainWindow, PanelsAndScreens)
{
    frmMain main;
    EXPECT_EQ(frmMain::instance(), &main);
    EXPECT_EQ(main.PanelText(1), "Ready.");
    main.SetPanelText(2, QStringLiteral("admin"));
    EXPECT_EQ(main.PanelText(2), "admin");
    EXPECT_THROW(main.SetPanelText(6, QStringLiteral("x")), zx::ZXError);
    EXPECT_THROW(main.SetPanelText(0, QStringLiteral("x")), zx::ZXError);

    main.show();
    auto* a = new PlainScreen;
    auto* b = new PlainScreen;
    a->setPFormId(3);
    b->setPFormId(5);
    main.AddScreen(a);
    main.AddScreen(b);
    EXPECT_EQ(main.Screens(), (QList<ScreenForm*>{a, b}));
    main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().first());
    EXPECT_EQ(main.ActiveScreen(), a);
}
