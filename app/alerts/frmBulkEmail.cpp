/*
 * Sends one letter to a set of recipients while a modal window shows the progress. BulkEmailSender
 * does the sending. The window hands it the letter, the letter type and the rows, then hears back
 * through the callbacks set in the constructor, which fill the status text, log, counter and bar
 * and ask for a password. Send, Cancel and Close follow the run through SetRunning, and closing is
 * refused while a run is on. SendEmailLetters is the way in: it sets the letter and type, then the
 * rows, which also loads the screen, and then blocks in ShowModal until the window is hidden.
 */
#include "frmBulkEmail.h"

#include "AppDbSql.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "SecretStore.h"
#include "Session.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormSetup.h"
#include "cmnResource.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

const QString kModule = QStringLiteral("frmBulkEmail");

namespace txt {
constexpr qint32 SendEmails = 970;
constexpr qint32 Caption = 972;
constexpr qint32 Processed = 973;
constexpr qint32 Disconnect = 983;
constexpr qint32 NoSenderAddress = 5074;
constexpr qint32 OK = 1054;
constexpr qint32 Cancel = 1055;
constexpr qint32 Close = 1063;
constexpr qint32 AskPassword = 5720;
constexpr qint32 Ready = 8000;
}  // namespace txt

// System log entry type of e-mail.
constexpr qint32 LogTypeEmail = 1;

// Stores only the string number on the widget. The constructor sets no caption text itself;
// captions come from the string table when the screen loads.
void Tag(QWidget* w, qint32 id)
{
    w->setProperty(cmnResource::TagProperty, id);
}

}  // namespace

frmBulkEmail::frmBulkEmail(QWidget* parent)
    : DefinitionScreen(parent),
      m_sender(std::make_unique<BulkEmailSender>(*basMain::Session().objAppDbSql))
{
    // A fixed dialog without minimise and maximise, owned by whoever opens it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // SendEmailLetters keeps the screen on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(kModule);
    setPFormId(FormId);
    Tag(this, txt::Caption);
    // Without tracking, Qt delivers mouse moves only while a button is held, and mouseMoveEvent
    // would not refresh the status bar text on a plain hover.
    setMouseTracking(true);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 2);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long letter name wraps or is cut; it never widens the window.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    cmdSendEmails = new QPushButton(this);
    cmdSendEmails->setObjectName(QStringLiteral("cmdSendEmails"));
    Tag(cmdSendEmails, txt::SendEmails);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Tag(cmdCancel, txt::Cancel);
    // There is nothing to cancel until SetRunning(true) enables it.
    cmdCancel->setEnabled(false);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Tag(cmdClose, txt::Close);

    chkDisconnect = new QCheckBox(this);
    chkDisconnect->setObjectName(QStringLiteral("chkDisconnect"));
    Tag(chkDisconnect, txt::Disconnect);
    // Stays hidden until BuildScreen has read whether the user's options connect to the internet
    // for mail.
    chkDisconnect->setVisible(false);

    auto* lblProcessedCaption = new QLabel(this);
    lblProcessedCaption->setObjectName(QStringLiteral("lblProcessedCaption"));
    Tag(lblProcessedCaption, txt::Processed);
    lblProcessed = new QLabel(QStringLiteral("0"), this);
    lblProcessed->setObjectName(QStringLiteral("lblProcessed"));
    lblProcessed->setStyleSheet(QStringLiteral("color: blue;"));
    lblProcessed->setMinimumWidth(lblProcessed->fontMetrics().horizontalAdvance(QStringLiteral("000000")));

    pbEmail = new QProgressBar(this);
    pbEmail->setObjectName(QStringLiteral("pbEmail"));
    // A range of 0 to 0 would make Qt draw a moving busy bar, so the idle range is 0 to 1 with the
    // value at 0.
    pbEmail->setRange(0, 1);
    pbEmail->setValue(0);
    pbEmail->setTextVisible(false);

    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setMinimumHeight(lstLog->fontMetrics().lineSpacing() * 12);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdSendEmails);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lblStatus, 1);
    top->addLayout(buttons);

    auto* progress = new QHBoxLayout;
    progress->addWidget(lblProcessedCaption);
    progress->addWidget(lblProcessed);
    progress->addWidget(pbEmail, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkDisconnect);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(progress);
    layout->addWidget(lstLog, 1);
    layout->addLayout(bottom);

    connect(cmdSendEmails, &QPushButton::clicked, this, &frmBulkEmail::SendEmails);
    // The click can arrive in the middle of a run because onIdle handles pending events between
    // recipients.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_sender->Cancel(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lstLog, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            lstLog->setToolTip(item->text());
    });

    // The callbacks capture this window. The sender is a member and is destroyed before the
    // QWidget base deletes the child widgets, so the labels and lists used here outlive it.
    m_sender->onStatus = [this](const QString& status) {
        lblStatus->setText(status);
        lblStatus->setToolTip(status);
    };
    m_sender->onRecipientDone = [this](const QString& entry, qint64 processed) {
        // The newest result goes on top, above the earlier log entries that BuildScreen loaded,
        // and the list scrolls up to show it.
        lstLog->insertItem(0, entry);
        lstLog->scrollToTop();
        // The bar moves one step for each recipient reported and stops at its maximum, while the
        // number beside it is the sender's own count.
        pbEmail->setValue(qMin(pbEmail->value() + 1, pbEmail->maximum()));
        lblProcessed->setText(QString::number(processed));
    };
    // Events that the handling of events posts (the list's layout, then its
    // painting) are handled too before the next recipient holds the window up.
    m_sender->onIdle = [] { QApplication::processEvents(QEventLoop::AllEvents, 50); };
    // Called during a run. The settings are read afresh from the session, and AskPassword takes
    // just the user name and server from them for its prompt.
    m_sender->onPasswordNeeded = [this](QString& password) {
        return AskPassword(SettingsFromSession(), password);
    };
}

