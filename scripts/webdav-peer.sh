#!/usr/bin/env bash
# Starts and stops the WebDAV test peers the remote-account tests run against, both over HTTPS on
# 127.0.0.1:
#   - Apache httpd with mod_dav (the shared peer's webdav-server script; its README lists the paths)
#   - rclone serve webdav, as a second, independent server, with a certificate made here
#
#   bash scripts/webdav-peer.sh start DIR    # starts both, writes DIR/peer.env and prints it
#   bash scripts/webdav-peer.sh stop DIR     # stops both
#
# The Apache peer is looked for in $FE_WEBDAV_PEER (a folder holding webdav-server), else in
# ../shared/peers/webdav beside the repository. Without it (or without rclone), DIR/peer.env says
# apache_status=absent (rclone_status=absent) and why, the tests that need it skip with that reason,
# and start still succeeds -- except under CI=true, where a missing peer fails the run so that those
# tests cannot be skipped silently.
# CTest runs start and stop itself (fixture "webdav_peer"), so `ctest` alone is enough.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
env_file="$dir/peer.env"

peer_dir=${FE_WEBDAV_PEER:-$repo/../shared/peers/webdav}
peer_script="$peer_dir/webdav-server"

rclone_pid_file="$dir/rclone/rclone.pid"

rclone_running() {
  [ -f "$rclone_pid_file" ] || return 1
  local pid
  pid=$(cat "$rclone_pid_file")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q rclone "/proc/$pid/cmdline" 2>/dev/null
}

stop_rclone() {
  rclone_running || { rm -f "$rclone_pid_file"; return 0; }
  local pid
  pid=$(cat "$rclone_pid_file")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
  rm -f "$rclone_pid_file"
}

start_rclone() {
  local rc="$dir/rclone"
  mkdir -p "$rc/root" "$rc/tls"
  if [ ! -s "$rc/tls/cert.pem" ] || ! openssl x509 -checkend 86400 -noout -in "$rc/tls/cert.pem" >/dev/null 2>&1; then
    rm -f "$rc/tls/cert.pem" "$rc/tls/key.pem"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
      -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
      -keyout "$rc/tls/key.pem" -out "$rc/tls/cert.pem" >/dev/null 2>&1
  fi
  if ! rclone_running; then
    : > "$rc/server.log"
    # setsid and closed standard streams: CTest waits for the streams of its fixture to close.
    setsid rclone serve webdav "$rc/root" --addr 127.0.0.1:0 \
      --cert "$rc/tls/cert.pem" --key "$rc/tls/key.pem" --user alice --pass s3cret \
      --dir-cache-time 0s --poll-interval 0 --config /dev/null \
      </dev/null >"$rc/server.log" 2>&1 &
    echo $! > "$rclone_pid_file"
  fi
  local url=""
  for _ in $(seq 1 200); do
    url=$(grep -o 'https://127\.0\.0\.1:[0-9]*/' "$rc/server.log" | head -1 || true)
    [ -n "$url" ] && break
    rclone_running || break
    sleep 0.05
  done
  if [ -z "$url" ]; then
    echo "webdav-peer: rclone did not start:" >&2
    tail -5 "$rc/server.log" >&2
    return 1
  fi
  {
    echo "rclone_url=$url"
    echo "rclone_root=$rc/root"
    echo "rclone_ca=$rc/tls/cert.pem"
    echo "rclone_pid=$(cat "$rclone_pid_file")"
  } >> "$env_file.new"
}

# Under CI a missing peer fails the run; elsewhere its tests skip and say why.
absent() {
  local name=$1 reason=$2
  if [ "${CI:-}" = "true" ]; then
    echo "webdav-peer: $reason" >&2
    exit 1
  fi
  printf '%s_status=absent\n%s_reason=%s\n' "$name" "$name" "$reason" >> "$env_file.new"
}

case "$action" in
  start)
    rm -f "$env_file.new"
    touch "$env_file.new"
    if [ -f "$peer_script" ]; then
      echo "apache_status=running" >> "$env_file.new"
      bash "$peer_script" start "$dir/apache" 0 </dev/null | grep '^[a-z_]*=' >> "$env_file.new"
    else
      absent apache "the WebDAV test peer is not at $peer_dir (set FE_WEBDAV_PEER to the folder holding webdav-server)"
    fi
    if command -v rclone >/dev/null; then
      echo "rclone_status=running" >> "$env_file.new"
      start_rclone
    else
      absent rclone "rclone is not installed (scripts/install-deps.sh installs it)"
    fi
    mv "$env_file.new" "$env_file"
    cat "$env_file"
    ;;
  stop)
    stop_rclone
    if [ -f "$peer_script" ] && [ -d "$dir/apache/state" ]; then
      bash "$peer_script" stop "$dir/apache" </dev/null || true
    fi
    rm -f "$env_file"
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
