#pragma once
// The calendar screen's part of CalendarBench: the same busy months, weeks and
// days drawn through the screen offscreen (reads, model, painting of the grid)
// beside their reads run bare.
#include "BareCommands.h"
#include "CalendarModel.h"

#include <QDate>
#include <vector>

class AppDbSql;

// The reads of one drawing, run bare; the rows read.
long BareReads(bench::BareCommands& bare, int view, const QDate& date);

// Prints the medians and ratios; true when every view is within its limit.
bool RunScreenBench(AppDbSql& app, bench::BareCommands& bare, const calendar::CalendarSettings& settings,
                    const std::vector<QDate>& dates, const QDate& today);
