#!/bin/sh
# Builds the measuring programs in build-rel (Release) and prints one line per
# figure: "<name>: ratio <median> (min <min>, goal <goal>)"; for idle, the
# share of one core against the goal of 5 %.
#   bash bench/ratios.sh
set -e
cd "$(dirname "$0")/.."
# What building and measuring need (openbox maximises the measured windows).
bash scripts/setup.sh
build=build-rel
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZM_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel 6 --target reaction_json_bench zm_idle smiles_bench \
    zelmoran_app app zm_bare_window >/dev/null

# Saving a set into the 5,000-reaction base against a plain parse and dump
# of the same file (CPU time), from five repetitions of each in one run.
"$build/reaction_json_bench" --benchmark_filter='BM_BaseSaveSet|BM_PlainParseDump$' \
    --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null |
    awk -F, '
        /^"BM_BaseSaveSet\/|^"BM_BaseSaveSet"/ && !/_(mean|median|stddev|cv)"/ { s[++ns] = $4 }
        /^"BM_PlainParseDump"/ && !/_(mean|median|stddev|cv)"/ { p[++np] = $4 }
        END {
            n = ns < np ? ns : np
            for (i = 1; i <= n; ++i) r[i] = s[i] / p[i]
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
            printf "base save: ratio %.2f (min %.2f, goal 2)\n", r[int((n + 1) / 2)], r[1]
        }'

# Time to the first frame on the screen of the program (home screen) against
# a bare Qt Widgets window, ten pairs started alternately.
bash bench/startup/first_paint.sh "$build" 10 home | grep '^startup'

# Idle CPU of the home and login screens.
bash bench/idle/idle_cpu.sh "$build" 3 | grep '^idle '

# SMILES to drawn structure against RDKit's parse plus 2D coordinates, both
# timed in each of five repetitions, RDKit right after the project.
# Both on one processor (the RDKit process inherits it), so that a busy
# neighbour on a shared machine slows both sides alike.
pin=""
if command -v taskset >/dev/null; then pin="taskset -c $(($(nproc) - 1))"; fi
$pin "$build/smiles_bench" --benchmark_filter='SmilesAgainstRdkit' --benchmark_repetitions=5 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"ratio\"") col = i }
        /^"BM_SmilesAgainstRdkit\/[0-9]+\/iterations:1\/manual_time"/ {
            split($1, a, "/"); k = a[2] + 0; z[k, ++nz[k]] = $col
        }
        END {
            split("20 60 200 400 10", keys, " ")
            split("20 atoms,60 atoms,200 atoms,400 atoms,adamantane", names, ",")
            for (i = 1; i <= 5; ++i) {
                k = keys[i]; n = nz[k]
                if (!col || n == 0) continue
                for (j = 1; j <= n; ++j) v[j] = z[k, j]
                for (j = 1; j <= n; ++j) for (m = j + 1; m <= n; ++m) if (v[m] < v[j]) { t = v[j]; v[j] = v[m]; v[m] = t }
                printf "smiles %s: ratio %.2f (min %.2f, goal 1)\n", names[i], v[int((n + 1) / 2)], v[1]
            }
        }'
