#pragma once
// A date or time field that can be empty: a tick box beside the editor. Empty
// (unticked) keeps the last date shown, so ticking it again offers that date.
#include <QDateTime>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

class NullableDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    explicit NullableDateTimeEdit(QWidget* parent = nullptr);

    bool isNull() const;
    // The value as a wall time (zx::DbValue::WallTime); an invalid QDateTime
    // when empty.
    QDateTime value() const;
    // Shows dt's own day and time of day, in whatever zone it is; the field
    // is ticked.
    void setDateTime(const QDateTime& dt);
    QDateTime shownDateTime() const;
    // Empty, with shown as the date it offers when ticked.
    void setNullShowing(const QDateTime& shown);
    void setNull(bool null);

    // A time of day with up and down arrows instead of the drop-down calendar.
    void setTimeMode(bool upDown);
    bool timeMode() const { return m_timeMode; }
    // A custom display format ("" gives the short date). Dates show the year
    // with four digits; a year typed with two is one of the hundred from 80
    // years before today.
    void setCustomFormat(const QString& format);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    QDateTimeEdit* editor() const { return m_edit; }
    QCheckBox* checkBox() const { return m_check; }
    // Hands the drop-down calendar to fn: at once when the editor has made it,
    // else when it makes it to drop it down. Making one costs more than the
    // rest of the field, and most fields never drop theirs down. A later call
    // replaces one still waiting.
    void withCalendar(std::function<void(QCalendarWidget*)> fn);

signals:
    // Only what the user does.
    void userChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEnabled();
    void setEditorFormat(const QString& format);
    // Ticks an empty field the user has typed into; whether it was empty.
    bool tick();
    static QDateTime editorValue(const QDateTime& dt);

    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
    QLineEdit* m_text;  // the editor's text
    bool m_timeMode = false;
    int m_greyed = -1;  // whether the date shows greyed; -1 before the first update
    std::function<void(QCalendarWidget*)> m_onCalendar;  // waiting for the calendar
};
