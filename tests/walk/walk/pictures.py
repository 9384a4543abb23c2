"""A loopback image-search service for the walk: whatever is searched, its
result page links three pictures made by ImageMagick, the first of them in
a colour of its own (the step that picks it finds it by that colour)."""

import html
import os
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from . import songs

# The first result's colour, and the other two results'.
FIRST_RGB = (150, 40, 200)
OTHER_RGB = [(90, 90, 90), (200, 200, 120)]


class PictureServer:
    def __init__(self, root):
        self.folder = os.path.join(root, "picture-server")
        os.makedirs(self.folder, exist_ok=True)
        self.names = []
        for n, rgb in enumerate([FIRST_RGB] + OTHER_RGB, start=1):
            name = "result%d.jpg" % n
            songs.run(["convert", "-size", "400x400", "xc:rgb(%d,%d,%d)" % rgb, os.path.join(self.folder, name)])
            self.names.append(name)
        self._requests = []
        self._lock = threading.Lock()
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def send(self, status, body, kind):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                with server._lock:
                    server._requests.append(self.path)
                url = urllib.parse.urlsplit(self.path)
                base = "http://%s" % self.headers.get("Host", "127.0.0.1")
                if url.path == "/search":
                    parts = ["<html><head><title>results</title></head><body>"]
                    for i, name in enumerate(server.names):
                        link = "/imgres?imgurl=%s/img/%s&imgrefurl=%s/page%d&h=400&w=400" % (base, name, base, i)
                        parts.append("<p><a href='%s'>result %d</a></p>" % (html.escape(link), i))
                    parts.append("</body></html>")
                    self.send(200, "".join(parts).encode(), "text/html")
                    return
                name = url.path[len("/img/"):] if url.path.startswith("/img/") else ""
                if name in server.names:
                    with open(os.path.join(server.folder, name), "rb") as f:
                        self.send(200, f.read(), "image/jpeg")
                    return
                self.send(404, b"<html>not here</html>", "text/html")

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.base = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def requests(self):
        """The paths asked for so far, in order."""
        with self._lock:
            return list(self._requests)

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
