"""The sanitizer stage's verdict: python3.10 sanitize_verdict.py LOGS STDERR STATUS RC.

Reads the report files in LOGS (one per process, the tests' child processes included),
the test run's STDERR (UBSan writes its reports there), pytest's own exit status from the
STATUS file (written by sanitize_plugin.py) and the test process's exit code RC (87 for an
ASan report or leaks found at exit, 88 UBSan). Prints every failure and exits 1 on any.

Leaks: LeakSanitizer's suppressions match a pattern against any frame of a stack, and the
interpreter is built without frame pointers, so a recorded stack is cut short or skips frames
and cannot prove that a leak never passed through the extension. So every leak fails the run,
except those whose allocator was called directly by one of the interpreter functions in
INTERPRETER_ONLY, which allocate for themselves and run no module code on the way:
- PyModule_ExecDef: the 1-byte md_state of a module object. CPython 3.10's
  PyModule_FromDefAndSpec2 resets md_state to NULL on the module a create slot hands back, so
  importing kavlen._kavlen again (which gives the loaded module) drops the earlier block.
For whole allocation stacks, run with KAVLEN_ASAN_OPTIONS=fast_unwind_on_malloc=0 (far slower).
"""

import glob
import re
import sys

INTERPRETER_ONLY = {"PyModule_ExecDef"}
REPORT = r"^\S+: runtime error: |ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)"


def main(logs, stderr_file, status_file, rc):
    failures = []
    ignored = 0
    with open(stderr_file, errors="replace") as f:
        if re.search(REPORT, f.read(), re.M):
            failures.append("--- a sanitizer report in the test run's stderr (above)")
    for path in sorted(glob.glob(f"{logs}/*")):
        with open(path, errors="replace") as f:
            text = f.read()
        if re.search(r"ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer)|runtime error:", text):
            failures.append(f"--- {path}\n{text}")
            continue
        # LeakSanitizer: per leak a header line, then its allocation stack, then a blank line.
        leaks = re.findall(r"^(?:Direct|Indirect) leak of .*?(?:\n\n|\Z)", text, re.M | re.S)
        for block in leaks:
            caller = re.search(r"^\s*#1 0x[0-9a-f]+ in (\S+)", block, re.M)
            if caller and caller.group(1) in INTERPRETER_ONLY:
                ignored += 1
            else:
                failures.append(f"--- {path}: leak\n{block.rstrip()}")
        if not leaks and text.strip():
            failures.append(f"--- {path}: unrecognised report\n{text}")
    try:
        with open(status_file) as f:
            pytest_status = int(f.read())
    except (OSError, ValueError):
        pytest_status = None

    for failure in failures:
        print(failure)
    if ignored:
        print(f"sanitize: {ignored} leak(s) of the interpreter's own (md_state of a re-imported module) ignored")
    if pytest_status is None:
        try:
            with open(status_file + ".current") as f:
                print(f"sanitize: the last test started: {f.read()}")
        except OSError:
            pass
        print(f"sanitize: FAILED: the test run died before it finished (exit code {rc})")
    elif pytest_status != 0:
        print(f"sanitize: FAILED: pytest exit status {pytest_status}")
    elif failures:
        print(f"sanitize: FAILED: {len(failures)} sanitizer report(s) above")
    elif rc not in (0, 87):
        print(f"sanitize: FAILED: the test process exited with {rc}")
    else:
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])))
