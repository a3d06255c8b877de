#!/usr/bin/env python3
"""Names every function of the Python files given that runs over LIMIT lines, its docstring and
comments included; exits 1 if there is one. tools/lint runs it over tools/."""

import ast
import sys

LIMIT = 80


def long_functions(path):
    """(line, name, length) of each function in path over LIMIT lines, nested ones too."""
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    found = []
    for node in ast.walk(tree):
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            first = min([node.lineno] + [d.lineno for d in node.decorator_list])
            length = node.end_lineno - first + 1
            if length > LIMIT:
                found.append((node.lineno, node.name, length))
    return sorted(found)


def main(paths):
    failed = False
    for path in paths:
        for line, name, length in long_functions(path):
            print(f"{path}:{line}: {name} is {length} lines long, over {LIMIT}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
