"""The plantlink package against tagsim as a real process."""

import datetime
import os
import tempfile
import threading
import time
import unittest

import plantlink as pl
from tagsim_process import TagsimProcess

HISTORY_START = 1700000000
CMD_GET_SNAPSHOT = 80
CMD_WRITE_SNAPSHOT = 66


def plant_text():
    lines = [
        "1 | B1.FIC101.PV | float64 | DCS1 | 1#FIC101 | 给水流量 | t/h | 0",
        "2 | B1.RUN       | digital | DCS1 | 1#RUN    | boiler running |  | 1",
        "3 | W1.OPERATOR  | string  | PLC1 | DB5.STR  | operator |  | 2 | Zhang",
        "4 | W1.RECIPE    | blob    | PLC1 | DB6.BLOB | recipe |  | 2 | hex:0102030405",
        "5 | H.37         | float64 | DCS1 | H37      | thirty-seven values |  | 0",
        "6 | D.1          | float64 | DCS1 | D1       | a value to delete |  | 0",
        f"@history D.1 {HISTORY_START} 1",
        "@quality DCS1 1 Bad value",
    ]
    lines += [f"@history H.37 {HISTORY_START + 60 * i} {i}.5" for i in range(37)]
    lines += [f"{100 + i} | T{i} | float64" for i in range(600)]
    return "\n".join(lines) + "\n"


