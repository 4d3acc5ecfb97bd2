// Printed letters on a real database: one LetterPrint row per recipient for the
// current user only, merged with the letter type's parameters, the pet key by
// the address-to code, ids past 16 bits kept; and the letters screen's sample
// letter merged with every parameter's sample value.
#include "PrintedLetters.h"
#include "RecordsTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QtEndian>

using namespace recordstest;

namespace {

class PrintedLetters : public RecordsTest {
protected:
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, R"sql(
            INSERT INTO LetterPrint (lprUserId, lprCustId, lprPetId, lprText) VALUES
              (1, 9, 9, 'old'), (7, 3, 4, 'another user''s letter');
            INSERT INTO Letters (letId, letTypeId, letName, letText) VALUES
              (100, 1, 'Short', '<<title>> <<Last Name>>: <<PET NAME>> <<Vaccination>> <<Expiry Date>> - <<Business Name>> <<Appointment Time>>');
        )sql"));
    }

    void SetUp() override
    {
        RecordsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        basMain::Session().sopCompanyName = QStringLiteral("Happy Paws");
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        RecordsTest::TearDown();
    }

    // Vaccination recipients: customer, pet and the letter type's columns.
    static zx::Recordset Vaccinations(const QList<QVariantList>& rows)
    {
        return zx::Recordset({"cstId", "petId", "cstTitle", "cstFName", "cstLName", "petName", "pvcVacc", "pvcDateExpires"},
                             rows);
    }

    // The user's rows: customer, pet, text.
    QList<QStringList> Printed(qint64 user = 1)
    {
        return Rows(dbPath, QStringLiteral("SELECT lprCustId, lprPetId, lprText FROM LetterPrint WHERE lprUserId = %1 "
                                           "ORDER BY lprId")
                                .arg(user));
    }
};

TEST_F(PrintedLetters, OneRowPerRecipientForTheCurrentUser)
{
    const QList<QVariantList> two{
        {qint64(50001), qint64(70000), "Mrs", "Ann", "Lee", "Rex", "Rabies", "2025-03-31 00:00:00"},
        {qint64(2), qint64(3), "Mr", "Bo", QVariant(), "Tom", "Lepto", QVariant()},
    };
    const QString first = "Mrs Lee: Rex Rabies 3/31/2025 - Happy Paws <<Appointment Time>>";
    const QString second = "Mr : Tom Lepto  - Happy Paws <<Appointment Time>>";
    const struct {
        const char* what;
        zx::Recordset rows;
        qint64 letterId;
        int addressTo;
        bool noText;
        QList<QStringList> printed;
    } cases[] = {
        {"to the pet", Vaccinations(two), 100, 2, false, {{"50001", "70000", first}, {"2", "3", second}}},
        {"to the customer", Vaccinations(two), 100, 1, false, {{"50001", "0", first}, {"2", "0", second}}},
        {"no text, no letter", Vaccinations(two), 0, 2, true, {{"50001", "70000", ""}, {"2", "3", ""}}},
        {"no recipients", Vaccinations({}), 100, 2, false, {}},
        {"customers only",
         zx::Recordset({"cstId", "cstTitle", "cstFName", "cstLName", "petName", "pvcVacc", "pvcDateExpires"},
                       {{qint64(40000), "Ms", "Di", "Kay", QVariant(), QVariant(), QVariant()}}),
         100, 2, false, {{"40000", "0", "Ms Kay:    - Happy Paws <<Appointment Time>>"}}},
    };
    for (auto c : cases) {
        EXPECT_TRUE(basFormActions::GeneratePrintedLetters(c.rows, c.letterId, 1, c.addressTo, c.noText)) << c.what;
        EXPECT_EQ(Printed(), c.printed) << c.what;
        EXPECT_TRUE(c.rows.isOpen() && c.rows.eof()) << c.what;
    }
    EXPECT_EQ(Printed(7), (QList<QStringList>{{"3", "4", "another user's letter"}}));
    EXPECT_TRUE(Messages().isEmpty());

    // From the current position on: a row already passed is not written.
    zx::Recordset rows = Vaccinations(two);
    rows.moveNext();
    EXPECT_TRUE(basFormActions::GeneratePrintedLetters(rows, 100, 1, 2, false));
    EXPECT_EQ(Printed(), (QList<QStringList>{{"2", "3", second}}));
}

