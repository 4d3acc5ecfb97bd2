// Pet records: vaccinations and treatments, photos with captions, the main
// photo and the breed.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "StoredRules.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

// Column 0 of every row, as keys.
QList<qint64> keysOf(const QString& command, qint64 key)
{
    // The keys are copied out and the recordset closed before returning, so a caller can change or
    // delete the same rows while it walks the list. No rows gives an empty list, and a NULL key
    // would come out as 0.
    QList<qint64> keys;
    zx::Recordset rs = Commands().ExecuteRecordset(command, {key});
    for (; !rs.eof(); rs.moveNext())
        keys << rs.value(0).toLongLong();
    rs.close();
    return keys;
}

// A line of the pet (a vaccination, a photo) added or taken off: the pet's
// stored-state rules, inside the caller's transaction.
// values: the line's columns written (the vaccination given).
void CheckPetLine(storedrules::WriteKind kind, const QString& lineTable, qint64 petId, const QString& source,
                  const QVariantHash& values = {})
{
    // A petId of 0, which petOfLine returns for a missing line, is passed on as it is, so the
    // rules decide what a vanished line means.
    storedrules::CheckStoredRules(QStringLiteral("Pet"), kind, petId, source, lineTable, {}, values);
}

// The pet of a stored line of a pet's table (0 when the line is gone).
qint64 petOfLine(const char* table, const char* petColumn, const char* idColumn, qint64 lineId)
{
    // Placeholders bind values, not identifiers, so the table and column names are put into the
    // text. They must stay literals from the code, as they are in both callers; only lineId is
    // bound.
    const zx::Recordset rs = Commands().ExecuteSqlRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(QLatin1String(petColumn), QLatin1String(table),
                                                             QLatin1String(idColumn)),
        {lineId});
    return rs.recordCount() > 0 ? rs.valueAt(0, 0).toLongLong() : 0;
}

// The pet's own rows and then the pet; inside the caller's transaction, which
// has made sure no printed or exported invoice holds its appointments.
void deletePetAndDependents(qint64 petId)
{
    // The invoices must be read first: they are found through the pet's appointments, which the
    // loop below deletes.
    const QList<qint64> invoices = keysOf(QStringLiteral("SelectPetsApptInvoices"), petId);
    // Dependents go before what they hang on: service lines before their appointments, and
    // everything before the pet record. Row counts are ignored here, since a pet may have no rows
    // of a kind.
    for (const char* command : {"DeletePetsApptServices", "StopPetsRecurringAppts", "DeletePetsAppts",
                                "DeletePetsGroomStyles", "DeletePetsVaccinations", "DeletePetsPhotos"})
        Commands().ExecuteAction(QLatin1String(command), {petId});
    ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeletePetRecord"), {petId}), 11002);
    // Totals are worked out again only once the appointments are gone, and an invoice that is no
    // longer stored is skipped.
    for (qint64 invoice : invoices)
        if (!Commands().ExecuteSqlRecordset(QStringLiteral("SELECT invId FROM Invoice WHERE invId = ?"), {invoice})
                 .eof())
            UpdateInvoiceTotal(invoice);
}

}  // namespace

// False means the delete was refused because of printed or exported invoices, and nothing was
// deleted. A failure is raised instead, and true is returned only after the commit.
bool AppDbSql::DeletePet(qint64 lPetId)
{
    return zx::Guard(Source("DeletePet"), [&] {
        DbTransaction tx;
        if (RefusedForPrintedOrExportedInvoices("CountPetsPrintedOrExportedInvoices", {lPetId}, &tx))
            return false;
        deletePetAndDependents(lPetId);
        tx.Commit();
        return true;
    });
}

// Works from the outside in, all in one transaction: stock, open invoices, pets with their
// dependents, then the customer record. A refusal returns false before any of these steps.
bool AppDbSql::DeleteCustomer(qint64 lCustId)
{
    return zx::Guard(Source("DeleteCustomer"), [&] {
        DbTransaction tx;
        if (RefusedForPrintedOrExportedInvoices("CountCustomersPrintedOrExportedInvoices", {lCustId, lCustId}, &tx))
            return false;
        // The stock comes back as removing each line would give it back.
        zx::Recordset lines = Commands().ExecuteRecordset(QStringLiteral("SelectCustomersOpenInvoiceLines"), {lCustId});
        // Product and quantity are copied while the invoice lines still exist, because they are
        // deleted further down. Two lines of one product stay two entries, so 2 and 3 go back as
        // two updates.
        QList<std::pair<qint64, qint64>> sold;
        for (; !lines.eof(); lines.moveNext())
            sold.append({lines.value(QStringLiteral("ipdProductId")).toLongLong(),
                         lines.value(QStringLiteral("ipdQuantity")).toLongLong()});
        lines.close();
        for (const auto& [product, quantity] : sold) {
            zx::Recordset info = Commands().ExecuteRecordset(QStringLiteral("GetProductInfo"), {product});
            // A product that is no longer stored, or that does not use inventory, has no stock to
            // give back and is passed over.
            const bool kept = !info.eof() && zx::DbValue::ToBool(info.value(QStringLiteral("prdUseInventory")));
            info.close();
            // The quantity is negated to give stock back: a line of 3 sends -3 for both amounts.
            if (kept)
                ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdateProductInventory"),
                                                      {-quantity, -quantity, product}),
                             11005);
        }
        // Lines and appointments are dealt with while the open invoices they belong to can still
        // be found; the invoices go last.
        for (const char* command :
             {"DeleteCustomersOpenInvoiceLines", "FreeCustomersOpenInvoiceAppts", "DeleteCustomersOpenInvoices"})
            Commands().ExecuteAction(QLatin1String(command), {lCustId});
        // The list of pets is complete before the first one is deleted. Each pet joins this
        // transaction, so a failure on a later pet leaves the earlier ones uncommitted too.
        for (qint64 pet : keysOf(QStringLiteral("SelectCustomersPets"), lCustId))
            deletePetAndDependents(pet);
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeleteCustomerRecord"), {lCustId}), 11002);
        tx.Commit();
        return true;
    });
}

