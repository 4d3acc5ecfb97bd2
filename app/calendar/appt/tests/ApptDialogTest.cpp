// The appointment dialog over a real database built from the schema: presets
// from the calendar, the quick view with its service lines, the tax layouts,
// the time checks and the recurrence steps around a save, the services panel
// and its totals, and the calendar reading what was saved.
#include "AppDbSql.h"
#include "ApptRecurrenceRules.h"
#include "ApptTimeRules.h"
#include "CalendarDrawing.h"
#include "Clock.h"
#include "DataEnv.h"
#include "DateClicks.h"
#include "DialogTestSupport.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "NullableDateTimeEdit.h"
#include "OwnMenu.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "SharedRules.h"
#include "Twips.h"
#include "basFunctions.h"
#include "basApptService.h"
#include "frmAppt.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <array>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace dialogtest {
namespace {

using zx::Currency;

class ApptDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
        basMain::SessionState& s = basMain::Session();
        s.sopRecurringFutureNbr = 2;
        s.sopRecurringFuturePeriod = 3;
        s.sopTaxRuleTypeSid = 1;
        s.sopDefaultApptDuration = QStringLiteral("1:00");
        ASSERT_TRUE(Exec(
            "INSERT INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1), (8, 'Sam Shears', -1);"
            "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (901, 9, 'Poodle');"
            "INSERT INTO Customer (cstId, cstFName, cstLName) VALUES (17, 'Ann', 'Archer'), (18, 'Bob', 'Baker');"
            "INSERT INTO Pet (petId, petCustId, petName, petBreedLid, petDeceased) VALUES "
            "  (31, 17, 'Rex', 901, 0), (32, 17, 'Old Tom', NULL, -1), (33, 18, 'Fifi', NULL, 0);"
            "INSERT INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (41, 31, 'Lion cut'), (42, 31, 'Puppy cut');"
            "INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) VALUES "
            "  (51, 'Wash', 1, 12.5, -1), (52, 'Clip', 2, 20, 0), (53, 'Refund', 1, -1, 0);"));
    }
    void TearDown() override
    {
        delete dlg.data();
        basMain::SessionState& s = basMain::Session();
        if (m_taxNames) {
            s.sopTax1Name = session.sopTax1Name = m_taxNames->first;
            s.sopTax2Name = session.sopTax2Name = m_taxNames->second;
        }
        s.sopRecurringFutureNbr = 0;
        s.sopRecurringFuturePeriod = 0;
        s.sopTaxRuleTypeSid = 0;
        s.sopDefaultApptDuration.clear();
        s.sopUseTax1 = s.sopUseTax2 = false;
        s.sopTax1ServicesRate = Currency();
        basMain::bNewRecurringAppt = basMain::bApptDetailsChanged = basMain::bRecurDetailsChanged =
            basMain::bApptDateChanged = false;
        zx::Clock::Release();
        basFunctions::SetAppSpecificDefaultValueHook(nullptr);
        DialogTest::TearDown();
    }

    // A dialog loaded as Open loads it, without the modal run.
    bool Open(int mode, const QString& presets, qint64 key = 0)
    {
        delete dlg.data();
        dlg = new frmAppt;
        dlg->SetOpening(presets, key, mode);
        return dlg->Load();
    }

    // Names the taxes for the test; TearDown gives back the names before.
    void NameTaxes(const QString& first, const QString& second)
    {
        basMain::SessionState& s = basMain::Session();
        if (!m_taxNames)
            m_taxNames = std::pair{s.sopTax1Name, s.sopTax2Name};
        s.sopTax1Name = session.sopTax1Name = first;
        s.sopTax2Name = session.sopTax2Name = second;
    }
    std::optional<std::pair<QString, QString>> m_taxNames;

    int Index(int fieldId) { return basFormActions::LocateByFieldId(*dlg, fieldId); }
    QComboBox* Combo(int fieldId) { return dlg->cboData.value(Index(fieldId)); }
    QLineEdit* Text(int fieldId) { return dlg->txtData.value(Index(fieldId)); }
    QString Value(int fieldId, bool text = false) { return basFormActions::GetFieldValue(*dlg, Index(fieldId), text); }
    Currency Amount(int fieldId) { return basApptService::MoneyFromText(Text(fieldId)->text()); }
    // The sub-total and the taxes shown, each once (what the total adds up).
    Currency ShownSubTotalAndTaxes()
    {
        Currency sum;
        for (int id : {260, 270, 275})
            if (Text(id)->isVisible())
                sum = sum + Amount(id);
        return sum;
    }
    void Choose(QComboBox* c, const QString& text)
    {
        const int k = c->findText(text);
        ASSERT_GE(k, 0) << text.toStdString();
        c->setCurrentIndex(k);
        emit c->activated(k);
    }
    void Type(int fieldId, const QString& text)
    {
        Text(fieldId)->setText(text);
        emit Text(fieldId)->textEdited(text);
    }
    void Tick(int fieldId, bool on)
    {
        QCheckBox* c = dlg->chkData.value(Index(fieldId));
        c->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        emit c->clicked(on);
    }
    // A booked appointment of pet 31 (customer 17) with groomer 7.
    qint64 Appt(const QString& date, const QString& time, const QString& extra = QString())
    {
        Exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                            "aptStatusSid, aptGroomStyleId%1) VALUES (31, '%2 00:00:00', '1899-12-30 %3:00', "
                            "'1899-12-30 01:00:00', 7, 1, 42%4)")
                 .arg(extra.isEmpty() ? QString() : QStringLiteral(", aptRecurringAppt"), date, time,
                      extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
        return One("SELECT max(aptId) FROM Appointment").toLongLong();
    }
    // A new appointment of Rex with Gina on 2 March 2026 at a time.
    void NewRexAt(const QString& time)
    {
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-02~40~%1~20~7~50~17").arg(time)));
        Choose(Combo(60), QStringLiteral("Rex"));
    }
    // OK clicked with nothing asked yet, the user giving these answers to what
    // it asks; what it posts is done before the test looks.
    void ClickOK(const QList<int>& answers = {})
    {
        prompter->asked.clear();
        if (!answers.isEmpty())
            prompter->answers = answers;
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
    }

    QPointer<frmAppt> dlg;
};

TEST_F(ApptDialogTest, NewFromADayCellPresetsDateTimeAndGroomerOverTheDefaults)
{
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-04~40~10:30~20~8")));
    EXPECT_EQ(dlg->Caption(), "Appointment [NEW]");
    EXPECT_EQ(Value(30), "2026-03-04");
    EXPECT_EQ(Combo(40)->currentText(), "10:30");
    EXPECT_EQ(Value(20, true), "Sam Shears");
    EXPECT_EQ(Text(130)->text(), "1:00");  // the configured duration
    // The recurrence fields wait for the box.
    EXPECT_FALSE(Text(180)->isEnabled());
    EXPECT_FALSE(Combo(190)->isEnabled());
    Tick(170, true);
    EXPECT_TRUE(Text(180)->isEnabled());
    EXPECT_TRUE(Combo(190)->isEnabled());

    // A month cell gives the date alone: the time is the default slot, no groomer.
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-05")));
    EXPECT_EQ(Value(30), "2026-03-05");
    EXPECT_EQ(Combo(40)->currentText(), "08:00");
    EXPECT_EQ(Value(20), "");
}

TEST_F(ApptDialogTest, ChoosingCustomerAndPetFillsTheirListsAndTheBreed)
{
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-04")));
    Choose(Combo(50), QStringLiteral("Archer, Ann"));
    // The deceased pet is not offered.
    QStringList pets;
    for (int k = 0; k < Combo(60)->count(); ++k)
        pets << Combo(60)->itemText(k);
    EXPECT_EQ(pets, QStringList{"Rex"});
    Choose(Combo(60), QStringLiteral("Rex"));
    EXPECT_EQ(Combo(120)->count(), 2);
    EXPECT_EQ(dlg->lblPetBreed->text(), "Poodle");
    EXPECT_TRUE(dlg->Fields[Index(60)].DataChanged);
    Choose(Combo(50), QStringLiteral("Baker, Bob"));
    EXPECT_EQ(dlg->lblPetBreed->text(), "");
    EXPECT_EQ(Combo(60)->itemText(0), "Fifi");
}

TEST_F(ApptDialogTest, QuickViewShowsTheRecordAndItsLinesByServiceName)
{
    const qint64 id = Appt("2026-03-09", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, "
                                    "apsRate, apsTimeTaken, apsSubTotal, apsTotal) VALUES "
                                    "(%1, 51, 1, 12.5, NULL, 12.5, 12.5), (%1, 52, 2, 20, '1:30', 30, 30)")
                         .arg(id)));
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
    EXPECT_EQ(dlg->Caption(), "Appointment");
    EXPECT_EQ(dlg->pEditMode(), EditView);
    EXPECT_EQ(Value(50, true), "Archer, Ann");
    EXPECT_EQ(Value(60, true), "Rex");
    EXPECT_EQ(Value(120, true), "Puppy cut");
    EXPECT_EQ(Combo(40)->currentText(), "10:00");
    EXPECT_EQ(Text(130)->text(), "1:00");
    EXPECT_FALSE(dlg->Fields[Index(50)].DataChanged);
    EXPECT_FALSE(dlg->Fields[Index(60)].DataChanged);
    FlexGrid* g = dlg->grdItems0;
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, 2), "Clip");
    EXPECT_EQ(g->TextMatrix(2, 2), "Wash");
    // The first line is in the panel, its time box shown for the hourly service.
    EXPECT_EQ(basApptService::cboService(*dlg)->currentText(), "Clip");
    EXPECT_EQ(basApptService::txtService(*dlg, 1)->text(), "1:30");
    EXPECT_FALSE(basApptService::txtService(*dlg, 1)->isHidden());
    EXPECT_EQ(basApptService::MoneyFromText(basApptService::txtService(*dlg, 2)->text()), Currency::fromUnits(30));
    EXPECT_TRUE(dlg->cmdDeleteService->isEnabled());

    // Without lines: one empty row, Remove off, Add on.
    const qint64 bare = Appt("2026-03-10", "10:00");
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), bare));
    EXPECT_EQ(dlg->grdItems0->Rows(), 2);
    EXPECT_FALSE(dlg->cmdDeleteService->isEnabled());
    EXPECT_TRUE(basApptService::cmdAddService(*dlg)->isEnabled());

    // A record that is gone does not open.
    EXPECT_FALSE(Open(EditView, QString(), 99999));
}

TEST_F(ApptDialogTest, TaxesNotInUseLeaveTheGridAndTheTotals)
{
    struct Case {
        bool tax1, tax2;
        qint64 col5, col8, col2;
        bool show270, show275, moved;
    };
    const Case cases[] = {
        {true, false, 1000, 0, 2700, true, false, true},
        {false, true, 0, 1000, 1700, false, true, false},
        {false, false, 0, 0, 2700, false, false, false},
        {true, true, 1000, 1000, 1700, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("tax1 %1 tax2 %2").arg(c.tax1).arg(c.tax2).toStdString());
        basMain::Session().sopUseTax1 = c.tax1;
        basMain::Session().sopUseTax2 = c.tax2;
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-04")));
        dlg->show();
        // Widths come back through whole pixels.
        EXPECT_NEAR(dlg->grdItems0->ColWidth(5), c.col5, 15);
        EXPECT_NEAR(dlg->grdItems0->ColWidth(8), c.col8, 15);
        EXPECT_NEAR(dlg->grdItems0->ColWidth(2), c.col2, 15);
        EXPECT_EQ(Text(270)->isVisible(), c.show270);
        EXPECT_EQ(dlg->lblData.value(Index(270))->isVisible(), c.show270);
        EXPECT_EQ(Text(275)->isVisible(), c.show275);
        EXPECT_EQ(Text(270)->x() == Text(275)->x(), c.moved);
        EXPECT_EQ(dlg->lblData.value(Index(270))->x() == dlg->lblData.value(Index(275))->x(), c.moved);
    }
}

