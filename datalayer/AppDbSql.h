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
//  25 SavePetPhoto                 50 SelectUsersLog
//
// Every member relabels its errors with "QuorvelDbSql - <member>".
#include "Currency.h"
#include "Recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class Database;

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

    // Invoices: appointments and product lines on an invoice, its totals, the
    // next invoice number, product prices. Every change to an invoice's lines
    // stores its totals in the same transaction, so the stored totals are always
    // the sums of its lines. The in-out money arguments come back holding the
    // invoice's subtotal and taxes.
    zx::Recordset SelectCustomersUnpaidAppts(qint64 lCustomerId);
    zx::Recordset SelectInvoicesAppts(qint64 lInvoiceId);
    zx::Currency AddApptToInvoice(qint64 lInvoiceId, qint64 lApptId);
    zx::Currency RemoveApptFromInvoice(qint64 lApptId, qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1,
                                       zx::Currency& cTax2);
    zx::Recordset SelectInvoicesProducts(qint64 lInvoiceId);
    // The number for a new invoice; the database keeps the one after it. Taking
    // the number and storing the next is one step, so no two invoices share one.
    qint64 GetNextInvoiceNbr();
    // Adds a line of iQuantity at cRetail each, taxed by ComputeLineTax with the
    // product's own tax flags, and takes the quantity off the product's stock
    // when it keeps stock. Returns the invoice's new total.
    zx::Currency AddProductToInvoice(qint64 lInvoiceId, qint64 lProductId, int iQuantity, zx::Currency cRetail,
                                     int iTaxRuleType, zx::Currency& cSubTotal, zx::Currency cTaxRate1,
                                     zx::Currency cTaxRate2, bool bCompoundTax, zx::Currency& cTax1,
                                     zx::Currency& cTax2);
    zx::Currency GetProductRetail(qint64 lProductId);
    // Removes the line and puts iQuantity back on the product's stock when the
    // product keeps stock now.
    zx::Currency RemoveProductFromInvoice(qint64 lInvoiceProductId, qint64 lProductId, int iQuantity,
                                          qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1,
                                          zx::Currency& cTax2);
    // The invoice's sums as its lines give them; stores nothing.
    zx::Currency GetInvoiceTotal(qint64 lInvoiceId, zx::Currency& cSubTotal, zx::Currency& cTax1, zx::Currency& cTax2);
    // The product with that serial number (0 when none, curRetail then 0 and
    // bObsolete as passed).
    qint64 GetProductInfoFromSerial(const QString& sSerialNbr, zx::Currency& curRetail, bool& bObsolete);

    // Pet records: vaccinations, photos, the main photo and the breed.
    bool SavePetPhoto(qint64 iPetId, const QString& sPhotoFilename);
    // Replaces the pet's record of that vaccine (a pet keeps one per vaccine).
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
    bool SetBackupCompleted(const QString& sBackupPath);
    bool SetAutoBackupCompleted();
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
    bool UpdateAlertStatus(qint64 iAlertId, int iStatusId, qint64 iUserId);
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
    // stamped as exported and the summary logged in the same transaction. True when
    // some area had rows; false when nothing was exported (the file is then
    // empty). A failure (11203 when the stamping does not match the rows written,
    // 11204 for an invoice whose lines cannot match its total, error 9 for an
    // address of more than five lines) is raised: the earlier file stays as it was
    // and nothing is stamped or logged.
    bool DataExport(qint64 iUserId, const QString& sType, const QString& sFileName, int byCustomers, int byProducts,
                    int byServices, int byVendors, int byInvoices, int iTaxRuleType, int iCountryId);

    // Commits every transaction pending on the connection, so none stays open.
    // Never raises.
    void CommitTransOnRequest();

    // The transaction of a member that writes more than one statement as a unit:
    //
    //   TransGuard tx(*this);   // begins; fails with 11010 after committing
    //                           // everything when another transaction was pending
    //   ... the member's work ...
    //   tx.Commit();
    //
    // Leaving the scope without Commit (a failure, an early return) rolls the
    // transaction back.
    class TransGuard {
    public:
        explicit TransGuard(AppDbSql& owner);
        ~TransGuard();
        TransGuard(const TransGuard&) = delete;
        TransGuard& operator=(const TransGuard&) = delete;
        void Commit();

    private:
        AppDbSql& m_owner;
        bool m_inside = false;
    };

private:
    // Commits level times (every pending level, the one just begun included) and
    // fails with 11010.
    [[noreturn]] void CommitTransError(int level);

    std::unique_ptr<Database> m_database;  // SQL value formatting
    bool m_connected = false;              // this instance has opened the connection
    int m_transLevel = 0;                  // the level its last transaction began at
    QString m_multiUserType;
};
