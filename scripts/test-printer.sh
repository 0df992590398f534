#!/usr/bin/env bash
# Makes a CUPS spooler available for the print tests: a running cupsd whose
# default queue writes every job as PDF into one file, where pdftotext can read
# it back. Installs nothing (setup.sh brings the packages) and may run any
# number of times. Needs root for the spooler's configuration.
#
# The queue is set to landscape on purpose: the program must print portrait
# whatever the printer's default, and the tests check that it does.
set -euo pipefail

queue=${TREKKOMAT_TEST_QUEUE:-trekkomat-pdf}
# A second queue that refuses every job, for the tests of a failing job.
refusing=${queue}-refusing
outdir=${TREKKOMAT_TEST_SPOOL:-/var/spool/trekkomat-print}
output="$outdir/$queue.pdf"
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
files_conf=/etc/cups/cups-files.conf

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The administration tools live in sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin"
for tool in cupsd lpadmin lpstat lpoptions cupsenable cupsaccept cupsreject; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test-printer: $tool is missing (run scripts/setup.sh to install the packages)" >&2
    exit 1
  fi
done
if [ ! -r "$ppd" ]; then
  echo "test-printer: $ppd is missing (package cups-filters)" >&2
  exit 1
fi

scheduler_running() {
  lpstat -r 2>/dev/null | grep -q 'scheduler is running'
}

# cupsd writes no pid file when it is started by hand.
scheduler_pid() {
  local pid
  for pid in $(pgrep -x cupsd 2>/dev/null || true); do
    echo "$pid"
    return
  done
}

wait_for_scheduler() {
  for _ in $(seq 1 100); do
    if scheduler_running; then
      return 0
    fi
    sleep 0.1
  done
  echo "test-printer: cupsd did not come up" >&2
  return 1
}

# Jobs may name a file as their device only with this switch; the scheduler
# reads it at start-up, so a change needs a restart.
reload=no
if ! grep -qx 'FileDevice Yes' "$files_conf"; then
  as_root sed -i -e '/^[[:space:]]*FileDevice[[:space:]]/d' "$files_conf"
  echo 'FileDevice Yes' | as_root tee -a "$files_conf" >/dev/null
  reload=yes
fi

as_root mkdir -p /run/cups "$outdir"
if scheduler_running && [ "$reload" = yes ]; then
  # A scheduler started before the switch (say by the package's own start
  # script) gets restarted: some of its settings are only read at start-up.
  pid=$(scheduler_pid)
  if [ -n "$pid" ]; then
    as_root kill -TERM "$pid"
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
fi
if ! scheduler_running; then
  # No service manager in CI: cupsd puts itself in the background.
  as_root cupsd
  wait_for_scheduler
fi

if ! lpstat -v "$queue" 2>/dev/null | grep -q "${output}\$"; then
  as_root lpadmin -p "$queue" -E -v "file://$output" -P "$ppd" \
    -D "Trekkomat test printer (PDF to $output)"
fi
as_root lpadmin -p "$queue" -o PageSize=A4 -o orientation-requested-default=4 \
  -o printer-is-shared=false
as_root cupsenable "$queue"
as_root cupsaccept "$queue"
if ! lpstat -v "$refusing" >/dev/null 2>&1; then
  as_root lpadmin -p "$refusing" -v file:///dev/null -P "$ppd" \
    -D "Trekkomat test printer that refuses jobs"
fi
as_root lpadmin -p "$refusing" -o printer-is-shared=false
as_root cupsreject -r "refuses every job for the tests" "$refusing"

as_root lpadmin -d "$queue"
# A personal default of the calling user would hide the server's default.
lpoptions -d "$queue" >/dev/null

echo "test-printer: queue $queue is the default printer, writing to $output"
lpstat -d
lpstat -v "$queue"
lpstat -v "$refusing"
