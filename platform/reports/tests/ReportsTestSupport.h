/*
 * Gives report tests a throwaway database and a way to look at what was printed. SeededDb copies
 * the blank database into a new folder for each test, fills it and closes its connection before
 * the test body runs, so the test opens the file afresh by its path. RenderPdf prints into the
 * same folder, and the path it returns can go to the PDF helpers, which run command-line tools and
 * read their output. PdfDefaultPrinter covers the other route, where code prints to the default
 * printer.
 */
#pragma once
// A copy of blank.db with a few products, a customer with a pet and two booked
// appointments (one with two service lines, one with none), the shipped report
// files, and reading a PDF back as text.
#include "ReportFile.h"
#include "ReportPrinting.h"
#include "ReportRenderer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace reportstest {

inline QString ReportsFolder()
{
    return QDir(testsupport::BinDir()).filePath(QStringLiteral("Reports"));
}

// stem is the file name without its extension: ProductList loads ProductList.rpt.
inline reports::ReportDefinition Shipped(const QString& stem)
{
    return reports::LoadReportFile(reports::ReportFilePath(ReportsFolder(), stem + QStringLiteral(".rpt")));
}

// Runs a program and returns what it wrote.
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most a minute. The exit code is not looked at, so a program that cannot be started
    // gives an empty text, which the calling test sees as missing content.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString PdfText(const QString& pdf)
{
    // -layout keeps columns side by side as on the page, and the last dash sends the text to
    // standard output, where Run() picks it up.
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The words of a PDF with their boxes (points from the page's top left), page
// by page.
struct PdfWord {
    int page = 0;  // 0-based
    QString text;
    QRectF box;
};
inline QList<PdfWord> PdfWords(const QString& pdf)
{
    const QString html = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Matches either the start of a page or a whole word element, in document order, so one pass
    // can count pages and collect words.
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    // Starts before the first page, so the first page tag makes it 0.
    int page = -1;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The page alternative has no groups, so group 1 is unset and its start is -1.
        if (m.capturedStart(1) < 0) {
            ++page;
            continue;
        }
        // a is the top left corner and b the bottom right, with y growing downwards.
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        // The ampersand is decoded last. A printed "&lt;" arrives as "&amp;lt;"; decoding the
        // ampersand first would turn it into "<".
        words.append({page, text.replace(QStringLiteral("&amp;"), QStringLiteral("&")), QRectF(a, b)});
    }
    return words;
}

// "Page size:      595.276 x 841.89 pts (A4)" and the like.
inline QString PdfInfo(const QString& pdf)
{
    return Run(QStringLiteral("pdfinfo"), {pdf});
}

// The default printer is a PDF file while a test runs.
class PdfDefaultPrinter {
public:
    explicit PdfDefaultPrinter(const QString& path)
    {
        // The setup keeps a pointer to this object, so the object must stay in place for as long
        // as the setup is registered.
        reports::SetDefaultPrinterSetup([path, this](QPrinter& printer) {
            ++uses;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
    }
    // Clears the setup rather than restoring an earlier one, so two of these objects should not
    // overlap.
    ~PdfDefaultPrinter() { reports::SetDefaultPrinterSetup({}); }
    // Counts how often the setup was called, so a test can tell whether the default printer was
    // used at all.
    int uses = 0;
};

// The rows every report test reads: products, a customer with a pet, a groomer
// and two booked appointments (one with two service lines, one with none).
inline QStringList SeedStatements()
{
    // Rows come before those that refer to them: pet 1 needs customer 1 and list values 9001 and
    // 9002. True is stored as -1, and times of day carry the date 1899-12-30. Product 4 has markup
    // and quotes in its description, so output that treated it as markup would show. Tests compare
    // exact ids and counts, so a new row here can change their results.
    return {
        "INSERT INTO Contact (cntId, cntCompany) VALUES (1, 'Pet Supplies Ltd')",
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdCost, prdOnHand, prdVendorCid) "
        "VALUES (1, 'Flea Shampoo', 'FS-100', 12.5, 6.25, 14, 1)",
        "INSERT INTO Product (prdId, prdDescr, prdRetail, prdCost, prdOnHand) VALUES (2, 'Dog Brush', 8.95, 4, 3)",
        "INSERT INTO Product (prdId, prdDescr, prdRetail, prdObsolete) VALUES (3, 'Old Collar', 5, -1)",
        "INSERT INTO Product (prdId, prdDescr, prdRetail) VALUES (4, '<b>Bow</b> & \"Co\"', 2)",
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (9001, 1, 'Dog')",
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (9002, 2, 'Poodle')",
        "INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Grace Groomer', -1)",
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstAddress1, cstHphone) "
        "VALUES (1, 'Alice', 'Archer', '1 High Street', '555-0101')",
        "INSERT INTO Pet (petId, petCustId, petName, petTypeLid, petBreedLid, petNotes) "
        "VALUES (1, 1, 'Biscuit', 9001, 9002, 'Nervous of dryers')",
        "INSERT INTO PetGroom (pgrId, pgrPetId, pgrName, pgrNotes) VALUES (1, 1, 'Teddy Bear Cut', 'Short legs')",
        "INSERT INTO Service (srvId, srvDescr, srvRate) VALUES (1, 'Bath and Dry', 20)",
        "INSERT INTO Service (srvId, srvDescr, srvRate) VALUES (2, 'Nail Clip', 8)",
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
        "aptGroomStyleId, aptNotes) VALUES (1, 1, '2026-03-05 00:00:00', '1899-12-30 10:30:00', "
        "'1899-12-30 01:30:00', 7, 1, 'Bring own towel')",
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsTimeTaken) VALUES (1, 1, '01:00')",
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsTimeTaken) VALUES (1, 2, '00:15')",
        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId) "
        "VALUES (2, 1, '2026-03-12 00:00:00', '1899-12-30 09:00:00', '1899-12-30 01:00:00', 7)",
    };
}

class SeededDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::NewTempDir(QStringLiteral("reports"));
        dbPath = QDir(dir).filePath(QStringLiteral("Quorvel.db"));
        // A failed assertion in SetUp() also keeps the test body from running.
        ASSERT_TRUE(QFile::copy(QDir(testsupport::BinDir()).filePath(QStringLiteral("blank.db")), dbPath));
        // QFile::copy carries the permissions over, so a read-only blank.db would give a copy that
        // cannot be seeded.
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The block ends the lives of db and q before removeDatabase() below; Qt requires that
            // no connection object or query is still using the name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            db.setDatabaseName(dbPath);
            ASSERT_TRUE(db.open());
            const QStringList sql = SeedStatements();
            QSqlQuery q(db);
            for (const QString& s : sql)
                ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    }

    // Runs one statement on the database, its ? bound to values in order.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        {
            // Has its own connection name and the same scoping as in SetUp(), and is closed again
            // after each call.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exec"));
            db.setDatabaseName(dbPath);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // An assertion in a helper leaves only the helper; the calling test goes on.
            ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << q.lastError().text().toStdString();
            for (const QVariant& v : values)
                q.addBindValue(v);
            // Expects rather than asserts, so that the connection is still removed after a failed
            // statement.
            EXPECT_TRUE(q.exec()) << sql.toStdString() << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("exec"));
    }

    // Renders to a PDF file of dir and returns its path.
    QString RenderPdf(const reports::ReportDocument& doc, int paperSizeCode, const QString& name)
    {
        const QString pdf = QDir(dir).filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The page setup has to be in place before print() starts painting.
        reports::SetupPrinter(printer, doc.report(), paperSizeCode);
        lastPages = doc.print(&printer);
        // Kept where asked, to look at the pages.
        const QString keep = qEnvironmentVariable("REPORTS_TEST_PDF_DIR");
        if (!keep.isEmpty()) {
            // QFile::copy does not overwrite, so the file of an earlier run is removed first.
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(pdf, QDir(keep).filePath(name));
        }
        return pdf;
    }

    QString dir;
    QString dbPath;
    // Holds what print() returned in the latest RenderPdf() call, and 0 before the first.
    int lastPages = 0;
};

}  // namespace reportstest
