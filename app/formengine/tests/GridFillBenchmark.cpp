// How a result grid of a whole database's search fills: 50,000 rows of 8 columns
// from a generated database, through the data layer's row reader into the grid,
// against reading the same rows bare through the sqlite3 C API; and the grid's
// memory against the rows' own text. Prints both figures. Not a test: run it by
// hand (offscreen is fine; --look keeps the filled grid on screen).
#include "FlexGrid.h"
#include "basGrid.h"
#include "cmnDbExecute.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>
#include <sqlite3.h>

namespace {

constexpr int RowCount = 50000;
constexpr int Columns = 8;
const char* const Query = "SELECT cusSurname, cusFirstName, cusAddress, cusCity, cusPhone, cusEmail, cusAdded, "
                          "cusActive FROM Customer ORDER BY cusSurname, cusFirstName";

bool generate(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db,
                 "CREATE TABLE Customer (cusId INTEGER PRIMARY KEY, cusSurname TEXT, cusFirstName TEXT, "
                 "cusAddress TEXT, cusCity TEXT, cusPhone TEXT, cusEmail TEXT, cusAdded TEXT, cusActive TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Customer VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins, nullptr);
    const char* surnames[] = {"Smith", "Nguyen", "O'Brien", "Müller", "García", "Kowalski", "Jones", "Tanaka"};
    const char* names[] = {"Ann", "Bob", "Chloé", "Dmitri", "Eve", "Frank", "Grace", "Hamish"};
    const char* cities[] = {"Springfield", "Bristol", "Auckland", "Toronto", "Perth", "Köln"};
    std::mt19937 rng(42);
    for (int i = 1; i <= RowCount; ++i) {
        const QByteArray cols[] = {
            QByteArray(surnames[rng() % 8]) + QByteArray::number(i % 97),
            QByteArray(names[rng() % 8]),
            QByteArray::number(int(rng() % 900) + 1) + " " + QByteArray(names[rng() % 8]) + " Street",
            QByteArray(cities[rng() % 6]),
            "(0" + QByteArray::number(int(rng() % 9) + 1) + ") " + QByteArray::number(int(rng() % 9000000) + 1000000),
            QByteArray(names[rng() % 8]).toLower() + QByteArray::number(i) + "@example.com",
            "20" + QByteArray::number(10 + int(rng() % 16)) + "-0" + QByteArray::number(int(rng() % 9) + 1) + "-1"
                + QByteArray::number(int(rng() % 9)) + " 00:00:00",
            rng() % 3 ? "True" : "False",  // a yes/no column, shown as the tick
        };
        sqlite3_bind_int64(ins, 1, i);
        for (int c = 0; c < 8; ++c)
            sqlite3_bind_text(ins, c + 2, cols[c].constData(), int(cols[c].size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

// Reads every row bare through a statement prepared once (as the data layer
// keeps its own): each column's text; answers the bytes of text read.
qint64 readBare(sqlite3_stmt* st)
{
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < Columns; ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            if (t)
                bytes += n;
        }
    }
    sqlite3_reset(st);
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!generate(path)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return 1;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
    }
    cmnDbExecute::Catalogue catalogue(QStringLiteral("Bench"), QStringLiteral("bench"));
    // The reference's connection is opened once, as the program's is, and in its
    // mode: Qt's SQLite driver opens without a mutex.
    sqlite3* bareDb = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &bareDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return 1;
    sqlite3_stmt* bareRead = nullptr;
    if (sqlite3_prepare_v2(bareDb, Query, -1, &bareRead, nullptr) != SQLITE_OK)
        return 1;
    FlexGrid grid;
    grid.SetCols(Columns);
    grid.SetRows(2);
    grid.resize(900, 600);
    grid.show();

    // Nine runs of each, warm cache, the two sides in turns with the order
    // changing every run so neither always finds the cache as the other left
    // it; the medians.
    constexpr int Runs = 9;
    qint64 textBytes = 0;
    std::vector<double> bareMs, fillMs, queryMs;
    qint64 shown = 0;
    const QString sql = QString::fromLatin1(Query);
    const auto timeBare = [&] {
        QElapsedTimer t;
        t.start();
        textBytes = readBare(bareRead);
        bareMs.push_back(t.nsecsElapsed() / 1e6);
    };
    const auto timeFill = [&] {
        // The rows go from the data layer's read into the grid as they are read.
        basGrid::ResetGrid(&grid);
        QElapsedTimer t;
        t.start();
        shown = basGrid::FillGenericGridFromRows(
            &grid, [&](const auto& onRow) { catalogue.ExecuteSqlEach(sql, {}, onRow); });
        QApplication::processEvents();
        fillMs.push_back(t.nsecsElapsed() / 1e6);
    };
    readBare(bareRead);  // both sides start from a warm cache
    for (int run = 0; run < Runs; ++run) {
        if (run % 2) {
            timeFill();
            timeBare();
        } else {
            timeBare();
            timeFill();
        }
        // The data layer's read alone: every row stepped and its columns' text
        // read, as the reference reads them.
        QElapsedTimer t;
        t.start();
        qint64 readBytes = 0;
        catalogue.ExecuteSqlEach(sql, {}, [&](const cmnDbExecute::RowView& row) {
            for (int c = 0; c < Columns; ++c)
                readBytes += row.utf8(c).size();
        });
        queryMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double bare = median(bareMs), fill = median(fillMs), query = median(queryMs);
    sqlite3_finalize(bareRead);
    sqlite3_close(bareDb);
    const qint64 memory = grid.gridModel()->memoryUsed();
    // --look: the filled grid stays on screen until it is closed.
    if (QCoreApplication::arguments().contains(QStringLiteral("--look"))) {
        const char* headings[] = {"Surname", "First Name", "Address", "City", "Phone", "E-mail", "Added", "Active"};
        for (int c = 0; c < Columns; ++c)
            grid.SetTextMatrix(0, c, QString::fromUtf8(headings[c]));
        grid.SetColAlignment(Columns - 1, 4);
        QApplication::exec();
    }
    const double fillRatio = fill / bare;
    const double memoryRatio = double(memory) / double(textBytes);
    std::printf("rows shown:              %lld of %d, %d columns\n", qlonglong(shown), RowCount, Columns);
    std::printf("median of %d runs each, the two sides in turns\n", Runs);
    std::printf("%-26s %12s %12s %7s %7s\n", "", "Quorvel", "reference", "ratio", "limit");
    std::printf("%-26s %9.1f ms %9.1f ms %7.2f %7.2f%s\n", "query and grid fill", fill, bare, fillRatio, 1.5,
                fillRatio <= 1.5 ? "" : "  OVER");
    std::printf("%-26s %9.1f ms %9.1f ms %7.2f\n", "  the read alone", query, bare, query / bare);
    std::printf("%-26s %12lld %12lld %7.2f %7.2f%s\n", "grid memory (bytes)", qlonglong(memory), qlonglong(textBytes),
                memoryRatio, 2.0, memoryRatio <= 2.0 ? "" : "  OVER");
    std::printf("reference: the same rows read bare through the sqlite3 C API, a statement prepared once on a\n"
                "connection opened once in the program's mode (no mutex); for the memory, the rows' own text\n");
    return shown == RowCount && fillRatio <= 1.5 && memoryRatio <= 2.0 ? 0 : 1;
}
