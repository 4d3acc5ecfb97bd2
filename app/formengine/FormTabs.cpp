// Extra controls, tabs, and the show and hide rules of tabs and report objects.
#include "DefinitionRow.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "basFormSetup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include "NullableDateTimeEdit.h"

namespace basFormSetup {

namespace {

const QString Module = QStringLiteral("basFormSetup");

// Horizontal rules: element 0 is made on first need when the screen has none.
void ensureLineFamily(DefinitionScreen& screen)
{
    // Skips screens that already have the family, so a screen's own lines stay and a later rule
    // row does not make element 0 again.
    if (screen.HasExtraFamily(QStringLiteral("linData")))
        return;
    // The same maker builds element 0 here and is handed to AddExtraFamily with it. 45 twips come
    // to 3 pixels at 96 dpi (1440 twips to the inch).
    auto make = [](QWidget* parent) {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->resize(line->width(), twips::ToPixels(45, line));
        return static_cast<QWidget*>(line);
    };
    QWidget* first = make(screen.FieldContainer());
    // Element 0 starts hidden and appears only when a row or a tab names index 0.
    first->hide();
    screen.AddExtraFamily(QStringLiteral("linData"), first, make);
}

// Finds element k of a control family, or makes it when create is set. Index 0 is only looked up,
// even with create, so it must already be on the screen. Callers use the result without a null
// test, hence the raise for a missing element.
QWidget* element(DefinitionScreen& screen, const QString& family, qint64 k, bool create)
{
    if (create && k != 0)
        return screen.CreateExtraElement(family, int(k));
    QWidget* w = screen.ExtraElement(family, int(k));
    if (!w)
        RaiseNoControl(k);
    return w;
}

// Finds a control that stands alone under its name, with no index. Like element(), it raises
// instead of returning null, because callers use the result at once.
QWidget* single(DefinitionScreen& screen, const QString& name)
{
    QWidget* w = screen.ExtraControl(name);
    if (!w)
        zx::Raise(730, QStringLiteral("Control '%1' not found").arg(name), quorvel::ProductName);
    return w;
}

// One field index runs through all eight control lists, so a box and its label are switched
// together. A list with nothing at that index yields null and is passed over.
void setFieldVisible(DefinitionScreen& s, int i, bool visible)
{
    QWidget* widgets[] = {s.txtData.value(i), s.lblData.value(i), s.cboData.value(i), s.chkData.value(i),
                          s.memData.value(i), s.dteData.value(i), s.ogpData.value(i), s.btnData.value(i)};
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(visible);
}

}  // namespace

// Places the screen's extra controls from their stored rows, one row per control. With no rows it
// leaves before MiscControlsBuilt is set, and HideShowMiscControls then has nothing to do. The
// type letter decides how the control is found: G, H and A rows always go by index and may make
// the element, X does so only when an index is given, and other types take only what is already
// there.
bool SetupFormMiscControls(DefinitionScreen& screen, int iFormId)
{
    return Trap(Module, QStringLiteral("SetupFormMiscControls"), 1, [&] {
        zx::Recordset rs = formengine::Defs().SelectFormMiscControls(qint16(iFormId));
        if (rs.eof()) {
            rs.close();
            return;
        }
        screen.MiscControls.clear();
        screen.MiscControlsBuilt = true;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const defread::Row row(rs);
            const QString name = row.text("mscControlName");
            const QString type = row.text("mscType", QString());
            const bool indexNull = row.raw("mscIndex").isNull();
            QWidget* control = nullptr;
            if (type == QLatin1String("G")) {
                const qint64 k = row.id("mscIndex");
                control = element(screen, name, k, true);
                // A grid past element 0 brings its title along: grdData 2 also makes and shows
                // lblGridTitle 2.
                if (k != 0 && name == QLatin1String("grdData"))
                    element(screen, QStringLiteral("lblGridTitle"), k, true)->show();
            } else if (type == QLatin1String("H")) {
                // Lines come from the linData family whatever name the row gives, so the family
                // must be ensured before the element is asked for.
                const qint64 k = row.id("mscIndex");
                ensureLineFamily(screen);
                control = element(screen, QStringLiteral("linData"), k, true);
            } else if (type == QLatin1String("A")) {
                control = element(screen, name, row.id("mscIndex"), true);
            } else if (type == QLatin1String("X")) {
                control = indexNull ? single(screen, name) : element(screen, name, row.id("mscIndex"), true);
            } else {
                control = indexNull ? single(screen, name) : element(screen, name, row.id("mscIndex"), false);
            }

            // The -1 default means "leave as designed": a stored 0 still moves the control to the
            // edge, while a negative value changes nothing.
            const qint64 left = row.id("mscLeft", -1);
            const qint64 top = row.id("mscTop", -1);
            const qint64 height = row.id("mscHeight", -1);
            const qint64 width = row.id("mscWidth", -1);
            if (left > -1)
                twips::SetLeft(control, left);
            if (top > -1)
                twips::SetTop(control, top);
            if (height > -1)
                twips::SetHeight(control, height);
            if (width > -1)
                twips::SetWidth(control, width);

            // A control without a tab number is shown at once and not recorded, so switching tabs
            // never touches it. One with a number is recorded and stays hidden until
            // HideShowMiscControls is called for its tab.
            if (row.raw("mscTabNbr").isNull()) {
                control->show();
            } else {
                MiscControlDef d;
                // Rules are recorded under linData, the family they were made in, so that the
                // later lookup finds them.
                d.ControlName = indexNull && type != QLatin1String("H") ? name
                                : type == QLatin1String("H")            ? QStringLiteral("linData")
                                                                        : name;
                // An empty text marks a control without an index; index 0 becomes "0" and is still
                // looked up as an element.
                d.ArrayIndex = indexNull ? QString() : QString::number(row.id("mscIndex"));
                d.TabNumber = int(row.id("mscTabNbr"));
                screen.MiscControls.append(d);
                control->hide();
            }
            if (!row.raw("mscCaption").isNull())
                basMain::SetPlaceholderCaption(control, row.text("mscCaption"));
        }
        rs.close();
        // The list ends with a blank entry, which HideShowMiscControls passes over by its empty
        // name.
        screen.MiscControls.append(MiscControlDef());
    });
}

