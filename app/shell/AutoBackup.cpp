#include "AutoBackup.h"

#include "Clock.h"
#include "DbSnapshot.h"
#include "File.h"
#include "ProgramExit.h"
#include "QuorvelStrings.h"
#include "UserDates.h"
#include "ZXError.h"
#include "ZipArchive.h"
#include "cmnDbExecute.h"
#include "DeskRule.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPromise>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlite3.h>

#include <sys/stat.h>

namespace {

const QString Source = QStringLiteral("Quorvel");

// The record's wait for other programs' locks at a tick: shorter than another
// desk's reads wait, so that none of them fails meanwhile.
constexpr int RecordLockWaitMs = cmnDbExecute::ReadBusyTimeoutMs / 3;

QString folderPath(const QString& folder)
{
    File file;
    return file.CompleteFolderPath(QDir::fromNativeSeparators(folder));
}

// Another program kept the database past the wait for locks (a long read, a
// save under way): the step is the program's own, so it is simply taken again
// at a later check. The copy's failures name the file before the engine's text.
bool lockWait(const zx::ZXError& e)
{
    if (cmnDbExecute::IsLockWait(e))
        return true;
    const int code = e.number() & 0xff;
    return (code == SQLITE_BUSY || code == SQLITE_LOCKED) &&
           e.description().endsWith(QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(code)));
}

// The backups' folder is a folder of the database's folder itself: something
// else in its place (a link to another account's folder) is never written.
void refuseWhatIsNoFolder(const QString& folder)
{
    QString path = QDir::cleanPath(folder);
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        zx::Raise(5185, quorvel::Message(5185, QDir::toNativeSeparators(path)), Source);
}

}  // namespace

// What the worker hands back: the archive written, or the error that stopped it.
struct AutoBackup::Outcome {
    QString archive;
    std::optional<zx::ZXError> error;
};

AutoBackup::AutoBackup(Hooks hooks) : m_hooks(std::move(hooks)) {}

AutoBackup::~AutoBackup()
{
    if (m_watcher)
        m_watcher->waitForFinished();
    joinWorker();
}

// The worker ends as soon as it has handed its outcome over: waiting for it
// takes no longer than its own clean-up.
void AutoBackup::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

QString AutoBackup::BaseName(const QDateTime& moment)
{
    return QStringLiteral("Quorvel_") + moment.toString(QStringLiteral("yyMMdd_HHmm"));
}

QString AutoBackup::ArchiveComment(const QDateTime& moment, const QLocale& locale)
{
    return zx::UserDates::LongDateAndTime(moment, locale);
}

QDateTime AutoBackup::AddPeriod(const QDateTime& moment, int nbr, int period)
{
    switch (period) {
    case 1:
        return moment.addSecs(qint64(nbr) * 3600);
    case 2:
        return moment.addDays(nbr);
    case 3:
        return moment.addDays(qint64(nbr) * 7);
    default:
        zx::Raise(zx::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"), Source);
    }
}

bool AutoBackup::IsDue(const QDateTime& now, const QDateTime& nextDue)
{
    return now > nextDue.addSecs(-TickSeconds);
}

bool AutoBackup::IsOwnArchiveName(const QString& fileName)
{
    static const QRegularExpression re(QStringLiteral("^Quorvel_\\d{6}_\\d{4}(_[1-9]\\d{0,5})?\\.zip$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

void AutoBackup::SnapshotDatabase(const QString& source, const QString& target)
{
    cmnDbExecute::SnapshotDatabase(source, target, Source);
}

QString AutoBackup::WriteArchive(const QString& databasePath, const QString& folder, const QDateTime& moment)
{
    const QString dir = folderPath(folder);
    const QString comment = ArchiveComment(moment);
    refuseWhatIsNoFolder(dir);
    if (!QFileInfo(dir).isDir())
        zx::Raise(76, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(dir)), Source);
    // The archive's name is chosen before anything is copied: past whatever is
    // at the moment's name (another account's folder, link or pipe), as the
    // Backup program numbers its own.
    int error = 0;
    const QString base = zx::deskrule::FreeName(dir, BaseName(moment), {QStringLiteral(".zip")}, &error);
    if (base.isEmpty())
        zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(dir)), QString::fromLocal8Bit(std::strerror(error))),
                  Source);
    const QString archive = dir + base + QStringLiteral(".zip");
    // What killed runs of any desk left goes first; then a folder of this run's own.
    const QString databaseFolder = QFileInfo(databasePath).absolutePath();
    zx::RemoveStaleWorkFolders(databaseFolder);
    zx::WorkFolder work(databaseFolder + QStringLiteral("/.QuorvelBackup-"));
    if (!work.isValid())
        zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                          .arg(QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath()), work.errorString()),
                  Source);
    // Reached through the folder this run made, whatever is at its name now.
    const QString copy = QDir(work.reach()).filePath(base + QStringLiteral(".db"));

    try {
        {
            // The archive's working file first: a folder this account may not
            // write says so before the whole database has been copied for nothing.
            ZipArchive zip;
            zip.SetSpanDisks(false);
            zip.CreateArchive(archive, comment);
            SnapshotDatabase(databasePath, copy);
            zip.AddFile(copy, base + QStringLiteral(".db"));
            zip.CloseArchive();
        }
        {
            // Read back: the comment, the one member, and every byte against its CRC.
            ZipArchive check;
            check.OpenArchive(archive);
            const auto entries = check.Entries();
            const bool ok = check.GetComment() == comment && entries.size() == 1 &&
                            entries.first().name == base + QStringLiteral(".db") &&
                            entries.first().size == QFileInfo(copy).size();
            check.TestArchive();
            check.CloseArchive();
            if (!ok)
                zx::Raise(3043, QStringLiteral("The archive %1 does not hold the copy it was given")
                                    .arg(QDir::toNativeSeparators(archive)),
                          Source);
        }
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    QFile::remove(copy);
    return archive;
}

