#pragma once
// Backup archives: standard zip files carrying a comment, written in one go by
// CreateArchive / AddFile / CloseArchive and read by OpenArchive / GetComment /
// ExtractFiles. An archive too big for one removable medium is written as
// numbered volume files ("<archive>.001", "<archive>.002", ...: the archive's
// bytes cut in order, so joining them gives the archive back); each volume is
// sized to the free space of the folder it goes to, or to the limit the caller
// gives, and the caller is asked for every volume (DiskRequest), so it can ask
// for the next disk. Opening a volume joins them again.
//
// Nothing is ever left half-written under a final name: archives, volumes and
// extracted files are written under a temporary name beside the target and
// renamed into place once complete. A file added, an archive and its volumes
// are read only as plain files, opened without following a link or blocking
// on a pipe in their place (failing with a text that says so).
//
// Failures are raised as zx::ZXError with source "ZipArchive - <member>": the
// number is the id of the text in the PlatformZip string table, except
// ErrPermissionDenied (70) for a file or folder that may not be read or written,
// and ErrCancelled when a disk request was answered with cancel. After a failure
// of AddFile or CloseArchive the unfinished archive has been discarded, so a
// CloseArchive on the caller's error path writes nothing.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ZipArchive {
public:
    static constexpr qint32 ErrPermissionDenied = 70;
    static constexpr qint32 ErrCancelled = -2147451547;
    // An archive whose bytes do not read back as written.
    static constexpr qint32 ErrDamaged = 13009;
    // A file that is no zip archive, or one whose members share a name.
    static constexpr qint32 ErrNotAnArchive = 13014;
    // A member its extract check refused, or that outgrew its limit.
    static constexpr qint32 ErrRefusedMember = 13013;
    // The disk being written to is full (or the user's quota used up).
    static constexpr qint32 ErrDiskFull = 13015;

    // What a disk request asks for.
    enum DiskRequestCode {
        InsertDisk = -1,         // the volume diskNumber is about to be written, or is needed and not found
        CannotWrite = -2,        // the folder is missing or may not be written
        WriteProtected = -3,     // the medium is read-only
        CannotWriteMedium = -4,  // any other write failure
        // 1 or more: not enough space; the code is the number of bytes still to write (at most INT_MAX)
    };

    struct DiskRequest {
        int diskNumber = 1;     // the volume concerned, from 1
        int code = InsertDisk;  // a DiskRequestCode, or 1 or more
        QString folder;         // where the volume goes or is looked for; the handler may change it
        qint64 limit = 0;       // writing: the most bytes this volume may take; 0 = the folder's free space
        bool cancel = false;    // set it to give the whole operation up (it then fails with ErrCancelled)
    };

    struct Entry {
        QString name;  // the stored name, relative, "/" between folders
        qint64 size = 0;
        qint64 compressedSize = 0;
        QDateTime modified;
        quint32 crc = 0;
        bool isFolder = false;
    };

    // text: the archive, volume or member being worked on; percent 0 to 100.
    using ProgressHandler = std::function<void(const QString& text, int percent)>;
    // The full path of a file just extracted.
    using FileExtractedHandler = std::function<void(const QString& path)>;
    // Checks a member as it is extracted, before anything of it is written: called
    // with its first bytes (100, or all of a shorter member), it answers the most
    // bytes the member may hold, 0 for no limit of its own, or -1 to refuse it.
    using ExtractCheck = std::function<qint64(const QString& name, const QByteArray& head)>;
    // Without a handler, writing goes on to the next volume in the same folder,
    // and every other request (a volume not found, a write failure) gives up.
    using DiskRequestHandler = std::function<void(DiskRequest& request)>;

    ZipArchive();
    ~ZipArchive();  // an archive still being created is discarded, an opened one released
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Writing. With SpanDisks set, the archive created next is written as volume files.
    void SetSpanDisks(bool span);
    bool SpanDisks() const;
    // Starts a new archive at archivePath with comment (any archive still open is
    // released first; an existing file of that name is replaced when the new one is complete).
    void CreateArchive(const QString& archivePath, const QString& comment);
    // Adds a file under storedName (its file name when empty); storedName must be a
    // relative path that stays inside the archive.
    void AddFile(const QString& filePath, const QString& storedName = QString());
    // Writes a created archive (every volume, when spanned) and puts it in place,
    // or releases an opened one. Does nothing when no archive is open.
    void CloseArchive();

    // Reading. archivePath is an archive, or one volume of a spanned archive
    // (or the archive's name when only its volumes exist).
    void OpenArchive(const QString& archivePath);
    QString GetComment() const;
    QList<Entry> Entries() const;
    // The folder ExtractFiles writes into (created when missing).
    void SetExtractFolder(const QString& folder);
    QString ExtractFolder() const;
    // Extracts every member whose file name matches pattern ("*" and "?", case not
    // minded; empty is "*") into ExtractFolder (the current folder when none is set),
    // keeping its relative path; returns the full paths written. A member named
    // outside the folder ("../x", "/x") stops it before anything is written. The
    // output of a member is held to its declared size, the folder's free space
    // and what the extract check allows: a member that passes one stops the
    // extraction (ErrRefusedMember; no space: IdCannotExtract) and leaves nothing.
    void SetExtractCheck(ExtractCheck check);
    QStringList ExtractFiles(const QString& pattern = QStringLiteral("*"));
    // Reads every member and checks it against its CRC; raises on the first damaged one.
    void TestArchive();

    void SetProgressHandler(ProgressHandler handler);
    void SetFileExtractedHandler(FileExtractedHandler handler);
    void SetDiskRequestHandler(DiskRequestHandler handler);

    // The name of volume number (from 1) of a spanned archive.
    static QString VolumeName(const QString& archivePath, int number);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
