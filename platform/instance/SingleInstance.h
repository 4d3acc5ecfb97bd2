#pragma once
// One running instance of a program per user: a lock file in the user's runtime
// folder, held while the program runs. The lock of a program that died without
// letting go (the process is gone) does not count and is taken over.
#include <QString>

// True when this process now holds the lock of name (or already held it); false
// while another running process holds it.
bool AcquireSingleInstance(const QString& name);
// Lets go of the lock of name; the lock is also let go when the process ends.
void ReleaseSingleInstance(const QString& name);
// The lock file of name.
QString SingleInstanceLockPath(const QString& name);
