/*
 * A record window with a list of entries on the left and a frame of fields on the right, both
 * driven by the screen's definitions. BuildScreen makes, measures and wires the controls and then
 * sets m_built; before that, list clicks, key handling and mode side effects are off. Picking a
 * line runs lstDataClick and View, which loads the record and enters view mode. Setting the mode
 * can itself start a search or a new record. Save, Undo and Delete keep the list and the
 * SelectedRow of the first object in step, and the form-specific rules are asked along the way.
 */
#include "frmBasic.h"

#include "StoredRefusal.h"

#include "BasicFormRules.h"
#include "Common.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "RecordList.h"
#include "Recordset.h"
#include "Session.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "basRecordDelete.h"
#include "basReportRunner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>

namespace {

// Twips of the design that the layout keeps.
constexpr int ListLeft = 105;
constexpr int ListTop = 900;
constexpr int TitleAbove = 240;
constexpr int FrameTop = 420;
constexpr int FrameMinWidth = 4800;

// One rule for all windows of this class, made on first use. While it is empty, PrintReport skips
// the question.
frmBasic::PrintReportRule& printReportRule()
{
    static frmBasic::PrintReportRule rule;
    return rule;
}

QString res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

}  // namespace

// Replaces the earlier rule; there is no chain of them.
void frmBasic::SetPrintReportRule(PrintReportRule rule)
{
    printReportRule() = std::move(rule);
}

// Makes only the fixed controls and the first member of each extra family. The fields of the
// definitions come later, in BuildScreen, and nothing is connected yet.
frmBasic::frmBasic(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmBasic"));
    twips::SetWidth(this, 10050);
    twips::SetHeight(this, 6270);

    lblGridTitle = new QLabel(this);
    lblGridTitle->setObjectName(QStringLiteral("lblGridTitle_0"));
    lblGridTitle->setFrameShape(QFrame::Box);
    lblGridTitle->setAutoFillBackground(true);
    {
        QPalette p = lblGridTitle->palette();
        p.setColor(QPalette::Window, QColor(192, 255, 255));
        p.setColor(QPalette::WindowText, QColor(0, 0, 192));
        lblGridTitle->setPalette(p);
        QFont f = lblGridTitle->font();
        f.setBold(true);
        lblGridTitle->setFont(f);
    }
    AddExtraFamily(QStringLiteral("lblGridTitle"), lblGridTitle, [](QWidget* p) { return new QLabel(p); });

    chkListFilter = new QCheckBox(this);
    chkListFilter->setObjectName(QStringLiteral("chkListFilter"));
    chkListFilter->setAutoFillBackground(true);
    {
        QPalette p = chkListFilter->palette();
        p.setColor(QPalette::Window, QColor(192, 255, 255));
        p.setColor(QPalette::WindowText, QColor(0, 0, 192));
        chkListFilter->setPalette(p);
    }
    // While it is hidden, listWidthFor reserves no room for it beside the heading.
    chkListFilter->hide();
    AddExtraControl(QStringLiteral("chkListFilter"), chkListFilter);

    lstData = new RecordList(this);
    lstData->setObjectName(QStringLiteral("lstData"));
    lstData->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line of text each: the view need not measure every entry of a long list.
    lstData->setUniformItemSizes(true);

    fraData = new QGroupBox(this);
    fraData->setObjectName(QStringLiteral("fraData"));
    SetFieldContainer(fraData);
    // Families the definitions may place in the frame.
    for (const char* family : {"lblHeading", "lblDisplay"}) {
        auto* label = new QLabel(fraData);
        label->setObjectName(QStringLiteral("%1_0").arg(QLatin1String(family)));
        label->hide();
        AddExtraFamily(QLatin1String(family), label, [](QWidget* p) { return new QLabel(p); });
    }

    picReports = basFormSetup::MakeReportsStrip(lblReports, cboReports);
}

frmBasic::~frmBasic()
{
    // Not yet in the toolbar when the load stopped early.
    if (!picReports->parent())
        delete picReports;
}

QString frmBasic::ListTitle() const
{
    return lblGridTitle->text();
}

