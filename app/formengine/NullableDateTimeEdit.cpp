#include "NullableDateTimeEdit.h"

#include "Clock.h"
#include "DbValue.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "ZXError.h"
#include "WidgetFactory.h"
#include "basFormSetup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr qint32 NotADate = 5710;

// A two-digit year: the year ending in those digits among the hundred that run
// from 80 years before today to 19 years after.
int CenturyYear(int twoDigits, const QDate& today)
{
    const int first = today.year() - 80;
    const int year = first - first % 100 + twoDigits;
    return year < first ? year + 100 : year;
}

// A format as the date boxes show it: the year with all four digits, as the
// grids write it, so a year typed whole is kept whole.
QString WholeYear(QString format)
{
    if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString ShortDate()
{
    return zxcommon::regional::DateFormat(zxcommon::regional::UserLocale());
}

QString ShortTime()
{
    return QLocale().timeFormat(QLocale::ShortFormat);
}

// The letters of the format's parts in order, one per part ("dMy" for
// "dd.MM.yyyy", "hmAP" for "h:mm AP"); quoted text left out.
QString PartLetters(const QString& format)
{
    QString letters;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        if (c.isLetter())
            letters += c;
        i += n;
    }
    return letters;
}

bool HasTimeParts(const QString& format)
{
    const QString letters = PartLetters(format);
    return letters.contains(QLatin1Char('h')) || letters.contains(QLatin1Char('H'))
           || letters.contains(QLatin1Char('m')) || letters.contains(QLatin1Char('s'));
}

// The format as a user reads it: "DD.MM.YYYY".
QString PatternShown(const QString& format)
{
    QString shown;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            continue;
        shown += (c == QLatin1Char('d') || c == QLatin1Char('y')) ? c.toUpper() : c;
    }
    return shown;
}

}  // namespace

// ---------------------------------------------------------------------------
// The text

DateTextEdit::DateTextEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { typing(); });
}

void DateTextEdit::typing()
{
    const bool first = !std::exchange(m_typed, true);
    if (onTyping)
        onTyping(first);
}

void DateTextEdit::showValue(const QDateTime& value)
{
    m_value = value;
    m_typed = false;
    m_resume = false;
    m_restart = {};
    setText(locale().toString(value, m_format));
}

void DateTextEdit::selectForProgram()
{
    m_resume = false;
    m_restart = {};
    selectAll();
}

void DateTextEdit::cursorToPart(int part)
{
    const QString shown = text();
    for (int i = 0, n = 0; i < shown.size(); ++i)
        if (shown.at(i).isLetterOrNumber() && (i == 0 || !shown.at(i - 1).isLetterOrNumber()) && n++ == part) {
            setCursorPosition(i);
            return;
        }
}

