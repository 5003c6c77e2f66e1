// An input injector that writes down what it is asked to do, one text per
// call ("move 960,540", "button 1 down", "key 0x41 up", "type U+00e9",
// "touch 0 down 5,5", ...), into a log the test reads from its own thread.
#pragma once

#include "platform/InputInjector.h"

#include <QMutex>
#include <QStringList>

#include <memory>
#include <utility>

struct CallLog
{
    QMutex mutex;
    QStringList calls;

    void add(const QString &call)
    {
        QMutexLocker locker(&mutex);
        calls.append(call);
    }
    QStringList take()
    {
        QMutexLocker locker(&mutex);
        return std::exchange(calls, {});
    }
    int size()
    {
        QMutexLocker locker(&mutex);
        return calls.size();
    }
};

class RecordingInjector : public platform::InputInjector
{
public:
    explicit RecordingInjector(std::shared_ptr<CallLog> log) : m_log(std::move(log)) {}
    bool isAvailable() override { return true; }
    bool moveTo(QPoint p) override { return add(QStringLiteral("move %1,%2").arg(p.x()).arg(p.y())); }
    bool button(int b, bool down) override { return add(QStringLiteral("button %1 %2").arg(b).arg(down ? "down" : "up")); }
    bool wheelStep(bool up) override { return add(up ? QStringLiteral("wheel up") : QStringLiteral("wheel down")); }
    bool keysym(quint32 sym, bool down) override
    {
        return add(QStringLiteral("key 0x%1 %2").arg(sym, 0, 16).arg(down ? "down" : "up"));
    }
    bool typeCharacter(char32_t c) override { return add(QStringLiteral("type U+%1").arg(unsigned(c), 4, 16, QChar('0'))); }
    bool touch(int contact, TouchPhase phase, QPoint p) override
    {
        const char *names[] = {"", "down", "move", "up"};
        return add(QStringLiteral("touch %1 %2 %3,%4").arg(contact).arg(names[int(phase)]).arg(p.x()).arg(p.y()));
    }

private:
    bool add(const QString &call)
    {
        m_log->add(call);
        return true;
    }
    std::shared_ptr<CallLog> m_log;
};
