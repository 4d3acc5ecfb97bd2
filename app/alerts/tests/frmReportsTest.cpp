// The reports and mail-outs screen on the real definitions of form 4 and a real
// database: the first choice at opening, criteria built once per object and
// keeping their values, the required criteria, the report runs printed to PDF
// and read back, and the mail-outs' recipients handed to the bulk e-mail screen.
#include "RecordsTestSupport.h"
#include "ReportsTestSupport.h"

#include "Clock.h"
#include "DateClicks.h"
#include "KeysInMainWindow.h"
#include "NullableDateTimeEdit.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "basCombo.h"
#include "basMain.h"
#include "frmBulkEmail.h"
#include "frmReportPreview.h"
#include "frmReports.h"
#include "KeysInMainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace recordstest;
using namespace reportstest;

namespace {

// Adds to the records fixture a small shop whose rows the tests tell apart by name, and a default
// printer that writes to a PDF. Most tests open the screen, choose a category and then an entry,
// set criteria by field id, print, and search the text of the PDF for names that should or should
// not be there.
class ReportsScreen : public RecordsTest {
protected:
    void PrepareDatabase() override
    {
        // The statements are joined in order, so list values and customers come before the pets,
        // vaccinations and invoices that refer to them. The three customers have different contact
        // types, which lets the contact-method box of a mail-out narrow them down, and invoice 3
        // has a large number and no product lines for the tests of number ranges.
        QStringList seed = SeedStatements();
        seed << "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (9101, 17, 'Springfield')"
             << "INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES (9102, 16, 'Rabies')"
             << "INSERT INTO Customer (cstId, cstFName, cstLName, cstCityLid, cstRemindTypeSid, cstEmail) VALUES "
                "(40001, 'Ann', 'Archer', 9101, 1, 'ann@example.com'), (40002, 'Bob', 'Baker', NULL, 3, NULL), "
                "(40003, 'Cy', 'Cole', NULL, 2, 'cy@example.com')"
             << "INSERT INTO Pet (petId, petCustId, petName, petTypeLid) VALUES (50001, 40001, 'Rex', 8), "
                "(50002, 40002, 'Tiddles', 9)"
             << "INSERT INTO PetVaccinations (pvcPetId, pvcVaccLid, pvcDateVaccinated, pvcDateExpires) VALUES "
                "(50001, 9102, '2025-03-10 00:00:00', '2026-03-10 00:00:00')"
             << "INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, invTotal) VALUES "
                "(1, 101, 40001, '2026-02-01 00:00:00', 40, 44), (2, 102, 40002, '2026-02-15 00:00:00', 20, 22), "
                "(3, 1500000, 40003, '2026-03-01 00:00:00', 10, 11)"
             << "INSERT INTO InvoiceProducts (ipdInvId, ipdProductId, ipdQuantity, ipdRetail, ipdTotal) VALUES "
                "(1, 1, 2, 12.5, 25), (2, 2, 1, 8.95, 8.95)"
             << "UPDATE Product SET prdReorderLevel = 5, prdUseInventory = -1 WHERE prdId = 2"
             << "INSERT INTO Contact (cntId, cntTypeSid, cntCompany, cntPhone) VALUES (2, 2, 'City Vets', '555-0400')";
        ASSERT_TRUE(ExecSql(dbPath, seed.join(QStringLiteral(";\n"))));
    }

    // The base SetUp goes first because the database and session folders used below come from it.
    // The locale is set after it so that dates typed as month/day/year are read that way.
    void SetUp() override
    {
        RecordsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Criteria that default to today start from 5 March 2026, so the seeded dates around it
        // stay inside or outside the ranges whenever the tests run.
        zx::Clock::SetFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        basMain::SessionState& s = basMain::Session();
        s.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        s.sDatabaseFolder = folder + QLatin1Char('/');
        s.sopPaperSize = 1;
        s.optEmailAddress = QStringLiteral("shop@example.com");
        pdf = QDir(folder).filePath(QStringLiteral("printed.pdf"));
        printer = std::make_unique<PdfDefaultPrinter>(pdf);
    }

    void TearDown() override
    {
        // The preview goes before the screen, and the screen before the printer it prints to.
        // Deleting is harmless when either does not exist: rpt is a guarded pointer that turns
        // null when the main window has already destroyed the screen.
        delete reports::frmReportPreview::Instance();
        delete rpt;
        printer.reset();
        zx::Clock::Release();
        QLocale::setDefault(QLocale::c());
        RecordsTest::TearDown();
    }

    // The screen made and loaded as LoadForm does, not yet shown.
    void Make()
    {
        // The caller does not have to free it: TearDown does, or the main window once it has taken
        // the screen over.
        rpt = new frmReports;
        rpt->setPFormId(frmReports::FormId);
        rpt->setPInstance(1);
        // A failed Load does not stop the test here, but its messages are printed to show the
        // cause.
        EXPECT_TRUE(rpt->Load()) << Messages().join("|").toStdString();
    }

    // Opens the screen as LoadForm does.
    void Open()
    {
        Make();
        rpt->resize(400, 500);
        rpt->show();
        rpt->activateWindow();
        // Key presses and focus changes only behave as they do for a user in an active window. A
        // failure here leaves Open only, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(rpt));
    }

    // Opened as Open does, but inside the main window, which is active, on
    // a report whose date range runs from field `fromId` to `toId`.
    void OpenInMainWindow(std::optional<keystest::InMainWindow>& shell, const QString& category, const QString& entry,
                          int fromId, int toId)
    {
        // Tests call this once per case, so what the case before left open is removed first. The
        // screen is loaded by Make but not shown, since it is shown inside the main window.
        delete reports::frmReportPreview::Instance();
        delete rpt;
        Make();
        // The main window owns it from now on (rpt follows it).
        shell.emplace(rpt);
        // The category comes first, because choosing it fills the list in which the entry is
        // looked for.
        ChooseCategory(category);
        ChooseEntry(entry);
        // Looked up after the entry is chosen, since a report's criteria may be built only then.
        // An unknown field gives a null pointer, which the checks below catch before a test uses
        // it. Both pointers are valid only while this screen lives.
        from = rpt->dteData.value(Index(fromId));
        to = rpt->dteData.value(Index(toId));
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
    }

    // setCurrentIndex changes the selection but does not send the signal of a user's choice, so
    // the click handler is called directly afterwards.
    void ChooseCategory(const QString& text)
    {
        const int k = rpt->cboType->findText(text);
        ASSERT_GE(k, 0) << text.toStdString();
        rpt->cboType->setCurrentIndex(k);
        rpt->cboType_Click();
    }

