#!/usr/bin/python3
"""Checks the chain link router's grid searches against networkx.

Reads a JSON list of grids (lines, edge marks, start and goal states, and per
stage the corner and soft costs with the cost the router found or null) from
the file named on the command line, builds the (node, heading) graph of each
and compares networkx's Dijkstra cost with the router's. Prints one line per
mismatch and exits 1 when there is any.
"""
import json
import math
import sys

import networkx as nx

STEP = {0: (1, 0), 1: (-1, 0), 2: (0, -1), 3: (0, 1)}


def graph(grid, corner, soft):
    xs, ys = grid["xs"], grid["ys"]
    nx_, ny_ = len(xs), len(ys)
    hm, vm = grid["hmarks"], grid["vmarks"]
    g = nx.DiGraph()
    for j in range(ny_):
        for i in range(nx_):
            for h in range(4):
                u = (i + j * nx_) * 4 + h
                for k in range(4):
                    if k == (h ^ 1):
                        continue
                    di, dj = STEP[k]
                    ni, nj = i + di, j + dj
                    if not (0 <= ni < nx_ and 0 <= nj < ny_):
                        continue
                    mark = hm[min(i, ni) + j * nx_] if k < 2 else vm[i + min(j, nj) * nx_]
                    if mark == 2:
                        continue
                    w = abs(xs[ni] - xs[i]) if k < 2 else abs(ys[nj] - ys[j])
                    if mark == 1:
                        w += soft
                    if k != h:
                        w += corner
                    g.add_edge(u, (ni + nj * nx_) * 4 + k, weight=w)
    return g


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        grids = json.load(f)
    bad = 0
    for n, grid in enumerate(grids):
        for stage in grid["stages"]:
            g = graph(grid, stage["corner"], stage["soft"])
            try:
                want = nx.dijkstra_path_length(g, grid["start"], grid["goal"])
            except (nx.NetworkXNoPath, nx.NodeNotFound):
                want = None
            got = stage["cost"]
            if (want is None) != (got is None) or (
                    want is not None and not math.isclose(want, got, rel_tol=1e-9, abs_tol=1e-6)):
                print(f"grid {n} corner {stage['corner']}: networkx {want}, router {got}")
                bad += 1
    print(f"{len(grids)} grids checked, {bad} mismatches")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
