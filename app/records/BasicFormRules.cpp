/*
 * Gives employees, products, letters, services and alert types their own behaviour on a shared
 * screen, with each hook branching on the form id and letting other forms pass. A hook turns field
 * ids into control indexes, then changes the controls and field definitions the screen holds. Work
 * that can raise runs inside basFormSetup::Trap, so an error comes back as false. The employee
 * hooks also compare with the stored rows, so that the last active administrator cannot be lost
 * through a tick, a new level or a delete. City fields are passed on to the CityLearning
 * functions, and the letter hooks share the last focused field id.
 */
#include "BasicFormRules.h"

#include "CityLearning.h"
#include "Common.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace basMain {

namespace {

const QString Module = QStringLiteral("basMain");

// Field ids the rules use, by screen.
namespace emp {
constexpr int ListFilter = 40, IsUser = 130, Login = 140, Password = 150, Security = 160;
}
namespace prd {
constexpr int ListFilter = 75, UseTax1 = 77, UseTax2 = 78, UseInventory = 80, OnHand = 90, Sold = 100, Reorder = 110;
}
namespace let {
constexpr int Type = 30, Parameter = 35, Subject = 40, Body = 50;
}
namespace srv {
constexpr int UseTax1 = 55, UseTax2 = 60;
}
namespace att {
constexpr int Key = 10, Active = 30, Every = 60, EveryPeriod = 70, Cutoff = 80, CutoffPeriod = 90, Action = 100;
constexpr qint64 BackupReminder = 10;
}

// The two constants share the number 1 but not the meaning: the level is compared with
// empSecuritySid, the id with empId.
constexpr int AdministratorLevel = 1;
constexpr qint64 AdministratorId = 1;

// Rules name fields by id, while Fields, txtData, lblData and the other control lists are reached
// by index. A field the screen lacks gives a negative index, which must not be used on Fields;
// value() on the control lists then yields null.
int locate(const DefinitionScreen& screen, int fieldId)
{
    return basFormActions::LocateByFieldId(screen, fieldId);
}

// The way back from control index to field id. An index out of range gives -1, which equals none
// of the field ids above, so no rule applies.
int fieldIdAt(const DefinitionScreen& screen, int iIndex)
{
    return iIndex >= 0 && iIndex < screen.Fields.size() ? screen.Fields[iIndex].FieldId : -1;
}

// The field's control; raises when the screen has no such field, as a rule
// that names a field the definitions lack is an error to report.
QWidget* control(DefinitionScreen& screen, int fieldId)
{
    QWidget* w = screen.FieldControl(locate(screen, fieldId));
    if (!w)
        RaiseNoControl(fieldId);
    return w;
}

// Unlike control(), this and the two helpers below pass over a missing control in silence, so they
// suit elements that a screen may do without.
void showField(DefinitionScreen& screen, int fieldId, bool visible)
{
    const int i = locate(screen, fieldId);
    if (QWidget* w = screen.FieldControl(i))
        w->setVisible(visible);
    if (QLabel* l = screen.lblData.value(i))
        l->setVisible(visible);
}

void showLabel(DefinitionScreen& screen, int fieldId, bool visible)
{
    if (QLabel* l = screen.lblData.value(locate(screen, fieldId)))
        l->setVisible(visible);
}

void showExtra(DefinitionScreen& screen, const QString& family, int index, bool visible)
{
    if (QWidget* w = screen.ExtraElement(family, index))
        w->setVisible(visible);
}

// A dependant of a master check box: available (and, where the record kind
// wants it, required) exactly while the master is ticked.
void setDependant(DefinitionScreen& screen, int fieldId, bool ticked, bool setRequired)
{
    const int i = locate(screen, fieldId);
    // Fetched through control() before Fields is indexed: a missing field raises here, so the
    // lines below never use a negative index.
    QWidget* w = control(screen, fieldId);
    w->setEnabled(ticked);
    if (QLabel* l = screen.lblData.value(i))
        l->setEnabled(ticked);
    // IsRequired is changed in the screen's own field list, so it has to be turned off again with
    // the master; otherwise a disabled, empty field would still be demanded.
    if (setRequired)
        screen.Fields[i].IsRequired = ticked;
    basFormSetup::ControlEnableColours(w, screen.Fields[i].ControlType, ticked);
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12a" or an empty text raises
// error 13. Call it inside a Trap, and test for an empty key first where a new record is possible.
qint64 keyNumber(const QString& sKeyValue)
{
    bool ok = false;
    const qint64 key = sKeyValue.trimmed().toLongLong(&ok);
    if (!ok)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return key;
}

// Only a level-1 user may give or take a security level; the built-in
// administrator's level is never changed in multi-user mode.
bool securityLevelLocked(DefinitionScreen& screen)
{
    // Two sessions are read here: this one holds the level of the logged-in user,
    // formengine::Session() the multi-user setting.
    const SessionState& s = Session();
    if (!formengine::Session().bMultiUser)
        return false;
    if (s.iSecurityLevel != AdministratorLevel)
        return true;
    // Control 0 is the record's key box. In multi-user mode a level-2 user finds the level locked
    // on every employee; a level-1 user finds it locked on employee 1 but open on employee 7.
    QLineEdit* key = screen.txtData.value(0);
    return key && key->text().trimmed() == QString::number(AdministratorId);
}

void lockSecurityLevel(DefinitionScreen& screen)
{
    QWidget* w = control(screen, emp::Security);
    w->setEnabled(false);
    // The property marks the combo as locked for code that looks beyond the enabled state;
    // CityCombo_LostFocus, for one, tests it before it recolours a combo.
    w->setProperty("Locked", true);
    basFormSetup::ControlEnableColours(w, CtlType::Combo, false);
}

// The active users with the administrator's level, other than lEmployeeId.
qint64 otherAdministrators(qint64 lEmployeeId)
{
    DbFields criteria;
    criteria << DbField{-1, QStringLiteral("Employee"), QStringLiteral("empSecuritySid"), QStringLiteral("N"),
                        QString::number(AdministratorLevel)}
             << DbField{-1, QStringLiteral("Employee"), QStringLiteral("empIsUser"), QStringLiteral("B"),
                        QStringLiteral("True")}
             << DbField{-1, QStringLiteral("Employee"), QStringLiteral("empIsExEmployee"), QStringLiteral("B"),
                        QStringLiteral("False")};
    zx::Recordset rs = formengine::GenericDb().GenericSearch(QStringLiteral("empId"), QString(),
                                                             QStringLiteral("Employee"), criteria);
    qint64 count = 0;
    // The employee asked about is left out here, not in the criteria. With active administrators 1
    // and 4 stored, asking for 4 gives 1 and asking for 9 gives 2; a result of 0 means nobody else
    // could take over.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (rs.value(0).toLongLong() != lEmployeeId)
            ++count;
    rs.close();
    return count;
}

// The stored security level of the employee as an active user (0 when not a
// user, an ex-employee or not found).
qint64 storedSecurityLevel(qint64 lEmployeeId)
{
    // Reads the saved row and not the controls, because the callers run when the box or combo on
    // the screen has already changed.
    DbFields criteria;
    criteria << DbField{-1, QStringLiteral("Employee"), QStringLiteral("empId"), QStringLiteral("N"),
                        QString::number(lEmployeeId)};
    zx::Recordset rs = formengine::GenericDb().GenericSearch(QStringLiteral("empSecuritySid, empIsUser, empIsExEmployee"),
                                                             QString(), QStringLiteral("Employee"), criteria);
    qint64 level = 0;
    // Both flags are compared as numbers, non-zero meaning true. An ex-employee stored with level
    // 1 therefore gives 0 and is not protected as an administrator.
    if (!rs.eof() && rs.value(1).toLongLong() != 0 && rs.value(2).toLongLong() == 0)
        level = rs.value(0).toLongLong();
    rs.close();
    return level;
}

void lastAdministratorMessage()
{
    zx::MsgBox(quorvel::GetResourceString(5171), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
}

}  // namespace

// Hands out the variable itself, so an assignment through this function is what readers of
// basFunctions::iLastLetterFieldId see.
int& giFocusFieldId()
{
    return basFunctions::iLastLetterFieldId;
}

namespace {

// The charge-tax boxes of a product or service: those of the taxes in use show,
// the others go, with their heading when neither tax is in use.
void showTaxBoxes(DefinitionScreen& screen, int iFormId, const formengine::SessionValues& s)
{
    const auto show = [&](int fieldId, bool inUse) {
        const int i = locate(screen, fieldId);
        // The definition's IsVisible counts too, so a tax in use does not bring out a box that the
        // field definitions hide. It also hides as well as shows, which lets the function run
        // again after a configuration change.
        showField(screen, fieldId, inUse && i >= 0 && screen.Fields[i].IsVisible);
    };
    show(iFormId == 5 ? prd::UseTax1 : srv::UseTax1, s.sopUseTax1);
    show(iFormId == 5 ? prd::UseTax2 : srv::UseTax2, s.sopUseTax2);
    // Products have another heading at index 0, the one BasicForm_chkDataClick enables with the
    // inventory box, so their tax heading and line are at index 1. Services have theirs at 0.
    const int k = iFormId == 5 ? 1 : 0;
    showExtra(screen, QStringLiteral("lblHeading"), k, s.sopUseTax1 || s.sopUseTax2);
    showExtra(screen, QStringLiteral("linData"), k, s.sopUseTax1 || s.sopUseTax2);
}

}  // namespace

bool BasicForm_FormLoad(DefinitionScreen& screen, int iFormId)
{
    return basFormSetup::Trap(Module, QStringLiteral("BasicForm_FormLoad"), 1, [&] {
        const formengine::SessionValues s = formengine::Session();
        if (iFormId == 3) {
            if (!s.bMultiUser)
                showExtra(screen, QStringLiteral("linData"), 0, false);
            // A password is typed, never shown.
            if (auto* pw = screen.txtData.value(locate(screen, emp::Password)))
                pw->setEchoMode(QLineEdit::Password);
            // The field is looked for first because lockSecurityLevel raises when the screen has
            // no security field.
            if (locate(screen, emp::Security) >= 0 && securityLevelLocked(screen))
                lockSecurityLevel(screen);
        } else if (iFormId == 5 || iFormId == 10) {
            showTaxBoxes(screen, iFormId, s);
        }
    });
}

bool BasicForm_SystemConfigChanged(DefinitionScreen& screen, int iFormId)
{
    return basFormSetup::Trap(Module, QStringLiteral("BasicForm_SystemConfigChanged"), 1, [&] {
        if (iFormId == 5 || iFormId == 10)
            showTaxBoxes(screen, iFormId, formengine::Session());
    });
}

// Runs after the box has changed. It first refuses a tick that would remove the last
// administrator, and only then passes the new state on to the dependent fields. False means either
// a refusal or a reported error.
bool BasicForm_chkDataClick(DefinitionScreen& screen, int iFormId, int iIndex)
{
    bool result = true;
    const bool trapped = basFormSetup::Trap(Module, QStringLiteral("BasicForm_chkDataClick"), 1, [&] {
        const int fieldId = fieldIdAt(screen, iIndex);
        QCheckBox* box = screen.chkData.value(iIndex);
        if (!box)
            return;
        // Only a full tick counts; a partially checked box is treated as unticked.
        const bool ticked = box->checkState() == Qt::Checked;
        // Taking the login away from the last administrator, or making them an
        // ex-employee, would leave nobody who may log in with every right.
        if (iFormId == 3 && ((fieldId == emp::IsUser && !ticked) || (fieldId == emp::ListFilter && ticked))) {
            QLineEdit* key = screen.txtData.value(0);
            // A new record has no key yet and so no stored level to protect. Testing for it here
            // also keeps keyNumber from raising on the empty text.
            if (key && !key->text().trimmed().isEmpty()) {
                const qint64 id = keyNumber(key->text());
                // Example: employee 4 is stored as an active level-1 user and no other is found,
                // so the change is refused. With a second one stored, or with 4 stored at level 2,
                // it goes through.
                if (storedSecurityLevel(id) == AdministratorLevel && otherAdministrators(id) == 0) {
                    lastAdministratorMessage();
                    // The box is put back under the filling guard, which marks the change as the
                    // program's own. Returning straight after leaves the dependent fields alone,
                    // as they still match the restored state.
                    basFormSetup::LoadingControlsGuard filling;
                    box->setChecked(!ticked);
                    result = false;
                    return;
                }
            }
        }
        if (iFormId == 3 && fieldId == emp::IsUser) {
            for (int id : {emp::Login, emp::Password, emp::Security})
                setDependant(screen, id, ticked, true);
            // Must come after the loop: setDependant has just enabled the security combo along
            // with login and password, and this closes it again for users who may not set it.
            if (ticked && securityLevelLocked(screen))
                lockSecurityLevel(screen);
        } else if (iFormId == 5 && fieldId == prd::UseInventory) {
            if (QWidget* heading = screen.ExtraElement(QStringLiteral("lblHeading"), 0))
                heading->setEnabled(ticked);
            for (int id : {prd::OnHand, prd::Sold, prd::Reorder})
                setDependant(screen, id, ticked, true);
        } else if (iFormId == 16 && fieldId == att::Active) {
            // These fields open and close with the box but their IsRequired is left as defined,
            // unlike those of employees and products.
            for (int id : {att::Every, att::EveryPeriod, att::Cutoff, att::CutoffPeriod, att::Action})
                setDependant(screen, id, ticked, false);
        }
    });
    // Both are needed: trapped is false after a raised error, result is false after a refusal that
    // raised nothing.
    return trapped && result;
}

// For employees a choice goes to the city rule first and then, for the security combo, to the
// check on the last administrator. For letters, choosing a type refills the parameter list with
// the entries for that type.
bool BasicForm_cboDataClick(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId == 3) {
        if (basFormSetup::bLoadingControls())
            return true;
        // CityCombo_Click does nothing for a combo that is not one of the address fields, so a
        // choice in the security combo passes through to the check below.
        if (!CityCombo_Click(screen, iIndex, EmployeeAddress, QStringLiteral("BasicForm_cboDataClick")))
            return false;
        if (fieldIdAt(screen, iIndex) != emp::Security)
            return true;
        // The last administrator keeps the level.
        return basFormSetup::Trap(Module, QStringLiteral("BasicForm_cboDataClick"), 1, [&] {
            QComboBox* cbo = screen.cboData.value(iIndex);
            QLineEdit* key = screen.txtData.value(0);
            if (!cbo || !key || key->text().trimmed().isEmpty() || cbo->currentIndex() < 0)
                return;
            // Choosing the administrator's level can never remove the last one, so the database is
            // asked only for other levels.
            if (basCombo::ItemId(cbo, cbo->currentIndex()) == AdministratorLevel)
                return;
            const qint64 id = keyNumber(key->text());
            if (storedSecurityLevel(id) != AdministratorLevel || otherAdministrators(id) > 0)
                return;
            lastAdministratorMessage();
            // The guard makes this hook return at its first test if selecting the old level sets
            // off another click.
            basFormSetup::LoadingControlsGuard filling;
            Common().FindListItemFromId(cbo, QString::number(AdministratorLevel), false);
        });
    }
    if (iFormId != 9)
        return true;
    const int fieldId = fieldIdAt(screen, iIndex);
    if (fieldId == let::Parameter)
        return false;  // choosing a parameter does not change the letter
    if (fieldId != let::Type)
        return true;
    bool result = true;
    const bool trapped = basFormSetup::Trap(Module, QStringLiteral("BasicForm_cboDataClick"), 1, [&] {
        QComboBox* type = screen.cboData.value(iIndex);
        if (!type || type->currentIndex() < 0)
            return;
        auto* params = qobject_cast<QComboBox*>(control(screen, let::Parameter));
        // Loading the parameter list changes its selection, which must not be taken for a choice
        // by the user. The guard lasts to the end of the body and so covers the whole load.
        basFormSetup::LoadingControlsGuard filling;
        result = basCombo::LoadComboValues(params, QStringLiteral("SelectLetterParams"), false,
                                           basCombo::ItemId(type, type->currentIndex()));
    });
    return trapped && result;
}

bool BasicForm_cboDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != 9)
        return true;
    // The focus field id is deliberately left alone here: while the user is in the parameter
    // combo, it still names the text box or memo the parameter will go into.
    return basFormSetup::Trap(Module, QStringLiteral("BasicForm_cboDataGotFocus"), 1, [&] {
        if (QPushButton* b = screen.btnData.value(locate(screen, let::Parameter)))
            b->setEnabled(fieldIdAt(screen, iIndex) == let::Parameter);
    });
}

