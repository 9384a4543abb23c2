# A loopback CDDB server for the client's tests. Answers by the command and its
# key (the disc identifier of "query" and "read", the whole text of "album");
# read entries come from the fixture folder given as the first argument.
# GET /last answers with the previous request's hello fields, proto and command;
# GET /log with the commands of every request so far, in order.
#
# Options after the fixture folder, for the look-up of library albums:
#   --query-match LINE   a disc query of an unknown identifier answers 211 with
#                        LINE (repeatable: one line per option)
#   --album-match LINE   an album search answers 211 with LINE (repeatable)
#   --album-fail N       the first N album searches answer 500
#   --entries DIR        "read" of disc id K serves DIR/K.xmcd when it exists
#   --stall SECONDS      every command waits that long before its answer
import argparse, http.server, json, os, sys, threading, time, urllib.parse

_parser = argparse.ArgumentParser()
_parser.add_argument("fixtures")
_parser.add_argument("--query-match", action="append", default=[])
_parser.add_argument("--album-match", action="append", default=[])
_parser.add_argument("--album-fail", type=int, default=0)
_parser.add_argument("--entries")
_parser.add_argument("--stall", type=float, default=0)
OPTIONS = _parser.parse_args()
FIXTURES = OPTIONS.fixtures
LIST = "Found matches, list follows (until terminating `.')\r\n"

QUERY = {
    "00000200": (200, "200 rock 00000200 Exact Artist / Exact Album\r\n"),
    "00000210": (200, "210 " + LIST + "rock 00000210 First / One\r\n\r\njazz 00000210 Second / Two\r\n.\r\n"),
    "00000211": (200, "211 " + LIST + "misc r210 A / One\r\nrock r401 B / Two\r\nblues r402 C / Three\r\n"
                      "folk r403 D / Four\r\nsoul rcut E / Five\r\ndata rhttp F / Six\r\n"
                      "rock rconn G / Seven\r\n.\r\n"),
    "0000dot0": (200, "210 " + LIST + ".\r\n"),
    "00000202": (200, "202 No match found\r\n"),
    "00000403": (200, "403 Database entry is corrupt\r\n"),
    "00000409": (200, "409 No handshake\r\n"),
    "00000500": (200, "500 Command syntax error\r\n"),
    "0000html": (200, "<html><body>Not a CDDB server</body></html>\r\n"),
    "0000cut1": (200, "211 " + LIST + "rock 0000cut1 A / One\r\nrock 0000cut1 B / Two\r\n"),
    "http0500": (500, "200 rock 00000200 Exact Artist / Exact Album\r\n"),
    "http0404": (404, "200 rock 00000200 Exact Artist / Exact Album\r\n"),
}
READ_ERRORS = {"r401": "401 Specified CDDB entry not found.\r\n", "r402": "402 Server error.\r\n",
               "r403": "403 Database entry is corrupt.\r\n"}
READ_FILES = {"00000200": "repeated_keys.xmcd", "00000210": "utf8.xmcd", "r210": "mixed_separators.xmcd",
              "rcut": "cut.xmcd", "rhttp": "latin1.xmcd", "rconn": "latin1.xmcd"}

last = {}
log = []
log_lock = threading.Lock()
album_searches = 0


def fields(raw_query):
    out = {}
    for pair in raw_query.split("&"):
        key, _, value = pair.partition("=")
        out[key] = value
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def do_GET(self):
        global last, album_searches
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/last":
            return self.answer(200, json.dumps(last).encode())
        if url.path == "/log":
            with log_lock:
                return self.answer(200, json.dumps(log).encode())
        raw = fields(url.query)
        hello = [urllib.parse.unquote(f) for f in raw.get("hello", "").split("+")]
        cmd = urllib.parse.unquote_plus(raw.get("cmd", ""))
        last = {"path": url.path, "hello": hello, "proto": raw.get("proto"), "cmd": cmd, "agent":
                self.headers.get("User-Agent", "")}
        with log_lock:
            log.append(cmd)
        if OPTIONS.stall:
            time.sleep(OPTIONS.stall)
        if url.path != "/~cddb/cddb.cgi":
            return self.answer(404, b"not found")
        if raw.get("proto") != "6":
            return self.answer(200, b"501 Illegal CDDB protocol level.\r\n")
        if len(hello) != 4 or not all(hello):
            return self.answer(200, b"431 Handshake not successful, closing connection.\r\n")
        words = cmd.split(" ")
        if len(words) < 3 or words[0] != "cddb":
            return self.answer(200, b"500 Command syntax error.\r\n")
        command, key = words[1], words[2]
        if command == "query":
            default = (200, "202 No match found\r\n")
            if OPTIONS.query_match:
                default = (200, "211 " + LIST + "".join(m + "\r\n" for m in OPTIONS.query_match) + ".\r\n")
            status, text = QUERY.get(key, default)
            if key == "slow0200":
                time.sleep(1.5)
                return self.answer(200, QUERY["00000200"][1].encode())
            if key == "conn0001":
                text = QUERY["00000200"][1]
                return self.answer(200, text.encode(), length=len(text) + 100)
            return self.answer(status, text.encode())
        if command == "album":
            album_searches += 1
            if album_searches <= OPTIONS.album_fail:
                return self.answer(200, b"500 Internal server error.\r\n")
            if OPTIONS.album_match:
                return self.answer(200, ("211 " + LIST + "".join(m + "\r\n" for m in OPTIONS.album_match) +
                                         ".\r\n").encode())
            text = " ".join(words[2:])
            return self.answer(200, ("211 " + LIST + "rock 00000200 " + text + "\r\n.\r\n").encode())
        if command == "read" and len(words) == 4:
            key = words[3]
            if key in READ_ERRORS:
                return self.answer(200, READ_ERRORS[key].encode())
            own = os.path.join(OPTIONS.entries, key + ".xmcd") if OPTIONS.entries else None
            if own and os.path.exists(own):
                head = ("210 %s %s CD database entry follows (until terminating `.')\r\n" % (words[2], key)).encode()
                return self.answer(200, head + open(own, "rb").read() + b"\r\n.\r\n")
            if key in READ_FILES:
                entry = open(os.path.join(FIXTURES, READ_FILES[key]), "rb").read()
                head = ("210 %s %s CD database entry follows (until terminating `.')\r\n" % (words[2], key)).encode()
                if key == "rcut":
                    return self.answer(200, head + entry)
                if key == "rhttp":
                    return self.answer(503, head + entry + b"\r\n.\r\n")
                if key == "rconn":
                    # The connection ends before the announced length.
                    return self.answer(200, head + entry, length=len(head + entry) + 100)
                return self.answer(200, head + entry + b"\r\n.\r\n")
            return self.answer(200, b"401 Specified CDDB entry not found.\r\n")
        return self.answer(200, b"500 Unrecognized command.\r\n")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
