// The customers screen's line panels on a seeded copy of the real database: the
// invoice's products and appointments with their totals under every tax set-up,
// the product entry, the add-invoice-items dialog, the appointment's services,
// and the invoice report printed to PDF.
#include "CustomerFormRules.h"
#include "AppDbSql.h"
#include "Clock.h"
#include "DateClicks.h"
#include "NullableDateTimeEdit.h"
#include "Database.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "MasterChildrenTestSupport.h"
#include "ReportPrinting.h"
#include "ReportsTestSupport.h"
#include "basReportRunner.h"
#include "ShellServices.h"
#include "Twips.h"
#include "basApptService.h"
#include "basGrid.h"
#include "frmAddInvoiceItems.h"
#include "frmMasterChildren.h"
#include "frmMain.h"
#include "KeysInMainWindow.h"
#include "basMain.h"
#include "cmnResource.h"
#include "WidgetFactory.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QFontDatabase>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <tuple>
#include <cstdlib>

using namespace recordstest;

namespace {

// Big (40000, above 16 bits) with Bigdog's unpaid appointment 600 and invoice
// 901; Small (7232, what 40000 narrows to) with Tiny's unpaid 700; Smith (1) with
// Rex's appointments 501 to 503 unpaid and 504 on invoice 900, and invoice 903
// already printed. Products: Shampoo (both taxes, kept in stock, serial SH-1),
// Old Collar (obsolete, OC-9), Bow (no tax). Services: Full Groom (both taxes).
const char* Seed = R"(
UPDATE SystemOptions SET sopCompanyName = 'Happy Paws', sopUseTax1 = -1, sopTax1Name = 'GST', sopUseTax2 = -1,
  sopTax2Name = 'PST';
INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES
  (1, 'Anna', 'Smith', 0), (7232, 'Sam', 'Small', 0), (40000, 'Bill', 'Big', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES
  (10, 1, 'Rex', 0), (72, 7232, 'Tiny', 0), (400, 40000, 'Bigdog', 0);
INSERT INTO Employee (empId, empName, empIsGroomer, empIsExEmployee) VALUES (5, 'Grace', -1, 0);
INSERT INTO Appointment (aptId, aptPetId, aptDate, aptStatusSid, aptTotalCost, aptInvoiceId) VALUES
  (501, 10, '2024-05-01 00:00:00', 2, 10, NULL), (502, 10, '2024-05-02 00:00:00', 2, 20, NULL),
  (503, 10, '2024-05-03 00:00:00', 2, 30, NULL), (504, 10, '2024-04-01 00:00:00', 2, 40, 900),
  (600, 400, '2024-06-01 00:00:00', 2, 60, NULL), (700, 72, '2024-07-01 00:00:00', 2, 70, NULL);
UPDATE Appointment SET aptTime = '1899-12-30 10:00:00', aptEstDuration = '1899-12-30 01:00:00', aptGroomerId = 5;
INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES
  (900, 1001, 1, '2024-05-04 00:00:00', 40, 40, 0), (903, 1004, 1, '2024-05-05 00:00:00', 0, 0, -1),
  (901, 1002, 40000, '2024-06-02 00:00:00', 0, 0, 0), (902, 1003, 7232, '2024-07-02 00:00:00', 0, 0, 0);
INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, prdUseTax2,
                     prdObsolete) VALUES
  (1, 'Shampoo', 'SH-1', 20, 10, -1, -1, -1, 0), (2, 'Old Collar', 'OC-9', 5, 0, 0, 0, 0, -1),
  (3, 'Bow', 'BW-3', 1, 0, 0, 0, 0, 0);
INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) VALUES
  (1, 'Full Groom', 1, 50, -1, -1, 0);
)";

// Runs a step (another desk's write) at each question shown, then answers as
// the inner prompter does.
class HookedPrompter : public zx::ScriptedPrompter {
public:
    explicit HookedPrompter(zx::ScriptedPrompter& inner) : m_inner(inner) {}
    int Message(const QString& text, int style, const QString& title) override
    {
        if (onMessage)
            onMessage(text);
        return m_inner.Message(text, style, title);
    }
    std::function<void(const QString&)> onMessage;

private:
    zx::ScriptedPrompter& m_inner;
};

class InvoiceLines : public MasterChildrenScreen {
protected:
    void PrepareDatabase() override { ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed))); }

    void SetUp() override
    {
        MasterChildrenScreen::SetUp();
        basMain::Session().sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        basMain::Session().sDatabaseFolder = folder + QLatin1Char('/');
        shell::services().GetUserOptions = [this] {
            ++optionReloads;
            return true;
        };
        SetTaxes(1, true, true, false);
    }

    void TearDown() override
    {
        reports::SetDefaultPrinterSetup({});
        shell::ResetServices();
        MasterChildrenScreen::TearDown();
    }

    // The tax set-up as the session holds it: 10 % and 5 % on products and services.
    void SetTaxes(int rule, bool tax1, bool tax2, bool compound)
    {
        basMain::SessionState& s = basMain::Session();
        s.sopTaxRuleTypeSid = rule;
        s.sopUseTax1 = tax1;
        s.sopUseTax2 = tax2;
        s.sopTax1Name = QStringLiteral("GST");
        s.sopTax2Name = QStringLiteral("PST");
        s.sopTax1ProductsRate = s.sopTax1ServicesRate = tax1 ? zx::Currency::fromUnits(10) : zx::Currency();
        s.sopTax2ProductsRate = s.sopTax2ServicesRate = tax2 ? zx::Currency::fromUnits(5) : zx::Currency();
        s.sopTax2Compound = compound;
    }

    // The screen with the taxes in use that the test set.
    void OpenScreen()
    {
        Open(basMain::Session().sopUseTax1, basMain::Session().sopUseTax2);
        // What the main window does for "Save".
        formengine::services().DoFormAction = [this](const QString& action, const QString&) {
            if (action == QLatin1String("Save") && form->Save()) {
                form->setPEditMode(EditView);
                form->setPDataEntered(false);
            }
        };
    }

    // The invoice shown, printed from its tab to a PDF: the text of its pages.
    QString PrintedInvoice()
    {
        const QString pdf = folder + QStringLiteral("/invoice.pdf");
        const reportstest::PdfDefaultPrinter printer(pdf);
        EXPECT_TRUE(basFormActions::PrintFormReport(*form, 5, 2, false, false, 4));
        return reportstest::PdfText(pdf);
    }

    // In each desk font: the screen opened in the main window with invoice 900
    // of customer 1 on its tab, then look at it.
    void InEachDeskFont(const std::function<void(keystest::InMainWindow&)>& look)
    {
        for (const char* family : enginetest::GlyphFonts) {
            SCOPED_TRACE(family);
            enginetest::UsingFont font(family);
            ASSERT_TRUE(font.installed) << family;
            OpenScreen();
            keystest::InMainWindow shell(form);
            ShowInvoice("1", "900");
            look(shell);
            delete form.data();
        }
    }

    // The customer's invoice shown on the invoice tab.
    void ShowInvoice(const char* customer, const char* invoice)
    {
        ChooseRow(0, RowOf(0, 0, customer));
        form->tabData->setCurrentIndex(4);
        ChooseRow(4, RowOf(4, 0, invoice));
        ASSERT_EQ(Value(2000), QString::fromLatin1(invoice));
    }
    void ShowAppt(const char* customer, const char* appt)
    {
        ChooseRow(0, RowOf(0, 0, customer));
        form->tabData->setCurrentIndex(3);
        ChooseRow(3, RowOf(3, 0, appt));
        ASSERT_EQ(Value(1500), QString::fromLatin1(appt));
    }
    void EnterProduct(qint64 productId, const QString& quantity, const QString& retail)
    {
        Common().FindListItemFromId(form->cboProduct, QString::number(productId));
        form->txtProduct[0]->setText(quantity);
        form->txtProduct[1]->setText(retail);
    }
    QStringList GridColumn(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    QString Db(const QString& sql) { return Rows(dbPath, sql).value(0).value(0); }
    zx::Currency Money(const QString& text) { return basApptService::MoneyFromText(text); }
    zx::Currency DbMoney(const QString& sql) { return zx::Currency::fromVariant(Db(sql)); }
    QLabel* Label(int id) { return form->lblData.value(Index(id)); }
    QWidget* Box(int id) { return form->FieldControl(Index(id)); }
    // The amounts of the boxes shown among ids, each once.
    zx::Currency ShownSum(const QList<int>& ids)
    {
        zx::Currency sum;
        for (int id : ids)
            if (Box(id)->isVisible())
                sum = sum + Money(Value(id));
        return sum;
    }
    // A stored amount read to the ten-thousandth, however large.
    zx::Currency Exact(const QString& sql)
    {
        return zx::Currency::parseDbText(Db("SELECT printf('%.4f', (" + sql + "))")).value_or(zx::Currency::fromRaw(-1));
    }

    // The invoice's four total fields against its stored row.
    void ExpectTotalsStored(const char* invoice)
    {
        const QString where = QStringLiteral(" FROM Invoice WHERE invId = ") + QLatin1String(invoice);
        EXPECT_EQ(Money(Value(2040)), DbMoney("SELECT invSubTotal" + where));
        EXPECT_EQ(Money(Value(2045)), DbMoney("SELECT invTax" + where));
        EXPECT_EQ(Money(Value(2047)), DbMoney("SELECT invTax2" + where));
        EXPECT_EQ(Money(Value(2050)), DbMoney("SELECT invTotal" + where));
    }

    // en_CA's TPS 5 % and TVQ 9.975 % (or it_IT's IVA 22 % alone) under the
    // tax rule, read as the program reads the set-up (it notes the change).
    void UseTaxRule(int rule, bool iva = false)
    {
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "UPDATE SystemOptions SET sopTaxRuleTypeSid = %1, sopUseTax1 = -1, sopTax1Name = '%2', "
            "  sopTax1ProductsRate = %3, sopTax1ServicesRate = %3, sopUseTax2 = %4, sopTax2Name = 'TVQ', "
            "  sopTax2ProductsRate = %5, sopTax2ServicesRate = %5, sopTax2Compound = 0;")
                                        .arg(rule)
                                        .arg(iva ? QStringLiteral("IVA") : QStringLiteral("TPS"))
                                        .arg(iva ? QStringLiteral("22") : QStringLiteral("5"))
                                        .arg(iva ? 0 : -1)
                                        .arg(iva ? QStringLiteral("0") : QStringLiteral("9.975"))));
        ASSERT_TRUE(basMain::GetSystemConfig()) << Messages().join("\n").toStdString();
        prompter->asked.clear();
    }

    // Products typed into the tab's entry and added by a click on Add Product,
    // in the main window.
    void AddProductsByClicks(const char* customer, const char* invoice,
                             const QList<std::tuple<qint64, const char*, const char*>>& products)
    {
        OpenScreen();
        keystest::InMainWindow shell(form);
        ShowInvoice(customer, invoice);
        for (const auto& [product, quantity, retail] : products) {
            // The product chosen in its list, as the user goes there first
            // (leaving the serial number box, which the last add gave the focus).
            form->cboProduct->setFocus();
            QApplication::processEvents();
            EnterProduct(product, QString::fromLatin1(quantity), QString::fromLatin1(retail));
            QTest::mouseClick(form->cmdAddInvoiceItem[1], Qt::LeftButton);
        }
        EXPECT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
        delete form.data();
    }

    // The invoice reprinted to PDF by a click on the tab's Print, in the main
    // window (Yes to reprinting a printed invoice): the text of its page.
    QString Reprint(const char* customer, const char* invoice)
    {
        const QString pdf = folder + QStringLiteral("/reprint.pdf");
        QFile::remove(pdf);
        const reportstest::PdfDefaultPrinter printer(pdf);
        OpenScreen();
        {
            keystest::InMainWindow shell(form);
            ShowInvoice(customer, invoice);
            prompter->defaultAnswer = zx::mb::Yes;
            QTest::mouseClick(form->cmdPrintInvoice, Qt::LeftButton);
            prompter->defaultAnswer = zx::mb::OK;
        }
        delete form.data();
        prompter->asked.clear();
        return reportstest::PdfText(pdf);
    }

    // The Invoice List printed to PDF: the text of its pages.
    QString PrintedInvoiceList()
    {
        const QString pdf = folder + QStringLiteral("/list.pdf");
        QFile::remove(pdf);
        const reportstest::PdfDefaultPrinter printer(pdf);
        basFormActions::ReportRequest request;
        request.iReportId = 421;
        request.sReportName = QStringLiteral("Invoice List");
        request.sInternalName = QStringLiteral("InvoiceList");
        request.iPrintType = 2;
        EXPECT_TRUE(basFormActions::RunFormReport(request));
        return reportstest::PdfText(pdf);
    }

    // Export all by the rule now, for the country: each invoice's block by its key.
    QHash<QString, QStringList> ExportAllBlocks(int country)
    {
        const QString file = folder + QStringLiteral("/export.iif");
        EXPECT_TRUE(formengine::AppDb().DataExport(1, QStringLiteral("Q"), file, 0, 0, 0, 0, 2,
                                                   basMain::Session().sopTaxRuleTypeSid, country));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QHash<QString, QStringList> blocks;
        QString docnum;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw.trimmed());
            if (line.startsWith(QLatin1String("TRNS\t")))
                docnum = line.section(QLatin1Char('\t'), -1);
            if (!docnum.isEmpty())
                blocks[docnum] << line;
            if (line == QLatin1String("ENDTRNS"))
                docnum.clear();
        }
        return blocks;
    }

    // A block's sales lines: each item and its income, as the accounting
    // program books it (a sale is below zero in the file).
    static QStringList SalesLines(const QStringList& block)
    {
        QStringList out;
        for (const QString& line : block) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.value(0) == QLatin1String("SPL") && fields.value(3) == QLatin1String("Sales Income"))
                out << fields.value(5) + QLatin1Char(' ') + fields.value(4);
        }
        return out;
    }

    // Invoice 902 as an earlier build stored it, under TPS and TVQ with prices
    // excluding tax: a groom of 69.17 and products priced to a fraction of a
    // cent, one returned, its row holding the lines' exact sums in half cents
    // (95.695 with 4.79 and 9.54 on top: 110.025). kHalfCentRow reads the row.
    void StoreHalfCentInvoice()
    {
        UseTaxRule(1);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
            "  prdUseTax2, prdObsolete) VALUES (4, 'Pin', 'PN-4', 0.335, 0, 0, -1, -1, 0), "
            "  (5, 'Clip', 'CL-5', 0.125, 0, 0, -1, -1, 0);")));
        const basMain::SessionState& s = basMain::Session();
        const auto money = [](const char* text) { return *zx::Currency::parseDbText(QString::fromLatin1(text)); };
        zx::Currency sub, t1, t2;
        formengine::AppDb().AddServiceToAppt(700, 1, 1, money("69.17"), QString(), money("69.17"), 1,
                                             s.sopTax1ServicesRate, s.sopTax2ServicesRate, false, t1, t2);
        formengine::AppDb().AddApptToInvoice(902, 700);
        for (const auto& [product, quantity, retail] : {std::tuple{4, 3, "0.335"}, std::tuple{5, 5, "0.125"},
                                                        std::tuple{1, 2, "12.95"}, std::tuple{4, -3, "0.335"}})
            formengine::AppDb().AddProductToInvoice(902, product, quantity, money(retail), 1, sub,
                                                    s.sopTax1ProductsRate, s.sopTax2ProductsRate, false, t1, t2);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Invoice SET invSubTotal = 95.695, invTax = 4.79, "
                                                   "invTax2 = 9.54, invTotal = 110.025 WHERE invId = 902;")));
    }
    static constexpr const char* kHalfCentRow =
        "SELECT printf('%.4f|%.4f|%.4f|%.4f', invSubTotal, invTax, invTax2, invTotal) FROM Invoice WHERE invId = 902";

    int optionReloads = 0;
};

struct TaxCase {
    int rule;
    bool tax1, tax2, compound;
};

TEST_F(InvoiceLines, AProductAddedShowsTheStoredTotalsUnderEveryTaxSetUpAndMovesStock)
{
    const TaxCase cases[] = {{1, true, false, false}, {1, true, true, false}, {1, true, true, true},
                             {2, true, false, false}, {2, true, true, false}, {2, true, true, true}};
    OpenScreen();
    ShowInvoice("1", "900");
    int sold = 0;
    for (const TaxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " taxes " << c.tax1 + c.tax2 << " compound "
                                        << c.compound);
        SetTaxes(c.rule, c.tax1, c.tax2, c.compound);
        EnterProduct(1, "2", "20.00");
        form->cmdAddInvoiceItem[1]->click();
        sold += 2;
        ExpectTotalsStored("900");
        for (int id : {2040, 2045, 2047, 2050})
            EXPECT_FALSE(form->Fields[Index(id)].DataChanged) << id;
        EXPECT_EQ(form->pEditMode(), EditView);
        EXPECT_EQ(Db("SELECT prdOnHand FROM Product WHERE prdId = 1").toInt(), 10 - sold);
        // The first line selected, the entry cleared for the next product.
        EXPECT_EQ(form->grdItems[1]->Row(), 1);
        EXPECT_TRUE(form->cmdDeleteInvoiceItem[1]->isEnabled());
        EXPECT_TRUE(form->cmdPrintInvoice->isEnabled());
        EXPECT_TRUE(form->cmdPreviewInvoice->isEnabled());
        EXPECT_EQ(form->cboProduct->currentIndex(), -1);
        EXPECT_TRUE(form->txtProduct[2]->text().isEmpty());
    }
    EXPECT_EQ(form->grdItems[1]->Rows() - 1, int(std::size(cases)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(InvoiceLines, TheProductEntryLosesItsFocusColourWhenTheFocusMovesOnUnderAMessageBox)
{
    OpenScreen();
    ShowInvoice("1", "900");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const QColor plain = form->cboProduct->style()->standardPalette().color(QPalette::Base);
    form->cboProduct->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_NE(form->cboProduct->palette().color(QPalette::Base), plain);
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvel"), QStringLiteral("Please select."),
                        QMessageBox::Ok);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        form->cmdPrintInvoice->setFocus(Qt::OtherFocusReason);
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->cmdPrintInvoice);
    EXPECT_EQ(form->cboProduct->palette().color(QPalette::Base), plain);
}

TEST_F(InvoiceLines, AddingAProductAsksForWhatIsMissingAndAPrintedInvoiceFirst)
{
    OpenScreen();
    // No invoice at all (Small's tab before an invoice is chosen is empty of one).
    ChooseRow(0, RowOf(0, 0, "7232"));
    form->tabData->setCurrentIndex(4);
    {
        basFormSetup::LoadingControlsGuard filling;
        basFormActions::ClearFields(*form, form->Objects[4].ViewTable);
    }
    form->cmdAddInvoiceItem_Click(1);
    ShowInvoice("1", "900");
    form->cmdAddInvoiceItem[1]->click();  // no product
    Common().FindListItemFromId(form->cboProduct, QStringLiteral("1"));
    form->txtProduct[0]->clear();
    form->cmdAddInvoiceItem[1]->click();  // no quantity
    form->txtProduct[0]->setText(QStringLiteral("1"));
    form->txtProduct[1]->clear();
    form->cmdAddInvoiceItem[1]->click();  // no price
    EXPECT_EQ(Messages(), (QStringList{quorvel::GetResourceString(5021), quorvel::GetResourceString(5024),
                                       quorvel::GetResourceString(5025), quorvel::GetResourceString(5026)}));
    // A printed invoice asks first; No writes nothing.
    ChooseRow(4, RowOf(4, 0, "903"));
    prompter->answers = {zx::mb::No};
    EnterProduct(1, "1", "20.00");
    form->cmdAddInvoiceItem[1]->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5022));
    EXPECT_EQ(Db("SELECT COUNT(*) FROM InvoiceProducts"), QStringLiteral("0"));
}

TEST_F(InvoiceLines, ACreditOfMinusOneIsShownAndRemovingTheLastLineOfAZeroInvoiceSwitchesTheButtonsOff)
{
    SetTaxes(1, false, false, false);
    OpenScreen();
    ShowInvoice("40000", "901");
    // A credit of one Bow: the total is -1.00, shown like any other.
    EnterProduct(3, "-1", "1.00");
    form->cmdAddInvoiceItem[1]->click();
    EXPECT_EQ(GridColumn(form->grdItems[1], 2), QStringList{"Bow"});
    EXPECT_EQ(Money(Value(2050)), zx::Currency::fromUnits(-1));
    ExpectTotalsStored("901");
    // Removed again: the invoice is back at 0 and nothing is left to remove or print.
    prompter->answers = {zx::mb::Yes};
    form->cmdDeleteInvoiceItem[1]->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5027));
    EXPECT_TRUE(form->grdItems[1]->TextMatrix(1, 0).isEmpty());
    EXPECT_EQ(Money(Value(2050)), zx::Currency());
    ExpectTotalsStored("901");
    EXPECT_FALSE(form->cmdDeleteInvoiceItem[1]->isEnabled());
    EXPECT_FALSE(form->cmdPrintInvoice->isEnabled());
    EXPECT_FALSE(form->cmdPreviewInvoice->isEnabled());
    EXPECT_EQ(Db("SELECT COUNT(*) FROM InvoiceProducts"), QStringLiteral("0"));
}

TEST_F(InvoiceLines, TheSerialNumberChoosesAProductAndAnObsoleteOneIsRefused)
{
    OpenScreen();
    ShowInvoice("1", "900");
    form->txtProduct[2]->setText(QStringLiteral("SH-1"));
    form->GetProductInfoFromSerial();
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(Money(form->txtProduct[1]->text()), zx::Currency::fromUnits(20));
    // Obsolete: 5091 and the entry as it was.
    form->txtProduct[2]->setText(QStringLiteral("OC-9"));
    form->txtProduct[0]->setText(QStringLiteral("3"));
    form->GetProductInfoFromSerial();
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5091)});
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Shampoo"));
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("3"));
    // Unknown: no product, a price of 0 and a quantity of 1.
    form->txtProduct[2]->setText(QStringLiteral("NOPE' OR 1=1"));
    form->GetProductInfoFromSerial();
    EXPECT_EQ(form->cboProduct->currentIndex(), -1);
    EXPECT_EQ(Money(form->txtProduct[1]->text()), zx::Currency());
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("1"));
}

TEST_F(InvoiceLines, TheEntryBoxesFilterTheirKeysAndAnUnknownProductIsRefused)
{
    OpenScreen();
    ShowInvoice("1", "900");
    QTest::keyClicks(form->txtProduct[0], QStringLiteral("-3a"));
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("-3"));
    QTest::keyClicks(form->txtProduct[1], QStringLiteral("-1a2.5"));
    EXPECT_EQ(form->txtProduct[1]->text(), QStringLiteral("12.5"));
    // Choosing a product prices it; a typed name that is no product is refused.
    Common().FindListItemFromId(form->cboProduct, QStringLiteral("3"));
    form->cboProduct_Click();
    EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(Money(form->txtProduct[1]->text()), zx::Currency::fromUnits(1));
    form->cboProduct->setEditText(QStringLiteral("Zebra Comb"));
    form->cboProduct_LostFocus();
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5018, quorvel::GetResourceString(1290))});
    EXPECT_EQ(form->cboProduct->currentIndex(), -1);
    // A printed invoice's line: only 5022 is asked.
    ChooseRow(4, RowOf(4, 0, "903"));
    prompter->answers = {zx::mb::Yes};
    EnterProduct(3, "1", "1.00");
    form->cmdAddInvoiceItem[1]->click();
    prompter->answers = {zx::mb::Yes};
    form->cmdDeleteInvoiceItem[1]->click();
    EXPECT_EQ(Messages().mid(1), (QStringList{quorvel::GetResourceString(5022), quorvel::GetResourceString(5022)}));
    EXPECT_EQ(Db("SELECT COUNT(*) FROM InvoiceProducts"), QStringLiteral("0"));
}

// The dialog driven as its user drives it once it shows.
void WhenTheDialogShows(const std::function<void(frmAddInvoiceItems&)>& act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmAddInvoiceItems*>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
    });
}

TEST_F(InvoiceLines, TheDialogListsOnlyTheShownInvoicesCustomerAboveSixteenBitsAndTheScreenRefreshes)
{
    OpenScreen();
    // Smith's dialog first, cancelled.
    ShowInvoice("1", "900");
    QStringList listed;
    WhenTheDialogShows([&](frmAddInvoiceItems& d) {
        listed = GridColumn(d.grdInvoiceItems, 1);
        d.cmdCancel->click();
    });
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(listed, (QStringList{"501", "502", "503"}));
    // Big's (40000): only Bigdog's appointment, ticked and added.
    ShowInvoice("40000", "901");
    WhenTheDialogShows([&](frmAddInvoiceItems& d) {
        listed = GridColumn(d.grdInvoiceItems, 1);
        d.grdInvoiceItems->SetRow(1);
        d.grdInvoiceItems_DblClick();
        d.cmdOK->click();
    });
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(listed, QStringList{"600"});
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 600"), QStringLiteral("901"));
    EXPECT_EQ(GridColumn(form->grdItems[0], 0), QStringList{"600"});
    EXPECT_EQ(Money(Value(2050)), zx::Currency::fromUnits(60));
    ExpectTotalsStored("901");
    EXPECT_TRUE(form->cmdDeleteInvoiceItem[0]->isEnabled());
    EXPECT_TRUE(form->Objects[3].RefreshPending);
    EXPECT_EQ(basFormSetup::CurrentForm, form.data());
    // Nothing left for Big: 5023, never Small's appointment.
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5023));
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 700"), QString());
    EXPECT_EQ(optionReloads, 3);
    // Taken off again: unpaid, the invoice back at 0, the appointment to be shown anew.
    form->Objects[3].RefreshPending = false;
    prompter->answers = {zx::mb::Yes};
    form->cmdDeleteInvoiceItem[0]->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5019));
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 600"), QString());
    EXPECT_EQ(Money(Value(2050)), zx::Currency());
    ExpectTotalsStored("901");
    EXPECT_TRUE(form->Objects[3].RefreshPending);
    EXPECT_FALSE(form->cmdDeleteInvoiceItem[0]->isEnabled());
    EXPECT_FALSE(form->cmdPrintInvoice->isEnabled());
}

