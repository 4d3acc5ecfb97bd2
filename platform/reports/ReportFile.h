#pragma once
// A report file, Reports/<stem>.json beside the program: what it reads (a
// read-only SELECT over the schema's views), which columns it declares (the only
// names a selection may use), how it sorts and groups, the detail lines it reads
// per record, and its bands as HTML templates with {{column|format}} placeholders.
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace reports {

// Column types: how a selection value is typed before it is bound, and how a
// value prints when its placeholder names no format.
enum class ColumnType { Text, Number, Money, Date, Time, DateTime, YesNo };

struct ReportColumn {
    QString name;
    ColumnType type = ColumnType::Text;
    // A detail's money column only: the record's money column that its lines,
    // with those of every other column naming it, add up to in print. Each
    // line's amount is printed in whole cents within a cent of its own, the
    // cents rounding leaves going to the lines they leave nearest their own.
    QString addsUpTo;
};

struct SortKey {
    QString column;
    bool descending = false;
};

// Lines read for each record of the main source (the worksheet's service lines):
// the statement's ? parameters take the named columns of the record, in order.
struct DetailQuery {
    QString name;            // the {{#name}} placeholder where the lines go
    QString sql;
    QStringList parameters;  // columns of the record
    QList<ReportColumn> columns;
    QString header;          // printed before the lines (only when there are some)
    QString row;             // once per line
    QString footer;
    QString empty;           // printed instead when there are no lines
};

// A group: records with the same value of the column print together, between the
// group's header and footer.
struct ReportGroup {
    QString column;
    QString header;
    QString footer;
};

enum class ReportMode { List, RecordPerPage, Labels };

struct LabelSheet {
    int columns = 3;
    int rows = 10;
    double gapMm = 2.0;  // between neighbouring labels
};

struct ReportBands {
    QString reportHeader;
    QString pageHeader;
    QString detail;
    QString groupFooter;  // for the innermost group when the group has none of its own
    QString pageFooter;
    QString reportFooter;
};

struct ReportDefinition {
    QString stem;  // file name without folder and extension
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15};
    QString source;          // SELECT ... with ? parameters only
    QString selection;       // the selection it was saved with (used when none is given)
    QList<ReportColumn> columns;
    QList<SortKey> sort;
    QList<ReportGroup> groups;
    QList<DetailQuery> details;
    ReportBands bands;
    ReportMode mode = ReportMode::List;
    LabelSheet labels;
    QString style;  // CSS for every band

    // The declared column of that name (case-insensitive, as the database compares
    // names), or nullptr.
    const ReportColumn* column(const QString& name) const;
};

// The file of a report's internal name: the name's own extension (the old
// engine's) is dropped and ".json" taken, in the Reports folder. Only a plain
// file name is accepted; a name with a folder in it raises.
QString ReportFilePath(const QString& reportsFolder, const QString& internalName);

// Reads and checks a report file. Raises a ZXError with a clear description
// (which file, what is wrong) when the file is missing, not JSON, or breaks a rule:
// unknown mode or type, a name that is no plain identifier, a source that is not
// one SELECT, a sort, group or parameter column that is not declared.
ReportDefinition LoadReportFile(const QString& path);

// Whether name is a plain SQL identifier (letters, digits, underscore).
bool IsPlainIdentifier(const QString& name);

}  // namespace reports
