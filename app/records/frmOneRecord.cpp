/*
 * Runs a dialog that edits one record of a form and closes after a save or a cancel. Open sets the
 * form id, presets, key and edit mode before Load, because BuildScreen reads them while it builds
 * the fields, wires them and opens the record. Most user edits pass through fieldChanged, which
 * may ask the form's rules first and then marks the field and sets m_dataEntered. Save checks and
 * writes the first object's record and clears m_dataEntered only when the write succeeded; the
 * buttons decide whether the dialog then closes or starts another record.
 */
#include "frmOneRecord.h"

#include "AppDbSql.h"
#include "ApptTimeRules.h"
#include "Common.h"
#include "EngineServices.h"
#include "NullableDateTimeEdit.h"
#include "OneRecordFormRules.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "LoadingControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The strip of buttons at the bottom, in twips.
constexpr int ButtonStripHeight = 615;
// Also in twips: the gap left of the fields' frame. The frame runs to the right edge without one.
constexpr int FrameLeft = 180;

}  // namespace

// Makes only the fixed parts, the empty fields' frame and the button strip. The size set here
// lasts until BuildScreen applies the form row's.
frmOneRecord::frmOneRecord(QWidget* owner) : RecordDialog(owner)
{
    setObjectName(QStringLiteral("frmOneRecord"));
    resize(twips::ToPixels(6120, this), twips::ToPixels(5010, this));

    fraOptions = new QFrame(this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    fraOptions->setFrameShape(QFrame::NoFrame);
    fraOptions->setMouseTracking(true);
    SetFieldContainer(fraOptions);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* strip = new QHBoxLayout(Picture1);
    cmdSaveNew = new QPushButton(QStringLiteral("&Save then New"), Picture1);
    cmdSaveNew->setObjectName(QStringLiteral("cmdSaveNew"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), Picture1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", 1054);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), Picture1);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", 1055);
    strip->addStretch(1);
    for (QPushButton* b : {cmdSaveNew, cmdOK, cmdCancel}) {
        // In a QDialog an auto-default button can be pressed by Enter from a field, which here
        // could save or close too early.
        b->setAutoDefault(false);
        // At 96 dpi 1215 twips are 81 pixels and 120 are 8, so a caption with a size hint of 90
        // gets 98 pixels and a short one stays at 81.
        b->setMinimumWidth(qMax(twips::ToPixels(1215, b), b->sizeHint().width() + twips::ToPixels(120, b)));
        strip->addWidget(b);
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSaveNew, &QPushButton::clicked, this, [this] { cmdSaveNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// True means that the dialog was opened, not that anything was saved: a cancelled dialog returns
// true as well.
bool frmOneRecord::Open(int iFormId, int iEditMode, const QString& sKeyId, const QString& sDefaultValues,
                        QWidget* owner)
{
    // The pointer turns null if the dialog is destroyed with its owner while Exec runs; the delete
    // below then does nothing instead of freeing it twice.
    QPointer<frmOneRecord> dlg = new frmOneRecord(owner);
    dlg->setPFormId(iFormId);
    dlg->setPDefaultValues(sDefaultValues);
    dlg->setPKeyId(sKeyId);
    dlg->setPEditMode(iEditMode);
    if (!dlg->Load()) {
        // It never shows; the load has said why.
        delete dlg.data();
        return false;
    }
    dlg->Exec();
    delete dlg.data();
    return true;
}

bool frmOneRecord::BuildScreen()
{
    bool loaded = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        RecordScreenPlan plan;
        FillPlan(plan);
        if (!BuildRecordScreen(plan))
            return;
        // The form row gives the client area; the strip of buttons is in it.
        const QSize fallback = DefaultSize();
        // Width and height fall back separately: a row with width 8000 and height 0 gives 8000 by
        // 5010 twips with the default size.
        resize(twips::ToPixels(Form.Width > 0 ? Form.Width : fallback.width(), this),
               twips::ToPixels(Form.Height > 0 ? Form.Height : fallback.height(), this));
        setFixedSize(size());
        // The fields' frame at its size before the set-up, which fits boxes to it.
        placeFrames();
        SetCaption(pObjectName());
        wireFieldEvents();
        if (!SetUp()) {
            // Counts as loaded although no record was opened, so Open goes on to show the dialog
            // instead of deleting it.
            loaded = true;
            return;
        }
        loaded = OpenRecord();
    });
    return loaded;
}

// Only the first object's fields are planned, in step with View, NewRecord and Save, which work on
// object 0 alone.
void frmOneRecord::FillPlan(RecordScreenPlan& plan)
{
    plan.reports = false;
    plan.toolbar = false;
    plan.fields = RecordScreenPlan::Fields::FirstObject;
}

// Asks the same hook as a field change does, here with 0 in place of a control index.
bool frmOneRecord::SetUp()
{
    return basMain::OneRecordForm_FieldEvent(pFormId(), 0);
}

bool frmOneRecord::OpenRecord()
{
    switch (pEditMode()) {
    case EditView: {
        const int keyIndex = Objects[0].KeyControl;
        if (QLineEdit* key = txtData.value(keyIndex)) {
            // Written as typed: the key counts as changed and the mode moves on.
            key->setText(m_keyId);
            // Called by hand because setText does not emit textEdited, the signal the text boxes
            // are wired to.
            fieldChanged(keyIndex, true);
        }
        return View(m_keyId);
    }
    case EditNew:
        return NewRecord();
    default:
        return true;
    }
}

void frmOneRecord::wireFieldEvents()
{
    for (auto it = txtData.constBegin(); it != txtData.constEnd(); ++it) {
        const int i = it.key();
        // textEdited comes from the user's typing only, so text the program sets marks nothing.
        connect(it.value(), &QLineEdit::textEdited, this, [this, i] { fieldChanged(i, true); });
    }
    for (auto it = cboData.constBegin(); it != cboData.constEnd(); ++it) {
        const int i = it.key();
        connect(it.value(), &QComboBox::activated, this, [this, i] { fieldChanged(i, true); });
    }
    // Text typed in a list box that names none of its entries is a change too,
    // so the save checks it against the list as leaving the box does; the hook
    // is a pick's alone.
    connect(this, &DefinitionScreen::FieldEdited, this, [this](int i) {
        const QComboBox* cbo = cboData.made(i);
        // With "Bath" current, typing "Bat" differs and marks the field; typing it back to "Bath"
        // adds no mark. With no current entry itemText is empty, so any text counts.
        if (cbo && cbo->currentText() != cbo->itemText(cbo->currentIndex()))
            fieldChanged(i, false);
    });
    for (auto it = chkData.constBegin(); it != chkData.constEnd(); ++it) {
        const int i = it.key();
        connect(it.value(), &QCheckBox::clicked, this, [this, i] { fieldChanged(i, true); });
    }
    for (auto it = dteData.constBegin(); it != dteData.constEnd(); ++it) {
        const int i = it.key();
        connect(it.value(), &NullableDateTimeEdit::userChanged, this, [this, i] { fieldChanged(i, false); });
    }
    for (auto it = memData.constBegin(); it != memData.constEnd(); ++it) {
        const int i = it.key();
        // textChanged also fires when the program sets the text, so the loading check in
        // fieldChanged is what keeps a guarded fill from being marked.
        connect(it.value(), &QPlainTextEdit::textChanged, this, [this, i] { fieldChanged(i, false); });
    }
    for (auto it = ogpButtons.constBegin(); it != ogpButtons.constEnd(); ++it) {
        const int i = it.key();
        // An option click is the hook's alone: no change is marked.
        connect(it.value(), &QButtonGroup::idClicked, this, [this, i](int id) {
            // Group and button travel in one number: button 2 of the group at index 7 gives 72.
            // Button ids must stay within 0 to 9, or two groups could give the same number.
            basFormSetup::Trap(pObjectName(), QStringLiteral("optData Click"), 1,
                               [&] { basMain::OneRecordForm_FieldEvent(pFormId(), i * 10 + id); });
        });
    }
    for (auto it = btnData.constBegin(); it != btnData.constEnd(); ++it) {
        const int i = it.key();
        QPushButton* b = it.value();
        connect(b, &QPushButton::clicked, this, [this, i, b] {
            basFunctions::DoButtonFunction(*this, b->property("Tag").toString(), i, QString());
        });
    }
    // The inherited method with a capital W, not a call of this one again.
    WireFieldEvents();
}

// The order matters: a fill by the program must not reach the hook, and a change the hook refuses
// must leave both the field's mark and m_dataEntered as they were.
void frmOneRecord::fieldChanged(int i, bool bWithHook)
{
    if (basFormSetup::bLoadingControls())
        return;
    if (bWithHook && !FieldEvent(i))
        return;
    SetDataChangedFlag(i, true);
    m_dataEntered = true;
}

bool frmOneRecord::FieldEvent(int i)
{
    return basMain::OneRecordForm_FieldEvent(pFormId(), i);
}

void frmOneRecord::SetDataChangedFlag(int iControlIndex, bool bUpdateMode)
{
    DefinitionScreen::SetDataChangedFlag(iControlIndex, bUpdateMode);
}

// The presets go in before the record is read. Their result is not looked at here, while in
// NewRecord a failed preset ends the start.
bool frmOneRecord::View(const QString& sKeyValue)
{
    bool viewed = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("View"), 1, [&] {
        const QString table = Objects.at(0).ViewTable;
        if (!m_defaultValues.isEmpty())
            basFormActions::SetFieldsToParseString(*this, m_defaultValues);
        basFormActions::EnableFields(*this, table, true, false);
        viewed = basFormActions::DoView(*this, table, 0, Objects.at(0).FieldList, sKeyValue);
    });
    return viewed;
}

bool frmOneRecord::NewRecord()
{
    bool started = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("NewRecord"), 1, [&] {
        basFormActions::EnableFields(*this, Objects.at(0).ViewTable, true, false);
        if (!basFunctions::SetDefaultValues(*this, 0, pEditMode(), false))
            return;
        // After the defaults, so a preset wins where both name the same field.
        if (!m_defaultValues.isEmpty() && !basFormActions::SetFieldsToParseString(*this, m_defaultValues))
            return;
        SetCaption(pObjectName() + QStringLiteral(" [") + formengine::Session().sEditModeNames[EditNew]
                   + QStringLiteral("]"));
        const int focus = basFormActions::LocateByFieldId(*this, DefaultFieldId);
        // A negative index means the form has no such field; the focus then stays where it is.
        if (focus >= 0)
            basFormActions::SetControlFocus(*this, focus, Fields[focus].ControlType);
        started = true;
    });
    // Outside the trapped block, so it also runs when the defaults or presets ended the start
    // early.
    ShowReady();
    return started;
}

