/*
 * Keeps one process-wide flag, set once any test skips, and prints each skip reason.
 */
#include "tests/e2e/XTestMain.h"

namespace dekamira::e2e {

namespace {
bool g_skipped = false;
} // namespace

void noteSkip(const QString &reason)
{
    g_skipped = true;
    std::fprintf(stderr, "*** SKIPPED: %s ***\n", qPrintable(reason));
}

bool anySkipped()
{
    return g_skipped;
}

} // namespace dekamira::e2e
