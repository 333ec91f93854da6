#!/usr/bin/env python3
"""Seed inputs of the wav and cue_sheet fuzz targets: one WAV file of every encoding the reader
takes (and a few it refuses), and cue sheets of those sounds, written into corpus/wav and
corpus/cue_sheet beside this script.

    tests/fuzz/sound_seeds.py             then scripts/fuzz.sh merge wav (and cue_sheet)
"""
import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
DEMO_CLICK = HERE.parents[1] / "demo/assets/ACB/UI/button_click.wav"


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")


def wave(tag, channels, rate, bits, samples, extensible=False, extra=b""):
    """A RIFF/WAVE file of the given encoding; `samples` are floats in [-1, 1]."""
    width = bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate,
                      rate * channels * width, channels * width, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", tag) + bytes(14)
    data = b"".join(encode(tag, bits, s) for s in samples)
    body = b"WAVE" + extra + chunk(b"fmt ", fmt) + chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def encode(tag, bits, s):
    if tag == 3:
        return struct.pack("<f", s)
    if bits == 8:
        return bytes([max(0, min(255, round(s * 128) + 128))])
    top = (1 << (bits - 1)) - 1
    v = max(-top - 1, min(top, round(s * (top + 1))))
    return v.to_bytes(bits // 8, "little", signed=True)


def tone(frames, channels, step=0.05):
    return [math.sin(f * step + c) * 0.8 for f in range(frames) for c in range(channels)]


def cue_sheet(cues, version=1):
    out = b"QCUE" + struct.pack("<II", version, len(cues))
    for name, loop, channels, rate, samples in cues:
        raw = name.encode()
        out += struct.pack("<H", len(raw)) + raw
        out += struct.pack("<BBHII", 1 if loop else 0, channels, 0, rate, len(samples) // channels)
        out += b"".join(struct.pack("<h", max(-32768, min(32767, round(s * 32768)))) for s in samples)
    return out


def main():
    waves = {
        "pcm8-mono": wave(1, 1, 8000, 8, tone(40, 1)),
        "pcm16-stereo": wave(1, 2, 44100, 16, tone(40, 2)),
        "pcm24-mono": wave(1, 1, 48000, 24, tone(30, 1)),
        "pcm32-quad": wave(1, 4, 96000, 32, tone(10, 4)),
        "float-stereo": wave(3, 2, 22050, 32, tone(20, 2) + [1.5, -3.0, float("inf"), float("nan")]),
        "extensible-pcm16": wave(1, 2, 48000, 16, tone(20, 2), extensible=True),
        "extensible-float": wave(3, 1, 48000, 32, tone(20, 1), extensible=True),
        "list-before-fmt": wave(1, 1, 16000, 16, tone(15, 1), extra=chunk(b"LIST", b"INFOx")),
        "eight-channels": wave(1, 8, 32000, 16, tone(4, 8)),
        "adpcm-refused": wave(2, 1, 8000, 16, tone(8, 1)),
        "empty-data": wave(1, 1, 8000, 16, []),
    }
    if DEMO_CLICK.exists():
        waves["demo-click"] = DEMO_CLICK.read_bytes()
    sheets = {
        "empty": cue_sheet([]),
        "one-cue": cue_sheet([("click", False, 1, 48000, tone(30, 1))]),
        "two-cues-looping": cue_sheet([("click", False, 1, 22050, tone(12, 1)),
                                        ("theme", True, 2, 44100, tone(16, 2))]),
        "wide-and-long-name": cue_sheet([("n" * 255, True, 8, 384000, tone(3, 8)),
                                          ("é", False, 1, 1000, [])]),
        "repeated-name": cue_sheet([("a", False, 1, 8000, [0.5]), ("a", False, 1, 8000, [0.5])]),
        "later-version": cue_sheet([("a", False, 1, 8000, [0.5])], version=2),
    }
    for folder, files in (("wav", waves), ("cue_sheet", sheets)):
        out = HERE / "corpus" / folder
        out.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