int DateTextEdit::partAt(int pos, int& start, int& length) const
{
    const QString shown = text();
    int part = -1;
    for (int i = 0; i < shown.size();) {
        if (!shown.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        int end = i;
        while (end < shown.size() && shown.at(end).isLetterOrNumber())
            ++end;
        ++part;
        if (pos >= i && pos <= end) {
            start = i;
            length = end - i;
            return part;
        }
        i = end;
    }
    return -1;
}

void DateTextEdit::step(int by)
{
    int start = 0, length = 0;
    const int part = partAt(cursorPosition(), start, length);
    const QString letters = PartLetters(m_format);
    if (part < 0 || part >= letters.size())
        return;
    QDateTime v = m_value;
    switch (letters.at(part).unicode()) {
    case 'd': v = v.addDays(by); break;
    case 'M': v = v.addMonths(by); break;
    case 'y': v = v.addYears(by); break;
    case 'h':
    case 'H': v = QDateTime(v.date(), v.time().addSecs(3600 * by), Qt::UTC); break;
    case 'm': v = QDateTime(v.date(), v.time().addSecs(60 * by), Qt::UTC); break;
    case 's': v = QDateTime(v.date(), v.time().addSecs(by), Qt::UTC); break;
    case 'A':
    case 'a': v = QDateTime(v.date(), v.time().addSecs(12 * 3600), Qt::UTC); break;
    default: return;
    }
    if (!v.isValid())
        return;
    showValue(v);
    if (partAt(start, start, length) >= 0)
        setSelection(start, length);
    if (onStepped)
        onStepped();
}

bool DateTextEdit::event(QEvent* event)
{
    // F4 and Alt+Down open the calendar before any shortcut of the window
    // (the main menu's F4) sees them.
    if (event->type() == QEvent::ShortcutOverride && m_calendar && !isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_F4 && mods == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void DateTextEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Back from another window or a drop-down to what the user was typing:
    // the text, the cursor and the part clicked stay.
    const bool resumed = std::exchange(m_resume, false)
                         && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                             || reason == Qt::MenuBarFocusReason);
    if (!resumed)
        m_restart = {};
    // Tab and Shift+Tab select the whole text (QLineEdit does), so a whole
    // date typed replaces it; so does any focus the program gives.
    QLineEdit::focusInEvent(event);
    if (!resumed && reason != Qt::MouseFocusReason && reason != Qt::TabFocusReason
        && reason != Qt::BacktabFocusReason)
        selectAll();
}

void DateTextEdit::focusOutEvent(QFocusEvent* event)
{
    // A drop-down, menu or box opening over the window is no leaving.
    const Qt::FocusReason reason = event->reason();
    const bool away = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
                      || reason == Qt::MenuBarFocusReason;
    m_resume = away && (m_typed || m_restart.armed);
    if (!away)
        m_restart = {};
    QLineEdit::focusOutEvent(event);
    if (m_typed && !away && onTake)
        onTake(true);
}

void DateTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click selects the part it lands on; a drag keeps the text it selected.
    if (event->button() != Qt::LeftButton || isReadOnly() || hasSelectedText())
        return;
    int start = 0, length = 0;
    const int part = partAt(cursorPosition(), start, length);
    if (part < 0)
        return;
    setSelection(start, length);
    const QString letters = PartLetters(m_format);
    m_restart = {true, part < letters.size() && letters.at(part) == QLatin1Char('y') ? 4 : 2, {}};
}

void DateTextEdit::dropTyped()
{
    showValue(m_value);
    if (onDropped)
        onDropped();
    selectAll();
}

void DateTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The menu's Undo drops the typing as Ctrl+Z does, tick included; the
    // text's own undo would leave the tick the typing gave.
    if (QAction* undo = m_typed ? WidgetFactory::StandardMenuAction(menu, "edit-undo", "&Undo") : nullptr) {
        undo->setEnabled(!isReadOnly());
        QObject::disconnect(undo, &QAction::triggered, nullptr, nullptr);
        connect(undo, &QAction::triggered, this, [this] {
            if (m_typed)
                dropTyped();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void DateTextEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_typed && onTake && !onTake(false)) {
        event->accept();
        return;
    }
    // Esc, or Ctrl+Z where no record's Undo took it: the text typed is dropped
    // unread and the box is as before its first key, its text selected so a
    // date typed next replaces it. Esc goes on to the window.
    const bool undo = event->matches(QKeySequence::Undo);
    if ((key == Qt::Key_Escape || undo) && m_typed) {
        dropTyped();
        event->setAccepted(undo);
        return;
    }
    if (!isReadOnly() && (key == Qt::Key_F4 || (key == Qt::Key_Down && mods == Qt::AltModifier))) {
        if (m_calendar && onDropDown)
            onDropDown();
        event->accept();
        return;
    }
    if (!isReadOnly() && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
        // The part under the cursor steps from the date the text reads as;
        // the text read is shown again, the cursor back in that part.
        if (m_typed) {
            int start = 0, length = 0;
            const int part = partAt(cursorPosition(), start, length);
            if (!onTake || !onTake(false)) {
                event->accept();
                return;
            }
            cursorToPart(part);
        }
        step(key == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed.at(0).isPrint()
                           && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (m_restart.armed && !isReadOnly()) {
        // Digits typed in a part clicked replace it; more than the part holds,
        // or a separator after them, show they began a whole date, which
        // replaces the whole text.
        if (printable && typed.at(0).isDigit()) {
            m_restart.typed += typed;
            if (m_restart.typed.size() > m_restart.holds) {
                const QString whole = std::exchange(m_restart, {}).typed;
                setText(whole);
                setCursorPosition(whole.size());
                typing();
                event->accept();
                return;
            }
        } else if (printable && !typed.at(0).isLetterOrNumber() && !m_restart.typed.isEmpty()) {
            const QString whole = std::exchange(m_restart, {}).typed;
            setText(whole);
            setCursorPosition(whole.size());
            typing();
        } else if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta
                   && key != Qt::Key_AltGr) {
            m_restart = {};
        }
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The box

NullableDateTimeEdit::NullableDateTimeEdit(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new DateTextEdit(this)), m_drop(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_drop);
    m_check->setFocusPolicy(Qt::TabFocus);
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusProxy(m_edit);
    m_edit->onTyping = [this](bool first) {
        // Each key typed is a change for what notes that the record was
        // edited; what is worked out from the date waits for valueTaken. Into
        // an empty field, a date typed is the value: the field ticks itself at
        // its first letter or digit (Esc unticks it again).
        if (first)
            m_nullBeforeTyping = isNull();
        if (isNull()) {
            const QString text = m_edit->text();
            if (!std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
                return;
            tick();
        }
        emit userChanged();
    };
    m_edit->onTake = [this](bool leaving) { return leaving ? takeLeaving() : takeTyped(); };
    m_edit->onStepped = [this] {
        tick();
        emit userChanged();
        emit valueTaken();
    };
    m_edit->onDropDown = [this] { dropCalendar(); };
    m_edit->onDropped = [this] { typingDropped(); };
    connect(m_drop, &QToolButton::clicked, this, [this] { dropCalendar(); });
    m_edit->showValue(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    setCustomFormat(QString());
    connect(m_check, &QCheckBox::clicked, this, [this] { tickClicked(); });
    m_check->installEventFilter(this);
    updateEnabled();
}

bool NullableDateTimeEdit::takeLeaving()
{
    // Into the box's own tick box is no leaving: unticking there drops the text.
    if (isAncestorOf(QApplication::focusWidget()))
        return true;
    if (!readTyped().isValid() && !m_edit->text().trimmed().isEmpty()) {
        QTimer::singleShot(0, this, &NullableDateTimeEdit::takeTypedWhenLeft);
        return false;
    }
    return takeTyped();
}

bool NullableDateTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box from its tick box takes the text as leaving the text does.
    if (watched == m_check && event->type() == QEvent::FocusOut && m_edit->typed()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::MenuBarFocusReason)
            takeLeaving();
    }
    return QWidget::eventFilter(watched, event);
}

void NullableDateTimeEdit::typingDropped()
{
    // Ticked by the typing: empty again, showing what it showed.
    if (m_nullBeforeTyping && !isNull()) {
        setNullShowing(m_edit->m_value);
        emit userChanged();
    }
}

void NullableDateTimeEdit::tickClicked()
{
    // Ticking or unticking ends the typing: the text is dropped, and the box
    // shows the date it showed before, greyed when unticked.
    if (m_edit->typed()) {
        m_edit->showValue(m_edit->m_value);
        m_edit->selectAll();
    }
    updateEnabled();
    emit userChanged();
    emit valueTaken();
}

void NullableDateTimeEdit::takeTypedWhenLeft()
{
    // Left with no date: said once the click that moved the focus is over,
    // unless what it did (an OK, a Cancel) has dealt with it.
    if (!isVisible() || !m_edit->typed() || m_reporting || isAncestorOf(QApplication::focusWidget()))
        return;
    if (QApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(50, this, &NullableDateTimeEdit::takeTypedWhenLeft);
        return;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        return;
    takeTyped();
}

bool NullableDateTimeEdit::isNull() const
{
    return !m_check->isChecked();
}

QDateTime NullableDateTimeEdit::value()
{
    if (!takeTyped())
        zx::Raise(basFormSetup::errnum::Ignored, QString(), quorvel::ProductName);
    return shownValue();
}

QDateTime NullableDateTimeEdit::shownValue() const
{
    return isNull() ? QDateTime() : shownDateTime();
}

void NullableDateTimeEdit::setDateTime(const QDateTime& dt)
{
    // The day and time as given, whatever zone dt is in.
    m_edit->showValue(QDateTime(dt.date(), dt.time(), Qt::UTC));
    m_check->setChecked(true);
    updateEnabled();
}

QDateTime NullableDateTimeEdit::shownDateTime() const
{
    return zx::DbValue::WallTime(m_edit->date(), m_edit->time());
}

void NullableDateTimeEdit::setNullShowing(const QDateTime& shown)
{
    const QSignalBlocker blockCheck(m_check);
    m_edit->showValue(QDateTime(shown.date(), shown.time(), Qt::UTC));
    m_check->setChecked(false);
    updateEnabled();
}

void NullableDateTimeEdit::setNull(bool null)
{
    const QSignalBlocker block(m_check);
    if (m_edit->typed())
        m_edit->showValue(m_edit->m_value);
    m_check->setChecked(!null);
    updateEnabled();
}

void NullableDateTimeEdit::setTimeMode(bool upDown)
{
    m_edit->m_timeMode = upDown;
    m_edit->m_calendar = !upDown;
    m_drop->setVisible(!upDown);
    if (upDown && m_edit->displayFormat() == ShortDate())
        setEditorFormat(ShortTime());
}

void NullableDateTimeEdit::setCustomFormat(const QString& format)
{
    if (format.trimmed().isEmpty()) {
        setEditorFormat(timeMode() ? ShortTime() : ShortDate());
        return;
    }
    // A named format of the definitions (as the grids show it) takes the
    // locale's form.
    const QString named = format.trimmed().toLower();
    if (named == QLatin1String("short date") || named == QLatin1String("short time")) {
        setEditorFormat(named == QLatin1String("short date") ? ShortDate() : ShortTime());
        return;
    }
    // The definitions write the AM/PM designator as "tt".
    QString f = format;
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    setEditorFormat(WholeYear(f));
}

void NullableDateTimeEdit::setEditorFormat(const QString& format)
{
    m_edit->m_format = format;
    if (!m_edit->typed())
        m_edit->showValue(m_edit->m_value);
}

bool NullableDateTimeEdit::tick()
{
    if (m_check->isChecked())
        return false;
    m_check->setChecked(true);
    updateEnabled();
    return true;
}

QDate NullableDateTimeEdit::ReadDate(const QString& text, const QString& format, const QDate& today)
{
    QString order;
    for (const QChar c : PartLetters(format))
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    if (order.size() != 3)
        return {};
    const QString t = text.trimmed();
    QStringList parts;
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]+)(?:\\s*[./-]\\s*|\\s+)([0-9]+)(?:\\s*[./-]\\s*|\\s+)([0-9]+)\\.?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{6}([0-9]{2})?$"));
    if (const QRegularExpressionMatch m = separated.match(t); m.hasMatch()) {
        parts = {m.captured(1), m.captured(2), m.captured(3)};
    } else if (digitsOnly.match(t).hasMatch()) {
        // The parts in the format's order, the year of the length left.
        const int yearLength = t.size() - 4;
        for (int k = 0, at = 0; k < 3; ++k) {
            const int n = order.at(k) == QLatin1Char('y') ? yearLength : 2;
            parts << t.mid(at, n);
            at += n;
        }
    } else {
        return {};
    }
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const QString& p = parts.at(k);
        const int n = p.toInt();
        switch (order.at(k).unicode()) {
        case 'd':
            if (p.size() > 2)
                return {};
            day = n;
            break;
        case 'M':
            if (p.size() > 2)
                return {};
            month = n;
            break;
        default:
            if (p.size() == 2)
                year = CenturyYear(n, today);
            else if (p.size() == 4)
                year = n;
            else
                return {};
        }
    }
    // A day the month has not is no date; QDate refuses it.
    return QDate(year, month, day);
}

QDateTime NullableDateTimeEdit::readTyped() const
{
    const QString text = m_edit->text().trimmed();
    const QString format = m_edit->displayFormat();
    const QDateTime before = m_edit->m_value;
    if (timeMode()) {
        QTime time = m_edit->locale().toTime(text, format);
        if (!time.isValid())
            time = zx::DbValue::ReadUserTime(text);
        return time.isValid() ? QDateTime(before.date(), time, Qt::UTC) : QDateTime();
    }
    if (HasTimeParts(format)) {
        const QDateTime whole = m_edit->locale().toDateTime(text, format);
        if (whole.isValid())
            return QDateTime(whole.date(), whole.time(), Qt::UTC);
    }
    const QDate date = ReadDate(text, format, zx::Clock::Today());
    return date.isValid() ? QDateTime(date, before.time(), Qt::UTC) : QDateTime();
}

bool NullableDateTimeEdit::takeTyped()
{
    if (!m_edit->typed())
        return true;
    if (m_edit->text().trimmed().isEmpty()) {
        // Emptied: no date, so the field is empty.
        const bool was = !isNull();
        setNullShowing(m_edit->m_value);
        if (was) {
            emit userChanged();
            emit valueTaken();
        }
        return true;
    }
    const QDateTime read = readTyped();
    if (!read.isValid()) {
        showMessage();
        return false;
    }
    // Ticked by the typing, the box had no value before.
    const bool changed = read != m_edit->m_value || m_nullBeforeTyping;
    m_edit->showValue(read);
    if (tick() || changed) {
        emit userChanged();
        emit valueTaken();
    }
    return true;
}

void NullableDateTimeEdit::showMessage()
{
    if (m_reporting)
        return;
    m_reporting = true;
    if (!isVisible())
        emit showWanted();
    const QString format = m_edit->displayFormat();
    const QString typed = m_edit->text().trimmed();
    const QString example = m_edit->locale().toString(QDateTime(zx::Clock::Today(), QTime(0, 0), Qt::UTC), format);
    zx::MsgBox(quorvel::Message(NotADate, typed, PatternShown(format), example), zx::mb::Information,
               quorvel::ProductName);
    m_reporting = false;
    // Back to the box, the text kept as typed and selected whole.
    if (isVisible())
        focusWhole();
}

void NullableDateTimeEdit::focusWhole()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectForProgram();
}

void NullableDateTimeEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_drop->setEnabled(!readOnly);
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    m_check->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::TabFocus);
}

bool NullableDateTimeEdit::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void NullableDateTimeEdit::withCalendar(std::function<void(QCalendarWidget*)> fn)
{
    if (m_cal) {
        m_onCalendar = nullptr;
        fn(m_cal);
        return;
    }
    m_onCalendar = std::move(fn);
}

void NullableDateTimeEdit::dropCalendar()
{
    if (isReadOnly() || timeMode())
        return;
    // The calendar opens on the date the text reads as.
    const QDateTime typed = m_edit->typed() ? readTyped() : QDateTime();
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_cal = new QCalendarWidget(m_popup);
        m_cal->setGridVisible(false);
        layout->addWidget(m_cal);
        connect(m_cal, &QCalendarWidget::clicked, this, &NullableDateTimeEdit::calendarChosen);
        connect(m_cal, &QCalendarWidget::activated, this, &NullableDateTimeEdit::calendarChosen);
        if (m_onCalendar) {
            const auto fn = std::move(m_onCalendar);
            m_onCalendar = nullptr;
            fn(m_cal);
        }
    }
    const QDate shown = typed.isValid() ? typed.date() : m_edit->date();
    m_cal->setSelectedDate(shown);
    m_cal->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::max(room.left(), std::min(at.x(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_cal->setFocus(Qt::PopupFocusReason);
}

void NullableDateTimeEdit::calendarChosen(const QDate& date)
{
    m_popup->hide();
    m_edit->showValue(QDateTime(date, m_edit->time(), Qt::UTC));
    tick();
    updateEnabled();
    emit userChanged();
    emit valueTaken();
    m_edit->setFocus(Qt::PopupFocusReason);
    m_edit->selectAll();
}

void NullableDateTimeEdit::updateEnabled()
{
    // An empty field shows its date greyed, as a hint of what ticking offers.
    // The style is set only when that changes: setting it restyles the editor.
    const int greyed = isNull() ? 1 : 0;
    if (greyed == m_greyed)
        return;
    m_greyed = greyed;
    m_edit->setStyleSheet(greyed ? QStringLiteral("QLineEdit { color: palette(mid); }") : QString());
}
