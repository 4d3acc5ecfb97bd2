/*
 * Shows alerts in an upper grid, narrowed by type, status and contact method, with the items of
 * the current alert in a lower grid and controls to act on it or change its status. A filter
 * choice or a refresh leads to GetAlerts, which fills the upper grid and ends in RowChange;
 * RowChange copies the row's type, method and dates into members, which ActionChoice and DoAction
 * then use. The grid's own cells, some of them read by column constant, are the record of what the
 * user sees, and database updates are made against that. The flag m_inRowChange holds RowChange
 * back while code moves the current cell, so it has to be cleared before a wanted row change. A
 * status change is stored first, then the whole list is read again.
 */
#include "frmAlerts.h"

#include "AppDbSql.h"
#include "BubbleTips.h"
#include "Clock.h"
#include "DbValue.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "LetterMerge.h"
#include "PrintedLetters.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "RecordList.h"
#include "Session.h"
#include "ShellServices.h"
#include "StoredRefusal.h"
#include "Twips.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basGrid.h"
#include "basReportRunner.h"
#include "cmnResource.h"
#include "frmBulkEmail.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <exception>

namespace {

// Handed to each Trap call together with the name of the procedure being run.
const QString kModule = QStringLiteral("Alerts");

namespace txt {
// String ids, used in two ways: given to GetResourceString when the code needs the text itself, or
// left on a widget by Tag. One id may serve several widgets, as Type does for the view filter and
// the action list.
constexpr qint32 ObjectName = 950;
constexpr qint32 Action = 951;
constexpr qint32 Letter = 952;
constexpr qint32 DoAction = 953;
constexpr qint32 ViewOptions = 954;
constexpr qint32 Type = 955;
constexpr qint32 Status = 956;
constexpr qint32 AddressTo = 958;
constexpr qint32 SetStatusTo = 959;
constexpr qint32 Cancelled = 960;
constexpr qint32 Completed = 961;
constexpr qint32 Awaiting = 962;
constexpr qint32 TipCancelled = 964;
constexpr qint32 TipCompleted = 965;
constexpr qint32 TipAwaiting = 966;
constexpr qint32 AlertDetails = 967;
constexpr qint32 PreviewFirst = 968;
constexpr qint32 ContactMethod = 969;
constexpr qint32 Configure = 984;
constexpr qint32 TipConfigure = 985;
constexpr qint32 EditLetter = 986;
constexpr qint32 DoBackup = 990;
constexpr qint32 Refresh = 1074;
constexpr qint32 Close = 1003;
constexpr qint32 Ready = 8000;
constexpr qint32 AskComplete = 5077;
constexpr qint32 AskCompletedAlert = 5079;
constexpr qint32 AskCancelEmpty = 5080;
constexpr qint32 NoLetter = 5110;
}  // namespace txt

// System value lists of the view and action lists.
constexpr int ListAlertTypes = 12;
constexpr int ListStatuses = 9;
constexpr int ListMethods = 10;
constexpr int ListActions = 11;
constexpr int ListAddressTo = 13;

// Action codes.
constexpr int ActEmail = 1;
// The codes 15, 16 and 17 double as report ids: DoAction passes the action itself to its print
// step. A change here therefore changes which report is printed.
constexpr int ActLetterPlain = 15;
constexpr int ActLetterhead = 16;
constexpr int ActNoText = 17;
constexpr int ActList = 18;
// The list report of alert type t is report t + 17.
constexpr int ListReportOffset = 17;

// The definition fields that hand the alert's dates to the list reports.
constexpr int StartDateFieldId = 10;
constexpr int EndDateFieldId = 20;
// EditLetter uses this id twice: to open the letters screen and to find it again among the open
// screens.
constexpr int LettersFormId = 9;
// The tool tips' lines wrap at this width, in pixels.
constexpr qint32 BubbleWidth = 400;
constexpr int AlertTypesFormId = 16;

// Leaves the string id on the widget as a dynamic property and sets no text itself, so a label has
// no useful size until its text is in place.
void Tag(QWidget* w, qint32 id)
{
    w->setProperty(cmnResource::TagProperty, id);
}

// The palette and the font are copied, changed and set back, so only this label takes the bold
// highlight look. The caller keeps the result in headings, where its index pairs it with a rule.
QLabel* HeadingLabel(QWidget* parent, qint32 id, qint64 left, qint64 top)
{
    auto* l = new QLabel(parent);
    Tag(l, id);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, l->palette().color(QPalette::Highlight));
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    twips::Place(l, left, top);
    return l;
}

// The left end given here is provisional: BuildScreen moves it to the right when the heading's
// text reaches further.
QFrame* Rule(QWidget* parent, qint64 left, qint64 top, qint64 width)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    twips::Place(line, left, top, width, 45);
    return line;
}

QComboBox* DropDown(QWidget* parent, const char* name, qint64 left, qint64 top, qint64 width)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    twips::Place(c, left, top, width);
    // Place was given no height, so the height comes from the size hint, which follows the font in
    // use.
    c->resize(c->width(), c->sizeHint().height());
    return c;
}

QLabel* CaptionLabel(QWidget* parent, qint32 id, qint64 left, qint64 top)
{
    auto* l = new QLabel(parent);
    Tag(l, id);
    twips::Place(l, left, top);
    return l;
}

QPushButton* Button(QWidget* parent, const char* name, qint32 id, qint64 left, qint64 top, qint64 width,
                    qint64 height)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    Tag(b, id);
    twips::Place(b, left, top, width, height);
    return b;
}

// Gives 0 when nothing is chosen, so callers can pass the result on without testing the index.
// Where an entry is required, DoAction tests the index itself first.
qint64 SelectedId(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : basCombo::ItemId(c, c->currentIndex());
}

// The menu belongs to the main window and is reached through an optional service. Without that
// service the result is null, which both callers test for.
QAction* MenuItem(const char* name)
{
    const formengine::Services& s = formengine::services();
    return s.MenuItem ? s.MenuItem(QLatin1String(name)) : nullptr;
}

