#!/usr/bin/env python3
"""orvane-cli driven as users and scripts drive it: arguments, pipes, files,
the output formats, exit statuses, locales, two pipes and a real
pseudo-terminal. ORVANE_CLI names the program; ORVANE_FRONTEND_TABLE the
table of result lines that the window's tests read too.

Run one group: test_cli.py -v Pipes
"""
import json
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

CLI = os.environ.get("ORVANE_CLI", "orvane-cli")
TABLE = os.environ.get("ORVANE_FRONTEND_TABLE", "")


def clean_env(**overrides):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LC_ALL"] = "C.UTF-8"
    env.update(overrides)
    return env


def run(*args, data=b"", env=None):
    """Runs orvane-cli; returns (status, stdout bytes, stderr text)."""
    proc = subprocess.run([CLI, *args], input=data, capture_output=True, env=env or clean_env(), timeout=120)
    return proc.returncode, proc.stdout, proc.stderr.decode("utf-8", "replace")


def lines(out):
    return out.decode("utf-8").split("\n")[:-1]


def bits(value):
    return struct.pack("<d", value)


def locale_available(name):
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    return name.lower().replace("utf-8", "utf8").replace("iso-8859-1", "iso88591") in out


class Options(unittest.TestCase):
    def test_each_argument_is_one_expression_on_one_engine(self):
        status, out, err = run("x = 2^10", "Ans(1) / 4", "x - 24")
        self.assertEqual((status, lines(out), err), (0, ["1 024.", "256.", "1 000."], ""))

    def test_a_leading_minus_before_a_digit_point_parenthesis_or_blank_is_an_expression(self):
        status, out, _ = run("-2^2", "-.5", "-(1+2)", "- 3", "-\t4", "-\n5")
        self.assertEqual((status, lines(out)), (0, ["4.", "-0.5", "-3.", "-3.", "-4.", "-5."]))

    def test_double_dash_ends_the_options(self):
        status, out, _ = run("--format=value", "--", "--2", "-x")
        self.assertEqual(status, 1)
        self.assertEqual(lines(out), ["2.", "Variable error 5003 : Undefined variable 'x'"])

    def test_options_stop_at_the_first_expression(self):
        status, out, _ = run("1+1", "--help")
        self.assertEqual(status, 1)
        self.assertEqual(lines(out), ["2.", "Variable error 5003 : Undefined variable 'help'"])

    def test_usage_errors_name_the_problem_in_one_line(self):
        with tempfile.NamedTemporaryFile() as f:
            cases = [
                (["--frobnicate", "1"], "--frobnicate"),
                (["-x"], "-x"),
                (["-é"], "'-é'"),
                (["--help=3"], "'--help' takes no argument"),
                (["--format=xml", "1"], "xml"),
                (["-f"], "-f"),
                (["-f", f.name, "1+1"], "-f"),
                # An argument is quoted as safely as an expression's text.
                (["--x\x1b[31m\n"], "'--x?[31m?'"),
                (["--format=\x1b]0;title\x07"], "'?]0;title?'"),
            ]
            for args, named in cases:
                with self.subTest(args=args):
                    status, out, err = run(*args)
                    self.assertEqual(status, 2)
                    self.assertEqual(out, b"")
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertTrue(err.endswith("\n") and err[:-1].isprintable(), err)
                    self.assertIn(named, err)

    def test_help_and_version(self):
        status, out, _ = run("--help")
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith(b"Usage: orvane-cli"), out)
        for word in (b"--format", b"--file", b"exact", b"json", b"Exit status"):
            self.assertIn(word, out)
        status, out, _ = run("-V")
        self.assertEqual((status, lines(out)), (0, ["orvane-cli 3.0.1", "OrvaneParser engine 3.0"]))


COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "orvane-cli.bash-completion")
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


