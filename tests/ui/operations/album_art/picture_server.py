# A loopback image-search site for the album-art pickers' tests, on
# ThreadingHTTPServer so that the pickers' eight workers are served at once.
#
#   picture_server.py FOLDER        prints its port, then serves:
#   /search?...q=WORDS              a result page: one "/imgres?imgurl=" link per
#                                   name in WORDS after "links:" (comma-separated;
#                                   "none" gives a page without links)
#   /img/NAME                       the file NAME of FOLDER
#   /img/missing.jpg                404
#   /img/stall.jpg                  a picture that never arrives: a few bytes, then silence
#   /img/trickle.jpg                a picture that comes a byte every half second: it never stalls
#   /img/big.jpg                    a picture declared and sent past the pickers' cap
#   /img/agent.jpg                  photo.jpg, but 403 for our own user agent (the
#                                   browser picker's engine download still gets it)
#   /requests                       the paths asked for so far, one a line
import html, os, sys, threading, time, urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

folder = sys.argv[1]
requested = []
lock = threading.Lock()
BIG = 64 * 1024 * 1024 + 1


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, kind="text/html"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/requests":
            with lock:
                self.send(200, "\n".join(requested).encode(), "text/plain")
            return
        with lock:
            requested.append(self.path)
        base = "http://%s" % self.headers.get("Host", "127.0.0.1")
        if url.path == "/search":
            words = urllib.parse.parse_qs(url.query).get("q", [""])[0]
            names = []
            if "links:" in words:
                names = [n for n in words.split("links:", 1)[1].split()[0].split(",") if n and n != "none"]
            parts = ["<html><head><title>results</title></head><body style='background:#fff'>"]
            for i, name in enumerate(names):
                picture = "%s/img/%s" % (base, name)
                link = "/imgres?imgurl=%s&imgrefurl=%s/page%d&h=100&w=100" % (picture, base, i)
                parts.append("<p><a id='link%d' href='%s'>result %d</a></p>" % (i, html.escape(link), i))
            parts.append("</body></html>")
            self.send(200, "".join(parts).encode())
            return
        if url.path == "/img/missing.jpg":
            self.send(404, b"<html>not here</html>")
            return
        if url.path == "/img/stall.jpg":
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"\xff\xd8\xff\xe0" + b"\0" * 60)
            self.wfile.flush()
            time.sleep(60)
            return
        if url.path == "/img/trickle.jpg":
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            try:
                for _ in range(240):
                    self.wfile.write(b"\0")
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
            return
        if url.path == "/img/big.jpg":
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.send_header("Content-Length", str(BIG))
            self.end_headers()
            chunk = b"\xff\xd8\xff\xe0" + b"\0" * (1 << 20)
            try:
                sent = 0
                while sent < BIG:
                    part = chunk[: BIG - sent]
                    self.wfile.write(part)
                    sent += len(part)
            except OSError:
                pass
            return
        name = url.path[len("/img/"):] if url.path.startswith("/img/") else ""
        if name == "agent.jpg":
            if "orbelanto" in self.headers.get("User-Agent", ""):
                self.send(403, b"<html>forbidden</html>")
                return
            name = "photo.jpg"
        path = os.path.join(folder, os.path.basename(name))
        if name and os.path.isfile(path):
            with open(path, "rb") as f:
                self.send(200, f.read(), "image/jpeg" if name.endswith(".jpg") else "application/octet-stream")
            return
        self.send(404, b"<html>not here</html>")


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
