// A compositing manager (xcompmgr) on the test's X server for as long as the
// object lives: started on request, ended and waited for when it goes.
#pragma once

#include "platform/Compositing.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TestCompositor
{
public:
    // The rows of a test run without and with a compositor: a column
    // "composited" that FETCH_COMPOSITOR reads.
    static void addRows()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("no compositor") << false;
        QTest::newRow("xcompmgr") << true;
    }

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("xcompmgr")); }
    // Whether the compositor can be had at all (the caller skips otherwise).
    static bool installed() { return !program().isEmpty(); }

    // Starts it and waits until it owns the compositing selection.
    bool start()
    {
        m_process.start(program(), QStringList());
        return m_process.waitForStarted()
               && QTest::qWaitFor([] { return platform::isCompositingManagerRunning(); }, 10000);
    }

    // Ends it; true once its compositing selection is gone too.
    bool stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
        return QTest::qWaitFor([] { return !platform::isCompositingManagerRunning(); }, 5000);
    }

    ~TestCompositor()
    {
        if (m_process.state() != QProcess::NotRunning && !stop())
            qWarning("the compositor's selection outlived it");
    }

private:
    QProcess m_process;
};

// In a test with the rows of addRows(): declares `composited` (the row's
// value) and a TestCompositor named `compositor`, started when the row asks
// for one; the row is skipped where xcompmgr is not installed.
#define FETCH_COMPOSITOR(compositor)                                                                                 \
    QFETCH(bool, composited);                                                                                        \
    TestCompositor compositor;                                                                                       \
    if (composited) {                                                                                                \
        if (!TestCompositor::installed())                                                                            \
            QSKIP("xcompmgr is not installed");                                                                      \
        QVERIFY(compositor.start());                                                                                 \
    }