class Completion(unittest.TestCase):
    """The bash completion of the options, as bash calls it (words split at '=')."""

    def complete(self, line, *words):
        script = ('source %s; source %s; COMP_LINE="$1"; COMP_POINT=${#COMP_LINE}; shift; COMP_WORDS=("$@"); '
                  'COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _orvane_cli; printf "%%s\\n" "${COMPREPLY[@]}"'
                  % (BASH_COMPLETION, COMPLETION))
        out = subprocess.run(["bash", "-c", script, "bash", line, *words], capture_output=True, text=True, check=True)
        return out.stdout.split()

    def test_options_and_their_arguments(self):
        if not os.path.exists(BASH_COMPLETION):
            self.fail("bash-completion is not installed")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "expressions.txt")
            open(path, "w").close()
            cases = [
                (["orvane-cli --form", "orvane-cli", "--form"], ["--format="]),
                (["orvane-cli --format=e", "orvane-cli", "--format", "=", "e"], ["exact"]),
                (["orvane-cli --format ", "orvane-cli", "--format", ""], ["text", "value", "exact", "json"]),
                (["orvane-cli -f " + path[:-4], "orvane-cli", "-f", path[:-4]], [path]),
                (["orvane-cli --format=json --v", "orvane-cli", "--format", "=", "json", "--v"], ["--version"]),
                # After an expression every word is one too.
                (["orvane-cli 2 --v", "orvane-cli", "2", "--v"], []),
                (["orvane-cli -2^2 --v", "orvane-cli", "-2^2", "--v"], []),
            ]
            for words, expected in cases:
                with self.subTest(line=words[0]):
                    self.assertEqual(self.complete(*words), expected)


class Pipes(unittest.TestCase):
    def test_one_output_line_per_input_line_with_any_line_end(self):
        data = b"1+1\n\n \t \n2*3\r\n\r\nAns(2)\n\r\r\n1;2\r3\n7"
        status, out, _ = run(data=data)
        # A CR that does not end a line is a blank, and prints as "?" when quoted.
        self.assertEqual((status, out), (0, b"2.\n\n\n6.\n\n2.\n\n1. ; Warning: text ignored ('2?3')\n7.\n"))

    def test_blank_lines_are_not_evaluated(self):
        # Evaluated, a blank line would fail (1004); the history would not change.
        status, out, _ = run(data=b"5\n   \n")
        self.assertEqual((status, out), (0, b"5.\n\n"))

    def test_a_nul_byte_reaches_the_engine_and_ends_the_expression(self):
        status, out, _ = run(data=b"2+3\x00+4\n1\x00\n")
        self.assertEqual(lines(out), ["5. ; Warning: text ignored ('+4')", "1."])

    def test_a_line_of_two_megabytes(self):
        ones = 1024 * 1024
        status, out, _ = run(data=("+".join(["1"] * ones) + "\n1+1\n").encode())
        self.assertEqual((status, lines(out)), (0, ["1 048 576.", "2."]))

    def test_many_lines(self):
        count = 20000
        status, out, _ = run("--format=value", data=b"".join(b"%d+1\n" % i for i in range(count)))
        self.assertEqual(status, 0)
        self.assertEqual(lines(out), ["%d." % (i + 1) for i in range(count)])

    def test_nesting_beyond_the_limit(self):
        depth = 20000
        status, out, _ = run(data=("(" * depth + "1" + ")" * depth + "\n2\n").encode())
        self.assertEqual(status, 1)
        self.assertTrue(lines(out)[0].startswith("Parser error 9002 : "), lines(out)[0])
        self.assertEqual(lines(out)[1], "2.")

    def test_files_in_order_and_standard_input_as_dash(self):
        with tempfile.TemporaryDirectory() as folder:
            first = os.path.join(folder, "first")
            with open(first, "wb") as f:
                f.write(b"x=3\r\nx*2")
            status, out, _ = run("-f", first, "--file=-", data=b"Ans(1)+x\n")
            self.assertEqual((status, lines(out)), (0, ["3.", "6.", "9."]))
            status, _, err = run("-f", os.path.join(folder, "missing"))
            self.assertEqual(status, 2)
            self.assertIn("missing", err)
            status, _, err = run("-f", folder)
            self.assertEqual(status, 2)
            self.assertIn(folder, err)
            status, _, err = run("-f", os.path.join(folder, "\x1b[2J\nname"))
            self.assertEqual(status, 2)
            self.assertIn("/?[2J?name: ", err)
            self.assertEqual(err.count("\n"), 1, err)


