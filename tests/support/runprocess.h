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

// `inputFile`, when given, is the program's standard input.
ProcessRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 60'000, const QString& inputFile = QString());

// The command-line tool of this build.
ProcessRun runCli(const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Its path.
QString cliPath();
