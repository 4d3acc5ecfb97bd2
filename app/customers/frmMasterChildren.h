#pragma once
// The customers and pets screen (form 1): customers with their pets, the pets'
// groom styles and appointments, and the customers' invoices, in one window.
// Each record kind has a tab and a list grid on the left; choosing a row shows
// that record in its tab's fields and refills the grids of the kinds below it
// (the master-child cascade). A kind's index is at once its object, its list
// grid, its title, filter and quick-find boxes, and the data of its tab.
//
// Where things live: the set-up, layout, window events, tabs, edit modes, the
// cascade, search and quick find here; the pet's age and vaccinations in
// PetVaccinations.cpp; the report list in CustomerReportList.cpp; the photos in
// PetPhotoStrip.cpp; the rules that refuse an edit mode in
// CustomerFormRules.h; the record actions (save, view, new, delete, undo,
// print) and the calendar's ways in in CustomerRecordActions.cpp; the field
// events in CustomerFieldEvents.cpp; the appointment tab's checks in
// ApptTabRules.cpp; the invoice's lines in InvoiceLines.cpp and the
// appointment's services in ApptServiceLines.cpp.
#include "Currency.h"
#include "DbField.h"
#include "DefinitionScreen.h"
#include "PetPhotos.h"
#include "ScreenRoles.h"
#include "StoredRules.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QVector>

class FlexGrid;
class NullableDateTimeEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class frmMasterChildren : public DefinitionScreen, public CustomerRecordActions {
    Q_OBJECT
public:
    // The record kinds the screen's code relies on.
    enum Kind { KindCustomer = 0, KindPet = 1, KindGroomStyle = 2, KindAppt = 3, KindInvoice = 4 };
    static constexpr int ListGridCount = 5;
    static constexpr int ItemGridCount = 4;
    // Item grids: 0 the invoice's appointments, 1 its products, 2 the pet's
    // vaccinations, 3 the appointment's services; grid id = index + 5.
    static constexpr int ItemGridIdBase = 5;

    explicit frmMasterChildren(QWidget* parent = nullptr);
    ~frmMasterChildren() override;

    // --- ScreenForm -------------------------------------------------------------
    // Switches the mode after the inactive-customer and deceased-pet rules; VIEW
    // from NONE runs a search with no criteria, NEW starts a new record.
    void setPEditMode(int mode) override;
    bool pDataEntered() const override { return m_dataEntered; }
    void setPDataEntered(bool entered) override;
    void SetDataChangedFlag(int iIndex, bool bUpdateMode) override;

    bool Search(bool bViewChildRecordsOnly) override;
    bool PrepareForSearch() override;
    using ScreenForm::View;
    // Shows the record of the key in the current kind's fields; VIEW when shown.
    // False when its fields could not be filled (nothing of it is shown then).
    bool View(const QString& sKeyValue);
    bool Save() override;
    bool Undo() override;
    bool NewRecord() override;
    bool Delete() override;
    bool PrintReport(int iPrintType, bool bShowPrintDialog = false) override;
    void RefreshDataLists() override;
    // The tax captions, the tax fields and the services' tax columns follow the
    // taxes now in use, on the shown tab at once and on the other as it shows.
    void SystemConfigChanged() override;

    // --- CustomerRecordActions: the calendar's ways in ------------------------------
    bool ApptIdSearch(qint64 lPetId, qint64 lApptId) override;
    bool PetIdSearch(qint64 lPetId) override;

    // --- The appointment tab ------------------------------------------------------
    // The checks before an appointment is saved; true lets the save go on.
    bool ValidateAppointment();
    // An appointment's checks and questions, then, in one write transaction,
    // the check again, its series row and the appointment itself.
    bool saveAppointment(int mode, int& autoNumberFieldId, qint64& newKey);
    // A new invoice without a number takes the next one (raising when it
    // cannot be read); false when there is none.
    bool takeMissingInvoiceNumber();
    // The breed list holds the chosen pet type's breeds (the chosen breed kept
    // when it is one of them).
    void LoadPetTypeBreeds();

    // Fills kind iKind's grid with the children of the parent's key and runs the
    // cascade for its first row (no record of it is shown while filling).
    bool GridSearch(int iKind, const QString& sParentKey);

    // --- Members of the panels, report list and pet details -----------------------
    void FillReportCombo();
    void FillInvoiceGrids();
    // The product entry boxes usable (an invoice shown or being made) or not.
    void EnableProductEntry(bool enable);
    // The pet's age beside its birth date; false after a reported error.
    bool CalculatePetAge();
    void DisplayPetPhoto();
    void LoadPetPhotoList();
    void FillPetVaccGrid();
    void FillServiceGrid(int iKeyIndex, int iGridIndex);
    void LoadApptGroomTypeCombo();
    void EnableAppointmentStatusFields();
    void EnableAppointmentRecurringFields();

