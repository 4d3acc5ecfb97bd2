/*
 * Runs the appointment calendar screen: it builds the controls, draws the chosen month, week or
 * day, and offers the actions that suit the current cell. Choosing a view, display or slot length,
 * or clicking a date, sets pending flags in Drawing and leads to mthAppt_SelChange, which has
 * Drawing build the content, paints it with paintGrid and puts the current cell back. The
 * selection rules then fill Items, from which applyItems sets buttons and menu entries and which
 * the mouse and key handlers consult. Form_Resize lays the screen out again when its size or the
 * grid's shape changes, so both paths share the remembered m_sized values and guard flags.
 */
#include "frmCalendar.h"

#include "AppDbSql.h"
#include "BubbleTips.h"
#include "Clock.h"
#include "DbValue.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "Session.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "basCombo.h"
#include "basFormSetup.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

using namespace calendar;

namespace {

QString Res(qint32 id)
{
    return CalendarText(id);
}

// The settings the drawing reads, from the session.
CalendarSettings SessionSettings()
{
    // Copied afresh for each drawing, so a slot length that cboTimeslots_Click has just put in the
    // session counts at the very next one without being handed on.
    const basMain::SessionState& s = basMain::Session();
    CalendarSettings c;
    c.WorkStartTime = s.sopWorkStartTime;
    c.WorkEndTime = s.sopWorkEndTime;
    for (int i = 0; i < 7; ++i)
        c.WorkDays[size_t(i)] = s.sopWorkDays[i];
    c.TimeFormatSid = s.sopTimeFormatSid;
    c.SlotMinutes = s.optCalendarTimeSlotMins;
    c.DefaultDisplay = s.optCalendarDisplay;
    c.Locale = QLocale();
    return c;
}

// Selects the entry whose id is `id` (raising its Click); false when none has it.
bool SelectById(QComboBox* cbo, qint64 id)
{
    // The combos' handlers hang on activated, which Qt emits for a user's choice and not for
    // setCurrentIndex. Selecting an entry here therefore runs no handler, and callers that want
    // the effect call the matching _Click method themselves when this returns true. Without a
    // match the current entry stays as it was.
    for (int i = 0; i < cbo->count(); ++i)
        if (basCombo::ItemId(cbo, i) == id) {
            cbo->setCurrentIndex(i);
            return true;
        }
    return false;
}

// The order is shared with the visible array in applyItems, which pairs name k with flag k: entry
// 3 is the first separator and takes Bar1, entry 11 takes Unavailable. The loop there runs over
// the length of this list, so a name added here needs its flag added there at the same place, or
// the flags are read past their end.
const char* const PopupNames[] = {
    "mnuCalRightNew",      "mnuCalRightEdit",       "mnuCalRightDelete",  "mnuCalRightBar1",
    "mnuCalRightComplete", "mnuCalRightCancelled",  "mnuCalRightDidntShow", "mnuCalRightBar2",
    "mnuCalRightViewPet",  "mnuCalRightViewCP",     "mnuCalRightBar3",    "mnuCalRightUnavailable",
    "mnuCalRightAvailable", "mnuCalRightHoliday",   "mnuCalRightWorkingDay", "mnuCalRightBar4",
};

}  // namespace

QColor frmCalendar::PaintedColour(quint32 colourNumber)
{
    // An invalid QColor means that the cell sets no colour of its own. These two numbers stand for
    // the ordinary background and text, so the grid keeps its own colours for them; the other
    // numbers are converted as they are.
    if (colourNumber == colour::WindowBackground || colourNumber == colour::ButtonText)
        return QColor();
    return ToQColor(colourNumber);
}

frmCalendar::frmCalendar(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent would
    // not put the status text back as the pointer merely passes over the screen.
    setMouseTracking(true);
    buildControls();
}

frmCalendar::~frmCalendar() = default;