void ShowMenuItem(const char* name, bool visible)
{
    if (QAction* a = MenuItem(name))
        a->setVisible(visible);
}

// Any answer other than Yes counts as a no.
bool Ask(qint32 id)
{
    return zx::MsgBox(quorvel::GetResourceString(id), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
           == zx::mb::Yes;
}

}  // namespace

// Creates and places the widgets and connects their signals, but reads no data; the texts, value
// lists and alerts come in BuildScreen. The action and status buttons start disabled until a row
// change decides on them.
frmAlerts::frmAlerts(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmAlerts"));
    setPFormId(FormId);
    // Without tracking, mouseMoveEvent would come only while a button is held down.
    setMouseTracking(true);
    twips::SetWidth(this, 10800);
    twips::SetHeight(this, 7400);

    // Places in twips, roomier than the old 8-point design so every text shows
    // whole with today's fonts.
    headings << HeadingLabel(this, txt::ViewOptions, 120, 60);
    // Each rule is appended right after its heading, because BuildScreen matches the two lists by
    // index. A new heading without a rule would shift all later pairs.
    rules << Rule(this, 1300, 180, 3800);
    CaptionLabel(this, txt::Type, 240, 375);
    cboViewType = DropDown(this, "cboViewType", 1800, 330, 3300);
    CaptionLabel(this, txt::Status, 240, 795);
    cboViewStatus = DropDown(this, "cboViewStatus", 1800, 750, 2200);
    CaptionLabel(this, txt::ContactMethod, 240, 1215);
    cboViewMethod = DropDown(this, "cboViewMethod", 1800, 1170, 2200);

    headings << HeadingLabel(this, txt::Action, 5400, 60);
    rules << Rule(this, 6100, 180, 4550);
    // The ordinary action controls share this parent so that RowChange can swap them for
    // cmdCustomAction with one hide and one show.
    picActions = new QWidget(this);
    picActions->setObjectName(QStringLiteral("picActions"));
    twips::Place(picActions, 5400, 330, 5300, 1260);
    CaptionLabel(picActions, txt::Type, 30, 45);
    cboAction = DropDown(picActions, "cboAction", 900, 0, 2900);
    cmdDoAction = Button(picActions, "cmdDoAction", txt::DoAction, 3900, 0, 1300, 360);
    cmdDoAction->setEnabled(false);
    CaptionLabel(picActions, txt::Letter, 30, 465);
    cboLetter = DropDown(picActions, "cboLetter", 900, 420, 2900);
    cmdEditLetter = Button(picActions, "cmdEditLetter", txt::EditLetter, 3900, 420, 1300, 360);
    chkPreview = new QCheckBox(picActions);
    chkPreview->setObjectName(QStringLiteral("chkPreview"));
    Tag(chkPreview, txt::PreviewFirst);
    // Preview is on at the start, so a first run shows the report instead of printing it, and
    // print then does not mark the action as completed.
    chkPreview->setChecked(true);
    twips::Place(chkPreview, 900, 855, 1750, 330);
    CaptionLabel(picActions, txt::AddressTo, 2700, 885);
    cboAddress = DropDown(picActions, "cboAddress", 3900, 840, 1300);

    // Lies over the area of picActions; RowChange shows one of the two and hides the other.
    cmdCustomAction = Button(this, "cmdCustomAction", txt::DoAction, 7200, 600, 1800, 420);
    cmdCustomAction->hide();

    headings << HeadingLabel(this, txt::SetStatusTo, 5400, 1620);
    rules << Rule(this, 6900, 1740, 3750);
    cmdCancel = Button(this, "cmdCancel", txt::Cancelled, 5500, 1920, 1600, 390);
    cmdComplete = Button(this, "cmdComplete", txt::Completed, 7200, 1920, 1600, 390);
    cmdAwaiting = Button(this, "cmdAwaiting", txt::Awaiting, 8900, 1920, 1750, 390);
    for (QPushButton* b : {cmdCancel, cmdComplete, cmdAwaiting})
        b->setEnabled(false);
    grdAlert = new FlexGrid(this);
    grdAlert->setObjectName(QStringLiteral("grdAlert"));
    twips::Place(grdAlert, 60, 2460, 10500, 1800);
    lblAlertDetails = CaptionLabel(this, txt::AlertDetails, 75, 4350);
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(QStringLiteral("grdDetails"));
    twips::Place(grdDetails, 60, 4600, 10500, 1770);

    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    twips::SetHeight(picButtons, 780);
    // The three buttons all start at left 0; LayOutGrids spreads them out from the right edge.
    cmdConfigure = Button(picButtons, "cmdConfigure", txt::Configure, 0, 105, 2200, 585);
    cmdRefresh = Button(picButtons, "cmdRefresh", txt::Refresh, 0, 105, 1500, 585);
    cmdClose = Button(picButtons, "cmdClose", txt::Close, 0, 105, 1500, 585);

    // The hidden design-time member of the definition fields' family.
    auto* txtTemplate = new QLineEdit(this);
    txtTemplate->setObjectName(QStringLiteral("txtData_999"));
    txtTemplate->hide();

    // An item view receives its mouse events on its viewport, so the filter has to sit there and
    // not on the grid itself.
    grdAlert->viewport()->installEventFilter(this);
    // Fires for rows set by code as well as by the user, which is why code that moves the row for
    // its own ends sets m_inRowChange first.
    connect(grdAlert->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RowChange(); });
    // A click on the row already current runs the row change again (a new row has run it).
    const auto clickedAgain = [this] {
        // With row 2 current, a click on row 3 clears the flag at the press, runs RowChange
        // through the selection change, and finds the flag set here, so nothing runs twice. A
        // click on row 2 itself changes no row, leaves the flag clear and runs RowChange from
        // here.
        if (!m_rowChangedSincePress)
            RowChange();
    };
    connect(grdAlert, &QAbstractItemView::clicked, this, clickedAgain);
    connect(grdAlert, &QAbstractItemView::doubleClicked, this, clickedAgain);

    // m_loading is set while BuildScreen fills the filter lists, so that no reload starts with the
    // filters half ready.
    auto reloadUnlessLoading = [this] {
        if (!m_loading)
            GetAlerts();
    };
    connect(cboViewType, &QComboBox::activated, this, reloadUnlessLoading);
    connect(cboViewStatus, &QComboBox::activated, this, reloadUnlessLoading);
    connect(cboViewMethod, &QComboBox::activated, this, reloadUnlessLoading);
    // The activated signal comes from a choice by the user, even of the entry already chosen, and
    // not from setCurrentIndex. Code that sets the action must therefore call ActionChoice itself.
    connect(cboAction, &QComboBox::activated, this, [this] { ActionChoice(); });
    connect(cmdDoAction, &QPushButton::clicked, this, [this] { DoAction(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelAlert(); });
    connect(cmdComplete, &QPushButton::clicked, this, [this] { CompleteAlert(); });
    connect(cmdAwaiting, &QPushButton::clicked, this, [this] { AwaitingActionAlert(); });
    connect(cmdCustomAction, &QPushButton::clicked, this, [this] { CustomAction(); });
    connect(cmdEditLetter, &QPushButton::clicked, this, [this] { EditLetter(); });
    connect(cmdConfigure, &QPushButton::clicked, this, [] {
        basFormSetup::Trap(kModule, QStringLiteral("cmdConfigure Click"), 1,
                           [] { shell::services().LoadForm(AlertTypesFormId, EditView, QString(), QString()); });
    });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { ScreenWindow()->close(); });
}

