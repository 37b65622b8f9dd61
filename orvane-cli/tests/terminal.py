"""orvane-cli on a pseudo-terminal, for the tests and the monkey.

Keys are sent only once the program is known to be reading them: after the
prompt (which orvane-cli draws once its line editor owns the terminal), and
after the echo of what was typed before. Nothing waits for a time to pass.
The output is both kept as bytes (to wait for) and drawn on a small model of
an xterm screen (to see what a user sees).
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time
import unicodedata

# How long a wait may take before the test fails: long enough for the
# sanitizer build on a busy machine; a passing test never waits for it.
PATIENCE = int(os.environ.get("ORVANE_PTY_PATIENCE", "60"))


def cell_width(char):
    if unicodedata.combining(char):
        return 0
    return 2 if unicodedata.east_asian_width(char) in ("W", "F") else 1


class Screen:
    """The part of an xterm that libedit uses: printing with the pending wrap
    at the right margin, CR, LF, BS, and the CSI moves and erases."""

    CSI = re.compile(r"\x1b\[([0-9;?]*)([A-Za-z@])|\x1b[=>()78]|\x07")

    def __init__(self, rows, columns):
        self.rows, self.columns = rows, columns
        self.lines = [[" "] * columns for _ in range(rows)]
        self.y = self.x = 0
        self.pending_wrap = False
        self.decoder = None
        self.text = ""

    def resize(self, rows, columns):
        """As xterm does: rows cut or padded, nothing rewrapped."""
        self.lines = [(line + [" "] * columns)[:columns] for line in self.lines]
        while len(self.lines) < rows:
            self.lines.append([" "] * columns)
        if len(self.lines) > rows:
            drop = len(self.lines) - rows
            self.lines = self.lines[drop:]
            self.y = max(self.y - drop, 0)
        self.rows, self.columns = rows, columns
        self.x = min(self.x, columns - 1)
        self.pending_wrap = False

    def feed(self, data):
        import codecs
        if self.decoder is None:
            self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.text += self.decoder.decode(data)
        while self.text:
            match = self.CSI.match(self.text)
            if match:
                self.escape(match)
                self.text = self.text[match.end():]
                continue
            if self.text[0] == "\x1b" and len(self.text) < 16 and not re.search(r"[A-Za-z@=>()78]", self.text[1:]):
                return  # an escape sequence cut short: wait for its end
            char, self.text = self.text[0], self.text[1:]
            self.put(char)

    def scroll(self):
        self.lines.pop(0)
        self.lines.append([" "] * self.columns)

    def line_feed(self):
        if self.y == self.rows - 1:
            self.scroll()
        else:
            self.y += 1

    def put(self, char):
        if char == "\r":
            self.x, self.pending_wrap = 0, False
        elif char == "\n":
            self.line_feed()
            self.pending_wrap = False
        elif char == "\b":
            self.x, self.pending_wrap = max(self.x - 1, 0), False
        elif char == "\t":
            self.x = min((self.x // 8 + 1) * 8, self.columns - 1)
        elif ord(char) < 0x20:
            pass
        else:
            width = cell_width(char)
            if width == 0:
                return
            if self.pending_wrap or self.x + width > self.columns:
                self.x, self.pending_wrap = 0, False
                self.line_feed()
            self.lines[self.y][self.x] = char
            if width == 2:
                self.lines[self.y][self.x + 1] = ""
            if self.x + width >= self.columns:
                self.x, self.pending_wrap = self.columns - 1, True
            else:
                self.x += width

    def escape(self, match):
        if match.group(2) is None or match.group(1).startswith("?"):
            return
        params = [int(p) if p else 0 for p in match.group(1).split(";")]
        n = max(params[0], 1)
        op = match.group(2)
        self.pending_wrap = False
        if op == "A":
            self.y = max(self.y - n, 0)
        elif op == "B":
            self.y = min(self.y + n, self.rows - 1)
        elif op == "C":
            self.x = min(self.x + n, self.columns - 1)
        elif op == "D":
            self.x = max(self.x - n, 0)
        elif op == "G":
            self.x = min(n - 1, self.columns - 1)
        elif op == "H":
            self.y = min(n - 1, self.rows - 1)
            self.x = min(max(params[1] if len(params) > 1 else 1, 1) - 1, self.columns - 1)
        elif op == "K":
            start = {0: self.x, 1: 0, 2: 0}.get(params[0], self.x)
            end = self.x + 1 if params[0] == 1 else self.columns
            for i in range(start, end):
                self.lines[self.y][i] = " "
        elif op == "J":
            for i in range(self.x, self.columns):
                self.lines[self.y][i] = " "
            for y in range(self.y + 1, self.rows):
                self.lines[y] = [" "] * self.columns
        elif op == "P":  # delete characters
            line = self.lines[self.y]
            del line[self.x:self.x + n]
            line.extend([" "] * n)
        elif op == "@":  # insert blanks
            line = self.lines[self.y]
            line[self.x:self.x] = [" "] * n
            del line[self.columns:]

    def row(self, y):
        return "".join(self.lines[y]).rstrip()

    def cells(self, offset):
        """The cells of the row offset rows from the cursor's (-1: the one above)."""
        return self.lines[self.y + offset]

    def display(self):
        """The rows from the first that is not empty to the cursor's."""
        rows = [self.row(y) for y in range(self.y + 1)]
        while rows and not rows[0]:
            rows.pop(0)
        return rows


