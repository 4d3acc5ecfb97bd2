#pragma once
// Library members the start-up calls that the libraries do not offer yet. Each
// does the least that lets the program start, until the member arrives.
#include <QDate>

namespace pending {

// AppDbSql: no past appointment changed (-1), no recurring appointment made.
qint64 SetPastFutureApptsNoShows();
bool CreateRecurringAppts(const QDate& dteCreateUntil);

}  // namespace pending
