// The list reports printed to PDF on a large database, each beside its bare
// reference: the same SQL read through a plain forward-only query, and the
// same rows printed as plain lines of text (one line a row, its columns side
// by side) on pages of the same size. Sides alternate; medians are judged.
// Customer List runs at four sizes: our time over the reference's may grow by
// at most 1.3 times from 6,250 rows to 50,000. Each size runs about as long:
// 6,250 rows 8 times as often as 50,000, 12,500 4 times, 25,000 twice.
//
//   ReportBench [--db FILE] [--reps N] [--step NAME]
//
// Without an existing FILE, ApptBench (built beside this program) generates
// the database of 50,000 customers, 80,000 pets, 500,000 appointments and
// 20,000 invoices first. --step runs one report alone ("PetList", ...;
// "CustomerList" at its four sizes, "CustomerList-50000" at one).
#include "BareCommands.h"
#include "JetSqlFunctions.h"
#include "ReportFile.h"
#include "ReportRenderer.h"
#include "ReportSelection.h"
#include "ZXError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::Median;
using bench::TimeMs;

constexpr double Limit = 3.0;        // ours against the bare read and plain print
constexpr double LinearLimit = 1.3;  // ours over the reference at the largest size against the smallest

struct Case {
    const char* name;  // the step's name
    const char* stem;
    QString selection;
    // Runs of each side for every --reps: a smaller size runs more often, so
    // that each size is timed over about as long and the growth check does
    // not rest on three short runs.
    int repsFactor = 1;
};

