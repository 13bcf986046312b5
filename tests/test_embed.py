"""The module in an application that embeds the interpreter and restarts it.

tests/embed/reinit.c initialises the interpreter, imports kavlen._kavlen, finalises, then
initialises and imports again. The first import must give a working module; the second a
working module too, or else a clean ImportError: never a module left over from the first
interpreter, nor a crash. Working is what tests/embed/exercise.py checks in each round:
arithmetic, a pickle round trip of a vector, a transform and an iterator, a transform mapping,
composing and inverting, and a TypeError with its message and its traceback entry. The program
is built with this machine's C compiler against the libpython of the interpreter running the
tests.
"""

import os
import shutil
import subprocess
import sysconfig
from pathlib import Path

import pytest

from kavlen import _kavlen

SOURCE = Path(__file__).parent / "embed" / "reinit.c"
EXERCISE_DIR = SOURCE.parent  # holds exercise.py, which each round runs on the module
SITE = os.path.dirname(os.path.dirname(_kavlen.__file__))  # the directory that holds the package under test


def embedding_flags():
    """The compiler and linker arguments that embed this interpreter, or a reason there are none."""
    var = sysconfig.get_config_var
    include = var("INCLUDEPY")
    if not include or not os.path.exists(os.path.join(include, "Python.h")):
        return None, f"no Python.h in {include}"
    if var("Py_ENABLE_SHARED"):
        libdir = var("LIBDIR")
        if not os.path.exists(os.path.join(libdir, var("LDLIBRARY"))):
            return None, f"no {var('LDLIBRARY')} in {libdir}"
        # libpython names its own dependencies; the run-time path finds it outside the system's.
        link = [f"-L{libdir}", f"-Wl,-rpath,{libdir}", f"-lpython{var('LDVERSION')}"]
    else:
        static = os.path.join(var("LIBPL"), var("LIBRARY"))
        if not os.path.exists(static):
            return None, f"no shared libpython and no {static}"
        # Extension modules find the interpreter's symbols in the program itself.
        link = [static, *var("LINKFORSHARED").split(), *var("LIBS").split(), *var("SYSLIBS").split()]
    return [f"-I{include}", str(SOURCE), *link], None


def build(directory):
    compiler = shutil.which(os.environ.get("CC", "cc")) or shutil.which("gcc")
    if compiler is None:
        pytest.skip("no C compiler")
    arguments, missing = embedding_flags()
    if arguments is None:
        pytest.skip(f"no libpython to link: {missing}")
    program = directory / "reinit"
    # The sanitizer stage preloads the ASan runtime, which would report the compiler's own leaks.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    done = subprocess.run([compiler, "-o", str(program), *arguments], env=env, capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    return program


def test_second_interpreter_gets_a_working_module_or_an_import_error(tmp_path):
    program = build(tmp_path)
    env = dict(os.environ)
    if "ASAN_OPTIONS" in env:
        # Under the sanitizer stage memory errors still fail the run; leaks do not, as the module's
        # state is process-wide by design and outlives the first interpreter.
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    env["PYTHONDONTWRITEBYTECODE"] = "1"  # no __pycache__ beside exercise.py
    done = subprocess.run([str(program), SITE, str(EXERCISE_DIR)], env=env, capture_output=True, text=True,
                          timeout=120)
    print(done.stdout)
    assert done.returncode == 0, done.stdout + done.stderr
    first, second = done.stdout.splitlines()
    assert first == "round 1: working"
    assert second == "round 2: working" or second.startswith("round 2: ImportError: "), second
