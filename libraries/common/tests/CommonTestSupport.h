#pragma once
// Helpers of this library's tests.
#include <QLocale>
#include <QString>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Runs a test under a given default locale and puts the previous one back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

inline QLocale EnUs() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale DeDe() { return QLocale(QLocale::German, QLocale::Germany); }
