/*
 * Runs reports and mail-outs from criteria the user fills in. Choosing a category fills the entry
 * list, choosing an entry picks one object of the form definition, and that object's criteria
 * fields are built on first use and then shown or hidden. The buttons lead to PrintReport, which
 * checks the required criteria and hands over either to the report printer or to RunMailout.
 * Fields, Objects, Reports and the arrays of controls by index are shared state, so BuildScreen
 * must fill the definitions before a list is clicked. Refilling lists happens under a
 * LoadingControlsGuard, after which the click handler is called by hand.
 */
#include "frmReports.h"

#include "AppDbSql.h"
#include "Common.h"
#include "DbValue.h"
#include "EngineServices.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "PrintedLetters.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "TaggedWidgets.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "basReportRunner.h"
#include "cmnResource.h"
#include "frmBulkEmail.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

namespace txt {
// Numbers of texts in the resource table; the controls carry them as tags and the messages look
// them up when shown.
constexpr qint32 Category = 1257;
constexpr qint32 Criteria = 1253;
constexpr qint32 Preview = 1251;
constexpr qint32 Print = 1252;
constexpr qint32 SendEmails = 1256;
constexpr qint32 Close = 1003;
// Shown when the text typed into a criteria combo matches none of its entries.
constexpr qint32 NotBlank = 5035;
// The message for an empty required criterion comes in two forms: this one when the field has no
// caption to name, the next one with the caption filled in.
constexpr qint32 RequiredNoLabel = 5006;
constexpr qint32 Required = 5007;
constexpr qint32 NoRecipients = 5087;
constexpr qint32 Ready = 8000;
}  // namespace txt

// Offsets of a mail-out kind's criteria from 100k + 1900.
enum MailoutField { FromField = 0, ToField = 10, LetterField = 20, ActionField = 30, AddressToField = 40, MethodField = 50 };

// System value types of the mail-out kinds and the categories.
constexpr int MailoutKindsType = 14;
constexpr int CategoriesType = 15;

// Contact methods a ticked box keeps: e-mail for the e-mail action, else post.
constexpr int MethodEmail = 1;
// RunMailout passes 0 instead of either method when the box is not ticked.
constexpr int MethodPost = 3;

using shellui::Tagged;

}  // namespace

