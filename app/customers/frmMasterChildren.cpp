#include "frmMasterChildren.h"

#include "PetPhotoStrip.h"
#include "PetVaccinations.h"

#include "Common.h"
#include "DbTransaction.h"
#include "basApptService.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "PetPhotoStrip.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "Twips.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basGrid.h"
#include "basListPrompt.h"

#include <QMdiSubWindow>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Twips of the design that the layout keeps.
constexpr int TabLeft = 2970;
constexpr int TabTop = 495;
constexpr int TabWidth = 6360;
constexpr int TabHeight = 5610;
constexpr int GridLeft = 120;
constexpr int SearchBoxLeft = 1900;

// Title colours: the selected kind's and the others'.
const QColor TitleCurrent(192, 255, 255);
const QColor TitleOther(224, 224, 224);

QString res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

void showStatus(qint32 id)
{
    try {
        basFormSetup::SetStatusBarText(1, res(id));
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
    }
}

void setBack(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* makeTitle(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Box);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    setBack(l, TitleOther);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QCheckBox* makeFilterBox(QWidget* parent)
{
    auto* c = new QCheckBox(parent);
    setBack(c, TitleOther);
    return c;
}

QLineEdit* makeSearchBox(QWidget* parent)
{
    auto* t = new QLineEdit(parent);
    t->setFrame(false);
    return t;
}

QPushButton* makeButton(QWidget* parent, qint32 captionId)
{
    auto* b = new QPushButton(parent);
    b->setProperty("Tag", QString::number(captionId));
    b->setText(QString::number(captionId));
    return b;
}

QLabel* makeLabel(QWidget* parent, qint32 captionId)
{
    auto* l = new QLabel(parent);
    l->setProperty("Tag", QString::number(captionId));
    return l;
}

}  // namespace

frmMasterChildren::frmMasterChildren(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmMasterChildren"));
    twips::SetWidth(this, 10050);
    twips::SetHeight(this, 6270);

    grdData.fill(nullptr, ListGridCount);
    lblGridTitle.fill(nullptr, ListGridCount);
    chkGridFilter.fill(nullptr, ListGridCount);
    txtGridSearch.fill(nullptr, ListGridCount);
    grdItems.fill(nullptr, ItemGridCount);

    tabPage = new QFrame(this);
    tabPage->setObjectName(QStringLiteral("tabPage"));
    static_cast<QFrame*>(tabPage)->setFrameShape(QFrame::StyledPanel);
    twips::Place(tabPage, TabLeft, TabTop, TabWidth, TabHeight);
    tabData = new QTabBar(this);
    tabData->setObjectName(QStringLiteral("tabData"));
    tabData->setExpanding(false);
    SetTabStrip(tabData);
    picData = new QWidget(this);
    picData->setObjectName(QStringLiteral("picData"));
    SetFieldContainer(picData);

    // Kind 0's list grid, title and boxes; the definitions add the others.
    auto* grid0 = new FlexGrid(this);
    grid0->setObjectName(QStringLiteral("grdData_0"));
    AddExtraFamily(QStringLiteral("grdData"), grid0, [](QWidget* p) { return new FlexGrid(p); });
    QLabel* title0 = makeTitle(this);
    title0->setObjectName(QStringLiteral("lblGridTitle_0"));
    title0->setText(QStringLiteral(" Grid Title"));
    AddExtraFamily(QStringLiteral("lblGridTitle"), title0, [](QWidget* p) { return makeTitle(p); });
    QCheckBox* filter0 = makeFilterBox(this);
    filter0->setObjectName(QStringLiteral("chkGridFilter_0"));
    filter0->hide();
    AddExtraFamily(QStringLiteral("chkGridFilter"), filter0, [](QWidget* p) { return makeFilterBox(p); });
    QLineEdit* search0 = makeSearchBox(this);
    search0->setObjectName(QStringLiteral("txtGridSearch_0"));
    search0->setToolTip(QStringLiteral("1111"));
    search0->hide();
    AddExtraFamily(QStringLiteral("txtGridSearch"), search0, [](QWidget* p) { return makeSearchBox(p); });

    buildPanels();
    petphotostrip::Build(*this);

    picReports = basFormSetup::MakeReportsStrip(lblReports, cboReports);
}

frmMasterChildren::~frmMasterChildren()
{
    // The tab strip and the grids outlive this part of the window: a signal of
    // theirs while they are deleted (the current tab or row moving) finds no
    // handler.
    m_built = false;
    // Its widgets send focus events while they are deleted; the filter would
    // read this part of the window, already gone.
    delete m_lineEvents;
    basApptService::ReleasePanel(*this);
    // The focus leaving a deleted control is no leaving of the vaccination combo.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    tabData->disconnect(this);
    for (const QVector<FlexGrid*>* grids : {&grdData, &grdItems})
        for (FlexGrid* g : *grids)
            if (g && g->selectionModel())
                g->selectionModel()->disconnect(this);
    if (!picReports->parent())
        delete picReports;
}

