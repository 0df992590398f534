#!/usr/bin/env bash
# A private CUPS spooler for the print tests. It is a cupsd of its own, with
# its configuration, spool, logs and socket in one temporary folder, so the
# machine's printing set-up (/etc/cups, its cupsd, its default printer, the
# users' lpoptions) is neither read nor changed.
#
#   eval "$(scripts/test-printer.sh start)"   start it and take its environment
#   scripts/test-printer.sh stop              stop it and remove its folder
#
# `start` prints export lines: CUPS_SERVER (the socket), CUPS_SERVERROOT (keeps
# /etc/cups/client.conf and /etc/cups/lpoptions out), LPDEST (outranks any
# personal default in ~/.cups/lpoptions without writing it), and
# TREKKOMAT_TEST_CUPS (the folder; the jobs' control files are in its spool/).
# `stop` finds the spooler through TREKKOMAT_TEST_CUPS.
#
# Two queues: the default one writes every job as PDF into one file, where
# pdftotext can read it back; it is set to landscape on purpose, since the
# program must print portrait whatever the printer's default and the tests
# check that it does. The second one refuses every job.
#
# Needs no root. As root, cupsd still runs the filters as user lp, so the
# folder is opened to group lp. Installs nothing (setup.sh brings the
# packages).
set -euo pipefail

queue=trekkomat-pdf
refusing=$queue-refusing
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

# The administration tools live in sbin, which a user's PATH may lack.
export PATH="$PATH:/usr/sbin"

fail() {
  echo "test-printer: $*" >&2
  exit 1
}

# Whether the cupsd started for folder $1 still runs (one that has ended but
# is not yet reaped does not).
scheduler_alive() {
  local pid state
  pid=$(cat "$1/cupsd.pid" 2>/dev/null) || return 1
  state=$(ps -o stat= -p "$pid") || return 1
  [[ "$state" != Z* ]]
}

# Stops the cupsd of folder $1 and removes the folder.
stop_in() {
  local dir=$1 pid
  # Only ever a folder this script made, and its own cupsd: the command line
  # names the folder.
  [[ "$(basename "$dir")" == trekkomat-cups.* && -f "$dir/etc/cupsd.conf" ]] ||
    fail "$dir is not a test spooler's folder"
  pid=$(cat "$dir/cupsd.pid" 2>/dev/null) || true
  if scheduler_alive "$dir" && grep -qF -- "$dir/" "/proc/$pid/cmdline" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      scheduler_alive "$dir" || break
      sleep 0.1
    done
    if scheduler_alive "$dir"; then
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

# lpadmin against the private spooler. It warns on every PPD that printer
# drivers are deprecated; only its errors are worth showing.
admin() {
  local said
  said=$(lpadmin "$@" 2>&1) || fail "lpadmin $*: $said"
}

write_config() {
  local dir=$1
  mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state" \
    "$dir/log" "$dir/out"
  {
    echo "ServerRoot $dir/etc"
    echo "ServerKeychain $dir/etc/ssl"
    echo "CreateSelfSignedCerts No"
    echo "RequestRoot $dir/spool"
    echo "TempDir $dir/spool/tmp"
    echo "CacheDir $dir/cache"
    echo "StateDir $dir/state"
    echo "Printcap $dir/state/printcap"
    echo "AccessLog $dir/log/access_log"
    echo "ErrorLog $dir/log/error_log"
    echo "PageLog $dir/log/page_log"
    # The test queue's device is a file.
    echo "FileDevice Yes"
    echo "FatalErrors config listen"
    if [ "$(id -u)" -eq 0 ]; then
      # cupsd will not run filters as root.
      echo "User lp"
      echo "Group lp"
    fi
  } >"$dir/etc/cups-files.conf"
  # Reached only through the socket; no web pages, no sharing, no browsing.
  # Anyone who reaches the socket may do anything: the folder guards it.
  cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel info
Listen $dir/cups.sock
WebInterface No
Browsing No
DefaultShared No
ErrorPolicy abort-job
# The tests read a job's control file as soon as the job is done.
DirtyCleanInterval 0
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  if [ "$(id -u)" -eq 0 ]; then
    # The filters, running as lp, read the PPD and the spooled files in here.
    chgrp lp "$dir"
    chmod 0750 "$dir"
  fi
}

start() {
  for tool in cupsd lpadmin lpstat cupsreject; do
    command -v "$tool" >/dev/null 2>&1 ||
      fail "$tool is missing (run scripts/setup.sh to install the packages)"
  done
  [ -r "$ppd" ] || fail "$ppd is missing (package cups-filters)"

  # Global: the trap below may run after this function has returned.
  dir=$(mktemp -d "${TMPDIR:-/tmp}/trekkomat-cups.XXXXXX")
  # Until the spooler is handed over, a failure or an interrupt takes it down.
  trap 'stop_in "$dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  write_config "$dir"

  # In the foreground of its own, in the background of this script; its
  # output must not hold the caller's command substitution open.
  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >"$dir/log/cupsd.log" 2>&1 &
  echo $! >"$dir/cupsd.pid"

  export CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/etc
  local up=no
  for _ in $(seq 100); do
    if lpstat -r 2>/dev/null | grep -q 'scheduler is running'; then
      up=yes
      break
    fi
    scheduler_alive "$dir" || break
    sleep 0.1
  done
  if [ "$up" != yes ]; then
    echo "test-printer: the private cupsd did not come up:" >&2
    tail -n 20 "$dir/log/cupsd.log" "$dir/log/error_log" >&2 2>/dev/null || true
    exit 1
  fi

  local output=$dir/out/$queue.pdf
  admin -p "$queue" -E -v "file://$output" -P "$ppd" \
    -D "Trekkomat test printer (PDF to $output)" \
    -o PageSize=A4 -o orientation-requested-default=4
  admin -p "$refusing" -v file:///dev/null -P "$ppd" \
    -D "Trekkomat test printer that refuses jobs"
  cupsreject -r "refuses every job for the tests" "$refusing"
  admin -d "$queue"

  trap - EXIT INT TERM
  printf 'export %s=%q\n' CUPS_SERVER "$CUPS_SERVER" CUPS_SERVERROOT "$CUPS_SERVERROOT" \
    LPDEST "$queue" TREKKOMAT_TEST_CUPS "$dir"
  echo "test-printer: private cupsd (pid $(cat "$dir/cupsd.pid")) on $CUPS_SERVER;" \
    "queue $queue is its default printer, writing to $output" >&2
}

case "${1:-}" in
  start)
    start
    ;;
  stop)
    # Nothing to do when nothing was started.
    [ -z "${TREKKOMAT_TEST_CUPS:-}" ] || stop_in "$TREKKOMAT_TEST_CUPS"
    ;;
  *)
    echo "usage: eval \"\$($0 start)\"; ...; $0 stop" >&2
    exit 2
    ;;
esac
