/*
 * Each function here does its work in a lambda run by Trap, with its result variable declared
 * outside and starting as false, so a refusal, an early return or an error leaves it false.
 * RefreshCombo is the common step: the screen-wide refresh, the adding of a typed value and the
 * second look for a listed value all reload through it. When a list has gained an entry, the field
 * at hand is reloaded at once and other fields with the same ComboId are only marked
 * ComboReloadDue. Preset strings take a separate path, built pair by pair and later written into
 * the fields in the same order.
 */
#include "basListPrompt.h"

#include "Common.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"

#include <QComboBox>
#include <QLabel>

namespace basFormActions {

namespace {

const QString Module = QStringLiteral("basFormActions");

// The field as messages name it: its label, else "value".
QString fieldName(DefinitionScreen& screen, int iIndex)
{
    QString caption;
    if (QLabel* l = screen.lblData.value(iIndex)) {
        Common common;
        caption = common.StripChar(common.StripChar(l->text(), QStringLiteral("\r")), QStringLiteral("\n"));
    }
    // A missing label and a label with nothing left after the stripping both end here with an
    // empty caption.
    return caption.isEmpty() ? quorvel::GetResourceString(5017) : caption;
}

void focusCombo(DefinitionScreen& screen, int iIndex)
{
    if (QComboBox* c = screen.cboData.value(iIndex))
        c->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void RefreshCombo(QComboBox* cbo, qint64 iComboListId, bool bKeepById)
{
    // The outcome is kept because a body that breaks off halfway has not put status text 8000
    // back; the code after the lambda does that.
    const bool done = basFormSetup::Trap(Module, QStringLiteral("RefreshCombo"), 1, [&] {
        if (!cbo)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(8014));
        // Read before the load, which replaces the items. Just one of the two is filled: by id,
        // say 12, keptId is 12 and keptText empty; by text, keptId is 0 and the visible text is
        // kept.
        const qint64 keptId = bKeepById ? basCombo::ItemId(cbo, cbo->currentIndex()) : 0;
        const QString keptText = bKeepById ? QString() : cbo->currentText();
        const int list = LocateByComboId(iComboListId);
        if (list >= 0) {
            const ComboListDef d = basFormSetup::ComboLists[list];
            // A reloaded combo starts without a choice: the first entry that the
            // fill makes current is no choice of the user's, so the screen's
            // rules must not hear of it (a city would pass on its state).
            const QSignalBlocker block(cbo);
            // After a failed load the earlier choice is not looked for.
            if (!basCombo::LoadComboValues(cbo, d.CommandName, d.IsGeneric, d.Parameter)) {
                basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(8000));
                return;
            }
            cbo->setCurrentIndex(-1);
            cbo->setEditText(QString());
        }
        // The signal blocker ended with the block above, so selecting the kept entry is heard by
        // the screen, unlike the reload itself. With an unknown list id the search runs over the
        // items already there.
        Common common;
        if (keptId > 0)
            common.FindListItemFromId(cbo, QString::number(keptId), false);
        else if (!keptText.isEmpty())
            common.FindListItemFromId(cbo, keptText, true);
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(8000));
    });
    if (!done) {
        // An error from the status bar itself is swallowed, so it cannot escape from the cleanup.
        try {
            basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(8000));
        } catch (...) {
        }
    }
}

void RefreshFormCombos(DefinitionScreen& screen)
{
    basFormSetup::Trap(Module, QStringLiteral("RefreshFormCombos"), 1, [&] {
        // RefreshCombo traps its own errors, so one combo that cannot be reloaded does not keep
        // the later ones from their turn.
        for (int i = 0; i < screen.Fields.size(); ++i)
            // A combo still to be made reads its list when it is made.
            if (QComboBox* cbo = screen.cboData.made(i); cbo && screen.Fields[i].ControlType == CtlType::Combo)
                RefreshCombo(cbo, screen.Fields[i].ComboId, true);
    });
}

