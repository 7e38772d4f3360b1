#!/usr/bin/env python3
"""A stand-in for the government gateway: plays the gateway's side of the GovTalk conversation.

Submission -> acknowledgement (correlation id, response end point, poll interval) -> polls -> response,
or error with GovTalk errors and the agency's protocol; list of submissions (StatusReport) and delete.
It speaks the protocol as the peer does and shares no code with the program.

The answer each conversation gets is chosen per request, by a scenario: a comma-separated list of
options, for example "result=business,acks=3,poll=0". It comes from the first of:
  1. the sender id of the request when it starts with "sim:" ("sim:result=fatal");
  2. the scenario registered for the sender id through POST /control/scenario;
  3. the --scenario given on the command line (default "result=accept").
Polls and deletes carry no sender: they follow the scenario of their conversation.

Options:
  result=accept|business|fatal|malformed|short|entity|bomb|html|noqualifier|drop
          the final answer: accepted; rejected with the agency's protocol; fatal GovTalk error;
          not well-formed XML; a body of 10 bytes or less; a document with an external entity (pointing
          back at /control/canary); an entity bomb; an HTML error page as a proxy gives it (HTTP 200);
          a GovTalk message without a qualifier; a connection dropped in the middle of the answer
  acks=N        acknowledgements before the result (default 1; 0 answers the submission at once)
  http500=N     the first N submissions of the sender are answered with HTTP 500
  pollfail=N    the first N polls of the conversation are answered with HTTP 500
  slow=S        every answer of the conversation waits S seconds (fractions allowed)
  poll=S|none   the poll interval the acknowledgements give (default 1; none leaves the attribute out)
  endpoint=own|foreign  the response end point: this simulator, or a host that is not the gateway's
  redirect=N    the first N submissions of the sender are answered with a redirect to /control/canary
  stamp=iso|compact|none  the portal's time stamp in acknowledgements: "yyyy-mm-dd", "yyyymmdd", none
  errors=N      GovTalk errors in a business error (default 1)
  rows=N        protocol rows in error (default 2; 0 gives a head without rows)
  okrows=N      protocol rows without error (default 0)
  dacks=N       delete acknowledgements before the delete response (default 0)
  listdates=iso|cz  how status records write their time stamp (default iso)
  listfail=N    the first N list requests of the sender are answered with HTTP 500
  rodcis=A+B    the birth numbers of the protocol rows in error, as written (blanks and "/" allowed);
                rows beyond the list keep the generated numbers
  holdpoll=S    the first poll of the conversation waits S seconds before it is answered

Requests are checked as the gateway checks them: the message must be well-formed, its Class one of the
known classes (at most 32 characters), its Qualifier and Function a known pair, and the body at most
--max-body bytes. A request that fails a check gets a GovTalk error document (fatal, raised by
"Gateway"), never plain text.

Control end points (JSON):
  GET  /control/requests   every request received so far, in order
  POST /control/scenario   {"sender": "...", "scenario": "..."}
  POST /control/reset      forget requests, conversations and scenarios
  POST /control/preload    {"sender": "...", "class": "CSSZ_RELDP", "submissions": [{"correlationId": "...",
                           "result": "accept|business|fatal", "daysAgo": 3, "scenario": "dacks=2"}, ...]}:
                           submissions the sender
                           made earlier, already answered; they are listed, polled and deleted like others
  GET  /control/canary     a request here means an entity was followed; it is recorded too
  GET  /control/health     "ok"

Start: python3 gateway_sim.py [--port 0] [--tls-cert CERT --tls-key KEY]; it prints one line
"LISTENING <base address>" when it accepts connections.
"""

import argparse
import base64
import datetime
import http.server
import json
import os
import re
import signal
import socket
import socketserver
import ssl
import sys
import threading
import time
import uuid
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

GOVTALK_NS = "http://www.govtalk.gov.uk/CM/envelope"
AGENCY_ERROR_NS = "http://www.cssz.cz/XMLSchema/reldp/ErrorEnvelope"
PORTAL_STAMP_NS = "http://www.podani.gov.cz/TimeStamp"
AGENCY_STAMP_NS = "http://www.cssz.cz/emp/timestamp"
AGENCY_ENVELOPE_NS = "http://www.cssz.cz/XMLSchema/envelope"

