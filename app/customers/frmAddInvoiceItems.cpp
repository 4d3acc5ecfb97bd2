/*
 * Lets the user choose which of a customer's appointments not yet invoiced go onto an invoice.
 * AddUnpaidAppts drives one run: it sets the keys, loads the screen, waits for the user, collects
 * a refusal, unloads and deletes the dialog. BuildScreen fills the grid, and the tick pictures in
 * its first column are the only record of what was chosen. Save reads them back row by row and
 * sends each ticked appointment to the database. The buttons only hide the dialog, so its results
 * can still be read after it closes.
 */
#include "frmAddInvoiceItems.h"

#include "AppDbSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "StoredRefusal.h"
#include "StoredRules.h"
#include "ShellServices.h"
#include "Twips.h"
#include "ZXError.h"
#include "basApptService.h"
#include "basFormSetup.h"
#include "basGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The column numbers must match the order in which the grid is filled: Save takes the appointment
// key from ColApptId, and the formats go by ColDate and ColCost.
constexpr int AddInvoiceItemsFormId = 19;
constexpr int ColTick = 0;
constexpr int ColApptId = 1;
constexpr int ColDate = 2;
constexpr int ColPet = 3;
constexpr int ColCost = 4;

// The caption's string id is kept in the Tag property too. Positions are in twips, and
// auto-default is off so that Enter does not press a button merely because Qt made it the default.
QPushButton* makeButton(QWidget* parent, const char* name, qint32 captionId, int left, int top)
{
    auto* b = new QPushButton(quorvel::GetResourceString(captionId), parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("Tag", captionId);
    b->setAutoDefault(false);
    twips::Place(b, left, top, 1095, 375);
    return b;
}

}  // namespace

