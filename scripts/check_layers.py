#!/usr/bin/env python3
"""Checks that the folders of app/ and market/ include each other only downwards.

The layer order is docs/layers.txt: one layer a line, from the bottom up. A
file may include its own folder and the folders of lower layers; two folders
of one layer may include each other one way only. Names are folders of app/;
a name that begins with "/" is a folder at the top of the project
("/market/src"). Every folder of app/ and market/ must be in a layer. Prints
each include that breaks the order, with its file and line, and exits 1 when
there is any.

usage: check_layers.py [PROJECT_DIR]
"""
import collections
import os
import re
import sys

# Top folders of the project whose files and includes are checked.
ROOTS = ('app', 'market')
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:app|market)/[^"]+)"')


def read_layers(path):
    layers = {}  # folder -> (layer index, line number)
    index = 0
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            for folder in line.split():
                if folder in layers:
                    sys.exit(f'{path}:{number}: {folder} is in two layers')
                layers[folder] = (index, number)
            index += 1
    return layers


def folder_of(path, layers):
    """The longest folder named in the layers that holds path (app/... or
    market/... form): "x/y" for app/x/y, "/market/src" for market/src."""
    parts = path.split('/')[:-1]
    if parts[0] == 'app':
        parts = parts[1:]
        prefix = ''
    else:
        prefix = '/'
    for n in range(len(parts), 0, -1):
        name = prefix + '/'.join(parts[:n])
        if name in layers:
            return name
    # A folder beside app/ is named by its top two parts (market/src).
    return (prefix + '/'.join(parts[:2 if prefix else 1])) if parts else None


def shown(folder):
    return folder[1:] if folder.startswith('/') else 'app/' + folder


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    root = os.path.abspath(root)
    layers_path = os.path.join(root, 'docs', 'layers.txt')
    layers = read_layers(layers_path)
    problems = []
    same_layer = collections.defaultdict(list)  # (from, to) -> first include
    unknown = set()

    walks = [w for r in ROOTS for w in sorted(os.walk(os.path.join(root, r)))]
    for directory, _, names in walks:
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, '/')
            source = folder_of(path, layers)
            if source not in layers:
                unknown.add(source)
                continue
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = folder_of(match.group(1), layers)
                    if target == source:
                        continue
                    where = f'{path}:{number}: includes {match.group(1)}'
                    if target not in layers:
                        unknown.add(target)
                    elif layers[target][0] > layers[source][0]:
                        problems.append(f'{where}, but {shown(target)} is in a higher layer than '
                                        f'{shown(source)} (docs/layers.txt line {layers[target][1]})')
                    elif layers[target][0] == layers[source][0]:
                        same_layer[(source, target)].append(where)

    for (source, target), wheres in sorted(same_layer.items()):
        if source < target and (target, source) in same_layer:
            problems.append(f'{shown(source)} and {shown(target)} share a layer and include each other:\n'
                            f'  {wheres[0]}\n  {same_layer[(target, source)][0]}')
    for folder in sorted(f for f in unknown if f):
        problems.append(f'{shown(folder)} is in no layer of docs/layers.txt')

    for problem in problems:
        print(problem)
    if problems:
        print(f'layering: {len(problems)} include(s) out of order')
        return 1
    print(f'layering: {len(layers)} folders in {len(set(v[0] for v in layers.values()))} layers, '
          'every include downwards')
    return 0


if __name__ == '__main__':
    sys.exit(main())
