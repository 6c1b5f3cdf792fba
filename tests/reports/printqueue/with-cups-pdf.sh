#!/usr/bin/env bash
# Runs a command beside a private print server: a CUPS daemon of its own (configuration, spool, logs and a
# Unix socket in a temporary folder; no network port, the machine's own CUPS service untouched) with three
# cups-pdf queues: one that accepts jobs, one that rejects them, one to be removed. The command gets
#   CUPS_SERVER          the server's socket (so Qt's print support sees only these queues),
#   GMV_TEST_QUEUE       the accepting queue, which writes each job as a PDF file into
#   GMV_TEST_QUEUE_OUT   (a folder),
#   GMV_TEST_QUEUE_REJECTING  a queue that refuses every job,
#   GMV_TEST_QUEUE_REMOVABLE  a queue for the command to remove.
# The daemon is stopped and every file removed when the command ends, also when it fails.
# Exits 77 (a skipped test) when no print server can be run here: not root, or CUPS not installed.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a private CUPS server with cups-pdf needs root (its backend runs as root)"
    exit 77
fi
if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
    echo "SKIP: cupsd or cups-pdf is not installed (scripts/install-deps.sh installs them)"
    exit 77
fi

# cups-pdf reads its settings only from /etc/cups, from a file named after the device's URI; the one of
# an earlier run that was killed before it could remove its own goes now.
for stale in /etc/cups/cups-pdf-gmvtest*.conf; do
    pid="${stale#/etc/cups/cups-pdf-gmvtest}"
    pid="${pid%.conf}"
    if [ -e "$stale" ] && ! kill -0 "$pid" 2>/dev/null; then rm -f "$stale"; fi
done
dir="$(mktemp -d "${TMPDIR:-/tmp}/gmv-cups.XXXXXX")"
queue="gmvtest$$"
pdfconf="/etc/cups/cups-pdf-$queue.conf"
cupsd_pid=""
cleanup() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    rm -f "$pdfconf"
    rm -rf "$dir"
}
trap cleanup EXIT
# The filters run as the user lp, which must reach the spool inside the folder.
chmod 0755 "$dir"
mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log,pdf,pdfspool,gstmp}

cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
User lp
Group lp
SystemGroup root
FileDevice No
CONF
cat > "$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$pdfconf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/pdfspool
GSTmp $dir/gstmp
Log $dir/log
LogType 3
Grp lp
CONF

# Ends with this script even when the script itself is killed.
setpriv --pdeathsig TERM cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$dir/cups.sock"
# Up to 10 s for the server to answer.
for _ in $(seq 100); do
    [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
    echo "the private CUPS server did not start:"
    cat "$dir/log/error_log" 2>/dev/null || true
    exit 1
fi

# The queues as Debian's package sets up its own "PDF" queue.
for q in "$queue" "${queue}r" "${queue}x"; do
    lpadmin -p "$q" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
        -o pdftops-renderer-default=pdftocairo -o printer-is-shared=no 2>/dev/null
done
cupsreject -r "test queue refusing jobs" "${queue}r"

export GMV_TEST_QUEUE="$queue" GMV_TEST_QUEUE_OUT="$dir/pdf" GMV_TEST_QUEUE_REJECTING="${queue}r" \
    GMV_TEST_QUEUE_REMOVABLE="${queue}x"
status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- print server log:"
    cat "$dir"/log/* 2>/dev/null || true
fi
exit "$status"
