#include "WidgetFactory.h"

#include "Common.h"
#include "DefinitionScreen.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "Twips.h"
#include "Currency.h"
#include "ZXError.h"
#include "basCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <optional>

namespace WidgetFactory {

namespace {

[[noreturn]] void alreadyLoaded()
{
    zx::Raise(360, QStringLiteral("Object already loaded"), quorvel::ProductName);
}

void checkIndex(const DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.MadeFieldControl(i))
        alreadyLoaded();
}

// The family's height, but never less than the font needs.
int heightFor(QWidget* w, int twipsHeight)
{
    return qMax(twips::ToPixels(twipsHeight, w), w->minimumSizeHint().height());
}

template <class W>
W* make(DefinitionScreen& s, const char* family, int i)
{
    auto* w = new W(s.FieldContainer());
    w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(family)).arg(i));
    w->setProperty("ControlIndex", i);
    w->hide();
    return w;
}

// Whether key types the user's decimal mark: the decimal symbol, or a "." or
// "," that is not the grouping symbol (as the amount boxes take them).
bool isDecimalMark(int key)
{
    if (key == DecimalMarkKey())
        return true;
    if (key != '.' && key != ',')
        return false;
    const QString group = zxcommon::regional::UserLocale().groupSeparator();
    return group.isEmpty() || key != group.at(0).unicode();
}

