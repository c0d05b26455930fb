#!/usr/bin/env python3
# Writes the seed inputs of the fuzz targets into corpus/<target>/. The input formats are those the
# targets read (FuzzTargets.h, ProcessorTarget.cpp); run this again after changing a format.
import math
import os
import struct

corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')


def write(target, name, data):
    os.makedirs(os.path.join(corpus, target), exist_ok=True)
    with open(os.path.join(corpus, target, name), 'wb') as f:
        f.write(data)


# --- processor: rate byte, block size (u16, 1 + v % 8192), then commands ------------------------------
RATES = [8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000]


def start(rate, block):
    return bytes([RATES.index(rate)]) + struct.pack('<H', block - 1)


def param(index, normalised):            # command 0, a value from one byte
    return bytes([0, index, 0, round(normalised * 255)])


def param_float(index, value):           # command 0, any float
    return bytes([0, index, 1]) + struct.pack('<f', value)


def samples(channels, values, fmt):      # command 1: fmt 0 float, 1 int16; values interleaved
    length = len(values) // channels if channels else 0
    packed = b''.join(struct.pack('<f' if fmt == 0 else '<h', v) for v in values)
    return bytes([1, channels]) + struct.pack('<H', length) + bytes([fmt]) + packed


def tone(channels, first_note, last_note, level, blocks):   # command 2
    return bytes([2, channels - 1, first_note - 20, last_note - 20, round(level * 255), blocks - 1])


def prepare(rate, block):                # command 3
    return bytes([3, RATES.index(rate)]) + struct.pack('<H', block - 1)


RELEASE, APPLY_SETTINGS = bytes([4]), bytes([6])


def layout(stereo):                      # command 5
    return bytes([5, 1 if stereo else 0])


def silence(blocks):                     # command 7
    return bytes([7, blocks - 1])


def sine(frequency, amplitude, count, rate=44100):
    return [round(amplitude * math.sin(2 * math.pi * frequency * i / rate)) for i in range(count)]


KEY, MODE, BENDS, WET, SYNTH_SOUND, BEND_RANGE, VELOCITY_LIMIT, CHORD0, CHORD1 = 14, 15, 2, 9, 20, 17, 18, 21, 22
P = 'processor'
write(P, 'two-notes', start(44100, 128) + tone(2, 45, 45, 0.6, 64) + silence(32) + tone(2, 57, 57, 0.6, 64))
write(P, 'key-chords-bends', start(48000, 256) + param(KEY, 4 / 100) + param(MODE, 3 / 100)
      + param(CHORD0, 39 / 72) + param(CHORD1, 41 / 72) + param(BENDS, 1.0) + APPLY_SETTINGS
      + tone(1, 40, 52, 0.5, 64) + tone(1, 52, 52, 0.5, 30))
write(P, 'odd-blocks-and-new-rate', start(44100, 512) + samples(1, sine(196, 12000, 1000), 1)
      + tone(2, 50, 50, 0.7, 40) + prepare(96000, 64) + tone(2, 50, 50, 0.7, 60) + RELEASE + tone(2, 62, 62, 0.7, 40))
write(P, 'nan-in-a-note', start(44100, 128) + tone(2, 48, 48, 0.6, 40)
      + samples(2, [0.1, float('nan'), float('inf'), -0.2], 0) + tone(2, 48, 48, 0.6, 40) + silence(40)
      + tone(2, 55, 55, 0.6, 60))
write(P, 'mono-wet-through', start(22050, 100) + layout(False) + param(WET, 1.0) + param(SYNTH_SOUND, 0.0)
      + tone(1, 60, 64, 0.9, 50) + param_float(BEND_RANGE, 1.5) + param_float(VELOCITY_LIMIT, 0.5) + tone(1, 64, 60, 0.9, 50))
write(P, 'oversized-block', start(44100, 64) + samples(2, [v for v in sine(110, 8000, 6000) for _ in range(2)], 1))