// With the second tax switched off, an appointment that carries an amount of
// it shows that amount under its name (the total's field and the services'
// column), so that the figures shown add up to its total; one without keeps
// the layout of the taxes in use, the first tax in the second's place.
TEST_F(ApptDialogTest, AnAppointmentCarryingTheSecondTaxShowsItWhateverTheTaxesInUse)
{
    basMain::SessionState& s = basMain::Session();
    NameTaxes(QStringLiteral("GST"), QStringLiteral("PST"));
    const qint64 carrying = Appt("2026-03-09", "10:00");
    const qint64 without = Appt("2026-03-10", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral(
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0.67, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0.67, aptTotalCost = 7.75 WHERE aptId = %1;"
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0, aptTotalCost = 7.08 WHERE aptId = %2;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (%1, 51, 1, 6.71, 6.71, 5.5, 0.37, 10, 0.67, 7.75),"
        "  (%2, 51, 1, 6.71, 6.71, 5.5, 0.37, 0, 0, 7.08);")
                         .arg(carrying)
                         .arg(without)));
    struct Case {
        bool tax1;
        qint64 appt;
        bool shown;
    };
    const Case cases[] = {
        {true, carrying, true}, {true, without, false}, {false, carrying, true}, {false, without, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tax1 " << c.tax1 << ", appointment " << c.appt);
        s.sopUseTax1 = c.tax1;
        s.sopUseTax2 = false;
        // The first tax is carried only while it is in use.
        if (!c.tax1)
            ASSERT_TRUE(Exec(QStringLiteral("UPDATE Appointment SET aptServiceTax = 0, aptTax = 0, "
                                            "aptTotalCost = aptTotalCost - 0.37 WHERE aptId = %1 AND aptTax <> 0;"
                                            "UPDATE AppointmentServices SET apsTaxRate = 0, apsTax = 0, "
                                            "apsTotal = apsTotal - 0.37 WHERE apsApptId = %1 AND apsTax <> 0;")
                                 .arg(c.appt)));
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), c.appt));
        dlg->show();
        QLabel* label1 = dlg->lblData.value(Index(270));
        QLabel* label2 = dlg->lblData.value(Index(275));
        EXPECT_EQ(Text(275)->isVisible(), c.shown);
        EXPECT_EQ(label2->isVisible(), c.shown);
        EXPECT_EQ(dlg->grdItems0->ColWidth(8) > 0, c.shown);
        // The first tax stands in the second's place only while that is hidden.
        EXPECT_EQ(Text(270)->x() == Text(275)->x(), c.tax1 && !c.shown);
        EXPECT_EQ(ShownSubTotalAndTaxes(), Amount(280));
        if (!c.shown)
            continue;
        EXPECT_TRUE(label2->text().contains(QStringLiteral("PST"))) << label2->text().toStdString();
        EXPECT_EQ(dlg->grdItems0->TextMatrix(0, 8), QStringLiteral("PST"));
        EXPECT_EQ(Amount(275), Currency::fromRaw(6700));
        EXPECT_EQ(basApptService::MoneyFromText(dlg->grdItems0->TextMatrix(1, 8)), Currency::fromRaw(6700));
        if (c.tax1) {
            EXPECT_FALSE(Text(270)->geometry().intersects(Text(275)->geometry()));
            EXPECT_FALSE(label1->geometry().intersects(label2->geometry()));
        }
        const QStringList faults =
            enginetest::LayoutFaults(dlg->FieldContainer()) + enginetest::ClippedTexts(dlg->grdItems0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

// With the first tax switched off (the second in use or not), an appointment
// that carries an amount of it shows that amount under its name (the total's
// field and the services' column), so that the figures shown add up to its
// total; one without keeps the layout of the taxes in use.
TEST_F(ApptDialogTest, AnAppointmentCarryingTheFirstTaxShowsItWhateverTheTaxesInUse)
{
    basMain::SessionState& s = basMain::Session();
    NameTaxes(QStringLiteral("GST"), QStringLiteral("PST"));
    const qint64 carrying = Appt("2026-03-09", "10:00");
    const qint64 without = Appt("2026-03-10", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral(
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0.37, aptServiceTax2 = 0, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0.37, aptTax2 = 0, aptTotalCost = 7.08 WHERE aptId = %1;"
        "UPDATE Appointment SET aptServiceTotal = 6.71, aptServiceTax = 0, aptServiceTax2 = 0, aptDiscount = 0, "
        "  aptSubTotal = 6.71, aptTax = 0, aptTax2 = 0, aptTotalCost = 6.71 WHERE aptId = %2;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTaxRate2, apsTax2, apsTotal) VALUES (%1, 51, 1, 6.71, 6.71, 5.5, 0.37, 0, 0, 7.08),"
        "  (%2, 51, 1, 6.71, 6.71, 0, 0, 0, 0, 6.71);")
                         .arg(carrying)
                         .arg(without)));
    struct Case {
        bool tax2;
        qint64 appt;
        bool shown;
    };
    const Case cases[] = {
        {false, carrying, true}, {false, without, false}, {true, carrying, true}, {true, without, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tax2 " << c.tax2 << ", appointment " << c.appt);
        s.sopUseTax1 = false;
        s.sopUseTax2 = c.tax2;
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), c.appt));
        dlg->show();
        QLabel* label1 = dlg->lblData.value(Index(270));
        EXPECT_EQ(Text(270)->isVisible(), c.shown);
        EXPECT_EQ(label1->isVisible(), c.shown);
        EXPECT_EQ(dlg->grdItems0->ColWidth(5) > 0, c.shown);
        EXPECT_EQ(ShownSubTotalAndTaxes(), Amount(280));
        if (!c.shown)
            continue;
        EXPECT_TRUE(label1->text().contains(QStringLiteral("GST"))) << label1->text().toStdString();
        EXPECT_EQ(dlg->grdItems0->TextMatrix(0, 5), QStringLiteral("GST"));
        EXPECT_EQ(Amount(270), Currency::fromRaw(3700));
        EXPECT_EQ(basApptService::MoneyFromText(dlg->grdItems0->TextMatrix(1, 5)), Currency::fromRaw(3700));
        if (c.tax2) {
            EXPECT_FALSE(Text(270)->geometry().intersects(Text(275)->geometry()));
            EXPECT_FALSE(label1->geometry().intersects(dlg->lblData.value(Index(275))->geometry()));
        }
        const QStringList faults =
            enginetest::LayoutFaults(dlg->FieldContainer()) + enginetest::ClippedTexts(dlg->grdItems0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

TEST_F(ApptDialogTest, TimeChecksBeforeTheSave)
{
    Appt("2026-03-02", "10:00");  // Gina, 10:00 to 11:00
    struct Case {
        const char* name;
        QString time, duration;
        QList<int> answers;
        int question;  // 0 none
        bool saved;
    };
    const QList<Case> cases = {
        {"zero duration", "12:00", "0:00", {}, 5051, false},
        {"past midnight, unchecked", "23:30", "1:00", {zx::mb::Yes}, 5047, true},
        {"overlap declined", "10:30", "1:00", {zx::mb::No}, 5042, false},
        {"overlap accepted", "10:30", "1:00", {zx::mb::Yes}, 5042, true},
        {"touching is no clash", "11:00", "1:00", {}, 0, true},
        {"start at the day's start", "08:00", "0:30", {}, 0, true},
        {"start at the day's end", "17:00", "0:15", {}, 0, true},
        {"start after the day's end", "17:15", "0:15", {zx::mb::No}, 5047, false},
        {"start before the day's start", "07:45", "0:15", {zx::mb::No}, 5047, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = Count("Appointment");
        NewRexAt(c.time);
        Type(130, c.duration);
        prompter->asked.clear();
        prompter->answers = c.answers;
        dlg->cmdOK_Click();
        if (c.question == 0) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        } else {
            ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
            EXPECT_TRUE(Messages().first().startsWith(quorvel::GetResourceString(c.question).left(30)))
                << Messages().first().toStdString();
        }
        EXPECT_EQ(Count("Appointment"), before + (c.saved ? 1 : 0));
        if (!c.saved) {
            EXPECT_EQ(dlg->pEditMode(), EditNew);
        }
        if (c.saved)
            Exec("DELETE FROM Appointment WHERE aptId > 1");
    }
}

TEST_F(ApptDialogTest, SavedNewAppointmentIsShownByTheCalendar)
{
    NewRexAt(QStringLiteral("14:00"));
    Choose(Combo(120), QStringLiteral("Lion cut"));
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(dlg->pEditMode(), EditView);
    EXPECT_FALSE(dlg->pDataEntered());
    EXPECT_EQ(dlg->Caption(), "Appointment");
    const qint64 id = Text(10)->text().toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(One(QStringLiteral("SELECT aptTime || '|' || aptEstDuration || '|' || aptGroomStyleId FROM Appointment "
                                 "WHERE aptId = %1")
                      .arg(id)),
              "1899-12-30 14:00:00|1899-12-30 01:00:00|41");

    const calendar::CalendarData data =
        calendar::ReadCalendarData(*app, calendar::ViewDay, QDate(2026, 3, 2), calendar::CalendarSettings());
    ASSERT_EQ(data.Appts.size(), 1u);
    EXPECT_EQ(data.Appts[0].aptId, id);
    EXPECT_EQ(data.Appts[0].petName, "Rex");
    EXPECT_EQ(data.Appts[0].startSecs, 14 * 3600);
    EXPECT_EQ(data.Appts[0].durationSecs, 3600);
}

// A booking written by adding a service is no new one any more; its overlap,
// once accepted, is asked about again only when the slot changes or another
// booking joins it.
TEST_F(ApptDialogTest, AfterAWriteTheCaptionFollowsAndAnAcceptedOverlapIsAskedOnce)
{
    Appt("2026-03-02", "10:00");  // Gina, 10:00 to 11:00
    NewRexAt(QStringLiteral("10:30"));
    const QString overlap = quorvel::GetResourceString(5042).left(30);
    const auto asked = [&] {
        int n = 0;
        for (const QString& m : Messages())
            n += m.startsWith(overlap) ? 1 : 0;
        prompter->asked.clear();
        return n;
    };
    prompter->asked.clear();
    prompter->defaultAnswer = zx::mb::Yes;
    Choose(basApptService::cboService(*dlg), QStringLiteral("Wash"));
    dlg->cmdAddService_Click();  // written before the line and after it
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(Count("AppointmentServices"), 1);
    EXPECT_EQ(dlg->pEditMode(), EditView);
    EXPECT_EQ(dlg->Caption(), "Appointment");
    ASSERT_TRUE(dlg->Save());  // OK
    EXPECT_EQ(asked(), 0);

    // Another booking in the slot since: asked again, then not.
    Exec("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, aptStatusSid) "
         "VALUES (33, '2026-03-02 00:00:00', '1899-12-30 10:45:00', '1899-12-30 00:30:00', 7, 1)");
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(asked(), 1);
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(asked(), 0);

    // Another start, duration or groomer asks again, and a No keeps it unsaved.
    Choose(Combo(40), QStringLiteral("10:15"));
    prompter->answers = {zx::mb::No};
    EXPECT_FALSE(dlg->Save());
    EXPECT_EQ(asked(), 1);
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(asked(), 1);
    Type(130, QStringLiteral("0:45"));
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(asked(), 1);
    Choose(Combo(20), QStringLiteral("Sam Shears"));
    Exec("UPDATE Appointment SET aptGroomerId = 8 WHERE aptPetId = 33");
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(asked(), 1);
    prompter->defaultAnswer = zx::mb::OK;
}

// A long breed stays beside the pet, within its room, whole in its tip; the
// duration reads the same new and saved.
TEST_F(ApptDialogTest, TheBreedKeepsToItsRoomAndTheDurationToOneForm)
{
    basMain::Session().sopDefaultApptDuration = QStringLiteral("01:00");
    Exec("UPDATE ListValues SET lstValue = 'West Highland White Terrier' WHERE lstId = 901");
    NewRexAt(QStringLiteral("14:00"));
    dlg->show();
    QLabel* breed = dlg->lblPetBreed;
    const QLabel* duration = dlg->lblData.value(Index(130));
    ASSERT_NE(duration, nullptr);
    EXPECT_EQ(breed->toolTip(), "West Highland White Terrier");
    EXPECT_TRUE(breed->text().startsWith(QStringLiteral("West"))) << breed->text().toStdString();
    EXPECT_LE(breed->fontMetrics().horizontalAdvance(breed->text()), breed->contentsRect().width());
    const QRect room = breed->geometry();
    EXPECT_FALSE(room.intersects(duration->geometry()))
        << room.right() << " reaches " << duration->geometry().left();
    EXPECT_FALSE(room.intersects(Combo(60)->geometry()));

    EXPECT_EQ(Text(130)->text(), "1:00");
    ASSERT_TRUE(dlg->Save());
    const qint64 id = Text(10)->text().toLongLong();
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
    EXPECT_EQ(Text(130)->text(), "1:00");
}

TEST_F(ApptDialogTest, RecurrenceIsCheckedSavedAndItsSeriesCreated)
{
    // An invalid rule is refused and nothing is saved.
    for (const QString& nbr : {QString(), QStringLiteral("0"), QStringLiteral("2")}) {
        SCOPED_TRACE(nbr.toStdString());
        NewRexAt(QStringLiteral("10:00"));
        Tick(170, true);
        Type(180, nbr);
        if (!nbr.isEmpty() && nbr != "2")
            Choose(Combo(190), QStringLiteral("Weeks"));
        prompter->asked.clear();
        EXPECT_FALSE(dlg->Save());
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5094)});
        EXPECT_EQ(Count("Appointment"), 0);
        EXPECT_EQ(Count("RecurringAppointment"), 0);
    }

    // Every two weeks up to the horizon of two months.
    NewRexAt(QStringLiteral("10:00"));
    Tick(170, true);
    Type(180, QStringLiteral("2"));
    Choose(Combo(190), QStringLiteral("Weeks"));
    prompter->asked.clear();
    ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(One("SELECT rapActive || '|' || rapIntervalNbr || '|' || rapIntervalPeriod || '|' || rapNextDue "
                  "FROM RecurringAppointment"),
              "-1|2|2|2026-05-11 00:00:00");
    EXPECT_EQ(One("SELECT group_concat(substr(aptDate, 1, 10), ',') FROM (SELECT aptDate FROM Appointment "
                  "WHERE aptRecurringAppt IS NOT NULL ORDER BY aptDate)"),
              "2026-03-02,2026-03-16,2026-03-30,2026-04-13,2026-04-27");
    EXPECT_EQ(Value(160), One("SELECT rapId FROM RecurringAppointment"));
}

TEST_F(ApptDialogTest, AfterTheSaveTheSeriesLaterAppointmentsFollowTheAnswer)
{
    struct Case {
        const char* name;
        bool recurring, recurChanged, detailsChanged, dateChanged;
        int answer;
        int question;
        QString later;  // the later appointments afterwards: dates and groomers
    };
    const QList<Case> cases = {
        {"details only", true, false, true, false, zx::mb::Yes, 5058, "2026-03-16/8,2026-03-30/8"},
        {"details only, no", true, false, true, false, zx::mb::No, 5058, "2026-03-16/7,2026-03-30/7"},
        {"recurrence only", true, true, false, false, zx::mb::Yes, 5056, "2026-03-09/7,2026-03-16/7"},
        {"both", true, true, true, false, zx::mb::Yes, 5057, "2026-03-09/8,2026-03-16/8"},
        {"switched off, yes", false, true, false, false, zx::mb::Yes, 5059, ""},
        {"switched off, no", false, true, false, false, zx::mb::No, 5059, "2026-03-16/7,2026-03-30/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Appointment; DELETE FROM RecurringAppointment;"
             "INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue) "
             "VALUES (5, -1, 2, 2, '2026-04-13 00:00:00')");
        const qint64 master = Appt("2026-03-02", "10:00", "5");
        Appt("2026-03-16", "10:00", "5");
        Appt("2026-03-30", "10:00", "5");
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), master));
        EXPECT_EQ(dlg->chkData.value(Index(170))->checkState(), Qt::Checked);
        EXPECT_EQ(Text(180)->text(), "2");
        // The saved state of the master: the groomer changed, the rule one week.
        Choose(Combo(20), QStringLiteral("Sam Shears"));
        Type(180, QStringLiteral("1"));
        Tick(170, c.recurring);
        int autoField = -1;
        qint64 newKey = 0;
        ASSERT_TRUE(basFormActions::DoSave(*dlg, QStringLiteral("Appointment"), 0, EditEdit, false, autoField,
                                           newKey));
        basMain::bRecurDetailsChanged = c.recurChanged;
        basMain::bApptDetailsChanged = c.detailsChanged;
        basMain::bApptDateChanged = c.dateChanged;
        prompter->asked.clear();
        prompter->answers = {c.answer};
        EXPECT_TRUE(basMain::UpdateRecurringAppointments_PostSave(*dlg, 13));
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_EQ(Messages().first(), quorvel::Message(c.question, QStringLiteral("2")));
        EXPECT_EQ(One(QStringLiteral("SELECT ifnull(group_concat(d, ','), '') FROM (SELECT substr(aptDate, 1, 10) "
                                     "|| '/' || aptGroomerId AS d FROM Appointment WHERE aptId <> %1 ORDER BY "
                                     "aptDate)")
                          .arg(master)),
                  c.later);
    }
    // Nothing booked later: nothing asked.
    Exec("DELETE FROM Appointment WHERE aptDate > '2026-03-02 00:00:00'");
    basMain::bApptDetailsChanged = true;
    prompter->asked.clear();
    EXPECT_TRUE(basMain::UpdateRecurringAppointments_PostSave(*dlg, 13));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ApptDialogTest, SaveAfterAFailedStepAfterTheInsertDoesNotInsertAgain)
{
    Exec("INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, rapNextDue) "
         "VALUES (5, -1, 2, 2, '2026-04-13 00:00:00');"
         "CREATE TRIGGER keep BEFORE DELETE ON Appointment BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    Appt("2026-03-16", "10:00", "5");
    // A new member of series 5 with its box cleared: the later one is offered
    // for deletion, which fails.
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-02~40~10:00~20~7~50~17~160~5~180~2")));
    Choose(Combo(60), QStringLiteral("Rex"));
    Choose(Combo(190), QStringLiteral("Weeks"));
    // The later one clashes (accepted), then is offered for deletion (Yes).
    prompter->answers = {zx::mb::Yes, zx::mb::Yes};
    EXPECT_FALSE(dlg->Save());
    EXPECT_EQ(Count("Appointment"), 2);
    EXPECT_EQ(dlg->pEditMode(), EditNew);
    const QString id = Text(10)->text();
    ASSERT_FALSE(id.isEmpty());
    prompter->answers.clear();
    EXPECT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("Appointment"), 2);
    EXPECT_EQ(Text(10)->text(), id);
    EXPECT_EQ(dlg->pEditMode(), EditView);
}

