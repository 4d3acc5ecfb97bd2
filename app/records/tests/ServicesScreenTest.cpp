// The Services screen (form 10) as a shop uses it, on the program's own
// definitions and a real database, offscreen.
#include "RecordsTestSupport.h"
#include "QuorvelStrings.h"
#include "cmnDbExecute.h"
#include "LoadingControls.h"
#include "Regional.h"
#include "RecordList.h"
#include "frmBasic.h"
#include "WidgetFactory.h"
#include "basMain.h"
#include "cmnResource.h"
#include "frmMain.h"
#include <QCheckBox>

#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

using namespace enginetest;
namespace regional = zxcommon::regional;

constexpr int Services = 10;
// Field ids of the services form.
constexpr int Description = 10;
constexpr int ChargeType = 20;
constexpr int Rate = 30;

class ServicesScreenTest : public recordstest::BasicScreenTest<EngineTest> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        session.sopDefaultChargeTypeSid = 1;
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                                    "(1, 'Wash', 1, 20), (2, 'Clip', 1, 45), (3, 'Bath', 2, 30);"));
    }

    void Open() { BasicScreenTest::Open(Services); }
};

TEST_F(ServicesScreenTest, OpensInViewListingTheServicesAndViewsTheFirst)
{
    Open();
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_EQ(basic->ListTitle(), " Services - 3");
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clip", "Wash"}));
    EXPECT_EQ(Value(Description), "Bath");
    EXPECT_EQ(Value(ChargeType), "2");
    EXPECT_EQ(basic->Caption(), "Service: Bath [VIEW]");
    // Showing a record is not an edit.
    EXPECT_FALSE(basic->pDataEntered());
    for (const FieldDef& f : basic->Fields)
        EXPECT_FALSE(f.DataChanged) << f.FieldId;
}

TEST_F(ServicesScreenTest, TheChargeTaxBoxesOfServicesAndProductsShowLongTaxNamesWhole)
{
    const QLocale previous;
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const int form : {Services, 5}) {
            for (const QString& name : {QStringLiteral("PST"), LongTaxName, SolidTaxName}) {
                SCOPED_TRACE(QStringLiteral("%1: form %2, %3").arg(QString::fromLatin1(locale)).arg(form).arg(name).toStdString());
                session.sopUseTax1 = session.sopUseTax2 = true;
                session.sopTax1Name = QStringLiteral("GST");
                session.sopTax2Name = name;
                delete basic.data();
                BasicScreenTest::Open(form);
                basic->show();
                const QStringList faults = LayoutFaults(basic->FieldContainer());
                EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
                EXPECT_TRUE(basic->rect().contains(basic->FieldContainer()->geometry()))
                    << basic->width() << " holds " << basic->FieldContainer()->geometry().right();
                QStringList shown;
                for (const QLabel* l : basic->lblData)
                    if (l->isVisible())
                        shown << l->text().remove(QChar(0x200B));
                EXPECT_TRUE(shown.contains(QStringLiteral("Charge ") + name)) << shown.join("|").toStdString();
            }
        }
    }
    QLocale::setDefault(previous);
}

// An editable combo in VIEW shows a long text from its start, as a text box
// does: the vendor's name, not the end of its phone number.
TEST_F(ServicesScreenTest, AProductsVendorShowsFromItsStart)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Contact (cntId, cntTypeSid, cntCompany, cntPhone) VALUES "
                                "(5, 1, 'Hundesalon Müller-Lüdenscheidt Pet Supplies Ltd', '+49 2351 123456');"
                                "INSERT INTO Product (prdId, prdDescr, prdVendorCid) VALUES (1, 'Shampoo', 5);"));
    BasicScreenTest::Open(5);
    basic->show();
    QComboBox* vendor = basic->cboData.value(basFormActions::LocateByFieldId(*basic, 30));
    ASSERT_NE(vendor, nullptr);
    ASSERT_TRUE(vendor->currentText().startsWith(QStringLiteral("Hundesalon"))) << vendor->currentText().toStdString();
    ASSERT_GT(vendor->lineEdit()->fontMetrics().horizontalAdvance(vendor->currentText()), vendor->lineEdit()->width());
    EXPECT_EQ(vendor->lineEdit()->cursorPosition(), 0);
}

