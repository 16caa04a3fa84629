#pragma once

#include "tests/e2e/VirtualDisplay.h"

#include <QApplication>
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTest>

#include <cstdio>

namespace dekamira::e2e {

// CTest reports a test that exits with this status as skipped, not passed.
constexpr int kSkipStatus = 77;

// Remembers that a test could not run on this machine, and says so loudly.
void noteSkip(const QString &reason);
bool anySkipped();

// The status for CTest: a run in which something had to be skipped is
// reported as skipped, never as a pass.
inline int finalStatus(int testStatus)
{
    return testStatus == 0 && anySkipped() ? kSkipStatus : testStatus;
}

struct XTestSetup {
    QSize screen{1024, 768};
    // QT_SCALE_FACTOR for this process's own windows; empty leaves it unset.
    QByteArray scaleFactor;
};

// Starts a private X server, puts this process's Qt on it (the real xcb
// platform, not offscreen) and runs the test object, which is given the
// display. Without an X server the tests run offscreen only to skip.
template <typename Test> int runOnVirtualDisplay(int argc, char *argv[], const XTestSetup &setup)
{
    VirtualDisplay display;
    if (display.start(setup.screen)) {
        qputenv("DISPLAY", display.name().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::fprintf(stderr, "*** SKIPPING every real-window test: %s ***\n",
                     qPrintable(display.problem()));
    }
    if (setup.scaleFactor.isEmpty())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", setup.scaleFactor);
    QApplication app(argc, argv);
    Test test(display);
    return finalStatus(QTest::qExec(&test, argc, argv));
}

} // namespace dekamira::e2e

// Skips the current test function because the machine lacks something, and
// makes the whole run count as skipped.
#define DEKAMIRA_SKIP(reason)                                                                      \
    do {                                                                                           \
        const QString dekamiraSkipReason = (reason);                                               \
        ::dekamira::e2e::noteSkip(dekamiraSkipReason);                                             \
        QSKIP(qPrintable(dekamiraSkipReason));                                                     \
    } while (false)
