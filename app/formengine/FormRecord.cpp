// A screen's record to and from the data layer: DoSave and DoView.
#include "DbValue.h"
#include "DefinitionScreen.h"
#include "EditModes.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "StoredRefusal.h"
#include "StoredRules.h"
#include "Recordset.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basRecordDelete.h"
#include "cmnDbExecute.h"
#include "Common.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>

namespace basFormActions {

namespace {

const QString Module = QStringLiteral("basFormActions");

// The status text; a missing status bar never stops a save or view.
void status(qint32 id)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(id));
    } catch (...) {
    }
}

bool isKeyType(DbType t)
{
    return t == DbType::AutoNumber || t == DbType::ParentKey || t == DbType::ForeignKey;
}

bool sameKey(const QString& a, const QString& b)
{
    bool aNumber = false;
    bool bNumber = false;
    const qint64 x = a.toLongLong(&aNumber);
    const qint64 y = b.toLongLong(&bNumber);
    return aNumber && bNumber ? x == y : a == b;
}

// The object's record key (its auto-number key, else the field marked as the
// key): the control index of that field, -1 when it has none.
int recordKeyRow(const DefinitionScreen& screen, const QString& sViewTable)
{
    int key = -1;
    for (int i = 0; i < screen.Fields.size(); ++i) {
        const FieldDef& f = screen.Fields.at(i);
        if (f.ViewTable != sViewTable || f.FieldName.isEmpty())
            continue;
        if (f.DataType == DbType::AutoNumber)
            return i;
        if (f.IsKey && key < 0)
            key = i;
    }
    return key;
}

// Whether an update would go to a record the screen does not show whole: its
// key is empty (the data layer would look for record -1, or add a row under
// that key), or its auto-number key is not the record last read or stored.
bool recordNotShown(DefinitionScreen& screen, const QString& sViewTable, int iObjectIndex)
{
    const int i = recordKeyRow(screen, sViewTable);
    if (i < 0)
        return false;
    const FieldDef& f = screen.Fields.at(i);
    const QString key = GetControlValue(screen, f.ControlType, f.DataType, i, false).trimmed();
    if (key.isEmpty())
        return true;
    if (f.DataType != DbType::AutoNumber || iObjectIndex < 0 || iObjectIndex >= screen.Objects.size())
        return false;
    return !sameKey(key, screen.Objects.at(iObjectIndex).LoadedKey);
}

}  // namespace

bool DoSave(DefinitionScreen& screen, const QString& sViewTable, int iObjectIndex, int iEditMode, bool bCheckHidden,
            int& iAutoNumberFieldId, qint64& lNewKey)
{
    zx::BusyPointer busy;
    status(8011);
    iAutoNumberFieldId = -1;
    bool saved = false;
    basFormSetup::Trap(Module, QStringLiteral("DoSave"), 1, [&] {
        // An update goes only to the record the screen shows: one whose read
        // failed (another program held the database, its fields could not be
        // made) is never written, under its key or under none.
        if (iEditMode != EditModeNew && recordNotShown(screen, sViewTable, iObjectIndex)) {
            zx::MsgBox(quorvel::GetResourceString(8074), zx::mb::Exclamation, quorvel::ProductName);
            return;
        }
        // A save from the toolbar or a menu leaves the focus in the box typed
        // in: its text is read as leaving the box leaves it, formatted or refused.
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            bool ok = false;
            const int i = box->property("ControlIndex").toInt(&ok);
            if (ok && i >= 0 && i < screen.Fields.size() && screen.txtData.value(i) == box
                && screen.Fields.at(i).ViewTable == sViewTable
                && ValidateEnteredText(screen, box) != 0)
                return;
        }
        if (!CheckRequiredFields(screen, sViewTable, bCheckHidden))
            return;
        if (!basFunctions::SetDefaultValues(screen, iObjectIndex, iEditMode, true))
            return;

        DbFields records;
        QStringList tables;
        int autoNumberFieldId = -1;
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields.at(i);
            if (f.ViewTable != sViewTable || f.FieldName.isEmpty())
                continue;
            const bool key = isKeyType(f.DataType) || f.IsKey;
            if (!key && !f.DataChanged)
                continue;
            DbField r;
            r.TableName = f.UpdateTable;
            r.FieldName = f.FieldName;
            r.DataType = DataTypeCode(f.DataType);
            // What the control holds is the user's text; the data layer gets
            // the database's form, so it never reads the user's text again.
            r.FieldValue = f.ControlType == CtlType::Text
                               ? TextBoxDbValue(screen, f.DataType, i)
                               : TypedTextToDb(f.DataType, GetControlValue(screen, f.ControlType, f.DataType, i, false));
            // The user's own text that the database would refuse is named
            // here, before anything is written: no error of the program.
            if (!cmnDbExecute::StorableText(r.FieldValue)) {
                zx::MsgBox(cmnDbExecute::UnstorableTextMessage(), zx::mb::Information, quorvel::ProductName);
                SetControlFocus(screen, i, f.ControlType);
                return;
            }
            if (f.TimeInDateColumn) {
                // "hh:nn" goes in on the base day.
                r.DataType = DataTypeCode(DbType::Date);
                const QTime t = zx::DbValue::ReadUserTime(r.FieldValue);
                r.FieldValue = t.isValid() ? zx::DbValue::FromTime(t) : r.FieldValue;
            }
            if (f.DataType == DbType::AutoNumber)
                autoNumberFieldId = f.FieldId;
            // A new record leaves its empty optional columns to their defaults.
            if (iEditMode == 2 && !key && r.FieldValue.trimmed().isEmpty())
                continue;
            records.append(r);
            if (!tables.contains(f.UpdateTable))
                tables.append(f.UpdateTable);
        }
        iAutoNumberFieldId = autoNumberFieldId;
        try {
            lNewKey = formengine::GenericDb().GenericInsertUpdate(tables, records, iEditMode);
        } catch (const zx::ZXError& e) {
            // Said now (inside a booking's write once the lock is let go); the
            // screen shows the record as stored once its write has ended.
            if (!formengine::ShowStoredRefusal(e, {}, &screen.StoredAsked()))
                throw;
            // A list value deleted elsewhere: the lists are read again, so the
            // entry no longer offers (or shows) it.
            if (e.number() == quorveldbsql::ListValueGoneError)
                screen.RefreshDataLists();
            return;
        }
        // The record just inserted is the one the screen goes on showing.
        if (iEditMode == EditModeNew && autoNumberFieldId >= 0 && lNewKey > 0 && iObjectIndex >= 0
            && iObjectIndex < screen.Objects.size())
            screen.Objects[iObjectIndex].LoadedKey = QString::number(lNewKey);

        // Only what was saved is no longer changed: the other objects' edits
        // still wait for their own save.
        for (FieldDef& f : screen.Fields)
            if (f.ObjectIndex == iObjectIndex || f.ViewTable == sViewTable)
                f.DataChanged = false;
        saved = true;
    });
    status(8000);
    return saved;
}

