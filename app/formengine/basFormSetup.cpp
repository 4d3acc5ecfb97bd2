#include "basFormSetup.h"

#include "Common.h"
#include "cmnDbExecute.h"
#include "DbValue.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ScreenForm.h"
#include "DefinitionRow.h"

#include <QApplication>
#include <QObject>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <new>

namespace basFormSetup {

QList<ComboListDef> ComboLists;
ScreenForm* CurrentForm = nullptr;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");

// A text of the table, or nothing: the reporter shows what it has.
QString text(qint32 id)
{
    try {
        return quorvel::ResourceStringOrEmpty(id);
    } catch (...) {
        return QString();
    }
}

}  // namespace

QString ErrorBoxTitle()
{
    return quorvel::ProductName + QStringLiteral(" - ") + text(2000);
}

QString ErrorBoxText(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                     const QString& sProcedure, bool bMayContinue)
{
    const QString heading = text(bMayContinue ? 2000 : 2003);
    QStringList lines;
    lines << heading + QStringLiteral(" #") + QString::number(lNumber) + QStringLiteral(": ") + sDescription
          << QString()
          << text(2004)
          << Tab + text(2005) + QStringLiteral(":  ") + sSource
          << Tab + text(2001) + QStringLiteral(":  ") + sModule
          << Tab + text(2002) + QStringLiteral(":  ") + sProcedure
          << QString()
          << text(2006);
    return lines.join(CrLf);
}

QString ErrorLogVersionText()
{
    const formengine::SessionValues v = formengine::Session();
    return v.sVersion + QLatin1Char('-') + v.sEdition + QLatin1Char('-')
           + (v.bMultiUser ? QStringLiteral("M") : QStringLiteral("S"));
}

namespace {
ScreenLoadScope* innermostLoad = nullptr;
}

ScreenLoadScope::ScreenLoadScope() : m_outer(innermostLoad)
{
    innermostLoad = this;
}

ScreenLoadScope::~ScreenLoadScope()
{
    innermostLoad = m_outer;
}

bool ScreenLoadScope::NoteLock()
{
    if (!innermostLoad)
        return false;
    innermostLoad->m_hitLock = true;
    return true;
}

void ReportError(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                 const QString& sProcedure, int byContinue)
{
    if (lNumber == errnum::Ignored)
        return;
    // Inside a write that holds the lock the box would stop every other desk,
    // and the log row would go with the write's rollback: both wait for its end.
    if (zx::MessagesHeld()) {
        zx::AfterHold([=] { ReportError(lNumber, sDescription, sSource, sModule, sProcedure, byContinue); });
        return;
    }
    const bool mayContinue = quint8(byContinue) != 0;

    // Another workstation holding the database past the wait is expected in a
    // shared folder: a plain message, no raw engine text, and no error-log row
    // (writing one would only meet the same lock).
    if (cmnDbExecute::IsLockWait(zx::ZXError(lNumber, sDescription))) {
        // A screen being loaded says so once, as it closes.
        if (mayContinue && ScreenLoadScope::NoteLock())
            return;
        try {
            zx::MsgBox(quorvel::Message(8072), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
        } catch (...) {
        }
        if (!mayContinue)
            zx::EndProgram(1);
        return;
    }

    // Each step stands alone: whatever fails in one is skipped.
    try {
        if (lNumber == errnum::OutOfMemory) {
            const QString& p = quorvel::ProductName;
            zx::MsgBox(quorvel::Message(2105, p, p, p), zx::mb::OKOnly | zx::mb::Critical, ErrorBoxTitle());
        } else if (lNumber != errnum::Silent) {
            zx::MsgBox(ErrorBoxText(lNumber, sDescription, sSource, sModule, sProcedure, mayContinue),
                       zx::mb::OKOnly | zx::mb::Critical, ErrorBoxTitle());
        }
    } catch (...) {
    }
    try {
        // Before the database is open the write has nowhere to go and is lost.
        if (GenericDbSql* db = formengine::services().GenericDb ? formengine::services().GenericDb() : nullptr)
            db->InsertErrorLog(formengine::Session().iUserId, ErrorLogVersionText(), lNumber, sDescription, sSource,
                               sModule, sProcedure);
    } catch (...) {
    }

    if (!mayContinue)
        zx::EndProgram(1);
}

void ReportError(const zx::ZXError& error, const QString& sModule, const QString& sProcedure, int byContinue)
{
    ReportError(error.number(), error.description(), error.source(), sModule, sProcedure, byContinue);
}

zx::ZXError CurrentError()
{
    try {
        throw;
    } catch (const zx::ZXError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return zx::ZXError(zx::err::OutOfMemory, QStringLiteral("Out of memory"), quorvel::ProductName);
    } catch (const std::exception& e) {
        return zx::ZXError(zx::err::InvalidProcedureCall, QString::fromUtf8(e.what()), quorvel::ProductName);
    } catch (...) {
        return zx::ZXError(zx::err::InvalidProcedureCall, QStringLiteral("Unknown error"), quorvel::ProductName);
    }
}

bool Trap(const QString& sModule, const QString& sProcedure, int byContinue, const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        ReportError(CurrentError(), sModule, sProcedure, byContinue);
        return false;
    }
}

