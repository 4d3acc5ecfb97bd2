#pragma once
// The central error reporter and the status bar text, which every part of the
// program uses; the program-wide combo-list table and the form engine's current
// screen.
#include "ZXError.h"

#include <QList>
#include <QString>
#include <functional>

class ScreenForm;

namespace basFormSetup {

// Error numbers the reporter gives a meaning to.
namespace errnum {
constexpr qint32 OutOfMemory = 7;
constexpr qint32 Silent = 364;     // logged, never shown
constexpr qint32 Ignored = 35613;  // no trace at all
}

// Tells the user about an error in a message box, writes it to the error log
// and, when byContinue is 0 (only its low 8 bits count), ends the program.
// Nothing that fails inside it ever reaches the caller.
void ReportError(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                 const QString& sProcedure, int byContinue);
void ReportError(const zx::ZXError& error, const QString& sModule, const QString& sProcedure, int byContinue);

// The error being handled, inside a catch block, as one of ours (an error of
// another kind gets its own number: 7 for lack of memory, else 5).
zx::ZXError CurrentError();

// Runs f; when it raises, the error is reported with sModule, sProcedure and
// byContinue, and false is returned. The end of the program is never caught.
bool Trap(const QString& sModule, const QString& sProcedure, int byContinue, const std::function<void()>& f);

// The box text of a reported error, as ReportError shows it.
QString ErrorBoxText(qint32 lNumber, const QString& sDescription, const QString& sSource, const QString& sModule,
                     const QString& sProcedure, bool bMayContinue);
// "Quorvel - Error".
QString ErrorBoxTitle();
// The version text of the error log: "2.71-USA-S".
QString ErrorLogVersionText();

// Sets the text of panel iPanel (1-based) of the main window's status bar. Raises
// when the panel, or the main window, does not exist.
void SetStatusBarText(int iPanel, const QString& sText);

// One row of the program's table of combo lists.
struct ComboListDef {
    int ComboListId = 0;
    QString CommandName;
    QString Parameter;
    bool IsGeneric = false;
    int NewFormId = -1;
    bool ExtraInfoRequired = false;
};
// Loaded once at start-up, in list id order.
extern QList<ComboListDef> ComboLists;
// Loads ComboLists from the definitions; true on success (errors are reported).
bool SetupComboLists();

// The screen the form engine works on.
extern ScreenForm* CurrentForm;
// Makes screen the current form; it stops being current when its window goes.
void SetCurrentForm(ScreenForm* screen);

}  // namespace basFormSetup
