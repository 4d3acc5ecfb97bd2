// Another desk changes what the customers screen read before the screen writes:
// an invoice printed before Delete, a product made obsolete before Add Product,
// a list value (or a pet's groom style) deleted before it is stored as a
// reference, a product line removed before Remove Product. Each write is
// decided from the rows as stored: nothing is stored that the stored rows
// refuse, the user is told why, and the tab shows what is stored. By clicks
// and keys on the screen inside the main window; the other desk is a second
// connection to the database file.
#include "AppDbSql.h"
#include "DataEnv.h"
#include "JetSqlFunctions.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "KeysInMainWindow.h"
#include "MasterChildrenTestSupport.h"
#include "QuorvelStrings.h"
#include "basApptService.h"
#include "basCombo.h"
#include "frmMain.h"
#include "frmMasterChildren.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <sqlite3.h>

using namespace recordstest;

namespace {

// Smith (1) with Rex (10, a dog: a Rabies vaccination, the groom style "Teddy
// cut" and a booking 500) and the invoices 900 (Shampoo 2 x 20.00 and 1 x
// 20.00, 10 % GST on top: 66.00) and 902 (empty, not printed). Shampoo (SH-1)
// is kept in stock (10 on hand once its lines are made); the cities, states,
// titles, pet types and breeds used are the test's own list values.
const char* Seed = R"(
UPDATE SystemOptions SET sopUseTax1 = -1, sopTax1Name = 'GST', sopUseTax2 = 0;
INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);
INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2, lstText3, lstSubsetOf) VALUES
  (801, 17, 'Springfield', NULL, '62701', NULL), (811, 19, 'Illinois', 'IL', NULL, NULL),
  (831, 1, 'Capt', NULL, NULL, NULL), (841, 2, 'Llama', NULL, NULL, NULL),
  (851, 9, 'Testpoodle', NULL, NULL, 8), (861, 16, 'Mite Dip', '1', '3', 'False');
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES (1, 'Anna', 'Smith', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased, petTypeLid) VALUES (10, 1, 'Rex', 0, 8);
INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (60, 10, 'Teddy cut');
INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires)
  SELECT 10, lstId, '2026-01-10 00:00:00', '2027-01-10 00:00:00' FROM ListValues
  WHERE lstTypeId = 16 AND lstValue = 'Rabies';
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid)
  VALUES (500, 10, '2026-03-10 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1);
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES
  (900, 1001, 1, '2026-02-02 00:00:00', 0, 0, 0), (902, 1003, 1, '2026-02-04 00:00:00', 0, 0, 0);
INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, prdUseTax2,
                     prdObsolete) VALUES (1, 'Shampoo', 'SH-1', 20, 13, -1, -1, 0, 0);
)";

// What the invoices, their lines and the stock hold.
const char* InvoicesState =
    "SELECT (SELECT group_concat(invId || ':' || invHasPrinted || ':' || invSubTotal || ':' || invTax || ':' || "
    "invTotal, ' ') FROM Invoice) || '/' || (SELECT group_concat(ipdId || ':' || ipdInvId || ':' || ipdQuantity, ' ') "
    "FROM InvoiceProducts) || '/' || (SELECT prdOnHand || ':' || prdNbrSold || ':' || prdObsolete FROM Product)";

