#!/usr/bin/env python3
"""osctool csv against another tool's reading of every real COMTRADE record.

usage: peer_reading_check.py OSCTOOL SHARED_DIR

For each .cfg/.cff under SHARED_DIR/samples, the samples osctool writes as
CSV are compared with what the peer reader in SHARED_DIR/peers/python-comtrade
reads, sample by sample: analogue values (a gap, an empty field, where the
peer reads a missing value, NaN), digital states and times. Exit 0 when every
record agrees, 1 otherwise, 77 (skipped) when the shared folder or the peer
is absent.

What the peer does differently, and how it is compared:
- It delivers the stored values of channels marked "S" (secondary), not the
  primary values osctool gives: its values are multiplied by primary /
  secondary here, as the 1999 rules say (rev_year other than 1991).
- Its times are (n - 1) / rate with n the file's own sample-number field, so
  they restart with the numbering of each rate segment: within a segment the
  steps are compared, and osctool's first time of each segment must be the
  sum of the earlier segments' spans (sample 1 at 0). A record timed by its
  stamps is compared time by time.
- It decodes texts as UTF-8 only: a record whose texts are in another code
  page is given to it as Latin-1 (texts are not compared, samples are).
- It fails on 0x1A padding after the data and on an en dash or U+2212 written
  as a minus: such a record is handed to it as a copy in a temporary folder
  with the padding cut and the minus written "-", and the run says so.
"""
import csv
import glob
import math
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def load_peer(comtrade, path):
    """The peer's reading of a record, with what had to be done for it."""
    notes = []
    for encoding in ("utf-8", "latin-1"):
        try:
            rec = comtrade.Comtrade(use_double_precision=True, ignore_warnings=True)
            rec.load(path, encoding=encoding)
            if encoding != "utf-8":
                notes.append("texts read as Latin-1")
            return rec, notes
        except UnicodeDecodeError:
            continue
        except Exception as error:  # the peer's own failures: try a cleaned copy
            return load_cleaned(comtrade, path, notes + ["peer failed (%s)" % error])
    raise RuntimeError("the peer cannot decode the texts of " + path)


def load_cleaned(comtrade, path, notes):
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.splitext(os.path.basename(path))[0]
        folder = os.path.dirname(path)
        for name in os.listdir(folder):
            if os.path.splitext(name)[0] != base:
                continue
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            cleaned = data.rstrip(b"\x1a")
            if name.lower().endswith(".dat") and b"," in cleaned[:200]:  # ASCII data
                cleaned = cleaned.replace(b"\xe2\x80\x93", b"-").replace(b"\xe2\x88\x92", b"-")
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(cleaned)
        rec = comtrade.Comtrade(use_double_precision=True, ignore_warnings=True)
        rec.load(os.path.join(tmp, os.path.basename(path)), encoding="latin-1")
        return rec, notes + ["read from a copy without 0x1A padding and with '-' minus signs"]


