#include "frmDataLists.h"

#include "Common.h"
#include "DataListsFormRules.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "RecordList.h"
#include "Recordset.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>

namespace {

constexpr int DataListsForm = 2;
constexpr int ListTypeFieldId = 20;
constexpr int SystemValueFieldId = 70;
const QString ListTypeField = QStringLiteral("20");

}  // namespace

frmDataLists::frmDataLists(QWidget* parent) : frmBasic(parent)
{
    setObjectName(QStringLiteral("frmDataLists"));
}

void frmDataLists::setPListType(int listType)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("pListType PropertyLet"), 1, [&] { m_listType = listType; });
}

int frmDataLists::ListTypeIndex() const
{
    return basFormActions::LocateByFieldId(*this, ListTypeFieldId);
}

bool frmDataLists::FinishLoad()
{
    bool loaded = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        // The window keeps the size the definitions gave it, grown where the
        // fields would not show whole with the fonts of this machine.
        QWidget* window = ScreenWindow();
        layoutControls();
        const QRect used = fraData->geometry() | lstData->geometry();
        const int margin = twips::ToPixels(120, this);
        const int wider = qMax(0, used.right() + margin - width());
        const int taller = qMax(0, used.bottom() + margin - height());
        window->setMinimumSize(0, 0);
        window->resize(window->width() + wider, window->height() + taller);
        window->setFixedSize(window->size());
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window))
            frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMaximizeButtonHint);

        QComboBox* types = cboData.value(ListTypeIndex());
        if (!types)
            RaiseNoControl(ListTypeIndex());
        // Only a choice (the user's, or the load's as if the user's) lists a type;
        // the program setting the combo does not.
        const int i = ListTypeIndex();
        connect(types, &QComboBox::activated, this, [this, i] {
            m_typeChosen = true;
            cboDataClick(i);
            m_typeChosen = false;
        });
        lockSystemFlag(true);
        if (m_listType != 0) {
            Common common;
            common.FindListItemFromId(types, QString::number(m_listType), false);
            if (types->currentIndex() >= 0)
                emit types->activated(types->currentIndex());
            loaded = true;
        } else {
            loaded = basMain::DataListsForm_FormLoad(*this, pFormId(), types);
        }
    });
    return loaded;
}

// ---------------------------------------------------------------------------
// Mode and record actions

void frmDataLists::setPEditMode(int mode)
{
    if (!Built()) {
        DefinitionScreen::setPEditMode(mode);
        return;
    }
    basFormSetup::Trap(pObjectName(), QStringLiteral("pEditMode PropertyLet"), 1, [&] {
        DefinitionScreen::setPEditMode(mode);
        // The system flag is the program's: the user sets it only as a criterion.
        lockSystemFlag(mode != EditSearch);
        if (mode == EditEdit)
            setPDataEntered(true);
        // The type chosen at load has listed its records already.
        if (mode == EditNew && !NewRecord())
            return;
        // VIEW offers Delete, and an empty list has nothing to delete.
        if (mode == EditView && lstData->count() == 0)
            basFormSetup::EnableDisableDelete(*this, false);
        const bool listing = mode != EditNew && mode != EditEdit;
        enableList(listing);
        if (QComboBox* types = cboData.value(ListTypeIndex()))
            types->setEnabled(listing);
        if (picReports->parent() && !picReports->isHidden()) {
            const bool reports = mode == EditView;
            cboReports->setEnabled(reports);
            basFormSetup::EnableReportMenuButtons(*this, reports);
        } else {
            basFormSetup::EnableReportMenuButtons(*this, false);
        }
    });
}

bool frmDataLists::Search(bool)
{
    zx::BusyPointer busy;
    showStatus(8009);
    bool ran = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Search"), 1, [&] {
        ObjectDef& object = Objects[0];
        const DbFields criteria = searchCriteria();
        // The search table stays the screen's own.
        // Unordered: sortList orders the entries.
        zx::Recordset rs = formengine::GenericDb().GenericSearch(object.SelectClause, QString(), object.ViewTable,
                                                                criteria);
        const qint64 filled = basCombo::FillListFromRecordset(lstData, rs, true);
        const qint64 count = qMax<qint64>(filled, 0);
        sortList();
        if (count > 0) {
            basFormActions::EnableFields(*this, object.ViewTable, true, false);
            lockSystemFlag(pEditMode() != EditSearch);
            basFormSetup::EnableDisableDelete(*this, true);
        } else {
            showNoRecords();
        }
        showListCount();
        object.SelectedRow = -1;
        if (count > 0) {
            selectListRow(0);
            KeepFocusColour();
        }
        // A list that could not be filled (reported) is no search that ran.
        ran = filled >= 0;
    });
    showStatus(8000);
    return ran;
}

void frmDataLists::lockSystemFlag(bool locked)
{
    if (pFormId() != DataListsForm)
        return;
    QCheckBox* system = chkData.value(basFormActions::LocateByFieldId(*this, SystemValueFieldId));
    if (!system)
        return;
    m_systemFlag = system;
    m_systemFlagLocked = locked;
    // Shown greyed, as the information it is; open as a search criterion.
    if (system->isEnabled() == locked)
        system->setEnabled(!locked);
    system->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

bool frmDataLists::eventFilter(QObject* watched, QEvent* event)
{
    if (m_systemFlagLocked && watched == m_systemFlag) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return true;
        default: break;
        }
    }
    return frmBasic::eventFilter(watched, event);
}

