#include "NullableDateTimeEdit.h"

#include "Clock.h"
#include "DbValue.h"
#include "Regional.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QChildEvent>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>

#include <utility>

namespace {

// A two-digit year: the year ending in those digits among the hundred that run
// from 80 years before today to 19 years after.
int CenturyYear(int twoDigits)
{
    const int first = zx::Clock::Today().year() - 80;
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

class WholeFieldEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;
    QLineEdit* textBox() const { return lineEdit(); }

    // Called before a letter or digit typed reaches the editor.
    std::function<void()> onTyping;

    // A click has selected the part it landed on (or, with a drag, text).
    // Digits typed in a clicked part replace it; followed by a separator, they
    // were the start of a whole date.
    void clicked(bool partSelected)
    {
        m_restart = {partSelected && currentSectionIndex() > 0, dateTime(), {}};
    }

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

    void focusOutEvent(QFocusEvent* event) override
    {
        m_restart = {};
        QDateTimeEdit::focusOutEvent(event);
    }

    void keyPressEvent(QKeyEvent* key) override
    {
        const QString typed = key->text();
        const bool oneChar = typed.size() == 1;
        const bool separator = oneChar && typed.at(0).isPrint() && !typed.at(0).isLetterOrNumber();
        if (oneChar && (typed.at(0).isDigit() || (typed.at(0).isLetter() && takesLetters())) && !isReadOnly()
            && onTyping && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            onTyping();
        if (m_restart.armed) {
            if (oneChar && typed.at(0).isDigit()) {
                m_restart.digits += typed;
            } else if (separator && !m_restart.digits.isEmpty()) {
                restartFromFirstPart(key);
                return;
            } else if (!isModifierOnly(key->key())) {
                m_restart = {};
            }
        }
        // A part typed full moves on to the next by itself: the separator typed
        // after it is the one already crossed, not a move to the part after.
        const bool movedOn = std::exchange(m_movedOn, false);
        if (movedOn && separator && separatorBefore().contains(typed)) {
            key->accept();
            m_movedOn = true;  // a separator of more than one character
            return;
        }
        const int part = currentSectionIndex();
        m_typing = oneChar && typed.at(0).isLetterOrNumber();
        QDateTimeEdit::keyPressEvent(key);
        m_typing = false;
        m_movedOn = oneChar && typed.at(0).isLetterOrNumber() && currentSectionIndex() != part;
    }

    // A two-digit year is taken as the year it stands for, so the date is
    // the one typed from its last digit on, and stays so when the box is left.
    // While the year is typed before another part it stays open for all four
    // digits: taken there, the editor would move on after two.
    QValidator::State validate(QString& input, int& pos) const override
    {
        const QValidator::State state = QDateTimeEdit::validate(input, pos);
        if (state != QValidator::Intermediate
            || (m_typing && currentSection() == YearSection && sectionAt(sectionCount() - 1) != YearSection))
            return state;
        QString whole = withWholeYear(input);
        int at = pos;
        if (!whole.isEmpty() && QDateTimeEdit::validate(whole, at) == QValidator::Acceptable)
            return QValidator::Acceptable;
        return state;
    }

    QDateTime dateTimeFromText(const QString& text) const override
    {
        const QString whole = withWholeYear(text);
        return QDateTimeEdit::dateTimeFromText(whole.isEmpty() ? text : whole);
    }

private:
    // Whether a part is typed in letters: a month or day name, AM or PM.
    bool takesLetters() const
    {
        const QString format = displayFormat();
        return format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd"))
               || format.contains(QLatin1Char('A')) || format.contains(QLatin1Char('a'));
    }

    static bool isModifierOnly(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
               || key == Qt::Key_AltGr;
    }

    // The text with a year of two digits written with all four; empty when
    // the text has no such year.
    QString withWholeYear(const QString& text) const
    {
        const QString format = displayFormat();
        if (format != m_patternFormat) {
            m_patternFormat = format;
            m_yearPart = 0;
            // Each part of the format as any text, the separators as they are.
            QString pattern = QStringLiteral("^");
            int parts = 0;
            for (qsizetype i = 0; i < format.size();) {
                const QChar c = format.at(i);
                if (c == QLatin1Char('\'')) {
                    const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
                    const qsizetype stop = end < 0 ? format.size() : end;
                    const QString quoted = format.mid(i + 1, stop - i - 1);
                    pattern += QRegularExpression::escape(quoted.isEmpty() ? QStringLiteral("'") : quoted);
                    i = stop + 1;
                    continue;
                }
                qsizetype n = 1;
                while (i + n < format.size() && format.at(i + n) == c)
                    ++n;
                if (c.isLetter()) {
                    ++parts;
                    if (c == QLatin1Char('y') && n == 4)
                        m_yearPart = parts;
                    pattern += QStringLiteral("(.*?)");
                } else {
                    pattern += QRegularExpression::escape(format.mid(i, n));
                }
                i += n;
            }
            m_pattern.setPattern(pattern + QLatin1Char('$'));
        }
        if (m_yearPart == 0)
            return {};
        const QRegularExpressionMatch m = m_pattern.match(text);
        if (!m.hasMatch())
            return {};
        const QString year = m.captured(m_yearPart);
        bool number = false;
        const int twoDigits = year.toInt(&number);
        if (year.size() != 2 || !number || !year.at(0).isDigit() || !year.at(1).isDigit())
            return {};
        QString whole = text;
        return whole.replace(m.capturedStart(m_yearPart), 2, QString::number(CenturyYear(twoDigits)));
    }

    // The digits typed after the click go to the first part, then the separator.
    void restartFromFirstPart(QKeyEvent* separator)
    {
        const Restart restart = std::exchange(m_restart, {});
        setDateTime(restart.before);
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
        m_movedOn = false;
        for (const QChar digit : restart.digits) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), Qt::NoModifier, QString(digit));
            keyPressEvent(&key);
        }
        keyPressEvent(separator);
    }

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

    struct Restart {
        bool armed = false;
        QDateTime before;  // the value when the part was clicked
        QString digits;    // typed since
    };

    bool m_movedOn = false;
    bool m_typing = false;  // a letter or digit is being typed
    Restart m_restart;
    mutable QString m_patternFormat;  // the format m_pattern was made for
    mutable QRegularExpression m_pattern;
    mutable int m_yearPart = 0;  // the four-digit year's capture in m_pattern, 0 for none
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
    auto* edit = static_cast<WholeFieldEdit*>(m_edit);
    m_text = edit->textBox();
    m_text->installEventFilter(this);
    // A date typed into an empty field is the value: the field ticks itself.
    edit->onTyping = [this] {
        if (tick())
            emit userChanged();
    };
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
        if (m_edit->signalsBlocked())
            return;
        // What the field shows is what it holds.
        tick();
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
    if (upDown && m_edit->displayFormat() == ShortDate())
        setEditorFormat(QLocale().timeFormat(QLocale::ShortFormat));
}