// Creates the controls and connects them, but gives them no texts; loadTexts does that later and
// finds several of them by object name. The names are therefore part of the contract: a renamed
// label stays blank, and fraLegend is looked up and used directly by both loadTexts and fitLegend.
void frmCalendar::buildControls()
{
    mthAppt = new QCalendarWidget(this);
    mthAppt->setObjectName(QStringLiteral("mthAppt"));
    mthAppt->setFirstDayOfWeek(Qt::Monday);
    mthAppt->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mthAppt->setGridVisible(false);

    // The grooming panel: the combos, the day's notes and the legend.
    picTop = new QWidget(this);
    picTop->setObjectName(QStringLiteral("picTop_1"));
    auto* top = new QHBoxLayout(picTop);
    top->setContentsMargins(0, 0, 0, 0);
    auto* combos = new QGridLayout;
    auto label = [](QWidget* parent, const char* name) {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(picTop);
        c->setObjectName(QLatin1String(name));
        c->setMinimumContentsLength(12);
        // The notes beside them stretch: the combos keep the width of their
        // longest entry rather than give it up to the notes.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Minimum, c->sizePolicy().verticalPolicy());
        return c;
    };
    cboView = combo("cboView_1");
    cboDisplay = combo("cboDisplay");
    cboTimeslots = combo("cboTimeslots");
    cboReports = combo("cboReports_1");
    lblTimeslots = label(picTop, "lblTimeslots");
    combos->addWidget(label(picTop, "lblView"), 0, 0);
    combos->addWidget(cboView, 1, 0);
    combos->addWidget(label(picTop, "lblDisplay"), 2, 0);
    combos->addWidget(cboDisplay, 3, 0);
    combos->addWidget(lblTimeslots, 4, 0);
    combos->addWidget(cboTimeslots, 5, 0);
    // The report names are the longest entries: the Reports box runs under the
    // combos and the day's notes both, so it shows the longest name whole; the
    // Preview and Print buttons stand on its label's row.
    combos->addWidget(label(picTop, "lblReports"), 7, 0, Qt::AlignBottom);
    tbReports = new QToolBar(picTop);
    tbReports->setObjectName(QStringLiteral("tbReports"));
    tbReports->setIconSize(QSize(16, 16));
    for (const char* key : {"Preview", "Print"}) {
        QAction* a = tbReports->addAction(formengine::services().ToolbarIcon(QLatin1String(key)), QString());
        a->setObjectName(QLatin1String(key));
        // key points at a string literal, which lives as long as the program, so capturing the
        // bare pointer is enough. It is wrapped in a QByteArray because == on two char pointers
        // would compare addresses and not the characters.
        connect(a, &QAction::triggered, this, [this, key] {
            basFormSetup::Trap(pObjectName(), QStringLiteral("tbReports ButtonClick"), 1,
                               [&] { PrintReport(QByteArray(key) == "Preview" ? 1 : 2, false); });
        });
    }
    combos->addWidget(tbReports, 7, 1, Qt::AlignRight);
    combos->addWidget(cboReports, 8, 0, 1, 2);
    // Row 6 holds no combo, so the spare height collects there and the combos stay close together.
    // The notes box spans rows 1 to 6 and grows with it.
    combos->setRowStretch(6, 1);

    combos->addWidget(label(picTop, "lblDayNotes"), 0, 1);
    txtDayNotes = new QPlainTextEdit(picTop);
    txtDayNotes->setObjectName(QStringLiteral("txtDayNotes"));
    txtDayNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WidgetFactory::SetMemoKeys(txtDayNotes);
    txtDayNotes->installEventFilter(this);
    // The notes take the height the combos beside them leave; they do not
    // make the panel taller.
    txtDayNotes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    combos->addWidget(txtDayNotes, 1, 1, 6, 1);
    combos->setColumnStretch(1, 1);
    top->addLayout(combos, 1);

    auto* legend = new QGroupBox(picTop);
    legend->setObjectName(QStringLiteral("fraLegend"));
    auto* legendRows = new QGridLayout(legend);
    legendRows->setVerticalSpacing(2);
    const std::pair<quint32, int> samples[] = {
        {colour::Dog, 1313},         {colour::Cat, 1314},         {colour::OtherPet, 1315},
        {colour::Unavailable, 1316}, {colour::HolidayGrey, 1317}, {colour::NoShow, 1324},
    };
    int row = 0;
    for (const auto& [c, id] : samples) {
        auto* square = new QLabel(legend);
        square->setFixedSize(14, 14);
        square->setFrameShape(QFrame::Box);
        square->setAutoFillBackground(true);
        QPalette p = square->palette();
        p.setColor(QPalette::Window, ToQColor(c));
        square->setPalette(p);
        auto* text = label(legend, "lblLegend");
        // The legend's labels share one object name, so loadTexts cannot tell them apart by it;
        // the text number travels with each label as a property instead.
        text->setProperty("textId", id);
        legendRows->addWidget(square, row, 0);
        legendRows->addWidget(text, row, 1);
        ++row;
    }
    auto* alert = label(legend, "lblLegendAlert");
    alert->setProperty("textId", 1338);
    {
        QPalette p = alert->palette();
        p.setColor(QPalette::WindowText, ToQColor(colour::GroomAlert));
        alert->setPalette(p);
        QFont f = alert->font();
        f.setBold(true);
        alert->setFont(f);
    }
    legendRows->addWidget(alert, row, 0, 1, 2);
    top->addWidget(legend);

    // The button frame: the appointment toolbar and the action buttons.
    fraBtns = new QFrame(this);
    fraBtns->setObjectName(QStringLiteral("fraBtns_1"));
    fraBtns->setFrameShape(QFrame::StyledPanel);
    // Laid out in rows by arrangeButtons, as many as the width needs.
    auto* buttons = new QGridLayout(fraBtns);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(2);
    tbAppt = new QToolBar(fraBtns);
    tbAppt->setObjectName(QStringLiteral("tbToolBar"));
    tbAppt->setIconSize(QSize(16, 16));
    for (const char* key : {"New", "View", "Delete"}) {
        QAction* a = tbAppt->addAction(formengine::services().ToolbarIcon(QLatin1String(key)), QString());
        a->setObjectName(QLatin1String(key));
        // Disabled until a cell has been judged: applyItems switches the appointment buttons on
        // and off from Items after each drawing and each move of the current cell.
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, key] {
            basFormSetup::Trap(pObjectName(), QStringLiteral("tbToolBar ButtonClick"), 1, [&] {
                const QByteArray k(key);
                if (k == "New")
                    NewAppointment();
                else if (k == "View")
                    EditAppointment(true);
                else if (k == "Delete")
                    DeleteAppointment();
            });
        });
    }
    // The order in which controls join this list is the order in which arrangeButtons sets them
    // out, left to right and then row by row. The toolbar comes first.
    m_buttons.append(tbAppt);
    auto button = [&](const char* name, std::function<void()> click) {
        auto* b = new QPushButton(fraBtns);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, std::move(click));
        m_buttons.append(b);
        return b;
    };
    cmdComplete = button("cmdComplete", [this] { CompleteAppointment(); });
    cmdCancel = button("cmdCancel", [this] { CancelAppointment(); });
    cmdDidntShow = button("cmdDidntShow", [this] { DidntShowAppointment(); });
    cmdViewPet = button("cmdViewPet", [this] { ViewPetDetails(); });
    cmdViewCP = button("cmdViewCP", [this] { EditAppointment(false); });
    // Items is read at the click and not when the connection is made, so the argument follows the
    // current cell. The button is enabled when either Unavailable or Available is set, and the two
    // exclude each other (one needs an item id of 0, the other an id above 0), so false here means
    // that the cell is already a "U" entry.
    cmdUnavailable = button("cmdUnavailable", [this] { SetTimeUnavailable(Items.Unavailable); });
    cmdHoliday = button("cmdHoliday", [this] { MarkDayAsHoliday(); });

    grdAppt = new FlexGrid(this);
    grdAppt->setObjectName(QStringLiteral("grdAppt_1"));
    grdAppt->SetIndex(1);
    grdAppt->SetFixedCols(1);
    grdAppt->SetSelectionMode(FlexGrid::SelectionFree);
    grdAppt->setWordWrap(true);
    grdAppt->setTextElideMode(Qt::ElideNone);
    grdAppt->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Qt delivers key presses to the view itself but mouse events to its viewport, so eventFilter
    // has to watch both objects to see the two kinds.
    grdAppt->installEventFilter(this);
    grdAppt->viewport()->installEventFilter(this);
    connect(grdAppt, &FlexGrid::RowColChange, this, [this] { grdAppt_RowColChange(); });
    connect(grdAppt, &QAbstractItemView::doubleClicked, this, [this] { grdAppt_DblClick(); });

    // The strip along the bottom: the outside-hours list, Refresh and Close.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    lblOutsideHours = label(Picture1, "lblOutsideHours");
    lstOutsideHours = new QListWidget(Picture1);
    lstOutsideHours->setObjectName(QStringLiteral("lstOutsideHours"));
    lstOutsideHours->viewport()->installEventFilter(this);
    connect(lstOutsideHours, &QListWidget::itemClicked, this, [this] { lstOutsideHours_Click(); });
    connect(lstOutsideHours, &QListWidget::itemDoubleClicked, this, [this] { lstOutsideHours_DblClick(); });
    cmdRefresh = new QPushButton(Picture1);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setIcon(formengine::services().ToolbarIcon(QStringLiteral("Refresh")));
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    cmdClose = new QPushButton(Picture1);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setIcon(formengine::services().ToolbarIcon(QStringLiteral("Close")));
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QWidget*>(ScreenWindow()))
            frame->close();
    });

    connect(cboView, &QComboBox::activated, this, [this] { cboView_Click(); });
    connect(cboDisplay, &QComboBox::activated, this, [this] { cboDisplay_Click(); });
    connect(cboTimeslots, &QComboBox::activated, this, [this] { cboTimeslots_Click(); });
    // This signal also comes from the arrow keys and from setSelectedDate. mthAppt_SelChange
    // returns at once unless a refresh is pending, so such a change of date draws nothing by
    // itself; the click connected below sets the flag first and therefore draws, even when the
    // date clicked was already selected.
    connect(mthAppt, &QCalendarWidget::selectionChanged, this, [this] { mthAppt_SelChange(mthAppt->selectedDate()); });
    connect(mthAppt, &QCalendarWidget::clicked, this, [this](const QDate& date) {
        Drawing.RefreshPending = true;
        mthAppt_SelChange(date);
    });
    // The month on display changed: its days with appointments become bold.
    connect(mthAppt, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        basFormSetup::Trap(pObjectName(), QStringLiteral("mthAppt GetDayBold"), 1,
                           [&] { SetBoldApptDays(QDate(year, month, 1)); });
    });
}

void frmCalendar::loadTexts()
{
    for (QLabel* l : findChildren<QLabel*>()) {
        const QVariant id = l->property("textId");
        if (id.isValid())
            l->setText(Res(id.toInt()));
    }
    const std::pair<const char*, int> labels[] = {
        {"lblView", 927}, {"lblDisplay", 934}, {"lblTimeslots", 928}, {"lblReports", 987}, {"lblDayNotes", 933},
    };
    for (const auto& [name, id] : labels)
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            l->setText(Res(id));
    findChild<QGroupBox*>(QStringLiteral("fraLegend"))->setTitle(Res(1312));
    const std::tuple<QPushButton*, int, int> captions[] = {
        {cmdComplete, 910, 913}, {cmdCancel, 911, 914},      {cmdDidntShow, 912, 915}, {cmdViewPet, 924, 925},
        {cmdViewCP, 929, 930},   {cmdUnavailable, 916, 920}, {cmdHoliday, 918, 922},   {cmdRefresh, 1074, 0},
        {cmdClose, 1003, 0},
    };
    // A tip number of 0 means that the button gets no tool tip, as for Refresh and Close. The
    // captions of cmdUnavailable and cmdHoliday are just starting values, since the selection
    // rules and applyHoliday change them with the cell or day.
    for (const auto& [b, caption, tip] : captions) {
        b->setText(Res(caption));
        if (tip)
            b->setToolTip(Res(tip));
    }
    const QString appointment = Res(1220);
    ToolbarButton(QStringLiteral("New"))->setToolTip(Res(1028) + QLatin1Char(' ') + appointment);
    ToolbarButton(QStringLiteral("View"))->setToolTip(Res(1060) + QLatin1Char(' ') + appointment);
    ToolbarButton(QStringLiteral("Delete"))->setToolTip(Res(1082) + QLatin1Char(' ') + appointment);
    // Addressed by position: buildControls adds Preview first and Print second, and a change of
    // that order would swap the tips.
    tbReports->actions().at(0)->setToolTip(Res(1090));
    tbReports->actions().at(1)->setToolTip(Res(1031));
}