RESULTS = ("accept", "business", "fatal", "malformed", "short", "entity", "bomb", "html", "noqualifier", "drop",
           "huge", "endless")
HUGE_ANSWER_BYTES = 40 * 1024 * 1024
KNOWN_CLASSES = ("CSSZ_RELDP", "CSSZ_PRIHL")
MAX_CLASS_LENGTH = 32
KNOWN_PAIRS = (("request", "submit"), ("poll", "submit"), ("request", "delete"), ("request", "list"))
FOREIGN_END_POINT = "https://gateway.example.invalid/poll"
NO_POLL_INTERVAL = -1
TRUNCATED = object()
DEFAULTS = {
    "result": "accept", "acks": "1", "http500": "0", "pollfail": "0", "slow": "0", "poll": "1",
    "stamp": "iso", "errors": "1", "rows": "2", "okrows": "0", "dacks": "0", "listdates": "iso",
    "endpoint": "own", "redirect": "0", "listfail": "0", "rodcis": "", "holdpoll": "0",
}


class ScenarioError(ValueError):
    pass


class Scenario:
    def __init__(self, text):
        self.text = text or ""
        values = dict(DEFAULTS)
        for part in filter(None, (p.strip() for p in self.text.split(","))):
            name, sep, value = part.partition("=")
            if not sep or name not in DEFAULTS:
                raise ScenarioError("unknown scenario option: %r" % part)
            values[name] = value
        if values["result"] not in RESULTS:
            raise ScenarioError("unknown result: %r" % values["result"])
        if values["stamp"] not in ("iso", "compact", "none") or values["listdates"] not in ("iso", "cz"):
            raise ScenarioError("unknown stamp or listdates form")
        if values["endpoint"] not in ("own", "foreign"):
            raise ScenarioError("unknown endpoint: %r" % values["endpoint"])
        try:
            self.result = values["result"]
            self.acks = int(values["acks"])
            self.http500 = int(values["http500"])
            self.pollfail = int(values["pollfail"])
            self.slow = float(values["slow"])
            self.poll = NO_POLL_INTERVAL if values["poll"] == "none" else int(values["poll"])
            self.stamp = values["stamp"]
            self.errors = int(values["errors"])
            self.rows = int(values["rows"])
            self.okrows = int(values["okrows"])
            self.dacks = int(values["dacks"])
            self.listdates = values["listdates"]
            self.endpoint = values["endpoint"]
            self.redirect = int(values["redirect"])
            self.listfail = int(values["listfail"])
            self.rodcis = [v for v in values["rodcis"].split("+") if v]
            self.holdpoll = float(values["holdpoll"])
        except ValueError as exc:
            raise ScenarioError(str(exc)) from exc


def tag(name):
    return "{%s}%s" % (GOVTALK_NS, name)


def local(name):
    return name.rsplit("}", 1)[-1]


def declared_encoding(body):
    match = re.match(rb'^\s*<\?xml[^>]*encoding\s*=\s*["\']([A-Za-z0-9._-]+)["\']', body)
    return match.group(1).decode("ascii") if match else None


