#pragma once
// What the shell's tests share: a fresh session per test against a real copy of
// blank.db, scripted message boxes, and answers for modal dialogs.
#include "AppDbSql.h"
#include "DefsSql.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "RegistrySettings.h"
#include "ShellServices.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "TestSession.h"
#include "TestSupport.h"
#include "basFormSetup.h"
#include "basMain.h"
#include "frmMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace shelltest {

using testsupport::WhenShown;

// Statements on a database file through a connection of the test's own.
inline void Exec(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("shelltest-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The rows of a query, each as its columns in order.
inline QList<QVariantList> Rows(const QString& path, const QString& sql)
{
    QList<QVariantList> out;
    const QString name = QStringLiteral("shelltest-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << q.value(i);
                    out << row;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// A database folder holding a copy of blank.db with its edition set (so no
// country is asked for), recorded as the machine's database location.
inline QString NewDatabaseFolder(const QString& edition = QStringLiteral("USA"))
{
    const QString folder = testsupport::NewTempDir(QStringLiteral("db"));
    const QString path = testsupport::CopyOfBuiltFile(QStringLiteral("blank.db"), QStringLiteral("Quorvel.db"), folder);
    if (!edition.isEmpty())
        Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopEdition = '%1'").arg(edition)});
    // Configured already: the main window does not ask for the configuration.
    Exec(path, {QStringLiteral("UPDATE SystemOptions SET sopHasDisplayed = -1")});
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    reg.SetValue(QStringLiteral("Database Location"), folder, RegistrySettings::TextValue);
    return folder;
}

inline void SetMachineSetting(const QString& name, const QVariant& value)
{
    RegistrySettings reg;
    reg.OpenKey(RegistrySettings::MachineRoot, basMain::SettingsKey);
    reg.SetValue(name, value, RegistrySettings::TextValue);
}

inline void RemoveMachineSettings()
{
    QFile::remove(RegistrySettings::FileForRoot(RegistrySettings::MachineRoot));
}

// Each test starts with no session, scripted message boxes, and the end of the
// program turned into an exception.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zx::ThrowOnEndProgram();
        FreshSession();
        RemoveMachineSettings();
        prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);
    }

    void TearDown() override
    {
        basMain::SetStartupProbe({});
        delete mainWindow.data();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isVisible())
                w->close();
        zx::SetPrompter(nullptr);
        zx::SetEndProgramHandler({});
        shell::ResetServices();
        basMain::ResetSession();
        ReleaseSingleInstance(basMain::InstanceName);
    }

    // A session opened as start-up opens it, on the database in folder, without
    // the start-up's dialogs.
    void OpenSession(const QString& folder, bool multiUser = false)
    {
        ASSERT_TRUE(basMain::InitialiseVariables());
        basMain::SessionState& s = basMain::Session();
        s.bMultiUser = multiUser;
        s.sProgramFolder = testsupport::BinDir() + QLatin1Char('/');
        s.sDatabaseFolder = folder + QLatin1Char('/');
        s.objAppDbSql->DSNName(basMain::DatabasePath());
        s.objDefsSql->DSNName(s.sProgramFolder + basMain::DefsFileName);
        s.sVersion = basMain::ProgramVersionText();
        s.sEdition = QStringLiteral("USA");
        s.objDefsSql->pEdition(s.sEdition);
    }

    // The texts of the message boxes shown so far.
    QStringList Messages() const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            if (a.kind == QLatin1String("message"))
                out << a.text;
        return out;
    }

    std::shared_ptr<zx::ScriptedPrompter> prompter;
    QPointer<frmMain> mainWindow;
};

}  // namespace shelltest
