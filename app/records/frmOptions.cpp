#include "frmOptions.h"

#include "DbValue.h"
#include "LoadingControls.h"
#include "OptionsFormRules.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Regional.h"
#include "Session.h"
#include "Twips.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "basFunctions.h"
#include "basListPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

namespace {

constexpr int SystemConfiguration = 11;
constexpr int PersonalOptions = 12;

// Field ids the dialog itself knows.
constexpr int ConfigurationShownId = 100;
constexpr int MailPasswordId = 450;
const int StartModeIds[] = {300, 310, 320, 330};
// The stamps of the last backup and the last automatic backup, shown only.
const int BackupStampIds[] = {610, 630};
constexpr qint32 NoBackupYet = 1282;

// A backup stamp as the desk writes a date and time. The automatic backup's
// stamp holds its default until the first one has run: none yet, as for no stamp.
QString backupStampText(const QString& stored)
{
    if (stored.trimmed().isEmpty() || stored == QLatin1String("2000-01-01 00:00:00"))
        return quorvel::GetResourceString(NoBackupYet);
    if (!zx::DbValue::IsDateText(stored))
        return stored;
    return zxcommon::regional::GeneralText(zx::DbValue::ToDateTime(stored), zxcommon::regional::UserLocale());
}

using basFormSetup::Trap;

}  // namespace

