#pragma once
// The order of texts as the desk's language sorts them ("Ågren" among the A
// names, "Ćosić" before "Dubois"), for every list, drop-down and report that
// sorts by a text. The C locale sorts as the common order of every language.
//
// In SQL the same order is the collation DESK, registered on each of the
// program's connections with the SQL functions (RegisterJetFunctions) and named
// only in a query's ORDER BY ("ORDER BY cstLName COLLATE DESK"): the schema
// keeps SQLite's own collations, so other SQLite tools read and check the file.
// Equality and matching keep the columns' own collation.
#include <QByteArrayView>
#include <QCollator>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

struct sqlite3;

namespace zx {

// The collation's name as the queries write it.
inline constexpr QLatin1StringView DeskCollation("DESK");
// "COLLATE DESK", put after a text column of an ORDER BY.
inline QString DeskCollationClause()
{
    return QLatin1String("COLLATE ") + DeskCollation;
}

// The collator of the default locale (QLocale()), made again when that changes;
// one per thread.
const QCollator& DeskCollator();

// Below zero when a sorts before b, zero when the language holds them equal.
int CompareDeskText(QStringView a, QStringView b);

// A UTF-8 text as the collation DESK reads it, written as UTF-16 at out, which
// has room for as many units as the text has bytes; the units written.
qsizetype DeskUtf16(QByteArrayView text, QChar* out);

// Registers the collation DESK on an open connection; SQLite's result code.
int RegisterDeskCollation(sqlite3* db);

// While one lives on a thread, the collation DESK compares with the collator
// of the desk's language as it was when the guard was made: a read that sorts
// thousands of texts looks the language up once, not at every comparison.
class DeskOrderPinned {
public:
    DeskOrderPinned();
    ~DeskOrderPinned();
    DeskOrderPinned(const DeskOrderPinned&) = delete;
    DeskOrderPinned& operator=(const DeskOrderPinned&) = delete;

private:
    const QCollator* m_previous;
};

}  // namespace zx
