#pragma once
// Every message box, question and file prompt of the libraries and the data layer
// goes through this one interface, so that tests can answer them. The numbers
// follow the message-box conventions the rest of the system speaks.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace zx {

namespace mb {
// Buttons
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
// Icons
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
// Default button
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
// Answers
constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mb

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows text under title with the buttons and icon of style; returns the answer.
    virtual int Message(const QString& text, int style, const QString& title) = 0;
    // A file to open; empty when the user cancels. filter in Qt's form ("Text (*.txt)").
    virtual QString OpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The file to write, starting from path; the caller asks about an existing file.
    virtual QString SaveFile(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString ChooseFolder(const QString& caption, const QString& folder) = 0;
    // A colour, starting from initial; an invalid colour when the user cancels.
    virtual QColor ChooseColour(const QColor& initial, const QString& title) { (void)title; (void)initial; return {}; }
};

// The Qt implementation: QMessageBox and QFileDialog over the active window.
class QtPrompter : public Prompter {
public:
    int Message(const QString& text, int style, const QString& title) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString ChooseFolder(const QString& caption, const QString& folder) override;
    QColor ChooseColour(const QColor& initial, const QString& title) override;
};

// A prompter that answers from a script, for tests: each call records what was
// asked and takes the next queued answer (or the default answer when none is queued).
class ScriptedPrompter : public Prompter {
public:
    struct Asked {
        QString kind;  // "message", "open", "save", "folder", "colour"
        QString text;
        int style = 0;
        QString title;
        QString path;    // the file a save prompt proposed
        QString filter;  // and its file types
    };
    int Message(const QString& text, int style, const QString& title) override;
    QString OpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString ChooseFolder(const QString& caption, const QString& folder) override;
    QColor ChooseColour(const QColor& initial, const QString& title) override;

    QList<int> answers;        // message answers, taken from the front
    QStringList paths;         // file and folder answers, taken from the front
    QList<QColor> colours;     // colour answers (an invalid colour cancels); none queued cancels
    int defaultAnswer = mb::OK;
    QList<Asked> asked;
};

// The process-wide prompter; a QtPrompter until another is set.
Prompter& prompter();
// Replaces the prompter; returns the previous one so a test can put it back.
std::shared_ptr<Prompter> SetPrompter(std::shared_ptr<Prompter> p);

// Convenience for the common case. While a MessageHold is open, a plain
// message (OK only) waits for its release and answers OK; a question is asked.
int MsgBox(const QString& text, int style, const QString& title);

// While a unit of work holds the database's write lock, no box may wait for
// the user: every other workstation's write would wait on it and fail. Inside
// a hold, plain messages and the steps given to AfterHold wait, in order, until
// Release (called once the unit has ended); the outermost hold runs them then.
// A hold left without Release (an error leaving) drops what waits: the error
// leaving is the one to tell. The program's own thread only.
class MessageHold {
public:
    MessageHold();
    ~MessageHold();
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;
    void Release();

private:
    bool m_open = true;
};
// Whether a MessageHold is open.
bool MessagesHeld();
// Runs step now, or when the open holds are released.
void AfterHold(std::function<void()> step);

// From now on, while any modal box or dialog of the process waits for the user,
// the normal pointer shows, even when a busy pointer was set around the work that
// opened it; the busy pointer comes back when the dialog closes. Installed once
// by the programs at start and by the first box the Qt prompter shows; calling
// it again does nothing. Needs the QApplication.
void ShowNormalPointerInDialogs();

// The busy pointer for the length of a piece of work; nested guards and an
// error leaving the work both put the pointer back as it was.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace zx
