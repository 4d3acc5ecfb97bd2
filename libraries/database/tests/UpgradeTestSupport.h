/*
 * Lets a test build an old database, upgrade it through Database::UpdateDatabaseVersion and look
 * at what happened on the way. SetUp fixes the clock and installs a scripted prompter and hooks
 * for windows, pauses and steps, which write into the fixture's fields. A test sets its answers
 * first (contact, failAt, useDefinitions), then calls makeOld and upgrade, and reads the recorded
 * fields or opens the file with Db afterwards. The hooks point back at the fixture, so TearDown
 * has to put the former ones back.
 */
#pragma once
// What the maintenance and upgrade tests share: old databases, the library's
// windows answered as a user would, and quick reads of a database file.
#include "Clock.h"
#include "Database.h"
#include "DefsSql.h"
#include "OldDatabase.h"
#include "Prompter.h"
#include "SchemaTools.h"
#include "TestSupport.h"
#include "ZXDatabaseHooks.h"
#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "basQuorvel.h"
#include "frmProgress.h"
#include "frmUpgradeContactMeth.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace upgradetest {

inline QString BlankDb()
{
    return testsupport::BinDir() + QStringLiteral("/blank.db");
}

inline QString DefsDb()
{
    return testsupport::BinDir() + QStringLiteral("/Defs.db");
}

// An empty result means the file could not be opened; a file of zero bytes still gives a 32-byte
// digest.
inline QByteArray FileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

using testsupport::Raised;

// A database file opened for a few reads or writes.
class Db {
public:
    explicit Db(const QString& path) : m_c(path) {}
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        return zxschema::Scalar(m_c.db(), sql, values);
    }
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        return zxschema::Rows(m_c.db(), sql, values);
    }
    qint64 exec(const QString& sql, const QVariantList& values = {}) { return zxschema::Exec(m_c.db(), sql, values); }
    qint64 insert(const QString& table, const QVariantMap& values) { return fixtures::Insert(m_c.db(), table, values); }
    bool hasColumn(const QString& table, const QString& column) { return zxschema::HasColumn(m_c.db(), table, column); }
    bool hasTable(const QString& table) { return zxschema::HasTable(m_c.db(), table); }
    // Refers to the connection held by this object, so it must not be used after the Db is gone.
    QSqlDatabase& db() { return m_c.db(); }

private:
    zxschema::Connection m_c;
};

// The answer given to the contact method and country dialog.
struct ContactAnswer {
    int typeIndex = -1;      // -1: leave the selection as it opened
    // An id looked up in the combo's item data, unlike typeIndex, which is a position. An id not
    // in the list makes findData return -1, which clears the selection.
    qint32 countryId = -1;   // -1: leave the selection as it opened
    bool pressOK = true;     // false: close it without OK
};