frmBulkEmail::~frmBulkEmail() = default;

// Reads the session at the moment of the call, so options changed between two runs count for the
// second. The disconnect choice and the certificate file are not session values; SendEmails adds
// them to the result.
BulkEmailSettings frmBulkEmail::SettingsFromSession()
{
    const basMain::SessionState& session = basMain::Session();
    BulkEmailSettings s;
    s.userId = session.iUserId;
    s.senderName = session.optEmailName;
    s.senderAddress = session.optEmailAddress;
    s.server = session.optEmailSMTP;
    s.port = session.optEmailSMTPPort;
    s.userName = session.optEmailUserName;
    // Read from the secret store with the rest of the user's options.
    s.password = session.optEmailPassword;
    s.companyName = session.sopCompanyName;
    s.connectInternet = session.optConnectInternet;
    s.internetEntry = session.optInternetDSN;
    return s;
}

bool frmBulkEmail::BuildScreen()
{
    setPFormId(FormId);
    setPObjectName(kModule);
    // Sizes the screen and sets its allowed actions; false: reported, the screen goes.
    int defaultFieldId = -1;
    if (!basFormSetup::SetupForm(*this, FormId, defaultFieldId))
        return false;
    // Trap's result becomes the result of the load, which ShowModal checks before it shows
    // anything.
    return basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
        const basMain::SessionState& session = basMain::Session();
        // The box is ticked only when both options are on. With connecting on and disconnecting
        // off it is shown unticked; with connecting off it is hidden and unticked whatever the
        // other option says.
        chkDisconnect->setVisible(session.optConnectInternet);
        chkDisconnect->setChecked(session.optConnectInternet && session.optDisconnectInternet);
        zx::Recordset log = session.objAppDbSql->SelectUsersLog(session.iUserId, LogTypeEmail);
        basCombo::FillListFromRecordset(lstLog, log, false);
        unsetCursor();
    });
}

void frmBulkEmail::setPLetterId(qint64 letterId)
{
    m_sender->SetLetterId(letterId);
}

void frmBulkEmail::setPLetterType(qint32 letterType)
{
    basFormSetup::Trap(kModule, QStringLiteral("pLetterType PropertyLet"), 1,
                       [&] { m_sender->SetLetterType(letterType); });
}

void frmBulkEmail::setPEmailRecordset(const zx::Recordset& recipients)
{
    // The rows go to the sender before the screen loads, and the bar is scaled last, from the
    // count the sender gives.
    basFormSetup::Trap(kModule, QStringLiteral("pEmailRecordset PropertySet"), 1, [&] {
        m_sender->SetRecipients(recipients);
        Load();
        // The count is 64-bit and the bar takes an int, hence the clamp at both ends: 250
        // recipients give a range of 0 to 250, none give 0 to 1, and a count beyond the int limit
        // is held at that limit.
        const qint64 count = m_sender->RecipientCount();
        // An empty run shows an empty bar.
        pbEmail->setRange(0, int(std::clamp<qint64>(count, 1, std::numeric_limits<int>::max())));
        pbEmail->setValue(0);
    });
}

void frmBulkEmail::ShowModal()
{
    // The rows' setter has normally loaded the screen already; this call stops a screen whose load
    // failed from being shown.
    if (!Load())
        return;
    setWindowModality(Qt::ApplicationModal);
    show();
    // If the window is already hidden again, no later hideEvent would end the loop below and the
    // caller would wait for good.
    if (!isVisible())
        return;
    // The loop lives on this stack frame and hideEvent ends it. m_modalLoop is a QPointer, so it
    // turns null by itself once the loop is gone.
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
}