bool frmOneRecord::Save()
{
    bool saved = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        const QString table = Objects.at(0).ViewTable;
        int autoField = -1;
        qint64 newKey = 0;
        const bool written = basMain::SaveBookingAsAsked(
            formengine::AppDb(),
            [&] {
                // The form's own rule is asked only once the required fields have passed.
                return basFormActions::CheckRequiredFields(*this, table, false)
                    && basMain::OneRecordForm_PreSave(*this, pFormId());
            },
            [&] { return basFormActions::DoSave(*this, table, 0, pEditMode(), false, autoField, newKey); });
        if (!written)
            return;
        // Reached only after a successful write; a refused save keeps the flag, and the dialog
        // stays open with what was entered.
        m_dataEntered = false;
        saved = true;
    });
    return saved;
}

void frmOneRecord::RefreshDataLists()
{
    RefreshFieldCombos();
}

void frmOneRecord::cmdOK_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdOK Click"), 1, [&] {
        if (Save())
            close();
    });
}

void frmOneRecord::cmdSaveNew_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdSaveNew Click"), 1, [&] {
        if (!Save())
            return;
        // Must come before NewRecord, which hands the current mode to SetDefaultValues; after
        // saving an existing record that would still be the old mode.
        setPEditMode(EditNew);
        // Emptied first, so the new record shows the defaults and presets again
        // and nothing of the saved one.
        basFormActions::ClearFields(*this, Objects.at(0).ViewTable);
        // After the clearing, which can itself mark fields as changed, and before NewRecord, so
        // that marks made while it fills the new record are kept.
        basFormActions::ResetDataChangedFlags(*this);
        NewRecord();
    });
}

void frmOneRecord::cmdCancel_Click()
{
    close();
}

// Qt holds back the resize event of a hidden widget until it is shown, which is why BuildScreen
// also calls placeFrames itself.
void frmOneRecord::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    placeFrames();
}

// At 96 dpi the default 6120 by 5010 twips are 408 by 334 pixels: the frame takes 396 by 293
// starting at x 12, and the strip the lowest 41. The qMax calls keep the frame's size from going
// negative in a very small window.
void frmOneRecord::placeFrames()
{
    const int strip = twips::ToPixels(ButtonStripHeight, this);
    const int left = twips::ToPixels(FrameLeft, this);
    fraOptions->setGeometry(left, 0, qMax(0, width() - left), qMax(0, height() - strip));
    Picture1->setGeometry(0, height() - strip, width(), strip);
}