// The order matters: labels and money boxes are fitted before the frame is measured round them,
// the frame and heading are settled before the layout, and the field signals are connected only
// after the controls stand. Any failure on the way gives false.
bool frmBasic::BuildScreen()
{
    RecordScreenPlan plan;
    plan.miscControls = true;
    plan.list = lstData;
    if (!BuildRecordScreen(plan))
        return false;

    bool built = false;
    basFormSetup::Trap(pObjectName().isEmpty() ? Name() : pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        // The frame is as wide as its fields need; a caption from the configuration
        // (a tax name) wraps rather than take the frame past the window, which
        // grows by the lines it takes. The list keeps the room its heading needs
        // with a count of five digits beside the filter box.
        const int listRoom = listWidthFor(listTitle(99999, true));
        // What is left for the fields, in twips beside the list: 130 right of the frame, 105 left
        // of the list, 100 between the two and 240 of padding inside the frame, the same distances
        // used when the frame is sized and laid out.
        const int room = width() - twips::ToPixels(130 + ListLeft + 100 + 240, this) - listRoom - 1;
        if (const int grown = basFormSetup::FitLabelsToText(*this, 0, room))
            ScreenWindow()->resize(ScreenWindow()->width(), ScreenWindow()->height() + grown);
        // A money box shows whole the largest amount its length lets one type,
        // of either sign, in the desk's own currency text.
        for (int i = 0; i < Fields.size(); ++i) {
            const FieldDef& f = Fields[i];
            if (f.ControlType != CtlType::Text || f.MaxChars <= 4
                || f.DisplayFormat.compare(QLatin1String("Currency"), Qt::CaseInsensitive) != 0)
                continue;
            // All nines in the whole digits the length leaves beside the point
            // and two decimals, within what money holds.
            const auto largest = [](int digits) {
                // For a length of 10 the positive amount gets 7 whole digits, 9999999.99, and the
                // negative one 6, -999999.99, because the minus sign takes a character. Starting
                // from one unit, the loop builds 10000000 and the last line takes off a hundredth.
                // Long fields are held to the limit of money.
                qint64 raw = zx::Currency::Scale;
                for (int n = 0; n < std::min(digits, 14); ++n)
                    raw *= 10;
                return zx::Currency::fromRaw(std::min(raw, zx::Currency::LimitRaw + 1) - zx::Currency::Scale / 100);
            };
            basFormSetup::FitMoneyBoxesToText(*this, 0, {i}, {largest(f.MaxChars - 3), -largest(f.MaxChars - 4)},
                                              room);
        }
        int right = 0;
        int bottom = 0;
        // Only direct children count, since their geometry is in the frame's own coordinates;
        // hidden ones would stretch the frame for nothing.
        for (QWidget* w : fraData->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            right = qMax(right, w->geometry().right());
            bottom = qMax(bottom, w->geometry().bottom());
        }
        fraData->resize(qMax(right + twips::ToPixels(240, this), twips::ToPixels(FrameMinWidth, this)),
                        bottom + twips::ToPixels(240, this));

        setListTitle(0, false);

        // The reports list sits over the toolbar's place for it.
        if (basFormSetup::SeatReportsStrip(*this, tbToolBar, picReports, lblReports))
            basFormSetup::FillReportList(*this, cboReports);

        // The size the definitions gave is the smallest the window takes.
        // Each screen opened sits a little lower and further right.
        const QSize smallest = PlaceChildWindow();
        // Later code and the user can enlarge the window, but these two record the size the
        // definitions need.
        MinFormWidth = smallest.width();
        MinFormHeight = smallest.height();
        PendingComboRow = -1;
        wireFields();
        // Installed on the application, not on the window, because keys and clicks go to the child
        // controls and the window itself would not see them first.
        qApp->installEventFilter(this);
        layoutControls();
        built = true;
    });
    if (!built)
        return false;
    // Set before FinishLoad so that list clicks and mode changes made during the load take their
    // full course. A failed load takes it back, which silences the handlers again.
    m_built = true;
    if (!FinishLoad()) {
        m_built = false;
        return false;
    }
    return true;
}

bool frmBasic::FinishLoad()
{
    basMain::BasicForm_FormLoad(*this, pFormId());
    return true;
}

bool frmBasic::ViewRule(const QString& sKeyValue)
{
    return basMain::BasicForm_View(*this, pFormId(), sKeyValue, Objects[0].ViewTable);
}