TEST_F(ServicesScreenTest, TypingEditsAndSaveUpdatesTheLineInPlace)
{
    Open();
    basic->lstData->setCurrentRow(1);
    ASSERT_EQ(Value(Description), "Clip");
    TypeInto(Description, "per");
    EXPECT_EQ(basic->pEditMode(), EditEdit);
    EXPECT_TRUE(basic->pDataEntered());
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clipper", "Wash"}));
    EXPECT_EQ(basic->lstData->currentRow(), 1);
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 2"), "Clipper");
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvRate FROM Service WHERE srvId = 2"), "45.0");
}

TEST_F(ServicesScreenTest, NewThenSaveInsertsAtTheSortedPlace)
{
    Open();
    basic->setPEditMode(EditNew);
    EXPECT_EQ(Value(ChargeType), "1");  // the configured default charge type
    TypeInto(Description, "Nails");
    TypeInto(Rate, "12" + regional::DecimalSeparator(regional::UserLocale()) + "50");
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clip", "Nails", "Wash"}));
    EXPECT_EQ(basic->ListTitle(), " Services - 4");  // the count follows the list
    EXPECT_EQ(basic->lstData->currentRow(), 2);
    const QString key = basic->lstData->key(basic->lstData->currentRow()).toString();
    EXPECT_EQ(QueryOne(dbPath, QStringLiteral("SELECT srvDescr || '/' || srvRate || '/' || srvChargeTypeSid "
                                              "FROM Service WHERE srvId = %1").arg(key)),
              "Nails/12.5/1");
}

TEST_F(ServicesScreenTest, UndoShowsTheLastViewedService)
{
    Open();
    basic->lstData->setCurrentRow(2);
    TypeInto(Description, "ing");
    ASSERT_TRUE(basic->Undo());
    EXPECT_EQ(Value(Description), "Wash");
    EXPECT_EQ(basic->pEditMode(), EditView);
}

TEST_F(ServicesScreenTest, DeletingABookedServiceIsRefusedAndDeletesNothing)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO AppointmentServices (apsApptId, apsServiceLid) VALUES (5, 3), (6, 3);"));
    Open();
    ASSERT_EQ(Value(Description), "Bath");
    EXPECT_FALSE(basic->Delete());
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text,
              "This service is on 2 appointment(s) and cannot be deleted; mark it Obsolete instead to keep the history.");
    EXPECT_EQ(prompter->asked[0].style & zx::mb::Exclamation, zx::mb::Exclamation);
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Service"), "3");
    EXPECT_EQ(Lines().size(), 3);
}

TEST_F(ServicesScreenTest, AServiceKeyAbove32767ListsSavesAndDeletes)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) "
                                "VALUES (70000, 'Aroma', 1, 5);"));
    Open();
    ASSERT_EQ(Value(Description), "Aroma");
    EXPECT_EQ(Value(1), "70000");
    TypeInto(Description, "therapy");
    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 70000"), "Aromatherapy");
    ASSERT_TRUE(basic->Delete());
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Service WHERE srvId = 70000"), "0");
    EXPECT_EQ(Value(Description), "Bath");
    EXPECT_EQ(basic->ListTitle(), " Services - 3");
}

TEST_F(ServicesScreenTest, AFailingSaveKeepsTheWindowOpen)
{
    Open();
    basic->show();
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM Service WHERE srvId = 3"));  // gone behind the screen's back
    TypeInto(Description, "tub");
    prompter->answers = {zx::mb::Yes, zx::mb::OK, zx::mb::OK};
    EXPECT_FALSE(basic->close());
    ASSERT_FALSE(basic.isNull());
    EXPECT_TRUE(basic->isVisible());
    EXPECT_EQ(Value(Description), "Bathtub");
    EXPECT_TRUE(basic->pDataEntered());
}

TEST_F(ServicesScreenTest, KeysOfTheRateAndTheDescriptionLimit)
{
    Open();
    {
        basFormSetup::LoadingControlsGuard filling;
        Box(Rate)->clear();
    }
    const QString point = regional::DecimalSeparator(regional::UserLocale());
    TypeInto(Rate, "-1x2" + point + "5");
    EXPECT_EQ(Box(Rate)->text(), "12" + point + "5");

    {
        basFormSetup::LoadingControlsGuard filling;
        Box(Description)->setText(QString(100, QLatin1Char('a')));
    }
    prompter->asked.clear();
    TypeInto(Description, "b");
    EXPECT_EQ(Box(Description)->text().size(), 100);
    ASSERT_EQ(prompter->asked.size(), 1);
    EXPECT_EQ(prompter->asked[0].text,
              "Maximum characters reached; you can't enter more than 100 characters in this field.");
}

