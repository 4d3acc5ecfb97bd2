/*
 * Lets the user pick which areas of the data to export, and whether to take new records or all of
 * them, then writes them to a file of the user's choice. ShowExport is the way in: it sets the
 * export type, "Q" or "M", before Load, because the type decides the title, the logo and the log
 * shown, and then runs the dialog modally. The Export button turns the boxes into one code per
 * area, asks for a file name and passes both to the data layer's DataExport. The outcome is told
 * in a message box, and the log list is refilled after an export that wrote something.
 */
#include "frmDataExport.h"

#include "AppDbSql.h"
#include "Clock.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "TaggedWidgets.h"
#include "basCombo.h"
#include "basFormSetup.h"
#include "cmnResource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("frmDataExport");

namespace txt {
constexpr qint32 CaptionQB = 800;
constexpr qint32 QuickBooks = 802;
constexpr qint32 MYOB = 803;
constexpr qint32 Export = 804;
constexpr qint32 SaveTitle = 806;
constexpr qint32 ExportAll = 807;
constexpr qint32 ExportNew = 808;
constexpr qint32 Blurb = 809;
constexpr qint32 CaptionMYOB = 814;
constexpr qint32 ExportLog = 815;
constexpr qint32 Close = 1063;
constexpr qint32 NoArea = 5106;
constexpr qint32 FileExists = 5107;
constexpr qint32 Exported = 5108;
constexpr qint32 NothingExported = 5109;
constexpr qint32 NotWhole = 5115;
}  // namespace txt

// The area boxes' texts, in the order of the export's arguments.
constexpr qint32 AreaText[frmDataExport::AreaCount] = {805, 812, 813, 811, 816};
// Used for object names, not for display: index 0 gives chkCustomers, fraCustomers,
// optCustomers(0) and optCustomers(1). The order must match AreaText, because the constructor
// reads both with the same index.
const char* const AreaName[frmDataExport::AreaCount] = {"Customers", "Products", "Services", "Vendors", "Invoices"};

// The system log types of the two kinds.
constexpr int LogTypeQuickBooks = 2;
// FillLog uses this one for every type other than "Q".
constexpr int LogTypeMYOB = 3;

using shellui::Tagged;

QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A product logo: the product's name set large in a frame.
QLabel* Logo(QWidget* parent, const QString& name, qint32 id)
{
    // The label gets a string number here, and its text is filled in when Load reads the
    // resources.
    auto* logo = Tagged(new QLabel(parent), name, id);
    QFont f = logo->font();
    f.setBold(true);
    // Scaled from the label's own font, so it follows the user's font setting: 10 points become
    // 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    logo->setFont(f);
    logo->setFrameShape(QFrame::Box);
    logo->setAlignment(Qt::AlignCenter);
    logo->setMargin(6);
    logo->setMinimumWidth(120);
    return logo;
}

}  // namespace

