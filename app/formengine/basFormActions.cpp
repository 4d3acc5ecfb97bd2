// Field values as text, clearing, enabling, focus, validation and the
// required-field check. Each control type has one adapter (read and write as
// text) below; the procedures dispatch to them.
#include "basFormActions.h"

#include "Common.h"
#include "Currency.h"
#include "DbValue.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ScreenForm.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormSetup.h"
#include "Clock.h"
#include "Regional.h"
#include "UserDates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTabBar>

namespace basFormActions {

namespace {

const QString Module = QStringLiteral("basFormActions");

[[noreturn]] void typeMismatch()
{
    zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
}

qint32 colourNumber(const QColor& c)
{
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

// An amount under a display format: the money and number formats of the
// definitions, rounded as the figures are (zx::Currency); any other format
// (and none) gives nothing.
std::optional<QString> formattedAmount(zx::Currency amount, const QString& format)
{
    const QLocale locale = zxcommon::regional::UserLocale();
    const QString f = format.trimmed();
    if (f.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0)
        return amount.toCurrencyText(locale);
    if (f.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0 || f == QLatin1String("#,##0.00"))
        return amount.format(locale, 2);
    if (f.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0 || f == QLatin1String("0.00"))
        return amount.format(locale, 2).remove(locale.groupSeparator());
    if (f == QLatin1String("0"))
        return QString::number(amount.roundEven(0).raw() / zx::Currency::Scale);
    return std::nullopt;
}

// A text the user typed, under a display format.
QString formatted(const QString& text, const QString& format)
{
    if (format.isEmpty() || text.trimmed().isEmpty())
        return text;
    const std::optional<zx::Currency> amount = zx::Currency::parseTyped(text);
    if (!amount)
        return text;
    return formattedAmount(*amount, format).value_or(text);
}

bool isAmountType(DbType t)
{
    return t == DbType::Money || t == DbType::Number;
}

// A money or number value the program holds (the database's form) as the
// user's locale shows it: under its display format, else with the locale's
// decimal symbol and no grouping. A text that is not in the database's form is
// read as typed; one that is no amount at all stays as it is.
QString shownAmount(const QString& value, const QString& format)
{
    if (value.trimmed().isEmpty())
        return value;
    std::optional<zx::Currency> amount = zx::Currency::parseDbText(value);
    if (!amount)
        amount = zx::Currency::parseTyped(value);
    if (!amount)
        return value;
    if (!format.isEmpty())
        if (const auto shown = formattedAmount(*amount, format))
            return *shown;
    QLocale locale = zxcommon::regional::UserLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return amount->format(locale, amount->decimals());
}

// A text the program writes shows whole: a box's length limit is on what is
// typed (the key filter holds typing to the field's MaxChars), so the box takes
// a longer text as it stands rather than cutting it.
void setWhole(DefinitionScreen& s, int i, QLineEdit* box, const QString& text)
{
    const int maxChars = i >= 0 && i < s.Fields.size() ? s.Fields[i].MaxChars : 0;
    const int limit = maxChars > 0 ? maxChars : 32767;
    const int wanted = int(qMax<qsizetype>(limit, text.size()));
    // Widened before the text goes in and narrowed after, so neither cuts.
    box->setMaxLength(qMax<int>(wanted, int(box->text().size())));
    box->setText(text);
    box->setMaxLength(wanted);
}

// The amount a value written into a box stands for, kept beside the text the
// box then shows (HoldAmount).
void holdAmount(QLineEdit* box, const QString& value)
{
    std::optional<zx::Currency> amount;
    if (!value.trimmed().isEmpty()) {
        amount = zx::Currency::parseDbText(value);
        if (!amount)
            amount = zx::Currency::parseTyped(value);
    }
    HoldAmount(box, amount);
}

// --- Adapters: one per control type ---------------------------------------------

struct TextAdapter {
    static QString get(DefinitionScreen& s, DbType t, int i)
    {
        QLineEdit* box = ControlAt(s.txtData, i);
        if (t == DbType::Colour)
            return QString::number(colourNumber(box->palette().color(QPalette::Base)));
        return box->text();
    }
    static void set(DefinitionScreen& s, DbType t, int i, const QString& v, const QString& format)
    {
        QLineEdit* box = ControlAt(s.txtData, i);
        if (t == DbType::Colour) {
            bool ok = false;
            const qint64 n = v.trimmed().toLongLong(&ok);
            if (!ok)
                typeMismatch();
            QPalette p = box->palette();
            const QColor c(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
            p.setColor(QPalette::Active, QPalette::Base, c);
            p.setColor(QPalette::Inactive, QPalette::Base, c);
            p.setColor(QPalette::Disabled, QPalette::Base, c);
            box->setPalette(p);
            return;
        }
        if (t == DbType::Time && zx::DbValue::IsDateText(v)) {
            box->setText(zx::DbValue::ToDateTime(v).time().toString(QStringLiteral("HH:mm")));
            box->setCursorPosition(0);
            return;
        }
        const QString shown = isAmountType(t) ? shownAmount(v, format) : formatted(v, format);
        // Showing that already with nothing to undo: setting it again only lays it out.
        if (shown != box->text() || box->isUndoAvailable() || box->isRedoAvailable() || box->isModified()
            || !box->inputMask().isEmpty())
            setWhole(s, i, box, shown);
        if (isAmountType(t))
            holdAmount(box, v);
        if (box->cursorPosition() != 0)
            box->setCursorPosition(0);
    }
};

struct ComboAdapter {
    static QString get(DefinitionScreen& s, DbType t, int i, bool asText)
    {
        QComboBox* cbo = ControlAt(s.cboData, i);
        if (t == DbType::Time) {
            const QString text = cbo->currentText().trimmed();
            if (text.isEmpty())
                return QString();
            const QTime time = zx::DbValue::ReadUserTime(text);
            return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
        }
        if (cbo->currentIndex() < 0)
            return QString();
        if (asText)
            return cbo->currentText();
        return QString::number(basCombo::ItemId(cbo, cbo->currentIndex()));
    }
    // A long text shows from its start, as a text box shows it; in the box
    // the user types in, the caret stays where the typing goes on.
    static void home(QComboBox* cbo)
    {
        if (QLineEdit* edit = cbo->lineEdit(); edit && !edit->hasFocus() && edit->cursorPosition() != 0)
            edit->setCursorPosition(0);
    }
    static bool set(DefinitionScreen& s, DbType t, int i, const QString& v)
    {
        QComboBox* cbo = ControlAt(s.cboData, i);
        const QSignalBlocker block(cbo);
        if (v.isEmpty()) {
            // Empty already with nothing to undo: emptying it again only lays it out.
            const QLineEdit* edit = cbo->lineEdit();
            if (cbo->currentIndex() < 0
                && (!edit
                    || (edit->text().isEmpty() && !edit->isUndoAvailable() && !edit->isRedoAvailable()
                        && !edit->isModified())))
                return true;
            cbo->setCurrentIndex(-1);
            cbo->setEditText(QString());
            return true;
        }
        if (t == DbType::Time) {
            // A time the database keeps as a date-time (on the base day) shows its time.
            const QTime time = zx::DbValue::IsDateText(v) ? zx::DbValue::ToDateTime(v).time() : zx::DbValue::ReadUserTime(v);
            if (!time.isValid())
                typeMismatch();
            const QString shown = basCombo::FormatConfiguredTime(time);
            for (int k = 0; k < cbo->count(); ++k) {
                if (cbo->itemText(k).startsWith(shown)) {
                    cbo->setCurrentIndex(k);
                    home(cbo);
                    return true;
                }
            }
            // No such slot: the time shows as typed, the selection stays.
            if (cbo->lineEdit())
                cbo->lineEdit()->setText(shown);
            return true;
        }
        Common common;
        if (common.FindListItemFromId(cbo, v, false)) {
            home(cbo);
            return true;
        }
        // The value is not in the list: show nothing rather than the previous
        // record's choice.
        cbo->setCurrentIndex(-1);
        cbo->setEditText(QString());
        return true;
    }
};

struct CheckAdapter {
    static QString get(DefinitionScreen& s, int i)
    {
        return ControlAt(s.chkData, i)->checkState() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    }
    static void set(DefinitionScreen& s, int i, const QString& v)
    {
        const bool on = !v.isEmpty() && zx::DbValue::ToBool(v.trimmed());
        // Setting the state it shows already would only repaint the box.
        QCheckBox* box = ControlAt(s.chkData, i);
        const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
        if (box->checkState() != state)
            box->setCheckState(state);
    }
};

struct DateAdapter {
    static QString get(DefinitionScreen& s, DbType t, int i)
    {
        // What the box shows: a text typed and not taken is read, if at all,
        // by GetControlValue before it comes here.
        const QDateTime v = ControlAt(s.dteData, i)->shownValue();
        if (!v.isValid())
            return QString();
        if (t == DbType::Time)
            return v.time().toString(QStringLiteral("HH:mm"));
        if (v.time() == QTime(0, 0))
            return v.date().toString(Qt::ISODate);
        return zx::DbValue::FromDateTime(v);
    }
    static void set(DefinitionScreen& s, DbType t, int i, const QString& v)
    {
        NullableDateTimeEdit* d = ControlAt(s.dteData, i);
        const QDateTime now = zx::Clock::Now();
        if (v.trimmed().isEmpty()) {
            d->setNullShowing(t == DbType::Time ? now : zx::DbValue::WallTime(now.date()));
            return;
        }
        if (t == DbType::Time) {
            const QTime time = zx::DbValue::ReadUserTime(v.trimmed());
            if (!time.isValid())
                typeMismatch();
            d->setDateTime(zx::DbValue::WallTime(now.date(), time));
            return;
        }
        const QDateTime dt = zx::DbValue::ReadUserDate(v.trimmed(), zxcommon::regional::UserLocale());
        if (!dt.isValid())
            typeMismatch();
        d->setDateTime(dt);
    }
};

struct MemoAdapter {
    static QString get(DefinitionScreen& s, int i) { return ControlAt(s.memData, i)->toPlainText(); }
    static void set(DefinitionScreen& s, int i, const QString& v)
    {
        QPlainTextEdit* m = ControlAt(s.memData, i);
        // Empty already with nothing to undo: emptying it again only lays it out.
        const QTextDocument* doc = m->document();
        if (v.isEmpty() && doc->isEmpty() && !doc->isModified() && !doc->isUndoAvailable()
            && !doc->isRedoAvailable())
            return;
        const QSignalBlocker block(m);
        m->setPlainText(v);
    }
};

// A locked combo keeps its value: no typing, no list.
class ComboLock : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* cbo = qobject_cast<QComboBox*>(watched);
        if (!cbo || !cbo->property("Locked").toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return false;
        }
    }
};

void setLocked(QWidget* w, bool locked)
{
    if (auto* t = qobject_cast<QLineEdit*>(w)) {
        t->setReadOnly(locked);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setReadOnly(locked);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (!c->property("LockFilter").toBool()) {
            c->installEventFilter(new ComboLock(c));
            c->setProperty("LockFilter", true);
        }
        c->setProperty("Locked", locked);
        if (c->lineEdit())
            c->lineEdit()->setReadOnly(locked);
    }
}

bool isLockable(CtlType t)
{
    return t == CtlType::Text || t == CtlType::Combo || t == CtlType::Memo;
}

bool isColoured(CtlType t)
{
    return t == CtlType::Text || t == CtlType::Combo || t == CtlType::Date || t == CtlType::Memo;
}

int exceptId(const QString& sExceptFieldId)
{
    if (sExceptFieldId.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int id = sExceptFieldId.trimmed().toInt(&ok);
    if (!ok)
        typeMismatch();
    return id;
}

bool isEmptyField(DefinitionScreen& s, const FieldDef& f, int i)
{
    switch (f.ControlType) {
    case CtlType::Text: return ControlAt(s.txtData, i)->text().trimmed().isEmpty();
    case CtlType::Memo: return ControlAt(s.memData, i)->toPlainText().trimmed().isEmpty();
    case CtlType::Combo: {
        QComboBox* c = ControlAt(s.cboData, i);
        return c->currentIndex() < 0 || c->currentText() != c->itemText(c->currentIndex());
    }
    case CtlType::Date: return !ControlAt(s.dteData, i)->value().isValid();
    default: return false;
    }
}

}  // namespace

QString GetControlValue(DefinitionScreen& screen, CtlType type, DbType dataType, int iIndex, bool bComboText)
{
    // Whoever asks for ids acts on the value (a save, a search, a report's
    // selection): a date box's text typed and not yet taken is taken first.
    // One that is no date ends the caller there; so this stands outside this
    // procedure's own trap, which would make it an empty value and go on.
    // Whoever asks for what the user sees (a list, a grid, the caption) gets
    // the value the box holds, its text unread.
    if (type == CtlType::Date && !bComboText)
        if (NullableDateTimeEdit* d = screen.dteData.made(iIndex))
            d->value();
    QString value;
    basFormSetup::Trap(Module, QStringLiteral("GetControlValue"), 1, [&] {
        switch (type) {
        case CtlType::Text: value = TextAdapter::get(screen, dataType, iIndex); break;
        case CtlType::Combo: value = ComboAdapter::get(screen, dataType, iIndex, bComboText); break;
        case CtlType::Check: value = CheckAdapter::get(screen, iIndex); break;
        case CtlType::Date: value = DateAdapter::get(screen, dataType, iIndex); break;
        case CtlType::Memo: value = MemoAdapter::get(screen, iIndex); break;
        case CtlType::Option:
        case CtlType::None: break;
        }
    });
    return value;
}

bool SetControlValue(DefinitionScreen& screen, CtlType type, DbType dataType, int iIndex, const QString& sValue,
                     const QString& sFormat)
{
    bool written = false;
    basFormSetup::Trap(Module, QStringLiteral("SetControlValue"), 1, [&] {
        switch (type) {
        case CtlType::Text: TextAdapter::set(screen, dataType, iIndex, sValue, sFormat); break;
        case CtlType::Combo: ComboAdapter::set(screen, dataType, iIndex, sValue); break;
        case CtlType::Check: CheckAdapter::set(screen, iIndex, sValue); break;
        case CtlType::Date: DateAdapter::set(screen, dataType, iIndex, sValue); break;
        case CtlType::Memo: MemoAdapter::set(screen, iIndex, sValue); break;
        case CtlType::Option:
        case CtlType::None: break;
        }
        written = true;
    });
    return written;
}

QString TypedTextToDb(DbType dataType, const QString& sText)
{
    if (!isAmountType(dataType) || sText.trimmed().isEmpty())
        return sText;
    if (const auto amount = zx::Currency::parseTyped(sText))
        return amount->toDbText();
    return sText;
}

void HoldAmount(QLineEdit* box, std::optional<zx::Currency> amount)
{
    box->setProperty("heldAmount", amount ? QVariant(amount->raw()) : QVariant());
    box->setProperty("heldText", amount ? box->text() : QString());
    // What the user types or pastes is the box's value from then on.
    if (amount && !box->property("heldWatched").toBool()) {
        box->setProperty("heldWatched", true);
        QObject::connect(box, &QLineEdit::textEdited, box, [box] { box->setProperty("heldAmount", QVariant()); });
    }
}

std::optional<zx::Currency> HeldAmount(const QLineEdit* box)
{
    const QVariant held = box ? box->property("heldAmount") : QVariant();
    if (!held.isValid() || box->text() != box->property("heldText").toString())
        return std::nullopt;
    return zx::Currency::fromRaw(held.toLongLong());
}

std::optional<zx::Currency> HeldAmount(DefinitionScreen& screen, int iIndex)
{
    return HeldAmount(screen.txtData.value(iIndex));
}

QString TextBoxDbValue(DefinitionScreen& screen, DbType dataType, int iIndex)
{
    if (isAmountType(dataType))
        if (const std::optional<zx::Currency> held = HeldAmount(screen, iIndex))
            return held->toDbText();
    const QString text = GetControlValue(screen, CtlType::Text, dataType, iIndex, false);
    // A duration is stored as hours:minutes whatever the separator typed.
    if (dataType == DbType::Time)
        if (const std::optional<QTime> duration = zx::UserDates::ReadDuration(text))
            return zx::UserDates::DurationText(*duration);
    return TypedTextToDb(dataType, text);
}

QString GetFieldValue(DefinitionScreen& screen, int iIndex, bool bComboText)
{
    if (iIndex < 0 || iIndex >= screen.Fields.size())
        return QString();
    const FieldDef& f = screen.Fields[iIndex];
    return GetControlValue(screen, f.ControlType, f.DataType, iIndex, bComboText);
}

bool SetFieldValue(DefinitionScreen& screen, int iIndex, const QString& sValue)
{
    if (iIndex < 0 || iIndex >= screen.Fields.size())
        return false;
    const FieldDef& f = screen.Fields[iIndex];
    return SetControlValue(screen, f.ControlType, f.DataType, iIndex, sValue, f.DisplayFormat);
}

void ClearFields(DefinitionScreen& screen, const QString& sViewTable, const QString& sExceptFieldId)
{
    basFormSetup::Trap(Module, QStringLiteral("ClearFields"), 1, [&] {
        basFormSetup::LoadingControlsGuard filling;
        const int except = exceptId(sExceptFieldId);
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields[i];
            if (f.ViewTable != sViewTable || f.FieldId == except)
                continue;
            switch (f.ControlType) {
            case CtlType::Text: {
                // Empty with nothing to undo: clearing again would only repaint it.
                QLineEdit* t = ControlAt(screen.txtData, i);
                if (!t->text().isEmpty() || t->isUndoAvailable() || t->isRedoAvailable() || t->isModified()
                    || !t->inputMask().isEmpty())
                    t->clear();
                break;
            }
            case CtlType::Combo: {
                QComboBox* c = ControlAt(screen.cboData, i);
                // Nothing chosen nor typed, nothing to undo: already clear.
                const QLineEdit* typed = c->lineEdit();
                if (c->currentIndex() < 0 && c->currentText().isEmpty()
                    && (!typed || (!typed->isUndoAvailable() && !typed->isRedoAvailable() && !typed->isModified())))
                    break;
                const QSignalBlocker block(c);
                c->setCurrentIndex(-1);
                c->setEditText(QString());
                break;
            }
            case CtlType::Check: ControlAt(screen.chkData, i)->setCheckState(Qt::Unchecked); break;
            case CtlType::Date: DateAdapter::set(screen, f.DataType, i, QString()); break;
            case CtlType::Memo: MemoAdapter::set(screen, i, QString()); break;
            case CtlType::Option:
            case CtlType::None: break;
            }
        }
    });
}

void EnableFields(DefinitionScreen& screen, const QString& sViewTable, bool bEnable, bool bSearchMode,
                  const QString& sExceptFieldId)
{
    basFormSetup::Trap(Module, QStringLiteral("EnableFields"), 1, [&] {
        const int except = exceptId(sExceptFieldId);
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields[i];
            if (f.ViewTable != sViewTable || f.FieldId == except)
                continue;
            QWidget* w = screen.FieldControl(i);
            if (!w) {
                if (f.ControlType == CtlType::None)
                    continue;
                RaiseMissingControl(screen.NeedFieldControl(i), i);
            }
            if (f.IsReadOnly) {
                if (bEnable) {
                    if (isLockable(f.ControlType))
                        setLocked(w, !bSearchMode);
                    w->setEnabled(true);
                } else {
                    w->setEnabled(false);
                }
                if (isColoured(f.ControlType))
                    basFormSetup::ControlEnableColours(w, f.ControlType, bSearchMode);
            } else {
                w->setEnabled(bEnable);
                if (isLockable(f.ControlType))
                    setLocked(w, !bEnable);
                if (isColoured(f.ControlType))
                    basFormSetup::ControlEnableColours(w, f.ControlType, bEnable);
            }
            if (QPushButton* b = screen.btnData.value(i))
                b->setEnabled(bEnable);
        }
    });
}

