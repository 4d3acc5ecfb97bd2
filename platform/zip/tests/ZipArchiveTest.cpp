/*
 * Runs ZipArchive against real files in temporary folders and judges it by what ends up on disk,
 * what the handlers were told and which error numbers were raised. A typical test writes its
 * sources with writeFile, drives CreateArchive, AddFile and CloseArchive, then reads the result
 * back with OpenArchive and ExtractFiles. Expected failures go through raised, which turns an
 * exception into a number to compare, and filesIn then shows whether something was left behind.
 * Handlers are set before the call that is to use them and report through local variables captured
 * by reference.
 */
#include "ZipArchive.h"

#include "TestSupport.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces the file at path, creating its parent folders first. The file is closed when f goes out
// of scope, so the data is complete for whatever opens it next. A failed ASSERT leaves this helper
// only; the calling test runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a
// comparison with non-empty data also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Incompressible bytes, so an archive is about as big as what it holds.
QByteArray noise(int size, quint32 seed)
{
    // A fixed seed gives the same bytes on each run, so sizes and volume counts derived from them
    // are repeatable.
    QRandomGenerator gen(seed);
    QByteArray b(size, Qt::Uninitialized);
    // The array starts uninitialised and this loop sets each byte; bounded(256) gives 0 to 255,
    // the upper end being excluded.
    for (char& c : b)
        c = char(gen.bounded(256));
    return b;
}

// Runs f and returns the error it raised (number 0 when none).
zx::ZXError raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const zx::ZXError& e) {
        // A ZXError is handed back as a value. Another kind of exception is not caught here and
        // fails the test in gtest.
        return e;
    }
    // Number 0 stands for "nothing raised", so a test that expects a real error number fails when
    // the call succeeds.
    return zx::ZXError(0, QString());
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so a temporary file whose name starts with a dot would show up.
    // Folders are left out, and sorting by name gives lists that can be compared directly and puts
    // volumes .001, .002 in number order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

// Takes one archive through its whole life: created over an older file, read, tested, extracted by
// pattern and in full, then closed twice.
TEST(ZipArchive, RoundTripWithCommentAndMembers)
{
    const QString src = testsupport::NewTempDir();
    const QString dest = testsupport::NewTempDir();
    // 80000 bytes in two parts: noise that does not shrink, and a run of one letter that shrinks
    // to almost nothing. The second part makes the compressedSize check below hold.
    const QByteArray db = noise(30000, 1) + QByteArray(50000, 'x');
    writeFile(src + "/Quorvel_250314_0930.db", db);
    writeFile(src + "/notes.txt", "a few notes\n");
    const QString archive = dest + "/Quorvel_250314_0930.zip";
    // Something already stands under the final name, so the checks below also prove that a
    // completed archive replaces it.
    writeFile(archive, "an older archive of the same minute");
    // The umlaut makes the comment more than plain ASCII, so its encoding has to survive both
    // writing and reading.
    const QString comment = QString::fromUtf8("Freitag, 14. März 2025 9:30 AM");

    ZipArchive zip;
    QList<int> percents;
    zip.SetProgressHandler([&](const QString&, int p) { percents << p; });
    zip.CreateArchive(archive, comment);
    zip.AddFile(src + "/Quorvel_250314_0930.db");
    // The backslash is deliberate: the member must come back as "docs/notes.txt".
    zip.AddFile(src + "/notes.txt", "docs\\notes.txt");
    zip.CloseArchive();
    // An ASSERT, because last() on an empty list is not allowed.
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_EQ(filesIn(dest), QStringList{"Quorvel_250314_0930.zip"}) << "no temporary file stays behind";

    ZipArchive reader;
    reader.OpenArchive(archive);
    EXPECT_EQ(reader.GetComment(), comment);
    const QList<ZipArchive::Entry> entries = reader.Entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "Quorvel_250314_0930.db");
    EXPECT_EQ(entries[0].size, db.size());
    EXPECT_LT(entries[0].compressedSize, entries[0].size);
    EXPECT_EQ(entries[1].name, "docs/notes.txt");
    EXPECT_NO_THROW(reader.TestArchive());

    const QString out = testsupport::NewTempDir() + "/restore";
    // The "restore" folder does not exist yet; extraction has to create it.
    reader.SetExtractFolder(out);
    QStringList reported;
    reader.SetFileExtractedHandler([&](const QString& p) { reported << p; });
    // The pattern differs in case from the stored name and matches one of the two members, so
    // docs/notes.txt must not appear.
    const QStringList got = reader.ExtractFiles("QUORVEL*.DB");  // case is not minded
    EXPECT_EQ(got, QStringList{out + "/Quorvel_250314_0930.db"});
    EXPECT_EQ(reported, got);
    EXPECT_EQ(readFile(got.value(0)), db);
    EXPECT_FALSE(QFile::exists(out + "/docs/notes.txt"));

    // A pattern that matches nothing gives an empty list, not an error.
    EXPECT_TRUE(reader.ExtractFiles("nothing*.db").isEmpty());
    // The default pattern takes both members. The database was extracted above already, so this
    // also covers extracting over an existing file.
    EXPECT_EQ(reader.ExtractFiles().size(), 2);
    EXPECT_EQ(readFile(out + "/docs/notes.txt"), "a few notes\n");
    reader.CloseArchive();
    reader.CloseArchive();  // harmless when nothing is open
    // With the archive released, GetComment raises 13002 and does not answer with an empty
    // comment.
    EXPECT_EQ(raised([&] { reader.GetComment(); }).number(), 13002);
}

