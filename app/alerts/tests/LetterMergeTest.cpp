// The letter merge rule: which placeholders are filled, with what, and that an
// inserted value is never merged again.
#include "AppDbSql.h"
#include "LetterMerge.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using LetterMerge::Param;

namespace {

// The first two names differ only in capitals, and their order matters: a placeholder takes the
// first name that matches when capitals are ignored, so the company comes before the last name.
// The column sopCompanyName is not among those of Recipient(), so the company name has to come
// from the argument of RecipientValues.
const QList<Param> kParams{
    {QStringLiteral("Business Name"), QStringLiteral("sopCompanyName")},
    {QStringLiteral("business name"), QStringLiteral("cstLName")},
    {QStringLiteral("First Name"), QStringLiteral("cstFName")},
    {QStringLiteral("Pet Name"), QStringLiteral("petName")},
    {QStringLiteral("Expiry Date"), QStringLiteral("pvcDateExpires")},
};

// A recordset of one row. The values must come in the order first name, last name, pet name,
// expiry date.
zx::Recordset Recipient(const QVariantList& row)
{
    return zx::Recordset({QStringLiteral("cstFName"), QStringLiteral("cstLName"), QStringLiteral("petName"),
                          QStringLiteral("pvcDateExpires")},
                         {row});
}

// Sets the default locale for one scope and puts the former one back at its end, even when a
// failed ASSERT leaves the test early.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(m_old); }

private:
    // Members are initialised before the constructor body runs, so this still catches the former
    // default.
    QLocale m_old = QLocale();
};

}  // namespace

