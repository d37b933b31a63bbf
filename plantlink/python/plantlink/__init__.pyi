"""plantlink: the plant database client's automation objects for Python.

Type stubs written by make_stubs.py from the package itself."""

import datetime
import enum
from typing import Any, Iterator, NamedTuple, Sequence, overload

Time = int | datetime.datetime

class QvtDataType(enum.IntEnum):
    dtVoid = 0
    dtDigital = 1
    dtInt32 = 2
    dtFloat32 = 3
    dtInt64 = 4
    dtFloat64 = 5
    dtString = 6
    dtBlob = 7

class QvtHistoryDataType(enum.IntEnum):
    hdtRaw = 0
    hdtInterp = 1
    hdtPlot = 2

class QvtMultiPointReadType(enum.IntEnum):
    mprtBefore = 1
    mprtAfter = 2
    mprtInterp = 3

class QvtHistoryReadType(enum.IntEnum):
    hrtCur = 1
    hrtAfter = 2
    hrtDefault = 3

class QvtHistorySummaryType(enum.IntEnum):
    hstAverage = 0
    hstMinimum = 1
    hstMaximum = 2
    hstIntegralTotal = 3
    hstCircTotal = 4
    hstDeviation = 5
    hstIntegralAvg = 6

class QvtErrorCode(enum.IntEnum):
    S_DBERR_OK = 0
    E_DBERR_FAIL = 1
    E_DBERR_CONNECT = 2
    E_DBERR_NOINTERFACE = 3
    E_DBERR_HANDLE = 4
    E_DBERR_RECS = 5
    E_DBERR_MEMEORY = 6
    E_DBERR_NOTSUPPORT = 7
    E_DBERR_NOMOREREC = 8
    E_DBERR_NOTAG = 9
    E_DBERR_TYPE = 10
    E_DBERR_TIME = 11
    E_DBERR_NOVAL = 12
    E_DBERR_NODRV = 30
    E_DS_ACTOR_FULL = 32
    E_DS_OPERATOR_FULL = 33
    E_DS_TRUSTIP_FULL = 34
    E_DS_NOACTOR = 35
    E_DS_NOOPERATOR = 36
    E_DS_NOTRUSTIP = 37
    E_DS_ACTOR_EXIST = 38
    E_DS_OPERATOR_EXIST = 39
    E_DS_TRUSTIP_EXIST = 40
    E_DS_NOPOWER = 41
    E_DS_PASSERR = 42
    E_DS_USERLOCK = 43
    E_DS_ACTORUSE = 44
    E_QVTE_NOTAG = 161
    E_QVTE_TAGID_EXIST = 162
    E_QVTE_TAGNAME_EXIST = 163
    E_QVTE_TAG_EXIST = 164
    E_QVTE_TYPE = 165
    E_QVTE_MODIFYTYPE = 166
    E_QVTE_MEMORY = 167
    E_QVTE_NODB = 168
    E_QVTE_CONBUSY = 169
    E_QVTE_MANING = 170
    E_QVTE_DBCONID = 171
    E_QVTE_TIMEOUT = 172
    E_QVTE_NODATA = 173
    E_QVTE_WORKBUSY = 174
    E_APIE_HANDLE = 192
    E_APIE_CONNECT = 193
    E_APIE_MEMORY = 194
    E_APIE_NOMOREBUF = 195

class Error(Exception):
    """Base of the errors of plantlink."""

class StatusError(Error):
    """A call failed with a status: bad arguments, no memory, a failed conversion."""
    member: str
    status: int
    name: str
    def __init__(self, member: str, status: int) -> None: ...

class ResultError(Error):
    """The operation gave a non-zero QvtErrorCode."""
    member: str
    code: QvtErrorCode | int
    message: str
    outputs: Any
    def __init__(self, member: str, code: int, outputs: Any = None) -> None: ...

class Record(NamedTuple):
    """One record of a QvtValues: records() gives them all in one pass."""
    time: int
    quality: int
    error: int
    type: int
    value: Any

def to_datetime(seconds: int) -> datetime.datetime:
    """Seconds since 1970 UTC as a local, time-zone-aware datetime."""

def from_datetime(moment: datetime.datetime) -> int:
    """A datetime (naive: local time) as seconds since 1970 UTC."""

def version() -> int:
    """This library's packed version (major << 24 | minor << 16 | build << 8 | revision)."""

