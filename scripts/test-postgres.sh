#!/usr/bin/env bash
# A private PostgreSQL cluster for the back end's tests: made in a temporary folder, run by an
# unprivileged user (postgres when run as root) on a free loopback port, with a random password
# that only a password file (PGPASSFILE) holds.
#
#   eval "$(bash scripts/test-postgres.sh start)"   # exports BRISAVENT_TEST_POSTGRES (the
#                                                   # database's address), PGPASSFILE and
#                                                   # BRISAVENT_TEST_PG_DIR
#   bash scripts/test-postgres.sh stop "$BRISAVENT_TEST_PG_DIR"
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 1
fi

# The cluster may not run as root: as root, the postgres user runs it.
run=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id "$owner" >/dev/null 2>&1 || owner=nobody
  run=(runuser -u "$owner" --)
fi

case "${1:-}" in
start)
  dir=$(mktemp -d "${TMPDIR:-/tmp}/brisavent-pg.XXXXXX")
  chmod 700 "$dir"
  [ ${#run[@]} -eq 0 ] || chown "$owner" "$dir"
  password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
  [ ${#run[@]} -eq 0 ] || chown "$owner" "$dir/pwfile"
  # A locale whose upper() and ordering differ from the server's ASCII rules, when there is one.
  locale=C.UTF-8
  if locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then locale=en_US.UTF-8; fi
  "${run[@]}" "$bindir/initdb" --no-sync -D "$dir/data" -U brisavent --pwfile="$dir/pwfile" -E UTF8 --locale="$locale" \
    --auth-local=scram-sha-256 --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/pwfile"
  # A free port: another program's port makes the start fail, and another is tried.
  started=0
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    if "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='$dir' -c fsync=off -c max_connections=300" \
         start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" != 1 ]; then
    cat "$dir/server.log" >&2 || true
    exit 1
  fi
  (umask 077 && printf '127.0.0.1:%s:*:brisavent:%s\n' "$port" "$password" >"$dir/pgpass")
  PGPASSFILE="$dir/pgpass" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U brisavent brisavent_test
  echo "export BRISAVENT_TEST_POSTGRES='postgresql://brisavent@127.0.0.1:$port/brisavent_test'"
  echo "export PGPASSFILE='$dir/pgpass'"
  echo "export BRISAVENT_TEST_PG_DIR='$dir'"
  ;;
stop)
  dir=${2:?the cluster folder}
  [ -d "$dir/data" ] && "${run[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start | stop DIR" >&2
  exit 2
  ;;
esac