// Amounts typed with real keys into the money boxes of Services and Products
// are stored as the box shows them once left, however long their formatted text
// (longer than the box's limit on typing): left with Tab, saved with Enter, or
// saved from the toolbar with the focus still in the box. One that the format's
// rounding takes past the money range is refused (5013) and nothing is stored.
TEST_F(ServicesScreenTest, TypedAmountsAreStoredAsTheBoxShowsThemHoweverLong)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Product (prdId, prdDescr, prdRetail, prdCost) VALUES (1, 'Brush', 1, 1);"));
    formengine::services().DoFormAction = [this](const QString& action, const QString&) {
        if (action == QLatin1String("Save"))
            SaveAsDispatcher();
    };
    struct Amount {
        const char* typed;
        const char* stored;  // null: refused
    };
    const Amount amounts[] = {{"0.01", "0.01"},
                              {"12.345", "12.34"},
                              {"1234.56", "1234.56"},
                              {"1234567.89", "1234567.89"},
                              {"1234567890.12", "1234567890.12"},
                              {"99999999999.99", "99999999999.99"},  // the largest 15 characters hold
                              {"99999999999.999", nullptr}};
    struct Field {
        int form, fieldId;
        const char* select;
    };
    const Field fields[] = {{Services, Rate, "SELECT srvRate FROM Service WHERE srvId = 3"},
                            {5, 40, "SELECT prdRetail FROM Product WHERE prdId = 1"},
                            {5, 50, "SELECT prdCost FROM Product WHERE prdId = 1"}};
    enum class Way { Tab, Enter, Toolbar };
    const QLocale previous;
    for (const char* family : DeskFonts)
    for (const char* locale : {"C", "de_DE", "de_CH", "sv_SE"}) {
        UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        SCOPED_TRACE(family);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = regional::DecimalSeparator(regional::UserLocale());
        for (const Field& field : fields) {
            delete basic.data();
            BasicScreenTest::Open(field.form);
            basic->show();
            basic->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(basic));
            QLineEdit* box = Box(field.fieldId);
            for (const Amount& amount : amounts) {
                for (const Way way : {Way::Tab, Way::Enter, Way::Toolbar}) {
                    SCOPED_TRACE(QStringLiteral("%1, form %2 field %3: %4 by way %5")
                                     .arg(QString::fromLatin1(locale))
                                     .arg(field.form)
                                     .arg(field.fieldId)
                                     .arg(QString::fromLatin1(amount.typed))
                                     .arg(int(way))
                                     .toStdString());
                    const QString before = QueryOne(dbPath, QString::fromLatin1(field.select));
                    prompter->asked.clear();
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, QString::fromLatin1(amount.typed).replace(QLatin1Char('.'), point));
                    if (way == Way::Tab) {
                        QTest::keyClick(box, Qt::Key_Tab);
                        if (amount.stored)
                            SaveAsDispatcher();
                    } else if (way == Way::Enter) {
                        QTest::keyClick(box, Qt::Key_Return);
                        QCoreApplication::processEvents();
                    } else {
                        SaveAsDispatcher();
                    }
                    if (!amount.stored) {
                        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5013)});
                        EXPECT_EQ(QueryOne(dbPath, QString::fromLatin1(field.select)), before);
                        EXPECT_TRUE(box->text().isEmpty()) << box->text().toStdString();
                        continue;
                    }
                    const zx::Currency expected = *zx::Currency::parseDbText(QString::fromLatin1(amount.stored));
                    EXPECT_EQ(Messages(), QStringList());
                    EXPECT_EQ(basic->pEditMode(), EditView);
                    EXPECT_EQ(zx::Currency::parseTyped(box->text()), expected) << box->text().toStdString();
                    EXPECT_FALSE(TextCut(box)) << box->text().toStdString();  // shown whole too
                    EXPECT_EQ(zx::Currency::fromVariant(QueryOne(dbPath, QString::fromLatin1(field.select))),
                              expected);
                }
            }
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(ServicesScreenTest, TypingInTheChargeTypePicksTheMatchingEntryAndEdits)
{
    Open();
    ASSERT_EQ(Value(ChargeType), "2");
    QComboBox* combo = basic->cboData.value(Index(ChargeType));
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_F, Qt::ShiftModifier);
    EXPECT_EQ(combo->currentText(), "Fixed Rate");
    EXPECT_EQ(Value(ChargeType), "1");
    EXPECT_EQ(basic->pEditMode(), EditEdit);
    EXPECT_TRUE(basic->Fields[Index(ChargeType)].DataChanged);
}