bool frmBasic::DeleteRule(const QString& sKeyValue)
{
    return basMain::BasicForm_Delete(*this, pFormId(), sKeyValue);
}

bool frmBasic::ChkClickRule(int i)
{
    return basMain::BasicForm_chkDataClick(*this, pFormId(), i);
}

void frmBasic::TxtChangeRule(int i)
{
    basMain::BasicForm_txtDataChange(*this, pFormId(), i);
}

bool frmBasic::TxtKeyPressRule(int iFieldId, int& keyAscii, bool& handled)
{
    return basMain::BasicForm_txtDataKeyPress(*this, pFormId(), iFieldId, keyAscii, handled);
}

// Only text boxes, memos and combos have a focus rule; dates and check boxes pass without one.
void frmBasic::GotFocusRule(int i)
{
    switch (Fields.at(i).ControlType) {
    case CtlType::Text: basMain::BasicForm_txtDataGotFocus(*this, pFormId(), i); break;
    case CtlType::Memo: basMain::BasicForm_memDataGotFocus(*this, pFormId(), i); break;
    case CtlType::Combo: basMain::BasicForm_cboDataGotFocus(*this, pFormId(), i); break;
    default: break;
    }
}

bool frmBasic::CboLostFocusRule(int i, bool bAdded)
{
    return basMain::BasicForm_cboDataLostFocus(*this, pFormId(), i, bAdded);
}

// The signals differ in what sets them off. Text boxes report typing only, while memos, combos and
// check boxes also report changes made by the program, so their handlers have to ask whether
// controls are being loaded.
void frmBasic::wireFields()
{
    for (auto it = txtData.cbegin(); it != txtData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QLineEdit::textEdited, this, [this, i] { txtDataChange(i); });
    }
    WireFieldEvents();
    for (auto it = memData.cbegin(); it != memData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QPlainTextEdit::textChanged, this, [this, i] { memDataChange(i); });
    }
    for (auto it = dteData.cbegin(); it != dteData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &NullableDateTimeEdit::userChanged, this, [this, i] { dteDataChange(i); });
    }
    for (auto it = cboData.cbegin(); it != cboData.cend(); ++it) {
        const int i = it.key();
        connect(it.value(), &QComboBox::currentIndexChanged, this, [this, i] { cboDataClick(i); });
    }
    for (auto it = chkData.cbegin(); it != chkData.cend(); ++it) {
        const int i = it.key();
        QCheckBox* box = it.value();
        // During loading the grey state does go through to the click handler, so the rules see a
        // record's box that has no clear answer.
        connect(box, &QCheckBox::stateChanged, this, [this, i, box] {
            // A user's click passes the third state on its way to ticked.
            if (box->checkState() == Qt::PartiallyChecked && !basFormSetup::bLoadingControls())
                return;
            chkDataClick(i);
        });
    }
    WireFieldButtons();
    connect(lstData, &RecordList::currentRowChanged, this, [this] { lstDataClick(); });
    connect(chkListFilter, &QCheckBox::clicked, this, [this] { Search(false); });
    WireToolbar();
}

// ---------------------------------------------------------------------------
// Layout

void frmBasic::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    layoutControls();
}