TEST_F(InvoiceLines, AFailedRowKeepsTheRowsBeforeItAndTheDialogOpenWithItsTicks)
{
    OpenScreen();
    frmAddInvoiceItems d;
    d.setPCustomerId(1);
    d.setPInvoiceId(900);
    ASSERT_TRUE(d.Load());
    ASSERT_EQ(d.ListedCount(), 3);
    d.cmdSelectAll->click();
    // Row 2's appointment goes from under the dialog (another workstation).
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Appointment WHERE aptId = 502")));
    d.show();
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 501"), QStringLiteral("900"));
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 503"), QString());
    EXPECT_TRUE(d.Ticked(1) && d.Ticked(2) && d.Ticked(3));
    EXPECT_EQ(Messages().size(), 1);
    // Unticking row 2 lets OK finish with row 3.
    d.grdInvoiceItems->SetRow(2);
    d.grdInvoiceItems_DblClick();
    EXPECT_FALSE(d.Ticked(2));
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 503"), QStringLiteral("900"));
}

// Another desk puts a listed appointment on its own invoice and prints and
// exports it while the dialog is open: OK says so, the appointment stays on that
// invoice and neither invoice changes; the dialog stays open with its tick.
TEST_F(InvoiceLines, AnAppointmentBilledElsewhereWhileTheDialogIsOpenStaysOnThatInvoice)
{
    OpenScreen();
    ShowInvoice("1", "900");
    const auto row = [this](const char* table, const char* key, const char* columns) {
        return Db(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(QString::fromLatin1(columns).replace(QLatin1String(", "), QLatin1String(" || '|' || ")),
                           QLatin1String(table), QLatin1String(key)));
    };
    const char* invoiceColumns = "invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal, invHasPrinted, "
                                 "ifnull(invFinExported,'')";
    const char* apptColumns = "aptInvoiceId, aptStatusSid, aptTotalCost, aptDate";
    QStringList listed, told;
    bool stayedOpen = false, stillTicked = false;
    QString thisInvoice, otherInvoice, appt;
    WhenTheDialogShows([&](frmAddInvoiceItems& d) {
        listed = GridColumn(d.grdInvoiceItems, 1);
        // Desk B: appointment 502 on its invoice 1005, printed and exported.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted, "
            "invFinExported) VALUES (904, 1005, 1, '2024-05-06 00:00:00', 20, 20, -1, '2024-05-06 12:00:00');"
            "UPDATE Appointment SET aptInvoiceId = 904 WHERE aptId = 502;")));
        thisInvoice = row("Invoice", "invId = 900", invoiceColumns);
        otherInvoice = row("Invoice", "invId = 904", invoiceColumns);
        appt = row("Appointment", "aptId = 502", apptColumns);
        prompter->asked.clear();
        d.grdInvoiceItems->SetRow(2);
        d.grdInvoiceItems_DblClick();
        d.cmdOK->click();
        told = Messages();
        stayedOpen = d.isVisible();
        stillTicked = d.Ticked(2);
        d.cmdCancel->click();
    });
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(listed, (QStringList{"501", "502", "503"}));
    ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
    EXPECT_TRUE(told[0].startsWith(QLatin1String("The appointment of Rex on "))) << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith(QLatin1String(" is already on invoice 1005; it was not added to this invoice.")))
        << told[0].toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(stillTicked);
    EXPECT_EQ(row("Invoice", "invId = 900", invoiceColumns), thisInvoice);
    EXPECT_EQ(row("Invoice", "invId = 904", invoiceColumns), otherInvoice);
    EXPECT_EQ(row("Appointment", "aptId = 502", apptColumns), appt);
    EXPECT_EQ(appt.section(QLatin1Char('|'), 0, 0), QStringLiteral("904"));
    EXPECT_TRUE(otherInvoice.endsWith(QLatin1String("|-1|2024-05-06 12:00:00"))) << otherInvoice.toStdString();
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

TEST_F(InvoiceLines, AnOptionsReloadThatFailsAsTheDialogClosesIsReportedAndTheProgramGoesOn)
{
    shell::services().GetUserOptions = []() -> bool {
        zx::Raise(2100, QStringLiteral("no options"), QStringLiteral("test"));
    };
    frmAddInvoiceItems d;
    // Reported as an error one may continue after: no end of the program.
    EXPECT_NO_THROW(d.Form_Unload());
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().value(0).contains(QLatin1String("no options")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(InvoiceLines, PrintingTicksTheFlagAndEntersEditAndAPrintedInvoiceAsksFirst)
{
    OpenScreen();
    ShowInvoice("1", "900");
    const QString pdf = folder + QStringLiteral("/invoice.pdf");
    reports::SetDefaultPrinterSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    form->cmdPrintInvoice->click();
    EXPECT_EQ(Value(2055), QStringLiteral("True"));
    EXPECT_TRUE(form->Fields[Index(2055)].DataChanged);
    EXPECT_EQ(form->pEditMode(), EditEdit);
    EXPECT_TRUE(QFile::exists(pdf));
    // Printed: asks 5020; No prints nothing.
    QFile::remove(pdf);
    prompter->answers = {zx::mb::No};
    form->cmdPrintInvoice->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5020));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(InvoiceLines, TheInvoiceReportShowsItsLinesAndBothTaxes)
{
    OpenScreen();
    ShowInvoice("1", "900");
    EnterProduct(1, "2", "20.00");
    form->cmdAddInvoiceItem[1]->click();
    const QString text = PrintedInvoice();
    for (const char* shown : {"Happy Paws", "Invoice No. 1001", "Anna Smith", "Rex", "$40.00", "Shampoo", "GST",
                              "$4.00", "PST", "$2.00", "$86.00"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Bigdog")));
}

namespace {

// The amount that ends a printed line, the currency sign aside.
std::optional<zx::Currency> AmountEndingLine(const QString& line)
{
    // "-$1.01" or, as en_US prints what is below zero, "($1.01)".
    static const QRegularExpression lastAmount(
        QStringLiteral("(?:^|\\s)(-?)(\\(?)[^\\s0-9(-]*([0-9][0-9,]*\\.[0-9]{2})(\\)?)\\s*$"));
    const QRegularExpressionMatch m = lastAmount.match(line);
    if (!m.hasMatch() || m.captured(2).isEmpty() != m.captured(4).isEmpty())
        return std::nullopt;
    const bool below = !m.captured(1).isEmpty() || !m.captured(2).isEmpty();
    return zx::Currency::parseDbText((below ? QStringLiteral("-") : QString()) + m.captured(3).remove(QLatin1Char(',')));
}

// The first printed line from `from` on that starts with start, or -1.
qsizetype LineStarting(const QStringList& lines, const QString& start, qsizetype from = 0)
{
    for (qsizetype k = from; k < lines.size(); ++k)
        if (lines[k].trimmed().startsWith(start))
            return k;
    return -1;
}

}  // namespace

// ja_JP, taxes of 7.8 % and 2.2 %: a booking less 10 % and two product lines on
// an invoice, printed. Where prices exclude tax the lines print before tax
// (2 x 498.00 as 996.00, not 1,095.60) and add up to the Sub-total, which with
// the taxes under it makes the Total; where prices include tax the lines add up
// to the Total.
TEST_F(InvoiceLines, ThePrintedInvoicesLinesAddUpToItsSubTotalOrItsTotal)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    struct Case {
        int rule;
        const char* customer;
        const char* invoice;
        qint64 appt;
    };
    for (const Case& c : {Case{1, "7232", "902", 700}, Case{2, "40000", "901", 600}}) {
        SCOPED_TRACE(c.rule);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = %1, sopTax1ProductsRate = 7.8, "
                                                   "sopTax1ServicesRate = 7.8, sopTax2ProductsRate = 2.2, "
                                                   "sopTax2ServicesRate = 2.2, sopTax2Compound = 0;"
                                                   "UPDATE Appointment SET aptDiscount = 10 WHERE aptId = %2;")
                                        .arg(c.rule)
                                        .arg(c.appt)));
        // As the program reads the set-up (it notes the change of rule).
        ASSERT_TRUE(basMain::GetSystemConfig()) << Messages().join("\n").toStdString();
        prompter->asked.clear();
        const basMain::SessionState& s = basMain::Session();
        zx::Currency t1, t2;
        formengine::AppDb().AddServiceToAppt(c.appt, 1, 1, zx::Currency::fromUnits(4980), QString(),
                                             zx::Currency::fromUnits(4980), c.rule, s.sopTax1ServicesRate,
                                             s.sopTax2ServicesRate, false, t1, t2);
        formengine::AppDb().AddApptToInvoice(QString::fromLatin1(c.invoice).toLongLong(), c.appt);
        OpenScreen();
        ShowInvoice(c.customer, c.invoice);
        EnterProduct(1, "2", "498");
        form->cmdAddInvoiceItem[1]->click();
        EnterProduct(3, "3", "150");
        form->cmdAddInvoiceItem[1]->click();
        ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();

        const QStringList lines = PrintedInvoice().split(QLatin1Char('\n'));
        const std::string printed = lines.join(QLatin1Char('\n')).toStdString();
        const auto lineOf = [&](const QString& start, qsizetype from = 0) { return LineStarting(lines, start, from); };
        const qsizetype appts = lineOf(QStringLiteral("Appointments")), products = lineOf(QStringLiteral("Products"));
        const qsizetype subTotal = lineOf(QStringLiteral("Sub-total")), total = lineOf(QStringLiteral("Total"), subTotal + 1);
        ASSERT_TRUE(appts >= 0 && products > appts && subTotal > products && total > subTotal) << printed;
        zx::Currency sum, taxes;
        int printedLines = 0;
        for (qsizetype k = appts + 1; k < subTotal; ++k)
            if (const auto amount = AmountEndingLine(lines[k])) {
                sum += *amount;
                ++printedLines;
            }
        for (qsizetype k = subTotal + 1; k < total; ++k)
            if (const auto amount = AmountEndingLine(lines[k]))
                taxes += *amount;
        const std::optional<zx::Currency> printedSub = AmountEndingLine(lines[subTotal]), printedTotal = AmountEndingLine(lines[total]);
        ASSERT_TRUE(printedSub && printedTotal) << printed;
        EXPECT_EQ(printedLines, 3) << printed;
        EXPECT_EQ(sum.toString(), (c.rule == 1 ? *printedSub : *printedTotal).toString()) << printed;
        EXPECT_EQ(printedTotal->toString(), (c.rule == 1 ? *printedSub + taxes : *printedSub).toString()) << printed;
        EXPECT_EQ(*printedTotal, DbMoney(QStringLiteral("SELECT invTotal FROM Invoice WHERE invId = %1").arg(QLatin1String(c.invoice))));
        const qsizetype shampoo = lineOf(QStringLiteral("Shampoo"));
        ASSERT_GE(shampoo, 0);
        EXPECT_EQ(AmountEndingLine(lines[shampoo]).value_or(zx::Currency()).toString(), QStringLiteral("996.0000")) << printed;
        delete form.data();
    }
    QLocale::setDefault(previous);
}

// en_US, products priced to a fraction of a cent: Pin 3 x 0.335 (1.005), Clip
// 5 x 0.125 (0.625) and Shampoo 2 x 12.95 on an invoice, printed. Each line,
// rounded on its own, would miss what the lines stand under by a cent ($1.00 +
// $0.62 + $25.90 under $27.53); the printed lines add up to the Sub-total where
// prices exclude tax, to the Total where they include it, each within a cent of
// its own amount, the cent on the line it leaves nearest its own (the Pin's).
// The same lines returned print the same cents below zero.
TEST_F(InvoiceLines, LinesPricedToAFractionOfACentPrintInCentsThatAddUp)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (4, 'Pin', 'PN-4', 0.335, 0, 0, 0, 0, 0), (5, 'Clip', 'CL-5', 0.125, 0, 0, 0, 0, 0);")));
    struct Line {
        const char* name;
        qint64 product;
        const char* quantity;
        const char* price;
        zx::Currency own;     // quantity x price
        zx::Currency printed;
    };
    for (const int sign : {1, -1})
    for (const int rule : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "rule " << rule << ", sign " << sign);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = %1;"
                                                   "DELETE FROM InvoiceProducts WHERE ipdInvId = 902;")
                                        .arg(rule)));
        SetTaxes(rule, true, true, false);
        OpenScreen();
        ShowInvoice("7232", "902");
        const bool returned = sign < 0;
        const QList<Line> entered = {
            {"Pin", 4, returned ? "-3" : "3", "0.335", zx::Currency::fromRaw(sign * 10050), zx::Currency::fromRaw(sign * 10100)},
            {"Clip", 5, returned ? "-5" : "5", "0.125", zx::Currency::fromRaw(sign * 6250), zx::Currency::fromRaw(sign * 6200)},
            {"Shampoo", 1, returned ? "-2" : "2", "12.95", zx::Currency::fromRaw(sign * 259000),
             zx::Currency::fromRaw(sign * 259000)},
        };
        for (const Line& l : entered) {
            EnterProduct(l.product, QString::fromLatin1(l.quantity), QString::fromLatin1(l.price));
            form->cmdAddInvoiceItem[1]->click();
        }
        ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
        ASSERT_EQ(Db("SELECT ipdRetail FROM InvoiceProducts WHERE ipdProductId = 4 AND ipdInvId = 902"), QStringLiteral("0.335"));

        const QStringList lines = PrintedInvoice().split(QLatin1Char('\n'));
        const std::string printed = lines.join(QLatin1Char('\n')).toStdString();
        const auto lineOf = [&](const QString& start, qsizetype from = 0) { return LineStarting(lines, start, from); };
        const qsizetype subTotal = lineOf(QStringLiteral("Sub-total")), total = lineOf(QStringLiteral("Total"), subTotal + 1);
        ASSERT_TRUE(subTotal >= 0 && total > subTotal) << printed;
        const std::optional<zx::Currency> printedSub = AmountEndingLine(lines[subTotal]), printedTotal = AmountEndingLine(lines[total]);
        ASSERT_TRUE(printedSub && printedTotal) << printed;
        zx::Currency sum;
        for (const Line& l : entered) {
            const qsizetype at = lineOf(QString::fromLatin1(l.name));
            ASSERT_GE(at, 0) << l.name << printed;
            const std::optional<zx::Currency> amount = AmountEndingLine(lines[at]);
            ASSERT_TRUE(amount) << l.name << printed;
            sum += *amount;
            // Within a cent of its own amount (with the taxes it includes, where it does).
            const zx::Currency own = zx::Currency::fromVariant(
                Db(QStringLiteral("SELECT %1 FROM InvoiceProducts WHERE ipdInvId = 902 AND ipdProductId = %2")
                       .arg(rule == 1 ? QStringLiteral("ipdQuantity * ipdRetail") : QStringLiteral("ipdTotal"))
                       .arg(l.product)));
            EXPECT_LT(std::llabs((*amount - own).raw()), 100) << l.name << printed;
            if (rule == 1) {
                EXPECT_EQ(own, l.own) << l.name;
                EXPECT_EQ(*amount, l.printed) << l.name << printed;
            }
        }
        EXPECT_EQ(sum.toString(), (rule == 1 ? *printedSub : *printedTotal).toString()) << printed;
        EXPECT_EQ(*printedTotal, DbMoney(QStringLiteral("SELECT invTotal FROM Invoice WHERE invId = 902")));
        if (rule == 1)
            EXPECT_EQ(printedSub->toString(), returned ? QStringLiteral("-27.5300") : QStringLiteral("27.5300")) << printed;
        delete form.data();
    }
    QLocale::setDefault(previous);
}

namespace {

// The amount that ends a printed line in any desk's form ("$1.01", "-$1.01",
// "($1.01)", "1.234,56 €"): its digits, the last two the cents.
std::optional<zx::Currency> AmountOnLine(const QString& line)
{
    static const QRegularExpression amount(
        QStringLiteral("(?:^|\\s)(-|\\()?[^\\s\\d(-]*(\\d[\\d.,]*[.,]\\d\\d)\\)?\\s*[^\\s\\d]{0,3}\\s*$"));
    const QRegularExpressionMatch m = amount.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    QString digits = m.captured(2);
    digits.remove(QRegularExpression(QStringLiteral("\\D")));
    const qint64 cents = digits.toLongLong();
    return zx::Currency::fromRaw((m.captured(1).isEmpty() ? cents : -cents) * 100);
}

}  // namespace

// A booking beside products priced to a fraction of a cent, one of them
// returned (Pin 3 x 0.335, Clip 5 x 0.125, Shampoo 2 x 12.95, Pin -3 x 0.335):
// their exact sub-total is 95.695. en_CA with TPS 5 % and TVQ 9.975 %, the TVQ
// on its own and on the TPS, de_DE with one tax of 19 %, and en_CA with prices
// that include both. The invoice's stored sub-total, taxes and total are whole
// cents that add up (the total is the sub-total with the taxes on top, or the
// sub-total itself where the prices hold them); the tab shows them, the printout
// prints them with its lines adding up to them, and the export carries them.
// Each line keeps its own stored amounts.
TEST_F(InvoiceLines, AnInvoicesFiguresAreWholeCentsThatAddUpStoredShownPrintedAndExported)
{
    const QLocale previous;
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (4, 'Pin', 'PN-4', 0.335, 0, 0, -1, -1, 0), "
        "  (5, 'Clip', 'CL-5', 0.125, 0, 0, -1, -1, 0);")));
    struct Case {
        const char* locale;
        int rule;
        const char* tax2Rate;  // "0": one tax
        bool compound;
        int country;
        const char* tax1Rate;
        const char* subTotal;
        const char* tax1;
        const char* tax2;
        const char* total;
    };
    const Case cases[] = {
        {"en_CA", 1, "9.975", false, 36, "5", "95.70", "4.79", "9.54", "110.03"},
        {"en_CA", 1, "9.975", true, 36, "5", "95.70", "4.79", "10.02", "110.51"},
        {"de_DE", 1, "0", false, 2, "19", "95.70", "18.18", "0", "113.88"},
        {"en_CA", 2, "9.975", false, 36, "5", "95.70", "4.17", "8.30", "95.70"},
    };
    const auto money = [](const char* text) { return *zx::Currency::parseDbText(QString::fromLatin1(text)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << ", rule " << c.rule << ", second tax " << c.tax2Rate
                                        << (c.compound ? " on the first" : ""));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const bool oneTax = QByteArray(c.tax2Rate) == "0";
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "UPDATE SystemOptions SET sopTaxRuleTypeSid = %1, sopUseTax1 = -1, sopTax1Name = 'TPS', "
            "  sopTax1ProductsRate = %2, sopTax1ServicesRate = %2, sopUseTax2 = %3, sopTax2Name = 'TVQ', "
            "  sopTax2ProductsRate = %4, sopTax2ServicesRate = %4, sopTax2Compound = %5;"
            "DELETE FROM InvoiceProducts WHERE ipdInvId = 902; DELETE FROM AppointmentServices WHERE apsApptId = 700;"
            "UPDATE Appointment SET aptInvoiceId = NULL, aptDiscount = 0 WHERE aptId = 700;"
            "UPDATE Invoice SET invSubTotal = 0, invTax = 0, invTax2 = 0, invTotal = 0, invHasPrinted = 0, "
            "  invFinExported = NULL WHERE invId = 902;")
                                        .arg(c.rule)
                                        .arg(QLatin1String(c.tax1Rate))
                                        .arg(oneTax ? 0 : -1)
                                        .arg(QLatin1String(c.tax2Rate))
                                        .arg(c.compound ? -1 : 0)));
        ASSERT_TRUE(basMain::GetSystemConfig()) << Messages().join("\n").toStdString();
        prompter->asked.clear();
        const basMain::SessionState& s = basMain::Session();
        // The booking: one groom of 69.17.
        zx::Currency t1, t2;
        formengine::AppDb().AddServiceToAppt(700, 1, 1, money("69.17"), QString(), money("69.17"), c.rule,
                                             s.sopTax1ServicesRate, s.sopTax2ServicesRate, s.sopTax2Compound, t1, t2);
        OpenScreen();
        ShowInvoice("7232", "902");
        {
            frmAddInvoiceItems d;
            d.setPCustomerId(7232);
            d.setPInvoiceId(902);
            ASSERT_TRUE(d.Load());
            d.grdInvoiceItems->SetRow(1);
            d.grdInvoiceItems_DblClick();
            d.show();
            d.cmdOK->click();
        }
        ASSERT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 700"), QStringLiteral("902"));
        const struct {
            qint64 product;
            const char* quantity;
            QString price;
        } entered[] = {{4, "3", QLocale().toString(0.335)},
                       {5, "5", QLocale().toString(0.125)},
                       {1, "2", QLocale().toString(12.95)},
                       {4, "-3", QLocale().toString(0.335)}};
        for (const auto& l : entered) {
            EnterProduct(l.product, QString::fromLatin1(l.quantity), l.price);
            form->cmdAddInvoiceItem[1]->click();
        }
        ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
        // The lines keep their own amounts: 1.005 and 0.625 as entered.
        EXPECT_EQ(Exact("SELECT sum(ipdQuantity * ipdRetail) FROM InvoiceProducts WHERE ipdInvId = 902 AND ipdQuantity > 0 "
                        "AND ipdProductId IN (4, 5)"),
                  money("1.63"));
        EXPECT_EQ(Exact("SELECT sum(ipdQuantity * ipdRetail) FROM InvoiceProducts WHERE ipdInvId = 902")
                      + Exact("SELECT aptSubTotal FROM Appointment WHERE aptId = 700"),
                  money("95.695"));

        // The stored row, to the ten-thousandth.
        const QString row = QStringLiteral(" FROM Invoice WHERE invId = 902");
        const zx::Currency sub = Exact("SELECT invSubTotal" + row), tax1 = Exact("SELECT invTax" + row),
                           tax2 = Exact("SELECT invTax2" + row), total = Exact("SELECT invTotal" + row);
        EXPECT_EQ(sub, money(c.subTotal));
        EXPECT_EQ(tax1, money(c.tax1));
        EXPECT_EQ(tax2, money(c.tax2));
        EXPECT_EQ(total, money(c.total));
        EXPECT_EQ(total, c.rule == 1 ? sub + tax1 + tax2 : sub);
        // The tab shows them.
        ExpectTotalsStored("902");

        // The printout: its figures are the stored ones and add up, its lines
        // add up to the Sub-total (the Total where prices include tax).
        const QStringList lines = PrintedInvoice().split(QLatin1Char('\n'));
        const std::string printed = lines.join(QLatin1Char('\n')).toStdString();
        const qsizetype appts = LineStarting(lines, QStringLiteral("Appointments"));
        const qsizetype subLine = LineStarting(lines, QStringLiteral("Sub-total"));
        const qsizetype totalLine = LineStarting(lines, QStringLiteral("Total"), subLine + 1);
        ASSERT_TRUE(appts >= 0 && subLine > appts && totalLine > subLine) << printed;
        zx::Currency linesSum;
        QList<zx::Currency> printedLines;
        for (qsizetype k = appts + 1; k < subLine; ++k)
            if (const auto amount = AmountOnLine(lines[k])) {
                linesSum += *amount;
                printedLines << *amount;
            }
        QList<zx::Currency> printedTaxes;
        for (qsizetype k = subLine + 1; k < totalLine; ++k)
            if (const auto amount = AmountOnLine(lines[k]))
                printedTaxes << *amount;
        EXPECT_EQ(printedLines.size(), 5) << printed;
        EXPECT_EQ(AmountOnLine(lines[subLine]), sub) << printed;
        EXPECT_EQ(AmountOnLine(lines[totalLine]), total) << printed;
        EXPECT_EQ(printedTaxes, (oneTax ? QList<zx::Currency>{tax1} : QList<zx::Currency>{tax1, tax2})) << printed;
        EXPECT_EQ(linesSum, c.rule == 1 ? sub : total) << printed;

        // The export: the invoice's block carries the same total and taxes, and
        // its sales lines are the printed lines.
        const QString file = folder + QStringLiteral("/export.iif");
        ASSERT_TRUE(formengine::AppDb().DataExport(1, QStringLiteral("Q"), file, 0, 0, 0, 0, 2, c.rule, c.country));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString point = QLocale().decimalPoint();
        const auto exported = [&](const QString& text) {
            QString t = text;
            t.replace(point, QStringLiteral("."));
            return zx::Currency::parseDbText(t).value_or(zx::Currency::fromRaw(-1));
        };
        bool inBlock = false;
        zx::Currency trns, block;
        QList<zx::Currency> taxLines, salesLines;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QStringList fields = QString::fromLatin1(raw.trimmed()).split(QLatin1Char('\t'));
            if (fields.value(0) == QLatin1String("TRNS")) {
                inBlock = fields.last() == QLatin1String("902");
                if (inBlock)
                    block = trns = exported(fields.value(5));
            } else if (inBlock && fields.value(0) == QLatin1String("SPL")) {
                const zx::Currency amount = exported(fields.value(4));
                block += amount;
                if (fields.value(3) == QLatin1String("Sales Income"))
                    salesLines << -amount;
                else
                    taxLines << -amount;
            } else if (fields.value(0) == QLatin1String("ENDTRNS")) {
                inBlock = false;
            }
        }
        EXPECT_EQ(trns, total);
        EXPECT_EQ(block, zx::Currency());
        EXPECT_EQ(taxLines, (oneTax ? QList<zx::Currency>{tax1} : QList<zx::Currency>{tax1, tax2}));
        if (c.rule == 1) {
            std::sort(printedLines.begin(), printedLines.end());
            std::sort(salesLines.begin(), salesLines.end());
            const auto texts = [](const QList<zx::Currency>& amounts) {
                QStringList out;
                for (const zx::Currency& a : amounts)
                    out << a.toString();
                return out;
            };
            EXPECT_EQ(texts(salesLines), texts(printedLines)) << printed;
        } else {
            // Where prices include tax a sales line leaves its tax out.
            EXPECT_EQ(salesLines.size(), 5);
            zx::Currency sales;
            for (const zx::Currency& l : std::as_const(salesLines))
                sales += l;
            EXPECT_EQ(sales, total - tax1 - tax2);
        }
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
        delete form.data();
    }
    QLocale::setDefault(previous);
}