void SetControlFocus(DefinitionScreen& screen, int iIndex, CtlType type)
{
    basFormSetup::Trap(Module, QStringLiteral("SetControlFocus"), 1, [&] {
        QWidget* w = nullptr;
        switch (type) {
        case CtlType::Text: w = ControlAt(screen.txtData, iIndex); break;
        case CtlType::Combo: w = ControlAt(screen.cboData, iIndex); break;
        case CtlType::Check: w = ControlAt(screen.chkData, iIndex); break;
        case CtlType::Date: w = ControlAt(screen.dteData, iIndex); break;
        case CtlType::Memo: w = ControlAt(screen.memData, iIndex); break;
        case CtlType::Option: w = ControlAt(screen.ogpData, iIndex); break;
        case CtlType::None: return;
        }
        if (w->isHidden())
            return;
        // A date box the focus is sent back to has its text selected even
        // when the focus never left it.
        if (auto* d = qobject_cast<NullableDateTimeEdit*>(w))
            d->focusWhole();
        else
            w->setFocus(Qt::OtherFocusReason);
    });
}

void ShowFieldTab(DefinitionScreen& screen, int iIndex)
{
    if (iIndex < 0 || iIndex >= screen.Fields.size())
        return;
    const int tab = screen.Fields.at(iIndex).Tab;
    QWidget* w = screen.FieldControl(iIndex);
    if (!w || !w->isHidden() || !screen.TabStrip() || tab < 1 || tab > screen.TabStrip()->count())
        return;
    screen.TabStrip()->setCurrentIndex(tab - 1);
    if (w->isHidden() && tab <= screen.Tabs.size()) {
        for (int k = 0; k < screen.Tabs.size(); ++k)
            if (screen.Tabs[k].FieldsBuilt && k != tab - 1)
                basFormSetup::HideShowFieldsByTab(screen, screen.Tabs[k].FirstControl, screen.Tabs[k].LastControl,
                                                  false);
        const TabDef& t = screen.Tabs[tab - 1];
        basFormSetup::HideShowFieldsByTab(screen, t.FirstControl, t.LastControl, true);
    }
}

