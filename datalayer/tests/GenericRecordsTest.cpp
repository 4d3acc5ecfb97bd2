// Search, save, view and delete of definition-driven records on a copy of blank.db.
#include "GenericTestSupport.h"
#include "cmnDbExecute.h"
#include "JetSqlFunctions.h"
#include "StoredRules.h"
#include "DataEnv.h"
#include "DbTransaction.h"

#include <sqlite3.h>

using namespace gentest;
using zx::Currency;

namespace {

const QStringList kCustomerAndPet{QStringLiteral("Customer"), QStringLiteral("Pet")};

class Records : public Fixture {
protected:
    // A new customer (and its pet, when named) saved as the customer screen saves it.
    qint64 AddCustomer(const QString& lastName, const QString& petName = {})
    {
        DbFields f{F("Customer", "cstId", "A"), F("Customer", "cstLName", "S", lastName)};
        if (!petName.isEmpty())
            f << F("Pet", "petCustId", "U") << F("Pet", "petName", "S", petName);
        return generic.GenericInsertUpdate(kCustomerAndPet, f, 2);
    }

    QStringList Search(const DbFields& criteria)
    {
        zx::Recordset rs = generic.GenericSearch(QStringLiteral("cstId, cstLName"), QStringLiteral("cstLName"),
                                                 QStringLiteral("Customer"), criteria);
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.value(QStringLiteral("cstLName")).toString();
        return names;
    }
};

}  // namespace

TEST_F(Records, ChainSaveReturnsTheNewKeyWhichTheChildRowHolds)
{
    const DbFields fields{
        F("Customer", "cstId", "A"),        F("Customer", "cstLName", "S", "Smith"),
        F("Customer", "cstFName", "S", ""), F("Customer", "cstIsInactive", "B", "False"),
        F("Customer", "cstNotes", "M", "  Likes dogs.  "),
        F("Pet", "petCustId", "U"),         F("Pet", "petName", "S", "Rex"),
        F("Pet", "petDOB", "D", "2020-02-29"),
    };
    const qint64 key = generic.GenericInsertUpdate(kCustomerAndPet, fields, 2);
    ASSERT_GT(key, 0);

    const auto customer = Rows("SELECT cstLName, cstFName, cstIsInactive, cstNotes FROM Customer WHERE cstId = ?", {key});
    ASSERT_EQ(customer.size(), 1);
    EXPECT_EQ(customer[0][0], "Smith");
    EXPECT_TRUE(customer[0][1].isNull());  // an empty value is saved as null
    EXPECT_EQ(customer[0][2].toInt(), 0);
    EXPECT_EQ(customer[0][3], "  Likes dogs.  ");  // kept as typed
    const auto pets = Rows("SELECT petName, petDOB FROM Pet WHERE petCustId = ?", {key});
    ASSERT_EQ(pets.size(), 1);
    EXPECT_EQ(pets[0][0], "Rex");
    EXPECT_EQ(pets[0][1], "2020-02-29 00:00:00");

    // Updating the same chain writes the same rows.
    const DbFields changed{
        F("Customer", "cstId", "A", QString::number(key)), F("Customer", "cstLName", "S", "Smithers"),
        F("Customer", "cstIsInactive", "B", "True"),       F("Pet", "petCustId", "U"),
        F("Pet", "petName", "S", "Max"),
    };
    EXPECT_EQ(generic.GenericInsertUpdate(kCustomerAndPet, changed, 3), key);
    EXPECT_EQ(Value("SELECT cstLName || '/' || cstIsInactive FROM Customer WHERE cstId = ?", {key}), "Smithers/-1");
    EXPECT_EQ(Rows("SELECT petName FROM Pet WHERE petCustId = ?", {key}), (QList<QVariantList>{{"Max"}}));
}

TEST_F(Records, ChainSaveIsOneTransaction)
{
    const QVariant before = Value("SELECT count(*) FROM Customer");
    const DbFields fields{F("Customer", "cstId", "A"), F("Customer", "cstLName", "S", "Half"),
                                      F("Pet", "petCustId", "U"), F("Pet", "petNoSuchColumn", "S", "x")};
    const auto e = Raised([&] { generic.GenericInsertUpdate(kCustomerAndPet, fields, 2); });
    EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), before);  // the customer row went back too
}

TEST_F(Records, SaveErrors)
{
    // A missing auto-number keyed row names its key; of a table with rules,
    // the rule book says it was deleted, by that table's number.
    auto e = Raised([&] {
        generic.GenericInsertUpdate({"Product"}, DbFields{F("Product", "prdId", "A", "9999"), F("Product", "prdDescr", "S", "X")},
                                    3);
    });
    EXPECT_EQ(e.number(), 11003);
    EXPECT_EQ(e.description(), "Update of record id '9999' failed; This record does not appear to exist anymore.");
    EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
    e = Raised([&] {
        generic.GenericInsertUpdate({"Customer"}, DbFields{F("Customer", "cstId", "A", "9999"), F("Customer", "cstLName", "S", "X")},
                                    3);
    });
    EXPECT_EQ(e.number(), 11089);
    EXPECT_EQ(e.description(), "This customer no longer exists; it was deleted after it was shown here. Nothing was changed.");
    EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");

    // A "U" record with no key before it.
    e = Raised([&] {
        generic.GenericInsertUpdate({"Pet"}, DbFields{F("Pet", "petCustId", "U"), F("Pet", "petName", "S", "Rex")}, 2);
    });
    EXPECT_EQ(e.number(), 11000);
    EXPECT_EQ(e.description(), "Attempting to update foreign key field 'petCustId' but auto-number value is blank.");

    // Names that are not plain identifiers never reach a statement.
    for (const auto& [tables, field] : QList<QPair<QStringList, DbField>>{
             {{"Customer"}, F("Customer", "cstLName=1--", "S", "X")},
             {{"Customer; DROP TABLE Pet"}, F("Customer; DROP TABLE Pet", "cstLName", "S", "X")},
         }) {
        e = Raised([&] { generic.GenericInsertUpdate(tables, DbFields{F(tables[0], "cstId", "A"), field}, 2); });
        EXPECT_EQ(e.number(), 11020);
        EXPECT_TRUE(e.description().endsWith("is not a valid table or column name.")) << e.description().toStdString();
    }
    // A number field takes only a number; an unknown data type code fails with 10200.
    const QList<QPair<DbField, qint32>> badValues{
        {F("Customer", "cstCityLid", "N", "12 OR 1"), zx::err::TypeMismatch},
        {F("Customer", "cstLName", "Z", "x"), 10200},
    };
    for (const auto& [field, number] : badValues) {
        e = Raised([&] { generic.GenericInsertUpdate({"Customer"}, DbFields{F("Customer", "cstId", "A"), field}, 2); });
        EXPECT_EQ(e.number(), number);
    }
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), 0);
}

// A customer's or pet's own record is written only while that customer or pet
// is stored: one another desk deleted meanwhile is refused (11011, 11012) and
// nothing is written, on an insert and on an update that names it.
TEST_F(Records, ARecordOfACustomerOrPetThatIsGoneIsRefusedAndNothingIsWritten)
{
    const qint64 customer = AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const QString pet = Value("SELECT petId FROM Pet").toString();
    const qint64 appt = generic.GenericInsertUpdate(
        {"Appointment"},
        DbFields{F("Appointment", "aptId", "A"), F("Appointment", "aptPetId", "K", pet),
                 F("Appointment", "aptNotes", "M", "kept")},
        2);
    ASSERT_GT(appt, 0);
    const QString goneCustomer = QString::number(customer + 100);
    const QString gonePet = QString::number(pet.toLongLong() + 100);
    const QString customerGone = QStringLiteral("Save failed; The customer of this record does not appear to exist anymore.");
    const QString petGone = QStringLiteral("Save failed; The pet of this record does not appear to exist anymore.");
    struct Case {
        const char* name;
        QString table;
        DbFields fields;
        int mode;
        qint32 number;
        QString text;
    };
    const Case cases[] = {
        {"a new pet", "Pet",
         {F("Pet", "petId", "A"), F("Pet", "petCustId", "K", goneCustomer), F("Pet", "petName", "S", "Zed")}, 2,
         11011, customerGone},
        {"a new invoice", "Invoice",
         {F("Invoice", "invId", "A"), F("Invoice", "invCustId", "K", goneCustomer), F("Invoice", "invNbr", "N", "1005")},
         2, 11011, customerGone},
        {"a new appointment", "Appointment",
         {F("Appointment", "aptId", "A"), F("Appointment", "aptPetId", "K", gonePet),
          F("Appointment", "aptNotes", "M", "new")},
         2, 11012, petGone},
        {"a new groom style", "PetGroom",
         {F("PetGroom", "pgrId", "A"), F("PetGroom", "pgrPetId", "K", gonePet), F("PetGroom", "pgrName", "S", "Short")},
         2, 11012, petGone},
        {"an appointment moved to a pet that is gone", "Appointment",
         {F("Appointment", "aptId", "A", QString::number(appt)), F("Appointment", "aptPetId", "N", gonePet),
          F("Appointment", "aptNotes", "M", "moved")},
         3, 11012, petGone},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"Customer", "Pet", "Invoice", "Appointment", "PetGroom"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    const QList<QVariantList> before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = Raised([&] { generic.GenericInsertUpdate({c.table}, c.fields, c.mode); });
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.text);
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
        EXPECT_EQ(everything(), before);
    }
    // For the customer and pet that are there, the same records are written.
    EXPECT_GT(generic.GenericInsertUpdate(
                  {"Pet"}, DbFields{F("Pet", "petId", "A"), F("Pet", "petCustId", "K", QString::number(customer)),
                                    F("Pet", "petName", "S", "Zed")},
                  2),
              0);
    EXPECT_EQ(generic.GenericInsertUpdate({"Appointment"},
                                          DbFields{F("Appointment", "aptId", "A", QString::number(appt)),
                                                   F("Appointment", "aptPetId", "K", pet),
                                                   F("Appointment", "aptNotes", "M", "changed")},
                                          3),
              appt);
    EXPECT_EQ(Value("SELECT aptNotes FROM Appointment WHERE aptId = ?", {appt}), "changed");
}

