#pragma once
// The business operations of the application on its database, over the one
// connection of the library that DSNName opens and that every AppDbSql and
// GenericDbSql of the process shares.
//
// Published members, in interface order (those not declared below arrive with
// the operations they belong to):
//   1 DSNName (write)              26 DeleteAll                     51 DeleteOldSystemLogs
//   2 DSNName (read)               27 GetRecurringAppt              52 AddSystemLog
//   3 SelectComboValues            28 UpdateRecurringAppt           53 UpdateAlertStatus
//   4 SelectCustomersUnpaidAppts   29 CreateRecurringAppts          54 ClearLetterPrint
//   5 SelectInvoicesAppts          30 CountFutureRecurringAppts     55 InsertLetterPrint
//   6 AddApptToInvoice             31 DeleteFutureRecurringAppts    56 UpdateAlertNbrItems
//   7 RemoveApptFromInvoice        32 UpdateFutureRecurringAppts    57 DeleteOldCancelledAlerts
//   8 SelectInvoicesProducts       33 CalculateNextRecurringDate    58 GetSampleLetter
//   9 GetNextInvoiceNbr            34 AddVaccToPet                  59 AddServiceToAppt
//  10 AddProductToInvoice          35 SelectPetsVaccs               60 RemoveServiceFromAppt
//  11 GetProductRetail             36 RemoveVaccFromPet             61 SelectApptsServices
//  12 RemoveProductFromInvoice     37 GetServiceRate                62 GetProductInfoFromSerial
//  13 GetInvoiceTotal              38 SelectMonthsApptDays          63 SetPastFutureApptsNoShows
//  14 CountGroomersApptsForDay     39 SelectWeeksAppts              64 GetLetterContents
//  15 SelectDaysAppts              40 SelectWeeksUnavailTimes       65 GetPetBreed
//  16 DeleteAppt                   41 UpdateCalendarDefaults        66 SetBackupCompleted
//  17 UpdateApptStatus             42 SetCityState                  67 SetAutoBackupCompleted
//  18 SelectDaysUnavailTimes       43 SetCityZip                    68 SystemTidyUp
//  19 DeleteEmployeeUnavailTime    44 GetCityStateZip               69 DataExport
//  20 CheckTimeNotOverlapping      45 CheckForNewAlerts             70 CommitTransOnRequest
//  21 GetCalendarDay               46 SelectAlerts                  71 AddPetPhoto
//  22 AddCalendarDay               47 GetAlertDetails               72 DeletePetPhoto
//  23 DeleteCalendarDay            48 GetLetterDetails              73 SelectPetPhotos
//  24 pMultiUserType (write)       49 SelectLetterParams            74 UpdatePhotoCaption
//  25 SavePetPhoto                 50 SelectUsersLog                75 SelectCalendarDays
//                                                                   76 SelectEachRow
//
// Every member relabels its errors with "QuorvelDbSql - <member>".
#include "Currency.h"
#include "Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Database;
namespace cmnDbExecute {
class RowView;
}

class AppDbSql {
public:
    AppDbSql();   // "Class Initialize"
    ~AppDbSql();  // "Class Terminate"
    AppDbSql(const AppDbSql&) = delete;
    AppDbSql& operator=(const AppDbSql&) = delete;

    // Stores the path as the library's database path (even when what follows
    // fails), then opens the connection on it; a missing file fails with 11006.
    // Given the open database again it keeps the connection as it is.
    void DSNName(const QString& path);
    // The library's database path.
    QString DSNName() const;