    // --- The invoice's and appointment's line panels (InvoiceLines.cpp,
    // ApptServiceLines.cpp) ----------------------------------------------------------
    void GetProductInfoFromSerial();
    void cboProduct_Click();
    void cboProduct_GotFocus();
    void cboProduct_KeyPress(int& keyAscii);
    void cboProduct_LostFocus();
    void txtProduct_GotFocus(int index);
    void txtProduct_KeyPress(int index, int& keyAscii);
    void txtProduct_LostFocus(int index);
    void cmdAddInvoiceItem_Click(int index);
    void cmdDeleteInvoiceItem_Click(int index);
    void cmdPreviewInvoice_Click();
    void cmdPrintInvoice_Click();
    void cmdAddService_Click();
    void cmdDeleteService_Click();

    // --- Events ------------------------------------------------------------------
    // The cascade for list grid index (also called directly; set the kind's
    // SelectedRow to -1 first to have the current row handled again).
    void grdData_RowColChange(int index);
    void grdData_Click(int index);
    // A right click at y (pixels in the grid's rows; below 0 the heading row).
    void grdData_RightClick(int index, int y, const QPoint& globalPos);
    void grdItems_RowColChange(int index);
    void chkGridFilter_Click(int index);
    void txtGridSearch_KeyUp(int index);
    void lblGridTitle_Click(int index);
    // The tab strip: a click on tab position (1-based) iTab, or the same tab again.
    void tabData_Click(int iTab);

    // The kind of the selected tab.
    int CurrentKind() const;
    // " Customer", then " Customers - 3" once counted.
    QString KindName(int iKind) const;
    // Selects tab position (1-based) as a click would.
    void SelectTab(int iTab);
    // Makes row the grid's current row and selects the whole row, without the
    // grid's own row-change event.
    void SetGridRow(FlexGrid* grid, int row);

    // --- The window's controls -----------------------------------------------------
    QTabBar* tabData = nullptr;
    QWidget* tabPage = nullptr;  // the tab strip's page behind the fields
    QWidget* picData = nullptr;
    QVector<FlexGrid*> grdData;
    QVector<QLabel*> lblGridTitle;
    QVector<QCheckBox*> chkGridFilter;   // nullptr where the kind has none
    QVector<QLineEdit*> txtGridSearch;   // nullptr where the kind has none
    QVector<FlexGrid*> grdItems;

    QLabel* lblPetAge = nullptr;
    QGroupBox* fraAddVaccination = nullptr;
    QComboBox* cboVacc = nullptr;
    NullableDateTimeEdit* dteVacc[2] = {};
    QPushButton* cmdAddVacc = nullptr;
    QPushButton* cmdDeleteVacc = nullptr;
    QWidget* picPhotoBtns = nullptr;
    QToolButton* btnMoveFirst = nullptr;
    QToolButton* btnMovePrevious = nullptr;
    QLineEdit* txtPhotoNbr = nullptr;
    QLabel* lblPhotoTotal = nullptr;
    QToolButton* btnMoveNext = nullptr;
    QToolButton* btnMoveLast = nullptr;
    QLabel* imgPhoto = nullptr;
    QGroupBox* fraAddProduct = nullptr;
    QLineEdit* txtProduct[3] = {};  // quantity, retail price, serial number
    QComboBox* cboProduct = nullptr;
    QPushButton* cmdAddInvoiceItem[2] = {};
    QPushButton* cmdDeleteInvoiceItem[2] = {};
    QPushButton* cmdPrintInvoice = nullptr;
    QPushButton* cmdPreviewInvoice = nullptr;
    QGroupBox* fraAddService = nullptr;
    QComboBox* cboService = nullptr;  // cboService(0)
    QLineEdit* txtService[4] = {};    // rate, time taken, sub-total, charge type
    QLabel* lblTimeTaken = nullptr;
    QLabel* lblServiceSubtotal = nullptr;
    QPushButton* cmdAddService = nullptr;
    QPushButton* cmdDeleteService = nullptr;
    QWidget* picReports = nullptr;
    QLabel* lblReports = nullptr;
    QComboBox* cboReports = nullptr;

    // --- State ----------------------------------------------------------------------
    GridColumnMap ItemGridColumnMap;
    QStringList ItemGridSelectClauses;
    QStringList ItemGridOrderClauses;
    int MinFormWidth = 0;   // pixels: the window never becomes smaller
    int MinFormHeight = 0;
    qint64 ChosenCityId = -1;
    bool PanelComboFilling = false;
    int PreviousTabIndex = 1;  // 1-based tab position selected before a click
    int PreviousTabKind = 0;
    bool TabReselecting = false;
    bool BreedsOfOneType = false;  // the breed list holds one pet type's breeds

