// Reads of one record at two sizes of the generated database: one invoice's
// report, one appointment's groomer's worksheet and one day's appointment list,
// each as the SQL the report runs (its records' statement with the screen's
// selection, then its detail lines for every record), prepared and stepped to
// the end on the program's connection; and Preview Invoice on the customers
// screen, from the click until the preview window is painted. At 50,000
// customers, and at 6,250: a copy of the same database cut to its first 6,250
// customers, keeping the customers of the records read, so that each read
// returns the same rows at both sizes and only the tables' size differs.
// The two sizes are open at once, each on a connection opened as the program
// opens its own (its open routine, its page cache), and each read is timed on
// the two in turns, the order changing every turn, so that a change of the
// machine's load meets both sizes alike; the reads take well under a
// millisecond, so their medians are of many turns (--reps, 31 by default).
// Medians; the limits printed: 10 ms of SQL a read, the larger size at most
// 1.3 times the smaller, 100 ms for the preview (median of --preview-reps, 5).
//
//   OneRecordBench [--db FILE] [--reps N] [--preview-reps N]
//
// Without an existing FILE, ApptBench (built beside this program) generates
// the database first. The database is read as it is: its views are the ones
// timed.
#include "BareCommands.h"
#include "cmnDbExecute.h"
#include "JetSqlFunctions.h"
#include "CustomerScreenBench.h"
#include "DataEnv.h"
#include "FlexGrid.h"
#include "Painted.h"
#include "ReportFile.h"
#include "ReportRenderer.h"
#include "ReportSelection.h"
#include "ZXError.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

using bench::Median;
using bench::TimeMs;

constexpr double SqlLimitMs = 10;
constexpr double GrowthLimit = 1.3;
constexpr double PreviewLimitMs = 100;

// The records read: one invoice, one appointment and its day.
struct Chosen {
    qint64 invoice = 0;
    qint64 invoiceCustomer = 0;
    qint64 appt = 0;
    QDate day;
};

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(sql.toStdString() + ": " + msg);
    }
}

qint64 scalar(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), "prepare");
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    return v;
}

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// An invoice in the middle of the book with appointments on it, and the
// last completed appointment with service lines before today, with its day.
Chosen choose(const QString& path)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), "open");
    Chosen c;
    c.invoice = scalar(db, QStringLiteral("SELECT aptInvoiceId FROM Appointment WHERE aptInvoiceId >= "
                                          "(SELECT (min(invId) + max(invId)) / 2 FROM Invoice) ORDER BY aptInvoiceId LIMIT 1"));
    c.invoiceCustomer = scalar(db, QStringLiteral("SELECT invCustId FROM Invoice WHERE invId = %1").arg(c.invoice));
    c.appt = scalar(db, QStringLiteral("SELECT max(apsApptId) FROM AppointmentServices INNER JOIN Appointment "
                                       "ON aptId = apsApptId WHERE aptStatusSid = 2 AND aptDate < '%1'")
                            .arg(dayText(QDate::currentDate())));
    sqlite3_stmt* st = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, "SELECT aptDate FROM Appointment WHERE aptId = ?", -1, &st, nullptr), "prepare");
    sqlite3_bind_int64(st, 1, c.appt);
    if (sqlite3_step(st) == SQLITE_ROW)
        c.day = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).left(10),
                                  Qt::ISODate);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (c.invoice == 0 || c.appt == 0 || !c.day.isValid())
        throw std::runtime_error("the database holds no invoice or completed appointment to read");
    return c;
}

// The copy at path cut to the first `customers` customers and those of the
// chosen records, with what hangs on the customers cut away.
void cut(const QString& path, int customers, const Chosen& c)
{
    sqlite3* db = nullptr;
    bench::Check(db, sqlite3_open(path.toUtf8().constData(), &db), "open");
    exec(db, QStringLiteral(
                 "BEGIN;"
                 "CREATE TEMP TABLE keep (id INTEGER PRIMARY KEY);"
                 "INSERT OR IGNORE INTO keep SELECT cstId FROM Customer WHERE cstId <= %1;"
                 "INSERT OR IGNORE INTO keep VALUES (%2);"
                 "INSERT OR IGNORE INTO keep SELECT petCustId FROM Pet INNER JOIN Appointment ON aptPetId = petId "
                 "  WHERE aptId = %3 OR aptDate = '%4';"
                 "DELETE FROM Customer WHERE cstId NOT IN (SELECT id FROM keep);"
                 "DELETE FROM Pet WHERE petCustId NOT IN (SELECT id FROM keep);"
                 "DELETE FROM Appointment WHERE aptPetId NOT IN (SELECT petId FROM Pet);"
                 "DELETE FROM AppointmentServices WHERE apsApptId NOT IN (SELECT aptId FROM Appointment);"
                 "DELETE FROM Invoice WHERE invCustId NOT IN (SELECT id FROM keep);"
                 "DELETE FROM InvoiceProducts WHERE ipdInvId NOT IN (SELECT invId FROM Invoice);"
                 "DELETE FROM PetVaccinations WHERE pvcPetId NOT IN (SELECT petId FROM Pet);"
                 "DELETE FROM PetGroom WHERE pgrPetId NOT IN (SELECT petId FROM Pet);"
                 "COMMIT;"
                 "VACUUM;")
                 .arg(customers)
                 .arg(c.invoiceCustomer)
                 .arg(c.appt)
                 .arg(dayText(c.day)));
    sqlite3_close(db);
}

void bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull())
        sqlite3_bind_null(st, i);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(st, i, v.toLongLong());
    else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(st, i, v.toDouble());
    else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        sqlite3_bind_text(st, i, dayText(v.toDate()).toUtf8().constData(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(st, i, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// One report read as the renderer reads it, through the sqlite3 API on the
// program's connection: the records' statement stepped to its end, then each
// detail query for every record. Returns the records.
int readReport(sqlite3* db, const reports::ReportDefinition& report, const reports::RecordsStatement& records)
{
    sqlite3_stmt* st = nullptr;
    bench::Check(db, sqlite3_prepare_v2(db, records.sql.toUtf8().constData(), -1, &st, nullptr), "prepare");
    for (int i = 0; i < records.bindings.size(); ++i)
        bind(st, i + 1, records.bindings[i]);
    // The detail queries' parameters of every record, by column name.
    std::vector<std::vector<QVariant>> parameters;
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        std::vector<QVariant> values;
        for (const reports::DetailQuery& d : report.details)
            for (const QString& p : d.parameters)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    if (p == QLatin1String(sqlite3_column_name(st, c)))
                        values.push_back(QVariant(qlonglong(sqlite3_column_int64(st, c))));
        parameters.push_back(values);
    }
    sqlite3_finalize(st);
    for (const std::vector<QVariant>& values : parameters) {
        size_t next = 0;
        for (const reports::DetailQuery& d : report.details) {
            sqlite3_stmt* q = nullptr;
            bench::Check(db, sqlite3_prepare_v2(db, d.sql.toUtf8().constData(), -1, &q, nullptr), "prepare");
            for (int i = 0; i < d.parameters.size() && next < values.size(); ++i)
                bind(q, i + 1, values[next++]);
            while (sqlite3_step(q) == SQLITE_ROW) {
            }
            sqlite3_finalize(q);
        }
    }
    return rows;
}

struct Read {
    const char* name;
    const char* stem;
    QString selection;
};

// The invoice shown on the customers screen's invoice tab, as a user picks it.
void showInvoice(frmMasterChildren* form, const Chosen& c)
{
    const auto pick = [&](int kind, qint64 key) {
        FlexGrid* g = form->grdData[kind];
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0) == QString::number(key)) {
                form->SetGridRow(g, r);
                form->grdData_RowColChange(kind);
                return;
            }
        throw std::runtime_error("the customers screen does not list " + std::to_string(key));
    };
    pick(0, c.invoiceCustomer);
    form->tabData->setCurrentIndex(4);
    QApplication::processEvents();
    pick(4, c.invoice);
    QApplication::processEvents();
}

