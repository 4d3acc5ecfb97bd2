#include "DefinitionScreen.h"

#include "AppsCommon.h"
#include "Session.h"

#include "EngineServices.h"
#include "FlexGrid.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "ProgramExit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Twips.h"
#include "ZXError.h"
#include "basFormSetup.h"
#include "basFormActions.h"
#include "basFunctions.h"
#include "basListPrompt.h"
#include "cmnDbExecute.h"
#include "Common.h"
#include "DbTransaction.h"
#include "WidgetFactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QShortcutEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QAction>
#include <QToolBar>
#include <utility>

void RaiseNoControl(int i)
{
    zx::Raise(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i), quorvel::ProductName);
}

void RaiseMissingControl(bool bStillToMake, int i)
{
    if (bStillToMake)
        zx::Raise(basFormSetup::errnum::Ignored, QString(), quorvel::ProductName);
    RaiseNoControl(i);
}

namespace {

// A screen's buttons take their access keys (Alt and a letter) before the main
// window's menus while the focus is in the screen, as a dialog's buttons do:
// where Qt finds the key ambiguous (a menu title and a button share it), the
// one shown, enabled button of the focused screen with that key is pressed,
// whichever of them Qt handed the key to. Elsewhere, and where no button or
// several of the screen's have the key, Qt's own handling stands. Watches the
// whole program, installed once before any menu's own passing watch, which so
// still sees the key end the menu bar's Alt handling.
class ScreenAccessKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous() || shortcut->key().count() != 1
            || shortcut->key()[0].keyboardModifiers() != Qt::AltModifier)
            return false;
        DefinitionScreen* screen = nullptr;
        for (QWidget* w = QApplication::focusWidget(); w && !screen; w = w->parentWidget())
            screen = qobject_cast<DefinitionScreen*>(w);
        if (!screen)
            return false;
        QAbstractButton* only = nullptr;
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || b->window() != screen->window()
                || QKeySequence::mnemonic(b->text()) != shortcut->key())
                continue;
            if (only)
                return false;
            only = b;
        }
        if (!only)
            return false;
        only->animateClick();
        return true;
    }
};

}  // namespace

DefinitionScreen::DefinitionScreen(QWidget* parent) : QWidget(parent)
{
    static QPointer<ScreenAccessKeys> accessKeys;
    if (!accessKeys) {
        accessKeys = new ScreenAccessKeys(qApp);
        qApp->installEventFilter(accessKeys);
    }
    setAttribute(Qt::WA_DeleteOnClose);
    // The pointer over the screen itself puts "Ready." back.
    setMouseTracking(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { paintEntryFocus(now); });
}

DefinitionScreen::~DefinitionScreen()
{
    // The field controls outlive this part of the screen: their last events
    // (the focus leaving a control being deleted) find no handler.
    delete m_fieldFilter;
    m_fieldFilter = nullptr;
    // Nor is the focus colour's watch: hiding the controls moves the focus
    // while only the widget is left of this screen.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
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

QWidget* DefinitionScreen::MadeFieldControl(int i) const
{
    for (QWidget* w : {static_cast<QWidget*>(txtData.made(i)), static_cast<QWidget*>(cboData.made(i)),
                       static_cast<QWidget*>(chkData.made(i)), static_cast<QWidget*>(dteData.made(i)),
                       static_cast<QWidget*>(memData.made(i)), static_cast<QWidget*>(ogpData.made(i))})
        if (w)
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
    {
        basFormSetup::ScreenLoadScope loading;
        // The lists a screen is built with are read as one state of the file,
        // under one read lock.
        DbReadSnapshot reads;
        m_loadResult = BuildScreen();
        if (loading.HitLock()) {
            // Half a screen is no use: it says why and goes.
            m_loadResult = false;
            zx::MsgBox(quorvel::Message(8073), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
        }
    }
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
        for (int o = 0; o < Objects.size(); ++o) {
            if (!FormObjectHasFields(*this, o))
                continue;
            const int tab = plan.tabs ? 1 : 0;
            if (o > 0 && plan.laterObjectsControlsLater) {
                const int first = NextControlIndex;
                if (!SetupFormFieldTable(*this, o, tab))
                    return false;
                m_pendingFieldControls.append({o, first, tab});
            } else if (!SetupFormFields(*this, o, tab)) {
                return false;
            }
        }
        if (!m_pendingFieldControls.isEmpty())
            m_focusMark = lastInFocusOrder();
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
    // The document area maximises a window that opens while the active one is
    // maximised; the placement below is of the normal window, and the state
    // comes back whole after it.
    const bool opensMaximised = window->windowState() & Qt::WindowMaximized;
    if (opensMaximised) {
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        window->resize(smallest);
    }
    basFormSetup::PlaceOpenedScreen(*this);
    if (RememberWindowSize())
        basFormSetup::GetFormRegistrySettings(*this, twips::Width(window), twips::Height(window));
    KeepInsideWorkArea(opensMaximised);
    formengine::services().IncrementFormCount();
    m_counted = true;
    // Never smaller than its design, unless the work area is.
    const QRect area = WorkArea();
    return area.isValid() ? smallest.boundedTo(area.size()) : smallest;
}

QRect DefinitionScreen::WorkArea()
{
    QWidget* window = ScreenWindow();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window); frame && frame->mdiArea())
        return frame->mdiArea()->viewport()->rect();
    if (window->isWindow() && window->screen())
        return window->screen()->availableGeometry();
    return window->parentWidget() ? window->parentWidget()->rect() : QRect();
}