    // The text must match one entry exactly; none or two of the same name stop the step. As with
    // the category, the handler is called by hand after the item is set.
    void ChooseEntry(const QString& text)
    {
        const QList<QListWidgetItem*> found = rpt->lstData->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        rpt->lstData->setCurrentItem(found[0]);
        rpt->lstData_Click();
    }

    QStringList Entries() const
    {
        QStringList out;
        for (int i = 0; i < rpt->lstData->count(); ++i)
            out << rpt->lstData->item(i)->text();
        return out;
    }

    // Looked up afresh on each call, because Fields grows when a further object's criteria are
    // built.
    int Index(int fieldId) const { return basFormActions::LocateByFieldId(*rpt, fieldId); }

    // The labels of the criteria shown, top to bottom.
    QStringList ShownLabels() const
    {
        // Criteria of objects looked at earlier stay in Fields with hidden labels, so a plain walk
        // over Fields would list them too. Fields without a label give null and are skipped.
        QStringList out;
        for (int i = 0; i < rpt->Fields.size(); ++i)
            if (QLabel* l = rpt->lblData.value(i); l && !l->isHidden())
                out << l->text();
        return out;
    }

    void Set(int fieldId, const QString& value)
    {
        ASSERT_GE(Index(fieldId), 0) << fieldId;
        ASSERT_TRUE(basFormActions::SetFieldValue(*rpt, Index(fieldId), value)) << fieldId;
    }

    // Chooses by the id stored with the item and not by its text. The activated signal is sent by
    // hand since setCurrentIndex does not send it, and the rule that swaps the print buttons for
    // the e-mail button answers to the user's choice.
    void SelectId(int fieldId, qint64 id)
    {
        QComboBox* cbo = rpt->cboData.value(Index(fieldId));
        ASSERT_NE(cbo, nullptr) << fieldId;
        const int k = cbo->findData(QVariant(qlonglong(id)));
        ASSERT_GE(k, 0) << fieldId << " " << id;
        cbo->setCurrentIndex(k);
        emit cbo->activated(k);
    }

    // Prints the chosen report to the PDF and reads it back.
    QString Printed()
    {
        // The earlier PDF is removed first, so a print that fails cannot pass on the text of the
        // one before.
        QFile::remove(pdf);
        // The first argument matches the button index: 2 prints and 1 opens the preview.
        EXPECT_TRUE(rpt->PrintReport(2, false)) << Messages().join("|").toStdString();
        return PdfText(pdf);
    }