// en_CA, TPS 5 % and TVQ 9.975 %: invoice 1003 made while prices exclude tax,
// printed and exported; prices then include tax, and invoice 1002 is made,
// printed and exported; then they exclude tax again. At every step each
// invoice reprints as it was made (its lines adding up to its Sub-total with
// its taxes on top, or to its Total with its taxes "included" in it, its Total
// the stored one) and Export all writes its block as its first export wrote it.
TEST_F(InvoiceLines, AnInvoicePrintsAndExportsAsItWasMadeWhateverTheRuleNow)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (5, 'Clip', 'CL-5', 0.125, 0, 0, -1, -1, 0);")));
    struct Invoice {
        const char* customer;
        const char* invoice;
        qint64 appt;
        int rule;            // made under
        QString printed;     // as first printed
        QStringList block;   // as first exported
    };
    Invoice made[] = {{"7232", "902", 700, 1, {}, {}}, {"40000", "901", 600, 2, {}, {}}};
    const auto make = [&](Invoice& inv) {
        const basMain::SessionState& s = basMain::Session();
        zx::Currency t1, t2;
        formengine::AppDb().AddServiceToAppt(inv.appt, 1, 1, *zx::Currency::parseDbText("65"), QString(),
                                             *zx::Currency::parseDbText("65"), inv.rule, s.sopTax1ServicesRate,
                                             s.sopTax2ServicesRate, false, t1, t2);
        formengine::AppDb().AddApptToInvoice(QString::fromLatin1(inv.invoice).toLongLong(), inv.appt);
        OpenScreen();
        ShowInvoice(inv.customer, inv.invoice);
        EnterProduct(5, "5", QStringLiteral("0.125"));
        form->cmdAddInvoiceItem[1]->click();
        EnterProduct(1, "1", QStringLiteral("12.95"));
        form->cmdAddInvoiceItem[1]->click();
        ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
        delete form.data();
    };
    // The invoice reprinted from its tab: its figures add up as made and are the row's.
    const auto reprint = [&](const Invoice& inv) {
        OpenScreen();
        ShowInvoice(inv.customer, inv.invoice);
        const QString text = PrintedInvoice();
        delete form.data();
        const QStringList lines = text.split(QLatin1Char('\n'));
        const std::string printed = text.toStdString();
        const qsizetype appts = LineStarting(lines, QStringLiteral("Appointments"));
        const qsizetype subLine = LineStarting(lines, QStringLiteral("Sub-total"));
        const qsizetype totalLine = LineStarting(lines, QStringLiteral("Total"), subLine + 1);
        EXPECT_TRUE(appts >= 0 && subLine > appts && totalLine > subLine) << printed;
        if (!(appts >= 0 && subLine > appts && totalLine > subLine))
            return text;
        zx::Currency linesSum, taxes;
        int printedLines = 0, included = 0;
        for (qsizetype k = appts + 1; k < subLine; ++k)
            if (const auto amount = AmountOnLine(lines[k])) {
                linesSum += *amount;
                ++printedLines;
            }
        for (qsizetype k = subLine + 1; k < totalLine; ++k)
            if (const auto amount = AmountOnLine(lines[k])) {
                taxes += *amount;
                included += lines[k].contains(QLatin1String(" included")) ? 1 : 0;
            }
        const zx::Currency sub = AmountOnLine(lines[subLine]).value_or(zx::Currency()),
                           total = AmountOnLine(lines[totalLine]).value_or(zx::Currency());
        EXPECT_EQ(printedLines, 3) << printed;
        EXPECT_EQ(included, inv.rule == 1 ? 0 : 2) << printed;
        EXPECT_EQ(linesSum.toString(), (inv.rule == 1 ? sub : total).toString()) << printed;
        EXPECT_EQ(total.toString(), (inv.rule == 1 ? sub + taxes : sub).toString()) << printed;
        const QString where = QStringLiteral(" FROM Invoice WHERE invId = ") + QLatin1String(inv.invoice);
        EXPECT_EQ(total.toString(), DbMoney("SELECT invTotal" + where).toString()) << printed;
        EXPECT_EQ(sub.toString(), DbMoney("SELECT invSubTotal" + where).toString()) << printed;
        return text;
    };

    UseTaxRule(1);
    make(made[0]);
    made[0].printed = reprint(made[0]);
    made[0].block = ExportAllBlocks(36).value(QStringLiteral("902"));
    ASSERT_FALSE(made[0].block.isEmpty());
    for (const int rule : {2, 1}) {
        SCOPED_TRACE(testing::Message() << "rule now " << rule);
        UseTaxRule(rule);
        if (made[1].printed.isEmpty()) {
            make(made[1]);
            made[1].printed = reprint(made[1]);
            made[1].block = ExportAllBlocks(36).value(QStringLiteral("901"));
            ASSERT_FALSE(made[1].block.isEmpty());
        }
        const QHash<QString, QStringList> blocks = ExportAllBlocks(36);
        for (const Invoice& inv : made) {
            SCOPED_TRACE(inv.invoice);
            EXPECT_EQ(reprint(inv).toStdString(), inv.printed.toStdString());
            EXPECT_EQ(blocks.value(QLatin1String(inv.invoice)).join(QLatin1Char('\n')).toStdString(),
                      inv.block.join(QLatin1Char('\n')).toStdString());
        }
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

// An invoice stored in half cents by the build before (95.695 with 4.79 and
// 9.54 on top: 110.025) shows, prints and exports its stored figures
// ($110.02) after Add Appt... adds nothing, with nothing left to add (5023) or
// the dialog cancelled; its row stays as it was.
TEST_F(InvoiceLines, AHalfCentInvoiceOfTheBuildBeforeKeepsItsStoredFiguresWhenAddApptAddsNothing)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    ASSERT_NO_FATAL_FAILURE(StoreHalfCentInvoice());
    const auto money = [](const char* text) { return *zx::Currency::parseDbText(QString::fromLatin1(text)); };
    const QString stored = QLatin1String(kHalfCentRow);
    const QString row = Db(stored);
    // Only Tiny's second appointment, when there is one, to be left unticked.
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "dialog cancelled" : "nothing to add");
        if (another)
            ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
                "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptStatusSid, aptTotalCost, aptInvoiceId, aptTime, "
                "  aptEstDuration, aptGroomerId) VALUES (701, 72, '2024-07-08 00:00:00', 2, 70, NULL, "
                "  '1899-12-30 10:00:00', '1899-12-30 01:00:00', 5);")));
        OpenScreen();
        keystest::InMainWindow shell(form);
        ShowInvoice("7232", "902");
        bool dialog = false;
        WhenTheDialogShows([&](frmAddInvoiceItems& d) {
            dialog = true;
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(form->cmdAddInvoiceItem[0], Qt::LeftButton);
        EXPECT_EQ(dialog, another);
        EXPECT_EQ(Messages(), another ? QStringList() : QStringList{quorvel::GetResourceString(5023)});
        prompter->asked.clear();
        // The tab shows the stored figures, to the cent.
        EXPECT_EQ(Value(2040).toStdString(), "$95.70");
        EXPECT_EQ(Value(2045).toStdString(), "$4.79");
        EXPECT_EQ(Value(2047).toStdString(), "$9.54");
        EXPECT_EQ(Value(2050).toStdString(), "$110.02");
        EXPECT_EQ(Db(stored), row);
        // So do the printout and the export.
        const QStringList lines = PrintedInvoice().split(QLatin1Char('\n'));
        const qsizetype subLine = LineStarting(lines, QStringLiteral("Sub-total"));
        const qsizetype totalLine = LineStarting(lines, QStringLiteral("Total"), subLine + 1);
        ASSERT_TRUE(subLine >= 0 && totalLine > subLine) << lines.join("\n").toStdString();
        EXPECT_EQ(AmountOnLine(lines[subLine]).value_or(zx::Currency()).toString(), money("95.70").toString());
        EXPECT_EQ(AmountOnLine(lines[totalLine]).value_or(zx::Currency()).toString(), money("110.02").toString());
        const QString file = folder + QStringLiteral("/export.iif");
        ASSERT_TRUE(formengine::AppDb().DataExport(1, QStringLiteral("Q"), file, 0, 0, 0, 0, 2, 1, 36));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString trns;
        for (const QByteArray& raw : f.readAll().split('\n'))
            if (raw.startsWith("TRNS\t") && raw.trimmed().endsWith("\t902"))
                trns = QString::fromLatin1(raw).section(QLatin1Char('\t'), 5, 5);
        EXPECT_EQ(trns, QStringLiteral("110.02"));
        delete form.data();
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

namespace {

// An invoice as printed: its lines' amounts (appointments, then products, in
// print order), its Sub-total, its taxes (each with " included" when it says
// so) and its Total.
struct Printout {
    QStringList lines;
    QString subTotal;
    QStringList taxes;
    QString total;
};

Printout ReadPrintout(const QString& text)
{
    Printout p;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype appts = LineStarting(lines, QStringLiteral("Appointments"));
    const qsizetype start = appts >= 0 ? appts : LineStarting(lines, QStringLiteral("Products"));
    const qsizetype subLine = LineStarting(lines, QStringLiteral("Sub-total"));
    const qsizetype totalLine = LineStarting(lines, QStringLiteral("Total"), subLine + 1);
    if (start < 0 || subLine < start || totalLine < subLine)
        return p;
    const auto amount = [](const QString& line) {
        const std::optional<zx::Currency> a = AmountOnLine(line);
        return a ? a->roundEven(2).toString().chopped(2) : QString();
    };
    for (qsizetype k = start + 1; k < subLine; ++k)
        if (AmountOnLine(lines[k]))
            p.lines << amount(lines[k]);
    p.subTotal = amount(lines[subLine]);
    for (qsizetype k = subLine + 1; k < totalLine; ++k)
        if (AmountOnLine(lines[k]))
            p.taxes << amount(lines[k]) + (lines[k].contains(QLatin1String(" included")) ? " included" : "");
    p.total = amount(lines[totalLine]);
    return p;
}

std::string Shown(const Printout& p)
{
    return (p.lines.join(QLatin1Char(' ')) + QStringLiteral(" | ") + p.subTotal + QStringLiteral(" | ") +
            p.taxes.join(QLatin1Char(' ')) + QStringLiteral(" | ") + p.total)
        .toStdString();
}

}  // namespace

// en_CA, TPS 5 % and TVQ 9.975 %: a collar charged the TPS and a leash
// returned charged the TVQ, whose taxes cancel out (+0.50 and -0.50), so that
// the invoice's figures cannot tell its rule. Invoice 1003 is made by clicks
// while prices exclude tax (Collar 1 x 10.00, Leash -1 x 5.01), 1002 while they
// include it (Collar 1 x 10.50, Leash -1 x 5.51). Each prints, from its tab, its
// lines as made (before tax, or holding the taxes it says are included) and
// exports each line's income as made (10 and -5.01 for both); after every
// switch of the rule both ways each reprints and exports as first.
TEST_F(InvoiceLines, AnInvoiceWhoseTaxesCancelOutPrintsAndExportsAsItWasMadeWhateverTheRuleNow)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (6, 'Collier', 'CO-6', 10, 0, 0, -1, 0, 0), "
        "  (7, 'Laisse', 'LA-7', 5.01, 0, 0, 0, -1, 0);")));
    struct Made {
        const char* customer;
        const char* invoice;
        int rule;
        const char* collar;
        const char* leash;
        const char* printed;   // as made
        QStringList sales;     // as made
        QString firstPrint;
        QStringList firstBlock;
    };
    Made made[] = {
        {"7232", "902", 1, "10.00", "5.01", "10.00 -5.01 | 4.99 | 0.50 -0.50 | 4.99",
         {QStringLiteral("Collier -10"), QStringLiteral("Laisse 5.01")}, {}, {}},
        {"40000", "901", 2, "10.50", "5.51",
         "10.50 -5.51 | 4.99 | 0.50 included -0.50 included | 4.99",
         {QStringLiteral("Collier -10"), QStringLiteral("Laisse 5.01")}, {}, {}},
    };
    for (Made& m : made) {
        SCOPED_TRACE(m.invoice);
        UseTaxRule(m.rule);
        AddProductsByClicks(m.customer, m.invoice, {{6, "1", m.collar}, {7, "-1", m.leash}});
        ASSERT_EQ(Db(QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f', invSubTotal, invTax, invTax2, invTotal) "
                                    "FROM Invoice WHERE invId = ") + QLatin1String(m.invoice)),
                  QStringLiteral("4.99/0.50/-0.50/4.99"));
        m.firstPrint = Reprint(m.customer, m.invoice);
        EXPECT_EQ(Shown(ReadPrintout(m.firstPrint)), m.printed) << m.firstPrint.toStdString();
        m.firstBlock = ExportAllBlocks(36).value(QLatin1String(m.invoice));
        EXPECT_EQ(SalesLines(m.firstBlock), m.sales);
    }
    for (const int rule : {1, 2, 1}) {
        SCOPED_TRACE(testing::Message() << "rule now " << rule);
        UseTaxRule(rule);
        const QHash<QString, QStringList> blocks = ExportAllBlocks(36);
        for (const Made& m : made) {
            SCOPED_TRACE(m.invoice);
            EXPECT_EQ(Reprint(m.customer, m.invoice).toStdString(), m.firstPrint.toStdString());
            EXPECT_EQ(blocks.value(QLatin1String(m.invoice)).join(QLatin1Char('\n')).toStdString(),
                      m.firstBlock.join(QLatin1Char('\n')).toStdString());
        }
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

// Lines made under both rules on one invoice: it_IT (IVA 22 %), a booking
// priced while prices excluded tax (25,00 + 5,50) invoiced by Add Appt...
// after the switch with a shampoo at 8,59 (IVA 1,55 within); en_CA, an
// invoice of a shampoo at 20.00 made while prices excluded tax and a brush at
// 12.95 added after the switch. Each prints every line at its amount before
// tax (the later one less the taxes it holds), the Sub-total their sum, the
// taxes beneath (not "included") and the Total their sum, what the customer
// was charged; the tab and the Invoice List show the same figures, the row
// stores them, and the export books each line's income before tax. After
// every switch of the rule each reprints, lists and exports as first. A row
// the build before stored from these lines (net and gross summed) shows,
// prints, lists and exports so too and stays as it is, until a line changes.
TEST_F(InvoiceLines, AnInvoiceOfBothRulesPrintsShowsListsAndExportsItsLinesBeforeTax)
{
    const QLocale previous;
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (8, 'Brush', 'BR-8', 12.95, 0, 0, -1, -1, 0);")));
    struct Case {
        const char* locale;
        bool iva;
        int country;
        const char* customer;
        const char* invoice;
        bool booking;       // a booking made before the switch, else a product
        const char* printed;
        const char* stored;  // sub-total / tax 1 / tax 2 / total
        QStringList sales;
    };
    const Case cases[] = {
        {"it_IT", true, 97, "7232", "902", true, "25.00 7.04 | 32.04 | 7.05 | 39.09", "32.04/7.05/0.00/39.09",
         {QStringLiteral("Full Groom -25"), QStringLiteral("Shampoo -7,04")}},
        {"en_CA", false, 36, "40000", "901", false, "11.27 20.00 | 31.27 | 1.56 3.12 | 35.95",
         "31.27/1.56/3.12/35.95", {QStringLiteral("Brush -11.27"), QStringLiteral("Shampoo -20")}},
    };
    const QString figures = QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f', invSubTotal, invTax, invTax2, "
                                           "invTotal) FROM Invoice WHERE invId = ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString where = figures + QLatin1String(c.invoice);
        UseTaxRule(1, c.iva);
        if (c.booking) {
            const basMain::SessionState& s = basMain::Session();
            zx::Currency t1, t2;
            formengine::AppDb().AddServiceToAppt(700, 1, 1, zx::Currency::fromUnits(25), QString(),
                                                 zx::Currency::fromUnits(25), 1, s.sopTax1ServicesRate,
                                                 s.sopTax2ServicesRate, false, t1, t2);
        } else {
            AddProductsByClicks(c.customer, c.invoice, {{1, "1", "20.00"}});
        }
        UseTaxRule(2, c.iva);
        OpenScreen();
        {
            keystest::InMainWindow shell(form);
            ShowInvoice(c.customer, c.invoice);
            if (c.booking) {
                WhenTheDialogShows([](frmAddInvoiceItems& d) {
                    d.grdInvoiceItems->SetRow(1);
                    d.grdInvoiceItems_DblClick();
                    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                });
                QTest::mouseClick(form->cmdAddInvoiceItem[0], Qt::LeftButton);
                EnterProduct(1, "1", QStringLiteral("8,59"));
            } else {
                EnterProduct(8, "1", QStringLiteral("12.95"));
            }
            QTest::mouseClick(form->cmdAddInvoiceItem[1], Qt::LeftButton);
            ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
            // The tab shows what is stored, which tells the rule.
            EXPECT_EQ(Db(where), QLatin1String(c.stored));
            ExpectTotalsStored(c.invoice);
        }
        delete form.data();

        const QString first = Reprint(c.customer, c.invoice);
        EXPECT_EQ(Shown(ReadPrintout(first)), c.printed) << first.toStdString();
        const QStringList block = ExportAllBlocks(c.country).value(QLatin1String(c.invoice));
        EXPECT_EQ(SalesLines(block), c.sales);
        const auto listed = [&] {
            for (const QString& line : PrintedInvoiceList().split(QLatin1Char('\n')))
                if (line.trimmed().startsWith(QString::number(QString::fromLatin1(c.invoice).toInt() + 101)))
                    return line.simplified();
            return QString();
        };
        const QString firstListed = listed();
        EXPECT_FALSE(firstListed.isEmpty());
        const QString printedSub = ReadPrintout(first).subTotal.replace(QLatin1Char('.'), QLocale().decimalPoint());
        EXPECT_TRUE(firstListed.contains(printedSub)) << firstListed.toStdString();
        for (const int rule : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "rule now " << rule);
            UseTaxRule(rule, c.iva);
            EXPECT_EQ(Reprint(c.customer, c.invoice).toStdString(), first.toStdString());
            EXPECT_EQ(ExportAllBlocks(c.country).value(QLatin1String(c.invoice)), block);
            EXPECT_EQ(listed(), firstListed);
        }

        // The row as the build before stored these lines: their charged
        // amounts summed, and their amounts as priced, net and gross.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "UPDATE Invoice SET invSubTotal = (SELECT ifnull(sum(aptSubTotal), 0) FROM Appointment WHERE "
            "  aptInvoiceId = invId) + (SELECT ifnull(sum(ipdQuantity * ipdRetail), 0) FROM InvoiceProducts WHERE "
            "  ipdInvId = invId), invTotal = (SELECT ifnull(sum(aptTotalCost), 0) FROM Appointment WHERE "
            "  aptInvoiceId = invId) + (SELECT ifnull(sum(ipdTotal), 0) FROM InvoiceProducts WHERE ipdInvId = invId) "
            "WHERE invId = ") + QLatin1String(c.invoice)));
        const QString before = Db(where);
        ASSERT_NE(before, QLatin1String(c.stored));
        OpenScreen();
        ShowInvoice(c.customer, c.invoice);
        const QStringList stored = QString::fromLatin1(c.stored).split(QLatin1Char('/'));
        for (const auto& [field, k] : {std::pair{2040, 0}, std::pair{2045, 1}, std::pair{2050, 3}})
            EXPECT_EQ(Money(Value(field)).toString(), zx::Currency::parseDbText(stored[k])->toString()) << field;
        delete form.data();
        EXPECT_EQ(Reprint(c.customer, c.invoice).toStdString(), first.toStdString());
        EXPECT_EQ(ExportAllBlocks(c.country).value(QLatin1String(c.invoice)), block);
        EXPECT_EQ(listed(), firstListed);
        EXPECT_EQ(Db(where), before);
        // A line written on it (a bow of 1.00, no tax) stores the figures of
        // its lines, which tell the rule.
        AddProductsByClicks(c.customer, c.invoice, {{3, "1", "1"}});
        const zx::Currency one = zx::Currency::fromUnits(1);
        EXPECT_EQ(Db(where), QStringLiteral("%1/%2/%3/%4")
                                 .arg((*zx::Currency::parseDbText(stored[0]) + one).roundEven(2).toString().chopped(2),
                                      stored[1], stored[2],
                                      (*zx::Currency::parseDbText(stored[3]) + one).roundEven(2).toString().chopped(2)));
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

// An invoice stored in half cents by an earlier build (95.695 with 4.79 and
// 9.54 on top: 110.025), made while prices excluded tax: after the switch to
// prices including tax, and back, it reprints and exports as first, its lines
// adding up to its Sub-total with the taxes on top, none "included".
TEST_F(InvoiceLines, AHalfCentInvoiceOfAnEarlierBuildPrintsAndExportsAsMadeAfterTheRuleSwitches)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    ASSERT_NO_FATAL_FAILURE(StoreHalfCentInvoice());
    const auto money = [](const char* text) { return *zx::Currency::parseDbText(QString::fromLatin1(text)); };
    const QString row = Db(kHalfCentRow);
    const QString first = Reprint("7232", "902");
    const Printout p = ReadPrintout(first);
    EXPECT_EQ(p.subTotal, QStringLiteral("95.70")) << first.toStdString();
    EXPECT_EQ(p.taxes, (QStringList{QStringLiteral("4.79"), QStringLiteral("9.54")})) << first.toStdString();
    EXPECT_EQ(p.total, QStringLiteral("110.02")) << first.toStdString();
    zx::Currency lines;
    for (const QString& l : p.lines)
        lines += *zx::Currency::parseDbText(l);
    EXPECT_EQ(lines.toString(), money("95.70").toString()) << first.toStdString();
    const QStringList block = ExportAllBlocks(36).value(QStringLiteral("902"));
    ASSERT_FALSE(block.isEmpty());
    for (const int rule : {2, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "rule now " << rule);
        UseTaxRule(rule);
        EXPECT_EQ(Reprint("7232", "902").toStdString(), first.toStdString());
        EXPECT_EQ(ExportAllBlocks(36).value(QStringLiteral("902")), block);
    }
    EXPECT_EQ(Db(kHalfCentRow), row);
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

// A booking's service lines each tell the rule they were priced under, whatever
// the booking's own figures (worked again under the rule of the day) say.
// en_CA (TPS 5 %, TVQ 9.975 %): a grooming of 10.00 charged the TPS and a
// discount typed as -5.01 charged the TVQ, whose taxes cancel out (stored
// 4.99 / 0.50 / -0.50 / 4.99), priced while prices excluded tax, invoiced as
// it is (902) and, after the switch, with a brush of 12.95 (901); a booking of
// a grooming priced before the switch and a bath of 20.00 after it (905).
// it_IT (IVA 22 %): a grooming of 10,00 and a voucher of -10,02 (IVA 0,00 in
// all) priced before the switch and invoiced after it with a shampoo of 8,59
// (904). The lines are written by the program's own writes under the rule
// configured at the time. Each invoice prints its lines as made (those of both
// rules before tax, the taxes beneath) and exports each service line's income
// as priced; after every switch of the rule both ways each reprints and
// exports as first.
TEST_F(InvoiceLines, ABookingsOwnLinesTellItsRuleInThePrintoutAndTheExportWhateverTheRuleNow)
{
    const QLocale previous;
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) VALUES "
        "  (2, 'Toilettage', 1, 10, -1, 0, 0), (3, 'Remise', 1, 0, 0, -1, 0), (4, 'Bain', 1, 20, -1, -1, 0), "
        "  (5, 'Toelettatura', 1, 10, -1, 0, 0), (6, 'Buono', 1, 0, -1, 0, 0);"
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "  prdUseTax2, prdObsolete) VALUES (9, 'Brosse', 'BR-9', 12.95, 0, 0, -1, -1, 0);"
        "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted) VALUES "
        "  (904, 1005, 1, '2024-05-06 00:00:00', 0, 0, 0), (905, 1006, 1, '2024-05-07 00:00:00', 0, 0, 0);")));
    struct Priced {
        qint64 service;
        const char* amount;
        int rule;  // the rule configured when it is priced
    };
    struct Case {
        const char* customer;
        const char* invoice;
        qint64 appt;
        QList<Priced> services;
        int invoicedUnder;
        QList<std::pair<qint64, const char*>> products;  // added once invoiced
        const char* printed;
        QStringList sales;
        QString firstPrint;
        QStringList firstBlock;
    };
    struct Shop {
        const char* locale;
        bool iva;
        int country;
        QList<Case> cases;
    };
    Shop shops[] = {
        {"en_CA", false, 36,
         {{"7232", "902", 700, {{2, "10", 1}, {3, "-5.01", 1}}, 1, {}, "4.99 | 4.99 | 0.50 -0.50 | 4.99",
           {QStringLiteral("Toilettage -10"), QStringLiteral("Remise 5.01")}, {}, {}},
          {"40000", "901", 600, {{2, "10", 1}, {3, "-5.01", 1}}, 2, {{9, "12.95"}},
           "4.99 11.27 | 16.26 | 1.06 0.62 | 17.94",
           {QStringLiteral("Toilettage -10"), QStringLiteral("Remise 5.01"), QStringLiteral("Brosse -11.27")}, {}, {}},
          {"1", "905", 502, {{2, "10", 1}, {4, "20", 2}}, 2, {}, "27.39 | 27.39 | 1.37 1.74 | 30.50",
           {QStringLiteral("Toilettage -10"), QStringLiteral("Bain -17.39")}, {}, {}}}},
        {"it_IT", true, 97,
         {{"1", "904", 501, {{5, "10", 1}, {6, "-10.02", 1}}, 2, {{1, "8.59"}}, "-0.02 7.04 | 7.02 | 1.55 | 8.57",
           {QStringLiteral("Toelettatura -10"), QStringLiteral("Buono 10,02"), QStringLiteral("Shampoo -7,04")}, {},
           {}}}},
    };
    const auto money = [](const char* text) { return *zx::Currency::parseDbText(QString::fromLatin1(text)); };
    for (Shop& shop : shops) {
        SCOPED_TRACE(shop.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(shop.locale)));
        for (Case& c : shop.cases) {
            SCOPED_TRACE(c.invoice);
            for (const Priced& p : c.services) {
                UseTaxRule(p.rule, shop.iva);
                const basMain::SessionState& s = basMain::Session();
                zx::Currency t1, t2;
                formengine::AppDb().AddServiceToAppt(c.appt, p.service, 1, money(p.amount), QString(), money(p.amount),
                                                     s.sopTaxRuleTypeSid, s.sopTax1ServicesRate,
                                                     s.sopTax2ServicesRate, s.sopTax2Compound, t1, t2);
            }
            UseTaxRule(c.invoicedUnder, shop.iva);
            formengine::AppDb().AddApptToInvoice(QString::fromLatin1(c.invoice).toLongLong(), c.appt);
            for (const auto& [product, retail] : c.products) {
                const basMain::SessionState& s = basMain::Session();
                zx::Currency sub, t1, t2;
                formengine::AppDb().AddProductToInvoice(QString::fromLatin1(c.invoice).toLongLong(), product, 1,
                                                        money(retail), s.sopTaxRuleTypeSid, sub,
                                                        s.sopTax1ProductsRate, s.sopTax2ProductsRate,
                                                        s.sopTax2Compound, t1, t2);
            }
            ASSERT_EQ(Messages(), QStringList()) << Messages().join("\n").toStdString();
            c.firstPrint = Reprint(c.customer, c.invoice);
            EXPECT_EQ(Shown(ReadPrintout(c.firstPrint)), c.printed) << c.firstPrint.toStdString();
            c.firstBlock = ExportAllBlocks(shop.country).value(QLatin1String(c.invoice));
            EXPECT_EQ(SalesLines(c.firstBlock), c.sales);
        }
        for (const int rule : {1, 2, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "rule now " << rule);
            UseTaxRule(rule, shop.iva);
            const QHash<QString, QStringList> blocks = ExportAllBlocks(shop.country);
            for (const Case& c : shop.cases) {
                SCOPED_TRACE(c.invoice);
                EXPECT_EQ(Reprint(c.customer, c.invoice).toStdString(), c.firstPrint.toStdString());
                EXPECT_EQ(blocks.value(QLatin1String(c.invoice)).join(QLatin1Char('\n')).toStdString(),
                          c.firstBlock.join(QLatin1Char('\n')).toStdString());
            }
        }
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    QLocale::setDefault(previous);
}