frmReports::frmReports(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    // Without tracking, Qt delivers move events only while a button is held, and mouseMoveEvent
    // would not reset the status bar on plain hovering.
    setMouseTracking(true);

    lblRpt = Tagged(new QLabel(this), QStringLiteral("lblRpt"), txt::Category);
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lstData = new QListWidget(this);
    lstData->setObjectName(QStringLiteral("lstData"));
    // Items go to their sorted place as they are added, so row numbers do not follow the order of
    // Reports or m_mailoutKinds; the id in Qt::UserRole identifies an entry.
    lstData->setSortingEnabled(true);
    fraData = new QGroupBox(this);
    fraData->setObjectName(QStringLiteral("fraData"));
    fraData->setProperty(cmnResource::TagProperty, txt::Criteria);
    fraData->setTitle(QString::number(txt::Criteria));
    SetFieldContainer(fraData);

    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    // The index in cmdPrint is also the print type given to PrintReport: 1 previews, 2 prints.
    cmdPrint[1] = Tagged(new QPushButton(picButtons), QStringLiteral("cmdPrint(1)"), txt::Preview);
    cmdEmail = Tagged(new QPushButton(picButtons), QStringLiteral("cmdEmail"), txt::SendEmails);
    cmdEmail->hide();
    cmdPrint[2] = Tagged(new QPushButton(picButtons), QStringLiteral("cmdPrint(2)"), txt::Print);
    cmdClose = Tagged(new QPushButton(picButtons), QStringLiteral("cmdClose"), txt::Close);

    connect(cmdPrint[1], &QPushButton::clicked, this, [this] { PrintReport(1, false); });
    connect(cmdPrint[2], &QPushButton::clicked, this, [this] { PrintReport(2, false); });
    connect(cmdEmail, &QPushButton::clicked, this, [this] { PrintReport(-1, false); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { ScreenWindow()->close(); });
    // The activated signal comes from user choices alone, so code that sets the index has to call
    // cboType_Click itself.
    connect(cboType, &QComboBox::activated, this, [this] { cboType_Click(); });
    connect(lstData, &QListWidget::itemClicked, this, [this] { lstData_Click(); });
    // Covers moves by keyboard. A mouse click on another row arrives here and through itemClicked,
    // so lstData_Click must stand being run twice in a row. Changes made while the list is being
    // refilled are skipped.
    connect(lstData, &QListWidget::currentRowChanged, this, [this] {
        if (!basFormSetup::bLoadingControls())
            lstData_Click();
    });
    layoutControls();
}

// ---------------------------------------------------------------------------
// Loading

bool frmReports::BuildScreen()
{
    using namespace basFormSetup;
    // The calls run in this order and the first failure ends the build, since || stops at the
    // first true operand.
    if (!SetupFormReports(*this, FormId) || !SetupFormObjects(*this, Name(), FormId)
        || !SetupForm(*this, FormId, DefaultFieldId) || !SetupFormMiscControls(*this, FormId))
        return false;
    // One flag per object, sized from Objects, so this has to follow the setup calls above.
    // lstData_Click checks an object index against this size.
    m_objectFieldsBuilt = QList<bool>(Objects.size(), false);
    layoutControls();

    // A list that cannot be read has been reported; the screen stays open empty.
    if (!basMain::LoadArrayValues(m_mailoutKinds, QStringLiteral("g_SelectSystemValues"), true,
                                  QVariant(MailoutKindsType)))
        return true;
    {
        basFormSetup::LoadingControlsGuard filling;
        if (!basCombo::LoadComboValues(cboType, QStringLiteral("g_SelectSystemValues"), true,
                                       QVariant(CategoriesType)))
            return true;
        // The categories show in alphabetical order.
        cboType->model()->sort(0);
    }
    layoutControls();
    if (cboType->count() > 0) {
        {
            basFormSetup::LoadingControlsGuard filling;
            // The guard covers just the index change; the first category is then loaded by the
            // explicit call below, once the guard has ended.
            cboType->setCurrentIndex(0);
        }
        cboType_Click();
    }

    // Stays false if the trapped block is left by an error, so a failed placement makes the whole
    // build fail.
    bool placed = false;
    Trap(Name(), QStringLiteral("Form Load"), 1, [&] {
        // The title's text number is 1200 plus the first object's offset: an offset of 5 gives
        // 1205, and a form without objects uses 1200.
        setPObjectName(quorvel::ResourceStringOrEmpty(1200 + (Objects.isEmpty() ? 0 : Objects[0].ResourceOffset)));
        SetCaption(pObjectName());
        const QSize smallest = PlaceChildWindow();
        // These start the minimum size rule in resizeEvent, which does nothing while m_minWidth is
        // 0.
        m_minWidth = smallest.width();
        m_minHeight = smallest.height();
        // Focus events go to the single criteria controls, so the filter sits on the application
        // and eventFilter picks out the ones of this screen. closeEvent takes it off again.
        qApp->installEventFilter(this);
        placed = true;
    });
    return placed;
}

// Places everything from fixed twips first and then stretches to the window, so it can be run
// again at any time. The order matters below: the strip fixes the bottom, the criteria frame sits
// on it, and the list gets the height left.
void frmReports::layoutControls()
{
    twips::Place(lblRpt, 60, 120);
    lblRpt->adjustSize();
    twips::Place(cboType, 2190, 90, 2895, 315);
    // The category list starts after its label's text, wherever the font puts its end,
    // and reaches further left where its longest category needs the room.
    const int comboRight = cboType->geometry().right();
    // At 96 dpi the combo is placed at x 146, 193 wide, so its right edge is 338. If its widest
    // entry needs 250 pixels, the left edge moves to 338 + 1 - 250 = 89, unless the label and its
    // gap end further right, in which case it starts there.
    const int comboLeft = qMax(lblRpt->geometry().right() + twips::ToPixels(90, this),
                               qMin(cboType->x(), comboRight + 1 - cboType->sizeHint().width()));
    // Where the label leaves too little room on the left, the list reaches right,
    // as far as the window's margin.
    const int comboWidth = qMax(comboRight - comboLeft + 1,
                                qMin(cboType->sizeHint().width(), width() - twips::ToPixels(60, this) - comboLeft));
    cboType->setGeometry(comboLeft, cboType->y(), comboWidth, cboType->height());
    twips::Place(lstData, 45, 495, 4815, 2010);
    twips::Place(fraData, 60, 3195, 5055, 2835);
    twips::Place(cmdPrint[1], 180, 90, 1245, 585);
    twips::Place(cmdEmail, 180, 90, 1245, 585);
    twips::Place(cmdPrint[2], 1545, 90, 1245, 585);
    twips::Place(cmdClose, 3855, 90, 1245, 585);
    // The buttons' strip is aligned to the bottom; the rest follows the window.
    const int stripHeight = twips::ToPixels(735, this);
    picButtons->setGeometry(0, height() - stripHeight, width(), stripHeight);
    fraData->resize(width() - twips::ToPixels(200, this), fraData->height());
    fraData->move(fraData->x(), picButtons->y() - fraData->height());
    // In a low window the frame can rise above the list's top; the height is then held at 0
    // instead of going negative.
    lstData->resize(fraData->width(), qMax(0, fraData->y() - lstData->y()));
}

void frmReports::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    if (m_minWidth > 0) {
        QWidget* window = ScreenWindow();
        // Growing the window causes another resize event, which ends there because both sides then
        // meet the minimum. A minimized window is left alone.
        if (!window->isMinimized() && (window->width() < m_minWidth || window->height() < m_minHeight))
            window->resize(qMax(window->width(), m_minWidth), qMax(window->height(), m_minHeight));
    }
    layoutControls();
}

