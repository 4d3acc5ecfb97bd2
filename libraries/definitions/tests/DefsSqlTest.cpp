// DefsSql over a copy of the built Defs.db, with a few rows of a test form (id
// 90, beyond the program's forms) added where the shipped rows do not show a case.
#include "DefsSql.h"
#include "TestSupport.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Readable failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// Keeps a null and an empty text apart in failure messages.
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("NULL") : '"' + v.toString().toStdString() + '"');
}

namespace {

// The connection that DefsSql objects share is looked up by this name, so the name must be the one
// the class uses.
const QString kSharedConnection = QStringLiteral("ZXDefinitionsSql.Defs");

// Rewinds first, so the whole column is returned wherever the recordset stood.
QList<QVariant> Column(zx::Recordset rs, const QString& column)
{
    QList<QVariant> out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(column);
    return out;
}

// Turns ids into plain ints so they can be compared with short literal lists; a null becomes 0.
QList<int> Ints(const QList<QVariant>& values)
{
    QList<int> out;
    for (const QVariant& v : values)
        out << v.toInt();
    return out;
}


// Gives each test its own copy of Defs.db in a new folder. Rows added by one test therefore do not
// reach another, although the connection of DefsSql is shared by the process.
class DefsSqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString built = QDir(testsupport::BinDir()).filePath(QStringLiteral("Defs.db"));
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        path_ = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("Defs.db"));
        ASSERT_TRUE(QFile::copy(built, path_));
        // QFile::copy carries over the permissions of the built file, so a read-only original
        // would make the inserts fail.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Adds rows to the copy before the class opens it.
    void Insert(const QStringList& statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(path_);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& sql : statements)
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        // The inner block has ended by now, destroying the query and the handle, as Qt requires
        // before a connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    QString path_;
};

// A row is kept when its edition is null or equal to the current one and, at the same time, its
// mode is null or equal to the current one. The seven rows cover null, matching, other and empty
// values.
TEST_F(DefsSqlTest, FormFieldsKeepRowsOfTheEditionAndModeOrOfAll)
{
    // Field id = row; top = id, so the rows come back in id order.
    Insert({
        "INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobResourceOffset) VALUES (90, 0, 1, 0)",
        "INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlDataType, "
        "ctlType, ctlFieldTop, ctlEditionId, ctlMultiUserType) VALUES "
        "(90, 0, 1, 1, 4, 'S', 'T', 1, NULL, NULL),"
        "(90, 0, 2, 1, 4, 'S', 'T', 2, 'USA', NULL),"
        "(90, 0, 3, 1, 4, 'S', 'T', 3, 'UKG', NULL),"
        "(90, 0, 4, 1, 4, 'S', 'T', 4, NULL, 'M'),"
        "(90, 0, 5, 1, 4, 'S', 'T', 5, NULL, 'S'),"
        "(90, 0, 6, 1, 4, 'S', 'T', 6, '', ''),"
        "(90, 0, 7, 1, 4, 'S', 'T', 7, 'USA', 'M')",
    });
    DefsSql defs;
    defs.DSNName(path_);

    // Never set: empty texts, which only the rows for all (and the empty ones) match.
    EXPECT_EQ(Ints(Column(defs.SelectFormFields(90, 0), QStringLiteral("ctlFieldId"))), (QList<int>{1, 6}));

    struct Case {
        const char* edition;
        const char* mode;
        QList<int> fields;
    };
    // For USA and M, row 1 is for all, 2 matches the edition, 4 the mode and 7 both; 3 and 5
    // belong to others. Row 6 drops out because an empty text is not null and now equals neither
    // setting. With USA and S, row 7 goes too, since matching the edition alone is not enough.
    const Case cases[] = {
        {"USA", "M", {1, 2, 4, 7}},
        {"UKG", "M", {1, 3, 4}},
        {"USA", "S", {1, 2, 5}},
        {"INT", "S", {1, 5}},
    };
    for (const Case& c : cases) {
        defs.pEdition(QString::fromLatin1(c.edition));
        defs.pMultiUserType(QString::fromLatin1(c.mode));
        zx::Recordset rs = defs.SelectFormFields(90, 0);
        EXPECT_EQ(Ints(Column(rs, QStringLiteral("ctlFieldId"))), c.fields) << c.edition << " " << c.mode;
        // Column walked through its own argument; rs itself must still stand on a row for the
        // reads below.
        ASSERT_FALSE(rs.eof());
        // Field 4 of table 1 is cstLName of Customer. The view table comes from the FormObjects
        // row and the update table from the field's own row, so both joins are checked.
        EXPECT_EQ(rs.value(QStringLiteral("fldName")).toString(), QStringLiteral("cstLName"));
        EXPECT_EQ(rs.value(QStringLiteral("ViewTableName")).toString(), QStringLiteral("Customer"));
        EXPECT_EQ(rs.value(QStringLiteral("UpdateTableName")).toString(), QStringLiteral("Customer"));
    }
}

