// Timings of the customers screen on a large database, each beside the same
// reads run bare through the sqlite3 C API on the same connection:
//   - Apply Search with no criteria: every active customer into the grid (no
//     paging), with the first customer shown and its kinds refilled;
//   - one customer-row change with its cascade;
//   - quick find of two letters over the customer grid's last names.
//
//   CustomerBench [--db FILE] [--reps N] [--step search|row|find]
//
// Without an existing FILE, ApptBench (built beside this program) generates the
// database of 50,000 customers first, at FILE or in a temporary folder.
#include "AppDbSql.h"
#include "BareCommands.h"
#include "DataEnv.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "JetSqlFunctions.h"
#include "Prompter.h"
#include "Session.h"
#include "basFormSetup.h"
#include "frmMasterChildren.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using bench::Median;
using bench::TimeMs;

struct Result {
    const char* name;
    double ours;
    double bare;
    double limit;
};

// The bare side's statements, prepared once.
class Bare {
public:
    explicit Bare(sqlite3* db) : m_db(db), m_read(db) {}
    ~Bare()
    {
        for (sqlite3_stmt* s : m_stmts)
            sqlite3_finalize(s);
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(m_db, sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr), sql);
        m_stmts.push_back(s);
        return s;
    }
    long read(sqlite3_stmt* s, sqlite3_int64 key = -1, const std::function<void(sqlite3_stmt*)>& perRow = {})
    {
        if (key >= 0)
            sqlite3_bind_int64(s, 1, key);
        return m_read.readAll(s, perRow);
    }