void frmMasterChildren::buildPanels()
{
    QWidget* p = picData;
    auto single = [this](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        w->hide();
        AddExtraControl(QLatin1String(name), w);
    };

    lblPetAge = new QLabel(p);
    {
        QPalette pal = lblPetAge->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        lblPetAge->setPalette(pal);
    }
    single(lblPetAge, "lblPetAge");

    // Vaccinations.
    auto* items0 = new FlexGrid(p);
    items0->setObjectName(QStringLiteral("grdItems_0"));
    items0->hide();
    AddExtraFamily(QStringLiteral("grdItems"), items0, [](QWidget* parent) { return new FlexGrid(parent); });
    fraAddVaccination = new QGroupBox(p);
    {
        // The caption is wider than the frame: it wraps above the controls.
        // Add/Update stands beside Remove, below the grid, for the room.
        auto* g = new QGridLayout(fraAddVaccination);
        g->setContentsMargins(4, 2, 4, 4);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(2);
        QLabel* caption = makeLabel(fraAddVaccination, 1350);
        caption->setWordWrap(true);
        g->addWidget(caption, 0, 0, 1, 2);
        cboVacc = new QComboBox(fraAddVaccination);
        cboVacc->setObjectName(QStringLiteral("cboVacc"));
        basCombo::UseListModel(cboVacc);
        g->addWidget(cboVacc, 1, 0, 1, 2);
        for (int i = 0; i < 2; ++i) {
            dteVacc[i] = new NullableDateTimeEdit(fraAddVaccination);
            dteVacc[i]->setObjectName(QStringLiteral("dteVacc_%1").arg(i));
            g->addWidget(makeLabel(fraAddVaccination, 1351 + i), i + 2, 0);
            g->addWidget(dteVacc[i], i + 2, 1);
        }
        g->setColumnStretch(1, 1);
    }
    single(fraAddVaccination, "fraAddVaccination");
    cmdAddVacc = makeButton(p, 1353);
    single(cmdAddVacc, "cmdAddVacc");
    cmdDeleteVacc = makeButton(p, 1354);
    single(cmdDeleteVacc, "cmdDeleteVacc");

    // Photos.
    imgPhoto = new QLabel(p);
    imgPhoto->setFrameShape(QFrame::Box);
    imgPhoto->setAlignment(Qt::AlignCenter);
    single(imgPhoto, "imgPhoto");
    picPhotoBtns = new QWidget(p);
    {
        auto* h = new QHBoxLayout(picPhotoBtns);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        auto tool = [this](const char* name, const char* icon) {
            auto* b = new QToolButton(picPhotoBtns);
            b->setObjectName(QLatin1String(name));
            b->setProperty("IconKey", QLatin1String(icon));
            return b;
        };
        btnMoveFirst = tool("btnMoveFirst", "MoveFirst");
        btnMovePrevious = tool("btnMovePrevious", "MovePrevious");
        txtPhotoNbr = new QLineEdit(picPhotoBtns);
        txtPhotoNbr->setObjectName(QStringLiteral("txtPhotoNbr"));
        txtPhotoNbr->setAlignment(Qt::AlignRight);
        txtPhotoNbr->setMaximumWidth(twips::ToPixels(500, this));
        lblPhotoTotal = new QLabel(picPhotoBtns);
        lblPhotoTotal->setObjectName(QStringLiteral("lblPhotoTotal"));
        btnMoveNext = tool("btnMoveNext", "MoveNext");
        btnMoveLast = tool("btnMoveLast", "MoveLast");
        h->addWidget(btnMoveFirst);
        h->addWidget(btnMovePrevious);
        h->addWidget(txtPhotoNbr);
        h->addWidget(lblPhotoTotal);
        h->addWidget(btnMoveNext);
        h->addWidget(btnMoveLast);
        h->addStretch(1);
    }
    single(picPhotoBtns, "picPhotoBtns");

    // Appointment services.
    fraAddService = new QGroupBox(p);
    {
        // The service and its Add button above, its rate, time and sub-total below.
        auto* g = new QGridLayout(fraAddService);
        g->setContentsMargins(4, 2, 4, 2);
        g->setVerticalSpacing(2);
        g->addWidget(makeLabel(fraAddService, 1987), 0, 0);
        cboService = new basCombo::FieldComboBox(fraAddService);
        cboService->setObjectName(QStringLiteral("cboService_0"));
        basCombo::UseListModel(cboService);
        basCombo::MakeEditable(cboService);
        // The box keeps the panel's width whatever its entries: a long name
        // shows from its start, and the list dropped down widens to it.
        cboService->setMinimumContentsLength(8);
        cboService->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        g->addWidget(cboService, 0, 1, 1, 3);
        cmdAddService = makeButton(fraAddService, 1983);
        cmdAddService->setObjectName(QStringLiteral("cmdAddService"));
        // Across the last label and box, so the button's width is not taken
        // from the amount boxes below.
        g->addWidget(cmdAddService, 0, 4, 1, 2);
        // The services panel's routines find these by name.
        AddExtraFamily(QStringLiteral("cboService"), cboService,
                       [](QWidget* parent) { return new basCombo::FieldComboBox(parent); });
        AddExtraControl(QStringLiteral("cmdAddService"), cmdAddService);
        const qint32 labels[3] = {1988, 1989, 1990};
        for (int i = 0; i < 4; ++i) {
            if (i == 0) {
                txtService[i] = new QLineEdit(fraAddService);
                txtService[i]->setObjectName(QStringLiteral("txtService_0"));
                AddExtraFamily(QStringLiteral("txtService"), txtService[0],
                               [](QWidget* parent) { return new QLineEdit(parent); });
            } else {
                txtService[i] = qobject_cast<QLineEdit*>(CreateExtraElement(QStringLiteral("txtService"), i));
                txtService[i]->show();
            }
            if (i == 3)
                continue;
            QLabel* l = makeLabel(fraAddService, labels[i]);
            if (i == 1)
                AddExtraControl(QStringLiteral("lblTimeTaken"), lblTimeTaken = l);
            if (i == 2)
                AddExtraControl(QStringLiteral("lblServiceSubtotal"), lblServiceSubtotal = l);
            g->addWidget(l, 1, i * 2);
            g->addWidget(txtService[i], 1, i * 2 + 1);
        }
    }
    single(fraAddService, "fraAddService");
    basApptService::WirePanel(*this);
    cmdDeleteService = makeButton(p, 1984);
    single(cmdDeleteService, "cmdDeleteService");

    // Invoice lines.
    cmdAddInvoiceItem[0] = makeButton(p, 1274);
    cmdAddInvoiceItem[0]->setObjectName(QStringLiteral("cmdAddInvoiceItem_0"));
    cmdAddInvoiceItem[0]->hide();
    AddExtraFamily(QStringLiteral("cmdAddInvoiceItem"), cmdAddInvoiceItem[0],
                   [](QWidget* parent) { return makeButton(parent, 1294); });
    cmdDeleteInvoiceItem[0] = makeButton(p, 1269);
    cmdDeleteInvoiceItem[0]->setObjectName(QStringLiteral("cmdDeleteInvoiceItem_0"));
    cmdDeleteInvoiceItem[0]->hide();
    AddExtraFamily(QStringLiteral("cmdDeleteInvoiceItem"), cmdDeleteInvoiceItem[0],
                   [](QWidget* parent) { return makeButton(parent, 1291); });
    fraAddProduct = new QGroupBox(p);
    {
        for (int i = 0; i < 3; ++i) {
            txtProduct[i] = new QLineEdit(fraAddProduct);
            txtProduct[i]->setObjectName(QStringLiteral("txtProduct_%1").arg(i));
        }
        // The entry reads as it is filled in: a serial number scanned first
        // chooses the product, then its quantity and price; Tab follows it.
        // Each line lays out on its own, so the boxes keep the widths their
        // texts need (fitInvoicePanel) and the product list takes the rest.
        auto* rows = new QVBoxLayout(fraAddProduct);
        rows->setContentsMargins(4, 2, 4, 2);
        rows->setSpacing(2);
        auto* first = new QHBoxLayout;
        auto* second = new QHBoxLayout;
        rows->addLayout(first);
        rows->addLayout(second);
        first->addWidget(makeLabel(fraAddProduct, 1994));
        first->addWidget(txtProduct[2]);
        first->addWidget(makeLabel(fraAddProduct, 1991));
        cboProduct = new basCombo::FieldComboBox(fraAddProduct);
        cboProduct->setObjectName(QStringLiteral("cboProduct"));
        basCombo::UseListModel(cboProduct);
        basCombo::MakeEditable(cboProduct);
        cboProduct->setInsertPolicy(QComboBox::NoInsert);
        cboProduct->setMinimumContentsLength(8);
        cboProduct->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        first->addWidget(cboProduct, 1);
        second->addWidget(makeLabel(fraAddProduct, 1992));
        second->addWidget(txtProduct[0]);
        second->addWidget(makeLabel(fraAddProduct, 1993));
        second->addWidget(txtProduct[1]);
        second->addStretch(1);
        cmdAddInvoiceItem[1] = makeButton(fraAddProduct, 1294);
        cmdAddInvoiceItem[1]->setObjectName(QStringLiteral("cmdAddInvoiceItem_1"));
        cmdAddInvoiceItem[1]->setToolTip(QStringLiteral("1296"));
        second->addWidget(cmdAddInvoiceItem[1]);
        QWidget::setTabOrder(txtProduct[2], cboProduct);
        QWidget::setTabOrder(cboProduct, txtProduct[0]);
        QWidget::setTabOrder(txtProduct[0], txtProduct[1]);
        QWidget::setTabOrder(txtProduct[1], cmdAddInvoiceItem[1]);
    }
    single(fraAddProduct, "fraAddProduct");
    cmdPrintInvoice = makeButton(p, 1272);
    single(cmdPrintInvoice, "cmdPrintInvoice");
    cmdPreviewInvoice = makeButton(p, 1281);
    single(cmdPreviewInvoice, "cmdPreviewInvoice");
}

// ---------------------------------------------------------------------------
// Set-up

bool frmMasterChildren::BuildScreen()
{
    RecordScreenPlan plan;
    plan.miscControls = true;
    plan.tabs = true;
    plan.fields = RecordScreenPlan::Fields::EveryObject;
    // The other tabs' controls are made when first looked up: opening shows
    // the customer tab, and the other kinds wait for theirs.
    plan.laterObjectsControlsLater = true;
    if (!BuildRecordScreen(plan))
        return false;
    if (Objects.size() < ListGridCount || tabData->count() < ListGridCount) {
        basFormSetup::ReportError(2025, quorvel::Message(2025, Name()), quorvel::ProductName,
                                  QStringLiteral("basFormSetup"), QStringLiteral("SetupFormObjects"), 1);
        return false;
    }
    for (int k = 0; k < ListGridCount; ++k) {
        grdData[k] = qobject_cast<FlexGrid*>(ExtraElement(QStringLiteral("grdData"), k));
        lblGridTitle[k] = qobject_cast<QLabel*>(ExtraElement(QStringLiteral("lblGridTitle"), k));
        chkGridFilter[k] = qobject_cast<QCheckBox*>(ExtraElement(QStringLiteral("chkGridFilter"), k));
        txtGridSearch[k] = qobject_cast<QLineEdit*>(ExtraElement(QStringLiteral("txtGridSearch"), k));
        if (!grdData[k] || !lblGridTitle[k])
            return false;
        // The find follows what the user makes of the box's text (typed,
        // composed, pasted, deleted); a key alone, or the focus passing
        // through, leaves the lists and tabs as they are.
        if (QLineEdit* box = txtGridSearch[k])
            connect(box, &QLineEdit::textEdited, this, [this, k] { txtGridSearch_KeyUp(k); });
        grdData[k]->show();
        lblGridTitle[k]->show();
    }
    for (int k = 0; k < ItemGridCount; ++k)
        if (!(grdItems[k] = qobject_cast<FlexGrid*>(ExtraElement(QStringLiteral("grdItems"), k))))
            return false;
    cmdDeleteInvoiceItem[1] = qobject_cast<QPushButton*>(ExtraElement(QStringLiteral("cmdDeleteInvoiceItem"), 1));
    if (cmdDeleteInvoiceItem[1]) {
        cmdDeleteInvoiceItem[1]->setText(res(1291));
        cmdDeleteInvoiceItem[1]->setToolTip(res(1297));
    }

    // The first tab.
    PreviousTabIndex = 1;
    PreviousTabKind = CurrentKind();
    basFormSetup::HideShowMiscControls(*this, true, 1);

    // The list grids: each kind's columns and its select and order clauses.
    GridMap.Dimension(ListGridCount, 1);
    for (int k = 0; k < ListGridCount; ++k) {
        ObjectDef& o = Objects[k];
        if (!basFormSetup::SetupFormGrid(*this, Name(), pFormId(), grdData[k], o.SelectClause, o.OrderClause, GridMap,
                                         k))
            return false;
        setTitle(k, 0, false);
    }
    colourTitle(0, true);

    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] { done = finishSetup(); });
    if (!done)
        return false;
    m_built = true;
    layoutControls();
    return true;
}

