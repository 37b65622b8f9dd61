#!/usr/bin/env python3
"""A seeded monkey for orvane-cli's terminal session.

orvane-cli runs under an interactive bash on a pseudo-terminal (so that
Ctrl+Z stops it and fg continues it) and gets random lines mixing ASCII,
accented, CJK and emoji characters and malformed UTF-8, long pastes, the
cursor, word and history keys, Ctrl+A/E/K/U/W/Y/T/R, Tab, Backspace, Enter,
window resizes, Ctrl+C, Ctrl+Z with fg. Every few hundred actions and at
the end, once the session has read every key sent, Ctrl+C then 6*7 Enter
must be answered 42. within 5 seconds; at the end Ctrl+D on an empty line
must then end the session with status 0. A seed gives the same keys every
time.

Keys are never sent while the terminal is not in the line editor's hands:
after Enter, Ctrl+C and fg the monkey waits for the prompt (or the redraw);
while a line is edited keys wait in the terminal in their order, and now
and then the monkey waits for the editor to catch up (a marker's echo). A fault is the session ending or
hanging, a sanitizer report, or a wrong or missing answer. A run with a
fault writes its keys as a trace (see replay), which replays it without the
monkey: every failing seed becomes a regression case.

    monkey.py --seeds 1-8 --seconds 600     # the long run
    monkey.py --seeds 3 --actions 400       # one seed, as a test replays it
    monkey.py --replay FILE.trace           # a trace, then the check

A trace has one action a line, about 30 ms apart, on orvane-cli itself in a
terminal of 24 rows and 80 columns (TERM=xterm, C.UTF-8, no history): a
Python bytes literal (those bytes typed), "resize ROWS COLUMNS" (the size
set and SIGWINCH sent) or "tstp" (SIGTSTP, then SIGCONT 50 ms later).
"""
import argparse
import ast
import os
import random
import re
import select
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal import Terminal  # noqa: E402

MARKERS = [chr(0x2460 + i) for i in range(20)]  # ① to ⑳
CLI = os.path.abspath(os.environ.get("ORVANE_CLI") or shutil.which("orvane-cli") or "orvane-cli")

ASCII = "0123456789+-*/%^!().,;= xyzpieAnsqrtlogc#_:"
ACCENTED = "éèàçüöñÅØßœ°µ±"
CJK = "世界中文字計算機漢"
EMOJI = "😀🎉🚀🧮👍🏽🇫🇷"
MALFORMED = [b"\xff", b"\xfe", b"\xc3", b"\xe2\x82", b"\xf0\x9f\x98", b"\x80", b"\xed\xa0\x80", b"\xc0\xaf"]
NAMES = ["sqrt(", "Ans(1)", "pi", "nCp(5, 2)", "sin(", "x=", "y=", "Acos(", "ln(", "1e", "2^-2", "10%4%3"]
KEYS = {
    "left": b"\x1b[D", "right": b"\x1b[C", "up": b"\x1b[A", "down": b"\x1b[B",
    "home": b"\x1b[H", "end": b"\x1b[F", "delete": b"\x1b[3~",
    "word-back": b"\x1bb", "word-forward": b"\x1bf", "word-delete": b"\x1bd",
    "^A": b"\x01", "^E": b"\x05", "^K": b"\x0b", "^U": b"\x15", "^W": b"\x17", "^Y": b"\x19",
    "^T": b"\x14", "^R": b"\x12", "^B": b"\x02", "^F": b"\x06", "^L": b"\x0c",
    "tab": b"\t", "backspace": b"\x7f",
}


# Ctrl+C then 6*7 Enter must be answered within this many seconds once the
# session has read all the keys sent.
ANSWER_SECONDS = 5
# Actions between two such checks.
CHECK_EVERY = 300


class Fault(Exception):
    pass


def answers_after_ctrl_c(term, on_fault=None):
    """Waits until the program has read every key sent (however long it
    takes), then Ctrl+C and 6*7 Enter: the fresh prompt and 42. must come
    within ANSWER_SECONDS."""
    try:
        term.wait_input_read()
        deadline = time.monotonic() + ANSWER_SECONDS
        term.send(b"\x03")
        term.read_until(rb"\^C\r\n", timeout=deadline - time.monotonic())
        term.prompt(timeout=deadline - time.monotonic())
        term.send(b"6*7\r")
        term.read_until(rb"6\*7\r\n42\.\r\n", timeout=deadline - time.monotonic())
        term.prompt(timeout=deadline - time.monotonic())
    except AssertionError as error:
        raise Fault("Ctrl+C then 6*7 was not answered within %d s: %s" % (ANSWER_SECONDS, str(error)[:3000]))


