// The invoice tab's lines: the appointments and products on the viewed invoice,
// the product entry (by list or serial number), adding and removing lines, and
// the invoice report. Every line change is stored at once by the data layer with
// the invoice's totals in one transaction; the screen only shows the totals it
// hands back, as no user change. Printing ticks the printed flag as a user
// change, stored with the invoice's next save.
#include "frmMasterChildren.h"
#include "StoredRefusal.h"

#include "AppDbSql.h"
#include "Common.h"
#include "CustomerFormRules.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "LoadingControls.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "StoredRules.h"
#include "Regional.h"
#include "Session.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "basApptService.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basGrid.h"
#include "basListPrompt.h"
#include "basReportRunner.h"
#include "frmAddInvoiceItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

constexpr int FldInvoiceId = 2000;
constexpr int FldInvoiceCustomer = 2020;
constexpr qint64 InvoiceReport = 5;
enum ProductCol { ColLineId = 0, ColProductId = 1, ColProductName = 2, ColQuantity = 3, ColRetail = 4, ColLineTotal = 5 };
enum ApptCol { ColApptDate = 1, ColApptPet = 2, ColApptCost = 3 };
enum ServiceCol { ColServiceName = 2, ColServiceRate = 3, ColServiceTotal = 4, ColServiceTax1 = 5, ColServiceTax2 = 8 };

// The lines of grdItems(k) from its recordset, dates and amounts shown in their
// display formats. The lines shown; -1 after a reported error.
qint64 fillItems(FlexGrid* grid, int k, zx::Recordset& rs)
{
    const qint64 rows = basGrid::FillGenericGridFromRecordset(grid, rs);
    if (rows > 0) {
        const QString currency = QStringLiteral("Currency");
        if (k == 0) {
            basGrid::FormatGridColumn(grid, ColApptDate, QStringLiteral("Short Date"));
            basGrid::FormatGridColumn(grid, ColApptCost, currency);
        } else {
            basGrid::FormatGridColumn(grid, ColRetail, currency);
            basGrid::FormatGridColumn(grid, ColLineTotal, currency);
        }
    }
    return rows;
}

QString res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

void inform(qint32 id, const QString& s1 = QString())
{
    zx::prompter().Message(quorvel::Message(id, s1), zx::mb::Information, quorvel::ProductName);
}

bool confirm(qint32 id)
{
    return zx::prompter().Message(res(id), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName) == zx::mb::Yes;
}

// A key as the screen shows it; a text that is no whole number raises 13.
qint64 keyOf(const QString& text)
{
    bool ok = false;
    const qint64 key = text.trimmed().toLongLong(&ok);
    if (!ok)
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return key;
}

// The quantity as the line stores it: a whole number of 16 bits (a minus sign
// for a credit); nothing when the text is not one.
std::optional<int> enteredQuantity(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*-?\\d+\\s*$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(n);
}