TEST_F(ServicesScreenTest, SearchCriteriaWithQuotesAndLongTextFindNothingQuietly)
{
    Open();
    ASSERT_TRUE(basic->PrepareForSearch());
    TypeInto(Description, "O'Brien\\" + QString(60, QLatin1Char('%')));
    prompter->asked.clear();
    EXPECT_FALSE(basic->Search(false));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_EQ(basic->ListTitle(), " Services - 0");
    EXPECT_EQ(QueryOne(dbPath, "SELECT COUNT(*) FROM Service"), "3");
}

class ActivatedScreen : public frmBasic {
public:
    using frmBasic::Activated;
};

TEST_F(ServicesScreenTest, ActivationReloadsAndFocusesTheComboWaitingForANewValue)
{
    basic = new ActivatedScreen;
    basic->setPFormId(Services);
    basic->setPInstance(1);
    ASSERT_TRUE(basic->Load());
    basic->setPEditMode(EditView);
    basic->show();
    const int i = Index(ChargeType);
    QComboBox* combo = basic->cboData.value(i);
    const int before = combo->count();
    // Another screen added a charge type meanwhile and was current.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES (6, 3, 'Per Kilo')"));
    basic->PendingComboRow = i;
    basFormSetup::CurrentForm = nullptr;
    static_cast<ActivatedScreen*>(basic.data())->Activated();
    EXPECT_EQ(combo->count(), before + 1);
    EXPECT_EQ(basic->PendingComboRow, -1);
    EXPECT_EQ(basFormSetup::CurrentForm, static_cast<ScreenForm*>(basic.data()));
}