void frmReports::Activated()
{
    // Read before the base call, so that it tells whether this screen was current before the
    // activation. The menu actions are disabled when the screen becomes current, not on each
    // repeated activation.
    const bool wasCurrent = basFormSetup::CurrentForm == this;
    DefinitionScreen::Activated();
    if (!wasCurrent && IsLoaded())
        basFormSetup::DisableMainMenuActions();
}

void frmReports::closeEvent(QCloseEvent* event)
{
    qApp->removeEventFilter(this);
    DefinitionScreen::closeEvent(event);
    ReleaseFormCount();
}

void frmReports::mouseMoveEvent(QMouseEvent* event)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(txt::Ready));
    } catch (const zx::ZXError&) {
        // No main window: nothing to tell.
    }
    DefinitionScreen::mouseMoveEvent(event);
}

// ---------------------------------------------------------------------------
// Choices

int frmReports::CategoryCode() const
{
    // 0 stands for no category.
    return cboType->currentIndex() < 0 ? 0 : int(basCombo::ItemId(cboType, cboType->currentIndex()));
}

// Gives a report id or a mail-out kind, depending on the category. 0 means nothing is chosen, and
// PrintReport then does nothing; a current row that is not selected counts as no choice.
qint64 frmReports::ChosenEntry() const
{
    const QListWidgetItem* item = lstData->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

int frmReports::ChosenObject() const
{
    const qint64 entry = ChosenEntry();
    // Mail-out kinds have their criteria in the objects from 10 on: kind 1 uses object 10, kind 4
    // uses object 13. Reports name their object themselves, and an id found in no report gives 0.
    if (CategoryCode() == MailoutCategory)
        return int(entry) + 9;
    for (const ReportDef& r : Reports)
        if (r.ReportId == entry)
            return r.ObjectId;
    return 0;
}

void frmReports::cboType_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboType Click"), 1, [this] {
        {
            basFormSetup::LoadingControlsGuard filling;
            // Clearing and selecting change the current row, which would run lstData_Click on a
            // half-filled list if the guard were not held.
            lstData->clear();
            const int category = CategoryCode();
            if (category == MailoutCategory) {
                for (const basMain::ValueRow& kind : m_mailoutKinds) {
                    auto* item = new QListWidgetItem(kind[1]);
                    item->setData(Qt::UserRole, kind[0].toLongLong());
                    lstData->addItem(item);
                }
            } else {
                for (const ReportDef& r : Reports) {
                    if (r.TypeId != category)
                        continue;
                    auto* item = new QListWidgetItem(r.ReportName);
                    item->setData(Qt::UserRole, qlonglong(r.ReportId));
                    lstData->addItem(item);
                }
            }
            // With no entries the criteria of the former category are left as they are, because
            // lstData_Click is not run.
            if (lstData->count() == 0)
                return;
            lstData->setCurrentRow(0);
        }
        lstData_Click();
    });
}