// What another desk stored since a screen read the customer, pet or groomer
// decides: a new appointment of a pet now deceased (11040), a new pet,
// appointment or invoice of a customer now inactive (11041, asked before the
// pet), an appointment given a groomer now deleted (11042) are refused with
// nothing written. Changing a booking of a deceased pet or inactive customer,
// or one that keeps its deleted groomer, is written.
TEST_F(Records, ANewRecordIsRefusedAsItsCustomerPetAndGroomerAreStoredNow)
{
    const qint64 customer = AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const QString cst = QString::number(customer);
    const QString pet = Value("SELECT petId FROM Pet").toString();
    Exec(QStringLiteral("INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina', -1), (8, 'Sam', -1)"));
    const auto newAppt = [&](const QString& groomer) {
        return DbFields{F("Appointment", "aptId", "A"), F("Appointment", "aptPetId", "K", pet),
                        F("Appointment", "aptGroomerId", "N", groomer), F("Appointment", "aptNotes", "M", "new")};
    };
    const qint64 appt = generic.GenericInsertUpdate({"Appointment"}, newAppt("8"), 2);
    ASSERT_GT(appt, 0);
    const auto editAppt = [&](const QString& groomer) {
        return DbFields{F("Appointment", "aptId", "A", QString::number(appt)),
                        F("Appointment", "aptGroomerId", "N", groomer), F("Appointment", "aptNotes", "M", "edited")};
    };
    const QString deceased = QStringLiteral("You cannot add a new appointment for this pet as it has been marked as deceased.");
    const QString inactive = QStringLiteral(
        "You cannot add a new pet, appointment, or invoice for this customer as it has been marked as inactive.");
    const QString groomerGone = QStringLiteral(
        "Save failed; The groomer of this appointment does not appear to exist anymore. Please choose another groomer.");
    const QString markDeceased = QStringLiteral("UPDATE Pet SET petDeceased = -1");
    const QString markInactive = QStringLiteral("UPDATE Customer SET cstIsInactive = -1");
    const QString deleteGina = QStringLiteral("DELETE FROM Employee WHERE empId = 7");
    struct Case {
        const char* name;
        QString otherDesk;
        QString table;
        DbFields fields;
        int mode;
        qint32 number;  // 0: written
        QString text;
    };
    const Case cases[] = {
        {"a new appointment of a deceased pet", markDeceased, "Appointment", newAppt("7"), 2, 11040, deceased},
        {"a new appointment of an inactive customer", markInactive, "Appointment", newAppt("7"), 2, 11041, inactive},
        {"a new appointment of both", markDeceased + QStringLiteral(";") + markInactive, "Appointment", newAppt("7"), 2,
         11041, inactive},
        {"a new pet of an inactive customer", markInactive, "Pet",
         {F("Pet", "petId", "A"), F("Pet", "petCustId", "K", cst), F("Pet", "petName", "S", "Zed")}, 2, 11041, inactive},
        {"a new invoice of an inactive customer", markInactive, "Invoice",
         {F("Invoice", "invId", "A"), F("Invoice", "invCustId", "K", cst), F("Invoice", "invNbr", "N", "1005")}, 2,
         11041, inactive},
        {"a new appointment with a deleted groomer", deleteGina, "Appointment", newAppt("7"), 2, 11042, groomerGone},
        {"a booking moved to a deleted groomer", deleteGina, "Appointment", editAppt("7"), 3, 11042, groomerGone},
        {"a booking of a deceased pet and inactive customer changed",
         markDeceased + QStringLiteral(";") + markInactive, "Appointment", editAppt("8"), 3, 0, {}},
        {"a booking that keeps its deleted groomer", QStringLiteral("DELETE FROM Employee WHERE empId = 8"),
         "Appointment", editAppt("8"), 3, 0, {}},
        {"a new appointment with no groomer", QString(), "Appointment", newAppt("0"), 2, 0, {}},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"Customer", "Pet", "Invoice", "Appointment"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As the screen read them; then the other desk's change.
        Rows(QStringLiteral("UPDATE Pet SET petDeceased = 0"));
        Rows(QStringLiteral("UPDATE Customer SET cstIsInactive = 0"));
        Rows(QStringLiteral("INSERT OR IGNORE INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina', -1), "
                            "(8, 'Sam', -1)"));
        Rows(QStringLiteral("UPDATE Appointment SET aptGroomerId = 8, aptNotes = 'new' WHERE aptId = %1").arg(appt));
        for (const QString& sql : c.otherDesk.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Rows(sql);
        const QList<QVariantList> before = everything();
        if (c.number == 0) {
            EXPECT_GE(generic.GenericInsertUpdate({c.table}, c.fields, c.mode), 0);
            EXPECT_NE(everything(), before);
            continue;
        }
        const auto e = Raised([&] { generic.GenericInsertUpdate({c.table}, c.fields, c.mode); });
        EXPECT_EQ(e.number(), c.number);
        EXPECT_EQ(e.description(), c.text);
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
        EXPECT_EQ(everything(), before);
    }
}

// Every column that holds a list value (or a pet's groom style): a value
// another desk deleted after the screen listed it is not stored, neither in a
// new row nor by an update; the refusal names the value's kind and nothing is
// written. An update that leaves a column's stored value as it is passes, and
// so does an empty value and a value still stored.
TEST_F(Records, AListValueDeletedSinceTheScreenListedItIsNotStoredAsAReference)
{
    const qint64 customer = AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const QString pet = Value("SELECT petId FROM Pet").toString();
    Exec(QStringLiteral("INSERT INTO Employee (empId, empName) VALUES (7, 'Gina')"));
    Exec(QStringLiteral("INSERT INTO Contact (cntId, cntCompany) VALUES (5, 'Vets Inc')"));
    Exec(QStringLiteral("INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (60, ?, 'Teddy')"), {pet});
    Exec(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId) VALUES (500, ?)"), {pet});
    Exec(QStringLiteral("INSERT INTO PetVaccinations (pvcId, pvcPetId) VALUES (70, ?)"), {pet});
    struct Column {
        const char* table;
        const char* key;
        QString row;  // the row an update writes
        const char* column;
        const char* kind;
        int listType;  // 0: a groom style of the pet
    };
    const Column columns[] = {
        {"Customer", "cstId", QString::number(customer), "cstTitleLid", "title", 1},
        {"Customer", "cstId", QString::number(customer), "cstCityLid", "city", 17},
        {"Customer", "cstId", QString::number(customer), "cstStateLid", "state or province", 19},
        {"Pet", "petId", pet, "petTypeLid", "pet type", 2},
        {"Pet", "petId", pet, "petBreedLid", "breed", 9},
        {"PetVaccinations", "pvcId", "70", "pvcVaccLid", "vaccination or treatment", 16},
        {"Contact", "cntId", "5", "cntTitleLid", "title", 1},
        {"Contact", "cntId", "5", "cntCityLid", "city", 17},
        {"Contact", "cntId", "5", "cntStateLid", "state or province", 19},
        {"Employee", "empId", "7", "empCityLid", "city", 17},
        {"Employee", "empId", "7", "empStateLid", "state or province", 19},
        {"SystemOptions", "sopId", "1", "sopCityLid", "city", 17},
        {"SystemOptions", "sopId", "1", "sopStateLid", "state or province", 19},
        {"ListValues", "lstId", "", "lstSubsetOf", "pet type", 2},
        {"Appointment", "aptId", "500", "aptGroomStyleId", "groom style", 0},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"Customer", "Pet", "PetVaccinations", "Contact", "Employee", "SystemOptions",
                                  "ListValues", "Appointment", "PetGroom"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.column);
        const QString table = QLatin1String(c.table);
        // The value the screen listed, then deleted by the other desk.
        const auto listed = [&] {
            if (c.listType == 0) {
                Exec(QStringLiteral("INSERT INTO PetGroom (pgrPetId, pgrName) VALUES (?, 'Lion')"), {pet});
                return Value("SELECT max(pgrId) FROM PetGroom").toString();
            }
            Exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (?, 'Listed')"), {c.listType});
            return Value("SELECT max(lstId) FROM ListValues").toString();
        };
        const auto deleteIt = [&](const QString& id) {
            Exec(c.listType == 0 ? QStringLiteral("DELETE FROM PetGroom WHERE pgrId = ?")
                                 : QStringLiteral("DELETE FROM ListValues WHERE lstId = ?"),
                 {id});
        };
        const auto write = [&](const QString& id, int mode) {
            DbFields f;
            if (table == QLatin1String("ListValues")) {
                f << F(table, QLatin1String(c.key), "A", mode == 2 ? QString() : c.row)
                  << F(table, "lstTypeId", "N", "9") << F(table, "lstValue", "S", "Breed");
            } else if (mode == 2 && table == QLatin1String("Customer")) {
                f << F(table, "cstId", "A") << F(table, "cstLName", "S", "New");
            } else if (mode == 2 && table == QLatin1String("Pet")) {
                f << F(table, "petId", "A") << F(table, "petCustId", "K", QString::number(customer));
            } else if (mode == 2 && table == QLatin1String("Appointment")) {
                f << F(table, "aptId", "A") << F(table, "aptPetId", "K", pet);
            } else if (mode == 2 && table == QLatin1String("SystemOptions")) {
                return qint64(-1);  // the one row is only ever updated
            } else {
                f << F(table, QLatin1String(c.key), "A", mode == 2 ? QString() : c.row);
            }
            f << F(table, QLatin1String(c.column), "N", id);
            return generic.GenericInsertUpdate({table}, f, mode);
        };
        const QString expected = QStringLiteral("The %1 chosen here no longer exists; it was deleted after it was "
                                                "listed here. Nothing was stored.")
                                     .arg(QLatin1String(c.kind));
        for (const int mode : {2, 3}) {
            SCOPED_TRACE(mode == 2 ? "new row" : "update");
            if (mode == 3 && c.row.isEmpty())
                continue;
            if (mode == 2 && table == QLatin1String("SystemOptions"))
                continue;
            const QString id = listed();
            deleteIt(id);
            const QList<QVariantList> before = everything();
            const auto e = Raised([&] { write(id, mode); });
            EXPECT_EQ(e.number(), 11062);
            EXPECT_EQ(e.description(), expected);
            EXPECT_EQ(everything(), before);
        }
        // A value still stored is written; an update that keeps a stored value
        // another desk deleted since, and an empty value, pass.
        const QString alive = listed();
        EXPECT_GE(write(alive, c.row.isEmpty() ? 2 : 3), 0);
        if (!c.row.isEmpty()) {
            EXPECT_EQ(Value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(c.column), table,
                                                                               QLatin1String(c.key)),
                            {c.row})
                          .toString(),
                      alive);
            deleteIt(alive);
            EXPECT_GE(write(alive, 3), 0);
            EXPECT_GE(write(QString(), 3), 0);
        }
    }
}

