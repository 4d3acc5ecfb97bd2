#include "NullableDateTimeEdit.h"

#include "DbValue.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QChildEvent>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>

#include <utility>

namespace {

class WholeFieldEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;
    QLineEdit* textBox() const { return lineEdit(); }

protected:
    bool event(QEvent* event) override
    {
        // Tab and Shift+Tab cross the editor as one field; its parts are
        // reached by the arrow and separator keys.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QDateTimeEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* key) override
    {
        // A part typed full moves on to the next by itself: the separator typed
        // after it is the one already crossed, not a move to the part after.
        const bool movedOn = std::exchange(m_movedOn, false);
        const QString typed = key->text();
        const bool oneChar = typed.size() == 1;
        if (movedOn && oneChar && typed.at(0).isPrint() && !typed.at(0).isLetterOrNumber()
            && separatorBefore().contains(typed)) {
            key->accept();
            m_movedOn = true;  // a separator of more than one character
            return;
        }
        const int part = currentSectionIndex();
        QDateTimeEdit::keyPressEvent(key);
        m_movedOn = oneChar && typed.at(0).isLetterOrNumber() && currentSectionIndex() != part;
    }

private:
    // The separator before the part selected.
    QString separatorBefore() const
    {
        const QLineEdit* text = lineEdit();
        if (!text->hasSelectedText())
            return {};
        const QString shown = text->text();
        const int end = text->selectionStart();
        int start = end;
        while (start > 0 && !shown.at(start - 1).isLetterOrNumber())
            --start;
        return shown.mid(start, end - start);
    }

    bool m_movedOn = false;
};

}  // namespace

NullableDateTimeEdit::NullableDateTimeEdit(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_edit(new WholeFieldEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    m_check->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_edit);
    // A click selects the part it lands on, so a date typed whole after it
    // replaces that part from its first digit on.
    m_text = static_cast<WholeFieldEdit*>(m_edit)->textBox();
    m_text->installEventFilter(this);
    m_edit->setCalendarPopup(true);
    // The field holds a wall time, a day and a time of day: in the local zone
    // the editor would move a midnight that a change of clock skips onto
    // another day or hour.
    m_edit->setTimeSpec(Qt::UTC);
    m_edit->setDateTime(editorValue(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC)));
    setCustomFormat(QString());
    connect(m_check, &QCheckBox::clicked, this, [this] {
        updateEnabled();
        emit userChanged();
    });
    // Keyboard and calendar edits; written values go through setDateTime, which
    // blocks the editor's signals.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_edit->signalsBlocked())
            emit userChanged();
    });
    updateEnabled();
}

bool NullableDateTimeEdit::isNull() const
{
    return !m_check->isChecked();
}

QDateTime NullableDateTimeEdit::value() const
{
    return isNull() ? QDateTime() : shownDateTime();
}

void NullableDateTimeEdit::setDateTime(const QDateTime& dt)
{
    const QSignalBlocker block(m_edit);
    m_edit->setDateTime(editorValue(dt));
    m_check->setChecked(true);
    updateEnabled();
}

QDateTime NullableDateTimeEdit::shownDateTime() const
{
    return zx::DbValue::WallTime(m_edit->date(), m_edit->time());
}

QDateTime NullableDateTimeEdit::editorValue(const QDateTime& dt)
{
    // The day and time as given, whatever zone dt is in.
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

void NullableDateTimeEdit::setNullShowing(const QDateTime& shown)
{
    // Empty already and showing that: setting the editor again only redraws it.
    if (!m_check->isChecked() && m_edit->date() == shown.date() && m_edit->time() == shown.time()) {
        updateEnabled();
        return;
    }
    const QSignalBlocker blockEdit(m_edit);
    const QSignalBlocker blockCheck(m_check);
    m_edit->setDateTime(editorValue(shown));
    m_check->setChecked(false);
    updateEnabled();
}

void NullableDateTimeEdit::setNull(bool null)
{
    const QSignalBlocker block(m_check);
    m_check->setChecked(!null);
    updateEnabled();
}

void NullableDateTimeEdit::setTimeMode(bool upDown)
{
    m_timeMode = upDown;
    m_edit->setCalendarPopup(!upDown);
    if (upDown && m_edit->displayFormat() == QLocale().dateFormat(QLocale::ShortFormat))
        m_edit->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
}

void NullableDateTimeEdit::setCustomFormat(const QString& format)
{
    if (format.trimmed().isEmpty()) {
        m_edit->setDisplayFormat(m_timeMode ? QLocale().timeFormat(QLocale::ShortFormat)
                                            : QLocale().dateFormat(QLocale::ShortFormat));
        return;
    }
    // A named format of the definitions (as the grids show it) takes the
    // locale's form.
    const QString named = format.trimmed().toLower();
    if (named == QLatin1String("short date") || named == QLatin1String("short time")) {
        m_edit->setDisplayFormat(named == QLatin1String("short date") ? QLocale().dateFormat(QLocale::ShortFormat)
                                                                      : QLocale().timeFormat(QLocale::ShortFormat));
        return;
    }
    // The definitions write the AM/PM designator as "tt".
    QString f = format;
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    m_edit->setDisplayFormat(f);
}

void NullableDateTimeEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    m_check->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::TabFocus);
}

bool NullableDateTimeEdit::isReadOnly() const
{
    return m_edit->isReadOnly();
}

void NullableDateTimeEdit::withCalendar(std::function<void(QCalendarWidget*)> fn)
{
    if (QCalendarWidget* made = m_edit->findChild<QCalendarWidget*>()) {
        m_onCalendar = nullptr;
        fn(made);
        return;
    }
    if (!m_onCalendar)
        m_edit->installEventFilter(this);
    m_onCalendar = std::move(fn);
}

bool NullableDateTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The press has put the cursor in a part; a drag that selected text keeps it.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_text
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_edit->isReadOnly()
        && !m_text->hasSelectedText()) {
        const QDateTimeEdit::Section part = m_edit->currentSection();
        if (part != QDateTimeEdit::NoSection)
            m_edit->setSelectedSection(part);
    }
    // The editor's drop-down (its calendar within) is polished before it first shows.
    if (watched == m_edit && event->type() == QEvent::ChildPolished && m_onCalendar) {
        if (QCalendarWidget* made = static_cast<QChildEvent*>(event)->child()->findChild<QCalendarWidget*>()) {
            m_edit->removeEventFilter(this);
            const auto fn = std::move(m_onCalendar);
            m_onCalendar = nullptr;
            fn(made);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NullableDateTimeEdit::updateEnabled()
{
    // An empty field shows its date greyed, as a hint of what ticking offers.
    // The style is set only when that changes: setting it restyles the editor.
    const int greyed = isNull() ? 1 : 0;
    if (greyed == m_greyed)
        return;
    m_greyed = greyed;
    m_edit->setStyleSheet(greyed ? QStringLiteral("QDateTimeEdit { color: palette(mid); }") : QString());
}
