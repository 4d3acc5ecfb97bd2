#pragma once
// Reading a report's records and painting them page by page: the bands are HTML
// templates whose {{column|format}} placeholders take the records' values,
// HTML-escaped; the body is laid out by a QTextDocument cut into pages, with the
// page header and footer ("Page n of m") drawn on every page.
//
// Placeholders: {{column}} and {{column|format}} (formats: date, longdate, time
// (a time of day on the business's clock), time24 (hours and minutes, as for a
// length), datetime, currency, number, number:N, yesno, multiline), {{#detail}}
// for a detail query's lines, and {{@title}}, {{@page}}, {{@pages}}, {{@today}},
// {{@count}} (records of the report or of the group).
#include "ReportFile.h"
#include "ReportSelection.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace reports {

// A row's values in the order of the columns it was read by: a long report
// holds tens of thousands of records, so no row carries the columns' names.
using ReportValues = QList<QVariant>;

struct ReportRecord {
    ReportValues values;               // in the order of the report's declared columns
    QList<QList<ReportValues>> lines;  // each detail query's lines, in the report's order (none without details)
};

struct ReportData {
    QStringList columns;  // the declared columns' names, once for every record
    QList<ReportRecord> records;

    // Where a column's value sits in every record: the last column of exactly
    // that name (names differing in case are other columns); -1 when none is.
    qsizetype indexOf(const QString& column) const;
    // The record's value of the column, an invalid QVariant when none has that name.
    QVariant value(const ReportRecord& record, const QString& column) const;
};

// The statement that reads the report's records: the source, narrowed by the
// selection (the report's saved selection when formula is empty), ordered by
// its groups and sort; bindings are its values, in order.
struct RecordsStatement {
    QString sql;
    QVariantList bindings;
};
RecordsStatement ReportRecordsStatement(const ReportDefinition& report, const SelectionFormula& formula);

// Reads the report's records from the database file at dbPath through a read-only
// connection: the source, narrowed by the selection (the report's saved selection
// when formula is empty), ordered by its groups and sort, with each record's
// detail lines. Raises a ZXError (13240, 13241, or a selection error) on failure.
// " ORDER BY ..." of the report's groups and sort keys (text columns in the
// desk's language), or empty.
QString OrderClause(const ReportDefinition& report);
ReportData FetchReportData(const ReportDefinition& report, const QString& dbPath, const SelectionFormula& formula);

// The page size of a paper-size code: 9 is A4, every other code Letter.
QPageSize PaperSize(int paperSizeCode);

// Gives printer the report's page: paper of the code, orientation and margins.
void SetupPrinter(QPrinter& printer, const ReportDefinition& report, int paperSizeCode);

// Keeps the C library from handing back and taking again the large buffers
// Qt's PDF output takes for every page it writes. A setting of the whole
// process: called once, at its start.
void KeepPrintBuffersAcrossPages();

class ReportDocument {
public:
    // timeFormatSid: the business's clock for times of day, 1 the twelve-hour
    // clock with AM/PM ("02:05 PM"), any other value the 24-hour one ("14:05").
    ReportDocument(ReportDefinition report, ReportData data, int timeFormatSid = 0);

    const ReportDefinition& report() const { return m_report; }
    const ReportData& data() const { return m_data; }

    // The HTML of the body (every record, every band but the page bands).
    QString bodyHtml() const;
    // Paints every page onto printer; returns the number of pages. Raises 13231
    // when the printer cannot be painted on.
    int print(QPrinter* printer) const;

private:
    ReportDefinition m_report;
    ReportData m_data;
    int m_timeFormatSid = 0;
};

}  // namespace reports
