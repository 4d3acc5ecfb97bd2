// The field builder: labels, field controls, buttons and option groups from the
// field definitions of one object, and the field table that describes them.
#include "Common.h"
#include "DefinitionRow.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "ZXError.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "Twips.h"
#include "UserDates.h"
#include "WidgetFactory.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QHash>

#include <algorithm>

namespace basFormSetup {

namespace {

const QString Module = QStringLiteral("basFormSetup");

// A step of the builder that failed and has been reported already.
struct AlreadyReported {};

// Keeps a value on the widget as its dynamic property "Tag": the builder stores the field id on a
// field control and the ctlButtonId text on a button.
void setTag(QWidget* w, const QVariant& tag)
{
    w->setProperty("Tag", tag);
}

// Turns ctlAlignment into Qt flags: 1 is right, 2 is centred, and any other code, the default 0
// included, is left. The vertical centring is the same throughout.
Qt::Alignment textAlignment(qint64 code)
{
    switch (code) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Makes the radio buttons of the option group at control index i and leaves their number in
// def.OptionCount. A group without button rows ends with a count of 0.
void buildOptionButtons(DefinitionScreen& screen, int i, int fieldId, FieldDef& def)
{
    zx::Recordset rs = formengine::Defs().SelectFormOptionGroupButtons(qint16(screen.pFormId()), qint16(fieldId));
    int count = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++count) {
        const defread::Row row(rs);
        const qint64 index = row.id("obtIndex");
        // The index is read as 64 bits but must fit a signed 16-bit number, so 32767 passes and
        // 32768 raises before the narrowing to int.
        if (index < -32768 || index > 32767)
            zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
        QRadioButton* b = WidgetFactory::CreateOptionButton(screen, i, int(index));
        b->setText(row.text("obtCaption", QString()));
        twips::Place(b, row.id("obtLeft"), row.id("obtTop"), row.id("obtWidth"), WidgetFactory::OptionButtonHeight);
        // The button is placed at the fixed height first and then raised to its minimum size hint
        // if the font needs more; qMax means this step does not make it lower.
        b->resize(b->width(), qMax(b->height(), b->minimumSizeHint().height()));
        b->raise();
        b->show();
    }
    rs.close();
    def.OptionCount = count;
}

}  // namespace

// Runs the same query as setupFields just to see whether a first row exists. A true answer is
// therefore no proof of rows, since a zx::ZXError on reading gives true as well.
bool FormObjectHasFields(DefinitionScreen& screen, int iObjectIndex)
{
    try {
        zx::Recordset rs = formengine::Defs().SelectFormFields(qint16(screen.pFormId()), qint16(iObjectIndex));
        const bool has = !rs.eof();
        rs.close();
        return has;
    } catch (const zx::ZXError&) {
        // Unreadable definitions: SetupFormFields says why.
        return true;
    }
}

namespace {

// What a pass over an object's field definitions makes.
enum class FieldPass {
    All,       // the field table and the controls
    Table,     // the field table only
    Controls,  // the controls of fields already in the table
};

// Walks the object's field rows once, doing the table half, the control half or both. The split
// form relies on both passes reading the same rows in the same order, because the Controls pass
// matches a row to its control by position alone. The result is true only when there were rows,
// the trapped body succeeded and no step reported a failure of its own.
bool setupFields(DefinitionScreen& screen, int iObjectIndex, int iTab, FieldPass pass, int iFirst)
{
    const bool table = pass != FieldPass::Controls;
    const bool controls = pass != FieldPass::Table;
    bool hadRows = false;
    bool reportedAlready = false;
    const bool ok = Trap(Module, QStringLiteral("SetupFormFields"), 1, [&] {
      try {
        zx::Recordset rs = formengine::Defs().SelectFormFields(qint16(screen.pFormId()), qint16(iObjectIndex));
        if (rs.eof())
            return;
        // Set after the empty check, so an object without field rows makes the function return
        // false with no error raised, even when its index is out of range.
        hadRows = true;
        LoadingControlsGuard filling;
        if (iObjectIndex < 0 || iObjectIndex >= screen.Objects.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        Common common;
        // Tabs count from 1, so 0 makes the first row open a new tab range.
        int previousTab = 0;
        int n = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++n) {
            const defread::Row row(rs);
            // When the table is being filled a row takes the next free control index; otherwise
            // the index follows from the row's position. With iFirst 12, the third row (n = 2)
            // belongs to control 14.
            const int i = table ? screen.NextControlIndex : iFirst + n;
            // Guards the match by position: the table entry must exist and belong to this object,
            // or the controls would be built under another object's indices.
            if (!table && (i >= screen.Fields.size() || screen.Fields[i].ObjectIndex != iObjectIndex))
                zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
            if (i > MaxControlIndex)
                zx::Raise(360, QStringLiteral("Object already loaded"), quorvel::ProductName);

            // Filled in the Controls pass too, because the code that makes the controls reads it.
            // There it is a throwaway copy: the entry already in screen.Fields, with its
            // DataChanged flag, is left as it is.
            FieldDef def;
            def.FieldId = int(row.id("ctlFieldId"));
            def.ObjectIndex = iObjectIndex;
            def.ViewTable = row.text("ViewTableName", QString());
            def.UpdateTable = row.text("UpdateTableName", QString());
            def.FieldName = row.text("fldName", QString());
            def.IsKey = row.flag("ctlKeyField");
            def.IsRequired = row.flag("ctlRequired");
            def.IsVisible = row.flag("ctlVisible");
            def.IsReadOnly = row.flag("ctlReadOnly");
            def.ControlType = ParseCtlType(row.text("ctlType"));
            def.DataType = ParseDataType(row.text("ctlDataType"));
            def.DisplayFormat = row.text("ctlFormat", QString());
            def.DefaultValue = row.text("ctlDefaultValue", QString());
            def.ComboId = int(row.id("ctlComboLookupId", -1));
            def.HasNewButton = row.text("ctlButtonId", QString()) == QLatin1String("N");
            def.MaxChars = int(row.id("ctlMaxChars", 0));
            // A time box takes a duration in the desk's own form, which may be
            // longer than the hours:minutes it is stored as ("12 h 30" in Québec
            // French).
            if (def.MaxChars > 0 && def.DataType == DbType::Time && def.ControlType == CtlType::Text) {
                const QLocale locale = zxcommon::regional::UserLocale();
                const bool blanks = zx::UserDates::DurationKeys(locale).contains(QLatin1Char(' '));
                // Four digits, the separator, and two blanks where the locale's duration keys
                // include one. A one-character separator gives 5 ("12:30") or, with blanks, 7 ("12
                // h 30"). The larger value wins, so a wider limit from the definition stays, and a
                // limit of 0 never gets here and remains unlimited.
                def.MaxChars = std::max(def.MaxChars,
                                        int(4 + zx::UserDates::TimeSeparator(locale).size() + (blanks ? 2 : 0)));
            }
            def.TimeInDateColumn = def.DataType == DbType::Time && !row.missing("fldDataType")
                                   && row.text("fldDataType", QString()) == QLatin1String("D");
            def.Tab = int(row.id("ctlTab"));
            // A tab the screen does not have is refused before anything of the
            // field is made, so the field table keeps step with the control index.
            if (iTab >= 1 && (def.Tab < 1 || def.Tab > screen.Tabs.size()))
                zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
            const QString label = row.missing("ctlLabel") ? QString() : row.text("ctlLabel");
            const bool hasLabel = !row.raw("ctlLabel").isNull();

            // No text is cut silently: a text field may not take more than its column holds.
            if (def.ControlType == CtlType::Text && !def.FieldName.isEmpty() && def.DataType == DbType::Text) {
                // A column length of 0 means unknown and skips the check. For a column of 50, a
                // limit of 50 passes, while 60 or no limit at all raises 2060, which ends the
                // build of the whole object at this field.
                const qint64 columnLength = row.id("fldLength", 0);
                if (columnLength > 0 && (def.MaxChars <= 0 || def.MaxChars > columnLength))
                    zx::Raise(2060,
                              quorvel::Message(2060, def.FieldName, screen.Name(),
                                               QString::number(columnLength)),
                              quorvel::ProductName);
            }

            if (!controls && def.ControlType == CtlType::Option) {
                // What the option group's buttons count, without the buttons.
                zx::Recordset buttons = formengine::Defs().SelectFormOptionGroupButtons(qint16(screen.pFormId()),
                                                                                        qint16(def.FieldId));
                // The count has to be taken here because buildOptionButtons, which otherwise sets
                // it, does not run in the Table pass, and the later Controls pass does not write
                // to the table.
                int count = 0;
                for (buttons.moveFirst(); !buttons.eof(); buttons.moveNext())
                    ++count;
                buttons.close();
                def.OptionCount = count;
            }
            if (controls) {
                // 1. Label.
                QLabel* lbl = nullptr;
                // An option group gets no separate label; its caption becomes the title of the
                // group box further down.
                if (def.ControlType != CtlType::Option && hasLabel) {
                    lbl = WidgetFactory::CreateLabel(screen, i);
                    lbl->raise();
                    basMain::SetPlaceholderCaption(lbl, row.text("ctlLabel"));
                    // The label takes the size of its text, not a designed width, so a long
                    // caption can run into its neighbours. FitLabelsToText deals with that
                    // afterwards.
                    lbl->adjustSize();
                    twips::SetLeft(lbl, row.id("ctlLabelLeft"));
                    twips::SetTop(lbl, row.id("ctlLabelTop"));
                }

                // 2. Field control.
                QWidget* ctl = nullptr;
                if (def.ControlType != CtlType::None) {
                    ctl = WidgetFactory::CreateFieldControl(screen, def.ControlType, i);
                    twips::SetLeft(ctl, row.id("ctlFieldLeft"));
                    twips::SetTop(ctl, row.id("ctlFieldTop"));
                }
                switch (def.ControlType) {
                case CtlType::Text: {
                    auto* t = static_cast<QLineEdit*>(ctl);
                    twips::SetWidth(t, row.id("ctlFieldWidth"));
                    // 32767 is QLineEdit's own default maximum, used here when the definition sets
                    // no limit.
                    t->setMaxLength(def.MaxChars > 0 ? def.MaxChars : 32767);
                    t->setAlignment(textAlignment(row.id("ctlAlignment", 0)));
                    if (!ControlEnableColours(t, CtlType::Text, !def.IsReadOnly))
                        throw AlreadyReported{};
                    // A colour field shows its colour, not a text to edit.
                    if (def.DataType == DbType::Colour)
                        t->setEnabled(false);
                    break;
                }
                case CtlType::Combo: {
                    auto* c = static_cast<QComboBox*>(ctl);
                    twips::SetWidth(c, row.id("ctlFieldWidth"));
                    if (!ControlEnableColours(c, CtlType::Combo, !def.IsReadOnly))
                        throw AlreadyReported{};
                    // A named list takes precedence. Without one, a time field is filled with time
                    // intervals, and any other combo gets no entries here.
                    if (!row.raw("scdName").isNull()) {
                        if (!basCombo::LoadComboValues(c, row.text("scdName"), row.flag("scdIsGeneric"),
                                                       row.text("cblParameter", QString())))
                            throw AlreadyReported{};
                    } else if (def.DataType == DbType::Time) {
                        if (!basCombo::LoadComboTimeIntervals(c))
                            throw AlreadyReported{};
                    }
                    // QComboBox selects the first entry by itself when an empty box is filled.
                    // Index -1 undoes that, so a new field shows no choice instead of one nobody
                    // made.
                    c->setCurrentIndex(-1);
                    break;
                }
                case CtlType::Check:
                    ctl->setEnabled(!def.IsReadOnly);
                    break;
                case CtlType::Date: {
                    auto* d = static_cast<NullableDateTimeEdit*>(ctl);
                    twips::SetWidth(d, row.id("ctlFieldWidth"));
                    d->setTimeMode(def.DataType == DbType::Time);
                    d->setCustomFormat(def.DisplayFormat);
                    d->setNull(true);
                    if (!ControlEnableColours(d, CtlType::Date, !def.IsReadOnly))
                        throw AlreadyReported{};
                    break;
                }
                case CtlType::Memo: {
                    twips::SetWidth(ctl, row.id("ctlFieldWidth"));
                    twips::SetHeight(ctl, row.id("ctlFieldHeight"));
                    if (!ControlEnableColours(ctl, CtlType::Memo, !def.IsReadOnly))
                        throw AlreadyReported{};
                    break;
                }
                case CtlType::Option: {
                    auto* g = static_cast<QGroupBox*>(ctl);
                    twips::SetWidth(g, row.id("ctlFieldWidth"));
                    twips::SetHeight(g, row.id("ctlFieldHeight"));
                    g->setEnabled(!def.IsReadOnly);
                    if (hasLabel)
                        g->setTitle(row.text("ctlLabel") + QLatin1Char(':'));
                    // Passes def so that the number of buttons made reaches the field table when
                    // this pass fills it.
                    buildOptionButtons(screen, i, def.FieldId, def);
                    break;
                }
                case CtlType::None:
                    break;
                }

                // 3. Button, 45 twips right of the field.
                QPushButton* btn = nullptr;
                if (ctl && !row.raw("ctlButtonId").isNull()) {
                    btn = WidgetFactory::CreateButton(screen, i);
                    // Uses the control's final position and width, so it must come after the
                    // switch above, which sets the width.
                    btn->move(ctl->x() + ctl->width() + twips::ToPixels(45, btn), ctl->y());
                    twips::SetWidth(btn, row.id("btnWidth"));
                    btn->setText(row.text("btnCaption", QString()));
                    setTag(btn, row.text("ctlButtonId"));
                    btn->raise();
                    // Kept out of sight until the visibility step below decides.
                    btn->setVisible(false);
                    if (!row.raw("btnImageKey").isNull())
                        btn->setIcon(formengine::services().ToolbarIcon(row.text("btnImageKey")));
                    if (!row.raw("btnTooltip").isNull()) {
                        const QString tip = row.text("btnTooltip");
                        // The label text is filled into the tooltip's placeholder; without a label
                        // the tooltip is shown as written.
                        btn->setToolTip(hasLabel ? common.ParseMessageParameters(tip, label) : tip);
                    }
                }

                // 4. Tag, and 5. visibility.
                if (ctl) {
                    ctl->raise();
                    setTag(ctl, def.FieldId);
                    // An iTab of 0 or less means no tab is singled out, so each field follows its
                    // own visible flag. Otherwise that holds just for fields on tab iTab, and the
                    // labels and buttons of the other tabs are hidden.
                    if (iTab <= 0 || def.Tab == iTab) {
                        ctl->setVisible(def.IsVisible);
                        if (lbl)
                            lbl->setVisible(def.IsVisible);
                        if (btn)
                            btn->setVisible(def.IsVisible);
                    } else {
                        if (lbl)
                            lbl->hide();
                        if (btn)
                            btn->hide();
                    }
                }
            }
            // The Controls pass stops here. The Table pass has already done what follows, and
            // doing it again would duplicate the field rows, repeat the names in FieldList and
            // advance the control index a second time.
            if (!table)
                continue;

            // 6. The field table, 7. the object, 8. the tabs.
            screen.Fields.append(def);
            ObjectDef& object = screen.Objects[iObjectIndex];
            // A field without a column name stays out of the object's column list and cannot
            // become its key or parent key control. If several fields carry the key flag, the last
            // one read is kept.
            if (!def.FieldName.isEmpty()) {
                if (!object.FieldList.isEmpty())
                    object.FieldList += QStringLiteral(", ");
                object.FieldList += def.FieldName;
                if (def.IsKey)
                    object.KeyControl = i;
                if (def.DataType == DbType::ParentKey)
                    object.ParentKeyControl = i;
            }
            if (iTab >= 1) {
                const int k = def.Tab;
                // Expects the rows of a tab to be adjacent. Rows on tabs 1, 1, 2 at controls 5, 6,
                // 7 give tab 1 the range 5 to 6 and tab 2 the range 7 to 7. If tab 1 came up again
                // later, its FirstControl would jump to that later control.
                if (k != previousTab) {
                    previousTab = k;
                    screen.Tabs[k - 1].FirstControl = i;
                    screen.Tabs[k - 1].FieldsBuilt = true;
                }
                screen.Tabs[k - 1].LastControl = i;
            }
            // Advances once per appended definition. This keeps a row's position in screen.Fields
            // equal to its control index, which the index lookups in this code depend on.
            ++screen.NextControlIndex;
        }
        rs.close();
      } catch (const AlreadyReported&) {
        // Caught inside the trapped body so that Trap does not handle a failure that has already
        // been reported. The flag still turns the result to false.
        reportedAlready = true;
      }
    });
    return ok && hadRows && !reportedAlready;
}

}  // namespace

bool SetupFormFields(DefinitionScreen& screen, int iObjectIndex, int iTab)
{
    return setupFields(screen, iObjectIndex, iTab, FieldPass::All, 0);
}

bool SetupFormFieldTable(DefinitionScreen& screen, int iObjectIndex, int iTab)
{
    return setupFields(screen, iObjectIndex, iTab, FieldPass::Table, 0);
}

// iFirst is the control index that SetupFormFieldTable gave the object's first field; the table
// must have been filled before this is called.
bool SetupFormFieldControls(DefinitionScreen& screen, int iObjectIndex, int iTab, int iFirst)
{
    return setupFields(screen, iObjectIndex, iTab, FieldPass::Controls, iFirst);
}

namespace {

// The controls of the field container that belong to tab iTab: every one when
// iTab is 0, else all but the fields and extra controls of the other tabs.
QList<QWidget*> tabMembers(DefinitionScreen& screen, int iTab)
{
    // Works by exclusion: it gathers what is known to belong to other tabs and returns the
    // remaining children. A control that no definition mentions therefore counts as a member of
    // whichever tab is asked for.
    QSet<QWidget*> others;
    if (iTab >= 1) {
        for (int i = 0; i < screen.Fields.size(); ++i)
            if (screen.Fields[i].Tab != iTab)
                for (QWidget* w : {screen.MadeFieldControl(i), static_cast<QWidget*>(screen.lblData.made(i)),
                                   static_cast<QWidget*>(screen.btnData.made(i))})
                    if (w)
                        others.insert(w);
        for (const MiscControlDef& d : screen.MiscControls) {
            if (d.TabNumber == iTab || d.ControlName.isEmpty())
                continue;
            if (QWidget* w = d.ArrayIndex.isEmpty() ? screen.ExtraControl(d.ControlName)
                                                    : screen.ExtraElement(d.ControlName, d.ArrayIndex.toInt()))
                others.insert(w);
        }
    }
    // Direct children are enough, because a widget nested in another one moves along with its
    // parent.
    QList<QWidget*> out;
    for (QWidget* w : screen.FieldContainer()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!others.contains(w))
            out << w;
    return out;
}

}  // namespace

// Word wrap breaks a line between words, so a single word wider than the label would still be cut
// off. Such a word gets a zero-width space between its characters: a too wide "ABC" gains two,
// after A and after B. Words that fit, and the blanks between words, stay unchanged.
QString BreakableText(const QString& text, const QFontMetrics& fm, int width)
{
    const QChar zeroWidthSpace(0x200B);
    const QStringList words = text.split(QLatin1Char(' '));
    QString out;
    for (int n = 0; n < words.size(); ++n) {
        if (n > 0)
            out += QLatin1Char(' ');
        const QString& word = words[n];
        if (fm.horizontalAdvance(word) <= width) {
            out += word;
            continue;
        }
        for (int c = 0; c < word.size(); ++c) {
            out += word[c];
            // No break goes after the last character or inside a surrogate pair, as splitting a
            // pair would destroy the character.
            if (c + 1 < word.size() && !word[c].isHighSurrogate())
                out += zeroWidthSpace;
        }
    }
    return out;
}

// Moves the tab's controls that start at or below top, hidden ones included, so they are in place
// if shown later. With top 100 and shift 20, a control at y 100 goes to 120 and one at 99 stays,
// even if it reaches below 100.
void MakeRoomBelow(DefinitionScreen& screen, int iTab, int top, int shift, const QWidget* except)
{
    for (QWidget* w : tabMembers(screen, iTab))
        if (w != except && w->y() >= top)
            w->move(w->x(), w->y() + shift);
}

// Handles two layouts. A caption to the right of its field is wrapped in place; any other label
// that overlaps a control or sticks out on the right gets a row of its own above the field.
// Returns the sum of the downward shifts in pixels. iRight limits the first kind only; below 0,
// the tab's own right edge is used.
int FitLabelsToText(DefinitionScreen& screen, int iTab, int iRight)
{
    int grown = 0;
    Trap(Module, QStringLiteral("FitLabelsToText"), 1, [&] {
        const QList<QWidget*> members = tabMembers(screen, iTab);
        // How far right the tab's controls reach; labels do not count, as a long
        // one reaches further than the design.
        int right = 0;
        for (QWidget* w : members)
            if (!qobject_cast<QLabel*>(w))
                right = qMax(right, w->geometry().right());
        QList<int> order;
        for (int i = 0; i < screen.Fields.size(); ++i)
            if (QLabel* l = screen.lblData.made(i); l && members.contains(l) && screen.MadeFieldControl(i))
                order << i;
        const auto wrapWithin = [](QLabel* label, int width) {
            label->setText(BreakableText(label->text(), label->fontMetrics(), width));
            label->setWordWrap(true);
        };
        // Top to bottom, then left to right. Each fix pushes down what lies below, and the loop
        // reads the geometry afresh, so later labels are measured where they have ended up.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const QPoint pa = screen.lblData.value(a)->pos(), pb = screen.lblData.value(b)->pos();
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (int i : order) {
            QLabel* label = screen.lblData.value(i);
            QWidget* field = screen.FieldControl(i);
            // isHidden, unlike !isVisible, does not count a child as hidden merely because its
            // window is not shown yet, so the fitting also works before the screen appears.
            if (label->isHidden() || field->isHidden())
                continue;
            const QRect at = label->geometry();
            if (label->x() > field->x()) {
                // A check box's caption: wrapped in the room it has on its line.
                const int reach = iRight >= 0 ? iRight : right;
                if (at.right() <= reach || reach <= label->x())
                    continue;
                // QRect::right() is the last pixel inside, hence the 1: from x 20 to a reach of
                // 119 the width is 100.
                const int width = reach - label->x() + 1;
                wrapWithin(label, width);
                // The extra height that wrapping costs. A caption going from 16 to 32 pixels gives
                // a shift of 16, and only what starts below the old caption moves, so the check
                // box keeps its line.
                const int shift = label->heightForWidth(width) - at.height();
                label->resize(width, at.height() + shift);
                if (shift > 0) {
                    MakeRoomBelow(screen, iTab, at.y() + at.height(), shift, label);
                    grown += shift;
                }
                continue;
            }
            // The label may stay where it is when it ends within the tab's right edge and touches
            // no visible control.
            bool clear = at.right() <= right;
            for (QWidget* w : members)
                if (clear && w != label && !w->isHidden() && w->geometry().intersects(at))
                    clear = false;
            if (clear)
                continue;
            const int rowTop = qMin(label->y(), field->y());
            const int width = qMax(1, right - label->x() + 1);
            wrapWithin(label, width);
            label->setGeometry(label->x(), rowTop, width, label->heightForWidth(width));
            // Label and field at y 40, a wrapped height of 16 and a gap of 3 pixels give a shift
            // of 19: the label stays at 40 and the field goes to 59, along with everything else
            // from that row down. The label itself must be excepted, or it would move with them.
            const int shift = label->height() + twips::ToPixels(45, label);
            MakeRoomBelow(screen, iTab, rowTop, shift, label);
            grown += shift;
        }
    });
    return grown;
}

// Widens the money boxes until the longest of all the amounts fits, so each box is measured
// against the same texts. Room is taken in three steps: free space on the right, then space won by
// pushing the following controls along, then free space on the left. Rows and heights do not
// change. iRight is the last usable pixel; below 0, the container's edge is used.
void FitMoneyBoxesToText(DefinitionScreen& screen, int iTab, const QList<int>& indices,
                         const QList<zx::Currency>& amounts, int iRight)
{
    Trap(Module, QStringLiteral("FitMoneyBoxesToText"), 1, [&] {
        QWidget* container = screen.FieldContainer();
        const int gap = twips::ToPixels(60, container);
        const int reach = (iRight >= 0 ? iRight : container->width() - 1) - gap;
        QList<QWidget*> members;
        for (QWidget* w : tabMembers(screen, iTab))
            if (!w->isHidden())
                members << w;
        // The amounts as the boxes write them.
        const QLocale locale = zxcommon::regional::UserLocale();
        QStringList texts;
        for (const zx::Currency& amount : amounts)
            texts << amount.toCurrencyText(locale);
        QList<QLineEdit*> boxes;
        QHash<QLineEdit*, QLabel*> labels;
        for (int i : indices)
            if (auto* box = qobject_cast<QLineEdit*>(screen.FieldControl(i)); box && !box->isHidden()) {
                boxes << box;
                labels.insert(box, screen.lblData.made(i));
            }
        // Left to right, because widening a box can push those after it; each box reads its
        // geometry only when its turn comes.
        std::sort(boxes.begin(), boxes.end(), [](const QWidget* a, const QWidget* b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        for (QLineEdit* box : boxes) {
            const QFontMetrics fm(box->font());
            int need = 0;
            for (const QString& text : texts)
                need = qMax(need, fm.horizontalAdvance(text));
            // The frame and the box's own margin of two pixels each side.
            need += 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4;
            // With a widest text of 70 pixels and a frame of 2, the need is 70 + 4 + 4 = 78, so a
            // box 60 wide is short by 18.
            int shortBy = need - box->width();
            if (shortBy <= 0)
                continue;
            const QRect at = box->geometry();
            // Its line: its own rows, and its label's when that stands above it.
            int lineTop = at.top();
            // Counting the label's rows as part of the line makes controls beside the label move
            // together with those beside the box, so captions stay over their fields.
            QLabel* label = labels.value(box);
            if (label && !label->isHidden() && label->geometry().bottom() < at.top() && label->x() <= at.right())
                lineTop = label->y();
            int left = 0;
            int right = reach;
            QList<QWidget*> after;
            int afterReach = -1;
            for (QWidget* w : members) {
                const QRect r = w->geometry();
                if (w == box || r.bottom() < lineTop || r.top() > at.bottom())
                    continue;
                // Everything further right on the line is a candidate for pushing, but only
                // controls on the box's own rows limit how far it can grow. One that stands beside
                // the label alone does not block it.
                if (r.left() > at.right()) {
                    after << w;
                    afterReach = qMax(afterReach, r.right());
                    if (r.bottom() >= at.top())
                        right = qMin(right, r.left() - gap);
                } else if (r.right() < at.left() && r.bottom() >= at.top()) {
                    left = qMax(left, r.right() + 1 + gap);
                }
            }
            // The free room on its right.
            int grow = qBound(0, right - at.right(), shortBy);
            // Short by 18, with the box ending at 100 and the next control starting at 115, a gap
            // of 4 leaves room up to 111: the box grows by 11 and 7 are still wanted.
            shortBy -= grow;
            // The controls after it move along while they stay inside.
            if (shortBy > 0 && !after.isEmpty()) {
                // The controls move as one group by the same distance, so their spacing holds, and
                // no further than lets the rightmost one end at reach. If 7 are wanted and 5 are
                // left there, the push is 5.
                const int push = qBound(0, reach - afterReach, shortBy);
                for (QWidget* w : after)
                    w->move(w->x() + push, w->y());
                grow += push;
                shortBy -= push;
            }
            // The free room on its left.
            const int toLeft = qBound(0, at.left() - left, shortBy);
            // The left edge moves back by toLeft while the right edge moves out by grow. If all
            // three sources together are not enough, the box stays narrower than the text.
            box->setGeometry(at.left() - toLeft, at.top(), at.width() + toLeft + grow, at.height());
        }
    });
}

}  // namespace basFormSetup

namespace basFormActions {

// The index returned also serves as the control index. The first match wins, and -1 means the
// screen has no such field.
int LocateByFieldId(const DefinitionScreen& screen, int iFieldId)
{
    for (int i = 0; i < screen.Fields.size(); ++i)
        if (screen.Fields[i].FieldId == iFieldId)
            return i;
    return -1;
}

// Searches the program-wide combo table, so the result is a position in ComboLists, not a control
// index; -1 if the id is not there.
int LocateByComboId(qint64 iComboListId)
{
    for (int i = 0; i < basFormSetup::ComboLists.size(); ++i)
        if (basFormSetup::ComboLists[i].ComboListId == iComboListId)
            return i;
    return -1;
}

// Clears the flag on the fields of all the screen's objects, not just of one.
void ResetDataChangedFlags(DefinitionScreen& screen)
{
    for (FieldDef& f : screen.Fields)
        f.DataChanged = false;
}

}  // namespace basFormActions
