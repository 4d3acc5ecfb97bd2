"""A bounded SMTP server for the mail tests, on aiosmtpd, listening on 127.0.0.1 only.

Prints "READY <port>" once it accepts connections. Every accepted message is
written to <out>/msgNNNN.json (envelope, raw data in base64, the login used and
whether the session was encrypted); every AUTH attempt is appended to
<out>/auth.log. It stops when its standard input closes (the test ended, even by
a crash) or after --lifetime seconds, whichever comes first.

Usage: smtp_server.py --out DIR [--starttls CERT KEY] [--smtps CERT KEY]
                      [--login USER:PASSWORD] [--auth-without-tls]
                      [--reject-rcpt TEXT] [--port PORT] [--delay SECONDS]
                      [--lifetime SECONDS]
"""
import argparse
import asyncio
import base64
import json
import os
import socket
import ssl
import sys
import threading
import time
import warnings

warnings.filterwarnings("ignore")

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, out, reject, delay=0.0):
        self.out = out
        self.reject = reject
        self.delay = delay
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.reject and self.reject in address:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.delay:
            await asyncio.sleep(self.delay)
        with self.lock:
            self.count += 1
            n = self.count
        login = session.auth_data.decode() if isinstance(session.auth_data, bytes) else session.auth_data
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "data": base64.b64encode(envelope.original_content).decode("ascii"),
            "login": login if isinstance(login, str) else None,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
        }
        tmp = os.path.join(self.out, "msg%04d.tmp" % n)
        with open(tmp, "w") as f:
            json.dump(record, f)
        os.replace(tmp, os.path.join(self.out, "msg%04d.json" % n))
        return "250 Message accepted"


def make_authenticator(out, login):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        user = auth_data.login.decode()
        password = auth_data.password.decode()
        with open(os.path.join(out, "auth.log"), "a") as f:
            tls = session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None
            f.write("%s %s tls=%s\n" % (mechanism, user, tls))
        ok = login is not None and "%s:%s" % (user, password) == login
        # handled=False: the server answers a refusal itself (535).
        return AuthResult(success=ok, handled=False, auth_data=user if ok else None)
    return authenticate


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--smtps", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--login")
    p.add_argument("--auth-without-tls", action="store_true")
    p.add_argument("--reject-rcpt")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--delay", type=float, default=0.0)
    p.add_argument("--lifetime", type=float, default=120.0)
    a = p.parse_args()

    kwargs = {
        "authenticator": make_authenticator(a.out, a.login),
        "auth_require_tls": not a.auth_without_tls,
        "require_starttls": False,
    }
    if a.starttls:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(*a.starttls)
        kwargs["tls_context"] = ctx
    controller_kwargs = {}
    if a.smtps:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(*a.smtps)
        controller_kwargs["ssl_context"] = ctx
        controller_kwargs["server_hostname"] = "localhost"

    controller = Controller(Sink(a.out, a.reject_rcpt, a.delay), hostname="127.0.0.1", port=a.port or free_port(),
                            **controller_kwargs, **kwargs)
    controller.start()
    print("READY %d" % controller.port, flush=True)

    stop = threading.Event()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    deadline = time.monotonic() + a.lifetime
    while not stop.is_set() and time.monotonic() < deadline:
        stop.wait(0.2)
    try:
        controller.stop()
    finally:
        os._exit(0)


if __name__ == "__main__":
    main()