class AgainstTagsim(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.peer = TagsimProcess(plant_text())

    @classmethod
    def tearDownClass(cls):
        cls.peer.stop()

    def setUp(self):
        self.client = pl.QvtClient()
        self.client.GroupOpen("127.0.0.1", self.peer.port, "tester", "secret", False)
        self.assertTrue(self.client.Connect())

    def tearDown(self):
        self.client.DisConnect()

    def test_objects_shared_between_threads(self):
        # One thread resizes a value array and reopens the client while
        # another reads the array's records and snapshots through the client.
        values = pl.QvtValues()
        values.Count = 10
        names = [f"T{i}" for i in range(64)]
        done = threading.Event()
        failures = []

        def writer():
            try:
                for round in range(400):
                    values.Count = 1 + (round * 37) % 300
                    values.Init(pl.QvtDataType.dtFloat64)
                    if round % 20 == 0:
                        self.client.GroupOpen("127.0.0.1", self.peer.port, "tester", "secret", False)
                        self.client.Connect()
            except Exception as e:  # noqa: BLE001 - handed to the main thread
                failures.append(e)
            finally:
                done.set()

        thread = threading.Thread(target=writer)
        thread.start()
        reads = 0
        while not done.is_set() or reads == 0:
            for record in values.records():
                self.assertIn(record.type, (pl.QvtDataType.dtVoid, pl.QvtDataType.dtFloat64))
            self.assertLessEqual(len(values.values()), 300)
            try:
                self.client.GetSnapshot(names)
            except pl.ResultError as e:
                # The other thread's GroupOpen leaves the client unconnected for a moment.
                self.assertEqual(e.code, 193)
            reads += 1
        thread.join()
        self.assertEqual(failures, [])

    def test_snapshot_of_600_names_goes_out_in_512_and_88(self):
        before = len(self.peer.requests(CMD_GET_SNAPSHOT))
        names = [f"T{i}" for i in range(600)]
        values = self.client.GetSnapshot(names)
        sent = self.peer.requests(CMD_GET_SNAPSHOT)[before:]
        self.assertEqual([length for length, _ in sent], [16 + 512 * 4, 16 + 88 * 4])
        self.assertIsInstance(values, pl.QvtValues)
        self.assertEqual(len(values), 600)
        records = values.records()
        self.assertEqual(records[599].type, pl.QvtDataType.dtFloat64)
        self.assertEqual(records[599].error, 0)
        self.assertEqual(values[-1].DataType, pl.QvtDataType.dtFloat64)
        self.assertEqual(values[599].ValueFloat64, records[599].value)
        with self.assertRaises(IndexError):
            values[600]
        # The count may be given too, as the member's own first argument.
        self.assertEqual(len(self.client.GetSnapshot(2, ["T1", "T2"])), 2)

    def test_set_snapshot_writes_the_smaller_of_n_and_count(self):
        values = self.client.GetQvtValuesIntf(4)
        values.Init(pl.QvtDataType.dtFloat64)
        now = self.client.NowTime
        for i in range(4):
            values.SetValueFloat64(i, 20.5 + i)
            values.SetTimestamp(i, now)
        before = len(self.peer.requests(CMD_WRITE_SNAPSHOT))
        self.client.SetSnapshot(10, [f"T{i}" for i in range(10)], values)
        sent = self.peer.requests(CMD_WRITE_SNAPSHOT)[before:]
        self.assertEqual(sent, [(16 + 4 * 24, 0)])
        self.assertEqual([r.value for r in self.client.GetSnapshot(["T0", "T3"]).records()], [20.5, 23.5])

    def test_history_count_is_lowered_and_times_convert(self):
        start = pl.to_datetime(HISTORY_START - 10)
        values = self.client.GetHistory("H.37", start, HISTORY_START + 3600, 0, pl.QvtHistoryDataType.hdtRaw, 100)
        self.assertEqual(len(values), 37)
        self.assertEqual(values.values()[36], 36.5)
        first = values[0]
        self.assertEqual(first.datetime, pl.to_datetime(HISTORY_START))
        self.assertEqual(pl.from_datetime(first.datetime), HISTORY_START)
        self.assertEqual(first.datetime.tzinfo is not None, True)

    def test_summary_passes_interval_and_type_in_their_places(self):
        values = self.client.GetSummary("H.37", HISTORY_START, HISTORY_START + 36 * 60, 0,
                                        pl.QvtHistorySummaryType.hstMaximum, 10)
        self.assertGreaterEqual(len(values), 1)
        self.assertEqual(values.values()[0], 36.5)

    def test_unknown_tag_attribute_raises_with_its_code(self):
        with self.assertRaises(pl.ResultError) as caught:
            self.client.GetTagAttribute("NO.SUCH.TAG")
        self.assertEqual(caught.exception.code, pl.QvtErrorCode.E_QVTE_NOTAG)
        self.assertEqual(caught.exception.message, "标签不存在")
        self.assertIsNone(caught.exception.outputs)
        tag = self.client.GetTagAttribute("B1.FIC101.PV")
        self.assertEqual((tag.TagName, tag.Description, tag.Unit, tag.TagID), ("B1.FIC101.PV", "给水流量", "t/h", 1))

    def test_tag_lists_queries_and_server_information(self):
        tags = self.client.GetTagAttributes(["B1.RUN", "NO.SUCH"])
        self.assertEqual([t.ErrorCode for t in tags], [0, pl.QvtErrorCode.E_QVTE_NOTAG])
        self.assertEqual(len(self.client.QueryTag("T1*", "*", 0, -1)), 111)
        info = self.client.GetServerInfo()
        self.assertEqual(info.TagCount, 606)
        self.assertTrue(str(info.Version).startswith("V"))
        self.assertEqual(self.client.GetQualityName("B1.FIC101.PV", 1), "Bad value")

    def test_strings_blobs_and_events(self):
        value = self.client.GetQvtValueIntf()
        value.ValueString = "李四"
        value.Timestamp = datetime.datetime.now()
        self.client.SetSnapshotString("W1.OPERATOR", value)
        self.assertEqual(self.client.GetSnapshotString("W1.OPERATOR").ValueString, "李四")
        blob = self.client.GetSnapshotBlob("W1.RECIPE")
        self.assertEqual(blob.GetBlob(), (5, b"\x01\x02\x03\x04\x05"))

        when = self.client.NowTime - 5
        self.client.SetSoe2(when, 250, 7, "锅炉", "1号泵", "跳闸", "A=1", 3, b"\x09\x08\x07")
        soe = self.client.GetSoe(when, 250, "", "", 0, pl.QvtHistoryReadType.hrtCur)
        self.assertEqual((soe.Source, soe.Device, soe.Description, soe.Length), ("锅炉", "1号泵", "跳闸", 3))
        self.assertEqual(soe.GetBinArgs(), (3, b"\x09\x08\x07"))

    def test_delete_history2_returns_its_results(self):
        results = self.client.DeleteHistory2(["D.1", "NO.SUCH"], [HISTORY_START, HISTORY_START])
        self.assertEqual(results, [0, pl.QvtErrorCode.E_QVTE_NOTAG])

    def test_bad_input_raises_with_the_status_name(self):
        cases = [
            ("no names", lambda: self.client.GetSnapshot(0, ["T1"]), "E_INVALIDARG"),
            ("null names", lambda: self.client.GetSnapshot(1, None), "E_INVALIDARG"),
            ("n beyond the names", lambda: self.client.GetSnapshot(3, ["T1"]), "E_INVALIDARG"),
            ("a name GBK cannot hold", lambda: self.client.GetSnapshot(["T\U0001F600"]), "E_INVALIDARG"),
            ("too many arguments", lambda: self.client.GetSnapshot(1, ["T1"], 5), "DISP_E_BADPARAMCOUNT"),
            ("a text for a number", lambda: self.client.GetHistory("H.37", "soon", 0, 0, 0, 10), "DISP_E_TYPEMISMATCH"),
            ("a dict", lambda: self.client.GetSnapshot({}), "DISP_E_TYPEMISMATCH"),
            ("a number beyond int32", lambda: self.client.MakeTime(2 ** 40, 1, 1, 0, 0, 0), "DISP_E_TYPEMISMATCH"),
            ("a foreign list for Open2", lambda: self.client.Open2(pl.QvtValue()), "DISP_E_TYPEMISMATCH"),
            ("no list for Open2", lambda: self.client.Open2(None), "E_INVALIDARG"),
        ]
        for what, call, name in cases:
            with self.subTest(what):
                with self.assertRaises(pl.StatusError) as caught:
                    call()
                self.assertEqual(caught.exception.name, name)
        self.assertTrue(self.client.IsConnect())  # nothing was disturbed


class WithoutServer(unittest.TestCase):
    def test_a_new_value_and_its_conversions(self):
        value = pl.QvtValue()
        self.assertEqual((value.DataType, value.ValueString, value.TimestampString, value.Value),
                         (pl.QvtDataType.dtVoid, "", "", None))
        value.DataType = pl.QvtDataType.dtFloat64
        value.ValueInt32 = 7
        self.assertEqual((value.ValueFloat64, value.DataType), (7.0, pl.QvtDataType.dtFloat64))

        digital = pl.QvtValue()
        digital.ValueDigital = 5
        self.assertEqual((digital.DataType, digital.ValueInt32), (pl.QvtDataType.dtDigital, 5))
        array = pl.QvtValues()
        array.Count = 1
        array.SetValueDigital(0, 5)
        self.assertEqual(array.GetDataType(0), pl.QvtDataType.dtInt32)

    def test_value_put_converts_or_refuses(self):
        value = pl.QvtValue()
        value.Init(pl.QvtDataType.dtInt32)
        value.Value = "12"
        self.assertEqual(value.Value, 12)
        with self.assertRaises(pl.StatusError) as caught:
            value.Value = "twelve"
        self.assertEqual(caught.exception.name, "E_FAIL")
        self.assertEqual(value.Value, 12)
        value.Value = 2.0
        self.assertEqual(value.Value, 2)

    def test_count_changes(self):
        values = pl.QvtValues()
        values.Count = 5
        values.SetValueFloat64(1, 1.5)
        values.Count = 3
        self.assertEqual(values.values(), [None, None, None])
        values.SetValueFloat64(1, 2.5)
        values.Count = 3
        self.assertEqual(values.values(), [None, 2.5, None])

    def test_versions_times_and_messages(self):
        client = pl.QvtClient()
        self.assertEqual(client.Version.VersionString, "V2.8.5.0")
        self.assertEqual(pl.version(), 0x02080500)
        self.assertEqual(client.MakeTime(2024, 2, 30, 0, 0, 0), client.MakeTime(2024, 3, 1, 0, 0, 0))
        self.assertEqual(client.GetErrorMessage(196), "未知")
        self.assertEqual(client.GetErrorMessage(pl.QvtErrorCode.E_APIE_CONNECT), "没有连接")
        t = client.MakeTime(2024, 7, 15, 12, 30, 5)
        self.assertEqual(client.DecodeTime(t), (2024, 7, 15, 12, 30, 5))
        self.assertEqual(client.String2Time("2024-07-15T12:30:05"), t)
        self.assertEqual(client.Time2String(t), "2024-07-15 12:30:05")
        with self.assertRaises(pl.StatusError):
            client.String2Time("not a time")
        with self.assertRaises(pl.ResultError) as caught:
            client.GetSnapshot(["T1"])  # not connected
        self.assertEqual(caught.exception.code, pl.QvtErrorCode.E_APIE_CONNECT)

    def test_connect_arg_limits_and_soe_texts(self):
        servers = pl.QvtConnectArg()
        for i in range(10):
            servers.Add("10.0.0.1", 5000 + i, "user", "pw")
        with self.assertRaises(pl.StatusError) as caught:
            servers.Add("10.0.0.1", 5010, "user", "pw")
        self.assertEqual(caught.exception.name, "E_FAIL")
        with self.assertRaises(pl.StatusError) as caught:
            servers.GetAt(10)
        self.assertEqual(caught.exception.name, "E_INVALIDARG")
        self.assertEqual(servers.GetAt(3), ("10.0.0.1", 5003, "user", "pw"))
        soe = pl.QvtSOE()
        soe.Device = "1号泵"
        soe.Description = "跳闸"
        self.assertEqual((soe.Device, soe.Description), ("1号泵", "跳闸"))

    def test_registry_file(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "classes")
            pl.register(path, "/opt/plant/libplantlink.so")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn("ProgID=PLANTLINK.QvtClient.1\n", text)
            self.assertIn("InprocServer=/opt/plant/libplantlink.so\n", text)
            pl.unregister(path)
            self.assertFalse(os.path.exists(path))
            with self.assertRaises(pl.StatusError):
                pl.unregister(path)

    def test_a_path_with_a_nul_is_refused_as_open_refuses_it(self):
        with tempfile.TemporaryDirectory() as directory:
            cut = os.path.join(directory, "cut")
            for call in (lambda: pl.register(cut + "\0.reg"),
                         lambda: pl.register(cut, "/opt/plant\0/libplantlink.so"),
                         lambda: pl.unregister(cut + "\0.reg")):
                with self.assertRaises(ValueError):
                    call()
            self.assertEqual(os.listdir(directory), [])
            pl.register(cut)
            with self.assertRaises(ValueError):
                pl.unregister(cut + "\0")
            self.assertTrue(os.path.exists(cut))


if __name__ == "__main__":
    unittest.main()
