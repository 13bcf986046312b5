"""pytest plugin of the sanitizer stage (.ci/sanitize loads it with -p sanitize_plugin).

It shows which build the tests import, refuses any other than the sanitized one, and
records pytest's own verdict, which LeakSanitizer's exit code at process exit would
otherwise overwrite, and the test that started last, for a run that dies.
"""

import os

import pytest


def _module_file():
    import kavlen._kavlen

    return os.path.realpath(kavlen._kavlen.__file__)


def pytest_configure(config):
    site = os.path.realpath(os.environ["KAVLEN_SANITIZE_SITE"])
    path = _module_file()
    if not path.startswith(site + os.sep):
        raise pytest.UsageError(f"kavlen._kavlen is {path}, not the sanitized build under {site}")


def pytest_sessionstart(session):
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is not None:
        reporter.write_line(f"kavlen._kavlen under test: {_module_file()}")


def pytest_runtest_logstart(nodeid, location):
    with open(os.environ["KAVLEN_SANITIZE_STATUS"] + ".current", "w") as f:
        f.write(nodeid)


def pytest_sessionfinish(session, exitstatus):
    with open(os.environ["KAVLEN_SANITIZE_STATUS"], "w") as f:
        f.write(str(int(exitstatus)))