bool frmMasterChildren::finishSetup()
{
    // The reports list sits over the toolbar's place for it.
    basFormSetup::SeatReportsStrip(*this, tbToolBar, picReports, lblReports);
    FillReportCombo();

    // The item grids.
    ItemGridColumnMap.Dimension(ListGridCount + ItemGridCount, 10);
    ItemGridSelectClauses = QStringList(ItemGridCount, QString());
    ItemGridOrderClauses = QStringList(ItemGridCount, QString());
    for (int k = 0; k < ItemGridCount; ++k)
        if (!basFormSetup::SetupFormGrid(*this, Name(), pFormId(), grdItems[k], ItemGridSelectClauses[k],
                                         ItemGridOrderClauses[k], ItemGridColumnMap, k + ItemGridIdBase))
            return false;

    // The panels' lists; one that cannot be loaded stays empty.
    auto loadList = [](QComboBox* cbo, qint64 listId) {
        const int row = basFormActions::LocateByComboId(listId);
        if (row < 0)
            return false;
        const ComboListDef& d = basFormSetup::ComboLists.at(row);
        return basCombo::LoadComboValues(cbo, d.CommandName, d.IsGeneric, d.Parameter);
    };
    {
        basFormSetup::LoadingControlsGuard filling;
        loadList(cboProduct, 22);
        if (loadList(cboVacc, 31))
            petvaccinations::LoadVaccinationIntervals(*this);
        loadList(cboService, 29);
        cboProduct->setCurrentIndex(-1);
        cboVacc->setCurrentIndex(-1);
        cboService->setCurrentIndex(-1);
    }
    basFormSetup::ControlEnableColours(txtService[2], CtlType::Text, false);
    txtService[2]->setReadOnly(true);

    const formengine::SessionValues session = formengine::Session();
    for (int c : {2, 5, 8})
        m_serviceColumns.insert(c, grdItems[3]->ColWidth(c));
    if (!session.sopUseTax1)
        grdItems[3]->SetColWidth(5, 0);
    if (!session.sopUseTax2)
        grdItems[3]->SetColWidth(8, 0);
    lblPetAge->clear();
    for (int c = 0; c < grdData[0]->Cols(); ++c)
        m_customerColumns << grdData[0]->columnWidth(c);
    // Rows coming in or going may bring or take the vertical scroll bar.
    connect(grdData[0]->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_built)
            spreadCustomerColumns();
    });

    for (int id : custfld::Cached)
        m_rows.insert(id, basFormActions::LocateByFieldId(*this, id));

    const auto icon = [](const QString& key) { return formengine::services().ToolbarIcon(key); };
    for (QPushButton* b : {cmdAddInvoiceItem[0], cmdAddInvoiceItem[1], cmdAddVacc, cmdAddService})
        b->setIcon(icon(QStringLiteral("AddItem")));
    for (QPushButton* b : {cmdDeleteInvoiceItem[0], cmdDeleteInvoiceItem[1], cmdDeleteVacc, cmdDeleteService})
        if (b)
            b->setIcon(icon(QStringLiteral("RemoveItem")));
    cmdPrintInvoice->setIcon(icon(QStringLiteral("Print")));
    cmdPreviewInvoice->setIcon(icon(QStringLiteral("Preview")));
    for (QToolButton* b : {btnMoveFirst, btnMovePrevious, btnMoveNext, btnMoveLast})
        b->setIcon(icon(b->property("IconKey").toString()));
    fitVaccinationPanel();
    fitInvoicePanel();
    widenForServices();

    wireGrids();
    WireLinePanels();
    wireFieldRules();
    WireToolbar();
    connect(tabData, &QTabBar::currentChanged, this, [this](int index) { tabData_Click(index + 1); });
    petphotostrip::Wire(*this);
    petvaccinations::Wire(*this);
    connect(tabData, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == tabData->currentIndex())
            tabData_Click(index + 1);
    });

    // The size the definitions gave is the smallest the window takes.
    // Each screen opened sits a little lower and further right.
    const QSize smallest = PlaceChildWindow();
    MinFormWidth = smallest.width();
    MinFormHeight = smallest.height();
    PendingComboRow = -1;
    qApp->installEventFilter(this);
    return true;
}

void frmMasterChildren::wireGrids()
{
    for (int k = 0; k < ListGridCount; ++k) {
        FlexGrid* g = grdData[k];
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, k] {
            if (m_movingRows == 0)
                grdData_RowColChange(k);
        });
        connect(g, &QAbstractItemView::clicked, this, [this, k] { grdData_Click(k); });
        if (chkGridFilter[k])
            connect(chkGridFilter[k], &QCheckBox::clicked, this, [this, k] { chkGridFilter_Click(k); });
        if (txtGridSearch[k])
            txtGridSearch[k]->show();
    }
    for (int k = 0; k < ItemGridCount; ++k)
        connect(grdItems[k]->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, k] {
            if (m_movingRows == 0)
                grdItems_RowColChange(k);
        });
}

QString frmMasterChildren::CaptionTemplate() const
{
    const int k = CurrentKind();
    return k >= 0 && k < Objects.size() ? Objects[k].CaptionText : QString();
}

int frmMasterChildren::CurrentKind() const
{
    const int i = tabData->currentIndex();
    return i < 0 ? 0 : tabData->tabData(i).toInt();
}

QString frmMasterChildren::KindName(int iKind) const
{
    // Read in place: a copy of the kind's definition costs more than the look-up.
    static const ObjectDef none;
    const ObjectDef& object = iKind >= 0 && iKind < Objects.size() ? Objects.at(iKind) : none;
    return quorvel::ResourceStringOrEmpty(1200 + object.ResourceOffset);
}

void frmMasterChildren::setTitle(int iKind, qint64 count, bool withCount)
{
    QString title = QLatin1Char(' ') + KindName(iKind);
    if (withCount)
        title += res(1201) + QString::number(count);
    // Most moves leave a title as it was: setting it again only lays it out.
    if (lblGridTitle[iKind]->text() != title)
        lblGridTitle[iKind]->setText(title);
}

void frmMasterChildren::colourTitle(int iKind, bool current)
{
    setBack(lblGridTitle[iKind], current ? TitleCurrent : TitleOther);
    if (chkGridFilter[iKind])
        setBack(chkGridFilter[iKind], current ? TitleCurrent : TitleOther);
}

// ---------------------------------------------------------------------------
// Layout

void frmMasterChildren::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    layoutControls();
}

