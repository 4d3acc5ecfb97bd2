#include "cmnDbExecute.h"

#include "ZXError.h"

#include <QRegularExpression>
#include <QSet>

namespace cmnDbExecute {
namespace {

[[noreturn]] void fail(const QString& source, int line, const QString& what)
{
    zx::Raise(zx::err::InvalidProcedureCall,
              QStringLiteral("Command catalogue %1, line %2: %3").arg(source).arg(line).arg(what),
              QStringLiteral("cmnDbExecute - ParseCommandCatalogue"));
}

void finish(CommandDef& cmd, QList<CommandDef>& out, QSet<QString>& names, const QString& source)
{
    QString sql = cmd.sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    cmd.sql = sql.trimmed();
    if (cmd.sql.isEmpty())
        fail(source, cmd.line, QStringLiteral("command %1 has no SQL").arg(cmd.name));
    if (names.contains(cmd.name))
        fail(source, cmd.line, QStringLiteral("command %1 is defined twice").arg(cmd.name));
    names.insert(cmd.name);
    out.append(cmd);
}

}  // namespace

QList<CommandDef> ParseCommandCatalogue(const QString& text, const QString& source)
{
    static const QRegularExpression commandRe(QStringLiteral("^--\\s*@command\\s+(\\S+)\\s*$"));
    static const QRegularExpression paramRe(
        QStringLiteral("^--\\s*@param\\s+(\\S+)\\s+(int|text|atext|money|bool|timestamp)(?:\\((\\d+)\\))?\\s*$"));
    QList<CommandDef> out;
    QSet<QString> names;
    CommandDef current;
    bool open = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--"))) {
            if (const auto m = commandRe.match(trimmed); m.hasMatch()) {
                if (open)
                    finish(current, out, names, source);
                current = CommandDef{m.captured(1), QString(), {}, i + 1};
                open = true;
            } else if (trimmed.contains(QLatin1String("@param"))) {
                const auto p = paramRe.match(trimmed);
                if (!open || !p.hasMatch())
                    fail(source, i + 1, QStringLiteral("malformed parameter line"));
                const QString type = p.captured(2);
                const bool sized = type == QLatin1String("text") || type == QLatin1String("atext");
                if (sized != !p.captured(3).isEmpty())
                    fail(source, i + 1, QStringLiteral("text parameters take a size, others none"));
                if (!current.sql.trimmed().isEmpty())
                    fail(source, i + 1, QStringLiteral("parameters must come before the SQL"));
                current.params.append({p.captured(1), type, p.captured(3).toInt()});
            }
            continue;  // other comments
        }
        if (trimmed.isEmpty() && !open)
            continue;
        if (!open)
            fail(source, i + 1, QStringLiteral("SQL outside a command"));
        current.sql += line + QLatin1Char('\n');
    }
    if (open)
        finish(current, out, names, source);
    return out;
}

}  // namespace cmnDbExecute