// A typed price as money. Typing allows any number of decimals: those past the
// fourth round to four places, halves to the even digit. Nothing when the text
// is no amount; tooLarge when it is one beyond money.
std::optional<zx::Currency> enteredMoney(const QString& text, bool& tooLarge)
{
    tooLarge = false;
    const QLocale locale = zxcommon::regional::UserLocale();
    if (auto amount = zx::Currency::parse(text, locale))
        return amount;
    const QString point = locale.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    QString head = at >= 0 ? text.left(at) : text;
    QString tail = at >= 0 ? text.mid(at + point.size()) : QString();
    QString closing;
    while (tail.endsWith(QLatin1Char(')')) || tail.endsWith(QLatin1Char(' '))) {
        closing.prepend(tail.back());
        tail.chop(1);
    }
    // More whole digits than the money range has is beyond it.
    static const qsizetype rangeDigits = QString::number(zx::Currency::LimitRaw / zx::Currency::Scale).size();
    qsizetype wholeDigits = 0;
    for (QChar c : head)
        if (c.isDigit() && !(wholeDigits == 0 && c == u'0'))
            ++wholeDigits;
    bool digitsOnly = !tail.isEmpty();
    for (QChar c : tail)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (wholeDigits > rangeDigits) {
        // An amount in shape (each run of digits taken as one) that is too long.
        QString shape = text;
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        shape.replace(digits, QStringLiteral("1"));
        tooLarge = zx::Currency::parse(shape, locale).has_value();
        return std::nullopt;
    }
    if (at < 0 || !digitsOnly || tail.size() <= 4)
        return std::nullopt;
    std::optional<zx::Currency> kept = zx::Currency::parse(head + point + tail.left(4) + closing, locale);
    if (!kept)
        return std::nullopt;
    const QString rest = tail.mid(4);
    const bool half = rest.front() == u'5' && rest.mid(1).count(QLatin1Char('0')) == rest.size() - 1;
    const bool above = rest.front() > u'5' || (rest.front() == u'5' && !half);
    const bool odd = (tail.at(3).unicode() - u'0') % 2 != 0;
    if (above || (half && odd)) {
        const bool negative = text.contains(QLatin1Char('-')) || text.contains(locale.negativeSign())
                              || text.trimmed().startsWith(QLatin1Char('('));
        kept = zx::Currency::fromRaw(kept->raw() + (negative ? -1 : 1));
    }
    // Rounded up past the range's last amount.
    if (!kept->inRange()) {
        tooLarge = true;
        return std::nullopt;
    }
    return kept;
}

// The product entry's focus, keys and leaving, handed to the screen's handlers.
class ProductEntryEvents : public QObject {
public:
    explicit ProductEntryEvents(frmMasterChildren& screen) : QObject(&screen), m_screen(screen) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool combo = watched == m_screen.cboProduct;
        int index = -1;
        for (int i = 0; i < 3; ++i)
            if (watched == m_screen.txtProduct[i])
                index = i;
        if (!combo && index < 0)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            combo ? m_screen.cboProduct_GotFocus() : m_screen.txtProduct_GotFocus(index);
            break;
        case QEvent::FocusOut: {
            // A message box or the combo's own list taking the focus is no leaving.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why == Qt::PopupFocusReason || why == Qt::ActiveWindowFocusReason)
                break;
            combo ? m_screen.cboProduct_LostFocus() : m_screen.txtProduct_LostFocus(index);
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (index < 0)
                    break;
                int ascii = 13;
                m_screen.txtProduct_KeyPress(index, ascii);
                return index == 2;
            }
            if (combo) {
                int ascii = zxcommon::KeyAsciiOf(*key);
                if (ascii < 33)
                    break;
                m_screen.cboProduct_KeyPress(ascii);
                return ascii == 0;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    frmMasterChildren& m_screen;
};

}  // namespace

void frmMasterChildren::fitServiceColumns()
{
    basGrid::FitColumnsToText(grdItems[3], {ColServiceRate, ColServiceTotal, ColServiceTax1, ColServiceTax2},
                              ColServiceName);
}