void frmMasterChildren::layoutControls()
{
    if (!m_built)
        return;
    QWidget* window = ScreenWindow();
    if (window->isMinimized())
        return;
    // Dragged smaller than the set-up size: back to it.
    if (window->height() < MinFormHeight || window->width() < MinFormWidth) {
        window->resize(qMax(window->width(), MinFormWidth), qMax(window->height(), MinFormHeight));
        return;
    }
    const auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const zx::ProgramExited&) {
            throw;
        } catch (...) {
        }
    };
    const qint64 w = twips::Width(this);
    const qint64 h = twips::Height(this);
    // The tab strip keeps its size at the right edge, below the toolbar.
    const qint64 tabTop = qMax<qint64>(TabTop, tbToolBar ? twips::FromPixels(tbToolBar->geometry().bottom() + 4, this)
                                                         : TabTop);
    const qint64 tabLeft = w - 180 - tabWidth();
    // The page reaches down to the photo hints the definitions place below the
    // design's height, as far as the window allows.
    qint64 tabHeight = TabHeight;
    for (int n : {2, 3})
        if (QWidget* hint = ExtraElement(QStringLiteral("lblDisplay"), n))
            tabHeight = qMax(tabHeight, twips::Top(hint) + twips::Height(hint) + 345 + 150);
    // Long labels may have moved a tab's lower fields down.
    int grown = 0;
    for (int g : std::as_const(m_tabGrowth))
        grown = qMax(grown, g);
    tabHeight += twips::FromPixels(grown, this);
    tabHeight = qMax<qint64>(TabHeight, qMin(tabHeight, h - tabTop - 60));
    step([&] {
        twips::Place(tabPage, tabLeft, tabTop, tabWidth(), tabHeight);
        tabData->move(twips::ToPixels(tabLeft, this) + 2, twips::ToPixels(tabTop, this));
        tabData->resize(tabData->sizeHint().width(), tabData->sizeHint().height());
    });
    // The grids: 0 a third of the height, 2 a fixed 850, 1 and 3 share what is
    // left, 4 down to 600 above the bottom. A height that would be negative
    // keeps the grid's previous one.
    const auto setHeight = [&](FlexGrid* g, qint64 height) {
        if (height >= 0)
            twips::SetHeight(g, height);
    };
    step([&] {
        FlexGrid* g0 = grdData[0];
        twips::SetTop(g0, tabTop + 240);
        twips::SetLeft(g0, GridLeft);
        twips::SetWidth(g0, tabLeft - 90 - GridLeft);
        setHeight(g0, h / 3 - 300);
    });
    step([&] { spreadCustomerColumns(); });
    step([&] { twips::SetHeight(grdData[2], 850); });
    for (int k = 1; k < ListGridCount; ++k) {
        step([&] {
            FlexGrid* g = grdData[k];
            FlexGrid* before = grdData[k - 1];
            twips::SetLeft(g, GridLeft);
            twips::SetWidth(g, tabLeft - 90 - twips::Left(g));
            twips::SetTop(g, twips::Top(before) + twips::Height(before) + 350);
            if (k == 1 || k == 3)
                setHeight(g, (h - twips::Height(grdData[0]) - twips::Top(grdData[0]) - twips::Height(grdData[2]) - 1000) / 4);
            else if (k == 4)
                setHeight(g, h - twips::Top(g) - 600);
        });
    }
    for (int k = 0; k < ListGridCount; ++k) {
        step([&] {
            QLabel* t = lblGridTitle[k];
            twips::Place(t, twips::Left(grdData[k]), twips::Top(grdData[k]) - 240, twips::Width(grdData[k]), 240);
            qint64 filterLeft = twips::Left(t) + twips::Width(t);
            if (QCheckBox* c = chkGridFilter[k]) {
                twips::Place(c, twips::Width(t) - 1400 + twips::Left(t), twips::Top(t) + 15, 1380, 210);
                c->raise();
                filterLeft = twips::Left(c);
            }
            if (QLineEdit* s = txtGridSearch[k]) {
                // The box starts after the title with the widest count it shows.
                const QString widest = QLatin1Char(' ') + KindName(k) + res(1201) + QStringLiteral("99999");
                const int titleWidth = t->fontMetrics().horizontalAdvance(widest) + 2 * t->frameWidth()
                                       + t->margin() + t->fontMetrics().averageCharWidth();
                const qint64 left = twips::Left(t) + qMax<qint64>(SearchBoxLeft, twips::FromPixels(titleWidth, this));
                twips::Place(s, left, twips::Top(t) + 20, qMax<qint64>(0, qMin<qint64>(850, filterLeft - left - 90)), 200);
                s->raise();
            }
        });
    }
    step([&] {
        const qint64 picTop = qMax<qint64>(tabTop + 345, twips::FromPixels(tabData->geometry().bottom() + 2, this));
        twips::Place(picData, tabLeft + 45, picTop, tabWidth() - 90, tabHeight - (picTop - tabTop) - 45);
    });
}

namespace {

// Keeps a frame as tall as its lines need at its width (a wrapped caption,
// date boxes that grow once ticked); it never shrinks below its set-up height.
class TallEnough : public QObject {
public:
    explicit TallEnough(QWidget* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }
    void fit()
    {
        QLayout* l = m_frame->layout();
        const int need = l->hasHeightForWidth() ? l->totalHeightForWidth(m_frame->width()) : l->totalMinimumSize().height();
        if (m_frame->height() < need)
            m_frame->resize(m_frame->width(), need);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
            fit();
        return false;
    }

private:
    QWidget* m_frame;
};

}  // namespace

void frmMasterChildren::fitVaccinationPanel()
{
    FlexGrid* g = grdItems[petvaccinations::VaccGrid];
    // Each column as wide as its heading and the longest short date, sharing
    // what room the grid has beyond that as the definitions share it.
    const QFontMetrics heading(g->horizontalHeader()->font());
    const int margin = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader()) + 6;
    const int date = g->fontMetrics().horizontalAdvance(
        basGrid::FormatDisplayValue(QStringLiteral("2026-12-28 00:00:00"), QStringLiteral("Short Date")));
    QList<int> cols, need;
    int designed = 0, needed = 0;
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->columnWidth(c) <= 0)
            continue;
        cols << c;
        const int text = heading.boundingRect(g->TextMatrix(0, c)).width();
        need << std::max(g->columnWidth(c), std::max(text, c > 2 ? date : 0) + margin);
        designed += g->columnWidth(c);
        needed += need.last();
    }
    int room = g->width() - 2 * g->frameWidth();
    for (int c = 0; c < g->Cols(); ++c)
        if (!cols.contains(c))
            room -= g->columnWidth(c);
    const int spare = std::max(0, room - needed);
    for (int n = 0; n < cols.size(); ++n)
        g->setColumnWidth(cols[n], need[n] + spare * g->columnWidth(cols[n]) / std::max(1, designed));

    // Remove ends at the grid's right edge, beside the photo; Add/Update
    // stands before it; each as wide as its text and icon ask.
    const int gap = twips::ToPixels(60, this);
    const int removeWidth = std::max(cmdDeleteVacc->width(), cmdDeleteVacc->sizeHint().width());
    cmdDeleteVacc->setGeometry(g->geometry().right() + 1 - removeWidth, cmdDeleteVacc->y(), removeWidth,
                               std::max(cmdDeleteVacc->height(), cmdDeleteVacc->sizeHint().height()));
    const int addWidth = std::max(cmdAddVacc->width(), cmdAddVacc->sizeHint().width());
    cmdAddVacc->setGeometry(std::max(g->x(), std::min(cmdAddVacc->x(), cmdDeleteVacc->x() - gap - addWidth)),
                            cmdAddVacc->y(), addWidth, cmdDeleteVacc->height());
    (new TallEnough(fraAddVaccination))->fit();
}

void frmMasterChildren::fitInvoicePanel()
{
    // The product entry's boxes as wide as a scanned 13-digit code, a
    // quantity of five digits and sign, and a price up to 9,999,999.99 of
    // either sign in the desk's own currency text.
    const QFontMetrics fm(txtProduct[2]->font());
    const int frame = 2 * txtProduct[2]->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, txtProduct[2])
                      + 4 + 2;
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    txtProduct[2]->setFixedWidth(13 * digit + frame);
    txtProduct[0]->setFixedWidth(fm.horizontalAdvance(QLatin1Char('-')) + 5 * digit + frame);
    int price = 0;
    for (const qint64 raw : {qint64(99'999'999'900), qint64(-99'999'999'900)})
        price = std::max(price, fm.horizontalAdvance(basApptService::CurrencyText(zx::Currency::fromRaw(raw))));
    txtProduct[1]->setFixedWidth(price + frame);
    // The frame grows to what its lines need, never past the panel.
    const int frameNeed = fraAddProduct->layout()->totalMinimumSize().width();
    if (fraAddProduct->width() < frameNeed)
        fraAddProduct->resize(std::min(frameNeed, picData->width() - fraAddProduct->x()), fraAddProduct->height());
    const int right = fraAddProduct->geometry().right();
    const int gap = twips::ToPixels(90, this);

    // The buttons beside the appointments' grid take the width their captions
    // and icons ask, ending where the product entry ends; that grid gives
    // way. The products' grid takes the whole width for its amounts, its
    // Remove button standing in the same column just above it.
    int buttons = 0;
    for (QPushButton* b : {cmdAddInvoiceItem[0], cmdDeleteInvoiceItem[0], cmdDeleteInvoiceItem[1]})
        if (b)
            buttons = std::max({buttons, b->width(), b->sizeHint().width()});
    for (QPushButton* b : {cmdAddInvoiceItem[0], cmdDeleteInvoiceItem[0], cmdDeleteInvoiceItem[1]}) {
        if (!b)
            continue;
        const int h = std::max(b->height(), b->sizeHint().height());
        const int y = b == cmdDeleteInvoiceItem[1] ? grdItems[1]->y() - 2 - h : b->y();
        b->setGeometry(right + 1 - buttons, y, buttons, h);
    }
    grdItems[0]->resize(std::max(0, right + 1 - buttons - gap - grdItems[0]->x()), grdItems[0]->height());
    grdItems[1]->resize(std::max(0, right + 1 - grdItems[1]->x()), grdItems[1]->height());

    // Print and Preview each as wide as its caption, Preview below Print: side
    // by side they would reach the invoice's totals.
    int y = cmdPrintInvoice->y();
    for (QPushButton* b : {cmdPrintInvoice, cmdPreviewInvoice}) {
        const int h = std::max(b->height(), b->sizeHint().height());
        b->setGeometry(cmdPrintInvoice->x(), y, std::max(b->width(), b->sizeHint().width()), h);
        y += h + twips::ToPixels(60, this);
    }
}

