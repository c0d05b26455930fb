#!/usr/bin/env python3
# Writes the seed inputs of the fuzz targets (corpus/<target>/); the input formats are described in
# FuzzTargets.h and the targets' sources. Run again after changing a format.

import struct, os, math
base=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus') + '/'
def w(t,n,b):
    open(base+t+'/'+n,'wb').write(b)
rates=[8000,11025,16000,22050,32000,44100,48000,88200,96000,176400,192000,384000]
def head(rate, block): return bytes([rates.index(rate)]) + struct.pack('<H', block-1)
def param(i, v): return bytes([0, i, 0, int(round(v*255))])
def paramf(i, f): return bytes([0, i, 1]) + struct.pack('<f', f)
def tone(ch, a, b, level, blocks): return bytes([2, ch-1, a-20, b-20, int(level*255), blocks-1])
def prep(rate, block): return bytes([3, rates.index(rate)]) + struct.pack('<H', block-1)
def silence(blocks): return bytes([7, blocks-1])
def raw_block(ch, samples_f):  # float format
    n = len(samples_f)//ch if ch else 0
    return bytes([1, ch]) + struct.pack('<H', n) + bytes([0]) + b''.join(struct.pack('<f', s) for s in samples_f)
def int16_block(ch, samples):
    n = len(samples)//ch
    return bytes([1, ch]) + struct.pack('<H', n) + bytes([1]) + b''.join(struct.pack('<h', s) for s in samples)
P = 'processor'
w(P,'two-notes', head(44100,128) + tone(2,45,45,0.6,64) + silence(32) + tone(2,57,57,0.6,64))
w(P,'key-chords-bends', head(48000,256) + param(14, 4/100) + param(15, 3/100) + param(21, (3+36)/72) + param(22,(5+36)/72)
  + param(2, 1.0) + bytes([6]) + tone(1,40,52,0.5,64) + tone(1,52,52,0.5,30))
w(P,'odd-blocks-and-new-rate', head(44100,512) + int16_block(1, [int(12000*math.sin(2*math.pi*196*i/44100)) for i in range(1000)])
  + tone(2,50,50,0.7,40) + prep(96000,64) + tone(2,50,50,0.7,60) + bytes([4]) + tone(2,62,62,0.7,40))
w(P,'nan-in-a-note', head(44100,128) + tone(2,48,48,0.6,40) + raw_block(2, [0.1, float('nan'), float('inf'), -0.2]) + tone(2,48,48,0.6,40) + silence(40) + tone(2,55,55,0.6,60))
w(P,'mono-wet-through', head(22050,100) + bytes([5,0]) + param(9,1.0) + param(20,0.0) + tone(1,60,64,0.9,50) + paramf(17, 1.5) + paramf(18, 0.5) + tone(1,64,60,0.9,50))
w(P,'oversized-block', head(44100,64) + int16_block(2, [int(8000*math.sin(2*math.pi*110*(i//2)/44100)) for i in range(2*6000)]))

F='preset_file'
doc = ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n'
 '<TOVRA_SETTINGS confidence="1" gain="0.25" bends="1" legato="0" convFilter="1"\r\n'
 '                channel1="0" channel2="1" guitar="0" bass="1" wet="1" on="0"\r\n'
 '                filter="0.5" comp="0" key="0.25" mode="0.5" port="1" pitchBendRange="0.5"\r\n'
 '                velocityLimit="1" transpose="0.5" synthSound="0.5" chord0="0.5"\r\n'
 '                chord1="1" chord2="0" chord3="0.5" chord4="0.5" gainAtIndex1="0"/>\r\n')
key=[0x4B,0x9D,0x2E,0x71,0xC6,0x38]
def scramble(t):
    b=t.encode('utf-8'); return b''.join(struct.pack('<Q', c ^ key[i%6]) for i,c in enumerate(b))
w(F,'saved-file', b'\x00' + scramble(doc))
w(F,'document', b'\x01' + doc.encode())
w(F,'odd-values', b'\x01' + ('<?xml version="1.0"?><tovra_settings confidence="nan" gain="1e400" bends=" +0.7" key="-0" mode="0x1p-2" '
  'port="&#x31;" transpose="0.5.5" synthSound="" chord0="1e-320" chord1="&quot;" velocityLimitAtIndex3="1"><child/></tovra_settings>').encode())
w(F,'unicode-and-comments', b'\x01' + '<?xml version="1.0" encoding="UTF-8"?><!-- Ünïcödé --><!DOCTYPE x [<!ENTITY e "0.5">]><TOVRA_SETTINGS key="&e;" mode="0,5" ünï="1"/>'.encode())
w(F,'short-file', b'\x00' + bytes(range(13)))
w(F,'empty-file', b'\x00')

K='known_plugin_list'
w(K,'list', b'''<?xml version="1.0" encoding="UTF-8"?>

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
w(K,'empty-list', b'<?xml version="1.0" encoding="UTF-8"?>\n\n<KNOWNPLUGINS/>\n')
w(K,'odd-list', '<KNOWNPLUGINS><PLUGIN name="" format="VST3" file="a\\b/c/" uid="zz" fileTime="-1" numInputs="-5"/><PLUGIN name="Ü" file="/x" uid="1"/><PLUGIN/><BLACKLISTED/><OTHER id="1"/></KNOWNPLUGINS>'.encode())

D='dead_plugin_file'
w(D,'one-plugin', b'/home/user/.vst3/TovraCrashingSynth.vst3')
w(D,'several', b'/usr/lib/vst/a.so\n\n/usr/lib/vst3/b c.vst3\r\n/home/\xc3\xbcser/.vst/d.so\n')
w(D,'empty', b'')
