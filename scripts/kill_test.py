#!/usr/bin/env python3
"""Hot updates killed at random moments: each run boots a packed 1.0.0.1 package whose application
checks and revises against `quill serve` offering 1.0.0.2, SIGKILLs the host at a random moment,
restarts it, and checks that the restart converges: the served version and manifest, every
fetched file identical to the served one after inflation, no plan left, nothing half written.

  scripts/kill_test.py --quill build/quill [--runs 100] [--seed N] [--files 24]
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib
import json

APP = r"""
SRCFixer.SetURL(os.getenv('QUILL_KILL_CONTENT'))
SRCFixer.NeedRevise(function(size)
  if size < 0 then return engine.Application.Quit(5) end
  SRCFixer.onComplete = function() engine.Application.Quit(SRCFixer.downloadErrorHappen and 3 or 0) end
  SRCFixer.Revise()
end, function() engine.Application.Quit(0) end, function() engine.Application.Quit(4) end)
"""


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pack(quill, src, out):
    run = subprocess.run([quill, "pack", src, out], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("kill test: pack failed: " + run.stdout + run.stderr)


def make_fixture(quill, work, files, rng):
    src = os.path.join(work, "src")
    write(os.path.join(src, "lua/APP.lua"), APP)
    write(os.path.join(src, "assets/JsonData/holdab.json"), '{"names":[]}')
    for version in ("1.0.0.1", "1.0.0.2"):
        write(os.path.join(src, "version.txt"), version)
        for i in range(files):
            # Hexadecimal noise: half compressible, so served files stay large.
            body = "%s %d " % (version, i) + rng.randbytes(48 * 1024 + 997 * i).hex()
            write(os.path.join(src, "assets/data/d%02d.txt" % i), body)
        pack(quill, src, os.path.join(work, version))


def start_server(quill, content):
    server = subprocess.Popen([quill, "serve", "--content", content, "--port", "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:\d+", line)
    if not match:
        server.kill()
        sys.exit("kill test: quill serve did not start: " + line)
    # Keep reading its request log, so the pipe never fills.
    import threading
    threading.Thread(target=lambda: [None for _ in server.stdout], daemon=True).start()
    return server, match.group(0)


def host(quill, package, persistent, url):
    env = dict(os.environ, QUILL_KILL_CONTENT=url)
    return subprocess.Popen([quill, "run", package, "--persistent", persistent, "--cache", persistent + "-cache",
                             "--headless", "--skip-splash", "--log-level", "error"],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def same_file(a, b):
    return all(a[k] == b[k] for k in ("RelativeName", "Size", "MD5"))


def converged(persistent, content, shipped):
    """The problems of the local resource folder against the served tree; empty when none. Files
    the package already has are not fetched."""
    local = os.path.join(persistent, "src")
    problems = []
    manifest_text = read(os.path.join(content, "src.json"))
    manifest = json.loads(manifest_text)
    old = shipped["entries"] + shipped["extras"]
    expected = {"version.txt", "src.json"}
    for entry in manifest["entries"] + manifest["extras"]:
        if any(same_file(entry, o) for o in old):
            continue
        name = entry["RelativeName"] + ".ab"
        expected.add(name)
        path = os.path.join(local, name)
        if not os.path.exists(path):
            problems.append("missing " + name)
        elif read(path) != zlib.decompress(read(os.path.join(content, name))):
            problems.append("differs from the served file: " + name)
    if not os.path.exists(os.path.join(local, "version.txt")) or read(os.path.join(local, "version.txt")) != b"1.0.0.2":
        problems.append("version.txt is not 1.0.0.2")
    if not os.path.exists(os.path.join(local, "src.json")) or read(os.path.join(local, "src.json")) != manifest_text:
        problems.append("src.json is not the served manifest")
    leftovers = []
    for folder, _, names in os.walk(local):
        for n in names:
            relative = os.path.relpath(os.path.join(folder, n), local)
            if relative in expected:
                continue
            (leftovers if n.startswith(".") and n.endswith(".tmp") else problems).append("unexpected " + relative)
    return problems, leftovers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quill", required=True)
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--files", type=int, default=24)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="quill-kill-")
    try:
        make_fixture(args.quill, work, args.files, rng)
        package = os.path.join(work, "1.0.0.1", "package")
        content = os.path.join(work, "1.0.0.2", "content")
        shipped = json.loads(read(os.path.join(package, "src.json")))
        server, url = start_server(args.quill, content)
        try:
            # An update left alone, for the window in which the kills fall.
            start = time.monotonic()
            calibration = host(args.quill, package, os.path.join(work, "calibration"), url)
            if calibration.wait(timeout=120) != 0:
                sys.exit("kill test: an update without kill failed: " + calibration.stderr.read().decode())
            window = time.monotonic() - start
            killed_mid_update = failures = stray = 0
            for run in range(args.runs):
                persistent = os.path.join(work, "run%03d" % run)
                moment = rng.uniform(0, window)
                first = host(args.quill, package, persistent, url)
                time.sleep(moment)
                if first.poll() is None:
                    first.send_signal(signal.SIGKILL)
                    killed_mid_update += 1
                first.wait()
                second = host(args.quill, package, persistent, url)
                try:
                    code = second.wait(timeout=120)
                except subprocess.TimeoutExpired:
                    second.kill()
                    code = "time-out"
                problems, leftovers = converged(persistent, content, shipped)
                if code != 0:
                    problems.append("the restarted host ended with %s: %s" % (code, second.stderr.read().decode()[-400:]))
                stray += len(leftovers)
                if problems:
                    failures += 1
                    print("kill test: run %d (killed at %.3f s) did not converge:\n  %s" % (run, moment, "\n  ".join(problems)))
                shutil.rmtree(persistent, ignore_errors=True)
                shutil.rmtree(persistent + "-cache", ignore_errors=True)
            print("kill test: %d runs (seed %d, %d files, an update takes %.2f s): %d killed mid-update, %d converged, "
                  "%d did not; %d hidden temporary files left by killed writes" %
                  (args.runs, args.seed, args.files, window, killed_mid_update, args.runs - failures, failures, stray))
            return 1 if failures else 0
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
