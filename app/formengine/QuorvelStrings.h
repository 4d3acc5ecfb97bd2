#pragma once
// The string table of the Quorvel program.
#include <QString>

class QWidget;

namespace quorvel {

// The program's name, as message titles and texts name it, and its maker's, as
// settings keys name it.
inline const QString ProductName = QStringLiteral("Quorvel");
inline const QString CompanyName = QStringLiteral("Zentorix");
// The program's string table.
inline const QString StringTableName = QStringLiteral("Quorvel");

// The maker's and the product's web addresses, and where support requests go:
// the about box, the Help menu and the support dialog all take them from here.
inline const QString MakerWebAddress = QStringLiteral("https://www.zentorix.example/");
inline const QString ProductWebAddress = QStringLiteral("https://www.zentorix.example/quorvel/");
inline const QString SupportEmailAddress = QStringLiteral("support@zentorix.example");

// The text of id; raises error 326 when the table lacks it.
QString GetResourceString(qint32 id);
// The text of id, or the empty text when the table lacks it (for the error
// reporter and the like, which must never fail on a missing text).
QString ResourceStringOrEmpty(qint32 id);
// The text of id with "~1" to "~3" filled.
QString Message(qint32 id, const QString& s1 = QString(), const QString& s2 = QString(),
                const QString& s3 = QString());
// Replaces the design-time string ids of window and its controls with their texts.
void LoadLocalizedResources(QWidget* window);

}  // namespace quorvel