void DefinitionScreen::KeepInsideWorkArea(bool bMaximise)
{
    QWidget* window = ScreenWindow();
    // A maximised window is placed as a normal one, then maximised again.
    const bool maximised = bMaximise || (window->windowState() & Qt::WindowMaximized);
    if (window->windowState() & Qt::WindowMaximized)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    const QRect area = WorkArea();
    if (area.isValid()) {
        // A window larger than the area takes the area's size; its smallest
        // size follows, so a cascade or a drag cannot push it past again.
        const QSize room = area.size();
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        const QSize size = window->size().boundedTo(room);
        QPoint at = window->pos();
        at.setX(qBound(area.left(), at.x(), area.left() + room.width() - size.width()));
        at.setY(qBound(area.top(), at.y(), area.top() + room.height() - size.height()));
        window->setGeometry(QRect(at, size));
    }
    if (maximised)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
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

void DefinitionScreen::SystemConfigChanged()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("SystemConfigChanged"), 1,
                       [&] { basMain::RefreshCaptionPlaceholders(this); });
}

void DefinitionScreen::RefreshFieldCombos()
{
    zx::BusyPointer busy;
    basFormSetup::LoadingControlsGuard filling;
    basFormSetup::Trap(pObjectName(), QStringLiteral("RefreshDataLists"), 1,
                       [&] { basFormActions::RefreshFormCombos(*this); });
}

// ---------------------------------------------------------------------------
// Field events

namespace {

bool isLocked(const QWidget* w)
{
    if (auto* t = qobject_cast<const QLineEdit*>(w))
        return t->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    return w->property("Locked").toBool();
}

// The focus moving into a combo's own list or to another window (a message
// box, another program) leaves the field where it is.
bool focusStaysInField(const QFocusEvent* event)
{
    return event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
}

// Whether w is the control or one of its parts, its own windows (a combo's
// drop-down list) included.
bool partOf(const QWidget* control, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w == control)
            return true;
    return false;
}