    struct VaccinationInterval {
        qint64 ListId = 0;
        int Interval = 0;
        QString IntervalUnit;  // "d", "ww", "m" or "yyyy"
    };
    QVector<VaccinationInterval> VaccinationIntervals;
    // The pet whose vaccination entry the panel holds (0: a pet being entered).
    qint64 VaccEntryPet = 0;
    QVector<PetPhotoEntry> PhotoList;

    // The field row of a field id the screen's procedures use (-1 when none).
    int Row(int iFieldId) const { return m_rows.value(iFieldId, -1); }

    // The record of the current kind shown again as stored, and the customer's
    // inactive box and the pet's deceased box as stored: after the database
    // refused a change as another desk stored them since the screen read them.
    void showStoredRecord();
    // The customer and pet a record belongs to, with the customer's inactive
    // and the pet's deceased flag as read with that record (0: none).
    struct OwnerRead {
        QString key;  // the record's key, as its tab loaded it
        qint64 customer = 0;
        qint64 pet = 0;
        bool inactive = false;
        bool deceased = false;
    };
    // The owner of the record kind iKind's tab shows: the one source of the
    // screen's questions and refusals (5031, 5029, 5032, 5030), whichever tab
    // is shown and whatever the tabs' boxes show. Read with the record; read
    // now for a record shown some other way (a new record just stored).
    OwnerRead shownOwner(int iKind);
    // The owner a new record of kind iKind gets: the customer, or pet, chosen
    // in the lists, read now.
    OwnerRead newRecordOwner(int iKind);
    // Before the record kind iKind's tab shows changes: asks 5031 when its
    // customer is inactive (customer) and 5029 when its pet is deceased (pet),
    // each once until the change ends; a change of the flag's own box asks
    // nothing. False when the user answers No.
    bool askBeforeChange(int iKind, bool customer, bool pet);
    // What the write of the current kind's record carries: the questions
    // answered Yes and the owner's keys and flags as read. The write is
    // refused when the flags stored now need a question it did not ask.
    quorveldbsql::storedrules::AskedOfShown flagsAsked();
    // A change of a line (a vaccination, a service) made from VIEW: the
    // answers given for it end with it unless it left the record in EDIT.
    struct LineChange {
        explicit LineChange(frmMasterChildren& s) : screen(s) {}
        ~LineChange();
        LineChange(const LineChange&) = delete;
        LineChange& operator=(const LineChange&) = delete;
        frmMasterChildren& screen;
    };

protected:
    bool BuildScreen() override;
    void FieldControlsMade(int from) override;
    // The field events, buttons and the screen's rules on the combos and check
    // boxes of the field controls from control index from on.
    void wireFieldControls(int from);
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Activated() override;
    QString CaptionTemplate() const override;
    // Field-event hooks (CustomerFieldEvents.cpp).
    bool KeyTyped(int i) override;
    bool CboLostFocusRule(int i, bool bAdded) override;
    bool FieldEventsLive() const override { return m_built && !m_closing; }

private:
    // Drops a change the user declined: the record is shown again as stored,
    // nothing is marked changed and there is no unsaved input.
    void dropDeclinedChange();
    // In SEARCH the panels below the fields (pet age, photos, vaccinations,
    // services, invoice lines) hold no lines of a record no longer shown, for
    // their buttons to change; those of a record still shown show it as stored.
    void showNoRecordPanels();
    void buildPanels();
    bool finishSetup();
    void wireGrids();
    void WireLinePanels();
    // The services' amount columns wide enough for the largest amounts.
    void fitServiceColumns();
    // The invoice's totals into fields 2050, 2040, 2045 and 2047 in their formats,
    // as no user change.
    void ShowInvoiceTotals(zx::Currency total, zx::Currency subTotal, zx::Currency tax1, zx::Currency tax2);
    // After a line change: row 1 of grdItems(index) selected and shown.
    void SelectFirstItemRow(int index);
    // The invoice shown again as stored, with its lines and its list row.
    void showStoredInvoice();
    // The services total and tax sums into fields 1620 to 1640 as changes, then
    // the appointment's costs after the discount.
    void writeServiceCosts(zx::Currency total, zx::Currency tax1, zx::Currency tax2);
    // The appointment shown again as stored, with its lines and its list row,
    // after the database refused a change of it: nothing of the change left.
    void showStoredAppt();
    // When the record kind k shows was deleted at another desk: its row taken
    // off its list, the tab out of edit and showing the list's next row. True
    // when it was gone.
    bool showGoneRecord(int k);
    // The key of the record kind iKind's tab shows whole (0: none). Every
    // action of the tab acts on this record, whatever row its list has current.
    qint64 shownKey(int iKind);
    // Makes the row of that record its list's current row (no record shown
    // again); false when the list has no row of it.
    bool selectShownRow(int iKind);
    // The appointment shown may change as its invoice is stored: false, after
    // 5050 and the appointment shown as stored, when it is on one.
    bool storedApptOpenToChange();
    // The field events and the screen's field rules (CustomerFieldEvents.cpp).
    void wireFieldRules();
    void cboDataClick(int i);
    void chkDataClick(int i);
    void txtDataChange(int i);
    // Lists the customers of the record of iKind with the key (the calendar's
    // ways in), by the key alone: the fields are emptied of what they held first.
    void searchByKey(int iKind, qint64 lKey);
    void layoutControls();
    // The vaccinations' columns, the Add/Update and Remove buttons and the
    // frame below them sized to their texts.
    void fitVaccinationPanel();
    void fitInvoicePanel();
    // The Appointment tab's services grid wide enough for every column's
    // amounts: the tab page and the window widen by what it lacks.
    void widenForServices();
    // The tab page's width (twips): the design's and what the services need.
    qint64 tabWidth() const;
    // The customers' columns share the room the grid has beyond their widths.
    void spreadCustomerColumns();
    void fieldEdited(int i);
    void setTitle(int iKind, qint64 count, bool withCount);
    // Fills kind iKind's grid with the rows of a search of sTable; the count, -1
    // after a reported error.
    qint64 fillGrid(int iKind, const QString& sTable, const DbFields& criteria);
    void enableLists(bool enable);
    // Hides the taxes not in use, moves the first tax into the second's place when
    // only it is used and gives a long tax name the room it needs; the moves are
    // made the first time a kind's tab shows.
    void applyTaxLayout(int iKind);
    // Shows tax iTax (1 or 2) of kind iKind's record (appointment or invoice)
    // when the taxes in use include it or the record carries an amount of it
    // (the appointment's field and its services' column, the invoice's field);
    // the first tax takes the second's place only while the second is not shown.
    void showCarriedTax(int iKind, int iTax);
    // Whether kind iKind's record shown carries an amount of tax iTax (1 or 2).
    bool carriesTax(int iKind, int iTax);
    void colourTitle(int iKind, bool current);
    bool keyFromScreen(QObject* watched, QKeyEvent* key);
    // The current kind's record when the row chosen in its list is not shown
    // yet (its grid was refilled meanwhile, or reading it failed): shown now,
    // in VIEW.
    void showChosenRecord();

