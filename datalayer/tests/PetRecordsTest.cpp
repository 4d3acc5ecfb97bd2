// A pet's vaccinations, photos and breed on a real database.
#include "BlankDbCopy.h"

#include <functional>

using testsupport::Raised;

namespace {

// Drives the vaccination, photo and breed calls of app against a real database, checking what they
// store, return and raise. SetUp adds one customer and one pet and looks up two vaccine keys, and
// the tests build on these. They write through app or plain SQL and read back through either, so a
// stored value can be checked apart from the call that wrote it. Calls meant to fail run inside
// Raised, whose result carries the error's number and source; the source ends in the name of the
// failing member. The key pet + 1 stands for a pet that does not exist.
class PetRecords : public testsupport::BlankDbCopy {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts and lookups below need the open
        // database.
        BlankDbCopy::SetUp();
        const qint64 customer = exec(QStringLiteral("INSERT INTO Customer (cstLName) VALUES ('Hart')"));
        // Keys past 32,767, as a busy shop reaches.
        pet = exec(QStringLiteral("INSERT INTO Pet (petId, petCustId, petName) VALUES (40000, ?, 'Rex')"), {customer});
        rabies = vaccine(QStringLiteral("Rabies"));
        worming = vaccine(QStringLiteral("Worming"));
    }

    qint64 vaccine(const QString& name)
    {
        // List type 16 holds the vaccines. The name must match a row already in the blank
        // database; an empty result turns into 0, which the first test rules out before using the
        // keys.
        return scalar(QStringLiteral("SELECT lstId FROM ListValues WHERE lstTypeId = 16 AND lstValue = ?"), {name})
            .toLongLong();
    }

    // Midnight of the day, which is why the expected texts end in 00:00:00.
    QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

    // "vaccine given expires" per record of the pet, by vaccine name.
    QStringList vaccs()
    {
        QStringList out;
        // The recordset already stands on its first row, so the loop tests eof before it moves,
        // and a pet without records gives an empty list.
        zx::Recordset rs = app.SelectPetsVaccs(pet);
        for (; !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs.value(QStringLiteral("lstValue")).toString(),
                                                  rs.value(QStringLiteral("pvcDateVaccinated")).toString(),
                                                  rs.value(QStringLiteral("pvcDateExpires")).toString());
        return out;
    }

    qint64 pet = 0, rabies = 0, worming = 0;
};

}  // namespace

TEST_F(PetRecords, VaccinationsAreReplacedPerVaccineAndRemoved)
{
    ASSERT_GT(rabies, 0);
    ASSERT_GT(worming, 0);
    EXPECT_TRUE(app.AddVaccToPet(pet, worming, day(2024, 1, 5), day(2024, 4, 5)));
    EXPECT_TRUE(app.AddVaccToPet(pet, rabies, day(2023, 2, 1), day(2024, 2, 1)));
    EXPECT_TRUE(app.AddVaccToPet(pet, rabies, day(2024, 2, 2), day(2025, 2, 2)));  // replaces the first
    // Three adds leave two records, since the second rabies entry took the place of the first.
    // Rabies comes first although worming was added earlier, so the list does not follow the order
    // of adding.
    EXPECT_EQ(vaccs(), QStringList({"Rabies 2024-02-02 00:00:00 2025-02-02 00:00:00",
                                    "Worming 2024-01-05 00:00:00 2024-04-05 00:00:00"}));

    // A record whose vaccine is not a vaccination list value is not listed.
    const qint64 breed = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (9, 'Poodle')"));
    app.AddVaccToPet(pet, breed, day(2024, 1, 1), day(2025, 1, 1));
    EXPECT_EQ(vaccs().size(), 2);

    // A replacement that fails keeps the earlier record.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PetVaccinations "
                        "WHEN NEW.pvcDateExpires LIKE '2099%' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses only expiry dates in 2099, so this insert fails while others would pass.
    // RAISE(ABORT) undoes just the failing statement; the 2024 record survives only if the call as
    // a whole takes back what it did before the insert.
    const auto failed = Raised([&] { app.AddVaccToPet(pet, rabies, day(2024, 3, 1), day(2099, 1, 1)); });
    EXPECT_EQ(failed.source(), QStringLiteral("QuorvelDbSql - AddVaccToPet"));
    EXPECT_EQ(vaccs().first(), QStringLiteral("Rabies 2024-02-02 00:00:00 2025-02-02 00:00:00"));

    const qint64 record = scalar(QStringLiteral("SELECT pvcId FROM PetVaccinations WHERE pvcVaccLid = ?"), {worming})
                              .toLongLong();
    EXPECT_TRUE(app.RemoveVaccFromPet(record));
    // The same key a second time, now without a row behind it.
    const auto gone = Raised([&] { app.RemoveVaccFromPet(record); });
    EXPECT_EQ(gone.number(), 11083);  // removed meanwhile: said as such, not as a failed delete
    EXPECT_EQ(gone.source(), QStringLiteral("QuorvelDbSql - RemoveVaccFromPet"));
    EXPECT_EQ(vaccs().size(), 1);
}

