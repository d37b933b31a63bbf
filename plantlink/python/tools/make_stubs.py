"""Writes the type stubs of the plantlink package (plantlink/__init__.pyi)
from the built package itself: the classes of the object layer with every
member's parameters, types and docstring as the library describes them.

    PYTHONPATH=build/python /usr/bin/python3 plantlink/python/tools/make_stubs.py

The test suite checks that the file is what this writes (test_stubs.py)."""
import pathlib
import sys

import plantlink
from plantlink import _c

STUB = pathlib.Path(__file__).resolve().parent.parent / "plantlink" / "__init__.pyi"

# Types of the object layer's variants (qvtauto.h), as inputs and outputs.
_INPUT_TYPES = {0: "Any", 1: "bool", 2: "int", 3: "int", 4: "int", 5: "float", 6: "float", 7: "str",
                9: "bytes", 10: "Sequence[str]", 11: "Sequence[int]", 12: "Sequence[int]"}
_OUTPUT_TYPES = {**_INPUT_TYPES, 10: "list[str]", 11: "list[int]", 12: "list[int]"}
# Inputs that are times also take a datetime.
_TIME_NAMES = {"time", "start", "end", "startTime", "endTime", "times"}

HEADER = '''"""plantlink: the plant database client's automation objects for Python.

Type stubs written by make_stubs.py from the package itself."""

import datetime
import enum
from typing import Any, NamedTuple, Sequence, overload

Time = int | datetime.datetime

class QvtDataType(enum.IntEnum):
{data_types}

class QvtHistoryDataType(enum.IntEnum):
{history_data_types}

class QvtMultiPointReadType(enum.IntEnum):
{multi_point_read_types}

class QvtHistoryReadType(enum.IntEnum):
{history_read_types}

class QvtHistorySummaryType(enum.IntEnum):
{summary_types}

class QvtErrorCode(enum.IntEnum):
{error_codes}

class Error(Exception):
    """{error_doc}"""

class StatusError(Error):
    """{status_error_doc}"""
    member: str
    status: int
    name: str
    def __init__(self, member: str, status: int) -> None: ...

class ResultError(Error):
    """{result_error_doc}"""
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
    """{to_datetime_doc}"""

def from_datetime(moment: datetime.datetime) -> int:
    """{from_datetime_doc}"""

def version() -> int:
    """{version_doc}"""

def register(path: str, library: str | None = None) -> None:
    """{register_doc}"""

def unregister(path: str) -> None:
    """{unregister_doc}"""
'''

# What the package adds to some classes beyond the object layer's members.
EXTRAS = {
    "QvtClient": ['    def __enter__(self) -> "QvtClient": ...',
                  '    def __exit__(self, *exc: object) -> bool: ...'],
    "QvtVersion": ['    def __str__(self) -> str: ...'],
    "QvtTagItems": ['    def __len__(self) -> int: ...',
                    '    @overload\n    def __getitem__(self, index: int) -> "QvtTagItem": ...',
                    '    @overload\n    def __getitem__(self, index: slice) -> list["QvtTagItem"]: ...',
                    '    def __iter__(self) -> Iterator["QvtTagItem"]: ...'],
    "QvtValues": ['    def __len__(self) -> int: ...',
                  '    @overload\n    def __getitem__(self, index: int) -> "QvtValue": ...',
                  '    @overload\n    def __getitem__(self, index: slice) -> list["QvtValue"]: ...',
                  '    def __iter__(self) -> Iterator["QvtValue"]: ...',
                  '    def records(self) -> list[Record]:\n        """{}"""'.format(plantlink.QvtValues.records.__doc__),
                  '    def values(self) -> list[Any]:\n        """{}"""'.format(plantlink.QvtValues.values.__doc__)],
    "QvtValue": ['    @property\n    def datetime(self) -> datetime.datetime:\n        """{}"""'.format(
        plantlink.QvtValue.datetime.__doc__)],
}


def _enum_body(cls):
    return "\n".join(f"    {m.name} = {m.value}" for m in cls)


def _object_type(name):
    return name[1:] if name and name.startswith("I") else "Any"


def _input_type(param):
    name, vt, _, object_type = param
    if vt == 8:
        return f'"{_object_type(object_type)}"'
    kind = _INPUT_TYPES.get(vt, "Any")
    if name in _TIME_NAMES:
        return "Sequence[Time]" if kind == "Sequence[int]" else "Time"
    return kind


