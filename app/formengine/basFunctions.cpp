/*
 * Carries out the small buttons beside fields (colour, mail or web page, letter parameter, new
 * list entry) and fills fields with the defaults their definitions name. A button's code picks one
 * helper, and whatever that helper raises is reported and turned into false. Defaults are filled
 * in two passes over the same field table: one that prefills the controls, and one at save time
 * that stamps date and user. The save pass has to run before the record is written, since it puts
 * its values into the controls and marks them changed. Default codes not known here go to a
 * replaceable hook shared by the whole program.
 */
#include "basFunctions.h"

#include "Clock.h"
#include "DbValue.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "Internet.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "ShellServices.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cmath>
#include <optional>

namespace basFunctions {

// Decides where insertParameter puts its text: 40 means a text box, 50 a memo. With any other
// value, the initial 0 included, nothing is inserted.
int iLastLetterFieldId = 0;

namespace {

const QString Module = QStringLiteral("basFunctions");
// The colour dialog's cancel.
constexpr qint32 CancelError = 32755;

// The hook lives inside the function so that it is constructed on first use, whichever source
// file's start-up code asks for it first.
AppSpecificDefault& appHook()
{
    static AppSpecificDefault hook;
    return hook;
}

// A message with "~1" and "~2" filled in one pass, so that a "~" inside the
// first value (a default's argument) is shown as it stands.
QString fillOnce(qint32 id, const QString& s1, const QString& s2)
{
    const QString text = quorvel::GetResourceString(id);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // A "~" at the very end, or one followed by anything but 1 or 2, is copied as it stands.
        if (text[i] == QLatin1Char('~') && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('1') || text[i + 1] == QLatin1Char('2'))) {
            out += text[i + 1] == QLatin1Char('1') ? s1 : s2;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Packs red into the lowest byte, then green, then blue, the order OptionColour reads. Red 255,
// green 128, blue 0 gives 255 + 128 * 256 = 33023.
qint32 colourNumber(const QColor& c)
{
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

// Runs f; a raised error is reported, except the colour dialog's cancel.
bool trapButton(const std::function<bool()>& f)
{
    try {
        return f();
    } catch (const zx::ProgramExited&) {
        // The end of the program travels as an exception and must pass through. Caught by the last
        // handler, it would be reported as an error and the program would go on.
        throw;
    } catch (const zx::ZXError& e) {
        if (e.number() == CancelError)
            return false;
        basFormSetup::ReportError(e, Module, QStringLiteral("DoButtonFunction"), 1);
    } catch (...) {
        basFormSetup::ReportError(basFormSetup::CurrentError(), Module, QStringLiteral("DoButtonFunction"), 1);
    }
    return false;
}

void chooseColour(DefinitionScreen& screen, int iIndex)
{
    QLineEdit* box = ControlAt(screen.txtData, iIndex);
    const QColor chosen = zx::prompter().ChooseColour(box->palette().color(QPalette::Base), QString());
    // Cancel leaves as an error so that trapButton can answer false without a message, before the
    // box or its changed flag is touched.
    if (!chosen.isValid())
        zx::Raise(CancelError, QStringLiteral("Cancel was selected."), QStringLiteral("CommonDialog"));
    if (iIndex >= 0 && iIndex < screen.Fields.size()) {
        const FieldDef& f = screen.Fields[iIndex];
        // The colour field keeps its value in the box's background.
        basFormActions::SetControlValue(screen, f.ControlType, DbType::Colour, iIndex,
                                        QString::number(colourNumber(chosen)), QString());
        // An update saves only changed fields besides the keys, so without this flag the new
        // colour would not be stored.
        screen.Fields[iIndex].DataChanged = true;
    }
}

void insertParameter(DefinitionScreen& screen, int iIndex)
{
    QComboBox* cbo = ControlAt(screen.cboData, iIndex);
    if (cbo->currentIndex() < 0)
        return;
    const QString parameter = QStringLiteral("<<") + cbo->currentText() + QStringLiteral(">>");
    // This is -1 when the screen has no such field. It is used as a control index only in the two
    // branches below.
    const int target = basFormActions::LocateByFieldId(screen, iLastLetterFieldId);
    if (iLastLetterFieldId == 40) {
        QLineEdit* box = ControlAt(screen.txtData, target);
        const int at = box->cursorPosition();
        // The parameter goes in at the caret and replaces nothing. With the caret at 5 in "Dear
        // !", choosing Name gives "Dear <<Name>>!".
        box->setText(box->text().left(at) + parameter + box->text().mid(at));
    } else if (iLastLetterFieldId == 50) {
        QPlainTextEdit* memo = ControlAt(screen.memData, target);
        const int at = memo->textCursor().position();
        const QString text = memo->toPlainText();
        memo->setPlainText(text.left(at) + parameter + text.mid(at));
    }
}

bool newListValue(DefinitionScreen& screen, int iIndex, const QString& sInitialValue)
{
    if (iIndex < 0 || iIndex >= screen.Fields.size())
        RaiseNoControl(iIndex);
    const qint64 comboId = screen.Fields[iIndex].ComboId;
    const int list = basFormActions::LocateByComboId(comboId);
    if (list >= 0) {
        const ComboListDef& d = basFormSetup::ComboLists[list];
        // Mode 2 opens the list's form for a new record. When the form does not load, the combos
        // are left unmarked and the button answers false.
        if (!shell::services().LoadForm(d.NewFormId, 2, d.Parameter, sInitialValue))
            return false;
    }
    // Every combo of this list reloads when it next gets the focus.
    for (FieldDef& f : screen.Fields)
        if (f.ComboId == comboId)
            f.ComboReloadDue = true;
    return true;
}

// A date and time as a field takes it: a date box the database's text (read
// the same in every locale), any other control the user's regional form.
QString dateText(CtlType type, const QDateTime& when)
{
    // Midnight counts as having no time: 5 March 2024 00:00 becomes "2024-03-05", while 14:30 that
    // day keeps its time part.
    if (type == CtlType::Date)
        return when.time() == QTime(0, 0) ? when.date().toString(Qt::ISODate) : zx::DbValue::FromDateTime(when);
    return zxcommon::regional::GeneralText(when, zxcommon::regional::UserLocale());
}

// The first slot of a time combo not before `now` (minutes), else now itself.
QString currentTimeText(DefinitionScreen& screen, const FieldDef& f, int iIndex)
{
    const QTime now = zx::Clock::Now().time();
    // Seconds are dropped so that a slot of the current minute still counts: at 14:10:45 the slot
    // 14:10 is taken.
    const QTime minute(now.hour(), now.minute());
    QString value = basCombo::FormatConfiguredTime(minute);
    if (f.ControlType != CtlType::Combo)
        return value;
    QComboBox* cbo = ControlAt(screen.cboData, iIndex);
    // The first match in list order wins, so the slots have to stand in ascending order. With
    // 14:00, 14:15 and 14:30 listed, 14:10 gives 14:15. Entries that do not read as a time are
    // passed over, and after the last slot the current minute is returned.
    for (int k = 0; k < cbo->count(); ++k) {
        const QTime slot = zx::DbValue::ReadUserTime(cbo->itemText(k));
        if (slot.isValid() && slot >= minute)
            return basCombo::FormatConfiguredTime(slot);
    }
    return value;
}

}  // namespace

// True when the action was carried out; false after a cancelled colour choice, a new-value form
// that did not load, or an error, which has then already been reported.
bool DoButtonFunction(DefinitionScreen& screen, const QString& sButtonCode, int iIndex, const QString& sInitialValue)
{
    return trapButton([&] {
        if (sButtonCode == QLatin1String("C")) {
            chooseColour(screen, iIndex);
        } else if (sButtonCode == QLatin1String("E") || sButtonCode == QLatin1String("W")) {
            // The Internet object opens only mail addresses and http(s) pages.
            Internet internet;
            internet.LaunchWebPageOrEmail(quorvel::ProductName, &screen, sButtonCode == QLatin1String("E"),
                                          ControlAt(screen.txtData, iIndex)->text());
        } else if (sButtonCode == QLatin1String("I")) {
            insertParameter(screen, iIndex);
        } else if (sButtonCode == QLatin1String("N")) {
            return newListValue(screen, iIndex, sInitialValue);
        } else {
            // Raised inside trapButton, so an unknown code ends as a reported error and false, not
            // as an exception in the caller.
            zx::Raise(2028, fillOnce(2028, sButtonCode, screen.Name()), quorvel::ProductName);
        }
        return true;
    });
}

void SetAppSpecificDefaultValueHook(AppSpecificDefault hook)
{
    // Replaces any earlier hook. An empty one brings back ReportUnknownDefaultCode as the
    // fallback.
    appHook() = std::move(hook);
}

bool ReportUnknownDefaultCode(DefinitionScreen& screen, int iIndex)
{
    const QString text = iIndex >= 0 && iIndex < screen.Fields.size() ? screen.Fields[iIndex].DefaultValue : QString();
    // Only the leading "~" is cut off, so an argument is shown along with the code: "~Foo~3" is
    // reported as "Foo~3".
    basFormSetup::ReportError(2029, fillOnce(2029, text.mid(1), screen.Name()), quorvel::ProductName,
                              QStringLiteral("basMain"), QStringLiteral("SetAppSpecificDefaultValue"), 1);
    return false;
}

// Handles the fields of one object in table order and stops at the first failure with false;
// fields filled before that keep their new values.
bool SetDefaultValues(DefinitionScreen& screen, int iObjectIndex, int iEditMode, bool bOnSave)
{
    bool result = false;
    basFormSetup::Trap(Module, QStringLiteral("SetDefaultValues"), 1, [&] {
        const formengine::SessionValues session = formengine::Session();
        for (int i = 0; i < screen.Fields.size(); ++i) {
            // A copy, because the hook and the calls below receive the screen and may change its
            // field table while this row is still in use.
            const FieldDef f = screen.Fields[i];
            if (f.ObjectIndex != iObjectIndex || f.DefaultValue.isEmpty())
                continue;
            if (!f.DefaultValue.startsWith(QLatin1Char('~'))) {
                // Fixed defaults belong to the prefill pass. Written again on save, they would
                // overwrite what the user entered.
                if (bOnSave)
                    continue;
                if (!basFormActions::SetControlValue(screen, f.ControlType, f.DataType, i, f.DefaultValue,
                                                     f.DisplayFormat))
                    return;
                continue;
            }
            const QString body = f.DefaultValue.mid(1);
            // The second "~" parts code from argument: "~CurrentDate~-7" gives CurrentDate and
            // "-7", the date a week ago. Without one, the whole rest is the code.
            const int cut = int(body.indexOf(QLatin1Char('~')));
            const QString code = cut < 0 ? body : body.left(cut);
            const QString argument = cut < 0 ? QString() : body.mid(cut + 1);
            const QDateTime now = zx::Clock::Now();

            // Stays unset when a known code does not apply to this pass or mode. The field is then
            // left alone and not flagged, which differs from writing an empty text.
            std::optional<QString> value;
            if (code == QLatin1String("AddDate")) {
                if (bOnSave && iEditMode == EditNew)
                    value = dateText(f.ControlType, now);
            } else if (code == QLatin1String("AddUser")) {
                if (bOnSave && iEditMode == EditNew)
                    value = QString::number(session.iUserId);
            } else if (code == QLatin1String("UpdateDate")) {
                if (bOnSave && iEditMode == EditEdit)
                    value = dateText(f.ControlType, now);
            } else if (code == QLatin1String("UpdateUser")) {
                if (bOnSave && iEditMode == EditEdit)
                    value = QString::number(session.iUserId);
            } else if (code == QLatin1String("CurrentDate")) {
                if (!bOnSave) {
                    qint64 days = 0;
                    if (!argument.trimmed().isEmpty()) {
                        bool ok = false;
                        const double d = zxcommon::regional::UserLocale().toDouble(argument.trimmed(), &ok);
                        // The user's number format is tried first, then the plain form with a
                        // decimal point.
                        const double c = ok ? d : QLocale::c().toDouble(argument.trimmed(), &ok);
                        // The bound also keeps the conversion to a whole number defined, which it
                        // would not be for infinity, NaN or a huge value. The error raised ends in
                        // the Trap, and the function answers false.
                        if (!ok || !std::isfinite(c) || std::abs(c) > 3e6)
                            zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
                        // Fractions are cut toward zero: "-1.9" moves the date back one day.
                        days = qint64(std::trunc(c));
                    }
                    value = dateText(f.ControlType, zx::DbValue::WallTime(now.date().addDays(days)));
                }
            } else if (code == QLatin1String("CurrentTime")) {
                if (!bOnSave)
                    value = currentTimeText(screen, f, i);
            } else if (code == QLatin1String("CurrentMonthStart")) {
                if (!bOnSave)
                    value = dateText(f.ControlType, zx::DbValue::WallTime(QDate(now.date().year(), now.date().month(), 1)));
            } else if (code == QLatin1String("TaxDefault1")) {
                if (!bOnSave && session.sopUseTax1)
                    value = QStringLiteral("True");
            } else if (code == QLatin1String("TaxDefault2")) {
                if (!bOnSave && session.sopUseTax2)
                    value = QStringLiteral("True");
            } else if (code == QLatin1String("ChargeTypeDefault")) {
                if (!bOnSave)
                    value = QString::number(session.sopDefaultChargeTypeSid);
            } else {
                // The hook writes the field and sets its changed flag itself if it needs to, since
                // the loop goes straight on to the next field. False from it ends the whole pass.
                const bool handled = appHook() ? appHook()(code, screen, i, iEditMode, bOnSave)
                                               : ReportUnknownDefaultCode(screen, i);
                if (!handled)
                    return;
                continue;
            }
            if (!value)
                continue;
            if (!basFormActions::SetControlValue(screen, f.ControlType, f.DataType, i, *value, f.DisplayFormat))
                return;
            // Without the flag, an update would leave the UpdateDate and UpdateUser stamps out of
            // the record, as it writes only changed fields besides the keys.
            screen.SetDataChangedFlag(i, iEditMode != 0);
        }
        result = true;
    });
    return result;
}

}  // namespace basFunctions
