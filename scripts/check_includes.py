#!/usr/bin/env python3
"""Holds every #include of src/ to the declared order of the libraries.

The order is the one CMake builds: src/engine/CMakeLists.txt names each engine module with the
modules it depends on (quill_engine_module(NAME DEPS ...)), and src/<folder>/CMakeLists.txt names
each host folder's libraries (quill_library(quill_NAME DEPS ...)). A file may include:
  - headers of its own module or folder, and of those it depends on, directly or through others;
  - in an engine module's *_lua.cpp (the binding side, above every module): any engine header;
  - in a host folder: any public engine header.
A module's detail/ headers are its own: no other module, no host folder and no public header of
the module includes them (the engine's tests may). The declared dependencies themselves must not
form a circle. Prints each fault and exits with 1.

  check_includes.py [ROOT]
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MODULE = re.compile(r'quill_engine_module\(\s*(\w+)((?:\s+DEPS)?[^)]*)\)')
LIBRARY = re.compile(r'quill_library\(\s*quill_(\w+)((?:\s+DEPS)?[^)]*)\)')


def declared(text, pattern, prefix):
    graph = {}
    for name, rest in pattern.findall(text):
        deps = rest.replace("DEPS", " ").split()
        graph[name] = {d[len(prefix):] if d.startswith(prefix) else d for d in deps if "::" not in d}
    return graph


def cycles(graph, kind):
    out = []
    state = {}

    def visit(name, path):
        state[name] = "open"
        for dep in sorted(graph.get(name, ())):
            if state.get(dep) == "open":
                out.append(f"the {kind} depend on each other in a circle: " + " -> ".join(path[path.index(dep):] + [dep]))
            elif dep in graph and dep not in state:
                visit(dep, path + [dep])
        state[name] = "done"

    for name in sorted(graph):
        if name not in state:
            visit(name, [name])
    return out


def closure(graph):
    def reach(name, seen):
        for dep in graph.get(name, ()):
            if dep not in seen:
                seen.add(dep)
                reach(dep, seen)
        return seen

    return {name: reach(name, {name}) for name in graph}


def problems(root):
    src = root / "src"
    engine_graph = declared((src / "engine" / "CMakeLists.txt").read_text(), MODULE, "")
    host_text = "".join(p.read_text() for p in sorted(src.glob("*/CMakeLists.txt")) if p.parent.name != "engine")
    host_graph = declared(host_text, LIBRARY, "quill_")
    out = cycles(engine_graph, "engine modules") + cycles(host_graph, "host folders")
    engine, hosts = closure(engine_graph), closure(host_graph)
    for path in sorted(list(src.rglob("*.h")) + list(src.rglob("*.cpp"))):
        rel = path.relative_to(src)
        top = rel.parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            parts = target.split("/")
            if len(parts) < 2 or not (src / target).exists():
                continue  # a system or generated header, or one beside the file
            if parts[0] == "engine":
                wrong = check_engine_include(rel, parts, engine)
            else:
                wrong = check_host_include(rel, top, parts[0], hosts)
            if wrong:
                out.append(f"{rel}: #include \"{target}\": {wrong}")
    return out


def check_engine_include(rel, parts, engine):
    module = parts[1]
    detail = "detail" in parts[2:-1]
    if rel.parts[0] != "engine":
        return f"a host folder cannot include the detail header of engine module '{module}'" if detail else None
    own = rel.parts[1]
    if own not in engine:
        return f"'{own}' is not a declared engine module"
    public_header = rel.suffix == ".h" and "detail" not in rel.parts
    if detail and (module != own or public_header):
        return f"the detail headers of '{module}' are private to its own sources"
    if rel.name.endswith("_lua.cpp"):
        return None
    if module not in engine[own]:
        return f"engine module '{own}' does not depend on '{module}'"
    return None


def check_host_include(rel, top, folder, hosts):
    if top == "engine":
        return f"the engine cannot include the host folder '{folder}'"
    if top not in hosts:
        return f"'{top}' is not a declared host folder"
    if folder not in hosts[top]:
        return f"'{top}' does not depend on '{folder}'"
    return None


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    found = problems(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the declared library order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