TEST_F(PetRecords, PhotosCaptionsAndTheMainPhoto)
{
    EXPECT_TRUE(app.AddPetPhoto(pet, QStringLiteral("/photos/rex-1.jpg"), QStringLiteral("Before")));
    EXPECT_TRUE(app.AddPetPhoto(pet, QStringLiteral("/photos/rex-2.jpg"), QStringLiteral("After")));
    zx::Recordset rs = app.SelectPetPhotos(pet);
    ASSERT_EQ(rs.recordCount(), 2);
    // Both keys are read here because the later steps tell the photos apart by key: the second
    // gets a new caption, the first is deleted.
    const qint64 first = rs.value(QStringLiteral("pphId")).toLongLong();
    EXPECT_EQ(rs.value(QStringLiteral("pphFilename")).toString(), QStringLiteral("/photos/rex-1.jpg"));
    rs.moveNext();
    const qint64 second = rs.value(QStringLiteral("pphId")).toLongLong();
    EXPECT_GT(second, first);  // in the order they were added

    EXPECT_TRUE(app.UpdatePhotoCaption(second, QStringLiteral("After the cut")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT pphCaption FROM PetPhotos WHERE pphId = ?"), {second}).toString(),
              QStringLiteral("After the cut"));

    // The main photo is a file name on the Pet row, separate from the PetPhotos rows. It is set to
    // the first photo's file so that deleting that photo's row can show the name is left alone.
    EXPECT_TRUE(app.SavePetPhoto(pet, QStringLiteral("/photos/rex-1.jpg")));
    EXPECT_TRUE(app.DeletePetPhoto(first));  // the row only: the main photo stays
    EXPECT_EQ(scalar(QStringLiteral("SELECT petPhotoFilename FROM Pet WHERE petId = ?"), {pet}).toString(),
              QStringLiteral("/photos/rex-1.jpg"));
    EXPECT_EQ(app.SelectPetPhotos(pet).recordCount(), 1);

    struct Case { const char* member; qint32 number; std::function<void()> call; };
    // By now the row of first is gone, so the delete and the caption update both miss. Each member
    // answers with its own number.
    const Case failures[] = {
        {"DeletePetPhoto", 11002, [&] { app.DeletePetPhoto(first); }},
        {"UpdatePhotoCaption", 11007, [&] { app.UpdatePhotoCaption(first, QStringLiteral("x")); }},
        // A pet deleted meanwhile: the rule book's number.
        {"SavePetPhoto", 11090, [&] { app.SavePetPhoto(pet + 1, QStringLiteral("x.jpg")); }},
    };
    for (const Case& c : failures) {
        // Names the case in the output when a check inside the loop fails.
        SCOPED_TRACE(c.member);
        const auto e = Raised(c.call);
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.source(), QStringLiteral("QuorvelDbSql - ") + QLatin1String(c.member));
    }
}

// A pet another desk deleted meanwhile takes neither a vaccination nor a
// photo: 11012, nothing written.
TEST_F(PetRecords, APetThatIsGoneTakesNoVaccinationOrPhoto)
{
    const qint64 gone = pet + 1;
    const std::pair<const char*, std::function<void()>> adds[] = {
        {"a vaccination", [&] { app.AddVaccToPet(gone, rabies, day(2024, 2, 2), day(2025, 2, 2)); }},
        {"a photo", [&] { app.AddPetPhoto(gone, QStringLiteral("/photos/rex.jpg"), QString()); }},
    };
    for (const auto& [name, add] : adds) {
        SCOPED_TRACE(name);
        const zx::ZXError e = Raised(add);
        EXPECT_EQ(e.number(), 11012);
        EXPECT_EQ(e.description(), "Save failed; The pet of this record does not appear to exist anymore.");
        // Both tables are counted in one sum after each refused add, so a row written to either
        // one shows up as 1 instead of 0.
        EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM PetVaccinations) + (SELECT count(*) FROM PetPhotos)"))
                      .toInt(),
                  0);
    }
    // The same kind of add works for the pet that exists, so the refusals above come from the
    // missing pet.
    EXPECT_TRUE(app.AddPetPhoto(pet, QStringLiteral("/photos/rex.jpg"), QString()));
}

TEST_F(PetRecords, Breed)
{
    // The pet was inserted without a breed, which reads as empty text and not as an error. Only a
    // missing pet raises one, as the last check shows.
    EXPECT_EQ(app.GetPetBreed(pet), QString());
    const qint64 breed = exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (9, 'Poodle')"));
    exec(QStringLiteral("UPDATE Pet SET petBreedLid = ? WHERE petId = ?"), {breed, pet});
    EXPECT_EQ(app.GetPetBreed(pet), QStringLiteral("Poodle"));
    EXPECT_EQ(Raised([&] { app.GetPetBreed(pet + 1); }).source(), QStringLiteral("QuorvelDbSql - GetPetBreed"));
}
