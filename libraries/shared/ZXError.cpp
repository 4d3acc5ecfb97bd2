/*
 * Builds the system's error with its ready-made text, and turns whatever exception is being
 * handled into one under a new source.
 */
#include "ZXError.h"

#include <new>

namespace zx {

ZXError::ZXError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source))
{
    // Made from the members, as the parameters are moved from by now.
    m_what = QStringLiteral("%1 (%2): %3").arg(m_source).arg(m_number).arg(m_description).toStdString();
}

void Raise(qint32 number, const QString& description, const QString& source)
{
    throw ZXError(number, description, source);
}

void RaiseAgain(const QString& source)
{
    try {
        // With no exception being handled, this ends the program through std::terminate.
        throw;
    } catch (const ZXError& e) {
        throw ZXError(e.number(), e.description(), source);
    } catch (const std::bad_alloc&) {
        // Stands before std::exception, its base, which would otherwise catch it and give 5
        // instead of 7.
        throw ZXError(err::OutOfMemory, QStringLiteral("Out of memory"), source);
    } catch (const std::exception& e) {
        throw ZXError(err::InvalidProcedureCall, QString::fromUtf8(e.what()), source);
    } catch (...) {
        throw ZXError(err::InvalidProcedureCall, QStringLiteral("Unknown error"), source);
    }
}

}  // namespace zx