int AutoBackup::PruneArchives(const QString& folder, const QDateTime& keepFrom, const QString& keep)
{
    int deleted = 0;
    QDir dir(folder);
    const QString keepName = QFileInfo(keep).fileName();
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")},
                                                  QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& fi : files) {
        if (!IsOwnArchiveName(fi.fileName()) || fi.fileName() == keepName)
            continue;
        if (fi.lastModified() < keepFrom && QFile::remove(fi.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

QString AutoBackup::ClaimFileName()
{
    return QStringLiteral(".QuorvelAutoBackup.lock");
}

void AutoBackup::Tick()
{
    // The ticks count on from a backup's moment while it is written: the next
    // check comes an hour after it, however long it takes.
    const bool counting = m_tickCount != 0 && m_tickCount != 60;
    if (counting)
        ++m_tickCount;
    // An archive written while an operation held a transaction is recorded once
    // it has ended.
    if (m_outcome) {
        if (!(m_hooks.transactionOpen && m_hooks.transactionOpen()))
            record();
        return;
    }
    if (counting)
        return;
    // One check at a time: a backup still being written, or a message box of a
    // failing check (its own event loop lets this timer go on ticking).
    if (m_running)
        return;
    // Never commit another operation's work while it is still going on (a question
    // asked inside a transaction lets this timer run): check again next minute.
    if (m_hooks.transactionOpen && m_hooks.transactionOpen())
        return;
    m_running = true;
    check();
}

void AutoBackup::WaitForBackup()
{
    if (!m_watcher)
        return;
    m_watcher->waitForFinished();
    written();
}

void AutoBackup::Finish()
{
    if (m_watcher) {
        m_watcher->waitForFinished();
        written();
    }
    if (!m_outcome)
        return;
    // A backup written and not recorded would be written again at the next start.
    if (m_hooks.transactionOpen && m_hooks.transactionOpen())
        guarded([&] { m_hooks.commitTransOnRequest(); });
    if (m_outcome)
        record(true);
}

void AutoBackup::check()
{
    QString folder, dbPath;
    QDateTime moment;
    bool due = false;
    m_ticksBefore = m_tickCount;
    if (!guarded([&] {
            m_hooks.commitTransOnRequest();
            m_settings = m_hooks.settings();
            moment = zx::Clock::Now();
            if (!IsDue(moment, m_settings.nextDue))
                return;
            due = true;
            m_moment = moment;
            folder = folderPath(QDir::fromNativeSeparators(m_settings.databaseFolder) + QStringLiteral("AutoBackup"));
            dbPath = folderPath(m_settings.databaseFolder) + QStringLiteral("Quorvel.db");
            // The unit is checked before anything is written.
            AddPeriod(moment, m_settings.backupNbr, m_settings.backupPeriod);
            refuseWhatIsNoFolder(folder);
            if (!QFileInfo(folder).isDir())
                zx::Raise(76, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(folder)), Source);
            const QString claimFile = folder + ClaimFileName();
            switch (m_claim.TryAcquire(claimFile)) {
            case zx::RunLock::Outcome::Held:
                break;
            case zx::RunLock::Outcome::Busy:
                // Another workstation is writing one; the next check sees whether
                // it was written.
                due = false;
                return;
            case zx::RunLock::Outcome::Failed:
                // A link in its place: said plainly, with what to do.
                if (m_claim.FileNotPlain())
                    zx::Raise(5186, quorvel::Message(5186, QDir::toNativeSeparators(claimFile)), Source);
                zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                  .arg(QDir::toNativeSeparators(claimFile), m_claim.errorString()),
                          Source);
            }
            // With the claim no automatic run of any desk is writing here: the
            // half-written archives are those of killed runs.
            zx::RemoveHalfWrittenArchives(QFileInfo(dbPath).absolutePath(), folder);
            if (!m_hooks.lastBackup)
                return;
            // A last backup that this check finds due by the tick's margin is as
            // old as one a period ago.
            const QDateTime dueBefore =
                AddPeriod(moment, -m_settings.backupNbr, m_settings.backupPeriod).addSecs(TickSeconds);
            const QDateTime last = m_hooks.lastBackup();
            if (last.isValid() && last >= dueBefore) {
                // Another workstation has written it; the next is due a period after it.
                due = false;
                m_claim.Release();
                m_hooks.setNextDue(AddPeriod(last, m_settings.backupNbr, m_settings.backupPeriod));
            }
        }))
        return;
    if (!due) {
        m_running = false;
        m_failureReported = false;
        m_tickCount = 1;
        return;
    }

    m_tickCount = 1;
    m_watcher = std::make_unique<QFutureWatcher<std::shared_ptr<Outcome>>>();
    QObject::connect(m_watcher.get(), &QFutureWatcherBase::finished, m_watcher.get(), [this] { written(); });
    QPromise<std::shared_ptr<Outcome>> promise;
    m_watcher->setFuture(promise.future());
    promise.start();
    // A thread the system refuses is this check's failure.
    if (!guarded([&] { m_worker = std::thread(work, std::move(promise), dbPath, folder, moment); }))
        m_watcher.reset();
}

// The worker: takes the backup and hands its outcome over.
void AutoBackup::work(QPromise<std::shared_ptr<Outcome>> promise, const QString& dbPath, const QString& folder,
                      const QDateTime& moment)
{
    auto outcome = std::make_shared<Outcome>();
    try {
        outcome->archive = WriteArchive(dbPath, folder, moment);
    } catch (const zx::ZXError& e) {
        outcome->error = e;
    } catch (const std::exception& e) {
        outcome->error = zx::ZXError(440, QString::fromLocal8Bit(e.what()), Source);
    } catch (...) {
        outcome->error = zx::ZXError(440, QStringLiteral("The automatic backup failed."), Source);
    }
    promise.addResult(std::move(outcome));
    promise.finish();
}

// The worker is done (called once per backup: by the watcher's signal or by
// WaitForBackup, whichever comes first).
void AutoBackup::written()
{
    if (!m_watcher || !m_watcher->isFinished())
        return;
    std::shared_ptr<Outcome> outcome = m_watcher->result();
    m_watcher->disconnect();
    m_watcher.release()->deleteLater();
    joinWorker();
    if (outcome->error) {
        failed(*outcome->error);
        return;
    }
    m_outcome = std::move(outcome);
    if (!(m_hooks.transactionOpen && m_hooks.transactionOpen()))
        record();
}

void AutoBackup::record(bool patient)
{
    const std::shared_ptr<Outcome> outcome = std::move(m_outcome);
    m_outcome.reset();
    // Counted from the backup's moment, not from its end: a backup that takes a
    // while puts the next one no later.
    bool waited = false;
    if (!guarded([&] {
            // Its commit, waiting for another program's reads, would keep every
            // other desk from reading meanwhile: it waits less than their reads
            // do, and is taken again at the next tick.
            std::optional<cmnDbExecute::ShortLockWait> brief;
            if (!patient)
                brief.emplace(RecordLockWaitMs);
            try {
                m_hooks.setAutoBackupCompleted(m_moment);
            } catch (const zx::ZXError& e) {
                if (!lockWait(e))
                    throw;
                waited = true;
                return;
            }
            m_hooks.setNextDue(AddPeriod(m_moment, m_settings.backupNbr, m_settings.backupPeriod));
        }))
        return;
    if (waited) {
        // The archive is whole: its record is tried again at the next tick, the
        // claim held meanwhile.
        m_outcome = outcome;
        return;
    }
    try {
        PruneArchives(QFileInfo(outcome->archive).absolutePath(), m_settings.keepFrom, outcome->archive);
    } catch (...) {
        // Old archives that cannot go now go at a later backup.
    }
    m_claim.Release();
    m_failureReported = false;
    m_running = false;
}

// Runs one step of the check on the timer's thread; a failure is reported and
// ends this check. Leaving the program passes through.
bool AutoBackup::guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const zx::ProgramExited&) {
        m_running = false;
        throw;
    } catch (const zx::ZXError& e) {
        failed(e);
    } catch (const std::exception& e) {
        failed(zx::ZXError(440, QString::fromLocal8Bit(e.what()), Source));
    }
    return false;
}

// Reported once (another program's lock not at all); the check runs again
// every minute until it succeeds.
void AutoBackup::failed(const zx::ZXError& e)
{
    m_claim.Release();
    m_tickCount = m_ticksBefore;
    // Another program's lock: nothing to tell, the next check takes it again.
    if (!lockWait(e)) {
        if (!m_failureReported && m_hooks.reportError)
            m_hooks.reportError(e);
        m_failureReported = true;
    }
    m_running = false;
}
