#pragma once
// A screen inside the main window driven by keys as a keyboard sends them, and
// a round of Tab presses that looks at every stop for the focus it shows.
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "OwnMenu.h"
#include "ScreenForm.h"
#include "basFormSetup.h"
#include "cmnResource.h"
#include "frmMain.h"

#include "Prompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace keystest {

// The screen inside the main window, as the program shows it: the menus with
// their captions, the window shown and active at 1024 x 768, the screen in its
// document area.
struct InMainWindow {
    explicit InMainWindow(QWidget* screen)
    {
        cmnResource::LoadLocalizedResources(&main, QStringLiteral("Quorvel"));
        main.resize(1024, 768);
        main.show();
        main.AddScreen(dynamic_cast<ScreenForm*>(screen));
        main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().last());
        main.mdiArea()->subWindowList().last()->showMaximized();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        QApplication::processEvents();
        // The screen's toolbar shows and hides the main menu's items, as in
        // the program.
        previousMenuItem = std::exchange(formengine::services().MenuItem,
                                         [this](const QString& name) { return main.MenuItem(name); });
        // The menus as the screen's toolbar sets them when it comes to the
        // front: it may have come to the front before they were the window's.
        if (auto* s = qobject_cast<DefinitionScreen*>(screen); s && s->tbToolBar)
            basFormSetup::SetupMainMenuFromToolbar(*s, s->pObjectName());
    }
    ~InMainWindow() { formengine::services().MenuItem = previousMenuItem; }
    // The screen's actions (a screen opened from it, a report) done by this
    // main window, as in the program.
    void TakeFormActions()
    {
        frmMain* m = &main;
        formengine::services().DoFormAction = [m](const QString& o, const QString& p) { m->DoFormAction(o, p); };
    }
    frmMain main;
    std::function<QAction*(const QString&)> previousMenuItem;
};

// A key pressed as the user presses it: on the widget that has the focus.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, nullptr);
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key(key), modifiers);
    QApplication::processEvents();
}

// Shift+Tab as a keyboard sends it: Shift down, Backtab down and up, Shift up,
// each to the widget that has the focus at that moment.
inline void ShiftTab()
{
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
}

// The ways a user pastes into the box that has the focus: the paste keys, the
// box's own menu (opened as by the menu key, its Paste clicked) and the main
// window's Edit menu.
enum class PasteWay { CtrlV, ShiftInsert, ContextMenu, EditMenu };
inline const char* Name(PasteWay way)
{
    switch (way) {
    case PasteWay::CtrlV: return "Ctrl+V";
    case PasteWay::ShiftInsert: return "Shift+Insert";
    case PasteWay::ContextMenu: return "context menu";
    case PasteWay::EditMenu: return "Edit menu";
    }
    return "";
}
inline void PasteBy(PasteWay way, InMainWindow& shell)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    switch (way) {
    case PasteWay::CtrlV: Press(Qt::Key_V, Qt::ControlModifier); break;
    case PasteWay::ShiftInsert: Press(Qt::Key_Insert, Qt::ShiftModifier); break;
    case PasteWay::ContextMenu: ASSERT_NO_FATAL_FAILURE(ChooseFromOwnMenu(QStringLiteral("Paste"))); break;
    case PasteWay::EditMenu: {
        QAction* paste = shell.main.MenuItem(QStringLiteral("mnuEditPaste"));
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        QApplication::processEvents();
        break;
    }
    }
}

// While it lives, message boxes show as the program shows them (real boxes
// that take the window's activation), and each is answered by Enter pressed on
// the box, the window under it active again after; their texts are kept in
// order.
struct MessagesAnsweredByEnter {
    MessagesAnsweredByEnter()
        : previous(zx::SetPrompter(std::make_shared<zx::QtPrompter>()))
    {
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            shown << box->text();
            QWidget* under = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : box, Qt::Key_Return);
            // A window system gives the activation back to the window under
            // the box; the offscreen one leaves it to the program.
            if (under && box->isHidden())
                under->activateWindow();
        });
        answer.start();
    }
    ~MessagesAnsweredByEnter() { zx::SetPrompter(previous); }
    std::shared_ptr<zx::Prompter> previous;
    QTimer answer;
    QStringList shown;
};

// A box the user types into.
inline bool TypedInto(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return !memo->isReadOnly();
    auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// The pixels of two looks of one widget that differ by half the range or more
// in some channel: a change the eye sees at once.
inline int StrongChanges(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})
                >= 128)
                ++n;
        }
    return n;
}

// Tab pressed round the window from the widget that has the focus until it is
// back there (at most `limit` presses). A box typed into must show the fields'
// focus colour while it has the focus; a list must look plainly otherwise with
// the focus than once the focus has moved on. Gives the stops passed; the
// stops that showed no focus go to `unseen`.
inline QList<QWidget*> TabRound(int limit, QStringList& unseen)
{
    const QColor focusColour = basFormSetup::OptionColour(formengine::Session().optCurrentColour);
    QWidget* start = QApplication::focusWidget();
    QList<QWidget*> passed;
    QAbstractItemView* list = nullptr;
    QImage listFocused;
    const auto name = [](QWidget* w) {
        return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    };
    for (int press = 0; press < limit; ++press) {
        Press(Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (!w)
            break;
        if (list && w != list && StrongChanges(listFocused, list->grab().toImage()) < 16)
            unseen << name(list);
        list = nullptr;
        passed << w;
        if (TypedInto(w) && w->palette().color(QPalette::Base) != focusColour)
            unseen << name(w);
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            list = view;
            listFocused = view->grab().toImage();
        }
        if (w == start)
            break;
    }
    return passed;
}

}  // namespace keystest