    // Prints the chosen report by a click on Print, as the user does, with
    // nothing said, and reads the PDF back.
    QString PrintedByTheButton()
    {
        // Unlike Printed, this goes through the button, so the click also acts on a date box still
        // being edited. It expects no message at all, which means that a caller with earlier
        // messages must clear prompter->asked first.
        QFile::remove(pdf);
        QTest::mouseClick(rpt->cmdPrint[2], Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        return PdfText(pdf);
    }

    // A guarded pointer, because the screen can be destroyed by the main window that took it over
    // as well as by the fixture.
    QPointer<frmReports> rpt;
    NullableDateTimeEdit* from = nullptr;  // the range OpenInMainWindow opened on
    NullableDateTimeEdit* to = nullptr;
    std::unique_ptr<PdfDefaultPrinter> printer;
    QString pdf;
};

}  // namespace

TEST_F(ReportsScreen, OpensOnTheFirstCategoryAndReportWithItsCriteria)
{
    Open();
    EXPECT_EQ(rpt->pObjectName(), QStringLiteral("Reports and Mailouts"));
    EXPECT_EQ(rpt->windowTitle(), QStringLiteral("Reports and Mailouts"));
    EXPECT_EQ(rpt->cboType->currentText(), QStringLiteral("Appointments"));
    // Every category shows whole, the longest too.
    EXPECT_GE(rpt->cboType->findText(QStringLiteral("Employees and Contacts")), 0);
    EXPECT_EQ(enginetest::ClippedComboItems(rpt->cboType).join(QLatin1Char('\n')).toStdString(), "") << rpt->width();
    ASSERT_NE(rpt->lstData->currentItem(), nullptr);
    EXPECT_EQ(rpt->lstData->currentItem()->text(), QStringLiteral("Appointment History"));
    EXPECT_EQ(ShownLabels(), (QStringList{"From Date", "To Date", "Groomer", "Status"}));
    // Only the first report's object has its criteria built at opening; another object's are built
    // when one of its reports is first chosen.
    EXPECT_TRUE(rpt->ObjectFieldsBuilt(4));
    EXPECT_FALSE(rpt->ObjectFieldsBuilt(5));
    // The window never gets smaller than after its load.
    EXPECT_GT(rpt->MinWidth(), 0);
    // Half the minimum is asked for, so the sizes checked next come from the limit and not from
    // the request.
    rpt->resize(rpt->MinWidth() / 2, rpt->MinHeight() / 2);
    EXPECT_GE(rpt->width(), rpt->MinWidth());
    EXPECT_GE(rpt->height(), rpt->MinHeight());
    // The frame stays just above the buttons, the list fills the room above it.
    rpt->resize(rpt->MinWidth() + 100, rpt->MinHeight() + 200);
    // bottom() is the last row inside a rectangle, so one is added to get the row below. A frame
    // at 300 with a height of 100 has its bottom at 399, and the buttons must start at 400. The
    // same sum checks that the list touches the frame.
    EXPECT_EQ(rpt->fraData->geometry().bottom() + 1, rpt->picButtons->y());
    EXPECT_EQ(rpt->lstData->geometry().bottom() + 1, rpt->fraData->y());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    // The categories and each one's list, alphabetically; one without reports
    // leaves the list empty and the criteria as they were.
    ChooseCategory(QStringLiteral("Products and Services"));
    EXPECT_EQ(Entries(), (QStringList{"Product List", "Products to Reorder", "Service List"}));
    ChooseCategory(QStringLiteral("Mail-outs"));
    EXPECT_EQ(Entries(), (QStringList{"Appointment Reminders", "Customer Letters", "Pet Birthdays", "Pet Letters",
                                      "Vaccinations Expiring"}));
    EXPECT_EQ(rpt->lstData->currentItem()->text(), QStringLiteral("Appointment Reminders"));
    EXPECT_EQ(rpt->ChosenObject(), 12);
}

TEST_F(ReportsScreen, ADateRangeTypedAfterClicksIsTheRangeTaken)
{
    for (const char* locale : {"C", "de_DE", "en_GB", "en_AU"}) {
        for (const int part : {0, 1, 2}) {
            SCOPED_TRACE(std::string(locale) + " part " + std::to_string(part));
            // Set before the screen is opened, because the date boxes take their format from the
            // default locale. The old screen is deleted for the same reason.
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            delete rpt;
            Open();
            // A click inside a part of each end, then the date as the desk writes it.
            const struct {
                int fieldId;
                QDate date;
            } ends[] = {{1200, {2019, 5, 3}}, {1210, {2026, 12, 31}}};
            for (const auto& end : ends) {
                NullableDateTimeEdit* box = rpt->dteData.value(Index(end.fieldId));
                ASSERT_NE(box, nullptr);
                enginetest::ClickDatePart(box, part);
                // The text is written in the box's own format, so one pair of dates serves
                // day-first, month-first and dotted forms.
                const QString typed = end.date.toString(box->editor()->displayFormat());
                // The click put the cursor inside one part of the date. The complete date typed
                // after it must replace the whole and not just fill that part.
                QTest::keyClicks(box->editor(), typed);
                EXPECT_EQ(box->value().date(), end.date) << typed.toStdString();
            }
        }
    }
}

// A From Date typed whole, after a click in a part of the date it showed or
// reached by Shift+Tab, is where the range taken starts; a text that is no
// date is refused (5710) with the focus back in the box and no preview.
TEST_F(ReportsScreen, AFromDateTypedIsWhereTheRangeStartsOrIsRefused)
{
    enum class Entry { ClickInDay, ShiftTab };
    struct Case {
        const char* locale;
        Entry entry;
        const char* typed;
        const char* starts;  // "" for a text that is no date
    };
    // April has 30 days, so 31.04.2027 and 31/4/27 have the form of a date without being one.
    const Case cases[] = {
        {"de_DE", Entry::ClickInDay, "31.03.2027", "2027-03-31"},
        {"en_AU", Entry::ClickInDay, "31/3/2027", "2027-03-31"},
        {"de_DE", Entry::ShiftTab, "01.06.2027", "2027-06-01"},
        {"de_DE", Entry::ClickInDay, "31.04.2027", ""},
        {"en_AU", Entry::ShiftTab, "31/4/27", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // An empty text gives an invalid date, and that alone decides below between the printing
        // branch and the refusal branch.
        const QDate starts = QDate::fromString(QString::fromLatin1(c.starts), Qt::ISODate);
        // Rex booked the day before the start, Tiddles on it.
        const QString before = starts.isValid() ? starts.addDays(-1).toString(Qt::ISODate) : QStringLiteral("2027-03-30");
        const QString on = starts.isValid() ? starts.toString(Qt::ISODate) : QStringLiteral("2027-03-31");
        // Removes the two bookings of the case before, whose ids would clash, and keeps those with
        // ids up to 2.
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Appointment WHERE aptId > 2;\n"
                                                   "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, "
                                                   "aptEstDuration, aptGroomerId) VALUES "
                                                   "(3, 50001, '%1 00:00:00', '1899-12-30 09:00:00', "
                                                   "'1899-12-30 01:00:00', 7), "
                                                   "(4, 50002, '%2 00:00:00', '1899-12-30 09:00:00', "
                                                   "'1899-12-30 01:00:00', 7)")
                                        .arg(before, on)));
        delete reports::frmReportPreview::Instance();
        delete rpt;
        Open();
        ChooseCategory(QStringLiteral("Appointments"));
        ChooseEntry(QStringLiteral("Appointment History"));
        NullableDateTimeEdit* from = rpt->dteData.value(Index(1200));
        NullableDateTimeEdit* to = rpt->dteData.value(Index(1210));
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        // The range is set wide first, from 10 February to the end of the year. If the typed date
        // were dropped, Rex's booking would fall inside and show up in the print.
        from->setDateTime(QDateTime(QDate(2027, 2, 10), QTime()));
        to->setDateTime(QDateTime(QDate(2027, 12, 31), QTime()));
        if (c.entry == Entry::ClickInDay) {
            enginetest::ClickDatePart(from, 0);
        } else {
            // Focus starts on the control after the box and goes back by Shift+Tab. The box may
            // have more than one stop, so up to three presses are allowed, and the check below
            // fails if the date was not reached.
            enginetest::TabStopAfter(from)->setFocus(Qt::BacktabFocusReason);
            for (int n = 0; n < 3 && !enginetest::FocusInDate(from); ++n)
                enginetest::ShiftTabOnFocus();
        }
        ASSERT_TRUE(enginetest::FocusInDate(from));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // Messages from opening and typing are dropped, so those read afterwards belong to the
        // button click.
        prompter->asked.clear();
        if (starts.isValid()) {
            // Printed by the Print button, to the PDF.
            const QString text = PrintedByTheButton();
            EXPECT_EQ(from->value().date().toString(Qt::ISODate).toStdString(), c.starts);
            EXPECT_TRUE(text.contains(QStringLiteral("Tiddles"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Rex"))) << text.toStdString();
            continue;
        }
        QTest::mouseClick(rpt->cmdPrint[1], Qt::LeftButton);
        // Gives events that are still queued time to run, so a late message or preview would be
        // noticed.
        QTest::qWait(100);
        enginetest::ExpectRefusedDate(Messages(), from, QString::fromLatin1(c.typed));
        // The refusal must also stop the report: no preview may have been created.
        EXPECT_EQ(reports::frmReportPreview::Instance(), nullptr);
    }
}

// The Reports screen inside the main window: a To Date typed after a click in
// its day is where the range ends, printed by a click on Print. Emptied, the
// required To Date is missing (5007). A text that is no date, Preview then
// clicked, is refused (5710) with the focus back in the box and its text
// selected, and no preview opens.
TEST_F(ReportsScreen, AToDateTypedIsWhereTheRangeEndsOrIsMissingOrRefused)
{
    struct Case {
        const char* typed;  // "" empties the box key by key
        bool printed;
    };
    const Case cases[] = {{"31.03.2026", true}, {"", false}, {"31.04.2026", false}};
    // Rex on 30 March lies before the typed end and Tiddles on 2 April after it. Both lie before
    // the 31 December set first, so Tiddles would print if the typed date were ignored. The rows
    // serve all cases and are written once.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Appointment WHERE aptId > 2;\n"
                                               "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, "
                                               "aptEstDuration, aptGroomerId) VALUES "
                                               "(3, 50001, '2026-03-30 00:00:00', '1899-12-30 09:00:00', "
                                               "'1899-12-30 01:00:00', 7), "
                                               "(4, 50002, '2026-04-02 00:00:00', '1899-12-30 09:00:00', "
                                               "'1899-12-30 01:00:00', 7)")));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.typed);
        // Declared inside the loop, so each case ends by destroying its main window together with
        // the screen in it.
        std::optional<keystest::InMainWindow> shell;
        // A fatal failure inside a helper returns from the helper only. This check ends the test
        // as well, before from and to are used while null.
        ASSERT_NO_FATAL_FAILURE(OpenInMainWindow(shell, QStringLiteral("Appointments"),
                                                 QStringLiteral("Appointment History"), 1200, 1210));
        from->setDateTime(QDateTime(QDate(2026, 2, 1), QTime()));
        to->setDateTime(QDateTime(QDate(2026, 12, 31), QTime()));
        enginetest::ClickDatePart(to, 0);
        ASSERT_TRUE(enginetest::FocusInDate(to));
        // For the empty case a valid date is typed first, so that there is text to take away key
        // by key as a user would, instead of setting the box to null from code.
        enginetest::TypeOnFocus(*c.typed ? QString::fromLatin1(c.typed) : QStringLiteral("1.1.26"));
        if (!*c.typed)
            while (!to->editor()->text().isEmpty())
                keystest::Press(Qt::Key_Backspace);
        prompter->asked.clear();
        if (c.printed) {
            const QString text = PrintedByTheButton();
            EXPECT_TRUE(text.contains(QStringLiteral("Rex"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Tiddles"))) << text.toStdString();
            continue;
        }
        QTest::mouseClick(rpt->cmdPrint[1], Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_EQ(reports::frmReportPreview::Instance(), nullptr);
        if (!*c.typed) {
            // An emptied box counts as a missing value and not as a wrong date, so the message
            // names the field instead of refusing a text.
            EXPECT_EQ(Messages(), QStringList{quorvel::Message(5007, QStringLiteral("To Date"))});
            EXPECT_TRUE(to->isNull());
            EXPECT_TRUE(enginetest::FocusInDate(to));
            continue;
        }
        enginetest::ExpectRefusedDate(Messages(), to, QString::fromLatin1(c.typed));
        // The refused text stays in the box and is selected, so the next typing replaces it.
        EXPECT_EQ(to->editor()->selectedText(), QString::fromLatin1(c.typed));
    }
}

// The Invoice List's empty To Date typed into, then Esc or the box's own
// Ctrl+Z (the screen has no record to undo): the box is empty again, so the
// list ends nowhere and takes in the invoice after today too.
TEST_F(ReportsScreen, WhatIsTypedIntoTheEmptyToDateAndDroppedIsNoCriterion)
{
    enum class Entry { Tab, ClickInDay };
    struct Case {
        const char* locale;
        Entry entry;
        const char* typed;
        int key;
    };
    // The first two texts stop in the middle of a date and the others are complete. Dropping the
    // input has to work at either stage, by either key, and after entering the box by Tab or by
    // click.
    const Case cases[] = {
        {"de_DE", Entry::Tab, "15.0", Qt::Key_Escape},
        {"de_DE", Entry::Tab, "15.0", Qt::Key_Z},
        {"en_US", Entry::ClickInDay, "3/31/2026", Qt::Key_Z},
        {"en_AU", Entry::ClickInDay, "31/3/2026", Qt::Key_Escape},
    };
    // This invoice is dated after the fixed today and after each complete date typed below. If 31
    // March 2026 stayed as a criterion, the list would count three invoices instead of four.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO Invoice (invId, invNbr, invCustId, invDate, invSubTotal, "
                                               "invTotal) VALUES (4, 104, 40002, '2026-04-01 00:00:00', 5, 5)")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed + (c.key == Qt::Key_Z ? " Ctrl+Z" : " Esc"));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::optional<keystest::InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(
            OpenInMainWindow(shell, QStringLiteral("Invoices and Sales"), QStringLiteral("Invoice List"), 1300, 1310));
        ASSERT_TRUE(to->isNull());
        // Taken before typing, so that the box can be compared with how it looked and not only
        // with being null.
        const QString shown = enginetest::DateShown(to);
        if (c.entry == Entry::Tab) {
            from->editor()->setFocus(Qt::TabFocusReason);
            for (int n = 0; n < 3 && !enginetest::FocusInDate(to); ++n)
                keystest::Press(Qt::Key_Tab);
        } else {
            enginetest::ClickDatePart(to, 0);
        }
        ASSERT_TRUE(enginetest::FocusInDate(to));
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // Even an unfinished date makes the box non-empty, so the null found after the key press
        // is really the effect of that key.
        EXPECT_FALSE(to->isNull());
        keystest::Press(c.key, c.key == Qt::Key_Z ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(to->isNull());
        EXPECT_EQ(enginetest::DateShown(to), shown);
        const QString text = PrintedByTheButton();
        // The three seeded invoices and the added one: an open end takes in all four.
        EXPECT_TRUE(text.contains(QStringLiteral("Invoices: 4"))) << text.toStdString();
    }
}

