"""Writing model documents at a fixed byte size.

Each embedded document has a fixed size in the resource catalogue.  The
generators format their numbers, then fill the remaining bytes with
whitespace at the end of the JSON text, which every JSON reader ignores.
"""

import os


def write_document(path, text, exact_size=None):
    data = text.encode("utf-8")
    if exact_size is not None:
        if len(data) > exact_size:
            raise ValueError(f"{path}: {len(data)} bytes exceed the catalogue size {exact_size}")
        data = data + b"\n" + b" " * (exact_size - len(data) - 1) if len(data) < exact_size else data
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def number_list(values, digits, indent=None):
    """A JSON array of numbers, inline or one number per line at the indent."""
    items = [format_number(v, digits) for v in values]
    if indent is None:
        return "[" + ", ".join(items) + "]"
    pad = " " * indent
    return "[\n" + ",\n".join(pad + item for item in items) + "\n" + " " * (indent - 2) + "]"


def format_number(v, digits):
    v = float(v)
    if v == 0.0:
        return "0.0"
    text = f"{v:.{digits}g}"
    if "e" not in text and "." not in text:
        text += ".0"
    return text