def random_text(rng, length):
    """Bytes of random characters; a malformed sequence is always followed
    by an ASCII character, so that the editor's decoder can decide it."""
    out = b""
    for _ in range(length):
        kind = rng.random()
        if kind < 0.55:
            out += rng.choice(ASCII).encode()
        elif kind < 0.65:
            out += rng.choice(NAMES).encode()
        elif kind < 0.75:
            out += rng.choice(ACCENTED).encode()
        elif kind < 0.85:
            out += rng.choice(CJK).encode()
        elif kind < 0.93:
            out += rng.choice(EMOJI).encode()
        else:
            out += rng.choice(MALFORMED) + rng.choice("0123+").encode()
    return out


class Monkey:
    def __init__(self, seed, log=None, keys_that_stop=True):
        self.keys_that_stop = keys_that_stop
        self.rng = random.Random(seed)
        self.search_rng = random.Random(-seed)
        self.seed = seed
        self.log = log
        self.actions = 0
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        self.folder = tempfile.TemporaryDirectory()
        self.home = self.folder.name
        # Should the session end, the keys would go to bash: it finds no
        # program to run (orvane-cli is started by its path, fg and echo are
        # built in), in a folder of its own.
        symbolizer = shutil.which("llvm-symbolizer")
        if symbolizer:
            env.setdefault("ASAN_SYMBOLIZER_PATH", symbolizer)
        env.update(LC_ALL="C.UTF-8", TERM="xterm", PS1="$ ", HISTFILE="/dev/null", ORVANE_HISTFILE="",
                   INPUTRC="/dev/null", HOME=self.home, PATH=os.path.join(self.home, "no-programs"))
        self.columns, self.rows = 80, 24
        self.term = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], env, columns=self.columns,
                             rows=self.rows, cwd=self.home)
        self.tail = b""
        self.marker = 0
        self.transcript = bytearray()
        self.trace = []  # the actions on orvane-cli, as a trace file has them
        self.report = None
        self.term.on_output = self.watch
        self.term.read_until(rb"\$ ")
        self.term.send(CLI.encode() + b"\r")
        self.term.read_until(rb"Type :help for help")
        self.term.prompt()
        self.check()

    def watch(self, chunk):
        """Notes a sanitizer's report or a crash in the output."""
        self.transcript += chunk
        del self.transcript[:-200000]
        text = self.tail + chunk
        for sign in (b"AddressSanitizer", b"runtime error:", b"LeakSanitizer", b"Segmentation fault",
                     b"Aborted", b"double free", b"core dumped", b"Killed"):
            if sign in text and self.report is None:
                self.report = sign.decode()
        self.tail = text[-64:]

    def check(self):
        if self.report:
            raise Fault("%s in the output: %r" % (self.report, self.term.seen[-2000:]))

    def send(self, data):
        self.trace.append(repr(bytes(data)))
        self.term.send(data)

    def resize(self, rows, columns):
        self.rows, self.columns = rows, columns
        self.trace.append("resize %d %d" % (rows, columns))
        self.term.resize(rows, columns)

    def sync(self):
        """Types a marker and waits for its echo: the editor has then read
        every key before it, and all the output before the echo is read.
        The markers (circled numbers, which the random text never holds) take
        turns, so that a marker drawn again by an earlier redraw is never
        taken for the new one's echo; they stay in the line as any text."""
        self.marker = (self.marker + 1) % len(MARKERS)
        marker = MARKERS[self.marker].encode()
        self.send(marker)
        self.wait_for(re.escape(marker))

    def wait_for(self, pattern):
        try:
            match = self.term.read_until(pattern)
        except AssertionError as error:
            raise Fault((self.report + ": " if self.report else "") + str(error)[:3000])
        self.check()
        return match

    def wait_prompt(self):
        try:
            self.term.prompt()
        except AssertionError as error:
            raise Fault((self.report + ": " if self.report else "") + str(error)[:3000])
        self.check()

    def note(self, name):
        self.actions += 1
        if self.log:
            self.log.write("%d %d %s\n" % (self.seed, self.actions, name))

    def maybe_sync(self):
        """Keys typed while the editor is busy wait for it in the terminal;
        only after a line (or Ctrl+C, Ctrl+Z) must the prompt come first."""
        if self.rng.random() < 0.3:
            self.sync()

    def step(self):
        rng = self.rng
        choice = rng.random()
        if choice < 0.30:
            self.note("text")
            self.send(random_text(rng, rng.randint(1, 12)))
            self.maybe_sync()
        elif choice < 0.33:
            self.note("paste")
            self.send(random_text(rng, rng.randint(200, 1500)))
            self.maybe_sync()
        elif choice < 0.63:
            name = rng.choice(sorted(KEYS))
            self.note(name)
            self.send(KEYS[name] * rng.randint(1, 4))
            if name == "^R":
                # A few characters searched for, now and then a paste (which
                # once took minutes, searched again for every character; its
                # own generator keeps the keys of the seeds that failed
                # before), then Ctrl+G twice: the first takes back what was
                # typed after the last match, the second ends the search and
                # puts the line back (or rings the bell, the search ended).
                pasted = random_text(self.search_rng, self.search_rng.randint(200, 1500))
                self.send(random_text(rng, rng.randint(0, 3)) +
                          (pasted if self.search_rng.random() < 0.2 else b"") + b"\x07\x07")
                self.sync()
            else:
                self.maybe_sync()
        elif choice < 0.78:
            self.note("enter")
            self.sync()  # no output of the keys before is taken for the prompt
            self.send(b"\r")
            self.wait_for(rb"\r\n")
            self.wait_prompt()
            # A redraw for a resize handled late looks like the prompt: the
            # marker's echo shows the next line's editor has the keys.
            self.sync()
        elif choice < 0.86:
            self.note("resize")
            self.resize(rng.randint(5, 60), rng.randint(10, 220))
            self.maybe_sync()
        elif choice < 0.95 and not self.keys_that_stop:
            self.note("text")
            self.send(random_text(rng, rng.randint(1, 12)))
            self.maybe_sync()
        elif choice < 0.92:
            self.note("^C")
            self.sync()
            self.send(b"\x03")
            self.wait_for(rb"\^C\r\n")
            self.wait_prompt()
            self.sync()
        elif choice < 0.95:
            self.note("^Z fg")
            self.sync()
            # Replayed as SIGTSTP then SIGCONT: what the shell's job
            # control does to orvane-cli.
            self.trace.append("tstp")
            self.term.send(b"\x1a")
            self.wait_for(rb"Stopped")
            self.wait_for(rb"\$ ")
            self.term.send(b"fg\r")
            # bash names the job it continues; what orvane-cli writes after
            # that comes once it has the terminal in its editor's mode again
            # (a line longer than the screen is redrawn without the prompt).
            self.wait_for(rb"fg\r\n.*?" + re.escape(CLI.encode()) + rb"\r\n\r")
            self.sync()
        else:
            self.note("resize burst")
            for _ in range(rng.randint(2, 6)):
                self.resize(rng.randint(5, 60), rng.randint(10, 220))
                self.send(random_text(rng, rng.randint(1, 6)))
            self.maybe_sync()

    def answers(self):
        """Ctrl+C then 6*7 is answered in time (answers_after_ctrl_c)."""
        self.trace += [repr(b"\x03"), repr(b"6*7\r")]
        answers_after_ctrl_c(self.term)
        self.check()

    def finish(self):
        """Ctrl+D on the line as it is, then the check, and Ctrl+D on an
        empty line ends the session with status 0."""
        self.note("^D")
        self.send(b"1" + random_text(self.rng, 3) + KEYS["left"] * self.rng.randint(0, 4) + b"\x04")
        self.sync()
        self.answers()
        self.term.send(b"\x04")
        self.wait_for(rb"\$ ")
        self.term.send(b"echo status=$?\r")
        status = self.wait_for(rb"status=(\d+)\r\n").group(1)
        if status != b"0":
            raise Fault("the session ended with status %s" % status.decode())
        self.term.send(b"exit\r")
        self.term.wait()

    def run(self, actions=None, seconds=None):
        deadline = time.monotonic() + seconds if seconds else None
        try:
            while True:
                if actions is not None and self.actions >= actions:
                    break
                if deadline is not None and time.monotonic() >= deadline:
                    break
                self.step()
                if self.actions % CHECK_EVERY == 0:
                    self.answers()
            self.finish()
        finally:
            self.term.close()
            self.folder.cleanup()


