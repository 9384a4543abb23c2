"""The lyrics sites the walk runs itself: the tests' loopback stand-in
(tests/fixtures/lyrics/lyrics_sites.py), with a hit and a page of lyrics for
every song of the walk's albums."""

import json
import os
import subprocess

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "lyrics", "lyrics_sites.py")


def lyrics_of(title):
    return "The words of %s\nsung twice — é" % title


class LyricsSites:
    def __init__(self, root, albums):
        self.folder = os.path.join(root, "lyrics-sites")
        os.makedirs(self.folder, exist_ok=True)
        config = {"site1": [], "pages": {}}
        for album in albums:
            for song in album.songs:
                path = "/display/a%d/song.html" % (len(config["site1"]) + 1)
                config["site1"].append({"path": path, "song": song.title, "artist": album.artist})
                config["pages"][path] = {"site": 1, "lyrics": lyrics_of(song.title), "charset": "utf-8"}
        with open(os.path.join(self.folder, "config.json"), "w", encoding="utf-8") as f:
            json.dump(config, f, ensure_ascii=False)
        self.proc = subprocess.Popen(["/usr/bin/python3", SCRIPT, self.folder], stdout=subprocess.PIPE)
        self.port = int(self.proc.stdout.readline())
        self.base = "http://127.0.0.1:%d" % self.port

    def addresses(self):
        """ORBELANTO_LYRICS_SITES: the first site and the search service here; the second site's
        name is never asked (it has no hits)."""
        return " ".join([self.base, "http://localhost:%d" % self.port, self.base])

    def requests(self):
        try:
            with open(os.path.join(self.folder, "requests.log"), encoding="utf-8") as f:
                return f.read().split()
        except OSError:
            return []

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
