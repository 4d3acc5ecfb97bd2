#include "frmBulkEmail.h"

#include "AppDbSql.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "basMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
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
constexpr qint32 Cancel = 1055;
constexpr qint32 Close = 1063;
constexpr qint32 Ready = 8000;
}  // namespace txt

// System log entry type of e-mail.
constexpr qint32 LogTypeEmail = 1;

}  // namespace

frmBulkEmail::frmBulkEmail(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_sender(std::make_unique<BulkEmailSender>(*basMain::Session().objAppDbSql))
{
    setObjectName(kModule);
    setWindowTitle(quorvel::GetResourceString(txt::Caption));
    setModal(true);
    setMouseTracking(true);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 2);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long letter name wraps or is cut; it never widens the window.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    cmdSendEmails = new QPushButton(quorvel::GetResourceString(txt::SendEmails), this);
    cmdSendEmails->setObjectName(QStringLiteral("cmdSendEmails"));
    cmdSendEmails->setDefault(true);
    cmdCancel = new QPushButton(quorvel::GetResourceString(txt::Cancel), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setEnabled(false);
    cmdClose = new QPushButton(quorvel::GetResourceString(txt::Close), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    chkDisconnect = new QCheckBox(quorvel::GetResourceString(txt::Disconnect), this);
    chkDisconnect->setObjectName(QStringLiteral("chkDisconnect"));
    chkDisconnect->setVisible(basMain::Session().optConnectInternet);
    chkDisconnect->setChecked(basMain::Session().optConnectInternet && basMain::Session().optDisconnectInternet);

    auto* lblProcessedCaption = new QLabel(quorvel::GetResourceString(txt::Processed), this);
    lblProcessed = new QLabel(QStringLiteral("0"), this);
    lblProcessed->setObjectName(QStringLiteral("lblProcessed"));
    lblProcessed->setStyleSheet(QStringLiteral("color: blue;"));
    lblProcessed->setMinimumWidth(lblProcessed->fontMetrics().horizontalAdvance(QStringLiteral("000000")));

    pbEmail = new QProgressBar(this);
    pbEmail->setObjectName(QStringLiteral("pbEmail"));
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
    resize(560, 400);

    connect(cmdSendEmails, &QPushButton::clicked, this, &frmBulkEmail::SendEmails);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { m_sender->Cancel(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(lstLog, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item)
            lstLog->setToolTip(item->text());
    });

    m_sender->onStatus = [this](const QString& status) {
        lblStatus->setText(status);
        lblStatus->setToolTip(status);
    };
    m_sender->onRecipientDone = [this](const QString& entry, qint64 processed) {
        lstLog->insertItem(0, entry);
        lstLog->scrollToTop();
        pbEmail->setValue(qMin(pbEmail->value() + 1, pbEmail->maximum()));
        lblProcessed->setText(QString::number(processed));
    };
    // Events that the handling of events posts (the list's layout, then its
    // painting) are handled too before the next recipient holds the window up.
    m_sender->onIdle = [] { QApplication::processEvents(QEventLoop::AllEvents, 50); };

    basFormSetup::SetCurrentForm(this);
    LoadLog();
}

frmBulkEmail::~frmBulkEmail()
{
    if (basFormSetup::CurrentForm == this)
        basFormSetup::CurrentForm = nullptr;
}

BulkEmailSettings frmBulkEmail::SettingsFromSession()
{
    BulkEmailSettings s;
    s.userId = basMain::Session().iUserId;
    s.senderName = basMain::Session().optEmailName;
    s.senderAddress = basMain::Session().optEmailAddress;
    s.server = basMain::Session().optEmailSMTP;
    s.port = basMain::Session().optEmailSMTPPort;
    s.userName = basMain::Session().optEmailUserName;
    // Read from the secret store with the rest of the user's options.
    s.password = basMain::Session().optEmailPassword;
    s.companyName = basMain::Session().sopCompanyName;
    s.connectInternet = basMain::Session().optConnectInternet;
    s.internetEntry = basMain::Session().optInternetDSN;
    return s;
}

void frmBulkEmail::LoadLog()
{
    basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
        zx::Recordset rs = basMain::Session().objAppDbSql->SelectUsersLog(basMain::Session().iUserId, LogTypeEmail);
        lstLog->clear();
        for (; !rs.eof(); rs.moveNext())
            lstLog->addItem(rs.value(0).toString());
        rs.close();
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
    basFormSetup::Trap(kModule, QStringLiteral("pEmailRecordset PropertySet"), 1, [&] {
        m_sender->SetRecipients(recipients);
        const qint64 count = m_sender->RecipientCount();
        // An empty run shows an empty bar.
        pbEmail->setRange(0, int(std::clamp<qint64>(count, 1, std::numeric_limits<int>::max())));
        pbEmail->setValue(0);
    });
}

void frmBulkEmail::SetRunning(bool running)
{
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
    if (m_sender->Running())
        return;
    SetRunning(true);
    basFormSetup::Trap(kModule, QStringLiteral("cmdSendEmails Click"), 1, [this] {
        BulkEmailSettings settings = SettingsFromSession();
        settings.disconnectWhenDone = chkDisconnect->isVisible() && chkDisconnect->isChecked();
        if (m_sender->Run(settings) == BulkEmailSender::Outcome::Finished)
            m_finished = true;
    });
    SetRunning(false);
}

void frmBulkEmail::closeEvent(QCloseEvent* event)
{
    // Never closes under a run, which works on the recipient rows.
    if (m_sender->Running()) {
        event->ignore();
        return;
    }
    m_sender->Close();
    QDialog::closeEvent(event);
}

void frmBulkEmail::reject()
{
    if (m_sender->Running())
        return;
    m_sender->Close();
    QDialog::reject();
}

void frmBulkEmail::mouseMoveEvent(QMouseEvent* event)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(txt::Ready));
    } catch (const zx::ZXError&) {
        // No main window (a test): nothing to tell.
    }
    QDialog::mouseMoveEvent(event);
}

bool SendEmailLetters(const zx::Recordset& rsEmails, qint64 iLetterId, qint32 iLetterType)
{
    bool result = false;
    basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("SendEmailLetters"), 1, [&] {
        if (basMain::Session().optEmailAddress.isEmpty()) {
            zx::MsgBox(quorvel::GetResourceString(txt::NoSenderAddress), zx::mb::Information, quorvel::ProductName);
            return;
        }
        QWidget* owner = QApplication::activeWindow();
        frmBulkEmail screen(owner);
        screen.setPLetterId(iLetterId);
        screen.setPLetterType(iLetterType);
        screen.setPEmailRecordset(rsEmails);
        screen.exec();
        result = true;
    });
    return result;
}