// A city keeps its state as the state's key where the edition chooses states
// from a list: a state another desk deleted after the screen listed it is not
// stored as a city's state, by the Data Lists' save (new city or changed) nor
// by the customer screen's city learning; nothing is written. A region typed
// where the edition has no states is text, whatever it reads.
TEST_F(Records, ACitysStateDeletedSinceTheScreenListedItIsNotStored)
{
    Exec(QStringLiteral("UPDATE SystemOptions SET sopEdition = 'USA'"));
    Exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue, lstText2) VALUES (17, 'Shelbyville', NULL)"));
    const QString city = Value("SELECT max(lstId) FROM ListValues").toString();
    const auto state = [&](const char* name) {
        Exec(QStringLiteral("INSERT INTO ListValues (lstTypeId, lstValue) VALUES (19, ?)"), {QLatin1String(name)});
        return Value("SELECT max(lstId) FROM ListValues").toString();
    };
    const auto save = [&](const QString& id, const QString& stateId) {
        const DbFields f{F("ListValues", "lstId", "A", id), F("ListValues", "lstTypeId", "N", "17"),
                         F("ListValues", "lstValue", "S", id.isEmpty() ? "Ogdenville" : "Shelbyville"),
                         F("ListValues", "lstText2", "S", stateId)};
        return generic.GenericInsertUpdate({QStringLiteral("ListValues")}, f, id.isEmpty() ? 2 : 3);
    };
    const QString alaska = state("Alaska");
    Exec(QStringLiteral("DELETE FROM ListValues WHERE lstId = ?"), {alaska});  // the other desk
    const auto cities = [&] { return Rows("SELECT * FROM ListValues WHERE lstTypeId = 17 ORDER BY lstId"); };
    const QList<QVariantList> before = cities();
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"Data Lists, the city changed", [&] { save(city, alaska); }},
        {"Data Lists, a new city", [&] { save(QString(), alaska); }},
        {"the customer screen's city learning", [&] { app.SetCityState(city.toLongLong(), alaska); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        const auto e = Raised(write);
        EXPECT_EQ(e.number(), 11062);
        EXPECT_EQ(e.description(), QStringLiteral("The state or province chosen here no longer exists; it was deleted "
                                                  "after it was listed here. Nothing was stored."));
        EXPECT_EQ(cities(), before);
    }
    // A state still stored is stored, by either way.
    const QString maine = state("Maine");
    EXPECT_GE(save(city, maine), 0);
    EXPECT_TRUE(app.SetCityState(city.toLongLong(), maine));
    EXPECT_EQ(Value("SELECT lstText2 FROM ListValues WHERE lstId = ?", {city}).toString(), maine);
    // A region is text where the edition has none.
    Exec(QStringLiteral("UPDATE SystemOptions SET sopEdition = 'NZL'"));
    EXPECT_TRUE(app.SetCityState(city.toLongLong(), alaska));
    EXPECT_GE(save(city, QStringLiteral("Canterbury")), 0);
}

// A line or record another desk removed after the screen showed it is said as
// such by the write that would change it (the screens say it through their one
// routine of refusals): never a failed delete or update, nothing written.
TEST_F(Records, ALineOrRecordRemovedElsewhereIsSaidAsSuch)
{
    AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const qint64 pet = Value("SELECT petId FROM Pet").toLongLong();
    const qint64 customer = Value("SELECT cstId FROM Customer").toLongLong();
    Exec(QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (900, 16, 'Rabies')"));
    Exec(QStringLiteral("INSERT INTO PetVaccinations (pvcId, pvcPetId, pvcVaccLid) VALUES (70, ?, 900)"), {pet});
    Exec(QStringLiteral("INSERT INTO Service (srvId, srvDescr) VALUES (3, 'Wash')"));
    Exec(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptStatusSid) VALUES (500, ?, 1), (501, ?, 1)"),
         {pet, pet});
    Exec(QStringLiteral("INSERT INTO AppointmentServices (apsId, apsApptId, apsServiceLid, apsSubTotal, apsTotal) "
                        "VALUES (80, 500, 3, 22, 22)"));
    Exec(QStringLiteral("INSERT INTO Alert (altId, altStatusSid) VALUES (60, 3)"));
    Exec(QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdRetail) VALUES (40, 'Brush', 5)"));
    Exec(QStringLiteral("INSERT INTO Invoice (invId, invCustId, invNbr) VALUES (30, ?, 1)"), {customer});
    Currency a, b, c;
    struct Case {
        const char* name;
        const char* elsewhere;  // the other desk's write
        std::function<void()> write;
        qint32 error;
        const char* text;
    };
    const Case cases[] = {
        {"Remove on a vaccination", "DELETE FROM PetVaccinations WHERE pvcId = 70",
         [&] { app.RemoveVaccFromPet(70); }, 11083,
         "This vaccination or treatment is no longer listed for this pet; it was removed after it was shown here. "
         "Nothing was changed."},
        {"Remove on a service line", "DELETE FROM AppointmentServices WHERE apsId = 80",
         [&] { app.RemoveServiceFromAppt(80, 3, 500, a, b); }, 11084,
         "This service is no longer on this appointment; it was taken off after the appointment was shown here. "
         "Nothing was changed."},
        {"Cancelled on an alert", "DELETE FROM Alert WHERE altId = 60", [&] { app.UpdateAlertStatus(60, 3, 1, 1); },
         11085, "This alert no longer exists; it was deleted after it was shown here. Nothing was changed."},
        {"Add Product on an invoice", "DELETE FROM Invoice WHERE invId = 30",
         [&] { app.AddProductToInvoice(30, 40, 1, Currency::fromVariant(5), 1, a, Currency(), Currency(), false, b, c); },
         11086, "This invoice no longer exists; it was deleted after it was shown here. Nothing was stored."},
        {"Complete on a booking", "DELETE FROM Appointment WHERE aptId = 501",
         [&] { app.UpdateApptStatus(501, 2, {1, 4}); }, 11087,
         "This appointment no longer exists; it was deleted after it was shown here. Nothing was changed."},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"PetVaccinations", "AppointmentServices", "Appointment", "Alert", "Invoice",
                                  "InvoiceProducts", "Product", "ErrorLog"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Exec(QLatin1String(k.elsewhere));
        const QList<QVariantList> before = everything();
        const auto e = Raised(k.write);
        EXPECT_EQ(e.number(), k.error);
        EXPECT_EQ(e.description(), QLatin1String(k.text));
        EXPECT_EQ(everything(), before);
    }
}

// Over the whole catalogue of named commands: every command that writes a
// table with stored-state rules (or a line of one) is refused by the executor
// unless its unit of work asked that table's rules, whatever values it is
// given; asking another table's rules does not let it through, and neither
// does a write outside a unit of work. Only the program's own writes named
// with their reason pass bare, and each of those is a command of the
// catalogue writing such a table. So a path that misses the rules fails here
// or in its own tests, where writes are checked.
TEST_F(Records, EveryWriteCommandOfATableWithRulesIsReachedOnlyThroughThem)
{
    namespace sr = quorveldbsql::storedrules;
    ASSERT_TRUE(sr::WritesChecked());
    cmnDbExecute::Catalogue& catalogue = quorveldbsql::DataEnv::instance().commands();
    const QStringList own = sr::OwnWrites();
    QStringList ruledWrites, unruledWrites;
    for (const cmnDbExecute::CommandDef& c : catalogue.commands()) {
        const QString table = sr::WrittenTable(c.sql);
        if (table.isEmpty())
            continue;
        if (sr::RuledAs(table).isEmpty()) {
            unruledWrites << c.name;
            continue;
        }
        if (own.contains(c.name)) {
            ruledWrites << c.name + QStringLiteral(" (own)");
            continue;
        }
        ruledWrites << c.name;
        SCOPED_TRACE(c.name.toStdString());
        const QVariantList nulls(c.params.size());
        const auto everything = [&] {
            return Rows(QStringLiteral("SELECT count(*), total(rowid) FROM %1").arg(table));
        };
        const QList<QVariantList> before = everything();
        // Outside a unit of work.
        EXPECT_EQ(Raised([&] { catalogue.ExecuteAction(c.name, nulls); }).number(), quorveldbsql::WriteNotAskedError);
        // In a unit that asked the rules of a table with no bearing on it.
        {
            DbTransaction tx;
            sr::CheckStoredRules(sr::WriteOf(QStringLiteral("Product"), sr::WriteKind::Update, 0, {}), QString());
            EXPECT_EQ(Raised([&] { catalogue.ExecuteAction(c.name, nulls); }).number(),
                      quorveldbsql::WriteNotAskedError);
        }
        // Asked in an earlier unit only.
        {
            DbTransaction tx;
            sr::CheckStoredRules(sr::WriteOf(sr::RuledAs(table), sr::WriteKind::Update, 0, {}), QString());
            tx.Commit();
        }
        {
            DbTransaction tx;
            EXPECT_EQ(Raised([&] { catalogue.ExecuteAction(c.name, nulls); }).number(),
                      quorveldbsql::WriteNotAskedError);
        }
        EXPECT_EQ(everything(), before);
        // Asked in its own unit, it runs (the engine may still refuse its nulls).
        {
            DbTransaction tx;
            sr::CheckStoredRules(sr::WriteOf(sr::RuledAs(table), sr::WriteKind::Update, 0, {}), QString());
            try {
                catalogue.ExecuteAction(c.name, nulls);
            } catch (const zx::ZXError& e) {
                EXPECT_NE(e.number(), quorveldbsql::WriteNotAskedError);
            }
        }
    }
    // The writes the rules govern are found (bookings, invoices, pets and their
    // lines among them), and every own write named is one of them.
    for (const char* c : {"AddServiceToAppt", "RemoveServiceFromAppt", "UpdateFutureRecurringApptDetails",
                          "SetFutureRecurringApptDate", "AddServicesToFutureRecurAppt", "AddApptToInvoice",
                          "AddProductToInvoice", "RemoveVaccFromPet", "UpdateAlertStatus", "SetCityState"})
        EXPECT_TRUE(ruledWrites.contains(QLatin1String(c))) << c;
    for (const QString& o : own)
        EXPECT_TRUE(ruledWrites.contains(o + QStringLiteral(" (own)"))) << o.toStdString();
    EXPECT_TRUE(unruledWrites.contains(QStringLiteral("AddCalendarDay")));
    // Statements built at run time are held to the same.
    EXPECT_EQ(Raised([&] {
                  catalogue.ExecuteSqlAction(QStringLiteral("UPDATE Appointment SET aptNotes = 'x' WHERE aptId = 0"));
              }).number(),
              quorveldbsql::WriteNotAskedError);
}