frmAddInvoiceItems::frmAddInvoiceItems(QWidget* owner) : RecordDialog(owner)
{
    setObjectName(QStringLiteral("frmAddInvoiceItems"));
    setProperty("Tag", 1278);
    twips::SetWidth(this, 6090);
    twips::SetHeight(this, 2535);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("Tag", 1279);
    Label1->setWordWrap(true);
    twips::Place(Label1, 135, 75, 5850, 210);
    grdInvoiceItems = new FlexGrid(this);
    grdInvoiceItems->setObjectName(QStringLiteral("grdInvoiceItems"));
    twips::Place(grdInvoiceItems, 120, 300, 5835, 1245);
    cmdSelectAll = makeButton(this, "cmdSelectAll", 1058, 135, 1590);
    cmdUnselectAll = makeButton(this, "cmdUnselectAll", 1059, 1320, 1590);
    cmdOK = makeButton(this, "cmdOK", 1054, 3645, 1905);
    cmdCancel = makeButton(this, "cmdCancel", 1055, 4860, 1905);

    connect(grdInvoiceItems, &QAbstractItemView::doubleClicked, this, [this] { grdInvoiceItems_DblClick(); });
    // Space on the current row ticks it as a double click does, so one
    // appointment out of several can be chosen by keys.
    grdInvoiceItems->installEventFilter(this);
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdUnselectAll, &QPushButton::clicked, this, [this] { cmdUnselectAll_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

std::optional<zx::ZXError> frmAddInvoiceItems::AddUnpaidAppts(qint64 lCustomerId, qint64 lInvoiceId, QWidget* owner,
                                                              bool bPrintedConfirmed)
{
    // The wait in Exec handles events, so the owner may be destroyed meanwhile and take this child
    // with it. The guarded pointer then reads null, and nothing of the dialog is touched.
    QPointer<frmAddInvoiceItems> dialog = new frmAddInvoiceItems(owner);
    // The keys go in before loading because BuildScreen reads the customer key to fill the list.
    dialog->setPCustomerId(lCustomerId);
    dialog->setPInvoiceId(lInvoiceId);
    dialog->setPPrintedConfirmed(bPrintedConfirmed);
    if (dialog->Load())
        dialog->Exec();
    if (!dialog)
        return std::nullopt;
    // Taken as a copy, since StoredRefusal returns a reference into the dialog that is deleted
    // below.
    const std::optional<zx::ZXError> refused = dialog->StoredRefusal();
    dialog->Form_Unload();
    delete dialog.data();
    return refused;
}

bool frmAddInvoiceItems::BuildScreen()
{
    // Turns true only once rows are listed, so an early return from the set-up leaves it false and
    // the dialog is not run.
    bool stays = false;
    basFormSetup::Trap(QStringLiteral("frmAddInvoiceItems"), QStringLiteral("Form Load"), 1, [&] {
        setPFormId(AddInvoiceItemsFormId);
        setPObjectName(QStringLiteral("frmAddInvoiceItems"));
        basFormSetup::LoadFormResourceStrings(*this);
        int defaultField = -1;
        if (!basFormSetup::SetupForm(*this, pFormId(), defaultField))
            return;
        // Waits for the captions, because the height needed depends on the label's text.
        fitInstruction();
        QString selectClause, orderClause;
        GridColumnMap map;
        map.Dimension(1, 1);
        if (!basFormSetup::SetupFormGrid(*this, Name(), pFormId(), grdInvoiceItems, selectClause, orderClause, map, 0))
            return;
        // Only a real customer key lists anything: never another customer's.
        m_listed = 0;
        if (m_customerId > 0) {
            zx::Recordset rs = formengine::AppDb().SelectCustomersUnpaidAppts(m_customerId);
            m_listed = basGrid::FillGenericGridFromRecordset(grdInvoiceItems, rs);
            // The formats go on before the columns are fitted, so the widths suit the text as
            // displayed.
            basGrid::FormatGridColumn(grdInvoiceItems, ColDate, QStringLiteral("Short Date"));
            basGrid::FormatGridColumn(grdInvoiceItems, ColCost, QStringLiteral("Currency"));
            // Dates and costs show whole, the pet's name giving way.
            basGrid::FitColumnsToText(grdInvoiceItems, {ColDate, ColCost}, ColPet);
        } else {
            basGrid::ResetGrid(grdInvoiceItems);
        }
        // Ends the wait cursor before the message below can appear; Qt ignores the call when no
        // override cursor is set.
        QApplication::restoreOverrideCursor();
        if (m_listed != 0) {
            stays = true;
            return;
        }
        cmdSelectAll->setEnabled(false);
        cmdUnselectAll->setEnabled(false);
        grdInvoiceItems->setEnabled(false);
        zx::prompter().Message(quorvel::GetResourceString(5023), zx::mb::Information, quorvel::ProductName);
    });
    return stays;
}

void frmAddInvoiceItems::fitInstruction()
{
    // The instruction wraps where the font needs more room than its line; what
    // stands below it moves down by as much.
    const int extra = qMax(0, Label1->heightForWidth(Label1->width()) - Label1->height());
    Label1->resize(Label1->width(), Label1->height() + extra);
    for (QWidget* w : {static_cast<QWidget*>(grdInvoiceItems), static_cast<QWidget*>(cmdSelectAll),
                       static_cast<QWidget*>(cmdUnselectAll), static_cast<QWidget*>(cmdOK),
                       static_cast<QWidget*>(cmdCancel)})
        w->move(w->x(), w->y() + extra);
    setFixedSize(width(), height() + extra);
}

// The picture itself is the state: a row counts as ticked when its first cell holds a pixmap.
bool frmAddInvoiceItems::Ticked(int row) const
{
    return !grdInvoiceItems->gridModel()->cellPixmap(row, ColTick).isNull();
}

// Moves the grid's current cell as a side effect, so after Select All the last row is current and
// Space acts on that one.
void frmAddInvoiceItems::setTick(int row, bool on)
{
    // The picture goes into the one cell: the selection narrowed to it first.
    grdInvoiceItems->SetRow(row);
    grdInvoiceItems->SetCol(ColTick);
    grdInvoiceItems->SetRowSel(row);
    grdInvoiceItems->SetColSel(ColTick);
    if (on)
        grdInvoiceItems->SetCellPictureAlignment(4);
    grdInvoiceItems->SetCellPicture(on ? FlexGrid::TickPicture() : QPixmap());
}

// Also runs for Space from eventFilter. Row 0 is the heading, so a current row below 1 has nothing
// to toggle.
void frmAddInvoiceItems::grdInvoiceItems_DblClick()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("grdInvoiceItems DblClick"), 1, [&] {
        if (m_listed == 0)
            return;
        const int row = grdInvoiceItems->Row();
        if (row < 1)
            return;
        setTick(row, !Ticked(row));
    });
}

