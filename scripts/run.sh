#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application beside the
# local stand-in of the maker's servers (build/zm_test_server on 127.0.0.1),
# to which the application is pointed: "Telegram orqali kirish" opens the
# stand-in's bot link in the browser, which signs the test teacher in.
# With ZM_LOGIN_URL already set, the application talks to the servers the
# environment names instead and no stand-in is started.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${ZM_BUILD_DIR:-build}

if [ -z "${ZM_LOGIN_URL:-}" ]; then
  scratch=$(mktemp -d)
  # The market's guide videos play a short clip of pictures and a tone, made
  # once with ffmpeg where it is installed (else the stand-in's own bytes).
  clip="$BUILD_DIR/market_clip.mp4"
  if [ ! -s "$clip" ] && command -v ffmpeg > /dev/null; then
    ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=3:size=640x360:rate=25 \
      -f lavfi -i sine=frequency=440:duration=3 -c:v libx264 -pix_fmt yuv420p -c:a aac \
      -shortest "$clip.part.mp4" && mv "$clip.part.mp4" "$clip" || rm -f "$clip.part.mp4"
  fi
  clip_args=()
  [ -s "$clip" ] && clip_args=(--market-clip "$clip")
  # Users and sessions stay in the build folder, so that a teacher who signed
  # in once is still signed in at the next start.
  "$BUILD_DIR/zm_test_server" --port "${ZM_TEST_SERVER_PORT:-0}" --port-file "$scratch/port" \
    --state "$BUILD_DIR/test_server_state.json" --links --log "${clip_args[@]}" \
    > "$scratch/server.log" 2>&1 &
  server=$!
  # Every sign-in link the stand-in waits on is printed here too, for a
  # desktop where no browser opens: open it, or fetch it (curl LINK).
  tail -n +1 -F "$scratch/server.log" 2>/dev/null | grep --line-buffered "sign-in link" &
  links=$!
  trap 'kill "$server" "$links" 2>/dev/null || true; rm -rf "$scratch"' EXIT
  trap 'exit 130' INT TERM
  for _ in $(seq 100); do
    [ -s "$scratch/port" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$scratch/server.log" >&2; exit 1; }
    sleep 0.1
  done
  base="http://127.0.0.1:$(cat "$scratch/port")"
  echo "Local servers: $base (log: $scratch/server.log)"
  export ZM_ALLOW_LOCAL_HTTP=1
  export ZM_LOGIN_URL="$base"
  export ZM_PLATFORM_URL="$base"
  export ZM_PLATFORM_FALLBACK_URL="$base"
  export ZM_QV_URL="$base"
  export ZM_BOT_LINK_URL="$base/bot"
fi

"$BUILD_DIR/zelmoran_app" "$@"