class StoredState : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        HoldWorkingDay(QDate(2026, 3, 2));
        basMain::SessionState& s = basMain::Session();
        s.sopTaxRuleTypeSid = 1;
        s.sopTax1ProductsRate = s.sopTax1ServicesRate = zx::Currency::fromUnits(10);
        s.sopTax2ProductsRate = s.sopTax2ServicesRate = zx::Currency();
        s.sopTax2Compound = false;
        // Invoice 900's two lines, written as the tab writes them.
        zx::Currency sub, t1, t2;
        AppDbSql& lines = formengine::AppDb();
        lines.AddProductToInvoice(900, 1, 2, zx::Currency::fromUnits(20), 1, sub, zx::Currency::fromUnits(10),
                                  zx::Currency(), false, t1, t2);
        lines.AddProductToInvoice(900, 1, 1, zx::Currency::fromUnits(20), 1, sub, zx::Currency::fromUnits(10),
                                  zx::Currency(), false, t1, t2);
    }
    void TearDown() override
    {
        ReleaseWorkingDay();
        MasterChildrenScreen::TearDown();
    }

    // The screen in the main window, whose actions the main window does.
    void OpenInMain()
    {
        Open(true, false, QStringLiteral("GST"));
        shell = std::make_unique<keystest::InMainWindow>(form);
        shell->TakeFormActions();
    }
    void CloseScreen()
    {
        shell.reset();
        delete form.data();
    }

    QString Db(const QString& sql) { return enginetest::QueryOne(dbPath, sql); }
    // What was said, as one text each (readable when a check fails).
    std::string Said() { return Messages().join(QStringLiteral(" | ")).toStdString(); }
    static std::string Texts(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }
    // The other desk's write, on a connection of its own.
    void OtherDesk(const QString& sql) { ASSERT_TRUE(ExecSql(dbPath, sql)); }

    // The toolbar's Delete, Yes to its question; what is said after it alone.
    void DeleteAnsweringYes()
    {
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        ClickToolbar("Delete");
        prompter->defaultAnswer = zx::mb::OK;
    }
    void Click(QWidget* w)
    {
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    QComboBox* Combo(int fieldId) { return form->cboData.value(Index(fieldId)); }
    bool Offers(QComboBox* c, qint64 id)
    {
        for (int k = 0; k < c->count(); ++k)
            if (basCombo::ItemId(c, k) == id)
                return true;
        return false;
    }
    QStringList GridColumn(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    void ShowInvoice(const char* invoice)
    {
        ChooseRow(0, RowOf(0, 0, "1"));
        ClickTab(5);
        ChooseRow(4, RowOf(4, 0, invoice));
        ASSERT_EQ(Value(2000), QString::fromLatin1(invoice));
    }
    // The invoice's four total fields against its stored row.
    void ExpectTotalsStored(const char* invoice)
    {
        const QString where = QStringLiteral(" FROM Invoice WHERE invId = ") + QLatin1String(invoice);
        const auto money = [](const QString& text) { return basApptService::MoneyFromText(text); };
        const auto stored = [&](const char* column) { return zx::Currency::fromVariant(Db("SELECT " + QLatin1String(column) + where)); };
        EXPECT_EQ(money(Value(custfld::InvoiceSubTotal)), stored("invSubTotal"));
        EXPECT_EQ(money(Value(custfld::InvoiceTax1)), stored("invTax"));
        EXPECT_EQ(money(Value(custfld::InvoiceTotal)), stored("invTotal"));
    }

    std::unique_ptr<keystest::InMainWindow> shell;
};

}  // namespace

