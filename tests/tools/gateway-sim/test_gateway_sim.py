"""Self-test of the gateway simulator: its namespaces are the program's, its scenarios parse, and a
conversation over a real socket gives the answers the scenario names."""

import json
import os
import re
import threading
import unittest
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

import gateway_sim as sim

SOURCE_DIR = os.environ.get("ORVINA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", ".."))

REQUEST = """<?xml version="1.0" encoding="windows-1250"?>
<GovTalkMessage xmlns="http://www.govtalk.gov.uk/CM/envelope"><EnvelopeVersion>2.0</EnvelopeVersion>
<Header><MessageDetails><Class>CSSZ_RELDP</Class><Qualifier>{qualifier}</Qualifier><Function>{function}</Function>
<CorrelationID>{correlation}</CorrelationID></MessageDetails><SenderDetails><IDAuthentication>
<SenderID>{sender}</SenderID><Authentication><Method>clear</Method><Value>heslo řž</Value></Authentication>
</IDAuthentication></SenderDetails></Header><GovTalkDetails><Keys><Key Type="vars">1</Key></Keys></GovTalkDetails>
<Body/></GovTalkMessage>"""

NS = {"g": sim.GOVTALK_NS}


class NamespacesTest(unittest.TestCase):
    def test_the_simulator_speaks_the_namespaces_of_the_program(self):
        header = os.path.join(SOURCE_DIR, "src", "portal", "Namespaces.h")
        with open(header, encoding="utf-8") as f:
            values = dict(re.findall(r'inline constexpr char (k\w+)\[\] = "([^"]*)";', f.read()))
        self.assertEqual(values["kGovTalkEnvelope"], sim.GOVTALK_NS)
        self.assertEqual(values["kAgencyErrorEnvelope"], sim.AGENCY_ERROR_NS)
        self.assertEqual(values["kPortalTimeStamp"], sim.PORTAL_STAMP_NS)
        self.assertEqual(values["kAgencyTimeStamp"], sim.AGENCY_STAMP_NS)


