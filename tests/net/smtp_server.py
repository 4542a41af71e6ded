#!/usr/bin/python3
"""Local SMTP server for the tests of net/ (Debian's python3-aiosmtpd).

Listens on 127.0.0.1 on a free port, writes that port to --port-file once it
accepts connections, and stores every message it accepts in a folder of its
own under --out (written under a temporary name and renamed, so a reader never
sees half a message):

  envelope.txt  "mail_from<TAB>addr", one "rcpt<TAB>addr" per recipient,
                "auth<TAB>user" when the client logged in, "tls<TAB>yes|no"
  message.eml   the message as received
  summary.txt   the message as Python's standard e-mail parser reads it:
                "header.<name><TAB>decoded value", "defect<TAB>...", and one
                "part<TAB>n<TAB>type<TAB>disposition<TAB>filename<TAB>content-id<TAB>charset"
                per MIME part ("-" for none)
  part-<n>.bin  the decoded content of each leaf part

Options: --tls-cert/--tls-key give STARTTLS (required) or, with --implicit-tls,
TLS from the first byte; --user/--password make AUTH required and checked.
A recipient whose address starts with "recusado" is refused with 550; one
that starts with "derruba" makes the server die at once, in the middle of the
session it had accepted.
The server stops on SIGTERM, when its parent process goes away, or after
--max-seconds.
"""
import argparse
import itertools
import os
import signal
import socket
import ssl
import sys
import tempfile
import threading
import time
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def clean(value):
    if value is None:
        return "-"
    return str(value).replace("\t", " ").replace("\r", "\\r").replace("\n", "\\n")


def summarize(raw):
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    lines = []
    for name in ("from", "to", "cc", "bcc", "reply-to", "subject", "date", "message-id", "mime-version"):
        value = msg.get(name)
        if value is not None:
            lines.append(f"header.{name}\t{clean(value)}")
    payloads = []
    for index, part in enumerate(msg.walk()):
        for defect in part.defects:
            lines.append(f"defect\t{clean(type(defect).__name__)}")
        lines.append("\t".join([
            "part", str(index), part.get_content_type(),
            clean(part.get_content_disposition()), clean(part.get_filename()),
            clean(part.get("content-id")), clean(part.get_content_charset()),
        ]))
        if not part.is_multipart():
            payloads.append((index, part.get_payload(decode=True) or b""))
    return "\n".join(lines) + "\n", payloads


class Handler:
    def __init__(self, out):
        self.out = out
        self.counter = itertools.count(1)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("derruba"):
            # The server dies in the middle of a session it had accepted.
            os._exit(3)
        if address.lower().startswith("recusado"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        if isinstance(raw, str):
            raw = raw.encode("utf-8", "surrogateescape")
        number = next(self.counter)
        work = tempfile.mkdtemp(prefix=".receiving-", dir=self.out)
        envelope_lines = [f"mail_from\t{envelope.mail_from}"]
        envelope_lines += [f"rcpt\t{r}" for r in envelope.rcpt_tos]
        if session.authenticated:
            envelope_lines.append(f"auth\t{session.auth_data}")
        envelope_lines.append("tls\t" + ("yes" if session.ssl else "no"))
        with open(os.path.join(work, "envelope.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(envelope_lines) + "\n")
        with open(os.path.join(work, "message.eml"), "wb") as f:
            f.write(raw)
        summary, payloads = summarize(raw)
        with open(os.path.join(work, "summary.txt"), "w", encoding="utf-8") as f:
            f.write(summary)
        for index, payload in payloads:
            with open(os.path.join(work, f"part-{index}.bin"), "wb") as f:
                f.write(payload)
        os.rename(work, os.path.join(self.out, f"msg{number:03d}"))
        return "250 Message accepted"


def make_authenticator(user, password):
    def authenticator(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword)
                and auth_data.login == user.encode() and auth_data.password == password.encode()):
            return AuthResult(success=True, auth_data=user)
        return AuthResult(success=False, handled=False)
    return authenticator


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    parser.add_argument("--max-seconds", type=float, default=600)
    args = parser.parse_args()

    smtp_options = {"decode_data": False}
    controller_options = {}
    if args.tls_cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        if args.implicit_tls:
            controller_options["ssl_context"] = context
        else:
            smtp_options["tls_context"] = context
            smtp_options["require_starttls"] = True
    if args.user:
        smtp_options["authenticator"] = make_authenticator(args.user, args.password)
        smtp_options["auth_required"] = True
        # Implicit TLS is TLS too, but aiosmtpd only knows of STARTTLS here.
        smtp_options["auth_require_tls"] = not args.implicit_tls

    controller = None
    for _ in range(20):
        port = free_port()
        try:
            controller = Controller(Handler(args.out), hostname="127.0.0.1", port=port,
                                    server_hostname="localhost", **controller_options, **smtp_options)
            controller.start()
            break
        except OSError:
            controller = None
            time.sleep(0.05)
    if controller is None:
        print("no free port", file=sys.stderr)
        return 1

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    temp = args.port_file + ".tmp"
    with open(temp, "w") as f:
        f.write(str(port))
    os.rename(temp, args.port_file)

    parent = os.getppid()
    deadline = time.monotonic() + args.max_seconds
    while not stop.wait(0.1):
        if os.getppid() != parent or time.monotonic() > deadline:
            break
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
