#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real editor under X: Help, Check for Updates against a local update server offers the new
# version, downloads it into the user's download folder and reports where it went.
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
pid=""; server=""
trap 'kill $pid $server 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/home" "$tmp/xdgconfig"
head -c 150000 /dev/urandom >"$tmp/payload"
cat >"$tmp/server.py" <<'PY'
import http.server, sys
payload = open(sys.argv[1], "rb").read()
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def reply(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        port = self.server.server_address[1]
        self.reply(b"2,4\r\n2.4\r\n../quillgrid-2.4.tar.gz\r\nhttp://127.0.0.1:%d/q.tgz\r\n" % port)
    def do_GET(self):
        self.reply(payload)
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
open(sys.argv[2], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$tmp/server.py" "$tmp/payload" "$tmp/port" &
server=$!
for _ in $(seq 100); do [ -s "$tmp/port" ] && break; sleep 0.1; done
printf '[Maker]\r\nUpdateServer=http://127.0.0.1:%s\r\n' "$(cat "$tmp/port")" >"$tmp/config/settings.cfg"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/xdgconfig"
QUILLGRID_CONFIG_DIR="$tmp/config" "$bin" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^(.* )?Quillgrid$' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$wid"
# Alt opens the menu bar on File; Left wraps to Help, Down opens it, Up picks its last item.
xdotool key alt; sleep 0.3
xdotool key Left; sleep 0.3
xdotool key Down; sleep 0.3
xdotool key Up; sleep 0.3
xdotool key Return
# The offer: Yes.
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Updates$' | head -n 1)
[ -n "$box" ] || { echo "no offer"; exit 1; }
xdotool windowfocus --sync "$box"; sleep 0.3
xdotool key alt+y
# The download's progress window carries the same title as the report that follows it, so wait
# for the file itself: in place under its name, no temporary file beside it.
for _ in $(seq 200); do
  [ -f "$tmp/home/Downloads/quillgrid-2.4.tar.gz" ] && [ "$(ls -A "$tmp/home/Downloads" 2>/dev/null | wc -l)" -eq 1 ] && break
  sleep 0.1
done
[ -f "$tmp/home/Downloads/quillgrid-2.4.tar.gz" ] || { ls -la "$tmp/home" "$tmp/home/Downloads" || true; echo "nothing downloaded"; exit 1; }
cmp "$tmp/payload" "$tmp/home/Downloads/quillgrid-2.4.tar.gz"
[ "$(ls -A "$tmp/home/Downloads" | wc -l)" -eq 1 ] || { ls -A "$tmp/home/Downloads"; exit 1; }
# The report of where it went: No (nothing is opened).
xdotool key alt+n || true
kill "$pid" 2>/dev/null || true
echo "update check passed"