// The inserted rows go in with 2.60 first and 2.51 second, so the order of the result shows the
// sorting by version and not the order of insertion.
TEST_F(DefsSqlTest, FieldAdditionsAfterAVersionCompareAsText)
{
    Insert({
        "INSERT INTO DatabaseFieldAdditions (dbaTableId, dbaFieldId, dbaVersion, dbaInitialValue) "
        "SELECT fldTableId, fldId, '2.60', NULL FROM FieldMaster WHERE fldTableId = 1 AND fldName = 'cstMapRef'",
        "INSERT INTO DatabaseFieldAdditions (dbaTableId, dbaFieldId, dbaVersion, dbaInitialValue) "
        "SELECT fldTableId, fldId, '2.51', '0' FROM FieldMaster WHERE fldTableId = 2 AND fldName = 'petGroomAlert'",
    });
    DefsSql defs;
    defs.DSNName(path_);

    zx::Recordset after250 = defs.SelectDatabaseFieldAdditions(QStringLiteral("2.50"));
    EXPECT_EQ(Column(after250, QStringLiteral("fldName")),
              (QList<QVariant>{QStringLiteral("petGroomAlert"), QStringLiteral("cstMapRef")}));
    EXPECT_EQ(Column(after250, QStringLiteral("tblTableName")),
              (QList<QVariant>{QStringLiteral("Pet"), QStringLiteral("Customer")}));
    // Still reads the first row, petGroomAlert of 2.51, which was inserted with the starting value
    // '0'.
    EXPECT_EQ(after250.value(QStringLiteral("fldDataType")).toString(), QStringLiteral("B"));
    EXPECT_EQ(after250.value(QStringLiteral("dbaInitialValue")).toString(), QStringLiteral("0"));

    // "2.5" sorts before "2.50", so it gets the 2.50 columns; every version
    // sorts after the empty text.
    const QList<QVariant> after25 = Column(defs.SelectDatabaseFieldAdditions(QStringLiteral("2.5")),
                                           QStringLiteral("fldName"));
    EXPECT_TRUE(after25.contains(QStringLiteral("sopUseTax2")));
    // The comparison is strict: asking from 2.50 leaves out what 2.50 itself added.
    EXPECT_FALSE(Column(after250, QStringLiteral("fldName")).contains(QStringLiteral("sopUseTax2")));
    // 2.71 is the version of the shipped definitions, so nothing comes after it. New additions to
    // the data mean changing this number.
    EXPECT_EQ(defs.SelectDatabaseFieldAdditions(QStringLiteral("2.71")).recordCount(), 0);

    // Everything, in version order and then by table name: a 2.00 column of
    // Appointment first, the 2.60 test row last.
    zx::Recordset all = defs.SelectDatabaseFieldAdditions(QString());
    // The empty text also brings in the versions before 2.50, so there must be more rows than
    // after "2.5".
    EXPECT_GT(all.recordCount(), after25.size());
    EXPECT_EQ(all.valueAt(0, QStringLiteral("tblTableName")).toString(), QStringLiteral("Appointment"));
    EXPECT_EQ(all.valueAt(all.recordCount() - 1, QStringLiteral("fldName")).toString(), QStringLiteral("cstMapRef"));

    // Tables: by kind, then name.
    EXPECT_EQ(Column(defs.SelectDatabaseTableAdditions(QStringLiteral("1.00")), QStringLiteral("tblTableName")),
              (QList<QVariant>{QStringLiteral("CalendarDay"), QStringLiteral("Service"),
                               QStringLiteral("AppointmentServices"), QStringLiteral("PetPhotos")}));
    // Of the four tables, CalendarDay alone was added by a version later than 2.50.
    EXPECT_EQ(Column(defs.SelectDatabaseTableAdditions(QStringLiteral("2.50")), QStringLiteral("tblTableName")),
              (QList<QVariant>{QStringLiteral("CalendarDay")}));
}