TEST_F(Records, KeyedTablesAndSkippedTables)
{
    // A table of colTables without records is left alone.
    const qint64 key = generic.GenericInsertUpdate(
        {"Customer", "PetGroom"}, DbFields{F("Customer", "cstId", "A"), F("Customer", "cstLName", "S", "Solo")}, 2);
    EXPECT_GT(key, 0);
    EXPECT_EQ(Value("SELECT count(*) FROM PetGroom"), 0);

    // Updating a row of a table keyed by a plain key that is not there adds it with its key.
    EXPECT_EQ(generic.GenericInsertUpdate({"UserOptions"},
                                          DbFields{F("UserOptions", "optUserId", "K", "5"), F("UserOptions", "optEmailName", "S", "Five")},
                                          3),
              0);
    EXPECT_EQ(Value("SELECT optEmailName FROM UserOptions WHERE optUserId = 5"), "Five");
    EXPECT_EQ(generic.GenericInsertUpdate({"UserOptions"},
                                          DbFields{F("UserOptions", "optUserId", "K", "5"), F("UserOptions", "optEmailName", "S", "V")},
                                          3),
              0);
    EXPECT_EQ(Rows("SELECT optEmailName FROM UserOptions WHERE optUserId = 5"), (QList<QVariantList>{{"V"}}));
}

// Typed text is stored as typed. In a search it is the start of a LIKE
// pattern: "%" and "_" are the engine's wildcards, "*" and "\" plain characters;
// the text stays a bound value, so a quote never changes the statement.
TEST_F(Records, TypedTextIsStoredAndFoundLiterally)
{
    const QStringList names{"Smith", "Smythe", "Osmond", "Smith*", R"(O'Brien "Bob")", "x' OR '1'='1", "50%", "500",
                            "a_c", "abc", R"(C:\dir)"};
    for (const QString& n : names)
        AddCustomer(n);
    for (const QString& n : names)
        EXPECT_EQ(Value("SELECT count(*) FROM Customer WHERE cstLName = ?", {n}), 1) << n.toStdString();

    const QList<QPair<QString, QStringList>> cases{
        {"Sm", {"Smith", "Smith*", "Smythe"}},
        {"sm", {"Smith", "Smith*", "Smythe"}},
        {"S%th", {"Smith", "Smith*", "Smythe"}},
        {"Smi_h", {"Smith", "Smith*"}},
        {"Smith*", {"Smith*"}},  // ends in "*": the text itself, nothing added
        {"Sm*", {}},             // "*" is no wildcard
        {R"(O'Brien "Bob")", {R"(O'Brien "Bob")"}},
        {"O'", {R"(O'Brien "Bob")"}},
        {"x' OR '1'='1", {"x' OR '1'='1"}},
        {"50%", {"50%", "500"}},
        {"a_c", {"a_c", "abc"}},
        {R"(C:\)", {R"(C:\dir)"}},
        {R"(C:\%)", {R"(C:\dir)"}},
        {"%", {"50%", "500", "a_c", "abc", R"(C:\dir)", R"(O'Brien "Bob")", "Osmond", "Smith", "Smith*", "Smythe",
               "x' OR '1'='1"}},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(Search({F("Customer", "cstLName", "S", typed)}), expected) << typed.toStdString();
    EXPECT_EQ(Search({F("Customer", "cstLName", "S", "")}), Search({F("Customer", "cstLName", "S", "%")}));
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), names.size());
}

// A text criterion ignores the case of every letter, not only of ASCII ones,
// with the same wildcards and the same literal characters as an ASCII one.
TEST_F(Records, TextCriteriaIgnoreTheCaseOfEveryLetter)
{
    const QStringList names{"Flöckchen", "Flockchen", "Özdemir", "Åberg", "ÉCOLE", "straße", "Łukasz", "Ölm%",
                            "Öl_m", R"(Ö\x)", "Ö*"};
    for (const QString& n : names)
        AddCustomer(n);
    const QList<QPair<QString, QStringList>> cases{
        {"FLÖCK", {"Flöckchen"}},
        {"flöck", {"Flöckchen"}},
        {"FLOCK", {"Flockchen"}},
        {"özd", {"Özdemir"}},
        {"åBERG", {"Åberg"}},
        {"école", {"ÉCOLE"}},
        {"STRAßE", {"straße"}},
        {"ł", {"Łukasz"}},
        {"f%chen", {"Flockchen", "Flöckchen"}},
        {"fl_ck", {"Flockchen", "Flöckchen"}},
        {"ölm%", {"Ölm%"}},
        {"öl_m", {"Öl_m"}},
        {R"(ö\)", {R"(Ö\x)"}},
        {"ö*", {"Ö*"}},  // ends in "*": the text itself
        {"öl*", {}},
        {"%ÖCK", {"Flöckchen"}},
        {"_LÖCK", {"Flöckchen"}},
        {"Ö", {"Özdemir", "Ölm%", "Öl_m", R"(Ö\x)", "Ö*"}},
    };
    for (const auto& [typed, expected] : cases) {
        QStringList found = Search({F("Customer", "cstLName", "S", typed)});
        found.sort();
        QStringList wanted = expected;
        wanted.sort();
        EXPECT_EQ(found, wanted) << typed.toStdString();
    }
}

// A kept search (the customers screen's list) hands its rows in the order
// the engine's ORDER BY gives, in the desk's language, whether the grid's
// order is one the catalogue sorts itself or not; a name added since is seen.
TEST_F(Records, AKeptSearchIsInTheGridsOrder)
{
    const QStringList names{"Öberg", "Oakes", "Zed", "Ågren", "abbot", "Abbot", "Ćosić", "Ó Briain", "O'Neil",
                            "Dubois", "Wiśniewska", "", "Zed"};
    for (const QString& n : names)
        AddCustomer(n);
    const struct {
        const char* select;
        const char* order;
    } grids[] = {
        {"cstId, cstLName, cstFName", "cstLName COLLATE DESK ASC, cstFName COLLATE DESK ASC"},
        {"cstId, cstLName", "cstLName COLLATE DESK DESC"},
        {"cstId, cstLName", "cstLName COLLATE DESK DESC, cstId DESC"},  // sorted by the engine
        {"cstId, cstLName", "cstId DESC"},
    };
    const auto kept = [&](const char* select, const char* order) {
        QStringList shown;
        generic.GenericSearchEach(QString::fromLatin1(select), QString::fromLatin1(order), QStringLiteral("Customer"),
                                  {}, [&](const cmnDbExecute::RowView& row) { shown << row.toString(1); }, true);
        return shown;
    };
    for (const char* locale : {"C", "de_DE", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& g : grids) {
            zx::Recordset rs = generic.GenericSearch(QString::fromLatin1(g.select), QString::fromLatin1(g.order),
                                                     QStringLiteral("Customer"), {});
            QStringList engine;
            for (; !rs.eof(); rs.moveNext())
                engine << rs.value(QStringLiteral("cstLName")).toString();
            EXPECT_EQ(kept(g.select, g.order), engine) << locale << " " << g.order;
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("sv_SE")));
    const char* const byName = "cstLName COLLATE DESK ASC, cstFName COLLATE DESK ASC";
    EXPECT_EQ(kept("cstId, cstLName, cstFName", byName).constLast(), QStringLiteral("Öberg"));
    AddCustomer(QStringLiteral("Ängström"));
    const QStringList after = kept("cstId, cstLName, cstFName", byName);
    EXPECT_EQ(after.mid(after.size() - 2), (QStringList{"Ängström", "Öberg"}));
    QLocale::setDefault(QLocale::system());
}

