// Timing of a mail-out's printed letters: GeneratePrintedLetters merging a
// letter for each of N recipients into the user's LetterPrint rows, beside the
// same rows (the same texts) cleared and inserted bare through the sqlite3 C API
// in one transaction, on the same connection; alternated, medians, the ratio
// and its limit printed. Once, for scale, the bare rows each in its own commit.
//
//   LettersBench [--folder DIR] [--letters N] [--reps N] [--scale no]
//
// The database is a fresh copy of blank.db in DIR (a temporary folder when not
// given: give a folder on the disk the shop uses, as commits cost what its
// disk's flush costs).
#include "AppDbSql.h"
#include "BareCommands.h"
#include "EngineServices.h"
#include "JetSqlFunctions.h"
#include "PrintedLetters.h"
#include "Prompter.h"
#include "Recordset.h"
#include "Session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double Limit = 2.0;
constexpr qint64 UserId = 1;
constexpr qint64 LetterId = 900;

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const std::string said = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + said);
}

// Vaccination recipients, as GetAlertDetails gives them.
zx::Recordset Recipients(int n)
{
    QList<QVariantList> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{qint64(40000 + i), qint64(70000 + i), QStringLiteral("Mrs"), QStringLiteral("Ann"),
                             QStringLiteral("Lee%1").arg(i), QStringLiteral("Rex%1").arg(i), QStringLiteral("Rabies"),
                             QStringLiteral("2026-03-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))};
    return zx::Recordset({"cstId", "petId", "cstTitle", "cstFName", "cstLName", "petName", "pvcVacc", "pvcDateExpires"},
                         rows);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::Args args;
    args.reps = 15;
    args.stepFlag = nullptr;
    QString folder;
    int letters = 500;
    QString scale = QStringLiteral("yes");
    args.option("--folder", &folder);
    args.option("--letters", &letters);
    args.option("--scale", &scale);
    if (!args.read(qapp.arguments(), "LettersBench [--folder DIR] [--letters N] [--reps N] [--scale no]"))
        return 2;

    try {
        QTemporaryDir tmp;
        if (folder.isEmpty())
            folder = tmp.path();
        const QString dbPath = QDir(folder).filePath(QStringLiteral("LettersBench.db"));
        QFile::remove(dbPath);
        if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("blank.db")), dbPath))
            throw std::runtime_error("cannot copy blank.db to " + dbPath.toStdString());
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);

        basMain::SessionState& s = basMain::Session();
        s.iUserId = UserId;
        s.sopCompanyName = QStringLiteral("Happy Paws");
        s.objAppDbSql = std::make_unique<AppDbSql>();
        s.objAppDbSql->DSNName(dbPath);
        formengine::services().SetStatusBarText = [](int, const QString&) {};
        auto prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);

        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        Exec(db, "INSERT INTO Letters (letId, letTypeId, letName, letText) VALUES (900, 1, 'Reminder', "
                 "'Dear <<Title>> <<Last Name>>,\n\n<<Pet Name>>''s <<Vaccination>> runs out on <<Expiry Date>>. "
                 "Please call us to book.\n\n<<Business Name>>')");

        auto program = [&] {
            zx::Recordset rs = Recipients(letters);
            if (!basFormActions::GeneratePrintedLetters(rs, LetterId, 1, 2, false))
                throw std::runtime_error("GeneratePrintedLetters failed: "
                                         + (prompter->asked.isEmpty() ? std::string()
                                                                      : prompter->asked.last().text.toStdString()));
        };
        program();

        // The texts the program wrote are what the bare side writes.
        struct Row {
            sqlite3_int64 cust, pet;
            std::string text;
        };
        std::vector<Row> rows;
        {
            sqlite3_stmt* q = nullptr;
            bench::Check(db, sqlite3_prepare_v2(db, "SELECT lprCustId, lprPetId, lprText FROM LetterPrint ORDER BY lprId",
                                                -1, &q, nullptr),
                         "read back");
            while (sqlite3_step(q) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1),
                                reinterpret_cast<const char*>(sqlite3_column_text(q, 2))});
            sqlite3_finalize(q);
        }
        if (int(rows.size()) != letters)
            throw std::runtime_error("the program wrote " + std::to_string(rows.size()) + " rows");

        bench::BareCommands bare(db);
        auto bareRows = [&](bool oneTransaction) {
            if (oneTransaction)
                Exec(db, "BEGIN IMMEDIATE");
            bare.run(bare.bind(QStringLiteral("ClearLetterPrint"), {sqlite3_int64(UserId)}));
            for (const Row& r : rows)
                bare.run(bare.bind(QStringLiteral("InsertLetterPrint"), {sqlite3_int64(UserId), r.cust, r.pet, r.text}));
            if (oneTransaction)
                Exec(db, "COMMIT");
        };
        auto bareOne = [&] { bareRows(true); };

        std::printf("%d letters, %d repetitions, database in %s\n", letters, args.reps, qPrintable(folder));
        if (scale != QLatin1String("no")) {
            const double perRow = bench::TimeMs([&] { bareRows(false); });
            std::printf("for scale, bare rows each in its own commit: %.1f ms\n", perRow);
        }

        std::vector<double> ours, ref;
        bench::TimeMs(program);
        bench::TimeMs(bareOne);
        for (int i = 0; i < args.reps; ++i) {
            if (i % 2 == 0) {
                ours.push_back(bench::TimeMs(program));
                ref.push_back(bench::TimeMs(bareOne));
            } else {
                ref.push_back(bench::TimeMs(bareOne));
                ours.push_back(bench::TimeMs(program));
            }
        }
        const double o = bench::Median(ours), r = bench::Median(ref);
        const double ratio = r > 0 ? o / r : 0;
        std::printf("GeneratePrintedLetters  median %8.2f ms\n", o);
        std::printf("bare, one transaction   median %8.2f ms\n", r);
        std::printf("ratio %.2f, limit %.1f: %s\n", ratio, Limit, ratio <= Limit ? "within" : "OVER");
        zx::SetPrompter(nullptr);
        s.objAppDbSql.reset();
        QFile::remove(dbPath);
        return ratio <= Limit ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "LettersBench: %s\n", e.what());
        return 1;
    }
}