frmAlerts::~frmAlerts() = default;

// A status outside the three known ones gives an invalid colour, which GetAlerts takes as a sign
// to leave the cell's style alone.
QColor frmAlerts::StatusColour(int status)
{
    switch (status) {
    case AwaitingAction: return QColor(0, 192, 0);
    case Completed: return QColor(255, 0, 0);
    case Cancelled: return QColor(128, 128, 128);
    default: return QColor();
    }
}

// An empty key means that the method has no picture at all; GetAlerts then shows neither an icon
// nor the plain marker.
QString frmAlerts::ContactPictureKey(int method)
{
    switch (method) {
    case Email: return QStringLiteral("Email");
    case Phone: return QStringLiteral("Phone");
    case Post: return QStringLiteral("Post");
    case Backup: return QStringLiteral("Backup");
    default: return QString();
    }
}

// Works in a fixed order: texts and icons, the record screen, the value lists, the layout, and
// last the alerts, which need the filters chosen. False means the screen could not be built; a
// value list that fails to load still gives true.
bool frmAlerts::BuildScreen()
{
    // The list's and the grids' tool tips take several lines.
    BubbleTips::BubbleInstall();
    BubbleTips::BubbleSetMaxWidth(BubbleWidth);
    setPObjectName(quorvel::GetResourceString(txt::ObjectName));
    const bool built = basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
        SetCaption(pObjectName());
        // Labels take the size of their texts; a heading's rule starts after it.
        for (QLabel* l : findChildren<QLabel*>())
            l->adjustSize();
        // The right end stays near its place while the left end moves clear of the text. A rule
        // from x 120 to a right edge of 400, beside a heading ending at 140, gets left 146 and
        // width 254. If the text passes the rule's end, the width becomes 0 instead of negative.
        for (qsizetype i = 0; i < headings.size() && i < rules.size(); ++i) {
            const int right = rules[i]->geometry().right();
            const int left = qMax(rules[i]->x(), headings[i]->geometry().right() + 6);
            rules[i]->setGeometry(left, rules[i]->y(), qMax(0, right - left), rules[i]->height());
        }
        cmdCancel->setToolTip(quorvel::GetResourceString(txt::TipCancelled));
        cmdComplete->setToolTip(quorvel::GetResourceString(txt::TipCompleted));
        cmdAwaiting->setToolTip(quorvel::GetResourceString(txt::TipAwaiting));
        cmdConfigure->setToolTip(quorvel::GetResourceString(txt::TipConfigure));
        const formengine::Services& s = formengine::services();
        // The icon service is optional; without it the buttons show their texts alone.
        if (s.ToolbarIcon) {
            cmdConfigure->setIcon(s.ToolbarIcon(QStringLiteral("View")));
            cmdRefresh->setIcon(s.ToolbarIcon(QStringLiteral("Refresh")));
            cmdClose->setIcon(s.ToolbarIcon(QStringLiteral("Close")));
        }
    });
    if (!built)
        return false;
    RecordScreenPlan plan;
    plan.reports = true;
    plan.toolbar = false;
    // Only the alert grid is in the plan. The details grid has columns that depend on the alert
    // type, so RowChange sets it up for each awaiting alert.
    plan.grids = {{grdAlert, 0, 0}};
    GridMap.Dimension(5, 0);
    if (!BuildRecordScreen(plan))
        return false;
    // The engine names a screen after its first object; this one keeps its own name.
    setPObjectName(quorvel::GetResourceString(txt::ObjectName));
    // The built size becomes the smallest size allowed; resizeEvent enforces it once the screen is
    // loaded.
    m_minWidth = width();
    m_minHeight = height();
    // The screen became the current form at the start of its load: the record
    // menu of the screen current before it does nothing here.
    if (!basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
            PlaceChildWindow();
            basFormSetup::DisableMainMenuActions();
        }))
        return false;

    bool ok = true;
    {
        m_loading = true;
        const struct {
            QComboBox* cbo;
            int list;
        } views[] = {{cboViewType, ListAlertTypes}, {cboViewStatus, ListStatuses}, {cboViewMethod, ListMethods}};
        // Each filter starts on its first entry. A failed load leaves ok false and ends the loop,
        // and the later loads are then skipped, but m_loading is still cleared below.
        for (const auto& v : views) {
            if (!(ok = basCombo::LoadComboValues(v.cbo, QStringLiteral("g_SelectSystemValues"), true, v.list,
                                                 std::nullopt, true)))
                break;
            v.cbo->setCurrentIndex(0);
        }
        // No action is chosen at first; RowChange selects the default action of the current alert.
        if (ok && (ok = basCombo::LoadComboValues(cboAction, QStringLiteral("g_SelectSystemValues"), true, ListActions)))
            cboAction->setCurrentIndex(-1);
        m_loading = false;
        // Can run after m_loading is cleared, since no reload hangs on the address list.
        if (ok && (ok = basCombo::LoadComboValues(cboAddress, QStringLiteral("g_SelectSystemValues"), true,
                                                  ListAddressTo)))
            cboAddress->setCurrentIndex(cboAddress->count() > 0 ? 0 : -1);
    }
    if (!ok)
        return true;  // the list's failure was reported; the screen stays without its alerts
    // Located once here; DoAction writes the alert's dates through these two indexes before it
    // prints a list report.
    mStartDateIndex = basFormActions::LocateByFieldId(*this, StartDateFieldId);
    mEndDateIndex = basFormActions::LocateByFieldId(*this, EndDateFieldId);
    LayOutGrids();
    GetAlerts();
    return true;
}

