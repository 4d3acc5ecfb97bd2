/*
 * Builds the program's global state by hand, then runs a real form on it. The constructor fills
 * the shared session, the form engine's service hooks and the prompter, and only then loads the
 * combo lists and the form, which run against that state. A failed load is thrown as a
 * runtime_error. The destructor closes the form before it withdraws the prompter.
 */
#pragma once
// What the customer screen's benchmarks share: the large generated database,
// the session the screen reads and the screen itself, loaded offscreen with
// its first search shown.
#include "AppDbSql.h"
#include "BareCommands.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "JetSqlFunctions.h"
#include "Prompter.h"
#include "Session.h"
#include "basFormSetup.h"
#include "frmMasterChildren.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

// The session on the database (generated first when missing) and the customer
// screen loaded on it, in VIEW with every active customer listed.
class CustomerScreenBench {
public:
    explicit CustomerScreenBench(QString dbPath)
    {
        // The returned path replaces the argument, so every later use opens the database that
        // GeneratedDatabase settled on.
        dbPath = GeneratedDatabase(dbPath, m_tmp.path());
        const QString binDir = QCoreApplication::applicationDirPath();
        basMain::SessionState& s = basMain::Session();
        s.sEdition = QStringLiteral("USA");
        s.iUserId = 1;
        s.objDefsSql = std::make_unique<DefsSql>();
        // Defs.db is looked up beside the executable, so the working directory does not matter.
        s.objDefsSql->DSNName(QDir(binDir).filePath(QStringLiteral("Defs.db")));
        s.objDefsSql->pEdition(QStringLiteral("USA"));
        s.objDefsSql->pMultiUserType(QStringLiteral("S"));
        s.objAppDbSql = std::make_unique<AppDbSql>();
        s.objAppDbSql->DSNName(dbPath);
        s.objGenericDbSql = std::make_unique<GenericDbSql>();
        formengine::services().SetStatusBarText = [](int, const QString&) {};
        // The main window's template toolbar the screen copies.
        for (const char* key : {"New", "Delete", "DefineFilter", "ApplyFilter", "Save", "Undo", "ReportCombo",
                                "Preview", "Print", "ReportSeperator"}) {
            // The toolbar is the parent and frees these actions.
            auto* a = new QAction(&m_templ);
            const bool separator = QByteArray(key) == "ReportSeperator";
            a->setData(QString::fromLatin1(key));
            a->setText(QString::fromLatin1(key));
            // Style is 3 for ReportSeperator and 0 for the other keys.
            a->setProperty("Style", separator ? 3 : 0);
            a->setSeparator(separator);
            m_templ.addAction(a);
        }
        formengine::services().TemplateToolBar = [this] { return &m_templ; };
        zx::SetPrompter(m_prompter);
        if (!basFormSetup::SetupComboLists())
            throw std::runtime_error("cannot load the combo lists");

        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        form->resize(1000, 700);
        if (!form->Load()) {
            std::string said;
            // The prompter's recorded messages go into the exception, one per line, since
            // offscreen nobody would see them.
            for (const auto& a : m_prompter->asked)
                said += "\n" + a.text.toStdString();
            throw std::runtime_error("the screen does not build" + said);
        }
        form->show();
        form->setPEditMode(EditView);
    }
    ~CustomerScreenBench()
    {
        form->setPDataEntered(false);
        form->close();
        delete form;
        // Withdrawn last, so a prompt raised while the form closes still reaches the scripted
        // prompter.
        zx::SetPrompter(nullptr);
    }
    // A copy would delete the same form twice, and the toolbar hook holds this object's address.
    CustomerScreenBench(const CustomerScreenBench&) = delete;
    CustomerScreenBench& operator=(const CustomerScreenBench&) = delete;

    sqlite3* db() const { return zx::SqliteHandle(quorveldbsql::DataEnv::instance().database()); }

    // Owned here and deleted by the destructor; callers only borrow it.
    frmMasterChildren* form = nullptr;

private:
    // Outlives the form, because members are destroyed after the destructor's body.
    QTemporaryDir m_tmp;
    QToolBar m_templ;
    std::shared_ptr<zx::ScriptedPrompter> m_prompter = std::make_shared<zx::ScriptedPrompter>();
};

}  // namespace bench