// The reference: the rows read bare on a read-only connection of the same
// kind, then printed as plain lines, page by page, on the report's paper,
// as many pages as the report takes (pages; 0: as many as fit). Returns the rows.
long Bare(const reports::ReportDefinition& report, const QString& sql, const QVariantList& bindings,
          const QString& dbPath, const QString& pdf, int pages)
{
    std::vector<QStringList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(dbPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw std::runtime_error("cannot open the database");
        zx::RegisterJetFunctions(db);
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw std::runtime_error(q.lastError().text().toStdString());
            for (const QVariant& v : bindings)
                q.addBindValue(v);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
            QList<int> index;
            for (const reports::ReportColumn& c : report.columns)
                index << q.record().indexOf(c.name);
            while (q.next()) {
                QStringList row;
                for (int i : index)
                    row << q.value(i).toString();
                rows.push_back(row);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    reports::SetupPrinter(printer, report, 9);
    QPainter p(&printer);
    QFont font;
    font.setPointSizeF(10);
    p.setFont(font);
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QFontMetricsF fm(font, &printer);
    const double line = fm.height() * 1.3;
    const double column = area.width() / qMax<qsizetype>(1, report.columns.size());
    // The same number of pages as the report: its rows spread alike over them.
    const long fit = qMax(1L, long(area.height() / line));
    const long perPage = pages > 0 ? qMin(fit, qMax(1L, long((rows.size() + pages - 1) / pages))) : fit;
    double y = 0;
    long onPage = 0;
    for (const QStringList& row : rows) {
        if (onPage == perPage) {
            printer.newPage();
            y = 0;
            onPage = 0;
        }
        ++onPage;
        for (int k = 0; k < row.size(); ++k)
            p.drawText(QPointF(k * column, y + fm.ascent()), row[k]);
        y += line;
    }
    p.end();
    return long(rows.size());
}

// Ours: the report's records read and printed as the program prints them.
int Ours(const reports::ReportDefinition& report, const reports::SelectionFormula& formula, const QString& dbPath,
         const QString& pdf)
{
    const reports::ReportDocument doc(report, reports::FetchReportData(report, dbPath, formula));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    reports::SetupPrinter(printer, report, 9);
    return doc.print(&printer);
}

struct Result {
    QString name;
    long rows = 0;
    int pages = 0;
    double ours = 0;
    double bare = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The process set up as the program sets itself up.
    reports::KeepPrintBuffersAcrossPages();
    QApplication app(argc, argv);
    bench::Args args;
    args.reps = 3;
    if (!args.read(app.arguments(), "ReportBench [--db FILE] [--reps N] [--step NAME]"))
        return 2;
    QTemporaryDir tmp;
    try {
        const QString dbPath = bench::GeneratedDatabase(args.dbPath, tmp.path());
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports"));
        std::vector<Case> cases = {
            {"PetList", "PetList", QString()},
            {"CustomerList-6250", "CustomerList", QStringLiteral("{cstId} <= 6250"), 8},
            {"CustomerList-12500", "CustomerList", QStringLiteral("{cstId} <= 12500"), 4},
            {"CustomerList-25000", "CustomerList", QStringLiteral("{cstId} <= 25000"), 2},
            {"CustomerList-50000", "CustomerList", QString()},
            {"VaccinationsDue", "VaccinationsDue", QString()},
            {"InvoiceList", "InvoiceList", QString()},
            {"ProductSales", "ProductSales", QString()},
            {"ApptHistory", "ApptHistory", QStringLiteral("{aptId} <= 25000")},
            {"ApptListByGroomer", "ApptListByGroomer", QStringLiteral("{aptId} <= 25000")},
            {"ContactList", "ContactList", QString()},
        };
        std::vector<Result> results;
        for (const Case& c : cases) {
            // A report's name alone runs it at every size it is measured at.
            if (!args.wanted(c.name) && !args.wanted(c.stem))
                continue;
            const reports::ReportDefinition report =
                reports::LoadReportFile(reports::ReportFilePath(folder, QString::fromLatin1(c.stem)));
            const reports::SelectionFormula formula = reports::FormulaFromText(c.selection);
            const reports::RecordsStatement statement = reports::ReportRecordsStatement(report, formula);
            const QString& sql = statement.sql;
            const QVariantList& bindings = statement.bindings;
            const QString oursPdf = QDir(tmp.path()).filePath(QStringLiteral("ours.pdf"));
            const QString barePdf = QDir(tmp.path()).filePath(QStringLiteral("bare.pdf"));
            std::vector<double> a, b;
            Result r;
            r.name = QString::fromLatin1(c.name);
            // A first print, not timed, gives the report's page count for the
            // reference to print as many pages.
            const int reportPages = Ours(report, formula, dbPath, oursPdf);
            for (int i = 0; i < args.reps * c.repsFactor; ++i) {
                // Sides alternate, and each goes first every other time.
                const auto ours = [&] { a.push_back(TimeMs([&] { r.pages = Ours(report, formula, dbPath, oursPdf); })); };
                const auto bare = [&] { b.push_back(TimeMs([&] { r.rows = Bare(report, sql, bindings, dbPath, barePdf, reportPages); })); };
                if (i % 2 == 0) {
                    ours();
                    bare();
                } else {
                    bare();
                    ours();
                }
            }
            r.ours = Median(a);
            r.bare = Median(b);
            std::printf("%-20s %7ld rows %5d pages   ours %9.0f ms   bare read + plain PDF %8.0f ms   %5.2fx (limit %.1fx)%s\n",
                        c.name, r.rows, r.pages, r.ours, r.bare, r.ours / r.bare, Limit,
                        r.ours / r.bare <= Limit ? "" : "  OVER");
            std::fflush(stdout);
            results.push_back(r);
        }
        bool within = true;
        for (const Result& r : results)
            within = within && r.ours / r.bare <= Limit;
        // Growth with the rows: our time over the reference's at the largest
        // size against the same ratio at the smallest. Our time a row alone
        // would hide a cost that grows faster than the reference's.
        const Result* small = nullptr;
        const Result* large = nullptr;
        for (const Result& r : results) {
            if (!r.name.startsWith(QLatin1String("CustomerList")))
                continue;
            if (!small || r.rows < small->rows)
                small = &r;
            if (!large || r.rows > large->rows)
                large = &r;
        }
        if (small && large && small != large) {
            const double largeRatio = large->ours / large->bare;
            const double smallRatio = small->ours / small->bare;
            const double growth = largeRatio / smallRatio;
            std::printf("Customer List, ours over the reference: %.2fx at %ld rows, %.2fx at %ld rows; grown %.2fx "
                        "(limit %.1fx)%s\n",
                        largeRatio, large->rows, smallRatio, small->rows, growth, LinearLimit,
                        growth <= LinearLimit ? "" : "  OVER");
            within = within && growth <= LinearLimit;
        }
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmHWM"))
                    std::printf("Peak memory of the run (%s)\n", line.simplified().constData());
        if (results.empty()) {
            std::fprintf(stderr, "no report matches %s\n", qPrintable(args.only));
            return 2;
        }
        std::printf(within ? "Every figure within its limit\n" : "Some figures over their limits\n");
        return within ? 0 : 1;
    } catch (const zx::ZXError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 2;
}