TEST_F(InvoiceLines, AServiceAddedTwiceLeavesOneLineAndRemovingTheLastGivesZerosInView)
{
    OpenScreen();
    ShowAppt("1", "501");
    for (int n = 0; n < 2; ++n) {
        Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
        basApptService::cboService_Click(*form, 0);
        form->cmdAddService->click();
        EXPECT_EQ(form->pEditMode(), EditView);
    }
    EXPECT_EQ(Db("SELECT COUNT(*) FROM AppointmentServices WHERE apsApptId = 501"), QStringLiteral("1"));
    EXPECT_EQ(GridColumn(form->grdItems[3], 2), QStringList{"Full Groom"});
    EXPECT_EQ(Money(Value(1620)), DbMoney("SELECT aptServiceTotal FROM Appointment WHERE aptId = 501"));
    EXPECT_EQ(Money(Value(1740)), DbMoney("SELECT aptTotalCost FROM Appointment WHERE aptId = 501"));
    EXPECT_GT(Money(Value(1740)), zx::Currency::fromUnits(50));
    EXPECT_TRUE(form->cmdDeleteService->isEnabled());

    prompter->answers = {zx::mb::Yes};
    form->cmdDeleteService->click();
    EXPECT_EQ(Messages().last(), quorvel::GetResourceString(5086));
    for (int id : {1620, 1630, 1640, 1710, 1735, 1737, 1740})
        EXPECT_EQ(Money(Value(id)), zx::Currency()) << id;
    EXPECT_EQ(DbMoney("SELECT aptTotalCost FROM Appointment WHERE aptId = 501"), zx::Currency());
    EXPECT_FALSE(form->cmdDeleteService->isEnabled());
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Messages().size(), 1) << Messages().join("\n").toStdString();
}

// Service rates typed with real keys on the Appointment tab: the appointment's
// totals are stored as its boxes show them, however long their formatted text
// (longer than the boxes' limit on typing), in C and German.
TEST_F(InvoiceLines, TotalsOfTypedRatesOnTheAppointmentTabAreStoredWholeHoweverLong)
{
    SetTaxes(1, false, false, false);
    const auto& amounts = enginetest::TypedAmounts;
    const QLocale previous;
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        delete form.data();
        OpenScreen();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ShowAppt("1", "501");
        for (const enginetest::TypedAmount& amount : amounts) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(locale), QString::fromLatin1(amount.typed)).toStdString());
            prompter->asked.clear();
            Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
            basApptService::cboService_Click(*form, 0);
            QLineEdit* rate = basApptService::txtService(*form, 0);
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, QString::fromLatin1(amount.typed).replace(QLatin1Char('.'), point));
            QTest::keyClick(rate, Qt::Key_Tab);
            QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
            EXPECT_EQ(Messages(), QStringList());
            // The line keeps the rate typed; the figures are in cents, as shown.
            const zx::Currency expected = *zx::Currency::parseDbText(QString::fromLatin1(amount.total));
            EXPECT_EQ(Exact("SELECT aptServiceTotal FROM Appointment WHERE aptId = 501"),
                      *zx::Currency::parseDbText(QString::fromLatin1(amount.typed)));
            for (const char* column : {"aptSubTotal", "aptTotalCost"})
                EXPECT_EQ(Exact(QStringLiteral("SELECT %1 FROM Appointment WHERE aptId = 501").arg(QLatin1String(column))),
                          expected)
                    << column;
            for (int field : {1620, 1710, 1740})
                EXPECT_EQ(Money(Value(field)), expected) << field << " shows " << Value(field).toStdString();
        }
    }
    QLocale::setDefault(previous);
}

// The same hourly line changed on the Appointment tab in Québec French, whose
// time form is "HH 'h' mm", by real keys: stored at 1:30 for 72.00 by a desk
// in English (Canada), changed to 1:45 (End, two BackSpaces, "45", Tab) it is
// priced 84.00 with no error and stored so; "1 h 15" typed is stored as 1:15.
TEST_F(InvoiceLines, AnHourlyLinesTimeTypedInQuebecFrenchOnTheAppointmentTabIsStoredAsPriced)
{
    SetTaxes(1, false, false, false);
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) "
        "VALUES (2, 'Toilettage', 2, 48, 0, 0, 0);"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal, "
        "apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (501, 2, 2, 48, '1:30', 72, 0, 0, 0, 0, 72);")));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("fr_CA")));
    OpenScreen();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ShowAppt("1", "501");
    QLineEdit* time = basApptService::txtService(*form, 1);
    ASSERT_EQ(time->text(), QStringLiteral("1:30"));
    const auto line = [this] {
        return Db("SELECT apsTimeTaken FROM AppointmentServices WHERE apsApptId = 501") + QLatin1Char('|')
               + DbMoney("SELECT apsSubTotal FROM AppointmentServices WHERE apsApptId = 501").toDbText();
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    const auto keys = [](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    prompter->asked.clear();
    QTest::mouseClick(time, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), time);
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    keys("45");
    key(Qt::Key_Tab);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(basApptService::MoneyFromText(basApptService::txtService(*form, 2)->text()), zx::Currency::fromUnits(84));
    QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(line(), QStringLiteral("1:45|84"));

    QTest::mouseClick(basApptService::txtService(*form, 1), Qt::LeftButton);
    key(Qt::Key_A, Qt::ControlModifier);
    keys("1 h 15");
    key(Qt::Key_Tab);
    QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(line(), QStringLiteral("1:15|60"));
    QLocale::setDefault(previous);
}

// A paste into a time box is held to what its keys take there, in the main
// window and whichever way it is pasted: "1.5" and "1,5" (no hour and a half:
// the reader would take 1:05 and price it 52.00 at 48.00 an hour) are refused
// whole with 5011 in en_US and fr_CA, the box keeping what it held, and a time
// in the locale's own form goes in. The appointment's Length and the services
// panel's time taken alike; the stored line keeps its time and price.
TEST_F(InvoiceLines, APasteIntoATimeBoxIsHeldToWhatItsKeysTake)
{
    using keystest::PasteWay;
    SetTaxes(1, false, false, false);
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) "
        "VALUES (2, 'Hand Strip', 2, 48, 0, 0, 0);"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsTimeTaken, apsSubTotal, "
        "apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (501, 2, 2, 48, '1:30', 72, 0, 0, 0, 0, 72);")));
    const auto line = [this] {
        return Db("SELECT apsTimeTaken FROM AppointmentServices WHERE apsApptId = 501") + QLatin1Char('|')
               + DbMoney("SELECT apsSubTotal FROM AppointmentServices WHERE apsApptId = 501").toDbText();
    };
    const QString invalid = quorvel::GetResourceString(5011);
    const QLocale previous;
    for (const auto& [locale, good] : {std::pair{"en_US", "2:15"}, std::pair{"fr_CA", "2 h 15"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        OpenScreen();
        keystest::InMainWindow shell(form);
        ShowAppt("1", "501");
        QLineEdit* length = form->txtData.value(Index(custfld::ApptDuration));
        QLineEdit* taken = basApptService::txtService(*form, 1);
        ASSERT_EQ(taken->text(), QStringLiteral("1:30"));
        for (QLineEdit* box : {length, taken}) {
            SCOPED_TRACE(box == length ? "Length" : "time taken");
            QTest::mouseClick(box, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), box);
            for (const PasteWay way : {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu, PasteWay::EditMenu}) {
                SCOPED_TRACE(keystest::Name(way));
                for (const char* refused : {"1.5", "1,5"}) {
                    SCOPED_TRACE(refused);
                    const QString held = box->text();
                    box->selectAll();
                    prompter->asked.clear();
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(refused));
                    keystest::PasteBy(way, shell);
                    EXPECT_EQ(Messages(), QStringList{invalid});
                    EXPECT_EQ(box->text(), held);
                    EXPECT_EQ(QApplication::focusWidget(), box);
                }
                box->selectAll();
                prompter->asked.clear();
                QGuiApplication::clipboard()->setText(QString::fromLatin1(good));
                keystest::PasteBy(way, shell);
                EXPECT_EQ(Messages(), QStringList());
                EXPECT_EQ(box->text(), QString::fromLatin1(good));
            }
        }
        EXPECT_EQ(line(), QStringLiteral("1:30|72"));
        form->Undo();
    }
    QLocale::setDefault(previous);
}

// The appointment's figures after a discount typed with real keys on the
// Appointment tab, in C and Japanese, over tax set-ups of one and two taxes,
// added on top and included: the shown sub-total, taxes and total add up to the
// cent and are the stored ones; the data layer working them again (the line
// added anew after the discount) gives the same; the total keeps within a cent
// of the services total less the discount. Then the appointment on an invoice:
// the invoice's figures add up too, and its printout shows them.
TEST_F(InvoiceLines, ADiscountedAppointmentsFiguresAddUpShownStoredInvoicedAndPrinted)
{
    struct Case {
        int rule;
        int rate1, rate2;
        bool compound;
        const char *price, *discount;
    };
    const Case cases[] = {
        {1, 10, 0, false, "50", "3.3"},     {1, 10, 0, false, "1234", "7.5"},  {1, 10, 5, false, "19.99", "12.5"},
        {1, 8, 7, true, "33.33", "33.3"},   {2, 10, 0, false, "50", "3.3"},    {2, 10, 5, false, "1234", "7.5"},
        {2, 10, 0, false, "19.99", "12.5"}, {2, 8, 7, true, "33.33", "33.3"},
        // Half cents, as hourly lines give them (10.25 for 0:30 is 5.125), with
        // and without a discount: shown, stored and printed to the cent by one rule.
        {1, 10, 0, false, "5.125", "0"},    {1, 10, 0, false, "5.125", "10"},  {1, 10, 0, false, "10.125", "0"},
        {1, 10, 0, false, "5.635", "10"},   {2, 10, 0, false, "5.125", "0"},   {2, 10, 0, false, "10.125", "10"},
        {2, 10, 0, false, "5.635", "0"},    {1, 10, 5, false, "10.125", "0"},
    };
    const QLocale previous;
    const zx::Currency cent = zx::Currency::fromRaw(100);
    for (const char* locale : {"C", "ja_JP"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        const auto typed = [&point](const char* text) { return QString::fromLatin1(text).replace('.', point); };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << ": rule " << c.rule << ", " << c.rate1 << " % and " << c.rate2
                                            << " %, " << c.price << " less " << c.discount << " %");
            ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
                "DELETE FROM AppointmentServices; DELETE FROM Invoice WHERE invId = 950;"
                "UPDATE Appointment SET aptDiscount = 0, aptInvoiceId = NULL WHERE aptId = 501;"
                "UPDATE SystemOptions SET sopTaxRuleTypeSid = %1;"
                "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invHasPrinted) "
                "VALUES (950, 1050, 1, '2024-05-06 00:00:00', 0);").arg(c.rule)));
            SetTaxes(c.rule, true, c.rate2 > 0, c.compound);
            basMain::Session().sopTax1ServicesRate = zx::Currency::fromUnits(c.rate1);
            basMain::Session().sopTax2ServicesRate = zx::Currency::fromUnits(c.rate2);
            delete form.data();
            OpenScreen();
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            ShowAppt("1", "501");
            prompter->asked.clear();

            // The service at the typed price, then the discount, both by keys.
            const auto addLine = [&] {
                Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
                basApptService::cboService_Click(*form, 0);
                QLineEdit* rate = basApptService::txtService(*form, 0);
                rate->setFocus();
                rate->selectAll();
                QTest::keyClicks(rate, typed(c.price));
                QTest::keyClick(rate, Qt::Key_Tab);
                QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
            };
            addLine();
            QLineEdit* discount = form->txtData.value(Index(custfld::ApptDiscount));
            discount->setFocus();
            discount->selectAll();
            QTest::keyClicks(discount, typed(c.discount));
            QTest::keyClick(discount, Qt::Key_Tab);

            const auto shown = [&] {
                return std::array<zx::Currency, 4>{Money(Value(1710)), Money(Value(1735)), Money(Value(1737)),
                                                   Money(Value(1740))};
            };
            const auto stored = [&] {
                const QString where = QStringLiteral(" FROM Appointment WHERE aptId = 501");
                return std::array<zx::Currency, 4>{Exact("SELECT aptSubTotal" + where), Exact("SELECT aptTax" + where),
                                                   Exact("SELECT aptTax2" + where),
                                                   Exact("SELECT aptTotalCost" + where)};
            };
            const std::array<zx::Currency, 4> figures = shown();
            const auto& [sub, tax1, tax2, total] = figures;
            EXPECT_EQ(total, c.rule == 1 ? sub + tax1 + tax2 : sub)
                << Value(1710).toStdString() << " + " << Value(1735).toStdString() << " + "
                << Value(1737).toStdString() << " = " << Value(1740).toStdString();
            ASSERT_TRUE(form->Save()) << Messages().join("\n").toStdString();
            form->setPEditMode(EditView);
            EXPECT_EQ(stored(), figures);
            const zx::Currency services = Exact("SELECT aptServiceTotal FROM Appointment WHERE aptId = 501");
            const zx::Currency whole = services.lessPercentToCents(*zx::Currency::parseDbText(c.discount));
            EXPECT_LE(total - whole, cent);
            EXPECT_LE(whole - total, cent);

            // The discount first and the line after: the data layer's figures.
            addLine();
            EXPECT_EQ(shown(), figures);
            EXPECT_EQ(stored(), figures);
            EXPECT_EQ(Messages(), QStringList());
            // The data layer's own working, without the screen: the same figures.
            zx::Currency dlTax1, dlTax2;
            const zx::Currency price = *zx::Currency::parseDbText(QString::fromLatin1(c.price));
            formengine::AppDb().AddServiceToAppt(501, 1, 1, price, QString(), price, c.rule, zx::Currency::fromUnits(c.rate1),
                                                 zx::Currency::fromUnits(c.rate2), c.compound, dlTax1, dlTax2);
            EXPECT_EQ(stored(), figures);

            // On an invoice, through the add dialog as the user ticks it.
            ShowInvoice("1", "950");
            WhenTheDialogShows([&](frmAddInvoiceItems& d) {
                const int row = int(GridColumn(d.grdInvoiceItems, 1).indexOf(QStringLiteral("501"))) + 1;
                d.grdInvoiceItems->SetRow(row);
                d.grdInvoiceItems_DblClick();
                d.cmdOK->click();
            });
            form->cmdAddInvoiceItem[0]->click();
            ExpectTotalsStored("950");
            const zx::Currency invSub = Money(Value(2040)), invTax1 = Money(Value(2045)),
                               invTax2 = Money(Value(2047)), invTotal = Money(Value(2050));
            EXPECT_EQ(invTotal, c.rule == 1 ? invSub + invTax1 + invTax2 : invSub);
            EXPECT_EQ(invTotal, total);
            EXPECT_EQ(invTax1, tax1);
            EXPECT_EQ(invTax2, tax2);
            const QString printed = PrintedInvoice();
            // The amounts as the boxes show them, the currency sign aside.
            static const QRegularExpression sign(QStringLiteral("[^0-9.,-]"));
            for (int field : {2040, 2045, 2050}) {
                const QString amount = Value(field).remove(sign);
                EXPECT_TRUE(printed.contains(amount)) << amount.toStdString() << "\n" << printed.toStdString();
            }
        }
    }
    QLocale::setDefault(previous);
}

// A line that would take the appointment's sums past the money range is refused
// with the range message, as an invoice's total is; the line before it stays.
TEST_F(InvoiceLines, AServiceTakingTheAppointmentPastTheMoneyRangeIsRefusedWithNothingStored)
{
    OpenScreen();
    ShowAppt("1", "501");
    for (const char* rate : {"50", "99999999999.99"}) {
        Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
        basApptService::cboService_Click(*form, 0);
        basApptService::txtService(*form, 0)->setText(QString::fromLatin1(rate));
        basApptService::txtService_LostFocus(*form, 0);
        form->cmdAddService->click();
    }
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5272, quorvel::GetResourceString(5276))});
    EXPECT_EQ(Db("SELECT apsRate FROM AppointmentServices WHERE apsApptId = 501"), QStringLiteral("50"));
    EXPECT_EQ(Exact("SELECT aptServiceTotal FROM Appointment WHERE aptId = 501"), zx::Currency::fromRaw(575000));
    EXPECT_EQ(Money(Value(1620)), zx::Currency::fromRaw(575000));
    EXPECT_EQ(form->pEditMode(), EditView);
}

TEST_F(InvoiceLines, AServiceNeedsAnAppointmentAServiceAndAnAppointmentOffInvoices)
{
    OpenScreen();
    ShowAppt("1", "504");
    Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
    form->cmdAddService->click();
    form->cmdDeleteService_Click();
    ChooseRow(3, RowOf(3, 0, "501"));
    form->cboService->setCurrentIndex(-1);
    form->cmdAddService->click();
    {
        basFormSetup::LoadingControlsGuard filling;
        basFormActions::ClearFields(*form, form->Objects[3].ViewTable);
    }
    form->cmdAddService->click();
    EXPECT_EQ(Messages(), (QStringList{quorvel::GetResourceString(5050), quorvel::GetResourceString(5050),
                                       quorvel::GetResourceString(5084), quorvel::GetResourceString(5082)}));
    EXPECT_EQ(Db("SELECT COUNT(*) FROM AppointmentServices"), QStringLiteral("0"));
}

// The tab shows Rex's appointment 501 with its Full Groom line, on no invoice;
// another desk then bills it on invoice 1004, printed, and exports it. Each
// write of the tab (the line's rate changed and Add/Update, the line removed,
// the discount typed and saved) says 5050 and stores nothing: the appointment,
// its lines and the invoice read back as the other desk left them, and the tab
// shows the appointment as stored, on its invoice.
TEST_F(InvoiceLines, AWriteAfterAnotherDeskInvoicedTheAppointmentIsRefusedAsStored)
{
    zx::Currency t1, t2;
    formengine::AppDb().AddServiceToAppt(501, 1, 1, zx::Currency::fromUnits(50), QString(), zx::Currency::fromUnits(50),
                                         1, zx::Currency::fromUnits(10), zx::Currency::fromUnits(5), false, t1, t2);
    const auto all = [&] {
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM Appointment WHERE aptId = 501", "SELECT * FROM AppointmentServices ORDER BY apsId",
              "SELECT * FROM Invoice WHERE invId = 903"})
            for (const QStringList& row : Rows(dbPath, QString::fromLatin1(sql)))
                out << row.join(QLatin1Char('|'));
        return out;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"rate changed, Add/Update",
         [&] {
             form->grdItems[3]->SetRow(1);
             form->grdItems_RowColChange(3);
             QLineEdit* rate = basApptService::txtService(*form, 0);
             rate->setFocus();
             rate->selectAll();
             QTest::keyClicks(rate, QStringLiteral("60"));
             form->cmdAddService->click();
         }},
        {"line removed", [&] { form->cmdDeleteService->click(); }},
        {"discount typed, Save",
         [&] {
             QLineEdit* discount = form->txtData.value(Index(custfld::ApptDiscount));
             discount->setFocus();
             discount->selectAll();
             QTest::keyClicks(discount, QStringLiteral("10"));
             formengine::services().DoFormAction(QStringLiteral("Save"), QString());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId = 501; UPDATE Invoice SET "
                                    "invSubTotal = 0, invTotal = 0, invFinExported = NULL WHERE invId = 903;"));
        OpenScreen();
        ShowAppt("1", "501");
        ASSERT_EQ(Value(custfld::ApptInvoiceId), QString());
        ASSERT_EQ(form->grdItems[3]->TextMatrix(1, 1), QStringLiteral("1"));
        // Desk B: Add Appt..., printed already, then exported.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptInvoiceId = 903 WHERE aptId = 501; UPDATE Invoice SET "
                                    "invSubTotal = 50, invTax = 5, invTax2 = 2.5, invTotal = 57.5, "
                                    "invFinExported = '2024-05-06 18:00:00' WHERE invId = 903;"));
        const QStringList before = all();
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        step.act();
        prompter->defaultAnswer = zx::mb::OK;
        // Asked first whether the line goes (Yes); then refused.
        QStringList said = Messages();
        said.removeAll(quorvel::GetResourceString(5086));
        EXPECT_EQ(said, QStringList{quorvel::GetResourceString(5050)});
        EXPECT_EQ(all(), before);
        EXPECT_EQ(Value(custfld::ApptInvoiceId), QStringLiteral("903"));
        EXPECT_EQ(Money(Value(custfld::ApptTotal)), *zx::Currency::parseDbText(QStringLiteral("57.5")));
        EXPECT_EQ(Money(Value(custfld::ApptDiscount)), zx::Currency());
        EXPECT_EQ(form->grdItems[3]->TextMatrix(1, 1), QStringLiteral("1"));
        EXPECT_EQ(form->pEditMode(), EditView);
    }
    EXPECT_EQ(Db("SELECT COUNT(*) FROM ErrorLog"), QStringLiteral("0"));
}

// The tab shows Rex's appointment 504 on invoice 1001; another desk then takes
// it off that invoice. Each write of the tab (a service added, a line removed,
// the discount typed and Ctrl+S in the main window) goes through as for any
// appointment on no invoice: the stored invoice decides, not the one the tab read.
TEST_F(InvoiceLines, AWriteAfterAnotherDeskTookTheAppointmentOffItsInvoiceIsStored)
{
    struct Step {
        const char* name;
        bool line;  // the appointment has a line to begin with
        std::function<void()> act;
        const char* stored;  // lines|discount|invoice afterwards
    };
    const Step steps[] = {
        {"a service added", false,
         [&] {
             Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
             basApptService::cboService_Click(*form, 0);
             QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
         },
         "1|0|"},
        {"the line removed", true, [&] { QTest::mouseClick(form->cmdDeleteService, Qt::LeftButton); }, "0|0|"},
        {"the discount typed, Ctrl+S", true,
         [&] {
             QLineEdit* discount = form->txtData.value(Index(custfld::ApptDiscount));
             QTest::mouseClick(discount, Qt::LeftButton);
             discount->selectAll();
             QTest::keyClicks(discount, QStringLiteral("10"));
             keystest::Press(Qt::Key_S, Qt::ControlModifier);
         },
         "1|10|"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM AppointmentServices WHERE apsApptId = 504; UPDATE Appointment SET "
                                    "aptInvoiceId = 900, aptDiscount = 0, aptTotalCost = 40 WHERE aptId = 504;"));
        if (step.line)
            ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, "
                                        "apsRate, apsSubTotal, apsTaxRate, apsTax, apsTaxRate2, apsTax2, apsTotal) "
                                        "VALUES (504, 1, 1, 50, 50, 10, 5, 5, 2.5, 57.5)"));
        OpenScreen();
        keystest::InMainWindow shell(form);
        shell.TakeFormActions();
        ShowAppt("1", "504");
        ASSERT_EQ(Value(custfld::ApptInvoiceId), QStringLiteral("900"));
        // Desk B: Remove Appt on invoice 1001.
        ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId = 504; UPDATE Invoice SET "
                                    "invSubTotal = 0, invTotal = 0 WHERE invId = 900;"));
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        step.act();
        prompter->defaultAnswer = zx::mb::OK;
        QStringList said = Messages();
        said.removeAll(quorvel::GetResourceString(5086));
        EXPECT_TRUE(said.isEmpty()) << said.join("|").toStdString();
        EXPECT_EQ(Db("SELECT (SELECT count(*) FROM AppointmentServices WHERE apsApptId = 504) || '|' || "
                     "CAST(ifnull(aptDiscount, 0) AS INTEGER) || '|' || ifnull(aptInvoiceId, '') FROM Appointment "
                     "WHERE aptId = 504"),
                  QString::fromLatin1(step.stored));
        EXPECT_EQ(form->pEditMode(), EditView);
    }
    EXPECT_EQ(Db("SELECT COUNT(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Rex's booked appointment 505 is the master of a weekly series whose only
// later booking is 506. Its note changed and Ctrl+S asks whether the later
// booking takes the change; while the question is open another desk bills 506.
// Yes leaves 506 as billed, with no error box, and the save completes.
TEST_F(InvoiceLines, TheSeriesQuestionsYesAfterAnotherDeskBilledTheLaterBookingLeavesIt)
{
    ASSERT_TRUE(ExecSql(dbPath,
                        "INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, "
                        "rapNextDue) VALUES (70, -1, 1, 2, '2024-05-20 00:00:00');"
                        "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                        "aptStatusSid, aptTotalCost, aptRecurringAppt, aptNotes) VALUES "
                        "(505, 10, '2024-05-06 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 5, 1, 0, 70, 'n'),"
                        "(506, 10, '2024-05-13 00:00:00', '1899-12-30 10:00:00', '1899-12-30 01:00:00', 5, 1, 0, 70, 'n');"));
    OpenScreen();
    keystest::InMainWindow shell(form);
    shell.TakeFormActions();
    ShowAppt("1", "505");
    const auto later = [this] {
        return Db("SELECT aptNotes || '|' || ifnull(aptInvoiceId, '') FROM Appointment WHERE aptId = 506");
    };
    auto hooked = std::make_shared<HookedPrompter>(*prompter);
    hooked->onMessage = [&](const QString& text) {
        if (text == quorvel::GetResourceString(5058))
            ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptInvoiceId = 903 WHERE aptId = 506"));
    };
    const auto previous = zx::SetPrompter(hooked);
    QPlainTextEdit* notes = static_cast<QPlainTextEdit*>(form->memData.value(Index(1650)));
    ASSERT_NE(notes, nullptr);
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    keystest::Press(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, QStringLiteral("x"));
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    keystest::Press(Qt::Key_S, Qt::ControlModifier);
    zx::SetPrompter(previous);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5058)});
    EXPECT_EQ(Db("SELECT aptNotes FROM Appointment WHERE aptId = 505"), QStringLiteral("nx"));
    EXPECT_EQ(later(), QStringLiteral("n|903"));
    EXPECT_EQ(form->pEditMode(), EditView);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM ErrorLog"), QStringLiteral("0"));
}