// A frame in the text colour over the edge of a list that has the focus and
// does not show it itself (a list of the screen's own, a month calendar): a
// child of the list above its contents, as large as the list, which lets every
// click through.
class FocusRing : public QWidget {
public:
    FocusRing() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void showOn(QWidget* list)
    {
        if (parentWidget() != list) {
            if (parentWidget())
                parentWidget()->removeEventFilter(this);
            setParent(list);
            list->installEventFilter(this);
        }
        setGeometry(list->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Text), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// One focus at a time: one frame serves every screen.
QPointer<FocusRing> focusRing;

class FieldEventFilter : public QObject {
public:
    FieldEventFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override { return m_handler(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_handler;
};

}  // namespace

int DefinitionScreen::KeyAscii(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return (key->modifiers() & Qt::ControlModifier) ? 10 : 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = key->text();
    if (text.isEmpty())
        return 0;
    // The whole character: a letter beyond 16 bits (an emoji) comes as a pair.
    char32_t c = text.at(0).unicode();
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        c = QChar::surrogateToUcs4(text.at(0), text.at(1));
    if (c < 32)
        return 0;  // shortcuts (Ctrl+C...) are not typed characters
    return int(c);
}

QString DefinitionScreen::KeyText(int keyAscii)
{
    const char32_t c = char32_t(keyAscii);
    return QString::fromUcs4(&c, 1);
}

void DefinitionScreen::WireFieldEvents(int from)
{
    if (!m_fieldFilter) {
        m_fieldFilter = new FieldEventFilter(this, [this](QObject* w, QEvent* e) { return fieldEvent(w, e); });
        // The focus may leave a field without its leaving being told (moved
        // while a message box was up): the colour goes as the focus lands elsewhere.
        connect(qApp, &QApplication::focusChanged, this, [this] { dropStaleFocusColour(); });
    }
    for (int i = qMax(from, 0); i < Fields.size(); ++i) {
        QWidget* w = MadeFieldControl(i);
        if (!w)
            continue;
        w->installEventFilter(m_fieldFilter);
        // A memo's context menu comes to its viewport.
        if (QPlainTextEdit* mem = memData.made(i))
            mem->viewport()->installEventFilter(m_fieldFilter);
        // Keys sent to a combo's edit field directly are the combo's.
        if (QComboBox* cbo = cboData.made(i); cbo && cbo->lineEdit())
            cbo->lineEdit()->installEventFilter(m_fieldFilter);
        // A date refused on a tab not shown brings its tab forward.
        if (NullableDateTimeEdit* date = dteData.made(i))
            connect(date, &NullableDateTimeEdit::showWanted, this, [this, i] { basFormActions::ShowFieldTab(*this, i); });
        if (QLineEdit* box = txtData.made(i)) {
            WidgetFactory::InstallKeyRule(box, [this, i](int& keyAscii, const QString& sText) {
                // A typed key has been ruled on before it was inserted.
                return m_keyRuled || FilterFieldKey(i, keyAscii, sText);
            });
            if (Fields[i].DataType == DbType::Number)
                WidgetFactory::SayWholeNumbersOnly(box, [this, i] { return basFormActions::FieldCaption(*this, i); });
            if (Fields[i].DataType == DbType::Time)
                WidgetFactory::SayInvalidTimes(box);
            WidgetFactory::SetPasteHandler(box, [this, i](QClipboard::Mode mode) { return PasteIntoField(i, mode); });
        }
    }
}

bool DefinitionScreen::MakePendingFieldControls()
{
    if (m_pendingFieldControls.isEmpty())
        return true;
    if (m_pendingRefused)
        return false;
    // Taken first: a message while they are made must not make them again.
    QList<PendingFieldControls> pending = std::exchange(m_pendingFieldControls, {});
    const int from = pending.first().first;
    // New controls join the end of the focus order; what the screen made after
    // the fields is moved back behind them, as if they had all been built at once.
    QList<QPointer<QWidget>> later;
    if (QWidget* mark = m_focusMark)
        for (QWidget* w = mark->nextInFocusChain(); w != mark && w != window(); w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
                later << w;
    qsizetype made = 0;
    bool busy = false;
    {
        // A list read refused by another program's lock is noted, not reported
        // on its own: the busy database is said once below.
        basFormSetup::ScreenLoadScope loading;
        for (; made < pending.size(); ++made) {
            const PendingFieldControls& p = pending.at(made);
            if (!basFormSetup::SetupFormFieldControls(*this, p.object, p.tab, p.first) || loading.HitLock()) {
                // Half an object is no use: what it made goes, and it waits
                // with the objects after it for the next need.
                dropFieldControls(p.object, p.first);
                busy = loading.HitLock();
                break;
            }
        }
    }
    if (made < pending.size())
        m_pendingFieldControls = pending.mid(made);
    if (made > 0) {
        if (QWidget* last = lastInFocusOrder(); last && !later.isEmpty())
            for (const QPointer<QWidget>& w : later)
                if (w) {
                    QWidget::setTabOrder(last, w);
                    last = w;
                }
        FieldControlsMade(from);
    }
    if (m_pendingFieldControls.isEmpty())
        return true;
    m_pendingRefused = true;
    if (busy)
        zx::MsgBox(quorvel::Message(8073), zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
    // Tried again at the next need, once what this event does is over.
    QTimer::singleShot(0, this, [this] { m_pendingRefused = false; });
    return false;
}

void DefinitionScreen::dropFieldControls(int o, int first)
{
    for (int i = qMax(first, 0); i < Fields.size(); ++i) {
        if (Fields.at(i).ObjectIndex != o)
            continue;
        for (QWidget* w : {static_cast<QWidget*>(txtData.take(i)), static_cast<QWidget*>(cboData.take(i)),
                           static_cast<QWidget*>(chkData.take(i)), static_cast<QWidget*>(dteData.take(i)),
                           static_cast<QWidget*>(memData.take(i)), static_cast<QWidget*>(ogpData.take(i)),
                           static_cast<QWidget*>(lblData.take(i)), static_cast<QWidget*>(btnData.take(i))})
            delete w;
        ogpButtons.remove(i);  // the group box owned it
        for (auto it = optData.begin(); it != optData.end();)
            it = it.key() / 10 == i ? optData.erase(it) : std::next(it);
    }
}

QWidget* DefinitionScreen::lastInFocusOrder() const
{
    // New widgets join the end of their window's focus order.
    for (QWidget* w = window()->previousInFocusChain(); w != window(); w = w->previousInFocusChain())
        if (isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

void DefinitionScreen::WireFieldButtons(int from)
{
    for (auto it = std::as_const(btnData).lowerBound(from); it != btnData.cend(); ++it) {
        const int i = it.key();
        QPushButton* button = it.value();
        connect(button, &QPushButton::clicked, this, [this, i, button] {
            basFormSetup::Trap(pObjectName(), QStringLiteral("btnData Click"), 1, [&] {
                basFunctions::DoButtonFunction(*this, button->property("Tag").toString(), i, QString());
            });
        });
    }
}

bool DefinitionScreen::ScreenKeyPress(const QKeyEvent* key)
{
    const int keyAscii = KeyAscii(key);
    if (keyAscii == 0 || keyAscii == 9)
        return false;
    if (keyAscii == 13) {
        const int mode = pEditMode();
        const QString action = mode == EditNew || mode == EditEdit ? QStringLiteral("Save")
                               : mode == EditSearch                ? QStringLiteral("ApplyFilter")
                                                                   : QString();
        // Queued so the key's own handling ends before the record moves on.
        if (!action.isEmpty())
            QMetaObject::invokeMethod(
                this,
                [this, action] {
                    // What Tab would refuse or ask about is never saved unseen.
                    if (action == QLatin1String("Save") && !CheckFocusedField())
                        return;
                    formengine::services().DoFormAction(action, QString());
                },
                Qt::QueuedConnection);
        return true;
    }
    setPDataEntered(true);
    return false;
}

namespace {

// Whether a combo holds what it shows: the entry whose text it shows, or no
// entry when it shows nothing.
bool holdsWhatItShows(const QComboBox* cbo)
{
    const int k = cbo->currentIndex();
    if (cbo->currentText().trimmed().isEmpty())
        return k < 0 || cbo->itemText(k).trimmed().isEmpty();
    return k >= 0 && cbo->itemText(k) == cbo->currentText();
}

}  // namespace

bool DefinitionScreen::CheckFocusedField()
{
    const int i = FieldIndexOf(QApplication::focusWidget());
    if (i < 0 || i >= Fields.size() || !FieldEventsLive())
        return true;
    switch (Fields.at(i).ControlType) {
    case CtlType::Text: {
        QLineEdit* box = txtData.value(i);
        return !box || basFormActions::ValidateEnteredText(*this, box) == 0;
    }
    case CtlType::Combo: {
        QComboBox* cbo = cboData.value(i);
        if (!cbo)
            return true;
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData LostFocus"), 1, [&] { cboDataLostFocus(i); });
        KeepFocusColour();
        return holdsWhatItShows(cbo);
    }
    default: return true;
    }
}

bool DefinitionScreen::CheckListFields(const QString& sViewTable)
{
    const int focused = FieldIndexOf(QApplication::focusWidget());
    for (int i = 0; i < Fields.size(); ++i) {
        const FieldDef& f = Fields.at(i);
        // Time lists take any time typed: the save checks those itself.
        if (f.ControlType != CtlType::Combo || f.DataType == DbType::Time || f.ViewTable != sViewTable
            || (i != focused && !f.DataChanged))
            continue;
        QComboBox* cbo = cboData.value(i);
        if (!cbo || holdsWhatItShows(cbo))
            continue;
        // As the focus leaving it would: a text that names an entry in another
        // case selects it, any other is refused or offered to the list.
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData LostFocus"), 1, [&] { cboDataLostFocus(i); });
        if (holdsWhatItShows(cbo)) {
            KeepFocusColour();
            continue;
        }
        // Refused, answered No, or handed to another screen: nothing is written
        // and the text stays for the user to mend.
        basFormActions::SetControlFocus(*this, i, CtlType::Combo);
        if (cbo->hasFocus())
            SetFocusColour(i, true);
        return false;
    }
    return true;
}

bool DefinitionScreen::PasteIntoField(int i, QClipboard::Mode mode)
{
    QLineEdit* box = txtData.value(i);
    QPlainTextEdit* mem = memData.value(i);
    if ((!box && !mem) || i < 0 || i >= Fields.size())
        return false;
    if ((box && box->isReadOnly()) || (mem && mem->isReadOnly()))
        return false;
    bool pasted = false;
    basFormSetup::Trap(pObjectName(), mem ? QStringLiteral("memData KeyPress") : QStringLiteral("txtData KeyPress"), 1,
                       [&] {
        const QString clip = QGuiApplication::clipboard()->text(mode);
        if (!cmnDbExecute::StorableText(clip)) {
            zx::MsgBox(cmnDbExecute::UnstorableTextMessage(), zx::mb::Information, quorvel::ProductName);
            return;
        }
        // An amount copied with its symbol and grouping ("$1,234.55") is read
        // as the box's text is read when it is left; what is no amount is said.
        QString amount;
        const WidgetFactory::PastedAmount kind = box && Fields.at(i).DataType == DbType::Money
                                                     ? WidgetFactory::ReadPastedAmount(box, clip, amount)
                                                     : WidgetFactory::PastedAmount::AsTyped;
        if (kind == WidgetFactory::PastedAmount::NoAmount) {
            WidgetFactory::RefusePastedAmount(box, basFormActions::FieldCaption(*this, i));
            return;
        }
        int maxLength = Fields.at(i).MaxChars;
        if (maxLength <= 0 && box && box->maxLength() < 32767)
            maxLength = box->maxLength();
        // What stays of the text once the paste replaced the selection.
        const qsizetype kept = box ? box->text().size() - box->selectedText().size()
                                   : mem->toPlainText().size() - mem->textCursor().selectedText().size();
        const qsizetype after = kind == WidgetFactory::PastedAmount::Amount ? amount.size() : kept + clip.size();
        if (maxLength > 0 && after > maxLength) {
            zx::MsgBox(quorvel::Message(5081, QString::number(maxLength)), zx::mb::Information, quorvel::ProductName);
            return;
        }
        if (kind == WidgetFactory::PastedAmount::Amount) {
            box->selectAll();
            box->insert(amount);
        } else if (box) {
            WidgetFactory::InsertPasted(box, clip, mode);
        } else {
            mem->paste();
        }
        pasted = true;
    });
    return pasted;
}

namespace {

void showReady()
{
    try {
        basFormSetup::SetStatusBarText(1, formengine::Session().sReadyText);
    } catch (const zx::ProgramExited&) {
        throw;
    } catch (...) {
    }
}

}  // namespace

void DefinitionScreen::mouseMoveEvent(QMouseEvent* event)
{
    showReady();
    QWidget::mouseMoveEvent(event);
}

void DefinitionScreen::WireToolbar()
{
    if (!tbToolBar)
        return;
    // A button's text in the status bar goes when the pointer leaves the toolbar.
    tbToolBar->installEventFilter(new FieldEventFilter(tbToolBar, [](QObject*, QEvent* e) {
        if (e->type() == QEvent::Leave)
            showReady();
        return false;
    }));
    for (QAction* a : tbToolBar->actions()) {
        const QString key = a->data().toString();
        connect(a, &QAction::triggered, this, [key] { formengine::services().DoFormAction(key, QString()); });
        connect(a, &QAction::hovered, this, [a] {
            try {
                basFormSetup::SetStatusBarText(1, a->isEnabled() && !a->toolTip().isEmpty()
                                                      ? a->toolTip()
                                                      : formengine::Session().sReadyText);
            } catch (...) {
            }
        });
    }
}

bool DefinitionScreen::TxtKeyPressRule(int, int&, bool&)
{
    return true;
}

void DefinitionScreen::GotFocusRule(int) {}

bool DefinitionScreen::CboLostFocusRule(int, bool)
{
    return true;
}

bool DefinitionScreen::KeyTyped(int i)
{
    if (i < 0 || i >= Fields.size())
        return true;
    if (!Fields[i].IsReadOnly && pEditMode() == EditView)
        setPEditMode(EditEdit);
    Fields[i].DataChanged = true;
    return true;
}

bool DefinitionScreen::FilterFieldKey(int i, int& keyAscii, const QString& sCurrentText)
{
    if (keyAscii == 8 || keyAscii == 9)
        return true;
    if (i < 0 || i >= Fields.size())
        return false;
    bool handled = false;
    if (!TxtKeyPressRule(Fields[i].FieldId, keyAscii, handled))
        return keyAscii != 0;
    if (keyAscii != 0 && !handled) {
        using WidgetFactory::KeyFilter;
        switch (Fields[i].DataType) {
        case DbType::Number: WidgetFactory::FilterKey(KeyFilter::WholeNumber, keyAscii, sCurrentText); break;
        case DbType::Date: WidgetFactory::FilterKey(KeyFilter::Date, keyAscii, sCurrentText); break;
        case DbType::Time: WidgetFactory::FilterKey(KeyFilter::Time, keyAscii, sCurrentText); break;
        case DbType::Money: WidgetFactory::FilterKey(KeyFilter::Currency, keyAscii, sCurrentText); break;
        default: break;
        }
    }
    return keyAscii != 0;
}

int DefinitionScreen::FieldIndexOf(const QObject* watched) const
{
    for (const QObject* o = watched; o && o != this; o = o->parent()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (!w)
            continue;
        const QVariant index = w->property("ControlIndex");
        if (index.isValid() && MadeFieldControl(index.toInt()) == w)
            return index.toInt();
    }
    return -1;
}

void DefinitionScreen::SetFocusColour(int i, bool focused)
{
    // One field at a time shows the focus colour: a field the focus left
    // without its leaving running to the end (a question answered while the
    // focus moved on) gives it up to the next.
    if (focused && m_focusColoured >= 0 && m_focusColoured != i) {
        const int before = m_focusColoured;
        m_focusColoured = -1;
        SetFocusColour(before, false);
    }
    if (focused)
        m_focusColoured = i;
    else if (m_focusColoured == i)
        m_focusColoured = -1;
    QWidget* w = FieldControl(i);
    if (!w || i >= Fields.size() || Fields[i].DataType == DbType::Colour)
        return;  // a colour field shows its value as its colour
    const CtlType type = Fields[i].ControlType;
    const QColor current = basFormSetup::OptionColour(formengine::Session().optCurrentColour);
    QPalette p = w->palette();
    if (type == CtlType::Check) {
        p.setColor(QPalette::Window, focused ? current : w->style()->standardPalette().color(QPalette::Button));
        w->setPalette(p);
        w->setAutoFillBackground(true);
        return;
    }
    if ((type != CtlType::Text && type != CtlType::Combo && type != CtlType::Memo) || isLocked(w))
        return;
    p.setColor(QPalette::Base, focused ? current : w->style()->standardPalette().color(QPalette::Base));
    w->setPalette(p);
}

void DefinitionScreen::dropStaleFocusColour()
{
    if (m_focusColoured < 0)
        return;
    QWidget* control = FieldControl(m_focusColoured);
    QWidget* now = QApplication::focusWidget();
    // A message box or a drop-down over the screen has not taken the focus
    // from it yet: the field gets it back when they close.
    if (!control || !now || now->window() != control->window() || partOf(control, now))
        return;
    SetFocusColour(m_focusColoured, false);
}

void DefinitionScreen::paintEntryFocus(QWidget* now)
{
    const auto paint = [](QWidget* w, bool focused) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, focused ? basFormSetup::OptionColour(formengine::Session().optCurrentColour)
                                           : w->style()->standardPalette().color(QPalette::Base));
        w->setPalette(p);
    };
    // The colour stays while a message box or a drop-down has the focus.
    if (QWidget* before = m_focusColouredEntry; before && now && now->window() == before->window()
                                                 && !partOf(before, now)) {
        m_focusColouredEntry = nullptr;
        paint(before, false);
    }
    // A list shows the focus by a frame: a grid draws its own on its current row.
    FocusRing* ring = focusRing;
    if (ring && ring->isVisible() && now && now->window() == window() && now != ring->parentWidget())
        ring->hide();
    if (auto* list = qobject_cast<QAbstractItemView*>(now); list && !qobject_cast<FlexGrid*>(list) && isAncestorOf(list)) {
        if (!ring)
            focusRing = ring = new FocusRing;
        ring->showOn(list);
        return;
    }
    // A date field's text takes no field events of its own (they go to the
    // box around it): it is coloured here as the other entries are.
    const int field = now ? FieldIndexOf(now) : -1;
    const bool dateText = field >= 0 && dteData.made(field) && qobject_cast<QLineEdit*>(now);
    if (!now || now == m_focusColouredEntry || !isAncestorOf(now) || (field >= 0 && !dateText) || isLocked(now))
        return;
    auto* combo = qobject_cast<QComboBox*>(now);
    if (!qobject_cast<QLineEdit*>(now) && !qobject_cast<QPlainTextEdit*>(now) && !(combo && combo->isEditable()))
        return;
    m_focusColouredEntry = now;
    paint(now, true);
}

void DefinitionScreen::KeepFocusColour()
{
    const int i = FieldIndexOf(QApplication::focusWidget());
    if (i >= 0 && FieldControl(i) == QApplication::focusWidget())
        SetFocusColour(i, true);
}

void DefinitionScreen::fieldGotFocus(int i, bool bReturning)
{
    if (bReturning) {
        SetFocusColour(i, true);
        return;
    }
    const FieldDef& f = Fields.at(i);
    switch (f.ControlType) {
    case CtlType::Text:
        basFormSetup::Trap(pObjectName(), QStringLiteral("txtData GotFocus"), 1, [&] {
            QLineEdit* box = txtData.value(i);
            if (!f.DisplayFormat.isEmpty() && !box->text().isEmpty()) {
                basFormSetup::LoadingControlsGuard filling;
                basFormActions::SetControlValue(*this, f.ControlType, f.DataType, i,
                                                basFormActions::TextBoxDbValue(*this, f.DataType, i),
                                                f.DisplayFormat);
            }
            SetFocusColour(i, true);
            // Queued: the click that brought the focus must not undo the selection.
            if (!box->text().isEmpty())
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
            GotFocusRule(i);
        });
        break;
    case CtlType::Memo:
        basFormSetup::Trap(pObjectName(), QStringLiteral("memData GotFocus"), 1, [&] {
            SetFocusColour(i, true);
            GotFocusRule(i);
        });
        break;
    case CtlType::Combo:
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData GotFocus"), 1, [&] {
            QComboBox* cbo = cboData.value(i);
            SetFocusColour(i, true);
            // Another screen added to the combo's list meanwhile.
            if (f.ComboReloadDue) {
                basFormActions::RefreshCombo(cbo, f.ComboId, true);
                Fields[i].ComboReloadDue = false;
            }
            GotFocusRule(i);
        });
        break;
    case CtlType::Check: SetFocusColour(i, true); break;
    default: break;
    }
}

void DefinitionScreen::cboDataLostFocus(int i)
{
    QComboBox* cbo = cboData.value(i);
    if (!cbo)
        RaiseNoControl(i);
    const QString shown = cbo->currentText();
    const QString typed = shown.trimmed();
    const int selected = cbo->currentIndex();
    if (typed.isEmpty() && selected >= 0 && !cbo->itemText(selected).trimmed().isEmpty()) {
        // Emptied by the user: the entry it showed is no longer chosen.
        cbo->setCurrentIndex(-1);
        cbo->setEditText(QString());
    } else if (!typed.isEmpty() && (selected < 0 || cbo->itemText(selected) != shown)) {
        // The text left in the combo, typed or pasted, is looked up whole.
        const int k = cbo->findText(typed, Qt::MatchFixedString);
        if (k >= 0) {
            cbo->setCurrentIndex(k);
            cbo->setEditText(cbo->itemText(k));
            if (k != selected)
                emit cbo->activated(k);  // the user's choice, as a click on it
        } else {
            if (selected >= 0) {
                // What is shown is no entry: no stale id is read from it.
                basFormSetup::LoadingControlsGuard filling;
                cbo->setCurrentIndex(-1);
                cbo->setEditText(shown);
            }
            // Added meanwhile by another screen: that entry, never a second one.
            if (basFormActions::TakeListedValue(*this, i)) {
                emit cbo->activated(cbo->currentIndex());
            } else {
                const bool added = basFormActions::PromptAddDataList(*this, i, PendingComboRow);
                CboLostFocusRule(i, added);
                return;
            }
        }
    }
    if (CboLostFocusRule(i, false))
        SetFocusColour(i, false);
}

void DefinitionScreen::fieldLostFocus(int i)
{
    const FieldDef& f = Fields.at(i);
    switch (f.ControlType) {
    case CtlType::Text:
        basFormSetup::Trap(pObjectName(), QStringLiteral("txtData LostFocus"), 1, [&] {
            QLineEdit* box = txtData.value(i);
            basFormActions::ValidateEnteredText(*this, box);
            // A refused text has the focus back.
            SetFocusColour(i, box->hasFocus());
        });
        break;
    case CtlType::Combo:
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData LostFocus"), 1, [&] { cboDataLostFocus(i); });
        break;
    case CtlType::Memo:
    case CtlType::Check: SetFocusColour(i, false); break;
    default: break;
    }
}

bool DefinitionScreen::fieldKeyPress(int i, QKeyEvent* key)
{
    const FieldDef& f = Fields.at(i);
    bool eaten = false;
    switch (f.ControlType) {
    case CtlType::Text:
    case CtlType::Memo: {
        const bool memo = f.ControlType == CtlType::Memo;
        const QString label = memo ? QStringLiteral("memData KeyPress") : QStringLiteral("txtData KeyPress");
        // A paste is checked whole: the control would cut or drop it silently.
        // A text box's paste goes the one way every paste into it goes.
        if (key->matches(QKeySequence::Paste)) {
            if (QLineEdit* box = txtData.value(i))
                WidgetFactory::Paste(box);
            else
                PasteIntoField(i);
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            // Refused, the key deletes nothing.
            bool typed = true;
            basFormSetup::Trap(pObjectName(), memo ? QStringLiteral("memData KeyDown") : QStringLiteral("txtData KeyDown"),
                               1, [&] { typed = KeyTyped(i); });
            return !typed;
        }
        int keyAscii = KeyAscii(key);
        // The keypad's decimal key gives "." or "," by the keyboard layout; in
        // an amount it is the locale's decimal mark.
        if (f.DataType == DbType::Money && zxcommon::IsKeypadDecimalKey(*key))
            keyAscii = WidgetFactory::DecimalMarkKey();
        if ((key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) || ((key->modifiers() & Qt::ControlModifier) && keyAscii != 10))
            return false;  // shortcuts
        if (keyAscii < 32 && !(memo && keyAscii == 10))
            return false;  // Backspace, Tab, Enter, Esc and other keys are the control's or the screen's
        basFormSetup::Trap(pObjectName(), label, 1, [&] {
            QLineEdit* box = txtData.value(i);
            QPlainTextEdit* mem = memData.value(i);
            int length = memo ? int(mem->toPlainText().size()) : int(box->text().size());
            int maxLength = f.MaxChars;
            if (maxLength <= 0 && box && box->maxLength() < 32767)
                maxLength = box->maxLength();
            // A box the user filled by typing refuses the key even over a
            // selection. A text the program wrote (a formatted amount, shown
            // whole however long) may be typed over as long as what stays fits,
            // also when it fills the box exactly: the shop must be able to
            // replace a price it was shown.
            const bool typedByUser = memo ? mem->document()->isModified() : box->isModified();
            if (maxLength > 0 && (length > maxLength || (length == maxLength && !typedByUser)))
                length -= int(memo ? mem->textCursor().selectedText().size() : box->selectedText().size());
            if (maxLength > 0 && length >= maxLength) {
                zx::MsgBox(quorvel::Message(5081, QString::number(maxLength)), zx::mb::Information,
                           quorvel::ProductName);
                eaten = true;
                return;
            }
            if (memo) {
                if (!KeyTyped(i)) {
                    eaten = true;
                    return;
                }
                if (keyAscii == 10) {
                    // Ctrl and Enter: the one way to break a memo's line.
                    mem->insertPlainText(QStringLiteral("\n"));
                    eaten = true;
                }
                return;
            }
            bool handled = false;
            const int typed = keyAscii;
            if (!TxtKeyPressRule(f.FieldId, keyAscii, handled)) {
                // The rule took the key over: it goes on as the rule left it.
                eaten = keyAscii != typed;
                if (keyAscii != 0 && eaten && !box->isReadOnly()) {
                    const QScopedValueRollback ruled(m_keyRuled, true);
                    box->insert(KeyText(keyAscii));
                }
                return;
            }
            eaten = true;
            if (keyAscii == 0)
                return;
            if (!handled && !FilterFieldKey(i, keyAscii, box->text()))
                return;
            if (!KeyTyped(i))
                return;
            if (!box->isReadOnly()) {
                const QScopedValueRollback ruled(m_keyRuled, true);
                box->insert(KeyText(keyAscii));
            }
        });
        break;
    }
    case CtlType::Combo: {
        int keyAscii = KeyAscii(key);
        QComboBox* cbo = cboData.value(i);
        if (keyAscii <= 32 || cbo->property("Locked").toBool()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;  // the combo's own keys and shortcuts (Ctrl+V pastes)
        basFormSetup::Trap(pObjectName(), QStringLiteral("cboData KeyPress"), 1, [&] {
            const int before = cbo->currentIndex();
            const QString text = cbo->currentText();
            Common common;
            common.ComboExtendedMatching(cbo, keyAscii);
            eaten = keyAscii == 0;
            // A match typed is the user's choice, as one clicked.
            if (cbo->currentIndex() != before && cbo->currentIndex() >= 0)
                emit cbo->activated(cbo->currentIndex());
            else if (cbo->currentText() != text)
                emit FieldEdited(i);
        });
        break;
    }
    default: break;
    }
    return eaten;
}

bool DefinitionScreen::fieldEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::ContextMenu)
        return false;
    if (!FieldEventsLive())
        return false;
    const int i = FieldIndexOf(watched);
    if (i < 0 || i >= Fields.size()
        || (type != QEvent::KeyPress && type != QEvent::ContextMenu && FieldControl(i) != watched))
        return false;
    switch (type) {
    case QEvent::ContextMenu: {
        // The control's own menu, its Paste checked as the paste key is.
        QLineEdit* box = txtData.value(i);
        QPlainTextEdit* mem = memData.value(i);
        if (!box && !mem)
            return false;
        WidgetFactory::PopupEditMenu(box ? box->createStandardContextMenu() : mem->createStandardContextMenu(),
                                     static_cast<QContextMenuEvent*>(event)->globalPos(), [this, box, i] {
                                         if (box)
                                             WidgetFactory::Paste(box);
                                         else
                                             PasteIntoField(i);
                                     });
        return true;
    }
    case QEvent::FocusIn: {
        const bool returning = focusStaysInField(static_cast<QFocusEvent*>(event)) || m_focusStayedIn == i;
        m_focusStayedIn = -1;
        fieldGotFocus(i, returning);
        return false;
    }
    case QEvent::FocusOut: {
        // The focus gone into the control's own parts (a combo's drop-down list)
        // has not left the field either.
        QWidget* control = FieldControl(i);
        QWidget* next = QApplication::focusWidget();
        QWidget* popup = QApplication::activePopupWidget();
        if (focusStaysInField(static_cast<QFocusEvent*>(event)) || partOf(control, next) || partOf(control, popup)) {
            m_focusStayedIn = i;
            return false;
        }
        m_focusStayedIn = -1;
        fieldLostFocus(i);
        return false;
    }
    default: return fieldKeyPress(i, static_cast<QKeyEvent*>(event));
    }
}

void DefinitionScreen::CloseRecordScreen(QCloseEvent* event, bool built, bool& closing)
{
    if (built && !closing && !MayCloseWithUnsavedInput()) {
        event->ignore();
        return;
    }
    closing = true;
    DefinitionScreen::closeEvent(event);
    ReleaseFormCount();
}

bool DefinitionScreen::MayCloseWithUnsavedInput()
{
    if (!pDataEntered())
        return true;
    int answer = zx::mb::No;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form QueryUnLoad"), 1, [&] {
        AppsCommon own;
        AppsCommon* apps = basMain::Session().objAppsCommon ? basMain::Session().objAppsCommon.get() : &own;
        answer = apps->PromptSaveChanges(pEditMode(), pObjectName());
    });
    return answer != zx::mb::Cancel && (answer != zx::mb::Yes || Save());
}
