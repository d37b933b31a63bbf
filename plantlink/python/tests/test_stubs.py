"""The type stubs (plantlink/__init__.pyi, py.typed) against the package:
the stub module loads, names every public class, function and member with
the parameters the package takes and its docstring, and is what
tools/make_stubs.py writes from the package as built."""

import ast
import importlib.machinery
import importlib.util
import inspect
import pathlib
import sys
import unittest

import plantlink as pl

PACKAGE = pathlib.Path(pl.__file__).resolve().parent
SOURCE = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE / "tools"))
import make_stubs  # noqa: E402


def load_stubs():
    path = PACKAGE / "__init__.pyi"
    loader = importlib.machinery.SourceFileLoader("plantlink_stubs", str(path))
    found = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


def public(cls):
    return {name for name in vars(cls) if not name.startswith("_")}


def parameters(function):
    return [p.name for p in inspect.signature(function).parameters.values()]


class Stubs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stubs = load_stubs()
        # Overloads leave no trace in a loaded stub: their definitions, by
        # class and name, from the file itself.
        tree = ast.parse((PACKAGE / "__init__.pyi").read_text(encoding="utf-8"))
        cls.definitions = {}
        for node in tree.body:
            if isinstance(node, ast.ClassDef):
                members = cls.definitions.setdefault(node.name, {})
                for item in node.body:
                    if isinstance(item, ast.FunctionDef):
                        members.setdefault(item.name, []).append(item)

    def test_the_package_is_typed(self):
        self.assertTrue((PACKAGE / "py.typed").is_file())

    def test_every_public_name_is_in_the_stubs(self):
        for name in pl.__all__:
            self.assertTrue(hasattr(self.stubs, name), name)
        for name in ("to_datetime", "from_datetime", "version", "register", "unregister"):
            self.assertEqual(parameters(getattr(self.stubs, name)), parameters(getattr(pl, name)), name)
            self.assertEqual(inspect.getdoc(getattr(self.stubs, name)), inspect.getdoc(getattr(pl, name)), name)
        for name in ("QvtDataType", "QvtHistoryDataType", "QvtMultiPointReadType", "QvtHistoryReadType",
                     "QvtHistorySummaryType", "QvtErrorCode"):
            self.assertEqual({m.name: m.value for m in getattr(self.stubs, name)},
                             {m.name: m.value for m in getattr(pl, name)}, name)
        self.assertEqual(self.stubs.Record._fields, pl.Record._fields)

    def test_members_parameters_and_docstrings_match_the_objects(self):
        classes = make_stubs.object_classes()
        self.assertEqual(len(classes), 9)
        for cls in classes:
            stub = getattr(self.stubs, cls.__name__)
            self.assertEqual(public(stub), public(cls), cls.__name__)
            self.assertEqual(inspect.getdoc(stub), inspect.getdoc(cls))
            for name in public(cls):
                with self.subTest(member=f"{cls.__name__}.{name}"):
                    real, typed = vars(cls)[name], vars(stub)[name]
                    self.assertEqual(isinstance(real, property), isinstance(typed, property))
                    if isinstance(real, property):
                        self.assertTrue(inspect.getdoc(typed), "no docstring")
                        self.assertEqual(real.fset is None, typed.fset is None, "put or not")
                        continue
                    # Every form of an overloaded member carries the
                    # member's docstring and a return type; the fullest
                    # form takes the parameters of the package's own
                    # signature.
                    forms = self.definitions[cls.__name__][name]
                    for form in forms:
                        self.assertEqual(inspect.cleandoc(ast.get_docstring(form)), inspect.getdoc(real))
                        self.assertIsNotNone(form.returns)
                    fullest = max(([a.arg for a in f.args.posonlyargs + f.args.args] for f in forms), key=len)
                    self.assertEqual(fullest, parameters(real))

    def test_signatures_are_real(self):
        self.assertEqual(str(inspect.signature(pl.QvtClient.GetHistory)),
                         "(self, tagName, start, end, interval, historyType, capacity, /)")
        self.assertEqual(str(inspect.signature(pl.QvtClient.GetSnapshot)), "(self, n, names, /)")
        self.assertIn("n may be left out", pl.QvtClient.GetSnapshot.__doc__)

    def test_the_stub_file_is_what_the_package_gives(self):
        written = (SOURCE / "plantlink" / "__init__.pyi").read_text(encoding="utf-8")
        self.assertEqual(written, make_stubs.render(),
                         "out of date: PYTHONPATH=build/python /usr/bin/python3 plantlink/python/tools/make_stubs.py")


if __name__ == "__main__":
    unittest.main()
