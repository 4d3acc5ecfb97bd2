#include "DefinitionScreen.h"

#include "EngineServices.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "basListPrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

void RaiseNoControl(int i)
{
    zx::Raise(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i), quorvel::ProductName);
}

DefinitionScreen::DefinitionScreen(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

DefinitionScreen::~DefinitionScreen()
{
    if (basFormSetup::CurrentForm == this)
        basFormSetup::CurrentForm = nullptr;
}

void DefinitionScreen::setPObjectName(const QString& name)
{
    m_objectName = name;
    formengine::services().SetCurrentObjectName(name);
}

void DefinitionScreen::setPEditMode(int mode)
{
    m_editMode = mode;
    if (tbToolBar)
        basFormSetup::SetFormEditMode(*this, mode, pObjectName(), pAllowedActions(), std::nullopt, std::nullopt,
                                      CaptionTemplate());
}

QString DefinitionScreen::CaptionTemplate() const
{
    return Objects.isEmpty() ? QString() : Objects.first().CaptionText;
}

void DefinitionScreen::SetDataChangedFlag(int iControlIndex, bool bUpdateMode)
{
    if (iControlIndex < 0 || iControlIndex >= Fields.size())
        return;
    Fields[iControlIndex].DataChanged = true;
    if (bUpdateMode && pEditMode() == EditView)
        setPEditMode(EditEdit);
}

QString DefinitionScreen::Name() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

QWidget* DefinitionScreen::ScreenWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame;
    return window() == this ? static_cast<QWidget*>(this) : static_cast<QWidget*>(this);
}

void DefinitionScreen::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowTitle(caption);
}

QString DefinitionScreen::Caption()
{
    return windowTitle();
}

QWidget* DefinitionScreen::FieldControl(int i) const
{
    if (QWidget* w = txtData.value(i))
        return w;
    if (QWidget* w = cboData.value(i))
        return w;
    if (QWidget* w = chkData.value(i))
        return w;
    if (QWidget* w = dteData.value(i))
        return w;
    if (QWidget* w = memData.value(i))
        return w;
    if (QWidget* w = ogpData.value(i))
        return w;
    return nullptr;
}

bool DefinitionScreen::Load()
{
    if (m_loadTried)
        return m_loadResult;
    m_loadTried = true;
    basFormSetup::SetCurrentForm(this);
    basFormSetup::LoadFormResourceStrings(*this);
    m_loadResult = BuildScreen();
    m_loaded = m_loadResult;
    if (!m_loadResult) {
        // The builder has said why; the screen goes.
        QTimer::singleShot(0, this, [this] {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
                frame->close();
            else
                close();
        });
    }
    return m_loadResult;
}

bool DefinitionScreen::BuildRecordScreen(const RecordScreenPlan& plan)
{
    using namespace basFormSetup;
    if (plan.reports && !SetupFormReports(*this, pFormId()))
        return false;
    if (plan.toolbar) {
        if (!SetupFormToolbar(*this, HasReports))
            return false;
        placeToolbar();
        tbToolBar->show();
    }
    if (plan.objects && !SetupFormObjects(*this, Name(), pFormId()))
        return false;
    if (plan.formRow && !SetupForm(*this, pFormId(), DefaultFieldId))
        return false;
    if (plan.miscControls && !SetupFormMiscControls(*this, pFormId()))
        return false;
    if (plan.tabs && !SetupFormTabs(*this, Name(), pFormId()))
        return false;
    switch (plan.fields) {
    case RecordScreenPlan::Fields::None:
        break;
    case RecordScreenPlan::Fields::FirstObject:
        if (!SetupFormFields(*this, 0, plan.tabs ? 1 : 0))
            return false;
        break;
    case RecordScreenPlan::Fields::EveryObject:
        // An object without fields (a report's criteria that need none) has nothing to build.
        for (int o = 0; o < Objects.size(); ++o)
            if (FormObjectHasFields(*this, o) && !SetupFormFields(*this, o, plan.tabs ? 1 : 0))
                return false;
        break;
    }
    if (plan.list) {
        if (Objects.isEmpty())
            return false;
        if (!SetupFormList(*this, Name(), pFormId(), plan.list, Objects[0].SelectClause, 1, ListDescrFieldId))
            return false;
    }
    for (const GridPlan& g : plan.grids) {
        if (g.objectIndex < 0 || g.objectIndex >= Objects.size())
            return false;
        ObjectDef& o = Objects[g.objectIndex];
        if (!SetupFormGrid(*this, Name(), pFormId(), g.grid, o.SelectClause, o.OrderClause, GridMap, g.gridId))
            return false;
    }
    if (!Objects.isEmpty())
        setPObjectName(quorvel::ResourceStringOrEmpty(1200 + Objects[0].ResourceOffset));
    return true;
}