void frmMasterChildren::WireLinePanels()
{
    auto* events = new ProductEntryEvents(*this);
    m_lineEvents = events;
    cboProduct->installEventFilter(events);
    connect(cboProduct, &QComboBox::activated, this, [this] { cboProduct_Click(); });
    for (QLineEdit* box : txtProduct)
        box->installEventFilter(events);
    txtProduct[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtProduct[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Quantity: a minus sign (a credit) and whole numbers; retail: an amount.
    WidgetFactory::InstallKeyRule(txtProduct[0], [](int& keyAscii, const QString&) {
        return keyAscii == '-' || Common().ValidateWholeNumberKeyPress(keyAscii);
    });
    WidgetFactory::SayWholeNumbersOnly(txtProduct[0], [] { return quorvel::GetResourceString(1992); });
    WidgetFactory::InstallKeyFilter(txtProduct[1], WidgetFactory::KeyFilter::Currency);
    txtProduct[1]->setProperty("AmountCaption", quorvel::GetResourceString(1993));
    // Quantities and amounts show whole, up to the largest money holds.
    basGrid::FitColumnsToText(grdItems[0], {ColApptCost}, ColApptPet);
    // The description gives way, so the line's total is seen whole.
    basGrid::FitColumnsToText(grdItems[1], {ColQuantity, ColRetail, ColLineTotal}, ColProductName);
    fitServiceColumns();
    for (int k = 0; k < ListGridCount; ++k) {
        QList<int> amounts;
        for (int n = 0; k < GridMap.GridCount() && n < GridMap.ColumnCount(); ++n) {
            const int i = GridMap.At(k, n) ? basFormActions::LocateByFieldId(*this, GridMap.At(k, n)) : -1;
            if (i >= 0 && Fields[i].DataType == DbType::Money)
                amounts << n;
        }
        if (!amounts.isEmpty())
            basGrid::FitColumnsToText(grdData[k], amounts);
    }

    cmdAddInvoiceItem[0]->setToolTip(res(1276));
    cmdDeleteInvoiceItem[0]->setToolTip(res(1277));
    cmdAddService->setToolTip(res(1384));
    cmdDeleteService->setToolTip(res(1385));
    for (int k = 0; k < 2; ++k) {
        if (cmdAddInvoiceItem[k])
            connect(cmdAddInvoiceItem[k], &QPushButton::clicked, this, [this, k] { cmdAddInvoiceItem_Click(k); });
        if (cmdDeleteInvoiceItem[k])
            connect(cmdDeleteInvoiceItem[k], &QPushButton::clicked, this, [this, k] { cmdDeleteInvoiceItem_Click(k); });
    }
    connect(cmdPreviewInvoice, &QPushButton::clicked, this, [this] { cmdPreviewInvoice_Click(); });
    connect(cmdPrintInvoice, &QPushButton::clicked, this, [this] { cmdPrintInvoice_Click(); });
    connect(cmdAddService, &QPushButton::clicked, this, [this] { cmdAddService_Click(); });
    connect(cmdDeleteService, &QPushButton::clicked, this, [this] { cmdDeleteService_Click(); });
}

void frmMasterChildren::SelectFirstItemRow(int index)
{
    SetGridRow(grdItems[index], 1);
    grdItems_RowColChange(index);
}

void frmMasterChildren::ShowInvoiceTotals(zx::Currency total, zx::Currency subTotal, zx::Currency tax1,
                                          zx::Currency tax2)
{
    basFormSetup::LoadingControlsGuard filling;
    const std::pair<int, zx::Currency> amounts[] = {{custfld::InvoiceTotal, total},
                                                    {custfld::InvoiceSubTotal, subTotal},
                                                    {custfld::InvoiceTax1, tax1},
                                                    {custfld::InvoiceTax2, tax2}};
    for (const auto& [id, amount] : amounts) {
        const int i = Row(id);
        if (i >= 0)
            basFormActions::SetControlValue(*this, CtlType::Text, DbType::Money, i, amount.toString(),
                                            Fields[i].DisplayFormat);
    }
    // The invoice's row in the list shows the stored amounts too.
    FlexGrid* g = grdData[KindInvoice];
    const int idRow = basFormActions::LocateByFieldId(*this, FldInvoiceId);
    const QString key = idRow >= 0 ? basFormActions::GetFieldValue(*this, idRow).trimmed() : QString();
    int row = -1;
    for (int r = 1; r < g->Rows() && !key.isEmpty(); ++r)
        if (g->TextMatrix(r, 0).trimmed() == key) {
            row = r;
            break;
        }
    if (row < 0)
        return;
    const int gridId = g->Index();
    for (int n = 0; gridId < GridMap.GridCount() && n < GridMap.ColumnCount(); ++n) {
        const int fieldId = GridMap.At(gridId, n);
        for (const auto& [id, amount] : amounts)
            if (id == fieldId) {
                const int i = Row(id);
                const QString format = i >= 0 ? Fields[i].DisplayFormat : QString();
                g->SetTextMatrix(row, n, format.isEmpty() ? amount.toDbText()
                                                          : basGrid::FormatDisplayValue(amount.toDbText(), format));
            }
    }
}

void frmMasterChildren::FillInvoiceGrids()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("FillInvoiceGrids"), 1, [&] {
        const int idRow = basFormActions::LocateByFieldId(*this, FldInvoiceId);
        const QString id = idRow >= 0 ? basFormActions::GetFieldValue(*this, idRow).trimmed() : QString();
        const int totalRow = Row(custfld::InvoiceTotal);
        const QString total = totalRow >= 0 ? basFormActions::GetFieldValue(*this, totalRow).trimmed() : QString();
        if (id.isEmpty() || total.isEmpty()) {
            for (int k = 0; k < 2; ++k) {
                basGrid::ResetGrid(grdItems[k]);
                for (QPushButton* b : {cmdAddInvoiceItem[k], cmdDeleteInvoiceItem[k]})
                    if (b)
                        b->setEnabled(false);
            }
            cmdPrintInvoice->setEnabled(false);
            cmdPreviewInvoice->setEnabled(false);
        } else {
            const qint64 invoiceId = keyOf(id);
            for (int k = 0; k < 2; ++k) {
                zx::Recordset rs = k == 0 ? formengine::AppDb().SelectInvoicesAppts(invoiceId)
                                          : formengine::AppDb().SelectInvoicesProducts(invoiceId);
                const qint64 rows = fillItems(grdItems[k], k, rs);
                if (rows < 1) {
                    if (cmdDeleteInvoiceItem[k])
                        cmdDeleteInvoiceItem[k]->setEnabled(false);
                } else {
                    SelectFirstItemRow(k);
                }
                if (cmdAddInvoiceItem[k])
                    cmdAddInvoiceItem[k]->setEnabled(true);
            }
            const bool print = basApptService::MoneyFromText(total) != zx::Currency();
            cmdPrintInvoice->setEnabled(print);
            cmdPreviewInvoice->setEnabled(print);
            // The figures the invoice shows, as it prints: one whose lines were
            // made under both rules shows those of its lines, its row as it is.
            zx::Currency subTotal, tax1, tax2;
            const zx::Currency shown = formengine::AppDb().GetInvoiceTotal(invoiceId, subTotal, tax1, tax2);
            const std::pair<int, zx::Currency> figures[] = {{custfld::InvoiceTotal, shown},
                                                            {custfld::InvoiceSubTotal, subTotal},
                                                            {custfld::InvoiceTax1, tax1},
                                                            {custfld::InvoiceTax2, tax2}};
            for (const auto& [fieldId, amount] : figures) {
                const int i = Row(fieldId);
                if (i >= 0 && basApptService::MoneyFromText(basFormActions::GetFieldValue(*this, i)) != amount.roundEven(2)) {
                    ShowInvoiceTotals(shown, subTotal, tax1, tax2);
                    break;
                }
            }
        }
        EnableProductEntry(!id.isEmpty());
    });
}