// The tab shows appointment 501 while another screen of the desk (the
// calendar's dialog, through the same data layer writes) changes its lines or
// its discount; then a discount or a note is saved on the tab. The totals
// stored are worked from the lines stored and the discount saved, and the tab
// shows them.
TEST_F(InvoiceLines, TheTabsSaveWorksTheTotalsFromTheStoredLines)
{
    const auto addGroom = [] {
        zx::Currency t1, t2;
        formengine::AppDb().AddServiceToAppt(501, 1, 1, zx::Currency::fromUnits(50), QString(),
                                             zx::Currency::fromUnits(50), 1, zx::Currency::fromUnits(10),
                                             zx::Currency::fromUnits(5), false, t1, t2);
    };
    const auto removeGroom = [this] {
        zx::Currency t1, t2;
        formengine::AppDb().RemoveServiceFromAppt(
            Db("SELECT apsId FROM AppointmentServices WHERE apsApptId = 501").toLongLong(), 1, 501, t1, t2);
    };
    struct Case {
        const char* name;
        bool lineBefore;
        std::function<void()> otherScreen;
        int field;
        const char* typed;
        const char* stored;  // discount / services / sub-total / tax 1 / tax 2 / total
    };
    const Case cases[] = {
        {"a line added, then a discount", false, addGroom, custfld::ApptDiscount, "10",
         "10.00/57.50/45.00/4.50/2.25/51.75"},
        {"the line removed, then a discount", true, removeGroom, custfld::ApptDiscount, "10",
         "10.00/0.00/0.00/0.00/0.00/0.00"},
        {"half off, then a note", true,
         [&] {
             ASSERT_TRUE(ExecSql(dbPath, "UPDATE Appointment SET aptDiscount = 50 WHERE aptId = 501"));
             formengine::AppDb().StoreApptTotalsFromLines(501, 1);
         },
         1650, "Nails short", "50.00/57.50/25.00/2.50/1.25/28.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM AppointmentServices; UPDATE Appointment SET aptDiscount = 0, "
                                    "aptServiceTotal = 0, aptServiceTax = 0, aptServiceTax2 = 0, aptSubTotal = 0, "
                                    "aptTax = 0, aptTax2 = 0, aptTotalCost = 0 WHERE aptId = 501"));
        if (c.lineBefore)
            addGroom();
        OpenScreen();
        ShowAppt("1", "501");
        c.otherScreen();
        QWidget* box = form->FieldControl(Index(c.field));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        prompter->asked.clear();
        formengine::services().DoFormAction(QStringLiteral("Save"), QString());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Db("SELECT printf('%.2f/%.2f/%.2f/%.2f/%.2f/%.2f', aptDiscount, aptServiceTotal, aptSubTotal, "
                     "aptTax, aptTax2, aptTotalCost) FROM Appointment WHERE aptId = 501"),
                  QString::fromLatin1(c.stored));
        // The stored sums are the lines'.
        EXPECT_EQ(Db("SELECT printf('%.2f', aptServiceTotal - (SELECT ifnull(SUM(apsTotal), 0) FROM "
                     "AppointmentServices WHERE apsApptId = 501)) FROM Appointment WHERE aptId = 501"),
                  QStringLiteral("0.00"));
        EXPECT_EQ(Money(Value(custfld::ApptTotal)), Exact("SELECT aptTotalCost FROM Appointment WHERE aptId = 501"));
        EXPECT_EQ(Money(Value(custfld::ApptSubTotal)), Exact("SELECT aptSubTotal FROM Appointment WHERE aptId = 501"));
        // And the lines it was worked from.
        EXPECT_EQ(form->grdItems[3]->TextMatrix(1, 1),
                  Db("SELECT ifnull(max(apsServiceLid), '') FROM AppointmentServices WHERE apsApptId = 501"));
    }

    // A discount above 100 that the tab took (its services showed none) meets
    // the stored line: refused as the tab refuses it, nothing stored.
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM AppointmentServices; UPDATE Appointment SET aptDiscount = 0, "
                                "aptServiceTotal = 0, aptServiceTax = 0, aptServiceTax2 = 0, aptSubTotal = 0, "
                                "aptTax = 0, aptTax2 = 0, aptTotalCost = 0 WHERE aptId = 501"));
    OpenScreen();
    ShowAppt("1", "501");
    addGroom();
    const QString before = Db("SELECT printf('%.2f/%.2f/%.2f', aptDiscount, aptServiceTotal, aptTotalCost) FROM "
                              "Appointment WHERE aptId = 501");
    QLineEdit* discount = form->txtData.value(Index(custfld::ApptDiscount));
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("150"));
    prompter->asked.clear();
    formengine::services().DoFormAction(QStringLiteral("Save"), QString());
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5034)});
    EXPECT_EQ(Db("SELECT printf('%.2f/%.2f/%.2f', aptDiscount, aptServiceTotal, aptTotalCost) FROM Appointment "
                 "WHERE aptId = 501"),
              before);
    EXPECT_EQ(Db("SELECT COUNT(*) FROM ErrorLog"), QStringLiteral("0"));
}

}  // namespace

namespace {

// The invoice grid's cell of the invoice's row in the column that shows field id.
QString InvoiceGridCell(frmMasterChildren& form, const QString& invoiceId, int fieldId)
{
    FlexGrid* g = form.grdData[4];
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == invoiceId)
            for (int n = 0; n < form.GridMap.ColumnCount(); ++n)
                if (form.GridMap.At(g->Index(), n) == fieldId)
                    return g->TextMatrix(r, n);
    return QStringLiteral("<none>");
}

TEST_F(InvoiceLines, AddOnANewInvoiceSavesItFirstAndKeepsItsNumber)
{
    OpenScreen();
    ChooseRow(0, RowOf(0, 0, "7232"));
    form->tabData->setCurrentIndex(4);
    form->setPEditMode(EditNew);
    ASSERT_EQ(form->pEditMode(), EditNew);
    const QString number = Value(2010);
    ASSERT_FALSE(number.isEmpty());
    ASSERT_TRUE(Value(2000).isEmpty());
    EnterProduct(3, "2", "1.00");
    form->cmdAddInvoiceItem[1]->click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(form->pEditMode(), EditView);
    const QString id = Value(2000);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Value(2010), number);
    EXPECT_EQ(Db("SELECT invNbr || '/' || invCustId FROM Invoice WHERE invId = " + id), number + "/7232");
    EXPECT_EQ(Db("SELECT ipdQuantity FROM InvoiceProducts WHERE ipdInvId = " + id), QStringLiteral("2"));
    EXPECT_EQ(GridColumn(form->grdItems[1], 2), QStringList{"Bow"});
    ExpectTotalsStored(id.toLatin1().constData());
    // The list row of the new invoice shows its total at once.
    EXPECT_EQ(Money(InvoiceGridCell(*form, id, 2050)), zx::Currency::fromUnits(2));
}

TEST_F(InvoiceLines, ANewInvoiceTakesAProductTypedInItsBoxesAndAddSavesItThenAddsTheProduct)
{
    // Customers without invoices: the invoice tab shows none before New.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) "
                                               "VALUES (8, 'Nora', 'None', 0), (9, 'Olga', 'Other', 0)")));
    OpenScreen();
    const auto startNew = [&](const char* customer) {
        ChooseRow(0, RowOf(0, 0, customer));
        form->tabData->setCurrentIndex(4);
        ASSERT_TRUE(form->grdData[4]->IsEmpty());
        form->setPEditMode(EditNew);
        ASSERT_EQ(form->pEditMode(), EditNew);
    };
    startNew("8");
    for (QWidget* box : {static_cast<QWidget*>(form->cboProduct), static_cast<QWidget*>(form->txtProduct[0]),
                         static_cast<QWidget*>(form->txtProduct[1]), static_cast<QWidget*>(form->txtProduct[2])})
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    // The user's keys: the serial number chooses the product, the quantity is typed over.
    QTest::keyClicks(form->txtProduct[2], QStringLiteral("BW-3"));
    QTest::keyClick(form->txtProduct[2], Qt::Key_Return);
    EXPECT_EQ(form->cboProduct->currentText(), QStringLiteral("Bow"));
    QTest::keyClick(form->txtProduct[0], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->txtProduct[0], QStringLiteral("2"));
    QTest::mouseClick(form->cmdAddInvoiceItem[1], Qt::LeftButton);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(form->pEditMode(), EditView);
    const QString id = Value(2000);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(Db("SELECT invCustId || ':' || ipdProductId || '/' || ipdQuantity FROM InvoiceProducts "
                 "JOIN Invoice ON invId = ipdInvId WHERE ipdInvId = " + id),
              QStringLiteral("8:3/2"));
    EXPECT_EQ(GridColumn(form->grdItems[1], 2), QStringList{"Bow"});

    // A new invoice given up where the customer has none leaves no invoice to take products.
    startNew("9");
    EXPECT_TRUE(form->cboProduct->isEnabled());
    ASSERT_TRUE(form->Undo());
    EXPECT_EQ(form->pEditMode(), EditSearch);
    EXPECT_FALSE(form->cboProduct->isEnabled());
    EXPECT_FALSE(form->txtProduct[2]->isEnabled());
    EXPECT_FALSE(form->cmdAddInvoiceItem[1]->isEnabled());
}

TEST_F(InvoiceLines, TheLargestAmountsAndQuantitiesShowWholeInTheInvoiceGrids)
{
    // Lines at the limits: a quantity of five digits either way, amounts as large as money holds.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES "
        "(901, 1, 32000, 99999999.9999, 99999999999.9999), (901, 3, -32000, 720986.5, -99999999999.9999);"
        "UPDATE Invoice SET invSubTotal = 99999999999.9999, invTotal = -99999999999.9999 WHERE invId = 901;"
        "UPDATE Appointment SET aptInvoiceId = 901, aptTotalCost = -99999999999.9999 WHERE aptId = 600")));
    OpenScreen();
    ShowInvoice("40000", "901");
    // The cells whose text runs past their column, as the cell painter leaves room.
    const auto cut = [](FlexGrid* g) {
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            for (int r = 1; r < g->Rows() && g->columnWidth(c) > 0; ++r)
                if (g->fontMetrics().horizontalAdvance(g->TextMatrix(r, c)) + margin > g->columnWidth(c))
                    out << QStringLiteral("%1 (%2, %3) %4").arg(g->objectName()).arg(r).arg(c).arg(g->TextMatrix(r, c));
        return out;
    };
    ASSERT_EQ(GridColumn(form->grdItems[1], 3), (QStringList{"-32000", "32000"}));
    for (FlexGrid* g : {form->grdItems[0], form->grdItems[1], form->grdData[3], form->grdData[4]})
        EXPECT_EQ(cut(g), QStringList());
    // A total rewritten after a line is added shows whole too.
    EnterProduct(3, "1", "1.00");
    form->cmdAddInvoiceItem[1]->click();
    EXPECT_EQ(cut(form->grdData[4]), QStringList());
    EXPECT_EQ(cut(form->grdItems[1]), QStringList());
}

// Amounts of a shop whose everyday prices run to six and seven digits at the
// screen's usual size and maximised: the product grid's last column is seen
// whole without scrolling, the Appointment tab's boxes show every amount up to
// 9,999,999.99 whole, and the Qty box a typed 12345, in C, German, pounds,
// Swiss francs and Swedish kronor, in DejaVu Sans and Lato.
TEST_F(InvoiceLines, SixAndSevenDigitAmountsShowWholeInTheBoxesAndTheProductGridsLastColumn)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES "
        "(901, 1, 12345, 1419.79, 17526739.6), (901, 3, 1, 300000, 345000);"
        "UPDATE Appointment SET aptServiceTotal = -9999999.99, aptServiceTax = 9999999.99, "
        "aptServiceTax2 = -9999999.99, aptDiscount = 10, aptSubTotal = -9999999.99, aptTax = -9999999.99, "
        "aptTax2 = -9999999.99, aptTotalCost = -9999999.99 WHERE aptId = 600")));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* name : {"C", "de_DE", "en_GB", "de_CH", "sv_SE"}) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2, maximised %3").arg(QLatin1String(family), QLatin1String(name)).arg(maximised).toStdString());
            OpenScreen();
            // The window as the program opens it, or maximised on a desk of 1280x800.
            form->resize(maximised ? QSize(1280, 800)
                                   : QSize(twips::ToPixels(11400, form) - 10, twips::ToPixels(9000, form) - 30));
            ShowAppt("40000", "600");
            for (int fieldId : {1620, 1710, 1735, 1737, 1740}) {
                const QLineEdit* t = form->txtData.value(Index(fieldId));
                ASSERT_TRUE(t) << fieldId;
                EXPECT_EQ(qAbs(Money(t->text()).raw()), qint64(99'999'999'900)) << t->text().toStdString();
                EXPECT_FALSE(enginetest::TextCut(t)) << fieldId << " " << t->text().toStdString();
            }
            const QStringList faults = enginetest::LayoutFaults(form->FieldContainer());
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

            ShowInvoice("40000", "901");
            FlexGrid* g = form->grdItems[1];
            int last = -1;
            for (int c = 0; c < g->Cols(); ++c)
                if (g->columnWidth(c) > 0 && !g->isColumnHidden(c))
                    last = c;
            ASSERT_EQ(last, 5);
            EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width())
                << g->TextMatrix(1, last).toStdString();
            form->txtProduct[0]->clear();
            QTest::keyClicks(form->txtProduct[0], QStringLiteral("12345"));
            EXPECT_EQ(form->txtProduct[0]->text(), QStringLiteral("12345"));
            EXPECT_FALSE(enginetest::TextCut(form->txtProduct[0]));
            delete form.data();
        }
    }
    QLocale::setDefault(previous);
}

// A shop's long product name at a price of 2,000,000.00, with the tab shown
// (so its frames lay out) at the set-up size and maximised, in C, French and
// German: a scanned 13-digit code and a five-digit quantity show whole in
// their boxes, the product grid's Price and Total whole without scrolling,
// the description giving way with its whole text as the cell's tip, and the
// panel's buttons show their captions whole beside the grids.
TEST_F(InvoiceLines, TheProductEntryAndTheProductGridShowCodesQuantitiesAndAmountsWhole)
{
    const QString name = QStringLiteral("Hundeshampoo Premium Gro\u00DFpackung");
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "prdUseTax2, prdObsolete) VALUES (4, '%1', '4006381333931', 2000000, 0, 0, 0, 0, 0);"
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES "
        "(901, 4, 1, 2000000, 2000000);").arg(name)));
    const QLocale previous;
    for (const char* locale : {"C", "fr_FR", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, maximised %2").arg(QLatin1String(locale)).arg(maximised).toStdString());
            OpenScreen();
            form->resize(maximised ? QSize(1280, 800)
                                   : QSize(twips::ToPixels(11400, form) - 10, twips::ToPixels(9000, form) - 30));
            ShowInvoice("40000", "901");
            QApplication::processEvents();
            ASSERT_TRUE(form->fraAddProduct->isVisible());

            // What a scanner and a keyboard type.
            for (const auto& [box, typed] : {std::pair{form->txtProduct[2], "4006381333931"},
                                            std::pair{form->txtProduct[0], "12345"},
                                            std::pair{form->txtProduct[0], "-3200"}}) {
                box->clear();
                QTest::keyClicks(box, QString::fromLatin1(typed));
                EXPECT_EQ(box->text(), QString::fromLatin1(typed));
                EXPECT_FALSE(enginetest::TextCut(box)) << typed << " in " << box->width() << " px";
            }
            form->txtProduct[1]->setText(basApptService::CurrencyText(zx::Currency::fromRaw(-99'999'999'900)));
            EXPECT_FALSE(enginetest::TextCut(form->txtProduct[1])) << form->txtProduct[1]->text().toStdString();
            const QStringList faults = enginetest::LayoutFaults(form->fraAddProduct);
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();

            FlexGrid* g = form->grdItems[1];
            const int row = GridColumn(g, 2).indexOf(name) + 1;
            ASSERT_GT(row, 0);
            const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
            for (const int col : {3, 4, 5}) {
                EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(row, col)) + margin, g->columnWidth(col))
                    << g->TextMatrix(row, col).toStdString();
                EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), g->viewport()->width()) << col;
            }
            EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
            // The description is cut; its tip reads it whole.
            const QRect cell = g->visualRect(g->model()->index(row - 1, 2));
            ASSERT_TRUE(cell.isValid());
            EXPECT_GT(g->fontMetrics().horizontalAdvance(name) + margin, cell.width());
            QHelpEvent tip(QEvent::ToolTip, cell.center(), g->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(g->viewport(), &tip);
            EXPECT_EQ(QToolTip::text(), name);
            QToolTip::hideText();

            // The buttons show their captions whole and stand clear of the grids and each other.
            const QList<QWidget*> panel{form->grdItems[0], form->grdItems[1], form->cmdAddInvoiceItem[0],
                                        form->cmdDeleteInvoiceItem[0], form->cmdDeleteInvoiceItem[1],
                                        form->fraAddProduct, form->cmdPrintInvoice, form->cmdPreviewInvoice};
            for (QPushButton* b : {form->cmdAddInvoiceItem[0], form->cmdAddInvoiceItem[1], form->cmdDeleteInvoiceItem[0],
                                   form->cmdDeleteInvoiceItem[1], form->cmdPrintInvoice, form->cmdPreviewInvoice})
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            for (int a = 0; a < panel.size(); ++a) {
                EXPECT_LE(panel[a]->geometry().right(), form->picData->width()) << enginetest::Describe(panel[a]).toStdString();
                for (int b = a + 1; b < panel.size(); ++b)
                    EXPECT_FALSE(panel[a]->geometry().intersects(panel[b]->geometry()))
                        << enginetest::Describe(panel[a]).toStdString() << " overlaps "
                        << enginetest::Describe(panel[b]).toStdString();
            }
            delete form.data();
        }
    }
    QLocale::setDefault(previous);
}

// The invoice tab's buttons by their access keys, on the tab shown at the
// set-up size and at 1024x768: Alt+P prints, Alt+V previews, and the keys two
// buttons share (Alt+A adds an appointment or a product, Alt+R removes one)
// take the focus to each in turn.
TEST_F(InvoiceLines, TheInvoiceTabsButtonsAreReachedByTheirAccessKeys)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Appointment SET aptInvoiceId = 901 WHERE aptId = 600;"
        "UPDATE Invoice SET invSubTotal = 61, invTotal = 61 WHERE invId = 901;"
        "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES (901, 3, 1, 1, 1)")));
    for (const QSize size : {QSize(twips::ToPixels(11400, nullptr) - 10, twips::ToPixels(9000, nullptr) - 30),
                             QSize(1014, 708)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        OpenScreen();
        form->resize(size);
        ShowInvoice("40000", "901");
        for (FlexGrid* g : {form->grdItems[0], form->grdItems[1]})
            g->selectionModel()->setCurrentIndex(g->model()->index(0, 2), QItemSelectionModel::ClearAndSelect);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QApplication::processEvents();

        const struct {
            Qt::Key key;
            QList<QPushButton*> buttons;
        } shared[] = {{Qt::Key_A, {form->cmdAddInvoiceItem[0], form->cmdAddInvoiceItem[1]}},
                      {Qt::Key_R, {form->cmdDeleteInvoiceItem[0], form->cmdDeleteInvoiceItem[1]}}};
        for (const auto& c : shared) {
            QSet<QWidget*> reached;
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.data(), c.key,
                                Qt::AltModifier);
                reached.insert(QApplication::focusWidget());
            }
            for (QPushButton* b : c.buttons) {
                EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
                EXPECT_TRUE(reached.contains(b)) << b->text().toStdString();
            }
        }
        for (const auto& [key, button] : {std::pair{Qt::Key_P, form->cmdPrintInvoice},
                                          std::pair{Qt::Key_V, form->cmdPreviewInvoice}}) {
            ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
            // Only the key's reach is looked at here: the report is left unrun.
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.data(), key, Qt::AltModifier);
            EXPECT_TRUE(clicked.count() == 1 || clicked.wait(2000)) << button->text().toStdString();
        }
        delete form.data();
    }
}

// The Appointment tab's services with two long tax names, both charged, on
// services of 12,345.67 and 9,999,999.99, in DejaVu Sans and Lato, in C,
// German, British, Swiss and Swedish money, at the set-up size and at 1024 x
// 768: every column shows whole without a sideways scroll, the description
// giving way, and each heading breaks only between words.
TEST_F(InvoiceLines, TheAppointmentTabsServicesShowEveryColumnWholeWithTwoLongTaxNames)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Service SET srvDescr = 'Full Groom with Hand Stripping Deluxe' WHERE srvId = 1;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES "
        "(600, 1, 1, 12345.67, 12345.67, 10, 1234.57, 5, 617.28, 14197.52), "
        "(600, 1, 1, 9999999.99, 9999999.99, 10, 1000000, 5, 500000, 11499999.99)")));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const char* locale : {"C", "de_DE", "en_GB", "de_CH", "sv_SE"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            for (const bool large : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2, 1024 x 768 %3").arg(QLatin1String(family), QLatin1String(locale)).arg(large).toStdString());
                Open(true, true, QStringLiteral("Mehrwertsteuer"), QStringLiteral("Tierschutzabgabe"));
                form->resize(large ? QSize(1000, 690)
                                   : QSize(twips::ToPixels(11400, form) - 10, twips::ToPixels(9000, form) - 30));
                ShowAppt("40000", "600");
                QApplication::processEvents();
                FlexGrid* g = form->grdItems[3];
                ASSERT_EQ(g->Rows(), 3);
                const QStringList cuts = enginetest::GridCuts(g, 2);
                EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString();
                EXPECT_LE(g->geometry().right(), form->picData->width());
                EXPECT_LE(form->tabPage->geometry().right(), form->width());
                // The service gives way; its tip reads it whole.
                const QString name = QStringLiteral("Full Groom with Hand Stripping Deluxe");
                const QRect cell = g->visualRect(g->model()->index(0, 2));
                ASSERT_TRUE(cell.isValid());
                EXPECT_GT(g->fontMetrics().horizontalAdvance(name), cell.width());
                QHelpEvent tip(QEvent::ToolTip, cell.center(), g->viewport()->mapToGlobal(cell.center()));
                QApplication::sendEvent(g->viewport(), &tip);
                EXPECT_EQ(QToolTip::text(), name);
                QToolTip::hideText();
                delete form.data();
            }
        }
    }
    QLocale::setDefault(previous);
}

// The invoice tab's product list and the Appointment tab's service list
// dropped down, in DejaVu Sans and Lato: every row shows its name's glyphs
// whole, as the name drawn freely does, and the list is as wide as its
// widest name. A long name scanned or chosen shows from its start in the box
// once the user is not typing in it.
TEST_F(InvoiceLines, TheProductAndServiceListsShowWholeNamesAndTheBoxesTheirStart)
{
    const QString longProduct = QStringLiteral("Hundeshampoo Premium Gro\u00DFpackung mit Aloe Vera");
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, prdUseTax1, "
        "prdUseTax2, prdObsolete) VALUES (11, '\u00C5sa Bath Oil', 'AB-1', 4, 0, 0, 0, 0, 0), "
        "(12, '\u0178orkshire \u00C9clat', 'YE-1', 4, 0, 0, 0, 0, 0), (13, '\u010Aosi\u0107 Brush', 'CB-1', 4, 0, 0, 0, 0, 0), "
        "(14, '%1', 'LP-1', 9, 0, 0, 0, 0, 0);"
        "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, srvObsolete) VALUES "
        "(11, '\u00C5sa Bath', 1, 5, 0, 0, 0), (12, '\u0178orkshire \u00C9clat', 1, 5, 0, 0, 0), "
        "(13, '\u010Aosi\u0107', 1, 5, 0, 0, 0)").arg(longProduct)));
    const auto showsStart = [](QComboBox* cbo) {
        QApplication::processEvents();
        QLineEdit* box = cbo->lineEdit();
        box->repaint();
        return box->cursorPosition() == 0 && box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < box->fontMetrics().averageCharWidth();
    };
    for (const char* family : enginetest::DeskFonts) {
        SCOPED_TRACE(family);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        OpenScreen();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ShowAppt("1", "501");
        form->cboService->showPopup();
        ASSERT_TRUE(form->cboService->view()->isVisible());
        QStringList cut = enginetest::RowsCuttingGlyphs(form->cboService->view());
        EXPECT_TRUE(cut.isEmpty()) << "services: " << cut.join(QLatin1Char('\n')).toStdString();
        form->cboService->hidePopup();

        ShowInvoice("1", "900");
        QComboBox* cbo = form->cboProduct;
        ASSERT_TRUE(cbo->isEnabled());
        ASSERT_GT(cbo->fontMetrics().horizontalAdvance(longProduct), cbo->lineEdit()->width());
        // Scanned: the serial number typed and Tab; Tab again leaves the product.
        form->txtProduct[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(form->txtProduct[2], QStringLiteral("LP-1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(cbo->currentText(), longProduct);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), cbo);
        EXPECT_TRUE(showsStart(cbo)) << "scanned";

        // Dropped down by keys: whole glyphs, as wide as the longest name.
        cbo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cbo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = cbo->view();
        ASSERT_TRUE(list->isVisible());
        cut = enginetest::RowsCuttingGlyphs(list);
        EXPECT_TRUE(cut.isEmpty()) << "products: " << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(longProduct));
        EXPECT_LE(list->window()->width(), cbo->screen()->availableGeometry().width());
        // Chosen by keys: Home, then Down to the long name, and Enter.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < cbo->findText(longProduct); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(list->isVisible());
        ASSERT_EQ(cbo->currentText(), longProduct);
        EXPECT_TRUE(showsStart(cbo)) << "chosen";
        delete form.data();
    }
}

// The customers screen as it opens in a 1024 x 768 desk's document area, with
// a long tax name and a customer's only invoice of -11,019,999.99 in Swiss
// francs and Swedish kronor, in DejaVu Sans and Lato: the Invoices grid shows
// its columns whole within its width, with no sideways scroll bar over the row.
TEST_F(InvoiceLines, TheInvoicesListFitsItsColumnsToItsWidthAsTheScreenOpens)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Invoice SET invSubTotal = -9999999.99, invTotal = -11019999.99 WHERE invId = 901")));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* locale : {"C", "de_CH", "sv_SE"}) {
        SCOPED_TRACE(testing::Message() << family << " " << locale);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // A long tax name widens the tab page; the lists take what is left.
        Open(true, true, enginetest::LongTaxName, QStringLiteral("PST"));
        delete form.data();
        // The document area a 1024 x 768 desk leaves beside the launcher, below
        // the menu, above the status bar; the screen opens in it as the
        // program opens it.
        QMdiArea area;
        area.resize(1024 - 92, 768 - 19 - 23);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        area.addSubWindow(form)->show();
        QApplication::processEvents();
        ASSERT_TRUE(form->isVisible());
        form->setPEditMode(EditView);
        ChooseRow(0, RowOf(0, 0, "40000"));
        QApplication::processEvents();
        FlexGrid* g = form->grdData[4];
        ASSERT_EQ(g->Rows(), 2);
        const QStringList cuts = enginetest::GridCuts(g, -1);
        EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString() << "\n"
                                    << enginetest::ColumnWidths(g).toStdString();
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        delete form.data();
    }
    QLocale::setDefault(previous);
}

