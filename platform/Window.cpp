/*
 * Builds windows from a menu bar and a content area, and routes Qt's events to the Event_ methods
 * through guarded(). A window is constructed hidden; open() runs the control handlers and
 * Event_Open before showing it, and Close() hides it at once while deletion waits for the event
 * loop. In between, closed_ marks it as gone. Two shared records link the windows: a registry in
 * creation order, and the window that has or is about to get the keyboard. Bounds set by callers
 * describe the content, so the bar's height is added on the way.
 */
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Control.h"
#include "platform/DialogOwner.h"
#include "platform/Exceptions.h"
#include "platform/Menu.h"
#include "platform/Timer.h"

namespace platform {

namespace {

// Closed windows stay in here until their destructor removes them, so a reader that wants open
// ones has to check closed_.
std::vector<Window*>& registry()
{
    static std::vector<Window*> windows;
    return windows;
}

// The QPointer turns null by itself when the widget is destroyed, so no window has to clear this
// record.
QPointer<QWidget>& keysGoingTo()
{
    static QPointer<QWidget> window;
    return window;
}

// Notes the window a click lands in or that becomes active: the window system gives it the keys.
class KeyboardWatch : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, this sees the events of its objects; it returns false on both
    // paths, so nothing is held back from its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::WindowActivate) return false;
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            QWidget* window = widget->window();
            // A list's open rows and a help tag never take the keys from their window.
            if (window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip) keysGoingTo() = window;
        }
        return false;
    }
};

void watchKeyboard(QCoreApplication* app)
{
    static bool watching = false;
    // Without an application object the flag stays false, so a later window can still install the
    // filter.
    if (watching || !app) return;
    watching = true;
    app->installEventFilter(new KeyboardWatch(app));
}

std::string lowerName(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for negative values, which the bytes of
    // non-ASCII text can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Qt::WindowFlags flagsFor(Window::Kind kind)
{
    switch (kind) {
    case Window::Kind::Document: return Qt::Window;
    case Window::Kind::Sheet: return Qt::Dialog | Qt::Sheet;
    case Window::Kind::MovableModal:
        // CustomizeWindowHint drops the default title bar buttons and leaves just the hints
        // listed, hence no close box here.
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case Window::Kind::FullScreen: return Qt::Window | Qt::FramelessWindowHint;
    case Window::Kind::FloatingTool:
        return Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint;
    case Window::Kind::PlainBox: return Qt::Window | Qt::FramelessWindowHint;
    }
    return Qt::Window;
}

}

// The window's drawing surface; it passes paint and mouse events to its window.
class ContentArea : public QWidget {
public:
    explicit ContentArea(Window* window) : QWidget(window), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        guarded([&] { window_->Event_Paint(g); });
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        bool captured = false;
        const QPoint p = event->position().toPoint();
        // Until the handler answers, captured is false, so a press whose handler throws counts as
        // not taken. A handler may call Close(): that only schedules the deletion, so window_ can
        // still be used afterwards.
        guarded([&] { captured = window_->Event_MouseDown(p.x(), p.y()); });
        window_->mouseCaptured_ = captured;
        if (captured) event->accept();
        else event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!window_->mouseCaptured_) {
            event->ignore();
            return;
        }
        // Cleared before the handler runs, so one captured press gives at most one Event_MouseUp.
        window_->mouseCaptured_ = false;
        const QPoint p = event->position().toPoint();
        guarded([&] { window_->Event_MouseUp(p.x(), p.y()); });
    }

private:
    Window* window_;
};

Window::Window(Kind kind, Window* parent) : QWidget(parent, flagsFor(kind)), kind_(kind)
{
    // Made first, because layoutChildren and withinContent use content_ without a null check.
    content_ = new ContentArea(this);
    if (kind == Kind::Sheet && parent) setWindowModality(Qt::WindowModal);
    if (kind == Kind::MovableModal) setWindowModality(Qt::ApplicationModal);
    if (Application* app = Application::instance(); app && app->menuBar()) {
        menuBar_ = app->menuBar()->buildFor(*this);
        menuBarVisible_ = kind == Kind::Document;
        menuBar_->setVisible(menuBarVisible_);
    }
    registry().push_back(this);
    watchKeyboard(QCoreApplication::instance());
    // However the focus arrives (the first focus of a window, a click, code), a control that the
    // user cannot see does not keep it.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        focusWatch_ = connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // focusNextPrevChild moves the focus itself and so raises this signal again;
            // passingFocus_ keeps that from starting a second search inside the first.
            if (!passingFocus_ && now && now->window() == this && !withinContent(now)) focusNextPrevChild(true);
        });
    resize(300, 300 + barHeight());
    // Qt holds back the resize event of a hidden widget until it is shown, so the bar and the 300
    // x 300 content are placed here directly.
    layoutChildren();
    refreshMenuItems();
}