bool AppDbSql::SavePetPhoto(qint64 iPetId, const QString& sPhotoFilename)
{
    return zx::Guard(Source("SavePetPhoto"), [&] {
        DbTransaction tx;
        // Setting the main photo writes the pet's own record, so it is checked as an Update and
        // not as a line added.
        storedrules::CheckStoredRules(QStringLiteral("Pet"), storedrules::WriteKind::Update, iPetId, Source("SavePetPhoto"));
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SavePetPhoto"), {sPhotoFilename, iPetId}), 11007);
        tx.Commit();
        return true;
    });
}

bool AppDbSql::AddVaccToPet(qint64 lPetId, qint64 lVaccId, const QDateTime& dteGiven, const QDateTime& dteExpires)
{
    return zx::Guard(Source("AddVaccToPet"), [&] {
        DbTransaction tx;
        CheckPetLine(storedrules::WriteKind::LineAdd, QStringLiteral("PetVaccinations"), lPetId, Source("AddVaccToPet"),
                     {{QStringLiteral("pvcVaccLid"), lVaccId}});
        // Any earlier entry of the same vaccination is replaced, so adding it again renews the
        // dates. Finding none to delete is normal, so this count is not checked.
        Commands().ExecuteAction(QStringLiteral("DeletePetVaccination"), {lPetId, lVaccId});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddPetVaccination"),
                                              {lPetId, lVaccId, dteGiven, dteExpires}),
                     11005);
        tx.Commit();
        return true;
    });
}

zx::Recordset AppDbSql::SelectPetsVaccs(qint64 lPetId)
{
    return zx::Guard(Source("SelectPetsVaccs"),
                     [&] { return Commands().ExecuteRecordset(QStringLiteral("SelectPetsVaccs"), {lPetId}); });
}

bool AppDbSql::RemoveVaccFromPet(qint64 lPetVaccId)
{
    return zx::Guard(Source("RemoveVaccFromPet"), [&] {
        DbTransaction tx;
        // 0 when another desk removed the line: its rule says so.
        const qint64 pet = petOfLine("PetVaccinations", "pvcPetId", "pvcId", lPetVaccId);
        // The pet has to be looked up before the delete, as only the stored line tells whose it
        // is.
        CheckPetLine(storedrules::WriteKind::LineRemove, QStringLiteral("PetVaccinations"), pet,
                     Source("RemoveVaccFromPet"), {{QStringLiteral("pvcId"), lPetVaccId}});
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("RemoveVaccFromPet"), {lPetVaccId}), 11002);
        tx.Commit();
        return true;
    });
}

QString AppDbSql::GetPetBreed(qint64 lPetId)
{
    return zx::Guard(Source("GetPetBreed"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetPetBreed"), {lPetId});
        const QVariant breed = rs.value(QStringLiteral("lstValue"));  // no row: the pet is missing
        rs.close();
        // A pet stored without a breed gives an empty string.
        return breed.isNull() ? QString() : breed.toString();
    });
}

bool AppDbSql::AddPetPhoto(qint64 lPetId, const QString& sFileName, const QString& sCaption)
{
    return zx::Guard(Source("AddPetPhoto"), [&] {
        DbTransaction tx;
        CheckPetLine(storedrules::WriteKind::LineAdd, QStringLiteral("PetPhotos"), lPetId, Source("AddPetPhoto"));
        // Only the file name and caption are stored; the image file itself is not touched here.
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddPetPhoto"), {lPetId, sFileName, sCaption}), 11005);
        tx.Commit();
        return true;
    });
}

bool AppDbSql::DeletePetPhoto(qint64 lPhotoId)
{
    return zx::Guard(Source("DeletePetPhoto"), [&] {
        DbTransaction tx;
        // 0 when the photo is gone already: its delete then finds nothing.
        CheckPetLine(storedrules::WriteKind::LineRemove, QStringLiteral("PetPhotos"),
                     petOfLine("PetPhotos", "pphPetId", "pphId", lPhotoId), Source("DeletePetPhoto"));
        ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeletePetPhoto"), {lPhotoId}), 11002);
        tx.Commit();
        return true;
    });
}

zx::Recordset AppDbSql::SelectPetPhotos(qint64 lPetId)
{
    return zx::Guard(Source("SelectPetPhotos"),
                     [&] { return Commands().ExecuteRecordset(QStringLiteral("SelectPetPhotos"), {lPetId}); });
}

bool AppDbSql::UpdatePhotoCaption(qint64 lPhotoId, const QString& sCaption)
{
    return zx::Guard(Source("UpdatePhotoCaption"), [&] {
        // One statement needs no transaction of its own. The caption is bound before the id, the
        // reverse of this method's parameters.
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdatePhotoCaption"), {sCaption, lPhotoId}),
                            11007);
    });
}
