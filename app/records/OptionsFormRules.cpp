/*
 * Keeps the fields of the options screens in step with the check boxes that govern them, and
 * checks the system configuration before a save. One table says which fields hang on which box of
 * which screen; a click looks its box up there and switches each dependent field. Showing a tab
 * replays the same click rule for the boxes on it. Saving reads the controls, compares them, and
 * stops at the first rule broken, with a message.
 */
#include "OptionsFormRules.h"

#include "DefinitionScreen.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "UserDates.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace basMain {

namespace {

const QString Module = QStringLiteral("basMain");

constexpr int SystemConfiguration = 11;
constexpr int PersonalOptions = 12;

// How a dependent field is switched with its check box.
struct Dependent {
    int fieldId;
    bool label;     // its label follows the box
    bool required;  // it is required exactly while the box is ticked
    bool colours;   // editable or read-only colours and tab stop
};

struct Switch {
    // Form and box id together pick an entry, since the two screens share one table.
    int formId;
    int boxId;
    QList<Dependent> dependents;
};

const QList<Switch>& switches()
{
    // Unticking 840 disables 850 to 880 and lifts the requirement from 850, 860 and 870. Field 880
    // has false for required, so its own required setting is never touched; the same goes for 220.
    // Field 630 is enabled and disabled without a change of colours.
    static const QList<Switch> table = {
        {SystemConfiguration, 620,
         {{630, true, true, false}, {640, true, true, true}, {650, false, true, true}, {660, true, true, true},
          {670, false, true, true}}},
        {SystemConfiguration, 800, {{810, true, true, true}, {820, true, true, true}, {830, true, true, true}}},
        {SystemConfiguration, 840,
         {{850, true, true, true}, {860, true, true, true}, {870, true, true, true}, {880, false, false, true}}},
        {PersonalOptions, 200, {{210, true, true, true}, {220, true, false, true}}},
    };
    return table;
}

// Raises for a field the screen does not have, so the row can index Fields and the control maps
// directly.
int rowOf(DefinitionScreen& screen, int fieldId)
{
    const int i = basFormActions::LocateByFieldId(screen, fieldId);
    if (i < 0)
        RaiseNoControl(i);
    return i;
}

QCheckBox* box(DefinitionScreen& screen, int i)
{
    QCheckBox* c = screen.chkData.value(i);
    if (!c)
        RaiseNoControl(i);
    return c;
}

// A box counts as ticked only when fully checked; the grey state is clear.
bool ticked(DefinitionScreen& screen, int i)
{
    return box(screen, i)->checkState() == Qt::Checked;
}

// Applies one box state to one field. The required flag must follow the enabled state, or a
// disabled field the user cannot fill would still be demanded at save time.
void switchField(DefinitionScreen& screen, const Dependent& d, bool state)
{
    const int i = rowOf(screen, d.fieldId);
    QWidget* control = screen.FieldControl(i);
    if (!control)
        RaiseNoControl(i);
    control->setEnabled(state);
    if (d.label) {
        QLabel* l = screen.lblData.value(i);
        if (!l)
            RaiseNoControl(i);
        l->setEnabled(state);
    }
    if (d.required)
        screen.Fields[i].IsRequired = state;
    if (d.colours)
        basFormSetup::ControlEnableColours(control, screen.Fields[i].ControlType, state);
}

// The time of day a combo box shows; raises when its text is no time.
QTime comboTime(DefinitionScreen& screen, int fieldId)
{
    const int i = rowOf(screen, fieldId);
    QComboBox* c = screen.cboData.value(i);
    if (!c)
        RaiseNoControl(i);
    // The text is read, not the chosen entry, so a typed time counts as well as a picked one.
    const std::optional<QTime> t = zx::UserDates::ReadTime(c->currentText().trimmed());
    if (!t)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return *t;
}

QString text(DefinitionScreen& screen, int fieldId)
{
    const int i = rowOf(screen, fieldId);
    QLineEdit* t = screen.txtData.value(i);
    if (!t)
        RaiseNoControl(i);
    return t->text();
}

// The number a text starts with (0 when it starts with none), as the
// recurring period is read: "0.5" is 0.5, "2 months" is 2.
double leadingNumber(const QString& s)
{
    const QString t = s.trimmed();
    int end = 0;
    bool point = false;
    // Stops at the first character that is neither a digit nor the first point: "1.5.2" reads as
    // 1.5. A minus sign also stops it, so "-3" reads as 0.
    while (end < t.size() && (t[end].isDigit() || (t[end] == QLatin1Char('.') && !point))) {
        point = point || t[end] == QLatin1Char('.');
        ++end;
    }
    return t.left(end).toDouble();
}

// Shows the message and always answers false. The save rule discards the answer and simply leaves,
// because its own result is still false at that point.
bool refuse(int id)
{
    zx::MsgBox(quorvel::GetResourceString(id), zx::mb::Exclamation, quorvel::ProductName);
    return false;
}

}  // namespace