TEST(ZipArchive, ArchiveWithoutCommentReadsEmpty)
{
    const QString dir = testsupport::NewTempDir();
    writeFile(dir + "/a.db", "abc");
    ZipArchive zip;
    zip.CreateArchive(dir + "/plain.2024", QString());  // a name ending in digits is no volume
    zip.AddFile(dir + "/a.db");
    zip.CloseArchive();
    // The same object turns from writing to reading; CloseArchive has put the file in place by
    // now.
    zip.OpenArchive(dir + "/plain.2024");
    EXPECT_TRUE(zip.GetComment().isEmpty());
    EXPECT_EQ(zip.Entries().size(), 1);
}

TEST(ZipArchive, FailedWritesLeaveNothingUnderTheFinalName)
{
    // One row of the table: the trace text, the error number expected, and the calls up to the one
    // that has to fail.
    struct Case {
        const char* what;
        qint32 number;
        std::function<void(ZipArchive&, const QString& dir, const QString& archive)> run;
    };
    const Case cases[] = {
        {"destination folder missing", 13003,
         [](ZipArchive& z, const QString& dir, const QString&) { z.CreateArchive(dir + "/missing/a.zip", "c"); }},
        {"no files added", 13006,
         [](ZipArchive& z, const QString&, const QString& archive) {
             // Creating an empty archive is accepted; the error comes from CloseArchive, when
             // there is still no member.
             z.CreateArchive(archive, "c");
             z.CloseArchive();
         }},
        {"file to add missing", 13004,
         [](ZipArchive& z, const QString& dir, const QString& archive) {
             z.CreateArchive(archive, "c");
             z.AddFile(dir + "/none.db");
         }},
        {"unsafe stored name", 13005,
         [](ZipArchive& z, const QString& dir, const QString& archive) {
             // The source file has to exist, so that the stored name is what is refused (13005)
             // and not a missing file (13004).
             writeFile(dir + "/src/a.db", "a");
             z.CreateArchive(archive, "c");
             z.AddFile(dir + "/src/a.db", "../a.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = testsupport::NewTempDir();
        const QString archive = dir + "/Quorvel_250314_0930.zip";
        // An earlier archive under the final name must outlive the failure, byte for byte.
        writeFile(archive, "previous archive");
        ZipArchive zip;
        const zx::ZXError e = raised([&] { c.run(zip, dir, archive); });
        EXPECT_EQ(e.number(), c.number) << e.description().toStdString();
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_TRUE(e.source().startsWith("ZipArchive - "));
        // Called outside raised, so an exception from this second close would fail the test.
        zip.CloseArchive();  // what the callers do on their error path; nothing is written now
        EXPECT_EQ(readFile(archive), "previous archive");
        // The unsafe name case also leaves a "src" folder here, which filesIn does not list; a
        // leftover temporary file would be listed.
        EXPECT_EQ(filesIn(dir), QStringList{"Quorvel_250314_0930.zip"});
    }
}

TEST(ZipArchive, UnwritableFolderIsPermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString dir = testsupport::NewTempDir();
    writeFile(dir + "/a.db", "a");
    const QString locked = testsupport::NewTempDir();
    // Read and execute stay, so the folder can still be listed below; without write permission no
    // file can be created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ZipArchive zip;
    EXPECT_EQ(raised([&] { zip.CreateArchive(locked + "/a.zip", "c"); }).number(), ZipArchive::ErrPermissionDenied);
    EXPECT_TRUE(filesIn(locked).isEmpty());
    // Gives the owner write permission back, so the folder is not left locked after the test.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ZipArchive, VerificationCatchesDamage)
{
    const QString dir = testsupport::NewTempDir();
    // The 40000 equal letters compress to very little, so the 4000 noise bytes make up nearly the
    // whole archive.
    const QByteArray data = QByteArray(40000, 'q') + noise(4000, 3);
    writeFile(dir + "/Quorvel.db", data);
    const QString archive = dir + "/good.zip";
    ZipArchive zip;
    zip.CreateArchive(archive, "comment");
    zip.AddFile(dir + "/Quorvel.db");
    zip.CloseArchive();
    const QByteArray good = readFile(archive);

    // A changed byte inside the compressed data: the archive opens, reading the member fails.
    QByteArray bad = good;
    // The middle of the archive falls among the compressed noise, away from the directory at the
    // end, which is why opening and GetComment still work. XOR with a value other than zero is
    // certain to change the byte.
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x5A);
    writeFile(dir + "/bad.zip", bad);
    zip.OpenArchive(dir + "/bad.zip");
    EXPECT_EQ(zip.GetComment(), "comment");
    const zx::ZXError e = raised([&] { zip.TestArchive(); });
    EXPECT_EQ(e.number(), 13009);
    EXPECT_TRUE(e.description().contains("Quorvel.db")) << e.description().toStdString();
    const QString out = testsupport::NewTempDir();
    zip.SetExtractFolder(out);
    // Extraction has to find the same damage as TestArchive, with the same number.
    EXPECT_EQ(raised([&] { zip.ExtractFiles("*.db"); }).number(), 13009);
    EXPECT_TRUE(filesIn(out).isEmpty()) << "no half-extracted file";

    // A cut-off archive is no archive at all.
    writeFile(dir + "/short.zip", good.left(good.size() - 30));
    // A zip ends in a record of 22 bytes followed by the comment, here 7 bytes: 29 together.
    // Cutting 30 bytes therefore removes the whole record, and without it the file is not
    // recognised as a zip.
    EXPECT_EQ(raised([&] { zip.OpenArchive(dir + "/short.zip"); }).number(), ZipArchive::ErrNotAnArchive);
    // A missing file has a number of its own, apart from a file that is no archive.
    EXPECT_EQ(raised([&] { zip.OpenArchive(dir + "/none.zip"); }).number(), 13008);

    // The object stays usable after failed opens, and the undamaged archive passes.
    zip.OpenArchive(archive);
    EXPECT_NO_THROW(zip.TestArchive());
}

TEST(ZipArchive, MembersNamedOutsideTheFolderAreNotExtracted)
{
    const QString dir = testsupport::NewTempDir();
    const QString archive = dir + "/evil.zip";
    int err = 0;
    // Built with libzip directly, because AddFile refuses a stored name such as
    // "../Quorvel_evil.db".
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // libzip does not copy this buffer and reads it in zip_close, so it must live until then; the
    // last argument 0 of zip_source_buffer leaves its ownership here. The length 4 leaves out the
    // terminating zero.
    static const char kData[] = "data";
    // The harmless member comes first, so an extraction that checked names one by one while
    // writing would already have put it on disk.
    zip_file_add(za, "Quorvel_ok.db", zip_source_buffer(za, kData, 4, 0), 0);
    zip_file_add(za, "../Quorvel_evil.db", zip_source_buffer(za, kData, 4, 0), 0);
    zip_set_archive_comment(za, "c", 1);
    ASSERT_EQ(zip_close(za), 0);

    ZipArchive zip;
    zip.OpenArchive(archive);
    const QString out = dir + "/out";
    zip.SetExtractFolder(out);
    EXPECT_EQ(raised([&] { zip.ExtractFiles("Quorvel*.db"); }).number(), 13010);
    // From "out", the name "../Quorvel_evil.db" would land in dir itself.
    EXPECT_FALSE(QFile::exists(dir + "/Quorvel_evil.db"));
    // The harmless member matches the pattern too, yet is not written: one bad name stops the
    // extraction before the first file.
    EXPECT_FALSE(QFile::exists(out + "/Quorvel_ok.db"));
}

TEST(ZipArchive, VolumesWrittenWithALimitJoinBackIdentical)
{
    const QString src = testsupport::NewTempDir();
    const QString disk = testsupport::NewTempDir();
    // 20000 bytes that do not compress need at least five volumes of 4096, as four hold only
    // 16384.
    const QByteArray db = noise(20000, 4);
    writeFile(src + "/Quorvel_250314_0930.db", db);
    const QString archive = disk + "/Quorvel_250314_0930.zip";

    ZipArchive zip;
    zip.SetSpanDisks(true);
    QList<int> asked;
    zip.SetDiskRequestHandler([&](ZipArchive::DiskRequest& r) {
        EXPECT_EQ(r.code, ZipArchive::InsertDisk);
        EXPECT_EQ(r.folder, disk);
        asked << r.diskNumber;
        // Sets the size of the volume about to be written; without it the folder's free space
        // would decide.
        r.limit = 4096;
    });
    QList<int> percents;
    zip.SetProgressHandler([&](const QString&, int p) { percents << p; });
    zip.CreateArchive(archive, "Friday, 14 March 2025 9:30 AM");
    zip.AddFile(src + "/Quorvel_250314_0930.db");
    zip.CloseArchive();

    const QStringList volumes = filesIn(disk);
    ASSERT_GE(volumes.size(), 5);
    QByteArray joined;
    for (int i = 0; i < volumes.size(); ++i) {
        // The list is sorted by name, so index i holds volume i + 1.
        EXPECT_EQ(volumes[i], QFileInfo(ZipArchive::VolumeName(archive, i + 1)).fileName());
        const QByteArray part = readFile(disk + "/" + volumes[i]);
        EXPECT_LE(part.size(), 4096);
        // Each volume but the last must be filled to the limit; the last takes the remainder.
        if (i + 1 < volumes.size()) {
            EXPECT_EQ(part.size(), 4096);
        }
        joined += part;
    }
    // One request per volume, numbered upwards from 1 without repeats.
    QList<int> expectedAsks;
    for (int i = 1; i <= volumes.size(); ++i)
        expectedAsks << i;
    EXPECT_EQ(asked, expectedAsks);
    EXPECT_EQ(percents.last(), 100);

    // The volumes one after the other are the archive itself.
    writeFile(src + "/joined.zip", joined);
    ZipArchive plain;
    plain.OpenArchive(src + "/joined.zip");
    EXPECT_NO_THROW(plain.TestArchive());

    // Any volume opens the whole archive; all in one folder, nobody is asked.
    ZipArchive reader;
    // All volumes lie in one folder, so a request for a disk is a failure here.
    reader.SetDiskRequestHandler([&](ZipArchive::DiskRequest&) { ADD_FAILURE() << "nothing to ask"; });
    // Three ways in: the first volume, the last one, and the archive's own name, under which no
    // file exists.
    for (const QString& pick : {ZipArchive::VolumeName(archive, 1), disk + "/" + volumes.last(), archive}) {
        SCOPED_TRACE(pick.toStdString());
        reader.OpenArchive(pick);
        EXPECT_EQ(reader.GetComment(), "Friday, 14 March 2025 9:30 AM");
        const QString out = testsupport::NewTempDir();
        reader.SetExtractFolder(out);
        const QStringList got = reader.ExtractFiles("Quorvel*.db");
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(readFile(got[0]), db);
        reader.CloseArchive();
    }
}

TEST(ZipArchive, VolumesOnSeveralDisksAreAskedFor)
{
    const QString src = testsupport::NewTempDir();
    // A little over 9000 bytes at 4000 a volume gives three volumes (4000, 4000 and the rest), one
    // for each disk below.
    writeFile(src + "/Quorvel.db", noise(9000, 5));
    const QString disk1 = testsupport::NewTempDir();
    const QString disk2 = testsupport::NewTempDir();
    const QString disk3 = testsupport::NewTempDir();
    const QStringList disks{disk1, disk2, disk3};

    ZipArchive zip;
    zip.SetSpanDisks(true);
    zip.SetDiskRequestHandler([&](ZipArchive::DiskRequest& r) {
        ASSERT_EQ(r.code, ZipArchive::InsertDisk);
        // Disk numbers start at 1, list positions at 0. Changing the folder in the request sends
        // each volume to its own disk.
        r.folder = disks.value(r.diskNumber - 1);
        r.limit = 4000;
    });
    zip.CreateArchive(disk1 + "/backup.zip", "comment");
    zip.AddFile(src + "/Quorvel.db");
    zip.CloseArchive();
    EXPECT_EQ(filesIn(disk1), QStringList{"backup.zip.001"});
    EXPECT_EQ(filesIn(disk2), QStringList{"backup.zip.002"});
    EXPECT_EQ(filesIn(disk3), QStringList{"backup.zip.003"});

    // Restore from the last disk: the earlier ones are asked for, in order.
    ZipArchive reader;
    QList<int> asked;
    reader.SetDiskRequestHandler([&](ZipArchive::DiskRequest& r) {
        asked << r.diskNumber;
        // The handler answers with the folder that holds the volume asked for, as a user inserting
        // the right disk would.
        r.folder = disks.value(r.diskNumber - 1);
    });
    reader.OpenArchive(disk3 + "/backup.zip.003");
    // Volume 3 is asked for as well, although the opening started from it.
    EXPECT_EQ(asked, (QList<int>{1, 2, 3}));
    reader.SetExtractFolder(src + "/out");
    EXPECT_EQ(readFile(reader.ExtractFiles().value(0)), readFile(src + "/Quorvel.db"));

    // A refused disk gives the whole operation up.
    reader.SetDiskRequestHandler([](ZipArchive::DiskRequest& r) { r.cancel = r.diskNumber == 2; });
    EXPECT_EQ(raised([&] { reader.OpenArchive(disk1 + "/backup.zip.001"); }).number(), ZipArchive::ErrCancelled);
    ZipArchive unattended;  // no one to ask: a missing volume fails
    // Having no handler ends in the same error as a cancelled request.
    EXPECT_EQ(raised([&] { unattended.OpenArchive(disk1 + "/backup.zip.001"); }).number(), ZipArchive::ErrCancelled);
}

TEST(ZipArchive, SpanningFailuresAreAskedAndCancelled)
{
    const QString src = testsupport::NewTempDir();
    writeFile(src + "/Quorvel.db", noise(3000, 6));
    const QString disk = testsupport::NewTempDir();

    // Without a limit a volume takes the folder's free space: here the whole archive.
    ZipArchive zip;
    // No handler is set yet, so the volume is written without a question.
    zip.SetSpanDisks(true);
    zip.CreateArchive(disk + "/one.zip", "c");
    zip.AddFile(src + "/Quorvel.db");
    zip.CloseArchive();
    // A spanned archive keeps its volume number even when one volume holds all of it.
    EXPECT_EQ(filesIn(disk), QStringList{"one.zip.001"});

    // The second disk cannot be written: the request says so and the answer cancels.
    QList<int> codes;
    zip.SetDiskRequestHandler([&](ZipArchive::DiskRequest& r) {
        // Records every request, so the order of questions can be checked after the failure.
        codes << r.code;
        if (r.code != ZipArchive::InsertDisk) {
            r.cancel = true;
            return;
        }
        // About 3000 bytes at 1000 a volume need more than one volume, so the second disk is
        // reached.
        r.limit = 1000;
        // The folder does not exist, so writing volume 2 fails and the handler is asked again,
        // this time with CannotWrite.
        if (r.diskNumber == 2)
            r.folder = disk + "/not-there";
    });
    zip.CreateArchive(disk + "/two.zip", "c");
    zip.AddFile(src + "/Quorvel.db");
    EXPECT_EQ(raised([&] { zip.CloseArchive(); }).number(), ZipArchive::ErrCancelled);
    // Volume 1 asked for, volume 2 asked for, then volume 2 reported as not writable.
    EXPECT_EQ(codes, (QList<int>{ZipArchive::InsertDisk, ZipArchive::InsertDisk, ZipArchive::CannotWrite}));
    // Volume 1 was complete before the cancel and stays under its final name; nothing of volume 2
    // remains.
    EXPECT_EQ(filesIn(disk), (QStringList{"one.zip.001", "two.zip.001"}));

    // Cancelled at the first disk: nothing is written.
    zip.SetDiskRequestHandler([](ZipArchive::DiskRequest& r) { r.cancel = true; });
    // CreateArchive and AddFile run outside raised although the handler cancels everything: the
    // first request comes from CloseArchive.
    zip.CreateArchive(disk + "/three.zip", "c");
    zip.AddFile(src + "/Quorvel.db");
    EXPECT_EQ(raised([&] { zip.CloseArchive(); }).number(), ZipArchive::ErrCancelled);
    EXPECT_EQ(filesIn(disk), (QStringList{"one.zip.001", "two.zip.001"}));
}

// A member is checked on its first bytes before any is written, and stopped as
// soon as it outgrows what the check allows: a small archive of many zeros never
// fills the folder.
TEST(ZipArchive, ExtractionStopsWhereAMemberOutgrowsItsLimit)
{
    const QString dir = testsupport::NewTempDir();
    // 32 << 20 is 33554432 zero bytes after the 4 bytes of "head": large when unpacked, tiny when
    // packed.
    writeFile(dir + "/zeros.db", QByteArray("head") + QByteArray(32 << 20, '\0'));
    writeFile(dir + "/short.db", QByteArray("tiny"));
    const QString archive = dir + "/zeros.zip";
    {
        ZipArchive zip;
        zip.CreateArchive(archive, "comment");
        zip.AddFile(dir + "/zeros.db");
        zip.AddFile(dir + "/short.db");
        zip.CloseArchive();
    }
    // The archive stays under 1 MiB while its member unpacks to over 32 MiB; without this the test
    // would not show a small file growing large.
    ASSERT_LT(QFileInfo(archive).size(), 1 << 20);
    const QString out = testsupport::NewTempDir();
    ZipArchive zip;
    zip.OpenArchive(archive);
    zip.SetExtractFolder(out);
    int lastPercent = 0;
    zip.SetProgressHandler([&](const QString&, int percent) { lastPercent = percent; });
    QList<QByteArray> heads;
    // Captured by reference, so assigning to it later changes the answer of the same check.
    qint64 allowed = 1000;
    zip.SetExtractCheck([&](const QString&, const QByteArray& head) {
        heads << head;
        return allowed;
    });
    EXPECT_EQ(raised([&] { zip.ExtractFiles("zeros.db"); }).number(), ZipArchive::ErrRefusedMember);
    ASSERT_EQ(heads.size(), 1);
    // The check sees 100 bytes: the 4 of "head" and 96 zeros.
    EXPECT_EQ(heads[0], QByteArray("head") + QByteArray(96, '\0'));
    // Unpacking the whole member first and refusing it afterwards would have taken the progress
    // far beyond 10.
    EXPECT_LT(lastPercent, 10) << "stopped in its first chunk";
    EXPECT_TRUE(filesIn(out).isEmpty());

    // Refused on its first bytes: nothing read further, nothing written.
    allowed = -1;
    // Reset, so the progress of the previous extraction does not count for this one.
    lastPercent = 0;
    EXPECT_EQ(raised([&] { zip.ExtractFiles("zeros.db"); }).number(), ZipArchive::ErrRefusedMember);
    EXPECT_LT(lastPercent, 10);
    EXPECT_TRUE(filesIn(out).isEmpty());

    // A member shorter than the first bytes is checked whole; within its limit it extracts.
    heads.clear();
    // 0 means that the check sets no limit of its own.
    allowed = 0;
    EXPECT_EQ(zip.ExtractFiles("short.db"), QStringList{out + "/short.db"});
    // One call with all 4 bytes; heads was cleared because the two refused extractions had each
    // added an entry.
    EXPECT_EQ(heads, QList<QByteArray>{QByteArray("tiny")});
    EXPECT_EQ(readFile(out + "/short.db"), QByteArray("tiny"));
}

// What stands at a name when the archive is made or read: a link (to a file, or
// leading nowhere), a pipe or a folder is refused with a text that says so,
// within the call (a pipe does not hold it up), and no byte of what a link
// leads to reaches an archive. A file added is the one opened by AddFile:
// whatever is put at its name afterwards is not read.
TEST(ZipArchive, OnlyPlainFilesAreAddedAndRead)
{
    ::alarm(60);  // a pipe that held a call up would otherwise hang the run
    const QString dir = testsupport::NewTempDir();
    const QByteArray secret = "private notes of the account " + noise(2000, 7).toHex();
    writeFile(dir + "/secret", secret);
    // Puts something other than a plain file at path and tells whether that worked. Links lead to
    // dir + "/secret", which exists, or to "nowhere", which is never created. The pipe has no
    // writer, so an ordinary blocking open for reading would wait on it.
    const auto put = [&](const QString& path, const char* kind) {
        const QByteArray native = QFile::encodeName(path);
        const QString what = QString::fromLatin1(kind);
        if (what == "link")
            return ::symlink(QFile::encodeName(dir + "/secret").constData(), native.constData()) == 0;
        if (what == "dangling link")
            return ::symlink(QFile::encodeName(dir + "/nowhere").constData(), native.constData()) == 0;
        if (what == "pipe")
            return ::mkfifo(native.constData(), 0600) == 0;
        return QDir().mkdir(path);
    };
    // Part of the error text that tells a refused kind of file from one that is merely absent.
    const QString plainText = QStringLiteral("something other than a plain file");
    for (const char* kind : {"link", "dangling link", "pipe", "folder"}) {
        SCOPED_TRACE(kind);
        const QString work = testsupport::NewTempDir();
        // Added.
        ASSERT_TRUE(put(work + "/copy.db", kind));
        ZipArchive zip;
        zip.CreateArchive(work + "/a.zip", "c");
        zx::ZXError e = raised([&] { zip.AddFile(work + "/copy.db"); });
        EXPECT_EQ(e.number(), 13004) << e.description().toStdString();
        // For a link that leads nowhere only the number is checked, not the text.
        if (QString::fromLatin1(kind) != "dangling link")
            EXPECT_TRUE(e.description().contains(plainText)) << e.description().toStdString();
        // The failed AddFile has discarded the archive, so this close must not create a.zip.
        zip.CloseArchive();
        EXPECT_FALSE(QFileInfo::exists(work + "/a.zip"));
        // Read as an archive (a link leads to a whole archive of the secret), and as a volume of one.
        {
            ZipArchive w;
            writeFile(work + "/m.db", secret);
            w.CreateArchive(dir + "/secret.zip", "c");
            w.AddFile(work + "/m.db");
            w.CloseArchive();
        }
        // The kind "link" needs another target here: put would lead to the secret itself, which is
        // no zip and would fail anyway. With a link to a complete archive, the link is the only
        // reason left to refuse it.
        const bool link = QString::fromLatin1(kind) == "link";
        const auto placeLink = [](const QString& target, const QString& at) {
            return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
        };
        const QString archive = work + "/Quorvel_250314_0930.zip";
        ASSERT_TRUE(link ? placeLink(dir + "/secret.zip", archive) : put(archive, kind));
        ZipArchive reader;
        e = raised([&] { reader.OpenArchive(archive); });
        // The same number as for a missing archive; the text tells the two apart.
        EXPECT_EQ(e.number(), 13008) << e.description().toStdString();
        if (QString::fromLatin1(kind) != "dangling link")
            EXPECT_TRUE(e.description().contains(plainText)) << e.description().toStdString();
        // The second volume of a spanned archive.
        const QByteArray whole = readFile(dir + "/secret.zip");
        // The first half is a plain file and the second lies behind the link. Followed, the link
        // would complete the archive, so the failure has to come from refusing it.
        writeFile(work + "/v.zip.001", whole.left(whole.size() / 2));
        writeFile(dir + "/secret.002", whole.mid(whole.size() / 2));
        ASSERT_TRUE(link ? placeLink(dir + "/secret.002", work + "/v.zip.002") : put(work + "/v.zip.002", kind));
        ZipArchive joined;
        // Cancels whatever is asked, so opening cannot go on asking for volume 2.
        joined.SetDiskRequestHandler([](ZipArchive::DiskRequest& r) { r.cancel = true; });
        e = raised([&] { joined.OpenArchive(work + "/v.zip.001"); });
        // The number is left open; the text check below shows that the reason still reaches the
        // caller.
        EXPECT_NE(e.number(), 0);
        if (QString::fromLatin1(kind) != "dangling link")
            EXPECT_TRUE(e.description().contains(plainText)) << e.description().toStdString();
    }
    // A name swapped for a link after the file was added.
    const QString work = testsupport::NewTempDir();
    writeFile(work + "/copy.db", "the copy");
    ZipArchive zip;
    zip.CreateArchive(work + "/a.zip", "c");
    zip.AddFile(work + "/copy.db");
    // A link cannot be created over an existing name, so the file has to go first.
    QFile::remove(work + "/copy.db");
    ASSERT_TRUE(put(work + "/copy.db", "link"));
    // The archive is completed after the swap. Opening the name again at this point would reach
    // the secret through the link.
    zip.CloseArchive();
    ZipArchive reader;
    reader.OpenArchive(work + "/a.zip");
    reader.SetExtractFolder(work + "/out");
    reader.ExtractFiles();
    // The content is that of the file as AddFile opened it, not what the link leads to.
    EXPECT_EQ(readFile(work + "/out/copy.db"), "the copy");
    ::alarm(0);
}