// A required date left empty is named (5007) and the focus sent back to it
// with its whole text selected: the date typed next replaces the date shown
// greyed, and is where the range ends.
TEST_F(ReportsScreen, ARequiredDateLeftEmptyGetsTheFocusBackWithItsTextSelected)
{
    struct Case {
        const char* locale;
        const char* typed;
    };
    // The same day, 1 June 2027, in the order each locale uses; the first two have a two-digit
    // year.
    const Case cases[] = {{"de_DE", "1.6.27"}, {"en_AU", "1/6/27"}, {"en_US", "6/1/2027"}};
    // Tiddles is booked the day before the typed end and Rex the day after it, so an end that is
    // off by a day to either side, or not taken, changes who is printed.
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("DELETE FROM Appointment WHERE aptId > 2;\n"
                                               "INSERT INTO Appointment (aptId, aptPetId, aptDate, aptTime, "
                                               "aptEstDuration, aptGroomerId) VALUES "
                                               "(3, 50001, '2027-06-02 00:00:00', '1899-12-30 09:00:00', "
                                               "'1899-12-30 01:00:00', 7), "
                                               "(4, 50002, '2027-05-31 00:00:00', '1899-12-30 09:00:00', "
                                               "'1899-12-30 01:00:00', 7)")));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " typed " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::optional<keystest::InMainWindow> shell;
        ASSERT_NO_FATAL_FAILURE(OpenInMainWindow(shell, QStringLiteral("Appointments"),
                                                 QStringLiteral("Appointment History"), 1200, 1210));
        from->setDateTime(QDateTime(QDate(2027, 5, 1), QTime()));
        // Unticking the box's own check box is how a user empties it; the date stays visible but
        // no longer counts.
        QTest::mouseClick(to->checkBox(), Qt::LeftButton);
        ASSERT_TRUE(to->isNull());
        prompter->asked.clear();
        QTest::mouseClick(rpt->cmdPrint[2], Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(Messages(), QStringList{quorvel::Message(5007, QStringLiteral("To Date"))});
        ASSERT_TRUE(enginetest::FocusInDate(to));
        EXPECT_TRUE(enginetest::WholeDateSelected(to)) << enginetest::DateText(to)->selectedText().toStdString();
        // Typed with no click and no deleting. This works only because the refusal left the whole
        // text selected.
        enginetest::TypeOnFocus(QString::fromLatin1(c.typed));
        // The message about the missing date is still recorded, and PrintedByTheButton accepts
        // none.
        prompter->asked.clear();
        const QString text = PrintedByTheButton();
        EXPECT_EQ(to->value().date(), QDate(2027, 6, 1));
        EXPECT_TRUE(text.contains(QStringLiteral("Tiddles"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Rex"))) << text.toStdString();
    }
}

TEST_F(ReportsScreen, ACategoryWithoutReportsLeavesTheCriteriaAsTheyWere)
{
    // Done before Open, as the screen reads its definitions while loading. The rows link the form
    // to the reports of one category, which stays in the drop-down with an empty list.
    ASSERT_TRUE(ExecSql(defsPath, "DELETE FROM ScreenReports WHERE srpFormId = 4 AND srpReportId IN (301, 431)"));
    Open();
    ChooseCategory(QStringLiteral("Employees and Contacts"));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(rpt->lstData->currentItem(), nullptr);
    EXPECT_EQ(ShownLabels(), (QStringList{"From Date", "To Date", "Groomer", "Status"}));
    // With no entry chosen there is nothing to run: the call gives false and says nothing, even
    // though criteria of the earlier report are still on the screen.
    EXPECT_FALSE(rpt->PrintReport(2, false));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ReportsScreen, CriteriaAreBuiltOncePerObjectAndKeepTheirValues)
{
    Open();
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    EXPECT_EQ(rpt->lstData->currentItem()->text(), QStringLiteral("Invoice List"));
    Set(1320, QStringLiteral("102"));
    // Remembered to show that the next entry adds no second set of controls.
    const int built = rpt->Fields.size();
    // Product Sales shares the object: the same controls, the same value.
    ChooseEntry(QStringLiteral("Product Sales"));
    EXPECT_EQ(rpt->Fields.size(), built);
    EXPECT_EQ(basFormActions::GetFieldValue(*rpt, Index(1320)), QStringLiteral("102"));
    // Another object and back.
    ChooseCategory(QStringLiteral("Customers and Pets"));
    // Another object's criteria take the place of these on the screen.
    EXPECT_EQ(ShownLabels(), (QStringList{"City", "Contact Method"}));
    // The control still exists and is only hidden, which is why its value is back when the
    // category is chosen again.
    EXPECT_TRUE(rpt->txtData.value(Index(1320))->isHidden());
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    EXPECT_EQ(basFormActions::GetFieldValue(*rpt, Index(1320)), QStringLiteral("102"));
    EXPECT_EQ(Index(1320), basFormActions::LocateByFieldId(*rpt, 1320));
    EXPECT_FALSE(rpt->txtData.value(Index(1320))->isHidden());

    // The mail-out letter list follows the kind.
    ChooseCategory(QStringLiteral("Mail-outs"));
    ChooseEntry(QStringLiteral("Pet Birthdays"));
    QComboBox* letters = rpt->cboData.value(Index(2120));
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->count(), 1);
    EXPECT_EQ(letters->currentText(), QStringLiteral("Birthday Greeting"));
    // The letters are deleted while the screen is open. The empty list after the next choice shows
    // that it is filled from the database when an entry is chosen and not kept from an earlier
    // look.
    ASSERT_TRUE(ExecSql(dbPath, "DELETE FROM Letters WHERE letTypeId = 3"));
    ChooseEntry(QStringLiteral("Appointment Reminders"));
    EXPECT_EQ(rpt->cboData.value(Index(2220))->count(), 0);
}

TEST_F(ReportsScreen, TheEmailActionSwapsPreviewAndPrintForSendEmails)
{
    Open();
    ChooseCategory(QStringLiteral("Mail-outs"));
    ChooseEntry(QStringLiteral("Customer Letters"));
    EXPECT_FALSE(rpt->cmdPrint[1]->isHidden());
    EXPECT_TRUE(rpt->cmdEmail->isHidden());
    // Action 1 is the e-mail one. Preview and Print give way to the one button that sends.
    SelectId(2330, 1);
    EXPECT_TRUE(rpt->cmdPrint[1]->isHidden());
    EXPECT_TRUE(rpt->cmdPrint[2]->isHidden());
    EXPECT_FALSE(rpt->cmdEmail->isHidden());
    // Going back to a printing action must undo the swap, not just leave both sets showing.
    SelectId(2330, 16);
    EXPECT_FALSE(rpt->cmdPrint[2]->isHidden());
    EXPECT_TRUE(rpt->cmdEmail->isHidden());
    // Another entry starts with Preview and Print, then the rule runs for its own action.
    SelectId(2330, 1);
    // Pet Letters has an action field of its own, still on printing, so the e-mail choice made for
    // Customer Letters must not carry over.
    ChooseEntry(QStringLiteral("Pet Letters"));
    EXPECT_FALSE(rpt->cmdPrint[1]->isHidden());
    // The e-mail choice was kept with the hidden criteria, so the buttons must be swapped again on
    // return although nothing new was chosen.
    ChooseEntry(QStringLiteral("Customer Letters"));
    EXPECT_FALSE(rpt->cmdEmail->isHidden());
}

TEST_F(ReportsScreen, ATypedComboTextThatMatchesNothingIsRefused)
{
    Open();
    ChooseCategory(QStringLiteral("Customers and Pets"));
    ChooseEntry(QStringLiteral("Customer List"));
    QComboBox* city = rpt->cboData.value(Index(1000));
    QComboBox* method = rpt->cboData.value(Index(1010));
    // The text is checked when the box loses the focus, so focus is first put here and then moved
    // to the next box. Events are processed before the message is read.
    city->setFocus();
    city->setEditText(QStringLiteral("Nowhere"));
    method->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Messages(), QStringList{"Please either select a City, or leave blank."});
    prompter->asked.clear();
    // The match ignores case, and the box then takes the spelling of the list, as the last check
    // shows.
    city->setEditText(QStringLiteral("springfield"));
    method->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(city->currentText(), QStringLiteral("Springfield"));
}