frmDataExport::frmDataExport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kModule);
    // ShowExport also runs the dialog through exec(), which blocks until it is closed.
    setModal(true);

    picQB = Logo(this, QStringLiteral("picQB"), txt::QuickBooks);
    picMYOB = Logo(this, QStringLiteral("picMYOB"), txt::MYOB);
    lblBlurb = Tagged(new QLabel(this), QStringLiteral("lblBlurb"), txt::Blurb);
    lblBlurb->setWordWrap(true);
    lblBlurb->setMinimumWidth(360);

    auto* top = new QHBoxLayout;
    top->addWidget(picQB, 0, Qt::AlignTop);
    top->addWidget(picMYOB, 0, Qt::AlignTop);
    top->addWidget(lblBlurb, 1);

    auto* areas = new QGridLayout;
    areas->setHorizontalSpacing(18);
    for (int a = 0; a < AreaCount; ++a) {
        Area& area = m_areas[a];
        const QString name = QString::fromLatin1(AreaName[a]);
        area.chk = Tagged(new QCheckBox(this), QStringLiteral("chk") + name, AreaText[a]);
        // Every area starts ticked with its first option chosen, so an export with nothing changed
        // sends code 1 for all areas.
        area.chk->setChecked(true);
        // Each pair sits in its own container: five independent option groups.
        auto* box = new QWidget(this);
        // Radio buttons with the same parent exclude one another by default. Without separate
        // parents, choosing an option for one area could clear the choice of another.
        box->setObjectName(QStringLiteral("fra") + name);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        area.group = new QButtonGroup(box);
        for (int k = 0; k < 2; ++k) {
            // Index 0 is the option for new records and index 1 the one for all records.
            // cmdExport_Click relies on this when it tests opt[0].
            area.opt[k] = Tagged(new QRadioButton(box), QStringLiteral("opt%1(%2)").arg(name).arg(k),
                                 k == 0 ? txt::ExportNew : txt::ExportAll);
            area.group->addButton(area.opt[k], k);
            row->addWidget(area.opt[k]);
        }
        area.opt[0]->setChecked(true);
        areas->addWidget(area.chk, a, 0);
        areas->addWidget(box, a, 1);
        // The clicked signal comes from the user and not from setChecked, so the initial tick
        // above does not call the handler. None is needed then, as radio buttons start enabled.
        connect(area.chk, &QCheckBox::clicked, this, [this, a] { chkArea_Click(a); });
    }

    auto* lblLog = Tagged(new QLabel(this), QStringLiteral("lblLog"), txt::ExportLog);
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setMinimumHeight(110);
    // The tooltip shows the whole text of an entry that is too long for the list's width.
    connect(lstLog, &QListWidget::itemClicked, this, [this] {
        if (QListWidgetItem* item = lstLog->currentItem())
            lstLog->setToolTip(item->text());
    });

    cmdExport = Tagged(new QPushButton(this), QStringLiteral("cmdExport"), txt::Export);
    cmdExport->setDefault(true);
    cmdClose = Tagged(new QPushButton(this), QStringLiteral("cmdClose"), txt::Close);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // Close while it has the focus. This way Export remains the default button.
    cmdClose->setAutoDefault(false);
    connect(cmdExport, &QPushButton::clicked, this, &frmDataExport::cmdExport_Click);
    // ShowExport ignores the dialog's result, so closing with accept does not mean that anything
    // was exported.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Separator(this));
    layout->addLayout(areas);
    layout->addWidget(lblLog);
    layout->addWidget(lstLog);
    layout->addWidget(Separator(this));
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it shrinks when
    // Load hides a logo.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmDataExport::Load()
{
    basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
        quorvel::LoadLocalizedResources(this);
        // Any type other than "Q" gets the second title. The logos each test for their own letter,
        // so a type that is neither "Q" nor "M" would show no logo at all.
        const bool quickBooks = m_exportType == QLatin1String("Q");
        setWindowTitle(quorvel::GetResourceString(quickBooks ? txt::CaptionQB : txt::CaptionMYOB));
        picQB->setVisible(quickBooks);
        picMYOB->setVisible(m_exportType == QLatin1String("M"));
        // Comes last and depends on the export type too, since each kind has its own log entries.
        FillLog();
    });
}

void frmDataExport::FillLog()
{
    // Takes the current user's entries of one kind only. It runs at load and again after an export
    // that wrote something, so that the list takes in what the export logged.
    const basMain::SessionState& session = basMain::Session();
    zx::Recordset log = session.objAppDbSql->SelectUsersLog(
        session.iUserId, m_exportType == QLatin1String("Q") ? LogTypeQuickBooks : LogTypeMYOB);
    basCombo::FillListFromRecordset(lstLog, log, false);
}

void frmDataExport::chkArea_Click(int a)
{
    // The options are only enabled or disabled and their choice is kept. Unticking and ticking an
    // area again brings back what was chosen before.
    const bool ticked = m_areas[a].chk->isChecked();
    for (QRadioButton* opt : m_areas[a].opt)
        opt->setEnabled(ticked);
}

QString frmDataExport::ProposedFileName(const QString& sExportType, const QDate& date)
{
    // Without a name to propose, the save prompt is given just the folder.
    if (sExportType != QLatin1String("Q"))
        return QString();
    // The date has no leading zero, a short month name in the user's language and a four-digit
    // year, joined by hyphens. It therefore holds no slash, which a file name could not contain.
    return QStringLiteral("QuickBooks ") + QLocale().toString(date, QStringLiteral("d-MMM-yyyy"))
           + QStringLiteral(".iif");
}

QString frmDataExport::ExportFolder(const QString& sProgramFolder)
{
    // The session's folder may be written with backslashes, while QDir works with forward slashes.
    // An empty one falls back to the folder of the running program.
    const QString program =
        sProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : QDir::fromNativeSeparators(sProgramFolder);
    const QString user = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                         + QLatin1Char('/') + quorvel::ProductName);
    // The program folder is tried first and the user's own data folder second, for installations
    // where the program folder cannot be written to. A base of /opt/app gives /opt/app/Export.
    for (const QString& base : {program, user}) {
        const QString folder = QDir::cleanPath(QDir(base).filePath(QStringLiteral("Export")));
        // mkpath also succeeds when the folder already exists, which says nothing about writing to
        // it, hence the second test. The folder is created here, before the user has chosen a
        // file.
        if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
            return folder;
    }
    // Neither place can be used. The caller then opens the prompt with no folder.
    return QString();
}