TEST_F(ApptDialogTest, AddAndRemoveServicesKeepTheLinesAndTheTotals)
{
    basMain::Session().sopUseTax1 = true;
    basMain::Session().sopTax1ServicesRate = Currency::fromUnits(10);
    NewRexAt(QStringLiteral("10:00"));
    QComboBox* service = basApptService::cboService(*dlg);

    // No service chosen: the appointment is saved, then 5084.
    prompter->asked.clear();
    dlg->cmdAddService_Click();
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5084)});
    EXPECT_EQ(Count("Appointment"), 1);
    EXPECT_EQ(dlg->pEditMode(), EditView);

    Choose(service, QStringLiteral("Wash"));
    EXPECT_EQ(basApptService::MoneyFromText(basApptService::txtService(*dlg, 0)->text()), Currency::fromRaw(125000));
    EXPECT_TRUE(basApptService::txtService(*dlg, 1)->isHidden());
    dlg->cmdAddService_Click();
    Choose(service, QStringLiteral("Refund"));
    dlg->cmdAddService_Click();
    // 12.50 with 10 % tax, and -1.00 without.
    EXPECT_EQ(dlg->grdItems0->Rows(), 3);
    EXPECT_EQ(dlg->grdItems0->TextMatrix(1, 2), "Refund");
    EXPECT_EQ(Amount(230), Currency::fromRaw(127500));
    EXPECT_EQ(Amount(240), Currency::fromRaw(12500));
    EXPECT_EQ(Amount(280), Currency::fromRaw(127500));
    EXPECT_EQ(One("SELECT aptServiceTotal || '|' || aptTotalCost FROM Appointment"), "12.75|12.75");
    EXPECT_EQ(service->currentText(), "Refund");  // the first line is in the panel

    // Remove asks first; No keeps the line.
    prompter->asked.clear();
    prompter->answers = {zx::mb::No};
    dlg->grdItems0->SetRow(2);
    dlg->cmdDeleteService_Click();
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5086)});
    EXPECT_EQ(Count("AppointmentServices"), 2);
    // Removing Wash leaves the refund: a total of exactly -1.00.
    prompter->answers = {zx::mb::Yes};
    dlg->grdItems0->SetRow(2);
    dlg->cmdDeleteService_Click();
    EXPECT_EQ(Count("AppointmentServices"), 1);
    EXPECT_EQ(dlg->grdItems0->TextMatrix(1, 2), "Refund");
    EXPECT_EQ(Amount(230), Currency::fromUnits(-1));
    EXPECT_EQ(Amount(280), Currency::fromUnits(-1));
    EXPECT_EQ(One("SELECT aptTotalCost FROM Appointment"), "-1.0");
    prompter->answers = {zx::mb::Yes};
    dlg->cmdDeleteService_Click();
    EXPECT_EQ(dlg->grdItems0->Rows(), 2);
    EXPECT_FALSE(dlg->cmdDeleteService->isEnabled());
    EXPECT_EQ(Amount(280), Currency());
}

TEST_F(ApptDialogTest, TotalCostAfterTheDiscount)
{
    struct Case {
        int rule;
        const char *total, *tax1, *discount;
        qint64 sub, t1, t2, all;  // in cents
        bool written;
    };
    const Case cases[] = {
        {1, "110", "10", "10", 9000, 900, 0, 9900, true},
        {2, "110", "10", "10", 9900, 900, 0, 9900, true},
        {1, "110", "10", "100", 0, 0, 0, 0, true},
        {1, "110", "10", "12.5%", 8750, 875, 0, 9625, true},
        {1, "110", "10", "-5", 10000, 1000, 0, 11000, true},
        {1, "0", "0", "150", 0, 0, 0, 0, true},
        {1, "110", "10", "101", 1, 1, 1, 1, false},
    };
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-04")));
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("rule %1, %2 less %3").arg(c.rule).arg(c.total, c.discount).toStdString());
        basMain::Session().sopTaxRuleTypeSid = c.rule;
        for (int f : {260, 270, 275, 280})
            Text(f)->setText("0.01");
        Text(230)->setText(c.total);
        Text(240)->setText(c.tax1);
        Text(245)->setText("0");
        Text(250)->setText(c.discount);
        prompter->asked.clear();
        EXPECT_EQ(basApptService::CalculateTotalCost(*dlg, Index(230), Index(240), Index(245), Index(250), Index(260),
                                                     Index(270), Index(275), Index(280)),
                  c.written);
        EXPECT_EQ(Amount(260), Currency::fromRaw(c.sub * 100));
        EXPECT_EQ(Amount(270), Currency::fromRaw(c.t1 * 100));
        EXPECT_EQ(Amount(275), Currency::fromRaw(c.t2 * 100));
        EXPECT_EQ(Amount(280), Currency::fromRaw(c.all * 100));
        EXPECT_EQ(Messages(), c.written ? QStringList() : QStringList{quorvel::GetResourceString(5034)});
    }
}

// The prompter of the fixture, with something done when a question comes.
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

// The dialog shown and active, as a user has it.
void ShowActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// An existing booking's groomer typed as a name not in the list is refused when
// the focus leaves it, and again by OK, alone or with another change, though the
// focus is no longer in it: the booking keeps what it had and the dialog stays
// open with the text to mend.
TEST_F(ApptDialogTest, ATypedGroomerNotInTheListStopsTheSave)
{
    ASSERT_TRUE(basFormSetup::SetupComboLists());
    for (const bool otherChange : {false, true}) {
        SCOPED_TRACE(otherChange);
        const qint64 id = Appt("2026-03-09", "10:00");
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        QComboBox* groomer = Combo(20);
        ASSERT_EQ(groomer->currentText(), "Gina Groomer");
        groomer->setFocus();
        QCoreApplication::processEvents();
        groomer->lineEdit()->selectAll();
        QTest::keyClicks(groomer->lineEdit(), QStringLiteral("Nobody"));
        prompter->asked.clear();
        QTest::keyClick(groomer->lineEdit(), Qt::Key_Tab);
        const QString refused = quorvel::Message(5018, QStringLiteral("Groomer"));
        EXPECT_EQ(Messages(), QStringList{refused});
        EXPECT_EQ(groomer->currentText(), "Nobody");
        if (otherChange)
            Choose(Combo(120), QStringLiteral("Lion cut"));
        // A message box takes the focus out of the dialog's window, and the
        // click lands on OK with the groomer left as it was.
        QWidget box;
        ShowActive(&box);
        prompter->asked.clear();
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        EXPECT_EQ(Messages(), QStringList{refused});
        ProcessDeletes();
        ASSERT_FALSE(dlg.isNull());
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(groomer->currentText(), "Nobody");
        EXPECT_EQ(One(QStringLiteral("SELECT aptGroomerId || '/' || aptGroomStyleId FROM Appointment WHERE aptId = %1")
                          .arg(id)),
                  "7/42");
        delete dlg.data();
        Exec("DELETE FROM Appointment");
    }
}

TEST_F(ApptDialogTest, ClosingWithAPanelControlFocusedEndsCleanly)
{
    // Each of the panel's controls holds the focus as the dialog is deleted;
    // under the address sanitizer a read of the half-deleted dialog fails here.
    for (int control = 0; control < 4; ++control) {
        SCOPED_TRACE(control);
        NewRexAt(QStringLiteral("10:00"));
        ShowActive(dlg);
        Choose(basApptService::cboService(*dlg), QStringLiteral("Clip"));
        QWidget* w = control == 0 ? static_cast<QWidget*>(basApptService::cboService(*dlg))
                                  : basApptService::txtService(*dlg, control - 1);
        ASSERT_TRUE(w->isVisible());
        w->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
        prompter->asked.clear();
        delete dlg.data();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    }

    // As a user gets there: the recurring box ticked without a rule, OK, the
    // refusal, then Cancel with the focus in the service combo.
    NewRexAt(QStringLiteral("10:00"));
    ShowActive(dlg);
    QCheckBox* recurring = dlg->chkData.value(Index(170));
    QTest::mouseClick(recurring, Qt::LeftButton, {}, QPoint(6, recurring->height() / 2));
    ASSERT_EQ(recurring->checkState(), Qt::Checked);
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5094)});
    basApptService::cboService(*dlg)->setFocus();
    QCoreApplication::processEvents();
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    delete dlg.data();
    QCoreApplication::processEvents();
    EXPECT_EQ(Count("Appointment"), 0);
}

// Service rates typed with real keys and added: the appointment's totals are
// stored as its boxes show them, however long their formatted text (longer
// than the boxes' limit on typing), in C and German.
TEST_F(ApptDialogTest, TotalsOfTypedRatesAreStoredWholeHoweverLong)
{
    const auto& amounts = enginetest::TypedAmounts;
    const QLocale previous;
    for (const char* locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        NewRexAt(QStringLiteral("10:00"));
        ShowActive(dlg);
        for (const enginetest::TypedAmount& amount : amounts) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromLatin1(locale), QString::fromLatin1(amount.typed)).toStdString());
            prompter->asked.clear();
            Choose(basApptService::cboService(*dlg), QStringLiteral("Wash"));
            QLineEdit* rate = basApptService::txtService(*dlg, 0);
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, QString::fromLatin1(amount.typed).replace(QLatin1Char('.'), point));
            QTest::keyClick(rate, Qt::Key_Tab);
            QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
            EXPECT_EQ(Messages(), QStringList());
            // The line keeps the rate typed; the figures are in cents, as shown.
            // (The services' sum sits in a hidden box without a display format.)
            const Currency expected = *Currency::parseDbText(QString::fromLatin1(amount.total));
            const Currency services = *Currency::parseDbText(QString::fromLatin1(amount.typed));
            EXPECT_EQ(Currency::fromVariant(One("SELECT aptServiceTotal FROM Appointment")), services);
            EXPECT_EQ(Amount(230), services);
            for (const char* column : {"aptSubTotal", "aptTotalCost"})
                EXPECT_EQ(Currency::fromVariant(One(QStringLiteral("SELECT %1 FROM Appointment").arg(QLatin1String(column)))),
                          expected)
                    << column;
            for (int field : {260, 280})
                EXPECT_EQ(Amount(field), expected) << Text(field)->text().toStdString();
        }
        Exec("DELETE FROM AppointmentServices; DELETE FROM Appointment;");
    }
    QLocale::setDefault(previous);
}

// The appointment's figures after a discount typed with real keys in the
// dialog, in C and Japanese, over tax set-ups of one and two taxes, added on
// top and included: the shown sub-total, taxes and total add up to the cent and
// are the stored ones; the data layer working them again (the line added anew
// after the discount was saved) gives the same; the total keeps within a cent
// of the services total less the discount; on an invoice they add up too.
TEST_F(ApptDialogTest, ADiscountedAppointmentsFiguresAddUpShownStoredAndInvoiced)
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
        // and without a discount: shown and stored to the cent by one rule.
        {1, 10, 0, false, "5.125", "0"},    {1, 10, 0, false, "5.125", "10"},  {1, 10, 0, false, "10.125", "0"},
        {1, 10, 0, false, "5.635", "10"},   {2, 10, 0, false, "5.125", "0"},   {2, 10, 0, false, "10.125", "10"},
        {2, 10, 0, false, "5.635", "0"},    {1, 10, 5, false, "10.125", "0"},
    };
    ASSERT_TRUE(Exec("UPDATE Service SET srvUseTax2 = -1 WHERE srvId = 51;"
                     "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invHasPrinted) "
                     "VALUES (950, 1050, 17, '2026-03-02 00:00:00', 0);"));
    const QLocale previous;
    const Currency cent = Currency::fromRaw(100);
    for (const char* locale : {"C", "ja_JP"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        const auto typed = [&point](const char* text) { return QString::fromLatin1(text).replace('.', point); };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << locale << ": rule " << c.rule << ", " << c.rate1 << " % and " << c.rate2
                                            << " %, " << c.price << " less " << c.discount << " %");
            ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM AppointmentServices; DELETE FROM Appointment;"
                                            "UPDATE SystemOptions SET sopTaxRuleTypeSid = %1;")
                                 .arg(c.rule)));
            basMain::SessionState& s = basMain::Session();
            s.sopTaxRuleTypeSid = c.rule;
            s.sopUseTax1 = true;
            s.sopUseTax2 = c.rate2 > 0;
            s.sopTax1ServicesRate = Currency::fromUnits(c.rate1);
            s.sopTax2ServicesRate = Currency::fromUnits(c.rate2);
            s.sopTax2Compound = c.compound;
            NewRexAt(QStringLiteral("10:00"));
            ShowActive(dlg);
            prompter->asked.clear();

            const auto addLine = [&] {
                Choose(basApptService::cboService(*dlg), QStringLiteral("Wash"));
                QLineEdit* rate = basApptService::txtService(*dlg, 0);
                rate->setFocus();
                rate->selectAll();
                QTest::keyClicks(rate, typed(c.price));
                QTest::keyClick(rate, Qt::Key_Tab);
                QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
            };
            addLine();
            QLineEdit* discount = Text(250);
            discount->setFocus();
            discount->selectAll();
            QTest::keyClicks(discount, typed(c.discount));
            QTest::keyClick(discount, Qt::Key_Tab);

            const auto shown = [&] { return std::array<Currency, 4>{Amount(260), Amount(270), Amount(275), Amount(280)}; };
            const auto stored = [&] {
                std::array<Currency, 4> out;
                int k = 0;
                for (const char* column : {"aptSubTotal", "aptTax", "aptTax2", "aptTotalCost"})
                    out[k++] = *Currency::parseDbText(
                        One(QStringLiteral("SELECT printf('%.4f', ifnull(%1, 0)) FROM Appointment").arg(QLatin1String(column))));
                return out;
            };
            const std::array<Currency, 4> figures = shown();
            const auto& [sub, tax1, tax2, total] = figures;
            EXPECT_EQ(total, c.rule == 1 ? sub + tax1 + tax2 : sub)
                << Text(260)->text().toStdString() << " + " << Text(270)->text().toStdString() << " + "
                << Text(275)->text().toStdString() << " = " << Text(280)->text().toStdString();
            ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
            EXPECT_EQ(stored(), figures);
            const Currency services = *Currency::parseDbText(One("SELECT printf('%.4f', aptServiceTotal) FROM Appointment"));
            const Currency whole = services.lessPercentToCents(*Currency::parseDbText(c.discount));
            EXPECT_LE(total - whole, cent);
            EXPECT_LE(whole - total, cent);

            // The discount first and the line after: the data layer's figures.
            addLine();
            EXPECT_EQ(shown(), figures);
            EXPECT_EQ(stored(), figures);
            EXPECT_EQ(Messages(), QStringList());
            const qint64 id = One("SELECT aptId FROM Appointment").toLongLong();
            // The data layer's own working, without the screen: the same figures.
            Currency dlTax1, dlTax2;
            const Currency price = *Currency::parseDbText(QString::fromLatin1(c.price));
            formengine::AppDb().AddServiceToAppt(id, 51, 1, price, QString(), price, c.rule, Currency::fromUnits(c.rate1),
                                                 Currency::fromUnits(c.rate2), c.compound, dlTax1, dlTax2);
            EXPECT_EQ(stored(), figures);

            // On an invoice, the invoice's figures add up too.
            formengine::AppDb().AddApptToInvoice(950, id);
            const QStringList inv =
                One("SELECT printf('%.4f|%.4f|%.4f|%.4f', invSubTotal, invTax, invTax2, invTotal) FROM Invoice").split('|');
            ASSERT_EQ(inv.size(), 4);
            std::array<Currency, 4> invoiced;
            for (int k = 0; k < 4; ++k)
                invoiced[k] = *Currency::parseDbText(inv[k]);
            EXPECT_EQ(invoiced[3], c.rule == 1 ? invoiced[0] + invoiced[1] + invoiced[2] : invoiced[0]);
            EXPECT_EQ(invoiced, figures);
            delete dlg.data();
        }
    }
    QLocale::setDefault(previous);
}