class Formats(unittest.TestCase):
    def json_lines(self, data):
        status, out, _ = run("--format=json", data=data)
        return status, [json.loads(line) for line in lines(out)]

    def test_value_is_the_ungrouped_panel_text_with_warnings_and_errors_as_text(self):
        status, out, _ = run("--format=value", "2^40", "0^0", "2,5", "1/0")
        self.assertEqual(status, 1)
        self.assertEqual(lines(out), [
            "1099511627776.",
            "1. ; Warning: 0^0 replaced by 1",
            "2. ; Warning: text ignored (',5')",
            "Mathematic error 2001 : Division by 0",
        ])

    def test_exact_reads_back_to_the_same_bits(self):
        values = ["1/3", "2^40", "-0.5", "-0", "1/10^10", "0.1+0.2", "2^0.5", "10^100", "pi", "1/3*10^-300",
                  "2^-1074", "(2-2^-52)*2^1023", "-123456.789"]
        status, out, _ = run("--format=exact", *values)
        exact = lines(out)
        self.assertEqual(len(exact), len(values))
        for text in exact:
            self.assertRegex(text, r"^-?[0-9]+(\.[0-9]+)?$")
        _, original = self.json_lines("\n".join(values).encode())
        _, reread = self.json_lines("\n".join(exact).encode())
        for expression, first, second in zip(values, original, reread):
            with self.subTest(expression=expression):
                self.assertIsNone(first["error"])
                self.assertEqual(bits(first["value"]), bits(second["value"]), (first, second))
        self.assertEqual(exact[values.index("-0")], "-0")

    def test_a_value_not_finite_or_shown_as_0_is_a_warning_with_status_0(self):
        expressions = ["171!", "1/3^50", "(-2)^0.5 x"]
        status, out, err = run("--format=exact", *expressions)
        self.assertEqual((status, lines(out)), (0, ["inf", "0.0000000000000000000000013929555690985384", "-nan"]))
        self.assertEqual(err.split("\n")[:-1], ["Warning: the result is not a finite number",
                                               "Warning: the value 1.3929555690985384e-24 is shown as 0",
                                               "Warning: the result is not a finite number",
                                               "Warning: text ignored ('x')"])
        status, objects = self.json_lines("\n".join(expressions).encode())
        self.assertEqual(status, 0)
        self.assertEqual([(o["value"], o["warnings"], o["error"]) for o in objects], [
            (None, ["Warning: the result is not a finite number"], None),
            (1.3929555690985384e-24, ["Warning: the value 1.3929555690985384e-24 is shown as 0"], None),
            (None, ["Warning: the result is not a finite number", "Warning: text ignored ('x')"], None),
        ])
        self.assertEqual(run("--format=value", "1/3^50")[:2],
                         (0, b"0. ; Warning: the value 1.3929555690985384e-24 is shown as 0\n"))

    def test_exact_prints_warnings_on_standard_error(self):
        status, out, err = run("--format=exact", "0^0", "1/0")
        self.assertEqual((status, lines(out)), (1, ["1", "Mathematic error 2001 : Division by 0"]))
        self.assertIn("Warning: 0^0 replaced by 1", err)

    def test_json_lines_parse_back_with_every_field(self):
        status, objects = self.json_lines(b"1/3\n\n0^0 x\n-0\n10^400\n90\xc2\xb0+#\n\xe2\x82+#\n")
        self.assertEqual(status, 1)
        fields = {"expression", "reading", "text", "value", "warnings", "ignored", "error"}
        self.assertIsNone(objects[1])
        for obj in objects[:1] + objects[2:]:
            self.assertEqual(set(obj), fields)
        first = objects[0]
        self.assertEqual(first["text"], "0.33333333")
        self.assertEqual(bits(first["value"]), bits(1 / 3))
        self.assertEqual((first["warnings"], first["ignored"], first["error"]), ([], None, None))
        warned = objects[2]
        self.assertEqual(warned["expression"], "0^0 x")
        self.assertEqual(warned["value"], 1.0)
        self.assertEqual(warned["warnings"], ["Warning: 0^0 replaced by 1", "Warning: text ignored ('x')"])
        self.assertEqual(warned["ignored"], {"position": 4, "text": "x"})
        self.assertEqual(bits(objects[3]["value"]), bits(-0.0))
        self.assertIsNone(objects[4]["value"])
        self.assertEqual(objects[4]["text"], "inf ; Warning: the result is not a finite number")
        self.assertEqual(objects[4]["warnings"], ["Warning: the result is not a finite number"])
        self.assertIsNone(objects[4]["error"])
        # Positions count code points: the degree sign is one, not two bytes.
        self.assertEqual(objects[5]["error"], {"number": 1001, "family": "Syntax",
                                               "message": "Unexpected character '#'", "position": 5})
        self.assertIsNone(objects[5]["value"])
        # Each byte of a malformed sequence is one character.
        self.assertEqual(objects[6]["expression"], "\ufffd\ufffd+#")
        self.assertEqual(objects[6]["error"]["position"], 1)

    def test_json_keeps_minus_zero_and_the_error_families(self):
        status, out, _ = run("--format=json", "-0", "1/0", "abc(1)", "logn(1)", "pi=1", "Ans(9)", "sum(1,1,1,1)")
        raw = lines(out)
        self.assertIn('"value":-0.0', raw[0])
        families = [json.loads(line)["error"]["family"] for line in raw[1:]]
        self.assertEqual(families, ["Mathematic", "Function", "Parameter", "Variable", "Domain", "Parser"])