void SetStatusBarText(int iPanel, const QString& sText)
{
    formengine::services().SetStatusBarText(iPanel, sText);
}

namespace {
bool g_lockWaitShown = false;
}

void ShowLockWait()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_lockWaitShown || !app || QThread::currentThread() != app->thread() || !qobject_cast<QApplication*>(app))
        return;
    g_lockWaitShown = true;
    // Nothing here runs a statement or takes events: the connection is in the
    // middle of one. The main window paints a status text at once, since the
    // window is not serviced until the statement ends.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SetStatusBarText(1, text(8071));
    } catch (...) {
    }
    // Undone as soon as the program is back in its event loop: the statement
    // has then ended, one way or the other.
    QTimer::singleShot(0, app, [] { EndLockWait(); });
}

void EndLockWait()
{
    if (!g_lockWaitShown)
        return;
    g_lockWaitShown = false;
    QGuiApplication::restoreOverrideCursor();
    try {
        SetStatusBarText(1, formengine::Session().sReadyText);
    } catch (...) {
    }
}

bool LockWaitShown()
{
    return g_lockWaitShown;
}

void InstallLockWaitFeedback()
{
    cmnDbExecute::SetLockWaitObserver([] { ShowLockWait(); });
}

bool SetupComboLists()
{
    return Trap(QStringLiteral("basFormSetup"), QStringLiteral("SetupComboLists"), 1, [] {
        if (formengine::services().BeforeSetupComboLists)
            formengine::services().BeforeSetupComboLists();
        zx::Recordset rs = formengine::Defs().SelectComboLists();
        if (rs.eof())
            zx::Raise(2026, quorvel::GetResourceString(2026), quorvel::ProductName);
        QList<ComboListDef> lists;
        lists.reserve(int(rs.recordCount()));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            ComboListDef d;
            const defread::Row row(rs);
            d.ComboListId = row.id("cblId");
            d.CommandName = row.text("scdName");
            d.Parameter = row.text("cblParameter", QString());
            d.IsGeneric = row.flag("scdIsGeneric");
            d.NewFormId = int(row.id("scdNewFormId", -1));
            d.ExtraInfoRequired = row.flag("cblExtraInfoReqd");
            lists.append(d);
        }
        rs.close();
        ComboLists = lists;
    });
}

void SetCurrentForm(ScreenForm* screen)
{
    CurrentForm = screen;
    if (!screen)
        return;
    QWidget* w = screen->Widget();
    if (!w || w->property("quorvelCurrentFormWatched").toBool())
        return;
    w->setProperty("quorvelCurrentFormWatched", true);
    QObject::connect(w, &QObject::destroyed, [screen] {
        if (CurrentForm == screen)
            CurrentForm = nullptr;
    });
}

}  // namespace basFormSetup