// Gives null for a key that no action carries. The callers use the result without testing it, so a
// key has to be one of the three that buildControls creates: New, View or Delete.
QAction* frmCalendar::ToolbarButton(const QString& key) const
{
    for (QAction* a : tbAppt->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

bool frmCalendar::BuildScreen()
{
    // While this is set, cboTimeslots_Click returns at once, so selecting the stored slot length
    // below neither writes it back to the session nor asks for another drawing.
    IsLoading = true;
    // The appointment cells' tool tips take several lines.
    BubbleTips::BubbleInstall();
    BubbleTips::BubbleSetMaxWidth(400);
    // Setting the date in the month calendar below can raise selectionChanged. With no refresh
    // pending that signal is ignored, and the first drawing waits until a view has been chosen.
    Drawing.RefreshPending = false;
    loadTexts();
    setPObjectName(Res(1310));
    SetCaption(Res(1310));
    if (!basFormSetup::SetupForm(*this, pFormId(), DefaultFieldId) || !basFormSetup::SetupFormReports(*this, pFormId()))
        return false;

    // Turns true at the end of the body, or at the early return for a list that did not load. If
    // an exception cuts the body short and Trap handles it, built is still false and the caller
    // learns that the screen did not open.
    bool built = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        basFormSetup::FillReportList(*this, cboReports);

        const QString list = QStringLiteral("g_SelectSystemValues");
        if (!basCombo::LoadComboValues(cboView, list, true, 8) || !basCombo::LoadComboValues(cboTimeslots, list, true, 17)
            || !basCombo::LoadComboValues(cboDisplay, list, true, 22)) {
            // The screen stays with the lists loaded so far, undrawn and uncounted.
            built = true;
            return;
        }
        // Loading may leave an entry selected, so the three lists start from none. While the
        // display has no entry, displayCheck finds nothing to correct, and the drawing started by
        // cboView_Click is told that no display is chosen. The display is selected last, so that
        // its own drawing has the view, the slot rows and the date in place.
        cboView->setCurrentIndex(-1);
        cboTimeslots->setCurrentIndex(-1);
        cboDisplay->setCurrentIndex(-1);
        mthAppt->setSelectedDate(zx::Clock::Today());

        basMain::SessionState& s = basMain::Session();
        // 0 is what chosenView gives when nothing is selected, and closeEvent can leave that value
        // in the session. The day view stands in for it.
        if (s.optCalendarView == 0)
            s.optCalendarView = ViewDay;
        if (SelectById(cboView, s.optCalendarView))
            cboView_Click();
        SelectById(cboTimeslots, s.optCalendarTimeSlotMins);
        cboTimeslots_Click();
        if (SelectById(cboDisplay, s.optCalendarDisplay))
            cboDisplay_Click();
        // Asked for here because currentPageChanged comes only when the month on show changes; a
        // calendar that already stands on today's month raises no signal and would show no bold
        // days.
        SetBoldApptDays(mthAppt->selectedDate());

        // The size the definitions gave is the smallest the window takes.
        QWidget* window = ScreenWindow();
        // expandedTo takes the larger value of each dimension, so the window can grow here but not
        // shrink: a window of 900 by 500 with a least size of 800 by 600 becomes 900 by 600.
        // DesignWidth and DesignHeight are read afterwards and so record the enlarged size.
        const QSize least = minimumSizeHint().expandedTo(size());
        window->resize(window->size().expandedTo(least));
        DesignWidth = twips::Width(window);
        DesignHeight = twips::Height(window);
        PlaceChildWindow();
        built = true;
    });
    IsLoading = false;
    return built;
}

// --- View, display, slot length and refresh ---------------------------------------

int frmCalendar::chosenView() const
{
    // What the list shows, 0 for no entry. It can run ahead of Drawing.CurrentView, which takes
    // this value in cboView_Click; until then drawings still use the previous view.
    return cboView->currentIndex() < 0 ? 0 : int(basCombo::ItemId(cboView, cboView->currentIndex()));
}

// Day notes can be displayed in the month view alone. In another view this tells the user, selects
// a different display and has cboDisplay_Click draw it, and returns true so that the caller need
// not draw again. The result is false when nothing had to be corrected.
bool frmCalendar::displayCheck()
{
    if (cboDisplay->currentIndex() < 0 || chosenView() == ViewMonth
        || basCombo::ItemId(cboDisplay, cboDisplay->currentIndex()) != DisplayDayNotes)
        return false;
    zx::MsgBox(quorvel::Message(5114), zx::mb::Information, quorvel::ProductName);
    // The session's display is the natural one to return to, but it may be the day notes
    // themselves. The fixed substitute then makes sure that the displayCheck inside
    // cboDisplay_Click passes, which ends the round of calls after one step.
    const int fallback = basMain::Session().optCalendarDisplay == DisplayDayNotes ? DisplayCustomerPet
                                                                                  : basMain::Session().optCalendarDisplay;
    // The new selection runs the display change, which draws.
    if (SelectById(cboDisplay, fallback))
        cboDisplay_Click();
    return true;
}

void frmCalendar::cboView_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboView Click"), 1, [&] {
        // The result is not needed here. A correction draws with the view still held in
        // Drawing.CurrentView, the previous one, so the newly chosen view has to be drawn below in
        // either case.
        displayCheck();
        Drawing.CurrentView = chosenView();
        const int view = Drawing.CurrentView;
        // paintGrid shows a message only when it differs from the last one. Forgetting it here
        // lets the same message appear again once the user has chosen a view anew.
        m_lastMessage.clear();
        if (view == ViewMonth || view == ViewWeek || view == ViewWorkWeek)
            Drawing.RebuildPending = true;
        const bool slotRows = view == ViewDay || view == ViewWeek || view == ViewWorkWeek;
        if (slotRows)
            SetupTimeSlots();
        lblOutsideHours->setVisible(view != ViewMonth);
        lstOutsideHours->setVisible(view != ViewMonth);
        lblTimeslots->setEnabled(view != ViewMonth);
        cboTimeslots->setEnabled(view != ViewMonth);
        drawForMonthViewDate();
    });
}

void frmCalendar::cboDisplay_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboDisplay Click"), 1, [&] {
        if (cboDisplay->currentIndex() >= 0) {
            if (displayCheck())
                return;  // the corrected display has drawn
            // Reached only with a display that the chosen view allows. With no entry selected the
            // previous display stays in force, and the drawing below still takes place.
            Drawing.CurrentDisplay = int(basCombo::ItemId(cboDisplay, cboDisplay->currentIndex()));
        }
        Drawing.RebuildPending = true;
        drawForMonthViewDate();
    });
}

void frmCalendar::cboTimeslots_Click()
{
    if (IsLoading)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboTimeslots Click"), 1, [&] {
        // The number comes from the entry's text, while BuildScreen finds the entry again by
        // comparing its id with this same session value. An entry's text and id therefore have to
        // be the same number, "15" with id 15, for the choice to be found when the screen is next
        // opened. Text that is not a plain whole number gives 0.
        basMain::Session().optCalendarTimeSlotMins = cboTimeslots->currentText().trimmed().toInt();
        // Another slot length changes the number of rows, so the whole view change is run: it
        // rebuilds the slot rows before it draws.
        cboView_Click();
    });
}

void frmCalendar::cmdRefresh_Click()
{
    Drawing.RebuildPending = true;
    drawForMonthViewDate();
    basFormSetup::Trap(pObjectName(), QStringLiteral("SetBoldApptDays"), 1,
                       [&] { SetBoldApptDays(mthAppt->selectedDate()); });
}

void frmCalendar::drawForMonthViewDate()
{
    // The selected date is the same as before, so the calendar would raise no signal; the entry is
    // called directly. The flag has to be set first, since mthAppt_SelChange does nothing without
    // it.
    Drawing.RefreshPending = true;
    mthAppt_SelChange(mthAppt->selectedDate());
}

