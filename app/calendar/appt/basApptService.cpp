/*
 * Runs the service panel of an appointment screen, where a service is chosen, priced, stored as a
 * line and added into the totals. CreatePanel registers the controls with the host before
 * WirePanel looks them up and connects them. The text boxes are the shared state: 0 is the rate, 1
 * the time taken, 2 the sub-total and 3 the hidden charge type, which later steps read back.
 * Amounts are held beside the rounded text, so calculations use the held figure. AddChosenService
 * stores a line, WriteServiceSums puts sums into the fields, and CalculateTotalCost takes the
 * discount off them.
 */
#include "basApptService.h"

#include "StoredRefusal.h"
#include "StoredRules.h"

#include "AppDbSql.h"
#include "ApptTimeRules.h"
#include "Common.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "Regional.h"
#include "Session.h"
#include "Twips.h"
#include "UserDates.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "LoadingControls.h"
#include "basFormSetup.h"
#include "basGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace basApptService {

namespace {

const QString Module = QStringLiteral("basApptService");

// A control that is absent and one of another type both end in RaiseNoControl. Callers use the
// result without a null test, so they count on that call not returning.
template <class W>
W* named(DefinitionScreen& host, const QString& name)
{
    auto* w = qobject_cast<W*>(host.ExtraControl(name));
    if (!w)
        RaiseNoControl(0);
    return w;
}

// The same lookup for one member of an indexed family; the index goes into the error so that it
// tells which member was asked for.
template <class W>
W* element(DefinitionScreen& host, const QString& family, int index)
{
    auto* w = qobject_cast<W*>(host.ExtraElement(family, index));
    if (!w)
        RaiseNoControl(index);
    return w;
}

// Places a control inside the frame, in twips.
void place(QWidget* w, int left, int top, int width, int height = -1)
{
    twips::SetLeft(w, left);
    twips::SetTop(w, top);
    twips::SetWidth(w, width);
    // With the default of -1 the widget keeps the height it has.
    if (height > 0)
        twips::SetHeight(w, height);
}

// The panel's events, forwarded to the handlers with the control's index.
class PanelEvents : public QObject {
public:
    // As a child of the host the filter is destroyed with it, so the reference it keeps does not
    // outlive the screen.
    PanelEvents(DefinitionScreen& host) : QObject(&host), m_host(host)
    {
        // ReleasePanel finds the filter by this name, so the two texts must stay the same.
        setObjectName(QStringLiteral("basApptServicePanelEvents"));
    }