// Services of five and six digits, and near the largest amount money holds,
// show whole in the services grid, in C, German and British pounds.
TEST_F(ApptDialogTest, TheServicesGridShowsLargeAmountsWhole)
{
    basMain::SessionState& s = basMain::Session();
    s.sopUseTax1 = true;
    s.sopTax1ServicesRate = Currency::fromUnits(10);
    // A long tax name is broken inside the word for the column as set up.
    NameTaxes(QStringLiteral("Mehrwertsteuer"), s.sopTax2Name);
    const QLocale previous;
    for (const char* locale : {"C", "de_DE", "en_GB"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        NewRexAt(QStringLiteral("10:00"));
        ShowActive(dlg);
        for (const auto& [name, rate] :
             {std::pair{"Refund", "12345.67"}, std::pair{"Clip", "300000"}, std::pair{"Wash", "90000000000"}}) {
            Choose(basApptService::cboService(*dlg), QString::fromLatin1(name));
            basApptService::txtService(*dlg, 0)->setText(QString::fromLatin1(rate).replace(QLatin1Char('.'), point));
            basApptService::txtService_LostFocus(*dlg, 0);
            dlg->cmdAddService_Click();
        }
        FlexGrid* g = dlg->grdItems0;
        ASSERT_EQ(g->Rows(), 4);
        const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c = 0; c < g->Cols(); ++c)
            for (int r = 1; r < g->Rows() && g->columnWidth(c) > 0 && !g->isColumnHidden(c); ++r)
                EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(r, c)) + margin, g->columnWidth(c))
                    << "(" << r << ", " << c << ") " << g->TextMatrix(r, c).toStdString();
        // A heading that now fits its widened column on one line is no longer broken.
        const QFontMetrics heading(g->horizontalHeader()->font());
        for (int c = 0; c < g->Cols(); ++c) {
            const QString text = g->TextMatrix(0, c);
            if (g->columnWidth(c) > 0 && heading.horizontalAdvance(QString(text).remove(QChar(0x200B))) + 8 <= g->columnWidth(c))
                EXPECT_FALSE(text.contains(QChar(0x200B))) << c << " " << text.toStdString();
        }
        EXPECT_EQ(Messages(), QStringList());
        Exec("DELETE FROM AppointmentServices; DELETE FROM Appointment;");
    }
    QLocale::setDefault(previous);
}

// The services list dropped down in DejaVu Sans and Lato: every row shows its
// name's glyphs whole, the marks above capitals too, as the name drawn freely
// does. A service chosen by keys shows the start of its name in the box.
TEST_F(ApptDialogTest, TheServicesListShowsWholeGlyphsAndAChosenNameFromItsStart)
{
    ASSERT_TRUE(Exec("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate) VALUES "
                     "  (61, '\u00C5sa Bath', 1, 10), (62, '\u0178orkshire \u00C9clat', 1, 10), "
                     "  (63, '\u010Aosi\u0107', 1, 10), "
                     "  (64, 'Full Groom Deluxe with Hand Scissoring and Blow Dry', 1, 10)"));
    for (const char* family : enginetest::DeskFonts) {
        SCOPED_TRACE(family);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        NewRexAt(QStringLiteral("10:00"));
        ShowActive(dlg);
        QComboBox* cbo = basApptService::cboService(*dlg);
        ASSERT_GE(cbo->findText(QStringLiteral("\u0178orkshire \u00C9clat")), 0);
        cbo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cbo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* list = cbo->view();
        ASSERT_TRUE(list->isVisible());
        const QStringList cut = enginetest::RowsCuttingGlyphs(list);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        const QString longest = QStringLiteral("Full Groom Deluxe with Hand Scissoring and Blow Dry");
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(longest));
        // Chosen by keys: the list's current row moved to the long name, Enter.
        list->setCurrentIndex(list->model()->index(cbo->findText(longest), 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(list->isVisible());
        ASSERT_EQ(cbo->currentText(), longest);
        QLineEdit* box = cbo->lineEdit();
        ASSERT_GT(box->fontMetrics().horizontalAdvance(longest), box->width());
        QApplication::processEvents();
        box->repaint();
        EXPECT_EQ(box->cursorPosition(), 0);
        EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->fontMetrics().averageCharWidth());
        delete dlg.data();
    }
}

// Two long tax names, both charged on services of 12,345.67 and 9,999,999.99,
// in DejaVu Sans and Lato, in C, German, British, Swiss and Swedish money: the
// services grid shows every column whole without a sideways scroll, the
// description giving way, each heading breaks only between words, and the
// dialog still fits a 1024 x 768 screen.
TEST_F(ApptDialogTest, TheServicesGridShowsEveryColumnWholeWithTwoLongTaxNames)
{
    basMain::SessionState& s = basMain::Session();
    s.sopUseTax1 = s.sopUseTax2 = true;
    s.sopTax1ServicesRate = Currency::fromUnits(10);
    s.sopTax2ServicesRate = Currency::fromUnits(5);
    NameTaxes(QStringLiteral("Mehrwertsteuer"), QStringLiteral("Tierschutzabgabe"));
    ASSERT_TRUE(Exec("UPDATE Service SET srvUseTax1 = -1, srvUseTax2 = -1 WHERE srvId IN (51, 53);"
                     "UPDATE Service SET srvDescr = 'Wash and Full Groom Deluxe' WHERE srvId = 51"));
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const char* locale : {"C", "de_DE", "en_GB", "de_CH", "sv_SE"}) {
            SCOPED_TRACE(std::string(family) + " " + locale);
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
            NewRexAt(QStringLiteral("10:00"));
            ShowActive(dlg);
            for (const auto& [name, rate] :
                 {std::pair{"Wash and Full Groom Deluxe", "12345.67"}, std::pair{"Refund", "9999999.99"}}) {
                Choose(basApptService::cboService(*dlg), QString::fromLatin1(name));
                basApptService::txtService(*dlg, 0)->setText(QString::fromLatin1(rate).replace(QLatin1Char('.'), point));
                basApptService::txtService_LostFocus(*dlg, 0);
                dlg->cmdAddService_Click();
            }
            QApplication::processEvents();
            FlexGrid* g = dlg->grdItems0;
            ASSERT_EQ(g->Rows(), 3);
            const QStringList cuts = enginetest::GridCuts(g, 2);
            EXPECT_TRUE(cuts.isEmpty()) << cuts.join(QLatin1Char('\n')).toStdString();
            EXPECT_LE(g->geometry().right(), g->parentWidget()->width());
            EXPECT_LE(dlg->frameGeometry().width(), 1024);
            EXPECT_EQ(Messages(), QStringList());
            Exec("DELETE FROM AppointmentServices; DELETE FROM Appointment;");
            delete dlg.data();
        }
    }
    QLocale::setDefault(previous);
    s.sopTax2ServicesRate = Currency();
}

// The rate and the total boxes show whole every amount up to 9,999,999.99 of
// either sign, with its currency sign, in C, German, British pounds, Swiss
// francs and Swedish kronor, in DejaVu Sans and Lato; the boxes and their
// labels stay clear of each other and inside the dialog. So do the services
// panel's rate and line total, beside the grid.
TEST_F(ApptDialogTest, TheRateAndTotalBoxesShowAmountsUpToTenMillionWhole)
{
    basMain::Session().sopUseTax1 = true;
    basMain::Session().sopUseTax2 = true;
    basMain::Session().sopTax1ServicesRate = Currency::fromUnits(10);
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts)
    for (const char* locale : {"C", "de_DE", "en_GB", "de_CH", "sv_SE"}) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString point = zxcommon::regional::DecimalSeparator(zxcommon::regional::UserLocale());
        // Without tax, and with a tax that takes the total to 9,999,999.99.
        for (const auto& [name, rate] : {std::pair{"Refund", "-9999999.99"}, std::pair{"Wash", "9090909.08"}}) {
            SCOPED_TRACE(QStringLiteral("%1, %2: %3").arg(QLatin1String(family), QLatin1String(locale), QLatin1String(rate)).toStdString());
            NewRexAt(QStringLiteral("10:00"));
            ShowActive(dlg);
            Choose(basApptService::cboService(*dlg), QString::fromLatin1(name));
            QLineEdit* box = basApptService::txtService(*dlg, 0);
            box->setText(QString::fromLatin1(rate).replace(QLatin1Char('.'), point));
            basApptService::txtService_LostFocus(*dlg, 0);
            EXPECT_FALSE(enginetest::TextCut(box)) << box->text().toStdString();
            dlg->cmdAddService_Click();
            EXPECT_EQ(qAbs(Amount(280).raw()), qint64(99'999'999'900)) << Text(280)->text().toStdString();
            QList<QWidget*> row;
            for (int fieldId : {250, 260, 270, 275, 280}) {
                if (fieldId != 250)
                    EXPECT_FALSE(enginetest::TextCut(Text(fieldId))) << fieldId << " " << Text(fieldId)->text().toStdString();
                row << Text(fieldId) << dlg->lblData.value(Index(fieldId));
            }
            for (int a = 0; a < row.size(); ++a) {
                EXPECT_TRUE(dlg->rect().contains(row[a]->geometry())) << enginetest::Describe(row[a]).toStdString();
                for (int b = a + 1; b < row.size(); ++b)
                    EXPECT_FALSE(row[a]->geometry().intersects(row[b]->geometry()))
                        << enginetest::Describe(row[a]).toStdString() << " overlaps " << enginetest::Describe(row[b]).toStdString();
            }
            EXPECT_EQ(Messages(), QStringList());
            Exec("DELETE FROM AppointmentServices; DELETE FROM Appointment;");
        }
        // The panel's rate as a chosen hourly service shows it, and its line
        // total for an hour, stand whole and apart inside the dialog.
        for (const char* rate : {"9999999.99", "-9999999.99"}) {
            SCOPED_TRACE(QStringLiteral("panel %1, %2: %3").arg(QLatin1String(family), QLatin1String(locale), QLatin1String(rate)).toStdString());
            ASSERT_TRUE(Exec(QStringLiteral("UPDATE Service SET srvRate = %1 WHERE srvId = 52").arg(QLatin1String(rate))));
            NewRexAt(QStringLiteral("10:00"));
            ShowActive(dlg);
            Choose(basApptService::cboService(*dlg), QStringLiteral("Clip"));
            basApptService::txtService(*dlg, 1)->setText(QStringLiteral("1:00"));
            basApptService::txtService_LostFocus(*dlg, 1);
            for (int k : {0, 2}) {
                QLineEdit* box = basApptService::txtService(*dlg, k);
                EXPECT_EQ(qAbs(basApptService::MoneyFromText(box->text()).raw()), qint64(99'999'999'900)) << k;
                EXPECT_FALSE(enginetest::TextCut(box)) << k << " " << box->text().toStdString() << " in " << box->width();
            }
            const QStringList faults = enginetest::LayoutFaults(dlg->fraAddService);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            const QRect panel(dlg->fraAddService->mapTo(dlg, QPoint()), dlg->fraAddService->size());
            const QRect grid(dlg->grdItems0->mapTo(dlg, QPoint()), dlg->grdItems0->size());
            EXPECT_TRUE(dlg->rect().contains(panel)) << panel.right() << " in " << dlg->width();
            EXPECT_FALSE(panel.intersects(grid)) << panel.right() << " reaches the grid at " << grid.left();
            EXPECT_LE(dlg->frameGeometry().width(), 1024);
            EXPECT_EQ(Messages(), QStringList());
        }
    }
    QLocale::setDefault(previous);
}

// Lines whose sums would pass the money range are refused with the range
// message, as an invoice's total is, and nothing of them is stored.
TEST_F(ApptDialogTest, ALineTakingTheSumsPastTheMoneyRangeIsRefusedWithNothingStored)
{
    NewRexAt(QStringLiteral("10:00"));
    QComboBox* service = basApptService::cboService(*dlg);
    for (const char* name : {"Wash", "Refund"}) {
        Choose(service, QString::fromLatin1(name));
        basApptService::txtService(*dlg, 0)->setText(QStringLiteral("60000000000"));
        basApptService::txtService_LostFocus(*dlg, 0);
        dlg->cmdAddService_Click();
    }
    EXPECT_EQ(Messages(), QStringList{quorvel::Message(5272, quorvel::GetResourceString(5276))});
    EXPECT_EQ(Count("AppointmentServices"), 1);
    EXPECT_EQ(One("SELECT printf('%.2f', aptServiceTotal) || '|' || printf('%.2f', aptTotalCost) FROM Appointment"),
              "60000000000.00|60000000000.00");
    EXPECT_EQ(Amount(280), Currency::fromUnits(60'000'000'000));
    EXPECT_EQ(dlg->grdItems0->Rows(), 2);
}

TEST_F(ApptDialogTest, ChoosingALineShowsItsServiceAsAClickWould)
{
    // Filling the list chooses nothing: no time box before a service is chosen.
    NewRexAt(QStringLiteral("10:00"));
    dlg->show();
    EXPECT_FALSE(basApptService::txtService(*dlg, 1)->isVisible());
    EXPECT_FALSE(basApptService::txtService(*dlg, 2)->isVisible());

    const qint64 id = Appt("2026-03-09", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, "
                                    "apsRate, apsTimeTaken, apsSubTotal, apsTotal) VALUES "
                                    "(%1, 51, 1, 12.5, NULL, 12.5, 12.5), (%1, 52, 2, 20, '1:30', 30, 30)")
                         .arg(id)));
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
    dlg->show();
    QLineEdit* time = basApptService::txtService(*dlg, 1);
    // The hourly line first, then the flat one, then the hourly one again.
    const struct {
        int row;
        QString service;
        bool hourly;
    } steps[] = {{1, "Clip", true}, {2, "Wash", false}, {1, "Clip", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        dlg->grdItems0->SetRow(step.row);
        QCoreApplication::processEvents();
        EXPECT_EQ(basApptService::cboService(*dlg)->currentText(), step.service);
        EXPECT_EQ(time->isVisible(), step.hourly);
        EXPECT_EQ(basApptService::txtService(*dlg, 2)->isVisible(), step.hourly);
        EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblTimeTaken"))->isVisible(), step.hourly);
        if (step.hourly)
            EXPECT_EQ(time->text(), "1:30");
    }
}

TEST_F(ApptDialogTest, AddingAServiceAfterTheSeriesWasCreatedFindsNoClashWithItsOwnCopies)
{
    NewRexAt(QStringLiteral("10:00"));
    ShowActive(dlg);
    QCheckBox* recurring = dlg->chkData.value(Index(170));
    QTest::mouseClick(recurring, Qt::LeftButton, {}, QPoint(6, recurring->height() / 2));
    QTest::keyClicks(Text(180), QStringLiteral("2"));
    Choose(Combo(190), QStringLiteral("Weeks"));
    Choose(basApptService::cboService(*dlg), QStringLiteral("Wash"));
    // Add on a new appointment saves it first, which creates the series; the
    // save after the line asks about the later copies only.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5058)});
    EXPECT_EQ(Count("RecurringAppointment"), 1);
    EXPECT_EQ(Count("Appointment"), 5);
    EXPECT_EQ(Count("AppointmentServices"), 5);
    EXPECT_FALSE(basMain::bNewRecurringAppt);

    // A second service: only the question about the later copies, never a clash
    // with them nor a second series.
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes};
    Choose(basApptService::cboService(*dlg), QStringLiteral("Clip"));
    QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5058)});
    EXPECT_EQ(Count("RecurringAppointment"), 1);
    EXPECT_EQ(Count("Appointment"), 5);
    // Yes gave the later copies the two lines.
    EXPECT_EQ(Count("AppointmentServices"), 10);
}

