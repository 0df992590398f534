"""Runs the end-to-end checks for ctest: exit code 77 (skipped) when pytest
itself is missing, as for any other missing tool; a failure under CI=true."""

import importlib.util
import os
import sys

SKIPPED = 77

if importlib.util.find_spec("pytest") is None:
    if os.environ.get("CI") == "true":
        print("the Python module pytest is not installed (not skippable under CI)")
        sys.exit(1)
    print("skipped: the Python module pytest is not installed")
    sys.exit(SKIPPED)

import pytest  # noqa: E402 - only once it is known to be there

here = os.path.dirname(os.path.abspath(__file__))
sys.exit(pytest.main(["-p", "no:cacheprovider", "-q", "-rs", here, *sys.argv[1:]]))
