// Letters: a letter's text, its merge parameters, the recipients of a mailout
// and the letters waiting to print.
#include "AppDbSql.h"
#include "AppDbSqlInternal.h"

#include "DataEnv.h"
#include "ZXError.h"

using quorveldbsql::DataEnv;
using namespace quorveldbsql;

namespace {

QString RequiredText(const QVariant& v)
{
    if (v.isNull())
        zx::Raise(94, QStringLiteral("Invalid use of Null"), QString());
    return v.toString();
}

// An end of a name range as the lists order names: a last and a first name.
// An empty end is no bound at all (both NULL): a fixed "zzzzzzzzzz" would leave
// out every name the desk's language sorts after it. A name a list shows is
// its customer's own last and first name; a text that names no customer reads
// as "last, first".
std::pair<QVariant, QVariant> NameBound(const QString& name)
{
    if (name.isEmpty())
        return {QVariant(), QVariant()};
    zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("SelectCustomerOfListName"), {name});
    if (!rs.eof()) {
        std::pair<QVariant, QVariant> end{rs.value(QStringLiteral("cstLName")).toString(),
                                          rs.value(QStringLiteral("cstFName")).toString()};
        rs.close();
        return end;
    }
    rs.close();
    const qsizetype comma = name.indexOf(QLatin1String(", "));
    if (comma < 0)
        return {name, QString()};
    return {name.left(comma), name.mid(comma + 2)};
}

}  // namespace

QString AppDbSql::GetLetterDetails(qint64 iLetterId, QString& sLetterName, QString& sEmailSubject)
{
    return zx::Guard(Source("GetLetterDetails"), [&] {
        zx::Recordset rs = Commands().ExecuteRecordset(QStringLiteral("GetLetterDetails"), {iLetterId});
        // No row fails the read; a letter needs its name and text.
        const QString name = RequiredText(rs.value(QStringLiteral("letName")));
        const QVariant subject = rs.value(QStringLiteral("letEmailSubject"));
        const QString text = RequiredText(rs.value(QStringLiteral("letText")));
        rs.close();
        sLetterName = name;
        sEmailSubject = subject.isNull() ? QString() : subject.toString();
        return text;
    });
}

zx::Recordset AppDbSql::SelectLetterParams(int iType)
{
    return zx::Guard(Source("SelectLetterParams"),
                     [&] { return Commands().ExecuteRecordset(QStringLiteral("SelectLetterParams"), {iType}); });
}

bool AppDbSql::ClearLetterPrint(qint64 iUserId)
{
    return zx::Guard(Source("ClearLetterPrint"), [&] {
        Commands().ExecuteAction(QStringLiteral("ClearLetterPrint"), {iUserId});
        return true;
    });
}

bool AppDbSql::InsertLetterPrint(qint64 iUserId, qint64 iCustId, qint64 iPetId, const QString& sLetterText)
{
    return zx::Guard(Source("InsertLetterPrint"), [&] {
        const qint64 rows =
            Commands().ExecuteAction(QStringLiteral("InsertLetterPrint"), {iUserId, iCustId, iPetId, sLetterText});
        if (rows != 1)
            quorveldbsql::RaiseString(11005, {}, QString());
        return true;
    });
}

zx::Recordset AppDbSql::GetSampleLetter()
{
    return zx::Guard(Source("GetSampleLetter"),
                     [&] { return Commands().ExecuteRecordset(QStringLiteral("GetSampleLetter")); });
}

zx::Recordset AppDbSql::GetLetterContents(int iType, int iMethod, const QString& sCustFrom, const QString& sCustTo)
{
    return zx::Guard(Source("GetLetterContents"), [&] {
        QString command;
        if (iType == 4)
            command = QStringLiteral("SelectCustLetterParams");
        else if (iType == 5)
            command = QStringLiteral("SelectPetLetterParams");
        else
            quorveldbsql::RaiseString(11201, {QString::number(iType)}, QString());
        const auto [fromLast, fromFirst] = NameBound(sCustFrom);
        const auto [toLast, toFirst] = NameBound(sCustTo);
        return Commands().ExecuteRecordset(command, {fromLast, fromFirst, toLast, toFirst, iMethod,
                                                     iMethod == 0 ? 99 : iMethod});
    });
}
