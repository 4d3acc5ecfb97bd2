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

// Reads every row bare: each column's text; answers the bytes of text read.
qint64 readBare(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, Query, -1, &st, nullptr);
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < Columns; ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            if (t)
                bytes += n;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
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
    FlexGrid grid;
    grid.SetCols(Columns);
    grid.SetRows(2);
    grid.resize(900, 600);
    grid.show();

    // Best of five each, warm cache.
    qint64 textBytes = 0;
    double bare = 1e100, fill = 1e100, query = 1e100;
    qint64 shown = 0;
    const QString sql = QString::fromLatin1(Query);
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        textBytes = readBare(path);
        bare = std::min(bare, t.nsecsElapsed() / 1e6);

        // The rows go from the data layer's read into the grid as they are read.
        basGrid::ResetGrid(&grid);
        t.restart();
        shown = basGrid::FillGenericGridFromRows(
            &grid, [&](const auto& onRow) { catalogue.ExecuteSqlEach(sql, {}, onRow); });
        QApplication::processEvents();
        fill = std::min(fill, t.nsecsElapsed() / 1e6);

        // The data layer's read alone, every row stepped and dropped.
        t.restart();
        catalogue.ExecuteSqlEach(sql, {}, [](const cmnDbExecute::RowView&) {});
        query = std::min(query, t.nsecsElapsed() / 1e6);
    }
    const qint64 memory = grid.gridModel()->memoryUsed();
    // --look: the filled grid stays on screen until it is closed.
    if (QCoreApplication::arguments().contains(QStringLiteral("--look"))) {
        const char* headings[] = {"Surname", "First Name", "Address", "City", "Phone", "E-mail", "Added", "Active"};
        for (int c = 0; c < Columns; ++c)
            grid.SetTextMatrix(0, c, QString::fromUtf8(headings[c]));
        grid.SetColAlignment(Columns - 1, 4);
        QApplication::exec();
    }
    std::printf("rows shown:              %lld of %d, %d columns\n", qlonglong(shown), RowCount, Columns);
    std::printf("bare sqlite3 read:       %.1f ms\n", bare);
    std::printf("query and grid fill:     %.1f ms  (ratio %.2f, limit 1.50)\n", fill, fill / bare);
    std::printf("  the read alone:        %.1f ms (data layer's row reader, rows dropped)\n", query);
    std::printf("rows' own text:          %lld bytes\n", qlonglong(textBytes));
    std::printf("grid memory:             %lld bytes  (ratio %.2f, limit 2.00)\n", qlonglong(memory),
                double(memory) / double(textBytes));
    return shown == RowCount ? 0 : 1;
}