// Places the list, its heading, the filter box and the frame. The frame keeps to the right edge
// until the list would fall below its least width; from then on the list wins and the frame is
// pushed right. It runs on each resize and again when a heading outgrows the list.
void frmBasic::layoutControls()
{
    try {
        if (window()->isMinimized())
            return;
        const auto px = [this](int tw) { return twips::ToPixels(tw, this); };
        const int top = tbToolBar ? tbToolBar->geometry().bottom() + 1 : 0;
        // 420 less 330 leaves 90 twips under the toolbar, and the move below keeps at least 4
        // pixels. The list starts at 900 less 330, so 570 twips down, with the heading in the 240
        // above it.
        const int frameTop = top + px(FrameTop) - px(330);
        // The list is never narrower than its heading and the filter box need.
        const int listLeast = listWidthFor(lblGridTitle->text());
        fraData->move(qMax(width() - fraData->width() - px(130), px(ListLeft) + listLeast + px(100)),
                      qMax(frameTop, top + 4));
        fraData->resize(fraData->width(), qMax(fraData->height(), height() - fraData->y() - px(120)));
        const int listTop = top + px(ListTop) - px(330);
        lstData->setGeometry(px(ListLeft), listTop, fraData->x() - px(ListLeft) - px(100),
                             qMax(px(600), height() - listTop - px(120)));
        lblGridTitle->setGeometry(lstData->x(), listTop - px(TitleAbove), lstData->width(), px(TitleAbove));
        chkListFilter->move(lblGridTitle->x() + lblGridTitle->width() - px(1400), lblGridTitle->y() + px(15));
        chkListFilter->resize(px(1400) - px(30), lblGridTitle->height() - px(30));
        // The box lies on top of the heading's right end, so it has to be above it in the stacking
        // order.
        chkListFilter->raise();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Activation, mode

void frmBasic::Activated()
{
    // Read before the base class handles the activation, which may change the current form. Only a
    // real switch to this window goes on to the pending combo.
    const bool wasCurrent = basFormSetup::CurrentForm == this;
    DefinitionScreen::Activated();
    if (wasCurrent || !m_built)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Activate"), 1, [&] {
        // A row noted here has a combo whose list needs reading again; it is refreshed and given
        // the focus once, then the note and the field's reload mark are cleared.
        if (PendingComboRow >= 0) {
            const int i = PendingComboRow;
            if (QComboBox* cbo = cboData.value(i)) {
                basFormActions::RefreshCombo(cbo, Fields[i].ComboId, false);
                cbo->setFocus(Qt::OtherFocusReason);
            }
            Fields[i].ComboReloadDue = false;
            PendingComboRow = -1;
        }
    });
}

// Changes the mode and does what entering it calls for. Leaving the empty mode for view runs a
// search, and new starts a blank record. The search selects a line, whose View sets view mode
// again; by then the old mode is already view, so no second search starts. Before the window is
// built only the base class acts.
void frmBasic::setPEditMode(int mode)
{
    if (!m_built) {
        DefinitionScreen::setPEditMode(mode);
        return;
    }
    basFormSetup::Trap(pObjectName(), QStringLiteral("pEditMode PropertyLet"), 1, [&] {
        const int oldMode = pEditMode();
        DefinitionScreen::setPEditMode(mode);
        if (mode == EditEdit)
            m_dataEntered = true;
        if (mode == EditView && oldMode == EditNone) {
            // Returning here skips the steps below. A search that finds nothing has already set
            // view mode itself, and that inner call did them.
            if (!Search(false))
                return;
        } else if (mode == EditNew) {
            if (!NewRecord())
                return;
        }
        // Locked while a record is new or being edited, so another line cannot be picked over
        // unsaved input.
        enableList(mode != EditNew && mode != EditEdit);
        // A control is not visible until its window is shown. The second test catches a strip that
        // already sits in the toolbar of a window still loading.
        if (picReports->isVisible() || (picReports->parent() && !picReports->isHidden())) {
            const bool reports = mode == EditView || mode == EditSearch;
            cboReports->setEnabled(reports);
            basFormSetup::EnableReportMenuButtons(*this, reports);
        } else {
            // The print items may still show another screen's reports.
            basFormSetup::EnableReportMenuButtons(*this, false);
        }
    });
}

void frmBasic::enableList(bool enable)
{
    lstData->setEnabled(enable);
    chkListFilter->setEnabled(enable);
    QPalette p = lstData->palette();
    p.setColor(QPalette::Text, enable ? QApplication::palette().color(QPalette::Text)
                                      : QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    lstData->setPalette(p);
}

QString frmBasic::listTitle(qint64 count, bool withCount) const
{
    QString title = QLatin1Char(' ') + pObjectName();
    if (withCount)
        title += res(1201) + QString::number(count);
    return title;
}

void frmBasic::setListTitle(qint64 count, bool withCount)
{
    setListTitleText(listTitle(count, withCount));
}

int frmBasic::listWidthFor(const QString& title) const
{
    const auto px = [this](int tw) { return twips::ToPixels(tw, this); };
    const QFontMetrics fm(lblGridTitle->font());
    // The label's frame and indent round its text, as its size hint counts them.
    const int around = lblGridTitle->sizeHint().width() - fm.horizontalAdvance(lblGridTitle->text());
    // 1400 twips is the width that layoutControls gives the filter box's end of the heading, with
    // 60 more as a gap. A hidden box costs nothing.
    const int box = chkListFilter->isHidden() ? 0 : px(1400) + px(60);
    return std::max(px(1400), fm.horizontalAdvance(title) + around + box);
}

void frmBasic::showListCount()
{
    setListTitle(lstData->count(), true);
}

void frmBasic::setListTitleText(const QString& title)
{
    // Laid out again only when the new text needs more width than the list has. Before the window
    // is built the layout follows later anyway.
    lblGridTitle->setText(title);
    // A count grown by digits widens the list when the heading needs it.
    if (m_built && lstData->width() < listWidthFor(title))
        layoutControls();
}

void frmBasic::SetDataChangedFlag(int iIndex, bool bUpdateMode)
{
    DefinitionScreen::SetDataChangedFlag(iIndex, bUpdateMode);
}

// ---------------------------------------------------------------------------
// Record actions

void frmBasic::showStatus(qint32 id)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(id));
    } catch (const zx::ProgramExited&) {
        // The exit of the program travels as an exception and must get past the catch-all below,
        // which is meant only for a status bar that cannot be written.
        throw;
    } catch (...) {
    }
}