void frmMasterChildren::EnableProductEntry(bool enable)
{
    cboProduct->setEnabled(enable);
    basFormSetup::ControlEnableColours(cboProduct, CtlType::Combo, enable);
    for (QLineEdit* box : txtProduct) {
        box->setEnabled(enable);
        basFormSetup::ControlEnableColours(box, CtlType::Text, enable);
    }
}

// ---------------------------------------------------------------------------
// Product entry

void frmMasterChildren::cboProduct_Click()
{
    if (PanelComboFilling)
        return;
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboProduct Click"), 1, [&] {
        txtProduct[0]->setText(QStringLiteral("1"));
        const int i = cboProduct->currentIndex();
        zx::Currency retail;
        try {
            if (i >= 0)
                retail = formengine::AppDb().GetProductRetail(basCombo::ItemId(cboProduct, i));
        } catch (const std::exception& e) {
            if (!formengine::ShowStoredRefusal(e))
                throw;
            // Nothing of it stays chosen.
            cboProduct->setCurrentIndex(-1);
            cboProduct->setEditText(QString());
        }
        txtProduct[1]->setText(basApptService::CurrencyText(retail));
    });
}

void frmMasterChildren::cboProduct_GotFocus()
{
    basApptService::PaintFocus(cboProduct, true);
}

void frmMasterChildren::cboProduct_KeyPress(int& keyAscii)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboProduct KeyPress"), 1, [&] {
        const int before = cboProduct->currentIndex();
        Common().ComboExtendedMatching(cboProduct, keyAscii);
        if (cboProduct->currentIndex() != before)
            cboProduct_Click();
    });
}