TEST_F(InvoiceLines, QuantitiesAndPricesAtAndPastTheLimitsAreRefusedAtEntryAndNothingIsStored)
{
    SetTaxes(1, true, true, false);
    OpenScreen();
    ShowInvoice("40000", "901");
    const QString quantity = quorvel::GetResourceString(1992), retail = quorvel::GetResourceString(1993);
    const struct {
        qint64 product;
        const char* quantity;
        const char* retail;
        QString message;      // empty: stored
        const char* stored;   // the stored line's "quantity|retail" when stored
    } cases[] = {
        {3, "32767", "1.00", {}, "32767|1"},
        {3, "-32768", "1.00", {}, "-32768|1"},
        {3, "32768", "1.00", quorvel::Message(5271, quantity), nullptr},
        {3, "-32769", "1.00", quorvel::Message(5271, quantity), nullptr},
        {1, "40000", "1.00", quorvel::Message(5271, quantity), nullptr},
        {3, "99999999999999999999", "1.00", quorvel::Message(5271, quantity), nullptr},
        {3, "30000", "9000000", quorvel::Message(5274, quantity, retail), nullptr},
        {3, "-30000", "9000000", quorvel::Message(5274, quantity, retail), nullptr},
        {3, "1", "10.12345", {}, "1|10.1234"},
        {3, "1", "10.12346", {}, "1|10.1235"},
        {3, "1", "1234567890123456789", quorvel::Message(5272, retail), nullptr},
        {3, "10", "90000000000", quorvel::Message(5274, quantity, retail), nullptr},
        // Fits as a line before tax; with 10 % and 5 % on top its total does not.
        {1, "1", "90000000000", quorvel::Message(5274, quantity, retail), nullptr},
        // Each line fits; the second takes the invoice past the largest total.
        {3, "1", "60000000000", {}, "1|60000000000"},
        {3, "1", "60000000000", quorvel::Message(5272, quorvel::GetResourceString(5276)), nullptr},
        // The range's end is kept as typed; just past it, or rounded past it, is refused.
        {3, "-1", "99,999,999,999.9999", {}, "-1|99999999999.9999"},
        {3, "1", "100,000,000,000", quorvel::Message(5272, retail), nullptr},
        {3, "1", "99999999999.99995", quorvel::Message(5272, retail), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " x " << c.retail);
        prompter->asked.clear();
        const QString before = Db("SELECT count(*) || '/' || (SELECT invTotal FROM Invoice WHERE invId = 901) || '/' "
                                  "|| (SELECT prdOnHand FROM Product WHERE prdId = 1) FROM InvoiceProducts");
        EnterProduct(c.product, QString::fromLatin1(c.quantity), QString::fromLatin1(c.retail));
        form->cmdAddInvoiceItem[1]->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
            const QStringList stored = QString::fromLatin1(c.stored).split(QLatin1Char('|'));
            EXPECT_EQ(Db("SELECT ipdQuantity FROM InvoiceProducts ORDER BY ipdId DESC LIMIT 1"), stored[0]);
            EXPECT_EQ(Exact("SELECT ipdRetail FROM InvoiceProducts ORDER BY ipdId DESC LIMIT 1"),
                      *zx::Currency::parseDbText(stored[1]));
            // The figures stored are its lines' sums in whole cents that add up.
            zx::Currency lines, lineTax1, lineTax2;
            for (const QStringList& line :
                 Rows(dbPath, QStringLiteral("SELECT ipdQuantity, printf('%.4f', ipdRetail), printf('%.4f', ipdTax), "
                                             "printf('%.4f', ipdTax2) FROM InvoiceProducts WHERE ipdInvId = 901"))) {
                lines += *zx::Currency::parseDbText(line[1]) * line[0].toLongLong();
                lineTax1 += *zx::Currency::parseDbText(line[2]);
                lineTax2 += *zx::Currency::parseDbText(line[3]);
            }
            const zx::Currency sub = Exact("SELECT invSubTotal FROM Invoice WHERE invId = 901");
            EXPECT_EQ(sub, lines.toCents());
            EXPECT_EQ(Exact("SELECT invTax FROM Invoice WHERE invId = 901"), lineTax1);
            EXPECT_EQ(Exact("SELECT invTax2 FROM Invoice WHERE invId = 901"), lineTax2);
            EXPECT_EQ(Exact("SELECT invTotal FROM Invoice WHERE invId = 901"), sub + lineTax1 + lineTax2);
        } else {
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_EQ(Db("SELECT count(*) || '/' || (SELECT invTotal FROM Invoice WHERE invId = 901) || '/' || "
                         "(SELECT prdOnHand FROM Product WHERE prdId = 1) FROM InvoiceProducts"),
                      before);
        }
        EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
    }
}

TEST_F(InvoiceLines, AnAppointmentThatWouldTakeTheInvoicePastTheLargestTotalIsRefusedInTheDialog)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Appointment SET aptTotalCost = 99999999999.9999, "
                                               "aptSubTotal = 99999999999.9999 WHERE aptId = 501")));
    OpenScreen();
    frmAddInvoiceItems d;
    d.setPCustomerId(1);
    d.setPInvoiceId(900);
    ASSERT_TRUE(d.Load());
    d.grdInvoiceItems->SetRow(1);
    d.grdInvoiceItems_DblClick();
    d.show();
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5272, quorvel::GetResourceString(5276))});
    EXPECT_EQ(Db("SELECT ifnull(aptInvoiceId, 'none') FROM Appointment WHERE aptId = 501"), QStringLiteral("none"));
    EXPECT_EQ(DbMoney("SELECT invTotal FROM Invoice WHERE invId = 900"), zx::Currency::fromUnits(40));
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

TEST_F(InvoiceLines, DefineSearchEmptiesAndSwitchesOffTheLinePanels)
{
    OpenScreen();
    ShowInvoice("1", "900");
    EnterProduct(3, "1", "1.00");
    form->cmdAddInvoiceItem[1]->click();
    ASSERT_FALSE(form->grdItems[0]->TextMatrix(1, 0).isEmpty());
    ASSERT_FALSE(form->grdItems[1]->TextMatrix(1, 0).isEmpty());
    ASSERT_TRUE(form->PrepareForSearch());
    ASSERT_EQ(form->pEditMode(), EditSearch);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(form->grdItems[k]->TextMatrix(1, 0).isEmpty()) << k;
        EXPECT_FALSE(form->cmdAddInvoiceItem[k]->isEnabled()) << k;
        EXPECT_FALSE(form->cmdDeleteInvoiceItem[k]->isEnabled()) << k;
    }
    EXPECT_FALSE(form->cmdPrintInvoice->isEnabled());
    EXPECT_FALSE(form->cmdPreviewInvoice->isEnabled());
    EXPECT_FALSE(form->cboProduct->isEnabled());
    // Remove reached all the same asks nothing and removes nothing.
    form->cmdDeleteInvoiceItem_Click(1);
    form->cmdDeleteInvoiceItem_Click(0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(Db("SELECT count(*) FROM InvoiceProducts"), QStringLiteral("1"));
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 504"), QStringLiteral("900"));
}

TEST_F(InvoiceLines, TheInvoiceListRowFollowsItsLinesAsTheyAreAddedAndRemoved)
{
    SetTaxes(1, false, false, false);
    OpenScreen();
    ShowInvoice("40000", "901");
    ASSERT_EQ(Money(InvoiceGridCell(*form, "901", 2050)), zx::Currency());
    EnterProduct(3, "3", "1.50");
    form->cmdAddInvoiceItem[1]->click();
    EXPECT_EQ(Money(InvoiceGridCell(*form, "901", 2050)), zx::Currency::fromRaw(45000));
    WhenTheDialogShows([&](frmAddInvoiceItems& d) {
        d.grdInvoiceItems->SetRow(1);
        d.grdInvoiceItems_DblClick();
        d.cmdOK->click();
    });
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(Money(InvoiceGridCell(*form, "901", 2050)), zx::Currency::fromRaw(645000));
    prompter->answers = {zx::mb::Yes};
    form->cmdDeleteInvoiceItem[1]->click();
    EXPECT_EQ(Money(InvoiceGridCell(*form, "901", 2050)), zx::Currency::fromUnits(60));
    EXPECT_EQ(Money(InvoiceGridCell(*form, "901", 2050)),
              DbMoney("SELECT invTotal FROM Invoice WHERE invId = 901"));
}

TEST_F(InvoiceLines, TheInvoicePrintsTheBusinessAddressWithItsCityStateAndZip)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue, lstText2) VALUES (811, 19, 'Illinois', 'IL'),"
        " (801, 17, 'Springfield', '811');"
        "UPDATE SystemOptions SET sopAddress1 = '12 Elm Street', sopAddress2 = 'Suite 4', sopCityLid = 801,"
        " sopStateLid = 811, sopPostcode = '62701', sopPhone = '555-0100';")));
    OpenScreen();
    ShowInvoice("1", "900");
    const QString text = PrintedInvoice();
    for (const char* shown : {"Happy Paws", "12 Elm Street", "Suite 4", "eld, IL", "62701", "555-0100"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    if (!qEnvironmentVariableIsEmpty("SHOT_DIR"))
        QFile::copy(folder + QStringLiteral("/invoice.pdf"), qEnvironmentVariable("SHOT_DIR") + QStringLiteral("/invoice.pdf"));
}

// The UK layout writes the town in capitals: every letter of it, as printed.
TEST_F(InvoiceLines, TheUkInvoiceWritesTheTownsInCapitalsEveryLetter)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (801, 17, 'Évreux'), (802, 17, 'Münster');"
        "UPDATE SystemOptions SET sopAddress1 = '3 Rue Verte', sopCityLid = 801, sopPostcode = '27000';"
        "UPDATE Customer SET cstAddress1 = '1 Hafenweg', cstCityLid = 802, cstPostcode = '48155' WHERE cstId = 1;")));
    ASSERT_EQ(Database().ChangeDatabaseEdition(dbPath, QString(), 209), QStringLiteral("UKG"));
    OpenScreen();
    ShowInvoice("1", "900");
    const QString text = PrintedInvoice();
    for (const QString shown : {"3 Rue Verte", "ÉVREUX", "27000", "1 Hafenweg", "MÜNSTER", "48155"})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
}

}  // namespace

TEST_F(InvoiceLines, TheInvoiceTotalsShowTheLargestAmountsWholeInEveryLocale)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Invoice SET invSubTotal = -99999999999.9999, invTax = -99999999999.9999, "
        "invTax2 = 99999999999.9999, invTotal = -99999999999.9999 WHERE invId = 901")));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* name : {"C", "en_US", "de_DE", "de_CH", "sv_SE"}) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        SCOPED_TRACE(family);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        OpenScreen();
        ShowInvoice("40000", "901");
        for (int fieldId : {2040, 2045, 2047, 2050}) {
            const QLineEdit* t = form->txtData.value(Index(fieldId));
            ASSERT_TRUE(t) << fieldId;
            const QString shown = t->text();
            // 100,000,000,000.00 however the locale writes it: no digit cut off.
            EXPECT_EQ(shown.count(QRegularExpression(QStringLiteral("[0-9]"))), 14)
                << name << " " << fieldId << " " << shown.toStdString();
            // The frame and the box's own margin of two pixels each side take their share.
            const int room = t->width() - 2 * t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t) - 4;
            EXPECT_LE(t->fontMetrics().horizontalAdvance(shown), room)
                << name << " " << fieldId << " " << shown.toStdString();
        }
        const QStringList faults = enginetest::LayoutFaults(form->FieldContainer());
        EXPECT_TRUE(faults.isEmpty()) << name << " " << faults.join("\n").toStdString();
        delete form;
    }
    QLocale::setDefault(previous);
}

namespace {

using keystest::InMainWindow;
using keystest::Press;

}  // namespace

// The unpaid appointments' costs show whole in the dialog, up to the largest
// an appointment holds, in rupees, dollars, euros, francs, kronor and yen, in
// DejaVu Sans and Lato; the pet's name gives way, so no sideways bar shows.
TEST_F(InvoiceLines, TheAddAppointmentsDialogShowsEveryCostWhole)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Appointment SET aptTotalCost = 129017 WHERE aptId = 501;"
        "UPDATE Appointment SET aptTotalCost = 11019999.99 WHERE aptId = 502;"
        "UPDATE Appointment SET aptTotalCost = 99999999999.99 WHERE aptId = 503;"
        "UPDATE Pet SET petName = 'Rex the Wonder Dog of Upper Rathbone' WHERE petId = 10")));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* name : {"en_IN", "en_US", "es_ES", "de_CH", "sv_SE", "ja_JP"}) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        frmAddInvoiceItems d;
        d.setPCustomerId(1);
        d.setPInvoiceId(900);
        ASSERT_TRUE(d.Load());
        d.show();
        QApplication::processEvents();
        FlexGrid* g = d.grdInvoiceItems;
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        ASSERT_EQ(g->Rows(), 4);
        for (int r = 1; r < g->Rows(); ++r)
            for (int c : {2, 4})
                EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(r, c)) + margin, g->columnWidth(c))
                    << family << " " << name << " " << g->TextMatrix(r, c).toStdString();
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible()) << family << " " << name;
        d.hide();
    }
    QLocale::setDefault(previous);
}

// By keys alone in the main window: the arrows move the dialog's row and Space
// ticks or unticks the current one, as a double click does, so one appointment
// out of several goes on the invoice.
TEST_F(InvoiceLines, SpaceTicksTheCurrentRowOfTheAddAppointmentsDialog)
{
    OpenScreen();
    ShowInvoice("1", "900");
    InMainWindow shell(form);
    QList<bool> afterSpaces;
    WhenTheDialogShows([&](frmAddInvoiceItems& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        for (int i = 0; i < 8 && QApplication::focusWidget() != d.grdInvoiceItems; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.grdInvoiceItems);
        while (d.grdInvoiceItems->Row() < 2)
            Press(Qt::Key_Down);
        ASSERT_EQ(d.grdInvoiceItems->Row(), 2);
        for (int i = 0; i < 3; ++i) {
            Press(Qt::Key_Space);
            afterSpaces << d.Ticked(1) << d.Ticked(2) << d.Ticked(3);
        }
        // The arrows still move the row after a tick.
        Press(Qt::Key_Down);
        EXPECT_EQ(d.grdInvoiceItems->Row(), 3);
        Press(Qt::Key_O, Qt::AltModifier);
    });
    form->cmdAddInvoiceItem[0]->click();
    EXPECT_EQ(afterSpaces, (QList<bool>{false, true, false, false, false, false, false, true, false}));
    EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 502"), QStringLiteral("900"));
    EXPECT_EQ(Db("SELECT ifnull(aptInvoiceId, 'none') FROM Appointment WHERE aptId IN (501, 503)"),
              QStringLiteral("none"));
    EXPECT_EQ(GridColumn(form->grdItems[0], 0), (QStringList{"504", "502"}));
}

// New on the Invoice tab gives the invoice's date the focus with its whole
// text selected, wherever the focus was (the invoice date itself included):
// a whole date typed replaces today's and is the date stored.
TEST_F(InvoiceLines, NewGivesTheInvoiceDateTheFocusWithItsWholeTextSelected)
{
    struct Case {
        const char* locale;
        bool fromDate;  // the focus in the invoice's date before New, else in the invoice list
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"de_DE", false, "30.04.2027", "2027-04-30"},
        {"de_DE", true, "30.04.2027", "2027-04-30"},
        {"en_US", false, "4/30/27", "2027-04-30"},
        {"en_AU", true, "30/4/2027", "2027-04-30"},
    };
    zx::Clock::SetFixed(QDateTime(QDate(2027, 4, 21), QTime(9, 0)));
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.fromDate ? " from the date " : " from the list ") + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Invoice WHERE invId NOT IN (900, 901, 902, 903)")));
        OpenScreen();
        ShowInvoice("1", "900");
        InMainWindow shell(form);
        // The toolbar's New and Save as the main window runs them.
        shell.TakeFormActions();
        NullableDateTimeEdit* date = form->dteData.value(Index(2030));
        ASSERT_NE(date, nullptr);
        if (c.fromDate) {
            enginetest::ClickDatePart(date, 1);
            ASSERT_TRUE(enginetest::FocusInDate(date));
        } else {
            form->grdData[4]->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
        }
        QTest::mouseClick(form->tbToolBar->widgetForAction(basFormSetup::ToolbarButton(*form, QStringLiteral("New"))),
                          Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(form->pEditMode(), EditNew);
        ASSERT_TRUE(enginetest::FocusInDate(date));
        EXPECT_TRUE(enginetest::WholeDateSelected(date)) << enginetest::DateText(date)->selectedText().toStdString();
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(Db("SELECT group_concat(substr(invDate, 1, 10)) FROM Invoice WHERE invId NOT IN (900, 901, 902, 903)"),
                  QString::fromLatin1(c.stored));
        prompter->asked.clear();
    }
    QLocale::setDefault(previous);
    zx::Clock::Release();
}

// Tab from the Invoice tab's strip through the left-hand grids and back:
// the focus passing through a grid leaves the invoice shown and its fields
// switched on; choosing a row by the arrows changes what the tabs show.
TEST_F(InvoiceLines, TabbingThroughTheListGridsKeepsTheInvoiceShown)
{
    OpenScreen();
    ShowInvoice("1", "900");
    InMainWindow shell(form);
    form->tabData->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->tabData);
    QSet<QWidget*> passed;
    const QLineEdit* total = form->txtData.value(Index(2050));
    ASSERT_TRUE(total);
    for (int i = 0; i < 60; ++i) {
        Press(Qt::Key_Tab);
        passed.insert(QApplication::focusWidget());
        SCOPED_TRACE(QApplication::focusWidget()->objectName().toStdString());
        ASSERT_EQ(form->CurrentKind(), frmMasterChildren::KindInvoice);
        ASSERT_EQ(Value(2000), QStringLiteral("900"));
        ASSERT_TRUE(total->isEnabled());
        if (QApplication::focusWidget() == form->tabData)
            break;
    }
    for (int k = 0; k <= frmMasterChildren::KindInvoice; ++k)
        if (form->grdData[k]->isVisible())
            EXPECT_TRUE(passed.contains(form->grdData[k])) << k;
    // Choosing a row is still a choice: the customers grid's next row by the arrow.
    form->grdData[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const int row = form->grdData[0]->Row();
    Press(row + 1 < form->grdData[0]->Rows() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_NE(form->grdData[0]->Row(), row);
    EXPECT_EQ(form->CurrentKind(), frmMasterChildren::KindCustomer);
}

// Shift+Tab as a keyboard sends it, round the screen four times from the
// Invoice tab's strip: Shift goes down in one widget and comes up in the one
// the focus has reached, so it also comes up in a quick-find box it never
// went down in. Whatever that box holds, empty or a name found earlier before
// another customer was chosen by the arrows, the invoice and its customer
// stay shown.
TEST_F(InvoiceLines, ShiftTabRoundTheScreenKeepsTheInvoiceAndItsCustomer)
{
    for (const char* found : {"", "sma"}) {
        SCOPED_TRACE(found);
        delete form.data();
        OpenScreen();
        InMainWindow shell(form);
        QLineEdit* box = form->txtGridSearch[0];
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QString::fromLatin1(found));
        // Smith chosen by the arrows in the customers list.
        form->grdData[0]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        while (form->grdData[0]->TextMatrix(form->grdData[0]->Row(), 2) != QLatin1String("Smith")) {
            const int row = form->grdData[0]->Row();
            Press(Qt::Key_Down);
            ASSERT_NE(form->grdData[0]->Row(), row);
        }
        form->tabData->setCurrentIndex(4);
        ChooseRow(4, RowOf(4, 0, "900"));
        ASSERT_EQ(Value(2000), QStringLiteral("900"));
        form->tabData->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QSet<QWidget*> passed;
        for (int round = 0; round < 4; ++round) {
            for (int press = 0; press < 80; ++press) {
                keystest::ShiftTab();
                QWidget* now = QApplication::focusWidget();
                ASSERT_TRUE(now);
                passed.insert(now);
                SCOPED_TRACE(testing::Message() << "round " << round << " at " << now->objectName().toStdString());
                ASSERT_EQ(form->CurrentKind(), frmMasterChildren::KindInvoice);
                ASSERT_EQ(Value(2000), QStringLiteral("900"));
                ASSERT_EQ(form->grdData[0]->TextMatrix(form->grdData[0]->Row(), 2), QStringLiteral("Smith"));
                ASSERT_TRUE(form->txtData.value(Index(2050))->isEnabled());
                if (now == form->tabData)
                    break;
            }
            ASSERT_EQ(QApplication::focusWidget(), form->tabData) << "round " << round;
        }
        EXPECT_TRUE(passed.contains(box));
        EXPECT_EQ(box->text(), QString::fromLatin1(found));
    }
}

// Tab round the Invoice tab in the main window: every stop shows the focus,
// the lists and the invoice's line grids (a frame on the current row, or round
// an empty list) and the empty quick-find boxes (the fields' focus colour)
// among them.
TEST_F(InvoiceLines, EveryTabStopOfTheInvoiceTabShowsTheFocus)
{
    OpenScreen();
    ShowInvoice("1", "900");
    InMainWindow shell(form);
    form->tabData->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QStringList unseen;
    const QList<QWidget*> passed = keystest::TabRound(80, unseen);
    EXPECT_EQ(passed.last(), form->tabData);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QStringLiteral(", ")).toStdString();
    for (QWidget* w : {static_cast<QWidget*>(form->grdData[0]), static_cast<QWidget*>(form->grdData[4]),
                       static_cast<QWidget*>(form->txtGridSearch[0]), static_cast<QWidget*>(form->grdItems[0]),
                       static_cast<QWidget*>(form->grdItems[1])})
        EXPECT_TRUE(passed.contains(w)) << w->objectName().toStdString();
}

// Alt+V in the main window: while the focus is in the customers screen on the
// invoice tab, Pre&view Invoice takes it, every time, and the View menu stays
// shut; with the focus outside the screen the View menu opens.
TEST_F(InvoiceLines, AltVPressesPreviewInvoiceWhileTheFocusIsInTheScreen)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Appointment SET aptInvoiceId = 901 WHERE aptId = 600;"
        "UPDATE Invoice SET invSubTotal = 60, invTotal = 60 WHERE invId = 901")));
    OpenScreen();
    ShowInvoice("40000", "901");
    InMainWindow shell(form);
    QPushButton* preview = form->cmdPreviewInvoice;
    ASSERT_TRUE(preview->isVisible() && preview->isEnabled());
    // Only the key's reach is looked at here: the report is left unrun.
    QObject::disconnect(preview, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(preview, &QPushButton::clicked);
    QMenu* view = shell.main.MenuItem(QStringLiteral("mnuView"))->menu();
    ASSERT_TRUE(view);
    ASSERT_EQ(QKeySequence::mnemonic(view->title()), QKeySequence(Qt::ALT | Qt::Key_V));
    for (QWidget* w : std::initializer_list<QWidget*>{form->grdItems[0], form->grdData[0], form->tabData}) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int press = 0; press < 2; ++press) {
            const int before = int(clicked.count());
            Press(Qt::Key_V, Qt::AltModifier);
            EXPECT_TRUE(clicked.count() > before || clicked.wait(2000)) << w->objectName().toStdString() << press;
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << w->objectName().toStdString() << press;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
    }
    // Outside the screen the menu has the key.
    const int before = int(clicked.count());
    shell.main.Launcher()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    Press(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), view);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QTest::qWait(300);
    EXPECT_EQ(clicked.count(), before);
}