bool BasicForm_cboDataLostFocus(DefinitionScreen& screen, int iFormId, int iIndex, bool bAdded)
{
    if (iFormId != 3)
        return true;
    return CityCombo_LostFocus(screen, iIndex, bAdded, EmployeeAddress, QStringLiteral("BasicForm_cboDataLostFocus"));
}

bool BasicForm_txtDataChange(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != 3)
        return true;
    return CityText_Change(screen, iIndex, EmployeeAddress, QStringLiteral("BasicForm_txtDataChange"));
}

namespace {
// The letters screen's insert button is available only in the fields that take
// a parameter; the text box or memo that got the focus is where it inserts.
bool letterFieldGotFocus(DefinitionScreen& screen, int iIndex, int parameterFieldId, const QString& procedure)
{
    return basFormSetup::Trap(Module, procedure, 1, [&] {
        const int fieldId = fieldIdAt(screen, iIndex);
        if (QPushButton* b = screen.btnData.value(locate(screen, let::Parameter)))
            b->setEnabled(fieldId == parameterFieldId);
        // Set for any text box or memo, including those that take no parameter; for these the
        // button has just been disabled.
        giFocusFieldId() = fieldId;
    });
}
}  // namespace

bool BasicForm_txtDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != 9)
        return true;
    return letterFieldGotFocus(screen, iIndex, let::Subject, QStringLiteral("BasicForm_txtDataGotFocus"));
}