void frmMasterChildren::cboProduct_LostFocus()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboProduct LostFocus"), 1, [&] {
        const QString text = cboProduct->currentText().trimmed();
        const int i = cboProduct->currentIndex();
        const bool matches = i >= 0 && cboProduct->itemText(i) == cboProduct->currentText();
        if (!matches && !text.isEmpty()) {
            // A typed text that names an entry is that entry chosen.
            const int k = cboProduct->findText(text, Qt::MatchFixedString);
            if (k < 0) {
                cboProduct->setCurrentIndex(-1);
                cboProduct->setEditText(text);
                inform(5018, res(1290));
                cboProduct->setFocus();
                return;
            }
            cboProduct->setCurrentIndex(k);
            cboProduct_Click();
        }
        basApptService::PaintFocus(cboProduct, false);
    });
}

void frmMasterChildren::txtProduct_GotFocus(int index)
{
    basApptService::PaintFocus(txtProduct[index], true);
}

void frmMasterChildren::txtProduct_KeyPress(int index, int& keyAscii)
{
    // The boxes' key filters take the other keys.
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtProduct KeyPress"), 1, [&] {
        if (keyAscii == 13 && index == 2)
            GetProductInfoFromSerial();
    });
}

void frmMasterChildren::txtProduct_LostFocus(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("txtProduct LostFocus - %1").arg(index), 1, [&] {
        basApptService::PaintFocus(txtProduct[index], false);
        if (index == 2)
            GetProductInfoFromSerial();
    });
}

void frmMasterChildren::GetProductInfoFromSerial()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("GetProductInfoFromSerial"), 1, [&] {
        zx::Currency retail;
        bool obsolete = false;
        const qint64 productId = formengine::AppDb().GetProductInfoFromSerial(txtProduct[2]->text(), retail, obsolete);
        if (productId != 0 && obsolete) {
            inform(5091);
            return;
        }
        if (productId != 0) {
            PanelComboFilling = true;
            Common().FindListItemFromId(cboProduct, QString::number(productId));
            PanelComboFilling = false;
        } else {
            cboProduct->setCurrentIndex(-1);
            cboProduct->setEditText(QString());
            retail = zx::Currency();
        }
        txtProduct[1]->setText(basApptService::CurrencyText(retail));
        txtProduct[0]->setText(QStringLiteral("1"));
    });
}

// ---------------------------------------------------------------------------
// Adding and removing lines

