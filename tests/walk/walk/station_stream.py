"""A loopback radio station for the walk: an endless MP3 stream (a tone,
loud enough for the sink probe) sent over HTTP from 127.0.0.1, the one
address the walk's proxy settings let through."""

import os
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from . import songs

PATH = "/live"


class StationStream:
    def __init__(self, root):
        folder = os.path.join(root, "station-stream")
        os.makedirs(folder, exist_ok=True)
        wav, mp3 = os.path.join(folder, "tone.wav"), os.path.join(folder, "tone.mp3")
        songs.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "20", "sine", "523", "vol", "0.5"])
        songs.run(["lame", "--quiet", "-b", "128", wav, mp3])
        with open(mp3, "rb") as f:
            body = f.read()
        self._listeners = 0
        self._lock = threading.Lock()
        self._stopping = threading.Event()
        server = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                if self.path != PATH:
                    self.send_error(404)
                    return
                with server._lock:
                    server._listeners += 1
                self.send_response(200)
                self.send_header("Content-Type", "audio/mpeg")
                self.send_header("icy-name", "Loopback FM")
                self.end_headers()
                # The tone again and again, until the listener goes.
                try:
                    while not server._stopping.is_set():
                        self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d%s" % (self.httpd.server_address[1], PATH)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def listeners(self):
        """How many times the stream was asked for."""
        with self._lock:
            return self._listeners

    def stop(self):
        self._stopping.set()
        self.httpd.shutdown()
        self.httpd.server_close()