bool BasicForm_memDataGotFocus(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != 9)
        return true;
    return letterFieldGotFocus(screen, iIndex, let::Body, QStringLiteral("BasicForm_memDataGotFocus"));
}

// The key code stays 45, so the sign is kept and not dropped, and a cut-off such as -3 can be
// typed. Other keys and fields are left to the normal filter.
bool BasicForm_txtDataKeyPress(DefinitionScreen&, int iFormId, int iFieldId, int& iKeyAscii, bool& bHandled)
{
    // The cut-off of an alert type may look back: a minus sign is typed as it is.
    if (iFormId == 16 && iFieldId == att::Cutoff && iKeyAscii == 45)
        bHandled = true;
    return true;
}

bool BasicForm_View(DefinitionScreen& screen, int iFormId, const QString& sKeyValue, const QString& sTableName)
{
    return basFormSetup::Trap(Module, QStringLiteral("BasicForm_View"), 1, [&] {
        if (iFormId == 3) {
            const qint64 key = keyNumber(sKeyValue);
            if (key != AdministratorId) {
                basFormActions::EnableFields(screen, sTableName, true, false);
            }
            if (locate(screen, emp::Security) >= 0 && securityLevelLocked(screen))
                lockSecurityLevel(screen);
        } else if (iFormId == 16) {
            bool ok = false;
            // An empty or non-numeric key leaves ok false and is shown as an ordinary alert type,
            // without an error.
            const qint64 key = screen.txtData.value(locate(screen, att::Key))->text().trimmed().toLongLong(&ok);
            const bool backup = ok && key == att::BackupReminder;
            if (QLabel* l = screen.lblData.value(locate(screen, att::Every)))
                l->setText(quorvel::GetResourceString(backup ? 989 : 988));
            // The backup reminder has no use for cut-off and action, so their labels and controls
            // go. The second "every" field loses only its label. Each call sets both states, so
            // moving on to another alert type brings everything back.
            for (int id : {att::EveryPeriod, att::Cutoff, att::CutoffPeriod, att::Action})
                showLabel(screen, id, !backup);
            control(screen, att::Cutoff)->setVisible(!backup);
            control(screen, att::CutoffPeriod)->setVisible(!backup);
            control(screen, att::Action)->setVisible(!backup);
        }
    });
}