void frmCalendar::SetupTimeSlots()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("SetupTimeSlots"), 1, [&] {
        // The calendar:: prefix is needed because this method has the same name as the free
        // function and would otherwise hide it and call itself.
        const TimeSlots rows = calendar::SetupTimeSlots(SessionSettings());
        // Row 0 is the heading, so slot n stands in row n + 1: 40 slots give 41 rows, with the
        // label of slot 0 in row 1 and that of slot 39 in row 40.
        grdAppt->SetRows(1 + int(rows.StartSecs.size()));
        for (int r = 1; r < grdAppt->Rows(); ++r) {
            grdAppt->SetTextMatrix(r, 0, rows.Labels[r - 1]);
            grdAppt->SetMergeRow(r, true);
        }
    });
}

// --- The drawing entry -----------------------------------------------------------

void frmCalendar::mthAppt_SelChange(const QDate& startDate)
{
    // Every drawing of the screen passes this gate. Callers that want one set RefreshPending
    // beforehand, and RebuildPending as well when the content must be made anew for an unchanged
    // date.
    if (!Drawing.RefreshPending)
        return;
    const formengine::Services& services = formengine::services();
    auto status = [&](qint32 id) {
        // The status text is a courtesy: a failure to look it up or show it is dropped, so that it
        // cannot keep the calendar from being drawn.
        try {
            services.SetStatusBarText(1, quorvel::GetResourceString(id));
        } catch (...) {
        }
    };
    status(8010);
    {
        zx::BusyPointer busy;
        basFormSetup::Trap(pObjectName(), QStringLiteral("mthAppt SelChange"), 1, [&] {
            grdAppt->setToolTip(QString());
            // Typing not yet stored goes to its day before the days are read again.
            if (txtDayNotes->document()->isModified())
                storeDayNotes();
            // Painting and putting the cell back move the grid's current cell, and
            // grdAppt_RowColChange ignores those moves while this is set; otherwise it would judge
            // cells of a half-finished grid. Done clears the flag however the body is left, by
            // return or by exception. If it stayed set, later moves by the user would be ignored
            // too.
            m_drawing = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{m_drawing};
            AppDbSql& db = formengine::AppDb();
            const CalendarDrawing::Outcome outcome =
                Drawing.Draw(db, startDate, SessionSettings(), cboDisplay->currentIndex() >= 0, zx::Clock::Today(),
                             grdAppt->Row(), grdAppt->Col());
            if (outcome == CalendarDrawing::Outcome::NotPending)
                return;
            // With an outcome that is neither Drawn nor NotPending the grid keeps its painted
            // content, yet the current cell is still put back and its rules run again.
            if (outcome == CalendarDrawing::Outcome::Drawn)
                paintGrid();
            const CalendarGrid& g = Content();
            // The current cell is put back without scrolling to it: a redraw
            // leaves the grid where the user had it, and a view just opened
            // shows the day from its first slot.
            const int kept = grdAppt->verticalScrollBar()->value();
            grdAppt->setAutoScroll(false);
            grdAppt->SetCol(g.SelectedCol);
            grdAppt->SetRow(g.SelectedRow);
            grdAppt->setAutoScroll(true);
            grdAppt->verticalScrollBar()->setValue(m_scrollHome ? 0 : kept);
            m_scrollHome = false;
            // Cleared by hand ahead of Done, because the call on the next line would return at
            // once while the flag is set.
            m_drawing = false;
            grdAppt_RowColChange();
        });
    }
    status(8000);
    grdAppt->setFocus();
}

// Paints the drawn content: shape, texts, colours, bold, merged blocks, sizes,
// caption, outside-hours list and, in the day view, notes and holiday controls.
void frmCalendar::paintGrid()
{
    const CalendarGrid& g = Content();
    FlexGrid* grid = grdAppt;
    grid->SetRedraw(false);
    if (grid->Cols() != g.Cols)
        grid->SetCols(g.Cols);
    FlexGridModel* model = grid->gridModel();
    // The heading row is written cell by cell, and only where its text differs. The rows below it
    // go in as one batch.
    for (int c = 0; c < g.Cols; ++c)
        if (grid->TextMatrix(0, c) != g.cell(0, c).Text)
            grid->SetTextMatrix(0, c, g.cell(0, c).Text);
    {
        FlexGridModel::Staged staged(g.Cols);
        // The views point into these byte arrays, which the next row overwrites. They are good for
        // one append call, so append has to take what it needs before it returns.
        std::vector<QByteArray> utf8(size_t(g.Cols));
        std::vector<QByteArrayView> views(size_t(g.Cols));
        // std::vector<bool> packs its elements into bits and has no array of bool to hand over. A
        // vector of zero chars is passed in its place and reads as false for each column.
        std::vector<char> pictures(size_t(g.Cols), 0);
        for (int r = 1; r < g.Rows; ++r) {
            for (int c = 0; c < g.Cols; ++c) {
                utf8[size_t(c)] = g.cell(r, c).Text.toUtf8();
                views[size_t(c)] = utf8[size_t(c)];
            }
            staged.append(views.data(), reinterpret_cast<const bool*>(pictures.data()));
        }
        // The texts go in before the colours, since the styles set below are addressed by the row
        // and column of the new content. Styles of the previous drawing are cleared in between, so
        // a cell that was coloured before does not keep its colour.
        model->takeFill(std::move(staged));
    }
    // Colours and bold of the data cells; the label column stays plain, and
    // the two system colours are the grid's own.
    model->clearStyles();
    for (int r = 1; r < g.Rows; ++r)
        for (int c = 1; c < g.Cols; ++c) {
            const GridCellView& v = g.cell(r, c);
            model->setCellStyle(r, c, PaintedColour(v.BackColour), PaintedColour(v.ForeColour), v.Bold);
        }
    model->endFill();
    // The shape's sizes, alignments and merge flags, once per shape.
    const bool reshaped = g.View != m_sizedView || g.Rows != m_sizedRows || g.Cols != m_sizedCols;
    // Another view or another number of rows makes the old scroll position meaningless, and
    // mthAppt_SelChange then starts from the top. A change in the columns alone, such as one more
    // groomer in the day view, reshapes the grid but keeps the position.
    m_scrollHome = g.View != m_sizedView || g.Rows != m_sizedRows;
    if (reshaped) {
        for (int c = 1; c < g.Cols; ++c) {
            grid->SetColAlignment(c, 0);
            grid->SetMergeCol(c, true);
        }
        grid->SetColAlignment(0, 1);
        for (int r = 1; r < g.Rows; ++r)
            grid->SetMergeRow(r, g.View != ViewMonth);
        // A cell shows as many whole lines as fit, and "…" when it holds
        // more: a day of the month an appointment a line, cut at the right
        // with "…"; a merged cell of the day and week views its lines wrapped.
        const bool month = g.View == ViewMonth;
        grid->SetWholeLines(true);
        grid->setWordWrap(!month);
        grid->setTextElideMode(month ? Qt::ElideRight : Qt::ElideNone);
        // A negative width in the content leaves the choice to the font: the label column becomes
        // as wide as a sample time text plus 8 pixels, turned into twips because SetColWidth takes
        // them.
        grid->SetColWidth(0, g.Col0WidthTwips >= 0 ? g.Col0WidthTwips
                                                    : twips::FromPixels(grid->fontMetrics().horizontalAdvance(
                                                                            QStringLiteral("00:00 AMM")) + 8,
                                                                        grid));
    }
    grid->SetRedraw(true);

    if (!g.Caption.isEmpty())
        SetCaption(g.Caption);
    lblOutsideHours->setText(g.OutsideHoursLabel);
    lblOutsideHours->setVisible(g.OutsideHoursVisible);
    lstOutsideHours->setVisible(g.OutsideHoursVisible);
    // m_listed holds the lines last put in, so an unchanged list is not filled again. Either way
    // no line is selected afterwards, which leaves the grid's current cell as the one that the
    // buttons speak of.
    if (lstOutsideHours->count() != g.OutsideHoursLines.size() || g.OutsideHoursLines != m_listed) {
        lstOutsideHours->clear();
        lstOutsideHours->addItems(g.OutsideHoursLines);
        m_listed = g.OutsideHoursLines;
    } else {
        lstOutsideHours->clearSelection();
        lstOutsideHours->setCurrentRow(-1);
    }
    // Without a day in the content an empty entry is passed; its date is not valid, so
    // showDayNotes empties the box and makes it read-only.
    if (g.SetsDayNotes)
        showDayNotes(g.DayEntries.empty() ? CalendarDayEntry() : g.DayEntries.front(), g.DayNotes);
    if (g.SetsHolidayControls)
        applyHoliday(g.Holiday);
    // The layout comes after the column count, the label column's width and the row count are in
    // place, because Form_Resize computes the other sizes from them. Redrawing the same shape
    // skips it, so moving between dates costs no new layout.
    if (reshaped) {
        m_sizedView = g.View;
        m_sizedRows = g.Rows;
        m_sizedCols = g.Cols;
        Form_Resize();
    }
    // The box comes last, when the grid already shows the new content. The message is remembered
    // before the box opens, so that a drawing made while it is open does not raise the same one
    // again.
    if (!g.Message.isEmpty() && g.Message != m_lastMessage) {
        m_lastMessage = g.Message;
        zx::MsgBox(g.Message, zx::mb::Exclamation, quorvel::ProductName);
    }
}

