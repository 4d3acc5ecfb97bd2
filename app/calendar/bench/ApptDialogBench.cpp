// Timings of opening the appointment dialog on a large database: loaded for a
// new appointment and for a viewed one (with its customer's 50,000-entry list,
// the pets, groom styles and service lines), shown and painted, with nothing
// written between openings, with a booking saved at this desk between them,
// and with a customer changed by another program between them; each beside
// the least work that shows its lists with plain Qt and SQLite (see
// bareLists).
//
//   ApptDialogBench [--db FILE] [--reps N] [--shots DIR]
//
// Without an existing FILE, ApptBench (built beside this program) generates the
// database first. --shots saves a picture of each dialog into DIR. Runs
// offscreen when no display is set.
#include "AppDbSql.h"
#include "BareCommands.h"
#include "BenchSupport.h"
#include "BareSortedList.h"
#include "Painted.h"
#include "DataEnv.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "JetSqlFunctions.h"
#include "Session.h"
#include "SharedRules.h"
#include "basFunctions.h"
#include "basFormSetup.h"
#include "frmAppt.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QStringListModel>
#include <functional>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

using bench::Median;
using bench::TimeMs;

struct Row {
    const char* name;
    double app;
    double bare;
    double load = bench::LoadAverage();  // the machine's load as the figure was taken
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::Args args;
    args.stepFlag = nullptr;
    QString shots;
    args.option("--shots", &shots);
    if (!args.read(qapp.arguments(), "ApptDialogBench [--db FILE] [--reps N] [--shots DIR]"))
        return 2;
    const int reps = args.reps;

