#include "runprocess.h"

#include <QProcess>

using namespace Qt::StringLiterals;

ProcessRun runProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, {}, {}, u"did not finish: "_s + program};
    }
    ProcessRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.errBytes = process.readAllStandardError();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(run.errBytes);
    return run;
}

QString cliPath() {
    return QStringLiteral(TREKKOMAT_CLI);
}

ProcessRun runCli(const QStringList& args, const QProcessEnvironment& env) {
    return runProgram(cliPath(), args, env);
}