// The customers' lists kept by the desk (the booking dialog's named lists and
// the customers screen's search) come in the engine's ORDER BY ... COLLATE DESK
// order, row for row, with the names a shop has (accents, case variants, an
// empty and a missing first name, customers of the same name), in German and
// Swedish; a change by another program, a booking saved here and a customer
// changed here are each seen at the next read, still in that order. The lists
// are sorted by the catalogue from their name columns, never by the engine.
TEST_F(Records, KeptCustomerListsAreInTheEnginesOrderAfterAnyChange)
{
    const QStringList lasts{"Öberg", "Oberg", "öberg", "Åberg", "Aberg", "Ängström", "Andersson", "andersson",
                            "ANDERSSON", "Müller", "Mueller", "Muller", "Ó Briain", "O'Brien", "OBrien",
                            "van der Berg", "Van der Berg", "de la Cruz", "De La Cruz", "Ćosić", "Cosic", "Dvořák",
                            "Dvorak", "Wiśniewska", "Łukasiewicz", "Zoë", "Zoe", "", "Ng", "NG"};
    const QVariantList firsts{QVariant(QMetaType::fromType<QString>()), "", "Anna", "anna", "Ånna", "Åsa", "Asa", "Zoë",
                              "Zoe", "Björn", "Bjorn", "José", "Jose", "Chloé"};
    // Every pair three times over (customers of the same name), in a shuffled order.
    QVariantList values;
    for (int n = 0; n < 3; ++n)
        for (const QString& last : lasts)
            for (const QVariant& first : firsts)
                values << last << first;
    quint32 seed = 2024;
    for (qsizetype i = values.size() / 2 - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype j = qsizetype(seed % quint32(i + 1));
        values.swapItemsAt(2 * i, 2 * j);
        values.swapItemsAt(2 * i + 1, 2 * j + 1);
    }
    QStringList rows;
    for (qsizetype i = 0; i < values.size(); i += 2)
        rows << QStringLiteral("(?, ?, %1)").arg(i % 14 == 0 ? -1 : 0);
    Exec(QStringLiteral("INSERT INTO Customer (cstLName, cstFName, cstIsInactive) VALUES ") + rows.join(u','), values);
    ASSERT_GE(rows.size(), cmnDbExecute::Catalogue::KeptRowsAtLeast);

    // The statements the lists run, as the engine starts them.
    sqlite3* handle = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
    QStringList ran;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, [](unsigned, void* ctx, void* stmt, void*) {
        static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
        return 0;
    }, &ran);
    cmnDbExecute::Catalogue& commands = quorveldbsql::DataEnv::instance().commands();
    const auto engine = [&](const char* where) {
        QList<qint64> ids;
        commands.ExecuteSqlEach(QStringLiteral("SELECT cstId FROM Customer %1 ORDER BY cstLName COLLATE DESK, "
                                               "cstFName COLLATE DESK, cstId").arg(QLatin1String(where)),
                                {}, [&](const cmnDbExecute::RowView& row) { ids << row.toLongLong(0); });
        return ids;
    };
    QHash<qint64, QString> shown;  // as the booking dialog's list shows each customer
    const auto named = [&](const char* command) {
        QList<qint64> ids;
        app.SelectEachRow(QString::fromLatin1(command), {}, [&](const cmnDbExecute::RowView& row) {
            ids << row.toLongLong(0);
            shown.insert(ids.back(), row.toString(1));
        }, true);
        return ids;
    };
    const auto screen = [&] {
        QList<qint64> ids;
        generic.GenericSearchEach(QStringLiteral("cstId, cstLName, cstFName"),
                                  QStringLiteral("cstLName COLLATE DESK ASC, cstFName COLLATE DESK ASC"),
                                  QStringLiteral("Customer"), {},
                                  [&](const cmnDbExecute::RowView& row) { ids << row.toLongLong(0); }, true);
        return ids;
    };
    const auto inOrder = [&](const QString& when) {
        SCOPED_TRACE(when.toStdString());
        for (int pass = 0; pass < 2; ++pass) {  // read, then handed as kept
            EXPECT_EQ(named("ListCustomers"), engine(""));
            EXPECT_EQ(named("ListCustomersActive"), engine("WHERE cstIsInactive = 0"));
            EXPECT_EQ(screen(), engine(""));
        }
    };
    for (const char* locale : {"de_DE", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        inOrder(QString::fromLatin1(locale));

        Rows(QStringLiteral("INSERT INTO Customer (cstLName, cstFName) VALUES ('Ärlig', 'Åke'), ('ärlig', NULL)"));
        Rows(QStringLiteral("UPDATE Customer SET cstLName = 'Östlund' WHERE cstId = 7"));
        inOrder(QStringLiteral("changed by another program, ") + QString::fromLatin1(locale));
        EXPECT_TRUE(shown.value(7).startsWith(QStringLiteral("Östlund"))) << "the other program's rename is seen at once";

        Exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate) VALUES (NULL, '2024-03-15 00:00:00')"));
        inOrder(QStringLiteral("a booking saved here, ") + QString::fromLatin1(locale));

        Exec(QStringLiteral("UPDATE Customer SET cstLName = 'Aaberg', cstFName = NULL WHERE cstId = 8"));
        inOrder(QStringLiteral("a customer changed here, ") + QString::fromLatin1(locale));
        EXPECT_EQ(shown.value(8), QStringLiteral("Aaberg"));
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    for (const QString& sql : std::as_const(ran))
        EXPECT_FALSE(sql.contains(QLatin1String("CASE WHEN cstFName")) && sql.contains(QLatin1String("ORDER BY")))
            << "sorted by the engine: " << sql.toStdString();
    QLocale::setDefault(QLocale::system());
}

// The width check counts characters as the user sees them: fifty emoji, flags
// or accented letters fill a 50-character name, one more is refused naming
// that count.
TEST_F(Records, WidthCountsCharactersAsShown)
{
    const QString dog = QString::fromUtf8("\xF0\x9F\x90\x95");       // one pair
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");  // two pairs
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    for (const QString& one : {dog, flag, accented}) {
        SCOPED_TRACE(one.toUtf8().toHex().toStdString());
        const QString fits = one.repeated(50);
        const qint64 key = generic.GenericInsertUpdate({"Customer"}, {F("Customer", "cstId", "A"), F("Customer", "cstFName", "S", fits)}, 2);
        EXPECT_EQ(Value("SELECT cstFName FROM Customer WHERE cstId = ?", {key}), fits);
        const auto e = Raised([&] {
            generic.GenericInsertUpdate({"Customer"}, {F("Customer", "cstId", "A"), F("Customer", "cstFName", "S", fits + one)}, 2);
        });
        EXPECT_EQ(e.number(), 11022);
        EXPECT_EQ(e.description(), "The value of field 'cstFName' is 51 characters long; that field holds at most 50 characters.");
    }
}

// A search text past what the engine takes as a pattern gets a clear message
// naming the field, not the engine's "pattern too complex"; a long text within
// it is searched.
TEST_F(Records, OverlongSearchTextIsRefusedNamingTheField)
{
    AddCustomer("Smith");
    const auto e = Raised([&] { Search({F("Customer", "cstLName", "S", QString(100000, QLatin1Char('s')))}); });
    EXPECT_EQ(e.number(), 11050);
    EXPECT_EQ(e.description(), "The search text of field 'cstLName' is too long to search for (100000 characters); "
                               "shorten it and search again.");
    EXPECT_EQ(e.source(), "QuorvelDbSql - GenericSearch");
    EXPECT_EQ(Search({F("Customer", "cstLName", "S", QString(10000, QLatin1Char('s')))}), QStringList{});
}

// A NUL character would cut a search pattern short and half of a UTF-16 pair
// would be stored as "?": such text is refused with a clear message, in a save
// and in a search, and nothing is stored. A whole pair is ordinary text.
TEST_F(Records, TextWithANulOrAHalfPairIsRefused)
{
    AddCustomer("ab");
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QString bad[] = {nul, QString(QChar(0xD83D)) + QStringLiteral("x"), QStringLiteral("x") + QChar(0xDC15)};
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        zx::ZXError e = Raised([&] { AddCustomer(text); });
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), cmnDbExecute::UnstorableTextMessage());
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericInsertUpdate");
        e = Raised([&] { Search({F("Customer", "cstLName", "S", text)}); });
        EXPECT_EQ(e.description(), cmnDbExecute::UnstorableTextMessage());
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericSearch");
    }
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), 1);

    const QString dog = QStringLiteral("Dog ") + QString::fromUtf8("\xF0\x9F\x90\x95");
    AddCustomer(dog);
    EXPECT_EQ(Search({F("Customer", "cstLName", "S", dog)}), QStringList{dog});
}

