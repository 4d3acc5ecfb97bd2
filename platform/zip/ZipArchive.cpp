/*
 * Writes, reads, extracts and tests zip archives through libzip, whole or cut into numbered
 * volumes. One Impl carries the state between calls: CreateArchive, AddFile and CloseArchive form
 * the writing sequence, while listing, extracting and testing need a successful OpenArchive first.
 * AddFile only opens its file; the bytes are compressed when CloseArchive runs. Output goes to a
 * temporary file that is renamed into place once complete, and a volume set is joined into one
 * temporary copy before it is read. System and libzip failures become numbered errors with a text
 * from the resource table.
 */
#include "ZipArchive.h"

#include "ZXError.h"
#include "Common.h"
#include "cmnResource.h"
#include "DeskRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtEndian>

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;

const QString kTable = QStringLiteral("PlatformZip");

// Keys of texts in kTable, which fail() also raises as the error code. IdNotPlainFile serves only
// as the reason inside another message, and IdCancelled is raised under ErrCancelled by
// failCancelled().
enum TextId : qint32 {
    IdPermissionDenied = 70,
    IdCancelled = 13001,
    IdNotOpen = 13002,
    IdCannotCreate = 13003,
    IdCannotAdd = 13004,
    IdBadName = 13005,
    IdEmpty = 13006,
    IdCannotWrite = 13007,
    IdCannotOpen = 13008,
    IdDamaged = ZipArchive::ErrDamaged,
    IdUnsafeMember = 13010,
    IdCannotExtract = 13011,
    IdCommentTooLong = 13012,
    IdRefusedMember = ZipArchive::ErrRefusedMember,
    IdNotAnArchive = ZipArchive::ErrNotAnArchive,
    IdDiskFull = ZipArchive::ErrDiskFull,
    IdNotPlainFile = 13016,
};

// Block size for copying volumes and reading members, so memory use does not grow with the size of
// an archive.
constexpr qint64 kChunk = 1 << 20;

// The table's text with ~1..~3 filled as every message of the program is.
QString text(qint32 id, const QStringList& args = {})
{
    // args.value() gives an empty string past the end of the list, so a caller may pass fewer than
    // three arguments.
    Common common;
    return common.ParseMessageParameters(cmnResource::GetResourceString(kTable, id), args.value(0), args.value(1),
                                         args.value(2));
}

[[noreturn]] void fail(qint32 id, const QStringList& args = {})
{
    zx::Raise(id, text(id, args), QString());
}

// Kept apart from fail() because the code raised is ErrCancelled while the text is looked up under
// IdCancelled.
[[noreturn]] void failCancelled()
{
    zx::Raise(ZipArchive::ErrCancelled, text(IdCancelled), QString());
}

bool isPermission(int e)
{
    return e == EACCES || e == EPERM;
}

// An exhausted quota counts as a full disk, since freeing room is the cure for both.
bool isDiskFull(int e)
{
    return e == ENOSPC || e == EDQUOT;
}

// NotPlainFile arrives in errno from OpenPlainFile but is no system error, so it must be caught
// before strerror sees it.
QString reasonOf(int e)
{
    return e == zx::deskrule::NotPlainFile ? text(IdNotPlainFile) : QString::fromLocal8Bit(std::strerror(e));
}

// A system failure: permission problems carry 70 on args[0], the rest the text
// of id with the system's reason after args.
[[noreturn]] void failSys(int e, qint32 id, QStringList args)
{
    // These two causes win over the caller's id. EACCES while adding "/d/a.db" raises 70 with that
    // path, and ENOSPC raises ErrDiskFull, whatever id was passed.
    if (isPermission(e))
        zx::Raise(IdPermissionDenied, text(IdPermissionDenied, {args.value(0)}), QString());
    if (isDiskFull(e))
        fail(IdDiskFull, {args.value(0)});
    args << reasonOf(e);
    fail(id, args);
}

// A libzip failure, captured before the handle that owns it goes away.
struct ZipFailure {
    // zipCode is libzip's own number. sysCode is an errno only while sys is true; for other error
    // types the same slot may hold a zlib code, so raise() tests sys first.
    int zipCode = 0;
    int sysCode = 0;
    bool sys = false;
    QString reason;

    explicit ZipFailure(zip_error_t* e)
    {
        zipCode = zip_error_code_zip(e);
        sys = zip_error_system_type(e) == ZIP_ET_SYS;
        sysCode = zip_error_code_system(e);
        // The text belongs to the libzip error object, so it is copied here and outlives
        // zip_error_fini, zip_discard or zip_fclose.
        reason = QString::fromUtf8(zip_error_strerror(e));
    }
    // Sorts causes as failSys() does, so a full disk met inside libzip gives the same error as one
    // met in a direct system call.
    [[noreturn]] void raise(qint32 id, QStringList args) const
    {
        if (sys && isPermission(sysCode))
            zx::Raise(IdPermissionDenied, text(IdPermissionDenied, {args.value(0)}), QString());
        if (sys && isDiskFull(sysCode))
            fail(IdDiskFull, {args.value(0)});
        args << reason;
        fail(id, args);
    }
};

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// A stored name must be relative and stay inside the archive (and so inside the
// folder it is extracted to).
bool isSafeRelativeName(QString name)
{
    // Backslashes are turned first, otherwise "a\..\b" would count as one harmless part instead of
    // a, .. and b.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return false;
    // Empty parts are skipped, so "a//b" passes as a and b, while an empty name leaves no part and
    // is refused.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // Only a part that is exactly ".." is refused: "a..b" passes, and "a/../b" fails even though
    // it would end up inside.
    for (const QString& p : parts) {
        if (p == QLatin1String(".."))
            return false;
    }
    return true;
}

