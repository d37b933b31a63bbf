"""plantlink: the plant database client's automation objects for Python.

Every class of the object layer is a Python class with its members under
their own names: properties for members with a get (and put), methods for
the rest.  Arguments follow each member's order; a count argument ``n`` that
only states the length of the array after it may be left out.

Results: a member's outputs are its return value (one output as itself,
several as a tuple, none as None).  The QvtErrorCode "result" output is not
returned: a non-zero code raises ResultError (``.code``, ``.message``, and
``.outputs`` with whatever else the member gave back), a failing status of
the call raises StatusError (``.status``, ``.name`` such as "E_INVALIDARG").
Both derive from plantlink.Error.

Times are seconds since 1970 UTC; a datetime is accepted wherever a time is
taken, and to_datetime() / from_datetime() convert.  A QvtValues is a
sequence of QvtValue objects; records() and values() read the whole array at
once.
"""

import collections
import datetime as _datetime
import enum
import inspect as _inspect

from . import _plantlink as _c

__all__ = [
    "Error", "StatusError", "ResultError", "QvtErrorCode", "QvtDataType", "QvtHistoryDataType",
    "QvtMultiPointReadType", "QvtHistoryReadType", "QvtHistorySummaryType", "Record",
    "QvtClient", "QvtVersion", "QvtServerInfo", "QvtTagItem", "QvtTagItems", "QvtValues", "QvtValue",
    "QvtSOE", "QvtConnectArg", "to_datetime", "from_datetime", "register", "unregister", "version",
]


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

    def __init__(self, member, status):
        self.member = member
        self.status = status
        self.name = _c.status_name(status)
        super().__init__(f"{member}: {self.name}")


class ResultError(Error):
    """The operation gave a non-zero QvtErrorCode."""

    def __init__(self, member, code, outputs=None):
        self.member = member
        try:
            self.code = QvtErrorCode(code)
            name = self.code.name
        except ValueError:
            self.code = code
            name = str(code)
        self.message = _error_message(code)
        self.outputs = outputs
        super().__init__(f"{member}: {name} ({code}) {self.message}")


Record = collections.namedtuple("Record", "time quality error type value")


def to_datetime(seconds):
    """Seconds since 1970 UTC as a local, time-zone-aware datetime."""
    return _datetime.datetime.fromtimestamp(seconds).astimezone()


def from_datetime(moment):
    """A datetime (naive: local time) as seconds since 1970 UTC."""
    return int(moment.timestamp())


def version():
    """This library's packed version (major << 24 | minor << 16 | build << 8 | revision)."""
    return _c.version()


def register(path, library=None):
    """Writes the class registry file at path (library: the libplantlink.so to name)."""
    status = _c.register(str(path), library)
    if status != 0:
        raise StatusError("register", status)


def unregister(path):
    """Removes a registry file written by register()."""
    status = _c.unregister(str(path))
    if status != 0:
        raise StatusError("unregister", status)


# ---- Calls -----------------------------------------------------------------

_IN, _OUT, _INOUT, _RETVAL = _c.PARAM_IN, _c.PARAM_OUT, _c.PARAM_INOUT, _c.PARAM_RETVAL
_classes = {}  # class name -> Python class


def _wrap(value):
    if isinstance(value, _c.Object):
        cls = _classes.get(value.class_name())
        return cls._adopt(value) if cls else value
    return value


def _argument(value):
    if isinstance(value, _Object):
        return value._obj
    if isinstance(value, _datetime.datetime):
        return from_datetime(value)
    return value