// Reads the alerts for the chosen filters, fills and colours the grid, makes row 1 current and
// runs one row change. The result is false when the read or the fill failed, which
// ShowAlertAsStored uses to avoid searching a list that was not renewed.
bool frmAlerts::GetAlerts()
{
    zx::BusyPointer busy;
    return basFormSetup::Trap(kModule, QStringLiteral("GetAlerts"), 1, [this] {
        AppDbSql& db = *basMain::Session().objAppDbSql;
        // Copied into locals before the read starts, so the whole query works on one set of filter
        // values.
        const int type = int(SelectedId(cboViewType)), status = int(SelectedId(cboViewStatus)),
                  method = int(SelectedId(cboViewMethod));
        // The fill and the colouring move the current cell; the row change runs once, at the end.
        m_inRowChange = true;
        // Clears the flag on every way out. If an exception left it set, RowChange would return at
        // once from then on and the screen would stop following the current row.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_inRowChange};
        // The rows go to the grid as they are read. A failed read is this
        // screen's failure, reported here once with the grid untouched; the
        // fill reports only its own.
        std::exception_ptr readError;
        const qint64 shown = basGrid::FillGenericGridFromRows(grdAlert, [&](const auto& onRow) {
            // Tells whose failure an exception is. Thrown while onRow runs, it finds the flag true
            // and goes on to the fill unchanged; thrown by the query itself, before, between or
            // after rows, it finds the flag false and is kept in readError.
            bool inFill = false;
            try {
                db.SelectAlerts(type, status, method, [&](const cmnDbExecute::RowView& row) {
                    inFill = true;
                    onRow(row);
                    inFill = false;
                });
            } catch (...) {
                if (inFill)
                    throw;
                readError = std::current_exception();
                // Leaves the fill by an exception carrying the Ignored number, in place of the
                // real one that was just stored.
                throw zx::ZXError(basFormSetup::errnum::Ignored, QString(), quorvel::ProductName);
            }
        });
        // Tested before the row count, so that the outer Trap gets the real cause and not the
        // general message below.
        if (readError)
            std::rethrow_exception(readError);
        if (shown < 0)
            zx::Raise(5, QStringLiteral("The alerts could not be listed"), quorvel::ProductName);
        // An empty list still has two grid rows, the heading row 0 and one blank row, so the row
        // count alone cannot tell it from a list of one alert. The blank id decides.
        const bool empty = grdAlert->Rows() == 2 && grdAlert->TextMatrix(1, ColId).isEmpty();
        if (empty) {
            // RowChange leaves the action and status controls as they are on a row without an id,
            // so they have to be switched off here.
            EnableActionControls(false, false, false, false);
            for (QPushButton* b : {cmdCancel, cmdComplete, cmdAwaiting})
                b->setEnabled(false);
            for (const char* item : {"mnuAlertRightDoAction", "mnuAlertRightBar1", "mnuAlertRightCancel",
                                     "mnuAlertRightComplete", "mnuAlertRightAwaiting", "mnuAlertRightBar2"})
                ShowMenuItem(item, false);
        } else {
            // Each row's cells are coloured in the grid's model, without moving the
            // current cell to them; the views are told once, at the end.
            const formengine::Services& s = formengine::services();
            FlexGridModel* model = grdAlert->gridModel();
            QPixmap marker;
            QHash<int, QPixmap> pictures;  // by contact method
            // Makes each method's picture once and keeps it for the other rows. An empty picture
            // is stored too, so a method without a key is looked up only once.
            const auto pictureOf = [&](int method) {
                const auto it = pictures.constFind(method);
                if (it != pictures.cend())
                    return *it;
                QPixmap picture;
                const QString key = ContactPictureKey(method);
                if (!key.isEmpty() && s.ToolbarIcon)
                    picture = s.ToolbarIcon(key).pixmap(16, 16);
                if (!key.isEmpty() && picture.isNull()) {
                    // Without the main window's pictures: a plain marker, so the method still shows.
                    if (marker.isNull()) {
                        marker = QPixmap(12, 12);
                        marker.fill(Qt::darkGray);
                    }
                    picture = marker;
                }
                pictures.insert(method, picture);
                return picture;
            };
            bool pictured = false;
            for (int r = 1; r < grdAlert->Rows(); ++r) {
                const int status = grdAlert->TextMatrix(r, ColStatus).toInt();
                const QColor colour = StatusColour(status);
                if (colour.isValid())
                    model->setCellStyle(r, ColStatusName, colour, Qt::white, model->bold(r, ColStatusName));
                // Only an alert awaiting action shows how to make contact; for a completed or
                // cancelled one the picture is taken away.
                if (status == AwaitingAction) {
                    model->setCellPicture(r, ColContactPic, pictureOf(grdAlert->TextMatrix(r, ColMethod).toInt()));
                    pictured = true;
                } else if (status == Completed || status == Cancelled) {
                    model->setCellPicture(r, ColContactPic, QPixmap());
                }
            }
            if (pictured)
                grdAlert->SetCellPictureAlignment(4);
            model->stylesChanged();
        }
        // Still under the flag, so moving to the first row and column starts no row change of its
        // own.
        grdAlert->SetRow(1);
        grdAlert->SetCol(ColId);
        // Reset acts only at the end of the block, which is too late here: with the flag still
        // set, RowChange would return without doing anything.
        m_inRowChange = false;
        RowChange();
    });
}