// The mode of a new file as the user's umask makes it (mkstemp alone gives 0600).
mode_t newFileMode()
{
    // Computed on the first call and kept, so the umask is swapped once per process and a later
    // change of it is not seen here.
    static const mode_t mode = [] {
        // The umask can only be read by setting it, hence the swap to 0 and straight back. A umask
        // of 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// A libzip source of the plain file at path, opened here once without
// following a link and without blocking on a pipe: libzip reads what was
// opened and never opens a name itself, since the folders archives are
// written from and read in are the desks' group's to put entries in. Raises id
// on failure.
zip_source_t* plainFileSource(const QString& path, qint32 id, const QString& named)
{
    const int fd = zx::deskrule::OpenPlainFile(path, O_RDONLY);
    if (fd < 0)
        failSys(errno, id, {named});
    // From here the FILE owns fd, so later failures use fclose. While fdopen has not succeeded, fd
    // must still be closed by hand.
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        // Saved first, because close() may overwrite errno.
        const int e = errno;
        ::close(fd);
        failSys(e, id, {named});
    }
    zip_error_t e;
    zip_error_init(&e);
    // Start 0 and length -1 cover the file from its beginning to its end. On success the source
    // owns the FILE and closes it when it is freed.
    zip_source_t* src = zip_source_filep_create(file, 0, -1, &e);
    if (!src) {
        std::fclose(file);
        // The failure is copied and e finished before raise(), which never returns.
        const ZipFailure f(&e);
        zip_error_fini(&e);
        f.raise(id, {named});
    }
    zip_error_fini(&e);
    return src;
}

// Makes a new file named after pattern (ending in XXXXXX); returns the open
// descriptor, or -1 with errno set. A file that will be put in place gets the
// mode of a new file; a private working copy in the shared temporary folder
// stays readable by its owner alone.
enum class Visibility { WillBePlaced, Private };
int makeTemp(const QString& pattern, QByteArray& tempPath, Visibility visibility)
{
    tempPath = nativePath(pattern);
    // mkstemp replaces the XXXXXX inside tempPath itself, so the caller gets the real name back
    // along with the descriptor.
    const int fd = ::mkstemp(tempPath.data());
    // On failure the name is cleared, so nobody later unlinks a path that was never created.
    if (fd < 0)
        tempPath.clear();
    else if (visibility == Visibility::WillBePlaced)
        ::fchmod(fd, newFileMode());
    return fd;
}

// Flushes a file that was written through some other handle, by opening it again by name; fsync
// acts on the file, not on the descriptor that wrote it. Answers 0 or errno.
int syncFile(const QByteArray& path)
{
    const int fd = zx::deskrule::OpenPlainFile(QFile::decodeName(path), O_RDONLY);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// A file written under a hidden temporary name beside its target and renamed
// into place by commit(); dropped unless committed. Every call answers 0 or errno.
class PendingFile {
public:
    explicit PendingFile(QString target) : m_target(std::move(target)) {}
    // An early return or an exception in the owner therefore leaves no temporary file behind.
    ~PendingFile() { discard(); }

    // The temporary file sits in the target's own folder, so the later rename stays on one file
    // system. "/data/a.txt" is written as "/data/.a.txt.XXXXXX" with the X's filled in. The folder
    // must already exist.
    int open()
    {
        const QFileInfo fi(m_target);
        m_fd = makeTemp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"), m_temp,
                        Visibility::WillBePlaced);
        return m_fd < 0 ? errno : 0;
    }

    // Loops because write() may take fewer bytes than asked and may be interrupted by a signal.
    // With n = 0 nothing is written and the answer is 0.
    int write(const char* data, qint64 n)
    {
        while (n > 0) {
            const ssize_t w = ::write(m_fd, data, size_t(n));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            data += w;
            n -= w;
        }
        return 0;
    }

    // Flushes, closes and renames, in that order: the target name must not appear before its
    // content is on the disk. A failure at any step leaves an existing target as it was, and the
    // temporary file to discard().
    int commit()
    {
        if (::fsync(m_fd) != 0)
            return errno;
        const int fd = m_fd;
        // Given up before close(), because the descriptor must not be closed a second time by
        // discard() even when close() reports an error.
        m_fd = -1;
        if (::close(fd) != 0)
            return errno;
        if (::rename(m_temp.constData(), nativePath(m_target).constData()) != 0)
            return errno;
        // The temporary name is gone now; clearing it keeps the destructor from unlinking whatever
        // might take that name later.
        m_temp.clear();
        return 0;
    }

    // Closes and removes what is still pending. After a successful commit(), or a previous
    // discard(), there is nothing left to do.
    void discard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
        m_temp.clear();
    }

private:
    QString m_target;
    QByteArray m_temp;
    int m_fd = -1;
};

