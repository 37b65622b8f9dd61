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

import monkey
from cliproc import CLI, clean_env, lines, run
from terminal import Terminal

TABLE = os.environ.get("ORVANE_FRONTEND_TABLE", "")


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
        for word in (b"--format", b"--file", b"exact", b"json", b"--plot", b"--output", b"Exit status"):
            self.assertIn(word, out)
        status, out, _ = run("-V")
        self.assertEqual((status, lines(out)), (0, ["orvane-cli 3.1.0", "OrvaneParser engine 3.0"]))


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
            svg = os.path.join(folder, "plot.svg")
            open(svg, "w").close()
            cases = [
                (["orvane-cli --form", "orvane-cli", "--form"], ["--format="]),
                (["orvane-cli --format=e", "orvane-cli", "--format", "=", "e"], ["exact"]),
                (["orvane-cli --format ", "orvane-cli", "--format", ""], ["text", "value", "exact", "json"]),
                (["orvane-cli -f " + path[:-4], "orvane-cli", "-f", path[:-4]], [path]),
                (["orvane-cli --pl", "orvane-cli", "--pl"], ["--plot="]),
                (["orvane-cli --plot x --out", "orvane-cli", "--plot", "x", "--out"], ["--output="]),
                # A plot file by its extension: not the text file beside it.
                (["orvane-cli --plot=x --output=" + folder + "/", "orvane-cli", "--plot", "=", "x", "--output", "=",
                  folder + "/"], [svg]),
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

    def test_json_strings_escape_what_needs_it_wherever_it_stands(self):
        # Texts are copied many characters at a time: a character to escape
        # or beyond ASCII at every place of texts around those blocks' sizes,
        # in the expression and in the error message that quotes it.
        cases = []
        for length in (1, 15, 16, 17, 31, 32, 33, 48):
            plain = "".join(["1"] + ["+1"] * (length // 2))[:length].ljust(length, " ")
            for place in range(length):
                for special in ('"', "\\", "\x7f", "\x01", "\u00e9", "\U0001f600"):
                    cases.append((plain[:place] + special + plain[place + 1:], special))
        status, objects = self.json_lines("\n".join(text for text, _ in cases).encode() + b"\n")
        self.assertEqual(status, 1)
        self.assertEqual(len(objects), len(cases))
        for (expression, special), obj in zip(cases, objects):
            self.assertEqual(obj["expression"], expression)
            if obj["error"] is not None:
                self.assertIn(special, obj["error"]["message"], obj)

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

    def test_pasted_minus_signs_and_grouping_spaces_read_as_numbers(self):
        # U+2212 is '-', U+202F and U+2009 join groups as U+00A0 does; the
        # other formats read them alike, and an error still quotes what was typed.
        expressions = ["5\u22123", "1\u202f000\u202f000 + 1", "2\u2009000.5 \u00d7 2", "6 \u00f7 \u22124",
                       "1\u2009234\u202f567e-3", "1\u202f00"]
        expected = ["2.", "1 000 001.", "4 001.", "-1.5", "1 234.567",
                    "Syntax error 1001 : Unexpected character '\u202f'"]
        _, out, _ = run(*expressions)
        self.assertEqual(lines(out), expected)
        _, out, _ = run(data="\n".join(expressions).encode() + b"\n")
        self.assertEqual(lines(out), expected)
        _, out, _ = run("--format=value", *expressions[:3])
        self.assertEqual(lines(out), ["2.", "1000001.", "4001."])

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


class Plot(unittest.TestCase):
    """--plot: braille rows on the terminal, files through cairo, and the errors."""

    ROWS = {
        "x": [
            " 10┤                 ⢀⡠⠔",
            "   │             ⢀⣠⠔⠊⠁",
            "   │          ⣠⠴⠚⠉",
            "  0┤      ⣀⡤⠖⠋⠁",
            "   │  ⢀⡠⠔⠋⠁",
            "-10┤⠔⠊⠁",
            "   └┬────┬────┬───┬────┬",
            "   -10  -5    0   5   10",
        ],
        "x^2": [
            "100┤⢆                  ⡰",
            "   │⠈⢆                ⡰⠁",
            "   │ ⠈⢢              ⡔⠁",
            " 50┤   ⠱⡄          ⢠⠎",
            "   │    ⠈⠢⣀      ⣀⠔⠁",
            "  0┤      ⠈⠑⠲⠤⠤⠖⠊⠁",
            "   └┬────┬────┬───┬────┬",
            "   -10  -5    0   5   10",
        ],
    }

    def test_braille_rows_with_axes_and_numbers(self):
        for expression, rows in self.ROWS.items():
            with self.subTest(expression=expression):
                status, out, err = run("--plot", expression, "--size=24x8")
                self.assertEqual((status, lines(out), err), (0, rows, ""))
                self.assertTrue(all(len(row) <= 24 for row in rows))

    def test_ranges_and_sizes(self):
        # Not a terminal: 80 columns by 24 rows.
        status, out, _ = run("--plot=sin(x)")
        self.assertEqual(status, 0)
        rows = lines(out)
        self.assertEqual(len(rows), 24)
        self.assertLessEqual(max(len(row) for row in rows), 80)
        self.assertEqual(rows[-1].split()[0], "-10")
        self.assertEqual(rows[-1].split()[-1], "10")
        # The ranges given: y from 0 to 1 whatever the curve does.
        status, out, _ = run("--plot", "x^3", "--x=0.5:2", "--y=0:1", "--size=30x10")
        rows = lines(out)
        self.assertEqual((status, len(rows)), (0, 10))
        self.assertEqual(rows[-1].split()[0], "0.5")
        self.assertEqual(rows[-1].split()[-1], "2")
        self.assertEqual(rows[0].split("┤")[0].strip(), "1")
        self.assertEqual(rows[7].split("┤")[0].strip(), "0")
        # x^3 leaves the top at x = 1: nothing drawn right of the middle's column.
        self.assertTrue(all(row[row.index("┤" if "┤" in row else "│") + 18:].strip() == "" for row in rows[:8]))

    def test_no_curve_and_ignored_text_as_the_result_line_gives_them(self):
        # The result line of the expression where the plot starts.
        cases = [("1/0*x", "-10"), ("x+", "-10"), ("sqrt(x)", "-2"), ("(y=x)+ln(x-x)", "-2"), ("10^400+x", "-2")]
        for expression, start in cases:
            with self.subTest(expression=expression):
                status, out, err = run("--plot", expression, "--x=%s:-1" % start)
                result_line = lines(run("x=" + start, expression)[1])[-1]
                self.assertEqual((status, lines(out), err), (1, [result_line], ""))
        self.assertEqual(lines(run("--plot", "1/0*x")[1]), ["Mathematic error 2001 : Division by 0"])
        status, out, _ = run("--plot", "x 5", "--size=20x6")
        self.assertEqual((status, lines(out)[-1]), (0, "Warning: text ignored ('5')"))
        self.assertEqual(len(lines(out)), 7)

    def test_files_by_extension(self):
        import xml.etree.ElementTree as ElementTree
        signatures = {"svg": None, "png": b"\x89PNG\r\n\x1a\n", "pdf": b"%PDF-"}
        with tempfile.TemporaryDirectory() as folder:
            for extension, signature in signatures.items():
                for name in ("plot." + extension, "PLOT." + extension.upper()):
                    with self.subTest(name=name):
                        path = os.path.join(folder, name)
                        status, out, err = run("--plot", "tan(x)", "--output=" + path, "--size=300x200")
                        self.assertEqual((status, out, err), (0, b"", ""))
                        with open(path, "rb") as f:
                            data = f.read()
                        if signature:
                            self.assertTrue(data.startswith(signature), data[:16])
                        else:
                            root = ElementTree.fromstring(data)
                            self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                            self.assertTrue(list(root.iter("{http://www.w3.org/2000/svg}path")))
            # The PNG is the size asked for.
            with open(os.path.join(folder, "plot.png"), "rb") as f:
                self.assertEqual(struct.unpack(">II", f.read(24)[16:24]), (300, 200))
            # No curve: the message, and no file.
            path = os.path.join(folder, "none.svg")
            status, out, _ = run("--plot", "1/0*x", "--output=" + path)
            self.assertEqual((status, lines(out), os.path.exists(path)), (1, ["Mathematic error 2001 : Division by 0"],
                                                                          False))

    def test_errors_are_one_line_and_status_2(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                (["--plot", "x", "--x=3:1"], "--x=3:1"),
                (["--plot", "x", "--x=a:b"], "--x=a:b"),
                (["--plot", "x", "--y=1:1"], "--y=1:1"),
                (["--plot", "x", "--x=1"], "--x=1"),
                (["--plot", "x", "--x=-1e308:1e308"], "--x=-1e308:1e308"),
                (["--plot", "x", "--size=3x3"], "3x3"),
                (["--plot", "x", "--size=80"], "'80'"),
                (["--plot", "x", "--size=0x0"], "from 16x4 to 10000x10000"),
                (["--plot", "x", "--size=100000x100000", "--output=" + folder + "/a.png"], "from 64x48 to 10000x10000"),
                (["--plot", "x", "--size=10x10", "--output=" + folder + "/a.png"], "10x10"),
                (["--plot", "x", "--output=" + folder + "/a.bmp"], "a.bmp"),
                (["--plot", "x", "--output=" + folder + "/svg"], "svg"),
                (["--plot", "x", "--output=" + folder + "/no/such/folder/a.svg"], "No such file or directory"),
                (["--plot", "x", "--output=" + folder], "unknown plot file type"),
                (["--plot", "x", "--output=" + folder + "/no/a.png"], "No such file or directory"),
                (["--plot", "x", "2"], "--plot"),
                (["--x=1:2", "2"], "--plot"),
                (["--plot"], "--plot"),
            ]
            for args, named in cases:
                with self.subTest(args=args):
                    status, out, err = run(*args)
                    self.assertEqual((status, out), (2, b""))
                    self.assertEqual(err.count("\n"), 1, err)
                    self.assertIn(named, err)
            self.assertEqual(os.listdir(folder), [])

    def test_a_latin1_locale_draws_with_ascii(self):
        if not locale_available("de_DE.ISO-8859-1"):
            self.skipTest("no de_DE.ISO-8859-1 locale")
        status, out, _ = run("--plot", "x", "--size=24x8", env=clean_env(LC_ALL="de_DE.ISO-8859-1"))
        self.assertEqual(status, 0)
        self.assertTrue(all(byte < 0x80 for byte in out))
        rows = lines(out, "latin-1")
        self.assertEqual(rows[0], " 10+                 ***")
        self.assertEqual(rows[6], "   ++----+----+---+----+")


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


UP, DOWN, LEFT, ESC = b"\x1b[A", b"\x1b[B", b"\x1b[D", b"\x1b"
CTRL_C, CTRL_D, CTRL_V, CTRL_Z = b"\x03", b"\x04", b"\x16", b"\x1a"


class Interactive(unittest.TestCase):
    """orvane-cli on a terminal, with a home of its own (no ~/.editrc of the
    user, the history file inside it)."""

    def setUp(self):
        self.home = tempfile.TemporaryDirectory()
        self.term = None

    def tearDown(self):
        if self.term:
            self.term.close()
        self.home.cleanup()

    def env(self, **overrides):
        env = clean_env(TERM="xterm", HOME=self.home.name, **overrides)
        if "LSAN_OPTIONS" in env:  # its summary would be taken for a warning
            env["LSAN_OPTIONS"] += ":print_suppressions=0"
        return env

    def start(self, columns=200, **env):
        if self.term:
            self.term.close()
        self.term = Terminal([CLI], self.env(**env), columns=columns)
        self.term.read_until(rb"orvane-cli \S+, engine \S+\. Type :help for help")
        self.term.prompt()
        return self.term

    def caret(self, *keys, columns=200):
        """Types a failing line; returns the rows between the input and the
        message (the caret row last), the caret's column and the message."""
        t = self.term
        for piece in keys:
            t.type(*piece) if isinstance(piece, tuple) else t.type(piece)
        t.send(b"\r")
        t.read_until(rb"\r\n")
        match = t.read_until(rb"((?:[^\r\n]*\r\n)*?)( *)\^\r\n([^\r\n]*)\r\n")
        t.prompt()
        rows = match.group(1).decode().split("\r\n")[:-1]
        return rows, len(match.group(2)), match.group(3).decode()

    def test_a_session(self):
        t = self.start()
        t.answer(b"2+3", b"5.")
        # Editing: the cursor moved back into the line, a character inserted.
        t.type(b"2*4")
        t.type(LEFT + LEFT + b"0", line="> 20*4")
        t.enter(b"80.")
        t.type(b"12*3")
        t.type(LEFT + LEFT + b"\x7f", line="> 1*3")  # backspace removed the 2
        t.enter(b"3.")
        # Recall of the lines typed, newest first.
        t.type(UP + UP + UP, line="> 2+3")
        t.enter(b"5.")
        t.type(UP + UP + DOWN, line="> 2+3")
        t.enter(b"5.")
        # Completion of a function (with its parenthesis) and of a variable.
        t.type(b"sqr\t", line="> sqrt")  # sqrt and sqrtn: their common part
        t.answer(b"(16)", b"4.")
        t.type(b"nC\t", line="> nCp(")
        t.answer(b"5, 2)", b"10.")
        t.answer(b"myvalue = 7", b"7.")
        t.type(b"myv\t", line="> myvalue")
        t.answer(b" * 2", b"14.")
        t.type(b"An\t", line="> Ans(")
        t.answer(b"1)", b"14.")
        t.answer(b"Ans(1) + 1", b"15.")
        # The answers, newest first, as Ans numbers them.
        rows = [re.split(r"\s{2,}", row.strip()) for row in t.output_of(b":answers")]
        self.assertEqual(len(rows), 11)
        self.assertEqual(rows[:3], [["1", "15.", "Ans(1) + 1"], ["2", "14.", "Ans(1)"], ["3", "14.", "myvalue * 2"]])
        self.assertEqual(rows[-1], ["11", "5.", "2+3"])
        self.assertEqual(t.output_of(b":variables"), ["e        2.71828183", "myvalue  7.", "pi       3.14159265"])
        self.assertEqual(t.output_of(b":erase variables"), [])
        self.assertEqual(t.output_of(b":variables"), ["e   2.71828183", "pi  3.14159265"])
        t.output_of(b":erase answers")
        self.assertEqual(t.output_of(b":answers"), ["No answers."])
        t.answer(b"Ans(1)", b"       ^", b"Domain error 6001 : The answer requested was not found")
        names = t.output_of(b":functions")
        self.assertEqual(len(names), 23)
        self.assertEqual(names[:3], ["abs", "Acos", "Ans"])
        self.assertEqual(names[-1], "tanh")
        catalog = t.output_of(b":help errors")
        self.assertTrue(any("1001" in row and "Unexpected character" in row for row in catalog), catalog)
        self.assertTrue(any("9009" in row and "Unknown exception" in row for row in catalog), catalog)
        self.assertFalse(any("Absolute value" in row for row in catalog), catalog)
        help_text = t.output_of(b":help")
        self.assertIn(":reading on|off", "\n".join(help_text[:4]))
        # Ctrl+D on an empty line ends the session with 0.
        t.send(CTRL_D)
        self.assertEqual(t.wait(), 0)

    def test_plot_on_the_sessions_state_at_the_terminals_size(self):
        self.term = t = Terminal([CLI], self.env(), columns=40, rows=12)
        t.read_until(rb"orvane-cli \S+, engine \S+\. Type :help for help")
        t.prompt()
        t.answer(b"a = 2", b"2.")
        # The session's a, on the terminal's 40 columns and 11 of its 12 rows.
        self.assertEqual(t.output_of(b":plot a*x"), lines(run("--plot", "2*x", "--size=40x11")[1]))
        t.answer(b"a*7", b"14.")
        # Alone: the last expression.
        self.assertEqual(t.output_of(b":plot"), lines(run("--plot", "14", "--size=40x11")[1]))
        self.assertEqual(t.output_of(b":plot (x=3)+a/0"), ["Mathematic error 2001 : Division by 0"])
        self.assertEqual(t.output_of(b":plot x 5")[-1], "Warning: text ignored ('5')")
        # Nothing changed: no x, no new answer.
        self.assertEqual(t.output_of(b":variables"), ["a   2.", "e   2.71828183", "pi  3.14159265"])
        self.assertEqual(len(t.output_of(b":answers")), 2)
        t.type(b":pl\t", line="> :plot")
        t.send(b"\r")
        t.prompt()
        t.send(CTRL_D)
        self.assertEqual(t.wait(), 0)

    def test_plot_option_at_the_terminals_size(self):
        # --plot on a terminal fills it but its last row, as :plot does.
        self.term = t = Terminal([CLI, "--plot", "x^2"], self.env(), columns=50, rows=14)
        t.read_until(rb"-10[^\r\n]*10\r\n")
        self.assertEqual(t.wait(), 0)
        rows = t.screen.display()
        while rows and not rows[-1]:
            rows.pop()
        self.assertEqual(rows, lines(run("--plot", "x^2", "--size=50x13")[1]))

    def test_ctrl_c_drops_the_line_and_keeps_the_session(self):
        # With emacs keys, and with vi keys from ~/.editrc in insert and in
        # command mode (Escape shows nothing: the next keys' echo tells it was read).
        cases = [
            ("emacs", "", [[b"12*3", CTRL_C], [CTRL_C]]),
            ("vi", "bind -v\n", [[b"12*3", CTRL_C], [CTRL_C], [b"12*3", (ESC, b""), (b"0", b""), CTRL_C],
                                 [(ESC, b""), CTRL_C]]),
        ]
        for name, editrc, interrupts in cases:
            with self.subTest(keys=name):
                with open(os.path.join(self.home.name, ".editrc"), "w") as f:
                    f.write(editrc)
                t = self.start()
                t.answer(b"x = 6", b"6.")
                t.answer(b"x * 7", b"42.")
                for keys in interrupts:
                    for piece in keys[:-1]:
                        t.type(*piece) if isinstance(piece, tuple) else t.type(piece)
                    t.send(keys[-1])
                    t.read_until(rb"\^C\r\n")
                    t.prompt()
                # The line dropped is not evaluated; x and Ans(1) are kept.
                t.answer(b"Ans(1) + x", b"48.")
                t.answer(b"Ans(2)", b"42.")
                t.send(CTRL_D)
                self.assertEqual(t.wait(), 0)

    def test_ctrl_c_brings_a_fresh_prompt_from_any_state_of_the_editor(self):
        # Each state, then Ctrl+C: the prompt on a line of its own, nothing
        # evaluated, and 6*7 answered at once (monkey.ANSWER_SECONDS).
        paste = b"1+" * 3000 + b"1"
        cases = [
            ("an incremental search", "", [b"2+3", b"\r", (b"\x12", b"bck:"), (b"2+", rb"2\+")]),
            # libedit searched again for every key typed into the search:
            # minutes for a paste, the Ctrl+C behind it waiting.
            ("a paste typed into an incremental search", "", [b"2+3", b"\r", (b"\x12", b"bck:"), (paste, None)]),
            ("a completion listing", "", [(b"s\t", rb"sqrtn\(.*\r> s")]),
            ("vi command mode", "bind -v\n", [b"12*3", (ESC, b""), (b"0", b"")]),
            ("vi's search", "bind -v\n", [b"12*3", (ESC, b""), (b"/", b"/"), b"12"]),
            # Escape and [ begin a key's sequence that Ctrl+C does not end;
            # Escape alone is a meta key in emacs mode.
            ("a half-read escape sequence", "", [b"12*3", (ESC + b"[", None)]),
            ("an escape alone", "", [b"12*3", (ESC, None)]),
            # A paste still arriving: Ctrl+C drops what has not been read.
            ("a paste still arriving", "", [(b"1+" * 100000 + b"1", None)]),
        ]
        # A full history: a failed search goes through all of it.
        history = os.path.join(self.home.name, "history")
        for name, editrc, keys in cases:
            with self.subTest(state=name):
                with open(os.path.join(self.home.name, ".editrc"), "w") as f:
                    f.write(editrc)
                with open(history, "w") as f:
                    f.write("".join("sqrt(%d) * %d\n" % (i, i + 1) for i in range(1000)))
                t = self.start(ORVANE_HISTFILE=history)
                t.answer(b"x = 5", b"5.")
                for piece in keys:
                    if piece == b"\r":
                        t.send(b"\r")
                        t.read_until(rb"\r\n[^\r]*\r\n")
                        t.prompt()
                    elif isinstance(piece, tuple):
                        if piece[1] is None:
                            t.send(piece[0])
                        else:
                            t.type(*piece)
                    else:
                        t.type(piece)
                deadline = time.monotonic() + monkey.ANSWER_SECONDS
                t.send(CTRL_C)
                t.read_until(rb"\^C\r\n", timeout=deadline - time.monotonic())
                t.prompt(timeout=deadline - time.monotonic())
                self.assertEqual(t.screen.row(t.screen.y), ">")
                t.send(b"6*7\r")
                t.read_until(rb"6\*7\r\n42\.\r\n", timeout=deadline - time.monotonic())
                t.prompt()
                # The line dropped was not evaluated.
                t.answer(b"Ans(2) + x", b"10.")
                t.send(CTRL_D)
                self.assertEqual(t.wait(), 0)

    def test_ctrl_d_on_an_empty_line_ends_the_session_from_any_state(self):
        cases = [
            ("a fresh line", "", b""),
            ("after a completion listing", "", (b"\t", rb"tanh\(.*\r> ")),
            ("vi command mode", "bind -v\n", (ESC, b"")),
            ("a half-read escape sequence", "", ESC + b"["),
            ("an escape alone", "", ESC),
            ("an incremental search", "", (b"\x12", b"bck:")),
        ]
        for name, editrc, keys in cases:
            with self.subTest(state=name):
                with open(os.path.join(self.home.name, ".editrc"), "w") as f:
                    f.write(editrc)
                t = self.start(ORVANE_HISTFILE="")
                if isinstance(keys, tuple):
                    t.type(*keys)
                else:
                    t.send(keys)
                t.send(CTRL_D)
                self.assertEqual(t.wait(), 0)

    def test_ctrl_z_stops_the_session_and_fg_returns_to_the_line(self):
        shell = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"],
                         self.env(PS1="$ ", ORVANE_HISTFILE="", HISTFILE="/dev/null"))
        self.term = shell
        shell.read_until(rb"\$ ")
        shell.type(CLI.encode() + b"\r", b"\r\n")
        shell.read_until(rb"Type :help for help")
        shell.prompt()
        shell.answer(b"x = 4", b"4.")
        shell.type(b"x * 5")
        shell.type(LEFT, b"")
        shell.send(CTRL_Z)
        shell.read_until(rb"Stopped")
        shell.read_until(rb"\$ ")
        shell.type(b"fg\r", b"fg\r\n")
        # The line comes back as it was, the cursor where it was.
        shell.read_until(rb"> x \* 5")
        shell.type(b"1", b"15")
        shell.enter(b"60.")
        self.assertEqual(shell.screen.display()[-3:], ["> x * 15", "60.", ">"])
        shell.send(CTRL_D)
        shell.read_until(rb"\$ ")
        shell.send(b"exit $?\r")
        self.assertEqual(shell.wait(), 0)

    def test_the_caret_is_under_the_faulty_character_in_terminal_cells(self):
        self.start()
        # The prompt "> " takes two cells, 世 and 😀 two each, é one.
        cases = [
            ([b"1 + 2 * (3 + #)"], 2 + 13, "Syntax error 1001 : Unexpected character '#'"),
            ([b"1/0"], 2 + 2, "Mathematic error 2001 : Division by 0"),
            ([b"2+#"], 2 + 2, "Syntax error 1001 : Unexpected character '#'"),
            ([b"=1"], 2 + 0, "Syntax error 1004 : Mathematic expression expected"),
            (["1 + 世".encode()], 2 + 4, "Syntax error 1001 : Unexpected character '世'"),
            (["é=1+1/0".encode()], 2 + 0, "Syntax error 1001 : Unexpected character 'é'"),
            (["(1 + 😀 + #)".encode()], 2 + 5, "Syntax error 1001 : Unexpected character '😀'"),
            # after numbers grouped by narrow and thin spaces, and the signs
            (["1\u202f000\u2009000 \u00d7 \u2212#".encode()], 2 + 13, "Syntax error 1001 : Unexpected character '#'"),
            # A tab (typed after Ctrl+V) reaches the next multiple of eight;
            # a control, C1 as C0, shows as ^X.
            ([b"1", (CTRL_V + b"\t", None, None, 8), b"+#"], 8 + 1, "Syntax error 1001 : Unexpected character '#'"),
            ([b"1", (CTRL_V + b"\t", None, None, 8), b"#"], 8, "Syntax error 1001 : Unexpected character '#'"),
            ([b"1", (CTRL_V + b"\x01", b"\\^A"), b"+#"], 2 + 1, "Syntax error 1001 : Unexpected character '?'"),
            ([b"1", (CTRL_V + "\u0085".encode(), re.escape("^\u00c5".encode())), b"+#"], 2 + 1,
             "Syntax error 1001 : Unexpected character '?'"),
        ]
        for keys, column, message in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.caret(*keys), ([], column, message))

    def test_the_caret_on_a_wrapped_line_is_under_the_row_that_holds_the_character(self):
        t = self.start(columns=40)
        # 38 characters after the prompt fill the first row.
        first = b"1+" * 19
        cases = [
            # The faulty character on the first row: that row again, then the caret.
            (b"#" + b"+1" * 30, ["> #" + "+1" * 18 + "+"], 2, "#"),
            (first + b"#", [], 0, "#"),  # first on the second row, the input's last
            (first + b"1" * 40 + b"+#", [], 1, "#"),  # on the third row, the last
            (first + b"#" + b"1" * 40, ["#" + "1" * 39], 0, "#"),  # on the second of three rows
            # A wide character that does not fit at the end of a row starts the next.
            (b"1+" * 18 + b"1" + "世#".encode(), [], 0, "世"),
            # One that fills the row's last two cells stays on it.
            (b"1+" * 18 + "世".encode() + b"1" * 40, ["> " + "1+" * 18 + "世"], 38, "世"),
        ]
        for line, rows, column, char in cases:
            with self.subTest(line=line):
                got_rows, got_column, message = self.caret(line)
                self.assertEqual((got_rows, got_column), (rows, column))
                self.assertTrue(message.startswith("Syntax error 1001"), message)
                # On the screen the caret is right below the character (the
                # message after it takes two rows).
                self.assertEqual("".join(t.screen.cells(-3)).rstrip(), " " * column + "^")
                self.assertEqual(t.screen.cells(-4)[column], char, t.screen.display()[-6:])

    def test_a_resize_between_two_lines_and_while_editing(self):
        t = self.start(columns=80)
        t.answer(b"1+1", b"2.")
        t.resize(50, 40)
        # The next caret line counts with the new width.
        rows, column, message = self.caret(b"1+" * 25 + b"#")
        self.assertEqual((rows, column), ([], 2 + 50 - 40))
        t.resize(50, 60)
        t.answer(b"2+2", b"4.")
        # Resized while a line is edited: the line drawn again at the new
        # width, once, and the output above it as it was.
        line = "2*" * 25 + "3"
        t.type(line.encode())
        t.resize(50, 40)
        t.read_until(rb"\x1b\[J")
        t.type(b"+4", b"\\+4")
        self.assertEqual(t.screen.display()[-3:], ["4.", "> " + line[:38], line[38:] + "+4"])
        t.resize(50, 30)
        t.read_until(rb"\x1b\[J")
        t.type(b"-1", b"-1")
        t.enter(b"100 663 299.")
        line += "+4-1"
        self.assertEqual(t.screen.display()[-5:], ["4.", "> " + line[:28], line[28:], "100 663 299.", ">"])

    def test_completion_lists_the_names_in_columns_and_completes_commands(self):
        t = self.start(columns=40)
        functions = t.output_of(b":functions")
        t.send(b"s\t")
        listing = t.read_until(rb"\r\n(.*?)\r\n\r> s").group(1).decode().split("\r\n")
        words = " ".join(listing).split()
        self.assertEqual(words, sorted(["sin(", "sinh(", "sqrt(", "sqrtn(", "sum("],
                                       key=lambda w: [row.split().index(w) if w in row.split() else 99
                                                      for row in listing]))
        self.assertEqual(sorted(words), ["sin(", "sinh(", "sqrt(", "sqrtn(", "sum("])
        for row in listing:
            self.assertLessEqual(len(row), 40, listing)
        self.assertGreater(len(listing[0].split()), 1, listing)
        t.type(b"\x15", b"")
        t.prompt()
        # Down then across, each column as wide as its widest name.
        t.send(b"\t")
        listing = t.read_until(rb"\r\n(.*?)\r\n\r> ").group(1).decode().split("\r\n")
        self.assertTrue(all(len(row) <= 40 for row in listing), listing)
        rows = [row.split() for row in listing]
        down_then_across = [row[c] for c in range(len(rows[0])) for row in rows if c < len(row)]
        self.assertEqual(down_then_across, [name + "(" for name in functions] + ["e", "pi"])
        # Each column as wide as its widest name, two blanks between.
        starts = [m.start() for m in re.finditer(r"\S+", listing[0])]
        for c in range(1, len(starts)):
            widest = max(len(row[c - 1]) for row in rows if len(row) > c - 1)
            self.assertEqual(starts[c] - starts[c - 1], widest + 2, listing)
        cases = [
            (b":he", b"lp", ":help"),
            (b":help f", b"unctions", ":help functions"),
            (b":erase a", b"nswers", ":erase answers"),
            (b":erase v", b"ariables", ":erase variables"),
            (b":rea", b"ding", ":reading"),
            (b":reading of", b"f", ":reading off"),
            (b":q", b"uit", ":quit"),
        ]
        for typed, added, line in cases:
            with self.subTest(typed=typed):
                t.type(typed)
                t.type(b"\t", re.escape(added))
                self.assertEqual(t.screen.display()[-1], "> " + line)
                t.send(CTRL_C)
                t.read_until(rb"\^C\r\n")
                t.prompt()
        t.send(b":e\t")
        t.read_until(rb"rase")
        t.send(b" \t")
        self.assertEqual(t.read_until(rb"\r\n(.*?)\r\n\r> :erase ").group(1), b"answers  variables")

    def test_hints_for_the_first_minutes(self):
        t = self.start()
        leave = "Type :quit or Ctrl+D to leave, :help for help."
        cases = [
            (b"quit", ["     ^", "Variable error 5003 : Undefined variable 'quit'", leave]),
            (b"exit", ["     ^", "Variable error 5003 : Undefined variable 'exit'", leave]),
            (b"  help", ["       ^", "Variable error 5003 : Undefined variable 'help'", leave]),
            (b"acos(1)", ["      ^", "Function error 3001 : Unknown function called ('acos')",
                          "Function names are case sensitive: Acos"]),
            (b"SQRT", ["     ^", "Variable error 5003 : Undefined variable 'SQRT'",
                       "Function names are case sensitive: sqrt"]),
            (b"2*ANS(1)", ["       ^", "Function error 3001 : Unknown function called ('ANS')",
                           "Function names are case sensitive: Ans"]),
            # No hint where the name is no built-in function's, nor for a value.
            (b"quux", ["     ^", "Variable error 5003 : Undefined variable 'quux'"]),
            (b"quit = 2", ["2."]),
            (b"quit", ["2."]),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(t.output_of(line), expected)
        # Pipes print the result lines alone.
        status, out, _ = run(data=b"quit\nacos(1)\n")
        self.assertEqual(lines(out), ["Variable error 5003 : Undefined variable 'quit'",
                                      "Function error 3001 : Unknown function called ('acos')"])

    def test_the_reading_after_a_surprising_result_or_after_every_one(self):
        # The engine's reading reaches the JSON format too; until the engine
        # gives one there is nothing to show.
        _, out, _ = run("--format=json", "-2^2")
        if not json.loads(out).get("reading"):
            self.skipTest("the engine gives no reading yet")
        t = self.start()
        self.assertEqual(t.output_of(b"-2^2"), ["4.", "Read as: (-2) ^ 2"])
        self.assertEqual(t.output_of(b"1+2"), ["3."])
        self.assertEqual(t.output_of(b"2*10%4"), ["4.", "Read as: 2 * (10 % 4)"])
        self.assertEqual(t.output_of(b":reading on"), [])
        self.assertEqual(t.output_of(b"1+2"), ["3.", "Read as: 1 + 2"])
        self.assertEqual(t.output_of(b"1/0"), ["    ^", "Mathematic error 2001 : Division by 0"])
        self.assertEqual(t.output_of(b":reading off"), [])
        self.assertEqual(t.output_of(b"1+2*3"), ["7."])
        self.assertEqual(t.output_of(b"-2^2"), ["4.", "Read as: (-2) ^ 2"])
        self.assertEqual(t.output_of(b":reading maybe"),
                         ["Unknown command ':reading maybe'; :help lists the commands."])

    def history_session(self, lines_typed, **env):
        """A session that types the lines and leaves; returns its standard error."""
        err_path = os.path.join(self.home.name, "stderr")
        script = 'exec 2>"$0"; exec "$1"'
        t = self.term = Terminal(["/bin/bash", "-c", script, err_path, CLI], self.env(**env))
        t.read_until(rb"Type :help for help")
        t.prompt()
        for line in lines_typed:
            t.answer(line)
        t.send(CTRL_D)
        self.assertEqual(t.wait(), 0)
        with open(err_path) as f:
            return f.read()

    def test_the_history_is_kept_between_sessions(self):
        path = os.path.join(self.home.name, ".local", "state", "orvane", "history")
        t = self.start()
        t.answer(b"6*7", b"42.")
        t.answer(b"x = 2^10", b"1 024.")
        # Each line is in the file as soon as it is entered.
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"6*7\nx = 2^10\n")
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o600)
        self.assertEqual(os.stat(os.path.dirname(path)).st_mode & 0o777, 0o700)
        t.send(CTRL_D)
        self.assertEqual(t.wait(), 0)
        # Up brings back the lines of the session before.
        t = self.start()
        t.type(UP, b"x = 2\\^10")
        t.type(UP, b"6\\*7")
        t.enter(b"42.")
        t.send(CTRL_D)
        t.wait()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"6*7\nx = 2^10\n6*7\n")
        # XDG_STATE_HOME moves it; ORVANE_HISTFILE names another file.
        state = os.path.join(self.home.name, "state")
        other = os.path.join(self.home.name, "other-history")
        for env, file in (({"XDG_STATE_HOME": state}, os.path.join(state, "orvane", "history")),
                          ({"ORVANE_HISTFILE": other}, other)):
            with self.subTest(env=env):
                t = self.start(**env)
                t.answer(b"1+1", b"2.")
                t.send(CTRL_D)
                t.wait()
                with open(file, "rb") as f:
                    self.assertEqual(f.read(), b"1+1\n")
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), b"6*7\nx = 2^10\n6*7\n")

    def test_the_history_keeps_the_newest_thousand_lines(self):
        path = os.path.join(self.home.name, "history")
        with open(path, "w") as f:
            f.writelines("%d+0\n" % i for i in range(1200))
        t = self.start(ORVANE_HISTFILE=path)
        t.type(UP, b"1199\\+0")
        for _ in range(999):
            t.send(UP)
        t.read_until(rb"200\+0")
        t.send(UP)  # past the oldest kept line nothing changes
        t.enter(b"200.")
        t.send(CTRL_D)
        t.wait()
        with open(path) as f:
            kept = f.read().split("\n")[:-1]
        self.assertEqual(kept, ["%d+0" % i for i in range(200, 1200)] + ["200+0"])

    def test_without_a_history_file_or_with_one_that_cannot_be_used(self):
        path = os.path.join(self.home.name, ".local", "state", "orvane", "history")
        # ORVANE_HISTFILE empty: nothing read, nothing written.
        err = self.history_session([b"1+1"], ORVANE_HISTFILE="")
        self.assertEqual(err, "")
        self.assertFalse(os.path.exists(path))
        self.assertFalse(os.path.exists(os.path.join(self.home.name, ".local")))
        folder = os.path.join(self.home.name, "folder")
        os.mkdir(folder)
        plain = os.path.join(self.home.name, "plain")
        open(plain, "w").close()
        cases = [
            (folder, "read"),
            (os.path.join(plain, "history"), "read"),
            (os.path.join(self.home.name, "missing", "history"), "write"),
            ("/dev/full", "write"),
        ]
        if os.geteuid() != 0:  # root reads and writes these
            for name, mode, verb in (("readonly", 0o400, "write"), ("unreadable", 0o200, "read")):
                path = os.path.join(self.home.name, name)
                with open(path, "w") as f:
                    f.write("7*6\n")
                os.chmod(path, mode)
                cases.append((path, verb))
        for file, verb in cases:
            with self.subTest(file=file):
                err = self.history_session([b"1+1", b"2+2", b"3+3"], ORVANE_HISTFILE=file)
                # One warning, once; the session went on.
                self.assertEqual(err.count("\n"), 1, err)
                self.assertRegex(err, r"^orvane-cli: cannot %s the history file %s: " % (verb, re.escape(file)))

    def test_a_latin1_terminal_reads_and_writes_latin1(self):
        if not locale_available("de_DE.ISO-8859-1"):
            if os.environ.get("ORVANE_REQUIRE_DE_LOCALE") == "1":
                self.fail("the locale de_DE.ISO-8859-1 is missing")
            self.skipTest("no de_DE.ISO-8859-1 locale")
        t = self.start(LC_ALL="de_DE.ISO-8859-1")
        t.answer(b":\xe9", b"Unknown command ':\xe9'; :help lists the commands.")
        t.type(b"1+\xe9")
        t.send(b"\r")
        t.read_until(rb"\r\n    \^\r\nSyntax error 1001 : Unexpected character '\xe9'\r\n")

    def test_quit_and_commands_are_only_commands_on_a_terminal(self):
        t = self.start()
        t.answer(b":nonsense", b"Unknown command ':nonsense'; :help lists the commands.")
        t.answer(b":help nonsense", b"Unknown help topic 'nonsense'; the topics are functions, operators and errors.")
        t.type(b":quit\r", b"\r\n")
        self.assertEqual(t.wait(), 0)
        status, out, _ = run(data=b":quit\n")
        self.assertEqual((status, lines(out)), (1, ["Syntax error 1001 : Unexpected character ':'"]))