void frmCalendar::applyHoliday(const HolidayControls& h)
{
    cmdHoliday->setEnabled(h.ButtonEnabled);
    if (h.CaptionSet && cmdHoliday->text() != h.ButtonCaption) {
        cmdHoliday->setText(h.ButtonCaption);
        cmdHoliday->setToolTip(h.ButtonTip);
        // Its new text may need another row of buttons.
        Form_Resize();
    } else if (h.CaptionSet) {
        cmdHoliday->setToolTip(h.ButtonTip);
    }
    Items.Holiday = h.HolidayItemVisible;
    Items.WorkingDay = h.WorkingDayItemVisible;
    // A separator shows when at least one entry of its group does. Unavailable and Available keep
    // what the last selection rule gave them, so all four have to be looked at again here.
    Items.Bar4 = Items.Unavailable || Items.Available || Items.Holiday || Items.WorkingDay;
    applyItems();
}

// --- Selection rules ---------------------------------------------------------------

int frmCalendar::CalendarDaysIndex(int iGrid) const
{
    (void)iGrid;  // only the grooming grid is ever shown
    return currentCell().DayIndex;
}

// Translates the grid's current cell into the day and the record behind it. The two are found
// separately: a cell can have a day without a record, and a missing part keeps the defaults of
// CurrentCell, so callers test the result and not the coordinates.
frmCalendar::CurrentCell frmCalendar::currentCell() const
{
    const CalendarGrid& g = Content();
    CurrentCell c;
    c.Row = grdAppt->Row();
    c.Col = grdAppt->Col();
    int index = -1;
    switch (Drawing.CurrentView) {
    case ViewWeek:
    case ViewWorkWeek:
        index = c.Col >= 1 ? c.Col - 1 : -1;
        break;
    case ViewMonth:
        // The weeks lie one after another in DayEntries, seven to a row, and row 0 and column 0
        // hold headings. Row 3, column 4 gives 2 * 7 + 3 = 17, the eighteenth day shown; row 1,
        // column 1 gives 0.
        index = c.Row >= 1 && c.Col >= 1 ? (c.Row - 1) * 7 + ((c.Col - 1) % 7) : -1;
        break;
    default:
        index = 0;
    }
    // The index is checked against the entries really drawn, since the grid can have cells before
    // any content exists, or after its row count has changed ahead of the next drawing.
    if (index >= 0 && size_t(index) < g.DayEntries.size() && g.DayEntries[size_t(index)].DayDate.isValid()) {
        c.DayIndex = index;
        c.Day = g.DayEntries[size_t(index)];
    }
    // A cell outside the drawn data cells (the label column, a grid of the
    // heading row only) has no record.
    if (g.isDataCell(c.Row, c.Col) && g.GridCells.size() == size_t(g.Rows - 1) * size_t(g.Cols - 1)) {
        c.HasRecord = true;
        c.Record = g.gridCell(c.Row, c.Col);
        // A cell with several appointments counts as having one whatever its own kind and id say;
        // otherwise it takes an "A" record with an id above 0.
        c.HasAppt = c.Record.HasSeveral || (c.Record.Kind == QLatin1String("A") && c.Record.ItemId > 0);
    }
    return c;
}

void frmCalendar::showDayNotes(const CalendarDayEntry& day, const QString& notes)
{
    // Typing not yet stored goes to its own day before the box shows another.
    if (txtDayNotes->document()->isModified())
        storeDayNotes();
    // Changed only after the store above, so typed text stays paired with the day it was typed
    // for.
    m_notesDay = day;
    const QString shown = day.DayDate.isValid() ? notes : QString();
    // setPlainText would send the cursor back to the start and drop the undo history, so a box
    // that already shows the right text is left alone.
    if (txtDayNotes->toPlainText() != shown)
        txtDayNotes->setPlainText(shown);
    // Text put in by the program is not typing. If the mark stayed, the next move of the current
    // cell would store these notes again.
    txtDayNotes->document()->setModified(false);
    txtDayNotes->setReadOnly(!day.DayDate.isValid());
}

void frmCalendar::grdAppt_RowColChange()
{
    if (m_drawing)
        return;  // the drawing runs the rule once it has put the cell back
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdAppt RowColChange"), 1, [&] {
        const CalendarGrid& g = Content();
        const int row = grdAppt->Row(), col = grdAppt->Col();
        // The list and the grid share one set of buttons, so a move in the grid takes the
        // selection away from the list; what Items allows then belongs to a single place.
        if (lstOutsideHours->currentRow() >= 0 || !lstOutsideHours->selectedItems().isEmpty()) {
            lstOutsideHours->clearSelection();
            lstOutsideHours->setCurrentRow(-1);
        }
        // A cell without a record (the label column, a grid of the heading
        // row only) counts as empty; one without a day offers nothing of a day.
        const CurrentCell current = currentCell();
        const CalendarCell& cell = current.Record;
        const CalendarDayEntry& day = current.Day;
        showDayNotes(day, day.Notes);

        const QDate today = zx::Clock::Today();
        const int view = Drawing.CurrentView;
        // The day view compares with the day it shows: a date moved by the
        // keyboard draws nothing, and the grid keeps showing the day before.
        const QDate selected =
            view == ViewDay && !g.DayEntries.empty() ? g.DayEntries.front().DayDate : mthAppt->selectedDate();
        const bool appt = cell.Kind == QLatin1String("A") && cell.ItemId > 0;
        const bool away = cell.Kind == QLatin1String("U") && cell.ItemId > 0;
        const bool empty = cell.ItemId == 0;
        PopupItems& i = Items;
        // The day view judges the day it shows and refuses a "U" cell; the other views judge the
        // cell's own day. Today itself still counts: with today the 10th, a cell of the 10th
        // allows a new appointment and one of the 9th does not.
        i.New = view == ViewDay ? (selected.isValid() && today <= selected && cell.Kind != QLatin1String("U"))
                                : (day.DayDate.isValid() && today <= day.DayDate);
        i.Edit = appt;
        i.Delete = cell.Status == StatusBooked && cell.ItemId > 0;
        i.Bar1 = i.New || i.Edit || i.Delete;
        // A booked appointment can be completed, cancelled, marked as not shown or deleted. One
        // already marked as not shown can still be completed or cancelled, but neither marked
        // again nor deleted. Any other status offers none of the four.
        i.Complete = (cell.Status == StatusBooked || cell.Status == StatusNoShow) && cell.ItemId > 0;
        i.Cancelled = i.Complete;
        i.DidntShow = i.Cancelled && cell.Status != StatusNoShow;
        i.ViewPet = i.ViewCP = appt;
        i.Bar2 = i.ViewPet || i.ViewCP;
        i.Bar3 = i.Cancelled || i.DidntShow;
        i.Unavailable = view != ViewMonth && (view == ViewDay || day.DayDate.isValid()) && selected.isValid()
                        && today <= selected && empty;
        i.Available = view != ViewMonth && away;
        cmdUnavailable->setEnabled(view != ViewMonth && (i.Unavailable || i.Available));
        // One button works in both directions: on a "U" entry it carries the caption and tip for
        // making the time available, elsewhere those for making it unavailable.
        cmdUnavailable->setText(Res(away ? 917 : 916));
        cmdUnavailable->setToolTip(Res(away ? 921 : 920));
        // In the day view the holiday button belongs to the whole day and is set by applyHoliday
        // during the drawing, so it is left alone here. The other views follow the cell's day: a
        // past or missing day offers nothing, a holiday can become a working day, and an ordinary
        // day can become a holiday. IsHoliday is tested before IsNonWorking, so a holiday that
        // falls on a non-working day can still be turned back.
        if (view != ViewDay) {
            if (!day.DayDate.isValid() || day.DayDate < today) {
                cmdHoliday->setEnabled(false);
                i.Holiday = i.WorkingDay = false;
            } else if (day.IsHoliday) {
                cmdHoliday->setEnabled(true);
                cmdHoliday->setText(Res(919));
                cmdHoliday->setToolTip(Res(923));
                i.Holiday = false;
                i.WorkingDay = true;
            } else if (day.IsNonWorking) {
                cmdHoliday->setEnabled(false);
                i.Holiday = i.WorkingDay = false;
            } else {
                cmdHoliday->setEnabled(true);
                cmdHoliday->setText(Res(918));
                cmdHoliday->setToolTip(Res(922));
                i.Holiday = true;
                i.WorkingDay = false;
            }
        }
        i.Bar4 = i.Unavailable || i.Available || i.Holiday || i.WorkingDay;
        applyItems();
        grdAppt->setToolTip(g.toolTip(row, col));
    });
}