TEST_F(ServicesScreenTest, RefreshingTheDataListsReloadsTheCombosWithoutAnEdit)
{
    Open();
    QComboBox* combo = basic->cboData.value(Index(ChargeType));
    const int before = combo->count();
    const QString shown = combo->currentText();
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO SystemValues (svlTypeId, svlId, svlValue) VALUES (6, 3, 'Per Kilo')"));
    basic->RefreshDataLists();
    EXPECT_EQ(combo->count(), before + 1);
    EXPECT_GE(combo->findText("Per Kilo"), 0);
    // The record shown keeps its value, and nothing counts as typed.
    EXPECT_EQ(combo->currentText(), shown);
    EXPECT_EQ(basic->pEditMode(), EditView);
    EXPECT_FALSE(basic->pDataEntered());
    EXPECT_FALSE(basic->Fields[Index(ChargeType)].DataChanged);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(ServicesScreenTest, AScreenWithoutReportsTakesThePrintItemsAway)
{
    Open();
    EXPECT_TRUE(menus["mnuFilePrint"]->isVisible());
    QPointer<frmBasic> services = basic;
    basic = new frmBasic;
    basic->setPFormId(16);  // alert types: no reports
    basic->setPInstance(2);
    ASSERT_TRUE(basic->Load());
    basic->setPEditMode(EditView);
    EXPECT_FALSE(menus["mnuFilePrint"]->isVisible());
    EXPECT_FALSE(menus["mnuFilePrintPreview"]->isVisible());
    delete services;
}

// Another workstation holds the database while a service is saved: the wait
// shows the busy pointer and a status text, then a plain message; the edit
// stays on the screen, no error-log row is written for it and nothing waits
// again. An error of another kind reported meanwhile keeps its log row, written
// once the database is free. Then the same save goes through.
TEST_F(ServicesScreenTest, SaveWhileAnotherWorkstationHoldsTheDatabase)
{
    basFormSetup::InstallLockWaitFeedback();
    QStringList shown;  // every status text, in order
    formengine::services().SetStatusBarText = [&](int panel, const QString& text) {
        status[panel] = text;
        shown << text;
    };
    Open();
    basic->lstData->setCurrentRow(1);
    TypeInto(Description, "per");
    {
        testsupport::WriteLockHolder holder(dbPath);
        ASSERT_TRUE(holder.held());
        EXPECT_FALSE(SaveAsDispatcher());
        // The statement has ended; the program is not yet back in its event loop.
        EXPECT_TRUE(basFormSetup::LockWaitShown());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_TRUE(shown.contains(quorvel::GetResourceString(8071))) << shown.join(" | ").toStdString();
        EXPECT_EQ(Messages(QStringLiteral("message")), QStringList{quorvel::Message(8072)});
        EXPECT_EQ(basic->pEditMode(), EditEdit);
        EXPECT_EQ(Value(Description), "Clipper");
        EXPECT_TRUE(basic->pDataEntered());

        basFormSetup::ReportError(3265, QStringLiteral("Item not found in this collection."), QStringLiteral("src"),
                                  QStringLiteral("frmBasic"), QStringLiteral("Test"), 1);
        EXPECT_EQ(GenericDbSql::PendingErrorLogRows(), 1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(basFormSetup::LockWaitShown());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(shown.last(), session.sReadyText);
    }
    for (QDeadlineTimer deadline(10000); GenericDbSql::PendingErrorLogRows() > 0 && !deadline.hasExpired();)
        QTest::qWait(50);
    EXPECT_EQ(QueryOne(dbPath, "SELECT count(*) || ' ' || max(errCode) FROM ErrorLog"), "1 3265");

    ASSERT_TRUE(SaveAsDispatcher());
    EXPECT_EQ(QueryOne(dbPath, "SELECT srvDescr FROM Service WHERE srvId = 2"), "Clipper");
    EXPECT_EQ(Lines(), (QStringList{"Bath", "Clipper", "Wash"}));
    cmnDbExecute::SetLockWaitObserver({});
}

// A price the screen shows in exactly as many characters as the Rate box takes
// (15) is typed over whole, as a longer one is: "9 999 999,99 kr" in Swedish,
// "$123,456,789.01" in C; the new price is stored. A box the user filled by
// typing still refuses the next key over a selection, with 5081.
TEST_F(ServicesScreenTest, AShownPriceFillingTheRateBoxIsTypedOverAndATypedFullOneRefuses)
{
    struct Case {
        const char *locale, *stored, *shown, *typed, *filled;
    };
    const Case cases[] = {
        {"sv_SE", "9999999.99", "9\u00a0999\u00a0999,99\u00a0kr", "12,5", "000001234567,89"},
        {"C", "123456789.01", "$123,456,789.01", "12.5", "000001234567.89"},
    };
    const QString full = quorvel::Message(5081, QStringLiteral("15"));
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("UPDATE Service SET srvRate = %1 WHERE srvId = 1").arg(c.stored)));
        delete basic.data();
        Open();
        basic->show();
        basic->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(basic));
        basic->lstData->setCurrentRow(2);
        ASSERT_EQ(Value(Description), "Wash");
        QLineEdit* rate = Box(Rate);
        ASSERT_EQ(rate->text(), QString::fromUtf8(c.shown));
        ASSERT_EQ(rate->text().size(), 15);

        // The shown price, selected whole and typed over.
        prompter->asked.clear();
        rate->setFocus();
        QCoreApplication::processEvents();
        rate->selectAll();
        QTest::keyClicks(rate, QString::fromLatin1(c.typed));
        EXPECT_EQ(rate->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(Messages(), QStringList());
        ASSERT_TRUE(SaveAsDispatcher()) << Messages().join("|").toStdString();
        EXPECT_EQ(QueryOne(dbPath, "SELECT srvRate FROM Service WHERE srvId = 1"), "12.5");

        // Filled by the user's keys: the next key is refused over a selection.
        rate->setFocus();
        rate->selectAll();
        QTest::keyClick(rate, Qt::Key_Delete);
        QTest::keyClicks(rate, QString::fromLatin1(c.filled));
        ASSERT_EQ(rate->text(), QString::fromLatin1(c.filled));
        prompter->asked.clear();
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("7"));
        EXPECT_EQ(rate->text(), QString::fromLatin1(c.filled));
        EXPECT_EQ(Messages(), QStringList{full});
        ASSERT_TRUE(basic->Undo());
    }
    QLocale::setDefault(previous);
}

}  // namespace