bool BasicForm_Delete(DefinitionScreen& screen, int iFormId, const QString& sKeyValue)
{
    // Starts as false and becomes true only at the end of the body, so a refusal and a raised
    // error both cancel the delete.
    bool result = false;
    basFormSetup::Trap(Module, QStringLiteral("BasicForm_Delete"), 1, [&] {
        // Converted for every form id, so a key that is not a number stops the delete of any
        // record kind, not just of employees.
        const qint64 key = keyNumber(sKeyValue);
        if (iFormId == 3) {
            if (key == AdministratorId) {
                zx::MsgBox(quorvel::GetResourceString(5049), zx::mb::OKOnly | zx::mb::Exclamation,
                           quorvel::ProductName);
                return;
            }
            // Employee 1 was turned away above whatever the level; this covers any other employee
            // who is the only active administrator.
            if (storedSecurityLevel(key) == AdministratorLevel && otherAdministrators(key) == 0) {
                lastAdministratorMessage();
                return;
            }
        }
        (void)screen;
        result = true;
    });
    return result;
}

bool BasicForm_PreSearch(DefinitionScreen& screen, int iFormId, const QString& sTableName, DbFields& colSearch,
                         bool bListFilter)
{
    if (iFormId != 3 && iFormId != 5)
        return true;
    return basFormSetup::Trap(Module, QStringLiteral("BasicForm_PreSearch"), 1, [&] {
        // A password is never a search criterion.
        colSearch.removeIf([](const DbField& f) {
            return f.FieldName.compare(QLatin1String("empPassword"), Qt::CaseInsensitive) == 0;
        });
        // A missing filter field raises and so cancels the search; running without the criterion
        // would mix the records the filter keeps apart.
        const int i = locate(screen, iFormId == 3 ? emp::ListFilter : prd::ListFilter);
        if (i < 0)
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        const FieldDef& f = screen.Fields[i];
        // The criterion is added in both cases, as True or as False. For employees, False lists
        // those who are not ex-employees and True only the ex-employees, never both together.
        colSearch << DbField{-1, sTableName, f.FieldName, DataTypeCode(f.DataType),
                             bListFilter ? QStringLiteral("True") : QStringLiteral("False")};
    });
}

}  // namespace basMain