void frmCalendar::lstOutsideHours_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("lstOutsideHours Click"), 1, [&] {
        const CalendarGrid& g = Content();
        const int line = selectedLine();
        // Line n of the list belongs to entry n of OutsideHoursCells, the order in which paintGrid
        // filled it. With no line selected an empty cell takes its place.
        const CalendarCell cell =
            line >= 0 && size_t(line) < g.OutsideHoursCells.size() ? g.OutsideHoursCells[size_t(line)] : CalendarCell();
        // Stricter than the rule for grid cells: here Complete and Cancelled need the booked
        // status, so an appointment marked as not shown gets neither from the list.
        const bool booked = cell.ItemId > 0 && cell.Status == StatusBooked;
        PopupItems& i = Items;
        i.New = false;
        i.Edit = cell.ItemId > 0;
        i.Delete = booked;
        i.Bar1 = i.Edit || i.Delete;
        i.Complete = i.Cancelled = i.DidntShow = booked;
        i.ViewPet = i.ViewCP = cell.ItemId > 0 && cell.Kind == QLatin1String("A");
        i.Bar2 = i.ViewPet || i.ViewCP;
        i.Bar3 = i.Cancelled || i.DidntShow;
        i.Unavailable = i.Available = false;
        cmdUnavailable->setEnabled(false);
        // The day view's holiday entries concern the day on show and remain valid beside a
        // selected line. In the other views they spoke of the grid's current cell, which is no
        // longer what the user has picked.
        if (Drawing.CurrentView != ViewDay) {
            cmdHoliday->setEnabled(false);
            i.Holiday = i.WorkingDay = false;
        }
        i.Bar4 = i.Holiday || i.WorkingDay;
        applyItems();
    });
}

// The buttons and the main window's items follow the record of what may be done.
void frmCalendar::applyItems()
{
    const PopupItems& i = Items;
    ToolbarButton(QStringLiteral("New"))->setEnabled(i.New);
    ToolbarButton(QStringLiteral("View"))->setEnabled(i.Edit);
    ToolbarButton(QStringLiteral("Delete"))->setEnabled(i.Delete);
    cmdComplete->setEnabled(i.Complete);
    cmdCancel->setEnabled(i.Cancelled);
    cmdDidntShow->setEnabled(i.DidntShow);
    cmdViewPet->setEnabled(i.ViewPet);
    cmdViewCP->setEnabled(i.ViewCP);
    const bool visible[] = {i.New,     i.Edit,   i.Delete, i.Bar1,        i.Complete,  i.Cancelled,
                            i.DidntShow, i.Bar2, i.ViewPet, i.ViewCP,     i.Bar3,      i.Unavailable,
                            i.Available, i.Holiday, i.WorkingDay, i.Bar4};
    const auto& menuItem = formengine::services().MenuItem;
    // A name for which the main window has no action is passed over, so the buttons work even
    // without the menu.
    for (size_t k = 0; k < std::size(PopupNames); ++k)
        if (QAction* a = menuItem(QLatin1String(PopupNames[k])))
            a->setVisible(visible[k]);
}

void frmCalendar::grdAppt_DblClick()
{
    // Judged again because Items may still describe a line of the outside-hours list: clicking the
    // cell that was already current raises no RowColChange.
    grdAppt_RowColChange();
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdAppt DblClick"), 1, [&] {
        const CalendarGrid& g = Content();
        const int row = grdAppt->Row(), col = grdAppt->Col();
        // Edit is tested before New because an appointment cell of today or later allows both, and
        // a double click should open what is there. In the day view a "U" cell allows neither and
        // so reaches the last branch.
        if (Items.Edit)
            EditAppointment(true);
        else if (Items.New)
            NewAppointment();
        else if (g.isDataCell(row, col) && g.GridCells.size() == size_t(g.Rows - 1) * size_t(g.Cols - 1)
                 && g.gridCell(row, col).Kind == QLatin1String("U"))
            EditTimeUnavailable();
    });
}

void frmCalendar::grdAppt_KeyDown(int keyCode, Qt::KeyboardModifiers modifiers)
{
    grdAppt_RowColChange();
    bool menu = false;
    QPoint at;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form KeyPress"), 1, [&] {
        if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter) {
            // The reverse of the double click: New goes first, so Enter on an appointment of today
            // or later starts another one, and on a past day it opens the one in the cell.
            if (Items.New)
                NewAppointment();
            else if (Items.Edit)
                EditAppointment(true);
        } else if (keyCode == Qt::Key_Delete && Items.Delete) {
            DeleteAppointment();
        } else if (keyCode == Qt::Key_Menu || (keyCode == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
            // The menu key and Shift+F10 open the current cell's menu, as a
            // right click on it does, below the cell's top left corner.
            const QRect cell = grdAppt->visualRect(grdAppt->currentIndex()).intersected(grdAppt->viewport()->rect());
            // A cell scrolled out of sight leaves an empty rectangle, and the menu then opens at
            // the viewport's corner. For a partly hidden cell the visible part counts, so the menu
            // does not appear outside the grid.
            at = grdAppt->viewport()->mapToGlobal(cell.isEmpty() ? QPoint(0, 0) : cell.topLeft() + QPoint(4, 4));
            menu = true;
        }
    });
    // The menu opens after Trap has returned, so whatever is chosen in it does not run inside the
    // key handler's body.
    if (menu)
        formengine::services().ShowPopupMenu(QStringLiteral("mnuCalRight"), at);
}

void frmCalendar::grdAppt_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button != Qt::RightButton)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdAppt MouseUp"), 1, [&] {
        grdAppt->setFocus();
        // The cell under the pointer, each coordinate kept when it falls outside
        // the data cells.
        const int r = grdAppt->rowAt(pos.y()) + 1;
        const int c = grdAppt->columnAt(pos.x());
        if (r >= 1 && r <= grdAppt->Rows() - 1 && grdAppt->rowAt(pos.y()) >= 0)
            grdAppt->SetRow(r);
        if (c >= 1 && c <= grdAppt->Cols() - 1)
            grdAppt->SetCol(c);
    });
    // Called even when the click changed no coordinate, so that the menu opens with the entries of
    // this cell and not of a list line picked before.
    grdAppt_RowColChange();
    formengine::services().ShowPopupMenu(QStringLiteral("mnuCalRight"), grdAppt->viewport()->mapToGlobal(pos));
}

void frmCalendar::lstOutsideHours_DblClick()
{
    lstOutsideHours_Click();
    basFormSetup::Trap(pObjectName(), QStringLiteral("lstOutsideHours DblClick"), 1, [&] {
        if (Items.New)
            NewAppointment();
        else if (Items.Edit)
            EditAppointment(true);
    });
}

void frmCalendar::lstOutsideHours_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    // The press was swallowed in eventFilter, so the menu speaks of the line already selected and
    // not of the one under the pointer.
    lstOutsideHours_Click();
    formengine::services().ShowPopupMenu(QStringLiteral("mnuCalRight"), QCursor::pos());
}