# --- preset_file: first byte even, the file itself; odd, the settings document ------------------------
KEY_BYTES = [0x4B, 0x9D, 0x2E, 0x71, 0xC6, 0x38]
DOCUMENT = ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
            '<TOVRA_SETTINGS confidence="1" gain="0.25" bends="1" legato="0" convFilter="1"\r\n'
            '                channel1="0" channel2="1" guitar="0" bass="1" wet="1" on="0"\r\n'
            '                filter="0.5" comp="0" key="0.25" mode="0.5" port="1" pitchBendRange="0.5"\r\n'
            '                velocityLimit="1" transpose="0.5" synthSound="0.5" chord0="0.5"\r\n'
            '                chord1="1" chord2="0" chord3="0.5" chord4="0.5" gainAtIndex1="0"/>\r\n')


def scrambled(text):
    return b''.join(struct.pack('<Q', c ^ KEY_BYTES[i % 6]) for i, c in enumerate(text.encode('utf-8')))


F = 'preset_file'
write(F, 'saved-file', b'\x00' + scrambled(DOCUMENT))
write(F, 'document', b'\x01' + DOCUMENT.encode())
write(F, 'odd-values', b'\x01' + (
    '<?xml version="1.0"?><tovra_settings confidence="nan" gain="1e400" bends=" +0.7" key="-0" mode="0x1p-2" '
    'port="&#x31;" transpose="0.5.5" synthSound="" chord0="1e-320" chord1="&quot;" velocityLimitAtIndex3="1">'
    '<child/></tovra_settings>').encode())
write(F, 'unicode-and-comments', b'\x01' + ('<?xml version="1.0" encoding="UTF-8"?><!-- Ünïcödé -->'
                                            '<!DOCTYPE x [<!ENTITY e "0.5">]><TOVRA_SETTINGS key="&e;" mode="0,5" ünï="1"/>').encode())
write(F, 'short-file', b'\x00' + bytes(range(13)))
write(F, 'empty-file', b'\x00')

# --- known_plugin_list: the file tovra.ext ------------------------------------------------------------
K = 'known_plugin_list'
write(K, 'list', b'''<?xml version="1.0" encoding="UTF-8"?>

<KNOWNPLUGINS>
  <PLUGIN name="Tovra Test Synth" format="VST3" category="Instrument|Synth" manufacturer="Tovra Tests"
          version="1.0.0" file="/home/user/.vst3/TovraTestSynth.vst3" uniqueId="5d8bd35c"
          isInstrument="1" fileTime="18a4c2d7e10" infoUpdateTime="18a4c2d8000" numInputs="0"
          numOutputs="2" isShell="0" hasARAExtension="0" uid="a1b2c3d4"/>
  <PLUGIN name="Kars" format="VST" category="Synth" manufacturer="DISTRHO" version="1.0.0"
          file="/usr/lib/vst/kars-vst.so" uniqueId="44734b72" isInstrument="1" fileTime="0"
          infoUpdateTime="0" numInputs="0" numOutputs="2" isShell="0" hasARAExtension="0"
          uid="44734b72"/>
  <BLACKLISTED id="/home/user/.vst3/TovraCrashingSynth.vst3"/>
</KNOWNPLUGINS>
''')
write(K, 'empty-list', b'<?xml version="1.0" encoding="UTF-8"?>\n\n<KNOWNPLUGINS/>\n')
write(K, 'odd-list', '<KNOWNPLUGINS><PLUGIN name="" format="VST3" file="a\\b/c/" uid="zz" fileTime="-1" numInputs="-5"/>'
                     '<PLUGIN name="Ü" file="/x" uid="1"/><PLUGIN/><BLACKLISTED/><OTHER id="1"/></KNOWNPLUGINS>'.encode())

# --- dead_plugin_file: the file tovra.dead, one plug-in per line -------------------------------------
D = 'dead_plugin_file'
write(D, 'one-plugin', b'/home/user/.vst3/TovraCrashingSynth.vst3')
write(D, 'several', b'/usr/lib/vst/a.so\n\n/usr/lib/vst3/b c.vst3\r\n/home/\xc3\xbcser/.vst/d.so\n')
write(D, 'empty', b'')