    try {
        QTemporaryDir tmp;
        const QString dbPath = bench::GeneratedDatabase(args.dbPath, tmp.path());
        const QString bin = QCoreApplication::applicationDirPath();

        // The form engine on the two databases, as the program wires it.
        DefsSql defs;
        defs.DSNName(QDir(bin).filePath(QStringLiteral("Defs.db")));
        defs.pEdition(QStringLiteral("USA"));
        defs.pMultiUserType(QStringLiteral("S"));
        AppDbSql app;
        app.DSNName(dbPath);
        GenericDbSql generic;
        formengine::SessionValues values;
        values.sopTimeFormatSid = 1;
        values.sopApptTimeSlots = 15;
        formengine::Services& s = formengine::services();
        s.Session = [&] { return values; };
        s.Defs = [&] { return &defs; };
        s.GenericDb = [&] { return &generic; };
        s.AppDb = [&] { return &app; };
        s.SetStatusBarText = [](int, const QString&) {};
        basMain::Session().sopUseTax1 = true;
        basMain::Session().sopTax1Name = QStringLiteral("Tax");
        basMain::Session().sopDefaultApptDuration = QStringLiteral("1:00");
        // The record screens' default values (the appointment's duration).
        basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
        if (!basFormSetup::SetupComboLists())
            throw std::runtime_error("cannot read the combo lists");

        sqlite3* db = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        bench::BareCommands bare(db);
        // An appointment with service lines, its pet and customer.
        sqlite3_stmt* pick = nullptr;
        bench::Check(db,
                     sqlite3_prepare_v2(db,
                                        "SELECT aptId, petId, petCustId FROM Appointment JOIN Pet ON petId = aptPetId "
                                        "WHERE aptId IN (SELECT apsApptId FROM AppointmentServices) "
                                        "ORDER BY aptId DESC LIMIT 1",
                                        -1, &pick, nullptr),
                     "pick");
        if (sqlite3_step(pick) != SQLITE_ROW)
            throw std::runtime_error("no appointment with services in the database");
        const qint64 apptId = sqlite3_column_int64(pick, 0);
        const qint64 petId = sqlite3_column_int64(pick, 1);
        const qint64 custId = sqlite3_column_int64(pick, 2);
        sqlite3_finalize(pick);
        const QString newPresets = QStringLiteral("~30~2024-06-03~40~10:00 AM~20~1");
        const QString viewPresets = QStringLiteral("~50~%1").arg(custId);

        auto open = [&](bool view) {
            auto* dlg = new frmAppt;
            dlg->SetOpening(view ? viewPresets : newPresets, view ? apptId : 0, view ? EditView : EditNew);
            if (!dlg->Load())
                throw std::runtime_error("the dialog did not open");
            return dlg;
        };
        // The least work that shows the dialog's lists with plain Qt and
        // SQLite: its short combo lists (groomers, status, periods, services;
        // a viewed one's pets and groom styles too) read bare, and the
        // customers (every one, in the desk's order) as a plain program keeps
        // them (bench::BareSortedList): read again, unsorted, and ranked by
        // their names' kept collation keys only after another program changed
        // them; their names put into a plain combo box of a plain dialog of
        // the booking dialog's size, shown and painted.
        bench::BareSortedList customers(db,
                                        "SELECT cstId, cstLName || CASE WHEN cstFName IS NULL THEN '' ELSE ', ' || "
                                        "cstFName END, cstLName, cstFName FROM Customer",
                                        {2, 3});
        customers.read();
        QSize dialogSize;
        bench::PaintCounter plainPaints;
        auto bareLists = [&](bool view, bool readAgain) {
            long rows = bare.read(QStringLiteral("ListGroomers"))
                        + bare.read(QStringLiteral("g_SelectSystemValues"), {sqlite3_int64(1)})
                        + bare.read(QStringLiteral("g_SelectSystemValues"), {sqlite3_int64(3)})
                        + bare.read(QStringLiteral("ListServices"));
            if (view)
                rows += bare.read(QStringLiteral("ListCustomersCurrentPets"), {sqlite3_int64(custId)})
                        + bare.read(QStringLiteral("SelectPetsGroomTypes"), {sqlite3_int64(petId)});
            if (readAgain)
                customers.read();
            QStringList names;
            names.reserve(customers.rows());
            for (long i = 0; i < customers.rows(); ++i)
                names << customers.text(i, 1);
            QDialog plain;
            auto* list = new QComboBox(&plain);
            // Sized by a set length, as the least program sizes it: not by measuring each entry.
            list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            list->setMinimumContentsLength(30);
            list->setModel(new QStringListModel(names, list));
            plain.resize(dialogSize);
            plain.show();
            plainPaints.painted(&plain);
            return rows + customers.rows();
        };
        // Between openings: a booking saved at this desk (written through the
        // program's own connection, as the dialog's save writes it), or a
        // customer renamed by another program.
        sqlite3* otherProgram = nullptr;
        bench::Check(otherProgram, sqlite3_open(dbPath.toUtf8().constData(), &otherProgram), "open");
        sqlite3_busy_timeout(otherProgram, 5000);
        int saved = 0;
        const auto saveBooking = [&] {
            const QString day = QDate(2031, 1, 1).addDays(saved++).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            quorveldbsql::DataEnv::instance().commands().ExecuteSqlAction(
                QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptStatusSid) "
                               "VALUES (?, ?, '1899-12-30 10:00:00', '1899-12-30 01:00:00', 1)"),
                {petId, day});
        };
        const auto renameCustomer = [&] {
            bench::execSql(otherProgram, "UPDATE Customer SET cstFName = CASE WHEN cstFName = '\u00c5sa' THEN 'Asa' "
                                         "ELSE '\u00c5sa' END WHERE cstId = (SELECT min(cstId) FROM Customer)");
        };

        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            for (bool view : {false, true}) {
                frmAppt* dlg = open(view);
                dlg->show();
                QApplication::processEvents();
                dlg->grab().save(QDir(shots).filePath(view ? QStringLiteral("appt-view.png")
                                                            : QStringLiteral("appt-new.png")));
                delete dlg;
            }
        }

        std::vector<Row> results;
        bench::PaintCounter counter;
        const struct {
            const char* name;
            bool view;
            std::function<void()> between;  // before each turn, untimed
            bool readAgain;                 // whether a plain program reads the customers again
        } cases[] = {
            {"new appointment", false, [] {}, false},
            {"viewed appointment", true, [] {}, false},
            {"new, a booking saved between", false, saveBooking, false},
            {"new, another program's change", false, renameCustomer, true},
        };
        for (const auto& c : cases) {
            frmAppt* shown = nullptr;
            // Ours until the dialog is shown and painted; it goes untimed.
            auto ours = [&] {
                shown = open(c.view);
                shown->show();
                counter.painted(shown);
                dialogSize = shown->size();
            };
            auto close = [&] {
                delete shown;
                shown = nullptr;
                QApplication::processEvents();
            };
            ours();  // warms both sides
            close();
            bareLists(c.view, c.readAgain);
            std::vector<double> a, b;
            bench::AlternateAfter(reps, c.between, ours, [&] { bareLists(c.view, c.readAgain); }, a, b, close);
            results.push_back({c.name, Median(a), Median(b)});
        }
        sqlite3_close(otherProgram);

        std::printf("%-32s %14s %14s %7s %6s %6s\n", "median (ms)", "dialog opens", "bare lists", "ratio", "limit", "load");
        bool ok = true;
        for (const Row& r : results) {
            const double ratio = r.bare > 0 ? r.app / r.bare : 0.0;
            ok = ok && ratio <= 2.0;
            std::printf("%-32s %14.2f %14.2f %7.2f %6.1f %6.2f%s\n", r.name, r.app, r.bare, ratio, 2.0, r.load,
                        ratio <= 2.0 ? "" : "  OVER");
        }
        std::printf("\n%d openings of each, alternated with the least work that shows the dialog's lists: its short\n"
                    "lists read bare through the sqlite3 C API, the customers kept (read again, unsorted, and ranked\n"
                    "by their kept collation keys after another program's change) and painted in a plain combo box\n"
                    "of a plain dialog; load: /proc/loadavg's last minute.\n%s\n",
                    reps, ok ? "Each within 2 times its reference." : "Some opening takes more than 2 times its reference.");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ApptDialogBench: %s\n", e.what());
        return 1;
    }
}