    // The kinds whose tax fields have been placed, and how far each tab grew
    // below the design to give long labels their room (tab number -> pixels).
    QSet<int> m_taxPlaced;
    // Where the placing moved a tax field from, to go back to when the taxes
    // in use change; the services' columns 2, 5 and 8 as designed (twips).
    QList<std::pair<QPointer<QWidget>, QPoint>> m_taxMoved;
    QHash<int, qint64> m_serviceColumns;
    // Whether the first and the second tax show for the appointment and the invoice shown,
    // as last placed (by kind).
    QHash<int, bool> m_taxShown[2];
    // The customers' column widths as set up (pixels).
    QList<int> m_customerColumns;
    QHash<int, int> m_tabGrowth;
    // How far the tab page is wider than the design for the services (pixels).
    int m_tabWider = 0;
    bool m_dataEntered = false;
    // A change of the record in VIEW was declined (No to 5031 or 5029) in the
    // user's current action: what else that action changes is dropped unasked.
    bool m_declined = false;
    bool m_puttingBack = false;  // the declined change is being dropped
    bool m_built = false;
    // The product entry's event filter, dropped before the window's widgets go.
    QObject* m_lineEvents = nullptr;
    bool m_closing = false;
    // Set while the screen itself moves a grid's current row or fills it, so
    // the grid's row-change event does not run the cascade a second time.
    int m_movingRows = 0;
    // Set while a quick find moves its list: the focus stays in the find box
    // rather than passing through the grid and back (each pass repaints both).
    bool m_finding = false;
    int m_listsEnabled = -1;  // the lists' state last set; -1 before the first
    QHash<int, int> m_rows;
    // Per kind, the owner of the record its tab showed last, as read with it.
    OwnerRead m_owners[ListGridCount];
    // The questions the user answered Yes for the change under way, and the
    // customer and pet they were about.
    QSet<qint32> m_asked;
    std::pair<qint64, qint64> m_askedAbout{0, 0};
    // The owner of kind iKind's record of the key, read now.
    OwnerRead readOwner(int iKind, const QString& key);
};
