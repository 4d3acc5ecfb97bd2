// Edit modes, the screen's toolbar and the main window's shared menus.
#include "DefinitionScreen.h"
#include "EditModes.h"
#include "EngineServices.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace basFormSetup {

namespace {

const QString Module = QStringLiteral("basFormSetup");

// A shared menu item; nullptr when the main window lacks it (or there is none).
QAction* menuItem(const QString& name)
{
    // The hook itself may be unset, which counts as having no such item.
    return formengine::services().MenuItem ? formengine::services().MenuItem(name) : nullptr;
}

// A missing item is passed over quietly, so callers can name menu items without checking that the
// main window has them.
void showItem(const QString& name, bool visible)
{
    if (QAction* a = menuItem(name))
        a->setVisible(visible);
}

void captionItem(const QString& name, const QString& caption)
{
    if (QAction* a = menuItem(name))
        a->setText(caption);
}

QString res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

}  // namespace

// Finds a button by the key held in its action's data; the first match wins. A missing toolbar and
// an unknown key both end in the raise, never in null, so callers chain straight onto the result.
QAction* ToolbarButton(DefinitionScreen& screen, const QString& sKey)
{
    if (screen.tbToolBar)
        for (QAction* a : screen.tbToolBar->actions()) {
            // Keys are texts: compared where they lie, without a copy each.
            const QVariant key = a->data();
            // The cast is valid only because the type test comes first: constData then points at a
            // QString. A key of another type is compared through its text form.
            if (key.metaType() == QMetaType::fromType<QString>() ? *static_cast<const QString*>(key.constData()) == sKey
                                                                  : key.toString() == sKey)
                return a;
        }
    zx::Raise(35601, QStringLiteral("Element not found"), quorvel::ProductName);
}

// Builds the screen's toolbar as a copy of the template's visible items. The toolbar is not
// emptied first, so a second call on the same screen would append a second set of buttons.
bool SetupFormToolbar(DefinitionScreen& screen, bool bHasReports)
{
    return Trap(Module, QStringLiteral("SetupFormToolbar"), 1, [&] {
        QToolBar* tmpl = formengine::services().TemplateToolBar ? formengine::services().TemplateToolBar() : nullptr;
        if (!tmpl)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        if (!screen.tbToolBar) {
            screen.tbToolBar = new QToolBar(&screen);
            screen.tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
        }
        for (QAction* t : tmpl->actions()) {
            // An item hidden in the template gets no copy, and ToolbarButton raises for its key on
            // this screen. Keys that the functions below ask for must therefore be visible in the
            // template.
            if (!t->isVisible())
                continue;
            const int style = t->property("Style").toInt();
            if (t->isSeparator()) {
                QAction* sep = screen.tbToolBar->addSeparator();
                // Separators carry their key too, so they can be found and hidden like buttons.
                sep->setData(t->data());
                continue;
            }
            if (style == 4) {
                // A placeholder: an empty widget of the template's width.
                auto* spacer = new QWidget(screen.tbToolBar);
                spacer->setFixedWidth(twips::ToPixels(t->property("ButtonWidth").toInt(), &screen));
                // The key goes on the action that addWidget returns, since ToolbarButton searches
                // actions and hiding that action hides the spacer.
                QAction* a = screen.tbToolBar->addWidget(spacer);
                a->setData(t->data());
                a->setProperty("Style", style);
                a->setEnabled(t->isEnabled());
                continue;
            }
            // A new action for each screen, not the template's own: enabling or hiding it here
            // leaves the template and other screens alone. The toolbar is its parent and deletes
            // it.
            auto* a = new QAction(t->icon(), t->text(), screen.tbToolBar);
            a->setObjectName(t->objectName());
            a->setData(t->data());
            a->setProperty("Style", style);
            a->setToolTip(t->toolTip());
            a->setEnabled(t->isEnabled());
            screen.tbToolBar->addAction(a);
        }
        // A screen without reports keeps these actions but hides them. Their keys still resolve,
        // and SetupMainMenuFromToolbar reads the hidden state to drop the print items from the
        // menu.
        if (!bHasReports)
            for (const char* key : {"Preview", "Print", "ReportCombo", "ReportSeperator"})
                ToolbarButton(screen, QLatin1String(key))->setVisible(false);
    });
}

