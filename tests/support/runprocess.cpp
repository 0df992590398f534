#include "support/runprocess.h"

#include <QProcess>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// What a reader of the text sees: a Windows program's text streams end their
// lines with CR LF, which stands for the same line break as LF.
QString asText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(u"\r\n"_s, u"\n"_s);
#endif
    return text;
}

}  // namespace

ProcessRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env, int timeoutMs, const QByteArray& input) {
    QProcess process;
    process.setProcessEnvironment(env);
    // A start that gives no process at all is tried again: under Wine on a
    // busy machine one run of the whole suite once saw a program end without
    // an exit code at once. A program that did start is never run twice.
    for (int attempt = 1;; ++attempt) {
        process.start(program, args);
        if (process.waitForStarted(timeoutMs) || process.error() != QProcess::FailedToStart ||
            attempt == 3) {
            break;
        }
        QThread::msleep(200);
    }
    // Through the pipe rather than a file: under Wine a console program's
    // console host inherits its handles and outlives it for a moment, and a
    // file it holds then cannot be deleted with the test's folder.
    if (process.state() == QProcess::Running) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(timeoutMs)) {
        const QString why = process.errorString();
        process.kill();
        process.waitForFinished();
        return {-1, {}, {}, {}, u"did not finish: "_s + program + u": "_s + why};
    }
    ProcessRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.errBytes = process.readAllStandardError();
    run.out = asText(run.outBytes);
    run.err = asText(run.errBytes);
    return run;
}

QString cliPath() {
    return QStringLiteral(TREKKOMAT_CLI);
}

ProcessRun runCli(const QStringList& args, const QProcessEnvironment& env) {
    return runProgram(cliPath(), args, env);
}