// Rules only what an edit adds to the text the box held before it. The text
// before is taken at every change and at every user action that may edit, so a
// write made with the box's signals blocked is never taken for typing.
class KeyRuleValidator : public QValidator {
public:
    KeyRuleValidator(KeyRule rule, QLineEdit* box, bool takesDecimals)
        : QValidator(box), m_rule(std::move(rule)), m_before(box->text()), m_takesDecimals(takesDecimals)
    {
        QObject::connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { m_before = t; });
        box->installEventFilter(this);
    }

    State validate(QString& input, int&) const override
    {
        const QString& old = m_before;
        qsizetype head = 0;
        const qsizetype shorter = qMin(old.size(), input.size());
        while (head < shorter && old.at(head) == input.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head && old.at(old.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        const QStringView added = QStringView(input).mid(head, input.size() - head - tail);
        // The text as each character finds it: what was there, and what was
        // added before it, kept in one buffer.
        QString current;
        current.reserve(input.size());
        current += QStringView(input).left(head);
        current += QStringView(input).right(tail);
        qsizetype at = head;
        bool changed = false;
        for (const QChar c : added) {
            int key = c.unicode();
            if (!m_rule(key, current) || key == 0)
                return Invalid;
            changed = changed || key != c.unicode();
            current.insert(at++, QChar(key));
        }
        if (changed)
            input = current;
        return Acceptable;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod: m_before = box->text(); break;
        default: return false;
        }
        // Every way of pasting ends in Paste, which says what the rule refuses.
        if (event->type() == QEvent::ContextMenu) {
            PopupEditMenu(box->createStandardContextMenu(), static_cast<QContextMenuEvent*>(event)->globalPos(),
                          [box] { Paste(box); });
            return true;
        }
        if (const std::optional<QClipboard::Mode> mode = pasteAsked(box, event)) {
            // A middle click pastes where it pressed, over no selection.
            if (*mode == QClipboard::Selection && event->type() == QEvent::MouseButtonRelease)
                box->deselect();
            Paste(box, *mode);
            return true;
        }
        if (event->type() != QEvent::KeyPress || box->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_takesDecimals) {
            if (!zxcommon::IsKeypadDecimalKey(*key))
                return false;
            // The keypad's decimal key types the locale's decimal mark,
            // whichever of "." and "," the keyboard layout gives it.
            box->insert(QChar(DecimalMarkKey()));
            return true;
        }
        return m_wholeNumberCaption && refusedDecimalMark(box, *key);
    }

public:
    void setWholeNumberCaption(std::function<QString()> caption) { m_wholeNumberCaption = std::move(caption); }
    void setPasteHandler(PasteHandler handler) { m_paste = std::move(handler); }
    void setTimes() { m_times = true; }

    // A paste of clip (from the clipboard's mode) into box, which has this
    // rule: a decimal mark a whole number refuses is said (5711); then the
    // box's own paste, if it has one; an amount box reads an amount copied
    // with its symbol (5273 when none); any other box takes what the rule takes.
    bool paste(QLineEdit* box, const QString& clip, QClipboard::Mode mode)
    {
        if (m_wholeNumberCaption && pastedDecimalMark(box, clip))
            return false;
        // A time box takes a paste only as its keys would take the text: else
        // nothing of it goes in ("1.5" is no hour and a half, whatever a desk of
        // another locale may store) and the user is told as leaving the box tells.
        if (m_times && refusedWhole(box, clip)) {
            zx::MsgBox(quorvel::GetResourceString(5011), zx::mb::Information, quorvel::ProductName);
            box->setFocus();
            return false;
        }
        if (m_paste)
            return m_paste(mode);
        if (!m_takesDecimals) {
            InsertPasted(box, clip, mode);
            return true;
        }
        QString whole;
        switch (ReadPastedAmount(box, clip, whole)) {
        case PastedAmount::AsTyped: InsertPasted(box, clip, mode); return true;
        case PastedAmount::Amount:
            box->selectAll();
            box->insert(whole);
            return true;
        case PastedAmount::NoAmount: break;
        }
        RefusePastedAmount(box, box->property("AmountCaption").toString());
        return false;
    }

private:
    // The clipboard a user's action pastes from: the paste keys (Ctrl+V,
    // Shift+Insert; Ctrl+Shift+Insert the selection, as the box itself takes
    // it) and a middle click where the system keeps a selection.
    static std::optional<QClipboard::Mode> pasteAsked(const QLineEdit* box, const QEvent* event)
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Paste))
                return std::nullopt;
            const bool selection = key->key() == Qt::Key_Insert
                                   && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                                   && QGuiApplication::clipboard()->supportsSelection();
            return selection ? QClipboard::Selection : QClipboard::Clipboard;
        }
        if (event->type() == QEvent::MouseButtonRelease && !box->isReadOnly()
            && static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection())
            return QClipboard::Selection;
        return std::nullopt;
    }

    // A decimal mark typed that the rule refuses in a box of whole numbers:
    // said, so that "2,5" does not quietly become 25. True when said (the key
    // is then taken and the text stays as it was).
    bool refusedDecimalMark(QLineEdit* box, const QKeyEvent& key)
    {
        const int typed = zxcommon::KeyAsciiOf(key);
        if (typed == 0 || !(zxcommon::IsKeypadDecimalKey(key) || isDecimalMark(typed)))
            return false;
        int ruled = typed;
        if (m_rule(ruled, box->text()) && ruled != 0)
            return false;
        say(box);
        return true;
    }

    // Whether the rule refuses any character of clip put over the selection.
    bool refusedWhole(const QLineEdit* box, const QString& clip) const
    {
        QString after = box->text();
        const qsizetype at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        after.replace(at, box->selectedText().size(), clip);
        int pos = 0;
        return validate(after, pos) == Invalid;
    }

    // A paste of clip that the rule refuses for a decimal mark in it: said.
    bool pastedDecimalMark(QLineEdit* box, const QString& clip)
    {
        bool mark = false;
        for (const QChar c : clip)
            mark = mark || isDecimalMark(c.unicode());
        if (!mark || !refusedWhole(box, clip))
            return false;
        say(box);
        return true;
    }

    void say(QLineEdit* box)
    {
        zx::MsgBox(quorvel::Message(5711, m_wholeNumberCaption()), zx::mb::Exclamation, quorvel::ProductName);
        box->setFocus();
    }

    KeyRule m_rule;
    mutable QString m_before;
    bool m_takesDecimals;
    std::function<QString()> m_wholeNumberCaption;
    PasteHandler m_paste;
    bool m_times = false;
};

KeyRuleValidator* ruleOf(const QLineEdit* box)
{
    return dynamic_cast<KeyRuleValidator*>(const_cast<QValidator*>(box->validator()));
}

}  // namespace

