/*
 * Shows, hides and saves the typed fields of a list screen by its chosen list type, and hands the
 * business contacts' city events on to the city rules. Loading picks a starting type and fires the
 * combo's activation, so the first layout comes from the same click hook that later choices use.
 * That hook walks one table of fields and types; a new record then drops the changed flags of
 * fields that belong to other types.
 */
#include "DataListsFormRules.h"

#include "CityLearning.h"
#include "Common.h"
#include "DefinitionScreen.h"
#include "QuorvelStrings.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QLabel>
#include <initializer_list>

namespace basMain {

namespace {

constexpr int DataListsForm = 2;
constexpr int ContactsForm = 6;
constexpr int ListTypeFieldId = 20;
constexpr qint64 CityListType = 17;

const QString Module = QStringLiteral("basMain");

// The fields whose showing depends on the list type, in the order they are set,
// with the types they belong to.
struct TypedField {
    int fieldId;
    std::initializer_list<qint64> types;
    bool label;  // its label follows it
};
// Type 16 shows 80, 90 and 95 and hides the other four; a type named in no row hides all seven. A
// row with false leaves its label's visibility alone.
const TypedField TypedFields[] = {
    {40, {9}, true},        {50, {13, 19, 20}, true}, {80, {16}, true}, {90, {16}, false},
    {95, {16}, true},       {130, {17}, true},        {140, {17}, true},
};

// Raises instead of handing back a negative row, so callers index Fields and use the control
// without testing again.
int indexOf(DefinitionScreen& screen, int iFieldId)
{
    const int i = basFormActions::LocateByFieldId(screen, iFieldId);
    if (i < 0 || !screen.FieldControl(i))
        RaiseNoControl(i);
    return i;
}

bool belongs(const TypedField& f, qint64 lt)
{
    for (qint64 t : f.types)
        if (t == lt)
            return true;
    return false;
}

}  // namespace

bool DataListsForm_FormLoad(DefinitionScreen&, int iFormId, QComboBox* cboListType)
{
    return basFormSetup::Trap(Module, QStringLiteral("DataListsForm_FormLoad"), 1, [&] {
        if (!cboListType)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        if (iFormId == DataListsForm) {
            Common common;
            common.FindListItemFromId(cboListType, QString::number(CityListType), false);
        } else {
            // On an empty combo the index stays -1, and the activation below then carries -1.
            cboListType->setCurrentIndex(0);
        }
        // Chosen as the user would: the screen's click runs.
        emit cboListType->activated(cboListType->currentIndex());
    });
}

bool DataListsForm_cboDataClick(DefinitionScreen& screen, int iFormId, int iIndex, qint64 lListType)
{
    // Leaves ahead of the trap because the city rules report their own errors under this label.
    if (iFormId == ContactsForm)
        return CityCombo_Click(screen, iIndex, ContactAddress, QStringLiteral("DataListsForm_cboDataClick"));
    return basFormSetup::Trap(Module, QStringLiteral("DataListsForm_cboDataClick"), 1, [&] {
        // A click on another combo comes with list type 0, which no row of the table names;
        // without the field test it would hide the typed fields.
        if (iFormId != DataListsForm || iIndex < 0 || iIndex >= screen.Fields.size()
            || screen.Fields[iIndex].FieldId != ListTypeFieldId)
            return;
        for (const TypedField& f : TypedFields) {
            const int i = indexOf(screen, f.fieldId);
            const bool show = belongs(f, lListType);
            if (f.label)
                if (QLabel* l = screen.lblData.value(i))
                    l->setVisible(show);
            screen.FieldControl(i)->setVisible(show);
        }
    });
}

bool DataListsForm_NewRecord(DefinitionScreen& screen, int iFormId)
{
    return basFormSetup::Trap(Module, QStringLiteral("DataListsForm_NewRecord"), 1, [&] {
        if (iFormId != DataListsForm)
            return;
        QComboBox* types = screen.cboData.value(indexOf(screen, ListTypeFieldId));
        // Without a chosen type there is no telling which fields to keep, so the hook reports an
        // error and answers false.
        if (!types || types->currentIndex() < 0)
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        const qint64 lt = basCombo::ItemId(types, types->currentIndex());
        QList<int> notSaved;
        if (lt == 16)
            notSaved = {130, 140};
        else if (lt == CityListType)
            notSaved = {80, 90, 95};
        else
            notSaved = {130, 140, 80, 90, 95};
        // Only the flag is cleared: a default already filled in stays in its control but is not
        // saved. For type 16 this touches 130 and 140.
        for (int id : notSaved)
            screen.Fields[indexOf(screen, id)].DataChanged = false;
    });
}

bool DataListsForm_cboDataLostFocus(DefinitionScreen& screen, int iFormId, int iIndex, bool bAdded)
{
    if (iFormId != ContactsForm)
        return true;
    return CityCombo_LostFocus(screen, iIndex, bAdded, ContactAddress, QStringLiteral("DataListsForm_cboDataLostFocus"));
}

bool DataListsForm_txtDataChange(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != ContactsForm)
        return true;
    return CityText_Change(screen, iIndex, ContactAddress, QStringLiteral("DataListsForm_txtDataChange"));
}

}  // namespace basMain