int ValidateEnteredText(DefinitionScreen& screen, QLineEdit* box)
{
    int message = 0;
    basFormSetup::Trap(Module, QStringLiteral("ValidateEnteredText"), 1, [&] {
        if (!box)
            RaiseNoControl(-1);
        if (box->text().isEmpty())
            return;
        const int i = box->property("ControlIndex").toInt();
        if (i < 0 || i >= screen.Fields.size())
            RaiseNoControl(i);
        const FieldDef& f = screen.Fields[i];
        Common common;
        if (f.DataType == DbType::Time && !common.ValidateTime(box->text()))
            message = 5011;
        else if (f.DataType == DbType::Money && !common.ValidateCurrency(box->text()))
            message = 5013;
        if (message == 0 && !f.DisplayFormat.isEmpty()) {
            const QString shown = formatted(box->text(), f.DisplayFormat);
            // What the format's rounding takes past the money range would be
            // saved as no amount that was typed.
            if (f.DataType == DbType::Money && shown != box->text() && !zx::Currency::parseTyped(shown))
                message = 5013;
            else if (shown != box->text())
                setWhole(screen, i, box, shown);
        }
        if (message == 0)
            return;
        zx::MsgBox(quorvel::GetResourceString(message), zx::mb::Information, quorvel::ProductName);
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
    });
    return message;
}

