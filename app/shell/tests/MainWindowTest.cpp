#include "ScreenForm.h"
#include "ZXError.h"
#include "frmMain.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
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

// The texts a widget showed when it was painted.
class PaintedTexts : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            texts << static_cast<QLabel*>(o)->text();
        return false;
    }
    QStringList texts;
};
}  // namespace

// Long work follows a status text without the event loop running in between
// (a report's reads, a save): the text is on the screen before the work starts.
TEST(MainWindow, AStatusTextIsPaintedBeforeTheWorkAfterIt)
{
    frmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QLabel* panel = nullptr;
    for (QLabel* l : main.statusBar()->findChildren<QLabel*>())
        if (l->text() == main.PanelText(1))
            panel = l;
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    PaintedTexts painted;
    panel->installEventFilter(&painted);
    main.SetPanelText(1, QStringLiteral("Preparing report..."));
    EXPECT_EQ(painted.texts, QStringList{QStringLiteral("Preparing report...")});
    // Hidden, the window paints nothing and costs nothing.
    main.hide();
    main.SetPanelText(1, QStringLiteral("Ready."));
    EXPECT_EQ(painted.texts.size(), 1);
    panel->removeEventFilter(&painted);
}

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

// Closing a window goes back to the window that was active before it, whatever
// the order they were opened in: the photo window, opened from the customers
// screen after Products, leaves the customers screen active.
TEST(MainWindow, ClosingAWindowReturnsToTheOneActiveBeforeIt)
{
    frmMain main;
    main.resize(1024, 768);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* products = new PlainScreen;
    auto* customers = new PlainScreen;
    auto* photo = new PlainScreen;
    products->setPFormId(5);
    customers->setPFormId(1);
    photo->setPFormId(15);
    main.AddScreen(products);
    main.AddScreen(customers);
    QMdiSubWindow* photoWindow = main.AddScreen(photo);
    ASSERT_EQ(main.ActiveScreen(), photo);
    photoWindow->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(main.ActiveScreen(), customers);
}