def read_request(body):
    """What the gateway understands of a posted message, as a plain dictionary."""
    info = {"wellFormed": False, "declaredEncoding": declared_encoding(body)}
    try:
        root = ET.fromstring(body)
    except ET.ParseError as exc:
        info["parseError"] = str(exc)
        return info, None
    info["wellFormed"] = True
    info["rootTag"] = root.tag
    info["childOrder"] = [local(c.tag) for c in root]

    def text(path):
        node = root.find(path)
        return None if node is None else (node.text or "")

    details = "%s/%s/" % (tag("Header"), tag("MessageDetails"))
    for key, name in (("class", "Class"), ("qualifier", "Qualifier"), ("function", "Function"),
                      ("correlationId", "CorrelationID")):
        info[key] = text(details + tag(name))
    sender = root.find("%s/%s" % (tag("Header"), tag("SenderDetails")))
    info["senderDetailsChildren"] = [] if sender is None else [local(c.tag) for c in sender]
    ident = "%s/%s/%s/" % (tag("Header"), tag("SenderDetails"), tag("IDAuthentication"))
    info["senderId"] = text(ident + tag("SenderID"))
    info["authMethod"] = text(ident + "%s/%s" % (tag("Authentication"), tag("Method")))
    info["authValue"] = text(ident + "%s/%s" % (tag("Authentication"), tag("Value")))
    info["email"] = text("%s/%s/%s" % (tag("Header"), tag("SenderDetails"), tag("EmailAddress")))
    keys = root.find("%s/%s" % (tag("GovTalkDetails"), tag("Keys")))
    info["keys"] = [] if keys is None else [
        {"attributes": dict(k.attrib), "value": k.text or ""} for k in keys]
    payload = root.find(tag("Body"))
    info["bodyChildren"] = [] if payload is None else [c.tag for c in payload]
    info["startDate"] = text("%s/%s" % (tag("Body"), tag("StartDate")))
    info["endDate"] = text("%s/%s" % (tag("Body"), tag("EndDate")))
    return info, root


class Conversation:
    def __init__(self, sender, message_class, scenario):
        self.correlation_id = uuid.uuid4().hex.upper()
        self.sender = sender
        self.message_class = message_class
        self.scenario = scenario
        self.acks_given = 0
        self.polls = 0
        self.delete_acks = 0
        self.status = "SUBMISSION_ACKNOWLEDGEMENT"
        self.deleted = False
        self.submitted = datetime.datetime.now().replace(microsecond=0)


class Gateway:
    """The state of the simulated gateway; every method runs under one lock."""

    def __init__(self, default_scenario):
        self.lock = threading.Lock()
        self.default_scenario = default_scenario
        self.reset()

    def reset(self):
        self.requests = []
        self.conversations = {}
        self.scenarios = {}
        self.submissions_by_sender = {}
        self.lists_by_sender = {}

    def scenario_for(self, sender):
        if sender and sender.startswith("sim:"):
            return Scenario(sender[4:])
        if sender in self.scenarios:
            return self.scenarios[sender]
        return self.default_scenario


class Answer:
    def __init__(self, status, body, kind, delay=0.0, content_type="text/xml; charset=utf-8", headers=None):
        self.status = status
        self.headers = headers or {}
        self.body = body
        self.kind = kind
        self.delay = delay
        self.content_type = content_type


def now_iso():
    return datetime.datetime.now().strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3]


def envelope(message_class, qualifier, function, correlation_id, end_point, poll, errors="", body=""):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<GovTalkMessage xmlns="%s">' % GOVTALK_NS,
        "  <EnvelopeVersion>2.0</EnvelopeVersion>",
        "  <Header>",
        "    <MessageDetails>",
        "      <Class>%s</Class>" % escape(message_class or ""),
        "      <Qualifier>%s</Qualifier>" % qualifier,
        "      <Function>%s</Function>" % function,
    ]
    if correlation_id:
        lines.append("      <CorrelationID>%s</CorrelationID>" % escape(correlation_id))
    if end_point and poll == NO_POLL_INTERVAL:
        lines.append("      <ResponseEndPoint>%s</ResponseEndPoint>" % escape(end_point))
    elif end_point:
        lines.append('      <ResponseEndPoint PollInterval="%d">%s</ResponseEndPoint>' % (poll, escape(end_point)))
    lines += [
        "      <GatewayTimestamp>%s</GatewayTimestamp>" % now_iso(),
        "    </MessageDetails>",
        "  </Header>",
        "  <GovTalkDetails>",
        "    <Keys/>",
    ]
    if errors:
        lines.append("    <GovTalkErrors>%s</GovTalkErrors>" % errors)
    lines += ["  </GovTalkDetails>", "  <Body>%s</Body>" % body, "</GovTalkMessage>", ""]
    return "\n".join(lines).encode("utf-8")


def govtalk_error(raised_by, number, kind, text):
    return "<Error><RaisedBy>%s</RaisedBy><Number>%d</Number><Type>%s</Type><Text>%s</Text></Error>" % (
        escape(raised_by), number, kind, escape(text))