void frmDataLists::showNoRecords()
{
    const QString& table = Objects[0].ViewTable;
    basFormActions::ClearFields(*this, table, ListTypeField);
    basFormActions::EnableFields(*this, table, false, false, ListTypeField);
    basFormSetup::EnableDisableDelete(*this, false);
}

bool frmDataLists::PrepareForSearch()
{
    // The chosen type stays on screen, but is a criterion only when chosen again.
    return prepareForSearch(ListTypeField);
}

bool frmDataLists::NewRecord()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewRecord"), 1, [&] {
        const ObjectDef& object = Objects[0];
        const int typeIndex = ListTypeIndex();
        QComboBox* types = cboData.value(typeIndex);
        const int chosen = types ? types->currentIndex() : -1;
        basFormActions::EnableFields(*this, object.ViewTable, true, false);
        lockSystemFlag(true);
        basFormActions::ClearFields(*this, object.ViewTable);
        basFormActions::ResetDataChangedFlags(*this);
        // The new record is of the type shown: saved with it, and no new search.
        if (types) {
            {
                basFormSetup::LoadingControlsGuard filling;
                types->setCurrentIndex(chosen);
            }
            SetDataChangedFlag(typeIndex, false);
        }
        if (!basFunctions::SetDefaultValues(*this, 0, EditNew, false))
            return;
        // A new value keeps the defaults its fields show (a vaccination valid
        // for one year), as the save takes changed fields only; those of the
        // other list types are taken back by the rule below.
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields[i].ObjectIndex == 0 && !Fields[i].DefaultValue.isEmpty()
                && !Fields[i].DefaultValue.startsWith(QLatin1Char('~')))
                SetDataChangedFlag(i, false);
        FocusDefaultField();
        done = basMain::DataListsForm_NewRecord(*this, pFormId());
        KeepFocusColour();
    });
    showStatus(8000);
    return done;
}

bool frmDataLists::ViewRule(const QString&)
{
    basFormActions::ResetDataChangedFlags(*this);
    return true;
}

bool frmDataLists::DeleteRule(const QString&)
{
    if (pFormId() != DataListsForm)
        return true;
    const int i = basFormActions::LocateByFieldId(*this, SystemValueFieldId);
    if (QCheckBox* system = chkData.value(i); system && system->checkState() == Qt::Checked) {
        zx::MsgBox(quorvel::GetResourceString(5041), zx::mb::Exclamation, quorvel::ProductName);
        return false;
    }
    return true;
}

bool frmDataLists::ListEmptiedByDelete()
{
    // The type stays chosen, and so does the mode.
    showNoRecords();
    showListCount();
    return true;
}

void frmDataLists::showListCount()
{
    const QComboBox* types = cboData.value(ListTypeIndex());
    setListTitleText(QLatin1Char(' ') + (types ? types->currentText() : QString()) + QStringLiteral(" - ")
                     + QString::number(lstData->count()));
}


// ---------------------------------------------------------------------------
// Field events

void frmDataLists::TxtChangeRule(int i)
{
    basMain::DataListsForm_txtDataChange(*this, pFormId(), i);
}

bool frmDataLists::CboLostFocusRule(int i, bool bAdded)
{
    return basMain::DataListsForm_cboDataLostFocus(*this, pFormId(), i, bAdded);
}

void frmDataLists::cboDataClick(int i)
{
    const bool isTypeCombo = i == ListTypeIndex();
    // The list-type combo answers a choice only, not the program setting it.
    if (isTypeCombo && !m_typeChosen)
        return;
    if (basFormSetup::bLoadingControls())
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboData Click"), 1, [&] {
        QComboBox* cbo = cboData.value(i);
        const bool selected = cbo && cbo->currentIndex() >= 0;
        const bool entered = pDataEntered();
        Fields[i].DataChanged = true;
        setPDataEntered(true);
        qint64 listType = 0;
        if (selected && isTypeCombo) {
            listType = basCombo::ItemId(cbo, cbo->currentIndex());
            if (!Search(false))
                return;
            basFormActions::ResetDataChangedFlags(*this);
            // Choosing a type (at load or later) only lists its values: there is
            // nothing to save, so closing asks nothing.
            setPDataEntered(entered);
        } else if (selected && pEditMode() == EditView) {
            setPEditMode(EditEdit);
        }
        basMain::DataListsForm_cboDataClick(*this, pFormId(), i, listType);
    });
}

void frmDataLists::cboDataLostFocus(int i)
{
    if (i == ListTypeIndex()) {
        QComboBox* types = cboData.value(i);
        if (types->currentText().isEmpty() || types->currentIndex() < 0) {
            // The focus stays until a type is chosen.
            QString caption = lblData.value(i) ? lblData.value(i)->text() : QString();
            caption.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            zx::MsgBox(quorvel::Message(5028, caption), zx::mb::Exclamation, quorvel::ProductName);
            types->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    frmBasic::cboDataLostFocus(i);
}
