#pragma once
// The rules that depend on what another desk may have stored since a screen
// read it, stated once per table. Every write that reaches one of these tables
// asks CheckStoredRules inside its own transaction, before it writes anything:
// the transaction holds the write lock, so what the rules read is what the
// write changes. A screen may still grey a button from what it read; it never
// decides the write.
//
// Adding a table's rule: write a function `void rule(const Write&, const
// QString& source)` in StoredRules.cpp that reads what it needs of the stored
// rows and raises, and add one line for it to the Rules table there. Adding a
// write path: describe it as a Write and call CheckStoredRules first thing
// inside its transaction.
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

namespace quorveldbsql {

// Refusals: the write is not allowed as the rows are stored.
constexpr qint32 AlertStatusChangedError = 11070;    // an alert's status moved on since the user saw it
constexpr qint32 WorkHoursError = 11072;             // work start not before work end (5045)
constexpr qint32 Tax2WithoutTax1Error = 11073;       // tax 2 in use without tax 1 (5112)
constexpr qint32 SameTaxNamesError = 11074;          // both taxes in use under one name (5113)
constexpr qint32 LastAdministratorError = 11075;     // no administrator of level 1 would be left (5171)
// Questions not asked: the user would have been asked first had the screen
// read the rows as stored now. Nothing is written; the next try asks.
constexpr qint32 AlertCompletedNotConfirmedError = 11071;  // 5079

namespace storedrules {

enum class WriteKind {
    Insert,        // a new row of the table (rowId 0)
    Update,        // a change of the stored row rowId
    Delete,        // the stored row rowId goes
    LineAdd,       // a line added to the record rowId
    LineRemove,    // a line of the record rowId taken off
    StatusChange,  // the record's status moves on (values: the new status; seen: the status the user saw)
    SeriesStart,   // a booking rowId made the first of a series
    Action,        // the record's action is done (an alert's letters printed or e-mailed); nothing of it is written
};

// The question ids a user can confirm, as the screens ask them.
constexpr qint32 AskCompletedAlert = 5079;

struct Write {
    QString table;            // the table of the record written
    WriteKind kind = WriteKind::Update;
    qint64 rowId = 0;         // the record's rowid (its key for every table keyed by an auto-number)
    QVariantHash values;      // column -> value written
    QVariantHash seen;        // column -> value as the screen read it, for a rule that depends on it
    QSet<qint32> confirmed;   // questions the user answered Yes (5079 ...)
};

// Raises the first refusal or question not asked that the table's rules find
// for this write, as the rows are stored now; returns when the write may go
// on. Call inside the write's transaction.
void CheckStoredRules(const Write& write, const QString& source);

}  // namespace storedrules

}  // namespace quorveldbsql