class _Member:
    __slots__ = ("id", "kind", "name", "params", "inputs", "vts", "outputs", "has_result", "returns",
                 "returned", "counted", "sized")

    def __init__(self, member_id, kind, name, params):
        self.id, self.kind, self.name = member_id, kind, name
        self.returns = bool(params) and params[-1][2] == _RETVAL
        self.returned = params[-1] if self.returns else None
        self.params = params[:-1] if self.returns else params
        self.inputs = [p for p in self.params if p[2] in (_IN, _INOUT)]
        self.vts = [p[1] for p in self.params]
        self.outputs = [i for i, p in enumerate(self.params) if p[2] in (_OUT, _INOUT)]
        self.has_result = self.returns and params[-1][0] == "result"
        # "n" stating the length of the array after it may be left out.
        self.counted = len(self.inputs) >= 2 and self.inputs[0][0] == "n"
        # Arrays a member fills in place are made for the caller when left out.
        self.sized = [p for p in self.inputs if p[2] == _INOUT]

    def call(self, obj, args):
        args = [_argument(a) for a in args]
        fillable = (len(self.inputs) - 1, len(self.inputs) - 1 - len(self.sized))
        if self.counted and len(args) in fillable and args and isinstance(args[0], (list, tuple)):
            args.insert(0, len(args[0]))
        if self.sized and len(args) == len(self.inputs) - len(self.sized):
            size = next((a for p, a in zip(self.inputs, args) if p[0] in ("n", "arraySize")), 0)
            args.extend([0] * size for _ in self.sized)
        full = []
        given = iter(args)
        if len(args) == len(self.inputs):
            for p in self.params:
                full.append(next(given) if p[2] in (_IN, _INOUT) else None)
        else:
            # A wrong number of arguments: the object layer says so.
            full = list(args) + [None] * (len(self.params) - len(self.inputs))
        status, outs, returned = obj.invoke(self.id, self.kind, full, self.vts, self.outputs)
        outs = [_wrap(o) for o in outs]
        if self.has_result:
            code = returned
            if code:
                raise ResultError(self.name, code, _shape(outs))
            if status < 0:
                raise StatusError(self.name, status)
            return _shape(outs)
        if status < 0:
            raise StatusError(self.name, status)
        if self.returns:
            outs.append(_wrap(returned))
        return _shape(outs)


def _shape(outs):
    if not outs:
        return None
    if len(outs) == 1:
        return outs[0]
    return tuple(outs)


class _Object:
    """An object of the library: one reference, released with the Python object."""

    __slots__ = ("_obj",)
    _progid = None

    def __init__(self):
        status, obj = _c.create(self._progid)
        if status != 0:
            raise StatusError(self._progid, status)
        self._obj = obj

    @classmethod
    def _adopt(cls, obj):
        self = cls.__new__(cls)
        self._obj = obj
        return self

    def __eq__(self, other):
        return isinstance(other, _Object) and self._obj.same(other._obj)

    def __hash__(self):
        return id(type(self))


def _method(member):
    def call(self, *args):
        return member.call(self._obj, args)

    call.__name__ = member.name
    call.__qualname__ = member.name
    call.__doc__ = _signature(member)
    # Every input by its own name, positional only (the object layer takes
    # arguments in order); help() and inspect show them.
    positional = _inspect.Parameter.POSITIONAL_ONLY
    call.__signature__ = _inspect.Signature(
        [_inspect.Parameter("self", positional)] + [_inspect.Parameter(p[0], positional) for p in member.inputs])
    return call


def _property(getter, putter):
    def fget(self):
        return getter.call(self._obj, ())

    fset = None
    if putter is not None:
        def fset(self, value):
            putter.call(self._obj, (value,))

    return property(fget, fset, doc=f"{getter.name} ({'get/put' if putter else 'get'})")


def _signature(member):
    inputs = ", ".join(p[0] for p in member.inputs)
    outs = [member.params[i][0] for i in member.outputs]
    if member.returns and not member.has_result:
        outs.append(member.returned[0])
    result = " (raises ResultError for a non-zero result)" if member.has_result else ""
    notes = []
    if member.counted:
        notes.append(f"n may be left out: it is the length of {member.inputs[1][0]}.")
    if member.sized:
        notes.append(f"{', '.join(p[0] for p in member.sized)} may be left out: made for the call.")
    text = f"{member.name}({inputs}) -> {', '.join(outs) or 'None'}{result}"
    return text + ("\n\n" + " ".join(notes) if notes else "")


