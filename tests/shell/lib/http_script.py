#!/usr/bin/env python3
"""A scripted HTTP server on loopback for the download tests.

Each connection's raw request (up to the empty line) is appended to LOG,
then the reply for its path is sent: canned bytes, then the connection is
closed or held open. The server listens on a port below 32000 (the proxy-port setting's range),
writes it to PORTFILE and ends by
itself after LIFETIME seconds.

usage: http_script.py PORTFILE LOG LIFETIME
"""
import random
import socket
import sys
import threading
import time

portfile, logfile, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])

OK = b"HTTP/1.0 200 OK\r\n"

# path -> (reply bytes, seconds to hold the connection open before closing)
REPLIES = {
    "/a.txt": (OK + b"Content-Length: 5\r\n\r\nhello", 0),
    "/r302": (b"HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:PORT/New.txt\r\n\r\n", 0),
    "/r301": (b"HTTP/1.0 301 Moved\r\nLocation: http://h/{b}\r\n\r\n", 0),
    "/r302bare": (b"HTTP/1.0 302 Found\r\nServer: x\r\n\r\n", 0),
    "/s401": (b"HTTP/1.0 401 Unauthorized\r\n\r\n", 0),
    "/s403": (b"HTTP/1.0 403 Forbidden\r\n\r\n", 0),
    "/s404": (b"HTTP/1.0 404 Not Found\r\n\r\n", 0),
    "/s500": (b"HTTP/1.0 500 Oops\r\n\r\n", 0),
    "/bare": (b"HTTP/1.0\r\n\r\nbody text", 0),
    "/lenlower": (OK + b"content-length: 20\r\n\r\n0123456789", 0),
    "/lennoblank": (OK + b"Content-Length:20\r\n\r\n0123456789", 0),
    "/len0hold": (OK + b"Content-Length: 0\r\n\r\n", 8),
    "/short": (OK + b"Content-Length: 100\r\n\r\n" + b"x" * 50, 0),
    "/longline": (OK + b"X-Long: " + b"y" * 2041 + b"\r\n\r\nbody", 0),
    "/lendigits": (OK + b"Content-Length: " + b"9" * 40 + b"\r\n\r\nbody", 0),
    "/silent": (b"", 10),
}


# The search script: its reply follows the raw keywords (k=).
SEARCH = {
    "empty": b"",
    "err111": b"++ 111\r\nno such package\r\n",
    "errabc": b"++ abc\r\nunreadable\r\n",
    "err0": b"++ 0\r\nzero is no code\r\n",
}


def search_reply(target):
    keys = target.split("k=", 1)[1] if "k=" in target else ""
    body = SEARCH.get(keys, b"found: " + keys.encode("latin-1") + b"\n")
    return OK + b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body


def serve(conn, port):
    try:
        conn.settimeout(5)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                break
            data += chunk
        with open(logfile, "ab") as log:
            log.write(data + b"--END--\n")
        line = data.split(b"\r\n", 1)[0].decode("latin-1")
        target = line.split(" ")[1] if " " in line else "/"
        path = "/" + target.split("/", 3)[3] if target.startswith("http://") else target
        if path.startswith("/websee.cgi"):
            reply, hold = search_reply(path), 0
        else:
            reply, hold = REPLIES.get(path, (b"HTTP/1.0 404 Not Found\r\n\r\n", 0))
        conn.sendall(reply.replace(b"PORT", str(port).encode()))
        if hold:
            time.sleep(hold)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # A port the proxy-port setting accepts (1 to 32000).
    for port in random.sample(range(20000, 32000), 200):
        try:
            srv.bind(("127.0.0.1", port))
            break
        except OSError:
            continue
    srv.listen(16)
    port = srv.getsockname()[1]
    with open(portfile, "w") as f:
        f.write(str(port))
    srv.settimeout(1)
    end = time.time() + lifetime
    while time.time() < end:
        try:
            conn, _ = srv.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, port), daemon=True).start()


main()