// Turns the fields marked as changed into search conditions. The table asked for becomes that of
// the last changed field; with no changed field the caller's table stands and the conditions are
// empty.
DbFields frmBasic::searchCriteria(QString* searchTable)
{
    DbFields criteria;
    for (int i = 0; i < Fields.size(); ++i) {
        const FieldDef& f = Fields.at(i);
        if (!f.DataChanged)
            continue;
        if (searchTable)
            *searchTable = f.ViewTable;
        DbField r;
        r.TableName = f.ViewTable;
        r.FieldName = f.FieldName;
        r.DataType = DataTypeCode(f.DataType);
        r.FieldValue = basFormActions::GetControlValue(*this, f.ControlType, f.DataType, i, false);
        criteria.append(r);
    }
    return criteria;
}

// Fills the list from the fields' conditions and shows the first hit, or clears and disables the
// fields when there is none. True means a record was found; a refusal by the search rule or a
// trapped error gives false. The argument is not used.
bool frmBasic::Search(bool)
{
    zx::BusyPointer busy;
    showStatus(8009);
    bool found = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Search"), 1, [&] {
        ObjectDef& object = Objects[0];
        QString searchTable = object.ViewTable;
        DbFields criteria = searchCriteria(&searchTable);
        // A refusal here comes before the list is touched, so the earlier entries stay.
        if (!basMain::BasicForm_PreSearch(*this, pFormId(), object.ViewTable, criteria, chkListFilter->isChecked()))
            return;
        // Unordered: the list sorts its entries once, faster than the engine
        // orders them without regard to case.
        const qint64 count = basCombo::FillListFromRows(
            lstData,
            [&](const auto& onRow) {
                formengine::GenericDb().GenericSearchEach(object.SelectClause, QString(), searchTable, criteria, onRow);
            },
            true);
        {
            const QSignalBlocker quiet(lstData);
            lstData->setCurrentRow(-1);
        }
        // A list that could not be filled found nothing the user can pick.
        setListTitle(qMax<qint64>(count, 0), true);
        if (count > 0) {
            basFormActions::EnableFields(*this, object.ViewTable, true, false);
            basFormSetup::EnableDisableDelete(*this, true);
            // Forgets the line of the earlier list; otherwise lstDataClick could take the first
            // line for the record already shown and skip loading it.
            object.SelectedRow = -1;
            selectListRow(0);
            KeepFocusColour();
            found = true;
        } else {
            basFormActions::ClearFields(*this, object.ViewTable);
            basFormActions::EnableFields(*this, object.ViewTable, false, false);
            // The mode first: VIEW offers Delete, and there is nothing to delete.
            setPEditMode(EditView);
            basFormSetup::EnableDisableDelete(*this, false);
        }
    });
    // Outside the trap, so the status text returns to its resting state after a refusal or an
    // error too.
    showStatus(8000);
    return found;
}

bool frmBasic::PrepareForSearch()
{
    return prepareForSearch(QString());
}

