#!/usr/bin/env python3
"""Renders the sixteen embedded instrument recordings into resources/instruments/.

Source: the General MIDI bank of Debian's fluid-soundfont-gm (FluidR3_GM.sf2, MIT licence, see
resources/instruments/LICENSE-FluidR3_GM.txt). Each recording is one note played dry (no reverb, no
chorus) by fluidsynth, then with sox: normalised to a common peak of -6 dBFS, trimmed to start at its
attack, cut to its exact length, converted to its channel count and rate; then encoded with
oggenc.

The build does not run this script: it only embeds the committed .ogg files. To render them again:

    sudo apt-get install fluidsynth fluid-soundfont-gm sox vorbis-tools
    tools/render-instruments.py            # writes resources/instruments/*.ogg

The sampler tests check the results (root pitch within 10 cents, no clipping, no silence at the start).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "resources", "instruments")
SOUND_BANK = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

PEAK_DBFS = -6.0          # every recording is brought to the same peak, leaving room for chords and reverb
ONSET_THRESHOLD = "0.3%"  # leading samples below this (about -50 dBFS) are cut: the file starts at its attack
VORBIS_QUALITY = "5"
DRUM_CHANNEL = 9          # General MIDI percussion channel (0-based)

# General MIDI programs (0-based)
CELLO, PIANO, ALTO_SAX = 42, 0, 65

# name, channel, program, midi note, velocity, tuning (cents), sample rate, channels, length in seconds.
# The tuning corrects the sound bank's own deviation from the root pitch (its piano is about 14 cents sharp,
# its saxophone flat in the upper range), as measured on the rendered notes by the sampler tests' pitch
# detector; it is applied as a pitch bend before the note, so fluidsynth does the resampling.
RECORDINGS = [
    ("cello_1", 0, CELLO, 48, 100, 1, 44100, 2, 12.0),
    ("cello_2", 0, CELLO, 60, 100, -1, 44100, 2, 12.0),
    ("cello_3", 0, CELLO, 72, 100, 2, 44100, 2, 16.0),
    ("cello_4", 0, CELLO, 84, 100, 2, 44100, 2, 12.0),
    ("p_1", 0, PIANO, 48, 100, -13, 44100, 2, 12.0),
    ("p_2", 0, PIANO, 60, 100, -14, 44100, 2, 12.0),
    ("p_3", 0, PIANO, 72, 100, -14, 44100, 2, 12.0),
    ("p_4", 0, PIANO, 84, 100, -6, 44100, 2, 12.0),
    ("s_1", 0, ALTO_SAX, 48, 100, 3, 44100, 2, 12.0),
    ("s_2", 0, ALTO_SAX, 60, 100, 6, 44100, 2, 12.0),
    ("s_3", 0, ALTO_SAX, 72, 100, 7, 44100, 2, 12.0),
    ("s_4", 0, ALTO_SAX, 84, 100, 11, 44100, 2, 12.0),
    ("kick", DRUM_CHANNEL, 0, 36, 110, 0, 44100, 2, 2.09),    # Bass Drum 1
    ("snare", DRUM_CHANNEL, 0, 38, 110, 0, 48000, 2, 2.23),   # Acoustic Snare
    ("hat", DRUM_CHANNEL, 0, 42, 110, 0, 44100, 1, 0.31),     # Closed Hi-Hat
    ("crash", DRUM_CHANNEL, 0, 49, 110, 0, 44100, 1, 0.91),   # Crash Cymbal 1
]


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def single_note_midi(channel, program, note, velocity, cents, seconds):
    """A type-0 MIDI file: program change, pitch bend by `cents`, one note held for `seconds`, note off."""
    ticks_per_quarter = 480
    tempo_us = 500000  # 120 bpm: 960 ticks per second
    held_ticks = int(round(seconds * 960))
    track = b""
    track += variable_length(0) + b"\xFF\x51\x03" + tempo_us.to_bytes(3, "big")
    track += variable_length(0) + bytes([0xC0 | channel, program])
    bend = 8192 + int(round(cents / 200.0 * 8192))  # default bend range: two semitones
    track += variable_length(0) + bytes([0xE0 | channel, bend & 0x7F, bend >> 7])
    track += variable_length(0) + bytes([0x90 | channel, note, velocity])
    track += variable_length(held_ticks) + bytes([0x80 | channel, note, 0])
    track += variable_length(0) + b"\xFF\x2F\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_quarter)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def render(work, name, channel, program, note, velocity, cents, rate, channels, seconds):
    midi_path = os.path.join(work, name + ".mid")
    dry_path = os.path.join(work, name + "-dry.wav")
    shaped_path = os.path.join(work, name + ".wav")
    out_path = os.path.join(OUT_DIR, name + ".ogg")

    with open(midi_path, "wb") as f:
        f.write(single_note_midi(channel, program, note, velocity, cents, seconds + 1.0))

    # Dry: reverb and chorus off; float output so nothing clips before normalising.
    run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "1.0", "-r", str(rate),
         "-T", "wav", "-O", "float", "-F", dry_path, SOUND_BANK, midi_path])

    remix = ["remix", "-"] if channels == 1 else []
    run(["sox", dry_path, "-b", "32", "-e", "floating-point", shaped_path] + remix +
        ["gain", "-n", str(PEAK_DBFS),
         "silence", "1", "0", ONSET_THRESHOLD,
         "trim", "0", str(seconds),
         "rate", "-v", str(rate)])

    length = subprocess.run(["soxi", "-D", shaped_path], check=True, capture_output=True, text=True)
    if abs(float(length.stdout) - seconds) > 0.001:
        sys.exit(f"{name}: rendered {length.stdout.strip()} s instead of {seconds} s")

    run(["oggenc", "-Q", "-q", VORBIS_QUALITY, "-o", out_path, shaped_path])
    print(f"{name}.ogg: note {note}, {channels} ch, {rate} Hz, {seconds} s")


def main():
    for tool in ("fluidsynth", "sox", "oggenc"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: apt-get install fluidsynth fluid-soundfont-gm sox vorbis-tools")
    if not os.path.exists(SOUND_BANK):
        sys.exit(f"{SOUND_BANK} is missing: apt-get install fluid-soundfont-gm")

    os.makedirs(OUT_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for recording in RECORDINGS:
            render(work, *recording)


if __name__ == "__main__":
    main()
