#pragma once
// One field of a definition-driven record on its way between a screen and the
// data layer (GenericSearch, GenericInsertUpdate, GenericView, GenericDelete).
//
// The value travels whole: it is never cut to a width or trimmed of blanks, a
// long memo included. A text longer than its column holds is refused by the data
// layer with a message naming the field, never shortened.
#include <QList>
#include <QString>

struct DbField {
    // The screen's control index of the field; -1 when the record has none.
    qint64 ControlIndex = -1;
    // The table written (save, delete); on a view, empty for the view's own table.
    QString TableName;
    // The column.
    QString FieldName;
    // The data type code: A auto-number key, K key, U key taken from the table
    // before, N whole number, S text, T time text "hh:nn", M long text, C money,
    // B yes/no ("True"/"False"), D date and time, L colour number.
    QString DataType;
    // The value as text in the form the screens use; empty for none (null).
    QString FieldValue;
};

using DbFields = QList<DbField>;
