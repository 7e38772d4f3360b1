#!/usr/bin/env bash
# Installs what is missing, builds and starts Orvina on the embedded database in the default data
# folder (~/.local/share/Kelvora/Orvina/). Extra arguments go to the program ("/Reset", "/Log", ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVINA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
ORVINA_TARGETS="orvina orvina-cli" "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<MSG
No display is available. Start Orvina under a virtual display:
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/orvina" $*
or with Qt's offscreen platform (no window to see):
  QT_QPA_PLATFORM=offscreen "$build/bin/orvina" $*
MSG
  exit 0
fi
exec "$build/bin/orvina" "$@"
