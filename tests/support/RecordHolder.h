#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace dekamira::test {

// Another game, holding the record folder's lock once this returns: the
// program record_holder, started with the arguments it takes (FOLDER MS
// [SCORE NAME]). Tests that use it are given its path as
// DEKAMIRA_RECORD_HOLDER.
inline void startRecordHolder(QProcess &holder, const QStringList &arguments)
{
    holder.start(QStringLiteral(DEKAMIRA_RECORD_HOLDER), arguments);
    QVERIFY(holder.waitForStarted());
    while (!holder.canReadLine())
        QVERIFY2(holder.waitForReadyRead(10000), holder.readAllStandardError().constData());
    QCOMPARE(holder.readLine(), QByteArray("holding\n"));
}

} // namespace dekamira::test