// Brings the criteria in line with the chosen entry. Fields of an object are created the first
// time it is needed and kept; later choices just show and hide them, so typed values survive a
// change of entry, apart from a mail-out's letter list, which is loaded anew.
void frmReports::lstData_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("lstData Click"), 1, [this] {
        if (ChosenEntry() == 0 && !lstData->currentItem())
            return;
        const int object = ChosenObject();
        // Keeps the index within m_objectFieldsBuilt; the error is reported by the surrounding
        // Trap.
        if (object < 0 || object >= m_objectFieldsBuilt.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        if (!m_objectFieldsBuilt[object]) {
            // New controls are numbered from here, so after the build the range from first up to
            // NextControlIndex is exactly what wireFields has to connect. Starting lower would
            // connect older controls twice.
            const int first = NextControlIndex;
            // A report without criteria has an object without fields: nothing to build.
            if (basFormSetup::FormObjectHasFields(*this, object) && !basFormSetup::SetupFormFields(*this, object, 0))
                return;
            // Set only after the build succeeded, so a failed one is tried again on the next
            // click. It is set before the defaults, so a failure there does not lead to building
            // the fields twice.
            m_objectFieldsBuilt[object] = true;
            wireFields(first);
            basFormSetup::LoadingControlsGuard filling;
            // Must come before the defaults, so that a default action is chosen among those that
            // can be run.
            KeepRunnableActions();
            if (!basFunctions::SetDefaultValues(*this, object, pEditMode(), false))
                return;
        }
        if (!basFormSetup::HideShowFieldsByObject(*this, object))
            return;
        // Preview and Print are the normal state; a mail-out whose action is e-mail swaps them at
        // the end of this method.
        ShowEmailButton(false);
        if (CategoryCode() != MailoutCategory)
            return;
        const int kind = int(ChosenEntry());
        const int letter = basFormActions::LocateByFieldId(*this, MailoutFieldId(kind, LetterField));
        if (QComboBox* cbo = cboData.value(letter)) {
            basFormSetup::LoadingControlsGuard filling;
            // The letters depend on the kind, so the list is loaded on each choice and starts
            // again at its first entry.
            if (!basCombo::LoadComboValues(cbo, QStringLiteral("ListLettersByType"), false, QVariant(kind)))
                return;
            if (cbo->count() > 0)
                cbo->setCurrentIndex(0);
        }
        const int action = basFormActions::LocateByFieldId(*this, MailoutFieldId(kind, ActionField));
        // No signal tells that another kind's action combo is now in force, so its handler is run
        // by hand to set the buttons.
        if (action >= 0)
            cboData_Click(action);
    });
}

// The e-mail button lies on the same spot as Preview, so the two must not be visible together.
void frmReports::ShowEmailButton(bool bEmail)
{
    cmdEmail->setVisible(bEmail);
    cmdPrint[1]->setVisible(!bEmail);
    cmdPrint[2]->setVisible(!bEmail);
}

void frmReports::cboData_Click(int i)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboData Click"), 1, [&] {
        QComboBox* cbo = ControlAt(cboData, i);
        // The action field of the chosen kind: for kind 2 it is 100 * 2 + 1930 = 2130. Other
        // combos leave the buttons alone.
        if (Fields.value(i).FieldId == 100 * ChosenEntry() + 1930) {
            const int k = cbo->currentIndex();
            ShowEmailButton(k >= 0 && basCombo::ItemId(cbo, k) == ActionEmail);
        }
        if (cbo->hasFocus() || !Fields.value(i).IsReadOnly)
            focusColour(i, true);
    });
}

// ---------------------------------------------------------------------------
// Criteria field events

