#!/bin/sh
# CPU time of the home and login screens over 10 s of rest, each run several
# times under its own xvfb-run with openbox.
#   bench/idle/idle_cpu.sh [BUILD_DIR] [RUNS]
# Prints one line per run and then, per screen, the median and minimum share
# of one core.
set -e
build=${1:-build-rel}
runs=${2:-3}
for screen in home login; do
    for i in $(seq "$runs"); do
        xvfb-run -a -s "-screen 0 1920x1080x24" sh -c \
            "openbox >/dev/null 2>&1 & sleep 1; $build/zm_idle $screen" 2>/dev/null
    done
done | tee /tmp/zm_idle.$$ 
for screen in home login; do
    grep "^$screen:" /tmp/zm_idle.$$ | sed 's/.*(\(.*\) %)/\1/' | sort -n |
        awk -v s="$screen" '{v[NR]=$1} END {printf "idle %s: %.1f %% of a core (min %.1f, goal 5)\n", s, v[int((NR+1)/2)], v[1]}'
done
rm -f /tmp/zm_idle.$$