// An unknown edition and an empty one both give an empty recordset and no error, so a caller has
// to check for a row before reading the version.
TEST_F(DefsSqlTest, DefVariablesOnlyForAKnownEdition)
{
    DefsSql defs;
    defs.DSNName(path_);
    zx::Recordset usa = defs.SelectDefVariables(QStringLiteral("USA"));
    ASSERT_EQ(usa.recordCount(), 1);
    // Tied to the shipped data: it must be changed whenever the definitions version is raised.
    EXPECT_EQ(usa.value(QStringLiteral("varDefsVersion")).toString(), QStringLiteral("2.71"));
    EXPECT_EQ(usa.value(QStringLiteral("ediDescr")).toString(), QStringLiteral("United States"));
    EXPECT_EQ(defs.SelectDefVariables(QStringLiteral("XYZ")).recordCount(), 0);
    EXPECT_EQ(defs.SelectDefVariables(QString()).recordCount(), 0);
}

// The sort order deliberately differs from the column order: column 3 sorts first, column 1
// second, and column 2 has no sort order at all.
TEST_F(DefsSqlTest, GridOrderLeavesOutUnsortedColumns)
{
    Insert({
        "INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdCaption, grdTableId, grdDbField, grdSortOrder, "
        "grdSortType) VALUES "
        "(90, 0, 1, 'Last', 1, 4, 2, 'A'),"
        "(90, 0, 2, 'First', 1, 3, NULL, NULL),"
        "(90, 0, 3, 'Id', 1, 1, 1, 'D')",
    });
    DefsSql defs;
    defs.DSNName(path_);
    zx::Recordset order = defs.SelectFormGridOrder(90, 0);
    // cstId has sort order 1 and cstLName 2; cstFName, with a null sort order, is left out.
    EXPECT_EQ(Column(order, QStringLiteral("fldName")),
              (QList<QVariant>{QStringLiteral("cstId"), QStringLiteral("cstLName")}));
    EXPECT_EQ(Column(order, QStringLiteral("grdSortType")),
              (QList<QVariant>{QStringLiteral("D"), QStringLiteral("A")}));
    // The grid itself keeps all three columns, in the order of their column numbers.
    EXPECT_EQ(Column(defs.SelectFormGrid(90, 0), QStringLiteral("fldName")),
              (QList<QVariant>{QStringLiteral("cstLName"), QStringLiteral("cstFName"), QStringLiteral("cstId")}));
}

// Checks the number, text and source of the error, and that a failed DSNName does not open a
// connection that was closed before.
TEST_F(DefsSqlTest, MissingDefinitionsFileRaises10400)
{
    // Asks whether the connection exists before fetching it, and passes false so that fetching it
    // does not open it, which would spoil the check at the end.
    const bool openBefore = QSqlDatabase::contains(kSharedConnection)
                            && QSqlDatabase::database(kSharedConnection, false).isOpen();
    DefsSql defs;
    const QString missing = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("Defs.db"));
    // The second path is the folder that should hold the file: a path that is not a file must fail
    // in the same way as one that is missing.
    for (const QString& path : {missing, QFileInfo(missing).path()}) {
        const zx::ZXError e = testsupport::Raised([&] { defs.DSNName(path); });
        EXPECT_EQ(e.number(), 10400);
        EXPECT_EQ(e.description(), QStringLiteral("Cannot find the definitions database at location '%1'.").arg(path));
        EXPECT_EQ(e.source(), QStringLiteral("ZXDefinitionsSql - DSNName Property Let"));
    }
    // The connection stays closed: a reading member fails under its own name.
    // (When the whole program runs in one process, an earlier test has opened it.)
    if (!openBefore) {
        // The error must carry the name of the reading member, showing that each call relabels its
        // own failure.
        const zx::ZXError e = testsupport::Raised([&] { defs.SelectComboLists(); });
        EXPECT_EQ(e.source(), QStringLiteral("ZXDefinitionsSql - SelectComboLists"));
    }
}