bool PromptAddDataList(DefinitionScreen& screen, int iIndex, int& iPendingIndex)
{
    bool result = false;
    basFormSetup::Trap(Module, QStringLiteral("PromptAddDataList"), 1, [&] {
        if (iIndex < 0 || iIndex >= screen.Fields.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        const FieldDef field = screen.Fields[iIndex];
        // A ComboId of -1 stands for fixed items, so there is no list to look up. An error while
        // showing this message or moving the focus is dropped here and does not reach Trap.
        if (field.ComboId == -1) {
            try {
                zx::MsgBox(quorvel::Message(5071, fieldName(screen, iIndex)), zx::mb::Information,
                           quorvel::ProductName);
                focusCombo(screen, iIndex);
            } catch (const zx::ZXError&) {
            }
            return;
        }
        // A list id that is not found ends the call without a message.
        const int list = LocateByComboId(field.ComboId);
        if (list < 0)
            return;
        const ComboListDef d = basFormSetup::ComboLists[list];
        // Both are needed to add from here: the list must name a form and the field must have its
        // New button.
        if (d.NewFormId == -1 || !field.HasNewButton) {
            zx::MsgBox(quorvel::Message(5018, fieldName(screen, iIndex)), zx::mb::Information, quorvel::ProductName);
            focusCombo(screen, iIndex);
            return;
        }
        const int answer = zx::MsgBox(quorvel::Message(5016, fieldName(screen, iIndex)),
                                      zx::mb::Question | zx::mb::YesNo, quorvel::ProductName);
        if (answer != zx::mb::Yes) {
            focusCombo(screen, iIndex);
            return;
        }
        QComboBox* cbo = screen.cboData.value(iIndex);
        if (!cbo)
            RaiseNoControl(iIndex);
        // Taken before any reload, since RefreshCombo empties the edit text.
        const QString typed = cbo->currentText();
        if (d.NewFormId == 2 && !d.ExtraInfoRequired) {
            bool ok = false;
            // The list type is the whole Parameter as a number: " 14 " gives 14, while "14a" or an
            // empty text raises the type mismatch before anything is added.
            const qint64 listType = d.Parameter.trimmed().toLongLong(&ok);
            if (!ok)
                zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
            if (!formengine::GenericDb().GenericAddDataList(listType, typed))
                return;
            // Runs only after a successful add; the field itself is left out because it is
            // reloaded just below.
            for (int k = 0; k < screen.Fields.size(); ++k)
                if (k != iIndex && screen.Fields[k].ComboId == field.ComboId)
                    screen.Fields[k].ComboReloadDue = true;
            // Kept by text, because the id of the new entry is not known here; the search by text
            // finds it in the reloaded list.
            RefreshCombo(cbo, field.ComboId, false);
            result = true;
            return;
        }
        // Set before the call, so the waiting field is already named while DoButtonFunction runs.
        // The other paths leave the caller's value as it was.
        iPendingIndex = iIndex;
        result = basFunctions::DoButtonFunction(screen, QStringLiteral("N"), iIndex, typed);
    });
    return result;
}

bool TakeListedValue(DefinitionScreen& screen, int iIndex)
{
    bool taken = false;
    basFormSetup::Trap(Module, QStringLiteral("TakeListedValue"), 1, [&] {
        if (iIndex < 0 || iIndex >= screen.Fields.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        const FieldDef field = screen.Fields[iIndex];
        const int list = LocateByComboId(field.ComboId);
        if (list < 0)
            return;
        const ComboListDef d = basFormSetup::ComboLists[list];
        // Only a list loaded by its type alone reloads the same way anywhere.
        if (d.NewFormId != 2 || d.ExtraInfoRequired)
            return;
        QComboBox* cbo = screen.cboData.value(iIndex);
        if (!cbo)
            RaiseNoControl(iIndex);
        // The text must be saved first: the reload clears it, and it is needed both for the search
        // and for putting it back.
        const QString shown = cbo->currentText();
        RefreshCombo(cbo, field.ComboId, false);
        basFormSetup::LoadingControlsGuard filling;
        // MatchFixedString compares whole texts without case, so " poodle " finds "Poodle" but
        // "Pood" does not. The edit text then takes the entry's own spelling.
        const int k = cbo->findText(shown.trimmed(), Qt::MatchFixedString);
        if (k < 0) {
            // Any selection is dropped before the text goes back, untrimmed, just as the user left
            // it.
            cbo->setCurrentIndex(-1);
            cbo->setEditText(shown);
            return;
        }
        cbo->setCurrentIndex(k);
        cbo->setEditText(cbo->itemText(k));
        for (int other = 0; other < screen.Fields.size(); ++other)
            if (other != iIndex && screen.Fields[other].ComboId == field.ComboId)
                screen.Fields[other].ComboReloadDue = true;
        taken = true;
    });
    return taken;
}

void AddToParseString(QString& sParseString, const QString& sFieldId, const QString& sValue)
{
    basFormSetup::Trap(Module, QStringLiteral("AddToParseString"), 1, [&] {
        // Each pair brings its own leading "~", so pairs can be appended without asking whether
        // the string is still empty: "30" and "5" give "~30~5".
        sParseString += QLatin1Char('~') + sFieldId + QLatin1Char('~') + sValue;
    });
}

bool SetFieldsToParseString(DefinitionScreen& screen, const QString& sParseString)
{
    basFormSetup::LoadingControlsGuard filling;
    bool result = false;
    basFormSetup::Trap(Module, QStringLiteral("SetFieldsToParseString"), 1, [&] {
        // No presets counts as success, since there is nothing to write.
        if (sParseString.isEmpty()) {
            result = true;
            return;
        }
        // The leading "~" is cut off so that ids fall on even positions: "~30~5~40~7" becomes 30,
        // 5, 40, 7. A value holding "~" would shift every later pair, and its second half would be
        // read as a field id.
        const QStringList tokens = sParseString.mid(1).split(QLatin1Char('~'));
        for (int t = 0; t < tokens.size(); t += 2) {
            bool ok = false;
            const int fieldId = tokens[t].trimmed().toInt(&ok);
            if (!ok)
                zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
            const int row = LocateByFieldId(screen, fieldId);
            if (row < 0 || row >= screen.Fields.size())
                zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
            // An id at the very end without a value writes an empty text.
            const QString value = t + 1 < tokens.size() ? tokens[t + 1] : QString();
            const FieldDef& f = screen.Fields[row];
            // The first value refused ends the run with false; pairs written before it stay in
            // their fields.
            if (!SetControlValue(screen, f.ControlType, f.DataType, row, value, f.DisplayFormat))
                return;
            screen.SetDataChangedFlag(row, false);
        }
        result = true;
    });
    return result;
}

}  // namespace basFormActions
