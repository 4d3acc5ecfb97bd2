#pragma once
// What the main window calls in the rest of the program (session module, form
// engine, dialogs, data layer). Each is reached through one function here, so the
// main window builds and runs on its own and each part is wired in where it
// lives; tests set their own. The session's values are read from the session
// object itself (Session.h).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
class ScreenForm;

namespace shell {

struct Services {
    // Session module.
    std::function<bool(int iFormId, int iEditMode, const QString& sListType, const QString& sInitialValue)> LoadForm;
    std::function<bool()> GetSystemConfig;
    std::function<bool()> GetUserOptions;
    // The central error reporter.
    std::function<void(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                       const QString& sProcedure, int byContinue)>
        ReportError;

    // Dialogs. ShowLogin: true when a user logged in, false when cancelled.
    std::function<bool()> ShowLogin;
    std::function<void(int iFormId, QWidget* owner)> ShowOptions;  // 11 configuration, 12 personal options
    std::function<void(QWidget* owner)> ShowAbout;
    std::function<void()> ShowSupport;
    std::function<void(const QString& sExportType)> ShowExport;

    // Form engine: the screen it works on.
    std::function<void(ScreenForm*)> SetCurrentForm;

    // Data layer.
    std::function<bool()> CheckSystemOptions;
    std::function<bool(qint64 iUserId)> InitialiseUserOptions;
    std::function<void()> CommitTransOnRequest;
    std::function<void(const QDateTime& moment)> SetAutoBackupCompleted;
    // The last automatic backup stored in the database now.
    std::function<QDateTime()> LastAutoBackup;
    // Whether the shared connection is inside a transaction just now.
    std::function<bool()> TransactionOpen;

    // Shut-down: releases the shared objects.
    std::function<void()> ReleaseSharedObjects;

    // Opening a document or starting a program; tests watch them.
    std::function<bool(const QString& path)> OpenDocument;
    std::function<bool(const QString& program)> StartProgram;
};

// The services in use. Before anything is set: error reports as plain message boxes, the data layer's shared connection, and
// every dialog and screen opener missing (calling one raises an error).
Services& services();
// Puts the defaults back (tests).
void ResetServices();

// Shortcut.
void ReportError(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                 const QString& sProcedure, int byContinue);

// The program folder of the session, ending in "/".
QString ProgramFolder();

}  // namespace shell