// Money, numbers and dates typed as the user's locale writes them find their
// invoice in every locale ("1.234" is a thousand and more under German, as a
// save reads it), and the bare C locale reads dates month first, as the
// validators do.
TEST_F(Records, MoneyAndDateCriteriaInEveryLocale)
{
    Exec("INSERT INTO Invoice (invNbr, invDate, invTotal) VALUES (1, '2007-02-03 00:00:00', 1234.5), "
         "(2, '2007-03-02 00:00:00', 7), (3, '2007-02-03 00:00:00', 12.5), (4, '2007-03-03 00:00:00', 1234), "
         "(5, '2007-03-03 00:00:00', 1.234)");
    const auto search = [&](const char* column, const char* code, const QString& typed) {
        zx::Recordset rs = generic.GenericSearch(QStringLiteral("invId, invNbr"), QStringLiteral("invNbr"),
                                                 QStringLiteral("Invoice"), {F("Invoice", column, code, typed)});
        QStringList nbrs;
        for (; !rs.eof(); rs.moveNext())
            nbrs << rs.value(QStringLiteral("invNbr")).toString();
        return nbrs.join(QLatin1Char(' '));
    };
    struct Case {
        const char* locale;
        const char* column;
        const char* code;
        const char* typed;
        const char* found;
    };
    const Case cases[] = {
        {"en_US", "invTotal", "C", "1,234.50", "1"}, {"en_US", "invTotal", "C", "$7", "2"},
        {"en_US", "invTotal", "N", "$7", "2"},        {"en_US", "invDate", "D", "2/3/2007", "1 3"},
        {"de_DE", "invTotal", "C", "12,50", "3"},     {"de_DE", "invTotal", "C", "1.234,50", "1"},
        {"de_DE", "invTotal", "C", "1.234", "4"},     {"de_DE", "invDate", "D", "2.3.2007", "2"},
        {"de_DE", "invTotal", "N", "1.234", "4"},     {"de_DE", "invTotal", "C", "1,234", "5"},
        {"en_US", "invTotal", "C", "1.234", "5"},     {"en_US", "invTotal", "N", "1,234", "4"},
        {"es_ES", "invTotal", "C", "12,50", "3"},     {"es_ES", "invDate", "D", "2/3/07", "2"},
        {"ja_JP", "invTotal", "C", "1,234.5", "1"},   {"ja_JP", "invDate", "D", "2007/02/03", "1 3"},
        {"C", "invTotal", "C", "1,234.50", "1"},      {"C", "invTotal", "C", "$7", "2"},
        {"C", "invDate", "D", "2/3/2007", "1 3"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(search(c.column, c.code, QString::fromUtf8(c.typed)), QLatin1String(c.found));
    }
    QLocale::setDefault(previous);
}

TEST_F(Records, SearchCriteriaByType)
{
    const qint64 smythe = AddCustomer("Smythe");
    AddCustomer("Smith");
    EXPECT_EQ(Search({F("Customer", "cstLName", "S", "Sm"), F("Customer", "cstId", "N", QString::number(smythe))}),
              QStringList{"Smythe"});
    EXPECT_EQ(Search({F("Customer", "cstIsInactive", "B", "False"), F("Customer", "cstLName", "S", "Smi")}),
              QStringList{"Smith"});
    EXPECT_EQ(Search({F("Customer", "cstIsInactive", "B", "True")}), QStringList{});

    auto e = Raised([&] { Search({F("Customer", "cstId", "N", "1 OR 1=1")}); });
    EXPECT_EQ(e.number(), 10204);
    EXPECT_EQ(e.source(), "QuorvelDbSql - GenericSearch");
    e = Raised([&] { Search({F("Customer", "cstId", "L", "1")}); });
    EXPECT_EQ(e.number(), 10200);
    e = Raised([&] { Search({F("Customer", "cstId) OR (1", "N", "1")}); });
    EXPECT_EQ(e.number(), 11020);
}

TEST_F(Records, ViewFillsTheRecordsWhole)
{
    const qint64 key = AddCustomer("Viewed");
    const QString longText(300, QLatin1Char('x'));
    Exec("UPDATE Customer SET cstAddress1 = ?, cstNotes = ?, cstIsInactive = -1 WHERE cstId = ?", {longText, longText, key});

    DbFields state{F("Customer", "cstId", "A", QString::number(key)), F("Customer", "cstLName", "S"),
                   F("Customer", "cstFName", "S", "stale"), F("Customer", "cstAddress1", "S"),
                   F("Customer", "cstIsInactive", "B"), F("Customer", "cstNotes", "M")};
    ASSERT_TRUE(generic.GenericView(QStringLiteral("*"), QStringLiteral("Customer"), state));
    EXPECT_EQ(state[0].FieldValue, QString::number(key));
    EXPECT_EQ(state[1].FieldValue, "Viewed");
    EXPECT_EQ(state[2].FieldValue, "");  // null reads as empty
    EXPECT_EQ(state[3].FieldValue, longText);  // never cut
    EXPECT_EQ(state[4].FieldValue, "True");
    EXPECT_EQ(state[5].FieldValue, longText);
    EXPECT_EQ(state[5].ControlIndex, 1);

    // A record that is gone: the warning, false, and the records as they were.
    DbFields missing{F("Customer", "cstId", "A", "9999"), F("Customer", "cstLName", "S", "keep")};
    EXPECT_FALSE(generic.GenericView(QStringLiteral("*"), QStringLiteral("Customer"), missing));
    EXPECT_EQ(missing[1].FieldValue, "keep");
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text, "View failed; This record does not appear to exist anymore.");
    EXPECT_EQ(prompter->asked[0].title, "QuorvelDbSql");
    EXPECT_EQ(prompter->asked[0].style, zx::mb::OKOnly | zx::mb::Exclamation);
}

TEST_F(Records, ValuesTravelWholeOrAreRefusedNamingTheField)
{
    // A 100,000-character memo with blanks at both ends, a tab and an accent
    // comes back exactly.
    QString memo = QStringLiteral("  ") + QString(100000 - 5, QLatin1Char('m')) + QStringLiteral(" \t ");
    memo[50000] = QChar(0x00e9);
    ASSERT_EQ(memo.size(), 100000);
    const qint64 key = generic.GenericInsertUpdate(
        {"Customer"}, {F("Customer", "cstId", "A"), F("Customer", "cstLName", "S", "  Blanks kept  "),
                       F("Customer", "cstNotes", "M", memo)},
        2);
    DbFields view{F("Customer", "cstId", "A", QString::number(key)), F("Customer", "cstLName", "S"),
                  F("Customer", "cstNotes", "M")};
    ASSERT_TRUE(generic.GenericView(QStringLiteral("*"), QStringLiteral("Customer"), view));
    EXPECT_EQ(view[1].FieldValue, "  Blanks kept  ");
    EXPECT_EQ(view[2].FieldValue.size(), 100000);
    EXPECT_TRUE(view[2].FieldValue == memo);

    // A text as long as its column holds is kept whole; one character more is
    // refused with the field named, and nothing of the record is written.
    const QString fits(255, QLatin1Char('c'));
    EXPECT_GT(generic.GenericInsertUpdate({"PetPhotos"}, {F("PetPhotos", "pphId", "A"), F("PetPhotos", "pphCaption", "S", fits)}, 2), 0);
    EXPECT_EQ(Value("SELECT pphCaption FROM PetPhotos"), fits);
    const QVariant customers = Value("SELECT count(*) FROM Customer");
    const struct {
        DbField field;
        int width;
    } tooLong[] = {
        {F("Customer", "cstAddress1", "S", QString(300, QLatin1Char('a'))), 100},
        {F("Customer", "CSTADDRESS2", "S", QString(101, QLatin1Char('b'))), 100},  // column names without case
        {F("PetPhotos", "pphCaption", "S", fits + QLatin1Char('!')), 255},
    };
    for (const auto& c : tooLong) {
        const QStringList tables{c.field.TableName};
        const QString keyName = c.field.TableName == QLatin1String("Customer") ? "cstId" : "pphId";
        for (int mode : {2, 3}) {
            const auto e = Raised([&] {
                generic.GenericInsertUpdate(tables, {F(c.field.TableName, keyName, "A", mode == 3 ? QString::number(key) : QString()),
                                                     c.field},
                                            mode);
            });
            EXPECT_EQ(e.number(), 11022) << c.field.FieldName.toStdString();
            EXPECT_EQ(e.description(), QStringLiteral("The value of field '%1' is %2 characters long; that field holds at "
                                                      "most %3 characters.")
                                           .arg(c.field.FieldName)
                                           .arg(c.field.FieldValue.size())
                                           .arg(c.width));
        }
    }
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), customers);
    EXPECT_EQ(Value("SELECT count(*) FROM PetPhotos"), 1);
    EXPECT_EQ(Value("SELECT cstAddress1 IS NULL FROM Customer WHERE cstId = ?", {key}), 1);
}

TEST_F(Records, DeleteRemovesExactlyTheOneRecordOrNothing)
{
    const qint64 one = AddCustomer("One", "Rex");
    const qint64 two = AddCustomer("Two", "Fido");
    generic.GenericInsertUpdate({"Pet"}, DbFields{F("Pet", "petId", "A"), F("Pet", "petCustId", "N", QString::number(two)),
                                               F("Pet", "petName", "S", "Spot")},
                                2);

    EXPECT_TRUE(generic.GenericDelete(F("Customer", "cstId", "A", QString::number(one))));
    EXPECT_EQ(Value("SELECT count(*) FROM Customer WHERE cstId = ?", {one}), 0);

    for (const auto& key : {F("Customer", "cstId", "A", "9999"),                    // no such row
                            F("Pet", "petCustId", "N", QString::number(two))}) {  // two rows
        const QVariant pets = Value("SELECT count(*) FROM Pet");
        const auto e = Raised([&] { generic.GenericDelete(key); });
        EXPECT_EQ(e.number(), 11002);
        EXPECT_EQ(e.description(), "Delete failed; This record does not appear to exist anymore.");
        EXPECT_EQ(e.source(), "QuorvelDbSql - GenericDelete");
        EXPECT_EQ(Value("SELECT count(*) FROM Pet"), pets);  // nothing deleted
    }
    EXPECT_EQ(Value("SELECT count(*) FROM Pet WHERE petCustId = ?", {two}), 2);
    EXPECT_EQ(Raised([&] { generic.GenericDelete(F("Customer", "cstId", "N", "1 OR 1=1")); }).number(), 10204);
}

TEST_F(Records, GenericSaveAndAppDbSqlChangeAreOneUnit)
{
    // Kept together: a new customer with a pet saved the generic way, and a
    // vaccination given to that pet through AppDbSql.
    qint64 customer = 0;
    {
        DbTransaction unit;
        customer = AddCustomer("Unit", "Rex");
        const qint64 pet = Value("SELECT petId FROM Pet WHERE petCustId = ?", {customer}).toLongLong();
        EXPECT_EQ(pet, 0);  // not visible outside the unit yet
        const qint64 rex = quorveldbsql::DataEnv::instance()
                               .commands()
                               .ExecuteSqlRecordset(QStringLiteral("SELECT petId FROM Pet WHERE petCustId = ?"), {customer})
                               .valueAt(0, 0)
                               .toLongLong();
        EXPECT_TRUE(app.AddVaccToPet(rex, 1, QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2025, 3, 1), QTime())));
        unit.Commit();
    }
    EXPECT_EQ(Value("SELECT count(*) FROM PetVaccinations INNER JOIN Pet ON pvcPetId = petId WHERE petCustId = ?",
                    {customer}),
              1);

    // Undone together: the same two steps, then a save that fails.
    const QVariant customers = Value("SELECT count(*) FROM Customer");
    const QVariant vaccinations = Value("SELECT count(*) FROM PetVaccinations");
    const auto e = Raised([&] {
        DbTransaction unit;
        const qint64 other = AddCustomer("Undone", "Tig");
        const qint64 tig = quorveldbsql::DataEnv::instance()
                               .commands()
                               .ExecuteSqlRecordset(QStringLiteral("SELECT petId FROM Pet WHERE petCustId = ?"), {other})
                               .valueAt(0, 0)
                               .toLongLong();
        app.AddVaccToPet(tig, 1, QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2025, 3, 1), QTime()));
        EXPECT_EQ(unit.Level(), 1);
        generic.GenericInsertUpdate({"Customer"}, {F("Customer", "cstId", "A", "9999"), F("Customer", "cstLName", "S", "X")}, 3);
        unit.Commit();
    });
    EXPECT_EQ(e.number(), 11089);
    EXPECT_EQ(Value("SELECT count(*) FROM Customer"), customers);
    EXPECT_EQ(Value("SELECT count(*) FROM PetVaccinations"), vaccinations);
    EXPECT_FALSE(DbTransaction::Active());
}