def portal_stamp(form):
    moment = datetime.datetime.now()
    if form == "none":
        return ""
    date = moment.strftime("%Y-%m-%d" if form == "iso" else "%Y%m%d")
    return ('<Signature xmlns="%s"><TimeStamp><date>%s</date><time>%s</time></TimeStamp>'
            "<SignatureValue>U0lNVUxBVE9S</SignatureValue></Signature>") % (
        PORTAL_STAMP_NS, date, moment.strftime("%H:%M:%S"))


def agency_stamp():
    moment = datetime.datetime.now()
    return ('<Signature xmlns="%s" Version="1.0"><TimeStamp><date>%s</date><time>%s</time></TimeStamp>'
            "<SignatureValue>U0lNVUxBVE9S</SignatureValue></Signature>") % (
        AGENCY_STAMP_NS, moment.strftime("%Y%m%d"), moment.strftime("%H:%M:%S"))


def protocol_rows(scenario):
    rows = []
    for i in range(scenario.rows):
        messages = ["Chybné datum nástupu (řádek %d)" % (i + 1), "Rodné číslo neodpovídá datu narození"]
        number = scenario.rodcis[i] if i < len(scenario.rodcis) else "80010%05d" % (1000 + i)
        rows.append('<rec col1=%s col2="ELDP" col3="2006" result="CHYBA" errMsg=%s/>' % (
            quoteattr(number), quoteattr("; ".join(messages))))
    for i in range(scenario.okrows):
        rows.append('<rec col1="%s" col2="ELDP" col3="2006" result="OK" errMsg=""/>' % ("75050%05d" % (2000 + i)))
    return "".join(rows)


def business_error(conversation):
    scenario = conversation.scenario
    errors = []
    for i in range(max(scenario.errors, 1) - 1):
        errors.append(govtalk_error("Gateway", 3000 + i, "business", "Podání obsahuje chyby (%d)." % (i + 1)))
    errors.append(govtalk_error("Department", 51105, "business",
                                "Při logických testech formulářů podání došlo k chybě."))
    count = scenario.rows + scenario.okrows
    body = (
        '<ErrorResponse xmlns="%s"><Application>'
        "<Error><RaisedBy>Department</RaisedBy><Number>51105</Number>"
        "<Text>Podání bylo odmítnuto: %d chybných záznamů.</Text></Error>"
        '<Protocol><error type="%s" version="1.0" count="%d" countErr="%d" countWar="0" freeText="%s">'
        '<head col1="Rodné číslo" col2="Typ e-podání" col3="Rok resp. období" result="Status" errMsg="Popis chyby"/>'
        "%s</error></Protocol></Application></ErrorResponse>%s") % (
        AGENCY_ERROR_NS, scenario.rows, escape(conversation.message_class or ""), count, scenario.rows,
        "Protokol o zpracování", protocol_rows(scenario), agency_stamp())
    return "".join(errors), body


def hostile_document(kind, base_url):
    if kind == "entity":
        return ('<?xml version="1.0"?>\n<!DOCTYPE GovTalkMessage [<!ENTITY probe SYSTEM "%s/control/canary">]>\n'
                '<GovTalkMessage xmlns="%s"><EnvelopeVersion>2.0</EnvelopeVersion><Header><MessageDetails>'
                "<Class>CSSZ_RELDP</Class><Qualifier>response&probe;</Qualifier><Function>submit</Function>"
                "</MessageDetails></Header><GovTalkDetails/><Body/></GovTalkMessage>\n") % (
            base_url, GOVTALK_NS)
    levels = ['<!ENTITY lol0 "lol">']
    for i in range(1, 11):
        levels.append('<!ENTITY lol%d "%s">' % (i, ("&lol%d;" % (i - 1)) * 10))
    return ('<?xml version="1.0"?>\n<!DOCTYPE GovTalkMessage [%s]>\n'
            '<GovTalkMessage xmlns="%s"><EnvelopeVersion>2.0</EnvelopeVersion><Header><MessageDetails>'
            "<Class>CSSZ_RELDP</Class><Qualifier>&lol10;</Qualifier><Function>submit</Function>"
            "</MessageDetails></Header><GovTalkDetails/><Body/></GovTalkMessage>\n") % (
        "".join(levels), GOVTALK_NS)


