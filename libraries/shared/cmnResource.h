#pragma once
// String tables and the form-text localiser. Every deliverable carries its own
// table (data/strings/<deliverable>.txt, compiled in as :/strings/<deliverable>.txt)
// and reads only its own; windows hold string ids at design time and get their
// texts when they load.
#include <QString>
#include <functional>

class QWidget;
class QObject;

namespace cmnResource {

// Name of the dynamic property that holds a widget's design-time string id
// (Qt widgets have no tag of their own).
inline constexpr const char* TagProperty = "Tag";

// The string of id in the named deliverable's table. Raises error 326 when the
// table lacks the id.
QString GetResourceString(const QString& table, qint32 id);
// Whether the table has the id.
bool HasResourceString(const QString& table, qint32 id);

// Replaces the design-time ids of window and its controls with the table's texts.
// Reports nothing: a step that cannot be done leaves the design-time text.
// Every text set on a control (not the window's own caption) passes through
// filter first, when one is given.
using TextFilter = std::function<QString(const QString&)>;
void LoadLocalizedResources(QWidget* window, const QString& table, const TextFilter& filter = {});

// The kind name by which the localiser picks its rule for a control: "Label",
// "Menu", "TabStrip", "Toolbar", "ListView", else the Qt class name.
QString ControlKind(const QObject* control);

// Design value conversions of the localiser: whole-number conversion of the whole
// text (false when it is not a number), and the leading-number reading (0 when none).
bool ToWholeNumber(const QString& text, qint64& out);
qint64 LeadingNumber(const QString& text);

}  // namespace cmnResource