// Fills the tab strip and screen.Tabs from the stored tabs; a screen without any is an error.
// Stored tab numbers start at 1 and strip positions at 0. Rows need to come in ascending order,
// since insertTab appends when the position is past the end and setTabData ignores a position that
// has no tab.
bool SetupFormTabs(DefinitionScreen& screen, const QString& sFormName, int iFormId)
{
    return Trap(Module, QStringLiteral("SetupFormTabs"), 1, [&] {
        zx::Recordset rs = formengine::Defs().SelectFormTabs(qint16(iFormId));
        if (rs.eof())
            zx::Raise(2023, quorvel::Message(2023, sFormName), quorvel::ProductName);
        QTabBar* strip = screen.TabStrip();
        if (!strip)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        screen.Tabs = QList<TabDef>(rs.recordCount());
        // The row for tab 1 renames strip position 0 instead of inserting, so one tab must exist
        // before the loop.
        if (strip->count() == 0)
            strip->addTab(QString());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const defread::Row row(rs);
            const qint64 t = row.id("tabTabIndex");
            // The table has one entry per row, so tab numbers must run without gaps: rows numbered
            // 1 and 3 give a size of 2, and 3 is refused.
            if (t < 1 || t > screen.Tabs.size())
                zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
            const QString name = row.text("tabName", QString());
            if (t == 1)
                strip->setTabText(0, name);
            else
                strip->insertTab(int(t) - 1, name);
            strip->setTabData(int(t) - 1, row.id("tabObjectId", -1));
            screen.Tabs[t - 1].FocusFieldId = int(row.id("tabFocusFieldId", 0));
        }
        rs.close();
    });
}

// Both ends of the range are included and clipped to the fields there are: 5 to 9 on a screen of 8
// fields touches 5, 6 and 7. Showing respects the field's own IsVisible; hiding applies to every
// field in the range.
bool HideShowFieldsByTab(DefinitionScreen& screen, int iFirstControl, int iLastControl, bool bShow)
{
    for (int i = qMax(0, iFirstControl); i <= iLastControl && i < screen.Fields.size(); ++i)
        setFieldVisible(screen, i, bShow && screen.Fields[i].IsVisible);
    return true;
}

// Goes through all fields, not a range: those of other objects are hidden in the same pass that
// shows this object's.
bool HideShowFieldsByObject(DefinitionScreen& screen, int iObjectIndex)
{
    for (int i = 0; i < screen.Fields.size(); ++i)
        setFieldVisible(screen, i, screen.Fields[i].ObjectIndex == iObjectIndex && screen.Fields[i].IsVisible);
    return true;
}

bool HideShowMiscControls(DefinitionScreen& screen, bool bShow, int iTab)
{
    if (!screen.MiscControlsBuilt)
        return true;
    return Trap(Module, QStringLiteral("HideShowMiscControls"), 1, [&] {
        for (const MiscControlDef& d : screen.MiscControls) {
            if (d.TabNumber != iTab || d.ControlName.isEmpty())
                continue;
            // Setup has already made the elements, so nothing is created here; a control that is
            // gone raises, and the rest of the list is left as it was.
            QWidget* w = d.ArrayIndex.isEmpty() ? single(screen, d.ControlName)
                                                : element(screen, d.ControlName, d.ArrayIndex.toLongLong(), false);
            w->setVisible(bShow);
        }
    });
}

}  // namespace basFormSetup