// Finds dates by their shape, since the grid holds plain text: 19 characters with a dash at index
// 4 and a space at index 10, as in yyyy-mm-dd hh:mm:ss. Other cells stay as they are, and the
// heading row is skipped.
void frmAlerts::ShowDatesAsDates(FlexGrid* grid)
{
    // The database keeps dates as text; the details show them as the user's dates.
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) {
            const QString text = grid->TextMatrix(r, c);
            if (text.size() == 19 && text.at(4) == QLatin1Char('-') && text.at(10) == QLatin1Char(' '))
                grid->SetTextMatrix(r, c, LetterMerge::ValueText(text));
        }
}

// Taken from the grid and not from the database, because the update and the action check need the
// status the user was looking at. A blank cell gives 0.
int frmAlerts::CurrentStatus() const
{
    return grdAlert->TextMatrix(grdAlert->Row(), ColStatus).toInt();
}

void frmAlerts::EnableActionControls(bool bAction, bool bLetter, bool bPreview, bool bAddress)
{
    cboAction->setEnabled(bAction);
    // Needs a chosen action as well as permission, as there would be nothing to run otherwise.
    cmdDoAction->setEnabled(bAction && cboAction->currentIndex() >= 0);
    cboLetter->setEnabled(bLetter);
    chkPreview->setEnabled(bPreview);
    cboAddress->setEnabled(bAddress);
    basFormSetup::ControlEnableColours(cboAction, CtlType::Combo, cboAction->isEnabled());
    basFormSetup::ControlEnableColours(cboLetter, CtlType::Combo, bLetter);
    basFormSetup::ControlEnableColours(cboAddress, CtlType::Combo, bAddress);
}

// Brings the details, the action controls, the status buttons and the popup menu into line with
// the current row. It can write to the database: it corrects a stored item count, and it cancels
// an alert without items if the user agrees.
void frmAlerts::RowChange()
{
    // Stops nested runs, since the work below moves the grid's selection, and also the runs caused
    // by code that sets the flag itself.
    if (m_inRowChange)
        return;
    // Set after the test above, so that a call that was held back does not count as a row change
    // and a click can still run it.
    m_rowChangedSincePress = true;
    m_inRowChange = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inRowChange};
    basFormSetup::Trap(kModule, QStringLiteral("grdAlert RowColChange"), 1, [this] {
        const int row = grdAlert->Row();
        // A grid without alerts keeps one blank row, which has no id and so no details to look up.
        if (row < 1 || grdAlert->TextMatrix(row, ColId).isEmpty()) {
            basGrid::ResetGrid(grdDetails);
        } else {
            // These four members stay in step with the current row; ActionChoice loads letters by
            // the type, and DoAction finds its recipients by all four.
            mAlertType = grdAlert->TextMatrix(row, ColType).toInt();
            mAlertMethod = grdAlert->TextMatrix(row, ColMethod).toInt();
            mAlertStartDate = zx::DbValue::ReadUserDate(grdAlert->TextMatrix(row, ColStartDate));
            mAlertEndDate = zx::DbValue::ReadUserDate(grdAlert->TextMatrix(row, ColEndDate));
            const int status = grdAlert->TextMatrix(row, ColStatus).toInt();
            if (status == AwaitingAction) {
                QString select, order;
                // Done again for each row because the columns depend on the alert type, and before
                // the fill, which needs them in place.
                if (!basFormSetup::SetupFormGrid(*this, Name(), FormId, grdDetails, select, order, GridMap, mAlertType))
                    return;
                // The last argument is 0 here, where no action is involved; DoAction passes the
                // chosen action in that place.
                zx::Recordset rs = basMain::Session().objAppDbSql->GetAlertDetails(mAlertType, mAlertMethod,
                                                                                   mAlertStartDate, mAlertEndDate, 0);
                basGrid::FillGenericGridFromRecordset(grdDetails, rs);
                ShowDatesAsDates(grdDetails);
                // The heading row is not an item: a grid of 4 rows holds 3 items. An empty result
                // also leaves a count of 1, with a blank first cell, and so has to be told apart
                // by that cell.
                const qint64 count = grdDetails->Rows() - 1;
                if (count == 1 && grdDetails->TextMatrix(1, 0).isEmpty()) {
                    if (Ask(txt::AskCancelEmpty)) {
                        // The reload runs the row change of the row then current.
                        m_inRowChange = false;
                        // The current row may be another one after this call, so the rest of the
                        // function, which works on the old row's values, must not run.
                        CancelAlert();
                        return;
                    }
                } else if (QString::number(count) != grdAlert->TextMatrix(row, ColNbrItems)) {
                    // The list held a different number from the items just found. If the cell says
                    // 5 and 3 were found, 3 is stored for the alert.
                    const qint64 alertId = grdAlert->TextMatrix(row, ColId).toLongLong();
                    if (!basMain::Session().objAppDbSql->UpdateAlertNbrItems(alertId, count))
                        return;
                    // The cell follows only after the database took the new count, so the list
                    // does not show a number that was not stored.
                    grdAlert->SetTextMatrix(row, ColNbrItems, QString::number(count));
                }
            } else {
                basGrid::ResetGrid(grdDetails);
            }
            // A backup alert has no recipients or letters, so its single button takes the place of
            // the action controls.
            if (mAlertType == BackupAlert) {
                cmdCustomAction->setText(quorvel::GetResourceString(txt::DoBackup));
                cmdCustomAction->show();
                picActions->hide();
            } else {
                cmdCustomAction->hide();
                picActions->show();
                if (status == AwaitingAction || status == Completed) {
                    cboAction->setEnabled(true);
                    // If no entry has this id, the action chosen for the previous row stays
                    // selected.
                    const qint64 defaultAction = grdAlert->TextMatrix(row, ColDefaultAction).toLongLong();
                    for (int i = 0; i < cboAction->count(); ++i)
                        if (basCombo::ItemId(cboAction, i) == defaultAction)
                            cboAction->setCurrentIndex(i);
                    // Selecting by code sends no activated signal, so this call sets the dependent
                    // controls. It is also needed when the action stays the same, because the
                    // letters depend on the alert type.
                    ActionChoice();
                } else {
                    EnableActionControls(false, false, false, false);
                }
            }
            basFormSetup::ControlEnableColours(cboAction, CtlType::Combo, cboAction->isEnabled());
            // An alert can be cancelled or completed only while it awaits action.
            cmdCancel->setEnabled(status == AwaitingAction);
            cmdComplete->setEnabled(status == AwaitingAction);
            // A closed alert can be opened again while its period still runs: an end date of today
            // allows it, yesterday's does not, and neither does a missing end date.
            cmdAwaiting->setEnabled((status == Completed || status == Cancelled) && mAlertEndDate.isValid()
                                    && mAlertEndDate.date() >= zx::Clock::Today());
        }
        // Comes after the buttons are set, since the menu items copy their enabled state.
        SyncPopupMenu();
        const int col = grdAlert->Col();
        grdAlert->SetRowSel(grdAlert->Row());
        // Stretches the selection from the current cell at least as far as the status column. A
        // current column further to the right is kept.
        grdAlert->SetColSel(qMax(col, int(ColStatus)));
    });
}

