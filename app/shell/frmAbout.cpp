/*
 * Builds and runs a modal about box showing the product name, version, edition, database location
 * and two web links. ShowAbout creates the dialog, whose constructor lays out the widgets and then
 * has Form_Load fill them. The outcome is kept in m_loaded and decides whether the box is shown at
 * all. Loading, the settings lookup and link clicks run inside basFormSetup::Trap, while the
 * system information button searches the PATH again on each click.
 */
#include "frmAbout.h"

#include "Internet.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "RegistrySettings.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "TaggedWidgets.h"
#include "cmnResource.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString Module = QStringLiteral("frmAbout");

// System information programs of the common desktops, in order of preference.
const char* const SystemInfoPrograms[] = {
    "gnome-system-monitor", "plasma-systemmonitor", "ksysguard", "xfce4-taskmanager", "mate-system-monitor", "lxtask",
};



}  // namespace

// CustomizeWindowHint drops the default title bar controls, so only the title and close button
// asked for here remain.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setProperty(cmnResource::TagProperty, 1064);
    setModal(true);

    auto* product = shellui::TaggedLabel(this, "imgProduct");
    product->setText(quorvel::ProductName);
    QFont productFont = product->font();
    productFont.setPointSize(28);
    productFont.setBold(true);
    productFont.setItalic(true);
    product->setFont(productFont);
    product->setStyleSheet(QStringLiteral("color: rgb(40, 90, 150);"));

    lblVersion = shellui::TaggedLabel(this, "lblVersion", 1068);
    lblEdition = shellui::TaggedLabel(this, "lblEdition");
    lblDbLocationCaption = shellui::TaggedLabel(this, "lblDbLocationCaption", 1018);
    lblDbLocation = shellui::TaggedLabel(this, "lblDbLocation");
    lblDbLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (int i = 0; i < 2; ++i) {
        lblWebLink[i] = shellui::TaggedLabel(this, i == 0 ? "lblWebLink0" : "lblWebLink1");
        lblWebLink[i]->setCursor(Qt::PointingHandCursor);
        lblWebLink[i]->setTextFormat(Qt::RichText);
        // The lambda copies i, since the loop variable is gone by the time a link is clicked.
        connect(lblWebLink[i], &QLabel::linkActivated, this, [this, i] { lblWebLink_Click(i); });
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cmdOK = shellui::TaggedButton(this, "cmdOK", 1063);
    cmdOK->setDefault(true);
    cmdSysInfo = shellui::TaggedButton(this, "cmdSysInfo", 1065);
    // Push buttons in a dialog are auto-default, so without this Enter would start the system
    // program whenever this button had focus, instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    auto* details = new QGridLayout;
    details->addWidget(lblVersion, 0, 0, 1, 2);
    details->addWidget(lblEdition, 1, 0, 1, 2);
    details->addWidget(lblDbLocationCaption, 2, 0);
    details->addWidget(lblDbLocation, 2, 1);
    details->addWidget(lblWebLink[0], 3, 0, 1, 2);
    details->addWidget(lblWebLink[1], 4, 0, 1, 2);
    details->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addLayout(details);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Must stay last, because Form_Load writes to the labels and button created above.
    m_loaded = Form_Load();
}

bool frmAbout::Form_Load()
{
    return basFormSetup::Trap(Module, QStringLiteral("Form Load"), 1, [this] {
        quorvel::LoadLocalizedResources(this);
        // Appends to the text the label already holds, so this has to follow the resource loading
        // and run only once per dialog.
        lblVersion->setText(lblVersion->text().trimmed() + QLatin1Char(' ') + basMain::Session().sVersion);
        // Resource 1 (multi-user) or 2 (otherwise) comes first, then a space and resource 3.
        lblEdition->setText(quorvel::GetResourceString(basMain::Session().bMultiUser ? 1 : 2) + QLatin1Char(' ')
                            + quorvel::GetResourceString(3));
        m_webAddress[0] = quorvel::MakerWebAddress;
        m_webAddress[1] = quorvel::ProductWebAddress;
        for (int i = 0; i < 2; ++i)
            lblWebLink[i]->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(m_webAddress[i].toHtmlEscaped()));
        // Without one the button has nothing to start.
        cmdSysInfo->setEnabled(!SystemInfoProgram().isEmpty());
        DisplayProductDetails();
    });
}

void frmAbout::DisplayProductDetails()
{
    // The result is dropped here, so Form_Load is not told through it whether the lookup
    // succeeded.
    basFormSetup::Trap(Module, QStringLiteral("DisplayProductDetails"), 1, [this] {
        RegistrySettings reg;
        reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
        // A missing value falls back to an empty string, leaving the label blank.
        lblDbLocation->setText(reg.GetValue(QStringLiteral("Database Location"), QString()).toString());
    });
}

// Blocks until the dialog closes; the dialog lives on the stack and is destroyed on return. After
// a failed load it returns without showing anything.
void frmAbout::ShowAbout(QWidget* owner)
{
    frmAbout about(owner);
    if (about.m_loaded)
        about.exec();
}

// Returns the full path of the first listed program found, or an empty string if none is. With
// only ksysguard and lxtask installed, ksysguard wins.
QString frmAbout::SystemInfoProgram()
{
    for (const char* name : SystemInfoPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void frmAbout::lblWebLink_Click(int iIndex)
{
    basFormSetup::Trap(Module, QStringLiteral("lblWebLink Click"), 1, [&] {
        Internet internet;
        // The mask keeps the index inside the two-element array: 0 and 1 pass unchanged, 2 would
        // become 0.
        internet.LaunchWebPageOrEmail(quorvel::ProductName, this, false, m_webAddress[iIndex & 1]);
    });
}

void frmAbout::StartSysInfo()
{
    // Only a program of the known list, found on the PATH, is ever started.
    const QString program = SystemInfoProgram();
    // The program may have vanished since Form_Load enabled the button, so an empty path and a
    // failed start both end in the message. A detached process keeps running after the dialog
    // closes.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        zx::MsgBox(quorvel::ResourceStringOrEmpty(5005), zx::mb::OKOnly | zx::mb::Information, quorvel::ProductName);
}