// Whether the bytes of f end with a complete zip central directory, i.e. the
// volumes joined so far form the whole archive.
bool endsWithCentralDirectory(QFile& f)
{
    const qint64 size = f.size();
    if (size < 22)
        return false;
    // The end record is 22 bytes plus a comment of at most 65535, so it must begin within this
    // tail. A file under 22 bytes cannot hold one.
    const qint64 tailLen = qMin<qint64>(size, 22 + 65535);
    if (!f.seek(size - tailLen))
        return false;
    const QByteArray tail = f.read(tailLen);
    if (tail.size() != tailLen)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(tail.constData());
    // Searches backwards, since the record is last. A signature alone proves nothing, as the same
    // four bytes may occur in data or in the comment, so each hit has to pass the checks below.
    for (qint64 pos = tailLen - 22; pos >= 0; --pos) {
        if (qFromLittleEndian<quint32>(p + pos) != 0x06054b50u)
            continue;
        // The record and its comment must end exactly at the end of the file. In a 1000 byte file
        // with a 10 byte comment it stands at 968: 968 + 22 + 10 = 1000.
        if (pos + 22 + qFromLittleEndian<quint16>(p + pos + 20) != tailLen)
            continue;
        // Position in the whole file. The directory must end right where this record begins:
        // offset 868 and size 100 fit a record at 968. If only the last 300 bytes are there, the
        // record stands at 268, the sum is still 968, and the answer is no.
        const qint64 eocd = size - tailLen + pos;
        const quint32 cdSize = qFromLittleEndian<quint32>(p + pos + 12);
        const quint32 cdOffset = qFromLittleEndian<quint32>(p + pos + 16);
        if (cdSize != 0xFFFFFFFFu && cdOffset != 0xFFFFFFFFu && qint64(cdOffset) + cdSize == eocd)
            return true;
        // Large archives keep the real values in the zip64 record that a locator just before points to.
        if (eocd < 20 || !f.seek(eocd - 20))
            continue;
        const QByteArray loc = f.read(20);
        if (loc.size() != 20 || qFromLittleEndian<quint32>(loc.constData()) != 0x07064b50u)
            continue;
        // Read as unsigned and turned signed, so a huge value shows up as negative. The 56 byte
        // record must also end before the locator, which keeps the seek and the read inside the
        // file.
        const qint64 rec = qint64(qFromLittleEndian<quint64>(loc.constData() + 8));
        if (rec < 0 || rec + 56 > eocd - 20 || !f.seek(rec))
            continue;
        // The same test in 64 bits: directory offset plus directory size must equal the position
        // of the zip64 record.
        const QByteArray r = f.read(56);
        if (r.size() == 56 && qFromLittleEndian<quint32>(r.constData()) == 0x06064b50u
            && qint64(qFromLittleEndian<quint64>(r.constData() + 48) + qFromLittleEndian<quint64>(r.constData() + 40)) == rec)
            return true;
    }
    return false;
}

// Whether file, named like a volume of base, is one: the first volume is there,
// or the file alone is not a whole archive (a plain archive may end in digits).
bool isVolume(const QFileInfo& file, const QString& base)
{
    // With volume 1 beside it the file is taken as part of a set without looking at its content.
    if (zx::deskrule::IsPlainFileAt(QDir(file.absolutePath()).filePath(ZipArchive::VolumeName(base, 1))))
        return true;
    const int fd = zx::deskrule::OpenPlainFile(file.absoluteFilePath(), O_RDONLY);
    QFile f;
    // A file that cannot be opened counts as a volume; joinVolumes() then asks for the first
    // volume, which was not found here. The descriptor is closed by hand because QFile takes it
    // over only when open() succeeds.
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return true;
    }
    return !endsWithCentralDirectory(f);
}

}  // namespace

// State behind the public class. za and workPath are owned and given up by release(), which also
// returns to Closed; the settings, the handlers, extractFolder and archivePath survive it, so
// error messages can still name the archive afterwards.
struct ZipArchive::Impl {
    enum class State { Closed, Creating, Reading };

    State state = State::Closed;
    zip_t* za = nullptr;
    bool span = false;          // the setting, for the next archive created
    bool spanning = false;      // the archive being created is written as volumes
    QString archivePath;  // the final path (creating) or the path opened
    QString workPath;     // creating: the archive being written; reading a spanned archive: the joined copy
    // Files added since CreateArchive; CloseArchive refuses to write an archive when it is 0.
    int added = 0;
    QString extractFolder;
    ProgressHandler onProgress;
    FileExtractedHandler onExtracted;
    ExtractCheck extractCheck;
    DiskRequestHandler onDisk;

    ~Impl() { release(); }

    // Drops whatever is open and deletes the work file. Calling it again does nothing more, which
    // lets error paths call it before raising and again in their catch block. Code that wants to
    // keep the work file must clear workPath first.
    void release()
    {
        // zip_discard throws pending changes away without writing, unlike zip_close.
        if (za)
            zip_discard(za);
        za = nullptr;
        if (!workPath.isEmpty())
            ::unlink(nativePath(workPath).constData());
        workPath.clear();
        state = State::Closed;
        added = 0;
    }

    void progress(const QString& what, double fraction)
    {
        // Rounds to whole percent and keeps the result within 0 to 100: 0.456 gives 46.
        if (onProgress)
            onProgress(what, qBound(0, int(fraction * 100.0 + 0.5), 100));
    }