def _make_class(name, progid, base=_Object, extra=None):
    status, probe = _c.create(progid)
    if status != 0:
        raise ImportError(f"plantlink: cannot create {progid}: {_c.status_name(status)}")
    namespace = {"__slots__": (), "_progid": progid, "__doc__": f"{name} (program id {progid})"}
    getters, putters = {}, {}
    for member_id, kind, member_name, params in probe.members():
        m = _Member(member_id, kind, member_name, params)
        if kind == _c.INVOKE_PROPERTYGET:
            getters[member_name] = m
        elif kind == _c.INVOKE_PROPERTYPUT:
            putters[member_name] = m
        else:
            namespace[member_name] = _method(m)
    for member_name, getter in getters.items():
        namespace[member_name] = _property(getter, putters.get(member_name))
    namespace.update(extra or {})
    cls = type(name, (base,), namespace)
    _classes[name] = cls
    return cls


_error_client = None


def _error_message(code):
    global _error_client
    try:
        if _error_client is None:
            _error_client = QvtClient()
        return _error_client.GetErrorMessage(int(code))
    except Error:
        return ""


# ---- Conveniences of the collections and values -----------------------------

def _sequence_methods(item_member):
    def length(self):
        return self.Count

    def getitem(self, index):
        if isinstance(index, slice):
            return [getitem(self, i) for i in range(*index.indices(len(self)))]
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("index out of range")
        return getattr(self, item_member)(index)

    def iterate(self):
        for i in range(len(self)):
            yield getitem(self, i)

    return {"__len__": length, "__getitem__": getitem, "__iter__": iterate}


def _values_records(self):
    """Every record as Record(time, quality, error, type, value), in one pass."""
    return [Record(*r) for r in self._obj.records()]


def _values_values(self):
    """The value alone of every record (None for void ones), in one pass."""
    return self._obj.values()


def _value_datetime(self):
    return to_datetime(self.Timestamp)


def _value_repr(self):
    try:
        kind = QvtDataType(self.DataType).name
    except ValueError:  # a type the server made up
        kind = f"type {self.DataType}"
    return f"<QvtValue {kind} {self.ValueString!r} at {self.Timestamp}>"


def _client_enter(self):
    return self


def _client_exit(self, *exc):
    self.DisConnect()
    return False


QvtClient = _make_class("QvtClient", "PLANTLINK.QvtClient",
                        extra={"__enter__": _client_enter, "__exit__": _client_exit})
QvtVersion = _make_class("QvtVersion", "PLANTLINK.QvtVersion",
                         extra={"__str__": lambda self: self.VersionString})
QvtServerInfo = _make_class("QvtServerInfo", "PLANTLINK.QvtServerInfo")
QvtTagItem = _make_class("QvtTagItem", "Plantlink.QvtTagItem",
                         extra={"__repr__": lambda self: f"<QvtTagItem {self.TagName} id={self.TagID}>"})
QvtTagItems = _make_class("QvtTagItems", "Plantlink.QvtTagItems", extra=_sequence_methods("GetItem"))
QvtValues = _make_class("QvtValues", "PLANTLINK.QvtValues",
                        extra=dict(_sequence_methods("GetValue"), records=_values_records, values=_values_values))
QvtValue = _make_class("QvtValue", "PLANTLINK.QvtValue",
                       extra={"datetime": property(_value_datetime, doc="Timestamp as a local datetime"),
                              "__repr__": _value_repr})
QvtSOE = _make_class("QvtSOE", "Plantlink.QvtSOE")
QvtConnectArg = _make_class("QvtConnectArg", "Plantlink.QvtConnectArg")