// The popup menu has no rules of its own: its items follow the buttons, and each separator shows
// only with the items it belongs to. It must run after each change to those buttons.
void frmAlerts::SyncPopupMenu()
{
    // A backup alert has its own button instead of the actions.
    const bool doAction = cmdDoAction->isEnabled() && grdAlert->Row() >= 1
                          && !grdAlert->TextMatrix(grdAlert->Row(), ColId).isEmpty() && mAlertType != BackupAlert;
    ShowMenuItem("mnuAlertRightDoAction", doAction);
    ShowMenuItem("mnuAlertRightBar1", doAction);
    ShowMenuItem("mnuAlertRightCancel", cmdCancel->isEnabled());
    ShowMenuItem("mnuAlertRightComplete", cmdComplete->isEnabled());
    ShowMenuItem("mnuAlertRightAwaiting", cmdAwaiting->isEnabled());
    ShowMenuItem("mnuAlertRightBar2", cmdCancel->isEnabled() || cmdComplete->isEnabled() || cmdAwaiting->isEnabled());
}

// Sets which controls the chosen action needs. An email takes a letter only, a print without text
// takes preview and address, a list takes preview alone, and the two letter actions take all
// three.
void frmAlerts::ActionChoice()
{
    basFormSetup::Trap(kModule, QStringLiteral("cboAction Click"), 1, [this] {
        if (cboAction->currentIndex() < 0) {
            cmdDoAction->setEnabled(false);
            cboLetter->setEnabled(false);
            chkPreview->setEnabled(false);
            cboAddress->setEnabled(false);
        } else {
            cmdDoAction->setEnabled(true);
            const qint64 action = SelectedId(cboAction);
            bool letter = true, preview = true, address = true;
            if (action == ActEmail)
                preview = address = false;
            else if (action == ActNoText)
                letter = false;
            else if (action == ActList)
                letter = address = false;
            cboLetter->setEnabled(letter);
            chkPreview->setEnabled(preview);
            cboAddress->setEnabled(address);
            if (letter) {
                // Loaded anew each time, because the choice depends on the current alert's type.
                // When no letter is needed the old entries stay in the disabled list, so other
                // code tests isEnabled before it reads the choice.
                if (!basCombo::LoadComboValues(cboLetter, QStringLiteral("SelectLettersByType"), false, mAlertType))
                    return;
                cboLetter->setCurrentIndex(cboLetter->count() > 0 ? 0 : -1);
            }
        }
        basFormSetup::ControlEnableColours(cboLetter, CtlType::Combo, cboLetter->isEnabled());
        basFormSetup::ControlEnableColours(cboAddress, CtlType::Combo, cboAddress->isEnabled());
    });
    // Outside the Trap, so the menu is matched to the buttons even after an early return or a
    // failure above.
    SyncPopupMenu();
}

// Stores the new status for the current alert and reads the list again. True means that both steps
// worked; a refusal or an error leaves the result false.
bool frmAlerts::UpdateAlertStatus(int iNewStatus)
{
    bool result = false;
    basFormSetup::Trap(kModule, QStringLiteral("UpdateAlertStatus"), 1, [&] {
        const qint64 alertId = grdAlert->TextMatrix(grdAlert->Row(), ColId).toLongLong();
        basMain::SessionState& s = basMain::Session();
        // Only from the status the user sees.
        try {
            if (!s.objAppDbSql->UpdateAlertStatus(alertId, iNewStatus, s.iUserId, CurrentStatus()))
                return;
        } catch (const std::exception& e) {
            // A false answer means the exception was not a refusal this helper deals with, so it
            // goes on to the Trap. The callback lets the list be read again, so the user sees the
            // alert as it now stands.
            if (!formengine::ShowStoredRefusal(e, [&] { ShowAlertAsStored(alertId); }))
                throw;
            return;
        }
        // Moving to row 1 under the flag avoids a row change on the old rows; such a run could ask
        // a question or write a count just before the list is replaced.
        m_inRowChange = true;
        grdAlert->SetRow(1);
        m_inRowChange = false;
        result = GetAlerts();
    });
    return result;
}

// The list read again, the alert's row current (row 1 when the filters no
// longer show it).
void frmAlerts::ShowAlertAsStored(qint64 alertId)
{
    // Goes back to the first row without a row change, as the rows are about to be replaced.
    m_inRowChange = true;
    grdAlert->SetRow(1);
    m_inRowChange = false;
    if (!GetAlerts())
        return;
    for (int r = 1; r < grdAlert->Rows(); ++r)
        if (grdAlert->TextMatrix(r, ColId).toLongLong() == alertId) {
            // GetAlerts has already made row 1 current, and setting the same row again would send
            // no signal, so the row change is called directly. For another row SetRow brings it
            // about.
            if (grdAlert->Row() == r)
                RowChange();
            else
                grdAlert->SetRow(r);
            return;
        }
}

