// The data conversions of the older versions, on databases of those versions.
#include "UpgradeTestSupport.h"

#include <QSqlQuery>
#include <cmath>

using namespace upgradetest;

namespace {

struct Ids {
    qint64 ponsonby = 0, mtEden = 0;
    qint64 ames = 0, baker = 0, cole = 0;
    qint64 vetCo = 0, feedCo = 0;
    qint64 rex = 0, blank = 0, none = 0;
    qint64 a1 = 0, a2 = 0, a3 = 0, a4 = 0;
    qint64 invoice = 0;
};

// A database of 1.99 with a row for each thing the conversions touch.
Ids seed199(Db& db)
{
    Ids i;
    i.ponsonby = db.insert("ListValues", {{"lstTypeId", 13}, {"lstValue", "Ponsonby"}, {"lstText2", "Auckland"}, {"lstText3", "1011"}});
    i.mtEden = db.insert("ListValues", {{"lstTypeId", 13}, {"lstValue", "Mt Eden"}, {"lstText2", "Auckland"}, {"lstText3", "1024"}});
    db.insert("ListValues", {{"lstTypeId", 15}, {"lstValue", "Wash"}, {"lstText2", "1"}, {"lstText3", "20"}});
    i.ames = db.insert("Customer", {{"cstLName", "Ames"}, {"cstCity", "Springfield"}, {"cstZip", "62701"}, {"cstRegion", "IL"},
                                    {"cstPostcode", "62701"}, {"cstNotes", "likes treats"}, {"cstSuburbLid", i.ponsonby}});
    i.baker = db.insert("Customer", {{"cstLName", "Baker"}, {"cstCity", "springfield"}, {"cstZip", "62701"},
                                     {"cstRegion", "IL"}, {"cstPostcode", "62701"}});
    i.cole = db.insert("Customer", {{"cstLName", "Cole"}});
    i.vetCo = db.insert("Contact", {{"cntCompany", "Vet Co"}, {"cntCity", "Shelbyville"}, {"cntZip", "11111"},
                                    {"cntRegion", "IN"}, {"cntPostcode", "11111"}, {"cntNotes", "vet"}, {"cntSuburbLid", i.mtEden}});
    i.feedCo = db.insert("Contact", {{"cntCompany", "Feed Co"}, {"cntCity", "Springfield"}, {"cntZip", "62701"},
                                     {"cntRegion", "IL"}, {"cntPostcode", "62701"}});
    i.rex = db.insert("Pet", {{"petCustId", i.ames}, {"petName", "Rex"}, {"petPhotoFilename", "rex.jpg"}, {"petNotes", "calm"}});
    i.blank = db.insert("Pet", {{"petCustId", i.ames}, {"petName", "Blank"}, {"petPhotoFilename", "   "}});
    i.none = db.insert("Pet", {{"petCustId", i.baker}, {"petName", "None"}});
    db.insert("PetGroom", {{"pgrPetId", i.rex}, {"pgrName", "Puppy Cut"}, {"pgrNotes", "short"}});
    db.insert("PetGroom", {{"pgrPetId", i.blank}, {"pgrName", "Lion"}});
    i.invoice = db.insert("Invoice", {{"invCustId", i.ames}, {"invTotal", 66.0049}});
    const qint64 product = db.insert("Product", {{"prdDescr", "Shampoo"}, {"prdRetail", 5}, {"prdTaxRate", 10}});
    db.insert("InvoiceProducts", {{"ipdInvId", i.invoice}, {"ipdProductId", product}, {"ipdQuantity", 2}, {"ipdRetail", 5},
                                  {"ipdTotal", 11.0049}});
    auto appt = [&](double sub, double disc, double pickup, double sed, double refund, double taxRate, double total,
                    int rateType, const QVariant& invoice) {
        return db.insert("Appointment", {{"aptPetId", i.rex}, {"aptDate", "2004-05-06 00:00:00"}, {"aptSubTotal", sub},
                                         {"aptDiscount", disc}, {"aptPickupDeliveryCost", pickup}, {"aptSedationCost", sed},
                                         {"aptRefund", refund}, {"aptTaxRate", taxRate}, {"aptTotalCost", total},
                                         {"aptRateTypeSid", rateType}, {"aptRate", 35}, {"aptTimeTaken", "01:00"},
                                         {"aptNotes", "visit"}, {"aptInvoiceId", invoice}});
    };
    i.a1 = appt(50, 0, 10, 5, 0, 10, 55, 1, i.invoice);
    i.a2 = appt(0, 0, 10, 0, 10, 0, 0, 1, QVariant());
    i.a3 = appt(100, 0, 0, 0, 10, 10, 99, 0, QVariant());
    i.a4 = appt(90, 10, 0, 0, 0, 0, 90, 1, QVariant());
    db.insert("Holiday", {{"holDate", "2024-12-25 00:00:00"}, {"holDescr", "Christmas"}});
    db.insert("Holiday", {{"holDate", "2025-01-01 00:00:00"}, {"holDescr", "New Year"}});
    db.exec("UPDATE SystemOptions SET sopTaxRate = 8, sopRegion = 'IL'");
    return i;
}

// The service lines of an appointment: service name, rate type, rate, subtotal,
// tax and total, in line order.
QList<QVariantList> lines(Db& db, qint64 appt)
{
    QList<QVariantList> out;
    for (const QVariantList& r :
         db.rows("SELECT srvDescr, apsRateTypeSid, apsRate, apsSubTotal, apsTax, apsTotal FROM AppointmentServices "
                 "LEFT JOIN Service ON srvId = apsServiceLid WHERE apsApptId = ? ORDER BY apsId",
                 {appt})) {
        out << QVariantList{r[0].toString(), r[1].isNull() ? QVariant() : QVariant(r[1].toInt()), r[2].toDouble(),
                            r[3].toDouble(), r[4].toDouble(), r[5].toDouble()};
    }
    return out;
}

QVariantList line(const char* service, QVariant rateType, double rate, double sub, double tax, double total)
{
    return {QString::fromLatin1(service), rateType, rate, sub, tax, total};
}

// Money read back as the program reads it: to four places.
double money(const QVariant& v)
{
    return std::round(v.toDouble() * 10000.0) / 10000.0;
}

class Conversions : public UpgradeTest {
protected:
    QString viewBody(Db& db, const QString& name)
    {
        return zxschema::Normalised(zxschema::ViewBody(zxschema::ObjectSql(db.db(), "view", name)));
    }
};

struct BlockCase {
    const char* schema;
    const char* told;
    const char* stored;
    std::vector<const char*> blocks;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << "schema " << c.schema << ", told " << c.told;
}

class BlockSelection : public UpgradeTest, public ::testing::WithParamInterface<BlockCase> {};

}  // namespace

