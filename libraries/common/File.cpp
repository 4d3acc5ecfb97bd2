/*
 * Writes what is left of a recordset to disk as UTF-8 CSV, and closes folder paths with a slash.
 * Each record passes from the cursor through null conversion, regional text and quoting into one
 * line, which is written before the cursor moves on. The constructor and both operations run
 * inside zx::Guard under their own name, and rt::Fail raises its errors within that scope.
 */
#include "File.h"

#include "Common.h"
#include "Regional.h"
#include "RuntimeErrors.h"
#include "ZXError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Lib = QStringLiteral("ZXCommon - ");

// A value that holds the separator, a quote or a line break is quoted, so that no
// value can break a line or shift the columns of the file.
QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, so the outer ones stay single: He
    // said "hi" becomes "He said ""hi""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

File::File()
{
    zx::Guard(Lib + QStringLiteral("Class Initialize"), [&] { m_common = std::make_unique<Common>(); });
}

// Defined here because deleting m_common needs the complete Common, which the header only
// declares.
File::~File() = default;

bool File::WriteRecordsetToCSV(const QString& sFileName, zx::Recordset& rs)
{
    return zx::Guard(Lib + QStringLiteral("WriteRecordsetToCSV"), [&] {
        if (sFileName.isEmpty())
            zxcommon::rt::Fail(zxcommon::rt::PathNotFound, sFileName);
        const QFileInfo info(sFileName);
        if (!info.absoluteDir().exists())
            zxcommon::rt::Fail(zxcommon::rt::PathNotFound, sFileName);
        QFile out(sFileName);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            zxcommon::rt::Fail(zxcommon::rt::FileAccess, sFileName + QStringLiteral(" (") + out.errorString() + QLatin1Char(')'));

        const QLocale locale = zxcommon::regional::UserLocale();
        const int fields = rs.fieldCount();
        while (!rs.eof()) {
            QString line;
            for (int f = 0; f < fields; ++f) {
                if (f > 0)
                    line += QLatin1Char(',');
                const QVariant value = m_common->ConvertNull(rs.value(f), QString());
                line += CsvField(zxcommon::regional::GeneralText(value, locale));
            }
            line += QStringLiteral("\r\n");
            const QByteArray bytes = line.toUtf8();
            // A failure stops the loop before moveNext, so the cursor stays on the record whose
            // write reported it, and lines written earlier may remain in the file.
            if (out.write(bytes) != bytes.size())
                zxcommon::rt::Fail(zxcommon::rt::DeviceIO, sFileName + QStringLiteral(" (") + out.errorString() + QLatin1Char(')'));
            rs.moveNext();
        }
        // QFile buffers its writes, so a full disk may show up only here; without this check true
        // could be returned for data that never left the buffer.
        if (!out.flush())
            zxcommon::rt::Fail(zxcommon::rt::DeviceIO, sFileName + QStringLiteral(" (") + out.errorString() + QLatin1Char(')'));
        out.close();
        return true;
    });
}

QString File::CompleteFolderPath(const QString& sPath)
{
    return zx::Guard(Lib + QStringLiteral("CompleteFolderPath"), [&] {
        if (sPath.endsWith(QLatin1Char('/')))
            return sPath;
        return sPath + QLatin1Char('/');
    });
}