TEST_F(ReportsScreen, RequiredCriteriaOfTheChosenObjectOnly)
{
    Open();
    ChooseCategory(QStringLiteral("Customers and Pets"));
    ChooseEntry(QStringLiteral("Vaccinations Due"));
    rpt->dteData.value(Index(1100))->setNull(true);
    EXPECT_FALSE(rpt->PrintReport(2, false));
    EXPECT_EQ(Messages(), QStringList{"'Expiring From' is a required field."});
    // The printer was not touched at all: the check on required fields comes before any printing.
    EXPECT_EQ(printer->uses, 0);
    // Without a label text: the plain message.
    prompter->asked.clear();
    // The message normally quotes the label; with an empty one it falls back to a text that names
    // no field. Preview is asked for here, so both ways of running a report go through the check.
    rpt->lblData.value(Index(1100))->setText(QString());
    EXPECT_FALSE(rpt->PrintReport(1, false));
    EXPECT_EQ(Messages(), QStringList{"You must enter a value in this field."});
    // The hidden fields of the report looked at before do not stop another one.
    prompter->asked.clear();
    // The required date is still empty, but it belongs to a report no longer chosen. Only the
    // criteria of the chosen object may stop a run.
    ChooseEntry(QStringLiteral("Customer List"));
    const QString text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Archer, Ann")));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ReportsScreen, EmptyCriteriaTakeInEveryRecord)
{
    Open();
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    ChooseEntry(QStringLiteral("Invoice List"));
    QString text = Printed();
    for (const char* nbr : {"101", "102", "1500000"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(nbr))) << nbr << "\n" << text.toStdString();
    // The same number at both ends leaves a single invoice, Bob's.
    Set(1320, QStringLiteral("102"));
    Set(1330, QStringLiteral("102"));
    text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Baker, Bob")));
    EXPECT_FALSE(text.contains(QStringLiteral("Archer, Ann")));
    EXPECT_FALSE(text.contains(QStringLiteral("Cole, Cy")));
    // A chosen id stands at both ends of its range.
    Set(1320, QString());
    Set(1330, QString());
    // The numbers were emptied first because criteria add up: invoice 102 together with customer
    // 40003 would match nothing. One chosen customer then serves as both the lower and the upper
    // end.
    SelectId(1340, 40003);
    text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Cole, Cy")));
    EXPECT_FALSE(text.contains(QStringLiteral("Baker, Bob")));
}

TEST_F(ReportsScreen, AnEmptyEndOfTheInvoiceNumberRangeLeavesThatEndOpen)
{
    // From, to, the customers shown (Archer 101, Baker 102, Cole 1,500,000; Cole has no sales lines).
    struct Case {
        const char* from;
        const char* to;
        QStringList invoices;
        const char* invoiceCount;
        const char* salesCount;
    };
    const QStringList archer{QStringLiteral("Archer, Ann")}, baker{QStringLiteral("Baker, Bob")},
        cole{QStringLiteral("Cole, Cy")};
    // From 103 upwards only Cole's invoice 1500000 is left, so an open upper end must reach beyond
    // any modest limit. Up to 100 nothing is left, and the report must still print with a count of
    // zero and no message.
    const QList<Case> cases = {
        {"", "", archer + baker + cole, "Invoices: 3", "Sales lines: 2"},
        {"102", "", baker + cole, "Invoices: 2", "Sales lines: 1"},
        {"", "102", archer + baker, "Invoices: 2", "Sales lines: 2"},
        {"102", "102", baker, "Invoices: 1", "Sales lines: 1"},
        {"103", "", cole, "Invoices: 1", "Sales lines: 0"},
        {"", "100", {}, "Invoices: 0", "Sales lines: 0"},
    };
    Open();
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    for (const char* report : {"Invoice List", "Product Sales"}) {
        ChooseEntry(QString::fromLatin1(report));
        const bool sales = QString::fromLatin1(report) == QLatin1String("Product Sales");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(report) + " from '" + c.from + "' to '" + c.to + "'");
            // Both ends are written for every case, the empty ones too, since the fields keep
            // their values from one case to the next and between the two reports.
            Set(1320, QString::fromLatin1(c.from));
            Set(1330, QString::fromLatin1(c.to));
            const QString text = Printed();
            EXPECT_TRUE(text.contains(QString::fromLatin1(sales ? c.salesCount : c.invoiceCount))) << text.toStdString();
            for (const QString& name : archer + baker + cole) {
                // Cole's invoice has no product lines, so Product Sales never shows the name even
                // when the invoice is inside the range.
                const bool expected = c.invoices.contains(name) && !(sales && name == cole.first());
                EXPECT_EQ(text.contains(name), expected) << name.toStdString() << "\n" << text.toStdString();
            }
        }
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ReportsScreen, AWholeNumberCriterionRefusesLetters)
{
    Open();
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    ChooseEntry(QStringLiteral("Invoice List"));
    QLineEdit* from = rpt->txtData.value(Index(1320));
    ASSERT_NE(from, nullptr);
    from->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rpt));
    // Characters are judged one at a time as they come: the a and the b are dropped and the digits
    // around them stay, giving 102.
    QTest::keyClicks(from, QStringLiteral("1a0b2"));
    EXPECT_EQ(from->text(), QStringLiteral("102"));
    QTest::keyClick(from, Qt::Key_Backspace);
    // After the backspace the box holds 10. The x and the space are refused and the 2 is taken, so
    // it holds 102 again.
    QTest::keyClicks(from, QStringLiteral("x2 "));
    EXPECT_EQ(from->text(), QStringLiteral("102"));
    // A pasted text passes the same rule.
    from->selectAll();
    // Inserted text is judged as a whole: "9z" is refused altogether, the selected 102 is not
    // replaced, and no lone 9 is left behind.
    from->insert(QStringLiteral("9z"));
    EXPECT_EQ(from->text(), QStringLiteral("102"));
    // The screen's own focus handling stays: leaving the field keeps the value.
    QLineEdit* to = rpt->txtData.value(Index(1330));
    ASSERT_NE(to, nullptr);
    QTest::keyClick(from, Qt::Key_Tab);
    to->setFocus();
    // The middle character is the letter O and not a zero, so only 1 and 2 arrive.
    QTest::keyClicks(to, QStringLiteral("1O2"));
    EXPECT_EQ(to->text(), QStringLiteral("12"));
    // Makes the range 102 to 102. The 12 typed above would have left an upper end below the lower
    // one.
    Set(1330, QStringLiteral("102"));
    const QString text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Baker, Bob"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Archer, Ann")));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// es_ES, the screen in the main window, the messages real boxes answered by