void frmReports::wireFields(int iFirst)
{
    // Connects the controls from iFirst on, each index once. An index has a control in just some
    // of the arrays, hence the null tests.
    for (int i = iFirst; i < NextControlIndex; ++i) {
        if (QComboBox* cbo = cboData.value(i))
            connect(cbo, &QComboBox::activated, this, [this, i] { cboData_Click(i); });
        if (QPushButton* b = btnData.value(i))
            connect(b, &QPushButton::clicked, this, [this, i, b] {
                basFormSetup::Trap(pObjectName(), QStringLiteral("btnData Click"), 1, [&] {
                    basFunctions::DoButtonFunction(*this, b->property("Tag").toString(), i, QString());
                });
            });
        // The typed-key rule of the criterion's data type; the focus handling stays this screen's own.
        if (QLineEdit* box = txtData.value(i)) {
            WidgetFactory::InstallKeyRule(
                box, [this, i](int& keyAscii, const QString& sText) { return FilterFieldKey(i, keyAscii, sText); },
                i < Fields.size() && Fields[i].DataType == DbType::Money);
            if (i < Fields.size() && Fields[i].DataType == DbType::Number)
                WidgetFactory::SayWholeNumbersOnly(box, [this, i] { return basFormActions::FieldCaption(*this, i); });
        }
        if (QWidget* w = FieldControl(i))
            w->setProperty("ControlIndex", i);
    }
}

// Watches focus changes in the whole application and acts on criteria controls of this screen:
// text boxes are reformatted, combos checked and the focus colour set. The event is passed on in
// each case, so the control still handles its own focus.
bool frmReports::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return DefinitionScreen::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // A combo's own line edit stands for the combo.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()) && w->parentWidget()->property("ControlIndex").isValid())
        w = w->parentWidget();
    const QVariant index = w ? w->property("ControlIndex") : QVariant();
    // A widget elsewhere may carry a ControlIndex too, so the index must lead back to this very
    // widget, in this window.
    if (!index.isValid() || FieldControl(index.toInt()) != w || w->window() != window())
        return DefinitionScreen::eventFilter(watched, event);
    const int i = index.toInt();
    // Another window taking the focus for a while (a message box) is no leaving
    // of a text box: its text and cursor stay as the user left them.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool windowBetween = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (type == QEvent::FocusIn) {
        if (QLineEdit* t = txtData.value(i); t == w && !windowBetween) {
            basFormSetup::Trap(pObjectName(), QStringLiteral("txtData GotFocus"), 1, [&] {
                if (!Fields[i].DisplayFormat.isEmpty() && !t->text().isEmpty()) {
                    // Rewriting the text in its display format is no change by the user, so it is
                    // done as loading.
                    basFormSetup::LoadingControlsGuard filling;
                    basFormActions::SetControlValue(*this, CtlType::Text, Fields[i].DataType, i, t->text(),
                                                    Fields[i].DisplayFormat);
                }
                t->selectAll();
            });
        }
        focusColour(i, true);
    } else {
        // The combo's own list taking the focus is no leaving.
        if (reason == Qt::PopupFocusReason)
            return DefinitionScreen::eventFilter(watched, event);
        if (cboData.value(i) == w) {
            comboLostFocus(i);
        } else {
            if (QLineEdit* t = txtData.value(i);
                t == w && !windowBetween && !Fields[i].DisplayFormat.isEmpty() && !t->text().isEmpty()) {
                basFormSetup::Trap(pObjectName(), QStringLiteral("txtData LostFocus"), 1, [&] {
                    basFormSetup::LoadingControlsGuard filling;
                    basFormActions::SetControlValue(*this, CtlType::Text, Fields[i].DataType, i, t->text(),
                                                    Fields[i].DisplayFormat);
                });
            }
            focusColour(i, false);
        }
    }
    return DefinitionScreen::eventFilter(watched, event);
}

// Settles a typed text when the combo is left. Empty text is accepted here; whether the field may
// stay empty is decided when the report is run.
void frmReports::comboLostFocus(int i)
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cboData LostFocus"), 1, [&] {
        QComboBox* cbo = ControlAt(cboData, i);
        const QString text = cbo->currentText().trimmed();
        // An editable combo can keep its index while other text is typed, so the index counts as a
        // choice only if its text still matches.
        const bool selected = cbo->currentIndex() >= 0 && cbo->itemText(cbo->currentIndex()) == cbo->currentText();
        if (!text.isEmpty() && !selected) {
            // A typed text that names an entry is that entry chosen.
            const int k = cbo->findText(text, Qt::MatchFixedString);
            // The match ignores case. Setting the index sends no activated signal, so the click
            // handler is called to update the buttons.
            if (k >= 0) {
                cbo->setCurrentIndex(k);
                cboData_Click(i);
            } else {
                const QLabel* label = lblData.value(i);
                zx::MsgBox(quorvel::Message(txt::NotBlank, label ? label->text() : QString()), zx::mb::Exclamation,
                           quorvel::ProductName);
                cbo->setFocus();
                // Leaves before the colour is reset, because the focus has just been given back to
                // this combo.
                return;
            }
        }
        focusColour(i, false);
    });
}