// An amount pasted with Ctrl+V into the money boxes of Services and Products, as
// a shop copies it (from this program's own box, a supplier's list, another
// program), is read as the box's text is read when it is left and stored; a
// text that is no amount is refused with the box's own message, never silently,
// and nothing is stored.
TEST_F(ServicesScreenTest, APastedAmountIsReadInTheLocaleAndStoredOrRefusedWithItsMessage)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Product (prdId, prdDescr, prdRetail, prdCost) VALUES (1, 'Brush', 1, 1);"));
    struct Case {
        const char* locale;
        QString pasted;
        const char* stored;  // null: refused
    };
    const Case cases[] = {
        {"en_IN", QStringLiteral("₹1,23,456.78"), "123456.78"},
        {"en_IN", QStringLiteral("1,23,456.78"), "123456.78"},
        {"de_DE", QStringLiteral("€ 1.499,95"), "1499.95"},
        {"de_DE", QStringLiteral("1.499,95 €"), "1499.95"},
        {"de_DE", QStringLiteral("1.499,95\u00a0€"), "1499.95"},
        {"de_CH", QStringLiteral("CHF 1’499.95"), "1499.95"},
        {"en_US", QStringLiteral("$1,234.55"), "1234.55"},
        {"en_US", QStringLiteral(" 1234.5 "), "1234.5"},
        {"sv_SE", QStringLiteral("1\u00a0499,95\u00a0kr"), "1499.95"},
        {"en_US", QStringLiteral("Wash and dry"), nullptr},
        {"en_US", QStringLiteral("$12.50 each"), nullptr},
        {"en_US", QStringLiteral("-12.50"), nullptr},  // no negative price
        {"de_DE", QStringLiteral("1,2,3"), nullptr},
    };
    struct Field {
        int form, fieldId;
        const char* select;
    };
    const Field fields[] = {{Services, Rate, "SELECT srvRate FROM Service WHERE srvId = 3"},
                            {5, 40, "SELECT prdRetail FROM Product WHERE prdId = 1"}};
    const QLocale previous;
    for (const Field& field : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << field.form << "/" << field.fieldId << " " << c.locale << " "
                                            << c.pasted.toStdString());
            // The screen shows its amounts in the desk's locale.
            QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
            delete basic.data();
            BasicScreenTest::Open(field.form);
            basic->show();
            basic->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(basic));
            QLineEdit* box = Box(field.fieldId);
            const QString before = QueryOne(dbPath, QString::fromLatin1(field.select));
            const QString shown = box->text();
            prompter->asked.clear();
            box->setFocus();
            box->selectAll();
            QGuiApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            if (!c.stored) {
                EXPECT_EQ(Messages(), QStringList{WidgetFactory::NoAmountMessage(
                                          basFormActions::FieldCaption(*basic, Index(field.fieldId)))});
                EXPECT_EQ(box->text(), shown);
                EXPECT_EQ(QueryOne(dbPath, QString::fromLatin1(field.select)), before);
                continue;
            }
            EXPECT_EQ(Messages(), QStringList());
            QTest::keyClick(box, Qt::Key_Tab);
            ASSERT_TRUE(SaveAsDispatcher()) << Messages().join("\n").toStdString();
            EXPECT_EQ(zx::Currency::fromVariant(QueryOne(dbPath, QString::fromLatin1(field.select))),
                      *zx::Currency::parseDbText(QString::fromLatin1(c.stored)));
        }
    }

    QLocale::setDefault(previous);
}