def read_csv(osctool, path, tmp):
    out = os.path.join(tmp, "samples.csv")
    run = subprocess.run([osctool, "csv", path, out], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("osctool csv failed: " + run.stderr.strip())
    with open(out, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:], run.stderr.strip()


def close(ours, theirs, scale):
    return abs(ours - theirs) <= 1e-9 * max(abs(theirs), scale) + 1e-12


def compare_values(rec, header, rows, problems):
    A, D = len(rec.analog), len(rec.status)
    if len(header) != 1 + A + D:
        problems.append("%d columns, the peer has %d analogue and %d digital" % (len(header) - 1, A, D))
        return
    if len(rows) != len(rec.time):
        problems.append("%d rows, the peer reads %d samples" % (len(rows), len(rec.time)))
        return
    rules1991 = rec.cfg.rev_year == 1991
    for c in range(A):
        ch = rec.cfg.analog_channels[c]
        ratio = 1.0
        if not rules1991 and ch.pors.upper() == "S" and ch.primary != 0 and ch.secondary != 0:
            ratio = ch.primary / ch.secondary
        theirs = [v * ratio for v in rec.analog[c]]
        scale = max([abs(v) for v in theirs if not math.isnan(v)] + [1.0])
        bad = 0
        for k, row in enumerate(rows):
            field, t = row[1 + c], theirs[k]
            agree = field == "" if math.isnan(t) else field != "" and close(float(field), t, scale)
            if not agree:
                if bad < 3:
                    problems.append("A%d sample %d: ours %r, peer %r" % (c + 1, k + 1, field, t))
                bad += 1
        if bad > 3:
            problems.append("A%d: %d samples differ" % (c + 1, bad))
    for c in range(D):
        for k, row in enumerate(rows):
            if int(row[1 + A + c]) != int(rec.status[c][k]):
                problems.append("D%d sample %d: ours %s, peer %d" % (c + 1, k + 1, row[1 + A + c], rec.status[c][k]))
                break


def compare_times(rec, rows, problems):
    ours = [float(r[0]) for r in rows]
    theirs = [t * 1e6 for t in rec.time]
    rates = rec.cfg.sample_rates
    if rec.cfg.timestamp_critical or any(rate <= 0 for rate, _ in rates):
        for k in range(len(ours)):
            if abs(ours[k] - theirs[k]) > 1e-6 * max(1.0, abs(theirs[k])):
                problems.append("time of sample %d: ours %r, peer %r" % (k + 1, ours[k], theirs[k]))
                return
        return
    start, before = 0, 0.0
    for rate, end in rates:
        end = min(end, len(ours))
        if start >= end:
            break
        if abs(ours[start] - before) > 1e-6 * max(1.0, before):
            problems.append("segment from sample %d starts at %r us, not %r" % (start + 1, ours[start], before))
        for k in range(start + 1, end):
            if abs((ours[k] - ours[k - 1]) - (theirs[k] - theirs[k - 1])) > 1e-6:
                problems.append("step before sample %d: ours %r, peer %r" %
                                (k + 1, ours[k] - ours[k - 1], theirs[k] - theirs[k - 1]))
                return
        before += (end - start) * 1e6 / rate
        start = end


def records(samples, tmp):
    """Every record of the folder, and each data file of missing values
    ("X_missing.dat") read with the configuration it was written for (X.cfg),
    paired in a folder of its own."""
    found = sorted(p for p in glob.glob(os.path.join(samples, "**", "*"), recursive=True)
                   if p.lower().endswith((".cfg", ".cff")))
    out = [(os.path.relpath(p, samples), p) for p in found]
    for dat in sorted(glob.glob(os.path.join(samples, "**", "*_missing.dat"), recursive=True)):
        cfg = dat[: -len("_missing.dat")] + ".cfg"
        if not os.path.isfile(cfg):
            continue
        folder = os.path.join(tmp, "pair%d" % len(out))
        os.mkdir(folder)
        base = os.path.basename(dat)[: -len(".dat")]
        shutil.copyfile(cfg, os.path.join(folder, base + ".cfg"))
        shutil.copyfile(dat, os.path.join(folder, base + ".dat"))
        out.append((os.path.relpath(dat, samples) + " with " + os.path.basename(cfg),
                    os.path.join(folder, base + ".cfg")))
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__.split("\n")[2])
        return 2
    osctool, shared = sys.argv[1], sys.argv[2]
    peer = os.path.join(shared, "peers", "python-comtrade")
    samples = os.path.join(shared, "samples")
    if not os.path.isfile(os.path.join(peer, "comtrade.py")) or not os.path.isdir(samples):
        print("skipped: no peer reader or samples under " + shared)
        return SKIP
    sys.path.insert(0, peer)
    import comtrade

    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, path in records(samples, tmp):
            problems, rows, notes, warning = [], [], [], ""
            try:
                rec, notes = load_peer(comtrade, path)
                header, rows, warning = read_csv(osctool, path, tmp)
                compare_values(rec, header, rows, problems)
                if not problems:
                    compare_times(rec, rows, problems)
            except Exception as error:
                problems.append(str(error))
            gaps = sum(1 for r in rows for f in r[1:] if f == "") if not problems else 0
            if problems:
                failed += 1
                print("DIFFERS %s\n  %s" % (name, "\n  ".join(problems)))
            else:
                extra = "; ".join(notes + ([warning] if warning else []))
                print("agrees  %s: %d samples, %d gaps%s" % (name, len(rows), gaps, " (" + extra + ")" if extra else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
