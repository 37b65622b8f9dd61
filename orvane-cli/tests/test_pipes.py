#!/usr/bin/env python3
"""orvane-cli fed by programs: a byte order mark, long runs with flat memory,
the answers kept, a line too large for memory and what the JSON lines hold,
the reading among it.
ORVANE_CLI names the program.

Run one group: test_pipes.py -v Memory
"""
import json
import os
import subprocess
import tempfile
import threading
import unittest

from cliproc import CLI, clean_env, lines, run

NOT_FOUND = "Domain error 6001 : The answer requested was not found"


def sanitized():
    """True for a build with AddressSanitizer, which reserves far more address
    space than any ulimit -v leaves and keeps freed memory back for a while."""
    with open(CLI, "rb") as program:
        return b"__asan_init" in program.read()


class ByteOrderMark(unittest.TestCase):
    BOM = b"\xef\xbb\xbf"

    def test_a_mark_at_the_start_of_standard_input_is_skipped(self):
        cases = [
            (BOM + b"1+1\n2\n", ["2.", "2."]),
            (BOM + b"1+1\r\nAns(1)*3", ["2.", "6."]),
            (BOM + b"\n5\n", ["", "5."]),
            (BOM, []),
            # Only the first line's start is a mark; elsewhere it is a character.
            (BOM + BOM + b"1\n", None),
            (b"1\n" + BOM + b"2\n", None),
        ]
        for data, expected in cases:
            with self.subTest(data=data):
                status, out, _ = run(data=data)
                if expected is None:
                    self.assertEqual(status, 1)
                    self.assertTrue(any(line.startswith("Syntax error 1001 : ") for line in lines(out)), out)
                else:
                    self.assertEqual((status, lines(out)), (0, expected))

    def test_each_file_may_start_with_a_mark(self):
        with tempfile.TemporaryDirectory() as folder:
            first, second = os.path.join(folder, "first"), os.path.join(folder, "second")
            with open(first, "wb") as f:
                f.write(BOM + b"x=3\n")
            with open(second, "wb") as f:
                f.write(BOM + b"x*2\r\n")
            status, out, _ = run("-f", first, "-f", second, "--format=json")
            objects = [json.loads(line) for line in lines(out)]
            self.assertEqual(status, 0)
            self.assertEqual([obj["expression"] for obj in objects], ["x=3", "x*2"])
            self.assertEqual([obj["value"] for obj in objects], [3.0, 6.0])


BOM = ByteOrderMark.BOM


class Answers(unittest.TestCase):
    def test_the_newest_answers_are_kept(self):
        many = 100000
        cases = [
            # (options, values given, then Ans lines and their results)
            ([], many + 1, [("Ans(100000)", "1."), ("Ans(100001)", NOT_FOUND)]),
            (["--answers=0"], many + 2, [("Ans(100002)", "0.")]),
            (["--answers=1"], 3, [("Ans(1)", "2."), ("Ans(2)", NOT_FOUND)]),
            (["--answers", "3"], 5, [("Ans(3)", "2."), ("Ans(3)", "3."), ("Ans(4)", NOT_FOUND)]),
        ]
        for options, count, checks in cases:
            with self.subTest(options=options, count=count):
                data = b"".join(b"%d\n" % i for i in range(count)) + "".join(e + "\n" for e, _ in checks).encode()
                status, out, _ = run(*options, "--format=value", data=data)
                results = lines(out)
                self.assertEqual(len(results), count + len(checks))
                self.assertEqual(results[count - 1], "%d." % (count - 1))
                self.assertEqual(results[count:], [r for _, r in checks])
                self.assertEqual(status, 1 if NOT_FOUND in results else 0)

    def test_a_count_that_is_not_a_whole_number_is_a_usage_error(self):
        for word in ["--answers=x", "--answers=", "--answers=-1", "--answers=1.5", "--answers=+2",
                     "--answers=99999999999999999999999"]:
            with self.subTest(option=word):
                status, out, err = run(word, "1")
                self.assertEqual((status, out), (2, b""))
                self.assertIn("number of answers", err)
                self.assertEqual(err.count("\n"), 1, err)
        status, out, _ = run("--help")
        self.assertIn("--answers=N", out.decode())