Window::~Window()
{
    disconnect(focusWatch_);
    auto& windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// The list is a copy, so a caller can close windows while going through it.
std::vector<Window*> Window::OpenWindows()
{
    std::vector<Window*> open;
    for (Window* w : registry())
        if (!w->closed_) open.push_back(w);
    return open;
}

// Relies on the window's own flag, since Qt's isVisible() is false for a bar whose window is not
// shown yet.
int Window::barHeight() const
{
    return menuBar_ && menuBarVisible_ ? menuBar_->sizeHint().height() : 0;
}

void Window::layoutChildren()
{
    const int bar = barHeight();
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), bar);
    content_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are placed first, so that Event_Resized already reads the new Width() and
    // Height().
    layoutChildren();
    guarded([this] { Event_Resized(); });
}

// Whatever is not below content_, such as the menu bar or content_ itself, counts as inside. A
// partial overlap is enough: in a content 300 wide, a control 20 wide at x = 290 is inside
// horizontally, one at x = 320 is not.
bool Window::withinContent(const QWidget* w) const
{
    if (!content_->isAncestorOf(w)) return true;
    return QRect(w->mapTo(content_, QPoint(0, 0)), w->size()).intersects(content_->rect());
}

bool Window::focusNextPrevChild(bool next)
{
    // Controls placed beyond the window's edges are never seen: the keyboard must not reach them
    // either, or a hidden option could be changed unseen.
    const QScopedValueRollback<bool> passing(passingFocus_, true);
    // Trying one step more than there are widgets ends the search when each control that takes the
    // focus lies outside. The focus is then cleared rather than left on a control that cannot be
    // seen.
    const int widgets = static_cast<int>(findChildren<QWidget*>().size());
    for (int i = 0; i <= widgets; ++i) {
        if (!QWidget::focusNextPrevChild(next)) return false;
        const QWidget* now = focusWidget();
        if (!now || withinContent(now)) return true;
    }
    if (QWidget* stuck = focusWidget(); stuck && !withinContent(stuck)) stuck->clearFocus();
    return false;
}

int Window::Left() const { return geometry().x(); }
int Window::Top() const { return geometry().y(); }
int Window::Width() const { return content_->width(); }
int Window::Height() const { return std::max(0, height() - barHeight()); }

void Window::setBounds(int left, int top, int width, int height)
{
    const int bar = barHeight();
    // Qt limits setGeometry to the minimum and maximum size, so a fixed window needs its new fixed
    // size first. A content height of 200 under a 22 pixel bar makes the window 222 high.
    if (minimumSize() == maximumSize() && minimumWidth() > 0) setFixedSize(std::max(0, width), std::max(0, height) + bar);
    setGeometry(left, top, std::max(0, width), std::max(0, height) + bar);
    layoutChildren();
}

void Window::setLeft(int left) { setBounds(left, Top(), Width(), Height()); }
void Window::setTop(int top) { setBounds(Left(), top, Width(), Height()); }
void Window::setWidth(int width) { setBounds(Left(), Top(), width, Height()); }
void Window::setHeight(int height) { setBounds(Left(), Top(), Width(), height); }

void Window::setFixedContentSize(int width, int height)
{
    setFixedSize(std::max(0, width), std::max(0, height) + barHeight());
    layoutChildren();
}

std::string Window::Title() const { return windowTitle().toStdString(); }
void Window::setTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void Window::Show()
{
    show();
    BringToFront();
}

void Window::ShowWithoutActivating()
{
    if (!isVisible()) {
        const bool was = testAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        // Put back so that a later Show() activates the window as usual.
        setAttribute(Qt::WA_ShowWithoutActivating, was);
    }
    raise();
}

void Window::Hide() { hide(); }

// The content area does not handle keys itself, so they pass up to its parent, this window, and
// reach keyPressEvent.
void Window::ClearFocus() { content_->setFocus(Qt::OtherFocusReason); }

void Window::BringToFront()
{
    raise();
    activateWindow();
    keysGoingTo() = this;
}

