// The schema upgrade: additions, template tables and views, one transaction.
#include "UpgradeTestSupport.h"

using namespace upgradetest;

namespace {

// Every row of every table, for before-and-after comparisons.
QString contents(const QString& path)
{
    Db db(path);
    QString out;
    for (const zxschema::SchemaObject& t : zxschema::Tables(db.db())) {
        if (t.name == QLatin1String("sqlite_sequence"))
            continue;
        out += t.name + QLatin1Char('\n');
        QStringList lines;
        for (const QVariantList& r : db.rows(QStringLiteral("SELECT * FROM %1").arg(zxschema::Ident(t.name)))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            lines << cells.join(QLatin1Char('|'));
        }
        lines.sort();
        out += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return out;
}

zx::Recordset fieldRows(const QList<QVariantList>& rows)
{
    return zx::Recordset({QStringLiteral("tblTableName"), QStringLiteral("fldName"), QStringLiteral("fldDataType"),
                          QStringLiteral("fldLength"), QStringLiteral("fldDefaultValue"),
                          QStringLiteral("dbaInitialValue")},
                         rows);
}

zx::Recordset tableRows(const QStringList& tables)
{
    QList<QVariantList> rows;
    for (const QString& t : tables)
        rows << QVariantList{t, 1};
    return zx::Recordset({QStringLiteral("tblTableName"), QStringLiteral("tblType")}, rows);
}

class UpgradeEngine : public UpgradeTest {
protected:
    // A current database, upgraded with the given additions as from 2.71.
    bool run(const QString& path, zx::Recordset fields, zx::Recordset tables, const QString& told = QStringLiteral("2.71"))
    {
        Database database;
        return database.UpdateDatabaseVersion(path, QString(), BlankDb(), fields, tables, told);
    }
    QString current()
    {
        const QString path = dir + QStringLiteral("/Quorvel.db");
        QFile::remove(path);
        QFile::copy(BlankDb(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

// A version, and whether its additions are the definitions' own rows or the
// wider history of the tests.
class EveryVersion : public UpgradeTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    void SetUp() override
    {
        UpgradeTest::SetUp();
        useDefinitions = std::get<1>(GetParam());
        if (!useDefinitions)
            history = fixtures::WiderHistory();
    }
};

}  // namespace

// A database of each version the conversions name comes out with the template's
// tables, columns, views and indexes and the current version; a second run
// changes no row.
TEST_P(EveryVersion, UpgradesToTheTemplateSchemaAndASecondRunChangesNothing)
{
    const QString version = QLatin1String(std::get<0>(GetParam()));
    const QString path = makeOld(version);
    {
        Db db(path);
        if (db.hasColumn(QStringLiteral("SystemOptions"), QStringLiteral("sopCountrySid")))
            db.exec(QStringLiteral("UPDATE SystemOptions SET sopCountrySid = 210, sopEdition = 'USA'"));
        if (db.hasColumn(QStringLiteral("SystemOptions"), QStringLiteral("sopTaxRate")))
            db.exec(QStringLiteral("UPDATE SystemOptions SET sopTaxRate = 8"));
    }
    ASSERT_TRUE(upgrade(path, version));
    const QStringList diff = schemaDifferences(path);
    EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
    Db(path).exec(QStringLiteral("PRAGMA integrity_check"));
    EXPECT_EQ(Db(path).scalar(QStringLiteral("SELECT sopDbVersion FROM SystemOptions")).toString(), "2.71");

    const QString before = contents(path);
    steps.clear();
    ASSERT_TRUE(upgrade(path, version));
    EXPECT_TRUE(blocks().isEmpty()) << blocks().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(contents(path), before);
    EXPECT_TRUE(schemaDifferences(path).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion,
                         ::testing::Combine(::testing::Values("1.99", "2.00", "2.10", "2.20", "2.21", "2.30", "2.40",
                                                              "2.50", "2.51", "2.60", "2.71"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string s = std::get<0>(info.param);
                             std::replace(s.begin(), s.end(), '.', '_');
                             return "V" + s + (std::get<1>(info.param) ? "_Definitions" : "_WiderHistory");
                         });

// Broken off at any point, the upgrade leaves the file as it was, to the byte,
// closes its window and can run again.
TEST_F(UpgradeEngine, FailingHalfWayLeavesTheFileByteIdentical)
{
    const QStringList points = {QStringLiteral("Upgrade:FieldsAdded"), QStringLiteral("Upgrade:TablesAdded"),
                                QStringLiteral("Upgrade:QueriesReplaced"), QStringLiteral("Step 12"),
                                QStringLiteral("Step 16"), QStringLiteral("Block 2.50"),
                                QStringLiteral("Upgrade:ConversionsDone"), QStringLiteral("Upgrade:BeforeCommit")};
    const QString path = makeOld(QStringLiteral("1.99"));
    Db(path).insert(QStringLiteral("Appointment"), {{"aptSubTotal", 10}, {"aptTotalCost", 10}, {"aptDiscount", 0},
                                                    {"aptTaxRate", 0}, {"aptNotes", "keep"}});
    const QByteArray hash = FileHash(path);
    for (const QString& point : points) {
        SCOPED_TRACE(point.toStdString());
        failAt = point;
        const zx::ZXError e = Raised([&] { upgrade(path, QStringLiteral("1.99")); });
        EXPECT_EQ(e.number(), 9999);
        EXPECT_EQ(e.source(), "ZXDatabase - UpdateDatabaseVersion");
        EXPECT_EQ(FileHash(path), hash);
        EXPECT_FALSE(progressWindowShown());
    }
    failAt.clear();
    ASSERT_TRUE(upgrade(path, QStringLiteral("1.99")));
    EXPECT_TRUE(schemaDifferences(path).isEmpty());
}

// The window runs its bar through the four steps, ends with the success text and
// an enabled OK, and the upgrade waits for OK before it returns.
TEST_F(UpgradeEngine, ProgressWindowShowsTheStepsAndWaitsForOK)
{
    const QString path = makeOld(QStringLiteral("2.60"));
    ASSERT_TRUE(upgrade(path, QStringLiteral("2.60")));
    EXPECT_EQ(progressCaption, "Upgrade Database");
    EXPECT_EQ(bar, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(finalMessage, "Your database has been upgraded successfully!  Click OK to continue.");
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(events.last(), "WaitOK");
    EXPECT_FALSE(progressWindowShown());
}

// With no additions the bar still runs, the template's views are put in, and
// the conversions still run.
TEST_F(UpgradeEngine, EmptyAdditionsStillReplaceViewsAndConvert)
{
    const QString path = current();
    {
        Db db(path);
        db.exec(QStringLiteral("DROP VIEW qApptList"));
        db.exec(QStringLiteral("UPDATE SystemOptions SET sopDbVersion = '2.70'"));
    }
    ASSERT_TRUE(run(path, fieldRows({}), tableRows({}), QStringLiteral("2.70")));
    EXPECT_EQ(bar, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(schemaDifferences(path).isEmpty());
    EXPECT_EQ(blocks(), QStringList{QStringLiteral("2.71")});
    EXPECT_EQ(pauses, QList<qint32>{4});
    EXPECT_EQ(Db(path).scalar(QStringLiteral("SELECT sopDbVersion FROM SystemOptions")).toString(), "2.71");
}

// An address view of an older form: the customer joined to its city.
const char* const OlderCustAddress =
    "SELECT Customer.cstId, Customer.cstLName AS cstLastFirstName, Customer.cstFName AS cstFirstLastName, "
    "city.lstValue AS cstAddressMultiLine, Customer.cstWphone AS WorkPhone "
    "FROM Customer LEFT JOIN ListValues AS city ON city.lstId = Customer.cstCityLid";

// The four live address views belong to the database's edition: the upgrade
// makes each from its edition's template, in the template's present form,
// whatever the template database's live views say; a live view missing from
// the file is made too.
TEST_F(UpgradeEngine, LiveAddressViewsKeepTheirEdition)
{
    const QString path = current();
    Database().ChangeDatabaseEdition(path, QString(), 36);
    {
        Db db(path);
        db.exec(QStringLiteral("DROP VIEW vwEmployeeAddress"));
        db.exec(QStringLiteral("DROP VIEW vwApptTimes"));
        for (const char* view : {"vwCANCustAddress", "vwCustAddress"}) {
            db.exec(QStringLiteral("DROP VIEW %1").arg(QLatin1String(view)));
            db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(QLatin1String(view), QLatin1String(OlderCustAddress)));
        }
    }
    ASSERT_TRUE(run(path, fieldRows({}), tableRows({})));
    Db db(path);
    Db blank(BlankDb());
    for (const QString& base : basQuorvel::AddressViewBases()) {
        SCOPED_TRACE(base.toStdString());
        const QString live = zxschema::ViewBody(zxschema::ObjectSql(db.db(), "view", QStringLiteral("vw") + base));
        const QString can = zxschema::ViewBody(zxschema::ObjectSql(blank.db(), "view", QStringLiteral("vwCAN") + base));
        EXPECT_EQ(zxschema::Normalised(live), zxschema::Normalised(can));
    }
    EXPECT_TRUE(zxschema::HasView(db.db(), "vwApptTimes"));
}

// A database of the current version made before a view took its present form
// takes the template's, and its live address views their edition's (the UK
// one here) at the next start; a view of its own stays; a second start, or a
// file that cannot be opened, changes nothing.
TEST_F(UpgradeEngine, CurrentDatabaseTakesTheViewsInTheirPresentForm)
{
    const QString path = current();
    ASSERT_EQ(Database().ChangeDatabaseEdition(path, QString(), 209), QStringLiteral("UKG"));
    {
        Db db(path);
        for (const char* view : {"vwUKGCustAddress", "vwCustAddress", "vwINTCustAddress"}) {
            db.exec(QStringLiteral("DROP VIEW %1").arg(QLatin1String(view)));
            db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(QLatin1String(view), QLatin1String(OlderCustAddress)));
        }
        db.exec(QStringLiteral("DROP VIEW qApptList"));
        db.exec(QStringLiteral("CREATE VIEW vwOwn AS SELECT cstId FROM Customer"));
    }
    Database database;
    EXPECT_EQ(database.ReplaceChangedViews(path, BlankDb()), 4);
    {
        Db db(path);
        Db blank(BlankDb());
        const auto body = [](Db& d, const char* view) {
            return zxschema::Normalised(zxschema::ViewBody(zxschema::ObjectSql(d.db(), "view", QLatin1String(view))));
        };
        for (const char* view : {"vwUKGCustAddress", "vwINTCustAddress", "qApptList"})
            EXPECT_EQ(body(db, view), body(blank, view)) << view;
        EXPECT_EQ(body(db, "vwCustAddress"), body(blank, "vwUKGCustAddress"));
        EXPECT_TRUE(zxschema::HasView(db.db(), "vwOwn"));
    }
    EXPECT_EQ(database.ReplaceChangedViews(path, BlankDb()), 0);
    EXPECT_EQ(database.ReplaceChangedViews(dir + QStringLiteral("/missing.db"), BlankDb()), 0);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/missing.db")));
}

// Field additions the template lacks take their type from the data type code;
// an initial value goes into every row of a column the run made, "CurrentTime"
// as the date (date column) or the date and time text (text column).
TEST_F(UpgradeEngine, FieldAdditionsByDataTypeCode)
{
    const QString path = current();
    Db(path).insert("Customer", {{"cstLName", "Ames"}});
    ASSERT_TRUE(run(path,
                    fieldRows({{"Customer", "cstColourX", "L", QVariant(), QVariant(), QVariant()},
                               {"Customer", "cstCodeX", "S", 0, "\"AB\"", "X1"},
                               {"Customer", "cstSeenX", "D", QVariant(), QVariant(), "CurrentTime"},
                               {"Customer", "cstSeenTextX", "S", 40, QVariant(), "CurrentTime"},
                               {"Customer", "cstFlagX", "B", QVariant(), "True", QVariant()},
                               {"Customer", "cstMoneyX", "C", QVariant(), QVariant(), "12.5"}}),
                    tableRows({})));
    Db db(path);
    const QString sql = zxschema::ObjectSql(db.db(), "table", "Customer");
    EXPECT_EQ(zxschema::ColumnDefinition(sql, "cstColourX"), "cstColourX TEXT COLLATE NOCASE");
    EXPECT_EQ(zxschema::ColumnDefinition(sql, "cstCodeX"), "cstCodeX TEXT COLLATE NOCASE DEFAULT 'AB'");
    EXPECT_EQ(zxschema::ColumnDefinition(sql, "cstSeenTextX"), "cstSeenTextX TEXT(40) COLLATE NOCASE");
    EXPECT_EQ(zxschema::ColumnDefinition(sql, "cstFlagX"), "cstFlagX INTEGER NOT NULL DEFAULT -1 CHECK (cstFlagX IN (0, -1))");
    const auto row = db.rows("SELECT cstCodeX, cstSeenX, cstSeenTextX, cstFlagX, cstMoneyX FROM Customer").first();
    EXPECT_EQ(row[0].toString(), "X1");
    EXPECT_EQ(row[1].toString(), "2024-03-15 00:00:00");
    EXPECT_TRUE(row[2].toString().contains("2024") && row[2].toString().contains("10:30")) << row[2].toString().toStdString();
    EXPECT_EQ(row[3].toInt(), -1);
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 12.5);
}

// An older database upgrades in every locale: "CurrentTime" goes into a date
// column as today's date in the database's own form, never through the text of
// the locale and back.
TEST_F(UpgradeEngine, OlderDatabaseUpgradesInEveryLocale)
{
    const QLocale previous;
    for (const char* name : {"en_US", "de_DE", "es_ES", "ja_JP", "hu_HU", "C"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QString path = makeOld("2.20", QString(), QStringLiteral("Quorvel-%1.db").arg(QLatin1String(name)));
        {
            Db db(path);
            db.exec("UPDATE SystemOptions SET sopCountrySid = 210");
        }
        bool ok = false;
        EXPECT_NO_THROW(ok = upgrade(path, "2.20"));
        EXPECT_TRUE(ok);
        Db db(path);
        EXPECT_EQ(db.scalar("SELECT sopLastBackup FROM SystemOptions").toString(), "2024-03-15 00:00:00");
    }
    QLocale::setDefault(previous);
}

// A column that exists already is left as it is, values included: only a
// column the run made receives the initial value.
TEST_F(UpgradeEngine, ExistingColumnKeepsItsValues)
{
    const QString path = current();
    Db(path).insert("Customer", {{"cstLName", "Ames"}, {"cstRemindTypeSid", 3}});
    ASSERT_TRUE(run(path, fieldRows({{"Customer", "cstRemindTypeSid", "N", QVariant(), QVariant(), "2"}}), tableRows({})));
    EXPECT_EQ(Db(path).scalar("SELECT cstRemindTypeSid FROM Customer").toInt(), 3);
}

// An unknown data type code, lower case included, fails the upgrade with 10201
// naming it and leaves the file as it was; so does a column for a table the
// database lacks.
TEST_F(UpgradeEngine, BadAdditionsFailAndChangeNothing)
{
    const QString path = current();
    const QByteArray hash = FileHash(path);
    for (const char* code : {"s", "X", ""}) {
        const zx::ZXError e = Raised([&] {
            run(path, fieldRows({{"Customer", "cstOkX", "N", QVariant(), QVariant(), QVariant()},
                                 {"Customer", "cstBadX", QString::fromLatin1(code), QVariant(), QVariant(), QVariant()}}),
                tableRows({}));
        });
        EXPECT_EQ(e.number(), 10201);
        EXPECT_EQ(e.description(), QStringLiteral("An unknown datatype parameter, '%1', was passed to this function.")
                                       .arg(QLatin1String(code)));
        EXPECT_EQ(e.source(), "ZXDatabase - UpdateDatabaseVersion");
        EXPECT_EQ(FileHash(path), hash);
    }
    EXPECT_EQ(Raised([&] {
                  run(path, fieldRows({{"NoSuchTable", "x", "N", QVariant(), QVariant(), QVariant()}}), tableRows({}));
              }).number(),
              3265);
    EXPECT_EQ(Raised([&] { run(path, fieldRows({}), tableRows({"NoSuchTable"})); }).number(), 3265);
    EXPECT_EQ(FileHash(path), hash);
    zx::Recordset noFields = fieldRows({}), noTables = tableRows({});
    EXPECT_EQ(Raised([&] { Database().UpdateDatabaseVersion(path, "secret", BlankDb(), noFields, noTables, "2.71"); })
                  .number(),
              10207);
}

// A new auto-number column, or a key that differs from the template's, cannot be
// altered in place: the table is rebuilt with its rows, numbered in their order.
TEST_F(UpgradeEngine, KeyChangesRebuildTheTable)
{
    const QString path = current();
    {
        Db db(path);
        db.exec("CREATE TABLE Extra (exName TEXT)");
        db.exec("INSERT INTO Extra (exName) VALUES ('a'), ('b'), ('c')");
        // Codes keyed the other way round, as an older file might have them.
        zxschema::WithoutViews(db.db(), [&] {
            zxschema::RebuildTable(db.db(), "SystemValues",
                                   "CREATE TABLE SystemValues (svlTypeId INTEGER NOT NULL, svlId INTEGER NOT NULL, "
                                   "svlValue TEXT(100) COLLATE NOCASE, PRIMARY KEY (svlId, svlTypeId))");
        });
    }
    const qint64 codes = Db(path).scalar("SELECT count(*) FROM SystemValues").toLongLong();
    ASSERT_TRUE(run(path, fieldRows({{"Extra", "exId", "A", QVariant(), QVariant(), QVariant()}}), tableRows({})));
    Db db(path);
    EXPECT_EQ(db.rows("SELECT exId, exName FROM Extra ORDER BY exId"),
              (QList<QVariantList>{{1, "a"}, {2, "b"}, {3, "c"}}));
    EXPECT_TRUE(zxschema::IsAutoNumber(db.db(), "Extra", "exId"));
    EXPECT_EQ(zxschema::PrimaryKey(db.db(), "SystemValues"), (QStringList{"svltypeid", "svlid"}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SystemValues").toLongLong(), codes);
}

// A new table comes from the template with its rows; one the database has
// already keeps its rows; a template table without rows arrives empty.
TEST_F(UpgradeEngine, NewTablesFromTheTemplate)
{
    const QString path = current();
    {
        Db db(path);
        db.exec("DROP TABLE RunTypes");
        db.exec("DROP TABLE Run");
        db.exec("INSERT INTO PetPhotos (pphPetId, pphFilename) VALUES (1, 'a.jpg')");
    }
    ASSERT_TRUE(run(path, fieldRows({}), tableRows({"PetPhotos", "Run", "RunTypes"})));
    Db db(path);
    EXPECT_EQ(db.rows("SELECT rtpId, rtpDescr FROM RunTypes ORDER BY rtpId"),
              (QList<QVariantList>{{1, "Small Run"}, {2, "Medium Run"}, {3, "Large Run"}}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Run").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM PetPhotos").toInt(), 1);
    EXPECT_TRUE(schemaDifferences(path).isEmpty());
}

// A database of the current version made before the partial indexes joined the
// schema gets them (as the template writes them) once; an index of its own name
// stays as it is; a file that cannot be opened is left alone.
TEST_F(UpgradeEngine, CurrentDatabaseGainsTheIndexesItLacks)
{
    const QString path = current();
    const QStringList added = {QStringLiteral("ixAppointmentBooked"), QStringLiteral("ixCustomerBlankName"),
                               QStringLiteral("ixPetBlankName")};
    {
        Db db(path);
        for (const QString& ix : added)
            db.exec(QStringLiteral("DROP INDEX %1").arg(ix));
        db.exec(QStringLiteral("DROP INDEX ixPetCustomer"));
        db.exec(QStringLiteral("CREATE INDEX ixPetCustomer ON Pet (petName)"));  // its own, by that name
    }
    Database database;
    EXPECT_EQ(database.AddMissingIndexes(path, BlankDb()), 3);
    {
        Db db(path);
        Db blank(BlankDb());
        for (const QString& ix : added)
            EXPECT_EQ(zxschema::ObjectSql(db.db(), QStringLiteral("index"), ix),
                      zxschema::ObjectSql(blank.db(), QStringLiteral("index"), ix))
                << ix.toStdString();
        EXPECT_EQ(zxschema::ObjectSql(db.db(), QStringLiteral("index"), QStringLiteral("ixPetCustomer")),
                  QStringLiteral("CREATE INDEX ixPetCustomer ON Pet (petName)"));
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(database.AddMissingIndexes(path, BlankDb()), 0);

    // A file that cannot be opened: nothing added, nothing raised.
    EXPECT_EQ(database.AddMissingIndexes(dir + QStringLiteral("/missing.db"), BlankDb()), 0);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/missing.db")));
    {
        Db db(path);
        db.exec(QStringLiteral("DROP INDEX ixPetBlankName"));
    }
    EXPECT_EQ(database.AddMissingIndexes(path, BlankDb()), 1);
}

// The start's one routine brings all three on one pair of connections: the
// index, the view and the column a current database lacks; a second run and a
// file that cannot be opened change nothing.
TEST_F(UpgradeEngine, CurrentDatabaseGainsItsIndexesViewsAndColumnsAtOnce)
{
    const QString path = current();
    {
        Db db(path);
        db.exec(QStringLiteral("DROP INDEX ixPetBlankName"));
        db.exec(QStringLiteral("DROP VIEW qApptList"));
        db.exec(QStringLiteral("ALTER TABLE ListValues DROP COLUMN lstIsSystem"));
    }
    Database database;
    EXPECT_EQ(database.AddMissingSchema(path, BlankDb()), QStringList{QStringLiteral("ListValues.lstIsSystem")});
    {
        Db db(path);
        Db blank(BlankDb());
        for (const auto& [type, name] : {std::pair{"index", "ixPetBlankName"}, std::pair{"view", "qApptList"}})
            EXPECT_EQ(zxschema::ObjectSql(db.db(), QLatin1String(type), QLatin1String(name)),
                      zxschema::ObjectSql(blank.db(), QLatin1String(type), QLatin1String(name)))
                << name;
        EXPECT_TRUE(zxschema::HasColumn(db.db(), QStringLiteral("ListValues"), QStringLiteral("lstIsSystem")));
    }
    EXPECT_TRUE(database.AddMissingSchema(path, BlankDb()).isEmpty());
    EXPECT_EQ(database.AddMissingIndexes(path, BlankDb()) + database.ReplaceChangedViews(path, BlankDb()), 0);
    EXPECT_TRUE(database.AddMissingSchema(dir + QStringLiteral("/missing.db"), BlankDb()).isEmpty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/missing.db")));
}

// The schema's names are compared without case, as SQLite compares them: a
// column or an index the database writes in other letters is the template's,
// and nothing is added twice.
TEST_F(UpgradeEngine, CurrentDatabaseNamesInOtherCaseAreTheTemplates)
{
    const QString path = current();
    {
        Db db(path);
        db.exec(QStringLiteral("ALTER TABLE ListValues RENAME COLUMN lstIsSystem TO LSTISSYSTEM"));
        const QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ixPetBlankName'")).toString();
        db.exec(QStringLiteral("DROP INDEX ixPetBlankName"));
        db.exec(QString(sql).replace(QStringLiteral("ixPetBlankName"), QStringLiteral("IXPETBLANKNAME")));
    }
    Database database;
    EXPECT_TRUE(database.AddMissingColumns(path, BlankDb()).isEmpty());
    EXPECT_EQ(database.AddMissingIndexes(path, BlankDb()), 0);
}

// A database of the current version made before a column joined the schema gets
// it as the template defines it, its rows taking the column's default; a column
// of its own stays; a file that cannot be opened is left alone.
TEST_F(UpgradeEngine, CurrentDatabaseGainsTheColumnsItLacks)
{
    const QString path = current();
    {
        Db db(path);
        db.exec(QStringLiteral("ALTER TABLE ListValues DROP COLUMN lstIsSystem"));
        db.exec(QStringLiteral("ALTER TABLE ListValues ADD COLUMN lstOwn TEXT"));
    }
    Database database;
    EXPECT_EQ(database.AddMissingColumns(path, BlankDb()), QStringList{QStringLiteral("ListValues.lstIsSystem")});
    {
        Db db(path);
        Db blank(BlankDb());
        const QString table = QStringLiteral("ListValues");
        EXPECT_EQ(zxschema::ColumnDefinition(zxschema::ObjectSql(db.db(), QStringLiteral("table"), table),
                                             QStringLiteral("lstIsSystem")),
                  zxschema::ColumnDefinition(zxschema::ObjectSql(blank.db(), QStringLiteral("table"), table),
                                             QStringLiteral("lstIsSystem")));
        EXPECT_TRUE(zxschema::HasColumn(db.db(), table, QStringLiteral("lstOwn")));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ListValues WHERE lstIsSystem <> 0")).toInt(), 0);
        EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM ListValues")).toInt(), 0);
    }
    EXPECT_TRUE(database.AddMissingColumns(path, BlankDb()).isEmpty());
    EXPECT_TRUE(database.AddMissingColumns(dir + QStringLiteral("/missing.db"), BlankDb()).isEmpty());
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/missing.db")));
}