// Enter: a comma typed into Invoice No. To, or "2,5" pasted into it however it
// is pasted (the paste keys, the box's own menu, the Edit menu), is said
// (5711), and the number typed stays with the cursor at its end: 45, the
// comma, Enter and 1 give 451.
TEST_F(ReportsScreen, AWholeNumberCriterionSaysADecimalMarkHoweverItComesAndKeepsTheCursor)
{
    using keystest::PasteWay;
    // Spanish writes the decimal mark as a comma, so the comma here is a decimal mark and not just
    // any refused character.
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    Make();
    keystest::InMainWindow shell(rpt);
    ChooseCategory(QStringLiteral("Invoices and Sales"));
    ChooseEntry(QStringLiteral("Invoice List"));
    QLineEdit* to = rpt->txtData.value(Index(1330));
    ASSERT_NE(to, nullptr);
    // The window active, as it is when the user clicks in it.
    shell.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.main));
    QTest::mouseClick(to, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), to);
    // Built from the field's own caption, so the check follows the definitions and does not repeat
    // the label.
    const QString said = quorvel::Message(5711, basFormActions::FieldCaption(*rpt, Index(1330)));
    keystest::MessagesAnsweredByEnter boxes;
    // One round, run once for each way the mark can arrive. The old text is selected so that 45
    // replaces it, and the list of boxes is cleared only after those digits, so what it holds
    // comes from the mark alone.
    const auto typedThenSaid = [&](const std::function<void()>& decimalMark) {
        to->selectAll();
        keystest::Press(Qt::Key_4);
        keystest::Press(Qt::Key_5);
        boxes.shown.clear();
        decimalMark();
        // The message box took the active window. The main window must have it back before focus
        // and cursor can be judged.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.main));
        QApplication::processEvents();
        EXPECT_EQ(boxes.shown.join(QLatin1Char('|')).toStdString(), said.toStdString());
        EXPECT_EQ(QApplication::focusWidget(), to);
        EXPECT_FALSE(to->hasSelectedText());
        // The cursor is behind 45 with nothing selected, so the next digit is added and gives 451.
        // A selection would have let the 1 replace the number.
        EXPECT_EQ(to->cursorPosition(), 2);
        keystest::Press(Qt::Key_1);
        EXPECT_EQ(to->text().toStdString(), "451");
    };
    {
        SCOPED_TRACE("typed");
        typedThenSaid([] { keystest::Press(Qt::Key_Comma); });
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("2,5"));
    // The clipboard text is the same for each way, so a difference between rounds can only come
    // from the way it is pasted.
    for (const PasteWay way : {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu, PasteWay::EditMenu}) {
        SCOPED_TRACE(keystest::Name(way));
        typedThenSaid([&] { keystest::PasteBy(way, shell); });
    }
    // The messages came as real boxes, so nothing was recorded by the scripted prompter.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ReportsScreen, EveryCategoryReportPrintsOnSeededData)
{
    // Report name, a text each must show on the seeded data, one it must not.
    struct Case {
        const char* category;
        const char* report;
        const char* shown;
        const char* notShown;
    };
    // Each report has a text from the seeded data that must appear; a null in the last place means
    // that there is no text to look for as absent. The names are those shown on the screen, so a
    // renamed report fails when it is chosen.
    const QList<Case> cases = {
        {"Customers and Pets", "Customer List", "Archer, Ann", nullptr},
        {"Customers and Pets", "Pet List", "Tiddles", nullptr},
        {"Customers and Pets", "Vaccinations Due", "Rabies", nullptr},
        {"Appointments", "Appointment History", "Biscuit", nullptr},
        {"Invoices and Sales", "Invoice List", "Archer, Ann", nullptr},
        {"Invoices and Sales", "Product Sales", "Flea Shampoo", "Old Collar"},
        {"Products and Services", "Product List", "Dog Brush", "Old Collar"},
        {"Products and Services", "Products to Reorder", "Dog Brush", nullptr},
        {"Products and Services", "Service List", "Service", nullptr},
        {"Employees and Contacts", "Employee List", "Grace Groomer", nullptr},
        {"Employees and Contacts", "Business Contacts", "City Vets", nullptr},
    };
    Open();
    int reportsSeen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        ChooseCategory(QString::fromLatin1(c.category));
        ChooseEntry(QString::fromLatin1(c.report));
        if (QString::fromLatin1(c.report) == QLatin1String("Vaccinations Due")) {
            // The seeded vaccination expires on 10 March 2026, inside this month. The dates are in
            // the US form because that is the default locale here.
            Set(1100, QStringLiteral("03/01/2026"));
            Set(1110, QStringLiteral("03/31/2026"));
        }
        if (QString::fromLatin1(c.report) == QLatin1String("Appointment History"))
            Set(1200, QStringLiteral("01/01/2026"));
        const QString text = Printed();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.report))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown))) << text.toStdString();
        if (c.notShown)
            EXPECT_FALSE(text.contains(QString::fromLatin1(c.notShown)));
        ++reportsSeen;
    }
    // Every report of a category is among them.
    int offered = 0;
    // Compares the reports the screen offers outside the mail-outs with those run above. A report
    // added to the definitions therefore fails this test until it has a case of its own.
    for (const ReportDef& r : rpt->Reports)
        offered += r.TypeId != frmReports::MailoutCategory ? 1 : 0;
    EXPECT_EQ(offered, reportsSeen);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(ReportsScreen, AMailoutWithoutRecipientsSaysSo)
{
    Open();
    ChooseCategory(QStringLiteral("Mail-outs"));
    ChooseEntry(QStringLiteral("Vaccinations Expiring"));
    // The defaults: today to 30 days on; the one vaccination expires later.
    Set(2000, QStringLiteral("04/01/2026"));
    // Rabies for Rex expires on 10 March 2026, before this range of 1 to 30 April, so nobody is
    // left to write to.
    Set(2010, QStringLiteral("04/30/2026"));
    EXPECT_FALSE(rpt->PrintReport(1, false));
    EXPECT_EQ(Messages(), QStringList{"There are no records that match your criteria; mailouts will not be generated."});
    // An empty mail-out stops before a preview is made, even though a preview was asked for.
    EXPECT_EQ(reports::frmReportPreview::Instance(), nullptr);
}