// Desk A's tab shows the empty invoice 1003 as not printed; desk B prints it.
// Desk A's Delete (Yes to its question) says 1271 as the tab would have said
// it, the invoice stays, and the tab shows it printed; the next Delete says
// 1271 from the tab itself.
TEST_F(StoredState, AnInvoicePrintedElsewhereIsNotDeletedAndShowsPrinted)
{
    OpenInMain();
    ShowInvoice("902");
    ASSERT_EQ(Value(custfld::InvoicePrinted), QStringLiteral("False"));
    OtherDesk(QStringLiteral("UPDATE Invoice SET invHasPrinted = -1 WHERE invId = 902"));
    const QString stored = Db(InvoicesState);
    const QString refusal = quorvel::GetResourceString(1271);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "as read" : "as shown after");
        DeleteAnsweringYes();
        EXPECT_EQ(Messages().count(refusal), 1) << Messages().join("|").toStdString();
        EXPECT_EQ(Messages().value(Messages().size() - 1).toStdString(), refusal.toStdString());
        EXPECT_EQ(Db(InvoicesState).toStdString(), stored.toStdString());
        EXPECT_EQ(Value(2000), QStringLiteral("902"));
        EXPECT_EQ(Value(custfld::InvoicePrinted), QStringLiteral("True"));
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_TRUE(GridColumn(form->grdData[frmMasterChildren::KindInvoice], 0).contains(QStringLiteral("902")));
    }
    CloseScreen();
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A's tab shows the empty invoice 1003 and desk A clicks Delete (Yes to
// its question); desk B puts a product line (or the booking 500) on it just
// as desk A's delete begins, after anything desk A read before it. The delete
// says 1273 with the stored count (or 1275), the invoice and what is on it
// stay, and the tab shows the invoice as stored; the next Delete says the same.
TEST_F(StoredState, AnInvoiceGivenALineElsewhereIsNotDeleted)
{
    const struct {
        const char* name;
        const char* meanwhile;
        qint32 message;
    } cases[] = {
        {"a product line", "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) "
                           "VALUES (902, 1, 1, 20, 22)",
         1273},
        {"a booking", "UPDATE Appointment SET aptInvoiceId = 902 WHERE aptId = 500", 1275},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenInMain();
        ShowInvoice("902");
        // Desk B writes as desk A's first write transaction after the click begins.
        struct Meanwhile {
            QString dbPath, sql;
            bool done = false;
        } meanwhile{dbPath, QString::fromLatin1(c.meanwhile)};
        sqlite3* handle = zx::SqliteHandle(quorveldbsql::DataEnv::instance().database());
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, [](unsigned, void* ctx, void* stmt, void*) {
            auto* m = static_cast<Meanwhile*>(ctx);
            if (!m->done && qstrnicmp(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)), "BEGIN", 5) == 0) {
                m->done = true;
                EXPECT_TRUE(ExecSql(m->dbPath, m->sql));
            }
            return 0;
        }, &meanwhile);
        QString refusal = quorvel::GetResourceString(c.message);
        refusal.replace(QStringLiteral("~1"), QStringLiteral("1"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt == 0 ? "as read" : "as shown after");
            DeleteAnsweringYes();
            sqlite3_trace_v2(handle, 0, nullptr, nullptr);
            ASSERT_TRUE(meanwhile.done);
            EXPECT_EQ(Messages().count(refusal), 1) << Said();
            // The invoice, and desk B's line or booking on it.
            EXPECT_EQ(Db("SELECT (SELECT count(*) FROM Invoice WHERE invId = 902) || ':' || "
                         "((SELECT count(*) FROM InvoiceProducts WHERE ipdInvId = 902) + "
                         "(SELECT count(*) FROM Appointment WHERE aptInvoiceId = 902))"),
                      QStringLiteral("1:1"));
            EXPECT_EQ(Value(2000), QStringLiteral("902"));
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_TRUE(GridColumn(form->grdData[frmMasterChildren::KindInvoice], 0).contains(QStringLiteral("902")));
        }
        CloseScreen();
        OtherDesk(QStringLiteral("DELETE FROM InvoiceProducts WHERE ipdInvId = 902; "
                                 "UPDATE Appointment SET aptInvoiceId = NULL"));
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A chooses Shampoo (from the list, or by its serial number and Enter);
// desk B marks it obsolete. Add Product says 5091 and adds nothing: no line,
// no stock taken, the invoice's figures as they were; the list no longer
// offers it.
TEST_F(StoredState, AProductMadeObsoleteElsewhereIsNotAdded)
{
    for (const bool bySerial : {false, true}) {
        SCOPED_TRACE(bySerial ? "by serial number" : "from the list");
        OtherDesk(QStringLiteral("UPDATE Product SET prdObsolete = 0 WHERE prdId = 1"));
        OpenInMain();
        ShowInvoice("900");
        if (bySerial) {
            form->txtProduct[2]->setFocus();
            QTest::keyClicks(form->txtProduct[2], QStringLiteral("SH-1"));
            QTest::keyClick(form->txtProduct[2], Qt::Key_Return);
            // On to the quantity (leaving the serial box looks it up again).
            QTest::mouseClick(form->txtProduct[0], Qt::LeftButton);
            QApplication::processEvents();
        } else {
            ChooseIn(form->cboProduct, 1);
        }
        ASSERT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
        ASSERT_EQ(form->txtProduct[0]->text(), QStringLiteral("1"));
        OtherDesk(QStringLiteral("UPDATE Product SET prdObsolete = -1 WHERE prdId = 1"));
        const QString stored = Db(InvoicesState);
        prompter->asked.clear();
        Click(form->cmdAddInvoiceItem[1]);
        EXPECT_EQ(Said(), Texts(QStringList{quorvel::GetResourceString(5091)}));
        EXPECT_EQ(Db(InvoicesState).toStdString(), stored.toStdString());
        EXPECT_EQ(Texts(GridColumn(form->grdItems[1], 3)), "2 | 1");
        ExpectTotalsStored("900");
        EXPECT_FALSE(Offers(form->cboProduct, 1));
        CloseScreen();
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A's tab shows invoice 900 and Shampoo is chosen; desk B deletes the
// invoice. Add Product: no error box, nothing logged, a message that says the
// invoice is gone, nothing stored (no line, no stock taken), and the tab no
// longer lists it.
TEST_F(StoredState, AddProductOnAnInvoiceDeletedElsewhereSaysSoAndShowsWhatIsStored)
{
    OpenInMain();
    ShowInvoice("900");
    ChooseIn(form->cboProduct, 1);
    ASSERT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
    ASSERT_TRUE(GridColumn(form->grdData[frmMasterChildren::KindInvoice], 0).contains(QStringLiteral("900")));
    OtherDesk(QStringLiteral("DELETE FROM InvoiceProducts WHERE ipdInvId = 900; DELETE FROM Invoice WHERE invId = 900;"));
    const QString stored = Db("SELECT count(*) || '/' || (SELECT prdOnHand FROM Product WHERE prdId = 1) FROM "
                              "InvoiceProducts");
    prompter->asked.clear();
    Click(form->cmdAddInvoiceItem[1]);
    EXPECT_EQ(Said(), Texts(QStringList{quorvel::GetResourceString(5298)}));
    EXPECT_EQ(Db("SELECT count(*) || '/' || (SELECT prdOnHand FROM Product WHERE prdId = 1) FROM InvoiceProducts"),
              stored);
    EXPECT_FALSE(GridColumn(form->grdData[frmMasterChildren::KindInvoice], 0).contains(QStringLiteral("900")));
    CloseScreen();
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A's tab shows invoice 1001 with Shampoo 2 x 20.00 and 1 x 20.00 (66.00);
// desk B removes the first line (22.00 stored). Desk A's Remove Product on it,
// Yes: no error box, a message that says the line is gone, nothing changed,
// and the tab shows the one stored line and 22.00.
TEST_F(StoredState, RemoveProductOfALineRemovedElsewhereSaysSoAndShowsTheStoredLines)
{
    const QString gone = Db("SELECT ipdId FROM InvoiceProducts WHERE ipdQuantity = 2");
    const QString kept = Db("SELECT ipdId FROM InvoiceProducts WHERE ipdQuantity = 1");
    OpenInMain();
    ShowInvoice("900");
    ASSERT_EQ(GridColumn(form->grdItems[1], 0).size(), 2);
    OtherDesk(QStringLiteral("DELETE FROM InvoiceProducts WHERE ipdId = %1; UPDATE Product SET prdOnHand = "
                             "prdOnHand + 2, prdNbrSold = prdNbrSold - 2 WHERE prdId = 1; UPDATE Invoice SET "
                             "invSubTotal = 20, invTax = 2, invTax2 = 0, invTotal = 22 WHERE invId = 900;")
                  .arg(gone));
    const QString stored = Db(InvoicesState);
    FlexGrid* g = form->grdItems[1];
    const int row = int(GridColumn(g, 0).indexOf(gone)) + 1;
    ASSERT_GE(row, 1);
    g->selectionModel()->setCurrentIndex(g->model()->index(row - 1, 2), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(g->TextMatrix(g->Row(), 0), gone);
    prompter->asked.clear();
    prompter->defaultAnswer = zx::mb::Yes;
    Click(form->cmdDeleteInvoiceItem[1]);
    prompter->defaultAnswer = zx::mb::OK;
    EXPECT_EQ(Said(), Texts((QStringList{quorvel::GetResourceString(5027), quorvel::GetResourceString(5279)})));
    EXPECT_EQ(Db(InvoicesState).toStdString(), stored.toStdString());
    EXPECT_EQ(Texts(GridColumn(g, 0)), kept.toStdString());
    ExpectTotalsStored("900");
    EXPECT_EQ(basApptService::MoneyFromText(Value(custfld::InvoiceTotal)), zx::Currency::fromUnits(22));
    EXPECT_EQ(form->pEditMode(), EditView);
    // The stored line goes on the next try.
    prompter->asked.clear();
    prompter->defaultAnswer = zx::mb::Yes;
    Click(form->cmdDeleteInvoiceItem[1]);
    prompter->defaultAnswer = zx::mb::OK;
    EXPECT_EQ(Said(), Texts(QStringList{quorvel::GetResourceString(5027)}));
    EXPECT_EQ(Db("SELECT count(*) || '/' || (SELECT invTotal FROM Invoice WHERE invId = 900) FROM InvoiceProducts"),
              QStringLiteral("0/0.0"));
    CloseScreen();
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A chooses a value of a list (or the pet's groom style); desk B deletes
// it (from Data Lists, or from Rex's groom styles). Desk A's Ctrl+S, or the
// vaccinations panel's Add/Update, stores nothing and says which value is
// gone; no error box. The record waits with what the user typed, the list no
// longer offers the value, and the vaccinations grid shows what is stored.
TEST_F(StoredState, AListValueDeletedElsewhereIsNotStoredAsAReference)
{
    struct Case {
        const char* name;
        int tab;          // the customers screen's tab
        int fieldId;      // the combo chosen in; 0 the vaccinations panel
        qint64 id;        // the value chosen
        const char* otherDesk;
        const char* named;
        const char* stored;  // what must stay as it was
    };
    const Case cases[] = {
        {"title", 1, 10, 831, "DELETE FROM ListValues WHERE lstId = 831", "title",
         "SELECT ifnull(cstTitleLid, '-') FROM Customer"},
        {"city", 1, custfld::City, 801, "DELETE FROM ListValues WHERE lstId = 801", "city",
         "SELECT ifnull(cstCityLid, '-') || ifnull(cstPostcode, '-') FROM Customer"},
        {"state", 1, custfld::State, 811, "DELETE FROM ListValues WHERE lstId = 811", "state or province",
         "SELECT ifnull(cstStateLid, '-') FROM Customer"},
        {"pet type", 2, custfld::PetType, 841, "DELETE FROM ListValues WHERE lstId = 841", "pet type",
         "SELECT ifnull(petTypeLid, '-') || ifnull(petBreedLid, '-') FROM Pet"},
        {"breed", 2, custfld::Breed, 851, "DELETE FROM ListValues WHERE lstId = 851", "breed",
         "SELECT ifnull(petTypeLid, '-') || ifnull(petBreedLid, '-') FROM Pet"},
        {"groom style", 4, custfld::ApptGroomStyle, 60, "DELETE FROM PetGroom WHERE pgrId = 60", "groom style",
         "SELECT ifnull(aptGroomStyleId, '-') FROM Appointment"},
        {"vaccination", 2, 0, 861, "DELETE FROM ListValues WHERE lstId = 861", "vaccination or treatment",
         "SELECT group_concat(pvcVaccLid) FROM PetVaccinations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenInMain();
        ChooseRow(0, RowOf(0, 0, "1"));
        if (c.tab != 1) {
            ClickTab(2);
            ChooseRow(1, RowOf(1, 0, "10"));
        }
        if (c.tab == 4) {
            ClickTab(4);
            ChooseRow(3, RowOf(3, 0, "500"));
        }
        ClickTab(c.tab);
        QComboBox* combo = c.fieldId ? Combo(c.fieldId) : form->cboVacc;
        ASSERT_NE(combo, nullptr);
        ChooseIn(combo, c.id);
        if (c.fieldId)
            ASSERT_EQ(form->pEditMode(), EditEdit);
        const QString vaccsShown = GridColumn(form->grdItems[2], 2).join(QLatin1Char(','));
        OtherDesk(QString::fromLatin1(c.otherDesk));
        const QString stored = Db(QString::fromLatin1(c.stored));
        prompter->asked.clear();
        if (c.fieldId) {
            combo->setFocus();
            keystest::Press(Qt::Key_S, Qt::ControlModifier);
        } else {
            Click(form->cmdAddVacc);
        }
        EXPECT_EQ(Said(), QStringLiteral("The %1 chosen here no longer exists; it was deleted after it was listed "
                                         "here. Nothing was stored.")
                              .arg(QLatin1String(c.named))
                              .toStdString());
        EXPECT_EQ(Db(QString::fromLatin1(c.stored)).toStdString(), stored.toStdString());
        EXPECT_FALSE(Offers(combo, c.id));
        if (c.fieldId)
            EXPECT_EQ(form->pEditMode(), EditEdit);
        else
            EXPECT_EQ(GridColumn(form->grdItems[2], 2).join(QLatin1Char(',')), vaccsShown);
        CloseScreen();
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// A second booking of the pet, and a service line on booking 500.
const char* const SecondBookingAndALine =
    "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid) "
    "  VALUES (501, 10, '2026-03-11 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 7, 1);"
    "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES (51, 'Wash', 1, 12.5);"
    "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRate, apsSubTotal, apsTotal) "
    "  VALUES (500, 51, 12.5, 12.5, 12.5);"
    "UPDATE Appointment SET aptServiceTotal = 12.5, aptSubTotal = 12.5, aptTotalCost = 12.5 WHERE aptId = 500;";

// Desk A shows a record; desk B deletes it (a booking with its lines, a
// customer or a pet with nothing on it). Desk A types a change and Ctrl+S: the message
// that says it was deleted, no error box, nothing in the error log, nothing
// stored, and the tab out of edit showing the list as stored (the record's
// row gone, the next one shown).
TEST_F(StoredState, ASaveOfARecordDeletedElsewhereSaysSoAndShowsTheListAsStored)
{
    OtherDesk(QStringLiteral(
        "INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES (2, 'Bob', 'Jones', 0);"
        "INSERT INTO Pet (petId, petCustId, petName, petDeceased, petTypeLid) VALUES (11, 1, 'Max', 0, 8);")
              + QLatin1String(SecondBookingAndALine));
    struct Case {
        const char* name;
        int kind;
        const char* key;
        int fieldId;
        const char* otherDesk;
        qint32 message;
        const char* left;  // the list's keys afterwards
    };
    const Case cases[] = {
        {"booking", frmMasterChildren::KindAppt, "500", custfld::ApptDiscount,
         "DELETE FROM AppointmentServices WHERE apsApptId = 500; DELETE FROM Appointment WHERE aptId = 500;", 5294,
         "501"},
        {"customer", frmMasterChildren::KindCustomer, "2", custfld::Email, "DELETE FROM Customer WHERE cstId = 2;", 5299,
         "1"},
        {"pet", frmMasterChildren::KindPet, "11", 520, "DELETE FROM Pet WHERE petId = 11;", 5300, "10"},
    };
    const char* state = "SELECT (SELECT group_concat(cstId || cstLName || ifnull(cstEmail, '')) FROM Customer) || '/' || "
                        "(SELECT group_concat(petId || petName) FROM Pet) || '/' || "
                        "(SELECT group_concat(aptId || ':' || ifnull(aptDiscount, '')) FROM Appointment) || '/' || "
                        "(SELECT group_concat(apsApptId) FROM AppointmentServices)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenInMain();
        if (c.kind == frmMasterChildren::KindAppt) {
            ChooseRow(0, RowOf(0, 0, "1"));
            ClickTab(2);
            ChooseRow(1, RowOf(1, 0, "10"));
            ClickTab(4);
            ChooseRow(3, RowOf(3, 0, c.key));
            ASSERT_EQ(Value(custfld::ApptId), QString::fromLatin1(c.key));
        } else if (c.kind == frmMasterChildren::KindPet) {
            ChooseRow(0, RowOf(0, 0, "1"));
            ClickTab(2);
            ChooseRow(1, RowOf(1, 0, c.key));
        } else {
            ChooseRow(0, RowOf(0, 0, c.key));
        }
        auto* box = form->txtData.value(Index(c.fieldId));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("5"));
        ASSERT_EQ(form->pEditMode(), EditEdit);
        OtherDesk(QString::fromLatin1(c.otherDesk));
        const QString stored = Db(QString::fromLatin1(state));
        prompter->asked.clear();
        keystest::Press(Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(Said(), Texts(QStringList{quorvel::GetResourceString(c.message)}));
        EXPECT_EQ(Db(QString::fromLatin1(state)).toStdString(), stored.toStdString());
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(Texts(Column(c.kind, 0)), std::string(c.left));
        if (c.kind == frmMasterChildren::KindAppt)
            EXPECT_EQ(Value(custfld::ApptId), QString::fromLatin1(c.left));
        CloseScreen();
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }
}

// Desk A shows booking 500 with its one service line (12.50); desk B deletes
// the lines and the booking. Desk A's Remove on the line: only the message that
// the booking was deleted (no question of a line whose booking is gone), nothing in the error log, and the tab shows the
// bookings as stored: 500 gone from the list, its line and totals with it.
TEST_F(StoredState, RemoveOfALineOfABookingDeletedElsewhereSaysSoAndShowsTheBookingsAsStored)
{
    OtherDesk(QLatin1String(SecondBookingAndALine));
    OpenInMain();
    ChooseRow(0, RowOf(0, 0, "1"));
    ClickTab(4);
    ChooseRow(3, RowOf(3, 0, "500"));
    ASSERT_EQ(Value(custfld::ApptId), QStringLiteral("500"));
    FlexGrid* lines = form->grdItems[3];
    ASSERT_EQ(GridColumn(lines, 0).size(), 1);
    ASSERT_EQ(basApptService::MoneyFromText(Value(custfld::ApptTotal)), *zx::Currency::parseDbText("12.5"));
    OtherDesk(QStringLiteral("DELETE FROM AppointmentServices WHERE apsApptId = 500; DELETE FROM Appointment WHERE "
                             "aptId = 500;"));
    lines->SetRow(1);
    prompter->asked.clear();
    prompter->defaultAnswer = zx::mb::Yes;
    Click(form->cmdDeleteService);
    prompter->defaultAnswer = zx::mb::OK;
    EXPECT_EQ(Said(), Texts(QStringList{quorvel::GetResourceString(5294)}));
    EXPECT_EQ(Db("SELECT group_concat(aptId) || '/' || (SELECT count(*) FROM AppointmentServices) FROM Appointment"),
              QStringLiteral("501/0"));
    EXPECT_EQ(Texts(Column(frmMasterChildren::KindAppt, 0)), std::string("501"));
    EXPECT_EQ(Value(custfld::ApptId), QStringLiteral("501"));
    EXPECT_TRUE(GridColumn(lines, 0).join(QString()).isEmpty());
    EXPECT_EQ(basApptService::MoneyFromText(Value(custfld::ApptTotal)), zx::Currency());
    EXPECT_EQ(form->pEditMode(), EditView);
    CloseScreen();
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}
