#pragma once
// The one error type of the system: number, description and source, as every
// library and program raises and reports them.
#include <QString>
#include <exception>
#include <string>

namespace zx {

class ZXError : public std::exception {
public:
    ZXError(qint32 number, QString description, QString source = QString());

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// Error numbers of the runtime that the system gives a meaning to.
namespace err {
constexpr qint32 OutOfMemory = 7;
constexpr qint32 InvalidProcedureCall = 5;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 ResourceNotFound = 326;
constexpr qint32 FileNotFound = 53;
}

// Throws a new error.
[[noreturn]] void Raise(qint32 number, const QString& description, const QString& source);

// Inside a catch block: raises the error being handled again with the number and
// description kept and the source replaced, as each level of a library relabels it.
// Errors that are not ours are turned into one (out of memory keeps its number 7).
[[noreturn]] void RaiseAgain(const QString& source);

// Runs f and relabels whatever it raises with source.
template <class F>
decltype(auto) Guard(const QString& source, F&& f)
{
    try {
        return f();
    } catch (...) {
        RaiseAgain(source);
    }
}

}  // namespace zx