TEST_F(ReportsScreen, AnEmailMailoutHandsItsRecipientsToTheBulkSender)
{
    // Contact-method box, action: the customers handed on.
    struct Case {
        bool ticked;
        qint64 expected;
    };
    // Without the tick all three customers are handed on, Bob too, who has no e-mail address. With
    // it the contact method counts and one is left.
    const QList<Case> cases = {{false, 3}, {true, 1}};
    Open();
    ChooseCategory(QStringLiteral("Mail-outs"));
    ChooseEntry(QStringLiteral("Customer Letters"));
    SelectId(2330, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        rpt->chkData.value(Index(2350))->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
        qint64 handed = -1;
        qint64 letterType = -1;
        // Queued before the click, because the click does not return while the bulk e-mail form is
        // open. The timer fires inside that form's event loop, reads what was handed over and
        // closes it, which lets the test go on.
        QTimer::singleShot(0, [&] {
            auto* bulk = qobject_cast<frmBulkEmail*>(QApplication::activeModalWidget());
            // When no modal window is reported, the visible top-level windows are searched for the
            // form.
            if (!bulk) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<frmBulkEmail*>(w); b && b->isVisible())
                        bulk = b;
            }
            // Inside the lambda this leaves only the lambda. The -1 values set before then make
            // the checks after the click fail as well.
            ASSERT_NE(bulk, nullptr);
            handed = bulk->emailSender().RecipientCount();
            letterType = bulk->emailSender().LetterType();
            // While it is open the bulk form is the current one; the check after the click makes
            // sure that this is handed back.
            EXPECT_EQ(basFormSetup::CurrentForm, bulk);
            bulk->close();
        });
        EXPECT_TRUE(rpt->cmdEmail->isVisible());
        rpt->cmdEmail->click();
        EXPECT_EQ(handed, c.expected);
        EXPECT_EQ(letterType, 4);
        // The screen is the current form again.
        EXPECT_EQ(basFormSetup::CurrentForm, rpt);
    }
}

