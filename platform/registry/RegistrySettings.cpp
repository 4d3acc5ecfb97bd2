/*
 * Stores named values in one of two INI files through QSettings, chosen by a root number and a
 * backslash-separated key path. OpenKey has to succeed first; until then GetValue gives the
 * default and SetValue returns false. Both pass through storedKey, which looks for a spelling
 * already in the file, so an update lands on the existing entry. KeyExists opens the file by
 * itself and leaves the open key alone.
 */
#include "RegistrySettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString RegistrySettings::ConfigFolder()
{
    const QString redirected = qEnvironmentVariable("QUORVEL_CONFIG_DIR");
    if (!redirected.isEmpty())
        return redirected;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorvel");
}

QString RegistrySettings::FileForRoot(int root)
{
    switch (root) {
    case UserRoot: return ConfigFolder() + QStringLiteral("/user.ini");
    case MachineRoot: return ConfigFolder() + QStringLiteral("/machine.ini");
    default: return QString();
    }
}

RegistrySettings::RegistrySettings() = default;
RegistrySettings::~RegistrySettings() = default;

// Empty parts are dropped, so leading, trailing and doubled separators do not matter:
// "\Software\\Main\" becomes "software/main".
QString RegistrySettings::groupFor(const QString& path)
{
    // Key paths are written with backslashes; case does not matter in them.
    QStringList parts = QDir::fromNativeSeparators(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')))
                            .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = p.toLower();
    return parts.join(QLatin1Char('/'));
}

QString RegistrySettings::storedKey(const QString& name) const
{
    // Key paths and value names match without case, as the registry's do; a file
    // written by hand may spell them either way, with backslashes or slashes.
    const QString wanted = m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
    // The exact spelling is tried first because the fallback folds every key in the file and takes
    // the first match.
    if (m_settings->contains(wanted))
        return wanted;
    const QString folded = groupFor(wanted);
    const QStringList keys = m_settings->allKeys();
    for (const QString& k : keys)
        if (groupFor(k) == folded)
            return k;
    return wanted;
}

bool RegistrySettings::OpenKey(int root, const QString& path)
{
    const QString file = FileForRoot(root);
    // An unknown root returns before any member changes, so a key opened earlier stays open.
    if (file.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    m_group = groupFor(path);
    return true;
}

QVariant RegistrySettings::GetValue(const QString& name, const QVariant& vDefault) const
{
    if (!m_settings)
        return vDefault;
    const QVariant v = m_settings->value(storedKey(name));
    if (!v.isValid())
        return vDefault;
    // Numbers come back as numbers when the caller's default is one.
    switch (vDefault.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // An Int default still yields a LongLong variant; text that is no whole number gives the
        // default.
        return ok ? QVariant(n) : vDefault;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : vDefault;
    }
    case QMetaType::Bool:
        // Any non-zero number counts as true, including the -1 that SetValue stores; unrecognised
        // text is false, not the default.
        return QVariant(v.toLongLong() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    default:
        return v;
    }
}

bool RegistrySettings::SetValue(const QString& name, const QVariant& value, int type)
{
    if (!m_settings)
        return false;
    const QString key = storedKey(name);
    if (type == NumberValue) {
        if (value.typeId() == QMetaType::Bool)
            m_settings->setValue(key, value.toBool() ? -1 : 0);
        else
            m_settings->setValue(key, value.toLongLong());
    } else {
        m_settings->setValue(key, value.toString());
    }
    // Writing out now lets the status below report a failed write to the caller.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool RegistrySettings::KeyExists(int root, const QString& path, bool bCreate)
{
    const QString file = FileForRoot(root);
    if (file.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings s(file, QSettings::IniFormat);
    if (!s.isWritable())
        return false;
    // The closing slash keeps Form7 from matching values stored under Form70.
    const QString group = groupFor(path) + QLatin1Char('/');
    bool exists = false;
    for (const QString& k : s.allKeys())
        exists = exists || groupFor(k).startsWith(group);
    // A missing key is made by the first value written under it.
    return exists || bCreate;
}