// The record lists of the Services, Products and Employees screens, each
// opened maximised in a 1024 x 768 desk's document area, in each desk font:
// every row, the first included, shows its name's marks above capitals and
// letters below the line whole, as the name drawn freely does, with the list's
// focus frame round it too.
TEST_F(ServicesScreenTest, TheRecordListsShowTheMarksAboveCapitalsWhole)
{
    const char* const names[] = {"\u00C4rmel \u00D6ko", "\u010Aospicua", "\u00C9clat \u0120jgantija",
                                 "\u0176ystwyth \u0136ekava", "\u00D6lfrei"};
    QStringList inserts;
    for (int i = 0; i < 5; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        inserts << QStringLiteral("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                                  "(%1, '%2', 1, 5)").arg(911 + i).arg(name)
                << QStringLiteral("INSERT INTO Product (prdId, prdDescr, prdRetail, prdObsolete) VALUES "
                                  "(%1, '%2', 4, 0)").arg(911 + i).arg(name)
                << QStringLiteral("INSERT INTO Employee (empId, empName, empIsExEmployee) VALUES "
                                  "(%1, '%2', 0)").arg(911 + i).arg(name);
    }
    ASSERT_TRUE(ExecSql(dbPath, inserts.join(QLatin1Char(';'))));
    for (const char* family : GlyphFonts) {
        UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const int form : {Services, 5, 3}) {
            SCOPED_TRACE(testing::Message() << family << ", form " << form);
            delete basic.data();
            BasicScreenTest::Open(form);
            QMdiArea area;
            area.resize(1024 - 92, 768 - 19 - 23);
            area.show();
            area.addSubWindow(basic)->showMaximized();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
            QApplication::processEvents();
            ASSERT_TRUE(basic->lstData->isVisible());
            ASSERT_TRUE(Lines().contains(QString::fromUtf8(names[0])));
            QStringList cut = RowsCuttingGlyphs(basic->lstData);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            // With the focus the list is framed round its edge: every row made
            // current shows as whole.
            area.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
            cut = RowsCuttingGlyphsWhenCurrent(basic->lstData);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            area.removeSubWindow(basic);
        }
    }
}

// The Products screen as it first opens in the main window at 1024 x 768, in
// each desk font, with two taxes in use or not, of short names and of long
// ones (whose boxes widen the frame of fields): the list's heading and its
// count show whole, clear of the Obsolete box standing on the heading, and
// the frame stays within the screen.
TEST_F(ServicesScreenTest, TheProductsListHeadingShowsWholeBesideTheObsoleteBox)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO Product (prdId, prdDescr) VALUES (1, 'Bow'), (2, 'Brush'), (3, 'Collar'), "
                                "(4, 'Comb'), (5, 'Lead'), (6, 'Shampoo');"));
    basMain::RegisterScreen(5, [] { return new frmBasic; });
    for (const char* family : GlyphFonts)
        for (const bool taxes : {false, true})
            for (const QString& name : {QStringLiteral("PST"), LongTaxName}) {
                SCOPED_TRACE(testing::Message() << family << ", taxes in use " << taxes << ", " << name.toStdString());
                UsingFont font(family);
                ASSERT_TRUE(font.installed) << family;
                session.sopUseTax1 = session.sopUseTax2 = taxes;
                session.sopTax1Name = QStringLiteral("GST");
                session.sopTax2Name = name;
                frmMain main;
                cmnResource::LoadLocalizedResources(&main, QStringLiteral("Quorvel"));
                main.resize(1024, 768);
                main.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
                ASSERT_TRUE(basMain::LoadForm(5, 1));
                QApplication::processEvents();
                auto* screen = dynamic_cast<frmBasic*>(main.ActiveScreen());
                ASSERT_NE(screen, nullptr);
                const auto* heading = screen->findChild<QLabel*>(QStringLiteral("lblGridTitle_0"));
                const auto* obsolete = screen->findChild<QCheckBox*>(QStringLiteral("chkListFilter"));
                ASSERT_TRUE(heading && obsolete && obsolete->isVisible());
                EXPECT_EQ(heading->text(), QStringLiteral(" Products - 6"));
                // Where the heading's text ends: after the label's frame and its
                // indent (half an "x" with a frame and no indent set).
                const QFontMetrics fm(heading->font());
                const int indent = heading->indent() >= 0 ? heading->indent() : fm.horizontalAdvance(QLatin1Char('x')) / 2;
                const int textEnd = heading->x() + heading->frameWidth() + heading->margin() + indent
                                    + fm.horizontalAdvance(heading->text());
                EXPECT_LE(textEnd, obsolete->x()) << "the list is " << screen->lstData->width() << " px wide";
                EXPECT_TRUE(screen->rect().contains(screen->FieldContainer()->geometry()));
                EXPECT_LE(screen->lstData->geometry().right(), screen->FieldContainer()->x());
                delete screen;
            }
}
