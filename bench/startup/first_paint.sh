#!/bin/sh
# Time from start to the first frame on the screen: the program against a bare
# Qt Widgets window, started one after the other in pairs under one xvfb-run
# with openbox.
#   bench/startup/first_paint.sh [BUILD_DIR] [PAIRS] [home|login]
# The program starts with a scratch data folder of its own each time (on the
# home screen with a stored login, or on the login screen without one), every
# server address a closed local port. Prints one line per pair, then the
# medians and minimums and the ratio of the pairs.
set -e
build=$(cd "${1:-build-rel}" && pwd)
pairs=${2:-10}
screen=${3:-home}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
export ZM_BUILD="$build" ZM_PAIRS="$pairs" ZM_SCREEN="$screen"
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    now() { date +%s%6N; }
    first_frame() { sed -n "s/^first frame: //p"; }
    for i in $(seq "$ZM_PAIRS"); do
        start=$(now)
        bare=$("$ZM_BUILD/zm_bare_window" --exit-after-first-frame 2>/dev/null | first_frame)
        bare=$((bare - start))
        scratch=$(mktemp -d)
        if [ "$ZM_SCREEN" = home ]; then
            mkdir -p "$scratch/VivazozadeVuzarovo"
            printf "%s" "{\"token\":\"zm1.0123456789abcdef0123456789abcdef\",\"user\":{\"id\":\"1\",\"provider\":\"telegram\",\"name\":\"Dilnoza Karimova\",\"email\":null,\"username\":null,\"phone\":null,\"tgId\":null,\"off\":false}}" \
                > "$scratch/VivazozadeVuzarovo/auth.json"
        fi
        start=$(now)
        app=$(APPDATA="$scratch" TMPDIR="$scratch" ZM_LOGIN_URL=http://127.0.0.1:9 \
            ZM_PLATFORM_URL=http://127.0.0.1:9 ZM_PLATFORM_FALLBACK_URL=http://127.0.0.1:9 \
            "$ZM_BUILD/zelmoran_app" --exit-after-first-frame 2>/dev/null | first_frame)
        app=$((app - start))
        rm -rf "$scratch"
        echo "pair $i: bare $((bare / 1000)) ms, program $((app / 1000)) ms"
        echo "$bare $app" >&3
    done
' 3>"$out"
awk -v screen="$screen" '
    function sort(a, n,    i, j, t) {
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    }
    $1 > 0 && $2 > 0 { ++n; b[n] = $1 / 1000; p[n] = $2 / 1000; r[n] = $2 / $1 }
    END {
        if (n == 0) { print "startup: no frame was reported" > "/dev/stderr"; exit 1 }
        sort(b, n); sort(p, n); sort(r, n)
        m = int((n + 1) / 2)
        printf "bare window: first frame %.0f ms (min %.0f)\n", b[m], b[1]
        printf "program (%s): first frame %.0f ms (min %.0f)\n", screen, p[m], p[1]
        printf "startup: ratio %.2f (min %.2f, goal 1.5)\n", r[m], r[1]
    }' "$out"