// Brings caption, tooltips, shared menu items and buttons in line with an edit mode.
// EditModeLayoutFor decides what is shown and enabled; this function only applies it.
void SetFormEditMode(DefinitionScreen& screen, int iEditMode, const QString& sObjectName,
                     const QString& sAllowedActions, std::optional<bool> bDeleteAllowed,
                     std::optional<bool> bNewAllowed, const QString& sCaptionTemplate)
{
    Trap(Module, QStringLiteral("SetFormEditMode"), 1, [&] {
        const EditModeLayout layout = EditModeLayoutFor(iEditMode, sAllowedActions, bDeleteAllowed, bNewAllowed);
        QString expanded;
        // Only view and edit fill the caption template from the fields; in other modes the
        // expanded part stays empty.
        if (iEditMode == EditModeView || iEditMode == EditModeEdit)
            expanded = ExpandCaptionTemplate(sCaptionTemplate, [&](int iFieldId) {
                // The template names fields by id, which is turned into a control index before the
                // value is read. An unknown id raises, and the caption is then not changed.
                const int i = basFormActions::LocateByFieldId(screen, iFieldId);
                if (i < 0)
                    zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
                const FieldDef& f = screen.Fields.at(i);
                return basFormActions::GetControlValue(screen, f.ControlType, f.DataType, i, true);
            });
        // The mode is used directly as an index into the mode names, so it must be one that has a
        // name there.
        screen.SetCaption(EditModeCaption(sObjectName, expanded, formengine::Session().sEditModeNames[iEditMode]));

        QAction* btnNew = ToolbarButton(screen, QStringLiteral("New"));
        // With the button hidden, its tooltip and the shared right-click caption are left alone.
        // The same holds for Delete below.
        if (btnNew->isVisible()) {
            btnNew->setToolTip(res(1028) + QLatin1Char(' ') + sObjectName);
            captionItem(QStringLiteral("mnuRightNew"), res(1001) + QLatin1Char(' ') + sObjectName);
        }
        QAction* btnDelete = ToolbarButton(screen, QStringLiteral("Delete"));
        if (btnDelete->isVisible()) {
            btnDelete->setToolTip(res(1082) + QLatin1Char(' ') + sObjectName);
            captionItem(QStringLiteral("mnuRightDelete"), res(1081) + QLatin1Char(' ') + sObjectName);
        }

        for (auto it = layout.menuVisible.cbegin(); it != layout.menuVisible.cend(); ++it)
            showItem(it.key(), it.value());
        captionItem(QStringLiteral("mnuFileFilter"), res(layout.filterCaptionId));
        captionItem(QStringLiteral("mnuRightFilter"), res(layout.filterCaptionId));
        // Unlike menu items, a button named by the layout must exist: a missing one raises and
        // ends the loop, and the status text is not reset.
        for (auto it = layout.buttonEnabled.cbegin(); it != layout.buttonEnabled.cend(); ++it)
            ToolbarButton(screen, it.key())->setEnabled(it.value());

        if (layout.resetStatus)
            SetStatusBarText(1, formengine::Session().sReadyText);
    });
}

// The two shared menu items are hidden or shown, while the toolbar button stays in place and is
// only greyed.
void EnableDisableDelete(DefinitionScreen& screen, bool bEnable)
{
    Trap(Module, QStringLiteral("EnableDisableDelete"), 1, [&] {
        showItem(QStringLiteral("mnuFileDelete"), bEnable);
        showItem(QStringLiteral("mnuRightDelete"), bEnable);
        ToolbarButton(screen, QStringLiteral("Delete"))->setEnabled(bEnable);
    });
}

// The buttons are looked up before the menu is touched, so a screen without them raises and the
// shared print items stay as they were.
void EnableReportMenuButtons(DefinitionScreen& screen, bool bEnable)
{
    Trap(Module, QStringLiteral("EnableReportMenuButtons"), 1, [&] {
        ToolbarButton(screen, QStringLiteral("Preview"))->setEnabled(bEnable);
        ToolbarButton(screen, QStringLiteral("Print"))->setEnabled(bEnable);
        showItem(QStringLiteral("mnuFilePrintPreview"), bEnable);
        showItem(QStringLiteral("mnuFilePrint"), bEnable);
    });
}