    // Returns true only for a key the combo handler used up; focus events and other keys go on to
    // the control, which needs them for its own work. The index comes from the PanelIndex property
    // that WirePanel sets, and a widget without it would read as 0.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        const int index = w->property("PanelIndex").toInt();
        const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
        switch (event->type()) {
        case QEvent::FocusIn:
            combo ? cboService_GotFocus(m_host, index) : txtService_GotFocus(m_host, index);
            break;
        case QEvent::FocusOut:
            // The combo's own list taking the focus is no leaving.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
                break;
            combo ? cboService_LostFocus(m_host, index) : txtService_LostFocus(m_host, index);
            break;
        case QEvent::KeyPress:
            if (combo) {
                int key = zxcommon::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
                // Codes below 33 take in Backspace, Tab, Enter, Escape and the space; they skip
                // the matching and reach the combo as usual.
                if (key < 33)
                    break;
                cboService_KeyPress(m_host, index, key);
                // The handler takes the code by reference, and 0 means it has dealt with the key.
                // Passing the key on then would let the combo type it as well.
                return key == 0;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    DefinitionScreen& m_host;
};

}  // namespace

// A line edit answers with its own read-only state. Other widgets, such as the combo, answer with
// the dynamic property "Locked", which reads as false where it was never set.
bool Locked(QWidget* w)
{
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return t->isReadOnly();
    return w->property("Locked").toBool();
}

// Sets the background of a control as the focus comes and goes, leaving locked ones alone. Losing
// the focus takes the colour of the style's standard palette, not the one the control had before,
// so a control with a background of its own does not get it back here.
void PaintFocus(QWidget* w, bool bHasFocus)
{
    if (Locked(w))
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, bHasFocus ? basFormSetup::OptionColour(formengine::Session().optCurrentColour)
                                         : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(p);
    w->setProperty("FocusPainted", bHasFocus);
    // The focus may leave without the control being told (moved while a
    // message box was up): the colour goes as the focus lands elsewhere in its
    // window.
    if (bHasFocus && !w->property("FocusWatched").toBool()) {
        // Marks the control as watched, so that the connection is made once however often the
        // focus returns. The control is also the connection's context object, which ends the
        // connection when the control is destroyed.
        w->setProperty("FocusWatched", true);
        QObject::connect(qApp, &QApplication::focusChanged, w, [w] {
            QWidget* now = QApplication::focusWidget();
            // The colour stays while no widget of the application has the focus, while another
            // window has it, and while it sits in a child of the control, such as the combo's own
            // editor.
            if (w->property("FocusPainted").toBool() && now && now->window() == w->window() && now != w
                && !w->isAncestorOf(now))
                PaintFocus(w, false);
        });
    }
}

// Reads the text by the user's locale. Text that is no amount raises error 13 instead of counting
// as zero, so a mistyped rate cannot turn into a free service.
zx::Currency MoneyFromText(const QString& sText)
{
    const QString text = Common().ConvertNull(sText, QStringLiteral("0")).toString().trimmed();
    const std::optional<zx::Currency> amount = zx::Currency::parse(text, zxcommon::regional::UserLocale());
    if (!amount)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return *amount;
}

// The one place that turns an amount into the panel's text; AmountBoxWidth measures with it too,
// so the measured width belongs to the text really shown.
QString CurrencyText(zx::Currency amount)
{
    return basGrid::FormatDisplayValue(amount.toString(), QStringLiteral("Currency"));
}

// Shows the amount rounded and holds the exact figure with the box. A rate of 12.345 is shown to
// the cent, yet AmountIn still gives 12.345 for the next calculation.
void ShowAmount(QLineEdit* box, zx::Currency amount)
{
    box->setText(CurrencyText(amount));
    basFormActions::HoldAmount(box, amount);
}

// The held amount wins over the text. The text is read only when nothing is held, and may then
// raise error 13.
zx::Currency AmountIn(const QLineEdit* box)
{
    const std::optional<zx::Currency> held = basFormActions::HeldAmount(box);
    return held ? *held : MoneyFromText(box->text());
}

// Decides whether a tax is shown: at once when it is in use, otherwise as soon as one box carries
// an amount other than zero, negative ones included. A tax no longer in use thus stays visible
// where a record still has an amount of it. Null and blank boxes are passed over.
bool ShowsTax(bool bInUse, const QList<const QLineEdit*>& amounts)
{
    if (bInUse)
        return true;
    for (const QLineEdit* box : amounts) {
        if (!box || box->text().trimmed().isEmpty())
            continue;
        try {
            if (AmountIn(box) != zx::Currency())
                return true;
        } catch (const zx::ZXError&) {
            // Not an amount yet: nothing carried.
        }
    }
    return false;
}

// Builds the panel inside the frame and registers each control that other methods look up. The
// first combo and the first text box are made here and start their families; the factory given
// with them makes further members. Wiring comes last because it finds the controls through the
// host. The Remove button and the grid are not made here.
void CreatePanel(DefinitionScreen& host, QWidget* fraAddService)
{
    // Three columns (rate, time taken, sub-total), each wide enough for the
    // time taken's two-line caption, under the service.
    const int lefts[4] = {120, 1620, 3120, 3120};
    auto* cbo = new basCombo::FieldComboBox(fraAddService);
    cbo->setObjectName(QStringLiteral("cboService"));
    place(cbo, 120, 300, 4300, WidgetFactory::ComboHeight);
    host.AddExtraFamily(QStringLiteral("cboService"), cbo, [](QWidget* p) { return new basCombo::FieldComboBox(p); });

    auto* rateLabel = new QLabel(fraAddService);
    rateLabel->setObjectName(QStringLiteral("Label5"));
    rateLabel->setText(quorvel::GetResourceString(1381));
    place(rateLabel, lefts[0], 900, 1300, 255);

    auto* timeLabel = new QLabel(fraAddService);
    timeLabel->setObjectName(QStringLiteral("lblTimeTaken"));
    timeLabel->setText(quorvel::GetResourceString(1383));
    timeLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    place(timeLabel, lefts[1], 660, 1480, 495);
    host.AddExtraControl(QStringLiteral("lblTimeTaken"), timeLabel);

    auto* subtotalLabel = new QLabel(fraAddService);
    subtotalLabel->setObjectName(QStringLiteral("lblServiceSubtotal"));
    subtotalLabel->setText(quorvel::GetResourceString(1386));
    place(subtotalLabel, lefts[2], 900, 1300, 255);
    host.AddExtraControl(QStringLiteral("lblServiceSubtotal"), subtotalLabel);

    auto* first = new QLineEdit(fraAddService);
    host.AddExtraFamily(QStringLiteral("txtService"), first, [](QWidget* p) { return new QLineEdit(p); });
    // Boxes 2 and 3 are both placed at 3120; that works because WirePanel hides box 3.
    for (int k = 0; k < 4; ++k) {
        auto* t = k == 0 ? first : qobject_cast<QLineEdit*>(host.CreateExtraElement(QStringLiteral("txtService"), k));
        t->setObjectName(QStringLiteral("txtService"));
        place(t, lefts[k], 1200, 1300, WidgetFactory::TextHeight);
        // A child widget created while its parent is already on screen stays hidden until it is
        // shown. WirePanel then hides the boxes that are not wanted yet.
        t->show();
    }

    auto* add = new QPushButton(fraAddService);
    add->setObjectName(QStringLiteral("cmdAddService"));
    add->setText(quorvel::GetResourceString(1353));
    add->setToolTip(quorvel::GetResourceString(1384));
    // A push button in a QDialog is auto-default, so Enter pressed in one of the boxes could
    // otherwise press it and add a service.
    add->setAutoDefault(false);
    place(add, 120, 1530, 1500, 375);
    host.AddExtraControl(QStringLiteral("cmdAddService"), add);
    // The icon source is optional; without one the button has its text alone.
    if (formengine::services().ToolbarIcon)
        add->setIcon(formengine::services().ToolbarIcon(QStringLiteral("AddItem")));

    WirePanel(host);
}

// The width in pixels that a box needs for the largest amounts. With a text of 80 pixels and a
// frame of 2 it comes to 80 + 4 + 4 = 88.
int AmountBoxWidth(const QLineEdit* box)
{
    const QFontMetrics fm(box->font());
    int need = 0;
    // Both signs are measured, since the negative form can be the wider one.
    for (const qint64 raw : {qint64(99'999'999'900), qint64(-99'999'999'900)})
        need = std::max(need, fm.horizontalAdvance(CurrencyText(zx::Currency::fromRaw(raw))));
    // The frame and the box's own margin of two pixels each side.
    return need + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4;
}

// Widens the rate and sub-total columns where large amounts would not fit, and returns the pixels
// added so that the caller can make room around the frame. If both boxes are 100 wide and need
// 120, the rate pushes the later columns 20 to the right, the sub-total grows by 20 and the result
// is 40. A second call finds both wide enough and returns 0.
int FitPanelToAmounts(DefinitionScreen& host, QWidget* fraAddService)
{
    int grown = 0;
    basFormSetup::Trap(Module, QStringLiteral("FitPanelToAmounts"), 1, [&] {
        // The rate and the line total, each with the caption above it and the
        // hidden charge type that shares the total's column.
        const struct {
            QList<QWidget*> column;
            QLineEdit* box;
        } money[2] = {{{fraAddService->findChild<QLabel*>(QStringLiteral("Label5"), Qt::FindDirectChildrenOnly)},
                       txtService(host, 0)},
                      {{host.ExtraControl(QStringLiteral("lblServiceSubtotal")), txtService(host, 3)},
                       txtService(host, 2)}};
        for (const auto& [column, box] : money) {
            const int need = AmountBoxWidth(box);
            const int shortBy = need - box->width();
            if (shortBy <= 0)
                continue;
            // The edge is that of the box before it grows. Measured after the resize, it could
            // already lie beyond the start of the next column, whose controls would then stay
            // where they are and be overlapped.
            const int right = box->geometry().right();
            for (QWidget* w : fraAddService->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->x() > right)
                    w->move(w->x() + shortBy, w->y());
            for (QWidget* w : column)
                if (w)
                    w->resize(std::max(w->width(), need), w->height());
            box->resize(need, box->height());
            grown += shortBy;
        }
        if (grown > 0) {
            // The combo spans all the columns: it ends at 120 + 4300 = 4420, as the last column
            // does at 3120 + 1300. It takes the whole growth so that both edges stay in line.
            QComboBox* cbo = cboService(host);
            cbo->resize(cbo->width() + grown, cbo->height());
            fraAddService->resize(fraAddService->width() + grown, fraAddService->height());
        }
    });
    return grown;
}

// Connects controls that the host already has, and sets their starting state. It is meant to run
// once for a set of controls: a second call would add another filter and another connection, and
// each choice would fetch its rate twice.
void WirePanel(DefinitionScreen& host)
{
    auto* events = new PanelEvents(host);
    QComboBox* cbo = cboService(host);
    basCombo::MakeEditable(cbo);
    // Typed text must not become an entry of the list, because an entry stands for a service with
    // an id.
    cbo->setInsertPolicy(QComboBox::NoInsert);
    cbo->setProperty("PanelIndex", 0);
    cbo->installEventFilter(events);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. The handlers
    // that choose an entry in code therefore call cboService_Click themselves, and clearing the
    // combo fetches nothing.
    QObject::connect(cbo, &QComboBox::activated, &host, [&host] { cboService_Click(host, 0); });

    QLineEdit* boxes[4] = {};
    for (int k = 0; k < 4; ++k) {
        QLineEdit* t = boxes[k] = txtService(host, k);
        t->setProperty("PanelIndex", k);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->installEventFilter(events);
    }
    WidgetFactory::InstallKeyFilter(boxes[0], WidgetFactory::KeyFilter::CurrencyNegative);
    boxes[0]->setProperty("AmountCaption", quorvel::GetResourceString(1381));
    WidgetFactory::InstallKeyFilter(boxes[1], WidgetFactory::KeyFilter::Time);
    // Being read-only also makes Locked true, so PaintFocus leaves the colours set on the next
    // line alone.
    boxes[2]->setReadOnly(true);
    basFormSetup::ControlEnableColours(boxes[2], CtlType::Text, false);
    // The box is storage, not display: cboService_Click writes the charge type into it, and
    // txtService_LostFocus and AddChosenService read it.
    boxes[3]->hide();

    // Time taken and subtotal show for an hourly service only.
    for (QWidget* w : {host.ExtraControl(QStringLiteral("lblTimeTaken")), static_cast<QWidget*>(boxes[1]),
                       host.ExtraControl(QStringLiteral("lblServiceSubtotal")), static_cast<QWidget*>(boxes[2])})
        if (w)
            w->hide();
}

// Destroying the filter object also takes it off the controls it watched, which stay in place.
// Without a wired panel the lookup gives null, and deleting null does nothing.
void ReleasePanel(DefinitionScreen& host)
{
    delete host.findChild<QObject*>(QStringLiteral("basApptServicePanelEvents"), Qt::FindDirectChildrenOnly);
}

QComboBox* cboService(DefinitionScreen& host)
{
    return element<QComboBox>(host, QStringLiteral("cboService"), 0);
}

QLineEdit* txtService(DefinitionScreen& host, int index)
{
    return element<QLineEdit>(host, QStringLiteral("txtService"), index);
}

QPushButton* cmdAddService(DefinitionScreen& host)
{
    return named<QPushButton>(host, QStringLiteral("cmdAddService"));
}

// CreatePanel does not make this button, nor the grid below; the screen has to register both
// itself before the grid methods are used.
QPushButton* cmdDeleteService(DefinitionScreen& host)
{
    return named<QPushButton>(host, QStringLiteral("cmdDeleteService"));
}

FlexGrid* grdItems(DefinitionScreen& host, int index)
{
    return element<FlexGrid>(host, QStringLiteral("grdItems"), index);
}

// Fetches the rate and charge type of the chosen service, keeps both in the boxes, shows the time
// and sub-total columns for charge type 2 only, and works out a first sub-total. With no entry
// chosen, the rate goes to zero and nothing is fetched.
void cboService_Click(DefinitionScreen& host, int index)
{
    if (index != 0)
        return;
    basFormSetup::Trap(Module, QStringLiteral("cboService Click"), 1, [&] {
        QComboBox* cbo = cboService(host);
        if (cbo->currentIndex() < 0) {
            ShowAmount(txtService(host, 0), zx::Currency());
            return;
        }
        int chargeType = 1;
        zx::Currency rate;
        try {
            rate = formengine::AppDb().GetServiceRate(basCombo::ItemId(cbo, cbo->currentIndex()), chargeType);
        } catch (const std::exception& e) {
            // True means that the refusal was shown to the user and the choice is to be undone;
            // any other error goes on to Trap.
            if (!formengine::ShowStoredRefusal(e))
                throw;
            // Nothing of it stays chosen.
            cbo->setCurrentIndex(-1);
            cbo->setEditText(QString());
            ShowAmount(txtService(host, 0), zx::Currency());
            return;
        }
        ShowAmount(txtService(host, 0), rate);
        txtService(host, 3)->setText(QString::number(chargeType));
        const bool hourly = chargeType == 2;
        for (QWidget* w : {host.ExtraControl(QStringLiteral("lblTimeTaken")), static_cast<QWidget*>(txtService(host, 1)),
                           host.ExtraControl(QStringLiteral("lblServiceSubtotal")),
                           static_cast<QWidget*>(txtService(host, 2))})
            if (w)
                w->setVisible(hourly);
        // A time left over from the service chosen before would price this one, so the box is
        // emptied and the sub-total starts from an empty time. It is worked out again when a box
        // is left.
        txtService(host, 1)->clear();
        ShowAmount(txtService(host, 2), basMain::CalculateServiceSubTotal(chargeType, rate, QString()));
    });
}

// Asks the host directly instead of through element, so a missing control is passed over and not
// raised; there is no Trap around this painting.
void cboService_GotFocus(DefinitionScreen& host, int index)
{
    if (QWidget* w = host.ExtraElement(QStringLiteral("cboService"), index))
        PaintFocus(w, true);
}

// Matches the typed text against the entries as each key arrives. The service is fetched only when
// the matching moved to another entry, which spares a database read for each further letter of the
// same name.
void cboService_KeyPress(DefinitionScreen& host, int index, int& keyAscii)
{
    basFormSetup::Trap(Module, QStringLiteral("cboService KeyPress"), 1, [&] {
        QComboBox* cbo = element<QComboBox>(host, QStringLiteral("cboService"), index);
        if (Locked(cbo))
            return;
        const int before = cbo->currentIndex();
        Common().ComboExtendedMatching(cbo, keyAscii);
        if (cbo->currentIndex() != before)
            cboService_Click(host, index);
    });
}

// Settles what the typed text means once the combo is left. Text equal to the current entry or
// blank is accepted as it is, text naming another entry chooses it, and anything else brings a
// message and the focus back. MatchFixedString ignores case, so "bath" chooses an entry "Bath".
void cboService_LostFocus(DefinitionScreen& host, int index)
{
    basFormSetup::Trap(Module, QStringLiteral("cboService LostFocus"), 1, [&] {
        QComboBox* cbo = element<QComboBox>(host, QStringLiteral("cboService"), index);
        const QString text = cbo->currentText().trimmed();
        // The index alone is not enough: after typing over a chosen entry it can still point to
        // that entry, so the texts are compared as well.
        const bool matches = cbo->currentIndex() >= 0 && cbo->itemText(cbo->currentIndex()) == cbo->currentText();
        if (!matches && !text.isEmpty()) {
            // A typed text that names an entry is that entry chosen.
            const int k = cbo->findText(text, Qt::MatchFixedString);
            if (k >= 0) {
                cbo->setCurrentIndex(k);
                cboService_Click(host, index);
            } else {
                cbo->setCurrentIndex(-1);
                // Dropping the index empties the editor, so the typed text is put back for the
                // user to correct.
                cbo->setEditText(text);
                zx::prompter().Message(quorvel::Message(5018, quorvel::GetResourceString(1387)),
                                       zx::mb::Information, quorvel::ProductName);
                // Returning here skips the repainting below, since the combo is to keep the focus
                // and its colour.
                cbo->setFocus();
                return;
            }
        }
        PaintFocus(cbo, false);
    });
}

void txtService_GotFocus(DefinitionScreen& host, int index)
{
    if (QWidget* w = host.ExtraElement(QStringLiteral("txtService"), index))
        PaintFocus(w, true);
}

// Works out the sub-total again after any of the boxes is left, since both the rate and the time
// may have changed it. Before a service is chosen the charge type is empty and nothing is
// calculated.
void txtService_LostFocus(DefinitionScreen& host, int index)
{
    basFormSetup::Trap(Module, QStringLiteral("txtService LostFocus"), 1, [&] {
        QLineEdit* left = txtService(host, index);
        PaintFocus(left, false);
        const QString chargeType = txtService(host, 3)->text().trimmed();
        const QString time = txtService(host, 1)->text().trimmed();
        // Only charge type 2 is priced by time, so only there is the time checked. An empty time
        // passes, as none may have been entered yet.
        if (chargeType == QLatin1String("2") && !time.isEmpty() && !Common().ValidateTime(time)) {
            zx::prompter().Message(quorvel::GetResourceString(5011), zx::mb::Information, quorvel::ProductName);
            left->setFocus();
            return;
        }
        // From the rate as held, not as shown to the cent.
        if (!chargeType.isEmpty())
            ShowAmount(txtService(host, 2),
                       basMain::CalculateServiceSubTotal(chargeType.toInt(), AmountIn(txtService(host, 0)), time));
    });
}

// Loads the lines of the appointment whose id stands in the key field and returns how many there
// are. Without a key there is no appointment to hang a line on, so the grid is cleared, both
// buttons go off and the result is 0.
qint64 FillServiceGrid(DefinitionScreen& host, int keyIndex, int gridIndex)
{
    // Stays -1 when an error ends the work before the grid is filled, which tells a failed read
    // from an appointment with no lines.
    qint64 shown = -1;
    basFormSetup::Trap(Module, QStringLiteral("FillServiceGrid"), 1, [&] {
        FlexGrid* grid = grdItems(host, gridIndex);
        const QString key = ControlAt(host.txtData, keyIndex)->text().trimmed();
        if (key.isEmpty()) {
            basGrid::ResetGrid(grid);
            cmdAddService(host)->setEnabled(false);
            cmdDeleteService(host)->setEnabled(false);
            shown = 0;
            return;
        }
        bool ok = false;
        const qint64 apptId = key.toLongLong(&ok);
        if (!ok)
            zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
        zx::Recordset rs = formengine::AppDb().SelectApptsServices(apptId);
        shown = basGrid::FillGenericGridFromRecordset(grid, rs);
        if (shown >= 1) {
            // Row 0 is the heading, so the first line is row 1; the selection runs over its full
            // width.
            grid->SetRow(1);
            grid->SetRowSel(1);
            grid->SetColSel(grid->Cols() - 1);
        } else {
            cmdDeleteService(host)->setEnabled(false);
        }
        cmdAddService(host)->setEnabled(true);
    });
    return shown;
}

// Asks, before anything is changed, whether the stored rules would let the appointment be updated;
// nothing is written. An id of 0 or less has no stored record to protect and gives true. False
// means the user has already been shown the refusal, so the caller only has to stop; other errors
// are passed on.
bool StoredApptOpenToChange(qint64 lApptId, const std::function<void()>& showStored)
{
    if (lApptId <= 0)
        return true;
    try {
        // The booking's own rules (11032), as its save will ask them.
        quorveldbsql::storedrules::CheckStoredRulesBefore(
            quorveldbsql::storedrules::WriteOf(QStringLiteral("Appointment"),
                                               quorveldbsql::storedrules::WriteKind::Update, lApptId, {}),
            QStringLiteral("QuorvelDbSql - StoredApptOpenToChange"));
    } catch (const std::exception& e) {
        if (formengine::ShowStoredRefusal(e, showStored))
            return false;
        throw;
    }
    return true;
}

// Has the data layer work out and store the totals from the lines. Error 5034 becomes a message,
// the same text CalculateTotalCost shows for a discount above 100, and an empty result; the caller
// then has no totals to show. Other errors are passed on.
std::optional<AppDbSql::ApptTotals> StoreTotalsFromLines(qint64 lApptId)
{
    try {
        return formengine::AppDb().StoreApptTotalsFromLines(lApptId, basMain::Session().sopTaxRuleTypeSid);
    } catch (const zx::ZXError& e) {
        if (e.number() != 5034)
            throw;
        zx::MsgBox(quorvel::GetResourceString(5034), zx::mb::Information, quorvel::ProductName);
        return std::nullopt;
    }
}

// Puts totals that are already stored into their fields. An index outside the field list, such as
// -1, means the screen has no such field and is skipped.
void ShowStoredTotals(DefinitionScreen& host, const AppDbSql::ApptTotals& totals, int iServicesTotal,
                      int iServicesTax1, int iServicesTax2, int iDiscount, int iSubTotal, int iTax1, int iTax2,
                      int iTotalCost)
{
    const std::pair<int, zx::Currency> shown[] = {
        {iServicesTotal, totals.services}, {iServicesTax1, totals.servicesTax1}, {iServicesTax2, totals.servicesTax2},
        {iDiscount, totals.discount},      {iSubTotal, totals.subTotal},         {iTax1, totals.tax1},
        {iTax2, totals.tax2},              {iTotalCost, totals.total}};
    basFormSetup::LoadingControlsGuard filling;
    for (const auto& [i, amount] : shown) {
        if (i < 0 || i >= host.Fields.size())
            continue;
        basFormActions::SetControlValue(host, CtlType::Text, host.Fields[i].DataType, i, amount.toString(),
                                        host.Fields[i].DisplayFormat);
        // The figure matches the database, so the next save need not write it. WriteServiceSums
        // does the opposite for sums not yet saved.
        host.Fields[i].DataChanged = false;
    }
}

// Stores the chosen service as a line of the appointment and returns what the data layer gives
// back, with both taxes in the reference parameters. An empty result means no line was added and
// the user has been told why. The caller must see to it that an entry is chosen, as the index is
// used here untested.
std::optional<zx::Currency> AddChosenService(DefinitionScreen& host, qint64 lApptId, zx::Currency& cTax1,
                                             zx::Currency& cTax2, const std::function<void()>& showStored)
{
    QComboBox* cbo = cboService(host);
    const int chargeType = txtService(host, 3)->text().trimmed().toInt();
    const zx::Currency rate = AmountIn(txtService(host, 0));
    QString time = txtService(host, 1)->text().trimmed();
    // A readable time is rewritten in one standard form, so the stored text and the price come
    // from the same value. An unreadable one stops an hourly service only; an empty time is let
    // through.
    if (const std::optional<QTime> taken = zx::UserDates::ReadDuration(time)) {
        time = zx::UserDates::DurationText(*taken);
    } else if (chargeType == 2 && !time.isEmpty()) {
        // Whatever way the add was asked, an hourly line is never stored with a
        // time its price was not worked from.
        zx::prompter().Message(quorvel::GetResourceString(5011), zx::mb::Information, quorvel::ProductName);
        txtService(host, 1)->setFocus();
        return std::nullopt;
    }
    // The price worked again from the rate and the time stored with it.
    const zx::Currency subTotal = basMain::CalculateServiceSubTotal(chargeType, rate, time);
    const basMain::SessionState& session = basMain::Session();
    try {
        return formengine::AppDb().AddServiceToAppt(lApptId, basCombo::ItemId(cbo, cbo->currentIndex()), chargeType,
                                                    rate, time, subTotal, session.sopTaxRuleTypeSid,
                                                    session.sopTax1ServicesRate, session.sopTax2ServicesRate,
                                                    session.sopTax2Compound, cTax1, cTax2);
    } catch (const std::exception& e) {
        // The callback is handed on with the refusal; an error that is not a stored refusal goes
        // to the caller.
        if (!formengine::ShowStoredRefusal(e, showStored))
            throw;
        return std::nullopt;
    }
}

// Turns an overflow error, number 6, into a message naming the amount that is too large. The
// error's description is expected to be the bare column name, compared exactly. False means
// nothing was shown, either for another error or for an unknown column, and the caller still has
// to deal with it.
bool RefusedAmountBeyondMoney(const std::exception& error)
{
    const auto* e = dynamic_cast<const zx::ZXError*>(&error);
    if (!e || e->number() != 6)
        return false;
    const QString column = e->description();
    const formengine::SessionValues session = formengine::Session();
    // True when the failing column is one of those listed, so that invoice and appointment columns
    // of the same meaning share one message.
    const auto named = [&column](std::initializer_list<const char*> columns) {
        for (const char* c : columns)
            if (column == QLatin1String(c))
                return true;
        return false;
    };
    QString text;
    if (column == QLatin1String("ipdTotal"))
        text = quorvel::Message(5274, quorvel::GetResourceString(1992), quorvel::GetResourceString(1993));
    else if (named({"invSubTotal", "aptSubTotal"}))
        text = quorvel::Message(5272, quorvel::GetResourceString(5275));
    else if (named({"invTax", "aptServiceTax", "aptTax"}))
        text = quorvel::Message(5272, session.sopTax1Name);
    else if (named({"invTax2", "aptServiceTax2", "aptTax2"}))
        text = quorvel::Message(5272, session.sopTax2Name);
    else if (named({"invTotal", "aptServiceTotal", "aptTotalCost"}))
        text = quorvel::Message(5272, quorvel::GetResourceString(5276));
    else
        return false;
    zx::prompter().Message(text, zx::mb::Exclamation, quorvel::ProductName);
    return true;
}

// Puts new service sums into the fields and marks them, and the screen, as changed so that the
// save writes them. CalculateTotalCost reads the same fields afterwards, so this has to come
// first.
void WriteServiceSums(DefinitionScreen& host, int iServicesTotal, int iServicesTax1, int iServicesTax2,
                      zx::Currency total, zx::Currency tax1, zx::Currency tax2)
{
    const std::pair<int, zx::Currency> sums[] = {{iServicesTotal, total}, {iServicesTax1, tax1}, {iServicesTax2, tax2}};
    for (const auto& [i, amount] : sums) {
        {
            basFormSetup::LoadingControlsGuard filling;
            // In the field's own format, as every other amount of the screen.
            basFormActions::SetControlValue(host, CtlType::Text, DbType::Money, i, amount.toString(),
                                            i >= 0 && i < host.Fields.size() ? host.Fields[i].DisplayFormat : QString());
        }
        host.SetDataChangedFlag(i, true);
    }
    host.setPDataEntered(true);
}

namespace {

// The first line selected and shown, or Remove off when there is none.
void selectFirstLine(DefinitionScreen& host, FlexGrid* grid, bool hasLines, const std::function<void()>& rowChange)
{
    if (!hasLines) {
        cmdDeleteService(host)->setEnabled(false);
        return;
    }
    grid->SetRow(1);
    grid->SetRowSel(1);
    grid->SetColSel(grid->Cols() - 1);
    // Runs after the selection is set, so a callback that reads the current row finds the first
    // line. It may be empty.
    if (rowChange)
        rowChange();
    grid->scrollToTop();
}

}  // namespace

// Reads the lines from the database again and clears the combo for the next choice. Unlike
// FillServiceGrid it has no Trap, so a failed read reaches the caller.
qint64 ShowServiceLines(DefinitionScreen& host, qint64 lApptId, int gridIndex, const std::function<void()>& rowChange)
{
    FlexGrid* grid = grdItems(host, gridIndex);
    zx::Recordset rs = formengine::AppDb().SelectApptsServices(lApptId);
    const qint64 lines = basGrid::FillGenericGridFromRecordset(grid, rs);
    QComboBox* cbo = cboService(host);
    cbo->setCurrentIndex(-1);
    cbo->setEditText(QString());
    selectFirstLine(host, grid, lines >= 1, rowChange);
    return lines;
}

// Takes the current line out of the grid only; nothing is deleted in the database here.
void DropServiceLine(DefinitionScreen& host, int gridIndex, const std::function<void()>& rowChange)
{
    FlexGrid* grid = grdItems(host, gridIndex);
    basGrid::DeleteGridRow(grid);
    // The first cell of the current row tells whether a line is left: when it is empty after the
    // deletion, the grid counts as having none and Remove goes off.
    selectFirstLine(host, grid, !grid->TextMatrix(grid->Row(), 0).isEmpty(), rowChange);
}

// Works out sub-total, taxes and total cost from the service sums and the discount percentage, and
// writes them as changed fields. True means all four were written. False means the discount was
// refused or an error ended the work, and the caller should not go on to save these figures.
bool CalculateTotalCost(DefinitionScreen& host, int iServicesTotal, int iServicesTax1, int iServicesTax2,
                        int iDiscount, int iSubTotal, int iTax1, int iTax2, int iTotalCost)
{
    bool written = false;
    basFormSetup::Trap(Module, QStringLiteral("CalculateTotalCost"), 1, [&] {
        auto text = [&](int i) { return ControlAt(host.txtData, i)->text(); };
        auto write = [&](int i, zx::Currency value) {
            {
                basFormSetup::LoadingControlsGuard filling;
                basFormActions::SetControlValue(host, CtlType::Text, DbType::Money, i, value.toString(),
                                                host.Fields[i].DisplayFormat);
            }
            // Written for the save, as a typed change would be.
            host.SetDataChangedFlag(i, true);
        };
        // The sums as the program wrote them, not as their boxes show them
        // rounded to the cent; a sum typed over is read from its text.
        const auto amount = [&](int i) {
            const std::optional<zx::Currency> held = basFormActions::HeldAmount(host, i);
            return held ? *held : MoneyFromText(text(i));
        };
        const zx::Currency servicesTotal = amount(iServicesTotal);
        const zx::Currency tax1 = amount(iServicesTax1);
        const zx::Currency tax2 = amount(iServicesTax2);
        // Without a services total there is nothing to discount, so the four results are set to
        // zero and the discount is not even read.
        if (servicesTotal == zx::Currency()) {
            for (int i : {iSubTotal, iTax1, iTax2, iTotalCost})
                write(i, zx::Currency());
            written = true;
            return;
        }
        const bool exclusive = basMain::Session().sopTaxRuleTypeSid == 1;
        // Other characters are stripped before the text is read as a number, so a discount shown
        // as "10%" counts as 10.
        const QString discountText =
            Common().StripNonNumericChars(Common().ConvertNull(text(iDiscount), QStringLiteral("0")).toString());
        const zx::Currency discount = MoneyFromText(discountText);
        // Exactly 100 is allowed and 100.01 is not. The refusal comes before the first write, so
        // the earlier figures stay whole, and the focus goes to the discount for correction.
        if (discount > zx::Currency::fromUnits(100)) {
            zx::prompter().Message(quorvel::GetResourceString(5034), zx::mb::Exclamation, quorvel::ProductName);
            basFormActions::SetControlFocus(host, iDiscount, CtlType::Text);
            return;
        }
        // In whole cents that add up, as the data layer stores them: what each
        // box shows is then the figure itself, not a rounding of its own.
        const zx::DiscountedTotals t = zx::DiscountTotals(servicesTotal, tax1, tax2, discount, exclusive);
        write(iSubTotal, t.subTotal);
        write(iTax1, t.tax1);
        write(iTax2, t.tax2);
        write(iTotalCost, t.total);
        written = true;
    });
    return written;
}

}  // namespace basApptService
