"""Running orvane-cli as a child process, for the test scripts beside this
file: a clean locale environment, one run's status and outputs, the lines of
an output. ORVANE_CLI names the program."""
import os
import subprocess

CLI = os.environ.get("ORVANE_CLI", "orvane-cli")


def clean_env(**overrides):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LC_ALL"] = "C.UTF-8"
    env.update(overrides)
    return env


def run(*args, data=b"", env=None):
    """Runs orvane-cli; returns (status, stdout bytes, stderr text)."""
    proc = subprocess.run([CLI, *args], input=data, capture_output=True, env=env or clean_env(), timeout=120)
    return proc.returncode, proc.stdout, proc.stderr.decode("utf-8", "replace")


def lines(out, encoding="utf-8"):
    return out.decode(encoding).split("\n")[:-1]