TEST_F(ApptDialogTest, UntickingRecurringAfterARefusedRuleSavesASingleAppointment)
{
    NewRexAt(QStringLiteral("10:00"));
    ShowActive(dlg);
    QCheckBox* recurring = dlg->chkData.value(Index(170));
    const QPoint box(6, recurring->height() / 2);
    QTest::mouseClick(recurring, Qt::LeftButton, {}, box);
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5094)});
    // Still ticked: refused again.
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5094)});
    EXPECT_EQ(Count("Appointment"), 0);

    QTest::mouseClick(recurring, Qt::LeftButton, {}, box);
    ASSERT_EQ(recurring->checkState(), Qt::Unchecked);
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("Appointment"), 1);
    EXPECT_EQ(Count("RecurringAppointment"), 0);
    EXPECT_EQ(One("SELECT ifnull(aptRecurringAppt, 'none') FROM Appointment"), "none");
}

TEST_F(ApptDialogTest, SeriesRowAndAppointmentAreWrittenTogether)
{
    // The appointment's insert fails after the series row was written.
    ASSERT_TRUE(Exec("CREATE TRIGGER refuse BEFORE INSERT ON Appointment BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    NewRexAt(QStringLiteral("10:00"));
    Tick(170, true);
    Type(180, QStringLiteral("2"));
    Choose(Combo(190), QStringLiteral("Weeks"));
    prompter->asked.clear();
    EXPECT_FALSE(dlg->Save());
    EXPECT_EQ(Count("RecurringAppointment"), 0);
    EXPECT_EQ(Count("Appointment"), 0);
    EXPECT_EQ(Text(160)->text(), "");
    // Once the insert goes through, the series comes with it.
    ASSERT_TRUE(Exec("DROP TRIGGER refuse"));
    prompter->asked.clear();
    ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
    EXPECT_EQ(Count("RecurringAppointment"), 1);
    EXPECT_EQ(One("SELECT count(*) FROM Appointment WHERE aptRecurringAppt = (SELECT rapId FROM RecurringAppointment)"),
              "5");
}

// The dialog shows a completed booking of Rex that is on no invoice; another
// desk then bills it on invoice 1006, prints and exports it. Each write of the
// dialog (a line's rate changed, a service added, a line removed, the
// groomer and the discount changed and OK) says 5050 and stores nothing; the
// dialog then shows the appointment as stored, on its invoice. Taken off the
// invoice again, the same dialog's change goes through.
TEST_F(ApptDialogTest, AWriteAfterAnotherDeskInvoicedTheBookingIsRefusedAsStored)
{
    basMain::SessionState& s = basMain::Session();
    s.sopUseTax1 = true;
    s.sopTax1ServicesRate = Currency::fromUnits(5);
    const qint64 id = Appt("2026-02-23", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral(
        "UPDATE Appointment SET aptStatusSid = 2, aptServiceTotal = 52.5, aptServiceTax = 2.5, aptServiceTax2 = 0, "
        "  aptSubTotal = 50, aptTax = 2.5, aptTax2 = 0, aptTotalCost = 52.5, aptDiscount = 0 WHERE aptId = %1;"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTaxRate, "
        "  apsTax, apsTotal) VALUES (%1, 51, 1, 50, 50, 5, 2.5, 52.5);"
        "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal, "
        "  invHasPrinted) VALUES (960, 1006, 17, '2026-03-02 00:00:00', 0, 0, 0, 0, 0);").arg(id)));
    const auto snapshot = [&](const QString& sql) {
        return One(QStringLiteral("SELECT group_concat(r, '|') FROM (SELECT quote(%1) AS r FROM %2)")
                       .arg(sql.section(QLatin1Char('|'), 0, 0), sql.section(QLatin1Char('|'), 1)));
    };
    const QStringList tables{
        QStringLiteral("aptDate || aptTime || aptGroomerId || aptStatusSid || ifnull(aptDiscount, '') || "
                       "aptServiceTotal || aptSubTotal || aptTax || aptTotalCost || ifnull(aptNotes, '') || "
                       "ifnull(aptInvoiceId, '')|Appointment"),
        QStringLiteral("apsServiceLid || apsRate || apsSubTotal || apsTax || apsTotal|AppointmentServices"),
        QStringLiteral("invSubTotal || invTax || invTotal || invHasPrinted || ifnull(invFinExported, '')|Invoice")};
    const auto all = [&] {
        QStringList out;
        for (const QString& t : tables)
            out << snapshot(t);
        return out;
    };
    const QString refused = quorvel::GetResourceString(5050);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"rate changed, Add/Update",
         [&] {
             dlg->grdItems0->SetRow(1);
             dlg->grdItems_RowColChange(0);
             QLineEdit* rate = basApptService::txtService(*dlg, 0);
             rate->setFocus();
             rate->selectAll();
             QTest::keyClicks(rate, QStringLiteral("60"));
             QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
         }},
        {"service added",
         [&] {
             Choose(basApptService::cboService(*dlg), QStringLiteral("Refund"));
             QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
         }},
        {"line removed",
         [&] {
             dlg->grdItems0->SetRow(1);
             dlg->grdItems_RowColChange(0);
             QTest::mouseClick(dlg->cmdDeleteService, Qt::LeftButton);
         }},
        {"groomer and discount, OK",
         [&] {
             Choose(Combo(20), QStringLiteral("Sam Shears"));
             Type(250, QStringLiteral("10"));
             QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = NULL; UPDATE Invoice SET "
                                        "invSubTotal = 0, invTax = 0, invTotal = 0, invHasPrinted = 0, "
                                        "invFinExported = NULL;")));
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        EXPECT_EQ(Value(300), QString());
        // Desk B: Add Appt..., printed and exported.
        ASSERT_TRUE(Exec(QStringLiteral("UPDATE Appointment SET aptInvoiceId = 960 WHERE aptId = %1; UPDATE Invoice "
                                        "SET invSubTotal = 50, invTax = 2.5, invTotal = 52.5, invHasPrinted = -1, "
                                        "invFinExported = '2026-03-02 18:00:00';")
                             .arg(id)));
        const QStringList before = all();
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        step.act();
        QApplication::processEvents();
        prompter->defaultAnswer = zx::mb::OK;
        // Asked first whether the line goes (Yes); then refused.
        QStringList said = Messages();
        said.removeAll(quorvel::GetResourceString(5086));
        EXPECT_EQ(said, QStringList{refused});
        EXPECT_EQ(all(), before);
        ASSERT_FALSE(dlg.isNull());
        EXPECT_TRUE(dlg->isVisible()) << "refused, the dialog stays";
        // As stored: on the invoice, the line and its totals, nothing changed.
        EXPECT_EQ(Value(300), QStringLiteral("960"));
        EXPECT_EQ(dlg->pEditMode(), EditView);
        EXPECT_EQ(dlg->grdItems0->Rows(), 2);
        EXPECT_EQ(Value(20, true), "Gina Groomer");
        EXPECT_EQ(Amount(280), *Currency::parseDbText(QStringLiteral("52.5")));
        EXPECT_EQ(Amount(250), Currency());
    }
    EXPECT_EQ(One("SELECT count(*) FROM ErrorLog"), "0");

    // Off the invoice again: the dialog's change is stored as before.
    ASSERT_TRUE(Exec("UPDATE Appointment SET aptInvoiceId = NULL"));
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
    ShowActive(dlg);
    Type(250, QStringLiteral("10"));
    prompter->asked.clear();
    ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT printf('%.2f/%.2f', aptDiscount, aptTotalCost) FROM Appointment WHERE aptId = %1")
                      .arg(id)),
              "10.00/47.25");
}

// A service another desk deleted after the dialog listed it: chosen, or
// added after it was chosen, the dialog says it was deleted (no raw error box)
// and nothing is stored: no line, the booking's figures as they were.
TEST_F(ApptDialogTest, AServiceDeletedElsewhereIsSaidSoAndNothingIsStored)
{
    const qint64 id = Appt("2026-02-23", "10:00");
    const QString said =
        QStringLiteral("This service no longer exists; it was deleted after it was listed here. Nothing was stored.");
    for (bool chosenFirst : {true, false}) {
        SCOPED_TRACE(chosenFirst ? "chosen, deleted, Add/Update" : "deleted, then chosen");
        ASSERT_TRUE(Exec("INSERT OR IGNORE INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
                         "VALUES (51, 'Wash', 1, 12.5, -1)"));
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        QComboBox* services = basApptService::cboService(*dlg);
        if (chosenFirst)
            Choose(services, QStringLiteral("Wash"));
        // Desk B deletes the service.
        ASSERT_TRUE(Exec("DELETE FROM Service WHERE srvId = 51"));
        const QString before = One(QStringLiteral(
            "SELECT (SELECT count(*) FROM AppointmentServices) || '/' || (SELECT ifnull(aptServiceTotal, '') || ':' || "
            "ifnull(aptTotalCost, '') FROM Appointment WHERE aptId = %1)").arg(id));
        prompter->asked.clear();
        if (chosenFirst)
            QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
        else
            Choose(services, QStringLiteral("Wash"));
        QApplication::processEvents();
        EXPECT_EQ(Messages(), QStringList{said});
        EXPECT_EQ(One(QStringLiteral(
                      "SELECT (SELECT count(*) FROM AppointmentServices) || '/' || (SELECT ifnull(aptServiceTotal, '') "
                      "|| ':' || ifnull(aptTotalCost, '') FROM Appointment WHERE aptId = %1)").arg(id)),
                  before);
        ASSERT_FALSE(dlg.isNull());
        dlg->close();
    }
    EXPECT_EQ(One("SELECT count(*) FROM ErrorLog"), "0");
}

// The dialog shows a booking with a service line; another desk deletes the
// booking. The discount typed and OK: only the message that it was deleted,
// nothing stored, nothing in the error log, and the dialog, with nothing left
// to show, closes instead of staying in edit on a booking that is gone.
TEST_F(ApptDialogTest, OKOnABookingDeletedElsewhereSaysSoAndClosesTheDialog)
{
    const qint64 id = Appt("2026-02-23", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral(
        "INSERT OR IGNORE INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
        "VALUES (51, 'Wash', 1, 12.5, -1);"
        "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, apsTotal) "
        "VALUES (%1, 51, 1, 12.5, 12.5, 12.5);").arg(id)));
    ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
    ShowActive(dlg);
    Type(250, QStringLiteral("10"));
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM AppointmentServices WHERE apsApptId = %1; DELETE FROM Appointment "
                                    "WHERE aptId = %1;").arg(id)));
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5294)});
    EXPECT_EQ(One("SELECT (SELECT count(*) FROM Appointment) || '/' || (SELECT count(*) FROM AppointmentServices)"),
              "0/0");
    EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
    EXPECT_EQ(One("SELECT count(*) FROM ErrorLog"), "0");
}