void frmMasterChildren::widenForServices()
{
    // Every column of a service line shows whole beside the service at its
    // least: amounts up to 99,999,999.99 and a refund of 9,999,999.99 in the
    // desk's own currency text, and the tax names' words. The grid, the tab
    // page and the window widen by what is missing, so the lists keep their
    // room and the other tabs stand as designed.
    FlexGrid* g = grdItems[3];
    QStringList widest;
    for (const qint64 raw : {qint64(999'999'999'900), qint64(-99'999'999'900)})
        widest << basApptService::CurrencyText(zx::Currency::fromRaw(raw));
    // The panel below it likewise: its rate and line total show 9,999,999.99
    // of either sign whole, the frame as wide as its lines then need.
    // Measured as an hourly service shows it, with the time and line total;
    // the frame grows by what the two boxes lack, the time keeping its room.
    QList<QWidget*> hourlyOnly;
    for (QWidget* w : {static_cast<QWidget*>(lblTimeTaken), static_cast<QWidget*>(txtService[1]),
                       static_cast<QWidget*>(lblServiceSubtotal), static_cast<QWidget*>(txtService[2])})
        if (w && w->isHidden()) {
            hourlyOnly << w;
            w->show();
        }
    QLayout* panel = fraAddService->layout();
    panel->invalidate();
    panel->setGeometry(fraAddService->rect());
    txtService[1]->setMinimumWidth(txtService[1]->width());
    int lacking = 0;
    for (QLineEdit* box : {txtService[0], txtService[2]}) {
        const int need = basApptService::AmountBoxWidth(box);
        lacking += std::max(0, need - box->width());
        box->setMinimumWidth(need);
    }
    panel->invalidate();
    const int least = panel->totalMinimumSize().width();
    for (QWidget* w : hourlyOnly)
        w->hide();
    fraAddService->resize(std::max(fraAddService->width() + lacking, least), fraAddService->height());
    QWidget* window = ScreenWindow();
    // In the main window, within its document area: a window wider than the
    // area is narrowed to it afterwards, and the lists would pay for the tab
    // page's widening. On its own, within a screen of 1024 pixels or the
    // wider area it opens in, beside the window's frame.
    const QRect area = WorkArea();
    const bool inDocumentArea = qobject_cast<QMdiSubWindow*>(window) != nullptr;
    const int room = inDocumentArea && area.isValid()
                         ? area.width()
                         : std::max(1024, area.width()) - twips::ToPixels(600, this);
    const int need = std::max(basGrid::WidthToShowWhole(g, {3, 4, 5, 8}, 2, widest), fraAddService->width());
    // The entry panel always gets its room (its buttons are never cut); the
    // grid's columns only as far as the area holds, else it scrolls sideways.
    const int extra = std::max(fraAddService->width() - g->width(),
                               std::min(need - g->width(), room - window->width()));
    if (extra <= 0)
        return;
    m_tabWider = extra;
    g->resize(g->width() + extra, g->height());
    window->resize(window->width() + extra, window->height());
}

qint64 frmMasterChildren::tabWidth() const
{
    return TabWidth + twips::FromPixels(m_tabWider, this);
}

void frmMasterChildren::spreadCustomerColumns()
{
    FlexGrid* g = grdData[0];
    if (m_customerColumns.size() != g->Cols())
        return;
    int designed = 0;
    for (int w : std::as_const(m_customerColumns))
        designed += w;
    int room = g->width() - 2 * g->frameWidth();
    // Rows to scroll take a vertical scroll bar, whether it shows yet or not:
    // at opening the columns are spread before the rows come in.
    const QHeaderView* heading = g->horizontalHeader();
    const int rowsRoom = g->height() - 2 * g->frameWidth()
                         - (heading->isHidden() ? 0 : std::max(heading->height(), heading->sizeHint().height()));
    if (g->verticalHeader()->length() > rowsRoom) {
        const QScrollBar* bar = g->verticalScrollBar();
        room -= bar->isVisible() ? bar->width() : bar->sizeHint().width();
    }
    // Narrower than designed, the columns share the narrowing too: the grid
    // never slides sideways.
    if (room <= 0)
        return;
    const int spare = room - designed;
    int given = 0, last = -1;
    for (int c = 0; c < g->Cols(); ++c) {
        if (m_customerColumns[c] <= 0)
            continue;
        const int more = spare * m_customerColumns[c] / std::max(1, designed);
        given += more;
        last = c;
        g->setColumnWidth(c, m_customerColumns[c] + more);
    }
    // What rounding left goes to the last column, so the columns end at the grid's edge.
    if (last >= 0)
        g->setColumnWidth(last, g->columnWidth(last) + spare - given);
}

// ---------------------------------------------------------------------------
// Window events

void frmMasterChildren::FieldControlsMade(int from)
{
    wireFieldControls(from);
}

void frmMasterChildren::Activated()
{
    if (!m_built)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Activate"), 1, [&] {
        formengine::services().SetCurrentObjectName(pObjectName());
        if (basFormSetup::CurrentForm && basFormSetup::CurrentForm->pInstance() == pInstance()
            && basFormSetup::CurrentForm == this)
            return;
        DefinitionScreen::Activated();
        if (PendingComboRow >= 0) {
            if (QComboBox* cbo = cboData.value(PendingComboRow)) {
                basFormActions::RefreshCombo(cbo, Fields[PendingComboRow].ComboId, false);
                cbo->setFocus();
            }
            Fields[PendingComboRow].ComboReloadDue = false;
            PendingComboRow = -1;
        }
        if (CurrentKind() == KindPet) {
            LoadPetPhotoList();
            DisplayPetPhoto();
        }
    });
}

void frmMasterChildren::closeEvent(QCloseEvent* event)
{
    CloseRecordScreen(event, m_built, m_closing);
}

bool frmMasterChildren::keyFromScreen(QObject* watched, QKeyEvent* key)
{
    // Ctrl+Tab moves along the tab strip (not the document area's windows).
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
        const int n = tabData->count();
        if (n > 0) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            SelectTab((tabData->currentIndex() + (back ? n - 1 : 1)) % n + 1);
        }
        return true;
    }
    // The product's serial number takes its own Enter.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == txtProduct[2])
        return false;
    // A vaccination's date typed is taken by Enter (the date it gives moves
    // the other) before the record's Enter; one that is no date stops there.
    if (enter && watched->isWidgetType())
        for (NullableDateTimeEdit* d : dteVacc)
            if (d && d->isAncestorOf(static_cast<QWidget*>(watched)) && !d->takeTyped())
                return true;
    return ScreenKeyPress(key);
}

bool frmMasterChildren::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_built || m_closing)
        return false;
    const QEvent::Type type = event->type();
    // The user's next action asks again.
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::Wheel)
        m_declined = false;
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // Whatever the user does first may reach another tab's fields; once they
    // are made, the record chosen for them shows.
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && FieldControlsPending()
        && MakePendingFieldControls())
        showChosenRecord();
    if (type == QEvent::MouseButtonPress) {
        // A title takes the click (a label passes the release on to its parent).
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < ListGridCount; ++k)
            if (watched == lblGridTitle[k] && mouse->button() == Qt::LeftButton) {
                lblGridTitle_Click(k);
                return true;
            }
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int k = 0; k < ListGridCount; ++k) {
            if (mouse->button() != Qt::RightButton)
                continue;
            if (watched == grdData[k]->viewport()) {
                grdData_RightClick(k, mouse->position().toPoint().y(), mouse->globalPosition().toPoint());
                return true;
            }
            if (watched == grdData[k]->horizontalHeader()) {
                grdData_RightClick(k, -1, mouse->globalPosition().toPoint());
                return true;
            }
        }
        if (mouse->button() == Qt::RightButton && (widget == this || widget == picData)) {
            formengine::services().ShowRightMenu(mouse->globalPosition().toPoint());
            return true;
        }
        return false;
    }

    return keyFromScreen(watched, static_cast<QKeyEvent*>(event));
}

// ---------------------------------------------------------------------------
// Edit modes and tabs

void frmMasterChildren::SetDataChangedFlag(int iIndex, bool bUpdateMode)
{
    Fields[iIndex].DataChanged = true;
    if (pEditMode() == EditView && bUpdateMode)
        setPEditMode(EditEdit);
}

void frmMasterChildren::setPEditMode(int mode)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("pEditMode PropertyLet"), 1, [&] {
        const int k = CurrentKind();
        const int old = pEditMode();
        // The first change of a record in VIEW may be declined (5031, 5029):
        // whatever the user did is then dropped, and what else the same
        // action changes is dropped without asking again.
        const bool editing = m_built && old == EditView && mode == EditEdit;
        if (editing && m_declined) {
            dropDeclinedChange();
            return;
        }
        if (m_built && !basMain::MasterChildrenForm_EditModeRules(*this, mode, k)) {
            if (editing)
                dropDeclinedChange();
            return;
        }
        if (!m_puttingBack)
            m_declined = false;
        DefinitionScreen::setPEditMode(mode);
        // A change ends with EDIT: the next one asks again.
        if (mode != EditEdit)
            m_asked.clear();
        if (!m_built)
            return;
        if (mode == EditEdit)
            m_dataEntered = true;
        if (mode == EditSearch)
            showNoRecordPanels();
        if (mode == EditView && old == EditNone) {
            if (!Search(false))
                return;
        } else if (mode == EditNew) {
            if (!NewRecord())
                return;
        }
        if (picReports->isVisible()) {
            const bool reports = mode == EditView && cboReports->count() > 0;
            cboReports->setEnabled(reports);
            basFormSetup::EnableReportMenuButtons(*this, reports);
        }
        enableLists(mode != EditNew && mode != EditEdit);
    });
}