void frmMasterChildren::cmdAddInvoiceItem_Click(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdAddInvoiceItem Click"), 1, [&] {
        // A new invoice is saved first (its key is the database's own, so it is
        // empty until then); the product chosen meanwhile is added to it after.
        if (pEditMode() == EditNew) {
            formengine::services().DoFormAction(QStringLiteral("Save"), QString());
            if (pEditMode() == EditNew)
                return;
        }
        const int idRow = basFormActions::LocateByFieldId(*this, FldInvoiceId);
        if (idRow < 0 || basFormActions::GetFieldValue(*this, idRow).trimmed().isEmpty()) {
            inform(5021);
            return;
        }
        // The answer goes with the write: the database refuses the change of an
        // invoice printed as stored that the user was not asked about.
        const int printedRow = Row(custfld::InvoicePrinted);
        const bool printed =
            printedRow >= 0 && basFormActions::GetFieldValue(*this, printedRow) == QLatin1String("True");
        if (printed && !confirm(5022))
            return;
        const qint64 invoiceId = keyOf(basFormActions::GetFieldValue(*this, idRow));
        zx::Currency total, subTotal, tax1, tax2;
        qint64 rows = 0;
        if (index == 1) {
            if (cboProduct->currentIndex() < 0) {
                inform(5024);
                cboProduct->setFocus();
                return;
            }
            if (txtProduct[0]->text().trimmed().isEmpty()) {
                inform(5025);
                txtProduct[0]->setFocus();
                return;
            }
            if (txtProduct[1]->text().trimmed().isEmpty()) {
                inform(5026);
                txtProduct[1]->setFocus();
                return;
            }
            // The entry checked before anything is written: a quantity or an
            // amount the line cannot hold is refused here, naming the box.
            const auto refuse = [this](QLineEdit* box, const QString& text) {
                zx::prompter().Message(text, zx::mb::Exclamation, quorvel::ProductName);
                box->setFocus();
                box->selectAll();
            };
            const std::optional<int> quantity = enteredQuantity(txtProduct[0]->text());
            if (!quantity) {
                refuse(txtProduct[0], quorvel::Message(5271, res(1992)));
                return;
            }
            bool tooLarge = false;
            const std::optional<zx::Currency> retail = enteredMoney(txtProduct[1]->text(), tooLarge);
            if (!retail) {
                refuse(txtProduct[1], tooLarge ? quorvel::Message(5272, res(1993)) : WidgetFactory::NoAmountMessage(res(1993)));
                return;
            }
            // Within the money range: what is stored reads back as it was worked out.
            const __int128 amount = static_cast<__int128>(retail->raw()) * *quantity;
            if (amount > zx::Currency::LimitRaw || amount < -zx::Currency::LimitRaw) {
                refuse(txtProduct[0], quorvel::Message(5274, res(1992), res(1993)));
                return;
            }
            const basMain::SessionState& session = basMain::Session();
            // A failure is raised; any total (a credit of -1.00 too) is the invoice's.
            // Taxes or invoice sums beyond money are refused by the data layer
            // before anything stays written, and said plainly here.
            try {
                total = formengine::AppDb().AddProductToInvoice(
                    invoiceId, basCombo::ItemId(cboProduct, cboProduct->currentIndex()), *quantity, *retail,
                    session.sopTaxRuleTypeSid, subTotal, session.sopTax1ProductsRate, session.sopTax2ProductsRate,
                    session.sopTax2Compound, tax1, tax2, printed);
            } catch (const std::exception& e) {
                if (basApptService::RefusedAmountBeyondMoney(e)
                    || formengine::ShowStoredRefusal(e, [this] {
                           showStoredInvoice();
                           // A product made obsolete or deleted meanwhile is
                           // no longer offered; one still sold stays chosen.
                           basFormActions::RefreshCombo(cboProduct, 22, true);
                       }))
                    return;
                throw;
            }
            zx::Recordset rs = formengine::AppDb().SelectInvoicesProducts(invoiceId);
            rows = fillItems(grdItems[1], 1, rs);
            // The entry cleared for the next product.
            cboProduct->setCurrentIndex(-1);
            cboProduct->setEditText(QString());
            for (QLineEdit* box : txtProduct)
                box->clear();
            txtProduct[2]->setFocus();
        } else {
            // Only the shown invoice's own customer's appointments are offered.
            const int customerRow = basFormActions::LocateByFieldId(*this, FldInvoiceCustomer);
            bool ok = false;
            const qint64 customerId =
                customerRow >= 0 ? basFormActions::GetFieldValue(*this, customerRow).trimmed().toLongLong(&ok) : 0;
            const std::optional<zx::ZXError> refused =
                frmAddInvoiceItems::AddUnpaidAppts(ok ? customerId : 0, invoiceId, this, printed);
            Activated();
            if (refused) {
                formengine::ShowStoredRefusal(*refused, [this] { showStoredInvoice(); });
                return;
            }
            total = formengine::AppDb().GetInvoiceTotal(invoiceId, subTotal, tax1, tax2);
            zx::Recordset rs = formengine::AppDb().SelectInvoicesAppts(invoiceId);
            rows = fillItems(grdItems[0], 0, rs);
            Objects[KindAppt].RefreshPending = true;
        }
        if (rows < 1) {
            if (cmdDeleteInvoiceItem[index])
                cmdDeleteInvoiceItem[index]->setEnabled(false);
            return;
        }
        SelectFirstItemRow(index);
        cmdPrintInvoice->setEnabled(true);
        cmdPreviewInvoice->setEnabled(true);
        ShowInvoiceTotals(total, subTotal, tax1, tax2);
    });
}