    // Without a handler, defaultCancel answers.
    bool ask(DiskRequest& r, bool defaultCancel)
    {
        // Cleared before the handler runs, so only the handler's own answer cancels. Callers pass
        // false for a plain announcement, which then goes ahead without a handler, and true where
        // going on would repeat the same failure forever.
        r.cancel = false;
        if (onDisk)
            onDisk(r);
        else
            r.cancel = defaultCancel;
        return !r.cancel;
    }

    void requireReading() const
    {
        if (state != State::Reading)
            fail(IdNotOpen);
    }

    // Turns a failed write into the code a DiskRequest carries. A full disk is reported as the
    // number of bytes still to be written, kept between 1 and INT_MAX: with 3 GB left the code is
    // 2147483647.
    static int codeForErrno(int e, qint64 remaining)
    {
        switch (e) {
        case ENOSPC:
        case EDQUOT: return int(qBound<qint64>(1, remaining, qint64(INT_MAX)));
        case EROFS: return WriteProtected;
        case EACCES:
        case EPERM:
        case ENOENT:
        case ENOTDIR: return CannotWrite;
        default: return CannotWriteMedium;
        }
    }

    // The room a folder offers for a volume, or 0 with code set when it cannot take one.
    static qint64 roomIn(const QString& folder, int& code)
    {
        const QFileInfo fi(folder);
        if (!fi.isDir()) {
            code = CannotWrite;
            return 0;
        }
        const QStorageInfo si(folder);
        if (!si.isValid()) {
            code = CannotWriteMedium;
            return 0;
        }
        // Tested before access(), which fails on a read-only medium too and would hide the more
        // exact code.
        if (si.isReadOnly()) {
            code = WriteProtected;
            return 0;
        }
        if (::access(nativePath(folder).constData(), W_OK) != 0) {
            code = CannotWrite;
            return 0;
        }
        return si.bytesAvailable();
    }

    // Writes bytes [offset, offset + n) of in as the volume at path; 0 or a request code.
    int writeVolume(const QString& path, QFile& in, qint64 offset, qint64 n, qint64 remaining)
    {
        // Trouble with the target comes back as a code, so the user can choose another folder;
        // trouble reading the work archive raises, since no other disk would help. On each early
        // exit PendingFile removes the partial volume.
        PendingFile out(path);
        if (const int e = out.open())
            return codeForErrno(e, remaining);
        // Positioned on each call, so a retry of the same volume starts again from its first byte.
        if (!in.seek(offset))
            fail(IdCannotWrite, {archivePath, in.errorString()});
        qint64 left = n;
        while (left > 0) {
            const QByteArray chunk = in.read(qMin(left, kChunk));
            // Empty means an error or an early end, as n never reaches past the file's size; going
            // on would loop without progress.
            if (chunk.isEmpty())
                fail(IdCannotWrite, {archivePath, in.errorString()});
            if (const int e = out.write(chunk.constData(), chunk.size()))
                return codeForErrno(e, remaining);
            left -= chunk.size();
        }
        if (const int e = out.commit())
            return codeForErrno(e, remaining);
        return 0;
    }

    // Cuts the finished work archive into volumes, asking for each.
    void writeVolumes()
    {
        QFile in(workPath);
        if (!in.open(QIODevice::ReadOnly))
            fail(IdCannotWrite, {archivePath, in.errorString()});
        const qint64 total = in.size();
        const QFileInfo fi(archivePath);
        QString folder = fi.absolutePath();
        qint64 offset = 0;
        // With a limit of 100 a work archive of 250 bytes becomes volumes of 100, 100 and 50. The
        // folder chosen for one volume is offered for the next.
        for (int number = 1; offset < total; ++number) {
            DiskRequest req;
            req.diskNumber = number;
            req.code = InsertDisk;
            req.folder = folder;
            // Announces each volume, the first included, before it is written. Without a handler
            // the archive folder is used unasked.
            if (!ask(req, false))
                failCancelled();
            folder = req.folder;
            qint64 limit = req.limit;
            qint64 written = 0;
            // Repeats one volume until it is in place or the request is cancelled. offset moves
            // only after success, so a retry covers the same bytes.
            for (;;) {
                const qint64 remaining = total - offset;
                int code = 0;
                // A limit set by the handler replaces the free space, and the folder is then not
                // examined beforehand; a problem with it comes back from writeVolume().
                const qint64 room = limit > 0 ? limit : roomIn(folder, code);
                if (code == 0 && room < 1)
                    code = int(qMin<qint64>(remaining, INT_MAX));
                if (code == 0) {
                    written = qMin(room, remaining);
                    const QString path = QDir(folder).filePath(VolumeName(fi.fileName(), number));
                    code = writeVolume(path, in, offset, written, remaining);
                    if (code == 0) {
                        // Volumes are the second half of the work, the first having been reported
                        // while libzip wrote the archive: 100 of 250 bytes written gives 70
                        // percent.
                        progress(path, 0.5 + 0.5 * double(offset + written) / double(total));
                        break;
                    }
                }
                // Reports the failure and takes a new folder or limit from the answer. Without a
                // handler this cancels, or the loop would never end.
                DiskRequest failed;
                failed.diskNumber = number;
                failed.code = code;
                failed.folder = folder;
                failed.limit = limit;
                if (!ask(failed, true))
                    failCancelled();
                folder = failed.folder;
                limit = failed.limit;
            }
            offset += written;
        }
    }