void frmMasterChildren::enableLists(bool enable)
{
    // Restyling the lists is not cheap: only a change of state does it.
    if (m_listsEnabled == int(enable))
        return;
    m_listsEnabled = int(enable);
    for (int k = 0; k < ListGridCount; ++k) {
        try {
            FlexGrid* g = grdData[k];
            g->setEnabled(enable);
            QPalette p = g->palette();
            p.setColor(QPalette::Text, QApplication::palette().color(enable ? QPalette::Active : QPalette::Disabled,
                                                                     QPalette::Text));
            g->setPalette(p);
            if (chkGridFilter[k])
                chkGridFilter[k]->setEnabled(enable);
            if (txtGridSearch[k])
                txtGridSearch[k]->setEnabled(enable);
        } catch (...) {
        }
    }
}

void frmMasterChildren::SelectTab(int iTab)
{
    if (iTab < 1 || iTab > tabData->count())
        return;
    if (tabData->currentIndex() == iTab - 1)
        tabData_Click(iTab);
    else
        tabData->setCurrentIndex(iTab - 1);
}

void frmMasterChildren::tabData_Click(int iTab)
{
    if (TabReselecting || !m_built)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("tabData_Click"), 1, [&] {
        const int k = tabData->tabData(iTab - 1).toInt();
        const int previousTab = PreviousTabIndex;
        const int previousKind = PreviousTabKind;
        const int mode = pEditMode();
        if ((mode == EditNew || mode == EditEdit) && k != previousKind) {
            Common common;
            zx::MsgBox(common.ParseMessageParameters(res(5009), KindName(previousKind)), zx::mb::Information,
                       quorvel::ProductName);
            TabReselecting = true;
            tabData->setCurrentIndex(previousTab - 1);
            TabReselecting = false;
            return;
        }
        const TabDef& before = Tabs[previousTab - 1];
        const TabDef& now = Tabs[iTab - 1];
        if (!basFormSetup::HideShowFieldsByTab(*this, before.FirstControl, before.LastControl, false)
            || !basFormSetup::HideShowMiscControls(*this, false, previousTab)
            || !basFormSetup::HideShowFieldsByTab(*this, now.FirstControl, now.LastControl, true)
            || !basFormSetup::HideShowMiscControls(*this, true, iTab))
            return;
        PreviousTabIndex = iTab;
        PreviousTabKind = k;
        if (k == KindAppt)
            LoadApptGroomTypeCombo();
        applyTaxLayout(k);
        // The kind's chosen row shows on arrival; also on a click of its own
        // tab while a read of it failed.
        showChosenRecord();
        setPObjectName(KindName(k));
        const int parent = Objects[k].ParentObject;
        basFormSetup::SetFormEditMode(*this, pEditMode(), pObjectName(), pAllowedActions(),
                                      !grdData[k]->TextMatrix(1, 0).isEmpty(),
                                      k == 0 || parent < 0 ? std::optional<bool>()
                                                           : std::optional<bool>(!grdData[parent]->TextMatrix(1, 0).isEmpty()),
                                      CaptionTemplate());
        if (picReports->isVisible() && k != previousKind)
            FillReportCombo();
        colourTitle(k, true);
        if (k != previousKind)
            colourTitle(previousKind, false);
    });
}

void frmMasterChildren::showChosenRecord()
{
    const int k = CurrentKind();
    if (pEditMode() != EditView || !Objects[k].RefreshPending)
        return;
    Objects[k].SelectedRow = -1;
    grdData_RowColChange(k);
    // Shown, or a row without a record: nothing waits. A read that failed
    // (another program holds the database, the tab's fields could not be
    // made) leaves it waiting for the next visit.
    FlexGrid* g = grdData[k];
    Objects[k].RefreshPending =
        Objects[k].SelectedRow != g->Row() && g->Row() >= 1 && !g->TextMatrix(g->Row(), 0).isEmpty();
}

void frmMasterChildren::SystemConfigChanged()
{
    DefinitionScreen::SystemConfigChanged();
    basFormSetup::Trap(pObjectName(), QStringLiteral("SystemConfigChanged"), 1, [&] {
        if (!m_built)
            return;
        // Every tax field and column back as designed, then placed anew for
        // the taxes in use: the shown tab now, the other as it shows.
        for (auto it = m_taxMoved.crbegin(); it != m_taxMoved.crend(); ++it)
            if (QWidget* w = it->first)
                w->move(it->second);
        m_taxMoved.clear();
        m_taxPlaced.clear();
        for (auto it = m_serviceColumns.cbegin(); it != m_serviceColumns.cend(); ++it)
            grdItems[3]->SetColWidth(it.key(), it.value());
        const formengine::SessionValues session = formengine::Session();
        if (!session.sopUseTax1)
            grdItems[3]->SetColWidth(5, 0);
        if (!session.sopUseTax2)
            grdItems[3]->SetColWidth(8, 0);
        fitServiceColumns();
        applyTaxLayout(CurrentKind());
    });
}

