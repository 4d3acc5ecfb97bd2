#pragma once
// A date or time field that can be empty: a tick box beside the editor. Empty
// (unticked) keeps the last date shown, so ticking it again offers that date.
//
// While the focus is in the box, what the user types is text: the whole text
// is read as one date when the value is taken (the box left, Enter, or a
// save, OK or report asking for it through takeTyped), never part by part.
// Esc, or the text box's own Ctrl+Z, drops the text and puts the box back as
// it was before its first key, tick included; unticking drops it too.
#include <QDateTime>
#include <QLineEdit>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QFrame;
class QToolButton;

// The text of a date box. The box's value is the date it shows unless the
// user has typed since: then the text is read when the value is taken.
class DateTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateTextEdit(QWidget* parent = nullptr);

    QString displayFormat() const { return m_format; }
    // The value last shown (read or set), not the text typed since.
    QDate date() const { return m_value.date(); }
    QTime time() const { return m_value.time(); }
    bool calendarPopup() const { return m_calendar; }
    // Whether the text has been typed since the value was last shown.
    bool typed() const { return m_typed; }

    // Set by the box that holds it.
    std::function<void(bool first)> onTyping;  // each edit typed; first since the value was shown
    std::function<bool(bool leaving)> onTake;  // Enter, or the focus moved on: read the text
    std::function<void()> onStepped;         // Up or Down stepped the value, shown already
    std::function<void()> onDropDown;        // F4 or Alt+Down
    std::function<void()> onDropped;         // Esc or Ctrl+Z dropped the text typed, the value shown again

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class NullableDateTimeEdit;
    void showValue(const QDateTime& value);
    // Esc, Ctrl+Z or the menu's Undo: the text typed is dropped unread and
    // the box is as before its first key, its text selected.
    void dropTyped();
    // The focus given by the program: the whole text selected, as by Tab.
    void selectForProgram();
    void step(int by);
    // The cursor at the start of part `part` (0 the first), when there is one.
    void cursorToPart(int part);
    void typing();
    // The part (run of letters and digits) the cursor is in or just after;
    // -1 for none. start and length receive where it lies.
    int partAt(int pos, int& start, int& length) const;

    QString m_format;
    QDateTime m_value;  // the value shown, as a wall time in UTC
    bool m_calendar = true;
    bool m_timeMode = false;
    bool m_typed = false;
    // The focus went to another window or a drop-down while the user was
    // typing here: when it comes back, the text and cursor stay as they were.
    bool m_resume = false;
    struct Restart {
        bool armed = false;
        int holds = 2;  // the digits the part clicked holds
        QString typed;  // since the click in a part
    } m_restart;
};

class NullableDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    explicit NullableDateTimeEdit(QWidget* parent = nullptr);

    // Whether the box is unticked; a text typed and not yet taken is not read
    // (an emptied text empties the box when taken): what acts reads value().
    bool isNull() const;
    // The value, for whatever acts on it (a save, a search, a report's
    // criteria, a check): a wall time (zx::DbValue::WallTime), invalid when
    // empty. A text typed since and not yet taken is taken first, as
    // takeTyped takes it; one that is no date is refused there (5710, the box
    // given the focus) and the reader goes no further: the engine's quiet stop
    // (basFormSetup::errnum::Ignored) is raised, which the reader's Trap ends
    // without a word. So no reader acts on a date the user did not leave.
    QDateTime value();
    // The value, for what only shows it while the user types (a caption, an
    // age, a date worked out from this one): the value last taken, invalid
    // when empty. The text typed since is not read, and nothing is said.
    QDateTime shownValue() const;
    // Shows dt's own day and time of day, in whatever zone it is; the field
    // is ticked. Drops any text typed.
    void setDateTime(const QDateTime& dt);
    QDateTime shownDateTime() const;
    // Empty, with shown as the date it offers when ticked.
    void setNullShowing(const QDateTime& shown);
    void setNull(bool null);

    // A time of day with up and down arrows instead of the drop-down calendar.
    void setTimeMode(bool upDown);
    bool timeMode() const { return m_edit->m_timeMode; }
    // A custom display format ("" gives the short date). Dates show the year
    // with four digits; a year typed with two is one of the hundred from 80
    // years before today.
    void setCustomFormat(const QString& format);

    // Gives the box the focus with its whole text selected, as Tab does: how
    // the program moves the focus here (a new record's first field, a message
    // sending the user back), whether or not the box had it already.
    void focusWhole();

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    DateTextEdit* editor() const { return m_edit; }
    QToolButton* dropDownButton() const { return m_drop; }
    QCheckBox* checkBox() const { return m_check; }
    // Hands the drop-down calendar to fn: at once when the box has made it,
    // else when it makes it to drop it down. Making one costs more than the
    // rest of the field, and most fields never drop theirs down. A later call
    // replaces one still waiting.
    void withCalendar(std::function<void(QCalendarWidget*)> fn);

    // Reads the text typed since the value was shown as the value: true when
    // there was none, or it is a date (or empty: the field unticked). Else
    // says so (5710), gives the box the focus with the text kept and is false.
    bool takeTyped();
    // The date a text typed in a box of this format stands for: the parts in
    // the format's order, separated by '.', '/', '-' or a space, day and month
    // of one or two digits, the year of four or two; or six or eight digits
    // with no separator. Invalid when it is none.
    static QDate ReadDate(const QString& text, const QString& format, const QDate& today);

signals:
    // Only what the user does: each key typed, as well as every change below.
    void userChanged();
    // A value the user gave that is now taken: the text read (the box left,
    // Enter, a save, OK or report through takeTyped), a day chosen in the
    // calendar, a part stepped by Up or Down, the tick box clicked. Not sent
    // while the text is being typed, nor when Esc drops it. What is worked
    // out from the date (an age, a date that follows it) follows this one.
    void valueTaken();
    // The box refuses a text that is no date (5710) while it is not shown (on
    // a tab not shown): whoever holds it shows it, so the user sees which
    // box is meant and it can take the focus.
    void showWanted();

private:
    void updateEnabled();
    void setEditorFormat(const QString& format);
    // Ticks an empty field the user has typed into; whether it was empty.
    bool tick();
    // The text typed read as a value; invalid when it is none.
    QDateTime readTyped() const;
    // Takes the text of a box left with no date, once the click that moved the
    // focus is over.
    void takeTypedWhenLeft();
    // The text typed is taken as the focus leaves the box, from its text or
    // from its tick box; false when it is no date (said later).
    bool takeLeaving();
    // Esc or Ctrl+Z: the tick back as it was before the first key.
    void typingDropped();
    // The tick box clicked or pressed: the text typed is dropped.
    void tickClicked();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showMessage();
    void dropCalendar();
    void calendarChosen(const QDate& date);

    QCheckBox* m_check;
    DateTextEdit* m_edit;
    QToolButton* m_drop;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_cal = nullptr;
    int m_greyed = -1;  // whether the date shows greyed; -1 before the first update
    bool m_reporting = false;  // 5710 is being shown
    bool m_nullBeforeTyping = false;  // the box was empty before the text typed now
    std::function<void(QCalendarWidget*)> m_onCalendar;  // waiting for the calendar
};
