#!/usr/bin/env python3
"""Fails when the feature folders include each other in a circle, and names every circle.

A feature includes another only to open that feature's screen or sheet; what two features
share lives on a floor below them. The build's floors cannot see a circle between feature
folders (they all stand on one floor), so this reads the includes of every app/features/<name>/
file and looks for one. Usage: check_feature_circles.py [FEATURES_DIR] (default: the tree's
app/features). With --counts it also prints how many includes cross from one feature to
another, and over how many pairs.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"features/([A-Za-z0-9_]+)/[^"]+"', re.MULTILINE)
SOURCES = (".h", ".cc", ".hpp", ".cpp")


def feature_includes(features_dir):
    """Returns {(from, to): count} for the includes that cross from one feature into another."""
    edges = {}
    for feature in sorted(os.listdir(features_dir)):
        top = os.path.join(features_dir, feature)
        if not os.path.isdir(top):
            continue
        for folder, _, files in os.walk(top):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                    for target in INCLUDE.findall(source.read()):
                        if target != feature:
                            edges[(feature, target)] = edges.get((feature, target), 0) + 1
    return edges


def circles(edges):
    """For each group of features that reach each other (Tarjan's strongly connected
    components), its shortest circle through its first member, as a list of names that starts
    and ends with the same feature, and the group's members."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(node):
        # Iterative, so that a long chain cannot reach the recursion limit.
        work = [(node, iter(sorted(graph[node])))]
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[current])
                if low[current] == index[current]:
                    group = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        group.append(member)
                        if member == current:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))
            elif child not in index:
                index[child] = low[child] = len(index)
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph[child]))))
            elif child in on_stack:
                low[current] = min(low[current], index[child])

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [(shortest_circle(graph, group), group) for group in groups]


def shortest_circle(graph, group):
    """The shortest path from the group's first member back to itself inside the group."""
    members = set(group)
    start = group[0]
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(graph[node] & members):
            if child == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if child not in came_from:
                came_from[child] = node
                queue.append(child)
    return group + [start]


def main(arguments):
    counts = "--counts" in arguments
    rest = [argument for argument in arguments if argument != "--counts"]
    here = os.path.dirname(os.path.abspath(__file__))
    features_dir = rest[0] if rest else os.path.join(here, "..", "app", "features")
    if not os.path.isdir(features_dir):
        print(f"No feature folder at {features_dir}", file=sys.stderr)
        return 2
    edges = feature_includes(features_dir)
    if counts:
        print(f"{sum(edges.values())} includes from one feature into another, over {len(edges)} pairs")
        for (source, target), number in sorted(edges.items()):
            print(f"  {source} -> {target}: {number}")
    found = circles(edges)
    for circle, group in found:
        line = "The feature folders include each other in a circle: " + " -> ".join(circle)
        if len(group) > len(circle) - 1:
            line += " (the circles join " + ", ".join(group) + ")"
        print(line, file=sys.stderr)
    if found:
        return 1
    print("The feature folders include each other in no circle.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
