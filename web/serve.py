#!/usr/bin/env python3
"""Serves the browser build's static site, as any web server should serve it:

  serve.py SITE [--port PORT] [--bind ADDRESS]

- NAME.br or NAME.gz in place of NAME when the browser takes that encoding (Content-Encoding, and
  Vary: Accept-Encoding);
- the right types (application/wasm lets the browser compile the .wasm while it downloads,
  application/manifest+json for the web app manifest);
- Cache-Control: no-cache with an ETag for every file: the names carry no version, so the browser
  asks each time and gets 304 Not Modified while the file is the same (the service worker keeps the
  site for offline play).

Port 0 takes a free port; the line printed once listening says which. Standard library only.
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    protocol_version = "HTTP/1.1"

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def log_message(self, format, *args):
        pass

    def accepted(self):
        taken = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            if params.strip().replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                taken.add(name.strip().lower())
        return taken

    def fail(self, code):
        self.send_response(code)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def serve(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return self.fail(404)
        file = os.path.join(self.site, *parts)
        # The compressed copies are served in place of their file, never by their own names.
        if not os.path.isfile(file) or file.endswith((".gz", ".br")):
            return self.fail(404)
        encoding, sent = None, file
        taken = self.accepted()
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(file + suffix):
                encoding, sent = name, file + suffix
                break
        stat = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(f"{sent}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20]
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            with open(sent, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no index.html in {args.site}")
    Handler.site = os.path.abspath(args.site)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    host, port = server.server_address[:2]
    print(f"serve: {Handler.site} on http://{host}:{port}/ (port {port})", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
