#!/usr/bin/python3
"""An SMTP server (aiosmtpd) and a POP3 server (Twisted) on 127.0.0.1, for the
mail tests. Both run on one event loop and append what they see, in the order it
happens, to one log of JSON lines. Prints "SMTP <port> POP3 <port>" once both
listen, then serves until it is terminated.

--cert/--key offer STARTTLS and STLS with that certificate; --fail-first N
answers 451 to the first N MAIL commands; --refuse ADDR answers 550 to that recipient;
--hold pop3|smtp with --release FILE keeps that server's greetings back until FILE
exists (a minute at most), for a test that looks at the client meanwhile.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import sys

from twisted.internet import asyncioreactor

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
asyncioreactor.install(loop)

from aiosmtpd.smtp import SMTP  # noqa: E402
from twisted.cred import error as cred_error  # noqa: E402
from twisted.internet import defer, protocol, reactor  # noqa: E402
from twisted.internet import ssl as tssl  # noqa: E402
from twisted.mail import pop3  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--log", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
parser.add_argument("--fail-first", type=int, default=0)
parser.add_argument("--refuse", action="append", default=[])
parser.add_argument("--hold", choices=["pop3", "smtp"])
parser.add_argument("--release")
args = parser.parse_args()

log = open(args.log, "a", encoding="utf-8")


def event(kind, **fields):
    fields["ev"] = kind
    log.write(json.dumps(fields, ensure_ascii=False) + "\n")
    log.flush()


def when_released(kind, then, since=None):
    """Calls then once the greetings of kind may go."""
    since = loop.time() if since is None else since
    if args.hold != kind or os.path.exists(args.release) or loop.time() - since > 60:
        then()
    else:
        loop.call_later(0.01, when_released, kind, then, since)


# ---- SMTP ----

class Handler:
    def __init__(self):
        self.transactions = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        event("smtp-ehlo", tls=session.ssl is not None)
        return responses

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.transactions += 1
        if self.transactions <= args.fail_first:
            event("smtp-mail", address=address, refused=True)
            return "451 4.3.0 Try again later"
        event("smtp-mail", address=address, tls=session.ssl is not None)
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address in args.refuse:
            event("smtp-rcpt", address=address, refused=True)
            return "550 5.1.1 No such user here"
        event("smtp-rcpt", address=address, refused=False)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        event("smtp-message",
              mail_from=envelope.mail_from,
              rcpt_tos=envelope.rcpt_tos,
              tls=session.ssl is not None,
              data=raw.decode("ascii", "replace"),
              headers=[k for k in msg.keys()],
              date=str(msg["Date"]),
              sender=str(msg["From"]),
              to=str(msg["To"]),
              subject=str(msg["Subject"]),
              content_type=msg.get_content_type(),
              charset=msg.get_content_charset(),
              mime=str(msg["MIME-Version"]),
              body=msg.get_content())
        return "250 OK"


tls_context = None
if args.cert:
    import ssl
    tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls_context.load_cert_chain(args.cert, args.key)


class HeldSMTP(SMTP):
    greeted = False

    async def push(self, status):
        # The first reply of a connection is its greeting.
        if not self.greeted:
            self.greeted = True
            go = loop.create_future()
            when_released("smtp", lambda: go.set_result(None))
            await go
        await super().push(status)


handler = Handler()


def smtp_factory():
    event("smtp-connect")
    return HeldSMTP(handler, hostname="mail.test", tls_context=tls_context, loop=loop)


smtp_server = loop.run_until_complete(loop.create_server(smtp_factory, "127.0.0.1", 0))
smtp_port = smtp_server.sockets[0].getsockname()[1]


# ---- POP3 ----

class Pop(pop3.POP3):
    AUTH_CMDS = pop3.POP3.AUTH_CMDS + [b"STLS"]
    tls = False

    def connectionMade(self):
        # A greeting without an APOP stamp, so the client logs in by USER and PASS.
        event("pop3-connect")

        def greet():
            self.successResponse(b"POP3 ready")
            self.setTimeout(self.timeOut)

        when_released("pop3", greet)

    def listCapabilities(self):
        caps = pop3.POP3.listCapabilities(self)
        if tls_context is not None and not self.tls:
            caps.append(b"STLS")
        return caps

    def do_STLS(self):
        if tls_context is None or self.tls:
            self.failResponse(b"STLS not available")
            return
        event("pop3-stls")
        self.successResponse(b"Begin TLS negotiation")
        self.transport.startTLS(tssl.DefaultOpenSSLContextFactory(args.key, args.cert))
        self.tls = True

    def do_USER(self, user):
        event("pop3-user", user=user.decode("utf-8", "replace"), tls=self.tls)
        pop3.POP3.do_USER(self, user)

    def authenticateUserPASS(self, user, password):
        ok = user.decode("utf-8", "replace") == args.user and \
            password.decode("utf-8", "replace") == args.password
        event("pop3-pass", ok=ok, tls=self.tls)
        if ok:
            return defer.succeed((pop3.IMailbox, pop3.Mailbox(), lambda: None))
        return defer.fail(cred_error.UnauthorizedLogin())

    def do_NOOP(self):
        event("pop3-noop")
        pop3.POP3.do_NOOP(self)

    def do_QUIT(self):
        event("pop3-quit")
        pop3.POP3.do_QUIT(self)


class PopFactory(protocol.ServerFactory):
    protocol = Pop
    noisy = False


pop_port = reactor.listenTCP(0, PopFactory(), interface="127.0.0.1").getHost().port

print("SMTP %d POP3 %d" % (smtp_port, pop_port), flush=True)
reactor.run()