class Text(unittest.TestCase):
    def test_utf8_degree_sign_letters_and_characters_outside_the_code_page(self):
        status, out, _ = run("90°", "é", "3 + 😀", "1; é😀", "Ans(1)")
        self.assertEqual(lines(out), [
            "1.57079633",
            "Syntax error 1001 : Unexpected character 'é'",
            "Syntax error 1001 : Unexpected character '😀'",
            "1. ; Warning: text ignored ('é😀')",
            "1.",
        ])

    def test_a_malformed_byte_becomes_one_replacement_character(self):
        status, out, _ = run(data=b"2+\xff\n1;\xc3(\n")
        self.assertEqual(lines(out), ["Syntax error 1001 : Unexpected character '\ufffd'",
                                      "1. ; Warning: text ignored ('\ufffd(')"])

    def test_control_characters_of_the_input_never_reach_the_terminal(self):
        data = b"2+\x1b[31m\n1; \x1b]0;title\x07\xc2\x9b2J\x7f\n"
        for fmt in ("text", "value", "json"):
            with self.subTest(format=fmt):
                status, out, _ = run("--format=" + fmt, data=data)
                self.assertEqual(len(lines(out)), 2)
                for byte in out:
                    self.assertTrue(byte >= 0x20 or byte == 0x0A, out)
                self.assertNotIn("\x9b", out.decode("utf-8"))
        _, out, _ = run(data=data)
        self.assertEqual(lines(out), ["Syntax error 1001 : Unexpected character '?'",
                                      "1. ; Warning: text ignored ('?]0;title??2J?')"])

    def test_the_c_locale_is_taken_as_utf8(self):
        for name in ("C", "POSIX"):
            with self.subTest(locale=name):
                status, out, _ = run("90°", "é", data=b"", env=clean_env(LC_ALL=name))
                self.assertEqual(lines(out), ["1.57079633", "Syntax error 1001 : Unexpected character 'é'"])

    def test_numbers_keep_the_point_under_a_german_locale(self):
        if not locale_available("de_DE.UTF-8"):
            if os.environ.get("ORVANE_REQUIRE_DE_LOCALE") == "1":
                self.fail("the locale de_DE.UTF-8 is missing")
            self.skipTest("no de_DE.UTF-8 locale")
        env = clean_env(LC_ALL="de_DE.UTF-8")
        status, out, _ = run("1.5*2.25", "2,5", "1/3", "90°", "é", env=env)
        self.assertEqual(lines(out), ["3.375", "2. ; Warning: text ignored (',5')", "0.33333333",
                                      "1.57079633", "Syntax error 1001 : Unexpected character 'é'"])
        _, out, _ = run("--format=json", "1/4", env=env)
        self.assertIn('"value":0.25', out.decode())
        _, out, _ = run("--format=exact", "1/4", env=env)
        self.assertEqual(lines(out), ["0.25"])


    def test_a_latin1_locale_reads_and_writes_latin1(self):
        if not locale_available("de_DE.ISO-8859-1"):
            if os.environ.get("ORVANE_REQUIRE_DE_LOCALE") == "1":
                self.fail("the locale de_DE.ISO-8859-1 is missing")
            self.skipTest("no de_DE.ISO-8859-1 locale")
        env = clean_env(LC_ALL="de_DE.ISO-8859-1")
        status, out, _ = run(data=b"90\xb0\n\xe9\n1; \xe9x\n", env=env)
        self.assertEqual(out, b"1.57079633\nSyntax error 1001 : Unexpected character '\xe9'\n"
                              b"1. ; Warning: text ignored ('\xe9x')\n")
        # JSON escapes what is not ASCII, so its lines are valid in any encoding.
        _, out, _ = run("--format=json", data=b"90\xb0+#\n", env=env)
        self.assertTrue(all(byte < 0x80 for byte in out), out)
        obj = json.loads(out)
        self.assertEqual((obj["expression"], obj["error"]["position"]), ("90°+#", 5))