// Blanks the fields of each object on the screen, not just the first, and empties the list. The
// changed flags are reset after the clearing, since searchCriteria builds on them and must start
// from what the user enters next.
bool frmBasic::prepareForSearch(const QString& keptFieldId)
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrepareForSearch"), 1, [&] {
        for (const ObjectDef& o : Objects) {
            basFormActions::ClearFields(*this, o.ViewTable, keptFieldId);
            basFormActions::EnableFields(*this, o.ViewTable, true, true);
        }
        lstData->clear();
        setListTitle(0, false);
        basFormActions::ResetDataChangedFlags(*this);
        setPEditMode(EditSearch);
        KeepFocusColour();
        done = true;
    });
    showStatus(8000);
    return done;
}

// Loads one record into the fields and then enters view mode. The rule is given the key as the
// first text box shows it after the load, not the one passed in. When the load or the rule fails,
// the mode stays as it was.
void frmBasic::View(const QString& sKeyValue)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("View"), 1, [&] {
        const ObjectDef& object = Objects[0];
        if (!basFormActions::DoView(*this, object.ViewTable, 0, object.FieldList, sKeyValue))
            return;
        const QString key = txtData.value(0) ? txtData.value(0)->text() : QString();
        if (!ViewRule(key))
            return;
        setPEditMode(EditView);
    });
}

bool frmBasic::Save()
{
    bool saved = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        const ObjectDef& object = Objects[0];
        const int mode = pEditMode();
        int autoNumberFieldId = -1;
        qint64 newKey = 0;
        // Drops a refusal left from an earlier write, so that the one tested after a failed save
        // surely belongs to this save. In that case the stored record is shown again; for other
        // failures the user's input stays.
        StoredAsked().TakeRefused();
        if (!basFormActions::DoSave(*this, object.ViewTable, 0, mode, false, autoNumberFieldId, newKey)) {
            if (StoredAsked().TakeRefused())
                showStored();
            return;
        }
        if (mode == EditNew) {
            if (autoNumberFieldId >= 0) {
                const int i = basFormActions::LocateByFieldId(*this, autoNumberFieldId);
                if (QLineEdit* box = txtData.value(i)) {
                    basFormSetup::LoadingControlsGuard filling;
                    // A new record learns its key only from the save. It goes into the box now
                    // because Undo, Delete and the list code read the record's identity from there
                    // or from the list.
                    box->setText(QString::number(newKey));
                }
            }
            // Mutes lstDataClick while the line is added, moved and selected; the record is on the
            // screen already and need not be loaded again.
            SelectingListRow = true;
            if (!basCombo::AddCurrentRecordToList(lstData, ListDescrFieldId, *this))
                return;
            // The new line goes to its sorted place and is selected there.
            const int row = moveToSortedPlace(lstData->count() - 1);
            lstData->setCurrentRow(row);
            Objects[0].SelectedRow = row;
            SelectingListRow = false;
        } else if (mode == EditEdit) {
            if (!basCombo::UpdateListRecord(lstData, ListDescrFieldId, *this))
                return;
            // The selected row is taken over again after the update, so that a later Undo comes
            // back to this line.
            if (lstData->currentRow() >= 0)
                Objects[0].SelectedRow = lstData->currentRow();
        }
        m_dataEntered = false;
        saved = true;
    });
    // Repeated outside the trap because an early return or an error above would otherwise leave
    // the list deaf to clicks.
    SelectingListRow = false;
    if (saved)
        showListCount();
    return saved;
}

// Goes back to the line last shown. If its record still exists it is loaded afresh; if the record
// is gone the screen is readied for a search; with no valid line, such as SelectedRow -1 or an
// empty list, it only enters search mode.
bool frmBasic::Undo()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Undo"), 1, [&] {
        ObjectDef& object = Objects[0];
        basFormActions::ClearFields(*this, object.ViewTable);
        basFormActions::ResetDataChangedFlags(*this);
        // An edit had locked the list; it is opened before a line is selected in it.
        enableList(true);
        const qint64 row = object.SelectedRow;
        const bool listed = lstData->count() > 0 && row >= 0 && row < lstData->count();
        if (listed && basFormActions::RecordExists(*this, object, lstData->key(int(row)).toLongLong())) {
            // Forgetting the row keeps lstDataClick from treating the record as already shown, so
            // the stored values replace the edited ones.
            object.SelectedRow = -1;
            selectListRow(int(row));
        } else if (listed) {
            // Another desk deleted the record: there is nothing to go back to.
            object.SelectedRow = -1;
            done = PrepareForSearch();
            return;
        } else {
            setPEditMode(EditSearch);
        }
        done = true;
    });
    showStatus(8000);
    return done;
}