// The dialog read the booking on invoice 1006; another desk then takes it off
// the invoice. Each write of the dialog (the discount and OK, a service added,
// the line removed) is stored as for a booking on no invoice.
TEST_F(ApptDialogTest, AWriteAfterAnotherDeskTookTheBookingOffItsInvoiceIsStored)
{
    basMain::SessionState& s = basMain::Session();
    s.sopUseTax1 = true;
    s.sopTax1ServicesRate = Currency::fromUnits(5);
    const qint64 id = Appt("2026-02-23", "10:00");
    ASSERT_TRUE(Exec(QStringLiteral(
        "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTax, invTax2, invTotal, "
        "  invHasPrinted) VALUES (960, 1006, 17, '2026-03-02 00:00:00', 50, 2.5, 0, 52.5, 0);")));
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* stored;  // lines|discount|total|invoice
    };
    const Step steps[] = {
        {"discount, OK",
         [&] {
             Type(250, QStringLiteral("10"));
             QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
         },
         "1|10.00|47.25|"},
        {"service added",
         [&] {
             Choose(basApptService::cboService(*dlg), QStringLiteral("Refund"));
             QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
         },
         "2|0.00|51.50|"},
        {"line removed",
         [&] {
             dlg->grdItems0->SetRow(1);
             dlg->grdItems_RowColChange(0);
             QTest::mouseClick(dlg->cmdDeleteService, Qt::LeftButton);
         },
         "0|0.00|0.00|"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(Exec(QStringLiteral(
            "DELETE FROM AppointmentServices;"
            "UPDATE Appointment SET aptStatusSid = 2, aptServiceTotal = 52.5, aptServiceTax = 2.5, "
            "  aptServiceTax2 = 0, aptSubTotal = 50, aptTax = 2.5, aptTax2 = 0, aptTotalCost = 52.5, aptDiscount = 0, "
            "  aptInvoiceId = 960 WHERE aptId = %1;"
            "INSERT INTO AppointmentServices (apsApptId, apsServiceLid, apsRateTypeSid, apsRate, apsSubTotal, "
            "  apsTaxRate, apsTax, apsTotal) VALUES (%1, 51, 1, 50, 50, 5, 2.5, 52.5);").arg(id)));
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        ASSERT_EQ(Value(300), QStringLiteral("960"));
        // Desk B: Remove Appt on invoice 1006.
        ASSERT_TRUE(Exec("UPDATE Appointment SET aptInvoiceId = NULL; UPDATE Invoice SET invSubTotal = 0, "
                         "invTax = 0, invTotal = 0;"));
        prompter->asked.clear();
        prompter->defaultAnswer = zx::mb::Yes;
        step.act();
        QApplication::processEvents();
        prompter->defaultAnswer = zx::mb::OK;
        QStringList said = Messages();
        said.removeAll(quorvel::GetResourceString(5086));
        EXPECT_TRUE(said.isEmpty()) << said.join("|").toStdString();
        EXPECT_EQ(One(QStringLiteral("SELECT (SELECT count(*) FROM AppointmentServices WHERE apsApptId = aptId) || '|' "
                                     "|| printf('%.2f|%.2f|', aptDiscount, aptTotalCost) || ifnull(aptInvoiceId, '') "
                                     "FROM Appointment WHERE aptId = %1")
                          .arg(id)),
                  QString::fromLatin1(step.stored));
    }
    EXPECT_EQ(One("SELECT count(*) FROM ErrorLog"), "0");
}

// The dialog read Ann active, Rex alive and Gina employed; another desk then
// marks Rex deceased, makes Ann inactive or deletes Gina. OK (a monthly series
// too) or Add/Update refuses the booking with 5030's or 5032's text, or says
// the groomer is gone: nothing of it stored, no error box, the dialog open.
TEST_F(ApptDialogTest, ABookingIsRefusedAsAnotherDeskStoredItsPetCustomerOrGroomer)
{
    const QString groomerGone = QStringLiteral(
        "Save failed; The groomer of this appointment does not appear to exist anymore. Please choose another groomer.");
    struct Case {
        const char* name;
        const char* otherDesk;
        bool monthly;
        bool addService;
        QString told;
    };
    const Case cases[] = {
        {"Rex deceased, every 1 month", "UPDATE Pet SET petDeceased = -1 WHERE petId = 31", true, false,
         quorvel::GetResourceString(5030)},
        {"Rex deceased, Add/Update", "UPDATE Pet SET petDeceased = -1 WHERE petId = 31", false, true,
         quorvel::GetResourceString(5030)},
        {"Ann inactive", "UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 17", false, false,
         quorvel::GetResourceString(5032)},
        {"Gina deleted, every 1 month", "DELETE FROM Employee WHERE empId = 7", true, false, groomerGone},
    };
    const char* stored = "SELECT (SELECT count(*) FROM Appointment) || '/' || (SELECT count(*) FROM "
                         "AppointmentServices) || '/' || (SELECT count(*) FROM RecurringAppointment) || '/' || "
                         "(SELECT count(*) FROM ErrorLog)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Exec("UPDATE Pet SET petDeceased = 0 WHERE petId = 31; UPDATE Customer SET cstIsInactive = 0;"
                         "INSERT OR IGNORE INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);"));
        NewRexAt(QStringLiteral("10:00"));
        ShowActive(dlg);
        if (c.monthly) {
            QCheckBox* recurring = dlg->chkData.value(Index(170));
            QTest::mouseClick(recurring, Qt::LeftButton, {}, QPoint(6, recurring->height() / 2));
            Type(180, QStringLiteral("1"));
            Choose(Combo(190), QStringLiteral("Months"));
        }
        ASSERT_TRUE(Exec(QString::fromLatin1(c.otherDesk)));
        prompter->asked.clear();
        if (c.addService) {
            Choose(basApptService::cboService(*dlg), QStringLiteral("Wash"));
            QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
        } else {
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(Messages(), QStringList{c.told});
        EXPECT_EQ(One(stored), "0/0/0/0");
        ASSERT_FALSE(dlg.isNull());
        EXPECT_TRUE(dlg->isVisible()) << "refused, the dialog stays";
        EXPECT_EQ(dlg->pEditMode(), EditNew);
        EXPECT_EQ(Text(160)->text(), "");
    }
    // The same booking as the database now stands is stored, with its series.
    ASSERT_TRUE(Exec("UPDATE Pet SET petDeceased = 0; UPDATE Customer SET cstIsInactive = 0;"
                     "INSERT OR IGNORE INTO Employee (empId, empName, empIsGroomer) VALUES (7, 'Gina Groomer', -1);"));
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(One("SELECT count(*) FROM Appointment WHERE aptRecurringAppt IS NOT NULL"), "3");
}

// The dialog shows Rex's booking (in no series); another desk then marks Rex
// deceased or makes Ann inactive. Recurring, every 1 week, OK: nothing is
// written, the user is told, the dialog shows the booking as stored. The next
// OK asks as one desk that knew: for Ann, 5031, where No writes nothing and
// Yes the booking with its series; a deceased pet is offered by no pet list of
// the dialog, so its booking is refused for its pet, nothing written.
TEST_F(ApptDialogTest, ASeriesStartedAfterAnotherDeskMarkedThePetOrCustomerAsksFirst)
{
    const struct {
        const char* name;
        const char* otherDesk;
        qint32 told;
        qint32 asked;  // 0: the pet no longer offered
    } cases[] = {
        {"Rex deceased", "UPDATE Pet SET petDeceased = -1 WHERE petId = 31", 5281, 0},
        {"Ann inactive", "UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 17", 5282, 5031},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Exec("DELETE FROM Appointment; DELETE FROM RecurringAppointment; "
                         "UPDATE Pet SET petDeceased = 0 WHERE petId = 31; UPDATE Customer SET cstIsInactive = 0;"));
        const qint64 id = Appt("2026-03-04", "10:00");
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        const auto startSeries = [&] {
            QCheckBox* recurring = dlg->chkData.value(Index(170));
            QTest::mouseClick(recurring, Qt::LeftButton, {}, QPoint(6, recurring->height() / 2));
            Type(180, QStringLiteral("1"));
            Choose(Combo(190), QStringLiteral("Weeks"));
        };
        const QString stored = QStringLiteral(
            "SELECT count(*) || '/' || ifnull(max(aptRecurringAppt), 'none') || '/' || "
            "(SELECT count(*) FROM RecurringAppointment) FROM Appointment");
        startSeries();
        ASSERT_TRUE(Exec(QString::fromLatin1(c.otherDesk)));
        ClickOK();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.told)});
        EXPECT_EQ(One(stored), "1/none/0");
        ASSERT_FALSE(dlg.isNull());
        EXPECT_TRUE(dlg->isVisible()) << "refused, the dialog stays";
        EXPECT_EQ(dlg->chkData.value(Index(170))->checkState(), Qt::Unchecked) << "shown as stored";

        startSeries();
        ClickOK({zx::mb::No});
        EXPECT_EQ(One(stored), "1/none/0");
        if (!c.asked) {
            EXPECT_EQ(Messages().size(), 1);
            EXPECT_FALSE(Messages().contains(quorvel::GetResourceString(5029))) << Messages().join("|").toStdString();
            continue;
        }
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.asked)}) << Messages().join("|").toStdString();
        ClickOK({zx::mb::Yes});
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.asked)}) << Messages().join("|").toStdString();
        EXPECT_EQ(One("SELECT count(*) FROM Appointment WHERE aptRecurringAppt IS NOT NULL"), "9");
    }
}

// The dialog shows Rex's booking; the user chooses Bob Baker's Fifi instead,
// and another desk meanwhile marks Fifi deceased or makes Bob inactive. OK is
// refused as a new booking of them would be (5030, 5032): the booking stays
// Rex's, the dialog keeps the choice. As the database then stands, OK moves it.
TEST_F(ApptDialogTest, ABookingMovedToAPetOrCustomerMarkedMeanwhileIsRefused)
{
    const struct {
        const char* name;
        const char* otherDesk;
        qint32 told;
    } cases[] = {
        {"Fifi deceased", "UPDATE Pet SET petDeceased = -1 WHERE petId = 33", 5030},
        {"Bob inactive", "UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 18", 5032},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Exec("DELETE FROM Appointment; UPDATE Pet SET petDeceased = 0 WHERE petId = 33; "
                         "UPDATE Customer SET cstIsInactive = 0;"));
        const qint64 id = Appt("2026-03-04", "10:00");
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        Choose(Combo(50), QStringLiteral("Baker, Bob"));
        Choose(Combo(60), QStringLiteral("Fifi"));
        ASSERT_TRUE(Exec(QString::fromLatin1(c.otherDesk)));
        ClickOK();
        EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(c.told)});
        EXPECT_EQ(One(QStringLiteral("SELECT aptPetId FROM Appointment WHERE aptId = %1").arg(id)), "31");
        ASSERT_FALSE(dlg.isNull());
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Combo(60)->currentText(), "Fifi");
        ASSERT_TRUE(Exec("UPDATE Pet SET petDeceased = 0 WHERE petId = 33; UPDATE Customer SET cstIsInactive = 0;"));
        ClickOK();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(One(QStringLiteral("SELECT aptPetId FROM Appointment WHERE aptId = %1").arg(id)), "33");
    }
}

// Rex's series booking, by real clicks: moved to Bob Baker's Fifi, or given
// Sam Shears, or the Lion cut, and OK; while the question about the later
// bookings (5058) is open, another desk marks Fifi deceased, makes Bob
// inactive, deletes Sam or the Lion cut. Yes: the later bookings are refused
// as the booking itself would be, nothing of them changed, said through the
// one routine after what was stored (no error box, nothing logged).
TEST_F(ApptDialogTest, ASeriesLaterBookingsAreRefusedAsTheBookingItselfWouldBe)
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherDesk"));
    other.setDatabaseName(dbPath);
    ASSERT_TRUE(other.open());
    auto hooked = std::make_shared<HookedPrompter>(*prompter);
    QString otherDesk;
    hooked->onMessage = [&](const QString& text) {
        if (otherDesk.isEmpty() || text != quorvel::GetResourceString(5058))
            return;
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(std::exchange(otherDesk, QString()))) << q.lastError().text().toStdString();
    };
    const auto previous = zx::SetPrompter(hooked);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* otherDesk;
        QString told;
    };
    const QString leadIn = quorvel::GetResourceString(5292) + QStringLiteral("\n\n");
    const Case cases[] = {
        {"moved to Fifi, Fifi marked deceased",
         [&] {
             Choose(Combo(50), QStringLiteral("Baker, Bob"));
             Choose(Combo(60), QStringLiteral("Fifi"));
         },
         "UPDATE Pet SET petDeceased = -1 WHERE petId = 33", leadIn + quorvel::GetResourceString(5030)},
        {"moved to Fifi, Bob made inactive",
         [&] {
             Choose(Combo(50), QStringLiteral("Baker, Bob"));
             Choose(Combo(60), QStringLiteral("Fifi"));
         },
         "UPDATE Customer SET cstIsInactive = -1 WHERE cstId = 18", leadIn + quorvel::GetResourceString(5032)},
        {"Sam chosen, Sam deleted", [&] { Choose(Combo(20), QStringLiteral("Sam Shears")); },
         "DELETE FROM Employee WHERE empId = 8", leadIn + quorveldbsql::Message(11042)},
        {"the Lion cut chosen, deleted", [&] { Choose(Combo(120), QStringLiteral("Lion cut")); },
         "DELETE FROM PetGroom WHERE pgrId = 41", leadIn + quorveldbsql::Message(11062, {quorveldbsql::Message(11080)})},
    };
    const QString later = QStringLiteral(
        "SELECT group_concat(r, ',') FROM (SELECT aptPetId || '/' || aptGroomerId || '/' || ifnull(aptGroomStyleId, '') "
        "AS r FROM Appointment WHERE aptDate > '2026-03-02 23:59:59' ORDER BY aptDate)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Exec("DELETE FROM Appointment; DELETE FROM RecurringAppointment; DELETE FROM ErrorLog;"
                         "UPDATE Pet SET petDeceased = 0; UPDATE Customer SET cstIsInactive = 0;"
                         "INSERT OR IGNORE INTO Employee (empId, empName, empIsGroomer) VALUES (8, 'Sam Shears', -1);"
                         "INSERT OR IGNORE INTO PetGroom (pgrId, pgrPetId, pgrName) VALUES (41, 31, 'Lion cut');"
                         "INSERT INTO RecurringAppointment (rapId, rapActive, rapIntervalNbr, rapIntervalPeriod, "
                         "rapNextDue) VALUES (5, -1, 1, 2, '2026-04-13 00:00:00')"));
        const qint64 master = Appt("2026-03-02", "10:00", "5");
        for (const char* d : {"2026-03-09", "2026-03-16", "2026-03-23"})
            Appt(QLatin1String(d), "10:00", "5");
        const QString before = One(later);
        ASSERT_EQ(before, "31/7/42,31/7/42,31/7/42");
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), master));
        ShowActive(dlg);
        c.change();
        otherDesk = QLatin1String(c.otherDesk);
        ClickOK({zx::mb::Yes});
        EXPECT_EQ(Messages(), (QStringList{quorvel::GetResourceString(5058), c.told}))
            << Messages().join("|").toStdString();
        EXPECT_EQ(One(later), before) << "nothing of the later bookings changed";
        EXPECT_EQ(Count("ErrorLog"), 0);
        for (const auto& a : prompter->asked)
            EXPECT_EQ(a.title, quorvel::ProductName);
        if (!dlg.isNull())
            dlg->close();
    }
    zx::SetPrompter(previous);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("otherDesk"));
}