QWidget* CreateFieldControl(DefinitionScreen& s, CtlType type, int i)
{
    checkIndex(s, i);
    switch (type) {
    case CtlType::Text: {
        auto* w = make<QLineEdit>(s, "txtData", i);
        w->resize(w->width(), heightFor(w, TextHeight));
        QObject::connect(w, &QLineEdit::textEdited, &s, [&s, i] { emit s.FieldEdited(i); });
        s.txtData.insert(i, w);
        return w;
    }
    case CtlType::Combo: {
        auto* w = make<basCombo::FieldComboBox>(s, "cboData", i);
        basCombo::UseListModel(w);
        basCombo::MakeEditable(w);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->resize(w->width(), heightFor(w, ComboHeight));
        QObject::connect(w, &QComboBox::activated, &s, [&s, i] { emit s.FieldEdited(i); });
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, &s, [&s, i] { emit s.FieldEdited(i); });
        s.cboData.insert(i, w);
        return w;
    }
    case CtlType::Check: {
        auto* w = make<QCheckBox>(s, "chkData", i);
        w->setTristate(true);
        w->resize(twips::ToPixels(CheckWidth, w), heightFor(w, CheckHeight));
        // The user only ever ticks and unticks; the third state is the program's.
        QObject::connect(w, &QCheckBox::clicked, &s, [&s, w, i] {
            if (w->checkState() == Qt::PartiallyChecked)
                w->setCheckState(Qt::Checked);
            emit s.FieldEdited(i);
        });
        s.chkData.insert(i, w);
        return w;
    }
    case CtlType::Date: {
        auto* w = make<NullableDateTimeEdit>(s, "dteData", i);
        w->resize(w->width(), heightFor(w, DateHeight));
        QObject::connect(w, &NullableDateTimeEdit::userChanged, &s, [&s, i] { emit s.FieldEdited(i); });
        s.dteData.insert(i, w);
        return w;
    }
    case CtlType::Memo: {
        auto* w = make<QPlainTextEdit>(s, "memData", i);
        w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Ctrl and Enter is the memo's line break.
        SetMemoKeys(w);
        w->setToolTip(quorvel::ResourceStringOrEmpty(8020));
        // The engine writes with the signals blocked, so this is the user.
        QObject::connect(w, &QPlainTextEdit::textChanged, &s, [&s, i] { emit s.FieldEdited(i); });
        s.memData.insert(i, w);
        return w;
    }
    case CtlType::Option: {
        auto* w = make<QGroupBox>(s, "ogpData", i);
        auto* group = new QButtonGroup(w);
        QObject::connect(group, &QButtonGroup::buttonClicked, &s, [&s, i] { emit s.FieldEdited(i); });
        s.ogpData.insert(i, w);
        s.ogpButtons.insert(i, group);
        return w;
    }
    case CtlType::None:
        break;
    }
    zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
}

void SetMemoKeys(QPlainTextEdit* memo)
{
    memo->setTabChangesFocus(true);
}

QLabel* CreateLabel(DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.lblData.contains(i))
        alreadyLoaded();
    auto* w = make<QLabel>(s, "lblData", i);
    s.lblData.insert(i, w);
    return w;
}

QPushButton* CreateButton(DefinitionScreen& s, int i)
{
    if (i < 0 || i > MaxControlIndex || s.btnData.contains(i))
        alreadyLoaded();
    auto* w = make<QPushButton>(s, "btnData", i);
    w->resize(w->width(), heightFor(w, ButtonHeight));
    s.btnData.insert(i, w);
    return w;
}

QRadioButton* CreateOptionButton(DefinitionScreen& s, int group, int obtIndex)
{
    QGroupBox* box = s.ogpData.value(group);
    const qint64 key = qint64(group) * 10 + obtIndex;
    if (!box || key > std::numeric_limits<qint32>::max() || s.optData.contains(int(key)))
        alreadyLoaded();
    auto* w = new QRadioButton(box);
    w->setObjectName(QStringLiteral("optData%1").arg(key));
    s.optData.insert(int(key), w);
    s.ogpButtons.value(group)->addButton(w, obtIndex);
    return w;
}

bool FilterKey(KeyFilter filter, int& keyAscii, const QString& sText)
{
    Common common;
    switch (filter) {
    case KeyFilter::WholeNumber: return common.ValidateWholeNumberKeyPress(keyAscii);
    case KeyFilter::Currency: return common.ValidateCurrencyKeyPress(keyAscii, sText, false);
    case KeyFilter::CurrencyNegative: return common.ValidateCurrencyKeyPress(keyAscii, sText, true);
    case KeyFilter::Date: return common.ValidateDateKeyPress(keyAscii);
    case KeyFilter::Time: return common.ValidateTimeKeyPress(keyAscii);
    }
    return false;
}