bool CheckRequiredFields(DefinitionScreen& screen, const QString& sViewTable, bool bCheckHidden)
{
    // A list text that names no entry is never saved as an empty field.
    if (!screen.CheckListFields(sViewTable))
        return false;
    // A time combo holding what is no time is named as such, not as missing.
    if (!CheckTypedTimes(screen, sViewTable))
        return false;
    // A date typed and not yet read is read now: what the save takes is the
    // date typed, never the one shown before.
    if (!CheckTypedDates(screen, sViewTable))
        return false;
    bool allThere = false;
    basFormSetup::Trap(Module, QStringLiteral("CheckRequiredFields"), 1, [&] {
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields[i];
            if (f.ViewTable != sViewTable || f.FieldName.isEmpty() || f.DataType == DbType::AutoNumber
                || !f.IsRequired)
                continue;
            if (!isEmptyField(screen, f, i))
                continue;
            QWidget* w = screen.FieldControl(i);
            if (!bCheckHidden && (!w || w->isHidden()))
                continue;

            ShowFieldTab(screen, i);
            const QString caption = FieldCaption(screen, i);
            const QString text =
                caption.isEmpty() ? quorvel::GetResourceString(5006) : quorvel::Message(5007, caption);
            zx::MsgBox(text, zx::mb::Information, quorvel::ProductName);
            SetControlFocus(screen, i, f.ControlType);
            return;
        }
        allThere = true;
    });
    return allThere;
}

