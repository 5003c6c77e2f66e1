/*
 * Ties every hot-key object to one shared key grabber and native event filter. Binding splits a
 * sequence into key and modifiers, translates them to a native hot key, grabs it and enters it in
 * a table that leads back to the object; a press runs from the filter through that table to
 * activated(). The first object sets the shared state up and the last one takes it down. The state
 * has no lock, so everything here must stay on one thread.
 */
#include "app/QxtGlobalShortcut.h"
#include "app/QxtGlobalShortcut_p.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QtDebug>

#include <memory>

namespace {

// Shift, Control, Alt and Meta: the modifiers a hot key may carry.
constexpr int kHotKeyModifierBits = 0x1E000000;

class HotKeyEventFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override;
};

// Shared by all hot-key objects; lives while at least one exists. The filter
// is an object of its own, so deleting the first hot key does not pull it
// out from under the others.
struct HotKeyState
{
    int count = 0;
    std::unique_ptr<platform::GlobalKeyGrabber> grabber;
    std::unique_ptr<HotKeyEventFilter> filter;
    QHash<platform::NativeHotKey, QxtGlobalShortcut *> shortcutTable;
};

HotKeyState &hotKeys()
{
    static HotKeyState state;
    return state;
}

bool HotKeyEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    platform::NativeHotKey pressed;
    const HotKeyState &state = hotKeys();
    if (state.grabber && state.grabber->decodeKeyPress(eventType, message, &pressed))
        QxtGlobalShortcutPrivate::fireShortcut(pressed);
    // Others may want the event too.
    return false;
}

QString sequenceText(int key, int modifiers)
{
    return QKeySequence(key | modifiers).toString(QKeySequence::PortableText);
}

} // namespace

QxtGlobalShortcutPrivate::QxtGlobalShortcutPrivate(QxtGlobalShortcut *owner) : q(owner)
{
    HotKeyState &state = hotKeys();
    if (state.count == 0) {
        state.grabber = platform::createGlobalKeyGrabber();
        state.filter = std::make_unique<HotKeyEventFilter>();
        // Installed only on the step from 0 to 1 objects, so the application object must exist
        // before the first hot key.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installNativeEventFilter(state.filter.get());
    }
    ++state.count;
}

QxtGlobalShortcutPrivate::~QxtGlobalShortcutPrivate()
{
    HotKeyState &state = hotKeys();
    if (--state.count == 0) {
        // Undone in the reverse order: the filter leaves the application first, then it is freed,
        // then the grabber it decodes with.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(state.filter.get());
        state.filter.reset();
        state.grabber.reset();
    }
}

platform::NativeHotKey QxtGlobalShortcutPrivate::toNative(int key, int modifiers)
{
    platform::NativeHotKey hotKey;
    const HotKeyState &state = hotKeys();
    if (state.grabber) {
        hotKey.key = state.grabber->nativeKey(key);
        hotKey.modifiers = state.grabber->nativeModifiers(modifiers);
    }
    // Without a grabber this is a default NativeHotKey, which registerNative() then refuses.
    return hotKey;
}

bool QxtGlobalShortcutPrivate::registerNative(const platform::NativeHotKey &hotKey)
{
    const HotKeyState &state = hotKeys();
    return state.grabber && state.grabber->grab(hotKey);
}

bool QxtGlobalShortcutPrivate::unregisterNative(const platform::NativeHotKey &hotKey)
{
    const HotKeyState &state = hotKeys();
    return state.grabber && state.grabber->ungrab(hotKey);
}

bool QxtGlobalShortcutPrivate::bindSequence(const QKeySequence &sequence)
{
    // Only the first key of a longer sequence counts.
    const int code = sequence.isEmpty() ? 0 : sequence[0];
    // Ctrl+E is 0x04000045: modifiers becomes 0x04000000 and key 0x45.
    modifiers = code & kHotKeyModifierBits;
    key = code & ~kHotKeyModifierBits;
    native = toNative(key, modifiers);

    HotKeyState &state = hotKeys();
    QxtGlobalShortcut *holder = state.shortcutTable.value(native, nullptr);
    // The display lets one program grab a combination twice, so a second
    // object of ours must be refused here.
    registered = (holder == nullptr || holder == q) && registerNative(native);
    // A refused sequence stays in key, modifiers and native: shortcut() still returns it, while
    // the table gets no entry and isRegistered() is false.
    if (registered)
        state.shortcutTable.insert(native, q);
    else
        qWarning("QxtGlobalShortcut failed to register: %s", qPrintable(sequenceText(key, modifiers)));
    return registered;
}

bool QxtGlobalShortcutPrivate::unbindSequence()
{
    HotKeyState &state = hotKeys();
    bool released = false;
    // After a refused bind the combination may belong to another object; only the holder in the
    // table may release the grab.
    if (state.shortcutTable.value(native, nullptr) == q) {
        released = unregisterNative(native);
        // Never leave a pointer to this object behind, even when the display
        // refused to release the grab.
        state.shortcutTable.remove(native);
    }
    if (!released)
        qWarning("QxtGlobalShortcut failed to unregister: %s", qPrintable(sequenceText(key, modifiers)));
    // Cleared whatever the display answered: key 0 tells setShortcut() and the destructor that
    // there is nothing to unbind.
    key = 0;
    modifiers = 0;
    native = platform::NativeHotKey();
    registered = false;
    return released;
}

void QxtGlobalShortcutPrivate::fireShortcut(const platform::NativeHotKey &hotKey)
{
    QxtGlobalShortcut *shortcut = hotKeys().shortcutTable.value(hotKey, nullptr);
    // A slot may delete the shortcut, so nothing may use it after the emit.
    if (shortcut && shortcut->d->enabled)
        emit shortcut->activated();
}

QxtGlobalShortcut::QxtGlobalShortcut(QObject *parent)
    : QObject(parent), d(new QxtGlobalShortcutPrivate(this))
{
}

QxtGlobalShortcut::QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent)
    : QxtGlobalShortcut(parent)
{
    setShortcut(shortcut);
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    // Has to come before the delete: the table must lose its pointer to this object, and the last
    // private part to go takes the grabber with it.
    if (d->key != 0)
        d->unbindSequence();
    delete d;
}

QKeySequence QxtGlobalShortcut::shortcut() const
{
    return QKeySequence(d->key | d->modifiers);
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence &shortcut)
{
    // The old combination is given up even when the new one is then refused.
    if (d->key != 0)
        d->unbindSequence();
    return d->bindSequence(shortcut);
}

bool QxtGlobalShortcut::isEnabled() const
{
    return d->enabled;
}

bool QxtGlobalShortcut::isRegistered() const
{
    return d->registered;
}

void QxtGlobalShortcut::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

void QxtGlobalShortcut::setDisabled(bool disabled)
{
    d->enabled = !disabled;
}