def run_seed(seed, actions=None, seconds=None, log=None, keys_that_stop=True):
    """Runs one seed; returns (actions, fault text or None)."""
    monkey = None
    try:
        monkey = Monkey(seed, log, keys_that_stop)
        monkey.run(actions, seconds)
        return monkey.actions, None
    except Fault as fault:
        folder = os.environ.get("MONKEY_TRANSCRIPTS")
        if folder and monkey:
            with open(os.path.join(folder, "seed-%d.txt" % seed), "wb") as f:
                f.write(bytes(monkey.transcript))
        if monkey:
            path = os.path.join(os.environ.get("MONKEY_TRACES") or os.getcwd(), "monkey-seed-%d.trace" % seed)
            with open(path, "w") as f:
                f.write("".join(line + "\n" for line in monkey.trace))
            fault = "%s (its keys: %s)" % (fault, path)
        return (monkey.actions if monkey else 0), str(fault)


def replay(path, pace=0.03):
    """Replays a trace on orvane-cli, pace seconds between two actions, then
    checks that Ctrl+C and 6*7 are answered in time; returns the fault's
    text or None."""
    home = tempfile.TemporaryDirectory()
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env.update(LC_ALL="C.UTF-8", TERM="xterm", HOME=home.name, ORVANE_HISTFILE="")
    term = Terminal([CLI], env, columns=80, rows=24)

    def read_for(seconds):
        # The actions come at the trace's pace; the output is read meanwhile.
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if select.select([term.fd], [], [], max(deadline - time.monotonic(), 0))[0]:
                term.read_more(deadline + 60, "output")

    try:
        term.read_until(rb"Type :help for help")
        term.prompt()
        with open(path) as f:
            for line in f:
                action = line.strip()
                if action.startswith("b'") or action.startswith('b"'):
                    term.send(ast.literal_eval(action))
                elif action.startswith("resize "):
                    rows, columns = map(int, action.split()[1:])
                    term.resize(rows, columns)
                    os.kill(term.pid, signal.SIGWINCH)
                elif action == "tstp":
                    os.kill(term.pid, signal.SIGTSTP)
                    read_for(0.05)
                    os.kill(term.pid, signal.SIGCONT)
                else:
                    continue  # a note
                read_for(pace)
        term.seen = b""
        answers_after_ctrl_c(term)
        for sign in (b"AddressSanitizer", b"runtime error:", b"LeakSanitizer"):
            if sign in term.seen:
                return sign.decode()
        return None
    except (Fault, AssertionError) as fault:
        return str(fault)
    finally:
        term.close()
        home.cleanup()


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        seeds.extend(range(int(first), int(last or first) + 1))
    return seeds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", default="1", help="seeds, e.g. 1-8 or 3,5")
    parser.add_argument("--actions", type=int, help="actions per seed")
    parser.add_argument("--seconds", type=float, help="seconds in all, shared by the seeds")
    parser.add_argument("--log", help="file that receives every action")
    parser.add_argument("--replay", metavar="TRACE", help="replay a trace, then check the answer")
    parser.add_argument("--pace", type=float, default=0.03, help="seconds between two actions of a trace")
    parser.add_argument("--without-ctrl-c-z", action="store_true",
                        help="leave out Ctrl+C and Ctrl+Z during the run (for builds where they end the session)")
    args = parser.parse_args()
    if args.replay:
        fault = replay(args.replay, args.pace)
        print("fault: " + fault if fault else "no fault")
        return 1 if fault else 0
    seeds = parse_seeds(args.seeds)
    log = open(args.log, "w", buffering=1) if args.log else None
    per_seed = args.seconds / len(seeds) if args.seconds else None
    total, faults = 0, 0
    started = time.monotonic()
    for seed in seeds:
        count, fault = run_seed(seed, args.actions, per_seed, log, not args.without_ctrl_c_z)
        total += count
        print("seed %d: %d actions, %s" % (seed, count, "fault: " + fault if fault else "no fault"), flush=True)
        faults += fault is not None
    print("%d seeds, %d actions, %.0f s, %d faults" % (len(seeds), total, time.monotonic() - started, faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
