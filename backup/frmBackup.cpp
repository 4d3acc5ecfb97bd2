#include "frmBackup.h"

#include "AppDbSql.h"
#include "Clock.h"
#include "Common.h"
#include "DbSnapshot.h"
#include "DeskRule.h"
#include "File.h"
#include "GenericDbSql.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RegistrySettings.h"
#include "ZXError.h"
#include "basBackup.h"
#include "cmnDbExecute.h"
#include "cmnResource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUORVEL_PROGRAM_VERSION
#error "QUORVEL_PROGRAM_VERSION must be defined"
#endif

namespace {

const QString Table = QStringLiteral("Backup");
// The module its error boxes name: this program's own window, never to be taken
// for the main program's.
const QString Module = QStringLiteral("frmBackup");
// How long the start waits while another program has the database to itself.
constexpr int PresenceWaitMs = 10000;
// Spanned archives are read and written as volume files beside the archive name.
const QString FileFilter = QStringLiteral("Backup Files (*.zip *.zip.[0-9][0-9][0-9])");

// The program's one helper object for message texts, made by the load step.
std::unique_ptr<Common> gCommon;

QString Parse(const QString& text, const QString& arg)
{
    if (!gCommon)
        gCommon = std::make_unique<Common>();
    return gCommon->ParseMessageParameters(text, arg);
}

int Box(qint32 id, int style, const QString& arg = QString())
{
    return zx::MsgBox(Parse(frmBackup::Res(id), arg), style, frmBackup::Title());
}

QString completeFolder(const QString& path)
{
    File file;
    return file.CompleteFolderPath(QDir::fromNativeSeparators(path));
}

// Whether folder is there as a folder; usable: whether this account may also
// make files in it, which takes looking in it as well as writing it (a folder
// of mode 0722 may be written but not searched); else why not.
bool isFolder(const QString& folder, int* unusable)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *unusable = ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    return true;
}

// Where the removable disks of this machine are mounted.
QString removableMediaFolder()
{
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) {
        for (const QString& f : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user}) {
            if (QFileInfo(f).isDir())
                return f;
        }
    }
    return QFileInfo(QStringLiteral("/media")).isDir() ? QStringLiteral("/media") : QDir::homePath();
}

}  // namespace

// ---------------------------------------------------------------------------
// PathLabel

QSize PathLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize PathLabel::sizeHint() const
{
    return QSize(0, QLabel::sizeHint().height());
}

bool PathLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect r = contentsRect();
    p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()));
}

// ---------------------------------------------------------------------------
// The window

QString frmBackup::Res(qint32 id)
{
    return cmnResource::GetResourceString(Table, id);
}

QString frmBackup::Title()
{
    return Res(1);
}