class Simulator:
    def __init__(self, gateway, base_url):
        self.gateway = gateway
        self.base_url = base_url

    @property
    def end_point(self):
        return self.base_url + "/poll"

    def answer(self, request):
        """The answer to one posted message; called under the gateway's lock."""
        refusal = self.check(request)
        if refusal:
            return self.refused(request, refusal)
        qualifier, function = request.get("qualifier"), request.get("function")
        if (qualifier, function) == ("request", "submit"):
            return self.submission(request)
        if (qualifier, function) == ("poll", "submit"):
            return self.poll(request)
        if (qualifier, function) == ("request", "delete"):
            return self.delete(request)
        if (qualifier, function) == ("request", "list"):
            return self.listing(request)
        return self.refused(request, (1001, "Neznámý druh zprávy."))

    def check(self, request):
        """What the gateway refuses before it looks at the conversation: (number, text) or None."""
        if request.get("tooLarge"):
            return 1003, "Zpráva je větší, než brána přijímá."
        if not request.get("wellFormed"):
            return 1002, "Zpráva není správně utvořený dokument XML."
        message_class = request.get("class") or ""
        if len(message_class) > MAX_CLASS_LENGTH or message_class not in KNOWN_CLASSES:
            return 1004, "Neznámá třída zprávy."
        if (request.get("qualifier"), request.get("function")) not in KNOWN_PAIRS:
            return 1001, "Neznámý druh zprávy."
        return None

    def refused(self, request, refusal):
        number, text = refusal
        body = envelope(request.get("class") if len(request.get("class") or "") <= MAX_CLASS_LENGTH else None,
                        "error", request.get("function") or "submit", None, None, 0,
                        govtalk_error("Gateway", number, "fatal", text))
        return Answer(200, body, "refused")

    def response_end_point(self, scenario):
        return FOREIGN_END_POINT if scenario.endpoint == "foreign" else self.end_point

    def submission(self, request):
        sender = request.get("senderId") or ""
        scenario = self.gateway.scenario_for(sender)
        count = self.gateway.submissions_by_sender.get(sender, 0) + 1
        self.gateway.submissions_by_sender[sender] = count
        if count <= scenario.http500:
            return Answer(500, b"500 Internal Server Error", "http500", scenario.slow, "text/plain")
        if count <= scenario.http500 + scenario.redirect:
            return Answer(302, b"Moved", "redirect", scenario.slow, "text/plain",
                          {"Location": self.base_url + "/control/canary"})
        conversation = Conversation(sender, request.get("class"), scenario)
        self.gateway.conversations[conversation.correlation_id] = conversation
        return self.next_answer(conversation)

    def poll(self, request):
        conversation = self.known(request)
        if conversation is None:
            return self.unknown_correlation(request, "submit")
        conversation.polls += 1
        if conversation.polls <= conversation.scenario.pollfail:
            return Answer(500, b"500 Internal Server Error", "http500", conversation.scenario.slow, "text/plain")
        answer = self.next_answer(conversation)
        if conversation.polls == 1:
            answer.delay += conversation.scenario.holdpoll
        return answer

    def known(self, request):
        conversation = self.gateway.conversations.get(request.get("correlationId") or "")
        return None if conversation is None or conversation.deleted else conversation

    def unknown_correlation(self, request, function):
        body = envelope(request.get("class"), "error", function, request.get("correlationId"), self.end_point, 0,
                        govtalk_error("Gateway", 2000, "fatal", "Podání s tímto korelačním číslem neexistuje."))
        return Answer(200, body, "error")

    def next_answer(self, conversation):
        scenario = conversation.scenario
        if conversation.acks_given < scenario.acks:
            conversation.acks_given += 1
            body = envelope(conversation.message_class, "acknowledgement", "submit", conversation.correlation_id,
                            self.response_end_point(scenario), scenario.poll, body=portal_stamp(scenario.stamp))
            return Answer(200, body, "acknowledgement", scenario.slow)
        return self.result(conversation)

    def result(self, conversation):
        scenario = conversation.scenario
        kind = scenario.result
        if kind == "accept":
            conversation.status = "SUBMISSION_RESPONSE"
            payload = ('<Message xmlns="%s" version="1.2" eType="response"><Header>%s</Header>'
                       "<Body>Podání bylo přijato.</Body></Message>") % (AGENCY_ENVELOPE_NS, agency_stamp())
            body = envelope(conversation.message_class, "response", "submit", conversation.correlation_id,
                            self.end_point, scenario.poll, body=payload)
            return Answer(200, body, "response", scenario.slow)
        if kind == "business":
            conversation.status = "SUBMISSION_ERROR"
            errors, payload = business_error(conversation)
            body = envelope(conversation.message_class, "error", "submit", conversation.correlation_id,
                            self.end_point, scenario.poll, errors, payload)
            return Answer(200, body, "error", scenario.slow)
        if kind == "fatal":
            conversation.status = "SUBMISSION_ERROR"
            errors = govtalk_error("Gateway", 1046, "fatal", "Chyba autentizace: neplatné jméno nebo heslo.")
            body = envelope(conversation.message_class, "error", "submit", conversation.correlation_id,
                            self.end_point, scenario.poll, errors)
            return Answer(200, body, "error", scenario.slow)
        if kind == "short":
            return Answer(200, b"OK", "short", scenario.slow)
        if kind == "html":
            page = ("<html><head><title>502 Proxy Error</title></head><body><h1>Proxy Error</h1>"
                    "<p>The gateway could not be reached.</p></body></html>\n")
            return Answer(200, page.encode("utf-8"), "html", scenario.slow, "text/html")
        if kind == "noqualifier":
            body = envelope(conversation.message_class, "", "submit", conversation.correlation_id, None, 0)
            body = body.replace(b"      <Qualifier></Qualifier>\n", b"")
            return Answer(200, body, "noqualifier", scenario.slow)
        if kind == "drop":
            body = envelope(conversation.message_class, "response", "submit", conversation.correlation_id,
                            self.end_point, scenario.poll)
            return Answer(200, body, "drop", scenario.slow)
        if kind in ("huge", "endless"):
            # A well-formed answer of 40 MiB: a client must stop reading it long before its end.
            body = envelope(conversation.message_class, "response", "submit", conversation.correlation_id,
                            self.end_point, scenario.poll)
            padding = b"<!--" + b"x" * HUGE_ANSWER_BYTES + b"-->\n"
            return Answer(200, body + padding, kind, scenario.slow)
        if kind == "malformed":
            body = ('<?xml version="1.0"?>\n<GovTalkMessage xmlns="%s"><Header><MessageDetails>'
                    "<Qualifier>response</Qualifier></Header></GovTalkMessage>\n") % GOVTALK_NS
            return Answer(200, body.encode("utf-8"), "malformed", scenario.slow)
        return Answer(200, hostile_document(kind, self.base_url).encode("utf-8"), kind, scenario.slow)

    def delete(self, request):
        conversation = self.known(request)
        if conversation is None:
            return self.unknown_correlation(request, "delete")
        scenario = conversation.scenario
        if conversation.delete_acks < scenario.dacks:
            conversation.delete_acks += 1
            body = envelope(conversation.message_class, "acknowledgement", "delete", conversation.correlation_id,
                            self.end_point, scenario.poll)
            return Answer(200, body, "delete-acknowledgement", scenario.slow)
        conversation.deleted = True
        body = envelope(conversation.message_class, "response", "delete", conversation.correlation_id,
                        self.end_point, scenario.poll)
        return Answer(200, body, "delete-response", scenario.slow)

    def listing(self, request):
        sender = request.get("senderId") or ""
        scenario = self.gateway.scenario_for(sender)
        count = self.gateway.lists_by_sender.get(sender, 0) + 1
        self.gateway.lists_by_sender[sender] = count
        if count <= scenario.listfail:
            return Answer(500, b"500 Internal Server Error", "http500", scenario.slow, "text/plain")
        if scenario.result in ("malformed", "short", "entity", "bomb", "fatal", "noqualifier", "huge", "endless"):
            probe = Conversation(sender, request.get("class"), scenario)
            probe.acks_given = scenario.acks
            return self.result(probe)

        def day(text):
            try:
                return datetime.datetime.strptime(text or "", "%d.%m.%Y").date()
            except ValueError:
                return None

        start, end = day(request.get("startDate")), day(request.get("endDate"))
        records = []
        for conversation in self.gateway.conversations.values():
            if conversation.deleted or conversation.sender != sender:
                continue
            if request.get("class") and conversation.message_class != request.get("class"):
                continue
            when = conversation.submitted
            if (start and when.date() < start) or (end and when.date() > end):
                continue
            stamp = when.strftime("%d.%m.%Y %H:%M:%S") if scenario.listdates == "cz" else when.isoformat()
            records.append("<StatusRecord><TimeStamp>%s</TimeStamp><CorrelationID>%s</CorrelationID>"
                           "<Status>%s</Status></StatusRecord>" % (stamp, conversation.correlation_id,
                                                                   conversation.status))
        payload = "<StatusReport><SenderID>%s</SenderID>%s</StatusReport>" % (escape(sender), "".join(records))
        body = envelope(request.get("class"), "response", "list", None, self.end_point, scenario.poll, body=payload)
        return Answer(200, body, "list-response", scenario.slow)