TEST_F(ReportsScreen, APrintedMailoutMergesALetterPerRecipientAndPrintsThem)
{
    Open();
    ChooseCategory(QStringLiteral("Mail-outs"));
    ChooseEntry(QStringLiteral("Customer Letters"));
    // The actions it can run: e-mail and the letter reports; the alerts' lists are not offered.
    QComboBox* action = rpt->cboData.value(Index(2330));
    QList<qint64> offered;
    for (int k = 0; k < action->count(); ++k)
        offered << basCombo::ItemId(action, k);
    // Sorted because only the set of actions matters here and not their order in the list.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (QList<qint64>{1, 15, 16, 17}));
    // A printing action is chosen from the start, so the prints below need no choice of action.
    EXPECT_EQ(basCombo::ItemId(action, action->currentIndex()), 15);

    // Contact-method box, the printing action: the customers merged and printed.
    struct Case {
        bool ticked;
        QStringList shown;
        QStringList notShown;
    };
    // With the tick only Baker, whose contact type differs from the other two, is left for printed
    // letters.
    const QList<Case> cases = {
        {false, {"Archer", "Baker", "Cole"}, {}},
        {true, {"Baker"}, {"Archer", "Cole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        rpt->chkData.value(Index(2350))->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
        const QString text = Printed();
        EXPECT_TRUE(text.contains(QStringLiteral("Dear"))) << text.toStdString();
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString& s : c.notShown)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
        // The second round has one row and not four, so the letters of an earlier run are cleared
        // for the user before new ones are merged.
        EXPECT_EQ(Rows(dbPath, "SELECT count(*) FROM LetterPrint WHERE lprUserId = 1")[0][0],
                  QString::number(c.shown.size()));
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// de_DE: a mail-out's name range holds the names that lie between its ends in
// the order the drop-down lists show them (Öhler among the O names, not after
// Z), for customer and pet letters, printed and e-mailed.
TEST_F(ReportsScreen, ANameRangeHoldsTheNamesBetweenItsEndsInTheListsOrder)
{
    // Comes before Open so that the lists and the range are both ordered by German rules.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    struct Person {
        qint64 id;
        const char* last;
        const char* first;
    };
    const Person people[] = {{41001, "Kühn", "Karl"},          {41002, "Müller-Lüdenscheidt", "Jörg"},
                             {41003, "Öhler", "Ulf"},           {41004, "Schröder", "Ännchen"},
                             {41005, "Straßburger", "Özlem"},   {41006, "Weißenfels", "Wilma"}};
    QStringList seed;
    // Every person gets a pet whose id is the customer's plus 10000, so 41003 owns 51003 and the
    // same ranges of customers can be tested for both kinds of letter.
    for (const Person& p : people) {
        seed << QStringLiteral("INSERT INTO Customer (cstId, cstFName, cstLName, cstRemindTypeSid, cstEmail) "
                               "VALUES (%1, '%2', '%3', 1, 'c%1@example.com')")
                    .arg(p.id)
                    .arg(QString::fromUtf8(p.first), QString::fromUtf8(p.last));
        seed << QStringLiteral("INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (%1, %2, 'Hund %1', 0)")
                    .arg(p.id + 10000)
                    .arg(p.id);
    }
    ASSERT_TRUE(ExecSql(dbPath, seed.join(QStringLiteral(";\n"))));
    struct Range {
        qint64 from, to;
        QStringList in;
    };
    // By plain character codes Öhler comes after every name here. The first range would then lose
    // it and the second, which starts with it, would hold nobody.
    const Range ranges[] = {
        {41002, 41004, {"Müller-Lüdenscheidt", "Öhler", "Schröder"}},
        {41003, 41005, {"Öhler", "Schröder", "Straßburger"}},
    };
    Open();
    ChooseCategory(QStringLiteral("Mail-outs"));
    for (const char* entry : {"Customer Letters", "Pet Letters"}) {
        ChooseEntry(QString::fromLatin1(entry));
        const int kind = QByteArray(entry) == "Customer Letters" ? 4 : 5;
        // The field ids depend on the kind of mail-out, so the two ends and the action are worked
        // out for each entry instead of being written twice.
        const int fromId = frmReports::MailoutFieldId(kind, 0), toId = frmReports::MailoutFieldId(kind, 10);
        const int actionId = frmReports::MailoutFieldId(kind, 30);
        for (const Range& r : ranges) {
            SCOPED_TRACE(testing::Message() << entry << " " << r.from << ".." << r.to);
            SelectId(fromId, r.from);
            SelectId(toId, r.to);
            // Printed: a letter for each name in the range, no other.
            SelectId(actionId, 15);
            // Printing had to be chosen again just before this, as the round before ends with the
            // action on e-mail.
            const QString text = Printed();
            // Every name is checked, those outside the range as well, so one letter too many fails
            // just like one missing.
            for (const Person& p : people)
                EXPECT_EQ(text.contains(QString::fromUtf8(p.last)), r.in.contains(QString::fromUtf8(p.last)))
                    << p.last << "\n" << text.toStdString();
            EXPECT_EQ(Rows(dbPath, "SELECT count(*) FROM LetterPrint WHERE lprUserId = 1")[0][0], QStringLiteral("3"));
            // E-mailed: the same recipients handed to the bulk sender.
            SelectId(actionId, 1);
            qint64 handed = -1;
            // Queued before the click for the same reason as in the other e-mail test: the click
            // returns only when the form it opens is closed.
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<frmBulkEmail*>(w); b && b->isVisible()) {
                        handed = b->emailSender().RecipientCount();
                        b->close();
                    }
            });
            rpt->cmdEmail->click();
            // Both ranges hold three people, the same number as the printed letters, so printing
            // and e-mailing must agree on the range.
            EXPECT_EQ(handed, 3);
        }
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}
