// Timing of a mail-out's printed letters: GeneratePrintedLetters merging a
// letter for each of N recipients into the user's LetterPrint rows, beside the
// same letters merged by plain code (the letter and its placeholders read bare)
// and the rows cleared and inserted bare through the sqlite3 C API in one
// transaction, on the same connection; alternated, medians, the ratio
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
#include "Regional.h"
#include "Session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The program may take at most twice the bare time; above that the exit code is 1.
constexpr double Limit = 2.0;
constexpr qint64 UserId = 1;
// The INSERT in main writes the same key as a literal, so the two must change together.
constexpr qint64 LetterId = 900;

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, as the exception needs it afterwards.
    // Without an error the pointer stays null, which sqlite3_free accepts.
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
    // The day is 1 + i % 28, so it runs from 01 to 28 and is valid in March: i = 1 gives 02, i =
    // 28 gives 01. The padding to two digits keeps the 19-character form that ValueText recognises
    // as a date, and midnight makes it show without a time.
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{qint64(40000 + i), qint64(70000 + i), QStringLiteral("Mrs"), QStringLiteral("Ann"),
                             QStringLiteral("Lee%1").arg(i), QStringLiteral("Rex%1").arg(i), QStringLiteral("Rabies"),
                             QStringLiteral("2026-03-%1 00:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))};
    // The merge looks up its values by these column names, and a missing one raises an error. The
    // petId column is what makes the pet keys reach the written rows.
    return zx::Recordset({"cstId", "petId", "cstTitle", "cstFName", "cstLName", "petName", "pvcVacc", "pvcDateExpires"},
                         rows);
}

}  // namespace

