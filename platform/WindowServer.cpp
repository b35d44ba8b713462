/*
 * Routes input through one event filter installed on the application object. Spontaneous key
 * events at a top-level window go to the screen-saver host and then the keyboard filters; mouse
 * events go to the saver and then through the pointer calibration, which may replace them with
 * remapped copies. instance() creates the singleton lazily as the application's child. The two
 * remove helpers check s_instance, so they never create it. processKeyEvent shares filterKey with
 * the window path, while sendKeyEvent bypasses both.
 */
#include "platform/WindowServer.h"

#include "platform/KeyboardFilter.h"
#include "platform/PlatformLog.h"
#include "platform/ScreenSaverBase.h"
#include "platform/ScreenSaverHost.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

WindowServer* WindowServer::s_instance = nullptr;

WindowServer::WindowServer(QObject* parent)
    : QObject(parent)
    , m_saver(new ScreenSaverHost(this))
{
    // instance() passes the application object here, so every event delivered in the application
    // passes eventFilter first.
    if (parent)
        parent->installEventFilter(this);
}

WindowServer::~WindowServer()
{
    // Clearing the pointer makes a later instance() build a new server rather than use a deleted
    // one, for example after the application object has destroyed its children.
    s_instance = nullptr;
}

WindowServer* WindowServer::instance()
{
    if (!s_instance)
        s_instance = new WindowServer(QCoreApplication::instance());
    return s_instance;
}

void WindowServer::addKeyboardFilter(KeyboardFilter* filter)
{
    // Prepending keeps the newest first, so filterKey asks the latest filter before older ones; a
    // null filter is ignored.
    if (filter)
        instance()->m_keyFilters.prepend(filter);
}

void WindowServer::removeKeyboardFilter()
{
    // Drops the newest filter; nothing happens when there is no server or no filter.
    if (s_instance && !s_instance->m_keyFilters.isEmpty())
        s_instance->m_keyFilters.removeFirst();
}

void WindowServer::removeKeyboardFilter(KeyboardFilter* filter)
{
    if (s_instance)
        s_instance->m_keyFilters.removeAll(filter);
}

void WindowServer::sendKeyEvent(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat)
{
    QObject* target = QGuiApplication::focusObject();
    if (!target) {
        qCDebug(lcPlatform, "Key 0x%x dropped: no focus widget", keycode);
        return;
    }
    // Both 0 and 0xffff mean no character, so the event carries empty text; keyEvent maps empty
    // text back to 0xffff.
    const QString text = (unicode == 0 || unicode == 0xffff) ? QString() : QString(QChar(unicode));
    QKeyEvent event(isPress ? QEvent::KeyPress : QEvent::KeyRelease, keycode,
                    Qt::KeyboardModifiers(modifiers), text, autoRepeat);
    // sendEvent delivers at once and the event is not spontaneous, so eventFilter lets it pass
    // without filtering it a second time.
    QCoreApplication::sendEvent(target, &event);
}

void WindowServer::processKeyEvent(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat)
{
    // Goes through instance(), so a key from the keypad can create the server; only a key that
    // neither the saver nor a filter took is injected.
    if (!instance()->filterKey(unicode, keycode, modifiers, isPress, autoRepeat))
        sendKeyEvent(unicode, keycode, modifiers, isPress, autoRepeat);
}

void WindowServer::setScreenSaver(ScreenSaverBase* saver)
{
    instance()->m_saver->setSaver(saver);
}

void WindowServer::removeScreenSaver(ScreenSaverBase* saver)
{
    // Only the saver currently installed is removed, so removing an older one leaves a newer saver
    // in place.
    if (s_instance && s_instance->m_saver->saver() == saver)
        s_instance->m_saver->setSaver(nullptr);
}

void WindowServer::setScreenSaverInterval(int ms)
{
    instance()->m_saver->setInterval(ms);
}

void WindowServer::setScreenSaverBlockLevel(int level)
{
    instance()->m_saver->setBlockLevel(level);
}

void WindowServer::screenSaverActivate(bool activate)
{
    instance()->m_saver->activate(activate);
}

bool WindowServer::screenSaverActive()
{
    return instance()->m_saver->isActive();
}

int WindowServer::screenSaverInterval()
{
    return instance()->m_saver->interval();
}

PointerCalibration* WindowServer::mouseHandler()
{
    return &instance()->m_calibration;
}

bool WindowServer::eventFilter(QObject* watched, QEvent* event)
{
    // Input from the window system reaches a top-level window first, marked
    // spontaneous; widgets get it from there (keys as the same event, pointer
    // events as copies). Taking it at the window sees each event once, and
    // our own remapped copies, which are not spontaneous, pass.
    if (!event->spontaneous() || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return keyEvent(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return mouseEvent(static_cast<QWindow*>(watched), static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

bool WindowServer::keyEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only the first character of the text is passed on; a key with no text becomes 0xffff, the
    // same value processKeyEvent uses for a key without a character.
    return filterKey(text.isEmpty() ? 0xffff : text.at(0).unicode(), event->key(), int(event->modifiers()),
                     event->type() == QEvent::KeyPress, event->isAutoRepeat());
}

bool WindowServer::filterKey(int unicode, int keycode, int modifiers, bool isPress, bool autoRepeat)
{
    // The saver sees presses and releases first; when it takes the key, no filter sees it.
    if (m_saver->input(ScreenSaverHost::Key, isPress))
        return true;
    // A filter may open a modal dialog, and filters may come and go meanwhile.
    const QList<KeyboardFilter*> filters = m_keyFilters;
    for (KeyboardFilter* filter : filters) {
        // The contains check skips a filter removed after the copy was taken, for example by an
        // earlier filter's dialog.
        if (m_keyFilters.contains(filter) && filter->filter(unicode, keycode, modifiers, isPress, autoRepeat))
            return true;
    }
    return false;
}

bool WindowServer::mouseEvent(QWindow* window, QMouseEvent* event)
{
    // A move counts as down only while a button is held, so hovering is reported to the saver as
    // not down.
    const bool down = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
        || (event->type() == QEvent::MouseMove && event->buttons() != Qt::NoButton);
    if (m_saver->input(ScreenSaverHost::Pointer, down))
        return true;
    // With an identity calibration the original event goes on unchanged.
    if (m_calibration.isIdentity())
        return false;
    // The global position is transformed first, then mapped into the window, so the local and
    // global positions of the copy agree.
    const QPoint screen = m_calibration.transform(event->screenPos().toPoint());
    const QPointF local = window->mapFromGlobal(screen);
    QMouseEvent mapped(event->type(), local, local, screen, event->button(), event->buttons(), event->modifiers(),
                       event->source());
    mapped.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(window, &mapped);
    // The original is marked accepted exactly when the copy was, and returning true swallows it,
    // so widgets see only the remapped copy.
    event->setAccepted(mapped.isAccepted());
    return true;
}