void frmMasterChildren::applyTaxLayout(int iKind)
{
    const formengine::SessionValues session = formengine::Session();
    const auto field = [this](int id) -> QList<QWidget*> {
        const int i = Row(id);
        if (i < 0)
            return {};
        return {FieldControl(i), lblData.value(i)};
    };
    // A tax not in use goes; one in use shows, also when it was switched on
    // while the screen was open.
    const auto show = [&](int id, bool inUse) {
        const int i = Row(id);
        for (QWidget* w : field(id))
            if (w)
                w->setVisible(inUse && Fields[i].IsVisible);
    };
    const auto moveTo = [&](QWidget* w, const QPoint& to) {
        m_taxMoved.append({w, w->pos()});
        w->move(to);
    };
    const bool place = (iKind == KindAppt || iKind == KindInvoice) && !m_taxPlaced.contains(iKind);
    if (iKind == KindAppt) {
        show(custfld::ApptTax1, session.sopUseTax1);
        show(custfld::ApptTax2, session.sopUseTax2);
        if (!session.sopUseTax1)
            grdItems[3]->SetColWidth(5, 0);
        if (!session.sopUseTax2) {
            grdItems[3]->SetColWidth(8, 0);
            grdItems[3]->SetColWidth(2, 2800);
            const QList<QWidget*> from = field(custfld::ApptTax1), to = field(custfld::ApptTax2);
            if (place && session.sopUseTax1 && from.size() == 2 && to.size() == 2)
                for (int n = 0; n < 2; ++n)
                    if (from[n] && to[n])
                        moveTo(from[n], QPoint(to[n]->x(), from[n]->y()));
        }
    } else if (iKind == KindInvoice) {
        show(custfld::InvoiceTax1, session.sopUseTax1);
        show(custfld::InvoiceTax2, session.sopUseTax2);
        if (!session.sopUseTax2) {
            const QList<QWidget*> from = field(custfld::InvoiceTax1), to = field(custfld::InvoiceTax2);
            if (place && session.sopUseTax1 && from.size() == 2 && to.size() == 2)
                for (int n = 0; n < 2; ++n)
                    if (from[n] && to[n])
                        moveTo(from[n], QPoint(from[n]->x(), to[n]->y()));
        }
    }
    for (int tax : {1, 2}) {
        m_taxShown[tax - 1].remove(iKind);
        showCarriedTax(iKind, tax);
    }
    if (place) {
        m_taxPlaced.insert(iKind);
        const int tax = Row(iKind == KindAppt ? custfld::ApptTax1 : custfld::InvoiceTax1);
        if (tax >= 0) {
            const int tab = Fields[tax].Tab;
            const int grown = iKind == KindAppt
                                  ? basGrid::FitHeadingsAndLabelsToText(*this, tab, grdItems[3], {5, 8})
                                  : basFormSetup::FitLabelsToText(*this, tab);
            // The sums in the desk's own currency text: the appointment's up to
            // 9,999,999.99 of either sign, the invoice's as large as money holds.
            QList<int> sums;
            for (int id : iKind == KindAppt ? QList<int>{custfld::ApptServices, custfld::ApptTax1, custfld::ApptTax2,
                                                         custfld::ApptSubTotal, custfld::ApptTotal}
                                            : QList<int>{custfld::InvoiceSubTotal, custfld::InvoiceTax1,
                                                         custfld::InvoiceTax2, custfld::InvoiceTotal})
                if (Row(id) >= 0)
                    sums << Row(id);
            const qint64 largest = iKind == KindAppt ? qint64(99'999'999'900) : zx::Currency::LimitRaw;
            basFormSetup::FitMoneyBoxesToText(*this, tab, sums,
                                              {zx::Currency::fromRaw(largest), zx::Currency::fromRaw(-largest)});
            if (grown > 0) {
                m_tabGrowth[tab] += grown;
                layoutControls();
            }
        }
    }
}

bool frmMasterChildren::carriesTax(int iKind, int iTax)
{
    QList<int> ids;
    if (iKind == KindAppt)
        ids = iTax == 1 ? QList<int>{custfld::ApptTax1, custfld::ApptServicesTax1}
                        : QList<int>{custfld::ApptTax2, custfld::ApptServicesTax2};
    else
        ids = {iTax == 1 ? custfld::InvoiceTax1 : custfld::InvoiceTax2};
    QList<const QLineEdit*> boxes;
    for (int id : ids)
        if (const int i = Row(id); i >= 0)
            boxes << txtData.made(i);
    return basApptService::ShowsTax(false, boxes);
}

void frmMasterChildren::showCarriedTax(int iKind, int iTax)
{
    const formengine::SessionValues session = formengine::Session();
    if ((iTax == 1 ? session.sopUseTax1 : session.sopUseTax2) || (iKind != KindAppt && iKind != KindInvoice))
        return;
    const bool shown = carriesTax(iKind, iTax);
    QHash<int, bool>& last = m_taxShown[iTax - 1];
    if (last.contains(iKind) && last.value(iKind) == shown)
        return;
    last.insert(iKind, shown);
    const int tax1 = Row(iKind == KindAppt ? custfld::ApptTax1 : custfld::InvoiceTax1);
    const int tax2 = Row(iKind == KindAppt ? custfld::ApptTax2 : custfld::InvoiceTax2);
    const int own = iTax == 1 ? tax1 : tax2;
    if (own < 0)
        return;
    for (QWidget* w : {FieldControl(own), static_cast<QWidget*>(lblData.value(own))})
        if (w)
            w->setVisible(shown && Fields[own].IsVisible);
    if (iTax == 1) {
        if (iKind == KindAppt && grdItems[3]) {
            grdItems[3]->SetColWidth(5, shown ? m_serviceColumns.value(5) : 0);
            fitServiceColumns();
        }
        return;
    }
    if (iKind == KindAppt && grdItems[3]) {
        if (shown) {
            grdItems[3]->SetColWidth(2, m_serviceColumns.value(2));
            grdItems[3]->SetColWidth(8, m_serviceColumns.value(8));
        } else {
            grdItems[3]->SetColWidth(8, 0);
            grdItems[3]->SetColWidth(2, 2800);
        }
        fitServiceColumns();
    }
    // The first tax stands in the second's place while that is empty; back
    // in its own row (as moved from) while the second shows.
    if (tax1 < 0 || !session.sopUseTax1)
        return;
    for (QWidget* w : {FieldControl(tax1), static_cast<QWidget*>(lblData.value(tax1))}) {
        if (!w)
            continue;
        for (const auto& [moved, from] : std::as_const(m_taxMoved))
            if (moved == w) {
                QWidget* place = lblData.value(tax2) && w == lblData.value(tax1) ? static_cast<QWidget*>(lblData.value(tax2))
                                                                                  : FieldControl(tax2);
                const int y = shown ? from.y() : (iKind == KindInvoice && place ? place->y() : w->y());
                w->move(w->x(), y);
            }
    }
}

// ---------------------------------------------------------------------------
// The cascade

void frmMasterChildren::SetGridRow(FlexGrid* grid, int row)
{
    ++m_movingRows;
    grid->SetRow(row);  // the selection's row too
    grid->SetColSel(grid->Cols() - 1);
    --m_movingRows;
}

void frmMasterChildren::grdData_RowColChange(int index)
{
    if (!m_built)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdData RowColChange"), 1, [&] {
        // The record and every child grid read as one state of the file.
        DbReadSnapshot reads;
        Activated();
        const int k = CurrentKind();
        FlexGrid* g = grdData[index];
        ObjectDef& object = Objects[index];
        const int last = ListGridCount - 1;
        if (g->Row() != object.SelectedRow) {
            const QString key = g->Row() >= 1 ? g->TextMatrix(g->Row(), 0) : QString();
            if (key.isEmpty()) {
                // The fields of a kind whose tab is not shown are cleared and
                // switched off when the tab is next shown: the kind is pending,
                // and showing it runs this for its own grid again.
                for (int i = index + 1; i <= last; ++i) {
                    basFormSetup::LoadingControlsGuard filling;
                    if (Objects[i].ParentObject >= index) {
                        ++m_movingRows;
                        basGrid::ResetGrid(grdData[i]);
                        --m_movingRows;
                        setTitle(i, 0, true);
                    }
                    if (i == k) {
                        basFormActions::ClearFields(*this, Objects[i].ViewTable);
                        basFormActions::EnableFields(*this, Objects[i].ViewTable, false, false);
                    }
                    Objects[i].RefreshPending = true;
                }
                if (index == k) {
                    basFormSetup::LoadingControlsGuard filling;
                    basFormActions::ClearFields(*this, object.ViewTable);
                    if (index > 0)
                        basFormActions::EnableFields(*this, object.ViewTable, false, false);
                } else {
                    object.RefreshPending = true;
                }
                if (k == KindPet) {
                    FillPetVaccGrid();
                    LoadPetPhotoList();
                    DisplayPetPhoto();
                } else if (k == KindAppt) {
                    FillServiceGrid(Objects[KindAppt].KeyControl, 3);
                    grdItems_RowColChange(3);
                } else if (k == KindInvoice) {
                    FillInvoiceGrids();
                }
                if (k == index)
                    basFormSetup::EnableDisableDelete(*this, false);
            } else {
                if (!basFormSetup::bLoadingControls()) {
                    if (index != k)
                        SelectTab(object.DefaultTab);
                    if (index > 0)
                        basFormActions::EnableFields(*this, object.ViewTable, true, false);
                    const bool shown = View(key);
                    if (!shown) {
                        // Nothing of another record stays on the tab under the
                        // chosen row; the row waits to be shown (showChosenRecord).
                        basFormSetup::Trap(pObjectName(), QStringLiteral("grdData RowColChange"), 1, [&] {
                            basFormSetup::LoadingControlsGuard filling;
                            basFormActions::ClearFields(*this, object.ViewTable);
                            if (index > 0)
                                basFormActions::EnableFields(*this, object.ViewTable, false, false);
                        });
                        object.RefreshPending = true;
                    }
                    if (k == index) {
                        if (k == KindPet) {
                            FillPetVaccGrid();
                            LoadPetPhotoList();
                            DisplayPetPhoto();
                        } else if (k == KindAppt) {
                            LoadApptGroomTypeCombo();
                            FillServiceGrid(Objects[KindAppt].KeyControl, 3);
                            grdItems_RowColChange(3);
                        } else if (k == KindInvoice) {
                            FillInvoiceGrids();
                        }
                    }
                    // Keep the row in view.
                    const QModelIndex at = g->model()->index(g->Row() - 1, 0);
                    if (at.isValid()) {
                        ++m_movingRows;
                        g->scrollTo(at);
                        --m_movingRows;
                    }
                    if (shown)
                        object.SelectedRow = g->Row();
                    if (!m_finding && g->isEnabled() && g->isVisible())
                        g->setFocus();
                }
                for (int d = index + 1; d <= last; ++d) {
                    if (Objects[d].ParentObject != index)
                        continue;
                    basFormSetup::LoadingControlsGuard filling;
                    GridSearch(d, key);
                    Objects[d].RefreshPending = true;
                }
            }
        }
        SetGridRow(g, g->Row());
    });
}

void frmMasterChildren::grdData_Click(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdData Click"), 1, [&] {
        if (index != CurrentKind() && !basFormSetup::bLoadingControls())
            SelectTab(Objects[index].DefaultTab);
    });
}

void frmMasterChildren::grdData_RightClick(int index, int y, const QPoint& globalPos)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdData MouseUp"), 1, [&] {
        FlexGrid* g = grdData[index];
        // A click on the heading row or below the last row keeps the current row.
        const int row = y < 0 ? -1 : g->rowAt(y);
        if (row >= 0 && row + 1 <= g->Rows() - 1)
            SetGridRow(g, row + 1);
        grdData_RowColChange(index);
        formengine::services().ShowRightMenu(globalPos);
    });
}

void frmMasterChildren::grdItems_RowColChange(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdItems RowColChange"), 1, [&] {
        struct Clear {
            bool& flag;
            ~Clear() { flag = false; }
        } clear{PanelComboFilling};
        FlexGrid* g = grdItems[index];
        if (g->Row() < 1 || g->TextMatrix(g->Row(), 0).isEmpty())
            return;
        if (index == 2) {
            Common common;
            common.FindListItemFromId(cboVacc, g->TextMatrix(g->Row(), 1), false);
            cmdDeleteVacc->setEnabled(true);
        } else if (index == 3) {
            PanelComboFilling = true;
            Common common;
            common.FindListItemFromId(cboService, g->TextMatrix(g->Row(), 1), false);
            // Choosing the line's service is a choice as a click is.
            basApptService::cboService_Click(*this, 0);
            txtService[3]->setText(g->TextMatrix(g->Row(), 7));
            txtService[0]->setText(g->TextMatrix(g->Row(), 3));
            txtService[1]->setText(g->TextMatrix(g->Row(), 9));
            basApptService::ShowAmount(txtService[2], zx::Currency::fromVariant(g->TextMatrix(g->Row(), 6)));
            cmdDeleteService->setEnabled(true);
        } else if (index == 0 || index == 1) {
            cmdDeleteInvoiceItem[index]->setEnabled(true);
        }
    });
}