class ExitStatus(unittest.TestCase):
    def test_statuses(self):
        cases = [
            ([], b"", 0),                   # nothing to evaluate
            (["0^0", "2,5"], b"", 0),       # warnings are values
            (["1", "1/0", "2"], b"", 1),    # one error is enough
            ([], b"1\n1/0\n", 1),
            (["--format=json", "x"], b"", 1),
            (["--bad"], b"", 2),
        ]
        for args, data, expected in cases:
            with self.subTest(args=args, data=data):
                self.assertEqual(run(*args, data=data)[0], expected)

    def test_a_failed_write_gives_3_with_a_message(self):
        for args, data in ((["1+1"], b""), ([], b"1\n2\n"), (["--version"], b""), (["--help"], b"")):
            with self.subTest(args=args):
                with open("/dev/full", "wb") as full:
                    proc = subprocess.run([CLI, *args], input=data, stdout=full, stderr=subprocess.PIPE,
                                          env=clean_env(), timeout=60)
                self.assertEqual(proc.returncode, 3)
                self.assertTrue(proc.stderr.strip(), "no message")

    def test_a_reader_that_goes_away_ends_it_quietly(self):
        # As for other filters, the broken pipe's signal ends it, with no message.
        script = 'yes 1+1 | head -n 200000 | "$0" | head -n 1; echo "${PIPESTATUS[2]}" >&2'
        proc = subprocess.run(["bash", "-c", script, CLI], capture_output=True, env=clean_env(), timeout=60)
        self.assertEqual((proc.stdout, proc.stderr), (b"2.\n", b"%d\n" % (128 + signal.SIGPIPE)))


class TwoPipes(unittest.TestCase):
    def test_each_answer_arrives_before_the_next_line_is_sent(self):
        proc = subprocess.Popen([CLI, "--format=value"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                env=clean_env())
        try:
            expected = {b"x=6\n": b"6.\n", b"x*7\n": b"42.\n", b"\n": b"\n", b"Ans(1)/0\n":
                        b"Mathematic error 2001 : Division by 0\n"}
            for line, answer in expected.items():
                proc.stdin.write(line)
                proc.stdin.flush()
                ready, _, _ = select.select([proc.stdout], [], [], 10)
                self.assertTrue(ready, "no answer to %r while the input stays open" % line)
                self.assertEqual(os.read(proc.stdout.fileno(), 4096), answer)
            proc.stdin.close()
            self.assertEqual(proc.wait(timeout=10), 1)
        finally:
            proc.kill()
            proc.wait()


ANSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b[=>]|\x07")


class Terminal:
    """orvane-cli on a pseudo-terminal, read as a user sees it."""

    def __init__(self, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(CLI, [CLI], env)
        # A wide terminal, so that nothing wraps.
        import fcntl
        import termios
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 200, 0, 0))
        self.seen = b""

    def send(self, data):
        os.write(self.fd, data)

    def read_until(self, pattern, timeout=10):
        """Reads until the output since the last match matches; returns the match."""
        deadline = time.time() + timeout
        regex = re.compile(pattern, re.S)
        while True:
            match = regex.search(self.seen)
            if match:
                self.seen = self.seen[match.end():]
                return match
            remaining = deadline - time.time()
            if remaining <= 0:
                raise AssertionError("waited for %r, got %r" % (pattern, self.seen))
            ready, _, _ = select.select([self.fd], [], [], remaining)
            if ready:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise AssertionError("the program ended while waiting for %r; got %r" % (pattern, self.seen))
                self.seen += chunk

    def answer(self, line, expected):
        """Types a line and waits for the line of output that follows it."""
        self.send(line)
        self.read_until(rb"\r\n" + re.escape(expected) + rb"\r\n")
        self.prompt()

    def prompt(self):
        self.read_until(rb"> ")

    def command(self, line):
        """Types a command; returns the lines it printed before the next prompt."""
        self.send(line + b"\r")
        self.read_until(re.escape(line) + rb"\r\n")
        return self.read_until(rb"(.*?)> ").group(1).decode().split("\r\n")[:-1]

    def wait(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            try:
                select.select([self.fd], [], [], 0.1)
                os.read(self.fd, 65536)
            except OSError:
                pass
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the session did not end")

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)