// The keypad's decimal key gives "." or "," by the keyboard layout; "." on the
// main keys is no mark at all in Sweden. Either way it types the locale's
// decimal mark in the services panel's rate, the Discount % box and the
// product's price, by real keys, and the stored values are the ones typed; a
// grouping mark typed on the main keys stays swallowed.
TEST_F(InvoiceLines, TheKeypadsDecimalKeyAndAStrayPointTypeTheDecimalMarkOfEveryAmountBox)
{
    const QLocale previous;
    for (const enginetest::DecimalKeyCase& c : enginetest::DecimalKeyCases()) {
        SCOPED_TRACE(testing::Message() << c.locale << (c.modifiers ? " keypad" : " main keys"));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM AppointmentServices; DELETE FROM InvoiceProducts;"
                                                   "UPDATE Appointment SET aptDiscount = 0 WHERE aptId = 501;")));
        delete form.data();
        OpenScreen();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ShowAppt("1", "501");
        prompter->asked.clear();
        const auto type = [&](QLineEdit* box, const char* whole, const char* decimals) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(whole));
            QTest::keyClick(box, c.key, c.modifiers);
            QTest::keyClicks(box, QString::fromLatin1(decimals));
        };
        Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
        basApptService::cboService_Click(*form, 0);
        QLineEdit* rate = basApptService::txtService(*form, 0);
        type(rate, "850", "75");
        EXPECT_EQ(rate->text(), QStringLiteral("850") + QLocale().decimalPoint() + QStringLiteral("75"));
        QTest::keyClick(rate, Qt::Key_Tab);
        QTest::mouseClick(form->cmdAddService, Qt::LeftButton);
        QLineEdit* discount = form->txtData.value(Index(custfld::ApptDiscount));
        type(discount, "7", "5");
        QTest::keyClick(discount, Qt::Key_Tab);
        ASSERT_TRUE(form->Save()) << Messages().join("\n").toStdString();
        form->setPEditMode(EditView);
        EXPECT_EQ(Exact("SELECT apsRate FROM AppointmentServices WHERE apsApptId = 501"), zx::Currency::fromRaw(8507500));
        EXPECT_EQ(Exact("SELECT aptDiscount FROM Appointment WHERE aptId = 501"), zx::Currency::fromRaw(75000));

        ShowInvoice("1", "900");
        Common().FindListItemFromId(form->cboProduct, QStringLiteral("3"));
        form->cboProduct_Click();
        type(form->txtProduct[1], "12", "5");
        QTest::mouseClick(form->cmdAddInvoiceItem[1], Qt::LeftButton);
        EXPECT_EQ(Exact("SELECT ipdRetail FROM InvoiceProducts WHERE ipdInvId = 900"), zx::Currency::fromRaw(125000));
        EXPECT_EQ(Messages(), QStringList());

        // The grouping mark on the main keys is no decimal mark: swallowed.
        const QString group = QLocale().groupSeparator();
        if (group == QLatin1String(".") || group == QLatin1String(",")) {
            rate->clear();
            QTest::keyClicks(rate, QStringLiteral("1") + group + QStringLiteral("250"));
            EXPECT_EQ(rate->text(), QStringLiteral("1250"));
        }
    }
    QLocale::setDefault(previous);
}

// An amount pasted with Ctrl+V into the services panel's rate and the product's
// price is read as the box's text is read: with its currency sign and grouping,
// held in the plain typed form; a text that is no amount is refused with the
// box's own message and leaves the box as it was.
TEST_F(InvoiceLines, AnAmountPastedIntoTheRateAndPriceBoxesIsReadAndAnythingElseIsSaidSo)
{
    struct Case {
        const char* locale;
        QString pasted;
        const char* held;  // null: refused
    };
    const Case cases[] = {
        {"en_IN", QStringLiteral("₹1,23,456.78"), "123456.78"},
        {"de_DE", QStringLiteral("€ 1.499,95"), "1499,95"},
        {"de_DE", QStringLiteral("1.499,95 €"), "1499,95"},
        {"en_US", QStringLiteral("$1,234.55"), "1234.55"},
        {"en_US", QStringLiteral("12.5"), "12.5"},
        {"en_US", QStringLiteral("twelve"), nullptr},
        {"en_US", QStringLiteral("-5"), nullptr},  // no negative price
    };
    const QLocale previous;
    OpenScreen();
    ShowInvoice("1", "900");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.pasted.toStdString());
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QLineEdit* box = form->txtProduct[1];
        box->setFocus();
        box->setText(QStringLiteral("3"));
        box->selectAll();
        prompter->asked.clear();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        if (!c.held) {
            EXPECT_EQ(Messages(), QStringList{WidgetFactory::NoAmountMessage(quorvel::GetResourceString(1993))});
            EXPECT_EQ(box->text(), QStringLiteral("3"));
            continue;
        }
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(box->text(), QString::fromUtf8(c.held));
    }
    // The rate box takes a negative rate, pasted too; the line is stored as pasted.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    ShowAppt("1", "501");
    Common().FindListItemFromId(form->cboService, QStringLiteral("1"));
    basApptService::cboService_Click(*form, 0);
    QLineEdit* rate = basApptService::txtService(*form, 0);
    rate->setFocus();
    rate->selectAll();
    prompter->asked.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("-1.234,50 €"));
    QTest::keyClick(rate, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rate->text(), QStringLiteral("-1234,5"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Full Groom"));
    QTest::keyClick(rate, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Messages(), QStringList{WidgetFactory::NoAmountMessage(quorvel::GetResourceString(1381))});
    EXPECT_EQ(rate->text(), QStringLiteral("-1234,5"));
    QLocale::setDefault(previous);
}

// A customer is reminded by e-mail, phone or post; "Backup" is the backup
// reminder's own method and never offered for a customer.
TEST_F(InvoiceLines, RemindByOffersOnlyTheWaysACustomerIsReached)
{
    OpenScreen();
    ChooseRow(0, RowOf(0, 0, "1"));
    QComboBox* remindBy = form->cboData.value(Index(220));
    ASSERT_NE(remindBy, nullptr);
    EXPECT_EQ(enginetest::SortedItemIds(remindBy), (QList<qint64>{1, 2, 3}));
}

// Tax 2 switched on and named in the configuration while the screen is open:
// once the configuration is read again, the Appointment tab shows it in its
// sums and its services' column and the Invoice tab under its name, each
// beside tax 1, not under it; switched off again, it goes from both.
TEST_F(InvoiceLines, TaxTwoSwitchedOnOrOffWhileTheScreenIsOpenFollowsAtOnce)
{
    SetTaxes(1, true, false, false);
    Open(true, false, QStringLiteral("GST"), QString());
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE SystemOptions SET sopUseTax2 = 0, sopTax2Name = NULL")));
    const auto apart = [&](int id1, int id2) {
        return !Box(id1)->geometry().intersects(Box(id2)->geometry())
               && !Label(id1)->geometry().intersects(Label(id2)->geometry());
    };
    ShowAppt("1", "501");
    ASSERT_FALSE(Box(custfld::ApptTax2)->isVisible());
    ShowInvoice("1", "900");
    ASSERT_FALSE(Box(custfld::InvoiceTax2)->isVisible());

    // Switched on while the Invoice tab shows, as the configuration's save reads it.
    SetTaxes(1, true, true, false);
    basMain::Session().sopTax2Name = QStringLiteral("Provincial Sales Tax");
    form->SystemConfigChanged();
    EXPECT_TRUE(Box(custfld::InvoiceTax2)->isVisible());
    EXPECT_TRUE(Label(custfld::InvoiceTax2)->isVisible());
    EXPECT_EQ(Label(custfld::InvoiceTax2)->text(), QStringLiteral("Provincial Sales Tax"));
    EXPECT_GE(Label(custfld::InvoiceTax2)->width(), Label(custfld::InvoiceTax2)->sizeHint().width());  // whole
    EXPECT_TRUE(apart(custfld::InvoiceTax1, custfld::InvoiceTax2));
    ShowAppt("1", "501");
    EXPECT_TRUE(Box(custfld::ApptTax2)->isVisible());
    EXPECT_EQ(Label(custfld::ApptTax2)->text(), QStringLiteral("Provincial Sales Tax"));
    EXPECT_TRUE(apart(custfld::ApptTax1, custfld::ApptTax2));
    EXPECT_GT(form->grdItems[3]->columnWidth(8), 0);
    EXPECT_EQ(form->grdItems[3]->TextMatrix(0, 8), QStringLiteral("Provincial Sales Tax"));

    // Switched off again while the Appointment tab shows.
    SetTaxes(1, true, false, false);
    form->SystemConfigChanged();
    EXPECT_FALSE(Box(custfld::ApptTax2)->isVisible());
    EXPECT_FALSE(Label(custfld::ApptTax2)->isVisible());
    EXPECT_EQ(form->grdItems[3]->columnWidth(8), 0);
    EXPECT_TRUE(Box(custfld::ApptTax1)->isVisible());
    ShowInvoice("1", "900");
    EXPECT_FALSE(Box(custfld::InvoiceTax2)->isVisible());
    EXPECT_TRUE(Box(custfld::InvoiceTax1)->isVisible());
    EXPECT_EQ(Messages(), QStringList());
}

// With the second tax switched off, an appointment or an invoice that carries
// an amount of it shows that amount (the appointment's field and its services'
// column too), so that the figures shown add up to the total; a record without
// it keeps to the taxes in use, the first tax in the second's place.
TEST_F(InvoiceLines, ARecordCarryingTheSecondTaxShowsItWhateverTheTaxesInUse)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE SystemOptions SET sopUseTax2 = 0;"
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0.67, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0.67, aptTotalCost = 7.75 WHERE aptId = 502;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (502, 1, 1, 6.71, 6.71, 5.5, 0.37, 10, 0.67, 7.75);"
        "UPDATE Invoice SET invSubTotal = 6.71, invTax = 0.37, invTax2 = 0.67, invTotal = 7.75 WHERE invId = 900;")));
    SetTaxes(1, true, false, false);
    Open(true, false, QStringLiteral("GST"), QString());
    const auto apart = [&](int id1, int id2) {
        return !Box(id1)->geometry().intersects(Box(id2)->geometry())
               && !Label(id1)->geometry().intersects(Label(id2)->geometry());
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Without the second tax, with it, and back: the screen follows each record.
        ShowAppt("1", "501");
        EXPECT_FALSE(Box(custfld::ApptTax2)->isVisible());
        EXPECT_FALSE(Label(custfld::ApptTax2)->isVisible());
        EXPECT_EQ(form->grdItems[3]->columnWidth(8), 0);
        ChooseRow(3, RowOf(3, 0, "502"));
        ASSERT_EQ(Value(1500), QStringLiteral("502"));
        EXPECT_TRUE(Box(custfld::ApptTax2)->isVisible());
        EXPECT_TRUE(Label(custfld::ApptTax2)->isVisible());
        EXPECT_EQ(Money(Value(custfld::ApptTax2)), zx::Currency::fromRaw(6700));
        EXPECT_TRUE(apart(custfld::ApptTax1, custfld::ApptTax2));
        EXPECT_EQ(ShownSum({custfld::ApptSubTotal, custfld::ApptTax1, custfld::ApptTax2}), Money(Value(custfld::ApptTotal)));
        EXPECT_GT(form->grdItems[3]->columnWidth(8), 0);
        EXPECT_EQ(Money(form->grdItems[3]->TextMatrix(1, 8)), zx::Currency::fromRaw(6700));
        ChooseRow(3, RowOf(3, 0, "503"));
        EXPECT_FALSE(Box(custfld::ApptTax2)->isVisible());
        EXPECT_EQ(form->grdItems[3]->columnWidth(8), 0);

        ShowInvoice("1", "903");
        EXPECT_FALSE(Box(custfld::InvoiceTax2)->isVisible());
        const QPoint alone = Box(custfld::InvoiceTax1)->pos();
        EXPECT_EQ(alone.y(), Box(custfld::InvoiceTax2)->y());  // in the second tax's place
        ChooseRow(4, RowOf(4, 0, "900"));
        ASSERT_EQ(Value(2000), QStringLiteral("900"));
        EXPECT_TRUE(Box(custfld::InvoiceTax2)->isVisible());
        EXPECT_TRUE(Label(custfld::InvoiceTax2)->isVisible());
        EXPECT_TRUE(apart(custfld::InvoiceTax1, custfld::InvoiceTax2));
        EXPECT_LT(Box(custfld::InvoiceTax1)->y(), Box(custfld::InvoiceTax2)->y());
        EXPECT_EQ(ShownSum({custfld::InvoiceSubTotal, custfld::InvoiceTax1, custfld::InvoiceTax2}),
                  Money(Value(custfld::InvoiceTotal)));
        ChooseRow(4, RowOf(4, 0, "903"));
        EXPECT_FALSE(Box(custfld::InvoiceTax2)->isVisible());
        EXPECT_EQ(Box(custfld::InvoiceTax1)->pos(), alone);
    }
    EXPECT_EQ(Messages(), QStringList());
}

// The example of the message for a text that is no amount is written with the
// desk's decimal mark: where "." groups the digits it would be swallowed.
TEST_F(InvoiceLines, TheNoAmountMessageWritesItsExampleWithTheDesksDecimalMark)
{
    const QLocale previous;
    OpenScreen();
    ShowInvoice("1", "900");
    for (const auto& [locale, example] : {std::pair{"es_ES", "12,50"}, std::pair{"de_DE", "12,50"}, std::pair{"nl_NL", "12,50"},
                                          std::pair{"en_US", "12.50"}, std::pair{"de_CH", "12.50"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        QLineEdit* price = form->txtProduct[1];
        price->setFocus();
        price->setText(QStringLiteral("3"));
        price->selectAll();
        prompter->asked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("twelve"));
        QTest::keyClick(price, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("'Price' must be an amount, such as %1.").arg(QLatin1String(example))});
        EXPECT_EQ(price->text(), QStringLiteral("3"));
    }
    QLocale::setDefault(previous);
}

// A decimal mark typed (the keypad's decimal key, whichever character it
// gives, or the mark on the main keys) or pasted into the whole-number Qty box
// is said, and the box keeps what it held; the grouping mark and any other key
// stay refused without a word, and digits pass.
TEST_F(InvoiceLines, ADecimalMarkInTheQuantityIsSaidAndTheQuantityKept)
{
    struct Case {
        const char* locale;
        Qt::Key key;  // after "2"
        Qt::KeyboardModifiers modifiers;
        const char* text;  // the key's character
        bool said;
    };
    const Case cases[] = {
        {"es_ES", Qt::Key_Comma, Qt::KeypadModifier, ",", true},  {"es_ES", Qt::Key_Period, Qt::KeypadModifier, ".", true},
        {"es_ES", Qt::Key_Comma, Qt::NoModifier, ",", true},      {"es_ES", Qt::Key_Period, Qt::NoModifier, ".", false},
        {"es_ES", Qt::Key_X, Qt::NoModifier, "x", false},         {"en_US", Qt::Key_Period, Qt::KeypadModifier, ".", true},
        {"en_US", Qt::Key_Period, Qt::NoModifier, ".", true},     {"en_US", Qt::Key_Comma, Qt::NoModifier, ",", false},
        {"de_DE", Qt::Key_Comma, Qt::KeypadModifier, ",", true},
    };
    const QLocale previous;
    OpenScreen();
    ShowInvoice("1", "900");
    QLineEdit* qty = form->txtProduct[0];
    const QString said = QStringLiteral("'Qty' takes whole numbers only.");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text << (c.modifiers ? " keypad" : ""));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        qty->setFocus();
        qty->selectAll();
        QTest::keyClick(qty, Qt::Key_2);
        prompter->asked.clear();
        QTest::sendKeyEvent(QTest::KeyAction::Click, qty, c.key, QString::fromLatin1(c.text), c.modifiers);
        EXPECT_EQ(Messages(), c.said ? QStringList{said} : QStringList());
        EXPECT_EQ(qty->text(), QStringLiteral("2"));
        QTest::keyClick(qty, Qt::Key_5);
        EXPECT_EQ(qty->text(), QStringLiteral("25"));
    }
    // Pasted: a text with a decimal mark is said and leaves the box as it was;
    // other text is refused without a word; a whole number is pasted.
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    for (const auto& [pasted, held, says] : {std::tuple{"2,5", "7", true}, std::tuple{"abc", "7", false},
                                             std::tuple{"12", "712", false}}) {
        SCOPED_TRACE(pasted);
        qty->setText(QStringLiteral("7"));
        qty->setFocus();
        qty->end(false);
        prompter->asked.clear();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keyClick(qty, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Messages(), says ? QStringList{said} : QStringList());
        EXPECT_EQ(qty->text(), QString::fromLatin1(held));
    }
    QLocale::setDefault(previous);
}

// es_ES, in the main window: "2,5" pasted into Qty is said (5711) and the box
// keeps what it held, however it is pasted: the paste keys, the box's own
// menu, the Edit menu; the cursor stays at the end, so the next key adds to
// it. A whole number pasted any of these ways goes in.
TEST_F(InvoiceLines, EveryPasteIntoTheQuantityIsCheckedAlike)
{
    using keystest::PasteWay;
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    OpenScreen();
    keystest::InMainWindow shell(form);
    ShowInvoice("1", "900");
    QLineEdit* qty = form->txtProduct[0];
    QTest::mouseClick(qty, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), qty);
    const QString said = QStringLiteral("'Qty' takes whole numbers only.");
    for (const PasteWay way : {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu, PasteWay::EditMenu}) {
        SCOPED_TRACE(keystest::Name(way));
        qty->selectAll();
        keystest::Press(Qt::Key_7);
        ASSERT_EQ(qty->text(), QStringLiteral("7"));
        prompter->asked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("2,5"));
        keystest::PasteBy(way, shell);
        EXPECT_EQ(Messages().join(QLatin1Char('|')).toStdString(), said.toStdString());
        EXPECT_EQ(qty->text().toStdString(), "7");
        EXPECT_EQ(QApplication::focusWidget(), qty);
        EXPECT_FALSE(qty->hasSelectedText());
        keystest::Press(Qt::Key_1);
        EXPECT_EQ(qty->text().toStdString(), "71");
        prompter->asked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("2"));
        keystest::PasteBy(way, shell);
        EXPECT_EQ(Messages().join(QLatin1Char('|')).toStdString(), "");
        EXPECT_EQ(qty->text().toStdString(), "712");
    }
    QLocale::setDefault(previous);
}

// The second tax's name is taken from the configuration also while that tax is
// switched off: an amount of it that a record carries shows under its name,
// and a record without it looks as it does with no name stored.
TEST_F(InvoiceLines, TheSecondTaxsStoredNameNamesACarriedAmountWhileTheTaxIsOff)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0.67, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0.67, aptTotalCost = 7.75 WHERE aptId = 502;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (502, 1, 1, 6.71, 6.71, 5.5, 0.37, 10, 0.67, 7.75);"
        "UPDATE Invoice SET invSubTotal = 6.71, invTax = 0.37, invTax2 = 0.67, invTotal = 7.75 WHERE invId = 900;")));
    SetTaxes(1, true, false, false);
    QList<QRect> bare;  // a record without the second tax, with no name stored
    for (const QString& name : {QString(), QStringLiteral("Provincial Sales Tax")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE SystemOptions SET sopTaxRuleTypeSid = 1, sopUseTax1 = -1, "
                                                   "sopTax1Name = 'GST', sopUseTax2 = 0, sopTax2Name = '%1';")
                                        .arg(name)));
        // As a fresh start reads it.
        basMain::Session().sopTax2Name.clear();
        ASSERT_TRUE(basMain::GetSystemConfig()) << Messages().join("\n").toStdString();
        ASSERT_FALSE(basMain::Session().sopUseTax2);
        Reopen();
        ShowAppt("1", "501");
        ASSERT_FALSE(Box(custfld::ApptTax2)->isVisible());
        const QList<QRect> shown{Box(custfld::ApptTax1)->geometry(), Label(custfld::ApptTax1)->geometry(),
                                 QRect(0, 0, form->grdItems[3]->columnWidth(2), form->grdItems[3]->columnWidth(8))};
        if (bare.isEmpty())
            bare = shown;
        EXPECT_EQ(shown, bare);
        if (name.isEmpty())
            continue;
        ChooseRow(3, RowOf(3, 0, "502"));
        ASSERT_TRUE(Box(custfld::ApptTax2)->isVisible());
        EXPECT_TRUE(Label(custfld::ApptTax2)->text().contains(name)) << Label(custfld::ApptTax2)->text().toStdString();
        EXPECT_TRUE(form->grdItems[3]->TextMatrix(0, 8).contains(QStringLiteral("Provincial")))
            << form->grdItems[3]->TextMatrix(0, 8).toStdString();
        ShowInvoice("1", "900");
        ASSERT_TRUE(Box(custfld::InvoiceTax2)->isVisible());
        EXPECT_TRUE(Label(custfld::InvoiceTax2)->text().contains(name))
            << Label(custfld::InvoiceTax2)->text().toStdString();
    }
    EXPECT_EQ(Messages(), QStringList());
}

namespace {

// A product of that key and name (UTF-8), serial M-<key>, 4 each, no stock kept.
QString ProductInsert(int id, const char* name)
{
    return QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, "
                          "prdUseTax1, prdUseTax2, prdObsolete) VALUES (%1, '%2', 'M-%1', 4, 0, 0, 0, 0, 0)")
        .arg(id)
        .arg(QString::fromUtf8(name));
}

}  // namespace

// The Invoice tab's product list and the Appointment tab's service list in
// the main window at 1024 x 768, in each desk font: a name with marks above
// its capitals shows them whole in every row of the list dropped down, the
// first included; a service of 83 characters chosen leaves the box its place
// and width, its Add button and its rate in sight, and shows from its start,
// while the list dropped down is as wide as that name.
TEST_F(InvoiceLines, ThePanelsBoxesShowWholeNamesInTheirPlaceInTheMainWindow)
{
    const QString longService = QStringLiteral(
        "Komplettpflege Gro\u00DFhund mit Entfilzung, Krallenschnitt, Ohrenreinigung und Parf\u00FCm 1");
    ASSERT_EQ(longService.size(), 83);
    const char* const marked[] = {"\u00C4rmel \u00D6ko", "\u00D6lfrei", "\u00C9clat", "\u010Aospicua"};
    QStringList inserts;
    for (int i = 0; i < 4; ++i) {
        inserts << ProductInsert(21 + i, marked[i]);
        inserts << QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, "
                                  "srvUseTax2, srvObsolete) VALUES (%1, '%2', 1, 5, 0, 0, 0)")
                       .arg(21 + i)
                       .arg(QString::fromUtf8(marked[i]));
    }
    inserts << QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, "
                              "srvUseTax2, srvObsolete) VALUES (30, '%1', 1, 45, 0, 0, 0)")
                   .arg(longService);
    ASSERT_TRUE(ExecSql(dbPath, inserts.join(QLatin1Char(';'))));
    // Chosen as the user chooses: dropped down by keys, the row reached by
    // the arrows, Enter; then Tab leaves the box.
    const auto choose = [](QComboBox* cbo, const QString& text) {
        cbo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cbo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = cbo->view();
        EXPECT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < cbo->findText(text); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(cbo->currentText(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(cbo->lineEdit()->hasFocus());
    };
    InEachDeskFont([&](InMainWindow& shell) {
        QComboBox* product = form->cboProduct;
        ASSERT_TRUE(product->isEnabled());
        product->showPopup();
        QStringList cut = enginetest::RowsCuttingGlyphs(product->view());
        EXPECT_TRUE(cut.isEmpty()) << "products: " << cut.join(QLatin1Char('\n')).toStdString();
        product->hidePopup();
        ShowAppt("1", "501");
        QComboBox* service = form->cboService;
        ASSERT_TRUE(service->isEnabled());
        QPushButton* add = form->cmdAddService;
        const QRect place = service->geometry();
        service->showPopup();
        cut = enginetest::RowsCuttingGlyphs(service->view());
        EXPECT_TRUE(cut.isEmpty()) << "services: " << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(service->view()->viewport()->width(), service->view()->fontMetrics().horizontalAdvance(longService));
        EXPECT_LE(service->view()->window()->width(), service->screen()->availableGeometry().width());
        service->hidePopup();
        choose(service, longService);
        EXPECT_EQ(service->geometry(), place);
        EXPECT_LE(service->geometry().right(), add->geometry().left());
        // The button and the rate whole within the panel and the window.
        for (QWidget* w : {static_cast<QWidget*>(add), static_cast<QWidget*>(form->txtService[0])}) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(form->fraAddService->rect().contains(w->geometry())) << w->objectName().toStdString();
            const QRect inWindow(w->mapTo(&shell.main, QPoint(0, 0)), w->size());
            EXPECT_TRUE(shell.main.rect().contains(inWindow)) << w->objectName().toStdString();
        }
        EXPECT_FALSE(enginetest::TextCut(form->txtService[0])) << form->txtService[0]->text().toStdString();
        EXPECT_EQ(service->lineEdit()->cursorPosition(), 0);
        EXPECT_LT(service->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                  service->lineEdit()->fontMetrics().averageCharWidth());
    });
}

// The Invoice tab's Product box in the main window at 1024 x 768, in each desk
// font: a product with marks above its capitals, chosen, shows on as many
// pixel lines as the same name drawn freely, and the product entry stands
// clear of the invoice's totals and of the Print button.
TEST_F(InvoiceLines, TheProductBoxShowsTheMarksAboveCapitalsWhole)
{
    const char* const marked[] = {"\u00D6lfrei", "\u00C9clat", "\u00C4rmel \u00D6ko", "\u010Aospicua"};
    QStringList inserts;
    for (int i = 0; i < 4; ++i)
        inserts << ProductInsert(21 + i, marked[i]);
    ASSERT_TRUE(ExecSql(dbPath, inserts.join(QLatin1Char(';'))));
    InEachDeskFont([&](InMainWindow&) {
        QComboBox* product = form->cboProduct;
        ASSERT_TRUE(product->isVisible());
        QLineEdit* edit = product->lineEdit();
        for (const char* name : marked) {
            const QString text = QString::fromUtf8(name);
            product->setCurrentIndex(product->findText(text));
            QApplication::processEvents();
            ASSERT_EQ(edit->text(), text);
            const QImage shot = edit->grab().toImage();
            const int shown = enginetest::InkLines(shot, QRect(QPoint(0, 0), edit->size()));
            EXPECT_EQ(shown, enginetest::FreeInkLines(text, edit->font(), shot.devicePixelRatio()))
                << name << " in a text field of " << edit->height() << " px";
        }
        const QStringList faults = enginetest::LayoutFaults(form->fraAddProduct);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        const QRect entry = form->fraAddProduct->geometry();
        for (QWidget* w : {static_cast<QWidget*>(form->cmdPrintInvoice), form->FieldControl(Index(custfld::InvoiceSubTotal)),
                           static_cast<QWidget*>(form->lblData.value(Index(custfld::InvoiceSubTotal))),
                           static_cast<QWidget*>(form->grdItems[1])})
            EXPECT_FALSE(entry.intersects(w->geometry())) << enginetest::Describe(w).toStdString();
    });
}

