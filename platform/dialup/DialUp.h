#pragma once
// Dial-up networking. These machines reach the network without dialling: there are
// no dial-up entries, the connection is always up, and a dial succeeds at once with
// a handle that hanging up gives back. Codes follow the dial-up API: 0 is success.
#include <QString>
#include <QStringList>

namespace dialup {

// The names of the dial-up entries of the phone book.
QStringList ListEntries();
// Whether the machine has a network connection up.
bool ConnectionActive();
// Dials entry; on success (0) handle holds the new connection, else 0.
qint32 Dial(const QString& entry, qint64& handle);
// Hangs the connection of handle up: 0, or 6 (invalid handle) for one not open.
qint32 HangUp(qint64 handle);
// How many dialled connections are open.
int OpenConnections();

}  // namespace dialup
