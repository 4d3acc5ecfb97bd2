#pragma once
// Machine settings and window placements, kept in INI files in the settings
// folder: root 1 is the user's own file (window placements), root 2 the
// machine-wide file (multi-user mode, database location, last login). Key
// paths and value names match without case, as in the registry.
// QUORVEL_CONFIG_DIR redirects the folder.
#include <QString>
#include <QVariant>
#include <memory>

class QSettings;

class RegistrySettings {
public:
    enum Root { UserRoot = 1, MachineRoot = 2 };
    enum ValueType { TextValue = 1, NumberValue = 4 };

    RegistrySettings();
    ~RegistrySettings();

    // Selects the key that GetValue and SetValue address. False for an unknown root.
    bool OpenKey(int root, const QString& path);
    // The stored value, or vDefault when there is none (or no key is open).
    QVariant GetValue(const QString& name, const QVariant& vDefault = QVariant()) const;
    // Stores a text (type 1) or a number (type 4; true and false become -1 and 0).
    bool SetValue(const QString& name, const QVariant& value, int type = TextValue);
    // True when the key can be read and written; with bCreate a missing key is made.
    bool KeyExists(int root, const QString& path, bool bCreate = true);

    // The settings folder in use, and the file behind a root.
    static QString ConfigFolder();
    static QString FileForRoot(int root);

private:
    static QString groupFor(const QString& path);
    // The stored spelling of a value name under the open key (any case), or the
    // name as written when it is not stored yet.
    QString storedKey(const QString& name) const;
    std::unique_ptr<QSettings> m_settings;
    QString m_group;
};