// The customers screen in the main window at 1024 x 768, in each desk font,
// with customers, a pet and products whose names carry marks above their
// capitals: as the screen opens, the customers list has the focus and frames
// its first row, whose names show whole within the frame; so does every row
// of the list made current, and every line of the invoice's appointments and
// products, each on the same pixel lines as without the focus and on as many
// as the name drawn freely.
TEST_F(InvoiceLines, TheFramedRowsShowTheMarksAboveCapitalsWhole)
{
    const char* const marked[] = {"\u00C4rmel \u00D6ko", "\u00D6lfrei", "\u00C9clat", "\u010Aospicua"};
    QStringList inserts;
    for (int i = 0; i < 4; ++i)
        inserts << ProductInsert(21 + i, marked[i])
                << QStringLiteral("INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, "
                                  "ipdTotal) VALUES (900, %1, 1, 4, 4)").arg(21 + i);
    inserts << QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstIsInactive) VALUES "
                              "(2, '\u017Dofie', 'Abela', 0), (3, '\u017Dofie', '\u00C4rmelberger', 0), "
                              "(4, '\u010Aospicua', '\u0120rech', 0), (5, '\u00C9lodie', '\u0178oda', 0)")
            << QStringLiteral("UPDATE Pet SET petName = '\u0176ystwyth \u00C5sa' WHERE petId = 10");
    ASSERT_TRUE(ExecSql(dbPath, inserts.join(QLatin1Char(';'))));
    for (const char* family : enginetest::GlyphFonts) {
        SCOPED_TRACE(family);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        OpenScreen();
        InMainWindow shell(form);
        FlexGrid* customers = form->grdData[0];
        ASSERT_EQ(customers->TextMatrix(1, 1), QStringLiteral("\u017Dofie"));
        EXPECT_EQ(QApplication::focusWidget(), customers);
        EXPECT_EQ(customers->Row(), 1);
        for (const int col : {1, 2}) {
            const QString cut = enginetest::CurrentRowCut(customers, col);
            EXPECT_TRUE(cut.isEmpty()) << "as the screen opens: " << cut.toStdString();
        }
        for (const int col : {1, 2}) {
            const QStringList cut = enginetest::RowsCuttingGlyphsWhenCurrent(customers, col);
            EXPECT_TRUE(cut.isEmpty()) << "customers: " << cut.join(QLatin1Char('\n')).toStdString();
        }
        ShowInvoice("1", "900");
        ASSERT_EQ(form->grdItems[1]->Rows(), 5);
        for (FlexGrid* lines : form->grdItems) {
            if (!lines->isVisible())
                continue;
            const QStringList cut = enginetest::RowsCuttingGlyphsWhenCurrent(lines, 2);
            EXPECT_TRUE(cut.isEmpty()) << lines->objectName().toStdString() << ": "
                                       << cut.join(QLatin1Char('\n')).toStdString();
        }
        delete form.data();
    }
}

// The customers screen in the main window at 1024 x 768 in de_CH, in DejaVu
// Sans and IPA Gothic: a customer whose only invoice is of 11'019'999.99
// francs shows that row and its whole amount with no sideways bar over it;
// the next customer's small invoice has its columns fitted to it again.
TEST_F(InvoiceLines, TheInvoicesListFitsEachCustomersInvoicesInTheMainWindow)
{
    const QString small = Db("SELECT 'UPDATE Invoice SET invSubTotal = ' || invSubTotal || ', invTotal = ' || "
                             "invTotal || ' WHERE invId = 901' FROM Invoice WHERE invId = 901");
    const QString big = QStringLiteral("UPDATE Invoice SET invSubTotal = -99999999.99, invTotal = -99999999.99 "
                                       "WHERE invId = 901");
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
    for (const char* family : {"DejaVu Sans", "IPAGothic"}) {
        SCOPED_TRACE(family);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        const auto widths = [](const FlexGrid* g) {
            QList<int> out;
            for (int c = 0; c < g->Cols(); ++c)
                out << g->columnWidth(c);
            return out;
        };
        // The small invoices' columns with no large invoice anywhere.
        ASSERT_TRUE(ExecSql(dbPath, small));
        QList<int> fitted;
        {
            // A long tax name widens the tab page; the lists take what is left.
            Open(true, true, enginetest::LongTaxName, QStringLiteral("PST"));
            InMainWindow shell(form);
            ChooseRow(0, RowOf(0, 0, "1"));
            QApplication::processEvents();
            fitted = widths(form->grdData[4]);
            delete form.data();
        }
        ASSERT_TRUE(ExecSql(dbPath, big));
        Open(true, true, enginetest::LongTaxName, QStringLiteral("PST"));
        InMainWindow shell(form);
        FlexGrid* g = form->grdData[4];
        for (const char* customer : {"1", "40000", "1"}) {
            SCOPED_TRACE(customer);
            ChooseRow(0, RowOf(0, 0, customer));
            QApplication::processEvents();
            ASSERT_GE(g->Rows(), 2);
            // Every shown cell of the row whole and in sight, above any bar.
            const QRect room = g->viewport()->rect();
            const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->columnWidth(c) <= 0 || g->isColumnHidden(c) || g->TextMatrix(1, c).isEmpty())
                    continue;
                EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(1, c)) + margin, g->columnWidth(c))
                    << g->TextMatrix(1, c).toStdString();
                const QRect cell = g->visualRect(g->model()->index(0, c));
                EXPECT_TRUE(room.contains(cell)) << g->TextMatrix(1, c).toStdString() << " "
                                                 << enginetest::ColumnWidths(g).toStdString();
            }
            const QScrollBar* bar = g->horizontalScrollBar();
            if (bar->isVisible()) {
                const QRect barAt(bar->mapTo(g, QPoint(0, 0)), bar->size());
                const QRect rowAt(g->viewport()->mapTo(g, g->visualRect(g->model()->index(0, 0)).topLeft()),
                                  QSize(1, g->rowHeight(0)));
                EXPECT_GT(barAt.top(), rowAt.bottom());
            }
        }
        // The small invoice's columns as they were before the big one.
        EXPECT_EQ(widths(g), fitted) << enginetest::ColumnWidths(g).toStdString();
        delete form.data();
    }
    QLocale::setDefault(previous);
}

// As the program opens it, built inside a main window that is not maximised
// (960 x 720 on a screen of 1024 x 768), in de_CH, with both taxes under long
// names: the tab page widens no further than the document area holds (its
// entry panel aside), so the window is not narrowed to the area afterwards at
// the lists' expense, and the invoice of 11'019'999.99 francs shows whole
// with no sideways bar.
TEST_F(InvoiceLines, TheListsKeepTheirRoomWhenTheTabPageWidensInTheMainWindow)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Invoice SET invSubTotal = 10204999.99, invTax = 815000, "
                                               "invTotal = 11019999.99 WHERE invId = 901")));
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
    enginetest::UsingFont font("DejaVu Sans");
    ASSERT_TRUE(font.installed);
    basMain::Session().sopUseTax1 = true;
    basMain::Session().sopUseTax2 = true;
    basMain::Session().sopTax1Name = enginetest::LongTaxName;
    basMain::Session().sopTax2Name = QStringLiteral("Kantonssteuer");
    delete form.data();
    {
        frmMain main;
        cmnResource::LoadLocalizedResources(&main, QStringLiteral("Quorvel"));
        main.resize(960, 720);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        QMdiSubWindow* window = main.AddScreen(form);
        ASSERT_TRUE(form->IsLoaded()) << Messages().join("\n").toStdString();
        form->setPEditMode(EditView);
        QApplication::processEvents();
        EXPECT_LE(window->width(), main.mdiArea()->viewport()->width());
        // The service entry panel keeps its room: none of its buttons cut.
        EXPECT_LE(form->fraAddService->geometry().right(), form->fraAddService->parentWidget()->width());
        ChooseRow(0, RowOf(0, 0, "40000"));
        QApplication::processEvents();
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            FlexGrid* g = form->grdData[k];
            int total = 0;
            for (int c = 0; c < g->Cols(); ++c)
                total += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            EXPECT_LE(total, g->viewport()->width()) << enginetest::ColumnWidths(g).toStdString();
            EXPECT_FALSE(g->horizontalScrollBar()->isVisible()) << enginetest::ColumnWidths(g).toStdString();
        }
        FlexGrid* g = form->grdData[4];
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        QStringList totals;
        for (int r = 1; r < g->Rows(); ++r) {
            totals << g->TextMatrix(r, 4);
            for (int c = 0; c < g->Cols(); ++c)
                if (g->columnWidth(c) > 0 && !g->TextMatrix(r, c).isEmpty())
                    EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(r, c)) + margin, g->columnWidth(c))
                        << g->TextMatrix(r, c).toStdString();
        }
        EXPECT_TRUE(totals.join(QLatin1Char('|')).contains(QStringLiteral("11\u2019019\u2019999.99")))
            << totals.join(QLatin1Char('|')).toStdString();
        delete form.data();
    }
    QLocale::setDefault(previous);
}

// With the first tax switched off (the second in use or not), an appointment
// or an invoice that carries an amount of the first tax shows it (the
// appointment's field and its services' column too), under its stored name, so
// that the figures shown add up to the total; a record without it keeps to
// the taxes in use.
TEST_F(InvoiceLines, ARecordCarryingTheFirstTaxShowsItWhateverTheTaxesInUse)
{
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "UPDATE SystemOptions SET sopTax1Name = 'Sales Tax';"
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0.67, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0.67, aptTotalCost = 7.75 WHERE aptId = 502;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (502, 1, 1, 6.71, 6.71, 5.5, 0.37, 10, 0.67, 7.75);"
        "UPDATE Invoice SET invSubTotal = 6.71, invTax = 0.37, invTax2 = 0.67, invTotal = 7.75 WHERE invId = 900;")));
    for (const bool tax2 : {false, true}) {
        SCOPED_TRACE(tax2);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE SystemOptions SET sopUseTax1 = 0, sopUseTax2 = %1;")
                                        .arg(tax2 ? -1 : 0)));
        // As a start reads it: the first tax's name also while it is off.
        basMain::Session().sopTax1Name.clear();
        ASSERT_TRUE(basMain::GetSystemConfig()) << Messages().join("\n").toStdString();
        ASSERT_FALSE(basMain::Session().sopUseTax1);
        Reopen();
        ShowAppt("1", "501");
        EXPECT_FALSE(Box(custfld::ApptTax1)->isVisible());
        EXPECT_EQ(form->grdItems[3]->columnWidth(5), 0);
        ChooseRow(3, RowOf(3, 0, "502"));
        ASSERT_EQ(Value(1500), QStringLiteral("502"));
        EXPECT_TRUE(Box(custfld::ApptTax1)->isVisible());
        EXPECT_TRUE(Label(custfld::ApptTax1)->isVisible());
        EXPECT_TRUE(Label(custfld::ApptTax1)->text().contains(QStringLiteral("Sales Tax")))
            << Label(custfld::ApptTax1)->text().toStdString();
        EXPECT_EQ(Money(Value(custfld::ApptTax1)), zx::Currency::fromRaw(3700));
        EXPECT_GT(form->grdItems[3]->columnWidth(5), 0);
        EXPECT_EQ(Money(form->grdItems[3]->TextMatrix(1, 5)), zx::Currency::fromRaw(3700));
        EXPECT_EQ(ShownSum({custfld::ApptSubTotal, custfld::ApptTax1, custfld::ApptTax2}), Money(Value(custfld::ApptTotal)));
        ChooseRow(3, RowOf(3, 0, "503"));
        EXPECT_FALSE(Box(custfld::ApptTax1)->isVisible());
        EXPECT_EQ(form->grdItems[3]->columnWidth(5), 0);

        ShowInvoice("1", "903");
        EXPECT_FALSE(Box(custfld::InvoiceTax1)->isVisible());
        ChooseRow(4, RowOf(4, 0, "900"));
        ASSERT_EQ(Value(2000), QStringLiteral("900"));
        EXPECT_TRUE(Box(custfld::InvoiceTax1)->isVisible());
        EXPECT_TRUE(Label(custfld::InvoiceTax1)->isVisible());
        EXPECT_TRUE(Label(custfld::InvoiceTax1)->text().contains(QStringLiteral("Sales Tax")))
            << Label(custfld::InvoiceTax1)->text().toStdString();
        EXPECT_FALSE(Box(custfld::InvoiceTax1)->geometry().intersects(Box(custfld::InvoiceTax2)->geometry()));
        EXPECT_EQ(ShownSum({custfld::InvoiceSubTotal, custfld::InvoiceTax1, custfld::InvoiceTax2}),
                  Money(Value(custfld::InvoiceTotal)));
        ChooseRow(4, RowOf(4, 0, "903"));
        EXPECT_FALSE(Box(custfld::InvoiceTax1)->isVisible());
    }
    EXPECT_EQ(Messages(), QStringList());
}

namespace {

// A button pressed as the user presses it: a left click on it.
void Click(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The rows an invoice's line change may touch: the appointments' invoices, the
// product lines, the stock and every invoice's figures and marks.
const char* InvoiceLinesState =
    "SELECT (SELECT group_concat(aptId || ':' || ifnull(aptInvoiceId, '-'), ',') FROM Appointment) || ' / ' || "
    "ifnull((SELECT group_concat(ipdInvId || ':' || ipdProductId || ':' || ipdQuantity, ',') FROM InvoiceProducts), "
    "'') || ' / ' || (SELECT group_concat(prdId || ':' || prdOnHand || ':' || ifnull(prdNbrSold, 0), ',') FROM "
    "Product) || ' / ' || (SELECT group_concat(invId || ':' || invTotal || ':' || invSubTotal || ':' || invTax || ':' "
    "|| invTax2 || ':' || invHasPrinted || ':' || ifnull(invFinExported, ''), ',') FROM Invoice)";

}  // namespace

// Desk A's Invoice tab shows invoice 1001 (900) with its printed box clear;
// desk B prints and exports it. Each line change of desk A's tab, by clicks in
// the main window (the ordinary question answered Yes where one is asked), is
// refused with nothing written, stock included: the tab says why and shows the
// invoice as stored (printed, its lines and figures). The same click again asks
// 5022, and Yes writes the change on the printed invoice.
TEST_F(InvoiceLines, ALineChangeOfAnInvoicePrintedElsewhereWaitsForTheUsersYes)
{
    struct Change {
        const char* name;
        int addOrRemove;  // 0 add, 1 remove
        int index;        // 0 appointments, 1 products
        int question;     // the tab's question while it reads the invoice as not printed; 0 none
    };
    const Change changes[] = {
        {"Add Product", 0, 1, 0},
        {"Add Appt...", 0, 0, 0},
        {"Remove Product", 1, 1, 5027},
        {"Remove Appt", 1, 0, 5019},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "DELETE FROM InvoiceProducts; UPDATE Product SET prdOnHand = 10, prdNbrSold = 0 WHERE prdId = 1;"
            "UPDATE Appointment SET aptInvoiceId = NULL WHERE aptId IN (501, 502, 503);"
            "UPDATE Appointment SET aptInvoiceId = 900 WHERE aptId = 504;"
            "UPDATE Invoice SET invHasPrinted = 0, invFinExported = NULL, invSubTotal = 40, invTax = 0, invTax2 = 0, "
            "invTotal = 40 WHERE invId = 900;")));
        if (c.addOrRemove == 1 && c.index == 1) {
            zx::Currency sub, t1, t2;
            formengine::AppDb().AddProductToInvoice(900, 1, 2, zx::Currency::fromUnits(20), 1, sub,
                                                    zx::Currency::fromUnits(10), zx::Currency::fromUnits(5), false,
                                                    t1, t2);
        }
        OpenScreen();
        {
            keystest::InMainWindow shell(form);
            ShowInvoice("1", "900");
            ASSERT_EQ(Value(custfld::InvoicePrinted), QStringLiteral("False"));
            // Desk B prints the invoice and exports it.
            ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Invoice SET invHasPrinted = -1, invFinExported = "
                                                       "'2024-05-06 18:00:00' WHERE invId = 900")));
            const QString asStored = Db(InvoiceLinesState);
            QPushButton* button = c.addOrRemove == 0 ? form->cmdAddInvoiceItem[c.index] : form->cmdDeleteInvoiceItem[c.index];
            const auto act = [&] {
                if (c.addOrRemove == 0 && c.index == 1)
                    EnterProduct(1, "1", "20.00");
                if (c.addOrRemove == 0 && c.index == 0)
                    WhenTheDialogShows([](frmAddInvoiceItems& d) {
                        d.grdInvoiceItems->SetRow(1);
                        d.grdInvoiceItems_DblClick();
                        d.cmdOK->click();
                    });
                Click(button);
            };
            prompter->asked.clear();
            prompter->defaultAnswer = zx::mb::Yes;
            act();
            QStringList expected;
            if (c.question)
                expected << quorvel::GetResourceString(c.question);
            expected << quorvel::GetResourceString(5277);
            EXPECT_EQ(Messages(), expected);
            EXPECT_EQ(Db(InvoiceLinesState), asStored);
            // Shown as stored: printed, its lines and its figures, nothing to save.
            EXPECT_EQ(Value(custfld::InvoicePrinted), QStringLiteral("True"));
            EXPECT_EQ(GridColumn(form->grdItems[0], 0), QStringList{"504"});
            EXPECT_EQ(GridColumn(form->grdItems[1], 1),
                      c.addOrRemove == 1 && c.index == 1 ? QStringList{"1"} : QStringList{QString()});
            ExpectTotalsStored("900");
            EXPECT_EQ(form->pEditMode(), EditView);
            EXPECT_FALSE(form->pDataEntered());

            // Asked now as a printed invoice: Yes writes it, still printed and exported.
            prompter->asked.clear();
            act();
            prompter->defaultAnswer = zx::mb::OK;
            EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5022)});
            EXPECT_NE(Db(InvoiceLinesState), asStored);
            EXPECT_EQ(Db("SELECT invHasPrinted || ifnull(invFinExported, '') FROM Invoice WHERE invId = 900"),
                      QStringLiteral("-12024-05-06 18:00:00"));
            ExpectTotalsStored("900");
            const QString stock = Db("SELECT prdOnHand || '/' || prdNbrSold FROM Product WHERE prdId = 1");
            if (c.index == 1)
                EXPECT_EQ(stock, c.addOrRemove == 0 ? QStringLiteral("9/1") : QStringLiteral("10/0"));
            else
                EXPECT_EQ(stock, QStringLiteral("10/0"));
            EXPECT_EQ(Db("SELECT ifnull(aptInvoiceId, '-') FROM Appointment WHERE aptId = 501"),
                      c.addOrRemove == 0 && c.index == 0 ? QStringLiteral("900") : QStringLiteral("-"));
            EXPECT_EQ(Db("SELECT ifnull(aptInvoiceId, '-') FROM Appointment WHERE aptId = 504"),
                      c.addOrRemove == 1 && c.index == 0 ? QStringLiteral("-") : QStringLiteral("900"));
            delete form.data();
        }
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// Desk A's tab shows invoice 1001 with Rex's appointment of 4/1 (504); desk B
// takes it off and bills it on its own invoice 1005, printed and exported.
// Desk A's Remove Appt, Yes: the appointment stays on 1005, neither invoice
// changes, the tab says so and shows 1001 as stored, and Add Appt... does not
// offer the appointment again. The same from the Customers screen opened from
// the main menu and from the one the calendar's "View in C and P" opens.
TEST_F(InvoiceLines, AnAppointmentTakenOffThisInvoiceElsewhereStaysWhereDeskBLeftIt)
{
    struct WayIn {
        const char* name;
        std::function<void()> open;
    };
    const WayIn ways[] = {
        {"Customers from the main menu", [&] { ShowInvoice("1", "900"); }},
        {"View in C and P",
         [&] {
             ASSERT_TRUE(form->PrepareForSearch());
             ASSERT_TRUE(form->ApptIdSearch(10, 504));
             form->tabData->setCurrentIndex(4);
             ChooseRow(4, RowOf(4, 0, "900"));
             ASSERT_EQ(Value(2000), QStringLiteral("900"));
         }},
    };
    for (const WayIn& w : ways) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "DELETE FROM Invoice WHERE invId = 904; UPDATE Appointment SET aptInvoiceId = 900 WHERE aptId = 504;"
            "UPDATE Invoice SET invSubTotal = 40, invTotal = 40 WHERE invId = 900;")));
        OpenScreen();
        {
            keystest::InMainWindow shell(form);
            w.open();
            ASSERT_EQ(GridColumn(form->grdItems[0], 0), QStringList{"504"});
            // Desk B: 504 off 1001 and on its invoice 1005, printed and exported.
            ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
                "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal, invHasPrinted, "
                "invFinExported) VALUES (904, 1005, 1, '2024-05-06 00:00:00', 40, 40, -1, '2024-05-06 12:00:00');"
                "UPDATE Appointment SET aptInvoiceId = 904 WHERE aptId = 504;"
                "UPDATE Invoice SET invSubTotal = 0, invTotal = 0 WHERE invId = 900;")));
            const QString asDeskBLeftIt = Db(InvoiceLinesState);
            prompter->asked.clear();
            prompter->defaultAnswer = zx::mb::Yes;
            Click(form->cmdDeleteInvoiceItem[0]);
            prompter->defaultAnswer = zx::mb::OK;
            EXPECT_EQ(Messages(), (QStringList{quorvel::GetResourceString(5019), quorvel::GetResourceString(5278)}));
            EXPECT_EQ(Db(InvoiceLinesState), asDeskBLeftIt);
            EXPECT_EQ(Db("SELECT aptInvoiceId FROM Appointment WHERE aptId = 504"), QStringLiteral("904"));
            // 1001 as stored: no appointment, nothing to remove, its figures 0.
            EXPECT_EQ(GridColumn(form->grdItems[0], 0), QStringList{QString()});
            EXPECT_FALSE(form->cmdDeleteInvoiceItem[0]->isEnabled());
            EXPECT_EQ(Money(Value(2050)), zx::Currency());
            ExpectTotalsStored("900");
            EXPECT_EQ(form->pEditMode(), EditView);
            // Not offered again for 1001.
            QStringList listed;
            WhenTheDialogShows([&](frmAddInvoiceItems& d) {
                listed = GridColumn(d.grdInvoiceItems, 1);
                d.cmdCancel->click();
            });
            Click(form->cmdAddInvoiceItem[0]);
            EXPECT_EQ(listed, (QStringList{"501", "502", "503"}));
            EXPECT_EQ(Db(InvoiceLinesState), asDeskBLeftIt);
            delete form.data();
        }
    }

    // One desk: the calendar's "View in C and P" screen shows 1001 with 504;
    // the Customers screen from the main menu takes 504 off 1001 first. The
    // first screen's Remove Appt then changes nothing.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "DELETE FROM Invoice WHERE invId = 904; UPDATE Appointment SET aptInvoiceId = 900 WHERE aptId = 504;"
        "UPDATE Invoice SET invSubTotal = 40, invTotal = 40 WHERE invId = 900;")));
    OpenScreen();
    {
        keystest::InMainWindow shell(form);
        ways[1].open();
        QPointer<frmMasterChildren> viewInCandP = form;
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(2);
        form->resize(1000, 700);
        ASSERT_TRUE(form->Load());
        form->show();
        form->setPEditMode(EditView);
        ShowInvoice("1", "900");
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        Click(form->cmdDeleteInvoiceItem[0]);
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5019)});
        ASSERT_EQ(Db("SELECT ifnull(aptInvoiceId, '-') FROM Appointment WHERE aptId = 504"), QStringLiteral("-"));
        delete form.data();
        form = viewInCandP;
        const QString asLeft = Db(InvoiceLinesState);
        prompter->asked.clear();
        Click(form->cmdDeleteInvoiceItem[0]);
        prompter->defaultAnswer = zx::mb::OK;
        EXPECT_EQ(Messages(), (QStringList{quorvel::GetResourceString(5019), quorvel::GetResourceString(5278)}));
        EXPECT_EQ(Db(InvoiceLinesState), asLeft);
        EXPECT_EQ(GridColumn(form->grdItems[0], 0), QStringList{QString()});
        delete form.data();
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}

// A product or a service another desk deleted after the screen listed it:
// chosen, or added after it was chosen, the screen says it was deleted (no
// raw error box) and nothing is stored: no line, no stock moved, no totals.
TEST_F(InvoiceLines, AProductOrServiceDeletedElsewhereIsSaidSoAndNothingIsStored)
{
    const QString deleted =
        QStringLiteral("This product no longer exists; it was deleted after it was listed here. Nothing was stored.");
    const QString serviceDeleted =
        QStringLiteral("This service no longer exists; it was deleted after it was listed here. Nothing was stored.");
    const char* state = "SELECT (SELECT count(*) FROM InvoiceProducts) || '/' || (SELECT count(*) FROM "
                        "AppointmentServices) || '/' || (SELECT group_concat(invTotal, ',') FROM Invoice) || '/' || "
                        "(SELECT group_concat(ifnull(aptTotalCost, ''), ',') FROM Appointment) || '/' || "
                        "(SELECT group_concat(prdOnHand, ',') FROM Product)";
    struct Case {
        const char* name;
        bool chosenFirst;  // chosen before desk B deleted it
        bool service;
    };
    const Case cases[] = {
        {"product chosen, then deleted, then Add Product", true, false},
        {"product deleted, then chosen", false, false},
        {"service chosen, then deleted, then Add/Update", true, true},
        {"service deleted, then chosen", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
            "INSERT OR IGNORE INTO Product (prdId, prdDescr, prdSerialNbr, prdRetail, prdOnHand, prdUseInventory, "
            "prdUseTax1, prdUseTax2, prdObsolete) VALUES (1, 'Shampoo', 'SH-1', 20, 10, -1, -1, -1, 0);"
            "INSERT OR IGNORE INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1, srvUseTax2, "
            "srvObsolete) VALUES (1, 'Full Groom', 1, 50, -1, -1, 0);")));
        OpenScreen();
        {
            keystest::InMainWindow shell(form);
            QComboBox* combo = nullptr;
            if (c.service) {
                ShowAppt("1", "501");
                combo = basApptService::cboService(*form);
            } else {
                ShowInvoice("1", "900");
                combo = form->cboProduct;
            }
            const auto choose = [&] {
                // Chosen from the list as the user chooses it.
                combo->setFocus();
                combo->setCurrentIndex(combo->findText(c.service ? QStringLiteral("Full Groom")
                                                                 : QStringLiteral("Shampoo")));
                emit combo->activated(combo->currentIndex());
                QApplication::processEvents();
            };
            if (c.chosenFirst)
                choose();
            ASSERT_TRUE(ExecSql(dbPath, c.service ? QStringLiteral("DELETE FROM Service WHERE srvId = 1")
                                                  : QStringLiteral("DELETE FROM Product WHERE prdId = 1")));
            const QString before = Db(state);
            prompter->asked.clear();
            if (!c.chosenFirst)
                choose();
            else
                Click(c.service ? form->cmdAddService : form->cmdAddInvoiceItem[1]);
            EXPECT_EQ(Messages(), QStringList{c.service ? serviceDeleted : deleted});
            EXPECT_EQ(Db(state), before);
            delete form.data();
        }
    }
    EXPECT_EQ(Db("SELECT count(*) FROM ErrorLog"), QStringLiteral("0"));
}