// Which blocks run for an old version, versions compared as texts.
TEST_P(BlockSelection, RunsTheBlocksOfOlderVersions)
{
    const BlockCase& c = GetParam();
    const QString path = makeOld(QLatin1String(c.schema), QLatin1String(c.stored));
    {
        Db db(path);
        if (db.hasColumn("SystemOptions", "sopCountrySid"))
            db.exec("UPDATE SystemOptions SET sopCountrySid = 210");
    }
    ASSERT_TRUE(upgrade(path, QLatin1String(c.schema), QLatin1String(c.told)));
    QStringList expected;
    for (const char* b : c.blocks)
        expected << QLatin1String(b);
    EXPECT_EQ(blocks(), expected);
    // The 2.71 block waits four seconds before it copies the codes again.
    const bool ran271 = expected.contains("2.71");
    EXPECT_EQ(pauses.contains(4), ran271);
    EXPECT_TRUE(schemaDifferences(path).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, BlockSelection,
    ::testing::Values(
        BlockCase{"1.99", "1.99", "", {"2.00", "2.10", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"1.99", "10.00", "", {"2.00", "2.10", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"1.99", "", "", {"2.00", "2.10", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.00", "2.00", "", {"2.10", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.10", "2.10", "", {"2.20", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.20", "2.20", "", {"2.20", "2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.21", "2.21", "", {"2.30", "2.40", "2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.40", "2.5", "2.5", {"2.50", "2.51", "2.60", "2.71"}},
        BlockCase{"2.50", "2.50", "", {"2.51", "2.60", "2.71"}},
        BlockCase{"2.71", "2.71", "", {}},
        BlockCase{"2.71", "2.80", "", {}}),
    [](const auto& info) {
        std::string s = std::string("S") + info.param.schema + "_T" + info.param.told;
        std::replace(s.begin(), s.end(), '.', '_');
        return s;
    });

// A database older than 2.00 through every block: lines from the old charges,
// totals, invoices, contact method and country, cities, notes, photos,
// services, taxes and holidays.
TEST_F(Conversions, From199ThroughEveryBlock)
{
    const QString path = makeOld("1.99");
    Ids i;
    {
        Db db(path);
        i = seed199(db);
    }
    ASSERT_TRUE(upgrade(path, "1.99"));
    EXPECT_TRUE(schemaDifferences(path).isEmpty()) << schemaDifferences(path).join('\n').toStdString();
    Db db(path);

    // Lines from the old charges; a refund is a negative line.
    EXPECT_EQ(lines(db, i.a1), (QList<QVariantList>{line("Pet Grooming", 1, 35, 35, 3.5, 38.5),
                                                    line("Pickup and Delivery", 1, 10, 10, 1, 11),
                                                    line("Sedation", 1, 5, 5, 0.5, 5.5)}));
    EXPECT_EQ(lines(db, i.a2), (QList<QVariantList>{line("Pickup and Delivery", 1, 10, 10, 0, 10),
                                                    line("Refund", 1, -10, -10, 0, -10)}));
    // Rate type 0 took the service's charge type in the 2.51 block.
    EXPECT_EQ(lines(db, i.a3), (QList<QVariantList>{line("Pet Grooming", 1, 35, 100, 10, 110),
                                                    line("Refund", 1, -10, -10, -1, -11)}));
    EXPECT_EQ(lines(db, i.a4), (QList<QVariantList>{line("Pet Grooming", 1, 35, 100, 0, 100)}));
    const auto totals = db.rows("SELECT aptServiceTotal, aptServiceTax, aptTax FROM Appointment ORDER BY aptId");
    const QList<QList<double>> expectedTotals = {{55, 5, 5}, {0, 0, 0}, {99, 9, 9}, {100, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(money(totals[r][c]), expectedTotals[r][c]) << "row " << r << " column " << c;

    // Invoices: product lines rounded and taxed at the product's rate, sums over
    // the appointments and product lines.
    const auto ipd = db.rows("SELECT ipdTotal, ipdTaxRate, ipdTax FROM InvoiceProducts").first();
    EXPECT_DOUBLE_EQ(money(ipd[0]), 11);
    EXPECT_DOUBLE_EQ(money(ipd[1]), 10);
    EXPECT_DOUBLE_EQ(money(ipd[2]), 1);
    const auto inv = db.rows("SELECT invTotal, invSubTotal, invTax FROM Invoice").first();
    EXPECT_DOUBLE_EQ(money(inv[0]), 66);
    EXPECT_DOUBLE_EQ(money(inv[1]), 60);
    EXPECT_DOUBLE_EQ(money(inv[2]), 6);

    // The dialog opened with Phone and the country at position 209; OK as it
    // stood applied both.
    EXPECT_EQ(dialogCaption, "Set Preferred Contact Method and Country");
    EXPECT_EQ(dialogText, zxdatabase::GetResourceString(5));
    EXPECT_TRUE(dialogText.startsWith("New to version 2, we have added a \"Preferred Contact Method\" field"));
    EXPECT_EQ(dialogTypeAtOpen, "Phone");
    EXPECT_EQ(dialogCountryAtOpen, 210);
    EXPECT_EQ(dialogCountries, 221);
    EXPECT_EQ(db.rows("SELECT DISTINCT cstRemindTypeSid FROM Customer"), (QList<QVariantList>{{2}}));
    EXPECT_EQ(db.rows("SELECT sopDefaultContactMethodSid, sopCountrySid, sopEdition FROM SystemOptions"),
              (QList<QVariantList>{{2, 210, "USA"}}));
    EXPECT_EQ(pauses, (QList<qint32>{3, 4}));

    // Cities: each typed city once (without regard to case), with the zip of a
    // customer of the United States; contacts' cities join the list.
    const auto cities = db.rows("SELECT lstId, lstValue, lstText3 FROM ListValues WHERE lstTypeId = 17 ORDER BY lstId");
    ASSERT_EQ(cities.size(), 2);
    EXPECT_EQ(cities[0][1].toString().toLower(), "springfield");
    EXPECT_EQ(cities[0][2].toString(), "62701");
    EXPECT_EQ(cities[1][1].toString(), "Shelbyville");
    EXPECT_EQ(cities[1][2].toString(), "11111");
    EXPECT_EQ(db.rows("SELECT cstCityLid FROM Customer ORDER BY cstId"),
              (QList<QVariantList>{{cities[0][0]}, {cities[0][0]}, {QVariant()}}));
    EXPECT_EQ(db.rows("SELECT cntCityLid FROM Contact ORDER BY cntId"),
              (QList<QVariantList>{{cities[1][0]}, {cities[0][0]}}));

    // Notes kept, in the long-text columns of the template.
    EXPECT_EQ(db.scalar("SELECT cstNotes FROM Customer WHERE cstId = ?", {i.ames}).toString(), "likes treats");
    EXPECT_EQ(db.scalar("SELECT cntNotes FROM Contact WHERE cntId = ?", {i.vetCo}).toString(), "vet");
    EXPECT_EQ(db.scalar("SELECT petNotes FROM Pet WHERE petId = ?", {i.rex}).toString(), "calm");
    EXPECT_EQ(db.scalar("SELECT aptNotes FROM Appointment WHERE aptId = ?", {i.a1}).toString(), "visit");
    EXPECT_EQ(db.rows("SELECT pgrId, pgrName, pgrNotes FROM PetGroom ORDER BY pgrId"),
              (QList<QVariantList>{{1, "Puppy Cut", "short"}, {2, "Lion", QVariant()}}));

    // The backup reminder the alert types brought along stays as it was.
    EXPECT_EQ(db.scalar("SELECT attDateChecked FROM AlertTypes WHERE attKey = 10").toString(), "2000-01-01 00:00:00");
    // One photo record, for the pet with a file name.
    EXPECT_EQ(db.rows("SELECT pphPetId, pphFilename, pphCaption FROM PetPhotos"),
              (QList<QVariantList>{{i.rex, "rex.jpg", ""}}));
    // Services are the template's list entries of type 15, under their ids; list
    // type 15 and 13 are gone from the list types.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Service JOIN ListValues ON lstId = srvId AND lstValue = srvDescr "
                        "WHERE lstTypeId = 15 AND srvUseTax1 = -1 AND srvChargeTypeSid = 1")
                  .toInt(),
              4);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Service").toInt(), 4);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM SystemValues WHERE svlTypeId = 4 AND svlId IN (13, 15)").toInt(), 0);
    // The first tax takes the old rate and the country's name; the user is told.
    EXPECT_EQ(db.rows("SELECT sopTax1Name, sopTax1ServicesRate, sopTax1ProductsRate FROM SystemOptions"),
              (QList<QVariantList>{{"Sales Tax", 8.0, 8.0}}));
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text,
              "Important: There have been changes made to the tax system in Quorvel since version 1.99 that you were "
              "using previously.  Please check the settings in the new Tax tab in the View - System Configuration "
              "screen, and also the tax settings in the Products screen and new Services screen.");
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Information);
    EXPECT_EQ(prompter->asked[0].title, "Quorvel");
    // Holidays are calendar days marked as holidays.
    EXPECT_EQ(db.rows("SELECT dayDate, dayIsHoliday FROM CalendarDay ORDER BY dayDate"),
              (QList<QVariantList>{{"2024-12-25 00:00:00", -1}, {"2025-01-01 00:00:00", -1}}));
}

// The dialog's choices: the contact method by its position, the country by its
// id; New Zealand turns the suburbs into the cities and keeps the INT address
// views under the edition NZL; Australia copies the typed cities alone; other
// countries take region and postcode; a dialog closed without OK leaves 0 and 0.
TEST_F(Conversions, ContactMethodAndCountryChoices)
{
    struct Case {
        int typeIndex;
        qint32 country;
        bool ok;
        int method;
        qint32 storedCountry;
        const char* edition;
        const char* views;
    };
    const Case cases[] = {
        {2, 141, true, 3, 141, "NZL", "INT"},
        {0, 9, true, 1, 9, "AUS", "AUS"},
        {1, 95, true, 2, 95, "INT", "INT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        basQuorvel::SetChosenContactMethod(0);
        basQuorvel::SetChosenCountryId(0);
        contact = ContactAnswer{c.typeIndex, c.country, c.ok};
        const QString path = makeOld("1.99");
        Ids i;
        {
            Db db(path);
            i = seed199(db);
        }
        ASSERT_TRUE(upgrade(path, "1.99"));
        Db db(path);
        EXPECT_EQ(db.rows("SELECT DISTINCT cstRemindTypeSid FROM Customer"), (QList<QVariantList>{{c.method}}));
        EXPECT_EQ(db.rows("SELECT sopDefaultContactMethodSid, sopCountrySid, sopEdition FROM SystemOptions"),
                  (QList<QVariantList>{{c.method, c.storedCountry, QString::fromLatin1(c.edition)}}));
        for (const QString& base : basQuorvel::AddressViewBases())
            EXPECT_EQ(viewBody(db, "vw" + base), viewBody(db, QStringLiteral("vw%1%2").arg(QLatin1String(c.views), base)));

        const auto cities = db.rows("SELECT lstId, lstValue, lstText2, lstText3 FROM ListValues WHERE lstTypeId = 17 "
                                    "ORDER BY lstId");
        if (c.country == 141) {
            EXPECT_EQ(cities, (QList<QVariantList>{{i.ponsonby, "Ponsonby", "Auckland", "1011"},
                                                   {i.mtEden, "Mt Eden", "Auckland", "1024"}}));
            EXPECT_EQ(db.rows("SELECT cstCityLid, cstRegion, cstPostcode FROM Customer WHERE cstId = ?", {i.ames}),
                      (QList<QVariantList>{{i.ponsonby, "Auckland", "1011"}}));
            EXPECT_EQ(db.rows("SELECT cntCityLid, cntRegion, cntPostcode FROM Contact WHERE cntId = ?", {i.vetCo}),
                      (QList<QVariantList>{{i.mtEden, "Auckland", "1024"}}));
            EXPECT_EQ(db.scalar("SELECT sopTax1Name FROM SystemOptions").toString(), "GST");
        } else {
            ASSERT_EQ(cities.size(), 2);
            if (c.country == 9) {
                EXPECT_TRUE(cities[0][2].isNull() && cities[0][3].isNull());
            } else {
                EXPECT_EQ(cities[0][2].toString(), "IL");
                EXPECT_EQ(cities[0][3].toString(), "62701");
                EXPECT_EQ(cities[1][2].toString(), "IN");
            }
        }
    }
}

// Closing the contact method and country dialog without OK is Cancel: the
// upgrade stops before anything is written and the file stays byte-identical.
TEST_F(Conversions, ClosingTheContactDialogCancelsTheUpgrade)
{
    contact = ContactAnswer{0, 36, false};
    const QString path = makeOld("1.99");
    {
        Db db(path);
        seed199(db);
    }
    const QByteArray hash = FileHash(path);
    EXPECT_FALSE(upgrade(path, "1.99"));
    EXPECT_EQ(FileHash(path), hash);
    EXPECT_EQ(dialogCaption, "Set Preferred Contact Method and Country");
    EXPECT_FALSE(steps.contains("Upgrade:FieldsAdded"));
    EXPECT_TRUE(prompter->asked.isEmpty());
    EXPECT_TRUE(pauses.isEmpty());
    EXPECT_FALSE(progressWindowShown());
    EXPECT_EQ(basQuorvel::ChosenContactMethod(), 0);

    // Asked again and answered, the same file upgrades.
    contact = ContactAnswer{2, 141, true};
    ASSERT_TRUE(upgrade(path, "1.99"));
    Db db(path);
    EXPECT_EQ(db.rows("SELECT DISTINCT cstRemindTypeSid FROM Customer"), (QList<QVariantList>{{3}}));
    EXPECT_EQ(db.scalar("SELECT sopCountrySid FROM SystemOptions").toInt(), 141);
}

namespace {

// Whether another workstation could write to the database now, without waiting.
bool Writable(const QString& path)
{
    const QString name = QStringLiteral("writable-probe");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (ok)
                q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Answers messages as the scripted prompter does, noting whether the database
// could be written while each one waited.
class ProbingPrompter : public zx::ScriptedPrompter {
public:
    int Message(const QString& text, int style, const QString& title) override
    {
        waits << QStringLiteral("message %1").arg(Writable(path));
        return ScriptedPrompter::Message(text, style, title);
    }
    QString path;
    QStringList waits;
};

}  // namespace

// Nothing the upgrade waits for (the dialog, the pauses, the 2.50 message)
// waits while it holds the write lock: other workstations can save meanwhile.
TEST_F(Conversions, NothingWaitsWhileTheWriteLockIsHeld)
{
    const QString path = makeOld("1.99");
    {
        Db db(path);
        seed199(db);
    }
    auto probing = std::make_shared<ProbingPrompter>();
    probing->path = path;
    zx::SetPrompter(probing);
    QStringList& waits = probing->waits;
    zxdatabase::SetPauseHook([&](qint32 s) { waits << QStringLiteral("pause %1 %2").arg(s).arg(Writable(path)); });
    zxdatabase::SetWindowHook([&](QWidget* w, const QString& event) {
        if (qobject_cast<frmUpgradeContactMeth*>(w))
            waits << QStringLiteral("dialog %1").arg(Writable(path));
        onWindow(w, event);
    });
    contact = ContactAnswer{1, 210, true};
    ASSERT_TRUE(upgrade(path, "1.99"));
    EXPECT_EQ(waits, (QStringList{"dialog 1", "pause 3 1", "message 1", "pause 4 1"}));
    ASSERT_EQ(probing->asked.size(), 1);
    EXPECT_TRUE(probing->asked[0].text.startsWith("Important: There have been changes made to the tax system"));
    EXPECT_EQ(Db(path).scalar("SELECT sopCountrySid FROM SystemOptions").toInt(), 210);
}

// The recomputed total may differ from the old one by 0.01, not by 0.02: then
// 10203 is raised and the file stays as it was.
TEST_F(Conversions, TotalsCheckAllowsOneCent)
{
    for (const double off : {0.01, -0.01, 0.02}) {
        SCOPED_TRACE(off);
        const QString path = makeOld("1.99");
        {
            Db db(path);
            db.insert("Appointment", {{"aptSubTotal", 20.1}, {"aptDiscount", 0}, {"aptTaxRate", 0},
                                      {"aptTotalCost", 20.1 + off}, {"aptPickupDeliveryCost", 0}, {"aptSedationCost", 0},
                                      {"aptRefund", 0}});
        }
        const QByteArray hash = FileHash(path);
        if (std::fabs(off) < 0.015) {
            EXPECT_TRUE(upgrade(path, "1.99"));
            continue;
        }
        const zx::ZXError e = Raised([&] { upgrade(path, "1.99"); });
        EXPECT_EQ(e.number(), 10203);
        EXPECT_EQ(e.description(),
                  "Error upgrading appointments - The appointment service total did not match appointment total.");
        EXPECT_EQ(steps.last(), "Step 17");
        EXPECT_EQ(FileHash(path), hash);
    }
}

// A template without one of the four services fails with 10202 naming it; a
// country list too short for position 209 fails at step 13. Nothing is stored.
TEST_F(Conversions, MissingServiceOrShortCountryListFails)
{
    struct Case {
        const char* change;
        qint32 number;
        const char* description;
        const char* step;
    };
    const Case cases[] = {
        {"DELETE FROM ListValues WHERE lstTypeId = 15 AND lstValue = 'Sedation'", 10202,
         "Can't find List Value item 'Sedation'.", "Step 3c"},
        {"DELETE FROM SystemValues WHERE svlTypeId = 19 AND svlId > 200", 380, "Invalid property value", "Step 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const QString tpl = templateCopy();
        Db(tpl).exec(QLatin1String(c.change));
        const QString path = makeOld("1.99");
        const QByteArray hash = FileHash(path);
        steps.clear();
        const zx::ZXError e = Raised([&] { upgrade(path, "1.99", QString(), tpl); });
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), QLatin1String(c.description));
        EXPECT_EQ(steps.last(), QLatin1String(c.step));
        EXPECT_EQ(FileHash(path), hash);
    }
}

// An error of a block carries the step label last set: "2" in the 2.10 block,
// none when no label was set.
TEST_F(Conversions, ErrorSourceNamesTheStepLabel)
{
    struct Case {
        const char* schema;
        const char* told;
        const char* source;
    };
    const Case cases[] = {{"2.10", "2.05", "ZXDatabase - DoCustomUpdates (2)"},
                          {"2.50", "2.45", "ZXDatabase - DoCustomUpdates ()"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        const QString path = makeOld(QLatin1String(c.schema));
        zxschema::Connection target(path);
        zxschema::Connection tpl(BlankDb(), true);
        zxschema::Exec(target.db(), "UPDATE SystemOptions SET sopCountrySid = NULL");
        zxschema::Exec(target.db(), "BEGIN");
        const zx::ZXError e =
            Raised([&] { basQuorvel::DoCustomUpdates(tpl.db(), target.db(), QLatin1String(c.told)); });
        zxschema::RollbackQuietly(target.db());
        EXPECT_EQ(e.number(), 94);
        EXPECT_EQ(e.source(), QLatin1String(c.source));
    }
}

// Canada below 2.10: the typed regions become provinces, by name and then by
// abbreviation, so an abbreviation match wins; the edition becomes CAN.
TEST_F(Conversions, CanadianRegionsBecomeProvinces)
{
    const QString tpl = templateCopy();
    // A province named like another's abbreviation.
    Db(tpl).exec("INSERT INTO ListValues (lstTypeId, lstValue, lstText2) VALUES (19, 'NS', 'XX')");
    const QString path = makeOld("2.00");
    {
        Db db(path);
        db.exec("UPDATE SystemOptions SET sopCountrySid = 36, sopRegion = 'MB'");
        db.insert("Customer", {{"cstLName", "A"}, {"cstRegion", "Ontario"}});
        db.insert("Customer", {{"cstLName", "B"}, {"cstRegion", "bc"}});
        db.insert("Customer", {{"cstLName", "C"}, {"cstRegion", "NS"}});
        db.insert("Customer", {{"cstLName", "D"}, {"cstRegion", "Atlantis"}});
        db.insert("Contact", {{"cntCompany", "E"}, {"cntRegion", "QC"}});
        db.insert("Employee", {{"empName", "F"}, {"empRegion", "Yukon"}});
        db.exec("UPDATE SystemOptions SET sopTaxRate = 5");
    }
    ASSERT_TRUE(upgrade(path, "2.00", QString(), tpl));
    Db db(path);
    auto province = [&](const char* name) {
        return db.scalar("SELECT lstId FROM ListValues WHERE lstTypeId = 19 AND lstValue = ?", {QLatin1String(name)});
    };
    EXPECT_EQ(db.rows("SELECT cstStateLid FROM Customer ORDER BY cstId"),
              (QList<QVariantList>{{province("Ontario")}, {province("British Columbia")}, {province("Nova Scotia")},
                                   {QVariant()}}));
    EXPECT_EQ(db.scalar("SELECT cntStateLid FROM Contact"), province("Quebec"));
    EXPECT_EQ(db.scalar("SELECT empStateLid FROM Employee WHERE empName = 'F'"), province("Yukon"));
    EXPECT_EQ(db.scalar("SELECT sopStateLid FROM SystemOptions"), province("Manitoba"));
    EXPECT_EQ(db.scalar("SELECT sopEdition FROM SystemOptions").toString(), "CAN");
    EXPECT_EQ(viewBody(db, "vwCustAddress"), viewBody(db, "vwCANCustAddress"));
    // ... and the two taxes of Canada in the 2.50 block.
    EXPECT_EQ(db.rows("SELECT sopTax1Name, sopTax1ServicesRate, sopUseTax2, sopTax2Name, sopTax2ServicesRate, "
                      "sopTax2ProductsRate FROM SystemOptions"),
              (QList<QVariantList>{{"GST", 5.0, -1, "PST", 0.0, 8.0}}));
}

// 2.20 (or, from 2.21 on, 2.71 after its pause) refresh the codes from the
// template; 2.30 adds the backup reminder checked today up to yesterday.
TEST_F(Conversions, CodesAndBackupReminder)
{
    for (const char* version : {"2.20", "2.21"}) {
        SCOPED_TRACE(version);
        pauses.clear();
        const QString path = makeOld(QLatin1String(version));
        {
            Db db(path);
            db.exec("UPDATE SystemOptions SET sopCountrySid = 210, sopTaxRate = 0");
            db.exec("DELETE FROM SystemValues WHERE svlTypeId = 12");
            db.exec("DELETE FROM AlertTypes WHERE attKey = 10");
        }
        ASSERT_TRUE(upgrade(path, QLatin1String(version)));
        Db db(path);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM SystemValues WHERE svlTypeId = 12").toInt(), 4);
        EXPECT_EQ(pauses, QList<qint32>{4});
        EXPECT_EQ(db.rows("SELECT attId, attMethodId, attDescr, attDateChecked, attDateCheckedTo, attIntervalNbr, "
                          "attIntervalPeriod, attCutoffNbr, attCutoffPeriod, attDefaultAction, attActive FROM AlertTypes "
                          "WHERE attKey = 10"),
                  (QList<QVariantList>{{4, 0, "Full Backup Reminder", "2024-03-15 00:00:00", "2024-03-14 00:00:00", 7, 1,
                                        0, 1, 0, -1}}));
    }
}

// Below 2.50 the tax name follows the stored country; Canada gets a second tax
// on every product; the old services list becomes the services.
TEST_F(Conversions, TaxNamesByCountry)
{
    struct Case {
        qint32 country;
        const char* name;
    };
    const Case cases[] = {{9, "GST"}, {141, "GST"}, {95, "VAT"}, {209, "VAT"}, {210, "Sales Tax"}, {36, "GST"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        prompter->asked.clear();
        const QString path = makeOld("2.40");
        qint64 full = 0, hourly = 0, odd = 0;
        {
            Db db(path);
            db.exec("UPDATE SystemOptions SET sopCountrySid = ?, sopTaxRate = 7.5", {c.country});
            db.exec("DELETE FROM ListValues WHERE lstTypeId = 15");
            full = db.insert("ListValues", {{"lstTypeId", 15}, {"lstValue", "Full Groom"}, {"lstText2", "1"}, {"lstText3", "45"}});
            hourly = db.insert("ListValues", {{"lstTypeId", 15}, {"lstValue", "Hourly"}, {"lstText2", "2"}, {"lstText3", "30.5"}});
            odd = db.insert("ListValues", {{"lstTypeId", 15}, {"lstValue", "Odd"}, {"lstText2", "x"}, {"lstText3", ""}});
            db.insert("Product", {{"prdDescr", "Brush"}});
        }
        ASSERT_TRUE(upgrade(path, "2.40"));
        Db db(path);
        EXPECT_EQ(db.rows("SELECT sopTax1Name, sopTax1ServicesRate, sopTax1ProductsRate, sopUseTax2 FROM SystemOptions"),
                  (QList<QVariantList>{{QLatin1String(c.name), 7.5, 7.5, c.country == 36 ? -1 : 0}}));
        EXPECT_EQ(db.scalar("SELECT prdUseTax2 FROM Product").toInt(), c.country == 36 ? -1 : 0);
        EXPECT_EQ(db.rows("SELECT srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1 FROM Service ORDER BY srvId"),
                  (QList<QVariantList>{{full, "Full Groom", 1, 45.0, -1},
                                       {hourly, "Hourly", 2, 30.5, -1},
                                       {odd, "Odd", QVariant(), QVariant(), -1}}));
        ASSERT_EQ(prompter->asked.size(), 1);
        EXPECT_TRUE(prompter->asked[0].text.contains("since version 2.40 that you were using previously.  Please"));
    }
}

// 2.51: service lines without a rate type take their service's charge type.
// 2.60: the old holidays become calendar days.
TEST_F(Conversions, RateTypesAndHolidays)
{
    const QString path = makeOld("2.50");
    {
        Db db(path);
        db.exec("UPDATE SystemOptions SET sopCountrySid = 210");
        db.exec("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid) VALUES (5, 'Hourly', 2)");
        for (const QVariant& rateType : {QVariant(0), QVariant(1), QVariant()})
            db.insert("AppointmentServices", {{"apsApptId", 1}, {"apsServiceLid", 5}, {"apsRateTypeSid", rateType}});
        db.insert("Holiday", {{"holDate", "2024-07-04 00:00:00"}});
        db.insert("Holiday", {{"holDate", "2024-07-04 00:00:00"}});
        db.insert("Holiday", {{"holDate", "2024-11-28 00:00:00"}});
    }
    ASSERT_TRUE(upgrade(path, "2.50"));
    Db db(path);
    EXPECT_EQ(db.rows("SELECT apsRateTypeSid FROM AppointmentServices ORDER BY apsId"),
              (QList<QVariantList>{{2}, {1}, {QVariant()}}));
    EXPECT_EQ(db.rows("SELECT dayDate, dayIsHoliday FROM CalendarDay ORDER BY dayDate"),
              (QList<QVariantList>{{"2024-07-04 00:00:00", -1}, {"2024-11-28 00:00:00", -1}}));
    EXPECT_FALSE(db.hasTable("Holiday"));
}

// Pets' photo file names become photo records; empty and blank names do not.
TEST_F(Conversions, PetPhotos)
{
    const QString path = makeOld("2.30");
    {
        Db db(path);
        db.exec("UPDATE SystemOptions SET sopCountrySid = 210, sopTaxRate = 0");
        db.insert("Pet", {{"petName", "A"}, {"petPhotoFilename", "/photos/a.jpg"}});
        db.insert("Pet", {{"petName", "B"}, {"petPhotoFilename", "  "}});
        db.insert("Pet", {{"petName", "C"}, {"petPhotoFilename", ""}});
        db.insert("Pet", {{"petName", "D"}});
    }
    ASSERT_TRUE(upgrade(path, "2.30"));
    EXPECT_EQ(Db(path).rows("SELECT pphPetId, pphFilename, pphCaption FROM PetPhotos"),
              (QList<QVariantList>{{1, "/photos/a.jpg", ""}}));
}
