"""A loopback CDDB server for the walk (the client tests' own,
tests/media/cddb/cddb_server.py): it knows one disc, whatever the disc id
asked, and its entry gives the cover album new titles."""

import os
import subprocess
import sys

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "media", "cddb", "cddb_server.py")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "cddb")
DISC_ID = "0000ca5e"


class CddbServer:
    def __init__(self, root, album):
        """Album: the walk's album the entry is for (its artist and title stay,
        its songs get the titles of `titles`, which
        the tag editor's proper case leaves as they are)."""
        self.titles = ["%s (Take %d)" % (t, n) for n, t in enumerate(album.titles, start=1)]
        self.year = album.year
        self.entries = os.path.join(root, "cddb-entries")
        os.makedirs(self.entries, exist_ok=True)
        lines = ["# xmcd", "#", "DTITLE=%s / %s" % (album.artist, album.album), "DYEAR=%s" % album.year,
                 "DGENRE=%s" % album.genre]
        lines += ["TTITLE%d=%s" % (i, t) for i, t in enumerate(self.titles)]
        with open(os.path.join(self.entries, DISC_ID + ".xmcd"), "w", encoding="utf-8") as f:
            f.write("\r\n".join(lines))
        match = "misc %s %s / %s" % (DISC_ID, album.artist, album.album)
        self.log = open(os.path.join(root, "cddb-server.log"), "wb")
        self.proc = subprocess.Popen([sys.executable, SERVER, FIXTURES, "--query-match", match, "--album-match", match,
                                      "--entries", self.entries], stdout=subprocess.PIPE, stderr=self.log)
        self.base = "http://127.0.0.1:%s" % self.proc.stdout.readline().decode().strip()

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.log.close()

    def commands(self):
        """The commands the server was sent so far, in order."""
        import json
        import urllib.request
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(self.base + "/log", timeout=10) as answer:
            return json.loads(answer.read().decode())
