#pragma once
// Secrets a user keeps (the mail server password), in the desktop's secret
// service through QtKeychain under the service "Quorvel". Where no secret
// service answers, a secret lives in memory for the rest of the session only,
// never in a file or the database.
#include <QString>

namespace secrets {

// Stores value under key (replacing any earlier one). True when the secret
// service holds it; false when it is kept for this session only.
bool Write(const QString& key, const QString& value);
// The secret under key; empty when there is none.
QString Read(const QString& key);
// Forgets the secret under key, in the service and in the session.
void Remove(const QString& key);
// Whether the secret service failed to answer in this session, so secrets are
// kept in memory only.
bool SessionOnly();

}  // namespace secrets
