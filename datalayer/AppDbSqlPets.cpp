// Pet records: vaccinations and treatments, photos with captions, the main
// photo and the breed.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "DbTransaction.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

bool AppDbSql::SavePetPhoto(qint64 iPetId, const QString& sPhotoFilename)
{
    return zx::Guard(Source("SavePetPhoto"), [&] {
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("SavePetPhoto"), {sPhotoFilename, iPetId}), 11007);
    });
}

bool AppDbSql::AddVaccToPet(qint64 lPetId, qint64 lVaccId, const QDateTime& dteGiven, const QDateTime& dteExpires)
{
    return zx::Guard(Source("AddVaccToPet"), [&] {
        DbTransaction tx;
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
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("RemoveVaccFromPet"), {lPetVaccId}), 11002);
    });
}

QString AppDbSql::GetPetBreed(qint64 lPetId)
{
    return zx::Guard(Source("GetPetBreed"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetPetBreed"), {lPetId});
        const QVariant breed = rs.value(QStringLiteral("lstValue"));  // no row: the pet is missing
        rs.close();
        return breed.isNull() ? QString() : breed.toString();
    });
}

bool AppDbSql::AddPetPhoto(qint64 lPetId, const QString& sFileName, const QString& sCaption)
{
    return zx::Guard(Source("AddPetPhoto"), [&] {
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("AddPetPhoto"), {lPetId, sFileName, sCaption}),
                            11005);
    });
}

bool AppDbSql::DeletePetPhoto(qint64 lPhotoId)
{
    return zx::Guard(Source("DeletePetPhoto"), [&] {
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("DeletePetPhoto"), {lPhotoId}), 11002);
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
        return ExpectOneRow(Commands().ExecuteAction(QStringLiteral("UpdatePhotoCaption"), {sCaption, lPhotoId}),
                            11007);
    });
}