TEST_F(ApptDialogTest, ABookingMadeByAnotherDeskWhileTheQuestionsWaitIsAskedAbout)
{
    // Another desk books Gina at 07:30 while this one is asked about the
    // working hours (after its own look for clashes found none).
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherDesk"));
    other.setDatabaseName(dbPath);
    ASSERT_TRUE(other.open());
    auto hooked = std::make_shared<HookedPrompter>(*prompter);
    bool booked = false;
    hooked->onMessage = [&](const QString& text) {
        if (booked || !text.startsWith(quorvel::GetResourceString(5047).left(30)))
            return;
        booked = true;
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                           "aptStatusSid) VALUES (33, '2026-03-02 00:00:00', '1899-12-30 07:30:00', "
                           "'1899-12-30 01:00:00', 7, 1)"))
            << q.lastError().text().toStdString();
    };
    const auto previous = zx::SetPrompter(hooked);
    struct Case {
        const char* name;
        QList<int> answers;
        qint64 appointments;
    };
    const Case cases[] = {
        {"declined once asked", {zx::mb::Yes, zx::mb::No}, 1},
        {"accepted once asked", {zx::mb::Yes, zx::mb::Yes, zx::mb::Yes}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM Appointment");
        booked = false;
        NewRexAt(QStringLiteral("07:30"));
        prompter->asked.clear();
        prompter->answers = c.answers;
        dlg->Save();
        const QStringList asked = Messages();
        ASSERT_GE(asked.size(), 2) << asked.join("|").toStdString();
        EXPECT_TRUE(asked[0].startsWith(quorvel::GetResourceString(5047).left(30)));
        EXPECT_TRUE(asked[1].startsWith(quorvel::GetResourceString(5042).left(30))) << asked[1].toStdString();
        EXPECT_EQ(Count("Appointment"), c.appointments);
    }
    zx::SetPrompter(previous);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("otherDesk"));
}

// A write the database refuses (a trigger's refusal, 1811) is rolled back
// before its error box shows, so other desks write meanwhile, and the box's
// log row is kept: in the appointment dialog and in a groomer's unavailable time.
TEST_F(ApptDialogTest, AnErrorOfTheWriteShowsAndIsLoggedOnceTheLockIsLetGo)
{
    struct Case {
        const char* table;
        std::function<frmOneRecord*()> open;
    };
    const Case cases[] = {
        {"Appointment",
         [this]() -> frmOneRecord* {
             NewRexAt(QStringLiteral("10:00"));
             return dlg;
         }},
        {"EmployeeUnavailTimes",
         []() -> frmOneRecord* {
             auto* d = new frmOneRecord;
             d->setPFormId(14);
             d->setPDefaultValues(QStringLiteral("~30~7~20~2026-03-02~40~09:00~50~10:00"));
             d->setPEditMode(EditNew);
             EXPECT_TRUE(d->Load());
             return d;
         }},
    };
    const auto writes = OtherDeskWritesAtEachBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Exec("DELETE FROM ErrorLog");
        ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                             .arg(QLatin1String(c.table))));
        QPointer<frmOneRecord> screen = c.open();
        ASSERT_TRUE(screen);
        prompter->asked.clear();
        const qsizetype before = writes->size();
        EXPECT_FALSE(screen->Save());
        ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages().first().contains(QStringLiteral(" #1811: "))) << Messages().first().toStdString();
        EXPECT_EQ(writes->mid(before), QList<bool>{true});
        EXPECT_EQ(One("SELECT group_concat(errCode) FROM ErrorLog"), "1811");
        EXPECT_EQ(Count(QLatin1String(c.table)), 0);
        Exec("DROP TRIGGER refuse");
        if (screen != dlg)
            delete screen.data();
    }
}

TEST_F(ApptDialogTest, ASlotEndsByItsLengthOnADayTheClockChanges)
{
    struct Case {
        const char* zone;
        QDateTime now;      // the program's clock, on the change day
        QString start, duration;
        QString booking;    // Gina's booking on the appointment's day, "hh:mm"
        int question;       // the one question expected, 0 none
    };
    const Case cases[] = {
        // Spring forward: 01:30 and one hour ends at 02:30 in the book.
        {"Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(9, 0)), "08:30", "1:00", "09:30", 0},
        {"Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(9, 0)), "01:30", "1:00", "03:00", 5047},
        {"Europe/Berlin", QDateTime(QDate(2025, 3, 30), QTime(9, 0)), "01:30", "1:00", "02:00", 5042},
        // Fall back: 02:30 and an hour ends at 03:30, not at a second 02:30.
        {"Europe/Berlin", QDateTime(QDate(2025, 10, 26), QTime(9, 0)), "02:30", "1:00", "04:00", 5047},
        {"Europe/Berlin", QDateTime(QDate(2025, 10, 26), QTime(9, 0)), "01:45", "1:00", "02:30", 5042},
        // A change at midnight, the hour before it twice.
        {"America/Santiago", QDateTime(QDate(2025, 4, 5), QTime(9, 0)), "23:00", "0:45", "23:45", 5047},
        {"America/Santiago", QDateTime(QDate(2025, 4, 5), QTime(9, 0)), "23:00", "1:30", "23:15", 5047},
        {"America/New_York", QDateTime(QDate(2025, 3, 9), QTime(9, 0)), "01:30", "1:00", "03:00", 5047},
        {"America/New_York", QDateTime(QDate(2025, 11, 2), QTime(9, 0)), "01:30", "1:00", "02:45", 5047},
    };
    const QByteArray savedTz = qgetenv("TZ");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3+%4").arg(c.zone, c.now.toString(Qt::ISODate), c.start, c.duration)
                         .toStdString());
        qputenv("TZ", c.zone);
        tzset();
        zx::Clock::SetFixed(c.now);
        Exec("DELETE FROM Appointment");
        // The appointment's day is another than the clock's.
        const QString day = c.now.date().addDays(3).toString(Qt::ISODate);
        Exec(QStringLiteral("INSERT INTO Appointment (aptPetId, aptDate, aptTime, aptEstDuration, aptGroomerId, "
                            "aptStatusSid) VALUES (33, '%1 00:00:00', '1899-12-30 %2:00', '1899-12-30 01:00:00', "
                            "7, 1)")
                 .arg(day, c.booking));
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~%1~40~%2~20~7~50~17").arg(day, c.start)))
            << Messages().join("|").toStdString();
        Choose(Combo(60), QStringLiteral("Rex"));
        Type(130, c.duration);
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        dlg->Save();
        if (c.question == 0) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        } else {
            ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
            EXPECT_TRUE(Messages().first().startsWith(quorvel::GetResourceString(c.question).left(30)))
                << Messages().first().toStdString();
        }
    }
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

// A booking typed for next year with real keys, the year whole or in two
// digits, after a click in the date's first part or in its middle: saved on
// that day.
TEST_F(ApptDialogTest, ABookingTypedForNextYearIsStoredOnThatDay)
{
    struct Case {
        const char* locale;
        int part;  // the part clicked
        const char* typed;
    };
    const Case cases[] = {{"en_US", 0, "12/28/2027"}, {"en_US", 0, "12/28/27"}, {"en_AU", 0, "28/12/2027"},
                          {"en_AU", 0, "28/12/27"},   {"de_DE", 1, "28.12.2027"}, {"en_GB", 2, "28/12/2027"}};
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Exec("DELETE FROM Appointment");
        NewRexAt(QStringLiteral("14:00"));
        ShowActive(dlg);
        NullableDateTimeEdit* date = dlg->dteData.value(Index(30));
        enginetest::ClickDatePart(date, c.part);
        QTest::keyClicks(date->editor(), QString::fromLatin1(c.typed));
        ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
        EXPECT_EQ(One("SELECT group_concat(aptDate) FROM Appointment"), "2027-12-28 00:00:00");
    }
    QLocale::setDefault(previous);
}

// A booking's date typed after a click in a part of the date the dialog opened
// on, then OK: stored as typed, never cut to the month shown before. A text
// that is no date is refused (5710) with the dialog open and nothing stored;
// Cancel then closes it, still with nothing stored.
TEST_F(ApptDialogTest, ADateTypedInTheDialogIsStoredAsTypedOrRefused)
{
    struct Case {
        const char* locale;
        const char* opened;
        int part;  // the part clicked
        const char* typed;
        const char* stored;  // "" for a text that is no date
    };
    const Case cases[] = {
        {"de_DE", "2027-04-21", 0, "31.05.2027", "2027-05-31"}, {"en_AU", "2027-02-10", 0, "31/3/2027", "2027-03-31"},
        {"en_AU", "2027-02-10", 0, "30/4/27", "2027-04-30"},    {"en_US", "2027-04-21", 2, "5/31/27", "2027-05-31"},
        {"de_DE", "2027-04-21", 1, "31.04.2027", ""},           {"en_US", "2027-02-10", 0, "2/29/2027", ""},
    };
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.opened + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Exec("DELETE FROM Appointment");
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~%1~40~10:00~20~7~50~17").arg(QString::fromLatin1(c.opened))));
        Choose(Combo(60), QStringLiteral("Rex"));
        ShowActive(dlg);
        NullableDateTimeEdit* date = dlg->dteData.value(Index(30));
        enginetest::ClickDatePart(date, c.part);
        ASSERT_TRUE(enginetest::FocusInDate(date));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        prompter->asked.clear();
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QTest::qWait(100);
        ProcessDeletes();
        if (*c.stored) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_EQ(One("SELECT group_concat(aptDate) FROM Appointment"),
                      QString::fromLatin1(c.stored) + QStringLiteral(" 00:00:00"));
            continue;
        }
        EXPECT_EQ(One("SELECT count(*) FROM Appointment"), "0");
        if (dlg.isNull() || !dlg->isVisible()) {
            ADD_FAILURE() << "the dialog closed";
            continue;
        }
        enginetest::ExpectRefusedDate(Messages(), date, QString::fromLatin1(c.typed));
        EXPECT_EQ(One("SELECT count(*) FROM Appointment"), "0");
        prompter->asked.clear();
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        QTest::qWait(100);
        ProcessDeletes();
        EXPECT_TRUE(dlg.isNull() || !dlg->isVisible());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(One("SELECT count(*) FROM Appointment"), "0");
    }
    QLocale::setDefault(previous);
}

// A new booking with no customer chosen yet opens with the focus on Customer.
// A date then typed that is no date is refused (5710) as a message box takes
// the dialog's window for its time; the dialog, active again, keeps the focus
// in the date box, so a 7 typed next lands there and Customer stays empty. So
// it does when the user comes back from another window.
TEST_F(ApptDialogTest, TheFocusGoesToCustomerOnlyAsTheDialogFirstShows)
{
    auto hooked = std::make_shared<HookedPrompter>(*prompter);
    hooked->onMessage = [&](const QString&) {
        // The box shows over the dialog; the window comes back to the dialog
        // once the box has closed and its caller has gone on.
        auto* box = new QWidget;
        ShowActive(box);
        QTimer::singleShot(0, dlg, [box, this] {
            delete box;
            dlg->activateWindow();
        });
    };
    const auto previous = zx::SetPrompter(hooked);
    const QLocale locale;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-10~40~10:00~20~7")));
    ShowActive(dlg);
    QComboBox* customer = Combo(50);
    ASSERT_TRUE(QApplication::focusWidget() == customer || QApplication::focusWidget() == customer->lineEdit());
    NullableDateTimeEdit* date = dlg->dteData.value(Index(30));
    enginetest::ClickDatePart(date, 0);
    ASSERT_TRUE(enginetest::FocusInDate(date));
    enginetest::TypeOnFocus(QStringLiteral("31.04.2027"));
    prompter->asked.clear();
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    ASSERT_FALSE(dlg.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    QApplication::processEvents();
    enginetest::ExpectRefusedDate(Messages(), date, QStringLiteral("31.04.2027"));
    enginetest::TypeOnFocus(QStringLiteral("7"));
    EXPECT_EQ(enginetest::DateShown(date), QStringLiteral("7"));
    EXPECT_EQ(customer->currentText(), QString());
    // Another window, then the dialog again: the focus stays in the date.
    QWidget other;
    ShowActive(&other);
    ShowActive(dlg);
    EXPECT_TRUE(enginetest::FocusInDate(date));
    enginetest::TypeOnFocus(QStringLiteral(".5.26"));
    EXPECT_EQ(enginetest::DateShown(date), QStringLiteral("7.5.26"));
    EXPECT_EQ(customer->currentText(), QString());
    EXPECT_EQ(One("SELECT count(*) FROM Appointment"), "0");
    zx::SetPrompter(previous);
    QLocale::setDefault(locale);
}

// The dialog's checks read the date typed: Gina is booked on 12 March at 10:00;
// a booking of Fifi opened on the 10th, its date typed as the 12th and OK
// clicked, is asked about (5042) and, declined, nothing is stored. Typed as
// the 11th, it is stored on the 11th without a question.
TEST_F(ApptDialogTest, TheDialogsChecksReadTheDateTyped)
{
    Appt("2026-03-12", "10:00");
    const QLocale locale;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const char* typed : {"12.03.2026", "11.03.2026"}) {
        SCOPED_TRACE(typed);
        const bool clash = QByteArray(typed).startsWith("12");
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-10~40~10:00~20~7~50~18")));
        Choose(Combo(60), QStringLiteral("Fifi"));
        ShowActive(dlg);
        NullableDateTimeEdit* date = dlg->dteData.value(Index(30));
        enginetest::ClickDatePart(date, 0);
        ASSERT_TRUE(enginetest::FocusInDate(date));
        enginetest::TypeOnFocus(QString::fromLatin1(typed));
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QTest::qWait(100);
        ProcessDeletes();
        const QStringList asked = Messages();
        if (clash) {
            ASSERT_EQ(asked.size(), 1) << asked.join("|").toStdString();
            EXPECT_TRUE(asked[0].startsWith(quorvel::GetResourceString(5042).left(30))) << asked[0].toStdString();
            EXPECT_EQ(Count("Appointment"), 1);
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
            EXPECT_EQ(One("SELECT count(*) FROM Appointment WHERE aptPetId = 33 AND aptDate = '2026-03-11 00:00:00'"),
                      "1");
        }
    }
    QLocale::setDefault(locale);
}

