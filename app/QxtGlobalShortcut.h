// A system-wide hot key: reserves one key combination for this program and
// emits activated() whenever the user presses it, whichever window has the
// keyboard focus. A combination another object of this program holds already
// is refused. GUI thread only.
#pragma once

#include <QKeySequence>
#include <QObject>

class QxtGlobalShortcutPrivate;

class QxtGlobalShortcut : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QKeySequence shortcut READ shortcut WRITE setShortcut)

public:
    explicit QxtGlobalShortcut(QObject *parent = nullptr);
    explicit QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent = nullptr);
    ~QxtGlobalShortcut() override;

    // Key and modifiers of the bound sequence (its first key only).
    QKeySequence shortcut() const;
    // Releases the current sequence, then binds the new one; false when the
    // system or another object holds the combination.
    bool setShortcut(const QKeySequence &shortcut);

    bool isEnabled() const;
    // Whether this object holds its combination.
    bool isRegistered() const;

public slots:
    // A disabled object keeps its combination but ignores its presses.
    void setEnabled(bool enabled = true);
    void setDisabled(bool disabled = true);

signals:
    void activated();

private:
    friend class QxtGlobalShortcutPrivate;
    QxtGlobalShortcutPrivate *d;
};
