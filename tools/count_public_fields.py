#!/usr/bin/env python3
"""Counts the public mutable data members of the plot-window chain.

A class belongs to the chain when it derives, directly or through other classes of the chain,
from TPlotWin. A public mutable field is a declaration at the class's own brace level, in a
public section, that declares data (no parameter list in its declarator once template
arguments are removed) and is neither static, constexpr, const, a type, a using nor a friend.
Usage: tools/count_public_fields.py [--list] (from the repository's root).
"""
import re
import sys
from pathlib import Path

FOLDERS = ["document", "plot2d", "plot3d", "analysis"]
ROOT_CLASS = "TPlotWin"


def strip_comments(text):
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r"/\*.*?\*/", "", text, flags=re.S)


def strip_templates(s):
    out, depth = [], 0
    for ch in s:
        if ch == "<":
            depth += 1
        elif ch == ">" and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def classes(text):
    """(name, bases, body) for every class defined at any level."""
    for m in re.finditer(r"\b(class|struct)\s+(\w+)\s*(?:final\s*)?(:[^{;]*)?\{", text):
        start = m.end()
        depth, i = 1, start
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        bases = re.findall(r"(?:public|protected|private)?\s*(?:virtual\s+)?([\w:]+)", m.group(3) or "")
        yield m.group(2), [b.split("::")[-1] for b in bases if b], m.group(1), text[start:i - 1]


def public_fields(kind, body):
    access = "public" if kind == "struct" else "private"
    fields, depth, parens, stmt = [], 0, 0, ""
    i = 0
    while i < len(body):
        ch = body[i]
        if depth == 0 and ch in "()":
            parens += 1 if ch == "(" else -1
        if depth == 0 and parens > 0 and ch in "{}":
            stmt += ch  # a braced default argument of a declaration's parameter list
        elif ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0 and "(" in strip_templates(stmt.split("=")[0]):
                stmt = ""  # the body of an inline function
        if depth == 0 and ch not in "{}":
            stmt += ch
            m = re.match(r"\s*(public|protected|private)\s*:\s*$", stmt)
            if m:
                access, stmt = m.group(1), ""
            elif ch == ";":
                s = " ".join(stmt.split())
                stmt = ""
                if access == "public" and s and is_field(s):
                    fields.append(s)
        i += 1
    return fields


def is_field(s):
    s = s.rstrip(";").strip()
    # A pointer or reference to a class named in place ("class TDlg* d") declares data.
    s = re.sub(r"^(class|struct)\s+(?=[\w:]+\s*[*&])", "", s)
    if not s or re.match(r"(static|constexpr|using|friend|typedef|enum|class|struct|template)\b", s):
        return False
    decl = strip_templates(s.split("=")[0])
    # A pointer to a function or to a member function: "bool (T::*f)(int)".
    if re.match(r"[\w:\s*&]+\(\s*(\w+::)?\*\s*\w+\s*\)\s*\(", decl):
        return True
    if "(" in decl or "operator" in decl:
        return False
    if re.match(r"const\b", s) or re.search(r"\bconst\s+\w+\s*$", decl):
        return False
    return True


def main():
    found = {}
    for folder in FOLDERS:
        for path in sorted(Path(folder).rglob("*.h")):
            for name, bases, kind, body in classes(strip_comments(path.read_text(errors="replace"))):
                found.setdefault(name, (bases, kind, body, path))
    chain = {ROOT_CLASS}
    grew = True
    while grew:
        grew = False
        for name, (bases, *_rest) in found.items():
            if name not in chain and chain.intersection(bases):
                chain.add(name)
                grew = True
    total = 0
    for name in sorted(chain):
        bases, kind, body, path = found[name]
        fields = public_fields(kind, body)
        total += len(fields)
        print(f"{len(fields):4d}  {name}  ({path})")
        if "--list" in sys.argv:
            for f in fields:
                print("        " + f)
    print(f"{total:4d}  in {len(chain)} classes")


if __name__ == "__main__":
    main()
