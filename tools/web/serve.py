#!/usr/bin/env python3
"""Serves the browser build's site on this machine only (127.0.0.1).

  serve.py SITE_DIR [--port 8080] [--quiet] [--bytes]

With --bytes it prints "sent N" for every answer: the bytes it put on the wire (headers and
body), which the browser test adds up.

A file that has a gzipped copy beside it (name.gz) is sent as that copy with
"Content-Encoding: gzip" to a browser that accepts it, as a web server set up for the game would.
Every answer says "no-cache": the browser asks again each time, and the service worker decides
what is kept. Only files inside SITE_DIR are served.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".js": "text/javascript",
    ".css": "text/css",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class CountingWriter:
    """The connection's writer, counting what goes through it."""

    def __init__(self, inner):
        self.inner = inner
        self.sent = 0

    def write(self, data):
        self.sent += len(data)
        return self.inner.write(data)

    def __getattr__(self, name):
        return getattr(self.inner, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False
    count_bytes = False

    def setup(self):
        super().setup()
        if self.count_bytes:
            self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        before = self.wfile.sent if self.count_bytes else 0
        super().handle_one_request()
        if self.count_bytes and self.wfile.sent > before:
            print("sent %d" % (self.wfile.sent - before), flush=True)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(gz) and os.path.isfile(path)):
            return super().send_head()
        try:
            f = open(gz, "rb")
        except OSError:
            return super().send_head()
        st = os.fstat(f.fileno())
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        size = st.st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--bytes", action="store_true")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("serve: %s has no index.html (build it with tools/web.sh)" % args.site)
    Handler.quiet = args.quiet
    Handler.count_bytes = args.bytes
    handler = functools.partial(Handler, directory=os.path.abspath(args.site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print("serving %s on http://127.0.0.1:%d/" % (args.site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