// Asks the delete rule first, then deletes the current line's record, takes the line off the list
// and shows the first one left. Dependent records or a refusal by the database leave the list as
// it is and give false.
bool frmBasic::Delete()
{
    if (!DeleteRule(txtData.value(0) ? txtData.value(0)->text() : QString()))
        return false;
    zx::BusyPointer busy;
    showStatus(8012);
    bool deleted = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Delete"), 1, [&] {
        ObjectDef& object = Objects[0];
        const int line = lstData->currentRow();
        if (line < 0)
            return;
        const qint64 key = lstData->key(line).toLongLong();
        // Asked before the delete itself, so a record that others still use is never sent to it.
        if (basFormActions::RefusedForDependentRecords(object, key))
            return;
        try {
            if (!basFormActions::DeleteObjectRecord(*this, object, key))
                return;
        } catch (const std::exception& e) {
            // Only a refusal by the stored-state rules is dealt with here, by showing the record
            // as stored. Anything else goes on to the trap, which reports it.
            if (!formengine::ShowStoredRefusal(e, [this] { showStored(); }))
                throw;
            return;
        }
        {
            const QSignalBlocker quiet(lstData);
            lstData->removeEntry(line);
            lstData->setCurrentRow(-1);
        }
        if (lstData->count() > 0) {
            object.SelectedRow = -1;
            selectListRow(0);
            showListCount();
            deleted = true;
        } else {
            // With no entry left, the outcome of that step is the answer.
            deleted = ListEmptiedByDelete();
        }
    });
    showStatus(8000);
    return deleted;
}

// After a write the stored-state rules refused: the record as stored, nothing
// left to save.
void frmBasic::showStored()
{
    if (!Undo())
        return;
    setPEditMode(EditView);
    setPDataEntered(false);
}

// Run by setPEditMode on entering the new mode. The flags are reset after the clearing but before
// the defaults, so fields filled by default keep their changed mark and are saved with the record.
bool frmBasic::NewRecord()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewRecord"), 1, [&] {
        const ObjectDef& object = Objects[0];
        basFormActions::EnableFields(*this, object.ViewTable, true, false);
        basFormActions::ClearFields(*this, object.ViewTable);
        basFormActions::ResetDataChangedFlags(*this);
        if (!basFunctions::SetDefaultValues(*this, 0, EditNew, false))
            return;
        FocusDefaultField();
        KeepFocusColour();
        done = true;
    });
    showStatus(8000);
    return done;
}

// Puts the cursor in the screen's default field, and does nothing when the screen has no such
// field.
void frmBasic::FocusDefaultField()
{
    const int i = basFormActions::LocateByFieldId(*this, DefaultFieldId);
    if (i < 0)
        return;
    basFormActions::SetControlFocus(*this, i, Fields[i].ControlType);
    // The value another screen asked for goes into the first new record only.
    if (!m_initialValue.isEmpty()) {
        if (QLineEdit* box = txtData.value(i)) {
            basFormSetup::LoadingControlsGuard filling;
            box->setText(m_initialValue);
        }
        // Text set by the program does not count as an edit, so the field is marked by hand;
        // without the mark the value would be seen but not saved.
        SetDataChangedFlag(i, false);
        m_initialValue.clear();
    }
}

bool frmBasic::PrintReport(int iPrintType, bool bShowPrintDialog)
{
    bool ran = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrintReport"), 1, [&] {
        if (cboReports->currentIndex() < 0)
            zx::Raise(381, QStringLiteral("Invalid property array index"), quorvel::ProductName);
        const qint64 reportId = cboReports->currentData().toLongLong();
        // The rule may turn the report down; PrintReport then answers false without a message of
        // its own.
        if (printReportRule() && !printReportRule()(*this, reportId))
            return;
        ran = basFormActions::PrintFormReport(*this, reportId, iPrintType, bShowPrintDialog, false, 0);
    });
    return ran;
}

void frmBasic::SystemConfigChanged()
{
    DefinitionScreen::SystemConfigChanged();
    basMain::BasicForm_SystemConfigChanged(*this, pFormId());
}

void frmBasic::RefreshDataLists()
{
    RefreshFieldCombos();
}