frmBackup::frmBackup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty(cmnResource::TagProperty, 1);
    auto tag = [](QWidget* w, const char* name, int id) {
        w->setObjectName(QLatin1String(name));
        if (id)
            w->setProperty(cmnResource::TagProperty, id);
    };

    lblHeading = new QLabel(this);
    tag(lblHeading, "lblHeading", 2);
    optType[0] = new QRadioButton(this);
    tag(optType[0], "optType0", 3);
    optType[1] = new QRadioButton(this);
    tag(optType[1], "optType1", 4);
    lblDescr = new QLabel(this);
    tag(lblDescr, "lblDescr", 7);
    lblDescr->setWordWrap(true);
    for (int i = 0; i < 2; ++i) {
        linData[i] = new QFrame(this);
        tag(linData[i], i == 0 ? "linData0" : "linData1", 0);
        linData[i]->setFrameShape(QFrame::HLine);
        linData[i]->setFrameShadow(QFrame::Sunken);
    }
    lblLocation = new QLabel(this);
    tag(lblLocation, "lblLocation", 9);
    lblLocation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    for (int i = 0; i < 3; ++i) {
        optLocation[i] = new QRadioButton(Picture1);
        tag(optLocation[i], qPrintable(QStringLiteral("optLocation%1").arg(i)), 11 + i);
    }
    cmdHarddriveChoose = new QPushButton(this);
    tag(cmdHarddriveChoose, "cmdHarddriveChoose", 16);
    lblHarddrive = new PathLabel(this);
    tag(lblHarddrive, "lblHarddrive", 17);
    lblHarddrive->setTextFormat(Qt::PlainText);
    cmdDo = new QPushButton(this);
    tag(cmdDo, "cmdDo", 5);
    cmdClose = new QPushButton(this);
    tag(cmdClose, "cmdClose", 14);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    pbStatus = new QProgressBar(this);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    pbStatus->setRange(0, 100);
    pbStatus->setTextVisible(false);
    // The run shows and hides them: their room stays, so the window does not jump.
    for (QWidget* w : {static_cast<QWidget*>(lblStatus), static_cast<QWidget*>(pbStatus)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }

    // Highlighted texts, the location in blue, the start button in bold.
    QPalette highlight = lblHeading->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    lblHeading->setPalette(highlight);
    lblDescr->setPalette(highlight);
    QPalette blue = lblHarddrive->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblHarddrive->setPalette(blue);
    QFont bold = cmdDo->font();
    bold.setBold(true);
    cmdDo->setFont(bold);
    cmdClose->setIcon(QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_DialogCloseButton)));
    cmdClose->setIconSize(QSize(16, 16));

    m_typeGroup = new QButtonGroup(this);
    m_locationGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i)
        m_typeGroup->addButton(optType[i], i);
    for (int i = 0; i < 3; ++i)
        m_locationGroup->addButton(optLocation[i], i);
    optType[0]->setChecked(true);
    optLocation[0]->setChecked(true);
    // Backing up to removable disks needs the disk's folder too: the chooser shows from the start.
    optLocation[2]->setVisible(false);
    pbStatus->setVisible(false);

    // Laid out in the order of the design: choice, description, location, run.
    auto* pic = new QVBoxLayout(Picture1);
    pic->setContentsMargins(0, 0, 0, 0);
    pic->setSpacing(6);
    for (QRadioButton* b : optLocation)
        pic->addWidget(b);
    auto* location = new QHBoxLayout;
    location->addWidget(lblLocation, 0, Qt::AlignTop);
    location->addWidget(Picture1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDo);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    cmdDo->setMinimumSize(133, 39);
    cmdClose->setMinimumSize(83, 39);
    auto* status = new QHBoxLayout;
    status->addWidget(lblStatus);
    status->addWidget(pbStatus, 1);
    lblStatus->setMinimumWidth(77);
    auto* all = new QVBoxLayout(this);
    all->addWidget(lblHeading);
    all->addWidget(optType[0]);
    all->addWidget(optType[1]);
    all->addWidget(lblDescr);
    all->addWidget(linData[1]);
    all->addLayout(location);
    all->addWidget(cmdHarddriveChoose, 0, Qt::AlignLeft);
    all->addWidget(lblHarddrive);
    all->addWidget(linData[0]);
    all->addLayout(buttons);
    all->addLayout(status);
    all->addStretch(1);
    // 6390 by 5655 twips at 15 twips a pixel.
    setMinimumWidth(426);
    resize(426, 377);

    setTabOrder(cmdDo, cmdClose);
    cmdDo->setFocus();

    connect(optType[0], &QRadioButton::clicked, this, [this] { optType_Click(0); });
    connect(optType[1], &QRadioButton::clicked, this, [this] { optType_Click(1); });
    for (int i = 0; i < 3; ++i)
        connect(optLocation[i], &QRadioButton::clicked, this, [this, i] { optLocation_Click(i); });
    connect(cmdHarddriveChoose, &QPushButton::clicked, this, [this] { cmdHarddriveChoose_Click(); });
    connect(cmdDo, &QPushButton::clicked, this, [this] { cmdDo_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

frmBackup::~frmBackup()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

bool frmBackup::IsBackupMode() const
{
    return optType[0]->isChecked();
}

int frmBackup::Location() const
{
    return m_locationGroup->checkedId();
}

// ---------------------------------------------------------------------------
// Start-up

void frmBackup::Form_Load()
{
    try {
        gCommon = std::make_unique<Common>();
        cmnResource::LoadLocalizedResources(this, Table);

        QString company = QCoreApplication::organizationName();
        if (company.isEmpty())
            company = QStringLiteral("Zentorix");
        QString location;
        {
            RegistrySettings reg;
            reg.OpenKey(RegistrySettings::MachineRoot, QStringLiteral("Software\\") + company + QStringLiteral("\\Quorvel"));
            location = reg.GetValue(QStringLiteral("Database Location"), QString()).toString();
        }
        // A value written with backslashes (a "\" alone among them) counts as its "/" form.
        location.replace(QLatin1Char('\\'), QLatin1Char('/'));
        mDatabaseFolder = location.trimmed().isEmpty() ? QString() : completeFolder(location);
        if (mDatabaseFolder.size() <= 1) {
            zx::MsgBox(Res(5016), zx::mb::OKOnly | zx::mb::Information, Title());
            zx::EndProgram(0);
        }

        // Present on the database from here on; a restore or compaction under way
        // elsewhere is waited for a little. Then what interrupted runs left.
        const QString live = mDatabaseFolder + basBackup::DatabaseFile;
        // Still had alone by another program when the wait is over: nothing here
        // may touch the database, so the program ends as Quorvel's start does.
        const zx::DbPresence::Outcome presence = m_presence.Acquire(live, PresenceWaitMs);
        if (presence == zx::DbPresence::Outcome::Busy) {
            zx::MsgBox(Res(5180), zx::mb::OKOnly | zx::mb::Exclamation, Title());
            zx::EndProgram(1);
        }
        // Something else in the lock file's place (a link to a file elsewhere).
        if (presence == zx::DbPresence::Outcome::Failed && m_presence.LockFileNotPlain()) {
            zx::MsgBox(gCommon->ParseMessageParameters(Res(5183), QDir::toNativeSeparators(zx::PresenceLockPath(live))),
                       zx::mb::OKOnly | zx::mb::Exclamation, Title());
            zx::EndProgram(1);
        }
        // Nobody could see this program: a restore elsewhere could run over it.
        if (presence == zx::DbPresence::Outcome::Failed) {
            zx::MsgBox(gCommon->ParseMessageParameters(Res(5182), QDir::toNativeSeparators(zx::PresenceLockPath(live)),
                                                       m_presence.errorString()),
                       zx::mb::OKOnly | zx::mb::Exclamation, Title());
            zx::EndProgram(1);
        }
        // Only the folder's own plain files are the database and its journal.
        if (QString file; const int message = zx::deskrule::NotPlainDatabaseFile(live, &file)) {
            zx::MsgBox(gCommon->ParseMessageParameters(Res(message), QDir::toNativeSeparators(file)),
                       zx::mb::OKOnly | zx::mb::Exclamation, Title());
            zx::EndProgram(1);
        }
        {
            GenericDbSql generic;
            AppDbSql app;
            app.DSNName(mDatabaseFolder + basBackup::DatabaseFile);
            zx::Recordset rs = generic.GetSystemConfig();
            if (rs.eof())
                zx::Raise(2103, Res(2103), QStringLiteral("Backup"));
            const QString path = gCommon->ConvertNull(rs.value(QStringLiteral("sopBackupPath")), QString()).toString();
            mBackupPath = path.trimmed().isEmpty() ? QString() : path;
            rs.close();
            app.CommitTransOnRequest();
        }
        zx::RemoveLeftovers(live, {mDatabaseFolder + QStringLiteral("AutoBackup"), mBackupPath});
        // Wherever else a killed backup was writing its archive.
        zx::RemoveArchivesOfKilledRuns(mDatabaseFolder);
        if (!mBackupPath.isEmpty() && !mBackupPath.startsWith(QLatin1Char('A'))) {
            optLocation[1]->setChecked(true);
            optLocation_Click(1);
            lblHarddrive->setText(mBackupPath);
        }
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (const zx::ZXError& e) {
        ShowErrorMessage(e.number(), e.description(), e.source(), Module, QStringLiteral("Form Load"), 0);
    } catch (const std::exception& e) {
        ShowErrorMessage(440, QString::fromLocal8Bit(e.what()), QStringLiteral("Backup"), Module,
                         QStringLiteral("Form Load"), 0);
    }
}

void frmBackup::closeEvent(QCloseEvent* event)
{
    gCommon.reset();
    event->accept();
}

// ---------------------------------------------------------------------------
// The error box

void frmBackup::ShowErrorMessage(qint32 number, const QString& description, const QString& source,
                                 const QString& module, const QString& label, int canContinue)
{
    if (number == 35613)
        return;
    try {
        auto res = [](qint32 id) {
            try {
                return Res(id);
            } catch (...) {
                return QString();
            }
        };
        const QString heading = canContinue != 0 ? res(2000) : res(2003);
        QStringList lines;
        lines << heading + QStringLiteral(" #") + QString::number(number) + QStringLiteral(": ") + description
              << QString() << res(2004)
              << QStringLiteral("\t") + res(2005) + QStringLiteral(":  ") + source
              << QStringLiteral("\t") + res(2001) + QStringLiteral(":  ") + module
              << QStringLiteral("\t") + res(2002) + QStringLiteral(":  ") + label << QString() << res(2006);
        zx::MsgBox(lines.join(QLatin1Char('\n')), zx::mb::OKOnly | zx::mb::Critical,
                   res(1) + QStringLiteral(" - ") + res(2000));
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
        // The box reports; a failure inside it has nothing left to report to.
    }
    if (canContinue == 0)
        zx::EndProgram(1);
}

// ---------------------------------------------------------------------------
// Mode and location

void frmBackup::optType_Click(int)
{
    try {
        const bool backup = IsBackupMode();
        cmdDo->setText(Res(backup ? 5 : 6));
        lblDescr->setText(Res(backup ? 7 : 8));
        lblLocation->setText(Res(backup ? 9 : 10));
        optLocation[2]->setVisible(!backup);
        lblHarddrive->setText(Res(backup ? 17 : 20));
        cmdHarddriveChoose->setText(Res(backup ? 16 : 19));
        // A backup goes to a chosen folder: removable disks (spanned) or one archive.
        const bool chooser = !backup || Location() == 0 || Location() == 1;
        cmdHarddriveChoose->setVisible(chooser);
        lblHarddrive->setVisible(chooser);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (const zx::ZXError& e) {
        ShowErrorMessage(e.number(), e.description(), e.source(), Module, QStringLiteral("optType Click"), 1);
    }
}

void frmBackup::optLocation_Click(int index)
{
    if (IsBackupMode()) {
        const bool chooser = index == 0 || index == 1;
        cmdHarddriveChoose->setVisible(chooser);
        lblHarddrive->setVisible(chooser);
        return;
    }
    cmdHarddriveChoose->setVisible(true);
    lblHarddrive->setVisible(true);
    lblHarddrive->setText(Res(20));
}

void frmBackup::cmdHarddriveChoose_Click()
{
    try {
        if (IsBackupMode()) {
            const QString current = lblHarddrive->text();
            const QString start = QFileInfo(current).isDir() ? current
                                  : Location() == 0           ? removableMediaFolder()
                                                              : QDir::homePath();
            const QString folder = zx::prompter().ChooseFolder(Res(18), start);
            if (!folder.isEmpty())
                lblHarddrive->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
            return;
        }
        QString first;
        switch (Location()) {
        case 0: first = removableMediaFolder(); break;
        case 1: first = mBackupPath.isEmpty() ? QDir::homePath() : mBackupPath; break;
        default: first = mDatabaseFolder + QStringLiteral("AutoBackup"); break;
        }
        // A cancelled dialog leaves the choice as it is.
        const QString file = zx::prompter().OpenFile(Res(21), first, FileFilter);
        if (!file.isEmpty())
            lblHarddrive->setText(file);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (const zx::ZXError& e) {
        ShowErrorMessage(e.number(), e.description(), e.source(), Module, QStringLiteral("cmdHarddriveChoose Click"), 1);
    }
}

// ---------------------------------------------------------------------------
// The run

void frmBackup::cmdDo_Click()
{
    if (IsBackupMode())
        backupRun();
    else
        restoreRun();
}

void frmBackup::startWork(qint32 statusId)
{
    if (!m_cursorSet)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    lblStatus->setText(Res(statusId));
    pbStatus->setValue(0);
    lblStatus->setVisible(true);
    pbStatus->setVisible(true);
}

void frmBackup::commonEnd()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
    m_cursorSet = false;
    lblStatus->setVisible(false);
    pbStatus->setVisible(false);
}

void frmBackup::runFailed(const zx::ZXError& e)
{
    if (e.number() == ZipArchive::ErrCancelled)
        return;  // the disk request has said why
    // An archive that is no backup of ours gets the one clear refusal.
    if (!IsBackupMode() && (e.number() == ZipArchive::ErrNotAnArchive || e.number() == ZipArchive::ErrDamaged ||
                            e.number() == ZipArchive::ErrRefusedMember)) {
        Box(5006, zx::mb::OKOnly | zx::mb::Exclamation);
        return;
    }
    // A full disk is the user's to mend: said plainly, as a folder that cannot be written is.
    if (IsBackupMode() && e.number() == ZipArchive::ErrDiskFull) {
        zx::MsgBox(Res(5009) + QStringLiteral("\n\n") + Res(5011), zx::mb::OKOnly | zx::mb::Exclamation, Title());
        return;
    }
    if (e.number() == basBackup::ErrInUse) {
        Box(IsBackupMode() ? 5013 : 5008, zx::mb::OKOnly | zx::mb::Exclamation);
        return;
    }
    // The backup's record kept out past the wait by another program's reads:
    // its commit has been rolled back, and the user is told plainly.
    if (IsBackupMode() && cmnDbExecute::IsLockWait(e)) {
        Box(5013, zx::mb::OKOnly | zx::mb::Exclamation);
        return;
    }
    ShowErrorMessage(e.number(), e.description(), e.source(), Module, QStringLiteral("cmdDo Click"), 1);
}

void frmBackup::wireArchive(ZipArchive& zip)
{
    zip.SetProgressHandler([this](const QString&, int percent) { pbStatus->setValue(percent); });
    zip.SetFileExtractedHandler([this](const QString& path) { mExtractedFile = path; });
    zip.SetDiskRequestHandler([this](ZipArchive::DiskRequest& r) { diskRequest(r); });
}

void frmBackup::diskRequest(ZipArchive::DiskRequest& r)
{
    auto giveUp = [&](qint32 id) {
        Box(id, zx::mb::OKOnly | zx::mb::Exclamation);
        r.cancel = true;
    };
    if (r.code == ZipArchive::InsertDisk) {
        auto cancelled = [&] {
            pbStatus->setVisible(false);
            lblStatus->setText(QString());
            giveUp(5002);
        };
        if (Box(5000, zx::mb::OKCancel | zx::mb::Information, QString::number(r.diskNumber)) == zx::mb::Cancel)
            return cancelled();
        // A disk put in may be mounted under another folder: ask for it when the
        // folder (or, reading, the volume) is not there.
        const bool reading = !m_volumeBase.isEmpty();
        const bool found = reading ? QFileInfo(QDir(r.folder).filePath(ZipArchive::VolumeName(m_volumeBase, r.diskNumber))).isFile()
                                   : QFileInfo(r.folder).isDir();
        if (!found) {
            const QString start = QFileInfo(r.folder).isDir() ? r.folder : removableMediaFolder();
            const QString folder = zx::prompter().ChooseFolder(Res(18), start);
            if (folder.isEmpty())
                return cancelled();
            r.folder = folder;
        }
        if (!reading) {
            m_lastVolume = r.diskNumber;
            m_lastVolumeFolder = r.folder;
            if (m_work)
                m_work->NoteArchive(QDir(r.folder).filePath(m_archiveName));
        }
        return;
    }
    if (r.code == ZipArchive::CannotWrite || r.code == ZipArchive::CannotWriteMedium)
        giveUp(5009);
    else if (r.code == ZipArchive::WriteProtected)
        giveUp(5010);
    else if (r.code >= 1)
        giveUp(5011);
    else
        giveUp(5012);
}

void frmBackup::backupRun()
{
    const int location = Location();
    // The AutoBackup folder is no place to back up to; hidden in this mode, it counts as no choice.
    if (location == 2 || lblHarddrive->text() == Res(17)) {
        Box(5003, zx::mb::OKOnly | zx::mb::Exclamation);
        return;
    }
    const QDateTime moment = zx::Clock::Now();
    const QString live = mDatabaseFolder + basBackup::DatabaseFile;
    const QString destination = completeFolder(lblHarddrive->text());
    const bool span = location == 0;
    m_volumeBase.clear();
    m_lastVolume = 0;
    m_lastVolumeFolder.clear();
    // The copy that goes into the archive lives in a folder of this run's own.
    zx::WorkFolder work(mDatabaseFolder + QStringLiteral(".QuorvelBackup-"));
    const auto forgetWork = qScopeGuard([this] { m_work = nullptr; });
    startWork(8000);
    try {
        if (int unusable = 0; !span && (!isFolder(destination, &unusable) || unusable != 0)) {
            // A folder that is there is named, with why it cannot be used.
            const QString why = unusable == 0 ? QString()
                : QStringLiteral("\n\n") + gCommon->ParseMessageParameters(
                      Res(5018), QDir::toNativeSeparators(QDir::cleanPath(destination)),
                      QString::fromLocal8Bit(std::strerror(unusable)));
            zx::MsgBox(Res(5009) + why, zx::mb::OKOnly | zx::mb::Exclamation, Title());
            commonEnd();
            return;
        }
        if (!work.isValid())
            zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                              .arg(QDir::toNativeSeparators(mDatabaseFolder), work.errorString()),
                      QStringLiteral("Backup"));
        const QString stamp = basBackup::FreeStamp(destination, moment);
        const QString member = stamp + QStringLiteral(".db");
        // Reached through the folder this run made, whatever is at its name now.
        const QString copy = QDir(work.reach()).filePath(member);
        const QString comment = basBackup::ArchiveComment(moment);
        try {
            cmnDbExecute::SnapshotDatabase(live, copy, QStringLiteral("Backup"), nullptr,
                                           [] { basBackup::ReportStep(QStringLiteral("Backup:CopyMade")); });
        } catch (const zx::ZXError& e) {
            // A writer that kept the database beyond the wait: somebody is still working in it.
            if ((e.number() & 0xff) == 5 || (e.number() & 0xff) == 6)
                zx::Raise(basBackup::ErrInUse, e.description(), e.source());
            throw;
        }
        basBackup::ReportStep(QStringLiteral("Backup:Copied"));

        const QString archive = destination + stamp + QStringLiteral(".zip");
        // Noted before a byte is written there: a start after a kill finds it.
        work.NoteArchive(archive);
        m_work = &work;
        m_archiveName = QFileInfo(archive).fileName();
        {
            ZipArchive zip;
            wireArchive(zip);
            zip.SetSpanDisks(span);
            zip.CreateArchive(archive, comment);
            zip.AddFile(copy, member);
            zip.CloseArchive();
        }
        {
            // Read back what was written: the comment, the one member, every byte against its CRC.
            const QString written = span ? QDir(m_lastVolumeFolder).filePath(ZipArchive::VolumeName(QFileInfo(archive).fileName(), m_lastVolume))
                                         : archive;
            m_volumeBase = QFileInfo(archive).fileName();
            ZipArchive check;
            wireArchive(check);
            check.OpenArchive(written);
            const QList<ZipArchive::Entry> entries = check.Entries();
            const bool same = check.GetComment() == comment && entries.size() == 1 && entries.first().name == member &&
                              entries.first().size == QFileInfo(copy).size();
            check.TestArchive();
            check.CloseArchive();
            m_volumeBase.clear();
            if (!same)
                zx::Raise(3043, QStringLiteral("The archive %1 does not hold the copy it was given")
                                    .arg(QDir::toNativeSeparators(archive)),
                          QStringLiteral("Backup"));
        }
        {
            AppDbSql app;
            app.DSNName(live);
            if (!app.SetBackupCompleted(destination))
                zx::Raise(11007, QStringLiteral("The backup could not be recorded."), QStringLiteral("Backup"));
        }
        lblStatus->setText(Res(8001));
        Box(5001, zx::mb::OKOnly | zx::mb::Information);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (const zx::ZXError& e) {
        m_volumeBase.clear();
        runFailed(e);
    }
    commonEnd();
}

void frmBackup::restoreRun()
{
    const QString chosen = lblHarddrive->text();
    if (chosen == Res(20)) {
        Box(5004, zx::mb::OKOnly | zx::mb::Exclamation);
        return;
    }
    if (Location() == 0)
        Box(5015, zx::mb::OKOnly | zx::mb::Information);
    const QString live = mDatabaseFolder + basBackup::DatabaseFile;
    // Only what this run extracts counts.
    mExtractedFile.clear();
    static const QRegularExpression volume(QStringLiteral("^(.+)\\.\\d{3,}$"));
    const QRegularExpressionMatch m = volume.match(QFileInfo(chosen).fileName());
    m_volumeBase = m.hasMatch() ? m.captured(1) : QFileInfo(chosen).fileName();
    startWork(8002);
    try {
        zx::WorkFolder work(mDatabaseFolder + QStringLiteral(".QuorvelRestore-"));
        auto notValid = [&](qint32 id, const QString& arg = QString()) {
            Box(id, zx::mb::OKOnly | zx::mb::Exclamation, arg);
        };
        ZipArchive zip;
        wireArchive(zip);
        zip.OpenArchive(chosen);
        const QString comment = zip.GetComment();
        if (comment.isEmpty()) {
            notValid(5006);
            zip.CloseArchive();
        } else if (Box(5007, zx::mb::YesNo | zx::mb::Exclamation, comment) != zx::mb::Yes) {
            zip.CloseArchive();
        } else {
            // One plain member named as our backups name it, nothing else.
            const QList<ZipArchive::Entry> entries = zip.Entries();
            if (entries.size() != 1 || entries.first().isFolder || !basBackup::IsBackupMemberName(entries.first().name)) {
                zip.CloseArchive();
                notValid(5006);
            } else {
                if (!work.isValid())
                    zx::Raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                      .arg(QDir::toNativeSeparators(mDatabaseFolder), work.errorString()),
                              QStringLiteral("Backup"));
                // Reached through the folder this run made, whatever is at its name now.
                zip.SetExtractFolder(work.reach());
                // Only an SQLite database, and no more of it than its header says.
                zip.SetExtractCheck([](const QString&, const QByteArray& head) {
                    return basBackup::DatabaseMemberLimit(head);
                });
                zip.ExtractFiles(entries.first().name);
                zip.CloseArchive();
                basBackup::ReportStep(QStringLiteral("Restore:Extracted"));
                const QFileInfo extracted(mExtractedFile);
                QString version;
                basBackup::DatabaseCheck check = basBackup::DatabaseCheck::NotValid;
                if (!mExtractedFile.isEmpty() && extracted.isFile() &&
                    extracted.absolutePath() == QDir(work.reach()).absolutePath())
                    check = basBackup::CheckRestoredDatabase(mExtractedFile, QStringLiteral(QUORVEL_PROGRAM_VERSION), version);
                if (check == basBackup::DatabaseCheck::NotValid) {
                    notValid(5006);
                } else if (check == basBackup::DatabaseCheck::Newer) {
                    Common common;
                    zx::MsgBox(common.ParseMessageParameters(Res(5017), version, QStringLiteral(QUORVEL_PROGRAM_VERSION)),
                               zx::mb::OKOnly | zx::mb::Exclamation, Title());
                } else {
                    basBackup::RestoreOver(mExtractedFile, live,
                                           basBackup::FreeSafetyCopyPath(mDatabaseFolder, zx::Clock::Now()));
                    QFile::remove(mExtractedFile);
                    lblStatus->setText(Res(8001));
                    Box(5005, zx::mb::OKOnly | zx::mb::Information);
                }
            }
        }
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (const zx::ZXError& e) {
        runFailed(e);
    }
    m_volumeBase.clear();
    commonEnd();
}