// Covers a full row, a row of nulls, no row at all and values out of range, and checks each time
// which arguments were written.
TEST_F(DefsSqlTest, GetFormReadsTheRowOrLeavesTheArguments)
{
    Insert({
        "INSERT INTO FormMaster (frmId, frmHeight, frmWidth, frmAllowedActions, frmDefaultFieldId) VALUES "
        "(91, 5000, 7000, 'NSD', 12), (92, -1, -1, NULL, NULL), (93, 5000, 7000, 'N', 40000), "
        "(94, 3000000000, 7000, 'N', 1)",
    });
    DefsSql defs;
    defs.DSNName(path_);

    struct Case {
        qint16 form;
        bool found;
        qint32 height, width;
        QVariant actions;
        qint16 defaultField;
    };
    // Form 92 shows that the two nullable columns differ: null actions are passed on as null,
    // while a null default field leaves the caller's value alone. Its -1 height and width are
    // ordinary values and come back unchanged.
    const Case cases[] = {
        {91, true, 5000, 7000, QStringLiteral("NSD"), 12},
        {92, true, -1, -1, QVariant(), 33},  // NULL actions; NULL default field leaves it
        {99, false, 11, 22, QStringLiteral("keep"), 33},  // no row: all four untouched
    };
    for (const Case& c : cases) {
        // The starting values occur in none of the rows, so an argument written by mistake is
        // noticed.
        qint32 height = 11, width = 22;
        QVariant actions = QStringLiteral("keep");
        qint16 defaultField = 33;
        EXPECT_EQ(defs.GetForm(c.form, height, width, actions, &defaultField), c.found) << c.form;
        EXPECT_EQ(height, c.height) << c.form;
        EXPECT_EQ(width, c.width) << c.form;
        // A null and an empty text both convert to an empty string, so being null is compared
        // separately.
        EXPECT_EQ(actions.isNull(), c.actions.isNull()) << c.form;
        EXPECT_EQ(actions.toString(), c.actions.toString()) << c.form;
        EXPECT_EQ(defaultField, c.defaultField) << c.form;
    }

    // The default field id is optional.
    qint32 height = 0, width = 0;
    QVariant actions;
    EXPECT_TRUE(defs.GetForm(91, height, width, actions));
    EXPECT_EQ(height, 5000);

    // A value too wide for its argument overflows, and nothing is written.
    for (qint16 form : {qint16(93), qint16(94)}) {
        // Form 93 has a default field of 40000, above the 32767 a qint16 holds; form 94 has a
        // height of 3000000000, above the 2147483647 of a qint32. In form 93 the height is valid,
        // yet h must stay 11, so GetForm has to convert every value before it writes one.
        qint32 h = 11, w = 22;
        QVariant a = QStringLiteral("keep");
        qint16 d = 33;
        const zx::ZXError e = testsupport::Raised([&] { defs.GetForm(form, h, w, a, &d); });
        // Number 6 is the overflow error.
        EXPECT_EQ(e.number(), 6) << form;
        EXPECT_EQ(e.source(), QStringLiteral("ZXDefinitionsSql - GetForm"));
        EXPECT_EQ(h, 11);
        EXPECT_EQ(d, 33);
    }
}