// Exits with 0 when the ratio is within the limit, 1 when it is over or anything failed, and 2
// when the arguments cannot be read.
int main(int argc, char** argv)
{
    // Has to be set before the QApplication is built, which picks its platform then; offscreen
    // needs no display.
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
        // Declared first in the block, so the folder is removed after the other locals are gone,
        // also when an exception ends the run.
        QTemporaryDir tmp;
        if (folder.isEmpty())
            folder = tmp.path();
        const QString dbPath = QDir(folder).filePath(QStringLiteral("LettersBench.db"));
        // QFile::copy does not overwrite, so a database left by a broken-off run would make the
        // copy fail.
        QFile::remove(dbPath);
        if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("blank.db")), dbPath))
            throw std::runtime_error("cannot copy blank.db to " + dbPath.toStdString());
        // The copy takes over the permissions of blank.db; a read-only original would leave a
        // database that cannot be written.
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);

        // GeneratePrintedLetters takes the user, the company name and the data layer from the
        // session, so these stand in place of a login.
        basMain::SessionState& s = basMain::Session();
        s.iUserId = UserId;
        s.sopCompanyName = QStringLiteral("Happy Paws");
        s.objAppDbSql = std::make_unique<AppDbSql>();
        s.objAppDbSql->DSNName(dbPath);
        formengine::services().SetStatusBarText = [](int, const QString&) {};
        // Takes the place of message boxes. The pointer is kept so that the text of a reported
        // error can be quoted when the program side fails.
        auto prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);

        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        // The doubled quote is SQL's way of writing one apostrophe, so the stored text reads
        // "<<Pet Name>>'s".
        Exec(db, "INSERT INTO Letters (letId, letTypeId, letName, letText) VALUES (900, 1, 'Reminder', "
                 "'Dear <<Title>> <<Last Name>>,\n\n<<Pet Name>>''s <<Vaccination>> runs out on <<Expiry Date>>. "
                 "Please call us to book.\n\n<<Business Name>>')");

        auto program = [&] {
            // A new recordset for each run: the call leaves it at its end, and a reused one would
            // write no letters. Address-to is 2 because 1 would store 0 as the pet key.
            zx::Recordset rs = Recipients(letters);
            if (!basFormActions::GeneratePrintedLetters(rs, LetterId, 1, 2, false))
                throw std::runtime_error("GeneratePrintedLetters failed: "
                                         + (prompter->asked.isEmpty() ? std::string()
                                                                      : prompter->asked.last().text.toStdString()));
        };
        // An untimed run that provides the rows for the comparison below. From here on each run,
        // of either side, first clears the same number of rows left by the one before.
        program();

        // The texts the program wrote are what the bare side writes.
        struct Row {
            sqlite3_int64 cust, pet;
            std::string text;
        };
        std::vector<Row> rows;
        {
            sqlite3_stmt* q = nullptr;
            // The order matters, as the letters are compared with the reference by position.
            bench::Check(db, sqlite3_prepare_v2(db, "SELECT lprCustId, lprPetId, lprText FROM LetterPrint ORDER BY lprId",
                                                -1, &q, nullptr),
                         "read back");
            // The text is copied into a std::string at once, because SQLite's pointer holds only
            // until the next step.
            while (sqlite3_step(q) == SQLITE_ROW)
                rows.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1),
                                reinterpret_cast<const char*>(sqlite3_column_text(q, 2))});
            sqlite3_finalize(q);
        }
        if (int(rows.size()) != letters)
            throw std::runtime_error("the program wrote " + std::to_string(rows.size()) + " rows");

        bench::BareCommands bare(db);
        // The reference merges the same letters by plain code: the letter's
        // text and its placeholders read bare, each recipient's values (the
        // expiry date in the desk's date pattern) put in
        // by a plain scan of the text, every row inserted in one transaction.
        // The desk's locale and date pattern, read once.
        const QLocale locale = zxcommon::regional::UserLocale();
        const QString shortDate = zxcommon::regional::DateFormat(locale);
        struct Recipient {
            sqlite3_int64 cust, pet;
            QString title, first, last, petName, vacc;
            QDate expires;
        };
        // Built anew inside each bare run, as the program side builds its recordset inside the
        // timed part too. The values must match those of Recipients(), or the comparison of the
        // letters fails.
        const auto recipients = [&] {
            std::vector<Recipient> list;
            list.reserve(size_t(letters));
            for (int i = 1; i <= letters; ++i)
                list.push_back({40000 + i, 70000 + i, QStringLiteral("Mrs"), QStringLiteral("Ann"),
                                QStringLiteral("Lee%1").arg(i), QStringLiteral("Rex%1").arg(i), QStringLiteral("Rabies"),
                                QDate(2026, 3, 1 + i % 28)});
            return list;
        };
        std::vector<QString> merged;
        auto bareRows = [&](bool oneTransaction) {
            // Takes the write lock at the start. Without a transaction SQLite commits each
            // statement by itself, which is what the run for scale measures.
            if (oneTransaction)
                Exec(db, "BEGIN IMMEDIATE");
            bare.run(bare.bind(QStringLiteral("ClearLetterPrint"), {sqlite3_int64(UserId)}));
            QString letter;
            bare.readAll(bare.bind(QStringLiteral("GetLetterDetails"), {sqlite3_int64(LetterId)}), [&](sqlite3_stmt* st) {
                letter = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                           sqlite3_column_bytes(st, 1));
            });
            QStringList names;
            // Only names found here are replaced, so the reference follows the database's
            // parameter list as the program does.
            bare.readAll(bare.bind(QStringLiteral("SelectLetterParams"), {sqlite3_int64(1)}), [&](sqlite3_stmt* st) {
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            });
            merged.clear();
            for (const Recipient& r : recipients()) {
                const auto value = [&](QStringView name) -> QString {
                    if (name.compare(u"Title", Qt::CaseInsensitive) == 0) return r.title;
                    if (name.compare(u"First Name", Qt::CaseInsensitive) == 0) return r.first;
                    if (name.compare(u"Last Name", Qt::CaseInsensitive) == 0) return r.last;
                    if (name.compare(u"Pet Name", Qt::CaseInsensitive) == 0) return r.petName;
                    if (name.compare(u"Vaccination", Qt::CaseInsensitive) == 0) return r.vacc;
                    if (name.compare(u"Expiry Date", Qt::CaseInsensitive) == 0) return locale.toString(r.expires, shortDate);
                    if (name.compare(u"Business Name", Qt::CaseInsensitive) == 0) return s.sopCompanyName;
                    return QString();
                };
                // Some room to spare, since values may be longer than their placeholders.
                QString text;
                text.reserve(letter.size() + 64);
                qsizetype pos = 0;
                // pos marks the first character not yet copied. In "Dear <<Title>> " the opening
                // is at 5 and the closing at 12, so the name is the 5 characters from 7, "Dear "
                // is copied, and pos becomes 14.
                for (qsizetype open; (open = letter.indexOf(QLatin1String("<<"), pos)) >= 0;) {
                    const qsizetype close = letter.indexOf(QLatin1String(">>"), open + 2);
                    // An opening without a closing ends the scan; the rest, with its "<<", is
                    // copied as it stands after the loop.
                    if (close < 0)
                        break;
                    const QStringView name = QStringView(letter).mid(open + 2, close - open - 2);
                    text += QStringView(letter).mid(pos, open - pos);
                    if (names.contains(name, Qt::CaseInsensitive)) {
                        text += value(name);
                        pos = close + 2;
                    } else {
                        // Moves on by one character only, as Merge does: "<<<<Pet Name>>" keeps
                        // two "<" and still finds its placeholder, giving "<<Rex1".
                        text += QLatin1Char('<');
                        pos = open + 1;
                    }
                }
                text += QStringView(letter).mid(pos);
                const QByteArray utf8 = text.toUtf8();
                bare.run(bare.bind(QStringLiteral("InsertLetterPrint"),
                                   {sqlite3_int64(UserId), r.cust, r.pet, utf8.toStdString()}));
                merged.push_back(text);
            }
            if (oneTransaction)
                Exec(db, "COMMIT");
        };
        auto bareOne = [&] { bareRows(true); };
        bareOne();
        // The timing means something only if both sides do the same work, so every letter must
        // agree byte for byte before anything is measured. The size test comes first and keeps the
        // index in range.
        for (size_t i = 0; i < rows.size(); ++i)
            if (merged.size() != rows.size() || merged[i].toStdString() != rows[i].text)
                throw std::runtime_error("the reference's letter " + std::to_string(i + 1) + " differs from the program's: "
                                         + (i < merged.size() ? merged[i].toStdString() : std::string()) + " | "
                                         + rows[i].text);

        std::printf("%d letters, %d repetitions, database in %s\n", letters, args.reps, qPrintable(folder));
        if (scale != QLatin1String("no")) {
            // Measured once and left out of the ratio, since a commit for each letter can be slow
            // on a real disk.
            const double perRow = bench::TimeMs([&] { bareRows(false); });
            std::printf("for scale, bare rows each in its own commit: %.1f ms\n", perRow);
        }

        std::vector<double> ours, ref;
        // One run of each side with its time thrown away, so that first-use costs do not enter the
        // medians.
        bench::TimeMs(program);
        bench::TimeMs(bareOne);
        for (int i = 0; i < args.reps; ++i) {
            // The side that goes first changes each time, so that neither gains by always running
            // after the other.
            if (i % 2 == 0) {
                ours.push_back(bench::TimeMs(program));
                ref.push_back(bench::TimeMs(bareOne));
            } else {
                ref.push_back(bench::TimeMs(bareOne));
                ours.push_back(bench::TimeMs(program));
            }
        }
        // The median keeps a single slow disk flush from deciding the result.
        const double o = bench::Median(ours), r = bench::Median(ref);
        // For example, 30 ms against 20 ms gives 1.50, within the limit. The test avoids a
        // division by zero.
        const double ratio = r > 0 ? o / r : 0;
        std::printf("GeneratePrintedLetters  median %8.2f ms\n", o);
        std::printf("bare merge, one transaction median %8.2f ms\n", r);
        std::printf("ratio %.2f, limit %.1f: %s\n", ratio, Limit, ratio <= Limit ? "within" : "OVER");
        zx::SetPrompter(nullptr);
        // The data layer is let go before its file is removed, as some systems refuse to delete an
        // open file.
        s.objAppDbSql.reset();
        QFile::remove(dbPath);
        return ratio <= Limit ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "LettersBench: %s\n", e.what());
        return 1;
    }
}
