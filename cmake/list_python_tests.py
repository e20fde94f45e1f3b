"""Prints the test methods of Python test modules, one "Class.method" a line, as CMake registers
them: list_python_tests.py MODULE_FILE. The module's folder and PYTHONPATH must let it import.

A test is listed under the module that defines its class, so a test case imported into a second
module is not listed twice; and a class that another test class derives from is a base, whose
tests run through the derived classes, so they are not listed for the base again.
"""

import importlib
import sys
import unittest
from pathlib import Path


def tests_of(suite: unittest.TestSuite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from tests_of(item)
        else:
            yield item


def main() -> None:
    path = Path(sys.argv[1])
    sys.path.insert(0, str(path.parent))  # as when the module is run itself
    module = importlib.import_module(path.stem)
    suite = unittest.defaultTestLoader.loadTestsFromModule(module)
    tests = [test for test in tests_of(suite) if type(test).__module__ == module.__name__]
    classes = {type(test) for test in tests}
    bases = {base for case in classes for base in case.__mro__[1:]}
    for test in tests:
        if type(test) not in bases:
            print(test.id().removeprefix(module.__name__ + "."))


if __name__ == "__main__":
    main()