// The dialog's date emptied, then typed into: the text box's own Ctrl+Z (no
// record's Undo takes it in a dialog), or the Undo of its own menu, empties it
// again, as it was before the first key, so OK stores nothing and says the
// date is required; a date typed next replaces the text shown and is stored.
// After a refusal (5710) the focus is back in the box with the whole text
// selected: a date typed replaces it.
TEST_F(ApptDialogTest, WhatIsTypedIntoTheEmptiedDateIsDroppedByCtrlZOrReplacedAfterARefusal)
{
    enum class Undo { None, CtrlZ, Menu };
    struct Case {
        const char* locale;
        const char* typed;   // then undone, or a text that is no date, then OK
        Undo undo;
        const char* retyped;  // then OK
        const char* stored;
    };
    const Case cases[] = {
        {"de_DE", "15.0", Undo::CtrlZ, "30.04.2027", "2027-04-30"},
        {"en_US", "4/30/2027", Undo::CtrlZ, "5/31/2027", "2027-05-31"},
        {"de_DE", "15.0", Undo::Menu, "30.04.2027", "2027-04-30"},
        {"en_US", "4/30/2027", Undo::Menu, "5/31/2027", "2027-05-31"},
        {"en_AU", "31/4/2027", Undo::None, "30/4/2027", "2027-04-30"},
    };
    zx::Clock::SetFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 0)));
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Exec("DELETE FROM Appointment");
        ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2027-04-21~40~10:00~20~7~50~17")));
        Choose(Combo(60), QStringLiteral("Rex"));
        ShowActive(dlg);
        NullableDateTimeEdit* date = dlg->dteData.value(Index(30));
        ASSERT_NE(date, nullptr);
        QTest::mouseClick(date->checkBox(), Qt::LeftButton);
        ASSERT_TRUE(date->isNull());
        const QString shown = enginetest::DateShown(date);
        enginetest::ClickDatePart(date, 0);
        ASSERT_TRUE(enginetest::FocusInDate(date));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        EXPECT_FALSE(date->isNull());
        prompter->asked.clear();
        if (c.undo != Undo::None) {
            if (c.undo == Undo::CtrlZ)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            else
                ASSERT_NO_FATAL_FAILURE(keystest::ChooseFromOwnMenu(QStringLiteral("Undo")));
            EXPECT_TRUE(date->isNull());
            EXPECT_EQ(enginetest::DateShown(date), shown);
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
            QTest::qWait(100);
            EXPECT_EQ(Messages(), QStringList{quorvel::Message(5007, QStringLiteral("Date"))});
        } else {
            QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
            QTest::qWait(100);
            enginetest::ExpectRefusedDate(Messages(), date, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(One("SELECT count(*) FROM Appointment"), "0");
        ASSERT_FALSE(dlg.isNull());
        ASSERT_TRUE(enginetest::FocusInDate(date));
        EXPECT_TRUE(enginetest::WholeDateSelected(date)) << enginetest::DateText(date)->selectedText().toStdString();
        prompter->asked.clear();
        enginetest::TypeOnFocus(QString::fromLatin1(c.retyped));
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QTest::qWait(100);
        ProcessDeletes();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(One("SELECT group_concat(aptDate) FROM Appointment"),
                  QString::fromLatin1(c.stored) + QStringLiteral(" 00:00:00"));
    }
    QLocale::setDefault(previous);
}

TEST_F(ApptDialogTest, ADayWhoseMidnightTheClockSkipsIsBookedOnThatDay)
{
    struct Case {
        const char* zone;
        QDate day;    // the clock's day and the appointment's
        bool preset;  // the date given by a day cell, else the field's default of today
    };
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8), true},  {"America/Santiago", QDate(2024, 9, 8), false},
        {"America/Santiago", QDate(2024, 9, 7), true},  {"Asia/Beirut", QDate(2024, 3, 31), true},
        {"Asia/Beirut", QDate(2024, 3, 31), false},     {"Asia/Beirut", QDate(2024, 3, 30), false},
    };
    testsupport::InZone zone("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.zone, c.day.toString(Qt::ISODate)).arg(c.preset).toStdString());
        zone.Set(c.zone);
        zx::Clock::SetFixed(QDateTime(c.day, QTime(9, 0)));
        Exec("DELETE FROM Appointment");
        const QString day = c.day.toString(Qt::ISODate);
        const QString date = c.preset ? QStringLiteral("~30~") + day : QString();
        ASSERT_TRUE(Open(EditNew, date + QStringLiteral("~40~10:00~20~7~50~17")));
        EXPECT_EQ(dlg->dteData.value(Index(30))->editor()->date(), c.day);
        EXPECT_EQ(Value(30), day);
        Choose(Combo(60), QStringLiteral("Rex"));
        prompter->asked.clear();
        ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
        EXPECT_EQ(One("SELECT group_concat(aptDate) FROM Appointment"), day + QStringLiteral(" 00:00:00"));

        const calendar::CalendarData data =
            calendar::ReadCalendarData(*app, calendar::ViewDay, c.day, calendar::CalendarSettings());
        ASSERT_EQ(data.Appts.size(), 1u);
        EXPECT_EQ(data.Appts[0].startSecs, 10 * 3600);

        // Another pet with the same groomer at the same time is asked about.
        ASSERT_TRUE(Open(EditNew, date + QStringLiteral("~40~10:00~20~7~50~18")));
        Choose(Combo(60), QStringLiteral("Fifi"));
        prompter->asked.clear();
        prompter->answers = {zx::mb::No};
        EXPECT_FALSE(dlg->Save());
        ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages().first().startsWith(quorvel::GetResourceString(5042).left(30)))
            << Messages().first().toStdString();
        EXPECT_EQ(Count("Appointment"), 1);
    }
}

TEST_F(ApptDialogTest, TheServicesPanelShowsItsTextsWhole)
{
    basMain::SessionState& s = basMain::Session();
    const QString tax1 = s.sopTax1Name, tax2 = s.sopTax2Name;
    struct Case {
        bool tax1, tax2;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(QStringLiteral("tax1 %1 tax2 %2").arg(c.tax1).arg(c.tax2).toStdString());
        s.sopUseTax1 = c.tax1;
        s.sopUseTax2 = c.tax2;
        s.sopTax1Name = QStringLiteral("Sales Tax");
        s.sopTax2Name = QStringLiteral("Sales Tax");
        session.sopTax1Name = session.sopTax2Name = QStringLiteral("Sales Tax");
        NewRexAt(QStringLiteral("10:00"));
        dlg->show();
        // The hourly service shows the time taken and the sub-total.
        Choose(basApptService::cboService(*dlg), QStringLiteral("Clip"));
        ASSERT_TRUE(basApptService::txtService(*dlg, 1)->isVisible());
        const QStringList clipped = enginetest::ClippedTexts(dlg->fraAddService) + enginetest::ClippedTexts(dlg->grdItems0);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
        // The panel's controls stand apart.
        QList<QWidget*> shown;
        for (QWidget* w : dlg->fraAddService->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                shown << w;
        for (int a = 0; a < shown.size(); ++a)
            for (int b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << enginetest::Describe(shown[a]).toStdString() << " overlaps "
                    << enginetest::Describe(shown[b]).toStdString();
        EXPECT_TRUE(dlg->fraAddService->rect().contains(dlg->fraAddService->childrenRect()))
            << dlg->fraAddService->width() << "x" << dlg->fraAddService->height() << " holds "
            << dlg->fraAddService->childrenRect().right() << ", " << dlg->fraAddService->childrenRect().bottom();
    }
    s.sopTax1Name = tax1;
    s.sopTax2Name = tax2;
}

TEST_F(ApptDialogTest, TaxNamesAsLongAsTheConfigurationHoldsShowWhole)
{
    basMain::SessionState& s = basMain::Session();
    ASSERT_TRUE(Open(EditNew, QString()));
    const int designHeight = dlg->height();
    enginetest::ForEachTaxNameCase([&](const enginetest::TaxNameCase& c) {
        s.sopUseTax1 = c.use1;
        s.sopUseTax2 = c.use2;
        NameTaxes(c.tax1, c.tax2);
        NewRexAt(QStringLiteral("10:00"));
        dlg->show();
        const QStringList faults =
            enginetest::LayoutFaults(dlg->FieldContainer()) + enginetest::ClippedTexts(dlg->grdItems0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        EXPECT_TRUE(dlg->rect().contains(dlg->FieldContainer()->geometry()));
        QLabel* label1 = dlg->lblData.value(Index(270));
        QLabel* label2 = dlg->lblData.value(Index(275));
        EXPECT_EQ(label1->text().remove(QChar(0x200B)), c.tax1);
        EXPECT_EQ(label2->text().remove(QChar(0x200B)), c.tax2);
        // Short names keep the design: the labels on the row above the totals.
        if (c.tax1.size() <= 3 && c.tax2.size() <= 3) {
            EXPECT_EQ(dlg->height(), designHeight);
            for (QLabel* l : {label1, label2}) {
                EXPECT_FALSE(l->wordWrap());
                EXPECT_EQ(l->y(), twips::ToPixels(5280, l));
            }
        }
    });
}

TEST_F(ApptDialogTest, AnAppointmentWithoutAGroomerIsBooked)
{
    // A month cell gives no groomer; the unassigned column shows the booking.
    ASSERT_TRUE(Open(EditNew, QStringLiteral("~30~2026-03-05~40~10:00~50~17")));
    Choose(Combo(60), QStringLiteral("Rex"));
    EXPECT_EQ(Value(20), "");
    prompter->asked.clear();
    ASSERT_TRUE(dlg->Save()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(One("SELECT ifnull(aptGroomerId, 'none') FROM Appointment"), "none");
}

// Keys to the widget with the focus, as a keyboard sends them.
void KeysToFocus(const QString& keys)
{
    for (const QChar ch : keys)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Times in Québec French, whose own form is "HH 'h' mm", by real keys. An hourly
// line of 48.00 an hour stored at 1:30 by a desk in English (Canada), opened
// under fr_CA and changed to 1:45 (End, two BackSpaces, "45", Tab), is priced
// 84.00 with no error and stored so; "1 h 30" and "1h15" typed are stored as
// 1:30 and 1:15 at their prices; a time refused, by Tab or by Add/Update,
// leaves the line and the booking as they were. The booking's length takes
// "1 h 30" too and is stored as 1:30.
TEST_F(ApptDialogTest, TimesTypedInQuebecFrenchAreStoredAsTheyArePriced)
{
    const QLocale previous;
    ASSERT_TRUE(Exec("INSERT INTO Service (srvId, srvDescr, srvChargeTypeSid, srvRate, srvUseTax1) "
                     "VALUES (54, 'Toilettage', 2, 48, 0);"));
    const qint64 id = Appt("2026-03-09", "10:00");
    const auto line = [this] {
        return One("SELECT apsTimeTaken FROM AppointmentServices") + QLatin1Char('|')
               + Currency::fromVariant(One("SELECT apsSubTotal FROM AppointmentServices")).toDbText() + QLatin1Char('|')
               + Currency::fromVariant(One("SELECT aptServiceTotal FROM Appointment")).toDbText();
    };
    const auto openShown = [&] {
        ASSERT_TRUE(Open(EditView, QStringLiteral("~50~17"), id));
        ShowActive(dlg);
        prompter->asked.clear();
    };
    const auto clickInto = [](QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    };

    // Stored from a desk in English (Canada).
    QLocale::setDefault(QLocale(QStringLiteral("en_CA")));
    openShown();
    Choose(basApptService::cboService(*dlg), QStringLiteral("Toilettage"));
    QLineEdit* time = basApptService::txtService(*dlg, 1);
    ASSERT_TRUE(time->isVisible());
    clickInto(time);
    KeysToFocus(QStringLiteral("1:30"));
    KeyToFocus(Qt::Key_Tab);
    QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(line(), "1:30|72|72");
    delete dlg.data();

    QLocale::setDefault(QLocale(QStringLiteral("fr_CA")));
    openShown();
    time = basApptService::txtService(*dlg, 1);
    QLineEdit* subTotal = basApptService::txtService(*dlg, 2);
    ASSERT_EQ(time->text(), "1:30");
    clickInto(time);
    KeyToFocus(Qt::Key_End);
    KeyToFocus(Qt::Key_Backspace);
    KeyToFocus(Qt::Key_Backspace);
    KeysToFocus(QStringLiteral("45"));
    KeyToFocus(Qt::Key_Tab);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(basApptService::MoneyFromText(subTotal->text()), Currency::fromUnits(84)) << subTotal->text().toStdString();
    QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(line(), "1:45|84|84");

    struct Typed { const char* keys; const char* stored; };
    for (const Typed& t : {Typed{"1 h 30", "1:30|72|72"}, Typed{"1h15", "1:15|60|60"}}) {
        SCOPED_TRACE(t.keys);
        prompter->asked.clear();
        clickInto(basApptService::txtService(*dlg, 1));
        KeyToFocus(Qt::Key_A, Qt::ControlModifier);
        KeysToFocus(QString::fromLatin1(t.keys));
        EXPECT_EQ(basApptService::txtService(*dlg, 1)->text(), QString::fromLatin1(t.keys));
        KeyToFocus(Qt::Key_Tab);
        QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
        EXPECT_EQ(Messages(), QStringList());
        EXPECT_EQ(line(), QString::fromLatin1(t.stored));
    }

    // Refused: by Tab, and again by Add/Update; the line stays as stored.
    prompter->asked.clear();
    clickInto(basApptService::txtService(*dlg, 1));
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    KeysToFocus(QStringLiteral("1 h 75"));
    KeyToFocus(Qt::Key_Tab);
    EXPECT_EQ(Messages(), QStringList{quorvel::GetResourceString(5011)});
    EXPECT_EQ(QApplication::focusWidget(), basApptService::txtService(*dlg, 1));
    QTest::mouseClick(basApptService::cmdAddService(*dlg), Qt::LeftButton);
    const QStringList asked = Messages();
    EXPECT_FALSE(asked.isEmpty());
    for (const QString& m : asked)
        EXPECT_EQ(m, quorvel::GetResourceString(5011));
    EXPECT_EQ(line(), "1:15|60|60");
    delete dlg.data();

    // The booking's length.
    openShown();
    clickInto(Text(130));
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    KeysToFocus(QStringLiteral("1 h 30"));
    KeyToFocus(Qt::Key_Tab);
    EXPECT_EQ(Messages(), QStringList());
    QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    ProcessDeletes();
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(One(QStringLiteral("SELECT aptEstDuration FROM Appointment WHERE aptId = %1").arg(id)),
              "1899-12-30 01:30:00");
    QLocale::setDefault(previous);
}

TEST(ServiceSubTotal, RateTimesTimeOrTheRate)
{
    EXPECT_EQ(basMain::CalculateServiceSubTotal(2, "20", "1:30"), Currency::fromUnits(30));
    EXPECT_EQ(basMain::CalculateServiceSubTotal(2, "30", "0:45"), Currency::fromRaw(225000));
    EXPECT_EQ(basMain::CalculateServiceSubTotal(2, "20", ""), Currency());
    EXPECT_EQ(basMain::CalculateServiceSubTotal(1, "12.5", "3:00"), Currency::fromRaw(125000));
    EXPECT_EQ(basMain::CalculateServiceSubTotal(1, "", "3:00"), Currency());
    EXPECT_EQ(basMain::CalculateServiceSubTotal(1, "-1", ""), Currency::fromUnits(-1));
}

}  // namespace
}  // namespace dialogtest