void frmReports::focusColour(int i, bool bHasFocus)
{
    QWidget* w = FieldControl(i);
    if (!w || i >= Fields.size())
        return;
    const CtlType type = Fields[i].ControlType;
    const QColor focus = basFormSetup::OptionColour(basMain::Session().optCurrentColour);
    QPalette p = w->palette();
    if (type == CtlType::Check) {
        // Check boxes are coloured through their background, which Qt paints only with auto-fill
        // on; the fields further down use the Base colour of their entry area.
        p.setColor(QPalette::Window, bHasFocus ? focus : w->style()->standardPalette().color(QPalette::Button));
        w->setAutoFillBackground(true);
        w->setPalette(p);
        return;
    }
    if (type != CtlType::Text && type != CtlType::Combo && type != CtlType::Memo)
        return;
    if (Fields[i].IsReadOnly)
        return;
    p.setColor(QPalette::Base, bHasFocus ? focus : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(p);
}

void frmReports::RefreshDataLists()
{
    RefreshFieldCombos();
    // Combos filled anew can hold actions that were dropped earlier, so the filter has to run
    // again.
    KeepRunnableActions();
}

// Drops the actions that RunMailout could not carry out: apart from e-mail, an action is the id of
// the report it prints and must be found in Reports.
void frmReports::KeepRunnableActions()
{
    for (int i = 0; i < Fields.size(); ++i) {
        const int id = Fields[i].FieldId;
        QComboBox* cbo = cboData.value(i);
        // Action fields have ids from 2000 on that end in 30, such as 2030 for kind 1 and 2130 for
        // kind 2.
        if (!cbo || id < MailoutFieldId(1, 0) || id % 100 != ActionField)
            continue;
        // Goes backwards, because removing an entry shifts the ones after it.
        for (int k = cbo->count() - 1; k >= 0; --k) {
            const qint64 action = basCombo::ItemId(cbo, k);
            const bool runnable = action == ActionEmail || std::any_of(Reports.cbegin(), Reports.cend(), [&](const ReportDef& r) {
                                      return r.ReportId == action;
                                  });
            if (!runnable)
                cbo->removeItem(k);
        }
    }
}

// ---------------------------------------------------------------------------
// Running

bool frmReports::CheckRequiredCriteria(int iObject)
{
    // A date typed and not yet taken is taken as each criterion is read here
    // and by the report (GetControlValue, NullableDateTimeEdit::value): one
    // that is no date ends the run there.
    for (int i = 0; i < Fields.size(); ++i) {
        const FieldDef& f = Fields[i];
        // Fields of other objects keep their values while hidden and must not block this run.
        if (!f.IsRequired || f.ObjectIndex != iObject)
            continue;
        if (!basFormActions::GetControlValue(*this, f.ControlType, f.DataType, i, false).trimmed().isEmpty())
            continue;
        const QLabel* label = lblData.value(i);
        const QString caption = label ? label->text() : QString();
        zx::MsgBox(caption.isEmpty() ? quorvel::GetResourceString(txt::RequiredNoLabel)
                                     : quorvel::Message(txt::Required, caption),
                   zx::mb::Information, quorvel::ProductName);
        // Stops at the first empty field and puts the focus there, so the user is told of one
        // field at a time.
        basFormActions::SetControlFocus(*this, i, f.ControlType);
        return false;
    }
    return true;
}

// Gives true only when the run was carried through. No choice, a missing criterion or an error
// caught by Trap all leave result at false. The e-mail button passes -1, a print type the e-mail
// path does not use.
bool frmReports::PrintReport(int iPrintType, bool bShowPrintDialog)
{
    bool result = false;
    zx::BusyPointer busy;
    basFormSetup::Trap(pObjectName(), QStringLiteral("PrintReport"), 1, [&] {
        const qint64 entry = ChosenEntry();
        if (entry == 0)
            return;
        const int object = ChosenObject();
        if (!CheckRequiredCriteria(object))
            return;
        if (CategoryCode() != MailoutCategory) {
            result = basFormActions::PrintFormReport(*this, entry, iPrintType, bShowPrintDialog, true, object);
            return;
        }
        result = RunMailout(int(entry), iPrintType);
    });
    return result;
}

// Collects the recipients for the kind's criteria, then either mails them or merges the letters
// and prints the report whose id is the action.
bool frmReports::RunMailout(int iKind, int iPrintType)
{
    auto field = [&](int offset) {
        const int i = basFormActions::LocateByFieldId(*this, MailoutFieldId(iKind, offset));
        // A missing field raises an error, which ends the run in PrintReport's Trap, so the
        // callers below can use the index unchecked.
        if (i < 0)
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        return i;
    };
    // A list without a choice counts as an empty required criterion.
    auto chosenId = [&](int offset, qint64& id) {
        const int i = field(offset);
        QComboBox* cbo = ControlAt(cboData, i);
        if (cbo->currentIndex() >= 0 && cbo->itemText(cbo->currentIndex()) == cbo->currentText()) {
            id = basCombo::ItemId(cbo, cbo->currentIndex());
            return true;
        }
        const QLabel* label = lblData.value(i);
        const QString caption = label ? label->text() : QString();
        zx::MsgBox(caption.isEmpty() ? quorvel::GetResourceString(txt::RequiredNoLabel)
                                     : quorvel::Message(txt::Required, caption),
                   zx::mb::Information, quorvel::ProductName);
        basFormActions::SetControlFocus(*this, i, CtlType::Combo);
        return false;
    };
    qint64 letterId = 0, action = 0, addressTo = 0;
    // Stops at the first list without a choice, so one message is shown and the focus stays on
    // that field.
    if (!chosenId(LetterField, letterId) || !chosenId(ActionField, action) || !chosenId(AddressToField, addressTo))
        return false;
    const bool methodOnly = ControlAt(chkData, field(MethodField))->checkState() == Qt::Checked;
    // Unticked gives 0. Ticked gives 1 when the action is e-mail and 3 for any other action.
    const int method = !methodOnly ? 0 : action == ActionEmail ? MethodEmail : MethodPost;

    AppDbSql& db = *basMain::Session().objAppDbSql;
    zx::Recordset recipients;
    // Kinds above 3 take their range from the text of two combos, kinds up to 3 from two date
    // fields. Asking for the wrong sort of control would find none at that index.
    if (iKind > 3) {
        const QString from = ControlAt(cboData, field(FromField))->currentText().trimmed();
        const QString to = ControlAt(cboData, field(ToField))->currentText().trimmed();
        recipients = db.GetLetterContents(iKind, method, from, to);
    } else {
        const QDate from = ControlAt(dteData, field(FromField))->value().date();
        const QDate to = ControlAt(dteData, field(ToField))->value().date();
        recipients = db.GetAlertDetails(iKind, method, zx::DbValue::WallTime(from), zx::DbValue::WallTime(to),
                                        int(action));
    }
    if (recipients.eof()) {
        recipients.close();
        zx::MsgBox(quorvel::GetResourceString(txt::NoRecipients), zx::mb::Information, quorvel::ProductName);
        return false;
    }
    if (action == ActionEmail) {
        if (!basMain::SendEmailLetters(recipients, letterId, iKind))
            return false;
        // The bulk e-mail screen was the current form while it was open.
        basFormSetup::SetCurrentForm(this);
        return true;
    }
    // The letters are generated first and the report printed afterwards, so a failed merge prints
    // nothing. The recordset is closed in both cases.
    const bool merged =
        basFormActions::GeneratePrintedLetters(recipients, letterId, iKind, qint32(addressTo), action == ActionLabels);
    recipients.close();
    if (!merged)
        return false;
    // Here the action serves as the report id, which is why KeepRunnableActions removes actions
    // without a report.
    return basFormActions::PrintFormReport(*this, action, iPrintType, false, true, 0);
}