// Returning true keeps an event from the control itself. That is done for right clicks and the
// keyboard's context menu request, while focus changes and key presses are acted upon and then
// passed on, so the notes box and the grid still handle them.
bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDayNotes && event->type() == QEvent::FocusOut) {
        txtDayNotes_LostFocus();
    } else if (watched == grdAppt && event->type() == QEvent::KeyPress) {
        // Key and modifiers are copied out because the event no longer exists when the queued call
        // runs. With this screen as the call's context, Qt drops the call if the screen is
        // destroyed first.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        // The grid moves its current cell first; Enter and Delete act after.
        QMetaObject::invokeMethod(this, [this, key, modifiers] { grdAppt_KeyDown(key, modifiers); },
                                  Qt::QueuedConnection);
    } else if (watched == grdAppt && event->type() == QEvent::ContextMenu
               && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        return true;  // the menu key's own press opens the cell's menu
    } else if (watched == grdAppt->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            grdAppt_MouseUp(e->button(), e->position().toPoint());
            return true;
        }
    } else if (watched == grdAppt->viewport() && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;  // the right button moves the cell on its release only
    } else if (watched == lstOutsideHours->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            lstOutsideHours_MouseUp(e->button());
            return true;
        }
    } else if (watched == lstOutsideHours->viewport() && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;  // a right click does not move the list's selection
    }
    return DefinitionScreen::eventFilter(watched, event);
}

// --- Bold days ---------------------------------------------------------------------

void frmCalendar::SetBoldApptDays(const QDate& date)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("SetBoldApptDays"), 1, [&] {
        // A null date makes the calendar forget the formats of all dates, so the bold days of a
        // month shown earlier do not linger.
        mthAppt->setDateTextFormat(QDate(), QTextCharFormat());
        zx::Recordset rs = formengine::AppDb().SelectMonthsApptDays(date.year(), date.month());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        const int col = rs.fieldIndex(QStringLiteral("aptDate"));
        for (qint64 r = 0; r < rs.recordCount(); ++r) {
            const QDate d = zx::DbValue::ToDateTime(rs.valueAt(r, col)).date();
            // An invalid date has to be skipped: handed on as a null date it would clear the days
            // already made bold in this loop.
            if (d.isValid())
                mthAppt->setDateTextFormat(d, bold);
        }
        rs.close();
    });
}

// --- Layout --------------------------------------------------------------------------

qint64 frmCalendar::ColumnWidthFor(qint64 gridWidth, qint64 col0Width, int cols, bool month)
{
    // Widths are in twips. The label column and a fixed allowance come off the grid's width and
    // the rest is shared equally: 15000 wide with a label column of 1000 and 8 columns gives
    // (15000 - 1000 - 350) / 7 = 1950 for the month, and 12650 / 7, rounded to 1807, for the other
    // views. A narrow grid can give a negative share, which Form_Resize raises to 600.
    if (cols < 2)
        return 0;
    return qint64(std::nearbyint(double(gridWidth - col0Width - (month ? 350 : 1350)) / double(cols - 1)));
}

qint64 frmCalendar::RowHeightFor(qint64 gridHeight, qint64 row0Height, int rows, bool month)
{
    // Heights are in twips. A month of 7 rows in a grid 6000 high with a heading of 300 gives 6000
    // / 6 - 300 / 4 = 925. A day of 41 rows gives about 142, which is raised to the least height
    // of 240. With 3 rows the second divisor would be 0, so that case, like a grid of the heading
    // alone, takes the least height.
    double h = 0;
    if (rows > 1 && rows != 3)
        h = std::nearbyint(double(gridHeight) / double(rows - 1) - double(row0Height) / double(rows - 3));
    return std::max<qint64>(qint64(h), month ? 780 : 240);
}

void frmCalendar::Form_Resize()
{
    // Sizing the children and the heading can bring a further resize while this one is running;
    // the flag stops it from starting over inside itself. It is cleared after the catch, so a
    // failed layout does not block the next one.
    if (m_resizing || isMinimized())
        return;
    m_resizing = true;
    try {
        const int w = width(), h = height();
        const int gap = 4;
        const QSize cal = monthCalendarSize();
        mthAppt->setGeometry(gap, gap, cal.width(), cal.height());
        // Three gaps: left of the calendar, between it and the panel, and right of the panel. A
        // screen 1280 wide with a calendar of 250 leaves 1280 - 250 - 12 = 1018.
        const int topWidth = std::max(0, w - cal.width() - 3 * gap);
        // Done before the panel's height is asked for, because legend lines that wrap make the
        // panel taller. The buttons below follow the same rule: they are arranged first and their
        // frame is measured afterwards.
        fitLegend(topWidth);
        const int topHeight = std::max(cal.height(), picTop->hasHeightForWidth() ? picTop->heightForWidth(topWidth)
                                                                                  : picTop->sizeHint().height());
        picTop->setGeometry(cal.width() + 2 * gap, gap, topWidth, topHeight);
        const int btnTop = gap + topHeight + gap;
        arrangeButtons(w - 2 * gap);
        const int btnHeight = fraBtns->sizeHint().height();
        fraBtns->setGeometry(gap, btnTop, w - 2 * gap, btnHeight);
        const int bottomHeight = twips::ToPixels(780, this);
        Picture1->setGeometry(0, h - bottomHeight, w, bottomHeight);
        // Printed, the grid stands at the top in place of the hidden panels.
        const int gridTop = m_printLayout ? twips::ToPixels(10, this) : btnTop + btnHeight + gap;
        grdAppt->setGeometry(gap, gridTop, w - 2 * gap, std::max(0, h - bottomHeight - gridTop - gap));

        // Columns and rows fill the grid.
        const int view = chosenView();
        const bool month = view == ViewMonth || view == 0;
        const qint64 gridWidth = twips::FromPixels(grdAppt->width(), grdAppt);
        const qint64 gridHeight = twips::FromPixels(grdAppt->height(), grdAppt);
        const qint64 colWidth = ColumnWidthFor(gridWidth, grdAppt->ColWidth(0), grdAppt->Cols(), month);
        for (int c = 1; c < grdAppt->Cols(); ++c)
            grdAppt->SetColWidth(c, std::max<qint64>(colWidth, 600));
        // The order matters: headings wrap at the column widths just set, and the row heights
        // below are worked out from the heading's new height.
        fitHeadings();
        // Never lower than the font's rows.
        const qint64 least = twips::FromPixels(grdAppt->verticalHeader()->defaultSectionSize(), grdAppt);
        qint64 rowHeight = RowHeightFor(gridHeight, grdAppt->RowHeight(0), grdAppt->Rows(), month);
        // The whole month stays in view: its weeks share the room below the
        // heading, whatever the least height of a month row would ask.
        if (month && grdAppt->Rows() > 1) {
            // A grid 600 pixels high with a frame of 1 and a heading of 26 leaves 572, so six
            // weeks get 95 pixels each. The font's least height is applied after this cap and wins
            // in a very low window, where the month then has to scroll.
            const int room = grdAppt->height() - 2 * grdAppt->frameWidth() - grdAppt->horizontalHeader()->height();
            rowHeight = std::min(rowHeight, twips::FromPixels(room / (grdAppt->Rows() - 1), grdAppt));
        }
        rowHeight = std::max(rowHeight, least);
        for (int r = 1; r < grdAppt->Rows(); ++r)
            grdAppt->SetRowHeight(r, rowHeight);

        // The bottom strip: Close at the grid's right edge, Refresh before it,
        // the list up to Refresh.
        const int pad = twips::ToPixels(60, this);
        const int btnW = std::max(twips::ToPixels(1245, this), cmdRefresh->sizeHint().width());
        const int btnH = twips::ToPixels(585, this);
        // Picture1 starts at the screen's left edge, so the grid's horizontal coordinates hold
        // inside it unchanged. Each control is then placed from the one before: Close from the
        // grid, Refresh from Close, the list from Refresh.
        const int gridRight = grdAppt->geometry().right();
        cmdClose->setGeometry(gridRight - btnW, twips::ToPixels(135, this), btnW, btnH);
        cmdRefresh->setGeometry(cmdClose->x() - btnW - pad, cmdClose->y(), btnW, btnH);
        const int listLeft = twips::ToPixels(120, this);
        lblOutsideHours->setGeometry(listLeft, 0, std::max(0, cmdRefresh->x() - listLeft - pad),
                                     lblOutsideHours->sizeHint().height());
        lstOutsideHours->setGeometry(listLeft, lblOutsideHours->height(), std::max(0, cmdRefresh->x() - listLeft - pad),
                                     std::max(0, bottomHeight - lblOutsideHours->height() - 2));
    } catch (...) {
        // The layout never stops the screen.
    }
    m_resizing = false;
}

