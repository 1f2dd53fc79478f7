# Printing to a printer queue: a queue of the system when one exists, else a
# private scheduler (its own folder and socket, a queue writing to a file
# through the PDF printer driver's filters); skipped, and says so, when
# neither can be had.
. "$(dirname "$0")/probe_lib.inc"
command -v lpstat >/dev/null || { echo "SKIP: no lpstat (cups not installed)"; exit 77; }
queue=$(lpstat -p 2>/dev/null | awk '/^printer/ {print $2; exit}')
job=
if [[ -z $queue ]]; then
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
  [[ -x /usr/sbin/cupsd && -f $ppd ]] && command -v lpadmin >/dev/null ||
    { echo "SKIP: no printer queue, and no cupsd or PDF printer driver for a private one"; exit 77; }
  c=$out/cups
  mkdir -p "$c/spool" "$c/tmp" "$c/cache" "$c/state" "$c/ppd" "$c/jobs"
  chmod 755 "$out" "$c" "$c/jobs"
  printf 'ServerRoot %s\nRequestRoot %s/spool\nTempDir %s/tmp\nCacheDir %s/cache\nStateDir %s/state\nErrorLog %s/error_log\nAccessLog %s/access_log\nPageLog %s/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n' \
    "$c" "$c" "$c" "$c" "$c" "$c" "$c" "$c" >"$c/cups-files.conf"
  if [[ $(id -u) == 0 ]]; then
    printf 'User lp\nGroup lp\n' >>"$c/cups-files.conf"
    chown lp "$c/spool" "$c/tmp" "$c/cache" "$c/jobs" 2>/dev/null
  fi
  printf 'Listen %s/cups.sock\nLogLevel warn\nBrowsing No\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n' "$c" >"$c/cupsd.conf"
  /usr/sbin/cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" &
  cupsd_pid=$!
  trap 'kill $cupsd_pid 2>/dev/null; wait $cupsd_pid 2>/dev/null; rm -rf "$out"' EXIT
  export CUPS_SERVER=$c/cups.sock
  for i in $(seq 100); do [[ $(lpstat -r 2>/dev/null) == "scheduler is running" ]] && break; sleep 0.1; done
  added=
  for i in 1 2 3 4 5; do
    lpadmin -p TalvoTest -E -v "file://$c/jobs/job" -P "$ppd" 2>"$c/lpadmin.err" && { added=1; break; }
    sleep 1
  done
  [[ -n $added ]] ||
    { echo "SKIP: a private scheduler could not be started ($(cat "$c/lpadmin.err"; tail -1 "$c/error_log" 2>/dev/null))"; exit 77; }
  queue=TalvoTest job=$c/jobs/job
fi
# pages_of FILE: the pages the queue's filters wrote (PostScript or PDF).
pages_of() {
  if head -c 4 "$1" | grep -q '%PDF'; then pdfinfo "$1" | sed -n 's/^Pages: *//p'; else grep -c '^%%Page:' "$1"; fi
}
wait_job() {  # until the queue has no job left, at most 30 s
  for i in $(seq 300); do [[ -z $(lpstat -o "$queue" 2>/dev/null) ]] && return 0; sleep 0.1; done
  return 1
}
run_probe <<S
@print Job queue:$queue 2
S
wait_job || fail "the print job did not finish"
expect probe.log "wrote queue:$queue"
[[ -z $job || $(pages_of "$job") == 2 ]] || fail "pages printed: $(pages_of "$job")"
run_probe <<S
@session queue:$queue 3
S
wait_job || fail "the session's job did not finish"
[[ $(grep -c "^wrote queue:$queue$" "$out/probe.log") == 2 ]] || fail "printing to $queue"
[[ -z $job || $(pages_of "$job") == 3 ]] || fail "pages of the session: $(pages_of "$job")"
finish
