#pragma once
// The backup program's one window: the choice between backup and restore and of
// the location, the run itself (cmdDo), and the program's error box.
#include "DbPresence.h"
#include "ZipArchive.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zx {
class ZXError;
}

// A label that shows a long path shortened in the middle, keeping the whole
// path as its text (the location label is the store of the user's choice).
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;  // the whole path as its tooltip
    void paintEvent(QPaintEvent* event) override;
};

class frmBackup : public QWidget {
    Q_OBJECT
public:
    // The texts of the program's string table.
    static QString Res(qint32 id);
    // The title of every box of the program.
    static QString Title();

    explicit frmBackup(QWidget* parent = nullptr);
    ~frmBackup() override;

    // The start-up before the window first shows: finds the database through the
    // machine-wide "Database Location", reads the configuration and presets the
    // location. Ends the program when the location is missing or on any error.
    void Form_Load();

    // The program's error box; canContinue 0 ends the program once it is closed.
    // Error 35613 shows nothing.
    static void ShowErrorMessage(qint32 number, const QString& description, const QString& source,
                                 const QString& module, const QString& label, int canContinue);

    // The window's handlers, as the buttons call them.
    void optType_Click(int index);
    void optLocation_Click(int index);
    void cmdHarddriveChoose_Click();
    void cmdDo_Click();

    bool IsBackupMode() const;
    // The selected location button: 0 removable disk, 1 folder, 2 AutoBackup folder.
    int Location() const;

    // Controls, named as the window's design names them.
    QLabel* lblHeading = nullptr;
    QRadioButton* optType[2] = {};
    QLabel* lblDescr = nullptr;
    QFrame* linData[2] = {};
    QLabel* lblLocation = nullptr;
    QWidget* Picture1 = nullptr;
    QRadioButton* optLocation[3] = {};
    QPushButton* cmdHarddriveChoose = nullptr;
    PathLabel* lblHarddrive = nullptr;
    QPushButton* cmdDo = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbStatus = nullptr;

    QString mDatabaseFolder;  // ends in "/"
    QString mBackupPath;      // the folder of the last backup, "" when none
    QString mExtractedFile;   // the database the current restore extracted

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void backupRun();
    void restoreRun();
    void startWork(qint32 statusId);
    void commonEnd();
    void runFailed(const zx::ZXError& e);
    void diskRequest(ZipArchive::DiskRequest& request);
    void wireArchive(ZipArchive& zip);

    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_locationGroup = nullptr;
    bool m_cursorSet = false;
    QString m_volumeBase;  // restore: the archive name whose volumes are read
    int m_lastVolume = 0;  // backup: the number of the last volume written
    QString m_lastVolumeFolder;
    // backup: the run's working folder while its archive is written, which
    // notes each folder a volume goes to, and the archive's name
    zx::WorkFolder* m_work = nullptr;
    QString m_archiveName;
    // The program's presence on the database while it runs.
    zx::DbPresence m_presence;
};
