#!/usr/bin/env bash
# Regenerates the math-facts tutorial's shared resources (narration and effect clips in Audio/,
# pictures in Art/) in the bundled sample device's shared tutorial folder, or in the folder given.
# Needs espeak-ng, vorbis-tools, sox and python3-pil (Debian packages). Rerunning it gives the
# same files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEST=${1:-$ROOT/sim/device/Tutorials}
for tool in espeak-ng oggenc sox; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install espeak-ng vorbis-tools sox)"; exit 1; }
done
/usr/bin/python3 -c "import PIL" 2>/dev/null || { echo "missing python3-pil (apt-get install python3-pil)"; exit 1; }
exec /usr/bin/python3 "$ROOT/tools/tutorial_resources.py" "$DEST"