def register(path: str, library: str | None = None) -> None:
    """Writes the class registry file at path (library: the libplantlink.so to name)."""

def unregister(path: str) -> None:
    """Removes a registry file written by register()."""

class QvtClient:
    """QvtClient (program id PLANTLINK.QvtClient)"""
    def __init__(self) -> None: ...
    @property
    def Version(self) -> "QvtVersion":
        """Version (get)"""
    @property
    def NowTime(self) -> int:
        """NowTime (get)"""
    def IsConnect(self, /) -> bool:
        """IsConnect() -> connected"""
    @overload
    def Open(self, n: int, ips: Sequence[str], ports: Sequence[int], users: Sequence[str], passwords: Sequence[str], /) -> None:
        """Open(n, ips, ports, users, passwords) -> None

        n may be left out: it is the length of ips."""
    @overload
    def Open(self, ips: Sequence[str], ports: Sequence[int], users: Sequence[str], passwords: Sequence[str], /) -> None:
        """Open(n, ips, ports, users, passwords) -> None

        n may be left out: it is the length of ips."""
    def GroupOpen(self, ip: str, port: int, user: str, password: str, useGroup: bool, /) -> None:
        """GroupOpen(ip, port, user, password, useGroup) -> None"""
    def Connect(self, /) -> bool:
        """Connect() -> connected"""
    def GetServerInfo(self, /) -> "QvtServerInfo":
        """GetServerInfo() -> info (raises ResultError for a non-zero result)"""
    def GetTagAttribute(self, tagName: str, /) -> "QvtTagItem":
        """GetTagAttribute(tagName) -> item (raises ResultError for a non-zero result)"""
    @overload
    def GetTagAttributes(self, n: int, names: Sequence[str], /) -> "QvtTagItems":
        """GetTagAttributes(n, names) -> items (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def GetTagAttributes(self, names: Sequence[str], /) -> "QvtTagItems":
        """GetTagAttributes(n, names) -> items (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    def QueryTag(self, namePattern: str, descPattern: str, dataType: int, tagType: int, /) -> "QvtTagItems":
        """QueryTag(namePattern, descPattern, dataType, tagType) -> items (raises ResultError for a non-zero result)"""
    def DisConnect(self, /) -> None:
        """DisConnect() -> None"""
    @overload
    def GetSnapshot(self, n: int, names: Sequence[str], /) -> "QvtValues":
        """GetSnapshot(n, names) -> values (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def GetSnapshot(self, names: Sequence[str], /) -> "QvtValues":
        """GetSnapshot(n, names) -> values (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def SetSnapshot(self, n: int, names: Sequence[str], values: "QvtValues", /) -> None:
        """SetSnapshot(n, names, values) -> None (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def SetSnapshot(self, names: Sequence[str], values: "QvtValues", /) -> None:
        """SetSnapshot(n, names, values) -> None (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    def GetQvtValuesIntf(self, n: int, /) -> "QvtValues":
        """GetQvtValuesIntf(n) -> values"""
    def GetSnapshotString(self, tagName: str, /) -> "QvtValue":
        """GetSnapshotString(tagName) -> value (raises ResultError for a non-zero result)"""
    def GetSnapshotBlob(self, tagName: str, /) -> "QvtValue":
        """GetSnapshotBlob(tagName) -> value (raises ResultError for a non-zero result)"""
    def SetSnapshotString(self, tagName: str, value: "QvtValue", /) -> None:
        """SetSnapshotString(tagName, value) -> None (raises ResultError for a non-zero result)"""
    def SetSnapshotBlob(self, tagName: str, value: "QvtValue", /) -> None:
        """SetSnapshotBlob(tagName, value) -> None (raises ResultError for a non-zero result)"""
    def GetQvtValueIntf(self, /) -> "QvtValue":
        """GetQvtValueIntf() -> value"""
    def GetHistory(self, tagName: str, start: Time, end: Time, interval: int, historyType: int, capacity: int, /) -> "QvtValues":
        """GetHistory(tagName, start, end, interval, historyType, capacity) -> values (raises ResultError for a non-zero result)"""
    @overload
    def SetHistory(self, n: int, names: Sequence[str], values: "QvtValues", /) -> None:
        """SetHistory(n, names, values) -> None (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def SetHistory(self, names: Sequence[str], values: "QvtValues", /) -> None:
        """SetHistory(n, names, values) -> None (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    def SetHistoryString(self, tagName: str, value: "QvtValue", /) -> None:
        """SetHistoryString(tagName, value) -> None (raises ResultError for a non-zero result)"""
    def SetHistoryBlob(self, tagName: str, value: "QvtValue", /) -> None:
        """SetHistoryBlob(tagName, value) -> None (raises ResultError for a non-zero result)"""
    def GetHistoryFilter(self, tagName: str, start: Time, end: Time, interval: int, historyType: int, expression: str, capacity: int, /) -> "QvtValues":
        """GetHistoryFilter(tagName, start, end, interval, historyType, expression, capacity) -> values (raises ResultError for a non-zero result)"""
    def DeleteHistory(self, tagName: str, start: Time, end: Time, /) -> None:
        """DeleteHistory(tagName, start, end) -> None (raises ResultError for a non-zero result)"""
    @overload
    def DeleteHistory2(self, n: int, names: Sequence[str], times: Sequence[Time], results: Sequence[int], /) -> list[int]:
        """DeleteHistory2(n, names, times, results) -> results (raises ResultError for a non-zero result)

        n may be left out: it is the length of names. results may be left out: made for the call."""
    @overload
    def DeleteHistory2(self, names: Sequence[str], times: Sequence[Time], results: Sequence[int], /) -> list[int]:
        """DeleteHistory2(n, names, times, results) -> results (raises ResultError for a non-zero result)

        n may be left out: it is the length of names. results may be left out: made for the call."""
    @overload
    def DeleteHistory2(self, n: int, names: Sequence[str], times: Sequence[Time], /) -> list[int]:
        """DeleteHistory2(n, names, times, results) -> results (raises ResultError for a non-zero result)

        n may be left out: it is the length of names. results may be left out: made for the call."""
    @overload
    def DeleteHistory2(self, names: Sequence[str], times: Sequence[Time], /) -> list[int]:
        """DeleteHistory2(n, names, times, results) -> results (raises ResultError for a non-zero result)

        n may be left out: it is the length of names. results may be left out: made for the call."""
    def GetSummary(self, tagName: str, start: Time, end: Time, interval: int, summaryType: int, capacity: int, /) -> "QvtValues":
        """GetSummary(tagName, start, end, interval, summaryType, capacity) -> values (raises ResultError for a non-zero result)"""
    @overload
    def GetDigitalSummary(self, tagName: str, start: Time, end: Time, interval: int, valueCounted: int, arraySize: int, counts: Sequence[int], times: Sequence[Time], /) -> tuple[list[int], list[int], int]:
        """GetDigitalSummary(tagName, start, end, interval, valueCounted, arraySize, counts, times) -> counts, times, number (raises ResultError for a non-zero result)

        counts, times may be left out: made for the call."""
    @overload
    def GetDigitalSummary(self, tagName: str, start: Time, end: Time, interval: int, valueCounted: int, arraySize: int, /) -> tuple[list[int], list[int], int]:
        """GetDigitalSummary(tagName, start, end, interval, valueCounted, arraySize, counts, times) -> counts, times, number (raises ResultError for a non-zero result)

        counts, times may be left out: made for the call."""
    @overload
    def GetMultiPointHistory(self, n: int, names: Sequence[str], times: Sequence[Time], readType: int, /) -> "QvtValues":
        """GetMultiPointHistory(n, names, times, readType) -> values (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    @overload
    def GetMultiPointHistory(self, names: Sequence[str], times: Sequence[Time], readType: int, /) -> "QvtValues":
        """GetMultiPointHistory(n, names, times, readType) -> values (raises ResultError for a non-zero result)

        n may be left out: it is the length of names."""
    def GetQvtSOEIntf(self, /) -> "QvtSOE":
        """GetQvtSOEIntf() -> soe"""
    def GetSoe(self, time: Time, milliseconds: int, source: str, device: str, classId: int, readType: int, /) -> "QvtSOE":
        """GetSoe(time, milliseconds, source, device, classId, readType) -> soe (raises ResultError for a non-zero result)"""
    def SetSoe(self, soe: "QvtSOE", /) -> None:
        """SetSoe(soe) -> None (raises ResultError for a non-zero result)"""
    def SetSoe2(self, time: Time, milliseconds: int, classId: int, source: str, device: str, description: str, textArgs: str, binLength: int, binArgs: bytes, /) -> None:
        """SetSoe2(time, milliseconds, classId, source, device, description, textArgs, binLength, binArgs) -> None (raises ResultError for a non-zero result)"""
    def DeleteSoe(self, start: Time, startMs: int, end: Time, endMs: int, classId: int, source: str, device: str, /) -> None:
        """DeleteSoe(start, startMs, end, endMs, classId, source, device) -> None (raises ResultError for a non-zero result)"""
    def Time2String(self, time: Time, /) -> str:
        """Time2String(time) -> text"""
    def String2Time(self, text: str, /) -> int:
        """String2Time(text) -> time"""
    def GetErrorMessage(self, code: int, /) -> str:
        """GetErrorMessage(code) -> message"""
    def GetHistoryString(self, tagName: str, time: Time, readType: int, /) -> "QvtValue":
        """GetHistoryString(tagName, time, readType) -> value (raises ResultError for a non-zero result)"""
    def GetHistoryBlob(self, tagName: str, time: Time, readType: int, /) -> "QvtValue":
        """GetHistoryBlob(tagName, time, readType) -> value (raises ResultError for a non-zero result)"""
    def GetQvtConnectArgIntf(self, /) -> "QvtConnectArg":
        """GetQvtConnectArgIntf() -> args"""
    def Open2(self, args: "QvtConnectArg", /) -> None:
        """Open2(args) -> None"""
    def MakeTime(self, year: int, month: int, day: int, hour: int, minute: int, second: int, /) -> int:
        """MakeTime(year, month, day, hour, minute, second) -> time"""
    def DecodeTime(self, time: Time, /) -> tuple[int, int, int, int, int, int]:
        """DecodeTime(time) -> year, month, day, hour, minute, second"""
    def GetQualityName(self, tagName: str, quality: int, /) -> str:
        """GetQualityName(tagName, quality) -> name (raises ResultError for a non-zero result)"""
    def __enter__(self) -> "QvtClient": ...
    def __exit__(self, *exc: object) -> bool: ...

class QvtVersion:
    """QvtVersion (program id PLANTLINK.QvtVersion)"""
    def __init__(self) -> None: ...
    @property
    def VersionString(self) -> str:
        """VersionString (get)"""
    @property
    def Version4(self) -> int:
        """Version4 (get)"""
    @property
    def Version3(self) -> int:
        """Version3 (get)"""
    @property
    def Version2(self) -> int:
        """Version2 (get)"""
    @property
    def Version1(self) -> int:
        """Version1 (get)"""
    @property
    def Version(self) -> int:
        """Version (get)"""
    def __str__(self) -> str: ...

class QvtServerInfo:
    """QvtServerInfo (program id PLANTLINK.QvtServerInfo)"""
    def __init__(self) -> None: ...
    @property
    def Version(self) -> "QvtVersion":
        """Version (get)"""
    @property
    def NowTime(self) -> int:
        """NowTime (get)"""
    @property
    def NowTimeString(self) -> str:
        """NowTimeString (get)"""
    @property
    def StartupTime(self) -> int:
        """StartupTime (get)"""
    @property
    def StartupTimeString(self) -> str:
        """StartupTimeString (get)"""
    @property
    def ConnectCount(self) -> int:
        """ConnectCount (get)"""
    @property
    def TagCount(self) -> int:
        """TagCount (get)"""
    @property
    def CPUUsage(self) -> float:
        """CPUUsage (get)"""
    @property
    def HandleCount(self) -> int:
        """HandleCount (get)"""
    @property
    def ThreadsCount(self) -> int:
        """ThreadsCount (get)"""
    @property
    def MemoryBytes(self) -> int:
        """MemoryBytes (get)"""
    @property
    def MemoryBytesPeak(self) -> int:
        """MemoryBytesPeak (get)"""
    @property
    def VirtualBytes(self) -> int:
        """VirtualBytes (get)"""
    @property
    def VirtualBytesPeak(self) -> int:
        """VirtualBytesPeak (get)"""

class QvtTagItem:
    """QvtTagItem (program id Plantlink.QvtTagItem)"""
    def __init__(self) -> None: ...
    @property
    def TagName(self) -> str:
        """TagName (get)"""
    @property
    def DbName(self) -> str:
        """DbName (get)"""
    @property
    def DbTagName(self) -> str:
        """DbTagName (get)"""
    @property
    def Description(self) -> str:
        """Description (get)"""
    @property
    def Unit(self) -> str:
        """Unit (get)"""
    @property
    def TagID(self) -> int:
        """TagID (get)"""
    @property
    def DataType(self) -> int:
        """DataType (get)"""
    @property
    def ErrorCode(self) -> int:
        """ErrorCode (get)"""
    @property
    def TagFlag(self) -> int:
        """TagFlag (get)"""

class QvtTagItems:
    """QvtTagItems (program id Plantlink.QvtTagItems)"""
    def __init__(self) -> None: ...
    @property
    def Count(self) -> int:
        """Count (get)"""
    def GetItem(self, index: int, /) -> "QvtTagItem":
        """GetItem(index) -> item"""
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> "QvtTagItem": ...
    @overload
    def __getitem__(self, index: slice) -> list["QvtTagItem"]: ...
    def __iter__(self) -> Iterator["QvtTagItem"]: ...

class QvtValues:
    """QvtValues (program id PLANTLINK.QvtValues)"""
    def __init__(self) -> None: ...
    @property
    def Count(self) -> int:
        """Count (get/put)"""
    @Count.setter
    def Count(self, value: int) -> None: ...
    def GetTimestamp(self, index: int, /) -> int:
        """GetTimestamp(index) -> value"""
    def GetQuality(self, index: int, /) -> int:
        """GetQuality(index) -> value"""
    def GetValue(self, index: int, /) -> "QvtValue":
        """GetValue(index) -> value"""
    def GetTimestampString(self, index: int, /) -> str:
        """GetTimestampString(index) -> value"""
    def GetQualityString(self, index: int, /) -> str:
        """GetQualityString(index) -> value"""
    def GetValueString(self, index: int, /) -> str:
        """GetValueString(index) -> value"""
    def GetErrorCode(self, index: int, /) -> int:
        """GetErrorCode(index) -> value"""
    def GetValueInt32(self, index: int, /) -> int:
        """GetValueInt32(index) -> value"""
    def GetValueInt64(self, index: int, /) -> int:
        """GetValueInt64(index) -> value"""
    def GetValueFloat32(self, index: int, /) -> float:
        """GetValueFloat32(index) -> value"""
    def GetValueFloat64(self, index: int, /) -> float:
        """GetValueFloat64(index) -> value"""
    def SetValueInt32(self, index: int, value: int, /) -> None:
        """SetValueInt32(index, value) -> None"""
    def SetValueInt64(self, index: int, value: int, /) -> None:
        """SetValueInt64(index, value) -> None"""
    def SetValueFloat32(self, index: int, value: float, /) -> None:
        """SetValueFloat32(index, value) -> None"""
    def SetValueFloat64(self, index: int, value: float, /) -> None:
        """SetValueFloat64(index, value) -> None"""
    def SetValueDigital(self, index: int, value: int, /) -> None:
        """SetValueDigital(index, value) -> None"""
    def GetValueDigital(self, index: int, /) -> int:
        """GetValueDigital(index) -> value"""
    def SetErrorCode(self, index: int, value: int, /) -> None:
        """SetErrorCode(index, value) -> None"""
    def SetTimestamp(self, index: int, value: int, /) -> None:
        """SetTimestamp(index, value) -> None"""
    def SetQuality(self, index: int, value: int, /) -> None:
        """SetQuality(index, value) -> None"""
    def GetDataType(self, index: int, /) -> int:
        """GetDataType(index) -> value"""
    def SetDataType(self, index: int, type: int, /) -> None:
        """SetDataType(index, type) -> None"""
    def GetLength(self, index: int, /) -> int:
        """GetLength(index) -> value"""
    def Init(self, type: int, /) -> None:
        """Init(type) -> None"""
    def GetBlob(self, index: int, /) -> tuple[int, bytes]:
        """GetBlob(index) -> length, bytes"""
    def SetBlob(self, index: int, length: int, bytes: bytes, /) -> None:
        """SetBlob(index, length, bytes) -> None"""
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> "QvtValue": ...
    @overload
    def __getitem__(self, index: slice) -> list["QvtValue"]: ...
    def __iter__(self) -> Iterator["QvtValue"]: ...
    def records(self) -> list[Record]:
        """Every record as Record(time, quality, error, type, value), in one pass."""
    def values(self) -> list[Any]:
        """The value alone of every record (None for void ones), in one pass."""

class QvtValue:
    """QvtValue (program id PLANTLINK.QvtValue)"""
    def __init__(self) -> None: ...
    @property
    def Timestamp(self) -> int:
        """Timestamp (get/put)"""
    @Timestamp.setter
    def Timestamp(self, value: int) -> None: ...
    @property
    def Quality(self) -> int:
        """Quality (get/put)"""
    @Quality.setter
    def Quality(self, value: int) -> None: ...
    @property
    def ValueString(self) -> str:
        """ValueString (get/put)"""
    @ValueString.setter
    def ValueString(self, value: str) -> None: ...
    @property
    def TimestampString(self) -> str:
        """TimestampString (get)"""
    @property
    def QualityString(self) -> str:
        """QualityString (get)"""
    @property
    def ErrorCode(self) -> int:
        """ErrorCode (get/put)"""
    @ErrorCode.setter
    def ErrorCode(self, value: int) -> None: ...
    @property
    def ValueInt32(self) -> int:
        """ValueInt32 (get/put)"""
    @ValueInt32.setter
    def ValueInt32(self, value: int) -> None: ...
    @property
    def ValueDigital(self) -> int:
        """ValueDigital (get/put)"""
    @ValueDigital.setter
    def ValueDigital(self, value: int) -> None: ...
    @property
    def ValueFloat32(self) -> float:
        """ValueFloat32 (get/put)"""
    @ValueFloat32.setter
    def ValueFloat32(self, value: float) -> None: ...
    @property
    def ValueFloat64(self) -> float:
        """ValueFloat64 (get/put)"""
    @ValueFloat64.setter
    def ValueFloat64(self, value: float) -> None: ...
    @property
    def ValueInt64(self) -> int:
        """ValueInt64 (get/put)"""
    @ValueInt64.setter
    def ValueInt64(self, value: int) -> None: ...
    @property
    def DataType(self) -> int:
        """DataType (get/put)"""
    @DataType.setter
    def DataType(self, value: int) -> None: ...
    @property
    def Value(self) -> Any:
        """Value (get/put)"""
    @Value.setter
    def Value(self, value: Any) -> None: ...
    @property
    def Length(self) -> int:
        """Length (get)"""
    def Init(self, type: int, /) -> None:
        """Init(type) -> None"""
    def GetBlob(self, /) -> tuple[int, bytes]:
        """GetBlob() -> length, bytes"""
    def SetBlob(self, length: int, bytes: bytes, /) -> None:
        """SetBlob(length, bytes) -> None"""
    @property
    def datetime(self) -> datetime.datetime:
        """Timestamp as a local datetime"""

class QvtSOE:
    """QvtSOE (program id Plantlink.QvtSOE)"""
    def __init__(self) -> None: ...
    @property
    def Timestamp(self) -> int:
        """Timestamp (get/put)"""
    @Timestamp.setter
    def Timestamp(self, value: int) -> None: ...
    @property
    def Millisecond(self) -> int:
        """Millisecond (get/put)"""
    @Millisecond.setter
    def Millisecond(self, value: int) -> None: ...
    @property
    def Source(self) -> str:
        """Source (get/put)"""
    @Source.setter
    def Source(self, value: str) -> None: ...
    @property
    def Device(self) -> str:
        """Device (get/put)"""
    @Device.setter
    def Device(self, value: str) -> None: ...
    @property
    def Description(self) -> str:
        """Description (get/put)"""
    @Description.setter
    def Description(self, value: str) -> None: ...
    @property
    def TextArgs(self) -> str:
        """TextArgs (get/put)"""
    @TextArgs.setter
    def TextArgs(self, value: str) -> None: ...
    @property
    def ClassID(self) -> int:
        """ClassID (get/put)"""
    @ClassID.setter
    def ClassID(self, value: int) -> None: ...
    @property
    def Length(self) -> int:
        """Length (get)"""
    def SetBinArgs(self, length: int, bytes: bytes, /) -> None:
        """SetBinArgs(length, bytes) -> None"""
    def GetBinArgs(self, /) -> tuple[int, bytes]:
        """GetBinArgs() -> length, bytes"""
    def Clear(self, /) -> None:
        """Clear() -> None"""

class QvtConnectArg:
    """QvtConnectArg (program id Plantlink.QvtConnectArg)"""
    def __init__(self) -> None: ...
    @property
    def Count(self) -> int:
        """Count (get)"""
    def Add(self, ip: str, port: int, user: str, password: str, /) -> None:
        """Add(ip, port, user, password) -> None"""
    def Clear(self, /) -> None:
        """Clear() -> None"""
    def GetAt(self, index: int, /) -> tuple[str, int, str, str]:
        """GetAt(index) -> ip, port, user, password"""