void frmMasterChildren::cmdDeleteInvoiceItem_Click(int index)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdDeleteInvoiceItem Click"), 1, [&] {
        // Criteria are no invoice: there is no line to remove.
        if (pEditMode() == EditSearch || grdItems[index]->TextMatrix(grdItems[index]->Row(), 0).isEmpty())
            return;
        const int printedRow = Row(custfld::InvoicePrinted);
        const bool printed =
            printedRow >= 0 && basFormActions::GetFieldValue(*this, printedRow) == QLatin1String("True");
        if (!confirm(printed ? 5022 : index == 1 ? 5027 : 5019))
            return;
        const qint64 invoiceId = keyOf(basFormActions::GetFieldValue(*this, Objects[CurrentKind()].KeyControl));
        FlexGrid* g = grdItems[index];
        const int row = g->Row();
        zx::Currency total, subTotal, tax1, tax2;
        // Printed as stored since the tab read it (the user asked only 5027 or
        // 5019), or the appointment taken off meanwhile: refused as stored.
        try {
            if (index == 1) {
                bool ok = false;
                const int quantity = g->TextMatrix(row, ColQuantity).trimmed().toInt(&ok);
                if (!ok)
                    zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
                total = formengine::AppDb().RemoveProductFromInvoice(keyOf(g->TextMatrix(row, ColLineId)),
                                                                     keyOf(g->TextMatrix(row, ColProductId)), quantity,
                                                                     invoiceId, subTotal, tax1, tax2, printed);
            } else {
                total = formengine::AppDb().RemoveApptFromInvoice(keyOf(g->TextMatrix(row, 0)), invoiceId, subTotal,
                                                                  tax1, tax2, printed);
                Objects[KindAppt].RefreshPending = true;
            }
        } catch (const std::exception& e) {
            if (formengine::ShowStoredRefusal(e, [this] { showStoredInvoice(); }))
                return;
            throw;
        }
        basGrid::DeleteGridRow(g);
        if (g->TextMatrix(g->Row(), 0).isEmpty() && cmdDeleteInvoiceItem[index])
            cmdDeleteInvoiceItem[index]->setEnabled(false);
        ShowInvoiceTotals(total, subTotal, tax1, tax2);
        const bool print = total > zx::Currency();
        cmdPrintInvoice->setEnabled(print);
        cmdPreviewInvoice->setEnabled(print);
    });
}

void frmMasterChildren::showStoredInvoice()
{
    const QString key = Objects[KindInvoice].LoadedKey;
    if (key.isEmpty() || CurrentKind() != KindInvoice)
        return;
    if (showGoneRecord(KindInvoice) || !View(key))
        return;
    FillInvoiceGrids();
    basFormActions::ResetDataChangedFlags(*this);
    setPDataEntered(false);
    // Its appointments may have changed: the Appointment tab shows anew.
    Objects[KindAppt].RefreshPending = true;
    ++m_movingRows;
    basGrid::AddCurrentRecordToGrid(grdData[KindInvoice], GridMap, *this, false);
    --m_movingRows;
}

// ---------------------------------------------------------------------------
// The invoice report

void frmMasterChildren::cmdPreviewInvoice_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdPreviewInvoice Click"), 1, [&] {
        basFormActions::PrintFormReport(*this, InvoiceReport, 1, false, false, KindInvoice);
    });
}

void frmMasterChildren::cmdPrintInvoice_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdPrintInvoice Click"), 1, [&] {
        const int printedRow = Row(custfld::InvoicePrinted);
        if (printedRow < 0)
            return;
        if (basFormActions::GetFieldValue(*this, printedRow) == QLatin1String("True") && !confirm(5020))
            return;
        if (!basFormActions::PrintFormReport(*this, InvoiceReport, 2, false, false, KindInvoice))
            return;
        // Ticked as the user would tick it: the field is changed and a viewed
        // invoice moves to EDIT; the flag is stored with the next save.
        if (QCheckBox* box = chkData.value(printedRow)) {
            box->setCheckState(Qt::Checked);
            SetDataChangedFlag(printedRow, true);
            if (pEditMode() != EditSearch)
                setPDataEntered(true);
        }
    });
}
