#pragma once

#include "result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Hands a finished PDF file to a CUPS queue as one job.
//
// Qt's own CUPS engine submits whatever was painted once the painter ends and
// cannot withdraw it, nor does it tell whether the spooler took the job. A job
// that is rendered into a file first and submitted here can be cancelled or
// fail without anything reaching the printer, and a refusal is reported.
//
// libcups is loaded at run time: Qt's CUPS plugin has it in the process
// whenever there is a printer to print on, and the build needs no CUPS headers.
namespace cupsjob {

using Options = QList<QPair<QByteArray, QByteArray>>;

bool available();

// The job's id, or the spooler's reason for refusing it.
trekkomat::Result<int> submitPdf(const QString& printerName, const QString& file,
                                 const QString& title, const Options& options);

}  // namespace cupsjob