    // Runs any named command that returns rows. A first parameter that is absent,
    // null, empty or blank means no parameters (and the second is ignored);
    // otherwise the parameters are the first, and the second when it is present
    // (a null second is bound as null). With no parameters the command keeps the
    // values it last had.
    zx::Recordset SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter = std::nullopt,
                                    const std::optional<QVariant>& vParameter2 = std::nullopt);
    // Runs a named command that returns rows and hands each row to onRow as it is
    // read, in place of a recordset: for reads of thousands of rows (the calendar's
    // month). The parameters bind in order; dates as date text. bKeep keeps a
    // long result for the next call while the database is unchanged
    // (cmnDbExecute::Catalogue::ExecuteEachKept): for lists read again and again.
    void SelectEachRow(const QString& sCommand, const QVariantList& params,
                       const std::function<void(const cmnDbExecute::RowView&)>& onRow, bool bKeep = false);

    // Invoices: appointments and product lines on an invoice, its totals, the
    // next invoice number, product prices. Every change to an invoice's lines
    // stores its totals in the same transaction, so the stored totals are always
    // the sums of its lines, in whole cents that add up. The in-out money
    // arguments come back holding the invoice's subtotal and taxes.
    zx::Recordset SelectCustomersUnpaidAppts(qint64 lCustomerId);
    zx::Recordset SelectInvoicesAppts(qint64 lInvoiceId);
    //
    // Every line added to or removed from an invoice (appointments and
    // products) is written only while the invoice is not printed as stored at
    // the write, or bPrintedConfirmed says the user agreed to change it as a
    // printed invoice: otherwise quorveldbsql::PrintedNotConfirmedError is
    // raised and nothing changes. Another desk may have printed it since the
    // screen read it. Taken off an invoice, an appointment must still be on
    // that invoice (quorveldbsql::ApptOffInvoiceError).
    // A product another desk deleted since the screen listed it (a service:
    // quorveldbsql::ServiceGoneError).
    static constexpr qint32 ProductDeletedError = 11037;
    // Puts the appointment on the invoice while it is on no invoice (or on this
    // one); one on another invoice raises 11013 and nothing changes.
    zx::Currency AddApptToInvoice(qint64 lInvoiceId, qint64 lApptId, bool bPrintedConfirmed = false);
    // Takes the appointment off lInvoiceId while it is on it as stored at the
    // write; on another invoice or none it raises quorveldbsql::ApptOffInvoiceError and
    // nothing changes (a missing appointment 11002).
    zx::Currency RemoveApptFromInvoice(qint64 lApptId, qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1,
                                       zx::Currency& cTax2, bool bPrintedConfirmed = false);
    zx::Recordset SelectInvoicesProducts(qint64 lInvoiceId);
    // The number for a new invoice; the database keeps the one after it. Taking
    // the number and storing the next is one step, so no two invoices share one.
    qint64 GetNextInvoiceNbr();
    // Adds a line of iQuantity at cRetail each, taxed by ComputeLineTax with the
    // product's own tax flags, and takes the quantity off the product's stock
    // when it keeps stock. Returns the invoice's new total. A missing product
    // raises ProductDeletedError and nothing changes.
    zx::Currency AddProductToInvoice(qint64 lInvoiceId, qint64 lProductId, int iQuantity, zx::Currency cRetail,
                                     int iTaxRuleType, zx::Currency& cSubTotal, zx::Currency cTaxRate1,
                                     zx::Currency cTaxRate2, bool bCompoundTax, zx::Currency& cTax1,
                                     zx::Currency& cTax2, bool bPrintedConfirmed = false);
    // A missing product raises ProductDeletedError.
    zx::Currency GetProductRetail(qint64 lProductId);
    // Removes the line and puts iQuantity back on the product's stock when the
    // product keeps stock now.
    zx::Currency RemoveProductFromInvoice(qint64 lInvoiceProductId, qint64 lProductId, int iQuantity,
                                          qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1,
                                          zx::Currency& cTax2, bool bPrintedConfirmed = false);
    // The invoice's figures as it shows them: as stored (what every write of
    // its lines stored last), or from its lines for one whose lines were made
    // under both rules; zeros for no invoice. Stores nothing.
    zx::Currency GetInvoiceTotal(qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1, zx::Currency& cTax2);
    // The product with that serial number (0 when none, curRetail then 0 and
    // bObsolete as passed).
    qint64 GetProductInfoFromSerial(const QString& sSerialNbr, zx::Currency& curRetail, bool& bObsolete);

    // Appointment book: appointments, unavailable times, calendar days,
    // appointment services and recurring series. Appointment dates are days
    // (stored at midnight); series dates keep their time of day.
    //
    // Booked or completed appointments of the groomer on the day; -1 when the
    // count has no value.
    qint64 CountGroomersApptsForDay(qint64 iGroomerId, const QDate& dteAppt);
    // Statuses 1, 2 and 4 of the day, by groomer name then time.
    zx::Recordset SelectDaysAppts(const QDate& dteAppt);
    // Deletes a booked appointment with its service lines. When it belongs to an
    // active series the user is asked (5000) whether the rest of the series goes
    // too: then its booked appointments from this date on go and the series stops.
    // A missing appointment shows 11002 and gives false. What it checks and the
    // invoice it re-totals are read inside its transaction, after the question:
    // with bBookedOnly, an appointment whose stored status is not booked raises
    // quorveldbsql::ApptNotBookedError and nothing is deleted.
    bool DeleteAppt(qint64 lApptId, bool bBookedOnly = false);
    // False (after showing 11007) when the appointment is not there. With
    // fromStatuses, only an appointment whose stored status is one of them
    // changes; another shows 11034 and gives false, its row as it was (another
    // desk may have completed or cancelled it since the screen read it).
    bool UpdateApptStatus(qint64 lApptId, int iStatus, const QList<int>& fromStatuses = {});
    zx::Recordset SelectDaysUnavailTimes(const QDate& dteTheDate);
    bool DeleteEmployeeUnavailTime(qint64 lTimeId);
    // The appointments and unavailable times of the groomer on the day that clash
    // with start..end ("hh:nn"); ranges that only touch do not clash. sExcludeId
    // ("A" or "U" and the key) leaves out the record being edited.
    zx::Recordset CheckTimeNotOverlapping(const QDate& dteTheDate, qint64 lGroomerId, const QString& sStartTime,
                                          const QString& sEndTime, const QString& sExcludeId);
    // Whether the day is a holiday; its notes go into sNotes. A day without a row
    // gives false and leaves sNotes as passed.
    bool GetCalendarDay(const QDate& dtDate, QString& sNotes);
    // Replaces the day's row.
    bool AddCalendarDay(const QDate& dtDate, bool bIsHoliday, const QString& sNotes);
    // Stores the day's notes alone: the holiday mark stays as stored at the
    // write (another desk may have set or taken it off since the calendar was
    // drawn); a day without a row gets one as a working day.
    bool AddCalendarDayNotes(const QDate& dtDate, const QString& sNotes);
    // Sets the day's holiday mark alone: its notes stay as stored at the write
    // (another desk may have stored them since the calendar was drawn). A
    // working day without notes keeps no row; one already so is no failure.
    bool SetCalendarDayHoliday(const QDate& dtDate, bool bIsHoliday);
    // Takes the holiday mark off the day and keeps its notes.
    bool DeleteCalendarDay(const QDate& dtDate, const QString& sNotes);
    // The calendar-day rows (dayDate, dayIsHoliday, dayNotes) from the first to
    // the last day, both included, by date: GetCalendarDay of each in one read.
    zx::Recordset SelectCalendarDays(const QDate& dteStart, const QDate& dteEnd);
    // The days of the month with booked or completed appointments.
    zx::Recordset SelectMonthsApptDays(int iYear, int iMonth);
    // Both ends included.
    zx::Recordset SelectWeeksAppts(const QDate& dteStart, const QDate& dteEnd);
    zx::Recordset SelectWeeksUnavailTimes(const QDate& dteStart, const QDate& dteEnd);
    bool UpdateCalendarDefaults(int byView, int byDisplay, int iTimeslots, qint64 iUserId);
    // Offers (5001) to mark booked appointments dated before today as no-shows;
    // returns how many changed, -1 when none were due or the user declined.
    qint64 SetPastFutureApptsNoShows();

    // The service's rate; its charge type goes into iChargeType (1 when empty).
    // A missing service raises quorveldbsql::ServiceGoneError (as AddServiceToAppt does,
    // nothing stored).
    zx::Currency GetServiceRate(qint64 lServiceId, int& iChargeType);
    // Puts the service on the appointment (replacing its line of that service),
    // taxed by ComputeLineTax with the service's own tax flags, and stores the
    // appointment's totals from its lines in the same transaction. Returns the
    // sum of the line totals; the tax sums go into cTotalTax1 and cTotalTax2.
    zx::Currency AddServiceToAppt(qint64 lApptId, qint64 lServiceId, int iChargeType, zx::Currency cRate,
                                  const QString& sTimeTaken, zx::Currency cSubTotal, int iTaxRuleType,
                                  zx::Currency cTaxRate1, zx::Currency cTaxRate2, bool bCompoundTax,
                                  zx::Currency& cTotalTax1, zx::Currency& cTotalTax2);
    // Removes the line lId and stores the appointment's totals from the lines
    // left, in one transaction. lServiceId is not used.
    zx::Currency RemoveServiceFromAppt(qint64 lId, qint64 lServiceId, qint64 lApptId, zx::Currency& cTotalTax1,
                                       zx::Currency& cTotalTax2);
    zx::Recordset SelectApptsServices(qint64 lApptId);
    // The appointment's totals worked again from its stored lines and its
    // stored discount, and stored; run inside a save's transaction after the
    // appointment's own fields are written, so the totals agree with the lines
    // whatever the screen showed, under the tax rule the screen works them by.
    // The stored figures, with the discount they were worked with; a missing
    // appointment raises 11007.
    struct ApptTotals {
        zx::Currency services, servicesTax1, servicesTax2, subTotal, tax1, tax2, total, discount;
    };
    ApptTotals StoreApptTotalsFromLines(qint64 lApptId, int iTaxRuleType);
    // The booking and invoice rules' numbers are named once, in StoredRules.h
    // (ApptNotBookedError the refusal above).

    // A series' rule; 11008 when there is none.
    bool GetRecurringAppt(const QString& sId, bool& bActive, int& iNbr, int& iPeriod);
    // Saves the rule (a new one for an empty id), due from today; returns its id.
    QString UpdateRecurringAppt(const QString& sId, bool bActive, int iNbr, int iPeriod);
    // Creates the appointments of every active series that is due, up to and
    // including dtUpToDate, all in one transaction.
    bool CreateRecurringAppts(const QDateTime& dtUpToDate);
    bool CreateRecurringAppts(const QDate& dteUpTo);
    // Booked, uninvoiced appointments of the series dated after dtPast.
    qint64 CountFutureRecurringAppts(qint64 iId, const QDateTime& dtPast);
    // Deletes those appointments with their service lines.
    bool DeleteFutureRecurringAppts(qint64 iId, const QDateTime& dtPast);
    // After the master appointment (dated dtPast) was saved: re-dates the series'
    // booked, uninvoiced appointments after dtPast from the master on, and/or
    // gives them the master's details and service lines. Completed, cancelled,
    // no-show and invoiced appointments are never changed.
    bool UpdateFutureRecurringAppts(qint64 iRecurId, const QDateTime& dtPast, qint64 iMasterApptId, int iRecurNbr,
                                    int iRecurPeriod, bool bUpdateRecurDetails, bool bUpdateApptDetails);
    // iRecurNbr days (1), weeks (2), months (3) or years (4) on from dteFrom, then
    // on to the first working day that is no holiday; with no weekday marked as a
    // working day, the day so reached, holiday or not. Fails when the interval is
    // below 1.
    // The dates are calendar days: the time of day of dteFrom is kept as it is.
    QDateTime CalculateNextRecurringDate(int iRecurNbr, int iRecurPeriod, const QDateTime& dteFrom);
    QDate CalculateNextRecurringDate(int iRecurNbr, int iRecurPeriod, const QDate& dteFrom);

    // Deletes the customer with what belongs to it, in one transaction: its pets
    // (as DeletePet), and its invoices not yet printed with their product lines,
    // whose products kept in stock take their quantities back. The screen's
    // delete checks (printed invoices, completed appointments) come first.
    // A missing customer raises 11002 and deletes nothing.
    bool DeleteCustomer(qint64 lCustId);
    // Deletes the pet with its groom styles, vaccinations, photo rows and every
    // appointment left with its service lines (their series stop); invoices
    // that held those appointments keep totals equal to their lines.
    bool DeletePet(qint64 lPetId);

    // Pet records: vaccinations, photos, the main photo and the breed.
    bool SavePetPhoto(qint64 iPetId, const QString& sPhotoFilename);
    // Replaces the pet's record of that vaccine (a pet keeps one per vaccine).
    // Neither a vaccination nor a photo is stored for a pet that is gone (11012).
    bool AddVaccToPet(qint64 lPetId, qint64 lVaccId, const QDateTime& dteGiven, const QDateTime& dteExpires);
    zx::Recordset SelectPetsVaccs(qint64 lPetId);
    bool RemoveVaccFromPet(qint64 lPetVaccId);
    // The breed's name; empty when the pet has none. A missing pet fails.
    QString GetPetBreed(qint64 lPetId);
    bool AddPetPhoto(qint64 lPetId, const QString& sFileName, const QString& sCaption);
    // Removes the row only: the file and the pet's main photo stay.
    bool DeletePetPhoto(qint64 lPhotoId);
    zx::Recordset SelectPetPhotos(qint64 lPetId);
    bool UpdatePhotoCaption(qint64 lPhotoId, const QString& sCaption);

    // Lists, system log, backup stamps and tidy-up.
    // Empties the main tables; every failure is skipped. Always true.
    bool DeleteAll();
    bool SetCityState(qint64 lCityLid, const QString& sStateLid);
    bool SetCityZip(qint64 lCityLid, const QString& sZip);
    bool GetCityStateZip(qint64 lCityLid, QString& sState, QString& sZip);
    zx::Recordset SelectUsersLog(qint64 iUserId, int iType);
    // Deletes the entries dated before dteOldDate; returns how many.
    qint64 DeleteOldSystemLogs(const QDateTime& dteOldDate);
    // Appends an entry dated now; the message keeps its first 100 characters.
    bool AddSystemLog(qint64 iUserId, int iType, const QString& sMessage);
    // Stamps the backup's time and folder and completes the backup reminders, in one
    // transaction: both or neither. 11007 when there is no configuration row.
    bool SetBackupCompleted(const QString& sBackupPath);
    // Stamps the last automatic backup: with the backup's moment when given (the
    // next one is counted from it), else now.
    bool SetAutoBackupCompleted(const QDateTime& moment = QDateTime());
    // The last automatic backup as stored now (another workstation may have
    // recorded one since the configuration was read); invalid when none is.
    QDateTime LastAutoBackup();
    // Deletes blank list values, customers, pets and employees. A customer that
    // still has pets or invoices is kept.
    bool SystemTidyUp();

    // Alerts and letters. Alert types 1 vaccination expiring, 2 pet birthday,
    // 3 appointment reminder, 4 backup reminder; contact methods 1 e-mail,
    // 2 phone, 3 post (0 for the backup reminder); statuses 1 awaiting action,
    // 2 completed, 3 cancelled.
    //
    // Checks every active alert type (with bCheckOnlyUncheckedAlerts, only those
    // not stamped today) over its window of dates from today: raises an alert when
    // the window holds items, refreshes the one that still awaits action, and
    // cancels that one when nothing is left. One transaction for the whole run.
    // True when any alert awaits action afterwards.
    bool CheckForNewAlerts(bool bCheckOnlyUncheckedAlerts);
    // Alerts by type, status and method; 0 stands for every code.
    zx::Recordset SelectAlerts(int iType, int iStatus, int iMethod);
    // The same rows handed to onRow as they are read (the alerts list fills
    // from them without a recordset in between).
    void SelectAlerts(int iType, int iStatus, int iMethod,
                      const std::function<void(const cmnDbExecute::RowView&)>& onRow);
    // The rows behind an alert of type iType over dtStart..dtEnd for method iMethod
    // (0 every method): its detail list when iAction is 0, else its letter
    // recipients with their merge values. 11202 for a type other than 1 to 4.
    zx::Recordset GetAlertDetails(int iType, int iMethod, const QDateTime& dtStart, const QDateTime& dtEnd,
                                  int iAction);
    // The letter's text; its name and e-mail subject (empty when it has none) come
    // back in the in-out arguments. A missing letter, or one without name or text,
    // fails.
    QString GetLetterDetails(qint64 iLetterId, QString& sLetterName, QString& sEmailSubject);
    // The merge parameters that letter type iType offers, by name.
    zx::Recordset SelectLetterParams(int iType);
    // The alert takes the status, stamped now by the user; 11007 when it is gone.
    // Given the status the user saw (iSeenStatus, 0 for the program's own
    // changes), only from that status: 11070 when another desk changed it since.
    bool UpdateAlertStatus(qint64 iAlertId, int iStatusId, qint64 iUserId, int iSeenStatus = 0);
    // Whether the alert's action may be done now for a user who saw it with
    // iSeenStatus (and answered Yes to doing a completed alert's action when
    // bCompletedConfirmed): 11071 when it was completed since and that was not
    // confirmed, 11070 when its status changed otherwise, 11007 when it is gone.
    void CheckAlertAction(qint64 iAlertId, int iSeenStatus, bool bCompletedConfirmed);
    // Empties the user's letters waiting to print.
    bool ClearLetterPrint(qint64 iUserId);
    // Adds one merged letter to print (pet 0 for a letter to the customer).
    bool InsertLetterPrint(qint64 iUserId, qint64 iCustId, qint64 iPetId, const QString& sLetterText);
    bool UpdateAlertNbrItems(qint64 iAlertId, qint64 iNbrItems);
    // Deletes the cancelled alerts raised before dteOldDate; returns how many.
    qint64 DeleteOldCancelledAlerts(const QDateTime& dteOldDate);
    // Every merge parameter with its sample value.
    zx::Recordset GetSampleLetter();
    // The recipients of a mailout: iType 4 the customers, 5 one row per living pet
    // (11201 otherwise), of active customers whose last-name-first name lies in
    // sCustFrom..sCustTo (an empty bound leaves that end open) and who want
    // reminders by iMethod (0 every method).
    zx::Recordset GetLetterContents(int iType, int iMethod, const QString& sCustFrom, const QString& sCustTo);

    // "M" multi-user or "S" single user; kept, not read.
    void pMultiUserType(const QString& value);

    // Accounting export.
    // Writes the accounting interchange file sFileName for sType "Q" (any other
    // kind gives an empty file): customers, products, services, vendors and
    // invoices, each area left out (0), only its rows never exported (1) or all
    // its rows (any other value). iTaxRuleType is the business's tax rule (1 prices
    // exclude tax), iCountryId its country (the edition of the tax lines). The file
    // is written beside its final place and renamed into it; the written rows are
    // stamped as exported and the summary logged in the same transaction. Amounts
    // go out in whole cents. An invoice whose lines cannot carry its total is left
    // out: not written, its stamp kept, its number logged (11204). True when some
    // area had rows written; false when nothing was exported (the file is then
    // empty). A failure (11203 when the stamping does not match the rows written,
    // error 9 for an address of more than five lines) is raised: the earlier file
    // stays as it was and nothing is stamped or logged.
    // The file is in the ANSI code page of the desk's language (the default
    // locale's). A record holding a character that code page lacks is written with
    // "?" in its place, logged (11205) and listed in report.
    struct ExportReport {
        int codePage = 0;
        // Records not written whole: their area's noun ("customers") and name (an
        // invoice's number).
        QList<std::pair<QString, QString>> notWhole;
    };
    bool DataExport(qint64 iUserId, const QString& sType, const QString& sFileName, int byCustomers, int byProducts,
                    int byServices, int byVendors, int byInvoices, int iTaxRuleType, int iCountryId,
                    ExportReport* report = nullptr);

    // Commits every transaction pending on the connection, so none stays open:
    // one whose commit fails is rolled back. Takes no lock when nothing is
    // pending. Never raises.
    void CommitTransOnRequest();

private:
    std::unique_ptr<Database> m_database;  // SQL value formatting
    bool m_connected = false;              // this instance has opened the connection
    int m_transLevel = 0;                  // the levels CommitTransOnRequest found open
    QString m_multiUserType;
};