class Terminal:
    """orvane-cli (or a shell) on a pseudo-terminal of the given size."""

    def __init__(self, argv, env, columns=200, rows=50, cwd=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                if cwd:
                    os.chdir(cwd)
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.screen = Screen(rows, columns)
        self.seen = b""
        self.on_output = None  # called with every piece of output
        self.status = None
        self.slave = None  # the program's side, to see what it has not read

    def send(self, data):
        """Writes the keys, reading the output meanwhile: a program that
        cannot write stops reading."""
        while data:
            readable, writable, _ = select.select([self.fd], [self.fd], [], PATIENCE)
            if not readable and not writable:
                raise AssertionError("the terminal takes no more keys; got %r" % self.seen[-3000:])
            if readable:
                self.read_more(time.monotonic() + PATIENCE, "output")
            if writable:
                data = data[os.write(self.fd, data[:1024]):]

    def read_more(self, deadline, waiting_for):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise AssertionError("waited for %s, got %r" % (waiting_for, self.seen[-3000:]))
        ready, _, _ = select.select([self.fd], [], [], remaining)
        if ready:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise AssertionError("the program ended while waiting for %s; got %r"
                                     % (waiting_for, self.seen[-3000:]))
            self.seen += chunk
            self.screen.feed(chunk)
            if self.on_output:
                self.on_output(chunk)

    def read_until(self, pattern, timeout=PATIENCE):
        """Reads until the output since the last match matches; returns the match."""
        deadline = time.monotonic() + timeout
        regex = re.compile(pattern, re.S)
        while True:
            match = regex.search(self.seen)
            if match:
                self.seen = self.seen[match.end():]
                return match
            self.read_more(deadline, repr(pattern))

    def read_until_line(self, text, timeout=PATIENCE):
        """Reads until the cursor's row shows text (blanks at its end aside)."""
        deadline = time.monotonic() + timeout
        while self.screen.row(self.screen.y) != text.rstrip():
            self.read_more(deadline, "the row %r (it shows %r)" % (text, self.screen.row(self.screen.y)))
        self.seen = b""

    def type(self, keys, echo=None, line=None, column=None):
        """Types keys and waits for their echo: the keys themselves when
        printable, else the pattern given (b"" for keys that show nothing),
        or until the cursor's row shows line, or until the cursor is in the
        column given (counted from 0)."""
        self.send(keys)
        if line is not None:
            self.read_until_line(line)
            return
        if column is not None:
            deadline = time.monotonic() + PATIENCE
            while self.screen.x != column:
                self.read_more(deadline, "the cursor in column %d" % column)
            self.seen = b""
            return
        if echo is None:
            deadline = time.monotonic() + PATIENCE
            # At the right margin the editor writes blanks and a backspace
            # to make the terminal wrap.
            bare = keys.replace(b" ", b"")
            while bare not in self.seen.replace(b" ", b"").replace(b"\x08", b""):
                self.read_more(deadline, repr(keys))
            self.seen = b""
        elif echo:
            self.read_until(echo)

    def prompt(self, timeout=PATIENCE):
        """Waits for the prompt, which orvane-cli draws only once its editor
        has the terminal: text that looks like it (a row of the line printed
        again above a caret) while the terminal is still in its line mode
        is passed over."""
        deadline = time.monotonic() + timeout
        while True:
            self.read_until(rb"> ", timeout=max(deadline - time.monotonic(), 0))
            if not termios.tcgetattr(self.fd)[3] & termios.ICANON:
                return

    def enter(self, *expected):
        """Ends the line; waits for the lines that follow it, then the prompt."""
        self.send(b"\r")
        self.read_until(rb"\r\n" + b"".join(re.escape(line) + rb"\r\n" for line in expected))
        self.prompt()

    def answer(self, line, *expected):
        """Types a line, waits for its echo, ends it and waits for its result."""
        self.type(line)
        self.enter(*expected)

    def output_of(self, line):
        """Types a line; returns the lines it printed before the next prompt."""
        self.type(line)
        self.send(b"\r")
        self.read_until(rb"\r\n")
        return self.read_until(rb"(.*?)> ").group(1).decode().split("\r\n")[:-1]

    def wait_input_read(self, timeout=PATIENCE):
        """Waits until the program has read every key sent (the terminal
        holds none for it), reading its output meanwhile."""
        if self.slave is None:
            self.slave = os.open(os.readlink("/proc/%d/fd/0" % self.pid), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        deadline = time.monotonic() + timeout
        while struct.unpack("i", fcntl.ioctl(self.slave, termios.TIOCINQ, b"\0" * 4))[0]:
            if time.monotonic() >= deadline:
                raise AssertionError("the program reads no more keys; got %r" % self.seen[-3000:])
            # Output ends the wait at once; else the count is looked at again soon.
            if select.select([self.fd], [], [], 0.01)[0]:
                self.read_more(deadline + PATIENCE, "output")

    def resize(self, rows, columns):
        """The window changes size; the program gets SIGWINCH."""
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.screen.resize(rows, columns)

    def wait(self, timeout=PATIENCE):
        """The exit status once the program has ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            ready, _, _ = select.select([self.fd], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                    self.seen += chunk
                    self.screen.feed(chunk)
                except OSError:
                    pass
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the session did not end; got %r" % self.seen[-3000:])

    def close(self):
        if self.slave is not None:
            os.close(self.slave)
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        os.close(self.fd)
