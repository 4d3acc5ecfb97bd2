#pragma once
// Named, parameterised SQL commands. A deliverable's catalogue is a text file
// (data/commands/<Deliverable>.sql, compiled in as :/commands/<Deliverable>.sql)
// of blocks:
//
//   -- @command SelectDaysAppts
//   -- @param dteAppt text(15)
//   -- @param unnamed int
//   SELECT ... WHERE aptDate >= ? AND aptGroomerId = ?
//
// A block runs from its "@command" line to the next one (or the end of the file);
// its "@param" lines declare the parameters in placeholder order, with the types
// int, text(n), atext(n), money, bool and timestamp. Other lines starting with
// "--" are comments. A trailing ";" is dropped.
#include <QList>
#include <QString>

namespace cmnDbExecute {

struct ParamDef {
    QString name;   // a label only; values bind by position
    QString type;   // "int", "text", "atext", "money", "bool", "timestamp"
    int size = 0;   // the n of text(n) and atext(n)
};

struct CommandDef {
    QString name;
    QString sql;
    QList<ParamDef> params;
    int line = 0;   // where the block starts, for messages
};

// Parses a catalogue. Raises a ZXError naming the line for a malformed block, an
// unknown parameter type or a name used twice.
QList<CommandDef> ParseCommandCatalogue(const QString& text, const QString& source = QString());

}  // namespace cmnDbExecute