// Also called from RowChange when an awaiting alert turns out to have no items.
void frmAlerts::CancelAlert()
{
    basFormSetup::Trap(kModule, QStringLiteral("CancelAlert"), 1, [this] { UpdateAlertStatus(Cancelled); });
}

void frmAlerts::CompleteAlert()
{
    basFormSetup::Trap(kModule, QStringLiteral("CompleteAlert"), 1, [this] { UpdateAlertStatus(Completed); });
}

void frmAlerts::AwaitingActionAlert()
{
    basFormSetup::Trap(kModule, QStringLiteral("AwaitingActionAlert"), 1,
                       [this] { UpdateAlertStatus(AwaitingAction); });
}

// Runs the chosen action for the current alert: it confirms and checks the status, gathers the
// recipients, sends or prints, and at the end may offer to mark the alert as completed. Each
// failed or declined step returns early, so that offer is made only after the action went through.
void frmAlerts::DoAction()
{
    zx::BusyPointer busy;
    basFormSetup::Trap(kModule, QStringLiteral("DoAction"), 1, [this] {
        const int status = CurrentStatus();
        if (status == Completed && !Ask(txt::AskCompletedAlert))
            return;
        basMain::SessionState& s = basMain::Session();
        // Done only on the alert as the user saw it: one completed meanwhile
        // asks first at the next try.
        const qint64 alertId = grdAlert->TextMatrix(grdAlert->Row(), ColId).toLongLong();
        try {
            // The last argument is true when the user saw the alert as completed, which by this
            // point means they agreed to act on it again.
            s.objAppDbSql->CheckAlertAction(alertId, status, status == Completed);
        } catch (const std::exception& e) {
            if (!formengine::ShowStoredRefusal(e, [&] { ShowAlertAsStored(alertId); }))
                throw;
            return;
        }
        const int action = int(SelectedId(cboAction));
        // Cleared before the work, because the flag lives in the session and may still be true
        // from an earlier action.
        s.gActionCompleted = false;
        // Read afresh for the chosen action instead of taken from the details grid, which is blank
        // for a completed alert.
        zx::Recordset recipients =
            s.objAppDbSql->GetAlertDetails(mAlertType, mAlertMethod, mAlertStartDate, mAlertEndDate, action);
        const bool preview = chkPreview->isChecked();
        const auto noLetter = [] {
            zx::MsgBox(quorvel::GetResourceString(txt::NoLetter), zx::mb::Information, quorvel::ProductName);
        };
        // Passes 1 to preview and 2 to print directly. Only the direct way sets gActionCompleted
        // here, as a preview alone does not show that anything was printed.
        const auto print = [&](qint64 reportId) {
            if (!basFormActions::PrintFormReport(*this, reportId, preview ? 1 : 2, false, true, 0))
                return false;
            if (!preview)
                s.gActionCompleted = true;
            return true;
        };
        if (action == ActEmail) {
            if (cboLetter->currentIndex() < 0)
                return noLetter();
            const qint64 letterId = SelectedId(cboLetter);
            const bool sent = basMain::SendEmailLetters(recipients, letterId, mAlertType);
            // Done before the result is tested, so this screen becomes the current form again
            // whether or not the emails were sent.
            basFormSetup::SetCurrentForm(this);
            if (!sent)
                return;
        } else if (action == ActLetterPlain || action == ActLetterhead || action == ActNoText) {
            // Stays 0 for the action without text, where ActionChoice has disabled the letter
            // list.
            qint64 letterId = 0;
            if (cboLetter->isEnabled()) {
                if (cboLetter->currentIndex() < 0)
                    return noLetter();
                letterId = SelectedId(cboLetter);
            }
            // The letters must be generated before print, which gets only a report id and no
            // recipients.
            if (!basFormActions::GeneratePrintedLetters(recipients, letterId, mAlertType,
                                                        int(SelectedId(cboAddress)), action == ActNoText))
                return;
            if (!print(action))
                return;
        } else if (action == ActList) {
            if (!basFormActions::GeneratePrintedLetters(recipients, 0, 0, 2, true))
                return;
            const int row = grdAlert->Row();
            // The report takes its period from the definition fields, so both have to be filled
            // before it is printed.
            basFormActions::SetFieldValue(*this, mStartDateIndex, grdAlert->TextMatrix(row, ColStartDate));
            basFormActions::SetFieldValue(*this, mEndDateIndex, grdAlert->TextMatrix(row, ColEndDate));
            // List reports are numbered by alert type: type 3 gives report 3 + 17 = 20.
            if (!print(mAlertType + ListReportOffset))
                return;
        }
        // An alert already completed brings no question. The update reads the list again, so
        // nothing that relies on the old row may follow it.
        if (s.gActionCompleted && status != Completed && Ask(txt::AskComplete))
            UpdateAlertStatus(Completed);
    });
}

// The list is read again only when CheckForNewAlerts returns true; otherwise the grid and the
// current row stay as they were.
void frmAlerts::Refresh()
{
    zx::BusyPointer busy;
    basFormSetup::Trap(kModule, QStringLiteral("cmdRefresh Click"), 1, [this] {
        if (basMain::Session().objAppDbSql->CheckForNewAlerts(false))
            GetAlerts();
    });
}

void frmAlerts::CustomAction()
{
    // The main window's backup command asks, starts the backup program and closes.
    basFormSetup::Trap(kModule, QStringLiteral("cmdCustomAction Click"), 1, [] {
        // Without the main window's menu there is no such command, and the button does nothing.
        if (QAction* backup = MenuItem("mnuFileBackup"))
            backup->trigger();
    });
}