private:
    sqlite3* m_db;
    bench::BareCommands m_read;
    std::vector<sqlite3_stmt*> m_stmts;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QString dbPath;
    int reps = 21;
    QString only;  // one step alone (for a profiler)
    const QStringList args = qapp.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            dbPath = args[++i];
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--step") && i + 1 < args.size())
            only = args[++i];
        else {
            std::fprintf(stderr, "usage: CustomerBench [--db FILE] [--reps N] [--step search|row|find]\n");
            return 2;
        }
    }

    try {
        QTemporaryDir tmp;
        if (dbPath.isEmpty())
            dbPath = QDir(tmp.path()).filePath(QStringLiteral("Quorvel.db"));
        const QString binDir = QCoreApplication::applicationDirPath();
        if (!QFile::exists(dbPath)) {
            const QString generator = QDir(binDir).filePath(QStringLiteral("ApptBench"));
            std::printf("Generating the database with ApptBench...\n");
            std::fflush(stdout);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(generator, {QStringLiteral("--db"), dbPath, QStringLiteral("--reps"), QStringLiteral("1")});
            if (!p.waitForFinished(-1) || !QFile::exists(dbPath))
                throw std::runtime_error("cannot generate the database with " + generator.toStdString());
            std::printf("\n");
        }

        // The session the screen reads: the definitions beside the program.
        basMain::SessionState& s = basMain::Session();
        s.sEdition = QStringLiteral("USA");
        s.iUserId = 1;
        s.objDefsSql = std::make_unique<DefsSql>();
        s.objDefsSql->DSNName(QDir(binDir).filePath(QStringLiteral("Defs.db")));
        s.objDefsSql->pEdition(QStringLiteral("USA"));
        s.objDefsSql->pMultiUserType(QStringLiteral("S"));
        s.objAppDbSql = std::make_unique<AppDbSql>();
        s.objAppDbSql->DSNName(dbPath);
        s.objGenericDbSql = std::make_unique<GenericDbSql>();
        formengine::services().SetStatusBarText = [](int, const QString&) {};
        // The main window's template toolbar the screen copies.
        QToolBar templ;
        for (const char* key : {"New", "Delete", "DefineFilter", "ApplyFilter", "Save", "Undo", "ReportCombo",
                                "Preview", "Print", "ReportSeperator"}) {
            auto* a = new QAction(&templ);
            const bool separator = QByteArray(key) == "ReportSeperator";
            a->setData(QString::fromLatin1(key));
            a->setText(QString::fromLatin1(key));
            a->setProperty("Style", separator ? 3 : 0);
            a->setSeparator(separator);
            templ.addAction(a);
        }
        formengine::services().TemplateToolBar = [&templ] { return &templ; };
        auto prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);
        if (!basFormSetup::SetupComboLists())
            throw std::runtime_error("cannot load the combo lists");

        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        Bare bare(db);
        sqlite3_stmt* customers = bare.prepare(
            "SELECT DISTINCT cstId, cstFName, cstLName, cstHphone FROM Customer WHERE cstIsInactive = 0 "
            "ORDER BY cstLName ASC, cstFName ASC");
        sqlite3_stmt* customer = bare.prepare("SELECT * FROM Customer WHERE cstId = ?");
        sqlite3_stmt* pets = bare.prepare(
            "SELECT DISTINCT petId, petCustId, petName, petDOB FROM vwCustPet WHERE petCustId = ? AND petDeceased = 0 "
            "ORDER BY petName ASC");
        sqlite3_stmt* grooms = bare.prepare(
            "SELECT DISTINCT pgrId, pgrPetId, pgrName FROM vwCustPetGroom WHERE pgrPetId = ? ORDER BY pgrName ASC");
        sqlite3_stmt* appts = bare.prepare(
            "SELECT DISTINCT aptId, aptPetId, aptDate, aptTotalCost FROM vwCustAppt WHERE aptPetId = ? "
            "ORDER BY aptDate DESC");
        sqlite3_stmt* invoices = bare.prepare(
            "SELECT DISTINCT invId, invCustId, invNbr, invDate, invTotal FROM vwCustInvoice WHERE invCustId = ? "
            "ORDER BY invNbr DESC");
        // A customer's reads as the cascade makes them: the customer, its pets,
        // the first pet's groom styles and appointments, its invoices.
        auto bareCustomer = [&](sqlite3_int64 id) {
            bare.read(customer, id);
            sqlite3_int64 firstPet = -1;
            bare.read(pets, id, [&](sqlite3_stmt* st) {
                if (firstPet < 0)
                    firstPet = sqlite3_column_int64(st, 0);
            });
            if (firstPet >= 0) {
                bare.read(grooms, firstPet);
                bare.read(appts, firstPet);
            }
            bare.read(invoices, id);
        };
        std::vector<sqlite3_int64> firstIds;
        auto bareSearch = [&] {
            firstIds.clear();
            bare.read(customers, -1, [&](sqlite3_stmt* st) {
                if (firstIds.empty())
                    firstIds.push_back(sqlite3_column_int64(st, 0));
            });
            bareCustomer(firstIds.front());
        };

        auto* form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        form->resize(1000, 700);
        if (!form->Load()) {
            std::string said;
            for (const auto& a : prompter->asked)
                said += "\n" + a.text.toStdString();
            throw std::runtime_error("the screen does not build" + said);
        }
        form->show();
        form->setPEditMode(EditView);
        FlexGrid* grid = form->grdData[0];
        const int rows = grid->Rows() - 1;
        std::printf("Customer grid: %d rows\n\n", rows);

        std::vector<Result> results;
        const auto wanted = [&](const char* step) { return only.isEmpty() || only == QLatin1String(step); };
        // Apply Search with no criteria.
        if (wanted("search")) {
            std::vector<double> a, b;
            for (int i = 0; i < reps; ++i) {
                if (i % 2) {
                    a.push_back(TimeMs([&] { form->Search(false); }));
                    b.push_back(TimeMs(bareSearch));
                } else {
                    b.push_back(TimeMs(bareSearch));
                    a.push_back(TimeMs([&] { form->Search(false); }));
                }
            }
            results.push_back({"search, no criteria", Median(a), Median(b), 1.5});
        }
        // One customer-row change with its cascade, on rows spread over the grid.
        if (wanted("row")) {
            std::mt19937 rng(7);
            std::vector<double> a, b;
            for (int i = 0; i < reps; ++i) {
                const int row = 1 + int(rng() % unsigned(rows));
                const sqlite3_int64 id = grid->TextMatrix(row, 0).toLongLong();
                auto ours = [&] {
                    form->SetGridRow(grid, row);
                    form->grdData_RowColChange(0);
                };
                if (i % 2) {
                    a.push_back(TimeMs(ours));
                    b.push_back(TimeMs([&] { bareCustomer(id); }));
                } else {
                    b.push_back(TimeMs([&] { bareCustomer(id); }));
                    a.push_back(TimeMs(ours));
                }
            }
            results.push_back({"customer row change", Median(a), Median(b), 2.0});
        }
        // Quick find of two letters that no last name begins with: the whole
        // grid walked, beside a walk over the same texts held as strings.
        if (wanted("find")) {
            QStringList names;
            for (int r = 1; r <= rows; ++r)
                names << grid->TextMatrix(r, 2);
            const QString typed = QStringLiteral("qz");
            QLineEdit* box = form->txtGridSearch[0];
            box->setText(typed);
            long found = 0;
            auto bareWalk = [&] {
                for (const QString& n : names)
                    if (n.startsWith(typed, Qt::CaseInsensitive)) {
                        ++found;
                        break;
                    }
            };
            std::vector<double> a, b;
            for (int i = 0; i < reps; ++i) {
                if (i % 2) {
                    a.push_back(TimeMs([&] { form->txtGridSearch_KeyUp(0); }));
                    b.push_back(TimeMs(bareWalk));
                } else {
                    b.push_back(TimeMs(bareWalk));
                    a.push_back(TimeMs([&] { form->txtGridSearch_KeyUp(0); }));
                }
            }
            results.push_back({"quick find, 2 letters", Median(a), Median(b), 2.0});
            (void)found;
        }

        std::printf("%-24s %12s %12s %7s %7s\n", "median (ms)", "screen", "bare", "ratio", "limit");
        bool ok = true;
        for (const Result& r : results) {
            const double ratio = r.bare > 0 ? r.ours / r.bare : 0.0;
            ok = ok && ratio <= r.limit;
            std::printf("%-24s %12.3f %12.3f %7.2f %7.2f\n", r.name, r.ours, r.bare, ratio, r.limit);
        }
        std::printf("\n%d runs of each, alternated; the bare side runs the same SELECTs through the sqlite3 C API "
                    "and reads every column of every row.\n%s\n",
                    reps, ok ? "Every step within its limit." : "Some step is beyond its limit.");
        form->setPDataEntered(false);
        form->close();
        delete form;
        zx::SetPrompter(nullptr);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CustomerBench: %s\n", e.what());
        return 1;
    }
}