// GoogleTest makes a new fixture object for each test, so the recorded lists start empty and the
// answers start at their defaults.
class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time read through zx::Clock stands still until Release, so dates written by an upgrade
        // can be compared exactly.
        zx::Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
        prompter = std::make_shared<zx::ScriptedPrompter>();
        oldPrompter = zx::SetPrompter(prompter);
        // Each setter returns the hook it replaces, kept for TearDown.
        oldWindow = zxdatabase::SetWindowHook([this](QWidget* w, const QString& event) { onWindow(w, event); });
        oldPause = zxdatabase::SetPauseHook([this](qint32 s) { pauses << s; });
        // The step is noted before the comparison, so the step that fails is also in steps. The
        // match is on the whole name, and an empty failAt lets every step pass.
        oldStep = zxdatabase::SetStepHook([this](const QString& step) {
            steps << step;
            if (!failAt.isEmpty() && step == failAt)
                zx::Raise(9999, QStringLiteral("Stopped at %1 by the test").arg(step), QStringLiteral("test"));
        });
        // These choices are held outside the fixture, so those of an earlier test would otherwise
        // carry over into this one.
        basQuorvel::SetChosenContactMethod(0);
        basQuorvel::SetChosenCountryId(0);
        dir = testsupport::NewTempDir(QStringLiteral("upgrade"));
        history = fixtures::DefinitionsHistory(DefsDb());
    }

    void TearDown() override
    {
        // The hooks capture this fixture, which is destroyed after TearDown; one left installed
        // would call into a dead object.
        zxdatabase::SetStepHook(oldStep);
        zxdatabase::SetPauseHook(oldPause);
        zxdatabase::SetWindowHook(oldWindow);
        zx::SetPrompter(oldPrompter);
        zx::Clock::Release();
    }

    // Plays the user: it runs inside the window hook, notes every event, and answers the two
    // window classes it knows. Other windows leave just their event name.
    void onWindow(QWidget* w, const QString& event)
    {
        events << event;
        if (auto* frm = qobject_cast<frmProgress*>(w)) {
            // The value at Shown is the first entry, so bar holds the opening position followed by
            // one value for each Progress event.
            if (event == QLatin1String("Shown") || event == QLatin1String("Progress"))
                bar << frm->pbrProgress->value();
            // Message and button state are read before the click, which may change the window.
            // click() does nothing on a disabled button, and okEnabled tells a test about that
            // case.
            if (event == QLatin1String("WaitOK")) {
                finalMessage = frm->lblMsg->text();
                okEnabled = frm->cmdOK->isEnabled();
                frm->cmdOK->click();
            }
            if (event == QLatin1String("Shown"))
                progressCaption = frm->windowTitle();
        }
        if (auto* dlg = qobject_cast<frmUpgradeContactMeth*>(w)) {
            // The opening state is recorded before the answer below alters the selections. A combo
            // with nothing selected gives country 0 here.
            dialogCaption = dlg->windowTitle();
            dialogText = dlg->lblRemind->text();
            dialogTypeAtOpen = dlg->cboType->currentText();
            dialogCountryAtOpen = dlg->cboCountry->currentData().toInt();
            dialogCountries = dlg->cboCountry->count();
            if (contact.typeIndex >= 0)
                dlg->cboType->setCurrentIndex(contact.typeIndex);
            if (contact.countryId >= 0)
                dlg->cboCountry->setCurrentIndex(dlg->cboCountry->findData(contact.countryId));
            if (contact.pressOK)
                dlg->cmdOK->click();
            else
                dlg->reject();
        }
    }

    // A database of schema version `version` in the test's folder.
    QString makeOld(const QString& version, const QString& stored = QString(), const QString& name = QString())
    {
        // Without a name each call uses the same path, so a test needing two old databases at once
        // must name one of them.
        const QString path = dir + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("Quorvel.db") : name);
        fixtures::MakeOldDatabase(BlankDb(), path, history, version, stored);
        return path;
    }

    // Upgrades path with the additions after `schemaVersion`, telling the engine
    // the old version `told` (the schema version when empty). The additions are
    // the definitions' rows as DefsSql reads them, unless the test chose another
    // history.
    bool upgrade(const QString& path, const QString& schemaVersion, const QString& told = QString(),
                 const QString& templatePath = QString())
    {
        zx::Recordset fields, tables;
        // DSNName has to come before the two selects, because it opens the definitions they read.
        if (useDefinitions) {
            DefsSql defs;
            defs.DSNName(DefsDb());
            fields = defs.SelectDatabaseFieldAdditions(schemaVersion);
            tables = defs.SelectDatabaseTableAdditions(schemaVersion);
        } else {
            fields = fixtures::FieldAdditionsAfter(history, schemaVersion);
            tables = fixtures::TableAdditionsAfter(history, schemaVersion);
        }
        Database database;
        const bool ok = database.UpdateDatabaseVersion(path, QString(), templatePath.isEmpty() ? BlankDb() : templatePath,
                                                       fields, tables,
                                                       told.isEmpty() ? schemaVersion : told);
        // The engine must have walked both recordsets to their end. This is checked when the
        // upgrade returns false too, but not when it raises, since the error leaves this method
        // first.
        EXPECT_TRUE(fields.eof());
        EXPECT_TRUE(tables.eof());
        return ok;
    }

    // Measured against blank.db even if the upgrade was given another template, so changes made in
    // a templateCopy show up as differences.
    QStringList schemaDifferences(const QString& path)
    {
        return fixtures::Differences(fixtures::ReadSchema(BlankDb()), fixtures::ReadSchema(path));
    }

    // A copy of blank.db to change for one test.
    QString templateCopy()
    {
        const QString path = dir + QStringLiteral("/template.db");
        // QFile::copy refuses to overwrite, so the copy of an earlier call in the same test must
        // go first, along with its changes.
        QFile::remove(path);
        QFile::copy(BlankDb(), path);
        // The copy takes over the permissions of blank.db; a read-only original would otherwise
        // give a template that cannot be changed.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // Whether a progress window is still on the screen.
    static bool progressWindowShown()
    {
        // A window that is closed but not yet deleted is still listed among the top-level widgets,
        // hence the visibility test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmProgress*>(w) && w->isVisible())
                return true;
        return false;
    }

    // The block steps in the order they ran, without their six-character prefix: "Block 12"
    // becomes "12", and other steps are left out.
    QStringList blocks() const
    {
        QStringList out;
        for (const QString& s : steps)
            if (s.startsWith(QLatin1String("Block ")))
                out << s.mid(6);
        return out;
    }

    std::shared_ptr<zx::ScriptedPrompter> prompter;
    QString dir;
    fixtures::History history;
    bool useDefinitions = true;  // false: the additions of `history`
    ContactAnswer contact;
    QString failAt;
    QStringList steps, events;
    QList<int> bar;
    QList<qint32> pauses;
    QString finalMessage, progressCaption, dialogCaption, dialogText, dialogTypeAtOpen;
    qint32 dialogCountryAtOpen = 0;
    int dialogCountries = 0;
    bool okEnabled = false;

private:
    std::shared_ptr<zx::Prompter> oldPrompter;
    zxdatabase::WindowHook oldWindow;
    zxdatabase::PauseHook oldPause;
    zxdatabase::StepHook oldStep;
};

}  // namespace upgradetest