bool DoView(DefinitionScreen& screen, const QString& sViewTable, int iObjectIndex, const QString& sFieldList,
            const QString& sKeyValue)
{
    status(8010);
    zx::BusyPointer busy;
    bool viewed = false;
    basFormSetup::Trap(Module, QStringLiteral("DoView"), 1, [&] {
        DbFields records;
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields.at(i);
            if (f.FieldName.isEmpty() || f.ObjectIndex != iObjectIndex)
                continue;
            DbField r;
            r.ControlIndex = i;
            r.FieldName = f.FieldName;
            r.DataType = DataTypeCode(f.DataType);
            if (f.IsKey)
                r.FieldValue = sKeyValue;
            records.append(r);
        }
        if (!formengine::GenericDb().GenericView(sFieldList, sViewTable, records))
            return;
        // Until every field shows the record read, the object shows none whole.
        // (Indexed at each use: making a control may change the object table.)
        const auto loadedKey = [&](const QString& key) {
            if (iObjectIndex >= 0 && iObjectIndex < screen.Objects.size())
                screen.Objects[iObjectIndex].LoadedKey = key;
        };
        loadedKey(QString());
        int autoNumberRow = -1;
        basFormSetup::LoadingControlsGuard loading;
        for (const DbField& r : records) {
            const int i = int(r.ControlIndex);
            const FieldDef& f = screen.Fields.at(i);
            QString value = r.FieldValue;
            if (f.TimeInDateColumn && !value.isEmpty()) {
                const QTime t = zx::DbValue::ToTime(value);
                if (t.isValid())
                    value = t.toString(QStringLiteral("H:mm"));
            }
            if (f.DataType == DbType::AutoNumber && autoNumberRow < 0)
                autoNumberRow = i;
            if (!SetControlValue(screen, f.ControlType, f.DataType, i, value, f.DisplayFormat))
                return;
        }
        if (autoNumberRow >= 0) {
            const FieldDef& f = screen.Fields.at(autoNumberRow);
            loadedKey(GetControlValue(screen, f.ControlType, f.DataType, autoNumberRow, false).trimmed());
        }
        viewed = true;
    });
    status(8000);
    return viewed;
}

}  // namespace basFormActions

// --- Deleting a record (basRecordDelete.h) -------------------------------------

namespace basFormActions {

bool RecordExists(const DefinitionScreen& screen, const ObjectDef& object, qint64 iKey)
{
    if (object.KeyControl < 0 || object.KeyControl >= screen.Fields.size())
        return false;
    const FieldDef& keyField = screen.Fields.at(object.KeyControl);
    DbField criterion;
    criterion.TableName = object.ViewTable;
    criterion.FieldName = keyField.FieldName;
    criterion.DataType = DataTypeCode(keyField.DataType);
    criterion.FieldValue = QString::number(iKey);
    zx::Recordset rs = formengine::GenericDb().GenericSearch(keyField.FieldName, QString(), object.ViewTable, {criterion});
    const bool found = !rs.eof();
    rs.close();
    return found;
}

bool RefusedForDependentRecords(const ObjectDef& object, qint64 iKey)
{
    if (object.DeleteCheckCommand.isEmpty())
        return false;
    int found = -1;
    const qint64 count = formengine::GenericDb().CheckDeleteSubObjectCount(object.DeleteCheckCommand, iKey, found);
    if (count <= 0)
        return false;
    const qint32 named = object.DeleteCheckMessages.value(found, 0);
    const qint32 message = named > 0 ? named : 1205 + object.ResourceOffset + qMax(found, 0);
    zx::MsgBox(Common().ParseMessageParameters(quorvel::GetResourceString(message), QString::number(count)),
               zx::mb::Exclamation, quorvel::ProductName);
    return true;
}

bool DeleteObjectRecord(DefinitionScreen& screen, const ObjectDef& object, qint64 iKey)
{
    const FieldDef& keyField = screen.Fields.at(object.KeyControl);
    DbField record;
    record.ControlIndex = object.KeyControl;
    record.TableName = object.MasterTable.isEmpty() ? object.ViewTable : object.MasterTable;
    record.FieldName = keyField.FieldName;
    record.DataType = DataTypeCode(keyField.DataType);
    record.FieldValue = QString::number(iKey);
    return formengine::GenericDb().GenericDelete(record);
}

}  // namespace basFormActions
