/*
 * Holds one replaceable table of functions through which the shell reaches dialogs, data layer and
 * desktop. The table starts with defaults: some raise error 438 until something is wired in,
 * others do real work or nothing. Callers fetch it by reference and assign or call its entries, so
 * a replacement takes effect for every later call. Error reports go through a wrapper that lets
 * only a program exit escape.
 */
#include "ShellServices.h"

#include "AppDbSql.h"
#include "DataEnv.h"
#include "GenericDbSql.h"
#include "JetSqlFunctions.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "Session.h"
#include "ZXError.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QUrl>
#include <sqlite3.h>

namespace shell {
namespace {

[[noreturn]] void missing(const char* what)
{
    // 438: the object has no such member (nothing has been wired for it yet).
    zx::Raise(438, QStringLiteral("Object doesn't support this property or method (%1)").arg(QLatin1String(what)),
              QStringLiteral("Quorvel"));
}

Services defaults()
{
    Services s;
    s.LoadForm = [](int, int, const QString&, const QString&) -> bool { missing("LoadForm"); };
    s.GetSystemConfig = []() -> bool { missing("GetSystemConfig"); };
    s.GetUserOptions = []() -> bool { missing("GetUserOptions"); };
    s.ReportError = [](qint32 number, const QString& description, const QString& source, const QString& module,
                       const QString& procedure, int byContinue) {
        // Plain stand-in until the central reporter is wired in at start-up.
        try {
            zx::MsgBox(QStringLiteral("#%1: %2\r\n\r\n\t%3\r\n\t%4\r\n\t%5")
                           .arg(number)
                           .arg(description, source, module, procedure),
                       zx::mb::Critical, QStringLiteral("Quorvel"));
        } catch (...) {
        }
        // Only the low byte decides: 0 and 256 both end the program, while 1 or -1 (low byte 255)
        // lets it go on. This stands outside the try block, whose catch-all would swallow an
        // exception thrown to leave the program.
        if ((byContinue & 0xFF) == 0)
            zx::EndProgram(1);
    };
    s.ShowLogin = []() -> bool { missing("frmLogin"); };
    s.ShowOptions = [](int, QWidget*) { missing("frmOptions"); };
    s.ShowAbout = [](QWidget*) { missing("frmAbout"); };
    s.ShowSupport = [] { missing("frmSupport"); };
    s.ShowExport = [](const QString&) { missing("frmDataExport"); };
    s.SetCurrentForm = [](ScreenForm*) {};
    // The data layer's members on its shared connection.
    s.CheckSystemOptions = [] { return GenericDbSql().CheckSystemOptions(); };
    s.InitialiseUserOptions = [](qint64 iUserId) { return GenericDbSql().InitialiseUserOptions(iUserId); };
    s.CommitTransOnRequest = [] { AppDbSql().CommitTransOnRequest(); };
    s.SetAutoBackupCompleted = [](const QDateTime& moment) { AppDbSql().SetAutoBackupCompleted(moment); };
    s.LastAutoBackup = [] { return AppDbSql().LastAutoBackup(); };
    s.TransactionOpen = [] {
        // The false keeps this query from opening the connection as a side effect; with none open
        // the answer is simply false.
        const QSqlDatabase db = QSqlDatabase::database(quorveldbsql::DataEnv::ConnectionName, false);
        sqlite3* h = db.isValid() && db.isOpen() ? zx::SqliteHandle(db) : nullptr;
        // SQLite switches autocommit off between BEGIN and the closing COMMIT or ROLLBACK, so 0
        // means a transaction is open.
        return h != nullptr && sqlite3_get_autocommit(h) == 0;
    };
    s.ReleaseSharedObjects = [] {};
    s.OpenDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    s.StartProgram = [](const QString& program) { return QProcess::startDetached(program, {}); };
    return s;
}

}  // namespace

Services& services()
{
    static Services s = defaults();
    return s;
}

void ResetServices()
{
    // Assigns into the same object, so references already held stay valid, but every function
    // wired in before is dropped.
    services() = defaults();
}

void ReportError(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                 const QString& sProcedure, int byContinue)
{
    try {
        services().ReportError(lNumber, sDescription, sSource, sModule, sProcedure, byContinue);
    } catch (const zx::ProgramExited&) {
        // Must come before the catch-all, or a reporter that ends the program would return to its
        // caller instead.
        throw;
    } catch (...) {
        // The reporter must never be the cause of another error.
    }
}

QString ProgramFolder()
{
    QString folder = basMain::Session().sProgramFolder;
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // Separators are converted before the ending is tested, so on Windows a folder ending in a
    // backslash does not gain a second slash.
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace shell
