#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a program run by a test left behind. A run that crashed, could not
// start or timed out has exit code -1.
struct ProcessRun {
    int exitCode = -1;
    QByteArray outBytes;
    QByteArray errBytes;
    QString out;  // the bytes as UTF-8 text, line breaks as LF
    QString err;
};

// The program's standard input holds `input` and then ends, so a program
// that reads it never waits for the test.
ProcessRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 60'000, const QByteArray& input = QByteArray());

// The command-line tool of this build.
ProcessRun runCli(const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Its path.
QString cliPath();
