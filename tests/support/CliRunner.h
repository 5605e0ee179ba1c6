#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace orv::test {

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built orvanel-cli as its own process, with input on stdin and
// the environment variables given ("NAME=value") added to this process's.
inline CliRun runCli(const QStringList &args, const QByteArray &input = QByteArray(),
                     const QStringList &environment = {})
{
    QProcess p;
    if (!environment.isEmpty())
        p.setEnvironment(QProcess::systemEnvironment() + environment);
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
    EXPECT_TRUE(p.waitForStarted());
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(300000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace orv::test