def _output_type(param):
    vt, object_type = param[1], param[3]
    if vt == 8:
        return f'"{_object_type(object_type)}"'
    return _OUTPUT_TYPES.get(vt, "Any")


def _return_type(member):
    outs = [_output_type(member.params[i]) for i in member.outputs]
    if member.returns and not member.has_result:
        outs.append(_output_type(member.returned))
    if not outs:
        return "None"
    return outs[0] if len(outs) == 1 else f"tuple[{', '.join(outs)}]"


def _variants(member):
    """The input lists a call may give: all, and without what may be left out."""
    inputs = list(member.inputs)
    forms = [inputs]
    if member.counted:
        forms.append(inputs[1:])
    if member.sized:
        forms += [[p for p in form if p not in member.sized] for form in list(forms)]
    unique = []
    for form in forms:
        if form not in unique:
            unique.append(form)
    return unique


def _docstring(text, indent="        "):
    lines = text.split("\n")
    return "\n".join([lines[0]] + [indent + line if line else "" for line in lines[1:]])


def _method_lines(member):
    doc = _docstring(plantlink._signature(member))
    result = _return_type(member)
    forms = _variants(member)
    lines = []
    for form in forms:
        params = ", ".join(["self"] + [f"{p[0]}: {_input_type(p)}" for p in form] + ["/"])
        if len(forms) > 1:
            lines.append("    @overload")
        lines.append(f"    def {member.name}({params}) -> {result}:\n        \"\"\"{doc}\"\"\"")
    return lines


def _property_lines(getter, putter):
    kind = _output_type(getter.returned) if getter.returns else "Any"
    doc = f"{getter.name} ({'get/put' if putter else 'get'})"
    lines = [f"    @property\n    def {getter.name}(self) -> {kind}:\n        \"\"\"{doc}\"\"\""]
    if putter is not None:
        value = _input_type(putter.inputs[0]) if putter.inputs else "Any"
        lines.append(f"    @{getter.name}.setter\n    def {getter.name}(self, value: {value}) -> None: ...")
    return lines


def _class_lines(cls):
    status, probe = _c.create(cls._progid)
    if status != 0:
        raise SystemExit(f"cannot create {cls._progid}")
    getters, putters, methods = {}, {}, []
    for member_id, kind, name, params in probe.members():
        member = plantlink._Member(member_id, kind, name, params)
        if kind == _c.INVOKE_PROPERTYGET:
            getters[name] = member
        elif kind == _c.INVOKE_PROPERTYPUT:
            putters[name] = member
        else:
            methods.append(member)
    lines = [f"class {cls.__name__}:", f'    """{cls.__doc__}"""', "    def __init__(self) -> None: ..."]
    for name, getter in getters.items():
        lines += _property_lines(getter, putters.get(name))
    for member in methods:
        lines += _method_lines(member)
    lines += EXTRAS.get(cls.__name__, [])
    return "\n".join(lines)


def object_classes():
    """The classes built from the object layer, in the package's order."""
    return [getattr(plantlink, name) for name in plantlink.__all__
            if isinstance(getattr(plantlink, name), type) and issubclass(getattr(plantlink, name), plantlink._Object)]


def render():
    text = HEADER.format(
        data_types=_enum_body(plantlink.QvtDataType),
        history_data_types=_enum_body(plantlink.QvtHistoryDataType),
        multi_point_read_types=_enum_body(plantlink.QvtMultiPointReadType),
        history_read_types=_enum_body(plantlink.QvtHistoryReadType),
        summary_types=_enum_body(plantlink.QvtHistorySummaryType),
        error_codes=_enum_body(plantlink.QvtErrorCode),
        error_doc=plantlink.Error.__doc__, status_error_doc=plantlink.StatusError.__doc__,
        result_error_doc=plantlink.ResultError.__doc__, to_datetime_doc=plantlink.to_datetime.__doc__,
        from_datetime_doc=plantlink.from_datetime.__doc__, version_doc=plantlink.version.__doc__,
        register_doc=plantlink.register.__doc__, unregister_doc=plantlink.unregister.__doc__)
    text = text.replace("from typing import Any, NamedTuple, Sequence, overload",
                        "from typing import Any, Iterator, NamedTuple, Sequence, overload")
    return text + "\n" + "\n\n".join(_class_lines(cls) for cls in object_classes()) + "\n"


if __name__ == "__main__":
    STUB.write_text(render(), encoding="utf-8")
    print(f"wrote {STUB}", file=sys.stderr)