class Monkey(unittest.TestCase):
    """The seeded terminal monkey (monkey.py), briefly; the long run is
    monkey.py --seeds 1-8 --seconds 600."""

    # Every seed with which the monkey ever found a fault, replayed with the
    # same keys (seed, actions, with Ctrl+C and Ctrl+Z or without):
    # 1 to 6 crashed the build in which libedit resized inside its SIGWINCH
    # handler (AddressSanitizer: SEGV in el_wgets); 4 and 10 made libedit's
    # display overrun its rows after the window was made low, and 10 made
    # el_gets count more bytes than the line has; 7 and 16 caught the
    # monkey itself typing before the prompt and searching a long paste.
    REGRESSIONS = [(1, 400, False), (2, 1800, False), (3, 450, False), (4, 250, False), (5, 750, False),
                   (6, 900, False), (7, 1400, True), (10, 1250, False), (16, 1250, False)]

    def test_random_keys_never_crash_the_session(self):
        for seed in (11, 12):
            with self.subTest(seed=seed):
                actions, fault = monkey.run_seed(seed, actions=400)
                self.assertIsNone(fault)
                self.assertGreaterEqual(actions, 400)

    def test_the_seeds_that_failed_before_hold(self):
        for seed, count, keys_that_stop in self.REGRESSIONS:
            with self.subTest(seed=seed):
                actions, fault = monkey.run_seed(seed, actions=count, keys_that_stop=keys_that_stop)
                self.assertIsNone(fault)


class Traces(unittest.TestCase):
    """Keys that once left a session that nothing brought back, replayed
    (monkey.replay), then Ctrl+C and 6*7 must be answered in time. A monkey
    run with a fault writes its keys as such a trace (monkey-seed-N.trace):
    put into traces/, it is replayed here too."""

    FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "traces")

    def test_the_traces_that_wedged_the_session_are_answered(self):
        # A paste typed into an incremental search: libedit searched again
        # for every key, for minutes, with the Ctrl+C behind them (the short
        # trace did it in one run of three, the full one in every run).
        for name in sorted(os.listdir(self.FOLDER)):
            with self.subTest(trace=name):
                self.assertIsNone(monkey.replay(os.path.join(self.FOLDER, name)))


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
