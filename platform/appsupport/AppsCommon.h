#pragma once
// The application-support services the programs lean on: the program's name,
// where its database lives (set up on the first run, so the program starts on a
// fresh machine), and the question whether to save a changed screen.
#include <QString>

class AppsCommon {
public:
    // The empty database of the current version, beside the program.
    static QString BlankDatabaseName() { return QStringLiteral("blank.db"); }

    // The name used in message titles, in the settings key (Software\Zentorix\<name>)
    // and for the default database folder; "Quorvel" until set.
    void SetApplicationName(const QString& sName);
    QString ApplicationName() const;

    // The folder of the application database sDatabaseFile, without a trailing
    // separator: the machine-wide setting "Database Location", else the data folder
    // of the user (XDG data home + "/" + the name), which is then recorded as the
    // setting so the backup program finds it. A missing folder is created (not a
    // configured one in multi-user mode: a shared folder that is not there is out of
    // reach, not new), and a missing database is set up as a copy of blank.db from
    // sProgramFolder (the program's own folder when empty). Empty when none can be
    // had: the reason has then been shown to the user and is in LastError().
    // sDefsFile is accepted for the callers' sake; start-up opens and checks it itself.
    QString GetDatabaseFolder(bool bMultiUser, const QString& sProgramFolder, const QString& sDatabaseFile,
                              const QString& sDefsFile);

    // Asks whether to save the changes of a screen in iEditMode (2 new, 3 edit)
    // holding a sObjectName record: Yes, No or Cancel. Returns the answer, 6 for Yes.
    int PromptSaveChanges(int iEditMode, const QString& sObjectName);

    // Why the last GetDatabaseFolder came back empty.
    QString LastError() const;

private:
    QString refuse(qint32 id, const QStringList& args);

    QString m_name = QStringLiteral("Quorvel");
    QString m_lastError;
};