QWidget* Window::WithKeys()
{
    QWidget* going = keysGoingTo();
    // A noted window that has been hidden or destroyed cannot have the keys, so Qt's active window
    // answers instead.
    return going && going->isVisible() ? going : QApplication::activeWindow();
}

void Window::GiveKeysTo(QWidget* window)
{
    if (!window || !window->isVisible()) return;
    if (const auto* ours = qobject_cast<const Window*>(window); ours && ours->isClosed()) return;
    window->raise();
    window->activateWindow();
    keysGoingTo() = window;
}

void Window::FullScreenOver(const ScreenRect& r)
{
    // Qt hides a window when its flags change, so the flag is set only where it is missing.
    if (!(windowFlags() & Qt::FramelessWindowHint)) setWindowFlag(Qt::FramelessWindowHint, true);
    setMenuBarVisible(false);
    const QRect rect(r.Left, r.Top, r.Width, r.Height);
    // The rectangle's centre picks the screen, so an edge that touches a neighbouring screen does
    // not matter.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(rect.center())) {
            setScreen(screen);
            if (windowHandle()) windowHandle()->setScreen(screen);
            break;
        }
    // A size fixed earlier by setFixedContentSize would otherwise limit the geometry set next.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(rect);
    layoutChildren();
}

void Window::setMenuBarVisible(bool visible)
{
    if (!menuBar_ || visible == menuBarVisible_) {
        menuBarVisible_ = visible && menuBar_;
        return;
    }
    // Read before the flag changes, so that the content keeps its height and the window grows or
    // shrinks instead: 300 of content with a 22 pixel bar goes from 300 to 322 when the bar
    // appears.
    const int content = Height();
    menuBarVisible_ = visible;
    menuBar_->setVisible(visible);
    const bool fixed = minimumSize() == maximumSize() && minimumWidth() > 0;
    if (fixed) setFixedSize(width(), content + barHeight());
    else resize(width(), content + barHeight());
    layoutChildren();
}

void Window::setBackColor(const QColor& color)
{
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, color);
    content_->setPalette(palette);
    // Qt fills the background before paintEvent runs, so Event_Paint draws on top of the colour.
    content_->setAutoFillBackground(true);
}

void Window::Refresh() { content_->repaint(); }

void Window::open()
{
    if (opened_) return;
    // Set before any handler runs, so that a nested open() returns at once. The window with the
    // keys is noted next, before this one is shown and takes them.
    opened_ = true;
    keysBefore_ = WithKeys();
    guarded([this] { openControls(); });
    // A handler may have called Close(). The object still exists, because its deletion is
    // deferred, but it must not be shown again.
    if (closed_) return;
    guarded([this] { Event_Open(); });
    if (closed_) return;
    // Comes after Event_Open so that a position chosen there is kept; only a window still at (0,
    // 0) is moved.
    placeUnplaced();
    if (visibleOnOpen_ && !isVisible()) show();
    refreshMenuItems();
}

void Window::openControls() { runOpenHandlers(content_); }

void Window::placeUnplaced()
{
    // Left where every window starts, it would open on the main screen or wherever the window system
    // puts it (under the pointer, say): on a show's monitor. Placed, it keeps to the operator's.
    if (kind_ == Kind::FullScreen || parentWidget() || pos() != QPoint(0, 0)) return;
    const ScreenRect screen = DialogOwnerScreen();
    move(screen.Left, screen.Top);
}

void Window::Close()
{
    if (closed_) return;
    // Set before the handlers, so that a Close() from inside Event_Close does nothing and a
    // WindowSlot no longer hands this window out.
    closed_ = true;
    // Timers die with the window, but deletion waits for the event loop: stop them now.
    for (Timer* timer : findChildren<Timer*>()) timer->setMode(0);
    guarded([this] { Event_Close(); });
    // Unless its close handling gave them elsewhere, the keys go back where they were.
    const QWidget* keys = WithKeys();
    const bool hadKeys = !keys || keys == this;
    hide();
    deleteLater();
    // Does nothing when the earlier window has been destroyed, hidden or closed in the meantime.
    if (hadKeys) GiveKeysTo(keysBefore_);
}

bool Window::closeForQuit()
{
    if (closed_) return true;
    bool cancel = false;
    // With cancel false at the start, a handler that throws before answering does not hold up the
    // quit.
    guarded([&] { cancel = Event_CancelClose(true); });
    if (cancel) return false;
    Close();
    return true;
}

