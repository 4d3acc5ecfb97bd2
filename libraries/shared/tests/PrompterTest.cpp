// The Qt prompter's boxes on real widgets.
#include "Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QtPrompter, BoxShowsTheNormalPointerOverABusyOne)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape whileShown = Qt::BlankCursor;
    // Message() doesn't return until the box is answered, so the click must be scheduled before
    // the call and run from the box's own event loop.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read before the click, which ends the box. The blank shape means "not seen", so a
        // callback that never ran fails the later check.
        whileShown = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
        box->button(QMessageBox::No)->click();
    });
    zx::QtPrompter prompter;
    EXPECT_EQ(prompter.Message(QStringLiteral("Go on?"), zx::mb::YesNo | zx::mb::Question, QStringLiteral("Quorvel")),
              zx::mb::No);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    // The work's busy pointer is back once the box has gone.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Takes off the one cursor set at the start; finding none left shows that the prompter removed
    // what it had added.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
