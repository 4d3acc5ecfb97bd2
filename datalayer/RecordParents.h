#pragma once
// A customer's or a pet's own record is stored only while that customer or pet
// is: another desk may have deleted it (and so its pets and bookings) since the
// screen read it, and a row left pointing at nothing no screen shows or deletes.
#include <QString>
#include <QVariant>

namespace quorveldbsql {

// Raises 11011 (a customer) or 11012 (a pet) when value, written to that
// column of that table, names a customer or pet that is not stored. Columns
// that name no customer or pet, and an empty value, pass. Call inside the
// write's own transaction: it holds the write lock, so no desk can delete the
// customer or pet between this check and the write.
void CheckParentStored(const QString& table, const QString& column, const QVariant& value, const QString& source);

// What the customer, pet or groomer of a record stores now, not what a screen
// read of them: another desk may have marked the pet deceased or the customer
// inactive, or deleted the groomer, since.
constexpr qint32 PetDeceasedError = 11040;
constexpr qint32 CustomerInactiveError = 11041;
constexpr qint32 GroomerGoneError = 11042;

// For a row about to be inserted (rowId 0) or updated (its rowid), with value
// written to that column of that table. A new pet, appointment or invoice of a
// customer stored as inactive raises 11041; a new appointment of a pet stored
// as deceased 11040 (the customer asked first). An appointment whose groomer
// is written and names no employee raises 11042, unless an update leaves the
// groomer it stores. Other columns pass. Call inside the write's transaction.
void CheckRecordStandsAsStored(const QString& table, const QString& column, const QVariant& value, qint64 rowId,
                               const QString& source);

}  // namespace quorveldbsql
