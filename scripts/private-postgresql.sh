# A private PostgreSQL server: a cluster of its own under a folder, its own socket folder and no
# TCP port, run by an unprivileged user when the caller runs as root. Sourced (not run) by
# scripts/test, for the archive's tests, and scripts/bench-archive-site, for the archive's
# benchmark at a site's scale:
#   start_private_postgresql <folder> <port>   makes a new cluster in <folder> (anything there is
#                                               removed first) and starts it; libpq's service
#                                               "velmo" (PGSERVICEFILE) is its superuser
#   stop_private_postgresql                    stops it, when it runs
# The caller traps its exit to stop the server however it ends, before it starts it. Once
# started, pg_bin, pg_base, pg_as (the command prefix that runs as the server's user) and
# pg_options (the server's options) say how to stop and start it again.
pg_bin=/usr/lib/postgresql/15/bin
pg_base=""
pg_as=()
pg_options=""

stop_private_postgresql() {
  if [ -n "$pg_base" ] && [ -f "$pg_base/data/postmaster.pid" ]; then
    "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_base/data" -m fast -w stop > /dev/null || true
  fi
}

start_private_postgresql() {
  local user port="$2"
  pg_base="$1"
  user="$(id -un)"
  pg_as=()
  rm -rf "$pg_base"
  mkdir -p "$pg_base/socket"
  if [ "$(id -u)" -eq 0 ]; then
    user=nobody
    pg_as=(runuser -u "$user" --)
    chown -R "$user" "$pg_base"
  fi
  "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_base/data" -U "$user" --auth=trust -E UTF8 --no-locale \
    > "$pg_base/initdb.log" 2>&1 || { cat "$pg_base/initdb.log"; exit 1; }
  pg_options="-k $pg_base/socket -c listen_addresses='' -p $port"
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_base/data" -l "$pg_base/server.log" -o "$pg_options" -w start > /dev/null
  printf '[velmo]\nhost=%s\nport=%s\nuser=%s\ndbname=postgres\n' "$pg_base/socket" "$port" "$user" \
    > "$pg_base/pg_service.conf"
  export PGSERVICEFILE="$pg_base/pg_service.conf" PGHOST="$pg_base/socket" PGPORT="$port"
}
