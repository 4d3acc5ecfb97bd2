#pragma once
// A box's own (context) menu used as the user uses it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace keystest {

// Opens the own menu of the box that has the focus, as by the menu key, and
// clicks its item `text` ("Paste", "Undo"), which must be enabled.
inline void ChooseFromOwnMenu(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QWidget* window = focus->window();
    const QPoint at = focus->rect().center();
    QContextMenuEvent open(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
    QApplication::sendEvent(focus, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == text)
            chosen = a;
    ASSERT_NE(chosen, nullptr) << "no " << text.toStdString() << " in the context menu";
    ASSERT_TRUE(chosen->isEnabled()) << text.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A window system leaves the window active under a menu; the offscreen
    // one gives the activation to the menu, so it is given back here.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
}

}  // namespace keystest
