/*
 * Puts messages, questions, file choices and colour choices to whichever prompter is current: real
 * Qt dialogs by default, queued answers in tests. Text sent through MsgBox meets the hold first:
 * while the hold depth is above zero an OK-only message becomes a queued step, and releasing the
 * outermost hold runs the queue in order. The depth, the queue and the current prompter are shared
 * by the whole process. The pointer helpers work on Qt's stack of override cursors, so each set
 * needs exactly one restore.
 */
#include "Prompter.h"

#include <QGuiApplication>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QMutex>
#include <QSet>
#include <utility>

namespace zx {
namespace {

std::shared_ptr<Prompter>& current()
{
    static std::shared_ptr<Prompter> p = std::make_shared<QtPrompter>();
    return p;
}

// Without a QApplication there are no widgets to ask for an active window, so the cast guards the
// call and the dialogs get no parent.
QWidget* parentWindow()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

// Sets the normal pointer over a modal window as it shows and takes it off as
// the window hides or goes, each window once.
class ModalPointer : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application object, so it sees the events of other objects too; it only
    // watches, and returning false lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow())
            return false;
        // Membership in m_over records that this window has pushed a cursor, so a second Show
        // before a Hide pushes nothing more.
        if (event->type() == QEvent::Show && w->isModal() && !m_over.contains(w)) {
            m_over.insert(w);
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            // A window can be destroyed without a Hide reaching the filter; its cursor must still
            // come off the stack.
            connect(w, &QObject::destroyed, this, [this, w] { release(w); });
        } else if (event->type() == QEvent::Hide) {
            release(w);
        }
        return false;
    }

private:
    void release(QObject* w)
    {
        // remove() is true only for the first release, so a Hide followed by destruction restores
        // once and leaves the cursors of other owners alone.
        if (m_over.remove(w))
            QApplication::restoreOverrideCursor();
    }
    QSet<QObject*> m_over;
};

}  // namespace