void frmMasterChildren::chkGridFilter_Click(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("chkGridFilter Click"), 1, [&] {
        if (index == 0) {
            SelectTab(1);
            Search(false);
        } else if (index == 1) {
            Objects[0].SelectedRow = -1;
            grdData_RowColChange(0);
            grdData_RowColChange(1);
        }
    });
}

void frmMasterChildren::lblGridTitle_Click(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("lblGridTitle Click"), 1,
                       [&] { SelectTab(Objects[index].DefaultTab); });
}

void frmMasterChildren::txtGridSearch_KeyUp(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtGridSearch KeyUp"), 1, [&] {
        QLineEdit* box = txtGridSearch[index];
        FlexGrid* g = grdData[index];
        // The first row whose last name begins with the text, in any case.
        const int r = g->gridModel()->findPrefix(2, box->text());
        if (r < 1)
            return;
        // The row at the top first: made current, it is then in view already
        // and the list scrolls once.
        ++m_movingRows;
        g->scrollTo(g->model()->index(r - 1, 0), QAbstractItemView::PositionAtTop);
        --m_movingRows;
        SetGridRow(g, r);
        {
            const QScopedValueRollback<bool> finding(m_finding, true);
            grdData_RowColChange(index);
        }
        box->setFocus();
    });
}

// ---------------------------------------------------------------------------
// Search

bool frmMasterChildren::Search(bool bViewChildRecordsOnly)
{
    zx::BusyPointer busy;
    showStatus(8009);
    bool found = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Search"), 1, [&] {
        // The list and the first record's children read as one state of the file.
        DbReadSnapshot reads;
        int k = CurrentKind();
        QString lastTable = Objects[0].ViewTable;
        DbFields criteria;
        for (int i = 0; i < Fields.size(); ++i) {
            const FieldDef& f = Fields.at(i);
            if (!f.DataChanged)
                continue;
            // A field typed into and then emptied or dropped is no criterion:
            // it neither filters nor chooses the table read.
            const QString value = basFormActions::GetControlValue(*this, f.ControlType, f.DataType, i, false);
            if (value.isEmpty())
                continue;
            if (!lastTable.isEmpty() && lastTable != f.ViewTable && !bViewChildRecordsOnly)
                k = 0;
            lastTable = f.ViewTable;
            DbField r;
            r.TableName = f.ViewTable;
            r.FieldName = f.FieldName;
            r.DataType = DataTypeCode(f.DataType);
            r.FieldValue = value;
            criteria.append(r);
        }
        // A search lists customers: the criteria of any kind find the customers
        // they belong to (the kind's own view carries its customer's columns).
        // Only a search for the children of the records shown keeps the kind.
        if (criteria.isEmpty() || !bViewChildRecordsOnly)
            k = 0;
        if (k == 0) {
            const FieldDef& inactive = Fields.at(Row(custfld::CustomerInactive));
            DbField r;
            r.TableName = Objects[0].ViewTable;
            r.FieldName = inactive.FieldName;
            r.DataType = DataTypeCode(inactive.DataType);
            r.FieldValue = chkGridFilter[0] && chkGridFilter[0]->isChecked() ? QStringLiteral("True")
                                                                             : QStringLiteral("False");
            criteria.append(r);
        }
        ObjectDef& object = Objects[k];
        const qint64 count = fillGrid(k, lastTable, criteria);
        setTitle(k, 0, false);
        if (count != 0) {
            basFormActions::EnableFields(*this, object.ViewTable, true, false);
            basFormSetup::EnableDisableDelete(*this, true);
            setTitle(k, count, true);
        } else {
            {
                basFormSetup::LoadingControlsGuard filling;
                basFormActions::ClearFields(*this, object.ViewTable);
            }
            basFormActions::EnableFields(*this, object.ViewTable, false, false);
            basFormSetup::EnableDisableDelete(*this, false);
            setTitle(k, 0, true);
            setPEditMode(EditView);
        }
        object.SelectedRow = -1;
        SetGridRow(grdData[k], 1);
        grdData_RowColChange(k);
        found = true;
    });
    showStatus(8000);
    return found;
}

qint64 frmMasterChildren::fillGrid(int iKind, const QString& sTable, const DbFields& criteria)
{
    const ObjectDef& object = Objects[iKind];
    ++m_movingRows;
    const qint64 count = basGrid::FillGridFromRows(
        grdData[iKind],
        [&](const auto& onRow) {
            // The whole list (every customer, in the desk's order) is read and
            // sorted once and kept while the database is unchanged.
            formengine::GenericDb().GenericSearchEach(object.SelectClause, object.OrderClause, sTable, criteria, onRow,
                                                      true);
        },
        GridMap, *this);
    --m_movingRows;
    return count;
}

bool frmMasterChildren::GridSearch(int iKind, const QString& sParentKey)
{
    zx::BusyPointer busy;
    showStatus(8009);
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("GridSearch"), 1, [&] {
        ObjectDef& object = Objects[iKind];
        DbFields criteria;
        DbField parent;
        parent.TableName = object.ViewTable;
        parent.FieldName = object.JoiningField;
        parent.DataType = QStringLiteral("K");
        parent.FieldValue = sParentKey;
        criteria.append(parent);
        if (iKind == KindPet) {
            const FieldDef& deceased = Fields.at(Row(custfld::PetDeceased));
            DbField r;
            r.TableName = object.ViewTable;
            r.FieldName = deceased.FieldName;
            r.DataType = QStringLiteral("B");
            r.FieldValue = chkGridFilter[1] && chkGridFilter[1]->isChecked() ? QStringLiteral("True")
                                                                             : QStringLiteral("False");
            criteria.append(r);
        }
        const qint64 count = fillGrid(iKind, object.ViewTable, criteria);
        setTitle(iKind, count, true);
        object.SelectedRow = -1;
        SetGridRow(grdData[iKind], 1);
        grdData_RowColChange(iKind);
        done = true;
    });
    showStatus(8000);
    return done;
}

bool frmMasterChildren::PrepareForSearch()
{
    bool done = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrepareForSearch"), 1, [&] {
        for (int i = 0; i < Objects.size() && i < ListGridCount; ++i) {
            {
                basFormSetup::LoadingControlsGuard filling;
                basFormActions::ClearFields(*this, Objects[i].ViewTable);
            }
            basFormActions::EnableFields(*this, Objects[i].ViewTable, true, true);
            ++m_movingRows;
            basGrid::ResetGrid(grdData[i]);
            --m_movingRows;
            setTitle(i, 0, true);
        }
        basFormActions::ResetDataChangedFlags(*this);
        setPEditMode(EditSearch);
        done = true;
    });
    showStatus(8000);
    return done;
}

void frmMasterChildren::showNoRecordPanels()
{
    // An Undo that ends here keeps the parents' records shown: their panels
    // show them as stored. The panels of a kind whose fields were emptied
    // hold nothing.
    const bool pet = shownKey(KindPet) > 0;
    if (pet)
        CalculatePetAge();
    else
        lblPetAge->clear();
    LoadPetPhotoList();
    DisplayPetPhoto();
    // The invoice's line panels hold no invoice while criteria are typed.
    FillInvoiceGrids();
    if (pet) {
        FillPetVaccGrid();
    } else {
        petvaccinations::ClearEntry(*this);
        VaccEntryPet = 0;
        basGrid::ResetGrid(grdItems[2]);
        cmdDeleteVacc->setEnabled(false);
    }
    if (shownKey(KindAppt) > 0) {
        FillServiceGrid(Objects[KindAppt].KeyControl, 3);
        grdItems_RowColChange(3);
    } else {
        basGrid::ResetGrid(grdItems[3]);
        cmdDeleteService->setEnabled(false);
    }
}

void frmMasterChildren::RefreshDataLists()
{
    zx::BusyPointer busy;
    basFormSetup::LoadingControlsGuard filling;
    basFormSetup::Trap(pObjectName(), QStringLiteral("RefreshDataLists"), 1, [&] {
        basFormActions::RefreshFormCombos(*this);
        basFormActions::RefreshCombo(cboProduct, 22, true);
        basFormActions::RefreshCombo(cboVacc, 31, true);
        basFormActions::RefreshCombo(cboService, 29, true);
        // The shown pet's groom styles too: another desk may have deleted one.
        if (Row(custfld::ApptGroomStyle) >= 0)
            LoadApptGroomTypeCombo();
    });
}
