#pragma once
// A date or time field that can be empty: a tick box beside the editor. Empty
// (unticked) keeps the last date shown, so ticking it again offers that date.
#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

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
    // A custom display format ("" gives the short date).
    void setCustomFormat(const QString& format);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    QDateTimeEdit* editor() const { return m_edit; }
    QCheckBox* checkBox() const { return m_check; }

signals:
    // Only what the user does.
    void userChanged();

private:
    void updateEnabled();
    static QDateTime editorValue(const QDateTime& dt);

    QCheckBox* m_check;
    QDateTimeEdit* m_edit;
    bool m_timeMode = false;
    int m_greyed = -1;  // whether the date shows greyed; -1 before the first update
};