QString FieldCaption(const DefinitionScreen& screen, int iIndex)
{
    QLabel* l = screen.lblData.value(iIndex);
    if (!l)
        return QString();
    Common common;
    return common.StripChar(common.StripChar(l->text(), QStringLiteral("\r")), QStringLiteral("\n"));
}

bool CheckTypedTimes(DefinitionScreen& screen, const QString& sViewTable)
{
    bool allTimes = false;
    basFormSetup::Trap(Module, QStringLiteral("CheckTypedTimes"), 1, [&] {
        for (int i = 0; i < screen.Fields.size(); ++i) {
            const FieldDef& f = screen.Fields[i];
            if (f.ViewTable != sViewTable || f.FieldName.isEmpty() || f.ControlType != CtlType::Combo
                || f.DataType != DbType::Time)
                continue;
            const QString typed = ControlAt(screen.cboData, i)->currentText().trimmed();
            if (typed.isEmpty() || zx::DbValue::ReadUserTime(typed).isValid())
                continue;
            const QString caption = FieldCaption(screen, i);
            zx::MsgBox(caption.isEmpty() ? quorvel::Message(5942, typed) : quorvel::Message(5941, caption, typed),
                       zx::mb::Information, quorvel::ProductName);
            SetControlFocus(screen, i, f.ControlType);
            return;
        }
        allTimes = true;
    });
    return allTimes;
}

bool CheckTypedDates(DefinitionScreen& screen, const QString& sViewTable)
{
    for (int i = 0; i < screen.Fields.size(); ++i) {
        const FieldDef& f = screen.Fields[i];
        if (f.ViewTable != sViewTable || f.ControlType != CtlType::Date)
            continue;
        NullableDateTimeEdit* d = screen.dteData.value(i);
        if (d && !d->takeTyped())
            return false;
    }
    return true;
}

bool CheckForOpenForm(int iFormId, int iEditMode)
{
    bool found = false;
    basFormSetup::Trap(Module, QStringLiteral("CheckForOpenForm"), 1, [&] {
        for (ScreenForm* screen : formengine::services().OpenScreens()) {
            if (!screen || screen->pFormId() != iFormId)
                continue;
            if (iEditMode != 0 && screen->pEditMode() != iEditMode)
                continue;
            formengine::services().BringToFront(screen);
            if (iEditMode != 0)
                basFormSetup::SetCurrentForm(screen);
            found = true;
            return;
        }
    });
    return found;
}

}  // namespace basFormActions