void ShowNormalPointerInDialogs()
{
    // Stays null when there is no QApplication yet, so a later call can still install the filter.
    static ModalPointer* filter = nullptr;
    if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    filter = new ModalPointer(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

int QtPrompter::Message(const QString& text, int style, const QString& title)
{
    ShowNormalPointerInDialogs();
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    box.setText(text);
    // style packs several choices into one number. For example 292 = 4 + 32 + 256: masked with
    // 0x70 it gives 32, the question icon; masked with 0x7 it gives 4, Yes and No; the 256 bit
    // makes the second button, No, the default.
    switch (style & 0x70) {
    case mb::Critical: box.setIcon(QMessageBox::Critical); break;
    case mb::Question: box.setIcon(QMessageBox::Question); break;
    case mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case mb::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Pairs each Qt button with the answer number callers expect. The order matters too: the
    // default button is picked by its position here.
    QList<QPair<QMessageBox::StandardButton, int>> buttons;
    switch (style & 0x7) {
    case mb::OKCancel: buttons = {{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}}; break;
    case mb::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry}, {QMessageBox::Ignore, mb::Ignore}};
        break;
    case mb::YesNoCancel:
        buttons = {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
        break;
    case mb::YesNo: buttons = {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}}; break;
    case mb::RetryCancel: buttons = {{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, mb::OK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons)
        all |= b.first;
    box.setStandardButtons(all);
    // An index past the end, such as the third button of a Yes/No box, sets no default and leaves
    // the choice to Qt.
    const int defaultIndex = (style & mb::DefaultButton3) ? 2 : (style & mb::DefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].first);
    const int pressed = box.exec();
    for (const auto& b : buttons)
        if (b.first == pressed)
            return b.second;
    // Closed with Escape: the box's cancel answer, else its only button.
    for (const auto& b : buttons)
        if (b.second == mb::Cancel || b.second == mb::No)
            return b.second;
    return buttons.first().second;
}

QString QtPrompter::OpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    ShowNormalPointerInDialogs();
    return QFileDialog::getOpenFileName(parentWindow(), caption, folder, filter);
}

QString QtPrompter::SaveFile(const QString& caption, const QString& path, const QString& filter)
{
    ShowNormalPointerInDialogs();
    // The callers ask about an existing file themselves, in their own words.
    return QFileDialog::getSaveFileName(parentWindow(), caption, path, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompter::ChooseFolder(const QString& caption, const QString& folder)
{
    ShowNormalPointerInDialogs();
    return QFileDialog::getExistingDirectory(parentWindow(), caption, folder);
}

QColor QtPrompter::ChooseColour(const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parentWindow(), title);
}

QColor ScriptedPrompter::ChooseColour(const QColor& initial, const QString& title)
{
    // The starting colour is recorded by its name text, so a test can compare it as a string.
    asked.append({QStringLiteral("colour"), initial.name(), 0, title, QString(), QString()});
    return colours.isEmpty() ? QColor() : colours.takeFirst();
}

int ScriptedPrompter::Message(const QString& text, int style, const QString& title)
{
    asked.append({QStringLiteral("message"), text, style, title, QString(), QString()});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QString ScriptedPrompter::OpenFile(const QString& caption, const QString&, const QString&)
{
    asked.append({QStringLiteral("open"), caption, 0, QString(), QString(), QString()});
    // Open, save and folder prompts draw on the same queue, so a test must queue its paths in the
    // order the prompts will come.
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

QString ScriptedPrompter::SaveFile(const QString& caption, const QString& path, const QString& filter)
{
    asked.append({QStringLiteral("save"), caption, 0, QString(), path, filter});
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

QString ScriptedPrompter::ChooseFolder(const QString& caption, const QString&)
{
    asked.append({QStringLiteral("folder"), caption, 0, QString(), QString(), QString()});
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

Prompter& prompter()
{
    return *current();
}

// A null p puts a fresh QtPrompter in place, so prompter() can always dereference. The returned
// pointer keeps the previous prompter alive; references taken from prompter() earlier depend on
// that.
std::shared_ptr<Prompter> SetPrompter(std::shared_ptr<Prompter> p)
{
    auto previous = current();
    current() = p ? std::move(p) : std::make_shared<QtPrompter>();
    return previous;
}

namespace {

struct HeldSteps {
    int depth = 0;
    QList<std::function<void()>> steps;
};
HeldSteps& held()
{
    static HeldSteps h;
    return h;
}

}  // namespace

int MsgBox(const QString& text, int style, const QString& title)
{
    constexpr int Buttons = 7;
    // Only the button bits decide: an information message (64) has none set and waits, while a
    // Yes/No question (4 + 32) must have its answer now and is asked even inside a hold.
    if (MessagesHeld() && (style & Buttons) == mb::OKOnly) {
        // The text and title are captured by copy because the caller's strings may be gone when
        // the step runs. The prompter is looked up at that time, not now.
        AfterHold([=] { prompter().Message(text, style, title); });
        return mb::OK;
    }
    return prompter().Message(text, style, title);
}

MessageHold::MessageHold()
{
    ++held().depth;
}

MessageHold::~MessageHold()
{
    if (!m_open)
        return;
    // Reached when the hold was not released; leaving an inner one only lowers the depth, and the
    // queue is emptied once no hold remains.
    if (--held().depth == 0)
        held().steps.clear();
}

void MessageHold::Release()
{
    if (!m_open)
        return;
    // Cleared before anything runs, so the destructor does not lower the depth a second time, even
    // when a step throws.
    m_open = false;
    // An outer hold is still open: the steps stay queued for its release.
    if (--held().depth > 0)
        return;
    // The queue is emptied into a local list with the depth already at zero, so a step may show a
    // message at once or open a hold of its own without disturbing this loop.
    const QList<std::function<void()>> steps = std::exchange(held().steps, {});
    for (const std::function<void()>& step : steps)
        step();
}

bool MessagesHeld()
{
    return held().depth > 0;
}

void AfterHold(std::function<void()> step)
{
    if (MessagesHeld())
        held().steps.append(std::move(step));
    else
        step();
}

BusyPointer::BusyPointer()
{
    // Pushes onto Qt's cursor stack instead of replacing the cursor, which is what lets guards
    // nest.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace zx
