/*
 * Both calls return fixed answers and touch no data, whatever the date.
 */
#include "PendingCalls.h"

namespace pending {

qint64 SetPastFutureApptsNoShows()
{
    return -1;
}

bool CreateRecurringAppts(const QDate&)
{
    return true;
}

}  // namespace pending
