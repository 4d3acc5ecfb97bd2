// Captions from the string table, and the window size each form id remembers.
#include "DbValue.h"
#include "DefinitionRow.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "QuorvelStrings.h"
#include "RegistrySettings.h"
#include "Twips.h"
#include "basFormSetup.h"
#include "cmnResource.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolBar>

namespace basFormSetup {

void LoadFormResourceStrings(QWidget& screen)
{
    cmnResource::LoadLocalizedResources(&screen, quorvel::StringTableName, &basMain::ReplaceCaptionPlaceholders);
}

QString FormRegistryKey(int iFormId)
{
    // Reading and saving both get their key here, so changing its form would orphan the sizes
    // already stored. Form 12 ends in "\Form12".
    return QStringLiteral("Software\\") + quorvel::CompanyName + QStringLiteral("\\") + quorvel::ProductName
           + QStringLiteral("\\Form") + QString::number(iFormId);
}

void GetFormRegistrySettings(DefinitionScreen& screen, qint64 iDefaultWidth, qint64 iDefaultHeight)
{
    Trap(QStringLiteral("basFormSetup"), QStringLiteral("GetFormRegistrySettings"), 1, [&] {
        const QString key = FormRegistryKey(screen.pFormId());
        RegistrySettings reg;
        // Without a key the window keeps its present size. The default width and height are used
        // only when the key exists but lacks that value.
        if (!reg.KeyExists(RegistrySettings::UserRoot, key, true))
            return;
        reg.OpenKey(RegistrySettings::UserRoot, key);
        // Every value is read before any is applied: a bad one applies none.
        // Read as stored, so a value that is no number is an error, not the default.
        const auto number = [&](const QString& name, qint64 dflt) {
            const QVariant v = reg.GetValue(name);
            return v.isValid() ? defread::ToWhole(v) : dflt;
        };
        const qint64 width = number(QStringLiteral("Width"), iDefaultWidth);
        const qint64 height = number(QStringLiteral("Height"), iDefaultHeight);
        const bool maximised = zx::DbValue::ToBool(reg.GetValue(QStringLiteral("Maximised"), false));
        QWidget* window = screen.ScreenWindow();
        // The normal size is set before maximising, so that restoring the window later has the
        // remembered size to go back to.
        window->resize(twips::ToPixels(width, window), twips::ToPixels(height, window));
        if (maximised)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    });
}

void PlaceOpenedScreen(DefinitionScreen& screen)
{
    QWidget* window = screen.ScreenWindow();
    // The present size becomes the smallest allowed, so any resizing to the remembered size must
    // be done before this call.
    window->setMinimumSize(window->size());
    const QList<ScreenForm*> open = formengine::services().OpenScreens();
    // The count comes out the same whether or not this screen is listed yet. With two others open,
    // loaded is 4 either way and the offset is 150 * 2 = 300 twips; the first screen gets 0.
    qint64 loaded = open.size() + 1;  // the main window too
    if (!open.contains(&screen))
        ++loaded;
    const int offset = twips::ToPixels(int(150 * qMax<qint64>(0, loaded - 2)), &screen);
    window->move(offset, offset);
}

QWidget* MakeReportsStrip(QLabel*& lblReports, QComboBox*& cboReports)
{
    // The strip is created without a parent, so it belongs to the caller until a layout takes it
    // in. The label and combo handed back are its children and are destroyed with it.
    auto* picReports = new QWidget;
    picReports->setObjectName(QStringLiteral("picReports"));
    auto* reportsLayout = new QHBoxLayout(picReports);
    reportsLayout->setContentsMargins(4, 0, 0, 0);
    lblReports = new QLabel(picReports);
    lblReports->setObjectName(QStringLiteral("lblReports"));
    cboReports = new QComboBox(picReports);
    cboReports->setObjectName(QStringLiteral("cboReports"));
    reportsLayout->addWidget(lblReports);
    reportsLayout->addWidget(cboReports, 1);
    picReports->hide();
    return picReports;
}

bool SeatReportsStrip(DefinitionScreen& screen, QToolBar* toolbar, QWidget* picReports, QLabel* lblReports)
{
    QAction* placeholder = ToolbarButton(screen, QStringLiteral("ReportCombo"));
    // The toolbar's ReportCombo action decides whether the strip is shown at all; false tells the
    // caller that it stayed hidden.
    if (!placeholder->isVisible()) {
        picReports->hide();
        return false;
    }
    if (QWidget* slot = toolbar->widgetForAction(placeholder)) {
        // Adding the strip to this layout also makes it a child of the slot, which then owns it.
        auto* layout = new QHBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(picReports);
    }
    lblReports->setText(quorvel::GetResourceString(1089));
    picReports->show();
    return true;
}

int FillReportList(const DefinitionScreen& screen, QComboBox* cboReports, int iObjectId)
{
    cboReports->clear();
    // A negative iObjectId lists the toolbar reports of all objects. The report id travels as item
    // data, because the visible name need not be unique.
    for (const ReportDef& r : screen.Reports)
        if (r.DisplayInToolbar && (iObjectId < 0 || r.ObjectId == iObjectId))
            cboReports->addItem(r.ReportName, QVariant(qlonglong(r.ReportId)));
    if (cboReports->count() > 0)
        cboReports->setCurrentIndex(0);
    return cboReports->count();
}

void SetFormRegistrySettings(DefinitionScreen& screen)
{
    // Nothing here may keep a screen from closing.
    try {
        const QString key = FormRegistryKey(screen.pFormId());
        RegistrySettings reg;
        // Sizes are saved only for a form whose key already exists; this method never creates one.
        if (!reg.KeyExists(RegistrySettings::UserRoot, key, true))
            return;
        reg.OpenKey(RegistrySettings::UserRoot, key);
        QWidget* window = screen.ScreenWindow();
        const Qt::WindowStates state = window->windowState();
        // A minimised window has no size worth remembering, so the stored values stay.
        if (state & Qt::WindowMinimized)
            return;
        if (state & Qt::WindowMaximized) {
            // Only the flag is written, which keeps the last normal width and height for when the
            // window is restored.
            reg.SetValue(QStringLiteral("Maximised"), true, RegistrySettings::NumberValue);
            return;
        }
        // Stored in twips, the unit GetFormRegistrySettings converts from.
        reg.SetValue(QStringLiteral("Width"), twips::Width(window), RegistrySettings::NumberValue);
        reg.SetValue(QStringLiteral("Height"), twips::Height(window), RegistrySettings::NumberValue);
        reg.SetValue(QStringLiteral("Maximised"), false, RegistrySettings::NumberValue);
    } catch (...) {
    }
}

}  // namespace basFormSetup
