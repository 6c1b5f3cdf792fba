#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own data folder under build/ (or GMV_PG_DIR), its own
# port (GMV_PG_PORT) and socket folder, no service manager. "start" makes it and prints the libpq
# connection string of its database; "stop" ends it and removes the folder; "halt" and "resume" stop and
# start it again with its data, as a server that goes down for a while. Works as root (the server itself
# runs as the postgres user).
set -euo pipefail
cd "$(dirname "$0")/.."
root="${GMV_PG_DIR:-$PWD/build/pg}"
port="${GMV_PG_PORT:-55432}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[ -x "$bin/pg_ctl" ] || { echo "PostgreSQL is not installed (no pg_ctl)" >&2; exit 1; }
as_pg() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

serve() {
    as_pg "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 \
        -o "-p $port -k $root/run -c listen_addresses='' -c fsync=off -c full_page_writes=off" start >/dev/null
}

case "${1:-}" in
start)
    if [ -f "$root/data/postmaster.pid" ]; then as_pg "$bin/pg_ctl" -D "$root/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$root"
    mkdir -p "$root/run"
    [ "$(id -u)" = 0 ] && chown -R postgres: "$root"
    # Unicode case folding for ILIKE comes from ICU, whatever the machine's locales.
    as_pg "$bin/initdb" -D "$root/data" -U postgres --auth=trust --encoding=UTF8 \
        --locale-provider=icu --icu-locale=und --locale=C >"$root/initdb.log" 2>&1 ||
        { cat "$root/initdb.log" >&2; echo "initdb failed" >&2; exit 1; }
    # One role must give its password, for the tests of a refused authentication; all others are trusted.
    hba="$root/data/pg_hba.conf"
    { echo "local all gmv_password_role scram-sha-256"; cat "$hba"; } > "$hba.new" && mv "$hba.new" "$hba"
    [ "$(id -u)" = 0 ] && chown postgres: "$hba"
    serve || { cat "$root/server.log" >&2; echo "the PostgreSQL test server did not start" >&2; exit 1; }
    echo "host=$root/run port=$port user=postgres dbname=postgres"
    ;;
stop)
    if [ -f "$root/data/postmaster.pid" ]; then as_pg "$bin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null || true; fi
    rm -rf "$root"
    ;;
halt)
    as_pg "$bin/pg_ctl" -D "$root/data" -m immediate -w stop >/dev/null
    ;;
resume)
    serve
    ;;
*)
    echo "usage: $0 start|stop|halt|resume" >&2
    exit 2
    ;;
esac
