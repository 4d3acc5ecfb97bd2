#include "cmnResource.h"

#include "ZXError.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>

namespace cmnResource {
namespace {

using Table = QHash<qint32, QString>;

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == QLatin1Char('n')) out += QLatin1Char('\n');
            else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
            else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
            else out += n;
        } else {
            out += c;
        }
    }
    return out;
}

// Lines of "id<TAB>text"; blank lines and lines starting with "#" are skipped.
Table load(const QString& table)
{
    Table t;
    QFile f(QStringLiteral(":/strings/%1.txt").arg(table));
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QString all = QString::fromUtf8(f.readAll());
    for (const QString& raw : all.split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint32 id = line.left(tab).trimmed().toInt(&ok);
        if (ok)
            t.insert(id, unescape(line.mid(tab + 1)));
    }
    return t;
}

const Table& tableFor(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, Table> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, load(name));
    return it.value();
}

// The filter of the localisation under way (controls only).
thread_local const TextFilter* currentFilter = nullptr;

QString filtered(const QString& text)
{
    return currentFilter && *currentFilter ? (*currentFilter)(text) : text;
}

// The text for a design value read by whole-number conversion, if any.
bool lookupWhole(const QString& table, const QVariant& design, QString& text)
{
    qint64 id = 0;
    if (!design.isValid() || !ToWholeNumber(design.toString(), id))
        return false;
    if (!HasResourceString(table, qint32(id)))
        return false;
    text = filtered(GetResourceString(table, qint32(id)));
    return true;
}

// The text for a design value read by its leading number, only when above 0.
bool lookupLeading(const QString& table, const QVariant& design, QString& text)
{
    if (!design.isValid())
        return false;
    const qint64 id = LeadingNumber(design.toString());
    if (id <= 0 || !HasResourceString(table, qint32(id)))
        return false;
    text = filtered(GetResourceString(table, qint32(id)));
    return true;
}

template <class F>
void step(F&& f)
{
    try {
        f();
    } catch (...) {
        // Each step stands alone; a failed one leaves the design-time text.
    }
}

void localiseMenu(QMenu* menu, const QString& table)
{
    QString text;
    step([&] {
        if (lookupWhole(table, menu->title(), text))
            menu->setTitle(text);
    });
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu())
            continue;  // submenus are menus of their own
        step([&] {
            if (lookupWhole(table, a->text(), text))
                a->setText(text);
        });
    }
}

void localiseTabBar(QTabBar* bar, const QString& table)
{
    QString text;
    for (int i = 0; i < bar->count(); ++i) {
        step([&] {
            if (lookupWhole(table, bar->tabData(i), text))
                bar->setTabText(i, text);
        });
        step([&] {
            if (lookupWhole(table, bar->tabToolTip(i), text))
                bar->setTabToolTip(i, text);
        });
    }
}

void localiseToolBar(QToolBar* bar, const QString& table)
{
    QString text;
    for (QAction* a : bar->actions()) {
        step([&] {
            if (lookupWhole(table, a->toolTip(), text))
                a->setToolTip(text);
        });
    }
}

void localiseListView(QWidget* w, const QString& table)
{
    QString text;
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int c = 0; header && c < header->columnCount(); ++c)
            step([&] {
                if (lookupWhole(table, header->data(c, Qt::UserRole), text))
                    header->setText(c, text);
            });
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
        for (int c = 0; c < grid->columnCount(); ++c)
            step([&] {
                QTableWidgetItem* item = grid->horizontalHeaderItem(c);
                if (item && lookupWhole(table, item->data(Qt::UserRole), text))
                    item->setText(text);
            });
    }
}

void localiseOther(QWidget* w, const QString& table)
{
    QString text;
    step([&] {
        if (!lookupLeading(table, w->property(TagProperty), text))
            return;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(text);
        // Anything else has no caption to take the text.
    });
    step([&] {
        if (lookupLeading(table, w->toolTip(), text))
            w->setToolTip(text);
    });
}

}  // namespace

bool ToWholeNumber(const QString& input, qint64& out)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return false;
    // Halves go to the even number, as the whole-number conversion of the design values does.
    out = qint64(std::nearbyint(d));
    return true;
}

qint64 LeadingNumber(const QString& input)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d+)?)"));
    const auto m = re.match(input);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double d = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return 0;
    return qint64(std::nearbyint(d));
}

QString GetResourceString(const QString& table, qint32 id)
{
    const Table& t = tableFor(table);
    auto it = t.constFind(id);
    if (it == t.constEnd())
        throw zx::ZXError(zx::err::ResourceNotFound,
                          QStringLiteral("Resource with identifier '%1' not found").arg(id), table);
    return it.value();
}

bool HasResourceString(const QString& table, qint32 id)
{
    return tableFor(table).contains(id);
}

QString ControlKind(const QObject* control)
{
    if (qobject_cast<const QLabel*>(control)) return QStringLiteral("Label");
    if (qobject_cast<const QMenu*>(control)) return QStringLiteral("Menu");
    if (qobject_cast<const QTabBar*>(control)) return QStringLiteral("TabStrip");
    if (qobject_cast<const QToolBar*>(control)) return QStringLiteral("Toolbar");
    if (qobject_cast<const QTreeWidget*>(control) || qobject_cast<const QTableWidget*>(control))
        return QStringLiteral("ListView");
    return QString::fromLatin1(control->metaObject()->className());
}

void LoadLocalizedResources(QWidget* window, const QString& table, const TextFilter& filter)
{
    if (!window)
        return;
    QString text;
    step([&] {
        if (lookupWhole(table, window->property(TagProperty), text))
            window->setWindowTitle(text);
    });
    struct FilterScope {
        explicit FilterScope(const TextFilter* f) { currentFilter = f; }
        ~FilterScope() { currentFilter = nullptr; }
    } scope(&filter);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const QString kind = ControlKind(w);
        if (kind == QLatin1String("Label")) {
            auto* label = static_cast<QLabel*>(w);
            step([&] {
                if (lookupWhole(table, label->property(TagProperty), text))
                    label->setText(text);
            });
            step([&] {
                if (lookupWhole(table, label->toolTip(), text))
                    label->setToolTip(text);
            });
        } else if (kind == QLatin1String("Menu")) {
            localiseMenu(static_cast<QMenu*>(w), table);
        } else if (kind == QLatin1String("TabStrip")) {
            localiseTabBar(static_cast<QTabBar*>(w), table);
        } else if (kind == QLatin1String("Toolbar")) {
            localiseToolBar(static_cast<QToolBar*>(w), table);
        } else if (kind == QLatin1String("ListView")) {
            localiseListView(w, table);
        } else if (qobject_cast<QHeaderView*>(w) == nullptr) {
            localiseOther(w, table);
        }
    }
}

}  // namespace cmnResource