// The keypad flag is masked out, so only Shift, Ctrl, Alt or the like make Space pass on.
// Returning true keeps the grid from handling the same key again.
bool frmAddInvoiceItems::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdInvoiceItems && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            grdInvoiceItems_DblClick();
            return true;
        }
    }
    return RecordDialog::eventFilter(watched, event);
}

void frmAddInvoiceItems::cmdSelectAll_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdSelectAll Click"), 1, [&] {
        // Rows() counts the heading: with three appointments it is 4, and the loop runs over 1 to
        // 3.
        for (int row = 1; row < grdInvoiceItems->Rows(); ++row)
            setTick(row, true);
    });
}

void frmAddInvoiceItems::cmdUnselectAll_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdUnselectAll Click"), 1, [&] {
        for (int row = 1; row < grdInvoiceItems->Rows(); ++row)
            setTick(row, false);
    });
}

bool frmAddInvoiceItems::Save()
{
    // The returns below leave only the lambda, so this stays false unless the loop reaches its
    // end. With nothing ticked it does, and OK closes the dialog without adding anything.
    bool saved = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        for (int row = 1; row < grdInvoiceItems->Rows(); ++row) {
            if (!Ticked(row))
                continue;
            bool ok = false;
            // Empty or non-numeric text clears ok, and the error is raised before the database is
            // asked to add that row.
            const qint64 apptId = grdInvoiceItems->TextMatrix(row, ColApptId).trimmed().toLongLong(&ok);
            if (!ok)
                zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
            // A failure is raised and stops here; each addition is its own
            // transaction, so the earlier rows stay on the invoice. An invoice
            // whose sums would pass the largest amount takes nothing, nor does an
            // appointment another desk has put on its invoice since the list
            // was read: both said plainly.
            try {
                formengine::AppDb().AddApptToInvoice(m_invoiceId, apptId, m_printedConfirmed);
            } catch (const std::exception& e) {
                // Returning here leaves m_storedRefusal empty, so cmdOK_Click keeps the dialog
                // open.
                if (basApptService::RefusedAmountBeyondMoney(e))
                    return;
                // Put on another invoice meanwhile: said here, the dialog
                // stays open on the list as the user left it.
                if (const auto* z = dynamic_cast<const zx::ZXError*>(&e);
                    z && z->number() == quorveldbsql::ApptOnOtherInvoiceError && formengine::ShowStoredRefusal(e))
                    return;
                // Printed since the opener read it, and the user was not
                // asked: nothing more goes on it; the opener says so.
                if (formengine::IsStoredRefusal(e)) {
                    // Kept for AddUnpaidAppts to hand back. The reference cast needs
                    // IsStoredRefusal to accept only a ZXError; another type would throw
                    // std::bad_cast.
                    m_storedRefusal = dynamic_cast<const zx::ZXError&>(e);
                    return;
                }
                // Rethrows the original exception with its type intact, for the surrounding Trap
                // to handle.
                throw;
            }
        }
        saved = true;
    });
    return saved;
}

void frmAddInvoiceItems::cmdOK_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdOK Click"), 1, [&] {
        // A refusal closes the dialog although Save returned false, because the opener has to
        // report it; after other failures the list stays up.
        if (Save() || m_storedRefusal)
            hide();
    });
}

void frmAddInvoiceItems::cmdCancel_Click()
{
    // Hiding rather than deleting leaves the object to AddUnpaidAppts, which still reads and
    // unloads it.
    hide();
}

// Called by AddUnpaidAppts even when loading failed and the dialog was never run. The options
// service is tested first because it may not be set.
void frmAddInvoiceItems::Form_Unload()
{
    zx::BusyPointer busy;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Unload"), 1, [&] {
        if (shell::services().GetUserOptions)
            shell::services().GetUserOptions();
    });
}
