/*
 * Shows a modal window that explains how to get support and, on request, exports the error log and
 * opens a prepared e-mail. ShowSupport builds the window, whose constructor loads the texts
 * through Form_Load, and runs it only if that succeeded. The blurb, the export and the messages
 * take the log's place from ErrorLogFolder and ErrorLogPath, so they agree on it.
 */
#include "frmSupport.h"

#include "GenericDbSql.h"
#include "Internet.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "TaggedWidgets.h"
#include "cmnResource.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("frmSupport");


}  // namespace

frmSupport::frmSupport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSupport"));
    setProperty(cmnResource::TagProperty, 1097);
    setModal(true);

    lblSupportBlurb = new QLabel(this);
    lblSupportBlurb->setObjectName(QStringLiteral("lblSupportBlurb"));
    lblSupportBlurb->setWordWrap(true);
    lblSupportBlurb->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSupportBlurb->setMinimumWidth(440);
    cmdCreateRequest = shellui::TaggedButton(this, "cmdCreateRequest", 1099);
    // Enter creates the request. Close has its automatic default switched off, so it does not take
    // over that role when it gets the focus.
    cmdCreateRequest->setDefault(true);
    cmdClose = shellui::TaggedButton(this, "cmdClose", 1063);
    cmdClose->setAutoDefault(false);
    connect(cmdCreateRequest, &QPushButton::clicked, this, &frmSupport::cmdCreateRequest_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCreateRequest);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSupportBlurb);
    layout->addLayout(buttons);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last because it fills the label made above. The result is kept, as a constructor cannot
    // return it.
    m_loaded = Form_Load();
}

bool frmSupport::Form_Load()
{
    return basFormSetup::Trap(Module, QStringLiteral("Form Load"), 1, [this] {
        quorvel::LoadLocalizedResources(this);
        lblSupportBlurb->setText(quorvel::Message(1098, quorvel::ProductName, basMain::Session().sVersion, ErrorLogPath()));
    });
}

void frmSupport::ShowSupport(QWidget* owner)
{
    // Lives on the stack: exec() blocks until the window is closed, and it is destroyed on return.
    frmSupport support(owner);
    if (!support.m_loaded)
        return;
    // The size depends on the loaded text, so it is settled before the centre is worked out.
    support.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        support.move(screen->availableGeometry().center() - support.rect().center());
    support.exec();
}

QString frmSupport::ErrorLogFolder()
{
    // The program's own folder is not the user's to write; the log goes where the
    // user's data of this program lives.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                           + quorvel::ProductName);
}

QString frmSupport::ErrorLogPath()
{
    return ErrorLogFolder() + QStringLiteral("/error.log");
}

void frmSupport::cmdCreateRequest_Click()
{
    zx::BusyPointer busy;
    basFormSetup::Trap(Module, QStringLiteral("cmdCreateRequest Click"), 1, [this] {
        // The folder may not exist yet, so it is made before the export writes into it. An
        // existing one is no error.
        QDir().mkpath(ErrorLogFolder());
        // Only the message depends on the export's result; the e-mail is prepared either way.
        if (basMain::Session().objGenericDbSql->ExportErrorLog(ErrorLogPath()))
            zx::MsgBox(quorvel::Message(5708, ErrorLogPath()), zx::mb::OKOnly | zx::mb::Information,
                       quorvel::ProductName);
        const QString body = quorvel::Message(1062, ErrorLogFolder());
        Internet internet;
        internet.LaunchWebPageOrEmail(quorvel::ProductName, this, true, quorvel::SupportEmailAddress,
                                      quorvel::ProductName + QStringLiteral(" Support Request"), body);
    });
}