void NullableDateTimeEdit::setCustomFormat(const QString& format)
{
    if (format.trimmed().isEmpty()) {
        setEditorFormat(m_timeMode ? QLocale().timeFormat(QLocale::ShortFormat) : ShortDate());
        return;
    }
    // A named format of the definitions (as the grids show it) takes the
    // locale's form.
    const QString named = format.trimmed().toLower();
    if (named == QLatin1String("short date") || named == QLatin1String("short time")) {
        setEditorFormat(named == QLatin1String("short date") ? ShortDate() : QLocale().timeFormat(QLocale::ShortFormat));
        return;
    }
    // The definitions write the AM/PM designator as "tt".
    QString f = format;
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    setEditorFormat(WholeYear(f));
}

void NullableDateTimeEdit::setEditorFormat(const QString& format)
{
    // Not the user's change.
    const QSignalBlocker block(m_edit);
    m_edit->setDisplayFormat(format);
}

bool NullableDateTimeEdit::tick()
{
    if (m_check->isChecked())
        return false;
    m_check->setChecked(true);
    updateEnabled();
    return true;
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
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_edit->isReadOnly()) {
        const QDateTimeEdit::Section part = m_edit->currentSection();
        const bool select = !m_text->hasSelectedText() && part != QDateTimeEdit::NoSection;
        if (select)
            m_edit->setSelectedSection(part);
        static_cast<WholeFieldEdit*>(m_edit)->clicked(select);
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
