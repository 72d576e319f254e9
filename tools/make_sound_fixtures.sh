#!/usr/bin/env bash
# Makes the sound system's test clips and sound projects under tests/fixtures/sound/.
# Tones come from sox (no dither, so reruns give the same bytes), Ogg Vorbis from oggenc with a
# fixed stream serial. Usage: tools/make_sound_fixtures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=tests/fixtures/sound
SND=$OUT/title/res/Sound
mkdir -p "$SND"

tone() { # name seconds frequency rate channels
  sox -D -n -r "$4" -c "$5" -b 16 "$SND/$1" synth "$2" sine "$3" gain -6
}
ogg() { # name seconds frequency rate channels serial
  local tmp
  tmp=$(mktemp --suffix=.wav)
  sox -D -n -r "$4" -c "$5" -b 16 "$tmp" synth "$2" sine "$3" gain -6
  oggenc -Q -q 2 -s "$6" -o "$SND/$1" "$tmp"
  rm -f "$tmp"
}

# Clips of known lengths, in both formats, mono and stereo, at several rates.
tone beep_500.wav 0.5 440 22050 1
tone tone_250.wav 0.25 660 44100 2
tone click_100.wav 0.1 1200 16000 1
ogg chime_300.ogg 0.3 880 22050 1 1001
ogg music_1000.ogg 1.0 330 44100 2 1002
ogg voice_400.ogg 0.4 520 22050 1 1003

# Files the audio service must refuse.
sox -D -n -r 22050 -c 1 -b 16 "$SND/empty.wav" trim 0 0
printf 'OggS this is not a vorbis stream' > "$SND/corrupt.ogg"
printf 'plain text, not a sound\n' > "$SND/notaudio.wav"
: > "$SND/zero_bytes.ogg"

# A project that exercises every node kind: loops, mixers, random choices, Ogg and wave clips.
cat > "$SND/Fixture.soundproject" <<'XML'
<SoundProject>
  <Group Name="Interface" Volume="100">
    <Cue Name="Beep" Volume="100" FirstNode="0">
      <Node Name="Wave" FileName="beep_500.wav"/>
    </Cue>
    <Cue Name="BeepTwice" Volume="50" FirstNode="0">
      <Node Name="Loop" LoopCount="2" Children="1;"/>
      <Node Name="Wave" FileName="beep_500.wav"/>
    </Cue>
    <Cue Name="Chord" Volume="80" FirstNode="0">
      <Node Name="Mixer" Children="1;2;3;"/>
      <Node Name="Ogg" FileName="chime_300.ogg"/>
      <Node Name="Wave" FileName="tone_250.wav"/>
      <Node Name="Wave" FileName="click_100.wav"/>
    </Cue>
    <Cue Name="Either" Volume="100" FirstNode="0">
      <Node Name="Random" Children="1;2;"/>
      <Node Name="Wave" FileName="click_100.wav"/>
      <Node Name="Ogg" FileName="voice_400.ogg"/>
    </Cue>
  </Group>
  <Group Name="Music" Volume="50">
    <Cue Name="Theme" Volume="100" IsMusic="1" FirstNode="0">
      <Node Name="Loop" LoopCount="-1" Children="1;"/>
      <Node Name="Ogg" FileName="music_1000.ogg"/>
    </Cue>
  </Group>
</SoundProject>
XML

# Projects that are broken in one way each.
cat > "$SND/malformed.soundproject" <<'XML'
<SoundProject>
  <Group Volume="100">
    <Cue Name="Beep"><Node Name="Wave" FileName="beep_500.wav"/>
  </Group>
</SoundProject>
XML
cat > "$SND/cycle_children.soundproject" <<'XML'
<SoundProject>
  <Group Volume="100">
    <Cue Name="Circle" FirstNode="0">
      <Node Name="Mixer" Children="1;"/>
      <Node Name="Loop" LoopCount="2" Children="0;"/>
    </Cue>
    <Cue Name="Beep" FirstNode="0">
      <Node Name="Wave" FileName="beep_500.wav"/>
    </Cue>
  </Group>
</SoundProject>
XML
cat > "$SND/unknown_node_kind.soundproject" <<'XML'
<SoundProject>
  <Group Volume="100">
    <Cue Name="Beep" FirstNode="0">
      <Node Name="loop" Children="1;"/>
      <Node Name="Wave" FileName="beep_500.wav"/>
    </Cue>
  </Group>
</SoundProject>
XML
cat > "$SND/long_children.soundproject" <<'XML'
<SoundProject>
  <Group Volume="100">
    <Cue Name="Beep" FirstNode="0">
      <Node Name="Mixer" Children="1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;"/>
      <Node Name="Wave" FileName="beep_500.wav"/>
    </Cue>
  </Group>
</SoundProject>
XML
echo "sound fixtures written to $OUT"