void InstallKeyFilter(QLineEdit* box, KeyFilter filter)
{
    InstallKeyRule(
        box, [filter](int& keyAscii, const QString& sText) { return FilterKey(filter, keyAscii, sText); },
        filter == KeyFilter::Currency || filter == KeyFilter::CurrencyNegative);
    if (filter == KeyFilter::Time)
        SayInvalidTimes(box);
}

void InstallKeyRule(QLineEdit* box, KeyRule rule, bool bTakesDecimals)
{
    // A rule given again replaces the earlier one, its event filter with it,
    // so that a paste is never taken twice.
    KeyRuleValidator* earlier = ruleOf(box);
    box->setValidator(new KeyRuleValidator(std::move(rule), box, bTakesDecimals));
    delete earlier;
}

void SayWholeNumbersOnly(QLineEdit* box, std::function<QString()> caption)
{
    if (KeyRuleValidator* rule = ruleOf(box))
        rule->setWholeNumberCaption(std::move(caption));
}

void SayInvalidTimes(QLineEdit* box)
{
    if (KeyRuleValidator* rule = ruleOf(box))
        rule->setTimes();
}

void SetPasteHandler(QLineEdit* box, PasteHandler handler)
{
    if (KeyRuleValidator* rule = ruleOf(box))
        rule->setPasteHandler(std::move(handler));
}

bool Paste(QLineEdit* box, QClipboard::Mode mode)
{
    if (!box || box->isReadOnly() || !box->isEnabled())
        return false;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (KeyRuleValidator* rule = ruleOf(box))
        return rule->paste(box, clip, mode);
    InsertPasted(box, clip, mode);
    return true;
}

void InsertPasted(QLineEdit* box, const QString& sClip, QClipboard::Mode mode)
{
    // The box's own paste keeps a paste one step of its undo.
    if (mode == QClipboard::Clipboard && QGuiApplication::clipboard()->text() == sClip)
        box->paste();
    else
        box->insert(sClip);
}

QAction* StandardMenuAction(QMenu* menu, const char* name, const char* text)
{
    // The text is a line edit's, or a text control's for a memo.
    const char* context = qobject_cast<QLineEdit*>(menu->parentWidget()) ? "QLineEdit" : "QWidgetTextControl";
    const QString shown = QCoreApplication::translate(context, text);
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name) || a->text().section(QLatin1Char('\t'), 0, 0) == shown)
            return a;
    return nullptr;
}

void PopupEditMenu(QMenu* menu, const QPoint& at, const std::function<void()>& paste)
{
    if (QAction* a = StandardMenuAction(menu, "edit-paste", "&Paste")) {
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, menu, paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

PastedAmount ReadPastedAmount(QLineEdit* box, const QString& sClip, QString& sWhole)
{
    sWhole.clear();
    QString after = box->text();
    const qsizetype at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    after.replace(at, box->selectedText().size(), sClip);
    int pos = 0;
    QString probe = after;
    const QValidator* rule = box->validator();
    if (!rule || rule->validate(probe, pos) != QValidator::Invalid)
        return PastedAmount::AsTyped;
    // Not keys the box takes ("$1,234.55", "€ 1.499,95"): read as the box's
    // text is read when it is left, and held in the plain typed form.
    const std::optional<zx::Currency> amount = zx::Currency::parseTyped(after);
    if (!amount)
        return PastedAmount::NoAmount;
    QString plain = amount->toString();  // "-1234.5678"
    const int decimals = amount->decimals();
    plain.chop(decimals > 0 ? 4 - decimals : 5);
    if (decimals > 0)
        plain.replace(plain.size() - decimals - 1, 1, QChar(DecimalMarkKey()));
    // Still by the box's key rules: a minus sign in a box that takes none stays refused.
    probe = plain;
    if (rule->validate(probe, pos) == QValidator::Invalid)
        return PastedAmount::NoAmount;
    sWhole = plain;
    return PastedAmount::Amount;
}

void RefusePastedAmount(QWidget* box, const QString& sCaption)
{
    zx::MsgBox(NoAmountMessage(sCaption), zx::mb::Exclamation, quorvel::ProductName);
    box->setFocus();
}

QString NoAmountMessage(const QString& sCaption)
{
    return quorvel::Message(5273, sCaption, QStringLiteral("12") + QChar(DecimalMarkKey()) + QStringLiteral("50"));
}

int DecimalMarkKey()
{
    const QString point = Common().DecimalPointSymbol();
    return point.isEmpty() ? '.' : point.at(0).unicode();
}

}  // namespace WidgetFactory