bool OptionsForm_chkDataClick(DefinitionScreen& screen, int iFormId, int iIndex)
{
    if (iFormId != SystemConfiguration && iFormId != PersonalOptions)
        return true;
    return basFormSetup::Trap(Module, QStringLiteral("OptionsForm_chkDataClick"), 1, [&] {
        // A row of -1, which a failed lookup hands in, is reported here as a missing control.
        if (iIndex < 0 || iIndex >= screen.Fields.size())
            RaiseNoControl(iIndex);
        const int fieldId = screen.Fields[iIndex].FieldId;
        for (const Switch& s : switches()) {
            if (s.formId != iFormId || s.boxId != fieldId)
                continue;
            const bool state = ticked(screen, iIndex);
            for (const Dependent& d : s.dependents)
                switchField(screen, d, state);
        }
    });
}

bool OptionsForm_tabOptionsClick(DefinitionScreen& screen, int iFormId, int iTab)
{
    if (iFormId != SystemConfiguration)
        return true;
    bool result = true;
    const bool ran = basFormSetup::Trap(Module, QStringLiteral("OptionsForm_tabOptionsClick"), 1, [&] {
        // Tabs other than 3 and 5 leave the list empty, and the hook answers true without doing
        // anything.
        QList<int> boxes;
        if (iTab == 3)
            boxes = {800, 840};
        else if (iTab == 5)
            boxes = {620};
        for (int id : boxes) {
            // The click rule traps and reports its own error, so a failure is only noted here, not
            // raised a second time. The boxes after it are not applied.
            if (!OptionsForm_chkDataClick(screen, iFormId, basFormActions::LocateByFieldId(screen, id))) {
                result = false;
                return;
            }
        }
    });
    // False either when this trap caught an error or when a box's own switch failed.
    return ran && result;
}

bool OptionsForm_Save(DefinitionScreen& screen, int iFormId)
{
    if (iFormId != SystemConfiguration)
        return true;
    bool mayGoOn = false;
    basFormSetup::Trap(Module, QStringLiteral("OptionsForm_Save"), 1, [&] {
        // Equal times are refused too: 09:00 to 09:00 gives message 5045. A text that is no time
        // raises instead and also stops the save.
        if (comboTime(screen, 400) >= comboTime(screen, 410))
            return void(refuse(5045));
        const QString period = text(screen, 280);
        // A blank period is allowed. "0.5" and "abc" (read as 0) are refused; "1" and "2 months"
        // pass.
        if (!period.trimmed().isEmpty() && leadingNumber(period) < 1)
            return void(refuse(5097));
        const int tax1 = rowOf(screen, 800);
        const int tax2 = rowOf(screen, 840);
        const Qt::CheckState use1 = box(screen, tax1)->checkState();
        const Qt::CheckState use2 = box(screen, tax2)->checkState();
        // The second box may not be ticked while the first is clear.
        if (use1 == Qt::Unchecked && use2 == Qt::Checked)
            return void(refuse(5112));
        // Compared only when both boxes are ticked, and as exact text, so a difference in case or
        // spaces makes the two differ.
        if (use1 == Qt::Checked && use2 == Qt::Checked && text(screen, 810) == text(screen, 850))
            return void(refuse(5113));
        mayGoOn = true;
    });
    return mayGoOn;
}

}  // namespace basMain