class Memory(unittest.TestCase):
    def peak_kib(self, count, *options):
        """VmHWM of orvane-cli once it has answered count lines, each a new
        expression of its own, streamed through a pipe."""
        env = clean_env()
        if sanitized():
            # The sanitizer holds freed blocks back up to a quarantine of its own.
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0"
        proc = subprocess.Popen([CLI, "--format=value", *options], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=env)

        def feed():
            step = 20000
            for start in range(0, count, step):
                proc.stdin.write(b"".join(b"1000000+%d*3-4/5\n" % i for i in range(start, min(count, start + step))))
            proc.stdin.flush()

        writer = threading.Thread(target=feed)
        writer.start()
        answered = 0
        while answered < count:
            chunk = proc.stdout.read1(1 << 20)
            self.assertTrue(chunk, "orvane-cli ended after %d lines" % answered)
            answered += chunk.count(b"\n")
        writer.join()
        with open("/proc/%d/status" % proc.pid) as status:
            peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
        proc.stdin.close()
        proc.stdout.close()
        self.assertEqual(proc.wait(timeout=60), 0)
        return peak

    def test_memory_stays_flat_over_two_million_lines(self):
        short = self.peak_kib(200000)
        long = self.peak_kib(2000000)
        self.assertLessEqual(long, short * 1.10, (short, long))
        # The measure sees growth: keeping every answer, the same run grows
        # (left to the release build, where it takes a second).
        if not sanitized():
            everything = self.peak_kib(2000000, "--answers=0")
            self.assertGreater(everything, short * 1.5, (short, everything))


@unittest.skipIf(sanitized(), "the sanitizer reserves more address space than ulimit -v leaves")
class OutOfMemory(unittest.TestCase):
    LIMIT_KIB = 262144

    def limited(self, script, *args):
        """Runs the shell script (orvane-cli is "$0") under ulimit -v."""
        proc = subprocess.run(["bash", "-c", "ulimit -v %d; %s" % (self.LIMIT_KIB, script), CLI, *args],
                              capture_output=True, env=clean_env(), timeout=120)
        return proc.returncode, proc.stdout, proc.stderr.decode("utf-8", "replace")

    def test_a_line_too_large_for_memory_ends_the_run_after_the_earlier_results(self):
        # An endless line of NUL bytes outgrows the reader's buffer.
        status, out, err = self.limited("(printf '1+1\\n\\n2\\n'; cat /dev/zero) | \"$0\" --format=json")
        self.assertEqual(status, 2)
        self.assertEqual([json.loads(line) and json.loads(line)["value"] for line in lines(out)], [2.0, None, 2.0])
        self.assertEqual(err, "orvane-cli: line 4 of standard input is too large for memory\n")

    def test_a_line_that_is_read_but_cannot_be_evaluated_names_its_file(self):
        # Forty million digits fit the reader but not the engine's copies.
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "long")
            with open(name, "wb") as f:
                f.write(b"6*7\n" + b"1" * (40 << 20) + b"\n1\n")
            status, out, err = self.limited('"$0" -f "$1"', name)
            self.assertEqual((status, lines(out)), (2, ["42."]))
            self.assertEqual(err, "orvane-cli: line 2 of %s is too large for memory\n" % name)