frmOptions::frmOptions(QWidget* owner) : DefinitionScreen(owner)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    twips::Place(this, 0, 0, 6120, 5010);

    m_page = new QFrame(this);
    m_page->setObjectName(QStringLiteral("fraPage"));
    m_page->setFrameShape(QFrame::StyledPanel);
    tabOptions = new QTabBar(this);
    tabOptions->setObjectName(QStringLiteral("tabOptions"));
    tabOptions->setDrawBase(false);
    tabOptions->setExpanding(false);
    SetTabStrip(tabOptions);
    fraOptions = new QFrame(this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    fraOptions->setFrameShape(QFrame::NoFrame);
    SetFieldContainer(fraOptions);

    auto button = [this](const char* name, int textId) {
        auto* b = new QPushButton(quorvel::GetResourceString(textId), this);
        b->setObjectName(QString::fromLatin1(name));
        // No button is the default: Enter means nothing to the dialog.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", 1054);
    cmdCancel = button("cmdCancel", 1055);
    cmdApply = button("cmdApply", 1057);
    cmdApply->setEnabled(false);
    layOut();

    connect(cmdOK, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { applyClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    setMouseTracking(true);
    connect(this, &DefinitionScreen::FieldEdited, this, [this](int i) { fieldEdited(i); });
}

frmOptions::~frmOptions() = default;

void frmOptions::ShowOptionsDialog(int iFormId, QWidget* owner)
{
    // The configuration is the administrator's, whichever way it is asked for.
    if (iFormId == SystemConfiguration && basMain::IsRestrictedUser()) {
        zx::MsgBox(quorvel::GetResourceString(5701), zx::mb::Exclamation, quorvel::ProductName);
        return;
    }
    auto* dialog = new frmOptions(owner);
    dialog->setPFormId(iFormId);
    // A dialog that fails to load is never shown; its builder has said why.
    if (!dialog->Load()) {
        delete dialog;
        return;
    }
    dialog->Exec();
}

void frmOptions::Exec()
{
    QPointer<frmOptions> self(this);
    setWindowModality(Qt::ApplicationModal);
    if (QWidget* owner = parentWidget()) {
        const QRect o = owner->window()->frameGeometry();
        move(o.center() - rect().center());
    }
    // The dialog opens with the focus in its first field, ready for typing.
    if (const int first = basFormActions::LocateByFieldId(*this, DefaultFieldId); first >= 0 && first < Fields.size())
        basFormActions::SetControlFocus(*this, first, Fields.at(first).ControlType);
    show();
    if (!self)
        return;
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

void frmOptions::setPDataEntered(bool entered)
{
    m_dataEntered = entered;
    if (entered)
        cmdApply->setEnabled(true);
}

QString frmOptions::key() const
{
    return pFormId() == SystemConfiguration ? QStringLiteral("1") : QString::number(basMain::Session().iUserId);
}

int frmOptions::SelectedTab() const
{
    return tabOptions->currentIndex() + 1;
}

// The tab strip over its page, the fields' frame on the page and the three
// buttons below, right-aligned, from the window's size.
void frmOptions::layOut()
{
    const qint64 w = twips::FromPixels(width(), this);
    const qint64 h = twips::FromPixels(height(), this);
    const int barHeight = tabOptions->sizeHint().height();
    const int left = twips::ToPixels(120, this);
    const int top = twips::ToPixels(195, this);
    const int buttonsTop = twips::ToPixels(h - 555, this);
    tabOptions->setGeometry(left, top, width() - 2 * left, barHeight);
    const QRect page(left, top + barHeight - 1, width() - 2 * left, buttonsTop - twips::ToPixels(120, this) - (top + barHeight - 1));
    m_page->setGeometry(page);
    const int inset = twips::ToPixels(60, this);
    fraOptions->setGeometry(page.adjusted(inset, inset, -inset, -inset));
    twips::Place(cmdApply, w - 1215, h - 555, 1095, 375);
    twips::Place(cmdCancel, w - 2415, h - 555, 1095, 375);
    twips::Place(cmdOK, w - 3645, h - 555, 1095, 375);
    m_page->lower();
    tabOptions->raise();
}

bool frmOptions::BuildScreen()
{
    bool built = false;
    Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        using namespace basFormSetup;
        if (!SetupFormObjects(*this, Name(), pFormId()) || Objects.isEmpty())
            return;
        if (!SetupForm(*this, pFormId(), DefaultFieldId))
            return;
        setFixedSize(size());
        layOut();
        if (!SetupFormMiscControls(*this, pFormId()))
            return;
        if (!SetupFormTabs(*this, Name(), pFormId()))
            return;
        layOut();  // the strip's height is known once it has its tabs

        // The first tab builds the record's fields and shows its own.
        m_shownTab = 0;
        {
            const QSignalBlocker block(tabOptions);
            tabOptions->setCurrentIndex(0);
        }
        tabChanged(0);
        connect(tabOptions, &QTabBar::currentChanged, this, [this](int index) { tabChanged(index); });
        if (!Tabs.first().FieldsBuilt)
            return;

        setPObjectName(quorvel::ResourceStringOrEmpty(1200 + Objects[0].ResourceOffset));
        SetCaption(pObjectName());

        // The key is written as a typed change would be: it is always saved,
        // and Apply is offered from the start.
        const int keyRow = Objects[0].KeyControl;
        QLineEdit* keyBox = txtData.value(keyRow);
        if (!keyBox)
            RaiseNoControl(keyRow);
        keyBox->setText(key());
        SetDataChangedFlag(keyRow, true);
        setPDataEntered(true);

        if (pFormId() == PersonalOptions
            && !basMain::OptionsForm_chkDataClick(*this, pFormId(), basFormActions::LocateByFieldId(*this, 200))) {
            // The rule said why; the dialog stays open without the record.
            built = true;
            return;
        }
        built = View(keyBox->text());
    });
    return built;
}

void frmOptions::tabChanged(int index)
{
    Trap(pObjectName(), QStringLiteral("tabOptions_Click"), 1, [&] {
        using namespace basFormSetup;
        const int newTab = index + 1;
        if (newTab < 1 || newTab > Tabs.size())
            return;
        const int leaving = m_shownTab > 0 ? m_shownTab : newTab;
        if (leaving <= Tabs.size()) {
            const TabDef& t = Tabs[leaving - 1];
            if (t.FieldsBuilt && !HideShowFieldsByTab(*this, t.FirstControl, t.LastControl, false))
                return;
            if (!HideShowMiscControls(*this, false, leaving))
                return;
        }
        m_shownTab = newTab;
        if (Tabs[newTab - 1].FieldsBuilt) {
            const TabDef& t = Tabs[newTab - 1];
            if (!HideShowFieldsByTab(*this, t.FirstControl, t.LastControl, true))
                return;
        } else {
            const int first = NextControlIndex;
            if (!SetupFormFields(*this, tabOptions->tabData(index).toInt(), newTab))
                return;
            watchFields(first);
        }
        if (HideShowMiscControls(*this, true, newTab))
            basMain::OptionsForm_tabOptionsClick(*this, pFormId(), newTab);
    });
}

// The fields just built: their focus colours, buttons, the start-mode lists
// and the masked mail password.
void frmOptions::watchFields(int from)
{
    for (int i = from; i < Fields.size(); ++i) {
        if (QPushButton* b = btnData.value(i)) {
            connect(b, &QPushButton::clicked, this, [this, b, i] {
                Trap(pObjectName(), QStringLiteral("btnData Click"), 1, [&] {
                    basFunctions::DoButtonFunction(*this, b->property("Tag").toString(), i, QString());
                });
            });
        }
        if (pFormId() == PersonalOptions && Fields[i].FieldId == MailPasswordId)
            if (QLineEdit* t = txtData.value(i))
                t->setEchoMode(QLineEdit::Password);
    }
    WireFieldEvents(from);
    fillStartModes();
}

// The modes a screen of the View menu can open in.
void frmOptions::fillStartModes()
{
    if (pFormId() != PersonalOptions)
        return;
    basFormSetup::LoadingControlsGuard filling;
    const QList<QPair<int, int>> modes = {{EditView, 1156}, {EditNew, 1157}, {EditSearch, 1158}};
    for (int id : StartModeIds) {
        QComboBox* c = cboData.value(basFormActions::LocateByFieldId(*this, id));
        if (!c || c->count() > 0)
            continue;
        for (const auto& [mode, text] : modes)
            c->addItem(quorvel::GetResourceString(text), QVariant(qint64(mode)));
        c->setCurrentIndex(-1);
    }
}

bool frmOptions::View()
{
    return View(key());
}

bool frmOptions::View(const QString& sKeyValue)
{
    bool viewed = false;
    Trap(pObjectName(), QStringLiteral("View"), 1, [&] {
        const int object = tabOptions->tabData(tabOptions->currentIndex()).toInt();
        if (object < 0 || object >= Objects.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        const ObjectDef o = Objects[object];
        basFormActions::EnableFields(*this, o.ViewTable, true, false);
        viewed = basFormActions::DoView(*this, o.ViewTable, object, o.FieldList, sKeyValue);

        basFormSetup::LoadingControlsGuard filling;
        for (int i = 0; i < Fields.size(); ++i) {
            // A colour is chosen with its button, never typed.
            if (Fields[i].DataType == DbType::Colour)
                if (QLineEdit* t = txtData.value(i))
                    t->setEnabled(false);
            // The mail password is kept, never shown again.
            if (pFormId() == PersonalOptions && Fields[i].FieldId == MailPasswordId)
                if (QLineEdit* t = txtData.value(i))
                    t->clear();
            if (pFormId() == SystemConfiguration && std::find(std::begin(BackupStampIds), std::end(BackupStampIds),
                                                              Fields[i].FieldId) != std::end(BackupStampIds))
                if (QLineEdit* t = txtData.value(i)) {
                    t->setText(backupStampText(t->text()));
                    t->setCursorPosition(0);
                }
        }
        applySwitches();
    });
    return viewed;
}

// The dependants of every switch box follow the box as the record left it.
void frmOptions::applySwitches()
{
    const QList<int> boxes = pFormId() == SystemConfiguration ? QList<int>{620, 800, 840} : QList<int>{200};
    for (int id : boxes) {
        const int i = basFormActions::LocateByFieldId(*this, id);
        if (i >= 0 && !basMain::OptionsForm_chkDataClick(*this, pFormId(), i))
            return;
    }
}

bool frmOptions::Save()
{
    bool saved = false;
    Trap(pObjectName(), QStringLiteral("Save"), 1, [&] {
        if (pFormId() == SystemConfiguration) {
            // Saving is what marks the configuration as shown.
            const int i = basFormActions::LocateByFieldId(*this, ConfigurationShownId);
            QCheckBox* shown = chkData.value(i);
            if (!shown)
                RaiseNoControl(i);
            if (shown->checkState() != Qt::Checked) {
                shown->setCheckState(Qt::Checked);
                fieldEdited(i);
            }
        }
        if (!basMain::OptionsForm_Save(*this, pFormId()))
            return;
        keepSwitchedOffValues();
        int autoNumberFieldId = -1;
        qint64 newKey = 0;
        StoredAsked().TakeRefused();
        if (!basFormActions::DoSave(*this, Objects[0].ViewTable, 0, pEditMode(), true, autoNumberFieldId, newKey)) {
            // Refused as another desk left the configuration: what the checks
            // found, the user's changes kept to mend.
            if (StoredAsked().TakeRefused())
                viewStoredKeepingChanges();
            return;
        }
        m_dataEntered = false;
        saved = true;
    });
    return saved;
}

// A field its check box switched off is no longer required, so it may have
// been emptied first; the stored value stays then, since the program reads
// every option back when it starts.
void frmOptions::keepSwitchedOffValues()
{
    for (int i = 0; i < Fields.size(); ++i) {
        FieldDef& f = Fields[i];
        QWidget* w = FieldControl(i);
        if (!f.DataChanged || f.IsKey || f.IsReadOnly || !w || w->isEnabled())
            continue;
        if (basFormActions::GetFieldValue(*this, i).trimmed().isEmpty())
            f.DataChanged = false;
    }
}

// The configuration as stored now, with the user's own changes over it: what
// the checks of a save found wanting once another desk's change refused it.
void frmOptions::viewStoredKeepingChanges()
{
    struct Kept {
        int index;
        QString value;
    };
    QList<Kept> kept;
    for (int i = 0; i < Fields.size(); ++i) {
        const FieldDef& f = Fields[i];
        if (f.DataChanged && !f.IsKey && FieldControl(i))
            kept.append({i, basFormActions::GetControlValue(*this, f.ControlType, f.DataType, i, false)});
    }
    if (!View())
        return;
    {
        basFormSetup::LoadingControlsGuard filling;
        for (const Kept& k : kept) {
            const FieldDef& f = Fields[k.index];
            basFormActions::SetControlValue(*this, f.ControlType, f.DataType, k.index, k.value, f.DisplayFormat);
        }
    }
    for (const Kept& k : kept)
        SetDataChangedFlag(k.index, true);
    applySwitches();
}

void frmOptions::RefreshDataLists()
{
    RefreshFieldCombos();
}

void frmOptions::okClicked()
{
    Trap(pObjectName(), QStringLiteral("cmdOK Click"), 1, [&] {
        if (Save())
            close();
    });
}

void frmOptions::applyClicked()
{
    Trap(pObjectName(), QStringLiteral("cmdApply Click"), 1, [&] {
        if (!Save())
            return;
        cmdApply->setEnabled(false);
        // The key goes with every later save, as on the first.
        const int keyRow = Objects[0].KeyControl;
        if (QLineEdit* keyBox = txtData.value(keyRow))
            keyBox->setText(key());
        SetDataChangedFlag(keyRow, false);
    });
}

void frmOptions::fieldEdited(int i)
{
    if (i < 0 || i >= Fields.size())
        return;
    const FieldDef& f = Fields[i];
    QString label;
    switch (f.ControlType) {
    case CtlType::Check: label = QStringLiteral("chkData Click"); break;
    case CtlType::Combo: label = QStringLiteral("cboData Click"); break;
    case CtlType::Date: label = QStringLiteral("dteData Change"); break;
    case CtlType::Memo: label = QStringLiteral("memData Change"); break;
    default: label = QStringLiteral("txtData Change"); break;
    }
    Trap(pObjectName(), label, 1, [&] {
        if (f.ControlType == CtlType::Check && !basMain::OptionsForm_chkDataClick(*this, pFormId(), i))
            return;
        if (basFormSetup::bLoadingControls())
            return;
        SetDataChangedFlag(i, true);
        setPDataEntered(true);
    });
}

void frmOptions::mouseMoveEvent(QMouseEvent* event)
{
    // Whatever a toolbar tip left in the status bar goes back to "Ready.".
    try {
        basFormSetup::SetStatusBarText(1, basMain::Session().sReadyText);
    } catch (const zx::ZXError&) {
    }
    DefinitionScreen::mouseMoveEvent(event);
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const Qt::KeyboardModifiers m = event->modifiers();
    if (tab && (m & Qt::ControlModifier) && tabOptions->count() > 0) {
        const int n = tabOptions->count();
        const bool back = (m & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
        tabOptions->setCurrentIndex((tabOptions->currentIndex() + (back ? n - 1 : 1)) % n);
        return;
    }
    if (event->key() == Qt::Key_Escape && m == Qt::NoModifier) {
        close();
        return;
    }
    DefinitionScreen::keyPressEvent(event);
}
