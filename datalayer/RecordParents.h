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

}  // namespace quorveldbsql