// One object keeps the parameter values of its next command in a member list. Moving between
// commands with two arguments, one and none shows that no value or count is left over from the
// command before.
TEST_F(DefsSqlTest, CommandsOfDifferentSizesRunOneAfterAnother)
{
    Insert({
        "INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobResourceOffset) VALUES (90, 0, 1, 0)",
        "INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlDataType, "
        "ctlType) VALUES (90, 0, 1, 1, 4, 'S', 'T')",
        "INSERT INTO ScreenGrids (grdFormId, grdId, grdColumnNbr, grdTableId, grdDbField, grdFieldId) VALUES "
        "(90, 0, 1, 1, 4, 1), (90, 0, 2, 1, 3, 2)",
    });
    DefsSql defs;
    defs.DSNName(path_);
    defs.pEdition(QStringLiteral("USA"));
    defs.pMultiUserType(QStringLiteral("S"));
    EXPECT_EQ(defs.SelectFormGrid(90, 0).recordCount(), 2);
    EXPECT_EQ(defs.SelectFormFields(90, 0).recordCount(), 1);
    // The number of combo lists in the shipped data; it changes when a list is added or removed.
    EXPECT_EQ(defs.SelectComboLists().recordCount(), 43);
    EXPECT_EQ(defs.SelectFormObjects(90).recordCount(), 1);
    // Form 90 has no object 1: an empty result, not an error.
    EXPECT_EQ(defs.SelectFormFields(90, 1).recordCount(), 0);
    // Repeats the first call after commands of other sizes and must give the same count.
    EXPECT_EQ(defs.SelectFormGrid(90, 0).recordCount(), 2);

    // A second object reads through the same connection.
    DefsSql other;
    // This object has had no DSNName call, so the rows can only come through the connection opened
    // by the other one.
    EXPECT_EQ(other.SelectFormObjects(90).value(QStringLiteral("tblTableName")).toString(), QStringLiteral("Customer"));
}

}  // namespace

// The rows read are those of the file opened last, in the edition and mode set
// last, and every recordset handed out starts on its first row.
TEST_F(DefsSqlTest, ReadsFollowTheFileEditionAndModeSetLast)
{
    // Copied before the inserts, so this file has no rows for form 90 and the two files can be
    // told apart by their results.
    const QString plain = QDir(testsupport::NewTempDir()).filePath(QStringLiteral("Defs.db"));
    ASSERT_TRUE(QFile::copy(path_, plain));
    Insert({
        "INSERT INTO FormObjects (fobFormId, fobObjectIndex, fobViewTableId, fobResourceOffset) VALUES (90, 0, 1, 0)",
        "INSERT INTO ScreenFieldControls (ctlFormId, ctlObjectId, ctlFieldId, ctlUpdateTableId, ctlDbField, ctlDataType, "
        "ctlType, ctlFieldTop, ctlEditionId, ctlMultiUserType) VALUES "
        "(90, 0, 1, 1, 4, 'S', 'T', 1, NULL, NULL),"
        "(90, 0, 2, 1, 4, 'S', 'T', 2, 'USA', NULL)",
    });
    DefsSql defs;
    // Runs the command anew at each call, so it sees the file and edition set just before.
    const auto fields = [&] { return Ints(Column(defs.SelectFormFields(90, 0), QStringLiteral("ctlFieldId"))); };
    struct Step {
        QString file;
        const char* edition;
        QList<int> fields;
    };
    // Each step changes the file or the edition, not both. Rows kept from the step before would
    // show at once: {1, 2} instead of none in the plain file, or row 2 still there under UKG.
    const Step steps[] = {{path_, "USA", {1, 2}}, {plain, "USA", {}},  {path_, "USA", {1, 2}},
                          {path_, "UKG", {1}},    {path_, "USA", {1, 2}}};
    for (const Step& step : steps) {
        // Adds the file and edition to any failure below, since the two checks look alike in every
        // step.
        SCOPED_TRACE(step.file.toStdString() + " " + step.edition);
        defs.DSNName(step.file);
        defs.pEdition(QString::fromLatin1(step.edition));
        EXPECT_EQ(fields(), step.fields);
        // The second read checks that running the same command again with nothing changed gives
        // the same rows.
        EXPECT_EQ(fields(), step.fields);
    }

    // A recordset read through or closed leaves the next one whole.
    zx::Recordset first = defs.SelectFormFields(90, 0);
    first.moveLast();
    // Moves past the last row, so the recordset is at its end when it is closed.
    first.moveNext();
    EXPECT_TRUE(first.eof());
    first.close();
    zx::Recordset again = defs.SelectFormFields(90, 0);
    // Had the second recordset shared its state with the first, it would be closed or at its end
    // here.
    ASSERT_TRUE(again.isOpen());
    EXPECT_EQ(again.recordCount(), 2);
    ASSERT_FALSE(again.eof());
    // Starts on field 1, the row with the smallest top, without a call to moveFirst.
    EXPECT_EQ(again.value(QStringLiteral("ctlFieldId")).toInt(), 1);
}