class JsonText(unittest.TestCase):
    # Control characters, DEL, C1, a tab, letters outside the code page and a
    # malformed byte, in errors, warnings and ignored text.
    INPUTS = [b"1; \x1b[2J", b"2+\x1b", b"1;\t\x7f\xc2\x9b", b"3+\x07", b"1; \xc3\xa9\xf0\x9f\x98\x80", b"1;\xff(",
              b"90\xc2\xb0", b"abc\x1b"]

    def test_text_is_the_text_formats_line_and_expression_the_input(self):
        data = b"\n".join(self.INPUTS) + b"\n"
        _, text, _ = run(data=data)
        _, out, _ = run("--format=json", data=data)
        objects = [json.loads(line) for line in lines(out)]
        self.assertEqual([obj["text"] for obj in objects], lines(text))
        self.assertEqual(objects[0]["text"], "1. ; Warning: text ignored ('?[2J')")
        self.assertEqual(objects[0]["expression"], "1; \x1b[2J")
        self.assertEqual(objects[0]["ignored"], {"position": 3, "text": "\x1b[2J"})
        self.assertEqual(objects[1]["text"], "Syntax error 1001 : Unexpected character '?'")
        self.assertEqual(objects[5]["expression"], "1;\ufffd(")
        for line in lines(out):
            self.assertTrue(all(0x20 <= ord(c) != 0x7F and not 0x80 <= ord(c) < 0xA0 for c in line), line)

    def test_text_in_a_latin1_locale_is_what_the_text_format_prints_there(self):
        if "de_DE.iso88591" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split():
            self.skipTest("no de_DE.ISO-8859-1 locale")
        env = clean_env(LC_ALL="de_DE.ISO-8859-1")
        data = b"1; \xe9\x1b\n1; \xa4\n"  # the euro sign of the code page is no Latin-1 character
        _, text, _ = run(data=data, env=env)
        _, out, _ = run("--format=json", data=data, env=env)
        self.assertEqual([json.loads(line)["text"] for line in lines(out)], lines(text, "latin-1"))

    def test_positions_count_characters_of_the_expression(self):
        _, out, _ = run("--format=json", "1 + 2 * (3 + #)", "1/0", "1; é😀", "2,5 x")
        error, division, ignored, comma = [json.loads(line) for line in lines(out)]
        # The error position counts the characters read: the faulty one is just before it.
        self.assertEqual(error["error"]["position"], 14)
        self.assertEqual(error["expression"][error["error"]["position"] - 1], "#")
        self.assertEqual(division["expression"][division["error"]["position"] - 1], "0")
        # The ignored position counts the characters before the ignored text.
        for obj in (ignored, comma):
            position = obj["ignored"]["position"]
            self.assertEqual(obj["expression"][position:].strip(), obj["ignored"]["text"])
        self.assertEqual(ignored["ignored"], {"position": 3, "text": "é😀"})


class JsonReading(unittest.TestCase):
    def test_the_reading_spells_out_the_grouping_and_is_null_after_an_error(self):
        cases = [("-2^2", "(-2) ^ 2"), ("1+2*3", "1 + (2 * 3)"), ("2*x=3", "2 * (x = 3)"), ("((1))", "1"),
                 ("1; x", "1"), ("90°", "90°"), ("1/0", None), ("2+#", None)]
        status, out, _ = run("--format=json", "--", *[expression for expression, _ in cases])
        self.assertEqual(status, 1)
        objects = [json.loads(line) for line in lines(out)]
        self.assertEqual([(obj["expression"], obj["reading"]) for obj in objects], cases)

    def test_reading_changes_nothing_the_next_lines_see(self):
        data = b"x=2\n7\nAns(2)+x\ny=x*3\ny\n"
        _, text, _ = run(data=data)
        _, out, _ = run("--format=json", data=data)
        self.assertEqual(lines(text), ["2.", "7.", "4.", "6.", "6."])
        self.assertEqual([json.loads(line)["text"] for line in lines(out)], lines(text))

    def test_the_other_formats_show_no_reading(self):
        for fmt, expected in (("text", "4."), ("value", "4."), ("exact", "4")):
            with self.subTest(format=fmt):
                self.assertEqual(run("--format=" + fmt, data=b"-2^2\n")[1], (expected + "\n").encode())


if __name__ == "__main__":
    unittest.main()
