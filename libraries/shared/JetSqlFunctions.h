#pragma once
// SQL functions that the named commands use with their desktop-database meaning,
// registered on every SQLite connection:
//
//   now(), today()             local time from zx::Clock as date text
//                              ("2024-02-29 13:05:00"; today at 00:00:00)
//   format(v [, pattern])      text of a date, number or text: "Currency",
//                              "Short Date", "Long Time", "Medium Time", "Short Time",
//                              "General Date", or a pattern of d dd ddd dddd m mm mmm
//                              mmmm yy yyyy h hh n nn s ss AM/PM am/pm A/P a/p with
//                              literals ("..." and \x quote); without a pattern a date
//                              gives the general date, a number its plain text
//   timevalue(t)               a time of day ("9:05 PM", "21:05", a date text) as
//                              "1899-12-30 21:05:00", the form every time alone takes
//                              in the database, so it compares right with stored times;
//                              blank text gives NULL
//   timeseconds(t)             the seconds from midnight of the time timevalue(t)
//                              reads (NULL and failures as timevalue's), for
//                              comparing times as numbers; "hh:mm" is read in place
//   dateadd(i, n, d)           d moved by n whole intervals (n truncated); months and
//                              years keep the day or clamp it to the month's end
//   datediff(i, d1, d2)        interval boundaries crossed from d1 to d2
//                              (intervals: yyyy q m y d w ww h n s)
//   cint(x)                    x rounded to a whole number, halves to even
//   round_even(x [, places])   x rounded to places decimals, halves to even, on the
//                              decimal value (0.125 -> 0.12, 2.675 -> 2.68)
//   foldlike(p, v)             v LIKE p ESCAPE '\' ignoring the case of every
//                              letter ("FLÖCK%" matches "Flöckchen"), where LIKE
//                              folds only ASCII; for the screens' typed criteria
//   upper(t)                   t in capitals, every letter ("ÉVREUX"), in place of
//                              SQLite's upper(), which changes ASCII letters only
//   invoice_lines(total, sub, tax1, tax2, part)
//                              an aggregate over an invoice's lines: what they
//                              tell of its tax rule, as bytes (InvoiceTaxRule.h);
//                              part 'booking' (amounts), 'service' (a booking's
//                              line: rule) or 'product' (both)
//   invoice_figure(which, total, sub, tax1, tax2, rule, lines)
//                              what an invoice shows by the rule it was made
//                              under ('rule', 'subtotal', 'tax1', 'tax2',
//                              'total', 'lines'), from its stored figures, the
//                              rule now and invoice_lines over its lines
//   invoice_line_amount(rule, total, sub, tax1, tax2)
//                              the amount a line shows on an invoice of that rule
//
// The collation DESK (TextOrder.h) is registered with them.
//
// Dates come in as database date text or as day serials (days since 1899-12-30).
// NULL in gives NULL out; a value of the wrong kind fails the statement.
#include <QSqlDatabase>

struct sqlite3;

namespace zx {

// Registers the functions on the open connection; raises a ZXError when the
// connection is not an open SQLite connection.
void RegisterJetFunctions(QSqlDatabase& db);

// The sqlite3 handle under an open QSQLITE connection, or nullptr.
sqlite3* SqliteHandle(const QSqlDatabase& db);

}  // namespace zx