class ScenarioTest(unittest.TestCase):
    def test_options_and_defaults(self):
        s = sim.Scenario("result=business,acks=3,http500=2,slow=0.5")
        self.assertEqual((s.result, s.acks, s.http500, s.slow, s.poll), ("business", 3, 2, 0.5, 1))
        self.assertEqual(sim.Scenario("").result, "accept")

    def test_unknown_options_are_refused(self):
        for text in ("color=red", "result=maybe", "acks=many", "acks", "stamp=other"):
            with self.assertRaises(sim.ScenarioError, msg=text):
                sim.Scenario(text)


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class ConversationTest(unittest.TestCase):
    def setUp(self):
        self.server = sim.Server(("127.0.0.1", 0), sim.Gateway(sim.Scenario("")), None, None, False)
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.1})
        self.thread.start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()

    def post(self, path, qualifier="request", function="submit", correlation="", sender="sim:"):
        body = REQUEST.format(qualifier=qualifier, function=function, correlation=correlation, sender=sender)
        request = urllib.request.Request(self.server.base_url + path, body.encode("cp1250"),
                                         {"Content-Type": "text/xml"})
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.status, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def kind(self, body):
        root = ET.fromstring(body)
        details = root.find("g:Header/g:MessageDetails", NS)
        return details.findtext("g:Qualifier", namespaces=NS), details.findtext("g:CorrelationID", namespaces=NS)

    def test_acknowledgements_then_the_result(self):
        for result, final in (("accept", "response"), ("business", "error"), ("fatal", "error")):
            status, body = self.post("/gateway", sender="sim:acks=2,result=" + result)
            self.assertEqual(status, 200)
            qualifier, correlation = self.kind(body)
            self.assertEqual(qualifier, "acknowledgement")
            self.assertRegex(correlation, r"^[0-9A-F]{32}$")
            self.assertEqual(self.kind(self.post("/poll", "poll", correlation=correlation)[1])[0], "acknowledgement")
            self.assertEqual(self.kind(self.post("/poll", "poll", correlation=correlation)[1])[0], final)

    def test_broken_answers(self):
        self.assertEqual(self.post("/gateway", sender="sim:http500=1")[0], 500)
        self.assertLessEqual(len(self.post("/gateway", sender="sim:acks=0,result=short")[1]), 10)
        for result in ("malformed", "entity", "bomb"):
            with self.assertRaises(ET.ParseError, msg=result):
                ET.fromstring(self.post("/gateway", sender="sim:acks=0,result=" + result)[1])

    def test_the_gateway_refuses_with_a_govtalk_error(self):
        def refusal(body):
            root = ET.fromstring(body)
            details = root.find("g:Header/g:MessageDetails", NS)
            self.assertEqual(details.findtext("g:Qualifier", namespaces=NS), "error")
            return root.findtext("g:GovTalkDetails/g:GovTalkErrors/g:Error/g:Number", namespaces=NS)

        cases = (
            (REQUEST.replace("CSSZ_RELDP", "CSSZ_OTHER"), "1004"),
            (REQUEST.replace("CSSZ_RELDP", "CSSZ_" + "X" * 40), "1004"),
            (REQUEST.replace("{qualifier}", "response"), "1001"),
            (REQUEST[:200], "1002"),
        )
        for text, number in cases:
            body = text.format(qualifier="request", function="submit", correlation="", sender="sim:")
            request = urllib.request.Request(self.server.base_url + "/gateway", body.encode("cp1250"))
            with urllib.request.urlopen(request, timeout=10) as answer:
                self.assertEqual(refusal(answer.read()), number, msg=text[:80])
        self.server.max_body = 100
        self.assertEqual(refusal(self.post("/gateway")[1]), "1003")

    def test_answers_that_are_no_answer(self):
        status, body = self.post("/gateway", sender="sim:acks=0,result=html")
        self.assertEqual((status, body[:6]), (200, b"<html>"))
        self.assertNotIn(b"<Qualifier>", self.post("/gateway", sender="sim:acks=0,result=noqualifier")[1])
        body = self.post("/gateway", sender="sim:endpoint=foreign,poll=none")[1]
        end_point = ET.fromstring(body).find("g:Header/g:MessageDetails/g:ResponseEndPoint", NS)
        self.assertEqual((end_point.text, end_point.get("PollInterval")), (sim.FOREIGN_END_POINT, None))
        with self.assertRaises(urllib.error.HTTPError) as redirect:
            opener = urllib.request.build_opener(NoRedirect)
            opener.open(urllib.request.Request(self.server.base_url + "/gateway", REQUEST.format(
                qualifier="request", function="submit", correlation="", sender="sim:redirect=1").encode("cp1250")))
        self.assertEqual(redirect.exception.code, 302)
        with self.assertRaises(Exception):
            self.post("/gateway", sender="sim:acks=0,result=drop")

    def test_requests_are_recorded_with_what_the_gateway_read(self):
        self.post("/gateway", sender="sim:acks=0")
        with urllib.request.urlopen(self.server.base_url + "/control/requests", timeout=10) as answer:
            recorded = json.loads(answer.read())
        self.assertEqual(len(recorded), 1)
        self.assertEqual(recorded[0]["declaredEncoding"], "windows-1250")
        self.assertEqual(recorded[0]["authValue"], "heslo řž")
        self.assertEqual(recorded[0]["keys"], [{"attributes": {"Type": "vars"}, "value": "1"}])
        self.assertEqual(recorded[0]["answer"], {"status": 200, "kind": "response"})

    def test_preloaded_submissions_are_listed_polled_and_deleted(self):
        control = json.dumps({"sender": "ORV1", "submissions": [
            {"correlationId": "K1", "result": "accept", "daysAgo": 3},
            {"correlationId": "K2", "result": "business", "scenario": "dacks=1"}]}).encode("utf-8")
        with urllib.request.urlopen(self.server.base_url + "/control/preload", control, timeout=10) as answer:
            self.assertEqual(answer.status, 200)
        listed = ET.fromstring(self.post("/gateway", "request", "list", sender="ORV1")[1])
        records = listed.findall("g:Body/g:StatusReport/g:StatusRecord", NS)
        statuses = {r.findtext("{*}CorrelationID"): r.findtext("{*}Status") for r in records}
        self.assertEqual(statuses, {"K1": "SUBMISSION_RESPONSE", "K2": "SUBMISSION_ERROR"})
        self.assertEqual(self.kind(self.post("/poll", "poll", correlation="K2")[1])[0], "error")
        self.assertEqual(self.kind(self.post("/poll", "request", "delete", correlation="K2")[1])[0], "acknowledgement")
        self.assertEqual(self.kind(self.post("/poll", "request", "delete", correlation="K2")[1])[0], "response")
        self.assertEqual(self.post("/gateway", "request", "list", sender="sim:listfail=1")[0], 500)


if __name__ == "__main__":
    unittest.main()
