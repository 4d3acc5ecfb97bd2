#include "AppsCommon.h"

#include "Prompter.h"
#include "RegistrySettings.h"
#include "ZXError.h"
#include "Common.h"
#include "DeskRule.h"
#include "cmnResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kTable = QStringLiteral("PlatformAppSupport");

enum TextId : qint32 {
    IdSaveNew = 13101,
    IdSaveChanges = 13102,
    IdSaveAny = 13103,
    IdNoBlank = 13110,
    IdCannotMakeFolder = 13111,
    IdSharedFolderMissing = 13112,
    IdCannotSetUp = 13113,
};

// The table's text with ~1..~3 filled as every message of the program is.
QString text(qint32 id, const QStringList& args = {})
{
    Common common;
    return common.ParseMessageParameters(cmnResource::GetResourceString(kTable, id), args.value(0), args.value(1),
                                         args.value(2));
}

QString reasonOf(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// The setting as a folder path: blanks and trailing separators dropped; a value
// that is nothing but a separator counts as not set.
QString folderFromSetting(QString value)
{
    value = value.trimmed();
    while (!value.isEmpty() && (value.endsWith(QLatin1Char('/')) || value.endsWith(QLatin1Char('\\'))))
        value.chop(1);
    return value.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(value).absoluteFilePath());
}

// Copies blank to target through a temporary file beside it, so a crash never
// leaves half a database; a database that appears meanwhile (another workstation
// setting up the same shared folder) is kept. 0 or errno.
int copyAsNewFile(const QString& blank, const QString& target)
{
    const int in = ::open(QFile::encodeName(blank).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const QFileInfo fi(target);
    // The new database takes the permissions any new file of this user takes in
    // that folder (the umask, a default ACL), not those of the installed file:
    // desks sharing the folder through a group must be able to write it.
    QByteArray temp;
    int out = -1;
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate64() % 2176782336ULL, 36)
                                   .rightJustified(6, QLatin1Char('0'));
        temp = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + suffix);
        out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int e = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            e = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                e = errno;
                break;
            }
            done += w;
        }
        if (e)
            break;
    }
    ::close(in);
    if (!e && ::fsync(out) != 0)
        e = errno;
    if (::close(out) != 0 && !e)
        e = errno;
    const QString tempName = QFile::decodeName(temp);
    // Never over anything at target (another account's link there included), never by a copy.
    if (!e) {
        e = zx::deskrule::RenameNoReplace(tempName, target);
        if (e == EEXIST)
            e = 0;
    }
    ::unlink(temp.constData());  // gone after a rename; left over when the database appeared meanwhile
    return e;
}

}  // namespace

void AppsCommon::SetApplicationName(const QString& sName)
{
    if (!sName.trimmed().isEmpty())
        m_name = sName.trimmed();
}

QString AppsCommon::ApplicationName() const
{
    return m_name;
}

QString AppsCommon::LastError() const
{
    return m_lastError;
}

QString AppsCommon::refuse(qint32 id, const QStringList& args)
{
    m_lastError = text(id, args);
    zx::MsgBox(m_lastError, zx::mb::OKOnly | zx::mb::Critical, m_name);
    return QString();
}

QString AppsCommon::GetDatabaseFolder(bool bMultiUser, const QString& sProgramFolder, const QString& sDatabaseFile,
                                      const QString& sDefsFile)
{
    Q_UNUSED(sDefsFile);
    m_lastError.clear();
    try {
        const QString programFolder = sProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : sProgramFolder;
        const QString databaseFile = sDatabaseFile.isEmpty() ? QStringLiteral("Quorvel.db") : sDatabaseFile;

        RegistrySettings reg;
        reg.OpenKey(RegistrySettings::MachineRoot, QStringLiteral("Software\\Zentorix\\") + m_name);
        const QString configured = folderFromSetting(reg.GetValue(QStringLiteral("Database Location"), QString()).toString());
        const QString folder = !configured.isEmpty()
            ? configured
            : QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + m_name);

        if (!QFileInfo(folder).isDir()) {
            if (!configured.isEmpty() && bMultiUser)
                return refuse(IdSharedFolderMissing, {folder});
            errno = 0;
            if (!QDir().mkpath(folder))
                return refuse(IdCannotMakeFolder, {folder, reasonOf(errno ? errno : EACCES)});
        }

        const QString database = QDir(folder).filePath(databaseFile);
        // Anything at its name, a link that leads nowhere included, is no place
        // for a new database: the start then says what is there.
        if (!zx::deskrule::IsTaken(database)) {
            const QString blank = QDir(programFolder).filePath(BlankDatabaseName());
            if (!QFileInfo(blank).isFile())
                return refuse(IdNoBlank, {QDir::cleanPath(blank), folder});
            if (const int e = copyAsNewFile(blank, database))
                return refuse(IdCannotSetUp, {folder, reasonOf(e)});
        }

        // Recorded so the backup program, which only reads the setting, finds the database.
        if (configured.isEmpty())
            reg.SetValue(QStringLiteral("Database Location"), folder, RegistrySettings::TextValue);
        return folder;
    } catch (const zx::ZXError& e) {
        m_lastError = e.description();
        zx::MsgBox(m_lastError, zx::mb::OKOnly | zx::mb::Critical, m_name);
        return QString();
    }
}

int AppsCommon::PromptSaveChanges(int iEditMode, const QString& sObjectName)
{
    return zx::Guard(QStringLiteral("ZXAppsCommon - PromptSaveChanges"), [&] {
        const QString object = sObjectName.trimmed();
        const QString question = object.isEmpty() ? text(IdSaveAny)
            : iEditMode == 2                      ? text(IdSaveNew, {object})
                                                  : text(IdSaveChanges, {object});
        return zx::MsgBox(question, zx::mb::YesNoCancel | zx::mb::Question, m_name);
    });
}