PRELOADED_STATUS = {"accept": "SUBMISSION_RESPONSE", "business": "SUBMISSION_ERROR", "fatal": "SUBMISSION_ERROR"}


def preload(gateway, data):
    """Earlier submissions of a sender, already answered: a poll gives their result at once."""
    sender, message_class = data["sender"], data.get("class", "CSSZ_RELDP")
    if message_class not in KNOWN_CLASSES:
        raise ValueError("unknown class: %r" % message_class)
    for item in data["submissions"]:
        result = item.get("result", "accept")
        if result not in PRELOADED_STATUS:
            raise ValueError("a preloaded submission is accepted or rejected: %r" % result)
        extra = item.get("scenario", "")
        conversation = Conversation(sender, message_class,
                                    Scenario("result=%s,acks=0%s" % (result, "," + extra if extra else "")))
        if item.get("correlationId"):
            conversation.correlation_id = str(item["correlationId"])
        conversation.status = PRELOADED_STATUS[result]
        conversation.submitted -= datetime.timedelta(days=int(item.get("daysAgo", 0)))
        gateway.conversations[conversation.correlation_id] = conversation


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "GatewaySimulator/1.0"
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("gateway-sim: %s\n" % (fmt % args))

    def send(self, status, body, content_type, headers=None, drop=False):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if drop:
            # Half of the promised body, then the connection goes.
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.wfile.write(body)

    def send_unannounced(self, status, body, content_type):
        # No Content-Length: the answer ends when the connection closes, so only its bytes tell its size.
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        try:
            for start in range(0, len(body), 65536):
                self.wfile.write(body[start:start + 65536])
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client stopped reading, as it should

    def send_json(self, value, status=200):
        self.send(status, json.dumps(value, ensure_ascii=False, indent=1).encode("utf-8"),
                  "application/json; charset=utf-8")

    def read_body(self, limit=None):
        """The posted bytes; None when they exceed the limit (they are then not read), TRUNCATED when
        the client went before it had sent them all."""
        length = int(self.headers.get("Content-Length") or 0)
        if limit is not None and length > limit:
            self.close_connection = True
            return None
        body = self.rfile.read(length) if length > 0 else b""
        if len(body) < length:
            self.close_connection = True
            return TRUNCATED
        return body

    def record(self, body, info):
        entry = {
            "seq": len(self.server.gateway.requests) + 1,
            "method": self.command,
            "path": self.path,
            "contentType": self.headers.get("Content-Type"),
            "via": self.headers.get("Via"),
            "length": len(body),
            "bodyBase64": base64.b64encode(body).decode("ascii"),
        }
        entry.update(info)
        self.server.gateway.requests.append(entry)
        if self.server.record_file:
            with open(self.server.record_file, "a", encoding="utf-8") as out:
                out.write(json.dumps(entry, ensure_ascii=False) + "\n")
        return entry

    def do_HEAD(self):
        # The connection test asks for headers only.
        self.send_response(200 if self.path == "/control/health" else 404)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        gateway = self.server.gateway
        if self.path == "/control/requests":
            with gateway.lock:
                snapshot = list(gateway.requests)
            return self.send_json(snapshot)
        if self.path == "/control/health":
            return self.send(200, b"ok", "text/plain")
        if self.path == "/control/canary":
            with gateway.lock:
                self.record(b"", {"canary": True})
            return self.send(200, b"followed", "text/plain")
        return self.send(404, b"Not Found", "text/plain")

    def do_POST(self):
        gateway = self.server.gateway
        if self.path.startswith("/control/"):
            return self.control(self.read_body())
        body = self.read_body(self.server.max_body)
        if body is TRUNCATED:
            return  # a message that never arrived whole is no message
        if body is None:
            info, body = {"wellFormed": False, "tooLarge": True}, b""
        else:
            info, _ = read_request(body)
        with gateway.lock:
            entry = self.record(body, info)
            try:
                answer = self.server.simulator.answer(info)
            except ScenarioError as exc:
                answer = Answer(400, ("Bad scenario: %s" % exc).encode("utf-8"), "bad-scenario")
            entry["answer"] = {"status": answer.status, "kind": answer.kind}
        if answer.delay > 0:
            time.sleep(answer.delay)
        if answer.kind == "endless":
            return self.send_unannounced(answer.status, answer.body, answer.content_type)
        self.send(answer.status, answer.body, answer.content_type, answer.headers, answer.kind == "drop")

    def control(self, body):
        gateway = self.server.gateway
        try:
            data = json.loads(body.decode("utf-8") or "{}")
            with gateway.lock:
                if self.path == "/control/scenario":
                    gateway.scenarios[data["sender"]] = Scenario(data.get("scenario", ""))
                elif self.path == "/control/reset":
                    gateway.reset()
                elif self.path == "/control/preload":
                    preload(gateway, data)
                else:
                    return self.send(404, b"Not Found", "text/plain")
        except (ValueError, KeyError) as exc:
            return self.send_json({"error": str(exc)}, 400)
        return self.send_json({"ok": True})


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, gateway, tls_context, record_file, verbose, max_body=10 * 1024 * 1024):
        super().__init__(address, Handler)
        self.max_body = max_body
        self.gateway = gateway
        self.tls_context = tls_context
        self.record_file = record_file
        self.verbose = verbose
        scheme = "https" if tls_context else "http"
        host, port = self.server_address[:2]
        self.base_url = "%s://%s:%d" % (scheme, host, port)
        self.simulator = Simulator(gateway, self.base_url)

    def finish_request(self, request, client_address):
        # The TLS handshake runs in the connection's own thread, so a stalled client blocks nobody.
        if self.tls_context:
            request = self.tls_context.wrap_socket(request, server_side=True)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def watch_parent(parent):
    while True:
        time.sleep(0.5)
        if os.getppid() != parent:
            os.kill(os.getpid(), signal.SIGTERM)


def main(argv=None):
    parser = argparse.ArgumentParser(description="GovTalk gateway simulator")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--tls-cert", help="server certificate (PEM); serves HTTPS when given")
    parser.add_argument("--tls-key", help="its private key (PEM)")
    parser.add_argument("--scenario", default="", help="scenario of senders without one of their own")
    parser.add_argument("--record", help="also append every request as a JSON line to this file")
    parser.add_argument("--exit-with-parent", action="store_true", help="stop when the starting process ends")
    parser.add_argument("--max-body", type=int, default=10 * 1024 * 1024, help="largest request body in bytes")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)

    tls_context = None
    if args.tls_cert:
        tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls_context.load_cert_chain(args.tls_cert, args.tls_key)
    gateway = Gateway(Scenario(args.scenario))
    server = Server((args.host, args.port), gateway, tls_context, args.record, args.verbose, args.max_body)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.exit_with_parent:
        threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    print("LISTENING %s" % server.base_url, flush=True)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