// Sets the main window's shared menus from the present state of this screen's buttons, so the
// buttons must be up to date before the call. Menu items are shown or hidden, not greyed.
void SetupMainMenuFromToolbar(DefinitionScreen& screen, const QString& sObjectName)
{
    Trap(Module, QStringLiteral("SetupMainMenuFromToolbar"), 1, [&] {
        auto B = [&](const char* key) { return ToolbarButton(screen, QLatin1String(key))->isEnabled(); };
        auto shown = [&](const char* key) { return ToolbarButton(screen, QLatin1String(key))->isVisible(); };
        // These six states are read before the first menu change, so a missing button among them
        // raises with the menu still untouched.
        const bool bNew = B("New"), bDelete = B("Delete"), bDefine = B("DefineFilter"), bApply = B("ApplyFilter");
        const bool bSave = B("Save"), bUndo = B("Undo");
        showItem(QStringLiteral("mnuFileNew"), bNew);
        showItem(QStringLiteral("mnuRightNew"), bNew);
        showItem(QStringLiteral("mnuFileDelete"), bDelete);
        showItem(QStringLiteral("mnuRightDelete"), bDelete);
        showItem(QStringLiteral("mnuFileClose"), true);
        showItem(QStringLiteral("mnuFileBar0"), true);
        // The divider needs something on both sides: with ApplyFilter enabled but New and Delete
        // both disabled, it is hidden.
        showItem(QStringLiteral("mnuRightBar0"), (bDefine || bApply) && (bNew || bDelete));
        const bool bFilter = bDefine || bApply;
        for (const char* n : {"mnuFileFilter", "mnuRightFilter", "mnuFileBar1", "mnuRightBar1"})
            showItem(QLatin1String(n), bFilter);
        showItem(QStringLiteral("mnuFileSave"), bSave);
        showItem(QStringLiteral("mnuRightSave"), bSave);
        showItem(QStringLiteral("mnuFileUndo"), bUndo);
        showItem(QStringLiteral("mnuRightUndo"), bUndo);
        showItem(QStringLiteral("mnuFileBar2"), bSave || bUndo);
        showItem(QStringLiteral("mnuRightBar2"), bSave || bUndo);
        // Visibility counts as well as the enabled state, because SetupFormToolbar hides these
        // buttons on a screen without reports.
        showItem(QStringLiteral("mnuFilePrintPreview"), B("Preview") && shown("Preview"));
        showItem(QStringLiteral("mnuFilePrint"), B("Print") && shown("Print"));
        // One menu item serves both filter actions, and DefineFilter wins when both are enabled.
        // With neither enabled the caption is still set, but the item was hidden above.
        const QString filterCaption = res(bDefine ? 1002 : 1007);
        captionItem(QStringLiteral("mnuFileFilter"), filterCaption);
        captionItem(QStringLiteral("mnuRightFilter"), filterCaption);
        captionItem(QStringLiteral("mnuRightNew"), res(1001) + QLatin1Char(' ') + sObjectName);
        captionItem(QStringLiteral("mnuRightDelete"), res(1081) + QLatin1Char(' ') + sObjectName);
    });
}

// Needs no screen: it hides the File menu's record, filter and print items and keeps Close with
// its divider. The right-click items are not touched.
void DisableMainMenuActions()
{
    Trap(Module, QStringLiteral("DisableMainMenuActions"), 1, [&] {
        for (const char* n : {"mnuFileNew", "mnuFileDelete", "mnuFileFilter", "mnuFileBar1", "mnuFileSave",
                              "mnuFileUndo", "mnuFileBar2", "mnuFilePrintPreview", "mnuFilePrint"})
            showItem(QLatin1String(n), false);
        showItem(QStringLiteral("mnuFileClose"), true);
        showItem(QStringLiteral("mnuFileBar0"), true);
    });
}

}  // namespace basFormSetup