// ---------------------------------------------------------------------------
// The list

void frmBasic::sortList()
{
    basCombo::SortListByText(lstData);
}

// Takes the line out first, so it is not compared with itself, then walks to the first entry it
// sorts before. Adding a second Bo to Al, Bo, Cy gives place 2: equal texts go behind those
// already there. Returns the new row, which the caller must use from then on.
int frmBasic::moveToSortedPlace(int row)
{
    RecordList::Entry entry = lstData->entry(row);
    lstData->removeEntry(row);
    int place = 0;
    while (place < lstData->count() && !basCombo::ListTextBefore(entry.text, lstData->text(place)))
        ++place;
    lstData->insertEntry(place, std::move(entry));
    return place;
}

// Setting the row that is already current sends no signal, so the click is run directly in that
// case.
void frmBasic::selectListRow(int row)
{
    if (lstData->currentRow() == row) {
        // Selecting the line that is current again shows its record again.
        lstDataClick();
        return;
    }
    lstData->setCurrentRow(row);
}

// Loads the record of the current line unless the program itself is moving the selection or the
// window is not built.
void frmBasic::lstDataClick()
{
    if (SelectingListRow || !m_built)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("lstData Click"), 1, [&] {
        const int row = lstData->currentRow();
        if (row < 0)
            return;
        // All three must agree: the same row, view mode, and the line's key in the first text box.
        // With key 42 on the line and 42 in the box nothing is read again; after an edit or a new
        // list the record is loaded.
        if (Objects[0].SelectedRow == row && pEditMode() == EditView && txtData.value(0)
            && txtData.value(0)->text() == lstData->key(row).toString())
            return;  // the record shown already
        View(QString::number(lstData->key(row).toLongLong()));
        Objects[0].SelectedRow = row;
    });
}

// ---------------------------------------------------------------------------
// Closing

void frmBasic::closeEvent(QCloseEvent* event)
{
    CloseRecordScreen(event, m_built, m_closing);
}

// ---------------------------------------------------------------------------
// Field events

void frmBasic::txtDataChange(int i)
{
    // Values put in by the program are not edits; without this test loading a record would mark
    // its fields as changed.
    if (basFormSetup::bLoadingControls())
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtData Change"), 1, [&] {
        SetDataChangedFlag(i, true);
        TxtChangeRule(i);
    });
}

void frmBasic::memDataChange(int i)
{
    if (basFormSetup::bLoadingControls())
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("memData Change"), 1, [&] {
        SetDataChangedFlag(i, true);
        m_dataEntered = true;
    });
}

void frmBasic::dteDataChange(int i)
{
    if (basFormSetup::bLoadingControls())
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("dteData Change"), 1, [&] {
        SetDataChangedFlag(i, true);
        m_dataEntered = true;
    });
}

void frmBasic::cboDataClick(int i)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboData Click"), 1, [&] {
        // The rule runs before the loading test, unlike for text fields, so what depends on the
        // combo also follows a value filled in by the program. Only a user's choice then marks the
        // field. Check boxes work the same way.
        if (!basMain::BasicForm_cboDataClick(*this, pFormId(), i))
            return;
        if (basFormSetup::bLoadingControls())
            return;
        SetDataChangedFlag(i, true);
        m_dataEntered = true;
    });
}

void frmBasic::chkDataClick(int i)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("chkData Click"), 1, [&] {
        if (!ChkClickRule(i))
            return;
        if (basFormSetup::bLoadingControls())
            return;
        SetDataChangedFlag(i, true);
        m_dataEntered = true;
    });
}

bool frmBasic::formKeyPress(QObject*, QKeyEvent* key)
{
    return ScreenKeyPress(key);
}

// Sees events of the whole application, so it first narrows them to key presses and mouse releases
// on this window or its children. True swallows the event; false lets it go on to the control.
bool frmBasic::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_built || m_closing)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;

    if (type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The menu opens only over bare window, frame or list. A right click on a field is left
        // alone, so the field can react to it itself.
        if (mouse->button() == Qt::RightButton
            && (widget == this || widget == fraData || widget == lstData->viewport())) {
            formengine::services().ShowRightMenu(mouse->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    // Keys: the screen sees each key before the field does.
    return formKeyPress(watched, static_cast<QKeyEvent*>(event));
}