void frmBulkEmail::SetRunning(bool running)
{
    // After a finished run Send stays disabled for the life of the window, so the same rows are
    // not mailed twice. A run that ended in another way leaves it available.
    cmdSendEmails->setEnabled(!running && !m_finished);
    cmdClose->setEnabled(!running);
    cmdCancel->setEnabled(running);
    chkDisconnect->setEnabled(!running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void frmBulkEmail::SendEmails()
{
    // Events are handled during a run, so this slot could be entered again; a second call returns
    // without touching the first run's state.
    if (m_sender->Running())
        return;
    SetRunning(true);
    basFormSetup::Trap(kModule, QStringLiteral("cmdSendEmails Click"), 1, [this] {
        BulkEmailSettings settings = SettingsFromSession();
        // A hidden box counts as no, so the connection is dropped only when the user could see the
        // choice.
        settings.disconnectWhenDone = chkDisconnect->isVisible() && chkDisconnect->isChecked();
        settings.caFile = m_caFile;
        if (m_sender->Run(settings) == BulkEmailSender::Outcome::Finished)
            m_finished = true;
    });
    // Stands after Trap and not inside the lambda, so the buttons and the cursor come back when an
    // error ended the run too.
    SetRunning(false);
}

bool frmBulkEmail::AskPassword(const BulkEmailSettings& settings, QString& password)
{
    // A secret service that answers keeps the password, or the user has set
    // none: the run goes on as the options say.
    if (!secrets::SessionOnly())
        return true;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgMailPassword"));
    dialog.setWindowTitle(quorvel::ProductName);
    dialog.setLabelText(quorvel::Message(txt::AskPassword, settings.userName, settings.server));
    // The explanation wraps rather than widening the box past the screen.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setWordWrap(true);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    dialog.setOkButtonText(quorvel::GetResourceString(txt::OK));
    dialog.setCancelButtonText(quorvel::GetResourceString(txt::Cancel));
    // The prompt comes up during a run, when SetRunning has given the screen the busy cursor, but
    // this dialog is waiting for the user to type.
    dialog.setCursor(Qt::ArrowCursor);
    // An empty entry counts as a cancel. In both cases the caller's password is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.textValue().isEmpty())
        return false;
    password = dialog.textValue();
    return true;
}

void frmBulkEmail::showEvent(QShowEvent* event)
{
    DefinitionScreen::showEvent(event);
    // Centred on the window that opened it.
    if (!m_placed && parentWidget()) {
        // Placed at the first showing only, so a later one keeps the position the user has moved
        // the window to.
        m_placed = true;
        const QRect owner = parentWidget()->window()->frameGeometry();
        // With the owner's centre at 800, 500 and a window of 600 by 400, the top left corner
        // lands at 500, 300.
        move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void frmBulkEmail::hideEvent(QHideEvent* event)
{
    DefinitionScreen::hideEvent(event);
    // Hiding is what ends ShowModal, whichever way the window was closed. Outside ShowModal the
    // pointer is null and nothing happens.
    if (m_modalLoop)
        m_modalLoop->quit();
}

void frmBulkEmail::closeEvent(QCloseEvent* event)
{
    // Never closes under a run, which works on the recipient rows.
    if (m_sender->Running()) {
        // Covers the Close button, Escape and the window frame alike, since they all end in a
        // close event.
        event->ignore();
        return;
    }
    // Reached only with no run on, so the sender can let go of the recipient rows here.
    m_sender->Close();
    DefinitionScreen::closeEvent(event);
}

void frmBulkEmail::keyPressEvent(QKeyEvent* event)
{
    // Escape alone goes through close(), so closeEvent can still refuse it during a run. With a
    // modifier held the key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    DefinitionScreen::keyPressEvent(event);
}

void frmBulkEmail::mouseMoveEvent(QMouseEvent* event)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(txt::Ready));
    } catch (const zx::ZXError&) {
        // No main window (a test): nothing to tell.
    }
    DefinitionScreen::mouseMoveEvent(event);
}

namespace basMain {

bool SendEmailLetters(zx::Recordset& rsEmails, qint64 iLetterId, qint32 iLetterType)
{
    bool result = false;
    basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("SendEmailLetters"), 1, [&] {
        // Tested before the screen exists, so on this path the caller's rows are still open.
        if (Session().optEmailAddress.isEmpty()) {
            zx::MsgBox(quorvel::GetResourceString(txt::NoSenderAddress), zx::mb::Information, quorvel::ProductName);
            return;
        }
        frmBulkEmail screen(QApplication::activeWindow());
        // The letter and its type must be set before the rows, because setting the rows loads the
        // screen.
        screen.setPLetterId(iLetterId);
        screen.setPLetterType(iLetterType);
        screen.setPEmailRecordset(rsEmails);
        // The rows are the screen's now; it closes them when it closes.
        rsEmails.close();
        // Returns only after the window has closed. An error thrown before the next line leaves
        // the result false.
        screen.ShowModal();
        result = true;
    });
    return result;
}

}  // namespace basMain