TEST_F(Records, InnerUnitRollsBackAloneWhenItsFailureIsHandled)
{
    DbTransaction outer;
    const qint64 kept = AddCustomer("Kept");
    {
        DbTransaction inner;
        EXPECT_EQ(inner.Level(), 2);
        AddCustomer("Dropped");
    }  // left without Commit: only the inner work goes
    outer.Commit();
    EXPECT_EQ(Rows("SELECT cstId FROM Customer"), (QList<QVariantList>{{kept}}));
    EXPECT_EQ(Raised([&] { outer.Commit(); }).number(), 3034);  // once only
}

TEST_F(Records, DataListsAndDependentCounts)
{
    EXPECT_TRUE(generic.GenericAddDataList(2, QStringLiteral("Ferret's")));
    EXPECT_EQ(Value("SELECT count(*) FROM ListValues WHERE lstTypeId = 2 AND lstValue = ?", {"Ferret's"}), 1);

    const qint64 customer = AddCustomer("Owner", "A");
    for (const char* pet : {"B", "C", "D"})
        generic.GenericInsertUpdate({"Pet"}, DbFields{F("Pet", "petId", "A"), F("Pet", "petCustId", "N", QString::number(customer)),
                                                   F("Pet", "petName", "S", pet)},
                                    2);
    int found = 99;
    EXPECT_EQ(generic.CheckDeleteSubObjectCount("t_CountAppointmentsOfCustomer~t_NullCount~t_CountPetsOfCustomer", customer, found), 4);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(generic.CheckDeleteSubObjectCount("t_CountAppointmentsOfCustomer~t_NullCount~t_CountPetsOfCustomer", customer + 1, found), 0);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(generic.CheckDeleteSubObjectCount("", customer, found), 0);
    EXPECT_EQ(found, -1);
}

// Every write of a record of a pet or its customer asks the table's
// stored-state rules, whatever its path: under a user's change (the customer
// screen's), after another desk marked the pet deceased or made the customer
// inactive, the question the screen would have asked and did not raises
// 11043 (5029) or 11044 (5031) and nothing is written; confirmed, it is
// written. A series started on a booking asks them whatever screen starts it,
// and the series routine asks them again for that series only. The program's
// own writes ask nothing; a booking moved to a marked pet is refused (11040).
TEST_F(Records, EveryWriteOfAMarkedPetsOrCustomersRecordAsksAsStored)
{
    namespace sr = quorveldbsql::storedrules;
    const qint64 customer = AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const QString cst = QString::number(customer);
    const qint64 petId = Value("SELECT petId FROM Pet").toLongLong();
    const QString pet = QString::number(petId);
    Rows(QStringLiteral("INSERT INTO Pet (petId, petCustId, petName) VALUES (77, %1, 'Fifi')").arg(cst));
    Rows(QStringLiteral("INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina', -1)"));
    Rows(QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES (51, 'Wash', 1, 10)"));
    Rows(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                        "aptStatusSid) VALUES (500, %1, '2024-03-20 00:00:00', '1899-12-30 10:00:00', "
                        "'1899-12-30 01:00:00', 7, 1)")
             .arg(pet));
    Rows(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId) VALUES (900, 1001, %1)").arg(cst));
    const qint64 vaccine =
        Value("SELECT lstId FROM ListValues WHERE lstTypeId = 16 ORDER BY lstId LIMIT 1").toLongLong();
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));

    const auto update = [&](const char* table, const char* key, const QString& id, const char* column,
                            const QString& value, const char* type = "S") {
        return [=, this]() {
            generic.GenericInsertUpdate({table}, DbFields{F(table, key, "A", id), F(table, column, type, value)}, 3);
        };
    };
    enum Marked { Deceased, Inactive };
    enum By { User, Program };
    struct Case {
        const char* name;
        Marked marked;
        By by;
        std::function<void()> write;
        qint32 raised;  // 0: written
    };
    const auto addService = [&] {
        Currency t1, t2;
        app.AddServiceToAppt(500, 51, 1, Currency::fromUnits(10), {}, Currency::fromUnits(10), 1, {}, {}, false, t1, t2);
    };
    const auto removeService = [&] {
        Rows(QStringLiteral("INSERT INTO AppointmentServices (apsId, apsApptId, apsServiceLid, apsRate, apsSubTotal, "
                            "apsTotal) VALUES (600, 500, 51, 10, 10, 10)"));
        Currency t1, t2;
        app.RemoveServiceFromAppt(600, 51, 500, t1, t2);
    };
    const auto startSeries = [&] {
        Rows(QStringLiteral("INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, "
                            "rapNextDue) VALUES (5, -1, 1, 2, '2024-03-15 00:00:00')"));
        update("Appointment", "aptId", "500", "aptRecurringAppt", "5", "N")();
    };
    const Case cases[] = {
        {"the pet changed", Deceased, User, update("Pet", "petId", pet, "petName", "Rexy"), 11043},
        {"the pet changed", Inactive, User, update("Pet", "petId", pet, "petName", "Rexy"), 11044},
        {"the customer changed", Inactive, User, update("Customer", "cstId", cst, "cstFName", "Al"), 11044},
        {"the customer changed", Deceased, User, update("Customer", "cstId", cst, "cstFName", "Al"), 0},
        {"the customer made active", Inactive, User, update("Customer", "cstId", cst, "cstIsInactive", "0", "B"), 0},
        {"the pet's deceased box cleared", Deceased, User, update("Pet", "petId", pet, "petDeceased", "0", "B"), 0},
        {"a booking's discount", Deceased, User, update("Appointment", "aptId", "500", "aptDiscount", "5", "C"), 11043},
        {"a booking's discount", Inactive, User, update("Appointment", "aptId", "500", "aptDiscount", "5", "C"), 11044},
        {"an invoice changed", Inactive, User, update("Invoice", "invId", "900", "invNbr", "1002", "N"), 11044},
        {"a vaccination added", Deceased, User, [&] { app.AddVaccToPet(petId, vaccine, day, day.addYears(1)); }, 11043},
        {"a vaccination added", Inactive, User, [&] { app.AddVaccToPet(petId, vaccine, day, day.addYears(1)); }, 0},
        {"a service line added", Deceased, User, addService, 11043},
        {"a service line added", Inactive, User, addService, 11044},
        {"a service line removed", Deceased, User, removeService, 11043},
        {"a series started", Deceased, Program, startSeries, 11043},
        {"a series started", Inactive, Program, startSeries, 11044},
        {"a booking's discount", Deceased, Program, update("Appointment", "aptId", "500", "aptDiscount", "5", "C"), 0},
        {"a service line added", Inactive, Program, addService, 0},
        {"the booking moved to the deceased Fifi", Deceased, Program,
         update("Appointment", "aptId", "500", "aptPetId", "77", "N"), 11040},
        {"the booking moved to Fifi of an inactive customer", Inactive, Program,
         update("Appointment", "aptId", "500", "aptPetId", "77", "N"), 11041},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"Customer", "Pet", "Invoice", "Appointment", "AppointmentServices",
                                  "PetVaccinations", "RecurringAppointment"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    for (const Case& c : cases) {
        for (const bool confirmed : {false, true}) {
            if (confirmed && (c.raised == 0 || c.raised == 11040 || c.raised == 11041))
                continue;
            SCOPED_TRACE(std::string(c.name) + (c.marked == Deceased ? ", deceased" : ", inactive")
                         + (confirmed ? ", confirmed" : ""));
            // As the screen read them; then the other desk's change.
            Rows(QStringLiteral("UPDATE Pet SET petDeceased = 0, petName = CASE petId WHEN 77 THEN 'Fifi' ELSE 'Rex' END"));
            Rows(QStringLiteral("UPDATE Customer SET cstIsInactive = 0, cstFName = NULL"));
            Rows(QStringLiteral("UPDATE Appointment SET aptDiscount = 0, aptRecurringAppt = NULL, aptPetId = %1").arg(pet));
            Rows(QStringLiteral("UPDATE Invoice SET invNbr = 1001"));
            Rows(QStringLiteral("DELETE FROM AppointmentServices"));
            Rows(QStringLiteral("DELETE FROM PetVaccinations"));
            Rows(QStringLiteral("DELETE FROM RecurringAppointment"));
            Rows(c.marked == Deceased ? QStringLiteral("UPDATE Pet SET petDeceased = -1")
                                      : QStringLiteral("UPDATE Customer SET cstIsInactive = -1"));
            const QList<QVariantList> before = everything();
            std::optional<sr::UserChange> change;
            if (c.by == User || confirmed)
                change.emplace(confirmed ? QSet<qint32>{5029, 5031} : QSet<qint32>{}, c.by == User);
            if (c.raised == 0 || confirmed) {
                c.write();
                continue;
            }
            const auto e = Raised(c.write);
            EXPECT_EQ(e.number(), c.raised) << e.description().toStdString();
            EXPECT_EQ(e.description(), quorveldbsql::Message(c.raised));
            // The series' row a screen writes first is in the same transaction as the booking's.
            if (QString::fromLatin1(c.name) == QLatin1String("a series started"))
                Rows(QStringLiteral("DELETE FROM RecurringAppointment"));
            if (QString::fromLatin1(c.name) == QLatin1String("a service line removed"))
                Rows(QStringLiteral("DELETE FROM AppointmentServices"));
            EXPECT_EQ(everything(), before);
        }
    }

    // The series routine: a series started in this change is asked for as
    // stored now; the upkeep of another copies as it always has.
    Rows(QStringLiteral("UPDATE Pet SET petDeceased = 0"));
    Rows(QStringLiteral("UPDATE Customer SET cstIsInactive = 0"));
    Rows(QStringLiteral("UPDATE Appointment SET aptPetId = %1, aptRecurringAppt = NULL").arg(pet));
    Rows(QStringLiteral("INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, "
                        "rapNextDue) VALUES (5, -1, 1, 2, '2024-03-15 00:00:00')"));
    {
        sr::UserChange change({}, false);
        update("Appointment", "aptId", "500", "aptRecurringAppt", "5", "N")();
        Rows(QStringLiteral("UPDATE Pet SET petDeceased = -1"));
        const auto e = Raised([&] { app.CreateRecurringAppts(QDate(2024, 4, 30)); });
        EXPECT_EQ(e.number(), 11043);
        EXPECT_EQ(Value("SELECT count(*) FROM Appointment").toInt(), 1);
    }
    EXPECT_TRUE(app.CreateRecurringAppts(QDate(2024, 4, 30)));
    EXPECT_GT(Value("SELECT count(*) FROM Appointment").toInt(), 1) << "the upkeep copies";

    // A screen that tells what it read with the record (the customer's and
    // pet's keys and flags): a Yes counts for that customer or pet only, when
    // it read the flag set; read clear, the flag was stored after the read.
    struct Read {
        const char* name;
        Marked marked;
        qint64 owner;  // the customer or pet read (0: none told)
        bool flag;     // its flag as read
        bool yes;      // the question answered Yes
        qint32 raised;
    };
    const qint64 petKey = pet.toLongLong(), cstKey = cst.toLongLong();
    const Read reads[] = {
        {"deceased as read, asked", Deceased, petKey, true, true, 0},
        {"alive as read: marked after", Deceased, petKey, false, false, 11043},
        {"asked about another pet", Deceased, petKey + 1000, true, true, 11043},
        {"no read told, asked", Deceased, 0, false, true, 0},
        {"inactive as read, asked", Inactive, cstKey, true, true, 0},
        {"active as read: made inactive after", Inactive, cstKey, false, false, 11044},
        {"asked about another customer", Inactive, cstKey + 1000, true, true, 11044},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        Rows(QStringLiteral("UPDATE Appointment SET aptDiscount = 0, aptRecurringAppt = NULL"));
        Rows(QStringLiteral("UPDATE Pet SET petDeceased = %1").arg(r.marked == Deceased ? -1 : 0));
        Rows(QStringLiteral("UPDATE Customer SET cstIsInactive = %1").arg(r.marked == Inactive ? -1 : 0));
        sr::Write w = sr::WriteOf(QStringLiteral("Appointment"), sr::WriteKind::Update, 500,
                                  {{QStringLiteral("aptDiscount"), 5}});
        w.byUser = true;
        const bool deceased = r.marked == Deceased;
        if (r.yes)
            w.confirmed.insert(deceased ? sr::AskPetDeceased : sr::AskCustomerInactive);
        if (r.owner) {
            w.seen.insert(deceased ? QStringLiteral("petId") : QStringLiteral("cstId"), r.owner);
            w.seen.insert(deceased ? QStringLiteral("petDeceased") : QStringLiteral("cstIsInactive"), r.flag);
        }
        if (r.raised == 0) {
            sr::CheckStoredRules(w, QStringLiteral("test"));
            continue;
        }
        const auto e = Raised([&] { sr::CheckStoredRules(w, QStringLiteral("test")); });
        EXPECT_EQ(e.number(), r.raised) << e.description().toStdString();
    }
}

