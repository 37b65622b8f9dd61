#!/usr/bin/env python3
"""One-shot start of orvane-cli against bc: `orvane-cli 2+3` and `bc -l`
started directly on the same expression (its standard input a file holding
it), each started and waited for 200 times, alternately, with posix_spawn.
Prints the medians and their ratio, which must be at most 2 (exit status 1
otherwise).

    oneshot.py ORVANE_CLI [RUNS]
"""
import os
import statistics
import sys
import tempfile
import time


def spawn_time(argv, stdin_path, env):
    """Seconds from the start of the program to its end."""
    stdin = os.open(stdin_path, os.O_RDONLY)
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, stdin, 0), (os.POSIX_SPAWN_DUP2, null, 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.close(stdin)
        os.close(null)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s ended with status %d" % (argv[0], os.waitstatus_to_exitcode(status)))
    return elapsed


def main():
    cli = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    env = dict(os.environ, BC_LINE_LENGTH="0")
    with tempfile.NamedTemporaryFile("w", suffix=".bc") as expression:
        expression.write("2+3\n")
        expression.flush()
        cli_times, bc_times = [], []
        for _ in range(runs):
            cli_times.append(spawn_time([cli, "2+3"], os.devnull, env))
            bc_times.append(spawn_time(["bc", "-l"], expression.name, env))
    cli_median = statistics.median(cli_times)
    bc_median = statistics.median(bc_times)
    ratio = cli_median / bc_median
    print("one-shot, medians of %d runs: orvane-cli 2+3 %.2f ms, bc -l on 2+3 %.2f ms" %
          (runs, cli_median * 1e3, bc_median * 1e3))
    print("orvane-cli / bc -l = %.2f (at most 2)" % ratio)
    return 0 if ratio <= 2 else 1


if __name__ == "__main__":
    sys.exit(main())