void frmDataExport::cmdExport_Click()
{
    basFormSetup::Trap(kModule, QStringLiteral("cmdExport Click"), 1, [this] {
        // Checked before the prompt, so the user is not asked for a file that would have nothing
        // in it.
        bool anyTicked = false;
        for (const Area& area : m_areas)
            anyTicked = anyTicked || area.chk->isChecked();
        if (!anyTicked) {
            zx::MsgBox(quorvel::GetResourceString(txt::NoArea), zx::mb::Information, quorvel::ProductName);
            return;
        }
        basMain::SessionState& session = basMain::Session();
        const QString folder = ExportFolder(session.sProgramFolder);
        const QString proposed = ProposedFileName(m_exportType, zx::Clock::Today());
        // Without a folder of its own the prompt opens where the user last was.
        const QString start = folder.isEmpty() ? proposed : proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
        // The start path has four forms: folder and name joined, the folder alone for a type
        // without a proposed name, the name alone when there is no folder, or nothing when both
        // are missing.
        const QString fileName = zx::prompter().SaveFile(quorvel::GetResourceString(txt::SaveTitle), start,
                                                         QStringLiteral("QuickBooks (*.iif)"));
        // Cancelled.
        if (fileName.isEmpty())
            return;
        // Any answer but Yes gives up the whole export; the user is not taken back to the file
        // prompt.
        if (QFileInfo::exists(fileName)
            && zx::MsgBox(quorvel::GetResourceString(txt::FileExists), zx::mb::YesNo | zx::mb::Question,
                          quorvel::ProductName)
                   != zx::mb::Yes)
            return;
        // One code per area: 0 leaves it out, 1 takes new records, 2 takes all. An unticked box
        // wins over its radio buttons, so Products unticked with the option for all records still
        // chosen gives 0.
        int codes[AreaCount] = {};
        for (int a = 0; a < AreaCount; ++a)
            codes[a] = !m_areas[a].chk->isChecked() ? 0 : m_areas[a].opt[0]->isChecked() ? 1 : 2;
        bool exported = false;
        AppDbSql::ExportReport report;
        {
            // Lives only in this block, so the busy pointer is gone before a message box opens,
            // and also when DataExport throws.
            zx::BusyPointer busy;
            exported = session.objAppDbSql->DataExport(session.iUserId, m_exportType, fileName, codes[Customers],
                                                       codes[Products], codes[Services], codes[Vendors],
                                                       codes[Invoices], session.sopTaxRuleTypeSid,
                                                       session.sopCountrySid, &report);
        }
        // There are three outcomes: written with some names not kept whole, written in full, and
        // nothing written. The last one leaves the log list as it is.
        if (exported && !report.notWhole.isEmpty()) {
            // Never a plain success when a name lost characters: the first few
            // records by kind and name, the count of them all.
            constexpr qsizetype Shown = 5;
            QString list;
            for (qsizetype i = 0; i < report.notWhole.size() && i < Shown; ++i)
                list += QStringLiteral("\n") + report.notWhole[i].first + QStringLiteral(": ")
                        + report.notWhole[i].second;
            // With 8 such records the box lists 5 and then an ellipsis, and gives the count as 8.
            // With exactly 5 all are listed and no ellipsis follows.
            if (report.notWhole.size() > Shown)
                list += QStringLiteral("\n\u2026");
            zx::MsgBox(quorvel::Message(txt::NotWhole, QString::number(report.notWhole.size()),
                                        QString::number(report.codePage), list),
                       zx::mb::Exclamation, quorvel::ProductName);
            FillLog();
        } else if (exported) {
            zx::MsgBox(quorvel::GetResourceString(txt::Exported), zx::mb::Information, quorvel::ProductName);
            FillLog();
        } else {
            zx::MsgBox(quorvel::GetResourceString(txt::NothingExported), zx::mb::Information, quorvel::ProductName);
        }
    });
}

void frmDataExport::ShowExport(const QString& sExportType)
{
    frmDataExport dialog(QApplication::activeWindow());
    // Must come before Load, which reads the type for the title, the logo and the log.
    dialog.setPExportType(sExportType);
    dialog.Load();
    // Load has filled in the texts and hidden a logo, so the final size is known only now, and the
    // centring below needs it.
    dialog.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}