// The rules of a booking on an invoice, of an invoice's bookings and of its
// deletion, asked by every write reaching the table: the booking dialog's and
// the tab's generic update as well as the data layer's own operations. Each
// case is what another desk stored after the screen read the rows.
TEST_F(Records, EveryWriteOfABookingOrInvoiceAsksItsRulesAsStored)
{
    const qint64 customer = AddCustomer(QStringLiteral("Smith"), QStringLiteral("Rex"));
    const QString cst = QString::number(customer);
    const QString pet = Value("SELECT petId FROM Pet").toString();
    Rows(QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES (51, 'Wash', 1, 10)"));
    Rows(QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdRetail) VALUES (61, 'Collar', 5)"));
    const auto reset = [&] {
        for (const char* table : {"Appointment", "AppointmentServices", "Invoice", "InvoiceProducts"})
            Rows(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        Rows(QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId) VALUES (900, 1001, %1), (901, 1002, %1)")
                 .arg(cst));
        Rows(QStringLiteral("INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, "
                            "aptStatusSid) VALUES (500, %1, '2024-03-20 00:00:00', '1899-12-30 10:00:00', "
                            "'1899-12-30 01:00:00', 1)")
                 .arg(pet));
        Rows(QStringLiteral("INSERT INTO AppointmentServices (apsId, apsApptId, apsServiceLid, apsRate, apsSubTotal, "
                            "apsTotal) VALUES (600, 500, 51, 10, 10, 10)"));
    };
    const auto notes = [&] {
        generic.GenericInsertUpdate({"Appointment"},
                                    DbFields{F("Appointment", "aptId", "A", "500"),
                                             F("Appointment", "aptNotes", "S", "Nails too")},
                                    1);
    };
    const auto addService = [&] {
        Currency t1, t2;
        app.AddServiceToAppt(500, 51, 1, Currency::fromUnits(10), {}, Currency::fromUnits(10), 1, {}, {}, false, t1, t2);
    };
    const auto removeService = [&] {
        Currency t1, t2;
        app.RemoveServiceFromAppt(600, 51, 500, t1, t2);
    };
    const auto deleteInvoice = [&] { generic.GenericDelete(F("Invoice", "invId", "A", "900")); };
    struct Case {
        const char* name;
        const char* meanwhile;  // the other desk's change
        std::function<void()> write;
        qint32 raised;  // 0: written
    };
    const Case cases[] = {
        // 11032: a booking on an invoice keeps what the invoice shows.
        {"the dialog's save", "UPDATE Appointment SET aptInvoiceId = 900", notes, 11032},
        {"the dialog's save, invoiced nowhere", "", notes, 0},
        {"a service added", "UPDATE Appointment SET aptInvoiceId = 900", addService, 11032},
        {"a service taken off", "UPDATE Appointment SET aptInvoiceId = 900", removeService, 11032},
        {"a service taken off, invoice printed",
         "UPDATE Appointment SET aptInvoiceId = 900; UPDATE Invoice SET invHasPrinted = -1", removeService, 11024},
        {"its status moved on (the calendar offers it from booked)", "UPDATE Appointment SET aptInvoiceId = 900",
         [&] { app.UpdateApptStatus(500, 4, {1}); }, 0},
        // 11013, 11036: the invoice's own writes of its bookings.
        {"the booking put on an invoice", "UPDATE Appointment SET aptInvoiceId = 901",
         [&] { app.AddApptToInvoice(900, 500, false); }, 11013},
        {"the booking put on the invoice it is on", "UPDATE Appointment SET aptInvoiceId = 900",
         [&] { app.AddApptToInvoice(900, 500, false); }, 0},
        {"the booking taken off an invoice", "UPDATE Appointment SET aptInvoiceId = 901",
         [&] {
             Currency s, t1, t2;
             app.RemoveApptFromInvoice(500, 900, s, t1, t2, false);
         },
         11036},
        // 11038: a service deleted since the list was read.
        {"a service deleted meanwhile added", "DELETE FROM Service WHERE srvId = 51; "
                                              "INSERT INTO Service (srvId, srvDescr) VALUES (52, 'Other')",
         addService, 11038},
        // 11081, 11082: an invoice the tab read empty.
        {"the invoice deleted, a booking put on it", "UPDATE Appointment SET aptInvoiceId = 900", deleteInvoice, 11081},
        {"the invoice deleted, a line put on it",
         "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity) VALUES (900, 61, 1), (900, 61, 2)",
         deleteInvoice, 11082},
        {"the invoice deleted, empty", "", deleteInvoice, 0},
    };
    const auto everything = [&] {
        QList<QVariantList> rows;
        for (const char* table : {"Appointment", "AppointmentServices", "Invoice", "InvoiceProducts", "Service"})
            rows << Rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        for (const QString& sql : QString::fromLatin1(c.meanwhile).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Rows(sql.trimmed());
        const QList<QVariantList> before = everything();
        if (c.raised == 0) {
            EXPECT_NO_THROW(c.write());
            continue;
        }
        const auto e = Raised(c.write);
        EXPECT_EQ(e.number(), c.raised) << e.description().toStdString();
        EXPECT_EQ(everything(), before);
        Rows(QStringLiteral("INSERT OR IGNORE INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) "
                            "VALUES (51, 'Wash', 1, 10)"));
    }
    EXPECT_EQ(Value("SELECT count(*) FROM Invoice WHERE invId = 900").toInt(), 0) << "the empty one is deleted";

    // 11034: a status moved on only from one the user was offered the change for.
    reset();
    Rows(QStringLiteral("UPDATE Appointment SET aptStatusSid = 2"));
    prompter->asked.clear();
    EXPECT_EQ(Raised([&] { app.UpdateApptStatus(500, 4, {1, 3}); }).number(), 11034);
    EXPECT_EQ(Value("SELECT aptStatusSid FROM Appointment").toInt(), 2);
    EXPECT_TRUE(prompter->asked.isEmpty());  // said by the screen's one routine
    EXPECT_TRUE(app.UpdateApptStatus(500, 4, {2}));
    EXPECT_TRUE(app.UpdateApptStatus(500, 1, {}));  // the program's own change takes it as stored
}