    // Joins the volumes base.001, base.002, ... into a temporary copy, asking for
    // each one not found, until they make a complete archive.
    void joinVolumes(QString folder, const QString& base)
    {
        QByteArray temp;
        const int fd = makeTemp(QDir::tempPath() + QStringLiteral("/quorvel-archive-XXXXXX"), temp, Visibility::Private);
        if (fd < 0)
            failSys(errno, IdCannotOpen, {archivePath});
        // Recorded before anything else can fail, so that release() removes the copy.
        workPath = QFile::decodeName(temp);
        QFile out;
        if (!out.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            fail(IdCannotOpen, {archivePath, out.errorString()});
        }
        // number grows only after its volume has been appended. A volume not found is asked for
        // and looked up again, as often as needed, in the folder the handler gives.
        for (int number = 1;;) {
            const QString path = QDir(folder).filePath(VolumeName(base, number));
            // Only a free name leads to a request; something there that is no plain file makes the
            // open below fail instead.
            if (!zx::deskrule::IsTaken(path)) {
                DiskRequest req;
                req.diskNumber = number;
                req.code = InsertDisk;
                req.folder = folder;
                if (!ask(req, true))
                    failCancelled();
                folder = req.folder;
                continue;
            }
            const int vfd = zx::deskrule::OpenPlainFile(path, O_RDONLY);
            if (vfd < 0)
                failSys(errno, IdCannotOpen, {path});
            QFile in;
            in.open(vfd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            // endsWithCentralDirectory() moves the position in out while testing, so each volume
            // must first return to the end.
            if (!out.seek(out.size()))
                fail(IdCannotOpen, {archivePath, out.errorString()});
            for (;;) {
                const QByteArray chunk = in.read(kChunk);
                if (chunk.isEmpty()) {
                    // An empty block is either the end of the volume or a read error, and atEnd()
                    // tells them apart. Without it a half-read volume would be joined silently.
                    if (!in.atEnd())
                        fail(IdCannotOpen, {path, in.errorString()});
                    break;
                }
                if (out.write(chunk) != chunk.size())
                    fail(IdCannotOpen, {archivePath, out.errorString()});
            }
            if (!out.flush())
                fail(IdCannotOpen, {archivePath, out.errorString()});
            // The number of volumes is not known beforehand; the set is complete once the joined
            // bytes form a whole archive.
            if (endsWithCentralDirectory(out))
                break;
            ++number;
        }
        out.close();
    }

    QString memberName(zip_uint64_t i) const
    {
        // The name is given as UTF-8 whatever encoding libzip guesses for the stored one. A
        // missing name gives an empty string.
        const char* n = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
        return n ? QString::fromUtf8(n) : QString();
    }

    // Streams member i to sink until it answers false; a failure to read it means
    // the archive is damaged.
    template <class Sink>
    void readMember(zip_uint64_t i, Sink&& sink)
    {
        zip_file_t* zf = zip_fopen_index(za, i, 0);
        if (!zf) {
            const ZipFailure f(zip_get_error(za));
            fail(IdDamaged, {archivePath, memberName(i) + QStringLiteral(": ") + f.reason});
        }
        QByteArray buf(int(kChunk), Qt::Uninitialized);
        for (;;) {
            // libzip compares the checksum when the data reaches its end, so a wrong CRC shows up
            // here as a negative count. A sink that stops early skips that comparison and raises
            // nothing here.
            const zip_int64_t n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
            if (n < 0) {
                // Copied before zip_fclose, which frees the object the text belongs to.
                const QString reason = QString::fromUtf8(zip_file_strerror(zf));
                zip_fclose(zf);
                fail(IdDamaged, {archivePath, memberName(i) + QStringLiteral(": ") + reason});
            }
            if (n == 0 || !sink(buf.constData(), qint64(n)))
                break;
        }
        zip_fclose(zf);
    }
};

ZipArchive::ZipArchive() : d(std::make_unique<Impl>()) {}
ZipArchive::~ZipArchive() = default;

void ZipArchive::SetSpanDisks(bool span)
{
    d->span = span;
}

bool ZipArchive::SpanDisks() const
{
    return d->span;
}

// Pads to at least three digits and does not cut longer numbers: 7 gives ".007" and 1000 gives
// ".1000". OpenArchive matches three or more digits for that reason.
QString ZipArchive::VolumeName(const QString& archivePath, int number)
{
    return archivePath + QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
}

void ZipArchive::SetProgressHandler(ProgressHandler handler)
{
    d->onProgress = std::move(handler);
}

void ZipArchive::SetFileExtractedHandler(FileExtractedHandler handler)
{
    d->onExtracted = std::move(handler);
}

void ZipArchive::SetDiskRequestHandler(DiskRequestHandler handler)
{
    d->onDisk = std::move(handler);
}

// Drops any archive still open, unsaved, then prepares an empty work file. Nothing appears under
// the final name until CloseArchive.
void ZipArchive::CreateArchive(const QString& archivePath, const QString& comment)
{
    zx::Guard(QStringLiteral("ZipArchive - CreateArchive"), [&] {
        d->release();
        const QFileInfo fi(archivePath);
        if (archivePath.isEmpty() || fi.fileName().isEmpty())
            fail(IdCannotCreate, {archivePath, reasonOf(ENOENT)});
        const QByteArray c = comment.toUtf8();
        // Counted in UTF-8 bytes, not characters, since the zip format keeps the length in 16
        // bits; the cast to zip_uint16_t below relies on this.
        if (c.size() > 65535)
            fail(IdCommentTooLong);
        // A spanned archive is put together whole in the temporary folder and cut
        // into volumes at the end; a single one beside its final name.
        const QString pattern = d->span ? QDir::tempPath() + QStringLiteral("/quorvel-archive-XXXXXX")
                                        : fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX");
        QByteArray temp;
        const int fd = makeTemp(pattern, temp, d->span ? Visibility::Private : Visibility::WillBePlaced);
        if (fd < 0)
            failSys(errno, IdCannotCreate, {fi.absoluteFilePath()});
        ::close(fd);
        d->workPath = QFile::decodeName(temp);
        d->archivePath = fi.absoluteFilePath();
        int err = 0;
        // The file made by makeTemp already exists and is empty, so ZIP_TRUNCATE has libzip start
        // afresh instead of trying to read it as an archive.
        d->za = zip_open(temp.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!d->za) {
            // zip_open returns just a number, so an error object is built from it to get the text.
            // System errors still come from errno at this point.
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            const ZipFailure f(&e);
            zip_error_fini(&e);
            d->release();
            f.raise(IdCannotCreate, {d->archivePath});
        }
        if (!c.isEmpty() && zip_set_archive_comment(d->za, c.constData(), zip_uint16_t(c.size())) != 0) {
            const ZipFailure f(zip_get_error(d->za));
            d->release();
            f.raise(IdCannotCreate, {d->archivePath});
        }
        // Fixed for this archive, so that a later SetSpanDisks() cannot make CloseArchive treat
        // the work file differently from how it was made.
        d->spanning = d->span;
        d->state = Impl::State::Creating;
    });
}

void ZipArchive::AddFile(const QString& filePath, const QString& storedName)
{
    zx::Guard(QStringLiteral("ZipArchive - AddFile"), [&] {
        if (d->state != Impl::State::Creating)
            fail(IdNotOpen);
        // An archive that lacks a file it was meant to hold is never written.
        struct DiscardUnlessDone {
            Impl* d;
            bool done = false;
            // Runs on each exception below and drops the whole archive, files added earlier
            // included. The state check comes before the guard, so a call in the wrong state
            // leaves an open archive alone.
            ~DiscardUnlessDone()
            {
                if (!done)
                    d->release();
            }
        } guard{d.get()};
        // Without a stored name the bare file name is used: "/data/a.db" is stored as "a.db". A
        // path ending in a slash gives an empty name, which is refused below.
        QString name = storedName.isEmpty() ? QFileInfo(filePath).fileName() : storedName;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!isSafeRelativeName(name))
            fail(IdBadName, {name});
        // Opened now, so a missing or unreadable file is reported at this call
        // and not at the close, and the archive holds the file opened here.
        zip_source_t* src = plainFileSource(filePath, IdCannotAdd, filePath);
        // On success the archive owns src and reads it at zip_close. No overwrite flag is given,
        // so a second file under a stored name already used fails here.
        const zip_int64_t index = zip_file_add(d->za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Freed only on failure, as the archive has not taken it over then.
            zip_source_free(src);
            ZipFailure(zip_get_error(d->za)).raise(IdCannotAdd, {filePath});
        }
        // Deflate at level 6: libzip's own choice is 9, which takes about three
        // times as long on a database for a couple of percent fewer bytes.
        if (zip_set_file_compression(d->za, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0)
            ZipFailure(zip_get_error(d->za)).raise(IdCannotAdd, {filePath});
        ++d->added;
        guard.done = true;
    });
}

// Finishes an archive being created, or just lets go of one being read. On success and on failure
// alike the state ends as Closed and the work file is gone.
void ZipArchive::CloseArchive()
{
    zx::Guard(QStringLiteral("ZipArchive - CloseArchive"), [&] {
        if (d->state == Impl::State::Reading) {
            d->release();
            return;
        }
        // Nothing is open, for example after a failed AddFile, which has already dropped the
        // archive; no error is raised.
        if (d->state != Impl::State::Creating)
            return;
        try {
            if (d->added == 0)
                fail(IdEmpty, {d->archivePath});
            // libzip reports in steps of about one percent. For a spanned archive its work counts
            // as half, so 0.5 done shows as 25 percent.
            zip_register_progress_callback_with_state(
                d->za, 0.01,
                [](zip_t*, double done, void* self) {
                    auto* impl = static_cast<Impl*>(self);
                    impl->progress(impl->archivePath, done * (impl->spanning ? 0.5 : 1.0));
                },
                nullptr, d.get());
            // The files given to AddFile are read and compressed here. When it fails the handle
            // stays valid, so its error is copied before release() discards it.
            if (zip_close(d->za) != 0) {
                const ZipFailure f(zip_get_error(d->za));
                d->release();
                f.raise(IdCannotWrite, {d->archivePath});
            }
            // zip_close has freed the handle; left set, it would be discarded a second time by
            // release().
            d->za = nullptr;
            if (d->spanning) {
                d->writeVolumes();
            } else {
                // Flushed before the rename, so the final name never stands for content that is
                // not yet on the disk. An archive already there is replaced in one step.
                const QByteArray work = nativePath(d->workPath);
                int e = syncFile(work);
                if (e == 0 && ::rename(work.constData(), nativePath(d->archivePath).constData()) != 0)
                    e = errno;
                if (e != 0)
                    failSys(e, IdCannotWrite, {d->archivePath});
                // The work file has become the archive, so release() must not unlink its old name.
                d->workPath.clear();
            }
            d->release();
        } catch (...) {
            d->release();
            throw;
        }
    });
}

void ZipArchive::OpenArchive(const QString& archivePath)
{
    zx::Guard(QStringLiteral("ZipArchive - OpenArchive"), [&] {
        d->release();
        const QFileInfo fi(archivePath);
        d->archivePath = fi.absoluteFilePath();
        try {
            // A volume ("name.zip.003"), or an archive that exists only as volumes.
            static const QRegularExpression volume(QStringLiteral("^(.+)\\.(\\d{3,})$"));
            const QRegularExpressionMatch m = volume.match(fi.fileName());
            QString openPath = d->archivePath;
            // Opening "a.zip.003" captures "a.zip" and joins from volume 1, whichever volume was
            // named. Opening "a.zip" when only "a.zip.001" exists takes the second branch. A plain
            // archive whose name ends in digits is opened as it is.
            if (zx::deskrule::IsPlainFileAt(d->archivePath) && m.hasMatch() && isVolume(fi, m.captured(1))) {
                d->joinVolumes(fi.absolutePath(), m.captured(1));
                openPath = d->workPath;
            } else if (!zx::deskrule::IsTaken(d->archivePath) && zx::deskrule::IsTaken(VolumeName(d->archivePath, 1))) {
                d->joinVolumes(fi.absolutePath(), fi.fileName());
                openPath = d->workPath;
            }
            // Errors name the path the caller gave, not the joined temporary copy.
            zip_source_t* src = plainFileSource(openPath, IdCannotOpen, d->archivePath);
            zip_error_t e;
            zip_error_init(&e);
            // ZIP_CHECKCONS makes libzip compare the local headers with the directory, which is
            // where ZIP_ER_INCONS below comes from. The archive owns src once this succeeds; on
            // failure it is freed by hand.
            d->za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
            if (!d->za) {
                zip_source_free(src);
                const int err = zip_error_code_zip(&e);
                const ZipFailure f(&e);
                zip_error_fini(&e);
                // Not a zip file, or members sharing one name: no archive we read.
                f.raise(err == ZIP_ER_INCONS                              ? IdDamaged
                        : err == ZIP_ER_NOZIP || err == ZIP_ER_EXISTS ? IdNotAnArchive
                                                                      : IdCannotOpen,
                        {d->archivePath});
            }
            zip_error_fini(&e);
            d->state = Impl::State::Reading;
        } catch (...) {
            d->release();
            throw;
        }
    });
}

QString ZipArchive::GetComment() const
{
    return zx::Guard(QStringLiteral("ZipArchive - GetComment"), [&] {
        d->requireReading();
        int len = 0;
        // The length is passed along because the comment is not relied on to end with a zero byte.
        const char* c = zip_get_archive_comment(d->za, &len, ZIP_FL_ENC_GUESS);
        return c ? QString::fromUtf8(c, len) : QString();
    });
}

QList<ZipArchive::Entry> ZipArchive::Entries() const
{
    return zx::Guard(QStringLiteral("ZipArchive - Entries"), [&] {
        d->requireReading();
        QList<Entry> out;
        // No entry is skipped, so a position in the list is also libzip's index. ExtractFiles and
        // TestArchive depend on that.
        const zip_int64_t n = zip_get_num_entries(d->za, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(d->za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0)
                ZipFailure(zip_get_error(d->za)).raise(IdDamaged, {d->archivePath});
            Entry e;
            e.name = QString::fromUtf8(st.name);
            e.size = qint64(st.size);
            e.compressedSize = qint64(st.comp_size);
            e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
            e.crc = st.crc;
            e.isFolder = e.name.endsWith(QLatin1Char('/'));
            out << e;
        }
        return out;
    });
}

void ZipArchive::SetExtractCheck(ExtractCheck check)
{
    d->extractCheck = std::move(check);
}

void ZipArchive::SetExtractFolder(const QString& folder)
{
    d->extractFolder = folder;
}

QString ZipArchive::ExtractFolder() const
{
    return d->extractFolder;
}

// Extracts the members whose last name part fits the wildcard, ignoring case, and returns the
// paths of the files written; folders are created but not listed. When a later member fails, files
// already put in place stay there.
QStringList ZipArchive::ExtractFiles(const QString& pattern)
{
    return zx::Guard(QStringLiteral("ZipArchive - ExtractFiles"), [&] {
        d->requireReading();
        const QString folder = QDir(d->extractFolder.isEmpty() ? QDir::currentPath() : d->extractFolder).absolutePath();
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern.isEmpty() ? QStringLiteral("*") : pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        struct Item {
            zip_uint64_t index;
            QString name;
            qint64 size;
        };
        QList<Item> items;
        qint64 total = 0;
        const QList<Entry> entries = Entries();  // in index order
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QString name = entries[i].name;
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The pattern sees only the last part: "docs/a.txt" is matched as "a.txt", and the
            // folder "docs/" as "docs" because the empty part after the slash is skipped.
            const QString fileName = name.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
            if (!re.match(fileName).hasMatch())
                continue;
            // Checked for all before any is written: a bad archive extracts nothing.
            if (!isSafeRelativeName(name))
                fail(IdUnsafeMember, {entries[i].name});
            items.append({zip_uint64_t(i), name, entries[i].size});
            total += entries[i].size;
        }
        QStringList written;
        qint64 done = 0;
        for (const Item& it : items) {
            const QString target = QDir(folder).filePath(it.name);
            // A folder entry is created itself, for a file just the folders above it.
            const QString parent = it.name.endsWith(QLatin1Char('/')) ? target : QFileInfo(target).absolutePath();
            // mkpath answers only yes or no, so errno is cleared first to tell a fresh cause from
            // an old one. If none was set, the failure is reported as a permission problem.
            errno = 0;
            if (!QDir().mkpath(parent))
                failSys(errno ? errno : EACCES, IdCannotExtract, {target, folder});
            if (it.name.endsWith(QLatin1Char('/')))
                continue;
            PendingFile out(target);
            if (const int e = out.open())
                failSys(e, IdCannotExtract, {target, folder});
            // Held to the declared size, the free space and the check's limit,
            // the check made on the first bytes before any is written.
            qint64 limit = it.size;
            // Measured anew for each member, as the earlier ones have used up room. A negative
            // value means unknown and switches the test off.
            const qint64 space = QStorageInfo(parent).bytesAvailable();
            bool noSpace = false;
            bool refused = false;
            QByteArray head;
            qint64 outBytes = 0;
            int writeError = 0;
            // Tests each block as a whole before writing it. With a limit of 200 and 150 bytes
            // out, a block of 60 is refused and none of it is written. False stops readMember().
            const auto put = [&](const char* data, qint64 n) {
                if (outBytes + n > limit) {
                    refused = true;
                    return false;
                }
                if (space >= 0 && outBytes + n > space) {
                    noSpace = true;
                    return false;
                }
                if (writeError == 0)
                    writeError = out.write(data, n);
                outBytes += n;
                return writeError == 0;
            };
            const auto checkHead = [&] {
                if (!d->extractCheck)
                    return true;
                // A negative answer refuses the member, 0 adds no limit, and a positive one can
                // only lower the limit: declared 500 and allowed 200 gives 200.
                const qint64 allowed = d->extractCheck(it.name, head);
                if (allowed < 0)
                    return false;
                if (allowed > 0)
                    limit = qMin(limit, allowed);
                return true;
            };
            constexpr qsizetype headSize = 100;
            bool checked = false;
            // Holds back the first 100 bytes for the check, then writes them and passes the rest
            // straight on. A first block of 250 bytes fills head with 100, which are checked and
            // written, followed by the remaining 150.
            d->readMember(it.index, [&](const char* data, qint64 n) {
                done += n;
                if (total > 0)
                    d->progress(it.name, double(done) / double(total));
                if (checked)
                    return put(data, n);
                const qint64 take = qMin<qint64>(n, headSize - head.size());
                head.append(data, take);
                if (head.size() < headSize)
                    return true;
                checked = true;
                if (!checkHead()) {
                    refused = true;
                    return false;
                }
                return put(head.constData(), head.size()) && put(data + take, n - take);
            });
            // A member under 100 bytes never fills head, so it is checked and written here. An
            // empty one is checked as well, with an empty head, and becomes an empty file.
            if (!checked && !refused && !noSpace && writeError == 0) {
                if (!checkHead())
                    refused = true;
                else
                    put(head.constData(), head.size());
            }
            // Raising before commit() lets the destructor of out remove the temporary file, so a
            // refused member never appears under its target name.
            if (refused)
                fail(IdRefusedMember, {it.name});
            if (noSpace)
                failSys(ENOSPC, IdCannotExtract, {target, folder});
            if (writeError == 0)
                writeError = out.commit();
            if (writeError != 0)
                failSys(writeError, IdCannotExtract, {target, folder});
            written << target;
            if (d->onExtracted)
                d->onExtracted(target);
        }
        return written;
    });
}

// Reads every member that is not a folder to its end and throws the bytes away; libzip compares
// the checksums on the way. Nothing is written, and the extract check is not asked.
void ZipArchive::TestArchive()
{
    zx::Guard(QStringLiteral("ZipArchive - TestArchive"), [&] {
        d->requireReading();
        const QList<Entry> entries = Entries();
        qint64 total = 0;
        for (const Entry& e : entries)
            total += e.size;
        qint64 done = 0;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].isFolder)
                continue;
            qint64 read = 0;
            d->readMember(zip_uint64_t(i), [&](const char*, qint64 n) {
                read += n;
                done += n;
                if (total > 0)
                    d->progress(entries[i].name, double(done) / double(total));
                return true;
            });
            // Data that ends cleanly but differs in length from the directory's size also counts
            // as damage. No system call failed, so the text of EIO serves as the reason.
            if (read != entries[i].size)
                fail(IdDamaged, {d->archivePath, entries[i].name + QStringLiteral(": ") + reasonOf(EIO)});
        }
    });
}