TEST_F(PrintedLetters, AMissingLetterOrColumnIsReportedAndGivesFalse)
{
    zx::Recordset rows = Vaccinations({{qint64(1), qint64(2), "Mrs", "Ann", "Lee", "Rex", "Rabies", QVariant()}});
    EXPECT_FALSE(basFormActions::GeneratePrintedLetters(rows, 999, 1, 2, false));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("GeneratePrintedLetters"));
    EXPECT_TRUE(Printed().isEmpty());

    // A parameter's column that the rows lack: the rows before stay.
    zx::Recordset narrow({"cstId", "petId"}, {{qint64(1), qint64(2)}});
    EXPECT_FALSE(basFormActions::GeneratePrintedLetters(narrow, 100, 1, 2, false));
    EXPECT_EQ(Messages().size(), 2);
}

// The file change counter in the database header: one more for every commit.
quint32 CommitCount(const QString& dbPath)
{
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(28);
    return head.size() < 28 ? 0 : qFromBigEndian<quint32>(head.constData() + 24);
}

TEST_F(PrintedLetters, ARunIsOneCommitAndAFailedRowKeepsTheRowsBefore)
{
    QList<QVariantList> rows;
    for (qint64 c = 1; c <= 40; ++c)
        rows << QVariantList{c, c + 100, "Mrs", "Ann", QStringLiteral("Lee%1").arg(c), "Rex", "Rabies", QVariant()};
    zx::Recordset all = Vaccinations(rows);
    const quint32 before = CommitCount(dbPath);
    EXPECT_TRUE(basFormActions::GeneratePrintedLetters(all, 100, 1, 2, false));
    EXPECT_EQ(Printed().size(), 40);
    EXPECT_EQ(CommitCount(dbPath) - before, 1u);

    // The 25th row cannot be written: the run ends False, the 24 before it are kept.
    ASSERT_TRUE(ExecSql(dbPath, "CREATE TRIGGER NoLetter25 BEFORE INSERT ON LetterPrint WHEN NEW.lprCustId = 25 "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    zx::Recordset again = Vaccinations(rows);
    EXPECT_FALSE(basFormActions::GeneratePrintedLetters(again, 100, 1, 2, false));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("GeneratePrintedLetters")) << Messages()[0].toStdString();
    const QList<QStringList> kept = Printed();
    ASSERT_EQ(kept.size(), 24);
    EXPECT_EQ(kept.first().first(), QStringLiteral("1"));
    EXPECT_EQ(kept.last().first(), QStringLiteral("24"));
    // Nothing is left open on the connection: another program can write.
    EXPECT_TRUE(ExecSql(dbPath, "DROP TRIGGER NoLetter25"));
    EXPECT_EQ(Printed(7).size(), 1);
}

class SampleLetter : public BasicScreenTest<PrintedLetters> {};

TEST_F(SampleLetter, ReportTwentyOneMergesTheLetterShownWithEverySample)
{
    Open(9);
    EXPECT_TRUE(basMain::BasicForm_PrintReport(*basic, 5));  // other reports pass untouched
    EXPECT_EQ(Printed().size(), 1);

    basic->View(QStringLiteral("100"));
    ASSERT_EQ(basic->txtData.value(0)->text(), QStringLiteral("100"));
    EXPECT_TRUE(basMain::BasicForm_PrintReport(*basic, 21));
    EXPECT_EQ(Printed(), (QList<QStringList>{{"0", "0", "Mrs Smith: Rover Rabies 31 March 2025 - Happy Paws 10:30 AM"}}));
    EXPECT_EQ(Printed(7).size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // No letter shown: reported, nothing printed, the pointer back.
    basic->txtData.value(0)->clear();
    EXPECT_FALSE(basMain::BasicForm_PrintReport(*basic, 21));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