struct Size {
    QString label;
    QString path;
    std::vector<double> sql[3];
    std::vector<double> preview;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Args args;
    args.reps = 31;
    args.stepFlag = nullptr;
    int previewReps = 5;
    args.option("--preview-reps", &previewReps);
    if (!args.read(app.arguments(), "OneRecordBench [--db FILE] [--reps N] [--preview-reps N]"))
        return 2;
    QTemporaryDir tmp;
    try {
        const QString large = bench::GeneratedDatabase(args.dbPath, tmp.path());
        const Chosen chosen = choose(large);
        // Each size in a folder of its own, as the program's Quorvel.db.
        std::vector<Size> sizes(2);
        sizes[0].label = QStringLiteral("6,250 customers");
        sizes[1].label = QStringLiteral("50,000 customers");
        for (int s = 0; s < 2; ++s) {
            const QString folder = QDir(tmp.path()).filePath(s == 0 ? QStringLiteral("small") : QStringLiteral("large"));
            QDir().mkpath(folder);
            sizes[size_t(s)].path = QDir(folder).filePath(QStringLiteral("Quorvel.db"));
            if (!QFile::copy(large, sizes[size_t(s)].path))
                throw std::runtime_error("cannot copy the database");
        }
        cut(sizes[0].path, 6'250, chosen);
        std::printf("Invoice %lld (customer %lld), appointment %lld, day %s\n", (long long)chosen.invoice,
                    (long long)chosen.invoiceCustomer, (long long)chosen.appt, qPrintable(chosen.day.toString(Qt::ISODate)));

        const QString reportsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reports"));
        // The selections the screens give: the invoice tab's, the calendar's.
        const Read reads[3] = {
            {"Invoice", "Invoice", QStringLiteral("{invId} = %1").arg(chosen.invoice)},
            {"Groomer's Worksheet", "GroomersWorksheet", QStringLiteral("{qGroomersWorksheet.aptId} = %1").arg(chosen.appt)},
            {"Appointment List (day)", "ApptList",
             QStringLiteral("{qApptList.aptDate} = Date(%1, %2, %3) AND {qApptList.aptStatusSid} <> 3")
                 .arg(chosen.day.year())
                 .arg(chosen.day.month())
                 .arg(chosen.day.day())},
        };
        int rows[3] = {};
        {
            // Both sizes open, each as the program opens its database.
            sqlite3* dbs[2] = {};
            const QString names[2] = {QStringLiteral("OneRecordBench.small"), QStringLiteral("OneRecordBench.large")};
            for (int s = 0; s < 2; ++s) {
                QSqlDatabase c = cmnDbExecute::OpenDatabase(names[s], sizes[size_t(s)].path, true);
                dbs[s] = zx::SqliteHandle(c);
                exec(dbs[s], QStringLiteral("PRAGMA cache_size = -65536"));
            }
            for (int k = 0; k < 3; ++k) {
                const reports::ReportDefinition report =
                    reports::LoadReportFile(reports::ReportFilePath(reportsFolder, QString::fromLatin1(reads[k].stem)));
                const reports::RecordsStatement records =
                    reports::ReportRecordsStatement(report, reports::FormulaFromText(reads[k].selection));
                int counted[2] = {};
                for (int s = 0; s < 2; ++s)
                    counted[s] = readReport(dbs[s], report, records);  // warm
                if (counted[0] != counted[1])
                    throw std::runtime_error(std::string(reads[k].name) + " reads " + std::to_string(counted[0])
                                             + " records at 6,250 customers, " + std::to_string(counted[1])
                                             + " at 50,000");
                rows[k] = counted[1];
                for (int i = 0; i < args.reps; ++i)
                    for (int turn = 0; turn < 2; ++turn) {
                        const int s = (i + turn) % 2;
                        sizes[size_t(s)].sql[k].push_back(TimeMs([&] { readReport(dbs[s], report, records); }));
                    }
            }
            for (const QString& name : names) {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        }
        for (Size& size : sizes) {
            bench::CustomerScreenBench screen(size.path);
            basMain::SessionState& session = basMain::Session();
            session.sDatabaseFolder = QFileInfo(size.path).absolutePath() + QLatin1Char('/');
            session.sProgramFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
            showInvoice(screen.form, chosen);
            bench::PaintCounter counter;
            for (int i = 0; i <= previewReps; ++i) {
                const double ms = TimeMs([&] {
                    screen.form->cmdPreviewInvoice->click();
                    reports::frmReportPreview* preview = reports::frmReportPreview::Instance();
                    if (!preview)
                        throw std::runtime_error("Preview Invoice opened no preview");
                    counter.painted(preview);
                });
                if (i > 0)  // the first one warms
                    size.preview.push_back(ms);
                if (reports::frmReportPreview* preview = reports::frmReportPreview::Instance())
                    preview->close();
                QApplication::processEvents();
            }
        }

        bool within = true;
        std::printf("\nSQL of each read (prepared and stepped to the end on a connection opened as the program's, the "
                    "two sizes in turns), median of %d:\n",
                    args.reps);
        for (int k = 0; k < 3; ++k) {
            const double small = Median(sizes[0].sql[k]);
            const double big = Median(sizes[1].sql[k]);
            const bool ok = small <= SqlLimitMs && big <= SqlLimitMs && big <= GrowthLimit * small;
            within = within && ok;
            std::printf("  %-24s %4d records   6,250: %7.2f ms   50,000: %7.2f ms   %5.2fx (limits %.0f ms, %.1fx)%s\n",
                        reads[k].name, rows[k], small, big, big / small, SqlLimitMs, GrowthLimit, ok ? "" : "  OVER");
        }
        for (const Size& size : sizes) {
            const double ms = Median(size.preview);
            within = within && ms <= PreviewLimitMs;
            std::printf("Preview Invoice until painted, %s: %.1f ms, median of %d (limit %.0f ms)%s\n",
                        qPrintable(size.label), ms, previewReps, PreviewLimitMs, ms <= PreviewLimitMs ? "" : "  OVER");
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