void DefinitionScreen::AddExtraControl(const QString& name, QWidget* control)
{
    m_extraControls.insert(name, control);
}

void DefinitionScreen::AddExtraFamily(const QString& name, QWidget* element0,
                                      std::function<QWidget*(QWidget* parent)> maker)
{
    ExtraFamily f;
    f.elements.insert(0, element0);
    f.maker = std::move(maker);
    m_extraFamilies.insert(name, f);
}

QWidget* DefinitionScreen::ExtraControl(const QString& name) const
{
    return m_extraControls.value(name);
}

QWidget* DefinitionScreen::ExtraElement(const QString& family, int index) const
{
    const auto it = m_extraFamilies.constFind(family);
    return it == m_extraFamilies.constEnd() ? nullptr : it->elements.value(index).data();
}

bool DefinitionScreen::HasExtraFamily(const QString& family) const
{
    return m_extraFamilies.contains(family);
}

QWidget* DefinitionScreen::CreateExtraElement(const QString& family, int index)
{
    auto it = m_extraFamilies.find(family);
    if (it == m_extraFamilies.end() || !it->elements.value(0))
        zx::Raise(340, QStringLiteral("Control array element '%1' doesn't exist").arg(family), quorvel::ProductName);
    if (it->elements.value(index))
        zx::Raise(360, QStringLiteral("Object already loaded"), quorvel::ProductName);
    QWidget* first = it->elements.value(0);
    QWidget* w = it->maker(first->parentWidget());
    w->setObjectName(QStringLiteral("%1_%2").arg(family).arg(index));
    w->setGeometry(first->geometry());
    w->hide();
    it->elements.insert(index, w);
    return w;
}

void DefinitionScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_watchingFrame) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            m_watchingFrame = true;
            connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { Activated(); });
        }
    }
    if (!m_loadTried)
        Load();
}

void DefinitionScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeToolbar();
}

void DefinitionScreen::placeToolbar()
{
    if (tbToolBar)
        tbToolBar->setGeometry(0, 0, width(), tbToolBar->sizeHint().height());
}

void DefinitionScreen::closeEvent(QCloseEvent* event)
{
    if (m_loaded && RememberWindowSize())
        basFormSetup::SetFormRegistrySettings(*this);
    QWidget::closeEvent(event);
}

void DefinitionScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        Activated();
    QWidget::changeEvent(event);
}

bool DefinitionScreen::event(QEvent* event)
{
    return QWidget::event(event);
}

void DefinitionScreen::Activated()
{
    if (!m_loaded)
        return;
    if (basFormSetup::CurrentForm && basFormSetup::CurrentForm->pInstance() == pInstance()
        && basFormSetup::CurrentForm == this)
        return;
    basFormSetup::SetCurrentForm(this);
    formengine::services().ScreenActivated(this);
    if (tbToolBar)
        basFormSetup::SetupMainMenuFromToolbar(*this, pObjectName());
}

QSize DefinitionScreen::PlaceChildWindow()
{
    QWidget* window = ScreenWindow();
    const QSize smallest = window->size();
    window->setMinimumSize(smallest);
    const QList<ScreenForm*> open = formengine::services().OpenScreens();
    qint64 loaded = open.size() + 1;  // the main window too
    if (!open.contains(this))
        ++loaded;
    const int offset = twips::ToPixels(int(150 * qMax<qint64>(0, loaded - 2)), this);
    window->move(offset, offset);
    if (RememberWindowSize())
        basFormSetup::GetFormRegistrySettings(*this, twips::Width(window), twips::Height(window));
    formengine::services().IncrementFormCount();
    m_counted = true;
    return smallest;
}

void DefinitionScreen::ReleaseFormCount()
{
    if (!m_counted)
        return;
    m_counted = false;
    try {
        formengine::services().DecrementFormCount();
    } catch (...) {
    }
}

void DefinitionScreen::RefreshFieldCombos()
{
    zx::BusyPointer busy;
    basFormSetup::LoadingControlsGuard filling;
    basFormSetup::Trap(pObjectName(), QStringLiteral("RefreshDataLists"), 1,
                       [&] { basFormActions::RefreshFormCombos(*this); });
}