// Opens the letters screen and, when a letter is chosen in an enabled list, moves that screen to
// the same letter. Without a choice the screen just opens.
void frmAlerts::EditLetter()
{
    basFormSetup::Trap(kModule, QStringLiteral("cmdEditLetter Click"), 1, [this] {
        // Read before the other screen opens, so the choice is the one made when the button was
        // pressed.
        const qint64 letterId = cboLetter->isEnabled() && cboLetter->currentIndex() >= 0 ? SelectedId(cboLetter) : 0;
        if (!shell::services().LoadForm(LettersFormId, EditView, QString(), QString()))
            return;
        if (letterId == 0)
            return;
        const formengine::Services& s = formengine::services();
        if (!s.OpenScreens)
            return;
        // LoadForm gives back no screen, so the letters screen is looked for by its form id. The
        // search goes on after a match, and each open letters screen is moved to the letter.
        for (ScreenForm* screen : s.OpenScreens()) {
            if (!screen || screen->pFormId() != LettersFormId)
                continue;
            auto* list = screen->Widget()->findChild<RecordList*>(QStringLiteral("lstData"));
            if (!list)
                continue;
            for (int i = 0; i < list->count(); ++i) {
                if (list->key(i).toLongLong() == letterId) {
                    // Choosing the entry shows that letter.
                    list->setCurrentRow(i);
                    break;
                }
            }
        }
    });
}

// Makes the row under the pointer current before the menu opens, so that the menu items, set
// through RowChange, fit that row.
void frmAlerts::ShowPopupAt(const QPoint& gridPos)
{
    basFormSetup::Trap(kModule, QStringLiteral("grdAlert MouseUp"), 1, [&] {
        grdAlert->setFocus();
        const QModelIndex at = grdAlert->indexAt(gridPos);
        // Below the last row or beside the last column: the current row stays.
        if (at.isValid()) {
            // Row and column are set under the flag and followed by one row change, instead of one
            // for each move.
            m_inRowChange = true;
            // The model counts data rows from 0, while row 0 of the grid is the heading: model row
            // 0 is grid row 1.
            grdAlert->SetRow(at.row() + 1);
            grdAlert->SetCol(at.column());
            m_inRowChange = false;
            RowChange();
        }
        const formengine::Services& s = formengine::services();
        if (s.ShowPopupMenu)
            s.ShowPopupMenu(QStringLiteral("mnuAlertRight"), grdAlert->viewport()->mapToGlobal(gridPos));
    });
}

bool frmAlerts::eventFilter(QObject* watched, QEvent* event)
{
    // Starts a new click: the flag now tells whether this press changes the row. A double click
    // sends its second press as an event of its own kind, so both kinds are tested.
    if (watched == grdAlert->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_rowChangedSincePress = false;
    if (watched == grdAlert->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            // The popup opens on release. Returning true keeps the grid from handling the same
            // release again.
            ShowPopupAt(me->position().toPoint());
            return true;
        }
    }
    return DefinitionScreen::eventFilter(watched, event);
}

// Shares the height between the two grids above the button strip. The order matters: the strip
// comes first because the upper grid is measured from it, then the details grid below the upper
// one, then the label above the details.
void frmAlerts::LayOutGrids()
{
    if (isMinimized())
        return;
    if (picButtons)
        picButtons->setGeometry(0, height() - picButtons->height(), width(), picButtons->height());
    const int gap = twips::ToPixels(200, this);
    // Half of what is left between the grid's top and the strip, less the gap. With the top at
    // 160, the strip at 500 and a gap of 14 that is (500 - 160 - 14) / 2 = 163 pixels. It does not
    // go below 40.
    grdAlert->resize(width() - twips::ToPixels(330, this), qMax(40, (picButtons->y() - grdAlert->y() - gap) / 2));
    // Height 0 is temporary: the real height is worked out next from the new top position.
    grdDetails->setGeometry(grdAlert->x(), grdAlert->y() + grdAlert->height() + twips::ToPixels(350, this),
                            grdAlert->width(), 0);
    grdDetails->resize(grdDetails->width(),
                       qMax(40, height() - picButtons->height() - grdDetails->y() - twips::ToPixels(120, this)));
    lblAlertDetails->move(lblAlertDetails->x(), grdDetails->y() - twips::ToPixels(200, this) - 4);
    // The buttons keep their distance from the right edge.
    const int gapButtons = twips::ToPixels(100, this);
    // Places the buttons from right to left, with x as the free right edge. Starting at 700, with
    // a button 100 wide and a gap of 6, Close goes to 600 and the next button ends at 594.
    int x = width() - twips::ToPixels(120, this);
    for (QPushButton* b : {cmdClose, cmdRefresh, cmdConfigure}) {
        x -= b->width();
        b->move(x, b->y());
        x -= gapButtons;
    }
}

void frmAlerts::Activated()
{
    // Read before the base class handles the activation, so the test below tells whether the user
    // came from another screen. During loading BuildScreen disables the menu actions itself.
    const bool wasCurrent = basFormSetup::CurrentForm == this;
    DefinitionScreen::Activated();
    // Another screen's record menu items do nothing here.
    if (!wasCurrent && IsLoaded())
        basFormSetup::Trap(kModule, QStringLiteral("Form Activate"), 1, [] { basFormSetup::DisableMainMenuActions(); });
}

// Undoes the tool tip setup made in BuildScreen. An error there is swallowed, so that
// ReleaseFormCount still runs.
void frmAlerts::closeEvent(QCloseEvent* event)
{
    DefinitionScreen::closeEvent(event);
    try {
        BubbleTips::BubbleRemove();
    } catch (...) {
    }
    ReleaseFormCount();
}

void frmAlerts::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    if (IsLoaded() && (width() < m_minWidth || height() < m_minHeight)) {
        // Raises only the dimension that is too small. This resize brings its own resize event,
        // which does the layout, so the present one stops here.
        resize(qMax(width(), m_minWidth), qMax(height(), m_minHeight));
        return;
    }
    if (grdAlert && picButtons)
        LayOutGrids();
}

// Puts the ready text back in the status bar whenever the pointer moves over the screen itself.
// Only a ZXError is held back; other exceptions pass on.
void frmAlerts::mouseMoveEvent(QMouseEvent* event)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(txt::Ready));
    } catch (const zx::ZXError&) {
        // No main window (a test): nothing to tell.
    }
    DefinitionScreen::mouseMoveEvent(event);
}