TEST(LetterMerge, ReplacesEachPlaceholderOnce)
{
    LocaleGuard en(QLocale(QLocale::English, QLocale::UnitedStates));
    // The pet's name is itself made of two placeholders, to show that merged text is not scanned a
    // second time.
    const zx::Recordset r = Recipient({QStringLiteral("Ann"), QStringLiteral("Lee"),
                                       QStringLiteral("<<Business Name>> & <<First Name>>"),
                                       QStringLiteral("2025-03-31 00:00:00")});
    const QStringList values = LetterMerge::RecipientValues(kParams, r, QStringLiteral("Happy Paws"));
    // Values are matched to parameters by index, so there must be one for each, including the two
    // that share a name.
    ASSERT_EQ(values.size(), kParams.size());
    EXPECT_EQ(values[0], QStringLiteral("Happy Paws"));  // exact name: the company
    EXPECT_EQ(values[1], QStringLiteral("Lee"));         // other capitals: an ordinary column

    // In "<<<<First Name>>" the inner pair of marks encloses the name, so the outer "<<" stays as
    // text and the result is "<<Ann". An opening mark without its closing one is plain text too.
    const struct {
        const char* text;
        const char* merged;
    } cases[] = {
        {"Dear <<First Name>>", "Dear Ann"},
        {"<<FIRST NAME>>/<<first name>>", "Ann/Ann"},                // any capitals
        {"From <<Business Name>>", "From Happy Paws"},               // first of equal names wins
        {"Pet: <<Pet Name>>!", "Pet: <<Business Name>> & <<First Name>>!"},  // never merged again
        {"<<Vaccination>> stays", "<<Vaccination>> stays"},          // not offered: kept
        {"<<<<First Name>>", "<<Ann"},
        {"<<First Name", "<<First Name"},
        {"a >> b << c", "a >> b << c"},
        {"Due <<Expiry Date>>", "Due 3/31/2025"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LetterMerge::Merge(QString::fromUtf8(c.text), kParams, values), QString::fromUtf8(c.merged))
            << c.text;
}

// An empty value between two blanks leaves one blank; the letter's own blanks
// and those beside a value stay as they are.
TEST(LetterMerge, AnEmptyValueLeavesNoDoubleBlank)
{
    const QList<Param> params{{QStringLiteral("Title"), QStringLiteral("cstTitle")},
                              {QStringLiteral("First Name"), QStringLiteral("cstFName")},
                              {QStringLiteral("Last Name"), QStringLiteral("cstLName")}};
    // "Dear <<Title>> <<Last Name>>" with an empty title would leave two blanks before the last
    // name, and one is dropped. With title and first name both empty, three blanks shrink to one.
    // At the start of the text or before a line break the empty value has a blank on one side
    // only, so that blank stays.
    const struct {
        const char* text;
        QStringList values;  // title, first, last
        const char* merged;
    } cases[] = {
        {"Dear <<Title>> <<Last Name>>,", {"", "", "Dubois-Fairweather"}, "Dear Dubois-Fairweather,"},
        {"Dear <<Title>> <<Last Name>>,", {"Mrs", "", "Lee"}, "Dear Mrs Lee,"},
        {"Dear <<Title>> <<First Name>> <<Last Name>>,", {"", "", "Lee"}, "Dear Lee,"},
        {"Dear <<Title>> <<Last Name>>,", {"", "", ""}, "Dear ,"},
        {"<<Title>> <<Last Name>>", {"", "", "Lee"}, " Lee"},
        {"Dear <<Title>>\r\nLine", {"", "", ""}, "Dear \r\nLine"},
        {"Two  blanks <<Last Name>>  kept", {"", "", "Lee"}, "Two  blanks Lee  kept"},
    };
    // The fourth argument is passed in this test alone; the results above hold for merges made
    // with it.
    for (const auto& c : cases)
        EXPECT_EQ(LetterMerge::Merge(QString::fromUtf8(c.text), params, c.values, true), QString::fromUtf8(c.merged))
            << c.text;
}

TEST(LetterMerge, ValuesInTheUsersForms)
{
    {
        // The inner block ends the German locale before the English guard is made, so the two
        // never overlap.
        LocaleGuard de(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("2025-03-31 00:00:00")), QStringLiteral("31.03.2025"));
        EXPECT_EQ(LetterMerge::ValueText(1.5), QStringLiteral("1,5"));
    }
    LocaleGuard en(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LetterMerge::ValueText(QVariant()), QString());
    EXPECT_EQ(LetterMerge::ValueText(qint64(5)), QStringLiteral("5"));
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("14 March")), QStringLiteral("14 March"));
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("10:30 AM")), QStringLiteral("10:30 AM"));
    // Stored dates and times: a date, a time of day, both; text of another shape stays text.
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("2025-03-31 00:00:00")), QStringLiteral("3/31/2025"));
    // 1899-12-30 is day zero of the OLE date count, so a value on that day is a time of day and
    // shows no date. In the same way a time of midnight is left out, as in the line before.
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("1899-12-30 14:05:00")), QStringLiteral("2:05:00 PM"));
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("2025-03-31 14:05:00")), QStringLiteral("3/31/2025 2:05:00 PM"));
    // Month 13 makes no date, so the text comes back unchanged, as does the form with a "T" in the
    // next line.
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("2025-13-31 00:00:00")), QStringLiteral("2025-13-31 00:00:00"));
    EXPECT_EQ(LetterMerge::ValueText(QStringLiteral("2025-03-31T00:00:00")), QStringLiteral("2025-03-31T00:00:00"));

    // A null column gives an empty value; a missing one is an error.
    const zx::Recordset nulls = Recipient({QVariant(), QVariant(), QVariant(), QVariant()});
    EXPECT_EQ(LetterMerge::Merge(QStringLiteral("[<<Pet Name>>]"), kParams,
                                 LetterMerge::RecipientValues(kParams, nulls, QString())),
              QStringLiteral("[]"));
    // Only cstFName is there, so three of the columns that kParams names are missing.
    const zx::Recordset narrow({QStringLiteral("cstFName")}, {{QStringLiteral("Ann")}});
    EXPECT_EQ(testsupport::Raised([&] { LetterMerge::RecipientValues(kParams, narrow, QString()); }).number(), 3265);
}

TEST(LetterMerge, ParametersAndSampleFromTheDatabase)
{
    const QString path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"));
    ASSERT_FALSE(path.isEmpty());
    AppDbSql db;
    db.DSNName(path);

    // The parameters offered for letter type 5, expected in alphabetical order.
    zx::Recordset rs = db.SelectLetterParams(5);
    const QList<Param> params = LetterMerge::ReadParams(rs);
    QStringList names;
    for (const Param& p : params)
        names << p.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Business Name"), QStringLiteral("First Name"),
                                  QStringLiteral("Last Name"), QStringLiteral("Pet Name"), QStringLiteral("Title")}));

    zx::Recordset sample = db.GetSampleLetter();
    const QList<Param> all = LetterMerge::ReadSampleParams(sample);
    // <<Vaccination>> is not offered for type 5, so filling it shows that the sample set reaches
    // beyond one letter type. The company name comes from the argument, the other values from the
    // database.
    const QString merged = LetterMerge::Merge(QStringLiteral("<<Title>> <<Last Name>>, <<Vaccination>> - <<Business Name>>"),
                                              all, LetterMerge::SampleValues(all, QStringLiteral("Acme Grooming")));
    EXPECT_EQ(merged, QStringLiteral("Mrs Smith, Rabies - Acme Grooming"));
}