void Window::closeEvent(QCloseEvent* event)
{
    // Our own Close() never comes here; this is the close box or the system.
    event->ignore();
    // With the event ignored, Qt does not hide the window on its own; that is left to Close(),
    // once Event_CancelClose has let it through.
    if (closed_) return;
    const Application* app = Application::instance();
    bool cancel = false;
    guarded([&] { cancel = Event_CancelClose(app && app->isQuitting()); });
    if (!cancel) Close();
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Runs before Qt focuses the newly active window, which would otherwise choose the first control
    // that Tab reaches: a button, which Space would then press unasked.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // A window that becomes active again keeps the control it remembers, as long as that
        // control is still visible.
        const QWidget* focused = focusWidget();
        if (!focused || !focused->isVisible()) takeFirstFocus();
    }
}

// The first control that a click would focus, in the keyboard's order; none (the window's own keys)
// when every control takes the focus from Tab only or not at all.
void Window::takeFirstFocus()
{
    const QScopedValueRollback<bool> passing(passingFocus_, true);
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->window() != this) continue;
        // StrongFocus contains the ClickFocus bit and passes this test; TabFocus does not, which
        // leaves out controls reached by Tab alone.
        if ((w->focusPolicy() & Qt::ClickFocus) != Qt::ClickFocus) continue;
        if (!w->isVisibleTo(this) || !w->isEnabled() || !withinContent(w) || w->focusProxy()) continue;
        w->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    content_->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    const std::string key = keyText(event);
    // An empty text means there is no key to report, so the event goes straight to Qt's own
    // handling, as does a key the handler did not take.
    if (!key.empty()) guarded([&] { handled = Event_KeyDown(key); });
    if (handled) event->accept();
    else QWidget::keyPressEvent(event);
}

// ---- menus ----

void Window::registerMenuAction(const std::string& name, QAction* action, MenuItem* item)
{
    menuActions_[lowerName(name)] = BoundAction{action, item};
    // With this window as context, the connection ends when the window does. The lambda keeps its
    // own copy of the name, because the caller's string may be gone by the time the item is
    // chosen.
    QObject::connect(action, &QAction::triggered, this, [this, name] { menuChosen(name); });
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler)
{
    // Names differing only in ASCII case share one entry, so a second handler for the same item
    // replaces the first.
    menuHandlers_[lowerName(itemName)] = std::move(handler);
    refreshMenuItems();
}

bool Window::HasMenuHandler(const std::string& itemName) const
{
    return menuHandlers_.count(lowerName(itemName)) > 0;
}

MenuItem* Window::MenuItemNamed(const std::string& itemName) const
{
    const Application* app = Application::instance();
    return app && app->menuBar() ? app->menuBar()->Find(itemName) : nullptr;
}

QAction* Window::menuAction(const std::string& itemName) const
{
    const auto found = menuActions_.find(lowerName(itemName));
    return found == menuActions_.end() ? nullptr : found->second.action.data();
}

void Window::refreshMenuItems()
{
    for (auto& [name, bound] : menuActions_) {
        if (!bound.action) continue;
        // The quit item counts as answered without a handler, because ChooseMenuItem then quits
        // the application itself. Both maps use lower-case keys, so the name can be looked up as
        // it is.
        const bool answered = bound.item->kind() == MenuItem::Kind::Quit || menuHandlers_.count(name) > 0;
        bound.action->setEnabled(bound.item->Enabled() && answered);
    }
}

void Window::refreshAllMenus()
{
    for (Window* w : registry()) w->refreshMenuItems();
}

void Window::menuChosen(const std::string& name) { ChooseMenuItem(name); }

bool Window::ChooseMenuItem(const std::string& itemName)
{
    const MenuItem* item = MenuItemNamed(itemName);
    if (!item || !item->Enabled()) return false;
    // A window's own handler for the quit item takes precedence over quitting.
    if (item->kind() == MenuItem::Kind::Quit && !HasMenuHandler(itemName)) {
        if (Application* app = Application::instance()) guarded([app] { app->Quit(0); });
        return true;
    }
    const auto found = menuHandlers_.find(lowerName(itemName));
    if (found == menuHandlers_.end()) return false;
    bool handled = false;
    // Runs a copy, because the handler may call AddMenuHandler for the same item and so replace
    // the stored function while it is running.
    auto handler = found->second;
    guarded([&] { handled = handler(); });
    return handled;
}

}