UP, DOWN, LEFT = b"\x1b[A", b"\x1b[B", b"\x1b[D"


class Interactive(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.TemporaryDirectory()  # no ~/.editrc of the user
        env = clean_env(TERM="xterm", HOME=self.home.name)
        self.term = Terminal(env)
        self.term.read_until(rb"orvane-cli 3\.0")
        self.term.prompt()

    def tearDown(self):
        self.term.close()
        self.home.cleanup()

    def caret_column(self, line, encoding="utf-8"):
        """Types a failing line; returns the caret's column and the message."""
        self.term.send(line)
        match = self.term.read_until(rb"\r\n( *)\^\r\n(.*)\r\n")
        self.term.prompt()
        return len(match.group(1)), match.group(2).decode(encoding)

    def test_a_session(self):
        t = self.term
        t.answer(b"2+3\r", b"5.")
        # Editing: the cursor moved back into the line, a character inserted.
        t.answer(b"2*4" + LEFT + LEFT + b"0\r", b"80.")
        t.answer(b"12*3" + LEFT + LEFT + b"\x7f\r", b"3.")  # backspace removed the 2
        # Recall of the lines typed, newest first.
        t.answer(UP + UP + UP + b"\r", b"5.")
        t.answer(UP + UP + DOWN + b"\r", b"5.")
        # Completion of a function (with its parenthesis) and of a variable.
        t.answer(b"sqr\t(16)\r", b"4.")  # sqrt and sqrtn: their common part
        t.answer(b"nC\t5, 2)\r", b"10.")
        t.answer(b"myvalue = 7\r", b"7.")
        t.answer(b"myv\t * 2\r", b"14.")
        t.answer(b"An\t1)\r", b"14.")
        # Ctrl+C drops the line being edited.
        t.send(b"7*7\x03")
        t.read_until(rb"\^C")
        t.prompt()
        t.answer(b"Ans(1) + 1\r", b"15.")
        # The answers, newest first, as Ans numbers them.
        rows = [re.split(r"\s{2,}", row.strip()) for row in t.command(b":answers")]
        self.assertEqual(len(rows), 11)
        self.assertEqual(rows[:3], [["1", "15.", "Ans(1) + 1"], ["2", "14.", "Ans(1)"], ["3", "14.", "myvalue * 2"]])
        self.assertEqual(rows[-1], ["11", "5.", "2+3"])
        self.assertEqual(t.command(b":variables"), ["e        2.71828183", "myvalue  7.", "pi       3.14159265"])
        self.assertEqual(t.command(b":erase variables"), [])
        self.assertEqual(t.command(b":variables"), ["e   2.71828183", "pi  3.14159265"])
        t.command(b":erase answers")
        self.assertEqual(t.command(b":answers"), ["No answers."])
        t.answer(b"Ans(1)\r", b"Domain error 6001 : The answer requested was not found")
        names = t.command(b":functions")
        self.assertEqual(len(names), 23)
        self.assertEqual(names[:3], ["abs", "Acos", "Ans"])
        self.assertEqual(names[-1], "tanh")
        catalog = t.command(b":help errors")
        self.assertTrue(any("1001" in row and "Unexpected character" in row for row in catalog), catalog)
        self.assertTrue(any("9009" in row and "Unknown exception" in row for row in catalog), catalog)
        self.assertFalse(any("Absolute value" in row for row in catalog), catalog)
        # Ctrl+D on an empty line ends the session with 0.
        t.send(b"\x04")
        self.assertEqual(t.wait(), 0)

    def test_the_caret_marks_the_error_in_terminal_columns(self):
        # The prompt "> " takes two columns, 世 and 😀 two each, é one.
        cases = [
            (b"1/0\r", 2 + 3, "Mathematic error 2001 : Division by 0"),
            (b"2+#\r", 2 + 3, "Syntax error 1001 : Unexpected character '#'"),
            ("1 + 世\r".encode(), 2 + len("1 + ") + 2, "Syntax error 1001 : Unexpected character '世'"),
            ("é=1+1/0\r".encode(), 2 + 1, "Syntax error 1001 : Unexpected character 'é'"),
            ("(1 + 😀 + #)\r".encode(), 2 + len("(1 + 😀") + 1, "Syntax error 1001 : Unexpected character '😀'"),
            # A tab (typed after Ctrl+V) reaches the next multiple of eight;
            # a control, C1 as C0, shows as ^X.
            (b"1\x16\t+#\r", 8 + 2, "Syntax error 1001 : Unexpected character '#'"),
            (b"1\x16\x01+#\r", 2 + 1 + 2, "Syntax error 1001 : Unexpected character '?'"),
            ("1\x16\u0085+#\r".encode(), 2 + 1 + 2, "Syntax error 1001 : Unexpected character '?'"),
        ]
        for line, column, message in cases:
            with self.subTest(line=line):
                self.assertEqual(self.caret_column(line), (column, message))

    def test_a_latin1_terminal_reads_and_writes_latin1(self):
        if not locale_available("de_DE.ISO-8859-1"):
            if os.environ.get("ORVANE_REQUIRE_DE_LOCALE") == "1":
                self.fail("the locale de_DE.ISO-8859-1 is missing")
            self.skipTest("no de_DE.ISO-8859-1 locale")
        self.term.close()
        self.term = Terminal(clean_env(TERM="xterm", HOME=self.home.name, LC_ALL="de_DE.ISO-8859-1"))
        self.term.prompt()
        self.term.answer(b":\xe9\r", b"Unknown command ':\xe9'; :help lists the commands.")
        self.assertEqual(self.caret_column(b"\xe9+1\r", "latin-1"),
                         (2 + 1, "Syntax error 1001 : Unexpected character '\xe9'"))

    def test_quit_and_commands_are_only_commands_on_a_terminal(self):
        t = self.term
        t.answer(b":nonsense\r", b"Unknown command ':nonsense'; :help lists the commands.")
        t.answer(b":help nonsense\r", b"Unknown help topic 'nonsense'; the topics are functions, operators and errors.")
        t.send(b":quit\r")
        self.assertEqual(t.wait(), 0)
        status, out, _ = run(data=b":quit\n")
        self.assertEqual((status, lines(out)), (1, ["Syntax error 1001 : Unexpected character ':'"]))


class FrontEndTable(unittest.TestCase):
    def rows(self):
        """(expression, result line, exact text or None) for each row."""
        with open(TABLE, encoding="utf-8") as f:
            fields = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
        return [(row[0], row[1], row[2] if len(row) > 2 else None) for row in fields]

    def test_the_window_lines_come_out_of_orvane_cli(self):
        rows = self.rows()
        self.assertGreater(len(rows), 20)
        data = "".join(expression + "\n" for expression, _, _ in rows).encode()
        status, out, _ = run(data=data)
        got = lines(out)
        self.assertEqual(len(got), len(rows))
        for (expression, expected, _), line in zip(rows, got):
            self.assertEqual(line, expected, expression)
        for (expression, expected, _) in rows[:3]:
            _, out, _ = run("--", expression)
            self.assertEqual(lines(out), [expected])

    def test_the_exact_texts_come_out_of_the_exact_format(self):
        rows = self.rows()
        data = "".join(expression + "\n" for expression, _, _ in rows).encode()
        _, out, err = run("--format=exact", data=data)
        got = lines(out)
        self.assertEqual(len(got), len(rows))
        self.assertTrue(any(exact for _, _, exact in rows))
        for (expression, _, exact), line in zip(rows, got):
            if exact is not None:
                self.assertEqual(line, exact, expression)
        # A value's warnings go to standard error, one a line, in the order of the rows.
        warnings = [warning for _, expected, _ in rows if not re.match(r"\w+ error \d+ : ", expected)
                    for warning in expected.split(" ; ")[1:]]
        self.assertIn("Warning: the result is not a finite number", warnings)
        self.assertEqual(err.split("\n")[:-1], warnings)


if __name__ == "__main__":
    unittest.main()