QSize frmCalendar::monthCalendarSize() const
{
    // The calendar's own size can leave a short day name narrower than its
    // text in some fonts ("M..." for "Mo." in Lato): its columns share its
    // width, so it is made as wide as the widest name asks, with a few pixels
    // for the hinted glyphs the screen draws.
    QSize size = mthAppt->sizeHint();
    // The names stand in the table inside Qt's calendar widget. If it cannot be found, the
    // widget's own size hint has to do.
    const auto* days = mthAppt->findChild<QTableView*>();
    if (!days)
        return size;
    const QAbstractItemModel* model = days->model();
    // The space that Qt's common style leaves on both sides of an item's text; without it a name
    // that fits by its bare width would still be cut.
    const int margin = 2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1);
    int widest = 0, shown = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex heading = model->index(0, c);
        const QString text = heading.data().toString();
        if (days->isColumnHidden(c) || text.isEmpty())
            continue;
        ++shown;
        // The calendar can give its heading cells a font of their own, so the name is measured in
        // that one when there is one, and in the table's font otherwise.
        const QVariant font = heading.data(Qt::FontRole);
        const QFontMetrics fm(font.isValid() ? font.value<QFont>() : days->font());
        widest = std::max(widest, fm.horizontalAdvance(text) + margin);
    }
    // Seven names of which the widest needs 34 pixels, in a frame of 1, ask for 7 * 38 + 2 = 268.
    // The size hint stays in force when it is wider.
    size.setWidth(std::max(size.width(), shown * (widest + 4) + 2 * days->frameWidth()));
    return size;
}

void frmCalendar::fitLegend(int width)
{
    // The legend's lines stay whole on one line each while the panel has the
    // room; in a narrower panel (a larger font, a small screen) they wrap, and
    // the legend takes what the combos and the notes leave it.
    auto* legend = picTop->findChild<QGroupBox*>(QStringLiteral("fraLegend"));
    const QList<QLabel*> lines = legend->findChildren<QLabel*>(QStringLiteral("lblLegend"))
                                 << legend->findChild<QLabel*>(QStringLiteral("lblLegendAlert"));
    const auto wrap = [&](bool on) {
        for (QLabel* l : lines)
            l->setWordWrap(on);
    };
    // An earlier call may have left the lines wrapped and the width fixed. Both are undone first,
    // so that the measure below is that of the unwrapped legend and it can widen again in a wider
    // window.
    wrap(false);
    legend->setMinimumWidth(0);
    legend->setMaximumWidth(QWIDGETSIZE_MAX);
    const int over = picTop->minimumSizeHint().width() - width;
    if (over <= 0)
        return;
    // Measured before wrapping is switched on. If the panel needs 700 and has 640, a legend of 180
    // gives up the missing 60 and is fixed at 120, or at its wrapped minimum if that is larger.
    const int natural = legend->minimumSizeHint().width();
    wrap(true);
    legend->setFixedWidth(std::max(natural - over, legend->minimumSizeHint().width()));
}

void frmCalendar::fitHeadings()
{
    // A heading (a groomer's name) wraps in its column; the heading row is as
    // tall as its longest heading's lines.
    QHeaderView* header = grdAppt->horizontalHeader();
    const QFontMetrics fm(header->font());
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    int textHeight = fm.height();
    for (int c = 1; c < grdAppt->Cols(); ++c) {
        const int room = grdAppt->columnWidth(c) - margin;
        // A column narrower than its margins has no room to wrap in and is left out. The
        // rectangle's great height lets the text take as many lines as it needs.
        if (room > 0)
            textHeight = std::max(textHeight, fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextWordWrap,
                                                              grdAppt->TextMatrix(0, c))
                                                  .height());
    }
    // The size hint already counts one line, so just the extra ones are added: with a line of 16
    // and a hint of 24, a heading of two lines gives 24 + 32 - 16 = 40.
    const int height = header->sizeHint().height() + textHeight - fm.height();
    if (header->height() == height)
        return;
    // -1 returns the heading to its default height when no heading wraps any more.
    grdAppt->SetRowHeight(0, textHeight > fm.height() ? twips::FromPixels(height, grdAppt) : -1);
    // The rows below are sized from the heading's height at once.
    header->resize(header->width(), height);
}

void frmCalendar::arrangeButtons(int width)
{
    // Each button as wide as its text asks; one that does not fit beside the
    // others begins a new row.
    auto* grid = static_cast<QGridLayout*>(fraBtns->layout());
    const QMargins m = grid->contentsMargins();
    const int room = width - m.left() - m.right() - 2 * fraBtns->frameWidth();
    QList<QPoint> cells;
    int row = 0, col = 0, used = 0;
    for (QWidget* w : m_buttons) {
        const int need = w->sizeHint().width();
        // With a room of 300 and a spacing of 6, widths of 120 and 100 use 226; a third of 90
        // would make 322 and so opens a second row. The test on col keeps a button wider than the
        // whole room in a row of its own, without an empty row before it.
        if (col > 0 && used + grid->horizontalSpacing() + need > room) {
            ++row;
            col = used = 0;
        }
        used += (col > 0 ? grid->horizontalSpacing() : 0) + need;
        cells.append(QPoint(col++, row));
    }
    // As long as the buttons fall into the same cells the layout is left untouched, so that
    // dragging the window's edge does not take it apart at each step.
    if (cells == m_buttonCells)
        return;
    m_buttonCells = cells;
    for (QWidget* w : m_buttons)
        grid->removeWidget(w);
    // A grid layout keeps the stretch of a column after its widgets are gone. Left in place, the
    // filler column of the previous arrangement would spread the buttons apart.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    int columns = 0;
    for (int k = 0; k < m_buttons.size(); ++k) {
        grid->addWidget(m_buttons[k], cells[k].y(), cells[k].x());
        columns = std::max(columns, cells[k].x() + 1);
    }
    // The rows start at the left; the room after them stays empty.
    grid->setColumnStretch(columns, 1);
}

void frmCalendar::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    Form_Resize();
}

void frmCalendar::mouseMoveEvent(QMouseEvent* event)
{
    // Replaces whatever hint another control left in the status bar with the same text that ends a
    // drawing; as there, a failure is dropped.
    try {
        formengine::services().SetStatusBarText(1, quorvel::GetResourceString(8000));
    } catch (...) {
    }
    DefinitionScreen::mouseMoveEvent(event);
}

void frmCalendar::Activated()
{
    if (!IsLoaded())
        return;
    // A window can be activated again while it is already the current form, for instance after a
    // message box closes; the menus are then left as they are.
    if (basFormSetup::CurrentForm && basFormSetup::CurrentForm->pInstance() == pInstance()
        && basFormSetup::CurrentForm == this)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Activate"), 1, [&] {
        formengine::services().SetCurrentObjectName(pObjectName());
        basFormSetup::SetCurrentForm(this);
        formengine::services().ScreenActivated(this);
        basFormSetup::DisableMainMenuActions();
    });
}

// --- Close -----------------------------------------------------------------------------

void frmCalendar::closeEvent(QCloseEvent* event)
{
    // Whatever happens here, the screen closes.
    if (IsLoaded()) {
        try {
            basMain::SessionState& s = basMain::Session();
            const int view = Drawing.CurrentView;
            const int display = Drawing.CurrentDisplay;
            if (AppDbSql* db = formengine::services().AppDb())
                db->UpdateCalendarDefaults(view, display, s.optCalendarTimeSlotMins, s.iUserId);
        } catch (...) {
        }
        // Set outside the try block, so the session keeps the view and display even when storing
        // them in the database fails, and the next BuildScreen in this session opens with them.
        // The slot length is in the session already, put there by cboTimeslots_Click.
        basMain::Session().optCalendarView = Drawing.CurrentView;
        basMain::Session().optCalendarDisplay = Drawing.CurrentDisplay;
    }
    DefinitionScreen::closeEvent(event);
    ReleaseFormCount();
}
